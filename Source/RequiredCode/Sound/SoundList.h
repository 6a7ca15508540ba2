// The list of every sound-effect file of the program: each ".wav" and ".ogg" file below the root
// folder is an item with its own sound, named on loading and decoded on first use. Interface
// sounds are played through it by name, the game's cues take their sounds from it by index.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"
#include "ObjectFileArray.h"

#include <stdint.h>

class CDirectoryTree;
class CSound;

// One sound file of the list.
struct CSoundListItem
{
    CJString                m_Name;         // path below the root folder, "/" between folders
    CSound*                 m_pSound;       // owned; null when the device made none
    CItemStatistics         m_Statistics;
};

class CSoundList : public CObjectFileArray
{
public:
                            CSoundList();
                            ~CSoundList() override;            // every item and the tree

    // Lists the files of the two extensions (the second may be null) below the root folder,
    // registered under the list name; names equal but for case count once. Answers the count.
    uint32_t                Load(const char* listName, const char* rootFolder, const char* extension1,
                                 const char* extension2);

    // A found item's sound plays with kPlayUseCopy (a playing one hands over to a copy). True
    // when a sound was found.
    bool                    PlayByName(const char* name);
    bool                    PlayByIndex(uint32_t index);
    // The item's sound, recording the access and telling the sound its index; null past the end.
    CSound*                 GetSound(uint32_t index);
    CSound*                 GetSoundByName(const char* name);
    bool                    Contains(const char* name);         // ignoring case
    void                    PreloadAll();                       // every file into memory, none decoded
    // A new sound copying the item's (owned by the caller; null past the end or without a device).
    CSound*                 CreateCopy(uint32_t index);
    void                    LoadByName(const char* name);
    void                    LoadAndLockByName(const char* name);
    void                    GetItemPath(uint32_t index, CJString& path);    // empty past the end
    void                    GetPathByName(const char* name, CJString& path);
    // Reads the item's file into memory without decoding it.
    void                    ReadItemIntoMemory(uint32_t index);
    uint32_t                GetItemMemorySize(uint32_t index);  // bytes of decoded data
    const char*             GetTypeName() const                 { return "Sound List"; }
    const CJString&         GetRootFolder() const               { return m_RootFolder; }

    // ---- the collection interface --------------------------------------------------------------
    const char*             GetName(uint32_t index) override;   // null past the end
    CJString                GetNameString(uint32_t index) override;
    uint32_t                GetCount() override                 { return m_Items.GetCount(); }
    // Binary search; then the name with ".wav" and ".ogg" swapped through the base's own search
    // (which also knows renamed items); then a linear search.
    int32_t                 FindIndex(const char* name, int32_t hint) override;
    int32_t                 FindIndex(const CJString& name, int32_t hint) override;
    CJString                GetListName() override              { return m_ListName; }
    const char*             GetFolder() override                { return m_RootFolder.GetText(); }
    bool                    IsItemLoaded(uint32_t index) override;
    CDirectoryTree*         GetDirectoryTree() override         { return m_pDirectoryTree; }
    // Reads the file into memory, marks the item used and tells its sound its index.
    void                    LoadItem(uint32_t index) override;
    // A decoded item goes back to a named, unread sound; false when there was nothing to unload.
    bool                    UnloadItem(uint32_t index) override;
    const char*             GetDefaultCommandName() override    { return "Play"; }
    void                    RunDefaultCommand(uint32_t index) override;
    void                    RemoveAll() override;               // every sound destroyed, last item first

    // ---- the object-file array interface --------------------------------------------------------
    CItemStatistics*        GetItemStatistics(uint32_t index) override;
    CObject*                GetItemVirtual(uint32_t index) override;    // loads the item; no object
    void                    FreeItemObject(uint32_t index) override     { UnloadItem(index); }

    // ---- for the enumeration ----------------------------------------------------------------------
    bool                    HoldsName(const char* name);        // ignoring case
    void                    AddItem(const char* name);          // no sound yet

private:
    // The device's new sound for the item, named for a deferred load; null without a device.
    CSound*                 CreateItemSound(const CJString& name);

    CJString                m_FolderPrefix;     // the root folder followed by "/"
    CArrayPOD<CSoundListItem*> m_Items;         // owned; sorted by name ignoring case after Load
    CDirectoryTree*         m_pDirectoryTree;   // owned; built by Load
    CJString                m_RootFolder;       // as given to Load, as "Resources"
    CJString                m_ListName;         // as registered, as "Sounds"
};

// The program's one sound list.
CSoundList&                 GetSoundList();
