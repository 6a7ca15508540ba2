// Per-pixel reads and writes of frames, plain and run-length, the whole-frame tests built on
// them, and the line kernels.
#include "Frame.h"

#include "ColorTables.h"
#include "Point.h"
#include "RandomGenerator.h"

#include <string.h>

namespace {

const uint32_t kAllBits = 0xFFFFFFFFu;

// One run-length plane as its readers see it: codes from the row's offset, bounded by the
// plane's leading size value so that a damaged plane cannot send a reader outside it.
class CRunPlane
{
public:
    // Without pixels or without row offsets the plane counts as absent, so the readers need to
    // test only m_pPlane. The size is copied byte by byte because a byte pointer promises no
    // alignment.
    CRunPlane(const uint8_t* plane, const uint32_t* rowOffsets)
        : m_pPlane(plane), m_pRowOffsets(rowOffsets), m_Size(0)
    {
        if (m_pPlane && m_pRowOffsets)
            memcpy(&m_Size, m_pPlane, 4);
        else
            m_pPlane = nullptr;
    }

    bool        IsPresent() const   { return m_pPlane != nullptr; }

    // The value of a column of a row: null in a skip run, past the width or the plane. With an
    // alpha cursor, the alpha plane walked in step (one byte per repeat run, one per literal
    // pixel) answers the column's alpha byte through it.
    const uint8_t* FindValue(uint32_t row, uint32_t column, uint32_t width, uint32_t valueSize,
                             const CRunPlane* alphaPlane = nullptr, uint8_t* alpha = nullptr) const
    {
        if (!m_pPlane || (alphaPlane && !alphaPlane->IsPresent()))
            return nullptr;
        // Walks the row's codes from its start until one covers the column. With one-byte values
        // and the codes 83, 42 a b, 04 c (hex), columns 0 to 2 are skipped, 3 and 4 are the
        // literals a and b, and 5 to 8 all repeat c. Column 4 stops at the second code with start
        // 3 and yields b; its alpha is the row's second alpha byte, while column 6 takes the
        // third.
        uint32_t at = m_pRowOffsets[row];
        uint32_t alphaAt = alphaPlane ? alphaPlane->m_pRowOffsets[row] : 0;
        uint32_t start = 0;
        while (start < width && at < m_Size) {
            // The high bit marks a skip of up to 127 columns. Otherwise bit 6 tells a literal run
            // from a repeat run, and the low six bits count up to 63 columns.
            const uint8_t code = m_pPlane[at++];
            if (code & 0x80) {
                const uint32_t count = code & 0x7F;
                if (column < start + count)
                    return nullptr;
                start += count;
                continue;
            }
            const uint32_t count = code & 0x3F;
            const bool literal = (code & 0x40) != 0;
            if (column < start + count) {
                const uint32_t valueAt = literal ? at + (column - start) * valueSize : at;
                const uint32_t alphaIndex = literal ? alphaAt + (column - start) : alphaAt;
                // The whole value must fit in the plane, so a caller may read valueSize bytes
                // through the returned pointer without a check of its own.
                if (valueAt + valueSize > m_Size)
                    return nullptr;
                if (alphaPlane) {
                    if (alphaIndex >= alphaPlane->m_Size)
                        return nullptr;
                    *alpha = alphaPlane->m_pPlane[alphaIndex];
                }
                return m_pPlane + valueAt;
            }
            // Both cursors must pass exactly what the run stored, or every later column of the row
            // would be misread. Three literal 16-bit pixels take 6 plane bytes and 3 alpha bytes;
            // a repeat of three takes 2 and 1.
            at += literal ? count * valueSize : valueSize;
            alphaAt += literal ? count : 1;
            start += count;
        }
        return nullptr;
    }

private:
    const uint8_t*  m_pPlane;       // null when absent
    const uint32_t* m_pRowOffsets;  // byte offsets of the rows' first codes
    uint32_t        m_Size;         // bytes of the plane, its size value included
};

// The reader borrows the frame's pointers and is made anew for each lookup, so it must not outlive
// a change of the frame's planes. Any number other than 0 to 3 selects plane 4.
CRunPlane RunPlane(CFrame* frame, int plane)
{
    switch (plane) {
    case 0:  return CRunPlane(frame->GetPixels(), frame->GetPlane0RowOffsets());
    case 1:  return CRunPlane(frame->GetPlane1Pixels(), frame->GetPlane1RowOffsets());
    case 2:  return CRunPlane(frame->GetPlane2Pixels(), frame->GetPlane2RowOffsets());
    case 3:  return CRunPlane(frame->GetPlane3Pixels(), frame->GetPlane3RowOffsets());
    default: return CRunPlane(frame->GetPlane4Pixels(), frame->GetPlane4RowOffsets());
    }
}

// ---- the six run readers ------------------------------------------------------------------

uint32_t OpacityTest(CFrame* frame, int plane, uint32_t row, uint32_t column, uint32_t valueSize)
{
    // Only the presence of a value counts: a stored zero also answers with all bits set.
    return RunPlane(frame, plane).FindValue(row, column, uint32_t(frame->GetWidth()), valueSize) ? kAllBits : 0;
}

// Zero means either that nothing is stored or that the stored value is zero. GetPixelColor treats
// both alike and goes on to the next plane.
uint32_t Read8BitValue(CFrame* frame, int plane, uint32_t row, uint32_t column)
{
    const uint8_t* value = RunPlane(frame, plane).FindValue(row, column, uint32_t(frame->GetWidth()), 1);
    return value ? *value : 0;
}

uint32_t Read16BitValue(CFrame* frame, int plane, uint32_t row, uint32_t column)
{
    const uint8_t* value = RunPlane(frame, plane).FindValue(row, column, uint32_t(frame->GetWidth()), 2);
    if (!value)
        return 0;
    // Values follow one-byte codes and can start at an odd address, so the pixel is copied out
    // instead of read through a cast pointer.
    uint16_t pixel;
    memcpy(&pixel, value, 2);
    return pixel;
}

// The translucent plane 4 with its alpha plane 3: the value's address and its alpha, or null.
const uint8_t* ReadTranslucent(CFrame* frame, uint32_t row, uint32_t column, uint32_t valueSize, uint8_t& alpha)
{
    // The alpha plane has row offsets and a size of its own; if either plane is absent, the result
    // is null and alpha keeps the caller's value.
    const CRunPlane alphaPlane = RunPlane(frame, 3);
    return RunPlane(frame, 4).FindValue(row, column, uint32_t(frame->GetWidth()), valueSize, &alphaPlane, &alpha);
}

// The value size is fixed at two bytes, which makes this a reader for 16-bit frames; the 24-bit
// path calls ReadTranslucent itself with size 3.
uint32_t ReadTranslucentAlpha(CFrame* frame, uint32_t row, uint32_t column)
{
    uint8_t alpha = 0;
    return ReadTranslucent(frame, row, column, 2, alpha) ? alpha : 0;
}

// Red is in the top five bits, green in the middle six, blue in the low five: F800 hex looks up
// entry 31 for red and entry 0 for green and blue.
void SetFrom565(CPixelColor& color, uint32_t pixel, int alpha)
{
    color.SetRGBAValid(int(g_Expand5Table[(pixel >> 11) & 0x1F]), int(g_Expand6Table[(pixel >> 5) & 0x3F]),
                       int(g_Expand5Table[pixel & 0x1F]), alpha);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading and writing single pixels
// ---------------------------------------------------------------------------------------------

bool CFrame::IsInside(int x, int y, uint32_t& column, uint32_t& row) const
{
    // The unsigned conversion lets one comparison per axis reject both sides: with an offset of
    // 10, x = 9 becomes FFFFFFFF hex, which is past any width. Column and row are written even
    // when the answer is false.
    column = uint32_t(x - m_XOffset);
    row = uint32_t(y - m_YOffset);
    return m_Planes[0] && column < m_Width && row < m_Height;
}

uint32_t CFrame::GetPixel(int x, int y)
{
    uint32_t c, r;
    if (!IsInside(x, y, c, r))
        return 0;
    switch (m_Format & FRAME_LAYOUT_MASK) {
    case FRAME_LAYOUT_PLAIN: {
        // Row offsets of plain frames count pixels, so the sum is scaled by the pixel size; those
        // of run-length planes count bytes.
        const uint8_t* p = m_Planes[0] + size_t(m_RowOffsets[0][r] + c) * size_t(GetBytesPerPixel());
        switch (GetBitsPerPixel()) {
        case 8:  return p[0];
        case 16: {
            uint16_t pixel;
            memcpy(&pixel, p, 2);
            return pixel;
        }
        // The first byte in memory becomes the highest: bytes 1, 2, 3 give 010203 hex. As plain
        // 24-bit pixels are stored blue first, blue ends up on top.
        case 24: return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        case 32: return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
        default: return 0;
        }
    }
    case FRAME_LAYOUT_RLE8: {
        static const int kPlanes[] = { 0, 4, 3, 2, 1 };
        for (int plane : kPlanes)
            if (OpacityTest(this, plane, r, c, 1))
                return kAllBits;
        return 0;
    }
    case FRAME_LAYOUT_RLE_ALPHA:
        if (GetBitsPerPixel() != 16)
            return 0;
        // The alpha plane is not consulted, so a translucent pixel stored with alpha 0 still
        // counts here, while GetPixelColor reports it as fully transparent.
        return OpacityTest(this, 0, r, c, 2) ? kAllBits : OpacityTest(this, 4, r, c, 2);
    default:
        return 0;
    }
}

bool CFrame::GetPixelColor(int x, int y, CPixelColor& color)
{
    uint32_t c, r;
    if (!IsInside(x, y, c, r)) {
        color.SetRGBAValid(0, 0, 0, 0);
        return false;
    }
    const int bits = GetBitsPerPixel();
    switch (m_Format & FRAME_LAYOUT_MASK) {
    case FRAME_LAYOUT_PLAIN: {
        const uint8_t* p = m_Planes[0] + size_t(m_RowOffsets[0][r] + c) * size_t(GetBytesPerPixel());
        switch (bits) {
        case 8:
            color.SetPaletteIndex(p[0]);
            break;
        case 16: {
            uint16_t pixel;
            memcpy(&pixel, p, 2);
            SetFrom565(color, pixel, 255);
            break;
        }
        case 24: color.SetRGBAValid(p[2], p[1], p[0], 255); break;
        case 32: color.SetRGBAValid(p[0], p[1], p[2], p[3]); break;
        default: break;
        }
        return true;
    }
    case FRAME_LAYOUT_RLE8: {
        // Here the order matters, unlike in the presence tests: the first plane with a nonzero
        // index gives the colour. If none has one, the index stays 0.
        static const int kPlanes[] = { 0, 4, 3, 2, 1 };
        uint32_t index = 0;
        for (int plane : kPlanes)
            if ((index = Read8BitValue(this, plane, r, c)) != 0)
                break;
        color.SetPaletteIndex(index);
        return true;
    }
    case FRAME_LAYOUT_RLE_ALPHA: {
        if (bits == 16) {
            // A zero in the opaque plane counts as nothing stored, and the translucent plane is
            // asked next. A pixel inside the frame that neither plane supplies still returns true,
            // with a fully transparent colour.
            uint32_t value = Read16BitValue(this, 0, r, c);
            if (value) {
                SetFrom565(color, value, 255);
                return true;
            }
            const uint32_t alpha = ReadTranslucentAlpha(this, r, c);
            if (alpha) {
                SetFrom565(color, Read16BitValue(this, 4, r, c), int(alpha));
                return true;
            }
            color.SetRGBAValid(0, 0, 0, 0);
            return true;
        }
        if (bits == 24) {
            // Three bytes per value, blue, green, red, as in plain 24-bit frames.
            const uint8_t* p = RunPlane(this, 0).FindValue(r, c, m_Width, 3);
            if (p && (p[0] | p[1] | p[2])) {
                color.SetRGBAValid(p[2], p[1], p[0], 255);
                return true;
            }
            uint8_t alpha = 0;
            p = ReadTranslucent(this, r, c, 3, alpha);
            if (p && alpha) {
                color.SetRGBAValid(p[2], p[1], p[0], alpha);
                return true;
            }
            color.SetRGBAValid(0, 0, 0, 0);
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

void CFrame::SetPixel(int x, int y, const CPixelColor& color)
{
    uint32_t c, r;
    // Run-length planes cannot take a plain pixel; writing one would corrupt their codes.
    if (!IsInside(x, y, c, r) || (m_Format & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN)
        return;
    const int bytesPerPixel = GetBytesPerPixel();
    uint8_t* p = m_Planes[0] + size_t(m_RowOffsets[0][r] + c) * size_t(bytesPerPixel);
    switch (GetBitsPerPixel()) {
    case 8:  p[0] = color.GetPaletteIndex(); break;
    case 16: memcpy(p, &color.m_16Bit, 2); break;
    case 24: memcpy(p, color.m_24Bit, 3); break;
    // Copies four bytes starting at m_Red, so it depends on red, green, blue and alpha lying next
    // to each other in that order, as GetPixelColor reads them back.
    case 32: memcpy(p, &color.m_Red, 4); break;
    default: break;
    }
}

bool CFrame::IsOpaqueAt(int x, int y)
{
    uint32_t c, r;
    if (!IsInside(x, y, c, r))
        return false;
    const int bits = GetBitsPerPixel();
    switch (m_Format & FRAME_LAYOUT_MASK) {
    case FRAME_LAYOUT_PLAIN:
        return GetPixel(x, y) != 0;
    case FRAME_LAYOUT_RLE8: {
        if (bits != 8)
            return false;
        static const int kPlanes[] = { 0, 4, 3, 2, 1 };
        for (int plane : kPlanes)
            if (OpacityTest(this, plane, r, c, 1))
                return true;
        return false;
    }
    case FRAME_LAYOUT_RLE_ALPHA: {
        // The size must match the frame's depth, because the walk steps over stored values by it;
        // 0 marks a depth that has no run form here.
        const uint32_t valueSize = bits == 16 ? 2 : bits == 24 ? 3 : bits == 8 ? 1 : 0;
        if (!valueSize)
            return false;
        return OpacityTest(this, 0, r, c, valueSize) || OpacityTest(this, 4, r, c, valueSize);
    }
    default:
        return false;
    }
}

// Draws from the first process-wide generator, whose sequence its other users share: each try
// moves it by exactly two draws, x first.
void CFrame::GetRandomOpaquePoint(CPoint& point)
{
    CRandomGenerator& random = g_RandomGeneratorA;
    // The limit keeps a frame with few or no opaque pixels from looping forever. When every try
    // misses, the point keeps the last position tried, which is not opaque.
    for (int attempt = 0; attempt < 30; ++attempt) {
        point.x = int32_t(random.NextBelow(m_Width)) + m_XOffset;
        point.y = int32_t(random.NextBelow(m_Height)) + m_YOffset;
        if (IsOpaqueAt(point.x, point.y))
            return;
    }
}

// ---------------------------------------------------------------------------------------------
// Whole-frame tests
// ---------------------------------------------------------------------------------------------

void CFrame::GetOpaqueBounds(CRect& bounds)
{
    bounds.Set(0, 0, 0, 0);
    if (!m_Planes[0])
        return;
    const bool alphaByte = GetBitsPerPixel() == 32 && (m_Format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN;
    auto visible = [&](int column, int row) {
        // In plain 32-bit frames alpha alone decides, and values up to 7 count as invisible; other
        // frames go through GetPixel, which adds nothing for the offsets and so needs them put
        // back.
        if (alphaByte)
            return m_Planes[0][(size_t(m_RowOffsets[0][row]) + size_t(column)) * 4 + 3] > 7;
        return GetPixel(column + m_XOffset, row + m_YOffset) != 0;
    };
    auto rowVisible = [&](int row) {
        for (int column = 0; column < m_Width; ++column)
            if (visible(column, row))
                return true;
        return false;
    };
    auto columnVisible = [&](int column) {
        for (int row = 0; row < m_Height; ++row)
            if (visible(column, row))
                return true;
        return false;
    };
    int top = 0;
    while (top < m_Height && !rowVisible(top))
        ++top;
    // Leaves the empty rectangle when no row is visible. Past this point at least one visible
    // pixel exists, which is what stops the three unbounded loops below.
    if (top == m_Height)
        return;
    int bottom = m_Height - 1;
    while (!rowVisible(bottom))
        --bottom;
    int left = 0;
    while (!columnVisible(left))
        ++left;
    int right = m_Width - 1;
    while (!columnVisible(right))
        --right;
    // The result is relative to the frame's corner, without its offsets, and right and bottom lie
    // one past the last visible pixel: a lone pixel at column 2, row 1 gives 2, 1, 3, 2.
    bounds.Set(left, top, right + 1, bottom + 1);
}

bool CFrame::HasVisiblePixels()
{
    if (!m_Planes[0])
        return false;
    if ((m_Format & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN) {
        // Plane 0 of a run-length frame is codes, not pixels: ask each pixel instead.
        for (int row = 0; row < m_Height; ++row)
            for (int column = 0; column < m_Width; ++column)
                if (IsOpaqueAt(column + m_XOffset, row + m_YOffset))
                    return true;
        return false;
    }
    // The scans below run through the plane in one go without the row offsets, so they rely on the
    // rows lying back to back from its start.
    const size_t pixels = size_t(m_Width) * m_Height;
    const uint8_t* p = m_Planes[0];
    switch (GetBitsPerPixel()) {
    case 8:
        for (size_t i = 0; i < pixels; ++i)
            if (p[i])
                return true;
        return false;
    case 24:
        for (size_t i = 0; i < pixels * 3; ++i)
            if (p[i])
                return true;
        return false;
    case 32:
        // Any nonzero alpha is enough here, whereas GetOpaqueBounds wants more than 7: a frame
        // whose highest alpha is 5 has visible pixels but empty bounds.
        for (size_t i = 0; i < pixels; ++i)
            if (p[i * 4 + 3])
                return true;
        return false;
    default:
        return false;
    }
}

bool CFrame::HasColorZeroPixels()
{
    // The answer is kept in two format bits, one for "scanned" and one for the result, so that
    // later calls skip the scan.
    if (m_Format & FRAME_COLOR_ZERO_KNOWN)
        return (m_Format & FRAME_HAS_COLOR_ZERO) != 0;
    // Run-length rows are codes, not pixel bytes; such frames are not scanned (nor cached).
    if ((m_Format & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN)
        return false;
    if (m_Planes[0]) {
        for (int row = 0; row < m_Height; ++row) {
            const uint8_t* p = m_Planes[0] + m_RowOffsets[0][row];
            // Searches m_Width bytes of the row, which is one byte for each pixel only at 8 bits.
            if (memchr(p, 0, m_Width)) {
                m_Format |= FRAME_HAS_COLOR_ZERO;
                break;
            }
        }
    }
    m_Format |= FRAME_COLOR_ZERO_KNOWN;
    return (m_Format & FRAME_HAS_COLOR_ZERO) != 0;
}

uint8_t CFrame::GetAverageColorIndex(CColorTable& palette, const uint8_t* table)
{
    const uint64_t pixels = uint64_t(m_Width) * m_Height;
    // The test for zero pixels also protects the divisions at the end.
    if (!m_Planes[0] || pixels == 0 || GetBitsPerPixel() != 8 ||
        (m_Format & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN)
        return 0;
    // The sums are 64-bit because 5000 by 5000 pixels of 255 already add up to 6,375,000,000, more
    // than 32 bits hold.
    uint64_t sums[3] = { 0, 0, 0 };
    for (int row = 0; row < m_Height; ++row) {
        const uint8_t* p = m_Planes[0] + m_RowOffsets[0][row];
        for (int column = 0; column < m_Width; ++column) {
            // The table holds three bytes per index, so it must reach as far as the highest index
            // in use, 768 bytes for all 256. Colours come from it, while the result is an index of
            // the palette.
            const uint8_t* entry = table + size_t(p[column]) * 3;
            sums[0] += entry[0];
            sums[1] += entry[1];
            sums[2] += entry[2];
        }
    }
    return palette.FindNearestColor(uint32_t(sums[0] / pixels), uint32_t(sums[1] / pixels),
                                    uint32_t(sums[2] / pixels), 0, 256);
}

// ---------------------------------------------------------------------------------------------
// Byte access of plain 8-bit frames
// ---------------------------------------------------------------------------------------------

uint8_t* CFrame::GetPixelAddress(int column, int row)
{
    // Takes a column and row within the frame, not positions with the offsets included, and checks
    // nothing: the caller must make sure that the plane exists and the pixel is inside.
    return m_Planes[0] + m_RowOffsets[0][row] + column;
}

void CFrame::SetPixelByte(int x, int y, uint8_t value)
{
    // IsInside removes the frame's offsets, and the column then serves directly as a byte
    // distance, which fits one byte per pixel.
    uint32_t c, r;
    if (IsInside(x, y, c, r) && (m_Format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN)
        m_Planes[0][m_RowOffsets[0][r] + c] = value;
}

void CFrame::OrPixelByte(int x, int y, uint8_t value)
{
    uint32_t c, r;
    if (IsInside(x, y, c, r) && (m_Format & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN)
        m_Planes[0][m_RowOffsets[0][r] + c] |= value;
}

void CFrame::ClearFrameArea(CFrameInterface* frame, int x, int y)
{
    // The area is where the other frame lands when placed at x, y: with x = 10, an x offset of 3
    // and a width of 5 it runs from 13 to 18.
    const int left = x + frame->GetXOffset();
    const int top = y + frame->GetYOffset();
    CRect area;
    area.Set(left, top, left + frame->GetWidth(), top + frame->GetHeight());
    ClearRect(area);
}

// ---------------------------------------------------------------------------------------------
// Line kernels
// ---------------------------------------------------------------------------------------------

namespace {

// Steps along the longer axis one pixel at a time and moves on the shorter one whenever the error
// term fills up. Both ends are drawn. Coordinates are columns and rows of the plane, without
// offsets, and are not clipped, so the caller must keep them inside.
template <int kBytes>
void DrawLineKernel(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value)
{
    uint8_t* plane = frame->GetPixels();
    if (!plane)
        return;
    const uint32_t* rows = frame->GetPlane0RowOffsets();
    auto write = [&](int x, int y) {
        memcpy(plane + (size_t(rows[y]) + size_t(x)) * kBytes, &value, kBytes);
    };
    const int dx = x1 - x0, dy = y1 - y0;
    const int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    const int adx = dx >= 0 ? dx : -dx, ady = dy >= 0 ? dy : -dy;
    int x = x0, y = y0;
    if (adx < ady) {
        int e = ady / 2;
        for (;;) {
            write(x, y);
            if (y == y1)
                break;
            e += adx;
            if (e >= ady) {
                e -= ady;
                x += sx;
            }
            y += sy;
        }
    } else {
        // Starting at half the length centres the steps and makes the line end exactly on y1. From
        // 0,0 to 4,2 the term starts at 2 and the pixels are 0,0 then 1,1 then 2,1 then 3,2 then
        // 4,2. Equal ends also come here and draw one pixel.
        int e = adx / 2;
        for (;;) {
            write(x, y);
            if (x == x1)
                break;
            e += ady;
            if (e >= adx) {
                e -= adx;
                y += sy;
            }
            x += sx;
        }
    }
}

} // namespace

static_assert(sizeof(uint32_t) == 4, "line values are 32-bit");

void DrawLine8(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value)
{
    DrawLineKernel<1>(frame, x0, y0, x1, y1, value);
}

void DrawLine16(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value)
{
    // The kernel copies the first bytes of the value in memory, so the low 16 bits are moved there
    // first; this works in either byte order.
    const uint16_t pixel = uint16_t(value);
    uint32_t native = 0;
    memcpy(&native, &pixel, 2);
    DrawLineKernel<2>(frame, x0, y0, x1, y1, native);
}

// The three bytes written are the first three of the value in memory, which on a little-endian
// machine are its low ones, lowest first.
void DrawLine24(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value)
{
    DrawLineKernel<3>(frame, x0, y0, x1, y1, value);
}

void DrawLine32(CFrame* frame, int x0, int y0, int x1, int y1, uint32_t value)
{
    DrawLineKernel<4>(frame, x0, y0, x1, y1, value);
}
