// The sound options dialog: its rows, the DONE button and what each control does to the sound
// device, the music channel and the stored settings.
#include "SoundOptions.h"

#include "JButton.h"
#include "JCheckBox.h"
#include "JSlider.h"
#include "JStatic.h"
#include "Jukebox.h"
#include "LocalizedString.h"
#include "OptionsFile.h"
#include "SoundDevice.h"

#include <math.h>
#include <stdio.h>

namespace {

CLocalizedString s_TitleText("Sound Options");
CLocalizedString s_MasterVolumeText("Master Volume");
CLocalizedString s_MuteText("Mute");
CLocalizedString s_EffectsVolumeText("Sfx Volume", "sound effects volume");
CLocalizedString s_MusicVolumeText("Music Volume");
CLocalizedString s_DoneText("DONE");
// Translated with the others although no control of this dialog shows them.
CLocalizedString s_VoiceoversText("Voiceovers", "should the voiceovers play during gameplay");
CLocalizedString s_OnText("On");
CLocalizedString s_OffText("Off");
// The text "Stereo" occurs twice and only the second argument tells the two entries apart, so both
// arguments matter when an entry is changed.
CLocalizedString s_StereoSelectionText("Stereo", "stereo/monophonic selection");
CLocalizedString s_StereoText("Stereo", "Stereophonic");
CLocalizedString s_MonoText("Mono", "monophonic");
CLocalizedString s_SoundMixingText("Sound Mixing", "Sound mixing quality selection");
CLocalizedString s_BestText("Best", "more accurate, but more sluggish");
CLocalizedString s_FasterText("Faster", "less accurate, but less sluggish");

// Mute state and level have separate keys. Muting writes only the mute key, so the stored level
// survives and shows again when the dialog is next opened.
const char kMasterMuteKey[] = "Master Mute";
const char kMasterVolumeKey[] = "Master Volume";
const char kEffectsMuteKey[] = "SFx Mute";
const char kEffectsVolumeKey[] = "SFx Voume";     // spelt as the stored settings have it
const char kMusicMuteKey[] = "Music Mute";
const char kMusicVolumeKey[] = "Music Volume";

const int kKeyEnter = 13;
const int kDoneMarginX = 0;
const int kDoneMarginY = 8;

// A write that fails leaves the change in effect for this run; the user is told why it will not last.
void WriteInt(const char* key, int value)
{
    if (!GetOptionsFile().WriteInt(key, value))
        fprintf(stderr, "Could not store the setting \"%s\" = %d\n", key, value);
}

void WriteFloat(const char* key, float value)
{
    if (!GetOptionsFile().WriteFloat(key, value))
        fprintf(stderr, "Could not store the setting \"%s\" = %f\n", key, double(value));
}

// Takes a signed value so that a level below the track is caught before the conversion to
// unsigned, where it would turn into a huge position: -5 gives 0, 4000 gives 3333.
uint32_t ClampedPosition(long position)
{
    if (position < 0)
        return 0;
    if (position > long(CSoundOptions::kSliderMaximum))
        return CSoundOptions::kSliderMaximum;
    return uint32_t(position);
}

// The music level reaches the channel and, so that it is heard at once, its playing stream.
void ApplyMusicAttenuation(int32_t attenuation, bool toStream)
{
    if (!GetSoundDevice())
        return;     // the channel needs the device
    CJukeboxChannel* jukebox = GetJukebox();
    jukebox->SetMusicAttenuation(attenuation);
    // Slider moves pass true and reach the playing stream directly; the mute box passes false and
    // leaves everything to SetMusicAttenuation.
    if (toStream) {
        jukebox->GetStream().SetAttenuation(attenuation);
        jukebox->UpdateVolume();
    }
}

// Without a device nothing is applied, but the callers still store the setting.
void ApplyMasterAttenuation(int32_t attenuation)
{
    if (CSoundDevice* device = GetSoundDevice())
        device->SetMasterAttenuation(attenuation);
}

void ApplyEffectsVolume(float volume)
{
    if (CSoundDevice* device = GetSoundDevice())
        device->SetSFXVolume(volume);
}

} // namespace

// The master level is stored as the slider position itself, unlike the music level, which is
// stored as an attenuation. The 3333 is subtracted only when the level is applied.
uint32_t CSoundOptions::SMasterToSliderValue(int volume)
{
    return ClampedPosition(volume);
}

