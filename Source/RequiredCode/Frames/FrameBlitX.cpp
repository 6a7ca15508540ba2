// The frame's transformed blit: a fast path through BlitAt with a tinted blend mode for
// untransformed pictures at whole positions, and an anti-grain path that renders the picture as
// an image-filled quadrilateral for everything else. Pictures only moved to a position between
// pixels, or scaled without a turn, skip the rasteriser: their rows are drawn directly, sampled
// nearest or bilinearly, to its bytes. Turned pictures keep the rasteriser's coverage; their
// bilinear samples come from the engine's own span kernels and their 32-bit blends from the
// vector rows, both to the bytes of the anti-grain generator and the blends pixel by pixel.
// Destinations of 8, 16 and 24 bits get the 32-bit picture converted to their depth.
#include "Frame.h"

#include "AggRenderingBufferFrameProperty.h"
#include "BilinearAffineSpans.h"
#include "BlitType.h"
#include "ColorPacking.h"
#include "ColorTables.h"
#include "MathUtil.h"
#include "MaxAlphaFrameProperty.h"
#include "MipMapFrameProperty.h"
#include "PerformanceMonitor.h"
#include "Processor.h"
#include "TintColor.h"

#include <agg_image_accessors.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>
#include <agg_span_image_filter_rgba.h>
#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

#include <assert.h>
#include <math.h>
#include <limits.h>
#include <string.h>

#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// The rasteriser, scan line and span buffer of the transformed path, kept between calls so that
// a steady stream of blits allocates nothing. A transformed blit never starts another.
struct CBlitXRenderState
{
    agg::rasterizer_scanline_aa<>   m_Rasterizer;
    agg::scanline_u8                m_Scanline;
    agg::span_allocator<agg::rgba8> m_Spans;
    bool                            m_Busy = false;
};

CBlitXRenderState& GetBlitXRenderState()
{
    static CBlitXRenderState s_State;
    return s_State;
}

typedef agg::pixfmt_alpha_blend_rgba<agg::blender_rgba32, CAggRenderingBufferFrameProperty::Buffer> SourceFormat;
typedef agg::image_accessor_clip<SourceFormat> SourceAccessor;
typedef agg::span_interpolator_linear<> Interpolator;

template <EAggFrameBlend Blend>
void BlendMovedRow(uint8_t* d, const uint8_t* s, int count, const uint8_t* covers, const uint8_t tint[4]);
#if defined(__x86_64__) || defined(__i386__)
void BlendRowNormalAvx2(uint8_t* d, const uint8_t* s, int count, const uint8_t* covers);
#endif

// The blends of a 32-bit destination through the vector rows of moved pictures, which give the
// blends' bytes a block of pixels at a time (clear blocks passed over, opaque ones stored).
template <EAggFrameBlend Blend>
class CAggRowPixelFormat
{
public:
    typedef agg::rgba8 color_type;
    typedef agg::row_info<agg::int8u> row_data;
    typedef CAggRenderingBufferFrameProperty::Buffer rbuf_type;

                        CAggRowPixelFormat(rbuf_type& buffer, const uint8_t* tint, bool wide)
                        : m_Buffer(buffer), m_Plain(buffer, tint), m_Tint(tint), m_Wide(wide)
                        {
                        }

    unsigned            width() const   { return m_Buffer.width(); }
    unsigned            height() const  { return m_Buffer.height(); }

    void                blend_color_hspan(int x, int y, unsigned len, const color_type* colors,
                                          const agg::int8u* covers, agg::int8u cover)
                        {
                            // Spans of one cover for all come only from other scan lines.
                            if (!covers) {
                                m_Plain.blend_color_hspan(x, y, len, colors, covers, cover);
                                return;
                            }
                            uint8_t* p = m_Buffer.row_ptr(y) + 4 * x;
                            const uint8_t* s = reinterpret_cast<const uint8_t*>(colors);
#if defined(__x86_64__) || defined(__i386__)
                            if (Blend == AGG_BLEND_SPAN_NORMAL && m_Wide) {
                                BlendRowNormalAvx2(p, s, int(len), covers);
                                return;
                            }
#endif
                            BlendMovedRow<Blend>(p, s, int(len), covers, m_Tint);
                        }

private:
    rbuf_type&                  m_Buffer;
    CAggFramePixelFormat<Blend> m_Plain;
    const uint8_t*              m_Tint;
    bool                        m_Wide;     // the AVX2 rows of the plain blend
};

// Renders the rasterised outline with samples of the source through the blend: the vector rows
// when rows is set, else the blends pixel by pixel.
template <EAggFrameBlend Blend, class SpanGenerator>
void RenderSpans(CBlitXRenderState& state, CAggRenderingBufferFrameProperty::Buffer& destination,
                 SpanGenerator& spans, const uint8_t tint[4], bool rows)
{
    if (rows) {
        bool wide = false;
#if defined(__x86_64__) || defined(__i386__)
        wide = g_BlitXAffineSpans >= 2 && ProcessorHasAvx2();
#endif
        CAggRowPixelFormat<Blend> format(destination, tint, wide);
        agg::renderer_base<CAggRowPixelFormat<Blend>> renderer(format);
        agg::render_scanlines_aa(state.m_Rasterizer, state.m_Scanline, renderer, state.m_Spans, spans);
        return;
    }
    CAggFramePixelFormat<Blend> format(destination, tint);
    agg::renderer_base<CAggFramePixelFormat<Blend>> renderer(format);
    agg::render_scanlines_aa(state.m_Rasterizer, state.m_Scanline, renderer, state.m_Spans, spans);
}

template <class SpanGenerator>
void RenderWithBlender(CBlitXRenderState& state, CAggRenderingBufferFrameProperty::Buffer& destination,
                       SpanGenerator& spans, const uint8_t tint[4], bool additive)
{
    const bool white = tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
    const bool rows = g_BlitXAffineSpans != 0;
    if (additive)
        RenderSpans<AGG_BLEND_SPAN_TINTED_ADDITIVE>(state, destination, spans, tint, rows);
    else if (white)
        RenderSpans<AGG_BLEND_SPAN_NORMAL>(state, destination, spans, tint, rows);
    else
        RenderSpans<AGG_BLEND_SPAN_TINTED>(state, destination, spans, tint, rows);
}

// ---- destinations of 8, 16 and 24 bits ------------------------------------------------------
// The blends work on 32-bit pixels. Into a shallower frame each span's pixels are widened to
// 32 bits (red, green, blue, alpha 255) in a row buffer, blended there exactly as they would be in
// a 32-bit frame, and those the blend changed are narrowed back: 24-bit pixels to their blue,
// green and red bytes, 16-bit ones to 5-6-5, 8-bit ones to the game palette's nearest index
// (index 0, the transparent one, left out). The rasteriser, sampling and coverage are those of a
// 32-bit destination, so the picture is the 32-bit one converted to the frame's depth.
template <int Bits>
struct CNarrowPixels
{
    static void Widen(const uint8_t* d, uint8_t* wide, const uint8_t* palette)
    {
        if (Bits == 24) {
            wide[0] = d[2];
            wide[1] = d[1];
            wide[2] = d[0];
        } else if (Bits == 16) {
            uint16_t pixel;
            memcpy(&pixel, d, 2);
            wide[0] = uint8_t(g_Expand5Table[pixel >> 11]);
            wide[1] = uint8_t(g_Expand6Table[(pixel >> 5) & 63]);
            wide[2] = uint8_t(g_Expand5Table[pixel & 31]);
        } else {
            const uint8_t* entry = palette + 3 * d[0];
            wide[0] = entry[2];
            wide[1] = entry[1];
            wide[2] = entry[0];
        }
        wide[3] = 255;
    }

    static void Narrow(const uint8_t* wide, uint8_t* d)
    {
        if (Bits == 24) {
            d[0] = wide[2];
            d[1] = wide[1];
            d[2] = wide[0];
        } else if (Bits == 16) {
            const uint16_t pixel = uint16_t(RGBTo565(wide[0], wide[1], wide[2]));
            memcpy(d, &pixel, 2);
        } else {
            d[0] = GetGamePalette().FindNearestColor(wide[0], wide[1], wide[2], 1, 256);
        }
    }
};

template <EAggFrameBlend Blend, int Bits>
class CAggNarrowPixelFormat
{
public:
    typedef agg::rgba8 color_type;
    typedef agg::row_info<agg::int8u> row_data;
    typedef CAggRenderingBufferFrameProperty::Buffer rbuf_type;

                        CAggNarrowPixelFormat(rbuf_type& buffer, const uint8_t* tint, const uint8_t* palette)
                        : m_Buffer(buffer), m_Tint(tint), m_Palette(palette)
                        {
                        }

    unsigned            width() const   { return m_Buffer.width(); }
    unsigned            height() const  { return m_Buffer.height(); }

    void                blend_color_hspan(int x, int y, unsigned len, const color_type* colors,
                                          const agg::int8u* covers, agg::int8u cover)
                        {
                            const int kBytes = Bits / 8;
                            uint8_t* row = m_Buffer.row_ptr(y) + kBytes * x;
                            while (len) {
                                const unsigned count = std::min(len, unsigned(kChunk));
                                uint32_t wide[kChunk], before[kChunk];
                                uint8_t* w = reinterpret_cast<uint8_t*>(wide);
                                for (unsigned i = 0; i < count; ++i)
                                    CNarrowPixels<Bits>::Widen(row + kBytes * i, w + 4 * i, m_Palette);
                                memcpy(before, wide, 4 * count);
                                if (Blend == AGG_BLEND_SPAN_NORMAL)
                                    BlendSpanNormal(w, count, colors, covers, cover);
                                else if (Blend == AGG_BLEND_SPAN_TINTED)
                                    BlendSpanTinted(w, count, colors, covers, cover, m_Tint);
                                else
                                    BlendSpanTintedAdditive(w, count, colors, covers, cover, m_Tint);
                                for (unsigned i = 0; i < count; ++i) {
                                    if (wide[i] != before[i])
                                        CNarrowPixels<Bits>::Narrow(w + 4 * i, row + kBytes * i);
                                }
                                len -= count;
                                row += kBytes * count;
                                colors += count;
                                if (covers)
                                    covers += count;
                            }
                        }

private:
    enum { kChunk = 256 };

    rbuf_type&          m_Buffer;
    const uint8_t*      m_Tint;
    const uint8_t*      m_Palette;
};

template <EAggFrameBlend Blend, int Bits, class SpanGenerator>
void RenderNarrowSpans(CBlitXRenderState& state, CAggRenderingBufferFrameProperty::Buffer& destination,
                       SpanGenerator& spans, const uint8_t tint[4], const uint8_t* palette)
{
    CAggNarrowPixelFormat<Blend, Bits> format(destination, tint, palette);
    agg::renderer_base<CAggNarrowPixelFormat<Blend, Bits>> renderer(format);
    agg::render_scanlines_aa(state.m_Rasterizer, state.m_Scanline, renderer, state.m_Spans, spans);
}

template <int Bits, class SpanGenerator>
void RenderNarrowWithBlender(CBlitXRenderState& state, CAggRenderingBufferFrameProperty::Buffer& destination,
                             SpanGenerator& spans, const uint8_t tint[4], bool additive, const uint8_t* palette)
{
    const bool white = tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
    if (additive)
        RenderNarrowSpans<AGG_BLEND_SPAN_TINTED_ADDITIVE, Bits>(state, destination, spans, tint, palette);
    else if (white)
        RenderNarrowSpans<AGG_BLEND_SPAN_NORMAL, Bits>(state, destination, spans, tint, palette);
    else
        RenderNarrowSpans<AGG_BLEND_SPAN_TINTED, Bits>(state, destination, spans, tint, palette);
}

// The blender for the destination's depth.
template <class SpanGenerator>
void RenderAnyDepth(CBlitXRenderState& state, CAggRenderingBufferFrameProperty::Buffer& destination, int bits,
                    SpanGenerator& spans, const uint8_t tint[4], bool additive, const uint8_t* palette)
{
    switch (bits) {
    case 32:
        RenderWithBlender(state, destination, spans, tint, additive);
        break;
    case 24:
        RenderNarrowWithBlender<24>(state, destination, spans, tint, additive, palette);
        break;
    case 16:
        RenderNarrowWithBlender<16>(state, destination, spans, tint, additive, palette);
        break;
    case 8:
        RenderNarrowWithBlender<8>(state, destination, spans, tint, additive, palette);
        break;
    default:
        break;
    }
}

// ---- pictures that are only moved ---------------------------------------------------------
// The rasteriser's coverage of a rectangle whose edges are upright: one cell per row where each
// vertical edge lies, every pixel between at the row's covered height. These follow its integer
// steps exactly (coordinates in 1/256 pixel, a cell's alpha |((cover x 512) - area) >> 9|
// clamped to 255), so that the pixels come out as the rasterised path draws them.
inline uint8_t CellAlpha(int area)
{
    int cover = area >> 9;
    if (cover < 0)
        cover = -cover;
    return uint8_t(cover > 255 ? 255 : cover);
}

// Rounds as the rasteriser and the interpolator do: halves away from zero.
inline int RoundHalfAway(double value)
{
    return int(value < 0.0 ? value - 0.5 : value + 0.5);
}

#if defined(__x86_64__) || defined(__i386__)
#define MW_AVX2_ROWS 1

// Four pixels widened to 16-bit lanes (two to each 128-bit half) moved by their weights w
// (below 65,536, one per colour lane, 0 on the alpha lane): floor((S - D) x w / 65,536) is the
// signed high product with w read as w - 65,536 where w is 32,768 or more, plus (S - D) there.
__attribute__((target("avx2"))) inline __m256i BlendFourWide(__m256i sourceWide, __m256i destinationWide,
                                                             __m256i weights)
{
    const __m256i difference = _mm256_sub_epi16(sourceWide, destinationWide);
    const __m256i high = _mm256_cmpgt_epi16(_mm256_setzero_si256(), weights);
    const __m256i moved = _mm256_add_epi16(_mm256_mulhi_epi16(difference, weights),
                                           _mm256_and_si256(high, difference));
    return _mm256_add_epi16(destinationWide, moved);
}

