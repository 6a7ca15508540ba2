// Exporting a sequence for a movie tool: the pictures byte for byte below the per-user folder,
// the two command lines, the rate passed, and the folder names that are refused with nothing
// written.
#include "BMPTestSupport.h"
#include "BlitTablesTestSupport.h"
#include "HalUnix.h"
#include "ImageFileTestSupport.h"
#include "ObjectNaming.h"
#include "SequenceToolsTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace SequenceToolsTestSupport;
using BMPTestSupport::Bgr;
using BMPTestSupport::Bmp;
using ImageFileTestSupport::Bytes;
using ImageFileTestSupport::ReadBytes;

std::string g_Name;     // what the naming hook answers for every object

// The hook answers for any object and ignores which one asks, so the export folder depends on
// g_Name alone. It is a plain function that can hold no state, hence the global.
bool NameFromTest(const CObject*, CJString* name)
{
    *name = g_Name.c_str();
    return true;
}

// The bytes are taken over unchanged, so comparisons also cover the line ends.
std::string ReadText(const std::string& path)
{
    Bytes bytes = ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// A folder that cannot be opened gives an empty list. The names are sorted because readdir
// promises no order.
std::vector<std::string> List(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// True for folders as well as files, since stat succeeds for both.
bool Exists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

std::string ResourceFolder()
{
    char buffer[4096];
    return GetResourceFolder(buffer, sizeof(buffer)) ? std::string(buffer) : std::string();
}

class SequenceAVITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Hooks left by others are removed first, so that the test's own is the one that answers.
        RemoveAllObjectHooks();
        AddObjectNameHook(&NameFromTest);
        g_Name = "Resources/-Fish/Properties.txt";
    }
    void TearDown() override
    {
        RemoveAllObjectHooks();
    }
    std::string UserFolder() const      { return GetUserDataFolder(); }
    // The export goes below AVIs in the folder part of the object's name: the file name is dropped
    // and the rest kept.
    std::string FishFolder() const      { return UserFolder() + "/AVIs/Resources/-Fish"; }

    CBlitTablesScope m_Tables;
};

TEST_F(SequenceAVITest, WritesEveryFrameSlotAsABoundsSizedPictureOnBlack)
{
    // Frame 0 is 2 x 2 at (0, 0); frame 1 is absent; frame 2 is 3 x 1 at (-1, 1). The bounds are
    // (-1, 0) to (2, 2): pictures 3 x 2 whose pixel (1, 0) is the hot spot.
    std::unique_ptr<CSequence> sequence = MakeSequence(3, 2, 2, 0, 0, 15.0f, 1);
    CFrame* third = sequence->GetFrame(2);
    // Replaces the picture made by the helper, so that the frames differ in size and place and the
    // common bounds matter.
    third->Create(3, 1, 32);
    third->Fill(FrameColor(2));
    third->SetOffset(-1, 1);

    ASSERT_TRUE(sequence->SaveAsAVI());
    const Bgr black = { 0, 0, 0 };
    // The colours list blue first, as the picture file stores them: frame 0 is red 10, green 100,
    // blue 200.
    const Bgr c0 = { 200, 100, 10 };
    const Bgr c2 = { 198, 100, 30 };
    // Column 0 is x = -1, which frame 0 does not cover, so each of its rows is one black pixel and
    // two coloured ones.
    EXPECT_EQ(Bmp(3, 2, { black, c0, c0, black, c0, c0 }), ReadBytes(FishFolder() + "/0000.BMP"));
    // An absent frame still gets a picture, which keeps the file numbers equal to the frame slots.
    EXPECT_EQ(Bmp(3, 2, std::vector<Bgr>(6, black)), ReadBytes(FishFolder() + "/0001.BMP"));
    // Frame 2 covers the lower row alone, from x = -1 to 1.
    EXPECT_EQ(Bmp(3, 2, { black, black, black, c2, c2, c2 }), ReadBytes(FishFolder() + "/0002.BMP"));
    EXPECT_EQ((std::vector<std::string>{ "0000.BMP", "0001.BMP", "0002.BMP", "MakeAVI.bat" }), List(FishFolder()))
        << "no temporary files are left";
    EXPECT_FALSE(Exists("AVIs")) << "nothing in the working folder";
}

