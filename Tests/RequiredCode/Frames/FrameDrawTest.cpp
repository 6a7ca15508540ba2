// The frame's blits, clears, fills, brightness remaps and one-pixel lines, pinned to pixel bytes.
#include "Frame.h"
#include "FrameTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using FrameTestSupport::CGamePaletteScope;
using FrameTestSupport::CRecordingBlitType;
using FrameTestSupport::RowBytes;

namespace {

typedef std::vector<uint8_t> Bytes;

// Right and bottom are exclusive, so Rect(0, 0, 4, 2) covers four columns and two rows.
CRect Rect(int l, int t, int r, int b)
{
    CRect rect;
    rect.Set(l, t, r, b);
    return rect;
}

// A colour whose palette index is already known, so no palette is needed.
CPixelColor IndexedColor(uint8_t index)
{
    // The 1, 2, 3 are never meant to show: tests that use this colour on 8-bit frames expect the
    // index itself in the pixels.
    CPixelColor color(1, 2, 3, 255);
    color.m_PaletteIndex = index;
    color.m_Flags |= CPixelColor::kPaletteIndexValid;
    return color;
}

TEST(FrameBlitTest, BlitClipsConvertsToPixelsAndCallsTheTypesFunction)
{
    CFrame source, destination, empty;
    source.Create(4, 2, 32);
    destination.Create(6, 3, 32);
    CRecordingBlitType type;
    // The source's depth and format come first, then the destination's, then the number that is
    // recorded as m_Function when this pair is drawn.
    type.Register(32, 0, 32, 0, 1);

    // Two destination columns lie left of the frame, so two source columns are dropped as well:
    // the destination becomes 0 to 2 and the source 2 to 4. Blit writes the clipped values back
    // into both arguments.
    CRect sourceRect = Rect(0, 0, 4, 2), destinationRect = Rect(-2, 0, 2, 2);
    EXPECT_EQ(1, destination.Blit(&source, sourceRect, destinationRect, &type));
    EXPECT_EQ(Rect(2, 0, 4, 2), sourceRect);    // moved right as far as the destination
    EXPECT_EQ(Rect(0, 0, 2, 2), destinationRect);
    ASSERT_EQ(1u, type.m_Calls.size());
    EXPECT_EQ(Rect(2, 0, 4, 2), type.m_Calls[0].m_SourceRect);

    destination.Create(8, 8, 32);
    destination.SetOffset(-5, -5);
    // Both rectangles are set afresh before each call in this test, because the previous Blit may
    // have changed them.
    sourceRect = Rect(0, 0, 4, 2);
    destinationRect = Rect(-5, -5, 0, 0);
    EXPECT_EQ(1, destination.Blit(&source, sourceRect, destinationRect, &type));
    // The type's function gets pixel positions, not offset coordinates: -5 less the offset of -5
    // is 0. The 5 by 5 size is not cut down to the 4 by 2 source.
    EXPECT_EQ(Rect(0, 0, 5, 5), type.m_Calls[1].m_DestinationRect);

    sourceRect = Rect(0, 0, 4, 2);
    destinationRect = Rect(10, 10, 14, 12);     // beyond the frame
    EXPECT_EQ(0, destination.Blit(&source, sourceRect, destinationRect, &type));
    sourceRect = Rect(0, 0, 4, 2);
    destinationRect = Rect(0, 0, 4, 2);
    EXPECT_EQ(0, empty.Blit(&source, sourceRect, destinationRect, &type));
    // Neither the rectangle beyond the frame nor the frame that was never created reached the
    // type's function, so the count stays at 2.
    EXPECT_EQ(2u, type.m_Calls.size());
}

TEST(FrameBlitTest, UnclippedBlitDrawsNothingWithoutAFunctionForThePair)
{
    CFrame source, destination;
    source.Create(2, 2, 16);
    destination.Create(2, 2, 32);
    CRecordingBlitType type;
    type.Register(32, 0, 32, 0, 1);
    CRect sourceRect = Rect(0, 0, 2, 2), destinationRect = Rect(0, 0, 2, 2);
    // The type knows only 32-bit sources and this one has 16 bits. Blit's 1 therefore says that
    // the rectangles overlapped, not that pixels were drawn; BlitUnclipped returns 0 for the same
    // pair.
    EXPECT_EQ(1, destination.Blit(&source, sourceRect, destinationRect, &type));   // still 1
    EXPECT_TRUE(type.m_Calls.empty());
    EXPECT_EQ(0, destination.BlitUnclipped(&source, sourceRect, destinationRect, &type));
    CRecordingBlitType fresh;
    fresh.Register(16, 0, 32, 0, 2);
    EXPECT_EQ(9, destination.BlitUnclipped(&source, sourceRect, destinationRect, &fresh));
    EXPECT_EQ(2, fresh.m_Calls[0].m_Function);
}

TEST(FrameBlitTest, TransformedBlitParametersDefaultToAnOpaqueWhiteTint)
{
    const CBlitXParams defaults;
    EXPECT_EQ(0u, defaults.m_Flags);
    EXPECT_EQ(255, defaults.m_Tint.m_Red);
    EXPECT_EQ(255, defaults.m_Tint.m_Alpha);
}

// A run of blits gives each picture exactly what BlitAt gives it: the same clipped rectangles to
// the same function (looked up again where the format changes from one picture to the next),
// nothing beyond the frame or without a function for the pair, and the same results; onto a
// frame of a subclass the run goes through the frame's own blits.
class CMarkingFrame : public CFrame
{
public:
    // Counting comes before the call to the base class, so pictures that are then clipped away
    // entirely are counted too.
    int Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType) override
    {
        ++m_Blits;
        return CFrame::Blit(source, sourceRect, destinationRect, blitType);
    }
    int m_Blits = 0;
};

