// The tiling blits: where the fill starts in the tile for corners before, inside and past the
// tile, which axes wrap for each power-of-two type, the tiles drawn through "Normal" with the
// lent alpha, destinations that cannot take the any-size tiling, and the retexturing of
// run-length shapes (codes and alpha bytes untouched, nothing written past a plane).
#include "BlitNormal.h"
#include "BlitNormalWrapAny.h"
#include "BlitNormalWrapPow2.h"
#include "BlitTablesTestSupport.h"
#include "ScaleTestFrames.h"
#include "BlitTrans.h"
#include "ProxyFrame.h"

#include <gtest/gtest.h>

#include <vector>

using namespace ScaleTestFrames;

namespace {

struct CWrapFixture : public ::testing::Test
{
    CBlitTablesScope m_Tables;
    void TearDown() override
    {
        CBlitNormal::SInstance().SetAlpha(1.0f);
        CBlitNormalWrapAny::SInstance().SetAlpha(1.0f);
    }
};

TEST_F(CWrapFixture, EachTypeRegistersItsPairsAndStaysOutOfTheNamedList)
{
    struct { CBlitType* m_Type; uint32_t m_Count; } types[] = {
        { &CBlitNormalWrapAny::SInstance(), 8 },
        { &CBlitNormalWrapPow2::SInstance(), 6 },
        { &CBlitNormalWrapXPow2::SInstance(), 4 },
        { &CBlitNormalWrapYPow2::SInstance(), 5 },
    };
    for (const auto& t : types) {
        EXPECT_EQ(t.m_Count, t.m_Type->GetFunctionCount());
        EXPECT_TRUE(t.m_Type->RequiresSameSize());
        EXPECT_EQ(-1, CBlitTypeList::Get().FindValue(t.m_Type));
    }
    EXPECT_NE(nullptr, CBlitNormalWrapAny::SInstance().FindBlitFunction(24, 4, 32, 0));
    EXPECT_NE(nullptr, CBlitNormalWrapPow2::SInstance().FindBlitFunction(16, 0, 16, 4));
    EXPECT_EQ(nullptr, CBlitNormalWrapXPow2::SInstance().FindBlitFunction(32, 0, 32, 0));
    EXPECT_NE(nullptr, CBlitNormalWrapYPow2::SInstance().FindBlitFunction(32, 0, 32, 0));
}

// ---- any size -----------------------------------------------------------------------------

// Which source column (or row) lands on each destination position for a fill that starts at
// start in a tile of 3; -1 where nothing is drawn.
struct CTileStartCase
{
    int32_t m_Start;
    int m_Expected[7];
};

TEST_F(CWrapFixture, AnySizeTilesStartWhereTheSourceCornerSays)
{
    const CTileStartCase cases[] = {
        { 0, { 0, 1, 2, 0, 1, 2, 0 } },             // nine tiles, the last cut to one pixel
        { 4, { 1, 2, 0, 1, 2, 0, 1 } },
        { 2000000002, { 1, 2, 0, 1, 2, 0, 1 } },
        { -2, { -1, -1, 0, 1, 2, 0, 1 } },          // the first two positions stay unfilled
    };
    for (const CTileStartCase& c : cases) {
        CFrame source, destination;
        MakeCoordinates(source, 3, 3, 16);
        MakePlain(destination, 9, 9, 16, 0xFF);
        // The rectangle sits at (1, 2) in the destination; right and bottom of the source
        // rectangle are not read.
        Draw(CBlitNormalWrapAny::SInstance(), source, Rect(c.m_Start, c.m_Start, c.m_Start + 1, c.m_Start + 1),
             destination, Rect(1, 2, 8, 9));
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                const bool inside = x >= 1 && x < 8 && y >= 2;
                const int column = inside ? c.m_Expected[x - 1] : -1;
                const int row = inside ? c.m_Expected[y - 2] : -1;
                const uint32_t expected = column < 0 || row < 0 ? 0xFFFF : Mark16(column, row);
                EXPECT_EQ(expected, Pixel16(destination, x, y)) << "start " << c.m_Start << " at " << x << "," << y;
            }
    }
}

