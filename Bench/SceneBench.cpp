// One frame of the scene behind the board: every sprite list updated once, then the back picture
// and the scene (back sprites, the middle picture, middle sprites, the front picture, front
// sprites) drawn into an 800 x 600 32-bit frame with the sub-pixel switch on; beside a memcpy of
// one such frame. The scene: an opaque back picture, middle and front pictures that are partly
// transparent, 6 drifting debris of 32 x 32 (4 frames), one 64 x 64 prop, 25 plankton of 12 x 12
// (4 frames), one school of the default 20 boids of 32 x 32 (16 headings) and 10 swimming fish of
// 96 x 48 (8 frames) spread over the three depth layers.
#include "BenchFontFolder.h"
#include "BenchRatio.h"
#include "BenchScreen.h"
#include "BenchScene.h"

#include "BackgroundDefinition.h"
#include "EffectSprites.h"
#include "FishAI.h"
#include "FlockingSimulation.h"
#include "Font.h"
#include "FontList.h"
#include "FrameList.h"
#include "GeneralObjects.h"
#include "LayeredSprite.h"
#include "NamedGeneralObject.h"
#include "ObjectFile.h"
#include "ParticleGenerator.h"
#include "Playfield.h"
#include "PlayfieldLinks.h"
#include "PointBalloon.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Sprite.h"
#include "SpriteList.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

const uint32_t kWidth = 800;
const uint32_t kHeight = 600;

CSequence* Sequence(uint32_t frames, uint32_t width, uint32_t height)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (uint32_t i = 0; i < frames; ++i)
        sequence->AddFrame(ScenePicture(width, height, height / 4, uint8_t(40 * i)), false, false);
    sequence->SetFramesPerSecond(12.0f);
    return sequence;
}

CSequence* Sequence(uint32_t frames, uint32_t size)
{
    return Sequence(frames, size, size);
}

const uint32_t kFishCount = 10;
const uint32_t kSprites = 6 + 1 + 25 + 1 + kFishCount;     // debris, prop, plankton, school, fish

struct CSceneBench
{
    CSceneBench()
    {
        CBenchFontFolder& fonts = Fonts();
        m_Ready = fonts.Open([] {
            CFont* font = new (__FILE__, __LINE__) CFont;
            font->SetPointSize(12.0f);
            GetFontList()->AddEntry(font, "BrinewickMenuTitle");
        });
        if (!m_Ready)
            return;
        CFrameList* frames = GetFramesList();
        frames->AddEntry(ScenePicture(1, 1, 0, 0), "!None");
        frames->AddEntry(ScenePicture(kWidth, kHeight, 0, 20), "Bench Back");
        frames->AddEntry(ScenePicture(kWidth, kHeight, 300, 90), "Bench Middle");
        frames->AddEntry(ScenePicture(kWidth, kHeight, 450, 160), "Bench Front");
        CSequenceList* sequences = GetSequenceList();
        sequences->AddEntry(Sequence(1, 4), "!None");
        sequences->AddEntry(Sequence(4, 32), "Bench Debris");
        sequences->AddEntry(Sequence(1, 64), "Bench Prop");
        const int32_t fishLeft = int32_t(sequences->AddEntry(Sequence(8, 96, 48), "Bench Fish Left"));
        const int32_t fishRight = int32_t(sequences->AddEntry(Sequence(8, 96, 48), "Bench Fish Right"));
        sequences->AddEntry(Sequence(4, 12), "Bench Plankton");
        sequences->AddEntry(Sequence(16, 32), "Bench School");

        const std::string text =
            "CBackgroundDefinition\r\n{\r\nBackground Image=Bench Back\r\nMid Ground Image=Bench Middle\r\n"
            "Foreground Image=Bench Front\r\nAutomatic Sprite Generators=Array\r\n{\r\nArray Count=4\r\n"
            "Array Item=CBackgroundSpriteGenerator\r\n{\r\nType=CRandomDebrisAI\r\n{\r\nSequence=Bench Debris\r\n"
            "Min Speed=20\r\nMax Speed=40\r\n}\r\nCount=6\r\nLayer=Background Sprites\r\n}\r\n"
            "Array Item=CBackgroundSpriteGenerator\r\n{\r\nType=CAnimateAtInterval\r\n{\r\nSequence=Bench Prop\r\n"
            "Position=500,420\r\n}\r\nCount=1\r\nLayer=Foreground Sprites\r\n}\r\n"
            "Array Item=CBackgroundSpriteGenerator\r\n{\r\nType=CPlanktonAI\r\n{\r\nSequence=Bench Plankton\r\n"
            "}\r\nCount=25\r\nLayer=Background Sprites\r\n}\r\n"
            "Array Item=CBackgroundSpriteGenerator\r\n{\r\nType=CFlockingSimulationAI\r\n{\r\n"
            "Flacking Simulation Generator=CFlockingSimulation\r\n{\r\nSequence=Bench School\r\n}\r\n}\r\n"
            "Count=1\r\nLayer=Foreground Sprites\r\n}\r\n}\r\n}\r\n";
        CObject* definition =
            CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
        m_Ready = definition != nullptr;
        if (!m_Ready)
            return;
        // Its own index: another benchmark may have added a scene first.
        m_Scene = GetBackgroundDefinitionList()->AddEntry(definition, "Bench Scene");

        SPlayfieldLinks links = {};
        links.m_IsBackgroundImageShown = [] { return true; };
        links.m_AreBackgroundFishShown = [] { return true; };
        SetPlayfieldLinks(links);
        SetSubPixelSpriteSwitch(1);
        // The school's band is measured from the screen's bottom.
        m_Ready = BenchScreen::OpenDummyScreen() != nullptr;
        if (!m_Ready)
            return;
        CFlockingSimulation::SForgetScreenHeight();
        m_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
        m_Playfield->SetupBackground(m_Scene, 0);
        // The new sprites enter hidden; the depth lists place a few of them each update.
        for (int update = 0; update < 10; ++update)
            m_Playfield->UpdateSpriteLists();
        AddBenchFish(m_Playfield, kFishCount, fishLeft, fishRight);
        m_Target.Create(kWidth, kHeight, 32);
    }

