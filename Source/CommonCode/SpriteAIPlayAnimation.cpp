/*
 * Steps a sprite through the frames of its sequence, once per Update. The playing state lives in
 * the sprite, as a whole frame index and a fractional position that are written together; the
 * behaviours hold only their speed. A sequence without frames leaves the sprite as it is, and the
 * next behaviour in the chain is updated in either case.
 */
#include "SpriteAIPlayAnimation.h"

#include "MathUtil.h"
#include "Sequence.h"
#include "Sprite.h"

// The frame index is unsigned in the sprite, but these steps compare it as a signed value: a
// backwards step below frame 0 shows as negative.
namespace {

// Rounds down where a cast would round towards zero: -0.25 gives -1, which the callers need to
// notice a step below frame 0.
int32_t FloorIndex(float position)
{
    return FloorToInt(double(position));
}

} // namespace

CSpriteAIPlayAnimation::CSpriteAIPlayAnimation(float speed)
    : CSpriteAI(1, 1), m_Speed(speed), m_WholeStep(speed == 1.0f)
{
}

void CSpriteAIPlayAnimation::Update(CSprite* sprite, uintptr_t argument)
{
    const uint32_t count = sprite->GetSequence()->GetFrameCount();
    if (count != 0) {
        const int32_t signedCount = int32_t(count);
        if (m_WholeStep) {
            // Counts from the frame index, not from the position, so any fraction left in the
            // position is dropped.
            int32_t index = int32_t(sprite->m_FrameIndex) + 1;
            if (index >= signedCount)
                index = 0;
            sprite->m_FrameIndex = uint32_t(index);
            sprite->m_AnimationPosition = float(index);
        } else {
            float position = sprite->m_AnimationPosition + m_Speed;
            int32_t index = FloorIndex(position);
            // With 8 frames, 7.5 + 0.75 = 8.25 becomes 0.25 and frame 0; keeping the fraction
            // keeps the pace even. One wrap suffices only while the speed is no larger than the
            // frame count.
            if (index >= signedCount) {
                position = position - float(count);
                index = FloorIndex(position);
            }
            // Playing backwards, 0.25 - 0.5 = -0.25 has index -1 and becomes 7.75, frame 7 of 8.
            if (index < 0) {
                position = position + float(count);
                index = FloorIndex(position);
            }
            sprite->m_AnimationPosition = position;
            sprite->m_FrameIndex = uint32_t(index);
        }
    }
    if (m_pNext)
        m_pNext->Update(sprite, argument);
}

CSpriteAIPlayAnimationOnce::CSpriteAIPlayAnimationOnce(float speed)
    : CSpriteAI(1, 1), m_Speed(speed), m_WholeStep(speed == 1.0f)
{
}

void CSpriteAIPlayAnimationOnce::Update(CSprite* sprite, uintptr_t argument)
{
    const uint32_t count = sprite->GetSequence()->GetFrameCount();
    if (count != 0) {
        int32_t index;
        float position;
        if (m_WholeStep) {
            index = int32_t(sprite->m_FrameIndex) + 1;
            position = float(index);
        } else {
            position = sprite->m_AnimationPosition + m_Speed;
            index = FloorIndex(position);
            if (position < 0.0f) {
                index = 0;
                position = 0.0f;
                sprite->AddFlags(SPRITE_DEAD);
            }
        }
        // With 8 frames the sprite dies on the step that would reach 8, not on the one that
        // reaches 7, so the last frame gets its turn.
        if (index >= int32_t(count)) {
            index = int32_t(count) - 1;
            position = float(index);
            sprite->AddFlags(SPRITE_DEAD);
        }
        sprite->m_FrameIndex = uint32_t(index);
        sprite->m_AnimationPosition = position;
    }
    // The rest of the chain still runs in the update that marked the sprite dead.
    if (m_pNext)
        m_pNext->Update(sprite, argument);
}
