// The game's display dialog: building its three rows and applying each choice at once.
#include "VideoOptionsBrinewick.h"

#include "DynamicList.h"
#include "GameLinks.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JSolidWindow.h"
#include "JStatic.h"
#include "LocalizedString.h"
#include "MenuWindow.h"
#include "ScreenFrame.h"

namespace {

CLocalizedString s_BackgroundText("Background:");
CLocalizedString s_BlackText("Black");
CLocalizedString s_OceanFloorText("Ocean Floor");
CLocalizedString s_FishText("Fish:");
CLocalizedString s_SwimAwayText("Swim Away");
CLocalizedString s_StayText("Stay in Background");
CLocalizedString s_FullScreenText(" Full Screen");

const uint32_t kPopUpWidthUnits = 999999;   // the placement sizes the pop-up

// The entries of the two pop-ups, shared by every dialog: filled by the first one, so a later
// dialog offers the same two entries and not four.
CTypedDynamicList<unsigned int>& BackgroundEntries()
{
    static CTypedDynamicList<unsigned int> s_List;
    return s_List;
}

CTypedDynamicList<unsigned int>& FishEntries()
{
    static CTypedDynamicList<unsigned int> s_List;
    return s_List;
}

void FillEntriesOnce()
{
    CTypedDynamicList<unsigned int>& background = BackgroundEntries();
    if (background.GetCount() == 0) {
        background.Add(s_BlackText.GetString(), 0u);
        background.Add(s_OceanFloorText.GetString(), 1u);
    }
    CTypedDynamicList<unsigned int>& fish = FishEntries();
    if (fish.GetCount() == 0) {
        fish.Add(s_SwimAwayText.GetString(), 0u);
        fish.Add(s_StayText.GetString(), 1u);
    }
}

// The entry holding the value; the first when no entry does (a damaged setting).
int32_t EntryOfValue(CTypedDynamicList<unsigned int>& list, int value)
{
    const int32_t index = value < 0 ? -1 : list.FindValue(unsigned(value));
    return index < 0 ? 0 : index;
}

// The value of the pop-up's selected entry; -1 when nothing is selected.
int SelectedValue(CJPopUpMenu* choice, CTypedDynamicList<unsigned int>& list)
{
    const int32_t item = choice->GetSelectedItem();
    if (item < 0 || uint32_t(item) >= list.GetCount())
        return -1;
    return int(list.GetValue(uint32_t(item)));
}

} // namespace

CVideoOptionsBrinewick::CVideoOptionsBrinewick(CJWindow* parent)
    : CVideoOptions(parent),
      m_pBackgroundLabel(nullptr),
      m_pBackgroundChoice(nullptr),
      m_pFishLabel(nullptr),
      m_pFishChoice(nullptr),
      m_pFullScreenBox(nullptr)
{
    FillEntriesOnce();
    CJSolidWindow* page = GetGeneralPage();
    // A fresh installation shows the picture and the fish that stay; without a game object
    // there are no other choices to show.
    const int backgroundImage = GameLinks::HasGame() ? GameLinks::GetBackgroundImageSetting() : 1;
    const int backgroundFish = GameLinks::HasGame() ? GameLinks::GetBackgroundFishSetting() : 1;

    m_pBackgroundLabel = new (__FILE__, __LINE__) CJStatic(page, s_BackgroundText.GetString());
    page->AddChild(m_pBackgroundLabel, ePlaceBelowPreviousRightAligned);
    m_pBackgroundChoice = new (__FILE__, __LINE__) CJPopUpMenu(page, &BackgroundEntries(), kPopUpWidthUnits, nullptr);
    page->AddChild(m_pBackgroundChoice, ePlaceRightOfPrevious);
    // Silent: opening the dialog stores nothing.
    m_pBackgroundChoice->SelectItem(EntryOfValue(BackgroundEntries(), backgroundImage), 1);

    m_pFishLabel = new (__FILE__, __LINE__) CJStatic(page, s_FishText.GetString());
    page->AddChild(m_pFishLabel, ePlaceBelowRightAligned, m_pBackgroundLabel);
    m_pFishChoice = new (__FILE__, __LINE__) CJPopUpMenu(page, &FishEntries(), kPopUpWidthUnits, nullptr);
    page->AddChild(m_pFishChoice, ePlaceRightOfPrevious);
    m_pFishChoice->SelectItem(EntryOfValue(FishEntries(), backgroundFish), 1);

    m_pFullScreenBox = new (__FILE__, __LINE__) CJCheckBox(page, s_FullScreenText.GetString());
    page->AddChild(m_pFullScreenBox, ePlaceBelowCentered, m_pFishLabel);
    m_pFullScreenBox->SetChecked(GetScreenFrame()->IsFullScreen() ? 1 : 0);

    LayoutDoneButton();
}

CVideoOptionsBrinewick::~CVideoOptionsBrinewick()
{
    // The rows are children of the page and go with the dialog.
}

void CVideoOptionsBrinewick::OnChildNotify(CJWindow* sender, int code)
{
    if (sender && sender == m_pFullScreenBox && code == eNotifyActivated) {
        if (m_pFullScreenBox->IsChecked())
            SetFullScreenMode();
        else
            SetWindowedMode();
        // A switch that failed shows the old state again.
        m_pFullScreenBox->SetChecked(GetScreenFrame()->IsFullScreen() ? 1 : 0);
        if (GameLinks::HasGame())
            GameLinks::OnScreenModeChanged();
    } else if (sender && code == eNotifyChanged && GameLinks::HasGame()) {
        if (sender == m_pBackgroundChoice) {
            const int value = SelectedValue(m_pBackgroundChoice, BackgroundEntries());
            if (value >= 0)
                GameLinks::SetBackgroundImage(value);
        } else if (sender == m_pFishChoice) {
            const int value = SelectedValue(m_pFishChoice, FishEntries());
            if (value >= 0)
                GameLinks::SetBackgroundFish(value);
        }
    }
    CVideoOptions::OnChildNotify(sender, code);
}

void OpenDisplayOptions(CMenuWindow* menu)
{
    if (!menu)
        return;
    menu->OpenSubMenu(new (__FILE__, __LINE__) CVideoOptionsBrinewick(menu->GetParent()), true);
}