TEST(FrameBlitTest, ARunBlitsEachPictureAsBlitAtDoes)
{
    CFrame wide, narrow, paletted;
    wide.Create(4, 3, 32);
    wide.SetOffset(-2, -1);
    narrow.Create(3, 2, 16);
    paletted.Create(2, 2, 8);
    // The destination covers x from -4 up to 8 and y from -2 up to 7. The wide picture at 11
    // starts at 11 - 2 = 9 and the one at 40 is further out, so both miss. Three others are cut to
    // one column or one row: the narrow ones at -6, 2 and 3, 6, and the wide one at 2, -3.
    struct { CFrame* m_Source; int m_X, m_Y; } const pictures[] = {
        { &wide, 0, 0 }, { &wide, 11, 4 }, { &narrow, -6, 2 }, { &narrow, 3, 6 }, { &wide, 2, -3 },
        { &paletted, 1, 1 }, { &wide, 40, 1 }, { &narrow, 4, 4 }, { &wide, 5, 5 },
    };
    CFrame plain;
    CMarkingFrame marking;
    // The cast gives both list entries the type CFrame*; with two different pointer types the
    // loop's list would not compile.
    for (CFrame* destination : { &plain, static_cast<CFrame*>(&marking) }) {
        destination->Create(12, 9, 32);
        destination->SetOffset(-4, -2);
        // The recorders are made anew for each destination, so their call lists start empty and
        // can be compared index by index.
        CRecordingBlitType oneByOne, inRun;
        for (CRecordingBlitType* type : { &oneByOne, &inRun }) {
            type->Register(32, 0, 32, 0, 1);
            type->Register(16, 0, 32, 0, 2);
        }
        CFrameBlitRun run(destination, &inRun);
        for (const auto& p : pictures) {
            // Each picture is drawn both ways before the next, so a differing result is reported
            // with the position that caused it.
            const int expected = destination->BlitAt(p.m_Source, p.m_X, p.m_Y, &oneByOne);
            EXPECT_EQ(expected, run.BlitAt(p.m_Source, p.m_X, p.m_Y)) << p.m_X << ", " << p.m_Y;
        }
        ASSERT_EQ(6u, oneByOne.m_Calls.size()) << "two beyond the frame, one without a function";
        // This has to be an assertion that stops the test, since the loop below indexes both lists
        // with one counter.
        ASSERT_EQ(oneByOne.m_Calls.size(), inRun.m_Calls.size());
        for (size_t i = 0; i < inRun.m_Calls.size(); ++i) {
            EXPECT_EQ(oneByOne.m_Calls[i].m_Function, inRun.m_Calls[i].m_Function) << i;
            EXPECT_EQ(oneByOne.m_Calls[i].m_Source, inRun.m_Calls[i].m_Source) << i;
            EXPECT_EQ(oneByOne.m_Calls[i].m_SourceRect, inRun.m_Calls[i].m_SourceRect) << i;
            EXPECT_EQ(destination, inRun.m_Calls[i].m_Destination) << i;
            EXPECT_EQ(oneByOne.m_Calls[i].m_DestinationRect, inRun.m_Calls[i].m_DestinationRect) << i;
        }
    }
    // Nine pictures, drawn once by BlitAt and once by the run, make 18. That includes the two
    // beyond the frame and the one without a function, as the override counts before any of that
    // is decided.
    EXPECT_EQ(2 * 9, marking.m_Blits) << "the subclass's own blit ran for every picture of the run too";
}

