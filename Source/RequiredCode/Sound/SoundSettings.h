// The user's sound choices, kept in the program's options (GetOptionsFile), applied to the device
// once at start-up right after it opens.
#pragma once

#include <stdint.h>

// Reads the master, effects, mixing-channel, stereo and music settings, corrects an effects volume
// outside 0.5..1.0 and a channel count other than 32 or 5 (writing the corrected value back) and
// applies them to the device. The music attenuation is kept for the music player.
void LoadSoundSettings();

// The music attenuation the settings asked for (-3333 when muted); -1364 until they are loaded.
int32_t GetMusicAttenuationSetting();
