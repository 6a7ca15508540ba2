// Data folders, name resolution through the archives and the disk, and file-system start-up.
#include "FileSystem.h"

#include "ArchiveProvider.h"
#include "ArrayPOD.h"
#include "ByteOrder.h"
#include "Compress.h"
#include "Console.h"
#include "TrackedAllocator.h"
#include "File.h"
#include "HalUnix.h"
#include "LoadingProgress.h"
#include "PerformanceMonitor.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {

const char kSourcePlace[] = "Source/RequiredCode/FileSystem";

// The data folder: the working folder with a trailing "/" while the archives are mounted, then
// the data root name, relative to whatever the working folder is at each open.
char g_DataFolder[256] = ".";
bool g_ArchivesPresent = false;
CArchiveProvider* g_ArchiveProvider = nullptr;

// The hook is never switched on in this system; the call site is kept for a build that wants it.
const bool kFileOpenHookSwitch = false;
CFileOpenHook g_FileOpenHook = nullptr;
std::atomic<int> g_FileOpenHookSuspension(0);

// Monitors are made on first use; the start-up registration below lists them in the monitor
// list before main, in this order, as every module's monitors are.
CPerformanceMonitor& IsNewerMonitor()
{
    static CPerformanceMonitor s_Monitor("IsNewer");
    return s_Monitor;
}

CPerformanceMonitor& FileReadMonitor()
{
    static CPerformanceMonitor s_Monitor("File_Read");
    return s_Monitor;
}

CPerformanceMonitor& ReadLineMonitor()
{
    static CPerformanceMonitor s_Monitor("ReadLine");
    return s_Monitor;
}

CPerformanceMonitor& TryDiskFirstMonitor()
{
    static CPerformanceMonitor s_Monitor("OpenFileTryFOpenFirst");
    return s_Monitor;
}

CPerformanceMonitor& ArchiveTreeMonitor()
{
    static CPerformanceMonitor s_Monitor("OpenFromZipArchiveTree");
    return s_Monitor;
}

CPerformanceMonitor& PreEnumeratedMonitor()
{
    static CPerformanceMonitor s_Monitor("OpenFromPreEnumeratedZipArchiveTree");
    return s_Monitor;
}

CPerformanceMonitor& NeverFoundMonitor()
{
    static CPerformanceMonitor s_Monitor("OpenNeverFound");
    return s_Monitor;
}

CPerformanceMonitor& FopenMonitor()
{
    static CPerformanceMonitor s_Monitor("fopen");
    return s_Monitor;
}

CPerformanceMonitor& ContentsLoadingMonitor()
{
    static CPerformanceMonitor s_Monitor("FileContentsLoading");
    return s_Monitor;
}

const bool s_MonitorsRegistered = [] {
    IsNewerMonitor();
    FileReadMonitor();
    ReadLineMonitor();
    TryDiskFirstMonitor();
    ArchiveTreeMonitor();
    PreEnumeratedMonitor();
    NeverFoundMonitor();
    FopenMonitor();
    ContentsLoadingMonitor();
    return true;
}();

bool UseArchives(uint32_t flags)
{
    return g_ArchivesPresent && g_ArchiveProvider && !(flags & FILE_ABSOLUTE);
}

// Every disk open of a data name goes through the platform's case-resolving look-up: names in
// data files may differ in case from the names on disk. A name that is not found keeps the
// corrected spelling of the folders that were found.
void ResolveCase(CJString& path)
{
    if (path.IsEmpty())
        return;
    ResolvePathCase(path.GetBuffer(path.GetLength()));
    path.ReleaseBuffer(-1);
}

void RemoveTrailingSeparator(CJString& path)
{
    uint32_t length = path.GetLength();
    if (length > 1 && (path[length - 1] == '/' || path[length - 1] == '\\'))
        path = path.Mid(0, length - 1);
}

// Opens a stream for reading or for writing in place, refusing folders (which Linux lets
// fopen open for reading).
FILE* OpenStream(const CJString& path, const char* mode)
{
    FILE* stream = fopen(path.GetText(), mode);
    if (!stream)
        return nullptr;
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || S_ISDIR(status.st_mode)) {
        fclose(stream);
        errno = EISDIR;
        return nullptr;
    }
    return stream;
}

// Doubles every "%" so that a folder name can stand in front of a printf pattern.
CJString EscapePercent(const char* text)
{
    CJString escaped(text);
    escaped.ReplaceAll("%", CJString("%%"), 0);
    return escaped;
}

