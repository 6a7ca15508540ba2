// Growable arrays held by value: CArrayPOD<T> for byte-copyable values with
// storage from the memory pools, CArray<T> for types with constructors.
#pragma once

#include "TrackedAllocator.h"
#include "MemoryPool.h"

#include <assert.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <type_traits>

// The growth rule shared by the arrays and CList: the larger of the need and
// 1.2 times the old capacity, computed in single precision and truncated.
inline uint32_t GrowCapacity(uint32_t capacity, uint32_t needed)
{
    float product = float(capacity) * 1.2f;
    uint32_t candidate = product >= 4294967296.0f ? 0xFFFFFFFFu : uint32_t(product);
    return candidate > needed ? candidate : needed;
}

// True when the object lies inside the storage of count slots.
template <class T>
inline bool LiesInStorage(const T* storage, uint32_t count, const T* object)
{
    uintptr_t p = uintptr_t(object);
    return p >= uintptr_t(storage) && p < uintptr_t(storage + count);
}

// Moves the element at the source index to the destination index of a
// contiguous array, shifting the elements between by one place.
void MoveArrayElement(void* base, uint32_t elementSize, uint32_t destination, uint32_t source);

// The silent self-test of both templates; answers 0. Runs at start-up.
int TestArrayPOD(void* record);

template <class T>
class CArrayPOD
{
    static_assert(std::is_trivially_copyable<T>::value,
                  "CArrayPOD moves its elements as bytes; use CArray for this type");

public:
    CArrayPOD() : m_Data(nullptr), m_Count(0), m_Capacity(0) {}
    ~CArrayPOD() { FreeMemory(); }
    CArrayPOD(const CArrayPOD&) = delete;
    CArrayPOD& operator=(const CArrayPOD&) = delete;

    T&          operator[](uint32_t i)       { assert(i < m_Count); return m_Data[i]; }
    const T&    operator[](uint32_t i) const { assert(i < m_Count); return m_Data[i]; }
    uint32_t    GetCount() const             { return m_Count; }

    void        FreeMemory();
    void        EnsureCapacity(uint32_t needed);
    void        SetCapacity(uint32_t n);                // exactly n slots, never shrinks
    uint32_t    Add(const T& element);                  // index of the new element
    uint32_t    AddValue(T element)                     { return Add(element); }
    T*          AddNew();                               // the new last slot, not initialised
    uint32_t    AddMultiple(uint32_t n);                // index of the first new slot
    void        SetCount(uint32_t n);
    T*          InsertAt(uint32_t i);                   // slot i, for the caller to fill; i <= count
    void        RemoveAt(uint32_t i);                   // keeps order and storage
    int32_t     Find(const T& element, uint32_t hint) const;   // hint first; -1 when absent
    bool        Contains(const T& element) const        { return Find(element, uint32_t(-1)) != -1; }
    bool        DoesNotContain(const T& element) const  { return Find(element, uint32_t(-1)) == -1; }
    void        Sort(int (*compare)(const void*, const void*));
    void        DeleteAt(uint32_t i);                   // arrays of owned pointers
    void        DeleteAll();                            // last to first; keeps the storage
    void        Copy(const T* source, uint32_t n);      // source outside our own storage
    void        Copy(const CArrayPOD& other)            { Copy(other.m_Data, other.m_Count); }
    static bool ReturnTrue()                            { return true; }   // storage is pooled

    T*          m_Data;             // first slot; null exactly when the capacity is 0
    uint32_t    m_Count;            // slots in use, 0 to count - 1 without gaps
    uint32_t    m_Capacity;         // slots of the storage
};

template <class T>
class CArray
{
public:
    CArray() : m_Data(nullptr), m_Count(0), m_Capacity(0) {}
    ~CArray() { FreeMemory(); }
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    T&          operator[](uint32_t i)       { assert(i < m_Count); return m_Data[i]; }
    const T&    operator[](uint32_t i) const { assert(i < m_Count); return m_Data[i]; }
    uint32_t    GetCount() const             { return m_Count; }

    void        FreeMemory();
    void        EnsureCapacity(uint32_t needed);
    void        SetCapacity(uint32_t n);
    uint32_t    Add(const T& element);
    uint32_t    AddValue(T element)          { return Add(element); }
    T*          AddNew();                    // the new last slot holds its old object
    T*          InsertAt(uint32_t i);
    void        RemoveAt(uint32_t i);        // the vacated last slot keeps its object
    int32_t     Find(const T& element, uint32_t hint) const;

    T*          m_Data;             // constructed slots; null exactly when the capacity is 0
    uint32_t    m_Count;            // slots in use
    uint32_t    m_Capacity;         // constructed slots of the storage

private:
    // Assigns count elements from source to destination slots; the direction
    // makes overlapping ranges come out right.
    static void MoveElements(T* destination, T* source, uint32_t count);
};

// ---------------------------------------------------------------------------
// CArrayPOD
// ---------------------------------------------------------------------------

template <class T>
void CArrayPOD<T>::FreeMemory()
{
    if (m_Data) {
        GetMemoryPoolArray()->Free(m_Data, size_t(m_Capacity) * sizeof(T));
        m_Data = nullptr;
        m_Capacity = 0;
    }
    m_Count = 0;
}

template <class T>
void CArrayPOD<T>::EnsureCapacity(uint32_t needed)
{
    if (m_Capacity < needed)
        SetCapacity(GrowCapacity(m_Capacity, needed));
}

