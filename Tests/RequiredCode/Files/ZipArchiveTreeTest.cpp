// The archive tree: which archive answers for a data name, enumeration through the mounted
// archives, and the archives the file system mounts at start-up and reads names through.
#include "EnumerateFiles.h"
#include "File.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "HalUnix.h"
#include "ZipTestSupport.h"
#include "ZipArchiveTree.h"
#include "ZipFile.h"

#include <gtest/gtest.h>

#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace ZipTestSupport;

typedef std::vector<std::string> Names;

// Collects the reported names in their order, which the tests compare directly. Duplicates are
// kept unless the constructor is told to drop them.
class CNameList : public CEnumerateFilesCallback
{
public:
    explicit CNameList(bool dropDuplicates = false) : m_DropDuplicates(dropDuplicates) {}
    uint32_t GetCount() override { return (uint32_t)m_Names.size(); }
    void     OnFile(const char* name, const CFileInformation&) override { m_Names.push_back(name); }
    // Answering true turns the name away before it reaches OnFile. The comparison ignores case and
    // sees the name just as it is reported, so equal bare names from different folders also count
    // as duplicates.
    bool     IsFull(const char* name) override
    {
        for (const std::string& held : m_Names)
            if (m_DropDuplicates && strcasecmp(held.c_str(), name) == 0)
                return true;
        return false;
    }

    bool  m_DropDuplicates;
    Names m_Names;
};

// An archive file in the working folder holding each name with the given text; its absolute path.
std::string MakeArchive(const std::string& file, const Names& names, const std::string& text)
{
    // Every entry gets the same text, so whatever a test reads back tells which archive answered.
    TestArchive made;
    for (const std::string& name : names)
        made.entries.push_back(TestEntry(name, text));
    // Folders are made only for a name with a slash, such as "Data/Levels/Extra.zip"; "Data.ZIP"
    // goes straight into the working folder.
    size_t slash = file.rfind('/');
    if (slash != std::string::npos)
        MakeFolders(file.substr(0, slash));
    std::string path = file[0] == '/' ? file : WorkingFolder() + "/" + file;
    WriteDiskFile(path, Build(made).bytes);
    return path;
}

// The text of a name opened through the tree, or "<none>".
std::string ReadFromTree(CZipArchiveTree& tree, const char* name)
{
    // This asks a single tree directly, without the disk or the start-up mounts; ReadDataName
    // below takes the whole route.
    CFileBuf* buffer = tree.OpenFile(name, FILE_READ);
    if (!buffer)
        return "<none>";
    CFile file;
    file.Attach(buffer, FILE_READ);
    std::string data(file.GetSize(), '\0');
    // The string is cut to the count really read, so a short read shows as a shorter text instead
    // of trailing zero bytes.
    data.resize(file.Read(&data[0], (uint32_t)data.size()));
    return data;
}

// The text of a data name opened through CFile and the name resolution, or "<none>".
std::string ReadDataName(const char* name, uint32_t flags = FILE_READ)
{
    // The flags are passed on so that a test can compare the normal resolution with FILE_ABSOLUTE.
    CFile file;
    if (!file.Open(name, flags))
        return "<none>";
    std::string data(file.GetSize(), '\0');
    data.resize(file.Read(&data[0], (uint32_t)data.size()));
    return data;
}

// ---- The tree on its own --------------------------------------------------------------------

TEST(ZipArchiveTree, LaterRootsHideEarlierOnes)
{
    CZipArchiveTree tree;
    // The first true makes the archive a new root of the tree; with false it would join an
    // existing root, as NodesAndTheirPaths does.
    ASSERT_TRUE(tree.AddArchive(MakeArchive("first.zip", { "x.txt", "only1.txt" }, "first").c_str(), true, false, "/",
                                false, FILE_ABSOLUTE));
    // The name is stored in capitals here and asked for in small letters below, so hiding must
    // ignore case.
    ASSERT_TRUE(tree.AddArchive(MakeArchive("second.zip", { "X.TXT", "only2.txt" }, "second").c_str(), true, false, "/",
                                false, FILE_ABSOLUTE));
    EXPECT_EQ(2u, tree.GetRootCount());
    EXPECT_EQ("second", ReadFromTree(tree, "x.txt"));
    EXPECT_EQ("first", ReadFromTree(tree, "only1.txt")) << "a root whose archive lacks the name passes it on";
    EXPECT_EQ("second", ReadFromTree(tree, "only2.txt"));
    EXPECT_EQ("<none>", ReadFromTree(tree, "nowhere.txt"));
    // Opening goes back through the roots until one delivers, but HasFile stops at the archive in
    // charge of the folder. Hence "only1.txt" can be opened although HasFile denies it.
    EXPECT_FALSE(tree.HasFile("only1.txt")) << "the last root's archive decides alone";
    EXPECT_TRUE(tree.HasFile("x.txt"));
}

