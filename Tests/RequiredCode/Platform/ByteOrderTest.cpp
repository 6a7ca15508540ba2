// Byte-order helpers: known byte patterns, unaligned places, IEEE bits.
#include "ByteOrder.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

namespace {

// Compares the byte-order helpers with byte patterns written out by hand, so the expected results
// do not depend on the byte order of the machine. Reads are checked against literal bytes first,
// writes then byte by byte and by reading them back. Floating-point values are checked through
// their IEEE bits, and the array conversion uses ReadBE16 as its reference.
TEST(ByteOrder, ReadsKnownPatternsAtUnalignedPlaces)
{
    const uint8_t bytes[] = {0xAA, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    const uint8_t* p = bytes + 1;   // odd address
    EXPECT_EQ(0x0102u, ReadBE16(p));
    EXPECT_EQ(0x0201u, ReadLE16(p));
    EXPECT_EQ(0x01020304u, ReadBE32(p));
    EXPECT_EQ(0x04030201u, ReadLE32(p));
    EXPECT_EQ(0x0102030405060708ull, ReadBE64(p));
    EXPECT_EQ(0x0807060504030201ull, ReadLE64(p));
}

TEST(ByteOrder, HighBitsSurvive)
{
    // Every byte has its top bit set, so a helper that widened bytes as signed values would spill
    // ones into the higher bytes.
    const uint8_t bytes[] = {0xFF, 0xFE, 0xFD, 0xFC, 0xFB, 0xFA, 0xF9, 0xF8};
    EXPECT_EQ(0xFFFEu, ReadBE16(bytes));
    EXPECT_EQ(0xFFFEFDFCu, ReadBE32(bytes));
    EXPECT_EQ(0xFCFDFEFFu, ReadLE32(bytes));
    EXPECT_EQ(0xFFFEFDFCFBFAF9F8ull, ReadBE64(bytes));
    EXPECT_EQ(0xF8F9FAFBFCFDFEFFull, ReadLE64(bytes));
}

TEST(ByteOrder, WritesAreTheInverseOfReads)
{
    uint8_t buffer[11] = {};
    WriteBE16(buffer + 1, 0xBEEF);
    EXPECT_EQ(0xBE, buffer[1]);
    EXPECT_EQ(0xEF, buffer[2]);
    WriteLE16(buffer + 1, 0xBEEF);
    EXPECT_EQ(0xEF, buffer[1]);
    WriteBE32(buffer + 3, 0x12345678);
    EXPECT_EQ(0x12, buffer[3]);
    EXPECT_EQ(0x78, buffer[6]);
    WriteLE32(buffer + 3, 0x12345678);
    EXPECT_EQ(0x78, buffer[3]);
    EXPECT_EQ(0x12, buffer[6]);
    WriteBE64(buffer + 1, 0x0123456789ABCDEFull);
    EXPECT_EQ(0x01, buffer[1]);
    EXPECT_EQ(0xEF, buffer[8]);
    EXPECT_EQ(0x0123456789ABCDEFull, ReadBE64(buffer + 1));
    WriteLE64(buffer + 1, 0x0123456789ABCDEFull);
    EXPECT_EQ(0xEF, buffer[1]);
    EXPECT_EQ(0x0123456789ABCDEFull, ReadLE64(buffer + 1));
    // The 64-bit writes at offset 1 fill bytes 1 to 8, which makes 0 and 9 the direct neighbours.
    EXPECT_EQ(0, buffer[0]);        // nothing outside the value is touched
    EXPECT_EQ(0, buffer[9]);
}

TEST(ByteOrder, FloatsTravelAsTheirBits)
{
    uint8_t buffer[8];
    WriteBEFloat(buffer, 1.0f);
    EXPECT_EQ(0x3F, buffer[0]);
    EXPECT_EQ(0x80, buffer[1]);
    EXPECT_EQ(0x00, buffer[3]);
    EXPECT_EQ(1.0f, ReadBEFloat(buffer));
    WriteLEFloat(buffer, -2.5f);
    // -2.5 is C0200000, and in little-endian order its top byte comes last.
    EXPECT_EQ(0xC0, buffer[3]);
    EXPECT_EQ(0x20, buffer[2]);
    EXPECT_EQ(-2.5f, ReadLEFloat(buffer));
    WriteBEDouble(buffer, 1.0);
    EXPECT_EQ(0x3F, buffer[0]);
    EXPECT_EQ(0xF0, buffer[1]);
    EXPECT_EQ(1.0, ReadBEDouble(buffer));
    WriteLEDouble(buffer, 0.1);
    EXPECT_EQ(0.1, ReadLEDouble(buffer));
    // Every bit pattern comes back unchanged, a NaN's payload included.
    WriteBEFloat(buffer, BitsToFloat(0x7FC12345));
    // Compared as bits because a NaN is unequal even to itself.
    EXPECT_EQ(0x7FC12345u, FloatToBits(ReadBEFloat(buffer)));
    EXPECT_EQ(0x8000000000000000ull, DoubleToBits(-0.0));
}

// Whole blocks and the values after them, copied and in place: every value reads back as the
// big-endian value of its two source bytes, and converting twice gives the source again.
TEST(ByteOrderTest, ArraysOfSixteenBitValuesConvertBothWays)
{
    // The odd count leaves values over after blocks of any even size.
    const size_t count = 37;
    uint8_t source[count * 2];
    for (size_t i = 0; i < sizeof source; ++i)
        source[i] = uint8_t(i * 37 + 11);
    uint8_t converted[count * 2];
    ConvertBE16Array(converted, source, count);
    for (size_t i = 0; i < count; ++i) {
        // memcpy reads the value without asking anything of the byte array's alignment.
        uint16_t native;
        memcpy(&native, converted + i * 2, 2);
        EXPECT_EQ(ReadBE16(source + i * 2), native) << i;
    }
    // Source and destination are the same array here, which the conversion must allow.
    ConvertBE16Array(converted, converted, count);
    EXPECT_EQ(0, memcmp(source, converted, sizeof source));
}

} // namespace
