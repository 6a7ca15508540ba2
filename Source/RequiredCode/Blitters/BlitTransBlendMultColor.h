// The tinted blend modes of 32-bit pictures: the picture's colours multiplied by the current
// tint colour and drawn over the destination, or added to it. The picture's alpha, scaled by
// the tint's, decides as in "Transparent Mask" which pixels are skipped, blended or stored.
#pragma once

#include "BlitShared.h"

// Multiplies: e = S_alpha x T_alpha / 256; e <= 7 skips, e >= 248 stores the tinted colour
// with alpha 0, anything between blends it in by e / 256 and keeps the destination's alpha.
// Only 32 onto 32 bits; at a blit alpha other than 1.0 it draws untinted as "Transparent Mask".
class CBlitTransBlendMultColor : public CBlitType
{
public:
                            CBlitTransBlendMultColor();
                            ~CBlitTransBlendMultColor() override;

    // The shared instance, registered for the frame's transformed blit as TINT_BLIT_MULTIPLY.
    static CBlitTransBlendMultColor& SInstance();
};

// Adds: each channel becomes min(255, D + tinted x e / 256); the destination's alpha stays.
// Otherwise as the multiplying type.
class CBlitTransBlendAddColor : public CBlitType
{
public:
                            CBlitTransBlendAddColor();
                            ~CBlitTransBlendAddColor() override;

    // The shared instance, registered for the frame's transformed blit as TINT_BLIT_ADD.
    static CBlitTransBlendAddColor& SInstance();
};