// Inverse of SSliderValueToEffects: volumes 0.5 to 1.0 cover the whole track. 0.75 gives 1666.5,
// which rounds to 1667, and 1.0 gives 3333.
uint32_t CSoundOptions::SEffectsToSliderValue(float volume)
{
    // Rounded: a stored volume reads back a hair off its position, which must not creep.
    const double position = (double(volume) - 0.5) * 6666.0;
    if (!(position > 0.0))
        return 0;       // not a number counts as the bottom
    // Both limits are tested in double before lround, whose result is unspecified for a value that
    // does not fit a long.
    if (position > double(kSliderMaximum))
        return kSliderMaximum;
    return ClampedPosition(lround(position));
}

// Shifts an attenuation of -3333 to 0 onto positions 0 to 3333; the default of -1364 shows at
// 1969.
uint32_t CSoundOptions::SMusicToSliderValue(int attenuation)
{
    return ClampedPosition(long(attenuation) + long(kSliderMaximum));
}

CSoundOptions::CSoundOptions(CJWindow* parent)
    : CMenuWindow(parent, s_TitleText.GetString()),
      m_pLastRowLabel(nullptr),
      m_pMasterLabel(nullptr),
      m_pMasterMute(nullptr),
      m_pMasterSlider(nullptr),
      m_pEffectsLabel(nullptr),
      m_pEffectsMute(nullptr),
      m_pEffectsSlider(nullptr),
      m_pMusicLabel(nullptr),
      m_pMusicMute(nullptr),
      m_pMusicSlider(nullptr),
      m_pDoneButton(nullptr)
{
    COptionsFile& options = GetOptionsFile();
    // AddRow fills the label pointer passed to it, and the next row is placed against that label,
    // so the rows must be made from top to bottom.
    AddRow(m_pMasterLabel, m_pMasterMute, m_pMasterSlider, s_MasterVolumeText.GetString(), ePlaceClientTopLeft,
           nullptr, kMasterMuteKey, SMasterToSliderValue(options.ReadInt(kMasterVolumeKey, 3333)));
    AddRow(m_pEffectsLabel, m_pEffectsMute, m_pEffectsSlider, s_EffectsVolumeText.GetString(),
           ePlaceBelowRightAligned, m_pMasterLabel, kEffectsMuteKey,
           SEffectsToSliderValue(options.ReadFloat(kEffectsVolumeKey, 1.0f)));
    AddRow(m_pMusicLabel, m_pMusicMute, m_pMusicSlider, s_MusicVolumeText.GetString(), ePlaceBelowRightAligned,
           m_pEffectsLabel, kMusicMuteKey, SMusicToSliderValue(options.ReadInt(kMusicVolumeKey, -1364)));

    // The width is set before the dialog grows, so that the growth counts the final size. The
    // other two sliders then copy the master's width.
    m_pMasterSlider->SetWidth(kSliderWidth);
    GrowToFitChild(m_pMasterSlider, kDefaultMargin);
    m_pEffectsSlider->SetWidth(m_pMasterSlider->GetWidth());
    m_pMusicSlider->SetWidth(m_pMasterSlider->GetWidth());
    m_pLastRowLabel = m_pMusicLabel;

    // Placed relative to the previous child, so this must follow the last AddRow.
    m_pDoneButton = new (__FILE__, __LINE__) CJButton(this, s_DoneText.GetString());
    AddChild(m_pDoneButton, ePlaceBelowPreviousCentered, nullptr, kDoneMarginX, kDoneMarginY);
    SetDefaultButton(m_pDoneButton);
    SetCancelButton(m_pDoneButton);

    AssignShortcutKeys();
    // The mute boxes were checked from the stored settings without touching the sliders; this
    // brings the dimming in line with them.
    UpdateSliderDimming();
}

CSoundOptions::~CSoundOptions()
{
    // The controls are children and go with the window.
}

// Label, mute box and slider are added in that order because the last two are each placed to the
// right of the child added before them.
void CSoundOptions::AddRow(CJStatic*& label, CJCheckBox*& mute, CJSlider*& slider, const CJString& text,
                           int placement, CJWindow* reference, const char* muteKey, uint32_t position)
{
    label = new (__FILE__, __LINE__) CJStatic(this, text);
    AddChild(label, placement, reference);
    mute = new (__FILE__, __LINE__) CJCheckBox(this, s_MuteText.GetString());
    // Any stored value other than 0 counts as muted; a missing key reads as not muted.
    mute->SetChecked(GetOptionsFile().ReadInt(muteKey, 0) != 0 ? 1 : 0);
    AddChild(mute, ePlaceRightOfPrevious);
    // The toolkit's positions run to count - 1: one more keeps the full level reachable.
    slider = new (__FILE__, __LINE__) CJSlider(this, kSliderMaximum + 1, 0);
    // Silent: opening the dialog changes and writes nothing.
    slider->SetValue(position, 1);
    AddChild(slider, ePlaceRightOfPrevious);
}

