// "Normal Scale": copies the source rectangle onto a destination rectangle of any size by
// nearest-pixel sampling, stepping through the source in 16.16 fixed point. The blit alpha does
// not change the result.
#pragma once

#include "BlitShared.h"

class CBlitNormalScale : public CBlitType
{
public:
                            CBlitNormalScale();
                            ~CBlitNormalScale() override;

    bool                    RequiresSameSize() override         { return false; }

    // The process-wide instance, bound as "Normal Scale".
    static CBlitNormalScale& SInstance();

    // The 16.16 step that walks sourceSize source pixels across destinationSize destination
    // pixels: (sourceSize x 65536) / destinationSize, truncated. 0 when either size is not
    // positive. Worked in 64 bits, so sizes of 32,768 pixels or more step correctly too.
    static uint64_t         SGetStep(int32_t sourceSize, int32_t destinationSize);
};
