// "Blend Amplify Light": the amplification tables, the brightening of opaque light pixels and the
// white of partly transparent ones, the blend at other blit alphas, the walks cut at the edges,
// plain lights drawn as their run-length form, and the vector row loop against the portable one.
#include "BlitAmplifyLight.h"
#include "BlitModeTestSupport.h"
#include "BlitTablesTestSupport.h"
#include "BlitTrans.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace BlitModeTest;

namespace {

const uint32_t WHITE = 0xFFFF;

struct CAmplifyFixture : public ::testing::Test
{
    // Declared ahead of the light so that the tables scope is entered first; it lasts until after
    // TearDown.
    CBlitTablesScope m_Tables;
    CBlitAmplifyLight& m_Light = CBlitAmplifyLight::SInstance();
    // The light is a shared instance that outlives each test. Without this reset, a blit alpha or
    // a colour table set in one test would change the next, such as the one that expects no table
    // at first.
    void TearDown() override
    {
        m_Light.SetAlpha(1.0f);
        m_Light.GetColorTable()->Free();
    }
};

// One row of 5 pixels: plane 0 holds a literal run of 2 and a repeat run of 2 of one light
// colour, then skips one pixel.
void MakeLightRow(CFrame& frame, uint32_t light)
{
    // In the control bytes 0x40 marks a literal run and 0x80 a skip, with the count in the low
    // bits; a bare count is a repeat run. 0x42 is followed by two colours, 0x02 by one colour for
    // two pixels, and 0x81 by nothing: 2 + 2 + 1 = 5.
    std::vector<uint8_t> row = { 0x42 };
    Push16(row, light);
    Push16(row, light);
    row.push_back(0x02);
    Push16(row, light);
    row.push_back(0x81);
    MakeRunLength(frame, 5, 16, FRAME_LAYOUT_RLE_ALPHA, { { row } });
}

void FillRow16(CFrame& frame, uint32_t pixel)
{
    for (int x = 0; x < frame.GetWidth(); ++x)
        SetPixel16(frame, x, 0, pixel);
}

} // namespace

// Each lookup gives the source's depth and layout, then the destination's. The four pairs checked
// by function and the five checked only for presence make up the nine counted, so a pair added to
// the type has to be added here too.
TEST_F(CAmplifyFixture, IsBoundWithItsPairs)
{
    EXPECT_EQ(&m_Light, CBlitTypeList::Get().GetValue(BLIT_TYPE_BLEND_AMPLIFY_LIGHT));
    EXPECT_EQ(9u, m_Light.GetFunctionCount());
    EXPECT_EQ(&Blit8TableBlend, m_Light.FindBlitFunction(8, 0, 8, 0));
    EXPECT_EQ(&BlitTrans24To24, m_Light.FindBlitFunction(24, 0, 24, 0));
    EXPECT_EQ(&BlitTrans32To24, m_Light.FindBlitFunction(32, 0, 24, 0));
    EXPECT_EQ(&BlitTransRunLength24To24, m_Light.FindBlitFunction(24, 4, 24, 0));
    const uint32_t pairs[][4] = { { 16, 0, 16, 0 }, { 32, 0, 32, 0 }, { 32, 0, 16, 0 }, { 8, 2, 8, 0 }, { 16, 4, 16, 0 } };
    for (const auto& pair : pairs)
        EXPECT_NE(nullptr, m_Light.FindBlitFunction(pair[0], pair[1], pair[2], pair[3])) << pair[0];
    // Pairs the type does not handle answer null rather than a near match.
    EXPECT_EQ(nullptr, m_Light.FindBlitFunction(8, 0, 16, 0));
    EXPECT_EQ(nullptr, m_Light.FindBlitFunction(16, 4, 32, 0));
}

