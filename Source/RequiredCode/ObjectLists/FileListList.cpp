// The registry of object lists.
#include "FileListList.h"

#include "LoadingProgress.h"
#include "ObjectNaming.h"
#include "ObjectFileArray.h"

namespace {

// A list name in 8-bit text for a progress line.
CJString NarrowName(const CJString& name)
{
    CJString narrow;
    CJString::ToNarrowWithUnicodeHex(narrow, name);
    return narrow;
}

void ShowProgress(const CJString& text)
{
    GetLoadingProgress().ShowMessage(text.GetText(), 1, 0);
}

// Lists may be static objects destroyed before or after the registry: one destroyed after it
// must not touch it, and one destroyed before it was ever made need not make it.
CFileListList* g_ProcessRegistry = nullptr;
// Both variables are plain values with constant initial values and no destructors, so they can be
// read at any moment of start-up or shutdown, even when the registry itself does not exist.
bool g_RegistryGone = false;

} // namespace

CFileListList* GetFileListList()
{
    // Made on the first call, so a static list in another source file can register itself whatever
    // the order in which static objects are built.
    static CFileListList s_Registry;
    // Records the address for SForgetList and the destructor, which must recognise the registry
    // without calling this function and so creating it.
    g_ProcessRegistry = &s_Registry;
    return &s_Registry;
}

bool GetObjectFilePathFromLists(const CObject* object, CJString* path)
{
    // Has the form of a naming hook, which is why it is a free function; Register installs it. A
    // null path answers false before the registry is touched.
    return path && GetFileListList()->GetObjectFilePath(object, *path);
}

CFileListList::CFileListList()
{
}

CFileListList::~CFileListList()
{
    // Only the registry of the process raises the flag; destroying some other instance must not
    // stop lists from unregistering. It is raised before the entries are deleted, so a call to
    // SForgetList from then on returns at once.
    if (this == g_ProcessRegistry)
        g_RegistryGone = true;
    m_Entries.DeleteAll();
    m_Entries.FreeMemory();
}

void CFileListList::Unregister(const CObjectFileArray* list)
{
    // Walks from the end because a deletion disturbs only positions already visited. The test
    // compares before it decrements, so the body sees count - 1 down to 0. The walk goes on after
    // a match, so a list registered more than once loses all its entries.
    for (uint32_t i = m_Entries.GetCount(); i-- > 0;) {
        if (m_Entries[i]->m_pList == list)
            m_Entries.DeleteAt(i);
    }
}

void CFileListList::SForgetList(const CObjectFileArray* list)
{
    // A null pointer means the registry was never asked for, so no list can be in it. The flag
    // covers the opposite case, where the pointer is still set but the object is destroyed.
    if (g_ProcessRegistry && !g_RegistryGone)
        g_ProcessRegistry->Unregister(list);
}

// The first registration (the first after the hooks were emptied) installs the naming hook through which objects find their files: from
// then on an object held by a registered list can be saved without knowing its list.
int32_t CFileListList::Register(const char* name, const char* folder, CObjectFileArray* list,
                                CBrowserItemFactory factory, uint32_t staleUnloading)
{
    // The hook list itself is searched at each registration instead of keeping a flag here. That
    // way the hook is not added twice, yet comes back if the hooks were emptied in between.
    CList<ObjectNameHook>& hooks = GetObjectNameHooks();
    bool installed = false;
    for (uint32_t i = 0; i < hooks.GetCount() && !installed; ++i)
        installed = hooks[i] == GetObjectFilePathFromLists;
    if (!installed)
        AddObjectNameHook(GetObjectFilePathFromLists);
    // There is no check for an earlier entry of the same list. A second registration makes a
    // second entry: lookups by list find the first, and the whole-list walks visit the list twice.
    CFileListListItem* entry = new ("Source/RequiredCode/FileListList", __LINE__) CFileListListItem;
    entry->m_Name = name;
    entry->m_Folder = folder;
    entry->m_pList = list;
    entry->m_BrowserItemFactory = factory;
    entry->m_StaleUnloading = staleUnloading;
    // The result is the entry's position at this moment. Unregister may change the positions of
    // other entries, so it should not be kept across one.
    return (int32_t)m_Entries.Add(entry);
}

// Past the end this gives null, whereas GetNameString gives an empty string.
const char* CFileListList::GetName(uint32_t index)
{
    return index < m_Entries.GetCount() ? m_Entries[index]->m_Name.GetText() : nullptr;
}

