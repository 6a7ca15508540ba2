/*
 * Holds one process-wide table of function pointers through which the playfield reaches the game
 * object and the menus. SetPlayfieldLinks swaps in a whole table, and each wrapper tests its own
 * pointer on every call before calling through it, so a partly filled table works too.
 */
#include "PlayfieldLinks.h"

namespace {

SPlayfieldLinks g_Links = {};

} // namespace

void SetPlayfieldLinks(const SPlayfieldLinks& links)
{
    // Copied by value, so the caller's struct need not outlive the call; references from
    // GetPlayfieldLinks see the new entries.
    g_Links = links;
}

const SPlayfieldLinks& GetPlayfieldLinks()
{
    return g_Links;
}

namespace PlayfieldLinks {

bool IsMainMenuOpen()
{
    return g_Links.m_IsMainMenuOpen && g_Links.m_IsMainMenuOpen();
}

void ShowMainMenu(bool fadeIn)
{
    if (g_Links.m_ShowMainMenu)
        g_Links.m_ShowMainMenu(fadeIn);
}

void InvalidateScreen()
{
    if (g_Links.m_InvalidateScreen)
        g_Links.m_InvalidateScreen();
}

void InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    if (g_Links.m_InvalidateRect)
        g_Links.m_InvalidateRect(left, top, right, bottom);
}

bool IsBackgroundImageShown()
{
    return g_Links.m_IsBackgroundImageShown && g_Links.m_IsBackgroundImageShown();
}

bool AreBackgroundFishShown()
{
    return g_Links.m_AreBackgroundFishShown && g_Links.m_AreBackgroundFishShown();
}

bool IsTutorialShowingWithoutOkButton()
{
    return g_Links.m_IsTutorialShowingWithoutOkButton && g_Links.m_IsTutorialShowingWithoutOkButton();
}

int32_t GetOpenTutorialIndex()
{
    // A failed card lookup also gives -1, so callers rule out -1 before comparing indexes.
    return g_Links.m_GetOpenTutorialIndex ? g_Links.m_GetOpenTutorialIndex() : -1;
}

bool IsFishWindowOpen(bool* betweenLevels)
{
    // The callback always gets a valid pointer, even when the caller passes null.
    bool between = false;
    bool open = g_Links.m_IsFishWindowOpen && g_Links.m_IsFishWindowOpen(&between);
    if (betweenLevels)
        *betweenLevels = open && between;
    return open;
}

bool IsCompetitiveMode()
{
    return g_Links.m_IsCompetitiveMode && g_Links.m_IsCompetitiveMode();
}

void OpenFishWindowBetweenLevels(bool newFishNotice)
{
    if (g_Links.m_OpenFishWindowBetweenLevels)
        g_Links.m_OpenFishWindowBetweenLevels(newFishNotice);
}

} // namespace PlayfieldLinks
