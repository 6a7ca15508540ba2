// The swimming fish the scene benchmarks share: each shown at once, in the playfield's front,
// middle and back lists in turn.
#pragma once

#include "FishAI.h"
#include "LayeredSprite.h"
#include "Playfield.h"
#include "SpriteList.h"

#include <stdint.h>

inline void AddBenchFish(CBrinewickPlayfield* playfield, uint32_t count, int32_t leftSequence, int32_t rightSequence)
{
    CSpriteList* lists[] = { playfield->GetFrontSprites(), playfield->GetMiddleSprites(),
                             playfield->GetBackSprites() };
    for (uint32_t i = 0; i < count; ++i) {
        CFishAI* fish = new (__FILE__, __LINE__) CFishAI;
        fish->m_LeftSequenceIndex = leftSequence;
        fish->m_RightSequenceIndex = rightSequence;
        CLayeredSprite* sprite = new (__FILE__, __LINE__) CLayeredSprite;
        sprite->AddAI(fish);
        fish->SetLayer(sprite, int32_t(i % 3));
        sprite->SetVisible(true);
        lists[i % 3]->AddToFront(sprite);
    }
}
