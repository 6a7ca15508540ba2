// The error-diffusion dither: where each share of a pixel's error goes, the edge tests, the
// fall-back to the pixel's own colour and the choice of palette indices.
#include "Dither.h"
#include "Palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CColor
{
    float m_Red, m_Green, m_Blue;
};

// Feeds grey pixels of 0.5 in scan order; the pixel at 'errorAt' is given a colour d x 16 above
// its corrected one (an error of d per share), every other pixel exactly its corrected colour.
// Answers the corrected red of each pixel.
std::vector<float> CorrectedReds(uint32_t width, uint32_t pixels, uint32_t errorAt, float d)
{
    CDither dither;
    dither.Init(width, nullptr, nullptr, 100.8f);
    std::vector<float> reds;
    for (uint32_t i = 0; i < pixels; ++i) {
        float r = 0.5f, g = 0.5f, b = 0.5f;
        dither.BeginPixel(r, g, b);
        reds.push_back(r);
        if (i == errorAt)
            r += 16.0f * d;
        EXPECT_FALSE(dither.FinishPixel(r, g, b));
    }
    dither.Free();
    return reds;
}

const float kD = 1.0f / 64.0f;

TEST(DitherTest, WidthOneGivesSevenAndFiveSixteenthsOnAndNothingToTheSides)
{
    // Pixel 1 owes 7/16 + 5/16 of pixel 0's error; with side shares pixel 2 would owe 4/16.
    EXPECT_EQ(std::vector<float>({ 0.5f, 0.5f - 12 * kD, 0.5f, 0.5f }), CorrectedReds(1, 4, 0, kD));
}

TEST(DitherTest, SharesAndEdgeTests)
{
    // Width 3, pixels row by row. An error in the first column: 7 to the right, 5 below, 1 below
    // right, nothing below left (that slot belongs to the last pixel of the row).
    EXPECT_EQ(std::vector<float>({ 0.5f, 0.5f - 7 * kD, 0.5f,
                                   0.5f - 5 * kD, 0.5f - 1 * kD, 0.5f,
                                   0.5f, 0.5f, 0.5f }),
              CorrectedReds(3, 9, 0, kD));
    // In the middle: all four shares.
    EXPECT_EQ(std::vector<float>({ 0.5f, 0.5f, 0.5f - 7 * kD,
                                   0.5f - 3 * kD, 0.5f - 5 * kD, 0.5f - 1 * kD,
                                   0.5f, 0.5f, 0.5f }),
              CorrectedReds(3, 9, 1, kD));
    // In the last column: the next-pixel share goes to the first pixel of the next row, nothing
    // below right (that slot belongs to the row after).
    EXPECT_EQ(std::vector<float>({ 0.5f, 0.5f, 0.5f,
                                   0.5f - 7 * kD, 0.5f - 3 * kD, 0.5f - 5 * kD,
                                   0.5f, 0.5f, 0.5f }),
              CorrectedReds(3, 9, 2, kD));
}

TEST(DitherTest, CorrectedColoursAreClamped)
{
    CDither dither;
    dither.Init(1, nullptr, nullptr, 100.8f);
    float r = 0.1f, g = 0.9f, b = 0.5f;
    dither.BeginPixel(r, g, b);
    r = 1.0f;               // error +0.9 / 16 per share
    g = 0.0f;               // error -0.9 / 16
    EXPECT_FALSE(dither.FinishPixel(r, g, b));
    r = 0.1f, g = 0.9f, b = 0.5f;
    dither.BeginPixel(r, g, b);
    EXPECT_EQ(0.0f, r);
    EXPECT_EQ(1.0f, g);
    EXPECT_EQ(0.5f, b);
}

// A choice farther than the limit from the pixel's own colour is made again from that colour,
// and the error passed on is measured from it.
TEST(DitherTest, FallbackToTheInputColour)
{
    CDither dither;
    dither.Init(1, nullptr, nullptr, 0.5f);
    float r = 0.5f, g = 0.5f, b = 0.5f;
    dither.BeginPixel(r, g, b);
    r = g = b = 0.75f;                              // error 1/64 per share
    EXPECT_FALSE(dither.FinishPixel(r, g, b));

    r = g = b = 0.5f;
    dither.BeginPixel(r, g, b);
    EXPECT_EQ(0.5f - 12 * kD, r);                   // owes 0.1875
    r = g = b = 1.0f;                               // 0.75 from the input: too far
    EXPECT_TRUE(dither.FinishPixel(r, g, b));
    EXPECT_EQ(0.5f, r);
    EXPECT_EQ(0.5f, b);
    r = g = b = 0.75f;                              // chosen again: error (0.75 - 0.5) / 16
    EXPECT_FALSE(dither.FinishPixel(r, g, b));

    r = g = b = 0.5f;
    dither.BeginPixel(r, g, b);
    EXPECT_EQ(0.5f - 12 * kD, r);

    // A distance of exactly the limit is allowed.
    r = g = b = 0.5f;
    g = 1.0f;
    EXPECT_FALSE(dither.FinishPixel(r, g, b));
}

// Palette: entries 0 and 1 black, 3 (127, 0, 0), 4 (128, 0, 0), every other (160, 160, 160).
void MakePalette(CColorTable& palette)
{
    palette.Allocate(COLOR_TABLE_PALETTE);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, 160, 160, 160);
    palette.SetEntry(0, 0, 0, 0);
    palette.SetEntry(1, 0, 0, 0);
    palette.SetEntry(3, 127, 0, 0);
    palette.SetEntry(4, 128, 0, 0);
}

TEST(DitherTest, DitherToPaletteRoundsHalvesUpAndNeverChoosesIndexZero)
{
    CColorTable palette;
    MakePalette(palette);
    CDither dither;
    dither.Init(2, &palette, &palette, 0.5f);
    EXPECT_EQ(1, dither.DitherToPalette(0.0f, 0.0f, 0.0f));        // entry 0 is black too
    EXPECT_EQ(4, dither.DitherToPalette(0.5f, 0.0f, 0.0f));        // 127.5 rounds to 128
    dither.Free();
}

TEST(DitherTest, DitherToPaletteFallsBackWhenTheErrorWouldCarryItTooFar)
{
    CColorTable palette;
    MakePalette(palette);
    CDither dither;
    dither.Init(1, &palette, &palette, 0.5f);
    // White has no near entry: grey 160 is chosen and chosen again from white itself; the
    // pixel below owes 12/16 of (160/255 - 1).
    EXPECT_EQ(2, dither.DitherToPalette(1.0f, 1.0f, 1.0f));
    // 0.2 plus the owed 0.28 would choose the grey, 0.43 from 0.2 in each channel: too far, so
    // 0.2 itself is matched, and that is black.
    EXPECT_EQ(1, dither.DitherToPalette(0.2f, 0.2f, 0.2f));
    dither.Free();

    // With a limit no colour pair reaches, the grey is kept.
    dither.Init(1, &palette, &palette, 100.8f);
    EXPECT_EQ(2, dither.DitherToPalette(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(2, dither.DitherToPalette(0.2f, 0.2f, 0.2f));
}

} // namespace
