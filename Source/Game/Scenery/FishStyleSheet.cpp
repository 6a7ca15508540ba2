// Fish kinds and their list: unlocking, the random choice and the live counts.
#include "FishStyleSheet.h"

#include "GameShutdown.h"
#include "ListChoiceProperty.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "RandomGenerator.h"
#include "SequenceList.h"
#include "SpriteAIBackground.h"
#include "ValueProperties.h"

// Describes a fish kind's settings as properties and keeps the list that chooses among the kinds.
// The list order matters: requirements add up from the front, so the unlocked kinds are a prefix
// of the list, and a random choice needs only the length of that prefix. Each successful choice
// raises the kind's live count, which later choices compare with its maximum until a reset clears
// it. The list is a single shared object, created during static initialisation at the latest.
IMPLEMENT_CLASS_INFO(CFishStyleSheet, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SUMMARY, kLocalizedString, "", nullptr);
    CLASS_PROPERTY(CJStringProperty, "Information", nullptr, m_Information, PROPERTY_SHOWN, kLocalizedString, "",
                   nullptr);
    CLASS_POINTER_PROPERTY("AI", m_pAI, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_PROPERTY(CListProperty, "Icon for Spawn Button", nullptr, m_IconSequence, PROPERTY_SHOWN,
                   GetSequenceList(), nullptr, nullptr, 0);
    CLASS_PROPERTY(CFloatProperty, "Scale of Icon for Spawn Button", nullptr, m_IconScale, PROPERTY_SHOWN, 1.0f,
                   nullptr, 0.0f, 2.0f, 0.01f);
    CLASS_PROPERTY(CFloatProperty, "Frame for Icon for Spawn Button", nullptr, m_IconFrame, PROPERTY_SHOWN, 0.0f,
                   nullptr, 0.0f, 1.0f, 0.01f);
    CLASS_PROPERTY(CPointProperty, "Offset for Icon for Spawn Button", nullptr, m_IconOffset, PROPERTY_SHOWN, 0, 0,
                   nullptr);
    // 0 lies outside the range 1 to 9999 and is offered as a named value; PickRandom takes it as
    // no limit.
    CLASS_PROPERTY(CUintProperty, "Maximum Count", nullptr, m_MaximumCount, PROPERTY_SHOWN, 0u, nullptr, 1u, 9999u)
        ->AddNamedValue(0u, "Unlimited");
    CLASS_PROPERTY(CUintProperty, "Levels Required to Unlock", nullptr, m_LevelsRequiredToUnlock, PROPERTY_SHOWN,
                   5u, nullptr, 0u, 0u);
}

// The live count has no property, so its starting 0 comes from the initialiser list alone.
CFishStyleSheet::CFishStyleSheet()
    : m_pAI(nullptr), m_IconSequence(0), m_IconScale(1.0f), m_IconFrame(0.0f), m_LevelsRequiredToUnlock(5),
      m_MaximumCount(0), m_LiveCount(0)
{
    m_IconOffset.x = 0;
    m_IconOffset.y = 0;
    ResetToDefaults();
}

// ---- the list -------------------------------------------------------------------------------------

CFishStyleSheetArray::CFishStyleSheetArray()
    : CObjectArrayTemplate<CFishStyleSheet, CFishStyleSheet>("Fish Style Sheets", "Resources")
{
}

// Adds up requirements until the sum passes the levels. With requirements 0, 5, 5 and 7 levels the
// sums are 0, 5, 10: the third kind stops the loop, the result is 2 and the remainder 7 - 5 = 2.
uint32_t CFishStyleSheetArray::GetUnlockedCount(uint32_t levelsCompleted, uint32_t* remainder)
{
    // 64 bits: requirements read from files may add up past 32.
    uint64_t sum = 0;
    const uint32_t count = GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CFishStyleSheet* kind = GetItem(i);
        // A null item adds nothing to the sum but still takes up an index, so the result stays
        // usable as a bound for GetItem.
        const uint64_t next = sum + (kind ? kind->m_LevelsRequiredToUnlock : 0u);
        if (next > levelsCompleted) {
            // The sum never exceeds the levels here, so the subtraction cannot wrap.
            if (remainder)
                *remainder = uint32_t(levelsCompleted - sum);
            return i;
        }
        sum = next;
    }
    if (remainder)
        *remainder = uint32_t(levelsCompleted - sum);
    return count;
}

CFishStyleSheet* CFishStyleSheetArray::PickRandom(uint32_t levelsCompleted)
{
    if (GetCount() == 0)
        return nullptr;
    const uint32_t unlocked = GetUnlockedCount(levelsCompleted);
    CFishStyleSheet* last = nullptr;
    for (uint32_t draw = 0; draw < kMaxRandomDraws; ++draw) {
        last = GetItem(g_RandomGeneratorA.NextBelow(unlocked));
        // A null or full kind costs one draw and is drawn again, which leaves the kinds with room
        // equally likely.
        if (last && (last->m_MaximumCount == 0 || last->m_LiveCount < last->m_MaximumCount)) {
            ++last->m_LiveCount;
            return last;
        }
    }
    // Every kind drawn is at its maximum: the caller still needs a kind, and the count stays.
    return last;
}

void CFishStyleSheetArray::ResetLiveCounts()
{
    if (IsGameShuttingDown())
        return;
    const uint32_t count = GetCount();
    for (uint32_t i = 0; i < count; ++i)
        if (CFishStyleSheet* kind = GetItem(i))
            kind->m_LiveCount = 0;
}

CFishStyleSheetArray* GetFishStyleSheetArray()
{
    // Being local to the function, the list is built on first use, so other static initialisers
    // can call this in any order.
    static CFishStyleSheetArray s_List;
    return &s_List;
}

namespace {
// Made before the game object, so that the registry hands the list its folder with the others.
[[maybe_unused]] CFishStyleSheetArray* const g_pFishListRegistered = GetFishStyleSheetArray();
} // namespace
