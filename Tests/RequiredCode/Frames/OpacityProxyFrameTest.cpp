// The opacity proxy frame: scaled alphas of colours, tints and blit types, what passes
// unchanged, and what happens at no opacity at all.
#include "Frame.h"
#include "Shape2D.h"
#include "FrameTestSupport.h"
#include "OpacityProxyFrame.h"
#include "ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <math.h>

using FrameTestSupport::CRecordingBlitType;
using ProxyTestSupport::CLoggingFrame;
using ProxyTestSupport::Rect;

namespace {

// The scaled alpha is alpha times opacity plus 0.5, truncated and capped at 255: 255 at 0.5 is
// 127.5, which gives 128.
TEST(OpacityProxyFrameTest, ScaledAlphaRoundsHalfUpAndStopsAt255)
{
    struct { float opacity; int alpha; int scaled; } cases[] = {
        { 1.0f, 255, 255 }, { 1.0f, 0, 0 },
        { 0.5f, 255, 128 }, { 0.5f, 1, 1 }, { 0.5f, 0, 0 }, { 0.5f, 3, 2 },
        { 0.3f, 255, 77 },      // 76.5 in single precision is 76.50000...: rounds up
        { 0.25f, 6, 2 },        // 1.5 + 0.5 truncated
        { 0.999f, 255, 255 },
        { 1.5f, 255, 255 },     // would be 383 and wrap to 126 in a byte
        { 1.5f, 100, 150 },
    };
    for (const auto& c : cases) {
        // No target is needed, as the result depends on the opacity and the alpha alone.
        COpacityProxyFrame proxy(nullptr, c.opacity);
        EXPECT_EQ(c.scaled, proxy.GetScaledAlpha(uint8_t(c.alpha))) << c.opacity << " x " << c.alpha;
    }
}

TEST(OpacityProxyFrameTest, ColoursReachTheTargetWithTheScaledAlpha)
{
    CLoggingFrame target;
    COpacityProxyFrame proxy(&target, 0.5f);
    const CPixelColor color(10, 20, 30, 255);
    proxy.Fill(color);
    proxy.FillRect(Rect(1, 2, 3, 4), color);
    // 1 x 0.5 + 0.5 is 1, so even the faintest colour survives half opacity.
    proxy.DrawLine(1, 2, 3, 4, CPixelColor(10, 20, 30, 1));
    proxy.DrawAntiAliasedLine(1.0f, 2.0f, 3.0f, 4.0f, color, 2.5f);
    // A colour whose alpha is 0 is still passed on; it is the proxy's opacity that stops a call,
    // not the colour's alpha.
    proxy.SetPixel(5, 6, CPixelColor(10, 20, 30, 0));
    EXPECT_EQ("Fill (10,20,30,128)\n"
              "FillRect {1,2,3,4} (10,20,30,128)\n"
              "DrawLine 1,2 3,4 (10,20,30,1)\n"
              "DrawAntiAliasedLine 1,2 3,4 (10,20,30,128) w2.5\n"
              "SetPixel 5,6 (10,20,30,0)\n",
              target.Joined());
    EXPECT_EQ(255, color.m_Alpha);
}

// These calls do not fade: they reach the target as made. The shape's tint keeps its alpha of 255,
// although BlitX scales its tint.
TEST(OpacityProxyFrameTest, UnscaledCallsPassUnchanged)
{
    CLoggingFrame target;
    CColorTable remap;
    target.m_ExpectedRemap = &remap;
    COpacityProxyFrame proxy(&target, 0.5f);
    proxy.FillRectBlend(Rect(1, 2, 3, 4), remap);
    proxy.ClearRect(Rect(5, 6, 7, 8));
    proxy.Clear();
    proxy.FillBytes(9);
    CBlitXParams params;
    CShape2D shape(0, 0);
    params.m_X = 1.0f;
    params.m_Y = 2.0f;
    proxy.RenderShape2D(shape, params);
    EXPECT_EQ("FillRectBlend {1,2,3,4}\n"
              "ClearRect {5,6,7,8}\n"
              "Clear\n"
              "FillBytes 9\n"
              "RenderShape2D 1 2 (255,255,255,255)\n",
              target.Joined());
}

// The blit type belongs to the caller and carries its own alpha. The proxy sets the product for
// the duration of the call and then puts the old value back, whatever the target returned.
TEST(OpacityProxyFrameTest, BlitScalesTheBlitTypesAlphaOnlyForTheCall)
{
    CLoggingFrame target;
    CRecordingBlitType blitType;
    target.m_ExpectedBlitType = &blitType;
    struct { float opacity, alpha; int result; float during; } cases[] = {
        { 1.0f, 1.0f, 1, 1.0f },
        { 0.5f, 1.0f, 1, 0.5f },
        { 0.5f, 0.5f, 0, 0.25f },       // the target drew nothing: the alpha comes back all the same
        { 2.0f, 0.75f, 1, 1.0f },       // capped
    };
    for (const auto& c : cases) {
        COpacityProxyFrame proxy(&target, c.opacity);
        blitType.SetAlpha(c.alpha);
        target.m_BlitResult = c.result;
        CRect sourceRect = Rect(0, 0, 2, 2);
        CRect destinationRect = Rect(3, 3, 5, 5);
        EXPECT_EQ(c.result, proxy.Blit(&target, sourceRect, destinationRect, &blitType));
        // The target notes the alpha while it is being called; afterwards it could no longer be
        // seen. 2.0 x 0.75 would be 1.5 and is held at 1.
        EXPECT_EQ(c.during, target.m_AlphaOnCall) << c.opacity << " x " << c.alpha;
        EXPECT_EQ(c.alpha, blitType.GetAlpha());
        // The target's mark, 5 + 200, on the caller's own rectangle.
        EXPECT_EQ(Rect(3, 3, 5, 205), destinationRect);     // the caller's arguments went through
    }
    blitType.SetAlpha(1.0f);
}

TEST(OpacityProxyFrameTest, BlitXGoesOutOnACopyWithAScaledTint)
{
    CLoggingFrame target;
    COpacityProxyFrame proxy(&target, 0.5f);
    CBlitXParams params(nullptr, 4.0f, 5.0f, 0.0f, 1.0f, 1.0f, CPixelColor(40, 50, 60, 200), 0, 0.0f, 0.0f, 1);
    params.m_DestRect = Rect(7, 7, 7, 7);
    // 200 x 0.5 gives the tint alpha 100 seen by the target, while the caller's tint keeps its 200
    // and its flags.
    EXPECT_EQ(1, proxy.BlitX(params));
    // The tint is set without the look-up flag.
    EXPECT_EQ("BlitX 4 5 (40,50,60,100) flags 0\n", target.Joined());
    EXPECT_EQ(200, params.m_Tint.m_Alpha);
    EXPECT_EQ(uint32_t(CPixelColor::kRGBValid), params.m_Tint.m_Flags);
    EXPECT_EQ(Rect(7, 7, 7, 7), params.m_DestRect);
}

TEST(OpacityProxyFrameTest, NothingReachesTheTargetWithoutOpacity)
{
    CLoggingFrame target;
    CRecordingBlitType blitType;
    // NaN compares false with everything, so the proxy has to ask whether the opacity is above
    // zero; a test for zero or less would let NaN through. -0.0 counts as zero.
    for (float opacity : { 0.0f, -0.5f, -0.0f, float(NAN) }) {
        COpacityProxyFrame proxy(&target, opacity);
        CRect sourceRect = Rect(0, 0, 2, 2);
        CRect destinationRect = Rect(3, 3, 5, 5);
        // A refused Blit returns 0, and the blit type's alpha is still 1 at the end of the round.
        EXPECT_EQ(0, proxy.Blit(&target, sourceRect, destinationRect, &blitType));
        CBlitXParams params;
        EXPECT_EQ(0, proxy.BlitX(params));
        proxy.Fill(g_ColorBlack);
        proxy.FillRect(Rect(0, 0, 5, 5), g_ColorBlack);
        proxy.DrawLine(0, 0, 5, 5, g_ColorBlack);
        proxy.DrawAntiAliasedLine(0.0f, 0.0f, 5.0f, 5.0f, g_ColorBlack, 1.0f);
        proxy.SetPixel(1, 1, g_ColorBlack);
        EXPECT_EQ(1.0f, blitType.GetAlpha());
    }
    // Checked once at the end, as the four opacities share one target and its log.
    EXPECT_TRUE(target.m_Log.empty()) << target.Joined();
}

// The expected pixels come from a second frame painted directly with alpha 128, the rounded half
// of 255. The test thus holds whatever formula the frame blends with.
TEST(OpacityProxyFrameTest, HalfOpacityBlendsAFillOnARealFrame)
{
    CFrame frame;
    frame.Create(4, 4, 32);
    // An opaque black ground gives both frames the same colour to blend with.
    frame.Fill(CPixelColor(0, 0, 0, 255));
    COpacityProxyFrame proxy(&frame, 0.5f);
    CFrame direct;
    direct.Create(4, 4, 32);
    direct.Fill(CPixelColor(0, 0, 0, 255));
    proxy.FillRect(Rect(0, 0, 2, 2), CPixelColor(200, 200, 200, 255));
    direct.FillRect(Rect(0, 0, 2, 2), CPixelColor(200, 200, 200, 128));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(direct.GetPixel(x, y), frame.GetPixel(x, y)) << x << "," << y;
    // Two frames on which nothing was drawn would also be equal. (0, 0) lies in the filled square
    // and (3, 3) outside it, so a difference proves that the fill took place.
    EXPECT_NE(frame.GetPixel(0, 0), frame.GetPixel(3, 3));
}

} // namespace
