// The front end's windows as the playfield calls them: the main menu's overlay under the board
// and the high-score window at the end of a game. Installed before main runs.
#include "GameStats.h"
#include "MainMenu.h"
#include "PlayfieldFrontEndCalls.h"
#include "StatsDisplayWindow.h"
#include "TrackedAllocator.h"

namespace {

void DrawMainMenuOverlay(CFrameInterface* frame)
{
    if (g_MainMenu)
        DrawMainMenuFrameOverlay(g_MainMenu, frame);
}

void ShowGameOverStats(CGameStats* archived, const CJString& message)
{
    SetPendingStatsDisplayWindow(new (__FILE__, __LINE__) CStatsDisplayWindow(nullptr, archived, &message));
}

struct SInstallPlayfieldWindows
{
    SInstallPlayfieldWindows()
    {
        SPlayfieldFrontEndCalls calls = GetPlayfieldFrontEndCalls();
        calls.m_DrawMainMenuOverlay = DrawMainMenuOverlay;
        calls.m_ShowGameOverStats = ShowGameOverStats;
        SetPlayfieldFrontEndCalls(calls);
    }
} s_InstallPlayfieldWindows;

} // namespace
