// Object lists: every list of named data objects is an instance of these templates. A list finds
// its item names in a folder of the data tree at first use and reads an item's object from its
// file only when the item is first asked for.
#pragma once

#include "ArrayPOD.h"
#include "CheckedCast.h"
#include "DirectoryTree.h"
#include "EnumerateFiles.h"
#include "FileListList.h"
#include "FileSystem.h"
#include "ImageBrowserItemBridge.h"
#include "JString.h"
#include "NewFileOptions.h"
#include "Object.h"
#include "ObjectFile.h"
#include "ObjectFileArray.h"
#include "ObjectNaming.h"
#include "StaticContentsList.h"

#include <stdint.h>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// One item of a list: allocated under the lists' source name and owned by its list.
// ---------------------------------------------------------------------------------------------

class CObjectArrayEntry
{
public:
    CJString            m_Name;         // path below the list folder, "/" between parts, no extension
    // The loaded object, owned; null while the item is not loaded. Held as its root class so
    // that the object reader can fill the place while it reads; a list only ever keeps objects
    // of its item class here (anything else is deleted right after reading).
    CObject*            m_Object;
    uint32_t            m_Loading;      // set while the item's file is being read
    // Set when the item left the list for the run: it keeps its index and any loaded object,
    // but no name finds it and its file (which a new item of its name may have) is not read.
    uint32_t            m_Withdrawn;
    CItemStatistics     m_Statistics;
};

// ---------------------------------------------------------------------------------------------
// Pieces shared by every instance (ObjectArrayTemplate.cpp)
// ---------------------------------------------------------------------------------------------

// The allocation place of entries and of the lists' other blocks.
extern const char* const g_ObjectArraySourceName;      // "Source/RequiredCode/ObjectArrayTemplate"

// The file-name patterns of a comma-separated extension text: each piece with "." in front
// ("FONT.TXT" gives ".FONT.TXT", an empty piece gives "."); an empty text gives none.
void        MakeFileNamePatterns(const char* extensions, CArray<CJString>& patterns);
// The first pattern of the extension text, or the empty text when there is none.
CJString    GetFirstFileNamePattern(const char* extensions);

CObjectArrayEntry* NewObjectArrayEntry(const char* name);
// Deletes the entry's object (through its virtual destructor), its name and the record.
void        DeleteObjectArrayEntry(CObjectArrayEntry* entry);
// Sorts by name ignoring case and deletes every entry whose name equals its predecessor's.
void        SortObjectArrayEntries(CArrayPOD<CObjectArrayEntry*>& entries);
// Cleans the names of the first count entries: the prefix off the front, each pattern off the
// end (all ignoring case), and, when asked, one "-" off the front of the last path part.
void        CleanObjectArrayEntryNames(CArrayPOD<CObjectArrayEntry*>& entries, uint32_t count,
                                       const char* prefix, const CArray<CJString>& patterns,
                                       bool removeDash);

// The path of an item's file without extension: the name itself when it lies in the list's
// second folder (those names carry their folder, as in "./Levels/Mine"), otherwise the name
// below the list folder. Names that would leave their folder (a leading "/" or backslash, a ".."
// part) are refused: false, and the path is left empty.
bool        MakeObjectArrayItemPath(CJString& path, const char* folder, const char* name,
                                    const char* secondFolder);

// The default extension of a list: "." and the item class's new-item extension when it has one,
// else the first file-name pattern, else ".".
CJString    MakeDefaultExtension(const char* newItemExtension, const char* extensions);
// The file of an item: with item folders, folder/<name's folder>/-<name's last part>/Properties.txt;
// otherwise the item path (MakeObjectArrayItemPath) and the extension. False, with the path
// empty, for a name that MakeObjectArrayItemPath refuses.
bool        MakeObjectArrayItemFilePath(CJString& path, const char* folder, const char* name,
                                        const char* secondFolder, bool itemFolders,
                                        const char* extension);
// Whether a name may become a new item: not empty, not ending in a separator, not leaving the
// list folder. False with the reason.
bool        CheckNewObjectArrayItemName(const CJString& name, const char* secondFolder, const char** reason);
// Creates the missing folders of a new item's file; false when they cannot be made.
bool        CreateObjectArrayItemFolder(const CJString& path);

