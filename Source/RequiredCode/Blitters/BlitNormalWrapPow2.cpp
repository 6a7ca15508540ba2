#include "BlitNormalWrapPow2.h"

#include <cstddef>
#include <type_traits>

namespace {

// The area a power-of-two copy fills: the destination rectangle cut to the destination frame,
// with the source coordinates (before wrapping) of its first pixel.
struct CWrapRows
{
    const uint8_t*  m_pSource;
    const uint32_t* m_pSourceRows;
    uint8_t*        m_pDestination;     // the first pixel filled
    int32_t         m_DestinationStep;  // bytes from one destination row to the next
    int32_t         m_Width;
    int32_t         m_Height;
    int64_t         m_SourceX;          // source column of the first pixel, not yet wrapped
    int64_t         m_SourceY;
    uint32_t        m_XMask;            // 2^(width exponent) - 1
    uint32_t        m_YMask;
    int32_t         m_SourceWidth;
    int32_t         m_SourceHeight;
};

bool SetUpWrapRows(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                   const CRect& destinationRect, CWrapRows& rows)
{
    const uint8_t* sourcePixels = source->GetPixels();
    const uint32_t* sourceRows = source->GetPlane0RowOffsets();
    uint8_t* destinationPixels = destination->GetPixels();
    const uint32_t* destinationRows = destination->GetPlane0RowOffsets();
    if (!sourcePixels || !sourceRows || !destinationPixels || !destinationRows || source->GetWidth() <= 0
        || source->GetHeight() <= 0)
        return false;
    const int32_t width = destination->GetWidth(), height = destination->GetHeight();
    const int32_t left = destinationRect.left > 0 ? destinationRect.left : 0;
    const int32_t top = destinationRect.top > 0 ? destinationRect.top : 0;
    const int32_t right = destinationRect.right < width ? destinationRect.right : width;
    const int32_t bottom = destinationRect.bottom < height ? destinationRect.bottom : height;
    if (left >= right || top >= bottom)
        return false;
    const int32_t destinationBytes = destination->GetBytesPerPixel();
    rows.m_pSource = sourcePixels;
    rows.m_pSourceRows = sourceRows;
    rows.m_pDestination = destinationPixels + (size_t(destinationRows[top]) + size_t(left)) * size_t(destinationBytes);
    rows.m_DestinationStep = destination->GetStride() * destinationBytes;
    rows.m_Width = right - left;
    rows.m_Height = bottom - top;
    rows.m_SourceX = int64_t(sourceRect.left) + (left - destinationRect.left);
    rows.m_SourceY = int64_t(sourceRect.top) + (top - destinationRect.top);
    rows.m_XMask = (uint32_t(1) << source->GetWidthLog2()) - 1;
    rows.m_YMask = (uint32_t(1) << source->GetHeightLog2()) - 1;
    rows.m_SourceWidth = source->GetWidth();
    rows.m_SourceHeight = source->GetHeight();
    return true;
}

// Fills the rows. A wrapped axis reads coordinate & mask; an axis that is not wrapped reads the
// coordinate itself, and what lies outside the source is left as it was. Copy pairs (Convert
// null) move whole stretches: up to the texture's right edge, then from its left edge again.
template <bool WrapX, bool WrapY, uint32_t SourceBytes, uint32_t DestinationBytes, typename Convert>
void WrapRows(const CWrapRows& rows, Convert convert)
{
    constexpr bool copy = std::is_same<Convert, std::nullptr_t>::value;
    static_assert(!copy || SourceBytes == DestinationBytes, "a copy keeps the pixel size");
    int32_t first = 0, end = rows.m_Width;
    if (!WrapX) {
        if (rows.m_SourceX < 0)
            first = int32_t(-rows.m_SourceX < end ? -rows.m_SourceX : end);
        if (rows.m_SourceWidth - rows.m_SourceX < end)
            end = int32_t(rows.m_SourceWidth - rows.m_SourceX > first ? rows.m_SourceWidth - rows.m_SourceX : first);
        if (first >= end)
            return;
    }
    uint8_t* d = rows.m_pDestination;
    for (int32_t j = 0; j < rows.m_Height; ++j, d += rows.m_DestinationStep) {
        int64_t row = rows.m_SourceY + j;
        if (WrapY)
            row = uint32_t(row) & rows.m_YMask;
        else if (row < 0 || row >= rows.m_SourceHeight)
            continue;
        const uint8_t* s = rows.m_pSource + size_t(rows.m_pSourceRows[row]) * SourceBytes;
        if (!WrapX) {
            const uint8_t* from = s + size_t(rows.m_SourceX + first) * SourceBytes;
            if constexpr (copy) {
                memcpy(d + size_t(first) * DestinationBytes, from, size_t(end - first) * SourceBytes);
            } else {
                for (int32_t i = first; i < end; ++i)
                    convert(from + size_t(i - first) * SourceBytes, d + size_t(i) * DestinationBytes);
            }
            continue;
        }
        const uint32_t column = uint32_t(rows.m_SourceX);
        if constexpr (copy) {
            uint32_t c = column & rows.m_XMask;
            for (int32_t i = 0; i < rows.m_Width;) {
                uint32_t n = rows.m_XMask + 1 - c;
                if (n > uint32_t(rows.m_Width - i))
                    n = uint32_t(rows.m_Width - i);
                memcpy(d + size_t(i) * DestinationBytes, s + size_t(c) * SourceBytes, size_t(n) * SourceBytes);
                i += int32_t(n);
                c = 0;
            }
        } else {
            for (int32_t i = 0; i < rows.m_Width; ++i)
                convert(s + size_t((column + uint32_t(i)) & rows.m_XMask) * SourceBytes,
                        d + size_t(i) * DestinationBytes);
        }
    }
}

// Blue, green, red onto red, green, blue, opaque.
void Convert24To32(const uint8_t* s, uint8_t* d)
{
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
    d[3] = 255;
}

template <bool WrapX, bool WrapY, uint32_t Bytes>
int WrapCopy(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
             const CRect& destinationRect, CBlitType*)
{
    CWrapRows rows;
    if (SetUpWrapRows(source, sourceRect, destination, destinationRect, rows))
        WrapRows<WrapX, WrapY, Bytes, Bytes>(rows, nullptr);
    return 0;
}

template <bool WrapX, bool WrapY>
int Wrap24To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
               const CRect& destinationRect, CBlitType*)
{
    CWrapRows rows;
    if (SetUpWrapRows(source, sourceRect, destination, destinationRect, rows))
        WrapRows<WrapX, WrapY, 3, 4>(rows, &Convert24To32);
    return 0;
}

