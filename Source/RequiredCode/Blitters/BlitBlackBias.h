// "Blend Black Bias" and "Blend Test Light": the blend modes of frames loaded black-biased. They
// draw through the mask's loops for direct-colour sources and through the shared copies and
// 8-bit table blends; the two are separate objects with their own alpha and look-up cache.
#pragma once

#include "BlitShared.h"

class CBlitBlackBias : public CBlitType
{
public:
                            CBlitBlackBias();
                            ~CBlitBlackBias() override;

    // Answers as every blit type does, through the same cache, whatever the source frame.
    BlitFunction            GetBlitFunction(CFrameInterface* source, CFrameInterface* destination) override;

    // The two process-wide instances, bound as "Blend Black Bias" and "Blend Test Light".
    static CBlitBlackBias&  SBlackBias();
    static CBlitBlackBias&  STestLight();

    // The ten span tables both instances share: the table blends of the five passes of 8-bit
    // run-length sources (pass k: 2k literal, 2k + 1 repeat).
    static const SpanTable* SGetSpanTables();
};
