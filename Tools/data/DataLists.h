// The object lists over the game's data, named and placed as the game's start-up gives them, for
// the data tool and for the checker of the packed data.
#pragma once

class CFrameList;

// The game's list of interface textures ("User Interface Textures"): stand-alone frames built
// with a chain that only changes the bit depth.
CFrameList*     GetUserInterfaceTextures();

// Gives every list its name and folder: the fonts' files first, then frames, overlay sets, fonts,
// skin themes, sequences and the interface textures. Run once the file system is started.
void            RegisterDataLists();
