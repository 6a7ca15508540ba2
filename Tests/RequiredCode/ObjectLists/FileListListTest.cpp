// The registry of object lists: registration, look-ups, and the whole-list operations with their
// progress texts and order.
#include "FileListList.h"

#include "ObjectFileArrayTestSupport.h"

#include <gtest/gtest.h>

using namespace ObjectFileArrayTestSupport;

namespace {

// Checks the registry that keeps object lists in order of registration, each entry with a name, an
// optional folder and a stale-unloading flag. Most tests build small lists in memory, register
// them in the fixture's own registry and run one operation over all of them. The lists report
// loads, reference passes, frees and folder changes to the shared Log(), while CProgressRecorder
// collects the progress texts, so exact sequences can be compared. The log outlives a test, so
// SetUp empties it, and a test that loads items as preparation may clear it again. The last test
// uses the process-wide registry instead.
class FileListListTest : public testing::Test
{
protected:
    void SetUp() override { Log().clear(); }

    CFileListList m_Registry;       // a registry of the test's own, beside the process-wide one
};

} // namespace

TEST_F(FileListListTest, EmptyRegistryFindsNothing)
{
    CTestList list("Frames", { "a" });
    EXPECT_EQ(0u, m_Registry.GetCount());
    EXPECT_EQ(nullptr, m_Registry.FindItem(&list));
    EXPECT_EQ(-1, m_Registry.IndexOf(&list));
    EXPECT_EQ(nullptr, m_Registry.GetName(0));
    CObject* object = list.GetItemVirtual(0);
    // The indices start at values an empty registry could not give, so the 5 found after the
    // failed search shows that a miss leaves the caller's list index alone.
    int32_t listIndex = 5, itemIndex = 6;
    EXPECT_FALSE(m_Registry.FindObject(object, listIndex, itemIndex));
    EXPECT_EQ(5, listIndex);
    CJString path;
    EXPECT_FALSE(m_Registry.GetObjectFilePath(object, path));
}

TEST_F(FileListListTest, RegistrationAppendsEntriesAndLooksUpLists)
{
    CTestList frames("Frames", { "a" });
    CTestList fonts("Fonts", { "a" });
    // Register returns the index of the new entry. A list may be registered twice: the third call
    // appends entry 2 for fonts and leaves entry 1 as it was.
    EXPECT_EQ(0, m_Registry.Register("Frames", "Art/Frames", &frames, nullptr, 0));
    EXPECT_EQ(1, m_Registry.Register("Fonts", nullptr, &fonts, nullptr, 0));
    EXPECT_EQ(2, m_Registry.Register("Fonts again", nullptr, &fonts, nullptr, 1));
    ASSERT_EQ(3u, m_Registry.GetCount());
    EXPECT_STREQ("Fonts", m_Registry.GetName(1));
    EXPECT_STREQ("Fonts again", m_Registry.GetNameString(2).GetText());
    EXPECT_STREQ("Art/Frames", m_Registry.GetEntry(0)->m_Folder.GetText());
    EXPECT_TRUE(m_Registry.GetEntry(1)->m_Folder.IsEmpty());
    EXPECT_EQ(1u, m_Registry.GetEntry(2)->m_StaleUnloading);

    EXPECT_EQ(1, m_Registry.IndexOf(&fonts));               // the first entry of the list
    EXPECT_EQ(m_Registry.GetEntry(1), m_Registry.FindItem(&fonts));
    EXPECT_EQ(1, m_Registry.FindIndex("fonts", -1));        // searched as a collection
}

