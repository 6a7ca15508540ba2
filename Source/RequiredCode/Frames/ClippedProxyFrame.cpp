// The clipped proxy frame.
#include "ClippedProxyFrame.h"

// Passes drawing calls and pixel queries on to a target frame after limiting them to a clip
// rectangle. SetTarget establishes the rectangle, either from the target's bounds or from the
// caller. Rectangles and lines are trimmed and dropped when nothing is left, while single pixels
// are just tested; what remains goes to the CProxyFrame version of the same method.
IMPLEMENT_CLASS_INFO(CClippedProxyFrame, 0.0f)
{
}

CClippedProxyFrame::CClippedProxyFrame()
{
}

CClippedProxyFrame::CClippedProxyFrame(CFrameInterface* target)
{
    CClippedProxyFrame::SetTarget(target);
}

CClippedProxyFrame::~CClippedProxyFrame()
{
    DestructOwnProperties();
}

void CClippedProxyFrame::SetTarget(CFrameInterface* target)
{
    CProxyFrame::SetTarget(target);
    // The bounds are copied once, so call this again if the target's size changes. Without a
    // target the rectangle is empty.
    if (target)
        target->GetBounds(m_ClipRect);
    else
        m_ClipRect.Set(0, 0, 0, 0);
}

void CClippedProxyFrame::SetTarget(CFrameInterface* target, const CRect& clipRect)
{
    CProxyFrame::SetTarget(target);
    // The rectangle is kept as given, even where it reaches past the target; GetBounds does the
    // intersecting.
    m_ClipRect = clipRect;
}

int CClippedProxyFrame::Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType)
{
    // Both rectangles are the caller's own, passed by reference, so clipping changes them for the
    // caller too.
    if (!ClipBlitRects(m_ClipRect, sourceRect, destinationRect))
        return 0;
    return CProxyFrame::Blit(source, sourceRect, destinationRect, blitType);
}

void CClippedProxyFrame::ClearRect(const CRect& rect)
{
    // The caller's rectangle is const, so a copy is trimmed.
    CRect clipped = rect;
    if (ClipRect(m_ClipRect, clipped))
        CProxyFrame::ClearRect(clipped);
}

void CClippedProxyFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    CRect clipped = rect;
    if (ClipRect(m_ClipRect, clipped))
        CProxyFrame::FillRect(clipped, color);
}

void CClippedProxyFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    CRect clipped = rect;
    if (ClipRect(m_ClipRect, clipped))
        CProxyFrame::FillRectBlend(clipped, remap);
}

void CClippedProxyFrame::GetBounds(CRect& bounds)
{
    CRect targetBounds;
    CProxyFrame::GetBounds(targetBounds);
    bounds = m_ClipRect;
    // With a clip from 10 to 50 across and a target from 0 to 40, the result runs from 10 to 40.
    // If the two do not meet, the bounds collapse to zero width and height.
    if (!ClipRect(targetBounds, bounds)) {
        bounds.right = bounds.left;
        bounds.bottom = bounds.top;
    }
}

void CClippedProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    // The end points are by-value parameters, so moving them to the clip edge stays local.
    if (ClipLine(m_ClipRect, x0, y0, x1, y1))
        CProxyFrame::DrawLine(x0, y0, x1, y1, color);
}

void CClippedProxyFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                             float width)
{
    if (ClipLineF(m_ClipRect, x0, y0, x1, y1))
        CProxyFrame::DrawAntiAliasedLine(x0, y0, x1, y1, color, width);
}

uint32_t CClippedProxyFrame::GetPixel(int x, int y)
{
    // Outside the clip the answer is 0, which a real pixel may also hold; GetPixelColor tells the
    // two apart by returning false, with the colour left untouched.
    return SContains(m_ClipRect, x, y) ? CProxyFrame::GetPixel(x, y) : 0;
}

bool CClippedProxyFrame::GetPixelColor(int x, int y, CPixelColor& color)
{
    return SContains(m_ClipRect, x, y) ? CProxyFrame::GetPixelColor(x, y, color) : false;
}

void CClippedProxyFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    if (SContains(m_ClipRect, x, y))
        CProxyFrame::SetPixel(x, y, color);
}

bool CClippedProxyFrame::IsOpaqueAt(int x, int y)
{
    return SContains(m_ClipRect, x, y) ? CProxyFrame::IsOpaqueAt(x, y) : false;
}
