// Colour tables: kinds, allocation, copies, the nearest-colour search, raw files, colour spaces
// and the table builders.
#include "ColorTables.h"
#include "FileFlags.h"
#include "FileTestSupport.h"
#include "FrameTestSupport.h"
#include "Palette.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <unistd.h>
#include <vector>

using FrameTestSupport::CGamePaletteScope;

namespace {

TEST(ColorTableTest, KindsHaveTheirSizesAndAllocateFillsARamp)
{
    // Indexed by the kind's number; kinds 0 and 8 hold no bytes. A palette takes 256 entries of 3
    // bytes, which makes 768.
    const uint32_t sizes[] = { 0, 768, 256, 1024, 65536, 32768, 32768, 65536, 0 };
    for (uint32_t kind = 0; kind < 9; ++kind)
        EXPECT_EQ(sizes[kind], CColorTable::SGetTableSize(kind)) << kind;

    CColorTable palette;
    // Allocate writes n mod 256 into byte n, so the bytes of entry 1 are 3, 4 and 5.
    palette.Allocate(COLOR_TABLE_PALETTE);
    uint8_t r, g, b;
    palette.GetEntry(1, r, g, b);
    EXPECT_EQ(5, r);                            // bytes 3, 4, 5 are blue, green, red
    EXPECT_EQ(4, g);
    EXPECT_EQ(3, b);
    EXPECT_EQ(0, palette.GetData()[256]);       // n mod 256

    CColorTable unknown;
    unknown.Allocate(9);
    EXPECT_FALSE(unknown.HasData());
    // A search in a table without data answers 0 instead of reading memory.
    EXPECT_EQ(0, unknown.FindNearestColor(1, 2, 3, 0, 256));
}

TEST(ColorTableTest, AllocateKeepsTheSameKindAndFreeKeepsTheKind)
{
    CColorTable remap;
    remap.Allocate(COLOR_TABLE_REMAP);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(i, remap.GetData()[i]);
    remap.GetData()[10] = 99;
    // Allocating the kind that is already there leaves the contents alone, so Allocate is no way
    // to reset a table.
    remap.Allocate(COLOR_TABLE_REMAP);
    EXPECT_EQ(99, remap.GetData()[10]);
    remap.Allocate(COLOR_TABLE_PALETTE);        // another kind starts afresh
    EXPECT_EQ(10, remap.GetData()[10]);
    remap.Free();
    // Free drops the bytes but not the kind. Ask HasData, not GetKind, whether there is anything
    // to read.
    EXPECT_FALSE(remap.HasData());
    EXPECT_EQ(uint32_t(COLOR_TABLE_PALETTE), remap.GetKind());
}

TEST(ColorTableTest, CopyAndCompare)
{
    CColorTable source, destination, empty;
    source.Allocate(COLOR_TABLE_REMAP);
    source.GetData()[3] = 200;
    destination.Allocate(COLOR_TABLE_PALETTE);
    destination.GetData()[0] = 42;
    destination.CopyFrom(empty);                // an empty source changes nothing
    EXPECT_EQ(uint32_t(COLOR_TABLE_PALETTE), destination.GetKind());
    EXPECT_EQ(42, destination.GetData()[0]);
    EXPECT_TRUE(destination.IsDifferent(source));

    CColorTable palette;
    source.SetLinkedPalette(&palette);
    // The copy takes kind and bytes but not the linked palette. The comparison ignores the link
    // too: the two count as equal although just the source has one.
    destination.CopyFrom(source);
    EXPECT_EQ(uint32_t(COLOR_TABLE_REMAP), destination.GetKind());
    EXPECT_EQ(200, destination.GetData()[3]);
    EXPECT_EQ(nullptr, destination.GetLinkedPalette());
    EXPECT_FALSE(destination.IsDifferent(source));
    // The last byte, to show that the comparison runs to the table's end.
    destination.GetData()[255] = 0;
    EXPECT_TRUE(destination.IsDifferent(source));
}

TEST(ColorTableTest, NearestColourWeighsChannelsAndPrefersTheLowestExactEntry)
{
    CColorTable palette;
    // Each entry is given as index, red, green, blue. Entries 7 and 9 are exact matches, and entry
    // 2 is 2 off in each channel.
    CGamePaletteScope::SetEntries(palette, { { 7, 10, 20, 30 }, { 9, 10, 20, 30 }, { 2, 12, 22, 32 } });
    EXPECT_EQ(7, palette.FindNearestColor(10, 20, 30, 0, 256));
    // The search covers first up to but not including last.
    EXPECT_EQ(9, palette.FindNearestColor(10, 20, 30, 8, 256));     // from entry 8 on
    EXPECT_EQ(2, palette.FindNearestColor(10, 20, 30, 0, 7));       // last is outside

    // Green counts 59, red 30, blue 11: a blue miss of 40 is nearer than a green miss of 20.
    CGamePaletteScope::SetEntries(palette, { { 1, 100, 120, 100 }, { 2, 100, 100, 140 } });
    // Weight times miss gives 11 x 40 = 440 for blue against 59 x 20 = 1180 for green. Squared
    // misses keep the order: 17600 against 23600.
    EXPECT_EQ(2, palette.FindNearestColor(100, 100, 100, 1, 3));
    // Equal distances keep the lower entry.
    CGamePaletteScope::SetEntries(palette, { { 1, 110, 100, 100 }, { 2, 90, 100, 100 } });
    EXPECT_EQ(1, palette.FindNearestColor(100, 100, 100, 1, 3));
}

// In these kinds the packed colour is the index of the cell that holds the answer. The range
// arguments have no effect: 77 comes back for the range 5 to 6, and 78 even for an empty one.
TEST(ColorTableTest, DirectLookupKindsReadTheirCell)
{
    CColorTable table;
    table.Allocate(COLOR_TABLE_555);
    table.GetData()[RGBTo555(128, 128, 128)] = 77;
    EXPECT_EQ(77, table.FindNearestColor(128, 128, 128, 5, 6));
    table.Allocate(COLOR_TABLE_565);
    table.GetData()[RGBTo565(128, 128, 128)] = 78;
    EXPECT_EQ(78, table.FindNearestColor(128, 128, 128, 0, 0));
}

TEST(ColorTableTest, CacheComputesACellOnceFromItsPalette)
{
    CColorTable palette, cache;
    CGamePaletteScope::SetEntries(palette, { { 0, 64, 64, 64 }, { 30, 64, 64, 64 } });
    // The range 1 to 255 is fixed here. It leaves entry 0 out, so the 0 in a cell can stand for
    // not yet computed.
    CreateLookupTable(cache, &palette, COLOR_TABLE_CACHE, 1, 255);
    EXPECT_EQ(0, cache.GetData()[RGBTo555(64, 64, 64)]);
    // Entry 0 has the same colour and a lower index, and the call's own range would include it.
    // The answer is 30 because the range given at creation counts.
    EXPECT_EQ(30, cache.FindNearestColor(64, 64, 64, 0, 256));
    // The same 5-5-5 cell answers from the cache, even though the palette has changed since.
    palette.SetEntry(31, 66, 66, 66);
    // 64 and 66 both give 8 when divided by 8, so they share a cell. Entry 31 would match exactly
    // but is not looked at; after a change to the palette the cache has to be built anew.
    EXPECT_EQ(30, cache.FindNearestColor(66, 66, 66, 0, 256));
}

TEST(ColorTableTest, RawFilesHoldTheBareBytes)
{
    // mkdtemp writes the folder's final name over the X characters, so this must be a writable
    // array and not a pointer to a literal.
    char folder[] = "/tmp/colortableXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string path = std::string(folder) + "/Palette.raw";
    const std::string arrayPath = std::string(folder) + "/Remaps.raw";

    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    palette.SetEntry(4, 1, 2, 3);
    ASSERT_TRUE(palette.SaveRaw(path.c_str(), FILE_ABSOLUTE_PATH_FLAGS));
    // Entry 4 starts at byte 4 x 3 = 12 and is stored as blue, green, red, so (1, 2, 3) reads 3,
    // 2, 1.
    EXPECT_EQ(std::string("\x03\x02\x01", 3), FileTestSupport::ReadDiskFile(path).substr(12, 3));
    EXPECT_EQ(768u, FileTestSupport::ReadDiskFile(path).size());

    CColorTable loaded;
    ASSERT_TRUE(loaded.LoadRaw(path.c_str(), COLOR_TABLE_PALETTE));
    EXPECT_FALSE(loaded.IsDifferent(palette));

    CColorTable missing;
    // The table is allocated even though the file cannot be read, so after a failed load it still
    // has data. Go by the return value, not by HasData.
    EXPECT_FALSE(missing.LoadRaw((std::string(folder) + "/None.raw").c_str(), COLOR_TABLE_REMAP));
    ASSERT_TRUE(missing.HasData());             // the fresh identity stays
    EXPECT_EQ(200, missing.GetData()[200]);

    CColorTable remaps[2];
    remaps[0].Allocate(COLOR_TABLE_REMAP);
    remaps[1].Allocate(COLOR_TABLE_REMAP);
    remaps[1].GetData()[0] = 9;
    // The tables follow one another in the file, and the reader has to be told the count and the
    // kind. The 9 in the second table shows that it was found at the right place.
    ASSERT_TRUE(CColorTable::SSaveRawArray(remaps, 2, arrayPath.c_str()));
    CColorTable back[2];
    ASSERT_TRUE(CColorTable::SLoadRawArray(back, 2, arrayPath.c_str(), COLOR_TABLE_REMAP));
    EXPECT_EQ(9, back[1].GetData()[0]);
    EXPECT_EQ(1, back[1].GetData()[1]);

    // rmdir removes an empty folder, so the files have to go first.
    unlink(path.c_str());
    unlink(arrayPath.c_str());
    rmdir(folder);
}

TEST(ColorTableTest, MemoryArraysStopWhereTheBytesRunOut)
{
    uint8_t bytes[300];
    // The bytes fall from 255, the reverse of the ramp Allocate writes, so a byte that was read
    // cannot be taken for one left as allocated. 300 bytes hold one table of 256 and 44 over.
    for (int i = 0; i < 300; ++i)
        bytes[i] = uint8_t(255 - i % 256);
    const uint8_t* cursor = bytes;
    CColorTable tables[2];
    // The cursor is taken by reference and moves on past each table read whole, so after a failure
    // it shows where the reading stopped.
    EXPECT_FALSE(CColorTable::SReadRawArrayFromMemory(tables, 2, cursor, bytes + 300, COLOR_TABLE_REMAP));
    EXPECT_EQ(bytes + 256, cursor);             // the first table was read, the second did not fit
    EXPECT_EQ(255, tables[0].GetData()[0]);
    // Had the 44 spare bytes been copied, this would be 255 - 7 = 248.
    EXPECT_EQ(7, tables[1].GetData()[7]);       // left as allocated
    // Rewound, the same bytes are enough for one table.
    cursor = bytes;
    EXPECT_TRUE(CColorTable::SReadRawArrayFromMemory(tables, 1, cursor, bytes + 300, COLOR_TABLE_REMAP));
}

TEST(ColorSpaceTest, HLSAndHSVOfKnownColours)
{
    float h, s, l;
    // Despite the name, the results come as hue, saturation, lightness. Hue is in degrees, the
    // others run from 0 to 1.
    RGBToHLS(1.0f, 0.0f, 0.0f, h, s, l);
    EXPECT_FLOAT_EQ(0.0f, h);
    EXPECT_FLOAT_EQ(1.0f, s);
    EXPECT_FLOAT_EQ(0.5f, l);
    RGBToHLS(0.0f, 0.0f, 1.0f, h, s, l);
    EXPECT_FLOAT_EQ(240.0f, h);
    // Red is the largest, so the hue is 60 x (0 - 0.5) / 1 = -30, which becomes 330.
    RGBToHLS(1.0f, 0.0f, 0.5f, h, s, l);
    EXPECT_FLOAT_EQ(330.0f, h);                 // negative sector plus 360
    // For grey the largest and smallest channels are equal and the hue would divide by zero, so
    // hue and saturation are set to 0.
    RGBToHLS(0.4f, 0.4f, 0.4f, h, s, l);
    EXPECT_EQ(0.0f, h);
    EXPECT_EQ(0.0f, s);
    RGBToHLS(0.75f, 0.25f, 0.25f, h, s, l);     // lightness 0.5: (max - min) / (max + min)
    EXPECT_FLOAT_EQ(0.5f, s);
    RGBToHLS(1.0f, 0.5f, 0.5f, h, s, l);        // lightness 0.75: (max - min) / (2 - max - min)
    EXPECT_FLOAT_EQ(1.0f, s);

    float r, g, b;
    HLSToRGB(120.0f, 1.0f, 0.5f, r, g, b);
    EXPECT_FLOAT_EQ(0.0f, r);
    EXPECT_FLOAT_EQ(1.0f, g);
    EXPECT_FLOAT_EQ(0.0f, b);
    // Without saturation the hue does not matter: the channels take the lightness.
    HLSToRGB(30.0f, 0.0f, 0.3f, r, g, b);
    EXPECT_FLOAT_EQ(0.3f, r);
    EXPECT_FLOAT_EQ(0.3f, b);
    // The hue is brought into 0 to 360 first. 15 degrees is a quarter of the way up the first
    // sector, 15 / 60; 210 is halfway down from 180 to 240, (240 - 210) / 60.
    EXPECT_FLOAT_EQ(0.25f, HueToComponent(0.0f, 1.0f, 375.0f));     // 15 degrees
    EXPECT_FLOAT_EQ(0.5f, HueToComponent(0.0f, 1.0f, -150.0f));     // 210 degrees

    float v;
    // The largest channel is 0.5 and the smallest 0, so the hue is 60 x 0.25 / 0.5 = 30.
    RGBToHSV(0.5f, 0.25f, 0.0f, h, s, v);
    EXPECT_FLOAT_EQ(30.0f, h);
    EXPECT_FLOAT_EQ(1.0f, s);
    EXPECT_FLOAT_EQ(0.5f, v);
    // Black has no largest channel to divide by, so its saturation is 0.
    RGBToHSV(0.0f, 0.0f, 0.0f, h, s, v);
    EXPECT_EQ(0.0f, s);
    HSVToRGB(360.0f, 1.0f, 1.0f, r, g, b);      // 360 counts as 0
    EXPECT_FLOAT_EQ(1.0f, r);
    EXPECT_FLOAT_EQ(0.0f, g);
    // 200 / 60 is 3.33. p is 0.8 x (1 - 0.5) = 0.4 and q is 0.8 x (1 - 0.5 / 3) = 0.6667.
    HSVToRGB(200.0f, 0.5f, 0.8f, r, g, b);      // sector 3: (p, q, v)
    EXPECT_FLOAT_EQ(0.4f, r);
    EXPECT_NEAR(0.6666667f, g, 1e-6f);
    EXPECT_FLOAT_EQ(0.8f, b);

    r = -0.5f; g = 0.5f; b = 1.5f;
    Clamp01(r, g, b);
    EXPECT_EQ(0.0f, r);
    EXPECT_EQ(0.5f, g);
    EXPECT_EQ(1.0f, b);
}

// A row converted at once gives HLSToRGB's colours bit for bit: hues on and beyond the sector
// edges and outside 0 to 360, grey rows, both halves of the lightness formula.
TEST(ColorSpaceTest, ARowConvertsExactlyAsEachColourAlone)
{
    std::vector<float> hues = { 0.0f, 60.0f, 120.0f, 180.0f, 240.0f, 300.0f, 360.0f, -120.0f, -0.5f, 480.0f,
                                59.99999f, 239.99998f, 1.4117647f };
    // A fixed seed gives the same colours on each run, so a failure can be repeated. The unsigned
    // product wraps by definition.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly, so the result lies from 0 up to but not including
        // 1.
        return float(seed >> 8) / float(1u << 24);
    };
    // Spreads the hues from -120 to 480, beyond both ends of the circle.
    for (int i = 0; i < 500; ++i)
        hues.push_back(next() * 600.0f - 120.0f);
    std::vector<float> saturations = { 0.0f, 1.0f, 0.5f, 1.0f / 127.0f };
    std::vector<float> lightnesses = { 0.0f, 0.5f, 1.0f, 0.25f, 0.75f, 65.0f / 128.0f };
    for (int i = 0; i < 20; ++i) {
        saturations.push_back(next());
        lightnesses.push_back(next());
    }
    // Three floats for each hue, preset to -1, which no colour channel here can take, so a value
    // left unwritten is noticed.
    std::vector<float> row(hues.size() * 3, -1.0f);
    for (float saturation : saturations) {
        for (float lightness : lightnesses) {
            HLSRowToRGB(hues.data(), uint32_t(hues.size()), saturation, lightness, row.data());
            int differences = 0;
            for (size_t i = 0; i < hues.size(); ++i) {
                float expected[3];
                HLSToRGB(hues[i], saturation, lightness, expected[0], expected[1], expected[2]);
                // memcmp compares the bits and so tells -0.0 from 0.0, which == would not.
                // Counting gives one message for each pair of saturation and lightness instead of
                // hundreds.
                differences += memcmp(expected, &row[3 * i], sizeof(expected)) != 0;
            }
            EXPECT_EQ(0, differences) << "saturation " << saturation << ", lightness " << lightness;
        }
    }
    // Nothing is written past the row's count.
    row.assign(9, -1.0f);
    // Two hues fill the floats 0 to 5, so index 6 is the first that must stay as it was.
    HLSRowToRGB(hues.data(), 2, 0.5f, 0.5f, row.data());
    EXPECT_EQ(-1.0f, row[6]);
    // The same limit holds for a grey row, where the channels equal the lightness.
    HLSRowToRGB(hues.data(), 2, 0.0f, 0.5f, row.data());
    EXPECT_EQ(0.5f, row[5]);
    EXPECT_EQ(-1.0f, row[6]);
}

