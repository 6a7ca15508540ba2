#include "BlitNormalScale.h"

#include "ColorTables.h"

namespace {

// One axis of a scaled copy: the destination positions [m_First, m_End) of the rectangle that
// are drawn, and the 16.16 source position of m_First. Destination positions whose sample lies
// outside the source frame, or that lie outside the destination frame, are left as they were;
// the step stays the one of the whole rectangles, so what is drawn is sampled as if nothing
// had been cut.
struct CScaleAxis
{
    int32_t     m_First = 0;        // first drawn position, counted from the rectangle's edge
    int32_t     m_End = 0;          // one past the last
    uint64_t    m_Step = 0;         // 16.16 source pixels per destination pixel
    uint64_t    m_Start = 0;        // 16.16 source coordinate (in the frame) sampled at m_First

    // False when nothing along this axis is drawn.
    bool        Set(int32_t sourceStart, int32_t sourceEnd, int32_t sourceFrameSize, int32_t destinationStart,
                    int32_t destinationEnd, int32_t destinationFrameSize);
};

// Smallest i >= 0 with i x step >= value (value >= 0, step > 0).
int64_t CeilDivide(int64_t value, uint64_t step)
{
    return int64_t((uint64_t(value) + step - 1) / step);
}

bool CScaleAxis::Set(int32_t sourceStart, int32_t sourceEnd, int32_t sourceFrameSize, int32_t destinationStart,
                     int32_t destinationEnd, int32_t destinationFrameSize)
{
    const int64_t sourceSize = int64_t(sourceEnd) - sourceStart;
    const int64_t destinationSize = int64_t(destinationEnd) - destinationStart;
    if (sourceSize <= 0 || destinationSize <= 0 || sourceSize > INT32_MAX || destinationSize > INT32_MAX)
        return false;
    m_Step = CBlitNormalScale::SGetStep(int32_t(sourceSize), int32_t(destinationSize));
    if (m_Step == 0)
        return false;
    // Inside the destination frame and the rectangle.
    int64_t first = destinationStart < 0 ? -int64_t(destinationStart) : 0;
    int64_t end = destinationSize;
    if (int64_t(destinationFrameSize) - destinationStart < end)
        end = int64_t(destinationFrameSize) - destinationStart;
    // The sample sourceStart + (i x step >> 16) is monotonic in i: keep it inside 0 .. size - 1.
    if (sourceStart < 0) {
        const int64_t needed = CeilDivide(-int64_t(sourceStart) * 65536, m_Step);
        if (needed > first)
            first = needed;
    }
    const int64_t room = int64_t(sourceFrameSize) - sourceStart;
    if (room <= 0)
        return false;
    const int64_t sampled = CeilDivide(room * 65536, m_Step);
    if (sampled < end)
        end = sampled;
    if (first >= end)
        return false;
    m_First = int32_t(first);
    m_End = int32_t(end);
    m_Start = uint64_t(int64_t(sourceStart) * 65536 + int64_t(uint64_t(first) * m_Step));
    return true;
}

// Both axes and the frames' rows.
struct CScaleSetup
{
    CScaleAxis      m_X, m_Y;
    const uint8_t*  m_pSourcePixels;
    const uint32_t* m_pSourceRows;
    uint8_t*        m_pDestination;     // the first drawn pixel
    int32_t         m_DestinationStep;  // bytes from one destination row to the next
};

bool SetUpScale(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                const CRect& destinationRect, CScaleSetup& setup)
{
    const uint8_t* sourcePixels = source->GetPixels();
    const uint32_t* sourceRows = source->GetPlane0RowOffsets();
    uint8_t* destinationPixels = destination->GetPixels();
    const uint32_t* destinationRows = destination->GetPlane0RowOffsets();
    if (!sourcePixels || !sourceRows || !destinationPixels || !destinationRows)
        return false;
    if (!setup.m_X.Set(sourceRect.left, sourceRect.right, source->GetWidth(), destinationRect.left,
                       destinationRect.right, destination->GetWidth())
        || !setup.m_Y.Set(sourceRect.top, sourceRect.bottom, source->GetHeight(), destinationRect.top,
                          destinationRect.bottom, destination->GetHeight()))
        return false;
    const int32_t destinationBytes = destination->GetBytesPerPixel();
    setup.m_pSourcePixels = sourcePixels;
    setup.m_pSourceRows = sourceRows;
    setup.m_pDestination = destinationPixels
                         + (size_t(destinationRows[destinationRect.top + setup.m_Y.m_First])
                            + size_t(destinationRect.left + setup.m_X.m_First)) * size_t(destinationBytes);
    setup.m_DestinationStep = destination->GetStride() * destinationBytes;
    return true;
}

// The rows of one scaled copy. When enlarging repeats a source row, the destination row above
// already holds its pixels and is copied whole, unless the conversion leaves destination bytes
// of its own (KeepsDestinationBytes).
template <uint32_t SourceBytes, uint32_t DestinationBytes, bool KeepsDestinationBytes, typename Convert>
void ScaleRows(const CScaleSetup& setup, Convert convert)
{
    const int32_t width = setup.m_X.m_End - setup.m_X.m_First;
    const uint64_t xstep = setup.m_X.m_Step;
    const uint64_t ystep = setup.m_Y.m_Step;
    uint8_t* d = setup.m_pDestination;
    uint64_t fy = setup.m_Y.m_Start;
    uint64_t previousRow = UINT64_MAX;
    for (int32_t j = setup.m_Y.m_First; j < setup.m_Y.m_End; ++j, fy += ystep, d += setup.m_DestinationStep) {
        const uint64_t row = fy >> 16;
        if (!KeepsDestinationBytes && row == previousRow) {
            memcpy(d, d - setup.m_DestinationStep, size_t(width) * DestinationBytes);
            continue;
        }
        previousRow = row;
        const uint8_t* s = setup.m_pSourcePixels + size_t(setup.m_pSourceRows[row]) * SourceBytes;
        uint64_t fx = setup.m_X.m_Start;
        for (int32_t i = 0; i < width; ++i, fx += xstep)
            convert(s + SourceBytes * (fx >> 16), d + DestinationBytes * i);
    }
}

template <uint32_t SourceBytes, uint32_t DestinationBytes, bool KeepsDestinationBytes, typename Convert>
int ScaledCopy(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
               const CRect& destinationRect, CBlitType* blitType, Convert convert)
{
    // The copy never reads the alpha row; it is set as every blit with an alpha sets it.
    EnterBlitAlpha(blitType);
    CScaleSetup setup;
    if (SetUpScale(source, sourceRect, destination, destinationRect, setup))
        ScaleRows<SourceBytes, DestinationBytes, KeepsDestinationBytes>(setup, convert);
    return 0;
}

int BlitNormalScale8To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                        const CRect& destinationRect, CBlitType* blitType)
{
    return ScaledCopy<1, 1, false>(source, sourceRect, destination, destinationRect, blitType,
                                   [](const uint8_t* s, uint8_t* d) { *d = *s; });
}

