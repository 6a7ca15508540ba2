// A scope for tests that build the blitters' process-wide tables: they are zeroed on entry and
// on exit, so that tests which expect packing without tables keep working in the same process.
#pragma once

#include "BlitType.h"
#include "ColorTables.h"

#include <string.h>

class CBlitTablesScope
{
public:
    explicit CBlitTablesScope(bool build = true)
    {
        Reset();
        if (build)
            CBlitType::SInitTables();
    }
    ~CBlitTablesScope()                 { Reset(); }

    static void Reset()
    {
        memset(&g_ChannelTables, 0, sizeof(g_ChannelTables));
        memset(GetAlphaLevelTable(), 0, 256 * sizeof(int32_t));
        memset(g_ProductTable, 0, sizeof(g_ProductTable));
        memset(g_ScaledProductTable, 0, sizeof(g_ScaledProductTable));
        memset(g_GamePalette555Table, 0, sizeof(g_GamePalette555Table));
        memset(g_GamePalette565Table, 0, sizeof(g_GamePalette565Table));
        SetCurrentAlphaRow(255);
        g_pCurrentColorTable = nullptr;
        GetBlendTableA().Free();
        GetBlendTableB().Free();
    }
};
