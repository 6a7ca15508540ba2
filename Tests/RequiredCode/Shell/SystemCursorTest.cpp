// System-cursor calls over SDL's dummy video driver, and the system pointer's hooks.
#include "SystemCursor.h"
#include "SavedSystemPointerHooks.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <string.h>

namespace {

class SystemCursorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_NE(nullptr, SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE)) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

int g_HookX, g_HookY;

// The dummy driver moves SDL's pointer at once; a real display reports the warp as a motion
// event, which SDL takes in when it pumps its events.
void ReadSDLPointerAfterWarp(int expectedX, int expectedY, int& x, int& y)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        SDL_PumpEvents();
        GetSystemPointerPosition(x, y);
        if (x == expectedX && y == expectedY)
            return;
        SDL_Delay(5);
    }
}

void ReadHook(int& x, int& y)
{
    x = 7;
    y = 8;
}

void MoveHook(int x, int y)
{
    g_HookX = x;
    g_HookY = y;
}

} // namespace

TEST_F(SystemCursorTest, ShowAndHideReachSDL)
{
    PlatformHideCursor();
    EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));
    PlatformShowCursor();
    EXPECT_EQ(1, SDL_ShowCursor(SDL_QUERY));
    PlatformHideCursor();
    EXPECT_EQ(0, SDL_ShowCursor(SDL_QUERY));
}

// SDL keeps the grab state only where the video driver can grab.
TEST_F(SystemCursorTest, GrabAndReleaseReachSDL)
{
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof(driver));
    if (strcmp(driver, "dummy") == 0)
        GTEST_SKIP() << "the dummy video driver cannot grab; run with SDL_VIDEODRIVER=x11 under "
                        "Tools/with-xvfb.sh -s \"-screen 0 1024x768x24\" (its server never resets, so the "
                        "next test can connect after one closes its display)";
    PlatformGrabInput();
    EXPECT_EQ(SDL_GRAB_ON, SDL_WM_GrabInput(SDL_GRAB_QUERY));
    PlatformReleaseInput();
    EXPECT_EQ(SDL_GRAB_OFF, SDL_WM_GrabInput(SDL_GRAB_QUERY));
}

TEST_F(SystemCursorTest, WarpAndTheDefaultPointerHooksUseSDLsPointer)
{
    // The process's mouse state stands for the system pointer once it exists: take SDL's own
    // pointer for this test and give the mouse state its hooks back afterwards.
    CSavedSystemPointerHooks saved;
    SetSystemPointerHooks(nullptr, nullptr);

    int x = -1, y = -1;
    PlatformWarpMouse(123, 45);
    ReadSDLPointerAfterWarp(123, 45, x, y);
    int sdlX = -1, sdlY = -1;
    SDL_GetMouseState(&sdlX, &sdlY);
    EXPECT_EQ(123, sdlX);
    EXPECT_EQ(45, sdlY);

    MoveSystemPointer(200, 150);
    ReadSDLPointerAfterWarp(200, 150, x, y);
    EXPECT_EQ(200, x);
    EXPECT_EQ(150, y);

    // A position left of the screen stops at its edge instead of wrapping to the far right.
    MoveSystemPointer(-3, 10);
    ReadSDLPointerAfterWarp(0, 10, x, y);
    EXPECT_EQ(0, x);
    EXPECT_EQ(10, y);
}

TEST_F(SystemCursorTest, InstalledHooksReplaceSDLUntilRemoved)
{
    CSavedSystemPointerHooks saved;
    SetSystemPointerHooks(ReadHook, MoveHook);
    int x = 0, y = 0;
    GetSystemPointerPosition(x, y);
    EXPECT_EQ(7, x);
    EXPECT_EQ(8, y);
    MoveSystemPointer(-5, 900);
    EXPECT_EQ(-5, g_HookX);
    EXPECT_EQ(900, g_HookY);

    SetSystemPointerHooks(nullptr, nullptr);
    MoveSystemPointer(33, 44);
    ReadSDLPointerAfterWarp(33, 44, x, y);
    EXPECT_EQ(33, x);
    EXPECT_EQ(44, y);
}
