// Streamed sounds on OpenAL Soft's null driver (which runs in real time): their service threads,
// the end of a short file, loops, cross-fades, loudness and the stop and reap cycle, also under
// ThreadSanitizer.
#include "SoundFileFixtures.h"

#include "FileTestSupport.h"
#include "SoundDevice.h"
#include "SoundReader.h"
#include "StreamLock.h"
#include "StreamSound.h"

#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

// Every stream reserves the blocks of its two readers when it is made: starting streams and
// cross-fades on all of them at once, and mixing the second files in, takes blocks without
// making any, and every block is back in the pool once the streams are gone.
TEST_F(StreamSoundTest, StreamsFindTheirDecodeAheadBlocksMadeWhenTheyStart)
{
    FileTestSupport::WriteDiskFile("RA.ogg", EncodeOgg(2, 44100, Sine(22050, 2, 44100, 440, 9000)));
    FileTestSupport::WriteDiskFile("RB.ogg", EncodeOgg(2, 44100, Sine(22050, 2, 44100, 660, 7000)));
    {
        std::vector<std::unique_ptr<CStreamSound>> streams;
        for (int i = 0; i < 3; ++i)
            streams.emplace_back(new CStreamSound);
        const uint32_t made = GetDecodeAheadPoolCount();
        const uint32_t scratches = GetScratchPoolCount();
        EXPECT_GE(made, 6u) << "two decode-ahead blocks for each of the three streams";
        EXPECT_GE(scratches, 3u) << "a scratch buffer for each stream's mixed-in reader";
        for (auto& stream : streams) {
            ASSERT_TRUE(stream->Play("RA.ogg", 0, true));
            ASSERT_TRUE(stream->QueueCrossFade(0.5f, "RB.ogg", false));
        }
        EXPECT_EQ(made, GetDecodeAheadPoolCount()) << "nothing made at the start of a stream";
        EXPECT_EQ(made - 6, GetDecodeAheadPoolFree()) << "each stream's two readers hold a block";
        // The second files are mixed in from the first refill on (0.25 s in).
        const Clock::time_point start = Clock::now();
        while (GetScratchPoolFree() + 3 > scratches && Clock::now() - start < std::chrono::seconds(3))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(scratches - 3, GetScratchPoolFree()) << "each mixing reader holds a scratch buffer";
        EXPECT_EQ(scratches, GetScratchPoolCount()) << "nothing made when mixing starts";
        for (auto& stream : streams)
            stream->Stop();
    }
    EXPECT_EQ(GetDecodeAheadPoolCount(), GetDecodeAheadPoolFree()) << "every block back in the pool";
    EXPECT_EQ(GetScratchPoolCount(), GetScratchPoolFree()) << "every scratch buffer back in the pool";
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

// ---- what a stream queues, with and without decoding ahead ------------------------------------

typedef std::vector<uint8_t> Bytes;

// The bytes a stream hands to the output, in queue order.
void CollectUpload(void* context, const uint8_t* bytes, uint32_t count)
{
    Bytes* sink = static_cast<Bytes*>(context);
    sink->insert(sink->end(), bytes, bytes + count);
}

// A committing stream's hook: the commit comes in the very pass that queued the first mixed refill
// (Play's ring holds the first file alone), so where it lands depends on the stream alone, not on
// when a busy test thread gets to run. The pass has finished with its readers by the time it
// uploads, and the stream lock it holds is the one a commit from another thread would take.
struct SCommitOnFirstMix
{
    Bytes*          m_Sink = nullptr;
    CStreamSound*   m_Stream = nullptr;
    size_t          m_RingBytes = 0;
    bool            m_Committed = false;
};

void CollectAndCommitOnFirstMix(void* context, const uint8_t* bytes, uint32_t count)
{
    SCommitOnFirstMix* commit = static_cast<SCommitOnFirstMix*>(context);
    CollectUpload(commit->m_Sink, bytes, count);
    if (!commit->m_Committed && commit->m_Sink->size() > commit->m_RingBytes) {
        commit->m_Committed = true;
        commit->m_Stream->CommitCrossFade();
    }
}

// Everything a reader without decode-ahead delivers from the file, read in one go.
Bytes DecodeWhole(const char* name)
{
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(name, 0));
    if (!reader)
        return Bytes();
    Bytes all(reader->GetLength());
    all.resize(reader->Read(all.data(), uint32_t(all.size())));
    return all;
}

