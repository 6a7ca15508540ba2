// The brightness-corrected copies: the amount's clamp, steps and grey, each class's pairs, the
// exact arithmetic of each pair (saturating steps on 5- and 6-bit channels, add-and-clamp or
// (c x t) >> 8 on 8-bit ones, rounding into 16 bits), the run-length pair of the increasing
// 5-6-5 class, and the vector rows against the per-pixel form.
#include "BlitTestFrames.h"
#include "BlitTablesTestSupport.h"
#include "BlitNormal.h"
#include "BlitNormalTo555.h"
#include "BlitNormalWithGammaCorrection.h"
#include "ColorTables.h"
#include "RowFormsTestSupport.h"
#include "TestIsolation.h"

using namespace BlitTestFrames;

namespace {

// The tint colour and the vector switch are process-wide: every test starts from white and
// the vector rows.
const bool s_TintReset = TestIsolation::AddReset([] {
    SetCurrentTintColor(255, 255, 255, 255);
    g_BlitVectorRows = true;
    g_BlitAvx2Rows = true;
});

typedef CBlitNormalWithIncreasedGammaCorrection         CIncreased;
typedef CBlitNormalWithDecreasedGammaCorrection         CDecreased;
typedef CBlitNormalWithIncreasedGammaCorrectionTo555    CIncreased555;
typedef CBlitNormalWithDecreasedGammaCorrectionTo555    CDecreased555;

struct CGammaFixture : public ::testing::Test
{
    CBlitTablesScope    m_Tables;

    void TearDown() override
    {
        CIncreased::SInstance().SetAlpha(1.0f);
        CIncreased::SInstance().SetAmount(0);
        CDecreased::SInstance().SetAmount(0);
        CIncreased555::SInstance().SetAmount(0);
        CDecreased555::SInstance().SetAmount(0);
        SetCurrentTintColor(255, 255, 255, 255);
        GetGamePalette().Free();
    }

    // One 16-bit pixel through the type's 16 -> 16 pair.
    static uint32_t Correct16(CBlitType& type, uint32_t pixel)
    {
        CFrame source, destination;
        MakePlain(source, 1, 1, 16);
        MakePlain(destination, 1, 1, 16, 0xAA);
        SetPixel16(source, 0, 0, pixel);
        EXPECT_TRUE(DrawWhole(type, source, destination));
        return Pixel16(destination, 0);
    }

