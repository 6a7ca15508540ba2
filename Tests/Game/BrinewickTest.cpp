// The game object over a small data root of its own: start-up and what it wires into the engine,
// the frame's composition on the real screen frame (SDL's dummy video), the step, and the start
// that ends on missing data. Each case runs in a child: the game object changes the process for good.
#include "Brinewick.h"

#include "DataFolderTestSupport.h"
#include "GameBaseTestSupport.h"
#include "RecordingSoundDevice.h"
#include "SoundFileFixtures.h"
#include "ImageFileTestSupport.h"
#include "ScreenTestSupport.h"
#include "ZipTestSupport.h"

#include "AggRenderingBufferFrameProperty.h"
#include "Command.h"
#include "BoardLayout.h"
#include "BoardSet.h"
#include "Cheat.h"
#include "CommandQueue.h"
#include "Debug.h"
#include "EventPump.h"
#include "FileSystem.h"
#include "FilterRLEColor0.h"
#include "FrameList.h"
#include "GameBaseServices.h"
#include "GameComposition.h"
#include "HalUnix.h"
#include "JButton.h"
#include "JEdit.h"
#include "JMessageBox.h"
#include "JPEGFileIO.h"
#include "MainMenu.h"
#include "PlayerMenus.h"
#include "Jukebox.h"
#include "JWindow.h"
#include "LoadingFeedback.h"
#include "LocalizedTextTable.h"
#include "MouseState.h"
#include "MusicMixer.h"
#include "ObjectFile.h"
#include "ObjectStream.h"
#include "OptionsFile.h"
#include "Playfield.h"
#include "Polygon2D.h"
#include "PlayerStats.h"
#include "RandomGenerator.h"
#include "ScreenFrame.h"
#include "ScreenWindow.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "SlideShow.h"
#include "SoundList.h"
#include "Stats.h"
#include "FrameImageIO.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using GameBaseTestSupport::InChild;
using namespace ImageFileTestSupport;

const uint32_t kLoadingColor = 0x123456;

using namespace DataFolderTestSupport;

uint32_t ScreenPixel(int x, int y)
{
    CPixelColor color;
    GetScreenFrame()->GetPixelColor(x, y, color);
    return uint32_t(color.m_Red) << 16 | uint32_t(color.m_Green) << 8 | color.m_Blue;
}

// Whether the middle of the screen showed the loading picture at full strength at some moment.
bool g_LoadingShown = false;

void NoteLoadingPicture()
{
    if (IsScreenFrameReady() && ScreenPixel(400, 300) == kLoadingColor)
        g_LoadingShown = true;
}

// The songs the game object names, as short WAV files (".ogg" names find them): under the root.
void WriteMusic(const std::string& root)
{
    for (const char* song : { "theme.wav", "!None.wav", "AMB Ocean Waves.wav", "track01.wav", "track02.wav",
                              "track03.wav" }) {
        MakeFolders(root + "Music/" + song);
        ZipTestSupport::WriteDiskFile(root + "Music/" + song,
                                      SoundFileFixtures::Wave16(1, 22050, SoundFileFixtures::Sine(2205, 1, 22050, 440, 100)));
    }
}

// The least data the game starts on: the loading screen and its overlay set, the pointer, the
// window font, the skin theme and the level set "Standard".
void WriteStartData(bool withLoadingScreen)
{
    if (withLoadingScreen)
        WritePicture("Resources/Frames/Loading Screen.tga", 40, 30, kLoadingColor);
    WriteText("Resources/Loading Screen.FOO", "CFrameOverlayOptions\r\n{\r\n}\r\n");
    WritePicture("Resources/-Mouse Cursor/0001.tga", 3, 5, 0xFFFFFF);
    WriteText("Resources/-Mouse Cursor/Properties.txt", "CSequence\r\n{\r\nCenter Hot Spot=0\r\n}\r\n");
    MakeFolders(DataPath("Resources/!default.ttf"));
    ASSERT_EQ(0, symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", DataPath("Resources/!default.ttf").c_str()));
    WriteText("Resources/Fonts/Small Blue.FONT.TXT", "CFont\r\n{\r\nFont Family=!default.ttf\r\nPoint Size=12\r\n}\r\n");
    WriteText("Resources/Brinewick.JWindowSkin", "CJWindowAlphaTheme\r\n{\r\n}\r\n");
    // What the board drawing looks up: the untested-level overlay, the editor's title font and
    // the cell pictures.
    WriteText("Resources/Untested Level.FOO", "CFrameOverlayOptions\r\n{\r\n}\r\n");
    WriteText("Resources/Fonts/BrinewickMenuTitle.FONT.TXT",
              "CFont\r\n{\r\nFont Family=!default.ttf\r\nPoint Size=20\r\n}\r\n");
    for (int i = 1; i <= 10; ++i) {
        const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
        WritePicture("Resources/Frames/Box" + number + ".tga", 40, 40, 0x806040);
        WritePicture("Resources/Frames/Strong Box" + number + ".tga", 40, 40, 0x604020);
        if (i <= 5)
            WritePicture("Resources/Frames/Broken Box " + number + ".tga", 40, 40, 0x402010);
    }
    WriteText("Resources/HUD Options.Object.txt", "CHudOptions\r\n{\r\n}\r\n");
    WriteText("Resources/Loading Feedback Display Options.Object.txt",
              "CLoadingFeedbackDisplayOptions\r\n{\r\nSequence To Use=Mouse Cursor\r\n}\r\n");
    WriteText("Resources/Board Transition Options.Object.txt", "CBoardTransitionOptions\r\n{\r\n}\r\n");
    // The main menu the start opens, and the hover colours it borrows from the Zu Zode screen.
    WriteText("Resources/Main Menu Options.Object.txt", "CMainMenuOptions\r\n{\r\n}\r\n");
    WriteText("Resources/Zu Zode Options.Object.txt", "CMyFishOptions\r\n{\r\n}\r\n");
    // The rules of multi-mouse play, which the main menu's logo and every board draw read.
    WriteText("Resources/Flocktap Rules.Object.txt", "CFlocktapRules\r\n{\r\n}\r\n");
    WritePicture("Resources/Frames/Unknown Fish.tga", 8, 8, 0x404040);
    for (const char* name : { "lockedOverlay", "DoublelockedOverlay", "NoMove" })
        WritePicture(std::string("Resources/Frames/") + name + ".tga", 40, 40, 0x808080);
    // The set a new profile selects; the start's new game finds no board in it.
    WriteText("Resources/Standard.QZT", "CBoardSetAllSeparateFiles\r\n{\r\n}\r\n");
    WriteMusic(DataPath(""));
}

// In the child: a home of its own, SDL's video in a window, the toolkit's services, the settings
// given, and clocks that move 25 ms at every read so that the slide show's waits end at once.
void StartScreen(int backgroundImage)
{
    char home[] = "homeXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(home));
    char folder[1024];
    ASSERT_NE(nullptr, getcwd(folder, sizeof(folder)));
    setenv("HOME", (std::string(folder) + "/" + home).c_str(), 1);
    ForgetUserDataFolder();
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    WriteSettingInt("./Marlowind.CFG", "Options", "Full Screen", 0);
    WriteSettingInt("./Marlowind.CFG", "Options", "Background Image", backgroundImage);
    WriteSettingInt("./Marlowind.CFG", "Options", "Display FPS", 1);
    ScreenTest::g_Now = 50000;
    ScreenTest::g_Step = 25;
    ScreenTest::g_OnRead = NoteLoadingPicture;
    g_LoadingShown = false;
    SetScreenClock(ScreenTest::ReadClock);
    SetSlideShowClock(ScreenTest::ReadClock);
    InstallGameBaseServices();
}

struct CArea
{
    int left = 0, top = 0, right = 0, bottom = 0, count = 0;
};

// The bounding box (right and bottom outside) and the number of the frame's pixels of the colour.
CArea FindColor(CFrame& frame, const CPixelColor& wanted)
{
    CArea area;
    area.left = int(frame.GetWidth());
    area.top = int(frame.GetHeight());
    for (int y = 0; y < int(frame.GetHeight()); ++y)
        for (int x = 0; x < int(frame.GetWidth()); ++x) {
            CPixelColor color;
            frame.GetPixelColor(x, y, color);
            if (color.m_Red != wanted.m_Red || color.m_Green != wanted.m_Green || color.m_Blue != wanted.m_Blue ||
                color.m_Alpha != wanted.m_Alpha)
                continue;
            ++area.count;
            area.left = std::min(area.left, x);
            area.top = std::min(area.top, y);
            area.right = std::max(area.right, x + 1);
            area.bottom = std::max(area.bottom, y + 1);
        }
    return area;
}

int g_Runs = 0;

class CCountingCommand : public CCommand
{
public:
    void Execute() override     { ++g_Runs; }
};

} // namespace