TEST(AmplifyTablesTest, ValuesDoubleAtFullLightAndSaturate)
{
    for (uint32_t d = 0; d < 32; ++d) {
        EXPECT_EQ(d, CBlitAmplifyLight::SAmplifyValue(d, 0));
        // Full light adds the destination to itself: 15 becomes 30, while 16 would become 32 and
        // stops at 31. A destination of 0 has nothing to amplify and stays 0 under any light.
        EXPECT_EQ(d <= 15 ? 2 * d : 31u, CBlitAmplifyLight::SAmplifyValue(d, 31));
        EXPECT_EQ(0u, CBlitAmplifyLight::SAmplifyValue(0, d));
    }
    EXPECT_EQ(13u, CBlitAmplifyLight::SAmplifyValue(10, 10));
    // These two sit on either side of the rounding point: 15/31 is 0.48 and adds nothing, 16/31 is
    // 0.52 and adds 1.
    EXPECT_EQ(1u, CBlitAmplifyLight::SAmplifyValue(1, 15));
    EXPECT_EQ(2u, CBlitAmplifyLight::SAmplifyValue(1, 16));
    // Every entry is d + the nearest whole number to d x s / 31 (never a half), capped at 31,
    // and stands shifted into each channel's place.
    const uint16_t* red = CBlitAmplifyLight::SGetRedTable();
    const uint16_t* green = CBlitAmplifyLight::SGetGreenTable();
    const uint16_t* blue = CBlitAmplifyLight::SGetBlueTable();
    for (uint32_t d = 0; d < 32; ++d)
        for (uint32_t s = 0; s < 32; ++s) {
            // Adding 31 before dividing by 62 rounds d x s / 31 to nearest in whole numbers: 10
            // and 10 give 231 / 62 = 3, so 13.
            const uint32_t v = std::min<uint32_t>(31, d + (2 * d * s + 31) / 62);
            ASSERT_EQ(v, CBlitAmplifyLight::SAmplifyValue(d, s)) << d << " " << s;
            // The destination picks the row of 32 and the light the place in it; swapping them
            // would give wrong values, as the sum is not symmetric.
            ASSERT_EQ(v << 11, red[d * 32 + s]);
            // Green is amplified as a five-bit value and placed at bit 6, so bit 5, the lowest of
            // its six bits, is always 0 in the result.
            ASSERT_EQ(v << 6, green[d * 32 + s]);
            ASSERT_EQ(v, blue[d * 32 + s]);
        }
}

TEST(AmplifyTablesTest, ByteAmplificationMatchesTheSinglePrecisionFormula)
{
    for (uint32_t d = 0; d < 256; ++d)
        for (uint32_t s = 0; s < 256; ++s) {
            // The added 0.5 makes the cut to a whole number round to nearest: 1 under 127 gives
            // 1.998, so 1, and 1 under 128 gives 2.002, so 2. All 65536 pairs are compared.
            const float value = float(d) + float(d * s) / 255.0f + 0.5f;
            const uint32_t expected = std::min<uint32_t>(255, uint32_t(int32_t(value)));
            ASSERT_EQ(expected, AmplifyLightByte(d, s)) << d << " " << s;
        }
}

TEST_F(CAmplifyFixture, OpaqueLightsBrightenInProportionToTheirColour)
{
    // Green passes through five bits: 20 is halved to 10, doubled by white to 20, and stands as
    // 40. Under a black light 21 is halved to 10 and comes back as 20, so even a light that adds
    // nothing changes an odd green.
    const struct { uint32_t m_Light, m_Destination, m_Expected; } cases[] = {
        { WHITE, Pack565(10, 20, 31), Pack565(20, 40, 31) },
        { Pack565(10, 20, 10), Pack565(10, 20, 10), Pack565(13, 26, 13) },
        { 0, Pack565(5, 21, 7), Pack565(5, 20, 7) },        // green loses its lowest bit
        { 0, Pack565(5, 20, 7), Pack565(5, 20, 7) },
        { WHITE, 0, 0 },                                    // black stays black
        { Pack565(31, 0, 0), Pack565(20, 0, 0), Pack565(31, 0, 0) },
    };
    for (const auto& c : cases) {
        CFrame source, destination;
        MakeLightRow(source, c.m_Light);
        MakePlain(destination, 5, 1, 16);
        FillRow16(destination, c.m_Destination);
        DrawWhole(m_Light, source, destination);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.m_Expected, Pixel16(destination, x)) << std::hex << c.m_Light << " at " << x;
        // A skipped pixel is not touched at all, so it would keep even an odd green.
        EXPECT_EQ(c.m_Destination, Pixel16(destination, 4)) << "the skipped pixel";
    }
}

