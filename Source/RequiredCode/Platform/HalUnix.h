// Platform layer: where the program's and the user's data live, path case correction against the
// disk, folders, file copies, backups and times, process services and processor queries.
#pragma once

#include <stdint.h>

// ---------------------------------------------------------------------------------------------
// Program and user folders
// ---------------------------------------------------------------------------------------------

// The per-user data folder, "$XDG_DATA_HOME/Marlowind" (default "$HOME/.local/share/Marlowind"),
// built and created (each missing level with mode 0700) on the first call and kept until exit.
// Answers the empty text when no home folder can be found; callers must not build paths on it then.
// Makes the next GetUserDataFolder build the folder again from the environment. Test runs call
// it when they give each test a home of its own; the game never does.
void        ForgetUserDataFolder();
const char* GetUserDataFolder();
int         SetWorkingFolderToUserData();                 // chdir result; -1 without a user folder

// The folder that holds the executable (from /proc/self/exe, else the first program argument
// looked up through "PATH"). False when it cannot be found or does not fit the buffer.
bool        GetResourceFolder(char* buffer, uint32_t size);
void        SetWorkingFolderToResources();
bool        FindInPathList(const char* name, char* list, char* buffer, uint32_t size);
bool        GetProgramName(char* buffer, uint32_t size);
bool        GetProgramBaseName(char* buffer, uint32_t size);
bool        GetTempFolder(char* buffer, uint32_t size);
void        GetComputerName(char* buffer, uint32_t size);
void        GetUserName(char* buffer, uint32_t size);

// ---------------------------------------------------------------------------------------------
// Case-insensitive path resolution
//
// Names in data files, settings and lists were written for a file system that ignores case.
// ResolvePathCase is the one look-up through which every open of such a name goes: it turns every
// backslash into "/" and corrects, in place, the spelling of each component to the one on disk.
// Letters are compared as FileNameLetters.h reads them, so a name asked for in UTF-8 also finds
// the Latin-1 spelling an earlier version wrote. The corrected path is never longer than the given
// one (a spelling that would not fit is not taken).
// ---------------------------------------------------------------------------------------------

bool        ResolvePathCase(char* path);                  // true when the whole path exists
bool        FindFileIgnoringCase(char* path);             // corrects the last component only
bool        PathExists(const char* path);                 // ResolvePathCase on a copy

// ---------------------------------------------------------------------------------------------
// Folders
// ---------------------------------------------------------------------------------------------

// Creates every missing folder of the path with mode 0700, reusing an existing folder whose name
// differs only in case. True when the whole path exists as a folder at the end.
bool        CreateFolderPath(const char* path);

// Removes, from the innermost outward, every folder named before a separator of the path (each
// only when empty apart from a "vssver.scc"); stops at the first folder that stays. True when at
// least one folder was removed. A path without a trailing separator keeps its last component.
bool        RemoveFolderTree(const char* path);

// Calls the visitor with the name of every entry of a folder other than "." and "..", only those
// whose names begin with the prefix (ignoring case) when one is given, in the order of the disk.
// The folder's own spelling is corrected first. False when the folder cannot be opened.
typedef void (*FolderEntryVisitor)(const char* name, void* context);
bool        ListFolder(const char* folder, const char* prefix, FolderEntryVisitor visit, void* context);

// ---------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------

bool        HalCopyFile(const char* source, const char* target, bool failIfExists);
bool        CanWriteFile(const char* path);
bool        IsReadOnly(const char* path);
void        ClearReadOnly(const char* path);
bool        HalBackupFile(const char* path);              // moves it to "Backup/<path>.BAK"
bool        HalMakeUniqueFileName(char* buffer, uint32_t size, const char* pattern);
bool        IsFileNewer(const char* a, const char* b);

// File times are 64-bit counts of 100-nanosecond intervals since 1601-01-01 00:00 UTC.
enum
{
    kFileTimeCreation     = 1,                            // treated as the modification time here
    kFileTimeAccess       = 2,
    kFileTimeModification = 4,
};

