// Indexed collections: the defaults of the list interface, the shared name searches and the
// report of a missing item.
#include "VirtualArray.h"

#include "ArrayPOD.h"
#include "Console.h"
#include "PerformanceMonitor.h"
#include "StringParse.h"

#include <pthread.h>
#include <stdlib.h>

#include <new>

namespace {

// The text lives in plain per-thread storage rather than in a thread_local object: handlers that
// run at the process's exit (the player statistics are saved from one) read and set it after
// exit has destroyed the thread_local objects of the main thread. A thread that ends releases
// its text through the key; the main thread's lasts until the process ends.
alignas(CJString) __thread unsigned char t_SourceStorage[sizeof(CJString)];
// Null until this thread first asks for its text, and null again once the text is destroyed; it
// tells whether t_SourceStorage holds a live object.
__thread CJString* t_pSource = nullptr;
pthread_key_t  g_SourceKey;
pthread_once_t g_SourceKeyOnce = PTHREAD_ONCE_INIT;

// Runs as a thread ends. Only the destructor is called, because the bytes belong to the thread and
// were never allocated. Clearing the pointer lets another key's destructor that asks for the text
// later build a new one instead of using the dead one.
void ReleaseSource(void* source)
{
    static_cast<CJString*>(source)->~CJString();
    t_pSource = nullptr;
}

void MakeSourceKey()
{
    pthread_key_create(&g_SourceKey, ReleaseSource);
}

} // namespace

// Gives the calling thread its own text, made on first use. Callers get a reference and may assign
// to it; ReportMissingItem reads it to say who referred to the missing item.
CJString& GetReferencingSource()
{
    if (!t_pSource) {
        // The key is shared by the whole process, so it is created once, whichever thread comes
        // first.
        pthread_once(&g_SourceKeyOnce, MakeSourceKey);
        t_pSource = new (t_SourceStorage) CJString("Program.EXE");
        // A key's destructor runs only for threads whose value is not null, so without this call
        // the text would not be released when the thread ends.
        pthread_setspecific(g_SourceKey, t_pSource);
    }
    return *t_pSource;
}