TEST(BrinewickTest, TrademarkTextBecomesTheSign)
{
    CJString text("(TM)(TM)");
    EXPECT_EQ(2, CBrinewick::ReplaceTrademarkText(text));
    ASSERT_EQ(2u, text.GetLength());
    EXPECT_EQ(0x2122, text.GetAt(0));
    EXPECT_EQ(0x2122, text.GetAt(1));
}

TEST(BrinewickTest, StartUpLoadsTheGameBehindTheLoadingScreenAndWiresTheEngine)
{
    InChild([] {
        StartScreen(1);
        WriteStartData(true);
        CreateGame();
        ASSERT_NE(nullptr, g_Game);
        EXPECT_EQ(static_cast<CGameBase*>(g_Game), g_pGame);
        EXPECT_TRUE(g_LoadingShown) << "the loading screen was on the screen during start-up";

        // Frame options, sprites, sequences and polygons as the game wants them.
        EXPECT_EQ(0u, CFilterRLEColor0::SGetGlobalOption());
        EXPECT_EQ(1, g_BlitXSmoothing);
        EXPECT_NE(nullptr, CPolygon2D::SGetLabelFont());
        EXPECT_STREQ(".\\MW_Editor.ini", GetWindowSettingsFileName());
        EXPECT_EQ(g_LocalizedTextTable.GetLookupCallback(), &CBrinewick::ReplaceTrademarkText);

        // The lists have their folders; the pointer and the theme are the data's.
        CSequenceList* sequences = GetSequenceList();
        const int32_t cursor = sequences->FindIndex("Mouse Cursor", -1);
        ASSERT_GE(cursor, 0);
        EXPECT_EQ(sequences->GetItem(uint32_t(cursor)), GetMouseState()->GetCursorSequence());
        EXPECT_EQ(GetFramesList()->GetCount() + sequences->GetCount(), GetLoadingTotal());
        EXPECT_STREQ("User Interface Textures", GetUserInterfaceTextures()->GetListName().GetText());
        CSkinThemeList* themes = GetSkinThemeList();
        CSkinTheme* brinewick = themes->GetItem(themes->FindIndexOrDie("Brinewick", -1));
        EXPECT_EQ(brinewick, g_pDefaultSkinTheme);
        ASSERT_NE(nullptr, g_Game->GetScreenWindow());

        // The composition frame and the layers at the screen's size.
        CGameComposition* composition = g_Game->GetComposition();
        ASSERT_TRUE(composition->IsReady());
        EXPECT_EQ(800u, composition->GetCompositionFrame().GetWidth());
        EXPECT_EQ(600u, composition->GetSceneLayer().GetHeight());
        EXPECT_TRUE(composition->IsRedrawPending()) << "the whole screen waits for the first frame";

        // The settings: the frame-rate line off and written so; the install path in the registry.
        EXPECT_FALSE(g_Game->GetDisplayFPS());
        EXPECT_EQ(0, GetOptionsFile().ReadInt("Display FPS", 1));
        char folder[4096];
        ASSERT_TRUE(GetResourceFolder(folder, sizeof(folder)));
        std::string expected = folder;
        if (!expected.empty() && expected.back() == '/')
            expected.pop_back();
        EXPECT_EQ(expected, std::string(RegistryReadString("SOFTWARE\\Quillmark\\Marlowind", "InstallPath").GetText()));

        // The start opened the main menu on the screen; the queries agree.
        ASSERT_NE(nullptr, g_MainMenu);
        EXPECT_EQ(g_Game->GetScreenWindow(), g_MainMenu->GetParent());
        EXPECT_TRUE(g_Game->IsMainMenuOpen());
        EXPECT_FALSE(g_Game->IsMainMenuClosed());
        EXPECT_EQ(1, g_Game->GameQuery4());
        EXPECT_TRUE(g_Game->IsBackgroundImageShown());
        ASSERT_NE(nullptr, g_Game->GetPlayfield()) << "start-up made the playfield";
        EXPECT_EQ(g_Game->GetPlayfield(), GetCurrentPlayfield());
        EXPECT_EQ(uint32_t(kPlayfieldIdle), g_Game->GetPlayfield()->GetState());
        EXPECT_EQ(&DeleteCurrentPlayfield, GetQuitHook(kQuitHookDeletePlayfield)) << "quitting deletes it";

        // A step runs the command queue; a frame flips.
        g_Runs = 0;
        GetCommandQueue()->AddCommand(new (__FILE__, __LINE__) CCountingCommand, 0.0f, 1);
        g_Game->Update(1.0f / 60.0f);
        EXPECT_EQ(1, g_Runs);
        const uint32_t draws = g_Game->GetDrawCount();
        EXPECT_EQ(1, g_Game->Draw());
        EXPECT_EQ(draws + 1, g_Game->GetDrawCount());
        EXPECT_FALSE(composition->IsRedrawPending());
    });
}

