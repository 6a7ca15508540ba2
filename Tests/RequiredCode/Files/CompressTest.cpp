// Compressed data blocks: the stored layout, round trips and damaged or lying blocks.
#include "Compress.h"
#include "File.h"
#include "MemFile.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <string.h>
#include <vector>

namespace {

// A file over a memory buffer holding the given bytes.
void AttachBytes(CFile& file, const std::vector<uint8_t>& bytes)
{
    // Tests work on memory, so no disk file is involved. An empty list of bytes gives an empty
    // file, which the writing tests start from.
    CMemFileBuf* buffer = new ("CompressTest", __LINE__) CMemFileBuf;
    buffer->Write(bytes.data(), (uint32_t)bytes.size());
    // Writing leaves the position at the end of the buffer, so without this step the first read
    // would find nothing.
    buffer->Seek(0);
    // The ASSERT returns from this helper only. The calling test goes on, with a failure recorded.
    ASSERT_TRUE(file.Attach(buffer, FILE_READ | FILE_WRITE));
}

std::vector<uint8_t> Contents(CFile& file)
{
    // The cast holds only for files set up by AttachBytes, which puts a CMemFileBuf under them.
    CMemFileBuf* buffer = static_cast<CMemFileBuf*>(file.GetFileBuf());
    return std::vector<uint8_t>(buffer->GetData(), buffer->GetData() + buffer->GetDataSize());
}

std::vector<uint8_t> SampleData(uint32_t size)
{
    std::vector<uint8_t> data(size);
    // The bytes depend on the index alone, so a test can make the same data again to compare with.
    // Index 13 gives 91 + 1 = 92, for example, and larger sums wrap at 256.
    for (uint32_t i = 0; i < size; i++)
        data[i] = (uint8_t)(i * 7 + i / 13);
    return data;
}

std::vector<uint8_t> WriteSampleBlock(uint32_t size)
{
    CFile file;
    AttachBytes(file, {});
    std::vector<uint8_t> data = SampleData(size);
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return one.
    EXPECT_TRUE(CZLibCompressor().WriteBlock(file, data.data(), size, 6));
    return Contents(file);
}

} // namespace

TEST(Compress, BlockHeaderHoldsVersionAndLittleEndianSizes)
{
    std::vector<uint8_t> block = WriteSampleBlock(1000);
    // The subtraction of the 9 header bytes below is unsigned and would wrap round for a shorter
    // block.
    ASSERT_GT(block.size(), 9u);
    EXPECT_EQ(1, block[0]);
    // The low byte comes first. The cast on the top byte keeps the shift by 24 from reaching the
    // sign bit of an int.
    uint32_t compressedSize = block[1] | block[2] << 8 | block[3] << 16 | (uint32_t)block[4] << 24;
    // The stored compressed size counts the stream alone, without the 9 header bytes before it.
    EXPECT_EQ(block.size() - 9, compressedSize);
    // The uncompressed size 1000 is 0x3E8, so the four bytes are E8 03 00 00.
    EXPECT_EQ(0xE8, block[5]);
    EXPECT_EQ(0x03, block[6]);
    EXPECT_EQ(0x00, block[7]);
    EXPECT_EQ(0x00, block[8]);
    // A zlib stream follows: its header's check bits make the first 16 bits a multiple of 31.
    EXPECT_EQ(0, ((block[9] << 8) | block[10]) % 31);
}

TEST(Compress, BlocksRoundTripWithTheirSizes)
{
    // Size 0 must still give a full block, and 300000 bytes go far beyond zlib's 32 KB window.
    for (uint32_t size : { 0u, 1u, 60u, 1000u, 300000u }) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> block = WriteSampleBlock(size);
        CFile file;
        AttachBytes(file, block);
        // A start value equal to none of the sizes, so that a result left unset shows up.
        uint32_t uncompressedSize = 12345;
        EReadBlockResult result;
        uint8_t* data = CZLibCompressor().ReadBlock(file, &uncompressedSize, &result);
        // Null is the mark of failure, so an empty block too must return a buffer that is not
        // null.
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(READ_BLOCK_OK, result);
        EXPECT_EQ(size, uncompressedSize);
        EXPECT_EQ(SampleData(size), std::vector<uint8_t>(data, data + size));
        // Reading stops right behind the block, so whatever follows it in a file can be read next.
        EXPECT_EQ((int32_t)block.size(), file.Tell());
        delete[] data;
    }
}

