// The game object's start-up and shut-down over the real screen (SDL's dummy video), the real
// frame, overlay and font lists, the slide show and the window toolkit. Data files are written
// where the game object's data folder finds them on disk.
#include "GameBase.h"

#include "GameBaseTestSupport.h"
#include "ScreenTestSupport.h"

#include "ColorTables.h"
#include "DataFolderTestSupport.h"
#include "FileListList.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "GameBaseServices.h"
#include "ImageFileTestSupport.h"
#include "JWindow.h"
#include "LoadingProgress.h"
#include "LocalizedTextTable.h"
#include "ScreenWindow.h"
#include "SlideShow.h"
#include "TrackedAllocator.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using GameBaseTestSupport::InChild;
using CTestGame = GameBaseTestSupport::CLeastGame;
using namespace ImageFileTestSupport;

const uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;

using namespace DataFolderTestSupport;

// The overlay set: the 2 x 2 frame "Dot" at (3, 4) of the picture.
const char kDotOverlays[] =
    "CFrameOverlayOptions\r\n{\r\n\tText Overlays=Array\r\n\t{\r\n"
    "\t\tArray Item=CFrameOverlayFrameOverlay\r\n\t\t{\r\n\t\t\tImage=Dot\r\n"
    "\t\t\tPosition=3,4\r\n\t\t}\r\n\t}\r\n}\r\n";

uint32_t ScreenPixel(int x, int y)
{
    CPixelColor color;
    GetScreenFrame()->GetPixelColor(x, y, color);
    return uint32_t(color.m_Red) << 16 | uint32_t(color.m_Green) << 8 | color.m_Blue;
}

// The pictures the middle of the screen showed at full strength, in order; the fades between
// them pass through darker shades of each.
std::vector<uint32_t> g_ShownColors;

void NoteMiddleColor()
{
    if (!IsScreenFrameReady())
        return;
    const uint32_t color = ScreenPixel(400, 300);
    const bool full = color == kRed || color == kGreen || color == kBlue;
    if (full && (g_ShownColors.empty() || g_ShownColors.back() != color))
        g_ShownColors.push_back(color);
}

// In the child: a home (and so a per-user folder and data) of its own, so that the cases of a
// table share no files; SDL's video, a window rather than the full screen, the toolkit's
// services, and clocks that move 25 ms at every read so that the slide show's waits and fades
// end at once.
void StartScreen()
{
    char home[] = "homeXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(home));
    char folder[1024];
    ASSERT_NE(nullptr, getcwd(folder, sizeof(folder)));
    setenv("HOME", (std::string(folder) + "/" + home).c_str(), 1);
    ForgetUserDataFolder();
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    WriteSettingInt("./Marlowind.CFG", "Options", "Full Screen", 0);
    ScreenTest::g_Now = 50000;
    ScreenTest::g_Step = 25;
    ScreenTest::g_OnRead = NoteMiddleColor;
    SetScreenClock(ScreenTest::ReadClock);
    SetSlideShowClock(ScreenTest::ReadClock);
    g_ShownColors.clear();
    InstallGameBaseServices();
}

std::string Colors(const std::vector<uint32_t>& colors)
{
    std::string text;
    for (uint32_t c : colors) {
        char hex[8];
        snprintf(hex, sizeof(hex), "%06X ", c);
        text += hex;
    }
    return text;
}

