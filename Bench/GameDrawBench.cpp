// The game's composition of a frame: pending cells of both layers, the restore from the scene
// layer and the copy of changed rectangles to an 800 x 600 target (no SDL flip), at rest, with one
// 40 x 40 cell invalidated and with the whole screen invalidated, beside a memcpy of one
// 800 x 600 32-bit frame.
#include "BenchRatio.h"
#include "BlitType.h"
#include "Frame.h"
#include "GameComposition.h"
#include "PixelColor.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

namespace {

const uint32_t kWidth = 800;
const uint32_t kHeight = 600;

// Stands for the playfield's drawing of a layer: one fill of the clipped area.
void FillLayer(CFrameInterface* frame, uint32_t layer, void*)
{
    CRect bounds;
    frame->GetBounds(bounds);
    frame->FillRect(bounds, CPixelColor(layer ? 40 : 10, 50, 60, 255));
}

struct CGameScene
{
    CGameScene()
    {
        CBlitType::SInitTables();
        m_Composition.Create(kWidth, kHeight, 32, 1);
        m_Composition.SetLayerDrawer(FillLayer, nullptr);
        m_Screen.Create(kWidth, kHeight, 32);
        m_Normal = GetNormalBlitType();
    }

    void Frame()
    {
        m_Composition.FlushPendingRedraw();
        m_Composition.BeginFrame(false);
        m_Composition.EndRestorePass(false);
        m_Composition.CopyToScreen(&m_Screen, m_Normal);
        m_Composition.NextBuffer();
    }

    CGameComposition m_Composition;
    CFrame           m_Screen;
    CBlitType*       m_Normal = nullptr;
};

CGameScene& GetGameScene()
{
    static CGameScene s_Scene;
    return s_Scene;
}

// Arg 0: at rest; 1: one 40 x 40 cell; 2: the whole screen.
void BM_GameDraw(benchmark::State& state)
{
    CGameScene& scene = GetGameScene();
    scene.m_Composition.InvalidateScreen();
    scene.Frame();
    scene.Frame();
    for (auto _ : state) {
        if (state.range(0) == 1)
            scene.m_Composition.InvalidateRect(400, 280, 440, 320);
        else if (state.range(0) == 2)
            scene.m_Composition.InvalidateScreen();
        scene.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GameDraw)->Arg(0)->Arg(1)->Arg(2);

void BM_GameDraw_MemcpyFrame(benchmark::State& state)
{
    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 0x55), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GameDraw_MemcpyFrame);

BENCH_TIME_RATIO("Game frame at rest vs memcpy of an 800x600x32 frame", "BM_GameDraw/0",
                 "BM_GameDraw_MemcpyFrame", 0.05);
BENCH_TIME_RATIO("Game frame with one 40x40 cell invalidated vs memcpy of a frame", "BM_GameDraw/1",
                 "BM_GameDraw_MemcpyFrame", 0.15);
BENCH_TIME_RATIO("Game frame with the whole screen invalidated vs memcpy of a frame", "BM_GameDraw/2",
                 "BM_GameDraw_MemcpyFrame", 0);

} // namespace