    // One pixel of the given bytes through the type; the destination's bytes.
    static std::vector<uint8_t> CorrectBytes(CBlitType& type, uint32_t sourceDepth, std::vector<uint8_t> pixel,
                                             uint32_t destinationDepth)
    {
        CFrame source, destination;
        MakePlain(source, 1, 1, sourceDepth);
        MakePlain(destination, 1, 1, destinationDepth, 0xAA);
        memcpy(source.GetPixels(), pixel.data(), pixel.size());
        EXPECT_TRUE(DrawWhole(type, source, destination));
        return std::vector<uint8_t>(destination.GetPixels(), destination.GetPixels() + destinationDepth / 8);
    }
};

uint32_t Pack565(uint32_t r, uint32_t g, uint32_t b)    { return (r << 11) | (g << 5) | b; }
uint32_t Pack555(uint32_t r, uint32_t g, uint32_t b)    { return (r << 10) | (g << 5) | b; }

TEST_F(CGammaFixture, SetAmountClampsAndSetsTheGreyOfTheTintColour)
{
    struct { int32_t m_Asked, m_Kept; uint8_t m_IncreasingGrey, m_DecreasingGrey; } cases[] = {
        { -5, 0, 0, 255 }, { 0, 0, 0, 255 }, { 8, 8, 8, 247 }, { 127, 127, 127, 128 }, { 255, 255, 255, 0 },
        { 300, 255, 255, 0 },
    };
    for (const auto& c : cases) {
        CIncreased::SInstance().SetAmount(c.m_Asked);
        EXPECT_EQ(c.m_Kept, CIncreased::SInstance().GetAmount());
        const uint8_t up[4] = { c.m_IncreasingGrey, c.m_IncreasingGrey, c.m_IncreasingGrey, 255 };
        EXPECT_EQ(0, memcmp(up, g_CurrentTintColor, 4)) << c.m_Asked;
        CIncreased555::SInstance().SetAmount(c.m_Asked);
        EXPECT_EQ(c.m_Kept, CIncreased555::SInstance().GetAmount());
        EXPECT_EQ(0, memcmp(up, g_CurrentTintColor, 4)) << c.m_Asked;
        const uint8_t down[4] = { c.m_DecreasingGrey, c.m_DecreasingGrey, c.m_DecreasingGrey, 255 };
        CDecreased::SInstance().SetAmount(c.m_Asked);
        EXPECT_EQ(c.m_Kept, CDecreased::SInstance().GetAmount());
        EXPECT_EQ(0, memcmp(down, g_CurrentTintColor, 4)) << c.m_Asked;
        CDecreased555::SInstance().SetAmount(c.m_Asked);
        EXPECT_EQ(c.m_Kept, CDecreased555::SInstance().GetAmount());
        EXPECT_EQ(0, memcmp(down, g_CurrentTintColor, 4)) << c.m_Asked;
    }
}

TEST_F(CGammaFixture, SixteenBitStepsSaturatePerChannel)
{
    struct { CBlitType* m_Type; int32_t m_Amount; uint32_t m_Source, m_Expected; } cases[] = {
        // Increased 5-6-5, a = 64: s5 = 8, s6 = 16.
        { &CIncreased::SInstance(), 64, 0x0000, Pack565(8, 16, 8) },
        { &CIncreased::SInstance(), 64, 0xFFFF, 0xFFFF },
        { &CIncreased::SInstance(), 64, Pack565(0, 60, 0), Pack565(8, 63, 8) },
        { &CIncreased::SInstance(), 64, Pack565(23, 47, 24), Pack565(31, 63, 31) },
        { &CIncreased::SInstance(), 3, Pack565(30, 62, 1), Pack565(30, 62, 1) },   // steps 0
        { &CIncreased::SInstance(), 255, 0x0000, 0xFFFF },
        // Decreased 5-6-5: a = 127 (a fade to half) gives s5 = 15, s6 = 31.
        { &CDecreased::SInstance(), 127, 0xFFFF, Pack565(16, 32, 16) },
        { &CDecreased::SInstance(), 127, Pack565(15, 31, 14), 0x0000 },
        { &CDecreased::SInstance(), 4, Pack565(0, 1, 0), 0x0000 },                 // s5 = 0, s6 = 1
        { &CDecreased::SInstance(), 255, 0xFFFF, 0x0000 },
        // Decreased To555, a = 8 on red 1, green 1, blue 1: to555 gives 0x0401, then the step 1.
        { &CDecreased555::SInstance(), 8, 0x0821, 0x0000 },
        { &CDecreased555::SInstance(), 8, 0xFFFF, Pack555(30, 30, 30) },
        { &CDecreased555::SInstance(), 255, 0xFFFF, 0x0000 },
        // Increased To555: green takes s5 too, after its lowest bit is dropped.
        { &CIncreased555::SInstance(), 16, Pack565(0, 1, 0), Pack555(2, 2, 2) },
        { &CIncreased555::SInstance(), 16, Pack565(30, 62, 29), Pack555(31, 31, 31) },
        { &CIncreased555::SInstance(), 255, 0x0000, 0x7FFF },
        { &CIncreased555::SInstance(), 0, 0xFFFF, 0x7FFF },
    };
    for (const auto& c : cases) {
        if (c.m_Type == &CIncreased::SInstance())
            CIncreased::SInstance().SetAmount(c.m_Amount);
        else if (c.m_Type == &CDecreased::SInstance())
            CDecreased::SInstance().SetAmount(c.m_Amount);
        else if (c.m_Type == &CIncreased555::SInstance())
            CIncreased555::SInstance().SetAmount(c.m_Amount);
        else
            CDecreased555::SInstance().SetAmount(c.m_Amount);
        EXPECT_EQ(c.m_Expected, Correct16(*c.m_Type, c.m_Source))
            << "amount " << c.m_Amount << " on " << std::hex << c.m_Source;
    }
}

TEST_F(CGammaFixture, EightBitChannelsAddWithClampOrScale)
{
    typedef std::vector<uint8_t> Bytes;
    // Increased 32 -> 32, a = 10: red 250, green 0, blue 100 become 255, 10, 110; alpha 255.
    CIncreased::SInstance().SetAmount(10);
    EXPECT_EQ((Bytes{ 255, 10, 110, 255 }), CorrectBytes(CIncreased::SInstance(), 32, { 250, 0, 100, 7 }, 32));
    EXPECT_EQ((Bytes{ 110, 10, 255 }), CorrectBytes(CIncreased::SInstance(), 32, { 250, 0, 100, 7 }, 24));
    EXPECT_EQ((Bytes{ 255, 10, 110, 255 }), CorrectBytes(CIncreased::SInstance(), 24, { 100, 0, 250 }, 32));
    EXPECT_EQ((Bytes{ 110, 10, 255 }), CorrectBytes(CIncreased::SInstance(), 24, { 100, 0, 250 }, 24));
    // Decreased 24 -> 24, a = 128 (t = 127): blue 200, green 100, red 2 become 99, 49, 0.
    CDecreased::SInstance().SetAmount(128);
    EXPECT_EQ((Bytes{ 99, 49, 0 }), CorrectBytes(CDecreased::SInstance(), 24, { 200, 100, 2 }, 24));
    EXPECT_EQ((Bytes{ 0, 49, 99, 255 }), CorrectBytes(CDecreased::SInstance(), 24, { 200, 100, 2 }, 32));
    EXPECT_EQ((Bytes{ 0, 49, 99, 255 }), CorrectBytes(CDecreased::SInstance(), 32, { 2, 100, 200, 0 }, 32));
    EXPECT_EQ((Bytes{ 99, 49, 0 }), CorrectBytes(CDecreased::SInstance(), 32, { 2, 100, 200, 0 }, 24));
    // Even a = 0 takes 255 to 254 and 1 to 0.
    CDecreased::SInstance().SetAmount(0);
    EXPECT_EQ((Bytes{ 254, 0, 128, 255 }), CorrectBytes(CDecreased::SInstance(), 32, { 255, 1, 129, 255 }, 32));
    EXPECT_EQ((Bytes{ 254, 0, 128 }), CorrectBytes(CDecreased::SInstance(), 24, { 255, 1, 129 }, 24));
    // a = 255: black when decreased, white when increased.
    CDecreased::SInstance().SetAmount(255);
    EXPECT_EQ((Bytes{ 0, 0, 0, 255 }), CorrectBytes(CDecreased::SInstance(), 32, { 255, 255, 255, 255 }, 32));
    CIncreased::SInstance().SetAmount(255);
    EXPECT_EQ((Bytes{ 255, 255, 255, 255 }), CorrectBytes(CIncreased::SInstance(), 32, { 0, 0, 0, 0 }, 32));
    EXPECT_EQ((Bytes{ 255, 255, 255 }), CorrectBytes(CIncreased::SInstance(), 24, { 0, 0, 0 }, 24));
}

TEST_F(CGammaFixture, EachChannelReadsItsOwnByteOfTheTintColour)
{
    typedef std::vector<uint8_t> Bytes;
    // What a later store into the tint colour leaves: red addend 10, green 20, blue 30.
    CIncreased::SInstance().SetAmount(0);
    SetCurrentTintColor(10, 20, 30, 255);
    EXPECT_EQ((Bytes{ 11, 22, 33, 255 }), CorrectBytes(CIncreased::SInstance(), 32, { 1, 2, 3, 0 }, 32));
    EXPECT_EQ((Bytes{ 33, 22, 11 }), CorrectBytes(CIncreased::SInstance(), 24, { 3, 2, 1 }, 24));
    // Factors 128, 64 and 0.
    SetCurrentTintColor(128, 64, 0, 255);
    EXPECT_EQ((Bytes{ 100, 50, 0, 255 }), CorrectBytes(CDecreased::SInstance(), 32, { 200, 200, 200, 0 }, 32));
    EXPECT_EQ((Bytes{ 0, 50, 100 }), CorrectBytes(CDecreased::SInstance(), 24, { 200, 200, 200 }, 24));
}

TEST_F(CGammaFixture, CorrectedChannelsAreRoundedIntoSixteenBits)
{
    // Grey 4 brightened by 1 is 5: rounded up to 1 in every 5-bit field (a cut would give 0).
    CIncreased::SInstance().SetAmount(1);
    EXPECT_EQ(Pack565(1, 1, 1), LoadPixel16(CorrectBytes(CIncreased::SInstance(), 32, { 4, 4, 4, 0 }, 16).data()));
    CIncreased555::SInstance().SetAmount(1);
    EXPECT_EQ(Pack555(1, 1, 1), LoadPixel16(CorrectBytes(CIncreased555::SInstance(), 32, { 4, 4, 4, 0 }, 16).data()));
    EXPECT_EQ(Pack555(1, 1, 1), LoadPixel16(CorrectBytes(CIncreased555::SInstance(), 24, { 4, 4, 4 }, 16).data()));
    // White darkened at a = 0 is 254, still the top of every field.
    CDecreased::SInstance().SetAmount(0);
    EXPECT_EQ(0xFFFFu, LoadPixel16(CorrectBytes(CDecreased::SInstance(), 32, { 255, 255, 255, 0 }, 16).data()));
    CDecreased555::SInstance().SetAmount(0);
    EXPECT_EQ(0x7FFFu, LoadPixel16(CorrectBytes(CDecreased555::SInstance(), 24, { 255, 255, 255 }, 16).data()));
    // Red 200, green 100, blue 50 halved (t = 127): 99, 49, 24.
    CDecreased::SInstance().SetAmount(128);
    EXPECT_EQ(RGBTo565(99, 49, 24), LoadPixel16(CorrectBytes(CDecreased::SInstance(), 32, { 200, 100, 50, 0 }, 16).data()));
    CDecreased555::SInstance().SetAmount(128);
    EXPECT_EQ(RGBTo555(99, 49, 24), LoadPixel16(CorrectBytes(CDecreased555::SInstance(), 32, { 200, 100, 50, 0 }, 16).data()));
}

TEST_F(CGammaFixture, A24BitSourceOntoFiveSixFiveIsBrightenedOnlyWhenDarkening)
{
    // The increasing class copies it as "Normal" does; the decreasing one darkens it.
    CIncreased::SInstance().SetAmount(64);
    const std::vector<uint8_t> pixel{ 50, 100, 200 };                      // blue, green, red
    EXPECT_EQ(RGBTo565(200, 100, 50), LoadPixel16(CorrectBytes(CIncreased::SInstance(), 24, pixel, 16).data()));
    EXPECT_EQ(CBlitNormal::SInstance().FindBlitFunction(24, 0, 16, 0),
              CIncreased::SInstance().FindBlitFunction(24, 0, 16, 0));
    CDecreased::SInstance().SetAmount(64);                                  // t = 191
    EXPECT_EQ(RGBTo565(149, 74, 37), LoadPixel16(CorrectBytes(CDecreased::SInstance(), 24, pixel, 16).data()));
}

TEST_F(CGammaFixture, EachClassHasItsPairsAndNoOthers)
{
    struct { CBlitType* m_Type; uint32_t m_Count; } classes[] = {
        { &CIncreased555::SInstance(), 4 }, { &CDecreased555::SInstance(), 4 },
        { &CIncreased::SInstance(), 9 }, { &CDecreased::SInstance(), 8 },
    };
    for (const auto& c : classes) {
        EXPECT_EQ(c.m_Count, c.m_Type->GetFunctionCount());
        for (uint32_t bits : { 8u, 16u, 24u, 32u }) {
            EXPECT_EQ(nullptr, c.m_Type->FindBlitFunction(bits, 0, 8, 0)) << bits;
            EXPECT_NE(nullptr, c.m_Type->FindBlitFunction(bits, 0, 16, 0)) << bits;
        }
        EXPECT_EQ(nullptr, c.m_Type->FindBlitFunction(16, 0, 24, 0));
        EXPECT_EQ(nullptr, c.m_Type->FindBlitFunction(16, 0, 32, 0));
        EXPECT_EQ(nullptr, c.m_Type->FindBlitFunction(8, 0, 32, 0));
        EXPECT_EQ(nullptr, c.m_Type->FindBlitFunction(8, 2, 16, 0));
        EXPECT_EQ(nullptr, c.m_Type->FindBlitFunction(24, 4, 24, 0));
    }
    for (CBlitType* type : { static_cast<CBlitType*>(&CIncreased555::SInstance()),
                             static_cast<CBlitType*>(&CDecreased555::SInstance()) }) {
        EXPECT_EQ(&BlitNormalTo555From8, type->FindBlitFunction(8, 0, 16, 0));
        EXPECT_EQ(nullptr, type->FindBlitFunction(24, 0, 24, 0));
        EXPECT_EQ(nullptr, type->FindBlitFunction(32, 0, 32, 0));
        EXPECT_EQ(nullptr, type->FindBlitFunction(16, 4, 16, 0));
    }
    for (CBlitType* type : { static_cast<CBlitType*>(&CIncreased::SInstance()),
                             static_cast<CBlitType*>(&CDecreased::SInstance()) }) {
        EXPECT_EQ(CBlitNormal::SInstance().FindBlitFunction(8, 0, 16, 0), type->FindBlitFunction(8, 0, 16, 0));
        for (uint32_t from : { 24u, 32u })
            for (uint32_t to : { 24u, 32u })
                EXPECT_NE(nullptr, type->FindBlitFunction(from, 0, to, 0)) << from << " -> " << to;
    }
    EXPECT_NE(nullptr, CIncreased::SInstance().FindBlitFunction(16, 4, 16, 0));
    EXPECT_EQ(nullptr, CDecreased::SInstance().FindBlitFunction(16, 4, 16, 0));
}

TEST_F(CGammaFixture, PaletteSourcesAreCopiedUncorrected)
{
    CColorTable ramp;
    ramp.Allocate(COLOR_TABLE_PALETTE);
    ramp.SetEntry(9, 255, 0, 0);
    SetGamePalette(ramp);
    CDecreased::SInstance().SetAmount(255);
    EXPECT_EQ(0xF800u, LoadPixel16(CorrectBytes(CDecreased::SInstance(), 8, { 9 }, 16).data()));
    CDecreased555::SInstance().SetAmount(255);
    EXPECT_EQ(0x7C00u, LoadPixel16(CorrectBytes(CDecreased555::SInstance(), 8, { 9 }, 16).data()));
}

TEST_F(CGammaFixture, IncreasedRunLengthRunsAreCorrectedThenStoredOrBlended)
{
    // Row of 5: plane 0 a literal run of 2 (black, red 20) and a repeat run of 1 (green 40);
    // plane 4 a literal run of 1 (black, alpha 128) then a repeat run of 1 (black, alpha 255).
    CFrame source;
    MakeRunLength16(source, 5,
                    { { 0x42, 0x00, 0x00, 0x00, 0xA0, 0x01, 0x00, 0x05, 0x82 } },
                    { { 0x83, 0x41, 0x00, 0x00, 0x01, 0x00, 0x00 } },
                    { { 0x80, 0xFF } });
    CIncreased::SInstance().SetAmount(64);                  // s5 = 8, s6 = 16
    struct { float m_Alpha; uint32_t m_Expected[5]; } cases[] = {
        { 1.0f, { Pack565(8, 16, 8), Pack565(28, 16, 8), Pack565(8, 56, 8), Pack565(4, 8, 4), Pack565(7, 15, 7) } },
        // The blit alpha 128 blends plane 0; plane 4's alpha 128 becomes 64 and 255 becomes 128.
        { 0.5f, { Pack565(4, 8, 4), Pack565(14, 8, 4), Pack565(4, 28, 4), Pack565(2, 4, 2), Pack565(4, 8, 4) } },
    };
    for (const auto& c : cases) {
        CIncreased::SInstance().SetAlpha(c.m_Alpha);
        CFrame destination;
        MakePlain(destination, 5, 1, 16);
        ASSERT_TRUE(DrawWhole(CIncreased::SInstance(), source, destination));
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(c.m_Expected[x], Pixel16(destination, x)) << "alpha " << c.m_Alpha << " pixel " << x;
    }
    // A rectangle cut on both sides walks the cut runs.
    CIncreased::SInstance().SetAlpha(1.0f);
    CFrame destination;
    MakePlain(destination, 5, 1, 16, 0xAA);
    ASSERT_TRUE(Draw(CIncreased::SInstance(), source, Rect(1, 0, 3, 1), destination, Rect(1, 0, 3, 1)));
    EXPECT_EQ(0xAAAAu, Pixel16(destination, 0));
    EXPECT_EQ(Pack565(28, 16, 8), Pixel16(destination, 1));
    EXPECT_EQ(Pack565(8, 56, 8), Pixel16(destination, 2));
    EXPECT_EQ(0xAAAAu, Pixel16(destination, 3));
}

// The four classes of 16-bit rows with what each does to one pixel, written out channel by
// channel: every channel stepped by s5 = a >> 3 (5-6-5 green by s6 = a >> 2), clamped at its
// top or at 0; the 5-5-5 classes drop green's lowest bit first.
struct CSixteenBitClass
{
    CBlitGammaCorrectionBase*   m_Type;
    const char*                 m_Name;
    bool                        m_Increase, m_To555;
};

std::vector<CSixteenBitClass> SixteenBitClasses()
{
    return { { &CIncreased::SInstance(), "increased", true, false },
             { &CDecreased::SInstance(), "decreased", false, false },
             { &CIncreased555::SInstance(), "increased 5-5-5", true, true },
             { &CDecreased555::SInstance(), "decreased 5-5-5", false, true } };
}

uint32_t ExpectedCorrection(const CSixteenBitClass& c, int32_t amount, uint32_t pixel)
{
    const int32_t s5 = amount >> 3, s6 = amount >> 2;
    auto step = [&c](int32_t value, int32_t by, int32_t top) {
        const int32_t v = c.m_Increase ? value + by : value - by;
        return uint32_t(v < 0 ? 0 : v > top ? top : v);
    };
    const int32_t r = int32_t(pixel >> 11), g = int32_t((pixel >> 5) & 63), b = int32_t(pixel & 31);
    if (c.m_To555)
        return Pack555(step(r, s5, 31), step(g >> 1, s5, 31), step(b, s5, 31));
    return Pack565(step(r, s5, 31), step(g, s6, 63), step(b, s5, 31));
}

TEST_F(CGammaFixture, SixteenBitRowsCorrectEveryPixelAtEveryPairOfSteps)
{
    // The whole frame, rows back to back: every form of the rows agrees, and the pixels are the
    // channel arithmetic's. The rows see an amount only as its two steps, so 0 and every amount
    // that ends a run of equal steps (3, 7, ..., 255) between them hold every pair there is.
    CFrame source, destination;
    MakeEveryPixel16(source);
    MakePlain(destination, 256, 256, 16);
    const CRect whole = Rect(0, 0, 256, 256);
    const uint8_t* pixels = destination.GetPixels();
    for (const CSixteenBitClass& c : SixteenBitClasses())
        for (int32_t amount = 0; amount < 256; amount += amount == 0 ? 3 : 4) {
            c.m_Type->SetAmount(amount);
            ExpectRowFormsAgree(*c.m_Type, source, whole, destination, whole,
                                std::string(c.m_Name) + " by " + std::to_string(amount));
            if (HasFailure())
                return;
            for (uint32_t value = 0; value < 65536; ++value)
                ASSERT_EQ(ExpectedCorrection(c, amount, value), LoadPixel16(pixels + 2 * value))
                    << c.m_Name << " by " << amount << " on " << std::hex << value;
        }
}

TEST_F(CGammaFixture, SixteenBitRowsAgreeFromEveryStartAndWidth)
{
    // Rows that are not back to back, starting at every 2-byte offset of a 32-byte block, over
    // widths around each vector step (8, 16 and the 64 of four registers), at amounts at the
    // edges of the steps.
    CFrame source;
    MakePlain(source, 300, 3, 16);
    FillRandom(source, 64);
    const int32_t widths[] = { 1, 7, 8, 9, 15, 16, 17, 24, 63, 64, 65, 79, 80, 100, 150, 279 };
    const int32_t amounts[] = { 0, 7, 8, 127, 248, 255 };
    int round = 0;
    for (const CSixteenBitClass& c : SixteenBitClasses())
        for (int32_t left = 0; left <= 16; ++left)
            for (int32_t width : widths) {
                const int32_t amount = amounts[round++ % 6];
                c.m_Type->SetAmount(amount);
                CFrame destination;
                MakePlain(destination, 300, 3, 16);
                FillRandom(destination, uint32_t(round));
                const int32_t sourceLeft = (left * 5 + width) % (300 - width);
                ExpectRowFormsAgree(*c.m_Type, source, Rect(sourceLeft, 0, sourceLeft + width, 3), destination,
                                    Rect(left, 0, left + width, 3),
                                    std::string(c.m_Name) + " by " + std::to_string(amount) + " at " +
                                        std::to_string(left) + " width " + std::to_string(width));
                if (HasFailure())
                    return;
            }
}

TEST_F(CGammaFixture, RowsBackToBackOnOneSideOnlyLandInTheirOwnRows)
{
    // A whole narrow frame onto a wider one, and a block of a wider frame onto a whole narrow
    // one: each source row lands in its own destination row, and nothing outside the block moves.
    CFrame narrow, wide;
    MakePlain(narrow, 40, 3, 16);
    FillRandom(narrow, 9);
    MakePlain(wide, 300, 3, 16);
    FillRandom(wide, 10);
    for (const CSixteenBitClass& c : SixteenBitClasses()) {
        c.m_Type->SetAmount(100);
        CFrame destination;
        MakePlain(destination, 300, 3, 16, 0xCD);
        ASSERT_TRUE(Draw(*c.m_Type, narrow, Rect(0, 0, 40, 3), destination, Rect(5, 0, 45, 3)));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 300; ++x)
                ASSERT_EQ(x >= 5 && x < 45 ? ExpectedCorrection(c, 100, Pixel16(narrow, x - 5, y)) : 0xCDCDu,
                          Pixel16(destination, x, y)) << c.m_Name << " onto the wide frame at " << x << "," << y;
        MakePlain(destination, 40, 3, 16, 0xCD);
        ASSERT_TRUE(Draw(*c.m_Type, wide, Rect(7, 0, 47, 3), destination, Rect(0, 0, 40, 3)));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(ExpectedCorrection(c, 100, Pixel16(wide, x + 7, y)), Pixel16(destination, x, y))
                    << c.m_Name << " from the wide frame at " << x << "," << y;
    }
}

