// The compiled frame record: its bytes (big-endian whatever the host), reading it back into
// owned planes, refusing other versions and damaged records, and the fatal plane size.
#include "../FatalReportTestSupport.h"
#include "../Files/FileTestSupport.h"
#include "File.h"
#include "FileFlags.h"
#include "FilterChangeBitDepth.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FrameTestSupport.h"
#include "MemFile.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool s_Registered = TestIsolation::AddReset([] { SetFrameBitDepth(0); });

using FrameTestSupport::MakeRunLengthFrame;
using FrameTestSupport::SetRunPlane;

typedef std::vector<uint8_t> Bytes;

void Put16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}

void Put32(Bytes& bytes, uint32_t value)
{
    Put16(bytes, value >> 16);
    Put16(bytes, value & 0xFFFF);
}

void Patch32(Bytes& bytes, size_t at, uint32_t value)
{
    bytes[at] = uint8_t(value >> 24);
    bytes[at + 1] = uint8_t(value >> 16);
    bytes[at + 2] = uint8_t(value >> 8);
    bytes[at + 3] = uint8_t(value);
}

// The two bytes of a 16-bit value as the host holds it in memory.
std::vector<uint8_t> Native16(uint16_t value)
{
    uint8_t bytes[2];
    memcpy(bytes, &value, 2);
    return { bytes[0], bytes[1] };
}

