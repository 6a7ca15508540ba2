// Sound readers over files the tests write: the WAV chunk scan and its damaged cases, the choice
// of reader, positions, the Ogg decoder with a damaged page, mixing and the scratch pool.
#include "SoundFileFixtures.h"

#include "File.h"
#include "MemFile.h"
#include "FileTestSupport.h"
#include "SoundReader.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace SoundFileFixtures;

// Writes the bytes to disk under the given name and opens them through the same function the game
// uses, so the name's extension takes part in the choice of reader. The caller owns the result,
// which is null when the file is refused.
std::unique_ptr<CSoundReader> Open(const char* name, const std::string& bytes)
{
    FileTestSupport::WriteDiskFile(name, bytes);
    return std::unique_ptr<CSoundReader>(OpenSoundReader(name, 0));
}

// Each sample is 7 above the one before, starting at -300, so for the short counts used here no
// two are equal and a read that begins at the wrong place shows at once. Sample 10, for example,
// is 10 * 7 - 300 = -230.
std::vector<int16_t> Ramp(uint32_t count)
{
    std::vector<int16_t> samples;
    for (uint32_t i = 0; i < count; ++i)
        samples.push_back(int16_t(i * 7 - 300));
    return samples;
}

// One file and what opening it must give. The format fields and m_Length, which counts data bytes,
// are compared only when m_Opens is true, so the refused rows just hold zeros there.
struct SWaveCase
{
    const char*     m_Name;
    std::string     m_Bytes;
    bool            m_Opens;
    uint16_t        m_Channels;
    uint32_t        m_Rate;
    uint16_t        m_Bits;
    uint32_t        m_Length;
};

TEST(SoundReaderTest, WaveChunkScanAcceptsPlayablePcmAndRefusesTheRest)
{
    const std::string pcm = SamplesLE(Ramp(50));     // 100 bytes
    const std::string fmt16 = Chunk("fmt ", FormatBody(1, 1, 22050, 16));
    const std::string stereo18 = Chunk("fmt ", FormatBody(1, 2, 44100, 16, true));
    std::string fact;
    AppendLE32(fact, 50);
    std::string truncated("RIFF");
    AppendLE32(truncated, 4096);
    truncated += "WAVE" + fmt16 + "dat";
    // Only a chunk header, with a size that would wrap a 32-bit position. It stands behind the
    // 12-byte RIFF header and the 24-byte fmt chunk, so its body starts at 44, and 44 + 0xFFFFFFF0
    // comes to 28 in 32 bits: a scan adding that way would step back into the fmt chunk.
    std::string hugeChunk("junk");
    AppendLE32(hugeChunk, 0xFFFFFFF0u);
    // The third argument of Chunk is the size written in the header when it differs from the body.
    // A data chunk that claims 5000 bytes but has 100 opens with length 100, while another chunk
    // that runs past the end makes the file refused. The fmt chunk may stand behind the data.
    const SWaveCase cases[] = {
        {"16-byte fmt", Riff(fmt16 + Chunk("data", pcm)), true, 1, 22050, 16, 100},
        {"18-byte fmt, stereo", Riff(stereo18 + Chunk("data", pcm)), true, 2, 44100, 16, 100},
        {"fact and unknown chunks, data first",
         Riff(Chunk("data", pcm) + Chunk("LIST", "abcd") + Chunk("fact", fact) + fmt16), true, 1, 22050, 16, 100},
        {"8-bit mono", Riff(Chunk("fmt ", FormatBody(1, 1, 11025, 8)) + Chunk("data", pcm)), true, 1, 11025, 8, 100},
        {"data longer than the file is clamped", Riff(fmt16 + Chunk("data", pcm, 5000)), true, 1, 22050, 16, 100},
        {"compressed", Riff(Chunk("fmt ", FormatBody(2, 1, 22050, 16)) + Chunk("data", pcm)), false, 0, 0, 0, 0},
        {"24-bit", Riff(Chunk("fmt ", FormatBody(1, 1, 22050, 24)) + Chunk("data", pcm)), false, 0, 0, 0, 0},
        {"no channels", Riff(Chunk("fmt ", FormatBody(1, 0, 22050, 16)) + Chunk("data", pcm)), false, 0, 0, 0, 0},
        {"rate 0", Riff(Chunk("fmt ", FormatBody(1, 1, 0, 16)) + Chunk("data", pcm)), false, 0, 0, 0, 0},
        {"no data chunk", Riff(fmt16), false, 0, 0, 0, 0},
        {"no fmt chunk", Riff(Chunk("data", pcm)), false, 0, 0, 0, 0},
        // The RIFF size promises more than the file holds, which ends inside a chunk header.
        {"truncated", truncated, false, 0, 0, 0, 0},
        {"chunk beyond the file's end", Riff(fmt16 + Chunk("LIST", "ab", 1000)), false, 0, 0, 0, 0},
        {"chunk size near 4 GB", Riff(fmt16 + hugeChunk + Chunk("data", pcm)), false, 0, 0, 0, 0},
    };
    for (const SWaveCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Every case rewrites the same file. The reader lives only for one pass of the loop, so
        // the previous one is closed before its file is replaced.
        std::unique_ptr<CSoundReader> reader = Open("Case.wav", c.m_Bytes);
        ASSERT_EQ(c.m_Opens, reader != nullptr);
        if (!reader)
            continue;
        EXPECT_NE(nullptr, dynamic_cast<CWaveSoundReader*>(reader.get()));
        SWaveFormat format;
        // Filling the struct with 0xEE makes a field that GetFormat leaves unset fail its check.
        // Without it, m_ExtraSize could be zero by chance, above all for the 16-byte fmt chunk,
        // which has no such field.
        memset(&format, 0xEE, sizeof format);
        ASSERT_TRUE(reader->GetFormat(&format));
        EXPECT_EQ(1, format.m_FormatTag);
        EXPECT_EQ(0, format.m_ExtraSize);
        EXPECT_EQ(c.m_Channels, format.m_Channels);
        EXPECT_EQ(c.m_Rate, format.m_SamplesPerSecond);
        EXPECT_EQ(c.m_Bits, format.m_BitsPerSample);
        EXPECT_EQ(c.m_Length, reader->GetLength());
        // The position counts from the data, not from the file's start, and the scan must leave
        // the reader there. In the row with the data first, that means going back after the fmt
        // chunk at the end was read.
        EXPECT_EQ(0, reader->Tell());
        std::vector<uint8_t> read(c.m_Length);
        EXPECT_EQ(c.m_Length, reader->Read(read.data(), c.m_Length));
        EXPECT_EQ(0, memcmp(read.data(), pcm.data(), c.m_Length));
    }
}

