// Small frames for the tests of the scaling and tiling blits: plain frames whose pixels tell
// where they came from, pixel access by coordinates, and 16-bit run-length shapes written code
// by code in the engine's plane layout (a 4-byte size word, then the rows).
#pragma once

#include "BlitShared.h"
#include "Frame.h"

#include <gtest/gtest.h>

#include <string.h>
#include <vector>

namespace ScaleTestFrames {

inline CRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

// A plain frame whose plane-0 bytes are all value.
inline void MakePlain(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth, uint8_t value = 0)
{
    frame.Create(width, height, depth);
    memset(frame.GetPixels(), value, size_t(frame.GetStride()) * height * frame.GetBytesPerPixel());
}

inline uint8_t* Bytes(CFrame& frame, int x, int y = 0)
{
    return frame.GetPixels() + (size_t(frame.GetPlane0RowOffsets()[y]) + x) * frame.GetBytesPerPixel();
}

inline uint32_t Pixel16(CFrame& frame, int x, int y = 0)        { return LoadPixel16(Bytes(frame, x, y)); }
inline void SetPixel16(CFrame& frame, int x, int y, uint32_t v) { StorePixel16(Bytes(frame, x, y), v); }

// The value that marks source pixel (x, y) of a coordinate frame: 16 bits x << 8 | y; 8 bits
// x << 4 | y; 24 and 32 bits the bytes x, y, x + y + 1 (and 255 alpha).
inline uint32_t Mark16(int x, int y)                            { return uint32_t(x) << 8 | uint32_t(y); }
inline uint8_t Mark8(int x, int y)                              { return uint8_t(x << 4 | y); }

// A plain frame of the given depth whose every pixel carries its own coordinates.
inline void MakeCoordinates(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth)
{
    frame.Create(width, height, depth);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = Bytes(frame, int(x), int(y));
            if (depth == 8) {
                *p = Mark8(int(x), int(y));
            } else if (depth == 16) {
                StorePixel16(p, Mark16(int(x), int(y)));
            } else {
                p[0] = uint8_t(x);
                p[1] = uint8_t(y);
                p[2] = uint8_t(x + y + 1);
                if (depth == 32)
                    p[3] = 255;
            }
        }
}

// Calls the type's function for the pair directly with both rectangles as given.
inline int Draw(CBlitType& type, CFrameInterface& source, const CRect& sourceRect, CFrameInterface& destination,
                const CRect& destinationRect)
{
    BlitFunction function = type.GetBlitFunction(&source, &destination);
    EXPECT_NE(nullptr, function);
    if (!function)
        return -1;
    return function(&source, sourceRect, &destination, destinationRect, &type);
}

// One plane block: a size word, then the rows one after another; rows[y] is each row's offset.
inline std::vector<uint8_t> PlaneBlock(const std::vector<std::vector<uint8_t>>& rowBytes, std::vector<uint32_t>& rows)
{
    std::vector<uint8_t> block(4);
    rows.clear();
    for (const std::vector<uint8_t>& row : rowBytes) {
        rows.push_back(uint32_t(block.size()));
        block.insert(block.end(), row.begin(), row.end());
    }
    const uint32_t size = uint32_t(block.size());
    memcpy(block.data(), &size, 4);
    return block;
}

// Hands a plane block and its row table to the frame, which owns them from then on. A few
// bytes of 0xEE follow the block, so that a write past its end shows.
inline void SetPlaneBlock(CFrame& frame, int plane, const std::vector<uint8_t>& block,
                          const std::vector<uint32_t>& rows, uint32_t guardBytes = 8)
{
    uint8_t* data = new uint8_t[block.size() + guardBytes];
    memcpy(data, block.data(), block.size());
    memset(data + block.size(), 0xEE, guardBytes);
    uint32_t* table = new uint32_t[rows.size() < 2 ? 2 : rows.size()];
    memcpy(table, rows.data(), rows.size() * 4);
    frame.SetPlane(plane, data, table);
}

// A 16-bit run-length shape (opaque plane 0; translucent planes 4 and 3 when alphaRows is not
// empty) of the given width, one entry per row in each list.
inline void MakeRunLength16(CFrame& frame, uint32_t width, const std::vector<std::vector<uint8_t>>& opaqueRows,
                            const std::vector<std::vector<uint8_t>>& translucentRows = {},
                            const std::vector<std::vector<uint8_t>>& alphaRows = {})
{
    frame.SetFormat(FRAME_LAYOUT_RLE_ALPHA);
    frame.SetBitDepth(16);
    frame.SetSize(width, uint32_t(opaqueRows.size()));
    std::vector<uint32_t> rows;
    SetPlaneBlock(frame, 0, PlaneBlock(opaqueRows, rows), rows);
    if (!translucentRows.empty()) {
        SetPlaneBlock(frame, 4, PlaneBlock(translucentRows, rows), rows);
        SetPlaneBlock(frame, 3, PlaneBlock(alphaRows, rows), rows);
    }
}

// The two bytes of a 16-bit pixel as they lie in a plane.
inline void Push16(std::vector<uint8_t>& bytes, uint32_t pixel)
{
    uint8_t two[2];
    StorePixel16(two, pixel);
    bytes.push_back(two[0]);
    bytes.push_back(two[1]);
}

// The bytes of a plane block as the frame holds it now.
inline std::vector<uint8_t> PlaneBytes(uint8_t* plane, uint32_t extra = 0)
{
    uint32_t size;
    memcpy(&size, plane, 4);
    return std::vector<uint8_t>(plane, plane + size + extra);
}

} // namespace ScaleTestFrames
