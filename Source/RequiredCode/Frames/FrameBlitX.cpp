// The frame's transformed blit: a fast path through BlitAt with a tinted blend mode for
// untransformed pictures at whole positions, and an anti-grain path that renders the picture as
// an image-filled quadrilateral for everything else. Pictures only moved to a position between
// pixels (nearest sampling) skip the rasteriser: their rows are drawn directly, to its bytes.
// Destinations of 8, 16 and 24 bits get the 32-bit picture converted to their depth.
#include "Frame.h"

#include "AggRenderingBufferFrameProperty.h"
#include "BlitType.h"
#include "ColorPacking.h"
#include "ColorTables.h"
#include "MathUtil.h"
#include "MaxAlphaFrameProperty.h"
#include "MipMapFrameProperty.h"
#include "PerformanceMonitor.h"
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
#include <string.h>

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

// Renders the rasterised outline with samples of the source through the blend.
template <EAggFrameBlend Blend, class SpanGenerator>
void RenderSpans(CBlitXRenderState& state, CAggRenderingBufferFrameProperty::Buffer& destination,
                 SpanGenerator& spans, const uint8_t tint[4])
{
    CAggFramePixelFormat<Blend> format(destination, tint);
    agg::renderer_base<CAggFramePixelFormat<Blend>> renderer(format);
    agg::render_scanlines_aa(state.m_Rasterizer, state.m_Scanline, renderer, state.m_Spans, spans);
}

template <class SpanGenerator>
void RenderWithBlender(CBlitXRenderState& state, CAggRenderingBufferFrameProperty::Buffer& destination,
                       SpanGenerator& spans, const uint8_t tint[4], bool additive)
{
    const bool white = tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
    if (additive)
        RenderSpans<AGG_BLEND_SPAN_TINTED_ADDITIVE>(state, destination, spans, tint);
    else if (white)
        RenderSpans<AGG_BLEND_SPAN_NORMAL>(state, destination, spans, tint);
    else
        RenderSpans<AGG_BLEND_SPAN_TINTED>(state, destination, spans, tint);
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

bool MovedRowsHaveAvx2()
{
    static const bool s_HasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return s_HasAvx2;
}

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

// The plain blend over a row, eight pixels a step; a row of more than eight whose width is not a
// multiple of eight ends with a block of its last eight, taken from the destination as it was
// before the row and stored after it (the pixels it shares with the block before get the same
// values again). A row of fewer than eight is one masked block: its other lanes read as clear
// pixels, which the blend leaves alone, and are never stored.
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
    const bool lastEight = (count & 7) != 0;
    const int last = count - 8;
    __m256i lastDestination = _mm256_setzero_si256();
    if (lastEight)
        lastDestination = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + 4 * last));
    const __m256i clearAbove = _mm256_set1_epi32(4);
    for (int i = 0; i + 8 <= count; i += 8) {
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * i));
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
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * last));
    const __m256i alphas = _mm256_srli_epi32(pixels, 24);
    const __m256i notClear = _mm256_cmpgt_epi32(alphas, clearAbove);
    if (_mm256_movemask_epi8(notClear) == 0)
        return;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 4 * last),
                        BlendEightMoved(lastDestination, pixels, alphas, notClear, covers + last));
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
        else
            BlendSpanTinted(p, uint32_t(n), colours, c, 0, tint);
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
// every row covers and the span's pixels that have a source pixel.
struct CMovedRows
{
    CAggRenderingBufferFrameProperty::Buffer* m_Destination;
    CAggRenderingBufferFrameProperty::Buffer* m_Source;
    const agg::trans_affine*                  m_Inverse;
    const uint8_t*                            m_Tint;
    int m_Top, m_Bottom;
    int m_LeftCell, m_LeftFraction, m_RightCell, m_RightFraction;
    int m_First, m_SkipLeft, m_Inside, m_SourceFirst, m_SourceHeight;
};

// The row loop: each row's covers (from the edges at the row's covered height), its source row
// (the sampler's, at the row's centre) and the row blend given. The AVX2 caller takes it in
// whole (flatten), so that the loop, rows and all, runs without a change of vector width.
template <class RowBlend>
inline void DrawMovedRows(const CMovedRows& rows, const RowBlend& blendRow)
{
    // The covers of a row at the covered height h (1 to 256 in 1/256 pixel) for the span's
    // pixels that have a source pixel; the rows between the top and bottom ones share theirs.
    uint8_t covers[kMovedRowMax];
    int coversHeight = -1;
    const int origin = rows.m_First + rows.m_SkipLeft, inside = rows.m_Inside;
    auto set = [&](int x, int area) {
        if (x >= origin && x < origin + inside)
            covers[size_t(x - origin)] = CellAlpha(area);
    };
    const int firstRow = rows.m_Top >> 8, lastRow = (rows.m_Bottom - 1) >> 8;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int covered = std::min(rows.m_Bottom, (row + 1) * 256) - std::max(rows.m_Top, row * 256);
        if (covered <= 0)
            continue;
        double sampleX = rows.m_First + 0.5, sampleY = row + 0.5;
        rows.m_Inverse->transform(&sampleX, &sampleY);
        const int sourceRow = RoundHalfAway(sampleY * 256.0) >> 8;
        // Outside the source every sample is clear, and clear samples leave the pixel alone.
        if (sourceRow < 0 || sourceRow >= rows.m_SourceHeight)
            continue;
        if (covered != coversHeight) {
            // The pixels between the edge cells at the row's covered height, then the edge cells.
            memset(covers, CellAlpha(-covered * 512), size_t(inside));
            if (rows.m_LeftCell == rows.m_RightCell) {
                set(rows.m_LeftCell, -2 * covered * (rows.m_RightFraction - rows.m_LeftFraction));
            } else {
                if (rows.m_LeftFraction)
                    set(rows.m_LeftCell, -covered * 512 + 2 * rows.m_LeftFraction * covered);
                set(rows.m_RightCell, -2 * rows.m_RightFraction * covered);
            }
            coversHeight = covered;
        }
        blendRow(rows.m_Destination->row_ptr(row) + 4 * origin,
                 rows.m_Source->row_ptr(sourceRow) + 4 * (rows.m_SourceFirst + rows.m_SkipLeft), inside, covers);
    }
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

