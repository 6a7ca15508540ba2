// What the game object and the quit path ask of the sound layer, installed by the program before
// it creates the game.
#pragma once

// Sets the game object's sound hooks (open the device, load the sound list, advance the device's
// frame, play a named sound, the shutdown callbacks, close the device) and the quit path's step
// that stops every playing sound. Each does nothing while there is no device.
void InstallSoundHooks();
