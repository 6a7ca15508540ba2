// Joystick reader tests, over a scripted joystick layer and a recorded pointer.
#include "Joystick.h"
#include "SystemCursor.h"
#include "SavedSystemPointerHooks.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

namespace {

// One scripted joystick. Its address doubles as the open handle, and a test changes its fields
// between polls to play the user's hand.
struct CScriptedStick
{
    const char* m_Name = "Test Pad";
    bool        m_Openable = true;
    int         m_Axes = 2;
    int         m_Buttons = 8;
    int         m_Hats = 1;
    // Holds four values whatever m_Axes says, so a test can put values on axes that the stick does
    // not report and see that they are left alone.
    int16_t     m_Axis[4] = {0, 0, 0, 0};
    bool        m_Button[32] = {};
    uint8_t     m_Hat = 0;
};

// The joystick layer the reader gets in place of SDL. Open hands out a pointer into m_Sticks, and
// the other calls turn that handle back into the stick, so a change to the script shows at the
// next read.
class CScriptedJoysticks : public CJoystickDevices
{
public:
    int GetCount() override                   { return m_Count; }
    const char* GetName(int index) override   { return Valid(index) ? m_Sticks[index].m_Name : nullptr; }
    void* Open(int index) override
    {
        // Null stands for both failures: an index outside m_Count, and a stick that is present but
        // refuses to open.
        return Valid(index) && m_Sticks[index].m_Openable ? &m_Sticks[index] : nullptr;
    }
    // Only counts the calls, which lets a test prove that a closed joystick causes no update.
    void Update() override                    { ++m_Updates; }
    int GetAxisCount(void* h) override        { return Stick(h).m_Axes; }
    int GetButtonCount(void* h) override      { return Stick(h).m_Buttons; }
    int GetHatCount(void* h) override         { return Stick(h).m_Hats; }
    int16_t GetAxis(void* h, int axis) override
    {
        // Fails the test when the reader asks for an axis beyond the reported count. The check is
        // not fatal, so the read below still happens.
        EXPECT_LT(axis, Stick(h).m_Axes);
        return Stick(h).m_Axis[axis];
    }
    bool IsButtonDown(void* h, int button) override
    {
        EXPECT_LT(button, Stick(h).m_Buttons);
        return Stick(h).m_Button[button];
    }
    uint8_t GetHat(void* h, int hat) override
    {
        EXPECT_EQ(0, hat);
        return Stick(h).m_Hat;
    }
    // Time stands still unless a test changes m_Ticks, which makes the limits in milliseconds
    // exact.
    uint32_t GetTicks() override              { return m_Ticks; }

    CScriptedStick  m_Sticks[3];
    // May be raised to 3 at most: Valid checks against this count and not against the size of
    // m_Sticks.
    int             m_Count = 1;
    uint32_t        m_Ticks = 100000;
    int             m_Updates = 0;

private:
    bool Valid(int index) const               { return index >= 0 && index < m_Count; }
    // Needs a handle that Open returned; a null one would be dereferenced.
    static CScriptedStick& Stick(void* h)     { return *static_cast<CScriptedStick*>(h); }
};

// Kept global because the pointer hooks are plain functions without a context argument.
CPoint g_Pointer;
// Counts only moves made through the hook. A test that assigns g_Pointer itself acts as the real
// mouse and leaves this number alone.
int    g_PointerMoves = 0;

void ReadPointer(int& x, int& y)
{
    x = g_Pointer.x;
    y = g_Pointer.y;
}

void MovePointer(int x, int y)
{
    g_Pointer.x = x;
    g_Pointer.y = y;
    ++g_PointerMoves;
}

class JoystickTest : public testing::Test
{
protected:
    // Runs before each test body, so the scripted layer is in place before any CJoystick is built.
    // The globals are reset because they outlive the fixture.
    void SetUp() override
    {
        SetJoystickDevices(&m_Layer);
        SetSystemPointerHooks(ReadPointer, MovePointer);
        g_Pointer = CPoint();
        g_PointerMoves = 0;
    }
    void TearDown() override
    {
        // The layer is a member of the fixture, so its address must not stay registered after the
        // fixture is gone.
        SetJoystickDevices(nullptr);
    }
    CSavedSystemPointerHooks m_SavedHooks;     // the test's pointer stands in for this test only

    CScriptedStick& Stick() { return m_Layer.m_Sticks[0]; }

    CScriptedJoysticks m_Layer;
};

} // namespace

