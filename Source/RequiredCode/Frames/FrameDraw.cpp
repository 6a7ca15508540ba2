// The frame's blits, clears, fills and one-pixel lines, working on plane 0 in the frame's format.
#include "Frame.h"

#include "BlitType.h"
#include "ColorTables.h"

#include <algorithm>
#include <math.h>
#include <string.h>
#include <typeinfo>

namespace {

// Row pointer of a plain plane 0 at a local row, first column of the rectangle.
inline uint8_t* RowStart(uint8_t* plane, const uint32_t* rowOffsets, int row, int column, int bytesPerPixel)
{
    // Row offsets count pixels, not bytes, so the column is added before scaling: offset 640,
    // column 10 and 3 bytes per pixel give byte 1950. The row and column must already be local,
    // with the frame's offset taken off.
    return plane + (size_t(rowOffsets[row]) + size_t(column)) * size_t(bytesPerPixel);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Blits
// ---------------------------------------------------------------------------------------------

int CFrame::Blit(CFrameInterface* source, CRect& sourceRect, CRect& destinationRect, CBlitType* blitType)
{
    if (!m_Planes[0])
        return 0;
    CRect bounds;
    GetBounds(bounds);
    // Both rectangles belong to the caller and are changed: after a successful call they hold the
    // clipped areas in each frame's local coordinates. The source is made local first, while the
    // destination keeps its offset until after the clip, because GetBounds includes it. With
    // m_XOffset 100, a destination left of 120 becomes column 20.
    const int sourceX = source->GetXOffset();
    const int sourceY = source->GetYOffset();
    sourceRect.left -= sourceX;
    sourceRect.right -= sourceX;
    sourceRect.top -= sourceY;
    sourceRect.bottom -= sourceY;
    if (!ClipBlitRects(bounds, sourceRect, destinationRect))
        return 0;
    destinationRect.left -= m_XOffset;
    destinationRect.right -= m_XOffset;
    destinationRect.top -= m_YOffset;
    destinationRect.bottom -= m_YOffset;
    // The 1 returned below says that something was left after clipping; the result of
    // BlitUnclipped is not passed on.
    BlitUnclipped(source, sourceRect, destinationRect, blitType);
    return 1;
}

CFrameBlitRun::CFrameBlitRun(CFrameInterface* destination, CBlitType* blitType)
    : m_pDestination(destination), m_pPlain(nullptr), m_pBlitType(blitType), m_SourceKey(0), m_Function(nullptr),
      m_HasFunction(false)
{
    // Only the class's own Blit and BlitUnclipped may be skipped: a subclass's may mark or pass on.
    if (destination && typeid(*destination) == typeid(CFrame)) {
        m_pPlain = static_cast<CFrame*>(destination);
        // The bounds are taken once for the whole run, so the destination must keep its size and
        // offset while the run is in use. The qualified calls skip virtual dispatch, which the
        // exact type test permits.
        m_pPlain->CFrame::GetBounds(m_Bounds);
    }
}

// CFrameInterface::BlitAt, CFrame::Blit and CFrame::BlitUnclipped in one, their steps unchanged.
int CFrameBlitRun::BlitAt(CFrameInterface* source, int x, int y)
{
    if (!m_pPlain)
        return m_pDestination->BlitAt(source, x, y, m_pBlitType);
    CRect sourceRect, destinationRect;
    source->GetBounds(sourceRect);
    if (!CFrameInterface::SMoveRect(sourceRect, x, y, destinationRect) || !m_pPlain->CFrame::GetPixels())
        return 0;
    const int sourceX = source->GetXOffset(), sourceY = source->GetYOffset();
    sourceRect.left -= sourceX;
    sourceRect.right -= sourceX;
    sourceRect.top -= sourceY;
    sourceRect.bottom -= sourceY;
    if (!m_pPlain->ClipBlitRects(m_Bounds, sourceRect, destinationRect))
        return 0;
    const int destinationX = m_pPlain->CFrame::GetXOffset(), destinationY = m_pPlain->CFrame::GetYOffset();
    destinationRect.left -= destinationX;
    destinationRect.right -= destinationX;
    destinationRect.top -= destinationY;
    destinationRect.bottom -= destinationY;
    // Only the format bits under the mask choose the function, so successive sources that agree in
    // them share one lookup. The destination and blit type are not part of the key: their
    // properties that affect the choice must not change during the run.
    const uint32_t key = source->GetFormat() & BLIT_FORMAT_KEY_MASK;
    // The separate flag is needed because 0 can be a real key and null a real answer; without it,
    // a first source with key 0 would be taken as already looked up.
    if (!m_HasFunction || key != m_SourceKey) {
        m_Function = m_pBlitType->GetBlitFunction(source, m_pPlain);
        m_SourceKey = key;
        m_HasFunction = true;
    }
    // Still 1, as in CFrame::Blit, which ignores that BlitUnclipped found no function.
    if (!m_Function)
        return 1;
    m_Function(source, sourceRect, m_pPlain, destinationRect, m_pBlitType);
    return 1;
}

// Expects rectangles that are already clipped and local to their frames, as Blit prepares them;
// nothing is checked here. It returns 0 when the blit type has no function for this pair of
// frames.
int CFrame::BlitUnclipped(CFrameInterface* source, const CRect& sourceRect, const CRect& destinationRect,
                          CBlitType* blitType)
{
    BlitFunction function = blitType->GetBlitFunction(source, this);
    if (!function)
        return 0;
    return function(source, sourceRect, this, destinationRect, blitType);
}

// ---------------------------------------------------------------------------------------------
// Clears and fills
// ---------------------------------------------------------------------------------------------

void CFrame::Clear()
{
    // Clears by stride rather than width, so the padding at the row ends goes to zero too. A
    // format with no bytes per pixel is left alone.
    const int bytesPerPixel = GetBytesPerPixel();
    if (m_Planes[0] && bytesPerPixel)
        BlitMemSet(m_Planes[0], 0, size_t(GetStride()) * m_Height * size_t(bytesPerPixel));
}

void CFrame::ClearRect(const CRect& rect)
{
    const int bytesPerPixel = GetBytesPerPixel();
    if (!m_Planes[0] || !bytesPerPixel)
        return;
    // ClipRect shrinks the rectangle in place, hence the copy. The clip runs in coordinates that
    // include the frame's offset; the offset comes off afterwards to give rows and columns.
    CRect area = rect, bounds;
    GetBounds(bounds);
    // The clip reports only emptiness it made itself; an empty rectangle given is empty too.
    if (!ClipRect(bounds, area) || area.right <= area.left || area.bottom <= area.top)
        return;
    const int left = area.left - m_XOffset;
    const size_t rowBytes = size_t(area.right - area.left) * size_t(bytesPerPixel);
    for (int row = area.top - m_YOffset; row < area.bottom - m_YOffset; ++row)
        BlitMemSet(RowStart(m_Planes[0], m_RowOffsets[0], row, left, bytesPerPixel), 0, rowBytes);
}

void CFrame::FillBytes(uint8_t value)
{
    if (m_Planes[0])
        BlitMemSet(m_Planes[0], value, size_t(m_Width) * m_Height * size_t(GetBytesPerPixel()));
}

// Overwrites without blending, whatever the colour's alpha; at 32 bits the alpha is simply stored
// with the pixel. FillRect is the one that blends.
void CFrame::Fill(const CPixelColor& color)
{
    if (!m_Planes[0])
        return;
    const int width = m_Width;
    // Counted in pixels: the 16- and 32-bit row pointers advance by it directly, while the 24-bit
    // byte pointer needs three times as much. Those loops write only the width and leave any
    // padding as it was.
    const size_t stride = size_t(m_RowOffsets[0][1]);
    switch (GetBitsPerPixel()) {
    case 8:
        BlitMemSet(m_Planes[0], color.GetPaletteIndex(), size_t(width) * m_Height);
        break;
    case 16: {
        uint16_t* row = reinterpret_cast<uint16_t*>(m_Planes[0]);
        for (int y = 0; y < m_Height; ++y, row += stride)
            std::fill_n(row, width, color.m_16Bit);
        break;
    }
    case 24: {
        uint8_t* row = m_Planes[0];
        for (int y = 0; y < m_Height; ++y, row += stride * 3)
            for (int x = 0; x < width; ++x)
                memcpy(row + x * 3, color.m_24Bit, 3);
        break;
    }
    case 32: {
        // The word's bytes in memory are the colour's red, green, blue and alpha.
        const uint32_t word = color.GetWord();
        uint32_t* row = reinterpret_cast<uint32_t*>(m_Planes[0]);
        for (int y = 0; y < m_Height; ++y, row += stride)
            std::fill_n(row, width, word);
        break;
    }
    default:
        break;
    }
}

namespace {

// One 5-6-5 pixel moved towards the colour by alpha: each channel gains
// floor(alpha' * (colour - old) / 2^k), alpha' being the alpha cut to the channel's width.
inline uint16_t Blend565(uint16_t old, int colorRed, int colorGreen, int colorBlue, int alpha5, int alpha6)
{
    // The shift of a negative difference rounds down, so darkening moves at least one step where
    // brightening may not move: with alpha5 1, red 10 towards 0 gives 10 - 1 = 9, but red 0
    // towards 10 stays 0. As alpha5 is at most 31 and alpha6 at most 63, no channel leaves the
    // range between old and new colour, and the fields can be packed without masking.
    const int red = old >> 11, green = (old >> 5) & 0x3F, blue = old & 0x1F;
    const int newRed = red + ((alpha5 * (colorRed - red)) >> 5);
    const int newGreen = green + ((alpha6 * (colorGreen - green)) >> 6);
    const int newBlue = blue + ((alpha5 * (colorBlue - blue)) >> 5);
    return uint16_t((newRed << 11) | (newGreen << 5) | newBlue);
}

} // namespace

// The alpha acts as a blend weight only at 16 and 32 bits; the 8- and 24-bit cases store the
// colour as opaque. The rectangle is in coordinates that include the frame's offset.
void CFrame::FillRect(const CRect& rect, const CPixelColor& color)
{
    if (!m_Planes[0])
        return;
    CRect area = rect, bounds;
    GetBounds(bounds);
    // The clip reports only emptiness it made itself; an empty rectangle given is empty too.
    if (!ClipRect(bounds, area) || area.right <= area.left || area.bottom <= area.top)
        return;
    const int left = area.left - m_XOffset;
    const int top = area.top - m_YOffset;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int alpha = color.m_Alpha;
    switch (GetBitsPerPixel()) {
    case 8: {
        const uint8_t index = color.GetPaletteIndex();
        for (int row = top; row < top + height; ++row)
            memset(RowStart(m_Planes[0], m_RowOffsets[0], row, left, 1), index, size_t(width));
        break;
    }
    case 16: {
        const uint16_t pixel = color.m_16Bit;
        const int colorRed = pixel >> 11, colorGreen = (pixel >> 5) & 0x3F, colorBlue = pixel & 0x1F;
        for (int row = top; row < top + height; ++row) {
            uint16_t* p = reinterpret_cast<uint16_t*>(RowStart(m_Planes[0], m_RowOffsets[0], row, left, 2));
            // Full alpha needs its own path, because the blend falls short of the colour: with
            // alpha5 31, red 0 towards 31 gives (31 * 31) >> 5 = 30.
            if (alpha == 255) {
                std::fill_n(p, width, pixel);
            } else {
                for (int x = 0; x < width; ++x)
                    p[x] = Blend565(p[x], colorRed, colorGreen, colorBlue, alpha >> 3, alpha >> 2);
            }
        }
        break;
    }
    case 24:
        for (int row = top; row < top + height; ++row) {
            uint8_t* p = RowStart(m_Planes[0], m_RowOffsets[0], row, left, 3);
            for (int x = 0; x < width; ++x, p += 3)
                memcpy(p, color.m_24Bit, 3);
        }
        break;
    case 32: {
        // Alpha falls into three ranges here: up to 7 nothing is drawn, from 248 the whole word is
        // stored, its alpha byte included, and between them the colour is blended.
        if (alpha <= 7)
            break;
        const uint32_t word = color.GetWord();
        // Locals, not the colour's fields: the stores below could otherwise alias them.
        const int red = color.m_Red, green = color.m_Green, blue = color.m_Blue;
        for (int row = top; row < top + height; ++row) {
            uint8_t* p = RowStart(m_Planes[0], m_RowOffsets[0], row, left, 4);
            if (alpha >= 248) {
                std::fill_n(reinterpret_cast<uint32_t*>(p), width, word);
            } else {
                // Red, green and blue move by alpha / 256 of their distance, and the pixel's own
                // alpha byte p[3] is kept. With alpha 128, an old 100 and a red of 200, the step
                // is (100 * 128) >> 8 = 50, giving 150.
                for (int x = 0; x < width; ++x, p += 4) {
                    p[0] = uint8_t(p[0] + (((red - int(p[0])) * alpha) >> 8));
                    p[1] = uint8_t(p[1] + (((green - int(p[1])) * alpha) >> 8));
                    p[2] = uint8_t(p[2] + (((blue - int(p[2])) * alpha) >> 8));
                }
            }
        }
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Brightening and darkening through a palette remap
// ---------------------------------------------------------------------------------------------

namespace {

// The 24-bit brightness table and the factor it was built for; kept for the program's life.
struct CBrightnessTable
{
    uint8_t m_Values[256];
    float   m_Factor;
};

CBrightnessTable& GetBrightnessTable()
{
    // The zeroed start is already a valid table: its factor is 0, and a factor of 0 maps every
    // value to 0. Only one factor is remembered, so calls that alternate between two rebuild the
    // table each time.
    static CBrightnessTable s_Table = {};
    return s_Table;
}

} // namespace

// At 8 bits each index goes straight through the remap. 16- and 24-bit pixels have no index, so
// the remap is reduced to one brightness factor measured on the game palette; 32-bit frames are
// left unchanged.
void CFrame::FillRectBlend(const CRect& rect, const CColorTable& remap)
{
    if (!m_Planes[0] || !remap.HasData())
        return;
    CRect area = rect, bounds;
    GetBounds(bounds);
    // The clip reports only emptiness it made itself; an empty rectangle given is empty too.
    if (!ClipRect(bounds, area) || area.right <= area.left || area.bottom <= area.top)
        return;
    const int left = area.left - m_XOffset;
    const int top = area.top - m_YOffset;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    const int bits = GetBitsPerPixel();
    const uint8_t* map = remap.GetData();
    if (bits == 8) {
        for (int row = top; row < top + height; ++row) {
            uint8_t* p = RowStart(m_Planes[0], m_RowOffsets[0], row, left, 1);
            for (int x = 0; x < width; ++x)
                p[x] = map[p[x]];
        }
        return;
    }
    if (bits != 16 && bits != 24)
        return;
    // The remap's effect on a mid grey, as a factor on the red channel.
    CColorTable& palette = GetGamePalette();
    if (!palette.HasData())
        return;
    // Starts from the palette entry nearest to mid grey and compares its red before and after the
    // remap. If the entry has red 128 and maps to one with red 64, the factor is 0.5. Green and
    // blue are fetched only because GetEntry returns all three.
    const uint8_t grey = palette.FindNearestColor(128, 128, 128, 0, 256);
    uint8_t red, green, blue, mappedRed;
    palette.GetEntry(grey, red, green, blue);
    palette.GetEntry(map[grey], mappedRed, green, blue);
    const float factor = float(mappedRed) / float(red);
    if (factor != factor)
        return;                     // 0 / 0: the remap says nothing about brightness
    if (bits == 16) {
        // Darkening blends in black by the missing share: factor 0.5 gives alpha 127, which takes
        // a 5-bit red of 20 to 10. A factor of 1 gives alpha 0 and changes no pixel. FillRect gets
        // the original rectangle, since it clips and removes the offset itself.
        if (factor <= 1.0f) {
            FillRect(rect, CPixelColor(0, 0, 0, int((1.0f - factor) * 255.0f)));
        } else {
            // Brightening blends in white at a fifth of the excess: factor 2 gives 0.2 and alpha
            // 51. From factor 6 on the amount is held at 1, which fills with plain white.
            const float amount = (factor - 1.0f) * 0.2f;
            FillRect(rect, CPixelColor(255, 255, 255, int((amount < 1.0f ? amount : 1.0f) * 255.0f)));
        }
        return;
    }
    CBrightnessTable& table = GetBrightnessTable();
    if (factor != table.m_Factor) {
        for (int i = 0; i < 256; ++i) {
            // The limit is applied before the narrowing, which could not hold larger values: with
            // factor 1.5, 100 becomes 150, and 200 would become 300 and is stored as 255.
            const float v = roundf(float(i) * factor);
            table.m_Values[i] = v > 255.0f ? 255 : uint8_t(v);
        }
        table.m_Factor = factor;
    }
    for (int row = top; row < top + height; ++row) {
        uint8_t* p = RowStart(m_Planes[0], m_RowOffsets[0], row, left, 3);
        // All three bytes of a pixel use the same table, so their order does not matter and the
        // row can be handled as width * 3 single values.
        for (int i = 0; i < width * 3; ++i)
            p[i] = table.m_Values[p[i]];
    }
}

// ---------------------------------------------------------------------------------------------
// Lines and index fills
// ---------------------------------------------------------------------------------------------

uint32_t CFrame::GetColorValue(const CPixelColor& color)
{
    switch (GetBitsPerPixel()) {
    case 8:  return color.GetPaletteIndex();
    case 16: return color.m_16Bit;
    case 24: {
        // Only three bytes are copied, in their memory order, so the fourth has to be zero
        // beforehand.
        uint32_t value = 0;
        memcpy(&value, color.m_24Bit, 3);
        return value;
    }
    case 32: return color.GetWord();
    default: return 0;
    }
}

void CFrame::DrawLine(int x0, int y0, int x1, int y1, const CPixelColor& color)
{
    CRect bounds;
    GetBounds(bounds);
    // Clipping comes first because the bounds include the frame's offset; the end points are made
    // local only afterwards, as the line routines work on the frame's own rows and columns.
    if (!ClipLine(bounds, x0, y0, x1, y1))
        return;
    x0 -= m_XOffset;
    x1 -= m_XOffset;
    y0 -= m_YOffset;
    y1 -= m_YOffset;
    switch (GetBitsPerPixel()) {
    case 8:  DrawLine8(this, x0, y0, x1, y1, GetColorValue(color)); break;
    case 16: DrawLine16(this, x0, y0, x1, y1, GetColorValue(color)); break;
    case 24: DrawLine24(this, x0, y0, x1, y1, GetColorValue(color)); break;
    case 32: DrawLine32(this, x0, y0, x1, y1, GetColorValue(color)); break;
    default: break;
    }
}

// Writes the index as given, without a colour lookup, and so does nothing at other depths. Right
// and bottom are exclusive: left 2 and right 5 fill columns 2, 3 and 4 of a frame without offset.
void CFrame::FillRectIndexLTRB(int left, int top, int right, int bottom, uint8_t index)
{
    if (!m_Planes[0] || GetBitsPerPixel() != 8)
        return;
    CRect area, bounds;
    area.Set(left, top, right, bottom);
    GetBounds(bounds);
    // The clip reports only emptiness it made itself; an empty rectangle given is empty too.
    if (!ClipRect(bounds, area) || area.right <= area.left || area.bottom <= area.top)
        return;
    const int column = area.left - m_XOffset;
    for (int row = area.top - m_YOffset; row < area.bottom - m_YOffset; ++row)
        memset(RowStart(m_Planes[0], m_RowOffsets[0], row, column, 1), index, size_t(area.right - area.left));
}
