// The parts of the object lists that do not depend on the item class: file-name patterns, entry
// records and their names, item paths and the lists' messages.
#include "ObjectArrayTemplate.h"

#include "Console.h"
#include "TrackedAllocator.h"
#include "LoadingProgress.h"

#include <stdlib.h>
#include <string.h>

// A const at namespace scope has internal linkage by default; the extern declaration in the header
// is what lets the templates in other translation units link to it.
const char* const g_ObjectArraySourceName = "Source/RequiredCode/ObjectArrayTemplate";

// ---- patterns ------------------------------------------------------------------------------------

void MakeFileNamePatterns(const char* extensions, CArray<CJString>& patterns)
{
    // The array is replaced, not extended, so an empty extension text leaves it empty rather than
    // holding a previous list's patterns.
    patterns.FreeMemory();
    if (!extensions || !*extensions)
        return;
    const char* piece = extensions;
    for (;;) {
        const char* comma = strchr(piece, ',');
        // The last piece has no comma after it and runs to the terminator. "TGA,RLA" gives ".TGA"
        // and ".RLA"; a trailing comma, as in "TGA,", adds a final ".".
        size_t length = comma ? (size_t)(comma - piece) : strlen(piece);
        CJString pattern(".");
        pattern.Append(piece, (unsigned int)length);
        patterns.Add(pattern);
        if (!comma)
            break;
        piece = comma + 1;
    }
}

// The order of the extension text matters: the template's LoadObjectFile reads with this first
// pattern, even for a name that was found through a later one.
CJString GetFirstFileNamePattern(const char* extensions)
{
    CArray<CJString> patterns;
    MakeFileNamePatterns(extensions, patterns);
    return patterns.GetCount() ? patterns[0] : CJString();
}

// ---- entries -------------------------------------------------------------------------------------

CObjectArrayEntry* NewObjectArrayEntry(const char* name)
{
    CObjectArrayEntry* entry = new (g_ObjectArraySourceName, __LINE__) CObjectArrayEntry;
    entry->m_Name = name;
    entry->m_Object = nullptr;
    entry->m_Loading = 0;
    entry->m_Withdrawn = 0;
    CObjectFileArray::InitItemStatistics(&entry->m_Statistics);
    return entry;
}

void DeleteObjectArrayEntry(CObjectArrayEntry* entry)
{
    // The slot is emptied before the delete, so anything the object's destructor sets off finds no
    // dying object in the entry.
    CObject* object = entry->m_Object;
    entry->m_Object = nullptr;
    delete object;
    delete entry;
}

static int CompareEntryNames(const void* a, const void* b)
{
    // The array holds pointers, so the sort passes the address of each pointer, not the entry
    // itself.
    const CObjectArrayEntry* first = *static_cast<CObjectArrayEntry* const*>(a);
    const CObjectArrayEntry* second = *static_cast<CObjectArrayEntry* const*>(b);
    return first->m_Name.CompareNoCase(second->m_Name);
}

void SortObjectArrayEntries(CArrayPOD<CObjectArrayEntry*>& entries)
{
    // Sorting must come first, since the loop below compares neighbours only.
    entries.Sort(CompareEntryNames);
    // Names that differ only in case (or that came from two patterns) name one item.
    for (uint32_t i = entries.GetCount(); i-- > 1;) {
        // Walking from the end means a removal shifts only entries already compared. With "a",
        // "A", "b", index 2 differs from index 1, then index 1 equals index 0 and goes, leaving
        // two.
        if (entries[i]->m_Name.CompareNoCase(entries[i - 1]->m_Name) == 0) {
            DeleteObjectArrayEntry(entries[i]);
            entries.RemoveAt(i);
        }
    }
}

void CleanObjectArrayEntryNames(CArrayPOD<CObjectArrayEntry*>& entries, uint32_t count,
                                const char* prefix, const CArray<CJString>& patterns, bool removeDash)
{
    for (uint32_t i = 0; i < count; ++i) {
        CJString& name = entries[i]->m_Name;
        // The prefix goes first so that the rest is relative to the list folder, which is the form
        // item names are kept in.
        name.RemovePrefixNoCase(prefix);
        for (uint32_t p = 0; p < patterns.GetCount(); ++p)
            name.RemoveSuffixNoCase(patterns[p]);
        if (!removeDash)
            continue;
        // Stays 0 when the name has no separator. For "Fonts/-Small" the separator is at 5, so
        // start becomes 6 and the result is "Fonts/Small".
        unsigned int start = 0;
        for (unsigned int c = name.GetLength(); c-- > 0;) {
            uint16_t character = name.GetAtUnchecked(c);
            if (character == '/' || character == '\\') {
                start = c + 1;
                break;
            }
        }
        // For an empty name, or one that ends in a separator, start equals the length, which is
        // why this read is the checked one.
        if (name.GetAtChecked(start) == '-')
            name.Delete(start, 1);
    }
}

// ---- item paths ----------------------------------------------------------------------------------

