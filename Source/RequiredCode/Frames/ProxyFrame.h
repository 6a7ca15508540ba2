// Proxy frames: drawing surfaces without pixels of their own that hand every drawing call to
// another surface, their target. The plain proxy passes calls on unchanged; its subclasses move,
// clip, fade or record them on the way.
#pragma once

#include "FrameInterface.h"

// The target is not owned and may be replaced between any two calls; it must outlive every call
// made through the proxy. A call that needs the target while there is none is a caller's error:
// it asserts, and in builds without assertions the proxy answers as an empty surface (0, null,
// empty rectangles, nothing drawn).
class CProxyFrame : public CFrameInterface
{
    DECLARE_CLASS_INFO(CProxyFrame, CFrameInterface)

public:
                        CProxyFrame();                          // no target
    explicit            CProxyFrame(CFrameInterface* target);
                        ~CProxyFrame() override;                // leaves the target alone

    uint32_t            GetMemoryUsage() override;              // the target's plus 4

    // ---- forwarded unchanged; rectangles and records come back as the target left them ------
    int                 Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect,
                             CBlitType* blitType) override;
    int                 BlitX(CBlitXParams& params) override;
    int                 RenderShape2D(CShape2D& shape, CBlitXParams& params) override;
    void                Clear() override;
    void                ClearRect(const CRect& rect) override;
    void                Fill(const CPixelColor& color) override;
    void                FillBytes(uint8_t value) override;
    void                FillRect(const CRect& rect, const CPixelColor& color) override;
    int                 GetBitsPerPixel() override;
    int                 GetBytesPerPixel() override;
    uint8_t*            GetPixelsForWrite(const CRect& area) override;
    uint8_t*            GetPixels() override;
    uint8_t*            GetPlane1Pixels() override;
    uint8_t*            GetPlane2Pixels() override;
    uint8_t*            GetPlane3Pixels() override;
    uint8_t*            GetPlane4Pixels() override;
    void                GetBounds(CRect& bounds) override;
    void                ReservedHook() override;
    uint32_t            GetFormat() override;
    int                 GetHeight() override;
    int                 GetStride() override;
    uint8_t             GetWidthLog2() override;
    uint8_t             GetHeightLog2() override;
    int                 GetXOffset() override;
    int                 GetYOffset() override;
    int                 GetWidth() override;
    uint32_t*           GetPlane0RowOffsets() override;
    uint32_t*           GetPlane1RowOffsets() override;
    uint32_t*           GetPlane2RowOffsets() override;
    uint32_t*           GetPlane3RowOffsets() override;
    uint32_t*           GetPlane4RowOffsets() override;
    void                DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) override;
    void                DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) override;
    uint32_t            GetPixel(int x, int y) override;
    bool                GetPixelColor(int x, int y, CPixelColor& color) override;
    void                SetPixel(int x, int y, const CPixelColor& color) override;
    bool                IsOpaqueAt(int x, int y) override;
    void                FillRectBlend(const CRect& rect, const CColorTable& remap) override;
    // GetPalette, HasPalette and the reserved queries keep the interface's answers: a proxy over
    // a frame with a palette reports none.

    // ---- the target -------------------------------------------------------------------------
    // Replaces the target; the previous one is neither told nor freed. Subclasses reset what
    // depends on the target.
    virtual void        SetTarget(CFrameInterface* target);
    CFrameInterface*    GetTarget() const                       { return m_Target; }

protected:
    // The target for a call that must reach it: asserts that there is one; null (the caller
    // then answers as an empty surface) only in builds without assertions.
    CFrameInterface*    Target() const;
    // The empty surface's answer to GetPixelColor: (0, 0, 0, 0) and false, as outside a frame.
    static bool         SNoPixelColor(CPixelColor& color);

private:
    CFrameInterface*    m_Target;               // not owned; null until set
};
