// The abstract drawing surface on which every window, sprite, font and overlay draws, with the
// helpers built on its operations (clipping, blitting a whole frame at a point, outlines, bevels,
// gradients), the shared colour constants and the parameters of the transformed blit.
#pragma once

#include "Object.h"
#include "PixelColor.h"
#include "Rect.h"

#include <stdint.h>

class CBlitType;
class CColorTable;
class CFrameInterface;
namespace Quillmark { class CShape2D; }
using Quillmark::CShape2D;   // the vector path that RenderShape2D fills

extern const CPixelColor g_ColorBlack;      // 0, 0, 0, 255
extern const CPixelColor g_ColorWhite;      // 255, 255, 255, 255
extern const CPixelColor g_ColorClear;      // 0, 0, 0, 0

// Where a frame's own caches (its largest alpha, its rendering buffer, its mip levels) were last
// found among its dynamic values: a draw asks for up to three of them, so one check serves all.
// The slots hold while the frame keeps the same value container and no container has lost a value
// since (CDynamicValueContainer::SGetValuesLostStamp); otherwise they are emptied and each is
// filled again when it is next found. A slot keeps where the value holds its object, not the
// object, so an object set in its place is seen at once.
struct CFrameCacheMemo
{
    enum ESlot { kMaxAlpha, kRenderingBuffer, kMipMap, kSlotCount };

    const CDynamicValueContainer* m_pContainer = nullptr;
    uint64_t            m_Stamp = 0;
    CObject**           m_pPlace[kSlotCount] = {};
};

// What a transformed blit or a shape rendering is asked to do. Copied whole by assignment.
class CBlitXParams
{
public:
    enum : uint32_t
    {
        kAdditiveTint   = 1,    // the tint is added rather than multiplied
        kMirrorX        = 2,    // negates the x scale
        kMirrorY        = 4     // negates the y scale
    };

                        CBlitXParams();     // white tint, no flags; the other fields are unset
                        CBlitXParams(CFrameInterface* source, float x, float y, float angle, float scaleX,
                                     float scaleY, const CPixelColor& tint, uint32_t flags, float originX,
                                     float originY, uint32_t draw);

    CPixelColor         m_Tint;             // multiplies (or is added to) the picture; its alpha scales the opacity
    uint32_t            m_Flags;
    CRect               m_DestRect;         // out: the destination area covered; all 0 when culled
    CFrameInterface*    m_Source;           // the picture; not owned
    float               m_X, m_Y;           // where the source's origin point lands
    float               m_Angle;            // degrees
    float               m_ScaleX, m_ScaleY; // above 0; 1 is unscaled
    float               m_OriginX, m_OriginY; // relative to the source's hot spot
    uint32_t            m_Draw;             // 0: only work out m_DestRect
};

// Positions and rectangles are in the drawing coordinates of the frame called, in which its hot
// spot is (0, 0). Rectangles include left and top and exclude right and bottom.
class CFrameInterface : public CObject
{
    DECLARE_CLASS_INFO(CFrameInterface, CObject)

public:
                        CFrameInterface();
                        ~CFrameInterface() override;