TEST_F(CGammaFixture, AFrameCorrectedOntoItselfIsCorrectedOnce)
{
    // Source and destination the same pixels: each is read before it is written, whichever form
    // the rows take.
    CFrame original;
    MakeEveryPixel16(original);
    const CRect whole = Rect(0, 0, 256, 256);
    for (const CSixteenBitClass& c : SixteenBitClasses())
        for (int form = 0; form < 3; ++form) {
            c.m_Type->SetAmount(100);
            CFrame frame;
            MakeEveryPixel16(frame);
            g_BlitAvx2Rows = form == 0;
            g_BlitVectorRows = form < 2;
            const bool drawn = Draw(*c.m_Type, frame, whole, frame, whole);
            g_BlitAvx2Rows = true;
            g_BlitVectorRows = true;
            ASSERT_TRUE(drawn);
            for (uint32_t value = 0; value < 65536; ++value)
                ASSERT_EQ(ExpectedCorrection(c, 100, value), Pixel16(frame, int(value & 255), int(value >> 8)))
                    << c.m_Name << " form " << form << " pixel " << std::hex << value;
        }
}

TEST_F(CGammaFixture, VectorRowsWriteTheSamePixelsAsThePerPixelLoop)
{
    for (int32_t amount : { 0, 1, 7, 8, 63, 64, 127, 200, 255 }) {
        CIncreased::SInstance().SetAmount(amount);
        ExpectVectorMatchesPerPixel(CIncreased::SInstance(), 16, 16, uint32_t(amount));
        ExpectVectorMatchesPerPixel(CIncreased::SInstance(), 32, 32, uint32_t(amount));
        CDecreased::SInstance().SetAmount(amount);
        ExpectVectorMatchesPerPixel(CDecreased::SInstance(), 16, 16, uint32_t(amount));
        ExpectVectorMatchesPerPixel(CDecreased::SInstance(), 32, 32, uint32_t(amount));
        CIncreased555::SInstance().SetAmount(amount);
        ExpectVectorMatchesPerPixel(CIncreased555::SInstance(), 16, 16, uint32_t(amount));
        CDecreased555::SInstance().SetAmount(amount);
        ExpectVectorMatchesPerPixel(CDecreased555::SInstance(), 16, 16, uint32_t(amount));
    }
    // Channels that differ, as a later tint store leaves them.
    SetCurrentTintColor(3, 130, 251, 17);
    ExpectVectorMatchesPerPixel(CIncreased::SInstance(), 32, 32, 5);
    ExpectVectorMatchesPerPixel(CDecreased::SInstance(), 32, 32, 6);
}

} // namespace
