// The frame-rate counter on a clock the test drives.
#include "FrameRateCounter.h"

#include "Debug.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

namespace {

int64_t s_Now = 0;
int64_t TestClock() { return s_Now; }

class FrameRateCounterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool s_Registered = TestIsolation::AddReset([] { SetClockSource(nullptr); });
        (void)s_Registered;
        s_Now = 5000000;
        SetClockSource(&TestClock);
        m_Counter.Init();
    }
    void TearDown() override    { SetClockSource(nullptr); }

    float UpdateAfter(int64_t microseconds)
    {
        s_Now += microseconds;
        return m_Counter.Update();
    }

    CFrameRateCounter m_Counter;
};

TEST_F(FrameRateCounterTest, AnswersZeroUntilThirtySamplesThenTheRate)
{
    EXPECT_EQ(0.0f, m_Counter.Update());                    // only sets the mark
    EXPECT_EQ(0.0f, m_Counter.GetLastFrameRate());
    for (int i = 1; i <= 29; ++i)
        EXPECT_EQ(0.0f, UpdateAfter(16667)) << "update " << i;
    EXPECT_NEAR(60.0f, UpdateAfter(16667), 0.01f);
    EXPECT_NEAR(60.0f, m_Counter.GetLastFrameRate(), 0.01f);
    // The ring forgets the oldest sample: ten 10 ms frames among twenty of 16.667 ms.
    float rate = 0;
    for (int i = 0; i < 10; ++i)
        rate = UpdateAfter(10000);
    EXPECT_NEAR(30.0f / (20 * 0.016667f + 10 * 0.010f), rate, 0.01f);
    EXPECT_FLOAT_EQ(100.0f, m_Counter.GetLastFrameRate());
}

TEST_F(FrameRateCounterTest, APauseCountsAsOneSecondAtMost)
{
    m_Counter.Update();
    for (int i = 0; i < 29; ++i)
        UpdateAfter(20000);
    // 29 samples of 20 ms and one of 5 s capped to 1 s: 30 / 1.58 s.
    EXPECT_NEAR(30.0f / 1.58f, UpdateAfter(5000000), 0.001f);
    EXPECT_FLOAT_EQ(1.0f, m_Counter.GetLastFrameRate());
}

TEST_F(FrameRateCounterTest, AMarkStartsTheIntervalAndInitForgetsEverything)
{
    m_Counter.Update();
    float rate = 0;
    for (int i = 0; i < 30; ++i) {
        s_Now += 50000;                 // time outside the measured part
        m_Counter.Mark();
        rate = UpdateAfter(10000);
    }
    EXPECT_FLOAT_EQ(100.0f, rate);      // 10 ms measured each time, not 60
    m_Counter.Init();
    EXPECT_EQ(0.0f, m_Counter.GetLastFrameRate());
    EXPECT_EQ(0.0f, UpdateAfter(10000));
}

TEST_F(FrameRateCounterTest, AnIntervalAcrossTheLow32BitWrapIsMeasuredRight)
{
    s_Now = (int64_t(1) << 32) - 5000;
    m_Counter.Update();
    UpdateAfter(10000);
    EXPECT_FLOAT_EQ(100.0f, m_Counter.GetLastFrameRate());
}

} // namespace