// The fatal report of an item whose loading asked for the item itself; ends the program.
[[noreturn]] void ReportRecursiveItemLoad(const char* name);
// A note on standard output about an item that stays empty (no file, unreadable, wrong class).
void        ReportItemNotLoaded(const CJString& listName, const char* path, const char* reason);
// A note on standard output about a new item that was refused, or whose file could not be written.
void        ReportItemNotAdded(const CJString& listName, const char* name, const char* reason);
void        ReportItemNotSaved(const CJString& listName, const char* name);
// "Enumerating <name>..." to the loading-progress display.
void        ShowEnumerationProgress(const CJString& listName);

// ---------------------------------------------------------------------------------------------
// File conventions of an item class. U may define any of these static functions; a missing one
// takes the default shown.
//
//     static const char*  GetFileExtensions();     // "FONT.TXT", "TGA,RLA"; default "" (none)
//     static bool         UsesItemFolders();       // items are "-" folders with "Properties.txt"; false
//     static const char*  GetCompiledExtension();  // of built items in the cache folder; "property"
//     static const char*  GetNewItemExtension();   // of new item files; null (none)
// ---------------------------------------------------------------------------------------------

template <class U>
class CObjectFileConventions
{
    template <class V> static auto SExtensions(int) -> decltype(V::GetFileExtensions())      { return V::GetFileExtensions(); }
    template <class V> static const char* SExtensions(...)                                   { return ""; }
    template <class V> static auto SItemFolders(int) -> decltype(V::UsesItemFolders())       { return V::UsesItemFolders(); }
    template <class V> static bool SItemFolders(...)                                         { return false; }
    template <class V> static auto SCompiled(int) -> decltype(V::GetCompiledExtension())     { return V::GetCompiledExtension(); }
    template <class V> static const char* SCompiled(...)                                     { return "property"; }
    template <class V> static auto SNewItem(int) -> decltype(V::GetNewItemExtension())       { return V::GetNewItemExtension(); }
    template <class V> static const char* SNewItem(...)                                      { return nullptr; }

public:
    static const char*  GetFileExtensions()     { const char* t = SExtensions<U>(0); return t ? t : ""; }
    static bool         UsesItemFolders()       { return SItemFolders<U>(0); }
    static const char*  GetCompiledExtension()  { return SCompiled<U>(0); }
    static const char*  GetNewItemExtension()   { return SNewItem<U>(0); }
};

// ---------------------------------------------------------------------------------------------
// The list template. T: the item class (items may be of classes derived from it); U: the class
// that supplies the file conventions (T itself in every list but the general-objects list).
// ---------------------------------------------------------------------------------------------

template <class T, class U>
class CObjectArrayBaseTemplate : public CObjectFileArray
{
public:
    typedef CObjectFileConventions<U> Conventions;

                        CObjectArrayBaseTemplate();                                     // unregistered
    // Registers under the name with the folder; the registry hands the folder over later.
                        CObjectArrayBaseTemplate(const char* listName, const char* folder);
                        ~CObjectArrayBaseTemplate() override;

    // ---- typed access -------------------------------------------------------------------------
    // The item's object, loaded on first access; null for an empty list or a failed load. An
    // index at or past the count gives item 0.
    T*                  GetItem(uint32_t index);
    CObject*            GetEntryObject(uint32_t index);             // the same, not cast to T
    T*                  GetItemByName(const char* name);            // fatal when the name is unknown
    T*                  GetItemByNameString(const CJString& name);
    CObjectArrayEntry*  GetEntry(uint32_t index);                   // after GetItem; null when out of range
    uint32_t            IndexOfName(const char* name);              // 0 when not found
    int32_t             FindObject(const CObject* object);          // -1 for null, when none holds it, when pending
    using CObjectFileArray::LoadAllItems;
    void                LoadAllItems();                             // GetItem of every entry
    void                LoadAllItemsAndReferences();                // LoadItem of every index

    // ---- entries and enumeration --------------------------------------------------------------
    void                EnsureEnumerated();                         // runs a pending enumeration
    void                Enumerate(const char* folder, uint32_t flags);
    uint32_t            GetEntryCount() const                       { return m_Entries.GetCount(); }
    void                AddEntryByName(const char* name);           // unloaded; clears the sorted flag
    bool                IsEnumerated() const                        { return m_Enumerated != 0; }
    bool                IsEnumerationPending() const                { return m_EnumerationPending != 0; }
    const CJString&     GetSearchFolder() const                     { return m_SearchFolder; }