TEST(ZipArchiveTree, DeepestArchiveAlongTheFolderAnswers)
{
    CZipArchiveTree tree;
    const std::string root = MakeArchive("root.zip", { "Levels/c.txt", "Levels/Extra/a.txt" }, "root");
    const std::string extra = MakeArchive("extra.zip", { "a.txt", "Sub/b.txt" }, "extra");
    ASSERT_TRUE(tree.AddArchive(root.c_str(), true, false, "/", false, FILE_ABSOLUTE));
    // The mount folder is taken off before the archive is searched: "Levels/Extra/Sub/b.txt" is
    // looked up as "Sub/b.txt" in extra.zip.
    ASSERT_TRUE(tree.AddArchive(extra.c_str(), true, true, "Levels/Extra/", false, FILE_ABSOLUTE));

    EXPECT_EQ("extra", ReadFromTree(tree, "Levels/Extra/a.txt"));
    EXPECT_EQ("extra", ReadFromTree(tree, "levels/extra/SUB/b.txt"));
    EXPECT_EQ("extra", ReadFromTree(tree, "Levels\\Extra\\Sub\\b.txt"));
    EXPECT_EQ("root", ReadFromTree(tree, "Levels/c.txt")) << "outside the mount folder";
    // The last root has no archive along "Levels/", so HasFile moves on to the root before it. For
    // "Levels/Extra/c.txt" the mounted extra.zip is in charge, and it has no such entry.
    EXPECT_TRUE(tree.HasFile("Levels/c.txt"));
    EXPECT_FALSE(tree.HasFile("Levels/Extra/c.txt"));

    CZipArchiveTree shadowing;
    ASSERT_TRUE(shadowing.AddArchive(root.c_str(), true, false, "/", false, FILE_ABSOLUTE));
    // An archive without entries still takes charge of its mount folder, which separates the
    // question of who is asked from the question of who has the file.
    ASSERT_TRUE(shadowing.AddArchive(MakeArchive("empty.zip", {}, "").c_str(), true, false, "Levels/Extra/", false,
                                     FILE_ABSOLUTE));
    EXPECT_FALSE(shadowing.HasFile("Levels/Extra/a.txt")) << "only the archive mounted there is consulted";
    EXPECT_EQ("root", ReadFromTree(shadowing, "Levels/Extra/a.txt")) << "opening still goes on to the first root";
    EXPECT_EQ(nullptr, shadowing.GetArchivePath("Levels/Extra/a.txt")) << "only the last root is asked";
    // No archive of the last root covers "Levels/", and unlike HasFile this call does not go on to
    // root.zip, which does hold the name.
    EXPECT_EQ(nullptr, shadowing.GetArchivePath("Levels/c.txt"));

    // Starts as true so that the false expected below must have been written by the call.
    bool writable = true;
    EXPECT_TRUE(tree.FileExists("Levels/c.txt", &writable));
    EXPECT_FALSE(writable);
    EXPECT_STREQ(extra.c_str(), tree.GetArchivePath("Levels/Extra/Sub/b.txt"));
    // The expected time is given as a DOS date and a DOS time, the form in which zip headers keep
    // it. A tree without archives answers 0.
    EXPECT_EQ(DosDateTimeToFileTime(0x5A21, 0x6000), tree.GetFileTime("Levels/Extra/a.txt", 0));
    EXPECT_EQ(0, CZipArchiveTree().GetFileTime("Levels/Extra/a.txt", 0));
}

