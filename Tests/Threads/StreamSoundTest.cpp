// Streamed sounds on OpenAL Soft's null driver (which runs in real time): their service threads,
// the end of a short file, loops, cross-fades, loudness and the stop and reap cycle, also under
// ThreadSanitizer.
#include "SoundFileFixtures.h"

#include "FileTestSupport.h"
#include "SoundDevice.h"
#include "StreamSound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using namespace SoundFileFixtures;

typedef std::chrono::steady_clock Clock;

class StreamSoundTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Device.Opened());
        // 44,100 Hz stereo: 0.25 s; mono 22,050 Hz: 20,000 and 60,000 bytes.
        FileTestSupport::WriteDiskFile("Stereo.wav", Wave16(2, 44100, Sine(11025, 2, 44100, 440, 8000)));
        FileTestSupport::WriteDiskFile("Mono44.wav", Wave16(1, 44100, Sine(11025, 1, 44100, 440, 8000)));
        FileTestSupport::WriteDiskFile("Stereo22.wav", Wave16(2, 22050, Sine(5000, 2, 22050, 440, 8000)));
        FileTestSupport::WriteDiskFile("Short.wav", Wave16(1, 22050, Sine(10000, 1, 22050, 441, 8000)));
        FileTestSupport::WriteDiskFile("Long.wav", Wave16(1, 22050, Sine(30000, 1, 22050, 441, 8000)));
    }

    static double WaitWhilePlaying(CStreamSound& stream, double limit)
    {
        const Clock::time_point start = Clock::now();
        while (stream.IsPlaying() && Clock::now() - start < std::chrono::duration<double>(limit))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    CScopedOpenALDevice m_Device;
};

TEST_F(StreamSoundTest, AStreamEndsAfterItsRealLengthAndIsReaped)
{
    const struct { const char* m_Name; double m_Seconds; } cases[] = {
        {"Short.wav", 20000.0 / 44100.0},       // shorter than the ten buffers: padded
        {"Long.wav", 60000.0 / 44100.0},        // refilled by the service thread
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CStreamSound stream;
        ASSERT_TRUE(stream.Play(c.m_Name, 0, false));
        EXPECT_TRUE(stream.IsPlaying());
        EXPECT_TRUE(stream.HasServiceThread());
        EXPECT_NEAR(c.m_Seconds, stream.GetDuration(), 1e-4);
        const double seconds = WaitWhilePlaying(stream, 3.0);
        EXPECT_GT(seconds, c.m_Seconds - 0.06);
        EXPECT_LT(seconds, c.m_Seconds + 0.2);
        EXPECT_EQ(0u, stream.GetPlayPosition());
        stream.Reap();
        EXPECT_FALSE(stream.HasServiceThread());
        EXPECT_EQ(0.0f, stream.GetDuration());
    }
}

TEST_F(StreamSoundTest, PlayPositionIsTheStartOfTheBufferBeingHeard)
{
    // 44,100 Hz stereo for 2 s (352,800 bytes, refilled while it plays): the position counts the
    // bytes read less the queued buffers not yet played, so it lies within one buffer behind what
    // has been heard, never ahead of it.
    FileTestSupport::WriteDiskFile("Music.wav", Wave16(2, 44100, Sine(88200, 2, 44100, 440, 8000)));
    const double bytesPerSecond = 44100.0 * 4;
    CStreamSound stream;
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(stream.Play("Music.wav", 0, false));
    uint32_t last = 0;
    for (int look = 0; look < 5; ++look) {
        SCOPED_TRACE(look);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const double before = std::chrono::duration<double>(Clock::now() - start).count();
        const uint32_t position = stream.GetPlayPosition();
        const double after = std::chrono::duration<double>(Clock::now() - start).count();
        // Whole buffers until the last read reached the end of the data; after it the short last
        // part (352,800 mod 10,000 bytes) is counted in too.
        EXPECT_TRUE(position % kStreamBufferBytes == 0 || position % kStreamBufferBytes == 352800 % kStreamBufferBytes)
            << position;
        EXPECT_LE(position, after * bytesPerSecond + 0.05 * bytesPerSecond);
        // The null driver's mixer may lag a busy machine a little.
        EXPECT_GE(position + kStreamBufferBytes + 0.25 * bytesPerSecond, before * bytesPerSecond);
        EXPECT_GE(position, last);
        last = position;
    }
    EXPECT_GT(last, 150000u) << "the refills kept it going past Play's ten buffers";
    stream.Stop();
}

