// The rules object's property table and its getter.
#include "BrinewickRules.h"

#include "ArrayProperty.h"
#include "AudioArray.h"
#include "ListChoiceProperty.h"
#include "NamedGeneralObject.h"
#include "PropertyTypes.h"

// One cue: an entry of the audio list by name, entry 0 by default; a name the list lacks ends the
// program.
#define RULES_CUE(name, member)                                                                     \
    CLASS_PROPERTY(CListProperty, name, nullptr, member, PROPERTY_SHOWN, &GetAudioArray(), nullptr, nullptr, 0)

// The order of the table is the order of the object file.
IMPLEMENT_CLASS_INFO(CBrinewickRules, 1.0f)
{
    // The defaults in this table are written a second time in the constructor, which sets the
    // members itself and does not call ResetToDefaults. Change both together, or a newly made
    // object and one filled from the property defaults will disagree.
    CLASS_PROPERTY(CUintProperty, "Tutorial/Swaps Before Break A Box Tutorial", nullptr,
                   m_SwapsBeforeBreakABoxTutorial, PROPERTY_SHOWN, 8u, nullptr, 0u, 0u);
    // With the defaults this threshold lies four swaps after the one above, 12 against 8, so where
    // both count the same swaps the other tutorial comes first.
    CLASS_PROPERTY(CUintProperty, "Tutorial/Swaps Before Break This Box Tutorial", nullptr,
                   m_SwapsBeforeBreakThisBoxTutorial, PROPERTY_SHOWN, 12u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Tutorial/Swaps Before Boxes Are Broken Tutorial", nullptr,
                   m_SwapsBeforeBoxesAreBrokenTutorial, PROPERTY_SHOWN, 3u, nullptr, 0u, 0u);
    CLASS_PROPERTY(CUintProperty, "Tutorial/Swaps Before Wooden Boxes Are Special", nullptr,
                   m_SwapsBeforeWoodenBoxesAreSpecial, PROPERTY_SHOWN, 3u, nullptr, 0u, 0u);
    // The lower limit of 1.0 equals the charge at which the power-up is ready: a smaller maximum
    // would clamp the charge below that point. A maximum of 2.0 lets the charge go on building
    // past ready.
    CLASS_PROPERTY(CFloatProperty, "Tile Clear Powerup/Max Tile Clearing Charge", nullptr, m_MaxTileClearingCharge,
                   PROPERTY_SHOWN, 1.0f, nullptr, 1.0f, 100.0f, 0.0f);
    // At 1/30 a tile, about thirty matched tiles fill an empty charge, and a run of three adds
    // 0.1. The division is written with floats because 1 / 30 in integers is 0.
    CLASS_PROPERTY(CFloatProperty, "Tile Clear Powerup/Charge per Matched Tile", nullptr, m_ChargePerMatchedTile,
                   PROPERTY_SHOWN, 1.0f / 30.0f, nullptr, 0.0f, 1.0f, 0.0f);
    // This is a total for the board, not a rate per cell: with 30, a board of 60 incomplete cells
    // works out at about one fish for two cells.
    CLASS_PROPERTY(CUintProperty, "Avg Fish to spawn per level", nullptr, m_AvgFishToSpawnPerLevel, PROPERTY_SHOWN,
                   30u, nullptr, 0u, 0u);
    // The finishing points and the points for remaining time add up: with the defaults, 20 seconds
    // left make 500 + 20 * 15 = 800.
    CLASS_PROPERTY(CIntProperty, "Score/Point For Finishing Level", nullptr, m_PointForFinishingLevel, PROPERTY_SHOWN,
                   500, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Score/Point Per Matched Gem", nullptr, m_PointPerMatchedGem, PROPERTY_SHOWN, 1,
                   nullptr, 0, 0);
    // A float, unlike the other score values, so a rate such as 7.5 points a second can be set.
    // The two zero limits cannot be a range in force, since the default of 15 lies outside it.
    CLASS_PROPERTY(CFloatProperty, "Score/Points Per Second Remaining", nullptr, m_PointsPerSecondRemaining,
                   PROPERTY_SHOWN, 15.0f, nullptr, 0.0f, 0.0f, 0.0f);
    CLASS_PROPERTY(CIntProperty, "Score/Points For Avoiding Undo", nullptr, m_PointsForAvoidingUndo, PROPERTY_SHOWN,
                   25, nullptr, 0, 0);
    CLASS_PROPERTY(CIntProperty, "Score/Points Per Box Cleared", nullptr, m_PointsPerBoxCleared, PROPERTY_SHOWN, 5,
                   nullptr, 0, 0);
    // Works on top of the points per box: with the defaults a box is worth 5 at escalation level
    // 1, 7 at level 2 and 5 + 2 * 2 = 9 at level 3.
    CLASS_PROPERTY(CIntProperty, "Score/Points Per Box Per Escalation", nullptr, m_PointsPerBoxPerEscalation,
                   PROPERTY_SHOWN, 2, nullptr, 0, 0);
    // Multiples of the value count, not the points since the last life: a score going from 49,990
    // to 50,010 earns one life, and the next is due at 100,000.
    CLASS_PROPERTY(CIntProperty, "Score/Points Need To Earn Extra Life", nullptr, m_PointsNeedToEarnExtraLife,
                   PROPERTY_SHOWN, 50000, nullptr, 0, 0);

    // From here on the entries do not follow the order of the members in the header. As the table
    // decides the order in the file, do not sort it to match the class.
    RULES_CUE("Audio/Power-up Not Earned", m_PowerupNotEarnedAudio);
    RULES_CUE("Audio/Clear Powerup Selected", m_ClearPowerupSelectedAudio);
    RULES_CUE("Audio/Clear Powerup Deselected", m_ClearPowerupDeselectedAudio);
    RULES_CUE("Audio/Clear Powerup Charged", m_ClearPowerupChargedAudio);
    // RULES_CUE ends without a semicolon, so it is an expression that yields the new property, and
    // the description is attached through it. A semicolon inside the macro would break the entries
    // that chain a call like this.
    RULES_CUE("Audio/Swapable Already In Progress", m_SwapableAlreadyInProgressAudio)
        ->SetDescription("You can't make another swap until the last one finishes");
    RULES_CUE("Audio/Tile Not Swapable", m_TileNotSwapableAudio)
        ->SetDescription("You can't swap locked or empty tiles");
    RULES_CUE("Audio/Tile Not Deletable", m_TileNotDeletableAudio)
        ->SetDescription("You can't use the delete power-up on locked or empty tiles");
    RULES_CUE("Audio/Swap Did Not Match", m_SwapDidNotMatchAudio);
    RULES_CUE("Audio/Select", m_SelectAudio);
    RULES_CUE("Audio/Rotate", m_RotateAudio);
    RULES_CUE("Audio/Delete Gem Tool Used", m_DeleteGemToolUsedAudio);
    RULES_CUE("Audio Level Transition/Finished Level", m_FinishedLevelAudio);
    RULES_CUE("Audio Level Transition/Board Fade Out", m_BoardFadeOutAudio);
    RULES_CUE("Audio Level Transition/Level Complete Fade In", m_LevelCompleteFadeInAudio);
    RULES_CUE("Audio Level Transition/Level Stats Fade In", m_LevelStatsFadeInAudio);
    RULES_CUE("Audio Level Transition/Bonus Time Count Up", m_BonusTimeCountUpAudio);
    // The default of 0.25 seconds gives four repeats of the count-up cue a second.
    CLASS_PROPERTY(CFloatProperty, "Audio Level Transition/Bonus Time Count Up Repeat Interval", "Seconds",
                   m_BonusTimeCountUpRepeatInterval, PROPERTY_SHOWN, 0.25f, nullptr, 0.0f, 0.0f, 0.0f);
    RULES_CUE("Audio Level Transition/Bonus Added To Score", m_BonusAddedToScoreAudio);
    RULES_CUE("Audio Level Transition/Level Stats Fade Out", m_LevelStatsFadeOutAudio);
    RULES_CUE("Audio Level Transition/Board Fade In", m_BoardFadeInAudio);
    RULES_CUE("Audio Level Transition/Board Ready To Play", m_BoardReadyToPlayAudio);
    RULES_CUE("Audio Level Transition/Fish Progress Flashing", m_FishProgressFlashingAudio);
    RULES_CUE("Audio Level Transition/New Fish Enabled", m_NewFishEnabledAudio);
    RULES_CUE("Audio Level Transition/New Fish Partialy Enabled", m_NewFishPartialyEnabledAudio);
    RULES_CUE("Audio/Extra Life Earned", m_ExtraLifeEarnedAudio);
    RULES_CUE("Audio/Time Almost Up Warning", m_TimeAlmostUpWarningAudio);
    RULES_CUE("Audio/Time Extended", m_TimeExtendedAudio);
    RULES_CUE("Audio/Game Over", m_GameOverAudio);
    RULES_CUE("Audio/Times Up", m_TimesUpAudio);
    RULES_CUE("Audio/Matched", m_MatchedAudio);
    RULES_CUE("Audio/Lock Removed", m_LockRemovedAudio);
    RULES_CUE("Audio/Box Destroyed", m_BoxDestroyedAudio);
    RULES_CUE("Audio/Strong Box Destroyed", m_StrongBoxDestroyedAudio);
    RULES_CUE("Audio/Box Restored", m_BoxRestoredAudio);
    RULES_CUE("Audio/Strong Box Restored", m_StrongBoxRestoredAudio);
    RULES_CUE("Audio/Zu Zode Spawn Pressed", m_ZuZodeSpawnPressedAudio);
    RULES_CUE("Audio Progress/Progress Stopped", m_ProgressStoppedAudio);
    // The pause is measured between one progress and the next, not from the start of the run. With
    // 1.5, progress at 0, 1.2 and 2.5 seconds keeps escalating, as the gaps are 1.2 and 1.3; the
    // next at 4.2 comes after a gap of 1.7, too late.
    CLASS_PROPERTY(CFloatProperty, "Audio Progress/Max Seconds Between Progress To Escalate", "Seconds",
                   m_MaxSecondsBetweenProgressToEscalate, PROPERTY_SHOWN, 1.5f, nullptr, 0.0f, 0.0f, 0.0f);
    // Off by default, so a swap without progress does not by itself reset the escalation; the time
    // limit above still applies.
    CLASS_PROPERTY(CBoolProperty, "Audio Progress/Require Consecutive Progress To Escalate", nullptr,
                   m_RequireConsecutiveProgressToEscalate, PROPERTY_SHOWN, 0u, nullptr);

    // The progress cues are lenient: a name the audio list lacks reads as entry 0.
    CListProperty* progress = ELEMENT_PROPERTY(CListProperty, int32_t, "Audio Progress/Progress", PROPERTY_SHOWN,
                                               &GetAudioArray(), nullptr, nullptr, 0);
    // Set on the element property before it is handed to the array property below. The RULES_CUE
    // entries leave the flag alone, which is why a missing name is fatal for them and not here.
    progress->m_UseDefaultWhenMissing = 1;
    // The constructor adds no entries to this array, so a newly made object has an empty list and
    // a reader has to check the count before taking the last cue.
    CLASS_ARRAY_PROPERTY("Audio Progress/Progress List", m_ProgressAudioIndex, PROPERTY_SHOWN, nullptr, progress);
}

