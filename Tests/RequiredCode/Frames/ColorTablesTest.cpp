// The process-wide colour services: 16-bit packing, channel expansion, the game palette and the
// colour look-up table kept beside it.
#include "ColorTables.h"
#include "FrameTestSupport.h"
#include "PixelColor.h"

#include <gtest/gtest.h>

using FrameTestSupport::CGamePaletteScope;

namespace {

TEST(ColorTablesTest, PackingWithoutTablesRoundsEachChannelAndClampsAtTheTop)
{
    struct { uint32_t r, g, b, p565, p555; } cases[] = {
        { 255, 255, 255, 0xFFFF, 0x7FFF },
        { 128, 128, 128, 0x8410, 0x4210 },
        { 0, 0, 0, 0x0000, 0x0000 },
        { 4, 2, 4, 0x0821, 0x0401 },        // (4 + 4) >> 3 = 1, (2 + 2) >> 2 = 1, (2 + 4) >> 3 = 0
        { 3, 1, 3, 0x0000, 0x0000 },
        { 252, 252, 252, 0xFFFF, 0x7FFF },  // (252 + 4) >> 3 = 32 is clamped to 31, green to 63
        { 255, 0, 0, 0xF800, 0x7C00 },
        { 0, 255, 0, 0x07E0, 0x03E0 },
        { 0, 0, 255, 0x001F, 0x001F },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.p565, RGBTo565(c.r, c.g, c.b)) << c.r << "," << c.g << "," << c.b;
        EXPECT_EQ(c.p555, RGBTo555(c.r, c.g, c.b)) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(ColorTablesTest, ExpansionTablesRoundToEightBitsWithTheirFixedEntries)
{
    EXPECT_EQ(91u, g_Expand5Table[11]);     // not round(11 * 255 / 31) = 90
    EXPECT_EQ(0u, g_Expand5Table[0]);
    EXPECT_EQ(132u, g_Expand5Table[16]);
    EXPECT_EQ(255u, g_Expand5Table[31]);
    EXPECT_EQ(255u, g_Expand5Table[32]);
    for (uint32_t v = 0; v < 32; ++v) {
        if (v == 11)
            continue;
        EXPECT_EQ(uint32_t((v * 255 + 15) / 31), g_Expand5Table[v]) << v;
    }
    for (uint32_t v = 0; v < 64; ++v)
        EXPECT_EQ(uint32_t((v * 255 + 31) / 63), g_Expand6Table[v]) << v;
    EXPECT_EQ(255u, g_Expand6Table[64]);
}

TEST(ColorTablesTest, SettingTheGamePaletteCopiesItAndIgnoresAnEmptyTable)
{
    CGamePaletteScope scope;
    EXPECT_FALSE(GetGamePalette().HasData());
    CColorTable palette;
    CGamePaletteScope::SetEntries(palette, { { 5, 10, 20, 30 } });
    SetGamePalette(palette);
    palette.SetEntry(5, 1, 1, 1);           // a copy, not the caller's table
    uint8_t r, g, b;
    GetGamePalette().GetEntry(5, r, g, b);
    EXPECT_EQ(10, r);
    EXPECT_EQ(20, g);
    EXPECT_EQ(30, b);

    CColorTable empty;
    SetGamePalette(empty);
    ASSERT_TRUE(GetGamePalette().HasData());
    EXPECT_EQ(uint32_t(COLOR_TABLE_PALETTE), GetGamePalette().GetKind());
}

TEST(ColorTablesTest, LookupTableIsACacheOverTheGamePaletteAndAnswersZeroWithoutOne)
{
    CGamePaletteScope scope;
    CColorTable& lookup = ColorLookupTable();
    EXPECT_EQ(uint32_t(COLOR_TABLE_CACHE), lookup.GetKind());
    EXPECT_EQ(&GetGamePalette(), lookup.GetLinkedPalette());

    // No game palette: 0, and nothing is remembered for later.
    EXPECT_EQ(0, lookup.FindNearestColor(200, 10, 10, 0, 256));
    EXPECT_EQ(0, lookup.GetData()[RGBTo555(200, 10, 10)]);

    CColorTable palette;
    CGamePaletteScope::SetEntries(palette, { { 0, 200, 10, 10 }, { 40, 200, 10, 10 }, { 255, 200, 10, 10 } });
    SetGamePalette(palette);
    // Entries 0 and 255 hold the exact colour, but the cache only ever answers 1 to 254.
    EXPECT_EQ(40, lookup.FindNearestColor(200, 10, 10, 0, 256));
    EXPECT_EQ(40, lookup.GetData()[RGBTo555(200, 10, 10)]);

    // A new palette makes every remembered answer stale.
    CGamePaletteScope::SetEntries(palette, { { 41, 200, 10, 10 } });
    SetGamePalette(palette);
    EXPECT_EQ(0, lookup.GetData()[RGBTo555(200, 10, 10)]);
    EXPECT_EQ(41, lookup.FindNearestColor(200, 10, 10, 0, 256));
}

} // namespace
