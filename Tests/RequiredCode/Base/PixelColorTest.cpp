// The colour value: channels, pixel forms and flags.
#include "PixelColor.h"

#include "ColorPacking.h"

#include <gtest/gtest.h>

namespace {

TEST(PixelColorTest, SetRGBAValidStoresLowBytesAndBothPixelForms)
{
    CPixelColor color;
    color.m_Flags = CPixelColor::kPaletteIndexValid;
    color.SetRGBAValid(255, 128, 0x1FF, 300);
    EXPECT_EQ(255, color.m_Red);
    EXPECT_EQ(128, color.m_Green);
    EXPECT_EQ(255, color.m_Blue);      // 0x1FF keeps its low byte
    EXPECT_EQ(44, color.m_Alpha);      // 300 - 256
    EXPECT_EQ(255, color.m_24Bit[0]);  // blue, green, red
    EXPECT_EQ(128, color.m_24Bit[1]);
    EXPECT_EQ(255, color.m_24Bit[2]);
    EXPECT_EQ(0xFC1F, color.m_16Bit);  // 31 << 11 | 32 << 5 | 31
    EXPECT_EQ(CPixelColor::kPaletteIndexValid | CPixelColor::kRGBValid, color.m_Flags);
}

TEST(PixelColorTest, SetRGBANoFlagClearsOnlyTheRGBFlag)
{
    CPixelColor color;
    color.SetRGBAValid(1, 2, 3, 4);
    color.m_Flags |= CPixelColor::kPaletteIndexValid;
    color.SetRGBANoFlag(8, 4, 16, 200);
    EXPECT_EQ(CPixelColor::kPaletteIndexValid, color.m_Flags);
    EXPECT_EQ(200, color.m_Alpha);
    EXPECT_EQ(uint16_t((1 << 11) | (1 << 5) | 2), color.m_16Bit);
    EXPECT_EQ(16, color.m_24Bit[0]);
    EXPECT_EQ(8, color.m_24Bit[2]);
}

TEST(PixelColorTest, SetBlackClearsEveryFormAndKeepsFlags)
{
    CPixelColor color;
    color.SetRGBAValid(10, 20, 30, 40);
    color.m_24Bit[3] = 9;
    color.m_PaletteIndex = 7;
    color.SetBlack();
    EXPECT_EQ(0, color.m_Red);
    EXPECT_EQ(0, color.m_Green);
    EXPECT_EQ(0, color.m_Blue);
    EXPECT_EQ(255, color.m_Alpha);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(0, color.m_24Bit[i]) << i;
    EXPECT_EQ(0, color.m_16Bit);
    EXPECT_EQ(0, color.m_PaletteIndex);
    EXPECT_EQ(uint32_t(CPixelColor::kRGBValid), color.m_Flags);
}

TEST(PixelColorTest, NewColourIsOpaqueWithConsistentFormsAndNoFlags)
{
    CPixelColor color;
    EXPECT_EQ(0u, color.m_Flags);
    EXPECT_EQ(255, color.m_Alpha);
    EXPECT_EQ(color.m_Blue, color.m_24Bit[0]);
    EXPECT_EQ(color.m_Green, color.m_24Bit[1]);
    EXPECT_EQ(color.m_Red, color.m_24Bit[2]);
    EXPECT_EQ(RGBTo565(color.m_Red, color.m_Green, color.m_Blue), color.m_16Bit);
}

// The 16-bit form is the rounded 5-6-5 packing, not the channels' top bits.
TEST(PixelColorTest, SixteenBitFormRoundsTheChannels)
{
    CPixelColor color;
    color.SetRGBAValid(128, 128, 128, 255);
    EXPECT_EQ(0x8410, color.m_16Bit);
    color.SetRGBAValid(4, 2, 4, 255);
    EXPECT_EQ(0x0821, color.m_16Bit);           // top bits alone would give 0
    color.SetRGBAValid(252, 254, 252, 255);
    EXPECT_EQ(0xFFFF, color.m_16Bit);
}

// Luminance and contrast as readability rules state them: black and white at the ends, green
// far brighter than blue, and the ratio the same either way round.
TEST(PixelColorTest, LuminanceAndContrastRatio)
{
    EXPECT_DOUBLE_EQ(0.0, RelativeLuminance(0, 0, 0));
    EXPECT_NEAR(1.0, RelativeLuminance(255, 255, 255), 1e-12);
    EXPECT_NEAR(0.2158605, RelativeLuminance(128, 128, 128), 1e-6);
    EXPECT_GT(RelativeLuminance(0, 255, 0), 9.0 * RelativeLuminance(0, 0, 255));
    EXPECT_NEAR(21.0, ContrastRatio(0.0, 1.0), 1e-12);
    EXPECT_DOUBLE_EQ(ContrastRatio(0.2, 0.7), ContrastRatio(0.7, 0.2));
    EXPECT_DOUBLE_EQ(1.0, ContrastRatio(0.4, 0.4));
    // The navy of the editor's font reads on white and not on black.
    const double navy = RelativeLuminance(22, 52, 104);
    EXPECT_GE(ContrastRatio(navy, 1.0), kReadableTextContrast);
    EXPECT_LT(ContrastRatio(navy, 0.0), kReadableTextContrast);
    // Of two colours, their alpha aside.
    EXPECT_NEAR(21.0, ContrastRatio(CPixelColor(0, 0, 0, 0), CPixelColor(255, 255, 255, 255)), 1e-12);
    EXPECT_DOUBLE_EQ(ContrastRatio(navy, 1.0), ContrastRatio(CPixelColor(22, 52, 104, 7), CPixelColor(255, 255, 255, 255)));
}

} // namespace
