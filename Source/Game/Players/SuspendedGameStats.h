// A game left in the middle: its figures at that moment, the level to resume and, when the
// level is to go on where it stood, a copy of its board.
#pragma once

#include "GameStats.h"

class CBoardLayout;

class CSuspendedGameStats : public CGameStats
{
    DECLARE_CLASS_INFO(CSuspendedGameStats, CGameStats)
public:
                        CSuspendedGameStats();
                        ~CSuspendedGameStats() override     { DestructOwnProperties(); }

    CBoardLayout*       m_pBoardLayout;         // owned; null: the level restarts from its beginning
    uint32_t            m_ScoreAtLevelStart;    // the game's score when the level began
    uint32_t            m_LevelNumber;          // 0-based level to resume
};
