// The row walks the blend modes' plain-row and run-length functions share: the set-up with its
// entry rule, a pixel-by-pixel conversion, whole-row copies, and the run-length pairs that
// draw plane 0 and then planes 4 and 3 through consecutive span tables.
#pragma once

#include "BlitShared.h"

#include <stdint.h>
#include <string.h>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Calls loop(rows) when the rectangles leave anything to draw; always answers 0.
template <typename Loop>
inline int DrawPlainRows(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                         const CRect& destinationRect, Loop loop)
{
    CPlainRows rows;
    if (SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        loop(rows);
    return 0;
}

// The same after the entry rule: loop(rows, fullAlpha), the current alpha row already set when
// the type's alpha is not exactly 1.0 (even when nothing is drawn).
template <typename Loop>
inline int DrawPlainRowsByAlpha(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                                const CRect& destinationRect, CBlitType* blitType, Loop loop)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    return DrawPlainRows(source, sourceRect, destination, destinationRect,
                         [&loop, fullAlpha](const CPlainRows& rows) { loop(rows, fullAlpha); });
}

// convert(source pixel, destination pixel) for every pixel of every row, left to right.
template <uint32_t SourceBytes, uint32_t DestinationBytes, typename Convert>
inline void ConvertRows(const CPlainRows& rows, Convert convert)
{
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        for (int32_t x = 0; x < rows.m_Width; ++x)
            convert(s + SourceBytes * x, d + DestinationBytes * x);
}

// Each row's width x bytesPerPixel bytes as one block. Rows that lie back to back in both frames
// go as one copy when the two blocks do not overlap (overlapping rows are moved row by row, the
// order a row-wise copy has always had).
inline void CopyRows(const CPlainRows& rows, uint32_t bytesPerPixel)
{
    const size_t rowBytes = size_t(rows.m_Width) * bytesPerPixel;
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    if (size_t(rows.m_SourceStep) == rowBytes && size_t(rows.m_DestinationStep) == rowBytes) {
        const size_t total = rowBytes * size_t(rows.m_Height);
        const uintptr_t from = uintptr_t(s), to = uintptr_t(d);
        if (to + total <= from || from + total <= to) {
            memcpy(d, s, total);
            return;
        }
    }
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        memmove(d, s, rowBytes);
}

// The rows as one long row when they lie back to back in both frames, as a whole frame's do, and
// the two blocks do not overlap; otherwise unchanged. Only for row loops whose pixels do not
// depend on where a row starts: one set-up instead of one per row, and vector steps that run on
// across the ends of rows.
inline CPlainRows JoinBackToBackRows(const CPlainRows& rows, uint32_t sourceBytes, uint32_t destinationBytes)
{
    const int64_t pixels = int64_t(rows.m_Width) * rows.m_Height;
    if (rows.m_Height < 2 || pixels > INT32_MAX || rows.m_SourceStep != int64_t(rows.m_Width) * sourceBytes
        || rows.m_DestinationStep != int64_t(rows.m_Width) * destinationBytes)
        return rows;
    const uintptr_t from = uintptr_t(rows.m_pSource), to = uintptr_t(rows.m_pDestination);
    if (!(to + uint64_t(pixels) * destinationBytes <= from || from + uint64_t(pixels) * sourceBytes <= to))
        return rows;
    CPlainRows joined = rows;
    joined.m_Width = int32_t(pixels);
    joined.m_Height = 1;
    return joined;
}

// For the vector loops that store two whole cache lines a step over long rows: asks for the
// source's and the destination's lines Distance bytes ahead. The hardware alone fetches each
// destination line only when a store reaches it, and the store waits for it (memcpy's string
// copy writes whole lines without reading them, which no ordinary store can); asked for early,
// both reads overlap the steps before. The distance that serves a loop best was measured for
// it: about 1 KB for the corrections, 512 bytes for the lighter 5-5-5 step. Prefetches never
// fault, so the addresses may lie past either frame's end.
template <uintptr_t Distance>
inline void PrefetchRowsAhead(const void* s, const void* d)
{
#if defined(__SSE__)
    const uintptr_t from = uintptr_t(s) + Distance, to = uintptr_t(d) + Distance;
    _mm_prefetch(reinterpret_cast<const char*>(from), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(from + 64), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(to), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(to + 64), _MM_HINT_T0);
#else
    (void)s;
    (void)d;
#endif
}

// True when no byte of the destination's rows lies among the source's (rows of 4-byte pixels):
// a store into a row then changes no source pixel a later load reads, so a row's blocks may be
// loaded in any order.
inline bool RowsLieApart(const uint8_t* source, int32_t sourceStep, const uint8_t* destination,
                         int32_t destinationStep, uint32_t width, int32_t height)
{
    auto extent = [width, height](const uint8_t* start, int32_t step) {
        return uintptr_t(start) + size_t(height - 1) * size_t(step) + 4 * size_t(width);
    };
    return sourceStep >= 0 && destinationStep >= 0 &&
           (extent(source, sourceStep) <= uintptr_t(destination) ||
            extent(destination, destinationStep) <= uintptr_t(source));
}

