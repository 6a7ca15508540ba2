// The forwarding proxy frame: every call reaches the target unchanged, the proxy's own answers,
// its memory usage, re-aiming, and the registration of all proxy classes.
#include "BatchedProxyFrame.h"
#include "Shape2D.h"
#include "ClassInfoList.h"
#include "ClippedProxyFrame.h"
#include "Frame.h"
#include "FrameTestSupport.h"
#include "OffsetClippedProxyFrame.h"
#include "OffsetProxyFrame.h"
#include "OpacityProxyFrame.h"
#include "ProxyFrame.h"
#include "ProxyTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using FrameTestSupport::CRecordingBlitType;
using ProxyTestSupport::CLoggingFrame;
using ProxyTestSupport::Rect;

namespace {

// Every drawing call of the interface once, with arguments that tell the calls apart.
void DrawEverything(CFrameInterface& surface, CFrameInterface* source, CBlitType* blitType, const CColorTable& remap)
{
    // These are named variables because Blit takes both rectangles by non-const reference and
    // CLoggingFrame changes them. Nothing later reads the changed values, so each run starts from
    // the same arguments.
    CRect sourceRect = Rect(1, 2, 3, 4);
    CRect destinationRect = Rect(5, 6, 7, 8);
    surface.Blit(source, sourceRect, destinationRect, blitType);
    CBlitXParams params(source, 1.5f, 2.5f, 0.0f, 1.0f, 1.0f, CPixelColor(1, 2, 3, 4), 0, 0.0f, 0.0f, 1);
    surface.BlitX(params);
    CShape2D shape(0, 0);
    // The params that BlitX has already handled are used again. CLoggingFrame overwrites only
    // m_DestRect there, and its RenderShape2D line does not print that field, so the log stays the
    // same from run to run.
    surface.RenderShape2D(shape, params);
    surface.Clear();
    // The negative corner shows whether signed coordinates survive the forwarding. The line logged
    // for it is "ClearRect {-3,-4,5,6}".
    surface.ClearRect(Rect(-3, -4, 5, 6));
    surface.Fill(CPixelColor(9, 8, 7, 6));
    surface.FillBytes(0x5A);
    surface.FillRect(Rect(10, 11, 12, 13), CPixelColor(20, 21, 22, 23));
    surface.GetPixelsForWrite(Rect(2, 3, 4, 5));
    surface.ReservedHook();
    surface.DrawLine(-1, -2, 30, 40, CPixelColor(1, 1, 1, 1));
    surface.DrawAntiAliasedLine(0.5f, 1.25f, 9.75f, 3.0f, CPixelColor(2, 2, 2, 2), 1.5f);
    surface.GetPixel(3, 4);
    CPixelColor color(0, 0, 0, 0);
    surface.GetPixelColor(5, 6, color);
    surface.SetPixel(7, 8, CPixelColor(3, 3, 3, 3));
    surface.IsOpaqueAt(9, 10);
    surface.FillRectBlend(Rect(0, 1, 2, 3), remap);
}

TEST(ProxyFrameTest, EveryCallReachesTheTargetUnchangedThroughAChain)
{
    // The direct run serves as the expected log: the same calls go once straight to a frame and
    // once through three proxies, and the two texts must match. No log text is written out here,
    // so a new call in DrawEverything changes only the count at the end.
    CRecordingBlitType blitType;
    CColorTable remap;
    CLoggingFrame source;
    CLoggingFrame direct, target;
    for (CLoggingFrame* frame : { &direct, &target }) {
        // Both frames need the same expected pointers before drawing. The log records only whether
        // a pointer matches, so a proxy that passed on a different source, blit type or table
        // would produce "other", "other-type" or "other-table" in one log alone.
        frame->m_ExpectedSource = &source;
        frame->m_ExpectedBlitType = &blitType;
        frame->m_ExpectedRemap = &remap;
    }
    DrawEverything(direct, &source, &blitType, remap);

    // Built from the inside out, since each proxy takes the address of the next one: first leads
    // to middle, then last, then target. Forwarding must therefore also work when the target is
    // itself a proxy.
    CProxyFrame last(&target);
    CProxyFrame middle(&last);
    CProxyFrame first(&middle);
    DrawEverything(first, &source, &blitType, remap);
    EXPECT_EQ(direct.Joined(), target.Joined());
    // DrawEverything makes 17 calls and CLoggingFrame writes one line for each. The count catches
    // calls missing from both logs, which the comparison of the two texts would miss.
    EXPECT_EQ(17u, target.m_Log.size());
}

TEST(ProxyFrameTest, QueriesAnswerTheTargetsValuesButNoPalette)
{
    CLoggingFrame target;
    CColorTable palette;
    // The target holds a real palette and answers 1 to HasPalette, so the null and 0 expected from
    // the proxy below cannot have come from the target.
    target.m_Palette = &palette;
    // Width is 60 - (-3) = 63 and height is 20 - (-4) = 24. All four edges differ, so an answer
    // taken from the wrong edge shows.
    target.m_Bounds = Rect(-3, -4, 60, 20);
    CProxyFrame proxy(&target);

    EXPECT_EQ(32, proxy.GetBitsPerPixel());
    EXPECT_EQ(4, proxy.GetBytesPerPixel());
    EXPECT_EQ(target.m_Bytes, proxy.GetPixels());
    // Each pointer query of the target answers a different offset into one array, so a proxy
    // method wired to the neighbouring plane fails here.
    EXPECT_EQ(target.m_Bytes + 1, proxy.GetPlane1Pixels());
    EXPECT_EQ(target.m_Bytes + 2, proxy.GetPlane2Pixels());
    EXPECT_EQ(target.m_Bytes + 3, proxy.GetPlane3Pixels());
    EXPECT_EQ(target.m_Bytes + 4, proxy.GetPlane4Pixels());
    EXPECT_EQ(target.m_Bytes + 5, proxy.GetPixelsForWrite(Rect(0, 0, 1, 1)));
    CRect bounds;
    proxy.GetBounds(bounds);
    EXPECT_EQ(target.m_Bounds, bounds);
    EXPECT_EQ(0x1234u, proxy.GetFormat());
    EXPECT_EQ(24, proxy.GetHeight());
    EXPECT_EQ(63, proxy.GetWidth());
    EXPECT_EQ(77, proxy.GetStride());
    EXPECT_EQ(6, proxy.GetWidthLog2());
    EXPECT_EQ(5, proxy.GetHeightLog2());
    EXPECT_EQ(-3, proxy.GetXOffset());
    EXPECT_EQ(-4, proxy.GetYOffset());
    EXPECT_EQ(target.m_Rows, proxy.GetPlane0RowOffsets());
    EXPECT_EQ(target.m_Rows + 1, proxy.GetPlane1RowOffsets());
    EXPECT_EQ(target.m_Rows + 2, proxy.GetPlane2RowOffsets());
    EXPECT_EQ(target.m_Rows + 3, proxy.GetPlane3RowOffsets());
    EXPECT_EQ(target.m_Rows + 4, proxy.GetPlane4RowOffsets());
    EXPECT_EQ(0xABCDu, proxy.GetPixel(0, 0));
    CPixelColor color(0, 0, 0, 0);
    EXPECT_TRUE(proxy.GetPixelColor(0, 0, color));
    EXPECT_EQ(9, color.m_Red);
    EXPECT_TRUE(proxy.IsOpaqueAt(0, 0));

    // The proxy answers these itself, whatever the target would say.
    EXPECT_EQ(nullptr, proxy.GetPalette());
    // The target would answer 1 here and 11 to 14 to the reserved queries, so each 0 must be the
    // proxy's own.
    EXPECT_EQ(0, proxy.HasPalette());
    EXPECT_EQ(0, proxy.ReservedQuery1());
    EXPECT_EQ(0, proxy.ReservedQuery2());
    EXPECT_EQ(0, proxy.ReservedQuery3());
    EXPECT_EQ(0, proxy.ReservedQuery4());
}

TEST(ProxyFrameTest, AFrameWithAPaletteIsReportedWithout)
{
    // The same rule with a real 8-bit frame in place of the logging one. The assertion first makes
    // sure that the frame has a palette, as otherwise the null from the proxy would prove nothing.
    CFrame frame;
    frame.Create(4, 4, 8);
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    frame.SetPalette(palette);
    ASSERT_NE(nullptr, frame.GetPalette());
    CProxyFrame proxy(&frame);
    EXPECT_EQ(nullptr, proxy.GetPalette());
    EXPECT_EQ(0, proxy.HasPalette());
}

TEST(ProxyFrameTest, BlitAndBlitXResultsAndRectanglesComeBackAsTheTargetLeftThem)
{
    CLoggingFrame target;
    CProxyFrame proxy(&target);
    CRecordingBlitType blitType;
    // Both results are tried so that a proxy returning a constant fails one of the rounds.
    for (int result : { 0, 1 }) {
        target.m_BlitResult = result;
        CRect sourceRect = Rect(0, 0, 10, 10);
        CRect destinationRect = Rect(5, 5, 15, 15);
        EXPECT_EQ(result, proxy.Blit(&target, sourceRect, destinationRect, &blitType));
        // CLoggingFrame adds 100 to the source's left edge and 200 to the destination's bottom, so
        // 0 becomes 100 and 15 becomes 215. A proxy that handed on copies of the rectangles would
        // leave the caller's unchanged.
        EXPECT_EQ(Rect(100, 0, 10, 10), sourceRect);
        EXPECT_EQ(Rect(5, 5, 15, 215), destinationRect);
        CBlitXParams params;
        params.m_DestRect = Rect(0, 0, 0, 0);
        EXPECT_EQ(result, proxy.BlitX(params));
        EXPECT_EQ(Rect(1, 2, 3, 4), params.m_DestRect);
    }
}

TEST(ProxyFrameTest, MemoryUsageIsTheTargetsPlusFourPerProxy)
{
    CFrame frame;
    frame.Create(16, 8, 32);
    CProxyFrame inner(&frame);
    CProxyFrame outer(&inner);
    // Each proxy adds 4 to what its target reports, so the cost builds up along a chain: 4 for
    // inner, then 8 for outer, which asks inner.
    EXPECT_EQ(frame.GetMemoryUsage() + 4, inner.GetMemoryUsage());
    EXPECT_EQ(frame.GetMemoryUsage() + 8, outer.GetMemoryUsage());
}

TEST(ProxyFrameTest, SetTargetReaimsAndLeavesTheOldTargetAlone)
{
    CLoggingFrame first, second;
    CProxyFrame proxy;
    EXPECT_EQ(nullptr, proxy.GetTarget());
    proxy.SetTarget(&first);
    proxy.Fill(CPixelColor(1, 2, 3, 4));
    proxy.SetTarget(&second);
    EXPECT_EQ(&second, proxy.GetTarget());
    proxy.FillRect(Rect(0, 0, 1, 1), CPixelColor(5, 6, 7, 8));
    // Each log must hold exactly one line. An extra line in the first would mean that the old
    // target is still drawn to after the change.
    EXPECT_EQ("Fill (1,2,3,4)\n", first.Joined());
    EXPECT_EQ("FillRect {0,0,1,1} (5,6,7,8)\n", second.Joined());
}

TEST(ProxyFrameTest, DestroyingAProxyLeavesItsTargetAlone)
{
    CFrame frame;
    frame.Create(4, 4, 32);
    frame.Fill(CPixelColor(1, 2, 3, 255));
    // The proxy lives on the heap so that its destructor runs while the frame still exists. The
    // frame is a local variable, so a proxy that deleted its target would break it; the pixel read
    // afterwards is the last one of the 4 by 4 frame.
    CProxyFrame* proxy = new (__FILE__, __LINE__) CProxyFrame(&frame);
    delete proxy;
    CPixelColor color(0, 0, 0, 0);
    EXPECT_TRUE(frame.GetPixelColor(3, 3, color));
    EXPECT_EQ(3, color.m_Blue);
}

TEST(ProxyFrameTest, TheProxyClassesAreRegisteredAndCreatableByName)
{
    // The parent given here is used twice: it is compared with the registered parent, and it goes
    // into the expected version.
    struct { const char* name; CClassInfo* parent; float version; } cases[] = {
        { "CProxyFrame", CFrameInterface::SGetClassInfo(), 1.0f },
        { "COffsetProxyFrame", CProxyFrame::SGetClassInfo(), 0.0f },
        { "CClippedProxyFrame", CProxyFrame::SGetClassInfo(), 0.0f },
        { "COffsetClippedProxyFrame", CProxyFrame::SGetClassInfo(), 1.0f },
        { "COpacityProxyFrame", CProxyFrame::SGetClassInfo(), 1.0f },
        { "CBatchedProxyFrame", CProxyFrame::SGetClassInfo(), 0.0f },
    };
    for (const auto& c : cases) {
        CClassInfo* info = GetClassInfoList().Find(c.name);
        ASSERT_NE(nullptr, info) << c.name;
        EXPECT_STREQ(c.name, info->GetClassName());
        EXPECT_EQ(c.parent, info->GetParent()) << c.name;
        // The record's version folds in the parent's and the count of own properties (none).
        EXPECT_EQ(CClassInfo::SComputeVersion(c.version, 0, c.parent), info->GetVersion()) << c.name;
        EXPECT_FALSE(info->IsAbstract()) << c.name;
        CObject* made = GetClassInfoList().CreateObject(c.name, __FILE__, __LINE__);
        ASSERT_NE(nullptr, made) << c.name;
        EXPECT_EQ(info, made->GetClassInfo());
        // The cast holds for every row, since each class listed is CProxyFrame or has it as
        // parent. An object created by name has had no target set, so GetTarget must answer null.
        CProxyFrame* proxy = static_cast<CProxyFrame*>(made);
        EXPECT_EQ(nullptr, proxy->GetTarget()) << c.name;
        delete made;
    }
}

#ifndef NDEBUG
TEST(ProxyFrameDeathTest, ACallWithoutATargetIsACallersError)
{
    // EXPECT_DEATH runs its statement in a child process, so the proxies in this process remain
    // usable from one check to the next. The empty pattern accepts whatever message is printed.
    CProxyFrame proxy;
    EXPECT_DEATH(proxy.FillRect(Rect(0, 0, 1, 1), g_ColorBlack), "");
    EXPECT_DEATH(proxy.GetWidth(), "");
    COffsetClippedProxyFrame offsetClipped;
    EXPECT_DEATH(offsetClipped.SetPixel(0, 0, g_ColorBlack), "");
    CBatchedProxyFrame batched;
    batched.FillRect(Rect(0, 0, 1, 1), g_ColorBlack);     // recording needs no target
    // The end marker closes the recording before Replay reads it. Replay is the first step that
    // needs the target, so only that call is expected to die.
    batched.WriteEndMarker();
    EXPECT_DEATH(batched.Replay(), "");
}
#else
TEST(ProxyFrameTest, WithoutATargetAProxyAnswersAsAnEmptySurface)
{
    // With NDEBUG defined the same calls must return instead of dying: results are 0 or null and
    // drawing does nothing.
    CProxyFrame proxy;
    CRect sourceRect = Rect(0, 0, 5, 5);
    CRect destinationRect = Rect(0, 0, 5, 5);
    EXPECT_EQ(0, proxy.Blit(&proxy, sourceRect, destinationRect, nullptr));
    CBlitXParams params;
    EXPECT_EQ(0, proxy.BlitX(params));
    proxy.FillRect(Rect(0, 0, 1, 1), g_ColorBlack);
    EXPECT_EQ(0, proxy.GetWidth());
    EXPECT_EQ(0, proxy.GetHeight());
    EXPECT_EQ(nullptr, proxy.GetPixels());
    // There is no target to add to, so only the proxy's own 4 remain.
    EXPECT_EQ(4u, proxy.GetMemoryUsage());
    CRect bounds = Rect(1, 2, 3, 4);
    proxy.GetBounds(bounds);
    // The bounds start as {1,2,3,4}, so the zeros show that GetBounds writes its output even
    // without a target. The colour below is checked the same way, its alpha going from 4 to 0.
    EXPECT_EQ(Rect(0, 0, 0, 0), bounds);
    CPixelColor color(1, 2, 3, 4);
    EXPECT_FALSE(proxy.GetPixelColor(0, 0, color));
    EXPECT_EQ(0, color.m_Alpha);
    COffsetClippedProxyFrame offsetClipped;
    offsetClipped.SetPixel(0, 0, g_ColorBlack);
    EXPECT_EQ(0u, offsetClipped.GetPixel(0, 0));
    CBatchedProxyFrame batched;
    batched.FillRect(Rect(0, 0, 1, 1), g_ColorBlack);
    batched.WriteEndMarker();
    batched.Replay();
}
#endif

} // namespace