std::vector<uint8_t> Concat(std::vector<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

void OpenMemory(CFile& file, const Bytes& bytes = Bytes())
{
    CMemFileBuf* buffer = new ("FrameFileTest", __LINE__) CMemFileBuf;
    if (!bytes.empty())
        buffer->Write(bytes.data(), uint32_t(bytes.size()));
    buffer->Seek(0);
    ASSERT_TRUE(file.Attach(buffer, FILE_READ | FILE_WRITE));
}

Bytes WriteRecord(CFrame& frame)
{
    CFile file;
    OpenMemory(file);
    EXPECT_TRUE(frame.WriteFrmFile(file));
    CMemFileBuf* buffer = static_cast<CMemFileBuf*>(file.GetFileBuf());
    return Bytes(buffer->GetData(), buffer->GetData() + buffer->GetDataSize());
}

// Reads the record from a memory file that is closed (its buffer released) before returning,
// so planes left pointing into the buffer would be caught.
bool ReadRecord(CFrame& frame, const Bytes& bytes, int32_t* position = nullptr)
{
    CFile file;
    OpenMemory(file, bytes);
    const bool read = frame.ReadFrmFile(file);
    if (position)
        *position = file.Tell();
    file.Close();
    return read;
}

// The 36 header bytes of a record.
Bytes Header(uint8_t bits, int hotX, int hotY, uint32_t width, uint32_t height, uint32_t format,
             const std::vector<uint32_t>& sizes)
{
    Bytes bytes = { 0x35, bits };
    Put16(bytes, uint32_t(hotX) & 0xFFFF);
    Put16(bytes, uint32_t(hotY) & 0xFFFF);
    Put16(bytes, width);
    Put16(bytes, height);
    Put16(bytes, 0);
    Put32(bytes, format);
    for (uint32_t size : sizes)
        Put32(bytes, size);
    return bytes;
}

// A 20 x 10 plain 8-bit frame with hot spot (5, 7), pixel i = i x 7 + 3.
void MakeSmall8BitFrame(CFrame& frame)
{
    frame.Create(20, 10, 8);
    frame.SetOffset(-5, -7);
    for (uint32_t i = 0; i < 200; ++i)
        frame.GetPixels()[i] = uint8_t(i * 7 + 3);
}

TEST(FrameFileTest, PlainEightBitFrameRecordAndReadBack)
{
    CFrame frame;
    MakeSmall8BitFrame(frame);
    const Bytes record = WriteRecord(frame);

    Bytes expected = Header(8, 5, 7, 20, 10, 0x20, { 200, 0, 0, 0, 0 });
    EXPECT_EQ(Bytes({ 0x35, 0x08, 0x00, 0x05, 0x00, 0x07, 0x00, 0x14, 0x00, 0x0A }),
              Bytes(expected.begin(), expected.begin() + 10));
    expected.insert(expected.end(), frame.GetPixels(), frame.GetPixels() + 200);
    for (uint32_t row = 0; row < 10; ++row)
        Put32(expected, row * 20);
    ASSERT_EQ(276u, record.size());
    EXPECT_EQ(expected, record);

    CFrame back;
    int32_t position = 0;
    ASSERT_TRUE(ReadRecord(back, record, &position));
    EXPECT_EQ(276, position);
    EXPECT_EQ(20, back.GetWidth());
    EXPECT_EQ(10, back.GetHeight());
    EXPECT_EQ(-5, back.GetXOffset());
    EXPECT_EQ(-7, back.GetYOffset());
    EXPECT_EQ(4, back.GetWidthLog2());
    EXPECT_EQ(3, back.GetHeightLog2());
    EXPECT_EQ(0x20u, back.GetFormat());
    EXPECT_EQ(20, back.GetStride());
    ASSERT_NE(nullptr, back.GetPixels());
    EXPECT_EQ(0, memcmp(frame.GetPixels(), back.GetPixels(), 200));
    for (uint32_t row = 0; row < 10; ++row)
        EXPECT_EQ(row * 20, back.GetPlane0RowOffsets()[row]);
    EXPECT_EQ(nullptr, back.GetPlane4Pixels());
}

TEST(FrameFileTest, OtherVersionIsRefusedAfterTheHeaderAndTheFrameKeepsItsPixels)
{
    CFrame source;
    MakeSmall8BitFrame(source);
    Bytes record = WriteRecord(source);
    record[0] = 0x34;

    CFrame frame;
    frame.Create(3, 2, 16);
    frame.SetOffset(1, 2);
    uint8_t* pixels = frame.GetPixels();
    int32_t position = 0;
    EXPECT_FALSE(ReadRecord(frame, record, &position));
    EXPECT_EQ(36, position);
    EXPECT_EQ(pixels, frame.GetPixels());
    EXPECT_EQ(3, frame.GetWidth());
    EXPECT_EQ(2, frame.GetHeight());
    EXPECT_EQ(1, frame.GetXOffset());
    EXPECT_EQ(16, frame.GetBitsPerPixel());
}

// 16-bit pixels lie big-endian in the record; one-row frames get a second table entry holding
// the width.
TEST(FrameFileTest, SixteenBitPixelsAreBigEndianAndOneRowFramesGetTheStrideEntry)
{
    CFrame frame;
    frame.Create(2, 1, 16);
    const uint16_t values[2] = { 0x1234, 0xABCD };
    memcpy(frame.GetPixels(), values, 4);
    const Bytes record = WriteRecord(frame);

    Bytes expected = Header(16, 0, 0, 2, 1, 0x40, { 4, 0, 0, 0, 0 });
    expected.insert(expected.end(), { 0x12, 0x34, 0xAB, 0xCD });
    Put32(expected, 0);
    EXPECT_EQ(expected, record);

    CFrame back;
    ASSERT_TRUE(ReadRecord(back, record));
    uint16_t read[2];
    memcpy(read, back.GetPixels(), 4);
    EXPECT_EQ(0x1234, read[0]);
    EXPECT_EQ(0xABCD, read[1]);
    EXPECT_EQ(0u, back.GetPlane0RowOffsets()[0]);
    EXPECT_EQ(2u, back.GetPlane0RowOffsets()[1]);
    EXPECT_EQ(2, back.GetStride());
}

// Bytes of 8-, 24- and 32-bit pixels are recorded as they lie in memory.
TEST(FrameFileTest, ByteSizedChannelsAreRecordedAsTheyAre)
{
    for (uint32_t depth : { 8u, 24u, 32u }) {
        SCOPED_TRACE(depth);
        CFrame frame;
        frame.Create(3, 2, depth);
        const uint32_t size = 3 * 2 * depth / 8;
        for (uint32_t i = 0; i < size; ++i)
            frame.GetPixels()[i] = uint8_t(0x10 + i);
        const Bytes record = WriteRecord(frame);
        ASSERT_EQ(36 + size + 8, record.size());
        EXPECT_EQ(0, memcmp(record.data() + 36, frame.GetPixels(), size));

        CFrame back;
        ASSERT_TRUE(ReadRecord(back, record));
        EXPECT_EQ(int(depth), back.GetBitsPerPixel());
        EXPECT_EQ(0, memcmp(back.GetPixels(), frame.GetPixels(), size));
    }
}

// A 4 x 2 16-bit frame with opaque and translucent planes: size words, row offsets and the
// 16-bit values inside the codes are big-endian; the alpha bytes of plane 3 are bytes, even
// where they look like codes.
class FrameFileRunLengthTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MakeRunLengthFrame(m_Frame, 4, 2, 16, FRAME_LAYOUT_RLE_ALPHA);
        SetRunPlane(m_Frame, 0, { Concat({ { 0x41 }, Native16(0x1234), { 0x02 }, Native16(0xABCD), { 0x81 } }),
                                  { 0x84 } });
        SetRunPlane(m_Frame, 4, { Concat({ { 0x83, 0x41 }, Native16(0x0F0E) }),
                                  Concat({ { 0x02 }, Native16(0x5566), { 0x82 } }) });
        SetRunPlane(m_Frame, 3, { { 0x41 }, { 0x12 } });
    }

    CFrame m_Frame;
};

