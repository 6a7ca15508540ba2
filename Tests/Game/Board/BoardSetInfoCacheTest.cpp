// The level-set summary cache: its classes, the first meeting of a set and later refreshes, the
// case-blind keys, and the file "Boardsets.dat" with its saves, write protection and damage.
#include "BoardSetInfoCache.h"

#include "BoardSet.h"
#include "BoardTestSupport.h"
#include "ClassInfo.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace BoardTestSupport;

namespace {

// Checks the saved summaries of level sets against real files. Most tests write set files, call
// StartGameLists to list them, then ask the cache for an item by the set's index in that list. The
// cache has its own order, so Items and Describe turn its contents into one line of text that is
// compared whole. Dropping the cache and getting it again stands for a new program run: what is
// then seen came from "Boardsets.dat". The cache and the set list outlive a single test, so the
// reset registered here empties both.
const bool g_CacheReset = TestIsolation::AddReset([] {
    DiscardBoardSetInfoCache();
    CBoardSetArray* sets = GetBoardSetArray();
    sets->GetCount();
    sets->RemoveAll();
});

// stat() answers for a folder as well as a file and follows links, so true means that something is
// there, not that it can be read as a file.
bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

class BoardSetInfoCacheTest : public testing::Test
{
protected:
    // Each test adds its own set files after this and then calls StartGameLists itself. The result
    // of mkdir is not checked, so a Levels folder that is already there is accepted.
    void SetUp() override
    {
        WriteStandardHudData();
        WriteTextFile("Resources/Boards/Template.BoardLayout.txt", "CBoardLayout\r\n{\r\nSize=3,2\r\n}\r\n");
        mkdir("Levels", 0700);
    }

    // A user-made set of `boards` template boards with the given extra lines.
    static void WriteSet(const std::string& path, uint32_t boards, const std::string& lines = "")
    {
        // The extra lines go in front of the board list, and each must bring its own "\r\n". With
        // 2 boards and "Sort Rank=5\r\n" the file holds the rank, "Item Count=2" and two empty
        // CBoardLayout blocks, so the declared count agrees with the blocks that follow.
        std::string text = "CBoardSetUserMade\r\n{\r\n" + lines;
        text += "Board List=Array\r\n{\r\nItem Count=" + std::to_string(boards) + "\r\n";
        for (uint32_t n = 0; n < boards; ++n)
            text += "Board=CBoardLayout\r\n{\r\n}\r\n";
        text += "}\r\n}\r\n";
        WriteTextFile(path, text);
    }

    // One flag for each set, in list order. It asks with IsItemLoaded and not GetItem, because
    // GetItem would load the very sets being asked about.
    static std::vector<bool> Loaded()
    {
        std::vector<bool> loaded;
        CBoardSetArray* sets = GetBoardSetArray();
        for (uint32_t i = 0; i < sets->GetCount(); ++i)
            loaded.push_back(sets->IsItemLoaded(i));
        return loaded;
    }

    // Frees the loaded objects but keeps the list entries, so indices stay valid and the next load
    // reads the file as it is then.
    static void UnloadAll()
    {
        CBoardSetArray* sets = GetBoardSetArray();
        for (uint32_t i = 0; i < sets->GetCount(); ++i)
            if (sets->IsItemLoaded(i))
                sets->FreeItemObject(i);
    }

    // The order is file name, display name, sort rank, board count, required set, as in
    // "B,Bee,100,2,-1". The last number is an index into the set list, with -1 for none. A null
    // item becomes a text too, so a failed comparison prints instead of crashing.
    static std::string Describe(const CBoardSetInfoCacheItem* item)
    {
        if (!item)
            return "<null>";
        // The longest result is 35 characters, two signed and one unsigned 32-bit number with
        // their commas, so 64 leaves room to spare.
        char numbers[64];
        snprintf(numbers, sizeof(numbers), ",%d,%u,%d", item->m_SortRank, item->m_TotalBoardsInSet,
                 item->m_SetRequiredToUnlock);
        return std::string(item->m_FileName.GetText()) + "," + item->m_DisplayName.GetText() + numbers;
    }

