// The main loop: one pass pumps the events and ticks the game, then waits for the next step
// instead of spinning, waking early when input arrives.
#pragma once

#include <stdint.h>

// One pass of the main loop: the event pump, the game's tick (when a game exists) and the wait
// for the step after it. The program calls it forever; it ends through the quit path.
void        RunMainLoopPass();

// Waits until the monotonic clock (GetMicroseconds) reaches the due time or an event is waiting
// in the queue, whichever comes first; returns at once when the time has passed. The wait goes
// in slices with a look at the queue between them, so input is seen within a slice; the last
// stretch, shorter than the margin, is one sleep to the due time itself, so a step is never
// slept past by more than the system's wake-up delay, and no pass is spent short of it.
void        WaitForNextStep(int64_t dueMicroseconds);

const int64_t kMainLoopSliceMicroseconds  = 4000;   // longest sleep between looks at the queue
const int64_t kMainLoopMarginMicroseconds = 1000;   // before the due time: no more looks

// What the wait sleeps with and how it looks at the queue. Tests install their own (the clock
// itself is Debug's SetClockSource); null restores the real ones.
struct SMainLoopWaitHooks
{
    void    (*m_SleepUntil)(int64_t microseconds);  // until that monotonic time, or sooner
    bool    (*m_IsEventWaiting)();                  // something is in the event queue
};

void        SetMainLoopWaitHooks(const SMainLoopWaitHooks* hooks);
