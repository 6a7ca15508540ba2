// Small frames for the tests of the blend modes: plain frames filled with a value or random
// bytes, run-length frames from byte strings, pixel access, and a scope that makes the loops
// take their per-pixel form.
#pragma once

#include "BlitShared.h"
#include "Frame.h"

#include <gtest/gtest.h>

#include <random>
#include <string.h>
#include <vector>

namespace BlitTestFrames {

inline CRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

inline size_t PlainBytes(CFrame& frame)
{
    return size_t(frame.GetStride()) * frame.GetHeight() * frame.GetBytesPerPixel();
}

inline void MakePlain(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth, uint8_t value = 0)
{
    frame.Create(width, height, depth);
    memset(frame.GetPixels(), value, PlainBytes(frame));
}

inline void FillRandom(CFrame& frame, uint32_t seed)
{
    std::mt19937 random(seed);
    uint8_t* p = frame.GetPixels();
    for (size_t i = 0, n = PlainBytes(frame); i < n; ++i)
        p[i] = uint8_t(random());
}

// A 16-bit run-length frame (opaque plane 0; planes 4 and 3 when given), one byte string per row.
inline void MakeRunLength16(CFrame& frame, uint32_t width, const std::vector<std::vector<uint8_t>>& plane0,
                            const std::vector<std::vector<uint8_t>>& plane4 = {},
                            const std::vector<std::vector<uint8_t>>& plane3 = {})
{
    frame.SetFormat(FRAME_LAYOUT_RLE_ALPHA);
    frame.SetBitDepth(16);
    frame.SetSize(width, uint32_t(plane0.size()));
    const std::vector<std::vector<uint8_t>>* planes[5] = { &plane0, nullptr, nullptr, &plane3, &plane4 };
    for (int p = 0; p < 5; ++p) {
        if (!planes[p] || planes[p]->empty())
            continue;
        std::vector<uint8_t> bytes;
        uint32_t* rows = new uint32_t[planes[p]->size()];
        for (size_t y = 0; y < planes[p]->size(); ++y) {
            rows[y] = uint32_t(bytes.size());
            bytes.insert(bytes.end(), (*planes[p])[y].begin(), (*planes[p])[y].end());
        }
        uint8_t* data = new uint8_t[bytes.size() + 1];
        memcpy(data, bytes.data(), bytes.size());
        frame.SetPlane(p, data, rows);
    }
}

inline uint8_t* Bytes(CFrame& frame, int x, int y = 0)
{
    return frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + x) * frame.GetBytesPerPixel();
}

inline uint32_t Pixel16(CFrame& frame, int x, int y = 0)       { return LoadPixel16(Bytes(frame, x, y)); }
inline void SetPixel16(CFrame& frame, int x, int y, uint32_t value)  { StorePixel16(Bytes(frame, x, y), value); }

// Calls the type's function for the pair; false (and a failure) when it has none.
inline bool Draw(CBlitType& type, CFrame& source, const CRect& sourceRect, CFrame& destination,
                 const CRect& destinationRect)
{
    BlitFunction function = type.GetBlitFunction(&source, &destination);
    EXPECT_NE(nullptr, function);
    if (!function)
        return false;
    function(&source, sourceRect, &destination, destinationRect, &type);
    return true;
}

inline bool DrawWhole(CBlitType& type, CFrame& source, CFrame& destination)
{
    const CRect rect = Rect(0, 0, int32_t(destination.GetWidth()), int32_t(destination.GetHeight()));
    return Draw(type, source, rect, destination, rect);
}

// Makes the loops take their per-pixel form for the length of a scope.
class CPerPixelScope
{
public:
    CPerPixelScope()        { g_BlitVectorRows = false; }
    ~CPerPixelScope()       { g_BlitVectorRows = true; }
};

// Draws source onto two copies of destination, one with the vector rows and one per pixel, for
// rectangles of many widths and left edges, and expects the same bytes everywhere. prepare, when
// given, reworks the random source.
inline void ExpectVectorMatchesPerPixel(CBlitType& type, uint32_t sourceDepth, uint32_t destinationDepth,
                                        uint32_t seed, void (*prepare)(CFrame&, uint32_t) = nullptr)
{
    const int32_t width = 53, height = 3;
    for (int32_t left = 0; left < 5; ++left)
        for (int32_t w = 1; left + w <= width; w += (w < 20 ? 1 : 7)) {
            CFrame source, vector, perPixel;
            MakePlain(source, uint32_t(width), uint32_t(height), sourceDepth);
            MakePlain(vector, uint32_t(width), uint32_t(height), destinationDepth);
            FillRandom(source, seed + uint32_t(w));
            if (prepare)
                prepare(source, seed + uint32_t(w));
            FillRandom(vector, seed + 1000 + uint32_t(w));
            perPixel.Create(uint32_t(width), uint32_t(height), destinationDepth);
            memcpy(perPixel.GetPixels(), vector.GetPixels(), PlainBytes(vector));
            // The source rectangle starts at another column, so that neither side is aligned alike.
            const CRect sourceRect = Rect(width - left - w, 0, width - left, height);
            const CRect destinationRect = Rect(left, 0, left + w, height);
            ASSERT_TRUE(Draw(type, source, sourceRect, vector, destinationRect));
            {
                CPerPixelScope scope;
                ASSERT_TRUE(Draw(type, source, sourceRect, perPixel, destinationRect));
            }
            ASSERT_EQ(0, memcmp(vector.GetPixels(), perPixel.GetPixels(), PlainBytes(vector)))
                << "left " << left << " width " << w;
        }
}

} // namespace BlitTestFrames
