// File-name arrays and file lists: filling from a search, play orders, shuffles and paths.
#include "DirectoryTree.h"
#include "FileList.h"
#include "FileSystem.h"
#include "FileTestSupport.h"
#include "RandomGenerator.h"
#include "ZipTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

using FileTestSupport::WriteDiskFile;

namespace {

void MakeFolder(const char* path)
{
    // mkdir fails for a folder that exists already, so a test that makes the same folder twice has
    // to remove it in between.
    ASSERT_EQ(mkdir(path, 0700), 0) << path;
}

// "Music/" holding the files in the order given (the disk lists them by name).
void MakeMusicFolder(std::vector<std::string> names)
{
    MakeFolder("Music");
    for (const std::string& name : names)
        WriteDiskFile("Music/" + name, name);
}

// The search takes only "ogg" files below "Music/" and leaves the recursion mode at its default,
// which enters sub-folders. The comparison matters for the mode sorted by the caller.
uint32_t LoadMusic(CFileList& list, int32_t mode, FileListCompare compare = nullptr)
{
    CFileSearchSpec search;
    search.SetFileSearch("Music/", "ogg");
    return list.Load(search, mode, compare, 0);
}

std::vector<std::string> NextNames(CFileList& list, int count, const char* preferred = nullptr)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        // The preferred name goes with the first call only, so the names after it show how the
        // rest of the round was changed. A null answer is recorded as "<null>", since a
        // std::string cannot be made from null.
        const char* name = list.NextName(i == 0 ? preferred : nullptr);
        names.push_back(name ? name : "<null>");
    }
    return names;
}

using Names = std::vector<std::string>;

