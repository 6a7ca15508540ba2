// The pause menu over a level in play: its buttons and their layout, the keys, the dimmed "Add
// Player", restarting the level before and after a minute of play, stopping the game into the
// suspended game and back to the main menu, and how Escape reaches it.
#include "PauseMenu.h"
#include "PlayerManagementMenu.h"

#include "MenuTestSupport.h"
#include "StatsTestSupport.h"

#include "Brinewick.h"
#include "GameStats.h"
#include "MainMenu.h"
#include "PlayerStats.h"
#include "Stats.h"
#include "StatsDisplayWindow.h"
#include "SuspendedGameStats.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace MenuTestSupport;

namespace {

const int kKeyEnter = 13;
const int kKeyEscape = 27;

const bool g_PauseMenuReset = TestIsolation::AddReset([] {
    SetFrontEndWindowOpener(nullptr);
    SetMiceForTests(nullptr);
});

// Where the front end's game windows go in these tests: the root, as the game's root window.
CJWindow* g_TestRoot = nullptr;
std::vector<std::string> g_Opened;      // "<text> centred" or "<text> placed"

void OpenInTestRoot(CJWindow* window, bool centred)
{
    g_Opened.push_back(std::string(window->GetTextCString()) + (centred ? " centred" : " placed"));
    g_TestRoot->OpenWindow(window, centred ? ePlaceCentered : ePlaceNone);
}

class PauseMenuTest : public MenuTest
{
protected:
    void WriteFilesBeforeStart() override
    {
        WriteMenuOptions();
    }

    void SetUp() override
    {
        MenuTest::SetUp();
        AddUnknownFishAndRereadObjects();
        g_TestRoot = m_Root;
        g_Opened.clear();
        SetFrontEndWindowOpener(OpenInTestRoot);
        SetMiceForTests(&m_Mice);
    }

    void TearDown() override
    {
        SetFrontEndWindowOpener(nullptr);
        SetMiceForTests(nullptr);
        MenuTest::TearDown();
        g_TestRoot = nullptr;
    }

    // A new pause menu as Escape opens it.
    CBrinewickPauseMenu* Open()
    {
        OpenPauseMenuInGame();
        return dynamic_cast<CBrinewickPauseMenu*>(m_Root->GetFirstChild());
    }

    CCountedMice m_Mice;
};

} // namespace

// "Paused" with the seven buttons in order; the first six equally wide and left-aligned, "Add
// Player" with the multi-mouse logo inside; "Continue" six units lower, centred, the default, the
// cancel and the active button. The game opens the menu centred, without a parent of its own.
TEST_F(PauseMenuTest, TheSevenButtonsAndTheirPlaces)
{
    EXPECT_EQ(&OpenPauseMenuInGame, GetGameWindowCalls().m_OpenPauseMenu) << "Escape and the HUD's menu open it";
    CBrinewickPauseMenu* menu = Open();
    ASSERT_NE(nullptr, menu);
    ASSERT_EQ(1u, g_Opened.size());
    EXPECT_EQ("Paused centred", g_Opened[0]);
    EXPECT_FALSE(menu->IsModal());

    CJButton* buttons[] = {
        menu->GetAudioOptionButton(), menu->GetDisplayOptionButton(), menu->GetHighScoresButton(),
        menu->GetAddPlayerButton(),   menu->GetRestartLevelButton(),  menu->GetStopGameButton(),
        menu->GetContinueButton(),
    };
    const char* texts[] = { "Audio Option", "Display Option", "High Scores", "-   Add Player",
                            "Restart Level", "Stop Game", "Continue" };
    std::string order;
    for (CJWindow* w = menu->GetFirstChild(); w; w = w->GetNextSibling())
        if (dynamic_cast<CJButton*>(w))
            order += std::string(order.empty() ? "" : "|") + w->GetTextCString();
    EXPECT_EQ("Continue|Audio Option|Display Option|High Scores|-   Add Player|Restart Level|Stop Game", order)
        << "the active Continue is in front";
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(nullptr, buttons[i]) << i;
        EXPECT_STREQ(texts[i], buttons[i]->GetTextCString());
    }
    EXPECT_NE(nullptr, menu->GetAddPlayerButton()->GetFirstChild()) << "the logo sits in the button";
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(buttons[0]->GetRect().left, buttons[i]->GetRect().left);
        EXPECT_EQ(buttons[0]->GetWidth(), buttons[i]->GetWidth());
        EXPECT_GT(buttons[i]->GetRect().top, buttons[i - 1]->GetRect().top);
    }
    int widest = 0;
    for (int i = 0; i < 6; ++i)
        widest = std::max(widest, buttons[i]->GetWidth());
    EXPECT_EQ(widest, buttons[0]->GetWidth());

    CJButton* resume = menu->GetContinueButton();
    EXPECT_EQ(menu->GetStopGameButton()->GetRect().bottom + 6 * menu->GetUnit(), resume->GetRect().top);
    EXPECT_LE(std::abs(resume->GetRect().left + resume->GetRect().right - menu->GetVisibleRect().GetWidth()), 1);
    EXPECT_LT(resume->GetWidth(), buttons[0]->GetWidth());
    EXPECT_EQ(resume, menu->GetDefaultButton());
    EXPECT_EQ(resume, menu->GetCancelButton());
}

