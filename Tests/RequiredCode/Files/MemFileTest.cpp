// Memory files: growth, reads and writes at the edges, lines, hand-over of the block.
#include "MemFile.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <vector>

namespace {

// Writes at the buffer's current position, which then stands after the text, so a test that reads
// back or overwrites must seek first. A failed ASSERT_EQ leaves only this helper; the calling test
// runs on.
void Put(CMemFileBuf& buffer, const std::string& text)
{
    ASSERT_EQ(text.size(), buffer.Write(text.data(), (uint32_t)text.size()));
}

std::vector<std::string> ReadAllLines(CMemFileBuf& buffer)
{
    std::vector<std::string> lines;
    CJString line;
    // An empty line has to return true as well, or the loop would stop at the first blank line and
    // lose the rest.
    while (buffer.ReadLine(line))
        lines.push_back(line.GetText());
    return lines;
}

} // namespace

TEST(MemFile, GrowsByHalfAndAtLeastToTheNeed)
{
    CMemFileBuf buffer;
    EXPECT_EQ(nullptr, buffer.GetData()) << "an empty memory file allocates nothing";
    Put(buffer, "0123456789");
    EXPECT_EQ(10u, buffer.GetCapacity());
    EXPECT_EQ(10u, buffer.GetDataSize());
    // The block is full at 10 and 11 bytes are needed; half again gives 10 + 5 = 15, which covers
    // the need.
    Put(buffer, "a");
    EXPECT_EQ(15u, buffer.GetCapacity());
    EXPECT_EQ(11u, buffer.GetDataSize());

    CMemFileBuf small;
    Put(small, "a");
    EXPECT_EQ(4u, small.GetCapacity()) << "the first block holds at least 4 bytes";
    Put(small, "bcd");
    EXPECT_EQ(4u, small.GetCapacity());
    // Half of 4 would add only 2 bytes and give 6, so the minimum step decides here: 4 + 4 = 8.
    Put(small, "e");
    EXPECT_EQ(8u, small.GetCapacity()) << "growth is at least 4 bytes";
}

TEST(MemFile, OverwriteKeepsSizeAndReplacesBytes)
{
    CMemFileBuf buffer;
    Put(buffer, "0123456789");
    // Without this the position is still 10 and "abc" would be appended instead of replacing the
    // first three bytes.
    buffer.Seek(0);
    Put(buffer, "abc");
    EXPECT_EQ(10u, buffer.GetDataSize());
    EXPECT_EQ(0, memcmp(buffer.GetData(), "abc3456789", 10));
}

TEST(MemFile, ReadsAndMapsStopAtTheEnd)
{
    CMemFileBuf buffer;
    Put(buffer, "abcdef");
    buffer.Seek(4);
    // Zero filled, so the two bytes read are followed by a terminator and can be compared as a
    // string.
    char out[8] = {};
    EXPECT_EQ(2u, buffer.Read(out, 8));
    EXPECT_STREQ("ef", out);
    EXPECT_EQ(0u, buffer.Read(out, 8));

    buffer.Seek(100);
    EXPECT_EQ(0u, buffer.Read(out, 1)) << "a position past the end reads nothing";
    EXPECT_EQ(nullptr, buffer.MapBytes(1));

    buffer.Seek(2);
    EXPECT_EQ(nullptr, buffer.MapBytes(5)) << "fewer bytes remain than asked";
    EXPECT_EQ(2, buffer.Tell()) << "a refused map does not move";
    uint8_t* mapped = buffer.MapBytes(4);
    ASSERT_NE(nullptr, mapped);
    EXPECT_EQ(0, memcmp(mapped, "cdef", 4));
    EXPECT_EQ(6, buffer.Tell());
    // Position and size are both 6 here. The result must still be non-null, because null is how a
    // map reports refusal.
    EXPECT_NE(nullptr, buffer.MapBytes(0)) << "mapping nothing at the end is fine";
}

TEST(MemFile, SeekingBeforeTheStartFailsAndWritingPastTheEndFillsZeros)
{
    CMemFileBuf buffer;
    Put(buffer, "ab");
    EXPECT_FALSE(buffer.SeekRelative(-3));
    EXPECT_EQ(2, buffer.Tell());
    EXPECT_TRUE(buffer.SeekRelative(-2));
    EXPECT_EQ(0, buffer.Tell());

    buffer.Seek(5);
    // The write starts at 5 with only 2 bytes stored: bytes 2 to 4 become zeros and the size is 5
    // + 1 = 6.
    Put(buffer, "z");
    ASSERT_EQ(6u, buffer.GetDataSize());
    EXPECT_EQ(0, memcmp(buffer.GetData(), "ab\0\0\0z", 6));
}