// With a level set in the data and no profile, Play Game on the main menu asks for a name, and
// its Ok starts the first board of the set; an update ends the fade-in.
TEST(BrinewickTest, FromTheMainMenuANewPlayerReachesTheFirstBoard)
{
    InChild([] {
        StartScreen(1);
        WriteStartData(true);
        WriteText("Resources/Brinewick Rules.Object.txt", "CBrinewickRules\r\n{\r\n}\r\n");
        WriteText("Resources/Bottom Right.HudPosition.txt", "CHudPosition\r\n{\r\n}\r\n");
        WriteText("Resources/Boards/First.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=first\r\nSize=4,3\r\n}\r\n");
        WriteText("Resources/Boards/Second.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=second\r\n}\r\n");
        WriteText("Resources/Standard.QZT",
                  "CBoardSetSeparateFiles\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=2\r\n"
                  "Board=Boards/First\r\nBoard=Boards/Second\r\n}\r\n}\r\n");
        CreateGame();
        CBrinewickPlayfield* playfield = GetCurrentPlayfield();
        ASSERT_NE(nullptr, playfield);
        EXPECT_EQ(uint32_t(kPlayfieldIdle), playfield->GetState());
        g_Game->Update(1.0f / 60.0f);
        EXPECT_EQ(uint32_t(kPlayfieldIdle), playfield->GetState()) << "the menu waits for the player";
        ASSERT_NE(nullptr, g_MainMenu);
        EXPECT_EQ(0u, GetStats().GetPlayerCount());
        g_MainMenu->GetPlayButton()->Click();
        CNewPlayerMenu* name = dynamic_cast<CNewPlayerMenu*>(g_Game->GetScreenWindow()->GetFirstChild());
        ASSERT_NE(nullptr, name);
        name->GetEdit()->TypeText(CJString("Ann"));
        name->GetOkButton()->Click();
        EXPECT_EQ(nullptr, g_MainMenu);
        EXPECT_FALSE(g_Game->IsMainMenuOpen());
        EXPECT_EQ(uint32_t(kPlayfieldFadeIn), playfield->GetState());
        EXPECT_TRUE(playfield->IsTimedPlay());
        g_Game->Update(1.0f / 60.0f);
        EXPECT_EQ(uint32_t(kPlayfieldPlay), playfield->GetState());
        EXPECT_EQ(0u, playfield->GetLevel());
        ASSERT_NE(nullptr, playfield->GetBoard());
        EXPECT_STREQ("first", playfield->GetBoard()->GetComment().GetText());
        ASSERT_NE(nullptr, GetCurrentBoardSet());
        EXPECT_NE(GetCurrentBoardSet()->GetBoard(0), playfield->GetBoard()) << "a private copy";
        EXPECT_EQ(4, playfield->GetBoard()->GetColumns());
        g_Game->Draw();
    });
}

TEST(BrinewickTest, InvalidatedCellsAreRedrawnBlackWithoutTheBackgroundPicture)
{
    InChild([] {
        StartScreen(0);
        WriteStartData(true);
        CreateGame();
        ASSERT_NE(nullptr, g_Game);
        EXPECT_TRUE(g_Game->IsBackgroundImageShown()) << "the main menu shows it whatever the setting";
        CloseMainMenu();
        EXPECT_FALSE(g_Game->IsBackgroundImageShown());
        for (int step = 0; step < 40; ++step)
            g_Game->Update(1.0f / 60.0f);   // the screen's fade-in is over
        g_Game->Draw();     // the start-up's whole-screen invalidation

        // Everything red; a focus change brings the whole composed picture to the screen.
        CGameComposition* composition = g_Game->GetComposition();
        const CPixelColor red(255, 0, 0, 255), black(0, 0, 0, 255);
        composition->GetBackgroundLayer().Fill(red);
        composition->GetSceneLayer().Fill(red);
        composition->GetCompositionFrame().Fill(red);
        EXPECT_TRUE(g_Game->SetActive(false));
        EXPECT_FALSE(g_Game->SetActive(false)) << "no change";
        g_Game->Draw();
        EXPECT_EQ(0xFF0000u, ScreenPixel(10, 10));
        EXPECT_EQ(0xFF0000u, ScreenPixel(790, 590));

        EXPECT_FALSE(g_Game->IsDrawForced());
        g_Game->InvalidateRect(780, 580, 900, 700);
        EXPECT_TRUE(g_Game->IsDrawForced()) << "invalidated cells are drawn even while the picture rests";
        g_Game->Draw();
        EXPECT_FALSE(g_Game->IsDrawForced());
        for (CFrame* layer : { &composition->GetBackgroundLayer(), &composition->GetSceneLayer() }) {
            const CArea area = FindColor(*layer, black);
            EXPECT_EQ(780, area.left);
            EXPECT_EQ(580, area.top);
            EXPECT_EQ(800, area.right);
            EXPECT_EQ(600, area.bottom);
            EXPECT_EQ(20 * 20, area.count);
        }
        EXPECT_EQ(0u, ScreenPixel(790, 590));
        EXPECT_EQ(0u, ScreenPixel(780, 580));
        EXPECT_EQ(0xFF0000u, ScreenPixel(779, 590));
        EXPECT_EQ(0xFF0000u, ScreenPixel(790, 579));
    });
}