TEST(ColorBuilderTest, BrightnessRemapMovesEntriesWithinItsRange)
{
    CColorTable palette, remap;
    palette.Allocate(COLOR_TABLE_PALETTE);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));     // a grey ramp
    // A level of 128 changes nothing, so 64 halves: 100 x 64 / 128 = 50. The first pair, 10 and
    // 250, selects the entries to remap; the second, 1 and 255, the entries that may be chosen.
    BuildBrightnessRemap(remap, palette, 64, 10, 250, 1, 255, nullptr);
    EXPECT_EQ(5, remap.GetData()[5]);           // below first: itself
    EXPECT_EQ(252, remap.GetData()[252]);       // from last on: itself
    EXPECT_EQ(50, remap.GetData()[100]);        // half the lightness
    // The result may lie below the remapped range, as the search has a range of its own.
    EXPECT_EQ(5, remap.GetData()[10]);
    BuildBrightnessRemap(remap, palette, 256, 1, 255, 1, 255, nullptr);
    EXPECT_EQ(200, remap.GetData()[100]);
    // 200 x 2 = 400 is held at 255, which the search range excludes.
    EXPECT_EQ(254, remap.GetData()[200]);       // clamped to white, searched up to 254
    BuildBrightnessRemap(remap, palette, 128, 1, 255, 1, 255, nullptr);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(i, remap.GetData()[i]);
}

