// "Blit As Shadow": the darkening under opaque and partly transparent pixels, the two weights of
// a fully opaque translucent pixel, the walks cut at the edges, blit alphas other than 1.0, the
// plain sources drawn as their run-length form, and the vector loops against the portable ones.
#include "BlitAsShadow.h"
#include "BlitModeTestSupport.h"
#include "BlitTablesTestSupport.h"
#include "ColorTables.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace BlitModeTest;

namespace {

const uint32_t WHITE = 0xFFFF;

struct CShadowFixture : public ::testing::Test
{
    CBlitTablesScope m_Tables;
    CBlitAsShadow& m_Shadow = CBlitAsShadow::SInstance();
    void TearDown() override
    {
        m_Shadow.SetAlpha(1.0f);
        g_BlitAvx512Rows = true;
        g_BlitAvx2Rows = true;
        g_BlitVectorRows = true;
    }
};

// The row forms of 32-bit pictures onto 32 bits: the AVX-512 rows and the AVX2 rows (each where
// the processor has them), the four-a-step rows and the portable rows.
const char* const kRowForms[] = { "avx-512", "avx2", "four a step", "portable" };
const int kRowFormCount = 4;

void UseRowForm(int form)
{
    g_BlitAvx512Rows = form == 0;
    g_BlitAvx2Rows = form < 2;
    g_BlitVectorRows = form < 3;
}

// One row of 5 pixels: plane 0 holds a literal run of 2 and a repeat run of 2 of the colours
// given, then skips one pixel.
void MakeOpaqueRow(CFrame& frame, uint32_t colourA, uint32_t colourB, uint32_t colourC)
{
    std::vector<uint8_t> row = { 0x42 };
    Push16(row, colourA);
    Push16(row, colourB);
    row.push_back(0x02);
    Push16(row, colourC);
    row.push_back(0x81);
    MakeRunLength(frame, 5, 16, FRAME_LAYOUT_RLE_ALPHA, { { row } });
}

// One row of 3 pixels: plane 0 skips them; plane 4 holds a literal run of 1 and a repeat run of
// 2, both with the same alpha byte.
void MakeTranslucentRow(CFrame& frame, uint8_t alpha)
{
    std::vector<uint8_t> row4 = { 0x41 };
    Push16(row4, 0x1234);
    row4.push_back(0x02);
    Push16(row4, 0x4321);
    MakeRunLength(frame, 3, 16, FRAME_LAYOUT_RLE_ALPHA, { { { 0x83 } }, {}, {}, { { alpha, alpha } }, { row4 } });
}

} // namespace

TEST_F(CShadowFixture, IsBoundWithItsPairs)
{
    EXPECT_EQ(&m_Shadow, CBlitTypeList::Get().GetValue(BLIT_TYPE_BLIT_AS_SHADOW));
    EXPECT_EQ(4u, m_Shadow.GetFunctionCount());
    const uint32_t pairs[][4] = { { 16, 4, 16, 0 }, { 16, 0, 16, 0 }, { 32, 0, 16, 0 }, { 32, 0, 32, 0 } };
    for (const auto& pair : pairs)
        EXPECT_NE(nullptr, m_Shadow.FindBlitFunction(pair[0], pair[1], pair[2], pair[3])) << pair[0] << " " << pair[1];
    // No other pair draws: 8-bit pictures, 24-bit ones and run-length pictures onto 32 bits.
    EXPECT_EQ(nullptr, m_Shadow.FindBlitFunction(8, 0, 8, 0));
    EXPECT_EQ(nullptr, m_Shadow.FindBlitFunction(24, 0, 24, 0));
    EXPECT_EQ(nullptr, m_Shadow.FindBlitFunction(16, 4, 32, 0));
    EXPECT_EQ(nullptr, m_Shadow.FindBlitFunction(16, 0, 32, 0));
}

