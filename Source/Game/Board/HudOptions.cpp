// The HUD's tuning object, its positions and the choice of the position in use.
#include "HudOptions.h"

#include "Console.h"
#include "FontList.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "JString.h"
#include "ListChoiceProperty.h"
#include "NamedGeneralObject.h"
#include "PropertyTypes.h"
#include "SequenceList.h"
#include "SkinTheme.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"

namespace {

// Declares the properties that HUD tuning and HUD places are read through, and works out where the
// HUD goes. ChooseHudPlacement starts from the caller's index or, in the end-of-level phase, from
// a kept one. It brings that index into the list's range, then joins the chosen position's point
// with one of two power-up offsets from the options. The kept index is shared static state, filled
// on the first end-of-level request and reset by ForgetHudEndOfLevelPosition.
const char kEndOfLevelPositionName[] = "Special End Of Level Position";

// -1 until the end-of-level phase first asks for it.
int32_t& GetKeptEndOfLevelPosition()
{
    // Handed out by reference, so that the placement code and the forgetting function change the
    // same integer.
    static int32_t s_Index = -1;
    return s_Index;
}

// Needed because the fallback to position 0 has nothing to fall back on in an empty list. It does
// not return, so the caller goes on without an else.
[[noreturn]] void ReportEmptyPositionList(CHudPositionArray* list)
{
    CJString listName = list->GetListName();
    CJString text;
    text.Format("The \"%s\" list holds no item, but the heads-up display needs at least one object of class "
                "\"CHudPosition\" to be placed.", listName.GetText());
    ShowSystemMessage("Fatal Error", text.GetText());
    ExitFatal();
}

} // namespace

// ---- class records ------------------------------------------------------------------------------

// Both classes register from this unit's static initialiser, the options first.
IMPLEMENT_CLASS_INFO(CHudOptions, 1.0f)
{
    // Where the constructor also sets a member, its value equals the default given here, such as
    // 1.0 for the progress bar and 2.5 for the net flash. Change both together, or a new object
    // will differ from its declared defaults.
    CLASS_PROPERTY(CListProperty, "Frame Overlay", nullptr, m_FrameOverlay, PROPERTY_SHOWN,
                   GetFrameOverlayOptionsList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Background", nullptr, m_Background, PROPERTY_SHOWN, GetFramesList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Progress Scale", nullptr, m_ProgressScale, PROPERTY_SHOWN, GetFramesList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CIntProperty, "Progress Frame Retract Amount", "Pixels", m_ProgressFrameRetractAmount,
                   PROPERTY_SHOWN, 0, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Progress Frame Clip Y", "Pixels", m_ProgressFrameClipY, PROPERTY_SHOWN, 0,
                   nullptr, 0, 0);
    CLASS_PROPERTY(CFloatProperty, "Seconds For Progress Bar To Extend", "Seconds", m_SecondsForProgressBarToExtend,
                   PROPERTY_SHOWN, 1.0f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CListProperty, "Progress Font", nullptr, m_ProgressFont, PROPERTY_SHOWN, GetFontList(), nullptr,
                   nullptr, 0);
    CLASS_PROPERTY(CPointProperty, "Progress Position", nullptr, m_ProgressPosition, PROPERTY_SHOWN, 0, 0, nullptr);
    CLASS_PROPERTY(CListProperty, "Fill", nullptr, m_Fill, PROPERTY_SHOWN, GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Clear Powerup Background", nullptr, m_ClearPowerupBackground, PROPERTY_SHOWN,
                   GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Clear Powerup Filling", nullptr, m_ClearPowerupFilling, PROPERTY_SHOWN,
                   GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Clear Powerup Charged", nullptr, m_ClearPowerupCharged, PROPERTY_SHOWN,
                   GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Clear Powerup Recently Charged", nullptr, m_ClearPowerupRecentlyCharged,
                   PROPERTY_SHOWN, GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Clear Powerup Hover", nullptr, m_ClearPowerupHover, PROPERTY_SHOWN,
                   GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CListProperty, "Clear Cursor", nullptr, m_ClearCursor, PROPERTY_SHOWN, GetSequenceList(),
                   nullptr, nullptr, 0);
    CLASS_PROPERTY(CPointProperty, "Clear Powerup Position", nullptr, m_ClearPowerupPosition, PROPERTY_SHOWN, 0, 0,
                   nullptr);
    CLASS_PROPERTY(CPointProperty, "Alternate Clear Powerup Position", nullptr, m_AlternateClearPowerupPosition,
                   PROPERTY_SHOWN, 0, 0, nullptr);
    CLASS_PROPERTY(CPointProperty, "Menu Button Position", nullptr, m_MenuButtonPosition, PROPERTY_SHOWN, 0, 0,
                   nullptr);
    CLASS_PROPERTY(CListProperty, "Menu Button Skin", nullptr, m_MenuButtonSkin, PROPERTY_SHOWN, GetSkinThemeList(),
                   nullptr, nullptr, 0);
    // The default is opaque black. Alpha is enabled as part of this value because it decides
    // whether completed boxes get a fill at all.
    CLASS_PROPERTY(CColorProperty, "Completed Box Background Color", nullptr, m_CompletedBoxBackgroundColor,
                   PROPERTY_SHOWN, 0, 0, 0, 255, nullptr)
        ->SetHasAlpha(true);
    // At the default of 2.0 the shown charge gains at most 0.5 a second.
    CLASS_PROPERTY(CFloatProperty, "Minumum Seconds For Net To Recharge", "Seconds", m_MinimumSecondsForNetToRecharge,
                   PROPERTY_SHOWN, 2.0f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CFloatProperty, "Net Flash After Recharged", "Seconds", m_NetFlashAfterRecharged, PROPERTY_SHOWN,
                   2.5f, nullptr, 0.0f, 0.0f, 0.0f);
}

