// The main loop's wait on a clock and a sleeper the test drives: where it sleeps to, when it
// looks at the queue, and, with a game, the steps a simulated second holds and the step in
// which an event that arrived during a wait is handled.
#include "MainLoop.h"

#include "ShellEventTestSupport.h"

#include "Debug.h"
#include "DisplayConnection.h"
#include "GameBaseTestSupport.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string>
#include <vector>

namespace {

const int64_t kStart = 5000000;
const int64_t kNever = INT64_MAX;

int64_t g_Now = kStart;
int64_t g_Overshoot = 0;                // every sleep ends this much after its target
int64_t g_EventAt = kNever;             // an event is waiting from this time on
int64_t g_InputAt = kNever;             // the display has input from this time on
bool g_Watching = false;                // input can be watched for
std::vector<int64_t> g_Targets;         // every plain sleep's target, as an offset from kStart
std::vector<int64_t> g_Watches;         // every wait for input's limit, as an offset

int64_t ReadNow() { return g_Now; }

void SleepUntilForTest(int64_t microseconds)
{
    g_Targets.push_back(microseconds - kStart);
    if (microseconds + g_Overshoot > g_Now)
        g_Now = microseconds + g_Overshoot;
}

// Ends at the limit or when the display has input; the input is an event, which reaches SDL's
// queue as the display delivers it.
void (*g_OnInput)() = nullptr;

bool WaitForInputForTest(int64_t microseconds)
{
    if (!g_Watching)
        return false;
    g_Watches.push_back(microseconds - kStart);
    if (g_InputAt > g_Now && g_InputAt < microseconds) {
        g_Now = g_InputAt;
        if (g_OnInput)
            g_OnInput();
    } else if (microseconds + g_Overshoot > g_Now) {
        g_Now = microseconds + g_Overshoot;
    }
    return true;
}

bool IsEventWaitingForTest()
{
    return g_Now >= g_EventAt;
}

void ResetWait()
{
    g_Now = kStart;
    g_Overshoot = 0;
    g_EventAt = g_InputAt = kNever;
    g_Watching = false;
    g_Targets.clear();
    g_Watches.clear();
}

class MainLoopWaitTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ResetWait();
        SetClockSource(ReadNow);
        const SMainLoopWaitHooks hooks = { SleepUntilForTest, WaitForInputForTest, IsEventWaitingForTest };
        SetMainLoopWaitHooks(&hooks);
    }
    void TearDown() override
    {
        SetMainLoopWaitHooks(nullptr);
        SetClockSource(nullptr);
    }
};

TEST_F(MainLoopWaitTest, SleepsToTheDueTimeAtMostAndWakesForInput)
{
    struct Case
    {
        const char*             m_Name;
        bool                    m_Watching;     // on the display connection, or a plain sleep
        int64_t                 m_Due;          // offsets from the start
        int64_t                 m_Overshoot;
        int64_t                 m_InputAt;      // the display has something to read
        int64_t                 m_EventAt;      // SDL's queue holds an event
        std::vector<int64_t>    m_Targets;
        std::vector<int64_t>    m_Watches;
        int64_t                 m_End;
    };
    const Case cases[] = {
        { "due now",                 false, 0,     0,    kNever, kNever, {},        {},        0 },
        { "due already past",        true,  -900,  0,    kNever, kNever, {},        {},        0 },
        { "one sleep",               false, 16667, 0,    kNever, kNever, { 16667 }, {},        16667 },
        { "a late wake-up",          false, 16667, 300,  kNever, kNever, { 16667 }, {},        16967 },
        // The pass itself queued an event: the next pass handles it at once.
        { "an event already waits",  true,  16667, 0,    kNever, 0,      {},        {},        0 },
        // Without a connection, input waits in the queue for the step's own pass.
        { "no connection to watch",  false, 16667, 0,    6000,   6000,   { 16667 }, {},        16667 },
        { "watching: one wake-up",   true,  16667, 0,    kNever, kNever, {},        { 16667 }, 16667 },
        { "watching: late",          true,  16667, 300,  kNever, kNever, {},        { 16667 }, 16967 },
        { "watching: input comes",   true,  16667, 0,    6000,   6000,   {},        { 16667 }, 6000 },
    };
    for (const Case& c : cases) {
        ResetWait();
        g_Watching = c.m_Watching;
        g_Overshoot = c.m_Overshoot;
        g_InputAt = c.m_InputAt == kNever ? kNever : kStart + c.m_InputAt;
        g_EventAt = c.m_EventAt == kNever ? kNever : kStart + c.m_EventAt;
        WaitForNextStep(kStart + c.m_Due);
        EXPECT_EQ(c.m_Targets, g_Targets) << c.m_Name;
        EXPECT_EQ(c.m_Watches, g_Watches) << c.m_Name;
        EXPECT_EQ(c.m_End, g_Now - kStart) << c.m_Name;
        for (int64_t target : g_Targets)
            EXPECT_LE(target, c.m_Due) << c.m_Name << ": slept past the due time";
        for (int64_t limit : g_Watches)
            EXPECT_LE(limit, c.m_Due) << c.m_Name << ": watched past the due time";
    }
}

