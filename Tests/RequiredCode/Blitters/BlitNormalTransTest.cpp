// "Normal", "Transparent Mask" and the loops they share: the thresholds of each blend where an
// off-by-one shows, the conversions between depths, the run-length walks cut at the edges, the
// five passes of 8-bit run-length pictures, and what is drawn when a table or source is missing.
#include "BlitNormal.h"
#include "BlitShared.h"
#include "BlitTablesTestSupport.h"
#include "BlitTrans.h"
#include "ColorTables.h"
#include "Frame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

CRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

// A plain frame whose plane-0 bytes are all value.
void MakePlain(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth, uint8_t value = 0)
{
    frame.Create(width, height, depth);
    memset(frame.GetPixels(), value, size_t(frame.GetStride()) * height * frame.GetBytesPerPixel());
}

// A run-length frame of one row per entry of each plane's rows (byte strings).
void MakeRunLength(CFrame& frame, uint32_t width, uint32_t depth, uint32_t layout,
                   const std::vector<std::vector<std::vector<uint8_t>>>& planes)
{
    frame.SetFormat(layout);
    frame.SetBitDepth(depth);
    const uint32_t height = uint32_t(planes[0].size());
    frame.SetSize(width, height);
    for (int p = 0; p < int(planes.size()); ++p) {
        if (planes[p].empty())
            continue;
        std::vector<uint8_t> bytes;
        uint32_t* rows = new uint32_t[planes[p].size()];
        for (size_t y = 0; y < planes[p].size(); ++y) {
            rows[y] = uint32_t(bytes.size());
            bytes.insert(bytes.end(), planes[p][y].begin(), planes[p][y].end());
        }
        uint8_t* data = new uint8_t[bytes.size() + 1];
        memcpy(data, bytes.data(), bytes.size());
        frame.SetPlane(p, data, rows);
    }
}

int Draw(CBlitType& type, CFrame& source, const CRect& sourceRect, CFrame& destination, const CRect& destinationRect)
{
    BlitFunction function = type.GetBlitFunction(&source, &destination);
    EXPECT_NE(nullptr, function);
    if (!function)
        return -1;
    return function(&source, sourceRect, &destination, destinationRect, &type);
}

uint32_t Pixel16(CFrame& frame, int x, int y = 0)
{
    return LoadPixel16(frame.GetPixels() + (frame.GetPlane0RowOffsets()[y] + x) * 2);
}

void SetPixel16(CFrame& frame, int x, int y, uint32_t value)
{
    StorePixel16(frame.GetPixels() + (frame.GetPlane0RowOffsets()[y] + x) * 2, value);
}

uint8_t* Bytes(CFrame& frame, int x, int y = 0)
{
    return frame.GetPixels() + (frame.GetPlane0RowOffsets()[y] + x) * frame.GetBytesPerPixel();
}

// Restores the shared instances' alpha and the game palette after a test.
struct CBlitFixture : public ::testing::Test
{
    CBlitTablesScope m_Tables;
    void TearDown() override
    {
        CBlitNormal::SInstance().SetAlpha(1.0f);
        CBlitTrans::SInstance().SetAlpha(1.0f);
        CBlitNormal::SInstance().GetColorTable()->Free();
        CBlitTrans::SInstance().GetColorTable()->Free();
        GetGamePalette().Free();
        GetColorToIndex555Table().Free();
        GetColorToIndex565Table().Free();
        memset(g_TableBlendRowMaps, 0, sizeof(g_TableBlendRowMaps));
    }
};

// A table of kind whose every byte is filler, so that a look-up at a wrong place shows.
uint8_t* FillTable(CColorTable& table, uint32_t kind, uint8_t filler)
{
    table.Allocate(kind);
    memset(table.GetData(), filler, table.GetSize());
    return table.GetData();
}

TEST(BlitSharedTest, SaturationTableClampsSumsToAByte)
{
    const uint32_t cases[][2] = { { 0, 0 }, { 200, 200 }, { 254, 254 }, { 255, 255 }, { 256, 255 }, { 511, 255 } };
    for (const auto& c : cases)
        EXPECT_EQ(c[1], g_SaturationTable[c[0]]) << c[0];
}

TEST_F(CBlitFixture, BlitTypesAreBoundWithTheirPairs)
{
    CBlitTypeList& list = CBlitTypeList::Get();
    EXPECT_EQ(&CBlitNormal::SInstance(), list.GetValue(BLIT_TYPE_NORMAL));
    EXPECT_EQ(&CBlitTrans::SInstance(), list.GetValue(BLIT_TYPE_TRANSPARENT_MASK));
    EXPECT_EQ(20u, CBlitNormal::SInstance().GetFunctionCount());
    EXPECT_EQ(18u, CBlitTrans::SInstance().GetFunctionCount());
    // No function for 32 onto 8 bits, nor 24-bit run-length through "Normal", nor 16 onto 8 through the mask.
    EXPECT_EQ(nullptr, CBlitNormal::SInstance().FindBlitFunction(32, 0, 8, 0));
    EXPECT_EQ(nullptr, CBlitNormal::SInstance().FindBlitFunction(24, 4, 24, 0));
    EXPECT_EQ(nullptr, CBlitTrans::SInstance().FindBlitFunction(16, 0, 8, 0));
    EXPECT_EQ(&Blit16CopyOrBlend, CBlitNormal::SInstance().FindBlitFunction(16, 0, 16, 0));
    EXPECT_EQ(&Blit32Copy, CBlitNormal::SInstance().FindBlitFunction(32, 0, 32, 0));
}

