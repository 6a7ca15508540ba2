// Folder operations that hand back the engine's own strings and arrays or go through the file
// layer: sorted folder listings, path case on an 8-bit string, and the folder-wide delete and copy
// of data files.
#pragma once

#include <stdint.h>

class CJString;
template <class T> class CArray;

bool        ResolvePathCase(CJString& path);              // ResolvePathCase on an 8-bit string

// Appends to `names` the entries of a folder other than "." and "..", only those whose names
// begin with the prefix (ignoring case) when one is given, sorted by name ignoring case (letters
// as FileNameLetters.h reads them; names equal but for case in byte order), so a listing never
// depends on the order of the disk. The
// folder's own spelling is corrected first. False when the folder cannot be opened.
bool        ListFolderSorted(const char* folder, const char* prefix, CArray<CJString>& names);

// The files (no sub-folders) of a data folder, through the file layer: deleted, the write
// protection cleared first when asked; or those with the extension ("" for all) copied into the
// target folder under their own names. Each answers how many files it deleted or copied.
uint32_t    DeleteAllFilesInFolder(const char* folder, bool clearWriteProtection);
uint32_t    CopyAllFilesInFolder(const char* folder, uint32_t openFlags, const char* target,
                                 uint32_t copyFlags, const char* extension);

// Moves a damaged file out of the way under the first free name of "<path>.damaged",
// "<path>.damaged.1", "<path>.damaged.2", ... so that the next save starts afresh while every
// earlier set-aside copy (the one most likely to hold what the user had) stays untouched: an
// existing name is never replaced, even by a file appearing between the look and the move.
// The path is used as it is spelt; `setAside` receives the name chosen (the last one tried on a
// failure). False, with errno set, when the file could not be moved.
bool        SetAsideDamagedFile(const char* path, CJString& setAside);

// Why what lies under a path (spelt as on disk) is no ordinary file: a folder, a pipe or a device
// (opening one may wait for ever), a link to a file that is not there, or a path that cannot be
// looked at. Empty for an ordinary file and when nothing is there. A reader that took such a thing
// for a missing file would let every save fail, or replace it, without a word.
CJString    WhyPathIsNoOrdinaryFile(const char* onDiskPath);
// Why an ordinary file under the path cannot be opened for reading; empty when it can, and when
// nothing is there (a file standing where one of the path's folders should be included).
CJString    WhyFileCannotBeRead(const char* onDiskPath);
// Why what lies under a path (spelt as on disk) is no folder whose entries can be listed: a file,
// a link to nothing, a folder the process may not read. Empty for such a folder and when nothing
// is there.
CJString    WhyFolderCannotBeListed(const char* onDiskPath);