TEST(GameBaseStartupTest, TheCompanyLogoIsShownWithItsOverlaySetOnAGivenSlideShow)
{
    const struct {
        const char* name;
        bool        logo, overlays, slideShow;
        uint32_t    middle, dot;    // the screen at the middle and at the overlay's place
    } cases[] = {
        { "logo and set", true, true, true, kRed, kYellow },
        { "logo alone", true, false, true, kRed, kRed },
        { "no logo", false, true, true, 0, 0 },
        { "no slide show", true, true, false, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InChild([&] {
            StartScreen();
            if (c.logo)
                WritePicture("Resources/Frames/CompanyLogo.tga", 40, 30, kRed);
            WritePicture("Resources/Frames/Dot.tga", 2, 2, kYellow);
            if (c.overlays)
                WriteText("Resources/Frame Overlay Options/CompanyLogo.FOO", kDotOverlays);
            CSlideShow show;
            CTestGame game(c.slideShow ? &show : nullptr);
            ASSERT_TRUE(IsScreenFrameReady());
            // A 40 x 30 picture is centred at (380, 285).
            EXPECT_EQ(c.middle, ScreenPixel(400, 300));
            EXPECT_EQ(c.dot, ScreenPixel(380 + 3, 285 + 4));
            EXPECT_EQ(c.middle != 0, show.GetCurrentFrame() != nullptr)
                << "the logo stays on the show for the game's own start-up";
            EXPECT_EQ(0u, game.GetDrawCount()) << "the counts start after the start-up";
            EXPECT_TRUE(GetLoadingProgress().IsActive());
            EXPECT_EQ(800, GetLoadingProgress().GetScreenWidth());
            EXPECT_EQ(600, GetLoadingProgress().GetScreenHeight());
        });
    }
}

TEST(GameBaseStartupTest, IntroStillsFollowTheLogoInOrderWhenOneOfThemIsThere)
{
    const char* const kIntros[] = { "IntroA", "IntroB", nullptr };
    const struct {
        const char* name;
        const char* marker;         // the file that decides for the intro, or null
        const char* commandLine;
        bool        slideShow;
        std::vector<uint32_t> shown;
    } cases[] = {
        { "still of the second", "Interface/IntroB.tga", "", true, { kRed, kGreen, kBlue } },
        { "movie of the first", "Movies/IntroA.bik", "", true, { kRed, kGreen, kBlue } },
        { "neither", nullptr, "", true, { kRed } },
        { "a still elsewhere", "Resources/Interface/IntroA.tga", "", true, { kRed } },
        { "skipped", "Interface/IntroA.tga", "/SkipMovies", true, { kRed } },
        { "no slide show", "Interface/IntroA.tga", "", false, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InChild([&] {
            StartScreen();
            SetCommandLine(c.commandLine);
            WritePicture("Resources/Frames/CompanyLogo.tga", 40, 30, kRed);
            WritePicture("Resources/Frames/IntroA.tga", 20, 20, kGreen);
            WritePicture("Resources/Frames/IntroB.tga", 20, 20, kBlue);
            if (c.marker)
                WriteText(c.marker, "x");
            CSlideShow show;
            CTestGame game(c.slideShow ? &show : nullptr, kIntros);
            NoteMiddleColor();      // the last picture's last drawing
            EXPECT_EQ(Colors(c.shown), Colors(g_ShownColors));
            const bool played = c.shown.size() > 1;
            EXPECT_EQ(played || !c.slideShow, show.GetCurrentFrame() == nullptr)
                << "the show is finished after the intro";
            if (played) {
                EXPECT_EQ(0u, ScreenPixel(400, 300)) << "faded out";
            }
        });
    }
}

const char* const kGhostIntro[] = { "Ghost", nullptr };

TEST(GameBaseStartupTest, AnIntroWhoseStillIsNotAFrameEndsTheProgram)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);     // the fatal message is printed on the standard output
            setvbuf(stdout, nullptr, _IONBF, 0);
            StartScreen();
            WriteText("Interface/Ghost.tga", "x");
            CSlideShow show;
            CTestGame game(&show, kGhostIntro);
            _exit(0);
        },
        testing::ExitedWithCode(255), "Ghost");
}

TEST(GameBaseStartupTest, TheTranslationsOfLocalTxtAreLoaded)
{
    InChild([] {
        WriteText("Local.txt", "ENGLISH: Play[END]\r\nLOCALIZED: Jouer[END]\r\n\r\n");
        CTestGame game;
        ASSERT_TRUE(g_LocalizedTextTable.IsLoaded());
        CJString text("Play");
        g_LocalizedTextTable.Lookup(text, nullptr);
        EXPECT_STREQ("Jouer", text.GetText());
    });
}

TEST(GameBaseStartupTest, TheStandardListsAndTheBlitTablesAreReadyAfterStartUp)
{
    InChild([] {
        StartScreen();
        WritePicture("Resources/Frames/Sub/Pebble.tga", 3, 3, kBlue);
        WriteText("Resources/Frame Overlay Options/Plain.FOO", "CFrameOverlayOptions\r\n{\r\n}\r\n");
        // The tables are zero in a fresh process; a table built earlier in this one is undone.
        g_ProductTable[255 * 256 + 255] = 0;
        GetAlphaLevelTable()[128] = 0;
        // A list registered with a folder before the data was mounted enumerates it afterwards.
        CFrameList early;
        early.RegisterFolder("Early", "Resources/Frames/Sub");
        CTestGame game;
        EXPECT_EQ(1u, early.GetCount());
        EXPECT_EQ(255u * 255u, g_ProductTable[255 * 256 + 255]);
        EXPECT_NE(0, GetAlphaLevelTable()[128]);

        CFileListList* lists = GetFileListList();
        CFrameList* frames = GetFramesList();
        ASSERT_NE(nullptr, lists->FindItem(frames));
        EXPECT_STREQ("Frames", lists->FindItem(frames)->m_Name.GetText());
        EXPECT_GE(frames->FindIndex("Pebble", -1), 0) << "found below \"Resources\"";
        CFileListListItem* sets = lists->FindItem(GetFrameOverlayOptionsList());
        ASSERT_NE(nullptr, sets);
        EXPECT_STREQ("Frame Overlay Options", sets->m_Name.GetText());
        EXPECT_GE(GetFrameOverlayOptionsList()->FindIndex("Plain", -1), 0);
        ASSERT_NE(nullptr, lists->FindItem(GetFontList()));
        EXPECT_STREQ("Fonts", lists->FindItem(GetFontList())->m_Name.GetText());
    });
}

