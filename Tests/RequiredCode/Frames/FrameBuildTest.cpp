// Loading frames by name and building them from source images: the class hooks, where the
// compiled file comes from, when a source is rebuilt, which filters run before and after the
// cache, the object file of new frames, and the rebuild of a stand-alone frame in the editor.
#include "../../TestIsolation.h"
#include "../Files/ZipTestSupport.h"
#include "File.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "FilterChangeBitDepth.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameBuildSettings.h"
#include "FrameFilter.h"
#include "HalUnix.h"
#include "ImageFileTestSupport.h"
#include "LoadingProgress.h"
#include "ObjectNaming.h"
#include "StandAloneFrame.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <ftw.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace ImageFileTestSupport;

// The build settings as they stood when a build message arrived. The message comes while the build
// is running, so a test can tell the values in force then from those left afterwards.
struct CBuildRecord
{
    std::string m_Message;
    int32_t     m_LosslessOnly;
    int32_t     m_Quality;
    uint32_t    m_RepeatThreshold;
};
std::vector<CBuildRecord> g_Builds;

// Installed as the loading message hook. Each message adds one record, so the tests read the size
// of g_Builds as the number of rebuilds, and an empty list as a frame taken from the cache.
void RecordBuild(const char* text)
{
    g_Builds.push_back({ text, GetFrameBuildFlagA(), GetFrameBuildFlagB(), CFilterRLEColor0::SGetRepeatThreshold() });
}

bool g_EditorOpen = false;
CObject* g_NamedObject = nullptr;
std::string g_ObjectName;

// Answers for one object only and declines the others by returning false. Setting g_NamedObject to
// null therefore takes the name away from a frame without removing the hook.
bool NameHook(const CObject* object, CJString* name)
{
    if (object != g_NamedObject)
        return false;
    *name = g_ObjectName.c_str();
    return true;
}

// Puts back the process-wide settings that these tests change. Several expectations rest on these
// defaults, such as the depth of 8 bits and the repeat threshold of 8. Clearing g_NamedObject also
// drops a pointer to a frame that a test has deleted.
void ResetBuildState()
{
    ResetFrameBuildSettings();
    SetLevelEditorOpenQuery(nullptr);
    CFilterRLEColor0::SSetRepeatThreshold(8);
    SetFrameBitDepth(8);
    GetLoadingProgress().SetMessageHook(nullptr);
    g_Builds.clear();
    g_EditorOpen = false;
    g_NamedObject = nullptr;
}

// The variable exists only for its initializer, which registers the reset before main runs and so
// before the first test.
const bool s_Registered = TestIsolation::AddReset(&ResetBuildState);

// Creates each parent in turn: "Data/Menus" makes "Data", then "Data/Menus". The search starts one
// character in, so the leading slash of an absolute path does not yield an empty name. Errors from
// mkdir are ignored, so calling it for an existing folder does no harm.
void MakeFolder(const std::string& path)
{
    std::string partial;
    for (size_t at = 0; at != std::string::npos;) {
        at = path.find('/', at + 1);
        partial = path.substr(0, at);
        mkdir(partial.c_str(), 0700);
    }
}

// Sets access and modification time to a whole second, which lets a test make two files exactly
// equal in age. Call it after writing the file, since writing stamps the current time. A failed
// ASSERT here leaves only this helper, not the calling test.
void SetTime(const std::string& path, time_t seconds)
{
    struct timeval times[2] = { { seconds, 0 }, { seconds, 0 } };
    ASSERT_EQ(0, utimes(path.c_str(), times)) << path;
}

// True for folders as well as files.
bool Exists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

