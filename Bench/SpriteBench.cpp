// One step of the living scene: 500 sprites of 64 x 64 32-bit frames (round, soft-edged
// pictures of four animation frames) in three lists, updated, their shadows drawn and then the
// sprites drawn onto an 800 x 600 32-bit frame; beside it, the raw cost of 500 plain BlitAt calls
// of the same frames at the same places, and the shadows paired with the pictures they shade.
// The step runs with the sub-pixel switch off (whole pixels through "Transparent Mask") and on
// (the game's setting: float positions through the transformed blit); the paired figures are
// given with smoothing off and on (the game turns it on, so its moved sprites are sampled
// bilinearly).
#include "AggRenderingBufferFrameProperty.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BlitTrans.h"
#include "Frame.h"
#include "Sequence.h"
#include "Sprite.h"
#include "SpriteAI.h"
#include "SpriteList.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <random>
#include <vector>

namespace {

const int kSprites = 500;
const int kFrameSize = 64;
const int kFrames = 4;

// Advances the frame every update, as the stock looping behaviour does at speed 1.
class CStepFrameAI : public CSpriteAI
{
public:
    CStepFrameAI() : CSpriteAI(1, 1) {}
    void Update(CSprite* sprite, uintptr_t) override
    {
        const uint32_t next = sprite->m_FrameIndex + 1;
        sprite->m_FrameIndex = next < sprite->GetSequence()->GetFrameCount() ? next : 0;
    }
};

// A disc of radius 28 with a two-pixel soft edge, its hot spot in the middle; each frame a
// little different in colour.
CFrame* MakeDiscFrame(int shade)
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(kFrameSize, kFrameSize, 32);
    uint8_t* pixels = frame->GetPixels();
    for (int y = 0; y < kFrameSize; ++y)
        for (int x = 0; x < kFrameSize; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const float d = sqrtf(dx * dx + dy * dy);
            const float a = d <= 26.0f ? 1.0f : d >= 28.0f ? 0.0f : (28.0f - d) / 2.0f;
            uint8_t* p = pixels + 4 * (size_t(frame->GetStride()) * size_t(y) + size_t(x));
            p[0] = uint8_t(60 + shade * 40);
            p[1] = uint8_t(120 + x);
            p[2] = uint8_t(200 - y);
            p[3] = uint8_t(a * 255.0f);
        }
    frame->SetOffset(-kFrameSize / 2, -kFrameSize / 2);
    return frame;
}

struct CScene
{
    CSequence*  m_pSequence;
    CSpriteList m_Lists[3];
    CFrame      m_Destination;

    CScene()
    {
        CBlitType::SInitTables();
        SetFrameBitDepth(32);
        m_pSequence = new (__FILE__, __LINE__) CSequence;
        m_pSequence->ResetToDefaults();
        for (int i = 0; i < kFrames; ++i)
            m_pSequence->AddFrame(MakeDiscFrame(i), false, false);
        m_Destination.Create(800, 600, 32);
        m_Destination.Fill(CPixelColor(30, 60, 90, 255));
        std::mt19937 random(36);
        std::uniform_real_distribution<float> x(0.0f, 800.0f), y(0.0f, 600.0f), v(-0.3f, 0.3f);
        for (int i = 0; i < kSprites; ++i) {
            CSprite* sprite = new (__FILE__, __LINE__) CSprite;
            sprite->SetSequence(m_pSequence);
            sprite->SetPosition(x(random), y(random));
            sprite->m_FrameIndex = uint32_t(i % kFrames);
            // A drift that the damping slows: the sprites stay on the screen however long the
            // benchmark runs, at fractional positions.
            sprite->m_Velocity = { v(random), v(random) };
            sprite->AddAI(new (__FILE__, __LINE__) CStepFrameAI);
            m_Lists[i % 3].Add(sprite);
        }
    }
    ~CScene()
    {
        for (CSpriteList& list : m_Lists)
            list.DeleteAll();
        delete m_pSequence;
    }

