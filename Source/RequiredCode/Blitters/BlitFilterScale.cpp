#include "BlitFilterScale.h"

#include "BlitNormal.h"
#include "ColorTables.h"
#include "Dither.h"
#include "TrackedAllocator.h"

#include <math.h>

namespace {

const char* const kSourcePlace = "Source/RequiredCode/BlitFilterScale";

// How far the filter reaches from its centre, in source pixels at scale 1.
const float kFilterSupport = 2.0f;

// A 16-bit frame of this size can be made: its sizes fit the frame's fields and its bytes a
// 32-bit count.
bool FitsFrame(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= 0xFFFF && height <= 0xFFFF && width * height * 2 <= INT32_MAX;
}

bool IsPlain16(CFrameInterface& frame)
{
    return (frame.GetFormat() & (FRAME_DEPTH_MASK | BLIT_STORAGE_MASK)) == FRAME_DEPTH_16 && frame.GetPixels()
        && frame.GetPlane0RowOffsets() && frame.GetWidth() > 0 && frame.GetHeight() > 0;
}

// The reflection of a source index into 0 .. size - 1: the left edge mirrors about pixel 0, the
// right edge about the border. A source narrower than the filter's reach would reflect outside
// again; the clamp keeps such an index on the nearest edge pixel.
int32_t Reflect(int32_t j, int32_t size)
{
    int32_t index = j < 0 ? -j : j >= size ? 2 * size - j - 1 : j;
    if (index < 0)
        index = 0;
    if (index > size - 1)
        index = size - 1;
    return index;
}

// The 8-bit channels of a 5-6-5 pixel as floats.
inline void Unpack(uint32_t pixel, float* channels)
{
    channels[0] = float(g_Expand5Table[(pixel >> 11) & 31]);
    channels[1] = float(g_Expand6Table[(pixel >> 5) & 63]);
    channels[2] = float(g_Expand5Table[pixel & 31]);
}

inline const uint8_t* PixelRow(CFrameInterface& frame, int32_t y)
{
    return frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[y]) * 2;
}

// A frame's planes that live for one blit: made zeroed, freed with it.
void Make16(CFrame& frame, int32_t width, int32_t height)
{
    frame.Create(uint32_t(width), uint32_t(height), 16);
}

// Draws with the "Normal" instance exactly between the two rectangles, as the frame's unclipped
// blit would, for any kind of destination.
void DrawNormal(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                const CRect& destinationRect)
{
    CBlitNormal& normal = CBlitNormal::SInstance();
    BlitFunction function = normal.GetBlitFunction(source, destination);
    if (function)
        function(source, sourceRect, destination, destinationRect, &normal);
}

// The scaled picture in game-palette indices, dithered: each 5-6-5 pixel widened through the
// expansion tables and chosen from the game palette with the error carried forward (the dithered
// 16-to-8 conversion of the depth filter).
void DitherTo8Bits(CFrame& from, CFrame& to)
{
    const int32_t width = from.GetWidth(), height = from.GetHeight();
    to.Create(uint32_t(width), uint32_t(height), 8);
    CDither dither;
    dither.Init(uint32_t(width), &GetGamePalette(), &ColorLookupTable(), 0.5f);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* s = PixelRow(from, y);
        uint8_t* d = to.GetPixels() + to.GetPlane0RowOffsets()[y];
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t pixel = LoadPixel16(s + 2 * x);
            const float red = float(g_Expand5Table[pixel >> 11]) / 255.0f;
            const float green = float(g_Expand6Table[(pixel >> 5) & 63]) / 255.0f;
            const float blue = float(g_Expand5Table[pixel & 31]) / 255.0f;
            d[x] = dither.DitherToPalette(red, green, blue);
        }
    }
    dither.Free();
}

