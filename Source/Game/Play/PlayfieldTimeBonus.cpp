// The time bonus as the board sees it.
#include "PlayfieldTimeBonus.h"

float GetSecondsCountedOffByTimeBonus()
{
    return 0.0f;
}
