// Data names: resolution order through the archives and the disk, case-insensitive names,
// start-up mounting, and the operations on data names.
#include "ArchiveProvider.h"
#include "ArrayPOD.h"
#include "File.h"
#include "FileSystem.h"
#include "HalUnix.h"
#include "LoadingProgress.h"
#include "MemFile.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using FileTestSupport::ReadDiskFile;
using FileTestSupport::WriteDiskFile;

// ASSERT_TRUE returns from the function it stands in, which is why this helper returns void. A
// failure marks the test as failed but does not stop it, so the caller runs on without the
// folders.
void MakeFolders(const char* path)
{
    ASSERT_TRUE(CreateFolderPath(path)) << path;
}

// The first line of a data name opened with the flags, or "<none>" when it does not open.
std::string FirstLine(const char* name, uint32_t flags)
{
    CFile file;
    if (!file.Open(name, flags))
        return "<none>";
    CJString line;
    if (!file.ReadLine(line))
        return "";
    return line.GetText();
}

std::string WorkingFolder()
{
    // A path that does not fit in 1024 bytes with its terminator makes getcwd fail, and the caller
    // gets an empty string.
    char buffer[1024];
    return getcwd(buffer, sizeof(buffer)) ? buffer : "";
}

// Counts files, folders and hidden entries alike, without going into subfolders. A folder that
// cannot be opened counts as 0, the same as an empty one.
int CountEntries(const char* folder)
{
    int count = 0;
    if (DIR* dir = opendir(folder)) {
        // strcmp gives non-zero for different names, so the && below is 1 for a real entry and 0
        // for "." and "..".
        while (dirent* entry = readdir(dir))
            count += strcmp(entry->d_name, ".") && strcmp(entry->d_name, "..");
        closedir(dir);
    }
    return count;
}

// Archives as a table of entries, recording every call, so that the order and the flags of the
// look-ups can be checked without zip files.
class CTableArchives : public CArchiveProvider {
public:
    struct SEntry {
        std::string name;
        std::string content;
        bool listed;     // an enumeration has reported it
        bool writable;   // its archive was mounted writable
    };

    // Names here are matched ignoring case, and the first match wins.
    std::vector<SEntry>                   m_Entries;
    // Filled by AddArchive, Clear, OpenFile and ListFiles. The queries such as HasFile, FindFile
    // and GetFileTime leave no entry, so an empty list only shows that none of those four ran.
    std::vector<std::string>              m_Calls;
    // Compared exactly, case included, unlike the entry names: "Data.ZIP" here does not let
    // "Data.zip" mount.
    std::vector<std::string>              m_Mountable; // archive paths whose mount succeeds
    // Each ListFiles call uses up one answer, whatever folder or extension it asks for, so the
    // order here must match the order in which the start-up asks. Once they are used up a call
    // adds no names.
    std::vector<std::vector<std::string>> m_Listings;  // answers of ListFiles, in call order

    // The archive tree's own provider comes back afterwards, so that later tests in the same
    // process mount real archives again; the file system forgets what the table mounted first.
    ~CTableArchives()
    {
        // The reset runs while the table is still the provider. Members are destroyed only after
        // this body, so a call it makes into the table still finds them alive.
        ResetFileSystem();
        SetArchiveProvider(m_Previous);
    }

    // Set when the table is constructed, so the table must be created before SetArchiveProvider
    // puts it in place. Otherwise it would remember itself and the earlier provider would be lost.
    CArchiveProvider* m_Previous = GetArchiveProvider();

    // The result points into m_Entries and is valid only until that vector changes.
    const SEntry* Find(const char* name) const
    {
        for (const SEntry& entry : m_Entries)
            if (strcasecmp(entry.name.c_str(), name) == 0)
                return &entry;
        return nullptr;
    }

