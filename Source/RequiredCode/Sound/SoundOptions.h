// The engine's sound options dialog: rows of label, mute box and volume slider for the master
// volume, the sound effects and the music, and a DONE button. Every change is applied at once and
// written to the program's options; a derived dialog adds its own rows below the last one.
#pragma once

#include "MenuWindow.h"

#include <stdint.h>

class CJButton;
class CJCheckBox;
class CJSlider;
class CJStatic;

class CSoundOptions : public CMenuWindow
{
public:
    explicit            CSoundOptions(CJWindow* parent);
                        ~CSoundOptions() override;

    // DONE closes the dialog (nothing may touch it afterwards); mute boxes and sliders apply and
    // store their channel's level. Everything else goes on to the menu window.
    void                OnChildNotify(CJWindow* sender, int code) override;
    // Return presses DONE unless a focused control takes it: the menu's own handling would
    // press the front child, a mute box.
    int                 HandleKeyDown(int key) override;

    // Moves DONE below the window, centred in the dialog; derived dialogs call it after adding
    // their rows.
    void                PlaceDoneButtonBelow(CJWindow* window);
    // Each slider is drawn dimmed while its row's mute box is checked.
    void                UpdateSliderDimming();

    // Slider positions and the levels they stand for. Positions run 0 ... kSliderMaximum; a stored
    // level off the track shows at its nearer end.
    static uint32_t     SMasterToSliderValue(int volume);
    static uint32_t     SEffectsToSliderValue(float volume);
    static uint32_t     SMusicToSliderValue(int attenuation);
    static float        SSliderValueToEffects(uint32_t value)   { return float(value) / 6666.0f + 0.5f; }

    CJStatic*           GetLastRowLabel() const                 { return m_pLastRowLabel; }
    CJStatic*           GetMasterLabel() const                  { return m_pMasterLabel; }
    CJCheckBox*         GetMasterMute() const                   { return m_pMasterMute; }
    CJSlider*           GetMasterSlider() const                 { return m_pMasterSlider; }
    CJStatic*           GetEffectsLabel() const                 { return m_pEffectsLabel; }
    CJCheckBox*         GetEffectsMute() const                  { return m_pEffectsMute; }
    CJSlider*           GetEffectsSlider() const                { return m_pEffectsSlider; }
    CJStatic*           GetMusicLabel() const                   { return m_pMusicLabel; }
    CJCheckBox*         GetMusicMute() const                    { return m_pMusicMute; }
    CJSlider*           GetMusicSlider() const                  { return m_pMusicSlider; }
    CJButton*           GetDoneButton() const                   { return m_pDoneButton; }

    static constexpr uint32_t kSliderMaximum = 3333;
    static constexpr int kSliderWidth = 125;

protected:
    // All are children of the dialog and go with it.
    CJStatic*           m_pLastRowLabel;        // the label of the bottom row
    CJStatic*           m_pMasterLabel;
    CJCheckBox*         m_pMasterMute;
    CJSlider*           m_pMasterSlider;
    CJStatic*           m_pEffectsLabel;
    CJCheckBox*         m_pEffectsMute;
    CJSlider*           m_pEffectsSlider;
    CJStatic*           m_pMusicLabel;
    CJCheckBox*         m_pMusicMute;
    CJSlider*           m_pMusicSlider;
    CJButton*           m_pDoneButton;          // default and cancel button

private:
    // One row: the label placed as asked, the mute box and the slider right of it.
    void                AddRow(CJStatic*& label, CJCheckBox*& mute, CJSlider*& slider, const CJString& text,
                               int placement, CJWindow* reference, const char* muteKey, uint32_t position);
    void                OnMuteClicked(CJCheckBox* box);
    void                OnSliderChanged(CJSlider* slider);
};
