// The game object on a clock the test drives, with a screen and root window of the test's own.
// The object changes process-wide state that is never undone (the shutting-down flag, the working
// folder, the settings file), so each test runs in a child process of its own.
#include "GameBase.h"

#include "GameBaseTestSupport.h"
#include "Command.h"
#include "Debug.h"
#include "EventPump.h"
#include "Font.h"
#include "FontTestSupport.h"
#include "Frame.h"
#include "GameShutdown.h"
#include "HalUnix.h"
#include "Message.h"
#include "OptionsFile.h"
#include "PixelColor.h"
#include "TrackedAllocator.h"
#include "WindowTestSupport.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

int64_t s_Now = 0;
int64_t TestClock() { return s_Now; }

using GameBaseTestSupport::InChild;

class CFakeServices : public GameBaseTestSupport::CNullGameBaseServices
{
public:
    void LoadScreenSettings() override                  { ++m_Loads; }
    bool IsScreenReady() override                       { return m_Ready; }
    CFrame* GetScreen() override                        { return m_pScreen; }
    void LockScreen() override                          { ++m_Locks; }
    void UnlockScreen() override                        { --m_Locks; }
    void BeginScreenOverlay() override                  { ++m_Overlays; }
    void UpdateScreenFade(float seconds) override       { m_FadeTime += seconds; }
    void FlipScreen() override                          { ++m_Flips; }
    bool DidLastFlipChangePicture() override            { return m_FlipsChange; }
    CScreenWindow* CreateScreenWindow(CFrame* frame, CFont*) override
    {
        m_pWindowFrame = frame;
        return reinterpret_cast<CScreenWindow*>(&m_WindowToken);     // never dereferenced
    }
    void UpdateScreenWindow(CScreenWindow*, float seconds) override  { m_WindowTime += seconds; }
    void DrawScreenWindow(CScreenWindow*) override                   { ++m_WindowDraws; }
    void DeleteScreenWindow(CScreenWindow*) override                 { ++m_WindowDeletes; }
    bool HasChildWindows(CScreenWindow*) override                    { return m_HasFront; }
    bool GetFrontChildOpacity(CScreenWindow*, float& opacity) override
    {
        opacity = m_Opacity;
        return m_HasFront;
    }

    int     m_Loads = 0, m_Locks = 0, m_Overlays = 0, m_Flips = 0;
    int     m_WindowDraws = 0, m_WindowDeletes = 0;
    bool    m_Ready = true;
    bool    m_FlipsChange = true;
    bool    m_HasFront = false;
    float   m_Opacity = 0.0f;
    float   m_FadeTime = 0.0f;
    float   m_WindowTime = 0.0f;
    CFrame* m_pScreen = nullptr;
    CFrame* m_pWindowFrame = nullptr;
    int     m_WindowToken = 0;
};

// The least game: the base's behaviour, the steps it is asked to update by recorded, and an
// update that takes the given time on the test clock after the base's part.
class CTestGame : public GameBaseTestSupport::CLeastGame
{
public:

    void    Update(float seconds) override
    {
        m_Steps.push_back(seconds);
        CGameBase::Update(seconds);     // the paint rate is measured from here to the draw
        s_Now += m_UpdateWork;
    }
    int     Draw() override                 { ++m_Draws; return CGameBase::Draw(); }
    bool    IsDrawForced() override         { return m_Forced; }

    // Ticks after the clock moved on; answers the number of updates the tick ran.
    size_t  TickAfter(int64_t microseconds)
    {
        s_Now += microseconds;
        size_t before = m_Steps.size();
        Tick();
        return m_Steps.size() - before;
    }

    std::vector<float> m_Steps;
    int     m_Draws = 0;
    bool    m_Forced = false;
    int64_t m_UpdateWork = 0;
};

void StartClock()
{
    s_Now = 100 * 1000000LL;
    SetClockSource(&TestClock);
}