std::string ReadText(const std::string& path)
{
    const Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The data folder "Data" with the given files, and messages recorded.
void StartData(bool archives = false)
{
    MakeFolder("Data/Menus");
    InitFileSystem("Data", !archives, true);
    GetLoadingProgress().SetMessageHook(&RecordBuild);
}

// A chain that keeps 32-bit pixels: only a depth filter to 32 bits.
void Keep32(CFrameFilter& chain)
{
    // The default depth in these tests is 8 bits, which would leave no four colour bytes for
    // FirstPixel32 to read. The filter is not deleted here, since the chain goes on using it after
    // the insertion.
    CFrameFilter* depth = new (__FILE__, __LINE__) CFilterChangeBitDepth(0, 32);
    ASSERT_TRUE(chain.InsertFilter(depth));
    chain.SetDefaultDepth(32);      // the depth the post-load filters convert to
}

// Puts the first byte in the top position whatever the machine's byte order, so opaque red reads
// 0xFF0000FF and opaque green 0x00FF00FF. The frame must be 32 bits deep and must not be
// run-length encoded.
uint32_t FirstPixel32(CFrame* frame)
{
    const uint8_t* p = frame->GetPixels();
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

const char kBuildLogo[] = "Building Frame \"Logo\" from Source File";

// ---- class hooks --------------------------------------------------------------------------------

TEST(FrameBuild, ClassHooks)
{
    EXPECT_STREQ("txt", CFrame::GetSourceTextExtension());
    EXPECT_STREQ("TGA,RLA", CFrame::GetSourceImageExtensions());
    EXPECT_FALSE(CFrame::UsesItemFolders());
    EXPECT_STREQ("FRAME", CFrame::GetCompiledExtension());
    // With compression off the extension depends on the current bit depth, instead of being the
    // one name checked above. A depth without a file type of its own, like 15, gives null, so
    // callers have to expect it.
    SetCompressedFrameFiles(0);
    struct { uint32_t m_Depth; const char* m_Extension; } cases[] = {
        { 8, "frm" }, { 16, "frm16" }, { 24, "frm24" }, { 32, "frm32" }, { 15, nullptr },
    };
    for (const auto& c : cases) {
        SetFrameBitDepth(c.m_Depth);
        const char* extension = CFrame::GetCompiledExtension();
        if (c.m_Extension)
            EXPECT_STREQ(c.m_Extension, extension) << c.m_Depth;
        else
            EXPECT_EQ(nullptr, extension) << c.m_Depth;
    }
}

// ---- a fresh data set ---------------------------------------------------------------------------

TEST(FrameBuild, NewUserLoadsAStandAloneFrameFromItsOnlySource)
{
    // Set before loading, because the filters that run after the cache convert to the depth
    // current at that time.
    SetFrameBitDepth(16);
    StartData();
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(4, 2, 255, 255, 255));

    CFrame* frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo());
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(frame->IsKindOf(CStandAloneFrame::SGetClassInfo()));
    EXPECT_EQ(16, frame->GetBitsPerPixel());
    EXPECT_NE(0u, frame->GetFormat() & FRAME_LAYOUT_MASK) << "run-length encoded after the reload";
    ASSERT_EQ(1u, g_Builds.size());
    EXPECT_EQ(kBuildLogo, g_Builds[0].m_Message);
    // A new frame of a subclass gets an object file naming its class, although only the image
    // existed before.
    EXPECT_NE(std::string::npos, ReadText("Data/Menus/Logo.txt").find("CStandAloneFrame"));

    // The cache holds the source as loaded, before depth conversion and run-length encoding.
    CFrame cached;
    // LoadCompiledFile runs no filters, so this shows what the cache file itself holds: 32 bits
    // even though the loaded frame had 16.
    ASSERT_TRUE(cached.LoadCompiledFile("Menus", "Logo"));
    EXPECT_EQ(32, cached.GetBitsPerPixel());
    EXPECT_EQ(4, cached.GetWidth());
    EXPECT_EQ(0xFFFFFFFFu, FirstPixel32(&cached));
    delete frame;

    // The next load takes the cache.
    g_Builds.clear();
    frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo());
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(g_Builds.empty());
    EXPECT_EQ(16, frame->GetBitsPerPixel());
    EXPECT_EQ(4, frame->GetWidth());
    delete frame;
}

TEST(FrameBuild, PlainFramesWriteNoObjectFileAndFailuresGiveNull)
{
    StartData();
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(2, 2, 10, 20, 30));
    // Without a class the result is a plain CFrame, which needs no object file to remember its
    // type.
    CFrame* frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, nullptr);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(CFrame::SGetClassInfo(), frame->GetClassInfo());
    EXPECT_FALSE(Exists("Data/Menus/Logo.txt"));
    delete frame;

    // Nothing to load: null, but a subclass's object file is written all the same.
    EXPECT_EQ(nullptr, CFrame::SLoadByName("Menus", "Ghost", nullptr, 1, 0, nullptr));
    EXPECT_FALSE(Exists("Data/Menus/Ghost.txt"));
    EXPECT_EQ(nullptr, CFrame::SLoadByName("Menus", "Ghost", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo()));
    EXPECT_NE(std::string::npos, ReadText("Data/Menus/Ghost.txt").find("CStandAloneFrame"));

    // A name that would leave the data folder loads nothing and writes nothing.
    EXPECT_EQ(nullptr, CFrame::SLoadByName("Menus", "../../Out", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo()));
    // From Data/Menus two steps up is the working folder, so this is where a file that escaped the
    // data folder would appear.
    EXPECT_FALSE(Exists("Out.txt"));
}

