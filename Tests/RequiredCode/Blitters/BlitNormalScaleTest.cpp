// "Normal Scale": which source pixel each destination pixel takes when enlarging, shrinking and
// at odd ratios, the conversions of its five pairs, the steps of very wide pictures, and what
// stays untouched where the rectangles reach past a frame.
#include "BlitNormalScale.h"
#include "BlitTablesTestSupport.h"
#include "ScaleTestFrames.h"
#include "ColorTables.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ScaleTestFrames;

namespace {

struct CNormalScaleFixture : public ::testing::Test
{
    CBlitTablesScope m_Tables;
    void TearDown() override
    {
        CBlitNormalScale::SInstance().SetAlpha(1.0f);
        GetGamePalette().Free();
        BuildPaletteTo16BitTables(GetGamePalette());
    }
};

// The step as the 32-bit form computed it, for sizes where nothing overflowed.
uint32_t Step32(uint32_t source, uint32_t destination)
{
    uint32_t step = (source * 65536u) / destination;
    while (uint32_t(step * destination) >> 16 > source)
        step -= 2;
    return step;
}

TEST_F(CNormalScaleFixture, IsBoundAsNormalScaleWithFivePairs)
{
    CBlitNormalScale& type = CBlitNormalScale::SInstance();
    EXPECT_EQ(&type, CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL_SCALE));
    EXPECT_FALSE(type.RequiresSameSize());
    EXPECT_EQ(5u, type.GetFunctionCount());
    const uint32_t pairs[][2] = { { 8, 8 }, { 8, 16 }, { 16, 16 }, { 24, 24 }, { 24, 32 } };
    for (const auto& pair : pairs)
        EXPECT_NE(nullptr, type.FindBlitFunction(pair[0], 0, pair[1], 0)) << pair[0] << " " << pair[1];
    EXPECT_EQ(nullptr, type.FindBlitFunction(32, 0, 32, 0));
    EXPECT_EQ(nullptr, type.FindBlitFunction(16, 4, 16, 0));
}

TEST_F(CNormalScaleFixture, StepsMatchTheThirtyTwoBitFormAndStayRightForWidePictures)
{
    EXPECT_EQ(98304u, CBlitNormalScale::SGetStep(3, 2));
    EXPECT_EQ(65536u, CBlitNormalScale::SGetStep(7, 7));
    EXPECT_EQ(32768u, CBlitNormalScale::SGetStep(4, 8));
    EXPECT_EQ(0u, CBlitNormalScale::SGetStep(4, 0));
    EXPECT_EQ(0u, CBlitNormalScale::SGetStep(0, 4));
    const uint32_t sizes[] = { 1, 2, 3, 5, 7, 640, 799, 1000, 4099, 32767 };
    for (uint32_t source : sizes)
        for (uint32_t destination : sizes)
            EXPECT_EQ(Step32(source, destination), CBlitNormalScale::SGetStep(int32_t(source), int32_t(destination)))
                << source << " onto " << destination;
    // 65,535 onto 32,768: the 32-bit product would have wrapped.
    EXPECT_EQ((uint64_t(65535) << 16) / 32768, CBlitNormalScale::SGetStep(65535, 32768));
}

// Source columns (or rows) sampled for a destination of each size.
struct CSampleCase
{
    int32_t m_SourceStart, m_SourceEnd, m_DestinationSize;
    std::vector<int> m_Expected;
};

TEST_F(CNormalScaleFixture, SixteenBitsSampleByTruncationAcrossAndDown)
{
    const CSampleCase cases[] = {
        { 0, 4, 8, { 0, 0, 1, 1, 2, 2, 3, 3 } },    // doubling repeats every pixel
        { 0, 4, 2, { 0, 2 } },                      // halving takes every second, from the first
        { 0, 3, 2, { 0, 1 } },                      // step 98304
        { 0, 5, 3, { 0, 1, 3 } },
        { 0, 4, 4, { 0, 1, 2, 3 } },                // equal sizes copy
        { 5, 8, 3, { 5, 6, 7 } },                   // a rectangle that starts at 5
        { 2, 4, 5, { 2, 2, 2, 3, 3 } },
    };
    for (const CSampleCase& c : cases) {
        // Across, then down, with the other axis unscaled.
        CFrame source, across, down;
        MakeCoordinates(source, 8, 8, 16);
        const int32_t size = c.m_DestinationSize;
        MakePlain(across, uint32_t(size), 2, 16);
        Draw(CBlitNormalScale::SInstance(), source, Rect(c.m_SourceStart, 3, c.m_SourceEnd, 5), across,
             Rect(0, 0, size, 2));
        MakePlain(down, 2, uint32_t(size), 16);
        Draw(CBlitNormalScale::SInstance(), source, Rect(6, c.m_SourceStart, 8, c.m_SourceEnd), down,
             Rect(0, 0, 2, size));
        for (int32_t i = 0; i < size; ++i) {
            EXPECT_EQ(Mark16(c.m_Expected[i], 3), Pixel16(across, i, 0)) << c.m_SourceEnd << "->" << size << " @" << i;
            EXPECT_EQ(Mark16(c.m_Expected[i], 4), Pixel16(across, i, 1)) << c.m_SourceEnd << "->" << size << " @" << i;
            EXPECT_EQ(Mark16(6, c.m_Expected[i]), Pixel16(down, 0, i)) << c.m_SourceEnd << "->" << size << " @" << i;
            EXPECT_EQ(Mark16(7, c.m_Expected[i]), Pixel16(down, 1, i)) << c.m_SourceEnd << "->" << size << " @" << i;
        }
    }
}

