// File-name arrays and file lists over the results of a file search.
#include "FileList.h"

#include "TrackedAllocator.h"
#include "DirectoryTree.h"
#include "RandomGenerator.h"
#include "StringParse.h"

#include <assert.h>
#include <stdlib.h>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/FileList";

typedef int (*NameCompare)(const char* a, const char* b);

// The sorts hand their comparison to the sorting routine as its context argument.
int CompareRecords(const void* a, const void* b, void* context)
{
    // qsort_r passes the addresses of array slots, and the slots hold record pointers, so each
    // argument is dereferenced once more to reach the record.
    const CFileNameRecord* first = *static_cast<CFileNameRecord* const*>(a);
    const CFileNameRecord* second = *static_cast<CFileNameRecord* const*>(b);
    return (*static_cast<NameCompare*>(context))(first->m_Name.GetText(), second->m_Name.GetText());
}

// Context for sorting the play order. The order holds only item indices, so the comparison needs
// the item list as well as the caller's function to turn two indices into two items.
struct CPlayOrderSort
{
    const CList<CFileListItem*>* m_Items;
    FileListCompare              m_Compare;
};

int ComparePlayOrderEntries(const void* a, const void* b, void* context)
{
    const CPlayOrderSort* sort = static_cast<const CPlayOrderSort*>(context);
    const CList<CFileListItem*>& items = *sort->m_Items;
    return sort->m_Compare(items[*static_cast<const uint32_t*>(a)], items[*static_cast<const uint32_t*>(b)]);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CFileNameArray
// ---------------------------------------------------------------------------------------------

CFileNameArray::~CFileNameArray()
{
    // Not the virtual RemoveAll: a derived array is already gone.
    CFileNameArray::RemoveAll();
    m_Records.FreeMemory();
}

const char* CFileNameArray::GetName(uint32_t index)
{
    return index < m_Records.GetCount() ? m_Records[index]->m_Name.GetText() : nullptr;
}

CJString CFileNameArray::GetNameString(uint32_t index)
{
    // A bad index stops a build with asserts; with asserts compiled out it yields an empty string.
    assert(index < m_Records.GetCount());
    return index < m_Records.GetCount() ? m_Records[index]->m_Name : CJString();
}

void CFileNameArray::RemoveAll()
{
    m_Records.DeleteAll();
}

// Adds one record per call without looking for duplicates; FindName is the separate test for
// those.
void CFileNameArray::AddName(const char* name, const CFileInformation& information)
{
    CFileNameRecord* record = new (kSourcePlace, __LINE__) CFileNameRecord;
    record->m_Name = name;
    record->m_Size = information.m_Size;
    record->m_Time = information.m_Time;
    m_Records.Add(record);
}

bool CFileNameArray::FindName(const char* name)
{
    for (uint32_t i = 0; i < m_Records.GetCount(); ++i)
        if (m_Records[i]->m_Name.CompareNoCase(name) == 0)
            return true;
    return false;
}

uint32_t CFileNameArray::Enumerate(const CFileSearchSpec& search, uint32_t openFlags)
{
    // Results of an earlier search are dropped first, so the array never mixes two searches.
    RemoveAll();
    CEnumerateFilesCallbackTemplate<CFileNameArray> callback(this);
    return EnumerateFiles(&callback, search, openFlags);
}

void CFileNameArray::RemoveExtensions(const CFileSearchSpec& search)
{
    for (uint32_t i = 0; i < m_Records.GetCount(); ++i) {
        // Every extension is tried on the name as the previous ones left it, so their order
        // matters: with "txt" then "bak", "a.bak.txt" becomes "a"; with "bak" then "txt" it
        // becomes "a.bak".
        for (uint32_t e = 0; e < search.GetExtensionCount(); ++e) {
            CJString suffix(".");
            suffix += search.GetExtension(e);
            m_Records[i]->m_Name.RemoveSuffixNoCase(suffix);
        }
    }
}

void CFileNameArray::RemoveFolderPrefix(const CFileSearchSpec& search)
{
    for (uint32_t i = 0; i < m_Records.GetCount(); ++i)
        m_Records[i]->m_Name.RemovePrefixNoCase(search.GetPath());
}

void CFileNameArray::Sort(int (*compare)(const char* a, const char* b))
{
    // Null selects the comparison that ignores letter case. The address of this local travels
    // through qsort_r to CompareRecords, which is sound because the sort finishes before the
    // function returns. Names that compare equal end up in no guaranteed order.
    NameCompare chosen = compare ? compare : static_cast<NameCompare>(CompareNoCase);
    if (m_Records.GetCount() > 1)
        qsort_r(m_Records.m_Data, m_Records.GetCount(), sizeof(CFileNameRecord*), CompareRecords, &chosen);
}

const CFileNameRecord* CFileNameArray::GetRecord(uint32_t index) const
{
    return index < m_Records.GetCount() ? m_Records[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// CFileListEnumerateCallback
// ---------------------------------------------------------------------------------------------

uint32_t CFileListEnumerateCallback::GetCount()
{
    return m_Owner->GetCount();
}

void CFileListEnumerateCallback::OnFile(const char* name, const CFileInformation& information)
{
    // The file size becomes the item's user word and the time is dropped. AppendItem is used
    // rather than AddFile because Load builds the play order itself once the search is over.
    m_Owner->AppendItem(name, information.m_Size);
}

// Names found on disk come first, so a file both on disk and in an archive keeps its disk copy.
bool CFileListEnumerateCallback::IsFull(const char* name)
{
    // True means that this name, letter case aside, is already listed; the number of items plays
    // no part. Each call scans the whole list.
    for (uint32_t i = 0; i < m_Owner->m_Items.GetCount(); ++i)
        if (m_Owner->m_Items[i]->m_Name.CompareNoCase(name) == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// CFileList: contents
// ---------------------------------------------------------------------------------------------

CFileList::CFileList()
    : m_PlayPosition(kNone), m_CurrentItem(kNone), m_PlayMode(kPlayInOrder), m_DirectoryTree(nullptr),
      m_Loading(0)
{
}

CFileList::~CFileList()
{
    DeleteItems();
    m_Items.FreeMemory();
    m_PlayOrder.FreeMemory();
    delete m_DirectoryTree;
}

void CFileList::DeleteItems()
{
    // The play order refers to items by index, so the two are emptied together. The play position
    // and current item keep their values; Load resets them itself.
    m_Items.DeleteAll();
    m_PlayOrder.FreeMemory();
}

const char* CFileList::GetName(uint32_t index)
{
    return index < m_Items.GetCount() ? m_Items[index]->m_Name.GetText() : nullptr;
}

CJString CFileList::GetNameString(uint32_t index)
{
    return index < m_Items.GetCount() ? m_Items[index]->m_Name : CJString();
}

const char* CFileList::GetItemName(uint32_t index)
{
    return GetName(index);
}

const CFileListItem* CFileList::GetItem(uint32_t index) const
{
    return index < m_Items.GetCount() ? m_Items[index] : nullptr;
}

// Leaves the play order alone, so the caller must bring it back in step: AddFile adds the matching
// entry, Load rebuilds the whole order.
void CFileList::AppendItem(const char* name, uint32_t userWord)
{
    CFileListItem* item = new (kSourcePlace, __LINE__) CFileListItem;
    item->m_Name = name;
    item->m_UserWord = userWord;
    m_Items.Add(item);
}

// The play order keeps one entry per item, so a file added after Load is handed out too (at the
// end of the round) instead of leaving the order shorter than the list.
void CFileList::AddFile(const char* name, uint32_t userWord)
{
    AppendItem(name, userWord);
    // The new item's index is the old count. With three items already played, the position is 3
    // and this adds index 3 at place 3, so NextName returns the new file before a new round
    // starts.
    m_PlayOrder.Add(m_Items.GetCount() - 1);
}

uint32_t CFileList::Load(const CFileSearchSpec& search, int32_t playMode, FileListCompare compare,
                         uint32_t openFlags)
{
    m_Folder = search.GetPath();
    m_PlayMode = playMode;
    DeleteItems();
    // Must be reset before Shuffle runs: it compares the first entry with the current item, and an
    // index from the previous list would now mean a different file.
    m_CurrentItem = kNone;
    m_PlayPosition = kNone;

    m_Loading = 1;
    CFileListEnumerateCallback callback(this);
    EnumerateFiles(&callback, search, openFlags);
    m_Loading = 0;

    uint32_t count = m_Items.GetCount();
    m_PlayOrder.SetCount(count);
    // The names lose the folder only after the search, so duplicates were compared by full name,
    // while the sorts below see the shortened names. GetPath puts the folder back.
    for (uint32_t i = 0; i < count; ++i)
        m_Items[i]->m_Name.RemovePrefixNoCase(m_Folder);

    if (playMode == kPlayShuffled) {
        Shuffle();
    } else if (playMode == kPlaySorted) {
        Sort(SCompareNames);
    } else if (playMode == kPlaySortedByCaller) {
        // The caller's comparison is used in this mode only; a null one falls back to
        // SCompareNames.
        Sort(compare);
    } else {
        FillPlayOrder();
        m_PlayPosition = 0;
    }

    delete m_DirectoryTree;
    // Built last, when the items already have their final names.
    m_DirectoryTree = new (kSourcePlace, __LINE__) CDirectoryTree(this);
    return count;
}

// ---------------------------------------------------------------------------------------------
// CFileList: play order
// ---------------------------------------------------------------------------------------------

void CFileList::FillPlayOrder()
{
    m_PlayOrder.SetCount(m_Items.GetCount());
    for (uint32_t i = 0; i < m_PlayOrder.GetCount(); ++i)
        m_PlayOrder[i] = i;
}

// Swaps every place with a random one of the whole order, drawing from the process-wide
// generator (a thread's own off the first thread); redone while the round would start with the
// item just played.
void CFileList::Shuffle()
{
    CRandomGenerator& random = GetThreadRandomGenerator();
    m_PlayPosition = 0;
    uint32_t count = m_Items.GetCount();
    // With two items and item 1 just played, the order 1, 0 is rejected and 0, 1 accepted. A
    // single item could never pass this test, hence the minimum of two in the condition.
    do {
        FillPlayOrder();
        for (uint32_t i = 0; i < count; ++i) {
            // Entries are only swapped, so each index stays in the order exactly once. For three
            // items, draws of 2, 0, 2 turn 0, 1, 2 into 2, 1, 0, then 1, 2, 0, and the last swap
            // changes nothing.
            uint32_t j = random.NextBelow(count);
            uint32_t entry = m_PlayOrder[i];
            m_PlayOrder[i] = m_PlayOrder[j];
            m_PlayOrder[j] = entry;
        }
    } while (count >= 2 && m_PlayOrder[0] == m_CurrentItem);
}

void CFileList::Sort(FileListCompare compare)
{
    // Only the indices are sorted; the items keep their places, so indices held elsewhere stay
    // valid. Names "b", "c", "a" give the order 2, 0, 1.
    FillPlayOrder();
    CPlayOrderSort sort = { &m_Items, compare ? compare : SCompareNames };
    if (m_PlayOrder.GetCount() > 1)
        qsort_r(m_PlayOrder.m_Data, m_PlayOrder.GetCount(), sizeof(uint32_t), ComparePlayOrderEntries, &sort);
}

int CFileList::SCompareNames(const CFileListItem* a, const CFileListItem* b)
{
    return a->m_Name.CompareNoCase(b->m_Name);
}

// The position runs past the end after a round, and stands at kNone after Load in the sorted
// modes: either way a new round begins, reshuffled in the shuffled mode.
const char* CFileList::NextName(const char* preferred)
{
    uint32_t count = m_Items.GetCount();
    if (count == 0)
        return nullptr;
    assert(m_PlayOrder.GetCount() == count);
    if (m_PlayPosition >= count) {
        if (m_PlayMode == kPlayShuffled)
            Shuffle();
        else
            m_PlayPosition = 0;
    }
    if (preferred) {
        // A preferred name that is not in the list is ignored and the normal order continues.
        int32_t item = FindIndex(preferred, -1);
        int32_t place = item == -1 ? -1 : m_PlayOrder.Find(uint32_t(item), kNone);
        if (place != -1) {
            // The entry was already played this round; taking it out shifts the later ones down by
            // one, so the position follows. With order 4, 2, 0, 3, 1, position 3 and item 2
            // preferred, the position drops to 2 and the order becomes 4, 0, 2, 3, 1. Item 2 is
            // returned and 3 and 1 still follow.
            if (uint32_t(place) < m_PlayPosition)
                --m_PlayPosition;
            MoveArrayElement(m_PlayOrder.m_Data, sizeof(uint32_t), m_PlayPosition, uint32_t(place));
        }
    }
    // Remembers the item's index, not its place, so later reordering does not change what
    // GetCurrentName returns.
    m_CurrentItem = m_PlayOrder[m_PlayPosition++];
    return m_Items[m_CurrentItem]->m_Name.GetText();
}

const char* CFileList::GetCurrentName()
{
    // Null until NextName has handed out a name, because kNone lies past the end of the list.
    return GetName(m_CurrentItem);
}

// ---------------------------------------------------------------------------------------------
// CFileList: paths
// ---------------------------------------------------------------------------------------------

// Joined as AppendPathComponent joins: a "/" only when the folder does not end with a separator.
CJString CFileList::GetPath(const char* name)
{
    CJString path;
    // A null name, as NextName gives for an empty list, produces an empty path instead of the bare
    // folder.
    if (!name)
        return path;
    path = m_Folder;
    uint32_t length = path.GetLength();
    // An empty folder adds no separator, which would turn a relative name into an absolute path.
    if (length > 0 && path.GetAt(length - 1) != '/' && path.GetAt(length - 1) != '\\')
        path += "/";
    path += name;
    return path;
}

CJString CFileList::GetNextPath(const char* preferred)
{
    return GetPath(NextName(preferred));
}

CJString CFileList::GetCurrentPath()
{
    return GetPath(GetCurrentName());
}
