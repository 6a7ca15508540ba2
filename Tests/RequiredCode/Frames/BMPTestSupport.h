// The bytes of an uncompressed 24-bit BMP built field by field, to compare written files with.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace BMPTestSupport {

typedef std::vector<uint8_t> Bytes;

// One pixel as blue, green, red.
struct Bgr
{
    uint8_t b, g, r;
};

inline void Put16(Bytes& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// pixels: height rows of width pixels, top row first. height < 0 stores the rows top-down.
inline Bytes Bmp(int width, int height, const std::vector<Bgr>& pixels)
{
    const uint32_t rows = uint32_t(height < 0 ? -height : height);
    const uint32_t rowSize = (uint32_t(width) * 3 + 3) & ~3u;
    Bytes out = { 'B', 'M' };
    Put32(out, 54 + rowSize * rows);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, rowSize * rows);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (uint32_t stored = 0; stored < rows; ++stored) {
        const uint32_t y = height < 0 ? stored : rows - 1 - stored;
        for (int x = 0; x < width; ++x) {
            const Bgr& p = pixels[y * uint32_t(width) + uint32_t(x)];
            out.push_back(p.b);
            out.push_back(p.g);
            out.push_back(p.r);
        }
        for (uint32_t pad = uint32_t(width) * 3; pad < rowSize; ++pad)
            out.push_back(0);
    }
    return out;
}

// Where two files part, for failure messages: "same", or the offset with both bytes.
inline std::string FirstDifference(const Bytes& a, const Bytes& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i])
            return "offset " + std::to_string(i) + ": " + std::to_string(a[i]) + " vs " + std::to_string(b[i]);
    }
    return a.size() == b.size() ? "same" : "sizes " + std::to_string(a.size()) + " vs " + std::to_string(b.size());
}

} // namespace BMPTestSupport