TEST(FrameBuild, DashedSourceIsPreferred)
{
    StartData();
    // The two sources differ only in colour, so a red result proves that the dashed name was
    // taken.
    WriteBytes("Data/Menus/-Logo.TGA", SolidTga(1, 1, 255, 0, 0));
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(1, 1, 0, 0, 255));
    CFrameFilter chain;
    Keep32(chain);
    CFrame frame;
    ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
    EXPECT_EQ(32, frame.GetBitsPerPixel());
    EXPECT_EQ(0xFF0000FFu, FirstPixel32(&frame));
}

// ---- when a source is rebuilt -------------------------------------------------------------------

TEST(FrameBuild, NewerSourceOrObjectFileRebuildsOtherwiseTheCacheIsRead)
{
    StartData();
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(1, 1, 255, 0, 0));
    CFrameFilter chain;
    Keep32(chain);
    CFrame frame;
    // There is no cache yet, so this builds from the red source and writes the cache file the
    // cases compare against.
    ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
    ASSERT_EQ(1u, g_Builds.size());
    const time_t now = time(nullptr);
    SetTime("Data/Cache/Menus/Logo.Frame", now - 100);

    // Times are to be read against the cache at now - 100, and an object time of 0 means no object
    // file. A rebuild needs a file that is strictly newer, so one from the same second still reads
    // the cache.
    struct { const char* m_Case; time_t m_Source; time_t m_Object; bool m_Rebuilt; } cases[] = {
        { "source older", now - 200, 0, false },
        { "same second", now - 100, 0, false },
        { "source newer", now - 50, 0, true },
        { "object file newer", now - 200, now - 50, true },
        { "object file older", now - 200, now - 150, false },
    };
    for (const auto& c : cases) {
        // The source's colour tells a rebuild from a cache read.
        WriteBytes("Data/Menus/Logo.TGA", SolidTga(1, 1, 0, 255, 0));
        // Writing the green source has just given it the current time; without this it would be
        // newer than the cache in every case.
        SetTime("Data/Menus/Logo.TGA", c.m_Source);
        if (c.m_Object) {
            WriteBytes("Data/Menus/Logo.txt", Bytes());
            SetTime("Data/Menus/Logo.txt", c.m_Object);
        }
        g_Builds.clear();
        ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0)) << c.m_Case;
        EXPECT_EQ(c.m_Rebuilt ? 1u : 0u, g_Builds.size()) << c.m_Case;
        // Green can only come from the source just written and red only from the older cache file,
        // so the pixel confirms what the build count says.
        EXPECT_EQ(c.m_Rebuilt ? 0x00FF00FFu : 0xFF0000FFu, FirstPixel32(&frame)) << c.m_Case;
        // Back to the red cache, older than everything.
        WriteBytes("Data/Menus/Logo.TGA", SolidTga(1, 1, 255, 0, 0));
        remove("Data/Menus/Logo.txt");
        // With the cache file gone the next call has to build, now from the red source. The new
        // file carries the current time and is dated back again for the next case.
        remove("Data/Cache/Menus/Logo.Frame");
        ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
        SetTime("Data/Cache/Menus/Logo.Frame", now - 100);
    }

    // An object file newer than the cache but no source: the cache is loaded.
    remove("Data/Menus/Logo.TGA");
    WriteBytes("Data/Menus/Logo.txt", Bytes());
    // This is 100 seconds newer than the cache, which led to a rebuild in the table above while
    // there was a source to build from.
    SetTime("Data/Menus/Logo.txt", now);
    g_Builds.clear();
    EXPECT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
    EXPECT_TRUE(g_Builds.empty());
    EXPECT_EQ(0xFF0000FFu, FirstPixel32(&frame));
}

