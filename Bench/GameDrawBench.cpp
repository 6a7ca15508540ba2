// The game's composition of a frame: pending cells of both layers, the restore from the scene
// layer and the copy of changed rectangles to an 800 x 600 target (no SDL flip), at rest, with one
// 40 x 40 cell invalidated and with the whole screen invalidated, beside a memcpy of one
// 800 x 600 32-bit frame. Then the playfield's own frame as the game object composes it, paired
// with that memcpy: a 20 x 15 board mid-cascade (a block of columns falling, a row of tiles
// being cleared) before a scene of three pictures (an opaque back one, partly clear middle and
// front ones) with 10 fish swimming in its three depth lists, the sub-pixel switch on: the
// playfield's update, the layers re-rendered where cells changed, the restore with the fish
// marked, the scene, the board and the HUD drawn, the changed areas copied. And the same board at
// rest, untouched, before the same scene with its fish swimming, as a player leaves a level; and
// that again with a timed prop of the scene (76 x 52, behind the middle and front pictures)
// resting between two of its plays, as the first level's scene has one.
#include "BenchBoardData.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BenchScreen.h"
#include "BenchScene.h"
#include "AnimateAtInterval.h"
#include "BackgroundDefinition.h"
#include "BlitType.h"
#include "FishAI.h"
#include "Frame.h"
#include "GameComposition.h"
#include "LayeredSprite.h"
#include "ObjectFile.h"
#include "PixelColor.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "SpriteList.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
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

// ---- the playfield's frame ------------------------------------------------------------------

CSequence* FishSequence()
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (uint32_t i = 0; i < 8; ++i)
        sequence->AddFrame(ScenePicture(96, 48, 12, uint8_t(30 * i)), false, false);
    sequence->SetFramesPerSecond(12.0f);
    return sequence;
}

const uint32_t kFish = 10;

struct CPlayScene
{
    CPlayScene()
    {
        if (!BenchBoard::PrepareData() || !BenchScreen::OpenDummyScreen())
            return;
        CFrameList* frames = GetFramesList();
        frames->AddEntry(ScenePicture(kWidth, kHeight, 0, 20), "Play Bench Back");
        frames->AddEntry(ScenePicture(kWidth, kHeight, 300, 90), "Play Bench Middle");
        frames->AddEntry(ScenePicture(kWidth, kHeight, 450, 160), "Play Bench Front");
        CSequenceList* sequences = GetSequenceList();
        const int32_t fishLeft = int32_t(sequences->AddEntry(FishSequence(), "Play Bench Fish Left"));
        const int32_t fishRight = int32_t(sequences->AddEntry(FishSequence(), "Play Bench Fish Right"));
        const std::string text = "CBackgroundDefinition\r\n{\r\nBackground Image=Play Bench Back\r\n"
                                 "Mid Ground Image=Play Bench Middle\r\nForeground Image=Play Bench Front\r\n}\r\n";
        CObject* definition =
            CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
        if (!definition)
            return;
        const uint32_t index = GetBackgroundDefinitionList()->AddEntry(definition, "Play Bench Scene");

        CBlitType::SInitTables();
        m_Composition.Create(kWidth, kHeight, 32, 1);
        m_Composition.SetLayerDrawer(DrawLayer, this);
        m_Composition.SetBackgroundImageShown(true);
        m_Target.Create(kWidth, kHeight, 32);
        m_Normal = GetNormalBlitType();
        s_pComposition = &m_Composition;
        SetSubPixelSpriteSwitch(1);
        m_pBoard = BenchBoard::NewBoard();
        m_pPlayfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
        m_pPlayfield->UseBoardForTest(m_pBoard);
        UseLinks();
        m_pPlayfield->SetupBackground(index, 0);
        AddBenchFish(m_pPlayfield, kFish, fishLeft, fishRight);
        CSequence* prop = new (__FILE__, __LINE__) CSequence;
        prop->ResetToDefaults();
        prop->AddFrame(ScenePicture(76, 52, 0, 200), false, false);
        prop->SetFramesPerSecond(12.0f);
        m_PropSequence = int32_t(sequences->AddEntry(prop, "Play Bench Prop"));
        m_Ready = true;
    }

