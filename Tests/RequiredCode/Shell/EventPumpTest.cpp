// The event pump: key codes, global key combinations, focus, the mouse's buttons, double clicks
// and wheel, and the quit path in a child process.
#include "ShellEventTestSupport.h"

#include "HalUnix.h"

#include "GameShutdown.h"

#include <stdio.h>

namespace {

struct KeyCodeCase
{
    SDLKey      key;
    uint32_t    code;
};

// The character given with every event: the special keys must not answer it.
const uint16_t kOtherCharacter = 0x0777;

const KeyCodeCase kSpecialKeys[] = {
    {SDLK_PAGEUP, 7},  {SDLK_BACKSPACE, 8}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13},
    {SDLK_DELETE, 17}, {SDLK_UP, 6},        {SDLK_DOWN, 10},   {SDLK_RIGHT, 12},
    {SDLK_LEFT, 11},   {SDLK_INSERT, 16},   {SDLK_HOME, 5},    {SDLK_END, 14},
    {SDLK_PAGEDOWN, 15}, {SDLK_F1, 19},     {SDLK_F2, 30},     {SDLK_F4, 20},
    {SDLK_F5, 2},      {SDLK_F6, 28},       {SDLK_F7, 21},     {SDLK_F8, 23},
    {SDLK_F9, 29},     {SDLK_F10, 25},      {SDLK_F11, 26},
    {SDLK_MENU, 18},
};

SDL_KeyboardEvent MakeKeyEvent(SDLKey key, uint16_t unicode)
{
    SDL_KeyboardEvent event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_KEYDOWN;
    event.keysym.sym = key;
    event.keysym.unicode = unicode;
    return event;
}

bool g_ScreenReady, g_ScreenFullScreen;
int  g_FullScreenRequests;
bool g_LastFullScreenRequest;

bool IsTestScreenReady() { return g_ScreenReady; }
bool IsTestScreenFullScreen() { return g_ScreenFullScreen; }
void SetTestScreenFullScreen(bool fullScreen)
{
    ++g_FullScreenRequests;
    g_LastFullScreenRequest = fullScreen;
}

void PressLeftAt(uint32_t time)
{
    g_TestNow = time;
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PumpEvents();
}

// The quit hooks report themselves on the standard error, where the death test reads them.
void ReportStopSounds() { fprintf(stderr, "[stop sounds, shutting down %d]", IsGameShuttingDown()); }
void ReportDeletePlayfield() { fprintf(stderr, "[delete playfield, shutting down %d]", IsGameShuttingDown()); }
void ReportSaveStats() { fprintf(stderr, "[save stats]"); }
void ReportReleaseMice() { fprintf(stderr, "[release mice, SDL %u]\n", SDL_WasInit(SDL_INIT_VIDEO) != 0); }

void InstallReportingQuitHooks()
{
    SetQuitHook(kQuitHookStopSounds, ReportStopSounds);
    SetQuitHook(kQuitHookDeletePlayfield, ReportDeletePlayfield);
    SetQuitHook(kQuitHookSaveStats, ReportSaveStats);
    SetQuitHook(kQuitHookReleaseMice, ReportReleaseMice);
}

const char kQuitOrder[] =
    "\\[stop sounds, shutting down 0\\]\\[delete playfield, shutting down 1\\]\\[save stats\\]"
    "\\[release mice, SDL 1\\]";

} // namespace

TEST(MapSDLKeyTest, SpecialKeysGiveTheirCodesAndOtherKeysTheirCharacter)
{
    for (const KeyCodeCase& c : kSpecialKeys)
        EXPECT_EQ(c.code, MapSDLKey(MakeKeyEvent(c.key, kOtherCharacter))) << SDL_GetKeyName(c.key);
    // F3 and F12 have no code of their own.
    EXPECT_EQ(0u, MapSDLKey(MakeKeyEvent(SDLK_F3, 0)));
    EXPECT_EQ(0u, MapSDLKey(MakeKeyEvent(SDLK_F12, 0)));
    EXPECT_EQ(uint32_t('a'), MapSDLKey(MakeKeyEvent(SDLK_a, 'a')));
    EXPECT_EQ(27u, MapSDLKey(MakeKeyEvent(SDLK_ESCAPE, 27)));
    EXPECT_EQ(9u, MapSDLKey(MakeKeyEvent(SDLK_TAB, 9)));
    EXPECT_EQ(0x20ACu, MapSDLKey(MakeKeyEvent(SDLK_WORLD_0, 0x20AC)));
}

