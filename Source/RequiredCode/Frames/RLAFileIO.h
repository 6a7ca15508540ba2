// RLA files: run-length renderings with colour, matte and extra per-pixel channels. Colour and
// matte load into a 32-bit frame; depth and surface normals become channel frames attached to
// it. There is no writer.
#pragma once

#include "FrameImageIO.h"

#include <stdint.h>

const uint32_t RLA_HEADER_SIZE = 740;
// The extra channels, in scanline order; the letter's position is its bit in the channel mask.
extern const char RLA_CHANNEL_LETTERS[];    // "ZEOUNRCBIGTVW"
const uint32_t RLA_CHANNEL_Z = 0x01;
const uint32_t RLA_CHANNEL_N = 0x10;

class CRLAFileIO : public CFrameImageIO
{
    DECLARE_CLASS_INFO(CRLAFileIO, CFrameImageIO)

public:
                        CRLAFileIO();
                        ~CRLAFileIO() override;

    bool                AlwaysRebuild() override                { return true; }
    const char*         GetExtension() override                 { return ".RLA"; }
    bool                Write(CFrame* frame, const char* path, uint32_t openFlags) override;   // false
    bool                NeedsRecompression(const char* path) override;                           // false
    // DecodeRLA: 1, or 0 for a refused file.
    uint32_t            Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path,
                             int bitDepth) override;
    int                 GetBitDepth(const uint8_t* bytes, uint32_t size) override;              // 32

    static CRLAFileIO&  SGetPrototype();    // the registered instance
};

// Loads the file into the frame as a 32-bit image (red, green, blue, matte) with its normals
// (type 1, attached first) and depth (type 0) channel frames. Answers 1, or 0 for a file shorter
// than the header, colour channels not of 8 bits, an active window below 1 x 1 or above the
// frame limits, or scanlines that point or run past the end or do not decode to the row's width;
// a refused file leaves the frame as it was.
uint32_t    DecodeRLA(CFrame* frame, const uint8_t* bytes, uint32_t size);
// Decodes the channel block at *at (a 16-bit length, then signed-count runs) into the width
// bytes of row and moves *at past the block. False, with row partly written, when the block
// passes end or its runs do not give exactly width bytes.
bool        DecodeRLAChannel(const uint8_t* bytes, uint32_t end, uint32_t* at, uint8_t* row, uint32_t width);
// The extra-channel bits named after the first "(" of the program text (up to maxLength bytes).
uint32_t    GetRLAChannelMask(const char* programText, uint32_t maxLength);
// Row of the 24-bit normals frame from width packed normals (three 10-bit fields).
void        UnpackRLANormals(const uint32_t* packed, uint32_t width, uint32_t row, CFrame* normals);