TEST_F(CAmplifyFixture, PartlyTransparentLightsTurnWhiteAtEveryAlpha)
{
    // Plane 4 skips one pixel, then a literal run of 1 (black, alpha 1) and a repeat run of 2
    // (alpha 200).
    std::vector<uint8_t> row4 = { 0x81, 0x41 };
    Push16(row4, 0);
    row4.push_back(0x02);
    Push16(row4, 0x1234);
    CFrame source;
    // Plane 0 skips the whole row, leaving the pixels to plane 4 and their alphas to plane 3. Two
    // alphas serve three pixels, because a repeat run has one alpha as it has one colour.
    MakeRunLength(source, 4, 16, FRAME_LAYOUT_RLE_ALPHA, { { { 0x84 } }, {}, {}, { { 1, 200 } }, { row4 } });
    for (float alpha : { 1.0f, 0.5f, 0.0f }) {
        m_Light.SetAlpha(alpha);
        CFrame destination;
        MakePlain(destination, 4, 1, 16);
        FillRow16(destination, 0x0841);
        DrawWhole(m_Light, source, destination);
        EXPECT_EQ(0x0841u, Pixel16(destination, 0)) << alpha;
        // Neither the light's colour nor its alpha matters here: black at alpha 1 and 0x1234 at
        // alpha 200 both give white, even at blit alpha 0.
        for (int x = 1; x < 4; ++x)
            EXPECT_EQ(WHITE, Pixel16(destination, x)) << alpha << " at " << x;
    }
}

TEST_F(CAmplifyFixture, OtherBlitAlphasBlendTheOpaqueLights)
{
    // At 0.5 (byte 128) the opaque pixels move half-way toward the light: a black destination
    // under red 31 gets red 15 where amplification would have kept it black.
    const struct { float m_Alpha; uint32_t m_Light, m_Destination, m_Expected; } cases[] = {
        { 0.5f, Pack565(31, 0, 0), 0, Pack565(15, 0, 0) },
        { 0.5f, 0, Pack565(31, 0, 0), Pack565(15, 0, 0) },
        { 0.999f, Pack565(31, 0, 0), 0, Pack565(30, 0, 0) },
    };
    for (const auto& c : cases) {
        m_Light.SetAlpha(c.m_Alpha);
        CFrame source, destination;
        MakeLightRow(source, c.m_Light);
        MakePlain(destination, 5, 1, 16);
        FillRow16(destination, c.m_Destination);
        DrawWhole(m_Light, source, destination);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.m_Expected, Pixel16(destination, x)) << c.m_Alpha << " at " << x;
        // The draw leaves the alpha row of its blit alpha selected, and scaling a fully opaque 255
        // through that row must give the blit alpha byte itself.
        EXPECT_EQ(uint32_t(m_Light.GetAlphaByte()), g_pCurrentAlphaRow[255]);
    }
}

TEST_F(CAmplifyFixture, ClippedWalkLightsOnlyInsideTheRectangle)
{
    // Pixels 0 to 5 are one literal run and 6 to 9 one repeat run, so that the rectangles can cut
    // through both kinds.
    std::vector<uint8_t> row = { 0x46 };
    for (int i = 0; i < 6; ++i)
        Push16(row, WHITE);
    row.push_back(0x04);
    Push16(row, WHITE);
    CFrame source;
    MakeRunLength(source, 10, 16, FRAME_LAYOUT_RLE_ALPHA, { { row } });
    // The first rectangle enters inside the literal run and leaves inside the repeat run, the
    // second stops within the literal run, and the third starts within the repeat run. Source and
    // destination use the same rectangle, so pixel x lights pixel x.
    const struct { CRect m_Rect; int m_First, m_End; } cases[] = {
        { Rect(2, 0, 8, 1), 2, 8 }, { Rect(0, 0, 5, 1), 0, 5 }, { Rect(7, 0, 10, 1), 7, 10 },
    };
    for (const auto& c : cases) {
        CFrame destination;
        MakePlain(destination, 10, 1, 16);
        FillRow16(destination, Pack565(4, 8, 4));
        Draw(m_Light, source, c.m_Rect, destination, c.m_Rect);
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(x >= c.m_First && x < c.m_End ? Pack565(8, 16, 8) : Pack565(4, 8, 4), Pixel16(destination, x))
                << c.m_Rect.left << "-" << c.m_Rect.right << " at " << x;
    }
}

