// The offset-clipped proxy frame.
#include "OffsetClippedProxyFrame.h"

IMPLEMENT_CLASS_INFO(COffsetClippedProxyFrame, 1.0f)
{
}

COffsetClippedProxyFrame::COffsetClippedProxyFrame()
{
}

COffsetClippedProxyFrame::COffsetClippedProxyFrame(CFrameInterface* target)
{
    COffsetClippedProxyFrame::SetTarget(target);
}

COffsetClippedProxyFrame::~COffsetClippedProxyFrame()
{
    DestructOwnProperties();
}

void COffsetClippedProxyFrame::SetTarget(CFrameInterface* target)
{
    m_OffsetHolder.SetTarget(&m_ClipHolder);
    m_ClipHolder.SetTarget(target);
    CProxyFrame::SetTarget(target);
}

void COffsetClippedProxyFrame::SetClipRect(const CRect& clipRect)
{
    m_ClipHolder.SetClipRect(ToTarget(clipRect));
}

CRect COffsetClippedProxyFrame::ToTarget(const CRect& rect)
{
    const int ox = m_OffsetHolder.GetXOffset();
    const int oy = m_OffsetHolder.GetYOffset();
    CRect moved;
    moved.Set(rect.left - ox, rect.top - oy, rect.right - ox, rect.bottom - oy);
    return moved;
}

// Asks the target for its bounds: the clip holder's target is always this proxy's target.
CRect COffsetClippedProxyFrame::GetEffectiveClip()
{
    CRect clip;
    m_ClipHolder.GetBounds(clip);
    return clip;
}

int COffsetClippedProxyFrame::Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                                   CBlitType* blitType)
{
    destinationRect = ToTarget(destinationRect);
    if (!ClipBlitRects(GetEffectiveClip(), sourceRect, destinationRect))
        return 0;
    return CProxyFrame::Blit(source, sourceRect, destinationRect, blitType);
}

int COffsetClippedProxyFrame::BlitX(CBlitXParams& params)
{
    CBlitXParams moved = params;
    moved.m_X -= float(m_OffsetHolder.GetXOffset());
    moved.m_Y -= float(m_OffsetHolder.GetYOffset());
    return CProxyFrame::BlitX(moved);
}

void COffsetClippedProxyFrame::ClearRect(const CRect& rect)
{
    CRect clipped = ToTarget(rect);
    if (ClipRect(GetEffectiveClip(), clipped))
        CProxyFrame::ClearRect(clipped);
}

void COffsetClippedProxyFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    CRect clipped = ToTarget(rect);
    if (ClipRect(GetEffectiveClip(), clipped))
        CProxyFrame::FillRect(clipped, color);
}

void COffsetClippedProxyFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    CRect clipped = ToTarget(rect);
    if (ClipRect(GetEffectiveClip(), clipped))
        CProxyFrame::FillRectBlend(clipped, remap);
}

void COffsetClippedProxyFrame::GetBounds(CRect& bounds)
{
    const CRect clip = GetEffectiveClip();
    const int ox = m_OffsetHolder.GetXOffset();
    const int oy = m_OffsetHolder.GetYOffset();
    bounds.Set(clip.left + ox, clip.top + oy, clip.right + ox, clip.bottom + oy);
}

int COffsetClippedProxyFrame::GetWidth()
{
    return m_ClipHolder.GetWidth();
}

int COffsetClippedProxyFrame::GetHeight()
{
    return m_ClipHolder.GetHeight();
}

int COffsetClippedProxyFrame::GetXOffset()
{
    return m_OffsetHolder.GetXOffset() + CProxyFrame::GetXOffset();
}

int COffsetClippedProxyFrame::GetYOffset()
{
    return m_OffsetHolder.GetYOffset() + CProxyFrame::GetYOffset();
}

void COffsetClippedProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    const int ox = m_OffsetHolder.GetXOffset();
    const int oy = m_OffsetHolder.GetYOffset();
    x0 -= ox;
    y0 -= oy;
    x1 -= ox;
    y1 -= oy;
    if (ClipLine(GetEffectiveClip(), x0, y0, x1, y1))
        CProxyFrame::DrawLine(x0, y0, x1, y1, color);
}

void COffsetClippedProxyFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                                   float width)
{
    const float ox = float(m_OffsetHolder.GetXOffset());
    const float oy = float(m_OffsetHolder.GetYOffset());
    x0 -= ox;
    y0 -= oy;
    x1 -= ox;
    y1 -= oy;
    if (ClipLineF(GetEffectiveClip(), x0, y0, x1, y1))
        CProxyFrame::DrawAntiAliasedLine(x0, y0, x1, y1, color, width);
}

uint32_t COffsetClippedProxyFrame::GetPixel(int x, int y)
{
    x -= m_OffsetHolder.GetXOffset();
    y -= m_OffsetHolder.GetYOffset();
    return CClippedProxyFrame::SContains(GetEffectiveClip(), x, y) ? CProxyFrame::GetPixel(x, y) : 0;
}

bool COffsetClippedProxyFrame::GetPixelColor(int x, int y, CPixelColor& color)
{
    x -= m_OffsetHolder.GetXOffset();
    y -= m_OffsetHolder.GetYOffset();
    return CClippedProxyFrame::SContains(GetEffectiveClip(), x, y) ? CProxyFrame::GetPixelColor(x, y, color) : false;
}

void COffsetClippedProxyFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    x -= m_OffsetHolder.GetXOffset();
    y -= m_OffsetHolder.GetYOffset();
    if (CClippedProxyFrame::SContains(GetEffectiveClip(), x, y))
        CProxyFrame::SetPixel(x, y, color);
}

bool COffsetClippedProxyFrame::IsOpaqueAt(int x, int y)
{
    x -= m_OffsetHolder.GetXOffset();
    y -= m_OffsetHolder.GetYOffset();
    return CClippedProxyFrame::SContains(GetEffectiveClip(), x, y) ? CProxyFrame::IsOpaqueAt(x, y) : false;
}