TEST(MouseRepeatTest, DelayAndInterval)
{
    EXPECT_FLOAT_EQ(0.5f, GetMouseRepeatDelay());
    EXPECT_FLOAT_EQ(0.03f, GetMouseRepeatInterval());
}

// The platform's quit request is the pump's own quit event (taken out here unpumped: pumping it
// would end the process).
TEST_F(ShellEventTest, ThePlatformsQuitRequestLandsInTheQueue)
{
    PostQuitEvent();
    SDL_Event event;
    ASSERT_EQ(1, SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_QUITMASK));
    EXPECT_EQ(SDL_QUIT, event.type);
    EXPECT_EQ(0, CountQueuedEvents());
}

TEST_F(ShellEventTest, TypedKeysReachTheKeyboardStateAndReleaseTheSameCode)
{
    CKeyboardState* keyboard = GetKeyboardState();
    PushKey(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_NONE, 13);
    PushKey(SDL_KEYDOWN, SDLK_x, KMOD_NONE, 'x');
    PushKey(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, 0);
    PumpEvents();
    EXPECT_EQ(0, CountQueuedEvents());
    EXPECT_EQ(13, keyboard->GetTypedCharacter());
    EXPECT_EQ('x', keyboard->GetTypedCharacter());
    EXPECT_EQ(11, keyboard->GetTypedCharacter());
    EXPECT_TRUE(keyboard->IsKeyDown(13));
    EXPECT_TRUE(keyboard->IsKeyDown('x'));
    EXPECT_TRUE(keyboard->IsKeyDown(11));

    // SDL sends a release without its character.
    PushKey(SDL_KEYUP, SDLK_x, KMOD_NONE, 0);
    PushKey(SDL_KEYUP, SDLK_KP_ENTER, KMOD_NONE, 0);
    PumpEvents();
    EXPECT_FALSE(keyboard->IsKeyDown('x'));
    EXPECT_FALSE(keyboard->IsKeyDown(13));
    EXPECT_TRUE(keyboard->IsKeyDown(11));
    EXPECT_TRUE(keyboard->IsKeyPressed('x'));    // the tap is still seen once
}

// SDL's 16-bit characters are typed whole: an L with stroke, an alpha, a CJK ideograph.
TEST_F(ShellEventTest, CharactersBeyondLatin1AreTyped)
{
    CKeyboardState* keyboard = GetKeyboardState();
    const uint16_t typed[] = { 0x0141, 0x03B1, 0x674E, 0x00EB };
    for (uint16_t character : typed)
        PushKey(SDL_KEYDOWN, SDLK_UNKNOWN, KMOD_NONE, character);
    PumpEvents();
    for (uint16_t character : typed)
        EXPECT_EQ(character, keyboard->GetTypedCharacter());
    EXPECT_EQ(0, keyboard->GetTypedCharacter());
}

