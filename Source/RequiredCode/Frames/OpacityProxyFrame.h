// A proxy frame that draws everything it passes on at a reduced opacity: blits through the blit
// type's alpha, transformed blits through the tint's alpha, fills, lines and pixels through the
// colour's alpha.
#pragma once

#include "ProxyFrame.h"

// At an opacity of 0 or below, or not a number, nothing drawn through the proxy reaches the
// target. Opacities above 1 brighten only as far as the values can hold: scaled colour alphas
// stop at 255 and a blit type's alpha at 1. Everything else (RenderShape2D, Clear, ClearRect,
// FillBytes, FillRectBlend, the queries) passes unchanged.
class COpacityProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(COpacityProxyFrame, CProxyFrame)

public:
                        COpacityProxyFrame();                   // no target, opacity 1
                        COpacityProxyFrame(CFrameInterface* target, float opacity);
                        ~COpacityProxyFrame() override;

    // Draws with the blit type's alpha times the opacity and puts the alpha back afterwards,
    // whatever the target answered. Blit types are shared: main thread only.
    int                 Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                             CBlitType* blitType) override;
    // A copy of the record whose tint alpha is scaled; the target's m_DestRect reaches only the copy.
    int                 BlitX(CBlitXParams& params) override;
    void                Fill(const CPixelColor& color) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;

    void                SetOpacity(float opacity)               { m_Opacity = opacity; }
    float               GetOpacity() const                      { return m_Opacity; }

    // The alpha byte times the opacity in single precision, rounded half away from zero, at
    // most 255.
    int                 GetScaledAlpha(uint8_t alpha) const;

private:
    bool                IsVisible() const                       { return m_Opacity > 0.0f; }  // false for NaN
    CPixelColor         ScaleColor(const CPixelColor& color) const;

    float               m_Opacity;              // meaningful from 0 to 1
};