// The LIST chunk in front moves the data further into the file, so a Seek or Tell that mixed up
// file offsets and data offsets would give other samples than the ones expected here.
TEST(SoundReaderTest, SeekAndTellCountFromTheFirstSample)
{
    std::unique_ptr<CSoundReader> reader =
        Open("Seek.wav", Riff(Chunk("LIST", "0123456789") + Chunk("fmt ", FormatBody(1, 1, 22050, 16)) +
                              Chunk("data", SamplesLE(Ramp(50)))));
    ASSERT_TRUE(reader);
    uint8_t bytes[4];
    // Positions are bytes: 20 is sample 10, whose value is -230. As an unsigned 16-bit number that
    // is 65306, or the bytes 1A FF in file order, which is why both sides are compared as
    // uint16_t.
    reader->Seek(20);
    EXPECT_EQ(20, reader->Tell());
    ASSERT_EQ(4u, reader->Read(bytes, 4));
    EXPECT_EQ(uint16_t(10 * 7 - 300), uint16_t(bytes[0] | bytes[1] << 8));
    reader->Seek(0);
    ASSERT_EQ(4u, reader->Read(bytes, 4));
    EXPECT_EQ(uint16_t(-300), uint16_t(bytes[0] | bytes[1] << 8));
    // 100 bytes of 16-bit mono at 22050 Hz play at 44100 bytes a second, about 2.3 ms.
    EXPECT_FLOAT_EQ(100.0f / 44100.0f, reader->GetDuration());
}

