// "Blend Black Bias" and "Blend Test Light": two separate instances with their own alpha, the
// pairs they draw and those they leave, plain 16-bit copies that keep pixels of value 0, and
// run-length pictures drawn exactly as the mask draws them.
#include "BlitBlackBias.h"
#include "BlitModeTestSupport.h"
#include "BlitTablesTestSupport.h"
#include "BlitTrans.h"

#include <gtest/gtest.h>

using namespace BlitModeTest;

namespace {

// Fixture shared by the tests below. Both blend types and the mask type are reached through static
// accessors, so alpha and colour table set in one test would carry over into the next. Each test
// changes them freely and TearDown puts them back.
struct CBlackBiasFixture : public ::testing::Test
{
    CBlitTablesScope m_Tables;
    CBlitBlackBias& m_BlackBias = CBlitBlackBias::SBlackBias();
    CBlitBlackBias& m_TestLight = CBlitBlackBias::STestLight();
    void TearDown() override
    {
        // Full alpha is the state the tests start from: the copy test, for instance, never sets an
        // alpha and expects source pixels unchanged.
        m_BlackBias.SetAlpha(1.0f);
        m_TestLight.SetAlpha(1.0f);
        CBlitTrans::SInstance().SetAlpha(1.0f);
        // Only the Black Bias instance is given a table, in the 8-bit run-length test, so only
        // that one is freed.
        m_BlackBias.GetColorTable()->Free();
    }
};

} // namespace

TEST_F(CBlackBiasFixture, TwoInstancesAreBoundWithNinePairs)
{
    CBlitTypeList& list = CBlitTypeList::Get();
    EXPECT_EQ(&m_BlackBias, list.GetValue(BLIT_TYPE_BLEND_BLACK_BIAS));
    EXPECT_EQ(&m_TestLight, list.GetValue(BLIT_TYPE_BLEND_TEST_LIGHT));
    EXPECT_NE(&m_BlackBias, &m_TestLight);
    for (CBlitBlackBias* type : { &m_BlackBias, &m_TestLight }) {
        // The arguments below are source depth and layout, then destination depth and layout. The
        // nine successful look-ups account for the whole count, so an additional pair would fail
        // here.
        EXPECT_EQ(9u, type->GetFunctionCount());
        EXPECT_EQ(&Blit16CopyOrBlend, type->FindBlitFunction(16, 0, 16, 0));
        EXPECT_EQ(&BlitTrans32To16, type->FindBlitFunction(32, 0, 16, 0));
        EXPECT_EQ(&BlitTrans24To24, type->FindBlitFunction(24, 0, 24, 0));
        EXPECT_EQ(&BlitTrans32To24, type->FindBlitFunction(32, 0, 24, 0));
        EXPECT_EQ(&Blit32Copy, type->FindBlitFunction(32, 0, 32, 0));
        EXPECT_EQ(&Blit8TableBlend, type->FindBlitFunction(8, 0, 8, 0));
        EXPECT_EQ(&BlitTransRunLength16To16, type->FindBlitFunction(16, 4, 16, 0));
        EXPECT_EQ(&BlitTransRunLength24To24, type->FindBlitFunction(24, 4, 24, 0));
        EXPECT_NE(nullptr, type->FindBlitFunction(8, 2, 8, 0));
        // 8-bit pictures onto deeper frames draw nothing here, though the mask draws them.
        for (uint32_t depth : { 16u, 24u, 32u })
            EXPECT_EQ(nullptr, type->FindBlitFunction(8, 0, depth, 0)) << depth;
    }
    EXPECT_NE(nullptr, CBlitTrans::SInstance().FindBlitFunction(8, 0, 16, 0));
}

TEST_F(CBlackBiasFixture, EachInstanceKeepsItsOwnAlpha)
{
    m_TestLight.SetAlpha(0.5f);
    EXPECT_EQ(1.0f, m_BlackBias.GetAlpha());
    EXPECT_EQ(255, m_BlackBias.GetAlphaByte());
    // 0.5 x 255 is 127.5, so a conversion that truncated would give 127 and fail.
    EXPECT_EQ(128, m_TestLight.GetAlphaByte());
}