TEST_F(JoystickTest, EnumerationAnswersOnlyValidIndices)
{
    m_Layer.m_Count = 0;
    // A failed lookup must leave the caller's string as it was, so it starts with a text that can
    // be recognised.
    CJString name("unchanged");
    EXPECT_EQ(0, GetJoystickCount());
    EXPECT_FALSE(GetJoystickName(0, name));
    EXPECT_FALSE(IsJoystickIndexValid(0));
    EXPECT_STREQ("unchanged", name.GetText());

    m_Layer.m_Count = 2;
    // A null name is not a failure for a valid index: the call succeeds with a substitute text,
    // which differs from the one an opened joystick gets.
    m_Layer.m_Sticks[1].m_Name = nullptr;
    EXPECT_TRUE(GetJoystickName(0, name));
    EXPECT_STREQ("Test Pad", name.GetText());
    EXPECT_TRUE(GetJoystickName(1, name));
    EXPECT_STREQ("Nameless Joystick", name.GetText());
    EXPECT_FALSE(GetJoystickName(2, name));
    EXPECT_FALSE(GetJoystickName(-1, name));
    EXPECT_TRUE(IsJoystickIndexValid(1));
    EXPECT_FALSE(IsJoystickIndexValid(2));
    EXPECT_FALSE(IsJoystickIndexValid(-1));
}

TEST_F(JoystickTest, OpeningNamesTheJoystickOrLeavesItClosed)
{
    // A name that is null, empty or only white space is replaced, but any other is kept exactly: "
    // X " is not trimmed.
    struct Case { const char* sdlName; const char* expected; } cases[] = {
        {"Pad Pro", "Pad Pro"}, {nullptr, "Unknown Joystick"}, {"", "Unknown Joystick"},
        {"  \t ", "Unknown Joystick"}, {" X ", " X "},
    };
    for (const Case& c : cases) {
        Stick().m_Name = c.sdlName;
        CJoystick joystick(0);
        EXPECT_TRUE(joystick.IsOpen());
        EXPECT_STREQ(c.expected, joystick.GetName().GetText()) << (c.sdlName ? c.sdlName : "(null)");
    }

    Stick().m_Openable = false;
    Stick().m_Button[0] = true;
    CJoystick closed(0);
    EXPECT_FALSE(closed.IsOpen());
    EXPECT_EQ(0u, closed.Poll());
    EXPECT_EQ(0, m_Layer.m_Updates);       // a closed joystick is not read
    CJoystick beyond(5);
    EXPECT_FALSE(beyond.IsOpen());
}

TEST_F(JoystickTest, AxesAreScaledAndOnlyTheFirstTwoCount)
{
    // Each side is divided by its own limit, so both ends reach exactly 1: 16384 / 32767 is
    // slightly over 0.5, while -16384 / 32768 is exactly -0.5. Negative y is up.
    struct Case { int16_t x, y; float fx, fy; uint32_t bits; } cases[] = {
        {32767, 0, 1.0f, 0.0f, kJoystickRight},
        {-32768, 0, -1.0f, 0.0f, kJoystickLeft},
        {16384, -16384, 16384.0f / 32767.0f, -0.5f, kJoystickRight | kJoystickUp},
        {0, 1, 0.0f, 1.0f / 32767.0f, kJoystickDown},          // no dead zone
        {-1, 0, -1.0f / 32768.0f, 0.0f, kJoystickLeft},
    };
    Stick().m_Axes = 4;
    Stick().m_Axis[2] = 30000;          // a third axis is never read
    Stick().m_Axis[3] = -30000;
    for (const Case& c : cases) {
        // Centred first, so that every direction has been seen released; the clock stands
        // still, so the idle rule does not centre the small deflections.
        Stick().m_Axis[0] = 0;
        Stick().m_Axis[1] = 0;
        // A new joystick for each case keeps the directions and idle time of the case before out
        // of this one.
        CJoystick joystick(0);
        joystick.Poll();
        Stick().m_Axis[0] = c.x;
        Stick().m_Axis[1] = c.y;
        EXPECT_EQ(c.bits, joystick.Poll()) << c.x << "," << c.y;
        EXPECT_EQ(c.fx, joystick.GetX());
        EXPECT_EQ(c.fy, joystick.GetY());
    }

    // A joystick with one axis has no y.
    Stick().m_Axes = 1;
    Stick().m_Axis[0] = 0;
    CJoystick oneAxis(0);
    oneAxis.Poll();
    Stick().m_Axis[0] = 20000;
    // The script holds a y value, but the stick reports one axis. Reading it would fail the check
    // in GetAxis.
    Stick().m_Axis[1] = 20000;
    EXPECT_EQ(kJoystickRight, oneAxis.Poll());
    EXPECT_EQ(0.0f, oneAxis.GetY());
}