    // ---- the collection and object-file array interface ---------------------------------------
    const char*         GetName(uint32_t index) override;           // null past the end
    CJString            GetNameString(uint32_t index) override;
    CJString            GetListName() override;
    const char*         GetFolder() override;
    bool                IsItemLoaded(uint32_t index) override;      // none of these three enumerates
    uint32_t            GetItemFlags(uint32_t index) override;      // the loading flag
    CItemStatistics*    GetItemStatistics(uint32_t index) override;
    CDirectoryTree*     GetDirectoryTree() override;
    void                LoadItem(uint32_t index) override;          // with its references, once per load
    bool                UnloadItem(uint32_t index) override         { (void)index; return false; }
    void                RemoveAll() override                        { DeleteAllEntries(); }
    uint32_t            GetCount() override;
    CObject*            GetItemVirtual(uint32_t index) override     { return GetItem(index); }
    void                FreeItemObject(uint32_t index) override;
    CClassInfo*         GetElementClassInfo() override              { return T::SGetClassInfo(); }
    int32_t             IndexOfObject(const CObject* object) override     { return FindObject(object); }
    bool                CanUnloadItems() override                   { return m_EnumerationPending == 0; }
    // False while an enumeration is pending, for an object not of class T and for one that no
    // entry holds; otherwise the path of the entry's item file.
    bool                GetObjectFilePath(const CObject* object, CJString& path) override;
    int32_t             SetFolder(const char* listName, const char* folder, uint32_t flags) override;
    int32_t             RegisterFolder(const char* listName, const char* folder) override;

    // ---- operations a concrete list may replace -----------------------------------------------
    // Reads one item object from folder/file plus the first file-name pattern; the object is
    // put into the slot as soon as it exists. Null unless an object of class T was read.
    virtual CObject*    LoadObjectFile(const char* folder, const char* file, CObject** slot);
    virtual CBrowserItemFactory GetBrowserItemFactory()             { return nullptr; }
    virtual void        LoadItemFile(uint32_t index);               // nothing when loaded or loading
    virtual bool        UsesObjectReferences()                      { return false; }
    virtual const char* GetSecondFolder()                           { return nullptr; }
    // Called by every enumeration once it has searched the second folder, which may not have
    // been there or may not have been listed; a list whose items there are the user's own says
    // why they are missing.
    virtual void        OnSecondFolderSearched(const char* folder)  { (void)folder; }
    virtual uint32_t    GetLoadFlags()                              { return 0; }
    virtual void        DeleteAllEntries();                         // objects too; the tree stays
    // The file of the item at the index; empty past the end and for a name that would leave the
    // list folder.
    virtual void        GetItemFilePath(uint32_t index, CJString& path);

    // ---- new items and browser pictures -------------------------------------------------------
    void                GetDefaultExtension(CJString& extension);
    // Appends an entry holding the object (owned from now on) and answers its index. The list is
    // no longer sorted; the folder tree is rebuilt when there is one.
    uint32_t            AddEntry(CObject* object, const char* name);
    // Deletes the entry at the index with its object (an item added but never stored); the later
    // entries move up one. Nothing past the end.
    void                RemoveEntry(uint32_t index);
    // The item's file is gone for the run (deleted, set aside): the entry stays where it is, with
    // its object when loaded, but is found by no name and never read again, and the object is
    // no longer saved to that file. Nothing past the end.
    void                WithdrawEntry(uint32_t index);
    bool                IsItemWithdrawn(uint32_t index) override;   // none of these enumerates
    // The factory's picture of the item, owned by the caller; null without factory or tree, and
    // for an index past the end.
    CImageBrowserItemBridge* CreateBrowserItem(uint32_t index);

protected:
    // Creates an object of the class (T or derived from it) reset to its defaults, appends it
    // under the name less the default extension and saves it; with notify, announces it. -1,
    // with a note and nothing added, for a refused name or class.
    int32_t             AddNewObject(const CJString& name, CClassInfo* classInfo, bool notify);

    int32_t             Register(const char* listName, const char* folder, CBrowserItemFactory factory);
    void                SearchFiles(const char* root, const CArray<CJString>& patterns, uint32_t flags);