// Gives the pixels of one run-length plane of 16-bit values the texture's colours: the runs
// keep their codes, each stored pixel takes the texture pixel under it. The plane's block
// begins with its size in bytes; nothing at or past that size is read or written, and a row
// ends early at a run of no length, which no encoder writes.
void RetexturePlane(uint8_t* plane, const uint32_t* planeRows, int32_t width, int32_t height,
                    const CWrapRows& texture)
{
    if (!plane || !planeRows)
        return;
    uint32_t size;
    memcpy(&size, plane, 4);
    for (int32_t y = 0; y < height; ++y) {
        const uint32_t textureY = uint32_t(texture.m_SourceY + y) & texture.m_YMask;
        const uint8_t* textureRow = texture.m_pSource + size_t(texture.m_pSourceRows[textureY]) * 2;
        uint32_t at = planeRows[y];
        uint32_t tx = uint32_t(texture.m_SourceX);
        int32_t x = 0;
        while (x < width && at < size) {
            const uint32_t control = plane[at++];
            const uint32_t count = control & (control & 0x80 ? 0x7F : 0x3F);
            if (count == 0)
                break;
            if (control & 0x40) {
                for (uint32_t k = 0; k < count && size - at >= 2; ++k, at += 2)
                    memcpy(plane + at, textureRow + size_t((tx + k) & texture.m_XMask) * 2, 2);
            } else if (!(control & 0x80)) {
                if (size - at < 2)
                    break;
                memcpy(plane + at, textureRow + size_t(tx & texture.m_XMask) * 2, 2);
                at += 2;
            }
            x += int32_t(count);
            tx += count;
        }
    }
}