TEST_F(FrameFileRunLengthTest, RecordBytes)
{
    Bytes expected = Header(16, 0, 0, 4, 2, 0x44, { 12, 0, 0, 6, 12 });
    const Bytes plane0 = { 0, 0, 0, 12, 0x41, 0x12, 0x34, 0x02, 0xAB, 0xCD, 0x81, 0x84 };
    const Bytes plane3 = { 0, 0, 0, 6, 0x41, 0x12 };
    const Bytes plane4 = { 0, 0, 0, 12, 0x83, 0x41, 0x0F, 0x0E, 0x02, 0x55, 0x66, 0x82 };
    expected.insert(expected.end(), plane0.begin(), plane0.end());
    Put32(expected, 4);
    Put32(expected, 11);
    expected.insert(expected.end(), plane3.begin(), plane3.end());
    Put32(expected, 4);
    Put32(expected, 5);
    expected.insert(expected.end(), plane4.begin(), plane4.end());
    Put32(expected, 4);
    Put32(expected, 8);
    EXPECT_EQ(expected, WriteRecord(m_Frame));
}

TEST_F(FrameFileRunLengthTest, ReadBackGivesTheSameMemory)
{
    const Bytes record = WriteRecord(m_Frame);
    CFrame back;
    ASSERT_TRUE(ReadRecord(back, record));
    EXPECT_EQ(m_Frame.GetFormat(), back.GetFormat());
    uint8_t* planes[2][5] = {
        { m_Frame.GetPixels(), m_Frame.GetPlane1Pixels(), m_Frame.GetPlane2Pixels(), m_Frame.GetPlane3Pixels(),
          m_Frame.GetPlane4Pixels() },
        { back.GetPixels(), back.GetPlane1Pixels(), back.GetPlane2Pixels(), back.GetPlane3Pixels(),
          back.GetPlane4Pixels() } };
    uint32_t* tables[2][5] = {
        { m_Frame.GetPlane0RowOffsets(), m_Frame.GetPlane1RowOffsets(), m_Frame.GetPlane2RowOffsets(),
          m_Frame.GetPlane3RowOffsets(), m_Frame.GetPlane4RowOffsets() },
        { back.GetPlane0RowOffsets(), back.GetPlane1RowOffsets(), back.GetPlane2RowOffsets(),
          back.GetPlane3RowOffsets(), back.GetPlane4RowOffsets() } };
    for (int plane = 0; plane < 5; ++plane) {
        SCOPED_TRACE(plane);
        if (!planes[0][plane]) {
            EXPECT_EQ(nullptr, planes[1][plane]);
            EXPECT_EQ(nullptr, tables[1][plane]);
            continue;
        }
        uint32_t size;
        memcpy(&size, planes[0][plane], 4);
        ASSERT_NE(nullptr, planes[1][plane]);
        EXPECT_EQ(0, memcmp(planes[0][plane], planes[1][plane], size));
        EXPECT_EQ(tables[0][plane][0], tables[1][plane][0]);
        EXPECT_EQ(tables[0][plane][1], tables[1][plane][1]);
    }
    // The pixel readers find the values again.
    for (int x = 0; x < 4; ++x) {
        CPixelColor wanted, got;
        ASSERT_EQ(m_Frame.GetPixelColor(x, 1, wanted), back.GetPixelColor(x, 1, got));
        EXPECT_EQ(wanted.m_Red, got.m_Red) << x;
        EXPECT_EQ(wanted.m_Blue, got.m_Blue) << x;
        EXPECT_EQ(wanted.m_Alpha, got.m_Alpha) << x;
    }
}

