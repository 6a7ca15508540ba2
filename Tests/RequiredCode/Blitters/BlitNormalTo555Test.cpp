// The copy onto 5-5-5 frames: each source format's conversion (rounded or cut), rows of every
// width and start, the run-length walk with its blends, and the pairs that draw nothing.
#include "BlitTestFrames.h"
#include "BlitTablesTestSupport.h"
#include "BlitNormalTo555.h"
#include "ColorTables.h"
#include "RowFormsTestSupport.h"

using namespace BlitTestFrames;

namespace {

struct CTo555Fixture : public ::testing::Test
{
    CBlitTablesScope    m_Tables;
    CBlitNormalTo555&   m_Type = CBlitNormalTo555::SInstance();

    void TearDown() override
    {
        m_Type.SetAlpha(1.0f);
        GetGamePalette().Free();
        g_BlitAvx2Rows = true;
    }
};

TEST_F(CTo555Fixture, SixteenBitPixelsDropTheLowestGreenBit)
{
    const uint32_t cases[][2] = { { 0xFFFF, 0x7FFF }, { 0x07E0, 0x03E0 }, { 0xF800, 0x7C00 }, { 0x0020, 0x0000 },
                                  { 0x001F, 0x001F }, { 0x0821, 0x0401 }, { 0x0000, 0x0000 } };
    CFrame source, destination;
    MakePlain(source, 7, 1, 16);
    MakePlain(destination, 7, 1, 16, 0xAA);
    for (int i = 0; i < 7; ++i)
        SetPixel16(source, i, 0, cases[i][0]);
    ASSERT_TRUE(DrawWhole(m_Type, source, destination));
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(cases[i][1], Pixel16(destination, i)) << std::hex << cases[i][0];
}

TEST_F(CTo555Fixture, NarrowAndOddRowsConvertLikeAWideAlignedRow)
{
    // The whole 40 x 2 block converted at once is the reference for every narrower piece.
    CFrame source, wide;
    MakePlain(source, 40, 2, 16);
    FillRandom(source, 5);
    MakePlain(wide, 40, 2, 16);
    ASSERT_TRUE(DrawWhole(m_Type, source, wide));
    struct { int32_t m_Left, m_Width; } pieces[] = { { 0, 1 }, { 1, 1 }, { 3, 1 }, { 1, 2 }, { 1, 9 }, { 3, 17 },
                                                     { 5, 35 }, { 0, 40 } };
    for (const auto& piece : pieces) {
        CFrame destination;
        MakePlain(destination, 40, 2, 16, 0xCD);
        ASSERT_TRUE(Draw(m_Type, source, Rect(piece.m_Left, 0, piece.m_Left + piece.m_Width, 2), destination,
                         Rect(piece.m_Left, 0, piece.m_Left + piece.m_Width, 2)));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = x >= piece.m_Left && x < piece.m_Left + piece.m_Width;
                ASSERT_EQ(inside ? Pixel16(wide, x, y) : 0xCDCDu, Pixel16(destination, x, y))
                    << "piece at " << piece.m_Left << " of " << piece.m_Width << ", x " << x;
            }
    }
    ExpectVectorMatchesPerPixel(m_Type, 16, 16, 77);
}

TEST_F(CTo555Fixture, EverySixteenBitPixelConvertsAlikeInEveryRowForm)
{
    // The whole frame, rows back to back, then rows that are not, starting at every 2-byte offset
    // of a 32-byte block with widths around each vector step.
    CFrame source, destination;
    MakeEveryPixel16(source);
    MakePlain(destination, 256, 256, 16);
    const CRect whole = Rect(0, 0, 256, 256);
    ExpectRowFormsAgree(m_Type, source, whole, destination, whole, "every pixel");
    for (uint32_t value = 0; value < 65536; ++value)
        ASSERT_EQ(((value >> 11) << 10) | (((value >> 6) & 31) << 5) | (value & 31),
                  Pixel16(destination, int(value & 255), int(value >> 8))) << std::hex << value;
    for (int32_t left = 0; left <= 16; ++left)
        for (int32_t width : { 1, 8, 9, 16, 17, 63, 64, 65, 80, 150, 239 }) {
            CFrame narrow;
            MakePlain(narrow, 256, 2, 16, 0xCD);
            ExpectRowFormsAgree(m_Type, source, Rect(3, 0, 3 + width, 2), narrow, Rect(left, 0, left + width, 2),
                                "at " + std::to_string(left) + " width " + std::to_string(width));
            if (HasFailure())
                return;
        }
}