TEST_F(CShadowFixture, OpaqueRunsDarkenByTheFixedWeight)
{
    const struct { uint32_t m_Destination, m_Expected; } cases[] = {
        { WHITE, Pack565(19, 38, 19) },
        { 0, 0 },
        { Pack565(1, 0, 0), 0 },                        // 1 minus the ceiling of 12 / 32
        { Pack565(0, 1, 1), 0 },
        { Pack565(16, 32, 8), Pack565(10, 19, 5) },
    };
    for (const auto& c : cases) {
        CFrame source, destination;
        MakeOpaqueRow(source, 0x1111, 0x2222, 0x3333);
        MakePlain(destination, 5, 1, 16);
        for (int x = 0; x < 5; ++x)
            SetPixel16(destination, x, 0, c.m_Destination);
        DrawWhole(m_Shadow, source, destination);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.m_Expected, Pixel16(destination, x)) << std::hex << c.m_Destination << " at " << x;
        EXPECT_EQ(c.m_Destination, Pixel16(destination, 4)) << "the skipped pixel";
    }
}

TEST_F(CShadowFixture, SourceColoursMakeNoDifference)
{
    CFrame first, second, a, b;
    MakeOpaqueRow(first, 0, 0, 0);
    MakeOpaqueRow(second, 0xFFFF, 0x8000, 0x0001);
    MakeRandom(a, 5, 1, 16, 11);
    CopyPlain(a, b);
    DrawWhole(m_Shadow, first, a);
    DrawWhole(m_Shadow, second, b);
    EXPECT_TRUE(SamePixels(a, b));
}

TEST_F(CShadowFixture, PartlyTransparentWeightsFollowTheRunKind)
{
    // Literal runs weigh floor(100 x alpha / 255), repeat runs (alpha x 100) >> 8.
    const struct { uint8_t m_Alpha; uint32_t m_Literal, m_Repeat; } cases[] = {
        { 255, Pack565(19, 38, 19), Pack565(19, 39, 19) },     // weights 100 and 99
        { 128, Pack565(25, 51, 25), Pack565(25, 51, 25) },     // 50 and 50
        { 6, WHITE, WHITE },                                   // 2 and 2: below a field's step
        { 0, WHITE, WHITE },
    };
    for (const auto& c : cases) {
        CFrame source, destination;
        MakeTranslucentRow(source, c.m_Alpha);
        MakePlain(destination, 3, 1, 16, 0xFF);
        DrawWhole(m_Shadow, source, destination);
        EXPECT_EQ(c.m_Literal, Pixel16(destination, 0)) << int(c.m_Alpha);
        EXPECT_EQ(c.m_Repeat, Pixel16(destination, 1)) << int(c.m_Alpha);
        EXPECT_EQ(c.m_Repeat, Pixel16(destination, 2)) << int(c.m_Alpha);
    }
}

TEST_F(CShadowFixture, ClippedWalkDarkensOnlyInsideTheRectangle)
{
    // A literal run of 6 and a repeat run of 4; every pixel but those inside stays white.
    std::vector<uint8_t> row = { 0x46 };
    for (int i = 0; i < 6; ++i)
        Push16(row, 0x0841 * uint32_t(i + 1));
    row.push_back(0x04);
    Push16(row, 0x7777);
    CFrame source;
    MakeRunLength(source, 10, 16, FRAME_LAYOUT_RLE_ALPHA, { { row, row } });
    const struct { CRect m_Source, m_Destination; int m_First, m_End; int m_Rows; } cases[] = {
        { Rect(2, 0, 8, 1), Rect(2, 0, 8, 1), 2, 8, 1 },      // both runs cut
        { Rect(0, 0, 7, 2), Rect(0, 0, 7, 2), 0, 7, 2 },      // starts at 0, ends short of the width
        { Rect(0, 1, 10, 2), Rect(0, 0, 10, 1), 0, 10, 1 },   // the full-width walk of the second row
        { Rect(5, 0, 10, 1), Rect(0, 1, 5, 2), 0, 5, 1 },     // moved left onto the second row
    };
    for (const auto& c : cases) {
        CFrame destination;
        MakePlain(destination, 10, 2, 16, 0xFF);
        Draw(m_Shadow, source, c.m_Source, destination, c.m_Destination);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside = x >= c.m_First && x < c.m_End && y >= c.m_Destination.top
                                 && y < c.m_Destination.top + c.m_Rows;
                EXPECT_EQ(inside ? Pack565(19, 38, 19) : WHITE, Pixel16(destination, x, y))
                    << c.m_Source.left << "-" << c.m_Source.right << " at " << x << "," << y;
            }
    }
}