    // Joins the items with "|" in the cache's own order, which is the order they were added in and
    // not the order of the set list.
    static std::string Items(CBoardSetInfoCache* cache)
    {
        std::string all;
        for (uint32_t n = 0; n < cache->GetItemCount(); ++n)
            all += (n ? "|" : "") + Describe(cache->GetItem(n));
        return all;
    }
};

} // namespace

TEST_F(BoardSetInfoCacheTest, ClassesAndProperties)
{
    CClassInfo* item = CBoardSetInfoCacheItem::SGetClassInfo();
    EXPECT_STREQ("CBoardSetInfoCacheItem", item->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), item->GetParent());
    EXPECT_FALSE(item->IsAbstract());
    // The properties are not in the order of the members: "Set Required To Unlock" comes before
    // "Total Boards In Set" here, while the member check below expects them the other way round.
    EXPECT_EQ((std::vector<std::string>{ "File Name", "Display Name", "Sort Rank", "Set Required To Unlock",
                                         "Total Boards In Set" }),
              OwnPropertyNames(item));
    for (const std::string& name : OwnPropertyNames(item))
        EXPECT_TRUE(item->FindProperty(name.c_str())->IsSummary()) << name;
    ExpectMembersInOrder(item, { "File Name", "Display Name", "Sort Rank", "Total Boards In Set",
                                 "Set Required To Unlock" });

    CClassInfo* cache = CBoardSetInfoCache::SGetClassInfo();
    EXPECT_STREQ("CBoardSetInfoCache", cache->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), cache->GetParent());
    EXPECT_EQ((std::vector<std::string>{ "Board Sets" }), OwnPropertyNames(cache));
    EXPECT_STREQ("m_BoardSets", cache->FindProperty("Board Sets")->GetMemberName().GetText());

    // The lists are started before an item is made because a required set is held as an index into
    // the set list but written as that set's name.
    StartGameLists();
    CBoardSetInfoCacheItem fresh;
    // A new item has rank 0, while a set that gives no rank has 100. Later tests use this to tell
    // an item read from a file without a rank from one filled from its set.
    EXPECT_EQ(",,0,0,-1", Describe(&fresh));
    EXPECT_EQ("", PropertyText(&fresh, "Set Required To Unlock"));
    // The property itself takes the largest unsigned 32-bit value as it stands. The limit on board
    // counts is applied when the cache file is read, as
    // ASummaryWithAnImpossibleCountIsMadeAgainFromItsSet shows.
    fresh.SetPropertyFromText("Total Boards In Set", CJString("4294967295"), nullptr);
    EXPECT_EQ(4294967295u, fresh.m_TotalBoardsInSet);
    fresh.SetPropertyFromText("Sort Rank", CJString("-2000000000"), nullptr);
    EXPECT_EQ(-2000000000, fresh.m_SortRank) << "unbounded";
}