// Rows that share their codes have their values converted once, not once per row.
TEST(FrameFileTest, RowsSharingCodesAreConvertedOnce)
{
    CFrame frame;
    MakeRunLengthFrame(frame, 2, 3, 16, FRAME_LAYOUT_RLE_ALPHA);
    uint8_t* plane = new ("FrameFileTest", __LINE__) uint8_t[7];
    const uint32_t size = 7;
    memcpy(plane, &size, 4);
    plane[4] = 0x02;
    const std::vector<uint8_t> value = Native16(0x1234);
    plane[5] = value[0];
    plane[6] = value[1];
    uint32_t* rows = new ("FrameFileTest", __LINE__) uint32_t[3]{ 4, 4, 4 };
    frame.SetPlane(0, plane, rows);

    const Bytes record = WriteRecord(frame);
    Bytes expected = Header(16, 0, 0, 2, 3, 0x44, { 7, 0, 0, 0, 0 });
    expected.insert(expected.end(), { 0, 0, 0, 7, 0x02, 0x12, 0x34 });
    Put32(expected, 4);
    Put32(expected, 4);
    Put32(expected, 4);
    EXPECT_EQ(expected, record);

    CFrame back;
    ASSERT_TRUE(ReadRecord(back, record));
    ASSERT_NE(nullptr, back.GetPixels());
    EXPECT_EQ(0, memcmp(frame.GetPixels(), back.GetPixels(), 7));
    EXPECT_EQ(4u, back.GetPlane0RowOffsets()[2]);
}

// An 8-bit run-length frame with planes 0 and 3 only: two sizes, then plane 0, its table,
// plane 3, its table.
TEST(FrameFileTest, EightBitRunLengthFrameRecordsOnlyItsPresentPlanes)
{
    CFrame frame;
    MakeRunLengthFrame(frame, 3, 1, 8, FRAME_LAYOUT_RLE8);
    SetRunPlane(frame, 0, { { 0x81, 0x42, 8, 9 } });
    SetRunPlane(frame, 3, { { 0x82, 0x01, 5 } });
    frame.SetOffset(-1, 2);
    const Bytes record = WriteRecord(frame);

    Bytes expected = Header(8, 1, -2, 3, 1, 0x22, { 8, 0, 0, 7, 0 });
    expected.insert(expected.end(), { 0, 0, 0, 8, 0x81, 0x42, 8, 9 });
    Put32(expected, 4);
    expected.insert(expected.end(), { 0, 0, 0, 7, 0x82, 0x01, 5 });
    Put32(expected, 4);
    EXPECT_EQ(expected, record);

    CFrame back;
    ASSERT_TRUE(ReadRecord(back, record));
    EXPECT_EQ(-1, back.GetXOffset());
    EXPECT_EQ(2, back.GetYOffset());
    ASSERT_NE(nullptr, back.GetPixels());
    EXPECT_EQ(9, back.GetPixels()[7]);
    EXPECT_NE(0u, back.GetPixel(1, 2));
    EXPECT_EQ(0u, back.GetPixel(-1, 2));        // skipped in both planes
    EXPECT_EQ(nullptr, back.GetPlane4Pixels());
    ASSERT_NE(nullptr, back.GetPlane3Pixels());
    EXPECT_EQ(5, back.GetPlane3Pixels()[6]);
}

TEST(FrameFileTest, FramesWithoutPixelsAreWrittenAsAHeaderWithoutPlanes)
{
    CFrame empty;
    EXPECT_EQ(Header(0, 0, 0, 0, 0, 0, { 0, 0, 0, 0, 0 }), WriteRecord(empty));

    // A depth that is none of the four: width and height but no pixels.
    CFrame noDepth;
    noDepth.Create(100, 50, 12);
    noDepth.SetOffset(-3, -4);
    const Bytes record = WriteRecord(noDepth);
    EXPECT_EQ(Header(0, 3, 4, 100, 50, 0, { 0, 0, 0, 0, 0 }), record);

    // A run-length frame of no visible pixel has no planes either, whatever its depth.
    for (uint32_t format : { 0x22u, 0x104u }) {
        SCOPED_TRACE(format);
        CFrame planeless;
        EXPECT_TRUE(ReadRecord(planeless, Header(0, 0, 0, 4, 3, format, { 0, 0, 0, 0, 0 })));
        EXPECT_EQ(format, planeless.GetFormat());
        EXPECT_EQ(nullptr, planeless.GetPixels());
    }

    CFrame back;
    back.Create(2, 2, 8);
    ASSERT_TRUE(ReadRecord(back, record));
    EXPECT_EQ(100, back.GetWidth());
    EXPECT_EQ(50, back.GetHeight());
    EXPECT_EQ(-3, back.GetXOffset());
    EXPECT_EQ(nullptr, back.GetPixels());
    EXPECT_EQ(nullptr, back.GetPlane0RowOffsets());
    EXPECT_EQ(0, back.GetBitsPerPixel());
}