TEST_F(CShadowFixture, OtherBlitAlphasScaleEveryWeight)
{
    // Each weight w becomes row[w] of the blit alpha's row: at 0.5 (byte 128) 100 becomes 50 and
    // 99 becomes 49; at 0.25 (byte 64) 25 and 24; at 0 nothing darkens.
    const struct { float m_Alpha; uint32_t m_Expected; } cases[] = {
        { 0.5f, Pack565(25, 51, 25) }, { 0.25f, Pack565(28, 57, 28) }, { 0.0f, WHITE },
    };
    for (const auto& c : cases) {
        m_Shadow.SetAlpha(c.m_Alpha);
        CFrame opaque, translucent, destination, destination4;
        MakeOpaqueRow(opaque, 1, 2, 3);
        MakeTranslucentRow(translucent, 255);
        MakePlain(destination, 5, 1, 16, 0xFF);
        MakePlain(destination4, 3, 1, 16, 0xFF);
        DrawWhole(m_Shadow, opaque, destination);
        DrawWhole(m_Shadow, translucent, destination4);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(c.m_Expected, Pixel16(destination, x)) << c.m_Alpha;
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(c.m_Expected, Pixel16(destination4, x)) << c.m_Alpha;
        EXPECT_EQ(uint32_t(m_Shadow.GetAlphaByte()), g_pCurrentAlphaRow[255]);
    }
}

TEST_F(CShadowFixture, PlainSixteenBitSourcesDarkenWhereTheyAreNotZero)
{
    CFrame source, destination;
    MakePlain(source, 3, 1, 16);
    SetPixel16(source, 1, 0, 1);
    SetPixel16(source, 2, 0, 0xFFFF);
    MakePlain(destination, 3, 1, 16, 0xFF);
    DrawWhole(m_Shadow, source, destination);
    EXPECT_EQ(WHITE, Pixel16(destination, 0));
    EXPECT_EQ(Pack565(19, 38, 19), Pixel16(destination, 1));
    EXPECT_EQ(Pack565(19, 38, 19), Pixel16(destination, 2));
}

TEST_F(CShadowFixture, PlainThirtyTwoBitSourcesDarkenByTheirAlphaBand)
{
    // 251 and above weigh 100, 6 to 250 floor(100 x alpha / 255), 5 and below nothing; at
    // another blit alpha each weight w becomes row[w]. Rows of 9 pixels go through the vector
    // blocks and the tail alike.
    const struct { float m_Blit; uint8_t m_Alpha; uint32_t m_Expected16; uint8_t m_Expected32[3]; } cases[] = {
        { 1.0f, 255, Pack565(19, 38, 19), { 155, 0, 78 } },
        { 1.0f, 251, Pack565(19, 38, 19), { 155, 0, 78 } },
        { 1.0f, 250, Pack565(19, 39, 19), { 157, 0, 79 } },     // weight 98
        { 1.0f, 128, Pack565(25, 51, 25), { 205, 0, 103 } },    // weight 50
        { 1.0f, 6, WHITE, { 253, 0, 127 } },                    // weight 2
        { 1.0f, 5, WHITE, { 255, 1, 128 } },
        { 1.0f, 0, WHITE, { 255, 1, 128 } },
        { 0.5f, 255, Pack565(25, 51, 25), { 205, 0, 103 } },    // weight row[100] = 50
        { 0.5f, 128, Pack565(28, 57, 28), { 230, 0, 115 } },    // weight row[50] = 25
        { 0.5f, 5, WHITE, { 255, 1, 128 } },
    };
    for (const auto& c : cases) {
        m_Shadow.SetAlpha(c.m_Blit);
        CFrame source, destination16, destination32;
        MakePlain(source, 9, 1, 32, 0x55);
        MakePlain(destination16, 9, 1, 16, 0xFF);
        MakePlain(destination32, 9, 1, 32);
        const uint8_t before[4] = { 255, 1, 128, 77 };
        for (int x = 0; x < 9; ++x) {
            Bytes(source, x)[3] = c.m_Alpha;
            memcpy(Bytes(destination32, x), before, 4);
        }
        DrawWhole(m_Shadow, source, destination16);
        DrawWhole(m_Shadow, source, destination32);
        for (int x = 0; x < 9; ++x) {
            EXPECT_EQ(c.m_Expected16, Pixel16(destination16, x)) << c.m_Blit << " " << int(c.m_Alpha) << " at " << x;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(c.m_Expected32[i], Bytes(destination32, x)[i])
                    << c.m_Blit << " " << int(c.m_Alpha) << " byte " << i << " at " << x;
            EXPECT_EQ(77, Bytes(destination32, x)[3]) << "the alpha byte stays";
        }
    }
}