TEST_F(CWrapFixture, AnySizeTilesLendTheirAlphaToNormalAndGiveItBack)
{
    CFrame source, destination;
    MakePlain(source, 2, 2, 16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            SetPixel16(source, x, y, 31u << 11);
    MakePlain(destination, 5, 3, 16);
    CBlitNormal::SInstance().SetAlpha(0.25f);
    CBlitNormalWrapAny::SInstance().SetAlpha(0.5f);
    Draw(CBlitNormalWrapAny::SInstance(), source, Rect(0, 0, 2, 2), destination, Rect(0, 0, 5, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(15u << 11, Pixel16(destination, x, y)) << x << "," << y;
    EXPECT_EQ(0.25f, CBlitNormal::SInstance().GetAlpha());
    EXPECT_EQ(64, CBlitNormal::SInstance().GetAlphaByte());
}

TEST_F(CWrapFixture, AnySizeRunLengthTilesKeepTheirGapsAndTwentyFourBitOnesDrawNothing)
{
    CFrame shape, destination;
    std::vector<uint8_t> row = { 0x81, 0x41 };
    Push16(row, 0x0F0F);
    MakeRunLength16(shape, 2, { row });
    MakePlain(destination, 5, 1, 16);
    for (int x = 0; x < 5; ++x)
        SetPixel16(destination, x, 0, 0x1234);
    Draw(CBlitNormalWrapAny::SInstance(), shape, Rect(0, 0, 2, 1), destination, Rect(0, 0, 5, 1));
    const uint32_t expected[] = { 0x1234, 0x0F0F, 0x1234, 0x0F0F, 0x1234 };
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(expected[x], Pixel16(destination, x)) << x;

    // "Normal" has nothing for 24-bit run-length pictures, so neither has the tiling.
    CFrame shape24, destination24;
    shape24.SetFormat(FRAME_LAYOUT_RLE_ALPHA);
    shape24.SetBitDepth(24);
    shape24.SetSize(1, 1);
    std::vector<uint32_t> rows;
    SetPlaneBlock(shape24, 0, PlaneBlock({ { 0x41, 1, 2, 3 } }, rows), rows);
    MakePlain(destination24, 3, 1, 24, 0x77);
    Draw(CBlitNormalWrapAny::SInstance(), shape24, Rect(0, 0, 1, 1), destination24, Rect(0, 0, 3, 1));
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(0x77, destination24.GetPixels()[i]) << i;
}

TEST_F(CWrapFixture, AnySizeTilingDrawsNothingOnASurfaceThatIsNoFrame)
{
    CFrame source, destination;
    MakeCoordinates(source, 2, 2, 16);
    MakePlain(destination, 4, 4, 16, 0xFF);
    CProxyFrame proxy(&destination);
    Draw(CBlitNormalWrapAny::SInstance(), source, Rect(0, 0, 2, 2), proxy, Rect(0, 0, 4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(0xFFFFu, Pixel16(destination, x, y));
    // The same call onto the frame itself fills it.
    Draw(CBlitNormalWrapAny::SInstance(), source, Rect(0, 0, 2, 2), destination, Rect(0, 0, 4, 4));
    EXPECT_EQ(Mark16(1, 1), Pixel16(destination, 3, 3));
}

// ---- powers of two ------------------------------------------------------------------------

// For one type: the source coordinates read at each of 4 destination columns and 3 rows, from
// the corner (6, 6) of an 8 x 8 source; -1 where nothing is read.
struct CPow2Case
{
    CBlitType* m_Type;
    int m_Columns[4];
    int m_Rows[3];
};

TEST_F(CWrapFixture, PowerOfTwoTypesWrapTheirOwnAxes)
{
    const CPow2Case cases[] = {
        { &CBlitNormalWrapPow2::SInstance(), { 6, 7, 0, 1 }, { 6, 7, 0 } },
        { &CBlitNormalWrapXPow2::SInstance(), { 6, 7, 0, 1 }, { 6, 7, -1 } },
        { &CBlitNormalWrapYPow2::SInstance(), { 6, 7, -1, -1 }, { 6, 7, 0 } },
    };
    for (const CPow2Case& c : cases) {
        CFrame source, destination;
        MakeCoordinates(source, 8, 8, 16);
        MakePlain(destination, 4, 3, 16, 0xFF);
        Draw(*c.m_Type, source, Rect(6, 6, 10, 9), destination, Rect(0, 0, 4, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool read = c.m_Columns[x] >= 0 && c.m_Rows[y] >= 0;
                const uint32_t expected = read ? Mark16(c.m_Columns[x], c.m_Rows[y]) : 0xFFFF;
                EXPECT_EQ(expected, Pixel16(destination, x, y))
                    << c.m_Type->GetFunctionCount() << " pairs, at " << x << "," << y;
            }
    }
}

TEST_F(CWrapFixture, PowerOfTwoCornersWrapBothWaysAndSizesRoundDownToAPower)
{
    // sx = -1 starts at the last column; a 10 x 5 source wraps as 8 x 4.
    CFrame source, destination;
    MakeCoordinates(source, 10, 5, 16);
    MakePlain(destination, 10, 5, 16);
    Draw(CBlitNormalWrapPow2::SInstance(), source, Rect(-1, 3, 9, 8), destination, Rect(0, 0, 10, 5));
    const int columns[10] = { 7, 0, 1, 2, 3, 4, 5, 6, 7, 0 };
    const int rows[5] = { 3, 0, 1, 2, 3 };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(Mark16(columns[x], rows[y]), Pixel16(destination, x, y)) << x << "," << y;

    // A rectangle hanging over the destination's left edge keeps its alignment.
    CFrame narrow;
    MakePlain(narrow, 3, 1, 16);
    Draw(CBlitNormalWrapPow2::SInstance(), source, Rect(6, 0, 10, 1), narrow, Rect(-1, 0, 3, 1));
    EXPECT_EQ(Mark16(7, 0), Pixel16(narrow, 0));
    EXPECT_EQ(Mark16(0, 0), Pixel16(narrow, 1));
    EXPECT_EQ(Mark16(1, 0), Pixel16(narrow, 2));
}

TEST_F(CWrapFixture, PowerOfTwoPairsCopyOrReorderTheirBytes)
{
    struct { CBlitType* m_Type; uint32_t m_From, m_To; } pairs[] = {
        { &CBlitNormalWrapPow2::SInstance(), 8, 8 },   { &CBlitNormalWrapPow2::SInstance(), 24, 24 },
        { &CBlitNormalWrapPow2::SInstance(), 24, 32 }, { &CBlitNormalWrapPow2::SInstance(), 32, 32 },
        { &CBlitNormalWrapXPow2::SInstance(), 8, 8 },  { &CBlitNormalWrapXPow2::SInstance(), 24, 32 },
        { &CBlitNormalWrapYPow2::SInstance(), 24, 24 }, { &CBlitNormalWrapYPow2::SInstance(), 24, 32 },
    };
    for (const auto& p : pairs) {
        CFrame source, destination;
        MakeCoordinates(source, 4, 4, p.m_From);
        MakePlain(destination, 3, 2, p.m_To, 0x99);
        Draw(*p.m_Type, source, Rect(2, 1, 5, 3), destination, Rect(0, 0, 3, 2));
        const bool wrapsX = p.m_Type != &CBlitNormalWrapYPow2::SInstance();
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const int sx = wrapsX ? (2 + x) & 3 : 2 + x;
                const uint8_t* d = Bytes(destination, x, y);
                if (sx > 3) {
                    EXPECT_EQ(0x99, d[0]) << p.m_From << "->" << p.m_To << " at " << x << "," << y;
                    continue;
                }
                const uint8_t* s = Bytes(source, sx, 1 + y);
                std::vector<uint8_t> expected(s, s + p.m_From / 8);
                if (p.m_From == 24 && p.m_To == 32)
                    expected = { s[2], s[1], s[0], 255 };
                EXPECT_EQ(0, memcmp(expected.data(), d, expected.size()))
                    << p.m_From << "->" << p.m_To << " at " << x << "," << y;
            }
    }
}

// ---- retexturing --------------------------------------------------------------------------

uint32_t TexturePixel(int x, int y)                 { return 0x8000 | Mark16(x, y); }

// A 6 x 3 shape: opaque runs in plane 0, translucent ones in plane 4 with their alpha bytes in
// plane 3. colour(x, y) gives the stored pixel at column x of row y.
template <typename Colour>
void MakeShape(CFrame& shape, Colour colour)
{
    std::vector<uint8_t> o0 = { 0x81, 0x43 }, o1 = { 0x04 }, o2 = { 0x86 };
    for (int x = 1; x <= 3; ++x)
        Push16(o0, colour(x, 0));
    o0.push_back(0x82);
    Push16(o1, colour(0, 1));
    o1.push_back(0x82);
    std::vector<uint8_t> t0 = { 0x84, 0x41 }, t1 = { 0x84, 0x02 }, t2 = { 0x42 };
    Push16(t0, colour(4, 0));
    t0.push_back(0x81);
    Push16(t1, colour(4, 1));
    Push16(t2, colour(0, 2));
    Push16(t2, colour(1, 2));
    t2.push_back(0x84);
    MakeRunLength16(shape, 6, { o0, o1, o2 }, { t0, t1, t2 }, { { 128 }, { 64 }, { 200, 100 } });
}

TEST_F(CWrapFixture, RetexturingKeepsTheShapeAndTakesTheTexturesColours)
{
    CFrame texture, shape, expected, original;
    MakePlain(texture, 4, 4, 16);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            SetPixel16(texture, x, y, TexturePixel(x, y));
    MakeShape(shape, [](int x, int y) { return uint32_t(0x0841 + x + 8 * y); });
    MakeShape(original, [](int x, int y) { return uint32_t(0x0841 + x + 8 * y); });
    // From the texture corner (1, 2): column x of row y takes texture pixel ((1 + x) & 3, (2 + y) & 3).
    MakeShape(expected, [](int x, int y) { return TexturePixel((1 + x) & 3, (2 + y) & 3); });
    const std::vector<uint8_t> alphaBefore = PlaneBytes(shape.GetPlane3Pixels(), 8);

    Draw(CBlitNormalWrapPow2::SInstance(), texture, Rect(1, 2, 5, 6), shape, Rect(0, 0, 6, 3));
    EXPECT_EQ(PlaneBytes(expected.GetPixels(), 8), PlaneBytes(shape.GetPixels(), 8));
    EXPECT_EQ(PlaneBytes(expected.GetPlane4Pixels(), 8), PlaneBytes(shape.GetPlane4Pixels(), 8));
    EXPECT_EQ(alphaBefore, PlaneBytes(shape.GetPlane3Pixels(), 8));

    // Drawn with "Transparent Mask", the retextured shape covers exactly what the original does.
    CFrame before, after;
    MakePlain(before, 6, 3, 16, 0xFF);
    MakePlain(after, 6, 3, 16, 0xFF);
    Draw(CBlitTrans::SInstance(), original, Rect(0, 0, 6, 3), before, Rect(0, 0, 6, 3));
    Draw(CBlitTrans::SInstance(), shape, Rect(0, 0, 6, 3), after, Rect(0, 0, 6, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(Pixel16(before, x, y) == 0xFFFF, Pixel16(after, x, y) == 0xFFFF) << x << "," << y;
    EXPECT_EQ(TexturePixel(2, 2), Pixel16(after, 1, 0));
    EXPECT_EQ(TexturePixel(1, 3), Pixel16(after, 3, 1));
}

TEST_F(CWrapFixture, RetexturingStopsAtTheEndOfAPlaneAndAtRunsOfNoLength)
{
    CFrame texture, shape;
    MakePlain(texture, 2, 2, 16);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            SetPixel16(texture, x, y, 0x7000 + x);
    // Row 0: a literal of 4 whose last two pixels lie past the block's stated size.
    // Row 1: a skip of no length (damage) before a literal, which then stays as it was.
    std::vector<uint8_t> row0 = { 0x44 }, row1 = { 0x80, 0x41 };
    for (int i = 0; i < 4; ++i)
        Push16(row0, 0x0101);
    Push16(row1, 0x0202);
    shape.SetFormat(FRAME_LAYOUT_RLE_ALPHA);
    shape.SetBitDepth(16);
    shape.SetSize(4, 2);
    std::vector<uint32_t> rows;
    std::vector<uint8_t> block = PlaneBlock({ row0, row1 }, rows);
    // Row 1 first, then row 0 at the end of the block, cut after its second pixel.
    std::vector<uint8_t> reordered(4);
    reordered.insert(reordered.end(), row1.begin(), row1.end());
    const uint32_t row0At = uint32_t(reordered.size());
    reordered.insert(reordered.end(), row0.begin(), row0.end());
    const uint32_t cut = row0At + 1 + 2 * 2;
    memcpy(reordered.data(), &cut, 4);
    SetPlaneBlock(shape, 0, reordered, { row0At, 4 });
    const std::vector<uint8_t> before(shape.GetPixels(), shape.GetPixels() + reordered.size() + 8);

    Draw(CBlitNormalWrapPow2::SInstance(), texture, Rect(0, 0, 2, 2), shape, Rect(0, 0, 4, 2));
    std::vector<uint8_t> expected = before;
    StorePixel16(&expected[row0At + 1], 0x7000);
    StorePixel16(&expected[row0At + 3], 0x7001);
    EXPECT_EQ(expected, std::vector<uint8_t>(shape.GetPixels(), shape.GetPixels() + reordered.size() + 8));
}

} // namespace