TEST_F(CBlitFixture, Shared16BitPairCopiesAtOneAndBlendsBelowIt)
{
    struct { float m_Alpha; uint32_t m_Source, m_Destination, m_Expected; } cases[] = {
        { 1.0f, 0x1234, 0xFFFF, 0x1234 },
        { 0.5f, 31u << 11, 0, 15u << 11 },
        { 0.5f, 0, 31u << 11, 15u << 11 },
        { 0.999f, 31u << 11, 0, 30u << 11 },
        { 0.999f, 0xFFFF, 0, 0xF7DE },
    };
    for (const auto& c : cases) {
        CBlitNormal::SInstance().SetAlpha(c.m_Alpha);
        CFrame source, destination;
        MakePlain(source, 2, 1, 16);
        MakePlain(destination, 2, 1, 16);
        SetPixel16(source, 0, 0, c.m_Source);
        SetPixel16(source, 1, 0, c.m_Source);
        SetPixel16(destination, 0, 0, c.m_Destination);
        SetPixel16(destination, 1, 0, c.m_Destination);
        Blit16CopyOrBlend(&source, Rect(0, 0, 2, 1), &destination, Rect(0, 0, 2, 1), &CBlitNormal::SInstance());
        EXPECT_EQ(c.m_Expected, Pixel16(destination, 0)) << c.m_Alpha;
        EXPECT_EQ(c.m_Expected, Pixel16(destination, 1)) << c.m_Alpha;
        if (c.m_Alpha != 1.0f) {
            EXPECT_EQ(uint32_t(CBlitNormal::SInstance().GetAlphaByte()), g_pCurrentAlphaRow[255]);
        }
    }
}

TEST_F(CBlitFixture, Shared32BitCopyIgnoresTheAlphaAndEightBitBlendsNeedATable)
{
    CBlitNormal::SInstance().SetAlpha(0.5f);
    CFrame source, destination;
    MakePlain(source, 3, 2, 32, 0x5A);
    MakePlain(destination, 3, 2, 32, 0);
    Bytes(source, 1, 1)[3] = 0;
    Draw(CBlitNormal::SInstance(), source, Rect(0, 0, 3, 2), destination, Rect(0, 0, 3, 2));
    EXPECT_EQ(0, memcmp(source.GetPixels(), destination.GetPixels(), 3 * 2 * 4));

    // The 8-bit table blend: without a table the destination stays; with one, d = T[s * 256 + d].
    CFrame source8, destination8;
    MakePlain(source8, 2, 1, 8, 3);
    MakePlain(destination8, 2, 1, 8, 7);
    Blit8TableBlend(&source8, Rect(0, 0, 2, 1), &destination8, Rect(0, 0, 2, 1), &CBlitNormal::SInstance());
    EXPECT_EQ(7, Bytes(destination8, 0)[0]);
    CColorTable* table = CBlitNormal::SInstance().GetColorTable();
    table->Allocate(COLOR_TABLE_BLEND);
    table->GetData()[3 * 256 + 7] = 99;
    Blit8TableBlend(&source8, Rect(0, 0, 2, 1), &destination8, Rect(0, 0, 2, 1), &CBlitNormal::SInstance());
    EXPECT_EQ(99, Bytes(destination8, 0)[0]);
    EXPECT_EQ(99, Bytes(destination8, 1)[0]);
    EXPECT_EQ(nullptr, g_pCurrentColorTable);
}

TEST_F(CBlitFixture, Mask32Onto32KeepsItsThresholds)
{
    struct { float m_Blit; uint8_t m_Alpha; uint8_t m_Expected; bool m_CopiesAlpha; } cases[] = {
        { 1.0f, 7, 0, false }, { 1.0f, 8, 7, false }, { 1.0f, 247, 246, false }, { 1.0f, 248, 255, true },
        { 0.5f, 255, 127, false },
    };
    for (const auto& c : cases) {
        CBlitTrans::SInstance().SetAlpha(c.m_Blit);
        CFrame source, destination;
        MakePlain(source, 1, 1, 32, 255);
        MakePlain(destination, 1, 1, 32, 0);
        Bytes(source, 0)[3] = c.m_Alpha;
        Bytes(destination, 0)[3] = 40;
        Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 1, 1), destination, Rect(0, 0, 1, 1));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.m_Expected, Bytes(destination, 0)[i]) << int(c.m_Alpha);
        EXPECT_EQ(c.m_CopiesAlpha ? c.m_Alpha : 40, Bytes(destination, 0)[3]) << int(c.m_Alpha);
    }
}

TEST_F(CBlitFixture, Mask32Onto24And16)
{
    struct { float m_Blit; uint8_t m_Alpha; uint8_t m_Expected; } cases[] = {
        { 1.0f, 252, 252 }, { 1.0f, 253, 255 }, { 1.0f, 0, 0 }, { 1.0f, 1, 1 },
        { 0.5f, 5, 0 }, { 0.5f, 6, 3 }, { 0.5f, 255, 128 },
    };
    for (const auto& c : cases) {
        CBlitTrans::SInstance().SetAlpha(c.m_Blit);
        CFrame source, destination;
        MakePlain(source, 1, 1, 32, 255);
        MakePlain(destination, 1, 1, 24, 0);
        Bytes(source, 0)[3] = c.m_Alpha;
        Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 1, 1), destination, Rect(0, 0, 1, 1));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c.m_Expected, Bytes(destination, 0)[i]) << c.m_Blit << " " << int(c.m_Alpha);
    }
    // The three colours keep their places: red of the source lands in byte 2.
    CBlitTrans::SInstance().SetAlpha(1.0f);
    CFrame red, destination24;
    MakePlain(red, 1, 1, 32, 0);
    MakePlain(destination24, 1, 1, 24, 0);
    Bytes(red, 0)[0] = 200;
    Bytes(red, 0)[3] = 255;
    Draw(CBlitTrans::SInstance(), red, Rect(0, 0, 1, 1), destination24, Rect(0, 0, 1, 1));
    EXPECT_EQ(200, Bytes(destination24, 0)[2]);
    EXPECT_EQ(0, Bytes(destination24, 0)[0]);

    // Onto 16 bits: white of alpha 255 over black is white; alpha 0 rewrites the pixel as it was.
    CFrame white, destination16;
    MakePlain(white, 2, 1, 32, 255);
    MakePlain(destination16, 2, 1, 16, 0);
    Bytes(white, 1)[3] = 0;
    SetPixel16(destination16, 1, 0, 0x1234);
    Draw(CBlitTrans::SInstance(), white, Rect(0, 0, 2, 1), destination16, Rect(0, 0, 2, 1));
    EXPECT_EQ(0xFFFFu, Pixel16(destination16, 0));
    EXPECT_EQ(0x1234u, Pixel16(destination16, 1));
}

