// The process-wide colour services.
#include "ColorTables.h"

#include "BlitType.h"

#include <string.h>

// Holds the shared colour tables, partly as plain globals and partly as statics inside functions
// that are constructed on first call. SetGamePalette drives the palette side: it copies the
// colours, zeroes the look-up cells worked out from the old ones and rebuilds the 16-bit tables.
// CBlitType::SInitTables fills the product and alpha level tables, so until it has run the current
// alpha row points at zeros.
const uint32_t g_Expand5Table[33] = {
    0, 8, 16, 25, 33, 41, 49, 58, 66, 74, 82, 91, 99, 107, 115, 123,
    132, 140, 148, 156, 165, 173, 181, 189, 197, 206, 214, 222, 230, 239, 247, 255,
    255
};

const uint32_t g_Expand6Table[65] = {
    0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 45, 49, 53, 57, 61,
    65, 69, 73, 77, 81, 85, 89, 93, 97, 101, 105, 109, 113, 117, 121, 125,
    130, 134, 138, 142, 146, 150, 154, 158, 162, 166, 170, 174, 178, 182, 186, 190,
    194, 198, 202, 206, 210, 215, 219, 223, 227, 231, 235, 239, 243, 247, 251, 255,
    255
};

CColorTable& GetGamePalette()
{
    static CColorTable s_GamePalette;
    return s_GamePalette;
}

void SetGamePalette(const CColorTable& table)
{
    CColorTable& palette = GetGamePalette();
    // Passing the game palette itself skips the copy and the clearing of the look-up, but the
    // 16-bit tables below are still rebuilt from it.
    if (table.HasData() && &table != &palette) {
        palette.CopyFrom(table);
        // The copy has to come first, because this call may create the look-up table from the game
        // palette.
        CColorTable& lookup = ColorLookupTable();
        if (lookup.HasData())
            memset(lookup.GetData(), 0, lookup.GetSize());
    }
    BuildPaletteTo16BitTables(palette);
}

uint32_t g_GamePalette555Table[256];
uint32_t g_GamePalette565Table[256];

void BuildPaletteTo16BitTables(const CColorTable& palette)
{
    // Clearing comes before the size test, so a refused table leaves zeros and not the pixels of
    // the previous palette.
    memset(g_GamePalette555Table, 0, sizeof(g_GamePalette555Table));
    memset(g_GamePalette565Table, 0, sizeof(g_GamePalette565Table));
    // Anything smaller than a palette would be read past its end.
    if (!palette.HasData() || palette.GetSize() < 768)
        return;
    const uint8_t* colors = palette.GetData();
    for (uint32_t e = 1; e < 256; ++e) {
        uint32_t blue = colors[e * 3], green = colors[e * 3 + 1], red = colors[e * 3 + 2];
        // Pixel 0 is what the copies treat as transparent: black from any other index must
        // stay visible, so it takes the faintest blue.
        if (blue == 0 && green == 0 && red == 0)
            blue = 8;
        g_GamePalette555Table[e] = RGBTo555(red, green, blue) & 0xFFFF;
        g_GamePalette565Table[e] = RGBTo565(red, green, blue) & 0xFFFF;
    }
}

CColorTable& ColorLookupTable()
{
    static CColorTable s_Lookup;
    // Tested on each call, so a creation that left the table without data is tried again the next
    // time.
    if (!s_Lookup.HasData())
        CreateLookupTable(s_Lookup, &GetGamePalette(), COLOR_TABLE_CACHE, 1, 255);
    return s_Lookup;
}

int32_t* GetAlphaLevelTable()
{
    static int32_t s_Levels[256];
    return s_Levels;
}

uint32_t g_ProductTable[256 * 256];
uint32_t g_ScaledProductTable[256 * 256];

const uint32_t* g_pCurrentAlphaRow = &g_ScaledProductTable[255 * 256];

void SetCurrentAlphaRow(int32_t alphaByte)
{
    // The clamp keeps the row inside the table: -5 picks row 0 and 300 picks row 255.
    const int32_t row = alphaByte < 0 ? 0 : (alphaByte > 255 ? 255 : alphaByte);
    g_pCurrentAlphaRow = &g_ScaledProductTable[row * 256];
}

const uint8_t* g_pCurrentColorTable = nullptr;

CColorTable& GetBlendTableA()
{
    static CColorTable s_Table;
    return s_Table;
}

CColorTable& GetBlendTableB()
{
    static CColorTable s_Table;
    return s_Table;
}

CColorTable& GetColorToIndex555Table()
{
    static CColorTable s_Table;
    return s_Table;
}

CColorTable& GetColorToIndex565Table()
{
    static CColorTable s_Table;
    return s_Table;
}

void BlitMemSet(void* destination, uint32_t value, size_t count)
{
    memset(destination, int(value & 0xFF), count);
}

int CBlitType::SInitTables()
{
    BuildChannelTables();
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            g_ProductTable[a * 256 + b] = a * b;
            // The division truncates: 128 * 200 / 255 gives 100. Row 255 returns each channel
            // unchanged.
            g_ScaledProductTable[a * 256 + b] = a * b / 255;
        }
    }
    // Kept once filled, also when someone installed a level table of their own before.
    int32_t* levels = GetAlphaLevelTable();
    // Entry 128 serves as the mark for a filled table, since the formula gives it 5 - 768 / 256 =
    // 2. The levels run from 5 at alpha 0 down to 0 from alpha 214 on.
    if (levels[128] == 0) {
        for (int32_t i = 0; i < 256; ++i)
            levels[i] = 5 - (i * 6) / 256;
    }
    return 0;
}