// Every pair: the source rectangle is read exactly and the result drawn exactly at the
// destination rectangle, whatever the hot spots of the frames. The blit alpha is not applied.
int BlitFilterScaleAny(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                       const CRect& destinationRect, CBlitType*)
{
    const int64_t sourceWidth = int64_t(sourceRect.right) - sourceRect.left;
    const int64_t sourceHeight = int64_t(sourceRect.bottom) - sourceRect.top;
    const int64_t destinationWidth = int64_t(destinationRect.right) - destinationRect.left;
    const int64_t destinationHeight = int64_t(destinationRect.bottom) - destinationRect.top;
    if (!FitsFrame(sourceWidth, sourceHeight) || !FitsFrame(destinationWidth, destinationHeight)
        || !FitsFrame(destinationWidth, sourceHeight))
        return 0;
    CFrame original;
    Make16(original, int32_t(sourceWidth), int32_t(sourceHeight));
    CRect whole;
    whole.Set(0, 0, int32_t(sourceWidth), int32_t(sourceHeight));
    DrawNormal(source, sourceRect, &original, whole);
    CFrame scaled;
    Make16(scaled, int32_t(destinationWidth), int32_t(destinationHeight));
    whole.Set(0, 0, int32_t(destinationWidth), int32_t(destinationHeight));
    CFilterScaler::SGet().Scale(scaled, original, whole);
    if (destination->GetBitsPerPixel() == 8) {
        CFrame indexed;
        DitherTo8Bits(scaled, indexed);
        DrawNormal(&indexed, whole, destination, destinationRect);
    } else {
        DrawNormal(&scaled, whole, destination, destinationRect);
    }
    return 0;
}

} // namespace

CBlitFilterScale::CBlitFilterScale()
{
    AddBlitFunction(8, 0, 8, 0, &BlitFilterScaleAny);
    AddBlitFunction(16, 0, 16, 0, &BlitFilterScaleAny);
    AddBlitFunction(24, 0, 24, 0, &BlitFilterScaleAny);
    AddBlitFunction(32, 0, 24, 0, &BlitFilterScaleAny);
}

CBlitFilterScale::~CBlitFilterScale()
{
}

CBlitFilterScale& CBlitFilterScale::SInstance()
{
    static CBlitFilterScale s_Instance;
    return s_Instance;
}

// ---------------------------------------------------------------------------------------------
// The scaler
// ---------------------------------------------------------------------------------------------

CFilterScaler::CFilterScaler()
    : m_pHorizontalLists(nullptr), m_HorizontalScale(0.0f), m_HorizontalCount(0), m_HorizontalSourceSize(0),
      m_pVerticalLists(nullptr), m_VerticalScale(0.0f), m_VerticalCount(0), m_VerticalSourceSize(0),
      m_HorizontalBuilds(0), m_VerticalBuilds(0)
{
    for (int32_t i = 0; i < 512; ++i) {
        const float c = float(i - 128);
        float five = c / 255.0f * 31.0f + 0.5f;
        float six = c / 255.0f * 63.0f + 0.5f;
        five = five < 0.0f ? 0.0f : five > 31.0f ? 31.0f : five;
        six = six < 0.0f ? 0.0f : six > 63.0f ? 63.0f : six;
        m_PackBlue[i] = uint32_t(five);
        m_PackGreen[i] = uint32_t(six) << 5;
        m_PackRed[i] = uint32_t(five) << 11;
    }
}

CFilterScaler::~CFilterScaler()
{
    FreeLists(m_pHorizontalLists, m_HorizontalCount);
    FreeLists(m_pVerticalLists, m_VerticalCount);
}

CFilterScaler& CFilterScaler::SGet()
{
    static CFilterScaler s_Scaler;
    return s_Scaler;
}

float CFilterScaler::SFilter(float t)
{
    const float a = t < 0.0f ? -t : t;
    const float squared = t * t;
    const float cubed = a * squared;
    if (a < 1.0f)
        return (7.0f * cubed - 12.0f * squared + 16.0f / 3.0f) / 6.0f;
    if (a < 2.0f)
        return (-7.0f / 3.0f * cubed + 12.0f * squared - 20.0f * a + 32.0f / 3.0f) / 6.0f;
    return 0.0f;
}

