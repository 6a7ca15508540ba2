// Level programmes of the data tool: one object text per run of boards under Data/Levels gives the
// seed and the ramp of a run of boards (how many, from which level on locks, the undo tile, double
// locks and strong boxes come in, how big the boards grow and how many seconds a box break is
// given). The tool grows each board from the seed: a mirrored shape from a family of shapes, every
// playable cell on a line of three playable cells, spawn points on top of every column piece,
// every cell prefilled, locks only where gravity still reaches every cell below them, the time
// from the box breaks, and the board marked as completed in its shipped form unless the run
// says otherwise (the "Template" that a new user-made set is filled with starts untested).
#pragma once

#include "JString.h"
#include "Object.h"

#include <stdint.h>
#include <string>
#include <vector>

class CBoardLayout;

class CLevelProgramme : public CObject
{
    DECLARE_CLASS_INFO(CLevelProgramme, CObject)
public:
                        CLevelProgramme();
                        ~CLevelProgramme() override;

    // Board n (1-based) of the run, new; the caller owns it. Tile styles are left empty.
    CBoardLayout*       MakeBoard(uint32_t level) const;
    // The board files' names: "Board Names" with "##" replaced by the two-digit level number.
    std::string         GetBoardName(uint32_t level) const;

    CJString            m_BoardNames;       // "Standard ##": board files; empty: embedded in "Level Set"
    CJString            m_LevelSet;         // the item of the level-set list the boards go into
    uint32_t            m_Seed;
    uint32_t            m_LevelCount;
    uint32_t            m_OpenLevels;       // the first levels: small open shapes (the tutorials)
    uint32_t            m_FirstLockedLevel;
    uint32_t            m_FirstUndoLevel;
    uint32_t            m_FirstDoubleLockLevel;
    uint32_t            m_FirstDoubleCompletionLevel;
    uint32_t            m_HardestFrom;      // from here on the largest boards and the least time
    uint32_t            m_SmallestSize;     // columns and rows of the first boards
    uint32_t            m_LargestSize;      // at most 12: the board must stay clear of the HUD
    float               m_FirstSecondsPerBreak;
    float               m_LastSecondsPerBreak;
    float               m_MinimumMinutes;
    uint32_t            m_MarkCompleted;    // 1: the boards ship as completed in their form; 0: untested
};