TEST(ZipArchiveTree, NodesAndTheirPaths)
{
    CZipArchiveTree tree;
    const std::string archive = MakeArchive("a.zip", { "x.txt" }, "a");
    ASSERT_TRUE(tree.AddArchive(archive.c_str(), true, false, "Levels/Extra/", true, FILE_ABSOLUTE));
    CZipArchiveTreeNode* root = tree.GetRoot(0);
    CZipArchiveTreeNode* extra = root->FindPath("levels/EXTRA/");
    ASSERT_NE(nullptr, extra);
    CJString path;
    extra->GetPath(path);
    EXPECT_STREQ("Levels/Extra", path.GetText());
    // The walk goes down as far as nodes exist and answers with the deepest one that has an
    // archive. "Deeper" has no node, so "Levels/Extra" answers; the "Levels" node exists but
    // carries no archive, so it yields null.
    EXPECT_EQ(extra, root->FindArchiveForPath("Levels/Extra/Deeper/"));
    EXPECT_EQ(nullptr, root->FindArchiveForPath("Levels/"));
    EXPECT_EQ(nullptr, root->FindPath("Levels/Other/"));
    // A path that starts with a slash does not descend: the node that was asked answers itself.
    EXPECT_EQ(root, root->FindPath("/x/"));
    // With 0 as the second argument no child is found or made, even though "Levels" exists.
    EXPECT_EQ(nullptr, root->FindOrAddChild("Levels", 0));

    // A second archive at the same node replaces the first.
    const std::string other = MakeArchive("b.zip", { "y.txt" }, "b");
    // With false as the second argument the archive goes into the existing root and finds the node
    // by its path, so neither the root count nor the child count grows. The entries of a.zip are
    // gone with it.
    ASSERT_TRUE(tree.AddArchive(other.c_str(), false, false, "Levels/Extra/", false, FILE_ABSOLUTE));
    EXPECT_EQ(1u, tree.GetRootCount());
    EXPECT_EQ(1u, root->GetChildCount());
    EXPECT_EQ("b", ReadFromTree(tree, "Levels/Extra/y.txt"));
    EXPECT_EQ("<none>", ReadFromTree(tree, "Levels/Extra/x.txt"));

    // A failed mount as a new root leaves no root behind; in an existing root its nodes stay.
    EXPECT_FALSE(tree.AddArchive((WorkingFolder() + "/missing.zip").c_str(), true, false, "Music/", false, FILE_ABSOLUTE));
    EXPECT_EQ(1u, tree.GetRootCount());
    EXPECT_FALSE(tree.AddArchive((WorkingFolder() + "/missing.zip").c_str(), false, false, "Music/", false, FILE_ABSOLUTE));
    EXPECT_NE(nullptr, root->FindPath("Music/"));
    // The path was built before the archive failed to open, so code that walks the nodes must
    // expect one without an archive.
    EXPECT_EQ(nullptr, root->FindPath("Music/")->GetArchive());
    EXPECT_TRUE(tree.Clear());
    EXPECT_EQ(0u, tree.GetRootCount());
}

TEST(ZipArchiveTree, EnumerationWalksEveryRootFromTheLast)
{
    CZipArchiveTree tree;
    ASSERT_TRUE(tree.AddArchive(MakeArchive("main.zip", { "Levels/a.txt", "Levels/-Src/s.txt" }, "m").c_str(), true,
                                false, "/", false, FILE_ABSOLUTE));
    ASSERT_TRUE(tree.AddArchive(MakeArchive("extra.zip", { "b.txt", "Deep/c.txt" }, "e").c_str(), true, false,
                                "Levels/Extra/", false, FILE_ABSOLUTE));
    CFileSearchSpec files;
    files.SetFileSearch("Levels/", "txt");
    // With 0 the search still goes below the given folder, here as far as "Levels/Extra/Deep/".
    files.SetRecursion(0);
    CNameList found;
    tree.EnumerateFiles(&found, files);
    // The files of extra.zip come first because its root was added last, and each carries its
    // mount folder: "b.txt" is reported as "Levels/Extra/b.txt". Within main.zip the subfolder
    // comes before the file beside it.
    EXPECT_EQ(Names({ "Levels/Extra/b.txt", "Levels/Extra/Deep/c.txt", "Levels/-Src/s.txt", "Levels/a.txt" }),
              found.m_Names);

    CFileSearchSpec folders;
    folders.SetFolderSearch("Levels/", false);
    folders.SetRecursion(0);
    CNameList mountFolders;
    tree.EnumerateFiles(&mountFolders, folders);
    // The archive reports the folders of its entries, then the tree its mount folder by its path.
    EXPECT_EQ(Names({ "Levels/Extra", "Levels/Extra/Deep", "Levels/Extra", "Levels/-Src" }), mountFolders.m_Names);
    // Option 1 reports names without their folder. The two reports of "Levels/Extra" both become
    // "Extra", and the list drops the second, leaving three names of four.
    folders.SetOptions(1);
    CNameList bare(true);
    tree.EnumerateFiles(&bare, folders);
    EXPECT_EQ(Names({ "Extra", "Deep", "-Src" }), bare.m_Names);

    CZipArchiveTree emptyMount;
    // With no entries in the archive, the one folder reported can only come from the tree's own
    // node.
    ASSERT_TRUE(emptyMount.AddArchive(MakeArchive("empty.zip", {}, "").c_str(), true, false, "Levels/Extra/", false,
                                      FILE_ABSOLUTE));
    // The search is used again, so the option is set back to get full paths.
    folders.SetOptions(0);
    CNameList mountOnly;
    emptyMount.EnumerateFiles(&mountOnly, folders);
    EXPECT_EQ(Names({ "Levels/Extra" }), mountOnly.m_Names) << "the mount folder itself is reported";
}

