// What the playfield asks of the game object and of the front end. The game object and the menus
// install their answers when they exist; until then (and in tests that drive a playfield on its
// own) a missing answer is "no": no main menu, no tutorial or fish collection window open, no
// competitive play, the background picture not shown, and invalidations that reach nobody.
#pragma once

#include <stdint.h>

struct SPlayfieldLinks
{
    // The game object.
    bool    (*m_IsMainMenuOpen)();
    void    (*m_ShowMainMenu)(bool fadeIn);
    void    (*m_InvalidateScreen)();
    void    (*m_InvalidateRect)(int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool    (*m_IsBackgroundImageShown)();
    bool    (*m_AreBackgroundFishShown)();

    // The front end and the scenery.
    bool    (*m_IsTutorialShowingWithoutOkButton)();
    int32_t (*m_GetOpenTutorialIndex)();            // -1: none
    // True while the fish collection window is open; *betweenLevels tells whether it was opened
    // between two levels.
    bool    (*m_IsFishWindowOpen)(bool* betweenLevels);
    bool    (*m_IsCompetitiveMode)();
    // Opens the fish collection window between two levels, modal, with the new-fish notice.
    void    (*m_OpenFishWindowBetweenLevels)(bool newFishNotice);
};

// Replaces every answer at once; members left null answer "no".
void                    SetPlayfieldLinks(const SPlayfieldLinks& links);
const SPlayfieldLinks&  GetPlayfieldLinks();

// The answers, each "no" (or -1, or nothing done) without an installed one.
namespace PlayfieldLinks {
bool    IsMainMenuOpen();
void    ShowMainMenu(bool fadeIn);
void    InvalidateScreen();
void    InvalidateRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
bool    IsBackgroundImageShown();
bool    AreBackgroundFishShown();
bool    IsTutorialShowingWithoutOkButton();
int32_t GetOpenTutorialIndex();
bool    IsFishWindowOpen(bool* betweenLevels);
bool    IsCompetitiveMode();
void    OpenFishWindowBetweenLevels(bool newFishNotice);
} // namespace PlayfieldLinks

// The playfield's question whether play is competitive, answered by the Flocktap rules (installed
// when the program starts; tests that replace the playfield's links install it again).
void                    InstallFlocktapRulesLinks();
