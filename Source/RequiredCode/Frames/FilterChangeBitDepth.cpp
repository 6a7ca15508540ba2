// The depth filter: plain conversions in place, with or without dithering, and the re-coding
// of run-length planes.
#include "FilterChangeBitDepth.h"

#include "ColorTables.h"
#include "Dither.h"
#include "Frame.h"
#include "TrackedAllocator.h"

#include <string.h>

namespace {

// Lowers the bit depth of a frame inside its own buffers. Apply picks a conversion by target
// depth, and each conversion splits by layout: plain pixels are rewritten from the first to the
// last, while run-length planes go through ConvertPlanes to SConvertRunLengthPlane. Both work in
// place because a converted value is never larger than its source, so writing cannot overtake
// reading. The frame's bit depth is set only after its pixels are converted, so an early return
// leaves depth and pixels in agreement.
const char* const kSourcePlace = "Source/RequiredCode/FilterChangeBitDepth";

inline uint8_t NearestIndex(uint32_t red, uint32_t green, uint32_t blue)
{
    // The search starts at 1 because the run-length coder takes index 0 in an 8-bit frame as an
    // empty pixel.
    return ColorLookupTable().FindNearestColor(red, green, blue, 1, 255);
}

inline void Store16(uint8_t* to, uint32_t value)
{
    // Copied bytewise because the address may be odd: in a run-length plane, values follow
    // one-byte codes.
    const uint16_t word = uint16_t(value);
    memcpy(to, &word, 2);
}

inline uint16_t Load16(const uint8_t* from)
{
    uint16_t word;
    memcpy(&word, from, 2);
    return word;
}

// The 5-6-5 pixel of a colour dithered onto 31 steps per channel (green too).
uint32_t Dither565(CDither& dither, uint32_t red, uint32_t green, uint32_t blue)
{
    float r = float(red) / 255.0f;
    float g = float(green) / 255.0f;
    float b = float(blue) / 255.0f;
    dither.BeginPixel(r, g, b);
    do {
        // The cast cuts down to a step: 100 / 255 x 31 is 12.16, so the channel becomes 12 / 31.
        // The lost part is what FinishPixel passes on to later pixels.
        r = float(int32_t(r * 31.0f)) / 31.0f;
        g = float(int32_t(g * 31.0f)) / 31.0f;
        b = float(int32_t(b * 31.0f)) / 31.0f;
    } while (dither.FinishPixel(r, g, b));
    return RGBTo565(uint32_t(int32_t(r * 255.0f + 0.5f)), uint32_t(int32_t(g * 255.0f + 0.5f)),
                    uint32_t(int32_t(b * 255.0f + 0.5f)));
}

// The colour of a plain pixel of 16, 24 or 32 bits as red, green, blue.
inline void PixelColor(const uint8_t* pixel, int depth, uint32_t& red, uint32_t& green, uint32_t& blue)
{
    if (depth == 16) {
        const uint32_t value = Load16(pixel);
        red = g_Expand5Table[value >> 11];
        green = g_Expand6Table[(value >> 5) & 63];
        blue = g_Expand5Table[value & 31];
    } else if (depth == 24) {
        // 24-bit pixels are stored blue first, 32-bit pixels red first.
        red = pixel[2];
        green = pixel[1];
        blue = pixel[0];
    } else {
        red = pixel[0];
        green = pixel[1];
        blue = pixel[2];
    }
}

bool IsRunLength(CFrame* frame)
{
    return (frame->GetFormat() & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_PLAIN;
}

uint32_t PixelCount(CFrame* frame)
{
    // The plain conversions walk this many pixels from the start of plane 0 without consulting the
    // row table, so they rely on rows lying one after another without gaps.
    return uint32_t(frame->GetWidth()) * uint32_t(frame->GetHeight());
}

// Converts the present planes of a run-length frame; the list ends at a negative plane.
void ConvertPlanes(CFrame* frame, const int* planes, ERunLengthConversion conversion)
{
    uint8_t* pixels[FRAME_PLANE_COUNT] = { frame->GetPixels(), frame->GetPlane1Pixels(), frame->GetPlane2Pixels(),
                                           frame->GetPlane3Pixels(), frame->GetPlane4Pixels() };
    uint32_t* rows[FRAME_PLANE_COUNT] = { frame->GetPlane0RowOffsets(), frame->GetPlane1RowOffsets(),
                                          frame->GetPlane2RowOffsets(), frame->GetPlane3RowOffsets(),
                                          frame->GetPlane4RowOffsets() };
    for (; *planes >= 0; ++planes) {
        // Absent planes are skipped, so the lists may name planes that a frame does not have.
        if (pixels[*planes] && rows[*planes])
            CFilterChangeBitDepth::SConvertRunLengthPlane(pixels[*planes], rows[*planes], uint32_t(frame->GetWidth()),
                                                          uint32_t(frame->GetHeight()), conversion);
    }
}

} // namespace

CFilterChangeBitDepth::CFilterChangeBitDepth(uint32_t dither, uint32_t targetDepth)
    : CFrameFilter(FRAME_FILTER_CHANGE_BIT_DEPTH), m_TargetDepth(targetDepth), m_Dither(dither)
{
}

CFrameFilter* CFilterChangeBitDepth::Clone()
{
    // The constructor takes the dither flag first and the depth second. Both are uint32_t, so
    // swapping them would still compile.
    return new (kSourcePlace, __LINE__) CFilterChangeBitDepth(m_Dither, m_TargetDepth);
}

bool CFilterChangeBitDepth::Apply(CFrameInterface* frameInterface, const CRect&)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!frame)
        return true;
    if (!frame->GetPixels()) {
        frame->SetBitDepth(m_TargetDepth);
        return true;
    }
    if (uint32_t(frame->GetBitsPerPixel()) == m_TargetDepth)
        return true;
    switch (m_TargetDepth) {
    case 8:  ConvertTo8Bits(frame); break;
    case 16: ConvertTo16Bits(frame); break;
    case 24: ConvertTo24Bits(frame); break;
    default: break;
    }
    return true;
}

