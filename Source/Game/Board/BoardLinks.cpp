#include "BoardLinks.h"

namespace {

// Constant-initialised, so installers running before main may fill it in any order.
SBoardLinks g_Links = {};

} // namespace

void SetBoardLinks(const SBoardLinks& links)
{
    g_Links = links;
}

const SBoardLinks& GetBoardLinks()
{
    return g_Links;
}

namespace BoardLinks {

bool GetLevelInPlay(uint32_t* level)
{
    return g_Links.m_GetLevelInPlay && g_Links.m_GetLevelInPlay(level);
}

float GetSecondsCountedOffByTimeBonus()
{
    return g_Links.m_GetSecondsCountedOffByTimeBonus ? g_Links.m_GetSecondsCountedOffByTimeBonus() : 0.0f;
}

void InvalidateScreen()
{
    if (g_Links.m_InvalidateScreen)
        g_Links.m_InvalidateScreen();
}

} // namespace BoardLinks