// The weights keep every sum of 8-bit channels inside -128 to 383; the clamp only guards the
// table index.
uint32_t CFilterScaler::Pack(float red, float green, float blue) const
{
    const float sums[3] = { red, green, blue };
    uint32_t index[3];
    for (int c = 0; c < 3; ++c) {
        const float v = (sums[c] + 0.5f) + 128.0f;
        index[c] = v >= 511.0f ? 511 : v > 0.0f ? uint32_t(v) : 0;
    }
    return m_PackRed[index[0]] + m_PackGreen[index[1]] + m_PackBlue[index[2]];
}

void CFilterScaler::FreeLists(CFilterContributorList*& lists, uint32_t& count)
{
    if (lists) {
        for (uint32_t i = 0; i < count; ++i)
            delete[] lists[i].m_pContributors;
        delete[] lists;
    }
    lists = nullptr;
    count = 0;
}

// The centre of destination pixel i is i / scale source pixels, with no half-pixel shift; the
// weights are used as computed, without normalising their sum.
void CFilterScaler::BuildLists(CFilterContributorList*& lists, uint32_t& count, float scale, int32_t sourceSize,
                               uint32_t destinationSize)
{
    FreeLists(lists, count);
    lists = new (kSourcePlace, __LINE__) CFilterContributorList[destinationSize];
    const float inverse = 1.0f / scale;
    const bool enlarging = scale >= 1.0f;
    // Reducing widens the filter by 1 / scale and lowers it by scale.
    const float width = enlarging ? kFilterSupport : kFilterSupport * inverse;
    const int32_t allocated = enlarging ? 5 : int32_t(2.0f * width + 1.0f);
    for (uint32_t i = 0; i < destinationSize; ++i) {
        const float centre = float(i) * inverse;
        const int32_t left = int32_t(ceilf(centre - width));
        const int32_t right = int32_t(floorf(centre + width));
        // Rounding may put one more source pixel between the edges than the count above holds.
        const int32_t size = right - left + 1 > allocated ? right - left + 1 : allocated;
        CFilterContributorList& list = lists[i];
        list.m_Count = 0;
        list.m_pContributors = new (kSourcePlace, __LINE__) CFilterContributor[size];
        for (int32_t j = left; j <= right; ++j) {
            const float weight = enlarging ? SFilter(centre - float(j)) : SFilter((centre - float(j)) * scale) * scale;
            list.m_pContributors[list.m_Count++] = CFilterContributor{ Reflect(j, sourceSize), weight };
        }
    }
    count = destinationSize;
}

