// The game's sound options dialog: the ambient-sound row below the engine's rows, and the choice
// handed to the game object.
#include "AudioOptionsBrinewick.h"

#include "DynamicList.h"
#include "GameLinks.h"
#include "JComboBox.h"
#include "JStatic.h"
#include "LocalizedString.h"

namespace {

CLocalizedString s_AmbientSoundText("Ambient Sound");
CLocalizedString s_PlayMusicText("Play Music");
CLocalizedString s_OceanWavesText("Ocean Waves");

// The values are those of the game's "Ambient Music" setting. Filled by the first dialog and
// shared by every later one.
CTypedDynamicList<unsigned int> s_AmbientChoices;

const uint32_t kPopUpWidthUnits = 999999;     // the placement sizes the pop-up

} // namespace

CAudioOptionsBrinewick::CAudioOptionsBrinewick(CJWindow* parent)
    : CSoundOptions(parent),
      m_pAmbientLabel(nullptr),
      m_pAmbientPopUp(nullptr)
{
    m_pAmbientLabel = new (__FILE__, __LINE__) CJStatic(this, s_AmbientSoundText.GetString());
    AddChild(m_pAmbientLabel, ePlaceBelowRightAligned, m_pLastRowLabel, kDefaultMargin, kDefaultMargin, 0);

    if (s_AmbientChoices.GetCount() == 0) {
        s_AmbientChoices.Add(s_PlayMusicText.GetString(), 0u);
        s_AmbientChoices.Add(s_OceanWavesText.GetString(), 1u);
    }

    m_pAmbientPopUp = new (__FILE__, __LINE__) CJPopUpMenu(this, &s_AmbientChoices, kPopUpWidthUnits, nullptr);
    const int setting = GameLinks::HasGame() ? GameLinks::GetAmbientMusicSetting() : 0;
    // A damaged setting selects nothing rather than a row that is not there.
    if (setting >= 0 && uint32_t(setting) < s_AmbientChoices.GetCount())
        m_pAmbientPopUp->SelectItem(setting, 1);
    AddChild(m_pAmbientPopUp, ePlaceRightOfPrevious, nullptr, kDefaultMargin, kDefaultMargin, 0);

    PlaceDoneButtonBelow(m_pAmbientPopUp);
}

CAudioOptionsBrinewick::~CAudioOptionsBrinewick()
{
    // The label and the pop-up are children and go with the window.
}

void CAudioOptionsBrinewick::OnChildNotify(CJWindow* sender, int code)
{
    if (code == eNotifyChanged && sender && sender == m_pAmbientPopUp && GameLinks::HasGame()) {
        const int32_t item = m_pAmbientPopUp->GetSelectedItem();
        if (item >= 0 && uint32_t(item) < s_AmbientChoices.GetCount())
            GameLinks::SetAmbientMusic(int(s_AmbientChoices.GetValue(uint32_t(item))));
    }
    CSoundOptions::OnChildNotify(sender, code);
}

void OpenAudioOptionsSubMenu(CMenuWindow* menu)
{
    if (!menu)
        return;
    menu->OpenSubMenu(new (__FILE__, __LINE__) CAudioOptionsBrinewick(menu->GetParent()), true);
}
