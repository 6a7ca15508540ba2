// The frame build settings and the compressed frame file: alpha quantising, delta coding, the
// bytes of both kinds, the choice between them, damaged files, and the cache file's places.
#include "../../TestIsolation.h"
#include "Compress.h"
#include "File.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "Frame.h"
#include "FrameBuildSettings.h"
#include "FrameCacheFiles.h"
#include "HalUnix.h"
#include "JPEGFileIO.h"
#include "MemFile.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

// The initialiser runs when the program loads, so the reset is known before a test starts. Tests
// below change the settings, such as SetNoJPEG, without putting them back, while
// StartValuesAndSetters expects the start values.
const bool s_Registered = TestIsolation::AddReset([] { ResetFrameBuildSettings(); });

// A plain 32-bit frame of the given R, G, B, A bytes, row after row.
void MakeFrame(CFrame& frame, uint32_t width, uint32_t height, const Bytes& pixels)
{
    frame.Create(width, height, 32);
    // The sizes are compared before the copy, so a pixel list of the wrong length never reaches
    // memcpy. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(pixels.size(), size_t(width) * height * 4);
    memcpy(frame.GetPixels(), pixels.data(), pixels.size());
}

// Reads the pixels as one run of width * height * 4 bytes, so it suits only 32-bit frames whose
// rows have no padding. A frame without pixels gives an empty list.
Bytes Pixels(CFrame& frame)
{
    const uint8_t* pixels = frame.GetPixels();
    return pixels ? Bytes(pixels, pixels + size_t(frame.GetWidth()) * frame.GetHeight() * 4) : Bytes();
}

// A memory file holding what the writer gave it.
class CMemory
{
public:
    CMemory() { m_File.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_READ | FILE_WRITE); }
    CFile& File() { return m_File; }
    Bytes Contents()
    {
        // The cast holds because the constructor attaches a CMemFileBuf and nothing here replaces
        // it. The bytes are copied out, so the result outlives the memory file.
        const CMemFileBuf* buffer = static_cast<const CMemFileBuf*>(m_File.GetFileBuf());
        return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetDataSize());
    }

private:
    CFile m_File;
};

// A file opened for reading over the bytes.
class CReader
{
public:
    explicit CReader(const Bytes& bytes) : m_Bytes(bytes)
    {
        m_File.Attach(new (__FILE__, __LINE__) CMemFileBuf(m_Bytes.data(), uint32_t(m_Bytes.size()), false), FILE_READ);
    }
    CFile& File() { return m_File; }

private:
    // The file buffer gets a pointer into this copy, so callers may pass temporaries. It is
    // declared before m_File to be built first and destroyed last; swapping the two would destroy
    // the bytes before the file.
    Bytes m_Bytes;
    CFile m_File;
};

