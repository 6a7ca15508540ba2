// The tunable rules of the match-three game: tutorial thresholds, the power-up charge, fish per
// level, score values, the sound cue of every game event and the escalating progress cues. One
// object, "Brinewick Rules" of the general objects; its readers carry out what each value means.
#pragma once

#include "ArrayPOD.h"
#include "Object.h"

#include <stdint.h>

// A cue is an index into the audio list, stored in files by the entry's name.
class CBrinewickRules : public CObject
{
    DECLARE_CLASS_INFO(CBrinewickRules, CObject)
public:
                        CBrinewickRules();
                        ~CBrinewickRules() override         { DestructOwnProperties(); }

    float               m_MaxTileClearingCharge;        // the power-up charge is clamped to this (1-100)
    float               m_ChargePerMatchedTile;         // charge per matched tile; 1.0 makes it ready (0-1)
    uint32_t            m_AvgFishToSpawnPerLevel;       // fish released over a board's incomplete cells

    // Swaps (since the last progress, or on the board) after which a tutorial is offered.
    uint32_t            m_SwapsBeforeBreakABoxTutorial;
    uint32_t            m_SwapsBeforeBreakThisBoxTutorial;
    uint32_t            m_SwapsBeforeBoxesAreBrokenTutorial;
    uint32_t            m_SwapsBeforeWoodenBoxesAreSpecial;

    int32_t             m_PointForFinishingLevel;       // the level bonus starts here
    int32_t             m_PointPerMatchedGem;           // per tile of every run cleared
    float               m_PointsPerSecondRemaining;     // per second counted up at the end of a level
    int32_t             m_PointsForAvoidingUndo;
    int32_t             m_PointsPerBoxCleared;          // per box broken or lock removed
    int32_t             m_PointsPerBoxPerEscalation;    // added per escalation level above the first
    int32_t             m_PointsNeedToEarnExtraLife;    // a life each time the score passes a multiple

    int32_t             m_ClearPowerupSelectedAudio;
    int32_t             m_ClearPowerupDeselectedAudio;
    int32_t             m_ClearPowerupChargedAudio;
    int32_t             m_PowerupNotEarnedAudio;
    int32_t             m_TileNotSwapableAudio;
    int32_t             m_TileNotDeletableAudio;
    int32_t             m_SwapableAlreadyInProgressAudio;
    int32_t             m_SwapDidNotMatchAudio;
    int32_t             m_SelectAudio;
    int32_t             m_RotateAudio;
    int32_t             m_DeleteGemToolUsedAudio;
    int32_t             m_FinishedLevelAudio;
    int32_t             m_BoardFadeOutAudio;
    int32_t             m_LevelCompleteFadeInAudio;
    int32_t             m_LevelStatsFadeInAudio;
    int32_t             m_BonusTimeCountUpAudio;
    float               m_BonusTimeCountUpRepeatInterval; // seconds between repeats of the count-up cue
    int32_t             m_BonusAddedToScoreAudio;
    int32_t             m_LevelStatsFadeOutAudio;
    int32_t             m_BoardFadeInAudio;
    int32_t             m_BoardReadyToPlayAudio;
    int32_t             m_FishProgressFlashingAudio;
    int32_t             m_NewFishEnabledAudio;
    int32_t             m_NewFishPartialyEnabledAudio;
    int32_t             m_ExtraLifeEarnedAudio;
    int32_t             m_TimeAlmostUpWarningAudio;
    int32_t             m_TimeExtendedAudio;
    int32_t             m_GameOverAudio;
    int32_t             m_TimesUpAudio;
    int32_t             m_MatchedAudio;
    int32_t             m_LockRemovedAudio;
    int32_t             m_BoxDestroyedAudio;
    int32_t             m_StrongBoxDestroyedAudio;
    int32_t             m_BoxRestoredAudio;
    int32_t             m_StrongBoxRestoredAudio;
    int32_t             m_ZuZodeSpawnPressedAudio;

    CArrayPOD<int32_t>  m_ProgressAudioIndex;           // cues of escalation levels 1, 2, ...; the last repeats
    int32_t             m_ProgressStoppedAudio;         // the escalation ended for want of progress
    float               m_MaxSecondsBetweenProgressToEscalate; // longest pause that keeps the escalation
    uint32_t            m_RequireConsecutiveProgressToEscalate; // a swap without progress resets it
};

// "Brinewick Rules" of the general objects, looked up once and class-checked at every call; a
// missing name, an object of another class or one that could not be loaded ends the program.
// Callers use it at each use and keep no pointer: the list may unload the object.
CBrinewickRules*        GetGameRules();
