// The window toolkit's drawing surface: a proxy frame that moves every coordinate by an offset and
// then drops what falls outside a clip rectangle held in the target's coordinates.
#pragma once

#include "ClippedProxyFrame.h"
#include "OffsetProxyFrame.h"

// The offset lives in an embedded offset proxy and the clip in an embedded clipped proxy; the
// outer proxy only reads them and always calls its own target directly. The effective clip is
// the clip intersected with the target's current bounds, worked out again on every call, so a
// target that changes size is followed at once.
class COffsetClippedProxyFrame : public CProxyFrame
{
    DECLARE_CLASS_INFO(COffsetClippedProxyFrame, CProxyFrame)

public:
                        COffsetClippedProxyFrame();             // no target, offset (0, 0), clip {0, 0, 0, 0}
    explicit            COffsetClippedProxyFrame(CFrameInterface* target);
                        ~COffsetClippedProxyFrame() override;

    // The caller's destination rectangle is moved in place, then both rectangles are clipped in
    // place; 0 without a call when nothing is left.
    int                 Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                             CBlitType* blitType) override;
    int                 BlitX(CBlitXParams& params) override;   // a moved copy, not clipped
    void                ClearRect(const CRect& rect) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;
    void                GetBounds(CRect& bounds) override;      // the effective clip, moved by (+ox, +oy)
    int                 GetHeight() override;                   // of the clip rectangle itself
    int                 GetXOffset() override;                  // ox plus the target's
    int                 GetYOffset() override;
    int                 GetWidth() override;
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    uint32_t            GetPixel(int x, int y) override;
    bool                GetPixelColor(int x, int y, CPixelColor& color) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;
    bool                IsOpaqueAt(int x, int y) override;
    void                FillRectBlend(const CRect& rect, const CColorTable& remap) override;

    // Sets the target and makes the clip its whole bounds.
    void                SetTarget(CFrameInterface* target) override;
    // The clip stays where it is in the target; the clipped area moves in the proxy's coordinates.
    void                SetOffset(int offsetX, int offsetY)     { m_OffsetHolder.SetOffset(offsetX, offsetY); }
    // A rectangle in the proxy's current coordinates, kept in the target's.
    void                SetClipRect(const CRect& clipRect);

private:
    CRect               ToTarget(const CRect& rect);            // moved by (-ox, -oy)
    CRect               GetEffectiveClip();                     // target coordinates

    COffsetProxyFrame   m_OffsetHolder;         // holds the offset; aimed at the clip holder
    CClippedProxyFrame  m_ClipHolder;           // holds the clip; aimed at this proxy's target
};