namespace {

// Monitors are made on first use; the start-up registration below lists them in the monitor
// list before main, in this order, as every module's monitors are.
CPerformanceMonitor& FindFailingMonitor()
{
    static CPerformanceMonitor s_Monitor("VirtualArray_FindFailing", 0);
    return s_Monitor;
}

CPerformanceMonitor& FindSpecial1Monitor()
{
    static CPerformanceMonitor s_Monitor("VirtualArray_FindSpecial1", 0);
    return s_Monitor;
}

CPerformanceMonitor& FindSpecial2Monitor()
{
    static CPerformanceMonitor s_Monitor("VirtualArray_FindSpecial2", 0);
    return s_Monitor;
}

CPerformanceMonitor& FindMonitor()
{
    static CPerformanceMonitor s_Monitor("VirtualArray_Find", 2.0f);
    return s_Monitor;
}

// Initialising this constant runs the calls. Without them a monitor would be constructed by the
// first search that uses it, and its place in the list would depend on which search came first.
const bool s_MonitorsRegistered = [] {
    FindFailingMonitor();
    FindSpecial1Monitor();
    FindSpecial2Monitor();
    FindMonitor();
    return true;
}();

// The identifier pool: the next fresh identifier and those released, made on first use.
struct CVirtualArrayIdPool
{
    int32_t             m_Next = 0;         // every identifier below it was handed out once
    CArrayPOD<int32_t>  m_Released;         // waiting for reuse, the last released at the end
};

// A function-local static, so lists constructed during start-up can draw identifiers whatever the
// order in which modules are initialised.
CVirtualArrayIdPool& GetIdPool()
{
    static CVirtualArrayIdPool s_Pool;
    return s_Pool;
}

// GetDescription returns a reference, so the default answer needs an object that outlives the
// call.
const CJString& GetEmptyDescription()
{
    static const CJString s_Empty;
    return s_Empty;
}

const CJString& GetEmptyListName()
{
    static const CJString s_Empty("");
    return s_Empty;
}

// Index of the first character of the file-name part: after the last "/" or backslash.
uint32_t FileNamePartStart(const CJString& name)
{
    // Counts down with i one past the character looked at, so the unsigned index never drops below
    // zero. For "Art/Old/Title" the last slash is at 7 and the answer is 8; a name without a slash
    // gives 0, one ending in a slash gives its length.
    for (uint32_t i = name.GetLength(); i > 0; --i) {
        uint16_t c = name.GetAt(i - 1);
        if (c == '/' || c == '\\')
            return i;
    }
    return 0;
}

// Case-insensitive equality of a's text from startA and b's from startB, either width.
bool SameTextFrom(const CJString& a, uint32_t startA, const CJString& b, uint32_t startB)
{
    // Neither start may exceed its length, or the unsigned subtraction wraps; FileNamePartStart
    // keeps to that. With equal remaining lengths, the loop's bound on a holds for b as well.
    uint32_t lengthA = a.GetLength(), lengthB = b.GetLength();
    if (lengthA - startA != lengthB - startB)
        return false;
    for (uint32_t i = 0; startA + i < lengthA; ++i)
        if (FoldLowerAscii(a.GetAt(startA + i)) != FoldLowerAscii(b.GetAt(startB + i)))
            return false;
    return true;
}

// The text of a name for a report; 16-bit names travel in the escaped narrow form.
CJString NarrowForReport(const CJString& name)
{
    CJString narrow;
    CJString::ToNarrowWithUnicodeHex(narrow, name);
    return narrow;
}

// True when a report should name the folder as well: there is one, and it is not just the list's
// name again in other case. The null test has to come first.
bool DiffersFromListName(const char* folder, const CJString& listName)
{
    return folder && *folder && listName.CompareNoCase(folder) != 0;
}

// The binary search of both name forms over count sorted items: order(i) compares item i with
// the name. It starts at start when that is an index, else in the middle; atFront starts it at 0.
template <class TOrder>
int32_t SearchSorted(uint32_t count, int32_t start, bool atFront, TOrder order)
{
    // With no items high is -1, the loop is skipped and the answer is -1.
    int32_t low = 0, high = (int32_t)count - 1;
    // The start only picks the first probe, so a poor one costs steps but not correctness. Ten
    // items with start -1 or 10 begin at 4; with start 2, if item 2 sorts before the name, low
    // becomes 3 and the next probe is (3 + 9) / 2 = 6.
    int32_t probe = (start < 0 || start > high) ? high / 2 : start;
    if (atFront)
        probe = 0;
    while (high >= low) {
        int result = order((uint32_t)probe);
        if (result == 0)
            return probe;
        // A negative result means the item sorts before the name, so the search goes on above it.
        // The probe itself is dropped each time, which guarantees an end. Among equal names,
        // whichever is probed first is returned.
        if (result < 0)
            low = probe + 1;
        else
            high = probe - 1;
        probe = (low + high) / 2;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Identifier pool
// ---------------------------------------------------------------------------------------------

int32_t AllocateVirtualArrayId()
{
    CVirtualArrayIdPool& pool = GetIdPool();
    uint32_t released = pool.m_Released.GetCount();
    // Released identifiers go out again before fresh ones, the latest first, which keeps the
    // numbers small.
    if (released > 0) {
        int32_t id = pool.m_Released[released - 1];
        pool.m_Released.RemoveAt(released - 1);
        return id;
    }
    return pool.m_Next++;
}

void FreeVirtualArrayId(int32_t id)
{
    CVirtualArrayIdPool& pool = GetIdPool();
    // Releasing the highest identifier just steps the counter back. With 0, 1 and 2 handed out,
    // freeing 2 sets m_Next to 2 and freeing 0 stores it; the next two allocations then give 0 and
    // 2. So each stored identifier stays below m_Next. An identifier must be freed only once, or
    // two lists would receive it.
    if (id == pool.m_Next - 1)
        pool.m_Next = id;
    else
        pool.m_Released.Add(id);
}

// ---------------------------------------------------------------------------------------------
// CVirtualArray defaults
// ---------------------------------------------------------------------------------------------

CVirtualArray::CVirtualArray() : m_Id(-1)
{
}

// The identifier is not copied: two lists with the same one would both release it. The copy draws
// its own when asked.
CVirtualArray::CVirtualArray(const CVirtualArray&) : CPooledClassBase(), m_Id(-1)
{
}

CVirtualArray::~CVirtualArray()
{
    // Only a list whose GetId was called holds an identifier to give back.
    if (m_Id != -1) {
        FreeVirtualArrayId(m_Id);
        m_Id = -1;
    }
}

// The defaults describe a list that can be edited in principle but has no objects, files, commands
// or search. Functions that would change something do nothing, and those that answer with an index
// give -1, so a derived class overrides just what it supports.
bool            CVirtualArray::IsReadOnly()                             { return false; }
const CJString& CVirtualArray::GetDescription(uint32_t)                 { return GetEmptyDescription(); }
// Goes through the virtual GetNameString, so a list that overrides only its names shows those.
CJString        CVirtualArray::GetDisplayName(uint32_t index)           { return GetNameString(index); }
void            CVirtualArray::SetDescription(uint32_t, const CJString&) {}
int32_t         CVirtualArray::IndexOfObject(const CObject*)                { return -1; }
// A list that does not override the searches finds nothing, so FindIndexOrDie on it always ends in
// the report.
int32_t         CVirtualArray::FindIndex(const char*, int32_t)          { return -1; }
int32_t         CVirtualArray::FindIndex(const CJString&, int32_t)      { return -1; }
CJString        CVirtualArray::GetListName()                            { return GetEmptyListName(); }
const char*     CVirtualArray::GetFolder()                              { return nullptr; }
bool            CVirtualArray::IsFileBacked()                           { return false; }
CObject*        CVirtualArray::GetObject(uint32_t)                      { return nullptr; }
CClassInfo*     CVirtualArray::GetItemClassInfo(uint32_t)               { return nullptr; }
CObject*        CVirtualArray::GetItemObject(uint32_t index)            { return GetObject(index); }
bool            CVirtualArray::IsItemLoaded(uint32_t)                   { return false; }
uint32_t        CVirtualArray::GetItemFlags(uint32_t)                   { return 0; }
CDirectoryTree* CVirtualArray::GetDirectoryTree()                       { return nullptr; }
void            CVirtualArray::LoadItem(uint32_t)                       {}
bool            CVirtualArray::UnloadItem(uint32_t)                     { return false; }
const char*     CVirtualArray::GetDefaultCommandName()                  { return ""; }
void            CVirtualArray::RunDefaultCommand(uint32_t)              {}
void            CVirtualArray::RunSecondaryCommand(uint32_t)            {}
void            CVirtualArray::RemoveAll()                              {}
int32_t         CVirtualArray::Add(const char*)                         { return -1; }
int32_t         CVirtualArray::Add(const CJString&)                     { return -1; }
CNewFileOptions* CVirtualArray::CreateItem()                            { return nullptr; }
int32_t         CVirtualArray::AddNewItem(CNewFileOptions*)             { return -1; }
bool            CVirtualArray::QueryItem(uint32_t)                      { return false; }
void            CVirtualArray::RemoveAt(uint32_t)                       {}
void            CVirtualArray::Swap(uint32_t, uint32_t)                 {}
bool            CVirtualArray::IsItemSelectable(uint32_t)               { return true; }
void            CVirtualArray::SetItemSelectable(uint32_t, bool)        {}
bool            CVirtualArray::IsItemShown(uint32_t)                    { return true; }
bool            CVirtualArray::IsTemporary()                            { return false; }

// Identifiers are drawn on first request, so lists never asked for one leave the pool alone. The
// number then stays the same until the list is destroyed.
int32_t CVirtualArray::GetId()
{
    if (m_Id == -1)
        m_Id = AllocateVirtualArrayId();
    return m_Id;
}

// ---------------------------------------------------------------------------------------------
// Searches
// ---------------------------------------------------------------------------------------------

// Over a list sorted by CompareNoCase. A name beginning with "!" sorts before every letter, so
// its search starts at the front.
int32_t CVirtualArray::BinarySearch(const char* name, int32_t start)
{
    if (!name)
        name = "";                  // a missing name finds nothing rather than being read
    return SearchSorted(GetCount(), start, name[0] == '!', [&](uint32_t index) {
        const char* itemName = GetName(index);
        // An item without a name compares as empty text, so a null never reaches the comparison.
        return CompareNoCase(itemName ? itemName : "", name);
    });
}

int32_t CVirtualArray::BinarySearch(const CJString& name, int32_t start)
{
    return SearchSorted(GetCount(), start, name.GetAt(0) == '!',
                        [&](uint32_t index) { return GetNameString(index).CompareNoCase(name); });
}

// The hint is the first probe of the binary search here, not an item that is preferred. When no
// full name matches, the file-name parts are compared, and that pass does not depend on the
// sorting.
int32_t CVirtualArray::Find(const char* name, int32_t hint)
{
    int32_t found = BinarySearch(name, hint);
    return found != -1 ? found : LinearFind(name);
}

int32_t CVirtualArray::Find(const CJString& name, int32_t hint)
{
    int32_t found = BinarySearch(name, hint);
    return found != -1 ? found : LinearFind(name);
}

int32_t CVirtualArray::LinearFind(const char* name)
{
    return LinearFind(CJString(name));
}

// The last resort: the part of the name after its folders, against the same part of each item's
// name, so "Art/Old/Title" finds an item "Title" or "Frames/title" when nothing matches exactly.
int32_t CVirtualArray::LinearFind(const CJString& name)
{
    // The key's file-name part is the same for every item, so it is located once before the loop.
    uint32_t keyStart = FileNamePartStart(name);
    uint32_t count = GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        FindSpecial1Monitor().Start();
        CJString itemName = GetNameString(i);
        bool same = SameTextFrom(itemName, FileNamePartStart(itemName), name, keyStart);
        // The result is kept in a local so that the monitor is stopped before the return;
        // returning from inside the timed stretch would leave it running.
        FindSpecial1Monitor().Stop();
        if (same)
            return (int32_t)i;
    }
    // Counts failed searches.
    FindFailingMonitor().Start();
    FindFailingMonitor().Stop();
    return -1;
}

// The test LinearFind applies to each item, offered for a single pair: "Art/Title" and
// "Frames/title" are the same, "Title" and "Title2" are not.
bool CVirtualArray::SSameFileNamePart(const CJString& itemName, const CJString& name)
{
    return SameTextFrom(itemName, FileNamePartStart(itemName), name, FileNamePartStart(name));
}

// Search for lists in any order: the hinted item, then every full name from the front, then the
// file-name parts. If several items have the name, a matching hint wins over an earlier one;
// otherwise the lowest index is returned.
int32_t CVirtualArray::FindIndexFrom(const char* name, int32_t hint)
{
    if (!name)
        name = "";
    uint32_t count = GetCount();
    // The cast also rejects a hint of -1, which becomes 4294967295 and so lies past any count.
    if ((uint32_t)hint < count) {
        const char* itemName = GetName((uint32_t)hint);
        if (itemName && CompareNoCase(itemName, name) == 0)
            return hint;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const char* itemName = GetName(i);
        // Items without a name are passed over here, while BinarySearch treats them as empty text.
        if (itemName && CompareNoCase(itemName, name) == 0)
            return (int32_t)i;
    }
    return LinearFind(name);
}

int32_t CVirtualArray::FindIndexFrom(const CJString& name, int32_t hint)
{
    uint32_t count = GetCount();
    if ((uint32_t)hint < count && GetNameString((uint32_t)hint).CompareNoCase(name) == 0)
        return hint;
    for (uint32_t i = 0; i < count; ++i)
        if (GetNameString(i).CompareNoCase(name) == 0)
            return (int32_t)i;
    return LinearFind(name);
}

uint32_t CVirtualArray::CountNamesUntilNull()
{
    // Bounded by the count: past it, not every list answers null.
    uint32_t count = GetCount();
    // Stops at the first null: with five items of which number 3 has no name, the answer is 3,
    // even if number 4 has one.
    uint32_t n = 0;
    while (n < count && GetName(n))
        ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Fatal reports
// ---------------------------------------------------------------------------------------------

uint32_t CVirtualArray::FindIndexOrDie(const char* name, int32_t hint)
{
    // The cast of the result counts on ReportMissingItem not coming back, since -1 would turn into
    // 4294967295.
    int32_t found = FindIndex(name, hint);
    if (found == -1)
        ReportMissingItem(name);
    return (uint32_t)found;
}

uint32_t CVirtualArray::FindIndexOrDie(const CJString& name, int32_t hint)
{
    int32_t found = FindIndex(name, hint);
    // The temporary narrow text lives until the end of the whole statement, so the pointer stays
    // valid throughout the report.
    if (found == -1)
        ReportMissingItem(NarrowForReport(name).GetText());
    return (uint32_t)found;
}

// Builds the report from front to back: the item, where it should be, what the list holds, who
// referred to it and the likely causes. It then shows the text and ends the program. Names go in
// as arguments and not as part of a format, so a percent sign in one is printed as it stands.
void CVirtualArray::ReportMissingItem(const char* name)
{
    CJString report;
    report.Format("The game is looking for some data or a file but can not find it.  "
                  "The item we are looking for is \"%s\"", name);

    CJString listName = GetListName();
    const char* folder = GetFolder();
    // A named list is given first, with its folder added only when that says something new; an
    // unnamed list is described by its folder alone, and with neither the sentence ends at the
    // item.
    if (listName.IsNotEmpty()) {
        report.AppendFormat(" which should be in the \"%s\" list", NarrowForReport(listName).GetText());
        if (DiffersFromListName(folder, listName))
            report.AppendFormat(" located in the \"%s\" folder", folder);
    } else if (folder && *folder) {
        report.AppendFormat(" which should be in the \"%s\" folder", folder);
    }

    uint32_t count = GetCount();
    if (count == 0) {
        report += "\r\n\r\n***List contains no items*** ";
    } else {
        report.AppendFormat("\r\n\r\nThat list does contain the following items but \"%s\" is missing:",
                            name);
        for (uint32_t i = 0; i < count; ++i) {
            // Items 0 to 9 are listed and an eleventh is replaced by the dots, so a list of
            // exactly ten is shown whole without them.
            if (i == 10) {
                report += "\r\n ...";
                break;
            }
            report.AppendFormat("\r\n %d) %s", (int)i, NarrowForReport(GetNameString(i)).GetText());
        }
    }

    CJString source = NarrowForReport(GetReferencingSource());
    if (source.IsEmpty())
        report += "\r\n\r\nThe item was referenced by an unknown source";
    else
        report.AppendFormat("\r\n\r\nThe item was referenced by \"%s\"", source.GetText());

    // Points into source, which must therefore stay unchanged until the last use below.
    const char* s = source.GetText();
    report += "\r\n\r\nThis could mean:";
    // The arguments alternate between the referrer and the missing item in the order of the
    // placeholders; rewording the text means keeping the two in step.
    report.AppendFormat("\r\n\r\n   A) You recently got a new file, some art or a new proram EXE, possible \"%s\", "
                        "and the new file requires some other new file, \"%s\", to make them work.  "
                        "You should be able to get these other files by doing a get.  "
                        "It is also possable that someone else did not check these files in yet.  "
                        "If doing a get doesn't fix the problem them find out who changed \"%s\" "
                        "and ask them to add the new \"%s\" files.", s, name, s, name);
    report += "\r\n\r\n or";
    report.AppendFormat("\r\n\r\n   B) You (or someone else) deleted \"%s\" but it is being used by \"%s\".  "
                        "You need to un-delete \"%s\" or manually edit the text for \"%s\" to make it "
                        "no longer reference \"%s\"", name, s, name, s, name);

    ShowSystemMessage("Fatal Not Found Error", report.GetText());
    ExitFatal();
}

// Compares each pair of items once, so four items take six comparisons, and ends the program at
// the first clash. Only file-name parts count: "Art/Title" and "Frames/title" clash although their
// folders differ, because LinearFind could not tell them apart.
void CVirtualArray::CheckForDuplicateNames()
{
    uint32_t count = GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CJString first = GetNameString(i);
        uint32_t firstStart = FileNamePartStart(first);
        for (uint32_t j = i + 1; j < count; ++j) {
            CJString second = GetNameString(j);
            if (!SameTextFrom(first, firstStart, second, FileNamePartStart(second)))
                continue;
            CJString report("Found two items with the same name.\r\n\r\n");
            report += NarrowForReport(first);
            report += "\r\n";
            report += NarrowForReport(second);
            CJString listName = GetListName();
            if (listName.IsNotEmpty()) {
                report.AppendFormat("\r\n\r\nThe problem is in the \"%s\" list",
                                    NarrowForReport(listName).GetText());
                const char* folder = GetFolder();
                if (DiffersFromListName(folder, listName))
                    report.AppendFormat(" located in the \"%s\" folder", folder);
            }
            ShowSystemMessage("Fatal Error", report.GetText());
            ExitFatal();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CSimpleVirtualArray
// ---------------------------------------------------------------------------------------------

CSimpleVirtualArray::~CSimpleVirtualArray()
{
}

// m_Sorted must be true only while the items are in CompareNoCase order. On an unsorted list the
// binary search can miss a name that is there, and the fallback may then return an earlier item
// with the same file-name part from another folder.
int32_t CSimpleVirtualArray::FindIndex(const char* name, int32_t hint)
{
    FindMonitor().Start();
    // The hint changes its meaning with the branch: the first probe in a sorted list, the item
    // checked first in an unsorted one.
    int32_t found = m_Sorted ? Find(name, hint) : FindIndexFrom(CJString(name), hint);
    FindMonitor().Stop();
    return found;
}

// Chooses the search in the same way as the other form, but its time is not counted by
// FindMonitor.
int32_t CSimpleVirtualArray::FindIndex(const CJString& name, int32_t hint)
{
    return m_Sorted ? Find(name, hint) : FindIndexFrom(name, hint);
}
