// Pixel reads and writes on plain and run-length frames, the whole-frame tests, byte access and
// the line kernels.
#include "Frame.h"
#include "FrameTestSupport.h"
#include "Point.h"
#include "RandomGenerator.h"

#include <gtest/gtest.h>

#include <vector>

using FrameTestSupport::CGamePaletteScope;
using FrameTestSupport::MakeRunLengthFrame;
using FrameTestSupport::RowBytes;
using FrameTestSupport::SetRunPlane;

namespace {

// Checks how frames read, write and scan their pixels in plain 8, 16, 24 and 32-bit layouts and in
// run-length planes, and how the line kernels step. Tests build a tiny frame, write through
// drawing coordinates or straight into the pixel bytes, and compare with bytes or colours worked
// out by hand. Drawing coordinates include the frame's offset, while raw bytes and opaque bounds
// are local to the frame. Eight-bit colours depend on the process-wide game palette, so it is set
// before they are read or written.
typedef std::vector<uint8_t> Bytes;

// Compares the four channels only; flags and palette index are left to the caller.
void ExpectColor(const CPixelColor& color, int red, int green, int blue, int alpha)
{
    EXPECT_EQ(red, color.m_Red);
    EXPECT_EQ(green, color.m_Green);
    EXPECT_EQ(blue, color.m_Blue);
    EXPECT_EQ(alpha, color.m_Alpha);
}

TEST(FramePixelTest, PlainPixelsReadAsNumbersFirstByteMostSignificant)
{
    CFrame frame;
    frame.Create(2, 2, 24);
    const uint8_t bgr[3] = { 1, 2, 3 };
    // A row is 2 * 3 = 6 bytes, so byte 9 starts local pixel (1, 1). With the offset (-4, 6) set
    // next, that pixel is read at (-3, 7).
    memcpy(frame.GetPixels() + 9, bgr, 3);
    frame.SetOffset(-4, 6);
    EXPECT_EQ(0x010203u, frame.GetPixel(-3, 7));
    EXPECT_EQ(0u, frame.GetPixel(-4, 6));
    EXPECT_EQ(0u, frame.GetPixel(-5, 7));       // outside on every side
    EXPECT_EQ(0u, frame.GetPixel(-2, 7));
    EXPECT_EQ(0u, frame.GetPixel(-3, 8));
    EXPECT_EQ(0u, frame.GetPixel(-3, 5));

    // Creating the frame again also resets its offset; otherwise (0, 0) would now lie outside this
    // single pixel.
    frame.Create(1, 1, 32);
    const uint8_t rgba[4] = { 1, 2, 3, 4 };
    memcpy(frame.GetPixels(), rgba, 4);
    EXPECT_EQ(0x01020304u, frame.GetPixel(0, 0));
    frame.Create(1, 1, 16);
    reinterpret_cast<uint16_t*>(frame.GetPixels())[0] = 0xABCD;
    EXPECT_EQ(0xABCDu, frame.GetPixel(0, 0));
    CFrame empty;
    EXPECT_EQ(0u, empty.GetPixel(0, 0));
}

TEST(FramePixelTest, SetAndGetColourAtEachDepth)
{
    CFrame frame;
    CPixelColor color;
    frame.Create(3, 2, 32);
    frame.SetPixel(1, 1, CPixelColor(10, 20, 30, 40));
    EXPECT_TRUE(frame.GetPixelColor(1, 1, color));
    ExpectColor(color, 10, 20, 30, 40);
    frame.SetPixel(3, 1, CPixelColor(1, 1, 1, 1));  // outside: nothing
    frame.SetPixel(-1, 0, CPixelColor(1, 1, 1, 1));
    EXPECT_EQ(Bytes({ 0, 0, 0, 0, 10, 20, 30, 40, 0, 0, 0, 0 }), RowBytes(frame, 1));
    EXPECT_EQ(Bytes(12, 0), RowBytes(frame, 0));

    frame.Create(3, 2, 24);
    frame.SetPixel(2, 0, CPixelColor(10, 20, 30, 40));
    // Bytes are stored blue, green, red. There is no room for the alpha of 40, so reading the
    // pixel back gives 255.
    EXPECT_EQ(Bytes({ 0, 0, 0, 0, 0, 0, 30, 20, 10 }), RowBytes(frame, 0));
    EXPECT_TRUE(frame.GetPixelColor(2, 0, color));
    ExpectColor(color, 10, 20, 30, 255);

    frame.Create(3, 2, 16);
    frame.SetPixel(0, 1, CPixelColor(255, 128, 88, 0));
    // The channels are cut to 5, 6 and 5 bits: 255 / 8 = 31, 128 / 4 = 32 and 88 / 8 = 11. Element
    // 3 is the first pixel of row 1 in a frame 3 wide.
    EXPECT_EQ(uint16_t((31 << 11) | (32 << 5) | 11), reinterpret_cast<uint16_t*>(frame.GetPixels())[3]);
    EXPECT_TRUE(frame.GetPixelColor(0, 1, color));
    ExpectColor(color, 255, 130, 91, 255);      // expanded: 32 -> 130, 11 -> 91

    color.SetRGBANoFlag(5, 5, 5, 5);
    // A point outside returns false but still writes the colour: the earlier 5s become zeros and
    // the flags say that RGB is valid.
    EXPECT_FALSE(frame.GetPixelColor(3, 0, color));
    ExpectColor(color, 0, 0, 0, 0);
    EXPECT_EQ(uint32_t(CPixelColor::kRGBValid), color.m_Flags);

    frame.Create(3, 2, 12);                     // no depth: the colour stays as it was
    color.SetRGBANoFlag(5, 6, 7, 8);
    CFrame noDepth;
    noDepth.Create(2, 2, 8);
    noDepth.SetBitDepth(0);
    // A depth of 0 is reported as success with the colour untouched, so a true result alone does
    // not prove that a colour was read. An unknown layout, below, returns false instead.
    EXPECT_TRUE(noDepth.GetPixelColor(0, 0, color));
    ExpectColor(color, 5, 6, 7, 8);
    noDepth.SetFormat(noDepth.GetFormat() | 0x6);   // the unused layout value
    EXPECT_FALSE(noDepth.GetPixelColor(0, 0, color));
    noDepth.SetFormat(0);
}

TEST(FramePixelTest, EightBitPixelsGoThroughTheGamePalette)
{
    CGamePaletteScope scope;
    CColorTable palette;
    // Entry 5 matches the colour written below exactly, so the search has one clear answer and the
    // stored byte is 5.
    CGamePaletteScope::SetEntries(palette, { { 1, 0, 0, 0 }, { 5, 250, 10, 20 } });
    SetGamePalette(palette);
    CFrame frame;
    frame.Create(2, 1, 8);
    CPixelColor red;
    red.SetRGBANoFlag(250, 10, 20, 255);
    frame.SetPixel(1, 0, red);
    EXPECT_EQ(Bytes({ 0, 5 }), RowBytes(frame, 0));
    EXPECT_EQ(5, red.m_PaletteIndex);           // searched once and kept in the colour
    CPixelColor color;
    EXPECT_TRUE(frame.GetPixelColor(1, 0, color));
    ExpectColor(color, 250, 10, 20, 255);
    EXPECT_EQ(5, color.GetPaletteIndex());
    EXPECT_TRUE(frame.IsOpaqueAt(1, 0));
    EXPECT_FALSE(frame.IsOpaqueAt(0, 0));       // index 0 is no pixel
}

// An 8-bit run-length frame of 6 x 2 whose planes cover columns by opacity band.
class RunLength8Test : public ::testing::Test
{
protected:
    // Column 0 is covered in plane 0 by value 3 and in plane 4 by value 9, so a colour read there
    // shows which plane is searched first. Columns 2 and 3 are covered in plane 2 alone, and row 1
    // is empty in every plane.
    void SetUp() override
    {
        CColorTable palette;
        CGamePaletteScope::SetEntries(palette, { { 3, 30, 0, 0 }, { 7, 70, 0, 0 }, { 8, 80, 0, 0 } });
        SetGamePalette(palette);
        MakeRunLengthFrame(m_Frame, 6, 2, 8, FRAME_LAYOUT_RLE8);
        SetRunPlane(m_Frame, 0, { { 0x01, 3, 0x85 }, { 0x86 } });               // column 0
        // The runs of a row add up to the width of 6: skip two columns, two literal values 7 and
        // 8, skip two more.
        SetRunPlane(m_Frame, 2, { { 0x82, 0x42, 7, 8, 0x82 }, { 0x86 } });      // columns 2-3
        SetRunPlane(m_Frame, 4, { { 0x01, 9, 0x85 }, { 0x86 } });               // under column 0
    }

