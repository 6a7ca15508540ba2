// The two stock behaviours that play a sprite's animation: one loops it in either direction, the
// other plays it once and then marks the sprite dead, so that its list deletes it.
#pragma once

#include "SpriteAI.h"

// Loops the animation. A speed of exactly 1.0 steps one whole frame per update; any other speed
// moves a fractional position (negative plays backwards), wrapping once per update.
class CSpriteAIPlayAnimation : public CSpriteAI
{
public:
    explicit            CSpriteAIPlayAnimation(float speed);

    // Advances the frame, then passes the update on along the chain.
    void                Update(CSprite* sprite, uintptr_t argument) override;

    float               GetSpeed() const                { return m_Speed; }

protected:
    float               m_Speed;        // frames per update
    bool                m_WholeStep;    // the speed was exactly 1.0
};

// Plays the animation once. Past either end it stops on the end frame and marks the sprite dead;
// the list then deletes it in the same update, so the end state is never drawn.
class CSpriteAIPlayAnimationOnce : public CSpriteAI
{
public:
    explicit            CSpriteAIPlayAnimationOnce(float speed);

    void                Update(CSprite* sprite, uintptr_t argument) override;

    float               GetSpeed() const                { return m_Speed; }

protected:
    float               m_Speed;
    bool                m_WholeStep;
};
