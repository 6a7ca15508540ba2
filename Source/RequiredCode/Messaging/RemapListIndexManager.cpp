// The index translations of the message stream.
#include "RemapListIndexManager.h"

#include "StaticContentsList.h"
#include "VirtualArray.h"

// ---------------------------------------------------------------------------------------------
// CRemapListIndexTable
// ---------------------------------------------------------------------------------------------

CRemapListIndexTable::CRemapListIndexTable(uint32_t count, CVirtualArray* list)
    : m_pList(list)
{
    m_Entries.SetCapacity(count);
    for (uint32_t i = 0; i < count; ++i)
        m_Entries.Add(kUnset);
}

CRemapListIndexTable::CRemapListIndexTable(const CRemapListIndexTable& other)
    : m_pList(other.m_pList)
{
    m_Entries.SetCapacity(other.m_Entries.GetCount());
    for (uint32_t i = 0; i < other.m_Entries.GetCount(); ++i)
        m_Entries.Add(other.m_Entries[i]);
}

bool CRemapListIndexTable::MapName(uint32_t i, const char* name, CVirtualArray* list)
{
    // All three refusals leave the table as it was. The index comes from the other end of the
    // stream, so it is checked against the count before it is used to write an entry.
    if (i >= m_Entries.GetCount() || !name || !list)
        return false;
    // The hint of -1 means no hint, so the list searches by name alone.
    int32_t found = list->FindIndex(name, -1);
    if (found == -1)
        return false;
    // The cast can't produce kUnset, because -1, the one value that would turn into 0xFFFFFFFF,
    // was turned away above. A mapped entry therefore never reads as unset.
    m_Entries[i] = (uint32_t)found;
    return true;
}

// The answer 0 is ambiguous: it is also the index of a list's first item. A caller that must tell
// the two apart asks IsMapped first.
uint32_t CRemapListIndexTable::GetLocalIndex(uint32_t i) const
{
    if (i >= m_Entries.GetCount() || m_Entries[i] == kUnset)
        return 0;
    return m_Entries[i];
}

bool CRemapListIndexTable::IsMapped(uint32_t i) const
{
    return i < m_Entries.GetCount() && m_Entries[i] != kUnset;
}

// Any value other than kUnset makes IsMapped answer true, and that is all the writing end needs.
// The 0 stored here is a mark, not a translation.
void CRemapListIndexTable::SetSent(uint32_t i)
{
    if (i < m_Entries.GetCount())
        m_Entries[i] = 0;
}

// ---------------------------------------------------------------------------------------------
// CRemapListIndexManager
// ---------------------------------------------------------------------------------------------

CRemapListIndexManager::CRemapListIndexManager()
{
}

CRemapListIndexManager::~CRemapListIndexManager()
{
    // The tables go before the array that holds their pointers; the other way round, nothing would
    // be left to reach them by.
    DeleteTables();
    m_Tables.FreeMemory();
}

CRemapListIndexManager& CRemapListIndexManager::operator=(const CRemapListIndexManager& other)
{
    // Without this test, assigning a manager to itself would delete the very tables it is about to
    // copy.
    if (this == &other)
        return *this;
    DeleteTables();
    // DeleteTables leaves the slots in place as nulls. If they stayed, the copies would be
    // appended behind them: with three old slots, the table for identifier 0 would land in slot 3.
    m_Tables.SetCount(0);
    for (uint32_t i = 0; i < other.m_Tables.GetCount(); ++i) {
        const CRemapListIndexTable* table = other.m_Tables[i];
        // Null slots are copied too, since a slot's position is the list identifier. Each copy
        // keeps its list pointer, so FindTable accepts it for the same list.
        m_Tables.Add(table ? new (__FILE__, __LINE__) CRemapListIndexTable(*table) : nullptr);
    }
    return *this;
}

bool CRemapListIndexManager::HandleMessage(CMessage* message)
{
    if (message->GetType() != CItemAddedToVirtualArrayMessage::SGetType())
        return false;
    // The list named in the message is not looked at: an item added to one list drops the tables
    // of all of them.
    Reset();
    return true;
}

// The table stored under the list's identifier, when it was made for this very list: an
// identifier released by a destroyed list is handed to the next new list.
CRemapListIndexTable* CRemapListIndexManager::FindTable(CVirtualArray* list)
{
    uint32_t id = (uint32_t)list->GetId();
    // No slot has been made for this identifier yet; CreateTable adds slots only as far as it
    // needs them.
    if (id >= m_Tables.GetCount())
        return nullptr;
    CRemapListIndexTable* table = m_Tables[id];
    return table && table->GetList() == list ? table : nullptr;
}

bool CRemapListIndexManager::HasTable(CVirtualArray* list)
{
    return FindTable(list) != nullptr;
}

void CRemapListIndexManager::CreateTable(CVirtualArray* list, uint32_t count)
{
    uint32_t id = (uint32_t)list->GetId();
    // Fills the gap with nulls until the identifier is a valid slot. With two slots and identifier
    // 5, four are added and the count becomes 6.
    while (m_Tables.GetCount() <= id)
        m_Tables.Add(nullptr);
    // The slot may hold this list's earlier table or one left by a destroyed list with the same
    // identifier; either is replaced. Deleting null does nothing, so a fresh slot needs no test.
    delete m_Tables[id];
    m_Tables[id] = new (__FILE__, __LINE__) CRemapListIndexTable(count, list);
}

uint32_t CRemapListIndexManager::GetLocalIndex(CVirtualArray* list, uint32_t i)
{
    CRemapListIndexTable* table = FindTable(list);
    return table ? table->GetLocalIndex(i) : 0;
}

bool CRemapListIndexManager::IsMapped(CVirtualArray* list, uint32_t i)
{
    CRemapListIndexTable* table = FindTable(list);
    return table && table->IsMapped(i);
}

void CRemapListIndexManager::SetSent(CVirtualArray* list, uint32_t i)
{
    if (CRemapListIndexTable* table = FindTable(list))
        table->SetSent(i);
}

bool CRemapListIndexManager::MapName(CVirtualArray* list, uint32_t i, const char* name)
{
    CRemapListIndexTable* table = FindTable(list);
    return table && table->MapName(i, name, list);
}

// A count of 0 can mean no table or a table made with no entries; HasTable tells them apart.
uint32_t CRemapListIndexManager::GetCount(CVirtualArray* list)
{
    CRemapListIndexTable* table = FindTable(list);
    return table ? table->GetCount() : 0;
}

// Every table goes, not only those of registered object lists: the class list, the stream's own
// handler list and any other list may have grown too, and a stale count would put the two ends
// out of step.
void CRemapListIndexManager::Reset()
{
    DeleteTables();
}

void CRemapListIndexManager::DeleteTables()
{
    for (uint32_t i = m_Tables.GetCount(); i > 0; --i) {
        delete m_Tables[i - 1];
        // The slot outlives its table, so it must be null: FindTable would otherwise read a
        // deleted table, and CreateTable would delete it a second time.
        m_Tables[i - 1] = nullptr;
    }
}
