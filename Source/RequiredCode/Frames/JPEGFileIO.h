// JPEG images through libjpeg: decoding into 24-bit frames (blue, green, red) and encoding
// frames of any depth, with the library reading and writing through CFile. Every JPEG failure is
// silent: the operation answers false (null, 0) and shows nothing.
#pragma once

#include "FrameImageIO.h"

#include <stdint.h>

class CFile;

// Not registered: source images are never looked for as ".JPG". It has no class record of its
// own and answers that of CFrameImageIO.
class CJPEGFileIO : public CFrameImageIO
{
public:
                        CJPEGFileIO();
                        ~CJPEGFileIO() override;

    bool                AlwaysRebuild() override                { return false; }
    const char*         GetExtension() override                 { return ".JPG"; }
    // SaveJPEGFrame with quality 90 and libjpeg allowed; the file is created and written.
    bool                Write(CFrame* frame, const char* path, uint32_t openFlags) override;
    bool                NeedsRecompression(const char*) override            { return false; }
    // The bytes through a memory file into SReadFromFile; the frame's width, or 0.
    uint32_t            Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path,
                             int bitDepth) override;
    int                 GetBitDepth(const uint8_t*, uint32_t) override      { return 24; }

    // The JPEG data at the file's position as a new block of width x height pixels of blue,
    // green, red (grey in all three); null on failure. Reads in blocks of 4,096 bytes and may
    // leave the position past the end of the data. Images of four components are refused.
    static uint8_t*     SDecode(CFile& file, uint32_t& width, uint32_t& height);
    // SDecode into the frame: its old pixels go, the block becomes plane 0 of a 24-bit frame
    // with a stride of its width and offsets 0.
    static bool         SReadFromFile(CFrame* frame, CFile& file);
    // Writes JPEG data for the frame into the open file. Mode 1 encodes with libjpeg; mode 0
    // allows only an outside converter, which this system does not have, and answers false.
    static bool         SConvertAndWrite(CFrame* frame, CFile& file, int quality, int mode);
    // Encodes width x height pixels of red, green, blue (rows of width x 3 bytes) with baseline
    // tables at the quality. False for null pixels, an empty size or a library error (a short
    // write included); what was written before stays in the file.
    static bool         SEncode(CFile& file, const uint8_t* pixels, uint32_t width, uint32_t height, int quality);
};

// Opens the path with the flags and read; false when it does not open or does not decode.
bool LoadJPEGFrame(CFrame* frame, const char* path, uint32_t openFlags);
// Opens the path with exactly the flags and writes the frame; true only when JPEG data was
// written and stored. A failure keeps the old file.
bool SaveJPEGFrame(CFrame* frame, const char* path, int quality, uint32_t openFlags, int mode);
