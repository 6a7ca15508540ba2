// Platform layer for Linux: folders, path case, file operations, process services.
#include "HalUnix.h"

#include "FileNameLetters.h"

#include <cpuid.h>
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <pwd.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

extern char** environ;

namespace {

// Seconds between 1601-01-01 and 1970-01-01, and file-time units per second.
const int64_t kEpochDifference  = 11644473600LL;
const int64_t kFileTimeUnits    = 10000000LL;
const uint32_t kUserFolderSize  = 1024;

// Folders are always made private to the user.
const mode_t kFolderMode = 0700;

char        g_UserDataFolder[kUserFolderSize];
bool        g_UserDataFolderBuilt = false;

char        g_ResourceFolder[PATH_MAX];
bool        g_ResourceFolderBuilt = false;
bool        g_ResourceFolderFound = false;

LeaveFullScreenHook g_LeaveFullScreenHook = nullptr;
// Constant-initialised: the layers that own the event queue and the display install these from
// their static initialisers, whatever order the files initialise in.
QuitEventPoster     g_QuitEventPoster = nullptr;
DesktopDepthReader  g_DesktopDepthReader = nullptr;

// Prefixes are compared byte by byte with ASCII letters folded.
inline unsigned char FoldCase(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? (unsigned char)(c + ('a' - 'A')) : c;
}

void BackslashesToSlashes(char* path)
{
    for (; *path; ++path)
        if (*path == '\\')
            *path = '/';
}

bool Exists(const char* path)
{
    return access(path, F_OK) == 0;
}

bool IsFolder(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Copies a path into a local buffer; false when it does not fit.
bool CopyPath(char (&out)[PATH_MAX], const char* path)
{
    if (!path)
        return false;
    size_t length = strlen(path);
    if (length >= PATH_MAX)
        return false;
    memcpy(out, path, length + 1);
    return true;
}

// A copy of the path with its spelling corrected against the disk where possible. A path that
// does not exist (yet) keeps the components that could not be matched.
bool ResolvedCopy(char (&out)[PATH_MAX], const char* path)
{
    if (!CopyPath(out, path))
        return false;
    ResolvePathCase(out);
    return true;
}

// Creates one folder unless it exists (in any case); a race with another creator is fine.
bool EnsureFolder(char* path)
{
    if (Exists(path) || FindFileIgnoringCase(path))
        return true;
    return mkdir(path, kFolderMode) == 0 || errno == EEXIST;
}

// Creates every missing level of an exact path (no case correction), mode 0700 each.
void CreateExactPath(char* path)
{
    for (char* p = path + 1; *p; ++p) {
        if (*p != '/')
            continue;
        *p = 0;
        if (!Exists(path))
            mkdir(path, kFolderMode);
        *p = '/';
    }
    if (!Exists(path))
        mkdir(path, kFolderMode);
}

const char* HomeFolder()
{
    const char* home = getenv("HOME");
    if (home && *home)
        return home;
    // Without HOME the password database still knows where the user lives.
    struct passwd* entry = getpwuid(getuid());
    if (entry && entry->pw_dir && *entry->pw_dir)
        return entry->pw_dir;
    return nullptr;
}

void BuildUserDataFolder()
{
    g_UserDataFolder[0] = 0;
    const char* xdg = getenv("XDG_DATA_HOME");
    int written;
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && xdg[0] == '/') {
        written = snprintf(g_UserDataFolder, sizeof(g_UserDataFolder), "%s/Marlowind", xdg);
    } else {
        const char* home = HomeFolder();
        if (!home)
            return;
        written = snprintf(g_UserDataFolder, sizeof(g_UserDataFolder), "%s/.local/share/Marlowind",
                           home);
    }
    if (written < 0 || (uint32_t)written >= sizeof(g_UserDataFolder)) {
        g_UserDataFolder[0] = 0;
        return;
    }
    CreateExactPath(g_UserDataFolder);
}

bool CopyOut(char* buffer, uint32_t size, const char* text)
{
    if (!buffer || size == 0)
        return false;
    size_t length = strlen(text);
    if (length >= size) {
        buffer[0] = 0;
        return false;
    }
    memcpy(buffer, text, length + 1);
    return true;
}

// The first program argument, as the runtime kept it.
const char* FirstProgramArgument()
{
    return (program_invocation_name && *program_invocation_name) ? program_invocation_name
                                                                 : nullptr;
}

bool FindResourceFolderFromArgument(char* buffer, uint32_t size)
{
    const char* argument = FirstProgramArgument();
    if (!argument)
        return false;
    if (strchr(argument, '/')) {
        if (!CopyOut(buffer, size, argument))
            return false;
        *strrchr(buffer, '/') = 0;
        if (buffer[0] == 0 && size > 1)
            strcpy(buffer, "/");
    } else {
        const char* path = getenv("PATH");
        if (!path)
            return false;
        char list[PATH_MAX * 4];
        if (!CopyOut(list, sizeof(list), path))
            return false;
        if (!FindInPathList(argument, list, buffer, size))
            return false;
    }
    char canonical[PATH_MAX];
    if (realpath(buffer, canonical) && strlen(canonical) < size)
        strcpy(buffer, canonical);
    return true;
}

void BuildResourceFolder()
{
    g_ResourceFolderBuilt = true;
    char exe[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (length > 0) {
        exe[length] = 0;
        char* slash = strrchr(exe, '/');
        if (slash) {
            if (slash == exe)
                slash[1] = 0;
            else
                *slash = 0;
            strcpy(g_ResourceFolder, exe);
            g_ResourceFolderFound = true;
            return;
        }
    }
    g_ResourceFolderFound = FindResourceFolderFromArgument(g_ResourceFolder,
                                                           sizeof(g_ResourceFolder));
}

bool HasDotDotComponent(const char* path)
{
    const char* start = path;
    for (const char* p = path;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (p - start == 2 && start[0] == '.' && start[1] == '.')
                return true;
            if (*p == 0)
                return false;
            start = p + 1;
        }
    }
}

// Writes exactly `count` bytes; false on any error.
bool WriteAll(int fd, const char* data, size_t count)
{
    while (count > 0) {
        ssize_t done = write(fd, data, count);
        if (done < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += done;
        count -= (size_t)done;
    }
    return true;
}

// Moves `from` onto `to`; with failIfExists an existing `to` is never replaced.
bool RenameInto(const char* from, const char* to, bool failIfExists)
{
    if (!failIfExists)
        return rename(from, to) == 0;
    // A hard link is created atomically or not at all, so an existing target is never touched.
    if (link(from, to) == 0) {
        unlink(from);
        return true;
    }
    if (errno == EEXIST)
        return false;
    // File systems without hard links: test first (a small window remains).
    if (Exists(to))
        return false;
    return rename(from, to) == 0;
}

// Openers that ended without showing their document, not yet taken by TakeFailedOpeners.
std::atomic<int> g_FailedOpeners { 0 };

// The opener runs detached from the game: a small thread waits for it so that no zombie stays,
// and counts it when it failed.
void* ReapChild(void* argument)
{
    pid_t pid = (pid_t)(intptr_t)argument;
    int status = 0;
    pid_t ended;
    while ((ended = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (ended == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        ++g_FailedOpeners;
    return nullptr;
}

bool IsWebAddress(const char* target)
{
    const char* rest;
    if (strncasecmp(target, "http://", 7) == 0)
        rest = target + 7;
    else if (strncasecmp(target, "https://", 8) == 0)
        rest = target + 8;
    else
        return false;
    if (*rest == 0)
        return false;
    // Blanks and control characters never belong in an address.
    for (const unsigned char* p = (const unsigned char*)target; *p; ++p)
        if (*p <= ' ' || *p == 0x7F)
            return false;
    return true;
}

const char kOpenerName[] = "xdg-open";

// Whether a folder of PATH holds the opener as an executable file: without one, full screen is
// not worth leaving (Debian has it in "xdg-utils", which a minimal system lacks).
bool IsOpenerOnPath()
{
    const char* path = getenv("PATH");
    if (!path)
        return false;
    for (const char* start = path;; ) {
        const char* end = strchr(start, ':');
        const size_t length = end ? size_t(end - start) : strlen(start);
        char candidate[PATH_MAX];
        // An empty entry is the current folder, as the spawn's own search takes it.
        if (length + sizeof(kOpenerName) + 1 < sizeof(candidate)) {
            if (length) {
                memcpy(candidate, start, length);
                candidate[length] = '/';
                memcpy(candidate + length + 1, kOpenerName, sizeof(kOpenerName));
            } else {
                memcpy(candidate, kOpenerName, sizeof(kOpenerName));
            }
            struct stat st;
            if (stat(candidate, &st) == 0 && S_ISREG(st.st_mode) && access(candidate, X_OK) == 0)
                return true;
        }
        if (!end)
            return false;
        start = end + 1;
    }
}

bool SpawnOpener(const char* argument)
{
    char program[sizeof(kOpenerName)];
    memcpy(program, kOpenerName, sizeof(kOpenerName));
    char* argv[] = { program, const_cast<char*>(argument), nullptr };
    pid_t pid;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    pthread_t thread;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (pthread_create(&thread, &attributes, ReapChild, (void*)(intptr_t)pid) != 0)
        waitpid(pid, nullptr, WNOHANG);
    pthread_attr_destroy(&attributes);
    return true;
}

bool IsCommandLineBlank(char c)
{
    return c == '\t' || c == ' ' || c == '\r' || c == '\n';
}

// The command line as the platform start-up set it; null until then.
char* g_CommandLine = nullptr;

// The first place where the needle stands in the text, ASCII letters compared ignoring case.
const char* FindIgnoringCase(const char* text, const char* needle)
{
    size_t length = strlen(needle);
    for (const char* p = text; *p; ++p) {
        size_t i = 0;
        while (i < length && FoldCase((unsigned char)p[i]) == FoldCase((unsigned char)needle[i]))
            ++i;
        if (i == length)
            return p;
    }
    return nullptr;
}

// A recursive lock, as the mutexes this interface was written for were: the thread that holds it
// may take it again.
class CPosixMutexImplementation : public CMutexImplementation
{
public:
                        CPosixMutexImplementation()
                        {
                            pthread_mutexattr_t attributes;
                            pthread_mutexattr_init(&attributes);
                            pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
                            pthread_mutex_init(&m_Mutex, &attributes);
                            pthread_mutexattr_destroy(&attributes);
                        }
                        ~CPosixMutexImplementation() override { pthread_mutex_destroy(&m_Mutex); }
    void                Lock() override { pthread_mutex_lock(&m_Mutex); }
    void                Unlock() override { pthread_mutex_unlock(&m_Mutex); }

private:
    pthread_mutex_t     m_Mutex;
};

// Bit 31 of the extended feature flags in EDX.
bool Has3DNowInstructions()
{
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(0x80000001u, &eax, &ebx, &ecx, &edx))
        return false;
    return (edx & (1u << 31)) != 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Program and user folders
// ---------------------------------------------------------------------------------------------

void ForgetUserDataFolder()
{
    g_UserDataFolderBuilt = false;
    g_UserDataFolder[0] = 0;
}

const char* GetUserDataFolder()
{
    if (!g_UserDataFolderBuilt) {
        g_UserDataFolderBuilt = true;
        BuildUserDataFolder();
    }
    return g_UserDataFolder;
}

int SetWorkingFolderToUserData()
{
    const char* folder = GetUserDataFolder();
    const int result = *folder ? chdir(folder) : -1;
    // The working folder stays the resource folder then: what the program saves is not found by
    // the next start, and the settings are not kept at all.
    if (result != 0 && *folder)
        fprintf(stderr, "The per-user folder \"%s\" cannot be used (%s): the players' progress and the settings "
                        "of this run are not kept.\n", folder, strerror(errno));
    else if (result != 0)
        fprintf(stderr, "No per-user folder is known (neither XDG_DATA_HOME nor HOME names one): the players' "
                        "progress and the settings of this run are not kept.\n");
    return result;
}

bool GetResourceFolder(char* buffer, uint32_t size)
{
    if (!g_ResourceFolderBuilt)
        BuildResourceFolder();
    if (!g_ResourceFolderFound)
        return false;
    return CopyOut(buffer, size, g_ResourceFolder);
}

void SetWorkingFolderToResources()
{
    char folder[1024];
    if (!GetResourceFolder(folder, sizeof(folder)) || folder[0] == 0)
        return;
    size_t length = strlen(folder);
    while (length > 1 && folder[length - 1] == '/')
        folder[--length] = 0;
    if (chdir(folder) != 0)
        fprintf(stderr, "Cannot enter the resource folder %s: %s\n", folder, strerror(errno));
}

bool FindInPathList(const char* name, char* list, char* buffer, uint32_t size)
{
    size_t nameLength = strlen(name);
    char* entry = list;
    for (;;) {
        char* colon = strchr(entry, ':');
        if (colon)
            *colon = 0;
        size_t entryLength = strlen(entry);
        if (entryLength + nameLength + 2 > size)
            return false;
        strcpy(buffer, entry);
        if (entryLength == 0 || buffer[entryLength - 1] != '/')
            strcat(buffer, "/");
        strcat(buffer, name);
        if (access(buffer, X_OK) == 0) {
            strcpy(buffer, entry);
            return true;
        }
        if (!colon)
            return false;
        entry = colon + 1;
    }
}

bool GetProgramName(char* buffer, uint32_t size)
{
    const char* argument = FirstProgramArgument();
    if (!argument)
        return false;
    const char* slash = strrchr(argument, '/');
    return CopyOut(buffer, size, slash ? slash + 1 : argument);
}

bool GetProgramBaseName(char* buffer, uint32_t size)
{
    if (!GetProgramName(buffer, size))
        return false;
    const char* name = buffer;
    for (const char* p = buffer; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    memmove(buffer, name, strlen(name) + 1);
    buffer[strcspn(buffer, ". ")] = 0;
    return true;
}

bool GetTempFolder(char* buffer, uint32_t size)
{
    return CopyOut(buffer, size, "/tmp");
}

void GetComputerName(char* buffer, uint32_t size)
{
    if (buffer && size > 0)
        snprintf(buffer, size, "My %s Computer", "Linux");
}

void GetUserName(char* buffer, uint32_t size)
{
    if (!buffer || size == 0)
        return;
    const char* user = getenv("USER");
    snprintf(buffer, size, "%s", user ? user : "User");
}

// ---------------------------------------------------------------------------------------------
// Case-insensitive path resolution
// ---------------------------------------------------------------------------------------------

bool FindFileIgnoringCase(char* path)
{
    if (!path || !*path)
        return false;
    char* slash = strrchr(path, '/');
    char* name = slash ? slash + 1 : path;
    if (*name == 0)
        return false;

    DIR* folder;
    if (!slash)
        folder = opendir(".");
    else if (slash == path)
        folder = opendir("/");
    else {
        *slash = 0;
        folder = opendir(path);
        *slash = '/';
    }
    if (!folder)
        return false;

    // Several spellings may exist side by side on this file system: the exact one wins, else the
    // first in byte order, so the answer never depends on the order of the folder on disk. A
    // spelling may be shorter than the name asked for (a name of an earlier version, in Latin-1,
    // asked for in UTF-8), never longer: the path is corrected in place.
    const size_t room = strlen(name);
    char best[NAME_MAX + 1];
    best[0] = 0;
    while (struct dirent* entry = readdir(folder)) {
        if (strlen(entry->d_name) > room || !SameFileNameIgnoringCase(entry->d_name, name))
            continue;
        if (strcmp(entry->d_name, name) == 0 || best[0] == 0 || strcmp(entry->d_name, best) < 0)
            strcpy(best, entry->d_name);
        if (strcmp(entry->d_name, name) == 0)
            break;
    }
    closedir(folder);
    if (best[0] == 0)
        return false;
    memcpy(name, best, strlen(best) + 1);
    return true;
}

namespace {

// After the component ending at `end` (its terminator) was corrected to a spelling that may be
// shorter, pulls the rest of the path after it; answers where the terminator now stands.
char* CloseUpAfterComponent(char* path, char* end)
{
    const size_t corrected = strlen(path);
    if (path + corrected != end)
        memmove(path + corrected + 1, end + 1, strlen(end + 1) + 1);
    return path + corrected;
}

} // namespace

bool ResolvePathCase(char* path)
{
    if (!path || !*path)
        return false;
    BackslashesToSlashes(path);
    if (Exists(path))
        return true;
    for (char* p = path + 1; *p; ++p) {
        if (*p != '/')
            continue;
        *p = 0;
        bool found = Exists(path) || FindFileIgnoringCase(path);
        p = CloseUpAfterComponent(path, p);
        *p = '/';
        if (!found)
            return false;
    }
    return Exists(path) || FindFileIgnoringCase(path);
}

bool PathExists(const char* path)
{
    char copy[PATH_MAX];
    return CopyPath(copy, path) && ResolvePathCase(copy);
}

// ---------------------------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------------------------

bool CreateFolderPath(const char* path)
{
    char copy[PATH_MAX];
    if (!CopyPath(copy, path) || copy[0] == 0)
        return false;
    BackslashesToSlashes(copy);
    for (char* p = copy + 1; *p; ++p) {
        if (*p != '/' || p[-1] == '/')
            continue;
        *p = 0;
        bool made = EnsureFolder(copy);
        p = CloseUpAfterComponent(copy, p);
        *p = '/';
        if (!made)
            return false;
    }
    size_t length = strlen(copy);
    if (copy[length - 1] != '/' && !EnsureFolder(copy))
        return false;
    return IsFolder(copy);
}

bool RemoveFolderTree(const char* path)
{
    char copy[PATH_MAX];
    if (!ResolvedCopy(copy, path))
        return false;
    bool removed = false;
    for (size_t i = strlen(copy); i-- > 1;) {
        if (copy[i] != '/')
            continue;
        copy[i] = 0;
        if (copy[i - 1] == '/')
            continue;                                     // doubled separator: same folder again
        char marker[PATH_MAX];
        if (snprintf(marker, sizeof(marker), "%s/vssver.scc", copy) < (int)sizeof(marker))
            unlink(marker);
        // A folder that stays holds the one before it, so no outer folder can go either; stopping
        // here also keeps the walk away from folders above the tree the caller named.
        if (rmdir(copy) != 0)
            break;
        removed = true;
    }
    return removed;
}

bool ListFolder(const char* folder, const char* prefix, FolderEntryVisitor visit, void* context)
{
    char path[PATH_MAX];
    if (!CopyPath(path, (folder && *folder) ? folder : "."))
        return false;
    ResolvePathCase(path);
    DIR* directory = opendir(path);
    if (!directory)
        return false;
    size_t prefixLength = prefix ? strlen(prefix) : 0;
    while (struct dirent* entry = readdir(directory)) {
        const char* name = entry->d_name;
        if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
            continue;
        size_t i = 0;
        while (i < prefixLength && FoldCase((unsigned char)name[i]) == FoldCase((unsigned char)prefix[i]))
            ++i;
        if (i < prefixLength)
            continue;
        visit(name, context);
    }
    closedir(directory);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

// The copy goes to a temporary file beside the target and is renamed into place only when every
// byte was written, so a failed copy never destroys an existing target.
bool HalCopyFile(const char* source, const char* target, bool failIfExists)
{
    char from[PATH_MAX], to[PATH_MAX];
    if (!ResolvedCopy(from, source) || !ResolvedCopy(to, target))
        return false;
    if (failIfExists && Exists(to))
        return false;

    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st;
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return false;
    }

    char temp[PATH_MAX];
    const char* slash = strrchr(to, '/');
    int folderLength = slash ? (int)(slash - to + 1) : 0;
    if (snprintf(temp, sizeof(temp), "%.*s.copy-XXXXXX", folderLength, to) >= (int)sizeof(temp)) {
        close(in);
        return false;
    }
    int out = mkstemp(temp);
    if (out < 0) {
        close(in);
        return false;
    }

    char block[10240];
    off_t remaining = st.st_size;
    bool ok = true;
    while (ok && remaining > 0) {
        ssize_t got = read(in, block, sizeof(block));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            ok = false;                                   // the source ended early or failed
        else {
            ok = WriteAll(out, block, (size_t)got);
            remaining -= got;
        }
    }
    ok = ok && fchmod(out, st.st_mode & 07777) == 0;
    ok = (close(out) == 0) && ok;
    close(in);
    if (ok && RenameInto(temp, to, failIfExists))
        return true;
    unlink(temp);
    return false;
}

bool CanWriteFile(const char* path)
{
    char copy[PATH_MAX];
    if (!CopyPath(copy, path))
        return false;
    if (ResolvePathCase(copy))
        return access(copy, W_OK) == 0;
    char* slash = strrchr(copy, '/');
    if (!slash)
        return IsFolder(".");
    if (slash == copy)
        return IsFolder("/");
    *slash = 0;
    return IsFolder(copy);
}

bool IsReadOnly(const char* path)
{
    char copy[PATH_MAX];
    return CopyPath(copy, path) && ResolvePathCase(copy) && access(copy, W_OK) != 0;
}

void ClearReadOnly(const char* path)
{
    char copy[PATH_MAX];
    struct stat st;
    if (CopyPath(copy, path) && ResolvePathCase(copy) && stat(copy, &st) == 0)
        chmod(copy, (st.st_mode & 07777) | S_IWUSR | S_IWGRP | S_IWOTH);
}

bool HalBackupFile(const char* path)
{
    char file[PATH_MAX];
    if (!CopyPath(file, path) || !ResolvePathCase(file) || access(file, W_OK) != 0)
        return false;
    // The backup must stay inside "Backup": a ".." would place it elsewhere.
    if (HasDotDotComponent(file))
        return false;
    char backup[PATH_MAX];
    if (snprintf(backup, sizeof(backup), "Backup/%s.BAK", file) >= (int)sizeof(backup))
        return false;
    char folder[PATH_MAX];
    strcpy(folder, backup);
    *strrchr(folder, '/') = 0;
    if (!CreateFolderPath(folder))
        return false;
    ResolvePathCase(backup);                              // replace an older backup in any case
    return rename(file, backup) == 0;
}

bool HalMakeUniqueFileName(char* buffer, uint32_t size, const char* pattern)
{
    for (int number = 0; number >= 0; ++number) {
        int written = snprintf(buffer, size, pattern, number);
        // A name cut by the buffer would repeat for ever.
        if (written < 0 || (uint32_t)written >= size)
            return false;
        if (!PathExists(buffer))
            return true;
    }
    return false;
}

bool IsFileNewer(const char* a, const char* b)
{
    if (strchr(a, '*'))
        return false;
    char first[PATH_MAX], second[PATH_MAX];
    struct stat sa, sb;
    if (!ResolvedCopy(first, a) || !ResolvedCopy(second, b))
        return false;
    if (stat(first, &sa) != 0 || stat(second, &sb) != 0)
        return false;
    return sa.st_mtime > sb.st_mtime;
}

int64_t PosixTimeToFileTime(int64_t seconds)
{
    return (seconds + kEpochDifference) * kFileTimeUnits;
}

int64_t FileTimeToPosixTime(int64_t fileTime)
{
    return fileTime / kFileTimeUnits - kEpochDifference;
}

int64_t GetFileTimeOnDisk(const char* path, uint32_t which)
{
    char copy[PATH_MAX];
    struct stat st;
    if (!CopyPath(copy, path) || !ResolvePathCase(copy) || stat(copy, &st) != 0)
        return 0;
    return PosixTimeToFileTime(which == kFileTimeAccess ? st.st_atime : st.st_mtime);
}

bool SetFileTimeOnDisk(const char* path, int64_t fileTime, uint32_t which)
{
    char copy[PATH_MAX];
    if (!CopyPath(copy, path) || !ResolvePathCase(copy))
        return false;
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t)FileTimeToPosixTime(fileTime);
    times[0].tv_nsec = (which & kFileTimeAccess) ? 0 : UTIME_OMIT;
    times[1].tv_nsec = (which & (kFileTimeModification | kFileTimeCreation)) ? 0 : UTIME_OMIT;
    return utimensat(AT_FDCWD, copy, times, 0) == 0;
}

int64_t GetSystemTimeAsFileTime()
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return PosixTimeToFileTime(now.tv_sec) + now.tv_nsec / 100;
}

int64_t DosDateTimeToFileTime(uint16_t date, uint16_t time)
{
    struct tm parts;
    memset(&parts, 0, sizeof(parts));
    parts.tm_year  = 80 + (date >> 9);
    parts.tm_mon   = ((date >> 5) & 15) - 1;
    parts.tm_mday  = date & 31;
    parts.tm_hour  = time >> 11;
    parts.tm_min   = (time >> 5) & 63;
    parts.tm_sec   = 2 * (time & 31);
    parts.tm_isdst = -1;
    return PosixTimeToFileTime((int64_t)mktime(&parts));
}

// ---------------------------------------------------------------------------------------------
// Process services
// ---------------------------------------------------------------------------------------------

void PostQuitEvent()
{
    if (g_QuitEventPoster)
        g_QuitEventPoster();
}

void SetQuitEventPoster(QuitEventPoster poster)
{
    g_QuitEventPoster = poster;
}

void SetLeaveFullScreenHook(LeaveFullScreenHook hook)
{
    g_LeaveFullScreenHook = hook;
}

int OpenDocument(const char* target, bool leaveFullScreen)
{
    if (!target || !*target)
        return -1;
    char argument[PATH_MAX];
    if (IsWebAddress(target)) {
        if (!CopyPath(argument, target))
            return -1;
    } else {
        // Only existing files are handed on, as absolute paths, so the opener can never take the
        // text for one of its options or for some other kind of address.
        char file[PATH_MAX];
        struct stat st;
        if (!CopyPath(file, target) || !ResolvePathCase(file) || !realpath(file, argument) ||
            stat(argument, &st) != 0 || !S_ISREG(st.st_mode)) {
            fprintf(stderr, "Not opening \"%s\": it is neither a web address nor a file\n", target);
            return -1;
        }
    }
    if (!IsOpenerOnPath()) {
        fprintf(stderr, "Cannot open \"%s\": xdg-open is not installed (Debian's xdg-utils)\n", argument);
        return -1;
    }
    const bool left = leaveFullScreen && g_LeaveFullScreenHook && g_LeaveFullScreenHook(false);
    if (!SpawnOpener(argument)) {
        fprintf(stderr, "Cannot start xdg-open for \"%s\"\n", argument);
        if (left)
            g_LeaveFullScreenHook(true);
        return -1;
    }
    return 0;
}

int TakeFailedOpeners()
{
    return g_FailedOpeners.exchange(0);
}

int GetDesktopBitDepth()
{
    return g_DesktopDepthReader ? g_DesktopDepthReader() : 0;
}

void SetDesktopDepthReader(DesktopDepthReader reader)
{
    g_DesktopDepthReader = reader;
}

// ---------------------------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------------------------

const char* GetCommandLine()
{
    return g_CommandLine ? g_CommandLine : "";
}

void SetCommandLine(const char* text)
{
    size_t length = text ? strlen(text) : 0;
    char* copy = new char[length + 1];
    if (length)
        memcpy(copy, text, length);
    copy[length] = 0;
    delete[] g_CommandLine;
    g_CommandLine = copy;
}

bool HasCommandLineSwitch(const char* name)
{
    if (!name || !*name)
        return false;
    // Only the first occurrence counts: "/NoJPEGs /NoJPEG" has no "/NoJPEG"
    // switch, the same answer every other switch look-up would give.
    const char* p = FindIgnoringCase(GetCommandLine(), name);
    if (!p)
        return false;
    char next = p[strlen(name)];
    return next == 0 || IsCommandLineBlank(next);
}

// ---------------------------------------------------------------------------------------------
// Mutex and processor information
// ---------------------------------------------------------------------------------------------

CMutexImplementation* CreateMutexImplementation()
{
    return new CPosixMutexImplementation();
}

CMutex::CMutex() : m_Implementation(CreateMutexImplementation())
{
}

CMutex::~CMutex()
{
    delete m_Implementation;
}

const char* CCPUInfo::GetVendorName() const    { return "Unknown"; }
const char* CCPUInfo::GetProcessorName() const { return "Unknown"; }
int         CCPUInfo::GetClass() const         { return 8; }
bool        CCPUInfo::HasMMX() const           { return false; }
bool        CCPUInfo::HasSSE() const           { return __builtin_cpu_supports("sse") != 0; }
bool        CCPUInfo::HasSSE2() const          { return __builtin_cpu_supports("sse2") != 0; }
bool        CCPUInfo::Has3DNow() const         { return Has3DNowInstructions(); }
bool        CCPUInfo::HasAltiVec() const       { return false; }   // a PowerPC unit; never on x86

CCPUInfo* GetCPUInfo()
{
    // Made on first use and never destroyed: it holds no data.
    static CCPUInfo* s_Info = new CCPUInfo();
    return s_Info;
}
