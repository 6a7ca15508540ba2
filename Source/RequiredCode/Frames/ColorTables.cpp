// The process-wide colour services.
#include "ColorTables.h"

#include <string.h>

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
    if (!table.HasData() || &table == &palette)
        return;
    palette.CopyFrom(table);
    CColorTable& lookup = ColorLookupTable();
    if (lookup.HasData())
        memset(lookup.GetData(), 0, lookup.GetSize());
}

CColorTable& ColorLookupTable()
{
    static CColorTable s_Lookup;
    if (!s_Lookup.HasData())
        CreateLookupTable(s_Lookup, &GetGamePalette(), COLOR_TABLE_CACHE, 1, 255);
    return s_Lookup;
}

int32_t* GetAlphaLevelTable()
{
    static int32_t s_Levels[256];
    return s_Levels;
}
