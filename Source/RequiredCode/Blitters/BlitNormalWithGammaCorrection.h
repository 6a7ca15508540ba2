// The brightness-corrected copies: plain copies that make every pixel brighter or darker by one
// amount on the way, so that the screen's brightness setting and its fades to and from black
// cost nothing beyond the final copy. Two write 5-6-5, 24- and 32-bit frames, two write 16-bit
// frames whose pixels are 5-5-5.
//
// The amount a (0 to 255) gives the steps s5 = a >> 3 and s6 = a >> 2 of the 5- and 6-bit
// channels and a grey in the current tint colour, whose red, green and blue bytes the loops of
// 8-bit channels read: (a, a, a, 255) for the increasing types, which add with saturation, and
// (255 - a, ..., 255) for the decreasing ones, which scale: c becomes (c x (255 - a)) >> 8, so
// even a = 0 takes 255 to 254. Each blit must follow a SetAmount of its type; the steps are
// kept per class, and the tint colour is shared with the tinted blits. Main thread only.
#pragma once

#include "BlitShared.h"

// What the four classes share: the amount, whose steps each class keeps for its own loops.
class CBlitGammaCorrectionBase : public CBlitType
{
public:
    void                    SetAmount(int32_t amount);      // clamped to 0 to 255
    int32_t                 GetAmount() const               { return m_Amount; }

protected:
    explicit                CBlitGammaCorrectionBase(int kind) : m_Kind(kind), m_Amount(0) {}

private:
    int                     m_Kind;         // which class's steps SetAmount sets
    int32_t                 m_Amount;       // the last amount set, 0 to 255
};

// Onto 16 (5-6-5), 24 and 32 bits: 8 -> 16 (as "Normal"), 16 -> 16, 24 -> 16 (as "Normal",
// not brightened), 24 -> 24, 24 -> 32, 32 -> 16, 32 -> 24, 32 -> 32, and 16 run-length -> 16,
// whose runs also blend by their alpha and the blit's.
class CBlitNormalWithIncreasedGammaCorrection : public CBlitGammaCorrectionBase
{
public:
                            CBlitNormalWithIncreasedGammaCorrection();
    static CBlitNormalWithIncreasedGammaCorrection& SInstance();
};

// Onto 16 (5-6-5), 24 and 32 bits: 8 -> 16 (as "Normal"), 16 -> 16, 24 -> 16, 24 -> 24,
// 24 -> 32, 32 -> 16, 32 -> 24, 32 -> 32. No run-length source.
class CBlitNormalWithDecreasedGammaCorrection : public CBlitGammaCorrectionBase
{
public:
                            CBlitNormalWithDecreasedGammaCorrection();
    static CBlitNormalWithDecreasedGammaCorrection& SInstance();
};

// Onto 5-5-5 16-bit frames: 8 -> 16 (as CBlitNormalTo555), 16 -> 16 (to555, then s5 on each of
// the three channels), 24 -> 16 and 32 -> 16 (rounded to 5-5-5 after the correction).
class CBlitNormalWithIncreasedGammaCorrectionTo555 : public CBlitGammaCorrectionBase
{
public:
                            CBlitNormalWithIncreasedGammaCorrectionTo555();
    static CBlitNormalWithIncreasedGammaCorrectionTo555& SInstance();
};

class CBlitNormalWithDecreasedGammaCorrectionTo555 : public CBlitGammaCorrectionBase
{
public:
                            CBlitNormalWithDecreasedGammaCorrectionTo555();
    static CBlitNormalWithDecreasedGammaCorrectionTo555& SInstance();
};
