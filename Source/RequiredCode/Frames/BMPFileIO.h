// BMP files: frames written as uncompressed 24-bit Windows bitmaps (the form movie tools take
// frame by frame), and the same form read back so that such a file met among source images
// loads like any other.
#pragma once

#include "FrameImageIO.h"

#include <stdint.h>

// "BM" file header (14 bytes) and the 40-byte information header, little-endian fields.
const uint32_t BMP_HEADER_SIZE = 54;

class CBMPFileIO : public CFrameImageIO
{
    DECLARE_CLASS_INFO(CBMPFileIO, CFrameImageIO)

public:
                        CBMPFileIO();
                        ~CBMPFileIO() override;

    bool                AlwaysRebuild() override                { return false; }
    const char*         GetExtension() override                 { return ".BMP"; }
    bool                Write(CFrame* frame, const char* path, uint32_t openFlags) override;
    bool                NeedsRecompression(const char* path) override   { (void)path; return false; }
    // Uncompressed 24-bit files only, rows bottom-up or top-down; 0 for anything else.
    uint32_t            Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path,
                             int bitDepth) override;
    int                 GetBitDepth(const uint8_t* bytes, uint32_t size) override;   // 24 or 0

    static CBMPFileIO&  SGetPrototype();    // the registered instance
};

// Writes the frame as an uncompressed 24-bit BMP: rows bottom-up, bytes B, G, R, each row padded
// with zeros to a multiple of four bytes. Frames of other depths or layouts go through a 24-bit
// copy drawn with "Normal". The file is written through a temporary file: true only when every
// byte was stored and the file renamed into place.
bool        WriteBMP(CFrame* frame, const char* path, uint32_t openFlags);