// The plain blend of eight pixels by their a = cover x alpha, as BlendSpanNormal writes them:
// a pixel is left alone where skip is set (a <= 1,020), stored whole where store is set
// (a >= 64,005), and otherwise each colour byte moves by floor((S - D) x a / 65,536), the alpha
// byte kept.
__attribute__((target("avx2"))) inline __m256i BlendEightByWeights(__m256i destination, __m256i source, __m256i a,
                                                                   __m256i store, __m256i skip)
{
    const __m256i w = _mm256_andnot_si256(_mm256_or_si256(store, skip), a);
    // Per pixel the 16-bit weights (w, w, w, 0), spread by byte shuffles. Unpacking works within
    // each 128-bit half, for the pixels and their weights alike: the low unpacks hold pixels
    // 0, 1 | 4, 5, the high ones 2, 3 | 6, 7, and packing puts them back in order.
    const __m256i lowWeights = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, -1, -1, 4, 5, 4, 5, 4, 5, -1, -1,
                                                0, 1, 0, 1, 0, 1, -1, -1, 4, 5, 4, 5, 4, 5, -1, -1);
    const __m256i highWeights = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, -1, -1, 12, 13, 12, 13, 12, 13, -1, -1,
                                                 8, 9, 8, 9, 8, 9, -1, -1, 12, 13, 12, 13, 12, 13, -1, -1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i first = BlendFourWide(_mm256_unpacklo_epi8(source, zero), _mm256_unpacklo_epi8(destination, zero),
                                        _mm256_shuffle_epi8(w, lowWeights));
    const __m256i second = BlendFourWide(_mm256_unpackhi_epi8(source, zero),
                                         _mm256_unpackhi_epi8(destination, zero), _mm256_shuffle_epi8(w, highWeights));
    const __m256i blended = _mm256_packus_epi16(first, second);
    return _mm256_or_si256(_mm256_and_si256(store, source), _mm256_andnot_si256(store, blended));
}

// The plain blend of eight pixels with their covers.
__attribute__((target("avx2"))) inline __m256i BlendEightNormal(__m256i destination, __m256i source,
                                                                const uint8_t* covers)
{
    const __m256i coverLanes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(covers)));
    // Both factors are below 256, so the low 16-bit product is the whole product.
    const __m256i a = _mm256_mullo_epi16(coverLanes, _mm256_srli_epi32(source, 24));
    const __m256i store = _mm256_cmpgt_epi32(a, _mm256_set1_epi32(int32_t(AGG_BLEND_OPAQUE_MIN) - 1));
    const __m256i skip = _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(AGG_BLEND_SKIP_MAX) + 1), a);
    return BlendEightByWeights(destination, source, a, store, skip);
}

// Under full cover a = 255 x alpha, so the thresholds fall on the alpha itself: 255 x 4 = 1,020
// is the last left alone and 255 x 251 = 64,005 the first stored whole.
static_assert(255 * 4 == AGG_BLEND_SKIP_MAX && 255 * 251 == AGG_BLEND_OPAQUE_MIN, "thresholds on whole alphas");

// Eight pixels of a row onto the destination pixels given, with the block's alphas and the
// masks of its pixels that are not clear (alpha above 4) worked out: a block all opaque under
// full cover is stored as it is; under full cover the weights come from the alphas alone.
__attribute__((target("avx2"))) inline __m256i BlendEightMoved(__m256i destination, __m256i pixels, __m256i alphas,
                                                               __m256i notClear, const uint8_t* covers)
{
    uint64_t eightCovers;
    memcpy(&eightCovers, covers, 8);
    if (eightCovers != ~uint64_t(0))
        return BlendEightNormal(destination, pixels, covers);
    const __m256i opaque = _mm256_cmpgt_epi32(alphas, _mm256_set1_epi32(250));
    if (_mm256_movemask_epi8(opaque) == -1)
        return pixels;
    const __m256i a = _mm256_sub_epi32(_mm256_slli_epi32(alphas, 8), alphas);
    return BlendEightByWeights(destination, pixels, a, opaque, _mm256_xor_si256(notClear, _mm256_set1_epi32(-1)));
}

// The plain blend over a row of more than eight pixels, eight a step, the source's pixels from
// pixelsAt(i) for the eight from i; a row whose width is not a multiple of eight ends with a
// block of its last eight, taken from the destination as it was before the row and stored after
// it (the pixels it shares with the block before get the same values again).
template <class Pixels>
__attribute__((target("avx2"))) inline void BlendMovedRowNormalAvx2(uint8_t* d, int count, const uint8_t* covers,
                                                                   const Pixels& pixelsAt)
{
    const bool lastEight = (count & 7) != 0;
    const int last = count - 8;
    __m256i lastDestination = _mm256_setzero_si256();
    if (lastEight)
        lastDestination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * last));
    const __m256i clearAbove = _mm256_set1_epi32(4);
    for (int i = 0; i + 8 <= count; i += 8) {
        const __m256i pixels = pixelsAt(i);
        const __m256i alphas = _mm256_srli_epi32(pixels, 24);
        const __m256i notClear = _mm256_cmpgt_epi32(alphas, clearAbove);
        // Clear blocks are passed over without a store.
        if (_mm256_movemask_epi8(notClear) == 0)
            continue;
        __m256i* at = reinterpret_cast<__m256i*>(d + 4 * i);
        _mm256_storeu_si256(at, BlendEightMoved(_mm256_loadu_si256(at), pixels, alphas, notClear, covers + i));
    }
    if (!lastEight)
        return;
    const __m256i pixels = pixelsAt(last);
    const __m256i alphas = _mm256_srli_epi32(pixels, 24);
    const __m256i notClear = _mm256_cmpgt_epi32(alphas, clearAbove);
    if (_mm256_movemask_epi8(notClear) == 0)
        return;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * last),
                        BlendEightMoved(lastDestination, pixels, alphas, notClear, covers + last));
}

// The plain blend over a row of source pixels. A row of fewer than eight is one masked block:
// its other lanes read as clear pixels, which the blend leaves alone, and are never stored.
__attribute__((target("avx2"))) inline void BlendMovedRowNormalAvx2(uint8_t* d, const uint8_t* s, int count,
                                                                   const uint8_t* covers)
{
    if (count < 8) {
        const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i pixels = _mm256_maskload_epi32(reinterpret_cast<const int*>(s), lanes);
        if (_mm256_movemask_epi8(_mm256_cmpgt_epi32(_mm256_srli_epi32(pixels, 24), _mm256_set1_epi32(4))) == 0)
            return;
        uint8_t eightCovers[8] = { 0, 0, 0, 0, 0, 0, 0, 0 };
        memcpy(eightCovers, covers, size_t(count));
        const __m256i destination = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), lanes);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(d), lanes, BlendEightNormal(destination, pixels, eightCovers));
        return;
    }
    BlendMovedRowNormalAvx2(d, count, covers, [s](int i) __attribute__((target("avx2"))) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
    });
}

__attribute__((target("avx2"))) void BlendRowNormalAvx2(uint8_t* d, const uint8_t* s, int count,
                                                        const uint8_t* covers)
{
    BlendMovedRowNormalAvx2(d, s, count, covers);
}

// The plain blend's rows for the row loop below, built for AVX2 with it.
struct CMovedRowNormalAvx2
{
    __attribute__((target("avx2"))) void operator()(uint8_t* d, const uint8_t* s, int count,
                                                    const uint8_t* covers) const
    {
        BlendMovedRowNormalAvx2(d, s, count, covers);
    }
};
#endif

// Blends count source pixels (bytes red, green, blue, alpha) onto the destination through the
// blend the rasterised path would use, each with its cover. Blocks of four clear pixels (alpha 4
// or less: under any cover and tint the blends leave them) are passed over, and under the plain
// blend blocks of four fully covered opaque pixels (alpha 251 or more) are stored whole, as the
// blend stores them; every other pixel goes through the blend itself.
template <EAggFrameBlend Blend>
void BlendMovedRow(uint8_t* d, const uint8_t* s, int count, const uint8_t* covers, const uint8_t tint[4])
{
    auto blend = [tint](uint8_t* p, const uint8_t* source, int n, const uint8_t* c) {
        agg::rgba8 colours[4];
        memcpy(colours, source, size_t(n) * 4);
        if (Blend == AGG_BLEND_SPAN_NORMAL)
            BlendSpanNormal(p, uint32_t(n), colours, c, 0);
        else if (Blend == AGG_BLEND_SPAN_TINTED)
            BlendSpanTinted(p, uint32_t(n), colours, c, 0, tint);
        else
            BlendSpanTintedAdditive(p, uint32_t(n), colours, c, 0, tint);
    };
    int i = 0;
#if defined(__SSE2__)
    const __m128i clearAbove = _mm_set1_epi32(4), opaqueAbove = _mm_set1_epi32(250);
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * i));
        const __m128i alphas = _mm_srli_epi32(pixels, 24);
        if (_mm_movemask_epi8(_mm_cmpgt_epi32(alphas, clearAbove)) == 0)
            continue;
        uint32_t fourCovers;
        memcpy(&fourCovers, covers + i, 4);
        if (Blend == AGG_BLEND_SPAN_NORMAL && fourCovers == 0xFFFFFFFFu &&
            _mm_movemask_epi8(_mm_cmpgt_epi32(alphas, opaqueAbove)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * i), pixels);
            continue;
        }
        blend(d + 4 * i, s + 4 * i, 4, covers + i);
    }
#endif
    for (; i < count; i += 4)
        blend(d + 4 * i, s + 4 * i, std::min(4, count - i), covers + i);
}

// The widest row the moved path draws; wider pictures take the rasterised path.
const int kMovedRowMax = 2048;

// The rows of a moved picture, worked out once: where its edges lie (1/256 pixel), the columns
// every row covers, the span's pixels that are drawn (from m_First + m_SkipLeft, m_Inside of
// them) and the source column of the first of those (under smoothing, of its left neighbour).
struct CMovedRows
{
    CAggRenderingBufferFrameProperty::Buffer* m_Destination;
    CAggRenderingBufferFrameProperty::Buffer* m_Source;
    const agg::trans_affine*                  m_Inverse;
    const uint8_t*                            m_Tint;
    int m_Top, m_Bottom;
    int m_LeftCell, m_LeftFraction, m_RightCell, m_RightFraction;
    int m_First, m_SkipLeft, m_Inside, m_SourceFirst, m_SourceWidth, m_SourceHeight;
    int m_FractionX;    // smoothing: the samples' distance right of their left neighbours (1/256)
};

// The covers of the drawn pixels for a row at the covered height h (1 to 256 in 1/256 pixel):
// the pixels between the edge cells at that height, then the edge cells.
inline void SetMovedCovers(const CMovedRows& rows, int covered, uint8_t* covers)
{
    const int origin = rows.m_First + rows.m_SkipLeft, inside = rows.m_Inside;
    auto set = [&](int x, int area) {
        if (x >= origin && x < origin + inside)
            covers[size_t(x - origin)] = CellAlpha(area);
    };
    memset(covers, CellAlpha(-covered * 512), size_t(inside));
    if (rows.m_LeftCell == rows.m_RightCell) {
        set(rows.m_LeftCell, -2 * covered * (rows.m_RightFraction - rows.m_LeftFraction));
    } else {
        if (rows.m_LeftFraction)
            set(rows.m_LeftCell, -covered * 512 + 2 * rows.m_LeftFraction * covered);
        set(rows.m_RightCell, -2 * rows.m_RightFraction * covered);
    }
}

// The row loop: each row's covers (from the edges at the row's covered height; the rows between
// the top and bottom ones share theirs) and the sampler's position down at the row's centre
// (1/256 pixel, less shift), handed with the row to the row drawing given. The AVX2 callers
// take it in whole (flatten), so that the loop, rows and all, runs without a change of vector
// width.
template <class RowDraw>
inline void ForEachMovedRow(const CMovedRows& rows, int shift, const RowDraw& drawRow)
{
    uint8_t covers[kMovedRowMax];
    int coversHeight = -1;
    const int firstRow = rows.m_Top >> 8, lastRow = (rows.m_Bottom - 1) >> 8;
    // The sampler's rows are worked out a batch of rows ahead of the drawing: each is a chain of
    // floating-point steps, independent of the others, and worked out inside the row loop they
    // would wait on one another behind the blends' branches.
    const int kBatch = 32;
    int sampleRows[kBatch];
    for (int batchFirst = firstRow; batchFirst <= lastRow; batchFirst += kBatch) {
        const int batchCount = std::min(kBatch, lastRow - batchFirst + 1);
        for (int i = 0; i < batchCount; ++i) {
            double sampleX = rows.m_First + 0.5, sampleY = batchFirst + i + 0.5;
            rows.m_Inverse->transform(&sampleX, &sampleY);
            sampleRows[i] = RoundHalfAway(sampleY * 256.0) - shift;
        }
        for (int i = 0; i < batchCount; ++i) {
            const int row = batchFirst + i;
            const int covered = std::min(rows.m_Bottom, (row + 1) * 256) - std::max(rows.m_Top, row * 256);
            if (covered <= 0)
                continue;
            if (covered != coversHeight) {
                SetMovedCovers(rows, covered, covers);
                coversHeight = covered;
            }
            drawRow(row, sampleRows[i], covers);
        }
    }
}

