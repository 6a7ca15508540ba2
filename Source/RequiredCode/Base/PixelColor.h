// The colour value every colour member and drawing call carries: red, green, blue and alpha,
// together with the 24-bit and 16-bit pixel forms kept ready to write.
#pragma once

#include <stdint.h>

// A plain value, copied by value. Every setter writes the four channels and both pixel forms
// together, so the forms always agree with the channels.
class CPixelColor
{
public:
    enum : uint32_t
    {
        kPaletteIndexValid = 1,     // m_PaletteIndex holds the colour's palette index
        kRGBValid          = 2      // the colour was set through SetRGBAValid
    };

    // An arbitrary opaque colour taken from the millisecond clock, flags clear; callers set the
    // colour they want afterwards.
                CPixelColor();

    void        SetBlack();                                              // opaque black, flags kept
    void        SetRGBAValid(int red, int green, int blue, int alpha);   // low 8 bits each; sets kRGBValid
    void        SetRGBANoFlag(int red, int green, int blue, int alpha);  // the same; clears kRGBValid

    uint8_t     m_Red;
    uint8_t     m_Green;
    uint8_t     m_Blue;
    uint8_t     m_Alpha;            // 255 is opaque
    uint8_t     m_24Bit[4];         // blue, green, red as a 24-bit pixel lies in memory; byte 3 unused
    uint16_t    m_16Bit;            // the 5-6-5 pixel of red, green and blue
    uint8_t     m_PaletteIndex;     // meaningful only while kPaletteIndexValid is set
    uint32_t    m_Flags;

private:
    void        SetComponents(int red, int green, int blue, int alpha);
};
