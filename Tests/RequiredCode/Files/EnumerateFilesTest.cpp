// File enumeration: the search settings, the disk walk, the listing of one archive's
// entries, and the ready-made callbacks.
#include "EnumerateFiles.h"
#include "FileFlags.h"
#include "HalUnix.h"
#include "ZipTestSupport.h"
#include "ZipFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace ZipTestSupport;

// Records every reported entry; optionally drops names it holds already (ignoring case).
class CNameList : public CEnumerateFilesCallback
{
public:
    explicit CNameList(bool dropDuplicates = false) : m_DropDuplicates(dropDuplicates) {}
    uint32_t GetCount() override { return (uint32_t)m_Names.size(); }
    void     OnFile(const char* name, const CFileInformation& information) override
    {
        // The three vectors grow together, so one index gives the name, size and time of the same
        // entry.
        m_Names.push_back(name);
        m_Sizes.push_back(information.m_Size);
        m_Times.push_back(information.m_Time);
    }
    // Answers true only when dropping is switched on and the name is held already. The names are
    // searched one by one, which is fine for the handful a test reports.
    bool     IsFull(const char* name) override
    {
        if (!m_DropDuplicates)
            return false;
        for (const std::string& held : m_Names)
            if (strcasecmp(held.c_str(), name) == 0)
                return true;
        return false;
    }

    bool                     m_DropDuplicates;
    std::vector<std::string> m_Names;
    std::vector<uint32_t>    m_Sizes;
    std::vector<int64_t>     m_Times;
};

typedef std::vector<std::string> Names;

// Creates the folders on the way first, as "Levels/Sub" for "Levels/Sub/d.txt". A path without a
// slash goes straight into the working folder. The default text is one byte long, and the size
// checks below count on that.
void MakeFile(const std::string& path, const std::string& text = "x")
{
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
        MakeFolders(path.substr(0, slash));
    WriteDiskFile(path, text);
}

// ---- Search settings ------------------------------------------------------------------------

TEST(FileSearchSpec, FileAndFolderSearchesSetTheirFields)
{
    // A new search has recursion mode 1, no options and no extension. Other tests leave the mode
    // unset and rely on this.
    CFileSearchSpec search;
    EXPECT_EQ(1u, search.GetRecursion());
    EXPECT_FALSE(search.GetFoldersOnly());
    EXPECT_EQ(0u, search.GetOptions());
    EXPECT_STREQ("", search.GetPath());
    EXPECT_EQ(0u, search.GetExtensionCount());

    search.SetRecursion(2);
    search.SetOptions(1);
    // The dot before the extension is dropped when it is stored. The path, prefix and extensions
    // are replaced, while the recursion and options set before stay.
    search.SetFileSearch("Levels/", ".qzt");
    EXPECT_STREQ("Levels/", search.GetPath());
    EXPECT_EQ(1u, search.GetExtensionCount());
    EXPECT_STREQ("qzt", search.GetExtension(0));
    EXPECT_STREQ("", search.GetPrefix());
    EXPECT_EQ(2u, search.GetRecursion()) << "kept";
    EXPECT_EQ(1u, search.GetOptions()) << "kept";

    // "qzt" holds slot 0, so "a", "b", "c" and "d" fill slots 1 to 4 and "e" finds no room.
    for (const char* extension : { "a", ".b", "c", "d", "e" })
        search.AddExtension(extension);
    EXPECT_EQ(5u, search.GetExtensionCount()) << "the sixth extension is ignored";
    EXPECT_STREQ("b", search.GetExtension(2));
    EXPECT_STREQ("d", search.GetExtension(4));

    CFileSearchSpec copy(search);
    // A folder search for source folders sets the prefix "-", and the five extensions give way to
    // a single empty one. The copy was taken before this, so it must still show the file search.
    search.SetFolderSearch("Art/", true);
    EXPECT_TRUE(search.GetFoldersOnly());
    EXPECT_STREQ("-", search.GetPrefix());
    EXPECT_EQ(1u, search.GetExtensionCount());
    EXPECT_STREQ("", search.GetExtension(0));
    EXPECT_STREQ("Levels/", copy.GetPath()) << "a copy keeps its own fields";
    EXPECT_STREQ("d", copy.GetExtension(4));
    search.SetFolderSearch("Art/", false);
    EXPECT_STREQ("", search.GetPrefix());
}

// ---- The disk walk --------------------------------------------------------------------------