    static CBenchFontFolder& Fonts()
    {
        static CBenchFontFolder s_Fonts;
        return s_Fonts;
    }

    uint32_t CountSprites()
    {
        uint32_t count = 0;
        for (CSpriteList* list : { m_Playfield->GetBackSprites(), m_Playfield->GetMiddleSprites(),
                                   m_Playfield->GetFrontSprites() })
            for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext())
                count += (sprite->GetFlags() & SPRITE_VISIBLE) ? 1 : 0;
        return count;
    }

    void Frame()
    {
        m_Playfield->UpdateSpriteLists();
        m_Playfield->DrawLayer(&m_Target, 0);
        m_Playfield->DrawScene(&m_Target);
    }

    bool                 m_Ready = false;
    uint32_t             m_Scene = 0;               // the scene's place in the background list
    CBrinewickPlayfield* m_Playfield = nullptr;     // lives for the whole run
    CFrame               m_Target;
};

CSceneBench& GetSceneBench()
{
    static CSceneBench s_Bench;
    return s_Bench;
}

void BM_SceneFrame(benchmark::State& state)
{
    CSceneBench& bench = GetSceneBench();
    if (!bench.m_Ready) {
        state.SkipWithError("the scene could not be built");
        return;
    }
    if (bench.CountSprites() != kSprites) {
        state.SkipWithError("the scene does not show all its sprites");
        return;
    }
    for (auto _ : state) {
        bench.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SceneFrame);

void BM_SceneFrame_MemcpyFrame(benchmark::State& state)
{
    std::vector<uint8_t> from(size_t(kWidth) * kHeight * 4, 0x55), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SceneFrame_MemcpyFrame);

BENCH_TIME_RATIO("Scene frame (lists updated, 3 pictures, 32 sprites, a school of 20, 10 fish) vs memcpy of an "
                 "800x600x32 frame",
                 "BM_SceneFrame", "BM_SceneFrame_MemcpyFrame", 60.0);

// The same scene with the effects over the board at their cap: 20 point balloons of the
// default options and particles of 16 x 16, 8-frame sequences, bursts fired every frame until
// the live effect sprites reach the count at which bursts stop (1,000).
struct CSceneEffectsBench
{
    static constexpr uint32_t kBalloons = 20;
    static constexpr uint32_t kBurstParticles = 32;
    static constexpr const char* kBalloonText = "1,234";

    CSceneEffectsBench()
    {
        CSceneBench& scene = GetSceneBench();
        if (!scene.m_Ready)
            return;
        GetSequenceList()->AddEntry(Sequence(8, 16), "Bench Spark");
        CParticleGeneratorInfoArray* generators = GetParticleGeneratorInfoArray();
        if (generators->GetCount() == 0)
            generators->AddEntry(ReadObject("CParticleGeneratorInfo\r\n{\r\n}\r\n"), "!None");
        m_Generator = int32_t(generators->AddEntry(
            ReadObject("CParticleGeneratorInfo\r\n{\r\nParticles=" + std::to_string(kBurstParticles) +
                       "\r\nVelocity=60\r\nParticle Types=Array\r\n{\r\nArray Count=1\r\n"
                       "Array Item=CParticleType\r\n{\r\nParticle Type=Bench Spark\r\n}\r\n}\r\n}\r\n"),
            "Bench Burst"));
        // The balloons' font, its face opened and the glyphs of the text built while the face's
        // folder is the working folder.
        static CBenchFontFolder s_BalloonFonts;
        if (!s_BalloonFonts.Open([] {
                CFont* font = new (__FILE__, __LINE__) CFont;
                font->SetPointSize(14.0f);
                font->GetTextWidth(CJString(kBalloonText));
                GetFontList()->AddEntry(font, "Bench Balloon");
            }))
            return;
        // The balloons' options live in memory: the bench has no data folder of its own.
        GetGeneralObjectArray()->AddEntry(
            ReadObject("CPointBalloonDisplayOptions\r\n{\r\nFont To Print With=Bench Balloon\r\n}\r\n"),
            "Point Balloon Display Options");
        CNamedGeneralObjectBase::SForgetAll();
        m_Ready = generators->GetItem(uint32_t(m_Generator)) != nullptr && GetPointBalloonDisplayOptions();
        if (!m_Ready)
            return;
        m_Playfield = new (__FILE__, __LINE__) CBrinewickPlayfield;
        m_Playfield->SetupBackground(scene.m_Scene, 0);
        for (int update = 0; update < 10; ++update)
            m_Playfield->UpdateSpriteLists();
        m_Target.Create(kWidth, kHeight, 32);
        // Into the steady state: the bursts' sprites live long enough for the cap to be reached.
        for (int frame = 0; frame < 60; ++frame)
            Frame();
    }

    static CObject* ReadObject(const std::string& text)
    {
        return CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    }

    uint32_t CountBalloons()
    {
        uint32_t count = 0;
        for (CSprite* sprite = m_Playfield->GetFrontSprites()->GetHead(); sprite; sprite = sprite->GetNext())
            count += CheckedCastOrNull<CPrintTextAI>(sprite->GetAI()) ? 1 : 0;
        return count;
    }

    // Places spread over the scene, one after the other.
    CFPoint NextPlace()
    {
        ++m_Place;
        CFPoint point;
        point.x = float(60 + (m_Place * 137) % 680);
        point.y = float(60 + (m_Place * 91) % 480);
        return point;
    }

    void TopUp()
    {
        for (uint32_t count = CountBalloons(); count < kBalloons; ++count)
            SpawnPointBalloon(NextPlace(), CJString(kBalloonText), m_Playfield->GetFrontSprites());
        // Thinning makes the bursts smaller as the live count rises and stops them at the cap.
        for (int burst = 0; burst < 400; ++burst) {
            const uint32_t before = CEffectSpriteAI::SGetLiveCount();
            m_Playfield->SpawnParticleBurst(20.0f, 20.0f, 0.0f, NextPlace(), m_Generator, nullptr);
            if (CEffectSpriteAI::SGetLiveCount() == before)
                break;
        }
    }

    void Frame()
    {
        TopUp();
        m_Playfield->UpdateSpriteLists();
        m_Playfield->DrawLayer(&m_Target, 0);
        m_Playfield->DrawScene(&m_Target);
    }

    bool                 m_Ready = false;
    CBrinewickPlayfield* m_Playfield = nullptr;     // lives for the whole run
    int32_t              m_Generator = 0;
    uint32_t             m_Place = 0;
    CFrame               m_Target;
};

CSceneEffectsBench& GetSceneEffectsBench()
{
    static CSceneEffectsBench s_Bench;
    return s_Bench;
}

void BM_SceneFrameWithEffects(benchmark::State& state)
{
    CSceneEffectsBench& bench = GetSceneEffectsBench();
    if (!bench.m_Ready) {
        state.SkipWithError("the scene's effects could not be built");
        return;
    }
    bench.TopUp();
    if (bench.CountBalloons() != CSceneEffectsBench::kBalloons || CEffectSpriteAI::SGetLiveCount() < 950) {
        state.SkipWithError("the effects are not at their cap");
        return;
    }
    for (auto _ : state) {
        bench.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["effect sprites"] = double(CEffectSpriteAI::SGetLiveCount());
}
BENCHMARK(BM_SceneFrameWithEffects);

BENCH_TIME_RATIO("Scene frame with 20 balloons and particles at their cap vs memcpy of an 800x600x32 frame",
                 "BM_SceneFrameWithEffects", "BM_SceneFrame_MemcpyFrame", 150.0);

} // namespace
