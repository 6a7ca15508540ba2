// The time bonus as the board sees it.
#include "PlayfieldTimeBonus.h"

#include "Playfield.h"

float GetSecondsCountedOffByTimeBonus()
{
    CBrinewickPlayfield* playfield = GetCurrentPlayfield();
    return playfield ? playfield->GetCountedSeconds() : 0.0f;
}