TEST_F(CBlitFixture, NormalConvertsBetweenDepths)
{
    CBlitNormal& normal = CBlitNormal::SInstance();
    CFrame source24, destination16;
    MakePlain(source24, 1, 1, 24);
    MakePlain(destination16, 1, 1, 16);
    Bytes(source24, 0)[0] = 0x10;
    Bytes(source24, 0)[1] = 0x80;
    Bytes(source24, 0)[2] = 0xF0;
    Draw(normal, source24, Rect(0, 0, 1, 1), destination16, Rect(0, 0, 1, 1));
    EXPECT_EQ(0xEC02u, Pixel16(destination16, 0));

    CFrame source32, row16;
    MakePlain(source32, 2, 1, 32);
    MakePlain(row16, 2, 1, 16);
    const uint8_t pixels[8] = { 0xF0, 0x80, 0x10, 0x00, 0x08, 0x04, 0xF8, 0xFF };
    memcpy(source32.GetPixels(), pixels, 8);
    Draw(normal, source32, Rect(0, 0, 2, 1), row16, Rect(0, 0, 2, 1));
    EXPECT_EQ(0xF402u, Pixel16(row16, 0));
    EXPECT_EQ((1u << 11) | (1u << 5) | 31u, Pixel16(row16, 1));

    CFrame source16, destination24;
    MakePlain(source16, 2, 1, 16);
    MakePlain(destination24, 2, 1, 24, 0x77);
    SetPixel16(source16, 0, 0, 0xFFFF);
    SetPixel16(source16, 1, 0, 0x0821);
    Draw(normal, source16, Rect(0, 0, 2, 1), destination24, Rect(0, 0, 2, 1));
    const uint8_t expected24[6] = { 255, 255, 255, 8, 4, 8 };
    EXPECT_EQ(0, memcmp(expected24, destination24.GetPixels(), 6));

    // A 32-bit source of alpha 0 onto 24 bits: replaced at 1.0, left alone at 0.5 when alpha <= 5.
    CFrame clear32, target24;
    MakePlain(clear32, 1, 1, 32, 0x40);
    Bytes(clear32, 0)[3] = 0;
    MakePlain(target24, 1, 1, 24, 0x99);
    Draw(normal, clear32, Rect(0, 0, 1, 1), target24, Rect(0, 0, 1, 1));
    EXPECT_EQ(0x40, Bytes(target24, 0)[0]);
    normal.SetAlpha(0.5f);
    MakePlain(target24, 1, 1, 24, 0x99);
    Draw(normal, clear32, Rect(0, 0, 1, 1), target24, Rect(0, 0, 1, 1));
    EXPECT_EQ(0x99, Bytes(target24, 0)[0]);
}