void SortNamesIgnoringCase(CArray<CJString>& names)
{
    for (uint32_t i = 1; i < names.m_Count; i++) {
        CJString name = names.m_Data[i];
        uint32_t j = i;
        while (j > 0 && names.m_Data[j - 1].CompareNoCase(name) > 0) {
            names.m_Data[j] = names.m_Data[j - 1];
            j--;
        }
        names.m_Data[j] = name;
    }
}

// "QKD" names of this length or more are not mounted.
const uint32_t kMaxPatchNameLength = 80;

// Mounts one archive as a new root at "/", read at once; the main archive and the "QKD" archives.
bool MountRootArchive(const char* path)
{
    bool mounted = g_ArchiveProvider->AddArchive(path, true, false, "/", false, FILE_ABSOLUTE);
    if (mounted)
        g_ArchivesPresent = true;
    return mounted;
}

// True when the file ends with a zip end record ("PK" or "QK", then 05 06, in its last 22 bytes).
bool EndsWithZipEndRecord(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    uint8_t record[22];
    const bool read = fseeko(file, -(off_t)sizeof(record), SEEK_END) == 0 &&
                      fread(record, 1, sizeof(record), file) == sizeof(record);
    fclose(file);
    return read && (record[0] == 'P' || record[0] == 'Q') && record[1] == 'K' && record[2] == 5 && record[3] == 6;
}

// The archive reader refuses a file without an end record in silence, which suits the program's
// own file; a main archive named as one that is cut short or overwritten would otherwise only
// show as the first data item the start-up cannot find. Damage behind an end record has been
// named by the reader already.
void ReportMainArchiveWithoutEndRecord(const char* path)
{
    struct stat status;
    if (stat(path, &status) != 0 || !S_ISREG(status.st_mode) || EndsWithZipEndRecord(path))
        return;
    CJString message;
    message.Format("%s is not a readable zip archive: it does not end with a zip end record (it is cut short, "
                   "or is no zip archive at all).", path);
    ShowSystemMessage("Damaged Zip File", message.GetText());
}

void MountDataArchives(const char* rootName)
{
    char workingFolder[256];
    if (!getcwd(workingFolder, sizeof(workingFolder)))
        workingFolder[0] = 0;
    snprintf(g_DataFolder, sizeof(g_DataFolder), "%s", workingFolder);
    size_t length = strlen(g_DataFolder);
    if (length + 1 < sizeof(g_DataFolder) && (length == 0 || g_DataFolder[length - 1] != '/'))
        strcat(g_DataFolder, "/");
    if (!g_ArchiveProvider)
        return;

    CArray<CJString> patches;
    g_ArchiveProvider->ListFiles("", "QKD", 2, patches);
    SortNamesIgnoringCase(patches);

    char programName[256];
    CJString path;
    bool mounted = GetProgramName(programName, sizeof(programName)) && MountRootArchive(programName);
    if (!mounted) {
        path.Format("%s%s%s", g_DataFolder, rootName, ".ZIP");
        mounted = MountRootArchive(path.GetText());
        if (!mounted)
            ReportMainArchiveWithoutEndRecord(path.GetText());
    }
    if (!mounted) {
        path.Format("%s%s%s", g_DataFolder, rootName, ".DAT");
        MountRootArchive(path.GetText());
    }
    // Patches are searched before the main archive, the last in name order first. An overlong
    // name is skipped with a message; the start-up goes on.
    for (uint32_t i = 0; i < patches.m_Count; i++) {
        if (patches.m_Data[i].GetLength() >= kMaxPatchNameLength) {
            CJString message;
            message.Format("\"%s\" is an illegal file name because it is more than %d characters long",
                           patches.m_Data[i].GetText(), (int)kMaxPatchNameLength - 1);
            ShowSystemMessage("Illegal file name", message.GetText());
            continue;
        }
        CJString patch;
        GetDataPath(patch, patches.m_Data[i].GetText(), 0);
        MountRootArchive(patch.GetText());
    }
}

// Every zip archive below the data folder is mounted at its own path without its extension, all
// in one new root that is searched before every earlier one. Their directories are read at
// their first use.
void MountZipArchives()
{
    CLoadingProgress& progress = GetLoadingProgress();
    progress.ShowMessage("Enumerating Zip Files", 1, 0);
    CArray<CJString> archives;
    if (g_ArchiveProvider)
        g_ArchiveProvider->ListFiles("", "zip", 0, archives);
    if (archives.m_Count == 0) {
        progress.ShowMessage("No zip files found", 1, 0);
        return;
    }
    progress.ShowMessage("Opening Zip Files and Retreiving File Lists", 1, 0);
    for (uint32_t i = 0; i < archives.m_Count; i++) {
        const CJString& name = archives.m_Data[i];
        uint32_t length = name.GetLength();
        CJString mountPath = name.Mid(0, length >= 4 ? length - 4 : 0);
        mountPath += "/";
        if (!g_ArchiveProvider->AddArchive(name.GetText(), i == 0, true, mountPath.GetText(), true, 0)) {
            CJString message;
            message.Format("Unable to open zip file %s %s . May be damaged file.", mountPath.GetText(), name.GetText());
            ShowSystemMessage("Bad Zip file", message.GetText());
            ExitFatal();
        }
        g_ArchivesPresent = true;
    }
    progress.ShowMessage("Done Opening Zip Files and Retreiving File Lists", 1, 0);
}

} // namespace

