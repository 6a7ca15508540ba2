// A proxy frame that drops every part of a drawing call that falls outside a clip rectangle.
#pragma once

#include "ProxyFrame.h"

// The clip rectangle is in the target's coordinates and is kept exactly as set; the target's
// bounds are intersected with it only where the bounds are reported. Calls that draw everywhere
// (Clear, Fill, FillBytes) or that clip themselves (BlitX, RenderShape2D) pass unchanged, as do
// the offsets.
class CClippedProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(CClippedProxyFrame, CProxyFrame)

public:
                        CClippedProxyFrame();                   // no target; clip {0, 0, 0, 0}
    explicit            CClippedProxyFrame(CFrameInterface* target);
                        ~CClippedProxyFrame() override;

    // Both rectangles are clipped in place; 0 without a call when nothing is left.
    int                 Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                             CBlitType* blitType) override;
    void                ClearRect(const CRect& rect) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;
    // The clip intersected with the target's bounds; an empty intersection is made empty in place
    // (right = left, bottom = top).
    void                GetBounds(CRect& bounds) override;
    int                 GetHeight() override                    { return m_ClipRect.GetHeight(); }
    int                 GetWidth() override                     { return m_ClipRect.GetWidth(); }
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    // Outside the clip the reads answer 0 without asking the target, and GetPixelColor leaves the
    // caller's colour as it was.
    uint32_t            GetPixel(int x, int y) override;
    bool                GetPixelColor(int x, int y, CPixelColor& color) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;
    bool                IsOpaqueAt(int x, int y) override;
    void                FillRectBlend(const CRect& rect, const CColorTable& remap) override;

    // Sets the target and makes the clip its whole bounds (empty without a target).
    void                SetTarget(CFrameInterface* target) override;
    // Sets both without asking the target anything.
    void                SetTarget(CFrameInterface* target, const CRect& clipRect);
    void                SetClipRect(const CRect& clipRect)      { m_ClipRect = clipRect; }  // no test, no intersection
    const CRect&        GetClipRect() const                     { return m_ClipRect; }

    static bool         SContains(const CRect& rect, int x, int y)
    {
        return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    }

private:
    CRect               m_ClipRect;             // target coordinates; right and bottom outside
};