    CArrayPOD<CObjectArrayEntry*> m_Entries;    // in list order; each owned
    CJString            m_Folder;               // item names are relative to it; files load from it
    CJString            m_SearchFolder;         // what the enumeration searches (A/B for "A|B")
    const char*         m_ListName;             // registered name, a literal of the caller; null until named
    CDirectoryTree*     m_DirectoryTree;        // owned; null before the first enumeration
    uint32_t            m_Enumerated;           // an enumeration has run; never cleared
    uint32_t            m_EnumerationPending;   // set by SetFolder, cleared when it runs
    CJString            m_PendingFolder;        // the folder text given to SetFolder
    uint32_t            m_EnumerationFlags;     // handed to every file search of the enumeration
};

// Adds the collection's object queries and the creation of new items.
template <class T, class U>
class CObjectArrayTemplate : public CObjectArrayBaseTemplate<T, U>
{
public:
                        CObjectArrayTemplate() {}
                        CObjectArrayTemplate(const char* listName, const char* folder)
                            : CObjectArrayBaseTemplate<T, U>(listName, folder) {}

    bool                IsFileBacked() override                     { return true; }
    // The entry's object as it is: an entry handed an object of another class (AddEntry) is not
    // cast to T.
    CObject*            GetObject(uint32_t index) override          { return this->GetEntryObject(index); }
    // The class of the item's object, loading it; null when there is no object.
    CClassInfo*         GetItemClassInfo(uint32_t index) override;

    // A new item of class T under the name, saved at once; no item-added message. -1 for a
    // refused name (empty, already held, leading out of the list folder).
    int32_t             Add(const char* name) override              { return Add(CJString(name)); }
    int32_t             Add(const CJString& name) override;
    // The options for a new item in the list folder (a CNewFileOptionsCObject owned by the caller),
    // or null when the list has no usable default extension.
    CNewFileOptions*    CreateItem() override;
    // A new item of the options' chosen class under their full name, saved and announced.
    int32_t             AddNewItem(CNewFileOptions* options) override;
};

// =============================================================================================
// Template bodies
// =============================================================================================

template <class T, class U>
CObjectArrayBaseTemplate<T, U>::CObjectArrayBaseTemplate()
    : m_ListName(nullptr), m_DirectoryTree(nullptr), m_Enumerated(0), m_EnumerationPending(0),
      m_EnumerationFlags(0)
{
}

template <class T, class U>
CObjectArrayBaseTemplate<T, U>::CObjectArrayBaseTemplate(const char* listName, const char* folder)
    : CObjectArrayBaseTemplate()
{
    m_ListName = listName;
    // The concrete list is not constructed yet, so its own factory cannot be asked for.
    Register(listName, folder, nullptr);
}

template <class T, class U>
CObjectArrayBaseTemplate<T, U>::~CObjectArrayBaseTemplate()
{
    CObjectArrayBaseTemplate::DeleteAllEntries();
    delete m_DirectoryTree;
    m_Entries.FreeMemory();
}

template <class T, class U>
int32_t CObjectArrayBaseTemplate<T, U>::Register(const char* listName, const char* folder,
                                                 CBrowserItemFactory factory)
{
    return GetFileListList()->Register(listName, folder, this, factory, 0);
}

template <class T, class U>
int32_t CObjectArrayBaseTemplate<T, U>::RegisterFolder(const char* listName, const char* folder)
{
    m_ListName = listName;
    return Register(listName, folder, GetBrowserItemFactory());
}