TEST_F(FileListListTest, ObjectIsFoundInTheFirstListThatHoldsIt)
{
    CTestList frames("Frames", { "a", "b" });
    CTestList fonts("Fonts", { "c", "d" });
    m_Registry.Register("Frames", nullptr, &frames, nullptr, 0);
    m_Registry.Register("Fonts", nullptr, &fonts, nullptr, 0);
    // Loading "d" gives the object of entry 1 in the second list, so the search has to pass over
    // frames and answer with the pair 1, 1.
    CObject* held = fonts.GetItemVirtual(1);

    int32_t listIndex = -1, itemIndex = -1;
    ASSERT_TRUE(m_Registry.FindObject(held, listIndex, itemIndex));
    EXPECT_EQ(1, listIndex);
    EXPECT_EQ(1, itemIndex);
    CJString path;
    ASSERT_TRUE(m_Registry.GetObjectFilePath(held, path));
    EXPECT_STREQ("Fonts/d.txt", path.GetText());
    CObject stranger;
    EXPECT_FALSE(m_Registry.FindObject(&stranger, listIndex, itemIndex));
    EXPECT_FALSE(m_Registry.GetObjectFilePath(&stranger, path));

    // Registered a second time: the earlier entry still answers first.
    m_Registry.Register("Fonts copy", nullptr, &fonts, nullptr, 0);
    ASSERT_TRUE(m_Registry.FindObject(held, listIndex, itemIndex));
    EXPECT_EQ(1, listIndex);
}

TEST_F(FileListListTest, DisposeAllUnloadsInReverseOrderOfRegistration)
{
    CTestList first("First", { "a" });
    CTestList second("Second", { "b" });
    CTestList third("Third", { "c" });
    m_Registry.Register("First", nullptr, &first, nullptr, 0);
    m_Registry.Register("Second", nullptr, &second, nullptr, 0);
    m_Registry.Register("Third", nullptr, &third, nullptr, 0);
    // Each list gets one object to free. The load lines this writes are cleared below, so that the
    // log holds just what DisposeAll does.
    first.GetItemVirtual(0);
    second.GetItemVirtual(0);
    third.GetItemVirtual(0);
    Log().clear();

    CProgressRecorder progress;
    m_Registry.DisposeAll();
    EXPECT_EQ((std::vector<std::string>{ "free:Third/c", "free:Second/b", "free:First/a" }), Log());
    EXPECT_EQ((std::vector<std::string>{ "Disposing of all items in the \"Third\" list...",
                                         "Disposing of all items in the \"Second\" list...",
                                         "Disposing of all items in the \"First\" list...",
                                         "Finished disposing of all items in all lists." }),
              CProgressRecorder::Texts());
}

TEST_F(FileListListTest, LoadAllLoadsEveryListWithItsProgressText)
{
    CTestList fonts("Fonts", { "a" });
    CTestList frames("Frames", { "b" });
    m_Registry.Register("Fonts", nullptr, &fonts, nullptr, 0);
    m_Registry.Register("Frames", nullptr, &frames, nullptr, 0);
    {
        // The recorder has a block of its own, so that the one made for the second load starts
        // empty and its Texts()[0] is the first text of that load.
        CProgressRecorder progress;
        m_Registry.LoadAll(true);
        EXPECT_EQ((std::vector<std::string>{
                      "Loading all items in the \"Fonts\" list and the items they reference",
                      "Loading all items in the \"Frames\" list and the items they reference" }),
                  CProgressRecorder::Texts());
    }
    // A list finishes its loads and its reference pass before the next list begins.
    EXPECT_EQ((std::vector<std::string>{ "load:Fonts/a", "refs:Fonts/a", "load:Frames/b", "refs:Frames/b" }),
              Log());
    CProgressRecorder progress;
    m_Registry.LoadAll(false);
    // Without references the text ends in a blank after "list", and that blank is part of the
    // comparison.
    EXPECT_EQ("Loading all items in the \"Fonts\" list ", CProgressRecorder::Texts()[0]);
}

TEST_F(FileListListTest, BuildAllSkipsTheExcludedLists)
{
    CTestList first("Registry First", { "a" });
    CTestList second("Registry Second", { "b" });
    CTestList third("Registry Third", { "c" });
    m_Registry.Register("Registry First", nullptr, &first, nullptr, 0);
    m_Registry.Register("Registry Second", nullptr, &second, nullptr, 0);
    m_Registry.Register("Registry Third", nullptr, &third, nullptr, 0);

    CProgressRecorder progress;
    // The three pointers name lists to leave out, and a null one leaves out nothing. The excluded
    // list shows neither in the log nor in the progress texts.
    m_Registry.BuildAll(false, nullptr, &second, nullptr);
    // An object is freed as soon as its list is built: "a" is gone before "c" is loaded.
    EXPECT_EQ((std::vector<std::string>{ "load:Registry First/a", "free:Registry First/a",
                                         "load:Registry Third/c", "free:Registry Third/c" }), Log());
    EXPECT_EQ((std::vector<std::string>{ "Build all items in the \"Registry First\" list ",
                                         "Build all items in the \"Registry Third\" list " }),
              CProgressRecorder::Texts());

    // A second build of everything loads only the list left out before.
    Log().clear();
    m_Registry.BuildAll(true, nullptr, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{ "load:Registry Second/b", "refs:Registry Second/b",
                                         "free:Registry Second/b" }), Log());
}

