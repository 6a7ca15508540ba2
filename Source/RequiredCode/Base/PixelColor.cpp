// The colour value.
#include "PixelColor.h"

#include "ColorPacking.h"
#include "Debug.h"

#include <algorithm>
#include <math.h>
#include <string.h>

// Setters other than SetBlack go through SetComponents, which derives both pixel forms from the
// channels; they differ in how they leave the flags that govern the palette index. GetWord and the
// contrast functions only read the channels.
CPixelColor::CPixelColor()
    : m_Flags(0)
{
    // Each channel takes its own reading of the clock; the colour only has to be some colour.
    int red = int(GetTickCount() >> 16);
    int green = int(GetTickCount() >> 8);
    int blue = int(GetTickCount());
    SetComponents(red, green, blue, 255);
    m_24Bit[3] = 0;
    m_PaletteIndex = uint8_t(GetTickCount());
}

CPixelColor::CPixelColor(int red, int green, int blue, int alpha)
    : m_Flags(0)
{
    // SetComponents fills only bytes 0 to 2, so the fourth is set here.
    m_24Bit[3] = 0;
    m_PaletteIndex = 0;
    SetRGBAValid(red, green, blue, alpha);
}

void CPixelColor::SetComponents(int red, int green, int blue, int alpha)
{
    // The casts wrap rather than clamp: 256 becomes 0 and -1 becomes 255. The pixel forms below
    // use the narrowed members, so they agree with the channels even then.
    m_Red = uint8_t(red);
    m_Green = uint8_t(green);
    m_Blue = uint8_t(blue);
    m_Alpha = uint8_t(alpha);
    m_24Bit[0] = m_Blue;
    m_24Bit[1] = m_Green;
    m_24Bit[2] = m_Red;
    m_16Bit = uint16_t(RGBTo565(m_Red, m_Green, m_Blue));
}

void CPixelColor::SetRGBAValid(int red, int green, int blue, int alpha)
{
    SetComponents(red, green, blue, alpha);
    m_Flags |= kRGBValid;
}

void CPixelColor::SetRGBANoFlag(int red, int green, int blue, int alpha)
{
    SetComponents(red, green, blue, alpha);
    m_Flags &= ~uint32_t(kRGBValid);
}

void CPixelColor::SetFloatRGBA(float red, float green, float blue, float alpha)
{
    // Adding 0.5 before truncation rounds to nearest: 0.5 gives 128. Nothing clamps, so 1.01 gives
    // 258, stored as 2.
    SetRGBAValid(int(red * 255.0f + 0.5f), int(green * 255.0f + 0.5f), int(blue * 255.0f + 0.5f),
                 int(alpha * 255.0f + 0.5f));
}

void CPixelColor::SetBlack()
{
    m_Red = m_Green = m_Blue = 0;
    m_Alpha = 255;
    m_24Bit[0] = m_24Bit[1] = m_24Bit[2] = m_24Bit[3] = 0;
    m_16Bit = 0;
    m_PaletteIndex = 0;
}

void CPixelColor::SetBlackIndex1()
{
    SetRGBAValid(0, 0, 0, 255);
    // Plain assignment, after SetRGBAValid, drops the kRGBValid bit that call has just set.
    m_Flags = kPaletteIndexValid;
    m_PaletteIndex = 1;
}

uint32_t CPixelColor::GetWord() const
{
    uint32_t word;
    // Relies on the four channels being declared adjacently, red first. On a little-endian machine
    // 0x11, 0x22, 0x33, 0x44 read as 0x44332211.
    memcpy(&word, &m_Red, 4);
    return word;
}

double RelativeLuminance(int red, int green, int blue)
{
    auto channel = [](int value) {
        const double c = value / 255.0;
        // Dark values use the linear part of the curve: channel 10 (0.0392) does, 11 (0.0431)
        // takes the power.
        return c <= 0.03928 ? c / 12.92 : pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(red) + 0.7152 * channel(green) + 0.0722 * channel(blue);
}

double ContrastRatio(double luminance, double other)
{
    // Max over min makes the argument order irrelevant, and 0.05 keeps the divisor above zero for
    // black.
    return (std::max(luminance, other) + 0.05) / (std::min(luminance, other) + 0.05);
}

double ContrastRatio(const CPixelColor& one, const CPixelColor& other)
{
    return ContrastRatio(RelativeLuminance(one.m_Red, one.m_Green, one.m_Blue),
                         RelativeLuminance(other.m_Red, other.m_Green, other.m_Blue));
}