// Nearest sampling: each row's source row (the one under the row's centre), blended through the
// row blend given.
template <class RowBlend>
inline void DrawMovedRows(const CMovedRows& rows, const RowBlend& blendRow)
{
    ForEachMovedRow(rows, 0, [&](int row, int sample, const uint8_t* covers) {
        const int sourceRow = sample >> 8;
        // Outside the source every sample is clear, and clear samples leave the pixel alone.
        if (sourceRow < 0 || sourceRow >= rows.m_SourceHeight)
            return;
        blendRow(rows.m_Destination->row_ptr(row) + 4 * (rows.m_First + rows.m_SkipLeft),
                 rows.m_Source->row_ptr(sourceRow) + 4 * (rows.m_SourceFirst + rows.m_SkipLeft), rows.m_Inside,
                 covers);
    });
}

template <EAggFrameBlend Blend>
struct CMovedRowPortable
{
    const uint8_t* m_Tint;
    void operator()(uint8_t* d, const uint8_t* s, int count, const uint8_t* covers) const
    {
        BlendMovedRow<Blend>(d, s, count, covers, m_Tint);
    }
};

template <EAggFrameBlend Blend>
void DrawMovedRowsPortable(const CMovedRows& rows)
{
    DrawMovedRows(rows, CMovedRowPortable<Blend>{ rows.m_Tint });
}

#if defined(MW_AVX2_ROWS)
__attribute__((target("avx2"), flatten)) void DrawMovedRowsNormalAvx2(const CMovedRows& rows)
{
    DrawMovedRows(rows, CMovedRowNormalAvx2());
}
#endif

// ---- smoothed: bilinear samples -------------------------------------------------------------
// Each pixel is the source sampled between its four nearest source pixels, weighted by the
// sample's distances from them (1/256 pixel), pixels outside the source counting as clear; each
// byte is (32,768 + the weighted sum) >> 16. A picture that is only moved has one such distance
// across for all its pixels and one down for each row, so the weights are worked out per row.
// The baseline rows split the sum of the sampler's four products across first and then down,
// which keeps every step within 16 bits: across, u = left x (256 - fx) + right x fx is below
// 65,536; down, with u = 256 hi + lo, (32,768 + upper x (256 - fy) + lower x fy) >> 16 is
// (128 + Hi + (Lo >> 8)) >> 8, Hi and Lo the same sums of the his and of the los. The AVX2 rows
// go down first (below).
struct CBilinearRow
{
    const uint8_t* m_Upper;     // the two source rows, null outside the source
    const uint8_t* m_Lower;
    int            m_Column;    // the source column of the first pixel's left neighbours
    int            m_FractionX, m_FractionY;
};

// The two source rows a smoothed row samples (the sampler's, from the row's centre less half a
// pixel) and its weight down; false when both lie outside the source, every sample clear.
inline bool SetBilinearRow(const CMovedRows& rows, int sample, int column, int fractionX, CBilinearRow& bilinear)
{
    const int upperRow = sample >> 8;
    if (upperRow < -1 || upperRow >= rows.m_SourceHeight)
        return false;
    bilinear.m_Upper = upperRow >= 0 ? rows.m_Source->row_ptr(upperRow) : nullptr;
    bilinear.m_Lower = upperRow + 1 < rows.m_SourceHeight ? rows.m_Source->row_ptr(upperRow + 1) : nullptr;
    bilinear.m_Column = column;
    bilinear.m_FractionX = fractionX;
    bilinear.m_FractionY = sample & 255;
    return true;
}

inline const uint8_t* BilinearSource(const uint8_t* row, int column, int width)
{
    return row && column >= 0 && column < width ? row + 4 * column : nullptr;
}

// One pixel, any neighbour possibly outside the source.
inline void BilinearPixel(const CBilinearRow& row, int column, int width, uint8_t* out)
{
    const uint32_t fx = uint32_t(row.m_FractionX), fy = uint32_t(row.m_FractionY);
    const uint8_t* p[4] = { BilinearSource(row.m_Upper, column, width), BilinearSource(row.m_Upper, column + 1, width),
                            BilinearSource(row.m_Lower, column, width), BilinearSource(row.m_Lower, column + 1, width) };
    const uint32_t w[4] = { (256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy };
    for (int k = 0; k < 4; ++k) {
        uint32_t sum = 32768;
        for (int n = 0; n < 4; ++n)
            sum += p[n] ? w[n] * p[n][k] : 0;
        out[k] = uint8_t(sum >> 16);
    }
}

// The colours of count pixels from the source column given: those whose four neighbours all lie
// inside the source through the kernel (handed pointers to the first one's left neighbours in
// both rows, each with one pixel more than the count to read), the rest one by one.
template <class Kernel>
inline void BilinearColours(const CBilinearRow& row, int count, int width, uint8_t* out, const Kernel& kernel)
{
    // Neighbours inside on both sides: column + j >= 0 and column + j + 1 <= width - 1.
    const int start = std::max(0, std::min(count, -row.m_Column));
    const int end = std::max(start, std::min(count, width - 1 - row.m_Column));
    for (int j = 0; j < start; ++j)
        BilinearPixel(row, row.m_Column + j, width, out + 4 * j);
    if (end > start) {
        static const uint32_t s_ClearRow[kMovedRowMax + 1] = {};
        const int column = row.m_Column + start;
        const uint8_t* upper = row.m_Upper ? row.m_Upper + 4 * column : reinterpret_cast<const uint8_t*>(s_ClearRow);
        const uint8_t* lower = row.m_Lower ? row.m_Lower + 4 * column : reinterpret_cast<const uint8_t*>(s_ClearRow);
        kernel(upper, lower, end - start, row.m_FractionX, row.m_FractionY, out + 4 * start);
    }
    for (int j = end; j < count; ++j)
        BilinearPixel(row, row.m_Column + j, width, out + 4 * j);
}

struct CBilinearKernelPortable
{
    void operator()(const uint8_t* upper, const uint8_t* lower, int count, int fx, int fy, uint8_t* out) const
    {
        const uint32_t w[4] = { uint32_t((256 - fx) * (256 - fy)), uint32_t(fx * (256 - fy)),
                                uint32_t((256 - fx) * fy), uint32_t(fx * fy) };
        for (int j = 0; j < count; ++j, upper += 4, lower += 4, out += 4)
            for (int k = 0; k < 4; ++k)
                out[k] = uint8_t((32768 + w[0] * upper[k] + w[1] * upper[4 + k] + w[2] * lower[k] +
                                  w[3] * lower[4 + k]) >> 16);
    }
};

#if defined(__SSE2__)
// Two pixels' bytes in 16-bit lanes: the sample from the left and right neighbours of the upper
// and lower rows, by the steps above.
inline __m128i BilinearTwoWide(__m128i upperLeft, __m128i upperRight, __m128i lowerLeft, __m128i lowerRight,
                               __m128i left, __m128i right, __m128i up, __m128i down)
{
    const __m128i upper = _mm_add_epi16(_mm_mullo_epi16(upperLeft, left), _mm_mullo_epi16(upperRight, right));
    const __m128i lower = _mm_add_epi16(_mm_mullo_epi16(lowerLeft, left), _mm_mullo_epi16(lowerRight, right));
    const __m128i low = _mm_set1_epi16(255);
    const __m128i his = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(upper, 8), up),
                                      _mm_mullo_epi16(_mm_srli_epi16(lower, 8), down));
    const __m128i los = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(upper, low), up),
                                      _mm_mullo_epi16(_mm_and_si128(lower, low), down));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(his, _mm_set1_epi16(128)), _mm_srli_epi16(los, 8)), 8);
}

// Four pixels a step, the last step on the last four; clear (0) where no neighbour's alpha is
// above 4, as the sample's alpha then is 4 or less and every blend leaves such a pixel alone.
struct CBilinearKernelSse2
{
    void operator()(const uint8_t* upper, const uint8_t* lower, int count, int fx, int fy, uint8_t* out) const
    {
        if (count < 4) {
            CBilinearKernelPortable()(upper, lower, count, fx, fy, out);
            return;
        }
        const __m128i left = _mm_set1_epi16(int16_t(256 - fx)), right = _mm_set1_epi16(int16_t(fx));
        const __m128i up = _mm_set1_epi16(int16_t(256 - fy)), down = _mm_set1_epi16(int16_t(fy));
        const __m128i zero = _mm_setzero_si128();
        for (int j = 0;; j += 4) {
            if (j + 4 > count)
                j = count - 4;
            const uint8_t* u = upper + 4 * j;
            const uint8_t* l = lower + 4 * j;
            const __m128i upperLeft = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
            const __m128i upperRight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u + 4));
            const __m128i lowerLeft = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l));
            const __m128i lowerRight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l + 4));
            const __m128i most = _mm_max_epu8(_mm_max_epu8(upperLeft, upperRight), _mm_max_epu8(lowerLeft, lowerRight));
            __m128i pixels = zero;
            if (_mm_movemask_epi8(_mm_cmpgt_epi32(_mm_srli_epi32(most, 24), _mm_set1_epi32(4))) != 0) {
                const __m128i first = BilinearTwoWide(
                    _mm_unpacklo_epi8(upperLeft, zero), _mm_unpacklo_epi8(upperRight, zero),
                    _mm_unpacklo_epi8(lowerLeft, zero), _mm_unpacklo_epi8(lowerRight, zero), left, right, up, down);
                const __m128i second = BilinearTwoWide(
                    _mm_unpackhi_epi8(upperLeft, zero), _mm_unpackhi_epi8(upperRight, zero),
                    _mm_unpackhi_epi8(lowerLeft, zero), _mm_unpackhi_epi8(lowerRight, zero), left, right, up, down);
                pixels = _mm_packus_epi16(first, second);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * j), pixels);
            if (j + 4 == count)
                break;
        }
    }
};
typedef CBilinearKernelSse2 CBilinearKernelBaseline;
#else
typedef CBilinearKernelPortable CBilinearKernelBaseline;
#endif

#if defined(MW_AVX2_ROWS)
// A row's colours, down first: for the count + 1 source columns from the first pixel's left
// neighbours, d = upper x (256 - fy) + lower x fy (below 65,536; 0 outside the source), kept
// less 32,768 so that it fits a signed 16-bit lane; then each pixel's bytes are
// (32,768 + d(left) x (256 - fx) + d(right) x fx) >> 16, one multiply-add of the pair. d is
// worked out as upper x 256 + (lower - upper) x fy, whose 16-bit wrap-around is harmless as
// the sum fits.

// Four pixels' bytes in 16-bit lanes from their left and right columns' d, less 32,768.
__attribute__((target("avx2"))) inline __m256i BilinearAcrossFour(__m256i left, __m256i right, __m256i pair,
                                                                  __m256i rounding)
{
    const __m256i low = _mm256_madd_epi16(_mm256_unpacklo_epi16(left, right), pair);
    const __m256i high = _mm256_madd_epi16(_mm256_unpackhi_epi16(left, right), pair);
    return _mm256_packus_epi32(_mm256_srli_epi32(_mm256_add_epi32(low, rounding), 16),
                               _mm256_srli_epi32(_mm256_add_epi32(high, rounding), 16));
}

// Of the count + 1 columns from the row's first left neighbours, those inside the source: k from
// start to end, column m_Column + k. The others get the d of a clear column, -32,768.
inline void SetColumnsOutsideClear(const CBilinearRow& row, int count, int width, int16_t* down, int& start, int& end)
{
    const int columns = count + 1;
    start = std::max(0, std::min(columns, -row.m_Column));
    end = std::max(start, std::min(columns, width - row.m_Column));
    for (int k = 0; k < start; ++k)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(down + 4 * k), _mm_set1_epi16(-32768));
    for (int k = end; k < columns; ++k)
        _mm_storel_epi64(reinterpret_cast<__m128i*>(down + 4 * k), _mm_set1_epi16(-32768));
}

// The columns' d, less 32,768, for the count + 1 columns from the row's first left neighbours.
__attribute__((target("avx2"))) inline void BilinearDownAvx2(const CBilinearRow& row, int count, int width,
                                                             int16_t* down)
{
    const uint8_t* upper = row.m_Upper;
    const uint8_t* lower = row.m_Lower;
    const int fy = row.m_FractionY;
    int start, end;
    SetColumnsOutsideClear(row, count, width, down, start, end);
    const int base = row.m_Column;
    if (end - start < 4) {
        for (int k = start; k < end; ++k)
            for (int n = 0; n < 4; ++n) {
                const size_t at = size_t(4 * (base + k) + n);
                const uint32_t sum = (upper ? upper[at] * uint32_t(256 - fy) : 0) + (lower ? lower[at] * uint32_t(fy) : 0);
                down[4 * k + n] = int16_t(int32_t(sum) - 32768);
            }
        return;
    }
    // Rows outside the source read as a clear row.
    static const uint32_t s_ClearRow[kMovedRowMax + 1] = {};
    const uint8_t* clear = reinterpret_cast<const uint8_t*>(s_ClearRow);
    const uint8_t* u = upper ? upper + 4 * (base + start) : clear;
    const uint8_t* l = lower ? lower + 4 * (base + start) : clear;
    int16_t* out = down + 4 * start;
    const int inside = end - start;
    const __m256i weight = _mm256_set1_epi16(int16_t(fy)), bias = _mm256_set1_epi16(-32768);
    auto four = [&](int m) __attribute__((target("avx2"))) {
        const __m256i up = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + 4 * m)));
        const __m256i low = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(l + 4 * m)));
        const __m256i d = _mm256_add_epi16(_mm256_slli_epi16(up, 8), _mm256_mullo_epi16(_mm256_sub_epi16(low, up), weight));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * m), _mm256_xor_si256(d, bias));
    };
    // Eight columns a step, then four, then the last four.
    int m = 0;
    for (; m + 8 <= inside; m += 8) {
        four(m);
        four(m + 4);
    }
    if (m + 4 <= inside) {
        four(m);
        m += 4;
    }
    if (m < inside)
        four(inside - 4);
}

// (d(left) - 32,768) x (256 - fx) + (d(right) - 32,768) x fx is the sum less 32,768 x 256.
const int32_t kBilinearOffset = 32768 * 256 + 32768;