// A sleep that a signal ends early is simply taken up again.
TEST_F(MainLoopWaitTest, AnEarlyWakeUpSleepsOnToTheDueTime)
{
    static int s_Calls;
    s_Calls = 0;
    const SMainLoopWaitHooks hooks = {
        [](int64_t microseconds) {
            g_Targets.push_back(microseconds - kStart);
            g_Now += ++s_Calls == 1 ? 100 : microseconds - g_Now;
        },
        WaitForInputForTest, IsEventWaitingForTest };
    SetMainLoopWaitHooks(&hooks);
    WaitForNextStep(kStart + 3000);
    EXPECT_EQ((std::vector<int64_t>{ 3000, 3000 }), g_Targets);
    EXPECT_EQ(kStart + 3000, g_Now);
}

// ---------------------------------------------------------------------------------------------
// Whole passes with a game
// ---------------------------------------------------------------------------------------------

// Each update notes its time and whether the noted key was down.
struct CUpdateNote
{
    int64_t m_Time;
    bool    m_KeyDown;
};
std::vector<CUpdateNote> g_Updates;
int64_t g_KeyAt = kNever;
bool g_KeyPushed = false;
char g_NotedKey = 'a';                  // the key whose state each update notes

class CNotingGame : public GameBaseTestSupport::CLeastGame
{
public:
    void Update(float seconds) override
    {
        g_Updates.push_back({ g_Now, GetKeyboardState()->IsKeyDown(uint32_t(g_NotedKey)) });
        CLeastGame::Update(seconds);
    }
};

// The queue as the real wait sees it (a look, no pump).
bool IsSDLEventWaitingForTest()
{
    return CountQueuedEvents() > 0;
}

// The key reaches SDL's queue when the clock passes its time: through the display connection
// when the wait watches it, otherwise while the program sleeps.
void PushTheKey()
{
    if (!g_KeyPushed) {
        g_KeyPushed = true;
        PushKey(SDL_KEYDOWN, SDLKey(g_NotedKey), KMOD_NONE, uint16_t(g_NotedKey));
    }
}

void SleepThroughTheKey(int64_t microseconds)
{
    SleepUntilForTest(microseconds);
    if (g_Now >= g_KeyAt)
        PushTheKey();
}

