// The event pump's calls into the game object: focus changes, the full-screen switch and the
// sleep in the background while a window is open. The game object changes process-wide state
// for good, so every check with one runs in a child process.
#include "ShellEventTestSupport.h"

#include "Debug.h"
#include "FrameRateCounter.h"
#include "GameBaseTestSupport.h"

#include <string>
#include <vector>

namespace {

// A screen that is never ready and a root window that is only a token: what the pump asks of
// the game is whether the root window has children.
class CRootWindowServices : public GameBaseTestSupport::CNullGameBaseServices
{
public:
    CScreenWindow*  CreateScreenWindow(CFrame*, CFont*) override
    {
        return reinterpret_cast<CScreenWindow*>(&m_WindowToken);     // never dereferenced
    }
    bool            HasChildWindows(CScreenWindow*) override            { return m_HasChildren; }
    bool            GetFrontChildOpacity(CScreenWindow*, float& opacity) override
    {
        opacity = 1.0f;
        return m_HasChildren;
    }

    bool            m_HasChildren = false;
    int             m_WindowToken = 0;
};

// What the pump calls on the game, in the order of the calls.
std::string g_Calls;

// Records the calls and still passes SetActive on to CGameBase, so the real handling of a focus
// change runs; a mode change is only recorded.
class CPumpTestGame : public GameBaseTestSupport::CLeastGame
{
public:

