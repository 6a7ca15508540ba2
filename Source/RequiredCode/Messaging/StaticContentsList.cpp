// Static lists, the index view and the item-added message.
#include "StaticContentsList.h"

#include "GamePlugIn.h"
#include "StringParse.h"

#include <assert.h>
#include <stddef.h>

// ---------------------------------------------------------------------------------------------
// CStaticContentsList
// ---------------------------------------------------------------------------------------------

template <class U>
const U* CStaticContentsList::SStep(const U* column, uint32_t strideBytes, uint32_t index)
{
    // The stride is in bytes, so the column is stepped as char; stepping a U pointer would
    // multiply by the size of U again. With a stride of 24, index 2 lies 48 bytes past the first
    // record's field, which is the same field of the third record.
    return reinterpret_cast<const U*>(reinterpret_cast<const char*>(column) + size_t(strideBytes) * index);
}

CStaticContentsList::CStaticContentsList(const char* const* names, uint32_t strideBytes,
                                         const int32_t* codes, const char* const* alternativeNames)
    : m_pNames(names),
      m_pAlternativeNames(alternativeNames),
      m_pCodes(codes),
      m_StrideBytes(strideBytes),
      m_Count(0)
{
    // A smaller stride would make neighbouring name pointers overlap. The check is present only in
    // builds with assertions on.
    assert(strideBytes >= sizeof(const char*));
    // The count doubles as the index of the record being tested, so it must start at 0. Only the
    // null name stops the walk, so a table must have one; a table that starts with it gives an
    // empty list.
    while (*SStep(m_pNames, m_StrideBytes, m_Count))
        m_Count++;
}

CStaticContentsList::~CStaticContentsList()
{
}

const char* CStaticContentsList::GetName(uint32_t index)
{
    assert(index < m_Count);
    return *SStep(m_pNames, m_StrideBytes, index);
}

CJString CStaticContentsList::GetNameString(uint32_t index)
{
    return CJString(GetName(index));
}

// The index is not checked here and must be below the count. Null can mean that the list has no
// such column or that this one record has no older name.
const char* CStaticContentsList::GetAlternativeName(uint32_t index) const
{
    return m_pAlternativeNames ? *SStep(m_pAlternativeNames, m_StrideBytes, index) : nullptr;
}

int32_t CStaticContentsList::FindIndex(const char* name, int32_t hint)
{
    // A hint of -1 means none. Any other negative hint becomes a huge unsigned number and fails
    // the count test: -2 turns into 4294967294. When two items share a name, a hint to the second
    // answers the second, while the search below would answer the first.
    if (hint != -1 && (uint32_t)hint < m_Count && CompareNoCase(GetName((uint32_t)hint), name) == 0)
        return hint;
    for (uint32_t i = 0; i < m_Count; ++i)
        if (CompareNoCase(GetName(i), name) == 0)
            return (int32_t)i;
    // Older names are tried only after every current name has missed, so a name that is current
    // for one item and old for another goes to the item that bears it now.
    if (m_pAlternativeNames) {
        for (uint32_t i = 0; i < m_Count; ++i) {
            const char* alternative = GetAlternativeName(i);
            // Records without an older name hold null here and are passed over before the
            // comparison.
            if (alternative && CompareNoCase(alternative, name) == 0)
                return (int32_t)i;
        }
    }
    return LinearFind(name);
}

// Table names are 8-bit; a 16-bit name that cannot be narrowed matches none of them.
int32_t CStaticContentsList::FindIndex(const CJString& name, int32_t hint)
{
    if (name.IsWide() && !name.IsNarrowable())
        return -1;
    // The conversion changes the string in place, so it is done on a copy and the caller's name
    // stays as it was. The copy lives until the search below has returned, which keeps its text
    // pointer valid.
    CJString narrow = name;
    if (narrow.IsWide())
        narrow.MakeNarrow();
    return FindIndex(narrow.GetText(), hint);
}

// ---------------------------------------------------------------------------------------------
// Code tables
// ---------------------------------------------------------------------------------------------

CCodeTableList::CCodeTableList(const CCodeTableEntry* table)
    : CStaticContentsList(&table->m_Name, sizeof(CCodeTableEntry), &table->m_Code,
                          &table->m_AlternativeName)
{
}

CCodeTableList::~CCodeTableList()
{
}

// With both columns null, GetCodes answers null and FindIndex skips the pass over older names. The
// codes can still be read through GetTable.
CCodeTableListNotOrdered::CCodeTableListNotOrdered(const CCodeTableEntry* table)
    : CStaticContentsList(&table->m_Name, sizeof(CCodeTableEntry), nullptr, nullptr),
      m_pTable(table)
{
}

CCodeTableListNotOrdered::~CCodeTableListNotOrdered()
{
}

// ---------------------------------------------------------------------------------------------
// CIndexLookupVirtualArray
// ---------------------------------------------------------------------------------------------

CIndexLookupVirtualArray::~CIndexLookupVirtualArray()
{
}

// The count is read from the index list at each call, so the view follows changes to that list
// without being told.
uint32_t CIndexLookupVirtualArray::GetCount()
{
    return (m_pSource && m_pIndexes) ? m_pIndexes->GetCount() : 0;
}

const char* CIndexLookupVirtualArray::GetName(uint32_t index)
{
    if (!m_pSource || !m_pIndexes || index >= m_pIndexes->GetCount())
        return nullptr;
    // Only the position in the view has been checked; the stored index goes to the source as it is
    // and must be valid there. With indexes 4 and 1, view item 0 is source item 4 and view item 1
    // is source item 1.
    return m_pSource->GetName((*m_pIndexes)[index]);
}

CJString CIndexLookupVirtualArray::GetNameString(uint32_t index)
{
    if (!m_pSource || !m_pIndexes || index >= m_pIndexes->GetCount())
        return CJString();
    return m_pSource->GetNameString((*m_pIndexes)[index]);
}

// ---------------------------------------------------------------------------------------------
// The item-added message
// ---------------------------------------------------------------------------------------------

uint32_t CItemAddedToVirtualArrayMessage::SGetType()
{
    // The function's static registers the type on the first call only; every later call gives the
    // same number, so handlers can compare a message's type with it.
    static const uint32_t s_Type = RegisterMessageType("CItemAddedToVirtualArrayMessage");
    return s_Type;
}

namespace {

// The type number exists before main.
const uint32_t g_ItemAddedType = CItemAddedToVirtualArrayMessage::SGetType();

} // namespace

CItemAddedToVirtualArrayMessage::CItemAddedToVirtualArrayMessage(CVirtualArray* list, uint32_t index)
    : CMessage(SGetType()),
      m_pList(list),
      m_Index(index)
{
}

void NotifyItemAdded(CVirtualArray* list, uint32_t index)
{
    // The message lives on the stack and is gone when this function returns, so a handler must not
    // keep a pointer to it.
    CItemAddedToVirtualArrayMessage message(list, index);
    GetGamePlugInList().Broadcast(&message);
}