class EnumerateDiskTest : public testing::Test
{
protected:
    // The names mix upper and lower case to test both the matching and the order. The folders
    // cover the special cases: a "-" prefix, a dot in the name, and "Cache". A.txt has 1 byte and
    // b.TXT has 2, so their sizes tell them apart.
    void SetUp() override
    {
        MakeFile("Levels/b.TXT", "bb");
        MakeFile("Levels/A.txt", "a");
        MakeFile("Levels/c.dat");
        MakeFile("Levels/Sub/d.txt");
        MakeFile("Levels/-Source/e.txt");
        MakeFile("Levels/dotted.folder/f.txt");
        MakeFile("Levels/Cache/g.txt");
    }

    // Before the file system starts the data folder is ".", the working folder.
    Names Search(const char* folder, const char* extension, uint32_t recursion, uint32_t options = 0)
    {
        CFileSearchSpec search;
        search.SetFileSearch(folder, extension);
        search.SetRecursion(recursion);
        search.SetOptions(options);
        CNameList names;
        uint32_t count = EnumerateFiles(&names, search, 0);
        // The count returned is the callback's own, so it must agree with the names recorded.
        EXPECT_EQ(count, names.m_Names.size());
        return names.m_Names;
    }
};

TEST_F(EnumerateDiskTest, RecursionModesAndNameOrder)
{
    // Mode 1 enters sub-folders except those starting with "-", mode 0 enters those too, and mode
    // 2 stays in the folder given. A folder's own files come before those of its sub-folders, each
    // group sorted ignoring case. The file in "dotted.folder" is missing in modes 0 and 1 alike.
    EXPECT_EQ(Names({ "Levels/A.txt", "Levels/b.TXT", "Levels/Cache/g.txt", "Levels/Sub/d.txt" }),
              Search("Levels/", "txt", 1)) << "source folders and folders with a dot are not entered";
    EXPECT_EQ(Names({ "Levels/A.txt", "Levels/b.TXT", "Levels/-Source/e.txt", "Levels/Cache/g.txt", "Levels/Sub/d.txt" }),
              Search("Levels/", "txt", 0));
    EXPECT_EQ(Names({ "Levels/A.txt", "Levels/b.TXT" }), Search("Levels/", "TXT", 2));
    EXPECT_EQ(Names({ "A.txt", "b.TXT" }), Search("Levels/", "txt", 2, 1)) << "bare names";
    // The reported names carry the folder's spelling on the disk, not the one searched for.
    EXPECT_EQ(Names({ "Levels/A.txt", "Levels/b.TXT" }), Search("LEVELS/", "txt", 2))
        << "the folder is found whatever its case";
    // A missing folder is an empty result and not an error.
    EXPECT_EQ(Names(), Search("Missing/", "txt", 0));
}

TEST_F(EnumerateDiskTest, ExtensionsAreListedInTurnWithSizes)
{
    CFileSearchSpec search;
    // "dat" is given first, so c.dat is reported ahead of A.txt although it sorts behind it. Names
    // are ordered only within one extension.
    search.SetFileSearch("Levels/", "dat");
    search.AddExtension("txt");
    search.SetRecursion(2);
    CNameList names;
    EnumerateFiles(&names, search, 0);
    EXPECT_EQ(Names({ "Levels/c.dat", "Levels/A.txt", "Levels/b.TXT" }), names.m_Names);
    EXPECT_EQ(std::vector<uint32_t>({ 1, 1, 2 }), names.m_Sizes);
    // The disk walk reports 0 for the time. Entries of an archive come with a real one, as the
    // archive tests below show.
    EXPECT_EQ(std::vector<int64_t>({ 0, 0, 0 }), names.m_Times);

    CFileSearchSpec every;
    every.SetFileSearch("Levels/Sub/", "");
    EXPECT_EQ(1u, CountFiles(every, 0)) << "an empty extension matches every file";
}

TEST_F(EnumerateDiskTest, AbsoluteFolderKeepsItsPath)
{
    // With FILE_ABSOLUTE the path is taken as it stands and not below the data folder, and the
    // names reported start with the same full path.
    const std::string folder = WorkingFolder() + "/Levels/Sub/";
    CFileSearchSpec search;
    search.SetFileSearch(folder.c_str(), "txt");
    CNameList names;
    EnumerateFiles(&names, search, FILE_ABSOLUTE);
    EXPECT_EQ(Names({ folder + "d.txt" }), names.m_Names);
}