// The base's samples from `from` on, mixed at 0.5 with the file's samples from `nextStart` on, by a
// reader of that file without decode-ahead.
Bytes MixedFrom(Bytes base, uint32_t from, const char* next, uint32_t nextStart)
{
    std::unique_ptr<CSoundReader> reader(OpenSoundReader(next, 0));
    if (!reader)
        return Bytes();
    reader->Seek(nextStart);
    for (uint32_t at = from; at < base.size(); at += 50000) {
        const uint32_t count = std::min<uint32_t>(50000, uint32_t(base.size()) - at);
        reader->MixInto(0.5f, base.data() + at, count, nullptr, 0);
    }
    return base;
}

// The first byte from `from` on where the two differ (the end of the shorter one when none does).
size_t FirstDifference(const Bytes& a, const Bytes& b, size_t from)
{
    const size_t end = std::min(a.size(), b.size());
    for (size_t i = from; i < end; ++i)
        if (a[i] != b[i])
            return i;
    return end;
}

bool SameRange(const Bytes& got, const Bytes& expected, size_t from, size_t to)
{
    return to <= got.size() && to <= expected.size() &&
           std::equal(got.begin() + long(from), got.begin() + long(to), expected.begin() + long(from));
}

enum EStreamCase { kPlain, kLoop, kOffset, kOddOffset, kAligned, kIndependent, kCommit, kShort, kHole };

struct SQueuedCase
{
    const char*     m_Name;
    EStreamCase     m_Case;
    const char*     m_File;
    uint32_t        m_Offset;
};

