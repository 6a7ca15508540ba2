// The screen settings at start-up and the change of resolution, over SDL's dummy driver.
#include "ScreenTestSupport.h"

#include "FatalReportTestSupport.h"
#include "HalUnix.h"
#include "ScreenSettings.h"

#include <stdlib.h>

using namespace ScreenTest;

namespace {

// Drives the screen through its settings: a test stores values in the options file, has them
// loaded or asks for a resolution, then compares the screen frame, the depth used for pictures and
// what the store holds afterwards. The fixture's base starts SDL's video and supplies the frame,
// with full screen stored as off, so a test that needs another start writes it before loading.
// Refused video modes come from a replaced mode setter or from a video driver that can't start,
// and end in the fatal report, which the tests search for its text.
class ScreenSettingsTest : public ScreenTestBase
{
protected:
    void TearDown() override
    {
        // The command line belongs to the process, so a switch set by one test would otherwise
        // still be there when the next one loads its settings.
        SetCommandLine("");
        ScreenTestBase::TearDown();
    }
};

const char* File() { return GetOptionsFile().GetFile(); }
const char* Section() { return GetOptionsFile().GetSection(); }

// The default of -1 is no valid size or switch, so a missing value fails the comparison instead of
// passing for a stored one.
int ReadInt(const char* key)
{
    return ReadSettingInt(File(), Section(), key, -1);
}

void WriteInt(const char* key, int value)
{
    WriteSettingInt(File(), Section(), key, value);
}

TEST_F(ScreenSettingsTest, AFirstStartWritesTheSizeAndOpensFullScreen)
{
    WriteSettingString(File(), Section(), "Full Screen", "");     // no value: the default
    // The argument is the one the bit depth table below calls m_KeepModeDepth.
    LoadScreenSettings(false);
    EXPECT_EQ(800, ReadInt("Screen Width"));
    EXPECT_EQ(600, ReadInt("Screen Height"));
    EXPECT_TRUE(IsScreenFrameReady());
    EXPECT_TRUE(m_Screen->IsFullScreen());
    // The base's SetUp stored 0, so a 1 here was written by the load itself.
    EXPECT_EQ(1, ReadInt("Full Screen"));
    EXPECT_EQ(800, m_Screen->GetWidth());
    EXPECT_EQ(600, m_Screen->GetHeight());
    EXPECT_EQ(32, m_Screen->GetBitsPerPixel());
    EXPECT_EQ(32u, GetFrameBitDepth());
    EXPECT_EQ(1.0f, m_Screen->GetBrightness());
}

TEST_F(ScreenSettingsTest, TheStoredSizeIsKeptButTheModeIsAlways800By600)
{
    WriteInt("Full Screen", 0);
    WriteInt("Screen Width", 1024);
    WriteInt("Screen Height", 768);
    WriteSettingFloat(File(), Section(), "Screen Brightness", 1.5f);
    LoadScreenSettings(false);
    EXPECT_FALSE(m_Screen->IsFullScreen());
    // Asks SDL's own surface as well, so the frame's flag can't be right while the real mode is
    // wrong.
    EXPECT_EQ(0u, m_Screen->GetVideoSurface()->flags & SDL_FULLSCREEN);
    EXPECT_EQ(800, m_Screen->GetVideoSurface()->w);
    EXPECT_EQ(600, m_Screen->GetVideoSurface()->h);
    EXPECT_EQ(1024, ReadInt("Screen Width"));
    EXPECT_EQ(768, ReadInt("Screen Height"));
    // 1.5 has an exact binary form, so it can be compared for equality after the trip through the
    // store.
    EXPECT_EQ(1.5f, m_Screen->GetBrightness());
}

struct BitDepthCase
{
    const char* m_CommandLine;
    int         m_Setting;          // -1: none
    // When true, a stored 16 stays stored but pictures are loaded at 32 bits.
    bool        m_KeepModeDepth;
    uint32_t    m_FrameBitDepth;    // of pictures loaded afterwards
    int         m_Stored;
};

TEST_F(ScreenSettingsTest, TheStoredBitDepthIsForPicturesTheScreenStaysAt32Bits)
{
    // The order matters: the second row leaves the picture depth at 16, so the 32 of the third
    // shows that the load sets it and doesn't just leave it alone. A switch with a number wins
    // over the setting (24 over 16), and one without a number leaves the setting in force.
    const BitDepthCase cases[] = {
        {"", -1, false, 32, 32},
        {"", 16, false, 16, 16},
        {"", 16, true, 32, 16},
        {"/ScreenBitDepth 24", 16, false, 24, 24},
        {"/ScreenBitDepth", 16, false, 16, 16},
    };
    for (const BitDepthCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_CommandLine) + " setting " + std::to_string(c.m_Setting));
        SetCommandLine(c.m_CommandLine);
        if (c.m_Setting < 0)
            WriteSettingString(File(), Section(), "Screen Bit Depth", "");
        else
            WriteInt("Screen Bit Depth", c.m_Setting);
        LoadScreenSettings(c.m_KeepModeDepth);
        EXPECT_EQ(32, m_Screen->GetBitsPerPixel());
        EXPECT_EQ(c.m_FrameBitDepth, GetFrameBitDepth());
        EXPECT_EQ(c.m_Stored, GetStoredScreenBitDepth());
    }
}

