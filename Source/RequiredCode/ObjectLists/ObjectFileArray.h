// The base of every list of named data objects kept one object per file and loaded lazily: item
// access, load statistics, locks and use flags, and the whole-list policies (load all, build all
// once into the data build log, unload all, unused or stale items).
#pragma once

#include "RemapList.h"
#include "VirtualArray.h"

#include <stdint.h>

class CClassInfo;
class CObject;

// Load statistics of one item, kept by the derived list beside the item.
struct CItemStatistics
{
    uint32_t                m_LastAccessTime;       // tick count (milliseconds) of the latest access
    uint32_t                m_AccessesSinceLoad;
    uint32_t                m_TotalAccesses;
    uint32_t                m_Loads;
    uint32_t                m_Unloads;
    uint32_t                m_KeepCount;            // non-zero: never unloaded as stale; lists keep 0
    uint32_t                m_Lock;                 // non-zero protects a loaded item from the sweeps
    uint32_t                m_Used;                 // set when the item is loaded through LoadItem
    uint32_t                m_ReferencesLoaded;     // the items it refers to were loaded (once per load)
};

class CObjectFileArray : public CSimpleVirtualArray
{
public:
    static const uint32_t   kDefaultStaleMilliseconds = 180000;

                            CObjectFileArray();
                            ~CObjectFileArray() override;

    const CJString&         GetDescription(uint32_t index) override;   // always empty
    // The list's own search; when that misses, an old name registered with AddRemap. A withdrawn
    // item is never the answer: the search goes on among the others.
    int32_t                 FindIndex(const char* name, int32_t hint) override;
    int32_t                 FindIndex(const CJString& name, int32_t hint) override;
    // Keeps the old name resolvable as the item now called newName (which must exist: a missing
    // one ends the program with the not-found report, nothing added). Answers the rename's
    // position in the remap list.
    uint32_t                AddRemap(const char* oldName, const char* newName);
    CRemapList&             GetRemapList()              { return m_RemapList; }

    // ---- what a derived list provides ------------------------------------------------------
    virtual CItemStatistics* GetItemStatistics(uint32_t index) = 0;
    // The item's object, loaded on first access; records the access.
    virtual CObject*        GetItemVirtual(uint32_t index) = 0;
    // Deletes the item's object and records the unload.
    virtual void            FreeItemObject(uint32_t index) = 0;

    // ---- operations with a default ----------------------------------------------------------
    virtual void            ClearItemUseFlags();                        // used and references-loaded
    virtual bool            IsItemUsed(uint32_t index);
    virtual uint32_t        GetItemLock(uint32_t index);
    virtual void            SetItemLock(uint32_t index, uint32_t value);
    virtual CClassInfo*     GetElementClassInfo();                      // null here
    // An item that left the list for the rest of the run (its file deleted or set aside): it
    // keeps its index, so that whatever refers to items by index stays right, but no name finds
    // it. None here.
    virtual bool            IsItemWithdrawn(uint32_t index);
    // True with the file path when the object is an item of this list; false here.
    virtual bool            GetObjectFilePath(const CObject* object, CJString& path);
    int32_t                 IndexOfObject(const CObject* object) override; // -1 here
    // Whether whole-list unloading may run now (a list waiting to enumerate answers false).
    virtual bool            CanUnloadItems();                           // true here
    // Gives the list its folder, registering it under the name when one is given; the registry
    // index, or -1 (here: nothing, -1).
    virtual int32_t         SetFolder(const char* listName, const char* folder, uint32_t flags);
    virtual int32_t         RegisterFolder(const char* listName, const char* folder);

    // ---- whole-list policies (indexes ascending) ---------------------------------------------
    void                    LoadAllItems(bool withReferences);
    // Loads every item the data build log does not record yet, so that its compiled files are
    // made, records it, and leaves the list with the items loaded that were loaded before.
    void                    BuildAllItems(bool withReferences);
    void                    UnloadAllItems();                           // only when CanUnloadItems
    void                    UnloadUnusedItems();                        // unused, loaded, unlocked
    // Frees the loaded, unlocked, unkept items other than item 0 that nobody accessed for the
    // given time (0 or less: 180 seconds).
    void                    UnloadStaleItems(float seconds);
    // The same, measured from the given tick count.
    void                    UnloadStaleItemsAt(float seconds, uint32_t now);
    void                    LockLoadedItems();

    // ---- the statistics record ---------------------------------------------------------------
    static void             InitItemStatistics(CItemStatistics* statistics);   // all 0
    static void             RecordItemAccess(CItemStatistics* statistics);     // on every access
    static void             RecordItemLoad(CItemStatistics* statistics);       // after the file was read
    static void             RecordItemUnload(CItemStatistics* statistics);     // when the object is deleted
    // Milliseconds of a stale-unloading time in seconds, rounded half away from zero.
    static uint32_t         SStaleThreshold(float seconds);

private:
    // FindIndex among the items not withdrawn: a whole name, a file-name part, an old name.
    int32_t                 FindPresentIndex(const CJString& name);

    CRemapList              m_RemapList;        // old item names; empty unless data renames items
};