TEST(GameBaseTest, StartsTheEngineAndSetsTheGlobalGameUntilDeleted)
{
    InChild([] {
        CFakeServices services;
        SetGameBaseServices(&services);
        WriteSettingInt("./Marlowind.CFG", "Options", "Display FPS", 1);
        CTestGame* game = new (__FILE__, __LINE__) CTestGame;
        EXPECT_EQ(game, g_pGame);
        EXPECT_EQ(1, services.m_Loads) << "the screen settings set the first video mode";
        EXPECT_TRUE(game->GetDisplayFPS()) << "\"Display FPS\" of the product's settings file";
        EXPECT_STREQ("./Marlowind.CFG", GetOptionsFile().GetFile());
        char folder[1024];
        ASSERT_TRUE(getcwd(folder, sizeof(folder)));
        EXPECT_STREQ(GetUserDataFolder(), folder) << "the per-user folder is the working folder";
        EXPECT_EQ(800, CGameBase::GetDefaultScreenWidth());
        EXPECT_EQ(600, CGameBase::GetDefaultScreenHeight());

        game->InitWindows(reinterpret_cast<CFrame*>(&services), nullptr, nullptr, nullptr, nullptr);
        EXPECT_EQ(reinterpret_cast<CFrame*>(&services), services.m_pWindowFrame);
        EXPECT_FALSE(IsGameShuttingDown());
        delete game;
        EXPECT_EQ(nullptr, g_pGame);
        EXPECT_TRUE(IsGameShuttingDown());
        EXPECT_EQ(1, services.m_WindowDeletes) << "the root window is the game's";
    });
}

// A stored "Display FPS" other than 0 or 1 (a hand edit, a damaged store) turns the line off and
// is said on standard error, as the other checked settings are; the store keeps what it holds.
// Before, "1x" switched the line on and "yes" switched it off, both without a word.
TEST(GameBaseTest, AnUnusableDisplayFpsIsSaidAndReadAsOff)
{
    const char* const stored[] = { "1x", "2", "yes", "-1" };
    for (const char* text : stored) {
        SCOPED_TRACE(text);
        InChild([text] {
            CFakeServices services;
            SetGameBaseServices(&services);
            WriteSettingString("./Marlowind.CFG", "Options", "Display FPS", text);
            // The child's standard error is the death test's: it is read through a file here.
            fflush(stderr);
            FILE* log = tmpfile();
            const int saved = dup(2);
            dup2(fileno(log), 2);
            CTestGame* game = new (__FILE__, __LINE__) CTestGame;
            fflush(stderr);
            dup2(saved, 2);
            close(saved);
            std::string said;
            rewind(log);
            for (int c; (c = fgetc(log)) != EOF;)
                said += char(c);
            fclose(log);
            EXPECT_FALSE(game->GetDisplayFPS());
            EXPECT_NE(std::string::npos,
                      said.find(std::string("The setting \"Display FPS\" holds \"") + text +
                                "\", which cannot be used; 0 is used instead.")) << said;
            char kept[16] = "";
            ReadSettingString("./Marlowind.CFG", "Options", "Display FPS", kept, sizeof(kept));
            EXPECT_STREQ(text, kept) << "the store is left as it is";
            delete game;
        });
    }
}

TEST(GameBaseTest, ATickTurnsElapsedTimeIntoWholeFixedStepsWithinTheCap)
{
    InChild([] {
        StartClock();
        CTestGame game;
        const float step = 1.0f / 60.0f;
        EXPECT_EQ(5u, game.TickAfter(0)) << "the first tick measures from clock zero: capped";
        EXPECT_EQ(5u, game.TickAfter(2000000)) << "a two-second stall";
        EXPECT_LT(game.GetCarriedTime(), step);
        for (float s : game.m_Steps)
            EXPECT_EQ(step, s);
        EXPECT_EQ(2, game.m_Draws) << "one draw per tick that updated";

        // 1/120 s (rounded up to the clock's microseconds) is too little; twice it is one step.
        EXPECT_EQ(0u, game.TickAfter(8334));
        EXPECT_NEAR(1.0f / 120.0f, game.GetCarriedTime(), 1e-6f);
        EXPECT_EQ(2, game.m_Draws);
        EXPECT_EQ(1u, game.TickAfter(8334));
        EXPECT_EQ(3, game.m_Draws);

        // 0.05 s from nothing carried: two steps, and just under one step carried.
        game.TickAfter(1000000);
        float carried = game.GetCarriedTime();
        EXPECT_LT(carried, step);
        EXPECT_EQ(2u, game.TickAfter(int64_t(50000 - carried * 1e6f)));
        EXPECT_LT(game.GetCarriedTime(), step);
        EXPECT_GT(game.GetCarriedTime(), 0.0166f);
        EXPECT_EQ(game.m_Steps.size(), game.GetUpdateCount());
        EXPECT_NEAR(double(game.m_Steps.size()) * step, game.GetTotalTime(), 1e-9);
    });
}

