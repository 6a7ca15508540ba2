// Open flags of CFile and of the name resolution: one 32-bit word whose bits combine.
#pragma once

#include <stdint.h>

enum EFileOpenFlags : uint32_t {
    FILE_CREATE           = 0x0001, // with FILE_WRITE: create or truncate
    FILE_WRITE            = 0x0002, // without FILE_CREATE and FILE_APPEND the file must exist ("r+b")
    FILE_READ             = 0x0004, // read; the name is looked for in the archives too
    FILE_OWN_HANDLE       = 0x0010, // an archive entry opens its own handle on the archive file
    FILE_ABSOLUTE         = 0x0020, // no data-folder prefix and no archive look-up
    FILE_ARCHIVES_ONLY    = 0x0040, // never open the name on disk
    FILE_NO_HOOK          = 0x0080, // no file-open hook for this open
    FILE_CREATE_FOLDERS   = 0x0100, // create missing folders of a file to be created
    FILE_LOAD_INTO_MEMORY = 0x0200, // read the whole file into a memory buffer
    FILE_ARCHIVE_FILE     = 0x0400, // passed when archive files are opened; no behaviour of its own
    FILE_COMPRESSED_IMAGE = 0x0800, // the file is a compressed data block built or read in memory
    FILE_CLEAR_READ_ONLY  = 0x1000, // with FILE_WRITE: clear the write protection first
    FILE_APPEND           = 0x2000, // with FILE_WRITE: append ("ab")
    FILE_PRE_ENUMERATED   = 0x8000  // set by the name resolution for its first archive look-up
};

// Added by CFile::Open to the flags of a name that is an absolute path.
const uint32_t FILE_ABSOLUTE_PATH_FLAGS = FILE_ABSOLUTE | FILE_NO_HOOK;
