// The swimming fish the scene benchmarks share: each shown at once, in the playfield's front,
// middle and back lists in turn.
#pragma once

#include "FishAI.h"
#include "Frame.h"
#include "LayeredSprite.h"
#include "PixelColor.h"
#include "Playfield.h"
#include "SpriteList.h"

#include <stdint.h>

// A picture of the size: rows above `opaqueFrom` clear, and every fourth band of 8 columns of the
// rest cut out (unless opaqueFrom is 0), so that the blends meet clear, opaque and edge pixels.
inline CFrame* ScenePicture(uint32_t width, uint32_t height, uint32_t opaqueFrom, uint8_t shade)
{
    CFrame* picture = new (__FILE__, __LINE__) CFrame;
    picture->Create(width, height, 32);
    picture->Fill(CPixelColor(0, 0, 0, 0));
    for (uint32_t y = opaqueFrom; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            if (opaqueFrom == 0 || (x / 8) % 4 != 0)
                picture->SetPixel(int32_t(x), int32_t(y), CPixelColor(shade, uint8_t(x), uint8_t(y), 255));
    return picture;
}

// The fish, each shown at once, in the playfield's front, middle and back lists in turn.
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