int64_t     PosixTimeToFileTime(int64_t seconds);
int64_t     FileTimeToPosixTime(int64_t fileTime);
int64_t     GetFileTimeOnDisk(const char* path, uint32_t which);
bool        SetFileTimeOnDisk(const char* path, int64_t fileTime, uint32_t which);
int64_t     GetSystemTimeAsFileTime();
int64_t     DosDateTimeToFileTime(uint16_t date, uint16_t time);


// ---------------------------------------------------------------------------------------------
// Process services
// ---------------------------------------------------------------------------------------------

// Asks the program to end through its event queue, as the window's close box does. The queue
// belongs to the application shell, which installs the poster; until then there is no queue and
// the request is dropped.
typedef void (*QuitEventPoster)();
void        PostQuitEvent();
void        SetQuitEventPoster(QuitEventPoster poster);   // null removes it

// Seam filled by the application shell: it owns the screen frame and the game object, so it
// installs a hook that, when the screen is ready and in full-screen mode, switches to a window and
// tells the game that its display changed. Until a hook is installed no screen exists and there
// is nothing to leave. Called with false, the hook leaves full screen and answers whether it did;
// called with true, it goes back to full screen (an opener that could not be started after all).
typedef bool (*LeaveFullScreenHook)(bool returnToFullScreen);
void        SetLeaveFullScreenHook(LeaveFullScreenHook hook);

// Opens an http(s) address or an existing file with the desktop's opener ("xdg-open", started
// without a shell). Anything else is refused. 0 when the opener was started, -1 otherwise; when
// it is not, the screen stays (or is put back) in the mode the player had.
int         OpenDocument(const char* target, bool leaveFullScreen);
// How many openers started by OpenDocument have ended, since the last call, without showing their
// document (an exit status other than 0, as xdg-open gives when the desktop has no program for
// it, or a signal). The answer comes once each opener has ended, on no fixed schedule.
int         TakeFailedOpeners();

// The bit depth of the desktop, from the display layer's reader (it starts the display when
// needed); 0 when no reader is installed or the display cannot be read.
typedef int (*DesktopDepthReader)();
int         GetDesktopBitDepth();
void        SetDesktopDepthReader(DesktopDepthReader reader); // null removes it

// ---------------------------------------------------------------------------------------------
// Command line: one text, empty unless a platform start-up sets it (the options with a value
// are read through CommandLineOption.h). Switch names are found
// ignoring case ("/ScreenWidth", "/ScreenHeight", "/ScreenBitDepth", "/NoJPEG", "/NoCompression",
// "/SkipMovies", "BuildAllData").
// ---------------------------------------------------------------------------------------------

const char* GetCommandLine();                             // never null
void        SetCommandLine(const char* text);
// True when the name stands in the text followed by its end or by a tab, blank, CR or LF.
bool        HasCommandLineSwitch(const char* name);

// ---------------------------------------------------------------------------------------------
// Mutex (nothing in the program constructs one; the sound layer has its own lock)
// ---------------------------------------------------------------------------------------------

class CMutexImplementation
{
public:
    virtual             ~CMutexImplementation() {}
    virtual void        Lock() = 0;
    virtual void        Unlock() = 0;
};

CMutexImplementation*   CreateMutexImplementation();

class CMutex
{
public:
                        CMutex();
                        ~CMutex();
    void                Lock()   { m_Implementation->Lock(); }
    void                Unlock() { m_Implementation->Unlock(); }

private:
                        CMutex(const CMutex&) = delete;
    CMutex&             operator=(const CMutex&) = delete;

    CMutexImplementation* m_Implementation;               // owned; made by the platform factory
};

// ---------------------------------------------------------------------------------------------
// Processor information
// ---------------------------------------------------------------------------------------------

class CCPUInfo
{
public:
    const char*         GetVendorName() const;
    const char*         GetProcessorName() const;
    int                 GetClass() const;
    bool                HasMMX() const;
    bool                HasSSE() const;
    bool                HasSSE2() const;
    bool                Has3DNow() const;
    bool                HasAltiVec() const;
};

CCPUInfo*   GetCPUInfo();