TEST_F(JoystickTest, ButtonsCountUpTo24AndOnlyAfterBeingSeenReleased)
{
    // Six more than are reported. Bits 24 to 31 belong to the hat and the stick directions, so a
    // 25th button would land on the bit of Hat Left.
    Stick().m_Buttons = 30;
    for (int i = 0; i < 30; ++i)
        Stick().m_Button[i] = true;
    CJoystick joystick(0);
    EXPECT_EQ(0u, joystick.Poll());          // held while opened
    EXPECT_EQ(0u, joystick.Poll());
    for (int i = 0; i < 30; ++i)
        Stick().m_Button[i] = false;
    // This poll is needed: it is where the reader sees the buttons up, after which a press counts.
    EXPECT_EQ(0u, joystick.Poll());
    for (int i = 0; i < 30; ++i)
        Stick().m_Button[i] = true;
    EXPECT_EQ(kJoystickButtonBits, joystick.Poll());

    // Opening again forgets what was seen released.
    EXPECT_TRUE(joystick.Open(0));
    // The buttons are still down from the last press, so they are held back again until a new
    // release is seen.
    EXPECT_EQ(0u, joystick.Poll());
}

TEST_F(JoystickTest, HatZeroGivesOneDirectionAndDiagonalsCountAsSideways)
{
    // SDL's diagonals are two direction bits set together, yet each case expects a single bit:
    // left or right wins over up or down.
    struct Case { uint8_t hat; uint32_t bits; } cases[] = {
        {0, 0},
        {SDL_HAT_UP, kJoystickHatUp},
        {SDL_HAT_DOWN, kJoystickHatDown},
        {SDL_HAT_LEFT, kJoystickHatLeft},
        {SDL_HAT_RIGHT, kJoystickHatRight},
        {SDL_HAT_LEFTUP, kJoystickHatLeft},
        {SDL_HAT_LEFTDOWN, kJoystickHatLeft},
        {SDL_HAT_RIGHTUP, kJoystickHatRight},
        {SDL_HAT_RIGHTDOWN, kJoystickHatRight},
    };
    CJoystick joystick(0);
    joystick.Poll();                    // everything seen released
    for (const Case& c : cases) {
        Stick().m_Hat = c.hat;
        EXPECT_EQ(c.bits, joystick.Poll()) << int(c.hat);
    }
    // Changed while the joystick is open, so the reader has to ask for the hat count when it polls
    // and cannot rely on the count at opening.
    Stick().m_Hats = 0;
    Stick().m_Hat = SDL_HAT_UP;
    EXPECT_EQ(0u, joystick.Poll());
}

TEST_F(JoystickTest, AnUntouchedStickStopsCountingAfterThirtySeconds)
{
    // Off centre at the first poll: that position counts as 30 s old. (Its direction bit is
    // not reported yet either: it has not been seen released.)
    Stick().m_Axis[0] = 20000;
    CJoystick joystick(0);
    EXPECT_EQ(0u, joystick.Poll());
    // Exactly 30 s old still counts, so the position is reported here and becomes 0 one
    // millisecond later.
    EXPECT_EQ(20000.0f / 32767.0f, joystick.GetX());
    m_Layer.m_Ticks += 1;
    EXPECT_EQ(0u, joystick.Poll());
    EXPECT_EQ(0.0f, joystick.GetX());
    m_Layer.m_Ticks += 60000;
    EXPECT_EQ(0u, joystick.Poll());

    // A move by more than 0.35 counts again, for 30 s.
    Stick().m_Axis[0] = -20000;
    EXPECT_EQ(kJoystickLeft, joystick.Poll());
    m_Layer.m_Ticks += 30000;
    EXPECT_EQ(kJoystickLeft, joystick.Poll());
    m_Layer.m_Ticks += 1;
    EXPECT_EQ(0u, joystick.Poll());

    // Drifting by 0.35 or less from there does not wake it; more does.
    Stick().m_Axis[0] = -20000 + 11000;       // 0.336 away
    EXPECT_EQ(0u, joystick.Poll());
    Stick().m_Axis[1] = 12000;                // 0.366 away on y
    // The move on y wakes the whole stick, so x, still at -9000, gives Left again as well.
    EXPECT_EQ(kJoystickLeft | kJoystickDown, joystick.Poll());
}

