// Run-length encoding of frames. Each row of a plane becomes codes that skip transparent
// pixels (0x80 + n), copy literal pixels (0x40 + n, then n values) or repeat one value (n, then
// the value), n from 1 to 127, 63 and 63. A plane is one block that starts with its 32-bit size
// (native order), with a table of each row's byte offset. True-colour frames are sorted by alpha
// into planes (alpha levels, or opaque and translucent) holding 4-byte values until the depth
// filter converts them.
#pragma once

#include "FrameFilter.h"

class CFrame;

// The encoders of one plane; they differ in their source values and their equality test.
enum ERunLengthVariant : uint32_t
{
    RLE_VARIANT_8BIT = 0,               // 1-byte indices, 0 empty
    RLE_VARIANT_16BIT,                  // 2-byte pixels, 0 empty
    RLE_VARIANT_ALPHA_LEVELS,           // 4-byte, alpha 0 empty, equal by nearest palette index
    RLE_VARIANT_OPAQUE_8,               // as above, layout 4
    RLE_VARIANT_OPAQUE_16,              // 4-byte, equal by 5-6-5 pixel
    RLE_VARIANT_TRANSLUCENT_8,          // 4-byte, never equal: skips and literals only
    RLE_VARIANT_TRANSLUCENT_16          // 4-byte, equal by 5-6-5 pixel and alpha >> 3
};

class CFilterRLEColor0 : public CFrameFilter
{
public:
    explicit                CFilterRLEColor0(uint32_t mode);     // id 8
    CFrameFilter*           Clone() override;
    // True: encoded, switched off, or no pixels. False: already run-length, or a true-colour
    // frame whose target depth has no run-length form here; the frame is then unchanged.
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;

    // Process-wide, kept until set again: encoding on (1, the start) or off; the repeat
    // threshold, at least 1, 8 at the start: runs longer than it become repeat codes.
    static void             SSetGlobalOption(uint32_t enabled);
    static uint32_t         SGetGlobalOption();
    static void             SSetRepeatThreshold(uint32_t threshold);
    static uint32_t         SGetRepeatThreshold();

    // Plane 0 of a plain frame encoded in place, the variant's layout bit set. True.
    static bool             SEncodeRunLengthPlane(CFrame* frame, ERunLengthVariant variant);
    // The destination becomes a 32-bit frame of the source's size (offsets 0) holding the source
    // pixels whose alpha a satisfies low < a <= high, all other pixels 0. May be the source.
    static void             SExtractAlphaBand(CFrame* destination, CFrame* source, int low, int high);
    // In place, 32-bit frames: colours moved to the game palette's dithered choice, or onto the
    // 5-6-5 grid; alpha kept.
    static void             SDitherToGamePalette(CFrame* frame);
    static void             SDitherTo565Grid(CFrame* frame);

    // The two forms of a 32-bit frame; false (unchanged) when the frame is run-length already,
    // or, for the second, when the target depth is neither 8 nor 16.
    bool                    EncodeAlphaLevels(CFrame* frame);
    bool                    EncodeOpaqueAndTranslucent(CFrame* frame);

    uint32_t                GetMode() const             { return m_Mode; }

private:
    bool                    IsDitherWanted();           // the depth filter behind dithers

    uint32_t                m_Mode;             // 0: alpha levels; 1: opaque and translucent planes
};

// The alpha bands of the two multi-plane forms, as (low, high].
const int RLE_ALPHA_LEVEL_BANDS[5][3] = {     // plane, low, high
    { 0, 229, 280 }, { 4, 178, 229 }, { 3, 127, 178 }, { 2, 76, 127 }, { 1, 25, 76 }
};
const int RLE_OPAQUE_LOW = 250;
const int RLE_TRANSLUCENT_LOW = 5;