TEST_F(ShellEventTest, ControlLetterTypesTheLetterAndControlIsTheCommandKey)
{
    CKeyboardState* keyboard = GetKeyboardState();
    SDL_SetModState(KMOD_LCTRL);
    PushKey(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL, 3);
    PumpEvents();
    EXPECT_EQ('c', keyboard->GetTypedCharacter());
    EXPECT_TRUE(keyboard->IsKeyDown('c'));
    EXPECT_FALSE(keyboard->IsKeyDown(3));
    EXPECT_TRUE(keyboard->IsModifierDown(kScanLeftAlt));
    EXPECT_TRUE(keyboard->CheckKeyWithModifiers('c', kScanLeftAlt, 0, 0));

    // With Shift the letter is upper case; the release clears what the press set.
    SDL_SetModState(SDLMod(KMOD_RCTRL | KMOD_LSHIFT));
    PushKey(SDL_KEYDOWN, SDLK_v, KMOD_RCTRL | KMOD_LSHIFT, 22);
    PushKey(SDL_KEYUP, SDLK_c, KMOD_NONE, 0);
    PumpEvents();
    EXPECT_EQ('V', keyboard->GetTypedCharacter());
    EXPECT_FALSE(keyboard->IsKeyDown('c'));
    EXPECT_TRUE(keyboard->IsModifierDown(kScanRightAlt));
    EXPECT_FALSE(keyboard->IsModifierDown(kScanLeftAlt));
    PushKey(SDL_KEYUP, SDLK_v, KMOD_NONE, 0);
    PumpEvents();
    EXPECT_FALSE(keyboard->IsKeyDown('V'));

    // Control with a key that is not a letter keeps SDL's character.
    PushKey(SDL_KEYDOWN, SDLK_1, KMOD_LCTRL, '1');
    PumpEvents();
    EXPECT_EQ('1', keyboard->GetTypedCharacter());
    EXPECT_EQ(0, keyboard->GetTypedCharacter());

    SDL_SetModState(KMOD_LALT);
    EXPECT_FALSE(keyboard->IsModifierDown(kScanLeftAlt));
}

TEST_F(ShellEventTest, ControlArrowsTurnTheWheelOnly)
{
    CKeyboardState* keyboard = GetKeyboardState();
    CMouseState* mouse = GetMouseState();
    PushKey(SDL_KEYDOWN, SDLK_UP, KMOD_LCTRL, 0);
    PumpEvents();
    EXPECT_FLOAT_EQ(1.0f, mouse->GetWheel());
    PushKey(SDL_KEYDOWN, SDLK_DOWN, KMOD_RCTRL, 0);
    PushKey(SDL_KEYDOWN, SDLK_DOWN, KMOD_RCTRL, 0);
    PumpEvents();
    EXPECT_FLOAT_EQ(-1.0f, mouse->GetWheel());
    EXPECT_EQ(0u, keyboard->GetPressedKey());
    EXPECT_EQ(0, keyboard->GetTypedCharacter());
}

TEST_F(ShellEventTest, GrabToggleAndAltReturnWithoutAScreenAreSwallowed)
{
    CKeyboardState* keyboard = GetKeyboardState();
    PushKey(SDL_KEYDOWN, SDLK_g, KMOD_LCTRL, 7);
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 13);
    PumpEvents();
    EXPECT_EQ(0u, keyboard->GetPressedKey());
    EXPECT_EQ(0, keyboard->GetTypedCharacter());
}

TEST_F(ShellEventTest, AltReturnSwitchesAReadyScreen)
{
    SetScreenModeHooks(IsTestScreenReady, IsTestScreenFullScreen, SetTestScreenFullScreen);
    g_FullScreenRequests = 0;
    g_ScreenReady = false;
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, 13);
    PumpEvents();
    EXPECT_EQ(0, g_FullScreenRequests);

    g_ScreenReady = true;
    g_ScreenFullScreen = true;
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, 13);
    PumpEvents();
    EXPECT_EQ(1, g_FullScreenRequests);
    EXPECT_FALSE(g_LastFullScreenRequest);
    g_ScreenFullScreen = false;
    PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 13);
    PumpEvents();
    EXPECT_EQ(2, g_FullScreenRequests);
    EXPECT_TRUE(g_LastFullScreenRequest);
    EXPECT_EQ(0u, GetKeyboardState()->GetPressedKey());
}