TEST(GameBaseTest, WithoutRealTimeEveryTickIsOneStepAndOneDraw)
{
    InChild([] {
        StartClock();
        CFakeServices services;
        SetGameBaseServices(&services);
        CTestGame game;
        game.SetRealTime(0);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(1u, game.TickAfter(i * 500000));
        EXPECT_EQ(4, game.m_Draws);
        EXPECT_EQ(4, services.m_Flips) << "every draw ends with a flip";
        EXPECT_EQ(4.0f / 60.0f, services.m_FadeTime) << "the screen's fade advances with each update";
    });
}

TEST(GameBaseTest, WithSeveralUpdatesPerDrawATickRunsOneUpdateAndEveryThirdDraws)
{
    InChild([] {
        StartClock();
        CTestGame game;
        game.SetUpdatesPerDraw(3);
        std::string draws;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(1u, game.TickAfter(1000000));
            draws += char('0' + game.m_Draws);
        }
        EXPECT_EQ("0011122", draws);
    });
}

// A picture that comes out the same as the one shown is not composed at every step: after two
// draws whose flips changed nothing the game rests, drawing at the eighth step to look for a
// change, then after twice as many steps each time nothing was found, up to 32; at once when
// input arrives or the game forces it, and at every step again once a flip changed the picture.
// Input, a change or a forced draw bring the eight steps back. The updates go on at every step.
TEST(GameBaseTest, AStillPictureRestsTheDrawsUntilInputAChangeOrALongerWaitEachTime)
{
    InChild([] {
        StartClock();
        CFakeServices services;
        SetGameBaseServices(&services);
        CTestGame game;
        game.SetRealTime(0);
        // 'D' a step that drew, '.' one that rested.
        auto run = [&](int steps) {
            std::string drawn;
            for (int i = 0; i < steps; ++i) {
                const int before = game.m_Draws;
                EXPECT_EQ(1u, game.TickAfter(16667));
                drawn += game.m_Draws > before ? 'D' : '.';
            }
            return drawn;
        };
        // The draw that ends a rest of n steps.
        auto rest = [](int steps) { return std::string(size_t(steps - 1), '.') + 'D'; };
        EXPECT_EQ("DDDD", run(4)) << "every flip changes the picture";
        services.m_FlipsChange = false;
        EXPECT_EQ("DD" + rest(8) + rest(16) + rest(32) + rest(32) + "..", run(2 + 8 + 16 + 32 + 32 + 2));
        NoteInputActivity();
        EXPECT_EQ("D" + rest(8) + rest(16), run(1 + 8 + 16)) << "input draws in the step it arrives";
        NoteInputActivity();
        EXPECT_EQ("D...", run(4));
        NoteInputActivity();
        NoteInputActivity();
        EXPECT_EQ("D..", run(3));

        // A change found by the eighth step's draw: every step draws until two flips are still.
        services.m_FlipsChange = true;
        EXPECT_EQ(".....DDD", run(8));
        services.m_FlipsChange = false;
        EXPECT_EQ("DD...", run(5));

        EXPECT_EQ("....D" + rest(16), run(5 + 16));
        game.m_Forced = true;
        EXPECT_EQ("DDD", run(3));
        game.m_Forced = false;
        EXPECT_EQ(rest(8), run(8)) << "a forced draw brings the short wait back";
        game.SetDisplayFPS(true);
        EXPECT_EQ("DDD", run(3)) << "the frame-rate line changes at every draw";
        game.SetDisplayFPS(false);
        EXPECT_EQ(".", run(1));
        EXPECT_EQ(game.m_Steps.size(), size_t(game.GetUpdateCount()));
        EXPECT_EQ(game.m_Draws, services.m_Flips);
    });
}

// A command that records its run and, the first time, queues another.
class CRecordingCommand : public CCommand
{
public:
    CRecordingCommand(std::string* log, char name, bool queueAnother)
        : m_pLog(log), m_Name(name), m_QueueAnother(queueAnother) {}
    ~CRecordingCommand() override { *m_pLog += '~'; }
    void Execute() override
    {
        *m_pLog += m_Name;
        if (m_QueueAnother)
            g_pGame->QueueCommand(new (__FILE__, __LINE__) CRecordingCommand(m_pLog, 'c', false));
    }
    std::string* m_pLog;
    char m_Name;
    bool m_QueueAnother;
};

