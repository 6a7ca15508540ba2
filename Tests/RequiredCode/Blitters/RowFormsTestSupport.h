// The three forms a plain-row blit can take (the AVX2 rows where the processor has them, the
// baseline vector rows, one pixel at a time) drawn side by side and compared byte for byte, and
// a frame holding every 16-bit pixel value.
#pragma once

#include "BlitTestFrames.h"

#include <string>

namespace BlitTestFrames {

// Every 16-bit value once, in order: a 256 x 256 frame whose rows lie back to back.
inline void MakeEveryPixel16(CFrame& frame)
{
    MakePlain(frame, 256, 256, 16);
    for (uint32_t value = 0; value < 65536; ++value)
        SetPixel16(frame, int(value & 255), int(value >> 8), value);
}

// Draws the rectangles three times, each onto its own copy of destination, and expects the
// same bytes everywhere; the copy drawn per pixel is left in destination.
inline void ExpectRowFormsAgree(CBlitType& type, CFrame& source, const CRect& sourceRect, CFrame& destination,
                                const CRect& destinationRect, const std::string& what)
{
    const size_t bytes = PlainBytes(destination);
    const std::vector<uint8_t> before(destination.GetPixels(), destination.GetPixels() + bytes);
    std::vector<uint8_t> vectorForms[2];
    for (int form = 0; form < 2; ++form) {
        g_BlitAvx2Rows = form == 0;
        memcpy(destination.GetPixels(), before.data(), bytes);
        const bool drawn = Draw(type, source, sourceRect, destination, destinationRect);
        g_BlitAvx2Rows = true;
        if (!drawn)
            return;
        vectorForms[form].assign(destination.GetPixels(), destination.GetPixels() + bytes);
    }
    memcpy(destination.GetPixels(), before.data(), bytes);
    {
        CPerPixelScope scope;
        if (!Draw(type, source, sourceRect, destination, destinationRect))
            return;
    }
    EXPECT_EQ(0, memcmp(vectorForms[0].data(), destination.GetPixels(), bytes)) << what << ", widest rows";
    EXPECT_EQ(0, memcmp(vectorForms[1].data(), destination.GetPixels(), bytes)) << what << ", baseline rows";
}

} // namespace BlitTestFrames