TEST_F(JoystickTest, EdgesOnceRepeatsAfter200ThenEvery30Milliseconds)
{
    // Three buttons, one for each treatment: the first mask reports a press once, the second
    // repeats it, and a bit in neither mask is reported for as long as it is held.
    const uint32_t edge = 1u << 0;
    const uint32_t repeat = 1u << 1;
    const uint32_t plain = 1u << 2;
    CJoystick joystick(0);
    // GetButtons polls by itself. This first call sees the buttons released, without which the
    // presses below would not count.
    EXPECT_EQ(0u, joystick.GetButtons(edge, repeat));
    const uint32_t start = m_Layer.m_Ticks;
    Stick().m_Button[0] = Stick().m_Button[1] = Stick().m_Button[2] = true;

    uint32_t edgeReports = 0;
    uint32_t plainReports = 0;
    uint32_t repeatTimes[16];
    uint32_t repeats = 0;
    // Steps of 5 ms hit each expected repeat time exactly and give 1000 / 5 + 1 = 201 samples, the
    // number of reports the plain button must have.
    for (uint32_t t = 0; t <= 1000; t += 5) {
        m_Layer.m_Ticks = start + t;
        uint32_t bits = joystick.GetButtons(edge, repeat);
        edgeReports += (bits & edge) ? 1 : 0;
        plainReports += (bits & plain) ? 1 : 0;
        // Only the first 16 times are stored, while the count goes on to 28.
        if ((bits & repeat) && repeats < 16)
            repeatTimes[repeats] = t;
        repeats += (bits & repeat) ? 1 : 0;
    }
    EXPECT_EQ(1u, edgeReports);
    EXPECT_EQ(201u, plainReports);
    // Fatal, because with fewer repeats the loop below would read times that were never written.
    ASSERT_GE(repeats, 5u);
    const uint32_t expected[5] = {0, 200, 230, 260, 290};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], repeatTimes[i]) << "report " << i;
    // 800 / 30 is 26 in whole numbers, so the sum is 1 + 26 + 1 = 28: the press, the report at 200
    // and 26 more up to 980. The next would be at 1010.
    EXPECT_EQ(1u + (1000 - 200) / 30 + 1, repeats);   // 0, then 200, 230 .. 980

    // Let go and press again: reported at once, and the repeat starts over.
    Stick().m_Button[0] = Stick().m_Button[1] = false;
    m_Layer.m_Ticks += 5;
    EXPECT_EQ(0u, joystick.GetButtons(edge, repeat) & (edge | repeat));
    Stick().m_Button[0] = Stick().m_Button[1] = true;
    m_Layer.m_Ticks += 5;
    EXPECT_EQ(edge | repeat, joystick.GetButtons(edge, repeat) & (edge | repeat));
    // Now 199 ms after the new press, one short of the first repeat.
    m_Layer.m_Ticks += 199;
    EXPECT_EQ(0u, joystick.GetButtons(edge, repeat) & (edge | repeat));
    m_Layer.m_Ticks += 1;
    EXPECT_EQ(repeat, joystick.GetButtons(edge, repeat) & (edge | repeat));
}

