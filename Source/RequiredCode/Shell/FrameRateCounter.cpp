/*
 * Keeps a ring of intervals together with their running sum, so that each update costs one
 * subtraction and one addition however long the ring is.
 */
#include "FrameRateCounter.h"

#include "Debug.h"

#include <string.h>

void CFrameRateCounter::Init()
{
    memset(m_Samples, 0, sizeof m_Samples);
    m_Total = 0;
    m_LastMark = 0;
    m_WriteIndex = 0;
    m_SampleCount = 0;
    m_ClockFrequency = uint32_t(GetMicrosecondFrequency());
    m_LastRate = 0;
}

void CFrameRateCounter::Mark()
{
    m_LastMark = uint64_t(GetMicroseconds());
}

float CFrameRateCounter::Update()
{
    m_LastRate = 0;
    const uint64_t now = uint64_t(GetMicroseconds());
    if (m_LastMark != 0) {
        if (m_SampleCount < kSampleCount)
            ++m_SampleCount;
        // Low 32 bits on both sides: an interval across their wrap still comes out right.
        uint64_t sample = uint32_t(uint32_t(now) - uint32_t(m_LastMark));
        if (sample > m_ClockFrequency)
            sample = m_ClockFrequency;
        // The slot about to be overwritten leaves the sum first. After Init it holds 0, so filling
        // the ring needs no special case.
        m_Total = m_Total - m_Samples[m_WriteIndex] + sample;
        m_Samples[m_WriteIndex] = sample;
        m_WriteIndex = m_WriteIndex + 1 == kSampleCount ? 0 : m_WriteIndex + 1;
        // With 30 samples of 20000 ticks and 1000000 ticks a second the sum is 600000 and the rate
        // 50.
        if (m_Total != 0 && m_SampleCount == kSampleCount)
            m_LastRate = float(m_ClockFrequency) * float(m_SampleCount) / float(m_Total);
    }
    m_LastMark = now;
    return m_LastRate;
}

float CFrameRateCounter::GetLastFrameRate() const
{
    const uint64_t sample = m_Samples[m_WriteIndex == 0 ? kSampleCount - 1 : m_WriteIndex - 1];
    return sample ? float(m_ClockFrequency) / float(sample) : 0.0f;
}