TEST_F(CBlitFixture, EmptyTablesLeaveNormalsEightBitTargetsUnchanged)
{
    CBlitNormal& normal = CBlitNormal::SInstance();
    CFrame source16, source24, source8, destination;
    MakePlain(source16, 2, 1, 16, 0x33);
    MakePlain(source24, 2, 1, 24, 0x33);
    MakePlain(source8, 2, 1, 8, 0x33);
    MakePlain(destination, 2, 1, 8, 0x11);
    Draw(normal, source16, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    Draw(normal, source24, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    normal.SetAlpha(0.5f);
    Draw(normal, source8, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    EXPECT_EQ(0x11, Bytes(destination, 0)[0]);
    EXPECT_EQ(0x11, Bytes(destination, 1)[0]);
    normal.SetAlpha(1.0f);
    Draw(normal, source8, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    EXPECT_EQ(0x33, Bytes(destination, 1)[0]);
}

TEST_F(CBlitFixture, EightBitSourcesFindTheirColoursOrDrawNothing)
{
    CFrame source, destination;
    MakePlain(source, 2, 1, 8);
    Bytes(source, 1)[0] = 5;                       // index 0 then index 5
    MakePlain(destination, 2, 1, 32, 0x66);
    // No colour table, no source palette, no game palette: nothing drawn.
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    EXPECT_EQ(0x66, Bytes(destination, 1)[0]);

    CColorTable ramp;
    ramp.Allocate(COLOR_TABLE_PALETTE);            // entry i holds bytes 3i, 3i + 1, 3i + 2
    SetGamePalette(ramp);
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    const uint8_t keyed[8] = { 0x66, 0x66, 0x66, 0x66, 17, 16, 15, 255 };
    EXPECT_EQ(0, memcmp(keyed, destination.GetPixels(), 8));

    // A source that reports a palette of its own still draws in the game palette.
    struct CPaletteFrame : public CFrame
    {
        CColorTable*    GetPalette() override   { return &m_Own; }
        int             HasPalette() override   { return 1; }
        CColorTable     m_Own;
    } reporting;
    MakePlain(reporting, 2, 1, 8);
    Bytes(reporting, 1)[0] = 5;
    reporting.m_Own.Allocate(COLOR_TABLE_PALETTE);
    reporting.m_Own.SetEntry(5, 200, 201, 202);
    MakePlain(destination, 2, 1, 32, 0x66);
    Draw(CBlitTrans::SInstance(), reporting, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    EXPECT_EQ(0, memcmp(keyed, destination.GetPixels(), 8));

    // The type's colour table comes first; "Normal" also draws index 0.
    CColorTable* own = CBlitNormal::SInstance().GetColorTable();
    own->Allocate(COLOR_TABLE_PALETTE);
    own->SetEntry(5, 1, 2, 3);
    own->SetEntry(0, 9, 9, 9);
    uint8_t r, g, b;
    own->GetEntry(5, r, g, b);
    CFrame destination24;
    MakePlain(destination24, 2, 1, 24, 0x66);
    Draw(CBlitNormal::SInstance(), source, Rect(0, 0, 2, 1), destination24, Rect(0, 0, 2, 1));
    const uint8_t* p = Bytes(destination24, 1);
    EXPECT_EQ(b, p[0]);
    EXPECT_EQ(g, p[1]);
    EXPECT_EQ(r, p[2]);
    EXPECT_EQ(9, Bytes(destination24, 0)[2]);
    EXPECT_EQ(nullptr, g_pCurrentColorTable);
}

TEST_F(CBlitFixture, PlainLoopsNeverReadPastTheirSource)
{
    // A destination rectangle wider and taller than the source: only the source's pixels are copied.
    CFrame source, destination;
    MakePlain(source, 2, 2, 32, 0xAB);
    MakePlain(destination, 4, 4, 32, 0);
    Draw(CBlitNormal::SInstance(), source, Rect(0, 0, 4, 4), destination, Rect(0, 0, 4, 4));
    Draw(CBlitNormal::SInstance(), source, Rect(-1, -1, 1, 1), destination, Rect(2, 2, 4, 4));
    EXPECT_EQ(0xAB, Bytes(destination, 1, 1)[0]);
    EXPECT_EQ(0, Bytes(destination, 2, 0)[0]);
    EXPECT_EQ(0, Bytes(destination, 0, 2)[0]);
    EXPECT_EQ(0, Bytes(destination, 2, 2)[0]);       // column -1, row -1 of the source
    EXPECT_EQ(0xAB, Bytes(destination, 3, 3)[0]);
}

// A 16-bit run-length row of width 12: a literal run of 10 (pixels 1 to 10) and a repeat of 2.
std::vector<uint8_t> LiteralRow16()
{
    std::vector<uint8_t> row = { 0x40 | 10 };
    for (uint16_t v = 1; v <= 10; ++v) {
        row.push_back(uint8_t(v));
        row.push_back(uint8_t(v >> 8));
    }
    row.insert(row.end(), { 2, 0x34, 0x12 });
    return row;
}

TEST_F(CBlitFixture, ClippedWalkCutsRunsAtBothEdges)
{
    CFrame source, destination;
    MakeRunLength(source, 12, 16, FRAME_LAYOUT_RLE_ALPHA, { { LiteralRow16() } });
    MakePlain(destination, 12, 1, 16, 0);
    // The run's first pixel lies 3 columns left of the destination's left edge; the repeat run
    // crosses the right edge.
    Draw(CBlitTrans::SInstance(), source, Rect(3, 0, 11, 1), destination, Rect(3, 0, 11, 1));
    for (int x = 0; x < 12; ++x) {
        const uint32_t expected = x < 3 ? 0 : x < 10 ? uint32_t(x + 1) : x < 11 ? 0x1234u : 0;
        EXPECT_EQ(expected, Pixel16(destination, x)) << x;
    }
    // With an alpha plane onto 32 bits the alpha bytes start at the run's fourth.
    std::vector<uint8_t> alpha;
    for (int i = 0; i < 10; ++i)
        alpha.push_back(uint8_t(100 + i));
    alpha.push_back(77);
    CFrame translucent, destination32;
    MakeRunLength(translucent, 12, 16, FRAME_LAYOUT_RLE_ALPHA, { { { 0x80 | 12 } }, {}, {}, { alpha }, { LiteralRow16() } });
    MakePlain(destination32, 12, 1, 32, 0);
    Draw(CBlitTrans::SInstance(), translucent, Rect(3, 0, 12, 1), destination32, Rect(1, 0, 10, 1));
    EXPECT_EQ(0, Bytes(destination32, 0)[3]);
    EXPECT_EQ(103, Bytes(destination32, 1)[3]);       // source column 3
    EXPECT_EQ(109, Bytes(destination32, 7)[3]);
    EXPECT_EQ(77, Bytes(destination32, 8)[3]);        // the repeat run's alpha
    EXPECT_EQ(0, Bytes(destination32, 10)[3]);
    EXPECT_EQ(g_Expand5Table[4], Bytes(destination32, 1)[2]);   // pixel 4: blue 4
}

TEST_F(CBlitFixture, RunLengthWalksDrawOnlyRowsThatExist)
{
    CFrame source, destination;
    MakeRunLength(source, 12, 16, FRAME_LAYOUT_RLE_ALPHA, { { LiteralRow16() } });
    MakePlain(destination, 12, 3, 16, 0);
    // The caller asks for three rows of a one-row source.
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 12, 3), destination, Rect(0, 0, 12, 3));
    EXPECT_EQ(1u, Pixel16(destination, 0, 0));
    EXPECT_EQ(0x1234u, Pixel16(destination, 11, 0));
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(0u, Pixel16(destination, x, 1));
}

TEST_F(CBlitFixture, FivePassWalkFollowsTheAlphaLevel)
{
    // Every plane writes its own index at column 0; the last pass drawn shows.
    g_GamePalette565Table[10] = 0x1000;
    g_GamePalette565Table[11] = 0x1100;
    g_GamePalette565Table[12] = 0x1200;
    g_GamePalette565Table[13] = 0x1300;
    g_GamePalette565Table[14] = 0x1400;
    CFrame source;
    MakeRunLength(source, 2, 8, FRAME_LAYOUT_RLE8,
                  { { { 0x41, 10, 0x81 } }, { { 0x41, 11, 0x81 } }, { { 0x41, 12, 0x81 } }, { { 0x41, 13, 0x81 } },
                    { { 0x41, 14, 0x81 } } });
    struct { uint8_t m_AlphaByte; uint32_t m_Expected; } cases[] = {
        { 255, 0x1100 },    // level 0: planes 0, 4, 3, 2, 1
        { 0, 0xBEEF },      // level 5: nothing
    };
    for (const auto& c : cases) {
        CBlitTrans::SInstance().SetAlpha(c.m_AlphaByte / 255.0f);
        CFrame destination;
        MakePlain(destination, 2, 1, 16);
        SetPixel16(destination, 0, 0, 0xBEEF);
        Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
        EXPECT_EQ(c.m_Expected, Pixel16(destination, 0)) << int(c.m_AlphaByte);
    }
    // Every level from 0 to 4: the plane shown is the one at position 4 - level of 0, 4, 3, 2, 1.
    const uint32_t shown[5] = { 0x1100, 0x1200, 0x1300, 0x1400, 0x1000 };
    for (int level = 0; level <= 4; ++level) {
        int byte = 255;
        while (byte > 0 && GetAlphaLevelTable()[byte] != level)
            --byte;
        ASSERT_EQ(level, GetAlphaLevelTable()[byte]);
        CBlitTrans::SInstance().SetAlpha(byte / 255.0f);
        ASSERT_EQ(level, CBlitTrans::SInstance().GetAlphaLevel());
        CFrame destination;
        MakePlain(destination, 2, 1, 16);
        Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
        EXPECT_EQ(shown[level], Pixel16(destination, 0)) << level;
    }
    // 8 onto 8: pass 0 copies, the blend passes leave pixels alone without blend tables; a repeat
    // run fills with the byte after its control byte.
    CFrame source8, destination8;
    MakeRunLength(source8, 3, 8, FRAME_LAYOUT_RLE8, { { { 0x03, 42 } }, { { 0x43, 1, 2, 3 } }, {}, {}, {} });
    MakePlain(destination8, 3, 1, 8, 0);
    CBlitTrans::SInstance().SetAlpha(1.0f);
    Draw(CBlitTrans::SInstance(), source8, Rect(0, 0, 3, 1), destination8, Rect(0, 0, 3, 1));
    EXPECT_EQ(42, Bytes(destination8, 2)[0]);
}

TEST_F(CBlitFixture, TwentyFourBitRunLengthOnto32WritesWholePixels)
{
    // Plane 0: one opaque pixel (blue 1, green 2, red 3); plane 4: a repeat of 2 (4, 5, 6) at alpha 90.
    CFrame source, destination;
    MakeRunLength(source, 4, 24, FRAME_LAYOUT_RLE_ALPHA,
                  { { { 0x41, 1, 2, 3, 0x83 } }, {}, {}, { { 90 } }, { { 0x81, 0x02, 4, 5, 6, 0x81 } } });
    MakePlain(destination, 4, 1, 32, 0xEE);
    CBlitTrans::SInstance().SetAlpha(0.5f);
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 4, 1), destination, Rect(0, 0, 4, 1));
    const uint8_t expected[16] = { 3, 2, 1, 255, 6, 5, 4, 90, 6, 5, 4, 90, 0xEE, 0xEE, 0xEE, 0xEE };
    EXPECT_EQ(0, memcmp(expected, destination.GetPixels(), 16));
}

TEST_F(CBlitFixture, NormalSixteenBitRunLengthOnto24WritesTranslucentPixelsOpaque)
{
    CFrame source, destination;
    MakeRunLength(source, 3, 16, FRAME_LAYOUT_RLE_ALPHA,
                  { { { 0x81, 0x41, 0x00, 0xF8, 0x81 } }, {}, {}, { { 10 } }, { { 0x82, 0x41, 0xFF, 0xFF } } });
    MakePlain(destination, 3, 1, 24, 0x11);
    Draw(CBlitNormal::SInstance(), source, Rect(0, 0, 3, 1), destination, Rect(0, 0, 3, 1));
    const uint8_t expected[9] = { 0x11, 0x11, 0x11, 0, 0, 255, 255, 255, 255 };
    EXPECT_EQ(0, memcmp(expected, destination.GetPixels(), 9));
}

TEST_F(CBlitFixture, MaskKeysOfPlainSources)
{
    CBlitTrans& mask = CBlitTrans::SInstance();
    g_GamePalette565Table[255] = 0xABCD;
    CFrame source8, destination8, destination16;
    MakePlain(source8, 2, 1, 8);
    Bytes(source8, 1)[0] = 255;
    MakePlain(destination8, 2, 1, 8, 9);
    MakePlain(destination16, 2, 1, 16, 0x22);
    Draw(mask, source8, Rect(0, 0, 2, 1), destination8, Rect(0, 0, 2, 1));
    Draw(mask, source8, Rect(0, 0, 2, 1), destination16, Rect(0, 0, 2, 1));
    EXPECT_EQ(9, Bytes(destination8, 0)[0]);
    EXPECT_EQ(255, Bytes(destination8, 1)[0]);
    EXPECT_EQ(0x2222u, Pixel16(destination16, 0));
    EXPECT_EQ(0xABCDu, Pixel16(destination16, 1));

    // The 16-bit value 0 is transparent onto 16 and 24 bits but written onto 32.
    CFrame source16, onto16, onto24, onto32;
    MakePlain(source16, 2, 1, 16);
    SetPixel16(source16, 1, 0, 0xF800);
    MakePlain(onto16, 2, 1, 16, 0x55);
    MakePlain(onto24, 2, 1, 24, 0x55);
    MakePlain(onto32, 2, 1, 32, 0x55);
    Draw(mask, source16, Rect(0, 0, 2, 1), onto16, Rect(0, 0, 2, 1));
    Draw(mask, source16, Rect(0, 0, 2, 1), onto24, Rect(0, 0, 2, 1));
    Draw(mask, source16, Rect(0, 0, 2, 1), onto32, Rect(0, 0, 2, 1));
    EXPECT_EQ(0x5555u, Pixel16(onto16, 0));
    EXPECT_EQ(0xF800u, Pixel16(onto16, 1));
    const uint8_t expected24[6] = { 0x55, 0x55, 0x55, 0, 0, 255 };
    EXPECT_EQ(0, memcmp(expected24, onto24.GetPixels(), 6));
    const uint8_t expected32[8] = { 0, 0, 0, 255, 255, 0, 0, 255 };
    EXPECT_EQ(0, memcmp(expected32, onto32.GetPixels(), 8));
}

TEST_F(CBlitFixture, SixteenBitRunLengthBlendsByPlaneAndBlitAlpha)
{
    // Plane 0 copies white at column 0; plane 4 blends white at alpha 128 into column 1 and a
    // repeat of 2 at alpha 255 into columns 2 and 3.
    CFrame source;
    MakeRunLength(source, 4, 16, FRAME_LAYOUT_RLE_ALPHA,
                  { { { 0x41, 0xFF, 0xFF, 0x83 } }, {}, {}, { { 128, 255 } },
                    { { 0x81, 0x41, 0xFF, 0xFF, 0x02, 0xFF, 0xFF } } });
    CFrame destination;
    MakePlain(destination, 4, 1, 16, 0);
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 4, 1), destination, Rect(0, 0, 4, 1));
    EXPECT_EQ(0xFFFFu, Pixel16(destination, 0));
    EXPECT_EQ(SpanBlend565(0, 0xFFFF, 128), Pixel16(destination, 1));
    EXPECT_EQ(0xF7DEu, Pixel16(destination, 2));
    EXPECT_EQ(0xF7DEu, Pixel16(destination, 3));
    // At blit alpha 0.5 plane 0 blends by 128 and plane 4 by row[its alpha].
    CBlitTrans::SInstance().SetAlpha(0.5f);
    MakePlain(destination, 4, 1, 16, 0);
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 4, 1), destination, Rect(0, 0, 4, 1));
    EXPECT_EQ(SpanBlend565(0, 0xFFFF, 128), Pixel16(destination, 0));
    EXPECT_EQ(SpanBlend565(0, 0xFFFF, 128 * 128 / 255), Pixel16(destination, 1));
    EXPECT_EQ(SpanBlend565(0, 0xFFFF, 128), Pixel16(destination, 3));
}

