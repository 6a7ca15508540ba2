// Typed lists of named values, each with a description and a selectable flag: message types,
// blit types, and the choices of enumerated properties.
#pragma once

#include "ArrayPOD.h"
#include "VirtualArray.h"

#include <assert.h>

// One item of a typed list. Records are pooled and owned by their list; a record stays at the
// same address from Add until it is removed.
template <class T>
class CDynamicListRecord : public CPooledClassBase
{
public:
    CJString            m_Name;
    CJString            m_Description;      // empty when made
    int32_t             m_Selectable;       // 1 when made; the answer of IsItemSelectable
    T                   m_Value;            // 0 when made by the one-argument Add
};

template <class T>
class CTypedDynamicList : public CVirtualArray
{
public:
                            CTypedDynamicList() {}
    // Names and values of the other list; descriptions and flags are fresh.
                            CTypedDynamicList(const CTypedDynamicList& other);
                            ~CTypedDynamicList() override;

    const char*             GetName(uint32_t index) override;       // null past the end
    CJString                GetNameString(uint32_t index) override;
    const CJString&         GetDescription(uint32_t index) override;
    void                    SetDescription(uint32_t index, const CJString& text) override;
    int32_t                 FindIndex(const char* name, int32_t hint) override;
    int32_t                 FindIndex(const CJString& name, int32_t hint) override;
    void                    RemoveAll() override;
    int32_t                 Add(const char* name) override;         // value 0
    int32_t                 Add(const CJString& name) override;
    void                    RemoveAt(uint32_t index) override;
    void                    Swap(uint32_t a, uint32_t b) override;
    uint32_t                GetCount() override                     { return m_Records.GetCount(); }
    bool                    IsItemSelectable(uint32_t index) override;
    void                    SetItemSelectable(uint32_t index, bool selectable) override;
    virtual CDynamicListRecord<T>* GetRecord(uint32_t index);
    virtual int32_t         FindValue(T value);                     // first equal value, or -1

    int32_t                 Add(const char* name, T value);
    int32_t                 Add(const CJString& name, T value);
    T                       GetValue(uint32_t index);

private:
    CTypedDynamicList&      operator=(const CTypedDynamicList&) = delete;

    CArrayPOD<CDynamicListRecord<T>*> m_Records;    // owned, in insertion order
};

// The typed list of 32-bit unsigned values under a class name of its own.
class CDynamicList : public CTypedDynamicList<unsigned int>
{
public:
                            CDynamicList() {}
                            CDynamicList(const CDynamicList& other)
                                : CTypedDynamicList<unsigned int>(other) {}
                            ~CDynamicList() override;
};

// ---------------------------------------------------------------------------------------------

template <class T>
CTypedDynamicList<T>::CTypedDynamicList(const CTypedDynamicList& other) : CVirtualArray(other)
{
    uint32_t count = other.m_Records.GetCount();
    m_Records.SetCapacity(count);
    for (uint32_t i = 0; i < count; ++i)
        Add(other.m_Records[i]->m_Name, other.m_Records[i]->m_Value);
}

template <class T>
CTypedDynamicList<T>::~CTypedDynamicList()
{
    // Not RemoveAll: a derived list is already gone, so the virtual call would not reach it.
    while (m_Records.GetCount() > 0)
        CTypedDynamicList<T>::RemoveAt(m_Records.GetCount() - 1);
    m_Records.FreeMemory();
}

template <class T>
const char* CTypedDynamicList<T>::GetName(uint32_t index)
{
    return index < m_Records.GetCount() ? m_Records[index]->m_Name.GetText() : nullptr;
}

template <class T>
CJString CTypedDynamicList<T>::GetNameString(uint32_t index)
{
    assert(index < m_Records.GetCount());
    return m_Records[index]->m_Name;
}

template <class T>
const CJString& CTypedDynamicList<T>::GetDescription(uint32_t index)
{
    assert(index < m_Records.GetCount());
    return m_Records[index]->m_Description;
}

