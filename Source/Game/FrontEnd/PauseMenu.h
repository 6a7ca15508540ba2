// The menu over a level in play: continue, restart the level, stop the game, or reach the sound,
// display, high-score and multi-mouse player menus without leaving the level.
#pragma once

#include "MenuWindow.h"

class CJButton;

class CBrinewickPauseMenu : public CMenuWindow
{
public:
    // The game passes no parent: the menu opens in front of the root window.
    explicit            CBrinewickPauseMenu(CJWindow* parent);
                        ~CBrinewickPauseMenu() override;

    // The buttons' command states, and "Add Player" dimmed (still clickable) while the multi-mouse
    // input reports no mouse; then the ordinary update.
    void                Update(float seconds) override;

    // The button commands.
    void                OnAudioOptions();
    void                OnDisplayOptions();
    void                OnHighScores();
    void                OnAddPlayer();
    // After a minute of play a restart costs an extra life, and none left refuses it; otherwise
    // a confirmation first.
    void                OnRestartLevel();
    void                OnRestartConfirmed();
    // Keeps the game as the player's suspended game and goes back to the main menu.
    void                OnStopGame();
    void                OnContinue();

    CJButton*           GetAudioOptionButton() const            { return m_pAudioOptionButton; }
    CJButton*           GetDisplayOptionButton() const          { return m_pDisplayOptionButton; }
    CJButton*           GetHighScoresButton() const             { return m_pHighScoresButton; }
    CJButton*           GetAddPlayerButton() const              { return m_pAddPlayerButton; }
    CJButton*           GetRestartLevelButton() const           { return m_pRestartLevelButton; }
    CJButton*           GetStopGameButton() const               { return m_pStopGameButton; }
    CJButton*           GetContinueButton() const               { return m_pContinueButton; }

    // A level's restart costs an extra life from this many seconds of play on.
    static constexpr float kRestartCostsLifeSeconds = 60.0f;

private:
    // The multi-mouse player-management menu in its in-game mode, as a sub-menu.
    void                OpenPlayerManagement();

    // All children of the menu.
    CJButton*           m_pAudioOptionButton;
    CJButton*           m_pDisplayOptionButton;
    CJButton*           m_pHighScoresButton;
    CJButton*           m_pAddPlayerButton;
    CJButton*           m_pRestartLevelButton;
    CJButton*           m_pStopGameButton;
    CJButton*           m_pContinueButton;      // the default and the cancel button
};

// A new pause menu opened in front of the game's root window, centred; what Escape and the HUD's
// menu control open while the playfield can pause.
void                    OpenPauseMenuInGame();

// Opens a window in front of the game's root window, centred when asked, as the game object does
// (nothing but a message on standard error while the game has no screen). A test puts its own
// opener in place; null brings the game's back.
typedef void            (*FrontEndWindowOpener)(CJWindow* window, bool centred);
void                    SetFrontEndWindowOpener(FrontEndWindowOpener opener);
void                    OpenFrontEndWindow(CJWindow* window, bool centred);
