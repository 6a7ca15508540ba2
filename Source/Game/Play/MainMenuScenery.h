// The scene behind the main menu, set up by the game object and by the pause menu's way back to
// it.
#pragma once

class CBrinewickPlayfield;

// Background definition 0 with its automatic sprites, and ten fish.
void                    SetUpMainMenuScenery(CBrinewickPlayfield* playfield);