    bool    SetActive(bool active) override
    {
        // The trailing space keeps the names apart in one string, so a single comparison checks
        // order and number of calls together.
        g_Calls += active ? "active " : "inactive ";
        return CGameBase::SetActive(active);
    }
    void    OnScreenModeChanged() override  { g_Calls += "mode "; }
};

// A root window for the game, with children or without.
void OpenRootWindow(CGameBase& game, CRootWindowServices& services, bool withChildren)
{
    // The address of the services merely gives a frame pointer that isn't null; CreateScreenWindow
    // above ignores it and hands back the token.
    game.InitWindows(reinterpret_cast<CFrame*>(&services), nullptr, nullptr, nullptr, nullptr);
    services.m_HasChildren = withChildren;
}

// What the two screen queries below answer. SwitchScreenForTest updates g_FullScreen, so a second
// Alt+Return sees the result of the first and switches back.
bool g_Ready, g_FullScreen;

bool IsScreenReadyForTest() { return g_Ready; }
bool IsFullScreenForTest() { return g_FullScreen; }
void SwitchScreenForTest(bool fullScreen)
{
    g_Calls += fullScreen ? "full-screen " : "window ";
    g_FullScreen = fullScreen;
}

std::vector<uint32_t> g_Sleeps;
// Takes the place of the real sleep, so the tests check the length asked for without waiting.
void RecordSleep(uint32_t milliseconds) { g_Sleeps.push_back(milliseconds); }

// Microseconds. Reading doesn't advance it; the tests move it by hand, so measured times don't
// depend on the machine's speed.
int64_t g_Now = 0;
int64_t ReadMicrosecondsForTest() { return g_Now; }

CFrameRateCounter* const kFrameRateCounters[] = {
    &GetUpdateRateCounter(), &GetDrawRateCounter(), &GetPaintRateCounter(), &GetActualRateCounter() };

// Gives every frame-rate counter a measured frame.
void FeedFrameRateCounters()
{
    for (CFrameRateCounter* counter : kFrameRateCounters) {
        counter->Mark();
        // Without time between Mark and Update there would be no frame to measure. 20,000
        // microseconds are 20 ms; the tests rely only on the rate being above zero.
        g_Now += 20000;
        counter->Update();
    }
}

class EventPumpGameTest : public ShellEventTest
{
protected:
    void SetUp() override
    {
        ShellEventTest::SetUp();
        g_Calls.clear();
        g_Sleeps.clear();
        g_Ready = g_FullScreen = false;
        SetPumpSleeper(RecordSleep);
        // Set before the clock is installed, so no reader sees the time an earlier test stopped
        // at.
        g_Now = 1000000;
        SetClockSource(ReadMicrosecondsForTest);
    }
    void TearDown() override
    {
        // The pump and the clock get their own sources back before the base takes down the rest.
        SetClockSource(nullptr);
        SetPumpSleeper(nullptr);
        ShellEventTest::TearDown();
    }
};

TEST_F(EventPumpGameTest, AFocusChangeTellsTheGameAndRestartsTheFrameRates)
{
    GameBaseTestSupport::InChild([] {
        CPumpTestGame game;
        // A key held while the focus goes: its release would never arrive, so the loss has to let
        // go of it.
        GetKeyboardState()->OnKeyDown('a');
        FeedFrameRateCounters();
        for (CFrameRateCounter* counter : kFrameRateCounters)
            ASSERT_GT(counter->GetLastFrameRate(), 0.0f);

        PushFocus(0, SDL_APPINPUTFOCUS);
        PumpEvents();
        EXPECT_EQ("inactive ", g_Calls);
        EXPECT_EQ(0, g_bAppActive);
        EXPECT_FALSE(GetKeyboardState()->IsKeyDown('a'));
        for (CFrameRateCounter* counter : kFrameRateCounters)
            EXPECT_EQ(0.0f, counter->GetLastFrameRate()) << "the time without focus is no frame";

        // Only a real change counts: again the same focus, or the mouse's focus alone.
        FeedFrameRateCounters();
        // The counters were fed again just above, so a rate still above zero below proves that
        // neither event was treated as a change.
        PushFocus(0, SDL_APPINPUTFOCUS);
        PushFocus(1, SDL_APPMOUSEFOCUS);
        PumpEvents();
        EXPECT_EQ("inactive ", g_Calls);
        for (CFrameRateCounter* counter : kFrameRateCounters)
            EXPECT_GT(counter->GetLastFrameRate(), 0.0f);

        // The input focus bit is what makes this a change; the mouse's focus alone did nothing
        // above.
        PushFocus(1, SDL_APPINPUTFOCUS | SDL_APPACTIVE);
        PumpEvents();
        EXPECT_EQ("inactive active ", g_Calls);
        EXPECT_EQ(1, g_bAppActive);
        // Gaining the focus restarts the rates just as losing it did.
        EXPECT_EQ(0.0f, GetActualRateCounter().GetLastFrameRate());

        // In full screen the program keeps the focus whatever the event says.
        SetScreenModeHooks(IsScreenReadyForTest, IsFullScreenForTest, SwitchScreenForTest);
        g_Ready = g_FullScreen = true;
        FeedFrameRateCounters();
        PushFocus(0, SDL_APPINPUTFOCUS);
        PumpEvents();
        EXPECT_EQ("inactive active ", g_Calls);
        EXPECT_GT(GetActualRateCounter().GetLastFrameRate(), 0.0f);
    });
}

TEST_F(EventPumpGameTest, AltReturnTellsTheGameAfterEverySwitch)
{
    GameBaseTestSupport::InChild([] {
        CPumpTestGame game;
        SetScreenModeHooks(IsScreenReadyForTest, IsFullScreenForTest, SwitchScreenForTest);
        PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 13);
        PumpEvents();
        EXPECT_EQ("", g_Calls) << "no mode yet: the key is swallowed and nothing changed";

        g_Ready = true;
        // Left and right Alt both count. The first press finds a window and goes to full screen,
        // the second goes back, and each switch is followed by its own call to the game.
        PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 13);
        PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, 13);
        PumpEvents();
        EXPECT_EQ("full-screen mode window mode ", g_Calls);
        EXPECT_EQ(0u, GetKeyboardState()->GetPressedKey());
    });
}

TEST_F(EventPumpGameTest, AHiddenWindowGetsNoPicturesWhileTheStepsGoOn)
{
    GameBaseTestSupport::InChild([] {
        class CCountingGame : public CPumpTestGame
        {
        public:
            // Counts the draws and then runs the base's, so the game's own behaviour stays as it
            // is.
            int Draw() override     { ++m_Draws; return CGameBase::Draw(); }
            int m_Draws = 0;
        };
        CCountingGame game;
        game.SetRealTime(0);
        auto step = [&game](int steps) {
            for (int i = 0; i < steps; ++i) {
                PumpEvents();
                // About a sixtieth of a second, so each pass gives the game time for one step: 1 +
                // 100 passes make the 101 updates expected below.
                g_Now += 16667;
                game.Tick();
            }
        };
        step(1);
        ASSERT_EQ(1, game.m_Draws);

        // Losing SDL_APPACTIVE means the window is minimised, which is more than losing the focus.
        PushFocus(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS);
        step(100);
        EXPECT_EQ(1, game.m_Draws) << "not even the resting draws";
        EXPECT_EQ(101u, game.GetUpdateCount());

        // Only visibility returns, not the input focus: a window that shows in the background is
        // drawn again.
        PushFocus(1, SDL_APPACTIVE);
        step(1);
        EXPECT_EQ(2, game.m_Draws) << "the step it shows again draws";
    });
}

