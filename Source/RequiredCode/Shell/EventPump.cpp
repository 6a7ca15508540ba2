// The event pump over SDL.
#include "EventPump.h"

#include "Debug.h"
#include "DisplayConnection.h"
#include "GameBase.h"
#include "GameShutdown.h"
#include "HalUnix.h"
#include "KeyboardState.h"
#include "LeakCheck.h"
#include "MouseState.h"
#include "X11Clipboard.h"

#include <SDL.h>
#include <assert.h>
#include <string.h>
#include <unistd.h>

int g_bAppActive = 1;

namespace {

bool g_AppShown = true;                 // no SDL_APPACTIVE loss since it last showed

const int32_t kDoubleClickMilliseconds = 300;
// The sleep of each pass while the program is in the background with a window open: about 20
// passes a second keep the window alive without taking a core from the program in front.
const uint32_t kBackgroundSleepMilliseconds = 50;
// While the display is quiet SDL's own pump still runs this often, and on every pass for this
// long after an event (see IsSDLPumpDue).
const uint32_t kQuietPumpIntervalMilliseconds = 1000;
const uint32_t kPumpAfterEventMilliseconds = 2000;

// Constant-initialised, so hooks installed from static initialisers of other files are safe
// whatever order the files initialise in.
QuitHook                g_QuitHooks[kQuitHookCount] = {};
ScreenStateHook         g_IsScreenReady = nullptr;
ScreenStateHook         g_IsScreenFullScreen = nullptr;
ScreenFullScreenSetter  g_SetScreenFullScreen = nullptr;
InterfaceClock          g_InterfaceClock = GetTickCount;
PumpSleeper             g_Sleeper = SDL_Delay;
DisplayIdleQuery        g_IsDisplayIdle = IsDisplayConnectionIdle;
DisplayPump             g_DisplayPump = SDL_PumpEvents;

bool     g_DisplayQuiet = false;        // the main loop's last wait saw nothing arrive
uint32_t g_LastSDLPump = 0;             // interface clock at SDL's last pump
uint32_t g_LastEvent = 0;               // interface clock at the last event taken

// A double-click series of one button.
struct CClickSeries
{
    int         m_Presses;      // presses in the series so far
    uint32_t    m_LastPress;    // interface clock at the last press
};

CClickSeries g_LeftClicks = {0, 0};
CClickSeries g_RightClicks = {0, 0};

// The code each SDL key's press produced, so that its release clears the same code: SDL sends
// no character with a release, and the modifiers may have changed since the press.
uint32_t g_PressedCodes[SDLK_LAST];

bool IsScreenReady()
{
    return g_IsScreenReady && g_IsScreenReady();
}

bool IsScreenFullScreen()
{
    return IsScreenReady() && g_IsScreenFullScreen && g_IsScreenFullScreen();
}

void HandleFocus(const SDL_ActiveEvent& event)
{
    if (event.state & SDL_APPACTIVE)
        g_AppShown = event.gain != 0;
    if (!(event.state & SDL_APPINPUTFOCUS))
        return;
    if (event.gain)
        g_AppShown = true;
    int active = event.gain ? 1 : 0;
    if (IsScreenFullScreen())
        active = 1;
    if (active == g_bAppActive)
        return;
    g_bAppActive = active;
    if (g_pGame)
        g_pGame->SetActive(active != 0);
    CKeyboardState* keyboard = GetKeyboardState();
    keyboard->Reset(true);
    keyboard->ClearPressedKeys(true);
    keyboard->ClearDownKeys(true);
    // The time spent without focus is no frame time.
    CGameBase::ResetFrameRateCounters();
    if (!active)
        GetMouseState()->EndRelativeMode();
}

bool IsLetterKey(SDLKey key)
{
    return key >= SDLK_a && key <= SDLK_z;
}

// The key code of a key-down. SDL turns Ctrl+letter into a control character (Ctrl+C gives 3);
// Ctrl is the Command key here, and Command+letter typed the letter itself on the old platform,
// which the windows' shortcut letters and the editing keys rely on.
uint32_t TranslateKeyDown(const SDL_KeyboardEvent& event)
{
    if ((event.keysym.mod & GetCommandKeyModifiers(kCommandKeyEither)) && IsLetterKey(event.keysym.sym)) {
        uint32_t letter = uint32_t(event.keysym.sym);
        if (event.keysym.mod & KMOD_SHIFT)
            letter = letter - 'a' + 'A';
        return letter;
    }
    return MapSDLKey(event);
}

void ToggleInputGrab()
{
    SDL_GrabMode grab = SDL_WM_GrabInput(SDL_GRAB_QUERY);
    SDL_WM_GrabInput(grab == SDL_GRAB_ON ? SDL_GRAB_OFF : SDL_GRAB_ON);
}

void PushQuitEvent()
{
    SDL_Event quit;
    memset(&quit, 0, sizeof(quit));
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// The platform layer's quit request lands in this queue.
[[maybe_unused]] const bool g_QuitEventPosterInstalled = (SetQuitEventPoster(PushQuitEvent), true);

void HandleKeyDown(const SDL_KeyboardEvent& event)
{
    const SDLKey key = event.keysym.sym;
    const uint32_t mod = event.keysym.mod;
    if (key == SDLK_g && (mod & KMOD_CTRL)) {
        ToggleInputGrab();
    } else if (key == SDLK_RETURN && (mod & KMOD_ALT)) {
        if (IsScreenReady() && g_SetScreenFullScreen) {
            g_SetScreenFullScreen(!IsScreenFullScreen());
            if (g_pGame)
                g_pGame->OnScreenModeChanged();
        }
    } else if (key == SDLK_q && (mod & GetCommandKeyModifiers(kCommandKeyEither))) {
        PushQuitEvent();
    } else if (key == SDLK_DOWN && (mod & KMOD_CTRL)) {
        GetMouseState()->AddWheel(-1.0f);
    } else if (key == SDLK_UP && (mod & KMOD_CTRL)) {
        GetMouseState()->AddWheel(1.0f);
    } else {
        uint32_t code = TranslateKeyDown(event);
        if (key < SDLK_LAST)
            g_PressedCodes[key] = code;
        CKeyboardState* keyboard = GetKeyboardState();
        // SDL's characters are 16-bit: every one of them is typed, not only those of Latin-1.
        if (code >= 1 && code <= 0xFFFF)
            keyboard->OnWideCharacterTyped(uint16_t(code), uint32_t(event.keysym.mod));
        keyboard->OnKeyDown(code);
    }
}

void HandleKeyUp(const SDL_KeyboardEvent& event)
{
    uint32_t code = MapSDLKey(event);
    const SDLKey key = event.keysym.sym;
    if (key < SDLK_LAST && g_PressedCodes[key] != 0) {
        code = g_PressedCodes[key];
        g_PressedCodes[key] = 0;
    }
    GetKeyboardState()->OnKeyUp(code);
}

// One press of a button with double clicks: every second press within 300 ms of the one before
// is a double click, and the series starts over after it.
void CountPress(CClickSeries& series, uint32_t button)
{
    uint32_t now = g_InterfaceClock();
    if (int32_t(now - series.m_LastPress) <= kDoubleClickMilliseconds) {
        ++series.m_Presses;
        if (series.m_Presses > 1) {
            series.m_Presses = 0;
            GetMouseState()->OnDoubleClicks(button);
        }
    } else {
        series.m_Presses = 1;
    }
    series.m_LastPress = now;
    GetMouseState()->OnButtonsDown(button);
}

void HandleButtonDown(const SDL_MouseButtonEvent& event)
{
    CMouseState* mouse = GetMouseState();
    switch (event.button) {
    case SDL_BUTTON_LEFT:      CountPress(g_LeftClicks, kMouseButtonLeft); break;
    case SDL_BUTTON_RIGHT:     CountPress(g_RightClicks, kMouseButtonRight); break;
    case SDL_BUTTON_MIDDLE:    mouse->OnButtonsDown(kMouseButtonMiddle); break;
    case SDL_BUTTON_WHEELUP:   mouse->AddWheel(-1.0f); break;
    case SDL_BUTTON_WHEELDOWN: mouse->AddWheel(1.0f); break;
    default:                   break;
    }
}

void HandleButtonUp(const SDL_MouseButtonEvent& event)
{
    CMouseState* mouse = GetMouseState();
    switch (event.button) {
    case SDL_BUTTON_LEFT:   mouse->OnButtonsUp(kMouseButtonLeft); break;
    case SDL_BUTTON_RIGHT:  mouse->OnButtonsUp(kMouseButtonRight); break;
    case SDL_BUTTON_MIDDLE: mouse->OnButtonsUp(kMouseButtonMiddle); break;
    default:                break;
    }
}

void RunQuitHook(EQuitHook step)
{
    if (g_QuitHooks[step])
        g_QuitHooks[step]();
}

[[noreturn]] void Quit()
{
    RunQuitHook(kQuitHookStopSounds);
    SetGameShuttingDown();
    RunQuitHook(kQuitHookDeletePlayfield);
    RunQuitHook(kQuitHookSaveStats);
    RunQuitHook(kQuitHookReleaseMice);
    // While the display is still there: a clipboard manager may keep what was copied.
    RemoveX11Clipboard(true);
    SDL_Quit();
    CheckForLostBlocks();
    // No exit-time destructors: the game's objects are not torn down one by one on the way out.
    _exit(0);
}

uint32_t g_InputActivity = 0;      // events and other input noted so far

// SDL makes a held key's repeats in its pump.
bool IsAnySDLKeyDown()
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyState(&count);
    for (int i = 0; keys && i < count; ++i)
        if (keys[i])
            return true;
    return false;
}

// SDL's pump flushes Xlib, reads the connection and looks at it again: three system calls a
// pass, although on most passes nothing came. It is left out, and only what the program queued
// itself is taken, when the main loop's last wait saw the connection quiet, Xlib holds nothing
// read or unsent for it, no key is down, no event came in the last two seconds and SDL's pump ran
// less than a second ago. The pump does a few things on time rather than on input: it repeats a
// held key, switches to full screen a while after a focus change, and keeps the screen saver away
// every five seconds.
bool IsSDLPumpDue()
{
    const bool quiet = g_DisplayQuiet;
    g_DisplayQuiet = false;
    const uint32_t now = g_InterfaceClock();
    const bool due = !quiet || now - g_LastSDLPump >= kQuietPumpIntervalMilliseconds ||
                     now - g_LastEvent < kPumpAfterEventMilliseconds || !g_IsDisplayIdle() || IsAnySDLKeyDown();
    if (due)
        g_LastSDLPump = now;
    return due;
}

// As SDL_PollEvent, with the pump only where it is due.
bool TakeEvent(SDL_Event& event, bool pump)
{
    if (pump)
        g_DisplayPump();
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) <= 0)
        return false;
    g_LastEvent = g_InterfaceClock();
    return true;
}

} // namespace

