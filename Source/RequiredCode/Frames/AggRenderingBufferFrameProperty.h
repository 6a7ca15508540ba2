// The frames' side of the anti-grain renderer: a per-frame rendering buffer kept attached to a
// 32-bit frame's pixels, the five blends through which spans are written into 32-bit pixels, the
// pixel formats that carry them, and the smoothing switch of transformed blits.
//
// A colour handed to the blends is four bytes in the 32-bit pixel's order (red, green, blue,
// alpha), so each colour byte meets the same channel of the pixel. In every blend the effective
// alpha a of a pixel runs from 0 to 65,025; a pixel with a <= 1,020 is left alone.
#pragma once

#include "Object.h"

#include <agg_basics.h>
#include <agg_color_rgba.h>
#include <agg_rendering_buffer.h>

#include <stdint.h>

class CFrameInterface;

// Transformed blits sample bilinearly while this is not 0, else the nearest pixel. 0 at start.
extern int g_BlitXSmoothing;
// A picture that is only moved (not scaled, turned or mirrored) skips the rasteriser while this
// is not 0: its coverage and samples are worked out directly, to the same bytes. The value is
// the widest vector rows allowed, where the processor has them: 4 (the default) AVX-512, 3 AVX2
// (a smoothed picture under the plain blend drawn a column of blocks at a time), 2 AVX2 rows, 1 the
// baseline ones; tests set 0 to compare with the rasterised path.
extern int g_BlitXMovedRows;

// The "Agg Rendering Buffer Frame Property" value of a frame: a rendering buffer over the frame's
// plane 0. It holds no pixels, only the pointer, the geometry and the row-pointer table.
class CAggRenderingBufferFrameProperty : public CObject
{
    DECLARE_CLASS_INFO(CAggRenderingBufferFrameProperty, CObject)

public:
    typedef agg::row_ptr_cache<agg::int8u> Buffer;

                        CAggRenderingBufferFrameProperty();
                        ~CAggRenderingBufferFrameProperty() override;

    // The frame's buffer, created on first use, attached again whenever the frame's pixels, width,
    // height or row length in bytes differ from what it holds.
    static CAggRenderingBufferFrameProperty* GetFor(CFrameInterface* frame);

    Buffer              m_Buffer;
};

// ---- the blends -----------------------------------------------------------------------------
// One pixel moved toward c by a / 65,536 per colour byte, or stored whole when opaque.
const uint32_t AGG_BLEND_SKIP_MAX = 1020;       // a at or below: untouched
const uint32_t AGG_BLEND_OPAQUE_MIN = 64005;    // a at or above: stored without arithmetic

inline void AggBlendBytes(uint8_t* d, int c0, int c1, int c2, uint32_t a)
{
    d[0] = uint8_t(d[0] + (((c0 - int(d[0])) * int(a)) >> 16));
    d[1] = uint8_t(d[1] + (((c1 - int(d[1])) * int(a)) >> 16));
    d[2] = uint8_t(d[2] + (((c2 - int(d[2])) * int(a)) >> 16));
}

inline void AggAddBytes(uint8_t* d, int c0, int c1, int c2, uint32_t a)
{
    const int s0 = d[0] + int((uint32_t(c0) * a) >> 16);
    const int s1 = d[1] + int((uint32_t(c1) * a) >> 16);
    const int s2 = d[2] + int((uint32_t(c2) * a) >> 16);
    d[0] = uint8_t(s0 > 255 ? 255 : s0);
    d[1] = uint8_t(s1 > 255 ? 255 : s1);
    d[2] = uint8_t(s2 > 255 ? 255 : s2);
}

// count pixels from p, one coverage each (covers null: cover for all). c: the solid colour.
inline void BlendSolidNormal(uint8_t* p, uint32_t count, const uint8_t c[4], const uint8_t* covers, uint8_t cover)
{
    for (uint32_t i = 0; i < count; ++i, p += 4) {
        const uint32_t a = uint32_t(covers ? covers[i] : cover) * c[3];
        if (a <= AGG_BLEND_SKIP_MAX)
            continue;
        if (a >= AGG_BLEND_OPAQUE_MIN) {
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = c[3];
        } else {
            AggBlendBytes(p, c[0], c[1], c[2], a);
        }
    }
}

inline void BlendSolidAdditive(uint8_t* p, uint32_t count, const uint8_t c[4], const uint8_t* covers, uint8_t cover)
{
    for (uint32_t i = 0; i < count; ++i, p += 4) {
        const uint32_t a = uint32_t(covers ? covers[i] : cover) * c[3];
        if (a > AGG_BLEND_SKIP_MAX)
            AggAddBytes(p, c[0], c[1], c[2], a);
    }
}

// Span blends: colours s[i] with fields r, g, b, a (the pixel's bytes 0 to 3).
template <class Color>
void BlendSpanNormal(uint8_t* p, uint32_t count, const Color* s, const uint8_t* covers, uint8_t cover)
{
    for (uint32_t i = 0; i < count; ++i, p += 4) {
        const uint32_t a = uint32_t(covers ? covers[i] : cover) * s[i].a;
        if (a <= AGG_BLEND_SKIP_MAX)
            continue;
        if (a >= AGG_BLEND_OPAQUE_MIN) {
            p[0] = s[i].r;
            p[1] = s[i].g;
            p[2] = s[i].b;
            p[3] = s[i].a;
        } else {
            AggBlendBytes(p, s[i].r, s[i].g, s[i].b, a);
        }
    }
}