TEST_F(BoardSetInfoCacheTest, FirstRunLoadsEachSetOnceAndLaterCallsRefreshOnlyLoadedSets)
{
    // The sets are listed by name, so A to E get the indices 0 to 4. Their board counts run from 1
    // to 5, so a summary attached to the wrong set would show at once.
    WriteSet("Resources/A.QZT", 1, "Sort Rank=5\r\n");
    WriteSet("Resources/B.QZT", 2, "Display Name=Bee\r\n");
    WriteSet("Resources/C.QZT", 3, "Set Required To Unlock=A\r\n");
    WriteSet("Resources/D.QZT", 4);
    WriteSet("Resources/E.QZT", 5);
    StartGameLists();
    ASSERT_FALSE(FileExists(CBoardSetInfoCache::kFileName));
    CBoardSetInfoCache* cache = GetBoardSetInfoCache();
    EXPECT_EQ(cache, GetBoardSetInfoCache()) << "one instance";
    EXPECT_EQ(0u, cache->GetItemCount()) << "no file: no items";

    // This differs from the list order on purpose: D lands at cache position 0, A at 1, E at 2, B
    // at 3 and C at 4, so a mix-up of the two kinds of index cannot pass.
    const uint32_t order[] = { 3, 0, 4, 1, 2 };     // D, A, E, B, C
    for (uint32_t i : order) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(GetBoardSetArray()->IsItemLoaded(i));
        EXPECT_NE(nullptr, cache->UpdateItem(i));
        EXPECT_TRUE(GetBoardSetArray()->IsItemLoaded(i)) << "met for the first time: loaded";
    }
    // In "C,C,100,3,0" the display name falls back to the file name, 100 is the default rank, 3
    // the board count and 0 the list index of A, which C requires. B gives its own display name
    // and so reads "Bee".
    EXPECT_EQ("D,D,100,4,-1|A,A,5,1,-1|E,E,100,5,-1|B,Bee,100,2,-1|C,C,100,3,0", Items(cache))
        << "in call order";
    EXPECT_TRUE(FileExists(CBoardSetInfoCache::kFileName)) << "saved once items were added";

    // The sets change on disk; only the one that gets loaded again is refreshed.
    UnloadAll();
    // A and B are rewritten while no set is loaded, so the new values must stay unseen until a set
    // is loaded again.
    WriteSet("Resources/A.QZT", 7, "Sort Rank=-3\r\nDisplay Name=New A\r\n");
    WriteSet("Resources/B.QZT", 9, "Sort Rank=1\r\n");
    // The chain of conditions turns a list index into its cache position: 3 to 0, 0 to 1, 4 to 2,
    // 1 to 3 and 2 to 4. Comparing pointers shows that the existing item is handed back and not a
    // new one.
    for (uint32_t i : order)
        EXPECT_EQ(cache->GetItem(i == 3 ? 0 : i == 0 ? 1 : i == 4 ? 2 : i == 1 ? 3 : 4), cache->UpdateItem(i));
    EXPECT_EQ((std::vector<bool>{ false, false, false, false, false }), Loaded()) << "nothing is loaded for this";
    EXPECT_EQ("D,D,100,4,-1|A,A,5,1,-1|E,E,100,5,-1|B,Bee,100,2,-1|C,C,100,3,0", Items(cache));

    // This loads A from its changed file, and UpdateItem then copies rank -3, 7 boards and the new
    // name. B has 9 boards on disk by now but keeps its old 2, as it is not loaded.
    GetBoardSetArray()->GetItem(0);
    EXPECT_EQ("A,New A,-3,7,-1", Describe(cache->UpdateItem(0)));
    EXPECT_EQ("B,Bee,100,2,-1", Describe(cache->UpdateItem(1))) << "not loaded: the old summary";

    // The next run starts from the file without loading anything.
    DiscardBoardSetInfoCache();
    UnloadAll();
    // A comes back with its new values, so the refresh above had reached the file. The set objects
    // were freed as well, so these values cannot come from a loaded set.
    cache = GetBoardSetInfoCache();
    EXPECT_EQ("D,D,100,4,-1|A,New A,-3,7,-1|E,E,100,5,-1|B,Bee,100,2,-1|C,C,100,3,0", Items(cache));
    EXPECT_EQ("C,C,100,3,0", Describe(cache->UpdateItem(2)));
    EXPECT_EQ((std::vector<bool>{ false, false, false, false, false }), Loaded());
    // With five sets the last index is 4, so 5 is the first one past the end: the result is null
    // and no item is made up for it.
    EXPECT_EQ(nullptr, cache->UpdateItem(5)) << "past the list";
}

