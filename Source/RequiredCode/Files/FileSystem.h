// Data folders and name resolution: turns a data name and open flags into a file buffer, looking
// in the mounted archives and in the data folder in a fixed order; start-up and shut-down of the
// file system and the file operations that work on data names.
#pragma once

#include "FileFlags.h"
#include "JString.h"

#include <stdint.h>

class CFileBuf;

// ---- Start-up and shut-down -----------------------------------------------------------------

// Mounts the data archives (unless skipArchives) and the zip archives below the data folder
// (unless skipZipMounting), and sets the data folder to the root name. Runs once per process.
void        InitFileSystem(const char* rootName, bool skipArchives, bool skipZipMounting);
void        ShutdownFileSystem();
// Back to the state before InitFileSystem: data folder ".", no archives, no open hook. Test runs
// call it between tests; the game never does.
void        ResetFileSystem();
bool        AreArchivesPresent();
const char* GetDataFolder();                 // "." before InitFileSystem, then the root name
const char* GetCacheFolderName();            // "Cache"

// ---- Name resolution ------------------------------------------------------------------------

CFileBuf*   OpenFileBuf(const char* name, uint32_t flags);
// FILE_ABSOLUTE_PATH_FLAGS for a name of two characters or more that begins with "/", a
// backslash or "./", or has ":" as its second character; 0 otherwise.
uint32_t    GetAbsolutePathFlags(const char* name);
// The disk path of a data name: the data folder joined with the name, or the name as given with
// FILE_ABSOLUTE.
void        GetDataPath(CJString& path, const char* name, uint32_t flags);
// The bytes the disk file of a data name holds once unpacked: the size its compressed block
// header records, or the file's own size when it holds no block; 0 when there is no such file.
// Only the header is read. Used to size the memory image before a file is written anew.
uint32_t    GetUnpackedDiskFileSize(const char* name, uint32_t flags);

// ---- Operations on data names ---------------------------------------------------------------

bool        DeleteFile(const char* name, uint32_t flags);
bool        DeleteFolder(const char* name);
bool        BackupFile(const char* name);
bool        DataPathExists(const char* name, uint32_t flags);
bool        CreateFolder(const char* name, uint32_t flags);
bool        CanOpenFile(const char* name, uint32_t flags);
bool        CanWriteDataFile(const char* name, uint32_t flags);
// The archive file that serves the name when the last-mounted root holds it, else the disk path.
CJString    GetFullPathName(const char* name, uint32_t flags);
bool        IsDataFileNewer(const char* name, uint32_t flags, const char* otherName, uint32_t otherFlags);
bool        IsDataFileNewer(const char* name, const char* otherName);
int64_t     GetFileTime(const char* name, uint32_t flags, int which);    // which 2: access time
bool        SetFileTime(const char* name, int64_t fileTime, uint32_t flags, int which);
// The first name of the printf pattern (one integer conversion) with 0, 1, 2 ... that does not
// exist below the data folder; without FILE_ABSOLUTE the result is relative to the data folder.
void        MakeUniqueFileName(CJString& name, const char* pattern, uint32_t flags);
// The same for folder + "/" + pattern + extension; the result is the bare name without folder
// and extension.
void        MakeUniqueFileNameInFolder(CJString& name, const char* folder, const char* pattern,
                                       const char* extension, uint32_t flags);
bool        IsFileInArchive(const char* name);

// ---- File-open hook -------------------------------------------------------------------------

typedef int (*CFileOpenHook)(const char* path);

void        SetFileOpenHook(CFileOpenHook hook);
void        SuspendFileOpenHook(const char* sectionName);
void        ResumeFileOpenHook();
int         CallFileOpenHook(const char* path);
