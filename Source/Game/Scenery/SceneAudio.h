// Sounds of the scene: entries of the sound bank played by index, by name or by a name that a
// message stream carries (the message type "!PlayAudioFromStream"), each at its recorded pitch and
// loudness.
#pragma once

#include <stdint.h>

class CNetworkMessageStream;

// Reads one sound-bank name from the stream (through the stream's item tables) and plays that
// entry. False when the stream held no complete name.
bool    PlayAudioFromStream(CNetworkMessageStream& stream);
// Entries 0 and -1 stand for no sound: they play nothing.
void    PlayAudioByIndex(int32_t index);
// The sound-bank entry of that name, unless it is entry 0 or the name is unknown.
void    PlayAudioByName(const char* name);
