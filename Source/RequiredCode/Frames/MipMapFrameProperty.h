// The mip-map cache of a frame: up to 12 successively halved copies, held as a never-stored
// dynamic value of the frame, which the transformed blit draws from when it shrinks a picture to
// half its size or less. Built on first use; not rebuilt when the frame changes unless asked.
#pragma once

#include "Object.h"

#include <stdint.h>

class CFrame;
class CFrameInterface;

const int MIP_MAP_LEVEL_COUNT = 12;

class CMipMapFrameProperty : public CObject
{
    DECLARE_CLASS_INFO(CMipMapFrameProperty, CObject)

public:
                        CMipMapFrameProperty();
                        ~CMipMapFrameProperty() override;   // deletes each owned level once

    // Builds the levels from the source: level i is level i - 1 (level 0: the source) halved, or
    // a repeat of it when it cannot be halved. The colour-0 crop then runs on the source and on
    // every level. The source must be a plain frame.
    void                Build(CFrame* source);
    // The frame to draw at these scales, with the scales made relative to it.
    CFrame*             SelectLevel(float& scaleX, float& scaleY);

    // A new frame of half the size, each pixel the rounded mean of its 2 x 2 (or 2 x 1) block,
    // offsets halved toward zero; null for an odd side other than 1, a 1 x 1 frame, a depth other
    // than 24 or 32 bits, or a frame without plain pixels.
    static CFrame*      SHalve(CFrame* source);

    CFrame*             m_pSource;                          // not owned
    CFrame*             m_pLevels[MIP_MAP_LEVEL_COUNT];
};

// The frame's "GL Mip Map Frame Texture", built when the frame has none; null when the value held
// is of another class.
CMipMapFrameProperty*   GetMipMapFrameProperty(CFrame* frame);
// A fresh chain replaces (and deletes) the old one; the new value.
CMipMapFrameProperty*   RebuildMipMapFrameProperty(CFrame* frame);
