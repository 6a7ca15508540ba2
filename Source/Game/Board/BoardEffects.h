// The designer's table of what the board shows when things happen on it: for each board event an
// animation sequence and a particle generator, the timing of the remaining-box hint, the pictures
// of the selected and hovered cell, and the range of box edges the level editor steps through.
// One object, "Board Effects" of the general objects; it holds only names and numbers.
#pragma once

#include "Object.h"

#include <stdint.h>

class CBoardEffects : public CObject
{
    DECLARE_CLASS_INFO(CBoardEffects, CObject)
public:
                        CBoardEffects();
                        ~CBoardEffects() override           { DestructOwnProperties(); }

    // Seconds between two remaining-box hints with that many incomplete playable cells left:
    // the short delay at or below the threshold, the long delay above it.
    float               GetBoxRemainingHintDelay(uint32_t incompleteCells) const;
    // A cell's "Background Art" (frame index, 0 none) stepped by the signed step within first box
    // edge .. last box edge: from none, a step of 1 or more gives the first edge and any other the
    // last; from a picture, picture + step, or none when that leaves the range. None when the
    // object names no range.
    int32_t             StepBoxEdge(int32_t art, int32_t step) const;

    // Sequence and generator members are list indexes, -1 for none; pictures are frame indexes,
    // -1 for none.
    int32_t             m_BoxRemainingHintSequence;
    int32_t             m_BoxRemainingHintParticles;
    float               m_BoxRemainingHintLongDelay;        // seconds between hints
    uint32_t            m_ShortDelayBoxCountThreshold;      // at most this many boxes left: the short delay
    float               m_BoxRemainingHintShortDelay;       // seconds between hints near the end
    int32_t             m_BoxDestroyedSequence;
    int32_t             m_BoxDestroyedParticles;
    int32_t             m_StrongBoxDestroyedSequence;
    int32_t             m_StrongBoxDestroyedParticles;
    int32_t             m_BoxRestoredSequence;
    int32_t             m_BoxRestoredParticles;
    int32_t             m_StrongBoxRestoredSequence;
    int32_t             m_StrongBoxRestoredParticles;
    int32_t             m_LockRemovedSequence;
    int32_t             m_LockRemovedParticles;
    int32_t             m_GemMatchedSequence;
    int32_t             m_GemMatchedParticles;
    int32_t             m_GemDeletedSequence;
    int32_t             m_GemDeletedParticles;
    int32_t             m_SwapHintVerticalSequence;
    int32_t             m_SwapHintVerticalParticles;
    int32_t             m_SwapHintHorizontalSequence;
    int32_t             m_SwapHintHorizontalParticles;
    int32_t             m_TileSelected;                     // drawn on a player's selected cell
    int32_t             m_TileHover;                        // drawn on the cell under a player's cursor
    int32_t             m_FirstBoxEdge;                     // first picture of the editor's range
    int32_t             m_LastBoxEdge;                      // last picture of that range
};

// "Board Effects" of the general objects, looked up once and class-checked at every call; a
// missing name, an object of another class or one that could not be loaded ends the program.
CBoardEffects*          GetBoardEffects();
