// BMP files: the exact bytes the writer stores for frames of several depths and widths, the
// registry entry, reading the same form back and refusing every other kind, and failed writes.
#include "BMPFileIO.h"
#include "BMPTestSupport.h"
#include "BlitTablesTestSupport.h"
#include "FileFlags.h"
#include "Frame.h"
#include "ImageFileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using BMPTestSupport::Bgr;
using BMPTestSupport::Bmp;
using ImageFileTestSupport::ReadBytes;
using ImageFileTestSupport::WriteBytes;
typedef std::vector<uint8_t> Bytes;

// Leaves out FILE_CREATE_FOLDERS, on which the test of failed writes relies.
const uint32_t kFlags = FILE_CREATE | FILE_WRITE | FILE_ABSOLUTE;

// A picture whose pixels all differ: (x, y) has blue 10x + y, green 100 + y, red 200 - x.
std::vector<Bgr> Pattern(int width, int height)
{
    // Rows run from the top, as Bmp expects them. Pixel (2, 1) is blue 21, green 101, red 198; the
    // sizes used here keep each value within a byte.
    std::vector<Bgr> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back({ uint8_t(10 * x + y), uint8_t(100 + y), uint8_t(200 - x) });
    return pixels;
}

// Must stay in step with Pattern. CPixelColor takes red first, Bgr blue first, so the same three
// formulas appear here in reverse order.
void FillPattern(CFrame& frame)
{
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            frame.SetPixel(x, y, CPixelColor(200 - x, 100 + y, 10 * x + y, 255));
}

TEST(BMPFileIO, WritesRowsBottomUpPaddedToFourBytes)
{
    // Widths 1 to 4 give every padding from 1 to 3 bytes and none.
    for (int width = 1; width <= 4; ++width) {
        // The pixel bytes of a row are 3, 6, 9 and 12, stored as 4, 8, 12 and 12. Three rows with
        // different greens also show up a wrong row order.
        CFrame frame;
        frame.Create(uint32_t(width), 3, 24);
        FillPattern(frame);
        frame.SetOffset(-7, 5);         // the hot spot does not reach the file
        const std::string path = "w" + std::to_string(width) + ".BMP";
        ASSERT_TRUE(WriteBMP(&frame, path.c_str(), kFlags)) << width;
        EXPECT_EQ(Bmp(width, 3, Pattern(width, 3)), ReadBytes(path))
            << "width " << width << ", " << BMPTestSupport::FirstDifference(Bmp(width, 3, Pattern(width, 3)), ReadBytes(path));
    }
}

TEST(BMPFileIO, ThirtyTwoBitFramesAreWrittenOpaqueThroughACopy)
{
    // The tables are set up for the conversion of the 32-bit frame; the test that writes 24-bit
    // frames does without them.
    CBlitTablesScope tables;
    CFrame frame;
    frame.Create(3, 2, 32);
    FillPattern(frame);
    frame.SetPixel(0, 0, CPixelColor(1, 2, 3, 0));     // alpha is dropped, the colour kept
    ASSERT_TRUE(WriteBMP(&frame, "x.BMP", kFlags));
    std::vector<Bgr> expected = Pattern(3, 2);
    // Blue comes first in Bgr, so the colour with red 1, green 2 and blue 3 is written the other
    // way round.
    expected[0] = { 3, 2, 1 };
    EXPECT_EQ(Bmp(3, 2, expected), ReadBytes("x.BMP"));
    EXPECT_EQ(32, frame.GetBitsPerPixel()) << "the frame itself is left as it was";
}

TEST(BMPFileIO, RegisteredForItsExtensionInAnyCase)
{
    // The handler found is a new object that the caller has to delete, hence the unique_ptr. The
    // search is given lower case although the handler names itself in upper case.
    std::unique_ptr<CFrameImageIO> io(CFrameImageIO::SFindByExtension(".bmp"));
    ASSERT_NE(nullptr, io);
    EXPECT_TRUE(io->IsKindOf(CBMPFileIO::SGetClassInfo()));
    EXPECT_STREQ(".BMP", io->GetExtension());
    bool listed = false;
    // The whole list is searched, because the place of this format in it is not fixed; only the
    // first entry is checked by position.
    for (uint32_t i = 0; i < CFrameImageIO::SGetCount(); ++i)
        listed = listed || std::string(CFrameImageIO::SGetAt(i)) == ".BMP";
    EXPECT_TRUE(listed);
    EXPECT_STREQ(".RLA", CFrameImageIO::SGetAt(0)) << "the built-in formats stay first";
}