// Stored values no start could use (a hand edit, a damaged store) give the defaults, each said
// on standard error, and the screen still opens and draws in colour.
TEST_F(ScreenSettingsTest, UnusableStoredValuesFallBackToTheirDefaults)
{
    struct CCase {
        const char* m_Key;
        const char* m_Stored;
    };
    // 4294967296 is 2 to the power of 32, which becomes 0 when cut to 32 bits. Every ordered
    // comparison with nan is false, so a check for "too small or too large" alone would let it
    // through.
    const CCase cases[] = {
        { "Screen Bit Depth", "13" }, { "Screen Bit Depth", "abc" }, { "Screen Bit Depth", "4294967296" },
        { "Screen Bit Depth", "-32" }, { "Screen Brightness", "0" }, { "Screen Brightness", "nan" },
        { "Screen Brightness", "-7" }, { "Screen Width", "0" }, { "Screen Height", "99999999" },
        { "Full Screen", "yes" },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(std::string(c.m_Key) + " = " + c.m_Stored);
        // Clears what the case before left, so that a single key is unusable in each pass and the
        // message can only be about that one.
        for (const char* key : { "Screen Bit Depth", "Screen Brightness", "Screen Width", "Screen Height" })
            WriteSettingString(File(), Section(), key, "");
        WriteInt("Full Screen", 0);
        // Must follow the write of "Full Screen" above, since the last case replaces that very
        // value.
        WriteSettingString(File(), Section(), c.m_Key, c.m_Stored);
        testing::internal::CaptureStderr();
        LoadScreenSettings(false);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, said.find(std::string("\"") + c.m_Key + "\" holds")) << said;
        EXPECT_EQ(32u, GetFrameBitDepth());
        EXPECT_EQ(32, GetStoredScreenBitDepth());
        EXPECT_EQ(800, m_Screen->GetWidth());
        // A nan would fail both bounds, as neither comparison holds for it.
        EXPECT_GE(m_Screen->GetBrightness(), 1.0f);
        EXPECT_LE(m_Screen->GetBrightness(), 1.5f);
    }
    // The switch on the command line is held to the same depths.
    SetCommandLine("/ScreenBitDepth 12");
    WriteSettingString(File(), Section(), "Screen Bit Depth", "");
    testing::internal::CaptureStderr();
    LoadScreenSettings(false);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("\"/ScreenBitDepth\" holds \"12\""));
    EXPECT_EQ(32, GetStoredScreenBitDepth());
}

int g_ModeChanges = 0;
void CountModeChange() { ++g_ModeChanges; }

