// The filtered scaling blit: resizes a source rectangle onto a destination rectangle of another
// size with a separable two-pass resampling through the Mitchell-Netravali cubic (b = c = 1/3),
// on 5-6-5 pixels: the source rectangle is copied into a 16-bit frame, scaled into a second one
// of the destination rectangle's size, and that one is drawn onto the destination with "Normal".
// Every float step is single precision, so the pixels are the same on every machine.
#pragma once

#include "BlitShared.h"
#include "Frame.h"

class CBlitFilterScale : public CBlitType
{
public:
                            CBlitFilterScale();
                            ~CBlitFilterScale() override;

    bool                    RequiresSameSize() override         { return false; }

    // The process-wide instance; it is in no named list.
    static CBlitFilterScale& SInstance();
};

// One source pixel's share in a destination pixel.
struct CFilterContributor
{
    int32_t                 m_Index;            // source pixel, always inside the source
    float                   m_Weight;
};

// The source pixels that make one destination pixel, in increasing source order.
struct CFilterContributorList
{
    int32_t                 m_Count;
    CFilterContributor*     m_pContributors;
};

// The scaler: its working frame (the picture after the horizontal pass) and the contributor
// lists of both passes are kept between scales, each rebuilt only when its size changes, so a
// second scale of the same sizes builds nothing. One process-wide object, main thread only.
class CFilterScaler
{
public:
                            CFilterScaler();    // builds the pack tables
                            ~CFilterScaler();
                            CFilterScaler(const CFilterScaler&) = delete;
    CFilterScaler&          operator=(const CFilterScaler&) = delete;

    // Created on first use, destroyed at exit.
    static CFilterScaler&   SGet();

    // Scales the whole source into the whole destination, both 16-bit plain frames (others are
    // left alone), unless the check rectangle is empty or reaches outside the destination.
    void                    Scale(CFrameInterface& destination, CFrameInterface& source, const CRect& check);

    // The filter: f(0) = 8/9, f(+-1) = 1/18, 0 from |t| = 2 on.
    static float            SFilter(float t);
    // The 5-6-5 pixel of three channel sums (each about -128 to 383).
    uint32_t                Pack(float red, float green, float blue) const;

    // What the lists hold now, and how often each set was built (for checking the cache).
    const CFilterContributorList* GetHorizontalLists() const    { return m_pHorizontalLists; }
    const CFilterContributorList* GetVerticalLists() const      { return m_pVerticalLists; }
    uint32_t                GetHorizontalCount() const          { return m_HorizontalCount; }
    uint32_t                GetVerticalCount() const            { return m_VerticalCount; }
    uint32_t                GetHorizontalBuilds() const         { return m_HorizontalBuilds; }
    uint32_t                GetVerticalBuilds() const           { return m_VerticalBuilds; }

private:
    // Frees the old lists and makes count lists for scale (destination / source size) over
    // sourceSize source pixels.
    static void             BuildLists(CFilterContributorList*& lists, uint32_t& count, float scale,
                                       int32_t sourceSize, uint32_t destinationSize);
    static void             FreeLists(CFilterContributorList*& lists, uint32_t& count);

    CFrame                  m_WorkingFrame;     // destination width x source height, 16 bits
    CFilterContributorList* m_pHorizontalLists; // one per destination column
    float                   m_HorizontalScale;  // destination width / source width the lists are for; 0 at first
    uint32_t                m_HorizontalCount;  // number of horizontal lists (the destination width)
    int32_t                 m_HorizontalSourceSize;
    CFilterContributorList* m_pVerticalLists;   // one per destination row
    float                   m_VerticalScale;
    uint32_t                m_VerticalCount;
    int32_t                 m_VerticalSourceSize;
    uint32_t                m_HorizontalBuilds; // times the horizontal lists were built
    uint32_t                m_VerticalBuilds;
    // Channel value c (-128 to 383) at entry c + 128 to its packed field: blue, green, red.
    uint32_t                m_PackBlue[512];
    uint32_t                m_PackGreen[512];
    uint32_t                m_PackRed[512];
};
