// Frame copies: whole frames and rectangles with their offsets, palettes and alpha planes, and
// run-length sources turned into plain pixels.
#include "BlitType.h"
#include "Frame.h"
#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>

using namespace FrameTestSupport;

namespace {

// A plain frame whose pixel bytes count up from 'first'.
void FillCounting(CFrame& frame, uint8_t first)
{
    // The size is in bytes, not pixels, and the rows are treated as packed with no gap between
    // them. Values would wrap after 255, but the largest frame here, 6 by 4 at 32 bits, needs just
    // 96 bytes.
    const size_t size = size_t(frame.GetWidth()) * frame.GetHeight() * frame.GetBytesPerPixel();
    for (size_t i = 0; i < size; ++i)
        frame.GetPixels()[i] = uint8_t(first + i);
}

TEST(FrameCopyTest, CopyFrameTakesPixelsOffsetsAndItsOwnPalette)
{
    ASSERT_NE(GetNormalBlitType(), nullptr);
    for (uint32_t depth : { 8u, 16u, 24u, 32u }) {
        // The checks are the same lines for all four depths; the trace adds the depth to a failure
        // message.
        SCOPED_TRACE(depth);
        CFrame source;
        source.Create(6, 4, depth);
        FillCounting(source, 1);
        source.SetOffset(-5, -7);
        CColorTable palette;
        palette.Allocate(COLOR_TABLE_PALETTE);
        palette.SetEntry(9, 1, 2, 3);
        source.SetPalette(palette);

        CFrame copy;
        copy.CopyFrame(&source);
        EXPECT_EQ(copy.GetWidth(), 6);
        EXPECT_EQ(copy.GetHeight(), 4);
        EXPECT_EQ(copy.GetBitsPerPixel(), int(depth));
        EXPECT_EQ(copy.GetXOffset(), -5);
        EXPECT_EQ(copy.GetYOffset(), -7);
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(RowBytes(copy, row), RowBytes(source, row));
        ASSERT_NE(copy.GetPalette(), nullptr);
        // Different addresses with equal entries show that the copy holds a table of its own and
        // does not share the source's.
        EXPECT_NE(copy.GetPalette(), source.GetPalette());
        EXPECT_FALSE(copy.GetPalette()->IsDifferent(*source.GetPalette()));
    }
}

TEST(FrameCopyTest, CopyRectTakesTheRectangleAndAPlainSixteenBitAlphaPlane)
{
    CFrame source;
    source.Create(5, 4, 16);
    FillCounting(source, 0x10);
    source.SetOffset(-1, -2);
    uint8_t* alpha = new (__FILE__, __LINE__) uint8_t[20];
    // One alpha byte per pixel, 5 * 4 = 20. The value 100 + row * 5 + column tells which source
    // pixel it came from.
    for (int i = 0; i < 20; ++i)
        alpha[i] = uint8_t(100 + i);
    source.SetPlane(4, alpha, nullptr);

    CFrame copy;
    CRect rect;
    // The rectangle is in the frame's offset coordinates, with right and bottom exclusive.
    // Subtracting the offset (-1, -2) gives columns 1 up to 4 and rows 1 up to 3.
    rect.Set(0, -1, 3, 1);      // local columns 1 to 3, rows 1 and 2
    copy.CopyRect(&source, rect);
    ASSERT_EQ(copy.GetWidth(), 3);
    ASSERT_EQ(copy.GetHeight(), 2);
    // Unlike CopyFrame, a rectangle copy does not take over the source's offset.
    EXPECT_EQ(copy.GetXOffset(), 0);
    EXPECT_EQ(copy.GetYOffset(), 0);
    EXPECT_EQ(copy.GetPalette(), nullptr);
    for (int row = 0; row < 2; ++row) {
        const std::vector<uint8_t> sourceRow = RowBytes(source, row + 1);
        // Columns 1 to 3 at two bytes a pixel are bytes 2 up to 8 of the source row.
        EXPECT_EQ(RowBytes(copy, row), std::vector<uint8_t>(sourceRow.begin() + 2, sourceRow.begin() + 8));
        // The copied plane is packed to the new width of 3. Its last entry, row 1 and column 2, is
        // 100 + 10 + 3 = 113, the source's row 2, column 3.
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(copy.GetPlane4Pixels()[row * 3 + column], 100 + (row + 1) * 5 + column + 1);
    }
}

TEST(FrameCopyTest, CopyOfARunLengthFrameIsPlainPixelsOfItsDepth)
{
    CFrame source;
    MakeRunLengthFrame(source, 6, 2, 8, FRAME_LAYOUT_RLE8);
    // Both rows come out six pixels wide although the second is stored in three bytes. The 9 is
    // stored once and appears twice, and pixels for which no value is stored come out as 0.
    SetRunPlane(source, 0, { { 0x82, 0x42, 7, 8, 0x02, 9 }, { 0x41, 5, 0x85 } });
    source.SetOffset(-3, 0);

    CFrame copy;
    copy.CopyFrame(&source);
    EXPECT_EQ(copy.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_PLAIN);
    EXPECT_EQ(copy.GetBitsPerPixel(), 8);
    EXPECT_EQ(copy.GetXOffset(), -3);
    EXPECT_EQ(RowBytes(copy, 0), (std::vector<uint8_t>{ 0, 0, 7, 8, 9, 9 }));
    EXPECT_EQ(RowBytes(copy, 1), (std::vector<uint8_t>{ 5, 0, 0, 0, 0, 0 }));
}

TEST(FrameCopyTest, CopyFromFrameDrawsAtTheHotSpotAndKeepsSizeAndPalette)
{
    CFrame destination;
    destination.Create(4, 4, 8);
    destination.SetOffset(-2, -2);
    destination.FillBytes(3);
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    destination.SetPalette(palette);

    CFrame source;
    source.Create(2, 1, 8);
    source.GetPixels()[0] = 40;
    source.GetPixels()[1] = 41;
    source.SetOffset(-1, 0);        // hot spot on the second pixel

    // The source's hot spot lands on the destination's, which is local (2, 2). With a source
    // offset of -1 the drawing starts one column to the left, so 40 goes to column 1 and 41 to
    // column 2 of row 2, while the 3s around them stay.
    EXPECT_NE(destination.CopyFromFrame(&source), 0);
    EXPECT_EQ(destination.GetWidth(), 4);
    EXPECT_EQ(destination.GetXOffset(), -2);
    EXPECT_NE(destination.GetPalette(), nullptr);
    EXPECT_EQ(RowBytes(destination, 2), (std::vector<uint8_t>{ 3, 40, 41, 3 }));
    EXPECT_EQ(RowBytes(destination, 1), (std::vector<uint8_t>{ 3, 3, 3, 3 }));
}

} // namespace