// The mapped-planes flag describes memory, not the picture: it is never recorded and never
// taken from a record.
TEST(FrameFileTest, MappedPlanesFlagIsClearedWhenWrittenAndWhenRead)
{
    CFrame frame;
    frame.Create(1, 1, 8);
    frame.SetFormat(frame.GetFormat() | FRAME_MAPPED_PLANES | FRAME_FLAG_BIT3);
    Bytes record = WriteRecord(frame);
    frame.SetFormat(frame.GetFormat() & ~FRAME_MAPPED_PLANES);
    EXPECT_EQ(Bytes({ 0, 0, 0, 0x28 }), Bytes(record.begin() + 12, record.begin() + 16));

    Patch32(record, 12, 0x4028);
    CFrame back;
    ASSERT_TRUE(ReadRecord(back, record));
    EXPECT_EQ(0x28u, back.GetFormat());
}

struct CCase
{
    const char* m_Name;
    Bytes       m_Record;
};

// Run-length records whose rows the blitters would walk past their planes.
std::vector<CCase> DamagedRunLengthRecords()
{
    std::vector<CCase> cases;
    // A literal of three translucent pixels needs three alpha bytes; plane 3 holds one.
    CFrame shortAlpha;
    MakeRunLengthFrame(shortAlpha, 4, 1, 16, FRAME_LAYOUT_RLE_ALPHA);
    SetRunPlane(shortAlpha, 0, { { 0x84 } });
    SetRunPlane(shortAlpha, 4, { Concat({ { 0x43 }, Native16(1), Native16(2), Native16(3), { 0x81 } }) });
    SetRunPlane(shortAlpha, 3, { { 0x80 } });
    cases.push_back({ "alpha plane shorter than the translucent row needs", WriteRecord(shortAlpha) });

    // Row 1 starts inside row 0's value 0x8442. In the record's order its first byte is 0x84, a
    // skip over the whole row; in this (little-endian) host's order it is 0x42, a literal of two
    // values that the plane does not hold.
    Bytes insideValues = Header(16, 0, 0, 4, 2, 0x44, { 8, 0, 0, 0, 0 });
    insideValues.insert(insideValues.end(), { 0, 0, 0, 8, 0x41, 0x84, 0x42, 0x83 });
    Put32(insideValues, 4);
    Put32(insideValues, 5);
    cases.push_back({ "row valid only before its values are converted", insideValues });

    CFrame noAlpha;
    MakeRunLengthFrame(noAlpha, 2, 1, 16, FRAME_LAYOUT_RLE_ALPHA);
    SetRunPlane(noAlpha, 4, { Concat({ { 0x02 }, Native16(7) }) });
    cases.push_back({ "translucent plane without its alpha plane", WriteRecord(noAlpha) });

    CFrame eightBitLayout;
    MakeRunLengthFrame(eightBitLayout, 2, 1, 16, FRAME_LAYOUT_RLE8);
    SetRunPlane(eightBitLayout, 0, { Concat({ { 0x02 }, Native16(7) }) });
    cases.push_back({ "eight-bit layout of sixteen-bit values", WriteRecord(eightBitLayout) });
    return cases;
}