TEST_F(ShellEventTest, FocusLossResetsTheKeyboardUnlessFullScreen)
{
    CKeyboardState* keyboard = GetKeyboardState();
    PushKey(SDL_KEYDOWN, SDLK_a, KMOD_NONE, 'a');
    PumpEvents();
    ASSERT_TRUE(keyboard->IsKeyDown('a'));

    // Mouse focus alone does not count.
    PushFocus(0, SDL_APPMOUSEFOCUS);
    PumpEvents();
    EXPECT_EQ(1, g_bAppActive);
    EXPECT_TRUE(keyboard->IsKeyDown('a'));

    // Full screen counts as focus.
    SetScreenModeHooks(IsTestScreenReady, IsTestScreenFullScreen, SetTestScreenFullScreen);
    g_ScreenReady = true;
    g_ScreenFullScreen = true;
    PushFocus(0, SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS);
    PumpEvents();
    EXPECT_EQ(1, g_bAppActive);
    EXPECT_TRUE(keyboard->IsKeyDown('a'));

    // The reset does not pump: a key queued behind the focus change arrives after it.
    g_ScreenFullScreen = false;
    PushFocus(0, SDL_APPINPUTFOCUS);
    PushKey(SDL_KEYDOWN, SDLK_b, KMOD_NONE, 'b');
    PumpEvents();
    EXPECT_EQ(0, g_bAppActive);
    EXPECT_FALSE(keyboard->IsKeyDown('a'));
    EXPECT_FALSE(keyboard->IsKeyPressed('a'));
    EXPECT_TRUE(keyboard->IsKeyDown('b'));
    EXPECT_EQ('b', keyboard->GetTypedCharacter());
    EXPECT_EQ(0, keyboard->GetTypedCharacter());

    // Regaining focus resets again.
    PushFocus(1, SDL_APPINPUTFOCUS);
    PumpEvents();
    EXPECT_EQ(1, g_bAppActive);
    EXPECT_FALSE(keyboard->IsKeyDown('b'));
}

// Each case starts from a hidden window (SDL_APPACTIVE lost) and pumps one event.
TEST_F(ShellEventTest, AHiddenWindowShowsAgainOnlyWhenSomethingOnlyAShownOneGets)
{
    struct SCase
    {
        const char* m_What;
        void        (*m_Push)();
        bool        m_Shown;
    };
    const SCase cases[] = {
        { "shown again", [] { PushFocus(1, SDL_APPACTIVE); }, true },
        { "input focus", [] { PushFocus(1, SDL_APPINPUTFOCUS); }, true },
        { "a key", [] { PushKey(SDL_KEYDOWN, SDLK_a, KMOD_NONE, 'a'); }, true },
        { "a button", [] { PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT); }, true },
        { "the pointer coming in", [] { PushFocus(1, SDL_APPMOUSEFOCUS); }, false },
        { "the pointer moving", [] { PushMotion(10, 10); }, false },
        { "a key let go", [] { PushKey(SDL_KEYUP, SDLK_a, KMOD_NONE, 0); }, false },
        { "input focus lost", [] { PushFocus(0, SDL_APPINPUTFOCUS); }, false },
    };
    for (const SCase& c : cases) {
        PushFocus(1, SDL_APPACTIVE);
        PumpEvents();
        ASSERT_TRUE(IsAppShown());
        // Iconifying takes the focus as well.
        PushFocus(0, SDL_APPACTIVE | SDL_APPINPUTFOCUS);
        PumpEvents();
        ASSERT_FALSE(IsAppShown()) << c.m_What;
        EXPECT_EQ(0, g_bAppActive);
        c.m_Push();
        PumpEvents();
        EXPECT_EQ(c.m_Shown, IsAppShown()) << c.m_What;
    }

    // Full screen always counts as shown.
    SetScreenModeHooks(IsTestScreenReady, IsTestScreenFullScreen, SetTestScreenFullScreen);
    g_ScreenReady = true;
    g_ScreenFullScreen = true;
    EXPECT_TRUE(IsAppShown());
    g_ScreenFullScreen = false;
    EXPECT_FALSE(IsAppShown());
    PushFocus(1, SDL_APPACTIVE);
    PumpEvents();
    EXPECT_TRUE(IsAppShown());
}

