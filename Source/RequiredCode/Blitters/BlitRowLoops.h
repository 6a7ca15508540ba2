// The row walks the blend modes' plain-row and run-length functions share: the set-up with its
// entry rule, a pixel-by-pixel conversion, whole-row copies, and the run-length pairs that
// draw plane 0 and then planes 4 and 3 through consecutive span tables.
#pragma once

#include "BlitShared.h"

#include <stdint.h>
#include <string.h>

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
