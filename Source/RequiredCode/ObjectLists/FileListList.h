// The registry of every object list: each list registers under a display name, and the registry
// runs the whole-list policies over all of them (re-applying folders once the file system is
// ready, loading, building and disposing of every item) and finds which list holds an object.
#pragma once

#include "List.h"
#include "VirtualArray.h"

#include <stdint.h>

class CDirectoryTree;
class CImageBrowserItemBridge;
class CObject;
class CObjectFileArray;

// Makes the editors' browser item for an item of the list behind the tree, or null.
typedef CImageBrowserItemBridge* (*CBrowserItemFactory)(CDirectoryTree* tree, uint32_t index);

// One registration.
class CFileListListItem
{
public:
    CJString                m_Name;             // the display name, as "Frames", "Fonts"
    CJString                m_Folder;           // given through RegisterFolder; empty for the others
    CObjectFileArray*       m_pList;            // not owned; lists are process-wide objects
    CBrowserItemFactory     m_BrowserItemFactory; // the list's own answer at registration; may be null
    uint32_t                m_StaleUnloading;   // non-zero: UnloadStaleItems includes the list
};

class CFileListList : public CSimpleVirtualArray
{
public:
                            CFileListList();
                            ~CFileListList() override;          // frees the entries, not the lists

    // Appends an entry and answers its index. The same list registered twice has two entries.
    int32_t                 Register(const char* name, const char* folder, CObjectFileArray* list,
                                     CBrowserItemFactory factory, uint32_t staleUnloading);

    const char*             GetName(uint32_t index) override;   // null past the end
    CJString                GetNameString(uint32_t index) override;
    uint32_t                GetCount() override                 { return m_Entries.GetCount(); }
    CFileListListItem*      GetEntry(uint32_t index)            { return m_Entries[index]; }

    // Removes every entry of the list. A list calls it as it is destroyed (SForgetList), so that
    // no walk of the registry ever reaches a list that is gone.
    void                    Unregister(const CObjectFileArray* list);
    // Unregister on the process-wide registry, when it exists and is not destroyed yet.
    static void             SForgetList(const CObjectFileArray* list);

    CFileListListItem*      FindItem(const CObjectFileArray* list);     // the first entry, or null
    int32_t                 IndexOf(const CObjectFileArray* list);      // -1 when not registered
    // The first list (in registration order) that holds the object, with the item's index.
    bool                    FindObject(const CObject* object, int32_t& listIndex, int32_t& itemIndex);
    // The path given by the first list that knows the object.
    bool                    GetObjectFilePath(const CObject* object, CJString& path);

    // Hands every entry's folder to its list (no name, flags 0): the list enumerates the folder
    // at its next access without registering again.
    void                    ApplyRegisteredFolders();
    void                    ClearAllItemUseFlags();
    void                    UnloadStaleItems(float seconds);    // lists with the stale-unloading flag
    void                    DisposeAll();                       // last registered first
    void                    LoadAll(bool withReferences);
    // Every list but up to three excluded ones (null for none).
    void                    BuildAll(bool withReferences, const CObjectFileArray* excluded1,
                                     const CObjectFileArray* excluded2, const CObjectFileArray* excluded3);
    void                    LockAllLoadedItems();

private:
                            CFileListList(const CFileListList&) = delete;
    CFileListList&          operator=(const CFileListList&) = delete;

    CList<CFileListListItem*> m_Entries;        // owned, in registration order
};

// The process-wide registry, made on first use (normally by the first list's registration) and
// destroyed at exit.
CFileListList*              GetFileListList();

// The system's naming hook: the file path of an object held by a registered list.
bool                        GetObjectFilePathFromLists(const CObject* object, CJString* path);
