// CList<T>: a growable array of constructed elements with a virtual
// destructor and virtual add and remove-all, so lists can be owned through a
// pointer and derived from.
#pragma once

#include "ArrayPOD.h"

#include <assert.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <type_traits>

template <class T>
class CList
{
public:
    CList() : m_Data(nullptr), m_Count(0), m_Capacity(0) {}
    virtual ~CList() { FreeMemory(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    virtual void        RemoveAll()             { m_Count = 0; }   // storage and slots stay
    virtual uint32_t    Add(const T& element);                     // index of the new element

    T&          operator[](uint32_t i)       { assert(i < m_Count); return m_Data[i]; }
    const T&    operator[](uint32_t i) const { assert(i < m_Count); return m_Data[i]; }
    uint32_t    GetCount() const             { return m_Count; }

    void        FreeMemory();
    void        EnsureCapacity(uint32_t needed);
    void        SetCapacity(uint32_t n);
    uint32_t    AddValue(T element)          { return Add(element); }   // honours a derived Add
    T*          AddNew();                    // the new last slot holds its old object
    void        RemoveAt(uint32_t i);        // keeps order and storage
    int32_t     Find(const T& element, uint32_t hint) const;   // hint first; -1 when absent
    void        DeleteAt(uint32_t i);        // lists of owned pointers
    void        DeleteAll();                 // last to first; keeps the storage
    void        Sort(int (*compare)(const void*, const void*));

    T*          m_Data;             // constructed slots; null exactly when the capacity is 0
    uint32_t    m_Count;            // slots in use
    uint32_t    m_Capacity;         // constructed slots of the storage
};

template <class T>
void CList<T>::FreeMemory()
{
    if (m_Data) {
        delete[] m_Data;
        m_Data = nullptr;
        m_Capacity = 0;
    }
    m_Count = 0;
}

template <class T>
void CList<T>::EnsureCapacity(uint32_t needed)
{
    if (m_Capacity < needed)
        SetCapacity(GrowCapacity(m_Capacity, needed));
}

template <class T>
void CList<T>::SetCapacity(uint32_t n)
{
    if (m_Capacity >= n)
        return;
    m_Capacity = n;
    T* storage = new ("Source/RequiredCode/List.h", 267) T[n];
    for (uint32_t i = 0; i < m_Count; ++i)
        storage[i] = m_Data[i];
    delete[] m_Data;
    m_Data = storage;
}

template <class T>
uint32_t CList<T>::Add(const T& element)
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
T* CList<T>::AddNew()
{
    EnsureCapacity(m_Count + 1);
    return &m_Data[m_Count++];
}

// Byte moves for plain elements; class-type elements move by assignment, so
// that no object is ever duplicated behind its own back.
template <class T>
void CList<T>::RemoveAt(uint32_t i)
{
    if (i >= m_Count)
        return;
    if constexpr (std::is_trivially_copyable<T>::value) {
        memmove(static_cast<void*>(m_Data + i), m_Data + i + 1, size_t(m_Count - i - 1) * sizeof(T));
    } else {
        for (uint32_t k = i; k + 1 < m_Count; ++k)
            m_Data[k] = m_Data[k + 1];
    }
    --m_Count;
}

template <class T>
int32_t CList<T>::Find(const T& element, uint32_t hint) const
{
    if (hint < m_Count && m_Data[hint] == element)
        return int32_t(hint);
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Data[i] == element)
            return int32_t(i);
    return -1;
}

template <class T>
void CList<T>::DeleteAt(uint32_t i)
{
    static_assert(std::is_pointer<T>::value, "DeleteAt is for lists of owned pointers");
    assert(i < m_Count);
    delete m_Data[i];
    RemoveAt(i);
}

template <class T>
void CList<T>::DeleteAll()
{
    while (m_Count > 0)
        DeleteAt(m_Count - 1);
}

template <class T>
void CList<T>::Sort(int (*compare)(const void*, const void*))
{
    static_assert(std::is_trivially_copyable<T>::value, "qsort moves elements as bytes");
    if (m_Count > 0)
        qsort(m_Data, m_Count, sizeof(T), compare);
}