TEST_F(CShadowFixture, ThirtyTwoBitRowsDarkenByTheExactWeightAtEveryWidth)
{
    // One alpha for the whole picture, drawn into the middle of a destination row one pixel
    // wider on each side, over widths that end in every step of every row form and in their
    // tails: each pixel inside darkens to the bytes given (alpha byte kept), the pixels either
    // side and the row below stay.
    const struct { float m_Blit; uint8_t m_Alpha; uint8_t m_Expected[3]; } cases[] = {
        { 1.0f, 255, { 155, 0, 78 } },      // weight 100: c x 156 >> 8
        { 1.0f, 251, { 155, 0, 78 } },
        { 1.0f, 250, { 157, 0, 79 } },      // weight 98
        { 1.0f, 77, { 225, 0, 113 } },      // weight 30
        { 1.0f, 6, { 253, 0, 127 } },       // weight 2
        { 1.0f, 5, { 255, 1, 128 } },
        { 1.0f, 0, { 255, 1, 128 } },
        { 0.5f, 255, { 205, 0, 103 } },     // weight 50
        { 0.5f, 77, { 240, 0, 120 } },      // weight 15
        { 0.0f, 255, { 255, 1, 128 } },
    };
    // The long rows start one pixel into the destination row, so that rows long enough to be
    // brought onto whole cache lines first take the masked step that does it.
    const int32_t widths[] = { 1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 97,
                               255, 256, 257, 301 };
    const uint8_t before[4] = { 255, 1, 128, 77 };
    for (const auto& c : cases)
        for (int32_t width : widths)
            for (int form = 0; form < kRowFormCount; ++form) {
                m_Shadow.SetAlpha(c.m_Blit);
                CFrame source, destination;
                MakePlain(source, uint32_t(width), 1, 32, 0x55);
                MakePlain(destination, uint32_t(width + 2), 2, 32);
                for (int32_t x = 0; x < width; ++x)
                    Bytes(source, x)[3] = c.m_Alpha;
                for (int32_t y = 0; y < 2; ++y)
                    for (int32_t x = 0; x < width + 2; ++x)
                        memcpy(destination.GetPixels() + 4 * (size_t(y) * destination.GetStride() + size_t(x)),
                               before, 4);
                UseRowForm(form);
                Draw(m_Shadow, source, Rect(0, 0, width, 1), destination, Rect(1, 0, width + 1, 1));
                UseRowForm(0);
                for (int32_t y = 0; y < 2; ++y)
                    for (int32_t x = 0; x < width + 2; ++x) {
                        const uint8_t* d = destination.GetPixels() + 4 * (size_t(y) * destination.GetStride() + size_t(x));
                        const bool inside = y == 0 && x >= 1 && x <= width;
                        for (int i = 0; i < 4; ++i)
                            ASSERT_EQ(inside && i < 3 ? c.m_Expected[i] : before[i], d[i])
                                << kRowForms[form] << ": blit " << c.m_Blit << ", alpha " << int(c.m_Alpha)
                                << ", width " << width << ", byte " << i << " at " << x << "," << y;
                    }
            }
}

