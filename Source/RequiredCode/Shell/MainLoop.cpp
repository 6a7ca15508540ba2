// The main loop's pass and its wait for the next step.
//
// SDL 1.2 offers no wait that ends at a time or at an event, whichever comes first
// (SDL_WaitEvent is untimed and itself polls every 10 ms), and the display connection's
// descriptor is not SDL's to give on every video driver. So the wait sleeps on the monotonic
// clock in bounded slices and looks at SDL's queue between them: a few wake-ups per step cost
// next to nothing, input is seen within a slice, and the step's own time is kept exactly.
#include "MainLoop.h"

#include "Debug.h"
#include "EventPump.h"
#include "GameBase.h"
#include "PerformanceMonitorList.h"

#include <SDL.h>
#include <math.h>
#include <time.h>

#include <algorithm>

namespace {

// Without a game there is nothing to tick: the pass still runs at the game's rate.
const float kStepWithoutGame = 1.0f / 60.0f;

void SleepUntilMonotonic(int64_t microseconds)
{
    struct timespec until;
    until.tv_sec = time_t(microseconds / 1000000);
    until.tv_nsec = long(microseconds % 1000000) * 1000;
    // A signal ends the sleep early; the caller looks at the clock again.
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

bool IsSDLEventWaiting()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
}

const SMainLoopWaitHooks kRealHooks = { SleepUntilMonotonic, IsSDLEventWaiting };
SMainLoopWaitHooks g_Hooks = kRealHooks;

// The tick's answer as a time on the microsecond clock, rounded up: waking a microsecond early
// would find the step not yet due and cost a pass for nothing.
int64_t DueTime(double tickClock, float secondsLeft)
{
    if (!(secondsLeft > 0.0f))
        return int64_t(tickClock);
    return int64_t(tickClock) + int64_t(ceil(double(secondsLeft) * double(GetMicrosecondFrequency())));
}

} // namespace

void RunMainLoopPass()
{
    BeginProfileFrame();
    PumpEvents();
    int64_t due;
    if (g_pGame) {
        const float left = g_pGame->Tick();
        due = DueTime(g_pGame->GetLastClock(), left);
    } else {
        due = DueTime(double(GetMicroseconds()), kStepWithoutGame);
    }
    EndProfileFrame();
    WaitForNextStep(due);
}

void WaitForNextStep(int64_t dueMicroseconds)
{
    for (;;) {
        if (g_Hooks.m_IsEventWaiting())
            return;
        const int64_t now = GetMicroseconds();
        const int64_t left = dueMicroseconds - now;
        if (left <= 0)
            return;
        if (left <= kMainLoopMarginMicroseconds) {
            g_Hooks.m_SleepUntil(dueMicroseconds);
            return;
        }
        g_Hooks.m_SleepUntil(std::min(dueMicroseconds - kMainLoopMarginMicroseconds,
                                      now + kMainLoopSliceMicroseconds));
    }
}

void SetMainLoopWaitHooks(const SMainLoopWaitHooks* hooks)
{
    g_Hooks = hooks ? *hooks : kRealHooks;
}