void CFilterScaler::Scale(CFrameInterface& destination, CFrameInterface& source, const CRect& check)
{
    if (check.right <= check.left || check.bottom <= check.top || check.left < 0 || check.top < 0
        || check.right > destination.GetWidth() || check.bottom > destination.GetHeight())
        return;
    if (!IsPlain16(destination) || !IsPlain16(source))
        return;
    const int32_t sourceWidth = source.GetWidth(), sourceHeight = source.GetHeight();
    const int32_t destinationWidth = destination.GetWidth(), destinationHeight = destination.GetHeight();
    if (!FitsFrame(destinationWidth, sourceHeight))
        return;
    if (m_WorkingFrame.GetWidth() != destinationWidth || m_WorkingFrame.GetHeight() != sourceHeight
        || !m_WorkingFrame.GetPixels())
        m_WorkingFrame.Create(uint32_t(destinationWidth), uint32_t(sourceHeight), 16);

    // Across: each source row, unpacked once, into a row of the working frame.
    const float xscale = float(destinationWidth) / float(sourceWidth);
    if (xscale != m_HorizontalScale || uint32_t(destinationWidth) != m_HorizontalCount
        || sourceWidth != m_HorizontalSourceSize) {
        BuildLists(m_pHorizontalLists, m_HorizontalCount, xscale, sourceWidth, uint32_t(destinationWidth));
        m_HorizontalScale = xscale;
        m_HorizontalSourceSize = sourceWidth;
        ++m_HorizontalBuilds;
    }
    float* row = new (kSourcePlace, __LINE__) float[size_t(sourceWidth) * 3];
    for (int32_t y = 0; y < sourceHeight; ++y) {
        const uint8_t* s = PixelRow(source, y);
        for (int32_t x = 0; x < sourceWidth; ++x)
            Unpack(LoadPixel16(s + 2 * x), row + 3 * x);
        uint8_t* d = m_WorkingFrame.GetPixels() + size_t(m_WorkingFrame.GetPlane0RowOffsets()[y]) * 2;
        for (int32_t x = 0; x < destinationWidth; ++x) {
            const CFilterContributorList& list = m_pHorizontalLists[x];
            float red = 0.0f, green = 0.0f, blue = 0.0f;
            for (int32_t k = 0; k < list.m_Count; ++k) {
                const float weight = list.m_pContributors[k].m_Weight;
                const float* channels = row + 3 * list.m_pContributors[k].m_Index;
                red = red + weight * channels[0];
                green = green + weight * channels[1];
                blue = blue + weight * channels[2];
            }
            StorePixel16(d + 2 * x, Pack(red, green, blue));
        }
    }
    delete[] row;

    // Down: every destination row sums whole unpacked rows of the working frame, contributor by
    // contributor; each pixel's sum is built in the same order as down its own column.
    const float yscale = float(destinationHeight) / float(sourceHeight);
    if (yscale != m_VerticalScale || uint32_t(destinationHeight) != m_VerticalCount
        || sourceHeight != m_VerticalSourceSize) {
        BuildLists(m_pVerticalLists, m_VerticalCount, yscale, sourceHeight, uint32_t(destinationHeight));
        m_VerticalScale = yscale;
        m_VerticalSourceSize = sourceHeight;
        ++m_VerticalBuilds;
    }
    const size_t planeSize = size_t(destinationWidth) * size_t(sourceHeight);
    float* planes = new (kSourcePlace, __LINE__) float[planeSize * 3];
    for (int32_t y = 0; y < sourceHeight; ++y) {
        const uint8_t* s = PixelRow(m_WorkingFrame, y);
        const size_t at = size_t(y) * size_t(destinationWidth);
        for (int32_t x = 0; x < destinationWidth; ++x) {
            float channels[3];
            Unpack(LoadPixel16(s + 2 * x), channels);
            planes[at + x] = channels[0];
            planes[planeSize + at + x] = channels[1];
            planes[2 * planeSize + at + x] = channels[2];
        }
    }
    float* sums = new (kSourcePlace, __LINE__) float[size_t(destinationWidth) * 3];
    float* reds = sums;
    float* greens = sums + destinationWidth;
    float* blues = sums + 2 * size_t(destinationWidth);
    for (int32_t y = 0; y < destinationHeight; ++y) {
        for (int32_t x = 0; x < 3 * destinationWidth; ++x)
            sums[x] = 0.0f;
        const CFilterContributorList& list = m_pVerticalLists[y];
        for (int32_t k = 0; k < list.m_Count; ++k) {
            const float weight = list.m_pContributors[k].m_Weight;
            const size_t at = size_t(list.m_pContributors[k].m_Index) * size_t(destinationWidth);
            const float* r = planes + at;
            const float* g = planes + planeSize + at;
            const float* b = planes + 2 * planeSize + at;
            for (int32_t x = 0; x < destinationWidth; ++x) {
                reds[x] = reds[x] + weight * r[x];
                greens[x] = greens[x] + weight * g[x];
                blues[x] = blues[x] + weight * b[x];
            }
        }
        uint8_t* d = destination.GetPixels() + size_t(destination.GetPlane0RowOffsets()[y]) * 2;
        for (int32_t x = 0; x < destinationWidth; ++x)
            StorePixel16(d + 2 * x, Pack(reds[x], greens[x], blues[x]));
    }
    delete[] sums;
    delete[] planes;
}