TEST(FrameBuild, PerUserObjectFileNewerThanTheCacheRebuilds)
{
    StartData();
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(1, 1, 255, 0, 0));
    CFrameFilter chain;
    Keep32(chain);
    CFrame frame;
    ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
    const time_t now = time(nullptr);
    SetTime("Data/Cache/Menus/Logo.Frame", now - 100);
    // The source is older than the cache, so only the object file in the per-user folder, at now -
    // 50, can cause the rebuild.
    SetTime("Data/Menus/Logo.TGA", now - 200);
    const std::string user = GetUserDataFolder();
    MakeFolder(user + "/Menus");
    WriteBytes(user + "/Menus/Logo.txt", Bytes());
    SetTime(user + "/Menus/Logo.txt", now - 50);
    g_Builds.clear();
    ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
    EXPECT_EQ(1u, g_Builds.size()) << "the object file kept below the per-user folder counts";
    // A data folder's own object file is the one compared.
    WriteBytes("Data/Menus/Logo.txt", Bytes());
    // Older than the cache, while the per-user file at now - 50 is still newer. No rebuild
    // therefore means the data folder's file hides the other one.
    SetTime("Data/Menus/Logo.txt", now - 300);
    // The rebuild above wrote the cache afresh, so its date has to be set back once more.
    SetTime("Data/Cache/Menus/Logo.Frame", now - 100);
    g_Builds.clear();
    ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
    EXPECT_TRUE(g_Builds.empty());
}

TEST(FrameBuild, RLASourceIsAlwaysRebuilt)
{
    StartData();
    Bytes scanline;
    // The scanline is put together from four raw blocks of one byte each.
    for (uint8_t value : { 10, 20, 30, 255 })
        Append(scanline, RlaRawBlock({ value }));
    WriteBytes("Data/Menus/Logo.RLA", Rla(RlaHeader(0, 0, 0, 0, ""), { scanline }));
    CFrameFilter chain;
    Keep32(chain);
    CFrame frame;
    ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
    const time_t now = time(nullptr);
    // The source is now far older than the cache just written. By dates alone the cache would be
    // read, so a build shows that this format skips the comparison.
    SetTime("Data/Menus/Logo.RLA", now - 500);
    g_Builds.clear();
    ASSERT_TRUE(frame.BuildFromSourceFile("Menus", "Logo", &chain, 0, 0));
    EXPECT_EQ(1u, g_Builds.size()) << "rebuilt although the cache is newer";
}

TEST(FrameBuild, ArchivedCacheFileIsReadWithoutLookingAtSources)
{
    // Make the cache file's bytes in a scratch folder, then put them in the archive.
    {
        CFrame green;
        green.Create(2, 2, 32);
        for (int i = 0; i < 4; ++i)
            memcpy(green.GetPixels() + i * 4, "\x00\xFF\x00\xFF", 4);
        // StartData has not run yet, so the file lands in Cache below the working folder and not
        // below Data.
        ASSERT_TRUE(green.SaveCompiledFile("Menus", "Logo", 65, 1));
    }
    const Bytes compiled = ReadBytes("Cache/Menus/Logo.Frame");
    ASSERT_FALSE(compiled.empty());
    ZipTestSupport::TestArchive archive;
    // The entry name carries no "Data/", because Data.ZIP takes the place of the Data folder
    // itself.
    archive.entries.emplace_back("Cache/Menus/Logo.Frame", std::string(compiled.begin(), compiled.end()));
    ZipTestSupport::WriteDiskFile("Data.ZIP", ZipTestSupport::Build(archive).bytes);
    MakeFolder("Data/Menus");
    // A newer red source on disk, which must not be looked at.
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(2, 2, 255, 0, 0));
    SetFrameBitDepth(16);
    StartData(true);
    // Makes sure the archive was really found; otherwise the checks below would be about loose
    // files.
    ASSERT_TRUE(AreArchivesPresent());

    CFrame* frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, nullptr);
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(g_Builds.empty());
    EXPECT_EQ(16, frame->GetBitsPerPixel());
    uint16_t pixel = 0;
    // Copied instead of read through a cast pointer, which avoids alignment trouble. Full green in
    // 5-6-5 is 63 << 5 = 0x07E0, whereas the red source would give 0xF800.
    memcpy(&pixel, frame->GetPixels(), 2);
    EXPECT_EQ(0x07E0, pixel) << "green, converted to 5-6-5";
    // Reading from the archive must not leave a loose copy of the cache file on disk.
    EXPECT_FALSE(Exists("Data/Cache/Menus/Logo.Frame"));
    delete frame;
}

// ---- the build's answer when the cache cannot be written -----------------------------------------

