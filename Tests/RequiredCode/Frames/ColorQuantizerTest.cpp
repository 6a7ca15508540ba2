// The colour histogram, the box-cutting quantiser (cuts, ties, the order of the entries) and the
// best palette built from it.
#include "ColorQuantizer.h"
#include "Frame.h"
#include "Palette.h"
#include "RandomGenerator.h"

#include <gtest/gtest.h>

#include <string.h>

#include <vector>

namespace {

typedef std::vector<uint8_t> Bytes;

class ColorQuantizerTest : public ::testing::Test
{
protected:
    ColorQuantizerTest() : m_Histogram(COLOR_HISTOGRAM_CELLS) { ClearColorHistogram(m_Histogram.data()); }

    // Counts pixels straight into a cell given by its coordinates.
    void Add(uint32_t i0, uint32_t i1, uint32_t i2, uint32_t count = 1)
    {
        m_Histogram[i0 * 4096 + i1 * 64 + i2] += count;
    }

    Bytes Quantize(uint32_t colors)
    {
        Bytes output(size_t(colors) * 3 + 3, 0xEE);
        uint32_t produced = 12345;
        EXPECT_EQ(0, QuantizeHistogram(m_Histogram.data(), colors, output.data(), produced));
        // Nothing is written past the entries produced.
        for (size_t i = size_t(produced) * 3; i < output.size(); ++i)
            EXPECT_EQ(0xEE, output[i]) << i;
        output.resize(size_t(produced) * 3);
        return output;
    }