CJString CFileListList::GetNameString(uint32_t index)
{
    return index < m_Entries.GetCount() ? m_Entries[index]->m_Name : CJString();
}

CFileListListItem* CFileListList::FindItem(const CObjectFileArray* list)
{
    int32_t index = IndexOf(list);
    // The -1 must be caught before the cast, which would turn it into the largest unsigned index.
    return index == -1 ? nullptr : m_Entries[(uint32_t)index];
}

int32_t CFileListList::IndexOf(const CObjectFileArray* list)
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i]->m_pList == list)
            return (int32_t)i;
    return -1;
}

// Asks the lists in the order registered, and the first one that holds the object answers. Both
// outputs are written only on success, so a caller must not read them after false.
bool CFileListList::FindObject(const CObject* object, int32_t& listIndex, int32_t& itemIndex)
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
        int32_t found = m_Entries[i]->m_pList->IndexOfObject(object);
        if (found != -1) {
            listIndex = (int32_t)i;
            itemIndex = found;
            return true;
        }
    }
    return false;
}

// The first list that can give a path ends the search. This is what the naming hook runs when an
// object asks for its file.
bool CFileListList::GetObjectFilePath(const CObject* object, CJString& path)
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i]->m_pList->GetObjectFilePath(object, path))
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Whole-list operations. The walks take the count anew each step: loading an item may make and
// register another list.
// ---------------------------------------------------------------------------------------------

void CFileListList::ApplyRegisteredFolders()
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
        CFileListListItem* entry = m_Entries[i];
        // A list registered without a folder is skipped, so it keeps whatever folder it already
        // has.
        if (entry->m_Folder.IsNotEmpty()) {
            // The narrowed name is held in a local so that the text pointer stays valid for the
            // whole SetFolder call.
            CJString folder = NarrowName(entry->m_Folder);
            entry->m_pList->SetFolder(nullptr, folder.GetText(), 0);
        }
    }
}

void CFileListList::ClearAllItemUseFlags()
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        m_Entries[i]->m_pList->ClearItemUseFlags();
}

void CFileListList::UnloadStaleItems(float seconds)
{
    // Unloading by age is a choice made per list at registration: entries whose value is 0 are
    // left alone, and any other value takes part.
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        if (m_Entries[i]->m_StaleUnloading != 0)
            m_Entries[i]->m_pList->UnloadStaleItems(seconds);
}

void CFileListList::DisposeAll()
{
    // Goes through the lists in reverse order of registration: with three entries, positions 2, 1
    // and 0. Counting i one above the position keeps the unsigned loop from running below zero.
    for (uint32_t i = m_Entries.GetCount(); i > 0; --i) {
        CFileListListItem* entry = m_Entries[i - 1];
        CJString text;
        // The narrowed name is a temporary that lives until the end of this statement, so its text
        // is valid while Format reads it.
        text.Format("Disposing of all items in the \"%s\" list...", NarrowName(entry->m_Name).GetText());
        ShowProgress(text);
        entry->m_pList->UnloadAllItems();
    }
    ShowProgress(CJString("Finished disposing of all items in all lists."));
}

void CFileListList::LoadAll(bool withReferences)
{
    // A list registered during the walk is appended and so still gets its turn. If there are four
    // entries and loading the second registers a fifth, the loop goes on to position 4 as well.
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
        CFileListListItem* entry = m_Entries[i];
        CJString text;
        text.Format("Loading all items in the \"%s\" list %s", NarrowName(entry->m_Name).GetText(),
                    withReferences ? "and the items they reference" : "");
        ShowProgress(text);
        entry->m_pList->LoadAllItems(withReferences);
    }
}

// Up to three lists can be left out; a null argument excludes nothing.
void CFileListList::BuildAll(bool withReferences, const CObjectFileArray* excluded1,
                             const CObjectFileArray* excluded2, const CObjectFileArray* excluded3)
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i) {
        CFileListListItem* entry = m_Entries[i];
        CObjectFileArray* list = entry->m_pList;
        // The test comes before the progress text, so an excluded list is not announced either.
        if (list == excluded1 || list == excluded2 || list == excluded3)
            continue;
        CJString text;
        text.Format("Build all items in the \"%s\" list %s", NarrowName(entry->m_Name).GetText(),
                    withReferences ? "and the items they reference" : "");
        ShowProgress(text);
        list->BuildAllItems(withReferences);
    }
}

void CFileListList::LockAllLoadedItems()
{
    for (uint32_t i = 0; i < m_Entries.GetCount(); ++i)
        m_Entries[i]->m_pList->LockLoadedItems();
}