TEST(GameBaseStartupTest, AssetStatisticsAreResetAndEveryListIsEmptiedWhenTheGameGoes)
{
    InChild([] {
        StartScreen();
        WritePicture("Resources/Frames/Pebble.tga", 3, 3, kBlue);
        CTestGame* game = new (__FILE__, __LINE__) CTestGame;
        CFrameList* frames = GetFramesList();
        const int32_t pebble = frames->FindIndex("Pebble", -1);
        ASSERT_GE(pebble, 0);
        frames->LoadItem(uint32_t(pebble));
        ASSERT_TRUE(frames->IsItemLoaded(uint32_t(pebble)));
        EXPECT_TRUE(frames->IsItemUsed(uint32_t(pebble)));
        game->ResetAssetStatistics();
        EXPECT_FALSE(frames->IsItemUsed(uint32_t(pebble)));
        EXPECT_TRUE(frames->IsItemLoaded(uint32_t(pebble))) << "only the counters are cleared";
        delete game;
        EXPECT_FALSE(frames->IsItemLoaded(uint32_t(pebble)));
    });
}

TEST(GameBaseStartupTest, SlideShowPicturesCountAsDrawnFramesWhileTheGameExists)
{
    InChild([] {
        StartScreen();
        WritePicture("Resources/Frames/Pebble.tga", 3, 3, kBlue);
        CSlideShow show;
        CTestGame* game = new (__FILE__, __LINE__) CTestGame(&show);
        show.ShowListItem("Pebble");
        EXPECT_GT(game->GetDrawCount(), 5u) << "one for every picture the fade-in drew (a step apart at least)";
        show.Finish();
        delete game;
        // Without a game object the pictures are counted nowhere.
        CFrame picture;
        picture.Create(4, 4, 32);
        picture.Fill(CPixelColor(0, 0, 255, 255));
        show.ShowFrame(&picture, nullptr, nullptr);
        show.Finish();
    });
}

// The game's windows through the toolkit: the default font, the resource lists, the root window
// and the windows opened in front of it.
class GameBaseWindowsTest : public WindowTestSupport::CWindowTest
{
};

TEST_F(GameBaseWindowsTest, InitWindowsHandsTheToolkitItsResourcesAndOpenedWindowsGoInFront)
{
    InChild([&] {
        StartScreen();
        char folder[1024];
        ASSERT_TRUE(getcwd(folder, sizeof(folder)));
        CTestGame* game = new (__FILE__, __LINE__) CTestGame;
        ASSERT_EQ(0, chdir(folder)) << "the test font lies in the test's folder";
        g_pDefaultWindowFont = nullptr;
        CFrameList icons, textures;
        game->InitWindows(&m_Screen, &icons, &textures, m_Font.get(), nullptr);
        EXPECT_EQ(m_Font.get(), g_pDefaultWindowFont);
        EXPECT_EQ(&icons, g_pWindowIconFrameList);
        EXPECT_EQ(&textures, g_pWindowTextureFrameList);
        EXPECT_EQ(m_Font.get(), game->GetFrameRateFont()) << "no frame-rate font: the default";
        CScreenWindow* root = game->GetScreenWindow();
        ASSERT_NE(nullptr, root);
        EXPECT_FALSE(game->IsWindowShown(0));

        std::vector<std::string> log;
        WindowTestSupport::CProbeWindow* centred =
            new (__FILE__, __LINE__) WindowTestSupport::CProbeWindow(nullptr, "centred", &log);
        centred->SetRectXYWH(0, 0, 100, 50);
        game->OpenWindow(centred, true);
        EXPECT_EQ(root, centred->GetParent());
        EXPECT_EQ(350, centred->GetRect().left);
        EXPECT_EQ(275, centred->GetRect().top);
        WindowTestSupport::CProbeWindow* placed =
            new (__FILE__, __LINE__) WindowTestSupport::CProbeWindow(nullptr, "placed", &log);
        placed->SetRectXYWH(20, 30, 100, 50);
        game->OpenWindow(placed, false);
        EXPECT_EQ(placed, root->GetFirstChild()) << "opened in front";
        EXPECT_EQ(20, placed->GetRect().left);
        EXPECT_EQ(30, placed->GetRect().top);
        EXPECT_TRUE(game->IsWindowShown(0));
        placed->SetOpacity(1.0f);
        EXPECT_TRUE(game->IsWindowShown(1));

        delete game;
        EXPECT_EQ(2u, log.size()) << "the root window went with its children";
    });
}

} // namespace