template <class T>
void CArrayPOD<T>::SetCapacity(uint32_t n)
{
    if (m_Capacity >= n)
        return;
    size_t oldBytes = size_t(m_Capacity) * sizeof(T);
    m_Capacity = n;
    T* block = static_cast<T*>(
        GetMemoryPoolArray()->Allocate(size_t(n) * sizeof(T), "Source/RequiredCode/ArrayPOD.h", 474));
    if (m_Count > 0)
        memmove(static_cast<void*>(block), m_Data, size_t(m_Count) * sizeof(T));
    if (m_Data)
        GetMemoryPoolArray()->Free(m_Data, oldBytes);
    m_Data = block;
}

template <class T>
uint32_t CArrayPOD<T>::Add(const T& element)
{
    // The element may live in our own storage, which growth replaces.
    T copy = element;
    EnsureCapacity(m_Count + 1);
    memcpy(static_cast<void*>(m_Data + m_Count), &copy, sizeof(T));
    return m_Count++;
}

template <class T>
T* CArrayPOD<T>::AddNew()
{
    EnsureCapacity(m_Count + 1);
    return &m_Data[m_Count++];
}

template <class T>
uint32_t CArrayPOD<T>::AddMultiple(uint32_t n)
{
    uint32_t first = m_Count;
    SetCapacity(m_Count + n);
    m_Count += n;
    return first;
}

template <class T>
void CArrayPOD<T>::SetCount(uint32_t n)
{
    if (m_Count > n)
        m_Count = n;
    else if (m_Count < n)
        AddMultiple(n - m_Count);
}

template <class T>
T* CArrayPOD<T>::InsertAt(uint32_t i)
{
    assert(i <= m_Count);
    EnsureCapacity(m_Count + 1);
    if (i < m_Count)
        memmove(static_cast<void*>(m_Data + i + 1), m_Data + i, size_t(m_Count - i) * sizeof(T));
    ++m_Count;
    return &m_Data[i];
}

template <class T>
void CArrayPOD<T>::RemoveAt(uint32_t i)
{
    if (i >= m_Count)
        return;
    memmove(static_cast<void*>(m_Data + i), m_Data + i + 1, size_t(m_Count - i - 1) * sizeof(T));
    --m_Count;
}

template <class T>
int32_t CArrayPOD<T>::Find(const T& element, uint32_t hint) const
{
    if (hint < m_Count && m_Data[hint] == element)
        return int32_t(hint);
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Data[i] == element)
            return int32_t(i);
    return -1;
}

template <class T>
void CArrayPOD<T>::Sort(int (*compare)(const void*, const void*))
{
    if (m_Count >= 2)
        qsort(m_Data, m_Count, sizeof(T), compare);
}

template <class T>
void CArrayPOD<T>::DeleteAt(uint32_t i)
{
    static_assert(std::is_pointer<T>::value, "DeleteAt is for arrays of owned pointers");
    assert(i < m_Count);
    delete m_Data[i];
    RemoveAt(i);
}

template <class T>
void CArrayPOD<T>::DeleteAll()
{
    while (m_Count > 0)
        DeleteAt(m_Count - 1);
}

template <class T>
void CArrayPOD<T>::Copy(const T* source, uint32_t n)
{
    FreeMemory();
    EnsureCapacity(n);
    if (n > 0)
        memcpy(static_cast<void*>(m_Data), source, size_t(n) * sizeof(T));
    m_Count = n;
}

// ---------------------------------------------------------------------------
// CArray
// ---------------------------------------------------------------------------

template <class T>
void CArray<T>::MoveElements(T* destination, T* source, uint32_t count)
{
    if (destination < source) {
        for (uint32_t k = 0; k < count; ++k)
            destination[k] = source[k];
    } else {
        for (uint32_t k = count; k-- > 0;)
            destination[k] = source[k];
    }
}

template <class T>
void CArray<T>::FreeMemory()
{
    if (m_Data) {
        delete[] m_Data;
        m_Data = nullptr;
        m_Capacity = 0;
    }
    m_Count = 0;
}

template <class T>
void CArray<T>::EnsureCapacity(uint32_t needed)
{
    if (m_Capacity < needed)
        SetCapacity(GrowCapacity(m_Capacity, needed));
}

template <class T>
void CArray<T>::SetCapacity(uint32_t n)
{
    if (m_Capacity >= n)
        return;
    m_Capacity = n;
    T* storage = new ("Source/RequiredCode/ArrayPOD.h", 422) T[n];
    if (m_Count > 0)
        MoveElements(storage, m_Data, m_Count);
    delete[] m_Data;
    m_Data = storage;
}

template <class T>
uint32_t CArray<T>::Add(const T& element)
{
    // Growth destroys the old storage, where the element may live.
    if (m_Count + 1 > m_Capacity && LiesInStorage(m_Data, m_Capacity, &element)) {
        T copy = element;
        EnsureCapacity(m_Count + 1);
        m_Data[m_Count] = copy;
    } else {
        EnsureCapacity(m_Count + 1);
        m_Data[m_Count] = element;
    }
    return m_Count++;
}

template <class T>
T* CArray<T>::AddNew()
{
    EnsureCapacity(m_Count + 1);
    return &m_Data[m_Count++];
}

template <class T>
T* CArray<T>::InsertAt(uint32_t i)
{
    assert(i <= m_Count);
    EnsureCapacity(m_Count + 1);
    if (i < m_Count)
        MoveElements(m_Data + i + 1, m_Data + i, m_Count - i);
    ++m_Count;
    return &m_Data[i];
}

template <class T>
void CArray<T>::RemoveAt(uint32_t i)
{
    if (i >= m_Count)
        return;
    MoveElements(m_Data + i, m_Data + i + 1, m_Count - i - 1);
    --m_Count;
}

template <class T>
int32_t CArray<T>::Find(const T& element, uint32_t hint) const
{
    if (hint < m_Count && m_Data[hint] == element)
        return int32_t(hint);
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Data[i] == element)
            return int32_t(i);
    return -1;
}
