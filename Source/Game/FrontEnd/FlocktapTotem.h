// The totem of a player's column on the competitive results screen: how full it stands and how far
// the winner's part has risen.
//
// Stand-in until the totem overlay is drawn: it keeps the parameters of the last column prepared,
// which the results screen sets before drawing each column, so that the drawing can take them over.
#pragma once

#include <stdint.h>

class CFrameOverlayFlocktapTotem
{
public:
    // The player slot of the column, the fill (the column's shown total over the best final
    // total, 0 to 1) and the winner offset (the share of the bonuses added, 0 to 1).
    static void         SetDrawParameters(uint32_t playerSlot, float fill, float winnerOffset);

    static uint32_t     GetPlayerSlot();
    static float        GetFill();
    static float        GetWinnerOffset();
};