int BlitNormalScale8To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                         const CRect& destinationRect, CBlitType* blitType)
{
    return ScaledCopy<1, 2, false>(source, sourceRect, destination, destinationRect, blitType,
                                   [](const uint8_t* s, uint8_t* d) {
                                       StorePixel16(d, g_GamePalette565Table[*s] & 0xFFFF);
                                   });
}

int BlitNormalScale16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* blitType)
{
    return ScaledCopy<2, 2, false>(source, sourceRect, destination, destinationRect, blitType,
                                   [](const uint8_t* s, uint8_t* d) { memcpy(d, s, 2); });
}

int BlitNormalScale24To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* blitType)
{
    return ScaledCopy<3, 3, false>(source, sourceRect, destination, destinationRect, blitType,
                                   [](const uint8_t* s, uint8_t* d) { memcpy(d, s, 3); });
}

// Blue, green, red onto red, green, blue; the destination's alpha byte stays.
int BlitNormalScale24To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* blitType)
{
    return ScaledCopy<3, 4, true>(source, sourceRect, destination, destinationRect, blitType,
                                  [](const uint8_t* s, uint8_t* d) {
                                      d[0] = s[2];
                                      d[1] = s[1];
                                      d[2] = s[0];
                                  });
}

} // namespace

CBlitNormalScale::CBlitNormalScale()
{
    AddBlitFunction(8, 0, 8, 0, &BlitNormalScale8To8);
    AddBlitFunction(8, 0, 16, 0, &BlitNormalScale8To16);
    AddBlitFunction(16, 0, 16, 0, &BlitNormalScale16To16);
    AddBlitFunction(24, 0, 24, 0, &BlitNormalScale24To24);
    AddBlitFunction(24, 0, 32, 0, &BlitNormalScale24To32);
}

CBlitNormalScale::~CBlitNormalScale()
{
}

CBlitNormalScale& CBlitNormalScale::SInstance()
{
    static CBlitNormalScale s_Instance;
    return s_Instance;
}

// Below 32,768 pixels the 32-bit form gave these same steps: (size x 65536) / count fits, and
// the product of step and count never exceeds size x 65536, so its downward correction of the
// step (for a product that had wrapped) never applies here.
uint64_t CBlitNormalScale::SGetStep(int32_t sourceSize, int32_t destinationSize)
{
    if (sourceSize <= 0 || destinationSize <= 0)
        return 0;
    return (uint64_t(uint32_t(sourceSize)) << 16) / uint64_t(uint32_t(destinationSize));
}

namespace {

struct CBindNormalScale
{
    CBindNormalScale()  { CBlitTypeList::Get().Bind("Normal Scale", &CBlitNormalScale::SInstance()); }
} s_BindNormalScale;

} // namespace