TEST(FrameFillTest, ClearsCoverTheirBytesOnly)
{
    CFrame frame;
    frame.Create(4, 3, 16);
    frame.FillBytes(0xAA);
    EXPECT_EQ(Bytes(8, 0xAA), RowBytes(frame, 2));
    frame.SetOffset(-1, -1);
    // Less the offset of -1, the rectangle is columns 1 up to 3 and rows 1 up to 6, the latter cut
    // to the frame's 3 rows. At two bytes a pixel, bytes 2 to 5 of a row become 0.
    frame.ClearRect(Rect(0, 0, 2, 5));          // local columns 1-2, rows 1-2
    EXPECT_EQ(Bytes(8, 0xAA), RowBytes(frame, 0));
    EXPECT_EQ(Bytes({ 0xAA, 0xAA, 0, 0, 0, 0, 0xAA, 0xAA }), RowBytes(frame, 1));
    EXPECT_EQ(Bytes({ 0xAA, 0xAA, 0, 0, 0, 0, 0xAA, 0xAA }), RowBytes(frame, 2));
    frame.ClearRect(Rect(3, 0, 1, 5));          // empty: nothing
    frame.ClearRect(Rect(9, 9, 12, 12));        // outside: nothing
    EXPECT_EQ(Bytes(8, 0xAA), RowBytes(frame, 0));
    frame.Clear();
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(Bytes(8, 0), RowBytes(frame, r));
}

TEST(FrameFillTest, FillWritesTheColoursFormForTheDepth)
{
    CFrame frame;
    const CPixelColor color(0x11, 0x22, 0x33, 0x44);
    frame.Create(2, 2, 8);
    frame.Fill(IndexedColor(9));
    EXPECT_EQ(Bytes({ 9, 9 }), RowBytes(frame, 1));
    frame.Create(2, 2, 16);
    frame.Fill(color);
    // The expected bytes are copied from the packed 16-bit value, so the comparison follows the
    // machine's own byte order.
    const uint16_t pixel = color.m_16Bit;
    Bytes expected16(4);
    memcpy(&expected16[0], &pixel, 2);
    memcpy(&expected16[2], &pixel, 2);
    EXPECT_EQ(expected16, RowBytes(frame, 1));
    frame.Create(2, 2, 24);
    frame.Fill(color);
    // 24-bit pixels are stored blue, green, red, whereas the 32-bit ones below are red, green,
    // blue, alpha.
    EXPECT_EQ(Bytes({ 0x33, 0x22, 0x11, 0x33, 0x22, 0x11 }), RowBytes(frame, 1));
    frame.Create(2, 2, 32);
    frame.Fill(color);                          // alpha included, no blending
    EXPECT_EQ(Bytes({ 0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44 }), RowBytes(frame, 1));
}

