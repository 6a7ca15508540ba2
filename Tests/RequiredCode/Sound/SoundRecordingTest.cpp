// What really comes out: OpenAL Soft's wave driver records the output of a child process (it reads
// its configuration once per process) into a WAV file that the test then reads sample by sample.
#include "SoundChildProcess.h"
#include "SoundFileFixtures.h"

#include "FileTestSupport.h"
#include "Sound.h"
#include "SoundOpenAL.h"
#include "StreamSound.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace SoundFileFixtures;

const uint32_t kRate = 22050;
const double kAmplitude = 10000.0;

std::vector<int16_t> TestSine(uint32_t frames)
{
    return Sine(frames, 1, kRate, 441.0, kAmplitude);
}

// Streams long enough for the service thread's refills. 440 Hz does not divide the rate, so a
// buffer of 10,000 bytes lost, repeated or played late shifts the phase of all that follows.
const uint32_t kLongStreamFrames = 88200;      // 4 s: 176,400 bytes, two refills after Play's fill
const uint32_t kLoopFrames = 66150;            // 3 s: 132,300 bytes, its end inside a refill

std::vector<int16_t> StreamSine(uint32_t frames)
{
    return frames > 50000 ? Sine(frames, 1, kRate, 440.0, kAmplitude) : TestSine(frames);
}

int EnvInt(const char* name)
{
    const char* value = getenv(name);
    return value ? atoi(value) : 0;
}