// ---- Start-up and name resolution through the archives --------------------------------------

TEST(ZipFileSystem, LaterPatchesHideEarlierOnesAndTheMainArchive)
{
    // "x.txt" is in the main archive and in both patches, and "Levels/Extra/x.txt" is in the main
    // archive and in the nested zip. Each read below therefore has to choose between archives. The
    // mixed case of the file names and entries must not matter.
    MakeArchive("Data.ZIP", { "x.txt", "main.txt", "Levels/Extra/x.txt" }, "main");
    MakeArchive("A.QKD", { "x.txt", "a.txt" }, "A");
    MakeArchive("b.qkd", { "X.txt" }, "B");
    // The path below the data folder, without the extension, becomes the mount folder:
    // "Levels/Extra.zip" serves "Levels/Extra/".
    MakeArchive("Data/Levels/Extra.zip", { "x.txt" }, "extra");
    InitFileSystem("Data", false, false);
    ASSERT_TRUE(AreArchivesPresent());
    EXPECT_EQ("B", ReadDataName("x.txt"));
    EXPECT_EQ("A", ReadDataName("a.txt"));
    EXPECT_EQ("main", ReadDataName("MAIN.TXT"));
    EXPECT_EQ("extra", ReadDataName("Levels/Extra/x.txt")) << "a zip below the data folder is mounted at its path";
    EXPECT_EQ("<none>", ReadDataName("missing.txt"));
    EXPECT_TRUE(IsFileInArchive("Levels/Extra/X.TXT"));
    ShutdownFileSystem();
    // The name exists only in archives, so nothing can answer once they are gone.
    EXPECT_EQ("<none>", ReadDataName("x.txt"));
}

TEST(ZipFileSystem, DataArchiveIsTheFallbackOfTheZip)
{
    MakeArchive("Data.DAT", { "x.txt" }, "dat");
    InitFileSystem("Data", false, false);
    EXPECT_EQ("dat", ReadDataName("x.txt"));
}

// A main archive cut short, emptied or overwritten is named in one message (the start-up would
// otherwise end on the first data item it cannot find, with no word of the archive), and the
// next candidate still mounts. A good archive, and none at all, say nothing; damage behind a
// whole end record is said once, by the reader.
TEST(ZipFileSystem, AMainArchiveWithoutAnEndRecordIsNamed)
{
    const std::string whole = ReadDiskFile(MakeArchive("Whole.zip", { "x.txt", "y.txt" }, "zip"));
    // Only the bytes are needed; the cases below put them, changed or not, under the name the
    // start-up looks for.
    remove("Whole.zip");
    struct CCase
    {
        const char* m_What;
        std::string m_Bytes;        // of "Data.ZIP"; "<none>": no such file
        int         m_Messages;     // "Damaged Zip File" messages
        const char* m_Read;         // what "x.txt" reads
    };
    std::string spoilt = whole;
    // An end record without a comment is 22 bytes long and holds the directory offset 16 bytes in,
    // lowest byte first. Setting that byte to 0xFF makes the offset at least 255, while the record
    // itself can still be found.
    spoilt[spoilt.size() - 22 + 16] = char(0xFF);   // directory offset beyond the end record
    const CCase cases[] = {
        { "cut short", whole.substr(0, whole.size() / 2), 1, "dat" },
        { "empty", "", 1, "dat" },
        { "overwritten", std::string(300, 'x'), 1, "dat" },
        { "whole", whole, 0, "zip" },
        { "no archive", "<none>", 0, "dat" },
        { "damaged behind its end record", spoilt, 1, "dat" },
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        // The file of the previous case must go, or the case without an archive would find it.
        remove("Data.ZIP");
        if (test.m_Bytes != "<none>")
            WriteDiskFile("Data.ZIP", test.m_Bytes);
        // The fallback is there in every case, so reading "dat" proves that the start-up went on
        // after the damaged archive.
        MakeArchive("Data.DAT", { "x.txt" }, "dat");
        testing::internal::CaptureStdout();
        InitFileSystem("Data", false, false);
        const std::string output = testing::internal::GetCapturedStdout();
        int messages = 0;
        // The step past each hit keeps find from returning the same message forever, and it makes
        // a repeated message count twice.
        for (size_t at = 0; (at = output.find("SYSTEM MESSAGE: Damaged Zip File ... ", at)) != std::string::npos; ++at)
            ++messages;
        EXPECT_EQ(test.m_Messages, messages) << output;
        if (test.m_Messages) {
            EXPECT_NE(std::string::npos, output.find("Data.ZIP is not a readable zip archive")) << output;
        }
        EXPECT_EQ(test.m_Read, ReadDataName("x.txt"));
        // Each case needs its own start-up, because the archives are mounted there.
        ShutdownFileSystem();
    }
}

