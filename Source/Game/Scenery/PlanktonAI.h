// Plankton: a looping animation that drifts slowly across the upper 480 pixels of the scene and
// comes back in at the left or top edge after passing the right or bottom one.
#pragma once

#include "SpriteAIBackground.h"

#include <stdint.h>

class CPlanktonAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CPlanktonAI, CSpriteAIBackground)
public:
                        CPlanktonAI();
                        ~CPlanktonAI() override             { DestructOwnProperties(); }

    // No slow-down, a random velocity and place, one layer at a random animation position; the
    // sprite is a layered sprite.
    void                Init(CSprite* sprite) override;
    // The layer loops; past the right edge, then past the bottom edge (both judged by the position
    // before either wrap), the plankton wraps.
    void                Update(CSprite* sprite, uintptr_t argument) override;

    // The bounds are the scene's, whatever the screen's size.
    static constexpr int32_t kRightEdge = 800;
    static constexpr int32_t kBottomEdge = 480;

    int32_t             m_Sequence;             // "Sequence": sequence-list index
    float               m_MinSpeed;             // "Min Speed": pixels per second, each component
    float               m_MaxSpeed;             // "Max Speed"
};
