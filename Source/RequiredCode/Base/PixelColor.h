// The colour value every colour member and drawing call carries: red, green, blue and alpha,
// together with the 24-bit and 16-bit pixel forms kept ready to write and, on demand, the
// colour's index in the game palette.
#pragma once

#include <stdint.h>

// A plain value, copied by value. Every setter writes the four channels and both pixel forms
// together, so the forms always agree with the channels. The first four fields taken together
// are the colour's 32-bit pixel (red, green, blue, alpha in memory order).
class CPixelColor
{
public:
    enum : uint32_t
    {
        kPaletteIndexValid = 1,     // m_PaletteIndex holds the colour's palette index
        kRGBValid          = 2      // the index is looked up in the process-wide colour look-up
                                    // table rather than by searching the game palette
    };

    // An arbitrary opaque colour taken from the millisecond clock, flags clear; callers set the
    // colour they want afterwards.
                CPixelColor();
                CPixelColor(int red, int green, int blue, int alpha);   // flags clear, then SetRGBAValid

    // Channels keep their low 8 bits. None of these touches the cached palette index or its
    // validity bit: a reused colour keeps its old index until its flags are cleared.
    void        SetComponents(int red, int green, int blue, int alpha);  // flags untouched
    void        SetRGBAValid(int red, int green, int blue, int alpha);   // sets kRGBValid
    void        SetRGBANoFlag(int red, int green, int blue, int alpha);  // clears kRGBValid
    void        SetFloatRGBA(float red, float green, float blue, float alpha);  // 0..1 each; SetRGBAValid
    void        SetBlack();                                              // opaque black, flags kept
    void        SetBlackIndex1();   // opaque black written to 8-bit frames as index 1; flags exactly 1

    // The game palette's colour of the entry (alpha 255), with its index cached. The game palette
    // must hold a table. Defined with the palette code of the frames.
    void        SetPaletteIndex(uint32_t index);
    // The cached index, or the index looked up now and cached: the game palette searched over
    // entries 1 to 255 for colours without kRGBValid (when the palette holds a table), else the
    // process-wide colour look-up table. Defined with the palette code of the frames.
    uint8_t     GetPaletteIndex() const;

    uint32_t    GetWord() const;    // the 32-bit pixel bytes as they lie in memory, as a native value

    uint8_t     m_Red;
    uint8_t     m_Green;
    uint8_t     m_Blue;
    uint8_t     m_Alpha;            // 255 is opaque
    uint8_t     m_24Bit[4];         // blue, green, red as a 24-bit pixel lies in memory; byte 3 only cleared by SetBlack
    uint16_t    m_16Bit;            // the 5-6-5 pixel of red, green and blue (RGBTo565)
    // The index is a cache that even a constant colour fills when first asked for it.
    mutable uint8_t  m_PaletteIndex;    // meaningful only while kPaletteIndexValid is set
    mutable uint32_t m_Flags;           // kPaletteIndexValid, kRGBValid; no other bit is used
};

// Relative luminance of red, green and blue (sRGB): 0 for black, 1 for white. The contrast ratio
// of two luminances: 1 for the same, 21 for black against white; text reads from
// kReadableTextContrast up.
double      RelativeLuminance(int red, int green, int blue);
double      ContrastRatio(double luminance, double other);
double      ContrastRatio(const CPixelColor& one, const CPixelColor& other);   // of the colours, alpha aside
const double kReadableTextContrast = 4.5;