TEST_F(CShadowFixture, PlainPictureDarkensAsItsRunLengthForm)
{
    // The run-length form with every run a literal, drawn through the run-length pair, against the
    // plain picture, at two blit alphas and over a cut rectangle.
    CFrame picture, encoded;
    MakeSpritePicture(picture, 77, 9, 5);
    EncodeOpaqueAndTranslucent16(picture, encoded, 64);
    ASSERT_NE(nullptr, encoded.GetPlane4Pixels());
    const CRect rects[] = { Rect(0, 0, 77, 9), Rect(3, 2, 70, 8) };
    for (float alpha : { 1.0f, 0.5f })
        for (const CRect& rect : rects) {
            m_Shadow.SetAlpha(alpha);
            CFrame viaPlain, viaRunLength;
            MakeRandom(viaPlain, 77, 9, 16, 99);
            CopyPlain(viaPlain, viaRunLength);
            Draw(m_Shadow, picture, rect, viaPlain, rect);
            Draw(m_Shadow, encoded, rect, viaRunLength, rect);
            EXPECT_TRUE(SamePixels(viaPlain, viaRunLength)) << alpha << " " << rect.left;
        }
}

TEST_F(CShadowFixture, ThirtyTwoBitBlitsMatchTheRuleByteForByteOnEveryRowForm)
{
    // Random pictures with alphas in stretches (transparent, opaque, soft, and the band edges 5,
    // 6, 250 and 251), widths around every step of the vector rows, source rectangles cut at the
    // picture's edges and moved on the destination, at blit alphas 1.0, 0.5, 0 and random ones:
    // the AVX2 rows, the four-a-step rows and the portable rows each leave every byte of the
    // destination, padding and alpha bytes included, as the rule darkens it pixel by pixel.
    std::mt19937 random(6464);
    const uint8_t edges[] = { 5, 6, 250, 251, 1, 254 };
    const float blitAlphas[] = { 1.0f, 0.5f, 0.0f };
    int darkened = 0;
    for (int round = 0; round < 400; ++round) {
        const uint32_t sourceWidth = 1 + random() % 100, sourceHeight = 1 + random() % 3;
        const uint32_t destinationWidth = 1 + random() % 110, destinationHeight = 1 + random() % 4;
        CFrame source, destination;
        MakeRandom(source, sourceWidth, sourceHeight, 32, random());
        MakeRandom(destination, destinationWidth, destinationHeight, 32, random());
        uint8_t* pixels = source.GetPixels();
        const size_t count = size_t(source.GetStride()) * sourceHeight;
        for (size_t i = 0; i < count;) {
            const uint32_t kind = random() % 5, length = 1 + random() % (random() % 4 == 0 ? 70 : 12);
            for (uint32_t k = 0; k < length && i < count; ++k, ++i)
                pixels[4 * i + 3] = kind == 0 ? uint8_t(random() % 6) : kind == 1 ? uint8_t(251 + random() % 5)
                                  : kind == 2 ? uint8_t(random()) : kind == 3 ? edges[random() % 6]
                                  : uint8_t(random() % 2 ? 0 : 255);
        }
        // The destination rectangle lies inside its frame; the source rectangle may start before
        // the picture or reach past it.
        const int32_t left = int32_t(random() % destinationWidth), top = int32_t(random() % destinationHeight);
        const int32_t width = 1 + int32_t(random() % (destinationWidth - uint32_t(left)));
        const int32_t height = 1 + int32_t(random() % (destinationHeight - uint32_t(top)));
        const int32_t sourceLeft = random() % 4 == 0 ? -1 - int32_t(random() % 4)
                                                     : int32_t(random() % (sourceWidth + 2));
        const int32_t sourceTop = random() % 4 == 0 ? -1 : int32_t(random() % sourceHeight);
        const CRect sourceRect = Rect(sourceLeft, sourceTop, sourceLeft + width, sourceTop + height);
        const CRect destinationRect = Rect(left, top, left + width, top + height);
        const float blitAlpha = round % 4 < 3 ? blitAlphas[round % 4] : float(random() % 256) / 255.0f;
        m_Shadow.SetAlpha(blitAlpha);

        const size_t bytes = size_t(destination.GetStride()) * destinationHeight * 4;
        std::vector<uint8_t> expected(destination.GetPixels(), destination.GetPixels() + bytes);
        const std::vector<uint8_t> before = expected;
        uint8_t weights[256];
        ShadowWeights(EnterBlitAlpha(&m_Shadow), weights);
        CPlainRows rows;
        if (SetUpPlainRows(&source, sourceRect, &destination, destinationRect, rows)) {
            const size_t first = size_t(rows.m_pDestination - destination.GetPixels());
            for (int32_t y = 0; y < rows.m_Height; ++y)
                for (int32_t x = 0; x < rows.m_Width; ++x) {
                    const uint8_t alpha = rows.m_pSource[size_t(y) * size_t(rows.m_SourceStep) + 4 * size_t(x) + 3];
                    uint8_t* d = &expected[first + size_t(y) * size_t(rows.m_DestinationStep) + 4 * size_t(x)];
                    for (int c = 0; c < 3; ++c)
                        d[c] = uint8_t(ShadowDarkenByte(d[c], weights[alpha]));
                }
        }
        darkened += expected != before;

        for (int form = 0; form < kRowFormCount; ++form) {
            CFrame drawn;
            MakePlain(drawn, destinationWidth, destinationHeight, 32);
            memcpy(drawn.GetPixels(), before.data(), before.size());
            UseRowForm(form);
            Draw(m_Shadow, source, sourceRect, drawn, destinationRect);
            UseRowForm(0);
            ASSERT_EQ(0, memcmp(expected.data(), drawn.GetPixels(), expected.size()))
                << kRowForms[form] << ": round " << round << ", " << width << " x " << height << " from " << sourceLeft
                << "," << sourceTop << " of " << sourceWidth << " x " << sourceHeight << " to " << left << "," << top
                << ", blit alpha " << blitAlpha;
        }
    }
    EXPECT_GT(darkened, 150) << "half the rounds at a blit alpha above 0 darken something";
}