TEST(Compress, FileWithoutVersionByteIsNoBlockAndPositionFollowsFirstByte)
{
    CFile file;
    // The first byte is 'H', not the version 1. That makes it no block at all, which is a
    // different answer from a damaged one.
    AttachBytes(file, { 'H', 'e', 'l', 'l', 'o' });
    uint32_t size = 99;
    EReadBlockResult result;
    EXPECT_EQ(nullptr, CZLibCompressor().ReadBlock(file, &size, &result));
    EXPECT_EQ(READ_BLOCK_NO_BLOCK, result);
    EXPECT_EQ(1, file.Tell());
}

// Every way a block can lie about itself is refused before its claims are believed.
TEST(Compress, DamagedOrLyingBlocksAreRefused)
{
    // Each case below except the cut-short header starts from a copy of this block, so only the
    // bytes it changes can be the cause of the refusal.
    std::vector<uint8_t> good = WriteSampleBlock(1000);
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<SCase> cases;

    std::vector<uint8_t> corrupt = good;
    // Offsets 20 to 39 lie behind the 9 header bytes, so the header stays true and only the stream
    // is wrong. The XOR with a nonzero value changes each byte it touches.
    for (size_t i = 20; i < 40 && i < corrupt.size(); i++)
        corrupt[i] ^= 0x5A;
    cases.push_back({ "damaged compressed data", corrupt });

    std::vector<uint8_t> longer = good;
    longer[5] = 0xD0; // claims 2000 bytes, the stream gives 1000
    longer[6] = 0x07;
    cases.push_back({ "uncompressed size larger than the stream", longer });

    std::vector<uint8_t> shorter = good;
    shorter[5] = 0xF4; // claims 500 bytes, the stream gives 1000
    shorter[6] = 0x01;
    cases.push_back({ "uncompressed size smaller than the stream", shorter });

    std::vector<uint8_t> huge = good;
    // Together the four size bytes read 0x7FFFFFFF, about 2 GB, which the stream comes nowhere
    // near to giving.
    huge[5] = huge[6] = huge[7] = 0xFF;
    huge[8] = 0x7F;
    cases.push_back({ "absurd uncompressed size", huge });

    std::vector<uint8_t> pastEnd = good;
    // The low half of the compressed size becomes 65535, far more than 1000 packed bytes can take.
    pastEnd[1] = 0xFF;
    pastEnd[2] = 0xFF;
    cases.push_back({ "compressed size beyond the file", pastEnd });

    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
    cases.push_back({ "truncated block", truncated });

    // Only 3 of the 9 header bytes are there: the version and half of the compressed size.
    cases.push_back({ "header cut short", { 1, 10, 0 } });

    std::vector<uint8_t> zero = good;
    // The uncompressed size still claims 1000 bytes, which an empty stream cannot give.
    zero[1] = zero[2] = zero[3] = zero[4] = 0;
    cases.push_back({ "zero compressed size", zero });

    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFile file;
        AttachBytes(file, c.bytes);
        uint32_t size = 77;
        EReadBlockResult result;
        EXPECT_EQ(nullptr, CZLibCompressor().ReadBlock(file, &size, &result));
        // The version byte is right in each case, so the answer is damaged and not "no block". The
        // size must also be set to 0, replacing the 77.
        EXPECT_EQ(READ_BLOCK_DAMAGED, result);
        EXPECT_EQ(0u, size);
    }
}