inline bool RowsLieApart(const CPlainRows& rows)
{
    return RowsLieApart(rows.m_pSource, rows.m_SourceStep, rows.m_pDestination, rows.m_DestinationStep,
                        uint32_t(rows.m_Width), rows.m_Height);
}

#if defined(__SSE2__)
// The first count (1 to 3) of four 4-byte pixels stored with plain stores: a masked store costs
// several plain ones on some processors.
inline void StoreFirstPixels(uint8_t* d, __m128i pixels, int32_t count)
{
    if (count == 1) {
        const int32_t pixel = _mm_cvtsi128_si32(pixels);
        memcpy(d, &pixel, 4);
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(d), pixels);
    if (count == 3) {
        const int32_t pixel = _mm_cvtsi128_si32(_mm_srli_si128(pixels, 8));
        memcpy(d + 8, &pixel, 4);
    }
}
#endif

#if defined(__x86_64__) || defined(__i386__)
// Eight 4-byte pixels from any address.
__attribute__((target("avx2"))) inline __m256i LoadEight(const uint8_t* at)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// The first count (1 to 3) 4-byte pixels from the address, the other lanes 0: a masked load is
// cheap where a masked store is not (StoreFirstPixels writes them back).
__attribute__((target("avx2"))) inline __m256i LoadFirstPixels(const uint8_t* at, int32_t count)
{
    const __m128i lanes = _mm_cmpgt_epi32(_mm_set1_epi32(count), _mm_setr_epi32(0, 1, 2, 3));
    return _mm256_zextsi128_si256(_mm_maskload_epi32(reinterpret_cast<const int*>(at), lanes));
}

// A row of 4 to 8 pixels as its first four (the low half) and its last four (the high half),
// which share pixels when the row is shorter than eight: a row loaded whole this way is stored
// back the same way, a shared pixel getting the same value from each half.
__attribute__((target("avx2"))) inline __m256i LoadFirstAndLastFour(const uint8_t* row, int32_t width)
{
    return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(row + 4 * (width - 4)),
                               reinterpret_cast<const __m128i*>(row));
}

__attribute__((target("avx2"))) inline void StoreFirstAndLastFour(uint8_t* row, int32_t width, __m256i pixels)
{
    _mm256_storeu2_m128i(reinterpret_cast<__m128i*>(row + 4 * (width - 4)), reinterpret_cast<__m128i*>(row), pixels);
}
#endif

// Whether a blit's rows of rowBytes each ask for the next row's destination lines before they
// draw one. A sprite's short rows lie a frame's stride apart, too few lines a row for the
// hardware to see the pattern, so each row's first destination loads would wait on memory; a
// long row's lines follow one another and the hardware fetches them unasked. A row of a cache
// line or less (a glyph's) is drawn in a few steps: the next row's loads follow too soon for a
// prefetch to gain anything, and asking costs a tenth of such a row.
inline bool PrefetchesNextRows(uint32_t rowBytes, int32_t height)
{
    return rowBytes > 64 && rowBytes <= 1024 && height > 1;
}

// Asks for every cache line of the rowBytes that start step bytes from row (the next row's,
// for a row and its frame's step). Prefetches never fault, so that row may lie past a frame's
// end; its address is worked out as a number, never as a pointer past the frame.
inline void PrefetchNextRow(const void* row, intptr_t step, uint32_t rowBytes)
{
#if defined(__SSE__)
    const uintptr_t next = uintptr_t(row) + uintptr_t(step);
    const uintptr_t first = next & ~uintptr_t(63), last = next + rowBytes - 1;
    for (uintptr_t line = first; line <= last; line += 64)
        _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
#else
    (void)row;
    (void)step;
    (void)rowBytes;
#endif
}

// How many of a row's first pixels a vector loop takes one at a time so that its steps store on
// multiples of alignment bytes (a power of two) of the destination d: at most width, and 0 when
// d is not a whole number of pixels away from such a multiple. A store that straddles two cache
// lines costs about as much as two.
inline int32_t PixelsBeforeAlignedStores(const uint8_t* d, uint32_t bytesPerPixel, uint32_t alignment, int32_t width)
{
    const uint32_t gap = uint32_t(alignment - (uintptr_t(d) & (alignment - 1))) & (alignment - 1);
    if (gap % bytesPerPixel)
        return 0;
    const int32_t pixels = int32_t(gap / bytesPerPixel);
    return pixels < width ? pixels : width;
}

// The run-length pairs of 16- and 24-bit sources: plane 0 through tables[0] (literal) and
// tables[1] (repeat) when it has data, then planes 4 and 3 through tables[2] and tables[3] when
// both have data.
inline void WalkOpaqueAndAlphaPlanes(uint32_t sourceBytes, CFrameInterface* source, const CRect& sourceRect,
                                     CFrameInterface* destination, const CRect& destinationRect,
                                     const SpanTable* tables)
{
    WalkRunLengthPlane(RunLengthPlane0(source), sourceBytes, source, sourceRect, destination, destinationRect,
                       tables[0], tables[1]);
    WalkRunLengthPlane(RunLengthAlphaPlane(source), sourceBytes, source, sourceRect, destination, destinationRect,
                       tables[2], tables[3]);
}
