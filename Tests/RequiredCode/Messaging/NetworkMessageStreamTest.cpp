// The bit-packed message stream: bit layout, ranged integers, byte-aligned values, strings, list
// references by name once and by index afterwards, message types, files, and objects packed
// through their descriptors.
#include "NetworkMessageStream.h"

#include "FileTestSupport.h"
#include "ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace testprops;

namespace {

// Copies everything written so far, whatever the read position is.
std::vector<uint8_t> Bytes(const CNetworkMessageStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetLength());
}

// The bits a ranged value takes: eight copies of it fill exactly that many bytes.
uint32_t RangedBits(int32_t value, int32_t min, int32_t max)
{
    // With b bits per value, eight values make 8 * b bits, which is b whole bytes, so the length
    // in bytes is the width in bits. A range of a single value gives length 0.
    CNetworkMessageStream stream;
    for (int i = 0; i < 8; ++i)
        stream.WriteRangedInt(value, min, max);
    return stream.GetLength();
}

// ---------------------------------------------------------------------------------------------
// Bits
// ---------------------------------------------------------------------------------------------

TEST(NetworkMessageStream, BitsFillBytesFromTheLowEndAndBytesStartAfresh)
{
    // The first three fields share a byte: 1 in bit 0, 0 in bit 1 and 3 in bits 2 and 3 give 1 +
    // 12 = 0x0D. WriteByte then leaves the upper four bits unused and begins a new byte.
    CNetworkMessageStream stream;
    stream.WriteBits(1, 1);
    stream.WriteBits(0, 1);
    stream.WriteBits(3, 2);
    stream.WriteByte(0xAB);
    stream.WriteBool(true);
    EXPECT_EQ((std::vector<uint8_t>{ 0x0D, 0xAB, 0x01 }), Bytes(stream));

    EXPECT_EQ(1u, stream.ReadBits(1));
    EXPECT_EQ(0u, stream.ReadBits(1));
    EXPECT_EQ(3u, stream.ReadBits(2));
    uint8_t byte = 0;
    // The reader has to pass over the same four unused bits, or it would take them for part of
    // 0xAB.
    EXPECT_TRUE(stream.ReadByte(byte));
    EXPECT_EQ(0xAB, byte);
    bool flag = false;
    stream.ReadBool(flag);
    EXPECT_TRUE(flag);
}

TEST(NetworkMessageStream, WideFieldsCrossByteBoundaries)
{
    const uint32_t wide = 118633558;            // 27 bits
    CNetworkMessageStream stream;
    stream.WriteBits(5, 3);
    stream.WriteBits(wide, 27);
    ASSERT_EQ(4u, stream.GetLength());
    // The wide field starts at bit 3, right after the 3-bit field, and the packed bits are stored
    // with the lowest byte first.
    uint64_t packed = 5u | (uint64_t(wide) << 3);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(uint8_t(packed >> (8 * i)), stream.GetData()[i]) << "byte " << i;
    EXPECT_EQ(0, stream.GetData()[3] >> 6);     // bits 6 and 7 of the last byte stay free

    // This field starts at bit 30, so it runs through five bytes, from the last two bits of byte 3
    // into byte 7.
    stream.WriteBits(0xFFFFFFFFu, 32);
    stream.WriteBits(470959463, 29);
    stream.WriteBits(0xFF, 3);                  // stray high bits are not stored
    // The zero after the cut-off 0xFF shows that the stray bits did not spill into the next field.
    // Together the fields make 3 + 27 + 32 + 29 + 3 + 2 = 96 bits, exactly twelve bytes, so
    // nothing is left over at the end.
    stream.WriteBits(0, 2);
    EXPECT_EQ(5u, stream.ReadBits(3));
    EXPECT_EQ(wide, stream.ReadBits(27));
    EXPECT_EQ(0xFFFFFFFFu, stream.ReadBits(32));
    EXPECT_EQ(470959463u, stream.ReadBits(29));
    EXPECT_EQ(7u, stream.ReadBits(3));
    EXPECT_EQ(0u, stream.ReadBits(2));
    EXPECT_FALSE(stream.HasMoreData());
}

