// A colour's palette index: cached, searched in the game palette or looked up in the colour
// look-up table, and the colours set from palette entries.
#include "ColorTables.h"
#include "FrameTestSupport.h"
#include "PixelColor.h"

#include <gtest/gtest.h>

using FrameTestSupport::CGamePaletteScope;

namespace {

class PixelColorIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGamePaletteScope::SetEntries(m_Palette, { { 0, 0, 0, 0 }, { 3, 10, 10, 10 }, { 7, 250, 0, 0 },
                                                   { 9, 250, 0, 0 }, { 12, 0, 0, 255 } });
    }

    CGamePaletteScope   m_Scope;
    CColorTable         m_Palette;
};

TEST_F(PixelColorIndexTest, SearchedColoursNeverFindEntryZero)
{
    SetGamePalette(m_Palette);
    CPixelColor color;
    color.SetRGBANoFlag(0, 0, 0, 255);          // black lies only at entry 0
    EXPECT_EQ(3, color.GetPaletteIndex());       // the nearest of the others
    EXPECT_EQ(uint32_t(CPixelColor::kPaletteIndexValid), color.m_Flags);

    CPixelColor red;
    red.SetRGBANoFlag(250, 0, 0, 255);
    EXPECT_EQ(7, red.GetPaletteIndex());         // 7 and 9 are exact; the lower wins
}

TEST_F(PixelColorIndexTest, TheIndexIsCachedUntilTheFlagsAreCleared)
{
    SetGamePalette(m_Palette);
    CPixelColor color;
    color.SetRGBANoFlag(250, 0, 0, 255);
    EXPECT_EQ(7, color.GetPaletteIndex());
    color.SetRGBANoFlag(0, 0, 255, 255);         // setters keep the cached index
    EXPECT_EQ(7, color.GetPaletteIndex());
    color.m_Flags = 0;
    EXPECT_EQ(12, color.GetPaletteIndex());
}

TEST_F(PixelColorIndexTest, ColoursWithTheLookupFlagUseTheLookupTable)
{
    CPixelColor color(250, 0, 0, 255);           // SetRGBAValid: looked up, not searched
    EXPECT_EQ(0, color.GetPaletteIndex());       // no game palette yet
    EXPECT_EQ(uint32_t(CPixelColor::kRGBValid), color.m_Flags);   // and nothing cached

    SetGamePalette(m_Palette);
    EXPECT_EQ(7, color.GetPaletteIndex());
    EXPECT_EQ(uint32_t(CPixelColor::kRGBValid | CPixelColor::kPaletteIndexValid), color.m_Flags);
}

TEST_F(PixelColorIndexTest, SetPaletteIndexTakesTheEntrysColourAndCachesTheIndex)
{
    SetGamePalette(m_Palette);
    CPixelColor color;
    color.SetPaletteIndex(12);
    EXPECT_EQ(0, color.m_Red);
    EXPECT_EQ(0, color.m_Green);
    EXPECT_EQ(255, color.m_Blue);
    EXPECT_EQ(255, color.m_Alpha);
    EXPECT_EQ(0x001F, color.m_16Bit);
    EXPECT_EQ(12, color.GetPaletteIndex());
    color.SetPaletteIndex(9);                    // an exact twin of 7: the index given is kept
    EXPECT_EQ(250, color.m_Red);
    EXPECT_EQ(9, color.GetPaletteIndex());
}

TEST_F(PixelColorIndexTest, BlackIndexOneNeedsNoSearch)
{
    CPixelColor color;
    color.SetBlackIndex1();                      // no game palette at all
    EXPECT_EQ(1, color.GetPaletteIndex());
    EXPECT_EQ(uint32_t(CPixelColor::kPaletteIndexValid), color.m_Flags);
    EXPECT_EQ(0, color.m_Red);
    EXPECT_EQ(255, color.m_Alpha);
}

TEST(PixelColorTest, FloatChannelsAreScaledAndRoundedHalfUp)
{
    CPixelColor color;
    color.m_Flags = 0;
    color.SetFloatRGBA(1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_EQ(255, color.m_Red);
    EXPECT_EQ(128, color.m_Green);               // 127.5 + 0.5
    EXPECT_EQ(0, color.m_Blue);
    EXPECT_EQ(64, color.m_Alpha);                // 63.75 + 0.5
    EXPECT_EQ(uint32_t(CPixelColor::kRGBValid), color.m_Flags);
    EXPECT_EQ(RGBTo565(255, 128, 0), color.m_16Bit);
}

TEST(PixelColorTest, FullConstructorClearsTheFlagsAndSetsTheLookupFlag)
{
    const CPixelColor grey(128, 128, 128, 7);
    EXPECT_EQ(uint32_t(CPixelColor::kRGBValid), grey.m_Flags);
    EXPECT_EQ(0x8410, grey.m_16Bit);
    EXPECT_EQ(7, grey.m_Alpha);
    const uint8_t bytes[4] = { 128, 128, 128, 7 };
    uint32_t word;
    memcpy(&word, bytes, 4);
    EXPECT_EQ(word, grey.GetWord());
}

} // namespace