void CFilterChangeBitDepth::ConvertTo8Bits(CFrame* frame)
{
    const int depth = frame->GetBitsPerPixel();
    if (IsRunLength(frame)) {
        const uint32_t layout = frame->GetFormat() & FRAME_LAYOUT_MASK;
        if (layout != FRAME_LAYOUT_RLE8 || (depth != 24 && depth != 32))
            return;     // no 8-bit form of these planes
        // Order does not matter here, as each plane has its own block and row table.
        static const int s_AllPlanes[] = { 0, 4, 3, 2, 1, -1 };
        static const int s_Plane0[] = { 0, -1 };
        ConvertPlanes(frame, depth == 32 ? s_AllPlanes : s_Plane0,
                      depth == 32 ? RLE_CONVERT_32_TO_8 : RLE_CONVERT_24_TO_8);
        frame->SetBitDepth(8);
        return;
    }
    if (depth != 16 && depth != 24 && depth != 32)
        return;
    const uint32_t bytesPerPixel = uint32_t(depth / 8);
    const uint32_t count = PixelCount(frame);
    uint8_t* pixels = frame->GetPixels();
    // Without a game palette there is nothing to dither against; the look-up then answers 0
    // for every colour, dithered or not.
    const bool dithering = m_Dither && GetGamePalette().HasData();
    // Unused without dithering: the constructor allocates nothing, and the destructor then deletes
    // only null pointers.
    CDither dither;
    if (dithering)
        dither.Init(uint32_t(frame->GetWidth()), &GetGamePalette(), &ColorLookupTable(), 0.5f);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t red, green, blue;
        PixelColor(pixels + size_t(i) * bytesPerPixel, depth, red, green, blue);
        // The colour is read out before this write, since for pixel 0 the index lands on the
        // pixel's own first byte. Going upwards in i also gives the dither its scan order.
        pixels[i] = dithering ? dither.DitherToPalette(float(red) / 255.0f, float(green) / 255.0f, float(blue) / 255.0f)
                              : NearestIndex(red, green, blue);
    }
    if (dithering)
        dither.Free();
    frame->SetBitDepth(8);
}

void CFilterChangeBitDepth::ConvertTo16Bits(CFrame* frame)
{
    const int depth = frame->GetBitsPerPixel();
    if (IsRunLength(frame)) {
        if ((frame->GetFormat() & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_RLE_ALPHA || (depth != 24 && depth != 32))
            return;
        static const int s_ColourPlanes[] = { 0, 4, -1 };
        static const int s_AlphaPlane[] = { 3, -1 };
        ConvertPlanes(frame, s_ColourPlanes, depth == 32 ? RLE_CONVERT_32_TO_16 : RLE_CONVERT_24_TO_16);
        // The run-length encoder makes plane 3 as a copy of plane 4's codes and colours. Here it
        // shrinks to one alpha byte per stored value, in the same order as the colours of plane 4.
        if (depth == 32)
            ConvertPlanes(frame, s_AlphaPlane, RLE_CONVERT_32_TO_ALPHA);
        frame->SetBitDepth(16);
        return;
    }
    if (depth != 24 && depth != 32)
        return;
    const uint32_t bytesPerPixel = uint32_t(depth / 8);
    const uint32_t count = PixelCount(frame);
    uint8_t* pixels = frame->GetPixels();
    CDither dither;
    // No palettes are needed, because Dither565 picks its levels by arithmetic and never calls
    // DitherToPalette.
    if (m_Dither)
        dither.Init(uint32_t(frame->GetWidth()), nullptr, nullptr, 0.5f);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t red, green, blue;
        PixelColor(pixels + size_t(i) * bytesPerPixel, depth, red, green, blue);
        Store16(pixels + size_t(i) * 2, m_Dither ? Dither565(dither, red, green, blue) : RGBTo565(red, green, blue));
    }
    if (m_Dither)
        dither.Free();
    frame->SetBitDepth(16);
}

