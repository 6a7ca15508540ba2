// The screen's Flip over SDL's dummy driver, each beside its yardstick in the same run: 100
// (and 99) scattered 32 x 32 dirty rectangles added and flipped against one whole-surface
// SDL_BlitSurface and SDL_Flip, and a flip of the whole screen against memcpy of its bytes.
// A pool of 100 records is full, so 100 rectangles take the whole-screen path; 99 is the most
// that is shown rectangle by rectangle.
#include "BenchRatio.h"
#include "ScreenFrame.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <random>
#include <stdlib.h>
#include <string.h>
#include <vector>

namespace {

const int kWidth = 800;
const int kHeight = 600;

CScreenFrame* OpenScreen()
{
    static CScreenFrame* s_Screen = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return static_cast<CScreenFrame*>(nullptr);
        SetFrameBitDepth(32);
        CScreenFrame* screen = GetScreenFrame();
        int width = kWidth, height = kHeight, depth = 32;
        return screen->SetVideoMode(width, height, depth, depth) ? screen : nullptr;
    }();
    return s_Screen;
}

// One 32 x 32 rectangle in each cell of a 10 x 10 grid, at a random place inside it: scattered
// over the screen and never overlapping.
std::vector<CRect> ScatteredRects(int count)
{
    std::mt19937 random(40);
    std::vector<CRect> rects;
    for (int i = 0; i < count; ++i) {
        const int x = (i % 10) * 80 + int(random() % (80 - 32));
        const int y = (i / 10) * 60 + int(random() % (60 - 32));
        CRect rect;
        rect.Set(x, y, x + 32, y + 32);
        rects.push_back(rect);
    }
    return rects;
}

void BM_ScreenFlip_DirtyRects(benchmark::State& state)
{
    CScreenFrame* screen = OpenScreen();
    if (!screen) {
        state.SkipWithError("no video mode");
        return;
    }
    const std::vector<CRect> rects = ScatteredRects(int(state.range(0)));
    for (auto _ : state) {
        for (const CRect& rect : rects)
            screen->AddDirtyRect(rect);
        screen->Flip();
    }
}
BENCHMARK(BM_ScreenFlip_DirtyRects)->Arg(99)->Arg(100);

void BM_ScreenFlip_WholeSurfaceBlitAndFlip(benchmark::State& state)
{
    CScreenFrame* screen = OpenScreen();
    if (!screen) {
        state.SkipWithError("no video mode");
        return;
    }
    for (auto _ : state) {
        SDL_BlitSurface(screen->GetDrawingSurface(), nullptr, screen->GetVideoSurface(), nullptr);
        SDL_Flip(screen->GetVideoSurface());
    }
}
BENCHMARK(BM_ScreenFlip_WholeSurfaceBlitAndFlip);

void BM_ScreenFlip_FullScreen(benchmark::State& state)
{
    CScreenFrame* screen = OpenScreen();
    if (!screen) {
        state.SkipWithError("no video mode");
        return;
    }
    CRect all;
    all.Set(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        screen->AddDirtyRect(all);
        screen->Flip();
    }
}
BENCHMARK(BM_ScreenFlip_FullScreen);

void BM_ScreenFlip_MemcpyFullScreen(benchmark::State& state)
{
    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 0x55), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ScreenFlip_MemcpyFullScreen);

BENCH_TIME_RATIO("Flip of 100 scattered 32x32 dirty rects vs whole blit + SDL_Flip",
                 "BM_ScreenFlip_DirtyRects/100", "BM_ScreenFlip_WholeSurfaceBlitAndFlip", 0);
BENCH_TIME_RATIO("Flip of 99 scattered 32x32 dirty rects vs whole blit + SDL_Flip",
                 "BM_ScreenFlip_DirtyRects/99", "BM_ScreenFlip_WholeSurfaceBlitAndFlip", 1.0);
BENCH_TIME_RATIO("Full-screen Flip (800x600x32) vs memcpy of its bytes",
                 "BM_ScreenFlip_FullScreen", "BM_ScreenFlip_MemcpyFullScreen", 0);

} // namespace