struct BackgroundCase
{
    const char* m_Name;
    bool        m_Active;
    bool        m_RootWindow;
    bool        m_Children;
    // Sleeps expected in one pass of the pump.
    size_t      m_Sleeps;
};

// Only the second row sleeps: it takes both the background and an open window, and each other row
// lacks one of them.
const BackgroundCase kBackgroundCases[] = {
    { "in front with a window open",        true,  true,  true,  0 },
    { "in the background, a window open",   false, true,  true,  1 },
    { "in the background, no window open",  false, true,  false, 0 },
    { "in the background, no root window",  false, false, false, 0 },
};

TEST_F(EventPumpGameTest, InTheBackgroundWithAWindowOpenEachPassSleeps50Milliseconds)
{
    for (const BackgroundCase& c : kBackgroundCases) {
        // A child for each row, so the game, the focus state and the recorded sleeps of one can't
        // reach the next.
        GameBaseTestSupport::InChild([&c] {
            // Declared before the game, so it is destroyed after it and outlives any use the game
            // makes of it.
            CRootWindowServices services;
            SetGameBaseServices(&services);
            CPumpTestGame game;
            if (c.m_RootWindow)
                OpenRootWindow(game, services, c.m_Children);
            if (!c.m_Active)
                PushFocus(0, SDL_APPINPUTFOCUS);
            // The pass that handles the focus loss already sleeps, so two passes give two sleeps
            // in the second row.
            PumpEvents();
            PumpEvents();
            EXPECT_EQ(c.m_Sleeps * 2, g_Sleeps.size()) << c.m_Name << ": once per pass";
            for (uint32_t sleep : g_Sleeps)
                EXPECT_EQ(50u, sleep) << c.m_Name;
        });
    }
}

TEST_F(EventPumpGameTest, ThePassSleepsOnlyAfterTheQueueIsEmptyAndStillInTheBackground)
{
    GameBaseTestSupport::InChild([] {
        CRootWindowServices services;
        SetGameBaseServices(&services);
        CPumpTestGame game;
        OpenRootWindow(game, services, true);
        // Three events are queued before one pass. A sleep after each event would record three and
        // hold up the key behind the focus loss.
        PushFocus(0, SDL_APPINPUTFOCUS);
        PushMotion(10, 20);
        PushKey(SDL_KEYDOWN, SDLK_x, KMOD_NONE, 'x');
        PumpEvents();
        EXPECT_EQ(1u, g_Sleeps.size()) << "one sleep for the whole queue";
        EXPECT_EQ(0, CountQueuedEvents());
        EXPECT_EQ('x', GetKeyboardState()->GetTypedCharacter()) << "the events behind the focus loss";

        // Focus that comes back within the pass leaves nothing to sleep for.
        PushFocus(1, SDL_APPINPUTFOCUS);
        // The returning focus is handled before the pass decides on its sleep, so the count stays
        // at 1.
        PumpEvents();
        EXPECT_EQ(1u, g_Sleeps.size());
    });
}

TEST_F(EventPumpGameTest, WithoutAGameFocusAndSwitchesStillWorkAndNothingSleeps)
{
    // No child is needed here, because no game object is made; the check makes sure that none is
    // left over.
    ASSERT_EQ(nullptr, g_pGame);
    SetScreenModeHooks(IsScreenReadyForTest, IsFullScreenForTest, SwitchScreenForTest);
    g_Ready = true;
    PushFocus(0, SDL_APPINPUTFOCUS);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 13);
    PumpEvents();
    EXPECT_EQ(0, g_bAppActive);
    // The switch itself still happens, but "mode " is missing since only a game would have
    // recorded it.
    EXPECT_EQ("full-screen ", g_Calls);
    EXPECT_TRUE(g_Sleeps.empty());
}

}  // namespace