TEST_F(BoardSetInfoCacheTest, SavesOnlyWhenSomethingChanged)
{
    WriteSet("Resources/A.QZT", 1);
    StartGameLists();
    CBoardSetInfoCache* cache = GetBoardSetInfoCache();
    cache->UpdateItem(0);
    ASSERT_TRUE(FileExists(CBoardSetInfoCache::kFileName));
    // Removing the file turns it into a detector: if it is there again later, a save took place in
    // between.
    ASSERT_EQ(0, unlink(CBoardSetInfoCache::kFileName));

    // The set is still loaded from the first call, so this does compare the item with its set.
    // Both values agree, and that must not count as a change.
    cache->UpdateItem(0);
    cache->RefreshItem(cache->GetItem(0), GetBoardSetArray()->GetItem(0));
    EXPECT_FALSE(FileExists(CBoardSetInfoCache::kFileName)) << "nothing changed: nothing written";

    // 40 differs from the one board in the set. The refresh puts 1 back, and that difference is
    // what sets off the save.
    cache->GetItem(0)->m_TotalBoardsInSet = 40;
    cache->UpdateItem(0);
    EXPECT_TRUE(FileExists(CBoardSetInfoCache::kFileName)) << "the refresh changed a value";
    EXPECT_EQ(1u, cache->GetItem(0)->m_TotalBoardsInSet);
}

TEST_F(BoardSetInfoCacheTest, KeysAreBareFileNamesComparedWithoutCase)
{
    WriteSet("Resources/Sub/levels.QZT", 2, "Display Name=shipped\r\n");
    WriteSet("Levels/Levels.qzt", 3, "Display Name=own\r\n");
    WriteSet("Levels/Mine.QZT", 4);
    StartGameLists();
    CBoardSetArray* sets = GetBoardSetArray();
    // The indices are looked up by name, with -1 as the answer for a name not found, so the test
    // does not depend on how the two folders sort.
    const int32_t shipped = sets->FindIndex("Sub/levels", -1);
    const int32_t own = sets->FindIndex("./Levels/Levels", -1);
    const int32_t mine = sets->FindIndex("./Levels/Mine", -1);
    ASSERT_TRUE(shipped >= 0 && own >= 0 && mine >= 0);

    CBoardSetInfoCache* cache = GetBoardSetInfoCache();
    // The key drops the folder and the extension: "Sub/levels" gives "levels". "./Levels/Levels"
    // gives "Levels", which is the same key when case is ignored.
    CBoardSetInfoCacheItem* first = cache->UpdateItem(uint32_t(shipped));
    EXPECT_EQ("levels,shipped,100,2,-1", Describe(first));
    sets->FreeItemObject(uint32_t(shipped));
    // The own set shares the item made from the shipped one. As an item is found, its set is not
    // loaded, and the summary is still that of the shipped set.
    EXPECT_EQ(first, cache->UpdateItem(uint32_t(own))) << "one item for both";
    EXPECT_FALSE(sets->IsItemLoaded(uint32_t(own))) << "an item was found: the set is not loaded";
    EXPECT_EQ("Mine,Mine,100,4,-1", Describe(cache->UpdateItem(uint32_t(mine))));
    EXPECT_EQ(2u, cache->GetItemCount());

    CJString upper("MINE");
    // The name decides, not the index: "MINE" finds the item of Mine although the index passed
    // belongs to the shipped set.
    EXPECT_EQ(cache->GetItem(1), cache->FindOrAddItem(upper, uint32_t(shipped)));
}

