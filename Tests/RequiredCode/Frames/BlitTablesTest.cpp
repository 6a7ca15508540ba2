// The blitters' colour tables: channel packing with tables, products, alpha levels, the game
// palette's 16-bit tables, the alpha of blit types read through the level table, the named
// blit types and the byte fill.
#include "BlitTablesTestSupport.h"
#include "FrameTestSupport.h"
#include "ListChoiceProperty.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stddef.h>

using FrameTestSupport::CGamePaletteScope;
using FrameTestSupport::CRecordingBlitType;

namespace {

TEST(BlitTablesTest, ChannelTablesRoundInSinglePrecision)
{
    // The scope zeroes the process-wide tables and then builds them; its destructor zeroes them
    // again for the tests that follow.
    CBlitTablesScope tables;
    // c5 / c6 at their steps, straight from the channel tables.
    struct { uint32_t i, c5, c6; } cases[] = {
        { 4, 0, 1 }, { 5, 1, 1 }, { 12, 1, 3 }, { 13, 2, 3 }, { 128, 16, 32 }, { 250, 30, 62 },
        { 251, 31, 62 }, { 2, 0, 0 }, { 3, 0, 1 }, { 255, 31, 63 }, { 0, 0, 0 },
    };
    for (const auto& c : cases) {
        // Blue takes the low five bits in both 16-bit formats, so one unshifted table serves 565
        // and 555.
        EXPECT_EQ(c.c5, g_ChannelTables.m_Blue[c.i]) << c.i;
        EXPECT_EQ(c.c5 << 11, g_ChannelTables.m_Red565[c.i]) << c.i;
        EXPECT_EQ(c.c5 << 10, g_ChannelTables.m_Red555[c.i]) << c.i;
        EXPECT_EQ(c.c5 << 5, g_ChannelTables.m_Green555[c.i]) << c.i;
        EXPECT_EQ(c.c6 << 5, g_ChannelTables.m_Green565[c.i]) << c.i;
    }
}

TEST(BlitTablesTest, PackingWithTablesDiffersFromPackingWithout)
{
    struct { uint32_t r, g, b, without565, with565, with555; } cases[] = {
        { 255, 255, 255, 0xFFFF, 0xFFFF, 0x7FFF },
        { 128, 128, 128, 0x8410, 0x8410, 0x4210 },
        { 252, 252, 252, 0xFFFF, 0xFFDF, 0x7FFF },  // red and blue round to 31, green to 62
        { 4, 4, 4, 0x0821, 0x0020, 0x0000 },
    };
    for (const auto& c : cases) {
        {
            // With every table zero, 4 packs to 1 in each channel, 0x0821. With tables red and
            // blue fall to 0 (4 * 31 / 255 = 0.49) and only green's 1 is left, 0x0020.
            CBlitTablesScope none(false);
            EXPECT_EQ(c.without565, RGBTo565(c.r, c.g, c.b)) << c.r;
        }
        CBlitTablesScope tables;
        EXPECT_EQ(c.with565, RGBTo565(c.r, c.g, c.b)) << c.r;
        EXPECT_EQ(c.with555, RGBTo555(c.r, c.g, c.b)) << c.r;
    }
    // The loop's scopes zeroed the tables when they ended, so they have to be built again here.
    CBlitTablesScope tables;
    EXPECT_EQ(0xFFFFu, RGBTo565(300, 1000, 256)) << "channels above 255 count as 255";
}

TEST(BlitTablesTest, ProductAndLevelTables)
{
    CBlitTablesScope tables;
    // A product is found at a * 256 + b. The scaled table holds a * b / 255, so row 255 gives b
    // back unchanged.
    for (uint32_t b = 0; b < 256; ++b)
        EXPECT_EQ(b, g_ScaledProductTable[255 * 256 + b]);
    EXPECT_EQ(128u, g_ScaledProductTable[128 * 256 + 255]);
    // The scaled product is cut off, not rounded: 254 / 255 gives 0, and 128 * 100 / 255 = 50.2
    // gives 50.
    EXPECT_EQ(0u, g_ScaledProductTable[1 * 256 + 254]);
    EXPECT_EQ(50u, g_ScaledProductTable[128 * 256 + 100]);
    EXPECT_EQ(255u * 254u, g_ProductTable[255 * 256 + 254]);
    EXPECT_EQ(g_ProductTable[17 * 256 + 99], g_ProductTable[99 * 256 + 17]);

    const int32_t* levels = GetAlphaLevelTable();
    // The bytes on both sides of each step. They fit 5 - byte * 6 / 256 in whole numbers: 42 * 6 =
    // 252 still gives 5, 43 * 6 = 258 gives 4. A low alpha has the high level.
    struct { int byte, level; } steps[] = {
        { 0, 5 }, { 42, 5 }, { 43, 4 }, { 85, 4 }, { 86, 3 }, { 127, 3 }, { 128, 2 }, { 170, 2 },
        { 171, 1 }, { 213, 1 }, { 214, 0 }, { 255, 0 },
    };
    for (const auto& s : steps)
        EXPECT_EQ(s.level, levels[s.byte]) << s.byte;

    // A level table already filled is kept by a second build.
    GetAlphaLevelTable()[0] = 9;
    EXPECT_EQ(0, CBlitType::SInitTables());
    EXPECT_EQ(9, GetAlphaLevelTable()[0]);
}

TEST(BlitTablesTest, CurrentAlphaRowIsClampedToTheTable)
{
    CBlitTablesScope tables;
    // Entry 255 of a row is row * 255 / 255, the row's own number, so reading it tells which row
    // is current.
    EXPECT_EQ(255u, g_pCurrentAlphaRow[255]);
    SetCurrentAlphaRow(128);
    EXPECT_EQ(128u, g_pCurrentAlphaRow[255]);
    SetCurrentAlphaRow(1000);
    EXPECT_EQ(255u, g_pCurrentAlphaRow[255]);
    SetCurrentAlphaRow(-3);
    EXPECT_EQ(0u, g_pCurrentAlphaRow[255]);
}

TEST(BlitTablesTest, PaletteTo16BitTablesKeepPixelZeroForIndexZero)
{
    CGamePaletteScope paletteScope;
    // The channel tables must be built before the palette is set, because the 16-bit tables are
    // computed from them at that moment. Without them entry 7 would pack to 0xFFFF instead of
    // 0xFFDF.
    CBlitTablesScope tables;
    CColorTable palette;
    CGamePaletteScope::SetEntries(palette, { { 0, 255, 255, 255 }, { 5, 0, 0, 0 }, { 6, 255, 0, 0 },
                                             { 7, 252, 252, 252 } });
    SetGamePalette(palette);
    // Index 0 gives pixel 0 although its entry is white. Black at index 5 gives 1 instead of 0, so
    // it cannot be confused with index 0.
    EXPECT_EQ(0u, g_GamePalette565Table[0]);
    EXPECT_EQ(0u, g_GamePalette555Table[0]);
    EXPECT_EQ(1u, g_GamePalette565Table[5]);
    EXPECT_EQ(1u, g_GamePalette555Table[5]);
    EXPECT_EQ(0xF800u, g_GamePalette565Table[6]);
    EXPECT_EQ(0x7C00u, g_GamePalette555Table[6]);
    EXPECT_EQ(0xFFDFu, g_GamePalette565Table[7]);       // through the channel tables

    // An empty table leaves both at 0; setting an empty game palette rebuilds from the current one.
    CColorTable empty;
    BuildPaletteTo16BitTables(empty);
    for (uint32_t e = 0; e < 256; ++e)
        ASSERT_EQ(0u, g_GamePalette565Table[e] | g_GamePalette555Table[e]) << e;
    SetGamePalette(empty);
    EXPECT_EQ(0xF800u, g_GamePalette565Table[6]);
}

TEST(BlitTablesTest, AlphaLevelsComeFromTheBuiltTableAndAlphaIsClamped)
{
    CBlitTablesScope tables;
    CRecordingBlitType type;
    // The level is looked up by the rounded byte: 0.3 * 255 = 76.5 becomes 77, which is level 4.
    // Values outside 0 to 1 are stored clamped, and NaN is stored as 0, so the byte stays a valid
    // table index.
    struct { float alpha, stored; int byte, level; } cases[] = {
        { 0.5f, 0.5f, 128, 2 }, { 1.0f, 1.0f, 255, 0 }, { 0.0f, 0.0f, 0, 5 }, { 0.1f, 0.1f, 26, 5 },
        { 0.3f, 0.3f, 77, 4 }, { -0.1f, 0.0f, 0, 5 }, { 7.0f, 1.0f, 255, 0 }, { NAN, 0.0f, 0, 5 },
    };
    for (const auto& c : cases) {
        type.SetAlpha(c.alpha);
        EXPECT_EQ(c.stored, type.GetAlpha()) << c.alpha;
        EXPECT_EQ(c.byte, type.GetAlphaByte()) << c.alpha;
        EXPECT_EQ(c.level, type.GetAlphaLevel()) << c.alpha;
    }
}

TEST(BlitTablesTest, NamedBlitTypesKeepTheirIndicesAndBindInstances)
{
    CBlitTypeList& list = CBlitTypeList::Get();
    EXPECT_EQ(&list, &CBlitTypeList::Get());
    // An ASSERT, because the loop below asks for seven names by index.
    ASSERT_EQ(7u, list.GetCount());
    const char* names[] = { "Normal Scale", "Normal", "Transparent Mask", "Blend Black Bias", "Blend Test Light",
                            "Blit As Shadow", "Blend Amplify Light" };
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(names[i], list.GetName(i));
    EXPECT_EQ(BLIT_TYPE_NORMAL, list.FindIndex("Normal", -1));
    EXPECT_EQ(-1, list.FindIndex("Sparkle", -1));

    RegisterNamedBlitTypes(list);               // a filled list is not entered twice
    EXPECT_EQ(7u, list.GetCount());

    // The list is shared by the whole process, so the current binding is kept and put back below.
    // Otherwise the list would go on holding the address of a local that is gone when the test
    // ends.
    CBlitType* before = list.GetValue(BLIT_TYPE_BLEND_TEST_LIGHT);
    CRecordingBlitType light;
    EXPECT_TRUE(list.Bind("Blend Test Light", &light));
    EXPECT_FALSE(list.Bind("Sparkle", &light));
    EXPECT_EQ(&light, list.GetValue(4));
    EXPECT_EQ(4, list.FindValue(&light));
    list.Bind("Blend Test Light", before);
    EXPECT_EQ(-1, list.FindValue(&light));
}

// A data class's "Blit Type": a list property over the named blit types, stored as the index,
// written as the name.
struct CBlitTypeOwner
{
    // Starts at -1, which is no list index, so a default that is not written would show.
    int32_t m_BlitType = -1;
};

TEST(BlitTablesTest, BlitTypePropertyStoresTheIndexOfItsName)
{
    // The property reaches the field through its offset and size, and its default is given as a
    // name that is looked up in the list.
    CListProperty property("Blit Type", offsetof(CBlitTypeOwner, m_BlitType), sizeof(int32_t),
                           &CBlitTypeList::Get(), 0, "Transparent Mask", nullptr, 0);
    CBlitTypeOwner owner;
    property.SetToDefault(&owner);
    EXPECT_EQ(BLIT_TYPE_TRANSPARENT_MASK, owner.m_BlitType);
    EXPECT_TRUE(property.ReadText(&owner, CJString("Blit As Shadow"), nullptr));
    EXPECT_EQ(BLIT_TYPE_BLIT_AS_SHADOW, owner.m_BlitType);
    CJString text;
    property.ValueToText(&owner, text);
    EXPECT_STREQ("Blit As Shadow", text.GetText());
}

TEST(BlitTablesTest, BlitMemSetFillsWithTheLowByte)
{
    uint8_t bytes[8] = { 1, 1, 1, 1, 1, 1, 1, 1 };
    // Only the low byte of 0x1AB is used. The fill covers bytes 1 to 6, and the ones at either end
    // would reveal a write outside that range.
    BlitMemSet(bytes + 1, 0x1AB, 6);
    const uint8_t expected[8] = { 1, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 1 };
    EXPECT_EQ(0, memcmp(expected, bytes, 8));
}

} // namespace
