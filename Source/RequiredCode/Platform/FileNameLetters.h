// The letters of a file name on disk, for the look-ups and orders that ignore case. A name that
// is well-formed UTF-8 (what the game writes and the desktop shows) is read as UTF-8; any other
// name, such as one an earlier version wrote as Latin-1 bytes, one letter per byte. So "Rêves"
// in UTF-8 and "R\xEAves" in Latin-1 are the same name, and equal names may differ in length.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The letter folded to its small form: ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic
// capitals; every other letter as it is.
uint32_t    FoldFileNameLetter(uint32_t letter);
// Whether the whole name is well-formed UTF-8 (ASCII included).
bool        IsUtf8FileName(const char* name);
// Whether two names hold the same letters once folded.
bool        SameFileNameIgnoringCase(const char* a, const char* b);
// Orders names by their folded letters; 0 only for names SameFileNameIgnoringCase calls equal.
int         CompareFileNamesIgnoringCase(const char* a, const char* b);