TEST_F(CBlitFixture, ClippedWalkMatchesTheFullWidthWalkInsideTheWindow)
{
    // Rows of mixed runs; every window drawn through the clipped walk equals the same window of
    // a full-width drawing.
    std::vector<std::vector<uint8_t>> rows;
    uint32_t seed = 12345;
    auto next = [&seed]() { seed = seed * 1103515245u + 12345u; return (seed >> 16) & 0xFF; };
    const int width = 40;
    for (int y = 0; y < 3; ++y) {
        std::vector<uint8_t> row;
        int x = 0;
        while (x < width) {
            const int drawn = int(1 + next() % 9);
            const int n = drawn < width - x ? drawn : width - x;
            const int kind = int(next() % 3);
            if (kind == 0) {
                row.push_back(uint8_t(0x80 | n));
            } else if (kind == 1) {
                row.push_back(uint8_t(0x40 | n));
                for (int i = 0; i < n; ++i)
                    row.insert(row.end(), { uint8_t(next()), uint8_t(next()) });
            } else {
                row.insert(row.end(), { uint8_t(n), uint8_t(next()), uint8_t(next()) });
            }
            x += n;
        }
        rows.push_back(row);
    }
    CFrame source, whole;
    MakeRunLength(source, width, 16, FRAME_LAYOUT_RLE_ALPHA, { rows });
    MakePlain(whole, width, 3, 16, 0x5A);
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, width, 3), whole, Rect(0, 0, width, 3));
    for (int left = 0; left < width; left += 3)
        for (int right = left + 1; right <= width; right += 5) {
            CFrame window;
            MakePlain(window, width, 3, 16, 0x5A);
            Draw(CBlitTrans::SInstance(), source, Rect(left, 1, right, 3), window, Rect(left, 1, right, 3));
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool inside = y >= 1 && x >= left && x < right;
                    ASSERT_EQ(inside ? Pixel16(whole, x, y) : 0x5A5Au, Pixel16(window, x, y))
                        << left << " " << right << " " << x << " " << y;
                }
        }
}

