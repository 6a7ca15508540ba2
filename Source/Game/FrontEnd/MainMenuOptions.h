// The main menu's tuning object ("Main Menu Options" of the general objects): the skin, the
// overlay sets, the placements of the panel, the hover box and the channel logo, and the texts of
// the buttons with their help texts.
#pragma once

#include "LocalizedTextTable.h"
#include "Object.h"
#include "Point.h"

#include <stdint.h>

class CFrame;

class CMainMenuOptions : public CObject
{
    DECLARE_CLASS_INFO(CMainMenuOptions, CObject)
public:
                        CMainMenuOptions();
                        ~CMainMenuOptions() override;

    // The scaled channel logo, made at the first overlay draw; null before, or when there is none.
    CFrame*             GetChannelLogo() const              { return m_pChannelLogo; }
    // Takes ownership; the previous logo goes.
    void                SetChannelLogo(CFrame* logo);

    int32_t             m_SkinTheme;                    // skin of the menu and everything made with it as parent
    int32_t             m_FrameOverlay;                 // title art and "%s[Version]"
    int32_t             m_PlayerWelcomeFrameOverlay;    // welcome line, "%s[PlayerName]"
    CPoint              m_ChangePlayerPos;              // change-player area, menu coordinates
    CPoint              m_ChangePlayerSize;
    CPoint              m_HoverInfoPos;                 // hover box; its x size is also the wrap width
    CPoint              m_HoverInfoSize;
    int32_t             m_HoverInfoFont;
    CPoint              m_FirstButtonPosition;          // first button's offset in the panel, pixels
    int32_t             m_SpaceBetweenButtons;          // gap above Relaxed Play, in spacing units
    CTranslatableString m_PlayGame;
    CTranslatableString m_PlayGameHoverText;
    CTranslatableString m_RelaxedPlay;
    CTranslatableString m_RelaxedPlayHoverText;
    CTranslatableString m_HighScores;                   // stored only: no button shows it
    CTranslatableString m_ChangePlayer;                 // stored only
    CTranslatableString m_ChangePlayerHoverText;
    CTranslatableString m_Flocktap;
    CTranslatableString m_FlocktapHoverText;
    CTranslatableString m_ZuZode;
    CTranslatableString m_ZuZodeHoverText;
    CTranslatableString m_Options;
    CTranslatableString m_OptionsHoverText;
    CTranslatableString m_Exit;
    CTranslatableString m_ExitHoverText;
    uint32_t            m_StretchAllButtons;            // all six buttons as wide as the widest
    int32_t             m_WindowYPosition;              // top of the panel
    CPoint              m_ChannelLogoBottomRight;
    CPoint              m_ChannelLogoMaxSize;

private:
    CFrame*             m_pChannelLogo;                 // owned; run time only, never stored
};

// "Main Menu Options", looked up once and class-checked at every call; a missing name or an item
// of another class ends the program.
CMainMenuOptions*       GetMainMenuOptions();
