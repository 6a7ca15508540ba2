// The sound list over real files: loose files in the data folder and a stored "Data.ZIP", names
// found ignoring case, the ".wav"/".ogg" swap, playing, copies, loading and unloading items.
#include "RecordingSoundDevice.h"

#include "DirectoryTree.h"
#include "FileListList.h"
#include "FileSystem.h"
#include "Sound.h"
#include "SoundList.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace SoundTestSupport;

// Checks the process-wide sound list by writing small files, loading the list from them and
// reading back names, indexes, statistics and sounds. A recording device stands behind the list,
// so a test can count sounds made, started and loaded without hearing any. Files have to be
// written before the list loads, and indexes follow the sorted names, so a changed file set shifts
// the numbers used in the checks. An item starts as a sound that knows only its file name;
// preloading reads the bytes, and playing it or fetching it by name decodes them.
void MakeFile(const std::string& path, const std::string& bytes = "RIFF")
{
    size_t slash = path.rfind('/');
    // A path with no slash lies directly in the working folder, so there is no folder to make.
    if (slash != std::string::npos)
        ZipTestSupport::MakeFolders(path.substr(0, slash));
    ZipTestSupport::WriteDiskFile(path, bytes);
}

// Copies the names in list order, so one comparison checks both the content and the sorting.
std::vector<std::string> Names(CSoundList& list)
{
    std::vector<std::string> names;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        names.push_back(list.GetName(i));
    return names;
}

class SoundListTest : public testing::Test
{
protected:
    // The files of the example, loose in the working folder (the data folder until the
    // file system starts).
    void WriteExampleFiles()
    {
        // Each listed file has its own length, so a data size tells which file was read: 20 bytes
        // can only be BOOM.WAV, 10 only boom.wav.
        MakeFile("Resources/Cold Chains.ogg", std::string(120, 'c'));
        MakeFile("Resources/UI/Button Action.wav", std::string(40, 'b'));
        MakeFile("Resources/boom.wav", std::string(10, 'l'));
        MakeFile("Resources/BOOM.WAV", std::string(20, 'u'));
        MakeFile("Resources/notes.txt");
        MakeFile("Resources/-Source/raw.wav");
    }

    uint32_t LoadList()
    {
        return m_List.Load("Sounds", "Resources", ".wav", ".ogg");
    }

    CScopedRecordingDevice  m_Device;
    CSoundList&             m_List = GetSoundList();
};

