// The main loop's pass and its wait for the next step.
//
// SDL 1.2 offers no wait that ends at a time or at an event, whichever comes first:
// SDL_WaitEvent has no time limit and itself polls every 10 ms. Under X the events come over
// one connection, so the wait sleeps on that descriptor with the step's time as the limit: one
// wake-up a step when idle, at once when input comes. Elsewhere it sleeps to the step's time.
// Looking at SDL's queue costs a pump of the display each time, so the wait does not poll
// it: an event that comes while the program sleeps is taken in by the next pass's pump, which
// runs before that step's update, so it is handled in the step after it arrives either way.
#include "MainLoop.h"

#include "Debug.h"
#include "DisplayConnection.h"
#include "EventPump.h"
#include "GameBase.h"
#include "PerformanceMonitorList.h"
#include "X11Clipboard.h"

#include <SDL.h>
#include <math.h>
#include <poll.h>
#include <time.h>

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
    if (descriptor < 0 && GetX11ClipboardDescriptor() < 0)
        return false;
    const int64_t left = microseconds - GetMicroseconds();
    if (left <= 0 || HasX11ClipboardQueuedEvents())
        return true;
    // Another program's request of the clipboard wakes the loop as input does: the pump
    // answers it.
    struct pollfd watch[2];
    nfds_t count = 0;
    int displayWatch = -1, clipboardWatch = -1;
    const int descriptors[] = {descriptor, GetX11ClipboardDescriptor()};
    for (int fd : descriptors) {
        if (fd < 0)
            continue;
        if (fd == descriptors[0])
            displayWatch = int(count);
        else
            clipboardWatch = int(count);
        watch[count].fd = fd;
        watch[count].events = POLLIN;
        watch[count].revents = 0;
        ++count;
    }
    struct timespec timeout;
    timeout.tv_sec = time_t(left / 1000000);
    timeout.tv_nsec = long(left % 1000000) * 1000;
    const int ready = ppoll(watch, count, &timeout, nullptr);
    // A connection that has failed stays readable for ever: sleep to the step's time instead
    // (SDL's pump meets the failure and ends the program through its quit path).
    if (ready > 0)
        for (nfds_t i = 0; i < count; ++i)
            if (watch[i].revents & (POLLERR | POLLHUP | POLLNVAL))
                return false;
    // Nothing to read on a connection: the pump need not look at it.
    if (ready >= 0 && clipboardWatch >= 0 && watch[clipboardWatch].revents == 0)
        NoteX11ClipboardQuiet();
    if (ready >= 0 && displayWatch >= 0 && watch[displayWatch].revents == 0)
        NoteDisplayQuiet();
    return true;
}

// Only what is already in SDL's queue (pushed by the program during the pass); no pump.
bool IsSDLEventWaiting()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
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
    if (g_Hooks.m_IsEventWaiting())
        return;
    for (;;) {
        if (GetMicroseconds() >= dueMicroseconds)
            return;
        // Input has come or the time is up: either way the next pass takes it from here.
        if (g_Hooks.m_WaitForInputUntil(dueMicroseconds))
            return;
        g_Hooks.m_SleepUntil(dueMicroseconds);
    }
}

void SetMainLoopWaitHooks(const SMainLoopWaitHooks* hooks)
{
    g_Hooks = hooks ? *hooks : kRealHooks;
}
