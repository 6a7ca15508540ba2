// The depth filter: converts a frame to its chain's target depth, plain pixels in place from
// the start of plane 0, run-length planes re-coded in place keeping their codes. It carries the
// highest id, so it runs after every other filter of a chain.
#pragma once

#include "FrameFilter.h"

class CFrame;

// The value conversions of run-length planes.
enum ERunLengthConversion : uint32_t
{
    RLE_CONVERT_24_TO_8 = 0,
    RLE_CONVERT_32_TO_8,
    RLE_CONVERT_24_TO_16,
    RLE_CONVERT_32_TO_16,
    RLE_CONVERT_32_TO_24,
    RLE_CONVERT_32_TO_ALPHA             // values only, codes dropped: the alpha bytes of a translucent plane
};

class CFilterChangeBitDepth : public CFrameFilter
{
public:
                            CFilterChangeBitDepth(uint32_t dither, uint32_t targetDepth);   // id 11
    CFrameFilter*           Clone() override;
    // Always true. A frame without pixels only takes the target depth; conversions that have no
    // form here (to more bits, 8-bit sources, translucent 32-bit pixels to 24) leave it unchanged.
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;

    void                    ConvertTo8Bits(CFrame* frame);
    void                    ConvertTo16Bits(CFrame* frame);
    void                    ConvertTo24Bits(CFrame* frame);
    // Re-codes one present plane in place and rewrites its row table and size word.
    static void             SConvertRunLengthPlane(uint8_t* plane, uint32_t* rowOffsets, uint32_t width,
                                                   uint32_t height, ERunLengthConversion conversion);

    uint32_t                GetTargetDepthSetting() const   { return m_TargetDepth; }
    uint32_t                GetDither() const               { return m_Dither; }

private:
    uint32_t                m_TargetDepth;      // 8, 16, 24 or 32
    uint32_t                m_Dither;           // plain conversions to 8 and 16 bits spread the error
};
