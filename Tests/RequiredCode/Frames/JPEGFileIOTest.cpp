// JPEG files through libjpeg: decoded pixels (lossy colours within a tolerance), grey images,
// frames of every depth written and read back, the refusals and the silent failures. The
// encoder's bytes are its own: nothing here pins them.
#include "ColorPacking.h"
#include "File.h"
#include "FileFlags.h"
#include "Frame.h"
#include "FrameImageIO.h"
#include "ImageFileTestSupport.h"
#include "JPEGFileIO.h"
#include "MemFile.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <jpeglib.h>

#include <string>
#include <vector>

namespace {

using namespace ImageFileTestSupport;

// Allowed difference per colour byte: an expected 0 accepts decoded values up to 12, and an
// expected 255 accepts 243 and above.
const int kTolerance = 12;

// A JPEG made with libjpeg directly, for the kinds the system never writes (grey, CMYK).
Bytes EncodeDirectly(uint32_t width, uint32_t height, int components, J_COLOR_SPACE space, const Bytes& pixels)
{
    // The order of the calls is libjpeg's: the error manager goes in before the compressor is
    // created, the size and colour space before the defaults that depend on them, and the quality
    // after the defaults, which would overwrite it.
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The standard error manager ends the process on a fatal error, so a bad argument here stops
    // the whole test program instead of failing one test.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Starting from a null pointer and size 0, the library allocates the buffer itself and grows
    // it as needed. The final pointer and size are stored only when compression finishes, so they
    // are read after that, and the caller has to free the block.
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        // The library advances next_scanline with each row written, which is what ends the loop.
        // Rows are taken as tightly packed: with 16 grey pixels, row 3 starts at byte 48.
        JSAMPROW row = const_cast<JSAMPLE*>(pixels.data() + size_t(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    Bytes bytes(out, out + size);
    free(out);
    return bytes;
}

// Fills a frame of any depth with one colour.
void FillFrame(CFrame& frame, uint8_t red, uint8_t green, uint8_t blue)
{
    const int depth = frame.GetBitsPerPixel();
    // Counts by stride, not width, so the unused pixels at the end of each row are filled too.
    const uint32_t count = uint32_t(frame.GetStride()) * uint32_t(frame.GetHeight());
    uint8_t* p = frame.GetPixels();
    for (uint32_t i = 0; i < count; ++i) {
        // The byte order depends on the depth: 16 bits hold a packed 565 value, 24 bits go blue
        // first and 32 bits red first. The last branch writes four bytes a pixel, so it suits
        // 32-bit frames only.
        if (depth == 16) {
            const uint16_t pixel = uint16_t(RGBTo565(red, green, blue));
            memcpy(p + i * 2, &pixel, 2);
        } else if (depth == 24) {
            p[i * 3] = blue;
            p[i * 3 + 1] = green;
            p[i * 3 + 2] = red;
        } else {
            p[i * 4] = red;
            p[i * 4 + 1] = green;
            p[i * 4 + 2] = blue;
            p[i * 4 + 3] = 255;
        }
    }
}

// Takes the colour blue first, as the loaded 24-bit pixels lie in memory, while FillFrame takes
// red first. Swapping the two orders makes red and blue trade places.
void ExpectNear(const uint8_t* pixel, int blue, int green, int red, const std::string& what)
{
    EXPECT_NEAR(blue, pixel[0], kTolerance) << what;
    EXPECT_NEAR(green, pixel[1], kTolerance) << what;
    EXPECT_NEAR(red, pixel[2], kTolerance) << what;
}

TEST(JPEGFileIO, GreyImageLoadsAsTwentyFourBitsWithThreeEqualBytes)
{
    Bytes grey(16 * 8);
    // A ramp along each row, the same in all 8 rows: column 0 is 0, column 1 is 16 and column 15
    // is 240.
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = uint8_t((i % 16) * 16);
    WriteBytes("grey.jpg", EncodeDirectly(16, 8, 1, JCS_GRAYSCALE, grey));
    CFrame frame;
    ASSERT_TRUE(LoadJPEGFrame(&frame, "grey.jpg", 0));
    EXPECT_EQ(24, frame.GetBitsPerPixel());
    EXPECT_EQ(16, frame.GetWidth());
    EXPECT_EQ(8, frame.GetHeight());
    EXPECT_EQ(16, frame.GetStride());
    EXPECT_EQ(0, frame.GetXOffset());
    const uint8_t* p = frame.GetPixels();
    // The stride was just checked to equal the width, so one index can walk all 128 pixels. The
    // three bytes must match exactly, since they come from one grey sample; only their distance
    // from the source is given a tolerance.
    for (int i = 0; i < 16 * 8; ++i) {
        ASSERT_EQ(p[i * 3], p[i * 3 + 1]) << i;
        ASSERT_EQ(p[i * 3], p[i * 3 + 2]) << i;
        ASSERT_NEAR(grey[i], p[i * 3], kTolerance) << i;
    }
}

TEST(JPEGFileIO, RedFramesOfEveryDepthComeBackRed)
{
    for (uint32_t depth : { 16u, 24u, 32u }) {
        CFrame frame;
        frame.Create(24, 16, depth);
        // The same red is stored in three different layouts, yet each file must decode to the same
        // blue-first bytes, so the save has to convert by depth.
        FillFrame(frame, 255, 0, 0);
        const std::string path = "red" + std::to_string(depth) + ".jpg";
        ASSERT_TRUE(SaveJPEGFrame(&frame, path.c_str(), 90, FILE_CREATE | FILE_WRITE, 1)) << depth;
        CFrame back;
        ASSERT_TRUE(LoadJPEGFrame(&back, path.c_str(), 0)) << depth;
        ASSERT_EQ(24, back.GetWidth());
        ASSERT_EQ(16, back.GetHeight());
        // A step of 37 over rows of 24 moves the sampled column as it goes: pixel 37 is column 13
        // of row 1, pixel 74 column 2 of row 3.
        for (int i = 0; i < 24 * 16; i += 37)
            ExpectNear(back.GetPixels() + i * 3, 0, 0, 255, path);
    }
}

TEST(JPEGFileIO, ColoursKeepTheirPlaceAndAWideStrideGoesThroughACopy)
{
    // Left half blue, right half green; the stride of 40 leaves 8 unused pixels per row.
    CFrame frame;
    // Created 40 wide so the pixel block has room for the long rows; only then is the visible
    // width cut to 32 and the stride set back to 40.
    frame.Create(40, 16, 24);
    frame.SetSize(32, 16);
    frame.ResetGeometry(40, true);
    ASSERT_EQ(40, frame.GetStride());
    FillFrame(frame, 255, 255, 255);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = frame.GetPixels() + (y * 40 + x) * 3;
            p[0] = x < 16 ? 255 : 0;
            p[1] = x < 16 ? 0 : 255;
            p[2] = 0;
        }
    ASSERT_TRUE(SaveJPEGFrame(&frame, "halves.jpg", 95, FILE_CREATE | FILE_WRITE, 1));
    CFrame back;
    ASSERT_TRUE(LoadJPEGFrame(&back, "halves.jpg", 0));
    ASSERT_EQ(32, back.GetWidth());
    // Columns 2 and 29 keep well away from the colour edge at 16, where lossy coding can blend the
    // halves. The loaded rows are 32 pixels long, not 40.
    for (int y = 0; y < 16; y += 5) {
        ExpectNear(back.GetPixels() + (y * 32 + 2) * 3, 255, 0, 0, "left");
        ExpectNear(back.GetPixels() + (y * 32 + 29) * 3, 0, 255, 0, "right");
    }
}

TEST(JPEGFileIO, ReadingReplacesTheFramesOldPixels)
{
    CFrame source;
    source.Create(8, 8, 24);
    FillFrame(source, 10, 200, 30);
    ASSERT_TRUE(SaveJPEGFrame(&source, "small.jpg", 90, FILE_CREATE | FILE_WRITE, 1));
    CFrame frame;
    // Size, depth and offsets all differ from the file's, so any of them left over from before the
    // load shows in the checks below.
    frame.Create(50, 3, 32);
    frame.SetOffset(4, 5);
    ASSERT_TRUE(LoadJPEGFrame(&frame, "small.jpg", 0));
    EXPECT_EQ(8, frame.GetWidth());
    EXPECT_EQ(8, frame.GetHeight());
    EXPECT_EQ(24, frame.GetBitsPerPixel());
    EXPECT_EQ(0, frame.GetXOffset());
    EXPECT_EQ(0, frame.GetYOffset());
    // Index 63 is column 7 of row 7, the last of the 8 x 8 pixels.
    ExpectNear(frame.GetPixels() + 63 * 3, 30, 200, 10, "last pixel");
}

TEST(JPEGFileIO, TheFormatInterfaceReadsBytesAndWritesAtQuality90)
{
    CFrame frame;
    frame.Create(8, 8, 32);
    FillFrame(frame, 0, 0, 255);
    CJPEGFileIO io;
    EXPECT_STREQ(".JPG", io.GetExtension());
    EXPECT_FALSE(io.AlwaysRebuild());
    EXPECT_FALSE(io.NeedsRecompression("x.jpg"));
    EXPECT_EQ(CFrameImageIO::SGetClassInfo(), io.GetClassInfo()) << "no class record of its own";
    ASSERT_TRUE(io.Write(&frame, "blue.jpg", 0));
    const Bytes bytes = ReadBytes("blue.jpg");
    ASSERT_GT(bytes.size(), 100u);
    EXPECT_EQ(24, io.GetBitDepth(bytes.data(), uint32_t(bytes.size())));
    CFrame back;
    // Read gives 8 for this 8 x 8 picture and 0 for bytes it cannot decode, in which case the
    // frame stays without pixels.
    ASSERT_EQ(8u, io.Read(&back, bytes.data(), uint32_t(bytes.size()), "blue.jpg", 24));
    ExpectNear(back.GetPixels(), 255, 0, 0, "blue");

    const Bytes notJpeg = { 'T', 'G', 'A', 0, 1, 2, 3 };
    // The depth is 24 even for bytes that are no JPEG, so it cannot serve to recognise the format.
    EXPECT_EQ(24, io.GetBitDepth(notJpeg.data(), uint32_t(notJpeg.size())));
    CFrame refused;
    EXPECT_EQ(0u, io.Read(&refused, notJpeg.data(), uint32_t(notJpeg.size()), "x.jpg", 24));
    EXPECT_EQ(nullptr, refused.GetPixels());
}

TEST(JPEGFileIO, ModeZeroHasNoConverterAndWritesNothing)
{
    CFrame frame;
    frame.Create(4, 4, 24);
    CFile file;
    file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_READ | FILE_WRITE);
    EXPECT_FALSE(CJPEGFileIO::SConvertAndWrite(&frame, file, 90, 0));
    EXPECT_EQ(0u, file.GetSize());
    EXPECT_TRUE(CJPEGFileIO::SConvertAndWrite(&frame, file, 90, 1));
    EXPECT_GT(file.GetSize(), 0u);
    EXPECT_FALSE(SaveJPEGFrame(&frame, "mode0.jpg", 90, FILE_CREATE | FILE_WRITE, 0));
    // ReadBytes gives an empty result for a missing file as well as for an empty one, so this
    // holds whether or not the refused save created the file.
    EXPECT_TRUE(ReadBytes("mode0.jpg").empty());
    EXPECT_FALSE(SaveJPEGFrame(&frame, "NoFolder/x.jpg", 90, FILE_CREATE | FILE_WRITE, 1));
    CFrame empty;
    EXPECT_FALSE(SaveJPEGFrame(&empty, "empty.jpg", 90, FILE_CREATE | FILE_WRITE, 1));
}

TEST(JPEGFileIO, EncodingRefusesNothingToEncodeAndFailsOnAShortWrite)
{
    const Bytes pixels(3 * 64 * 64, 128);
    CFile file;
    file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_READ | FILE_WRITE);
    // Each call has one thing wrong: no pixels, no width, no height. The size check after them
    // shows that none wrote even a header.
    EXPECT_FALSE(CJPEGFileIO::SEncode(file, nullptr, 4, 4, 90));
    EXPECT_FALSE(CJPEGFileIO::SEncode(file, pixels.data(), 0, 4, 90));
    EXPECT_FALSE(CJPEGFileIO::SEncode(file, pixels.data(), 4, 0, 90));
    EXPECT_EQ(0u, file.GetSize());
    EXPECT_TRUE(CJPEGFileIO::SEncode(file, pixels.data(), 64, 64, 90));