TEST(GameBaseTest, QueuedCommandsRunFirstInFirstOutIncludingThoseQueuedMeanwhile)
{
    InChild([] {
        std::string log;
        CTestGame game;
        game.QueueCommand(new (__FILE__, __LINE__) CRecordingCommand(&log, 'a', true));
        game.QueueCommand(new (__FILE__, __LINE__) CRecordingCommand(&log, 'b', false));
        game.RunQueuedCommands();
        EXPECT_EQ("a~b~c~", log);
        game.RunQueuedCommands();
        EXPECT_EQ("a~b~c~", log);
        game.QueueCommand(new (__FILE__, __LINE__) CRecordingCommand(&log, 'd', false));
        game.Update(1.0f / 60.0f);
        EXPECT_EQ("a~b~c~d~", log) << "an update runs the queue";
        game.QueueCommand(new (__FILE__, __LINE__) CRecordingCommand(&log, 'e', false));
    });
}

TEST(GameBaseTest, PausesCountHardAndSoftKindsWithoutALowerBound)
{
    InChild([] {
        CTestGame game;
        EXPECT_FALSE(game.IsPaused());
        game.AddPause(1);
        game.AddPause(2);
        EXPECT_TRUE(game.IsPaused());
        game.RemovePause(1);
        game.RemovePause(2);
        EXPECT_FALSE(game.IsPaused());
        game.RemovePause(3);
        game.AddPause(1);
        EXPECT_FALSE(game.IsPaused()) << "one removal too many still counts";
        game.AddPause(1);
        EXPECT_TRUE(game.IsPaused());
        game.RemovePause(1);
        game.RemovePause(1);
        game.AddPause(0);
        EXPECT_TRUE(game.IsPaused());
        game.RemovePause(0);
        game.RemovePause(0);
        game.AddPause(0);
        EXPECT_FALSE(game.IsPaused());
    });
}

TEST(GameBaseTest, SetActiveAnswersWhetherTheFlagChanged)
{
    InChild([] {
        CTestGame game;
        EXPECT_FALSE(game.SetActive(true));
        EXPECT_TRUE(game.SetActive(false));
        EXPECT_FALSE(game.SetActive(false));
        EXPECT_TRUE(game.SetActive(true));
    });
}

TEST(GameBaseTest, AWindowIsShownWhenTheFrontChildIsMoreThanAThirdOpaque)
{
    InChild([] {
        CFakeServices services;
        SetGameBaseServices(&services);
        CTestGame game;
        EXPECT_FALSE(game.IsWindowShown(0)) << "no root window yet";
        game.InitWindows(reinterpret_cast<CFrame*>(&services), nullptr, nullptr, nullptr, nullptr);
        EXPECT_FALSE(game.IsWindowShown(0));
        EXPECT_FALSE(game.IsWindowShown(1));
        services.m_HasFront = true;
        EXPECT_TRUE(game.IsWindowShown(0));
        const struct { float opacity; bool shown; } cases[] = {
            { 0.333f, false }, { 0.3331f, true }, { 1.0f, true }, { 0.0f, false } };
        for (const auto& c : cases) {
            services.m_Opacity = c.opacity;
            EXPECT_EQ(c.shown, game.IsWindowShown(1)) << c.opacity;
            EXPECT_FALSE(game.IsWindowShown(2));
        }
    });
}

TEST(GameBaseTest, FrameRateBoxShadesFromNearBlackToRedBelowForty)
{
    const struct { float rate; int red, green, blue; } cases[] = {
        { 60.0f, 0, 0, 1 }, { 40.0f, 0, 0, 1 }, { 35.0f, 127, 0, 0 }, { 30.0f, 255, 0, 0 },
        { 29.0f, 255, 0, 0 }, { 0.0f, 255, 0, 0 } };
    for (const auto& c : cases) {
        int red, green, blue;
        CGameBase::SGetFrameRateBoxColor(c.rate, red, green, blue);
        EXPECT_EQ(c.red, red) << c.rate;
        EXPECT_EQ(c.green, green) << c.rate;
        EXPECT_EQ(c.blue, blue) << c.rate;
    }
}