TEST_F(BoardSetInfoCacheTest, SaveRewritesAWriteProtectedFileAsACompressedBlock)
{
    WriteSet("Resources/A.QZT", 1);
    StartGameLists();
    // This is a valid cache without items, written in plain text before the cache is first asked
    // for, so it is read as it stands and then has to be replaced.
    WriteTextFile(CBoardSetInfoCache::kFileName, "CBoardSetInfoCache\r\n{\r\n}\r\n");
    ASSERT_EQ(0, chmod(CBoardSetInfoCache::kFileName, 0444));
    CBoardSetInfoCache* cache = GetBoardSetInfoCache();
    // Adding the item saves by itself, over the read-only file. The explicit Save that follows has
    // to succeed as well.
    cache->UpdateItem(0);
    EXPECT_TRUE(cache->Save());
    struct stat info;
    ASSERT_EQ(0, stat(CBoardSetInfoCache::kFileName, &info));
    EXPECT_NE(0u, info.st_mode & S_IWUSR) << "writable again";
    const std::string bytes = ReadTextFile(CBoardSetInfoCache::kFileName);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(1, bytes[0]) << "the block's version byte";
    EXPECT_EQ(std::string::npos, bytes.find("CBoardSetInfoCacheItem")) << "compressed, not plain text";

    // Reading the block back in a fresh cache shows that the compressed form holds the whole item.
    DiscardBoardSetInfoCache();
    EXPECT_EQ("A,A,100,1,-1", Describe(GetBoardSetInfoCache()->GetItem(0)));
}

TEST_F(BoardSetInfoCacheTest, AFailedSaveSaysSoAndNamesTheFile)
{
    WriteSet("Resources/A.QZT", 1);
    StartGameLists();
    CBoardSetInfoCache* cache = GetBoardSetInfoCache();
    cache->UpdateItem(0);
    // Made once the cache is read (a folder found then is set aside): nothing can be renamed over it.
    remove(CBoardSetInfoCache::kFileName);
    // UpdateItem has saved a file under this name, so it has to go before a folder can take its
    // place. A file cannot be renamed over a folder whoever runs the test, while file permissions
    // would not stop root.
    ASSERT_EQ(0, mkdir(CBoardSetInfoCache::kFileName, 0700));
    testing::internal::CaptureStderr();
    const bool saved = cache->Save();
    // The capture is ended before the checks, so that their own messages are not swallowed by it.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(saved);
    EXPECT_NE(std::string::npos, said.find("could not be saved to \"Boardsets.dat\"")) << said;
    EXPECT_EQ(1u, cache->GetItemCount()) << "the cache goes on";
    rmdir(CBoardSetInfoCache::kFileName);
}

TEST_F(BoardSetInfoCacheTest, ADamagedFileIsSetAsideAndTheCacheStartsEmpty)
{
    struct CCase
    {
        const char* m_What;
        std::string m_Bytes;
    };
    // The first text is given with its length of 12 because it holds zero bytes, which would
    // otherwise end it early.
    const CCase cases[] = {
        { "a bad block", std::string("\x01\x7f\x00\x00\x00garbage", 12) },
        { "another class", "CBoardSetUserMade\r\n{\r\n}\r\n" },
        { "an unknown property", "CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\nItem Count=1\r\n"
                                 "Board Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=A\r\nColour=7\r\n}\r\n}\r\n}\r\n" },
        { "a bad value", "CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\nItem Count=1\r\n"
                         "Board Set=CHudPosition\r\n{\r\n}\r\n}\r\n}\r\n" },
        // Empty items would be taken for real by every look-up of a set.
        { "more items declared than there are", "CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\n"
                                                "Item Count=5\r\nBoard Set=CBoardSetInfoCacheItem\r\n{\r\n"
                                                "File Name=Z\r\n}\r\n}\r\n}\r\n" },
        { "an empty item", "CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\nBoard Set=\r\n}\r\n}\r\n" },
    };
    WriteSet("Resources/A.QZT", 1);
    StartGameLists();
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        // While a cache is in memory GetBoardSetInfoCache returns that one, so it has to be
        // dropped before the next damaged file can be read. The old set-aside copy goes too,
        // because the check below expects exactly this name.
        DiscardBoardSetInfoCache();
        unlink("Boardsets.dat.damaged");
        WriteTextFile(CBoardSetInfoCache::kFileName, test.m_Bytes);
        testing::internal::CaptureStderr();
        CBoardSetInfoCache* cache = GetBoardSetInfoCache();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(0u, cache->GetItemCount());
        // The bytes must be the same as before: the file is moved aside whole and not written
        // anew.
        EXPECT_EQ(test.m_Bytes, ReadTextFile("Boardsets.dat.damaged"));
        EXPECT_FALSE(FileExists(CBoardSetInfoCache::kFileName));
        EXPECT_NE(std::string::npos, said.find("Boardsets.dat")) << said;
        // The look-up of a set goes on with a cache of its own making.
        ASSERT_NE(nullptr, cache->UpdateItem(0));
        EXPECT_EQ(1u, cache->GetItemCount());
        // UpdateItem has just saved a new file. With both the cache and that file gone, Load finds
        // nothing to read and must return false.
        DiscardBoardSetInfoCache();
        unlink(CBoardSetInfoCache::kFileName);
        EXPECT_FALSE(GetBoardSetInfoCache()->Load());
    }
}