    // ---- operations, in their order ---------------------------------------------------------
    // Both rectangles are clipped and rewritten in place; 0 when nothing was left to draw.
    virtual int         Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType) = 0;
    virtual int         BlitX(CBlitXParams& params) = 0;                         // 0 refused
    virtual int         RenderShape2D(CShape2D& shape, CBlitXParams& params) = 0;   // 0 empty shape
    virtual void        Clear() = 0;
    virtual void        ClearRect(const CRect& rect) = 0;
    virtual void        Fill(const CPixelColor& color) = 0;
    virtual void        FillBytes(uint8_t value) = 0;
    virtual void        FillRect(const CRect& rect, const CPixelColor& color) = 0;  // blends by alpha where the depth allows
    virtual int         GetBitsPerPixel() = 0;                  // 8, 16, 24, 32 or 0
    virtual int         GetBytesPerPixel() = 0;                 // 1 to 4 or 0
    virtual uint8_t*    GetPixelsForWrite(const CRect& area) = 0;   // plane 0; the area is about to change
    virtual uint8_t*    GetPixels() = 0;
    virtual uint8_t*    GetPlane1Pixels() = 0;
    virtual uint8_t*    GetPlane2Pixels() = 0;
    virtual uint8_t*    GetPlane3Pixels() = 0;
    virtual uint8_t*    GetPlane4Pixels() = 0;
    virtual void        GetBounds(CRect& bounds) = 0;
    virtual void        ReservedHook()                          {}
    virtual uint32_t    GetFormat() = 0;
    virtual int         GetHeight() = 0;
    virtual int         GetStride() = 0;                        // pixels from one row of plane 0 to the next
    virtual uint8_t     GetWidthLog2() = 0;
    virtual uint8_t     GetHeightLog2() = 0;
    virtual int         GetXOffset() = 0;                       // minus the hot spot's x
    virtual int         GetYOffset() = 0;
    virtual int         GetWidth() = 0;
    virtual uint32_t*   GetPlane0RowOffsets() = 0;
    virtual uint32_t*   GetPlane1RowOffsets() = 0;
    virtual uint32_t*   GetPlane2RowOffsets() = 0;
    virtual uint32_t*   GetPlane3RowOffsets() = 0;
    virtual uint32_t*   GetPlane4RowOffsets() = 0;
    virtual void        DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color) = 0;   // both ends drawn
    virtual void        DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color,
                                            float width) = 0;
    virtual uint32_t    GetPixel(int x, int y) = 0;             // raw value; 0 outside
    virtual bool        GetPixelColor(int x, int y, CPixelColor& color) = 0;   // outside: (0, 0, 0, 0) and false
    virtual void        SetPixel(int x, int y, const CPixelColor& color) = 0;
    virtual bool        IsOpaqueAt(int x, int y) = 0;
    virtual void        FillRectBlend(const CRect& rect, const CColorTable& remap) = 0;
    virtual CColorTable* GetPalette()                           { return nullptr; }
    virtual int         HasPalette()                            { return 0; }
    virtual int         ReservedQuery1()                        { return 0; }
    virtual int         ReservedQuery2()                        { return 0; }
    virtual int         ReservedQuery3()                        { return 0; }
    virtual int         ReservedQuery4()                        { return 0; }

    // ---- clipping ---------------------------------------------------------------------------
    // Clips destination to clip, moving the matching edges of source by the same amounts; edges
    // in the order top, bottom, left, right. 0 when destination became empty.
    int                 ClipBlitRects(const CRect& clip, CRect& source, CRect& destination) const;
    // The rectangle moved by (x, y); false when it would leave the 32-bit range, where it lies
    // beyond every frame.
    static bool         SMoveRect(const CRect& rect, int x, int y, CRect& moved)
                        {
                            const int64_t left = int64_t(rect.left) + x, top = int64_t(rect.top) + y;
                            const int64_t right = int64_t(rect.right) + x, bottom = int64_t(rect.bottom) + y;
                            if (left < INT32_MIN || top < INT32_MIN || right > INT32_MAX || bottom > INT32_MAX ||
                                left > INT32_MAX || top > INT32_MAX || right < INT32_MIN || bottom < INT32_MIN)
                                return false;
                            moved.Set(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
                            return true;
                        }
    int                 ClipRect(const CRect& clip, CRect& rect) const;     // 0 when it became empty
    // Cohen-Sutherland against a rectangle whose right and bottom are outside: 1 with the clipped
    // end points when some of the segment is inside, 0 otherwise.
    int                 ClipLine(const CRect& clip, int& x0, int& y0, int& x1, int& y1) const;
    int                 ClipLineF(const CRect& clip, float& x0, float& y0, float& x1, float& y1) const;

    // ---- drawing helpers --------------------------------------------------------------------
    int                 BlitAt(CFrameInterface* source, int x, int y, CBlitType* blitType);  // hot spot at (x, y)
    int                 BlitAtClipped(CFrameInterface* source, int x, int y, const CRect& clip, CBlitType* blitType);
    int                 BlitRectAt(CFrameInterface* source, CRect& sourceRect, int x, int y, CBlitType* blitType);
    void                ClearRectLTRB(int left, int top, int right, int bottom);
    void                FillRectLTRB(int left, int top, int right, int bottom, const CPixelColor& color);
    int                 FillRectBlendLTRB(int left, int top, int right, int bottom, const CColorTable& remap);
    void                DrawRectOutline(const CRect& rect, const CPixelColor& color);
    void                DrawRectOutlineLTRB(int left, int top, int right, int bottom, const CPixelColor& color);
    void                DrawBevelRect(const CRect& rect, const CPixelColor& light, const CPixelColor& dark);
    void                DrawLineF(const float first[2], const float second[2], const CPixelColor& color, float width);
    void                DrawHorizontalGradient(const CRect& rect, const CPixelColor& from, const CPixelColor& to);
    void                DrawVerticalGradient(const CRect& rect, const CPixelColor& from, const CPixelColor& to);
    // Traces the outline of the visible pixels of a source drawn with BlitAt at (x, y). Shares
    // one row table between calls: main thread only.
    void                DrawFrameOutline(CFrameInterface* source, int x, int y, const CPixelColor& color);
    int                 GetRight()                              { return GetWidth() + GetXOffset(); }
    int                 GetHotSpotX()                           { return -GetXOffset(); }

    // Where the frame's own caches were last found among its values (FrameCacheProperty.h).
    CFrameCacheMemo&    GetCacheMemo()                          { return m_CacheMemo; }

private:
    CFrameCacheMemo     m_CacheMemo;
};
