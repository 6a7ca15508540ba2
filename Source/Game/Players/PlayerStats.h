// A player profile and its progress in each level set it has touched.
#pragma once

#include "ArrayPOD.h"
#include "GameStats.h"
#include "JString.h"

#include <stdint.h>

class CSuspendedGameStats;

// The longest name the name box lets a player type. A longer one in "Stats.dat" comes from damage
// or a hand edit, and would fill the screen wherever the name is shown.
const uint32_t kMaxPlayerNameLength = 16;

// Level records are kept for levels below this number only (999 stands for "every level" of a set).
const uint32_t kMaxLevelRecords = 1000;

// One player's progress and statistics in one level set, found by the set's file name.
class CPlayerStatsForBoardSet : public CObject
{
    DECLARE_CLASS_INFO(CPlayerStatsForBoardSet, CObject)
public:
                        CPlayerStatsForBoardSet();
                        ~CPlayerStatsForBoardSet() override { DestructOwnProperties(); }

    bool                IsLevelCompleted(uint32_t level) const;
    // Offers the next level first and raises "Highest Board Completed" (never lowers it), then
    // saves the statistics. 999 marks every level of a set completed.
    void                RecordLevelCompleted(uint32_t level);
    void                SetLevelToPlayNext(uint32_t level)  { m_LevelToPlayNext = level; }    // no save
    // The level's record; default records are appended up to it. No save. Null for a level at or
    // beyond kMaxLevelRecords, which no level set reaches: a number that large comes from damaged
    // data and must not grow the records by billions.
    CLevelStats*        GetLevelStats(uint32_t level);
    // Archived games with strictly more points.
    uint32_t            CountGamesScoringAbove(uint32_t points) const;

    CJString            m_BoardSetName;         // the set's file-name part
    uint32_t            m_LastSelectedStartingBoard;    // stored and read back, nothing else
    CArrayPOD<CGameStats*> m_AllGamesPlayed;    // owned; games that qualified for the high scores
    CArrayPOD<CLevelStats*> m_LevelStats;       // owned; element i: level i
    CGameStats          m_CareerTotals;         // sum of the finished games in this set
    CGameStats          m_CareerBest;           // per-field best of them
    CGameStats*         m_pWinTotals;           // owned; the totals at the first win, null before
    CSuspendedGameStats* m_pSuspendedGame;      // owned; null when none
    uint32_t            m_LevelToPlayNext;      // 0-based level the level menu offers first
    uint32_t            m_HighestBoardCompleted;    // 1 + the highest completed level; 0: none
};

// One player profile.
class CPlayerStats : public CObject
{
    DECLARE_CLASS_INFO(CPlayerStats, CObject)
public:
                        CPlayerStats();
                        ~CPlayerStats() override            { DestructOwnProperties(); }

    // The record for an item of the level-set list, made (empty, not saved) when missing; -1 is
    // the set the current player selected. Never null.
    CPlayerStatsForBoardSet* GetBoardSetStats(int32_t boardSet);

    CJString            m_Name;                 // unique among the players, ignoring case
    int32_t             m_SelectedBoardSet;     // index into the level-set list
    CArrayPOD<CPlayerStatsForBoardSet*> m_StatsForBoardSets;    // owned; in order of first use
};
