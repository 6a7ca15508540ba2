// The statistics records of the player data: one game (also the form of sums and bests) and one
// player's records on one level.
#pragma once

#include "Object.h"

#include <stdint.h>

// The figures of one game. The game in progress is one; sum records ("Career Totals", "All
// Players Totals") and best records ("Career Best", "All Players Best") use the same fields.
class CGameStats : public CObject
{
    DECLARE_CLASS_INFO(CGameStats, CObject)
public:
                        CGameStats();
                        ~CGameStats() override              { DestructOwnProperties(); }

    // Adds a finished game into this sum record: points, seconds, meter counts summed, the
    // higher end level kept, start and extra lives set to 0; "Games Finished" is left alone.
    void                AddToTotals(const CGameStats* game);
    // Merges a finished game into this best record: every field the larger of the two, the
    // start set to 0, and "Games Finished" counting the game in. Before its first game the
    // record's extra lives count as 0, not as their default 3.
    void                MergeBest(const CGameStats* game);

    uint32_t            m_StartingBoardNumber;  // 0-based level the game started at
    uint32_t            m_EndingBoardNumber;    // 0-based level the game ended on
    uint32_t            m_PointsScored;
    float               m_SecondsPlayed;        // summed every update while a level runs
    uint32_t            m_ExtraLives;           // left; 3 at the start of a game
    uint32_t            m_GamesFinished;        // finished games counted into this record
    uint32_t            m_TimesMeterMaxed;      // the progress meter reached its last step
    uint32_t            m_MatchesWhenMaxed;     // progress steps beyond that last step
};

// One player's records on one level of a set.
class CLevelStats : public CObject
{
    DECLARE_CLASS_INFO(CLevelStats, CObject)
public:
                        CLevelStats();
                        ~CLevelStats() override             { DestructOwnProperties(); }

    uint32_t            m_BestScored;           // 0: none yet
    float               m_FastestTime;          // seconds to complete the level; 0: none yet
    uint32_t            m_TimesFailed;          // the level timer ran out
};
