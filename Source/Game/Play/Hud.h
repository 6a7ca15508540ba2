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

    // ---- the end-of-level screens' calls -----------------------------------------------------------
    // The statistics panel starts to show: the display follows the panel's fade at its
    // end-of-level place.
    void                ShowEndOfLevel();
    // The end-of-level sequence is over: the display stays hidden until the next level.
    void                Hide();
    bool                IsShownAtEndOfLevel() const         { return m_EndOfLevel; }
    bool                IsHidden() const                    { return m_Hidden; }

private:
    bool                m_EndOfLevel = false;
    bool                m_Hidden = false;
};

// The game's one display, made on first use.
CHud*                   GetHud();
