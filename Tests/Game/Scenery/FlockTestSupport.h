// The schools' tests: a playfield as the current one (whose background definition gives the band),
// the dummy driver's 800 x 600 screen (whose height gives the band's bottom), the shared generator
// seeded with a twin, and a flock laid out boid by boid.
#pragma once

#include "Game/Play/PlayfieldTestSupport.h"
#include "SceneryTestSupport.h"

#include "FlockingSimulation.h"
#include "MathUtil.h"
#include "ScreenFrame.h"

#include <SDL.h>

#include <vector>

namespace FlockTestSupport {

inline const bool g_FlockScreenHeightReset = TestIsolation::AddReset(CFlockingSimulation::SForgetScreenHeight);

struct SBoidPlace
{
    float   m_X;
    float   m_Y;
    float   m_Heading;
    float   m_Speed;
};

class FlockTest : public PlayfieldTestSupport::PlayfieldTest
{
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
        ASSERT_TRUE(GetScreenFrame()->SetFullScreen(false)) << SDL_GetError();
        ASSERT_EQ(600, GetScreenFrame()->GetHeight());
        CFlockingSimulation::SForgetScreenHeight();
        Seed(17);
    }

    void TearDown() override
    {
        PlayfieldTest::TearDown();
        CFlockingSimulation::SForgetScreenHeight();
        DestroyScreenFrame();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The shared generator and its twin, seeded alike.
    void Seed(uint32_t seed)
    {
        GetRandomGenerator().Seed(seed);
        m_Twin.Seed(seed);
    }

    // The simulation's boids replaced by the given ones, in order; desired = heading.
    static void Layout(CFlockingSimulation& simulation, const std::vector<SBoidPlace>& places)
    {
        simulation.m_Boids.SetCount(0);
        for (const SBoidPlace& place : places) {
            CBoid boid = { place.m_X, place.m_Y, place.m_Heading, place.m_Speed, place.m_Heading };
            simulation.m_Boids.Add(boid);
        }
    }

    // A scene definition with the given limit lines, set up as the playfield's.
    void UseDefinition(const std::string& lines)
    {
        SceneryTestSupport::WriteDefinition("Scene", lines);
        m_Playfield->SetupBackground(0, 1);
        ASSERT_NE(nullptr, m_Playfield->GetBackgroundDefinition());
    }

    uint32_t Draws() const              { return GetRandomGenerator().GetDrawCount(); }

    CRandomGenerator m_Twin;
};

// A 32-bit frame that records its blits and its anti-aliased lines (which it does not draw).
class CLineFrame : public spritetest::CLoggingFrame
{
public:
    void DrawAntiAliasedLine(float x0, float y0, float x1, float y1, const CPixelColor& color, float width) override
    {
        m_Lines.push_back({ x0, y0, x1, y1, width });
        m_Colors.push_back(color);
    }
    std::vector<std::vector<float>> m_Lines;
    std::vector<CPixelColor> m_Colors;
};

} // namespace FlockTestSupport
