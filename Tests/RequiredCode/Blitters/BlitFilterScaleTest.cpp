// The filtered scaler: the filter and pack tables at their defining points, the contributor
// lists when enlarging and reducing (reflection, narrow sources), the cache of lists, pixels
// bit for bit against a plain column-by-column scaler written from the description, and the
// blit around it (rectangles read and drawn exactly, alpha ignored, 8-bit destinations).
#include "BlitFilterScale.h"
#include "BlitNormal.h"
#include "BlitTablesTestSupport.h"
#include "ScaleTestFrames.h"
#include "ColorTables.h"

#include <gtest/gtest.h>

#include <math.h>
#include <random>
#include <vector>

using namespace ScaleTestFrames;

namespace {

struct CFilterScaleFixture : public ::testing::Test
{
    CBlitTablesScope m_Tables;
    void TearDown() override
    {
        CBlitFilterScale::SInstance().SetAlpha(1.0f);
        GetGamePalette().Free();
        BuildPaletteTo16BitTables(GetGamePalette());
    }
};

// ---- a plain scaler to compare with ----------------------------------------------------------

struct CRefContributor
{
    int m_Index;
    float m_Weight;
};

std::vector<std::vector<CRefContributor>> ReferenceLists(float scale, int n, int m)
{
    std::vector<std::vector<CRefContributor>> lists{ size_t(m) };
    const float inverse = 1.0f / scale;
    const float width = scale >= 1.0f ? 2.0f : 2.0f * inverse;
    for (int i = 0; i < m; ++i) {
        const float centre = float(i) * inverse;
        for (int j = int(ceilf(centre - width)); j <= int(floorf(centre + width)); ++j) {
            int index = j < 0 ? -j : j >= n ? 2 * n - j - 1 : j;
            index = index < 0 ? 0 : index >= n ? n - 1 : index;
            const float weight = scale >= 1.0f ? CFilterScaler::SFilter(centre - float(j))
                                               : CFilterScaler::SFilter((centre - float(j)) * scale) * scale;
            lists[size_t(i)].push_back(CRefContributor{ index, weight });
        }
    }
    return lists;
}

void ReferenceUnpack(uint32_t pixel, uint8_t* entry)
{
    entry[0] = uint8_t(g_Expand5Table[pixel >> 11]);
    entry[1] = uint8_t(g_Expand6Table[(pixel >> 5) & 63]);
    entry[2] = uint8_t(g_Expand5Table[pixel & 31]);
    entry[3] = 0;
}

uint32_t ReferenceSum(const std::vector<CRefContributor>& list, const std::vector<uint8_t>& buffer)
{
    float sums[3] = { 0.0f, 0.0f, 0.0f };
    for (const CRefContributor& c : list)
        for (int k = 0; k < 3; ++k)
            sums[k] += c.m_Weight * float(buffer[size_t(c.m_Index) * 4 + k]);
    return CFilterScaler::SGet().Pack(sums[0], sums[1], sums[2]);
}

// Row by row across into a working picture, then column by column down, each through a buffer
// of 4-byte entries.
std::vector<uint32_t> ReferenceScale(const std::vector<uint32_t>& source, int sw, int sh, int dw, int dh)
{
    const auto across = ReferenceLists(float(dw) / float(sw), sw, dw);
    const auto down = ReferenceLists(float(dh) / float(sh), sh, dh);
    std::vector<uint32_t> work(size_t(dw) * sh), result(size_t(dw) * dh);
    std::vector<uint8_t> buffer;
    for (int y = 0; y < sh; ++y) {
        buffer.assign(size_t(sw) * 4, 0);
        for (int x = 0; x < sw; ++x)
            ReferenceUnpack(source[size_t(y) * sw + x], &buffer[size_t(x) * 4]);
        for (int x = 0; x < dw; ++x)
            work[size_t(y) * dw + x] = ReferenceSum(across[size_t(x)], buffer);
    }
    for (int x = 0; x < dw; ++x) {
        buffer.assign(size_t(sh) * 4, 0);
        for (int y = 0; y < sh; ++y)
            ReferenceUnpack(work[size_t(y) * dw + x], &buffer[size_t(y) * 4]);
        for (int y = 0; y < dh; ++y)
            result[size_t(y) * dw + x] = ReferenceSum(down[size_t(y)], buffer);
    }
    return result;
}

void Fill16(CFrame& frame, const std::vector<uint32_t>& pixels)
{
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            SetPixel16(frame, x, y, pixels[size_t(y) * frame.GetWidth() + x]);
}

void FillUniform16(CFrame& frame, uint32_t pixel)
{
    for (int y = 0; y < frame.GetHeight(); ++y)
        for (int x = 0; x < frame.GetWidth(); ++x)
            SetPixel16(frame, x, y, pixel);
}

// ---- the filter, the tables and the lists ---------------------------------------------------

TEST_F(CFilterScaleFixture, IsOneTypeOutsideTheListWithFourPairs)
{
    CBlitFilterScale& type = CBlitFilterScale::SInstance();
    EXPECT_FALSE(type.RequiresSameSize());
    EXPECT_EQ(4u, type.GetFunctionCount());
    EXPECT_EQ(-1, CBlitTypeList::Get().FindValue(&type));
    EXPECT_NE(nullptr, type.FindBlitFunction(32, 0, 24, 0));
    EXPECT_EQ(nullptr, type.FindBlitFunction(32, 0, 32, 0));
    EXPECT_EQ(nullptr, type.FindBlitFunction(16, 4, 16, 0));
}

TEST_F(CFilterScaleFixture, FilterAndPackTablesAtTheirDefiningPoints)
{
    EXPECT_FLOAT_EQ(8.0f / 9.0f, CFilterScaler::SFilter(0.0f));
    EXPECT_NEAR(1.0f / 18.0f, CFilterScaler::SFilter(1.0f), 1e-6f);
    EXPECT_EQ(CFilterScaler::SFilter(1.0f), CFilterScaler::SFilter(-1.0f));
    EXPECT_EQ(CFilterScaler::SFilter(0.3f), CFilterScaler::SFilter(-0.3f));
    EXPECT_LT(CFilterScaler::SFilter(1.5f), 0.0f);       // the negative lobe that sharpens edges
    EXPECT_EQ(0.0f, CFilterScaler::SFilter(2.0f));
    EXPECT_EQ(0.0f, CFilterScaler::SFilter(-2.5f));
    // The sum of the weights 1/18, 8/9, 1/18 stays at 1 closely enough to keep every byte.
    const float sum = CFilterScaler::SFilter(-1.0f) + CFilterScaler::SFilter(0.0f) + CFilterScaler::SFilter(1.0f);
    EXPECT_NEAR(1.0f, sum, 1e-6f);

    const CFilterScaler& scaler = CFilterScaler::SGet();
    EXPECT_EQ(0x0000u, scaler.Pack(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(0xFFFFu, scaler.Pack(255.0f, 255.0f, 255.0f));
    EXPECT_EQ(0xF800u, scaler.Pack(383.0f, -128.0f, -20.0f));       // overshoots clamp
    // b5(c) = trunc(c / 255 x 31 + 0.5): 4 -> 0.986 -> 0, 5 -> 1.108 -> 1; g6 of 2 -> 0.994 -> 0, 3 -> 1.241 -> 1.
    EXPECT_EQ(0u, scaler.Pack(0.0f, 2.0f, 4.0f));
    EXPECT_EQ((1u << 11) | (1u << 5) | 1u, scaler.Pack(5.0f, 3.0f, 5.0f));
    // Sums are rounded by adding 0.5: 4.4 packs like 4, 4.6 like 5.
    EXPECT_EQ(0u, scaler.Pack(4.4f, 0.0f, 0.0f));
    EXPECT_EQ(1u << 11, scaler.Pack(4.6f, 0.0f, 0.0f));
}

TEST_F(CFilterScaleFixture, EnlargingListsReflectAtTheLeftEdge)
{
    CFrame source, destination;
    MakePlain(source, 4, 3, 16);
    MakePlain(destination, 8, 3, 16);
    CFilterScaler& scaler = CFilterScaler::SGet();
    scaler.Scale(destination, source, Rect(0, 0, 8, 3));
    ASSERT_EQ(8u, scaler.GetHorizontalCount());
    // Scale 2.0: column 1 has centre 0.5 and contributors -1 to 2, the first read from pixel 1.
    const CFilterContributorList& list = scaler.GetHorizontalLists()[1];
    ASSERT_EQ(4, list.m_Count);
    const int indices[] = { 1, 0, 1, 2 };
    const float distances[] = { 1.5f, 0.5f, -0.5f, -1.5f };
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(indices[k], list.m_pContributors[k].m_Index) << k;
        EXPECT_EQ(CFilterScaler::SFilter(distances[k]), list.m_pContributors[k].m_Weight) << k;
    }
    // Column 7 (centre 3.5) reaches 5, reflected about the border to pixel 2.
    const CFilterContributorList& last = scaler.GetHorizontalLists()[7];
    ASSERT_EQ(4, last.m_Count);
    EXPECT_EQ(2, last.m_pContributors[3].m_Index);
    // Equal heights: five contributors, the outer two of weight f(2) = 0.
    const CFilterContributorList& row = scaler.GetVerticalLists()[1];
    ASSERT_EQ(5, row.m_Count);
    EXPECT_EQ(0.0f, row.m_pContributors[0].m_Weight);
    EXPECT_EQ(CFilterScaler::SFilter(0.0f), row.m_pContributors[2].m_Weight);
}

TEST_F(CFilterScaleFixture, ReducingListsWidenAndLowerTheFilter)
{
    CFrame source, destination;
    MakePlain(source, 8, 2, 16);
    MakePlain(destination, 4, 2, 16);
    CFilterScaler& scaler = CFilterScaler::SGet();
    scaler.Scale(destination, source, Rect(0, 0, 4, 2));
    // Scale 0.5: width 4, column 1 (centre 2) has nine contributors -2 to 6.
    const CFilterContributorList& list = scaler.GetHorizontalLists()[1];
    ASSERT_EQ(9, list.m_Count);
    for (int k = 0; k < 9; ++k) {
        const int j = k - 2;
        EXPECT_EQ(j < 0 ? -j : j, list.m_pContributors[k].m_Index) << k;
        EXPECT_EQ(CFilterScaler::SFilter(float(2 - j) * 0.5f) * 0.5f, list.m_pContributors[k].m_Weight) << k;
    }
}

TEST_F(CFilterScaleFixture, SourcesNarrowerThanTheFilterStayInside)
{
    // One and two pixels wide, enlarged: reflection alone would point past the source.
    const int sizes[][2] = { { 1, 4 }, { 2, 7 }, { 1, 1 } };
    for (const auto& size : sizes) {
        CFrame source, destination;
        MakePlain(source, uint32_t(size[0]), uint32_t(size[0]), 16);
        MakePlain(destination, uint32_t(size[1]), uint32_t(size[1]), 16);
        FillUniform16(source, 0x7BEF);
        CFilterScaler& scaler = CFilterScaler::SGet();
        scaler.Scale(destination, source, Rect(0, 0, size[1], size[1]));
        for (uint32_t i = 0; i < scaler.GetHorizontalCount(); ++i) {
            const CFilterContributorList& list = scaler.GetHorizontalLists()[i];
            for (int k = 0; k < list.m_Count; ++k) {
                EXPECT_GE(list.m_pContributors[k].m_Index, 0);
                EXPECT_LT(list.m_pContributors[k].m_Index, size[0]);
            }
        }
        for (int y = 0; y < size[1]; ++y)
            for (int x = 0; x < size[1]; ++x)
                EXPECT_EQ(0x7BEFu, Pixel16(destination, x, y)) << size[0] << "->" << size[1] << " at " << x << "," << y;
    }
}

TEST_F(CFilterScaleFixture, ListsAreRebuiltOnlyWhenTheirSizesChange)
{
    CFilterScaler& scaler = CFilterScaler::SGet();
    CFrame source, destination;
    MakePlain(source, 4, 4, 16);
    MakePlain(destination, 9, 8, 16);
    scaler.Scale(destination, source, Rect(0, 0, 9, 8));
    uint32_t across = scaler.GetHorizontalBuilds(), down = scaler.GetVerticalBuilds();
    scaler.Scale(destination, source, Rect(0, 0, 9, 8));
    EXPECT_EQ(across, scaler.GetHorizontalBuilds());
    EXPECT_EQ(down, scaler.GetVerticalBuilds());
    // Only the destination width changes: only the horizontal lists.
    MakePlain(destination, 7, 8, 16);
    scaler.Scale(destination, source, Rect(0, 0, 7, 8));
    EXPECT_EQ(across + 1, scaler.GetHorizontalBuilds());
    EXPECT_EQ(down, scaler.GetVerticalBuilds());
    // Only the source height changes: only the vertical lists.
    MakePlain(source, 4, 5, 16);
    scaler.Scale(destination, source, Rect(0, 0, 7, 8));
    EXPECT_EQ(across + 1, scaler.GetHorizontalBuilds());
    EXPECT_EQ(down + 1, scaler.GetVerticalBuilds());
    // A check rectangle outside the destination scales nothing.
    FillUniform16(destination, 0x1234);
    scaler.Scale(destination, source, Rect(0, 0, 8, 8));
    scaler.Scale(destination, source, Rect(-1, 0, 7, 8));
    scaler.Scale(destination, source, Rect(3, 3, 3, 8));
    EXPECT_EQ(0x1234u, Pixel16(destination, 3, 3));
}

TEST_F(CFilterScaleFixture, PixelsMatchAPlainColumnByColumnScalerBitForBit)
{
    const int cases[][4] = {
        { 5, 3, 13, 7 }, { 13, 9, 5, 4 }, { 7, 7, 7, 7 }, { 6, 5, 3, 11 }, { 2, 1, 9, 3 }, { 16, 16, 3, 5 },
        { 3, 4, 10, 10 },
    };
    std::mt19937 random(2901);
    for (const auto& c : cases) {
        const int sw = c[0], sh = c[1], dw = c[2], dh = c[3];
        std::vector<uint32_t> pixels(size_t(sw) * sh);
        for (uint32_t& p : pixels)
            p = random() & 0xFFFF;
        CFrame source, destination;
        MakePlain(source, uint32_t(sw), uint32_t(sh), 16);
        MakePlain(destination, uint32_t(dw), uint32_t(dh), 16);
        Fill16(source, pixels);
        CFilterScaler::SGet().Scale(destination, source, Rect(0, 0, dw, dh));
        const std::vector<uint32_t> expected = ReferenceScale(pixels, sw, sh, dw, dh);
        int wrong = 0;
        for (int y = 0; y < dh; ++y)
            for (int x = 0; x < dw; ++x)
                wrong += Pixel16(destination, x, y) != expected[size_t(y) * dw + x];
        EXPECT_EQ(0, wrong) << sw << "x" << sh << " -> " << dw << "x" << dh;
    }
}

TEST_F(CFilterScaleFixture, SameSizeSoftensEdgesAndKeepsUniformAreas)
{
    CFrame source, destination;
    MakePlain(source, 6, 1, 16);
    MakePlain(destination, 6, 1, 16);
    // Black then white: the pixels beside the edge move by 1/18 of the step; the rest stay.
    for (int x = 0; x < 6; ++x)
        SetPixel16(source, x, 0, x < 3 ? 0x0000 : 0xFFFF);
    CFilterScaler::SGet().Scale(destination, source, Rect(0, 0, 6, 1));
    EXPECT_EQ(0x0000u, Pixel16(destination, 0));
    EXPECT_EQ(0x0000u, Pixel16(destination, 1));
    EXPECT_NE(0x0000u, Pixel16(destination, 2));
    EXPECT_NE(0xFFFFu, Pixel16(destination, 3));
    EXPECT_EQ(0xFFFFu, Pixel16(destination, 5));
    // 255 / 18 = 14.2 of each channel: red and blue 2 of 31, green 3 of 63.
    EXPECT_EQ((2u << 11) | (3u << 5) | 2u, Pixel16(destination, 2));
    const uint32_t colours[] = { 0x0000, 0xFFFF, 0xF800, 0x07E0, 0x001F, 0x8410, 0x1234 };
    for (uint32_t colour : colours) {
        CFrame uniform, out;
        MakePlain(uniform, 5, 4, 16);
        MakePlain(out, 5, 4, 16);
        FillUniform16(uniform, colour);
        CFilterScaler::SGet().Scale(out, uniform, Rect(0, 0, 5, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(colour, Pixel16(out, x, y)) << std::hex << colour;
    }
}

// ---- the blit ---------------------------------------------------------------------------------

const uint32_t kLeftColour = 0x001F, kRightColour = 0xF800;

// 8 x 8, the left half blue and the right half red.
void MakeHalves(CFrame& frame)
{
    MakePlain(frame, 8, 8, 16);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            SetPixel16(frame, x, y, x < 4 ? kLeftColour : kRightColour);
}

TEST_F(CFilterScaleFixture, BlitReadsExactlyTheSourceRectangleWhateverTheHotSpots)
{
    CFrame source, destination;
    MakeHalves(source);
    MakePlain(destination, 10, 10, 16);
    // Called directly: the right half alone, enlarged to 8 x 8 at (1, 2).
    Draw(CBlitFilterScale::SInstance(), source, Rect(4, 0, 8, 8), destination, Rect(1, 2, 9, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 1 && x < 9 && y >= 2;
            EXPECT_EQ(inside ? kRightColour : 0u, Pixel16(destination, x, y)) << x << "," << y;
        }

    // Through the frame's blit with hot spots on both frames: the rectangles in hot-spot
    // coordinates become pixel coordinates once, and the scaled picture lands where they say.
    source.SetOffset(-4, 0);
    MakePlain(destination, 10, 10, 16);
    destination.SetOffset(-1, -1);
    CRect sourceRect = Rect(0, 0, 4, 8), destinationRect = Rect(0, 1, 8, 9);
    EXPECT_EQ(1, destination.Blit(&source, sourceRect, destinationRect, &CBlitFilterScale::SInstance()));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 1 && x < 9 && y >= 2;
            EXPECT_EQ(inside ? kRightColour : 0u, Pixel16(destination, x, y)) << "hot spots " << x << "," << y;
        }
}

TEST_F(CFilterScaleFixture, BlitDrawsAtFullOpacityWhateverItsAlpha)
{
    CFrame source, opaque, faded;
    MakeHalves(source);
    MakePlain(opaque, 5, 11, 16, 0x33);
    MakePlain(faded, 5, 11, 16, 0x33);
    Draw(CBlitFilterScale::SInstance(), source, Rect(0, 0, 8, 8), opaque, Rect(0, 0, 5, 11));
    CBlitFilterScale::SInstance().SetAlpha(0.5f);
    Draw(CBlitFilterScale::SInstance(), source, Rect(0, 0, 8, 8), faded, Rect(0, 0, 5, 11));
    EXPECT_EQ(0, memcmp(opaque.GetPixels(), faded.GetPixels(), 5 * 11 * 2));
    EXPECT_EQ(kLeftColour, Pixel16(faded, 0, 5));
    EXPECT_EQ(kRightColour, Pixel16(faded, 4, 5));
}

TEST_F(CFilterScaleFixture, TrueColourPairsGoThroughFiveSixFiveAndBack)
{
    // 24 onto 24: red (bytes blue, green, red); 32 onto 24: green (bytes red, green, blue, alpha).
    struct { uint32_t m_Depth; uint8_t m_Source[4]; uint8_t m_Expected[3]; } cases[] = {
        { 24, { 0, 0, 255, 0 }, { 0, 0, 255 } },
        { 32, { 0, 255, 0, 255 }, { 0, 255, 0 } },
    };
    for (const auto& c : cases) {
        CFrame source, destination;
        MakePlain(source, 3, 2, c.m_Depth);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                memcpy(Bytes(source, x, y), c.m_Source, c.m_Depth / 8);
        MakePlain(destination, 7, 5, 24, 0x44);
        Draw(CBlitFilterScale::SInstance(), source, Rect(0, 0, 3, 2), destination, Rect(1, 1, 7, 5));
        EXPECT_EQ(0x44, Bytes(destination, 0, 0)[0]);
        for (int y = 1; y < 5; ++y)
            for (int x = 1; x < 7; ++x)
                EXPECT_EQ(0, memcmp(c.m_Expected, Bytes(destination, x, y), 3)) << c.m_Depth << " at " << x << "," << y;
    }
}

TEST_F(CFilterScaleFixture, EightBitDestinationsReceiveTheScaledPictureDithered)
{
    // White everywhere but black at 1, greys of 100 and 160 at 3 and 4, and red at 7.
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, 255, 255, 255);
    palette.SetEntry(1, 0, 0, 0);
    palette.SetEntry(3, 100, 100, 100);
    palette.SetEntry(4, 160, 160, 160);
    palette.SetEntry(7, 255, 0, 0);
    SetGamePalette(palette);

    // A uniform red area stays red.
    CFrame red, out;
    MakePlain(red, 3, 3, 8, 7);
    MakePlain(out, 6, 5, 8);
    Draw(CBlitFilterScale::SInstance(), red, Rect(0, 0, 3, 3), out, Rect(0, 0, 6, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(7, Bytes(out, x, y)[0]) << x << "," << y;

    // A black and white checkerboard halved is one grey between 100 and 160: without dithering
    // every pixel would take the same nearest index; dithered, both greys share the area.
    CFrame board, grey;
    MakePlain(board, 16, 16, 8);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            Bytes(board, x, y)[0] = (x + y) % 2 ? 1 : 2;
    MakePlain(grey, 8, 8, 8);
    Draw(CBlitFilterScale::SInstance(), board, Rect(0, 0, 16, 16), grey, Rect(0, 0, 8, 8));
    int darker = 0, lighter = 0;
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 7; ++x) {
            darker += Bytes(grey, x, y)[0] == 3;
            lighter += Bytes(grey, x, y)[0] == 4;
        }
    EXPECT_GT(darker, 4);
    EXPECT_GT(lighter, 4);
    EXPECT_EQ(36, darker + lighter);
}

} // namespace
