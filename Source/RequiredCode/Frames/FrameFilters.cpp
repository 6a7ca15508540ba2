// The small frame filters.
#include "FrameFilters.h"

#include "ColorQuantizer.h"
#include "ColorTables.h"
#include "FilterChangeBitDepth.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "TrackedAllocator.h"

#include <string.h>

namespace {

// Handed to each new in this file together with the line number, so an allocation carries the
// place that made it.
const char* const kSourcePlace = "Source/RequiredCode/FrameFilters";

// The layout is only part of the format value, so the other bits are masked off before comparing.
bool IsPlain(CFrame* frame)
{
    return (frame->GetFormat() & FRAME_LAYOUT_MASK) == FRAME_LAYOUT_PLAIN;
}

// A plain frame with pixels of the given depth; the filters that walk pixels need nothing else.
bool IsPlainOfDepth(CFrame* frame, int depth)
{
    // The null test comes first, so callers can pass the result of GetFilterFrame without checking
    // it themselves.
    return frame && frame->GetPixels() && IsPlain(frame) && frame->GetBitsPerPixel() == depth;
}

// Calls visit(pixel) for every pixel of a plain frame, row by row through the row table.
template <class Visit>
void ForEachPixel(CFrame* frame, Visit visit)
{
    const int bytesPerPixel = frame->GetBytesPerPixel();
    const uint32_t* rows = frame->GetPlane0RowOffsets();
    const int width = frame->GetWidth();
    for (int row = 0; row < frame->GetHeight(); ++row) {
        // Row table entries count pixels, not bytes, hence the multiplication: an entry of 64 in a
        // 32-bit frame is byte 256. Rows are looked up one by one, so they need not follow each
        // other without gaps.
        uint8_t* pixel = frame->GetPixels() + size_t(rows[row]) * size_t(bytesPerPixel);
        for (int column = 0; column < width; ++column, pixel += bytesPerPixel)
            visit(pixel);
    }
}

// A 24-bit frame becomes 32-bit through the "Normal" blit (black pixels become transparent);
// offsets are kept.
void MakeFrame32(CFrame* frame)
{
    CFrame* wide = new (kSourcePlace, __LINE__) CFrame;
    wide->Create(uint32_t(frame->GetWidth()), uint32_t(frame->GetHeight()), 32);
    // Set before the blit: with equal offsets on both frames, a blit at 0, 0 puts each pixel on
    // its own place.
    wide->SetOffset(frame->GetXOffset(), frame->GetYOffset());
    if (CBlitType* normal = GetNormalBlitType())
        wide->BlitAt(frame, 0, 0, normal);
    frame->CopyFrame(wide);
    delete wide;
}

} // namespace

// ---- centre hot spot ------------------------------------------------------------------------

CFrameFilter* CFilterCenterHotSpot::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterCenterHotSpot;
}

// Subtracts half the unfiltered size from the present offset, so a second run would shift the
// frame again. A 64 x 64 picture at offset 0, 0 ends at -32, -32; an odd width of 101 moves it by
// 50.
bool CFilterCenterHotSpot::Apply(CFrameInterface* frameInterface, const CRect& unfilteredBounds)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!frame)
        return false;
    frame->SetOffset(frame->GetXOffset() - (unfilteredBounds.right - unfilteredBounds.left) / 2,
                     frame->GetYOffset() - (unfilteredBounds.bottom - unfilteredBounds.top) / 2);
    return true;
}

// ---- dead alpha -----------------------------------------------------------------------------

CFilterRemoveDeadAlpha::CFilterRemoveDeadAlpha(float fraction)
    : CFrameFilter(FRAME_FILTER_REMOVE_DEAD_ALPHA), m_Threshold(uint32_t(fraction * 255.0f))
{
}

CFrameFilter* CFilterRemoveDeadAlpha::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterRemoveDeadAlpha(float(m_Threshold) / 255.0f);
}

bool CFilterRemoveDeadAlpha::Apply(CFrameInterface* frameInterface, const CRect&)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!IsPlainOfDepth(frame, 32))
        return false;
    const uint32_t threshold = m_Threshold;
    // Alpha equal to the threshold survives. A fraction of 0.5 gives 127, so alpha 126 becomes 0
    // and 127 stays; a threshold of 0 changes nothing.
    ForEachPixel(frame, [threshold](uint8_t* pixel) {
        if (pixel[3] < threshold)
            pixel[3] = 0;
    });
    return true;
}

// ---- black bias -----------------------------------------------------------------------------

