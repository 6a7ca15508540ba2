// Bilinear samples of a 32-bit picture along the spans of a transformed blit: the colours the
// anti-grain bilinear span generator gives through its clipping accessor (pixels outside the
// picture clear), worked out with the same sampler steps, weights and rounding, a pixel at a time
// in vector lanes where all four neighbours lie inside the picture.
#pragma once

#include "AggRenderingBufferFrameProperty.h"

#include <agg_span_interpolator_linear.h>
#include <agg_trans_affine.h>

// How the rasterised path of transformed blits samples and blends: 0, through the anti-grain
// bilinear generator and the blends pixel by pixel (tests compare with it); 1, through these spans
// and the vector blend rows, baseline kernels; 2 (the default), the widest the processor has.
extern int g_BlitXAffineSpans;

class CBilinearAffineSpans
{
public:
    typedef agg::rgba8                      color_type;
    typedef agg::span_interpolator_linear<> Interpolator;

    // The interpolator maps destination pixel centres to the picture (1/256 pixel).
                        CBilinearAffineSpans(const CAggRenderingBufferFrameProperty::Buffer& source,
                                             Interpolator& interpolator, int level);

    void                prepare()   {}
    // len colours for the destination pixels from (x, y) rightwards.
    void                generate(color_type* span, int x, int y, unsigned len);

private:
    const CAggRenderingBufferFrameProperty::Buffer& m_Source;
    Interpolator&       m_Interpolator;
    int                 m_Level;        // g_BlitXAffineSpans when made: which kernel
};