// The fatal report is a system message on standard output, joined here to standard error.
namespace {

// The loading display of the next tests: a sequence of two solid frames at 20 frames a second,
// and a clock that moves 30 ms at every read, so that the display draws while the game loads.
const uint32_t kOutlineColor = 0x1932C8;        // the display's default outline: 25, 50, 200
const uint32_t kMarkerColor = 0x010203;
int64_t g_LoadingClock = 0;

int64_t SteppingClock()
{
    g_LoadingClock += 30000;
    return g_LoadingClock;
}

void WriteLoadingDisplay()
{
    WritePicture("Resources/-Loading Bubbles/0001.tga", 10, 10, 0xC00000);
    WritePicture("Resources/-Loading Bubbles/0002.tga", 10, 10, 0x00C000);
    WriteText("Resources/-Loading Bubbles/Properties.txt",
              "CSequence\r\n{\r\nCenter Hot Spot=0\r\nFrames Per Second=20\r\n}\r\n");
    WriteText("Resources/Loading Feedback Display Options.Object.txt",
              "CLoadingFeedbackDisplayOptions\r\n{\r\nSequence To Use=Loading Bubbles\r\n}\r\n");
}

// Paints the marker over the bar's place; true when an object read then drew the bar's frame
// there, in any of five reads 51 ms apart (one of them meets a new frame of the animation).
bool AnObjectReadDraws()
{
    CScreenFrame* screen = GetScreenFrame();
    for (int read = 0; read < 5; ++read) {
        screen->Lock();
        screen->FillRectLTRB(250, 550, 550, 590, CPixelColor(1, 2, 3, 255));
        screen->Unlock();
        g_LoadingClock += 51000;
        delete CreateObjectFromMemory(reinterpret_cast<const uint8_t*>("CHudPosition\r\n{\r\n}\r\n"), 19);
        screen->Lock();
        const uint32_t pixel = ScreenPixel(299, 570);
        screen->Unlock();
        if (pixel == kOutlineColor)
            return true;
        EXPECT_EQ(kMarkerColor, pixel);
    }
    return false;
}

// What the loading display pumped: a focus loss, Alt+Return and the focus coming back, pushed
// once the display runs inside the object reads of the start.
bool g_EventsPushed = false;

void PushEvent(uint8_t type, uint8_t gain, SDLKey key)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = type;
    if (type == SDL_ACTIVEEVENT) {
        event.active.gain = gain;
        event.active.state = SDL_APPINPUTFOCUS;
    } else {
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.mod = KMOD_LALT;
    }
    SDL_PushEvent(&event);
}

int64_t SteppingClockPushingEvents()
{
    if (!g_EventsPushed && GetObjectReadHook() == &DrawLoadingFeedback) {
        g_EventsPushed = true;
        PushEvent(SDL_ACTIVEEVENT, 0, SDLK_UNKNOWN);
        PushEvent(SDL_KEYDOWN, 0, SDLK_RETURN);
        PushEvent(SDL_KEYUP, 0, SDLK_RETURN);
        PushEvent(SDL_ACTIVEEVENT, 1, SDLK_UNKNOWN);
    }
    return SteppingClock();
}

int QueuedEvents()
{
    SDL_Event events[64];
    return SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

} // namespace

// The display runs inside the object reads of the start and is taken out before the main menu
// opens: a read made afterwards draws nothing.
TEST(BrinewickTest, TheMainMenuOpensWithTheLoadingDisplayNoLongerHookedIntoReads)
{
    InChild([] {
        StartScreen(1);
        WriteStartData(true);
        WriteLoadingDisplay();
        g_LoadingClock = GetMicroseconds();
        SetClockSource(SteppingClock);
        CreateGame();
        ASSERT_NE(nullptr, g_Game);
        ASSERT_NE(nullptr, g_MainMenu) << "the start ended on the main menu";
        EXPECT_EQ(GetFramesList()->GetCount() + GetSequenceList()->GetCount(), GetLoadingTotal());
        EXPECT_TRUE(GetSequenceList()->IsItemLoaded(uint32_t(GetSequenceList()->FindIndex("Loading Bubbles", -1))))
            << "the display showed its sequence";
        EXPECT_EQ(nullptr, GetObjectReadHook());
        EXPECT_FALSE(AnObjectReadDraws()) << "the loading display still runs inside object reads";

        // The same reads with the display hooked in do draw: the check above can see it.
        SetObjectReadHook(DrawLoadingFeedback);
        EXPECT_TRUE(AnObjectReadDraws());
        SetObjectReadHook(nullptr);
        SetClockSource(nullptr);
    });
}

// A focus change and a full-screen toggle reach the half-started game through the display's
// event pump; the start goes on to the main menu, in the new mode and with the focus back.
TEST(BrinewickTest, AFocusChangeAndAFullScreenToggleWhileLoadingLeaveTheStartWhole)
{
    InChild([] {
        StartScreen(1);
        WriteStartData(true);
        WriteLoadingDisplay();
        g_EventsPushed = false;
        g_LoadingClock = GetMicroseconds();
        SetClockSource(SteppingClockPushingEvents);
        CreateGame();
        SetClockSource(nullptr);
        ASSERT_TRUE(g_EventsPushed) << "the display never ran inside a read";
        EXPECT_EQ(0, QueuedEvents()) << "the display pumped the events while loading";
        ASSERT_NE(nullptr, g_Game);
        ASSERT_NE(nullptr, g_MainMenu) << "the start ended on the main menu";
        EXPECT_TRUE(GetScreenFrame()->IsFullScreen()) << "Alt+Return switched the mode";
        EXPECT_EQ(1, g_bAppActive) << "the focus came back";
        EXPECT_TRUE(g_Game->GetComposition()->IsReady());
        EXPECT_EQ(800u, g_Game->GetComposition()->GetCompositionFrame().GetWidth());
        g_Game->Update(1.0f / 60.0f);
        EXPECT_EQ(1, g_Game->Draw()) << "the first frame after the start flips";
    });
}

TEST(BrinewickTest, WithoutTheLoadingScreenTheStartEndsWithTheDataMessage)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            StartScreen(1);
            WriteStartData(false);
            CreateGame();
            _exit(0);
        },
        testing::ExitedWithCode(255),
        "SYSTEM MESSAGE: [^\n]* \\.\\.\\. The game is looking for some data or a file but can not find it\\.  "
        "The item we are looking for is \"Loading Screen\" which should be in the \"Frames\" list");
}

namespace {

// Mounts "Data" from the working folder: a "Data.ZIP" holding the entries when there are any
// (none: no archive at all), always over a loose "Data/Credits.txt", which must not count.
void MountData(const std::vector<std::string>& archived)
{
    ResetFileSystem();
    remove("Data.ZIP");
    if (!archived.empty()) {
        ZipTestSupport::TestArchive archive;
        for (const std::string& name : archived)
            archive.entries.emplace_back(name, "text");
        ZipTestSupport::WriteDiskFile("Data.ZIP", ZipTestSupport::Build(archive).bytes);
    }
    InitFileSystem("Data", false, true);
}

struct SGateCase
{
    const char*              m_What;
    std::vector<std::string> m_First;       // the archive when the editors first ask
    std::vector<std::string> m_Later;       // the archive mounted afterwards
    bool                     m_Enabled;
};

} // namespace

