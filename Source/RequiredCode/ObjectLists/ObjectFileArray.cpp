// The object-file array base: statistics and the whole-list policies.
#include "ObjectFileArray.h"

#include "DataBuildLog.h"
#include "FileListList.h"
#include "Debug.h"
#include "LoadingProgress.h"

#include <math.h>

namespace {

const CJString& GetEmptyItemDescription()
{
    // The function returns a reference, so the empty string has to outlive the call; a local that
    // is not static would leave the caller with a dangling reference.
    static const CJString s_Empty;
    return s_Empty;
}

// The file-name part of an item's name, in 8-bit text for a report.
CJString GetReportName(const CJString& name)
{
    CJString narrow;
    CJString::ToNarrowWithUnicodeHex(narrow, name);
    return CJString(GetFileNamePart(narrow.GetText()));
}

} // namespace

CObjectFileArray::CObjectFileArray()
{
}

CObjectFileArray::~CObjectFileArray()
{
    // The derived part of the object is already destroyed here, so a virtual call made through
    // this pointer reaches this class's version and not a concrete list's override.
    CFileListList::SForgetList(this);
}

const CJString& CObjectFileArray::GetDescription(uint32_t)
{
    return GetEmptyItemDescription();
}

// Item names are searched before the remap list, so a real item wins over an old name that was
// remapped. Returns -1 when neither knows the name.
int32_t CObjectFileArray::FindIndex(const char* name, int32_t hint)
{
    int32_t found = CSimpleVirtualArray::FindIndex(name, hint);
    if (found == -1)
        found = m_RemapList.Find(name);
    // Only a list that lost an item while a new one took its name holds the name twice.
    return found >= 0 && IsItemWithdrawn(uint32_t(found)) ? FindPresentIndex(CJString(name ? name : "")) : found;
}

int32_t CObjectFileArray::FindIndex(const CJString& name, int32_t hint)
{
    int32_t found = CSimpleVirtualArray::FindIndex(name, hint);
    if (found == -1) {
        // The remap list is searched by 8-bit text, so a copy is narrowed and the caller's name
        // stays intact for FindPresentIndex.
        CJString narrow(name);
        narrow.MakeNarrow();
        found = m_RemapList.Find(narrow.GetText());
    }
    return found >= 0 && IsItemWithdrawn(uint32_t(found)) ? FindPresentIndex(name) : found;
}

int32_t CObjectFileArray::FindPresentIndex(const CJString& name)
{
    const uint32_t count = GetCount();
    // The first pass compares whole names without regard to case, the second only file-name parts.
    // The whole list is searched for a full match first, so a full match at index 9 beats a
    // file-name match at index 2.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t i = 0; i < count; ++i) {
            if (IsItemWithdrawn(i))
                continue;
            const CJString itemName = GetNameString(i);
            if (pass == 0 ? itemName.CompareNoCase(name) == 0 : SSameFileNamePart(itemName, name))
                return int32_t(i);
        }
    }
    CJString narrow(name);
    narrow.MakeNarrow();
    const int32_t renamed = m_RemapList.Find(narrow.GetText());
    return renamed >= 0 && !IsItemWithdrawn(uint32_t(renamed)) ? renamed : -1;
}

uint32_t CObjectFileArray::AddRemap(const char* oldName, const char* newName)
{
    // The remap holds an index and not the new name, so the new name must already be findable, and
    // a later change in item order would not be followed.
    uint32_t index = FindIndexOrDie(newName, -1);
    return m_RemapList.Add(oldName, (int32_t)index);
}

// ---------------------------------------------------------------------------------------------
// Defaults
// ---------------------------------------------------------------------------------------------

void CObjectFileArray::ClearItemUseFlags()
{
    uint32_t count = GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CItemStatistics* statistics = GetItemStatistics(i);
        statistics->m_Used = 0;
        statistics->m_ReferencesLoaded = 0;
    }
}

bool CObjectFileArray::IsItemUsed(uint32_t index)
{
    return GetItemStatistics(index)->m_Used != 0;
}

uint32_t CObjectFileArray::GetItemLock(uint32_t index)
{
    return GetItemStatistics(index)->m_Lock;
}

void CObjectFileArray::SetItemLock(uint32_t index, uint32_t value)
{
    GetItemStatistics(index)->m_Lock = value;
}

CClassInfo* CObjectFileArray::GetElementClassInfo()                             { return nullptr; }
// With this default the FindIndex overloads return their first hit and never fall back to
// FindPresentIndex.
bool        CObjectFileArray::IsItemWithdrawn(uint32_t)                         { return false; }
bool        CObjectFileArray::GetObjectFilePath(const CObject*, CJString&)      { return false; }
int32_t     CObjectFileArray::IndexOfObject(const CObject*)                     { return -1; }
// UnloadAllItems asks this before it frees anything; the unused and stale sweeps go by the state
// of each item instead.
bool        CObjectFileArray::CanUnloadItems()                                  { return true; }
int32_t     CObjectFileArray::SetFolder(const char*, const char*, uint32_t)     { return -1; }
int32_t     CObjectFileArray::RegisterFolder(const char*, const char*)          { return -1; }

// ---------------------------------------------------------------------------------------------
// Whole-list policies
// ---------------------------------------------------------------------------------------------

void CObjectFileArray::LoadAllItems(bool withReferences)
{
    // The count is read again on each turn, so items appended while others load are visited too.
    for (uint32_t i = 0; i < GetCount(); ++i) {
        GetItemVirtual(i);
        if (withReferences)
            LoadItem(i);
    }
}

