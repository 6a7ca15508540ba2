// The small filters: hot spot, dead alpha, black bias, zero alpha on black, cropping, black
// blending, best palette and subtraction, each with the frames it refuses.
#include "ColorTables.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FrameFilters.h"
#include "FrameTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

using namespace FrameTestSupport;

namespace {

// The black bias test leaves the frame bit depth at 16, and filters made by the factory read it,
// so it goes back to 0.
[[maybe_unused]] const bool s_Registered = TestIsolation::AddReset([] { SetFrameBitDepth(0); });

typedef std::vector<uint8_t> CBytes;

// Right and bottom are the width and height themselves, one past the last pixel. A filter gets
// these bounds as the size of the picture before filtering.
CRect Bounds(CFrame& frame)
{
    CRect bounds;
    bounds.Set(0, 0, frame.GetWidth(), frame.GetHeight());
    return bounds;
}

// A one-row 32-bit frame of the given pixels (four bytes each).
void MakeRow32(CFrame& frame, const std::vector<CBytes>& pixels)
{
    // The frame is as wide as the list is long. The copy below reads four bytes from each entry,
    // so none may be shorter.
    frame.Create(uint32_t(pixels.size()), 1, 32);
    for (size_t i = 0; i < pixels.size(); ++i)
        memcpy(frame.GetPixels() + i * 4, pixels[i].data(), 4);
}

// The index counts pixels from the start of the buffer. The pixel size is read from the frame on
// each call, so this also works after a filter has changed the depth.
CBytes PixelAt(CFrame& frame, int index)
{
    const int bytes = frame.GetBytesPerPixel();
    return CBytes(frame.GetPixels() + index * bytes, frame.GetPixels() + (index + 1) * bytes);
}

// Applies the filter (alone in its chain) to one 32-bit row and answers the pixels after.
std::vector<CBytes> Filter32(CFrameFilter& filter, const std::vector<CBytes>& pixels)
{
    CFrame frame;
    MakeRow32(frame, pixels);
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(filter.Apply(&frame, Bounds(frame)));
    std::vector<CBytes> after;
    // Reads back as many pixels as went in, so this helper suits filters that keep the frame's
    // size and depth.
    for (size_t i = 0; i < pixels.size(); ++i)
        after.push_back(PixelAt(frame, int(i)));
    return after;
}

// The filters that only take 32-bit pixels refuse other depths and leave them as they are.
TEST(FrameFiltersTest, ThirtyTwoBitFiltersRefuseOtherDepths)
{
    // This constructor takes the threshold as a fraction of full alpha, while the next one takes
    // it as a byte value.
    CFilterRemoveDeadAlpha deadAlpha(5.0f / 255.0f);
    CFilterZeroAlphaOnBlack zeroAlpha(15);
    CFilterRemoveBlackBlending blackBlending;
    for (CFrameFilter* filter : std::vector<CFrameFilter*>{ &deadAlpha, &zeroAlpha, &blackBlending }) {
        for (uint32_t depth : { 8u, 16u, 24u }) {
            CFrame frame;
            frame.Create(2, 2, depth);
            // Fills all four pixels, for example 12 bytes at depth 24. The value 3 lies under both
            // thresholds, 5 and 15, so a filter that worked on these bytes anyway would be likely
            // to show.
            memset(frame.GetPixels(), 3, 4 * depth / 8);
            EXPECT_FALSE(filter->Apply(&frame, Bounds(frame))) << filter->GetId() << " " << depth;
            EXPECT_EQ(PixelAt(frame, 0), CBytes(depth / 8, 3));
        }
    }
}

TEST(FrameFiltersTest, CentreMovesTheHotSpotToTheMiddleOfTheUnfilteredPicture)
{
    CFrame frame;
    frame.Create(101, 50, 8);
    CFilterCenterHotSpot centre;
    EXPECT_TRUE(centre.Apply(&frame, Bounds(frame)));
    // Half of 101 is cut to 50 before the sign is applied; the 50 rows give exactly -25.
    EXPECT_EQ(frame.GetXOffset(), -50);
    EXPECT_EQ(frame.GetYOffset(), -25);
}

TEST(FrameFiltersTest, PerPixelAlphaFilters)
{
    CFilterRemoveDeadAlpha deadAlpha(5.0f / 255.0f);
    // 5.0f / 255.0f has to come back as 5; a conversion that fell just short and cut to 4 would
    // let alpha 4 survive below.
    EXPECT_EQ(deadAlpha.m_Threshold, 5u);
    // The threshold itself survives: alpha 4 becomes 0 and alpha 5 stays. The colour bytes are
    // kept even where alpha is cleared.
    EXPECT_EQ(Filter32(deadAlpha, { { 9, 8, 7, 4 }, { 9, 8, 7, 5 } }),
              (std::vector<CBytes>{ { 9, 8, 7, 0 }, { 9, 8, 7, 5 } }));
    CFrameFilter* clone = deadAlpha.Clone();
    EXPECT_EQ(static_cast<CFilterRemoveDeadAlpha*>(clone)->m_Threshold, 5u);
    // A clone belongs to whoever asked for it until a chain takes it.
    delete clone;

    CFilterZeroAlphaOnBlack zeroAlpha(15);
    // A pixel is cleared, alpha included, when all three colours are under 15. One channel at 15
    // is enough to keep it.
    EXPECT_EQ(Filter32(zeroAlpha, { { 14, 14, 14, 255 }, { 15, 0, 0, 255 } }),
              (std::vector<CBytes>{ { 0, 0, 0, 0 }, { 15, 0, 0, 255 } }));

    CFilterRemoveBlackBlending blackBlending;
    // Colours are scaled by 255/alpha, so at alpha 51 the factor is 5 and 40, 20, 10 becomes 200,
    // 100, 50. For 100, 50, 0 that would give 500, so the factor is held to 2.55: the largest
    // channel ends at 255 and 50 becomes 128, which keeps the hue. Alpha 255 needs no scaling, and
    // alpha 0 is left alone.
    EXPECT_EQ(Filter32(blackBlending, { { 40, 20, 10, 51 }, { 100, 50, 0, 51 }, { 64, 32, 0, 128 }, { 9, 9, 9, 255 },
                                        { 9, 9, 9, 0 } }),
              (std::vector<CBytes>{ { 200, 100, 50, 51 }, { 255, 128, 0, 51 }, { 127, 64, 0, 128 }, { 9, 9, 9, 255 },
                                    { 9, 9, 9, 0 } }));
}

TEST(FrameFiltersTest, BlackBiasByTargetDepth)
{
    SetFrameBitDepth(8);
    CFrameFilter chain8;
    chain8.AddFilter(4);
    CFrameFilter* bias8 = chain8.FindFilter(4);
    // For target 8 the bias clears dark pixels: all channels under 40 gives four zero bytes, while
    // a single channel at 40 keeps the pixel.
    EXPECT_EQ(Filter32(*bias8, { { 39, 39, 39, 255 }, { 40, 0, 0, 255 } }),
              (std::vector<CBytes>{ { 0, 0, 0, 0 }, { 40, 0, 0, 255 } }));

    CGamePaletteScope scope;
    CColorTable palette;
    CGamePaletteScope::SetEntries(palette, { { 1, 39, 39, 39 }, { 2, 39, 40, 0 } });
    // The indexed frame gets no palette of its own, so its colours are judged through the game
    // palette: index 1 is 39, 39, 39 and turns to 0, index 2 has a 40 and stays.
    SetGamePalette(palette);
    CFrame indexed;
    indexed.Create(3, 1, 8);
    const uint8_t indices[3] = { 1, 2, 0 };
    memcpy(indexed.GetPixels(), indices, 3);
    EXPECT_TRUE(bias8->Apply(&indexed, Bounds(indexed)));
    EXPECT_EQ(RowBytes(indexed, 0), (CBytes{ 0, 2, 0 }));

    SetFrameBitDepth(16);
    CFrameFilter chain16;
    chain16.AddFilter(4);
    CFrameFilter* bias16 = chain16.FindFilter(4);
    // For target 16 the bias derives alpha from the brightest channel, 200 here, in place of 128.
    // The nearly transparent pixel keeps its alpha of 5.
    EXPECT_EQ(Filter32(*bias16, { { 10, 200, 30, 128 }, { 10, 200, 30, 5 } }),
              (std::vector<CBytes>{ { 10, 200, 30, 200 }, { 10, 200, 30, 5 } }));

    CFrame frame24;
    frame24.Create(2, 1, 24);
    const uint8_t bgr[6] = { 30, 90, 60, 0, 0, 0 };
    memcpy(frame24.GetPixels(), bgr, 6);
    // An offset other than 0, to show that it survives the change of the frame to 32 bits.
    frame24.SetOffset(-1, -1);
    EXPECT_TRUE(bias16->Apply(&frame24, Bounds(frame24)));
    EXPECT_EQ(frame24.GetBitsPerPixel(), 32);
    EXPECT_EQ(frame24.GetXOffset(), -1);
    // 24-bit pixels are stored blue first and 32-bit ones red first, so 30, 90, 60 turns round and
    // gains its largest channel, 90, as alpha.
    EXPECT_EQ(PixelAt(frame24, 0), (CBytes{ 60, 90, 30, 90 }));
    EXPECT_EQ(PixelAt(frame24, 1), (CBytes{ 0, 0, 0, 0 }));

    // No alpha byte to derive: refused, unchanged.
    EXPECT_FALSE(bias16->Apply(&indexed, Bounds(indexed)));
    EXPECT_EQ(RowBytes(indexed, 0), (CBytes{ 0, 2, 0 }));
    CFrame empty;
    // A frame that was never created has no pixels and is refused as well.
    EXPECT_FALSE(bias16->Apply(&empty, Bounds(empty)));
}

TEST(FrameFiltersTest, CropKeepsTheVisiblePixelsWhereTheyWere)
{
    CFrame frame;
    frame.Create(10, 10, 8);
    frame.SetOffset(-5, -5);
    for (int y = 3; y <= 6; ++y) {
        // Each value spells its place, row 4 column 2 being 42, so the rows read back below show
        // where a pixel came from. SetPixelByte counts from the hot spot, hence the -5.
        for (int x = 2; x <= 4; ++x)
            frame.SetPixelByte(x - 5, y - 5, uint8_t(y * 10 + x));
    }
    frame.SetPixelByte(-5 + 3, -5 + 4, 0);     // a hole inside stays
    CFilterCropColor0 crop;
    EXPECT_TRUE(crop.Apply(&frame, Bounds(frame)));
    ASSERT_EQ(frame.GetWidth(), 3);
    ASSERT_EQ(frame.GetHeight(), 4);
    // The offset moves by the columns and rows cut away: -5 + 2 and -5 + 3. Pixels thus keep their
    // place relative to the hot spot.
    EXPECT_EQ(frame.GetXOffset(), -3);
    EXPECT_EQ(frame.GetYOffset(), -2);
    EXPECT_EQ(RowBytes(frame, 0), (CBytes{ 32, 33, 34 }));
    EXPECT_EQ(RowBytes(frame, 1), (CBytes{ 42, 0, 44 }));
    // Column 2, row 3 of the cropped frame was column 4, row 6 before, hence 64.
    EXPECT_EQ(frame.GetPixel(-3 + 2, -2 + 3), 64u);

    // Visible to the borders: nothing changes.
    EXPECT_TRUE(crop.Apply(&frame, Bounds(frame)));
    EXPECT_EQ(frame.GetWidth(), 3);
    EXPECT_EQ(frame.GetXOffset(), -3);

    CFrame clear;
    clear.Create(4, 4, 32);
    clear.SetOffset(-2, -2);
    clear.GetPixels()[3] = 7;       // alpha 7 counts as invisible
    EXPECT_TRUE(crop.Apply(&clear, Bounds(clear)));
    // With nothing visible the frame gives up its pixels, and its size and offset become 0, yet
    // the filter still answers true.
    EXPECT_EQ(clear.GetPixels(), nullptr);
    EXPECT_EQ(clear.GetWidth(), 0);
    EXPECT_EQ(clear.GetXOffset(), 0);
}

TEST(FrameFiltersTest, BestPaletteFillsEntriesOfTwentyFourBitFramesWithAPalette)
{
    CFrame frame;
    frame.Create(4, 4, 24);
    memset(frame.GetPixels(), 0xFF, 48);
    CFilterCreateBestPalette best;
    EXPECT_FALSE(best.Apply(&frame, Bounds(frame)));      // no palette to fill
    EXPECT_EQ(frame.GetPalette(), nullptr);

    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    frame.SetPalette(palette);
    EXPECT_TRUE(best.Apply(&frame, Bounds(frame)));
    uint8_t red, green, blue;
    frame.GetPalette()->GetEntry(1, red, green, blue);
    // White arrives as 252, a multiple of 4, so the two low bits of a channel are dropped. Found
    // colours start at entry 1; entries 0 and 255 are black and white.
    EXPECT_EQ(CBytes({ red, green, blue }), (CBytes{ 252, 252, 252 }));
    frame.GetPalette()->GetEntry(0, red, green, blue);
    EXPECT_EQ(CBytes({ red, green, blue }), (CBytes{ 0, 0, 0 }));
    frame.GetPalette()->GetEntry(255, red, green, blue);
    EXPECT_EQ(CBytes({ red, green, blue }), (CBytes{ 255, 255, 255 }));
    // The filter fills the palette and leaves the 24-bit pixels as they are.
    EXPECT_EQ(PixelAt(frame, 0), (CBytes{ 255, 255, 255 }));

    CFrame frame32;
    frame32.Create(2, 2, 32);
    frame32.SetPalette(palette);
    EXPECT_FALSE(best.Apply(&frame32, Bounds(frame32)));
    EXPECT_FALSE(frame32.GetPalette()->IsDifferent(palette));
}

TEST(FrameFiltersTest, SubtractLowersAlphaWhereTheSubtrahendLies)
{
    CFrame subtrahend;
    subtrahend.Create(2, 1, 32);
    subtrahend.SetOffset(1, 0);         // covers hot-spot columns 1 and 2
    const uint8_t sub[8] = { 0, 0, 0, 50, 0, 0, 0, 250 };
    memcpy(subtrahend.GetPixels(), sub, 8);

    CFrame frame;
    MakeRow32(frame, { { 1, 1, 1, 200 }, { 2, 2, 2, 200 }, { 3, 3, 3, 200 } });
    // The filter is given a pointer, so the subtrahend is declared first and outlives it.
    CFilterSubtract subtract(&subtrahend);
    EXPECT_TRUE(subtract.Apply(&frame, Bounds(frame)));
    EXPECT_EQ(PixelAt(frame, 0), (CBytes{ 1, 1, 1, 200 }));
    EXPECT_EQ(PixelAt(frame, 1), (CBytes{ 2, 2, 2, 150 }));
    // 200 - 250 stops at 0 instead of wrapping round, and the colour bytes stay even at alpha 0.
    EXPECT_EQ(PixelAt(frame, 2), (CBytes{ 3, 3, 3, 0 }));

    // Without a subtrahend nothing happens.
    CFilterSubtract nothing(nullptr);
    CFrame other;
    MakeRow32(other, { { 1, 1, 1, 200 } });
    EXPECT_TRUE(nothing.Apply(&other, Bounds(other)));
    EXPECT_EQ(PixelAt(other, 0), (CBytes{ 1, 1, 1, 200 }));
}

} // namespace
