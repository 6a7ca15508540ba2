// Frames for the tests of the shadow, light and black-bias blend modes: plain frames filled at
// will, run-length frames written byte by byte, and the opaque-and-translucent run-length form
// of a 32-bit picture as the frame encoder lays it out for a 16-bit target.
#pragma once

#include "BlitShared.h"
#include "ColorTables.h"
#include "Frame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace BlitModeTest {

inline CRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

inline void MakePlain(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth, uint8_t value = 0)
{
    frame.Create(width, height, depth);
    memset(frame.GetPixels(), value, size_t(frame.GetStride()) * height * frame.GetBytesPerPixel());
}

// A plain frame of random bytes.
inline void MakeRandom(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth, uint32_t seed)
{
    frame.Create(width, height, depth);
    std::mt19937 random(seed);
    uint8_t* p = frame.GetPixels();
    const size_t bytes = size_t(frame.GetStride()) * height * frame.GetBytesPerPixel();
    for (size_t i = 0; i < bytes; ++i)
        p[i] = uint8_t(random());
}

typedef std::vector<std::vector<uint8_t>> CPlaneRows;   // the bytes of each row of one plane

// A run-length frame from the rows of planes 0 to 4 (an empty plane stays absent).
inline void MakeRunLength(CFrame& frame, uint32_t width, uint32_t depth, uint32_t layout,
                          const std::vector<CPlaneRows>& planes)
{
    frame.SetFormat(layout);
    frame.SetBitDepth(depth);
    frame.SetSize(width, uint32_t(planes[0].size()));
    for (int p = 0; p < int(planes.size()); ++p) {
        if (planes[p].empty())
            continue;
        std::vector<uint8_t> bytes;
        uint32_t* rows = new uint32_t[planes[p].size()];
        for (size_t y = 0; y < planes[p].size(); ++y) {
            rows[y] = uint32_t(bytes.size());
            bytes.insert(bytes.end(), planes[p][y].begin(), planes[p][y].end());
        }
        uint8_t* data = new uint8_t[bytes.size() + 1];
        memcpy(data, bytes.data(), bytes.size());
        frame.SetPlane(p, data, rows);
    }
}

// The two bytes of a 16-bit pixel as a run-length row stores it.
inline void Push16(std::vector<uint8_t>& row, uint32_t pixel)
{
    uint8_t bytes[2];
    StorePixel16(bytes, pixel);
    row.push_back(bytes[0]);
    row.push_back(bytes[1]);
}

// The opaque-and-translucent run-length form of a plain 32-bit picture for a 16-bit target:
// alpha 251 to 255 into plane 0, 6 to 250 into plane 4 with their alpha bytes in plane 3, the
// rest dropped; pixels as RGBTo565. A run of equal pixels longer than the threshold becomes a
// repeat (translucent pixels are equal when their alpha >> 3 is too); with a threshold of 64
// every run is a literal.
inline void EncodeOpaqueAndTranslucent16(CFrame& picture, CFrame& encoded, uint32_t threshold)
{
    const int32_t width = picture.GetWidth(), height = picture.GetHeight();
    std::vector<CPlaneRows> planes(5);
    bool translucent = false;
    for (int band = 0; band < 2; ++band) {
        CPlaneRows& plane = planes[band == 0 ? 0 : 4];
        for (int32_t y = 0; y < height; ++y) {
            const uint8_t* row = picture.GetPixels() + size_t(picture.GetPlane0RowOffsets()[y]) * 4;
            auto kept = [&](int32_t x) {
                const uint32_t a = row[4 * x + 3];
                return band == 0 ? a >= 251 : a >= 6 && a <= 250;
            };
            auto value = [&](int32_t x) { return RGBTo565(row[4 * x], row[4 * x + 1], row[4 * x + 2]); };
            auto equal = [&](int32_t x, int32_t z) {
                return value(x) == value(z) && (band == 0 || row[4 * x + 3] >> 3 == row[4 * z + 3] >> 3);
            };
            auto runLength = [&](int32_t p, int32_t limit) {
                int32_t r = 1;
                while (r < limit && equal(p, p + r))
                    ++r;
                return r;
            };
            std::vector<uint8_t> codes, alphas;
            int32_t x = 0;
            while (x < width) {
                int32_t n = 0;
                while (x + n < width && n < 127 && !kept(x + n))
                    ++n;
                if (n) {
                    codes.push_back(uint8_t(0x80 + n));
                    x += n;
                }
                int32_t end = x;
                while (end < width && kept(end))
                    ++end;
                while (x < end) {
                    const int32_t k = std::min<int32_t>(63, end - x);
                    const int32_t r = runLength(x, k);
                    if (uint32_t(r) > threshold) {
                        codes.push_back(uint8_t(r));
                        Push16(codes, value(x));
                        alphas.push_back(row[4 * x + 3]);
                        x += r;
                        continue;
                    }
                    int32_t length = 1;
                    while (x + length < end && length < 63
                           && uint32_t(runLength(x + length, std::min<int32_t>(int32_t(threshold), end - (x + length))))
                                  < threshold)
                        ++length;
                    codes.push_back(uint8_t(0x40 + length));
                    for (int32_t i = 0; i < length; ++i) {
                        Push16(codes, value(x + i));
                        alphas.push_back(row[4 * (x + i) + 3]);
                    }
                    x += length;
                }
            }
            plane.push_back(codes);
            if (band == 1) {
                planes[3].push_back(alphas);
                translucent = translucent || !alphas.empty();
            }
        }
    }
    if (!translucent) {
        planes[3].clear();
        planes[4].clear();
    }
    MakeRunLength(encoded, uint32_t(width), 16, FRAME_LAYOUT_RLE_ALPHA, planes);
}