// Mounts "Data.ZIP" holding the entries and makes "Data" the data folder, after writing the disk
// files below "Data/".
void MountDataWith(std::vector<std::string> diskNames, std::vector<std::string> archiveNames)
{
    // The text of an archived file is 9 characters longer than that of a disk file with the same
    // name. The size found therefore tells which of the two was taken.
    ZipTestSupport::TestArchive archive;
    for (const std::string& name : archiveNames)
        archive.entries.push_back(ZipTestSupport::TestEntry(name, "archived " + name));
    WriteDiskFile("Data.ZIP", ZipTestSupport::Build(archive).bytes);
    for (const std::string& name : diskNames) {
        // Disk names need a folder part. Without a slash, rfind gives npos and the whole name
        // would be made into a folder where the file should go.
        ZipTestSupport::MakeFolders("Data/" + name.substr(0, name.rfind('/')));
        WriteDiskFile("Data/" + name, name);
    }
    // Comes last because the archive and the disk files must be in place when the file system
    // starts.
    InitFileSystem("Data", false, true);
    ASSERT_TRUE(AreArchivesPresent());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CFileNameArray
// ---------------------------------------------------------------------------------------------

TEST(FileNameArray, HoldsNamesWithTheirInformation)
{
    CFileNameArray names;
    names.AddName("Data/readme.txt", CFileInformation{ 12, 345 });
    names.AddName("Data/b.txt", CFileInformation{ 0, 0 });

    EXPECT_EQ(names.GetCount(), 2u);
    EXPECT_TRUE(names.FindName("README.TXT") == false);            // the whole name counts
    EXPECT_TRUE(names.FindName("DATA/README.TXT"));
    EXPECT_FALSE(names.FindName("Data/readme.tx"));
    EXPECT_STREQ(names.GetName(0), "Data/readme.txt");
    EXPECT_STREQ(names.GetNameString(1).GetText(), "Data/b.txt");
    // An index equal to the count is answered with null, for the name as for the record.
    EXPECT_EQ(names.GetName(2), nullptr);
    ASSERT_NE(names.GetRecord(0), nullptr);
    EXPECT_EQ(names.GetRecord(0)->m_Size, 12u);
    EXPECT_EQ(names.GetRecord(0)->m_Time, 345);
    EXPECT_EQ(names.GetRecord(2), nullptr);
    EXPECT_EQ(names.FindIndex("data/B.TXT", -1), 1);                // the list interface sees them

    names.RemoveAll();
    EXPECT_EQ(names.GetCount(), 0u);
    EXPECT_FALSE(names.FindName("Data/b.txt"));
}

TEST(FileNameArray, ListCallbackKeepsEachNameOnce)
{
    CFileNameArray names;
    CEnumerateFilesCallbackTemplate<CFileNameArray> callback(&names);
    EXPECT_TRUE(callback.ReportFile("Levels/a.txt", 5, 7));
    // Refused because the name is held in another case. The first record must keep its size 5 and
    // not take the 9.
    EXPECT_FALSE(callback.ReportFile("LEVELS/A.TXT", 9, 9));
    EXPECT_TRUE(callback.ReportFile("Levels/b.txt", 6, 8));
    EXPECT_EQ(callback.GetCount(), 2u);
    EXPECT_EQ(names.GetRecord(0)->m_Size, 5u);
    EXPECT_EQ(names.GetRecord(1)->m_Time, 8);
}

TEST(FileNameArray, EnumerateEmptiesAndFillsFromTheDisk)
{
    MakeFolder("Levels");
    MakeFolder("Levels/Sub");
    MakeFolder("Levels/-Source");
    WriteDiskFile("Levels/a.txt", "abc");
    WriteDiskFile("Levels/Sub/b.TXT", "hello");
    WriteDiskFile("Levels/-Source/c.txt", "x");
    WriteDiskFile("Levels/d.dat", "x");

    CFileNameArray names;
    // A name from before the search must be gone afterwards, because Enumerate empties the array
    // first.
    names.AddName("Old/name.txt", CFileInformation{ 1, 1 });
    CFileSearchSpec search;
    search.SetFileSearch("Levels/", "txt");
    // c.txt lies in a "-" folder, which the default recursion mode does not enter, and d.dat has
    // the wrong extension. That leaves 2 of the 4 files.
    ASSERT_EQ(names.Enumerate(search, 0), 2u);
    EXPECT_STREQ(names.GetName(0), "Levels/a.txt");
    EXPECT_STREQ(names.GetName(1), "Levels/Sub/b.TXT");
    EXPECT_EQ(names.GetRecord(0)->m_Size, 3u);
    EXPECT_EQ(names.GetRecord(1)->m_Size, 5u);

    EXPECT_EQ(names.Enumerate(search, 0), 2u);                        // not doubled
    CFileSearchSpec none;
    none.SetFileSearch("Missing/", "txt");
    // A search without results also empties the array, so the two names of the search before do
    // not stay.
    EXPECT_EQ(names.Enumerate(none, 0), 0u);
}

// Disk names come first; a name also in the archive is held once, with its disk size.
TEST(FileNameArray, NameOnDiskAndInAnArchiveIsHeldOnce)
{
    MountDataWith({ "Levels/a.txt" }, { "Levels/A.TXT", "Levels/b.txt", "Other/c.txt" });
    CFileNameArray names;
    CFileSearchSpec search;
    search.SetFileSearch("Levels/", "txt");
    // "Levels/A.TXT" in the archive is the disk's "Levels/a.txt" in another case, and
    // "Other/c.txt" is outside the folder. So 1 disk name and 1 archive name remain.
    ASSERT_EQ(names.Enumerate(search, 0), 2u);
    EXPECT_STREQ(names.GetName(0), "Levels/a.txt");
    EXPECT_EQ(names.GetRecord(0)->m_Size, 12u);                     // "Levels/a.txt"
    EXPECT_STREQ(names.GetName(1), "Levels/b.txt");
    EXPECT_EQ(names.GetRecord(1)->m_Size, 21u);                     // "archived Levels/b.txt"
    EXPECT_NE(names.GetRecord(1)->m_Time, 0);                       // the entry's time
}

TEST(FileNameArray, TrimsAndSortsNames)
{
    CFileNameArray names;
    for (const char* name : { "Levels/b.TXT", "levels/a.qzt", "Levels/C.txt.txt", "Other/d.txt" })
        names.AddName(name, CFileInformation{ 0, 0 });
    CFileSearchSpec search;
    search.SetFileSearch("Levels/", ".txt");
    search.AddExtension("qzt");

    // Takes one matching extension off each name, ignoring case. "Levels/C.txt.txt" loses only the
    // last ".txt" and stays "Levels/C.txt".
    names.RemoveExtensions(search);
    // The folder is matched ignoring case, so "levels/a" is cut as well. "Other/d" does not start
    // with it and is left whole.
    names.RemoveFolderPrefix(search);
    Names trimmed;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        trimmed.push_back(names.GetName(i));
    EXPECT_EQ(trimmed, Names({ "b", "a", "C.txt", "Other/d" }));

    // Without a comparison the names are sorted ignoring case, so "b" comes before "C.txt". By
    // plain character codes the capital would come first.
    names.Sort(nullptr);
    Names sorted;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        sorted.push_back(names.GetName(i));
    EXPECT_EQ(sorted, Names({ "a", "b", "C.txt", "Other/d" }));

    // Reversed strcmp puts small letters before capitals: "b", "a", "Other/d", "C.txt".
    names.Sort([](const char* a, const char* b) { return strcmp(b, a); });
    EXPECT_STREQ(names.GetName(0), "b");
    EXPECT_STREQ(names.GetName(3), "C.txt");
}

// ---------------------------------------------------------------------------------------------
// CFileList: loading
// ---------------------------------------------------------------------------------------------

TEST(FileList, LoadKeepsNamesRelativeToTheFolderWithATree)
{
    MakeMusicFolder({ "a.ogg", "b.ogg", "notes.txt" });
    MakeFolder("Music/Calm");
    WriteDiskFile("Music/Calm/sea.OGG", "12345");

    CFileList list;
    // Load replaces the list, so this entry must not be among the 3 names counted.
    list.AddFile("stale.ogg", 1);
    ASSERT_EQ(LoadMusic(list, CFileList::kPlayInOrder), 3u);
    EXPECT_FALSE(list.IsLoading());
    // Collected in a set because the order of the names is not what this test is about.
    std::set<std::string> names;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        names.insert(list.GetItemName(i));
    EXPECT_EQ(names, std::set<std::string>({ "a.ogg", "b.ogg", "Calm/sea.OGG" }));
    int32_t sea = list.FindIndex("calm/SEA.ogg", -1);
    ASSERT_NE(sea, -1);
    EXPECT_EQ(list.GetItem(sea)->m_UserWord, 5u);                  // the size found
    EXPECT_EQ(list.GetName(3), nullptr);
    // Past the end the string form answers with an empty string, where GetName answers with null.
    EXPECT_STREQ(list.GetNameString(3).GetText(), "");

    CDirectoryTree* tree = list.GetDirectoryTree();
    ASSERT_NE(tree, nullptr);
    // The tree works on the list itself, and an item has the same index in both. The index found
    // above can therefore be used in the tree directly.
    EXPECT_EQ(tree->GetVirtualArray(), &list);
    EXPECT_EQ(tree->GetItemCount(), 3u);
    EXPECT_STREQ(tree->GetPath(sea).GetText(), "Calm/sea.OGG");
    // The folder "Calm" is a node of its own above the file. It is not among the 3 items counted.
    EXPECT_STREQ(tree->GetName(tree->GetParent(sea)).GetText(), "Calm");
}

// The archive's names follow the disk's in the order found; the sorted mode sorts them all.
TEST(FileList, LoadTakesDiskAndArchiveNamesOnce)
{
    MountDataWith({ "Music/x.ogg", "Music/z.ogg" }, { "Music/X.OGG", "Music/a.ogg", "Music/Deep/b.ogg" });
    CFileList list;
    // "Music/X.OGG" in the archive is the disk's "x.ogg", so five names found give four items.
    ASSERT_EQ(LoadMusic(list, CFileList::kPlayInOrder), 4u);
    // x and z come from the disk and a and Deep/b from the archive. Each source is in name order,
    // but the two are not merged.
    EXPECT_EQ(NextNames(list, 4), Names({ "x.ogg", "z.ogg", "a.ogg", "Deep/b.ogg" }));
    EXPECT_STREQ(list.GetCurrentPath().GetText(), "Music/Deep/b.ogg");
    // Loading again also starts the play position afresh. The fifth name goes round to the first.
    ASSERT_EQ(LoadMusic(list, CFileList::kPlaySorted), 4u);
    EXPECT_EQ(NextNames(list, 5), Names({ "a.ogg", "Deep/b.ogg", "x.ogg", "z.ogg", "a.ogg" }));
}

TEST(FileList, EmptyListAnswersNull)
{
    CFileList list;
    EXPECT_EQ(list.NextName(nullptr), nullptr);
    EXPECT_TRUE(list.GetNextPath("a.ogg").IsEmpty());
    EXPECT_EQ(list.GetCurrentName(), nullptr);
    EXPECT_TRUE(list.GetCurrentPath().IsEmpty());
    // There is no tree before the first Load. After a Load there is one even for an empty list,
    // with a root that has no children.
    EXPECT_EQ(list.GetDirectoryTree(), nullptr);

    // Modes 0 to 3 must each cope with nothing to sort or shuffle, and without a comparison from
    // the caller.
    for (int32_t mode = 0; mode <= 3; ++mode) {
        EXPECT_EQ(LoadMusic(list, mode), 0u);                       // no such folder
        EXPECT_EQ(list.NextName(nullptr), nullptr);
        ASSERT_NE(list.GetDirectoryTree(), nullptr);
        EXPECT_EQ(list.GetDirectoryTree()->GetChildCount(list.GetDirectoryTree()->GetRoot()), 0u);
    }
}

// ---------------------------------------------------------------------------------------------
// CFileList: play orders
// ---------------------------------------------------------------------------------------------

TEST(FileList, InOrderModeGoesRoundAndPathsJoinTheFolder)
{
    MakeMusicFolder({ "A.ogg", "B.ogg", "C.ogg" });
    CFileList list;
    ASSERT_EQ(LoadMusic(list, CFileList::kPlayInOrder), 3u);
    // Loading does not choose an item, so there is no current one until NextName has been called.
    EXPECT_EQ(list.GetCurrentName(), nullptr);
    EXPECT_EQ(NextNames(list, 5), Names({ "A.ogg", "B.ogg", "C.ogg", "A.ogg", "B.ogg" }));
    EXPECT_STREQ(list.GetCurrentName(), "B.ogg");
    EXPECT_STREQ(list.GetCurrentPath().GetText(), "Music/B.ogg");
    // GetNextPath moves on just as NextName does, so the current item is "C.ogg" from here on.
    EXPECT_STREQ(list.GetNextPath(nullptr).GetText(), "Music/C.ogg");
    // The path is made by joining alone, so the name need not be in the list.
    EXPECT_STREQ(list.GetPath("x/y.ogg").GetText(), "Music/x/y.ogg");
    EXPECT_TRUE(list.GetPath(nullptr).IsEmpty());
    // Each path is a string of its own: a later call changes no earlier answer, even when the
    // earlier path is the name.
    CJString current = list.GetCurrentPath();
    // The argument is already a full path, but the folder is put in front again, which gives
    // "Music/" twice.
    EXPECT_STREQ(list.GetPath(current.GetText()).GetText(), "Music/Music/C.ogg");
    EXPECT_STREQ(current.GetText(), "Music/C.ogg");
}

// The preferred item plays next; the rest of the round keeps its order.
TEST(FileList, PreferredNameMovesToThePlayPosition)
{
    MakeMusicFolder({ "A.ogg", "B.ogg", "C.ogg", "D.ogg" });
    struct Case
    {
        int         handedOut;          // NextName calls before the preferred one
        const char* preferred;
        Names       expected;           // the preferred call and those after it
    };
    // In the first case A has been played and the position is 1. C moves there, the order becomes
    // A C B D, and the calls give C, B, D and then A. In the second case A moves from behind the
    // position to just before C. The order becomes B A C D and play goes on from A, so B opens the
    // next round.
    const Case cases[] = {
        { 1, "C.ogg", { "C.ogg", "B.ogg", "D.ogg", "A.ogg" } },
        // Already played this round: it is played again, and the next round begins with the
        // item that came after it.
        { 2, "a.OGG", { "A.ogg", "C.ogg", "D.ogg", "B.ogg" } },
        { 0, "D.ogg", { "D.ogg", "A.ogg", "B.ogg", "C.ogg" } },
        { 4, "C.ogg", { "C.ogg", "A.ogg", "B.ogg", "D.ogg" } },       // at the start of a round
        { 1, "Other/Folder/c.ogg", { "C.ogg", "B.ogg", "D.ogg", "A.ogg" } },   // by file-name part
        { 1, "missing.ogg", { "B.ogg", "C.ogg", "D.ogg", "A.ogg" } },
    };
    for (const Case& c : cases) {
        // A new list for each case, because a preferred name changes the order for good.
        CFileList list;
        ASSERT_EQ(LoadMusic(list, CFileList::kPlayInOrder), 4u);
        // Only moves the play position on. The names are not needed.
        NextNames(list, c.handedOut);
        EXPECT_EQ(NextNames(list, 4, c.preferred), c.expected) << c.handedOut << " " << c.preferred;
    }
}

TEST(FileList, SortedModesStartWithTheFirstName)
{
    CFileList list;
    for (const char* name : { "b.ogg", "C.ogg", "a.ogg" })
        list.AddFile(name, 0);
    list.Sort(nullptr);
    // Four calls on three items leave the position at 1 in the second round, which the check after
    // the next sort depends on.
    EXPECT_EQ(NextNames(list, 4), Names({ "a.ogg", "b.ogg", "C.ogg", "a.ogg" }));

    // The caller's comparison is given the items themselves.
    list.Sort([](const CFileListItem* a, const CFileListItem* b) { return -CFileList::SCompareNames(a, b); });
    // The order is now C, b, a and the position is still 1, so b and a follow before the round
    // starts again with C.
    EXPECT_EQ(NextNames(list, 3), Names({ "b.ogg", "a.ogg", "C.ogg" }));   // the position stays

    MakeMusicFolder({ "x.ogg", "Y.ogg", "z.ogg" });
    // Unlike Sort, a Load puts the position back, so play starts with the first name.
    ASSERT_EQ(LoadMusic(list, CFileList::kPlaySorted), 3u);
    EXPECT_EQ(NextNames(list, 4), Names({ "x.ogg", "Y.ogg", "z.ogg", "x.ogg" }));
    ASSERT_EQ(LoadMusic(list, CFileList::kPlaySortedByCaller,
                        [](const CFileListItem* a, const CFileListItem* b) { return -CFileList::SCompareNames(a, b); }),
              3u);
    EXPECT_EQ(NextNames(list, 4), Names({ "z.ogg", "Y.ogg", "x.ogg", "z.ogg" }));
}

TEST(FileList, AddedFilePlaysAtTheEndOfTheRound)
{
    MakeMusicFolder({ "A.ogg", "B.ogg" });
    CFileList list;
    ASSERT_EQ(LoadMusic(list, CFileList::kPlayInOrder), 2u);
    EXPECT_STREQ(list.NextName(nullptr), "A.ogg");
    // The new file goes behind the last item while the position is at B. It is therefore played in
    // the current round, after B and before A comes again.
    list.AddFile("Extra.ogg", 77);
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetItem(2)->m_UserWord, 77u);
    EXPECT_EQ(NextNames(list, 3), Names({ "B.ogg", "Extra.ogg", "A.ogg" }));
}

