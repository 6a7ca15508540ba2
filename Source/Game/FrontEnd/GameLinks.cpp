/*
 * Keeps two process-wide tables of function pointers and forwards calls through one of them. A
 * setter copies a whole table over the old one, so an entry left null drops what was installed
 * before. The GameLinks functions test their pointer at each call, and a null one yields false, 0
 * or no action. The window calls have no such wrappers: whoever takes them from GetGameWindowCalls
 * must test each pointer before calling it.
 */
#include "GameLinks.h"

namespace {

// Both constant-initialised, so installers running before main may fill them in any order.
SGameWindowCalls g_WindowCalls = { nullptr, nullptr, nullptr, nullptr };
SGameLinks g_Links = {};

} // namespace

const SGameWindowCalls& GetGameWindowCalls()
{
    return g_WindowCalls;
}

// To install some entries only, start from a copy of GetGameWindowCalls, fill those in and pass
// the copy back.
void SetGameWindowCalls(const SGameWindowCalls& calls)
{
    g_WindowCalls = calls;
}

void SetGameLinks(const SGameLinks& links)
{
    g_Links = links;
}

const SGameLinks& GetGameLinks()
{
    return g_Links;
}

namespace GameLinks {

bool HasGame()
{
    return g_Links.m_HasGame && g_Links.m_HasGame();
}

int GetBackgroundImageSetting()
{
    return g_Links.m_GetBackgroundImageSetting ? g_Links.m_GetBackgroundImageSetting() : 0;
}

int GetBackgroundFishSetting()
{
    return g_Links.m_GetBackgroundFishSetting ? g_Links.m_GetBackgroundFishSetting() : 0;
}

int GetAmbientMusicSetting()
{
    return g_Links.m_GetAmbientMusicSetting ? g_Links.m_GetAmbientMusicSetting() : 0;
}

void SetBackgroundImage(int value)
{
    if (g_Links.m_SetBackgroundImage)
        g_Links.m_SetBackgroundImage(value);
}

void SetBackgroundFish(int value)
{
    if (g_Links.m_SetBackgroundFish)
        g_Links.m_SetBackgroundFish(value);
}

void SetAmbientMusic(int value)
{
    if (g_Links.m_SetAmbientMusic)
        g_Links.m_SetAmbientMusic(value);
}

void OnScreenModeChanged()
{
    if (g_Links.m_OnScreenModeChanged)
        g_Links.m_OnScreenModeChanged();
}

void InvalidateScreen()
{
    if (g_Links.m_InvalidateScreen)
        g_Links.m_InvalidateScreen();
}

} // namespace GameLinks
