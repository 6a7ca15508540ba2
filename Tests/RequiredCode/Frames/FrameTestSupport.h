// Helpers of the frame tests: a blit type that records its calls, a scope that installs a game
// palette and takes it away again, and run-length planes built from code bytes.
#pragma once

#include "BlitType.h"
#include "ColorTables.h"
#include "Frame.h"
#include "TrackedAllocator.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>
#include <vector>

namespace FrameTestSupport {

// One call of a recorded blit function.
struct CBlitCall
{
    int                 m_Function;         // which registered function ran (1 or 2)
    CFrameInterface*    m_Source;
    CRect               m_SourceRect;
    CFrameInterface*    m_Destination;
    CRect               m_DestinationRect;
};

// A blit type whose functions only record what they were given.
class CRecordingBlitType : public CBlitType
{
public:
    ~CRecordingBlitType() override {}

    void    Register(uint32_t sourceBits, uint32_t sourceStorage, uint32_t destinationBits,
                     uint32_t destinationStorage, int which)
    {
        AddBlitFunction(sourceBits, sourceStorage, destinationBits, destinationStorage,
                        which == 1 ? &SFunction1 : &SFunction2);
    }

    static int SFunction1(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* type)
    {
        static_cast<CRecordingBlitType*>(type)->m_Calls.push_back({ 1, source, sourceRect, destination, destinationRect });
        return 7;
    }
    static int SFunction2(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* type)
    {
        static_cast<CRecordingBlitType*>(type)->m_Calls.push_back({ 2, source, sourceRect, destination, destinationRect });
        return 9;
    }

    std::vector<CBlitCall> m_Calls;
};

// Empties the game palette and the colour look-up table around a test, so no test sees another
// one's palette.
class CGamePaletteScope
{
public:
    CGamePaletteScope()                 { Reset(); }
    ~CGamePaletteScope()                { Reset(); }

    // A palette whose entry i is (red, green, blue) of the given list, the others a far grey.
    static void SetEntries(CColorTable& palette, const std::vector<std::vector<int>>& entries)
    {
        palette.Allocate(COLOR_TABLE_PALETTE);
        for (uint32_t i = 0; i < 256; ++i)
            palette.SetEntry(i, 77, 33, 201);
        for (const auto& e : entries)
            palette.SetEntry(uint32_t(e[0]), uint8_t(e[1]), uint8_t(e[2]), uint8_t(e[3]));
    }

    static void Reset()
    {
        GetGamePalette().Free();
        CColorTable& lookup = ColorLookupTable();
        memset(lookup.GetData(), 0, lookup.GetSize());
    }
};

// A run-length plane from its rows of code bytes: the leading size value, then the rows; the
// row offsets count bytes from the start of the plane. The frame takes both over.
inline void SetRunPlane(CFrame& frame, int plane, const std::vector<std::vector<uint8_t>>& rows)
{
    uint32_t size = 4;
    for (const auto& row : rows)
        size += uint32_t(row.size());
    uint8_t* bytes = new (__FILE__, __LINE__) uint8_t[size];
    memcpy(bytes, &size, 4);
    uint32_t* offsets = new (__FILE__, __LINE__) uint32_t[rows.size() > 2 ? rows.size() : 2];
    offsets[0] = offsets[1] = 4;
    uint32_t at = 4;
    for (size_t r = 0; r < rows.size(); ++r) {
        offsets[r] = at;
        memcpy(bytes + at, rows[r].data(), rows[r].size());
        at += uint32_t(rows[r].size());
    }
    frame.SetPlane(plane, bytes, offsets);
}

// A run-length frame of the size, depth and layout without planes yet.
inline void MakeRunLengthFrame(CFrame& frame, uint32_t width, uint32_t height, uint32_t depth, uint32_t layout)
{
    frame.FreePixels();
    frame.SetSize(width, height);
    frame.SetBitDepth(depth);
    frame.SetFormat(frame.GetFormat() | layout);
}

// The bytes of a plain frame's row, as a vector.
inline std::vector<uint8_t> RowBytes(CFrame& frame, int row)
{
    const int bytes = frame.GetBytesPerPixel();
    const uint8_t* p = frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[row]) * bytes;
    return std::vector<uint8_t>(p, p + size_t(frame.GetWidth()) * bytes);
}

} // namespace FrameTestSupport