// A 32-bit picture whose alpha bytes fall in runs of opaque, soft-edged and transparent pixels,
// every band edge value included, with random colours.
inline void MakeSpritePicture(CFrame& picture, uint32_t width, uint32_t height, uint32_t seed)
{
    MakeRandom(picture, width, height, 32, seed);
    std::mt19937 random(seed + 1);
    static const uint8_t s_Edges[] = { 0, 5, 6, 7, 128, 249, 250, 251, 254, 255 };
    uint8_t* p = picture.GetPixels();
    const size_t count = size_t(picture.GetStride()) * height;
    size_t i = 0;
    while (i < count) {
        const uint32_t pick = random() % 4;
        const size_t n = 1 + random() % 20;
        for (size_t k = 0; k < n && i < count; ++k, ++i)
            p[4 * i + 3] = pick == 0 ? 255 : pick == 1 ? 0 : pick == 2 ? s_Edges[random() % 10] : uint8_t(random());
    }
}

inline int Draw(CBlitType& type, CFrameInterface& source, const CRect& sourceRect, CFrameInterface& destination,
                const CRect& destinationRect)
{
    BlitFunction function = type.GetBlitFunction(&source, &destination);
    EXPECT_NE(nullptr, function);
    if (!function)
        return -1;
    return function(&source, sourceRect, &destination, destinationRect, &type);
}

inline int DrawWhole(CBlitType& type, CFrame& source, CFrame& destination)
{
    const CRect rect = Rect(0, 0, source.GetWidth(), source.GetHeight());
    return Draw(type, source, rect, destination, rect);
}

inline uint32_t Pixel16(CFrame& frame, int x, int y = 0)
{
    return LoadPixel16(frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + x) * 2);
}

inline void SetPixel16(CFrame& frame, int x, int y, uint32_t value)
{
    StorePixel16(frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + x) * 2, value);
}

inline uint8_t* Bytes(CFrame& frame, int x, int y = 0)
{
    return frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + x) * frame.GetBytesPerPixel();
}

inline uint32_t Pack565(uint32_t red, uint32_t green, uint32_t blue)
{
    return (red << 11) | (green << 5) | blue;
}

inline bool SamePixels(CFrame& a, CFrame& b)
{
    const size_t bytes = size_t(a.GetStride()) * a.GetHeight() * a.GetBytesPerPixel();
    return a.GetStride() == b.GetStride() && a.GetHeight() == b.GetHeight()
        && memcmp(a.GetPixels(), b.GetPixels(), bytes) == 0;
}

// A copy of a plain frame's pixels.
inline void CopyPlain(CFrame& from, CFrame& to)
{
    to.Create(uint32_t(from.GetWidth()), uint32_t(from.GetHeight()), uint32_t(from.GetBitsPerPixel()));
    memcpy(to.GetPixels(), from.GetPixels(), size_t(from.GetStride()) * from.GetHeight() * from.GetBytesPerPixel());
}

} // namespace BlitModeTest
