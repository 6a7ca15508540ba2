// The main loop's pass and its wait for the next step.
//
// SDL 1.2 offers no wait that ends at a time or at an event, whichever comes first:
// SDL_WaitEvent has no time limit and itself polls every 10 ms. Under X the events come over
// one connection, so the wait sleeps on that descriptor with the step's time as the limit
// (one wake-up a step when idle, at once when input comes). SDL's queue is taken in and looked
// at before every sleep, so nothing already read from the connection waits behind it. Events
// that do not come over the connection (pushed by the program itself) and every other video
// driver are served by sleeping in slices with a look at the queue between them. Either way an
// event is handled no later than the next step, whose time the wait never oversleeps.
#include "MainLoop.h"

#include "Debug.h"
#include "DisplayConnection.h"
#include "EventPump.h"
#include "GameBase.h"
#include "PerformanceMonitorList.h"

#include <SDL.h>
#include <math.h>
#include <poll.h>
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

bool WaitForDisplayInputUntil(int64_t microseconds)
{
    const int descriptor = GetDisplayConnectionDescriptor();
    if (descriptor < 0)
        return false;
    const int64_t left = microseconds - GetMicroseconds();
    if (left <= 0)
        return true;
    struct pollfd watch;
    watch.fd = descriptor;
    watch.events = POLLIN;
    watch.revents = 0;
    struct timespec timeout;
    timeout.tv_sec = time_t(left / 1000000);
    timeout.tv_nsec = long(left % 1000000) * 1000;
    // A connection that has failed stays readable for ever: sleep in slices instead (SDL's
    // pump meets the failure and ends the program through its quit path).
    if (ppoll(&watch, 1, &timeout, nullptr) > 0 && (watch.revents & (POLLERR | POLLHUP | POLLNVAL)))
        return false;
    return true;
}

bool IsSDLEventWaiting()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_PumpEvents();
    SDL_Event event;
    return SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0;
}

const SMainLoopWaitHooks kRealHooks = { SleepUntilMonotonic, WaitForDisplayInputUntil, IsSDLEventWaiting };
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
        if (now >= dueMicroseconds)
            return;
        if (!g_Hooks.m_WaitForInputUntil(dueMicroseconds))
            g_Hooks.m_SleepUntil(std::min(dueMicroseconds, now + kMainLoopSliceMicroseconds));
    }
}

void SetMainLoopWaitHooks(const SMainLoopWaitHooks* hooks)
{
    g_Hooks = hooks ? *hooks : kRealHooks;
}
