// Packing of red, green and blue channels into the 16-bit pixel layouts: 5-6-5, the layout of
// every 16-bit frame, and 5-5-5, the layout of the colour look-up tables and 5-5-5 screens.
#pragma once

#include <stdint.h>

// The channel tables behind the packing: entry i is channel value i already shifted into its
// field. All entries are 0 until BuildChannelTables runs (the blitters build them at game
// start); the packing functions tell the two states apart by entry 128 of the blue table.
struct CChannelTables
{
    uint32_t    m_Red565[256];      // c5(i) << 11
    uint32_t    m_Green565[256];    // c6(i) << 5
    uint32_t    m_Red555[256];      // c5(i) << 10
    uint32_t    m_Green555[256];    // c5(i) << 5
    uint32_t    m_Blue[256];        // c5(i), both layouts
};
extern CChannelTables g_ChannelTables;

// Fills the channel tables: c5(i) and c6(i) are i / 255 x 31 (x 63) + 0.5 in single precision,
// truncated. Building again gives the same tables.
void        BuildChannelTables();
inline bool ChannelTablesBuilt()    { return g_ChannelTables.m_Blue[128] != 0; }

// Channels are 0 to 255 (larger values count as 255). Once the channel tables are built each
// pixel is the sum of three table entries; before, the channels are packed without tables:
// each 5-bit channel min((c + 4) >> 3, 31), the 6-bit green min((g + 2) >> 2, 63). The two ways
// differ for some inputs (grey 4: 0x0020 with tables, 0x0821 without).
uint32_t    RGBTo565(uint32_t red, uint32_t green, uint32_t blue);    // red bits 11-15, green 5-10, blue 0-4
uint32_t    RGBTo555(uint32_t red, uint32_t green, uint32_t blue);    // red bits 10-14, green 5-9, blue 0-4
