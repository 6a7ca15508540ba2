// The tinted blend modes: the effective-alpha thresholds, the floor of falling channels, the
// clamp of the adding type, the untinted draw at a blit alpha below 1.0, and the vector rows
// against the per-pixel form.
#include "BlitTestFrames.h"
#include "BlitTablesTestSupport.h"
#include "BlitTrans.h"
#include "BlitTransBlendMultColor.h"
#include "RowFormsTestSupport.h"

using namespace BlitTestFrames;

namespace {

struct CTintFixture : public ::testing::Test
{
    CBlitTablesScope            m_Tables;
    CBlitTransBlendMultColor    m_Mult;
    CBlitTransBlendAddColor     m_Add;

    void TearDown() override
    {
        SetCurrentTintColor(255, 255, 255, 255);
        CBlitTrans::SInstance().SetAlpha(1.0f);
        g_BlitAvx2Rows = true;
    }

    // One source pixel over one destination pixel under the tint; the destination's four bytes.
    std::vector<uint8_t> DrawOne(CBlitType& type, const uint8_t (&source)[4], const uint8_t (&destination)[4],
                                 const uint8_t (&tint)[4])
    {
        CFrame s, d;
        MakePlain(s, 1, 1, 32);
        MakePlain(d, 1, 1, 32);
        memcpy(s.GetPixels(), source, 4);
        memcpy(d.GetPixels(), destination, 4);
        SetCurrentTintColor(tint[0], tint[1], tint[2], tint[3]);
        DrawWhole(type, s, d);
        return std::vector<uint8_t>(d.GetPixels(), d.GetPixels() + 4);
    }
};

TEST_F(CTintFixture, MultiplyingTypeSkipsBlendsOrStoresByTheEffectiveAlpha)
{
    struct
    {
        uint8_t m_Source[4], m_Destination[4], m_Tint[4], m_Expected[4];
    } cases[] = {
        // Opaque white under (200, 100, 50): e = 254, the tinted colour with alpha 0.
        { { 255, 255, 255, 255 }, { 9, 9, 9, 77 }, { 200, 100, 50, 255 }, { 199, 99, 49, 0 } },
        // A white tint called directly still loses one step.
        { { 255, 255, 255, 255 }, { 9, 9, 9, 77 }, { 255, 255, 255, 255 }, { 254, 254, 254, 0 } },
        // Source alpha 8 gives e = 7 (skipped), 9 gives e = 8 (blended by 8 / 256).
        { { 255, 255, 255, 8 }, { 0, 100, 200, 77 }, { 255, 255, 255, 255 }, { 0, 100, 200, 77 } },
        { { 255, 255, 255, 9 }, { 0, 100, 200, 77 }, { 255, 255, 255, 255 }, { 7, 104, 201, 77 } },
        // e = 247 blends, e = 248 stores: the edge of the opaque case.
        { { 255, 0, 0, 248 }, { 0, 0, 0, 77 }, { 255, 255, 255, 255 }, { 245, 0, 0, 77 } },
        { { 255, 0, 0, 249 }, { 0, 0, 0, 77 }, { 255, 255, 255, 255 }, { 254, 0, 0, 0 } },
        // e = 127 between: falling channels move by the floor of a negative step.
        { { 100, 200, 50, 128 }, { 200, 0, 100, 77 }, { 255, 255, 255, 255 }, { 149, 98, 74, 77 } },
        // A tint alpha of 0 leaves even an opaque source out.
        { { 255, 255, 255, 255 }, { 1, 2, 3, 4 }, { 200, 100, 50, 0 }, { 1, 2, 3, 4 } },
        // Tint alpha 128 over an opaque source: e = 127.
        { { 255, 255, 255, 255 }, { 0, 0, 0, 4 }, { 255, 255, 255, 128 }, { 126, 126, 126, 4 } },
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> got = DrawOne(m_Mult, c.m_Source, c.m_Destination, c.m_Tint);
        EXPECT_EQ(std::vector<uint8_t>(c.m_Expected, c.m_Expected + 4), got)
            << int(c.m_Source[3]) << " under tint alpha " << int(c.m_Tint[3]);
    }
}

TEST_F(CTintFixture, AddingTypeClampsAndNeverDarkens)
{
    struct
    {
        uint8_t m_Source[4], m_Destination[4], m_Tint[4], m_Expected[4];
    } cases[] = {
        // M = (254, 0, 0), e = 254: red 200 + 252 clamps at 255; alpha stays.
        { { 255, 255, 255, 255 }, { 200, 200, 200, 255 }, { 255, 0, 0, 255 }, { 255, 200, 200, 255 } },
        // A black tint adds nothing.
        { { 255, 255, 255, 255 }, { 10, 20, 30, 40 }, { 0, 0, 0, 255 }, { 10, 20, 30, 40 } },
        // No opaque case: e = 254 adds floor(M e / 256) and keeps the alpha byte.
        { { 100, 50, 10, 255 }, { 10, 20, 30, 40 }, { 255, 255, 255, 255 }, { 108, 68, 38, 40 } },
        // e = 7 skipped, e = 8 adds floor(254 x 8 / 256) = 7.
        { { 255, 255, 255, 8 }, { 10, 20, 30, 40 }, { 255, 255, 255, 255 }, { 10, 20, 30, 40 } },
        { { 255, 255, 255, 9 }, { 10, 20, 30, 40 }, { 255, 255, 255, 255 }, { 17, 27, 37, 40 } },
        { { 255, 255, 255, 255 }, { 1, 2, 3, 4 }, { 200, 100, 50, 0 }, { 1, 2, 3, 4 } },
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> got = DrawOne(m_Add, c.m_Source, c.m_Destination, c.m_Tint);
        EXPECT_EQ(std::vector<uint8_t>(c.m_Expected, c.m_Expected + 4), got) << int(c.m_Source[0]);
    }
}

TEST_F(CTintFixture, OnlyThirtyTwoOntoThirtyTwoAndOnlyInsideTheRectangle)
{
    for (CBlitType* type : { static_cast<CBlitType*>(&m_Mult), static_cast<CBlitType*>(&m_Add) }) {
        EXPECT_EQ(1u, type->GetFunctionCount());
        EXPECT_NE(nullptr, type->FindBlitFunction(32, 0, 32, 0));
        EXPECT_EQ(nullptr, type->FindBlitFunction(32, 0, 16, 0));
        EXPECT_EQ(nullptr, type->FindBlitFunction(16, 0, 16, 0));
        EXPECT_EQ(nullptr, type->FindBlitFunction(16, 4, 32, 0));
    }
    // A 2 x 2 block in the middle of a 6 x 4 frame: nothing around it changes.
    CFrame source, destination;
    MakePlain(source, 6, 4, 32, 255);
    MakePlain(destination, 6, 4, 32, 0x11);
    SetCurrentTintColor(200, 100, 50, 255);
    ASSERT_TRUE(Draw(m_Mult, source, Rect(0, 0, 2, 2), destination, Rect(2, 1, 4, 3)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 4 && y >= 1 && y < 3;
            EXPECT_EQ(inside ? 199 : 0x11, Bytes(destination, x, y)[0]) << x << "," << y;
        }
    // An empty rectangle draws nothing.
    MakePlain(destination, 6, 4, 32, 0x11);
    ASSERT_TRUE(Draw(m_Add, source, Rect(0, 0, 0, 2), destination, Rect(2, 1, 2, 3)));
    EXPECT_EQ(0x11, Bytes(destination, 2, 1)[0]);
}

TEST_F(CTintFixture, BelowFullAlphaBothDrawUntintedAsTheMask)
{
    CFrame source, expected;
    MakePlain(source, 23, 3, 32);
    MakePlain(expected, 23, 3, 32);
    FillRandom(source, 11);
    FillRandom(expected, 12);
    CBlitTrans::SInstance().SetAlpha(0.5f);
    ASSERT_TRUE(DrawWhole(CBlitTrans::SInstance(), source, expected));
    for (CBlitType* type : { static_cast<CBlitType*>(&m_Mult), static_cast<CBlitType*>(&m_Add) }) {
        CFrame destination;
        MakePlain(destination, 23, 3, 32);
        FillRandom(destination, 12);
        SetCurrentTintColor(10, 20, 30, 255);
        type->SetAlpha(0.5f);
        SetCurrentAlphaRow(255);
        ASSERT_TRUE(DrawWhole(*type, source, destination));
        EXPECT_EQ(0, memcmp(expected.GetPixels(), destination.GetPixels(), PlainBytes(expected)));
        EXPECT_EQ(128u, g_pCurrentAlphaRow[255]);
    }
}

// Alpha bytes in runs of 1 to 9 pixels, mostly of the edges where the cases change:
// transparent, the thresholds, opaque; the rest anything.
void SkewAlpha(CFrame& frame, uint32_t seed)
{
    std::mt19937 random(seed);
    static const uint8_t s_Edges[] = { 0, 7, 8, 9, 10, 247, 248, 249, 250, 254, 255 };
    const size_t bytes = PlainBytes(frame);
    size_t i = 3;
    while (i < bytes) {
        const bool edge = random() % 3 != 0;
        const uint8_t value = uint8_t(s_Edges[random() % sizeof(s_Edges)]);
        for (uint32_t n = 1 + random() % 9; n > 0 && i < bytes; --n, i += 4)
            frame.GetPixels()[i] = edge ? value : uint8_t(random());
    }
}

TEST_F(CTintFixture, VectorRowsWriteTheSamePixelsAsThePerPixelLoop)
{
    const uint8_t tints[][4] = { { 200, 100, 50, 255 }, { 255, 255, 255, 255 }, { 0, 0, 0, 255 },
                                 { 37, 250, 128, 130 }, { 255, 255, 255, 9 } };
    for (CBlitType* type : { static_cast<CBlitType*>(&m_Mult), static_cast<CBlitType*>(&m_Add) })
        for (const auto& tint : tints) {
            SetCurrentTintColor(tint[0], tint[1], tint[2], tint[3]);
            ExpectVectorMatchesPerPixel(*type, 32, 32, tint[0] + tint[3], &SkewAlpha);
            ExpectVectorMatchesPerPixel(*type, 32, 32, tint[1] + 7, nullptr);
        }
}

TEST_F(CTintFixture, EveryTintAlphaMeetsEverySourceAlphaAlikeInEveryRowForm)
{
    // Row y holds every source alpha, in an order that puts skipped, blended and stored pixels
    // side by side in every vector step; each tint alpha moves where the three cases begin.
    const int32_t width = 256, height = 3;
    CFrame source;
    MakePlain(source, width, height, 32);
    FillRandom(source, 31);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            Bytes(source, x, y)[3] = uint8_t(y == 0 ? x : (x * (y == 1 ? 37 : 101) + y) & 255);
    std::mt19937 random(64);
    for (CBlitType* type : { static_cast<CBlitType*>(&m_Mult), static_cast<CBlitType*>(&m_Add) })
        for (uint32_t tintAlpha = 0; tintAlpha < 256; ++tintAlpha) {
            SetCurrentTintColor(uint8_t(random()), uint8_t(random()), uint8_t(random()), uint8_t(tintAlpha));
            CFrame destination;
            MakePlain(destination, uint32_t(width + 3), height, 32);
            FillRandom(destination, tintAlpha);
            // Whole rows, then rows cut to an odd width one pixel in.
            ExpectRowFormsAgree(*type, source, Rect(0, 0, width, height), destination, Rect(0, 0, width, height),
                                "tint alpha " + std::to_string(tintAlpha));
            ExpectRowFormsAgree(*type, source, Rect(2, 0, width - 1, height), destination,
                                Rect(1, 0, width - 2, height), "cut, tint alpha " + std::to_string(tintAlpha));
            if (HasFailure())
                return;
        }
}

} // namespace