// A RIFF file becomes a wave reader even when it is named .ogg. Otherwise the last extension
// decides, in any letter case: .ogg needs Vorbis data, and other names are taken as raw samples.
TEST(SoundReaderTest, ContentThenTheOggExtensionChooseTheReader)
{
    const std::string ogg = EncodeOgg(1, 22050, Sine(2205, 1, 22050, 441, 8000));
    const std::string wave = Wave16(1, 22050, Ramp(10));

    std::unique_ptr<CSoundReader> upper = Open("X.OGG", ogg);
    ASSERT_TRUE(upper);
    EXPECT_NE(nullptr, dynamic_cast<COggSoundReader*>(upper.get()));
    EXPECT_EQ(0, upper->Tell());

    std::unique_ptr<CSoundReader> riffNamedOgg = Open("Riff.ogg", wave);
    ASSERT_TRUE(riffNamedOgg);
    EXPECT_NE(nullptr, dynamic_cast<CWaveSoundReader*>(riffNamedOgg.get()));

    // Bytes that are not Vorbis under an Ogg name give no reader at all. They don't fall back to
    // the raw reader, which would play them as noise.
    EXPECT_EQ(nullptr, Open("NotVorbis.Ogg", std::string(300, 'z')));
    // Calls OpenSoundReader directly, because Open would first create the file that has to be
    // missing.
    EXPECT_EQ(nullptr, OpenSoundReader("Missing.wav", 0));

    // The content is a valid Ogg stream each time, so only the name can lead to the raw reader.
    // "X.ogg.bak" shows that an .ogg in the middle of the name doesn't count.
    const char* rawNames[] = {"X.snd", "X.ogg.bak", "NoExtension"};
    for (const char* name : rawNames) {
        SCOPED_TRACE(name);
        std::unique_ptr<CSoundReader> raw = Open(name, ogg);
        ASSERT_TRUE(raw);
        EXPECT_NE(nullptr, dynamic_cast<CRawSoundReader*>(raw.get()));
        // A raw file has no header to describe it, so the format is fixed: 16-bit mono at 22050
        // Hz, 2 bytes a block and 44100 bytes a second. The length is the whole file, with nothing
        // skipped at its start.
        SWaveFormat format;
        ASSERT_TRUE(raw->GetFormat(&format));
        EXPECT_EQ(1, format.m_Channels);
        EXPECT_EQ(22050u, format.m_SamplesPerSecond);
        EXPECT_EQ(16, format.m_BitsPerSample);
        EXPECT_EQ(2, format.m_BlockAlign);
        EXPECT_EQ(44100u, format.m_AverageBytesPerSecond);
        EXPECT_EQ(ogg.size(), raw->GetLength());
        EXPECT_EQ(0, raw->Tell());
    }
}

TEST(SoundReaderTest, OggDecodesWholeFramesAndSeeksInsideTheData)
{
    // Half a second of stereo: 22050 frames of 4 bytes are 88200 bytes once decoded.
    const uint32_t frames = 22050;
    std::unique_ptr<CSoundReader> reader = Open("Stereo.ogg", EncodeOgg(2, 44100, Sine(frames, 2, 44100, 440, 9000)));
    ASSERT_TRUE(reader);
    SWaveFormat format;
    ASSERT_TRUE(reader->GetFormat(&format));
    EXPECT_EQ(2, format.m_Channels);
    EXPECT_EQ(44100u, format.m_SamplesPerSecond);
    EXPECT_EQ(4, format.m_BlockAlign);
    EXPECT_EQ(176400u, format.m_AverageBytesPerSecond);
    EXPECT_EQ(frames * 4, reader->GetLength());
    EXPECT_NEAR(0.5f, reader->GetDuration(), 1e-4);

    // The buffer is 100 bytes longer than the data, so the read has to stop at the end by itself
    // and return the true length.
    std::vector<uint8_t> all(reader->GetLength() + 100);
    EXPECT_EQ(reader->GetLength(), reader->Read(all.data(), uint32_t(all.size())));
    // Seeks round down to a whole frame of 4 bytes: 40001 and 40003 both land on 40000. The last
    // position, 87000, still leaves 1200 bytes, enough for the full read of 400.
    const uint32_t positions[] = {0, 40000, 40001, 40003, 87000};
    for (uint32_t position : positions) {
        SCOPED_TRACE(position);
        reader->Seek(position);
        EXPECT_EQ(int32_t(position / 4 * 4), reader->Tell());
        uint8_t bytes[400];
        ASSERT_EQ(400u, reader->Read(bytes, 400));
        // The whole decode from above is the reference, so a seek must land on the exact frame and
        // not merely near it.
        EXPECT_EQ(0, memcmp(bytes, all.data() + position / 4 * 4, 400));
    }
}

TEST(SoundReaderTest, OggWithADamagedPageReadsPastTheHole)
{
    std::string ogg = EncodeOgg(1, 22050, Sine(22050 * 2, 1, 22050, 441, 8000));
    const std::vector<size_t> pages = OggPageOffsets(ogg);
    // With more than six pages, the middle one lies well behind the Vorbis headers at the start.
    // Damage there costs samples but doesn't keep the file from opening.
    ASSERT_GT(pages.size(), 6u);
    // A page in the middle loses its checksum: the decoder meets a hole there.
    const size_t damaged = pages[pages.size() / 2];
    // An Ogg page's checksum covers the whole page, so any changed byte makes the decoder drop it.
    // XOR with a value other than zero is certain to change the byte, whatever it was.
    ogg[damaged + 30] = char(ogg[damaged + 30] ^ 0x5A);
    ogg[damaged + 40] = char(ogg[damaged + 40] ^ 0x5A);
    std::unique_ptr<CSoundReader> reader = Open("Hole.ogg", ogg);
    ASSERT_TRUE(reader);
    const uint32_t length = reader->GetLength();
    // Three quarters of the length reach beyond the damaged page in the middle. The read must
    // still fill the buffer, going on with samples from behind the hole instead of stopping short
    // there.
    std::vector<uint8_t> first(length * 3 / 4);
    EXPECT_EQ(first.size(), reader->Read(first.data(), uint32_t(first.size())));
    std::vector<uint8_t> rest(length);
    // Asks for more than can be left, so this read runs to the end of the stream. The next one
    // must then return 0.
    const uint32_t more = reader->Read(rest.data(), length);
    EXPECT_GT(more, 0u);
    EXPECT_LT(more, length);
    EXPECT_EQ(0u, reader->Read(rest.data(), length));
}

