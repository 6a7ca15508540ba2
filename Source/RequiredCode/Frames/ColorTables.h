// The process-wide colour services of the blitters: the game palette, the colour look-up table
// kept beside it, the tables that expand 5- and 6-bit channels back to 8 bits and the alpha
// level table, together with the 16-bit packing functions.
#pragma once

#include "ColorPacking.h"
#include "Palette.h"

#include <stdint.h>

// 5-bit channel to 8 bits: round(v * 255 / 31) except entry 11 (91), and a 33rd entry of 255.
extern const uint32_t g_Expand5Table[33];
// 6-bit channel to 8 bits: round(v * 255 / 63), and a 65th entry of 255.
extern const uint32_t g_Expand6Table[65];

// The game palette: empty until SetGamePalette, a palette (kind 1) after it.
CColorTable&    GetGamePalette();
// Copies the table into the game palette (nothing from an empty table or the game palette
// itself) and empties the colour look-up table, whose cells were computed from the old colours.
void            SetGamePalette(const CColorTable& table);

// A 5-5-5 cache (kind 6) over the game palette, entries 1 to 254: the look-up behind colours
// whose index is not searched in the game palette. While the game palette is empty it answers
// 0 and keeps nothing.
CColorTable&    ColorLookupTable();

// The alpha level of each alpha byte, 0 (opaque enough to copy) to 5 (faintest). All entries
// read 0 until the blitters build their tables at game start.
int32_t*        GetAlphaLevelTable();