// A row of fewer than eight pixels from its columns' d.
inline void BilinearAcrossFew(const int16_t* down, int count, int fx, uint8_t* out)
{
    for (int j = 0; j < count; ++j)
        for (int n = 0; n < 4; ++n)
            out[4 * j + n] =
                uint8_t((down[4 * j + n] * (256 - fx) + down[4 * j + 4 + n] * fx + kBilinearOffset) >> 16);
}

// The weights across and the constants of the eight-pixel steps.
struct CBilinearAcross
{
    __m256i m_Pair, m_Rounding, m_ClearAtMost;

    __attribute__((target("avx2"))) explicit CBilinearAcross(int fx)
        : m_Pair(_mm256_set1_epi32(int32_t(uint32_t(256 - fx) | (uint32_t(fx) << 16)))),
          m_Rounding(_mm256_set1_epi32(kBilinearOffset)),
          // A pixel's sample alpha is 4 or less when no d alpha of its columns is above 1,151
          // ((1,151 x 256 + 32,768) >> 16 = 4): such pixels are left alone by every blend.
          m_ClearAtMost(_mm256_set1_epi16(int16_t(1151 - 32768)))
    {
    }

    // Eight pixels from the d of their columns; clear (0) where every blend leaves them alone.
    __attribute__((target("avx2"))) __m256i Eight(const int16_t* d) const
    {
        const __m256i left0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        const __m256i right0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4));
        const __m256i left1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 16));
        const __m256i right1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 20));
        const __m256i most = _mm256_max_epi16(_mm256_max_epi16(left0, right0), _mm256_max_epi16(left1, right1));
        if ((_mm256_movemask_epi8(_mm256_cmpgt_epi16(most, m_ClearAtMost)) & int(0xC0C0C0C0u)) == 0)
            return _mm256_setzero_si256();
        // Packing works within each 128-bit half: pixels 0, 1, 4, 5 | 2, 3, 6, 7 put back in order.
        return _mm256_permute4x64_epi64(
            _mm256_packus_epi16(BilinearAcrossFour(left0, right0, m_Pair, m_Rounding),
                                BilinearAcrossFour(left1, right1, m_Pair, m_Rounding)),
            0xD8);
    }
};

// A row's colours into out: eight pixels a step, the last step on the last eight.
__attribute__((target("avx2"))) void BilinearRowAvx2(const CBilinearRow& row, int count, int width, uint8_t* out)
{
    alignas(32) int16_t down[4 * (kMovedRowMax + 1)];
    BilinearDownAvx2(row, count, width, down);
    if (count < 8) {
        BilinearAcrossFew(down, count, row.m_FractionX, out);
        return;
    }
    const CBilinearAcross across(row.m_FractionX);
    for (int j = 0;; j += 8) {
        if (j + 8 > count)
            j = count - 8;
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * j), across.Eight(down + 4 * j));
        if (j + 8 == count)
            break;
    }
}

// Smoothed rows under the plain blend: each block's colours go straight into the blend.
__attribute__((target("avx2"))) void BilinearRowNormalAvx2(const CBilinearRow& row, int count, int width,
                                                           uint8_t* destination, const uint8_t* covers)
{
    alignas(32) int16_t down[4 * (kMovedRowMax + 1)];
    BilinearDownAvx2(row, count, width, down);
    if (count < 8) {
        uint8_t colours[4 * 8];
        BilinearAcrossFew(down, count, row.m_FractionX, colours);
        BlendMovedRowNormalAvx2(destination, colours, count, covers);
        return;
    }
    const CBilinearAcross across(row.m_FractionX);
    BlendMovedRowNormalAvx2(destination, count, covers,
                            [&](int i) __attribute__((target("avx2"))) { return across.Eight(down + 4 * i); });
}
#endif

struct CBilinearRowBaseline
{
    void operator()(const CBilinearRow& row, int count, int width, uint8_t* out) const
    {
        BilinearColours(row, count, width, out, CBilinearKernelBaseline());
    }
};

// The smoothed row loop: each row's two source rows (the sampler's, from the row's centre less
// half a pixel) and the weights down, drawn by the row drawing given.
template <class RowDraw>
inline void DrawMovedBilinearRows(const CMovedRows& rows, const RowDraw& drawRow)
{
    ForEachMovedRow(rows, 128, [&](int row, int sample, const uint8_t* covers) {
        CBilinearRow bilinear;
        if (!SetBilinearRow(rows, sample, rows.m_SourceFirst + rows.m_SkipLeft, rows.m_FractionX, bilinear))
            return;
        drawRow(bilinear, rows.m_Destination->row_ptr(row) + 4 * (rows.m_First + rows.m_SkipLeft), covers);
    });
}

// Colours into a row buffer, then the blend's row.
template <class ColourRow, class RowBlend>
inline void DrawMovedBilinearThroughBuffer(const CMovedRows& rows, const ColourRow& colourRow, const RowBlend& blendRow)
{
    alignas(32) uint8_t colours[4 * kMovedRowMax];
    DrawMovedBilinearRows(rows, [&](const CBilinearRow& bilinear, uint8_t* destination, const uint8_t* covers) {
        colourRow(bilinear, rows.m_Inside, rows.m_SourceWidth, colours);
        blendRow(destination, colours, rows.m_Inside, covers);
    });
}

template <EAggFrameBlend Blend>
void DrawMovedBilinearPortable(const CMovedRows& rows)
{
    DrawMovedBilinearThroughBuffer(rows, CBilinearRowBaseline(), CMovedRowPortable<Blend>{ rows.m_Tint });
}

#if defined(MW_AVX2_ROWS)
__attribute__((target("avx2"), flatten)) void DrawMovedBilinearNormalAvx2(const CMovedRows& rows)
{
    DrawMovedBilinearRows(rows, [&](const CBilinearRow& bilinear, uint8_t* destination, const uint8_t* covers)
                                    __attribute__((target("avx2"))) {
                                        BilinearRowNormalAvx2(bilinear, rows.m_Inside, rows.m_SourceWidth, destination,
                                                              covers);
                                    });
}

template <EAggFrameBlend Blend>
__attribute__((target("avx2"), flatten)) void DrawMovedBilinearAvx2(const CMovedRows& rows)
{
    DrawMovedBilinearThroughBuffer(
        rows,
        [](const CBilinearRow& bilinear, int count, int width, uint8_t* out)
            __attribute__((target("avx2"))) { BilinearRowAvx2(bilinear, count, width, out); },
        CMovedRowPortable<Blend>{ rows.m_Tint });
}
#endif

#if defined(MW_AVX2_ROWS)
// ---- smoothed rows, sixteen pixels a step ------------------------------------------------------
// Where the processor has AVX-512 (BW, VL, VBMI), the smoothed rows under the plain blend take
// sixteen pixels a step (below), with masked loads and stores for a row's last few pixels in
// place of a second pass over an overlapping block, and the colours going straight into the
// blend.
#define MW_AVX512_ROWS 1
#define MW_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl,avx512vbmi")))

// The plain blend of up to sixteen pixels (the lanes given) with their covers, as
// BlendEightMoved and BlendEightNormal give it: a pixel at a = cover x alpha of 1,020 or less
// left alone, one of 64,005 or more stored whole, the others' colour bytes moved by
// floor((S - D) x a / 65,536). Full: all sixteen lanes are known to be fully covered (covers
// and lanes then go unread).
template <bool Full = false>
MW_TARGET_AVX512 inline void BlendSixteenNormal(uint8_t* d, __m512i pixels, const uint8_t* covers, __mmask16 lanes)
{
    // Fully covered opaque blocks (a sprite's inside) are told from the alpha bytes as they lie.
    const uint64_t alphaBytes = 0x8888888888888888ull;
    if (Full && _mm512_mask_cmpgt_epu8_mask(alphaBytes, pixels, _mm512_set1_epi8(char(250))) == alphaBytes) {
        _mm512_storeu_si512(d, pixels);
        return;
    }
    // The zero-masked forms of the shifts and the widening: GCC 12's unmasked ones start from
    // an undefined register that its own checks call uninitialised.
    const __m512i alphas = _mm512_maskz_srli_epi32(0xFFFF, pixels, 24);
    const __m128i coverBytes = Full ? _mm_set1_epi8(-1) : _mm_maskz_loadu_epi8(lanes, covers);
    __m512i a;
    __mmask16 store, blend;
    if (Full || _mm_cmpeq_epi8_mask(coverBytes, _mm_set1_epi8(-1)) == 0xFFFF) {
        // Under full cover the thresholds fall on the alphas themselves.
        store = _mm512_cmpgt_epi32_mask(alphas, _mm512_set1_epi32(250));
        if (!Full && store == 0xFFFF) {
            _mm512_storeu_si512(d, pixels);
            return;
        }
        a = _mm512_sub_epi32(_mm512_maskz_slli_epi32(0xFFFF, alphas, 8), alphas);
        blend = _mm512_cmpgt_epi32_mask(alphas, _mm512_set1_epi32(4)) & ~store;
    } else {
        // Both factors are below 256: the low 16-bit product is the whole product.
        a = _mm512_mullo_epi16(_mm512_maskz_cvtepu8_epi32(0xFFFF, coverBytes), alphas);
        store = _mm512_mask_cmpgt_epi32_mask(lanes, a, _mm512_set1_epi32(int32_t(AGG_BLEND_OPAQUE_MIN) - 1));
        blend = _mm512_mask_cmpgt_epi32_mask(lanes, a, _mm512_set1_epi32(int32_t(AGG_BLEND_SKIP_MAX))) & ~store;
    }
    if (blend == 0) {
        _mm512_mask_storeu_epi32(d, store, pixels);
        return;
    }
    const __m512i w = _mm512_maskz_mov_epi32(blend, a);
    const __m512i lowWeights = _mm512_set4_epi32(int32_t(0xFFFF0504u), 0x05040504, int32_t(0xFFFF0100u), 0x01000100);
    const __m512i highWeights = _mm512_set4_epi32(int32_t(0xFFFF0D0Cu), 0x0D0C0D0C, int32_t(0xFFFF0908u), 0x09080908);
    const __m512i destination = _mm512_maskz_loadu_epi32(lanes, d);
    const __m512i zero = _mm512_setzero_si512();
    // Per 16-bit lane floor((S - D) x w / 65,536): the signed high product with w read as
    // w - 65,536 where w is 32,768 or more, plus (S - D) there.
    auto four = [zero](__m512i source, __m512i target, __m512i weights) MW_TARGET_AVX512 {
        const __m512i difference = _mm512_sub_epi16(source, target);
        const __m512i high = _mm512_mulhi_epi16(difference, weights);
        const __mmask32 wide = _mm512_cmplt_epi16_mask(weights, zero);
        return _mm512_add_epi16(target, _mm512_mask_add_epi16(high, wide, high, difference));
    };
    const __m512i first = four(_mm512_unpacklo_epi8(pixels, zero), _mm512_unpacklo_epi8(destination, zero),
                               _mm512_shuffle_epi8(w, lowWeights));
    const __m512i second = four(_mm512_unpackhi_epi8(pixels, zero), _mm512_unpackhi_epi8(destination, zero),
                                _mm512_shuffle_epi8(w, highWeights));
    const __m512i blended = _mm512_mask_mov_epi32(_mm512_packus_epi16(first, second), store, pixels);
    _mm512_mask_storeu_epi32(d, store | blend, blended);
}

// The byte of each 32-bit sum that holds its sample (bits 16 to 23), for eight pixels in order
// out of the sums of the even pixels (one a 128-bit lane) and of the odd ones; the same
// pattern in both halves, so that a block's second eight come out in the upper half. The
// moved rows' picks put each of sixteen pixels in its place out of the sums of pixels 4k (one
// a lane) and 4k + 1, or of 4k + 2 and 4k + 3.
struct CSampleBytePicks
{
    alignas(64) uint8_t m_Bytes[64];
    alignas(64) uint8_t m_Moved[64];

    CSampleBytePicks()
    {
        for (int o = 0; o < 64; ++o) {
            const int pixel = (o & 31) / 4, channel = o & 3;
            m_Bytes[o] = uint8_t((pixel & 1 ? 64 : 0) + 16 * (pixel / 2) + 4 * channel + 2);
            m_Moved[o] = uint8_t((o / 4 & 1 ? 64 : 0) + 16 * (o / 16) + 4 * channel + 2);
        }
    }
};

MW_TARGET_AVX512 inline __m512i SampleBytePicks(bool moved = false)
{
    static const CSampleBytePicks s_Picks;
    return _mm512_load_si512(moved ? s_Picks.m_Moved : s_Picks.m_Bytes);
}

// ---- smoothed rows under the plain blend: across first, a column of blocks at a time ---------
// The sampler's sum for a pixel regroups as across first: h = left x (256 - fx) + right x fx
// for its upper and for its lower source row (each below 65,536), then
// (32,768 + h(upper) x (256 - fy) + h(lower) x fy) >> 16. A source row's h at a pixel does not
// depend on the destination row, and consecutive destination rows mostly share source rows (a
// moved picture's row r reads as its upper row the lower row of row r - 1), so the picture is
// drawn in columns of sixteen pixels, top to bottom, each source row's h for the column worked
// out once and kept in registers while the rows that read it are drawn.
// h comes from one multiply-add of bytes: the weights (256 - fx, fx) as unsigned bytes against
// the left and right pixels' bytes less 128 give h - 32,768 exactly (within 16 signed bits);
// under fx 0 the left pixel is taken twice, weighed 255 and 1. Adding 128 folds the rounding
// in: the multiply-add down of the pairs (h + 128 - 32,768) by (256 - fy, fy) is the sum plus
// 32,768 less 2^23, whose third byte is the sample's byte with its top bit flipped.
const int kSmoothedHalvesMax = 2 * (kMovedRowMax / 16 + 1);