CFrameFilter* CFilterBlackBias::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterBlackBias;
}

bool CFilterBlackBias::Apply(CFrameInterface* frameInterface, const CRect&)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!frame || frame->GetWidth() == 0 || !frame->GetPixels() || !IsPlain(frame))
        return false;
    const int depth = frame->GetBitsPerPixel();
    constexpr uint32_t kLimit = 40;
    // The target depth comes from a depth filter behind this one in the chain, else from the
    // default depth, so the same frame can be treated differently depending on the chain this
    // filter sits in.
    if (GetTargetDepth() == 8) {
        if (depth == 8) {
            CColorTable& palette = GetGamePalette();
            // Without palette data the indices cannot be judged by colour; the frame stays as it
            // is and this still counts as success.
            if (!palette.HasData())
                return true;
            ForEachPixel(frame, [&palette](uint8_t* pixel) {
                uint8_t red, green, blue;
                palette.GetEntry(*pixel, red, green, blue);
                // All three channels must lie below 40: an entry of 30, 39, 12 sends its pixels to
                // index 0, while 30, 40, 12 keeps them.
                if (*pixel != 0 && red < kLimit && green < kLimit && blue < kLimit)
                    *pixel = 0;
            });
        } else if (depth == 24) {
            // There is no alpha byte at this depth, so near-black turns into exact black, the
            // colour that the "Normal" blit treats as transparent.
            ForEachPixel(frame, [](uint8_t* pixel) {
                if (pixel[0] < kLimit && pixel[1] < kLimit && pixel[2] < kLimit)
                    pixel[0] = pixel[1] = pixel[2] = 0;
            });
        } else if (depth == 32) {
            ForEachPixel(frame, [](uint8_t* pixel) {
                if (pixel[0] < kLimit && pixel[1] < kLimit && pixel[2] < kLimit)
                    memset(pixel, 0, 4);
            });
        }
        // Other depths, such as 16 bits, also arrive here, unchanged and with a true answer.
        return true;
    }
    // Alpha from brightness needs an alpha byte: 8- and 16-bit frames have none to give.
    if (depth != 24 && depth != 32)
        return false;
    // Must come before the walk, which reads and writes a fourth byte per pixel.
    if (depth == 24)
        MakeFrame32(frame);
    ForEachPixel(frame, [](uint8_t* pixel) {
        // Alpha of 5 or less is kept, so pixels that are already transparent stay so. Above that
        // the old alpha is replaced, not scaled: colour bytes 10, 200, 90 with alpha 255 get alpha
        // 200, and opaque black gets 0.
        if (pixel[3] > 5) {
            uint8_t brightest = pixel[0] > pixel[1] ? pixel[0] : pixel[1];
            pixel[3] = brightest > pixel[2] ? brightest : pixel[2];
        }
    });
    return true;
}

// ---- zero alpha on black --------------------------------------------------------------------

CFilterZeroAlphaOnBlack::CFilterZeroAlphaOnBlack(uint32_t threshold)
    : CFrameFilter(FRAME_FILTER_ZERO_ALPHA_ON_BLACK), m_Threshold(threshold)
{
}

CFrameFilter* CFilterZeroAlphaOnBlack::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterZeroAlphaOnBlack(m_Threshold);
}

bool CFilterZeroAlphaOnBlack::Apply(CFrameInterface* frameInterface, const CRect&)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!IsPlainOfDepth(frame, 32))
        return false;
    const uint32_t threshold = m_Threshold;
    ForEachPixel(frame, [threshold](uint8_t* pixel) {
        // The old alpha plays no part. With a threshold of 8, colour bytes 7, 7, 7 are cleared,
        // while 7, 8, 0 stay because one channel reaches the threshold.
        if (pixel[0] < threshold && pixel[1] < threshold && pixel[2] < threshold)
            memset(pixel, 0, 4);
    });
    return true;
}

// ---- crop colour 0 --------------------------------------------------------------------------

CFrameFilter* CFilterCropColor0::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterCropColor0;
}

