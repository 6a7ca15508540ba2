// The Zu Zode screen: the living scene behind the board shown as an aquarium. One fish button per
// kind lines the top and the sides; a bottom row empties the tank, hides the buttons, returns to
// the main menu or (during a game) goes on with the next level; a cross-fading text line above
// that row shows the help of the control under the mouse. One screen at a time.
#pragma once

#include "JWindow.h"

class CFadingTextControl;
class CJButton;

class CMyFishWindow : public CJWindow
{
public:
    // duringGame: opened between two levels of a game (Continue shown, Main Menu suspends the
    // game); progressGained: the level just won raised the player's progress, so the fish buttons
    // replay the step.
                        CMyFishWindow(CJWindow* parent, bool duringGame, bool progressGained);
                        ~CMyFishWindow() override;

    void                Update(float seconds) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;

    void                OnEmpty();
    void                OnHideButtons();
    void                OnMainMenu();
    void                OnContinue();

    bool                WasOpenedDuringGame() const         { return m_OpenedDuringGame != 0; }
    bool                AreButtonsHidden() const            { return m_ButtonsHidden != 0; }
    CJButton*           GetEmptyButton() const              { return m_pEmptyButton; }
    CJButton*           GetHideButtonsButton() const        { return m_pHideButtonsButton; }
    CJButton*           GetMainMenuButton() const           { return m_pMainMenuButton; }
    CJButton*           GetContinueButton() const           { return m_pContinueButton; }   // null from the menu
    CFadingTextControl* GetHoverText() const                { return m_pHoverText; }

    // Every fade of the screen takes this long.
    static constexpr float kFadeSeconds = 0.5f;

private:
    void                BuildFishButtons(bool progressGained);
    void                BuildBottomRow();
    void                BuildHoverText();

    [[maybe_unused]] CJButton* m_pScreenSaverButton;   // never made: this platform has no screen-saver folder
    CJButton*           m_pContinueButton;
    CJButton*           m_pHideButtonsButton;
    CJButton*           m_pMainMenuButton;
    CJButton*           m_pEmptyButton;
    CFadingTextControl* m_pHoverText;
    int32_t             m_ButtonsHidden;
    int32_t             m_OpenedDuringGame;
};

// The open screen, null when none.
CMyFishWindow*          GetOpenMyFishWindow();
// Whether Main Menu or Continue has started the screen's closing fade.
bool                    IsMyFishWindowClosing();
// The process-wide "the progress flashing has played its sound" flag; cleared by every new screen.
bool                    HasFishProgressSoundPlayed();
void                    SetFishProgressSoundPlayed();
// How often Empty was pressed in this run (never reset; test seam to set it).
uint32_t                GetMyFishEmptyCount();
void                    SetMyFishEmptyCount(uint32_t count);
// Gives the playfield and the game's key handler their answers about the screen and the
// playfield its way to open it between levels; done at program start (tests that replace the
// answers call it again).
void                    InstallMyFishWindowLinks();