TEST_F(CBlitFixture, Mask32Onto32BlendsWholeRowsByTheSameRules)
{
    // Nine pixels, so that blocks of several pixels and a last single pixel are both drawn:
    // (source colour, source alpha, destination colour) -> colour, alpha byte of the result.
    struct { uint8_t m_Source, m_Alpha, m_Destination, m_Colour, m_ResultAlpha; } cases[9] = {
        { 255, 7, 0, 0, 40 },       // e <= 7: left alone
        { 255, 8, 0, 7, 40 },       // floor(255 x 8 / 256)
        { 255, 247, 0, 246, 40 },
        { 255, 248, 0, 255, 248 },  // copied with its alpha byte
        { 0, 128, 255, 127, 40 },   // falling: 255 + floor(-127.5) = 127
        { 0, 8, 255, 247, 40 },     // 255 + floor(-7.97)
        { 200, 255, 10, 200, 255 },
        { 90, 0, 33, 33, 40 },
        { 255, 9, 0, 8, 40 },       // the last pixel: floor(8.96)
    };
    CFrame source, destination;
    MakePlain(source, 9, 1, 32);
    MakePlain(destination, 9, 1, 32);
    for (int x = 0; x < 9; ++x) {
        memset(Bytes(source, x), cases[x].m_Source, 3);
        Bytes(source, x)[3] = cases[x].m_Alpha;
        memset(Bytes(destination, x), cases[x].m_Destination, 3);
        Bytes(destination, x)[3] = 40;
    }
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 9, 1), destination, Rect(0, 0, 9, 1));
    for (int x = 0; x < 9; ++x) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(cases[x].m_Colour, Bytes(destination, x)[c]) << x;
        EXPECT_EQ(cases[x].m_ResultAlpha, Bytes(destination, x)[3]) << x;
    }

    // Blit alpha 0.5 (byte 128), e = floor(128 x a / 255): a = 15 gives 7 (left alone), 16 gives
    // 8, 255 gives 128; nothing reaches 248, so no alpha byte is copied.
    CBlitTrans::SInstance().SetAlpha(0.5f);
    const uint8_t alphas[9] = { 15, 16, 255, 255, 255, 255, 255, 255, 255 };
    const uint8_t expected[9] = { 0, 7, 127, 127, 127, 127, 127, 127, 127 };
    for (int x = 0; x < 9; ++x) {
        memset(Bytes(source, x), 255, 3);
        Bytes(source, x)[3] = alphas[x];
        memset(Bytes(destination, x), 0, 3);
        Bytes(destination, x)[3] = 40;
    }
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 9, 1), destination, Rect(0, 0, 9, 1));
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(expected[x], Bytes(destination, x)[1]) << x;
        EXPECT_EQ(40, Bytes(destination, x)[3]) << x;
    }
}