TEST(FrameBuild, UnwritableCacheKeepsTheBuiltPixels)
{
    MakeFolder("Data/Menus");
    // A plain file occupies the name, so no folder can be created there. This works for root as
    // well, who would ignore write protection.
    WriteBytes("Data/Cache", Bytes());                 // no data cache can be made
    WriteBytes("NoHome", Bytes());
    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
    setenv("HOME", (std::string(cwd) + "/NoHome").c_str(), 1);   // a file: no per-user folder
    // Must follow the change of HOME, since a per-user folder worked out earlier would otherwise
    // still be used.
    ForgetUserDataFolder();
    StartData();
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(3, 1, 255, 255, 255));

    CFrame* frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo());
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(3, frame->GetWidth());
    EXPECT_EQ(8, frame->GetBitsPerPixel()) << "the post-load filters ran on the built pixels";
    delete frame;
}

TEST(FrameBuild, ReadOnlyDataCacheIsKeptBelowThePerUserFolder)
{
    MakeFolder("Data/Menus");
    // Only the data cache is blocked this time; the per-user folder is still usable and takes the
    // file.
    WriteBytes("Data/Cache", Bytes());
    StartData();
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(3, 1, 255, 255, 255));
    CFrame* frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo());
    ASSERT_NE(nullptr, frame);
    delete frame;
    EXPECT_TRUE(Exists(std::string(GetUserDataFolder()) + "/Cache/Menus/Logo.Frame"));
    ASSERT_EQ(1u, g_Builds.size());

    g_Builds.clear();
    frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo());
    ASSERT_NE(nullptr, frame);
    EXPECT_TRUE(g_Builds.empty()) << "found below the per-user folder";
    delete frame;
}

// Hands a folder tree to the user "nobody".
int HandToNobody(const char* path, const struct stat*, int, struct FTW*)
{
    return chown(path, 65534, 65534);
}

// A data folder nobody may write, seen by a user who is not root (root ignores write protection):
// a new user's frame loads, and its object file and cache file go below the per-user folder.
bool LoadFromReadOnlyDataFolder()
{
    if (geteuid() == 0) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof(cwd)))
            return false;
        std::string folder(cwd);
        // The test folders above the working folder become passable.
        for (int level = 0; level < 2; ++level) {
            folder = folder.substr(0, folder.rfind('/'));
            // Mode 0711 lets other users pass through a folder without listing it. The two levels
            // are the parent and grandparent of the working folder.
            if (chmod(folder.c_str(), 0711) != 0)
                return false;
        }
        const char* home = getenv("HOME");
        // The group has to change before the user, because a process that has given up root may no
        // longer change its group. The files are handed over before both, while the process still
        // may do so.
        if (!home || nftw(".", HandToNobody, 16, FTW_PHYS) != 0 || nftw(home, HandToNobody, 16, FTW_PHYS) != 0 ||
            setgid(65534) != 0 || setuid(65534) != 0)
            return false;
    }
    // As owner of the tree the new user may still change its mode. Mode 0555 leaves reading and
    // passing through but no new files.
    if (chmod("Data/Menus", 0555) != 0 || chmod("Data", 0555) != 0)
        return false;
    // The folder has to be looked up again, now with the rights of the new user.
    ForgetUserDataFolder();
    InitFileSystem("Data", true, true);
    GetLoadingProgress().SetMessageHook(&RecordBuild);
    const std::string user = GetUserDataFolder();
    CFrame* frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo());
    // Exactly one build, with both files below the per-user folder and none in the data folder.
    const bool built = frame && g_Builds.size() == 1 && Exists(user + "/Menus/Logo.txt") &&
                       Exists(user + "/Cache/Menus/Logo.Frame") && !Exists("Data/Menus/Logo.txt");
    delete frame;
    g_Builds.clear();
    frame = CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo());
    // The second load must find that cache file; width 2 shows that it is the picture written by
    // the test.
    const bool cached = frame && g_Builds.empty() && frame->GetWidth() == 2;
    delete frame;
    return built && cached;
}

TEST(FrameBuild, ReadOnlyDataFolderKeepsItsFilesBelowThePerUserFolder)
{
    MakeFolder("Data/Menus");
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(2, 1, 255, 255, 255));
    // EXPECT_EXIT runs the statement in a child process, so the change of user ends with it. Exit
    // code 0 stands for success.
    EXPECT_EXIT(exit(LoadFromReadOnlyDataFolder() ? 0 : 1), testing::ExitedWithCode(0), "");
}

// ---- the stand-alone frame's builds ---------------------------------------------------------------