TEST_F(CAmplifyFixture, PlainSixteenBitLightsAmplifyWhereTheyAreNotZero)
{
    CFrame source;
    MakePlain(source, 3, 1, 16);
    SetPixel16(source, 1, 0, WHITE);
    SetPixel16(source, 2, 0, Pack565(10, 20, 10));
    // The first pixel's light is 0 and leaves the destination alone; blending it at 0.5 would have
    // darkened it. For white at 0.5, red goes from 10 to 20 and green from 20 to 41, the odd value
    // showing that the blend keeps all six green bits.
    const struct { float m_Alpha; uint32_t m_Expected[3]; } cases[] = {
        { 1.0f, { Pack565(10, 20, 31), Pack565(20, 40, 31), Pack565(13, 26, 31) } },
        { 0.5f, { Pack565(10, 20, 31), Pack565(20, 41, 31), Pack565(10, 20, 20) } },
    };
    for (const auto& c : cases) {
        m_Light.SetAlpha(c.m_Alpha);
        CFrame destination;
        MakePlain(destination, 3, 1, 16);
        FillRow16(destination, Pack565(10, 20, 31));
        DrawWhole(m_Light, source, destination);
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(c.m_Expected[x], Pixel16(destination, x)) << c.m_Alpha << " at " << x;
    }
}

TEST_F(CAmplifyFixture, PlainThirtyTwoBitLightsOntoThirtyTwoBits)
{
    const uint8_t light[3] = { 255, 10, 0 }, before[4] = { 100, 10, 50, 77 };
    // The source alpha sorts each pixel: 251 and up counts as opaque, 6 to 250 turns white, and 5
    // or less draws nothing. Only opaque pixels depend on the blit alpha. At 1.0 the first channel
    // becomes 100 + 100 x 255 / 255 = 200; at 0.5 it moves half-way from 100 to 255, giving 177.
    const struct { float m_Alpha; uint8_t m_SourceAlpha; uint8_t m_Expected[3]; } cases[] = {
        { 1.0f, 255, { 200, 10, 50 } },
        { 1.0f, 251, { 200, 10, 50 } },
        { 1.0f, 250, { 255, 255, 255 } },
        { 1.0f, 6, { 255, 255, 255 } },
        { 1.0f, 5, { 100, 10, 50 } },
        { 1.0f, 0, { 100, 10, 50 } },
        { 0.5f, 255, { 177, 10, 25 } },       // the 24-bit blend by the alpha byte 128
        { 0.5f, 128, { 255, 255, 255 } },
        { 0.5f, 5, { 100, 10, 50 } },
    };
    for (const auto& c : cases) {
        // Rows of 13 pixels go through the vector blocks and the tail alike.
        m_Light.SetAlpha(c.m_Alpha);
        CFrame source, destination;
        MakePlain(source, 13, 1, 32);
        MakePlain(destination, 13, 1, 32);
        for (int x = 0; x < 13; ++x) {
            memcpy(Bytes(source, x), light, 3);
            Bytes(source, x)[3] = c.m_SourceAlpha;
            memcpy(Bytes(destination, x), before, 4);
        }
        DrawWhole(m_Light, source, destination);
        for (int x = 0; x < 13; ++x) {
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(c.m_Expected[i], Bytes(destination, x)[i])
                    << c.m_Alpha << " " << int(c.m_SourceAlpha) << " at " << x;
            EXPECT_EQ(77, Bytes(destination, x)[3]) << "the alpha byte stays";
        }
    }
    // Channels saturate at 255.
    m_Light.SetAlpha(1.0f);
    CFrame source, destination;
    MakePlain(source, 1, 1, 32, 255);
    MakePlain(destination, 1, 1, 32);
    // Under a white, opaque light each channel doubles: 128 would reach 256 and is held at 255,
    // while 127 gives 254, the largest doubled value that fits.
    const uint8_t dark[4] = { 200, 128, 127, 0 };
    memcpy(Bytes(destination, 0), dark, 4);
    DrawWhole(m_Light, source, destination);
    EXPECT_EQ(255, Bytes(destination, 0)[0]);
    EXPECT_EQ(255, Bytes(destination, 0)[1]);
    EXPECT_EQ(254, Bytes(destination, 0)[2]);
    EXPECT_EQ(0, Bytes(destination, 0)[3]);
}

