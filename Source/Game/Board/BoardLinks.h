// What the board data asks of the play above it: the level in play (a completed board is marked
// completed in the stored level set too), the seconds the end-of-level time bonus has counted
// off (the countdown bar runs down with them) and a redraw of the whole screen (the Flocktap
// rules' mode changes the board's colouring). The playfield installs the answers before main
// runs; until then there is no level in play, nothing counted off and nobody to redraw.
#pragma once

#include <stdint.h>

struct SBoardLinks
{
    // False without a playfield; else the playfield's 0-based level into *level.
    bool    (*m_GetLevelInPlay)(uint32_t* level);
    float   (*m_GetSecondsCountedOffByTimeBonus)();
    void    (*m_InvalidateScreen)();
};

// Replaces every answer at once; members left null answer as above.
void                    SetBoardLinks(const SBoardLinks& links);
const SBoardLinks&      GetBoardLinks();

namespace BoardLinks {
bool    GetLevelInPlay(uint32_t* level);
float   GetSecondsCountedOffByTimeBonus();
void    InvalidateScreen();
} // namespace BoardLinks