// A summary counting more levels than a set holds (a negative count reads as a huge one) is
// dropped, said on standard error, and made again from its set when the set is next listed; the
// other summaries stay, and the file no longer holds it.
TEST_F(BoardSetInfoCacheTest, ASummaryWithAnImpossibleCountIsMadeAgainFromItsSet)
{
    struct CCase
    {
        const char* m_Count;
        bool m_Dropped;
    };
    // The limit lies between 999, which is kept, and 1000, which is dropped. As an unsigned number
    // -1 reads as 4294967295 and -2147483648 as 2147483648, so both are far above it.
    const CCase cases[] = {
        { "-1", true }, { "-2147483648", true }, { "4294967295", true }, { "1000", true },
        { "999", false }, { "0", false },
    };
    WriteSet("Resources/A.QZT", 1);
    WriteSet("Resources/B.QZT", 3);
    StartGameLists();
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_Count);
        DiscardBoardSetInfoCache();
        // An earlier case may have loaded B through UpdateItem(1). A set left loaded would refresh
        // its summary, so the sets are freed before each case.
        UnloadAll();
        // Only the second item gets the count under test; the first stays good in each case.
        // Neither has a sort rank, so an item taken from this file shows rank 0.
        WriteTextFile(CBoardSetInfoCache::kFileName,
                      std::string("CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\nItem Count=2\r\n"
                                  "Board Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=a\r\nDisplay Name=A\r\n"
                                  "Total Boards In Set=1\r\n}\r\n"
                                  "Board Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=b\r\nDisplay Name=Old B\r\n"
                                  "Total Boards In Set=") + test.m_Count + "\r\n}\r\n}\r\n}\r\n");
        testing::internal::CaptureStderr();
        CBoardSetInfoCache* cache = GetBoardSetInfoCache();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(FileExists("Boardsets.dat.damaged")) << "the other summaries are good";
        if (!test.m_Dropped) {
            EXPECT_EQ("", said);
            EXPECT_EQ(2u, cache->GetItemCount());
            continue;
        }
        EXPECT_NE(std::string::npos, said.find("The summary of the level set \"b\" in \"Boardsets.dat\" counts"))
            << said;
        EXPECT_EQ("a,A,0,1,-1", Items(cache));
        // A second cache reads the file again without a word, so the summary had been taken out on
        // disk and not just in memory.
        DiscardBoardSetInfoCache();
        testing::internal::CaptureStderr();
        EXPECT_EQ("a,A,0,1,-1", Items(GetBoardSetInfoCache())) << "the file no longer holds it";
        EXPECT_EQ("", testing::internal::GetCapturedStderr()) << "said once";
        // Rank 100, 3 boards and the capital B of the set's file name show that this item comes
        // from the set. The one in the file was "b" with rank 0.
        EXPECT_EQ("B,B,100,3,-1", Describe(GetBoardSetInfoCache()->UpdateItem(1))) << "made from the set";
    }
}