// The shuffle swaps each place in turn with the place of the next draw below the count.
TEST(FileList, ShuffleFollowsTheSharedGenerator)
{
    MakeMusicFolder({ "0.ogg", "1.ogg", "2.ogg", "3.ogg", "4.ogg", "5.ogg", "6.ogg" });
    g_RandomGeneratorA.Seed(1234567);
    CRandomGenerator draws;
    // Copied after the seeding and before the Load, so that both generators give the same draws.
    draws.CopyState(g_RandomGeneratorA);
    Names expected = { "0.ogg", "1.ogg", "2.ogg", "3.ogg", "4.ogg", "5.ogg", "6.ogg" };
    // Each draw is below the full count and not below the places still left, so a place already
    // done can be swapped again. If the first draw is 3, for example, "0.ogg" and "3.ogg" change
    // places.
    for (uint32_t i = 0; i < 7; ++i)
        std::swap(expected[i], expected[draws.NextBelow(7)]);

    CFileList list;
    ASSERT_EQ(LoadMusic(list, CFileList::kPlayShuffled), 7u);
    EXPECT_EQ(NextNames(list, 7), expected);
    // The copied generator has its own count, so these 7 draws are the list's. Playing the first
    // round to its end takes no further draw.
    EXPECT_EQ(g_RandomGeneratorA.GetDrawCount(), 7u);                // one draw per place
}