    // Being a member, the scope exists before SetUp installs the palette and lasts until the test
    // body is done.
    CGamePaletteScope   m_Scope;
    CFrame              m_Frame;
};

TEST_F(RunLength8Test, PixelsAreFoundInAnyPlane)
{
    // For a run-length frame the result is a mask, all ones where a run covers the point and 0
    // elsewhere. The stored index 8 is not returned; GetPixelColor is the call that yields its
    // colour.
    EXPECT_EQ(0xFFFFFFFFu, m_Frame.GetPixel(3, 0));     // only plane 2 holds it
    EXPECT_EQ(0xFFFFFFFFu, m_Frame.GetPixel(0, 0));
    EXPECT_EQ(0u, m_Frame.GetPixel(1, 0));              // a skip run of every plane
    EXPECT_EQ(0u, m_Frame.GetPixel(4, 1));
    EXPECT_TRUE(m_Frame.IsOpaqueAt(2, 0));
    EXPECT_FALSE(m_Frame.IsOpaqueAt(5, 0));

    CPixelColor color;
    EXPECT_TRUE(m_Frame.GetPixelColor(3, 0, color));     // the literal's second value
    ExpectColor(color, 80, 0, 0, 255);
    EXPECT_TRUE(m_Frame.GetPixelColor(0, 0, color));     // plane 0 comes before plane 4
    ExpectColor(color, 30, 0, 0, 255);
    // An uncovered point inside the frame still returns true; index 0 is what marks it as empty.
    EXPECT_TRUE(m_Frame.GetPixelColor(1, 1, color));     // none: index 0
    EXPECT_EQ(0, color.GetPaletteIndex());
}

TEST_F(RunLength8Test, PlainWritersLeaveRunLengthPlanesAlone)
{
    const Bytes before(m_Frame.GetPixels(), m_Frame.GetPixels() + 7);
    // Column 1 is a gap and column 2 is covered, so the writers are tried on both. Changing a byte
    // in place could turn a run code into another one and shift the rest of the row.
    m_Frame.SetPixel(1, 0, CPixelColor(1, 2, 3, 255));
    m_Frame.SetPixelByte(1, 0, 0xEE);
    m_Frame.OrPixelByte(2, 0, 0xEE);
    EXPECT_EQ(before, Bytes(m_Frame.GetPixels(), m_Frame.GetPixels() + 7));
    EXPECT_TRUE(m_Frame.HasVisiblePixels());
    // Gaps between runs do not count as pixels of colour 0.
    EXPECT_FALSE(m_Frame.HasColorZeroPixels());
    CRect bounds;
    m_Frame.GetOpaqueBounds(bounds);
    EXPECT_EQ(0, bounds.left);
    // The bounds join all planes: columns 0, 2 and 3 of row 0 give left 0 and, with exclusive far
    // edges, right 4 and bottom 1.
    EXPECT_EQ(4, bounds.right);
    EXPECT_EQ(1, bounds.bottom);
}

// A 6 x 1 run-length frame with translucency: column 0 opaque in plane 0; plane 4 holds a
// repeat run at column 0 and a literal run over columns 1 to 4, plane 3 their alpha bytes.
void MakeTranslucentFrame(CFrame& frame, uint32_t depth)
{
    MakeRunLengthFrame(frame, 6, 1, depth, FRAME_LAYOUT_RLE_ALPHA);
    if (depth == 16) {
        const uint16_t v[6] = { 0xF800, 0x07E0, 0x001F, 0x0821, uint16_t((11 << 11) | 11), 0xFFFF };
        // Splits a 16-bit value into its two bytes in memory order, because the planes are given
        // as bytes.
        auto b = [&](int i, int k) { uint8_t bytes[2]; memcpy(bytes, &v[i], 2); return bytes[k]; };
        SetRunPlane(frame, 0, { { 0x01, b(0, 0), b(0, 1), 0x85 } });
        // The literal takes v[4] before v[3], so column 3 holds the value with red and blue at 11
        // and column 4 holds 0x0821.
        SetRunPlane(frame, 4, { { 0x01, b(5, 0), b(5, 1), 0x44, b(1, 0), b(1, 1), b(2, 0), b(2, 1), b(4, 0), b(4, 1),
                                  b(3, 0), b(3, 1), 0x81 } });
    } else {
        SetRunPlane(frame, 0, { { 0x01, 1, 2, 3, 0x85 } });
        SetRunPlane(frame, 4, { { 0x01, 9, 9, 9, 0x44, 10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33, 0x81 } });
    }
    // Alpha bytes run in step with the values of plane 4: 99 belongs to the repeat run at column
    // 0, then 40, 50, 60 and 70 to columns 1 to 4. Column 0 is opaque in plane 0, so 99 must never
    // appear in a result.
    SetRunPlane(frame, 3, { { 99, 40, 50, 60, 70 } });
}

TEST(RunLengthAlphaTest, SixteenBitColoursComeFromTheOpaqueOrTheTranslucentPlane)
{
    CFrame frame;
    MakeTranslucentFrame(frame, 16);
    CPixelColor color;
    EXPECT_TRUE(frame.GetPixelColor(0, 0, color));
    // Both planes cover column 0. The opaque one wins, giving red with alpha 255 and not the white
    // with alpha 99 from plane 4.
    ExpectColor(color, 255, 0, 0, 255);
    EXPECT_TRUE(frame.GetPixelColor(3, 0, color));      // third value of the literal, third alpha
    ExpectColor(color, 91, 0, 91, 60);
    EXPECT_TRUE(frame.GetPixelColor(1, 0, color));
    ExpectColor(color, 0, 255, 0, 40);
    // No plane covers column 5, yet the call succeeds and gives a colour of all zeros.
    EXPECT_TRUE(frame.GetPixelColor(5, 0, color));
    ExpectColor(color, 0, 0, 0, 0);
    EXPECT_EQ(0xFFFFFFFFu, frame.GetPixel(4, 0));
    EXPECT_EQ(0u, frame.GetPixel(5, 0));
    EXPECT_TRUE(frame.IsOpaqueAt(2, 0));
    EXPECT_FALSE(frame.IsOpaqueAt(5, 0));
}

TEST(RunLengthAlphaTest, TwentyFourBitValuesAreReadAsBlueGreenRed)
{
    CFrame frame;
    MakeTranslucentFrame(frame, 24);
    CPixelColor color;
    EXPECT_TRUE(frame.GetPixelColor(0, 0, color));
    ExpectColor(color, 3, 2, 1, 255);
    EXPECT_TRUE(frame.GetPixelColor(3, 0, color));
    // Column 3 is the third value of the literal, bytes 12, 22, 32. Read as blue, green, red they
    // give red 32, green 22, blue 12, with the third literal alpha, 60.
    ExpectColor(color, 32, 22, 12, 60);
    EXPECT_TRUE(frame.GetPixelColor(5, 0, color));
    ExpectColor(color, 0, 0, 0, 0);
    EXPECT_TRUE(frame.IsOpaqueAt(4, 0));
    EXPECT_EQ(0u, frame.GetPixel(4, 0));        // only 16-bit frames answer here

    CFrame eightBit;
    MakeRunLengthFrame(eightBit, 2, 1, 8, FRAME_LAYOUT_RLE_ALPHA);
    SetRunPlane(eightBit, 0, { { 0x01, 5, 0x81 } });
    color.SetRGBANoFlag(1, 2, 3, 4);
    // With 8-bit values this layout has no colour to give: the call returns false and leaves the
    // colour as it was. Opacity needs only the runs, so IsOpaqueAt still answers.
    EXPECT_FALSE(eightBit.GetPixelColor(0, 0, color));
    ExpectColor(color, 1, 2, 3, 4);
    EXPECT_TRUE(eightBit.IsOpaqueAt(0, 0));
    EXPECT_FALSE(eightBit.IsOpaqueAt(1, 0));
}

TEST(FrameScanTest, OpaqueBoundsFollowVisiblePixels)
{
    CFrame frame;
    frame.Create(8, 6, 32);
    CRect bounds;
    frame.GetOpaqueBounds(bounds);
    EXPECT_EQ(CRect(), bounds);
    // Alpha 5 is ignored here and alpha 8 counts. HasVisiblePixels is less strict: a later test
    // has it accept an alpha of 1.
    frame.SetPixel(5, 1, CPixelColor(255, 255, 255, 5));   // too faint to count
    frame.GetOpaqueBounds(bounds);
    EXPECT_EQ(CRect(), bounds);
    frame.SetPixel(3, 4, CPixelColor(0, 0, 0, 8));
    frame.GetOpaqueBounds(bounds);
    CRect expected;
    // The far edges are exclusive, so the single pixel (3, 4) gives a rectangle of one by one.
    expected.Set(3, 4, 4, 5);
    EXPECT_EQ(expected, bounds);
    frame.SetOffset(-10, -10);                  // local coordinates whatever the hot spot
    frame.GetOpaqueBounds(bounds);
    EXPECT_EQ(expected, bounds);

    // Create drops the offset of (-10, -10) again, so the bytes below are written at local
    // positions. Pixels (1, 2) and (4, 0) span columns 1 to 4 and rows 0 to 2.
    frame.Create(6, 4, 8);
    frame.SetPixelByte(1, 2, 4);
    frame.SetPixelByte(4, 0, 4);
    frame.GetOpaqueBounds(bounds);
    expected.Set(1, 0, 5, 3);
    EXPECT_EQ(expected, bounds);
}

TEST(FrameScanTest, VisiblePixelsByDepth)
{
    CFrame frame;
    EXPECT_FALSE(frame.HasVisiblePixels());
    frame.Create(3, 2, 8);
    EXPECT_FALSE(frame.HasVisiblePixels());
    // Byte 5 is the last of 3 * 2 pixels. The 24-bit and 32-bit cases also set only the last byte,
    // 17 and 23, so a scan that stopped early would fail.
    frame.GetPixels()[5] = 1;
    EXPECT_TRUE(frame.HasVisiblePixels());
    frame.Create(3, 2, 24);
    frame.GetPixels()[17] = 1;
    EXPECT_TRUE(frame.HasVisiblePixels());
    frame.Create(3, 2, 32);
    frame.FillBytes(0xFF);
    for (int i = 0; i < 6; ++i)
        frame.GetPixels()[i * 4 + 3] = 0;      // colour without alpha is not visible
    EXPECT_FALSE(frame.HasVisiblePixels());
    frame.GetPixels()[23] = 1;
    EXPECT_TRUE(frame.HasVisiblePixels());
    frame.Create(3, 2, 16);
    frame.FillBytes(0xFF);
    EXPECT_FALSE(frame.HasVisiblePixels());     // 16-bit frames always answer false
}

TEST(FrameScanTest, ColourZeroAnswerIsCachedInTheFormatWord)
{
    CFrame frame;
    frame.Create(3, 2, 8);
    frame.FillBytes(2);
    // The scan sets the known bit and leaves the other one clear, so a stored "no" differs from
    // "not asked yet".
    EXPECT_FALSE(frame.HasColorZeroPixels());
    EXPECT_EQ(FRAME_COLOR_ZERO_KNOWN, frame.GetFormat() & (FRAME_COLOR_ZERO_KNOWN | FRAME_HAS_COLOR_ZERO));
    // Writing a 0 byte does not drop the stored answer. Code that changes pixels after asking must
    // clear the known bit itself, as done below, to get a fresh scan.
    frame.SetPixelByte(1, 1, 0);
    EXPECT_FALSE(frame.HasColorZeroPixels());   // cached
    frame.SetFormat(frame.GetFormat() & ~FRAME_COLOR_ZERO_KNOWN);
    EXPECT_TRUE(frame.HasColorZeroPixels());
    frame.Create(5, 5, 8);                      // new pixels: asked afresh
    frame.FillBytes(1);
    EXPECT_FALSE(frame.HasColorZeroPixels());
}

TEST(FrameScanTest, AverageColourIndexOfTheTablesEntries)
{
    CColorTable palette;
    // Entry 0 is one step of red away from the mean (20, 30, 40) and entry 6 is exact, so 6 is the
    // expected answer at first.
    CGamePaletteScope::SetEntries(palette, { { 6, 20, 30, 40 }, { 0, 21, 30, 40 } });
    uint8_t table[256 * 3] = {};
    const uint8_t one[3] = { 10, 20, 30 }, two[3] = { 30, 40, 50 };
    // The table has three bytes per index, so indices 1 and 2 start at bytes 3 and 6. One pixel of
    // each gives the mean (20, 30, 40).
    memcpy(table + 3, one, 3);
    memcpy(table + 6, two, 3);
    CFrame frame;
    EXPECT_EQ(0, frame.GetAverageColorIndex(palette, table));   // no pixels: no average
    frame.Create(2, 1, 8);
    frame.GetPixels()[0] = 1;
    frame.GetPixels()[1] = 2;
    EXPECT_EQ(6, frame.GetAverageColorIndex(palette, table));
    // Every entry is searched, entry 0 included: the mean (20, 30, 40) is exact at entry 0 now.
    palette.SetEntry(0, 20, 30, 40);
    // Entries 0 and 6 now match equally well, and the lower index is returned.
    EXPECT_EQ(0, frame.GetAverageColorIndex(palette, table));
    // Means are truncated: (10 + 30 + 30) / 3 = 23.
    frame.Create(3, 1, 8);
    frame.GetPixels()[0] = 1;
    frame.GetPixels()[1] = 2;
    frame.GetPixels()[2] = 2;
    // The other two means work the same way: (20 + 40 + 40) / 3 = 33 and (30 + 50 + 50) / 3 = 43.
    palette.SetEntry(9, 23, 33, 43);
    EXPECT_EQ(9, frame.GetAverageColorIndex(palette, table));
}

TEST(FrameScanTest, BytesAndAreasOfPlainFrames)
{
    CFrame frame;
    frame.Create(4, 3, 8);
    frame.SetOffset(-1, -1);
    frame.SetPixelByte(0, 0, 0x30);             // local (1, 1)
    frame.OrPixelByte(0, 0, 0x05);
    frame.OrPixelByte(3, 3, 0xFF);              // outside
    // GetPixelAddress takes local coordinates, unlike the two writers. Drawing point (0, 0) is
    // local (1, 1), byte 1 * 4 + 1 = 5, and 0x30 | 0x05 = 0x35.
    EXPECT_EQ(0x35, *frame.GetPixelAddress(1, 1));
    EXPECT_EQ(frame.GetPixels() + 5, frame.GetPixelAddress(1, 1));

    CFrame screen, sprite;
    screen.Create(6, 6, 32);
    screen.FillBytes(0xFF);
    sprite.Create(2, 3, 8);
    sprite.SetOffset(-1, -1);
    // The sprite's own pixels are all 0, so the area cleared is its whole rectangle and not just
    // its visible pixels.
    screen.ClearFrameArea(&sprite, 2, 2);       // covers {1, 1, 3, 4}
    EXPECT_EQ(0u, screen.GetPixel(1, 1));
    EXPECT_EQ(0u, screen.GetPixel(2, 3));
    EXPECT_EQ(0xFFFFFFFFu, screen.GetPixel(3, 1));
    EXPECT_EQ(0xFFFFFFFFu, screen.GetPixel(1, 4));
    EXPECT_EQ(0xFFFFFFFFu, screen.GetPixel(0, 2));
}

// Random opaque points draw from the first process-wide generator, x before y, at most 30 tries,
// and move it by exactly the draws made; the shared generator is not touched.
TEST(FrameScanTest, RandomOpaquePointsDrawFromTheFirstGeneratorUpToThirtyTries)
{
    // The generator is process-wide and is seeded many times below, so its state is copied here
    // and put back at the end.
    const CRandomGenerator saved = g_RandomGeneratorA;
    CRandomGenerator& shared = GetRandomGenerator();
    const uint32_t sharedDraws = shared.GetDrawCount();

    struct Case { const char* what; int width, height, opaqueX, opaqueY; };
    const Case cases[] = {
        { "no opaque pixel: 30 tries, the last kept", 4, 4, -1, -1 },
        { "one pixel, found at once", 1, 1, 0, 0 },
        { "one opaque pixel of a wide frame", 7, 3, 5, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFrame frame;
        frame.Create(uint32_t(c.width), uint32_t(c.height), 8);
        frame.Clear();
        if (c.opaqueX >= 0)
            frame.SetPixelByte(c.opaqueX, c.opaqueY, 9);
        // An offset other than zero shows that the point comes back in drawing coordinates: -2 and
        // 3 are added to the drawn x and y.
        frame.SetOffset(-2, 3);
        for (uint32_t seed : { 1u, 77u, 123456u }) {
            g_RandomGeneratorA.Seed(seed);
            CRandomGenerator expected;
            expected.Seed(seed);
            CPoint want;
            // Replays the search on a second generator with the same seed. Where opaqueX is -1 the
            // break is never reached, since a drawn x is at least 0, so the point of the thirtieth
            // try stays in want.
            for (int attempt = 0; attempt < 30; ++attempt) {
                want.x = int32_t(expected.NextBelow(uint32_t(c.width))) - 2;
                want.y = int32_t(expected.NextBelow(uint32_t(c.height))) + 3;
                if (want.x - -2 == c.opaqueX && want.y - 3 == c.opaqueY)
                    break;
            }
            CPoint point;
            frame.GetRandomOpaquePoint(point);
            EXPECT_EQ(want.x, point.x) << seed;
            EXPECT_EQ(want.y, point.y) << seed;
            EXPECT_EQ(expected.GetDrawCount(), g_RandomGeneratorA.GetDrawCount()) << seed;
            // Equal draw counts alone would not prove equal states, so the next number of both
            // generators is compared too.
            EXPECT_EQ(expected.NextBelow(1000000), g_RandomGeneratorA.NextBelow(1000000)) << seed;
        }
    }
    EXPECT_EQ(sharedDraws, shared.GetDrawCount());
    g_RandomGeneratorA = saved;
}

TEST(FrameLineKernelTest, KernelsStepBresenhamLinesInEitherDirection)
{
    CFrame frame;
    frame.Create(4, 4, 16);
    // Three steps down and one across: x is 0 in rows 0 and 1, then 1 in rows 2 and 3. With 4
    // pixels to a row these are indices 0, 4, 9 and 13, and the count below rules out extra
    // pixels.
    DrawLine16(&frame, 0, 0, 1, 3, 0x1234);     // steep
    const uint16_t* p = reinterpret_cast<const uint16_t*>(frame.GetPixels());
    const int steep[] = { 0, 4, 9, 13 };
    for (int i : steep)
        EXPECT_EQ(0x1234, p[i]) << i;
    int set = 0;
    for (int i = 0; i < 16; ++i)
        set += p[i] != 0;
    EXPECT_EQ(4, set);

    frame.Create(4, 2, 32);
    // The colour is a ready pixel word whose low byte is stored first, hence 1, 2, 3, 4 in memory.
    // The line covers columns 0 and 1 of row 0 and columns 2 and 3 of row 1.
    DrawLine32(&frame, 3, 1, 0, 0, 0x04030201); // backwards: the same pixels as forwards
    EXPECT_EQ(Bytes({ 1, 2, 3, 4, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0 }), RowBytes(frame, 0));
    EXPECT_EQ(Bytes({ 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 1, 2, 3, 4 }), RowBytes(frame, 1));

    CFrame empty;
    DrawLine8(&empty, 0, 0, 3, 3, 1);           // no pixels: nothing
    frame.Create(2, 1, 24);
    // Only the low three bytes of the colour are written for each pixel, so the two pixels lie
    // side by side with no padding.
    DrawLine24(&frame, 0, 0, 1, 0, 0x00030201);
    EXPECT_EQ(Bytes({ 1, 2, 3, 1, 2, 3 }), RowBytes(frame, 0));
}

} // namespace