// Ogg files for the decode-ahead cases: stereo with many small pages, and mono with one page
// damaged in the middle (a hole the decoder skips).
std::string DecodeAheadStereo()
{
    // One second of stereo, 44100 frames of 4 bytes, gives 176400 bytes once decoded.
    return EncodeOgg(2, 44100, Sine(44100, 2, 44100, 440, 9000));
}

std::string DecodeAheadHole()
{
    std::string ogg = EncodeOgg(1, 22050, Sine(22050 * 2, 1, 22050, 441, 8000));
    const std::vector<size_t> pages = OggPageOffsets(ogg);
    const size_t damaged = pages[pages.size() / 2];
    ogg[damaged + 30] = char(ogg[damaged + 30] ^ 0x5A);
    ogg[damaged + 40] = char(ogg[damaged + 40] ^ 0x5A);
    return ogg;
}

// Every byte libvorbisfile's ov_read gives for the file, 16-bit signed little-endian.
std::vector<uint8_t> OvReadWhole(const char* name)
{
    std::vector<uint8_t> all;
    OggVorbis_File file;
    // On failure the result is empty. The caller requires more than 40000 bytes, so a file that
    // doesn't open can't pass as an equal comparison of nothing.
    if (ov_fopen(name, &file) != 0)
        return all;
    char chunk[4096];
    for (;;) {
        int section = 0;
        const long got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section);
        // A hole is reported once as a negative result, and the next call goes on behind it.
        // Treating it like the end would cut the reference short in the middle of the damaged
        // file.
        if (got == OV_HOLE || got == OV_EBADLINK)
            continue;
        if (got <= 0)
            break;
        all.insert(all.end(), chunk, chunk + got);
    }
    ov_clear(&file);
    return all;
}

// The reader converts the decoder's samples itself, several at a time: its bytes are ov_read's,
// for one and two channels, soft and clipping loud, noise, and a file with a hole, whatever the
// sizes of the reads (a frame and a half, odd counts, whole blocks).
TEST(SoundReaderTest, OggSamplesAreTheBytesOvReadGives)
{
    // A fixed seed gives the same noise in every run, so a failure can be repeated. The values
    // cover the whole 16-bit range.
    std::mt19937 random(64);
    std::vector<int16_t> noise(44100 * 2);
    for (int16_t& sample : noise)
        sample = int16_t(int32_t(random() % 65536) - 32768);
    std::vector<int16_t> loud = Sine(30000, 2, 44100, 97, 32767);
    for (int16_t& sample : loud)
        sample = sample > 0 ? 32767 : -32768;       // a square wave: decoded, it overshoots and clips
    const struct { const char* m_Name; std::string m_Bytes; } cases[] = {
        {"Pcm16Stereo.ogg", EncodeOgg(2, 44100, Sine(44100, 2, 44100, 440, 9000))},
        {"Pcm16Mono.ogg", EncodeOgg(1, 22050, Sine(30000, 1, 22050, 441, 12000))},
        {"Pcm16Loud.ogg", EncodeOgg(2, 44100, loud)},
        {"Pcm16Noise.ogg", EncodeOgg(2, 44100, noise)},
        {"Pcm16Hole.ogg", DecodeAheadHole()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        std::unique_ptr<CSoundReader> reader = Open(c.m_Name, c.m_Bytes);
        ASSERT_TRUE(reader);
        const std::vector<uint8_t> expected = OvReadWhole(c.m_Name);
        ASSERT_GT(expected.size(), 40000u);
        // The spare 10000 bytes leave room for a reader that delivers too much. The loop goes on
        // past the expected size, and the length check after it then catches the surplus.
        std::vector<uint8_t> got(expected.size() + 10000);
        uint32_t done = 0;
        // 6 bytes are a frame and a half of stereo and 1 byte is less than a frame, so what is
        // left over must not be lost or delivered twice. One round of the seven sizes asks for
        // 99986 bytes, so the longest file here ends within the second round.
        const uint32_t sizes[] = {6, 4097, 1, 30001, 12, 65536, 333};
        for (uint32_t step = 0; done < expected.size() + 100 && step < 1000; ++step) {
            const uint32_t size = std::min<uint32_t>(sizes[step % 7], uint32_t(got.size()) - done);
            const uint32_t n = reader->Read(got.data() + done, size);
            // A read shorter than a stereo frame may return 0 in the middle of the data, so only a
            // 0 for at least 4 bytes means the end. The limit of 1000 steps keeps a reader that
            // makes no progress from looping forever.
            if (n == 0 && size >= 4)
                break;
            done += n;
        }
        ASSERT_EQ(expected.size(), done);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));
        if (std::string(c.m_Name) == "Pcm16Loud.ogg") {
            const int16_t* samples = reinterpret_cast<const int16_t*>(expected.data());
            const size_t count = expected.size() / 2;
            EXPECT_TRUE(std::count(samples, samples + count, int16_t(32767)) > 100 &&
                        std::count(samples, samples + count, int16_t(-32768)) > 100) << "the clipping is tested";
        }
    }
}

