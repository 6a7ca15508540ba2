// Shared start of every fuzz target: a private working folder and home, fatal ends turned into
// exceptions (a deliberate fatal end for damaged shipped data is no finding), and small helpers.
// The first input changes the working folder, so corpus folders must be given as absolute paths
// (libFuzzer reads their files as it goes); Tools/run-fuzz.sh does so.
#pragma once

#include "Console.h"
#include "Debug.h"
#include "TrackedAllocator.h"
#include "File.h"
#include "FileFlags.h"
#include "FileSystem.h"
#include "HalUnix.h"
#include "MemFile.h"

#include <ftw.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace fuzz {

inline char* Folder()
{
    static char s_Folder[] = "/tmp/marlowind-fuzz-XXXXXX";
    return s_Folder;
}

inline pid_t& FolderOwner()
{
    static pid_t s_Owner = 0;
    return s_Owner;
}

inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// A run ended by its time limit ends through exit(): its folder goes with it. A crash leaves the
// folder for the one who looks into it.
inline void RemoveFolderAtExit()
{
    if (getpid() == FolderOwner() && chdir("/") == 0)
        nftw(Folder(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

inline void Start()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    if (!mkdtemp(Folder()) || chdir(Folder()) != 0)
        abort();
    FolderOwner() = getpid();
    atexit(RemoveFolderAtExit);
    setenv("HOME", Folder(), 1);
    unsetenv("XDG_DATA_HOME");
    ForgetUserDataFolder();
    SetFatalExitThrows(true);
    // Reports of damaged data go to standard output; the fuzzer's own output stays readable.
    if (!freopen("/dev/null", "w", stdout))
        abort();
}

inline void WriteBytes(const char* path, const uint8_t* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        abort();
    if (size && fwrite(data, 1, size, f) != size)
        abort();
    fclose(f);
}

// A file over a copy of the bytes, as the readers see a file loaded into memory.
inline void AttachCopy(CFile& file, const uint8_t* data, size_t size, uint32_t flags = FILE_READ)
{
    uint8_t* block = new (__FILE__, __LINE__) uint8_t[size + 1];
    if (size)
        memcpy(block, data, size);
    block[size] = 0;
    file.Attach(new (__FILE__, __LINE__) CMemFileBuf(block, uint32_t(size), true), flags);
}

} // namespace fuzz
