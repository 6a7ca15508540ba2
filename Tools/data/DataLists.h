// The object lists over the game's data, named and placed as the game's start-up gives them, for
// the data tool and for the checker of the packed data.
#pragma once

// The game's list of interface textures ("User Interface Textures"), GetUserInterfaceTextures.
#include "Brinewick.h"

#include <string>
#include <vector>

// Starts the engine over a packed archive as the game starts: the archive as "Data.ZIP" in a
// resource folder below the work folder, the per-user folder (below the work folder too) as the
// working folder with the data root "Data", the game's frame options, the blit tables and the
// lists. Changes the process for good (environment, working folder, engine state). False with
// the reason when the archive does not mount.
bool            StartOverArchive(const std::string& archive, const std::string& workFolder, std::string& error);

// Gives every list its name and folder: the fonts' files first, then frames, overlay sets, fonts,
// skin themes, sequences, particle generators, the interface textures, the tile style sheets, the sounds (listed
// anew at each call), the HUD positions and the general objects. Run once the file system is started.
void            RegisterDataLists();

// The cue list: the authored cues, then a plain cue for every other sound. Run once, after the
// last RegisterDataLists, when every cue text and sound is in place.
void            RegisterCueList();

// The property lines of an object text (source) that the engine's reader did not place: those
// whose name (before the "=", ignoring case) appears on no line of the text the engine wrote back
// for the object (written). The reader skips a name it does not know without a word, so a line
// written with the editor's group ("Image/Center Hot Spot") or misspelt would be lost quietly.
std::vector<std::string> FindUnreadLines(const std::string& source, const std::string& written);
