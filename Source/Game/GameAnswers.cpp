// The game object's answers to the floors below it: the settings and redraws the front end asks
// for, and the pause menu behind the heads-up display's button. Installed before main runs; each
// answers as without a game object until CreateGame has made it.
#include "Brinewick.h"
#include "GameLinks.h"
#include "PlayfieldFrontEndCalls.h"

namespace {

bool HasGame()                          { return g_Game != nullptr; }
int GetBackgroundImageSetting()         { return g_Game ? g_Game->GetBackgroundImageSetting() : 0; }
int GetBackgroundFishSetting()          { return g_Game ? g_Game->GetBackgroundFishSetting() : 0; }
int GetAmbientMusicSetting()            { return g_Game ? g_Game->GetAmbientMusicSetting() : 0; }
void SetBackgroundImage(int value)      { if (g_Game) g_Game->SetBackgroundImage(value); }
void SetBackgroundFish(int value)       { if (g_Game) g_Game->SetBackgroundFish(value); }
void SetAmbientMusic(int value)         { if (g_Game) g_Game->SetAmbientMusic(value); }
void OnScreenModeChanged()              { if (g_Game) g_Game->OnScreenModeChanged(); }
void InvalidateScreen()                 { if (g_Game) g_Game->InvalidateScreen(); }
// The game opens the pause menu only when the playfield allows pausing.
void OpenPauseMenu()                    { if (g_Game) g_Game->OpenPauseMenu(); }

struct SInstallGameAnswers
{
    SInstallGameAnswers()
    {
        SGameLinks links = GetGameLinks();
        links.m_HasGame = HasGame;
        links.m_GetBackgroundImageSetting = GetBackgroundImageSetting;
        links.m_GetBackgroundFishSetting = GetBackgroundFishSetting;
        links.m_GetAmbientMusicSetting = GetAmbientMusicSetting;
        links.m_SetBackgroundImage = SetBackgroundImage;
        links.m_SetBackgroundFish = SetBackgroundFish;
        links.m_SetAmbientMusic = SetAmbientMusic;
        links.m_OnScreenModeChanged = OnScreenModeChanged;
        links.m_InvalidateScreen = InvalidateScreen;
        SetGameLinks(links);

        SPlayfieldFrontEndCalls calls = GetPlayfieldFrontEndCalls();
        calls.m_OpenPauseMenu = OpenPauseMenu;
        SetPlayfieldFrontEndCalls(calls);
    }
} s_InstallGameAnswers;

} // namespace