TEST_F(ShellEventTest, MotionMovesTheMouseAndHidesTheSystemCursor)
{
    CMouseState* mouse = GetMouseState();
    mouse->ShowSystemCursor();
    ASSERT_EQ(1, SDL_ShowCursor(SDL_QUERY));
    PushMotion(321, 234);
    PumpEvents();
    int x = 0, y = 0;
    mouse->GetPosition(x, y);
    EXPECT_EQ(321, x);
    EXPECT_EQ(234, y);
    EXPECT_FALSE(mouse->IsSystemCursorWanted());
    EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));
}

TEST_F(ShellEventTest, ButtonsSetAndClearTheirBits)
{
    CMouseState* mouse = GetMouseState();
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PumpEvents();
    EXPECT_EQ(kMouseButtonLeft, mouse->GetButtons());
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    PumpEvents();
    EXPECT_EQ(kMouseButtonLeft | kMouseButtonRight | kMouseButtonMiddle, mouse->GetButtons());
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    PumpEvents();
    EXPECT_EQ(kMouseButtonLeft | kMouseButtonMiddle, mouse->GetButtons());
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE);
    PumpEvents();
    EXPECT_EQ(0u, mouse->GetButtons());
    EXPECT_EQ(0u, mouse->GetDoubleClicks());
}

// Control is the command key here, not a stand-in for a second button.
TEST_F(ShellEventTest, ControlClickStaysALeftPress)
{
    SDL_SetModState(KMOD_LCTRL);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PumpEvents();
    EXPECT_EQ(kMouseButtonLeft, GetMouseState()->GetButtons());
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PumpEvents();
    EXPECT_EQ(0u, GetMouseState()->GetButtons());
}

// A click quicker than one update (a touchpad tap, xdotool's click): both events reach one pass
// of the pump. Every reader in the next update sees the button down, the update after it sees it
// up, while the state of the moment never shows it.
TEST_F(ShellEventTest, AClickBeforeAnUpdateIsDownForItsReadsThenUp)
{
    CMouseState* mouse = GetMouseState();
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PumpEvents();
    EXPECT_EQ(0u, mouse->GetButtons());
    EXPECT_EQ(kMouseButtonLeft, mouse->ReadButtons());
    EXPECT_EQ(kMouseButtonLeft, mouse->ReadButtons()) << "a second reader of the same update";
    PumpEvents();
    EXPECT_EQ(0u, mouse->ReadButtons());

    // Passes without an update in between: the click waits for its first read.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    PumpEvents();
    PumpEvents();
    EXPECT_EQ(kMouseButtonRight, mouse->ReadButtons());
    PumpEvents();
    EXPECT_EQ(0u, mouse->ReadButtons());

    // A held button is down at every read until its release; a quick click of another button
    // meanwhile joins it for one update.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    PumpEvents();
    EXPECT_EQ(kMouseButtonMiddle, mouse->ReadButtons());
    g_TestNow += 1000;
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PumpEvents();
    EXPECT_EQ(kMouseButtonMiddle | kMouseButtonLeft, mouse->ReadButtons());
    PumpEvents();
    EXPECT_EQ(kMouseButtonMiddle, mouse->ReadButtons());
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE);
    PumpEvents();
    EXPECT_EQ(0u, mouse->ReadButtons());

    // Fed without the pump, the next button event after a read ends what the read saw.
    mouse->OnButtonsDown(kMouseButtonLeft);
    mouse->OnButtonsUp(kMouseButtonLeft);
    EXPECT_EQ(kMouseButtonLeft, mouse->ReadButtons());
    mouse->OnButtonsUp(kMouseButtonRight);
    EXPECT_EQ(0u, mouse->ReadButtons());
}

