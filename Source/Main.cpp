// The program's entry: level sets named on the command line are offered for installation before
// anything else starts, then SDL, the crash handler, the game and the endless main loop. The
// program ends through the event pump's quit path, a fatal error or the crash handler.
#include "Alerts.h"
#include "CrashHandler.h"
#include "EventPump.h"
#include "FileSystem.h"
#include "GameBase.h"
#include "GameBaseServices.h"
#include "HalUnix.h"
#include "LevelSetInstaller.h"
#include "PerformanceMonitorList.h"
#include "SoundHooks.h"
#include "StandInGame.h"

#include <SDL.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    StoreProgramArguments(argc, argv);
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "--yes") == 0)
            SetAlertsAnswerYes(true);
    for (int i = 0; i < argc; ++i)
        if (IsLevelSetPath(argv[i]))
            InstallLevelSet(argv[i]);

    if (SDL_Init(SDL_INIT_VIDEO) == -1)
    {
        fprintf(stderr, "ERROR: SDL_Init() failed: %s\n", SDL_GetError());
        return 1;
    }
    InstallCrashHandler();
    SetWorkingFolderToResources();

    InstallGameBaseServices();
    InstallSoundHooks();
    SuspendFileOpenHook("Setup Game");
    CreateGame();
    ResumeFileOpenHook();

    for (;;)
    {
        BeginProfileFrame();
        PumpEvents();
        if (g_pGame)
            g_pGame->Tick();
        EndProfileFrame();
    }
}
