/*
 * Draws filled shapes and anti-aliased lines into small frames and compares single pixels with
 * values worked out by hand. Shapes go through RenderShape2D, which also reports the drawn
 * rectangle through its parameters, while lines are drawn at 8, 16, 24 and 32 bits, where the
 * expected blending differs. Two helpers locate a pixel through the frame's row table, and the
 * other helpers and local formulas give the expected values. The 8-bit cases also install a game
 * palette and a colour-to-index table before drawing, and free that table at the end.
 */
#include "ColorTables.h"
#include "Frame.h"
#include "FrameTestSupport.h"
#include "Shape2D.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

namespace {

uint8_t* PixelAt(CFrame& frame, int x, int y)
{
    const int bytes = frame.GetBytesPerPixel();
    // Row offsets count pixels, not bytes, so x is added before multiplying by the pixel size. In
    // a 10-pixel-wide 32-bit frame, (2, 4) is pixel 42 and byte 168.
    return frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + size_t(x)) * size_t(bytes);
}

uint16_t Pixel16(CFrame& frame, int x, int y)
{
    uint16_t value;
    // Copying the two bytes avoids reading a uint16_t through a byte pointer, which would break
    // the aliasing rules.
    memcpy(&value, PixelAt(frame, x, y), 2);
    return value;
}

// Anti-aliased edges come from the rasteriser's double arithmetic: a few levels of tolerance.
void ExpectNear(CFrame& frame, int x, int y, const uint8_t expected[4], int tolerance)
{
    const uint8_t* p = PixelAt(frame, x, y);
    // The bytes are widened to int before subtracting, so the difference can be negative and abs
    // sees its true size.
    for (int k = 0; k < 4; ++k)
        EXPECT_LE(abs(int(p[k]) - int(expected[k])), tolerance) << "(" << x << ", " << y << ") byte " << k
                                                                 << " is " << int(p[k]);
}

TEST(FrameShapeTest, EmptyShapeReturnsZeroAndKeepsTheRectangle)
{
    CFrame frame;
    frame.Create(10, 10, 32);
    CShape2D shape(1, 4);
    CBlitXParams params;
    // An arbitrary rectangle is put in first, so the checks below can tell "left alone" from "set
    // to empty".
    params.m_DestRect.Set(1, 2, 3, 4);
    EXPECT_EQ(0, frame.RenderShape2D(shape, params));
    EXPECT_EQ(1, params.m_DestRect.left);
    EXPECT_EQ(4, params.m_DestRect.bottom);
}

TEST(FrameShapeTest, SquareCoversWholePixelsAndHalvesItsEdges)
{
    CFrame frame;
    frame.Create(10, 10, 32);
    CShape2D shape(1, 5);
    // Edges at 2.5 and 7.5 cut pixels 2 and 7 in half and cover pixels 3 to 6 fully.
    shape.MoveTo(2.5f, 2.5f);
    shape.LineTo(7.5f, 2.5f);
    shape.LineTo(7.5f, 7.5f);
    shape.LineTo(2.5f, 7.5f);
    shape.Close();
    CBlitXParams params;
    params.m_Tint.SetRGBAValid(200, 100, 40, 255);
    EXPECT_EQ(1, frame.RenderShape2D(shape, params));
    EXPECT_EQ(2, params.m_DestRect.left);
    EXPECT_EQ(2, params.m_DestRect.top);
    // The reported rectangle is rounded outwards to whole pixels and its right and bottom are
    // exclusive: 2.5 to 7.5 becomes 2 to 8.
    EXPECT_EQ(8, params.m_DestRect.right);
    EXPECT_EQ(8, params.m_DestRect.bottom);
    const uint8_t inside[4] = { 200, 100, 40, 255 };
    const uint8_t none[4] = { 0, 0, 0, 0 };
    // Half coverage: a = 128 x 255, each byte (c x 32640) >> 16; the alpha byte stays.
    const uint8_t edge[4] = { 99, 49, 19, 0 };
    for (int y = 3; y < 7; ++y)
        for (int x = 3; x < 7; ++x)
            ExpectNear(frame, x, y, inside, 0);
    ExpectNear(frame, 2, 4, edge, 2);
    ExpectNear(frame, 7, 5, edge, 2);
    ExpectNear(frame, 4, 2, edge, 2);
    // The pixels just beyond the half-covered columns 2 and 7 must stay untouched.
    ExpectNear(frame, 1, 4, none, 0);
    ExpectNear(frame, 8, 4, none, 0);
}

