// The small frame filters: hot spot centring, dead alpha, black bias, zero alpha on black,
// cropping, removal of black blending, best palette, and subtracting one picture's alpha from
// another's. Each runs on a CFrame; the chain (FrameFilter.h) runs them in the order of their ids.
#pragma once

#include "FrameFilter.h"

// Moves the hot spot to the centre of the unfiltered picture.
class CFilterCenterHotSpot : public CFrameFilter
{
public:
                            CFilterCenterHotSpot() : CFrameFilter(FRAME_FILTER_CENTER_HOT_SPOT) {}
    CFrameFilter*           Clone() override;
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;
};

// 32-bit frames: alpha below the threshold becomes 0, the colour bytes stay.
class CFilterRemoveDeadAlpha : public CFrameFilter
{
public:
    explicit                CFilterRemoveDeadAlpha(float fraction);    // threshold = truncate(fraction x 255)
    CFrameFilter*           Clone() override;
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;

    uint32_t                m_Threshold;        // an alpha value; owners may write it directly
};

// For an 8-bit target near-black pixels become transparent; otherwise alpha becomes the
// brightest colour channel.
class CFilterBlackBias : public CFrameFilter
{
public:
                            CFilterBlackBias() : CFrameFilter(FRAME_FILTER_BLACK_BIAS) {}
    CFrameFilter*           Clone() override;
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;
};

// 32-bit frames: pixels whose three colour bytes all lie below the threshold become all 0.
class CFilterZeroAlphaOnBlack : public CFrameFilter
{
public:
    explicit                CFilterZeroAlphaOnBlack(uint32_t threshold);
    CFrameFilter*           Clone() override;
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;

    uint32_t                m_Threshold;        // a channel value
};

// Cuts off transparent borders; the remaining pixels keep their place relative to the hot spot.
class CFilterCropColor0 : public CFrameFilter
{
public:
                            CFilterCropColor0() : CFrameFilter(FRAME_FILTER_CROP_COLOR0) {}
    CFrameFilter*           Clone() override;
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;
};

// 32-bit frames: the colours of translucent pixels divided by their alpha, undoing a blend
// against black (single-precision arithmetic).
class CFilterRemoveBlackBlending : public CFrameFilter
{
public:
                            CFilterRemoveBlackBlending() : CFrameFilter(FRAME_FILTER_REMOVE_BLACK_BLENDING) {}
    CFrameFilter*           Clone() override;
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;
};

// 24-bit frames with a palette: entries 1 to 254 become the best colours for the pixels.
class CFilterCreateBestPalette : public CFrameFilter
{
public:
                            CFilterCreateBestPalette() : CFrameFilter(FRAME_FILTER_CREATE_BEST_PALETTE) {}
    CFrameFilter*           Clone() override;
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;
};

// Lowers the alpha of each frame it is applied to by that of a fixed frame at the same place
// (other depths: pixels under the subtrahend become transparent). Not made by the factory.
class CFilterSubtract : public CFrameFilter
{
public:
    explicit                CFilterSubtract(CFrame* subtrahend);
    CFrameFilter*           Clone() override;
    bool                    Apply(CFrameInterface* frame, const CRect& unfilteredBounds) override;

private:
    CFrame*                 m_pSubtrahendFrame;     // not owned; null: nothing is subtracted
    uint32_t                m_NextFrameIndex;       // frames applied to so far
    CFilterCropColor0       m_Crop;                 // crops plain frames before the subtraction
};