template <class T>
void CTypedDynamicList<T>::SetDescription(uint32_t index, const CJString& text)
{
    assert(index < m_Records.GetCount());
    m_Records[index]->m_Description = text;             // shares the text's buffer
}

template <class T>
int32_t CTypedDynamicList<T>::FindIndex(const char* name, int32_t hint)
{
    return FindIndex(CJString(name), hint);
}

// Hint, then every name, then the file-name part of every name.
template <class T>
int32_t CTypedDynamicList<T>::FindIndex(const CJString& name, int32_t hint)
{
    uint32_t count = m_Records.GetCount();
    if (hint != -1 && (uint32_t)hint < count && m_Records[hint]->m_Name.CompareNoCase(name) == 0)
        return hint;
    for (uint32_t i = 0; i < count; ++i)
        if (m_Records[i]->m_Name.CompareNoCase(name) == 0)
            return (int32_t)i;
    return LinearFind(name);
}

template <class T>
void CTypedDynamicList<T>::RemoveAll()
{
    while (m_Records.GetCount() > 0)
        RemoveAt(m_Records.GetCount() - 1);
}

template <class T>
int32_t CTypedDynamicList<T>::Add(const char* name)
{
    return Add(CJString(name), T());
}

template <class T>
int32_t CTypedDynamicList<T>::Add(const CJString& name)
{
    return Add(name, T());
}

template <class T>
int32_t CTypedDynamicList<T>::Add(const char* name, T value)
{
    return Add(CJString(name), value);
}

template <class T>
int32_t CTypedDynamicList<T>::Add(const CJString& name, T value)
{
    CDynamicListRecord<T>* record =
        new ("Source/RequiredCode/DynamicList.h", __LINE__) CDynamicListRecord<T>();
    record->m_Name = name;
    record->m_Selectable = 1;
    record->m_Value = value;
    return (int32_t)m_Records.Add(record);
}

template <class T>
void CTypedDynamicList<T>::RemoveAt(uint32_t index)
{
    if (index >= m_Records.GetCount())
        return;
    delete m_Records[index];
    m_Records.RemoveAt(index);
}

template <class T>
void CTypedDynamicList<T>::Swap(uint32_t a, uint32_t b)
{
    uint32_t count = m_Records.GetCount();
    if (a >= count || b >= count)
        return;
    CDynamicListRecord<T>* record = m_Records[a];
    m_Records[a] = m_Records[b];
    m_Records[b] = record;
}

template <class T>
bool CTypedDynamicList<T>::IsItemSelectable(uint32_t index)
{
    assert(index < m_Records.GetCount());
    return m_Records[index]->m_Selectable != 0;
}

template <class T>
void CTypedDynamicList<T>::SetItemSelectable(uint32_t index, bool selectable)
{
    assert(index < m_Records.GetCount());
    m_Records[index]->m_Selectable = selectable ? 1 : 0;
}

template <class T>
CDynamicListRecord<T>* CTypedDynamicList<T>::GetRecord(uint32_t index)
{
    assert(index < m_Records.GetCount());
    return m_Records[index];
}

// Exact equality: float choices match only the very same value, 64-bit ones in both halves.
template <class T>
int32_t CTypedDynamicList<T>::FindValue(T value)
{
    uint32_t count = m_Records.GetCount();
    for (uint32_t i = 0; i < count; ++i)
        if (m_Records[i]->m_Value == value)
            return (int32_t)i;
    return -1;
}

template <class T>
T CTypedDynamicList<T>::GetValue(uint32_t index)
{
    assert(index < m_Records.GetCount());
    return m_Records[index]->m_Value;
}

// The instances of the system are compiled once, in DynamicList.cpp.
extern template class CTypedDynamicList<unsigned int>;
extern template class CTypedDynamicList<CClassInfo*>;
extern template class CTypedDynamicList<long long>;
extern template class CTypedDynamicList<float>;
extern template class CTypedDynamicList<double>;