// Decided once from the archives open at the first question, for every feature name alike.
TEST(BrinewickTest, EditorFeaturesAreOffOnlyWhenTheCreditsLieInAnArchive)
{
    const SGateCase cases[] = {
        { "credits in the archive", { "Credits.txt", "Resources/A.txt" }, {}, false },
        { "credits in a folder of the archive only", { "Resources/Credits.txt" }, { "Credits.txt" }, true },
        { "an archive without credits", { "Resources/A.txt" }, { "Credits.txt" }, true },
        { "a loose tree", {}, { "Credits.txt" }, true },
    };
    for (const SGateCase& gate : cases) {
        SCOPED_TRACE(gate.m_What);
        InChild([&gate] {
            char folder[] = "gateXXXXXX";
            ASSERT_NE(nullptr, mkdtemp(folder));
            ASSERT_EQ(0, chdir(folder));
            ZipTestSupport::MakeFolders("Data");
            ZipTestSupport::WriteDiskFile("Data/Credits.txt", "loose");
            // The game's making mounts the data below the per-user folder and works there.
            WriteMusic(DataPath(""));
            // Made before the archives: the first question decides, not the game's making.
            // Never deleted: the child ends without tearing the game down.
            CBrinewick* game = new (__FILE__, __LINE__) CBrinewick(nullptr);
            MountData(gate.m_First);
            ASSERT_EQ(!gate.m_Enabled, IsFileInArchive("Credits.txt")) << "the fixture's archive";
            for (const char* feature : { "Edit Asset", "Create New Asset", "Browsers", "Brows Asset Dependencies", "" })
                EXPECT_EQ(gate.m_Enabled, game->IsEditorFeatureEnabled(feature)) << feature;
            EXPECT_EQ(gate.m_Enabled, static_cast<CGameBase*>(game)->IsEditorFeatureEnabled("Edit Asset"));

            // Other archives later change nothing.
            MountData(gate.m_Later);
            ASSERT_EQ(!gate.m_Later.empty(), IsFileInArchive("Credits.txt"));
            EXPECT_EQ(gate.m_Enabled, game->IsEditorFeatureEnabled("Edit Asset"));
        });
    }
}

// ---- the game object's services -------------------------------------------------------------------

namespace {

std::vector<std::string> g_WindowCallLog;
bool g_FishCollectionOpen = false;

// The front end's windows, recorded.
void InstallRecordingWindowCalls()
{
    SGameWindowCalls calls;
    calls.m_IsFishCollectionOpen = [] { return g_FishCollectionOpen; };
    calls.m_OpenPauseMenu = [] { g_WindowCallLog.push_back("pause menu"); };
    calls.m_CloseMainMenu = [] { g_WindowCallLog.push_back("close main menu"); };
    calls.m_OpenLevelEditor = [] { g_WindowCallLog.push_back("level editor"); };
    SetGameWindowCalls(calls);
}

// A profile "Player" and Play Game on the main menu the start opened: the first board fades in,
// and an update later it is in play.
void PlayFromTheMainMenu()
{
    ASSERT_NE(nullptr, g_MainMenu);
    if (GetStats().GetPlayerCount() == 0) {
        CPlayerStats* player = new (__FILE__, __LINE__) CPlayerStats;
        player->m_Name = "Player";
        GetStats().AddPlayer(player);
    }
    g_MainMenu->GetPlayButton()->Click();
    ASSERT_EQ(nullptr, g_MainMenu);
}

// A level set of two boards, which the main menu's Play Game starts at the first.
void WritePlayData()
{
    WriteText("Resources/Brinewick Rules.Object.txt", "CBrinewickRules\r\n{\r\n}\r\n");
    WriteText("Resources/Bottom Right.HudPosition.txt", "CHudPosition\r\n{\r\n}\r\n");
    WriteText("Resources/Boards/First.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=first\r\nSize=4,3\r\n}\r\n");
    WriteText("Resources/Boards/Second.BoardLayout.txt", "CBoardLayout\r\n{\r\nComment=second\r\n}\r\n");
    WriteText("Resources/Standard.QZT",
              "CBoardSetSeparateFiles\r\n{\r\nBoard List=Array\r\n{\r\nItem Count=2\r\n"
              "Board=Boards/First\r\nBoard=Boards/Second\r\n}\r\n}\r\n");
}

// After the start: the confirmation sound in the sound list, on a device that records its plays.
SoundTestSupport::CRecordingSound* LoadConfirmationSound()
{
    WriteText("Resources/Sounds/Cold Chains.wav", std::string(100, 'x'));
    GetSoundList().Load("Sounds", "Resources", ".wav", ".ogg");
    return SoundTestSupport::Recorded(GetSoundList().GetSoundByName("Cold Chains.wav"));
}

// The starts of the sound so far, in a new device frame with the sound ended.
int Starts(SoundTestSupport::CRecordingSoundDevice& device, SoundTestSupport::CRecordingSound* sound)
{
    device.NextFrame();
    sound->End();
    return sound->m_Starts;
}

// The game with a main menu that the test opens and closes.
class CMenuGame : public CBrinewick
{
public:
    using CBrinewick::CBrinewick;
    bool IsMainMenuOpen() override  { return m_MenuOpen; }

    bool m_MenuOpen = false;
};

CMenuGame* CreateMenuGame()
{
    g_LocalizedTextTable.SetLookupCallback(CBrinewick::ReplaceTrademarkText);
    CSlideShow slideShow;
    CMenuGame* game = new (__FILE__, __LINE__) CMenuGame(&slideShow);
    game->Init(&slideShow);
    return game;
}

uint32_t Song(const char* name)
{
    const int32_t index = GetSoundFileList().FindIndex(name, -1);
    EXPECT_GE(index, 0) << name;
    return uint32_t(index);
}

// The three level songs, full mix first.
std::vector<uint32_t> LevelSongs()
{
    CMusicMixer* mixer = GetMusicMixer();
    return { mixer->GetLevelSong(0), mixer->GetLevelSong(1), mixer->GetLevelSong(2) };
}

// What the call writes to standard error, through a file: the child cannot use gtest's capture.
template <class TCall>
std::string StandardErrorOf(TCall call)
{
    fflush(stderr);
    const int saved = dup(2);
    FILE* file = fopen("Errors.txt", "w+");
    dup2(fileno(file), 2);
    call();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    fclose(file);
    const Bytes bytes = ReadBytes("Errors.txt");
    return std::string(bytes.begin(), bytes.end());
}

bool FileExists(const char* name)
{
    struct stat info;
    return stat(name, &info) == 0;
}

} // namespace