// Taking a double click releases its button for the readers too, also before they have read the
// press; the next press counts again.
TEST_F(ShellEventTest, APressTakenAsADoubleClickIsNoPressForTheReaders)
{
    CMouseState* mouse = GetMouseState();
    for (int i = 0; i < 2; ++i) {
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    }
    PumpEvents();
    ASSERT_TRUE(mouse->TakeDoubleClick(kMouseButtonLeft));
    EXPECT_EQ(0u, mouse->ReadButtons());
    // Handled as a press after all while still held: held again, no new press.
    mouse->RestoreButtons(kMouseButtonLeft);
    EXPECT_EQ(kMouseButtonLeft, mouse->GetButtons());
    mouse->OnButtonsUp(kMouseButtonLeft);
    g_TestNow += 1000;
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    PumpEvents();
    EXPECT_EQ(kMouseButtonLeft, mouse->ReadButtons());
}

// Ctrl+C typed so quickly that Ctrl is up again before the update handles the character: the
// character keeps the modifiers of its key press while it is handled, and a letter typed after
// Ctrl was let go has none. Between characters the modifiers are those of the moment.
TEST_F(ShellEventTest, ATypedCharacterKeepsTheModifiersOfItsKeyPress)
{
    CKeyboardState* keyboard = GetKeyboardState();
    PushKey(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL, 0);
    PushKey(SDL_KEYDOWN, SDLK_c, KMOD_LCTRL, 3);
    PushKey(SDL_KEYUP, SDLK_c, KMOD_LCTRL, 0);
    PushKey(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE, 0);
    PushKey(SDL_KEYDOWN, SDLK_x, KMOD_NONE, 'x');
    SDL_SetModState(KMOD_NONE);     // what SDL reports once the pump has taken every event
    PumpEvents();
    EXPECT_FALSE(keyboard->IsModifierDown(kScanLeftAlt));
    EXPECT_EQ('c', keyboard->GetTypedCharacter());
    EXPECT_TRUE(keyboard->IsModifierDown(kScanLeftAlt));
    EXPECT_TRUE(keyboard->IsModifierDown(kScanLeftControl));
    EXPECT_FALSE(keyboard->IsModifierDown(kScanRightAlt));
    SDL_SetModState(KMOD_LSHIFT);
    EXPECT_EQ('x', keyboard->GetTypedCharacter());
    EXPECT_FALSE(keyboard->IsModifierDown(kScanLeftAlt));
    EXPECT_FALSE(keyboard->IsModifierDown(kScanLeftShift)) << "Shift came after the x";
    EXPECT_EQ(0, keyboard->GetTypedCharacter());
    EXPECT_TRUE(keyboard->IsModifierDown(kScanLeftShift));

    // Emptying the ring also gives the modifiers back to the moment.
    PushKey(SDL_KEYDOWN, SDLK_v, KMOD_RCTRL, 22);
    PumpEvents();
    EXPECT_EQ('v', keyboard->GetTypedCharacter());
    EXPECT_FALSE(keyboard->IsModifierDown(kScanLeftShift));
    keyboard->ClearTypedCharacters(true);
    EXPECT_TRUE(keyboard->IsModifierDown(kScanLeftShift));
}

TEST_F(ShellEventTest, WheelButtonsAddAndSubtractSteps)
{
    CMouseState* mouse = GetMouseState();
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_WHEELDOWN);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
    PumpEvents();
    EXPECT_FLOAT_EQ(1.0f, mouse->GetWheel());
    EXPECT_EQ(0u, mouse->GetButtons());
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
    PumpEvents();
    EXPECT_EQ(-1, mouse->TakeWheelSteps());
}

TEST_F(ShellEventTest, DoubleClickNeedsTheSecondPressWithin300Milliseconds)
{
    CMouseState* mouse = GetMouseState();
    const uint32_t start = g_TestNow;
    PressLeftAt(start);
    EXPECT_EQ(0u, mouse->GetDoubleClicks());
    PressLeftAt(start + 300);
    EXPECT_TRUE(mouse->TakeDoubleClick(kMouseButtonLeft));

    PressLeftAt(start + 2000);
    PressLeftAt(start + 2301);
    EXPECT_EQ(0u, mouse->GetDoubleClicks());
    // The late press began a new series.
    PressLeftAt(start + 2400);
    EXPECT_TRUE(mouse->TakeDoubleClick(kMouseButtonLeft));
}

