// The vector rows of "Normal" 32 -> 16 and of the "Transparent Mask" run-length blends against
// their per-pixel forms: random pictures, widths around every step size, clipped on both sides,
// alphas at the edges of their range and blit alphas below 1.0.
#include "BlitNormal.h"
#include "BlitTablesTestSupport.h"
#include "BlitTestFrames.h"
#include "BlitTrans.h"
#include "ColorTables.h"

#include <random>

using namespace BlitTestFrames;

namespace {

struct CVectorRowsFixture : public ::testing::Test
{
    CBlitTablesScope m_Tables;

    void TearDown() override
    {
        CBlitTrans::SInstance().SetAlpha(1.0f);
        CBlitNormal::SInstance().SetAlpha(1.0f);
        g_BlitAvx2Rows = true;
    }
};

// Runs check with the widest rows the processor has and again with the baseline vector rows.
template <typename Check>
void WithAndWithoutAvx2(Check check)
{
    for (bool avx2 : { true, false }) {
        g_BlitAvx2Rows = avx2;
        check(avx2);
        g_BlitAvx2Rows = true;
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

TEST_F(CVectorRowsFixture, NormalThirtyTwoOntoSixteenRowsMatchThePerPixelCut)
{
    WithAndWithoutAvx2([](bool) { ExpectVectorMatchesPerPixel(CBlitNormal::SInstance(), 32, 16, 11); });
    // Channels at the edges of each cut: the low bits dropped, the top bits kept, alpha unread.
    CFrame source, destination;
    MakePlain(source, 24, 1, 32);
    MakePlain(destination, 24, 1, 16);
    const uint8_t values[] = { 0x00, 0x07, 0x08, 0x03, 0x04, 0xF8, 0xFC, 0xFF };
    for (int x = 0; x < 24; ++x) {
        uint8_t* p = Bytes(source, x);
        p[0] = values[x % 8];
        p[1] = values[(x + 3) % 8];
        p[2] = values[(x + 5) % 8];
        p[3] = uint8_t(x * 11);
    }
    ASSERT_TRUE(DrawWhole(CBlitNormal::SInstance(), source, destination));
    for (int x = 0; x < 24; ++x) {
        const uint8_t* p = Bytes(source, x);
        EXPECT_EQ((uint32_t(p[0] >> 3) << 11) | (uint32_t(p[1] >> 2) << 5) | uint32_t(p[2] >> 3),
                  Pixel16(destination, x)) << x;
    }
}

// One random run-length row: skips, literal and repeat runs of every length up to 63; alpha
// bytes for the translucent plane favour 0, 1, 254 and 255.
struct CRandomRow
{
    std::vector<uint8_t> m_Plane0, m_Plane4, m_Plane3;
};

uint8_t RandomAlpha(std::mt19937& random)
{
    static const uint8_t edges[] = { 0, 1, 2, 7, 8, 128, 247, 248, 254, 255 };
    return random() % 2 ? edges[random() % 10] : uint8_t(random());
}

void AddRuns(std::mt19937& random, int32_t width, std::vector<uint8_t>& plane, std::vector<uint8_t>* alphas)
{
    int32_t x = 0;
    while (x < width) {
        const uint32_t kind = random() % 4;
        // Long runs are the ones the vector forms take.
        int32_t n = 1 + int32_t(random() % (kind == 3 ? 63 : 20));
        if (x + n > width)
            n = width - x;
        if (kind == 0) {
            plane.push_back(uint8_t(0x80 | n));
        } else if (kind == 1) {
            plane.push_back(uint8_t(n));
            plane.push_back(uint8_t(random()));
            plane.push_back(uint8_t(random()));
            if (alphas)
                alphas->push_back(RandomAlpha(random));
        } else {
            plane.push_back(uint8_t(0x40 | n));
            for (int32_t i = 0; i < n; ++i) {
                plane.push_back(uint8_t(random()));
                plane.push_back(uint8_t(random()));
                if (alphas)
                    alphas->push_back(RandomAlpha(random));
            }
        }
        x += n;
    }
}

TEST_F(CVectorRowsFixture, RunLengthSixteenBitBlendsMatchThePerPixelSpans)
{
    WithAndWithoutAvx2([](bool avx2) {
        std::mt19937 random(6401);
        const float blitAlphas[] = { 1.0f, 1.0f, 0.5f, 0.999f, 0.03f };
        const int32_t width = 131, height = 4;
        for (int round = 0; round < 150; ++round) {
            std::vector<std::vector<uint8_t>> plane0(height), plane4(height), plane3(height);
            for (int32_t y = 0; y < height; ++y) {
                AddRuns(random, width, plane0[y], nullptr);
                AddRuns(random, width, plane4[y], &plane3[y]);
            }
            CFrame source;
            MakeRunLength16(source, uint32_t(width), plane0, plane4, plane3);
            CFrame vector, perPixel;
            MakePlain(vector, uint32_t(width + 5), uint32_t(height), 16);
            FillRandom(vector, uint32_t(round));
            MakePlain(perPixel, uint32_t(width + 5), uint32_t(height), 16);
            memcpy(perPixel.GetPixels(), vector.GetPixels(), PlainBytes(vector));

            // Every third round draws the whole picture (the full-width walk); the others clip.
            CRect sourceRect = Rect(0, 0, width, height);
            int32_t offset = int32_t(random() % 5);
            if (round % 3) {
                const int32_t left = int32_t(random() % width), w = 1 + int32_t(random() % (width - left));
                sourceRect = Rect(left, 0, left + w, height);
            }
            const CRect destinationRect =
                Rect(offset, 0, offset + sourceRect.right - sourceRect.left, height);
            const float blitAlpha = blitAlphas[round % 5];
            CBlitTrans::SInstance().SetAlpha(blitAlpha);
            ASSERT_TRUE(Draw(CBlitTrans::SInstance(), source, sourceRect, vector, destinationRect));
            {
                CPerPixelScope scope;
                ASSERT_TRUE(Draw(CBlitTrans::SInstance(), source, sourceRect, perPixel, destinationRect));
            }
            ASSERT_EQ(0, memcmp(vector.GetPixels(), perPixel.GetPixels(), PlainBytes(vector)))
                << "round " << round << " alpha " << blitAlpha << " from " << sourceRect.left << " to "
                << sourceRect.right << " avx2 " << avx2;
        }
    });
}

TEST_F(CVectorRowsFixture, RunLengthSoftRunBlendsEachFieldByItsOwnAlpha)
{
    // One literal run of 40 units (through the widest vector step and the narrower one and the
    // tail) onto white: red and blue move by (a >> 3) x (S - D) >> 5, green by (a >> 2) x (S - D) >> 6.
    std::vector<uint8_t> row4 = { uint8_t(0x40 | 40) }, row3;
    for (int i = 0; i < 40; ++i) {
        const uint32_t pixel = (uint32_t(i % 32) << 11) | (uint32_t((i * 3) % 64) << 5) | uint32_t(31 - i % 32);
        row4.push_back(uint8_t(pixel));
        row4.push_back(uint8_t(pixel >> 8));
        row3.push_back(uint8_t(i * 255 / 39));
    }
    CFrame source, destination;
    MakeRunLength16(source, 40, { { 0x80 | 40 } }, { row4 }, { row3 });
    MakePlain(destination, 40, 1, 16, 0xFF);
    ASSERT_TRUE(DrawWhole(CBlitTrans::SInstance(), source, destination));
    for (int i = 0; i < 40; ++i) {
        const int32_t a = i * 255 / 39, a5 = a >> 3, a6 = a >> 2;
        const int32_t r = 31 + ((a5 * (i % 32 - 31)) >> 5), g = 63 + ((a6 * ((i * 3) % 64 - 63)) >> 6),
                      b = 31 + ((a5 * (31 - i % 32 - 31)) >> 5);
        EXPECT_EQ(uint32_t((r << 11) | (g << 5) | b), Pixel16(destination, i)) << i;
    }
}

TEST_F(CVectorRowsFixture, NarrowMaskRowsAreLeftOnlyWhenEveryPixelIsClear)
{
    // Rows of 1 to 20 pixels with alphas 0 to 7 (clear) and one pixel of alpha 8 at each place in
    // turn: the row with the visible pixel is drawn as the plain row draws it, the clear row not
    // at all.
    WithAndWithoutAvx2([](bool avx2) {
        std::mt19937 random(88);
        for (int32_t width = 1; width <= 20; ++width)
            for (int32_t visible = -1; visible < width; ++visible) {
                CFrame source, vector, plain;
                MakePlain(source, uint32_t(width), 1, 32);
                FillRandom(source, uint32_t(width * 100 + visible + 1));
                for (int32_t x = 0; x < width; ++x)
                    Bytes(source, x)[3] = uint8_t(x == visible ? 8 : random() % 8);
                MakePlain(vector, uint32_t(width), 1, 32);
                FillRandom(vector, uint32_t(width + 7));
                if (visible >= 0) {
                    memset(Bytes(source, visible), 255, 3);
                    memset(Bytes(vector, visible), 0, 3);
                }
                MakePlain(plain, uint32_t(width), 1, 32);
                memcpy(plain.GetPixels(), vector.GetPixels(), PlainBytes(vector));
                CFrame before;
                MakePlain(before, uint32_t(width), 1, 32);
                memcpy(before.GetPixels(), vector.GetPixels(), PlainBytes(vector));
                ASSERT_TRUE(DrawWhole(CBlitTrans::SInstance(), source, vector));
                CPlainRows rows;
                const CRect rect = Rect(0, 0, width, 1);
                ASSERT_TRUE(SetUpPlainRows(&source, rect, &plain, rect, rows));
                Blend32To32Plain(rows, nullptr);
                ASSERT_EQ(0, memcmp(vector.GetPixels(), plain.GetPixels(), PlainBytes(vector)))
                    << "width " << width << " visible at " << visible << " avx2 " << avx2;
                if (visible >= 0) {
                    EXPECT_NE(0, memcmp(vector.GetPixels(), before.GetPixels(), PlainBytes(vector)))
                        << "width " << width << " visible at " << visible << " avx2 " << avx2;
                }
            }
    });
}

TEST_F(CVectorRowsFixture, MaskThirtyTwoOntoThirtyTwoRowsMatchThePlainRows)
{
    // Random pictures of alphas in stretches (clear, opaque, soft, at the thresholds 7, 8, 247,
    // 248 and at 1 and 254), every width from 1 to 40 at several starts on both sides, full and
    // lower blit alphas: the vector rows write what the plain rows write.
    WithAndWithoutAvx2([](bool avx2) {
        std::mt19937 random(4040);
        const uint8_t edges[] = { 0, 1, 7, 8, 247, 248, 254, 255 };
        const float blitAlphas[] = { 1.0f, 0.5f, 0.97f };
        for (int32_t width = 1; width <= 40; ++width)
            for (int32_t start = 0; start < 3; ++start) {
                CFrame source, vector, plain;
                MakePlain(source, 45, 2, 32);
                FillRandom(source, uint32_t(width * 7 + start));
                for (int32_t i = 0; i < 90;) {
                    const uint32_t kind = random() % 4, length = 1 + random() % 10;
                    for (uint32_t k = 0; k < length && i < 90; ++k, ++i)
                        source.GetPixels()[4 * i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : kind == 2
                                                      ? uint8_t(random()) : edges[random() % 8];
                }
                MakePlain(vector, 45, 2, 32);
                FillRandom(vector, uint32_t(width + 99));
                MakePlain(plain, 45, 2, 32);
                memcpy(plain.GetPixels(), vector.GetPixels(), PlainBytes(vector));
                const float blitAlpha = blitAlphas[(width + start) % 3];
                CBlitTrans::SInstance().SetAlpha(blitAlpha);
                const CRect sourceRect = Rect(start, 0, start + width, 2);
                const CRect destinationRect = Rect(2 - start, 0, 2 - start + width, 2);
                ASSERT_TRUE(Draw(CBlitTrans::SInstance(), source, sourceRect, vector, destinationRect));
                const bool fullAlpha = EnterBlitAlpha(&CBlitTrans::SInstance());
                CPlainRows rows;
                ASSERT_TRUE(SetUpPlainRows(&source, sourceRect, &plain, destinationRect, rows));
                Blend32To32Plain(rows, fullAlpha ? nullptr : g_pCurrentAlphaRow);
                ASSERT_EQ(0, memcmp(vector.GetPixels(), plain.GetPixels(), PlainBytes(vector)))
                    << "width " << width << " start " << start << " alpha " << blitAlpha << " avx2 " << avx2;
            }
    });
}

} // namespace