TEST_F(EnumerateDiskTest, FolderSearchesListFoldersWithThePrefix)
{
    CFileSearchSpec search;
    search.SetFolderSearch("Levels/", false);
    // Mode 2 limits the list to direct sub-folders. It is set once, because the second
    // SetFolderSearch below keeps it.
    search.SetRecursion(2);
    CNameList folders;
    EnumerateFiles(&folders, search, 0);
    // "dotted.folder" is listed here although the file searches do not enter it: the rule about
    // dots is for going into a folder, not for naming it.
    EXPECT_EQ(Names({ "Levels/-Source", "Levels/Cache", "Levels/dotted.folder", "Levels/Sub" }), folders.m_Names);
    EXPECT_EQ(std::vector<uint32_t>({ 0, 0, 0, 0 }), folders.m_Sizes);

    search.SetFolderSearch("Levels/", true);
    CNameList sources;
    EnumerateFiles(&sources, search, 0);
    EXPECT_EQ(Names({ "Levels/-Source" }), sources.m_Names);
}

TEST_F(EnumerateDiskTest, ZipSearchesSkipCacheFolders)
{
    // This archive would match by extension. Only zip searches pass over "Cache", since g.txt in
    // the same folder is found by the "txt" searches above.
    MakeFile("Levels/Cache/built.zip");
    MakeFile("Levels/Sub/Extra.ZIP");
    EXPECT_EQ(Names({ "Levels/Sub/Extra.ZIP" }), Search("Levels/", "zip", 0));
    EXPECT_EQ(Names({ "Levels/Sub/Extra.ZIP" }), Search("Levels/", "ZIP", 0));
}

TEST_F(EnumerateDiskTest, DroppedExtensionsAndRequiredExtensions)
{
    CFileSearchSpec search;
    search.SetFileSearch("./Levels/", "txt");
    search.SetRecursion(2);
    CNameList bare;
    // The flag true drops the extension from the reported names. The last argument, 2, is the
    // length of the "./" that they leave out, so "./Levels/A.txt" comes back as "Levels/A".
    EnumerateFolder(&bare, search, true, nullptr, 2);
    EXPECT_EQ(Names({ "Levels/A", "Levels/b" }), bare.m_Names);

    search.SetFolderSearch("./Levels/", false);
    search.SetRecursion(0);
    CNameList holding;
    // With a required extension a folder is reported only if it holds such a file. c.dat lies in
    // "Levels" itself, the folder being searched, which is not one of the results.
    EnumerateFolder(&holding, search, false, "dat", 2);
    EXPECT_EQ(Names(), holding.m_Names) << "no sub-folder holds a .dat file";
    MakeFile("Levels/Sub/h.dat");
    // The same callback can be used again because the first search left it empty.
    EnumerateFolder(&holding, search, false, "dat", 2);
    EXPECT_EQ(Names({ "Levels/Sub" }), holding.m_Names);
}

TEST_F(EnumerateDiskTest, LinkedFolderLoopEnds)
{
    // A link's target is taken from the folder the link is in, so "Up" leads back to "Levels". A
    // walk that followed it blindly would go on through Sub/Up/Sub/Up, and even one extra turn
    // would report files twice.
    ASSERT_EQ(0, symlink("..", "Levels/Sub/Up"));
    EXPECT_EQ(Names({ "Levels/A.txt", "Levels/b.TXT", "Levels/-Source/e.txt", "Levels/Cache/g.txt", "Levels/Sub/d.txt" }),
              Search("Levels/", "txt", 0));
}

// ---- Listing the entries of an archive ------------------------------------------------------

class EnumerateArchiveTest : public testing::Test
{
protected:
    // Builds an archive with the entries in the order given and opens it under the mount path. The
    // default "/" adds nothing to the entry names. The archive belongs to the fixture, which is
    // made anew for each test.
    void Open(const std::vector<TestEntry>& entries, const char* mountPath = "/")
    {
        TestArchive made;
        made.entries = entries;
        const std::string path = WorkingFolder() + "/listed.zip";
        WriteDiskFile(path, Build(made).bytes);
        // The path is a full one, so it needs FILE_ABSOLUTE to be found outside the data folder's
        // rules.
        ASSERT_TRUE(m_Archive.Open(path.c_str(), false, mountPath, false, FILE_ABSOLUTE));
    }

    Names Files(const char* folder, const char* extension, uint32_t recursion, uint32_t options = 0)
    {
        CFileSearchSpec search;
        search.SetFileSearch(folder, extension);
        search.SetRecursion(recursion);
        search.SetOptions(options);
        CNameList names;
        m_Archive.EnumerateEntries(&names, search);
        return names.m_Names;
    }

    Names Folders(const char* folder, bool sourceOnly, uint32_t recursion, uint32_t options = 0)
    {
        CFileSearchSpec search;
        search.SetFolderSearch(folder, sourceOnly);
        search.SetRecursion(recursion);
        search.SetOptions(options);
        CNameList names;
        m_Archive.EnumerateEntries(&names, search);
        return names.m_Names;
    }

