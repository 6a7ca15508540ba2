// Level-set files handed to the program (arguments ending in ".qzt") are offered for
// installation into the per-user "Levels" folder before the screen opens.
#pragma once

// True when the argument's extension, from its last ".", is ".qzt" in any case.
bool        IsLevelSetPath(const char* path);
// Asks, then copies the file to "<user folder>/Levels/<name>", its "%20"s turned into spaces.
// The copy lands under its name only once complete; a failed copy leaves nothing behind.
void        InstallLevelSet(const char* path);