TEST_F(CNormalScaleFixture, FourByFourIntoTwoByTwoAndEightByEight)
{
    CFrame source, small, large;
    MakeCoordinates(source, 4, 4, 16);
    MakePlain(small, 2, 2, 16);
    MakePlain(large, 8, 8, 16);
    Draw(CBlitNormalScale::SInstance(), source, Rect(0, 0, 4, 4), small, Rect(0, 0, 2, 2));
    Draw(CBlitNormalScale::SInstance(), source, Rect(0, 0, 4, 4), large, Rect(0, 0, 8, 8));
    EXPECT_EQ(Mark16(0, 0), Pixel16(small, 0, 0));
    EXPECT_EQ(Mark16(2, 0), Pixel16(small, 1, 0));
    EXPECT_EQ(Mark16(0, 2), Pixel16(small, 0, 1));
    EXPECT_EQ(Mark16(2, 2), Pixel16(small, 1, 1));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(Mark16(x / 2, y / 2), Pixel16(large, x, y)) << x << "," << y;
}

TEST_F(CNormalScaleFixture, EachPairConvertsItsSampledPixels)
{
    CBlitNormalScale& type = CBlitNormalScale::SInstance();
    // 8 onto 8: the index; 8 onto 16: the game palette's pixel of the index.
    CFrame indices, indices2, pixels16;
    MakeCoordinates(indices, 4, 2, 8);
    MakePlain(indices2, 2, 1, 8);
    Draw(type, indices, Rect(0, 0, 4, 2), indices2, Rect(0, 0, 2, 1));
    EXPECT_EQ(Mark8(0, 0), Bytes(indices2, 0)[0]);
    EXPECT_EQ(Mark8(2, 0), Bytes(indices2, 1)[0]);
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    palette.SetEntry(Mark8(2, 1), 255, 0, 0);
    palette.SetEntry(Mark8(3, 1), 0, 0, 255);
    SetGamePalette(palette);
    MakePlain(pixels16, 4, 1, 16, 0x55);
    Draw(type, indices, Rect(2, 1, 4, 2), pixels16, Rect(0, 0, 4, 1));
    EXPECT_EQ(0xF800u, Pixel16(pixels16, 0));
    EXPECT_EQ(0xF800u, Pixel16(pixels16, 1));
    EXPECT_EQ(0x001Fu, Pixel16(pixels16, 2));
    EXPECT_EQ(0x001Fu, Pixel16(pixels16, 3));

    // 24 onto 24: the three bytes; 24 onto 32: reordered, the destination's alpha kept.
    CFrame colours, colours24, colours32;
    MakeCoordinates(colours, 3, 3, 24);
    MakePlain(colours24, 2, 2, 24);
    Draw(type, colours, Rect(0, 0, 3, 3), colours24, Rect(0, 0, 2, 2));
    const uint8_t expected24[] = { 1, 1, 3 };
    EXPECT_EQ(0, memcmp(expected24, Bytes(colours24, 1, 1), 3));
    MakePlain(colours32, 2, 2, 32);
    Bytes(colours32, 0, 0)[3] = 17;
    Bytes(colours32, 1, 1)[3] = 200;
    Draw(type, colours, Rect(0, 0, 3, 3), colours32, Rect(0, 0, 2, 2));
    const uint8_t expected32a[] = { 1, 0, 0, 17 };     // source (0, 0): bytes 0, 0, 1
    const uint8_t expected32b[] = { 3, 1, 1, 200 };    // source (1, 1): bytes 1, 1, 3
    EXPECT_EQ(0, memcmp(expected32a, Bytes(colours32, 0, 0), 4));
    EXPECT_EQ(0, memcmp(expected32b, Bytes(colours32, 1, 1), 4));
    EXPECT_EQ(0, Bytes(colours32, 1, 0)[3]);

    // Enlarged down, each repeated row still keeps its own alpha bytes.
    CFrame tall;
    MakePlain(tall, 1, 3, 32);
    for (int y = 0; y < 3; ++y)
        Bytes(tall, 0, y)[3] = uint8_t(10 + y);
    Draw(type, colours, Rect(1, 1, 2, 2), tall, Rect(0, 0, 1, 3));
    for (int y = 0; y < 3; ++y) {
        const uint8_t expected[] = { 3, 1, 1, uint8_t(10 + y) };
        EXPECT_EQ(0, memcmp(expected, Bytes(tall, 0, y), 4)) << y;
    }
}