TEST(FrameFillTest, ThirtyTwoBitRectanglesBlendTheirFirstThreeBytes)
{
    CFrame frame;
    frame.Create(2, 1, 32);
    // Blended bytes follow before + floor((color - before) * alpha / 256): alpha 247 from 0
    // towards 200 gives 49400 / 256 = 192.97, so 192. Alphas 5 and 7 change nothing, 8 already
    // blends, 247 still does, and 250 replaces all four bytes, the colour's alpha included.
    struct { int alpha; Bytes before, color, after; } cases[] = {
        { 128, { 0, 0, 0, 9 }, { 255, 255, 255 }, { 127, 127, 127, 9 } },
        { 128, { 255, 255, 0, 9 }, { 0, 0, 0 }, { 127, 127, 0, 9 } },   // floor of -127.5 is -128
        { 5, { 10, 20, 30, 40 }, { 255, 255, 255 }, { 10, 20, 30, 40 } },
        { 7, { 10, 20, 30, 40 }, { 255, 255, 255 }, { 10, 20, 30, 40 } },
        { 8, { 0, 0, 0, 40 }, { 255, 255, 255 }, { 7, 7, 7, 40 } },
        { 250, { 10, 20, 30, 40 }, { 1, 2, 3 }, { 1, 2, 3, 250 } },      // the whole word
        { 247, { 0, 0, 0, 40 }, { 200, 100, 50 }, { 192, 96, 48, 40 } },
    };
    for (const auto& c : cases) {
        memcpy(frame.GetPixels(), c.before.data(), 4);
        memcpy(frame.GetPixels() + 4, c.before.data(), 4);
        frame.FillRect(Rect(0, 0, 1, 1), CPixelColor(c.color[0], c.color[1], c.color[2], c.alpha));
        EXPECT_EQ(c.after, Bytes(frame.GetPixels(), frame.GetPixels() + 4)) << c.alpha;
        EXPECT_EQ(c.before, Bytes(frame.GetPixels() + 4, frame.GetPixels() + 8));   // outside the rectangle
    }
}

TEST(FrameFillTest, SixteenBitRectanglesBlendEachChannelAtItsWidth)
{
    CFrame frame;
    frame.Create(3, 2, 16);
    uint16_t* pixels = reinterpret_cast<uint16_t*>(frame.GetPixels());
    // Red and blue use alpha / 8 in 32nds, green alpha / 4 in 64ths, both rounded down. White
    // faded to black at 128 gives 31 + floor(-15.5) = 15 for red and blue and 63 + floor(-31.5) =
    // 31 for green, the same pixel as black faded to white.
    struct { uint16_t before; CPixelColor color; uint16_t after; } cases[] = {
        { 0x0000, CPixelColor(255, 255, 255, 128), uint16_t((15 << 11) | (31 << 5) | 15) },
        { 0xFFFF, CPixelColor(0, 0, 0, 128), uint16_t((15 << 11) | (31 << 5) | 15) },   // floors downwards too
        { 0x1234, CPixelColor(255, 255, 255, 0), 0x1234 },
        { 0x1234, CPixelColor(255, 0, 255, 255), 0xF81F },
        { 0x0000, CPixelColor(255, 255, 255, 8), 0x0020 },      // red and blue 31/32 floor to 0, green 126/64 to 1
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 6; ++i)
            pixels[i] = c.before;
        // Clipped to 3 by 2, this leaves columns 1 and 2 of the second row, which are pixels 4 and
        // 5. Pixel 3 to the left and pixel 1 above must keep their value.
        frame.FillRect(Rect(1, 1, 9, 9), c.color);
        EXPECT_EQ(c.after, pixels[4]) << c.color.m_Alpha;
        EXPECT_EQ(c.after, pixels[5]);
        EXPECT_EQ(c.before, pixels[3]);
        EXPECT_EQ(c.before, pixels[1]);
    }
}