TEST_F(ShellEventTest, QuickPressesMakeOneDoubleClickPerPair)
{
    struct { int presses; int doubleClicks; } cases[] = {{2, 1}, {3, 1}, {4, 2}, {5, 2}};
    CMouseState* mouse = GetMouseState();
    for (const auto& c : cases) {
        g_TestNow += 10000;
        int doubleClicks = 0;
        for (int i = 0; i < c.presses; ++i) {
            PressLeftAt(g_TestNow + 100);
            doubleClicks += mouse->TakeDoubleClick(kMouseButtonLeft);
        }
        EXPECT_EQ(c.doubleClicks, doubleClicks) << c.presses << " presses";
    }
}

TEST_F(ShellEventTest, RightButtonHasItsOwnSeries)
{
    CMouseState* mouse = GetMouseState();
    const uint32_t start = g_TestNow;
    PressLeftAt(start);
    g_TestNow = start + 50;
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PumpEvents();
    EXPECT_EQ(0u, mouse->GetDoubleClicks());
    g_TestNow = start + 100;
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PumpEvents();
    EXPECT_EQ(kMouseButtonRight, mouse->GetDoubleClicks());
    // Taking the double click releases the button until its next press.
    EXPECT_FALSE(mouse->TakeDoubleClick(kMouseButtonLeft));
    EXPECT_TRUE(mouse->TakeDoubleClick(kMouseButtonRight));
    EXPECT_EQ(0u, mouse->GetButtons() & kMouseButtonRight);
}

TEST_F(ShellEventTest, DoubleClickTimesCompareAcrossTheClockWrap)
{
    CMouseState* mouse = GetMouseState();
    const uint32_t before = g_TestNow;
    PressLeftAt(0xFFFFFF00u);
    PressLeftAt(0x00000010u);       // 272 ms later
    EXPECT_TRUE(mouse->TakeDoubleClick(kMouseButtonLeft));
    // The clock only runs forward: a later test's press must not land inside another
    // series' last 300 ms.
    g_TestNow = before;
}

TEST_F(ShellEventTest, AnEmptyQueueReturnsAtOnce)
{
    EXPECT_EQ(0, CountQueuedEvents());
    const uint32_t before = SDL_GetTicks();
    PumpEvents();
    EXPECT_LT(SDL_GetTicks() - before, 40u);
}

TEST_F(ShellEventTest, QuitRunsItsStepsInOrderAndEndsWithStatusZero)
{
    EXPECT_EXIT(
        {
            InstallReportingQuitHooks();
            SDL_Event quit;
            memset(&quit, 0, sizeof(quit));
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            PumpEvents();
            fprintf(stderr, "[returned]");
        },
        testing::ExitedWithCode(0), kQuitOrder);
}

TEST_F(ShellEventTest, CommandQQuits)
{
    EXPECT_EXIT(
        {
            InstallReportingQuitHooks();
            PushKey(SDL_KEYDOWN, SDLK_q, KMOD_RCTRL, 17);
            PumpEvents();
            fprintf(stderr, "[returned]");
        },
        testing::ExitedWithCode(0), kQuitOrder);
}

