// Packing of channels into 16-bit pixels.
#include "ColorPacking.h"

// Zero-initialised, so usable from any static initialiser: packing without tables until built.
CChannelTables g_ChannelTables;

namespace {

inline uint32_t Channel5(uint32_t c)
{
    const uint32_t v = (c + 4) >> 3;
    return v < 31 ? v : 31;
}

inline uint32_t Channel6(uint32_t c)
{
    const uint32_t v = (c + 2) >> 2;
    return v < 63 ? v : 63;
}

// The tables hold 256 entries; a caller's channel above 255 must not read past them.
inline uint32_t Byte(uint32_t c)
{
    return c < 255 ? c : 255;
}

} // namespace

void BuildChannelTables()
{
    for (uint32_t i = 0; i < 256; ++i) {
        // Single precision on purpose: these exact truncations are what every pixel depends on.
        const float unit = float(i) / 255.0f;
        const uint32_t c5 = uint32_t(unit * 31.0f + 0.5f);
        const uint32_t c6 = uint32_t(unit * 63.0f + 0.5f);
        g_ChannelTables.m_Red565[i] = c5 << 11;
        g_ChannelTables.m_Green565[i] = c6 << 5;
        g_ChannelTables.m_Red555[i] = c5 << 10;
        g_ChannelTables.m_Green555[i] = c5 << 5;
        g_ChannelTables.m_Blue[i] = c5;
    }
}

uint32_t RGBTo565(uint32_t red, uint32_t green, uint32_t blue)
{
    if (ChannelTablesBuilt())
        return g_ChannelTables.m_Red565[Byte(red)] + g_ChannelTables.m_Green565[Byte(green)] +
               g_ChannelTables.m_Blue[Byte(blue)];
    return (Channel5(red) << 11) + (Channel6(green) << 5) + Channel5(blue);
}

uint32_t RGBTo555(uint32_t red, uint32_t green, uint32_t blue)
{
    if (ChannelTablesBuilt())
        return g_ChannelTables.m_Red555[Byte(red)] + g_ChannelTables.m_Green555[Byte(green)] +
               g_ChannelTables.m_Blue[Byte(blue)];
    return (Channel5(red) << 10) + (Channel5(green) << 5) + Channel5(blue);
}
