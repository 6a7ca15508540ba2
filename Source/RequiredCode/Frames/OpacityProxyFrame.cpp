// The opacity proxy frame.
#include "OpacityProxyFrame.h"

#include "BlitType.h"

IMPLEMENT_CLASS_INFO(COpacityProxyFrame, 1.0f)
{
}

COpacityProxyFrame::COpacityProxyFrame()
    : m_Opacity(1.0f)
{
}

COpacityProxyFrame::COpacityProxyFrame(CFrameInterface* target, float opacity)
    : CProxyFrame(target), m_Opacity(opacity)
{
}

COpacityProxyFrame::~COpacityProxyFrame()
{
    DestructOwnProperties();
}

int COpacityProxyFrame::GetScaledAlpha(uint8_t alpha) const
{
    const float product = float(alpha) * m_Opacity;
    const int scaled = product >= 0.0f ? int(product + 0.5f) : int(product - 0.5f);
    // Above 255 the byte would wrap (255 x 1.5 would come out as 126, fainter instead of stronger).
    return scaled > 255 ? 255 : scaled;
}

CPixelColor COpacityProxyFrame::ScaleColor(const CPixelColor& color) const
{
    return CPixelColor(color.m_Red, color.m_Green, color.m_Blue, GetScaledAlpha(color.m_Alpha));
}

int COpacityProxyFrame::Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType)
{
    if (!IsVisible())
        return 0;
    if (!blitType)
        return CProxyFrame::Blit(source, sourceRect, destinationRect, blitType);
    const float alpha = blitType->GetAlpha();
    float scaled = alpha * m_Opacity;
    if (scaled > 1.0f)
        scaled = 1.0f;
    blitType->SetAlpha(scaled);
    const int result = CProxyFrame::Blit(source, sourceRect, destinationRect, blitType);
    blitType->SetAlpha(alpha);
    return result;
}

int COpacityProxyFrame::BlitX(CBlitXParams& params)
{
    if (!IsVisible())
        return 0;
    CBlitXParams faded = params;
    faded.m_Tint.SetRGBANoFlag(params.m_Tint.m_Red, params.m_Tint.m_Green, params.m_Tint.m_Blue,
                               GetScaledAlpha(params.m_Tint.m_Alpha));
    return CProxyFrame::BlitX(faded);
}

void COpacityProxyFrame::Fill(const CPixelColor& color)
{
    if (IsVisible())
        CProxyFrame::Fill(ScaleColor(color));
}

void COpacityProxyFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    if (IsVisible())
        CProxyFrame::FillRect(rect, ScaleColor(color));
}

void COpacityProxyFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    if (IsVisible())
        CProxyFrame::DrawLine(x0, y0, x1, y1, ScaleColor(color));
}

void COpacityProxyFrame::DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                             float width)
{
    if (IsVisible())
        CProxyFrame::DrawAntiAliasedLine(x0, y0, x1, y1, ScaleColor(color), width);
}

void COpacityProxyFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    if (IsVisible())
        CProxyFrame::SetPixel(x, y, ScaleColor(color));
}
