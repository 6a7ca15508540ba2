// A school of fish and drifting plankton on a real X display (Xvfb, a 24-bit root), read back
// with ImageMagick's "import": released at (200, 300), the school (one colour, 16 heading frames)
// shows within 100 pixels of the point half a second later, and nowhere once its ten-second run
// has ended, even after it has swum back towards the middle; the plankton (another colour) stays
// in the upper 480 pixels of the scene. No playfield is current, so the school keeps to the
// default band.
#include "DisplayTestSupport.h"

#include "FlockingSimulation.h"
#include "FlockingSimulationAI.h"
#include "LayeredSprite.h"
#include "PlanktonAI.h"
#include "RandomGenerator.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "Sprite.h"
#include "SpriteList.h"

#include <math.h>

using namespace DisplayTestSupport;

namespace {

const CPixelColor kBackground(0, 0, 60, 255);
const CPixelColor kSchoolColor(0, 230, 0, 255);
const CPixelColor kPlanktonColor(230, 0, 200, 255);
constexpr int kPlanktonSize = 12;

// count solid frames of the colour, size x size, hot spot at (hotX, hotY), added to the list.
int32_t AddSolidSequence(const char* name, uint32_t count, int size, int hot, const CPixelColor& color)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (uint32_t i = 0; i < count; ++i) {
        CFrame* frame = new (__FILE__, __LINE__) CFrame;
        frame->Create(size, size, 32);
        frame->Fill(color);
        frame->SetOffset(-hot, -hot);
        sequence->AddFrame(frame, false, false);
    }
    sequence->SetFramesPerSecond(10.0f);
    return int32_t(GetSequenceList()->AddEntry(sequence, name));
}

// The scene drawn over the background, shown and read back.
void ShowScene(CSpriteList& sprites, CShot& shot)
{
    CScreenFrame* screen = GetScreenFrame();
    CRect all;
    all.Set(0, 0, 800, 600);
    screen->FillRect(all, kBackground);
    // Transformed blits write the surface's pixels directly: the game draws its frame locked.
    screen->Lock();
    sprites.DrawAll(screen);
    screen->Unlock();
    screen->AddDirtyRect(all);
    FlipAndTakeShot(shot);
}

// School pixels are the green ones, plankton pixels the red ones (edges blend with the blue
// background, so a channel well above the background's marks a pixel of either).
bool IsSchool(const CShot& shot, int x, int y)     { return shot.Green(x, y) >= 40; }
bool IsPlankton(const CShot& shot, int x, int y)   { return shot.Red(x, y) >= 40; }

TEST(FlockDisplayTest, ReleasedSchoolGathersThenLeavesAndPlanktonStaysInTheUpperScene)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    CFlockingSimulation::SForgetScreenHeight();
    SetSubPixelSpriteSwitch(1);
    GetRandomGenerator().Seed(86);
    g_RandomGeneratorB.Seed(87);
    AddSolidSequence("!None", 1, 2, 0, kBackground);
    const int32_t school = AddSolidSequence("School", 16, 8, 4, kSchoolColor);
    const int32_t plankton = AddSolidSequence("Plankton", 4, kPlanktonSize, 0, kPlanktonColor);

    CSpriteList sprites;
    CLayeredSprite* carrier = new (__FILE__, __LINE__) CLayeredSprite;
    CFlockingSimulationAI* schoolAI = new (__FILE__, __LINE__) CFlockingSimulationAI;
    schoolAI->GetSimulation().SetSequence(school);
    carrier->AddAI(schoolAI);
    schoolAI->PlaceAt(carrier, CPoint{ 200, 300 }, 0);
    sprites.Add(carrier);
    for (int i = 0; i < 25; ++i) {
        CLayeredSprite* sprite = new (__FILE__, __LINE__) CLayeredSprite;
        CPlanktonAI* drift = new (__FILE__, __LINE__) CPlanktonAI;
        drift->m_Sequence = plankton;
        drift->m_MaxSpeed = 120.0f;     // fast enough that some wrap within the run
        sprite->AddAI(drift);
        sprites.Add(sprite);
    }

    int update = 0;
    for (; update < 30; ++update)
        sprites.UpdateAll();
    CShot shot;
    ShowScene(sprites, shot);
    ASSERT_GE(shot.m_Width, 800);
    ASSERT_GE(shot.m_Height, 600);
    int schoolPixels = 0, planktonPixels = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            if (IsSchool(shot, x, y)) {
                ++schoolPixels;
                EXPECT_LE(hypot(x - 200, y - 300), 100.0) << x << "," << y;
            }
            if (IsPlankton(shot, x, y)) {
                ++planktonPixels;
                EXPECT_LT(y, 480 + kPlanktonSize) << x << "," << y;
            }
        }
    EXPECT_GT(schoolPixels, 20 * 16) << "twenty fish of 8 x 8, some overlapping";
    EXPECT_GT(planktonPixels, 0);

    for (; update < 600; ++update)
        sprites.UpdateAll();
    EXPECT_FALSE(carrier->GetFlags() & SPRITE_VISIBLE) << "hidden on update 600";
    // Five seconds on, the hidden school has swum back towards (400, 300), out of sight.
    for (; update < 900; ++update)
        sprites.UpdateAll();
    ShowScene(sprites, shot);
    schoolPixels = planktonPixels = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            schoolPixels += IsSchool(shot, x, y) ? 1 : 0;
            if (IsPlankton(shot, x, y)) {
                ++planktonPixels;
                EXPECT_LT(y, 480 + kPlanktonSize) << x << "," << y;
            }
        }
    EXPECT_EQ(0, schoolPixels);
    EXPECT_GT(planktonPixels, 0);

    sprites.DeleteAll();
    GetSequenceList()->RemoveAll();
    SetSubPixelSpriteSwitch(0);
    CFlockingSimulation::SForgetScreenHeight();
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