// Escape presses Continue, and so does Enter while Continue has the focus: the menu goes and
// nothing else opens.
TEST_F(PauseMenuTest, EscapeAndEnterContinue)
{
    for (int key : { kKeyEscape, kKeyEnter }) {
        SCOPED_TRACE(key);
        CBrinewickPauseMenu* menu = Open();
        ASSERT_NE(nullptr, menu);
        menu->HandleKeyDown(key);
        EXPECT_EQ("", RootWindows());
    }
}

// "Add Player" is dimmed while no mouse is seen and explains itself then (a dimmed button still
// takes clicks); with a mouse it is not dimmed.
TEST_F(PauseMenuTest, AddPlayerIsDimmedWithoutMice)
{
    CBrinewickPauseMenu* menu = Open();
    UpdateRoot();
    EXPECT_EQ(1, menu->GetAddPlayerButton()->IsDimmed());
    m_Mice.m_Count = 1;
    UpdateRoot();
    EXPECT_EQ(0, menu->GetAddPlayerButton()->IsDimmed());
    EXPECT_EQ(menu, m_Root->GetFirstChild());

    m_Mice.m_Count = 0;
    UpdateRoot();
    menu->GetAddPlayerButton()->Click();
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(0u, Describe(box).find("Flocktap(TM)|Flocktap(TM) is a unique play mode")) << Describe(box);
    EXPECT_TRUE(box->IsModal());
    EXPECT_FALSE(box->IsDraggable());
    EXPECT_TRUE(IsInTree(menu)) << "the menu stays under the box";
    delete box;

    // With a mouse seen, the player menu opens in its in-game mode.
    m_Mice.m_Count = 2;
    UpdateRoot();
    menu->GetAddPlayerButton()->Click();
    CPlayerManagementMenu* players = dynamic_cast<CPlayerManagementMenu*>(m_Root->GetFirstChild());
    ASSERT_NE(nullptr, players) << RootWindows();
    EXPECT_EQ(int32_t(kPlayerManagementFromPause), players->GetMode());
}

// Restarting: before a minute the box speaks of the score, from a minute on of a life, and with
// no life left the level cannot be restarted (a refusal opened by the game, the menu stays).
TEST_F(PauseMenuTest, RestartAsksFirstAndRefusesWithoutALife)
{
    StartPlaying(0);
    struct SCase
    {
        float       m_Seconds;
        uint32_t    m_Lives;
        const char* m_Box;
    };
    const SCase cases[] = {
        { 59.9f, 0,
          "Restart Level Confirmation|This option will reset the current level back to its initial state and restore "
          "your score to what it was at the beginning of the level.  Are you sure you want to start over?"
          "|[Keep Playing]|[Restart Level]" },
        { 60.0f, 2,
          "Restart Level Confirmation|It will cost one extra life to reset the current level back to its initial "
          "state.  Are you sure you want to use and extra life and start this level over?"
          "|[Keep Playing]|[Restart Level]" },
        { 60.0f, 0,
          "Restart Level|Restarting the level at this point would cost one extra life but you don't have any.  The "
          "level can not be restarted|[OK]" },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_Seconds);
        m_Playfield->GetBoard()->SetSecondsPlayed(test.m_Seconds);
        Game()->m_ExtraLives = test.m_Lives;
        CBrinewickPauseMenu* menu = Open();
        g_Opened.clear();
        menu->GetRestartLevelButton()->Click();
        CJMessageBox* box = FrontBox();
        ASSERT_NE(nullptr, box);
        std::string described = Describe(box);
        EXPECT_EQ(test.m_Box, described);
        EXPECT_TRUE(box->IsModal());
        const bool refused = test.m_Lives == 0 && test.m_Seconds >= 60.0f;
        EXPECT_EQ(refused ? 1u : 0u, g_Opened.size()) << "only the refusal is opened by the game";
        if (!refused) {
            EXPECT_FALSE(box->IsDraggable());
        }
        // Keep Playing (or OK) only closes the box.
        box->GetOKButton()->Click();
        UpdateRoot();
        EXPECT_EQ(menu, m_Root->GetFirstChild());
        EXPECT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
        menu->OnContinue();
    }
}