    CZipFile m_Archive;
};

TEST_F(EnumerateArchiveTest, FileSearchKeepsToTheFolderAndTheRecursionMode)
{
    Open({ { "Levels/a.txt", "aa" }, { "Levels/Sub/", "" }, { "Levels/Sub/b.TXT", "b" }, { "Levels/-Source/c.txt", "c" },
           { "LevelsX/y.txt", "y" }, { "Other/x.txt", "x" }, { "Levels/d.dat", "d" } });
    // "LevelsX/y.txt" must stay out: the folder is compared with its closing slash, so a longer
    // name with the same start is no match.
    EXPECT_EQ(Names({ "Levels/a.txt", "Levels/Sub/b.TXT" }), Files("Levels/", "txt", 1));
    EXPECT_EQ(Names({ "Levels/a.txt" }), Files("Levels/", "txt", 2));
    // The entries come in one order over their whole path, ignoring case, and "-" sorts before
    // letters. So "-Source/c.txt" precedes "a.txt", while the disk walk lists a folder's own files
    // first.
    EXPECT_EQ(Names({ "Levels/-Source/c.txt", "Levels/a.txt", "Levels/Sub/b.TXT" }), Files("levels/", "TXT", 0));
    EXPECT_EQ(Names({ "c.txt", "a.txt", "b.TXT" }), Files("Levels/", "txt", 0, 1));
    EXPECT_EQ(Names({ "Levels/-Source/c.txt", "Levels/a.txt", "Levels/d.dat", "Levels/Sub/b.TXT" }),
              Files("Levels/", "", 0)) << "an empty extension lists every file, but no folder entry";
    // Seven entries were stored, and the folder entry "Levels/Sub/" is not counted, which leaves
    // 6.
    EXPECT_EQ(6u, Files("", "", 0).size()) << "the whole archive but its folder entry";
}

TEST_F(EnumerateArchiveTest, EntriesComeWithTheirSizeAndTime)
{
    Open({ { "Levels/a.txt", "aaaa" } });
    CFileSearchSpec search;
    search.SetFileSearch("Levels/", "txt");
    CNameList names;
    m_Archive.EnumerateEntries(&names, search);
    ASSERT_EQ(1u, names.m_Names.size());
    EXPECT_EQ(4u, names.m_Sizes[0]);
    // The entry's packed DOS date and time must arrive converted to a file time.
    EXPECT_EQ(DosDateTimeToFileTime(0x5A21, 0x6000), names.m_Times[0]);
}

TEST_F(EnumerateArchiveTest, FolderSearchReportsFolderNamesOnce)
{
    // There are no folder entries here, so the folder names have to be taken from the paths of the
    // files. "Art/-Frames" holds two files but may be reported only once.
    Open({ { "Art/-Frames/x.tga", "" }, { "Art/-Frames/y.tga", "" }, { "Art/Pics/Deep/z.tga", "" }, { "Art/top.tga", "" } });
    EXPECT_EQ(Names({ "Art/-Frames" }), Folders("Art/", true, 0));
    EXPECT_EQ(Names({ "Art/-Frames", "Art/Pics", "Art/Pics/Deep" }), Folders("Art/", false, 0));
    // Mode 2 stops at the first level below "Art/", so "Art/Pics/Deep" is left out although
    // "Art/Pics" is known only through it.
    EXPECT_EQ(Names({ "Art/-Frames", "Art/Pics" }), Folders("Art/", false, 2));
    EXPECT_EQ(Names({ "-Frames", "Pics", "Deep" }), Folders("art/", false, 0, 1));
}

TEST_F(EnumerateArchiveTest, MountPathAndFolderMustAgree)
{
    Open({ { "a.txt", "" }, { "Sub/b.txt", "" } }, "Levels/Extra/");
    // The searched folder lies above the mount path, so the entries count as being in its
    // sub-folders and are reported with the mount path in front.
    EXPECT_EQ(Names({ "Levels/Extra/a.txt", "Levels/Extra/Sub/b.txt" }), Files("Levels/", "txt", 0));
    // Here the search reaches below the mount path, and only the rest, "Sub/", is left to match
    // against the entries.
    EXPECT_EQ(Names({ "Levels/Extra/Sub/b.txt" }), Files("Levels/Extra/Sub/", "txt", 2));
    EXPECT_EQ(Names({ "Levels/Extra/a.txt", "Levels/Extra/Sub/b.txt" }), Files("", "txt", 0));
    EXPECT_EQ(Names(), Files("Music/", "txt", 0));
    // "Levels/Extras/" starts with the same letters as the mount path but is another folder, so
    // whole folder names must agree.
    EXPECT_EQ(Names(), Files("Levels/Extras/", "txt", 0));
}