TEST_F(FileListListTest, ApplyRegisteredFoldersLeavesListsWithoutFolderAlone)
{
    CTestList frames("Frames", { "a" });
    CTestList fonts("Fonts", { "b" });
    CTestList overlays("Overlays", { "c" });
    m_Registry.Register("Frames", "Art/Frames", &frames, nullptr, 0);
    m_Registry.Register("Fonts", nullptr, &fonts, nullptr, 0);
    // An empty folder text counts like a null one, so only "Frames" appears in the log.
    m_Registry.Register("Overlays", "", &overlays, nullptr, 0);
    m_Registry.ApplyRegisteredFolders();
    EXPECT_EQ((std::vector<std::string>{ "folder:Frames=Art/Frames flags 0" }), Log());
    EXPECT_EQ(3u, m_Registry.GetCount());                   // nothing registered again
}

TEST_F(FileListListTest, UseFlagsLocksAndStaleUnloadingOverAllLists)
{
    CTestList flagged("Flagged", { "zero", "one" });
    CTestList unflagged("Unflagged", { "zero", "one" });
    // The last argument is the stale-unloading flag. The two lists are otherwise treated alike, so
    // a difference after UnloadStaleItems comes from that flag.
    m_Registry.Register("Flagged", nullptr, &flagged, nullptr, 1);
    m_Registry.Register("Unflagged", nullptr, &unflagged, nullptr, 0);
    flagged.LoadItem(1);
    unflagged.LoadItem(1);
    // Moving the last access time back makes item 1 look long unused without any waiting.
    flagged.m_Statistics[1].m_LastAccessTime -= 200000;
    unflagged.m_Statistics[1].m_LastAccessTime -= 200000;

    m_Registry.ClearAllItemUseFlags();
    EXPECT_FALSE(flagged.IsItemUsed(1));
    EXPECT_FALSE(unflagged.IsItemUsed(1));

    // Both items are equally old and unused by now, yet only the list registered with 1 gives its
    // item up.
    m_Registry.UnloadStaleItems(0.0f);
    EXPECT_FALSE(flagged.m_Loaded[1]);
    EXPECT_TRUE(unflagged.m_Loaded[1]);

    // The stale pass emptied this entry, so it is loaded again to have something to lock. Item 0
    // was never loaded, and its lock count stays 0.
    flagged.GetItemVirtual(1);
    m_Registry.LockAllLoadedItems();
    EXPECT_EQ(1u, flagged.GetItemLock(1));
    EXPECT_EQ(1u, unflagged.GetItemLock(1));
    EXPECT_EQ(0u, flagged.GetItemLock(0));
}

TEST_F(FileListListTest, ProcessWideRegistryAnswersTheNamingHook)
{
    CFileListList* registry = GetFileListList();
    EXPECT_EQ(registry, GetFileListList());
    // Registered for the rest of the process, so it lives as long as the registry does.
    static CTestList sets("Board Sets", { "Reef", "Lagoon" });
    int32_t index = registry->Register("Board Sets", nullptr, &sets, nullptr, 0);
    // Other lists may already stand in the process-wide registry, so the index is compared with
    // the current count and not with a fixed number.
    EXPECT_EQ((int32_t)registry->GetCount() - 1, index);
    CObject* lagoon = sets.GetItemVirtual(1);

    CJString path;
    ASSERT_TRUE(GetObjectFilePathFromLists(lagoon, &path));
    EXPECT_STREQ("Board Sets/Lagoon.txt", path.GetText());
    CObject stranger;
    EXPECT_FALSE(GetObjectFilePathFromLists(&stranger, &path));
    EXPECT_FALSE(GetObjectFilePathFromLists(lagoon, nullptr));
}
