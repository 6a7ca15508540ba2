// The heads-up display around the board: its buttons and icons take presses before the board does.
//
// Stand-in until the heads-up display is built: a display without icons, which takes no press.
#pragma once

#include "Point.h"

#include <stdint.h>

class CHud
{
public:
    // A press of the player at the screen point; true when the display used it.
    bool                HandlePress(uint32_t player, const CPoint& point);
};

// The game's one display, made on first use.
CHud*                   GetHud();
