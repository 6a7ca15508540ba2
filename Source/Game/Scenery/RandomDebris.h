// Drifting debris: a looping animation that crosses the scene in a random direction and, past an
// edge, comes back in over the opposite one with a fresh random velocity.
#pragma once

#include "SpriteAIBackground.h"

#include <stdint.h>

class CRandomDebrisAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CRandomDebrisAI, CSpriteAIBackground)
public:
                        CRandomDebrisAI();
                        ~CRandomDebrisAI() override         { DestructOwnProperties(); }

    // No slow-down, a random velocity and place, one layer at a random animation position.
    void                Init(CSprite* sprite) override;
    // The layer loops; past an edge the piece wraps to the far side (tests in order, each on the
    // position the ones before it left).
    void                Update(CSprite* sprite, uintptr_t argument) override;

    // Where a piece reappears and how far out it may drift first, in scene pixels.
    static constexpr float kLeftEdge = -100.0f;
    static constexpr float kRightEdge = 900.0f;
    static constexpr float kTopEdge = -100.0f;
    static constexpr float kBottomEdge = 580.0f;
    static constexpr int32_t kPlaceWidth = 800;     // new x in [0, 800]
    static constexpr int32_t kPlaceHeight = 480;    // new y in [0, 480]

    int32_t             m_Sequence;             // "Sequence": sequence-list index
    float               m_MinSpeed;             // "Min Speed": pixels per second
    float               m_MaxSpeed;             // "Max Speed"
    float               m_MinAngle;             // "Min Angle": radians from +x towards +y
    float               m_MaxAngle;             // "Max Angle"

private:
    void                NewVelocity(CSprite* sprite);   // two draws from g_RandomGeneratorB
};
