// The 800 x 600 screen of SDL's dummy driver, for benchmarks whose code reads the screen's size
// (the schools' band is measured from its bottom). The mode is set directly, so no setting is
// written.
#pragma once

#include "ScreenFrame.h"

#include <SDL.h>

#include <stdlib.h>

namespace BenchScreen {

// The screen with its mode set, or null when SDL refuses.
inline CScreenFrame* OpenDummyScreen()
{
    static CScreenFrame* s_Screen = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return static_cast<CScreenFrame*>(nullptr);
        SetFrameBitDepth(32);
        CScreenFrame* screen = GetScreenFrame();
        int width = CScreenFrame::kScreenWidth, height = CScreenFrame::kScreenHeight, depth = 32;
        return screen->SetVideoMode(width, height, depth, depth) ? screen : nullptr;
    }();
    return s_Screen;
}

} // namespace BenchScreen