TEST_F(JoystickTest, SteeringMovesThePointerUntilTheRealMouseTakesOver)
{
    CJoystick joystick(0);
    const CPoint origin = {400, 300};
    // Passed by reference and carried from call to call: it tells whether the stick has hold of
    // the pointer.
    bool steering = true;

    // Below the 0.15 threshold nothing moves.
    Stick().m_Axis[0] = 4915;                 // 0.14999
    joystick.Poll();
    joystick.SteerPointer(100.0f, origin, steering);
    EXPECT_FALSE(steering);
    EXPECT_EQ(0, g_PointerMoves);

    // Halves are taken away from zero.
    Stick().m_Axis[0] = 32767;                // 1.0 x 2.5 = 2.5
    Stick().m_Axis[1] = -16384;               // -0.5 x 2.5 = -1.25
    joystick.Poll();
    joystick.SteerPointer(2.5f, origin, steering);
    EXPECT_TRUE(steering);
    // 2.5 becomes 3, giving 403, while -1.25 goes to the nearest whole number, -1, giving 299.
    // Below, -2.5 becomes -3, giving 397.
    EXPECT_EQ(403, g_Pointer.x);
    EXPECT_EQ(299, g_Pointer.y);
    Stick().m_Axis[0] = -16384;               // -0.5 x 5 = -2.5
    Stick().m_Axis[1] = 0;
    joystick.Poll();
    joystick.SteerPointer(5.0f, origin, steering);
    EXPECT_EQ(397, g_Pointer.x);
    EXPECT_EQ(300, g_Pointer.y);

    // Letting go leaves the pointer at the threshold's distance in the last direction.
    Stick().m_Axis[0] = 16384;                // 0.5, -0.25: direction (0.894, -0.447)
    Stick().m_Axis[1] = -8192;
    joystick.Poll();
    joystick.SteerPointer(100.0f, origin, steering);
    EXPECT_EQ(450, g_Pointer.x);
    EXPECT_EQ(275, g_Pointer.y);
    // A centred stick has no direction of its own, so the last one is used with length 0.15 x 100
    // = 15: 15 x 0.894 = 13.4 and 15 x -0.447 = -6.7, rounded to 13 and -7.
    Stick().m_Axis[0] = 0;
    Stick().m_Axis[1] = 0;
    joystick.Poll();
    joystick.SteerPointer(100.0f, origin, steering);
    EXPECT_TRUE(steering);
    EXPECT_EQ(413, g_Pointer.x);              // 13.4
    EXPECT_EQ(293, g_Pointer.y);              // -6.7
    // The count shows that a stick at rest does not write the pointer again, which the position
    // alone could not tell.
    const int moves = g_PointerMoves;
    joystick.Poll();
    joystick.SteerPointer(100.0f, origin, steering);
    EXPECT_TRUE(steering);                    // still where the stick left it
    EXPECT_EQ(moves, g_PointerMoves);

    // The real mouse moves it: the stick lets go of the pointer.
    g_Pointer = CPoint{10, 20};
    joystick.SteerPointer(100.0f, origin, steering);
    EXPECT_FALSE(steering);
    joystick.SteerPointer(100.0f, origin, steering);
    EXPECT_FALSE(steering);
    EXPECT_EQ(10, g_Pointer.x);
}

TEST_F(JoystickTest, BitsAreNamedAndJoinedInAscendingOrder)
{
    CJoystick joystick(0);
    // Bits 0 to 23 are buttons numbered from 1, 24 to 27 the hat and 28 to 31 the stick. "Joy "
    // comes once in front, not before each name.
    struct Case { uint32_t bits; const char* text; } cases[] = {
        {0, ""},
        {(1u << 0) | (1u << 30), "Joy Button 1+Up"},
        {1u << 23, "Joy Button 24"},
        {0xFF000000u, "Joy Hat Left+Hat Right+Hat Up+Hat Down+Left+Right+Up+Down"},
        {(1u << 31) | (1u << 9) | (1u << 2), "Joy Button 3+Button 10+Down"},
    };
    // Starts with a text so that the first case, no bits, shows that the old content is replaced.
    CJString text("old");
    for (const Case& c : cases) {
        joystick.DescribeBits(c.bits, text);
        EXPECT_STREQ(c.text, text.GetText()) << std::hex << c.bits;
    }
    CJString name;
    // Takes the number of a bit, not a mask, and gives the name without the "Joy " in front.
    joystick.GetBitName(27, name);
    EXPECT_STREQ("Hat Down", name.GetText());
    joystick.GetBitName(28, name);
    EXPECT_STREQ("Left", name.GetText());
}

// SDL's own joystick layer: the subsystem starts on demand with joystick events off. The machine
// may have joysticks, so only what holds either way is checked.
TEST(SDLJoystickTest, StartsTheSubsystemOnDemandWithEventsOff)
{
    // Stopped first, so that a subsystem already running cannot hide whether the count starts it.
    // There is no fixture here: the scripted layer must have been taken out by then.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_JOYSTICK));
    const int count = GetJoystickCount();
    EXPECT_GE(count, 0);
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_JOYSTICK));
    // SDL_QUERY returns the current setting without changing it.
    EXPECT_EQ(SDL_IGNORE, SDL_JoystickEventState(SDL_QUERY));

    CJString name;
    // The count is one past the last valid index, so it must be refused however many joysticks are
    // attached.
    EXPECT_FALSE(GetJoystickName(count, name));
    CJoystick missing(count);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(0u, missing.Poll());
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}