TEST(Compress, MemoryCompressAndUncompress)
{
    CZLibCompressor compressor;
    std::vector<uint8_t> data = SampleData(5000);
    uint8_t* packed = nullptr;
    uint32_t packedSize = compressor.Compress(&packed, data.data(), 5000, 9);
    ASSERT_NE(0u, packedSize);
    uint8_t* plain = nullptr;
    EXPECT_TRUE(compressor.Uncompress(&plain, 5000, packed, packedSize));
    EXPECT_EQ(0, memcmp(plain, data.data(), 5000));
    delete[] plain;

    // Set back to null before each call, so that the delete[] is right whether or not the failing
    // call stores a buffer.
    plain = nullptr;
    EXPECT_FALSE(compressor.Uncompress(&plain, 4999, packed, packedSize)) << "a buffer too small fails";
    delete[] plain;
    plain = nullptr;
    EXPECT_FALSE(compressor.Uncompress(&plain, 5001, packed, packedSize)) << "a stream that ends early fails";
    delete[] plain;
    delete[] packed;
}

TEST(Compress, FailedCompressionWritesNothing)
{
    CFile file;
    AttachBytes(file, {});
    uint8_t data[16] = {};
    // The levels zlib takes run from -1 to 9.
    EXPECT_FALSE(CZLibCompressor().WriteBlock(file, data, sizeof(data), 42)) << "level 42 is no zlib level";
    // Not even the 9 header bytes may be left behind when the compression fails.
    EXPECT_EQ(0u, file.GetSize());
}

// The packed bytes are compress2's exactly, also where the output block starts small and has to
// grow (incompressible bytes) and for the empty input; and every level gives its own stream.
TEST(Compress, PackedBytesAreThoseOfCompress2)
{
    // A fixed seed gives the same inputs in each run. The lambda holds the seed by reference, so
    // the noise and the text below draw from one sequence.
    uint32_t seed = 7;
    auto next = [&seed] { seed = seed * 1664525u + 1013904223u; return seed; };
    std::vector<std::vector<uint8_t>> inputs;
    inputs.push_back({});
    inputs.push_back(SampleData(1));
    inputs.push_back(SampleData(300000));
    std::vector<uint8_t> noise(200000);
    // The top byte is taken because the low bits of such a generator repeat after a short period,
    // which would make the noise compressible.
    for (uint8_t& byte : noise)
        byte = uint8_t(next() >> 24);
    inputs.push_back(noise);
    std::vector<uint8_t> text;
    // The divisor starts at 7 and grows by one a line, so it is never zero and the numbers slowly
    // get longer. The last line may carry the text a little past 500000 bytes.
    for (int line = 0; text.size() < 500000; ++line) {
        char buffer[64];
        int length = snprintf(buffer, sizeof(buffer), "\t\tPoints Scored=%u\r\n", next() % (line + 7));
        text.insert(text.end(), buffer, buffer + length);
    }
    inputs.push_back(text);
    for (const std::vector<uint8_t>& input : inputs) {
        for (int level : { 1, 6, 9 }) {
            // compressBound gives the worst case, so compress2 cannot run out of room. The size
            // variable goes in as the capacity and comes back as the length used.
            std::vector<uint8_t> expected(compressBound(uLong(input.size())));
            uLongf expectedSize = uLongf(expected.size());
            ASSERT_EQ(Z_OK, compress2(expected.data(), &expectedSize, input.data(), uLong(input.size()), level));
            uint8_t* packed = nullptr;
            uint32_t packedSize = CZLibCompressor().Compress(&packed, input.data(), uint32_t(input.size()), level);
            // Has to stop the test when the sizes differ, since the memcmp below reads packedSize
            // bytes from both buffers.
            ASSERT_EQ(expectedSize, packedSize) << input.size() << " bytes at level " << level;
            EXPECT_EQ(0, memcmp(expected.data(), packed, packedSize)) << input.size() << " bytes at level " << level;
            delete[] packed;
        }
    }
}