// Per eight pixels of a row (a half of a column's block), worked out once a blit: the source
// column their sixteen-column load starts at, the byte picks of each pixel's channel's left and
// right bytes from that load (one 16-bit lane each, left low), and the weights across of each
// lane as unsigned bytes.
struct CSmoothedHalves
{
    int m_Column[kSmoothedHalvesMax];
    alignas(64) uint8_t m_Picks[kSmoothedHalvesMax][64];
    alignas(64) uint8_t m_Weights[kSmoothedHalvesMax][64];

    // Half h's pixel p reads its left neighbours at the load's column `left` with the distance
    // across fx; false when they lie past the load's sixteen columns.
    bool SetPixel(int half, int pixel, int left, int fx)
    {
        const int right = fx ? left + 1 : left;
        if (left < 0 || right > 15)
            return false;
        // Per channel c the picks 4 x left + c and 4 x right + c, and the weights, a byte each.
        const uint64_t picks = 0x0303020201010000ull + uint64_t(4 * left) * 0x0001000100010001ull +
                               uint64_t(4 * right) * 0x0100010001000100ull;
        const uint64_t weights = uint64_t(fx ? (256 - fx) | (fx << 8) : 255 | (1 << 8)) * 0x0001000100010001ull;
        memcpy(m_Picks[half] + 8 * pixel, &picks, 8);
        memcpy(m_Weights[half] + 8 * pixel, &weights, 8);
        return true;
    }
};

// The sums across of one source row for a block's sixteen pixels (pixels 0 to 7 in first,
// 8 to 15 in second), as h + 128 - 32,768, and the alpha bytes of the pixels they were worked
// out from that are not clear (above 4).
struct CAcrossSums
{
    __m512i  m_First, m_Second;
    uint64_t m_Seen;
    bool     m_Ready;   // lazily summed rows: the sums worked out (else first and second hold the loads)
};

// The widest block the moved columns sum lazily.
const int kLazyColumnsMax = 4;

// The byte lanes of sixteen columns from the one given that lie inside the source (four a
// column); the others load as clear pixels.
inline uint64_t ColumnsInside(int column, int width)
{
    const int from = std::max(0, -column), to = std::min(16, width - column);
    if (to <= from)
        return 0;
    const uint64_t below = to == 16 ? ~uint64_t(0) : (uint64_t(1) << (4 * to)) - 1;
    return below & ~((uint64_t(1) << (4 * from)) - 1);
}

// The covered height of a row of the moved rectangle (1/256 pixel).
inline int MovedRowCovered(const CMovedRows& rows, int row)
{
    return std::min(rows.m_Bottom, (row + 1) * 256) - std::max(rows.m_Top, row * 256);
}

// The sampler's position down at each row's centre less half a pixel (1/256 pixel), as the row
// loop works it out, for the rows of the rectangle; kept between blits.
std::vector<int>& SmoothedSamples(const CMovedRows& rows)
{
    static thread_local std::vector<int> s_Samples;
    const int firstRow = rows.m_Top >> 8, lastRow = (rows.m_Bottom - 1) >> 8;
    s_Samples.resize(size_t(lastRow - firstRow + 1));
    for (int row = firstRow; row <= lastRow; ++row) {
        double sampleX = rows.m_First + 0.5, sampleY = row + 0.5;
        rows.m_Inverse->transform(&sampleX, &sampleY);
        s_Samples[size_t(row - firstRow)] = RoundHalfAway(sampleY * 256.0) - 128;
    }
    return s_Samples;
}

// Draws the smoothed rows of the rectangle under the plain blend, the pixels' positions across
// given by the halves and down by the samples (one per row from the top one). Moved: every
// pixel has the first one's weights, its left neighbours in the column after the pixel before's
// and its right ones one further (the same under fx 0), and the samples are whole pixels apart
// (only the first one given).
template <bool Moved>
MW_TARGET_AVX512 __attribute__((flatten)) void DrawSmoothedColumnsAvx512(const CMovedRows& rows,
                                                                          const CSmoothedHalves& halves,
                                                                          const int* samples)
{
    const int firstRow = rows.m_Top >> 8, lastRow = (rows.m_Bottom - 1) >> 8;
    // Every row between the top and bottom ones has the same covers.
    alignas(64) uint8_t covers[3][kMovedRowMax];
    SetMovedCovers(rows, MovedRowCovered(rows, firstRow), covers[0]);
    if (lastRow > firstRow + 1)
        SetMovedCovers(rows, 256, covers[1]);
    if (lastRow > firstRow)
        SetMovedCovers(rows, MovedRowCovered(rows, lastRow), covers[2]);

    const int height = rows.m_SourceHeight, width = rows.m_SourceWidth;
    const __m512i flip = _mm512_set1_epi8(-128), rounding = _mm512_set1_epi16(128);
    // h of clear pixels.
    const __m512i clearSums = _mm512_set1_epi16(-32768 + 128);
    const __m512i bytePicks = SampleBytePicks(Moved);
    const int count = rows.m_Inside, origin = rows.m_First + rows.m_SkipLeft;

    // The block of columns from x. Lazy: a source row's sums wait until a row drawn reads them,
    // and a row with nothing seen above or below it never sums them (the few pixels right of the
    // last whole block of a moved picture, mostly clear).
    auto column = [&](int x, auto lazy) MW_TARGET_AVX512 {
        constexpr bool Lazy = decltype(lazy)::value;
        const int half = x / 8;
        const __mmask16 lanes = count - x >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (count - x)) - 1);
        const int firstColumn = halves.m_Column[half], secondColumn = halves.m_Column[half + 1];
        const uint64_t firstInside = ColumnsInside(firstColumn, width);
        const uint64_t secondInside = count - x > 8 ? ColumnsInside(secondColumn, width) : 0;
        const int rightStep = rows.m_FractionX ? 1 : 0;
        const uint64_t rightInside = Moved ? ColumnsInside(firstColumn + rightStep, width) : 0;
        const __m512i firstPicks = _mm512_load_si512(halves.m_Picks[Moved ? 0 : half]);
        const __m512i secondPicks = Moved ? firstPicks : _mm512_load_si512(halves.m_Picks[half + 1]);
        const __m512i firstWeights = _mm512_load_si512(halves.m_Weights[Moved ? 0 : half]);
        const __m512i secondWeights = Moved ? firstWeights : _mm512_load_si512(halves.m_Weights[half + 1]);
        // A moved row's sums: the left and right pixels' bytes paired by unpacking, pixels 4k and
        // 4k + 1 in the first, 4k + 2 and 4k + 3 in the second.
        auto sumMoved = [&](CAcrossSums& sums, __m512i left, __m512i right) MW_TARGET_AVX512 {
            sums.m_First = _mm512_add_epi16(
                _mm512_maddubs_epi16(firstWeights, _mm512_xor_si512(_mm512_unpacklo_epi8(left, right), flip)), rounding);
            sums.m_Second = _mm512_add_epi16(
                _mm512_maddubs_epi16(firstWeights, _mm512_xor_si512(_mm512_unpackhi_epi8(left, right), flip)), rounding);
        };
        // The source's rows a stride apart, as addresses, not pointers: a load may start left
        // of a row, where it reads nothing, and a row outside the source is never read.
        const uintptr_t sourceTop = reinterpret_cast<uintptr_t>(rows.m_Source->row_ptr(0));
        const intptr_t sourceStride = rows.m_Source->stride();
        auto sumsAcross = [&](int sourceRow, CAcrossSums& sums) MW_TARGET_AVX512 {
            if (sourceRow < 0 || sourceRow >= height) {
                sums.m_First = sums.m_Second = clearSums;
                sums.m_Seen = 0;
                sums.m_Ready = true;
                return;
            }
            const uintptr_t row = sourceTop + uintptr_t(intptr_t(sourceRow) * sourceStride);
            auto load = [&](uint64_t inside, int at) MW_TARGET_AVX512 {
                return _mm512_maskz_loadu_epi8(inside, reinterpret_cast<const void*>(row + uintptr_t(4 * at)));
            };
            auto eight = [&](__m512i pixels, __m512i picks, __m512i weights) MW_TARGET_AVX512 {
                const __m512i pairs = _mm512_xor_si512(_mm512_maskz_permutexvar_epi8(~__mmask64(0), picks, pixels), flip);
                return _mm512_add_epi16(_mm512_maddubs_epi16(weights, pairs), rounding);
            };
            // Seen straight from the pixels loaded: where no alpha is above 4 neither is any
            // sum's alpha above 4 x 256, and the samples' alphas are 4 or less, which every
            // blend leaves alone.
            auto seen = [&](__m512i some, __m512i others) MW_TARGET_AVX512 {
                return _mm512_mask_cmpgt_epu8_mask(0x8888888888888888ull, _mm512_max_epu8(some, others),
                                                   _mm512_set1_epi8(4));
            };
            if (Moved) {
                // The left and right pixels, loads one column apart (the same column under fx 0).
                const __m512i left = load(firstInside, firstColumn), right = load(rightInside, firstColumn + rightStep);
                sums.m_Seen = seen(left, right);
                if (Lazy) {
                    sums.m_First = left;
                    sums.m_Second = right;
                    sums.m_Ready = false;
                } else {
                    sumMoved(sums, left, right);
                }
            } else {
                const __m512i first = load(firstInside, firstColumn), second = load(secondInside, secondColumn);
                sums.m_First = eight(first, firstPicks, firstWeights);
                sums.m_Second = eight(second, secondPicks, secondWeights);
                sums.m_Seen = seen(first, second);
            }
        };
        // The lazy rows' sums from the loads they hold.
        auto ready = [&](CAcrossSums& sums) MW_TARGET_AVX512 {
            if (!Lazy || sums.m_Ready)
                return;
            sumMoved(sums, sums.m_First, sums.m_Second);
            sums.m_Ready = true;
        };
        // The destination's rows a stride apart.
        const intptr_t stride = rows.m_Destination->stride();
        // The rows between the top and bottom ones cover the whole block but at the edge cells.
        bool middleFull = lanes == 0xFFFF && lastRow > firstRow + 1;
        for (int i = 0; middleFull && i < 16; ++i)
            middleFull = covers[1][x + i] == 255;
        CAcrossSums upper = { clearSums, clearSums, 0, true }, lower = upper;
        // Draws a row from the upper and lower sums onto d, the covers given (none: every lane
        // fully covered).
        auto drawPixels = [&](uint8_t* d, __m512i down, const uint8_t* rowCovers) MW_TARGET_AVX512 {
            if (!(upper.m_Seen | lower.m_Seen))
                return;
            ready(upper);
            ready(lower);
            auto eightDown = [&](__m512i above, __m512i below) MW_TARGET_AVX512 {
                return _mm512_permutex2var_epi8(_mm512_madd_epi16(_mm512_unpacklo_epi16(above, below), down),
                                                bytePicks,
                                                _mm512_madd_epi16(_mm512_unpackhi_epi16(above, below), down));
            };
            const __m512i first = eightDown(upper.m_First, lower.m_First);
            const __m512i second = eightDown(upper.m_Second, lower.m_Second);
            const __m512i pixels = _mm512_xor_si512(
                Moved ? _mm512_mask_blend_epi32(0xCCCC, first, second) : _mm512_mask_blend_epi64(0xF0, first, second), flip);
            if (rowCovers)
                BlendSixteenNormal(d, pixels, rowCovers, lanes);
            else
                BlendSixteenNormal<true>(d, pixels, nullptr, lanes);
        };
        auto downWeights = [&](int sample) MW_TARGET_AVX512 {
            const uint32_t fy = uint32_t(sample & 255);
            return _mm512_set1_epi32(int32_t((256 - fy) | (fy << 16)));
        };
        if (Moved) {
            // Each row's lower source row is the next one's upper row; the rows whose source
            // rows both lie outside the source (above and below) are left out.
            const int firstUpper = samples[0] >> 8;
            const int begin = std::max(firstRow, firstRow - 1 - firstUpper);
            const int end = std::min(lastRow, firstRow + height - 1 - firstUpper);
            const __m512i down = downWeights(samples[0]);
            int sourceRow = firstUpper + (begin - firstRow);
            sumsAcross(sourceRow, lower);
            uint8_t* d = rows.m_Destination->row_ptr(begin) + 4 * (origin + x);
            auto next = [&]() MW_TARGET_AVX512 {
                upper = lower;
                sumsAcross(++sourceRow, lower);
            };
            int row = begin;
            // The top row at its own covers, then the rows between at theirs (when fully covered,
            // none read), then the bottom row at its own.
            if (row == firstRow && row <= end) {
                next();
                drawPixels(d, down, covers[0] + x);
                ++row, d += stride;
            }
            const int middleEnd = std::min(end, lastRow - 1);
            if (middleFull) {
                for (; row <= middleEnd; ++row, d += stride) {
                    next();
                    drawPixels(d, down, nullptr);
                }
            } else {
                for (; row <= middleEnd; ++row, d += stride) {
                    next();
                    drawPixels(d, down, covers[1] + x);
                }
            }
            if (row <= end) {
                next();
                drawPixels(d, down, covers[2] + x);
            }
            return;
        }
        // Each row's source rows from its sample: the same as the row before's, one further
        // (its lower row becomes the upper one) or others.
        int upperRow = INT_MIN;
        auto drawRows = [&](int from, int to, const uint8_t* rowCovers) MW_TARGET_AVX512 {
            uint8_t* d = rows.m_Destination->row_ptr(from) + 4 * (origin + x);
            for (int row = from; row <= to; ++row, d += stride) {
                const int sample = samples[row - firstRow], sourceRow = sample >> 8;
                // Both source rows outside: every sample clear.
                if (sourceRow < -1 || sourceRow >= height)
                    continue;
                if (sourceRow == upperRow + 1) {
                    upper = lower;
                    sumsAcross(sourceRow + 1, lower);
                } else if (sourceRow != upperRow) {
                    sumsAcross(sourceRow, upper);
                    sumsAcross(sourceRow + 1, lower);
                }
                upperRow = sourceRow;
                drawPixels(d, downWeights(sample), rowCovers);
            }
        };
        drawRows(firstRow, firstRow, covers[0] + x);
        if (middleFull)
            drawRows(firstRow + 1, lastRow - 1, nullptr);
        else
            drawRows(firstRow + 1, lastRow - 1, covers[1] + x);
        if (lastRow > firstRow)
            drawRows(lastRow, lastRow, covers[2] + x);
    };
    for (int x = 0; x < count; x += 16) {
        if (Moved && count - x <= kLazyColumnsMax)
            column(x, std::true_type());
        else
            column(x, std::false_type());
    }
}