TEST(ZipFileSystem, ListedEntriesComeFromTheArchiveOthersFromTheDiskFirst)
{
    // The same names exist in the archive and on disk with different texts, so each read shows
    // which copy was taken.
    MakeArchive("Data.ZIP", { "Frames/listed.txt", "Frames/other.dat" }, "archive");
    MakeFolders("Data/Frames");
    WriteDiskFile("Data/Frames/listed.txt", "disk");
    WriteDiskFile("Data/Frames/other.dat", "disk");
    InitFileSystem("Data", false, false);
    EXPECT_EQ("disk", ReadDataName("Frames/listed.txt"));

    CFileSearchSpec search;
    search.SetFileSearch("Frames/", "txt");
    CNameList everything;
    // This call does more than fill the list: the archive entries it delivers are marked as
    // listed, which changes where later opens look first.
    EXPECT_EQ(2u, EnumerateFiles(&everything, search, 0));
    EXPECT_EQ(Names({ "Frames/listed.txt", "Frames/listed.txt" }), everything.m_Names) << "disk first";
    EXPECT_EQ("archive", ReadDataName("Frames/listed.txt")) << "listed by an enumeration: the archive's copy";
    EXPECT_EQ("disk", ReadDataName("Frames/other.dat")) << "never listed: the disk first";
    // The disk copy lies at "Data/Frames/listed.txt", so the name taken as it stands leads to no
    // file.
    EXPECT_EQ("<none>", ReadDataName("Frames/listed.txt", FILE_READ | FILE_ABSOLUTE))
        << "an absolute name is opened as given and never in an archive";

    CNameList once(true);
    // The disk copy is reported first, so the archive's copy is the one turned away by IsFull. The
    // new enumeration thus also takes back the mark set by the first.
    EXPECT_EQ(1u, EnumerateFiles(&once, search, 0));
    EXPECT_EQ("disk", ReadDataName("Frames/listed.txt")) << "dropped as a duplicate: not listed any more";
    // Counting involves no name list, so nothing can be refused as a duplicate.
    EXPECT_EQ(2u, CountFiles(search, 0)) << "the counter counts both copies";
}

// Text files are read line by line from memory, level sets are compressed blocks unpacked into
// memory: both start from an archive entry.
TEST(ZipFileSystem, EntriesLoadIntoMemoryAndUnpackAsCompressedImages)
{
    {
        CFile image;
        // The absolute flag puts the image into the working folder, where ReadDiskFile picks it up
        // below.
        ASSERT_TRUE(image.Open("image.bin", FILE_CREATE | FILE_WRITE | FILE_COMPRESSED_IMAGE | FILE_ABSOLUTE));
        image.WriteText("first line\r\nsecond line\n");
        // The image must be closed before its bytes are read back, so that the file on disk is
        // complete.
        ASSERT_TRUE(image.Close());
    }
    TestArchive made;
    // The finished image becomes the content of an ordinary entry, so reading it takes two steps:
    // the entry out of the archive, then the image out of the entry.
    made.entries = { TestEntry("Sets/Lines.txt", "one\r\ntwo\nthree"), TestEntry("Sets/Set.qzt", ReadDiskFile("image.bin")) };
    WriteDiskFile("Data.ZIP", Build(made).bytes);
    InitFileSystem("Data", false, false);

    CFile text;
    ASSERT_TRUE(text.Open("sets/lines.TXT", FILE_READ | FILE_LOAD_INTO_MEMORY));
    CJString line;
    Names lines;
    // ReadLine strips both kinds of line end and still delivers the last line, "three", which has
    // none.
    while (text.ReadLine(line))
        lines.push_back(line.GetText());
    EXPECT_EQ(Names({ "one", "two", "three" }), lines);

    CFile set;
    // Opened without FILE_LOAD_INTO_MEMORY: the image flag alone is enough to read lines from the
    // unpacked text.
    ASSERT_TRUE(set.Open("Sets/Set.qzt", FILE_READ | FILE_COMPRESSED_IMAGE));
    ASSERT_TRUE(set.ReadLine(line));
    EXPECT_STREQ("first line", line.GetText());
    ASSERT_TRUE(set.ReadLine(line));
    EXPECT_STREQ("second line", line.GetText());
}