    void Step()
    {
        for (CSpriteList& list : m_Lists)
            list.UpdateAll();
        for (CSpriteList& list : m_Lists)
            list.DrawShadowsAll(&m_Destination);
        for (CSpriteList& list : m_Lists)
            list.DrawAll(&m_Destination);
    }
};

void BM_SpriteSceneStep(benchmark::State& state)
{
    CScene scene;
    SetSubPixelSpriteSwitch(int32_t(state.range(0)));
    for (auto _ : state) {
        scene.Step();
        benchmark::DoNotOptimize(scene.m_Destination.GetPixels());
    }
    SetSubPixelSpriteSwitch(0);
    state.SetItemsProcessed(state.iterations() * kSprites);
    state.SetLabel(state.range(0) ? "sub-pixel on" : "sub-pixel off");
}
BENCHMARK(BM_SpriteSceneStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The step's three passes one at a time (switch off): 0 the updates, 1 the shadows, 2 the sprites.
void BM_SpriteScenePass(benchmark::State& state)
{
    CScene scene;
    for (auto _ : state) {
        for (CSpriteList& list : scene.m_Lists) {
            switch (state.range(0)) {
            case 0:  list.UpdateAll(); break;
            case 1:  list.DrawShadowsAll(&scene.m_Destination); break;
            default: list.DrawAll(&scene.m_Destination); break;
            }
        }
        benchmark::DoNotOptimize(scene.m_Destination.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    state.SetLabel(state.range(0) == 0 ? "update" : state.range(0) == 1 ? "shadows" : "draw");
}
BENCHMARK(BM_SpriteScenePass)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The yardstick: the blits alone, one per sprite, with no update, shadow or sprite code.
void BM_SpriteRawBlitAt(benchmark::State& state)
{
    CScene scene;
    std::vector<CSprite*> sprites;
    for (CSpriteList& list : scene.m_Lists)
        for (CSprite* sprite = list.GetHead(); sprite; sprite = sprite->GetNext())
            sprites.push_back(sprite);
    CBlitType* trans = &CBlitTrans::SInstance();
    for (auto _ : state) {
        for (CSprite* sprite : sprites)
            scene.m_Destination.BlitAt(scene.m_pSequence->GetFrame(sprite->m_FrameIndex), sprite->m_PixelPosition.x,
                                       sprite->m_PixelPosition.y, trans);
        benchmark::DoNotOptimize(scene.m_Destination.GetPixels());
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SpriteRawBlitAt)->Unit(benchmark::kMicrosecond);

// The 500 shadows against the 500 pictures they shade (switch off, both whole-pixel blits),
// timed in turn over two scenes built alike.
void BM_PairedSpriteShadowsVsDraw(benchmark::State& state)
{
    CScene shadows, pictures;
    BenchPaired::Run(state,
                     [&] {
                         for (CSpriteList& list : shadows.m_Lists)
                             list.DrawShadowsAll(&shadows.m_Destination);
                     },
                     [&] {
                         for (CSpriteList& list : pictures.m_Lists)
                             list.DrawAll(&pictures.m_Destination);
                     });
    benchmark::DoNotOptimize(shadows.m_Destination.GetPixels());
    benchmark::DoNotOptimize(pictures.m_Destination.GetPixels());
}
BENCHMARK(BM_PairedSpriteShadowsVsDraw)->Unit(benchmark::kMicrosecond);

// The step with the sub-pixel switch on against the step with it off, timed in turn over two
// scenes built alike; the argument is the smoothing switch for the switch-on side (the game runs
// with it on: moved sprites are sampled bilinearly).
void BM_PairedSpriteStepSubPixel(benchmark::State& state)
{
    CScene on, off;
    const int smoothing = int(state.range(0));
    BenchPaired::Run(state,
                     [&] {
                         SetSubPixelSpriteSwitch(1);
                         g_BlitXSmoothing = smoothing;
                         on.Step();
                         g_BlitXSmoothing = 0;
                         SetSubPixelSpriteSwitch(0);
                     },
                     [&] { off.Step(); });
    benchmark::DoNotOptimize(on.m_Destination.GetPixels());
}
BENCHMARK(BM_PairedSpriteStepSubPixel)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One 64 x 64 soft-edged disc moved to a fractional position through BlitX against BlitAt of it
// at the whole position, timed in turn; the argument is the smoothing switch for BlitX.
void BM_PairedSpriteFractional64(benchmark::State& state)
{
    CBlitType::SInitTables();
    CFrame* disc = MakeDiscFrame(1);
    CFrame moved, whole;
    moved.Create(800, 600, 32);
    whole.Create(800, 600, 32);
    moved.Fill(CPixelColor(30, 60, 90, 255));
    whole.Fill(CPixelColor(30, 60, 90, 255));
    CBlitType* trans = &CBlitTrans::SInstance();
    const int smoothing = int(state.range(0));
    BenchPaired::Run(state,
                     [&] {
                         CBlitXParams params(disc, 300.37f, 200.61f, 0.0f, 1.0f, 1.0f,
                                             CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
                         g_BlitXSmoothing = smoothing;
                         moved.BlitX(params);
                         g_BlitXSmoothing = 0;
                     },
                     [&] { whole.BlitAt(disc, 300, 200, trans); });
    delete disc;
}
BENCHMARK(BM_PairedSpriteFractional64)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same disc turned by 30 degrees about its centre at a fractional position, smoothed as the
// game draws, against BlitAt of it, timed in turn.
void BM_PairedSpriteTurned64(benchmark::State& state)
{
    CBlitType::SInitTables();
    CFrame* disc = MakeDiscFrame(1);
    CFrame turned, whole;
    turned.Create(800, 600, 32);
    whole.Create(800, 600, 32);
    turned.Fill(CPixelColor(30, 60, 90, 255));
    whole.Fill(CPixelColor(30, 60, 90, 255));
    CBlitType* trans = &CBlitTrans::SInstance();
    BenchPaired::Run(state,
                     [&] {
                         CBlitXParams params(disc, 300.37f, 200.61f, 30.0f, 1.0f, 1.0f,
                                             CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
                         g_BlitXSmoothing = 1;
                         turned.BlitX(params);
                         g_BlitXSmoothing = 0;
                     },
                     [&] { whole.BlitAt(disc, 300, 200, trans); });
    delete disc;
}
BENCHMARK(BM_PairedSpriteTurned64)->Unit(benchmark::kMicrosecond);

} // namespace

BENCH_PAIRED_RATIO("sprite: 64x64 at a fractional position / BlitAt of it (paired)", "BM_PairedSpriteFractional64/0",
                   2.0);
BENCH_PAIRED_RATIO("sprite: 500 shadows / the 500 pictures they shade (paired)", "BM_PairedSpriteShadowsVsDraw",
                   1.2);
BENCH_PAIRED_RATIO("sprite step, sub-pixel on / off (paired)", "BM_PairedSpriteStepSubPixel/0", 1.5);
BENCH_PAIRED_RATIO("sprite: 64x64 at a fractional position, smoothed / BlitAt of it (paired)",
                   "BM_PairedSpriteFractional64/1", 2.0);
BENCH_PAIRED_RATIO("sprite step, sub-pixel on, smoothed / off (paired)", "BM_PairedSpriteStepSubPixel/1", 1.5);
BENCH_PAIRED_RATIO("sprite: 64x64 turned 30 degrees, smoothed / BlitAt of it (paired) (reported)",
                   "BM_PairedSpriteTurned64", 0);
BENCH_TIME_RATIO("sprite step (update, shadows, draw) / raw BlitAt, sub-pixel off",
                 "BM_SpriteSceneStep/0", "BM_SpriteRawBlitAt", 0);
BENCH_TIME_RATIO("sprite step (update, shadows, draw) / raw BlitAt, sub-pixel on",
                 "BM_SpriteSceneStep/1", "BM_SpriteRawBlitAt", 0);