bool IsAppShown()
{
    return g_AppShown || IsScreenFullScreen();
}

void NoteInputActivity()
{
    ++g_InputActivity;
}

uint32_t GetInputActivityCount()
{
    return g_InputActivity;
}

void PumpEvents()
{
    GetMouseState()->BeginInput();
    ServiceX11Clipboard();
    const bool pump = IsSDLPumpDue();
    SDL_Event event;
    while (TakeEvent(event, pump)) {
        NoteInputActivity();
        switch (event.type) {
        case SDL_ACTIVEEVENT:     HandleFocus(event.active); break;
        case SDL_KEYDOWN:         g_AppShown = true; HandleKeyDown(event.key); break;
        case SDL_KEYUP:           HandleKeyUp(event.key); break;
        case SDL_MOUSEMOTION:
            GetMouseState()->OnMouseMoved(event.motion.x, event.motion.y);
            GetMouseState()->HideSystemCursor();
            break;
        case SDL_MOUSEBUTTONDOWN: g_AppShown = true; HandleButtonDown(event.button); break;
        case SDL_MOUSEBUTTONUP:   HandleButtonUp(event.button); break;
        case SDL_QUIT:            Quit();
        default:                  break;
        }
    }
    if (g_bAppActive)
        return;
    if (g_pGame && g_pGame->IsWindowShown(0))
        g_Sleeper(kBackgroundSleepMilliseconds);
}