// A reader that decodes ahead answers every Read, Tell and Seek as one that decodes straight into
// the caller's buffer: random reads of any size (odd ones and ones below a frame included) and
// seeks inside the block, behind it, ahead of it and past the end, compared step by step.
TEST(SoundReaderTest, DecodeAheadAnswersLikeTheDecoderItself)
{
    const struct
    {
        const char*     m_Name;
        std::string     m_Bytes;
        uint32_t        m_Block;
        // A file with a hole is read straight through: after a seek near the hole the decoder's
        // own position counts the samples lost in it, the block only what it delivered.
        bool            m_Seeks;
    } cases[] = {
        {"AheadSmall.ogg", DecodeAheadStereo(), 4099, true},        // reads span many blocks
        {"AheadLarge.ogg", DecodeAheadStereo(), 60000, true},
        {"AheadWhole.ogg", DecodeAheadStereo(), kSoundDecodeAheadSize, true},  // the file in one block
        {"AheadHole.ogg", DecodeAheadHole(), 9000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // Both readers open the same file, but only the second one gets a decode-ahead block. They
        // then receive the same calls in the same order.
        std::unique_ptr<CSoundReader> plain = Open(c.m_Name, c.m_Bytes);
        std::unique_ptr<CSoundReader> ahead = Open(c.m_Name, c.m_Bytes);
        ASSERT_TRUE(plain && ahead);
        COggSoundReader* ogg = dynamic_cast<COggSoundReader*>(ahead.get());
        ASSERT_TRUE(ogg);
        ogg->SetDecodeAhead(c.m_Block);
        // Without a block, both readers would decode the same way and the comparison would prove
        // nothing. The size in use may be smaller than the one asked for, but not larger.
        ASSERT_GT(ogg->GetDecodeAheadSize(), 0u);
        EXPECT_LE(ogg->GetDecodeAheadSize(), c.m_Block);

        const uint32_t length = plain->GetLength();
        std::mt19937 random(77);
        std::vector<uint8_t> expected(40000);
        std::vector<uint8_t> got(40000);
        uint32_t delivered = 0;
        for (int step = 0; step < 400; ++step) {
            SCOPED_TRACE(step);
            // Of eight kinds, 0 is a seek to anywhere, up to 1999 bytes past the end, 1 a seek
            // close by, and 2 a read of 0 to 7 bytes. The others read up to 29999 bytes, which
            // fits the buffers of 40000. Where seeks are off, kinds 0 and 1 become ordinary reads.
            const uint32_t kind = random() % 8;
            if (c.m_Seeks && kind == 0) {
                const uint32_t position = random() % (length + 2000);
                plain->Seek(position);
                ahead->Seek(position);
            } else if (c.m_Seeks && kind == 1) {
                // Just behind or ahead of where both stand: inside the block when it holds it.
                const int32_t here = plain->Tell();
                // The new position lies between 10000 bytes behind and 9999 ahead, held at 0 near
                // the start.
                const int32_t position = std::max(0, here + int32_t(random() % 20000) - 10000);
                plain->Seek(uint32_t(position));
                ahead->Seek(uint32_t(position));
            } else {
                const uint32_t count = kind == 2 ? random() % 8 : random() % 30000;
                const uint32_t fromPlain = plain->Read(expected.data(), count);
                const uint32_t fromAhead = ahead->Read(got.data(), count);
                ASSERT_EQ(fromPlain, fromAhead) << "read of " << count;
                ASSERT_EQ(0, memcmp(expected.data(), got.data(), fromPlain));
                delivered += fromPlain;
            }
            ASSERT_EQ(plain->Tell(), ahead->Tell());
        }
        if (c.m_Seeks) {
            EXPECT_GT(delivered, length) << "the reads went through the file more than once";
        } else {
            // Samples lost in the hole are never delivered, so the total can't be held against the
            // full length. Half of it shows that the reads got going, and the empty read below
            // shows that they reached the end.
            EXPECT_GT(delivered, length / 2);
            EXPECT_EQ(0u, ahead->Read(got.data(), 1000)) << "read through to the end";
        }
    }
}

// Turning decode-ahead off, or on with another size, in the middle of the data goes on from the
// byte the caller stands at, and every block goes back to the pool when its reader closes.
TEST(SoundReaderTest, DecodeAheadChangesMidFileAndGivesItsBlockBack)
{
    const std::string bytes = DecodeAheadStereo();
    std::unique_ptr<CSoundReader> plain = Open("Switch.ogg", bytes);
    ASSERT_TRUE(plain);
    std::vector<uint8_t> all(plain->GetLength());
    ASSERT_EQ(all.size(), plain->Read(all.data(), uint32_t(all.size())));
    // The pool is shared by all readers in the process, and earlier tests may have left blocks in
    // it. The checks at the end therefore compare with these counts and not with fixed numbers.
    const uint32_t freeBefore = GetDecodeAheadPoolFree();
    const uint32_t madeBefore = GetDecodeAheadPoolCount();
    {
        std::unique_ptr<CSoundReader> reader = Open("Switch.ogg", bytes);
        COggSoundReader* ogg = dynamic_cast<COggSoundReader*>(reader.get());
        ASSERT_TRUE(ogg);
        // Each size is followed by a read of 10000 bytes. After 30000 the block still holds data
        // the caller hasn't read, so switching off must go back to the caller's byte, not on from
        // the decoder's. 7000 makes one read span blocks, and the size above the maximum must be
        // cut down to it.
        const uint32_t sizes[] = {30000, 0, 7000, kSoundDecodeAheadSize + 1000, 0, 12000};
        std::vector<uint8_t> got(all.size());
        uint32_t done = 0;
        for (uint32_t size : sizes) {
            SCOPED_TRACE(size);
            ogg->SetDecodeAhead(size);
            EXPECT_LE(ogg->GetDecodeAheadSize(), kSoundDecodeAheadSize);
            EXPECT_EQ(int32_t(done), reader->Tell());
            const uint32_t n = reader->Read(got.data() + done, 10000);
            ASSERT_EQ(10000u, n);
            ASSERT_EQ(0, memcmp(all.data() + done, got.data() + done, n));
            done += n;
        }
        EXPECT_EQ(int32_t(done), reader->Tell());
        // The last size, 12000, leaves decode-ahead on, so this reader holds exactly one block and
        // the rest are free. A block kept from one of the earlier sizes would show here.
        EXPECT_EQ(GetDecodeAheadPoolCount() - 1, GetDecodeAheadPoolFree());
    }
    EXPECT_GE(GetDecodeAheadPoolCount(), std::max(madeBefore, 1u));
    // Blocks made in between must be free as well as those free before. With an empty pool at the
    // start and one block made, that is 1 - 0 + 0 = 1.
    EXPECT_EQ(GetDecodeAheadPoolCount() - madeBefore + freeBefore, GetDecodeAheadPoolFree());
}

// A memory file that, once armed, reads from the reader it feeds while that reader is decoding:
// the nested read must get nothing and leave the outer read and the decoder state untouched.
class CReenteringFileBuf : public CMemFileBuf
{
public:
    CReenteringFileBuf(const std::string& bytes)
        : CMemFileBuf(CopyBlock(bytes), uint32_t(bytes.size()), true) {}

    uint32_t Read(void* data, uint32_t count) override
    {
        // The count goes up before the nested read. If the reader did let that read through to the
        // file, it would arrive here again, and the limit of 3 ends the recursion.
        if (m_pReader && m_NestedCalls < 3) {
            ++m_NestedCalls;
            uint8_t scratch[256];
            m_NestedBytes += m_pReader->Read(scratch, sizeof(scratch));
        }
        return CMemFileBuf::Read(data, count);
    }

    // Null means an ordinary memory file. The pointer is not owned, and the test sets and clears
    // it around the one read that is to be disturbed.
    CSoundReader*   m_pReader = nullptr;
    int             m_NestedCalls = 0;
    uint32_t        m_NestedBytes = 0;

private:
    static uint8_t* CopyBlock(const std::string& bytes)
    {
        uint8_t* block = new uint8_t[bytes.size()];
        memcpy(block, bytes.data(), bytes.size());
        return block;
    }
};

TEST(SoundReaderTest, OggReadStartedDuringAReadOfTheSameReaderGetsNothing)
{
    const std::vector<int16_t> samples = Sine(22050 * 3, 1, 22050, 441, 8000);
    const std::string ogg = EncodeOgg(1, 22050, samples);

    // The same stream decoded without interference is the reference.
    std::unique_ptr<CSoundReader> plain = Open("Busy.ogg", ogg);
    ASSERT_TRUE(plain);
    std::vector<uint8_t> expected(plain->GetLength());
    ASSERT_EQ(expected.size(), plain->Read(expected.data(), uint32_t(expected.size())));

    // The test keeps this pointer to arm the buffer later but deletes neither object: the buffer
    // is handed to the file by Attach, and the file to the reader by Open.
    CReenteringFileBuf* buffer = new (__FILE__, __LINE__) CReenteringFileBuf(ogg);
    CFile* file = new (__FILE__, __LINE__) CFile;
    ASSERT_TRUE(file->Attach(buffer, 0));
    COggSoundReader reader;
    ASSERT_TRUE(reader.Open(file));
    ASSERT_EQ(expected.size(), reader.GetLength());

    buffer->m_pReader = &reader;        // armed only now: opening reads pages too
    std::vector<uint8_t> got(expected.size());
    EXPECT_EQ(got.size(), reader.Read(got.data(), uint32_t(got.size())));
    // Shows that nested reads really took place. Equal bytes alone would also come from a run in
    // which the file was not touched during the read.
    EXPECT_GT(buffer->m_NestedCalls, 0);
    EXPECT_EQ(0u, buffer->m_NestedBytes);
    EXPECT_TRUE(got == expected);

    // The flag is cleared afterwards: the next read of the reader works again.
    buffer->m_pReader = nullptr;
    reader.Seek(0);
    std::vector<uint8_t> again(1000);
    EXPECT_EQ(again.size(), reader.Read(again.data(), uint32_t(again.size())));
    EXPECT_TRUE(std::equal(again.begin(), again.end(), expected.begin()));
}

// The ratio is the weight of what the buffer already holds, and the reader gets the rest. With
// 0.5, 1000 and 3001 give 1000 + 0.5 * 2001 = 2000.5, cut to 2000. Results stop at -32767, so
// -32768 doesn't come out even when both sides hold it.
TEST(SoundReaderTest, MixIntoWeighsTheReaderAndTreatsMissingSamplesAsSilence)
{
    struct SMixCase
    {
        float   m_Ratio;
        int16_t m_Buffer;
        int16_t m_Reader;
        int16_t m_Expected;
    };
    const SMixCase cases[] = {
        {0.5f, 1000, 3001, 2000},
        {0.5f, -32768, -32768, -32767},
        {0.5f, -1000, -3001, -2000},        // truncated toward zero
        {0.25f, 1000, 2000, 1750},
        {1.0f, 1234, -5000, 1234},
        {0.0f, 1234, -5000, -5000},
        {0.0f, 0, -32768, -32767},
    };
    std::vector<int16_t> readerSamples;
    std::vector<int16_t> buffer;
    for (const SMixCase& c : cases) {
        readerSamples.push_back(c.m_Reader);
        buffer.push_back(c.m_Buffer);
    }
    // All reader samples lie in one file in the order of the cases. Each MixInto below takes one
    // sample and moves on by 2 bytes, so case i meets its own sample only if the calls before it
    // consumed exactly theirs.
    std::unique_ptr<CSoundReader> reader = Open("Mix.raw", SamplesLE(readerSamples));
    ASSERT_TRUE(reader);
    for (size_t i = 0; i < buffer.size(); ++i) {
        SCOPED_TRACE(i);
        int16_t sample = buffer[i];
        EXPECT_EQ(2u, reader->MixInto(cases[i].m_Ratio, &sample, 2, nullptr, 0));
        EXPECT_EQ(cases[i].m_Expected, sample);
    }
    // Past the reader's end: half of 800 and of -600, two buffers filled in order.
    int16_t first[1] = {800};
    int16_t second[1] = {-600};
    // The return value counts bytes taken from the reader, here 0, yet both buffers are still
    // changed: silence is mixed in at the same weight.
    EXPECT_EQ(0u, reader->MixInto(0.5f, first, 2, second, 2));
    EXPECT_EQ(400, first[0]);
    EXPECT_EQ(-300, second[0]);
}

TEST(SoundReaderTest, MixIntoMatchesTheFormulaForEverySplitAlignmentAndShortRead)
{
    // Random samples and ratios over both buffers, at odd byte addresses, with readers that end
    // before, inside or after the second buffer: every sample as the plain formula gives it.
    std::mt19937 random(77);
    std::uniform_int_distribution<int> sampleValue(-32768, 32767);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        // Every third round has no second buffer. The reader may hold up to 49 samples more than
        // both buffers together, and that added 50 also keeps the divisor above zero when both are
        // empty.
        const uint32_t firstSamples = uint32_t(random() % 700);
        const uint32_t secondSamples = round % 3 == 0 ? 0 : uint32_t(random() % 700);
        const uint32_t readerSamples = uint32_t(random() % (firstSamples + secondSamples + 50));
        const float ratio = float(random() % 1001) / 1000.0f;
        std::vector<int16_t> fromReader(readerSamples);
        for (int16_t& v : fromReader)
            v = int16_t(sampleValue(random));
        const std::string name = "Mix" + std::to_string(round) + ".raw";
        std::unique_ptr<CSoundReader> reader = Open(name.c_str(), SamplesLE(fromReader));
        ASSERT_TRUE(reader);

        std::vector<int16_t> targets(firstSamples + secondSamples);
        for (int16_t& v : targets)
            v = int16_t(sampleValue(random));
        // The extra byte lets the samples start at offset 1, an odd address. It also keeps the
        // vectors from being empty, so data() + 1 stays valid with no samples at all.
        std::vector<uint8_t> firstBytes(firstSamples * 2 + 1);
        std::vector<uint8_t> secondBytes(secondSamples * 2 + 1);
        memcpy(firstBytes.data() + 1, targets.data(), firstSamples * 2);
        memcpy(secondBytes.data() + 1, targets.data() + firstSamples, secondSamples * 2);
        const uint32_t got = reader->MixInto(ratio, firstBytes.data() + 1, firstSamples * 2,
                                             secondSamples ? secondBytes.data() + 1 : nullptr, secondSamples * 2);
        // With 300 samples in the reader and room for 200 + 50, the result is 500 bytes. With only
        // 100 in the reader it is 200, although all 250 samples in the buffers are mixed.
        EXPECT_EQ(std::min(readerSamples, firstSamples + secondSamples) * 2, got);
        for (uint32_t i = 0; i < firstSamples + secondSamples; ++i) {
            const int16_t d = targets[i];
            const int16_t source = i < readerSamples ? fromReader[i] : 0;
            // Computed in float and cut toward zero by the cast, then limited to 32767 either way.
            // The expected values are exact, so a faster way of mixing has to round in the same
            // manner.
            int32_t expected = int32_t(float(d) + (1.0f - ratio) * (float(source) - float(d)));
            expected = std::max(-32767, std::min(32767, expected));
            // Copied out with memcpy because the sample lies at an odd address, where reading it
            // through an int16_t pointer isn't allowed.
            int16_t mixed;
            memcpy(&mixed, i < firstSamples ? firstBytes.data() + 1 + i * 2
                                            : secondBytes.data() + 1 + (i - firstSamples) * 2, 2);
            ASSERT_EQ(expected, mixed) << "sample " << i << " of " << firstSamples << " + " << secondSamples;
        }
    }
}

