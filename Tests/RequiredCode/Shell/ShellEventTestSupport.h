// Shared by the shell's input tests: SDL over the dummy video driver, events pushed in-process,
// a millisecond clock the test drives, and a keyboard and mouse state emptied before each test.
#pragma once

#include "EventPump.h"
#include "KeyboardState.h"
#include "MouseState.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

// Feeds hand-built input to the shell's event code without a user. The push helpers zero an SDL
// event, fill in the fields they need and put it on SDL's own queue, where it waits until
// something polls. The fixture opens the video subsystem first, since it brings up the event
// queue, then drains it and installs the test clock. Time then stands still unless a test changes
// this variable. Keyboard and mouse state belong to the process, so each SetUp empties them.
inline uint32_t g_TestNow = 100000;

inline uint32_t ReadTestClock()
{
    return g_TestNow;
}

// Queues one event only, so a full key stroke takes a KEYDOWN call and a KEYUP call. A failed
// ASSERT_EQ returns from this helper, not from the calling test.
inline void PushKey(uint8_t type, SDLKey key, uint32_t mod, uint16_t unicode)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = SDLMod(mod);
    event.key.keysym.unicode = unicode;
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

inline void PushButton(uint8_t type, uint8_t button)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

inline void PushMotion(uint16_t x, uint16_t y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

inline void PushFocus(uint8_t gain, uint8_t state)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_ACTIVEEVENT;
    event.active.gain = gain;
    event.active.state = state;
    ASSERT_EQ(0, SDL_PushEvent(&event));
}

// Peeks, so the events stay queued for the pump. The answer stops at 64, the size of the array,
// and is -1 if SDL fails.
inline int CountQueuedEvents()
{
    SDL_Event events[64];
    return SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

class ShellEventTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_NE(nullptr, SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE)) << SDL_GetError();
        // Whatever SDL queued while setting the mode is not the test's.
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        SDL_SetModState(KMOD_NONE);
        SetInterfaceClock(ReadTestClock);
        g_TestNow += 10000;                 // no double-click series runs on from another test
        SetScreenModeHooks(nullptr, nullptr, nullptr);
        g_bAppActive = 1;
        CKeyboardState* keyboard = GetKeyboardState();
        keyboard->SetIgnoreInput(false);
        keyboard->Reset(true);
        CMouseState* mouse = GetMouseState();
        mouse->ReleaseAllButtons();
        // The wheel is changed by amounts, so adding the negative of what it holds brings it to
        // zero: 3 + -3 = 0.
        mouse->AddWheel(-mouse->GetWheel());
        mouse->HideSystemCursor();
        mouse->HideCursor();
    }
    void TearDown() override
    {
        // The clock and hooks outlive the fixture, so they are taken out for tests that do not use
        // it.
        SetInterfaceClock(nullptr);
        SetScreenModeHooks(nullptr, nullptr, nullptr);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};
