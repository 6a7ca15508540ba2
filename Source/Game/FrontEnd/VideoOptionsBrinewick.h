// The game's display dialog: the engine's video options with three more rows on the "General"
// page, the background picture, how the background fish behave and full screen. A choice takes
// effect and is stored by the game object the moment it is made; the dialog keeps nothing.
#pragma once

#include "VideoOptions.h"

class CJCheckBox;
class CJPopUpMenu;
class CJStatic;
class CMenuWindow;

class CVideoOptionsBrinewick : public CVideoOptions
{
public:
    explicit            CVideoOptionsBrinewick(CJWindow* parent);
                        ~CVideoOptionsBrinewick() override;

    // The full-screen box switches the screen mode; a pop-up's new selection goes to the game
    // object's setter. Every notice then goes on to the base dialog.
    void                OnChildNotify(CJWindow* sender, int code) override;

    CJStatic*           GetBackgroundLabel() const              { return m_pBackgroundLabel; }
    CJPopUpMenu*        GetBackgroundChoice() const             { return m_pBackgroundChoice; }
    CJStatic*           GetFishLabel() const                    { return m_pFishLabel; }
    CJPopUpMenu*        GetFishChoice() const                   { return m_pFishChoice; }
    CJCheckBox*         GetFullScreenBox() const                { return m_pFullScreenBox; }

private:
    // All children of the "General" page, which goes with the dialog.
    CJStatic*           m_pBackgroundLabel;
    CJPopUpMenu*        m_pBackgroundChoice;
    CJStatic*           m_pFishLabel;
    CJPopUpMenu*        m_pFishChoice;
    CJCheckBox*         m_pFullScreenBox;
};

// What the pause and options menus' "Display Option" buttons do: the dialog opened as a sub-menu
// of the menu, centred, which comes back when the dialog closes.
void                    OpenDisplayOptions(CMenuWindow* menu);