bool CFilterCropColor0::Apply(CFrameInterface* frameInterface, const CRect&)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!frame)
        return false;
    const int xOffset = frame->GetXOffset();
    const int yOffset = frame->GetYOffset();
    // With the offset at 0 the visible bounds come out in the frame's own pixel coordinates, which
    // CopyRect and the new offset below rely on.
    frame->SetOffset(0, 0);
    CRect visible;
    frame->GetOpaqueBounds(visible);
    // Nothing to cut off: the saved offset goes back and the copy is spared.
    if (visible.right - visible.left == frame->GetWidth() && visible.bottom - visible.top == frame->GetHeight()) {
        frame->SetOffset(xOffset, yOffset);
        return true;
    }
    // No visible pixel at all. The answer is still true, so a caller that needs a picture has to
    // look at the pixels, as LoadFrame does.
    if (visible.left == visible.right) {
        frame->FreePixels();
        return true;
    }
    CFrame* cropped = new (kSourcePlace, __LINE__) CFrame;
    cropped->CopyRect(frame, visible);
    frame->CopyFrame(cropped);
    delete cropped;
    // The cut border is added to the offset so the picture does not move: offset -32 with 10 empty
    // columns on the left becomes -22.
    frame->SetOffset(int16_t(xOffset + visible.left), int16_t(yOffset + visible.top));
    return true;
}

// ---- remove black blending ------------------------------------------------------------------

CFrameFilter* CFilterRemoveBlackBlending::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterRemoveBlackBlending;
}

bool CFilterRemoveBlackBlending::Apply(CFrameInterface* frameInterface, const CRect&)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!IsPlainOfDepth(frame, 32))
        return false;
    ForEachPixel(frame, [](uint8_t* pixel) {
        const uint8_t alpha = pixel[3];
        // Alpha 0 would divide by zero, and alpha 255 would divide by 1 and change nothing.
        if (alpha == 0 || alpha == 255)
            return;
        // Single precision throughout: the results are pinned to the float rounding.
        float m = float(alpha) / 255.0f;
        // Raises the divisor until the brightest channel lands on 255, so all channels are scaled
        // alike and keep their proportions. For 200, 50, 0 with alpha 128, 200 / 0.502 is too
        // large, so m becomes 200 / 255 = 0.784 and the result is 255, 64, 0. One pass is enough
        // because m only grows.
        for (int channel = 0; channel < 3; ++channel) {
            if (float(pixel[channel]) / m > 255.0f)
                m = float(pixel[channel]) / 255.0f;
        }
        for (int channel = 0; channel < 3; ++channel) {
            // Adding 0.5 rounds to the nearest value: 20 with alpha 51 is 20 / 0.2 = 100. The
            // alpha itself is left alone.
            const uint32_t value = uint32_t(float(pixel[channel]) / m + 0.5f);
            pixel[channel] = uint8_t(value > 255 ? 255 : value);
        }
    });
    return true;
}

// ---- best palette ---------------------------------------------------------------------------

CFrameFilter* CFilterCreateBestPalette::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterCreateBestPalette;
}

bool CFilterCreateBestPalette::Apply(CFrameInterface* frameInterface, const CRect&)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    if (!IsPlainOfDepth(frame, 24) || !frame->GetPalette())
        return false;
    uint32_t* histogram = new (kSourcePlace, __LINE__) uint32_t[COLOR_HISTOGRAM_CELLS];
    // The new array holds indeterminate values, so it has to be cleared before pixels are counted
    // into it.
    ClearColorHistogram(histogram);
    AddFrameToColorHistogram(histogram, frame);
    // Only the palette changes here; the pixels stay 24-bit. The depth filter has a higher id, so
    // in a chain it runs after the palette is ready.
    CreateBestPalette(*frame->GetPalette(), histogram, 1, 254);
    delete[] histogram;
    return true;
}

// ---- subtract -------------------------------------------------------------------------------

CFilterSubtract::CFilterSubtract(CFrame* subtrahend)
    : CFrameFilter(FRAME_FILTER_SUBTRACT), m_pSubtrahendFrame(subtrahend), m_NextFrameIndex(0)
{
}

// The clone refers to the same subtrahend, which must outlive both filters, and starts its own
// count at 0.
CFrameFilter* CFilterSubtract::Clone()
{
    return new (kSourcePlace, __LINE__) CFilterSubtract(m_pSubtrahendFrame);
}