// Every kind of damage answers false and leaves the frame without pixels, whatever it held.
TEST(FrameFileTest, DamagedRecordsAreRefusedAndLeaveTheFrameEmpty)
{
    CFrame small;
    MakeSmall8BitFrame(small);
    const Bytes plain = WriteRecord(small);         // header, 200 pixels at 36, table at 236
    CFrame sixteen;
    MakeRunLengthFrame(sixteen, 4, 2, 16, FRAME_LAYOUT_RLE_ALPHA);
    SetRunPlane(sixteen, 0, { Concat({ { 0x41 }, Native16(0x1234), { 0x83 } }), { 0x84 } });
    const Bytes runs = WriteRecord(sixteen);        // plane of 9 bytes at 36, table at 45

    std::vector<CCase> cases;
    cases.push_back({ "header cut short", Bytes(plain.begin(), plain.begin() + 20) });
    cases.push_back({ "table cut short", Bytes(plain.begin(), plain.end() - 1) });
    Bytes tooLarge = plain;
    Patch32(tooLarge, 16, 15000000);
    cases.push_back({ "plane larger than the bytes left", tooLarge });
    Bytes rowOutside = plain;
    Patch32(rowOutside, 236 + 4 * 9, 181);          // the last row would end at pixel 201
    cases.push_back({ "plain row past the plane", rowOutside });
    Bytes wrongStride = plain;
    Patch32(wrongStride, 236 + 4, 19);
    cases.push_back({ "plain size not stride x height", wrongStride });
    Bytes extraPlane = plain;
    Patch32(extraPlane, 32, 1);
    extraPlane.insert(extraPlane.end(), 41, 0);
    cases.push_back({ "plain frame with a second plane", extraPlane });
    Bytes layoutSix = plain;
    Patch32(layoutSix, 12, 0x26);
    cases.push_back({ "layout 6", layoutSix });
    Bytes twoDepths = plain;
    Patch32(twoDepths, 12, 0x60);
    cases.push_back({ "two depth bits", twoDepths });
    Bytes sizeWord = runs;
    Patch32(sizeWord, 36, 8);
    cases.push_back({ "size word differs from the recorded size", sizeWord });
    Bytes rowInSizeWord = runs;
    Patch32(rowInSizeWord, 45 + 4, 3);
    cases.push_back({ "run-length row inside the size word", rowInSizeWord });
    Bytes rowPastEnd = runs;
    Patch32(rowPastEnd, 45 + 4, 9);
    cases.push_back({ "run-length row at the end of the plane", rowPastEnd });
    Bytes codesPastEnd = runs;
    codesPastEnd[36 + 8] = 0x42;                    // row 1: a literal of two values in one byte
    cases.push_back({ "codes running past the plane", codesPastEnd });
    // The blitters start at row 0's entry and step by the stride: every row lies inside the
    // plane, but the walk from row 9 would not.
    Bytes firstRowLast = plain;
    Patch32(firstRowLast, 236, 180);
    cases.push_back({ "plain table that is not r x stride", firstRowLast });
    // A plane of stride x height pixels whose rows of 20 overlap: the last one ends past it.
    Bytes narrowStride = Header(8, 0, 0, 20, 10, 0x20, { 100, 0, 0, 0, 0 });
    narrowStride.insert(narrowStride.end(), 100, 7);
    for (uint32_t row = 0; row < 10; ++row)
        Put32(narrowStride, row * 10);
    cases.push_back({ "plain stride narrower than a row", narrowStride });
    for (CCase& c : DamagedRunLengthRecords())
        cases.push_back({ c.m_Name, c.m_Record });

    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        CFrame frame;
        frame.Create(5, 5, 8);
        frame.SetOffset(-1, -1);
        EXPECT_FALSE(ReadRecord(frame, c.m_Record));
        EXPECT_EQ(nullptr, frame.GetPixels());
        EXPECT_EQ(nullptr, frame.GetPlane0RowOffsets());
        EXPECT_EQ(0, frame.GetWidth());
        EXPECT_EQ(0, frame.GetHeight());
        EXPECT_EQ(0, frame.GetBitsPerPixel());
    }

    // The unchanged records read.
    CFrame check;
    EXPECT_TRUE(ReadRecord(check, plain));
    EXPECT_TRUE(ReadRecord(check, runs));
}

TEST(FrameFileTest, PlaneSizeOverSixteenMillionIsFatal)
{
    Bytes record = Header(8, 0, 0, 1, 1, 0x20, { 0, 0, 0, 16000001, 0 });
    EXPECT_FATAL_STDOUT({
        CFrame frame;
        ReadRecord(frame, record);
    });
    EXPECT_EQ("SYSTEM MESSAGE: Fatal Error loading a frame ... The *.frm file is corrupt, change the "
              "FRAME_FILE_VERSION number.\n", ReadFatalReport());

    // Exactly the limit is only too large for this short stream.
    Patch32(record, 28, 16000000);
    CFrame frame;
    EXPECT_FALSE(ReadRecord(frame, record));
}