TEST(ZipFileSystem, EntryOfAWritableArchiveIsRewrittenThroughCFile)
{
    // The rewritten archive is checked by an outside program, so the test is skipped where that is
    // not installed.
    SKIP_WITHOUT_TOOL("unzip");
    const std::string archive = MakeArchive("Data/Levels/Extra.zip", { "a.txt", "b.txt" }, "old");
    InitFileSystem("Data", false, false);
    {
        CFile file;
        // FILE_CREATE on a name that a mounted archive holds goes to that entry instead of making
        // a file under "Data/Levels/Extra/".
        ASSERT_TRUE(file.Open("Levels/Extra/a.txt", FILE_CREATE | FILE_WRITE));
        file.WriteText("new text");
        // The result of Close is checked before the archive is looked at again.
        EXPECT_TRUE(file.Close());
    }
    EXPECT_FALSE(DataPathExists("Levels/Extra/a.txt", 0)) << "no disk file was made";
    EXPECT_EQ("new text", ReadDataName("Levels/Extra/a.txt"));
    // Rewriting one entry must leave its neighbour readable, and unzip then tests the archive as a
    // whole.
    EXPECT_EQ("old", ReadDataName("Levels/Extra/b.txt"));
    EXPECT_EQ(0, TestWithUnzip(archive));

    CFile created;
    // The folder "Data/Levels/Extra" does not exist on disk, only the zip of that name, so the
    // open also asks for folders to be created.
    ASSERT_TRUE(created.Open("Levels/Extra/new.txt", FILE_CREATE | FILE_WRITE | FILE_CREATE_FOLDERS))
        << "a name no archive holds is created on disk";
    created.Close();
    EXPECT_TRUE(DataPathExists("Levels/Extra/new.txt", 0));
}

TEST(ZipFileSystem, OverlongPatchNameIsSkippedWithAMessage)
{
    // 76 letters and the four of ".QKD" make 80 characters, one more than the 79 allowed.
    const std::string longName = std::string(76, 'p') + ".QKD";
    MakeArchive(longName, { "x.txt" }, "long");
    MakeArchive("Short.QKD", { "x.txt", "y.txt" }, "short");
    testing::internal::CaptureStdout();
    InitFileSystem("Data", false, false);
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("SYSTEM MESSAGE: Illegal file name ... \"" + longName +
                                             "\" is an illegal file name because it is more than 79 characters long"));
    // The overlong name does not stop the start-up: the other patch is mounted and answers.
    EXPECT_EQ("short", ReadDataName("x.txt"));
}

TEST(ZipFileSystemDeathTest, DamagedZipBelowTheDataFolderEndsTheProgramAtFirstUse)
{
    MakeFolders("Data/Levels");
    // Ten bytes of text, less than the 22 an end record needs, so this can never pass as a zip.
    WriteDiskFile("Data/Levels/Broken.zip", "no archive");
    // The start-up itself gets past the broken zip; the program ends only when a name below its
    // mount folder is asked for.
    InitFileSystem("Data", false, false);
    // The statement runs in a child process, so its exit does not end the test run. The pattern is
    // matched against standard error only, while the message goes to standard output; dup2 joins
    // the two in the child.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            ReadDataName("Levels/Broken/x.txt");
        },
        testing::ExitedWithCode(255),
        "SYSTEM MESSAGE: FATAL ERROR IN ZIP \\.\\.\\. There is something wrong with Levels/Broken\\.zip\\.");
}

} // namespace
