// The screen's Flip over SDL's dummy driver, each beside its yardstick in the same run: 100
// (and 99) scattered 32 x 32 dirty rectangles added and flipped against one whole-surface
// SDL_BlitSurface and SDL_Flip, and a flip of the whole screen against memcpy of its bytes.
// A pool of 100 records is full, so 100 rectangles take the whole-screen path; 99 is the most
// that is shown rectangle by rectangle. Then a step of the animated main menu's copy to the
// screen: its many small areas blitted from the composed picture, half of them unchanged, and
// the Flip that shows them, paired with a copy of the changed areas' bytes.
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BlitNormal.h"
#include "ScreenFrame.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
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

// The areas of one step of the main menu, as its composition copies them to the screen: 66
// areas of 24 to 80 by 8 to 28 pixels, one in each cell of an 11 x 6 grid; every other one
// holds pixels that change every step, the others what the screen holds already.
struct SMenuArea
{
    CRect   m_Rect;
    bool    m_Changes;
};

std::vector<SMenuArea> MenuAreas()
{
    std::mt19937 random(66);
    std::vector<SMenuArea> areas;
    for (int i = 0; i < 66; ++i) {
        const int width = 24 + int(random() % 57), height = 8 + int(random() % 21);
        const int x = (i % 11) * 72 + int(random() % (72 - width + 1 > 0 ? 72 - width + 1 : 1));
        const int y = (i / 11) * 100 + int(random() % (100 - height));
        SMenuArea area;
        area.m_Rect.Set(x, y, std::min(x + width, kWidth), y + height);
        area.m_Changes = i % 2 == 0;
        areas.push_back(area);
    }
    return areas;
}

void BM_ScreenFlip_MenuStepPaired(benchmark::State& state)
{
    CScreenFrame* screen = OpenScreen();
    if (!screen) {
        state.SkipWithError("no video mode");
        return;
    }
    const std::vector<SMenuArea> areas = MenuAreas();
    // Two pictures that differ in the changing areas only, shown in turn.
    CFrame pictures[2];
    std::mt19937 random(7);
    for (CFrame& picture : pictures) {
        picture.Create(kWidth, kHeight, 32);
        memset(picture.GetPixels(), 0x40, size_t(kWidth) * kHeight * 4);
    }
    for (const SMenuArea& area : areas)
        for (int y = area.m_Rect.top; y < area.m_Rect.bottom; ++y)
            for (int x = area.m_Rect.left; x < area.m_Rect.right; ++x)
                for (CFrame& picture : pictures) {
                    const uint32_t value = area.m_Changes ? uint32_t(random()) : 0x12345678u;
                    memcpy(picture.GetPixels() + (size_t(y) * kWidth + x) * 4, &value, 4);
                }
    std::vector<uint8_t> copy(size_t(kWidth) * kHeight * 4);
    int turn = 0;
    auto ours = [&]() {
        CFrame& picture = pictures[turn++ & 1];
        for (const SMenuArea& area : areas) {
            CRect from = area.m_Rect, to = area.m_Rect;
            screen->Blit(&picture, from, to, &CBlitNormal::SInstance());
        }
        screen->Flip();
    };
    auto yardstick = [&]() {
        CFrame& picture = pictures[turn & 1];
        for (const SMenuArea& area : areas) {
            if (!area.m_Changes)
                continue;
            const size_t bytes = size_t(area.m_Rect.right - area.m_Rect.left) * 4;
            for (int y = area.m_Rect.top; y < area.m_Rect.bottom; ++y) {
                const size_t offset = (size_t(y) * kWidth + area.m_Rect.left) * 4;
                memcpy(copy.data() + offset, picture.GetPixels() + offset, bytes);
            }
        }
    };
    BenchPaired::Run(state, ours, yardstick);
}
BENCHMARK(BM_ScreenFlip_MenuStepPaired);

BENCH_PAIRED_RATIO("A main-menu step's 66 area blits + Flip vs a copy of its changed bytes",
                   "BM_ScreenFlip_MenuStepPaired", 0);
BENCH_TIME_RATIO("Flip of 100 scattered 32x32 dirty rects vs whole blit + SDL_Flip",
                 "BM_ScreenFlip_DirtyRects/100", "BM_ScreenFlip_WholeSurfaceBlitAndFlip", 0);
BENCH_TIME_RATIO("Flip of 99 scattered 32x32 dirty rects vs whole blit + SDL_Flip",
                 "BM_ScreenFlip_DirtyRects/99", "BM_ScreenFlip_WholeSurfaceBlitAndFlip", 1.0);
BENCH_TIME_RATIO("Full-screen Flip (800x600x32) vs memcpy of its bytes",
                 "BM_ScreenFlip_FullScreen", "BM_ScreenFlip_MemcpyFullScreen", 0);

} // namespace
