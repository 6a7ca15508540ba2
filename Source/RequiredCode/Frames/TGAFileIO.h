// TGA files: true-colour images of 24 and 32 bits, plain or run-length, read into frames of any
// depth; frames of every depth written as run-length TGA files (colour-mapped for 8 bits).
#pragma once

#include "FrameImageIO.h"

#include <stdint.h>

class CColorTable;

const uint32_t TGA_HEADER_SIZE = 18;

// The 18-byte header, field by field (little-endian in the file).
struct CTGAHeader
{
    uint8_t             m_IdLength;         // bytes of the identification field after the header
    uint8_t             m_ColorMapType;
    uint8_t             m_ImageType;        // 2 and 9 plain, 10 run-length
    uint16_t            m_ColorMapFirst;
    uint16_t            m_ColorMapLength;
    uint8_t             m_ColorMapEntryBits;
    uint16_t            m_XOrigin;
    uint16_t            m_YOrigin;
    uint16_t            m_Width;
    uint16_t            m_Height;
    uint8_t             m_PixelDepth;       // 24 or 32 to be read
    uint8_t             m_Descriptor;       // bit 5: the first stored row is the top row
};

class CTGAFileIO : public CFrameImageIO
{
    DECLARE_CLASS_INFO(CTGAFileIO, CFrameImageIO)

public:
                        CTGAFileIO();
                        ~CTGAFileIO() override;

    bool                AlwaysRebuild() override                { return false; }
    const char*         GetExtension() override                 { return ".TGA"; }
    bool                Write(CFrame* frame, const char* path, uint32_t openFlags) override;
    // True unless the file's header is accepted and says run-length (type 10).
    bool                NeedsRecompression(const char* path) override;
    // DecodeTGA with the process-wide colour look-up, then a stride of the width.
    uint32_t            Read(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path,
                             int bitDepth) override;
    int                 GetBitDepth(const uint8_t* bytes, uint32_t size) override;   // 24, 32 or 0

    static CTGAFileIO&  SGetPrototype();    // the registered instance
};

// Parses the first 18 bytes (fewer bytes refuse); true when the header is one the reader takes:
// no colour map, image type 2, 9 or 10, 24 or 32 bits. A refusal is silent.
bool        ReadTGAHeader(const uint8_t* bytes, uint32_t size, CTGAHeader& header);
// Fills the frame from the file's bytes and answers the header's width (0: refused). A frame of
// another area, or without pixels, gets a fresh plain plane at the given depth; one of the same
// area keeps its depth. A null colour table means ColorLookupTable. A run-length row whose
// packets run past the row's end is fatal; data that ends early refuses the file before the
// frame is touched.
uint32_t    DecodeTGA(CFrame* frame, const uint8_t* bytes, uint32_t size, const char* path,
                      CColorTable* colorTable, int bitDepth);
// Writes the frame as a run-length TGA: 16-bit frames through a 24-bit copy, run-length frames
// through a plain copy. True only when the file was created and every byte stored; a failed
// write keeps the old file.
bool        WriteTGA(CFrame* frame, const char* path, uint32_t openFlags);
// Makes copy a plain frame of the source's size at the given depth holding the source's whole
// image, drawn with the "Normal" blend mode so that its top-left pixel lands at (0, 0). False
// when that mode cannot draw this pair of formats (or has not been bound).
bool        CopyFrameWithNormalBlit(CFrame* source, CFrame& copy, uint32_t depth);
// Run-length codes one row of count pixels of pixelSize bytes (1, 3 or 4, as they are written)
// into out, which holds at least twice the row's bytes; answers the bytes written.
uint32_t    EncodeTGARow(const uint8_t* pixels, uint32_t count, uint32_t pixelSize, uint8_t* out);
