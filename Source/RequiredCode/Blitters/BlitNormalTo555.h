// The plain copy onto 16-bit frames whose pixels are 5-5-5 (red bits 10-14, green 5-9, blue
// 0-4, bit 15 clear): what the screen uses in the place of "Normal" when its 16-bit surface is
// 5-5-5. Every source format it knows is converted pixel by pixel.
#pragma once

#include "BlitShared.h"

// Pairs: 8 (game palette's 5-5-5 table), 16 (to555), 16 run-length, 24 (rounded) and 32 (cut)
// onto plain 16 bits. No other destination. Only the run-length pair reads the blit alpha.
class CBlitNormalTo555 : public CBlitType
{
public:
                            CBlitNormalTo555();
                            ~CBlitNormalTo555() override;

    // The process-wide instance.
    static CBlitNormalTo555& SInstance();
};

// The 8-bit pair, shared with the brightness-corrected 5-5-5 copies: each index becomes the low
// 16 bits of its entry in the game palette's 5-5-5 table.
int     BlitNormalTo555From8(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