#undef RULES_CUE

// The values repeat the defaults of the property table, with every single cue at entry 0. Members
// are initialised in the order the header declares them, whatever the order written here, so keep
// the list in that order when adding one.
CBrinewickRules::CBrinewickRules()
    : m_MaxTileClearingCharge(1.0f), m_ChargePerMatchedTile(1.0f / 30.0f), m_AvgFishToSpawnPerLevel(30),
      m_SwapsBeforeBreakABoxTutorial(8), m_SwapsBeforeBreakThisBoxTutorial(12), m_SwapsBeforeBoxesAreBrokenTutorial(3),
      m_SwapsBeforeWoodenBoxesAreSpecial(3), m_PointForFinishingLevel(500), m_PointPerMatchedGem(1),
      m_PointsPerSecondRemaining(15.0f), m_PointsForAvoidingUndo(25), m_PointsPerBoxCleared(5),
      m_PointsPerBoxPerEscalation(2), m_PointsNeedToEarnExtraLife(50000), m_ClearPowerupSelectedAudio(0),
      m_ClearPowerupDeselectedAudio(0), m_ClearPowerupChargedAudio(0), m_PowerupNotEarnedAudio(0),
      m_TileNotSwapableAudio(0), m_TileNotDeletableAudio(0), m_SwapableAlreadyInProgressAudio(0),
      m_SwapDidNotMatchAudio(0), m_SelectAudio(0), m_RotateAudio(0), m_DeleteGemToolUsedAudio(0),
      m_FinishedLevelAudio(0), m_BoardFadeOutAudio(0), m_LevelCompleteFadeInAudio(0), m_LevelStatsFadeInAudio(0),
      m_BonusTimeCountUpAudio(0), m_BonusTimeCountUpRepeatInterval(0.25f), m_BonusAddedToScoreAudio(0),
      m_LevelStatsFadeOutAudio(0), m_BoardFadeInAudio(0), m_BoardReadyToPlayAudio(0), m_FishProgressFlashingAudio(0),
      m_NewFishEnabledAudio(0), m_NewFishPartialyEnabledAudio(0), m_ExtraLifeEarnedAudio(0),
      m_TimeAlmostUpWarningAudio(0), m_TimeExtendedAudio(0), m_GameOverAudio(0), m_TimesUpAudio(0),
      m_MatchedAudio(0), m_LockRemovedAudio(0), m_BoxDestroyedAudio(0), m_StrongBoxDestroyedAudio(0),
      m_BoxRestoredAudio(0), m_StrongBoxRestoredAudio(0), m_ZuZodeSpawnPressedAudio(0), m_ProgressStoppedAudio(0),
      m_MaxSecondsBetweenProgressToEscalate(1.5f), m_RequireConsecutiveProgressToEscalate(0)
{
}

CBrinewickRules* GetGameRules()
{
    // Made on the first call and kept for the rest of the run, so the name is given once. Only
    // this holder is static; the rules object is asked of it again each time, because a kept
    // pointer could outlive the object.
    static TNamedGeneralObject<CBrinewickRules> s_Rules("Brinewick Rules");
    return s_Rules.Get();
}