TEST(NetworkMessageStream, BitsPastTheDataReadAsFiller)
{
    CNetworkMessageStream stream;
    stream.WriteBits(1, 1);
    EXPECT_EQ(1u, stream.ReadBits(1));
    EXPECT_EQ(0u, stream.ReadBits(7));          // the rest of the written byte
    // Each byte past the end reads as 0xCF. Twelve bits take one such byte and the low four bits
    // of another: 0xCF + (0xF << 8) = 0xFCF.
    EXPECT_EQ(0xCFu, stream.ReadBits(8));
    EXPECT_EQ(0xFCFu, stream.ReadBits(12));
    // Reading filler does not move the position beyond the data.
    EXPECT_EQ(stream.GetLength(), stream.GetReadPosition());
}

// ---------------------------------------------------------------------------------------------
// Ranged integers
// ---------------------------------------------------------------------------------------------

TEST(NetworkMessageStream, RangedIntegerWidths)
{
    // The widths follow from v = value - min. If the range max - min needs n bits, the low n - 1
    // bits are sent first, and the top bit follows only if setting it would still stay within the
    // range. For -3..3 the range is 6 and n is 3: value 0 gives v = 3, and 3 + 4 = 7 exceeds 6, so
    // two bits do; value 1 gives v = 4 with low bits 0, and 0 + 4 fits, so the third bit is
    // needed.
    struct { int32_t value, min, max; uint32_t bits; } cases[] = {
        { 0, -3, 3, 2 }, { -3, -3, 3, 3 }, { -1, -3, 3, 3 }, { 1, -3, 3, 3 }, { 3, -3, 3, 3 },
        { 5, 5, 5, 0 },
        { 0, 0, 1, 1 }, { 2, 0, 3, 2 }, { -8, -8, 7, 4 }, { 6, 0, 7, 3 }, { 0, 0, 7, 3 },
        { 200, 0, 255, 8 },
        { 0, INT32_MIN, INT32_MAX, 32 }, { INT32_MIN, INT32_MIN, INT32_MAX, 32 },
        { 0, 0, INT32_MAX, 31 },
        { 0, INT32_MIN, 0, 32 }, { -1, INT32_MIN, 0, 31 },   // range 2^31: n = 32, m = 2^31 - 1
        { 1, 0, 2, 1 }, { 0, 0, 2, 2 }, { 2, 0, 2, 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bits, RangedBits(c.value, c.min, c.max)) << c.value << " in " << c.min << ".." << c.max;
}

TEST(NetworkMessageStream, RangedIntegerWorkedExample)
{
    struct { int32_t value; uint8_t byte; uint32_t length; } cases[] = {
        { 0, 0x03, 1 },     // bits 1, 1
        { -3, 0x00, 1 },    // 0, 0, then 0
        { -1, 0x02, 1 },    // 0, 1, then 0
        { 3, 0x06, 1 },     // v = 6: 0, 1, then 1
    };
    for (const auto& c : cases) {
        // Each case gets a stream of its own, so its bits start at bit 0 and the first byte shows
        // them alone.
        CNetworkMessageStream stream;
        stream.WriteRangedInt(c.value, -3, 3);
        ASSERT_EQ(c.length, stream.GetLength());
        EXPECT_EQ(c.byte, stream.GetData()[0]) << c.value;
        EXPECT_EQ(c.value, stream.ReadRangedInt(-3, 3));
    }
}

TEST(NetworkMessageStream, RangedIntegersRoundTripAndClamp)
{
    // Besides ordinary ranges these cover a single value, the full 32-bit range and ranges that
    // touch just one of its ends.
    struct { int32_t min, max; } ranges[] = {
        { -3, 3 }, { -4, 3 }, { 0, 1 }, { 0, 2 }, { 0, 5 }, { -100, 1000 }, { 7, 7 },
        { INT32_MIN, INT32_MAX }, { INT32_MIN, 0 }, { -1, INT32_MAX }, { INT32_MIN + 1, INT32_MAX },
    };
    CNetworkMessageStream stream;
    std::vector<int32_t> expected;
    for (const auto& r : ranges) {
        // The span is computed in 64 bits because the full range, 4294967295, does not fit an
        // int32_t.
        int64_t span = int64_t(r.max) - r.min;
        int64_t samples[] = { r.min, r.max, r.min + span / 2, r.min + span / 3, int64_t(r.max) - 1,
                              int64_t(r.min) + 1, int64_t(r.min) - 5, int64_t(r.max) + 5 };
        for (int64_t sample : samples) {
            // A sample such as INT32_MIN - 5 is first brought back into 32 bits, as it could not
            // be passed to the stream otherwise.
            int32_t value = int32_t(sample < INT32_MIN ? INT32_MIN : sample > INT32_MAX ? INT32_MAX : sample);
            stream.WriteRangedInt(value, r.min, r.max);
            // Values outside the range are expected back as the nearer limit: -8 in -3..3 returns
            // as -3.
            expected.push_back(value < r.min ? r.min : value > r.max ? r.max : value);
        }
    }
    size_t next = 0;
    // The stream does not store the ranges, so the reader has to give the same ones in the same
    // order, eight values for each.
    for (const auto& r : ranges)
        for (int i = 0; i < 8; ++i, ++next)
            EXPECT_EQ(expected[next], stream.ReadRangedInt(r.min, r.max)) << r.min << ".." << r.max << " #" << i;
    EXPECT_FALSE(stream.HasMoreData());
}

TEST(NetworkMessageStream, RangedPointsRoundHalfAwayFromZero)
{
    CNetworkMessageStream stream;
    const float first[2] = { 2.5f, -2.5f };
    const float second[2] = { 99.0f, 3.49f };
    // If 0..0 were taken as a real range, Y would come back as 0 instead of -3.
    stream.WriteRangedPoint(first, -10, 10, 0, 0);          // Y takes the X range
    stream.WriteRangedPoint(second, 0, 50, 0, 7);           // X clamped
    float point[2];
    // The reader passes the same zero limits as the writer, since the Y width depends on them.
    stream.ReadRangedPoint(point, -10, 10, 0, 0);
    EXPECT_EQ(3.0f, point[0]);
    EXPECT_EQ(-3.0f, point[1]);
    stream.ReadRangedPoint(point, 0, 50, 0, 7);
    EXPECT_EQ(50.0f, point[0]);
    EXPECT_EQ(3.0f, point[1]);
}

// ---------------------------------------------------------------------------------------------
// Byte-aligned values
// ---------------------------------------------------------------------------------------------

TEST(NetworkMessageStream, TypedValuesAreBigEndianAndReadsPastTheDataFail)
{
    // The highest byte comes first: -2 becomes FF FE, 1.0f becomes 3F 80 00 00 and 2.0 starts with
    // 40.
    CNetworkMessageStream stream;
    stream.WriteUint32(0x01020304);
    stream.WriteInt16(-2);
    stream.WriteFloat(1.0f);
    stream.WriteInt64(-1);
    stream.WriteDouble(2.0);
    EXPECT_EQ((std::vector<uint8_t>{ 1, 2, 3, 4, 0xFF, 0xFE, 0x3F, 0x80, 0, 0,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0x40, 0, 0, 0, 0, 0, 0, 0 }), Bytes(stream));
    uint32_t u32 = 0;
    int16_t i16 = 0;
    float f = 0;
    int64_t i64 = 0;
    double d = 0;
    EXPECT_TRUE(stream.ReadUint32(u32));
    EXPECT_TRUE(stream.ReadInt16(i16));
    EXPECT_TRUE(stream.ReadFloat(f));
    EXPECT_TRUE(stream.ReadInt64(i64));
    EXPECT_EQ(0x01020304u, u32);
    EXPECT_EQ(-2, i16);
    EXPECT_EQ(1.0f, f);
    EXPECT_EQ(-1, i64);

    // Seven bytes remain: the 8-byte read fails untouched; the reads that fit still work.
    CNetworkMessageStream partial;
    // These are the first seven bytes of the double 2.0. As d has not been read into yet, it is
    // still 0 and would give away a partly performed read.
    partial.WriteBytes("\x40\0\0\0\0\0\0", 7);
    EXPECT_FALSE(partial.ReadDouble(d));
    EXPECT_EQ(0.0, d);
    EXPECT_EQ(0u, partial.GetReadPosition());
    EXPECT_TRUE(partial.ReadUint32(u32));
    // Three bytes remain after the first read, so this one fails and leaves both u32 and the
    // position as they were.
    EXPECT_FALSE(partial.ReadUint32(u32));
    EXPECT_EQ(0x40000000u, u32);
    EXPECT_EQ(4u, partial.GetReadPosition());
    // Asking for a pointer and skipping obey the same limit: four bytes are refused, the three
    // that remain are accepted.
    EXPECT_EQ(nullptr, partial.ReadPointer(4));
    EXPECT_FALSE(partial.SkipBytes(4));
    EXPECT_TRUE(partial.SkipBytes(3));
    EXPECT_FALSE(partial.HasMoreData());
}

TEST(NetworkMessageStream, GrowthDoublesAndReservedBytesAreFilledInPlace)
{
    CNetworkMessageStream stream;
    stream.WriteByte(1);
    // Neither a null source nor a length of zero writes anything, so the length stays 1.
    stream.WriteData(nullptr, 5);
    stream.WriteData("ab", 0);
    EXPECT_EQ(1u, stream.GetLength());
    for (int i = 0; i < 1000; ++i)
        stream.WriteUint32(uint32_t(i));
    // Reserved bytes count as written at once, 1 + 4 * 1000 + 3 = 4004, and the caller fills them
    // through the pointer.
    uint8_t* reserved = stream.ReserveBytes(3);
    memcpy(reserved, "xyz", 3);
    ASSERT_EQ(4004u, stream.GetLength());
    EXPECT_EQ(0, memcmp(stream.GetData() + 4001, "xyz", 3));
    uint8_t first = 0;
    // Reading everything back shows that the early values survived the growth of the buffer.
    EXPECT_TRUE(stream.ReadByte(first));
    for (int i = 0; i < 1000; ++i) {
        uint32_t value = 0;
        ASSERT_TRUE(stream.ReadUint32(value));
        ASSERT_EQ(uint32_t(i), value);
    }
}

TEST(NetworkMessageStream, PokesStayInsideTheWrittenData)
{
    CNetworkMessageStream stream;
    stream.WriteUint32(0);
    stream.WriteUint32(0);
    // The second argument is a byte offset that need not be aligned: the int16 covers bytes 1 and
    // 2, the float bytes 3 to 6 and the bool byte 7.
    EXPECT_TRUE(stream.PokeInt16(0x0102, 1));
    EXPECT_TRUE(stream.PokeBool(true, 7));
    EXPECT_TRUE(stream.PokeFloat(1.0f, 3));
    // Four bytes from offset 5 would end at 9, past the eight written. A refused poke changes
    // nothing, and pokes neither extend the data nor move the read position.
    EXPECT_FALSE(stream.PokeInt32(5, 5));       // would pass the end
    EXPECT_FALSE(stream.PokeByte(1, 8));
    EXPECT_FALSE(stream.Poke16Bytes("0123456789abcdef", 0));
    EXPECT_EQ((std::vector<uint8_t>{ 0, 1, 2, 0x3F, 0x80, 0, 0, 1 }), Bytes(stream));
    EXPECT_EQ(0u, stream.GetReadPosition());
}

// ---------------------------------------------------------------------------------------------
// Strings
// ---------------------------------------------------------------------------------------------

TEST(NetworkMessageStream, NarrowAndWideStrings)
{
    CNetworkMessageStream stream;
    stream.WriteString(CJString("Tide"));
    CJString wide(uint16_t(0x263A), 1);
    // The appended narrow letter becomes a 16-bit unit of the wide string and is sent as 00 41.
    wide.Append("A");
    ASSERT_TRUE(wide.IsWide());
    // Wide text goes out as the mark FE FF, then each unit with its high byte first, then a
    // two-byte zero. The mark is how ReadString tells it from narrow text.
    stream.WriteString(wide);
    // A null pointer is sent like an empty string, as a single zero byte.
    stream.WriteASCII(nullptr);
    stream.WriteASCII("Reef");
    EXPECT_EQ((std::vector<uint8_t>{ 'T', 'i', 'd', 'e', 0, 0xFE, 0xFF, 0x26, 0x3A, 0, 'A', 0, 0, 0, 'R', 'e', 'e', 'f', 0 }),
              Bytes(stream));

    CJString text;
    EXPECT_TRUE(stream.ReadString(text));
    EXPECT_STREQ("Tide", text.GetText());
    EXPECT_TRUE(stream.ReadString(text));
    EXPECT_EQ(0, text.Compare(wide));
    EXPECT_STREQ("", stream.ReadASCII());
    char* copy = nullptr;
    // The copy belongs to the caller, who frees it with delete[].
    EXPECT_TRUE(stream.ReadASCIICopy(copy, __FILE__, __LINE__));
    EXPECT_STREQ("Reef", copy);
    delete[] copy;
}

TEST(NetworkMessageStream, IncompleteStringsLeaveTheReadPosition)
{
    CNetworkMessageStream stream;
    // The terminating zero is left out, so the string counts as incomplete.
    stream.WriteBytes("abc", 3);
    CJString text("unchanged");
    EXPECT_FALSE(stream.ReadString(text));
    EXPECT_STREQ("unchanged", text.GetText());
    EXPECT_STREQ("", stream.ReadASCII());
    EXPECT_EQ(0u, stream.GetReadPosition());

    CNetworkMessageStream wide;
    // After the mark and the letter A only half of the two-byte terminator is there.
    wide.WriteBytes("\xFE\xFF\x00\x41\x00", 5);
    EXPECT_FALSE(wide.ReadString(text));
    EXPECT_STREQ("unchanged", text.GetText());
}

TEST(NetworkMessageStreamDeathTest, WideTextWhereNarrowIsExpectedEndsTheProgram)
{
    // The block runs in a child process, and the pattern is matched against its standard error.
    // The dup2 call sends standard output there too, so a text printed to either one is seen.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            CNetworkMessageStream stream;
            CJString wide(uint16_t(0x263A), 2);
            stream.WriteString(wide);
            stream.ReadASCII();
        },
        testing::ExitedWithCode(255), "Programming BUG ... Error 368:  A UNICODE string was found");
}

