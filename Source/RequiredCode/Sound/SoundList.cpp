/*
 * Keeps a name-sorted array of the sound files found on disk, each item owning a sound made by the
 * current device. Load runs in fixed stages: search the folder, strip the folder prefix, create
 * the sounds, sort, then build the directory tree. Look-ups by name become an index through
 * FindIndex, and the rest works on indexes. An index is a position in the sorted array, so it
 * holds only until the next Load or RemoveAll.
 */
#include "SoundList.h"

#include "DirectoryTree.h"
#include "EnumerateFiles.h"
#include "FileListList.h"
#include "PerformanceMonitor.h"
#include "Sound.h"
#include "SoundDevice.h"
#include "StringParse.h"

#include <assert.h>
#include <string.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/SoundList";

// The first monitor times the search under the swapped extension. The second is started and
// stopped back to back, so it marks that a name was never found and measures no work.
CPerformanceMonitor g_ReFindingMonitor("SoundReFinding");
CPerformanceMonitor g_NeverFoundMonitor("SoundReFinding_NeverFound");

// Adds each file found unless the list holds its name already, so that of names equal but for
// case the first found is kept (the disk walk reports them in byte order).
class CSoundListFiller : public CEnumerateFilesCallback
{
public:
    explicit CSoundListFiller(CSoundList* list) : m_pList(list) {}
    uint32_t    GetCount() override                                     { return m_pList->GetCount(); }
    void        OnFile(const char* name, const CFileInformation&) override { m_pList->AddItem(name); }
    bool        IsFull(const char* name) override                       { return m_pList->HoldsName(name); }

private:
    CSoundList* m_pList;
};

// The sort passes pointers to array elements, which are themselves item pointers, hence the double
// indirection.
int CompareItems(const void* a, const void* b)
{
    const CSoundListItem* first = *static_cast<CSoundListItem* const*>(a);
    const CSoundListItem* second = *static_cast<CSoundListItem* const*>(b);
    return first->m_Name.CompareNoCase(second->m_Name);
}

// The name with a trailing extension replaced, ignoring case; false when it does not end in it.
bool SwapExtension(const char* name, const char* from, const char* to, CJString& swapped)
{
    // With "click.WAV", ".wav" and ".ogg" the lengths are 9 and 4: the tail from offset 5 matches,
    // the first 5 characters are kept, and the result is "click.ogg". The length test comes first
    // because a shorter name would put the tail before its start.
    size_t length = strlen(name), fromLength = strlen(from);
    if (length < fromLength || CompareNoCase(name + length - fromLength, from) != 0)
        return false;
    swapped = CJString(name).Mid(0, (unsigned int)(length - fromLength));
    swapped += to;
    return true;
}

} // namespace

CSoundList& GetSoundList()
{
    static CSoundList s_List;
    return s_List;
}

CSoundList::CSoundList()
    : m_pDirectoryTree(nullptr)
{
}

CSoundList::~CSoundList()
{
    // Must come before FreeMemory, which gives back only the array of pointers, not the items or
    // their sounds.
    RemoveAll();
    m_Items.FreeMemory();
    delete m_pDirectoryTree;
}

void CSoundList::RemoveAll()
{
    CSoundDevice* device = GetSoundDevice();
    for (uint32_t i = 0; i < m_Items.GetCount(); ++i) {
        CSound* sound = m_Items[i]->m_pSound;
        // Cleared before the sound is destroyed, so the item never points at a deleted sound.
        m_Items[i]->m_pSound = nullptr;
        if (device)
            device->DestroySound(sound);
        else if (sound) {
            // Release comes before delete because the OpenAL sound's own destructor body frees
            // neither source nor buffer record.
            sound->Release();
            delete sound;
        }
    }
    // Testing before decrementing lets the unsigned index run from count - 1 down to 0 without
    // wrapping; an empty array skips the loop.
    for (uint32_t i = m_Items.GetCount(); i-- > 0;)
        delete m_Items[i];
    m_Items.SetCount(0);
}

