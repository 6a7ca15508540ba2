// Tiling by any size: the destination rectangle is cut into copies of the whole source, each
// drawn through "Normal" with this type's alpha, so tiles blend where "Normal" blends and a
// run-length tile keeps its transparent pixels. The source rectangle's top-left corner says
// where in the tile the fill begins; its right and bottom are not read.
#pragma once

#include "BlitShared.h"

class CBlitNormalWrapAny : public CBlitType
{
public:
                            CBlitNormalWrapAny();
                            ~CBlitNormalWrapAny() override;

    // The process-wide instance; it is in no named list, and code that tiles uses it directly.
    static CBlitNormalWrapAny& SInstance();
};
