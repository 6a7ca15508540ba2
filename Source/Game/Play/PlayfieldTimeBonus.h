// What the board in play asks of the playfield's end-of-level time bonus.
#pragma once

// The seconds the end-of-level time bonus has counted off the board in play so far; 0 without a
// playfield.
float                   GetSecondsCountedOffByTimeBonus();