TEST(BrinewickServicesTest, KeyCommandsRedrawPauseAndOpenTheEditorAsTheStateAllows)
{
    InChild([] {
        StartScreen(1);
        WriteStartData(true);
        WritePlayData();
        InstallRecordingWindowCalls();
        CreateGame();
        CBrinewick* game = g_Game;
        game->Draw();
        ASSERT_FALSE(game->GetComposition()->IsRedrawPending());
        EXPECT_TRUE(game->OnKeyTyped(2)) << "F5";
        EXPECT_TRUE(game->GetComposition()->IsRedrawPending());

        // F6 over a menu that the main menu opened over itself (the main menu kept hidden behind
        // it): nothing closes or opens; with the main menu in front, it closes and the editor opens.
        ASSERT_NE(nullptr, g_MainMenu);
        CPlayerStats* player = new (__FILE__, __LINE__) CPlayerStats;
        player->m_Name = "Player";
        GetStats().AddPlayer(player);
        CMenuWindow* setMenu = new (__FILE__, __LINE__) CMenuWindow(nullptr, "Select Level Set");
        g_MainMenu->OpenSubMenu(setMenu, true);
        ASSERT_EQ(static_cast<CJWindow*>(setMenu), game->GetScreenWindow()->GetFirstChild());
        ASSERT_FALSE(g_MainMenu->IsVisible());
        EXPECT_TRUE(game->OnKeyTyped(28));
        EXPECT_TRUE(g_WindowCallLog.empty());
        // Closed, it puts the main menu back in front.
        delete setMenu;
        ASSERT_EQ(static_cast<CJWindow*>(g_MainMenu), game->GetScreenWindow()->GetFirstChild());
        EXPECT_TRUE(game->OnKeyTyped(28));
        EXPECT_EQ(std::vector<std::string>({ "close main menu", "level editor" }), g_WindowCallLog);
        g_WindowCallLog.clear();

        PlayFromTheMainMenu();
        EXPECT_TRUE(game->OnKeyTyped(27)) << "Escape while nothing can pause is still handled";
        EXPECT_TRUE(g_WindowCallLog.empty());
        // One step ends the fade-in; the next would find the board (of no playable cell) done.
        game->Update(1.0f / 60.0f);
        ASSERT_EQ(uint32_t(kPlayfieldPlay), game->GetPlayfield()->GetState());
        EXPECT_TRUE(game->OnKeyTyped(27));
        EXPECT_EQ(std::vector<std::string>({ "pause menu" }), g_WindowCallLog);
        g_FishCollectionOpen = true;
        EXPECT_FALSE(game->OnKeyTyped(27)) << "the fish collection's own: the base's answer";
        g_FishCollectionOpen = false;
        EXPECT_EQ(1u, g_WindowCallLog.size());

        // F6: a player whose level set is a loose file, but not while a dialog about the game in
        // progress (the pause menu, the out-of-time question) is in front: the editor would stay
        // open behind it over wherever the dialog leads, the main menu included.
        g_WindowCallLog.clear();
        ASSERT_EQ(1u, GetStats().GetPlayerCount());
        CJWindow* dialog = new (__FILE__, __LINE__) CJWindow(nullptr, "Out of Time");
        game->GetScreenWindow()->OpenModalWindow(dialog, ePlaceCentered);
        ASSERT_EQ(dialog, game->GetScreenWindow()->GetFirstChild());
        EXPECT_TRUE(game->OnKeyTyped(28));
        EXPECT_TRUE(g_WindowCallLog.empty());
        delete dialog;
        EXPECT_TRUE(game->OnKeyTyped(28));
        EXPECT_EQ(std::vector<std::string>({ "close main menu", "level editor" }), g_WindowCallLog);
        g_WindowCallLog.clear();
        GetStats().RemovePlayer(0);
        EXPECT_TRUE(game->OnKeyTyped(28)) << "without players: handled, nothing opens";
        EXPECT_TRUE(g_WindowCallLog.empty());

        EXPECT_FALSE(game->OnKeyTyped(40)) << "any other key: the base's answer";
        EXPECT_FALSE(game->IsScreenSaverInstalled());
        EXPECT_FALSE(game->InstallScreenSaver());
    });
}

TEST(BrinewickServicesTest, ScreenShotsAreNumberedPerExtensionAndOnlyAWrittenOneSoundsTheConfirmation)
{
    InChild([] {
        StartScreen(1);
        WriteStartData(true);
        CreateGame();
        SoundTestSupport::CScopedRecordingDevice device;
        SoundTestSupport::CRecordingSound* sound = LoadConfirmationSound();
        ASSERT_NE(nullptr, sound);
        CBrinewick* game = g_Game;
        game->GetComposition()->GetCompositionFrame().Fill(CPixelColor(0, 200, 0, 255));

        int starts = Starts(*device, sound);
        EXPECT_TRUE(game->OnKeyTyped(26)) << "F11";
        EXPECT_EQ(starts + 1, Starts(*device, sound));
        EXPECT_TRUE(game->OnKeyTyped(26));
        EXPECT_EQ(starts + 2, Starts(*device, sound));
        for (const char* name : { "Screen Shot 00.jpg", "Screen Shot 01.jpg" }) {
            CFrame shot;
            ASSERT_TRUE(LoadJPEGFrame(&shot, name, FILE_ABSOLUTE)) << name;
            EXPECT_EQ(800u, shot.GetWidth());
            EXPECT_EQ(600u, shot.GetHeight());
            CPixelColor color;
            shot.GetPixelColor(400, 300, color);
            EXPECT_NEAR(200, color.m_Green, 8);
            EXPECT_NEAR(0, color.m_Red, 8);
        }
        // A name taken in another case is taken.
        ZipTestSupport::WriteDiskFile("screen shot 02.JPG", "x");
        EXPECT_TRUE(game->OnKeyTyped(26));
        EXPECT_TRUE(FileExists("Screen Shot 03.jpg"));

        // F10 numbers its own files from 00.
        starts = Starts(*device, sound);
        EXPECT_TRUE(game->OnKeyTyped(25));
        EXPECT_EQ(starts + 1, Starts(*device, sound));
        CFrameImageIO* reader = CFrameImageIO::SFindByExtension(".TGA");
        ASSERT_NE(nullptr, reader);
        reader->m_Path = "Screen Shot 00.TGA";
        CFrame tga;
        EXPECT_TRUE(reader->LoadFrame(&tga, nullptr, FILE_ABSOLUTE));
        EXPECT_EQ(800u, tga.GetWidth());
        EXPECT_EQ(600u, tga.GetHeight());
        delete reader;

        // A shot that cannot be written: no file, a message naming it, no sound.
        CFrame empty;
        std::string errors = StandardErrorOf([&] { EXPECT_FALSE(game->SaveScreenShot("Screen Shot %02d.jpg", &empty)); });
        EXPECT_NE(std::string::npos, errors.find("Screen Shot 04.jpg")) << errors;
        EXPECT_FALSE(FileExists("Screen Shot 04.jpg"));
        game->GetComposition()->GetCompositionFrame().FreePixels();
        starts = Starts(*device, sound);
        errors = StandardErrorOf([&] { EXPECT_TRUE(game->OnKeyTyped(25)) << "handled all the same"; });
        EXPECT_NE(std::string::npos, errors.find("Screen Shot 01.TGA")) << errors;
        EXPECT_FALSE(FileExists("Screen Shot 01.TGA"));
        EXPECT_EQ(starts, Starts(*device, sound)) << "nothing was saved: no confirmation";

        // Standard error is out of the player's sight: the next menu says it, naming the folder,
        // once a run for both failures.
        CJWindow* root = game->GetScreenWindow();
        ShowUserFileNotices(root);
        CJMessageBox* box = dynamic_cast<CJMessageBox*>(root->GetFirstChild());
        ASSERT_NE(nullptr, box);
        ASSERT_NE(nullptr, box->GetLabel());
        char folder[PATH_MAX];
        ASSERT_NE(nullptr, getcwd(folder, sizeof(folder)));
        // The box breaks the text into lines, at a blank or, in the long folder name, anywhere,
        // so the text is compared without its blanks and line breaks.
        auto withoutBlanks = [](std::string text) {
            text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }),
                       text.end());
            return text;
        };
        EXPECT_STREQ("Screen Shots", box->GetTextCString());
        EXPECT_EQ(withoutBlanks(std::string("A screen shot could not be saved in the folder \"") + folder +
                                "\": the folder cannot be written or the disk is full."),
                  withoutBlanks(box->GetLabel()->GetTextCString()));
        EXPECT_TRUE(box->IsModal());
        delete box;
        StandardErrorOf([&] { EXPECT_FALSE(game->SaveScreenShot("Screen Shot %02d.jpg", &empty)); });
        ShowUserFileNotices(root);
        EXPECT_EQ(nullptr, dynamic_cast<CJMessageBox*>(root->GetFirstChild())) << "said once a run";
        ForgetScreenShotNotSaved();
    });
}

