#include "PlayfieldFrontEndCalls.h"

namespace {

// Constant-initialised, so installers running before main may fill it in any order.
SPlayfieldFrontEndCalls g_Calls = {};

} // namespace

void SetPlayfieldFrontEndCalls(const SPlayfieldFrontEndCalls& calls)
{
    g_Calls = calls;
}

const SPlayfieldFrontEndCalls& GetPlayfieldFrontEndCalls()
{
    return g_Calls;
}

namespace PlayfieldFrontEndCalls {

void DrawMainMenuOverlay(CFrameInterface* frame)
{
    if (g_Calls.m_DrawMainMenuOverlay)
        g_Calls.m_DrawMainMenuOverlay(frame);
}

void ShowGameOverStats(CGameStats* archived, const CJString& message)
{
    if (g_Calls.m_ShowGameOverStats)
        g_Calls.m_ShowGameOverStats(archived, message);
}

void OpenPauseMenu()
{
    if (g_Calls.m_OpenPauseMenu)
        g_Calls.m_OpenPauseMenu();
}

} // namespace PlayfieldFrontEndCalls
