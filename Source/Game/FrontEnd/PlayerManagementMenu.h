// The multi-mouse menus: where the players of a shared board gather, each picking up a mouse and
// clicking a colour with it, remove themselves or everyone, choose competitive or co-operative
// play and start (or go back to) the game. The system pointer is parked while the menu is in
// front; the players use their own cursors, which the playfield draws.
#pragma once

#include "ArrayPOD.h"
#include "MenuWindow.h"

#include <stdint.h>

class CFlocktapButton;
class CFlocktapPlayerSelectButton;
class CFlocktapRadioButton;
class CJStatic;

// The base of the multi-mouse menus: while in front it raises the playfield's player-menu flag
// and keeps the system pointer parked.
class CFlocktapMenuWindow : public CMenuWindow
{
public:
                        CFlocktapMenuWindow(CJWindow* parent, const CJString& title);
                        ~CFlocktapMenuWindow() override;

    void                Update(float seconds) override;
};

// How the player menu was opened.
enum EPlayerManagementMode : int32_t
{
    kPlayerManagementFromPause  = 0,    // players join or leave a game in progress
    kPlayerManagementFromMain   = 1     // a new multi-mouse game
};

class CPlayerManagementMenu : public CFlocktapMenuWindow
{
public:
    // Builds the menu (not opened: the caller opens it as a sub-menu). The theme window's skin
    // theme dresses the menu, its colour buttons and its labels.
                        CPlayerManagementMenu(CJWindow* themeWindow, int32_t mode);
                        ~CPlayerManagementMenu() override;

    // Shows the mode's card the first time, hides the menu while a card is open, dims "Play"
    // while there are too few players and keeps the player count up to date.
    void                Update(float seconds) override;
    // The frame window, then the mode's small logo just above its top edge.
    void                Draw(COffsetClippedProxyFrame* frame) override;

    // From the main menu: more than one player; from the pause menu: always.
    bool                HasEnoughPlayers();

    // The commands.
    void                OnPlayerSelect(CFlocktapPlayerSelectButton* button);
    void                OnRemovePlayer(CFlocktapButton* button);
    void                OnRemoveAllPlayers();
    void                RemoveAllPlayersConfirmed();
    void                OnGameMode(bool competitive);
    void                OnPlay();
    void                OnCancel();
    void                OnHelp();

    int32_t             GetMode() const                     { return m_Mode; }
    CFlocktapButton*    GetPlayButton() const               { return m_pPlayButton; }
    CFlocktapButton*    GetCancelFlocktapButton() const     { return m_pCancelButton; }
    CFlocktapButton*    GetHelpButton() const               { return m_pHelpButton; }
    CFlocktapRadioButton* GetCompetitiveButton() const      { return m_pCompetitiveButton; }
    CFlocktapRadioButton* GetCooperativeButton() const      { return m_pCooperativeButton; }
    CFlocktapButton*    GetRemoveAllButton() const          { return m_pRemoveAllButton; }
    uint32_t            GetColorButtonCount() const         { return m_ColorButtons.GetCount(); }
    CFlocktapPlayerSelectButton* GetColorButton(uint32_t slot) const { return m_ColorButtons[slot]; }
    CFlocktapButton*    GetRemovePlayerButton() const       { return m_pRemovePlayerButton; }
    CJStatic*           GetPlayerCountLabel() const         { return m_pPlayerCountLabel; }
    CJStatic*           GetExplanation() const              { return m_pExplanation; }

private:
    CJString            PlayerCountText();

    CFlocktapButton*    m_pPlayButton;
    CFlocktapButton*    m_pCancelButton;        // null when opened from the pause menu
    CFlocktapButton*    m_pHelpButton;
    CFlocktapRadioButton* m_pCompetitiveButton;
    CFlocktapRadioButton* m_pCooperativeButton;
    CFlocktapButton*    m_pRemoveAllButton;
    CArrayPOD<CFlocktapPlayerSelectButton*> m_ColorButtons;    // children; one per slot, in slot order
    CFlocktapButton*    m_pRemovePlayerButton;
    CJStatic*           m_pPlayerCountLabel;
    int32_t             m_Mode;                 // EPlayerManagementMode
    CJStatic*           m_pExplanation;
};
