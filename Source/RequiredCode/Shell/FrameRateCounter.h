// A rate per second over the last 30 intervals between marks: the game keeps one for each value
// of its frame-rate line. Mark at the start of what is measured and update at its end, or update
// only, each update then serving as the next mark. Main thread only.
#pragma once

#include <stdint.h>

class CFrameRateCounter
{
public:
    static const uint32_t kSampleCount = 30;

    void        Init();         // forgets every sample and the mark
    void        Mark();         // the clock now becomes the last mark
    // Adds the time since the last mark as a sample (at most one second) and answers the rate:
    // 0 until 30 samples were taken, then samples per second over the last 30. The first update
    // after Init only sets the mark.
    float       Update();
    // The rate of the most recent sample alone; 0 before any sample, or when it took no time.
    float       GetLastFrameRate() const;

private:
    uint64_t    m_Samples[kSampleCount];    // microseconds
    uint64_t    m_Total;                    // sum of the ring
    uint64_t    m_LastMark;                 // 0: none yet
    uint32_t    m_WriteIndex;
    uint32_t    m_SampleCount;              // capped at 30
    uint32_t    m_ClockFrequency;           // ticks per second of the clock
    float       m_LastRate;
};