void CSoundOptions::PlaceDoneButtonBelow(CJWindow* window)
{
    m_pDoneButton->Place(ePlaceBelowCentered, window, kDefaultMargin, kDefaultMargin, 0);
}

void CSoundOptions::UpdateSliderDimming()
{
    m_pMasterSlider->SetDimmed(m_pMasterMute->IsChecked() ? 1 : 0);
    m_pEffectsSlider->SetDimmed(m_pEffectsMute->IsChecked() ? 1 : 0);
    m_pMusicSlider->SetDimmed(m_pMusicMute->IsChecked() ? 1 : 0);
}

// Unmuting takes the level from the slider, which muting leaves in place: a master slider at 2333
// gives back an attenuation of -1000. OnChildNotify passes only the three mute boxes, so the last
// branch is the music.
void CSoundOptions::OnMuteClicked(CJCheckBox* box)
{
    const bool checked = box->IsChecked() != 0;
    if (box == m_pMasterMute) {
        WriteInt(kMasterMuteKey, checked ? 1 : 0);
        ApplyMasterAttenuation(checked ? kMutedAttenuation : int32_t(m_pMasterSlider->GetValue()) - 3333);
    } else if (box == m_pEffectsMute) {
        WriteInt(kEffectsMuteKey, checked ? 1 : 0);
        ApplyEffectsVolume(checked ? 0.0f : SSliderValueToEffects(m_pEffectsSlider->GetValue()));
    } else {
        WriteInt(kMusicMuteKey, checked ? 1 : 0);
        ApplyMusicAttenuation(checked ? kMusicSilentAttenuation : int32_t(m_pMusicSlider->GetValue()) - 3333,
                              false);
    }
    UpdateSliderDimming();
}

// Moving a slider also unmutes its row: the level is applied, the mute key is cleared and the box
// unchecked, so the dimming has to be refreshed in every branch.
void CSoundOptions::OnSliderChanged(CJSlider* slider)
{
    const uint32_t position = slider->GetValue();
    if (slider == m_pMasterSlider) {
        ApplyMasterAttenuation(int32_t(position) - 3333);
        WriteInt(kMasterVolumeKey, int(position));
        WriteInt(kMasterMuteKey, 0);
        m_pMasterMute->SetChecked(0);
    } else if (slider == m_pEffectsSlider) {
        // The bottom of the track still gives 0.5; only the mute box sends 0.0.
        const float volume = SSliderValueToEffects(position);
        ApplyEffectsVolume(volume);
        WriteFloat(kEffectsVolumeKey, volume);
        WriteInt(kEffectsMuteKey, 0);
        m_pEffectsMute->SetChecked(0);
    } else {
        // Stored as the attenuation, which SMusicToSliderValue turns back into a position: 1969 is
        // written as -1364.
        const int32_t attenuation = int32_t(position) - 3333;
        WriteInt(kMusicVolumeKey, attenuation);
        WriteInt(kMusicMuteKey, 0);
        m_pMusicMute->SetChecked(0);
        UpdateSliderDimming();
        ApplyMusicAttenuation(attenuation, true);
        return;
    }
    UpdateSliderDimming();
}

int CSoundOptions::HandleKeyDown(int key)
{
    if (key != kKeyEnter)
        return CMenuWindow::HandleKeyDown(key);
    // Calls the base window directly, passing over the menu window's handling; a non-zero answer
    // means the key was taken and DONE must not be pressed.
    if (CJWindow::HandleKeyDown(key))
        return 1;
    m_pDoneButton->OnShortcutActivate();    // may delete the dialog: nothing may follow
    return 1;
}

void CSoundOptions::OnChildNotify(CJWindow* sender, int code)
{
    if (sender && code == eNotifyActivated) {
        if (sender == m_pDoneButton) {
            OnCloseRequest();       // deletes the dialog: nothing may follow
            return;
        }
        // Comparing with the dialog's own members is what makes the cast valid. Controls added by
        // a derived dialog match none of them and go on to the base class.
        if (sender == m_pMasterMute || sender == m_pEffectsMute || sender == m_pMusicMute)
            OnMuteClicked(static_cast<CJCheckBox*>(sender));
    } else if (sender && code == eNotifyChanged) {
        if (sender == m_pMasterSlider || sender == m_pEffectsSlider || sender == m_pMusicSlider)
            OnSliderChanged(static_cast<CJSlider*>(sender));
    }
    // Mute box and slider events arrive here too after being handled; only DONE returns early,
    // because this call would use the deleted dialog.
    CMenuWindow::OnChildNotify(sender, code);
}