TEST_F(CBlitFixture, Mask32Onto32VectorPathMatchesThePlainPath)
{
    // Random pixels whose alphas come in stretches (opaque, clear, soft, near the thresholds),
    // random rectangles and blit alphas: the vector rows draw the same bytes as the plain rows.
    std::mt19937 random(2323);
    const uint8_t nearThresholds[] = { 0, 1, 6, 7, 8, 9, 246, 247, 248, 249, 254, 255 };
    const float blitAlphas[] = { 1.0f, 0.999f, 0.5f, 0.97f, 0.03f };
    const int width = 37, height = 5;
    for (int round = 0; round < 200; ++round) {
        CFrame source, expected, actual;
        MakePlain(source, width, height, 32);
        MakePlain(expected, width + 3, height, 32);
        for (int i = 0; i < width * height; ++i) {
            uint8_t* p = source.GetPixels() + 4 * i;
            for (int c = 0; c < 3; ++c)
                p[c] = uint8_t(random());
        }
        int i = 0;
        while (i < width * height) {
            const uint32_t kind = random() % 4, length = 1 + random() % 12;
            for (uint32_t k = 0; k < length && i < width * height; ++k, ++i)
                source.GetPixels()[4 * i + 3] = kind == 0 ? 255 : kind == 1 ? 0 : kind == 2 ? uint8_t(random())
                                              : nearThresholds[random() % 12];
        }
        for (int n = 0; n < (width + 3) * height * 4; ++n)
            expected.GetPixels()[n] = uint8_t(random());
        MakePlain(actual, width + 3, height, 32);
        memcpy(actual.GetPixels(), expected.GetPixels(), size_t(width + 3) * height * 4);

        const int left = int(random() % width), top = int(random() % height);
        const int w = 1 + int(random() % (width - left)), h = 1 + int(random() % (height - top));
        const int offset = int(random() % 4);
        const CRect sourceRect = Rect(left, top, left + w, top + h);
        const CRect destinationRect = Rect(offset, 0, offset + w, h);
        const float blitAlpha = blitAlphas[round % 5];
        CBlitTrans::SInstance().SetAlpha(blitAlpha);
        const bool fullAlpha = EnterBlitAlpha(&CBlitTrans::SInstance());
        CPlainRows rows;
        ASSERT_TRUE(SetUpPlainRows(&source, sourceRect, &expected, destinationRect, rows));
        Blend32To32Plain(rows, fullAlpha ? nullptr : g_pCurrentAlphaRow);
        Draw(CBlitTrans::SInstance(), source, sourceRect, actual, destinationRect);
        ASSERT_EQ(0, memcmp(expected.GetPixels(), actual.GetPixels(), size_t(width + 3) * height * 4))
            << "round " << round << " alpha " << blitAlpha << " rect " << left << "," << top << " " << w << "x" << h;
    }
}

TEST_F(CBlitFixture, NormalEightBitTargetsReadTheirFilledTables)
{
    CBlitNormal& normal = CBlitNormal::SInstance();
    // Pair 1 below alpha 1.0: d = A[d x 256 + s]; the swapped entry must not be read.
    uint8_t* blend = FillTable(GetBlendTableA(), COLOR_TABLE_BLEND, 0xEE);
    blend[7 * 256 + 3] = 99;
    blend[3 * 256 + 7] = 55;
    CFrame source8, destination8;
    MakePlain(source8, 3, 1, 8, 3);
    MakePlain(destination8, 3, 1, 8, 7);
    normal.SetAlpha(0.5f);
    Draw(normal, source8, Rect(0, 0, 3, 1), destination8, Rect(0, 0, 3, 1));
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(99, Bytes(destination8, x)[0]) << x;
    normal.SetAlpha(1.0f);                          // at 1.0 the index is copied, table or not
    Draw(normal, source8, Rect(0, 0, 3, 1), destination8, Rect(0, 0, 3, 1));
    EXPECT_EQ(3, Bytes(destination8, 1)[0]);

    // Pair 5: the 5-6-5 table at the whole pixel, whatever the alpha.
    uint8_t* table565 = FillTable(GetColorToIndex565Table(), COLOR_TABLE_565, 0xEE);
    table565[0x1234] = 42;
    table565[0x3412] = 43;
    CFrame source16, target16;
    MakePlain(source16, 2, 1, 16);
    SetPixel16(source16, 0, 0, 0x1234);
    SetPixel16(source16, 1, 0, 0x0000);
    table565[0] = 5;
    MakePlain(target16, 2, 1, 8, 1);
    normal.SetAlpha(0.25f);
    Draw(normal, source16, Rect(0, 0, 2, 1), target16, Rect(0, 0, 2, 1));
    EXPECT_EQ(42, Bytes(target16, 0)[0]);
    EXPECT_EQ(5, Bytes(target16, 1)[0]);

    // Pair 9: the 5-5-5 table at the rounded channels; (blue 0x10, green 0x80, red 0xF0) rounds
    // to red 29, green 16, blue 2: index 29 << 10 | 16 << 5 | 2 = 0x7602.
    uint8_t* table555 = FillTable(GetColorToIndex555Table(), COLOR_TABLE_555, 0xEE);
    table555[0x7602] = 77;
    table555[0] = 6;
    CFrame source24, target24;
    MakePlain(source24, 2, 1, 24);
    Bytes(source24, 0)[0] = 0x10;
    Bytes(source24, 0)[1] = 0x80;
    Bytes(source24, 0)[2] = 0xF0;
    MakePlain(target24, 2, 1, 8, 1);
    normal.SetAlpha(1.0f);
    Draw(normal, source24, Rect(0, 0, 2, 1), target24, Rect(0, 0, 2, 1));
    EXPECT_EQ(77, Bytes(target24, 0)[0]);
    EXPECT_EQ(6, Bytes(target24, 1)[0]);
}

// An 8-bit run-length picture of two columns whose five planes each hold one index: a literal
// pixel in column 0 and a repeat run of one in column 1, so both span kinds are drawn.
void MakeFivePlanes(CFrame& frame, const uint8_t indices[5])
{
    std::vector<std::vector<std::vector<uint8_t>>> planes;
    for (int p = 0; p < 5; ++p)
        planes.push_back({ { 0x41, indices[p], 0x01, indices[p] } });
    MakeRunLength(frame, 2, 8, FRAME_LAYOUT_RLE8, planes);
}

TEST_F(CBlitFixture, MaskEightBitRunLengthBlendsThroughTablesAAndB)
{
    // Plane p holds index 10 + p. At level 0 the passes are: plane 0 copied, then plane 4 through
    // A[256d + s], plane 3 through B[256d + s], plane 2 through B[256s + d], plane 1 through A[256s + d].
    const uint8_t indices[5] = { 10, 11, 12, 13, 14 };
    CFrame source;
    MakeFivePlanes(source, indices);
    uint8_t* a = FillTable(GetBlendTableA(), COLOR_TABLE_BLEND, 0);
    uint8_t* b = FillTable(GetBlendTableB(), COLOR_TABLE_BLEND, 0);
    a[10 * 256 + 14] = 20;
    b[20 * 256 + 13] = 30;
    b[12 * 256 + 30] = 40;
    a[11 * 256 + 40] = 50;
    CFrame destination;
    MakePlain(destination, 2, 1, 8, 3);
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    EXPECT_EQ(50, Bytes(destination, 0)[0]);
    EXPECT_EQ(50, Bytes(destination, 1)[0]);

    // Level 2 (alpha byte 128): passes 2, 3, 4 draw planes 0, 4, 3, so plane 0 is blended through
    // B[256d + s], plane 4 through B[256s + d] and plane 3 through A[256s + d].
    b[5 * 256 + 10] = 60;
    b[14 * 256 + 60] = 61;
    a[13 * 256 + 61] = 62;
    CBlitTrans::SInstance().SetAlpha(128 / 255.0f);
    ASSERT_EQ(2, CBlitTrans::SInstance().GetAlphaLevel());
    MakePlain(destination, 2, 1, 8, 5);
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 2, 1), destination, Rect(0, 0, 2, 1));
    EXPECT_EQ(62, Bytes(destination, 0)[0]);
    EXPECT_EQ(62, Bytes(destination, 1)[0]);
}