// 16-bit texture onto a 16-bit run-length shape: the whole shape is retextured, planes 0 and 4;
// the destination rectangle is not used and plane 3's alpha bytes stay.
int WrapRetexture16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect&, CBlitType*)
{
    CWrapRows texture;
    texture.m_pSource = source->GetPixels();
    texture.m_pSourceRows = source->GetPlane0RowOffsets();
    if (!texture.m_pSource || !texture.m_pSourceRows || source->GetWidth() <= 0 || source->GetHeight() <= 0)
        return 0;
    texture.m_SourceX = sourceRect.left;
    texture.m_SourceY = sourceRect.top;
    texture.m_XMask = (uint32_t(1) << source->GetWidthLog2()) - 1;
    texture.m_YMask = (uint32_t(1) << source->GetHeightLog2()) - 1;
    const int32_t width = destination->GetWidth(), height = destination->GetHeight();
    RetexturePlane(destination->GetPixels(), destination->GetPlane0RowOffsets(), width, height, texture);
    RetexturePlane(destination->GetPlane4Pixels(), destination->GetPlane4RowOffsets(), width, height, texture);
    return 0;
}

} // namespace

CBlitNormalWrapPow2::CBlitNormalWrapPow2()
{
    AddBlitFunction(8, 0, 8, 0, &WrapCopy<true, true, 1>);
    AddBlitFunction(16, 0, 16, 0, &WrapCopy<true, true, 2>);
    AddBlitFunction(24, 0, 24, 0, &WrapCopy<true, true, 3>);
    AddBlitFunction(24, 0, 32, 0, &Wrap24To32<true, true>);
    AddBlitFunction(32, 0, 32, 0, &WrapCopy<true, true, 4>);
    AddBlitFunction(16, 0, 16, 4, &WrapRetexture16);
}

CBlitNormalWrapPow2::~CBlitNormalWrapPow2()
{
}

CBlitNormalWrapPow2& CBlitNormalWrapPow2::SInstance()
{
    static CBlitNormalWrapPow2 s_Instance;
    return s_Instance;
}

CBlitNormalWrapXPow2::CBlitNormalWrapXPow2()
{
    AddBlitFunction(8, 0, 8, 0, &WrapCopy<true, false, 1>);
    AddBlitFunction(16, 0, 16, 0, &WrapCopy<true, false, 2>);
    AddBlitFunction(24, 0, 24, 0, &WrapCopy<true, false, 3>);
    AddBlitFunction(24, 0, 32, 0, &Wrap24To32<true, false>);
}

CBlitNormalWrapXPow2::~CBlitNormalWrapXPow2()
{
}

CBlitNormalWrapXPow2& CBlitNormalWrapXPow2::SInstance()
{
    static CBlitNormalWrapXPow2 s_Instance;
    return s_Instance;
}

CBlitNormalWrapYPow2::CBlitNormalWrapYPow2()
{
    AddBlitFunction(8, 0, 8, 0, &WrapCopy<false, true, 1>);
    AddBlitFunction(16, 0, 16, 0, &WrapCopy<false, true, 2>);
    AddBlitFunction(24, 0, 24, 0, &WrapCopy<false, true, 3>);
    AddBlitFunction(24, 0, 32, 0, &Wrap24To32<false, true>);
    AddBlitFunction(32, 0, 32, 0, &WrapCopy<false, true, 4>);
}

CBlitNormalWrapYPow2::~CBlitNormalWrapYPow2()
{
}

CBlitNormalWrapYPow2& CBlitNormalWrapYPow2::SInstance()
{
    static CBlitNormalWrapYPow2 s_Instance;
    return s_Instance;
}
