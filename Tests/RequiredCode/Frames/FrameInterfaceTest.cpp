// The drawing interface's helpers: rectangle and line clipping, blitting a frame at a point,
// outlines, bevels, gradients and frame outlines.
#include "FrameInterface.h"
#include "FrameTestSupport.h"
#include "ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using FrameTestSupport::CRecordingBlitType;

namespace {

CRect Rect(int l, int t, int r, int b)
{
    CRect rect;
    rect.Set(l, t, r, b);
    return rect;
}

// The frame's pixels as text, one line per row: '.' for 0, else the letter of the colour.
std::string Picture(CFrame& frame, const std::vector<std::pair<uint32_t, char>>& legend)
{
    std::string text;
    for (int y = 0; y < frame.GetHeight(); ++y) {
        for (int x = 0; x < frame.GetWidth(); ++x) {
            const uint32_t pixel = frame.GetPixel(x + frame.GetXOffset(), y + frame.GetYOffset());
            char c = pixel ? '?' : '.';
            for (const auto& entry : legend)
                if (entry.first == pixel)
                    c = entry.second;
            text += c;
        }
        text += '\n';
    }
    return text;
}

const CPixelColor kLight(255, 0, 0, 255);
const CPixelColor kDark(0, 0, 255, 255);
const std::vector<std::pair<uint32_t, char>> kLegend = { { 0xFF0000FFu, 'L' }, { 0x0000FFFFu, 'D' } };

TEST(FrameClipTest, BlitRectsMoveTheSourceEdgeByEdge)
{
    CFrame frame;
    const CRect clip = Rect(0, 0, 10, 10);
    struct { CRect source, destination; int result; CRect clippedSource, clippedDestination; } cases[] = {
        { Rect(0, 0, 14, 17), Rect(-2, -3, 12, 14), 1, Rect(2, 3, 12, 13), Rect(0, 0, 10, 10) },
        // Wholly left: the left step empties it, with the source moved that far.
        { Rect(0, 0, 5, 3), Rect(-20, 2, -15, 5), 0, Rect(20, 0, 5, 3), Rect(0, 2, -15, 5) },
        // Empty but needing no clip: unchanged, and reported as not empty.
        { Rect(1, 1, 1, 1), Rect(5, 5, 5, 5), 1, Rect(1, 1, 1, 1), Rect(5, 5, 5, 5) },
        // Wholly below: the bottom step empties it before left and right are looked at.
        { Rect(0, 0, 3, 3), Rect(-5, 12, 20, 15), 0, Rect(0, 0, 3, -2), Rect(-5, 12, 20, 10) },
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.result, frame.ClipBlitRects(clip, c.source, c.destination));
        EXPECT_EQ(c.clippedSource, c.source);
        EXPECT_EQ(c.clippedDestination, c.destination);
    }
}