TEST_F(CShadowFixture, OneVisiblePixelAmongTransparentOnesStillDarkens)
{
    // A row of 40 pixels of alphas 0 to 5 but one, at every place (in every step of the vector
    // rows and in the tail): only that pixel darkens, and not at all where it is 5 itself.
    const struct { uint8_t m_Alpha, m_Expected; } cases[] = {
        { 6, 198 },         // weight 2, the lightest that darkens
        { 128, 160 },       // weight 50
        { 251, 121 },       // weight 100
        { 5, 200 },
    };
    std::mt19937 random(65);
    for (const auto& c : cases)
        for (int place = 0; place < 40; ++place)
            for (int form = 0; form < kRowFormCount; ++form) {
                CFrame source, destination;
                MakeRandom(source, 40, 1, 32, random());
                for (int x = 0; x < 40; ++x)
                    Bytes(source, x)[3] = x == place ? c.m_Alpha : uint8_t(random() % 6);
                MakePlain(destination, 40, 1, 32, 200);
                UseRowForm(form);
                DrawWhole(m_Shadow, source, destination);
                UseRowForm(0);
                for (int x = 0; x < 40; ++x)
                    for (int i = 0; i < 4; ++i)
                        ASSERT_EQ(x == place && i < 3 ? c.m_Expected : 200, Bytes(destination, x)[i])
                            << kRowForms[form] << ": alpha " << int(c.m_Alpha) << " at " << place << ", byte " << i
                            << " of " << x;
            }
}

TEST_F(CShadowFixture, SpanEntriesOfCountZeroWriteNothing)
{
    const SpanTable* tables = CBlitAsShadow::SGetSpanTables();
    const uint8_t source[4] = { 1, 2, 3, 4 }, alphas[2] = { 255, 255 };
    for (int t = 0; t < 8; ++t) {
        uint8_t destination[4] = { 0xFF, 0xFF, 0xFF, 0xFF };
        const bool literal = t % 2 == 0;
        tables[t][0](destination, literal ? CSpanArg(source) : CSpanArg(0x12340000u),
                     literal ? CSpanArg(alphas) : CSpanArg(255u), 0);
        for (uint8_t byte : destination)
            EXPECT_EQ(0xFF, byte) << "table " << t;
    }
}