// The frame-rate line over a screen of the test's own, with the toolkit's test font.
class GameBaseFrameRateTest : public WindowTestSupport::CWindowTest
{
protected:
    // The first painted column of the row, -1 when none.
    int BoxLeft(int row)
    {
        for (int x = 0; x < 800; ++x)
            if (Pixel(x, row)[3] != 0)
                return x;
        return -1;
    }
};

TEST_F(GameBaseFrameRateTest, TheLineAppearsAfterThirtyDrawsInTheColourOfThePaintRate)
{
    const struct { int64_t updateMicroseconds; uint8_t red, blue; } cases[] = {
        { 1000000 / 35, 127, 0 }, { 1000000 / 29, 255, 0 }, { 1000000 / 40, 0, 1 } };
    for (const auto& c : cases) {
        InChild([&] {
            StartClock();
            CFakeServices services;
            services.m_pScreen = &m_Screen;
            SetGameBaseServices(&services);
            WriteSettingInt("./Marlowind.CFG", "Options", "Display FPS", 1);
            char folder[1024];
            ASSERT_TRUE(getcwd(folder, sizeof(folder)));
            CTestGame game;
            ASSERT_EQ(0, chdir(folder)) << "the test font lies in the test's folder";
            game.InitWindows(nullptr, nullptr, nullptr, nullptr, m_Font.get());
            game.SetRealTime(0);
            game.m_UpdateWork = c.updateMicroseconds;
            CGameBase::ResetFrameRateCounters();
            const int row = 10 + m_Font->GetPointSize() / 2;
            for (int i = 0; i < 30; ++i)
                game.TickAfter(1000);
            EXPECT_EQ(-1, BoxLeft(row)) << "no line before the actual rate has 30 samples";
            game.TickAfter(1000);
            EXPECT_EQ(0, services.m_Locks);
            const int boxLeft = BoxLeft(row);
            ASSERT_GT(boxLeft, 0);
            ASSERT_LT(boxLeft, 400);
            const uint8_t* p = Pixel(boxLeft, row);
            EXPECT_EQ(c.red, p[0]) << c.updateMicroseconds;      // R, G, B, A
            EXPECT_EQ(0, p[1]);
            EXPECT_EQ(c.blue, p[2]);
            EXPECT_EQ(0, Pixel(boxLeft, 9)[3]) << "the box starts 10 rows down";
            EXPECT_EQ(0, Pixel(800 - boxLeft + 1, row)[3]) << "the box is centred";
            EXPECT_EQ(255, Pixel(800 - boxLeft - 1, row)[3]);
            EXPECT_EQ(0, Pixel(boxLeft + 2, 9)[2]) << "the box starts 10 rows down";
        });
    }
}

}  // namespace

namespace {

std::string s_SoundLog;

TEST(GameBaseTest, SoundAndMusicCallsGoThroughTheSoundHooksInTheirPlaces)
{
    InChild([] {
        SGameSoundHooks hooks = {};
        hooks.m_OpenDevice = [] { s_SoundLog += "open "; };
        hooks.m_QueueMusic = [](const char* name) { s_SoundLog += std::string("music:") + name + " "; return true; };
        hooks.m_LoadSoundList = [] { s_SoundLog += "list "; };
        hooks.m_UpdateJukeboxVolume = [] { s_SoundLog += "volume "; };
        hooks.m_Advance = [](float) { s_SoundLog += "advance "; };
        hooks.m_PlaySound = [](const char* name) { s_SoundLog += std::string("play:") + name + " "; };
        hooks.m_RunShutdownCallbacks = [] { s_SoundLog += "callbacks "; };
        hooks.m_CloseDevice = [] { s_SoundLog += "close "; };
        SetGameSoundHooks(hooks);

        CTestGame* game = new (__FILE__, __LINE__) CTestGame;
        EXPECT_EQ("open ", s_SoundLog) << "no start-up music was named";
        game->Init(nullptr);
        game->Update(1.0f / 60.0f);
        CPlaySoundMessage message("UI/Button Action.wav");
        EXPECT_TRUE(game->PlayNamedSound(&message));
        EXPECT_TRUE(game->OnIdle());
        delete game;
        EXPECT_EQ("open list advance play:UI/Button Action.wav volume callbacks close ", s_SoundLog);
    });
}

}  // namespace