// Every round hands out each item once, and never starts with the item that ended the round
// before; a single item is handed out again and again.
TEST(FileList, ShuffledRoundsArePermutationsThatDoNotRepeatAcrossTheSeam)
{
    for (int items : { 1, 2, 3, 5 }) {
        // Made anew for each number of items, which is why the folder is removed at the end of the
        // pass.
        MakeFolder("Music");
        std::set<std::string> all;
        for (int i = 0; i < items; ++i) {
            std::string name = std::to_string(i) + ".ogg";
            WriteDiskFile("Music/" + name, "x");
            all.insert(name);
        }
        g_RandomGeneratorA.Seed(20240 + items);
        CFileList list;
        ASSERT_EQ(LoadMusic(list, CFileList::kPlayShuffled), uint32_t(items));
        std::string last;
        for (int round = 0; round < 40; ++round) {
            // As many names as there are items make exactly one round, so the seams lie between
            // two calls of NextNames.
            Names names = NextNames(list, items);
            // The set drops repeats. With as many names as items it can equal the full set only if
            // each item came once.
            EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), all);
            // The first round has none before it, and a single item cannot avoid following itself.
            if (items >= 2 && round > 0) {
                EXPECT_NE(names[0], last) << items << " items, round " << round;
            }
            last = names.back();
        }
        // rmdir removes only an empty folder, so the files have to go first. Otherwise the
        // MakeFolder of the next pass would fail.
        for (int i = 0; i < items; ++i)
            remove(("Music/" + std::to_string(i) + ".ogg").c_str());
        rmdir("Music");
    }
}