TEST(ShadowLoopsTest, VectorLoopsMatchThePortableOnesBitForBit)
{
    CBlitTablesScope tables;
    std::mt19937 random(2828);
    const int32_t alphaRows[] = { 0, 1, 2, 64, 128, 200, 254 };
    for (int round = 0; round < 800; ++round) {
        const uint32_t count = random() % 70, offset = random() % 4, sourceOffset = random() % 4;
        const uint32_t weight = random() % 256;
        // Source pixels in runs of one alpha band (so that whole blocks of opaque or transparent
        // pixels occur), keyed 16-bit pixels often 0.
        std::vector<uint8_t> sourceBytes(4 * 80 + 12), a(4 * 80 + 4), b;
        for (auto& byte : sourceBytes)
            byte = uint8_t(random() % 3 == 0 ? 0 : random());
        uint8_t* source = sourceBytes.data() + sourceOffset;
        for (size_t p = 0; p < 81;) {
            const uint32_t band = random() % 4;
            for (size_t n = 1 + random() % 12; n > 0 && p < 81; --n, ++p)
                source[4 * p + 3] = uint8_t(band == 0 ? 251 + random() % 5 : band == 1 ? random() % 6
                                            : band == 2 ? (random() % 2 ? 1 : 254) : random());
        }
        for (auto& byte : a)
            byte = uint8_t(random());
        // Any weights at all, weights alike within each band, or the tables the blits build at
        // blit alpha 1.0 and at other blit alphas (which the vector rows work out from the alpha
        // bytes instead of looking them up).
        uint8_t weights[256];
        const int kind = round % 4;
        const uint8_t opaqueWeight = uint8_t(random());
        int32_t alphaRow = 255;
        if (kind < 2) {
            for (uint32_t alpha = 0; alpha < 256; ++alpha)
                weights[alpha] = uint8_t(kind == 0 ? (random() % 3 == 0 ? 0 : random())
                                         : alpha >= 251 ? opaqueWeight : alpha < 6 ? 0 : random());
        } else {
            alphaRow = kind == 2 ? 255 : round % 8 == 3 ? alphaRows[random() % 7] : int32_t(random() % 256);
            SetCurrentAlphaRow(alphaRow);
            ShadowWeights(kind == 2, weights);
            SetCurrentAlphaRow(255);
        }
        const CShadowWeights wide(weights);
        // Neighbouring scales may give the same table (253 and 254 do); any of them will do.
        if (kind >= 2) {
            ASSERT_EQ(kind == 2 ? 255 : wide.m_Scale, wide.m_Scale) << "blit alpha 1.0 keeps its scale";
            ASSERT_LE(0, wide.m_Scale) << "the blit's own table keeps the rule at " << alphaRow;
        }
        const char* kinds[] = { "any weights", "banded", "at blit alpha 1.0", "at another blit alpha" };

        // Runs of one weight through the widest vector form the processor has, then the next.
        for (bool avx512 : { true, false }) {
            g_BlitAvx512Rows = avx512;
            b = a;
            ShadowDarkenRun565(a.data() + offset, count, weight);
            ShadowDarkenRun565Portable(b.data() + offset, count, weight);
            g_BlitAvx512Rows = true;
            ASSERT_EQ(a, b) << "run of " << count << " weight " << weight << (avx512 ? "" : ", avx-512 off");
        }

        // A literal run of partly transparent pixels at blit alpha 1.0, each pixel darkened by
        // its own alpha byte (any byte at all), through the widest form and pixel by pixel.
        b = a;
        const SpanFunction literal = CBlitAsShadow::SGetSpanTables()[2].m_Entries[0];
        literal(a.data() + offset, CSpanArg(), CSpanArg(source + 2), count);
        g_BlitAvx512Rows = false;
        literal(b.data() + offset, CSpanArg(), CSpanArg(source + 2), count);
        g_BlitAvx512Rows = true;
        ASSERT_EQ(a, b) << "literal run of " << count;

        ShadowDarkenKeyed565(a.data() + offset, source + 1, count, weight);
        ShadowDarkenKeyed565Portable(b.data() + offset, source + 1, count, weight);
        ASSERT_EQ(a, b) << "keyed run of " << count << " weight " << weight;

        const std::vector<uint8_t> before = a;
        ShadowDarkenRow32Portable(b.data() + offset, source, count, weights);
        ShadowDarkenRow32(a.data() + offset, source, count, wide);
        ASSERT_EQ(b, a) << "32-bit row of " << count << ", " << kinds[kind] << " " << alphaRow;
#if defined(__SSE2__)
        a = before;
        ShadowDarkenRow32Sse2(a.data() + offset, source, count, wide);
        ASSERT_EQ(b, a) << "four a step, 32-bit row of " << count << ", " << kinds[kind] << " " << alphaRow;
        if (BlitRowsHaveAvx2()) {
            a = before;
            ShadowDarkenRow32Avx2(a.data() + offset, source, count, wide);
            ASSERT_EQ(b, a) << "eight a step, 32-bit row of " << count << ", " << kinds[kind] << " " << alphaRow;
        }
        if (BlitRowsHaveAvx512()) {
            a = before;
            ShadowDarkenRow32Avx512(a.data() + offset, source, count, wide);
            ASSERT_EQ(b, a) << "sixteen a step, 32-bit row of " << count << ", " << kinds[kind] << " " << alphaRow;
        }
#endif
    }
}

