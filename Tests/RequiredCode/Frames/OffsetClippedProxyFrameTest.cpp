// The offset, clipped and offset-clipped proxy frames: which calls move, which clip, which pass
// unchanged, what they report, and the window toolkit's save, re-aim and restore order.
#include "ClippedProxyFrame.h"
#include "Shape2D.h"
#include "Frame.h"
#include "FrameTestSupport.h"
#include "OffsetClippedProxyFrame.h"
#include "OffsetProxyFrame.h"
#include "Point.h"
#include "ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using FrameTestSupport::CRecordingBlitType;
using ProxyTestSupport::CLoggingFrame;
using ProxyTestSupport::Rect;

namespace {

// Three different channel values, so a swapped channel would show both in the logged text
// (200,100,50,255) and in the comparison InkedArea makes.
const CPixelColor kInk(200, 100, 50, 255);

// The smallest rectangle holding every pixel of the colour, in the frame's drawing coordinates;
// {0, 0, 0, 0} when there is none. Also counts the pixels.
CRect InkedArea(CFrame& frame, const CPixelColor& ink, int* count = nullptr)
{
    // Starts empty. Union has to take the first pixel's cell as it is instead of stretching it to
    // the origin, or the {35, 40, 65, 60} of the toolkit test would begin at 0, 0.
    CRect area;
    int found = 0;
    // The scan begins at the frame's own offset because GetPixelColor takes drawing coordinates. A
    // frame with offset (5, 7) has its first pixel at (5, 7), not at (0, 0).
    for (int y = frame.GetYOffset(); y < frame.GetYOffset() + frame.GetHeight(); ++y)
        for (int x = frame.GetXOffset(); x < frame.GetXOffset() + frame.GetWidth(); ++x) {
            CPixelColor color(0, 0, 0, 0);
            frame.GetPixelColor(x, y, color);
            // Alpha is left out of the match, so a pixel counts by its visible colour alone.
            if (color.m_Red == ink.m_Red && color.m_Green == ink.m_Green && color.m_Blue == ink.m_Blue) {
                // A pixel is the half-open cell from x to x + 1. One inked pixel at (0, 0)
                // therefore gives {0, 0, 1, 1}, and right minus left is the width.
                area.Union(Rect(x, y, x + 1, y + 1));
                ++found;
            }
        }
    // The rectangle alone cannot tell a solid fill from an outline or a few scattered pixels; the
    // count can.
    if (count)
        *count = found;
    return area;
}

void MakeFrame(CFrame& frame, int width, int height)
{
    // Clearing after Create makes sure that the ink found later was drawn by the test.
    frame.Create(uint32_t(width), uint32_t(height), 32);
    frame.Clear();
}

// ---- offset proxy -----------------------------------------------------------------------------

TEST(OffsetProxyFrameTest, FillsAndPixelsLandMovedOnARealFrame)
{
    CFrame frame;
    MakeFrame(frame, 40, 40);
    // Drawing subtracts the offset: the proxy's (10, 20) is the frame's (0, 0).
    COffsetProxyFrame proxy(&frame, 10, 20);
    proxy.FillRect(Rect(15, 25, 20, 30), kInk);
    int count = 0;
    // {15, 25, 20, 30} less (10, 20) is {5, 5, 10, 10}, and 5 x 5 pixels make the 25 counted
    // below, so the fill has no holes.
    EXPECT_EQ(Rect(5, 5, 10, 10), InkedArea(frame, kInk, &count));
    EXPECT_EQ(25, count);

    // Without this the search below would also find the square.
    frame.Clear();
    proxy.SetPixel(10, 20, kInk);
    EXPECT_EQ(Rect(0, 0, 1, 1), InkedArea(frame, kInk));
    CPixelColor read(0, 0, 0, 0);
    // Reads are moved like writes, so the coordinates that set the pixel also find it again.
    EXPECT_TRUE(proxy.GetPixelColor(10, 20, read));
    EXPECT_EQ(kInk.m_Red, read.m_Red);
    EXPECT_EQ(frame.GetPixel(0, 0), proxy.GetPixel(10, 20));
    EXPECT_TRUE(proxy.IsOpaqueAt(10, 20));
}

// GetBounds adds the offset that drawing subtracts. A caller that fills the bounds it was given
// therefore covers the target exactly, whatever the offset.
TEST(OffsetProxyFrameTest, BoundsAreTheTargetsMovedAndCoverTheWholeFrame)
{
    CFrame frame;
    MakeFrame(frame, 100, 50);
    COffsetProxyFrame proxy(&frame, CPoint{ -30, 0 });
    CRect bounds;
    proxy.GetBounds(bounds);
    EXPECT_EQ(Rect(-30, 0, 70, 50), bounds);
    // The left edge goes to -30 + 30 = 0 and the right edge to 70 + 30 = 100, so all 100 x 50 =
    // 5000 pixels are inked.
    proxy.FillRect(bounds, kInk);
    int count = 0;
    EXPECT_EQ(Rect(0, 0, 100, 50), InkedArea(frame, kInk, &count));
    EXPECT_EQ(5000, count);
    // The offsets are the proxy's own; the sizes are the target's.
    EXPECT_EQ(-30, proxy.GetXOffset());
    EXPECT_EQ(0, proxy.GetYOffset());
    EXPECT_EQ(100, proxy.GetWidth());
    EXPECT_EQ(50, proxy.GetHeight());
}

// The target logs the coordinates it receives. The read calls use different points, (12, 23), (13,
// 24) and (14, 25), so two calls mixed up would show in the log.
TEST(OffsetProxyFrameTest, EachCallMovesItsCoordinatesOrPassesUnchanged)
{
    CLoggingFrame target;
    CColorTable remap;
    target.m_ExpectedRemap = &remap;
    COffsetProxyFrame proxy(&target, 10, 20);
    proxy.ClearRect(Rect(10, 20, 15, 25));
    proxy.FillRectBlend(Rect(11, 21, 12, 22), remap);
    proxy.DrawLine(10, 20, 30, 40, kInk);
    // Fractions survive the move: 10.5 - 10 = 0.5 and 20.25 - 20 = 0.25. The width of 2 is a size
    // and stays as it is.
    proxy.DrawAntiAliasedLine(10.5f, 20.25f, 11.0f, 21.0f, kInk, 2.0f);
    proxy.GetPixel(12, 23);
    CPixelColor color(0, 0, 0, 0);
    proxy.GetPixelColor(13, 24, color);
    proxy.IsOpaqueAt(14, 25);
    // Calls without coordinates have nothing to move and act on the whole target.
    proxy.Clear();
    proxy.Fill(kInk);
    proxy.FillBytes(7);
    CBlitXParams params;
    params.m_X = 12.5f;
    params.m_Y = 20.0f;
    CShape2D shape(0, 0);
    // The shape's position arrives as 12.5, 20, unmoved, whereas BlitX moves the position in its
    // parameters. A caller has to allow for the offset itself here.
    proxy.RenderShape2D(shape, params);
    EXPECT_EQ("ClearRect {0,0,5,5}\n"
              "FillRectBlend {1,1,2,2}\n"
              "DrawLine 0,0 20,20 (200,100,50,255)\n"
              "DrawAntiAliasedLine 0.5,0.25 1,1 (200,100,50,255) w2\n"
              "GetPixel 2,3\n"
              "GetPixelColor 3,4\n"
              "IsOpaqueAt 4,5\n"
              "Clear\n"
              "Fill (200,100,50,255)\n"
              "FillBytes 7\n"
              "RenderShape2D 12.5 20 (255,255,255,255)\n",
              target.Joined());
}

// Blit takes its rectangles by reference and moves the caller's destination itself, so that
// rectangle cannot be reused for a second call. BlitX leaves the caller's parameters alone.
TEST(OffsetProxyFrameTest, BlitMovesTheCallersDestinationAndBlitXAMovedCopy)
{
    CLoggingFrame target;
    COffsetProxyFrame proxy(&target, 10, 20);
    target.m_ExpectedSource = &target;
    // The source rectangle is in the source's own coordinates, so the proxy does not move it.
    CRect sourceRect = Rect(0, 0, 4, 4);
    CRect destinationRect = Rect(10, 20, 14, 24);
    EXPECT_EQ(1, proxy.Blit(&target, sourceRect, destinationRect, nullptr));
    EXPECT_EQ("Blit source {0,0,4,4} {0,0,4,4}\n", target.Joined());
    // Moved in place, then marked by the target.
    EXPECT_EQ(Rect(0, 0, 4, 204), destinationRect);
    // The logging target adds 200 to the destination's bottom and 100 to the source's left.
    // Finding 204 and 100 here proves that the proxy handed on the caller's own rectangles and not
    // copies.
    EXPECT_EQ(Rect(100, 0, 4, 4), sourceRect);

    // The log gathers calls until it is cleared; the Blit line would otherwise precede the BlitX
    // line.
    target.m_Log.clear();
    CBlitXParams params;
    params.m_X = 10.75f;
    params.m_Y = 19.5f;
    // A recognisable value: if the proxy worked on the caller's parameters, a change to this
    // rectangle would show at the end.
    params.m_DestRect = Rect(9, 9, 9, 9);
    EXPECT_EQ(1, proxy.BlitX(params));
    // 10.75 - 10 = 0.75 and 19.5 - 20 = -0.5: the position is neither rounded nor cut off at zero.
    EXPECT_EQ("BlitX 0.75 -0.5 (255,255,255,255) flags 2\n", target.Joined());
    EXPECT_EQ(10.75f, params.m_X);
    EXPECT_EQ(19.5f, params.m_Y);
    EXPECT_EQ(Rect(9, 9, 9, 9), params.m_DestRect);
}

// ---- clipped proxy ----------------------------------------------------------------------------

TEST(ClippedProxyFrameTest, PixelsOutsideTheClipNeverReachTheTarget)
{
    CLoggingFrame target;
    CClippedProxyFrame proxy(&target);
    // Right and bottom are exclusive, so (9, 9) is the last pixel inside, while x = 10 and y = 10
    // are already outside.
    proxy.SetClipRect(Rect(0, 0, 10, 10));
    proxy.SetPixel(9, 9, kInk);
    proxy.SetPixel(10, 5, kInk);
    proxy.SetPixel(-1, 5, kInk);
    proxy.SetPixel(5, 10, kInk);
    // A read outside the clip answers 0 without asking the target; inside, the target's own 0xABCD
    // comes back.
    EXPECT_EQ(0u, proxy.GetPixel(10, 5));
    EXPECT_EQ(0xABCDu, proxy.GetPixel(0, 0));
    EXPECT_FALSE(proxy.IsOpaqueAt(3, -1));
    CPixelColor color(1, 2, 3, 4);
    // A refused read leaves the colour as the caller set it, so the return value has to be checked
    // before the colour is used.
    EXPECT_FALSE(proxy.GetPixelColor(10, 5, color));
    EXPECT_EQ(ProxyTestSupport::Text(CPixelColor(1, 2, 3, 4)), ProxyTestSupport::Text(color));
    // Eight calls were made and two arrive, the ones at (9, 9) and (0, 0).
    EXPECT_EQ("SetPixel 9,9 (200,100,50,255)\nGetPixel 0,0\n", target.Joined());
}

TEST(ClippedProxyFrameTest, RectanglesAndLinesAreClippedAndEverythingElsePasses)
{
    CLoggingFrame target;
    CColorTable remap;
    target.m_ExpectedRemap = &remap;
    CClippedProxyFrame proxy(&target);
    proxy.SetClipRect(Rect(0, 0, 20, 20));
    // {-5, 3, 4, 30} met with {0, 0, 20, 20} leaves {0, 3, 4, 20}.
    proxy.FillRect(Rect(-5, 3, 4, 30), kInk);
    proxy.FillRect(Rect(2, 25, 8, 30), kInk);           // wholly below: nothing
    proxy.ClearRect(Rect(15, -5, 25, 5));
    proxy.ClearRect(Rect(-9, 2, -1, 4));                // wholly left: nothing
    proxy.FillRectBlend(Rect(10, 10, 30, 30), remap);
    // Line ends are pixels that get drawn, so the right end stops at 19 and not at the exclusive
    // edge 20.
    proxy.DrawLine(-10, 5, 30, 5, kInk);
    proxy.DrawLine(25, 0, 25, 30, kInk);                // wholly right: nothing
    // The ends are clipped as for a plain line, and the width of 3 is passed on unchanged.
    proxy.DrawAntiAliasedLine(-10.0f, 5.0f, 30.0f, 5.0f, kInk, 3.0f);
    // Clear, Fill and FillBytes ignore the clip and reach the whole target. To stay inside the
    // clip, use the rectangle calls.
    proxy.Clear();
    proxy.Fill(kInk);
    proxy.FillBytes(3);
    CBlitXParams params;
    params.m_X = -50.0f;
    params.m_Y = 70.0f;
    proxy.BlitX(params);                                // the transformed blit clips itself
    EXPECT_EQ("FillRect {0,3,4,20} (200,100,50,255)\n"
              "ClearRect {15,0,20,5}\n"
              "FillRectBlend {10,10,20,20}\n"
              "DrawLine 0,5 19,5 (200,100,50,255)\n"
              "DrawAntiAliasedLine 0,5 19,5 (200,100,50,255) w3\n"
              "Clear\n"
              "Fill (200,100,50,255)\n"
              "FillBytes 3\n"
              "BlitX -50 70 (255,255,255,255) flags 2\n",
              target.Joined());
}

TEST(ClippedProxyFrameTest, BlitDrawsOnlyTheColumnsInsideTheClip)
{
    CFrame frame, source;
    MakeFrame(frame, 20, 20);
    MakeFrame(source, 10, 1);
    CRecordingBlitType blitType;
    blitType.Register(32, 0, 32, 0, 1);
    CClippedProxyFrame proxy(&frame);
    proxy.SetClipRect(Rect(0, 0, 10, 10));

    CRect sourceRect = Rect(0, 0, 10, 1);
    // Seven of the ten columns lie left of 0. The source's left edge has to advance by the same 7,
    // or the wrong columns would be drawn at the clip's edge.
    CRect destinationRect = Rect(-7, 2, 3, 3);
    EXPECT_EQ(1, proxy.Blit(&source, sourceRect, destinationRect, &blitType));
    ASSERT_EQ(1u, blitType.m_Calls.size());
    EXPECT_EQ(Rect(7, 0, 10, 1), blitType.m_Calls[0].m_SourceRect);        // the last 3 columns
    EXPECT_EQ(Rect(0, 2, 3, 3), blitType.m_Calls[0].m_DestinationRect);    // at the clip's left edge

    // Fresh rectangles, because the first Blit may have altered its own.
    CRect outsideSource = Rect(0, 0, 10, 1);
    CRect outsideDestination = Rect(12, 2, 22, 3);
    // With nothing left to draw the result is 0 and the blit type is not called, so its count
    // stays at 1.
    EXPECT_EQ(0, proxy.Blit(&source, outsideSource, outsideDestination, &blitType));
    EXPECT_EQ(1u, blitType.m_Calls.size());
}

TEST(ClippedProxyFrameTest, SizesAreTheClipsAndBoundsTheIntersection)
{
    CLoggingFrame target;
    // Set before the proxy is built, because the constructor takes its first clip from these
    // bounds.
    target.m_Bounds = Rect(0, 0, 100, 50);
    CClippedProxyFrame proxy(&target);
    EXPECT_EQ(target.m_Bounds, proxy.GetClipRect());    // a new target's bounds
    proxy.SetClipRect(Rect(-10, -10, 200, 80));
    // 200 - (-10) = 210 and 80 - (-10) = 90, although the target is just 100 x 50. Width and
    // height describe the clip as set; GetBounds tells which part can really be drawn.
    EXPECT_EQ(210, proxy.GetWidth());
    EXPECT_EQ(90, proxy.GetHeight());
    CRect bounds;
    proxy.GetBounds(bounds);
    EXPECT_EQ(Rect(0, 0, 100, 50), bounds);
    // The offsets are the target's.
    target.m_Bounds = Rect(-4, -6, 100, 50);
    // Read from the target at the time of the call: the bounds were changed after the proxy was
    // built.
    EXPECT_EQ(-4, proxy.GetXOffset());
    EXPECT_EQ(-6, proxy.GetYOffset());

    // An empty result keeps a position instead of becoming {0, 0, 0, 0}: left and top stay and
    // right and bottom are pulled onto them. Test it by its size, not against a zero rectangle.
    struct { CRect clip, bounds; } cases[] = {
        { Rect(10, 5, 30, 20), Rect(10, 5, 30, 20) },
        { Rect(90, 40, 150, 60), Rect(90, 40, 100, 50) },
        { Rect(150, 10, 180, 20), Rect(150, 10, 150, 10) },  // right of the target: emptied in place
        { Rect(10, -30, 20, -20), Rect(10, -6, 10, -6) },    // above: collapsed onto the top, emptied
    };
    for (const auto& c : cases) {
        proxy.SetClipRect(c.clip);
        proxy.GetBounds(bounds);
        EXPECT_EQ(c.bounds, bounds) << ProxyTestSupport::Text(c.clip);
        // GetBounds works on a copy; the stored clip is still the one that was set, even where it
        // misses the target.
        EXPECT_EQ(c.clip, proxy.GetClipRect());
    }
}

TEST(ClippedProxyFrameTest, SetTargetDiscardsTheClip)
{
    CLoggingFrame first, second;
    second.m_Bounds = Rect(-2, -3, 8, 9);
    CClippedProxyFrame proxy(&first);
    proxy.SetClipRect(Rect(1, 1, 2, 2));
    // A clip set for the old target does not carry over. Set the target first and the clip
    // afterwards, or pass both together as the second SetTarget does.
    proxy.SetTarget(&second);
    EXPECT_EQ(second.m_Bounds, proxy.GetClipRect());
    proxy.SetTarget(&first, Rect(3, 4, 5, 6));
    EXPECT_EQ(Rect(3, 4, 5, 6), proxy.GetClipRect());
    EXPECT_EQ(&first, proxy.GetTarget());
}

// ---- offset-clipped proxy ---------------------------------------------------------------------

TEST(OffsetClippedProxyFrameTest, OffsetsAddTheTargetsAndSizesAreTheClips)
{
    CFrame frame;
    MakeFrame(frame, 30, 20);
    // The frame now spans {5, 7, 35, 27} in its own drawing coordinates.
    frame.SetOffset(5, 7);
    COffsetClippedProxyFrame proxy(&frame);
    proxy.SetOffset(10, -2);
    // The two offsets are summed: 5 + 10 = 15 and 7 - 2 = 5.
    EXPECT_EQ(15, proxy.GetXOffset());
    EXPECT_EQ(5, proxy.GetYOffset());
    EXPECT_EQ(30, proxy.GetWidth());
    EXPECT_EQ(20, proxy.GetHeight());
    proxy.SetClipRect(Rect(0, 0, 100, 4));              // proxy coordinates; larger than the target
    EXPECT_EQ(100, proxy.GetWidth());
    EXPECT_EQ(4, proxy.GetHeight());
    CRect bounds;
    // The emptied rectangle sits at (-10, 7) in the target, and adding the proxy's offset (10, -2)
    // gives (0, 5).
    proxy.GetBounds(bounds);
    // Clip in the target {-10, 2, 90, 6} meets the target's {5, 7, 35, 27} nowhere: collapsed onto
    // the target's top, emptied in place, then moved by the offset.
    EXPECT_EQ(Rect(0, 5, 0, 5), bounds);
}

// The expected log is in the target's coordinates. With an offset of (-10, -10) each moved point
// gains 10, and the result is then cut to {10, 10, 40, 30}.
TEST(OffsetClippedProxyFrameTest, CallsMoveThenClipAgainstTheEffectiveClip)
{
    CLoggingFrame target;
    target.m_Bounds = Rect(0, 0, 50, 40);
    CColorTable remap;
    target.m_ExpectedRemap = &remap;
    target.m_ExpectedSource = &target;
    COffsetClippedProxyFrame proxy(&target);
    proxy.SetOffset(-10, -10);
    proxy.SetClipRect(Rect(0, 0, 30, 20));              // the target's {10, 10, 40, 30}

    // Moved to {5, 5, 15, 15}, then cut at the left and top to {10, 10, 15, 15}.
    proxy.FillRect(Rect(-5, -5, 5, 5), kInk);
    // Moved to {35, 25, 45, 35}, then cut at the right and bottom to {35, 25, 40, 30}.
    proxy.ClearRect(Rect(25, 15, 35, 25));
    proxy.FillRectBlend(Rect(-20, -20, -10, -10), remap);  // outside: nothing
    // Moved it runs from 0 to 60 at y = 15; the last pixel inside is 39.
    proxy.DrawLine(-10, 5, 50, 5, kInk);
    proxy.DrawAntiAliasedLine(5.0f, -10.0f, 5.0f, 50.0f, kInk, 1.0f);
    proxy.SetPixel(0, 0, kInk);
    proxy.SetPixel(30, 0, kInk);                        // outside: nothing
    // (-1, 0) is the target's (9, 10), one pixel left of the clip. (29, 19) below is (39, 29), the
    // last pixel inside it.
    EXPECT_EQ(0u, proxy.GetPixel(-1, 0));
    EXPECT_EQ(0xABCDu, proxy.GetPixel(29, 19));
    EXPECT_FALSE(proxy.IsOpaqueAt(0, 20));
    CPixelColor color(1, 1, 1, 1);
    EXPECT_FALSE(proxy.GetPixelColor(0, -1, color));
    EXPECT_EQ(1, color.m_Red);
    CRect sourceRect = Rect(0, 0, 10, 10);
    // Moved to {5, 25, 15, 35}, it loses five columns on the left and five rows at the bottom. The
    // source shrinks alike, from {0, 0, 10, 10} to {5, 0, 10, 5}.
    CRect destinationRect = Rect(-5, 15, 5, 25);
    EXPECT_EQ(1, proxy.Blit(&target, sourceRect, destinationRect, nullptr));
    CRect outsideSource = Rect(0, 0, 10, 10);
    CRect outsideDestination = Rect(30, 0, 40, 10);
    EXPECT_EQ(0, proxy.Blit(&target, outsideSource, outsideDestination, nullptr));
    EXPECT_EQ(Rect(40, 10, 40, 20), outsideDestination);   // moved, then emptied by the right edge
    CBlitXParams params;
    params.m_X = 0.0f;
    params.m_Y = 100.0f;
    proxy.BlitX(params);                                // moved, not clipped
    proxy.Clear();
    proxy.Fill(kInk);
    EXPECT_EQ("FillRect {10,10,15,15} (200,100,50,255)\n"
              "ClearRect {35,25,40,30}\n"
              "DrawLine 10,15 39,15 (200,100,50,255)\n"
              "DrawAntiAliasedLine 15,10 15,29 (200,100,50,255) w1\n"
              "SetPixel 10,10 (200,100,50,255)\n"
              "GetPixel 39,29\n"
              "Blit source {5,0,10,5} {10,25,15,30}\n"
              "BlitX 10 110 (255,255,255,255) flags 2\n"
              "Clear\n"
              "Fill (200,100,50,255)\n",
              target.Joined());
    // The caller's rectangles were clipped in place (and then marked by the target).
    EXPECT_EQ(Rect(105, 0, 10, 5), sourceRect);
    // The marks sit on the clipped values: 5 + 100 = 105 for the source's left and 30 + 200 = 230
    // for the destination's bottom.
    EXPECT_EQ(Rect(10, 25, 15, 230), destinationRect);
}

TEST(OffsetClippedProxyFrameTest, TheEffectiveClipFollowsTheTargetOnEveryCall)
{
    CLoggingFrame target;
    target.m_Bounds = Rect(0, 0, 50, 40);
    COffsetClippedProxyFrame proxy(&target);
    proxy.SetClipRect(Rect(10, 10, 40, 30));
    CRect bounds;
    proxy.GetBounds(bounds);
    EXPECT_EQ(Rect(10, 10, 40, 30), bounds);
    target.m_Bounds = Rect(0, 0, 20, 20);               // the target shrank
    // The clip is met with the target's present bounds on each call, so a target that shrinks
    // cannot be drawn on beyond its new edge.
    proxy.GetBounds(bounds);
    EXPECT_EQ(Rect(10, 10, 20, 20), bounds);
    // Inside the clip that was set, but outside the 20 x 20 target.
    proxy.SetPixel(25, 15, kInk);
    EXPECT_TRUE(target.m_Log.empty());
}

// SetClipRect converts with the offset in force at that moment, so the area stays put in the
// target when the offset changes later. For a clip meant in the new coordinates, call SetOffset
// first.
TEST(OffsetClippedProxyFrameTest, SetOffsetAfterSetClipRectMovesTheAreaInTheProxyNotTheTarget)
{
    CFrame frame;
    MakeFrame(frame, 40, 40);
    COffsetClippedProxyFrame proxy(&frame);
    proxy.SetClipRect(Rect(10, 10, 20, 20));
    proxy.SetOffset(5, 5);
    CRect bounds;
    proxy.GetBounds(bounds);
    EXPECT_EQ(Rect(15, 15, 25, 25), bounds);
    // {0, 0, 40, 40} moves to {-5, -5, 35, 35}, and the clip leaves {10, 10, 20, 20} of it.
    proxy.FillRect(Rect(0, 0, 40, 40), kInk);
    EXPECT_EQ(Rect(10, 10, 20, 20), InkedArea(frame, kInk));
}

TEST(OffsetClippedProxyFrameTest, TheToolkitsSaveReaimRestoreGivesBackOffsetAndClip)
{
    CFrame backBuffer;
    MakeFrame(backBuffer, 200, 150);
    COffsetClippedProxyFrame surface(&backBuffer);
    surface.SetOffset(-20, -30);
    surface.SetClipRect(Rect(0, 0, 120, 80));

    // The second round starts from what the first one restored, so an error in the restoring would
    // add up and show.
    for (int child = 0; child < 2; ++child) {
        // The getter includes the target's own offset while SetOffset sets just the proxy's share.
        // The value can be handed back as it is because the back buffer's offset is 0.
        const int keptX = surface.GetXOffset();
        const int keptY = surface.GetYOffset();
        CRect kept;
        // The bounds serve as the saved clip. They are already met with the target, which costs
        // nothing here: {20, 30, 140, 110} lies wholly in the 200 x 150 buffer.
        surface.GetBounds(kept);

        // The child at (15, 10) of size 30 x 20, with the parent's scroll origin (0, 0).
        surface.SetOffset(keptX - 15, keptY - 10);
        // Set after the offset, so it is read in the child's coordinates: with the offset (-35,
        // -40) it becomes {35, 40, 65, 60} in the back buffer. It replaces the parent's clip.
        surface.SetClipRect(Rect(0, 0, 30, 20));
        surface.FillRect(Rect(-100, -100, 300, 300), kInk);

        // The offset has to come back before the clip, because kept was read under it. In the
        // other order the parent's area would end up at {15, 10, 135, 90}.
        surface.SetOffset(keptX, keptY);
        surface.SetClipRect(kept);
        EXPECT_EQ(-20, surface.GetXOffset());
        EXPECT_EQ(-30, surface.GetYOffset());
        CRect restored;
        surface.GetBounds(restored);
        EXPECT_EQ(Rect(0, 0, 120, 80), restored);
    }
    // The child drew only its own rectangle, moved into the back buffer.
    EXPECT_EQ(Rect(35, 40, 65, 60), InkedArea(backBuffer, kInk));
}

TEST(OffsetClippedProxyFrameTest, SetTargetResetsTheClipToTheTargetsBounds)
{
    CLoggingFrame first, second;
    second.m_Bounds = Rect(0, 0, 7, 9);
    COffsetClippedProxyFrame proxy(&first);
    proxy.SetOffset(3, 4);
    proxy.SetClipRect(Rect(3, 4, 5, 6));
    // The offset survives a change of target; the clip does not. {0, 0, 7, 9} plus (3, 4) gives
    // the bounds {3, 4, 10, 13}.
    proxy.SetTarget(&second);
    CRect bounds;
    proxy.GetBounds(bounds);
    EXPECT_EQ(Rect(3, 4, 10, 13), bounds);              // the whole target, in proxy coordinates
    EXPECT_EQ(7, proxy.GetWidth());
    proxy.SetPixel(3, 4, kInk);
    EXPECT_EQ("SetPixel 0,0 (200,100,50,255)\n", second.Joined());
    EXPECT_TRUE(first.m_Log.empty());
}

} // namespace