TEST_F(ShellEventTest, QuitWithoutHooksStillEnds)
{
    EXPECT_EXIT(
        {
            for (int step = 0; step < kQuitHookCount; ++step)
                SetQuitHook(EQuitHook(step), nullptr);
            SDL_Event quit;
            memset(&quit, 0, sizeof(quit));
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            PumpEvents();
            fprintf(stderr, "returned");
            exit(3);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_FALSE(IsGameShuttingDown());     // the child's flag stayed in the child
}

namespace {

// SDL's own pump, which reads the display, is left out of passes that follow a quiet wait, unless
// something needs it: the hooks stand in for Xlib's state and count SDL's pumps.
int  g_SDLPumps = 0;
bool g_DisplayIdle = true;

void CountSDLPump()
{
    ++g_SDLPumps;
}

bool IsTestDisplayIdle()
{
    return g_DisplayIdle;
}

class QuietDisplayPumpTest : public ShellEventTest
{
protected:
    void SetUp() override
    {
        ShellEventTest::SetUp();
        g_SDLPumps = 0;
        g_DisplayIdle = true;
        SetDisplayPumpHooks(IsTestDisplayIdle, CountSDLPump);
        // A pass after a wait that saw input: SDL's pump runs and its time is noted.
        PumpEvents();
        ASSERT_EQ(1, g_SDLPumps);
    }
    void TearDown() override
    {
        SetHeldKey(SDLK_a, false);
        SetDisplayPumpHooks(nullptr, nullptr);
        ShellEventTest::TearDown();
    }
    // One pass at the given time, after a wait that saw the display quiet or not: whether SDL's
    // pump ran in it.
    bool PumpsAt(uint32_t time, bool quiet)
    {
        g_TestNow = time;
        if (quiet)
            NoteDisplayQuiet();
        const int before = g_SDLPumps;
        PumpEvents();
        return g_SDLPumps > before;
    }
    // SDL's record of the keys held down, which its pump reads to repeat them.
    static void SetHeldKey(SDLKey key, bool down)
    {
        int count = 0;
        Uint8* keys = SDL_GetKeyState(&count);
        ASSERT_LT(int(key), count);
        keys[key] = down ? 1 : 0;
    }
};

} // namespace

TEST_F(QuietDisplayPumpTest, AQuietPassTakesQueuedEventsWithoutSDLsPump)
{
    const uint32_t start = g_TestNow;
    PushMotion(123, 45);
    EXPECT_FALSE(PumpsAt(start + 100, true));
    // What the program queued itself is still taken.
    EXPECT_EQ(0, CountQueuedEvents());
    int x = 0, y = 0;
    GetMouseState()->GetPosition(x, y);
    EXPECT_EQ(123, x);
    EXPECT_EQ(45, y);
    // The note of a quiet wait holds for one pass.
    EXPECT_TRUE(PumpsAt(start + 200, false));
}

TEST_F(QuietDisplayPumpTest, SDLsPumpRunsWhereAQuietPassStillNeedsIt)
{
    const uint32_t start = g_TestNow;
    struct Case
    {
        const char* what;
        bool        idle;
        bool        keyDown;
        uint32_t    after;      // milliseconds after SDL's last pump
        bool        pumps;
    };
    const Case cases[] = {
        {"nothing needs it", true, false, 100, false},
        {"Xlib holds an event or a request", false, false, 100, true},
        {"a key is held (SDL repeats it)", true, true, 100, true},
        {"a second since SDL's last pump", true, false, 1000, true},
        {"just under a second", true, false, 999, false},
    };
    uint32_t now = start;
    for (const Case& c : cases) {
        // Each case starts right after a pump that a non-quiet wait called for.
        now += 5000;
        ASSERT_TRUE(PumpsAt(now, false));
        g_DisplayIdle = c.idle;
        SetHeldKey(SDLK_a, c.keyDown);
        EXPECT_EQ(c.pumps, PumpsAt(now + c.after, true)) << c.what;
        g_DisplayIdle = true;
        SetHeldKey(SDLK_a, false);
    }
}

TEST_F(QuietDisplayPumpTest, EveryPassPumpsForTwoSecondsAfterAnEvent)
{
    const uint32_t start = g_TestNow + 5000;
    PushMotion(10, 10);
    ASSERT_TRUE(PumpsAt(start, false));
    for (uint32_t after = 400; after < 2000; after += 400)
        EXPECT_TRUE(PumpsAt(start + after, true)) << after << " ms after the event";
    EXPECT_FALSE(PumpsAt(start + 2000, true));
}