    std::vector<uint32_t> m_Histogram;
};

TEST_F(ColorQuantizerTest, HistogramCountsTwentyFourBitFramesOnly)
{
    CFrame frame;
    frame.Create(3, 2, 24);
    uint8_t* p = frame.GetPixels();
    for (int i = 0; i < 6; ++i) {
        p[i * 3] = 0x13;
        p[i * 3 + 1] = 0x80;
        p[i * 3 + 2] = uint8_t(i < 4 ? 0xFF : 0x00);
    }
    AddFrameToColorHistogram(m_Histogram.data(), &frame);
    EXPECT_EQ(4u, m_Histogram[4 * 4096 + 32 * 64 + 63]);
    EXPECT_EQ(2u, m_Histogram[4 * 4096 + 32 * 64 + 0]);
    EXPECT_EQ(ColorHistogramCell(0x13, 0x80, 0xFF), uint32_t(4 * 4096 + 32 * 64 + 63));

    // 8- and 16-bit frames would be read past their ends as 3-byte pixels: they add nothing.
    for (uint32_t depth : { 8u, 16u, 32u }) {
        CFrame other;
        other.Create(4, 4, depth);
        memset(other.GetPixels(), 0x44, 16 * depth / 8);
        AddFrameToColorHistogram(m_Histogram.data(), &other);
    }
    uint64_t total = 0;
    for (uint32_t count : m_Histogram)
        total += count;
    EXPECT_EQ(6u, total);

    ClearColorHistogram(m_Histogram.data());
    EXPECT_EQ(0u, m_Histogram[4 * 4096 + 32 * 64 + 63]);
}

TEST_F(ColorQuantizerTest, PureWhiteGivesOneEntryOfItsCellTimesFour)
{
    CFrame frame;
    frame.Create(5, 3, 24);
    memset(frame.GetPixels(), 0xFF, 45);
    AddFrameToColorHistogram(m_Histogram.data(), &frame);
    EXPECT_EQ(Bytes({ 252, 252, 252 }), Quantize(254));
}

TEST_F(ColorQuantizerTest, EmptyHistogramGivesNoEntries)
{
    EXPECT_EQ(Bytes(), Quantize(254));
    EXPECT_EQ(Bytes(), Quantize(0));
}

// Each case: cells with their counts, the colours asked for, and the entries in creation order.
TEST_F(ColorQuantizerTest, CutsTiesAndTheOrderOfEntries)
{
    struct CCell { uint32_t i0, i1, i2, count; };
    struct CCase
    {
        const char*         m_Name;
        std::vector<CCell>  m_Cells;
        uint32_t            m_Colors;
        Bytes               m_Entries;
    };
    const std::vector<CCase> cases = {
        // Fewer occupied cells than colours: one entry per cell, rounded means of two pixels.
        { "one entry per cell", { { 0, 0, 0, 1 }, { 0, 0, 10, 1 }, { 0, 0, 11, 3 } }, 8,
          { 0, 0, 0, 0, 0, 40, 0, 0, 44 } },
        // Cuts at 0 and 1 cost the same: the lower one wins, so 1 and 2 share a box (mean 1.5
        // rounds to 6); cutting at 1 would give (0, 0, 2) and (0, 0, 8).
        { "lowest cut wins a tie", { { 0, 0, 0, 1 }, { 0, 0, 1, 1 }, { 0, 0, 2, 1 } }, 2,
          { 0, 0, 0, 0, 0, 6 } },
        // Axes 0 and 1 cost the same: axis 0 is cut; axis 1 would give (2, 0, 0) and (0, 4, 0).
        { "axis 0 wins a tie", { { 0, 0, 0, 1 }, { 1, 0, 0, 1 }, { 0, 1, 0, 1 } }, 2,
          { 0, 2, 0, 4, 0, 0 } },
        // Axis 2 is cheaper than axes 0 and 1 together: (0, 0) and (1, 1) on axes 0 and 1 sit
        // in both halves of every cut there, while axis 2 separates two tight clusters.
        { "a strictly cheaper later axis wins",
          { { 0, 0, 0, 1 }, { 1, 1, 0, 1 }, { 0, 0, 40, 1 }, { 1, 1, 40, 1 } }, 2,
          { 2, 2, 0, 2, 2, 160 } },
        // The box of the largest error is split first: {60, 63} (error 4) before {0, 1}
        // (error 0); with a fourth colour {0, 1} follows, its upper part last.
        { "largest error first", { { 0, 0, 0, 1 }, { 0, 0, 1, 1 }, { 0, 0, 60, 1 }, { 0, 0, 63, 1 } }, 3,
          { 0, 0, 2, 0, 0, 240, 0, 0, 252 } },
        { "then the next", { { 0, 0, 0, 1 }, { 0, 0, 1, 1 }, { 0, 0, 60, 1 }, { 0, 0, 63, 1 } }, 4,
          { 0, 0, 0, 0, 0, 240, 0, 0, 252, 0, 0, 4 } },
        // Only the lower part {0, 1} can be split again: it stays the root and is split next.
        { "lower part only splittable", { { 0, 0, 0, 1 }, { 0, 0, 1, 1 }, { 0, 0, 63, 1 } }, 3,
          { 0, 0, 0, 0, 0, 252, 0, 0, 4 } },
        { "a single colour asked for", { { 3, 4, 5, 2 }, { 9, 9, 9, 2 } }, 1, { 24, 26, 28 } },
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ClearColorHistogram(m_Histogram.data());
        for (const CCell& cell : c.m_Cells)
            Add(cell.i0, cell.i1, cell.i2, cell.count);
        EXPECT_EQ(c.m_Entries, Quantize(c.m_Colors));
    }
}

// Splits with the heap's four cases (both parts splittable, only one, neither) on a picture of
// many colours: every entry comes from a different box, and no box is split past one cell.
TEST_F(ColorQuantizerTest, ManyColoursGiveDistinctEntriesAndStopAtSingleCells)
{
    CRandomGenerator random;
    random.Seed(7);
    uint32_t occupied = 0;
    for (int i = 0; i < 400; ++i) {
        const uint32_t i0 = random.NextBelow(64), i1 = random.NextBelow(64), i2 = random.NextBelow(64);
        if (m_Histogram[i0 * 4096 + i1 * 64 + i2] == 0)
            ++occupied;
        Add(i0, i1, i2, 1 + random.NextBelow(5));
    }
    const Bytes some = Quantize(50);
    ASSERT_EQ(150u, some.size());
    const Bytes all = Quantize(1000);
    ASSERT_EQ(size_t(occupied) * 3, all.size());
    // With as many colours as cells, every entry is a cell times four, each cell once.
    std::vector<uint32_t> seen(COLOR_HISTOGRAM_CELLS, 0);
    for (size_t i = 0; i < all.size(); i += 3) {
        ASSERT_EQ(0, all[i] % 4);
        const uint32_t cell = (all[i] / 4u) * 4096 + (all[i + 1] / 4u) * 64 + all[i + 2] / 4u;
        EXPECT_NE(0u, m_Histogram[cell]);
        EXPECT_EQ(0u, seen[cell]++);
    }
}

TEST_F(ColorQuantizerTest, BestPaletteKeepsEntryZeroBlackAndEntry255White)
{
    Add(0, 0, 0);
    Add(0, 0, 1);
    Add(0, 0, 60);
    Add(0, 0, 63);
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);      // a ramp: every byte must be replaced
    CreateBestPalette(palette, m_Histogram.data(), 1, 254);
    ASSERT_EQ(uint32_t(COLOR_TABLE_PALETTE), palette.GetKind());
    Bytes expected(768, 0);
    const Bytes entries = { 0, 0, 0, 0, 0, 240, 0, 0, 252, 0, 0, 4 };
    memcpy(expected.data() + 3, entries.data(), entries.size());
    expected[765] = expected[766] = expected[767] = 255;
    EXPECT_EQ(expected, Bytes(palette.GetData(), palette.GetData() + 768));

    // Many colours: 254 entries between the two fixed ones.
    CRandomGenerator random;
    random.Seed(3);
    for (int i = 0; i < 2000; ++i)
        Add(random.NextBelow(64), random.NextBelow(64), random.NextBelow(64));
    CreateBestPalette(palette, m_Histogram.data(), 1, 254);
    uint8_t r, g, b;
    palette.GetEntry(0, r, g, b);
    EXPECT_EQ(0, r | g | b);
    palette.GetEntry(255, r, g, b);
    EXPECT_EQ(255, r & g & b);
    palette.GetEntry(254, r, g, b);
    EXPECT_NE(0, r | g | b);

    // Entries that would lie past the palette are not written.
    CColorTable late;
    CreateBestPalette(late, m_Histogram.data(), 254, 20);
    late.GetEntry(253, r, g, b);
    EXPECT_EQ(0, r | g | b);
}

} // namespace