TEST_F(CBlackBiasFixture, LookUpAnswersAsEveryTypeDoes)
{
    CFrame plain8, plain16, plain32, runLength16, flagged;
    MakePlain(plain8, 2, 1, 8);
    MakePlain(plain16, 2, 1, 16);
    MakePlain(plain32, 2, 1, 32);
    // This frame gets a layout and a depth but no size or planes. It serves for look-up only and
    // must not be drawn.
    runLength16.SetFormat(FRAME_LAYOUT_RLE_ALPHA);
    runLength16.SetBitDepth(16);
    MakePlain(flagged, 2, 1, 16);
    flagged.SetFormat(flagged.GetFormat() | FRAME_FLAG_BIT3);
    // The order matters, because a type may answer from what it remembered of the previous
    // look-up. A pair without a function is asked for twice running, and the last row checks that
    // a null answer does not stick to a pair that has one.
    const struct { CFrame* m_Source; CFrame* m_Destination; BlitFunction m_Expected; } cases[] = {
        { &plain16, &plain16, &Blit16CopyOrBlend },
        { &plain32, &plain16, &BlitTrans32To16 },
        { &runLength16, &plain16, &BlitTransRunLength16To16 },
        { &plain32, &plain16, &BlitTrans32To16 },           // again, from the cache
        { &plain8, &plain16, nullptr },
        { &plain8, &plain16, nullptr },
        { &flagged, &plain16, nullptr },
        { &plain16, &plain16, &Blit16CopyOrBlend },
    };
    for (const auto& c : cases)
        for (CBlitBlackBias* type : { &m_BlackBias, &m_TestLight })
            EXPECT_EQ(c.m_Expected, type->GetBlitFunction(c.m_Source, c.m_Destination));
}

TEST_F(CBlackBiasFixture, PlainSixteenBitFramesAreCopiedWithTheirZeroPixels)
{
    CFrame source, viaBlackBias, viaMask;
    MakeRandom(source, 9, 3, 16, 3);
    SetPixel16(source, 4, 1, 0);
    SetPixel16(source, 0, 0, 0);
    // The background is non-zero so that a copied 0 differs from a pixel left alone, which reads
    // 0x5A5A.
    MakePlain(viaBlackBias, 9, 3, 16, 0x5A);
    MakePlain(viaMask, 9, 3, 16, 0x5A);
    DrawWhole(m_BlackBias, source, viaBlackBias);
    DrawWhole(CBlitTrans::SInstance(), source, viaMask);
    EXPECT_TRUE(SamePixels(source, viaBlackBias));
    EXPECT_EQ(0x5A5Au, Pixel16(viaMask, 4, 1)) << "the mask leaves pixels of value 0 out";
}

TEST_F(CBlackBiasFixture, RunLengthPicturesDrawAsThroughTheMask)
{
    CFrame picture, encoded;
    MakeSpritePicture(picture, 61, 7, 31);
    // Only runs of more than 8 equal 16-bit pixels become repeats. With random colours the rows
    // consist practically of skips and literals.
    EncodeOpaqueAndTranslucent16(picture, encoded, 8);
    for (float alpha : { 1.0f, 0.5f }) {
        m_TestLight.SetAlpha(alpha);
        // The alpha is held per type, so both need the same value for the results to be
        // comparable.
        CBlitTrans::SInstance().SetAlpha(alpha);
        CFrame viaTestLight, viaMask;
        MakeRandom(viaTestLight, 61, 7, 16, 8);
        // Translucent pixels mix with what lies beneath, so both destinations must start from
        // identical pixels.
        CopyPlain(viaTestLight, viaMask);
        DrawWhole(m_TestLight, encoded, viaTestLight);
        DrawWhole(CBlitTrans::SInstance(), encoded, viaMask);
        EXPECT_TRUE(SamePixels(viaTestLight, viaMask)) << alpha;
    }
}

TEST_F(CBlackBiasFixture, EightBitRunLengthPicturesBlendThroughTheTypesTable)
{
    CFrame source, destination;
    // 0x41 is a literal of one pixel, value 3; 0x02 repeats value 4 twice. The row therefore
    // decodes to 3, 4, 4.
    MakeRunLength(source, 3, 8, FRAME_LAYOUT_RLE8, { { { 0x41, 3, 0x02, 4 } } });
    MakePlain(destination, 3, 1, 8, 7);
    CColorTable* table = m_BlackBias.GetColorTable();
    table->Allocate(COLOR_TABLE_BLEND);
    // The table is indexed by source x 256 + destination: source 3 over background 7 reads entry
    // 775, and source 4 reads entry 1031.
    table->GetData()[3 * 256 + 7] = 99;
    table->GetData()[4 * 256 + 7] = 55;
    DrawWhole(m_BlackBias, source, destination);
    EXPECT_EQ(99, Bytes(destination, 0)[0]);
    EXPECT_EQ(55, Bytes(destination, 1)[0]);
    EXPECT_EQ(55, Bytes(destination, 2)[0]);
    // The other instance has no table of its own and draws nothing.
    MakePlain(destination, 3, 1, 8, 7);
    // DrawWhole itself expects a function to be found, so the unchanged pixel comes from the blit
    // finding no table, not from a failed look-up.
    DrawWhole(m_TestLight, source, destination);
    EXPECT_EQ(7, Bytes(destination, 0)[0]);
}
