// The game's sound options dialog: the engine's dialog plus a row that chooses what plays in the
// background, music or the sound of the ocean. The pause and options menus open it as a sub-menu.
#pragma once

#include "SoundOptions.h"

class CJPopUpMenu;
class CJStatic;

class CAudioOptionsBrinewick : public CSoundOptions
{
public:
    explicit            CAudioOptionsBrinewick(CJWindow* parent);
                        ~CAudioOptionsBrinewick() override;

    // A changed choice goes to the game object at once; then, in every case, the engine
    // dialog's handling.
    void                OnChildNotify(CJWindow* sender, int code) override;

    CJStatic*           GetAmbientLabel() const                 { return m_pAmbientLabel; }
    CJPopUpMenu*        GetAmbientPopUp() const                 { return m_pAmbientPopUp; }

private:
    CJStatic*           m_pAmbientLabel;        // child: "Ambient Sound"
    CJPopUpMenu*        m_pAmbientPopUp;        // child: the two choices
};

// Opens the game's sound options dialog in place of the menu, which comes back when the dialog
// closes: the audio entry of the pause and options menus.
void OpenAudioOptionsSubMenu(CMenuWindow* menu);