// Draws the moved picture row by row: coverage from the edges, colours by nearest sampling (the
// source pixel under each pixel's centre, nothing outside the source), through the same blend
// the rasterised path would use. False, before anything is drawn, when the sampler's steps along
// a row would not be whole pixels (a rounding tie) or the row is too wide for its buffer, so that
// the caller takes the rasterised path.
template <EAggFrameBlend Blend>
bool DrawMovedNearest(CAggRenderingBufferFrameProperty::Buffer& destination, CFrame* source,
                      const agg::trans_affine& inverse, const double corners[4][2], const uint8_t tint[4])
{
    const int width = int(destination.width()), height = int(destination.height());
    auto clamp = [](int value, int limit) { return value < 0 ? 0 : value > limit ? limit : value; };
    const int left = clamp(RoundHalfAway(corners[0][0] * 256.0), width * 256);
    const int top = clamp(RoundHalfAway(corners[0][1] * 256.0), height * 256);
    const int right = clamp(RoundHalfAway(corners[2][0] * 256.0), width * 256);
    const int bottom = clamp(RoundHalfAway(corners[2][1] * 256.0), height * 256);
    if (left >= right || top >= bottom)
        return true;
    const int leftCell = left >> 8, leftFraction = left & 255;
    const int rightCell = right >> 8, rightFraction = right & 255;
    // Every row covers the same columns: from the left cell to the right cell, the right one
    // only when the edge lies inside it.
    const int first = leftCell;
    const int last = rightFraction ? rightCell : rightCell - 1;
    const int length = last - first + 1;
    if (length <= 0)
        return true;

    // Where the sampler starts and ends a row, as it works them out: whole-pixel steps only.
    double startX = first + 0.5, startY = 0.5, endX = first + 0.5 + length, endY = 0.5;
    inverse.transform(&startX, &startY);
    inverse.transform(&endX, &endY);
    const int x1 = RoundHalfAway(startX * 256.0), x2 = RoundHalfAway(endX * 256.0);
    if (x2 - x1 != 256 * length)
        return false;
    // Source column of the span's first pixel; the span's pixels inside the source.
    const int sourceWidth = int(source->GetWidth()), sourceHeight = int(source->GetHeight());
    const int sourceFirst = x1 >> 8;
    const int skipLeft = sourceFirst < 0 ? -sourceFirst : 0;
    const int inside = std::min(length, sourceWidth - sourceFirst) - skipLeft;
    if (inside <= 0)
        return true;
    if (inside > kMovedRowMax)
        return false;

    CMovedRows rows;
    rows.m_Destination = &destination;
    rows.m_Source = &CAggRenderingBufferFrameProperty::GetFor(source)->m_Buffer;
    rows.m_Inverse = &inverse;
    rows.m_Tint = tint;
    rows.m_Top = top;
    rows.m_Bottom = bottom;
    rows.m_LeftCell = leftCell;
    rows.m_LeftFraction = leftFraction;
    rows.m_RightCell = rightCell;
    rows.m_RightFraction = rightFraction;
    rows.m_First = first;
    rows.m_SkipLeft = skipLeft;
    rows.m_Inside = inside;
    rows.m_SourceFirst = sourceFirst;
    rows.m_SourceHeight = sourceHeight;
#if defined(MW_AVX2_ROWS)
    if (Blend == AGG_BLEND_SPAN_NORMAL && g_BlitXMovedRows >= 2 && MovedRowsHaveAvx2()) {
        DrawMovedRowsNormalAvx2(rows);
        return true;
    }
#endif
    DrawMovedRowsPortable<Blend>(rows);
    return true;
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
    const bool moved = transform.sx == 1.0 && transform.sy == 1.0 && transform.shx == 0.0 && transform.shy == 0.0;
    if (moved && bits == 32 && g_BlitXMovedRows && !g_BlitXSmoothing && !additive) {
        agg::trans_affine inverse = transform;
        inverse.invert();
        const bool white = tint[0] == 255 && tint[1] == 255 && tint[2] == 255 && tint[3] == 255;
        GetFrameMonitors().m_BlitXSetup.Stop();
        if (white ? DrawMovedNearest<AGG_BLEND_SPAN_NORMAL>(movedBuffer, source, inverse, corners, tint)
                  : DrawMovedNearest<AGG_BLEND_SPAN_TINTED>(movedBuffer, source, inverse, corners, tint))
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

    if (g_BlitXSmoothing) {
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