TEST_F(SoundListTest, LoadListsEachFileOnceSortedWithItsSubFolderAndANamedSound)
{
    WriteExampleFiles();
    // Six files are written and three drop out: one of the two booms, the .txt file, and raw.wav
    // in the "-Source" folder. The later checks use fixed indexes, so a wrong count ends the test
    // here.
    ASSERT_EQ(3u, LoadList());
    EXPECT_EQ(std::vector<std::string>({ "BOOM.WAV", "Cold Chains.ogg", "UI/Button Action.wav" }), Names(m_List))
        << "of names equal but for case the first in byte order is kept";
    EXPECT_TRUE(m_List.IsSorted());
    EXPECT_EQ(3, m_Device->m_SoundsMade);
    for (uint32_t i = 0; i < 3; ++i) {
        // Fetching by index leaves the sound pending, unlike GetSoundByName, which decodes it.
        CSound* sound = m_List.GetSound(i);
        ASSERT_NE(nullptr, sound);
        EXPECT_TRUE(sound->IsPending()) << "named, not read";
        EXPECT_FALSE(sound->IsNoRestart());
        EXPECT_EQ(int32_t(i), sound->GetListIndex());
        EXPECT_FALSE(m_List.IsItemLoaded(i));
    }
    EXPECT_STREQ("Resources/UI/Button Action.wav", m_List.GetSound(2)->GetPendingFileName());
    EXPECT_EQ(nullptr, m_List.GetSound(3));
    EXPECT_EQ(nullptr, m_List.GetName(3));

    CDirectoryTree* tree = m_List.GetDirectoryTree();
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(3u, tree->GetItemCount());
    ASSERT_EQ(1u, tree->GetRootNode()->m_Children.GetCount());
    EXPECT_STREQ("UI", tree->GetRootNode()->m_Children[0]->m_Name.GetText());

    // The list's own answers.
    EXPECT_STREQ("Sound List", m_List.GetTypeName());
    EXPECT_STREQ("Sounds", m_List.GetListName().GetText());
    EXPECT_STREQ("Resources", m_List.GetFolder());
    EXPECT_STREQ("Play", m_List.GetDefaultCommandName());
    CJString path;
    m_List.GetItemPath(1, path);
    EXPECT_STREQ("Resources/Cold Chains.ogg", path.GetText());
    // The string still holds the path of item 1, so an empty result shows that an index past the
    // end clears it.
    m_List.GetItemPath(3, path);
    EXPECT_TRUE(path.IsEmpty());
    m_List.GetPathByName("button action.WAV", path);
    EXPECT_STREQ("Resources/UI/Button Action.wav", path.GetText());

    // Loading again lists anew under the one registration.
    MakeFile("Resources/Another.ogg");
    EXPECT_EQ(4u, LoadList());
    int registrations = 0;
    for (uint32_t i = 0; i < GetFileListList()->GetCount(); ++i)
        registrations += GetFileListList()->GetEntry(i)->m_pList == &m_List;
    EXPECT_EQ(1, registrations);
    // The device's counter runs on across loads: three sounds from the first load and four new
    // ones from the second.
    EXPECT_EQ(3 + 4, m_Device->m_SoundsMade) << "every item has a sound again";
}

TEST_F(SoundListTest, FilesComeFromTheArchiveAndTheDiskTogether)
{
    ZipTestSupport::TestArchive archive;
    archive.entries.emplace_back("Resources/Splash.ogg", std::string(33, 's'));
    archive.entries.emplace_back("Resources/ui/click.WAV", std::string(9, 'k'));
    archive.entries.emplace_back("Resources/readme.txt", "no");
    ZipTestSupport::WriteDiskFile("Data.ZIP", ZipTestSupport::Build(archive).bytes);
    // Once the file system starts with "Data" as its folder, loose files are looked up below it,
    // so they go there and not into the plain "Resources" folder.
    MakeFile("Data/Resources/alarm.wav", std::string(5, 'a'));
    MakeFile("Data/Resources/SPLASH.ogg", std::string(7, 'd'));
    InitFileSystem("Data", false, true);
    ASSERT_TRUE(AreArchivesPresent());

    ASSERT_EQ(3u, LoadList());
    // The order ignores case: in plain byte order "SPLASH.ogg" would come before "alarm.wav".
    EXPECT_EQ(std::vector<std::string>({ "alarm.wav", "SPLASH.ogg", "ui/click.WAV" }), Names(m_List))
        << "a loose file comes before the archive's file of the same name";
    CSound* click = m_List.GetSoundByName("UI/Click.wav");
    ASSERT_NE(nullptr, click);
    EXPECT_EQ(22050, click->GetBaseFrequency());
    EXPECT_EQ(9u, click->GetDataSize()) << "decoded from the archive";
    EXPECT_TRUE(m_List.IsItemLoaded(2));
    EXPECT_EQ(9u, m_List.GetItemMemorySize(2));
    // Only the click was asked for by name, so the alarm still takes no memory.
    EXPECT_EQ(0u, m_List.GetItemMemorySize(0));
}