// The samples of a recorded WAV file (its sizes may be unfinished: the data runs to the end).
std::vector<int16_t> RecordedSamples(const std::string& path)
{
    const std::string bytes = FileTestSupport::ReadDiskFile(path);
    std::vector<int16_t> samples;
    const size_t data = bytes.find("data");
    if (data == std::string::npos)
        return samples;
    for (size_t at = data + 8; at + 1 < bytes.size(); at += 2)
        samples.push_back(int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
    return samples;
}

size_t FirstAudible(const std::vector<int16_t>& samples, size_t step, size_t channel)
{
    for (size_t i = channel; i < samples.size(); i += step)
        if (abs(samples[i]) > 2)
            return i / step;
    return samples.size();
}

// Records what a child test plays; the samples of the whole recording, interleaved.
std::vector<int16_t> Record(const char* childTest, const char* channels, std::vector<std::pair<std::string, std::string>> variables)
{
    char folder[4096];
    if (!getcwd(folder, sizeof folder))
        return {};
    const std::string output = std::string(folder) + "/Recorded.wav";
    const std::string conf = std::string(folder) + "/alsoft.conf";
    FileTestSupport::WriteDiskFile(conf, std::string("channels = ") + channels +
                                   "\nsample-type = int16\nfrequency = 22050\n[wave]\nfile = " + output + "\n");
    variables.push_back({"ALSOFT_DRIVERS", "wave"});
    variables.push_back({"ALSOFT_CONF", conf});
    variables.push_back({"MARLOWIND_SOUND_CHILD", "1"});
    const SoundChildProcess::SResult result = SoundChildProcess::RunTest(childTest, variables);
    EXPECT_EQ(0, result.m_Status) << result.m_Errors;
    return RecordedSamples(output);
}

void WaitWhilePlaying(CSound* sound)
{
    for (int i = 0; i < 400 && sound->IsPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// ---- the children -----------------------------------------------------------------------------------

TEST(SoundRecordingChild, DISABLED_PlaySine)
{
    if (!SoundChildProcess::IsChild())
        GTEST_SKIP();
    CScopedOpenALDevice device;
    ASSERT_TRUE(device.Opened());
    FileTestSupport::WriteDiskFile("Sine.wav", Wave16(1, kRate, TestSine(4410)));
    CSound* sound = device->CreateSound();
    ASSERT_TRUE(sound->LoadFile("Sine.wav", false, false, 0));
    sound->SetPan(EnvInt("SOUND_PAN"));
    sound->SetAttenuation(EnvInt("SOUND_ATTENUATION"));
    ASSERT_TRUE(sound->Play(0));
    WaitWhilePlaying(sound);
    EXPECT_FALSE(sound->IsPlaying());
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    device->DestroySound(sound);
}

TEST(SoundRecordingChild, DISABLED_Stream)
{
    if (!SoundChildProcess::IsChild())
        GTEST_SKIP();
    CScopedOpenALDevice device;
    ASSERT_TRUE(device.Opened());
    const uint32_t frames = EnvInt("STREAM_FRAMES") > 0 ? uint32_t(EnvInt("STREAM_FRAMES")) : 30000u;
    FileTestSupport::WriteDiskFile("Stream.wav", Wave16(1, kRate, StreamSine(frames)));
    if (EnvInt("STREAM_LOOP")) {
        // Round once and on for a second, then stop.
        CStreamSound stream;
        ASSERT_TRUE(stream.Play("Stream.wav", 0, true));
        std::this_thread::sleep_for(std::chrono::duration<double>(double(frames) / kRate + 1.3));
        EXPECT_TRUE(stream.IsPlaying());
        stream.Stop();
        EXPECT_FALSE(stream.HasServiceThread());
    } else {
        CStreamSound stream;
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(stream.Play("Stream.wav", 0, false));
        stream.SetPan(EnvInt("SOUND_PAN"));
        while (stream.IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(8))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double length = double(frames) / kRate;
        EXPECT_GT(seconds, length - 0.05);
        EXPECT_LT(seconds, length + 0.2);
        stream.Reap();
        EXPECT_FALSE(stream.HasServiceThread());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

// ---- the checks ----------------------------------------------------------------------------------------

TEST(SoundRecording, MonoOutputIsTheFileSampleForSampleAndHalvesAtMinus1666)
{
    const std::vector<int16_t> source = TestSine(4410);
    const size_t sourceStart = FirstAudible(source, 1, 0);
    const std::vector<int16_t> full = Record("SoundRecordingChild.DISABLED_PlaySine", "mono", {});
    const size_t start = FirstAudible(full, 1, 0);
    ASSERT_GE(full.size(), start + source.size() - sourceStart);
    for (size_t i = sourceStart; i < source.size(); ++i)
        ASSERT_NEAR(source[i], full[start + i - sourceStart], 2) << "sample " << i;

    const std::vector<int16_t> half = Record("SoundRecordingChild.DISABLED_PlaySine", "mono",
                                             {{"SOUND_ATTENUATION", "-1666"}});
    int peak = 0;
    for (int16_t v : half)
        peak = std::max(peak, abs(int(v)));
    EXPECT_NEAR(0.5, peak / kAmplitude, 0.005);
}

TEST(SoundRecording, FullPanSilencesTheOtherStereoChannel)
{
    const struct { const char* m_Pan; size_t m_Silent; } cases[] = {{"10000", 0}, {"-10000", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Pan);
        const std::vector<int16_t> stereo = Record("SoundRecordingChild.DISABLED_PlaySine", "stereo",
                                                   {{"SOUND_PAN", c.m_Pan}});
        ASSERT_GT(stereo.size(), 8000u);
        int silentPeak = 0;
        int heardPeak = 0;
        for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
            silentPeak = std::max(silentPeak, abs(int(stereo[i + c.m_Silent])));
            heardPeak = std::max(heardPeak, abs(int(stereo[i + 1 - c.m_Silent])));
        }
        EXPECT_LE(silentPeak, 2);
        EXPECT_GT(heardPeak, 5000);
    }
}

TEST(SoundRecording, FullPanOfAStreamSilencesTheOtherStereoChannel)
{
    const struct { const char* m_Pan; size_t m_Silent; } cases[] = {{"10000", 0}, {"-10000", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Pan);
        const std::vector<int16_t> stereo = Record("SoundRecordingChild.DISABLED_Stream", "stereo", {{"SOUND_PAN", c.m_Pan}});
        ASSERT_GT(stereo.size(), 60000u);
        int silentPeak = 0;
        int heardPeak = 0;
        for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
            silentPeak = std::max(silentPeak, abs(int(stereo[i + c.m_Silent])));
            heardPeak = std::max(heardPeak, abs(int(stereo[i + 1 - c.m_Silent])));
        }
        EXPECT_LE(silentPeak, 2);
        EXPECT_GT(heardPeak, 5000);
    }
}

TEST(SoundRecording, StreamsAreHeardWholeWithoutAGapAndEndOnTime)
{
    // 30,000 samples fit the ten buffers Play fills (the rest is padding); 88,200 need the
    // service thread's refills to arrive before the queue runs dry.
    for (const uint32_t frames : {30000u, kLongStreamFrames}) {
        SCOPED_TRACE(frames);
        const std::vector<int16_t> source = StreamSine(frames);
        const size_t sourceStart = FirstAudible(source, 1, 0);
        const std::vector<int16_t> recorded = Record("SoundRecordingChild.DISABLED_Stream", "mono",
                                                     {{"STREAM_FRAMES", std::to_string(frames)}});
        const size_t start = FirstAudible(recorded, 1, 0);
        ASSERT_GE(recorded.size(), start + source.size() - sourceStart);
        for (size_t i = sourceStart; i < source.size(); ++i)
            ASSERT_NEAR(source[i], recorded[start + i - sourceStart], 2) << "sample " << i;
        // Silence follows (the padding of the buffers, then nothing).
        for (size_t i = start + source.size() - sourceStart; i < recorded.size() && i < start + source.size() + 2000; ++i)
            ASSERT_NEAR(0, recorded[i], 2) << "sample " << i;
    }
}

TEST(SoundRecording, ALoopingStreamGoesOnFromItsStartWithoutAGap)
{
    // The end of the data falls inside a refill: the pass after it rewinds the reader, and the
    // first second of the file follows its last sample at once.
    const std::vector<int16_t> source = StreamSine(kLoopFrames);
    const size_t sourceStart = FirstAudible(source, 1, 0);
    const std::vector<int16_t> recorded = Record("SoundRecordingChild.DISABLED_Stream", "mono",
                                                 {{"STREAM_FRAMES", std::to_string(kLoopFrames)}, {"STREAM_LOOP", "1"}});
    const size_t start = FirstAudible(recorded, 1, 0);
    const size_t heard = kLoopFrames + kRate;
    ASSERT_GE(recorded.size(), start + heard - sourceStart);
    for (size_t i = sourceStart; i < heard; ++i)
        ASSERT_NEAR(source[i % kLoopFrames], recorded[start + i - sourceStart], 2) << "sample " << i;
}

} // namespace