// Lowest byte first: 0x40000001 is appended as 01 00 00 40.
void PutLE32(Bytes& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

uint32_t GetLE32(const Bytes& bytes, size_t at)
{
    // The top byte is widened to unsigned before the shift, since a value of 128 or more shifted
    // by 24 does not fit a signed int. There is no range check: four bytes must exist from the
    // given position.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t(bytes[at + 3]) << 24);
}

// One compressed data block of the bytes.
Bytes Block(const Bytes& data)
{
    CMemory memory;
    // EXPECT, not ASSERT, because ASSERT can't be used in a function that returns a value.
    // MakeKindZero follows the same rule.
    EXPECT_TRUE(CZLibCompressor().WriteBlock(memory.File(), data.data(), uint32_t(data.size()), 9));
    return memory.Contents();
}

// The unpacked contents of the block at the start of the bytes; *end receives the bytes it took.
Bytes Unblock(const Bytes& bytes, size_t* end)
{
    CReader reader(bytes);
    uint32_t size = 0;
    uint8_t* data = CZLibCompressor().ReadBlock(reader.File(), &size);
    // On failure *end is left untouched, so callers set it to 0 beforehand.
    if (!data)
        return Bytes();
    Bytes out(data, data + size);
    // ReadBlock hands over an array that the caller frees, so it is copied first. The reader
    // started at 0, which makes its position after the read the length of the packed block.
    delete[] data;
    *end = size_t(reader.File().Tell());
    return out;
}

std::string ReadWhole(const std::string& path)
{
    std::string text;
    FILE* stream = fopen(path.c_str(), "rb");
    if (!stream)
        return "<missing>";
    // An int, so that EOF stays distinct from the byte 0xFF, which cache files with negative
    // offsets contain.
    int c;
    while ((c = fgetc(stream)) != EOF)
        text += char(c);
    fclose(stream);
    return text;
}

// ---- the build settings -------------------------------------------------------------------------

TEST(FrameBuildSettings, StartValuesAndSetters)
{
    // Each value set below differs from its start value, so a setter that did nothing would be
    // noticed.
    EXPECT_EQ(1, GetCompressedFrameFiles());
    EXPECT_EQ(0, GetNoJPEG());
    EXPECT_EQ(0, GetFrameBuildFlagA());
    EXPECT_EQ(65, GetFrameBuildFlagB());
    SetCompressedFrameFiles(0);
    SetNoJPEG(1);
    SetFrameBuildFlagA(1);
    SetFrameBuildFlagB(100);
    EXPECT_EQ(0, GetCompressedFrameFiles());
    EXPECT_EQ(1, GetNoJPEG());
    EXPECT_EQ(1, GetFrameBuildFlagA());
    EXPECT_EQ(100, GetFrameBuildFlagB());
}

// ---- coding helpers -----------------------------------------------------------------------------

TEST(CompressedFrameFile, QuantizeAlphaStepsOfEightLeavingTheFirstByte)
{
    // Values go down to a multiple of 8, with two exceptions: 1 to 7 go up to 8, so a faint pixel
    // does not vanish, and 251 or more becomes 255, so opaque stays opaque. For example 23 gives
    // 16, 250 gives 248 and 254 gives 255.
    struct { uint8_t m_In, m_Out; } cases[] = {
        { 0, 0 }, { 1, 8 }, { 7, 8 }, { 8, 8 }, { 15, 8 }, { 16, 16 }, { 23, 16 }, { 128, 128 },
        { 247, 240 }, { 248, 248 }, { 250, 248 }, { 251, 255 }, { 254, 255 }, { 255, 255 },
    };
    for (const auto& c : cases) {
        uint8_t bytes[2] = { 3, c.m_In };
        QuantizeAlpha(bytes, 2, 8);
        EXPECT_EQ(3, bytes[0]) << "the first byte is never changed";
        EXPECT_EQ(c.m_Out, bytes[1]) << int(c.m_In);
    }
}

TEST(CompressedFrameFile, DeltaCodingIsModuloByteAndUndone)
{
    // Each byte becomes its difference from the byte before, modulo 256: 5 - 12 = -7 is stored as
    // 249, and 0 - 255 = -255 as 1. The first byte stays, which gives decoding its starting point.
    Bytes plane = { 10, 12, 5, 255, 0, 0 };
    const Bytes original = plane;
    DeltaEncodeBytes(plane.data(), uint32_t(plane.size()));
    EXPECT_EQ((Bytes{ 10, 2, 249, 250, 1, 0 }), plane);
    DeltaDecodeBytes(plane.data(), uint32_t(plane.size()));
    EXPECT_EQ(original, plane);
}

TEST(CompressedFrameFile, JPEGCandidateOnlyWhenClearlySmaller)
{
    // The second size is the JPEG candidate's. Against 9000 bytes the change comes between 9684
    // and 9685: saving 684 bytes is not enough, saving 685 is.
    EXPECT_TRUE(PrefersJPEGCandidate(9700, 9000));
    EXPECT_FALSE(PrefersJPEGCandidate(9600, 9000));
    EXPECT_FALSE(PrefersJPEGCandidate(9684, 9000));
    EXPECT_TRUE(PrefersJPEGCandidate(9685, 9000));
    // A failed candidate counts as 2,147,483,647 bytes and never wins.
    EXPECT_FALSE(PrefersJPEGCandidate(2000000000u, 2147483647u));
}

// ---- kind 1 -------------------------------------------------------------------------------------

TEST(CompressedFrameFile, PlanesAreDeltaCodedWithQuantisedAlphaThenWidthAndHeight)
{
    CFrame frame;
    MakeFrame(frame, 2, 1, { 10, 20, 30, 255, 12, 20, 29, 128 });
    CMemory memory;
    ASSERT_TRUE(frame.WriteCompressedFrame(memory.File(), 65, 0));
    const Bytes written = memory.Contents();
    ASSERT_GT(written.size(), 1u);
    EXPECT_EQ(1, written[0]) << "the JPEG candidate of mode 0 fails: kind 1";
    size_t end = 0;
    const Bytes block = Unblock(Bytes(written.begin() + 1, written.end()), &end);
    // The planes follow each other and each starts its differences afresh: red 10, 12 gives 10, 2;
    // green 20, 20 gives 20, 0; blue 30, 29 gives 30, 255; alpha 255, 128 gives 255, 129.
    EXPECT_EQ((Bytes{ 10, 2, 20, 0, 30, 255, 255, 129 }), block);
    // One kind byte, the packed block, then two 32-bit sizes and nothing more. This must hold
    // before the sizes are read at the offsets below.
    ASSERT_EQ(1 + end + 8, written.size());
    EXPECT_EQ(2u, GetLE32(written, 1 + end));
    EXPECT_EQ(1u, GetLE32(written, 1 + end + 4));
}

TEST(CompressedFrameFile, KindOneRoundTripKeepsColoursAndQuantisedAlpha)
{
    Bytes pixels;
    // Alpha runs from 0 to 252 in steps of 18, so most values change when stored: 18 becomes 16,
    // and the last, 252, becomes 255.
    for (uint32_t i = 0; i < 5 * 3; ++i)
        pixels.insert(pixels.end(), { uint8_t(i * 17), uint8_t(255 - i), uint8_t(i * i), uint8_t(i * 18) });
    CFrame frame;
    MakeFrame(frame, 5, 3, pixels);
    for (int noJPEG : { 0, 1 }) {
        SetNoJPEG(noJPEG);
        CMemory memory;
        ASSERT_TRUE(frame.WriteCompressedFrame(memory.File(), 65, 0));
        Bytes written = memory.Contents();
        EXPECT_EQ(1, written[0]);
        Bytes expected = pixels;
        // Index 7 is the second pixel's alpha; the first, at 3, is never quantised. QuantizeAlpha
        // skips the first byte it is given, so each value is passed behind a dummy one.
        for (size_t i = 7; i < expected.size(); i += 4) {
            uint8_t alpha[2] = { 0, expected[i] };
            QuantizeAlpha(alpha, 2, 8);
            expected[i] = alpha[1];
        }
        // Any kind byte but 0 is read as kind 1.
        for (uint8_t kind : { 1, 2, 255 }) {
            written[0] = kind;
            CReader reader(written);
            CFrame read;
            ASSERT_TRUE(read.ReadCompiled(reader.File())) << int(kind);
            EXPECT_EQ(5, read.GetWidth());
            EXPECT_EQ(3, read.GetHeight());
            EXPECT_EQ(32, read.GetBitsPerPixel());
            // The stride counts pixels, not bytes.
            EXPECT_EQ(5, read.GetStride());
            EXPECT_EQ(expected, Pixels(read));
        }
    }
}

TEST(CompressedFrameFile, DamagedKindOneIsRefusedAndLeavesNoPixels)
{
    // The block unpacks to 16 bytes, which fits only 2 x 2 pixels among the sizes tried. For the
    // huge width, 0x40000001 * 4 wraps to 4 in 32 bits, and 4 pixels are again 16 bytes, so a
    // check on the wrapped product would accept it.
    const Bytes block = Block(Bytes(2 * 2 * 4, 7));
    auto file = [&](uint32_t width, uint32_t height) {
        Bytes bytes = { 1 };
        bytes.insert(bytes.end(), block.begin(), block.end());
        PutLE32(bytes, width);
        PutLE32(bytes, height);
        return bytes;
    };
    Bytes truncated = file(2, 2);
    // Leaves one of the four height bytes.
    truncated.resize(truncated.size() - 3);
    Bytes noBlock = { 1, 9, 9, 9 };
    struct { const char* m_Case; Bytes m_Bytes; } cases[] = {
        { "block larger than the size", file(1, 2) },
        { "block smaller than the size", file(3, 2) },
        { "zero width", file(0, 2) },
        { "huge size whose product wraps", file(0x40000001u, 4) },
        { "height cut short", truncated },
        { "no block", noBlock },
        { "nothing", Bytes() },
    };
    for (const auto& c : cases) {
        CFrame frame;
        // The frame starts with a pixel, so the null check below shows that a refused read drops
        // the old contents.
        MakeFrame(frame, 1, 1, { 1, 2, 3, 4 });
        CReader reader(c.m_Bytes);
        EXPECT_FALSE(frame.ReadCompiled(reader.File())) << c.m_Case;
        EXPECT_EQ(nullptr, frame.GetPixels()) << c.m_Case;
        EXPECT_EQ(0, frame.GetWidth()) << c.m_Case;
    }
    // The same builder with the right size is accepted, so the refusals above come from the damage
    // alone.
    CReader good(file(2, 2));
    CFrame frame;
    EXPECT_TRUE(frame.ReadCompiled(good.File()));
}

// ---- kind 0 -------------------------------------------------------------------------------------

// Kind 0 as the mode-1 JPEG writer makes it: kind, L, JPEG, then the alpha block.
Bytes MakeKindZero(CFrame& colour, const Bytes& alphaBlock)
{
    CMemory memory;
    CFile& file = memory.File();
    file.WriteByte(0);
    // The length is known only once the JPEG is written, so its place is held by zeros and filled
    // in afterwards.
    uint8_t placeholder[4] = { 0, 0, 0, 0 };
    file.Write(placeholder, 4);
    EXPECT_TRUE(CJPEGFileIO::SConvertAndWrite(&colour, file, 95, 1));
    Bytes bytes = memory.Contents();
    // The length counts its own four bytes and the JPEG, but not the kind byte: a JPEG of 600
    // bytes gives 604. The alpha block therefore starts at 1 + length.
    const uint32_t length = uint32_t(bytes.size() - 1);
    for (int i = 0; i < 4; ++i)
        bytes[1 + i] = uint8_t(length >> (8 * i));
    bytes.insert(bytes.end(), alphaBlock.begin(), alphaBlock.end());
    return bytes;
}

TEST(CompressedFrameFile, KindZeroGivesJPEGColourAndExactAlpha)
{
    Bytes pixels;
    // One flat colour keeps the JPEG loss within the tolerance of 3 checked below. The alpha of
    // 255 here differs from every value in the separate alpha plane, so the two sources can't be
    // confused.
    for (int i = 0; i < 16 * 8; ++i)
        pixels.insert(pixels.end(), { 200, 100, 50, 255 });
    CFrame colour;
    MakeFrame(colour, 16, 8, pixels);
    Bytes alpha(16 * 8);
    // Values from 0 to 254 in steps of 2, mostly not multiples of 8, so quantising on reading
    // would show.
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = uint8_t(i * 2);
    Bytes coded = alpha;
    DeltaEncodeBytes(coded.data(), uint32_t(coded.size()));

    CReader reader(MakeKindZero(colour, Block(coded)));
    CFrame frame;
    ASSERT_TRUE(frame.ReadCompiled(reader.File()));
    ASSERT_EQ(16, frame.GetWidth());
    ASSERT_EQ(8, frame.GetHeight());
    EXPECT_EQ(32, frame.GetBitsPerPixel());
    const Bytes read = Pixels(frame);
    for (size_t i = 0; i < alpha.size(); ++i) {
        EXPECT_NEAR(200, read[i * 4], 3);
        EXPECT_NEAR(100, read[i * 4 + 1], 3);
        EXPECT_NEAR(50, read[i * 4 + 2], 3);
        EXPECT_EQ(alpha[i], read[i * 4 + 3]);
    }

    // An alpha block of another size, or none, is refused.
    for (const Bytes& wrong : { Block(Bytes(16 * 8 - 1, 0)), Block(Bytes(16 * 8 + 1, 0)), Bytes() }) {
        CReader damaged(MakeKindZero(colour, wrong));
        CFrame refused;
        EXPECT_FALSE(refused.ReadCompiled(damaged.File()));
        EXPECT_EQ(nullptr, refused.GetPixels());
    }
    // A length running past the end of the file.
    Bytes longLength = MakeKindZero(colour, Block(coded));
    // Byte 4 is the top byte of the little-endian length, which becomes at least 0x7F000000, far
    // more than the file holds.
    longLength[4] = 0x7F;
    CReader beyond(longLength);
    CFrame refused;
    EXPECT_FALSE(refused.ReadCompiled(beyond.File()));
}

// ---- the cache file -----------------------------------------------------------------------------

TEST(CompressedFrameFile, CacheFileKeepsOffsetsAndIsLittleEndian)
{
    CFrame frame;
    MakeFrame(frame, 2, 1, { 10, 20, 30, 255, 12, 20, 29, 128 });
    frame.SetOffset(-3, -4);
    ASSERT_TRUE(frame.SaveCompiledFile("Menus", "Logo", 65, 0));
    const std::string bytes = ReadWhole("Cache/Menus/Logo.Frame");
    ASSERT_GT(bytes.size(), 9u);
    // The x and y offsets come first as 32-bit two's complement, -3 as FD FF FF FF and -4 as FC FF
    // FF FF, followed by the kind byte.
    EXPECT_EQ(std::string("\xFD\xFF\xFF\xFF\xFC\xFF\xFF\xFF\x01", 9), bytes.substr(0, 9));

    CFrame read;
    ASSERT_TRUE(read.LoadCompiledFile("Menus", "Logo"));
    EXPECT_EQ(-3, read.GetXOffset());
    EXPECT_EQ(-4, read.GetYOffset());
    // Exact equality works because quantising changes neither alpha: 255 comes first and 128 is a
    // multiple of 8.
    EXPECT_EQ((Bytes{ 10, 20, 30, 255, 12, 20, 29, 128 }), Pixels(read));

    // Found whatever the spelling on disk.
    ASSERT_EQ(0, rename("Cache/Menus/Logo.Frame", "Cache/Menus/LOGO.FRAME"));
    CFrame again;
    EXPECT_TRUE(again.LoadCompiledFile("Menus", "Logo"));
}

TEST(CompressedFrameFile, SavingDrawsTheFrameIntoThirtyTwoBits)
{
    // A 16-bit frame is stored through a 32-bit work frame: white stays white and opaque.
    CFrame frame;
    frame.Create(3, 2, 16);
    // Two bytes for each of the six pixels; with every bit set a pixel is white in both 565 and
    // 555 packing.
    memset(frame.GetPixels(), 0xFF, 3 * 2 * 2);
    frame.SetOffset(5, 6);
    ASSERT_TRUE(frame.SaveCompiledFile("Art", "White", 65, 1));
    CFrame read;
    ASSERT_TRUE(read.LoadCompiledFile("Art", "White"));
    EXPECT_EQ(3, read.GetWidth());
    EXPECT_EQ(2, read.GetHeight());
    EXPECT_EQ(5, read.GetXOffset());
    const Bytes pixels = Pixels(read);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        EXPECT_EQ(255, pixels[i]);
        EXPECT_EQ(255, pixels[i + 2]);
    }
}