// ---------------------------------------------------------------------------------------------
// List references
// ---------------------------------------------------------------------------------------------

class CNameList : public CSimpleVirtualArray
{
public:
    // The list keeps the pointers and not the characters, so the names must outlive it; the string
    // literals used here do.
    CNameList(std::initializer_list<const char*> names) : m_Names(names) {}
    const char* GetName(uint32_t index) override     { return index < m_Names.size() ? m_Names[index] : nullptr; }
    CJString    GetNameString(uint32_t index) override { return CJString(GetName(index)); }
    uint32_t    GetCount() override                   { return uint32_t(m_Names.size()); }
    CJString    GetListName() override                { return CJString("Fish"); }

    std::vector<const char*> m_Names;
};

TEST(NetworkMessageStream, ListItemsTravelByNameOnceThenByIndex)
{
    // The two lists hold the same names at different places, "Eel" at 1 and at 2, so a plain index
    // copied across would pick the wrong item.
    CNameList sender{ "Cod", "Eel", "Ray" };
    CNameList receiver{ "Ray", "Cod", "Eel", "Gar" };
    CNetworkMessageStream stream;
    stream.ResetNameTables();
    EXPECT_FALSE(stream.GetDeliveryFlag());

    stream.WriteListIndex(1, &sender);          // count, index bits, name
    uint32_t first = stream.GetLength();
    // Four bytes for the count, one byte holding the index bits, and "Eel" with its terminator.
    EXPECT_EQ(4u + 1u + 4u, first);
    EXPECT_TRUE(stream.GetDeliveryFlag());
    // The name ended on a byte boundary, so the index bits open a new byte and the length grows by
    // one.
    stream.WriteListIndex(1, &sender);          // index bits only
    uint32_t second = stream.GetLength() - first;
    EXPECT_EQ(1u, second);
    stream.WriteListIndex(2, &sender);          // a new item: its name follows
    stream.WriteListIndex(0, &sender);

    EXPECT_EQ(2u, stream.ReadListIndex(&receiver));   // "Eel" in the receiver's order
    EXPECT_EQ(2u, stream.ReadListIndex(&receiver));
    EXPECT_EQ(0u, stream.ReadListIndex(&receiver));   // "Ray"
    uint8_t small = 0;
    // This overload stores the index in a smaller integer and reports success as its result.
    EXPECT_TRUE(stream.ReadListIndex(&receiver, small));
    EXPECT_EQ(1u, small);                              // "Cod"
    EXPECT_FALSE(stream.HasMoreData());

    // After a reset the count and the names cross again.
    stream.ResetNameTables();
    uint32_t before = stream.GetLength();
    stream.WriteListIndex(1, &sender);
    EXPECT_EQ(first, stream.GetLength() - before);
    EXPECT_EQ(2u, stream.ReadListIndex(&receiver));
}