TEST_F(CNormalScaleFixture, TheBlitAlphaChangesNothingButTheAlphaRow)
{
    CFrame source, opaque, faded;
    MakeCoordinates(source, 5, 5, 16);
    MakePlain(opaque, 7, 3, 16, 0x11);
    MakePlain(faded, 7, 3, 16, 0x11);
    Draw(CBlitNormalScale::SInstance(), source, Rect(0, 0, 5, 5), opaque, Rect(0, 0, 7, 3));
    CBlitNormalScale::SInstance().SetAlpha(0.5f);
    Draw(CBlitNormalScale::SInstance(), source, Rect(0, 0, 5, 5), faded, Rect(0, 0, 7, 3));
    EXPECT_EQ(0, memcmp(opaque.GetPixels(), faded.GetPixels(), 7 * 3 * 2));
    EXPECT_EQ(128u, g_pCurrentAlphaRow[255]);
}

TEST_F(CNormalScaleFixture, PicturesOverThirtyTwoThousandPixelsWideSampleEveryOtherColumn)
{
    CFrame source, destination;
    MakePlain(source, 40000, 1, 16);
    for (int x = 0; x < 40000; ++x)
        SetPixel16(source, x, 0, uint32_t(x) & 0xFFFF);
    MakePlain(destination, 20000, 1, 16);
    Draw(CBlitNormalScale::SInstance(), source, Rect(0, 0, 40000, 1), destination, Rect(0, 0, 20000, 1));
    int wrong = 0;
    for (int x = 0; x < 20000; ++x)
        wrong += Pixel16(destination, x) != uint32_t(2 * x);
    EXPECT_EQ(0, wrong);
}

TEST_F(CNormalScaleFixture, RectanglesPastAFrameLeaveWhatTheyCannotSample)
{
    // Source rectangle from column -2 to 6 of a 4-wide source, onto 8 pixels: step 1, so the
    // first two and the last two destination pixels have nothing to sample.
    CFrame source, destination;
    MakeCoordinates(source, 4, 1, 16);
    MakePlain(destination, 8, 1, 16, 0xFF);
    Draw(CBlitNormalScale::SInstance(), source, Rect(-2, 0, 6, 1), destination, Rect(0, 0, 8, 1));
    const uint32_t expected[] = { 0xFFFF, 0xFFFF, Mark16(0, 0), Mark16(1, 0),
                                  Mark16(2, 0), Mark16(3, 0), 0xFFFF, 0xFFFF };
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(expected[x], Pixel16(destination, x)) << x;

    // A destination rectangle hanging over the destination's edges keeps its scale: the part
    // inside shows the samples it would have had.
    CFrame wide;
    MakePlain(wide, 3, 3, 16, 0xFF);
    Draw(CBlitNormalScale::SInstance(), source, Rect(0, 0, 4, 1), wide, Rect(-4, 1, 4, 7));
    EXPECT_EQ(Mark16(2, 0), Pixel16(wide, 0, 1));
    EXPECT_EQ(Mark16(2, 0), Pixel16(wide, 1, 1));
    EXPECT_EQ(Mark16(3, 0), Pixel16(wide, 2, 2));
    EXPECT_EQ(0xFFFFu, Pixel16(wide, 0, 0));

    // Nothing to sample at all, or nothing to fill.
    CFrame untouched;
    MakePlain(untouched, 3, 3, 16, 0xFF);
    Draw(CBlitNormalScale::SInstance(), source, Rect(4, 0, 9, 1), untouched, Rect(0, 0, 3, 3));
    Draw(CBlitNormalScale::SInstance(), source, Rect(0, 0, 0, 1), untouched, Rect(0, 0, 3, 3));
    Draw(CBlitNormalScale::SInstance(), source, Rect(0, 0, 4, 1), untouched, Rect(1, 1, 1, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(0xFFFFu, Pixel16(untouched, x, y));
}

TEST_F(CNormalScaleFixture, TheFramesClipMovesTheSourceEdgeByPixelsNotByTheScale)
{
    // Four source pixels meant for destination columns -2 to 6: the frame's clip cuts two
    // destination columns and two source columns, so the rest scales 2 pixels onto 6.
    CFrame source, destination;
    MakeCoordinates(source, 4, 1, 16);
    MakePlain(destination, 8, 1, 16, 0xFF);
    CRect sourceRect = Rect(0, 0, 4, 1), destinationRect = Rect(-2, 0, 6, 1);
    EXPECT_EQ(1, destination.Blit(&source, sourceRect, destinationRect, &CBlitNormalScale::SInstance()));
    const int expected[] = { 2, 2, 2, 2, 3, 3 };
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(Mark16(expected[x], 0), Pixel16(destination, x)) << x;
    EXPECT_EQ(0xFFFFu, Pixel16(destination, 6));
}

} // namespace
