// The totem's kept drawing parameters.
#include "FlocktapTotem.h"

namespace {

// One set of values for the whole program: SetDrawParameters overwrites all three, so the getters
// answer for the latest column only and read 0 before the first call.
uint32_t g_PlayerSlot = 0;
float    g_Fill = 0.0f;
float    g_WinnerOffset = 0.0f;

} // namespace

void CFrameOverlayFlocktapTotem::SetDrawParameters(uint32_t playerSlot, float fill, float winnerOffset)
{
    g_PlayerSlot = playerSlot;
    g_Fill = fill;
    g_WinnerOffset = winnerOffset;
}

uint32_t CFrameOverlayFlocktapTotem::GetPlayerSlot()        { return g_PlayerSlot; }
float CFrameOverlayFlocktapTotem::GetFill()                 { return g_Fill; }
float CFrameOverlayFlocktapTotem::GetWinnerOffset()         { return g_WinnerOffset; }