    // The prop in the back list, or out of it.
    void ShowProp(bool shown)
    {
        CSpriteList* back = m_pPlayfield->GetBackSprites();
        if (shown && !m_pProp) {
            CAnimateAtInterval* behaviour = new (__FILE__, __LINE__) CAnimateAtInterval;
            behaviour->m_Sequence = m_PropSequence;
            behaviour->m_Position.x = 96;
            behaviour->m_Position.y = 532;
            behaviour->m_TimeBetweenAnimations = 1000000.0f;
            m_pProp = new (__FILE__, __LINE__) CLayeredSprite;
            m_pProp->AddAI(behaviour);
            m_pProp->SetVisible(true);
            back->AddToFront(m_pProp);
        } else if (!shown && m_pProp) {
            back->RemoveAndDelete(m_pProp);
            m_pProp = nullptr;
        }
    }

    // The playfield's links to this composition; other benchmarks set links of their own.
    void UseLinks()
    {
        SPlayfieldLinks links = GetPlayfieldLinks();
        links.m_IsBackgroundImageShown = [] { return true; };
        links.m_AreBackgroundFishShown = [] { return true; };
        links.m_InvalidateScreen = [] { s_pComposition->InvalidateScreen(); };
        links.m_InvalidateRect = [](int32_t l, int32_t t, int32_t r, int32_t b) {
            s_pComposition->InvalidateRect(l, t, r, b);
        };
        SetPlayfieldLinks(links);
    }

    static void DrawLayer(CFrameInterface* frame, uint32_t layer, void* context)
    {
        static_cast<CPlayScene*>(context)->m_pPlayfield->DrawLayer(frame, int32_t(layer));
    }

    // The cascade at step t: columns 6 to 13 fall through a cell every 10 pictures from the top
    // down to row 7, and row 11 is being cleared over 20 pictures.
    void Cascade(int t)
    {
        for (int32_t column = 6; column < 14; ++column)
            for (int32_t row = 0; row < 8; ++row)
                m_pBoard->GetTile(column, row)->m_DrawOffsetY = -4.0f * float(10 - t % 10);
        for (int32_t column = 2; column < 18; ++column)
            m_pBoard->GetTile(column, 11)->m_ClearProgress = float(1 + t % 20) / 21.0f;
    }

    // Every tile back in its cell, none being cleared: the board at rest.
    void Settle()
    {
        for (int32_t column = 0; column < m_pBoard->GetColumns(); ++column)
            for (int32_t row = 0; row < m_pBoard->GetRows(); ++row) {
                m_pBoard->GetTile(column, row)->m_DrawOffsetY = 0.0f;
                m_pBoard->GetTile(column, row)->m_ClearProgress = 0.0f;
            }
    }

    void Frame()
    {
        if (m_Cascading)
            Cascade(m_Step);
        ++m_Step;
        m_pPlayfield->Update();
        m_Composition.FlushPendingRedraw();
        CDirtyRectFrame* frame = &m_Composition.GetCompositionFrame();
        if (m_Cover)
            m_pPlayfield->DeclareBoardCover(frame);
        m_Composition.BeginFrame(false);
        m_pPlayfield->DrawBackgroundSprites(frame);
        m_Composition.EndRestorePass(false);
        m_pPlayfield->Draw(frame);
        m_Composition.CopyToScreen(&m_Target, m_Normal);
        m_Composition.NextBuffer();
    }

    static CGameComposition* s_pComposition;
    CGameComposition     m_Composition;
    CFrame               m_Target;
    CBlitType*           m_Normal = nullptr;
    CBoardLayout*        m_pBoard = nullptr;       // the playfield's; both live for the whole run
    CBrinewickPlayfield* m_pPlayfield = nullptr;
    CLayeredSprite*      m_pProp = nullptr;         // in the back list while shown
    int32_t              m_PropSequence = 0;
    int                  m_Step = 0;
    bool                 m_Cascading = true;
    bool                 m_Cover = true;            // the board's boxes cover what lies beneath
    bool                 m_Ready = false;
};