TEST(NetworkMessageStream, OneItemListsSendNoIndexBits)
{
    CNameList sender{ "Only" };
    CNameList receiver{ "Other", "Only" };
    CNetworkMessageStream stream;
    // With one item the index range is 0..0, which takes no bits. What remains is the four-byte
    // count and "Only" with its terminator.
    stream.WriteListIndex(0, &sender);          // tables are made on first use
    EXPECT_EQ(4u + 5u, stream.GetLength());
    // The nine bytes compared include the zero that ends the literal, which matches the terminator
    // of the name.
    EXPECT_EQ(0, memcmp(stream.GetData(), "\0\0\0\x01Only", 9));
    stream.WriteListIndex(0, &sender);
    EXPECT_EQ(9u, stream.GetLength());
    uint16_t index = 0;
    EXPECT_TRUE(stream.ReadListIndex(&receiver, index));
    EXPECT_EQ(1u, index);
    // All nine bytes have been read, yet this succeeds: a known item of a one-item list needs no
    // data.
    EXPECT_EQ(1u, stream.ReadListIndex(&receiver));
}

TEST(NetworkMessageStreamDeathTest, ReceiverWithoutTheNamedItemStops)
{
    // The sender names "Shark", which the receiver's list lacks. No index could be returned for
    // it, so the program ends with an error that quotes the name.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            CNameList sender({ "Cod", "Shark" });
            CNameList receiver({ "Cod" });
            CNetworkMessageStream stream;
            stream.WriteListIndex(1, &sender);
            stream.ReadListIndex(&receiver);
        },
        testing::ExitedWithCode(255), "Fatal Not Found Error.*\"Shark\".*referenced by \"Networked Computer \\(NULL\\)\"");
}

