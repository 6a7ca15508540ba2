// Packing of red, green and blue channels into the 16-bit pixel layouts: 5-6-5, the layout of
// every 16-bit frame, and 5-5-5, the layout of the colour look-up tables.
#pragma once

#include <stdint.h>

// Channels are 0 to 255. Until the blitters build their channel tables the channels are packed
// without tables: each 5-bit channel min((c + 4) >> 3, 31), the 6-bit green min((g + 2) >> 2, 63).
uint32_t    RGBTo565(uint32_t red, uint32_t green, uint32_t blue);    // red bits 11-15, green 5-10, blue 0-4
uint32_t    RGBTo555(uint32_t red, uint32_t green, uint32_t blue);    // red bits 10-14, green 5-9, blue 0-4
