// A prop of the scene: it stays at its place showing the first frame of its sequence and plays
// the sequence through once at random intervals.
#pragma once

#include "Point.h"
#include "SpriteAIBackground.h"

#include <stdint.h>

class CAnimateAtInterval : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CAnimateAtInterval, CSpriteAIBackground)
public:
                        CAnimateAtInterval();
                        ~CAnimateAtInterval() override      { DestructOwnProperties(); }

    // No slow-down, the sprite at "Position", one layer on its first frame, a random first wait.
    void                Init(CSprite* sprite) override;
    // Counts the wait down while it is 0 or more; then plays the layer once at the sequence's own
    // speed, goes back to the first frame and draws the next wait.
    void                Update(CSprite* sprite, uintptr_t argument) override;

    int32_t             m_Sequence;             // "Sequence": sequence-list index
    CPoint              m_Position;             // "Position": scene pixels
    float               m_TimeBetweenAnimations;    // "Time Between Animations": seconds
    float               m_TimeVariation;        // "Time Variation": the wait is moved by up to this either way
    float               m_TimeUntilNextAnimation;   // the run-time countdown; below 0 the layer plays

private:
    float               DrawVariation();        // one draw from g_RandomGeneratorA
};