uint32_t CSoundList::Load(const char* listName, const char* rootFolder, const char* extension1,
                          const char* extension2)
{
    m_RootFolder = rootFolder;
    m_ListName = listName;
    // Loading again lists the files anew under the one registration.
    if (GetFileListList()->IndexOf(this) < 0)
        GetFileListList()->Register(listName, nullptr, this, nullptr, 0);

    m_FolderPrefix = m_RootFolder;
    // "Resources" becomes "Resources/". The empty test comes first because an empty string has no
    // last character to look at.
    if (m_FolderPrefix.IsEmpty() || m_FolderPrefix.GetAt(m_FolderPrefix.GetLength() - 1) != '/')
        m_FolderPrefix += "/";

    // The old items must go before the search. Their names have lost the folder prefix while newly
    // found names still carry it, so HoldsName would not recognise them and files would be listed
    // twice.
    RemoveAll();

    CFileSearchSpec search;
    search.SetFileSearch(m_FolderPrefix.GetText(), extension1);
    if (extension2)
        search.AddExtension(extension2);
    CSoundListFiller filler(this);
    EnumerateFiles(&filler, search, 0);

    for (uint32_t i = 0; i < m_Items.GetCount(); ++i) {
        CSoundListItem* item = m_Items[i];
        // "Resources/ui/click.wav" becomes "ui/click.wav". CreateItemSound puts the root folder
        // back in front, so it needs the shortened name.
        item->m_Name.RemovePrefixNoCase(m_FolderPrefix);
        item->m_pSound = CreateItemSound(item->m_Name);
    }

    // Sorting waits until the prefixes are gone, and the sorted flag is set only afterwards
    // because the binary search in FindIndex depends on the order.
    if (m_Items.GetCount() >= 2)
        m_Items.Sort(CompareItems);
    SetSorted(true);

    // An existing tree is rebuilt in place, so a pointer taken from GetDirectoryTree survives a
    // second Load.
    if (m_pDirectoryTree)
        m_pDirectoryTree->Build(this);
    else
        m_pDirectoryTree = new (kSourcePlace, __LINE__) CDirectoryTree(this);
    return m_Items.GetCount();
}

// Serves both Load and UnloadItem, so an unloaded item gets a fresh sound that knows its file
// again.
CSound* CSoundList::CreateItemSound(const CJString& name)
{
    CSoundDevice* device = GetSoundDevice();
    CSound* sound = device ? device->CreateSound() : nullptr;
    if (sound) {
        CJString path;
        path.MakePath(m_RootFolder.GetText(), name.GetText());
        sound->LoadFile(path.GetText(), false, true, 0);
    }
    return sound;
}

bool CSoundList::HoldsName(const char* name)
{
    // A plain scan, because the array is still unsorted while the search is adding files.
    for (uint32_t i = 0; i < m_Items.GetCount(); ++i)
        if (m_Items[i]->m_Name.CompareNoCase(name) == 0)
            return true;
    return false;
}

void CSoundList::AddItem(const char* name)
{
    // The item is only half built here: Load later shortens its name and gives it a sound.
    CSoundListItem* item = new (kSourcePlace, __LINE__) CSoundListItem;
    item->m_Name = name;
    item->m_pSound = nullptr;
    InitItemStatistics(&item->m_Statistics);
    m_Items.Add(item);
}

// ---- play and look-up ---------------------------------------------------------------------------

bool CSoundList::PlayByName(const char* name)
{
    if (m_Items.GetCount() == 0)
        return false;
    int32_t index = FindIndex(name, -1);
    return index >= 0 && PlayByIndex((uint32_t)index);
}

bool CSoundList::PlayByIndex(uint32_t index)
{
    CSound* sound = GetSound(index);
    if (!sound)
        return false;
    sound->Play(kPlayUseCopy);
    return true;
}

CSound* CSoundList::GetSound(uint32_t index)
{
    if (index >= m_Items.GetCount())
        return nullptr;
    CSoundListItem* item = m_Items[index];
    RecordItemAccess(&item->m_Statistics);
    // The index is told again on every access because another Load can move the item.
    if (item->m_pSound)
        item->m_pSound->SetListIndex((int32_t)index);
    return item->m_pSound;
}

CSound* CSoundList::GetSoundByName(const char* name)
{
    if (m_Items.GetCount() == 0)
        return nullptr;
    int32_t index = FindIndex(name, -1);
    return index >= 0 ? GetSound((uint32_t)index) : nullptr;
}

// Tries the binary search first, then the swapped extension, then the slow scan. A request for
// "beep.wav" therefore still succeeds when the list holds only "beep.ogg".
int32_t CSoundList::FindIndex(const char* name, int32_t hint)
{
    if (!name)
        return -1;
    int32_t found = BinarySearch(name, hint);
    if (found >= 0)
        return found;

    CJString swapped;
    if (SwapExtension(name, ".wav", ".ogg", swapped) || SwapExtension(name, ".ogg", ".wav", swapped)) {
        g_ReFindingMonitor.Start();
        // The base search is named explicitly: calling the override would swap the extension back
        // and forth without end for a name in neither form.
        found = CObjectFileArray::FindIndex(swapped.GetText(), hint);
        g_ReFindingMonitor.Stop();
        if (found >= 0)
            return found;
    }

    found = LinearFind(name);
    if (found < 0) {
        g_NeverFoundMonitor.Start();
        g_NeverFoundMonitor.Stop();
    }
    return found;
}

int32_t CSoundList::FindIndex(const CJString& name, int32_t hint)
{
    // MakeNarrow changes the string in place, so it works on a copy of the caller's constant one.
    CJString narrow(name);
    narrow.MakeNarrow();
    return FindIndex(narrow.GetText(), hint);
}