TEST(FrameFillTest, EightAndTwentyFourBitRectanglesIgnoreAlpha)
{
    CFrame frame;
    frame.Create(3, 2, 8);
    CPixelColor index = IndexedColor(4);
    // A low alpha makes no difference at this depth: an index cannot be blended, so it is written
    // whole.
    index.m_Alpha = 10;
    frame.FillRect(Rect(1, 0, 3, 1), index);
    EXPECT_EQ(Bytes({ 0, 4, 4 }), RowBytes(frame, 0));
    EXPECT_EQ(Bytes({ 0, 0, 0 }), RowBytes(frame, 1));
    frame.FillRectIndexLTRB(-5, 1, 2, 8, 7);
    EXPECT_EQ(Bytes({ 7, 7, 0 }), RowBytes(frame, 1));

    frame.Create(2, 1, 24);
    // Alpha 0 still writes the full colour here, while on a 16-bit frame it leaves the pixel as it
    // was.
    frame.FillRect(Rect(0, 0, 1, 1), CPixelColor(1, 2, 3, 0));
    EXPECT_EQ(Bytes({ 3, 2, 1, 0, 0, 0 }), RowBytes(frame, 0));
}

class FrameRemapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CColorTable palette;
        palette.Allocate(COLOR_TABLE_PALETTE);
        // A grey ramp in which index and brightness are the same number, so an entry of the remap
        // table can be read directly as a brightness.
        for (uint32_t i = 0; i < 256; ++i)
            palette.SetEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
        SetGamePalette(palette);
        m_Remap.Allocate(COLOR_TABLE_REMAP);
    }

    // As a member it is built before SetUp replaces the game palette and lasts until the test has
    // finished.
    CGamePaletteScope   m_Scope;
    CColorTable         m_Remap;                // identity until a test changes it
};

TEST_F(FrameRemapTest, EightBitPixelsAreMappedThroughTheTable)
{
    CFrame frame;
    frame.Create(3, 1, 8);
    frame.GetPixels()[0] = 5;
    frame.GetPixels()[1] = 6;
    frame.GetPixels()[2] = 7;
    frame.FillRectBlend(Rect(0, 0, 3, 1), m_Remap);
    EXPECT_EQ(Bytes({ 5, 6, 7 }), RowBytes(frame, 0));
    m_Remap.GetData()[6] = 60;
    m_Remap.GetData()[7] = 70;
    frame.FillRectBlend(Rect(1, 0, 5, 1), m_Remap);
    EXPECT_EQ(Bytes({ 5, 60, 70 }), RowBytes(frame, 0));
    EXPECT_EQ(0, frame.FillRectBlendLTRB(2, 0, 1, 1, m_Remap));    // left > right: nothing
    // The last pixel already holds 70 from the fill above. The table is applied to the current
    // value, so repeated fills build on one another.
    m_Remap.GetData()[70] = 71;
    frame.FillRectBlendLTRB(2, 0, 3, 1, m_Remap);
    EXPECT_EQ(Bytes({ 5, 60, 71 }), RowBytes(frame, 0));
}

TEST_F(FrameRemapTest, SixteenBitRectanglesAreShadedByTheGreysFactor)
{
    CFrame frame;
    frame.Create(2, 1, 16);
    uint16_t* pixels = reinterpret_cast<uint16_t*>(frame.GetPixels());
    pixels[0] = pixels[1] = 0xFFFF;
    frame.FillRectBlend(Rect(0, 0, 2, 1), m_Remap);    // factor 1: black at alpha 0
    EXPECT_EQ(0xFFFF, pixels[0]);

    // The factor is the table's entry for mid-grey 128 divided by 128, here 64 / 128. Alpha 127 is
    // 15 / 32 for red and blue, 31 + floor(-14.5) = 16, and 31 / 64 for green, 63 + floor(-30.5) =
    // 32.
    m_Remap.GetData()[128] = 64;                // factor 0.5: black at alpha 127
    frame.FillRectBlend(Rect(0, 0, 1, 1), m_Remap);
    EXPECT_EQ(uint16_t((16 << 11) | (32 << 5) | 16), pixels[0]);
    EXPECT_EQ(0xFFFF, pixels[1]);

    // Brightening blends towards white instead of multiplying, so even a black pixel gets lighter:
    // 31 * 3 / 32 gives 2 and 63 * 6 / 64 gives 5.
    pixels[0] = 0;
    m_Remap.GetData()[128] = 192;               // factor 1.5: white at alpha 25
    frame.FillRectBlend(Rect(0, 0, 1, 1), m_Remap);
    EXPECT_EQ(uint16_t((2 << 11) | (5 << 5) | 2), pixels[0]);
}