TEST(BrinewickServicesTest, TheMusicFollowsTheMenuPlayAndAmbientSettings)
{
    InChild([] {
        StartScreen(1);
        WriteStartData(true);
        CMenuGame* game = CreateMenuGame();
        CMusicMixer* mixer = GetMusicMixer();
        const uint32_t theme = Song("Theme.ogg"), none = Song("!None.ogg"), ocean = Song("AMB Ocean Waves.ogg");
        EXPECT_EQ(theme, mixer->GetLevelSong(2)) << "the constructor's songs";
        EXPECT_EQ(none, mixer->GetLevelSong(1));
        EXPECT_EQ(2u, mixer->GetCurrentLevel());
        EXPECT_EQ(2u, GetMusicMixerStartLevel());

        // The first choice is a change, whatever the settings.
        game->m_MenuOpen = true;
        InstallRecordingWindowCalls();
        EXPECT_FALSE(game->OnKeyTyped(27)) << "Escape in the main menu: the base's answer";
        EXPECT_TRUE(g_WindowCallLog.empty());
        mixer->SwitchToLevel(0);
        game->ChooseGameMusic(1.0f / 60.0f);
        EXPECT_EQ(std::vector<uint32_t>({ none, none, theme }), LevelSongs());
        EXPECT_EQ(2u, mixer->GetQueuedLevel());
        mixer->SwitchToLevel(0);
        game->ChooseGameMusic(1.0f / 60.0f);
        EXPECT_EQ(0u, mixer->GetQueuedLevel()) << "no change, no switch";

        // In play: the three tracks, level 1, a second of cross-fade and twenty seconds of wait.
        game->m_MenuOpen = false;
        const uint32_t draws = g_RandomGeneratorA.GetDrawCount();
        game->ChooseGameMusic(1.0f / 60.0f);
        EXPECT_EQ(std::vector<uint32_t>({ Song("track03.ogg"), Song("track02.ogg"), Song("track01.ogg") }), LevelSongs());
        EXPECT_EQ(1u, mixer->GetQueuedLevel());
        EXPECT_EQ(1.0f, mixer->GetSwitchTime());
        game->ChooseGameMusic(19.9f);
        EXPECT_EQ(draws, g_RandomGeneratorA.GetDrawCount()) << "still waiting";

        // Below zero: one draw per step; 0, 1, 2 pick levels 2, 1, 0 and wait ten seconds.
        game->ChooseGameMusic(1.0f);
        EXPECT_EQ(draws, g_RandomGeneratorA.GetDrawCount()) << "the last of the wait";
        g_RandomGeneratorA.Seed(5);
        CRandomGenerator expected;
        expected.CopyState(g_RandomGeneratorA);
        uint32_t drawn = 0;
        bool seen[3] = { false, false, false };
        for (int step = 0; step < 20000 && !(seen[0] && seen[1] && seen[2]); ++step) {
            const uint32_t draw = expected.NextBelow(1000);
            const uint32_t before = mixer->GetQueuedLevel();
            game->ChooseGameMusic(1.0f / 60.0f);
            ASSERT_EQ(++drawn, g_RandomGeneratorA.GetDrawCount()) << "one draw per step";
            if (draw > 2) {
                ASSERT_EQ(before, mixer->GetQueuedLevel()) << draw;
                continue;
            }
            seen[draw] = true;
            EXPECT_EQ(2 - draw, mixer->GetQueuedLevel()) << draw;
            mixer->SwitchToLevel(draw == 1 ? 0 : 1);    // away, so that the next such draw shows
            game->ChooseGameMusic(9.9f);
            game->ChooseGameMusic(0.2f);
            EXPECT_EQ(drawn, g_RandomGeneratorA.GetDrawCount()) << "ten seconds without a draw";
        }
        EXPECT_TRUE(seen[0] && seen[1] && seen[2]);

        // Ambient music: the ocean on all three levels at the next step; off again, play restarts.
        game->SetAmbientMusic(1);
        EXPECT_EQ(1, GetOptionsFile().ReadInt("Ambient Music", 0));
        game->ChooseGameMusic(1.0f / 60.0f);
        EXPECT_EQ(std::vector<uint32_t>({ ocean, ocean, ocean }), LevelSongs());
        EXPECT_EQ(2u, mixer->GetQueuedLevel());
        game->m_MenuOpen = true;
        game->ChooseGameMusic(1.0f / 60.0f);
        EXPECT_EQ(std::vector<uint32_t>({ ocean, ocean, ocean }), LevelSongs()) << "the menu too";
        game->m_MenuOpen = false;
        game->SetAmbientMusic(0);
        mixer->SetSwitchTime(0.0f);
        const uint32_t before = g_RandomGeneratorA.GetDrawCount();
        game->ChooseGameMusic(1.0f / 60.0f);
        EXPECT_EQ(Song("track02.ogg"), mixer->GetLevelSong(1));
        EXPECT_EQ(1u, mixer->GetQueuedLevel());
        EXPECT_EQ(1.0f, mixer->GetSwitchTime());
        game->ChooseGameMusic(19.9f);
        EXPECT_EQ(before, g_RandomGeneratorA.GetDrawCount()) << "a new twenty-second wait";

        // The step runs the choice and the mixer.
        game->m_MenuOpen = true;
        game->Update(1.0f / 60.0f);
        EXPECT_EQ(theme, mixer->GetLevelSong(2));
    });
}