uint32_t MapSDLKey(const SDL_KeyboardEvent& event)
{
    switch (event.keysym.sym) {
    case SDLK_PAGEUP:    return 7;
    case SDLK_BACKSPACE: return 8;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:  return 13;
    case SDLK_DELETE:    return 17;
    case SDLK_MENU:      return 18;    // the context-menu key
    case SDLK_UP:        return 6;
    case SDLK_DOWN:      return 10;
    case SDLK_RIGHT:     return 12;
    case SDLK_LEFT:      return 11;
    case SDLK_INSERT:    return 16;
    case SDLK_HOME:      return 5;
    case SDLK_END:       return 14;
    case SDLK_PAGEDOWN:  return 15;
    case SDLK_F1:        return 19;
    case SDLK_F2:        return 30;
    case SDLK_F4:        return 20;
    case SDLK_F5:        return 2;
    case SDLK_F6:        return 28;
    case SDLK_F7:        return 21;
    case SDLK_F8:        return 23;
    case SDLK_F9:        return 29;
    case SDLK_F10:       return 25;
    case SDLK_F11:       return 26;
    default:             return event.keysym.unicode;
    }
}

float GetMouseRepeatDelay()
{
    return 0.5f;
}

float GetMouseRepeatInterval()
{
    return 0.03f;
}

void SetQuitHook(EQuitHook step, QuitHook hook)
{
    assert(step >= 0 && step < kQuitHookCount);
    g_QuitHooks[step] = hook;
}

QuitHook GetQuitHook(EQuitHook step)
{
    assert(step >= 0 && step < kQuitHookCount);
    return g_QuitHooks[step];
}

void SetScreenModeHooks(ScreenStateHook isReady, ScreenStateHook isFullScreen,
                        ScreenFullScreenSetter setFullScreen)
{
    g_IsScreenReady = isReady;
    g_IsScreenFullScreen = isFullScreen;
    g_SetScreenFullScreen = setFullScreen;
}

void SetInterfaceClock(InterfaceClock clock)
{
    g_InterfaceClock = clock ? clock : GetTickCount;
}

void SetPumpSleeper(PumpSleeper sleeper)
{
    g_Sleeper = sleeper ? sleeper : SDL_Delay;
}

void NoteDisplayQuiet()
{
    g_DisplayQuiet = true;
}

void SetDisplayPumpHooks(DisplayIdleQuery isIdle, DisplayPump pump)
{
    g_IsDisplayIdle = isIdle ? isIdle : IsDisplayConnectionIdle;
    g_DisplayPump = pump ? pump : SDL_PumpEvents;
}