void CFilterChangeBitDepth::ConvertTo24Bits(CFrame* frame)
{
    if (frame->GetBitsPerPixel() != 32)
        return;
    if (IsRunLength(frame)) {
        if ((frame->GetFormat() & FRAME_LAYOUT_MASK) != FRAME_LAYOUT_RLE_ALPHA)
            return;
        static const int s_ColourPlanes[] = { 0, 4, -1 };
        static const int s_AlphaPlane[] = { 3, -1 };
        ConvertPlanes(frame, s_ColourPlanes, RLE_CONVERT_32_TO_24);
        ConvertPlanes(frame, s_AlphaPlane, RLE_CONVERT_32_TO_ALPHA);
        frame->SetBitDepth(24);
        return;
    }
    const uint32_t count = PixelCount(frame);
    uint8_t* pixels = frame->GetPixels();
    // Translucent pixels have no 24-bit form: such a frame stays as it is.
    for (uint32_t i = 0; i < count; ++i) {
        // Checked for the whole frame before anything is written; finding such a pixel during the
        // conversion would leave the frame half converted.
        if (pixels[size_t(i) * 4 + 3] < 250)
            return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* from = pixels + size_t(i) * 4;
        // The temporary is needed because source and target overlap at first: pixel 1 is read from
        // bytes 4 to 7 and written to bytes 3 to 5.
        uint8_t bgr[3] = { from[2], from[1], from[0] };
        memcpy(pixels + size_t(i) * 3, bgr, 3);
    }
    frame->SetBitDepth(24);
}

void CFilterChangeBitDepth::SConvertRunLengthPlane(uint8_t* plane, uint32_t* rowOffsets, uint32_t width,
                                                   uint32_t height, ERunLengthConversion conversion)
{
    // Source bytes per value; the alpha conversion also reads 4-byte pixels.
    const uint32_t readSize = conversion == RLE_CONVERT_24_TO_8 || conversion == RLE_CONVERT_24_TO_16 ? 3 : 4;
    const bool keepCodes = conversion != RLE_CONVERT_32_TO_ALPHA;
    uint32_t planeSize;
    memcpy(&planeSize, plane, 4);
    // Offsets count from the start of the block, whose first 4 bytes are the size word, itself
    // included in the size.
    uint32_t write = 4;
    for (uint32_t y = 0; y < height; ++y) {
        // The old offset must be fetched before the entry is overwritten. Rows have to be stored
        // in ascending order, or writing one row could destroy another that is still to be read.
        uint32_t read = rowOffsets[y];
        rowOffsets[y] = write;
        uint32_t covered = 0;
        while (covered < width && read < planeSize) {
            const uint8_t code = plane[read++];
            uint32_t count = code & 0x3F;
            uint32_t values = count;
            // The skip bit is tested first, because a skip of 64 or more also sets 0x40: 0xE4
            // skips 100 pixels and has no values. 0x43 is a literal of 3 pixels with 3 values, and
            // 0x0A a run of 10 pixels with a single value.
            if (code & 0x80) {
                count = code & 0x7F;
                values = 0;
            } else if (!(code & 0x40)) {
                values = 1;
            }
            if (count == 0)
                break;          // no coder writes an empty run; a damaged row ends here
            if (keepCodes)
                plane[write++] = code;
            // Rows carry no end mark; a row is finished when its codes have covered the width.
            covered += count;
            // A value that would reach past the plane's recorded size is not read.
            for (uint32_t v = 0; v < values && read + readSize <= planeSize; ++v, read += readSize) {
                uint8_t in[4];
                // Taken out first because the output may fall on the same bytes: the first value
                // of a plane is read and written at offset 5 when codes are kept. The fourth byte
                // stays unset for 24-bit sources, whose conversions do not use it.
                memcpy(in, plane + read, readSize);
                switch (conversion) {
                case RLE_CONVERT_24_TO_8:
                    plane[write++] = NearestIndex(in[2], in[1], in[0]);
                    break;
                case RLE_CONVERT_32_TO_8:
                    plane[write++] = NearestIndex(in[0], in[1], in[2]);
                    break;
                case RLE_CONVERT_24_TO_16:
                    Store16(plane + write, RGBTo565(in[2], in[1], in[0]));
                    write += 2;
                    break;
                case RLE_CONVERT_32_TO_16:
                    Store16(plane + write, RGBTo565(in[0], in[1], in[2]));
                    write += 2;
                    break;
                case RLE_CONVERT_32_TO_24:
                    plane[write++] = in[2];
                    plane[write++] = in[1];
                    plane[write++] = in[0];
                    break;
                case RLE_CONVERT_32_TO_ALPHA:
                    plane[write++] = in[3];
                    break;
                }
            }
        }
    }
    // Only the size word shrinks; the block keeps its allocation. A plane must not be converted
    // twice, as its values no longer have the source size.
    memcpy(plane, &write, 4);
}
