// The quit path and the crash handler release the multi-mouse input without the game installing
// anything.
#include "CrashHandler.h"
#include "EventPump.h"
#include "Flocktap.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

TEST(FlocktapQuitHookTest, TheQuitPathReleasesTheMice)
{
    EXPECT_EQ(&ShutdownMiceMacOSX, GetQuitHook(kQuitHookReleaseMice));
    // A crash may only close the devices: the signal-safe form.
    EXPECT_EQ(&ShutdownMiceFromSignal, GetCrashReleaseHook());
}

TEST(FlocktapQuitHookTest, QuittingWithTheInstalledReleaseEndsWithStatusZero)
{
    EXPECT_EXIT(
        {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            GetMiceMacOSX()->GetMouseCount();
            SDL_Event quit;
            memset(&quit, 0, sizeof(quit));
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            PumpEvents();
            exit(3);
        },
        testing::ExitedWithCode(0), "");
}
