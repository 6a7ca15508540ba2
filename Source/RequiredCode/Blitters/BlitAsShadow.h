// "Blit As Shadow": the shadow a picture casts. Wherever the source has a pixel the destination
// darkens, by a fixed weight under opaque pixels and in proportion to their alpha under partly
// transparent ones; the source's colours are never read.
#pragma once

#include "BlitShared.h"

class CBlitAsShadow : public CBlitType
{
public:
                            CBlitAsShadow();
                            ~CBlitAsShadow() override;

    // The process-wide instance, bound as "Blit As Shadow".
    static CBlitAsShadow&   SInstance();

    // The eight span tables of 16-bit run-length sources onto 16 bits: at blit alpha 1.0
    // [0] plane 0 literal, [1] plane 0 repeat, [2] plane 4 literal, [3] plane 4 repeat; [4] to
    // [7] the same at any other alpha, each weight first scaled by the current alpha row.
    static const SpanTable* SGetSpanTables();
};

// Weight of an opaque source pixel, out of 255.
const uint32_t SHADOW_OPAQUE_WEIGHT = 100;

// One 5-6-5 pixel darkened by a weight of 0 to 255: each field loses the rounded-up share
// a5 / 32 of itself (green a6 / 64), a5 = weight >> 3, a6 = weight >> 2.
inline uint32_t ShadowDarken565(uint32_t pixel, uint32_t weight)
{
    const uint32_t a5 = weight >> 3, a6 = weight >> 2;
    const uint32_t r = (pixel >> 11) & 31, g = (pixel >> 5) & 63, b = pixel & 31;
    return ((r - ((a5 * r + 31) >> 5)) << 11) | ((g - ((a6 * g + 63) >> 6)) << 5) | (b - ((a5 * b + 31) >> 5));
}

// One colour byte darkened by a weight of 0 to 255: c + floor(weight x (0 - c) / 256).
inline uint32_t ShadowDarkenByte(uint32_t c, uint32_t weight)
{
    return c - ((weight * c + 255) >> 8);
}

// The weight under each alpha byte of a 32-bit source: opaque pixels 100, partly transparent
// ones floor(100 x alpha / 255), transparent ones 0; at a blit alpha other than 1.0 (the
// current alpha row set) each scaled by the row.
void    ShadowWeights(bool fullAlpha, uint8_t weights[256]);

// The row loops of the shadow. Each comes in a portable form and the form the blits use, which
// takes vector instructions where the processor has them and gives the same pixels bit for bit.
// count 5-6-5 pixels darkened by one weight.
void    ShadowDarkenRun565(uint8_t* destination, uint32_t count, uint32_t weight);
void    ShadowDarkenRun565Portable(uint8_t* destination, uint32_t count, uint32_t weight);
// count 5-6-5 pixels darkened by one weight where the 16-bit source pixel is not 0.
void    ShadowDarkenKeyed565(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t weight);
void    ShadowDarkenKeyed565Portable(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t weight);
// The weights of one 32-bit blit as its vector rows read them. Where every weight is
// floor(scale x base / 255), base being the weight at blit alpha 1.0 (as ShadowWeights builds
// them), the rows work the weights out from the alpha bytes; any other table is looked up.
struct CShadowWeights
{
    uint8_t     m_Bytes[256];   // weight under each alpha byte
    uint32_t    m_Wide[256];    // the same, one to a 32-bit lane, for gathers
    int32_t     m_Scale;        // the scale of the rule above, 0 to 255; -1 when the table keeps no such rule

    explicit    CShadowWeights(const uint8_t weights[256]);
};

// The weights ShadowWeights gives at the alpha row of alphaByte (0 to 255; 255 is blit alpha
// 1.0), built once for the process and shared; any thread may ask.
const CShadowWeights&   ShadowWeightsAt(int32_t alphaByte);
// The weights of a shadow blit of blitType, its alpha row entered as EnterBlitAlpha does.
const CShadowWeights&   BlitShadowWeights(CBlitType* blitType);

// count 32-bit pixels darkened by the weight of their 32-bit source pixel's alpha byte; alpha
// bytes of the destination stay.
void    ShadowDarkenRow32(uint8_t* destination, const uint8_t* source, uint32_t count,
                          const CShadowWeights& weights);
void    ShadowDarkenRow32Portable(uint8_t* destination, const uint8_t* source, uint32_t count,
                                  const uint8_t* weights);
// Every row of a 32 -> 32 blit: the AVX-512 rows where the processor has them and the weights
// keep their rule, else the AVX2 rows where it has those, otherwise the four-a-step rows, and
// the portable ones while g_BlitVectorRows is clear.
void    ShadowDarkenRows32(const CPlainRows& rows, const CShadowWeights& weights);
#if defined(__SSE2__)
// The vector forms the 32-bit rows choose between: four pixels a step, and eight a step on a
// processor that has AVX2 (ask BlitRowsHaveAvx2 before calling them).
void    ShadowDarkenRow32Sse2(uint8_t* destination, const uint8_t* source, uint32_t count,
                              const CShadowWeights& weights);
void    ShadowDarkenRow32Avx2(uint8_t* destination, const uint8_t* source, uint32_t count,
                              const CShadowWeights& weights);
// Sixteen pixels a step on a processor that has AVX-512 (ask BlitRowsHaveAvx512 before calling it);
// weights that keep no rule take the AVX2 rows.
void    ShadowDarkenRow32Avx512(uint8_t* destination, const uint8_t* source, uint32_t count,
                                const CShadowWeights& weights);
#endif