IMPLEMENT_CLASS_INFO(CHudPosition, 1.0f)
{
    CLASS_PROPERTY(CPointProperty, "Position", nullptr, m_Position, PROPERTY_SHOWN, 10, 10, nullptr);
    CLASS_PROPERTY(CBoolProperty, "Use Alternate Clear Powerup Position", nullptr, m_UseAlternateClearPowerupPosition,
                   PROPERTY_SHOWN, 0u, nullptr);
}

// ---- objects ------------------------------------------------------------------------------------

CHudOptions::CHudOptions()
    : m_Background(0), m_Fill(0), m_ProgressScale(0), m_ProgressFrameRetractAmount(0), m_ProgressFrameClipY(0),
      m_SecondsForProgressBarToExtend(1.0f), m_ProgressFont(0), m_ClearCursor(0), m_ClearPowerupHover(0),
      m_ClearPowerupRecentlyCharged(0), m_ClearPowerupCharged(0), m_ClearPowerupFilling(0),
      m_ClearPowerupBackground(0), m_FrameOverlay(0), m_MenuButtonSkin(0),
      m_CompletedBoxBackgroundColor(0, 0, 0, 255), m_MinimumSecondsForNetToRecharge(2.0f),
      m_NetFlashAfterRecharged(2.5f)
{
}

// Starts with the normal power-up offset; a position has to ask for the alternate one.
CHudPosition::CHudPosition()
    : m_UseAlternateClearPowerupPosition(0)
{
    // Keep in step with the 10, 10 default of the "Position" property.
    m_Position.x = 10;
    m_Position.y = 10;
}

CHudPositionArray::CHudPositionArray()
    : CObjectArrayTemplate<CHudPosition, CHudPosition>("HUD Positions", "Resources")
{
}

// ---- getters ------------------------------------------------------------------------------------

CHudOptions* GetHudOptions()
{
    // Constructed on the first call, which also links it into the chain that SForgetAll walks. Get
    // fetches the object again each time, so callers should ask here rather than store the
    // pointer.
    static TNamedGeneralObject<CHudOptions> s_Options("HUD Options");
    return s_Options.Get();
}

CHudPositionArray* GetHudPositionArray()
{
    // One instance for the whole run; the indexes used by ChooseHudPlacement refer to this list.
    static CHudPositionArray s_List;
    return &s_List;
}

// ---- the place of the HUD -----------------------------------------------------------------------

CHudPlacement ChooseHudPlacement(int32_t menuPosition, bool endOfLevelPhase)
{
    CHudPositionArray* list = GetHudPositionArray();
    // A negative index needs no test of its own: -1 becomes 4294967295, which the range check
    // below turns into 0.
    uint32_t index = uint32_t(menuPosition);
    if (endOfLevelPhase) {
        int32_t& kept = GetKeptEndOfLevelPosition();
        // The name is searched for only while nothing is kept. Later calls reuse the index, which
        // therefore holds only as long as the list keeps its order.
        if (kept < 0)
            kept = int32_t(list->FindIndexOrDie(kEndOfLevelPositionName, -1));
        index = uint32_t(kept);
    }
    // Emptiness has to be ruled out before the range check, since that check may choose item 0.
    uint32_t count = list->GetCount();
    if (count == 0)
        ReportEmptyPositionList(list);
    // With three positions, 0 to 2 stand as they are, while 3 or a converted -1 selects 0.
    if (index >= count)
        index = 0;
    CHudPosition* position = list->GetItem(index);
    // Null stands for an item that could not be loaded. Passing nullptr on as the item makes the
    // report say so instead of naming a class.
    if (!position)
        ReportNamedItemOfWrongClass(list, index, nullptr, CHudPosition::SGetClassInfo());

    // Used only within this call, as the general-objects list may unload the object later.
    const CHudOptions* options = GetHudOptions();
    CHudPlacement placement;
    placement.m_Origin = position->GetPosition();
    // Both points are copied into the result, so the placement stays valid even if the position or
    // the options are unloaded afterwards.
    placement.m_ClearPowerupOffset = position->UsesAlternateClearPowerupPosition()
                                   ? options->m_AlternateClearPowerupPosition : options->m_ClearPowerupPosition;
    return placement;
}

// Call this when the position list is replaced, otherwise the old index would be applied to the
// new items.
void ForgetHudEndOfLevelPosition()
{
    GetKeptEndOfLevelPosition() = -1;
}