// The sampler's position down at the top row (1/256 pixel, less half a pixel) into first; false
// unless every row's lies a whole number of pixels below it, as the column loops assume. The
// position down is the row's plus the inverse's move: on a grid of 2^-30 pixel and within 2^20
// pixels those sums are exact, rows a pixel apart are 256 apart once rounded unless a tie rounds
// away from zero on both sides of it, and then the last row is off too; otherwise every row is
// worked out and compared.
bool MovedSamplesWholePixelsApart(const CMovedRows& rows, int& first)
{
    const int firstRow = rows.m_Top >> 8, lastRow = (rows.m_Bottom - 1) >> 8;
    auto sampleAt = [&rows](int row) {
        double sampleX = rows.m_First + 0.5, sampleY = row + 0.5;
        rows.m_Inverse->transform(&sampleX, &sampleY);
        return RoundHalfAway(sampleY * 256.0) - 128;
    };
    first = sampleAt(firstRow);
    const double move = rows.m_Inverse->ty, grid = ldexp(move, 30);
    const bool exact = fabs(move) < 1048576.0 && lastRow < 1048576 && grid == nearbyint(grid);
    if (exact)
        return sampleAt(lastRow) == first + 256 * (lastRow - firstRow);
    const std::vector<int>& samples = SmoothedSamples(rows);
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i] != first + 256 * int(i))
            return false;
    }
    return true;
}

// The smoothed moved picture under the plain blend: every pixel the same distance across from
// its left neighbours, which lie in consecutive columns.
bool DrawMovedBilinearNormalAvx512(const CMovedRows& rows)
{
    int first;
    if (!MovedSamplesWholePixelsApart(rows, first))
        return false;
    static thread_local CSmoothedHalves s_Halves;
    const int count = rows.m_Inside, column = rows.m_SourceFirst + rows.m_SkipLeft;
    for (int half = 0; 8 * half < count; ++half)
        s_Halves.m_Column[half] = column + 8 * half;
    for (int pixel = 0; pixel < 8; ++pixel)
        s_Halves.SetPixel(0, pixel, pixel, rows.m_FractionX);
    DrawSmoothedColumnsAvx512<true>(rows, s_Halves, &first);
    return true;
}

// ---- smoothed moved rows under the plain blend, eight pixels a step ----------------------------
// Without AVX-512 the moved picture is drawn the same way, across first and a column of blocks at
// a time, each source row's sums worked out once for the two rows that read them, with AVX2: a
// block is eight pixels, the lanes of a last block of fewer masked on its loads and stores.

// A source row's sums across for a block's eight pixels, h + 128 - 32,768: pixels 0, 1 | 4, 5 in
// first and 2, 3 | 6, 7 in second (unpacking works within each 128-bit half). Until a row drawn
// reads them (ready), first and second hold the left and right pixels as loaded.
struct CAcrossSumsAvx2
{
    __m256i m_First, m_Second;
    bool    m_Seen;     // some pixel loaded has an alpha above 4
    bool    m_Ready;
};

// The lanes of eight pixels from the column given that lie inside a row of width pixels.
__attribute__((target("avx2"))) inline __m256i EightColumnsInside(int column, int width)
{
    const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    return _mm256_and_si256(_mm256_cmpgt_epi32(index, _mm256_set1_epi32(-column - 1)),
                            _mm256_cmpgt_epi32(_mm256_set1_epi32(width - column), index));
}

__attribute__((target("avx2"), flatten)) bool DrawMovedBilinearNormalColumnsAvx2(const CMovedRows& rows)
{
    int first;
    if (!MovedSamplesWholePixelsApart(rows, first))
        return false;
    const int firstRow = rows.m_Top >> 8, lastRow = (rows.m_Bottom - 1) >> 8;
    const int count = rows.m_Inside, origin = rows.m_First + rows.m_SkipLeft;
    // The covers of the top row, the rows between and the bottom row; 0 past the drawn pixels,
    // where a last block's spare lanes read them.
    alignas(32) uint8_t covers[3][kMovedRowMax + 8];
    SetMovedCovers(rows, MovedRowCovered(rows, firstRow), covers[0]);
    if (lastRow > firstRow + 1)
        SetMovedCovers(rows, 256, covers[1]);
    if (lastRow > firstRow)
        SetMovedCovers(rows, MovedRowCovered(rows, lastRow), covers[2]);
    for (uint8_t* rowCovers : covers)
        memset(rowCovers + count, 0, 8);

    const int height = rows.m_SourceHeight, width = rows.m_SourceWidth;
    // The weights across as unsigned bytes (under fx 0 the left pixel is taken twice, weighed 255
    // and 1) and down as 16-bit pairs.
    const int fx = rows.m_FractionX, fy = first & 255, rightStep = fx ? 1 : 0;
    const __m256i across = _mm256_set1_epi16(int16_t(fx ? (256 - fx) | (fx << 8) : 255 | (1 << 8)));
    const __m256i down = _mm256_set1_epi32(int32_t(uint32_t(256 - fy) | (uint32_t(fy) << 16)));
    const __m256i flip = _mm256_set1_epi8(-128), rounding = _mm256_set1_epi16(128);
    const __m256i clearSums = _mm256_set1_epi16(-32768 + 128), clearAbove = _mm256_set1_epi32(4);
    // The source's rows a stride apart, as addresses: a load may start left of a row, where its
    // lanes are masked, and a row outside the source is never read.
    const uintptr_t sourceTop = reinterpret_cast<uintptr_t>(rows.m_Source->row_ptr(0));
    const intptr_t sourceStride = rows.m_Source->stride(), stride = rows.m_Destination->stride();
    // Each row's lower source row is the next one's upper row; the rows whose source rows both
    // lie outside the source (above and below) are left out.
    const int firstUpper = first >> 8;
    const int begin = std::max(firstRow, firstRow - 1 - firstUpper);
    const int end = std::min(lastRow, firstRow + height - 1 - firstUpper);
    const int column = rows.m_SourceFirst + rows.m_SkipLeft;

    for (int x = 0; x < count && begin <= end; x += 8) {
        const bool whole = count - x >= 8;
        const __m256i lanes = EightColumnsInside(0, count - x);
        const int leftColumn = column + x;
        const __m256i leftInside = EightColumnsInside(leftColumn, width);
        const __m256i rightInside = EightColumnsInside(leftColumn + rightStep, width);
        const bool leftWhole = leftColumn >= 0 && leftColumn + 8 <= width;
        const bool rightWhole = leftColumn + rightStep >= 0 && leftColumn + rightStep + 8 <= width;
        auto load = [&](int sourceRow, CAcrossSumsAvx2& sums) __attribute__((target("avx2"))) {
            if (sourceRow < 0 || sourceRow >= height) {
                sums = { clearSums, clearSums, false, true };
                return;
            }
            const uintptr_t row = sourceTop + uintptr_t(intptr_t(sourceRow) * sourceStride);
            const int* leftAt = reinterpret_cast<const int*>(row + uintptr_t(4 * leftColumn));
            const int* rightAt = reinterpret_cast<const int*>(row + uintptr_t(4 * (leftColumn + rightStep)));
            // Masked loads only at the source's sides: inside it plain loads are quicker.
            const __m256i left = leftWhole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(leftAt))
                                           : _mm256_maskload_epi32(leftAt, leftInside);
            const __m256i right = rightWhole ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rightAt))
                                             : _mm256_maskload_epi32(rightAt, rightInside);
            // Where no alpha is above 4 no sample's is, and every blend leaves such pixels alone.
            const __m256i most = _mm256_srli_epi32(_mm256_max_epu8(left, right), 24);
            sums = { left, right, _mm256_movemask_epi8(_mm256_cmpgt_epi32(most, clearAbove)) != 0, false };
        };
        auto ready = [&](CAcrossSumsAvx2& sums) __attribute__((target("avx2"))) {
            if (sums.m_Ready)
                return;
            const __m256i left = sums.m_First, right = sums.m_Second;
            sums.m_First = _mm256_add_epi16(
                _mm256_maddubs_epi16(across, _mm256_xor_si256(_mm256_unpacklo_epi8(left, right), flip)), rounding);
            sums.m_Second = _mm256_add_epi16(
                _mm256_maddubs_epi16(across, _mm256_xor_si256(_mm256_unpackhi_epi8(left, right), flip)), rounding);
            sums.m_Ready = true;
        };
        // A pixel's four sums down, each a 32-bit lane whose third byte is its sample's less 128.
        auto downOne = [&](__m256i above, __m256i below) __attribute__((target("avx2"))) {
            return _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(above, below), down), 16);
        };
        auto downOther = [&](__m256i above, __m256i below) __attribute__((target("avx2"))) {
            return _mm256_srai_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(above, below), down), 16);
        };
        CAcrossSumsAvx2 upper, lower;
        int sourceRow = firstUpper + (begin - firstRow);
        load(sourceRow, lower);
        uint8_t* d = rows.m_Destination->row_ptr(begin) + 4 * (origin + x);
        for (int row = begin; row <= end; ++row, d += stride) {
            upper = lower;
            load(++sourceRow, lower);
            if (!upper.m_Seen && !lower.m_Seen)
                continue;
            ready(upper);
            ready(lower);
            // Pixels 0 | 4, 1 | 5, 2 | 6 and 3 | 7 down, packed back in order.
            const __m256i pixels = _mm256_xor_si256(
                _mm256_packs_epi16(_mm256_packs_epi32(downOne(upper.m_First, lower.m_First),
                                                      downOther(upper.m_First, lower.m_First)),
                                   _mm256_packs_epi32(downOne(upper.m_Second, lower.m_Second),
                                                      downOther(upper.m_Second, lower.m_Second))),
                flip);
            const __m256i alphas = _mm256_srli_epi32(pixels, 24);
            const __m256i notClear = _mm256_cmpgt_epi32(alphas, clearAbove);
            if (_mm256_movemask_epi8(notClear) == 0)
                continue;
            const uint8_t* rowCovers = (row == firstRow ? covers[0] : row == lastRow ? covers[2] : covers[1]) + x;
            if (whole) {
                __m256i* at = reinterpret_cast<__m256i*>(d);
                _mm256_storeu_si256(at, BlendEightMoved(_mm256_loadu_si256(at), pixels, alphas, notClear, rowCovers));
            } else {
                const __m256i destination = _mm256_maskload_epi32(reinterpret_cast<const int*>(d), lanes);
                _mm256_maskstore_epi32(reinterpret_cast<int*>(d), lanes, BlendEightNormal(destination, pixels, rowCovers));
            }
        }
    }
    return true;
}
#endif

// The upright rectangle a moved or scaled picture covers, in 1/256 pixel and clamped to the
// destination: its rows, its edge cells and the columns every row covers (from the left cell to
// the right one, the right one only when the edge lies inside it). False when it covers nothing.
bool SetMovedRectangle(CAggRenderingBufferFrameProperty::Buffer& destination, const double corners[4][2],
                       CMovedRows& rows, int& length)
{
    const int width = int(destination.width()), height = int(destination.height());
    auto clamp = [](int value, int limit) { return value < 0 ? 0 : value > limit ? limit : value; };
    const int left = clamp(RoundHalfAway(corners[0][0] * 256.0), width * 256);
    const int top = clamp(RoundHalfAway(corners[0][1] * 256.0), height * 256);
    const int right = clamp(RoundHalfAway(corners[2][0] * 256.0), width * 256);
    const int bottom = clamp(RoundHalfAway(corners[2][1] * 256.0), height * 256);
    if (left >= right || top >= bottom)
        return false;
    rows.m_Destination = &destination;
    rows.m_Top = top;
    rows.m_Bottom = bottom;
    rows.m_LeftCell = left >> 8;
    rows.m_LeftFraction = left & 255;
    rows.m_RightCell = right >> 8;
    rows.m_RightFraction = right & 255;
    rows.m_First = rows.m_LeftCell;
    const int last = rows.m_RightFraction ? rows.m_RightCell : rows.m_RightCell - 1;
    length = last - rows.m_First + 1;
    return length > 0;
}

