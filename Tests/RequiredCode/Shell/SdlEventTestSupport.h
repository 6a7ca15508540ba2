// The user's input as SDL gives it, for tests that drive the event pump: events queued for the
// pump's next pass.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

namespace SdlEventTestSupport {

inline void PushEvent(const SDL_Event& event)
{
    SDL_Event copy = event;
    ASSERT_EQ(0, SDL_PushEvent(&copy));
}

inline void PushMouseMotion(int32_t x, int32_t y)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = SDL_MOUSEMOTION;
    event.motion.x = uint16_t(x);
    event.motion.y = uint16_t(y);
    PushEvent(event);
}

// The left button pressed or let go, at the point.
inline void PushLeftButton(bool down, int32_t x = 0, int32_t y = 0)
{
    SDL_Event event;
    memset(&event, 0, sizeof(event));
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = uint16_t(x);
    event.button.y = uint16_t(y);
    PushEvent(event);
}

// A key pressed, giving the character, and let go.
inline void PushKeyStroke(SDLKey key, uint16_t unicode)
{
    for (Uint8 type : { Uint8(SDL_KEYDOWN), Uint8(SDL_KEYUP) }) {
        SDL_Event event;
        memset(&event, 0, sizeof(event));
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.unicode = type == SDL_KEYDOWN ? unicode : 0;
        PushEvent(event);
    }
}

} // namespace SdlEventTestSupport