TEST(BMPFileIO, ReadsWhatItWritesAndTopDownFiles)
{
    // A negative height stores the rows from the top down. Bmp lays out the same picture either
    // way, so both files must read back as the same frame of height 3.
    for (int height : { 3, -3 }) {
        const Bytes file = Bmp(3, height, Pattern(3, 3));
        CBMPFileIO reader;
        ASSERT_EQ(24, reader.GetBitDepth(file.data(), uint32_t(file.size())));
        CFrame frame;
        ASSERT_EQ(3u, reader.Read(&frame, file.data(), uint32_t(file.size()), "p.BMP", 24)) << height;
        ASSERT_EQ(24, frame.GetBitsPerPixel());
        ASSERT_EQ(3, frame.GetHeight());
        // The expected pixels are packed without padding, 27 bytes, though each row takes 12 bytes
        // in the file.
        Bytes expected;
        for (const Bgr& p : Pattern(3, 3))
            expected.insert(expected.end(), { p.b, p.g, p.r });
        EXPECT_EQ(expected, ImageFileTestSupport::FramePixels(frame)) << "height field " << height;
    }
}

TEST(BMPFileIO, RefusesOtherKindsAndDamagedFiles)
{
    // 70 bytes: 54 of headers and two rows of 6 pixel bytes with 2 of padding.
    const Bytes good = Bmp(2, 2, Pattern(2, 2));
    // Copies the good file and overwrites bytes from one offset on, so each such case has a single
    // fault. Fields are little-endian: { 0, 0, 1, 0 } at offset 18 makes the width 65,536.
    auto with = [&](size_t at, std::vector<uint8_t> values) {
        Bytes b = good;
        for (size_t i = 0; i < values.size(); ++i)
            b[at + i] = values[i];
        return b;
    };
    // The cut files test the limits exactly: 53 bytes is one short of the headers, and the cut
    // last row lacks just one byte of padding, yet the file must still be refused.
    struct { const char* m_Name; Bytes m_File; } cases[] = {
        { "wrong magic", with(0, { 'B', 'A' }) },
        { "32 bits", with(28, { 32, 0 }) },
        { "8 bits", with(28, { 8, 0 }) },
        { "compressed", with(30, { 1, 0, 0, 0 }) },
        { "two planes", with(26, { 2, 0 }) },
        { "small info header", with(14, { 12, 0, 0, 0 }) },
        { "zero width", with(18, { 0, 0, 0, 0 }) },
        { "negative width", with(18, { 0xFF, 0xFF, 0xFF, 0xFF }) },
        { "zero height", with(22, { 0, 0, 0, 0 }) },
        { "width past 65535", with(18, { 0, 0, 1, 0 }) },
        { "pixels start past the end", with(10, { 0xFF, 0xFF, 0, 0 }) },
        { "pixels start inside the header", with(10, { 20, 0, 0, 0 }) },
        { "last row cut", Bytes(good.begin(), good.end() - 1) },
        { "header cut", Bytes(good.begin(), good.begin() + 53) },
    };
    for (const auto& c : cases) {
        CBMPFileIO reader;
        CFrame frame;
        // Size and depth differ from those in the file, so the checks below can tell that a
        // refused file leaves the frame alone.
        frame.Create(5, 5, 16);
        EXPECT_EQ(0, reader.GetBitDepth(c.m_File.data(), uint32_t(c.m_File.size()))) << c.m_Name;
        EXPECT_EQ(0u, reader.Read(&frame, c.m_File.data(), uint32_t(c.m_File.size()), "d.BMP", 24)) << c.m_Name;
        EXPECT_EQ(5, frame.GetWidth()) << c.m_Name;
        EXPECT_EQ(16, frame.GetBitsPerPixel()) << c.m_Name;
    }
}

TEST(BMPFileIO, AFailedWriteIsReportedAndLeavesNoFile)
{
    // A frame that was never created has no picture to write, and the stat below makes sure that
    // no empty file stays behind.
    CFrame empty;
    EXPECT_FALSE(WriteBMP(&empty, "empty.BMP", kFlags));
    struct stat status;
    EXPECT_NE(0, stat("empty.BMP", &status));

    CFrame frame;
    frame.Create(2, 2, 24);
    FillPattern(frame);
    EXPECT_FALSE(WriteBMP(&frame, "missing/folder/a.BMP", kFlags)) << "no folders made without the flag";
    // The same frame and a path of the same depth, so the added flag alone makes the difference.
    EXPECT_TRUE(WriteBMP(&frame, "made/folder/a.BMP", kFlags | FILE_CREATE_FOLDERS));
    EXPECT_EQ(Bmp(2, 2, Pattern(2, 2)), ReadBytes("made/folder/a.BMP"));

    // A folder in the way of the file: the write fails and reports it.
    mkdir("taken.BMP", 0700);
    // The frame has just been written successfully, so the failure can come only from the path.
    EXPECT_FALSE(WriteBMP(&frame, "taken.BMP", kFlags));
}

} // namespace