TEST(NetworkMessageStreamDeathTest, ImplausibleCountStops)
{
    // The count is the first thing read for a list, and one above the limit is enough to stop. No
    // names follow it in this stream.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            CNameList receiver({ "Cod" });
            CNetworkMessageStream stream;
            stream.WriteUint32(CNetworkMessageStream::kMaxListCount + 1);
            stream.ReadListIndex(&receiver);
        },
        testing::ExitedWithCode(255), "Fatal Not Found Error");
}

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------

class CRecordingReader : public CBlockReaderObject
{
public:
    CRecordingReader(const char* name, uint32_t flags) : CBlockReaderObject(name, flags) {}
    // The body read here must match what the sender wrote, one integer in 0..100. A reader that
    // took more or fewer bits would put the next message type out of step.
    bool ReadBlock(CNetworkMessageStream& stream) override
    {
        m_Received.push_back(stream.ReadRangedInt(0, 100));
        return true;
    }
    void OnAddedToStream() override { ++m_Added; }

    std::vector<int32_t> m_Received;
    int m_Added = 0;
};

TEST(NetworkMessageStream, MessagesDispatchToTheirReaders)
{
    // 0x300 contains the bit 0x100, so "Sonar" is chosen below together with "Anchor", while
    // "Buoy" with 0x200 is not. They are created out of name order on purpose, as the sorting
    // would not show otherwise.
    CRecordingReader sonar("Sonar", 0x300);
    CRecordingReader anchor("Anchor", 0x100);
    CRecordingReader buoy("Buoy", 0x200);

    CNetworkMessageStream sender;
    sender.AddBlockReaders(0x100);              // readers with that bit, in name order
    ASSERT_EQ(2u, sender.GetHandlerCount());
    EXPECT_EQ(&anchor, sender.GetHandler(0));
    EXPECT_EQ(&sonar, sender.GetHandler(1));
    EXPECT_EQ(1, anchor.m_Added);
    EXPECT_EQ(0, buoy.m_Added);

    sender.BeginMessage(&sonar, 2);
    sender.WriteRangedInt(42, 0, 100);
    sender.WriteMessageType(&anchor);
    sender.WriteRangedInt(7, 0, 100);
    sender.WriteMessageType(&buoy);             // not a handler of this stream: nothing written
    sender.BeginMessage(&sonar, 4);
    sender.WriteRangedInt(9, 0, 100);

    // The receiving stream lists its handlers in its own order.
    CNetworkMessageStream receiver;
    // This is the reverse of the sender's order, so dispatching works only if the types are
    // matched by name and not by position.
    receiver.AddBlockReader(&sonar);
    receiver.AddBlockReader(&anchor);
    // Copying the raw bytes stands in for the transfer from one side to the other.
    receiver.WriteBytes(sender.GetData(), sender.GetLength());
    // Before the first dispatch there is no current handler; afterwards it is the reader of the
    // latest message.
    EXPECT_EQ(nullptr, receiver.GetCurrentHandler());
    EXPECT_TRUE(receiver.DispatchMessage());
    EXPECT_EQ(&sonar, receiver.GetCurrentHandler());
    EXPECT_TRUE(receiver.DispatchMessage());
    EXPECT_TRUE(receiver.DispatchMessage());
    EXPECT_EQ((std::vector<int32_t>{ 42, 9 }), sonar.m_Received);
    EXPECT_EQ((std::vector<int32_t>{ 7 }), anchor.m_Received);
    EXPECT_FALSE(receiver.HasMoreData());
}

