// The class list and the tree view of the class hierarchy.
#include "ClassInfoList.h"
#include "ObjectStream.h"

#include "Console.h"
#include "TrackedAllocator.h"
#include "File.h"
#include "LocalizedString.h"
#include "StringParse.h"

#include <stdlib.h>
#include <algorithm>

namespace {

// Keeps an array of class records that turns a class name into a new object, and shows the same
// records as a parent-child hierarchy. Add clears the sorted flag, Sort sets it, and lookups by
// name pick binary or linear search by that flag. CreateObject goes through Find and hands
// failures to ReportBadClass, which joins the message texts below into one report.
// WriteClassListFile sorts a separate pointer array and draws it recursively, while CClassInfoTree
// answers queries straight from the list. Its nodes are list indexes, so they hold only until the
// list is reordered or loses a record.
const char kUnknownClass[] =
    "Tried to use a class named \"%s\" but there is no class with that name.";
const char kAbstractClass[] =
    "Tried to use a class named \"%s\" but that class is an Abstract Base Class (ABC) and can not be used.";
const char kBadNameInFile[] = "  The bad class name is used in the file \"%s\"";
const char kUnknownLocation[] = "  Problem originates in an unknown location.";
// Both placeholders take the file name; the two texts after this one take the file name first and
// the class name second. The AppendFormat calls in ReportBadClass must keep that order.
const char kNewerExe[] =
    "\r\n\r\nThis usually means that you recently got a new version of \"%s\" and it requires a newer "
    "version of the EXE.  You should first try to get a new version of the EXE from version control.  "
    "If this doesn't fix your problem then it probably means the new EXE hasn't been built yet.  In that "
    "case, ask Orrin or Tamsel to make a new build of the EXE and/or ask the people who changed \"%s\" "
    "to undo their changes until the new EXE is available.";
const char kEditedByHand[] =
    "\r\n\r\nThis error could also mean that you (or some one else) manually edited \"%s\" and "
    "accidentally typed \"%s\" when you ment to type something else.";
// The example breaks off after "Kib"; that is the report as it has always read.
const char kFromAnotherGame[] =
    "\r\n\r\nAnother possibility is that someone may have copied \"%s\" from another game but it's use "
    "of \"%s\" makes it incompatible with this game.  For example, you can't copy an Inventory Item "
    "Definition from Wrenhollow and use it in Kib";
const char kNotLinked[] =
    "\r\n\r\nFinally, if this project is using the Quillmark libs and the class in question is not "
    "referenced anywhere in the code then it will not be linked in. This can be fixed by adding a "
    "SGetClassInfo() call on that class at some point in the application.";

CLocalizedString g_FatalErrorTitle("FATAL ERROR!");
// Registered for the translator; nothing shows it.
CLocalizedString g_CorruptedInstallation(
    "The executable or data file appears to have become corrupted. Please reinstall the product, "
    "or contact the vendor for assistance.");

// An 8-bit copy for messages; characters above 255 show as '*'.
CJString Narrow(const CJString& text)
{
    CJString copy = text;
    if (copy.IsWide())
        copy.MakeNarrow();
    return copy;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------------

CClassInfoList::CClassInfoList()
    : m_Records(nullptr),
      m_Count(0)
{
}

// Frees the records still listed. One that Add displaced or RemoveAt took out is no longer in the
// array and is not touched here.
CClassInfoList::~CClassInfoList()
{
    for (uint32_t i = 0; i < m_Count; ++i)
        delete m_Records[i];
    delete[] m_Records;
}

// Built by the first registration, whatever the order in which modules initialise, and
// destroyed at exit.
CClassInfoList& CClassInfoList::GetClassInfoList()
{
    static CClassInfoList s_List;
    return s_List;
}

const char* CClassInfoList::GetName(uint32_t index)
{
    return index < m_Count ? m_Records[index]->GetClassName() : nullptr;
}

CJString CClassInfoList::GetNameString(uint32_t index)
{
    return index < m_Count ? CJString(m_Records[index]->GetClassName()) : CJString();
}

const char* CClassInfoList::GetNameAt(uint32_t index) const
{
    return index < m_Count ? m_Records[index]->GetClassName() : nullptr;
}

// Past the end, out keeps whatever the caller had in it.
void CClassInfoList::GetDisplayNameAt(uint32_t index, CJString& out, const char* textToRemove) const
{
    if (index < m_Count)
        m_Records[index]->GetDisplayName(out, textToRemove);
}

void CClassInfoList::RemoveAt(uint32_t index)
{
    if (index >= m_Count)
        return;
    // Closing the gap by shifting keeps the remaining order, so a sorted list stays sorted and the
    // flag need not change. Indexes above the removed one drop by one.
    for (uint32_t i = index; i + 1 < m_Count; ++i)
        m_Records[i] = m_Records[i + 1];
    // The array goes with its last record, which keeps m_Records null while the list is empty.
    if (--m_Count == 0) {
        delete[] m_Records;
        m_Records = nullptr;
    }
}

// Two classes of one name: the higher version value wins, a tie keeps the first. A record that
// is not listed stays alive with its class.
bool CClassInfoList::Add(CClassInfo* record)
{
    int32_t index = -1;
    // Find also matches alternative names and "C" + name, so a record can be displaced by one
    // whose class name is spelled differently.
    CClassInfo* listed = Find(record->GetClassName(), &index);
    if (listed) {
        // With version 3 listed, an incoming 3 is refused and an incoming 4 takes its place.
        if (record->GetVersion() <= listed->GetVersion())
            return false;
        RemoveAt(uint32_t(index));
    }

    // The new record goes at the end regardless of its name, so binary search can't be used until
    // Sort runs again.
    m_Sorted = 0;
    // The array is always exactly as long as the list: adding to three records allocates four
    // slots, copies three pointers and frees the old array. The records themselves don't move.
    CClassInfo** records = new ("Source/RequiredCode/ClassInfoList", 247) CClassInfo*[m_Count + 1];
    for (uint32_t i = 0; i < m_Count; ++i)
        records[i] = m_Records[i];
    records[m_Count] = record;
    delete[] m_Records;
    m_Records = records;
    ++m_Count;
    return true;
}

// True when at least one record of the table was listed, even if others were refused.
bool CClassInfoList::AddFromTable(uint32_t (*count)(), CClassInfo* (*getAt)(uint32_t index))
{
    bool added = false;
    uint32_t total = count();
    for (uint32_t i = 0; i < total; ++i)
        if (Add(getAt(i)))
            added = true;
    return added;
}

// The index pointer is written unconditionally and so must not be null; Find passes a local for
// that reason. The linear loops run to the end, so the last match wins.
CClassInfo* CClassInfoList::FindByName(const char* name, int32_t* index)
{
    int32_t found = -1;
    if (m_Sorted) {
        found = BinarySearch(name, -1);
    } else {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (CompareNoCase(m_Records[i]->GetClassName(), name) == 0)
                found = int32_t(i);
    }
    // Alternative names are tried only after no class name matched, so a real class name takes
    // precedence over another record's alternative name.
    if (found < 0) {
        for (uint32_t i = 0; i < m_Count; ++i)
            if (m_Records[i]->HasAlternativeName(name))
                found = int32_t(i);
    }
    *index = found;
    return found < 0 ? nullptr : m_Records[found];
}

CClassInfo* CClassInfoList::Find(const char* name, int32_t* index)
{
    int32_t found = -1;
    if (!name)
        name = "";
    CClassInfo* record = FindByName(name, &found);
    // The test for "C" is case-sensitive though the comparison is not: "cell" is retried as
    // "Ccell", which matches CCell, while a name that already starts with a capital "C" gets no
    // second try.
    if (!record && name[0] != 'C') {
        CJString prefixed;
        prefixed.Format("C%s", name);
        record = FindByName(prefixed.GetText(), &found);
    }
    // A failed search stores -1 here, unlike the subclass searches, which store the record count.
    if (index)
        *index = found;
    return record;
}

int32_t CClassInfoList::IndexOf(const CClassInfo* record) const
{
    for (uint32_t i = 0; i < m_Count; ++i)
        if (m_Records[i] == record)
            return int32_t(i);
    return -1;
}

CObject* CClassInfoList::CreateObject(const char* className, const char* file, int line)
{
    CClassInfo* record = Find(className);
    if (!record || record->IsAbstract()) {
        // A record found at this point must be abstract, so its presence alone selects the
        // message. The report can return during a user-file read, hence the null result.
        ReportBadClass(className, record != nullptr);
        return nullptr;
    }
    return record->Create(file, line);
}

CObject* CClassInfoList::CreateObjectAt(uint32_t index, const char* file, int line)
{
    return index < m_Count ? m_Records[index]->Create(file, line) : nullptr;
}

void CClassInfoList::ReportBadClass(const char* className, bool isAbstract)
{
    // The narrowed text needs a named variable because file points into it and is used until the
    // last AppendFormat.
    CJString source = Narrow(GetReferencingSource());
    const char* file = source.GetText();

    CJString report;
    report.Format(isAbstract ? kAbstractClass : kUnknownClass, className);
    if (source.IsNotEmpty())
        report.AppendFormat(kBadNameInFile, file);
    else
        report += kUnknownLocation;
    report.AppendFormat(kNewerExe, file, file);
    report.AppendFormat(kEditedByHand, file, className);
    report.AppendFormat(kFromAnotherGame, file, className);
    report += kNotLinked;

    // The narrowed title is a temporary that lives until the end of this statement, so its text
    // stays valid throughout the call.
    ReportObjectReadDamage(Narrow(g_FatalErrorTitle.GetString()).GetText(), report.GetText());
}

CClassInfo* CClassInfoList::FindFirstSubclass(const CClassInfo* base, int32_t* index)
{
    return FindNextSubclass(base, nullptr, index);
}

// Resumes after the position of previous, so a caller loops by passing back the last record
// returned. Reordering the list between calls can make the loop skip or repeat records.
CClassInfo* CClassInfoList::FindNextSubclass(const CClassInfo* base, const CClassInfo* previous, int32_t* index)
{
    // A previous record at index 4 starts the search at 5. One that is no longer listed gives -1 +
    // 1 = 0, which starts again from the front.
    uint32_t start = previous ? uint32_t(IndexOf(previous) + 1) : 0;
    for (uint32_t i = start; i < m_Count; ++i) {
        if (m_Records[i] != base && m_Records[i]->IsKindOf(base)) {
            if (index)
                *index = int32_t(i);
            return m_Records[i];
        }
    }
    if (index)
        *index = int32_t(m_Count);
    return nullptr;
}

void CClassInfoList::Sort()
{
    if (m_Count >= 2) {
        std::sort(m_Records, m_Records + m_Count, [](const CClassInfo* a, const CClassInfo* b) {
            return CompareNoCase(a->GetClassName(), b->GetClassName()) < 0;
        });
    }
    // Set for short lists too, since none or one record is already in order. FindByName relies on
    // this flag to choose binary search.
    m_Sorted = 1;
}

// ---------------------------------------------------------------------------------------------
// "Class List.txt"
// ---------------------------------------------------------------------------------------------

namespace {

// Code page 437 line-drawing characters.
const char kBranchLine = char(0xB3);   // a later sibling of an ancestor follows
const char kBranchTee = char(0xC3);    // a later sibling follows
const char kBranchEnd = char(0xC0);    // the last child
const char kBranchDash = char(0xC4);
// Bounds m_LaterSibling, not the recursion: records nested deeper are still written, but their
// indentation stops growing.
const uint32_t kMaximumDepth = 100;

struct CClassTreeWriter
{
    CFile*          m_File;
    // An array of pointers, unlike the list's member of the same name, which is a flag.
    CClassInfo**    m_Sorted;               // records by short name ignoring case
    uint32_t        m_Count;
    bool            m_LaterSibling[kMaximumDepth];  // per level above the current one

    // Looks only forward in the sorted array, the order in which WriteChildren emits siblings, so
    // false means the record is the last child drawn.
    bool HasLaterSibling(uint32_t position) const
    {
        for (uint32_t i = position + 1; i < m_Count; ++i)
            if (m_Sorted[i]->GetParent() == m_Sorted[position]->GetParent())
                return true;
        return false;
    }

    // Writes the tree depth first: each matching record's line, then its whole subtree, before the
    // next sibling. A record is reached only through a chain of listed parents that ends in a null
    // parent.
    void WriteChildren(const CClassInfo* parent, uint32_t depth)
    {
        for (uint32_t i = 0; i < m_Count; ++i) {
            const CClassInfo* record = m_Sorted[i];
            if (record->GetParent() != parent)
                continue;
            bool later = HasLaterSibling(i);
            CJString line;
            // Two columns per ancestor level. At depth 2 with flags true and false, the line
            // starts with a vertical bar, three spaces, and then the record's own branch.
            for (uint32_t level = 0; level < depth && level < kMaximumDepth; ++level) {
                line += m_LaterSibling[level] ? kBranchLine : ' ';
                line += ' ';
            }
            line += later ? kBranchTee : kBranchEnd;
            line += kBranchDash;
            line += record->GetShortName();
            line.AppendFormat(" %u", record->GetObjectSize());
            if (record->IsAbstract())
                line += " [Abstract Class]";
            m_File->WriteString(line);
            m_File->NewLine();
            // Must be stored before the recursion, because the lines of all descendants read it to
            // decide whether to continue this level's vertical line.
            if (depth < kMaximumDepth)
                m_LaterSibling[depth] = later;
            WriteChildren(record, depth + 1);
        }
    }
};

} // namespace

bool CClassInfoList::WriteClassListFile(const char* fileName)
{
    CFile file;
    if (!file.Open(fileName, FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE))
        return false;

    CClassTreeWriter writer;
    writer.m_File = &file;
    writer.m_Count = m_Count;
    // Sorting a separate array leaves the list's order, indexes and sorted flag alone. With no
    // records the pointer is null and the sort gets an empty range.
    writer.m_Sorted = m_Count ? new ("Source/RequiredCode/ClassInfoList", __LINE__) CClassInfo*[m_Count] : nullptr;
    for (uint32_t i = 0; i < m_Count; ++i)
        writer.m_Sorted[i] = m_Records[i];
    // The stable sort keeps records with equal short names in list order.
    std::stable_sort(writer.m_Sorted, writer.m_Sorted + m_Count, [](const CClassInfo* a, const CClassInfo* b) {
        return CompareNoCase(a->GetShortName(), b->GetShortName()) < 0;
    });
    writer.WriteChildren(nullptr, 0);
    // Only the pointer array is freed; the records still belong to the list.
    delete[] writer.m_Sorted;
    return file.Close();
}

// ---------------------------------------------------------------------------------------------
// Tree view
// ---------------------------------------------------------------------------------------------

CClassInfoTree::CClassInfoTree(CClassInfoList* list, CClassInfo* root)
    : m_List(list),
      m_Root(root)
{
}

// A null record and one that is not listed both map to kAllClasses.
uint32_t CClassInfoTree::GetNode(const CClassInfo* record) const
{
    int32_t index = record ? m_List->IndexOf(record) : -1;
    return index < 0 ? kAllClasses : uint32_t(index);
}

uint32_t CClassInfoTree::GetRoot()
{
    return GetNode(m_Root);
}

uint32_t CClassInfoTree::GetParent(uint32_t node)
{
    // GetAt returns null for kAllClasses because it is past the end, so the root is its own
    // parent.
    CClassInfo* record = GetRecord(node);
    return record ? GetNode(record->GetParent()) : kAllClasses;
}

CJString CClassInfoTree::GetName(uint32_t node)
{
    CClassInfo* record = GetRecord(node);
    return record ? CJString(record->GetShortName()) : CJString("All Classes");
}

uint32_t CClassInfoTree::GetChildCount(uint32_t node)
{
    // For the root this is null, which selects the records without a parent.
    const CClassInfo* parent = GetRecord(node);
    uint32_t count = 0;
    for (uint32_t i = 0; i < m_List->GetCount(); ++i)
        if (m_List->GetAt(i)->GetParent() == parent)
            ++count;
    return count;
}

uint32_t CClassInfoTree::GetChild(uint32_t node, uint32_t childNumber)
{
    const CClassInfo* parent = GetRecord(node);
    // The counter drops only on a matching parent, since && skips the decrement otherwise. With
    // childNumber 2, the first two matches lower it to 0 and the third is returned.
    for (uint32_t i = 0; i < m_List->GetCount(); ++i)
        if (m_List->GetAt(i)->GetParent() == parent && childNumber-- == 0)
            return i;
    return kAllClasses;
}