// ---- The archive seam -----------------------------------------------------------------------

void SetArchiveProvider(CArchiveProvider* provider)
{
    g_ArchiveProvider = provider;
    if (!provider)
        g_ArchivesPresent = false;
}

CArchiveProvider* GetArchiveProvider()
{
    return g_ArchiveProvider;
}

// ---- Start-up and shut-down -----------------------------------------------------------------

void InitFileSystem(const char* rootName, bool skipArchives, bool skipZipMounting)
{
    if (g_ArchivesPresent)
        ExitFatal();
    if (!skipArchives)
        MountDataArchives(rootName);
    snprintf(g_DataFolder, sizeof(g_DataFolder), "%s", rootName);
    if (!skipZipMounting)
        MountZipArchives();
}

void ShutdownFileSystem()
{
    if (!g_ArchivesPresent)
        return;
    if (g_ArchiveProvider)
        g_ArchiveProvider->Clear();
    g_ArchivesPresent = false;
}

void ResetFileSystem()
{
    ShutdownFileSystem();
    strcpy(g_DataFolder, ".");
    g_FileOpenHook = nullptr;
    g_FileOpenHookSuspension.store(0);
}

bool AreArchivesPresent()
{
    return g_ArchivesPresent;
}

const char* GetDataFolder()
{
    return g_DataFolder;
}

const char* GetCacheFolderName()
{
    return "Cache";
}

// ---- Name resolution ------------------------------------------------------------------------

uint32_t GetAbsolutePathFlags(const char* name)
{
    if (!name || !name[0] || !name[1])
        return 0;
    if (name[0] == '/' || name[0] == '\\' || name[1] == ':' || (name[0] == '.' && name[1] == '/'))
        return FILE_ABSOLUTE_PATH_FLAGS;
    return 0;
}

void GetDataPath(CJString& path, const char* name, uint32_t flags)
{
    if (flags & FILE_ABSOLUTE)
        path = name;
    else
        path.MakePath(g_DataFolder, name);
}