// Confirmed within the first minute: the points of the attempt go, the level starts again and
// the menu is gone. After a minute a life is spent instead.
TEST_F(PauseMenuTest, AConfirmedRestartStartsTheLevelAgain)
{
    for (float seconds : { 30.0f, 75.0f }) {
        SCOPED_TRACE(seconds);
        StartPlaying(1);
        Game()->m_PointsScored = 700;
        Game()->m_ExtraLives = 2;
        m_Playfield->GetBoard()->SetSecondsPlayed(seconds);
        CBrinewickPauseMenu* menu = Open();
        menu->GetRestartLevelButton()->Click();
        BoxButton(FrontBox(), "Restart Level")->Click();
        UpdateRoot();
        EXPECT_EQ("", RootWindows());
        EXPECT_EQ(uint32_t(kPlayfieldFadeIn), m_Playfield->GetState());
        EXPECT_EQ(1u, m_Playfield->GetLevel());
        EXPECT_EQ(seconds < 60.0f ? 0u : 700u, Game()->m_PointsScored);
        EXPECT_EQ(seconds < 60.0f ? 2u : 1u, Game()->m_ExtraLives);
    }
}

// Stop Game keeps the game as the suspended game (score at the level's start, the level, a copy
// of the board) and opens the main menu, placed, not centred; with a main menu already open it
// only suspends and closes.
TEST_F(PauseMenuTest, StopGameSuspendsAndReturnsToTheMainMenu)
{
    StartPlaying(1);
    Game()->m_PointsScored = 900;
    CBrinewickPauseMenu* menu = Open();
    g_Opened.clear();
    menu->GetStopGameButton()->Click();
    CSuspendedGameStats* suspended = GetStats().GetSuspendedGame();
    ASSERT_NE(nullptr, suspended);
    EXPECT_EQ(1u, suspended->m_LevelNumber);
    EXPECT_EQ(m_Playfield->GetScoreAtLevelStart(), suspended->m_ScoreAtLevelStart);
    EXPECT_EQ(900u, suspended->m_PointsScored);
    EXPECT_NE(nullptr, suspended->m_pBoardLayout) << "a copy of the board";
    EXPECT_EQ(nullptr, m_Playfield->GetBoard());
    ASSERT_NE(nullptr, g_MainMenu);
    EXPECT_EQ(g_MainMenu, m_Root->GetFirstChild());
    EXPECT_EQ(std::vector<std::string>{ "- placed" }, g_Opened);

    // Again with the main menu there (the game was started from behind it).
    GetStats().ClearSuspendedGame();
    CMainMenu* mainMenu = g_MainMenu;
    StartPlaying(0);
    Game()->m_PointsScored = 400;
    menu = Open();
    g_Opened.clear();
    menu->GetStopGameButton()->Click();
    EXPECT_NE(nullptr, GetStats().GetSuspendedGame());
    EXPECT_TRUE(g_Opened.empty());
    EXPECT_EQ(mainMenu, g_MainMenu);
    EXPECT_EQ(mainMenu, m_Root->GetFirstChild()) << RootWindows();
    CloseMainMenu();
}

// Saves that fail during play (a folder stands where "Stats.dat" goes) are said over the main menu
// that Stop Game opens: the player learns there that the progress is not being kept.
TEST_F(PauseMenuTest, StopGameSaysOverTheMainMenuThatTheRecordsCouldNotBeSaved)
{
    StartPlaying(1);
    Game()->m_PointsScored = 900;
    remove("Stats.dat");
    ASSERT_EQ(0, mkdir("Stats.dat", 0700));
    StatsTestSupport::WriteBytes("Stats.dat/inside", "x");
    testing::internal::CaptureStderr();
    Open()->GetStopGameButton()->Click();
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("could not be saved"));
    ASSERT_NE(nullptr, g_MainMenu);
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(0u, Describe(box).find("Player Records|The players and their progress could not be saved"))
        << Describe(box);
    EXPECT_TRUE(box->IsModal());
    BoxButton(box, "OK")->Click();
    UpdateRoot();
    EXPECT_EQ(g_MainMenu, m_Root->GetFirstChild());
    remove("Stats.dat/inside");
    rmdir("Stats.dat");
    CloseMainMenu();
}