// ---- Ready-made callbacks -------------------------------------------------------------------

TEST(EnumerateFilesToStaticArray, KeepsEachNameOnceUpToTheCapacity)
{
    char names[2][16];
    uint8_t sizes[2][16];
    memset(names, 0, sizeof(names));
    // Names and sizes are rows 16 bytes apart, with room for 2 entries. The longest name allowed
    // is 15, which leaves a byte of each row for the closing zero.
    CEnumerateFilesToStaticArray callback(&names[0][0], &sizes[0][0], 16, 2, 15);
    EXPECT_TRUE(callback.ReportFile("one.txt", 1, 0));
    EXPECT_FALSE(callback.ReportFile("ONE.TXT", 9, 0)) << "held already, ignoring case";
    EXPECT_TRUE(callback.ReportFile("two.txt", 0x01020304, 0));
    // The answer true means only that the name was not a duplicate. The third row does not exist,
    // so nothing may be written and the count stays at 2.
    EXPECT_TRUE(callback.ReportFile("three.txt", 3, 0)) << "taken, but beyond the capacity";
    EXPECT_EQ(2u, callback.GetCount());
    EXPECT_STREQ("one.txt", names[0]);
    EXPECT_STREQ("two.txt", names[1]);
    // The size is stored at the start of the entry's row. It is copied out with memcpy because a
    // row of bytes has no promised alignment for a uint32_t.
    uint32_t second;
    memcpy(&second, sizes[1], sizeof(second));
    EXPECT_EQ(0x01020304u, second);
}

TEST(EnumerateFilesToStaticArray, FillsFromTheDisk)
{
    MakeFile("Patches/b.qkd", "bb");
    MakeFile("Patches/a.QKD", "a");
    CFileSearchSpec search;
    search.SetFileSearch("Patches/", "qkd");
    char names[4][80];
    uint8_t sizes[4][80];
    // Both arrays share the row length of 80, and the return value is the number of rows filled.
    EXPECT_EQ(2u, EnumerateFilesToArray(search, &names[0][0], &sizes[0][0], 80, 4, 0));
    EXPECT_STREQ("Patches/a.QKD", names[0]);
    EXPECT_STREQ("Patches/b.qkd", names[1]);
}

TEST(EnumerateFilesToStaticArrayDeathTest, NameLongerThanTheLimitEndsTheProgram)
{
    char names[2][8];
    // Rows of 8 bytes hold at most 7 characters, and the name reported has 11. No array of sizes
    // is needed, so null is passed for it.
    CEnumerateFilesToStaticArray callback(&names[0][0], nullptr, 8, 2, 7);
    // The statement runs in a child process, and the test looks only at that child's error output.
    // The dup2 sends its standard output there too, so a message printed on either one is matched.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            callback.ReportFile("toolongname", 1, 0);
        },
        testing::ExitedWithCode(255),
        "SYSTEM MESSAGE: Illegal file name \\.\\.\\. \"toolongname\" is an illegal file name because it is more "
        "than 7 characters long");
}

// An object list as far as enumeration sees one: a count and unloaded entries added by name.
class CTestObjectList
{
public:
    // The callback template needs these two methods from its list: the count to answer GetCount,
    // and the call that adds a reported name.
    uint32_t GetEntryCount() const { return (uint32_t)m_Entries.size(); }
    void     AddEntryByName(const char* name) { m_Entries.push_back(name); }

    Names    m_Entries;
};

TEST(EnumerateFilesCallbackTemplate, ListTakesEveryReportedName)
{
    MakeFile("Frames/a.frm");
    MakeFile("Frames/Sub/b.frm");
    CTestObjectList list;
    // An entry held before the search, which makes the returned count 3 although only two files
    // are found.
    list.AddEntryByName("held.frm");
    CEnumerateFilesCallbackTemplate<CTestObjectList> callback(&list);
    CFileSearchSpec search;
    search.SetFileSearch("Frames/", "frm");
    EXPECT_EQ(3u, EnumerateFiles(&callback, search, 0)) << "the list's entry count";
    EXPECT_TRUE(callback.ReportFile("Frames/a.frm", 0, 0)) << "nothing is dropped";
    // The direct report adds "Frames/a.frm" a second time, since this list gives the callback no
    // means to look for duplicates. CFileNameArray behaves differently and keeps a name once.
    EXPECT_EQ(Names({ "held.frm", "Frames/a.frm", "Frames/Sub/b.frm", "Frames/a.frm" }), list.m_Entries);
}

} // namespace