// Extreme coordinates (positions and hot spots from files) are moved in 64 bits: nothing wraps
// around onto a frame, and a source edge that would leave the 32-bit range draws nothing.
TEST(FrameClipTest, ExtremeCoordinatesNeverWrapAround)
{
    CFrame frame;
    struct { const char* what; CRect clip, source, destination; int result; } cases[] = {
        { "left edge from the lowest coordinate", Rect(100, 0, 200, 10), Rect(0, 0, 10, 1),
          Rect(INT32_MIN, 0, 150, 1), 0 },
        { "top edge from the lowest coordinate", Rect(0, 100, 10, 200), Rect(0, 0, 1, 10),
          Rect(0, INT32_MIN, 1, 150), 0 },
        { "right edge from the highest coordinate", Rect(-200, 0, -100, 10), Rect(0, 0, 10, 1),
          Rect(-150, 0, INT32_MAX, 1), 0 },
        { "bottom edge from the highest coordinate", Rect(0, -200, 10, -100), Rect(0, 0, 1, 10),
          Rect(0, -150, 1, INT32_MAX), 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ(c.result, frame.ClipBlitRects(c.clip, c.source, c.destination)) << c.what;

    // A frame drawn at a point far out: its rectangle must not wrap around to the other end of
    // the range, where a target (a proxy of any extent) would draw it.
    CFrame sprite;
    sprite.Create(4, 4, 32);
    sprite.SetOffset(1, 0);                     // bounds {1, 0, 5, 4}
    ProxyTestSupport::CLoggingFrame target;
    target.BlitAt(&sprite, INT32_MAX, 0, nullptr);
    target.BlitAtClipped(&sprite, INT32_MAX, 0, Rect(INT32_MIN, 0, INT32_MAX, 8), nullptr);
    CRect sourceRect = Rect(1, 0, 5, 4);
    target.BlitRectAt(&sprite, sourceRect, 0, INT32_MAX, nullptr);
    sourceRect = Rect(-5, -4, -1, 0);
    target.BlitRectAt(&sprite, sourceRect, INT32_MIN, 0, nullptr);
    EXPECT_TRUE(target.m_Log.empty()) << target.m_Log.front();
    target.BlitAt(&sprite, INT32_MAX - 5, 0, nullptr);     // the last place that fits: drawn
    ASSERT_EQ(1u, target.m_Log.size());
    EXPECT_NE(std::string::npos, target.m_Log[0].find("{2147483643,0,2147483647,4}")) << target.m_Log[0];
}

TEST(FrameClipTest, RectsOutsideCollapseOntoTheClip)
{
    CFrame frame;
    const CRect clip = Rect(0, 0, 10, 10);
    struct { CRect rect; int result; CRect clipped; } cases[] = {
        { Rect(-5, 3, 4, 12), 1, Rect(0, 3, 4, 10) },
        { Rect(2, 15, 8, 20), 0, Rect(2, 10, 8, 10) },     // wholly below
        { Rect(2, -8, 8, -3), 0, Rect(2, 0, 8, 0) },       // wholly above
        { Rect(12, 2, 15, 4), 0, Rect(12, 2, 10, 4) },     // wholly right
        { Rect(-9, 2, -1, 4), 0, Rect(0, 2, -1, 4) },      // wholly left
        { Rect(7, 2, 3, 4), 1, Rect(7, 2, 3, 4) },         // empty, but no edge clipped
    };
    for (auto& c : cases) {
        EXPECT_EQ(c.result, frame.ClipRect(clip, c.rect));
        EXPECT_EQ(c.clipped, c.rect);
    }
}

TEST(FrameClipTest, LinesAreClippedToTheLastInsidePixel)
{
    CFrame frame;
    const CRect clip = Rect(0, 0, 20, 20);
    struct { int x0, y0, x1, y1, result, cx0, cy0, cx1, cy1; } cases[] = {
        { -10, 5, 30, 5, 1, 0, 5, 19, 5 },          // horizontal
        { 5, -3, 5, 40, 1, 5, 0, 5, 19 },           // vertical
        { 25, -5, 25, 30, 0, 25, -5, 25, 30 },      // both beyond the right edge
        { 2, 3, 17, 12, 1, 2, 3, 17, 12 },          // inside
        { -10, -10, 30, 30, 1, 0, 0, 19, 19 },      // diagonal through two corners
        { -5, 1, 5, 4, 1, 0, 2, 5, 4 },             // crossing at y 2.5, truncated
        { 10, 25, 30, 15, 0, 10, 25, 30, 15 },      // passes below and to the right
    };
    for (const auto& c : cases) {
        int x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        EXPECT_EQ(c.result, frame.ClipLine(clip, x0, y0, x1, y1)) << c.x0 << "," << c.y0;
        EXPECT_EQ(c.cx0, x0);
        EXPECT_EQ(c.cy0, y0);
        EXPECT_EQ(c.cx1, x1);
        EXPECT_EQ(c.cy1, y1);
    }
    float x0 = -5.0f, y0 = 1.0f, x1 = 5.0f, y1 = 4.0f;
    EXPECT_EQ(1, frame.ClipLineF(clip, x0, y0, x1, y1));
    EXPECT_EQ(0.0f, x0);
    EXPECT_EQ(2.5f, y0);                        // floats keep the crossing
    x0 = -10.0f; y0 = 5.5f; x1 = 30.0f; y1 = 5.5f;
    EXPECT_EQ(1, frame.ClipLineF(clip, x0, y0, x1, y1));
    EXPECT_EQ(19.0f, x1);
}

TEST(FrameBlitAtTest, WholeFramesAreDrawnWithTheirHotSpotAtThePoint)
{
    CFrame source, destination;
    source.Create(5, 6, 32);
    source.SetOffset(-3, -4);                   // hot spot (3, 4)
    destination.Create(20, 20, 32);
    CRecordingBlitType type;
    type.Register(32, 0, 32, 0, 1);

    EXPECT_EQ(1, destination.BlitAt(&source, 10, 10, &type));
    ASSERT_EQ(1u, type.m_Calls.size());
    EXPECT_EQ(Rect(0, 0, 5, 6), type.m_Calls[0].m_SourceRect);
    EXPECT_EQ(Rect(7, 6, 12, 12), type.m_Calls[0].m_DestinationRect);
    EXPECT_EQ(&source, type.m_Calls[0].m_Source);
    EXPECT_EQ(&destination, type.m_Calls[0].m_Destination);

    EXPECT_EQ(1, destination.BlitAtClipped(&source, 10, 10, Rect(8, 0, 20, 20), &type));
    EXPECT_EQ(Rect(1, 0, 5, 6), type.m_Calls[1].m_SourceRect);
    EXPECT_EQ(Rect(8, 6, 12, 12), type.m_Calls[1].m_DestinationRect);
    EXPECT_EQ(0, destination.BlitAtClipped(&source, 10, 10, Rect(12, 0, 20, 20), &type));
    EXPECT_EQ(2u, type.m_Calls.size());

    CRect part = Rect(0, 0, 2, 2);              // source drawing coordinates
    EXPECT_EQ(1, destination.BlitRectAt(&source, part, 10, 10, &type));
    EXPECT_EQ(Rect(3, 4, 5, 6), part);          // rewritten to pixel coordinates
    EXPECT_EQ(Rect(10, 10, 12, 12), type.m_Calls[2].m_DestinationRect);
}

TEST(FrameOutlineTest, RectOutlinesAndBevels)
{
    CFrame frame;
    frame.Create(5, 4, 32);
    frame.DrawRectOutline(Rect(0, 0, 4, 3), kLight);
    EXPECT_EQ("LLLL.\n"
              "L..L.\n"
              "LLLL.\n"
              ".....\n", Picture(frame, kLegend));

    frame.Clear();
    frame.DrawBevelRect(Rect(0, 0, 4, 3), kLight, kDark);
    // The left edge comes after the bottom one, the right edge after the top one.
    EXPECT_EQ("LLLD.\n"
              "L..D.\n"
              "LDDD.\n"
              ".....\n", Picture(frame, kLegend));

    frame.Clear();
    frame.FillRectLTRB(1, 1, 3, 3, kDark);
    frame.ClearRectLTRB(2, 2, 9, 9);
    EXPECT_EQ(".....\n"
              ".DD..\n"
              ".D...\n"
              ".....\n", Picture(frame, kLegend));
}

TEST(FrameOutlineTest, GradientsStepInBandsAndStopShortOfTheEndColour)
{
    CFrame frame;
    frame.Create(3, 4, 32);
    frame.DrawHorizontalGradient(Rect(0, 0, 3, 4), g_ColorBlack, g_ColorWhite);
    const int grey[] = { 0, 64, 128, 191 };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(uint32_t(grey[y]) * 0x01010100u + 255u, frame.GetPixel(x, y)) << x << "," << y;

    frame.Clear();
    frame.DrawVerticalGradient(Rect(1, 1, 3, 3), CPixelColor(0, 200, 10, 255), CPixelColor(255, 0, 10, 255));
    EXPECT_EQ(0x00C80AFFu, frame.GetPixel(1, 2));
    EXPECT_EQ(0x80640AFFu, frame.GetPixel(2, 1));   // 127.5 -> 128, 100, 10
    EXPECT_EQ(0u, frame.GetPixel(0, 1));
    EXPECT_EQ(0u, frame.GetPixel(1, 0));

    frame.Clear();
    frame.DrawHorizontalGradient(Rect(0, 2, 3, 2), g_ColorWhite, g_ColorWhite);   // empty
    EXPECT_FALSE(frame.HasVisiblePixels());
}

TEST(FrameOutlineTest, PlainFramesAreOutlinedOnePixelBeyondTheirEdges)
{
    CFrame source, destination;
    source.Create(10, 5, 8);
    destination.Create(12, 7, 32);
    destination.DrawFrameOutline(&source, 0, 0, kLight);
    EXPECT_EQ("LLLLLLLLLLL.\n"
              "L.........L.\n"
              "L.........L.\n"
              "L.........L.\n"
              "L.........L.\n"
              "LLLLLLLLLLL.\n"
              "............\n", Picture(destination, kLegend));
}

TEST(FrameOutlineTest, RunLengthFramesAreOutlinedAroundTheirVisibleRuns)
{
    CFrame source, destination;
    FrameTestSupport::MakeRunLengthFrame(source, 6, 3, 8, FRAME_LAYOUT_RLE8);
    FrameTestSupport::SetRunPlane(source, 0, { { 0x82, 0x02, 5, 0x82 },               // columns 2-3
                                               { 0x81, 0x43, 1, 2, 3, 0x82 },         // columns 1-3
                                               { 0x86 } });
    FrameTestSupport::SetRunPlane(source, 4, { { 0x86 }, { 0x84, 0x01, 9, 0x81 }, { 0x86 } });   // column 4
    source.SetOffset(-1, 0);
    destination.Create(8, 4, 32);
    destination.DrawFrameOutline(&source, 1, 0, kLight);
    EXPECT_EQ(".LLLLL..\n"
              ".L...L..\n"
              ".LLLLL..\n"
              "........\n", Picture(destination, kLegend));
}

TEST(FrameOutlineTest, TranslucentRunLengthFramesSkipTheirValuesByDepth)
{
    // Value bytes of 1, which would read as repeat codes if the walk took them for 1-byte values.
    const uint32_t depths[] = { 16, 24 };
    for (uint32_t depth : depths) {
        const size_t valueSize = depth / 8;
        CFrame source, destination;
        FrameTestSupport::MakeRunLengthFrame(source, 5, 2, depth, FRAME_LAYOUT_RLE_ALPHA);
        std::vector<uint8_t> opaque = { 0x81, 0x42 };
        opaque.insert(opaque.end(), 2 * valueSize, 0x01);
        opaque.push_back(0x82);
        std::vector<uint8_t> translucent = { 0x81, 0x01 };
        translucent.insert(translucent.end(), valueSize, 0x01);
        translucent.push_back(0x83);
        FrameTestSupport::SetRunPlane(source, 0, { opaque, { 0x85 } });          // row 0: columns 1-2
        FrameTestSupport::SetRunPlane(source, 4, { { 0x85 }, translucent });     // row 1: column 1
        destination.Create(6, 3, 32);
        destination.DrawFrameOutline(&source, 0, 0, kLight);
        EXPECT_EQ(".LLL..\n"
                  ".LLL..\n"
                  "......\n", Picture(destination, kLegend)) << depth;
    }
}

} // namespace