TEST(FrameFileTest, SaveFrmFileWritesTheRecordAndReportsFailures)
{
    char folder[] = "/tmp/framefileXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string path = std::string(folder) + "/Small.frm";
    CFrame frame;
    MakeSmall8BitFrame(frame);
    ASSERT_TRUE(frame.SaveFrmFile(path.c_str(), FILE_ABSOLUTE_PATH_FLAGS));
    const Bytes record = WriteRecord(frame);
    const std::string onDisk = FileTestSupport::ReadDiskFile(path);
    EXPECT_EQ(std::string(record.begin(), record.end()), onDisk);

    // Read back from a disk file.
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), FILE_READ | FILE_ABSOLUTE_PATH_FLAGS));
    CFrame back;
    ASSERT_TRUE(back.ReadFrmFile(file));
    file.Close();
    EXPECT_EQ(-7, back.GetYOffset());
    EXPECT_EQ(0, memcmp(frame.GetPixels(), back.GetPixels(), 200));

    EXPECT_FALSE(frame.SaveFrmFile((std::string(folder) + "/Missing/Small.frm").c_str(), FILE_ABSOLUTE_PATH_FLAGS));

    // A write that comes up short is reported.
    uint8_t block[100];
    CFile tooSmall;
    ASSERT_TRUE(tooSmall.Attach(new ("FrameFileTest", __LINE__) CMemFileBuf(block, sizeof block, false), FILE_WRITE));
    EXPECT_FALSE(frame.WriteFrmFile(tooSmall));
    tooSmall.Close();

    remove(path.c_str());
    rmdir(folder);
}

} // namespace

namespace {

// A 16-bit frame made by the encoder and the depth conversion whose last row holds no translucent
// pixel: that row of plane 3 is empty and starts at the plane's end. Its record reads back and
// draws as the frame did.
TEST(FrameFileTest, AlphaRowsWithoutTranslucentPixelsMayStartAtThePlanesEnd)
{
    CFrame frame;
    frame.Create(3, 2, 32);
    const uint8_t pixels[24] = { 200, 20, 30, 255,   10, 120, 30, 100,   0, 0, 0, 0,
                                 40, 50, 60, 255,    0, 0, 0, 0,         70, 80, 90, 255 };
    memcpy(frame.GetPixels(), pixels, sizeof pixels);
    SetFrameBitDepth(16);
    CFrameFilter chain;
    chain.AddFilter(9);
    ASSERT_TRUE(chain.ApplyAll(&frame));
    CFilterChangeBitDepth depth(0, 16);
    CRect bounds;
    frame.GetBounds(bounds);
    depth.Apply(&frame, bounds);
    ASSERT_EQ(FRAME_LAYOUT_RLE_ALPHA | FRAME_DEPTH_16, frame.GetFormat() & (FRAME_LAYOUT_MASK | FRAME_DEPTH_MASK));
    ASSERT_NE(nullptr, frame.GetPlane3Pixels());
    uint32_t alphaSize;
    memcpy(&alphaSize, frame.GetPlane3Pixels(), 4);
    ASSERT_EQ(alphaSize, frame.GetPlane3RowOffsets()[1]);

    CFrame back;
    ASSERT_TRUE(ReadRecord(back, WriteRecord(frame)));
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            CPixelColor wanted, got;
            frame.GetPixelColor(x, y, wanted);
            back.GetPixelColor(x, y, got);
            EXPECT_EQ(wanted.m_Red, got.m_Red) << x << "," << y;
            EXPECT_EQ(wanted.m_Green, got.m_Green) << x << "," << y;
            EXPECT_EQ(wanted.m_Alpha, got.m_Alpha) << x << "," << y;
        }
    }
    CBlitTypeList& list = CBlitTypeList::Get();
    CBlitType* mask = list.GetValue(uint32_t(list.FindIndex("Transparent Mask", -1)));
    ASSERT_NE(nullptr, mask);
    CFrame drawnFromFrame, drawnFromRecord;
    drawnFromFrame.Create(3, 2, 32);
    drawnFromRecord.Create(3, 2, 32);
    drawnFromFrame.BlitAt(&frame, 0, 0, mask);
    drawnFromRecord.BlitAt(&back, 0, 0, mask);
    EXPECT_EQ(0, memcmp(drawnFromFrame.GetPixels(), drawnFromRecord.GetPixels(), 24));
}

} // namespace
