// The object-file array base: the statistics record, the defaults, and the whole-list policies
// (load all, build all once, unload all, unused or stale items, locks and use flags).
#include "DataBuildLog.h"
#include "Debug.h"
#include "ObjectFileArray.h"

#include "FileTestSupport.h"
#include "ObjectFileArrayTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace ObjectFileArrayTestSupport;

namespace {

// Checks the base's list policies by running them on small in-memory lists and comparing what was
// loaded, freed and reported. A test builds a CTestList, brings its items into some state through
// GetItemVirtual, LoadItem or LoadWithAge, calls a policy of the base, and then reads the shared
// Log(), the m_Loaded flags or the statistics. Log() outlives a single test, so it is emptied
// before each one, and several tests empty it again after their preparation to compare only the
// policy's own steps.
class ObjectFileArrayTest : public testing::Test
{
protected:
    void SetUp() override { Log().clear(); }
};

// Only what a derived list must provide; everything else is the base's.
class CBareList : public CObjectFileArray
{
public:
    const char*      GetName(uint32_t) override             { return "only"; }
    CJString         GetNameString(uint32_t) override       { return CJString("only"); }
    uint32_t         GetCount() override                    { return 1; }
    CItemStatistics* GetItemStatistics(uint32_t) override   { return &m_Statistics; }
    CObject*         GetItemVirtual(uint32_t) override      { return nullptr; }
    void             FreeItemObject(uint32_t) override      {}

    CItemStatistics  m_Statistics = CItemStatistics();
};

} // namespace

TEST_F(ObjectFileArrayTest, StatisticsRecordFollowsAccessLoadAndUnload)
{
    CItemStatistics statistics;
    // A non-zero fill first, so that a zero below can only come from InitItemStatistics. Reading
    // the record as plain words covers its fields without naming them, and the size assertion
    // keeps the loop in step with the record.
    memset(&statistics, 0x5A, sizeof(statistics));
    CObjectFileArray::InitItemStatistics(&statistics);
    const uint32_t* words = reinterpret_cast<const uint32_t*>(&statistics);
    static_assert(sizeof(CItemStatistics) == 9 * sizeof(uint32_t), "nine 32-bit words");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(0u, words[i]) << i;

    CTestList list("Frames", { "a", "b" });
    uint32_t before = GetTickCount();
    // The first call loads and counts an access, the second finds the object there and only
    // counts: one load, two accesses.
    list.GetItemVirtual(1);
    list.GetItemVirtual(1);
    CItemStatistics& s = list.m_Statistics[1];
    EXPECT_EQ(1u, s.m_Loads);
    EXPECT_EQ(2u, s.m_AccessesSinceLoad);
    EXPECT_EQ(2u, s.m_TotalAccesses);
    // The unsigned difference read as signed stays right when the tick count wraps: from
    // 0xFFFFFFF0 to 0x10 it gives 32.
    EXPECT_LE(0, (int32_t)(s.m_LastAccessTime - before));

    // LoadItem goes through GetItemVirtual, so this is the third access in total, and it sets the
    // use flag and the references flag that the unload must clear.
    list.LoadItem(1);
    list.SetItemLock(1, 1);
    EXPECT_TRUE(list.IsItemUsed(1));
    EXPECT_EQ(1u, list.GetItemLock(1));
    list.FreeItemObject(1);
    EXPECT_EQ(0u, s.m_Lock);
    EXPECT_EQ(0u, s.m_Used);
    EXPECT_EQ(0u, s.m_ReferencesLoaded);
    EXPECT_EQ(1u, s.m_Unloads);

    // The access that loads it again leaves the count since the load at 1.
    list.GetItemVirtual(1);
    EXPECT_EQ(2u, s.m_Loads);
    EXPECT_EQ(1u, s.m_AccessesSinceLoad);
    // Two accesses, the one inside LoadItem and the reload make 4; the total runs on across an
    // unload.
    EXPECT_EQ(4u, s.m_TotalAccesses);
}

TEST_F(ObjectFileArrayTest, BaseDefaults)
{
    CBareList list;
    EXPECT_TRUE(list.GetDescription(0).IsEmpty());
    EXPECT_EQ(&list.GetDescription(0), &CBareList().GetDescription(0));   // one shared empty text
    EXPECT_EQ(nullptr, list.GetElementClassInfo());
    CJString path("unchanged");
    EXPECT_FALSE(list.GetObjectFilePath(nullptr, path));
    EXPECT_STREQ("unchanged", path.GetText());
    EXPECT_EQ(-1, list.IndexOfObject(nullptr));
    EXPECT_TRUE(list.CanUnloadItems());
    EXPECT_EQ(-1, list.SetFolder("Frames", "Art", 0));
    EXPECT_EQ(-1, list.RegisterFolder("Frames", "Art"));
    // The name is found from the count and the names alone, as GetItemVirtual of this list has no
    // object to give.
    EXPECT_EQ(0, list.FindIndex("only", -1));
}