TEST_F(BoardSetInfoCacheTest, ARequiredSetThatIsGoneReadsAsNoneUntilTheSetIsLoaded)
{
    WriteSet("Resources/A.QZT", 1);
    WriteSet("Resources/B.QZT", 2, "Set Required To Unlock=A\r\n");
    StartGameLists();
    WriteTextFile(CBoardSetInfoCache::kFileName,
                  "CBoardSetInfoCache\r\n{\r\nBoard Sets=Array\r\n{\r\nItem Count=2\r\n"
                  "Board Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=b\r\nDisplay Name=Old B\r\n"
                  "Set Required To Unlock=Deleted Set\r\nTotal Boards In Set=6\r\n}\r\n"
                  "Board Set=CBoardSetInfoCacheItem\r\n{\r\nFile Name=a\r\nSet Required To Unlock=B\r\n}\r\n"
                  "}\r\n}\r\n");
    CBoardSetInfoCache* cache = GetBoardSetInfoCache();
    // "Deleted Set" is not in the list and becomes -1, while B is found and becomes its list index
    // 1. The second item gives no display name and no count, so these stay empty and 0.
    EXPECT_EQ("b,Old B,0,6,-1|a,,0,0,1", Items(cache)) << "the missing name reads as none";
    EXPECT_FALSE(FileExists("Boardsets.dat.damaged")) << "not damage";

    EXPECT_EQ("b,Old B,0,6,-1", Describe(cache->UpdateItem(1)));
    // Once B is loaded, its own file decides: it requires A, index 0. The item keeps the key "b"
    // it was read with, while name, rank and count are replaced.
    GetBoardSetArray()->GetItem(1);
    EXPECT_EQ("b,B,100,2,0", Describe(cache->UpdateItem(1))) << "its own set refreshes it";
}

// A value changed in memory after the last save reaches the file when the program ends through
// exit(); the normal quit leaves with _exit(), which skips the handler, and relies on the saves
// made at every change.
TEST_F(BoardSetInfoCacheTest, TheExitTimeHandlerSavesWhatTheLastSaveMissed)
{
    WriteSet("Resources/A.QZT", 1);
    StartGameLists();
    ASSERT_EQ("A,A,100,1,-1", Describe(GetBoardSetInfoCache()->UpdateItem(0)));
    ASSERT_TRUE(FileExists(CBoardSetInfoCache::kFileName)) << "the new item was saved at once";

    struct CCase
    {
        const char* m_What;
        bool        m_Handlers;     // exit() rather than _exit()
        const char* m_OnDisk;       // the item as the next start reads it
    };
    // The _exit case has to come first, because the exit case changes the file that both of them
    // start from.
    const CCase cases[] = {
        { "_exit skips the handler: the file keeps the last save", false, "A,A,100,1,-1" },
        { "exit runs the handler: the change is saved", true, "A,Changed,100,9,-1" },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        // The statement runs in a child process, so the changed item is gone with it. What the
        // parent can see of the change is what reached the file.
        EXPECT_EXIT(
            {
                CBoardSetInfoCacheItem* item = GetBoardSetInfoCache()->GetItem(0);
                item->m_DisplayName = CJString("Changed");
                item->m_TotalBoardsInSet = 9;
                if (test.m_Handlers)
                    exit(0);
                _exit(0);
            },
            testing::ExitedWithCode(0), "");
        // The parent still holds the unchanged item in memory and must drop it to see what the
        // child left on disk.
        DiscardBoardSetInfoCache();
        EXPECT_EQ(test.m_OnDisk, Items(GetBoardSetInfoCache()));
        EXPECT_FALSE(FileExists("Boardsets.dat.damaged"));
    }
}