// Each case is streamed three times at once, decoding straight into the transfer buffer, in blocks
// smaller than a refill and in the full one-second blocks, and each stream's queued bytes must be
// what the file's own samples (and the mix of the second file) say they are: a loop repeats the
// file without a gap, a start offset starts there, an aligned cross-fade mixes the second file at
// the same position, an independent one from its start, a commit goes on with the second file's
// own bytes at the same position, and a damaged file gives what the decoder gives.
TEST_F(StreamSoundTest, DecodingAheadQueuesTheSameBytesAsDecodingStraight)
{
    FileTestSupport::WriteDiskFile("QA.ogg", EncodeOgg(2, 44100, Sine(66150, 2, 44100, 440, 9000)));     // 1.5 s
    FileTestSupport::WriteDiskFile("QB.ogg", EncodeOgg(2, 44100, Sine(66150, 2, 44100, 660, 7000)));
    FileTestSupport::WriteDiskFile("QShort.ogg", EncodeOgg(2, 44100, Sine(13230, 2, 44100, 550, 9000)));  // 0.3 s
    std::string hole = EncodeOgg(2, 44100, Sine(44100, 2, 44100, 330, 9000));
    const std::vector<size_t> pages = OggPageOffsets(hole);
    ASSERT_GT(pages.size(), 6u);
    const size_t damaged = pages[pages.size() / 2];
    hole[damaged + 30] = char(hole[damaged + 30] ^ 0x5A);
    hole[damaged + 40] = char(hole[damaged + 40] ^ 0x5A);
    FileTestSupport::WriteDiskFile("QHole.ogg", hole);

    const SQueuedCase cases[] = {
        {"plain", kPlain, "QA.ogg", 0},
        {"loop", kLoop, "QShort.ogg", 0},
        {"start offset", kOffset, "QA.ogg", 40000},
        {"start offset inside a frame", kOddOffset, "QA.ogg", 40002},
        {"cross-fade aligned", kAligned, "QA.ogg", 0},
        {"cross-fade independent", kIndependent, "QA.ogg", 0},
        {"commit mid-stream", kCommit, "QA.ogg", 0},
        {"shorter than a block and the ring", kShort, "QShort.ogg", 0},
        {"a hole in the file", kHole, "QHole.ogg", 0},
    };
    const uint32_t blocks[] = {0, 24000, kSoundDecodeAheadSize};
    const size_t kCases = sizeof(cases) / sizeof(cases[0]);
    const size_t kModes = sizeof(blocks) / sizeof(blocks[0]);
    std::vector<std::unique_ptr<CStreamSound>> streams;
    std::vector<Bytes> queued(kCases * kModes);
    std::vector<SCommitOnFirstMix> commits(kCases * kModes);
    for (size_t c = 0; c < kCases; ++c)
        for (size_t m = 0; m < kModes; ++m) {
            SetStreamDecodeAheadBytes(blocks[m]);
            streams.emplace_back(new CStreamSound);
            CStreamSound& stream = *streams.back();
            SCommitOnFirstMix& commit = commits[c * kModes + m];
            commit.m_Sink = &queued[c * kModes + m];
            commit.m_Stream = &stream;
            commit.m_RingBytes = 100000;
            if (cases[c].m_Case == kCommit)
                stream.SetUploadHook(CollectAndCommitOnFirstMix, &commit);
            else
                stream.SetUploadHook(CollectUpload, commit.m_Sink);
            ASSERT_TRUE(stream.Play(cases[c].m_File, cases[c].m_Offset, cases[c].m_Case == kLoop));
            const EStreamCase kind = cases[c].m_Case;
            if (kind == kAligned || kind == kCommit || kind == kIndependent) {
                ASSERT_TRUE(stream.QueueCrossFade(0.5f, "QB.ogg", kind == kIndependent));
            }
        }
    SetStreamDecodeAheadBytes(kSoundDecodeAheadSize);

    // The loops go on until the others have ended (1.5 s), then stop.
    for (size_t i = 0; i < streams.size(); ++i)
        if (cases[i / kModes].m_Case != kLoop)
            WaitWhilePlaying(*streams[i], 3.0);
    for (size_t i = 0; i < streams.size(); ++i) {
        streams[i]->Stop();
        streams[i]->Reap();
    }

    const Bytes a = DecodeWhole("QA.ogg");
    const Bytes b = DecodeWhole("QB.ogg");
    const Bytes shortFile = DecodeWhole("QShort.ogg");
    const Bytes holed = DecodeWhole("QHole.ogg");
    ASSERT_EQ(264600u, a.size());
    ASSERT_EQ(52920u, shortFile.size());
    for (size_t c = 0; c < kCases; ++c)
        for (size_t m = 0; m < kModes; ++m) {
            SCOPED_TRACE(testing::Message() << cases[c].m_Name << ", block " << blocks[m]);
            const Bytes& got = queued[c * kModes + m];
            switch (cases[c].m_Case) {
            case kPlain:
                EXPECT_TRUE(got == a);
                break;
            case kLoop: {
                // Play pads the short file with silence to the ring's size; the refills then
                // repeat it from its start without a gap.
                ASSERT_GT(got.size(), 100000 + 2 * shortFile.size());
                EXPECT_TRUE(SameRange(got, shortFile, 0, shortFile.size()));
                EXPECT_TRUE(std::all_of(got.begin() + long(shortFile.size()), got.begin() + 100000,
                                        [](uint8_t v) { return v == 0; }));
                for (size_t i = 100000; i < got.size(); ++i)
                    ASSERT_EQ(shortFile[(i - 100000) % shortFile.size()], got[i]) << "byte " << i;
                break;
            }
            case kOffset:
                EXPECT_TRUE(got == Bytes(a.begin() + 40000, a.end()));
                break;
            case kOddOffset:
                // The decoder starts at the frame that holds the offset; the stream counts the
                // bytes left from the offset itself and ends on the last whole frame before.
                ASSERT_EQ(a.size() - 40004, got.size());
                EXPECT_TRUE(std::equal(got.begin(), got.end(), a.begin() + 40000));
                break;
            case kAligned:
            case kIndependent:
            case kCommit: {
                // Play's ring is the first file alone; the first refill starts the mix.
                const size_t start = FirstDifference(got, a, 0);
                EXPECT_EQ(100000u, start);
                ASSERT_EQ(a.size(), got.size());
                const Bytes mixed = MixedFrom(a, uint32_t(start), "QB.ogg",
                                              cases[c].m_Case == kIndependent ? 0 : uint32_t(start));
                const size_t committed = FirstDifference(got, mixed, start);
                if (cases[c].m_Case == kCommit) {
                    EXPECT_GT(committed, start) << "mixed before the commit";
                    EXPECT_LT(committed, a.size() - 20000) << "committed well before the end";
                    EXPECT_TRUE(SameRange(got, b, committed, a.size())) << "the second file's own bytes from " << committed;
                } else {
                    EXPECT_EQ(a.size(), committed) << "mixed to the end";
                }
                break;
            }
            case kShort:
                ASSERT_EQ(100000u, got.size());
                EXPECT_TRUE(SameRange(got, shortFile, 0, shortFile.size()));
                EXPECT_TRUE(std::all_of(got.begin() + long(shortFile.size()), got.end(), [](uint8_t v) { return v == 0; }));
                break;
            case kHole:
                EXPECT_GT(holed.size(), 100000u);
                EXPECT_TRUE(got == holed);
                break;
            }
            // Every stream's queue also matches the one that decodes straight.
            EXPECT_TRUE(cases[c].m_Case == kLoop || cases[c].m_Case == kCommit || got == queued[c * kModes]);
        }
    streams.clear();
    EXPECT_EQ(GetDecodeAheadPoolCount(), GetDecodeAheadPoolFree()) << "every block back in the pool";
}