TEST(ShadowLoopsTest, DarkeningMovesEachChannelTowardBlackByTheFlooredAmount)
{
    // channel + floor(a x (0 - channel) / scale), the floor taken of the negative quotient.
    auto darken = [](int32_t channel, int32_t a, int32_t scale) {
        return int32_t(channel + std::floor(double(a * (0 - channel)) / scale));
    };
    for (uint32_t weight : { 0u, 1u, 7u, 8u, 99u, 100u, 200u, 255u }) {
        for (uint32_t pixel = 0; pixel < 65536; pixel += 37) {
            const int32_t r = int32_t(pixel >> 11), g = int32_t(pixel >> 5) & 63, b = int32_t(pixel) & 31;
            const int32_t a5 = int32_t(weight >> 3), a6 = int32_t(weight >> 2);
            const uint32_t expected = Pack565(uint32_t(darken(r, a5, 32)), uint32_t(darken(g, a6, 64)),
                                              uint32_t(darken(b, a5, 32)));
            ASSERT_EQ(expected, ShadowDarken565(pixel, weight)) << pixel << " weight " << weight;
        }
        for (int32_t c = 0; c < 256; ++c)
            ASSERT_EQ(uint32_t(darken(c, int32_t(weight), 256)), ShadowDarkenByte(uint32_t(c), weight)) << c;
    }
}

// The weights kept for every blit alpha byte are those a blit built afresh from the tables: the
// same bytes, the same wide copies and the same rule, whichever order the bytes are asked in,
// and the same object on every later call.
TEST_F(CShadowFixture, KeptWeightsEqualTheWeightsBuiltForEveryBlitAlpha)
{
    const CShadowWeights* first[257] = {};
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t step = 0; step < 257; ++step) {
            // Blit alpha 1.0 last on the first pass, first on the second; the bytes in a
            // scattered order, so that no slot is built only because its neighbour was.
            const int32_t key = pass == 0 ? (step * 97) % 257 : 256 - step;
            uint8_t table[256];
            if (key == 256) {
                m_Shadow.SetAlpha(1.0f);
            } else {
                SetCurrentAlphaRow(key);
                m_Shadow.SetAlpha(float(key) / 255.0f);
                ASSERT_EQ(key, m_Shadow.GetAlphaByte());
            }
            ShadowWeights(key == 256, table);
            SetCurrentAlphaRow(255);
            const CShadowWeights fresh(table);
            const CShadowWeights& kept = BlitShadowWeights(&m_Shadow);
            ASSERT_EQ(0, memcmp(fresh.m_Bytes, kept.m_Bytes, sizeof fresh.m_Bytes)) << "alpha byte " << key;
            ASSERT_EQ(0, memcmp(fresh.m_Wide, kept.m_Wide, sizeof fresh.m_Wide)) << "alpha byte " << key;
            ASSERT_EQ(fresh.m_Scale, kept.m_Scale) << "alpha byte " << key;
            if (pass == 0)
                first[key] = &kept;
            else
                ASSERT_EQ(first[key], &kept) << "alpha byte " << key << " built twice";
        }
    }
    // Blit alpha 1.0 weighs as the byte 255 does, and bytes outside 0 to 255 as the nearest end.
    EXPECT_EQ(first[256], first[255]);
    EXPECT_EQ(&ShadowWeightsAt(-4), first[0]);
    EXPECT_EQ(&ShadowWeightsAt(300), first[255]);
}
