// The offset proxy frame.
#include "OffsetProxyFrame.h"

#include "Point.h"

IMPLEMENT_CLASS_INFO(COffsetProxyFrame, 0.0f)
{
}

COffsetProxyFrame::COffsetProxyFrame()
    : m_OffsetX(0), m_OffsetY(0)
{
}

COffsetProxyFrame::COffsetProxyFrame(CFrameInterface* target, const CPoint& offset)
    : CProxyFrame(target), m_OffsetX(offset.x), m_OffsetY(offset.y)
{
}

COffsetProxyFrame::COffsetProxyFrame(CFrameInterface* target, int offsetX, int offsetY)
    : CProxyFrame(target), m_OffsetX(offsetX), m_OffsetY(offsetY)
{
}

COffsetProxyFrame::~COffsetProxyFrame()
{
    DestructOwnProperties();
}

void COffsetProxyFrame::SetOffset(int offsetX, int offsetY)
{
    m_OffsetX = offsetX;
    m_OffsetY = offsetY;
}

CRect COffsetProxyFrame::ToTarget(const CRect& rect) const
{
    CRect moved;
    moved.Set(rect.left - m_OffsetX, rect.top - m_OffsetY, rect.right - m_OffsetX, rect.bottom - m_OffsetY);
    return moved;
}

int COffsetProxyFrame::Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType)
{
    destinationRect = ToTarget(destinationRect);
    return CProxyFrame::Blit(source, sourceRect, destinationRect, blitType);
}

int COffsetProxyFrame::BlitX(CBlitXParams& params)
{
    CBlitXParams moved = params;
    moved.m_X -= float(m_OffsetX);
    moved.m_Y -= float(m_OffsetY);
    return CProxyFrame::BlitX(moved);
}

void COffsetProxyFrame::ClearRect(const CRect& rect)
{
    CProxyFrame::ClearRect(ToTarget(rect));
}

void COffsetProxyFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    CProxyFrame::FillRect(ToTarget(rect), color);
}

void COffsetProxyFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    CProxyFrame::FillRectBlend(ToTarget(rect), remap);
}

void COffsetProxyFrame::GetBounds(CRect& bounds)
{
    CProxyFrame::GetBounds(bounds);
    bounds.Set(bounds.left + m_OffsetX, bounds.top + m_OffsetY, bounds.right + m_OffsetX, bounds.bottom + m_OffsetY);
}

void COffsetProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    CProxyFrame::DrawLine(x0 - m_OffsetX, y0 - m_OffsetY, x1 - m_OffsetX, y1 - m_OffsetY, color);
}

void COffsetProxyFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width)
{
    const float ox = float(m_OffsetX);
    const float oy = float(m_OffsetY);
    CProxyFrame::DrawAntiAliasedLine(x0 - ox, y0 - oy, x1 - ox, y1 - oy, color, width);
}

uint32_t COffsetProxyFrame::GetPixel(int x, int y)
{
    return CProxyFrame::GetPixel(x - m_OffsetX, y - m_OffsetY);
}

bool COffsetProxyFrame::GetPixelColor(int x, int y, CPixelColor& color)
{
    return CProxyFrame::GetPixelColor(x - m_OffsetX, y - m_OffsetY, color);
}

void COffsetProxyFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    CProxyFrame::SetPixel(x - m_OffsetX, y - m_OffsetY, color);
}

bool COffsetProxyFrame::IsOpaqueAt(int x, int y)
{
    return CProxyFrame::IsOpaqueAt(x - m_OffsetX, y - m_OffsetY);
}
