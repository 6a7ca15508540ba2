// Every change of the video mode reaches the game object exactly once, whichever way it came:
// Alt+Return through the event pump, leaving full screen to open a document, a new resolution.
#include "ScreenTestSupport.h"

#include "GameBaseTestSupport.h"
#include "GameBase.h"
#include "HalUnix.h"
#include "ScreenSettings.h"
#include "ShellEventTestSupport.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <string>

using namespace ScreenTest;

namespace {

class CModeCountingGame : public GameBaseTestSupport::CLeastGame
{
public:

    void    OnScreenModeChanged() override  { ++m_ModeChanges; }

    int     m_ModeChanges = 0;
};

class ScreenModeGameTest : public ScreenTestBase
{
};

TEST_F(ScreenModeGameTest, TheGameHearsOfEveryModeChangeOnce)
{
    GameBaseTestSupport::InChild([this] {
        CModeCountingGame game;
        WriteSettingInt(GetOptionsFile().GetFile(), GetOptionsFile().GetSection(), "Full Screen", 0);
        LoadScreenSettings(false);
        ASSERT_TRUE(IsScreenFrameReady());
        EXPECT_EQ(0, game.m_ModeChanges) << "the first mode is no change";
        SDL_Event drained;
        while (SDL_PollEvent(&drained)) {
        }

        PushKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT, 0);
        PumpEvents();
        EXPECT_TRUE(m_Screen->IsFullScreen());
        EXPECT_EQ(1, game.m_ModeChanges);

        // An opener that starts; the screen has left full screen before it is started.
        FILE* file = fopen("document.txt", "w");
        ASSERT_NE(nullptr, file);
        fclose(file);
        mkdir("bin", 0700);
        file = fopen("bin/xdg-open", "w");
        ASSERT_NE(nullptr, file);
        fputs("#!/bin/sh\nexit 0\n", file);
        fclose(file);
        chmod("bin/xdg-open", 0700);
        setenv("PATH", "bin", 1);
        OpenDocument("document.txt", true);
        EXPECT_FALSE(m_Screen->IsFullScreen());
        EXPECT_EQ(2, game.m_ModeChanges);

        ChangeScreenResolution(640, 480);
        EXPECT_EQ(3, game.m_ModeChanges);
    });
}

}  // namespace