// A change of music on one stream: the new file's bytes follow the old file's without a buffer
// dropped, repeated or out of order, whether the old file is cut off mid-stream (its thread woken
// to end) or has ended by itself and its thread has left without being woken (no Reap between).
TEST_F(StreamSoundTest, AChangeOfMusicQueuesTheOldFilesBuffersThenTheNewFilesBytes)
{
    FileTestSupport::WriteDiskFile("MA.ogg", EncodeOgg(2, 44100, Sine(66150, 2, 44100, 440, 9000)));    // 1.5 s
    FileTestSupport::WriteDiskFile("MB.ogg", EncodeOgg(2, 44100, Sine(44100, 2, 44100, 660, 7000)));    // 1 s
    const Bytes a = DecodeWhole("MA.ogg");
    const Bytes b = DecodeWhole("MB.ogg");
    ASSERT_EQ(264600u, a.size());
    ASSERT_EQ(176400u, b.size());
    const struct { const char* m_Name; bool m_ToTheEnd; } cases[] = {
        {"cut off mid-stream", false},
        {"after the old file ended by itself", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        Bytes got;
        CStreamSound stream;
        stream.SetUploadHook(CollectUpload, &got);
        ASSERT_TRUE(stream.Play("MA.ogg", 0, false));
        if (c.m_ToTheEnd)
            EXPECT_LT(WaitWhilePlaying(stream, 4.0), 3.0);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        ASSERT_TRUE(stream.Play("MB.ogg", 0, false));
        EXPECT_LT(WaitWhilePlaying(stream, 4.0), 3.0) << "the new file is serviced to its end";
        stream.Reap();
        EXPECT_FALSE(stream.HasServiceThread());
        stream.SetUploadHook(nullptr, nullptr);

        // The old file's first buffers (all of it when it ended by itself), then the new file whole.
        ASSERT_GE(got.size(), b.size() + 100000);
        const size_t change = got.size() - b.size();
        if (c.m_ToTheEnd)
            EXPECT_EQ(a.size(), change);
        else
            EXPECT_EQ(0u, change % kStreamBufferBytes) << "the old file cut at a buffer's end";
        ASSERT_LE(change, a.size());
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + long(change), got.begin())) << "the old file's bytes in order";
        EXPECT_TRUE(std::equal(b.begin(), b.end(), got.begin() + long(change))) << "the new file's bytes in order";
    }
}

} // namespace