CGameComposition* CPlayScene::s_pComposition = nullptr;

// The cascade running, or the board settled and left at rest.
void RunPlayfieldFrames(benchmark::State& state, bool cascading, bool cover = true, bool prop = false)
{
    static CPlayScene s_Scene;
    if (!s_Scene.m_Ready) {
        state.SkipWithError("the playfield's scene could not be built");
        return;
    }
    s_Scene.UseLinks();
    s_Scene.ShowProp(prop);
    s_Scene.m_Cascading = cascading;
    s_Scene.m_Cover = cover;
    if (!cascading)
        s_Scene.Settle();
    // The fish shown by the depth lists, then the whole screen once.
    for (int i = 0; i < 40; ++i)
        s_Scene.Frame();
    s_Scene.m_Composition.InvalidateScreen();
    s_Scene.Frame();
    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 0x55), to(from.size());
    BenchPaired::Run(
        state, [&] { s_Scene.Frame(); },
        [&] {
            memcpy(to.data(), from.data(), from.size());
            benchmark::ClobberMemory();
        });
}

void BM_PairedPlayfieldFrame(benchmark::State& state)
{
    RunPlayfieldFrames(state, true);
}
BENCHMARK(BM_PairedPlayfieldFrame);

void BM_PairedPlayfieldFrameAtRest(benchmark::State& state)
{
    RunPlayfieldFrames(state, false);
}
BENCHMARK(BM_PairedPlayfieldFrameAtRest);

void BM_PairedPlayfieldFrameAtRestWithProp(benchmark::State& state)
{
    RunPlayfieldFrames(state, false, true, true);
}
BENCHMARK(BM_PairedPlayfieldFrameAtRestWithProp);

// The same two without the board's cover: everything under the boxes restored, drawn and sent.
void BM_PairedPlayfieldFrameUncovered(benchmark::State& state)
{
    RunPlayfieldFrames(state, true, false);
}
BENCHMARK(BM_PairedPlayfieldFrameUncovered);

void BM_PairedPlayfieldFrameAtRestUncovered(benchmark::State& state)
{
    RunPlayfieldFrames(state, false, false);
}
BENCHMARK(BM_PairedPlayfieldFrameAtRestUncovered);

BENCH_PAIRED_RATIO("Playfield frame, a 20x15 board mid-cascade before a scene with 10 fish, vs memcpy of an "
                   "800x600x32 frame (paired)",
                   "BM_PairedPlayfieldFrame", 7.0);
BENCH_PAIRED_RATIO("Playfield frame, the same board at rest before the scene with its 10 fish swimming, vs "
                   "memcpy of an 800x600x32 frame (paired)",
                   "BM_PairedPlayfieldFrameAtRest", 1.0);

BENCH_TIME_RATIO("Game frame at rest vs memcpy of an 800x600x32 frame", "BM_GameDraw/0",
                 "BM_GameDraw_MemcpyFrame", 0.05);
BENCH_TIME_RATIO("Game frame with one 40x40 cell invalidated vs memcpy of a frame", "BM_GameDraw/1",
                 "BM_GameDraw_MemcpyFrame", 0.15);
BENCH_TIME_RATIO("Game frame with the whole screen invalidated vs memcpy of a frame", "BM_GameDraw/2",
                 "BM_GameDraw_MemcpyFrame", 0);

} // namespace
BENCH_PAIRED_RATIO("Playfield frame mid-cascade without the board's cover, vs memcpy of an 800x600x32 frame "
                   "(paired) (reported)",
                   "BM_PairedPlayfieldFrameUncovered", 0);
BENCH_PAIRED_RATIO("Playfield frame at rest without the board's cover, vs memcpy of an 800x600x32 frame (paired) "
                   "(reported)",
                   "BM_PairedPlayfieldFrameAtRestUncovered", 0);
