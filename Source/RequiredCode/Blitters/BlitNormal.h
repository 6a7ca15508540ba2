// "Normal": the plain copy. Each pixel of the source rectangle replaces the destination's,
// converted to the destination's format; 8- and 16-bit copies onto their own depth blend by the
// blit alpha, a 32-bit copy onto 24 bits by the source's alpha scaled by it.
#pragma once

#include "BlitShared.h"

class CBlitNormal : public CBlitType
{
public:
                            CBlitNormal();
                            ~CBlitNormal() override;

    // The process-wide instance, bound as "Normal".
    static CBlitNormal&     SInstance();
};