TEST_F(ScreenSettingsTest, AResolutionChangeTellsTheGameAndStoresTheWidth)
{
    WriteInt("Full Screen", 0);
    WriteInt("Screen Bit Depth", 16);
    LoadScreenSettings(false);
    // Set to zero after the load, so that only the changes below are counted.
    g_ModeChanges = 0;
    SetScreenModeChangedHook(CountModeChange);

    // The load left the screen at 800 x 600 and 32 bits; this brings it to 640 x 480 at the stored
    // 16.
    EnsureMinimumResolution();
    EXPECT_EQ(640, m_Screen->GetWidth());
    EXPECT_EQ(480, m_Screen->GetHeight());
    EXPECT_EQ(16, m_Screen->GetBitsPerPixel()) << "the stored bit depth";
    EXPECT_EQ(1, g_ModeChanges);
    EXPECT_EQ(640, ReadInt("Screen Width"));
    EXPECT_EQ(600, ReadInt("Screen Height")) << "only the width is written";
    // The screen already has the minimum size, so the hook isn't called again.
    EnsureMinimumResolution();
    EXPECT_EQ(1, g_ModeChanges);

    ChangeScreenResolution(800, 600);
    EXPECT_EQ(800, ReadInt("Screen Width"));
    EXPECT_EQ(2, g_ModeChanges);
    // Unlike ChangeScreenResolution, this sets the mode without calling the hook: the count stays
    // at 2.
    SetScreenResolution(320, 200, 8);
    EXPECT_EQ(8, m_Screen->GetBitsPerPixel());
    EXPECT_EQ(320, m_Screen->GetWidth());
    EXPECT_EQ(2, g_ModeChanges);
    // A depth of 0 selects the stored bit depth, here 16.
    SetScreenResolution(320, 200, 0);
    EXPECT_EQ(16, m_Screen->GetBitsPerPixel());
}

TEST_F(ScreenSettingsTest, A24BitResolutionThatFailsIsTriedOnceAt32Bits)
{
    SetVideoModeSetter(SetModeOfAllowedDepths);
    // DepthBit(32) is 1 << 4 and DepthBit(24) is 1 << 3, so the setter refuses 24 and lets 32
    // through to SDL.
    g_AllowedDepths = DepthBit(32);
    g_AskedDepths.clear();
    SetScreenResolution(640, 480, 24);
    EXPECT_EQ((std::vector<int>{24, 32}), g_AskedDepths);
    EXPECT_EQ(32, m_Screen->GetBitsPerPixel());
    EXPECT_EQ(640, m_Screen->GetWidth());

    // Now the retry at 32 bits is refused too, which leaves nothing to fall back on.
    g_AllowedDepths = DepthBit(16);
    EXPECT_FATAL_STDOUT(SetScreenResolution(800, 600, 24));
    EXPECT_NE(std::string::npos, ReadFatalReport().find("Couldn't set resolution"));
}

// SDL reads the driver's name when its video starts, so the running video has to be shut down
// first; the next start then finds no driver of that name.
void BreakVideo()
{
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
}

TEST_F(ScreenSettingsTest, NoVideoModeAtAllIsFatal)
{
    EXPECT_FATAL_STDOUT({
        BreakVideo();
        LoadScreenSettings(false);
    });
    std::string report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("FATAL ERROR")) << report;
    EXPECT_NE(std::string::npos, report.find("Couldn't set resolution")) << report;

    EXPECT_FATAL_STDOUT({
        BreakVideo();
        SetScreenResolution(640, 480, 24);
    });
    report = ReadFatalReport();
    EXPECT_NE(std::string::npos, report.find("Couldn't set resolution")) << report;
}

} // namespace

// The platform layer reads the desktop's depth through the display layer, which starts SDL's
// video for it when needed.
TEST_F(ScreenSettingsTest, ThePlatformReadsTheDesktopDepthThroughSDL)
{
    // The base's SetUp has started the video; without this the check that asking starts it would
    // pass regardless.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    const int depth = GetDesktopBitDepth();
    EXPECT_NE(0u, SDL_WasInit(SDL_INIT_VIDEO)) << "asking starts the video";
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    ASSERT_NE(nullptr, info);
    EXPECT_EQ(int(info->vfmt->BitsPerPixel), depth);
    EXPECT_GT(depth, 0);
}
