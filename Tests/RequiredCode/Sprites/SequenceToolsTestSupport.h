// Sequences for the previews, the sequence window and the export: every frame one solid opaque
// colour that tells the frames apart, and a reader of 32-bit pixels.
#pragma once

#include "BlitType.h"
#include "Frame.h"
#include "PixelColor.h"
#include "Sequence.h"
#include "TrackedAllocator.h"

#include <stdint.h>

#include <memory>

namespace SequenceToolsTestSupport {

// Frame k's colour: red 10 (k + 1), green 100, blue 200 - k.
inline CPixelColor FrameColor(uint32_t k)
{
    return CPixelColor(int(10 * (k + 1)), 100, int(200 - k), 255);
}

// count frames of width x height, 32 bits, the upper-left pixel at (x, y); absent lists frame
// indices left empty (null slots). Drawn with "Normal".
inline std::unique_ptr<CSequence> MakeSequence(uint32_t count, int width, int height, int x = 0, int y = 0,
                                               float fps = 15.0f, int absent = -1)
{
    std::unique_ptr<CSequence> sequence(new (__FILE__, __LINE__) CSequence);
    sequence->ResetToDefaults();
    sequence->SetBlitTypeIndex(BLIT_TYPE_NORMAL);
    sequence->SetFramesPerSecond(fps);
    for (uint32_t k = 0; k < count; ++k) {
        if (int(k) == absent) {
            sequence->AddFrame(nullptr, false, false);
            continue;
        }
        CFrame* frame = new (__FILE__, __LINE__) CFrame;
        frame->Create(uint32_t(width), uint32_t(height), 32);
        frame->Fill(FrameColor(k));
        frame->SetOffset(x, y);
        sequence->AddFrame(frame, false, false);
    }
    return sequence;
}

// The pixel's bytes R, G, B, A as one number 0xRRGGBBAA; 0 outside.
inline uint32_t Rgba(CFrame& frame, int x, int y)
{
    CPixelColor c;
    if (!frame.GetPixelColor(x, y, c))
        return 0;
    return (uint32_t(c.m_Red) << 24) | (uint32_t(c.m_Green) << 16) | (uint32_t(c.m_Blue) << 8) | c.m_Alpha;
}

inline uint32_t Rgba(const CPixelColor& c)
{
    return (uint32_t(c.m_Red) << 24) | (uint32_t(c.m_Green) << 16) | (uint32_t(c.m_Blue) << 8) | c.m_Alpha;
}

} // namespace SequenceToolsTestSupport