TEST_F(CTo555Fixture, TrueColourSourcesRoundFrom24BitsAndCutFrom32)
{
    struct { uint8_t m_Red, m_Green, m_Blue; uint32_t m_From24, m_From32; } cases[] = {
        { 255, 255, 255, 0x7FFF, 0x7FFF },
        { 5, 5, 5, 0x0421, 0x0000 },        // a grey of 5: rounded up to 1, cut to 0
        { 4, 4, 4, 0x0000, 0x0000 },
        { 8, 0, 0, 0x0400, 0x0400 },
        { 7, 7, 7, 0x0421, 0x0000 },
        { 0, 0, 8, 0x0001, 0x0001 },
        { 0, 8, 0, 0x0020, 0x0020 },
    };
    for (const auto& c : cases) {
        CFrame source24, source32, destination;
        MakePlain(source24, 1, 1, 24);
        MakePlain(source32, 1, 1, 32);
        MakePlain(destination, 1, 1, 16);
        uint8_t* p = source24.GetPixels();
        p[0] = c.m_Blue;
        p[1] = c.m_Green;
        p[2] = c.m_Red;
        uint8_t* q = source32.GetPixels();
        q[0] = c.m_Red;
        q[1] = c.m_Green;
        q[2] = c.m_Blue;
        q[3] = 0;                           // the alpha byte is not read
        ASSERT_TRUE(DrawWhole(m_Type, source24, destination));
        EXPECT_EQ(c.m_From24, Pixel16(destination, 0)) << int(c.m_Red) << "," << int(c.m_Green) << "," << int(c.m_Blue);
        ASSERT_TRUE(DrawWhole(m_Type, source32, destination));
        EXPECT_EQ(c.m_From32, Pixel16(destination, 0)) << int(c.m_Red) << "," << int(c.m_Green) << "," << int(c.m_Blue);
    }
}

TEST_F(CTo555Fixture, ThirtyTwoBitRowsOfOneToFivePixelsKeepEachPixelInPlace)
{
    for (int32_t width = 1; width <= 5; ++width) {
        CFrame source, destination;
        MakePlain(source, uint32_t(width), 1, 32);
        MakePlain(destination, uint32_t(width) + 1, 1, 16, 0xEE);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* p = Bytes(source, x);
            p[0] = uint8_t(8 * (x + 1));            // red x + 1
            p[1] = uint8_t(8 * (2 * x + 1));        // green 2x + 1
            p[2] = uint8_t(8 * (3 * x + 1));        // blue 3x + 1
        }
        ASSERT_TRUE(Draw(m_Type, source, Rect(0, 0, width, 1), destination, Rect(1, 0, width + 1, 1)));
        EXPECT_EQ(0xEEEEu, Pixel16(destination, 0));
        for (int32_t x = 0; x < width; ++x)
            EXPECT_EQ(uint32_t(((x + 1) << 10) | ((2 * x + 1) << 5) | (3 * x + 1)), Pixel16(destination, x + 1))
                << "pixel " << x << " of " << width;
    }
}

TEST_F(CTo555Fixture, PaletteIndicesTakeTheGamePalettes555Entries)
{
    CColorTable ramp;
    ramp.Allocate(COLOR_TABLE_PALETTE);
    ramp.SetEntry(0, 255, 255, 255);        // colour 0 is white, yet index 0 gives 0
    ramp.SetEntry(3, 0, 0, 0);              // pure black away from index 0 gives 1
    ramp.SetEntry(9, 255, 0, 0);
    SetGamePalette(ramp);
    CFrame source, destination;
    MakePlain(source, 3, 1, 8);
    Bytes(source, 1)[0] = 3;
    Bytes(source, 2)[0] = 9;
    MakePlain(destination, 3, 1, 16, 0xAA);
    ASSERT_TRUE(DrawWhole(m_Type, source, destination));
    EXPECT_EQ(0u, Pixel16(destination, 0));
    EXPECT_EQ(1u, Pixel16(destination, 1));
    EXPECT_EQ(0x7C00u, Pixel16(destination, 2));
}

