// Every call the game object makes into the playfield, in one place. The game object owns the
// one playfield and passes it; it never calls these without one.
#pragma once

#include "MainMenuScenery.h"         // SetUpMainMenuScenery, which the pause menu calls too

#include <stdint.h>

class CBoardLayout;
class CBrinewickPlayfield;
class CFrameInterface;

// Start-up makes the one playfield; null while the game has none.
CBrinewickPlayfield*    CreatePlayfieldAtStartUp();
// The game object's destruction: the playfield goes with it.
void                    DestroyPlayfield(CBrinewickPlayfield* playfield);
// One simulation step of the board game.
void                    UpdatePlayfield(CBrinewickPlayfield* playfield, float seconds);
// Layer 0 (the background picture) or 1 (picture, overlays, board and tiles) into a frame clipped
// to the cells being re-rendered.
void                    DrawPlayfieldLayer(CBrinewickPlayfield* playfield, CFrameInterface* frame, uint32_t layer);
// The board's opaque static cells as the composition frame's cover for the picture about to be
// drawn (none while the level editor is open).
void                    DeclarePlayfieldCover(CBrinewickPlayfield* playfield, CFrameInterface* frame);
// The moving scenery over the restored composition frame.
void                    DrawPlayfieldBackgroundSprites(CBrinewickPlayfield* playfield, CFrameInterface* frame);
// The board's moving parts, the end-of-level screens and the heads-up display.
void                    DrawPlayfield(CBrinewickPlayfield* playfield, CFrameInterface* frame);
// The players' cursors, over the windows.
void                    DrawPlayfieldPlayerCursors(CBrinewickPlayfield* playfield, CFrameInterface* frame);
// A new game from the level queued on the command queue: it starts with the next update.
void                    QueueNewGame(CBrinewickPlayfield* playfield, uint32_t level);
// In play, with no tutorial window open and no pause running.
bool                    CanPlayfieldPause(CBrinewickPlayfield* playfield);
// The board in play; null when there is none.
CBoardLayout*           GetPlayfieldBoard(CBrinewickPlayfield* playfield);