TEST_F(SoundListTest, FindIndexSwapsTheExtensionThenSearchesLinearly)
{
    WriteExampleFiles();
    LoadList();
    m_List.AddRemap("Old Chains.ogg", "Cold Chains.ogg");
    struct Case { const char* name; int32_t index; };
    // A name is tried as given, then with the other extension, then against file-name parts.
    // "Button Action.ogg" becomes "Button Action.wav", which still differs from the listed
    // "UI/Button Action.wav", so the linear search has to find index 2. "Cold Chains" has no
    // extension to swap and finds nothing.
    const Case cases[] = {
        { "boom.wav",              0 },     // binary, ignoring case
        { "cold chains.OGG",       1 },
        { "Cold Chains.wav",       1 },     // ".wav" asked, ".ogg" listed
        { "Boom.ogg",              0 },     // ".ogg" asked, ".wav" listed
        { "Old Chains.wav",        1 },     // the swapped name through the renamed items
        { "Button Action.wav",     2 },     // the linear search matches the file-name part
        { "Button Action.ogg",     2 },
        { "Cold Chains",          -1 },
        { "Missing.wav",          -1 },
        { "",                     -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, m_List.FindIndex(c.name, -1)) << c.name;
    EXPECT_EQ(1, m_List.FindIndex(CJString("Cold Chains.wav"), -1));
    EXPECT_TRUE(m_List.Contains("BOOM.wav"));
    EXPECT_FALSE(m_List.Contains("Cold Chains.wav")) << "Contains knows only the listed names";
    EXPECT_EQ(nullptr, m_List.GetSoundByName("Missing.wav"));
}

TEST_F(SoundListTest, PlayByNameStartsTheSoundAndHandsOverToCopiesWhilePlaying)
{
    WriteExampleFiles();
    LoadList();
    EXPECT_TRUE(m_List.PlayByName("Cold Chains.wav"));
    CRecordingSound* chains = Recorded(m_List.GetSound(1));
    EXPECT_TRUE(chains->IsPlaying());
    EXPECT_EQ(1, chains->m_Starts);
    EXPECT_EQ(120u, chains->GetDataSize());
    EXPECT_EQ(1, m_Device->GetLoadedSounds());

    // Puts the second play in a later frame, so the result does not depend on how two requests
    // within one frame are treated.
    m_Device->NextFrame();
    EXPECT_TRUE(m_List.PlayByIndex(1));
    ASSERT_NE(nullptr, chains->GetNextCopy());
    EXPECT_TRUE(chains->GetNextCopy()->IsPlaying()) << "flags 1: a copy plays on top";
    EXPECT_EQ(1, chains->m_Starts);

    EXPECT_FALSE(m_List.PlayByName("Missing.wav"));
    EXPECT_FALSE(m_List.PlayByIndex(3));
    m_List.RunDefaultCommand(0);
    EXPECT_TRUE(m_List.GetSound(0)->IsPlaying()) << "the item action plays it";
    // The accesses are PlayByName, the GetSound(1) that fetched the pointer, and PlayByIndex.
    // Calls made on the pointer itself do not pass through the list and are not counted.
    EXPECT_EQ(3u, m_List.GetItemStatistics(1)->m_TotalAccesses) << "two plays and one look";

    // This destroys the sound behind the chains pointer, which must not be used afterwards.
    m_List.RemoveAll();
    EXPECT_EQ(0u, m_List.GetCount());
    EXPECT_FALSE(m_List.PlayByName("Cold Chains.ogg")) << "an empty list plays nothing";
    EXPECT_EQ(0, m_Device->GetLoadedSounds()) << "removing the items destroyed their sounds";
}

TEST_F(SoundListTest, WithoutADeviceItemsHaveNoSoundAndNothingPlays)
{
    WriteExampleFiles();
    // The device has to go before the load, because loading is what asks it for each item's sound.
    SetSoundDevice(nullptr);
    EXPECT_EQ(3u, LoadList());
    EXPECT_EQ(nullptr, m_List.GetSound(0));
    EXPECT_FALSE(m_List.PlayByName("boom.wav"));
    EXPECT_EQ(1, m_List.FindIndex("Cold Chains.ogg", -1));
    EXPECT_EQ(nullptr, m_List.CreateCopy(0));
    m_List.PreloadAll();
    EXPECT_FALSE(m_List.UnloadItem(0));
    EXPECT_EQ(0u, m_List.GetItemMemorySize(0));
}

TEST_F(SoundListTest, ItemsLoadIntoMemoryDecodeOnUseAndUnloadBackToNamed)
{
    WriteExampleFiles();
    LoadList();
    CItemStatistics* statistics = m_List.GetItemStatistics(0);

    EXPECT_FALSE(m_List.UnloadItem(0)) << "a never-decoded item: nothing to unload";
    EXPECT_EQ(0u, statistics->m_Unloads);
    CSound* before = m_List.GetSound(0);

    // Reading the file into memory changes the pending name to one that begins with "~CFileBuf
    // 0x". The check below wants that text at position 0, so the zero it expects means a match.
    m_List.LoadAndLockByName("boom.wav");
    EXPECT_EQ(1u, statistics->m_Used);
    EXPECT_EQ(1u, m_List.GetItemLock(0));
    EXPECT_EQ(0u, std::string(before->GetPendingFileName()).find("~CFileBuf 0x")) << "read, not decoded";
    EXPECT_FALSE(m_List.IsItemLoaded(0));

    EXPECT_TRUE(m_List.PlayByName("boom.wav"));
    EXPECT_TRUE(m_List.IsItemLoaded(0));
    EXPECT_EQ(20u, m_List.GetItemMemorySize(0)) << "BOOM.WAV was kept";

    // Unloading succeeds although the item is locked, and takes the lock count from 1 back to 0.
    // The sound is fetched again afterwards instead of reusing the earlier pointer.
    EXPECT_TRUE(m_List.UnloadItem(0));
    EXPECT_EQ(1u, statistics->m_Unloads);
    EXPECT_EQ(0u, statistics->m_Lock);
    CSound* after = m_List.GetSound(0);
    ASSERT_NE(nullptr, after);
    EXPECT_TRUE(after->IsPending());
    EXPECT_STREQ("Resources/BOOM.WAV", after->GetPendingFileName());
    EXPECT_EQ(0, m_Device->GetLoadedSounds());
    EXPECT_FALSE(m_List.IsItemLoaded(0));

    m_List.PreloadAll();
    for (uint32_t i = 0; i < m_List.GetCount(); ++i)
        EXPECT_EQ(0u, std::string(m_List.GetSound(i)->GetPendingFileName()).find("~CFileBuf 0x")) << i;
    EXPECT_EQ(0, m_Device->GetLoadedSounds()) << "preloading decodes nothing";

    m_List.LoadByName("Cold Chains.ogg");
    // PreloadAll has already read this item, yet the count is 1, so only the load by name counts
    // as a use.
    EXPECT_EQ(1u, m_List.GetItemStatistics(1)->m_Used);
    EXPECT_EQ(0u, m_List.GetItemLock(1));
}

TEST_F(SoundListTest, CreateCopyMakesAPendingCopyAndKeepsTheItem)
{
    WriteExampleFiles();
    LoadList();
    CSound* copy = m_List.CreateCopy(1);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(m_List.GetSound(1), copy->GetPendingCopySource()) << "the item is not decoded yet";
    EXPECT_EQ(1u, m_List.GetItemStatistics(1)->m_KeepCount);
    // Playing the copy makes its source decode: the 120 bytes are counted on the list's item and
    // none on the copy.
    EXPECT_TRUE(copy->Play(0));
    EXPECT_FALSE(copy->IsPending());
    EXPECT_EQ(0u, copy->GetDataSize());
    EXPECT_EQ(120u, m_List.GetSound(1)->GetDataSize());
    m_Device->DestroySound(copy);
    EXPECT_EQ(nullptr, m_List.CreateCopy(3));
}

} // namespace
