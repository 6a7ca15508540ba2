// "Blend Amplify Light": the blend mode of light effects. Each opaque source pixel brightens the
// destination pixel under it in proportion to its own colour (every channel multiplied by
// 1 + source / full scale, saturating), partly transparent pixels turn it white.
#pragma once

#include "BlitShared.h"

class CBlitAmplifyLight : public CBlitType
{
public:
                            CBlitAmplifyLight();
                            ~CBlitAmplifyLight() override;

    // The process-wide instance, bound as "Blend Amplify Light".
    static CBlitAmplifyLight& SInstance();

    // v(d, s) = min(31, trunc(d + (d x s) / 31 + 0.5)) in single precision, in that order, for
    // 5-bit channels d (destination) and s (source).
    static uint32_t         SAmplifyValue(uint32_t destination, uint32_t source);

    // The amplification tables, 32 x 32 entries at [d x 32 + s]: v << 11, v << 6 and v, so that
    // the three entries of one pixel combine by OR into a 5-6-5 pixel.
    static const uint16_t*  SGetRedTable();
    static const uint16_t*  SGetGreenTable();
    static const uint16_t*  SGetBlueTable();

    // The fourteen span tables: [0] and [1] amplify the literal and repeat runs of plane 0 at
    // blit alpha 1.0, [2] and [3] turn the runs of planes 4 and 3 white, [4] to [13] the table
    // blends of the five passes of 8-bit run-length sources (pass k: 4 + 2k and 5 + 2k).
    static const SpanTable* SGetSpanTables();
};

// A 5-6-5 destination pixel amplified by a 5-6-5 source pixel through the tables: red and blue
// on their five bits, green on its top five; the lowest green bit of the result is 0.
uint32_t AmplifyLight565(uint32_t destination, uint32_t source);

// One 8-bit colour channel: min(255, trunc(d + (d x s) / 255 + 0.5)), computed without floats;
// no value lies near a half, so the result equals the single-precision one.
inline uint32_t AmplifyLightByte(uint32_t destination, uint32_t source)
{
    const uint32_t t = destination * source + 128;
    const uint32_t value = destination + ((t + (t >> 8)) >> 8);
    return value < 255 ? value : 255;
}

// The row loops of plain 32-bit lights onto 32 bits at blit alpha 1.0: opaque pixels (alpha
// 251 to 255) amplify the colour bytes, partly transparent ones (6 to 250) make them 255,
// transparent ones leave the pixel; the destination's alpha bytes stay. The first form takes
// vector instructions where the processor has them and gives the same pixels bit for bit.
void    AmplifyLightRow32(uint8_t* destination, const uint8_t* source, uint32_t count);
void    AmplifyLightRow32Portable(uint8_t* destination, const uint8_t* source, uint32_t count);
#if defined(__SSE2__)
// The vector forms the first one chooses between: four pixels a step, and eight a step on a
// processor that has AVX2 (ask BlitRowsHaveAvx2 before calling it).
void    AmplifyLightRow32Sse2(uint8_t* destination, const uint8_t* source, uint32_t count);
void    AmplifyLightRow32Avx2(uint8_t* destination, const uint8_t* source, uint32_t count);
#endif