TEST(BrinewickServicesTest, WithAmbientMusicTheConstructorStartsTheOcean)
{
    InChild([] {
        StartScreen(1);
        WriteSettingInt("./Marlowind.CFG", "Options", "Ambient Music", 1);
        WriteStartData(true);
        CreateGame();
        const uint32_t ocean = Song("AMB Ocean Waves.ogg");
        EXPECT_EQ(ocean, GetMusicMixer()->GetLevelSong(2));
        EXPECT_EQ(ocean, GetMusicMixer()->GetLevelSong(1));
        EXPECT_EQ(1, g_Game->GetAmbientMusicSetting());
    });
}

// The three scene settings are 0 or 1. Anything else stored (a hand edit, a damaged value) gives
// the default and is said, as for the other options: "7" for the background was taken as "Black"
// without a word, "nan" for the fish as "Swim Away".
TEST(BrinewickServicesTest, SceneSettingsThatAreNeitherOffNorOnGiveTheirDefaults)
{
    InChild([] {
        StartScreen(1);
        const char* file = "./Marlowind.CFG";
        WriteSettingString(file, "Options", "Background Image", "7");
        WriteSettingString(file, "Options", "Background Fish", "nan");
        WriteSettingString(file, "Options", "Ambient Music", "-1");
        WriteStartData(true);
        // The death test that runs the child holds gtest's capture: standard error goes to a file.
        fflush(stderr);
        FILE* lines = tmpfile();
        ASSERT_NE(nullptr, lines);
        const int saved = dup(2);
        dup2(fileno(lines), 2);
        CreateGame();
        fflush(stderr);
        dup2(saved, 2);
        close(saved);
        std::string said;
        rewind(lines);
        for (int c; (c = fgetc(lines)) != EOF;)
            said += char(c);
        fclose(lines);
        EXPECT_EQ(1, g_Game->GetBackgroundImageSetting());
        EXPECT_EQ(1, g_Game->GetBackgroundFishSetting());
        EXPECT_EQ(0, g_Game->GetAmbientMusicSetting());
        EXPECT_EQ(Song("theme.ogg"), GetMusicMixer()->GetLevelSong(2));
        for (const char* line : { "\"Background Image\" holds \"7\"", "\"Background Fish\" holds \"nan\"",
                                  "\"Ambient Music\" holds \"-1\"" })
            EXPECT_NE(std::string::npos, said.find(line)) << said;
    });
}

TEST(BrinewickServicesTest, DebugSequencesAndSettersDoTheirWorkAndConfirmIt)
{
    InChild([] {
        StartScreen(1);
        WriteStartData(true);
        WritePlayData();
        CreateGame();
        SoundTestSupport::CScopedRecordingDevice device;
        SoundTestSupport::CRecordingSound* sound = LoadConfirmationSound();
        ASSERT_NE(nullptr, sound);
        CBrinewick* game = g_Game;

        // Typed on the keyboard, in any case.
        int starts = Starts(*device, sound);
        EXPECT_FALSE(IsShowDirtyRectanglesOn());
        for (const char* c = "plumbNOSE"; *c; ++c)
            GetCheatList()->OnCharacterTyped(*c);
        EXPECT_TRUE(IsShowDirtyRectanglesOn());
        EXPECT_EQ(++starts, Starts(*device, sound));
        EXPECT_TRUE(CheatShowDirtyRects()) << "it stays on";
        EXPECT_TRUE(IsShowDirtyRectanglesOn());
        EXPECT_EQ(++starts, Starts(*device, sound));

        EXPECT_FALSE(game->GetDisplayFPS());
        EXPECT_TRUE(CheatToggleFrameRate());
        EXPECT_TRUE(game->GetDisplayFPS());
        EXPECT_EQ(1, GetOptionsFile().ReadInt("Display FPS", 0));
        EXPECT_EQ(++starts, Starts(*device, sound));

        // A board in play, not yet completed: marked once.
        EXPECT_FALSE(CheatMarkLevelTested()) << "no board in play yet";
        EXPECT_EQ(starts, Starts(*device, sound));
        PlayFromTheMainMenu();
        game->Update(1.0f / 60.0f);
        CBoardLayout* board = game->GetPlayfield()->GetBoard();
        ASSERT_NE(nullptr, board);
        EXPECT_FALSE(board->IsCompleted());
        game->Draw();
        EXPECT_TRUE(CheatMarkLevelTested());
        EXPECT_TRUE(board->IsCompleted());
        EXPECT_TRUE(game->GetComposition()->IsRedrawPending());
        EXPECT_EQ(++starts, Starts(*device, sound));
        EXPECT_FALSE(CheatMarkLevelTested()) << "completed already";
        EXPECT_EQ(starts, Starts(*device, sound));

        // Every level of the player's set.
        ASSERT_NE(nullptr, GetStats().GetCurrentPlayer());
        EXPECT_TRUE(CheatUnlockAllLevels());
        CPlayerStatsForBoardSet* progress = GetStats().GetCurrentBoardSetStats();
        EXPECT_EQ(1000u, progress->m_LevelToPlayNext);
        EXPECT_EQ(1000u, progress->m_HighestBoardCompleted);
        EXPECT_EQ(++starts, Starts(*device, sound));
        GetStats().RemovePlayer(0);
        EXPECT_FALSE(CheatUnlockAllLevels()) << "no player";
        EXPECT_EQ(starts, Starts(*device, sound));

        // The setters write at once; the picture redraws the screen.
        game->Draw();
        game->SetBackgroundImage(0);
        EXPECT_TRUE(game->GetComposition()->IsRedrawPending());
        EXPECT_FALSE(game->IsBackgroundImageShown());
        game->SetBackgroundFish(0);
        EXPECT_FALSE(game->AreBackgroundFishShown());
        game->SetAmbientMusic(1);
        EXPECT_EQ(0, GetOptionsFile().ReadInt("Background Image", 1));
        EXPECT_EQ(0, GetOptionsFile().ReadInt("Background Fish", 1));
        EXPECT_EQ(1, GetOptionsFile().ReadInt("Ambient Music", 0));
        EXPECT_EQ(1, game->GetAmbientMusicSetting());
    });
}