TEST(MemFile, BorrowedBlockIsReadButNeverGrown)
{
    char block[] = "hello";
    {
        CMemFileBuf buffer;
        // Only the 5 letters are lent; the array's sixth byte, its terminator, stays outside the
        // buffer's reach.
        buffer.AttachBorrowed((uint8_t*)block, 5);
        EXPECT_FALSE(buffer.OwnsData());
        EXPECT_EQ(5u, buffer.GetDataSize());
        buffer.Seek(3);
        // 3 + 3 = 6 exceeds 5, and the whole write is refused: not even the two bytes that would
        // fit are stored, as the final "HEllo" shows.
        EXPECT_EQ(0u, buffer.Write("XYZ", 3)) << "the write would run off the caller's block";
        EXPECT_TRUE(buffer.HasFailed());
        EXPECT_EQ((uint8_t*)block, buffer.GetData());
        buffer.Seek(0);
        EXPECT_EQ(2u, buffer.Write("HE", 2));
    }
    EXPECT_STREQ("HEllo", block) << "the borrowed block is neither freed nor replaced";
}

TEST(MemFile, LinesEndAtCrLfCrOrLf)
{
    // CR LF counts as one line end, but LF CR as two, hence the empty line in "a\n\rb". An end at
    // the very end of the data opens no further line: "a\rb\r" gives two lines, and "\n" gives one
    // empty line.
    struct SCase {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        { "a\r\nb\n\nc", { "a", "b", "", "c" } },
        { "a\r\r\nb", { "a", "", "b" } },
        { "a\n\rb", { "a", "", "b" } },
        { "a\rb\r", { "a", "b" } },
        { "", {} },
        { "\n", { "" } },
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        CMemFileBuf buffer;
        // The empty case skips the write, so reading lines is also tried on a buffer that has no
        // block.
        if (!c.bytes.empty())
            Put(buffer, c.bytes);
        buffer.Seek(0);
        EXPECT_EQ(c.lines, ReadAllLines(buffer));
    }
}

TEST(MemFile, WideLinesAreBigEndianAndSkipTheSignatureWhereCalled)
{
    // FE FF, "A", U+0101, CR LF, FE FF, "B"
    const uint8_t bytes[] = { 0xFE, 0xFF, 0x00, 'A', 0x01, 0x01, 0x00, 0x0D, 0x00, 0x0A, 0xFE, 0xFF, 0x00, 'B' };
    CMemFileBuf buffer;
    buffer.Write(bytes, sizeof(bytes));
    buffer.Seek(0);
    CJString line;
    ASSERT_TRUE(buffer.ReadLineWide(line));
    ASSERT_EQ(2u, line.GetLength());
    // This check settles the byte order: 00 41 read the other way round would be 0x4100, while the
    // 01 01 that follows reads the same either way.
    EXPECT_EQ('A', line[0]);
    EXPECT_EQ(0x0101, line[1]);
    ASSERT_TRUE(buffer.ReadLineWide(line));
    EXPECT_EQ(1u, line.GetLength()) << "a signature at the start of a later line is skipped too";
    EXPECT_EQ('B', line[0]);
    EXPECT_FALSE(buffer.ReadLineWide(line));

    const uint8_t inside[] = { 0x00, 'x', 0xFE, 0xFF };
    CMemFileBuf other;
    other.Write(inside, sizeof(inside));
    other.Seek(0);
    ASSERT_TRUE(other.ReadLineWide(line));
    ASSERT_EQ(2u, line.GetLength()) << "a signature inside a line is text";
    EXPECT_EQ(0xFEFF, line[1]);
}

TEST(MemFile, GetMemoryHandsTheBlockOver)
{
    // Declared outside the inner scope so that the bytes can be checked after the buffer is
    // destroyed.
    uint8_t* block;
    {
        CMemFileBuf buffer;
        Put(buffer, "kept");
        block = buffer.GetMemory();
        EXPECT_EQ(nullptr, buffer.GetData());
        EXPECT_EQ(0u, buffer.GetDataSize());
    }
    EXPECT_EQ(0, memcmp(block, "kept", 4));
    // After the hand-over the caller owns the block and must free it with the array form of
    // delete.
    delete[] block;
}

TEST(MemFile, ContentsEqualNeedsBlocksAndEqualBytes)
{
    CMemFileBuf a, b;
    EXPECT_FALSE(a.ContentsEqual(b)) << "two empty memory files are not equal";
    Put(a, "same");
    Put(b, "same");
    EXPECT_TRUE(a.ContentsEqual(b));
    // The first four bytes still match; the sizes, 4 and 5, now differ.
    Put(b, "!");
    EXPECT_FALSE(a.ContentsEqual(b));

    CMemFileBuf c;
    c.CopyFrom(b);
    EXPECT_TRUE(c.ContentsEqual(b));
    // The copy's position stands at its end, so reading it back needs a seek to the start first.
    EXPECT_EQ(5, c.Tell());
}

TEST(MemFile, ResetReservesWithoutContent)
{
    CMemFileBuf buffer;
    Put(buffer, "abc");
    buffer.Reset(64);
    EXPECT_EQ(0u, buffer.GetDataSize());
    EXPECT_EQ(64u, buffer.GetCapacity());
    // A reset to zero keeps no block, not even the 64 bytes just reserved.
    buffer.Reset(0);
    EXPECT_EQ(nullptr, buffer.GetData());
}
