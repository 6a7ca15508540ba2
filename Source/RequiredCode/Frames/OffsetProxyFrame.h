// A proxy frame that moves every coordinate by a fixed offset, so that a caller draws in its own
// coordinates on a larger target.
#pragma once

#include "ProxyFrame.h"

struct CPoint;

// The proxy's point (x, y) is the target's point (x - ox, y - oy); a rectangle of the target, such
// as its bounds, is the proxy's rectangle moved by (+ox, +oy). Calls without coordinates (Clear,
// Fill, FillBytes, RenderShape2D, the size queries) pass unchanged.
class COffsetProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(COffsetProxyFrame, CProxyFrame)

public:
                        COffsetProxyFrame();                    // no target, offset (0, 0)
                        COffsetProxyFrame(CFrameInterface* target, const CPoint& offset);
                        COffsetProxyFrame(CFrameInterface* target, int offsetX, int offsetY);
                        ~COffsetProxyFrame() override;

    // The caller's destination rectangle is moved in place and stays moved.
    int                 Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                             CBlitType* blitType) override;
    // Draws a moved copy of the record: the target's m_DestRect reaches only the copy.
    int                 BlitX(CBlitXParams& params) override;
    void                ClearRect(const CRect& rect) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;
    void                GetBounds(CRect& bounds) override;      // the target's, moved by (+ox, +oy)
    int                 GetXOffset() override                   { return m_OffsetX; }
    int                 GetYOffset() override                   { return m_OffsetY; }
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    uint32_t            GetPixel(int x, int y) override;
    bool                GetPixelColor(int x, int y, CPixelColor& color) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;
    bool                IsOpaqueAt(int x, int y) override;
    void                FillRectBlend(const CRect& rect, const CColorTable& remap) override;

    void                SetOffset(int offsetX, int offsetY);

private:
    CRect               ToTarget(const CRect& rect) const;      // moved by (-ox, -oy)

    int32_t             m_OffsetX;              // subtracted from every x on the way to the target
    int32_t             m_OffsetY;              // subtracted from every y
};