TEST(FrameShapeTest, AdditiveShapeAddsAndIsClippedToTheFrame)
{
    CFrame frame;
    frame.Create(4, 4, 32);
    // All 64 bytes, 4 x 4 pixels of 4 bytes, start at 100, alpha included, so that the sums below
    // have something to add to.
    memset(frame.GetPixels(), 100, 64);
    CShape2D shape(1, 5);
    shape.MoveTo(-10.0f, -10.0f);
    shape.LineTo(20.0f, -10.0f);
    shape.LineTo(20.0f, 20.0f);
    shape.LineTo(-10.0f, 20.0f);
    shape.Close();
    CBlitXParams params;
    params.m_Tint.SetRGBAValid(200, 10, 0, 255);
    params.m_Flags = CBlitXParams::kAdditiveTint;
    EXPECT_EQ(1, frame.RenderShape2D(shape, params));
    // The drawing is clipped to the 4 x 4 frame, but the reported rectangle keeps the shape's full
    // bounds, -10 to 20.
    EXPECT_EQ(-10, params.m_DestRect.left);
    EXPECT_EQ(20, params.m_DestRect.bottom);
    // Red 100 + 200 stops at 255. Green gains 9, not 10, because the tint is scaled first: (10 x
    // 255 x 255) >> 16 is 9. Blue gains nothing and alpha keeps its 100.
    const uint8_t added[4] = { 255, 109, 100, 100 };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            ExpectNear(frame, x, y, added, 0);
}

TEST(FrameShapeTest, ThickLineIsASquareEndedQuadrilateral)
{
    CFrame frame;
    frame.Create(30, 20, 32);
    CPixelColor color(10, 20, 30, 255);
    // With thickness 2 the line reaches one pixel to either side of y = 10, which fills rows 9 and
    // 10 exactly. The ends stay at x = 10 and x = 20, so columns 9 and 20 remain empty.
    frame.DrawAntiAliasedLine(10.0f, 10.0f, 20.0f, 10.0f, color, 2.0f);
    const uint8_t line[4] = { 10, 20, 30, 255 };
    const uint8_t none[4] = { 0, 0, 0, 0 };
    for (int x = 10; x < 20; ++x) {
        ExpectNear(frame, x, 9, line, 3);
        ExpectNear(frame, x, 10, line, 3);
        ExpectNear(frame, x, 8, none, 3);
        ExpectNear(frame, x, 11, none, 3);
    }
    ExpectNear(frame, 9, 9, none, 3);
    ExpectNear(frame, 20, 10, none, 3);

    // Drawing coordinates: the frame's offsets are taken off first.
    CFrame moved;
    moved.Create(30, 20, 32);
    moved.SetOffset(-5, -5);
    // Taking off an offset of -5 adds 5 to each coordinate, so this line lands at (10, 10) to (20,
    // 10), the same place as the first one, and the two buffers must match byte for byte.
    moved.DrawAntiAliasedLine(5.0f, 5.0f, 15.0f, 5.0f, color, 2.0f);
    EXPECT_EQ(0, memcmp(frame.GetPixels(), moved.GetPixels(), 30 * 20 * 4));
}

// The 5-6-5 pixel of white moved by weight w from black.
uint16_t White565At(int w)
{
    // Blue has five bits like red, so the red value serves for both. For w = 128, red is (16 x 31)
    // >> 5 = 15 and green is (32 x 63) >> 6 = 31, giving 0x7BEF.
    const int red = ((w >> 3) * 31) >> 5, green = ((w >> 2) * 63) >> 6;
    return uint16_t((red << 11) | (green << 5) | red);
}

