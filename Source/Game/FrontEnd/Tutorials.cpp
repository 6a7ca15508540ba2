// The stand-in tutorial entry points.
#include "Tutorials.h"

#include "ArrayPOD.h"

#include <assert.h>

namespace {

// Every name the game looks up, sorted by name ignoring case.
const char* const kCardNames[] = {
    "!None",
    "Boxes are broken",
    "Break This Box",
    "Editor Help",
    "Editor Intro",
    "Flocktap",
    "Locked Tile",
    "Power-up Not Charged",
    "Power-up Ready",
    "Power-up Selected",
    "Power-up Shortcut Tip",
    "Spawn Zu Zode",
    "Stuck Section",
    "Swap to Match 3",
    "Timer",
    "Try to beak boxes",
    "Undo Avoided",
    "Undo Discovered",
    "Wooden Boxes Are Special",
    "Zu Zode Continue",
};
// A card's index is its place in the table, so a name inserted in sorted order shifts all later
// ones: "Timer" is 14 now and would become 15.
const uint32_t kCardCount = uint32_t(sizeof(kCardNames) / sizeof(kCardNames[0]));

// The seen list outlives the open card: closing a card resets only m_Open, while
// ForgetShownTutorials clears both.
struct CTutorialState
{
    CArrayPOD<int32_t>  m_Seen;         // indexes shown in this run
    CShownTutorial      m_Open = { -1, false, CPoint(), CPoint() };
};

CTutorialState& GetState()
{
    // Built on the first call, so it is ready even for a caller that runs during static
    // initialisation.
    static CTutorialState s_State;
    return s_State;
}

} // namespace

CTutorialArray::CTutorialArray()
{
    // Declares the names sorted, so the table must keep its order, ignoring case.
    SetSorted(true);
}

const char* CTutorialArray::GetName(uint32_t index)
{
    return index < kCardCount ? kCardNames[index] : nullptr;
}

CJString CTutorialArray::GetNameString(uint32_t index)
{
    return CJString(index < kCardCount ? kCardNames[index] : "");
}

uint32_t CTutorialArray::GetCount()
{
    return kCardCount;
}

CTutorialArray* GetTutorialArray()
{
    static CTutorialArray s_Cards;
    return &s_Cards;
}

bool HasTutorialBeenShown(int32_t index)
{
    return GetState().m_Seen.Find(index, 0) >= 0;
}

void ShowTutorialOnce(int32_t index, const CPoint* point, const CPoint* size, bool force)
{
    assert(index >= 0 && uint32_t(index) < kCardCount && "a card index comes from the tutorial list");
    // Repeats the range check for builds without assert. It also drops index 0, "!None", which the
    // assert lets through.
    if (index <= 0 || uint32_t(index) >= kCardCount)
        return;
    CTutorialState& state = GetState();
    const bool seen = HasTutorialBeenShown(index);
    if (seen && !force)
        return;
    // A forced card may have been seen already; it is not added again, so each index is in the
    // list once.
    if (!seen)
        state.m_Seen.Add(index);
    // Replaces any card still open; there is no queue.
    state.m_Open.m_Index = index;
    state.m_Open.m_HasTarget = point != nullptr;
    state.m_Open.m_Point = point ? *point : CPoint();
    // A size counts only together with a point; without one both are reset.
    state.m_Open.m_Size = point && size ? *size : CPoint();
}

void ShowTutorialOnceForRect(int32_t index, const CRect& rect, bool force)
{
    CPoint point;
    // The target is the rectangle's centre: left 10 and right 30 give x 20 and width 20.
    point.x = (rect.left + rect.right) / 2;
    point.y = (rect.top + rect.bottom) / 2;
    CPoint size;
    size.x = rect.right - rect.left;
    size.y = rect.bottom - rect.top;
    ShowTutorialOnce(index, &point, &size, force);
}

int32_t GetOpenTutorialIndex()
{
    return GetState().m_Open.m_Index;
}

void CloseTutorialWindow()
{
    GetState().m_Open = CShownTutorial{ -1, false, CPoint(), CPoint() };
}

bool IsTutorialShowingWithoutOkButton()
{
    // True for any open card, with or without a target.
    return GetState().m_Open.m_Index >= 0;
}

const CShownTutorial& GetShownTutorial()
{
    return GetState().m_Open;
}

void ForgetShownTutorials()
{
    CTutorialState& state = GetState();
    // Afterwards every card counts as unseen and can be shown again without force.
    state.m_Seen.FreeMemory();
    CloseTutorialWindow();
}
