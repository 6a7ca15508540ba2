// Lists with fixed or derived contents: read-only lists over static tables (the choices of
// enumerated properties), a view of another list through a table of indexes, and the message
// that announces a new item in a list.
#pragma once

#include "List.h"
#include "Message.h"
#include "VirtualArray.h"

#include <stdint.h>

// One record of a code table. In every table of the system the codes run 0, 1, 2 ... in table
// order, so an item's index is its code; the table ends with a record whose name is null (and
// whose code is the count).
struct CCodeTableEntry
{
    int32_t                 m_Code;
    const char*             m_Name;             // null ends the table
    const char*             m_AlternativeName;  // an older name of the choice, or null
};

// A read-only list over the columns of a static table of records. The table is static data that
// outlives the list; the count is taken once, when the list is made.
class CStaticContentsList : public CVirtualArray
{
public:
    // Columns point into the first record; stride is the record size in bytes.
                            CStaticContentsList(const char* const* names, uint32_t strideBytes,
                                                const int32_t* codes, const char* const* alternativeNames);
                            ~CStaticContentsList() override;

    const char*             GetName(uint32_t index) override;           // index below the count
    CJString                GetNameString(uint32_t index) override;     // empty for a null name
    // Hint, names in table order, alternative names, then the file-name part of the names.
    int32_t                 FindIndex(const char* name, int32_t hint) override;
    // The same search: an 8-bit copy of the name is looked for.
    int32_t                 FindIndex(const CJString& name, int32_t hint) override;
    uint32_t                GetCount() override                         { return m_Count; }

    const int32_t*          GetCodes() const                            { return m_pCodes; }

protected:
    const char*             GetAlternativeName(uint32_t index) const;   // null without that column

    const char* const*      m_pNames;           // name of the first record
    const char* const*      m_pAlternativeNames;// alternative name of the first record, or null
    const int32_t*          m_pCodes;           // code of the first record, or null; for the users
    uint32_t                m_StrideBytes;      // from one record to the next
    uint32_t                m_Count;            // records before the first null name

private:
    template <class U> static const U* SStep(const U* column, uint32_t strideBytes, uint32_t index);
};

// The list of the choices of a code table.
class CCodeTableList : public CStaticContentsList
{
public:
    explicit                CCodeTableList(const CCodeTableEntry* table);
                            ~CCodeTableList() override;
};

// A code table list that keeps no codes and no alternative names.
class CCodeTableListNotOrdered : public CStaticContentsList
{
public:
    explicit                CCodeTableListNotOrdered(const CCodeTableEntry* table);
                            ~CCodeTableListNotOrdered() override;

    const CCodeTableEntry*  GetTable() const                            { return m_pTable; }

private:
    const CCodeTableEntry*  m_pTable;           // the whole table; static data
};

// Item i of the view is item indexes[i] of the source. Neither is owned; while either is missing
// the view is empty.
class CIndexLookupVirtualArray : public CSimpleVirtualArray
{
public:
                            CIndexLookupVirtualArray(CVirtualArray* source = nullptr,
                                                     CList<uint32_t>* indexes = nullptr)
                                : m_pSource(source), m_pIndexes(indexes) {}
                            ~CIndexLookupVirtualArray() override;

    uint32_t                GetCount() override;
    const char*             GetName(uint32_t index) override;           // null past the end
    CJString                GetNameString(uint32_t index) override;     // empty past the end

    void                    SetSource(CVirtualArray* source)            { m_pSource = source; }
    void                    SetIndexes(CList<uint32_t>* indexes)        { m_pIndexes = indexes; }

private:
    CVirtualArray*          m_pSource;          // not owned; null: empty view
    CList<uint32_t>*        m_pIndexes;         // source indexes, not owned; null: empty view
};

// Broadcast to every game plug-in when a new item has been added to a list. It exists only
// during the broadcast.
class CItemAddedToVirtualArrayMessage : public CMessage
{
public:
                            CItemAddedToVirtualArrayMessage(CVirtualArray* list, uint32_t index);
    static uint32_t         SGetType();

    CVirtualArray*          m_pList;            // the list that received the item
    uint32_t                m_Index;            // the new item's index
};

// Announces a new item to every plug-in; called after the item has been added and saved.
void                        NotifyItemAdded(CVirtualArray* list, uint32_t index);

// The choices of text justification: "Justify Left", "Justify Center", "Justify Right", codes 0
// to 2. Made on first use.
CCodeTableList&             GetJustificationList();