TEST_F(StreamSoundTest, TheServiceThreadWakesOnlyForPassesWithWork)
{
    // A thread that looked every 50 ms would run a pass per period of each stream's length (27
    // and 30 here); one that sleeps until a refill or the end is due runs a handful (the end
    // may take a second look when the mixer marks the last buffer played late), and the stream
    // still ends on time.
    FileTestSupport::WriteDiskFile("Music.wav", Wave16(2, 44100, Sine(66150, 2, 44100, 440, 8000)));
    const struct { const char* m_Name; double m_Seconds; uint32_t m_MostPasses; } cases[] = {
        {"Long.wav", 60000.0 / 44100.0, 2},     // whole in Play's buffers: only the end
        {"Music.wav", 1.5, 6},                  // three refills of seven buffers, then the end
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CStreamSound stream;
        ASSERT_TRUE(stream.Play(c.m_Name, 0, false));
        const double seconds = WaitWhilePlaying(stream, 4.0);
        EXPECT_GT(seconds, c.m_Seconds - 0.06);
        EXPECT_LT(seconds, c.m_Seconds + 0.2);
        stream.Reap();
        EXPECT_GE(stream.GetServicePassCount(), 1u);
        EXPECT_LE(stream.GetServicePassCount(), c.m_MostPasses);
    }
}

TEST_F(StreamSoundTest, ANewServiceThreadSleepsUntilItsFirstPassHasWork)
{
    // Play's ten buffers of a 1.36 s mono file last until the stream's end phase: nothing is due
    // before four of them (0.9 s) have played.
    CStreamSound stream;
    ASSERT_TRUE(stream.Play("Long.wav", 0, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(0u, stream.GetServicePassCount());
    EXPECT_TRUE(stream.IsPlaying());
    // A stop is not kept waiting for the planned pause.
    const Clock::time_point start = Clock::now();
    stream.Stop();
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.2);
    EXPECT_FALSE(stream.HasServiceThread());
}

TEST_F(StreamSoundTest, AQueuedCrossFadeWakesAThreadSleepingTowardsALargerBatch)
{
    // Alone, a 4 s mono stream sleeps until nine of its ten buffers have played (2 s); a cross-fade
    // queued meanwhile is mixed in at the next batch of four, so its thread runs a pass at once.
    FileTestSupport::WriteDiskFile("Song.wav", Wave16(1, 22050, Sine(88200, 1, 22050, 441, 8000)));
    CStreamSound stream;
    ASSERT_TRUE(stream.Play("Song.wav", 0, false));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const uint32_t before = stream.GetServicePassCount();
    EXPECT_LE(before, 1u);
    ASSERT_TRUE(stream.QueueCrossFade(1.0f, "Long.wav", false));
    const Clock::time_point start = Clock::now();
    while (stream.GetServicePassCount() == before && Clock::now() - start < std::chrono::seconds(3))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 0.3);
    EXPECT_TRUE(stream.IsPlaying());
    stream.Stop();
    EXPECT_FALSE(stream.HasServiceThread());
}

TEST_F(StreamSoundTest, PlayRefusesNamesItCannotRead)
{
    CStreamSound stream;
    EXPECT_FALSE(stream.Play(nullptr, 0, false));
    EXPECT_FALSE(stream.Play("", 0, false));
    EXPECT_FALSE(stream.Play("Missing.wav", 0, false));
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_FALSE(stream.HasServiceThread());
    EXPECT_EQ(0u, stream.GetPlayPosition());
    stream.Stop();      // not playing: nothing happens
    EXPECT_FALSE(stream.IsPlaying());
}

