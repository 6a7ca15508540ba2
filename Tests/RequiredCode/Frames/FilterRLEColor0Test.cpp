// The run-length encoder: row codes against the threshold, the plane format, the two forms of
// true-colour frames with their alpha bands, the refusals, and encoded frames drawn back.
#include "BlitType.h"
#include "ColorTables.h"
#include "FilterChangeBitDepth.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "FrameTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

using namespace FrameTestSupport;

namespace {

// Tests here change these three globals without putting them all back, and the expected codes are
// worked out for a repeat threshold of 8. Under the threshold of 1 that one test leaves behind,
// two equal values would already become a repeat where the 16-bit plane test expects a literal.
[[maybe_unused]] const bool s_Registered = TestIsolation::AddReset([] {
    CFilterRLEColor0::SSetGlobalOption(1);
    CFilterRLEColor0::SSetRepeatThreshold(8);
    SetFrameBitDepth(0);
});

typedef std::vector<uint8_t> CBytes;

// A plane's bytes behind its size word, and a check of that word.
CBytes PlaneCodes(const uint8_t* plane)
{
    uint32_t size;
    memcpy(&size, plane, 4);
    return CBytes(plane + 4, plane + size);
}

// The codes of one 8-bit row.
CBytes EncodeRow8(const CBytes& row)
{
    CFrame frame;
    frame.Create(uint32_t(row.size()), 1, 8);
    memcpy(frame.GetPixels(), row.data(), row.size());
    EXPECT_TRUE(CFilterRLEColor0::SEncodeRunLengthPlane(&frame, RLE_VARIANT_8BIT));
    EXPECT_EQ(frame.GetPlane0RowOffsets()[0], 4u);
    return PlaneCodes(frame.GetPixels());
}

CBytes Repeated(size_t count, uint8_t value)
{
    return CBytes(count, value);
}

CBytes Concat(std::initializer_list<CBytes> parts)
{
    CBytes all;
    for (const CBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

CBytes Counting(size_t count, uint8_t first)
{
    CBytes bytes;
    // The values have to stay above 0: a zero would be taken for a transparent pixel and split the
    // literal.
    for (size_t i = 0; i < count; ++i)
        bytes.push_back(uint8_t(first + i));
    return bytes;
}

TEST(FilterRLEColor0Test, RowsBecomeSkipsLiteralsAndRepeatsAboveTheThreshold)
{
    struct CCase
    {
        const char* m_Name;
        CBytes      m_Row;
        CBytes      m_Codes;
    };
    // A code byte with the top bit set skips up to 127 pixels; 0x40 marks a literal of up to 63
    // values, which follow it; with both bits clear it repeats the one value behind it up to 63
    // times. Longer stretches are split: 300 = 127 + 127 + 46 gives 0xFF, 0xFF, 0xAE, and 100 = 63
    // + 37 gives 0x3F and 0x25. A repeat needs more than 8 equal pixels, so 8 stay a literal.
    const CCase cases[] = {
        { "300 transparent", Repeated(300, 0), { 0xFF, 0xFF, 0xAE } },
        { "8 equal", Repeated(8, 6), Concat({ { 0x48 }, Repeated(8, 6) }) },
        { "9 equal", Repeated(9, 6), { 0x09, 6 } },
        { "20 equal", Repeated(20, 6), { 0x14, 6 } },
        { "100 equal", Repeated(100, 6), { 0x3F, 6, 0x25, 6 } },
        { "70 different", Counting(70, 1), Concat({ { 0x7F }, Counting(63, 1), { 0x47 }, Counting(7, 64) }) },
        // a literal ends where a run of 8 begins
        { "literal then run", Concat({ { 1, 2 }, Repeated(9, 5) }), { 0x42, 1, 2, 0x09, 5 } },
        // a run cut off by the span's end does not end the literal
        { "cut-off run", Concat({ { 1, 2 }, Repeated(7, 5), { 0 } }), Concat({ { 0x49, 1, 2 }, Repeated(7, 5), { 0x81 } }) },
        { "skip, span, skip", { 0, 0, 3, 0, 4, 4 }, { 0x82, 0x41, 3, 0x81, 0x42, 4, 4 } },
    };
    for (const CCase& c : cases)
        EXPECT_EQ(EncodeRow8(c.m_Row), c.m_Codes) << c.m_Name;
}

TEST(FilterRLEColor0Test, ThresholdSixtyFourWritesNoRepeatCode)
{
    // A repeat code counts to 63 at most, so no repeat can pass a threshold of 64 and even 100
    // equal pixels become literals.
    CFilterRLEColor0::SSetRepeatThreshold(64);
    const CBytes codes = EncodeRow8(Concat({ Repeated(100, 6), Repeated(70, 9) }));
    uint32_t covered = 0;
    for (size_t at = 0; at < codes.size();) {
        const uint8_t code = codes[at];
        ASSERT_TRUE(code & 0x40) << "repeat code at " << at;
        covered += code & 0x3F;
        // A literal carries one byte per pixel at 8 bits, so the next code lies its count plus one
        // further on. The counts must add up to the 100 + 70 pixels of the row.
        at += 1 + (code & 0x3F);
    }
    EXPECT_EQ(covered, 170u);
    CFilterRLEColor0::SSetRepeatThreshold(0);
    EXPECT_EQ(CFilterRLEColor0::SGetRepeatThreshold(), 1u);
}

TEST(FilterRLEColor0Test, PlaneHoldsItsSizeAndRowOffsetsAndSixteenBitValuesAsWords)
{
    CFrame frame;
    frame.Create(3, 2, 16);
    // Zero is the transparent value at 16 bits as well. The two equal values in row 0 fall short
    // of the threshold and stay a literal of 2.
    const uint16_t pixels[6] = { 0, 0x1234, 0x1234, 0xBEEF, 0, 0 };
    memcpy(frame.GetPixels(), pixels, sizeof pixels);
    frame.SetOffset(-4, 2);
    CFilterRLEColor0 filter(0);
    CRect bounds;
    bounds.Set(0, 0, 3, 2);
    ASSERT_TRUE(filter.Apply(&frame, bounds));
    EXPECT_EQ(frame.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_RLE_ALPHA);
    EXPECT_EQ(frame.GetXOffset(), -4);
    EXPECT_EQ(frame.GetYOffset(), 2);
    const uint8_t* plane = frame.GetPixels();
    uint32_t size;
    memcpy(&size, plane, 4);
    // The size word, then row 0 with two codes and two words, then row 1 with a literal code, one
    // word and a skip code. Row 1 thus starts at 4 + 6 = 10.
    EXPECT_EQ(size, 4u + 6u + 4u);
    EXPECT_EQ(frame.GetPlane0RowOffsets()[0], 4u);
    EXPECT_EQ(frame.GetPlane0RowOffsets()[1], 10u);
    CBytes expected = { 0x81, 0x42, 0, 0, 0, 0, 0x41, 0, 0, 0x82 };
    memcpy(&expected[2], &pixels[1], 2);
    memcpy(&expected[4], &pixels[2], 2);
    memcpy(&expected[7], &pixels[3], 2);
    EXPECT_EQ(PlaneCodes(plane), expected);
    for (int p = 1; p < 5; ++p)
        EXPECT_EQ(p == 4 ? frame.GetPlane4Pixels() : p == 3 ? frame.GetPlane3Pixels() : p == 2 ? frame.GetPlane2Pixels()
                                                                                              : frame.GetPlane1Pixels(),
                  nullptr);

    // Encoded again: refused and left as it is; switched off: passed over.
    const CBytes before = PlaneCodes(frame.GetPixels());
    EXPECT_FALSE(filter.Apply(&frame, bounds));
    EXPECT_EQ(PlaneCodes(frame.GetPixels()), before);
    CFrame plain;
    plain.Create(2, 2, 8);
    CFilterRLEColor0::SSetGlobalOption(0);
    // Being switched off answers true, whereas an already encoded frame answers false; a caller
    // has to look at the layout to tell whether anything was encoded.
    EXPECT_TRUE(filter.Apply(&plain, bounds));
    EXPECT_EQ(plain.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_PLAIN);
}

// A 32-bit frame of one row with the given alphas, colour (10 x column, 20, 30).
void MakeAlphaRow(CFrame& frame, const std::vector<int>& alphas)
{
    frame.Create(uint32_t(alphas.size()), 1, 32);
    for (size_t i = 0; i < alphas.size(); ++i) {
        uint8_t* p = frame.GetPixels() + i * 4;
        p[0] = uint8_t(10 * (i + 1));
        p[1] = 20;
        p[2] = 30;
        p[3] = uint8_t(alphas[i]);
    }
}

TEST(FilterRLEColor0Test, AlphaLevelsSortPixelsIntoPlanesByBand)
{
    CGamePaletteScope scope;
    CFrame frame;
    // These alphas sit on the outer edges of the bands: 25 is dropped, 26 goes to plane 1, 229 to
    // plane 4, and 230 counts as opaque and goes to plane 0.
    MakeAlphaRow(frame, { 25, 26, 229, 230 });
    frame.SetOffset(-1, -1);
    std::vector<CBytes> values;
    for (int i = 0; i < 4; ++i)
        values.push_back(CBytes(frame.GetPixels() + i * 4, frame.GetPixels() + i * 4 + 4));
    CFrameFilter chain;
    SetFrameBitDepth(8);
    chain.AddFilter(8);
    ASSERT_TRUE(chain.ApplyAll(&frame));
    EXPECT_EQ(frame.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_RLE8);
    EXPECT_EQ(frame.GetBitsPerPixel(), 32);
    EXPECT_EQ(frame.GetXOffset(), -1);
    // Each plane covers the full row and skips what belongs elsewhere: here three pixels, then the
    // whole 32-bit value of the last one, alpha included.
    EXPECT_EQ(PlaneCodes(frame.GetPixels()), Concat({ { 0x83, 0x41 }, values[3] }));
    ASSERT_NE(frame.GetPlane4Pixels(), nullptr);
    EXPECT_EQ(PlaneCodes(frame.GetPlane4Pixels()), Concat({ { 0x82, 0x41 }, values[2], { 0x81 } }));
    ASSERT_NE(frame.GetPlane1Pixels(), nullptr);
    EXPECT_EQ(PlaneCodes(frame.GetPlane1Pixels()), Concat({ { 0x81, 0x41 }, values[1], { 0x82 } }));
    // A band without pixels gets neither plane nor row offsets, so users of a frame must expect
    // null for both.
    EXPECT_EQ(frame.GetPlane2Pixels(), nullptr);
    EXPECT_EQ(frame.GetPlane2RowOffsets(), nullptr);
    EXPECT_EQ(frame.GetPlane3Pixels(), nullptr);
}

TEST(FilterRLEColor0Test, OpaqueAndTranslucentFormKeepsTwoEncodingsOfTheTranslucentPixels)
{
    CFrame frame;
    // The limits differ from those of the band form: 5 is dropped, 6 and 250 are both translucent,
    // and 251 is opaque.
    MakeAlphaRow(frame, { 5, 6, 250, 251 });
    std::vector<CBytes> values;
    for (int i = 0; i < 4; ++i)
        values.push_back(CBytes(frame.GetPixels() + i * 4, frame.GetPixels() + i * 4 + 4));
    CFrameFilter chain;
    SetFrameBitDepth(16);
    chain.AddFilter(9);
    ASSERT_TRUE(chain.ApplyAll(&frame));
    EXPECT_EQ(frame.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_RLE_ALPHA);
    EXPECT_EQ(PlaneCodes(frame.GetPixels()), Concat({ { 0x83, 0x41 }, values[3] }));
    const CBytes translucent = Concat({ { 0x81, 0x42 }, values[1], values[2], { 0x81 } });
    ASSERT_NE(frame.GetPlane4Pixels(), nullptr);
    ASSERT_NE(frame.GetPlane3Pixels(), nullptr);
    EXPECT_EQ(PlaneCodes(frame.GetPlane4Pixels()), translucent);
    EXPECT_EQ(PlaneCodes(frame.GetPlane3Pixels()), translucent);
    // The bytes are equal but the memory is separate: the depth filter can later rewrite plane 4
    // to colours and plane 3 to bare alphas, which one shared buffer could not hold.
    EXPECT_NE(frame.GetPlane3Pixels(), frame.GetPlane4Pixels());
    EXPECT_EQ(frame.GetPlane1Pixels(), nullptr);
    EXPECT_EQ(frame.GetPlane2Pixels(), nullptr);

    CFrame opaque;
    MakeAlphaRow(opaque, { 255, 0, 251 });
    CFrameFilter again;
    again.AddFilter(9);
    ASSERT_TRUE(again.ApplyAll(&opaque));
    EXPECT_EQ(opaque.GetPlane3Pixels(), nullptr);
    EXPECT_EQ(opaque.GetPlane4Pixels(), nullptr);
    EXPECT_EQ(opaque.GetPlane4RowOffsets(), nullptr);
}

TEST(FilterRLEColor0Test, TargetsWithoutARunLengthFormAreRefusedBeforeAnythingChanges)
{
    // Neither filter mode encodes for a depth of 24. The 32-bit frame holds an alpha of 3, which
    // encoding would drop, so a refusal that came too late would show in its bytes.
    SetFrameBitDepth(24);
    CFilterRLEColor0 translucentMode(1);
    CRect bounds;
    bounds.Set(0, 0, 3, 1);
    CFrame frame32;
    MakeAlphaRow(frame32, { 100, 255, 3 });
    const CBytes before(frame32.GetPixels(), frame32.GetPixels() + 12);
    EXPECT_FALSE(translucentMode.Apply(&frame32, bounds));
    EXPECT_EQ(frame32.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_PLAIN);
    EXPECT_EQ(CBytes(frame32.GetPixels(), frame32.GetPixels() + 12), before);

    CFrame frame24;
    frame24.Create(3, 1, 24);
    frame24.GetPixels()[4] = 99;
    CFilterRLEColor0 levels(0);
    EXPECT_FALSE(levels.Apply(&frame24, bounds));
    // Encoding widens a 24-bit frame to 32 bits, so a depth that is still 24 shows that the
    // refusal comes before that step.
    EXPECT_EQ(frame24.GetBitsPerPixel(), 24);
    EXPECT_EQ(frame24.GetPixels()[4], 99);
}

TEST(FilterRLEColor0Test, TwentyFourBitFramesAreEncodedThroughThirtyTwoBits)
{
    SetFrameBitDepth(16);
    CFrame frame;
    frame.Create(3, 1, 24);
    // The first pixel is black: at 8 or 16 bits its zero value would be skipped, while here it has
    // to come out as an opaque pixel in the literal.
    const uint8_t bgr[9] = { 0, 0, 0, 1, 2, 3, 4, 5, 6 };
    memcpy(frame.GetPixels(), bgr, 9);
    frame.SetOffset(-2, -3);
    CFrameFilter chain;
    chain.AddFilter(8);
    ASSERT_TRUE(chain.ApplyAll(&frame));
    EXPECT_EQ(frame.GetBitsPerPixel(), 32);
    EXPECT_EQ(frame.GetXOffset(), -2);
    EXPECT_EQ(frame.GetYOffset(), -3);
    // "Normal" makes every pixel opaque red, green, blue, alpha, black included.
    EXPECT_EQ(PlaneCodes(frame.GetPixels()), (CBytes{ 0x43, 0, 0, 0, 255, 3, 2, 1, 255, 6, 5, 4, 255 }));
}

// Ten pixels of one colour whose alpha steps by 4: each 32-bit variant's equality decides
// between one repeat and literals.
TEST(FilterRLEColor0Test, ThirtyTwoBitVariantsCompareAsTheirTargetsWould)
{
    struct CCase
    {
        ERunLengthVariant   m_Variant;
        uint32_t            m_Layout;
        CBytes              m_Codes;        // the code bytes only
    };
    const CCase cases[] = {
        { RLE_VARIANT_ALPHA_LEVELS, FRAME_LAYOUT_RLE8, { 0x0A } },
        { RLE_VARIANT_OPAQUE_8, FRAME_LAYOUT_RLE_ALPHA, { 0x0A } },
        { RLE_VARIANT_OPAQUE_16, FRAME_LAYOUT_RLE_ALPHA, { 0x0A } },
        { RLE_VARIANT_TRANSLUCENT_8, FRAME_LAYOUT_RLE_ALPHA, { 0x4A } },
        { RLE_VARIANT_TRANSLUCENT_16, FRAME_LAYOUT_RLE_ALPHA, { 0x4A } },   // alpha >> 3 differs
    };
    for (const CCase& c : cases) {
        SCOPED_TRACE(int(c.m_Variant));
        CFrame frame;
        frame.Create(10, 1, 32);
        for (int i = 0; i < 10; ++i) {
            // Alphas run from 100 to 136. Shifted right by 3 they give 12, 13, 13, 14, 14 and so
            // on up to 17, so at most two neighbours agree, too few for a repeat. Variants that
            // ignore alpha see ten equal pixels, two more than the threshold.
            const uint8_t pixel[4] = { 200, 100, 50, uint8_t(100 + 4 * i) };
            memcpy(frame.GetPixels() + i * 4, pixel, 4);
        }
        ASSERT_TRUE(CFilterRLEColor0::SEncodeRunLengthPlane(&frame, c.m_Variant));
        EXPECT_EQ(frame.GetFormat() & FRAME_LAYOUT_MASK, c.m_Layout);
        const CBytes codes = PlaneCodes(frame.GetPixels());
        EXPECT_EQ(codes[0], c.m_Codes[0]);
        // One repeated value takes 1 + 4 bytes, ten literal values 1 + 10 x 4.
        EXPECT_EQ(codes.size(), c.m_Codes[0] == 0x0A ? 5u : 41u);
    }
}

TEST(FilterRLEColor0Test, DithersPutColoursOnTheGridOrThePaletteAndKeepAlpha)
{
    CFrame grid;
    grid.Create(16, 8, 32);
    for (int i = 0; i < 128; ++i) {
        uint8_t* p = grid.GetPixels() + i * 4;
        p[0] = uint8_t(i * 2);
        p[1] = uint8_t(255 - i);
        p[2] = uint8_t(i * 7);
        p[3] = uint8_t(i);
    }
    CFilterRLEColor0::SDitherTo565Grid(&grid);
    for (int i = 0; i < 128; ++i) {
        const uint8_t* p = grid.GetPixels() + i * 4;
        EXPECT_EQ(p[3], i);
        for (int channel = 0; channel < 3; ++channel) {
            const int steps = channel == 1 ? 63 : 31;
            // Finds the channel's nearest step and goes back to 8 bits; only a value on the grid
            // returns to itself. With 31 steps, 33 gives step 4, and 4 / 31 x 255 = 32.9 rounds to
            // 33, while 32 also gives step 4 and would fail.
            const int step = (p[channel] * steps + 127) / 255;
            EXPECT_EQ(p[channel], int(float(step) / float(steps) * 255.0f + 0.5f)) << i << " " << channel;
        }
    }

    CGamePaletteScope scope;
    CColorTable palette;
    CGamePaletteScope::SetEntries(palette, { { 1, 0, 0, 0 }, { 2, 255, 255, 255 }, { 3, 255, 0, 0 } });
    SetGamePalette(palette);
    CFrame dithered;
    dithered.Create(8, 2, 32);
    for (int i = 0; i < 16; ++i) {
        uint8_t* p = dithered.GetPixels() + i * 4;
        p[0] = 128;
        p[1] = p[2] = uint8_t(i * 3);
        p[3] = 77;
    }
    CFilterRLEColor0::SDitherToGamePalette(&dithered);
    for (int i = 0; i < 16; ++i) {
        const uint8_t* p = dithered.GetPixels() + i * 4;
        EXPECT_EQ(p[3], 77);
        const CBytes colour(p, p + 3);
        // The pixel receives the colour of a palette entry, not its index, so the frame stays at
        // 32 bits. The fourth colour is accepted too, though it is not among the three entries set
        // above.
        EXPECT_TRUE(colour == CBytes({ 0, 0, 0 }) || colour == CBytes({ 255, 255, 255 }) ||
                    colour == CBytes({ 255, 0, 0 }) || colour == CBytes({ 77, 33, 201 }))
            << i;
    }
}

// Encoded and drawn back with "Transparent Mask", a frame shows its own pixels.
TEST(FilterRLEColor0Test, EncodedFramesDrawBackAsTheirPixels)
{
    CBlitTypeList& list = CBlitTypeList::Get();
    CBlitType* mask = list.GetValue(uint32_t(list.FindIndex("Transparent Mask", -1)));
    ASSERT_NE(mask, nullptr);
    for (uint32_t depth : { 8u, 16u }) {
        SCOPED_TRACE(depth);
        CFrame source;
        source.Create(150, 3, depth);
        const size_t bytes = 150 * 3 * depth / 8;
        // Every 35 bytes start with seven zeros, which give skips, and up to twenty 9s in a row
        // give repeats at both depths, since ten equal 16-bit pixels still exceed the threshold of
        // 8.
        for (size_t i = 0; i < bytes; ++i)
            source.GetPixels()[i] = uint8_t((i / 7) % 5 == 0 ? 0 : (i % 40 < 20 ? 9 : i));
        CFrame encoded;
        encoded.CopyFrame(&source);
        CFrameFilter chain;
        chain.AddFilter(8);
        ASSERT_TRUE(chain.ApplyAll(&encoded));
        // A frame left plain would draw back just as well and prove nothing about the encoder.
        ASSERT_NE(encoded.GetFormat() & FRAME_LAYOUT_MASK, FRAME_LAYOUT_PLAIN);
        CFrame drawn;
        drawn.Create(150, 3, depth);
        // Skipped pixels are not drawn, so they match the source's zeros only if the new frame
        // starts out as zeros.
        drawn.BlitAt(&encoded, 0, 0, mask);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(RowBytes(drawn, row), RowBytes(source, row)) << row;
    }
}

} // namespace