    // Records all arguments as one text and succeeds only for the paths in m_Mountable. The
    // start-up test compares these texts whole, so a change of the format must be made there as
    // well.
    bool AddArchive(const char* archivePath, bool newRoot, bool writable, const char* mountPath, bool deferred,
                    uint32_t openFlags) override
    {
        // A longer text is cut off by snprintf, and a comparison with the full expected text would
        // then fail.
        char text[512];
        snprintf(text, sizeof(text), "mount %s root=%d writable=%d at=%s deferred=%d flags=0x%X", archivePath,
                 newRoot, writable, mountPath, deferred, openFlags);
        m_Calls.push_back(text);
        for (const std::string& path : m_Mountable)
            if (path == archivePath)
                return true;
        return false;
    }
    void Clear() override { m_Calls.push_back("clear"); }
    // Gives a fresh memory buffer holding the entry's content, or null when the flags rule the
    // entry out. The file that attaches the buffer destroys it.
    CFileBuf* OpenFile(const char* name, uint32_t openFlags) override
    {
        char text[512];
        snprintf(text, sizeof(text), "open %s 0x%X", name, openFlags);
        // Recorded before any check, so look-ups that find nothing show up in the call list too.
        m_Calls.push_back(text);
        const SEntry* entry = Find(name);
        // An entry not yet listed is hidden only from look-ups with FILE_PRE_ENUMERATED. The same
        // name can therefore fail in a first look-up and succeed in a second one without that
        // flag.
        if (!entry || ((openFlags & FILE_PRE_ENUMERATED) && !entry->listed))
            return nullptr;
        // A refusal here is what sends a create on to the disk.
        if ((openFlags & FILE_WRITE) && !entry->writable)
            return nullptr;
        CMemFileBuf* buffer = new ("FileSystemTest", __LINE__) CMemFileBuf;
        buffer->Write(entry->content.data(), (uint32_t)entry->content.size());
        // Writing leaves the position behind the content, and a reader would start at the end
        // without this.
        buffer->Seek(0);
        return buffer;
    }
    bool HasFile(const char* name) override { return Find(name) != nullptr; }
    // The three results are set only when the entry exists. Every entry claims to lie in
    // "Levels/Extra.zip", so a test that asks whether that archive can be written has to put such
    // a file on the disk.
    bool FindFile(const char* name, bool& writable, CJString& archivePath, uint32_t& archiveFlags) override
    {
        const SEntry* entry = Find(name);
        if (!entry)
            return false;
        writable = entry->writable;
        archivePath = "Levels/Extra.zip";
        archiveFlags = 0;
        return true;
    }
    bool GetArchivePath(const char* name, CJString& archivePath) override
    {
        if (!Find(name))
            return false;
        archivePath = "Levels/Extra.zip";
        return true;
    }
    bool IsFileNewer(const char*, const char*) override { return false; }
    // A fixed time that no file written by a test would carry, so the answer can be recognised as
    // the archive's. A missing name gives 0.
    int64_t GetFileTime(const char* name, uint32_t) override { return Find(name) ? 123456789 : 0; }
    void ListFiles(const char* folder, const char* extension, uint32_t recursionMode, CArray<CJString>& names) override
    {
        char text[256];
        snprintf(text, sizeof(text), "list '%s' %s mode=%u", folder, extension, recursionMode);
        m_Calls.push_back(text);
        if (m_Listings.empty())
            return;
        // Names are added to the caller's array, which is not emptied first.
        for (const std::string& name : m_Listings.front())
            names.Add(CJString(name.c_str()));
        m_Listings.erase(m_Listings.begin());
    }

    // True when some recorded call starts with the prefix. A call shorter than the prefix does not
    // match.
    bool Called(const std::string& prefix) const
    {
        for (const std::string& call : m_Calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }
};

// The texts the start-up shows on the loading display.
std::vector<std::string> g_LoadingTexts;

void FollowLoadingTexts()
{
    // Calling this again drops the texts of an earlier start-up. The list is global, so the hook
    // can reach it without capturing anything.
    g_LoadingTexts.clear();
    GetLoadingProgress().SetMessageHook([](const char* text) { g_LoadingTexts.push_back(text); });
}

// Mounts the table as the main archive "Data.ZIP".
void StartWithArchives(CTableArchives& archives)
{
    // Must be spelled exactly as the start-up builds it from "Data": the full working folder, a
    // slash, the name and ".ZIP" in capitals.
    archives.m_Mountable.push_back(WorkingFolder() + "/Data.ZIP");
    // The provider has to be in place before the start-up, which mounts through whichever provider
    // is set at that time.
    SetArchiveProvider(&archives);
    InitFileSystem("Data", false, true);
    ASSERT_TRUE(AreArchivesPresent());
    // Drops the calls of the start-up, so that a test sees only what its own look-ups cause.
    archives.m_Calls.clear();
}

} // namespace

