// The front end and the game's editors beside the game object above them: the windows that the
// game object's key commands open and close, which the front end and the level editor install,
// and the game object's settings and redraws, which the game object installs. Everything is
// installed before main runs.
#pragma once

// The windows that the key commands open and close, installed by the front end and the level
// editor; a call that is not installed does nothing (and the fish collection counts as closed).
struct SGameWindowCalls
{
    bool                (*m_IsFishCollectionOpen)();    // the Zu Zode screen
    void                (*m_OpenPauseMenu)();           // a new pause menu, modal
    void                (*m_CloseMainMenu)();
    void                (*m_OpenLevelEditor)();
};
const SGameWindowCalls& GetGameWindowCalls();
void                    SetGameWindowCalls(const SGameWindowCalls& calls);

// What the front end asks of the game object. Until the game object installs the answers there
// is no game: the settings read 0 and the calls do nothing.
struct SGameLinks
{
    bool    (*m_HasGame)();                             // the game object exists
    int     (*m_GetBackgroundImageSetting)();
    int     (*m_GetBackgroundFishSetting)();
    int     (*m_GetAmbientMusicSetting)();
    // Each stores the value and writes its setting at once.
    void    (*m_SetBackgroundImage)(int value);
    void    (*m_SetBackgroundFish)(int value);
    void    (*m_SetAmbientMusic)(int value);
    void    (*m_OnScreenModeChanged)();
    void    (*m_InvalidateScreen)();                    // nothing drawn before the next frame
};

// Replaces every answer at once.
void                    SetGameLinks(const SGameLinks& links);
const SGameLinks&       GetGameLinks();

namespace GameLinks {
bool    HasGame();
int     GetBackgroundImageSetting();
int     GetBackgroundFishSetting();
int     GetAmbientMusicSetting();
void    SetBackgroundImage(int value);
void    SetBackgroundFish(int value);
void    SetAmbientMusic(int value);
void    OnScreenModeChanged();
void    InvalidateScreen();
} // namespace GameLinks
