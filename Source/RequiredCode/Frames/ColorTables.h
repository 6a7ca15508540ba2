// The process-wide colour services of the blitters: the game palette with its 16-bit tables,
// the colour look-up table kept beside it, the tables that expand 5- and 6-bit channels back to
// 8 bits, the product and alpha level tables, the 8-bit blend and colour-to-index tables, the
// two current-table pointers a blit sets for its span functions, and the byte fill.
#pragma once

#include "ColorPacking.h"
#include "Palette.h"

#include <stddef.h>
#include <stdint.h>

// 5-bit channel to 8 bits: round(v * 255 / 31) except entry 11 (91), and a 33rd entry of 255.
extern const uint32_t g_Expand5Table[33];
// 6-bit channel to 8 bits: round(v * 255 / 63), and a 65th entry of 255.
extern const uint32_t g_Expand6Table[65];

// The game palette: empty until SetGamePalette, a palette (kind 1) after it.
CColorTable&    GetGamePalette();
// Copies the table into the game palette (nothing from an empty table or the game palette
// itself), empties the colour look-up table, whose cells were computed from the old colours,
// and rebuilds the palette's 16-bit tables from the game palette.
void            SetGamePalette(const CColorTable& table);

// The game palette's 16-bit pixels, one per palette index; the low 16 bits hold the pixel.
// Entry 0 is 0 and pure black elsewhere packs as blue 8, so that pixel 0 comes only from index 0.
// All 0 until first built.
extern uint32_t g_GamePalette555Table[256];
extern uint32_t g_GamePalette565Table[256];
// Rebuilds both tables from a palette (768 bytes of blue, green, red); a table without data
// leaves them all 0.
void            BuildPaletteTo16BitTables(const CColorTable& palette);

// A 5-5-5 cache (kind 6) over the game palette, entries 1 to 254: the look-up behind colours
// whose index is not searched in the game palette. While the game palette is empty it answers
// 0 and keeps nothing.
CColorTable&    ColorLookupTable();

// The alpha level of each alpha byte, 0 (opaque enough to copy) to 5 (faintest). All entries
// read 0 until the blitters build their tables at game start.
int32_t*        GetAlphaLevelTable();

// Product tables, entry [a][b] at a * 256 + b so that row a is 256 entries: a * b, and
// floor(a * b / 255). All 0 until the blitters build their tables.
extern uint32_t g_ProductTable[256 * 256];
extern uint32_t g_ScaledProductTable[256 * 256];

// The row of the scaled product table for the blit's alpha byte: row[c] scales a channel c by
// the alpha. A blit whose alpha is not 1.0 points it at its alpha byte before running its spans;
// it keeps its value afterwards and starts at row 255 (an alpha of 1.0).
extern const uint32_t* g_pCurrentAlphaRow;
void            SetCurrentAlphaRow(int32_t alphaByte);      // clamped to 0 to 255

// The data of the blit type's own colour table while a blit from an 8-bit source runs; null
// otherwise.
extern const uint8_t* g_pCurrentColorTable;

// The 8-bit blend tables A and B: 256 x 256 palette indices, entry [p][q] at p * 256 + q. Empty
// unless a caller fills them; span functions that would read an empty one leave their
// destination unchanged.
CColorTable&    GetBlendTableA();
CColorTable&    GetBlendTableB();
// Colour to palette index: by 5-5-5 value (32,768 bytes) and by 5-6-5 pixel (65,536 bytes).
// Empty unless a caller fills them.
CColorTable&    GetColorToIndex555Table();
CColorTable&    GetColorToIndex565Table();

// Fills count bytes with value & 0xFF: the clears and fills of frames.
void            BlitMemSet(void* destination, uint32_t value, size_t count);
