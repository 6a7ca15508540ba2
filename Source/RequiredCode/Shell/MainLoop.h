// The main loop: one pass pumps the events and ticks the game, then waits for the next step
// instead of spinning, waking early when input arrives.
#pragma once

#include <stdint.h>

// One pass of the main loop: the event pump, the game's tick (when a game exists) and the wait
// for the step after it. The program calls it forever; it ends through the quit path.
void        RunMainLoopPass();

// Waits until the monotonic clock (GetMicroseconds) reaches the due time; returns at once when
// the time has passed or an event is already in SDL's queue. On an X display the wait sleeps on
// the display connection and also ends when input comes, for the next pass to take in;
// elsewhere input waits in the queue for that pass. No sleep ends later than the due time but
// by the system's wake-up delay, which the tick carries into the next step.
void        WaitForNextStep(int64_t dueMicroseconds);

// How the wait sleeps and looks at the queue. Tests install their own (the clock itself is
// Debug's SetClockSource); null restores the real ones.
struct SMainLoopWaitHooks
{
    // Until that monotonic time, or sooner.
    void    (*m_SleepUntil)(int64_t microseconds);
    // Until that monotonic time or until input may have come, whichever is first; false, at
    // once, when input cannot be watched for (no display connection).
    bool    (*m_WaitForInputUntil)(int64_t microseconds);
    // Something is already in SDL's event queue.
    bool    (*m_IsEventWaiting)();
};

void        SetMainLoopWaitHooks(const SMainLoopWaitHooks* hooks);