TEST_F(ObjectFileArrayTest, StaleThresholdRoundsHalfAwayFromZero)
{
    struct Case { float seconds; uint32_t milliseconds; };
    // Zero, negative and NaN select the default of 180 seconds. Otherwise seconds become
    // milliseconds: 0.0005 is 0.5 ms and gives 1, 0.0014 is 1.4 ms and gives 1, and a value beyond
    // 32 bits stops at the largest one.
    const Case cases[] = {
        { 0.0f, 180000 }, { -1.0f, 180000 }, { NAN, 180000 },
        { 0.0004f, 0 }, { 0.0005f, 1 }, { 0.0014f, 1 }, { 1.5f, 1500 }, { 180.0f, 180000 },
        { 1.0e10f, 0xFFFFFFFFu },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.milliseconds, CObjectFileArray::SStaleThreshold(c.seconds)) << c.seconds;
}

TEST_F(ObjectFileArrayTest, UnloadStaleItemsKeepsTheRecentTheProtectedAndItemZero)
{
    // The clock is near its start, so the ages reach back across the wrap of the tick count.
    const uint32_t now = 1000;
    CTestList list("Frames", { "zero", "Art/recent", "Art/stale", "locked", "kept", "idle", "Old/older" });
    list.LoadWithAge(0, now, 1000000);
    // One millisecond below the limit stays, exactly 180000 is stale. For the latter, 1000 -
    // 180000 wraps to 4294788296, and subtracting that from 'now' gives 180000 again.
    list.LoadWithAge(1, now, 179999);
    list.LoadWithAge(2, now, 180000);
    list.LoadWithAge(3, now, 500000);
    list.SetItemLock(3, 1);
    list.LoadWithAge(4, now, 500000);
    list.m_Statistics[4].m_KeepCount = 1;
    // An old access time alone must not put an unloaded item among the freed ones or into the
    // reported count.
    list.m_Statistics[5].m_LastAccessTime = now - 500000;          // never loaded
    list.LoadWithAge(6, now, 200000);
    Log().clear();

    CProgressRecorder progress;
    list.UnloadStaleItemsAt(0.0f, now);
    EXPECT_EQ((std::vector<std::string>{ "free:Frames/Art/stale", "free:Frames/Old/older" }), Log());
    EXPECT_EQ((std::vector<bool>{ true, true, false, true, true, false, false }), list.m_Loaded);
    // One report for the whole pass: the number freed, then each name without its folder and
    // followed by a comma.
    EXPECT_EQ((std::vector<std::string>{ "<><> Unloaded 2 Assets: stale,older," }), CProgressRecorder::Texts());

    // Nothing stale: no report.
    CProgressRecorder quiet;
    // The new recorder has emptied the shared texts, so the first report cannot be mistaken for a
    // second one. What is still loaded is item zero, recent or protected.
    list.UnloadStaleItemsAt(0.0f, now);
    EXPECT_TRUE(CProgressRecorder::Texts().empty());
}

TEST_F(ObjectFileArrayTest, UnloadStaleItemsWithAZeroThresholdFreesAllButItemZero)
{
    CTestList list("Fonts", { "a", "b", "c", "d" });
    for (uint32_t i = 0; i < 4; ++i)
        list.LoadWithAge(i, 5000, 0);
    list.SetItemLock(2, 7);
    // 0.0004 seconds rounds to a threshold of 0 ms, which an age of 0 already reaches. Passing
    // 0.0f would select 180 seconds instead and free nothing here.
    list.UnloadStaleItemsAt(0.0004f, 5000);
    EXPECT_EQ((std::vector<bool>{ true, false, true, false }), list.m_Loaded);

    // Through the tick count: a fresh access is younger than 180 seconds.
    list.GetItemVirtual(1);
    list.UnloadStaleItems(0.0f);
    EXPECT_TRUE(list.m_Loaded[1]);
}

TEST_F(ObjectFileArrayTest, LoadAllItemsWithAndWithoutReferences)
{
    CTestList list("Sequences", { "a", "b" });
    list.LoadAllItems(false);
    EXPECT_EQ((std::vector<std::string>{ "load:Sequences/a", "load:Sequences/b" }), Log());
    EXPECT_FALSE(list.IsItemUsed(0));
    Log().clear();
    list.LoadAllItems(true);
    // Both items are loaded already, so only their references are logged. This way also sets the
    // use flag, which the plain load above leaves clear.
    EXPECT_EQ((std::vector<std::string>{ "refs:Sequences/a", "refs:Sequences/b" }), Log());
    EXPECT_TRUE(list.IsItemUsed(1));
}