TEST_F(StreamSoundTest, ALoopKeepsPlayingUntilStopWhichWaitsForTheThread)
{
    CStreamSound stream;
    ASSERT_TRUE(stream.Play("Short.wav", 0, true));
    EXPECT_GT(WaitWhilePlaying(stream, 0.8), 0.79);
    EXPECT_TRUE(stream.IsPlaying());
    stream.Stop();
    EXPECT_FALSE(stream.IsPlaying());
    EXPECT_FALSE(stream.HasServiceThread());
    EXPECT_EQ(0u, stream.GetPlayPosition());
}

TEST_F(StreamSoundTest, CrossFadesNeedTheSameFormatAndRate)
{
    CStreamSound stream;
    ASSERT_TRUE(stream.Play("Stereo.wav", 0, true));
    EXPECT_FALSE(stream.QueueCrossFade(1.0f, "Mono44.wav", false));
    EXPECT_FALSE(stream.QueueCrossFade(1.0f, "Stereo22.wav", false));
    EXPECT_FALSE(stream.QueueCrossFade(1.0f, "Missing.wav", false));
    EXPECT_FALSE(stream.QueueCrossFade(1.0f, "", false));
    EXPECT_TRUE(stream.QueueCrossFade(1.0f, "Stereo.wav", false));
    EXPECT_TRUE(stream.SetCrossFadeMix(0.5f));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(stream.CommitCrossFade());
    EXPECT_TRUE(stream.IsPlaying());
    EXPECT_NEAR(0.25f, stream.GetDuration(), 1e-4);
    stream.Stop();
    EXPECT_FALSE(stream.HasServiceThread());
}

TEST_F(StreamSoundTest, AttenuationAddsTheMasterButNotTheEffectsVolume)
{
    CStreamSound stream;
    ASSERT_TRUE(stream.Play("Long.wav", 0, true));
    m_Device->SetMasterAttenuation(-500);
    m_Device->SetSFXVolume(0.5f);
    stream.SetAttenuation(-1000);
    EXPECT_EQ(-1000, stream.GetAttenuation());
    EXPECT_FALSE(stream.IsSilent());
    stream.SetMuted(true);
    EXPECT_TRUE(stream.IsSilent());
    stream.SetMuted(false);
    EXPECT_FALSE(stream.IsSilent());
    stream.SetAttenuation(-2900);
    EXPECT_TRUE(stream.IsSilent());     // -3400 with the master: silent
    m_Device->SetMasterAttenuation(0);
    EXPECT_TRUE(stream.IsSilent());     // the master reaches the stream when its gain is next set
    stream.SetAttenuation(-2900);
    EXPECT_FALSE(stream.IsSilent());
    stream.Stop();
}

TEST_F(StreamSoundTest, ManyPlayCrossFadeStopReapCyclesOnTwoStreams)
{
    CStreamSound first;
    CStreamSound second;
    for (int cycle = 0; cycle < 200; ++cycle) {
        CStreamSound& stream = cycle % 2 ? first : second;
        CStreamSound& other = cycle % 2 ? second : first;
        ASSERT_TRUE(stream.Play(cycle % 3 ? "Short.wav" : "Long.wav", uint32_t(cycle % 5) * 4000, cycle % 4 == 0));
        EXPECT_TRUE(stream.QueueCrossFade(0.5f, "Short.wav", cycle % 2 == 0));
        if (cycle % 20 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
        other.Reap();
        if (cycle % 2)
            stream.Stop();
        else
            other.Stop();
        stream.Reap();
    }
    first.Stop();
    second.Stop();
    EXPECT_FALSE(first.HasServiceThread());
    EXPECT_FALSE(second.HasServiceThread());
    EXPECT_EQ(2u, GetStreamSoundCount());
}

} // namespace