// "High Scores" replaces the menu and gives it back when closed.
TEST_F(PauseMenuTest, HighScoresOpenInPlaceOfTheMenu)
{
    CBrinewickPauseMenu* menu = Open();
    CStatsDisplayWindow* scores = OpenInPlaceOf<CStatsDisplayWindow>(menu, menu->GetHighScoresButton());
    ASSERT_NE(nullptr, scores);
    EXPECT_EQ(nullptr, scores->GetPane()->GetHighlight());
    EXPECT_EQ(nullptr, scores->GetMessage());
    EXPECT_FALSE(IsInTree(menu));
    scores->GetCloseButton()->Click();
    EXPECT_EQ(menu, m_Root->GetFirstChild());
}

// A stopped game comes back: Play Game on the main menu that Stop Game opened offers "Resume
// Game", and "Resume" continues on the copy of the board at the level where the game stopped,
// with the points it had at that level's start.
TEST_F(PauseMenuTest, AStoppedGameIsResumedFromTheMainMenu)
{
    StartPlaying(1);
    Game()->m_PointsScored = 900;
    m_Playfield->GetBoard()->SetSecondsPlayed(42.0f);   // marks this very board
    const uint32_t atLevelStart = m_Playfield->GetScoreAtLevelStart();
    Open()->GetStopGameButton()->Click();
    ASSERT_NE(nullptr, g_MainMenu);

    Game()->m_PointsScored = 0;     // whatever happened meanwhile, the suspended game brings its own
    g_MainMenu->GetPlayButton()->Click();
    UpdateRoot();
    CJMessageBox* box = FrontBox();
    ASSERT_NE(nullptr, box);
    EXPECT_STREQ("Resume Game", box->GetTextCString());
    ASSERT_NE(nullptr, BoxButton(box, "Resume"));
    BoxButton(box, "Resume")->Click();
    UpdateRoot();
    UpdateRoot();
    EXPECT_EQ(nullptr, g_MainMenu);
    EXPECT_EQ(nullptr, GetStats().GetSuspendedGame());
    EXPECT_EQ(1u, m_Playfield->GetLevel());
    ASSERT_NE(nullptr, m_Playfield->GetBoard());
    EXPECT_EQ(42.0f, m_Playfield->GetBoard()->GetSecondsPlayed()) << "the stopped board itself";
    EXPECT_EQ(atLevelStart, m_Playfield->GetScoreAtLevelStart());
    EXPECT_EQ(900u, Game()->m_PointsScored);
}

// A long sitting of play, pause, "Stop Game" and Play Game on the main menu leaves nothing behind:
// once the first rounds have filled what is kept for the run, each round gives back every block
// it took (the menus, the level's board, sprites and windows).
TEST_F(PauseMenuTest, RoundsOfStopAndPlayKeepNoBlocksBehind)
{
    struct SLive
    {
        uint64_t blocks = 0;
        uint64_t bytes = 0;
    };
    auto live = [] {
        SLive counted;
        WalkAllocations([](CMemoryBlockHeader* header, void* context) {
            SLive* c = static_cast<SLive*>(context);
            ++c->blocks;
            c->bytes += header->m_Size;
        }, &counted);
        return counted;
    };
    auto stopAndPlay = [this] {
        // What the tests themselves record of every round (the windows opened, the playfield's
        // calls and cues) starts empty, within the room the first rounds gave it.
        g_Opened.clear();
        PlayfieldTestSupport::Links().m_Calls.clear();
        PlayfieldTestSupport::CuePlays().clear();
        Open()->GetStopGameButton()->Click();
        ASSERT_NE(nullptr, g_MainMenu);
        g_MainMenu->GetPlayButton()->Click();
        UpdateRoot();
        UpdateRoot();
        ASSERT_EQ(nullptr, g_MainMenu) << RootWindows();
        for (int update = 0; update < 2000 && m_Playfield->GetState() != kPlayfieldPlay; ++update)
            m_Playfield->Update();
        ASSERT_EQ(uint32_t(kPlayfieldPlay), m_Playfield->GetState());
    };

    StartPlaying(1);
    for (int round = 0; round < 3 && !HasFatalFailure(); ++round)
        stopAndPlay();
    const SLive before = live();
    for (int round = 0; round < 5 && !HasFatalFailure(); ++round)
        stopAndPlay();
    ASSERT_FALSE(HasFatalFailure());
    const SLive after = live();
    EXPECT_EQ(before.blocks, after.blocks) << "bytes " << before.bytes << " then " << after.bytes;
    EXPECT_EQ(before.bytes, after.bytes);
}

// The sound and display dialogs replace the menu, which comes back when they close.
TEST_F(PauseMenuTest, TheSoundAndDisplayDialogsOpenInPlaceOfTheMenu)
{
    ExpectSoundAndDisplayDialogsInPlaceOf(Open());
}