TEST(ColorBuilderTest, LookupTablesAreFilledFromTheFiveAndSixBitGrid)
{
    CColorTable palette, table;
    CGamePaletteScope::SetEntries(palette, { { 1, 0, 0, 0 }, { 2, 248, 0, 0 }, { 3, 0, 252, 0 } });
    CreateLookupTable(table, &palette, COLOR_TABLE_555, 1, 4);
    EXPECT_EQ(2, table.GetData()[31 * 1024]);           // (248, 0, 0)
    EXPECT_EQ(1, table.GetData()[0]);
    // The same table is built again as another kind, with six bits for green: 252 / 4 = 63.
    CreateLookupTable(table, &palette, COLOR_TABLE_565, 1, 4);
    EXPECT_EQ(3, table.GetData()[63 * 32]);             // (0, 252, 0)
    // The table keeps a pointer to the palette, so the palette has to live as long as the link is
    // used.
    EXPECT_EQ(&palette, table.GetLinkedPalette());
}

TEST(ColorBuilderTest, NormaliseBrightnessScalesToFullIntensity)
{
    int r = 128, g = 64, b = 0;
    // The channels are divided by the brightness: 128 / (128 / 255) = 255.
    NormaliseBrightness(128.0f / 255.0f, r, g, b);
    EXPECT_EQ(255, r);
    EXPECT_EQ(127, g);                          // 64 / m falls just below 127.5 in single precision
    EXPECT_EQ(0, b);
    r = g = b = 0;
    NormaliseBrightness(0.0f, r, g, b);
    EXPECT_EQ(0, r);
    EXPECT_EQ(1, b);                            // black becomes (0, 0, 1)
    r = 200; g = 10; b = 0;
    // Dividing by 0.1 would drive red to 2000. With the divisor raised to the largest channel's
    // share, red ends at exactly 255.
    NormaliseBrightness(0.1f, r, g, b);         // m raised to 200 / 255
    EXPECT_EQ(255, r);
    // 10 x 255 / 200 = 12.75 becomes 13: the result is rounded, not truncated.
    EXPECT_EQ(13, g);
    r = 10;
    // A negative factor is held at 0 and does not wrap.
    ScaleColor(-1.0f, r, g, b);
    EXPECT_EQ(0, r);
}

