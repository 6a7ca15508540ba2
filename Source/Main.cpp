// The program's entry: level sets named on the command line are offered for installation before
// anything else starts, then SDL, the crash handler, the game and the endless main loop, which
// sleeps between steps. The program ends through the event pump's quit path, a fatal error or
// the crash handler.
#include "Alerts.h"
#include "Brinewick.h"
#include "CrashHandler.h"
#include "Debug.h"
#include "FileSystem.h"
#include "GameBase.h"
#include "GameBaseServices.h"
#include "HalUnix.h"
#include "JString.h"
#include "LeakCheck.h"
#include "LevelSetInstaller.h"
#include "LoadingFeedback.h"
#include "MainLoop.h"
#include "SoundHooks.h"
#include "X11Clipboard.h"

#include <SDL.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>

namespace {

// With "MARLOWIND_STEP_LOG" naming a file, the loop appends the clock (microseconds), the
// game's update count and the processor time of the whole process (microseconds, every thread)
// to it about once a second, so that a measuring run can count the steps and the load of an
// idle stretch from outside without counting the start-up.
class CStepLog
{
public:
    explicit CStepLog(const char* path) : m_File(path && *path ? fopen(path, "w") : nullptr) {}

    void Note()
    {
        if (!m_File || !g_pGame)
            return;
        const int64_t now = GetMicroseconds();
        if (now < m_Next)
            return;
        m_Next = now + GetMicrosecondFrequency();
        struct timespec cpu;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
        fprintf(m_File, "%lld %u %lld\n", (long long)now, g_pGame->GetUpdateCount(),
                (long long)cpu.tv_sec * 1000000 + cpu.tv_nsec / 1000);
        fflush(m_File);
    }

private:
    FILE*   m_File;         // null without the variable; never closed (the loop never ends)
    int64_t m_Next = 0;     // clock of the next line
};

} // namespace

int main(int argc, char** argv)
{
    StoreProgramArguments(argc, argv);
    // "--data <folder>" edits a loose data tree in place: the folder (made absolute now, before
    // the working folder moves) replaces the data archives. Neither word is a switch or a level set.
    int dataArgument = 0;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--data") == 0) {
            char folder[PATH_MAX];
            struct stat info;
            if (i + 1 >= argc || !realpath(argv[i + 1], folder) || stat(folder, &info) != 0 ||
                !S_ISDIR(info.st_mode) || !SetDataSourceFolder(folder)) {
                fprintf(stderr, "ERROR: --data needs an existing data folder: %s\n", i + 1 < argc ? argv[i + 1] : "(none)");
                return 1;
            }
            dataArgument = i;
            break;
        }
    auto isDataArgument = [dataArgument](int i) { return dataArgument && (i == dataArgument || i == dataArgument + 1); };
    // The engine's switches ("BuildAllData", "/SkipMovies", ...) are looked up in one text.
    const CJString commandLine = JoinSwitchArguments(argc, argv, dataArgument);
    SetCommandLine(commandLine.GetText());
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--yes") == 0)
            SetAlertsAnswerYes(true);
    for (int i = 0; i < argc; ++i)
        if (!isDataArgument(i) && IsLevelSetPath(argv[i]))
            InstallLevelSet(argv[i]);

    int started;
    {
        CLeakCheckPause libraryStart;
        started = SDL_Init(SDL_INIT_VIDEO);
    }
    if (started == -1)
    {
        fprintf(stderr, "ERROR: SDL_Init() failed: %s\n", SDL_GetError());
        return 1;
    }
    InstallCrashHandler();
    // On an X display the clipboard is the display's, shared with other programs and runs.
    InstallX11Clipboard();
    SetWorkingFolderToResources();

    InstallGameBaseServices();
    InstallSoundHooks();
    // A check on a real display slows the start down to watch the loading display at work.
    if (const char* slow = getenv("MARLOWIND_SLOW_LOADING"))
        SetLoadingSlowDown(uint32_t(strtoul(slow, nullptr, 10)));
    SuspendFileOpenHook("Setup Game");
    CreateGame();
    ResumeFileOpenHook();

    CStepLog stepLog(getenv("MARLOWIND_STEP_LOG"));
    for (;;)
    {
        RunMainLoopPass();
        stepLog.Note();
    }
}
