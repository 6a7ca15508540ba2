// The tuning of the passage from one board to the next: the fade wave that shows and hides a
// board, the pauses and rates of the end-of-level statistics and the texts of the one-minute time
// warning (one object, "Board Transition Options" of the general objects); and the channel
// settings, a small settings file whose "Channel" section can replace a few texts and web
// addresses of the menus.
#pragma once

#include "LocalizedTextTable.h"
#include "Object.h"

#include <stdint.h>

class COptionsFile;

class CBoardTransitionOptions : public CObject
{
    DECLARE_CLASS_INFO(CBoardTransitionOptions, CObject)
public:
                        CBoardTransitionOptions();
                        ~CBoardTransitionOptions() override { DestructOwnProperties(); }

    // Times are seconds. The texts keep the English text and its translation; readers show the
    // translation.
    float               m_DelayAfterLastMove;           // pause between completing the board and its fade-out
    float               m_FadeInTile;                   // one cell's whole fade in or out
    float               m_SpreadToNeighborThreshold;    // progress at which a cell starts its side neighbours
    float               m_SpreadToDiagonalNeighborThreshold;
    float               m_FadeInLevelCompleteStatsFor;  // each end-of-level panel's fade
    float               m_DelayBetweenCompleteAndStats;
    float               m_DelayBeforeBonusStartsCounting;
    float               m_CountBonusSecondsPerSecond;
    float               m_DelayBeforeBonusAddedToScore;
    float               m_ShowFinalStatsFor;
    CTranslatableString m_TimeWarningTitle;
    CTranslatableString m_TimeWarningMessage;           // "%d[NumLives]": the extra lives left
    CTranslatableString m_TimeWarningOneLifeMessage;
    CTranslatableString m_ExtendTimeButton;
    CTranslatableString m_ExtendTimeInfo;               // "%d[ExtraMinutes]": the minutes bought
    CTranslatableString m_ContinueButton;
    CTranslatableString m_ContinueInfo;
    CTranslatableString m_SkipButton;
    CTranslatableString m_SkipInfo;
};

// "Board Transition Options" of the general objects, looked up once and class-checked at every
// call; a missing name, an object of another class or one that could not be loaded ends the
// program.
CBoardTransitionOptions* GetBoardTransitionOptions();

// "Data2.dat", section "Channel": made (and the file imported from the resource folder) on the
// first call, kept for the rest of the run. Readers fill their text with the default first; a
// missing key or file leaves it.
COptionsFile*           GetChannelSettings();
// Tests: the next call makes and imports the settings afresh (a forked test inherits its
// parent's).
void                    ForgetChannelSettings();