bool CFilterSubtract::Apply(CFrameInterface* frameInterface, const CRect& unfilteredBounds)
{
    CFrame* frame = GetFilterFrame(frameInterface);
    CFrame* subtrahend = m_pSubtrahendFrame;
    if (!frame || !subtrahend)
        return true;        // nothing to subtract
    ++m_NextFrameIndex;

    // Read before the frame is widened to 32 bits, since the encoding at the end needs the
    // original depth.
    const int depth = frame->GetBitsPerPixel();
    const bool wasRunLength = !IsPlain(frame) && frame->GetPixels();
    if (wasRunLength) {
        const int xOffset = frame->GetXOffset();
        const int yOffset = frame->GetYOffset();
        // Both frames sit at offset 0 during the blit; the real offset returns once the wide copy
        // has replaced the encoded pixels.
        frame->SetOffset(0, 0);
        CFrame* wide = new (kSourcePlace, __LINE__) CFrame;
        wide->Create(uint32_t(frame->GetWidth()), uint32_t(frame->GetHeight()), 32);
        if (CBlitType* normal = GetNormalBlitType())
            wide->BlitAt(frame, 0, 0, normal);
        frame->CopyFrame(wide);
        delete wide;
        frame->SetOffset(xOffset, yOffset);
    } else {
        // The crop filter is called directly, outside any chain. It moves the offset along with
        // the cut, so the positions compared below still match.
        m_Crop.Apply(frame, unfilteredBounds);
    }

    CFrame* subtrahend32 = subtrahend;
    if (subtrahend->GetBitsPerPixel() != 32) {
        subtrahend32 = new (kSourcePlace, __LINE__) CFrame;
        subtrahend32->Create(uint32_t(subtrahend->GetWidth()), uint32_t(subtrahend->GetHeight()), 32);
        // The negative position cancels the subtrahend's own offset, so its pixels fill the
        // temporary frame from the corner. The offset is set only afterwards, for the lookups
        // below.
        if (CBlitType* normal = GetNormalBlitType())
            subtrahend32->BlitAt(subtrahend, -subtrahend->GetXOffset(), -subtrahend->GetYOffset(), normal);
        subtrahend32->SetOffset(subtrahend->GetXOffset(), subtrahend->GetYOffset());
    }

    CRect bounds;
    frame->GetBounds(bounds);
    const bool frame32 = frame->GetBitsPerPixel() == 32 && IsPlain(frame);
    // Fetched only now, because the widening or cropping above may have replaced the frame's
    // planes.
    const uint32_t* rows = frame->GetPlane0RowOffsets();
    const uint32_t* subtrahendRows = subtrahend32->GetPlane0RowOffsets();
    for (int y = bounds.top; y < bounds.bottom; ++y) {
        for (int x = bounds.left; x < bounds.right; ++x) {
            if (!frame32) {
                if (subtrahend32->GetPixel(x, y) != 0)
                    frame->SetPixel(x, y, g_ColorClear);
                continue;
            }
            // x and y are positions shared by both frames; taking off each frame's own offset
            // gives its column and row. For x = 5 and a subtrahend offset of -3, that is column 8.
            const int sx = x - subtrahend32->GetXOffset();
            const int sy = y - subtrahend32->GetYOffset();
            // Frame pixels outside the subtrahend lose nothing.
            if (sx < 0 || sy < 0 || sx >= subtrahend32->GetWidth() || sy >= subtrahend32->GetHeight() ||
                !subtrahend32->GetPixels())
                continue;
            const uint8_t subtrahendAlpha = subtrahend32->GetPixels()[(size_t(subtrahendRows[sy]) + size_t(sx)) * 4 + 3];
            if (subtrahendAlpha == 0)
                continue;
            uint8_t* pixel = frame->GetPixels() +
                (size_t(rows[y - frame->GetYOffset()]) + size_t(x - frame->GetXOffset())) * 4;
            // Stops at 0 instead of wrapping round: 200 less 60 gives 140, 50 less 60 gives 0. The
            // colour bytes stay.
            pixel[3] = uint8_t(pixel[3] > subtrahendAlpha ? pixel[3] - subtrahendAlpha : 0);
        }
    }

    if (wasRunLength) {
        // Encoded again in the form the remembered depth is drawn in: alpha levels for 8 bits,
        // opaque and translucent planes otherwise.
        CFrameFilter chain;
        // The order of insertion does not matter, as the chain sorts by id and run-length encoding
        // comes before the depth change. The chain owns both filters and deletes them when it goes
        // out of scope.
        chain.InsertFilter(new (kSourcePlace, __LINE__) CFilterChangeBitDepth(0, uint32_t(depth)));
        chain.InsertFilter(new (kSourcePlace, __LINE__) CFilterRLEColor0(depth == 8 ? 0 : 1));
        chain.ApplyAll(frame);
    }
    // Only the temporary conversion is deleted; the subtrahend itself belongs to someone else.
    if (subtrahend32 != subtrahend)
        delete subtrahend32;
    return true;
}