TEST(NetworkMessageStreamDeathTest, UnknownMessageTypeStops)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            CRecordingReader known("Known", 1);
            CRecordingReader missing("Whale Song", 1);
            CNetworkMessageStream sender;
            sender.AddBlockReader(&known);
            sender.AddBlockReader(&missing);
            sender.WriteMessageType(&missing);
            CNetworkMessageStream receiver;
            receiver.AddBlockReader(&known);
            receiver.WriteBytes(sender.GetData(), sender.GetLength());
            receiver.DispatchMessage();
        },
        testing::ExitedWithCode(255),
        "Missing network message handler ... .*A message of type \"Whale Song\" was received.*\"\\(NULL\\)\" message "
        "handler code.\r\n\r\nThis error could also be caused by a disruption in the network link.");
}

TEST(NetworkMessageStream, DeliveryFlagIsSetByDeliveredModesAndNewNames)
{
    CRecordingReader reader("Tide", 0x400);
    struct { int32_t mode; bool set; } cases[] = { { 0, true }, { 1, true }, { 2, false }, { 3, false }, { 4, true } };
    for (const auto& c : cases) {
        CNetworkMessageStream stream;           // the reader is not among its handlers
        stream.BeginMessage(&reader, c.mode);
        // An unlisted reader writes nothing, so a flag that is set here comes from the mode alone.
        EXPECT_EQ(0u, stream.GetLength());
        EXPECT_EQ(c.set, stream.GetDeliveryFlag()) << "mode " << c.mode;
    }
    CNetworkMessageStream stream;
    stream.AddBlockReader(&reader);
    // Mode 2 does not set the flag by itself, as the cases above show, so here it comes from the
    // count and name sent with a new type.
    stream.BeginMessage(&reader, 2);            // the first message of a type carries the count
    EXPECT_TRUE(stream.GetDeliveryFlag());
}