TEST(FrameShapeTest, SixteenBitLineSplitsBetweenTwoRows)
{
    CFrame frame;
    frame.Create(16, 10, 16);
    CPixelColor white(255, 255, 255, 255);
    // At y = 3.5 the fraction is 128 of 256, so row 3 gets weight 255 - 128 = 127 and row 4 gets
    // 128. Both end columns, 2 and 8, are drawn.
    frame.DrawAntiAliasedLine(2.0f, 3.5f, 8.0f, 3.5f, white, 1.0f);
    for (int x = 2; x <= 8; ++x) {
        EXPECT_EQ(White565At(127), Pixel16(frame, x, 3)) << x;
        EXPECT_EQ(White565At(128), Pixel16(frame, x, 4)) << x;
        EXPECT_EQ(0, Pixel16(frame, x, 2));
        EXPECT_EQ(0, Pixel16(frame, x, 5));
    }
    EXPECT_EQ(0, Pixel16(frame, 1, 3));
    EXPECT_EQ(0, Pixel16(frame, 9, 3));
}

TEST(FrameShapeTest, LinesAreClippedAtTheFrameEdge)
{
    CFrame frame;
    frame.Create(8, 6, 16);
    CPixelColor white(255, 255, 255, 255);
    // On a whole row the fraction is 0 and row 2 gets the full weight of 255. Even that gives red
    // 30 and green 62 rather than 31 and 63, which is why the check uses the helper instead of
    // 0xFFFF.
    frame.DrawAntiAliasedLine(-5.0f, 2.0f, 5.0f, 2.0f, white, 1.0f);
    for (int x = 0; x <= 5; ++x)
        EXPECT_EQ(White565At(255), Pixel16(frame, x, 2)) << x;
    EXPECT_EQ(0, Pixel16(frame, 6, 2));
    // Wholly outside, and steep along the bottom edge: nothing drawn, nothing written past the rows.
    frame.DrawAntiAliasedLine(-5.0f, -5.0f, -1.0f, -9.0f, white, 1.0f);
    // This line's weight is split between columns 7 and 8, but the frame ends at column 7. Only
    // the 127 share may be written; the other would land in the next row's first pixel.
    frame.DrawAntiAliasedLine(7.5f, 0.0f, 7.5f, 5.9f, white, 1.0f);
    for (int y = 0; y < 6; ++y)
        EXPECT_EQ(White565At(127), Pixel16(frame, 7, y)) << y;
}

TEST(FrameShapeTest, TwentyFourBitLineWritesTwoPixelsPerColumn)
{
    CFrame frame;
    frame.Create(16, 10, 24);
    CPixelColor color(255, 255, 255, 255);
    frame.DrawAntiAliasedLine(0.0f, 0.0f, 10.0f, 5.0f, color, 1.0f);
    for (int x = 0; x <= 10; ++x) {
        // Column x: minor 0.5 x, rows floor and the next, weights 255 - f and f.
        const int m = x * 32768, f = (m >> 8) & 0xFF, row = m >> 16;
        EXPECT_EQ((255 - f) * 255 / 256, PixelAt(frame, x, row)[0]) << x;
        if (row + 1 < 10) {
            EXPECT_EQ(f * 255 / 256, PixelAt(frame, x, row + 1)[1]) << x;
        }
        for (int y = 0; y < 10; ++y) {
            if (y != row && y != row + 1) {
                EXPECT_EQ(0, PixelAt(frame, x, y)[2]) << x << "," << y;
            }
        }
    }
    EXPECT_EQ(0, PixelAt(frame, 11, 5)[0]);

    // Weight 0 keeps a pixel's bytes where they are.
    CFrame kept;
    kept.Create(8, 8, 24);
    memset(kept.GetPixels(), 0, 8 * 8 * 3);
    uint8_t* below = PixelAt(kept, 3, 4);
    // Three different values are used so that a changed or swapped byte shows. The line on row 3
    // gives row 4 a weight of 0.
    below[0] = 1, below[1] = 2, below[2] = 3;
    kept.DrawAntiAliasedLine(1.0f, 3.0f, 6.0f, 3.0f, color, 1.0f);
    EXPECT_EQ(1, below[0]);
    EXPECT_EQ(2, below[1]);
    EXPECT_EQ(3, below[2]);
}