// A leading slash or backslash with something after it, a drive letter with a colon, and "./" give
// 0xA0, which includes the FILE_ABSOLUTE bit 0x20. A lone "/", a name starting with "../", an
// empty name and null stay data names.
TEST(FileSystem, AbsolutePathFlags)
{
    struct SCase {
        const char* name;
        uint32_t flags;
    } cases[] = {
        { "/tmp/x", 0xA0 }, { "\\x", 0xA0 }, { "C:x", 0xA0 }, { "./x", 0xA0 }, { "//", 0xA0 },
        { "/", 0 },         { "x", 0 },      { "", 0 },       { nullptr, 0 },  { "Levels/x", 0 },
        { ".x", 0 },        { "../x", 0 },
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.flags, GetAbsolutePathFlags(c.name)) << (c.name ? c.name : "null");
}

TEST(FileSystem, DataFolderIsTheWorkingFolderUntilStartUp)
{
    // These first checks need a file system that has not been started yet.
    EXPECT_STREQ(".", GetDataFolder());
    WriteDiskFile("early.txt", "early");
    EXPECT_EQ("early", FirstLine("early.txt", FILE_READ));

    InitFileSystem("Data", true, true);
    EXPECT_STREQ("Data", GetDataFolder());
    EXPECT_FALSE(AreArchivesPresent());
    EXPECT_STREQ("Cache", GetCacheFolderName());
}

TEST(FileSystem, DataNamesResolveBelowTheDataFolderThenAsGiven)
{
    InitFileSystem("Data", true, true);
    MakeFolders("Data");
    // The same name exists in both folders with different contents, so the line that is read tells
    // which of the two was opened.
    WriteDiskFile("x.txt", "working folder");
    WriteDiskFile("Data/x.txt", "data folder");
    WriteDiskFile("only-here.txt", "fallback");

    EXPECT_EQ("data folder", FirstLine("x.txt", FILE_READ));
    EXPECT_EQ("working folder", FirstLine("x.txt", FILE_READ | FILE_ABSOLUTE)) << "0x0024 opens exactly that name";
    // There is no Data/only-here.txt, so the second step, the name as given, finds the one in the
    // working folder.
    EXPECT_EQ("fallback", FirstLine("only-here.txt", FILE_READ));
    std::string absolute = WorkingFolder() + "/x.txt";
    EXPECT_EQ("working folder", FirstLine(absolute.c_str(), FILE_READ));
    EXPECT_EQ("working folder", FirstLine("./x.txt", FILE_READ));
    // Both disk files exist, but no archive is mounted, and this flag rules out the fall-back to
    // the disk.
    EXPECT_EQ("<none>", FirstLine("x.txt", FILE_READ | FILE_ARCHIVES_ONLY));
    EXPECT_EQ("<none>", FirstLine("missing.txt", FILE_READ));
    EXPECT_EQ("<none>", FirstLine("", FILE_READ));
    EXPECT_EQ("<none>", FirstLine("Data", FILE_READ | FILE_ABSOLUTE)) << "a folder is no file";
    EXPECT_EQ("<none>", FirstLine("x.txt", 0)) << "neither read nor write opens nothing";
}