TEST_F(ObjectFileArrayTest, BuildAllItemsBuildsOnceAndRestoresWhatWasLoaded)
{
    CDataBuildTracker& log = GetDataBuildTracker();
    log.SetBuilt("Build Frames: recorded");                 // built in an earlier run
    // One item for each case: "a" and "b" are to be built, "preloaded" is in memory already, and
    // "recorded" is in the build record.
    CTestList list("Build Frames", { "a", "preloaded", "recorded", "b" });
    list.GetItemVirtual(1);
    Log().clear();

    list.BuildAllItems(false);
    // Each item is freed before the next is loaded, so the build adds at most one object of this
    // list at a time.
    EXPECT_EQ((std::vector<std::string>{ "load:Build Frames/a", "free:Build Frames/a",
                                         "load:Build Frames/b", "free:Build Frames/b" }), Log());
    EXPECT_EQ((std::vector<bool>{ false, true, false, false }), list.m_Loaded);
    // The record is looked up without regard to case.
    EXPECT_TRUE(log.IsBuilt("build frames: A"));
    EXPECT_TRUE(log.IsBuilt("All Items in list: Build Frames"));
    EXPECT_FALSE(log.IsBuilt("Build Frames: preloaded"));  // it was loaded already: not built here
    std::string file = FileTestSupport::ReadDiskFile(CDataBuildTracker::kFileName);
    EXPECT_NE(std::string::npos,
              file.find("Build Frames: a\r\nBuild Frames: b\r\nAll Items in list: Build Frames\r\n"))
        << file;

    // Once the list is recorded, a second build asks nothing more and loads nothing.
    Log().clear();
    // The entry for the whole list decides before any item is looked at, so even asking for
    // references does not touch "preloaded".
    list.BuildAllItems(true);
    EXPECT_TRUE(Log().empty());
}

TEST_F(ObjectFileArrayTest, BuildAllItemsWithReferencesLoadsEveryItemsReferences)
{
    // A list name of its own matters here: under "Build Frames" the entry for the whole list could
    // already be in the tracker, which the tests do not reset.
    CTestList list("Build Fonts", { "a", "preloaded" });
    list.GetItemVirtual(1);
    Log().clear();
    // With references asked for, the preloaded item is visited too, but not freed, as it was
    // loaded before the build began.
    list.BuildAllItems(true);
    // Items of other lists loaded as references would stay; this list ends as it began.
    EXPECT_EQ((std::vector<std::string>{ "load:Build Fonts/a", "refs:Build Fonts/a", "free:Build Fonts/a",
                                         "refs:Build Fonts/preloaded" }), Log());
    EXPECT_EQ((std::vector<bool>{ false, true }), list.m_Loaded);
}

TEST_F(ObjectFileArrayTest, UnloadAllItemsOnlyWhenTheListAllowsIt)
{
    CTestList list("Sounds", { "a", "b", "c" });
    list.GetItemVirtual(0);
    list.GetItemVirtual(2);
    list.SetItemLock(2, 1);                                 // locks do not protect from this
    list.m_CanUnload = false;
    list.UnloadAllItems();
    EXPECT_EQ((std::vector<bool>{ true, false, true }), list.m_Loaded);
    list.m_CanUnload = true;
    Log().clear();
    list.UnloadAllItems();
    // Item zero goes as well, unlike in the stale pass. "b" leaves no entry because it was never
    // loaded.
    EXPECT_EQ((std::vector<std::string>{ "free:Sounds/a", "free:Sounds/c" }), Log());
}

TEST_F(ObjectFileArrayTest, UnloadUnusedItemsSparesUsedAndLockedItems)
{
    CTestList list("Tiles", { "used", "locked", "idle", "unloaded" });
    list.LoadItem(0);
    // GetItemVirtual does not set the use flag, so only the lock protects this item, while item 0
    // is protected by its use flag.
    list.GetItemVirtual(1);
    list.SetItemLock(1, 1);
    list.GetItemVirtual(2);
    Log().clear();
    list.UnloadUnusedItems();
    EXPECT_EQ((std::vector<std::string>{ "free:Tiles/idle" }), Log());

    // Clearing the use flags makes the used item unused too; its references count as unloaded.
    list.ClearItemUseFlags();
    EXPECT_FALSE(list.IsItemUsed(0));
    EXPECT_EQ(0u, list.m_Statistics[0].m_ReferencesLoaded);
    list.UnloadUnusedItems();
    EXPECT_EQ((std::vector<bool>{ false, true, false, false }), list.m_Loaded);
}

TEST_F(ObjectFileArrayTest, LockLoadedItemsLocksOnlyLoadedOnes)
{
    CTestList list("Fonts", { "a", "b", "c" });
    list.GetItemVirtual(0);
    list.GetItemVirtual(2);
    list.LockLoadedItems();
    EXPECT_EQ(1u, list.GetItemLock(0));
    EXPECT_EQ(0u, list.GetItemLock(1));
    EXPECT_EQ(1u, list.GetItemLock(2));
    // The threshold is 0 and the clock a second ahead, so only the lock can save an item. Item 2
    // is checked because item zero would stay anyway.
    list.UnloadStaleItemsAt(0.0004f, GetTickCount() + 1000);
    EXPECT_TRUE(list.m_Loaded[2]);
}