TEST(FrameShapeTest, EightBitLineUsesWholePixelsAndThePalette)
{
    FrameTestSupport::CGamePaletteScope scope;
    CColorTable palette;
    FrameTestSupport::CGamePaletteScope::SetEntries(palette, { { 0, 0, 0, 0 }, { 1, 255, 255, 255 } });
    SetGamePalette(palette);
    CColorTable& toIndex = GetColorToIndex555Table();
    toIndex.Allocate(COLOR_TABLE_555);
    // Cells that the test does not expect to be looked up hold 9, an index that would stand out in
    // the frame.
    memset(toIndex.GetData(), 9, toIndex.GetSize());
    // 0x7FFF has all fifteen colour bits set and is the cell for white; cell 0 is black.
    toIndex.GetData()[0x7FFF] = 1;
    toIndex.GetData()[0] = 0;

    CFrame frame;
    frame.Create(16, 10, 8);
    CPixelColor white;
    white.SetPaletteIndex(1);
    frame.DrawAntiAliasedLine(2.0f, 3.5f, 8.0f, 3.5f, white, 1.0f);
    for (int x = 2; x <= 8; ++x) {
        // Unlike the 16-bit line at the same coordinates, nothing is shared between two rows: row
        // 3 takes the line's index whole and row 4 stays 0.
        EXPECT_EQ(1, *PixelAt(frame, x, 3)) << x;
        EXPECT_EQ(0, *PixelAt(frame, x, 4)) << x;
    }
    EXPECT_EQ(0, *PixelAt(frame, 9, 3));
    // The palette scope's reset does not free this table, so the test has to do it itself.
    toIndex.Free();
}

// The blended colour finds its index through the 5-5-5 table with each channel rounded to 5 bits
// (value x 31 / 255): red 250 is cell 30, where cutting the low bits would give 31.
TEST(FrameShapeTest, EightBitLineRoundsEachChannelToFiveBits)
{
    FrameTestSupport::CGamePaletteScope scope;
    CColorTable palette;
    // Rounded to five bits, 250, 4 and 132 become 30, 0 and 16. Shifting right by three would give
    // 31, 0 and 16, so red alone tells the two methods apart.
    FrameTestSupport::CGamePaletteScope::SetEntries(palette, { { 1, 250, 4, 132 } });
    SetGamePalette(palette);
    const auto key = [](int r5, int g5, int b5) { return (r5 << 10) + (g5 << 5) + b5; };
    CColorTable& toIndex = GetColorToIndex555Table();
    toIndex.Allocate(COLOR_TABLE_555);
    memset(toIndex.GetData(), 9, toIndex.GetSize());
    toIndex.GetData()[key(30, 0, 16)] = 1;      // rounded
    toIndex.GetData()[key(31, 0, 16)] = 7;      // cut

    CFrame frame;
    frame.Create(16, 10, 8);
    frame.FillBytes(1);                         // every blend of the line's own colour stays it
    CPixelColor line;
    line.SetPaletteIndex(1);
    // The slope of 3 in 10 takes the line through many different weights, and blending a colour
    // with itself must give index 1 at each of them. A 7 would mean cut channels, a 9 some other
    // cell.
    frame.DrawAntiAliasedLine(2.0f, 3.0f, 12.0f, 6.0f, line, 1.0f);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(1, *PixelAt(frame, x, y)) << x << "," << y;
    toIndex.Free();
}

} // namespace