uint32_t GetUnpackedDiskFileSize(const char* name, uint32_t flags)
{
    if (!name || !*name)
        return 0;
    CJString path;
    GetDataPath(path, name, flags | GetAbsolutePathFlags(name));
    ResolveCase(path);
    int fd = open(path.GetText(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct stat status;
    uint8_t header[CZLibCompressor::BLOCK_HEADER_SIZE];
    uint32_t size = 0;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        if (pread(fd, header, sizeof(header), 0) == (ssize_t)sizeof(header)
            && header[0] == CZLibCompressor::BLOCK_VERSION)
            size = ReadLE32(header + 5);
        else
            size = status.st_size > 0xFFFFFFFFll ? 0xFFFFFFFFu : uint32_t(status.st_size);
    }
    close(fd);
    return size;
}

// An entry that an enumeration listed is read from its archive even when the disk has a file of
// that name; any other name is read from disk first and from the archives only when the disk has
// no such file.
CFileBuf* OpenFileBuf(const char* name, uint32_t flags)
{
    if (!name)
        return nullptr;
    if (kFileOpenHookSwitch && (flags & FILE_READ) && !(flags & FILE_NO_HOOK))
        CallFileOpenHook(name);

    if (!(flags & FILE_WRITE)) {
        if (!(flags & FILE_READ))
            return nullptr;
        if (UseArchives(flags)) {
            CMonitorScope timing(PreEnumeratedMonitor());
            if (CFileBuf* entry = g_ArchiveProvider->OpenFile(name, flags | FILE_PRE_ENUMERATED))
                return entry;
        }
        if (!(flags & FILE_ARCHIVES_ONLY)) {
            CMonitorScope timing(TryDiskFirstMonitor());
            CFileBuf* buffer = new (kSourcePlace, __LINE__) CFileBuf;
            if (buffer->Open(name, flags))
                return buffer;
            delete buffer;
        }
        if (UseArchives(flags)) {
            CMonitorScope timing(ArchiveTreeMonitor());
            if (CFileBuf* entry = g_ArchiveProvider->OpenFile(name, flags))
                return entry;
        }
        CMonitorScope timing(NeverFoundMonitor());
        return nullptr;
    }

    if (flags & FILE_CREATE) {
        // "archive;entry" names a file appended to an archive, which cannot be created here.
        if (strchr(name, ';'))
            return nullptr;
        if (UseArchives(flags)) {
            if (CFileBuf* entry = g_ArchiveProvider->OpenFile(name, flags))
                return entry;
        }
    }
    if (flags & FILE_ARCHIVES_ONLY)
        return nullptr;
    CFileBuf* buffer = new (kSourcePlace, __LINE__) CFileBuf;
    if (buffer->Open(name, flags))
        return buffer;
    delete buffer;
    return nullptr;
}

bool CFileBuf::Open(const char* name, uint32_t flags)
{
    CMonitorScope timing(FopenMonitor());
    Close();
    m_Failed = 0;
    const bool write = (flags & FILE_WRITE) != 0;

    if (write && (flags & FILE_CLEAR_READ_ONLY)) {
        CJString path;
        GetDataPath(path, name, flags);
        ResolveCase(path);
        if (IsReadOnly(path.GetText()))
            ClearReadOnly(path.GetText());
    }

    if (write && (flags & (FILE_CREATE | FILE_APPEND))) {
        CJString path;
        GetDataPath(path, name, flags);
        ResolveCase(path);
        for (int attempt = 0; attempt < 2; attempt++) {
            if (flags & FILE_APPEND) {
                if (FILE* stream = OpenStream(path, "ab")) {
                    AttachStream(stream, true);
                    return true;
                }
            } else if (OpenReplacement(path.GetText())) {
                return true;
            }
            if (attempt > 0 || !(flags & FILE_CREATE_FOLDERS) || PathExists(path.GetText()))
                return false;
            CJString folder;
            path.SplitPath(&folder, nullptr);
            if (folder.IsEmpty() || !CreateFolderPath(folder.GetText()))
                return false;
            ResolveCase(path);
        }
        return false;
    }

    const char* mode = write ? "r+b" : "rb";
    if (!(flags & FILE_ABSOLUTE)) {
        CJString path;
        path.MakePath(g_DataFolder, name);
        ResolveCase(path);
        if (FILE* stream = OpenStream(path, mode)) {
            AttachStream(stream, true);
            return true;
        }
    }
    CJString path(name);
    ResolveCase(path);
    if (FILE* stream = OpenStream(path, mode)) {
        AttachStream(stream, true);
        return true;
    }
    return false;
}

// ---- Operations on data names ---------------------------------------------------------------

bool DeleteFile(const char* name, uint32_t flags)
{
    CJString path;
    GetDataPath(path, name, flags);
    ResolveCase(path);
    return remove(path.GetText()) == 0;
}

// The folder itself goes too: the platform removes only components followed by a separator.
bool DeleteFolder(const char* name)
{
    CJString path;
    GetDataPath(path, name, 0);
    ResolveCase(path);
    uint32_t length = path.GetLength();
    if (length && path[length - 1] != '/' && path[length - 1] != '\\')
        path += "/";
    return RemoveFolderTree(path.GetText());
}

bool BackupFile(const char* name)
{
    CJString path;
    GetDataPath(path, name, 0);
    ResolveCase(path);
    return HalBackupFile(path.GetText());
}

bool DataPathExists(const char* name, uint32_t flags)
{
    CJString path;
    GetDataPath(path, name, flags);
    RemoveTrailingSeparator(path);
    return PathExists(path.GetText());
}

bool CreateFolder(const char* name, uint32_t flags)
{
    flags |= GetAbsolutePathFlags(name);
    CJString path;
    GetDataPath(path, name, flags);
    RemoveTrailingSeparator(path);
    if (PathExists(path.GetText()))
        return true;
    return CreateFolderPath(path.GetText());
}

bool CanOpenFile(const char* name, uint32_t flags)
{
    CFile file;
    return file.Open(name, (flags & FILE_ABSOLUTE) | FILE_READ | FILE_NO_HOOK);
}

bool CanWriteDataFile(const char* name, uint32_t flags)
{
    flags |= GetAbsolutePathFlags(name);
    if (g_ArchivesPresent && g_ArchiveProvider) {
        bool writable = false;
        CJString archivePath;
        uint32_t archiveFlags = 0;
        if (g_ArchiveProvider->FindFile(name, writable, archivePath, archiveFlags)) {
            if (!writable)
                return false;
            CJString archiveName(archivePath);
            return CanWriteDataFile(archiveName.GetText(), archiveFlags);
        }
    }
    CJString path;
    GetDataPath(path, name, flags);
    ResolveCase(path);
    return CanWriteFile(path.GetText());
}

CJString GetFullPathName(const char* name, uint32_t flags)
{
    CJString current(name);
    // An archive file may itself lie in an archive; a few levels are plenty, and the limit keeps
    // a pathological mount from looping.
    for (int depth = 0; depth < 8 && g_ArchivesPresent && g_ArchiveProvider; depth++) {
        CJString archivePath;
        if (!g_ArchiveProvider->GetArchivePath(current.GetText(), archivePath))
            break;
        current = archivePath;
        flags |= GetAbsolutePathFlags(current.GetText());
    }
    CJString path;
    GetDataPath(path, current.GetText(), flags);
    return path;
}

bool IsDataFileNewer(const char* name, uint32_t flags, const char* otherName, uint32_t otherFlags)
{
    CMonitorScope timing(IsNewerMonitor());
    CJString path;
    CJString otherPath;
    GetDataPath(path, name, flags);
    GetDataPath(otherPath, otherName, otherFlags);
    ResolveCase(path);
    ResolveCase(otherPath);
    if (IsFileNewer(path.GetText(), otherPath.GetText()))
        return true;
    return g_ArchivesPresent && g_ArchiveProvider && g_ArchiveProvider->IsFileNewer(name, otherName);
}

bool IsDataFileNewer(const char* name, const char* otherName)
{
    return IsDataFileNewer(name, 0, otherName, 0);
}

int64_t GetFileTime(const char* name, uint32_t flags, int which)
{
    CJString path;
    GetDataPath(path, name, flags);
    ResolveCase(path);
    int64_t time = GetFileTimeOnDisk(path.GetText(), (uint32_t)which);
    if (time == 0 && g_ArchivesPresent && g_ArchiveProvider)
        time = g_ArchiveProvider->GetFileTime(name, flags);
    return time;
}

bool SetFileTime(const char* name, int64_t fileTime, uint32_t flags, int which)
{
    CJString path;
    GetDataPath(path, name, flags);
    ResolveCase(path);
    return SetFileTimeOnDisk(path.GetText(), fileTime, (uint32_t)which);
}

void MakeUniqueFileName(CJString& name, const char* pattern, uint32_t flags)
{
    CJString fullPattern;
    if (flags & FILE_ABSOLUTE)
        fullPattern = pattern;
    else
        fullPattern.MakePath(EscapePercent(g_DataFolder).GetText(), pattern);
    char buffer[1024];
    if (!HalMakeUniqueFileName(buffer, sizeof(buffer), fullPattern.GetText())) {
        name.Empty();
        return;
    }
    name = buffer;
    if (!(flags & FILE_ABSOLUTE)) {
        uint32_t prefix = (uint32_t)strlen(g_DataFolder);
        if (prefix && g_DataFolder[prefix - 1] != '/')
            prefix++;
        name = name.Mid(prefix);
    }
}

void MakeUniqueFileNameInFolder(CJString& name, const char* folder, const char* pattern, const char* extension,
                                uint32_t flags)
{
    CJString fullPattern;
    fullPattern.MakePath(EscapePercent(folder).GetText(), pattern);
    fullPattern += EscapePercent(extension ? extension : "");
    CJString unique;
    MakeUniqueFileName(unique, fullPattern.GetText(), flags);
    uint32_t folderLength = folder ? (uint32_t)strlen(folder) : 0;
    if (folderLength && folder[folderLength - 1] != '/')
        folderLength++;
    CJString bare = unique.Mid(folderLength);
    uint32_t extensionLength = extension ? (uint32_t)strlen(extension) : 0;
    if (extensionLength && bare.GetLength() >= extensionLength)
        bare = bare.Mid(0, bare.GetLength() - extensionLength);
    name = bare;
}

bool IsFileInArchive(const char* name)
{
    return g_ArchivesPresent && g_ArchiveProvider && g_ArchiveProvider->HasFile(name);
}

// ---- File-open hook -------------------------------------------------------------------------

void SetFileOpenHook(CFileOpenHook hook)
{
    g_FileOpenHook = hook;
}

void SuspendFileOpenHook(const char*)
{
    ++g_FileOpenHookSuspension;
}

void ResumeFileOpenHook()
{
    --g_FileOpenHookSuspension;
}

int CallFileOpenHook(const char* path)
{
    if (g_FileOpenHookSuspension.load() != 0 || !g_FileOpenHook || !path || strstr(path, "Music/"))
        return 0;
    return g_FileOpenHook(path);
}
