// Folder listings on the engine's strings and the folder-wide delete and copy of data files.
#include "FolderFiles.h"

#include "ArrayPOD.h"
#include "Debug.h"
#include "EnumerateFiles.h"
#include "File.h"
#include "FileNameLetters.h"
#include "FileSystem.h"
#include "HalUnix.h"
#include "JString.h"
#include "StringParse.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sorts folder entries: by their letters ignoring case first (a UTF-8 name and the Latin-1 name
// of an earlier version side by side), then by bytes so that the order is total.
int CompareEntryNames(const void* a, const void* b)
{
    const char* first = *(const char* const*)a;
    const char* second = *(const char* const*)b;
    int order = CompareFileNamesIgnoringCase(first, second);
    return order != 0 ? order : strcmp(first, second);
}

void CollectEntryName(const char* name, void* context)
{
    static_cast<CArrayPOD<char*>*>(context)->Add(DuplicateString(name, "Source/RequiredCode/HalUnix", __LINE__));
}

// Gathers the names a search reports, each once, so that the files can be changed after the
// search has ended rather than while it lists their folder.
class CNameCollector : public CEnumerateFilesCallback
{
public:
    uint32_t            GetCount() override { return m_Names.GetCount(); }
    void                OnFile(const char* name, const CFileInformation&) override { m_Names.Add(CJString(name)); }
    bool                IsFull(const char* name) override
    {
        for (uint32_t i = 0; i < m_Names.GetCount(); ++i)
            if (m_Names[i].CompareNoCase(name) == 0)
                return true;
        return false;
    }

    CArray<CJString>    m_Names;            // relative to the data folder, in the order found
};

// The files of one data folder (not of its sub-folders) with the extension.
void ListFilesOfFolder(const char* folder, const char* extension, uint32_t openFlags,
                       CNameCollector& names)
{
    CJString path(folder);
    uint32_t length = path.GetLength();
    if (length > 0 && path[length - 1] != '/' && path[length - 1] != '\\')
        path += "/";
    CFileSearchSpec search;
    search.SetFileSearch(path.GetText(), extension ? extension : "");
    search.SetRecursion(CFileSearchSpec::kRecurseNone);
    EnumerateFiles(&names, search, openFlags);
}

} // namespace

bool ResolvePathCase(CJString& path)
{
    if (path.IsWide() || path.IsEmpty())
        return false;
    unsigned int length = path.GetLength();
    bool found = ResolvePathCase(path.GetBuffer(length));
    path.ReleaseBuffer(-1);                 // the disk's spelling may be shorter
    return found;
}

bool ListFolderSorted(const char* folder, const char* prefix, CArray<CJString>& names)
{
    CArrayPOD<char*> found;
    if (!ListFolder(folder, prefix, CollectEntryName, &found))
        return false;
    found.Sort(CompareEntryNames);
    names.EnsureCapacity(names.GetCount() + found.GetCount());
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
        names.Add(CJString(found[i]));
        delete[] found[i];
    }
    return true;
}

uint32_t DeleteAllFilesInFolder(const char* folder, bool clearWriteProtection)
{
    if (!folder)
        return 0;
    CNameCollector names;
    ListFilesOfFolder(folder, "", 0, names);
    uint32_t deleted = 0;
    for (uint32_t i = 0; i < names.m_Names.GetCount(); ++i) {
        const char* name = names.m_Names[i].GetText();
        if (clearWriteProtection) {
            CJString path;
            GetDataPath(path, name, 0);
            if (IsReadOnly(path.GetText()))
                ClearReadOnly(path.GetText());
        }
        // Names found only inside an archive have no file to delete.
        if (DeleteFile(name, 0))
            ++deleted;
    }
    return deleted;
}

uint32_t CopyAllFilesInFolder(const char* folder, uint32_t openFlags, const char* target,
                              uint32_t copyFlags, const char* extension)
{
    if (!folder || !target)
        return 0;
    CNameCollector names;
    ListFilesOfFolder(folder, extension, openFlags, names);
    uint32_t copied = 0;
    for (uint32_t i = 0; i < names.m_Names.GetCount(); ++i) {
        const char* name = names.m_Names[i].GetText();
        CJString targetName(target);
        targetName.AppendPath(GetFileNamePart(name));
        if (CopyFile(name, openFlags, targetName.GetText(), copyFlags, nullptr))
            ++copied;
    }
    return copied;
}

namespace {

// Moves from onto to only when to does not exist. Where the file system cannot refuse the
// replacement itself, a hard link (which never replaces) stands in for the move.
bool MoveWithoutReplacing(const char* from, const char* to)
{
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (link(from, to) != 0)
        return false;
    if (unlink(from) != 0) {
        const int saved = errno;
        unlink(to);
        errno = saved;
        return false;
    }
    return true;
}

} // namespace

bool SetAsideDamagedFile(const char* path, CJString& setAside)
{
    // Far more copies than any user keeps; the bound only ends the search on a full folder.
    const uint32_t kMaxSetAsideCopies = 1000;
    for (uint32_t n = 0; n < kMaxSetAsideCopies; ++n) {
        if (n == 0)
            setAside.Format("%s.damaged", path);
        else
            setAside.Format("%s.damaged.%u", path, n);
        if (MoveWithoutReplacing(path, setAside.GetText()))
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

namespace {

// Why stat found nothing it can show under the path: empty when nothing is there, else a link to
// nothing (what the kind names: "file", "folder") or a path that cannot be looked at.
CJString WhyNothingIsShown(const char* onDisk, int error, const char* kind)
{
    CJString reason;
    char target[1024];
    ssize_t length;
    if (error != ENOENT && error != ENOTDIR) {
        reason.Format("it cannot be looked at (%s)", strerror(error));
    } else if ((length = readlink(onDisk, target, sizeof(target) - 1)) >= 0) {
        // A link whose target is gone (a folder not mounted, a backup moved) is no missing file:
        // what is written in its place would hide the user's own once it comes back.
        target[length] = 0;
        reason.Format("it is a link to \"%s\", where there is no %s", target, kind);
    }
    return reason;
}

} // namespace

CJString WhyPathIsNoOrdinaryFile(const char* onDisk)
{
    struct stat status;
    if (stat(onDisk, &status) != 0)
        return WhyNothingIsShown(onDisk, errno, "file");
    if (S_ISDIR(status.st_mode))
        return CJString("it is a folder, not a file");
    if (!S_ISREG(status.st_mode))
        return CJString("it is not an ordinary file");
    return CJString();
}

CJString WhyFileCannotBeRead(const char* onDisk)
{
    CJString reason;
    // A file where a folder of the path should be leaves no file here, as a missing one does: what
    // stands in the way is that folder's trouble, not this file's.
    if (access(onDisk, R_OK) != 0 && errno != ENOENT && errno != ENOTDIR)
        reason.Format("it cannot be opened (%s)", strerror(errno));
    return reason;
}

CJString WhyFolderCannotBeListed(const char* onDisk)
{
    struct stat status;
    if (stat(onDisk, &status) != 0)
        return WhyNothingIsShown(onDisk, errno, "folder");
    if (!S_ISDIR(status.st_mode))
        return CJString(S_ISREG(status.st_mode) ? "it is a file, not a folder" : "it is not a folder");
    // Listed without being entered, a folder shows names whose files cannot be opened.
    CJString reason;
    if (access(onDisk, R_OK | X_OK) != 0)
        reason.Format("it cannot be opened (%s)", strerror(errno));
    return reason;
}
