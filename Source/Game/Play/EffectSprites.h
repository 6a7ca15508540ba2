// Effect sprites of the playfield: one-shot animations that decorate the board when something
// happens on it (a match, a broken box, a hint), and bursts of them thrown out by a particle
// generator. Each effect plays its sequence once and leaves its list when the animation ends.
// The playfield passes its own sprite lists; everything else comes from the sequence list, the
// particle-generator list and the second shared random generator.
#pragma once

#include "Point.h"
#include "SpriteAIPlayAnimation.h"

#include <stdint.h>

class CSprite;
class CSpriteList;

// The behaviour of an effect sprite: plays the animation once, and counts the living effects,
// so that bursts can thin out while a cascade fills the screen.
class CEffectSpriteAI : public CSpriteAIPlayAnimationOnce
{
public:
    // frameStep: frames per update.
    explicit            CEffectSpriteAI(float frameStep);
                        ~CEffectSpriteAI() override;

    // Behaviours constructed and not yet destroyed, process-wide (main thread only).
    static uint32_t     SGetLiveCount();
};

// One effect sprite at (x, y), linked at the head of the list (not null). The sequence is the sequence
// list's item (an index past the end gives the first item). speed scales the sequence's own rate
// (its frames per second / 60 frames per update); 0 gives a sprite that does not animate and
// never ends. A given velocity becomes the sprite's; a given acceleration becomes the sprite's
// with damping 0.95. The new sprite, or null when the sequence list gives no sequence (it is
// empty, or the item could not be loaded).
CSprite*                SpawnEffectSprite(float speed, int32_t sequenceIndex, int32_t x, int32_t y, CSpriteList* list,
                                          const CFPoint* velocity, const CFPoint* acceleration);

// The effect of a board event at (x, y) in the front list: the sequence played once at its own
// rate, then a burst of the generator spread 20 pixels each way at base angle 0. An index of 0
// or below (the board effects' none) leaves its part out.
void                    SpawnEffect(CSpriteList* frontList, int32_t x, int32_t y, int32_t sequenceIndex,
                                    int32_t generatorIndex);

// A burst of the generator around the centre into the list. Nothing for generator 0, an index
// below 0 or past the end of the generator list, or a generator that could not be loaded.
// Above 500 living effects the particle count shrinks linearly, to none at 1000. The kinds are
// dealt out in proportion to their weights in list order; every random draw comes from
// g_RandomGeneratorB, for each particle in this order: animation rate, x offset, y offset, then,
// for a moving generator, the speed factor and (in a cone narrower than a full turn) the angle.
void                    SpawnParticleBurst(float spreadX, float spreadY, float baseAngle, const CFPoint& centre,
                                           int32_t generatorIndex, CSpriteList* list);