TEST_F(CBlitFixture, SharedEightBitRunLengthTableBlendUsesTheTypesTableAndRowMaps)
{
    // Pass 0: d = T[s x 256 + d]; pass k: d = T[M_k[s] + d]. Plane p holds index 10 + p.
    const uint8_t indices[5] = { 10, 11, 12, 13, 14 };
    CFrame source;
    MakeFivePlanes(source, indices);
    CBlitType& type = CBlitNormal::SInstance();
    CFrame destination;
    MakePlain(destination, 2, 1, 8, 3);
    // Without a table nothing changes, and the current colour table ends null.
    Blit8RunLengthTableBlend(&source, Rect(0, 0, 2, 1), &destination, Rect(0, 0, 2, 1), &type);
    EXPECT_EQ(3, Bytes(destination, 0)[0]);
    EXPECT_EQ(nullptr, g_pCurrentColorTable);

    uint8_t* t = FillTable(*type.GetColorTable(), COLOR_TABLE_BLEND, 0);
    g_TableBlendRowMaps[0][14] = 40 * 256;      // pass 1 draws plane 4
    g_TableBlendRowMaps[1][13] = 41 * 256;      // pass 2, plane 3
    g_TableBlendRowMaps[2][12] = 42 * 256;      // pass 3, plane 2
    g_TableBlendRowMaps[3][11] = 43 * 256;      // pass 4, plane 1
    t[10 * 256 + 3] = 20;
    t[40 * 256 + 20] = 21;
    t[41 * 256 + 21] = 22;
    t[42 * 256 + 22] = 23;
    t[43 * 256 + 23] = 24;
    Blit8RunLengthTableBlend(&source, Rect(0, 0, 2, 1), &destination, Rect(0, 0, 2, 1), &type);
    EXPECT_EQ(24, Bytes(destination, 0)[0]);
    EXPECT_EQ(24, Bytes(destination, 1)[0]);
    EXPECT_EQ(nullptr, g_pCurrentColorTable);

    // Level 4: only plane 0, in pass 4, through M4 (which knows index 10 at row 44).
    g_TableBlendRowMaps[3][10] = 44 * 256;
    t[44 * 256 + 3] = 25;
    type.SetAlpha(60 / 255.0f);
    ASSERT_EQ(4, type.GetAlphaLevel());
    MakePlain(destination, 2, 1, 8, 3);
    Blit8RunLengthTableBlend(&source, Rect(0, 0, 2, 1), &destination, Rect(0, 0, 2, 1), &type);
    EXPECT_EQ(25, Bytes(destination, 0)[0]);
    EXPECT_EQ(25, Bytes(destination, 1)[0]);
    // Clipped to column 1 only.
    MakePlain(destination, 2, 1, 8, 3);
    Blit8RunLengthTableBlend(&source, Rect(1, 0, 2, 1), &destination, Rect(1, 0, 2, 1), &type);
    EXPECT_EQ(3, Bytes(destination, 0)[0]);
    EXPECT_EQ(25, Bytes(destination, 1)[0]);
}

TEST_F(CBlitFixture, MaskTwentyFourBitRunLengthCopiesThenBlends)
{
    // Plane 0: a literal pixel (blue 1, green 2, red 3) at column 0 and a repeat of 2 at columns
    // 1 and 2 (blue 255, green 0, red 100); plane 4: column 3 a literal pixel (255, 0, 100) at
    // alpha 128, column 4 a repeat of 1 of (255, 0, 100) at alpha 255.
    CFrame source;
    MakeRunLength(source, 5, 24, FRAME_LAYOUT_RLE_ALPHA,
                  { { { 0x41, 1, 2, 3, 0x02, 255, 0, 100, 0x82 } }, {}, {}, { { 128, 255 } },
                    { { 0x83, 0x41, 255, 0, 100, 0x01, 255, 0, 100 } } });
    CFrame destination;
    auto reset = [&destination]() {
        MakePlain(destination, 5, 1, 24);
        for (int x = 0; x < 5; ++x) {
            Bytes(destination, x)[0] = 0;
            Bytes(destination, x)[1] = 255;
            Bytes(destination, x)[2] = 100;
        }
    };
    // Full alpha: plane 0 copied; plane 4 moves each byte by trunc(a x (S - D) / 256):
    // a = 128: 0 -> 127, 255 -> 128; a = 255: 0 -> 254, 255 -> 1; equal bytes stay.
    reset();
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 5, 1), destination, Rect(0, 0, 5, 1));
    const uint8_t full[15] = { 1, 2, 3, 255, 0, 100, 255, 0, 100, 127, 128, 100, 254, 1, 100 };
    EXPECT_EQ(0, memcmp(full, destination.GetPixels(), 15));
    // Blit alpha 0.5 (byte 128): plane 0 blends by row[255] = 128 and plane 4 by row[a]:
    // row[128] = 64 (0 -> 63, 255 -> 192), row[255] = 128; column 0 under (1, 2, 3): 0 -> 0,
    // 255 -> 255 + trunc(-126.5) = 129, 100 -> 100 + trunc(-48.5) = 52.
    CBlitTrans::SInstance().SetAlpha(0.5f);
    reset();
    Draw(CBlitTrans::SInstance(), source, Rect(0, 0, 5, 1), destination, Rect(0, 0, 5, 1));
    const uint8_t half[15] = { 0, 129, 52, 127, 128, 100, 127, 128, 100, 63, 192, 100, 127, 128, 100 };
    EXPECT_EQ(0, memcmp(half, destination.GetPixels(), 15));
}

} // namespace