class MainLoopGameTest : public ShellEventTest
{
protected:
    void SetUp() override
    {
        ShellEventTest::SetUp();
        ResetWait();
        g_Overshoot = 60;                   // what a real wake-up costs
        g_Updates.clear();
        g_KeyAt = kNever;
        g_KeyPushed = false;
        SetClockSource(ReadNow);
        g_OnInput = PushTheKey;
        const SMainLoopWaitHooks hooks = { SleepThroughTheKey, WaitForInputForTest, IsSDLEventWaitingForTest };
        SetMainLoopWaitHooks(&hooks);
    }
    void TearDown() override
    {
        g_OnInput = nullptr;
        SetMainLoopWaitHooks(nullptr);
        SetClockSource(nullptr);
        ShellEventTest::TearDown();
    }
};

// Runs passes until the clock reaches the time; answers how many passes ran. Only the waits
// move the clock, so a loop that stopped waiting would never get there: it is cut off.
int RunPassesUntil(int64_t time)
{
    const int kMostPasses = 2000;
    int passes = 0;
    while (g_Now < time && passes < kMostPasses) {
        RunMainLoopPass();
        ++passes;
    }
    EXPECT_LT(passes, kMostPasses) << "the passes did not wait";
    return passes;
}

// Sleeping, and then watching the display: a second holds 60 steps, each in a pass of its own,
// a step apart.
TEST_F(MainLoopGameTest, ASecondHoldsSixtyStepsOnePassEachWithoutSpinning)
{
    GameBaseTestSupport::InChild([] {
        CNotingGame game;
        RunPassesUntil(kStart + 200000);                    // the start-up catch-up is over
        for (bool watching : { false, true }) {
            g_Watching = watching;
            const size_t updatesBefore = g_Updates.size();
            const size_t sleepsBefore = g_Targets.size();
            const size_t watchesBefore = g_Watches.size();
            const int passes = RunPassesUntil(g_Now + 1000000);
            const int steps = int(g_Updates.size() - updatesBefore);
            EXPECT_GE(steps, 59) << watching;
            EXPECT_LE(steps, 61) << watching;
            EXPECT_EQ(steps, passes) << watching << ": a pass that found no step due was a wasted wake-up";
            const size_t sleeps = g_Targets.size() - sleepsBefore;
            const size_t watches = g_Watches.size() - watchesBefore;
            // One wake-up a step, on the connection or in a plain sleep.
            EXPECT_EQ(size_t(steps), watching ? watches : sleeps) << watching;
            EXPECT_EQ(0u, watching ? sleeps : watches) << watching;
            for (size_t i = updatesBefore + 1; i < g_Updates.size(); ++i) {
                const int64_t gap = g_Updates[i].m_Time - g_Updates[i - 1].m_Time;
                EXPECT_GE(gap, 16600) << watching << " " << i;
                EXPECT_LE(gap, 16800) << watching << " " << i << ": a step was slept past";
            }
        }
    });
}

// Asleep, the key waits in the queue for the next step's pass; watching the display, a pass
// takes it in at once. Either way the step after its arrival is the first to see it.
TEST_F(MainLoopGameTest, AnEventArrivingDuringAWaitIsHandledByTheNextStep)
{
    GameBaseTestSupport::InChild([] {
        CNotingGame game;
        RunPassesUntil(kStart + 300000);
        for (bool watching : { false, true }) {
            g_Watching = watching;
            g_NotedKey = watching ? 'b' : 'a';
            g_KeyPushed = false;
            // The clock stands at the next step's time: the key comes in the wait after it.
            g_KeyAt = g_Now + 5500;
            g_InputAt = watching ? g_KeyAt : kNever;
            const size_t before = g_Updates.size();
            const int passes = RunPassesUntil(g_KeyAt + 16667);
            ASSERT_EQ(g_Updates.size(), before + 2) << watching;
            EXPECT_FALSE(g_Updates[before].m_KeyDown) << watching;
            EXPECT_TRUE(g_Updates[before + 1].m_KeyDown) << watching << ": the next step saw the key";
            EXPECT_LE(g_Updates[before + 1].m_Time - g_Updates[before].m_Time, 16800)
                << watching << ": and came at its time";
            EXPECT_EQ(watching ? 3 : 2, passes) << watching << ": a pass of its own for the input";
            EXPECT_EQ(0, CountQueuedEvents());
        }
    });
}