TEST(SoundReaderTest, ReadSplitFillsBothBuffersAndScratchReturnsToThePool)
{
    const std::vector<int16_t> samples = Ramp(40);
    {
        std::unique_ptr<CSoundReader> a = Open("Split.raw", SamplesLE(samples));
        std::unique_ptr<CSoundReader> b = Open("Split2.raw", SamplesLE(samples));
        ASSERT_TRUE(a && b);
        int16_t first[10];
        int16_t second[30];
        // The 80 bytes fill the first buffer with samples 0 to 9 and go on in the second with 10
        // to 39, without a gap between them.
        EXPECT_EQ(80u, a->ReadSplit(first, 20, second, 60));
        EXPECT_EQ(0, memcmp(first, samples.data(), 20));
        EXPECT_EQ(0, memcmp(second, samples.data() + 10, 60));
        b->Seek(0);
        EXPECT_EQ(20u, b->ReadSplit(first, 20, nullptr, 0));
        int16_t mix[1] = {0};
        b->MixInto(1.0f, mix, 2, nullptr, 0);
        EXPECT_GE(GetScratchPoolCount(), 3u);
        // Two readers are open and exactly two blocks are out of the pool, although the second
        // reader has used both ReadSplit and MixInto. The block is thus kept between calls, and
        // comes back when the readers close at the end of the scope.
        EXPECT_EQ(GetScratchPoolCount() - 2, GetScratchPoolFree());
    }
    EXPECT_EQ(GetScratchPoolCount(), GetScratchPoolFree());
}

} // namespace
