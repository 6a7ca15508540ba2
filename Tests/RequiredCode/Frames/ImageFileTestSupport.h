// Helpers of the image file tests: TGA and RLA files built byte by byte, and files on disk.
#pragma once

#include "Frame.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace ImageFileTestSupport {

typedef std::vector<uint8_t> Bytes;

inline void Append(Bytes& bytes, const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

inline void PutLE16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

inline void PutBE16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value >> 8));
    bytes.push_back(uint8_t(value));
}

inline void PutBE32(Bytes& bytes, uint32_t value)
{
    PutBE16(bytes, value >> 16);
    PutBE16(bytes, value & 0xFFFF);
}

// ---- TGA --------------------------------------------------------------------------------------

struct TgaLayout
{
    uint32_t    m_Width = 1;
    uint32_t    m_Height = 1;
    uint8_t     m_Depth = 24;
    uint8_t     m_Type = 2;
    uint8_t     m_Descriptor = 0;
    uint8_t     m_ColorMapType = 0;
    uint8_t     m_IdLength = 0;
};

// The header and identification field (filled with 0xEE) of a TGA file.
inline Bytes TgaHeader(const TgaLayout& layout)
{
    Bytes bytes;
    bytes.push_back(layout.m_IdLength);
    bytes.push_back(layout.m_ColorMapType);
    bytes.push_back(layout.m_Type);
    PutLE16(bytes, 0);
    PutLE16(bytes, 0);
    bytes.push_back(0);
    PutLE16(bytes, 0);
    PutLE16(bytes, 0);
    PutLE16(bytes, layout.m_Width);
    PutLE16(bytes, layout.m_Height);
    bytes.push_back(layout.m_Depth);
    bytes.push_back(layout.m_Descriptor);
    bytes.insert(bytes.end(), layout.m_IdLength, 0xEE);
    return bytes;
}

inline Bytes Tga(const TgaLayout& layout, const Bytes& data)
{
    Bytes bytes = TgaHeader(layout);
    Append(bytes, data);
    return bytes;
}

// A 32-bit TGA of one colour, top row first.
inline Bytes SolidTga(uint32_t width, uint32_t height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    TgaLayout layout;
    layout.m_Width = width;
    layout.m_Height = height;
    layout.m_Depth = 32;
    layout.m_Descriptor = 0x28;
    Bytes pixels;
    for (uint32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), { b, g, r, a });
    return Tga(layout, pixels);
}

// ---- RLA --------------------------------------------------------------------------------------

// One channel block that stores its bytes as raw runs of up to 128 bytes.
inline Bytes RlaRawBlock(const Bytes& values)
{
    Bytes runs;
    for (size_t at = 0; at < values.size(); at += 128) {
        const size_t count = values.size() - at < 128 ? values.size() - at : 128;
        runs.push_back(uint8_t(-int(count)));
        runs.insert(runs.end(), values.begin() + long(at), values.begin() + long(at + count));
    }
    Bytes block;
    PutBE16(block, uint32_t(runs.size()));
    Append(block, runs);
    return block;
}

// A block given as its run bytes.
inline Bytes RlaBlock(const Bytes& runs)
{
    Bytes block;
    PutBE16(block, uint32_t(runs.size()));
    Append(block, runs);
    return block;
}

// A 740-byte header: the active window, the program text and the bits per colour channel.
inline Bytes RlaHeader(int left, int right, int bottom, int top, const char* program, uint32_t colorBits = 8)
{
    Bytes header(740, 0);
    const int window[4] = { left, right, bottom, top };
    for (int i = 0; i < 4; ++i) {
        header[8 + i * 2] = uint8_t(uint16_t(window[i]) >> 8);
        header[9 + i * 2] = uint8_t(window[i]);
    }
    strncpy(reinterpret_cast<char*>(&header[400]), program, 63);
    header[658] = uint8_t(colorBits >> 8);
    header[659] = uint8_t(colorBits);
    return header;
}

// A whole file: the header, the offset table and the scanlines, scanline 0 (the bottom row)
// first, each given as its blocks already joined.
inline Bytes Rla(const Bytes& header, const std::vector<Bytes>& scanlines)
{
    Bytes bytes = header;
    uint32_t at = uint32_t(header.size() + 4 * scanlines.size());
    for (const Bytes& scanline : scanlines) {
        PutBE32(bytes, at);
        at += uint32_t(scanline.size());
    }
    for (const Bytes& scanline : scanlines)
        Append(bytes, scanline);
    return bytes;
}

// ---- files --------------------------------------------------------------------------------------

inline void WriteBytes(const std::string& path, const Bytes& bytes)
{
    FILE* stream = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, stream) << path;
    ASSERT_EQ(bytes.size(), fwrite(bytes.data(), 1, bytes.size(), stream));
    fclose(stream);
}

inline Bytes ReadBytes(const std::string& path)
{
    Bytes bytes;
    FILE* stream = fopen(path.c_str(), "rb");
    if (!stream)
        return bytes;
    int c;
    while ((c = fgetc(stream)) != EOF)
        bytes.push_back(uint8_t(c));
    fclose(stream);
    return bytes;
}

// The frame's plain plane 0, row by row (its stride may exceed its width).
inline Bytes FramePixels(CFrame& frame)
{
    Bytes bytes;
    const uint32_t size = uint32_t(frame.GetBytesPerPixel());
    for (int y = 0; y < frame.GetHeight(); ++y) {
        const uint8_t* row = frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[y]) * size;
        bytes.insert(bytes.end(), row, row + size_t(frame.GetWidth()) * size);
    }
    return bytes;
}

} // namespace ImageFileTestSupport
