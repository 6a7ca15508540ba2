/*
 * Gives the playfield its backdrop, then populates it.
 */
#include "MainMenuScenery.h"

#include "Playfield.h"

void SetUpMainMenuScenery(CBrinewickPlayfield* playfield)
{
    playfield->SetupBackground(0, 0);
    // Kind -1 picks randomly; null uses that kind's start.
    for (int fish = 0; fish < 10; ++fish)
        playfield->SpawnFish(nullptr, -1);
}