TEST_F(CTo555Fixture, OnlyPlain16BitDestinationsAndNo8Or24BitRunLength)
{
    EXPECT_EQ(5u, m_Type.GetFunctionCount());
    EXPECT_EQ(&BlitNormalTo555From8, m_Type.FindBlitFunction(8, 0, 16, 0));
    for (uint32_t bits : { 8u, 16u, 24u, 32u }) {
        EXPECT_EQ(nullptr, m_Type.FindBlitFunction(bits, 0, 32, 0)) << bits;
        EXPECT_EQ(nullptr, m_Type.FindBlitFunction(bits, 0, 24, 0)) << bits;
        EXPECT_EQ(nullptr, m_Type.FindBlitFunction(bits, 0, 8, 0)) << bits;
    }
    EXPECT_EQ(nullptr, m_Type.FindBlitFunction(8, 2, 16, 0));
    EXPECT_EQ(nullptr, m_Type.FindBlitFunction(24, 4, 16, 0));
}

TEST_F(CTo555Fixture, BlitAlphaChangesOnlyTheRunLengthSource)
{
    // A 24-bit source copies opaquely at alpha 0.5.
    CFrame source24, destination;
    MakePlain(source24, 1, 1, 24, 255);
    MakePlain(destination, 1, 1, 16);
    m_Type.SetAlpha(0.5f);
    ASSERT_TRUE(DrawWhole(m_Type, source24, destination));
    EXPECT_EQ(0x7FFFu, Pixel16(destination, 0));

    // Run-length row of 4 pixels: a literal white run of 2 in plane 0, then a repeat run of 2 in
    // plane 4 of white at alpha 128. Over a 5-5-5 black destination.
    CFrame source;
    MakeRunLength16(source, 4, { { 0x42, 0xFF, 0xFF, 0xFF, 0xFF, 0x82 } }, { { 0x82, 0x02, 0xFF, 0xFF } },
                    { { 0x80 } });
    struct { float m_Alpha; uint32_t m_Opaque, m_Soft; } cases[] = {
        { 1.0f, 0x7FFF, (15u << 10) | (15u << 5) | 15u },   // plane 0 converts, plane 4 blends by 128
        { 0.5f, (15u << 10) | (15u << 5) | 15u,              // the blit alpha 128 blends plane 0,
          (7u << 10) | (7u << 5) | 7u },                    // and scales plane 4's alpha to 64
    };
    for (const auto& c : cases) {
        m_Type.SetAlpha(c.m_Alpha);
        MakePlain(destination, 4, 1, 16);
        ASSERT_TRUE(DrawWhole(m_Type, source, destination));
        EXPECT_EQ(c.m_Opaque, Pixel16(destination, 0)) << c.m_Alpha;
        EXPECT_EQ(c.m_Opaque, Pixel16(destination, 1)) << c.m_Alpha;
        EXPECT_EQ(c.m_Soft, Pixel16(destination, 2)) << c.m_Alpha;
        EXPECT_EQ(c.m_Soft, Pixel16(destination, 3)) << c.m_Alpha;
    }
}

TEST_F(CTo555Fixture, RunLengthSourceCutAtTheRightAndWithoutAlphaPlanes)
{
    // Plane 0 only: a literal run of 3 distinct pixels and a repeat run of 3.
    CFrame source;
    MakeRunLength16(source, 6, { { 0x43, 0x21, 0x08, 0x20, 0x00, 0x1F, 0x00, 0x03, 0xFF, 0xFF } });
    CFrame destination;
    MakePlain(destination, 6, 1, 16, 0xAA);
    // From column 0 to less than the full width: the walk cuts the repeat run.
    ASSERT_TRUE(Draw(m_Type, source, Rect(0, 0, 4, 1), destination, Rect(0, 0, 4, 1)));
    EXPECT_EQ(0x0401u, Pixel16(destination, 0));
    EXPECT_EQ(0x0000u, Pixel16(destination, 1));
    EXPECT_EQ(0x001Fu, Pixel16(destination, 2));
    EXPECT_EQ(0x7FFFu, Pixel16(destination, 3));
    EXPECT_EQ(0xAAAAu, Pixel16(destination, 4));
    // Cut on the left too, drawn at another column.
    MakePlain(destination, 6, 1, 16, 0xAA);
    ASSERT_TRUE(Draw(m_Type, source, Rect(2, 0, 5, 1), destination, Rect(0, 0, 3, 1)));
    EXPECT_EQ(0x001Fu, Pixel16(destination, 0));
    EXPECT_EQ(0x7FFFu, Pixel16(destination, 1));
    EXPECT_EQ(0x7FFFu, Pixel16(destination, 2));
    EXPECT_EQ(0xAAAAu, Pixel16(destination, 3));
}

} // namespace