template <class T, class U>
int32_t CObjectArrayBaseTemplate<T, U>::SetFolder(const char* listName, const char* folder, uint32_t flags)
{
    m_EnumerationPending = 1;
    m_PendingFolder = folder;
    m_EnumerationFlags = flags;
    if (!listName)
        return -1;
    m_ListName = listName;
    return Register(listName, nullptr, GetBrowserItemFactory());
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::EnsureEnumerated()
{
    if (!m_EnumerationPending)
        return;
    m_EnumerationPending = 0;
    CJString folder = m_PendingFolder;
    Enumerate(folder.GetText(), m_EnumerationFlags);
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::AddEntryByName(const char* name)
{
    m_Entries.Add(NewObjectArrayEntry(name));
    SetSorted(false);
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::SearchFiles(const char* root, const CArray<CJString>& patterns,
                                                 uint32_t flags)
{
    CEnumerateFilesCallbackTemplate<CObjectArrayBaseTemplate> callback(this);
    for (uint32_t i = 0; i < patterns.GetCount(); ++i) {
        CFileSearchSpec search;
        search.SetRecursion(CFileSearchSpec::kRecurseNoSource);
        search.SetFileSearch(root, patterns[i].GetText());
        EnumerateFiles(&callback, search, flags);
    }
}

// Rebuilds the entries from the file system: every entry and loaded object goes, then the names
// are collected from the search folder (or, when it holds none, from the cache folder), cleaned,
// joined by those of the second folder, sorted and made unique.
template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::Enumerate(const char* folderText, uint32_t flags)
{
    CJString given(folderText);            // may be one of our own strings, which change below

    CJString listName(m_ListName);
    if (!m_ListName) {
        CFileListListItem* record = GetFileListList()->FindItem(this);
        if (record)
            listName = record->m_Name;
    }
    ShowEnumerationProgress(listName);
    m_Enumerated = 1;

    CArray<CJString> patterns;
    MakeFileNamePatterns(Conventions::GetFileExtensions(), patterns);
    DeleteAllEntries();

    int bar = given.Find((uint16_t)'|');
    if (bar >= 0) {
        m_Folder = given.Mid(0, (unsigned)bar);
        m_SearchFolder.MakePath(m_Folder.GetText(), given.Mid((unsigned)bar + 1).GetText());
    } else {
        m_Folder = given;
        m_SearchFolder = given;
    }

    CJString root, prefix;
    root.MakePath(m_SearchFolder.GetText(), "");
    prefix.MakePath(m_Folder.GetText(), "");

    if (Conventions::UsesItemFolders()) {
        CEnumerateFilesCallbackTemplate<CObjectArrayBaseTemplate> callback(this);
        CFileSearchSpec search;
        search.SetRecursion(CFileSearchSpec::kRecurseNoSource);
        search.SetFolderSearch(root.GetText(), true);
        EnumerateFiles(&callback, search, flags);
    } else {
        SearchFiles(root.GetText(), patterns, flags);
    }

    if (m_Entries.GetCount() == 0) {
        // Nothing in the data itself: fall back to the built items of the cache folder.
        CJString cacheFolder, cachePrefix;
        cacheFolder.MakePath(GetCacheFolderName(), m_SearchFolder.GetText());
        root.MakePath(cacheFolder.GetText(), "");
        cacheFolder.MakePath(GetCacheFolderName(), prefix.GetText());
        prefix.MakePath(cacheFolder.GetText(), "");
        patterns.FreeMemory();
        const char* compiled = Conventions::GetCompiledExtension();
        if (compiled && *compiled) {
            CJString pattern(".");
            pattern += compiled;
            patterns.Add(pattern);
            SearchFiles(root.GetText(), patterns, flags);
        }
    }

    CleanObjectArrayEntryNames(m_Entries, m_Entries.GetCount(), prefix.GetText(), patterns, true);

    const char* secondFolder = GetSecondFolder();
    if (secondFolder) {
        uint32_t first = m_Entries.GetCount();
        CArray<CJString> secondPatterns;
        MakeFileNamePatterns(Conventions::GetFileExtensions(), secondPatterns);
        SearchFiles(secondFolder, secondPatterns, flags | FILE_ABSOLUTE);
        for (uint32_t i = first; i < m_Entries.GetCount(); ++i)
            for (uint32_t p = 0; p < secondPatterns.GetCount(); ++p)
                m_Entries[i]->m_Name.RemoveSuffixNoCase(secondPatterns[p]);
        OnSecondFolderSearched(secondFolder);
    }

    if (m_Entries.GetCount() > 0) {
        SortObjectArrayEntries(m_Entries);
        SetSorted(true);
    }

    if (m_DirectoryTree)
        m_DirectoryTree->Build(this);
    else
        m_DirectoryTree = new (g_ObjectArraySourceName, __LINE__) CDirectoryTree(this);
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::DeleteAllEntries()
{
    for (uint32_t i = m_Entries.GetCount(); i-- > 0;)
        DeleteObjectArrayEntry(m_Entries[i]);
    m_Entries.SetCount(0);
}

// ---- item files, new items and browser pictures ---------------------------------------------------

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::GetDefaultExtension(CJString& extension)
{
    EnsureEnumerated();
    extension = MakeDefaultExtension(Conventions::GetNewItemExtension(), Conventions::GetFileExtensions());
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::GetItemFilePath(uint32_t index, CJString& path)
{
    EnsureEnumerated();
    path.Empty();
    if (index >= m_Entries.GetCount())
        return;
    CJString extension;
    GetDefaultExtension(extension);
    MakeObjectArrayItemFilePath(path, GetFolder(), m_Entries[index]->m_Name.GetText(), GetSecondFolder(),
                                Conventions::UsesItemFolders(), extension.GetText());
}

template <class T, class U>
bool CObjectArrayBaseTemplate<T, U>::GetObjectFilePath(const CObject* object, CJString& path)
{
    // Enumerating now would delete the objects the entries hold, this one among them.
    if (m_EnumerationPending || !CheckedCastOrNull<T>(object))
        return false;
    int32_t index = FindObject(object);
    // A withdrawn item's file may belong to a new item of the same name by now.
    if (index < 0 || m_Entries[index]->m_Withdrawn)
        return false;
    GetItemFilePath((uint32_t)index, path);
    return path.IsNotEmpty();
}

template <class T, class U>
uint32_t CObjectArrayBaseTemplate<T, U>::AddEntry(CObject* object, const char* name)
{
    EnsureEnumerated();
    uint32_t index = m_Entries.GetCount();
    CObjectArrayEntry* entry = NewObjectArrayEntry(name);
    entry->m_Object = object;
    m_Entries.Add(entry);
    SetSorted(false);
    if (m_DirectoryTree)
        m_DirectoryTree->Build(this);
    return index;
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::RemoveEntry(uint32_t index)
{
    EnsureEnumerated();
    if (index >= m_Entries.GetCount())
        return;
    DeleteObjectArrayEntry(m_Entries[index]);
    m_Entries.RemoveAt(index);
    if (m_DirectoryTree)
        m_DirectoryTree->Build(this);
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::WithdrawEntry(uint32_t index)
{
    EnsureEnumerated();
    if (index < m_Entries.GetCount())
        m_Entries[index]->m_Withdrawn = 1;
}

template <class T, class U>
bool CObjectArrayBaseTemplate<T, U>::IsItemWithdrawn(uint32_t index)
{
    return index < m_Entries.GetCount() && m_Entries[index]->m_Withdrawn != 0;
}

template <class T, class U>
CImageBrowserItemBridge* CObjectArrayBaseTemplate<T, U>::CreateBrowserItem(uint32_t index)
{
    CBrowserItemFactory factory = GetBrowserItemFactory();
    CDirectoryTree* tree = GetDirectoryTree();
    // A picture of an index that names no item would show whatever the tree makes of it.
    if (!factory || !tree || index >= m_Entries.GetCount())
        return nullptr;
    return factory(tree, index);
}

template <class T, class U>
int32_t CObjectArrayBaseTemplate<T, U>::AddNewObject(const CJString& name, CClassInfo* classInfo, bool notify)
{
    EnsureEnumerated();
    CJString itemName(name);
    CJString extension;
    GetDefaultExtension(extension);
    itemName.RemoveSuffixNoCase(extension);

    const char* reason = nullptr;
    if (!CheckNewObjectArrayItemName(itemName, GetSecondFolder(), &reason)) {
        ReportItemNotAdded(GetListName(), name.GetText(), reason);
        return -1;
    }
    // A second entry of the same name would write over the first item's file; a withdrawn one
    // has none left.
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
        if (!m_Entries[i]->m_Withdrawn && m_Entries[i]->m_Name.CompareNoCase(itemName) == 0) {
            ReportItemNotAdded(GetListName(), name.GetText(), "the list holds an item of that name");
            return -1;
        }
    }
    if (!classInfo || !classInfo->IsKindOf(T::SGetClassInfo()) || classInfo->IsAbstract()) {
        ReportItemNotAdded(GetListName(), name.GetText(), "its class cannot be an item of the list");
        return -1;
    }
    CObject* object = classInfo->Create(g_ObjectArraySourceName, __LINE__);
    if (!object) {
        ReportItemNotAdded(GetListName(), name.GetText(), "no object of its class could be made");
        return -1;
    }
    object->ResetToDefaults();

    uint32_t index = AddEntry(object, itemName.GetText());
    CJString path;
    GetItemFilePath(index, path);
    if (!CreateObjectArrayItemFolder(path) || !SaveObject(object))
        ReportItemNotSaved(GetListName(), path.IsNotEmpty() ? path.GetText() : itemName.GetText());
    if (notify)
        NotifyItemAdded(this, index);
    return (int32_t)index;
}

// ---- CObjectArrayTemplate --------------------------------------------------------------------------

template <class T, class U>
CClassInfo* CObjectArrayTemplate<T, U>::GetItemClassInfo(uint32_t index)
{
    CObject* object = this->GetObject(index);
    return object ? object->GetClassInfo() : nullptr;
}

template <class T, class U>
int32_t CObjectArrayTemplate<T, U>::Add(const CJString& name)
{
    return this->AddNewObject(name, T::SGetClassInfo(), false);
}

template <class T, class U>
CNewFileOptions* CObjectArrayTemplate<T, U>::CreateItem()
{
    CJString extension;
    this->GetDefaultExtension(extension);
    if (extension.GetLength() < 2)
        return nullptr;
    CNewFileOptionsCObject* options = new (g_ObjectArraySourceName, __LINE__) CNewFileOptionsCObject;
    options->m_BaseFolder = this->m_Folder;
    options->m_Extension = extension;
    options->m_TypeName = T::SGetClassInfo()->GetShortName();
    options->m_pBaseClass = T::SGetClassInfo();
    options->m_pChosenClass = T::SGetClassInfo();
    return options;
}

template <class T, class U>
int32_t CObjectArrayTemplate<T, U>::AddNewItem(CNewFileOptions* options)
{
    // Only options with a class choice say what to create; a list hands out no other kind.
    CNewFileOptionsCObject* classOptions = dynamic_cast<CNewFileOptionsCObject*>(options);
    if (!classOptions) {
        ReportItemNotAdded(this->GetListName(), options ? options->m_FullName.GetText() : "",
                           "the new-file options name no class");
        return -1;
    }
    return this->AddNewObject(classOptions->m_FullName, classOptions->m_pChosenClass, true);
}

// ---- collection interface ----------------------------------------------------------------------

template <class T, class U>
const char* CObjectArrayBaseTemplate<T, U>::GetName(uint32_t index)
{
    EnsureEnumerated();
    return index < m_Entries.GetCount() ? m_Entries[index]->m_Name.GetText() : nullptr;
}

template <class T, class U>
CJString CObjectArrayBaseTemplate<T, U>::GetNameString(uint32_t index)
{
    EnsureEnumerated();
    return index < m_Entries.GetCount() ? m_Entries[index]->m_Name : CJString();
}

template <class T, class U>
CJString CObjectArrayBaseTemplate<T, U>::GetListName()
{
    return CJString(m_ListName);
}

template <class T, class U>
const char* CObjectArrayBaseTemplate<T, U>::GetFolder()
{
    return m_Folder.GetText();
}

template <class T, class U>
bool CObjectArrayBaseTemplate<T, U>::IsItemLoaded(uint32_t index)
{
    return index < m_Entries.GetCount() && m_Entries[index]->m_Object != nullptr;
}

template <class T, class U>
uint32_t CObjectArrayBaseTemplate<T, U>::GetItemFlags(uint32_t index)
{
    return index < m_Entries.GetCount() ? m_Entries[index]->m_Loading : 0;
}

template <class T, class U>
CItemStatistics* CObjectArrayBaseTemplate<T, U>::GetItemStatistics(uint32_t index)
{
    assert(index < m_Entries.GetCount());   // the sweeps ask only for indexes below the count
    return &m_Entries[index]->m_Statistics;
}

template <class T, class U>
CDirectoryTree* CObjectArrayBaseTemplate<T, U>::GetDirectoryTree()
{
    EnsureEnumerated();
    return m_DirectoryTree;
}

template <class T, class U>
uint32_t CObjectArrayBaseTemplate<T, U>::GetCount()
{
    EnsureEnumerated();
    return m_Entries.GetCount();
}

// ---- access and loading --------------------------------------------------------------------------

// The hot path of all data access: a bounds check, a flag test and the statistics.
template <class T, class U>
CObject* CObjectArrayBaseTemplate<T, U>::GetEntryObject(uint32_t index)
{
    EnsureEnumerated();
    uint32_t count = m_Entries.GetCount();
    if (count == 0)
        return nullptr;
    if (index >= count)
        index = 0;
    CObjectArrayEntry* entry = m_Entries[index];
    if (entry->m_Loading)
        ReportRecursiveItemLoad(entry->m_Name.GetText());
    if (!entry->m_Object)
        LoadItemFile(index);
    RecordItemAccess(&entry->m_Statistics);
    return entry->m_Object;
}

template <class T, class U>
T* CObjectArrayBaseTemplate<T, U>::GetItem(uint32_t index)
{
    // LoadObjectFile keeps only objects of class T, so the cast is checked once, at load time.
    return static_cast<T*>(GetEntryObject(index));
}

template <class T, class U>
T* CObjectArrayBaseTemplate<T, U>::GetItemByName(const char* name)
{
    return GetItem(FindIndexOrDie(name, -1));
}

template <class T, class U>
T* CObjectArrayBaseTemplate<T, U>::GetItemByNameString(const CJString& name)
{
    return GetItem(FindIndexOrDie(name, -1));
}

template <class T, class U>
CObjectArrayEntry* CObjectArrayBaseTemplate<T, U>::GetEntry(uint32_t index)
{
    GetItem(index);
    return index < m_Entries.GetCount() ? m_Entries[index] : nullptr;
}

template <class T, class U>
uint32_t CObjectArrayBaseTemplate<T, U>::IndexOfName(const char* name)
{
    EnsureEnumerated();
    int32_t found = FindIndex(name, -1);
    return found < 0 ? 0 : (uint32_t)found;
}

template <class T, class U>
int32_t CObjectArrayBaseTemplate<T, U>::FindObject(const CObject* object)
{
    // Unloaded entries hold null, which names no item.
    if (m_EnumerationPending || !object)
        return -1;
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i]->m_Object == object)
            return (int32_t)i;
    return -1;
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::LoadAllItems()
{
    EnsureEnumerated();
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        GetItem(i);
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::LoadAllItemsAndReferences()
{
    for (uint32_t i = 0; i < GetCount(); ++i)
        LoadItem(i);
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::LoadItemFile(uint32_t index)
{
    if (index >= m_Entries.GetCount())
        return;
    CObjectArrayEntry* entry = m_Entries[index];
    if (entry->m_Object || entry->m_Loading || entry->m_Withdrawn)
        return;
    entry->m_Loading = 1;

    // The entry's own name: GetName would run a pending enumeration, which deletes this entry.
    CJString path;
    const char* name = entry->m_Name.GetText();
    if (MakeObjectArrayItemPath(path, m_Folder.GetText(), name, GetSecondFolder())) {
        CJString folder, file;
        path.SplitPath(&folder, &file);
        CObject* object = LoadObjectFile(folder.GetText(), file.GetText(), &entry->m_Object);
        entry->m_Object = object;
    } else {
        ReportItemNotLoaded(GetListName(), name, "its name leads out of the list's folder");
    }

    entry->m_Loading = 0;
    RecordItemLoad(&entry->m_Statistics);
}

template <class T, class U>
CObject* CObjectArrayBaseTemplate<T, U>::LoadObjectFile(const char* folder, const char* file, CObject** slot)
{
    CJString path;
    path.MakePath(folder, file, GetFirstFileNamePattern(Conventions::GetFileExtensions()).GetText());
    CObject* object = LoadObjectFromFile(path.GetText(), GetLoadFlags(), true, slot, UsesObjectReferences());
    if (!object) {
        ReportItemNotLoaded(GetListName(), path.GetText(), "the file is missing or cannot be read");
        return nullptr;
    }
    if (!object->IsKindOf(T::SGetClassInfo())) {
        // The reader put the object into the slot; take it out before it goes.
        if (slot)
            *slot = nullptr;
        delete object;
        ReportItemNotLoaded(GetListName(), path.GetText(), "it holds an object of another class");
        return nullptr;
    }
    return object;
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::LoadItem(uint32_t index)
{
    EnsureEnumerated();
    if (index >= m_Entries.GetCount())
        return;
    CObjectArrayEntry* entry = m_Entries[index];
    entry->m_Statistics.m_Used = 1;
    T* object = GetItem(index);
    // References are loaded once per load; an item that could not be loaded has none to load.
    if (object && !entry->m_Statistics.m_ReferencesLoaded) {
        entry->m_Statistics.m_ReferencesLoaded = 1;
        object->LoadReferencedItems();
    }
}

template <class T, class U>
void CObjectArrayBaseTemplate<T, U>::FreeItemObject(uint32_t index)
{
    EnsureEnumerated();
    if (index >= m_Entries.GetCount())
        return;
    CObjectArrayEntry* entry = m_Entries[index];
    // An object still being read is in use further up the call chain; freeing it now would
    // leave the reader writing into released memory.
    if (!entry->m_Object || entry->m_Loading)
        return;
    CObject* object = entry->m_Object;
    entry->m_Object = nullptr;
    delete object;
    RecordItemUnload(&entry->m_Statistics);
}