// Draws the moved picture row by row: coverage from the edges, colours by nearest or bilinear
// sampling (nothing outside the source), through the same blend the rasterised path would use.
// False, before anything is drawn, when the sampler's steps along a row would not be whole
// pixels or the row is too wide for its buffer, so that the caller takes the rasterised path.
template <EAggFrameBlend Blend>
bool DrawMoved(CAggRenderingBufferFrameProperty::Buffer& destination, CFrame* source, const agg::trans_affine& inverse,
               const double corners[4][2], const uint8_t tint[4], bool bilinear)
{
    CMovedRows rows;
    int length;
    if (!SetMovedRectangle(destination, corners, rows, length))
        return true;
    const int first = rows.m_First;

    // Where the sampler starts and ends a row, as it works them out. It steps from the start
    // by (end - start) / length and hands out the remainder one 1/256 at a time, the first
    // after length steps: with a remainder of 0 or 1 every pixel of the row is a whole number
    // of pixels from the start. A remainder of 1 comes from a start just left of the first
    // source pixel on a rounding tie, which rounds away from the end.
    double startX = first + 0.5, startY = 0.5, endX = first + 0.5 + length, endY = 0.5;
    inverse.transform(&startX, &startY);
    inverse.transform(&endX, &endY);
    const int x1 = RoundHalfAway(startX * 256.0), x2 = RoundHalfAway(endX * 256.0);
    if (x2 - x1 != 256 * length && x2 - x1 != 256 * length + 1)
        return false;
    const int sourceWidth = int(source->GetWidth()), sourceHeight = int(source->GetHeight());
    // Source column of the span's first pixel (smoothed: of its left neighbours, half a pixel
    // left of the sample); the span's pixels with a source pixel (smoothed: with one among
    // their neighbours, columns -1 to the width less 1).
    const int sourceFirst = bilinear ? (x1 - 128) >> 8 : x1 >> 8;
    const int lowest = bilinear ? -1 : 0;
    const int skipLeft = sourceFirst < lowest ? lowest - sourceFirst : 0;
    const int inside = std::min(length, sourceWidth - sourceFirst) - skipLeft;
    if (inside <= 0)
        return true;
    if (inside > kMovedRowMax)
        return false;

    rows.m_Source = &CAggRenderingBufferFrameProperty::GetFor(source)->m_Buffer;
    rows.m_Inverse = &inverse;
    rows.m_Tint = tint;
    rows.m_SkipLeft = skipLeft;
    rows.m_Inside = inside;
    rows.m_SourceFirst = sourceFirst;
    rows.m_SourceWidth = sourceWidth;
    rows.m_SourceHeight = sourceHeight;
    rows.m_FractionX = (x1 - 128) & 255;
#if defined(MW_AVX512_ROWS)
    if (g_BlitXMovedRows >= 4 && bilinear && Blend == AGG_BLEND_SPAN_NORMAL && ProcessorHasAvx512() &&
        DrawMovedBilinearNormalAvx512(rows))
        return true;
    if (g_BlitXMovedRows >= 3 && bilinear && Blend == AGG_BLEND_SPAN_NORMAL && ProcessorHasAvx2() &&
        DrawMovedBilinearNormalColumnsAvx2(rows))
        return true;
#endif
#if defined(MW_AVX2_ROWS)
    if (g_BlitXMovedRows >= 2 && ProcessorHasAvx2()) {
        if (bilinear && Blend == AGG_BLEND_SPAN_NORMAL)
            DrawMovedBilinearNormalAvx2(rows);
        else if (bilinear)
            DrawMovedBilinearAvx2<Blend>(rows);
        else if (Blend == AGG_BLEND_SPAN_NORMAL)
            DrawMovedRowsNormalAvx2(rows);
        else
            DrawMovedRowsPortable<Blend>(rows);
        return true;
    }
#endif
    if (bilinear)
        DrawMovedBilinearPortable<Blend>(rows);
    else
        DrawMovedRowsPortable<Blend>(rows);
    return true;
}

// ---- pictures that are only scaled (and moved) ------------------------------------------------
// A picture scaled without a turn or a mirror is still an upright rectangle: the rasteriser
// gives every row one span over the same columns, at the covers of a moved picture. Along a
// span the sampler's positions are the interpolator's steps from the span's first pixel, the
// same for every row (the scale has no part across in the position down), so they are worked
// out once per blit: each pixel's source column and distance across. Down, each row has one
// position. Under smoothing a row's colours go down first over the source columns it reaches,
// then across at each pixel's own column and weights (the rows of sixteen go across first, as
// the moved ones do, each pixel's picks and weights worked out once a blit).
struct CScaledColumns
{
    int m_Length;       // the span's pixels
    int m_FirstColumn;  // the lowest column any pixel reads (under smoothing, a left neighbour)
    int m_Count;        // columns from the first that the pixels read, the last right neighbours included
    int m_Columns[kMovedRowMax];    // per pixel, less m_FirstColumn
    int32_t m_Weights[kMovedRowMax]; // per pixel, smoothing: (256 - fx) | fx << 16
};

// The sampler's positions along a span of length pixels from the first: false when the pixels
// would read more columns than the row buffers hold.
bool WorkOutScaledColumns(const agg::trans_affine& inverse, int first, int length, bool bilinear,
                          CScaledColumns& columns)
{
    agg::trans_affine transform = inverse;
    Interpolator interpolator(transform);
    interpolator.begin(first + 0.5, 0.5, unsigned(length));
    int lowest = 0, highest = 0;
    for (int j = 0; j < length; ++j, ++interpolator) {
        int x, y;
        interpolator.coordinates(&x, &y);
        if (bilinear)
            x -= 128;
        const int column = x >> 8;
        columns.m_Columns[j] = column;
        columns.m_Weights[j] = int32_t(uint32_t(256 - (x & 255)) | (uint32_t(x & 255) << 16));
        lowest = j == 0 ? column : std::min(lowest, column);
        highest = j == 0 ? column : std::max(highest, column);
    }
    columns.m_Length = length;
    columns.m_FirstColumn = lowest;
    columns.m_Count = highest - lowest + (bilinear ? 2 : 1);
    if (columns.m_Count > kMovedRowMax)
        return false;
    for (int j = 0; j < length; ++j)
        columns.m_Columns[j] -= lowest;
    return true;
}

// A scaled row's colours, nearest sampling: the source pixel under each pixel's centre, clear
// outside the source.
void ScaledNearestColours(const CScaledColumns& columns, const uint8_t* sourceRow, int sourceWidth, uint8_t* out)
{
    for (int j = 0; j < columns.m_Length; ++j) {
        const int column = columns.m_FirstColumn + columns.m_Columns[j];
        if (sourceRow && column >= 0 && column < sourceWidth)
            memcpy(out + 4 * j, sourceRow + 4 * column, 4);
        else
            memset(out + 4 * j, 0, 4);
    }
}

// A scaled row's colours under smoothing, one pixel at a time: each column's sums down
// (upper x (256 - fy) + lower x fy, 0 outside the source), then across with each pixel's
// weights, (32,768 + left x (256 - fx) + right x fx) >> 16.
void ScaledBilinearColoursPortable(const CScaledColumns& columns, const CBilinearRow& row, int sourceWidth,
                                   uint8_t* out)
{
    uint32_t down[4 * kMovedRowMax];
    const uint32_t fy = uint32_t(row.m_FractionY);
    for (int k = 0; k < columns.m_Count; ++k) {
        const int column = columns.m_FirstColumn + k;
        const bool inside = column >= 0 && column < sourceWidth;
        for (int n = 0; n < 4; ++n) {
            const size_t at = size_t(4 * column + n);
            down[4 * k + n] = inside ? (row.m_Upper ? row.m_Upper[at] * (256 - fy) : 0) +
                                       (row.m_Lower ? row.m_Lower[at] * fy : 0)
                                     : 0;
        }
    }
    for (int j = 0; j < columns.m_Length; ++j) {
        const uint32_t* d = down + 4 * columns.m_Columns[j];
        const uint32_t weights = uint32_t(columns.m_Weights[j]);
        const uint32_t left = weights & 0xFFFF, right = weights >> 16;
        for (int n = 0; n < 4; ++n)
            out[4 * j + n] = uint8_t((32768 + d[n] * left + d[4 + n] * right) >> 16);
    }
}

#if defined(MW_AVX2_ROWS)
// The same under AVX2: the columns' sums down less 32,768 in 16-bit lanes (the moved rows'
// step), then four pixels a register, each 128-bit half one pixel: its left and right columns'
// sums paired by channel, one multiply-add with its weights.
__attribute__((target("avx2"))) void ScaledBilinearColoursAvx2(const CScaledColumns& columns, const CBilinearRow& row,
                                                               int sourceWidth, uint8_t* out)
{
    alignas(32) int16_t down[4 * (kMovedRowMax + 1)];
    CBilinearRow from = row;
    from.m_Column = columns.m_FirstColumn;
    BilinearDownAvx2(from, columns.m_Count - 1, sourceWidth, down);
    const __m256i byChannel = _mm256_setr_epi8(0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15,
                                               0, 1, 8, 9, 2, 3, 10, 11, 4, 5, 12, 13, 6, 7, 14, 15);
    const __m256i rounding = _mm256_set1_epi32(kBilinearOffset);
    const int* at = columns.m_Columns;
    const int32_t* weights = columns.m_Weights;
    // Pixels j and j + 4 share a register, so that the packs put the eight back in order.
    auto two = [&](int j) __attribute__((target("avx2"))) {
        const __m256i sums = _mm256_inserti128_si256(
            _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(down + 4 * at[j]))),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(down + 4 * at[j + 4])), 1);
        const __m256i pair = _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_set1_epi32(weights[j])),
                                                     _mm_set1_epi32(weights[j + 4]), 1);
        const __m256i products = _mm256_madd_epi16(_mm256_shuffle_epi8(sums, byChannel), pair);
        return _mm256_srli_epi32(_mm256_add_epi32(products, rounding), 16);
    };
    int j = 0;
    for (; j + 8 <= columns.m_Length; j += 8) {
        const __m256i low = _mm256_packus_epi32(two(j), two(j + 1));
        const __m256i high = _mm256_packus_epi32(two(j + 2), two(j + 3));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * j), _mm256_packus_epi16(low, high));
    }
    for (; j < columns.m_Length; ++j) {
        const int16_t* d = down + 4 * at[j];
        const int left = weights[j] & 0xFFFF, right = weights[j] >> 16;
        for (int n = 0; n < 4; ++n)
            out[4 * j + n] = uint8_t((d[n] * left + d[4 + n] * right + kBilinearOffset) >> 16);
    }
}
#endif

#if defined(MW_AVX512_ROWS)
// The halves of the scaled rows from the sampler's positions along them, eight pixels at once:
// false when a half's pixels reach past sixteen columns from its first (pictures shrunk to about
// half their size).
MW_TARGET_AVX512 bool SetScaledHalves(const CScaledColumns& columns, CSmoothedHalves& halves)
{
    // Each pixel's 16-bit word (the low one of its 32-bit lane) over the four words of its
    // 64-bit lane, for its picks and its weights as SetPixel lays them out.
    struct CSpread
    {
        alignas(64) uint16_t m_Words[32];
        CSpread()
        {
            for (int i = 0; i < 32; ++i)
                m_Words[i] = uint16_t(2 * (i / 4));
        }
    };
    static const CSpread s_Spread;
    const __m512i spread = _mm512_load_si512(s_Spread.m_Words);
    const __m512i channels = _mm512_set1_epi64(0x0303020201010000ll);
    const __m512i zero = _mm512_setzero_si512(), one = _mm512_set1_epi32(1);
    const int length = columns.m_Length;
    for (int half = 0; 8 * half < length; ++half) {
        const int first = 8 * half, count = std::min(8, length - first);
        const __mmask16 inside = __mmask16((1u << count) - 1);
        const int column = columns.m_Columns[first];
        halves.m_Column[half] = columns.m_FirstColumn + column;
        // The half's eight pixels in the low eight 32-bit lanes; those past the row's last (and
        // the upper lanes) take the last one's place.
        const __m512i columnsRead = _mm512_mask_loadu_epi32(_mm512_set1_epi32(columns.m_Columns[first + count - 1]),
                                                            inside, columns.m_Columns + first);
        const __m512i weightsRead = _mm512_mask_loadu_epi32(_mm512_set1_epi32(columns.m_Weights[first + count - 1]),
                                                            inside, columns.m_Weights + first);
        const __m512i left = _mm512_sub_epi32(columnsRead, _mm512_set1_epi32(column));
        const __m512i fx = _mm512_maskz_srli_epi32(0xFFFF, weightsRead, 16);
        // The right neighbours one column further, the same one under fx 0.
        const __mmask16 between = _mm512_cmpneq_epi32_mask(fx, zero);
        const __m512i right = _mm512_mask_add_epi32(left, between, left, one);
        if (_mm512_cmplt_epi32_mask(left, zero) || _mm512_cmpgt_epi32_mask(right, _mm512_set1_epi32(15)))
            return false;
        // Per pixel the word 4 x left | 4 x right << 8, and (256 - fx) | fx << 8 (255 | 1 << 8
        // under fx 0).
        const __m512i picks =
            _mm512_or_si512(_mm512_maskz_slli_epi32(0xFFFF, left, 2), _mm512_maskz_slli_epi32(0xFFFF, right, 10));
        const __m512i weights = _mm512_mask_blend_epi32(
            between, _mm512_set1_epi32(255 | (1 << 8)),
            _mm512_or_si512(_mm512_sub_epi32(_mm512_set1_epi32(256), fx), _mm512_maskz_slli_epi32(0xFFFF, fx, 8)));
        _mm512_store_si512(halves.m_Picks[half], _mm512_add_epi8(_mm512_permutexvar_epi16(spread, picks), channels));
        _mm512_store_si512(halves.m_Weights[half], _mm512_permutexvar_epi16(spread, weights));
    }
    return true;
}
#endif

