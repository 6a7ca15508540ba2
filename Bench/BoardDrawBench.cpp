// The game's frame over a 20 x 15 board of tiles: the playfield's update with its cell dirty
// tracking, the layers re-rendered inside the cells made dirty, the restore of the composition
// frame, the playfield's drawing and the copy of the changed rectangles to an 800 x 600 32-bit
// target, at rest and with one tile moving, beside a memcpy of one such frame.
#include "BenchBoard.h"
#include "BenchBoardData.h"
#include "BenchRatio.h"

#include "BlitType.h"
#include "BoardEffects.h"
#include "BoardLayout.h"
#include "BrinewickRules.h"
#include "FileListList.h"
#include "FlocktapRules.h"
#include "Font.h"
#include "FontList.h"
#include "Frame.h"
#include "FrameList.h"
#include "FrameOverlayOptions.h"
#include "FreeTypeFontFace.h"
#include "GameComposition.h"
#include "GeneralObjects.h"
#include "HudOptions.h"
#include "PixelColor.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Tile.h"
#include "TileStyleSheet.h"

#include <benchmark/benchmark.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

using namespace BenchBoard;

constexpr uint32_t kWidth = 800;
constexpr uint32_t kHeight = 600;

// The game's frame as the game object composes it, with the playfield's drawing in it.
struct CBoardScene
{
    CBoardScene()
    {
        if (!PrepareData())
            return;
        CBlitType::SInitTables();
        m_Composition.Create(kWidth, kHeight, 32, 1);
        m_Composition.SetLayerDrawer(DrawLayer, this);
        m_Composition.SetBackgroundImageShown(true);
        m_Target.Create(kWidth, kHeight, 32);
        m_Normal = GetNormalBlitType();
        s_pComposition = &m_Composition;
        SPlayfieldLinks links = GetPlayfieldLinks();
        links.m_InvalidateScreen = [] { s_pComposition->InvalidateScreen(); };
        links.m_InvalidateRect = [](int32_t l, int32_t t, int32_t r, int32_t b) {
            s_pComposition->InvalidateRect(l, t, r, b);
        };
        SetPlayfieldLinks(links);
        m_pBoard = NewBoard();
        m_pPlayfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
        m_pPlayfield->UseBoardForTest(m_pBoard);
        m_Ready = true;
    }

    static void DrawLayer(CFrameInterface* frame, uint32_t layer, void* context)
    {
        static_cast<CBoardScene*>(context)->m_pPlayfield->DrawLayer(frame, int32_t(layer));
    }

    // One frame; with a count asked for, the area it copies to the target, in pixels. The
    // playfield's update (outside play its cell dirty tracking and the sprite lists) comes first,
    // as in the game's step.
    void Frame(uint64_t* copied = nullptr)
    {
        m_pPlayfield->Update();
        m_Composition.FlushPendingRedraw();
        m_Composition.BeginFrame(false);
        m_Composition.EndRestorePass(false);
        CDirtyRectFrame& frame = m_Composition.GetCompositionFrame();
        m_pPlayfield->Draw(&frame);
        if (copied)
            *copied = DirtyArea();
        m_Composition.CopyToScreen(&m_Target, m_Normal);
        m_Composition.NextBuffer();
    }

    // What the copy takes: the cells drawn into this buffer and those drawn into it last time.
    uint64_t DirtyArea()
    {
        CDirtyRectFrame& frame = m_Composition.GetCompositionFrame();
        const CDirtyRects& drawn = frame.GetDrawnSet(frame.GetCurrentBuffer());
        const CDirtyRects& previous = frame.GetPreviousSet(frame.GetCurrentBuffer());
        uint64_t area = 0;
        for (uint32_t row = 0; row < drawn.GetRows(); ++row)
            for (uint32_t column = 0; column < drawn.GetColumns(); ++column)
                if (drawn.GetCell(column, row) || previous.GetCell(column, row))
                    area += uint64_t(drawn.GetCellWidth()) * drawn.GetCellHeight();
        return area;
    }

    static CGameComposition* s_pComposition;
    CGameComposition    m_Composition;
    CFrame              m_Target;
    CBlitType*          m_Normal = nullptr;
    CBoardLayout*       m_pBoard = nullptr;       // the playfield's; both live for the whole run
    CBrinewickPlayfield* m_pPlayfield = nullptr;
    bool                m_Ready = false;
};

CGameComposition* CBoardScene::s_pComposition = nullptr;

CBoardScene& GetBoardScene()
{
    static CBoardScene s_Scene;
    return s_Scene;
}

// Arg 0: the board at rest; 1: one tile moving (its offset changes every frame).
void BM_BoardDrawFrame(benchmark::State& state)
{
    CBoardScene& scene = GetBoardScene();
    if (!scene.m_Ready) {
        state.SkipWithError("the drawing's data could not be made");
        return;
    }
    CTile* moving = scene.m_pBoard->GetTile(10, 7);
    moving->m_DrawOffsetY = 0.0f;
    // Settle: the whole screen once, then frames until nothing is left to copy.
    scene.m_Composition.InvalidateScreen();
    for (int i = 0; i < 4; ++i)
        scene.Frame();
    float offset = -10.0f;
    for (auto _ : state) {
        if (state.range(0) == 1) {
            offset = offset < -10.5f ? -10.0f : -11.0f;
            moving->m_DrawOffsetY = offset;
        }
        scene.Frame();
        benchmark::ClobberMemory();
    }
    // One more frame, untimed, shows what such a frame copies.
    if (state.range(0) == 1)
        moving->m_DrawOffsetY = offset < -10.5f ? -10.0f : -11.0f;
    uint64_t copied = 0;
    scene.Frame(&copied);
    state.counters["copied px/frame"] = double(copied);
    if ((state.range(0) == 0) != (copied == 0))
        state.SkipWithError(state.range(0) == 0 ? "a board at rest copied pixels to the target"
                                                : "a moving tile copied nothing to the target");
    moving->m_DrawOffsetY = 0.0f;
}
BENCHMARK(BM_BoardDrawFrame)->Arg(0)->Arg(1);

void BM_BoardDraw_MemcpyFrame(benchmark::State& state)
{
    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 0x55), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BoardDraw_MemcpyFrame);

BENCH_TIME_RATIO("Board frame at rest (20x15) vs memcpy of an 800x600x32 frame", "BM_BoardDrawFrame/0",
                 "BM_BoardDraw_MemcpyFrame", 0.05);
BENCH_TIME_RATIO("Board frame with one moving tile (20x15) vs memcpy of a frame", "BM_BoardDrawFrame/1",
                 "BM_BoardDraw_MemcpyFrame", 0.15);

} // namespace