TEST(NetworkMessageStream, ReadersLeaveTheProcessListWhenDestroyed)
{
    // Other readers may exist in the process, so the test compares with the count it found.
    uint32_t before = CBlockReaderObject::SGetReaderList().GetCount();
    {
        CRecordingReader temporary("Temporary", 1);
        EXPECT_EQ(before + 1, CBlockReaderObject::SGetReaderList().GetCount());
    }
    EXPECT_EQ(before, CBlockReaderObject::SGetReaderList().GetCount());
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

TEST(NetworkMessageStream, FilesTravelWithTheirSize)
{
    // The explicit length keeps the zero byte in the middle, where a plain C string would end.
    FileTestSupport::WriteDiskFile("sent.bin", std::string("shell\0data", 10));
    CNetworkMessageStream stream;
    EXPECT_TRUE(stream.WriteFile("sent.bin", FILE_ABSOLUTE));
    EXPECT_FALSE(stream.WriteFile("missing.bin", FILE_ABSOLUTE));
    // The sent file takes four bytes of size and ten of data. The missing one still writes a size
    // of 0, so the receiver has something to read in its place.
    EXPECT_EQ(4u + 10u + 4u, stream.GetLength());

    EXPECT_TRUE(stream.ReadFile("received.bin", FILE_ABSOLUTE));
    EXPECT_EQ(std::string("shell\0data", 10), FileTestSupport::ReadDiskFile("received.bin"));
    EXPECT_TRUE(stream.ReadFile("empty.bin", FILE_ABSOLUTE));      // size 0: no file
    EXPECT_EQ("<missing>", FileTestSupport::ReadDiskFile("empty.bin"));

    // A size the data cannot hold makes no file.
    CNetworkMessageStream damaged;
    // The size promises 100 bytes, but five follow.
    damaged.WriteUint32(100);
    damaged.WriteBytes("short", 5);
    EXPECT_FALSE(damaged.ReadFile("damaged.bin", FILE_ABSOLUTE));
    EXPECT_EQ("<missing>", FileTestSupport::ReadDiskFile("damaged.bin"));
    // The failed read also uses up those five bytes, so they are not taken for later values.
    EXPECT_FALSE(damaged.HasMoreData());
}

// ---------------------------------------------------------------------------------------------
// Objects
// ---------------------------------------------------------------------------------------------

using ObjectBitStreamTest = CMadeObjectsTest;

TEST_F(ObjectBitStreamTest, EveryPropertyTypeRoundTrips)
{
    CObjTestDerived* source = Make<CObjTestDerived>();
    source->m_A = -17;
    source->m_B = 6;
    source->m_C = -3;
    source->m_Name = "Lantern fish";
    CObjTestFlags* flags = Make<CObjTestFlags>();
    flags->m_Flags = 2;

    CNetworkMessageStream stream;
    source->WriteToBitStream(stream, nullptr);
    // The objects lie one behind the other, and the reading side has to take them in the same
    // order with objects of the same classes.
    flags->WriteToBitStream(stream, nullptr);

    CObjTestDerived* target = Make<CObjTestDerived>();
    target->ReadFromBitStream(stream);
    EXPECT_TRUE(target->IsEqual(source));
    CObjTestFlags* flagsTarget = Make<CObjTestFlags>();
    // Starting from 1 when 2 was sent makes both low bits differ, so reading has to clear one and
    // set the other.
    flagsTarget->m_Flags = 1;
    flagsTarget->ReadFromBitStream(stream);
    EXPECT_EQ(2u, flagsTarget->m_Flags);
    EXPECT_TRUE(flagsTarget->IsEqual(flags));
    EXPECT_FALSE(stream.HasMoreData());
}

TEST_F(ObjectBitStreamTest, WithoutAReferenceEveryFlagBitIsZero)
{
    // Flags object: Dynamic Properties, Visible, Locked, Count (no bit form of its own).
    CObjTestFlags* object = Make<CObjTestFlags>();
    object->m_Flags = 3;
    CNetworkMessageStream stream;
    object->WriteToBitStream(stream, nullptr);
    // 0 then "no container"; 0 then 1; 0 then 1; 0 and nothing for Count.
    ASSERT_EQ(1u, stream.GetLength());
    // The bits in order are 0 0, 0 1, 0 1, 0. Bits 3 and 5 are set, which gives 8 + 32 = 0x28.
    EXPECT_EQ(0x28, stream.GetData()[0]);
}

TEST_F(ObjectBitStreamTest, EqualValuesAreLeftToTheReference)
{
    CObjTestFlags* reference = Make<CObjTestFlags>();
    CObjTestFlags* object = Make<CObjTestFlags>();
    object->m_Flags = 2;
    object->m_Count = 9;
    CNetworkMessageStream stream;
    // A property equal to the reference costs a single 1 bit and carries no value; a differing one
    // sends 0 and then its value, if it has a bit form.
    object->WriteToBitStream(stream, reference);
    // 1; 1; 0 then 1; 0 and nothing for Count.
    ASSERT_EQ(1u, stream.GetLength());
    // The bits in order are 1, 1, 0 1, 0. Bits 0, 1 and 3 are set: 1 + 2 + 8 = 0x0B.
    EXPECT_EQ(0x0B, stream.GetData()[0]);

    // The receiver starts as a copy of the reference; Count has no bit form and keeps its value.
    CObjTestFlags* receiver = Make<CObjTestFlags>();
    receiver->ReadFromBitStream(stream);
    EXPECT_EQ(2u, receiver->m_Flags);
    // The 9 of the sender never crossed, so the receiver still has the 5 it was made with.
    EXPECT_EQ(5, receiver->m_Count);
}

} // namespace
