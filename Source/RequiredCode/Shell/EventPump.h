// The SDL event pump: once per main-loop pass it empties SDL's queue into the keyboard and mouse
// state, tells the game object of focus and screen-mode changes, handles the few global key
// combinations and runs the quit path; it also answers other programs' requests of the X
// clipboard. In the background with a window open it sleeps 50 ms a pass. SDL's own pump, which
// reads the display, is left out of a pass that follows a quiet wait (NoteDisplayQuiet) while
// nothing else needs it.
#pragma once

#include <stdint.h>

struct SDL_KeyboardEvent;

// The program has input focus; full screen always counts as focus.
extern int g_bAppActive;

// The program's window can be seen: false from the moment it is iconified, moved to another
// desktop or otherwise unmapped until it shows again (or takes focus, a key or a button, which
// only a window that shows can). Full screen always counts as shown. The game sends no pictures
// while it is false.
bool        IsAppShown();

void        PumpEvents();
// The main loop's wait saw nothing arrive on the display connection: the next pass's pump may
// take only what the program queued itself.
void        NoteDisplayQuiet();
// Counts input as it arrives: every event the pump takes from SDL, and what the other input
// sources (joysticks, the mice read apart from SDL) note. A game that rests on a still picture
// draws again at the first step after the count moves.
void        NoteInputActivity();
uint32_t    GetInputActivityCount();
// The engine key code of a key event: the small codes of the special keys, otherwise the event's
// 16-bit character (0 for a key without one).
uint32_t    MapSDLKey(const SDL_KeyboardEvent& event);
float       GetMouseRepeatDelay();                        // seconds before a held button repeats
float       GetMouseRepeatInterval();                     // seconds between repeats

// ---------------------------------------------------------------------------------------------
// The quit path: stop the sounds, set the shutting-down flag, delete the current playfield, save
// the statistics, release the multi-mouse input, hand the clipboard to a clipboard manager (on an
// X display), shut SDL down, _exit(0). The steps into later
// subsystems run through hooks that those subsystems install; a step without a hook does nothing.
// ---------------------------------------------------------------------------------------------

enum EQuitHook
{
    kQuitHookStopSounds,          // every playing sound
    kQuitHookDeletePlayfield,     // the current playfield, which keeps a game in progress
    kQuitHookSaveStats,           // the player statistics
    kQuitHookReleaseMice,         // the multi-mouse input
    kQuitHookCount
};

typedef void (*QuitHook)();

void        SetQuitHook(EQuitHook step, QuitHook hook);   // null removes it
QuitHook    GetQuitHook(EQuitHook step);

// ---------------------------------------------------------------------------------------------
// The screen frame's part, installed by it: whether it is ready (a video mode is set), whether it
// is in full screen, and switching. Without hooks the screen is not ready: Alt+Return is dropped
// and focus changes count as they come.
// ---------------------------------------------------------------------------------------------

typedef bool (*ScreenStateHook)();
typedef void (*ScreenFullScreenSetter)(bool fullScreen);

void        SetScreenModeHooks(ScreenStateHook isReady, ScreenStateHook isFullScreen,
                               ScreenFullScreenSetter setFullScreen);

// The millisecond clock of double clicks. Tests drive their own; null restores GetTickCount.
typedef uint32_t (*InterfaceClock)();
void        SetInterfaceClock(InterfaceClock clock);

// What the pump sleeps with in the background (milliseconds). Tests record the sleeps; null
// restores SDL_Delay.
typedef void (*PumpSleeper)(uint32_t milliseconds);
void        SetPumpSleeper(PumpSleeper sleeper);

// What tells the pump that Xlib holds nothing for SDL (null restores IsDisplayConnectionIdle) and
// SDL's own pump (null restores SDL_PumpEvents). Tests count the pumps.
typedef bool (*DisplayIdleQuery)();
typedef void (*DisplayPump)();
void        SetDisplayPumpHooks(DisplayIdleQuery isIdle, DisplayPump pump);
