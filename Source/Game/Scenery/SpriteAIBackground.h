// The base of every behaviour of the scene behind the board (fish, flocks, plankton, debris, timed
// animations, point balloons). Behaviours are data: a configured one is a prototype held by a data
// object, and every scene sprite runs its own clone of it.
#pragma once

#include "Point.h"
#include "SpriteAI.h"

#include <stdint.h>

class CSprite;

// Abstract: registered so that derived classes are found by name, never created itself.
class CSpriteAIBackground : public CSpriteAI
{
    DECLARE_CLASS_INFO(CSpriteAIBackground, CSpriteAI)
public:
    // Concrete scene behaviours pass 1 and 1.
                        CSpriteAIBackground(int32_t setting1, int32_t setting2);
                        ~CSpriteAIBackground() override     { DestructOwnProperties(); }

    // Puts a freshly made sprite at a spawn point (scene pixels) in a behaviour-specific mode;
    // spawners call it after attaching the behaviour. Nothing here.
    virtual void        PlaceAt(CSprite* sprite, const CPoint& spawnPoint, int32_t mode);
};