TEST(FrameBuild, StandAloneBuildSettingsHoldOnlyDuringTheBuild)
{
    // Run-length encoding and "RLE All Copy" must both be on for the threshold to become 64; with
    // either one missing it stays at 8.
    struct { uint32_t m_Lossless, m_Quality, m_RunLength, m_AllCopy, m_Threshold; } cases[] = {
        { 1, 100, 1, 1, 64 },
        { 0, 80, 0, 1, 8 },     // "RLE All Copy" alone leaves the threshold
        { 0, 30, 1, 0, 8 },
    };
    StartData();
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(2, 2, 255, 0, 0));
    for (const auto& c : cases) {
        CStandAloneFrame* frame = static_cast<CStandAloneFrame*>(CStandAloneFrame::SGetClassInfo()->Create(__FILE__, __LINE__));
        frame->SetLossLess(c.m_Lossless);
        frame->SetJPEGQuality(c.m_Quality);
        frame->SetRunLengthEncode(c.m_RunLength);
        frame->SetRLEAllCopy(c.m_AllCopy);
        // The cache file of the previous case would otherwise be newer than the source, and
        // nothing would be built or recorded.
        remove("Data/Cache/Menus/Logo.Frame");
        g_Builds.clear();
        ASSERT_TRUE(frame->BuildFromSourceFile("Menus", "Logo", nullptr, 1, 0));
        ASSERT_EQ(1u, g_Builds.size());
        // These three values were recorded while the build ran. The three checks after them read
        // the live settings, which must be back at 0, 65 and 8 once the build has ended.
        EXPECT_EQ(int32_t(c.m_Lossless), g_Builds[0].m_LosslessOnly);
        EXPECT_EQ(int32_t(c.m_Quality), g_Builds[0].m_Quality);
        EXPECT_EQ(c.m_Threshold, g_Builds[0].m_RepeatThreshold);
        EXPECT_EQ(0, GetFrameBuildFlagA());
        EXPECT_EQ(65, GetFrameBuildFlagB());
        EXPECT_EQ(8u, CFilterRLEColor0::SGetRepeatThreshold());
        delete frame;
    }
}

TEST(FrameBuild, EditorRebuildsOnChangeOnly)
{
    StartData();
    WriteBytes("Data/Menus/Logo.TGA", SolidTga(2, 2, 255, 0, 0));
    CStandAloneFrame* frame = static_cast<CStandAloneFrame*>(
        CFrame::SLoadByName("Menus", "Logo", nullptr, 1, 0, CStandAloneFrame::SGetClassInfo()));
    ASSERT_NE(nullptr, frame);
    const time_t now = time(nullptr);
    // Source and object file are now both older than the cache, so no rebuild below can be
    // explained by dates.
    SetTime("Data/Menus/Logo.TGA", now - 500);
    SetTime("Data/Menus/Logo.txt", now - 500);
    g_NamedObject = frame;
    // The rebuild finds its source through the object's name, which the hook supplies as the path
    // of the object file.
    g_ObjectName = "Menus/Logo.txt";
    AddObjectNameHook(&NameHook);

    // Editor closed: the value is only stored.
    g_Builds.clear();
    frame->SetCropColor0(0);
    EXPECT_FALSE(frame->HasBuildFlag(STAND_ALONE_CROP_COLOR0));
    EXPECT_TRUE(g_Builds.empty());

    SetLevelEditorOpenQuery([] { return true; });
    frame->SetCropColor0(0);
    EXPECT_TRUE(g_Builds.empty()) << "the value it has already";
    // Setting a property from text runs its setter where there is one, and the setter is what
    // starts a rebuild.
    frame->SetPropertyFromText("Change Bit Depth", CJString("0"), nullptr);
    EXPECT_TRUE(g_Builds.empty()) << "\"Change Bit Depth\" has no setter";

    frame->SetCenterHotSpot(1);
    ASSERT_EQ(1u, g_Builds.size()) << "rebuilt although the source is older than the cache";
    EXPECT_EQ(kBuildLogo, g_Builds[0].m_Message);
    // The changed value is saved to the object file as well, so a later load finds the same
    // setting.
    EXPECT_NE(std::string::npos, ReadText("Data/Menus/Logo.txt").find("Center Hot Spot=1"));
    EXPECT_TRUE(Exists("Data/Cache/Menus/Logo.Frame"));
    // The rebuild happens in the same object: the pointer held here stays valid and has pixels
    // again.
    EXPECT_NE(nullptr, frame->GetPixels());

    // Without a name nothing is rebuilt.
    g_NamedObject = nullptr;
    g_Builds.clear();
    frame->SetCenterHotSpot(0);
    EXPECT_TRUE(g_Builds.empty());
    delete frame;
}

} // namespace