bool CSoundList::Contains(const char* name)
{
    // Stricter than FindIndex: the extension is not swapped, so "beep.wav" is not contained when
    // only "beep.ogg" is listed.
    return name && HoldsName(name);
}

// ---- loading and unloading items -----------------------------------------------------------------

void CSoundList::PreloadAll()
{
    for (uint32_t i = 0; i < m_Items.GetCount(); ++i)
        if (m_Items[i]->m_pSound)
            m_Items[i]->m_pSound->Preload(false);
}

CSound* CSoundList::CreateCopy(uint32_t index)
{
    CSoundDevice* device = GetSoundDevice();
    if (index >= m_Items.GetCount() || !m_Items[index]->m_pSound || !device)
        return nullptr;
    CSound* copy = device->CreateSound();
    if (!copy)
        return nullptr;
    copy->CopyFrom(m_Items[index]->m_pSound);
    // A counted copy keeps the item from being unloaded as stale under it.
    m_Items[index]->m_Statistics.m_KeepCount++;
    return copy;
}

void CSoundList::LoadByName(const char* name)
{
    int32_t index = FindIndex(name, -1);
    if (index >= 0)
        LoadItem((uint32_t)index);
}

void CSoundList::LoadAndLockByName(const char* name)
{
    int32_t index = FindIndex(name, -1);
    if (index >= 0) {
        LoadItem((uint32_t)index);
        SetItemLock((uint32_t)index, 1);
    }
}

void CSoundList::GetItemPath(uint32_t index, CJString& path)
{
    // Emptied first, so an index past the end does not leave the caller's old text behind.
    path.Empty();
    if (index >= m_Items.GetCount())
        return;
    path = m_FolderPrefix;
    path += m_Items[index]->m_Name;
}

void CSoundList::GetPathByName(const char* name, CJString& path)
{
    int32_t index = FindIndex(name, -1);
    if (index < 0) {
        path.Empty();
        return;
    }
    GetItemPath((uint32_t)index, path);
}

void CSoundList::ReadItemIntoMemory(uint32_t index)
{
    if (index < m_Items.GetCount() && m_Items[index]->m_pSound)
        m_Items[index]->m_pSound->ReadDataIntoMemory();
}

uint32_t CSoundList::GetItemMemorySize(uint32_t index)
{
    if (index >= m_Items.GetCount() || !m_Items[index]->m_pSound)
        return 0;
    return m_Items[index]->m_pSound->GetDataSize();
}

const char* CSoundList::GetName(uint32_t index)
{
    // The pointer leads into the item's own string and dies with the item in RemoveAll;
    // GetNameString gives a copy that outlives it.
    return index < m_Items.GetCount() ? m_Items[index]->m_Name.GetText() : nullptr;
}

CJString CSoundList::GetNameString(uint32_t index)
{
    return index < m_Items.GetCount() ? m_Items[index]->m_Name : CJString();
}

bool CSoundList::IsItemLoaded(uint32_t index)
{
    return index < m_Items.GetCount() && m_Items[index]->m_pSound && m_Items[index]->m_pSound->IsLoaded();
}

void CSoundList::LoadItem(uint32_t index)
{
    if (index >= m_Items.GetCount())
        return;
    CSoundListItem* item = m_Items[index];
    if (item->m_pSound)
        item->m_pSound->Preload(false);
    // Set even when the item has no sound, so the mark records the request, not a successful load.
    item->m_Statistics.m_Used = 1;
    if (item->m_pSound)
        item->m_pSound->SetListIndex((int32_t)index);
}

bool CSoundList::UnloadItem(uint32_t index)
{
    // Also proves that the index is in range and the sound is not null, which the lines below rely
    // on.
    if (!IsItemLoaded(index))
        return false;
    CSoundListItem* item = m_Items[index];
    RecordItemUnload(&item->m_Statistics);
    if (CSoundDevice* device = GetSoundDevice())
        device->DestroySound(item->m_pSound);
    // The item keeps its index and name but gets a different sound object, so a pointer taken
    // earlier from GetSound must not be used after unloading.
    item->m_pSound = CreateItemSound(item->m_Name);
    return true;
}

void CSoundList::RunDefaultCommand(uint32_t index)
{
    // Goes to the sound directly and not through GetSound, so no access is recorded in the
    // statistics.
    if (index < m_Items.GetCount() && m_Items[index]->m_pSound)
        m_Items[index]->m_pSound->Play(kPlayUseCopy);
}

CItemStatistics* CSoundList::GetItemStatistics(uint32_t index)
{
    assert(index < m_Items.GetCount());     // the sweeps ask only for indexes below the count
    return &m_Items[index]->m_Statistics;
}

CObject* CSoundList::GetItemVirtual(uint32_t index)
{
    LoadItem(index);
    return nullptr;
}