TEST(FileSystem, NamesFromDataMatchTheDiskIgnoringCase)
{
    InitFileSystem("Data", true, true);
    MakeFolders("Data/Frames");
    WriteDiskFile("Data/Frames/Button.frm", "button");
    EXPECT_EQ("button", FirstLine("frames/BUTTON.FRM", FILE_READ));
    // A backslash separates folders just like a slash, whatever the disk itself uses.
    EXPECT_EQ("button", FirstLine("Frames\\button.frm", FILE_READ));

    {
        CFile file;
        // The look-up for an existing spelling must also happen when creating. On a disk that
        // tells case apart a second file would otherwise appear and the count below would be 2.
        ASSERT_TRUE(file.Open("FRAMES/button.FRM", FILE_CREATE | FILE_WRITE));
        file.WriteText("rewritten");
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ("rewritten", ReadDiskFile("Data/Frames/Button.frm")) << "the existing spelling is rewritten";
    EXPECT_EQ(1, CountEntries("Data/Frames"));
    // A folder may be named with its closing slash.
    EXPECT_TRUE(DataPathExists("FRAMES/", 0));
    EXPECT_TRUE(CanOpenFile("frames/button.frm", 0));
}

// The size a compressed image is built at: what the file it replaces unpacks to (its block
// header), a plain file's own size, 0 without a file; the name is matched ignoring case. A
// header that claims far more than any image holds only caps the room, never the write.
TEST(FileSystem, UnpackedSizeOfADiskFileSizesTheNextImage)
{
    InitFileSystem("Data", true, true);
    MakeFolders("Data/Saves");
    // Equal characters pack into far fewer bytes, so an answer of 5000 can only come from the
    // block header and not from the size on disk.
    const std::string text(5000, 'x');
    {
        CFile image;
        ASSERT_TRUE(image.Open("saves/Image.dat", FILE_COMPRESSED_IMAGE | FILE_CREATE | FILE_WRITE));
        image.Write(text.data(), uint32_t(text.size()));
        ASSERT_TRUE(image.Close());
    }
    EXPECT_EQ(5000u, GetUnpackedDiskFileSize("SAVES/image.DAT", 0));
    WriteDiskFile("Data/Saves/Plain.txt", "eleven byte");
    EXPECT_EQ(11u, GetUnpackedDiskFileSize("Saves/plain.txt", 0));
    EXPECT_EQ(0u, GetUnpackedDiskFileSize("Saves/Missing.dat", 0));
    EXPECT_EQ(0u, GetUnpackedDiskFileSize("Saves", 0)) << "a folder is no file";

    // The same header layout as a real image: first byte 1, then two little-endian numbers of four
    // bytes. Bytes 5 to 8 are FF FF FF 7F, which reads as 0x7FFFFFFF, about 2 GB claimed by a file
    // of 11 bytes.
    const char claim[] = { 1, 10, 0, 0, 0, char(0xFF), char(0xFF), char(0xFF), char(0x7F), 0, 0 };
    WriteDiskFile("Data/Saves/Image.dat", std::string(claim, sizeof(claim)));
    EXPECT_EQ(0x7FFFFFFFu, GetUnpackedDiskFileSize("Saves/Image.dat", 0));
    {
        CFile image;
        // The file being replaced still carries the huge claim here. Creating the image has to
        // work all the same, and reading back "short" shows that its five bytes arrived.
        ASSERT_TRUE(image.Open("Saves/Image.dat", FILE_COMPRESSED_IMAGE | FILE_CREATE | FILE_WRITE));
        image.Write("short", 5);
        ASSERT_TRUE(image.Close());
    }
    CFile image;
    ASSERT_TRUE(image.Open("Saves/Image.dat", FILE_COMPRESSED_IMAGE | FILE_READ));
    CJString line;
    ASSERT_TRUE(image.ReadLine(line));
    EXPECT_STREQ("short", line.GetText());
}

TEST(FileSystem, CreatingInAMissingFolderNeedsTheFolderFlag)
{
    InitFileSystem("Data", true, true);
    CFile file;
    EXPECT_FALSE(file.Open("New/Sub/file.txt", FILE_CREATE | FILE_WRITE));
    // The same file object can be opened again after a failed open. These flags also ask for the
    // missing folders, here both New and Sub.
    ASSERT_TRUE(file.Open("New/Sub/file.txt", 0x0103));
    file.WriteText("made");
    ASSERT_TRUE(file.Close());
    EXPECT_EQ("made", ReadDiskFile("Data/New/Sub/file.txt"));
    struct stat status;
    ASSERT_EQ(0, stat("Data/New/Sub", &status));
    // The folder made on the way is open to its owner only. The mask removes the file type bits
    // that st_mode carries as well.
    EXPECT_EQ(0700u, status.st_mode & 0777);
}

TEST(FileSystem, NameWithSemicolonCannotBeCreated)
{
    // No start-up here, so names resolve in the working folder. An unchanged count shows that
    // neither the full name nor a part of it was created.
    int before = CountEntries(".");
    CFile file;
    EXPECT_FALSE(file.Open("Archive.zip;entry.txt", FILE_CREATE | FILE_WRITE));
    EXPECT_EQ(before, CountEntries("."));
}

TEST(FileSystem, DeleteBackupExistAndFolders)
{
    InitFileSystem("Data", true, true);
    // One call makes both levels, and the closing slash makes no difference.
    EXPECT_TRUE(CreateFolder("Levels/Sub/", 0));
    EXPECT_TRUE(CreateFolder("Levels/Sub", 0)) << "an existing folder is fine";
    EXPECT_TRUE(DataPathExists("levels/sub/", 0));
    WriteDiskFile("Data/Levels/my.qzt", "level");
    EXPECT_TRUE(DataPathExists("Levels/MY.QZT", 0));

    // The backup moves the file: the data name is gone afterwards. The copy lies below Backup
    // under the whole path, data folder included, with ".BAK" added after the old extension.
    EXPECT_TRUE(BackupFile("levels/my.qzt"));
    EXPECT_FALSE(DataPathExists("Levels/my.qzt", 0));
    EXPECT_EQ("level", ReadDiskFile("Backup/Data/Levels/my.qzt.BAK"));

    WriteDiskFile("Data/Levels/Sub/gone.txt", "x");
    EXPECT_TRUE(DeleteFile("levels/sub/GONE.txt", 0));
    // The first delete found the file under another spelling, so nothing is left for this one and
    // it reports false.
    EXPECT_FALSE(DeleteFile("Levels/Sub/gone.txt", 0));
    EXPECT_TRUE(DeleteFolder("Levels/Sub"));
    EXPECT_FALSE(DataPathExists("Levels/Sub", 0)) << "the named folder itself is removed";

    WriteDiskFile("plain.txt", "x");
    EXPECT_TRUE(DeleteFile("plain.txt", FILE_ABSOLUTE));
    EXPECT_FALSE(DataPathExists("plain.txt", FILE_ABSOLUTE));
}

TEST(FileSystem, FileTimesByDataName)
{
    InitFileSystem("Data", true, true);
    MakeFolders("Data");
    WriteDiskFile("Data/a.txt", "a");
    WriteDiskFile("Data/b.txt", "b");
    // The two times are set explicitly, 100 seconds apart, because files written right after each
    // other may carry the same time. a.txt is written first yet gets the later time, so the order
    // of writing cannot give the right answer by chance.
    const int64_t earlier = PosixTimeToFileTime(1000000000);
    const int64_t later = PosixTimeToFileTime(1000000100);
    ASSERT_TRUE(SetFileTime("a.txt", later, 0, kFileTimeModification));
    ASSERT_TRUE(SetFileTime("B.TXT", earlier, 0, kFileTimeModification));
    EXPECT_EQ(later, GetFileTime("A.txt", 0, kFileTimeModification));
    EXPECT_TRUE(IsDataFileNewer("a.txt", "b.txt"));
    EXPECT_FALSE(IsDataFileNewer("b.txt", "a.txt"));
    // A missing file gives 0 and not an error.
    EXPECT_EQ(0, GetFileTime("none.txt", 0, kFileTimeModification));
}

TEST(FileSystem, UniqueNames)
{
    InitFileSystem("Data", true, true);
    MakeFolders("Data/Levels");
    CJString name;
    // Numbers are tried from 0 upwards until folder, name and extension together name no existing
    // file. The name comes back without folder and extension.
    MakeUniqueFileNameInFolder(name, "Levels", "Shot %d", ".jpg", 0);
    EXPECT_STREQ("Shot 0", name.GetText());
    WriteDiskFile("Data/Levels/Shot 0.jpg", "");
    MakeUniqueFileNameInFolder(name, "Levels", "Shot %d", ".jpg", 0);
    EXPECT_STREQ("Shot 1", name.GetText());

    // The pattern here includes the extension and is looked up in the data folder itself. "Shot
    // 00.jpg" is taken, so the next number gives "Shot 01.jpg".
    WriteDiskFile("Data/Shot 00.jpg", "");
    MakeUniqueFileName(name, "Shot %02d.jpg", 0);
    EXPECT_STREQ("Shot 01.jpg", name.GetText());
    MakeUniqueFileName(name, "Shot %02d.jpg", FILE_ABSOLUTE);
    EXPECT_STREQ("Shot 00.jpg", name.GetText()) << "relative to the working folder";
}

TEST(FileSystemDeathTest, CanWriteDataFile)
{
    InitFileSystem("Data", true, true);
    MakeFolders("Data");
    EXPECT_TRUE(CanWriteDataFile("new.txt", 0)) << "a missing file in an existing folder";
    EXPECT_FALSE(CanWriteDataFile("NoFolder/new.txt", 0));
    WriteDiskFile("Data/locked.txt", "x");
    chmod("Data/locked.txt", 0444);
    // The superuser may write to a file whatever its mode, so the check only means something for
    // an ordinary user. unlocked.txt does not exist, so its folder decides the answer.
    FileTestSupport::ExpectAsUnprivileged({ "Data", "Data/locked.txt" }, [] {
        return !CanWriteDataFile("locked.txt", 0) && CanWriteDataFile("unlocked.txt", 0);
    });
}

TEST(FileSystem, FileOpenHook)
{
    EXPECT_EQ(0, CallFileOpenHook("Frames/a.frm")) << "no hook set";
    // A hook with a fixed answer makes it visible whether it was asked: 7 when it was, 0 when the
    // call was held back.
    SetFileOpenHook([](const char*) { return 7; });
    EXPECT_EQ(7, CallFileOpenHook("Frames/a.frm"));
    // Names below Sounds/Music give 0 although the hook is set.
    EXPECT_EQ(0, CallFileOpenHook("Sounds/Music/theme.ogg"));
    // Suspensions are counted and not just switched: after two of them the first resume still
    // leaves the hook silent, and only the second brings the 7 back.
    SuspendFileOpenHook("Stream sound");
    SuspendFileOpenHook("Game Startup");
    EXPECT_EQ(0, CallFileOpenHook("Frames/a.frm"));
    ResumeFileOpenHook();
    EXPECT_EQ(0, CallFileOpenHook("Frames/a.frm"));
    ResumeFileOpenHook();
    EXPECT_EQ(7, CallFileOpenHook("Frames/a.frm"));
    // The hook is global and would otherwise stay set for later tests in the same process.
    SetFileOpenHook(nullptr);
}

// ---- Through the archive interface ----------------------------------------------------------

TEST(FileSystem, ListedEntriesComeFromArchivesFirstOthersFromDiskFirst)
{
    CTableArchives archives;
    // Only a.txt counts as listed. b.txt is refused by the first archive look-up and then found on
    // the disk; c.txt has no disk file, so the second archive look-up, without the listed-only
    // flag, finds it.
    archives.m_Entries = {
        { "Levels/a.txt", "archive a", true, false },
        { "Levels/b.txt", "archive b", false, false },
        { "Levels/c.txt", "archive c", false, false },
    };
    StartWithArchives(archives);
    MakeFolders("Data/Levels");
    WriteDiskFile("Data/Levels/a.txt", "disk a");
    WriteDiskFile("Data/Levels/b.txt", "disk b");

    EXPECT_EQ("archive a", FirstLine("Levels/a.txt", FILE_READ)) << "enumerated: the archive wins";
    EXPECT_EQ("disk b", FirstLine("Levels/b.txt", FILE_READ)) << "never enumerated: the disk first";
    EXPECT_EQ("archive c", FirstLine("Levels/c.txt", FILE_READ)) << "no disk file: all archive entries";
    EXPECT_EQ("archive b", FirstLine("Levels/b.txt", FILE_READ | FILE_ARCHIVES_ONLY));

    archives.m_Calls.clear();
    EXPECT_EQ("<none>", FirstLine("Levels/c.txt", FILE_READ | FILE_ABSOLUTE));
    EXPECT_TRUE(archives.m_Calls.empty()) << "absolute names never reach the archives";

    archives.m_Calls.clear();
    EXPECT_EQ("<none>", FirstLine("Levels/none.txt", FILE_READ));
    // 0x8004 is FILE_READ with FILE_PRE_ENUMERATED, 0x4 is FILE_READ alone. The disk is tried
    // between the two, and a name found nowhere causes exactly these two calls.
    EXPECT_EQ(std::vector<std::string>({ "open Levels/none.txt 0x8004", "open Levels/none.txt 0x4" }), archives.m_Calls);
}

TEST(FileSystem, CreatingRewritesAWritableArchiveEntryElseTheDisk)
{
    CTableArchives archives;
    // Neither entry is listed, so the writable mark alone separates them.
    archives.m_Entries = { { "Levels/w.txt", "old", false, true }, { "Levels/r.txt", "old", false, false } };
    StartWithArchives(archives);
    MakeFolders("Data/Levels");
    {
        CFile file;
        ASSERT_TRUE(file.Open("Levels/w.txt", FILE_CREATE | FILE_WRITE));
        // The table hands out memory buffers while a plain disk file has none, so this tells where
        // the file was opened.
        EXPECT_TRUE(file.GetFileBuf()->IsMemoryBuffer()) << "the archive's entry buffer";
    }
    {
        CFile file;
        ASSERT_TRUE(file.Open("Levels/r.txt", FILE_CREATE | FILE_WRITE));
        EXPECT_FALSE(file.GetFileBuf()->IsMemoryBuffer());
        file.WriteText("disk");
        ASSERT_TRUE(file.Close());
    }
    EXPECT_EQ("disk", ReadDiskFile("Data/Levels/r.txt"));

    archives.m_Calls.clear();
    // Writing in place needs a file that exists, so the disk gets its own w.txt next to the
    // archive's entry.
    WriteDiskFile("Data/Levels/w.txt", "on disk");
    {
        CFile file;
        ASSERT_TRUE(file.Open("Levels/w.txt", FILE_WRITE)) << "writing in place goes to the disk only";
        EXPECT_FALSE(file.GetFileBuf()->IsMemoryBuffer());
    }
    EXPECT_TRUE(archives.m_Calls.empty());
}

TEST(FileSystem, DataNameOperationsConsultTheArchives)
{
    CTableArchives archives;
    archives.m_Entries = { { "Levels/x.txt", "x", false, false }, { "Levels/w.txt", "w", false, true } };
    StartWithArchives(archives);
    MakeFolders("Data/Levels");
    // The table names this archive for its entries, so the check whether w.txt can be written has
    // a real file to look at.
    WriteDiskFile("Data/Levels/Extra.zip", "zip");

    EXPECT_TRUE(IsFileInArchive("levels/X.txt"));
    EXPECT_FALSE(IsFileInArchive("Levels/y.txt"));
    EXPECT_FALSE(CanWriteDataFile("Levels/x.txt", 0)) << "its archive is not writable";
    EXPECT_TRUE(CanWriteDataFile("Levels/w.txt", 0)) << "its archive file can be written";
    // The full path of an entry is the path of the archive that holds it. A name in no archive
    // gives its own path below the data folder, whether or not the file exists.
    EXPECT_STREQ("Data/Levels/Extra.zip", GetFullPathName("Levels/x.txt", 0).GetText());
    EXPECT_STREQ("Data/Levels/y.txt", GetFullPathName("Levels/y.txt", 0).GetText());
    EXPECT_EQ(123456789, GetFileTime("Levels/x.txt", 0, kFileTimeModification));
    EXPECT_TRUE(CanOpenFile("Levels/x.txt", 0));

    ShutdownFileSystem();
    EXPECT_FALSE(AreArchivesPresent());
    EXPECT_TRUE(archives.Called("clear"));
    // x.txt was never written to the disk, so it can no longer be opened once the archives are
    // gone.
    EXPECT_FALSE(CanOpenFile("Levels/x.txt", 0)) << "after shut-down names resolve on disk only";
}

TEST(FileSystem, StartUpMountsMainArchivePatchesAndZipArchivesInOrder)
{
    CTableArchives archives;
    const std::string folder = WorkingFolder();
    // Data.ZIP, b.QKD and the program itself do not mount, and the start-up goes on regardless.
    // Both zip archives must be here, because a failing one ends the program.
    archives.m_Mountable = { folder + "/Data.DAT", folder + "/a.qkd", "Levels/Extra.zip", "Music/Pack.zip" };
    // The first answer serves the QKD look-up, the second the zip look-up. The patches are given
    // as b, a and are expected to be mounted as a, b.
    archives.m_Listings = { { "b.QKD", "a.qkd" }, { "Levels/Extra.zip", "Music/Pack.zip" } };
    SetArchiveProvider(&archives);
    char program[256];
    ASSERT_TRUE(GetProgramName(program, sizeof(program)));
    FollowLoadingTexts();

    InitFileSystem("Data", false, false);
    EXPECT_TRUE(AreArchivesPresent());
    EXPECT_STREQ("Data", GetDataFolder());
    // The main mounts use full paths, sit at "/" and are read-only. The zip archives keep their
    // relative paths and are writable and deferred, each mounted at its own name without ".zip".
    // Of the two, only the one in Levels has root=1.
    const std::vector<std::string> expected = {
        "list '' QKD mode=2",
        "mount " + std::string(program) + " root=1 writable=0 at=/ deferred=0 flags=0x20",
        "mount " + folder + "/Data.ZIP root=1 writable=0 at=/ deferred=0 flags=0x20",
        "mount " + folder + "/Data.DAT root=1 writable=0 at=/ deferred=0 flags=0x20",
        "mount " + folder + "/a.qkd root=1 writable=0 at=/ deferred=0 flags=0x20",
        "mount " + folder + "/b.QKD root=1 writable=0 at=/ deferred=0 flags=0x20",
        "list '' zip mode=0",
        "mount Levels/Extra.zip root=1 writable=1 at=Levels/Extra/ deferred=1 flags=0x0",
        "mount Music/Pack.zip root=0 writable=1 at=Music/Pack/ deferred=1 flags=0x0",
    };
    EXPECT_EQ(expected, archives.m_Calls);
    EXPECT_EQ(std::vector<std::string>({ "Enumerating Zip Files", "Opening Zip Files and Retreiving File Lists",
                                         "Done Opening Zip Files and Retreiving File Lists" }),
              g_LoadingTexts);
}

TEST(FileSystem, StartUpWithoutArchivesMountsNothing)
{
    FollowLoadingTexts();
    InitFileSystem("Data", false, false);
    EXPECT_FALSE(AreArchivesPresent());
    EXPECT_STREQ("Data", GetDataFolder());
    // A start-up that finds no zip archive still reports the search and its result.
    EXPECT_EQ(std::vector<std::string>({ "Enumerating Zip Files", "No zip files found" }), g_LoadingTexts);

    // Without zip mounting the loading display hears nothing.
    ShutdownFileSystem();
    FollowLoadingTexts();
    InitFileSystem("Data", true, true);
    EXPECT_TRUE(g_LoadingTexts.empty());
}

TEST(FileSystemDeathTest, ZipArchiveThatDoesNotMountEndsTheProgram)
{
    CTableArchives archives;
    // The first, empty answer is for the patches, the second for the zip archives. Nothing is
    // mountable, which is accepted for the main archive but not for a zip archive that was listed.
    archives.m_Listings = { {}, { "Levels/Extra.zip" } };
    SetArchiveProvider(&archives);
    // The statement runs in a child process, so its exit does not end the tests. The pattern is
    // matched against the error output only, which is why dup2 first sends the standard output
    // there. An exit status keeps only its low eight bits, so 255 is also what exit(-1) gives.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            InitFileSystem("Data", false, false);
        },
        testing::ExitedWithCode(255),
        "SYSTEM MESSAGE: Bad Zip file \\.\\.\\. Unable to open zip file Levels/Extra/ Levels/Extra.zip \\. May be damaged file\\.");
}

TEST(FileSystemDeathTest, SecondStartUpAfterMountingEndsTheProgram)
{
    CTableArchives archives;
    StartWithArchives(archives);
    // The first start-up has mounted the main archive, so this one must not return. It happens in
    // a child process, which leaves the state of this one as it was.
    EXPECT_EXIT(InitFileSystem("Data", false, false), testing::ExitedWithCode(255), "");
}
