// Translations of list item indexes between the two ends of a bit-packed message stream: per
// list, which of the sender's indexes have had their names sent (writing end) or which local item
// each sender's index stands for (reading end). Adding an item to any list drops them all.
#pragma once

#include "ArrayPOD.h"
#include "GamePlugIn.h"
#include "List.h"

#include <stdint.h>

class CVirtualArray;

// One list's translation, one entry per item index of the sending end. Indexes at or past the
// count are refused: the questions answer "unset" and 0, the changes do nothing.
class CRemapListIndexTable
{
public:
    static constexpr uint32_t kUnset = 0xFFFFFFFFu;

                            CRemapListIndexTable(uint32_t count, CVirtualArray* list);  // all unset
                            CRemapListIndexTable(const CRemapListIndexTable& other);

    // Looks the name up in the list (no hint); found: entry i becomes the local index, true.
    // Not found (or a null name): false, the entry unchanged.
    bool                    MapName(uint32_t i, const char* name, CVirtualArray* list);
    uint32_t                GetLocalIndex(uint32_t i) const;    // 0 while unset
    bool                    IsMapped(uint32_t i) const;
    void                    SetSent(uint32_t i);                // entry i becomes 0
    uint32_t                GetCount() const                    { return m_Entries.GetCount(); }
    CVirtualArray*          GetList() const                     { return m_pList; }

private:
    CRemapListIndexTable&   operator=(const CRemapListIndexTable&) = delete;

    CList<unsigned int>     m_Entries;          // reading end: local index; writing end: 0 once sent
    CVirtualArray*          m_pList;            // not owned
};

// A stream owns one manager per direction. Tables are found through the list's identifier; a
// table made for another list that since gave up the same identifier counts as no table.
class CRemapListIndexManager : public CGamePlugIn
{
public:
                            CRemapListIndexManager();           // joins the plug-in list
                            ~CRemapListIndexManager() override; // deletes the tables, leaves the list
    // Deletes its own tables and holds a copy of each of the other's.
    CRemapListIndexManager& operator=(const CRemapListIndexManager& other);

    // An item added to any list: Reset, and the message counts as consumed. Other messages: false.
    bool                    HandleMessage(CMessage* message) override;

    bool                    HasTable(CVirtualArray* list);
    // A new table of count unset entries for the list, in place of any it had.
    void                    CreateTable(CVirtualArray* list, uint32_t count);
    // The questions below answer as for an empty table, and the changes do nothing, when the list
    // has no table.
    uint32_t                GetLocalIndex(CVirtualArray* list, uint32_t i);
    bool                    IsMapped(CVirtualArray* list, uint32_t i);
    void                    SetSent(CVirtualArray* list, uint32_t i);
    bool                    MapName(CVirtualArray* list, uint32_t i, const char* name);
    uint32_t                GetCount(CVirtualArray* list);
    // Drops every table; the slots stay (null) for the lists' next tables.
    void                    Reset();

    uint32_t                GetTableSlotCount() const           { return m_Tables.GetCount(); }

private:
                            CRemapListIndexManager(const CRemapListIndexManager&) = delete;
    CRemapListIndexTable*   FindTable(CVirtualArray* list);
    void                    DeleteTables();

    CArrayPOD<CRemapListIndexTable*> m_Tables;  // owned; by list identifier, null: no table
};
