// Where the files of a named frame are: the cache file "Cache/folder/name.Frame" and the object
// file "folder/name.txt". Each is written below the data folder, or at the same relative path
// below the per-user folder when the data folder cannot be written; cache files are looked for in
// the mounted archives, then below the per-user folder, then below the data folder, object files
// below the data folder, then below the per-user folder.
#pragma once

#include "JString.h"

#include <stdint.h>

class CFile;
class CObject;

// A folder and a name that stay below the data folder: neither is absolute and no part is "..".
bool        IsSafeFrameName(const char* folder, const char* name);

// The per-user copy of a data name: "<per-user folder>/<name>"; empty without a per-user folder.
void        MakeUserCopyPath(CJString& path, const char* dataName);

enum ECompiledFrameTarget
{
    COMPILED_FRAME_NOT_OPENED = 0,
    COMPILED_FRAME_IN_DATA,             // the data cache
    COMPILED_FRAME_IN_USER_FOLDER       // the per-user cache
};

// Opens the cache file for writing (through a temporary file, folders created). userPath receives
// the per-user copy's path whichever was opened.
ECompiledFrameTarget OpenCompiledFrameForWriting(CFile& file, const char* folder, const char* name,
                                                 CJString& userPath);
// Opens the first cache file found for reading; false when there is none.
bool        OpenCompiledFrameForReading(CFile& file, const char* folder, const char* name);

enum ECompiledFrameLocation
{
    COMPILED_FRAME_NOWHERE = 0,
    COMPILED_FRAME_ARCHIVED,            // in a mounted archive
    COMPILED_FRAME_USER_CACHE,          // path: an absolute path
    COMPILED_FRAME_DATA_CACHE           // path: a data name
};

// Where the cache file would be read from; path and flags name it for the file-time tests.
ECompiledFrameLocation FindCompiledFrame(const char* folder, const char* name, CJString& path, uint32_t& flags);

// Deletes the cache file in both caches; true when one was deleted.
bool        DeleteCompiledFrame(const char* folder, const char* name);

// The object file: read from the data folder, else from the per-user folder (null when neither
// holds one); written to the data folder, else to the per-user folder.
CObject*    LoadFrameObjectFile(const char* folder, const char* name, uint32_t loadFlags);
bool        SaveFrameObjectFile(CObject* object, const char* folder, const char* name, uint32_t loadFlags);
// "folder/name.txt".
void        MakeFrameObjectPath(CJString& path, const char* folder, const char* name);