// The tinted blends: c = s x t / 256 per colour byte, a = s alpha x coverage x t alpha / 256.
// The opaque case stores the three colour bytes and keeps the pixel's alpha byte: only the
// normal blends write it, so an opaque tinted picture never turns the destination transparent.
template <class Color>
void BlendSpanTinted(uint8_t* p, uint32_t count, const Color* s, const uint8_t* covers, uint8_t cover,
                     const uint8_t t[4])
{
    for (uint32_t i = 0; i < count; ++i, p += 4) {
        const uint32_t a = (uint32_t(s[i].a) * (covers ? covers[i] : cover) * t[3]) >> 8;
        if (a <= AGG_BLEND_SKIP_MAX)
            continue;
        const int c0 = (s[i].r * t[0]) >> 8, c1 = (s[i].g * t[1]) >> 8, c2 = (s[i].b * t[2]) >> 8;
        if (a >= AGG_BLEND_OPAQUE_MIN) {
            p[0] = uint8_t(c0);
            p[1] = uint8_t(c1);
            p[2] = uint8_t(c2);
        } else {
            AggBlendBytes(p, c0, c1, c2, a);
        }
    }
}

template <class Color>
void BlendSpanTintedAdditive(uint8_t* p, uint32_t count, const Color* s, const uint8_t* covers, uint8_t cover,
                             const uint8_t t[4])
{
    for (uint32_t i = 0; i < count; ++i, p += 4) {
        const uint32_t a = (uint32_t(s[i].a) * (covers ? covers[i] : cover) * t[3]) >> 8;
        if (a > AGG_BLEND_SKIP_MAX)
            AggAddBytes(p, (s[i].r * t[0]) >> 8, (s[i].g * t[1]) >> 8, (s[i].b * t[2]) >> 8, a);
    }
}

// ---- pixel formats --------------------------------------------------------------------------
// What AGG's base renderer needs of a pixel format, writing through one of the blends. The
// renderer clips, so every span handed in lies inside the buffer.
enum EAggFrameBlend
{
    AGG_BLEND_SOLID_NORMAL,
    AGG_BLEND_SOLID_ADDITIVE,
    AGG_BLEND_SPAN_NORMAL,
    AGG_BLEND_SPAN_TINTED,
    AGG_BLEND_SPAN_TINTED_ADDITIVE
};

template <EAggFrameBlend Blend>
class CAggFramePixelFormat
{
public:
    typedef agg::rgba8 color_type;
    typedef agg::row_info<agg::int8u> row_data;
    typedef CAggRenderingBufferFrameProperty::Buffer rbuf_type;

    explicit            CAggFramePixelFormat(rbuf_type& buffer, const uint8_t* tint = nullptr)
                        : m_Buffer(buffer)
                        {
                            static const uint8_t s_White[4] = { 255, 255, 255, 255 };
                            const uint8_t* t = tint ? tint : s_White;
                            for (int k = 0; k < 4; ++k)
                                m_Tint[k] = t[k];
                        }

    unsigned            width() const   { return m_Buffer.width(); }
    unsigned            height() const  { return m_Buffer.height(); }

    void                blend_hline(int x, int y, unsigned len, const color_type& c, agg::int8u cover)
                        { Solid(x, y, len, c, nullptr, cover); }
    void                blend_solid_hspan(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers)
                        { Solid(x, y, len, c, covers, 255); }
    void                blend_color_hspan(int x, int y, unsigned len, const color_type* colors,
                                          const agg::int8u* covers, agg::int8u cover)
                        {
                            uint8_t* p = m_Buffer.row_ptr(y) + 4 * x;
                            if (Blend == AGG_BLEND_SPAN_NORMAL)
                                BlendSpanNormal(p, len, colors, covers, cover);
                            else if (Blend == AGG_BLEND_SPAN_TINTED)
                                BlendSpanTinted(p, len, colors, covers, cover, m_Tint);
                            else if (Blend == AGG_BLEND_SPAN_TINTED_ADDITIVE)
                                BlendSpanTintedAdditive(p, len, colors, covers, cover, m_Tint);
                        }

private:
    void                Solid(int x, int y, unsigned len, const color_type& c, const agg::int8u* covers,
                              agg::int8u cover)
                        {
                            const uint8_t bytes[4] = { c.r, c.g, c.b, c.a };
                            uint8_t* p = m_Buffer.row_ptr(y) + 4 * x;
                            if (Blend == AGG_BLEND_SOLID_ADDITIVE)
                                BlendSolidAdditive(p, len, bytes, covers, cover);
                            else
                                BlendSolidNormal(p, len, bytes, covers, cover);
                        }

    rbuf_type&          m_Buffer;
    uint8_t             m_Tint[4];
};