// True when a "/"- or backslash-separated part of the text is "..".
static bool HasParentFolderPart(const char* text)
{
    const char* part = text;
    for (;;) {
        size_t length = strcspn(part, "/\\");
        // Only a part that is exactly ".." counts: "a/../b" is caught, while "a..b" is an ordinary
        // name.
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return true;
        if (!part[length])
            return false;
        part += length + 1;
    }
}

bool MakeObjectArrayItemPath(CJString& path, const char* folder, const char* name, const char* secondFolder)
{
    // Cleared before any test, so each refusal below leaves the path empty, which later callers
    // take as the sign of a refused name.
    path.Empty();
    if (secondFolder && *secondFolder) {
        size_t length = strlen(secondFolder);
        if (CJString(name).CompareNoCaseN(secondFolder, (unsigned int)length) == 0) {
            // Only the text after the second folder is tested, so the second folder itself may
            // contain "..".
            if (HasParentFolderPart(name + length))
                return false;
            path = name;
            return true;
        }
    }
    if (name[0] == '/' || name[0] == '\\' || HasParentFolderPart(name))
        return false;
    path.MakePath(folder, name);
    return true;
}

CJString MakeDefaultExtension(const char* newItemExtension, const char* extensions)
{
    if (newItemExtension && *newItemExtension) {
        CJString extension(".");
        extension += newItemExtension;
        return extension;
    }
    CJString first = GetFirstFileNamePattern(extensions);
    // A lone "." has length 1, which CreateItem treats as no usable extension and answers with
    // null.
    return first.IsNotEmpty() ? first : CJString(".");
}

bool MakeObjectArrayItemFilePath(CJString& path, const char* folder, const char* name,
                                 const char* secondFolder, bool itemFolders, const char* extension)
{
    if (!MakeObjectArrayItemPath(path, folder, name, secondFolder))
        return false;
    if (!itemFolders) {
        // A refused name has already returned, so the extension is never put on an empty path.
        path.Append(extension);
        return true;
    }
    // A name of the second folder carries its own folder; every other one lies below the list's.
    bool ownPath = path.Compare(name) == 0 && secondFolder && *secondFolder;
    // This call overwrites the path, so ownPath has to be worked out before it.
    path.MakeAssetFilePath(ownPath ? "" : folder, name, "Properties.txt", nullptr);
    return true;
}

bool CheckNewObjectArrayItemName(const CJString& name, const char* secondFolder, const char** reason)
{
    unsigned int length = name.GetLength();
    // The length test keeps length - 1 from wrapping round for an empty name.
    uint16_t last = length ? name.GetAtUnchecked(length - 1) : 0;
    if (length == 0 || last == '/' || last == '\\') {
        *reason = "the name is empty or names a folder";
        return false;
    }
    CJString path;
    // Only the verdict matters here, so the folder is empty and the path is thrown away.
    if (!MakeObjectArrayItemPath(path, "", name.GetText(), secondFolder)) {
        *reason = "its name leads out of the list's folder";
        return false;
    }
    *reason = nullptr;
    return true;
}

bool CreateObjectArrayItemFolder(const CJString& path)
{
    // An empty path means the name was refused; AddNewObject then reports the item as not saved.
    if (path.IsEmpty())
        return false;
    CJString folder;
    path.SplitPath(&folder, nullptr);
    // A path without a folder part needs nothing created and counts as success.
    return folder.IsEmpty() || CreateFolder(folder.GetText(), 0);
}

// ---- messages ------------------------------------------------------------------------------------

void ReportRecursiveItemLoad(const char* name)
{
    CJString text;
    text.Format("Got stuck in an infinite loop while trying to load \"%s\".  This is usually caused by "
                "that file refering to itself.  The actions in this file need to be re-scripted to go "
                "through a canned object or relay or some other indirect method", name);
    ShowSystemMessage("Fatal Error", text.GetText());
    // GetEntryObject comes here when the entry's loading flag is still set, as when reading item A
    // asks for A again. It relies on this call not returning, since it would otherwise go on to
    // use the unfinished entry.
    ExitFatal();
}

void ReportItemNotLoaded(const CJString& listName, const char* path, const char* reason)
{
    CJString text;
    text.Format("The \"%s\" list could not load \"%s\": %s; the item stays empty.",
                listName.GetText(), path ? path : "", reason);
    DebugPrint(text.GetText());
}

void ReportItemNotAdded(const CJString& listName, const char* name, const char* reason)
{
    CJString text;
    text.Format("The \"%s\" list did not add \"%s\": %s.", listName.GetText(), name ? name : "", reason);
    DebugPrint(text.GetText());
}

void ReportItemNotSaved(const CJString& listName, const char* path)
{
    CJString text;
    // AddNewObject adds the entry before it tries to save, so a failed write leaves the item in
    // the list.
    text.Format("The \"%s\" list could not write its new item's file \"%s\"; the item is kept in memory.",
                listName.GetText(), path ? path : "");
    DebugPrint(text.GetText());
}

void ShowEnumerationProgress(const CJString& listName)
{
    CJString text("Enumerating ");
    text += listName;
    text += "...";
    GetLoadingProgress().ShowMessage(text.GetText(), 1, 0);
}