TEST_F(CAmplifyFixture, PlainLightLightsAsItsRunLengthForm)
{
    CFrame picture, encoded;
    MakeSpritePicture(picture, 77, 9, 17);
    EncodeOpaqueAndTranslucent16(picture, encoded, 64);
    // Without translucent pixels in plane 4 the comparison would cover only the opaque path.
    ASSERT_NE(nullptr, encoded.GetPlane4Pixels());
    // The second rectangle starts and ends inside the picture on all four sides, so clipping must
    // agree between the two forms as well.
    const CRect rects[] = { Rect(0, 0, 77, 9), Rect(3, 2, 70, 8) };
    for (float alpha : { 1.0f, 0.5f })
        for (const CRect& rect : rects) {
            m_Light.SetAlpha(alpha);
            CFrame viaPlain, viaRunLength;
            MakeRandom(viaPlain, 77, 9, 16, 123);
            // Both destinations start from the same pixels, so a difference can only come from the
            // two draws.
            CopyPlain(viaPlain, viaRunLength);
            Draw(m_Light, picture, rect, viaPlain, rect);
            Draw(m_Light, encoded, rect, viaRunLength, rect);
            EXPECT_TRUE(SamePixels(viaPlain, viaRunLength)) << alpha << " " << rect.left;
        }
}

TEST_F(CAmplifyFixture, EightBitRunLengthLightsBlendThroughTheTypesTable)
{
    CFrame source, destination;
    MakeRunLength(source, 3, 8, FRAME_LAYOUT_RLE8, { { { 0x41, 3, 0x02, 4 } } });
    MakePlain(destination, 3, 1, 8, 7);
    DrawWhole(m_Light, source, destination);
    EXPECT_EQ(7, Bytes(destination, 0)[0]) << "no table, nothing drawn";
    CColorTable* table = m_Light.GetColorTable();
    table->Allocate(COLOR_TABLE_BLEND);
    // The light's index picks the row of 256 and the destination's the entry: light 3 over 7 reads
    // entry 775, light 4 over 7 entry 1031.
    table->GetData()[3 * 256 + 7] = 99;
    table->GetData()[4 * 256 + 7] = 55;
    DrawWhole(m_Light, source, destination);
    EXPECT_EQ(99, Bytes(destination, 0)[0]);
    EXPECT_EQ(55, Bytes(destination, 1)[0]);
    EXPECT_EQ(55, Bytes(destination, 2)[0]);
    // The current table is set only for the length of a draw; a pointer left behind would dangle
    // once the table is freed.
    EXPECT_EQ(nullptr, g_pCurrentColorTable);
}

TEST(AmplifyLoopsTest, VectorRowMatchesThePortableOneBitForBit)
{
    // A constant seed gives the same rows on every run, so a mismatch can be repeated.
    std::mt19937 random(6006);
    static const uint8_t s_Alphas[] = { 0, 5, 6, 250, 251, 255 };
    for (int round = 0; round < 300; ++round) {
        // Counts run from 0 to 69, covering empty rows, rows shorter than one vector step, and the
        // tails after whole steps.
        const uint32_t count = random() % 70, offset = random() % 4;
        std::vector<uint8_t> source(4 * 80 + 8), a(4 * 80 + 4), b;
        // Pixels start at byte 1 + offset, which puts their alpha bytes where i modulo 4 equals
        // offset. About half of these take a value at the edge of an alpha class, which plain
        // random bytes would seldom hit.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = uint8_t(i % 4 == offset && random() % 2 ? s_Alphas[random() % 6] : random());   // alpha bytes
        for (auto& byte : a)
            byte = uint8_t(random());
        std::vector<uint8_t> expected = a;
        // The extra byte keeps source and destination at different alignments, so a loop relying
        // on aligned access would fail.
        AmplifyLightRow32Portable(expected.data() + offset, source.data() + 1 + offset, count);
        b = a;
        AmplifyLightRow32(b.data() + offset, source.data() + 1 + offset, count);
        // The whole buffers are compared, so a write before the row or past its end fails too.
        ASSERT_EQ(expected, b) << "row of " << count;
#if defined(__SSE2__)
        b = a;
        // Called by name because the general entry may choose another loop on this machine.
        AmplifyLightRow32Sse2(b.data() + offset, source.data() + 1 + offset, count);
        ASSERT_EQ(expected, b) << "four a step, row of " << count;
        // The wider loop may run only where the processor has the instructions; calling it
        // elsewhere would end in an illegal instruction.
        if (BlitRowsHaveAvx2()) {
            b = a;
            AmplifyLightRow32Avx2(b.data() + offset, source.data() + 1 + offset, count);
            ASSERT_EQ(expected, b) << "eight a step, row of " << count;
        }
#endif
    }
}
