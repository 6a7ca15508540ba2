// What the board in play asks of the playfield's end-of-level time bonus.
#pragma once

// The seconds the end-of-level time bonus has counted off the board in play so far. There is no
// playfield in the game yet, so nothing has been counted off: 0.
float                   GetSecondsCountedOffByTimeBonus();
