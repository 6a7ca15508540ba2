// The archive side of the name resolution: the interface through which the file system mounts
// data archives and looks names up in them. The zip archive module implements it over its
// archive tree and installs it with SetArchiveProvider during static initialisation.
//
// Until a provider is installed no archive can be mounted, the archives-present flag stays
// clear and every name resolves on disk only: a look-up never pretends to find an entry.
#pragma once

#include <stdint.h>

class CFileBuf;
class CJString;
template <class T> class CArray;

class CArchiveProvider {
public:
    virtual           ~CArchiveProvider() {}

    // Mounts one archive (CZipArchiveTree::AddArchive): as a new root or in the last root,
    // at the mount path ("/" or a folder path ending with "/"). True when it opened.
    virtual bool      AddArchive(const char* archivePath, bool newRoot, bool writable, const char* mountPath,
                                 bool deferred, uint32_t openFlags) = 0;
    // Unmounts and destroys every archive.
    virtual void      Clear() = 0;

    // The buffer of an entry responsible for the name, searched from the last root to the
    // first; null when no archive serves it. Flags with FILE_PRE_ENUMERATED look only among
    // entries that an enumeration has listed; flags with FILE_WRITE rewrite an existing entry of
    // a writable archive.
    virtual CFileBuf* OpenFile(const char* name, uint32_t openFlags) = 0;
    // Whether the archive responsible for the name holds it (CZipArchiveTree::HasFile).
    virtual bool      HasFile(const char* name) = 0;
    // Whether an archive holds the name (CZipArchiveTree::FileExists); when it does, whether that
    // archive was mounted writable, the path of its archive file and the open flags it uses.
    virtual bool      FindFile(const char* name, bool& writable, CJString& archivePath, uint32_t& archiveFlags) = 0;
    // The path of the archive file in the last-mounted root that holds the name; false when none.
    virtual bool      GetArchivePath(const char* name, CJString& archivePath) = 0;
    // CZipArchiveTree::IsFileNewer: whether the archive that serves the name changed after the other file.
    virtual bool      IsFileNewer(const char* name, const char* otherName) = 0;
    // The entry's modification time as a file time; 0 when no archive knows the name.
    virtual int64_t   GetFileTime(const char* name, uint32_t openFlags) = 0;

    // Lists files with the extension (ignoring case) below a folder given as a data name ("" for
    // the data folder itself), on disk and in the archives mounted so far, each name once, in the
    // enumeration's recursion mode (0: every sub-folder, 2: the folder itself only). Names are
    // relative to the data folder, in the order the enumeration gives them.
    virtual void      ListFiles(const char* folder, const char* extension, uint32_t recursionMode,
                                CArray<CJString>& names) = 0;
};

// Installs the provider (null removes it). The provider must outlive its use.
void              SetArchiveProvider(CArchiveProvider* provider);
CArchiveProvider* GetArchiveProvider();
