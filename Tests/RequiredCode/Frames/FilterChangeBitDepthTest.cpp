// The depth filter: plain conversions with and without dither, the frames it leaves alone, and
// run-length planes re-coded in place.
#include "ColorTables.h"
#include "FilterChangeBitDepth.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FrameTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

using namespace FrameTestSupport;

namespace {

// The chain test sets the global frame bit depth to 16 and leaves it so; this reset puts back 0.
// The variable exists only for its initializer, which registers the reset.
[[maybe_unused]] const bool s_Registered = TestIsolation::AddReset([] { SetFrameBitDepth(0); });

typedef std::vector<uint8_t> CBytes;

const CRect& NoBounds()
{
    static CRect s_Bounds;
    return s_Bounds;
}

CBytes PlaneCodes(const uint8_t* plane)
{
    uint32_t size;
    memcpy(&size, plane, 4);
    // The size word counts its own four bytes, so a plane without codes has size 4 and gives an
    // empty vector; a smaller size would make an invalid range.
    return CBytes(plane + 4, plane + size);
}

uint16_t Pixel16(CFrame& frame, int index)
{
    uint16_t value;
    memcpy(&value, frame.GetPixels() + index * 2, 2);
    return value;
}

TEST(FilterChangeBitDepthTest, TrueColourToSixteenBitsWithoutDither)
{
    CFrame frame24;
    frame24.Create(2, 1, 24);
    const uint8_t bgr[6] = { 10, 20, 30, 255, 255, 255 };
    memcpy(frame24.GetPixels(), bgr, 6);
    CFilterChangeBitDepth to16(0, 16);
    EXPECT_TRUE(to16.Apply(&frame24, NoBounds()));
    EXPECT_EQ(frame24.GetBitsPerPixel(), 16);
    // Each channel is rounded to its nearest step: red 30 x 31 / 255 = 3.6 gives 4, green 20 x 63
    // / 255 = 4.9 gives 5, blue 10 x 31 / 255 = 1.2 gives 1, and 4 << 11 | 5 << 5 | 1 is 0x20A1.
    // Cutting off the low bits would give red 3.
    EXPECT_EQ(Pixel16(frame24, 0), 0x20A1);
    EXPECT_EQ(Pixel16(frame24, 1), 0xFFFF);

    CFrame frame32;
    frame32.Create(1, 1, 32);
    // 32-bit pixels lie red first and 24-bit ones blue first, so this is the colour above again;
    // alpha 7 plays no part.
    const uint8_t rgba[4] = { 30, 20, 10, 7 };
    memcpy(frame32.GetPixels(), rgba, 4);
    EXPECT_TRUE(to16.Apply(&frame32, NoBounds()));
    EXPECT_EQ(Pixel16(frame32, 0), 0x20A1);

    // After the chain the plane is exactly two bytes a pixel.
    CFrame chained;
    chained.Create(3, 2, 32);
    CFrameFilter chain;
    SetFrameBitDepth(16);
    chain.AddFilter(11);
    EXPECT_TRUE(chain.ApplyAll(&chained));
    EXPECT_EQ(chained.GetMemoryUsage() - CFrame::SGetClassInfo()->GetObjectSize(), 12u);
}

TEST(FilterChangeBitDepthTest, ThirtyTwoToTwentyFourOnlyWhenEveryPixelIsNearlyOpaque)
{
    CFrame frame;
    frame.Create(2, 1, 32);
    // An alpha of 250 still passes and 249 does not: one such pixel keeps the whole frame at 32
    // bits, and Apply answers true all the same.
    const uint8_t rgba[8] = { 1, 2, 3, 250, 4, 5, 6, 249 };
    memcpy(frame.GetPixels(), rgba, 8);
    CFilterChangeBitDepth to24(0, 24);
    EXPECT_TRUE(to24.Apply(&frame, NoBounds()));
    EXPECT_EQ(frame.GetBitsPerPixel(), 32);
    EXPECT_EQ(CBytes(frame.GetPixels(), frame.GetPixels() + 8), CBytes(rgba, rgba + 8));

    frame.GetPixels()[7] = 255;
    EXPECT_TRUE(to24.Apply(&frame, NoBounds()));
    EXPECT_EQ(frame.GetBitsPerPixel(), 24);
    EXPECT_EQ(CBytes(frame.GetPixels(), frame.GetPixels() + 6), (CBytes{ 3, 2, 1, 6, 5, 4 }));
}

TEST(FilterChangeBitDepthTest, FramesWithoutAConversionAreLeftAlone)
{
    CFrame empty;
    CFilterChangeBitDepth to16(0, 16);
    EXPECT_TRUE(to16.Apply(&empty, NoBounds()));
    // A frame without pixels still takes on the new depth, unlike the unconverted frames below,
    // which keep theirs.
    EXPECT_EQ(empty.GetBitsPerPixel(), 16);
    EXPECT_EQ(empty.GetPixels(), nullptr);

    struct CCase
    {
        uint32_t m_From, m_To;
    };
    // Widening and same-depth requests answer true but change nothing, so a caller must read the
    // frame's depth and not take the target for granted.
    for (const CCase& c : { CCase{ 8, 16 }, CCase{ 8, 24 }, CCase{ 16, 24 }, CCase{ 16, 16 }, CCase{ 24, 32 },
                            CCase{ 16, 32 } }) {
        SCOPED_TRACE(testing::Message() << c.m_From << " to " << c.m_To);
        CFrame frame;
        frame.Create(3, 2, c.m_From);
        const size_t bytes = 6 * c.m_From / 8;
        for (size_t i = 0; i < bytes; ++i)
            frame.GetPixels()[i] = uint8_t(i * 37 + 1);
        const CBytes before(frame.GetPixels(), frame.GetPixels() + bytes);
        CFilterChangeBitDepth filter(1, c.m_To);
        EXPECT_TRUE(filter.Apply(&frame, NoBounds()));
        EXPECT_EQ(frame.GetBitsPerPixel(), int(c.m_From));
        EXPECT_EQ(CBytes(frame.GetPixels(), frame.GetPixels() + bytes), before);
    }
}

TEST(FilterChangeBitDepthTest, ToEightBitsPicksTheNearestGamePaletteEntry)
{
    CGamePaletteScope scope;
    CColorTable palette;
    // The entries sit at 250 while the pixels hold 255, so an exact match would find none of them;
    // a nearest match gives 3, 7 and 9.
    CGamePaletteScope::SetEntries(palette, { { 0, 0, 0, 0 }, { 3, 250, 0, 0 }, { 7, 0, 0, 250 }, { 9, 0, 250, 0 } });
    SetGamePalette(palette);
    struct CCase
    {
        uint32_t    m_Depth;
        CBytes      m_Pixels;
    };
    // Red, blue, green in each frame's own byte order.
    const CCase cases[] = {
        { 24, { 0, 0, 255, 255, 0, 0, 0, 255, 0 } },
        { 32, { 255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 255 } },
        { 16, { 0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07 } },
    };
    for (const CCase& c : cases) {
        // With dither, the error of 5 in 255 that a pixel leaves is shared out and is too small to
        // move a neighbour to another entry, so both ways must agree.
        for (uint32_t dither : { 0u, 1u }) {
            SCOPED_TRACE(testing::Message() << c.m_Depth << " dither " << dither);
            CFrame frame;
            frame.Create(3, 1, c.m_Depth);
            memcpy(frame.GetPixels(), c.m_Pixels.data(), c.m_Pixels.size());
            CFilterChangeBitDepth to8(dither, 8);
            EXPECT_TRUE(to8.Apply(&frame, NoBounds()));
            EXPECT_EQ(frame.GetBitsPerPixel(), 8);
            EXPECT_EQ(CBytes(frame.GetPixels(), frame.GetPixels() + 3), (CBytes{ 3, 7, 9 }));
        }
    }
}

TEST(FilterChangeBitDepthTest, WithoutAGamePaletteEveryPixelBecomesIndexZero)
{
    CGamePaletteScope scope;
    for (uint32_t dither : { 0u, 1u }) {
        CFrame frame;
        frame.Create(4, 2, 24);
        // Mid-grey rather than black, so that index 0 comes from the missing palette and not from
        // a match with a black entry.
        memset(frame.GetPixels(), 0x80, 24);
        CFilterChangeBitDepth to8(dither, 8);
        EXPECT_TRUE(to8.Apply(&frame, NoBounds()));
        EXPECT_EQ(frame.GetBitsPerPixel(), 8);
        EXPECT_EQ(CBytes(frame.GetPixels(), frame.GetPixels() + 8), CBytes(8, 0)) << dither;
    }
}

TEST(FilterChangeBitDepthTest, DitheredSixteenBitsSpreadsTheErrorOverThePicture)
{
    // Red 4 lies between the 5-bit steps 0 and 8.2: plain conversion gives one step everywhere,
    // dithering mixes both in about the right share (4 / 8.2 of the pixels raised).
    const int kSide = 32;
    CFrame plain, dithered;
    for (CFrame* frame : { &plain, &dithered }) {
        frame->Create(kSide, kSide, 24);
        // Only the red byte is written; the check below that the green and blue bits are 0 counts
        // on Create handing out zeroed pixels.
        for (int i = 0; i < kSide * kSide; ++i)
            frame->GetPixels()[i * 3 + 2] = 4;
    }
    CFilterChangeBitDepth(0, 16).Apply(&plain, NoBounds());
    CFilterChangeBitDepth(1, 16).Apply(&dithered, NoBounds());
    int plainRaised = 0, ditheredRaised = 0;
    for (int i = 0; i < kSide * kSide; ++i) {
        plainRaised += Pixel16(plain, i) != 0;
        ditheredRaised += Pixel16(dithered, i) != 0;
        EXPECT_EQ(Pixel16(dithered, i) & ~0xF800, 0);
    }
    EXPECT_TRUE(plainRaised == 0 || plainRaised == kSide * kSide);
    // Just under 500 of the 1024 pixels should be raised; the two limits admit 410 to 613.
    EXPECT_GT(ditheredRaised, kSide * kSide * 4 / 10);
    EXPECT_LT(ditheredRaised, kSide * kSide * 6 / 10);
}

TEST(FilterChangeBitDepthTest, RunLengthPlanesKeepTheirCodesAndShrink)
{
    CFrame frame;
    MakeRunLengthFrame(frame, 7, 2, 32, FRAME_LAYOUT_RLE_ALPHA);
    // Row 0: skip 5, literal of 2 (32-bit values); row 1: repeat 7.
    SetRunPlane(frame, 0, { { 0x85, 0x42, 30, 20, 10, 255, 255, 255, 255, 255 }, { 0x07, 255, 255, 255, 255 } });
    // The translucent planes: a repeat of 20 and a literal of 3... on a width of 7: repeat 4, literal 3.
    const std::vector<std::vector<uint8_t>> translucent = {
        { 0x04, 1, 2, 3, 100, 0x43, 4, 5, 6, 101, 7, 8, 9, 102, 10, 11, 12, 103 }, { 0x87 } };
    // Both planes start with the same codes and values, but the conversion makes colours of plane
    // 4 and alphas of plane 3.
    SetRunPlane(frame, 4, translucent);
    SetRunPlane(frame, 3, translucent);
    CFilterChangeBitDepth to16(0, 16);
    EXPECT_TRUE(to16.Apply(&frame, NoBounds()));
    EXPECT_EQ(frame.GetBitsPerPixel(), 16);
    EXPECT_EQ(frame.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_RLE_ALPHA);

    CBytes row0 = { 0x85, 0x42, 0, 0, 0xFF, 0xFF, 0x07, 0xFF, 0xFF };
    const uint16_t converted = 0x20A1;
    memcpy(&row0[2], &converted, 2);
    EXPECT_EQ(PlaneCodes(frame.GetPixels()), row0);
    EXPECT_EQ(frame.GetPlane0RowOffsets()[0], 4u);
    // Row 0 shrinks from 2 + 2 x 4 to 2 + 2 x 2 = 6 bytes, so row 1 moves from 14 to 10; offsets
    // count from the plane's start, size word included.
    EXPECT_EQ(frame.GetPlane0RowOffsets()[1], 4u + 6u);
    // Plane 3 loses its codes and keeps one alpha for each value stored in plane 4, in the same
    // order: one for the repeat of 4, three for the literal, none for the skipped row. Row 1
    // therefore starts at 4 + 4 = 8.
    EXPECT_EQ(PlaneCodes(frame.GetPlane3Pixels()), (CBytes{ 100, 101, 102, 103 }));
    EXPECT_EQ(frame.GetPlane3RowOffsets()[1], 8u);
    const CBytes plane4 = PlaneCodes(frame.GetPlane4Pixels());
    EXPECT_EQ(plane4.size(), 1u + 2u + 1u + 6u + 1u);
    EXPECT_EQ(plane4[0], 0x04);
    EXPECT_EQ(plane4[3], 0x43);
    EXPECT_EQ(plane4.back(), 0x87);
}

TEST(FilterChangeBitDepthTest, AlphaLevelPlanesBecomePaletteIndices)
{
    CGamePaletteScope scope;
    CColorTable palette;
    CGamePaletteScope::SetEntries(palette, { { 5, 200, 10, 10 } });
    SetGamePalette(palette);
    CFrame frame;
    MakeRunLengthFrame(frame, 3, 1, 32, FRAME_LAYOUT_RLE8);
    SetRunPlane(frame, 0, { { 0x81, 0x02, 200, 10, 10, 255 } });
    // One off in each colour channel still matches entry 5. The alpha of 100 is dropped, which
    // leaves the plane as the only trace of it.
    SetRunPlane(frame, 2, { { 0x41, 201, 11, 9, 100, 0x82 } });
    CFilterChangeBitDepth to8(0, 8);
    EXPECT_TRUE(to8.Apply(&frame, NoBounds()));
    EXPECT_EQ(frame.GetBitsPerPixel(), 8);
    EXPECT_EQ(PlaneCodes(frame.GetPixels()), (CBytes{ 0x81, 0x02, 5 }));
    EXPECT_EQ(PlaneCodes(frame.GetPlane2Pixels()), (CBytes{ 0x41, 5, 0x82 }));
}

} // namespace