// Draws the scaled picture row by row: the covers of its upright rectangle, colours by nearest
// or bilinear sampling at the positions worked out once, through the same blend the rasterised
// path would use. False, before anything is drawn, when a row is too wide for the row buffers,
// so that the caller takes the rasterised path.
template <EAggFrameBlend Blend>
bool DrawScaled(CAggRenderingBufferFrameProperty::Buffer& destination, CFrame* source,
                const agg::trans_affine& inverse, const double corners[4][2], const uint8_t tint[4], bool bilinear)
{
    CMovedRows rows;
    int length;
    if (!SetMovedRectangle(destination, corners, rows, length))
        return true;
    const int first = rows.m_First;
    if (length > kMovedRowMax)
        return false;
    // Per blit, not on the stack: two arrays of the widest row.
    static thread_local CScaledColumns s_Columns;
    CScaledColumns& columns = s_Columns;
    if (!WorkOutScaledColumns(inverse, first, length, bilinear, columns))
        return false;

    rows.m_Source = &CAggRenderingBufferFrameProperty::GetFor(source)->m_Buffer;
    rows.m_Inverse = &inverse;
    rows.m_Tint = tint;
    rows.m_SkipLeft = 0;
    rows.m_Inside = length;
    rows.m_SourceFirst = columns.m_FirstColumn;
    rows.m_SourceWidth = int(source->GetWidth());
    rows.m_SourceHeight = int(source->GetHeight());
    rows.m_FractionX = 0;
#if defined(MW_AVX512_ROWS)
    if (bilinear && Blend == AGG_BLEND_SPAN_NORMAL && g_BlitXMovedRows >= 4 && ProcessorHasAvx512()) {
        static thread_local CSmoothedHalves s_Halves;
        if (SetScaledHalves(columns, s_Halves)) {
            DrawSmoothedColumnsAvx512<false>(rows, s_Halves, SmoothedSamples(rows).data());
            return true;
        }
    }
#endif
#if defined(MW_AVX2_ROWS)
    const bool wide = g_BlitXMovedRows >= 2 && ProcessorHasAvx2();
#endif
    alignas(32) uint8_t colours[4 * kMovedRowMax];
    ForEachMovedRow(rows, bilinear ? 128 : 0, [&](int row, int sample, const uint8_t* covers) {
        const int sourceRow = sample >> 8;
        uint8_t* d = destination.row_ptr(row) + 4 * first;
        if (bilinear) {
            CBilinearRow bilinearRow;
            if (!SetBilinearRow(rows, sample, columns.m_FirstColumn, 0, bilinearRow))
                return;
#if defined(MW_AVX2_ROWS)
            if (wide)
                ScaledBilinearColoursAvx2(columns, bilinearRow, rows.m_SourceWidth, colours);
            else
#endif
                ScaledBilinearColoursPortable(columns, bilinearRow, rows.m_SourceWidth, colours);
        } else {
            if (sourceRow < 0 || sourceRow >= rows.m_SourceHeight)
                return;
            ScaledNearestColours(columns, rows.m_Source->row_ptr(sourceRow), rows.m_SourceWidth, colours);
        }
#if defined(MW_AVX2_ROWS)
        if (wide && Blend == AGG_BLEND_SPAN_NORMAL) {
            BlendRowNormalAvx2(d, colours, length, covers);
            return;
        }
#endif
        BlendMovedRow<Blend>(d, colours, length, covers, tint);
    });
    return true;
}

template <EAggFrameBlend Blend>
bool DrawUnturned(bool moved, CAggRenderingBufferFrameProperty::Buffer& destination, CFrame* source,
                  const agg::trans_affine& inverse, const double corners[4][2], const uint8_t tint[4], bool bilinear)
{
    return moved ? DrawMoved<Blend>(destination, source, inverse, corners, tint, bilinear)
                 : DrawScaled<Blend>(destination, source, inverse, corners, tint, bilinear);
}

} // namespace

void CFrame::SBlitXAgg(CFrame* destination, CFrame* source, float x, float y, float originX, float originY,
                       float scaleX, float scaleY, float angle, const uint8_t tint[4], bool additive,
                       CRect& destinationRect, uint32_t draw)
{
    CMonitorScope aggMonitor(GetFrameMonitors().m_BlitXAgg);
    GetFrameMonitors().m_BlitXSetup.Start();

    // Source pixel coordinates to destination pixel coordinates: origin to (0, 0), scale,
    // rotate, move to (x, y).
    agg::trans_affine transform;
    if (originX != 0.0f || originY != 0.0f)
        transform *= agg::trans_affine_translation(-originX, -originY);
    if (scaleX != 1.0f || scaleY != 1.0f)
        transform *= agg::trans_affine_scaling(scaleX, scaleY);
    if (angle != 0.0f) {
        const double cosine = FastCos(angle), sine = FastSin(angle);
        transform *= agg::trans_affine(cosine, sine, -sine, cosine, 0.0, 0.0);
    }
    if (x != 0.0f || y != 0.0f)
        transform *= agg::trans_affine_translation(x, y);

    const double w = source->GetWidth(), h = source->GetHeight();
    double corners[4][2] = { { 0.0, 0.0 }, { w, 0.0 }, { w, h }, { 0.0, h } };
    for (auto& corner : corners)
        transform.transform(&corner[0], &corner[1]);
    int left = FloorToInt(corners[0][0]), top = FloorToInt(corners[0][1]);
    int right = CeilToInt(corners[0][0]), bottom = CeilToInt(corners[0][1]);
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, FloorToInt(corners[i][0]));
        top = std::min(top, FloorToInt(corners[i][1]));
        right = std::max(right, CeilToInt(corners[i][0]));
        bottom = std::max(bottom, CeilToInt(corners[i][1]));
    }
    destinationRect.Set(left, top, right, bottom);

    // 8-bit destinations need the game palette to widen and narrow their pixels.
    const int bits = int(destination->GetBitsPerPixel());
    const uint8_t* palette = bits == 8 && GetGamePalette().HasData() ? GetGamePalette().GetData() : nullptr;
    const bool depthDrawable = bits == 32 || bits == 24 || bits == 16 || (bits == 8 && palette);
    const bool drawable = draw && destination->GetPixels() && source->GetPixels() && depthDrawable &&
                          source->GetBitsPerPixel() == 32 &&
                          destination->GetWidth() && destination->GetHeight() && source->GetWidth() &&
                          source->GetHeight() && (source->GetFormat() & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN;
    // Without smoothing an additive blit has no sampler: nothing is drawn.
    if (!drawable || (additive && !g_BlitXSmoothing)) {
        GetFrameMonitors().m_BlitXSetup.Stop();
        return;
    }

    CAggRenderingBufferFrameProperty::Buffer& movedBuffer =
        CAggRenderingBufferFrameProperty::GetFor(destination)->m_Buffer;
    // A picture that is only moved, or only scaled, is drawn row by row; a turned or mirrored one
    // (or one whose rows the row path refuses) takes the rasterised path below.
    const bool moved = transform.sx == 1.0 && transform.sy == 1.0 && transform.shx == 0.0 && transform.shy == 0.0;
    const bool scaledOnly = transform.sx > 0.0 && transform.sy > 0.0 && transform.shx == 0.0 && transform.shy == 0.0;
    if (scaledOnly && bits == 32 && g_BlitXMovedRows) {
        agg::trans_affine inverse = transform;
        inverse.invert();
        const bool white = tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
        const bool bilinear = g_BlitXSmoothing != 0;
        GetFrameMonitors().m_BlitXSetup.Stop();
        if (additive ? DrawUnturned<AGG_BLEND_SPAN_TINTED_ADDITIVE>(moved, movedBuffer, source, inverse, corners, tint, bilinear)
            : white  ? DrawUnturned<AGG_BLEND_SPAN_NORMAL>(moved, movedBuffer, source, inverse, corners, tint, bilinear)
                     : DrawUnturned<AGG_BLEND_SPAN_TINTED>(moved, movedBuffer, source, inverse, corners, tint, bilinear))
            return;
        GetFrameMonitors().m_BlitXSetup.Start();
    }

    CBlitXRenderState& state = GetBlitXRenderState();
    assert(!state.m_Busy);
    state.m_Busy = true;
    agg::rasterizer_scanline_aa<>& rasterizer = state.m_Rasterizer;
    rasterizer.reset();
    rasterizer.clip_box(0, 0, destination->GetWidth(), destination->GetHeight());
    rasterizer.move_to_d(corners[0][0], corners[0][1]);
    for (int i = 1; i < 4; ++i)
        rasterizer.line_to_d(corners[i][0], corners[i][1]);
    rasterizer.close_polygon();

    agg::trans_affine inverse = transform;
    inverse.invert();
    Interpolator interpolator(inverse);
    CAggRenderingBufferFrameProperty::Buffer& sourceBuffer = CAggRenderingBufferFrameProperty::GetFor(source)->m_Buffer;
    CAggRenderingBufferFrameProperty::Buffer& destinationBuffer =
        CAggRenderingBufferFrameProperty::GetFor(destination)->m_Buffer;
    SourceFormat sourceFormat(sourceBuffer);
    // Outside the source everything is transparent, so edges blend out under bilinear sampling.
    SourceAccessor accessor(sourceFormat, agg::rgba8(0, 0, 0, 0));
    GetFrameMonitors().m_BlitXSetup.Stop();

    if (g_BlitXSmoothing && g_BlitXAffineSpans) {
        CBilinearAffineSpans spans(sourceBuffer, interpolator, g_BlitXAffineSpans);
        RenderAnyDepth(state, destinationBuffer, bits, spans, tint, additive, palette);
    } else if (g_BlitXSmoothing) {
        agg::span_image_filter_rgba_bilinear<SourceAccessor, Interpolator> spans(accessor, interpolator);
        RenderAnyDepth(state, destinationBuffer, bits, spans, tint, additive, palette);
    } else {
        agg::span_image_filter_rgba_nn<SourceAccessor, Interpolator> spans(accessor, interpolator);
        RenderAnyDepth(state, destinationBuffer, bits, spans, tint, false, palette);
    }
    state.m_Busy = false;
}

int CFrame::BlitX(CBlitXParams& params)
{
    CMonitorScope monitor(GetFrameMonitors().m_BlitX);
    CFrameInterface* sourceFrame = params.m_Source;
    if (!sourceFrame)
        return 0;
    const CPixelColor& tint = params.m_Tint;

    // Pictures too faint to see are passed over without touching a pixel.
    const CMaxAlphaFrameProperty* maxAlpha = GetMaxAlphaFrameProperty(sourceFrame);
    const uint32_t largestAlpha = maxAlpha ? maxAlpha->m_MaxAlpha : 255;
    if (((largestAlpha * tint.m_Alpha) >> 8) <= 8)
        return 1;
    if (sourceFrame == this || !(params.m_ScaleX > 0.0f) || !(params.m_ScaleY > 0.0f))
        return 0;
    // Only plain frames can be drawn (and made 32 bits deep in place).
    if (!sourceFrame->IsKindOf(CFrame::SGetClassInfo()))
        return 1;
    CFrame* source = static_cast<CFrame*>(sourceFrame);

    if (source->GetBitsPerPixel() != 32) {
        // Made 32 bits deep for good. A source "Normal" cannot draw into 32 bits (a run-length
        // form) is left as it is and not drawn, rather than replaced by an empty picture.
        CBlitType* normal = CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
        CFrame converted;
        converted.Create(uint32_t(source->GetWidth()), uint32_t(source->GetHeight()), 32);
        if (!normal || !source->GetPixels() || !converted.GetPixels() || !normal->GetBlitFunction(source, &converted))
            return 1;
        const int xOffset = source->GetXOffset(), yOffset = source->GetYOffset();
        converted.BlitAt(source, -xOffset, -yOffset, normal);
        CRect bounds;
        converted.GetBounds(bounds);
        source->CopyRect(&converted, bounds);
        source->SetOffset(xOffset, yOffset);
    }

    SetCurrentTintColor(tint.m_Red, tint.m_Green, tint.m_Blue, tint.m_Alpha);

    float scaleX = params.m_ScaleX, scaleY = params.m_ScaleY;
    const bool scaled = scaleX != 1.0f || scaleY != 1.0f;
    if (scaled) {
        if (CMipMapFrameProperty* mipMap = GetMipMapFrameProperty(source))
            source = mipMap->SelectLevel(scaleX, scaleY);
    }

    const bool mirrored = (params.m_Flags & (CBlitXParams::kMirrorX | CBlitXParams::kMirrorY)) != 0;
    const bool wholePosition = roundf(params.m_X) == params.m_X && roundf(params.m_Y) == params.m_Y;
    if (!scaled && !(fabsf(params.m_Angle) > 0.5f) && !mirrored && wholePosition) {
        CMonitorScope fastMonitor(GetFrameMonitors().m_BlitXFast);
        const float fx = params.m_X - params.m_OriginX, fy = params.m_Y - params.m_OriginY;
        if (params.m_Draw) {
            if (params.m_Flags & CBlitXParams::kAdditiveTint) {
                if (CBlitType* type = FindTintBlitType(TINT_BLIT_ADD))
                    BlitAt(source, int(fx), int(fy), type);
            } else if (tint.m_Red == 255 && tint.m_Green == 255 && tint.m_Blue == 255) {
                if (CBlitType* type = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK)) {
                    type->SetAlpha(float(tint.m_Alpha) / 255.0f);
                    BlitAt(source, int(fx), int(fy), type);
                    type->SetAlpha(1.0f);
                }
            } else if (CBlitType* type = FindTintBlitType(TINT_BLIT_MULTIPLY)) {
                BlitAt(source, int(fx), int(fy), type);
            }
        }
        const float left = fx + float(source->GetXOffset()), top = fy + float(source->GetYOffset());
        params.m_DestRect.Set(int(left), int(top), int(left + float(source->GetWidth())),
                              int(top + float(source->GetHeight())));
        return 1;
    }

    // Far-off pictures: further outside than the scaled diagonal.
    const float diagonalX = float(source->GetWidth()) * scaleX, diagonalY = float(source->GetHeight()) * scaleY;
    const float diagonal2 = diagonalX * diagonalX + diagonalY * diagonalY;
    auto outside = [diagonal2](float position, float size) {
        if (position < 0.0f)
            return position * position > diagonal2;
        const float beyond = position - size;
        return beyond > 0.0f && beyond * beyond > diagonal2;
    };
    if (outside(params.m_X, float(m_Width)) || outside(params.m_Y, float(m_Height))) {
        params.m_DestRect.Set(0, 0, 0, 0);
        return 1;
    }
    if (params.m_Flags & CBlitXParams::kMirrorX)
        scaleX = -scaleX;
    if (params.m_Flags & CBlitXParams::kMirrorY)
        scaleY = -scaleY;
    const uint8_t tintBytes[4] = { tint.m_Red, tint.m_Green, tint.m_Blue, tint.m_Alpha };
    SBlitXAgg(this, source, params.m_X, params.m_Y, params.m_OriginX - float(source->GetXOffset()),
              params.m_OriginY - float(source->GetYOffset()), scaleX, scaleY, params.m_Angle * 0.017453292f, tintBytes,
              (params.m_Flags & CBlitXParams::kAdditiveTint) != 0, params.m_DestRect, params.m_Draw);
    return 1;
}