TEST(CompressedFrameFile, MissingOrDamagedCacheFile)
{
    CFrame frame;
    MakeFrame(frame, 1, 1, { 1, 2, 3, 4 });
    frame.SetOffset(2, 2);
    EXPECT_FALSE(frame.LoadCompiledFile("Menus", "None"));
    EXPECT_NE(nullptr, frame.GetPixels()) << "an absent file leaves the frame alone";

    // A damaged body still sets the offsets it read.
    ASSERT_EQ(0, mkdir("Cache", 0700));
    // mkdir makes one level at a time and fails on an existing folder, so the parent comes first
    // and the test needs a working directory without a Cache folder.
    ASSERT_EQ(0, mkdir("Cache/Menus", 0700));
    FILE* stream = fopen("Cache/Menus/Bad.Frame", "wb");
    ASSERT_NE(nullptr, stream);
    // Offsets 7 and 9, kind 1, then a single byte that is no data block. The offsets differ from
    // the 2, 2 set above, so the checks show they came from the file.
    fwrite("\x07\x00\x00\x00\x09\x00\x00\x00\x01\x05", 1, 10, stream);
    fclose(stream);
    EXPECT_FALSE(frame.LoadCompiledFile("Menus", "Bad"));
    EXPECT_EQ(nullptr, frame.GetPixels());
    EXPECT_EQ(7, frame.GetXOffset());
    EXPECT_EQ(9, frame.GetYOffset());

    // Nothing to store for a frame without pixels, and no name may leave the cache folder.
    CFrame empty;
    EXPECT_FALSE(empty.SaveCompiledFile("Menus", "Empty", 65, 0));
    EXPECT_FALSE(frame.LoadCompiledFile("..", "Bad"));
    // The damaged load left the frame without pixels, and such a frame is refused whatever its
    // name. New pixels make the name the only reason for the refusal below.
    MakeFrame(frame, 1, 1, { 1, 2, 3, 4 });
    EXPECT_FALSE(frame.SaveCompiledFile("Menus", "../../Escape", 65, 0));
    // Two steps up from Cache/Menus would be the working directory, so a leaked file would appear
    // here.
    EXPECT_EQ("<missing>", ReadWhole("Escape.Frame"));
}

TEST(CompressedFrameFile, UnwritableDataCacheGoesBelowThePerUserFolder)
{
    ASSERT_EQ(0, mkdir("Data", 0700));
    // A plain file where the cache folder belongs: the data cache cannot be written.
    FILE* stream = fopen("Data/Cache", "wb");
    ASSERT_NE(nullptr, stream);
    fclose(stream);
    InitFileSystem("Data", true, true);

    CFrame frame;
    MakeFrame(frame, 1, 1, { 1, 2, 3, 4 });
    ASSERT_TRUE(frame.SaveCompiledFile("Menus", "Logo", 65, 0));
    const std::string user = std::string(GetUserDataFolder()) + "/Cache/Menus/Logo.Frame";
    EXPECT_NE("<missing>", ReadWhole(user));
    CFrame read;
    // The load is given the same names and no hint of the fallback, so it has to find the per-user
    // copy by itself.
    ASSERT_TRUE(read.LoadCompiledFile("Menus", "Logo"));
    // An alpha of 4 would be quantised to 8 anywhere but in the first pixel.
    EXPECT_EQ((Bytes{ 1, 2, 3, 4 }), Pixels(read)) << "the first alpha byte is kept as it was";
}

} // namespace