// Progress is logged per item under the list's name, and for the whole list under the
// kAllItemsInList marker, which ends a repeated call at once.
void CObjectFileArray::BuildAllItems(bool withReferences)
{
    CDataBuildTracker& log = GetDataBuildTracker();
    CJString listName = GetListName();
    const CJString allItems(CDataBuildTracker::kAllItemsInList);
    if (log.IsBuilt(allItems, listName))
        return;
    for (uint32_t i = 0; i < GetCount(); ++i) {
        CJString name = GetNameString(i);
        // Must be read before GetItemVirtual, which can load the item. It decides below that items
        // already in memory stay there and the others are freed again.
        bool wasLoaded = IsItemLoaded(i);
        if (!wasLoaded && !log.IsBuilt(listName, name)) {
            GetItemVirtual(i);
            log.SetBuilt(listName, name);
        }
        if (withReferences)
            LoadItem(i);
        if (!wasLoaded)
            FreeItemObject(i);
    }
    // Set only after the loop, so a run that stops halfway is taken up again and skips the items
    // already logged.
    log.SetBuilt(allItems, listName);
}

// Locks, use flags and keep counts are not consulted here, unlike in the selective sweeps below.
void CObjectFileArray::UnloadAllItems()
{
    if (!CanUnloadItems())
        return;
    for (uint32_t i = 0; i < GetCount(); ++i)
        if (IsItemLoaded(i))
            FreeItemObject(i);
}

// The use flags must be up to date: straight after ClearItemUseFlags, every loaded item without a
// lock would be freed.
void CObjectFileArray::UnloadUnusedItems()
{
    for (uint32_t i = 0; i < GetCount(); ++i)
        if (!IsItemUsed(i) && IsItemLoaded(i) && GetItemLock(i) == 0)
            FreeItemObject(i);
}

void CObjectFileArray::UnloadStaleItems(float seconds)
{
    // The clock is read once, so all items are judged against the same moment.
    UnloadStaleItemsAt(seconds, GetTickCount());
}

// Item 0 is never unloaded this way: it stands in for every index past the end.
void CObjectFileArray::UnloadStaleItemsAt(float seconds, uint32_t now)
{
    uint32_t threshold = SStaleThreshold(seconds);
    CJString report("<><> Unloaded %d Assets: ");
    int freed = 0;
    for (uint32_t i = 1; i < GetCount(); ++i) {
        if (!IsItemLoaded(i))
            continue;
        // An access at tick 4294967000 seen at tick 704 counts as 1000 ms ago. An age equal to the
        // threshold is already stale.
        CItemStatistics* statistics = GetItemStatistics(i);
        if (statistics->m_Lock != 0 || statistics->m_KeepCount != 0)
            continue;
        // Unsigned difference: a clock that wrapped since the access still gives the time passed.
        if (now - statistics->m_LastAccessTime < threshold)
            continue;
        report += GetReportName(GetNameString(i));
        report += ",";
        FreeItemObject(i);
        ++freed;
    }
    if (freed > 0) {
        // The count is known only after the loop, so its placeholder is filled in last, giving for
        // example "<><> Unloaded 2 Assets: a.tga,b.tga,".
        report.SubstituteInt(freed);
        GetLoadingProgress().ShowMessage(report.GetText(), 1, 0);
    }
}

// The lock is set to 1, not counted up, and holds until SetItemLock changes it or RecordItemUnload
// clears it.
void CObjectFileArray::LockLoadedItems()
{
    for (uint32_t i = 0; i < GetCount(); ++i)
        if (IsItemLoaded(i))
            SetItemLock(i, 1);
}

// ---------------------------------------------------------------------------------------------
// Statistics
// ---------------------------------------------------------------------------------------------

void CObjectFileArray::InitItemStatistics(CItemStatistics* statistics)
{
    *statistics = CItemStatistics();
}

void CObjectFileArray::RecordItemAccess(CItemStatistics* statistics)
{
    statistics->m_LastAccessTime = GetTickCount();
    statistics->m_AccessesSinceLoad++;
    statistics->m_TotalAccesses++;
}

void CObjectFileArray::RecordItemLoad(CItemStatistics* statistics)
{
    // Only the count since loading restarts; m_TotalAccesses runs on across reloads.
    statistics->m_AccessesSinceLoad = 0;
    statistics->m_Loads++;
}

// Clears the lock and flags so that a reloaded item does not inherit them; the access time and
// keep count are left as they are.
void CObjectFileArray::RecordItemUnload(CItemStatistics* statistics)
{
    statistics->m_Unloads++;
    statistics->m_Lock = 0;
    statistics->m_Used = 0;
    statistics->m_ReferencesLoaded = 0;
}

// A time that is not positive (or not a number) means the default; one beyond the clock's range
// never makes an item stale.
uint32_t CObjectFileArray::SStaleThreshold(float seconds)
{
    // Written as a negated test because every comparison with NaN is false, so "seconds <= 0"
    // would let NaN through.
    if (!(seconds > 0.0f))
        return kDefaultStaleMilliseconds;
    // Rounds to the nearest millisecond: 1.5 gives 1500, while 0.0004 gives 0, a threshold that
    // any age meets.
    double milliseconds = floor((double)seconds * 1000.0 + 0.5);
    // Must come before the cast, since converting a double beyond the uint32_t range is undefined.
    // For example, 4294968 seconds is capped here.
    if (milliseconds >= 4294967295.0)
        return 0xFFFFFFFFu;
    return (uint32_t)milliseconds;
}