TEST_F(SequenceAVITest, CommandFileHoldsTheToolLineAndTheDeleteLine)
{
    const std::string tool = ResourceFolder() + "/BMP2AVI.exe";
    // The rate passed is the frame rate divided by use every, cut to a whole number and raised to
    // 1 if less: 59.99 / 3 = 19.997 gives 19.
    struct { float m_Fps; uint32_t m_UseEvery; const char* m_Passed; } cases[] = {
        { 15.0f, 2, "7" },          // 7.5 truncated
        { 0.4f, 1, "1" },           // at least 1
        { 0.0f, 1, "1" },
        { 30.0f, 1, "30" },
        { 59.99f, 3, "19" },
    };
    for (const auto& c : cases) {
        std::unique_ptr<CSequence> sequence = MakeSequence(1, 1, 1, 0, 0, c.m_Fps);
        // The guard is set just for the change to use every and then put back, since it is a
        // static setting that other sequences share.
        const bool guard = CSequence::SSetChangeGuard(true);
        sequence->SetUseEvery(c.m_UseEvery);
        CSequence::SSetChangeGuard(guard);
        ASSERT_TRUE(sequence->SaveAsAVI());
        // Both lines reach the folder from inside itself, up one level and down by name, and quote
        // it because the name may contain spaces.
        const std::string expected = "\"" + tool + "\" -f " + c.m_Passed + " -o \"../-Fish\"\n"
                                     "del /Q \"../-Fish\"\n";
        EXPECT_EQ(expected, ReadText(FishFolder() + "/MakeAVI.bat")) << c.m_Fps << " / " << c.m_UseEvery;
    }
}

TEST_F(SequenceAVITest, FolderBelowTheListFolderAndBackslashesAreKept)
{
    // Backslashes have to act as separators here too, giving the nested folders checked below
    // instead of one oddly named folder.
    g_Name = "Resources\\Sea\\-Crab\\Properties.txt";
    std::unique_ptr<CSequence> sequence = MakeSequence(2, 1, 1);
    ASSERT_TRUE(sequence->SaveAsAVI());
    const std::string folder = UserFolder() + "/AVIs/Resources/Sea/-Crab";
    EXPECT_EQ((std::vector<std::string>{ "0000.BMP", "0001.BMP", "MakeAVI.bat" }), List(folder));
    const std::string text = ReadText(folder + "/MakeAVI.bat");
    EXPECT_NE(std::string::npos, text.find(" -o \"../-Crab\"\ndel /Q \"../-Crab\"\n")) << text;
}

TEST_F(SequenceAVITest, UnquotableOrEscapingFolderNamesAreRefusedWithNothingWritten)
{
    // A quote or line break would end the quoted argument, and a command file expands percent
    // signs even within quotes. Steps up are refused with either separator and at any depth, and
    // the last name has no folder at all. The hex escapes end at the "s", which is not a hex
    // digit; a letter from a to f there would be read into the escape.
    const char* names[] = {
        "Resources/-Fi\"sh/Properties.txt",
        "Resources/-Fi\nsh/Properties.txt",
        "Resources/-Fi\x01sh/Properties.txt",
        "Resources/-Fi\x7Fsh/Properties.txt",
        "Resources/-%WINDIR%/Properties.txt",
        "Resources/../-Fish/Properties.txt",
        "../-Fish/Properties.txt",
        "Resources\\..\\..\\-Fish\\Properties.txt",
        "Resources/-Fish/../Properties.txt",
        "Properties.txt",
    };
    for (const char* name : names) {
        g_Name = name;
        std::unique_ptr<CSequence> sequence = MakeSequence(2, 1, 1);
        testing::internal::CaptureStdout();
        // EXPECT is used so that the output capture begun above is ended in every round.
        EXPECT_FALSE(sequence->SaveAsAVI()) << name;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("cannot be saved as AVI")) << name;
        EXPECT_FALSE(Exists(UserFolder() + "/AVIs")) << name;
        // The one entry allowed in the parent is the per-user folder itself.
        EXPECT_TRUE(List(UserFolder() + "/..").size() <= 1u) << "nothing beside the per-user folder: " << name;
    }

    // Without the hook the sequence has no name to derive a folder from, which is refused in the
    // same way.
    RemoveAllObjectHooks();
    std::unique_ptr<CSequence> unnamed = MakeSequence(2, 1, 1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(unnamed->SaveAsAVI());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("cannot be saved as AVI"));
    EXPECT_FALSE(Exists(UserFolder() + "/AVIs"));
}

TEST_F(SequenceAVITest, ASequenceWithoutFrameSlotsExportsNothing)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(0, 1, 1);
    // Having nothing to export counts as success, unlike a refused name, and creates no folder.
    EXPECT_TRUE(sequence->SaveAsAVI());
    EXPECT_FALSE(Exists(UserFolder() + "/AVIs"));
}

TEST_F(SequenceAVITest, AnExistingExportIsReplaced)
{
    std::unique_ptr<CSequence> sequence = MakeSequence(1, 1, 1, 0, 0, 30.0f);
    ASSERT_TRUE(sequence->SaveAsAVI());
    sequence->GetFrame(0)->Fill(CPixelColor(1, 2, 3, 255));
    sequence->SetFramesPerSecond(12.0f);
    ASSERT_TRUE(sequence->SaveAsAVI());
    // Red 1, green 2, blue 3 is stored blue first. A picture or rate from the first export would
    // show that a file had not been overwritten.
    EXPECT_EQ(Bmp(1, 1, { { 3, 2, 1 } }), ReadBytes(FishFolder() + "/0000.BMP"));
    EXPECT_NE(std::string::npos, ReadText(FishFolder() + "/MakeAVI.bat").find(" -f 12 "));
}

} // namespace