TEST(ColorBuilderTest, BlendTablesMixSourceRowsIntoDestinationColumns)
{
    CColorTable palette, table;
    palette.Allocate(COLOR_TABLE_PALETTE);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
    BuildBlendTable(table, palette, 0.5f);
    // The row is the source and the column the destination: source x 256 + destination.
    EXPECT_EQ(150, table.GetData()[200 * 256 + 100]);   // (100 + 200) / 2
    EXPECT_EQ(177, table.GetData()[0 * 256 + 100]);     // row 0 blends towards white: 100 * .5 + 255 * .5 = 177.5
    EXPECT_EQ(1, table.GetData()[1 * 256 + 0]);         // 0.5 truncated is 0, searched from entry 1

    // Each destination is raised by its own value times source / 255, so source 255 doubles it: 75
    // becomes 150.
    BuildAmplifyTable(table, palette);
    EXPECT_EQ(254, table.GetData()[255 * 256 + 200]);   // min(255, 200 + 200) searched up to 254
    EXPECT_EQ(150, table.GetData()[255 * 256 + 75]);
    EXPECT_EQ(117, table.GetData()[51 * 256 + 98]);     // 98 + 98 * 51 / 255 = 117.6
}

TEST(ColorBuilderTest, HueTintKeepsGreyOverGreyAndReplaceHueChecksTheTolerance)
{
    CColorTable palette, table;
    palette.Allocate(COLOR_TABLE_PALETTE);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
    BuildHueTintTable(table, palette);
    // Grey over grey: lightness(D) + lightness(S) / 3 = 90/255 + 30/255, times 255 truncated.
    EXPECT_EQ(120, table.GetData()[90 * 256 + 90]);
    EXPECT_EQ(254, table.GetData()[255 * 256 + 200]);   // lightness clamped to 1, searched up to 254

    CColorTable colors;
    CGamePaletteScope::SetEntries(colors, { { 0, 0, 0, 255 }, { 4, 0, 255, 0 } });
    uint8_t index = 99;
    // Red has hue 0, which is further than 10 from the 120 asked for. The call fails and leaves
    // the index as it was.
    EXPECT_FALSE(ReplaceHue(120.0f, 0.0f, 10.0f, 255, 0, 0, colors, index));
    EXPECT_EQ(99, index);
    // The hue matches, so red is turned to 120 degrees, pure green, and the nearest entry is 4.
    EXPECT_TRUE(ReplaceHue(0.0f, 120.0f, 5.0f, 255, 0, 0, colors, index));
    EXPECT_EQ(4, index);
    // A tolerance of 0 still accepts an exact match.
    EXPECT_TRUE(ReplaceHue(0.0f, 240.0f, 0.0f, 255, 0, 0, colors, index));
    EXPECT_EQ(0, index);                                // all 256 entries searched
}

} // namespace