TEST_F(FrameRemapTest, TwentyFourBitBytesAreScaledThroughARememberedTable)
{
    CFrame frame;
    frame.Create(2, 1, 24);
    const uint8_t start[6] = { 255, 100, 3, 200, 1, 0 };
    memcpy(frame.GetPixels(), start, 6);
    // At this depth the bytes are multiplied, not blended: 255 becomes 127.5 and rounds to 128, 3
    // becomes 1.5 and rounds to 2.
    m_Remap.GetData()[128] = 64;                // factor 0.5, halves away from zero
    frame.FillRectBlend(Rect(0, 0, 1, 1), m_Remap);
    EXPECT_EQ(Bytes({ 128, 50, 2, 200, 1, 0 }), RowBytes(frame, 0));
    // The same remap object now yields another factor, so a scaling table remembered for 0.5 must
    // not be used again. The first pixel starts from its halved bytes, 128 to 192, and 200 * 1.5 =
    // 300 stops at 255.
    m_Remap.GetData()[128] = 192;               // factor 1.5, capped at 255
    frame.FillRectBlend(Rect(0, 0, 2, 1), m_Remap);
    EXPECT_EQ(Bytes({ 192, 75, 3, 255, 2, 0 }), RowBytes(frame, 0));

    frame.Create(1, 1, 32);
    frame.FillBytes(100);
    // The factor is still 1.5, which would turn 100 into 150 if this depth were scaled.
    frame.FillRectBlend(Rect(0, 0, 1, 1), m_Remap);
    EXPECT_EQ(Bytes(4, 100), RowBytes(frame, 0));   // 32-bit frames are left alone
}

TEST(FrameLineTest, LinesAreClippedAndWrittenWithBothEnds)
{
    CFrame frame;
    frame.Create(5, 3, 8);
    // Four columns over two rows: the line steps down halfway, with two pixels in each row and
    // both end points drawn.
    frame.DrawLine(0, 0, 3, 1, IndexedColor(9));
    EXPECT_EQ(Bytes({ 9, 9, 0, 0, 0 }), RowBytes(frame, 0));
    EXPECT_EQ(Bytes({ 0, 0, 9, 9, 0 }), RowBytes(frame, 1));
    frame.Clear();
    // Equal end points still draw one pixel.
    frame.DrawLine(2, 2, 2, 2, IndexedColor(3));
    EXPECT_EQ(Bytes({ 0, 0, 3, 0, 0 }), RowBytes(frame, 2));
    EXPECT_EQ(Bytes(5, 0), RowBytes(frame, 1));

    frame.Create(8, 8, 32);
    frame.SetOffset(-10, -10);
    // Both ends lie outside the frame, which covers x from -10 to -3; the clipped line fills all
    // eight columns of local row 5. Alpha 4 is stored as given, not blended.
    frame.DrawLine(-20, -5, 20, -5, CPixelColor(1, 2, 3, 4));
    // GetPixel takes offset coordinates and returns red in the highest byte and alpha in the
    // lowest.
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(0x01020304u, frame.GetPixel(x - 10, -5)) << x;
    EXPECT_EQ(0u, frame.GetPixel(-10, -6));
    EXPECT_EQ(0u, frame.GetPixel(-10, -4));

    frame.Create(2, 2, 24);
    frame.DrawLine(0, 1, 1, 1, CPixelColor(7, 8, 9, 0));
    EXPECT_EQ(Bytes({ 9, 8, 7, 9, 8, 7 }), RowBytes(frame, 1));
    frame.Create(2, 2, 16);
    frame.DrawLine(1, 0, 1, 1, CPixelColor(255, 0, 0, 0));
    // Index 3 is the second column of the second row, the line's lower end, and index 2 is its
    // left neighbour. Full red is drawn despite alpha 0, which FillRect would treat as nothing to
    // draw at this depth.
    EXPECT_EQ(0xF800, reinterpret_cast<uint16_t*>(frame.GetPixels())[3]);
    EXPECT_EQ(0, reinterpret_cast<uint16_t*>(frame.GetPixels())[2]);
}

} // namespace