    // A borrowed block cannot grow: the library's write error comes back as false.
    Bytes room(300);
    CFile small;
    small.Attach(new (__FILE__, __LINE__) CMemFileBuf(room.data(), uint32_t(room.size()), false),
                 FILE_READ | FILE_WRITE);
    // The same pixels, size and quality succeeded just above, so the 300 bytes of room are the
    // only difference.
    EXPECT_FALSE(CJPEGFileIO::SEncode(small, pixels.data(), 64, 64, 90));
}

TEST(JPEGFileIO, EmptyFourComponentAndTruncatedFiles)
{
    WriteBytes("empty.jpg", {});
    CFrame frame;
    EXPECT_FALSE(LoadJPEGFrame(&frame, "empty.jpg", 0));
    EXPECT_FALSE(LoadJPEGFrame(&frame, "missing.jpg", 0));
    // The frame is shared by the failing loads, so a null pointer here means that neither of them
    // left pixels behind.
    EXPECT_EQ(nullptr, frame.GetPixels());

    WriteBytes("cmyk.jpg", EncodeDirectly(8, 8, 4, JCS_CMYK, Bytes(8 * 8 * 4, 60)));
    EXPECT_FALSE(LoadJPEGFrame(&frame, "cmyk.jpg", 0));
    EXPECT_EQ(nullptr, frame.GetPixels());

    // The image ends early at an inserted end marker; the size is the header's.
    Bytes gradient(64 * 64 * 3);
    // The bytes step by 13 and wrap past 255, so index 20 holds 4. Such a busy picture compresses
    // to far more data than its headers take, and half of the file still contains the complete
    // header.
    for (size_t i = 0; i < gradient.size(); ++i)
        gradient[i] = uint8_t(i * 13);
    Bytes whole = EncodeDirectly(64, 64, 3, JCS_RGB, gradient);
    whole.resize(whole.size() / 2);
    WriteBytes("cut.jpg", whole);
    ASSERT_TRUE(LoadJPEGFrame(&frame, "cut.jpg", 0));
    EXPECT_EQ(64, frame.GetWidth());
    EXPECT_EQ(64, frame.GetHeight());

    uint32_t width = 0, height = 0;
    CFile file;
    file.Attach(new (__FILE__, __LINE__) CMemFileBuf, FILE_READ | FILE_WRITE);
    EXPECT_EQ(nullptr, CJPEGFileIO::SDecode(file, width, height)) << "empty input";
}

} // namespace