// Counts the pictures sent: every flip is one.
class CFlipCountingServices : public GameBaseTestSupport::CNullGameBaseServices
{
public:
    void FlipScreen() override      { ++m_Flips; }
    int  m_Flips = 0;
};

// Input that comes three times a step, each time waking the wait for a pass of its own.
const int64_t kInputInterval = 5500;

void PushMotionAndComeAgain()
{
    PushMotion(uint16_t(g_Now % 800), 300);
    g_InputAt = g_Now + kInputInterval;
}

// One picture a step at most, however the passes fall: passes woken early by input find no step
// due and send nothing, and a wake-up late by more than a step catches up with two updates and
// one picture. Without either, each step sends its picture.
TEST_F(MainLoopGameTest, APassSendsOnePictureAtMostAndOnlyAfterAStep)
{
    GameBaseTestSupport::InChild([] {
        CFlipCountingServices services;
        SetGameBaseServices(&services);
        CNotingGame game;
        RunPassesUntil(kStart + 200000);
        g_Watching = true;
        g_OnInput = PushMotionAndComeAgain;
        const struct { bool m_Input; int64_t m_Overshoot; } cases[] = {
            { false, 60 }, { true, 60 }, { false, 25000 },
        };
        for (const auto& c : cases) {
            g_Overshoot = c.m_Overshoot;
            g_InputAt = c.m_Input ? g_Now + kInputInterval : kNever;
            int passes = 0, drawingPasses = 0, steps = 0, pictures = 0;
            const int64_t end = g_Now + 1000000;
            while (g_Now < end && passes < 2000) {
                const size_t updatesBefore = g_Updates.size();
                const int flipsBefore = services.m_Flips;
                RunMainLoopPass();
                ++passes;
                const int updated = int(g_Updates.size() - updatesBefore);
                const int flipped = services.m_Flips - flipsBefore;
                EXPECT_LE(flipped, 1) << c.m_Input << " " << c.m_Overshoot << ": pass " << passes;
                if (updated == 0) {
                    EXPECT_EQ(0, flipped) << c.m_Input << " " << c.m_Overshoot << ": a pass without a step";
                }
                drawingPasses += updated > 0 ? 1 : 0;
                steps += updated;
                pictures += flipped;
            }
            EXPECT_EQ(drawingPasses, pictures) << c.m_Input << " " << c.m_Overshoot << ": a picture after each step";
            if (c.m_Input) {
                EXPECT_GT(passes, 2 * steps) << c.m_Overshoot << ": the input woke passes of its own";
            }
            if (c.m_Overshoot > 16667) {
                EXPECT_LT(pictures, steps) << c.m_Input << ": late wake-ups catch up with several steps";
            } else {
                EXPECT_EQ(pictures, steps) << c.m_Input;
            }
            EXPECT_GE(steps, 59) << c.m_Input << " " << c.m_Overshoot;
            EXPECT_LE(steps, 61) << c.m_Input << " " << c.m_Overshoot;
            SDL_Event event;
            while (SDL_PollEvent(&event)) {}
        }
        SetGameBaseServices(nullptr);
    });
}

} // namespace

namespace {

// Only SDL's X driver has a connection to wait on; asking the others leaves SDL's error alone.
// Without one the display is never taken as idle, so SDL's pump always runs.
TEST_F(ShellEventTest, OnlyTheXDriverHasADisplayConnection)
{
    SDL_SetError("kept");
    EXPECT_EQ(-1, GetDisplayConnectionDescriptor());        // the dummy driver
    EXPECT_FALSE(IsDisplayConnectionIdle());
    EXPECT_STREQ("kept", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    EXPECT_EQ(-1, GetDisplayConnectionDescriptor());        // no video at all
    EXPECT_FALSE(IsDisplayConnectionIdle());
}

} // namespace
