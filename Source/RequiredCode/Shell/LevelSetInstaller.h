// Level-set files handed to the program (arguments ending in ".qzt") are offered for
// installation into the per-user "Levels" folder before the screen opens.
#pragma once

#include "ArrayPOD.h"
#include "JString.h"

// True when the argument's extension, from its last ".", is ".qzt" in any case.
bool        IsLevelSetPath(const char* path);
// Asks, then copies the file to "<user folder>/Levels/<name>", its "%20"s turned into spaces.
// The copy lands under its name only once complete; a failed copy leaves nothing behind.
void        InstallLevelSet(const char* path);
// The names of the sets installed since the start (without ".qzt"), each handed out once (the next call gives
// none): progress the players still have under such a name belonged to a set deleted before, and
// the game drops it when it reads the players' records, as it does for a set it makes itself.
// The installer runs before the game exists, so the game asks rather than being called.
void        TakeInstalledLevelSetNames(CArray<CJString>& names);   // appended to names
// The text the engine's switches are looked up in: the arguments after the program's name,
// joined by single blanks. Level-set paths are files to open, not switch text (a set named
// "My BuildAllData set.qzt" must not build the data), and neither are the argument at `skip`
// and the one after it (the "--data <folder>" pair; 0 skips nothing).
CJString    JoinSwitchArguments(int count, const char* const* arguments, int skip);
