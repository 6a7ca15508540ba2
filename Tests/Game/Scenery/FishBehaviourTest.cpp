// Swimming fish on their own (no playfield: the default band and the system pointer): set-up with
// every random draw compared against twin generators, release at a point and growing in, the
// facing by the release point, leaving and re-entering, speeds, turns, darting from the pointer,
// the swim animation's rate, and the tinted copies of the far layer.
#include "FishTestSupport.h"

#include "Frame.h"
#include "LayeredSprite.h"
#include "MathUtil.h"
#include "MouseState.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <math.h>

#include <memory>

using namespace BoardTestSupport;
using namespace FishTestSupport;
using namespace SceneryTestSupport;

namespace {

constexpr int32_t kLeft = 1;
constexpr int32_t kRight = 2;
constexpr int32_t kTurnRightToLeft = 3;
constexpr int32_t kTurnLeftToRight = 4;

// A sequence of count frames of the size, one colour each.
CSequence* Frames(uint32_t count, uint32_t width, uint32_t height)
{
    CSequence* sequence = new (__FILE__, __LINE__) CSequence;
    sequence->ResetToDefaults();
    for (uint32_t i = 0; i < count; ++i)
        sequence->AddFrame(spritetest::MakeSolidFrame(width, height, CPixelColor(200, 40, 40, 255)), false, false);
    return sequence;
}

class FishBehaviourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ParkPointer();
        // The chances of speed changes and turns come from the shared generator.
        GetRandomGenerator().Seed(4321);
        AddSequence("!None", Frames(1, 4, 4), 10.0f);
        // The swim sequences: 8 frames at 60 a second (an eighth per update), 100 pixels wide.
        AddSequence("Left", Frames(8, 100, 40), 60.0f);
        AddSequence("Right", Frames(8, 100, 40), 60.0f);
        // The turns: 4 frames at 60 a second.
        AddSequence("Turn Right To Left", Frames(4, 60, 40), 60.0f);
        AddSequence("Turn Left To Right", Frames(4, 60, 40), 60.0f);
    }
    void TearDown() override { ParkPointer(); }

    static void ParkPointer() { GetMouseState()->SetPosition(-10000, -10000); }

    // A behaviour with the four sequences of the fixture and the speeds.
    static CFishAI* Fish(float minimum = 30.0f, float maximum = 50.0f)
    {
        CFishAI* fish = new (__FILE__, __LINE__) CFishAI;
        fish->m_LeftSequenceIndex = kLeft;
        fish->m_RightSequenceIndex = kRight;
        fish->m_TurnRightToLeftSequenceIndex = kTurnRightToLeft;
        fish->m_TurnLeftToRightSequenceIndex = kTurnLeftToRight;
        fish->m_MinSpeed = minimum;
        fish->m_MaxSpeed = maximum;
        return fish;
    }

    // A layered sprite running the behaviour (its Init runs), which it owns.
    CLayeredSprite* Attach(CFishAI* fish)
    {
        m_Sprite.reset(new (__FILE__, __LINE__) CLayeredSprite);
        m_Sprite->AddAI(fish);
        return m_Sprite.get();
    }

    static CSequence* Sequence(int32_t index) { return GetSequenceList()->GetItem(uint32_t(index)); }
    static CSequence* Shown(CLayeredSprite* sprite) { return sprite->GetLayer(0)->GetSequence(); }

    std::unique_ptr<CLayeredSprite> m_Sprite;
};

} // namespace

TEST_F(FishBehaviourTest, PropertiesInOrderWithTheirDefaultsAndLimits)
{
    CClassInfo* record = CFishAI::SGetClassInfo();
    EXPECT_STREQ("CFishAI", record->GetClassName());
    EXPECT_EQ(CSpriteAIBackground::SGetClassInfo(), record->GetParent());
    EXPECT_EQ((std::vector<std::string>{ "Left Sequence", "Right Sequence", "Turn Right To Left Sequence",
                                         "Turn Left To Right Sequence", "Minimum Speed", "Maximum Speed",
                                         "Ratio Of Velocity In Y", "Distant Fish Tint Color" }),
              OwnPropertyNames(record));
    struct SLimits
    {
        const char* m_Name;
        float       m_Min, m_Max, m_Step;
        const char* m_Units;
    };
    for (const SLimits& limits : { SLimits{ "Minimum Speed", 0.0f, 200.0f, 0.0f, "Pixels Per Second" },
                                   SLimits{ "Maximum Speed", 0.0f, 200.0f, 0.0f, "Pixels Per Second" },
                                   SLimits{ "Ratio Of Velocity In Y", 0.0f, 1.0f, 0.01f, nullptr } }) {
        CFloatProperty* property = dynamic_cast<CFloatProperty*>(record->FindProperty(limits.m_Name));
        ASSERT_NE(nullptr, property) << limits.m_Name;
        EXPECT_EQ(limits.m_Min, property->GetMin()) << limits.m_Name;
        EXPECT_EQ(limits.m_Max, property->GetMax()) << limits.m_Name;
        EXPECT_EQ(limits.m_Step, property->GetStep()) << limits.m_Name;
        if (limits.m_Units) {
            EXPECT_STREQ(limits.m_Units, property->GetSecondText()) << limits.m_Name;
        }
    }

    std::unique_ptr<CFishAI> fish(new (__FILE__, __LINE__) CFishAI);
    EXPECT_EQ(0, fish->m_LeftSequenceIndex);
    EXPECT_EQ(0, fish->m_TurnLeftToRightSequenceIndex);
    EXPECT_EQ(30.0f, fish->m_MinSpeed);
    EXPECT_EQ(50.0f, fish->m_MaxSpeed);
    EXPECT_EQ(0.2f, fish->m_RatioOfVelocityInY);
    EXPECT_EQ(0, fish->m_DistantFishTint.m_Red);
    EXPECT_EQ(89, fish->m_DistantFishTint.m_Green);
    EXPECT_EQ(173, fish->m_DistantFishTint.m_Blue);
    EXPECT_EQ(128, fish->m_DistantFishTint.m_Alpha);
    EXPECT_EQ(0.6f, fish->m_AppearTimer);
    EXPECT_EQ(0, fish->m_Layer);
    EXPECT_EQ(kFishAppearing, fish->m_SwimState);
    EXPECT_EQ(1, fish->GetSetting1());
    EXPECT_EQ(1, fish->GetSetting2());

    // Every sequence can hold its tinted copy from before the program's entry.
    EXPECT_TRUE(GetTintSequenceProperty()->IsRegisteredDynamic(CSequence::SGetClassInfo()));
    EXPECT_STREQ("Tint Sequence", GetTintSequenceProperty()->GetName());
}

// Init: no slow-down, one layer, layer 0 (full scale drawn, default band), a random animation
// position, then a swim at once: the draws in the order of the twins.
TEST_F(FishBehaviourTest, InitSetsUpAFrontFishSwimmingAtOnce)
{
    SGeneratorTwins twins(31);
    CFishAI* fish = Fish();
    CLayeredSprite* sprite = Attach(fish);

    CRandomGenerator& a = twins.m_A;
    const float scaleX = a.NextFloat(0.8f, 1.0f);
    float scaleY = scaleX * a.NextFloat(0.9f, 1.1f);
    if (scaleY > 1.0f)
        scaleY = 1.0f;
    a.NextFloat(40.0f, 500.0f);             // SetLayer's height
    a.NextFloat(40.0f, 500.0f);             // its swim: height, coin, x, vector
    a.NextBelow(10);
    a.NextFloat(-100.0f, 900.0f);
    a.NextFloat(-0.2f, 0.2f);
    const float animation = twins.m_B.NextFloat(0.0f, 1.0f);
    const float y = a.NextFloat(40.0f, 500.0f);
    const bool right = a.NextBelow(10) < 5;
    const float x = a.NextFloat(-100.0f, 900.0f);
    const float r = a.NextFloat(-0.2f, 0.2f);
    twins.ExpectInStep();

    const float speed = 50.0f / 60.0f * 2.0f;   // the front layer swims at twice the maximum
    const float direction = right ? 1.0f : -1.0f;
    CFPoint target;
    target.x = speed * direction * (1.0f - r);
    target.y = speed * r;
    Vector2DNormalize(target);
    target.x *= speed;
    target.y *= speed;

    EXPECT_EQ(1.0f, sprite->m_Damping);
    ASSERT_EQ(1u, sprite->GetLayerCount());
    EXPECT_EQ(Sequence(right ? kRight : kLeft), Shown(sprite));
    EXPECT_EQ(animation, sprite->GetLayer(0)->GetPosition());
    EXPECT_EQ(scaleX, sprite->m_ScaleX);
    EXPECT_EQ(scaleY, sprite->m_ScaleY);
    EXPECT_EQ(x, sprite->m_Position.x);
    EXPECT_EQ(y, sprite->m_Position.y);
    EXPECT_EQ(CSprite::SRoundToPixel(x), sprite->m_PixelPosition.x);
    EXPECT_EQ(target, fish->m_TargetVelocity);
    EXPECT_EQ(target, sprite->m_Velocity);
    EXPECT_EQ(kFishSwimming, fish->m_SwimState);
    EXPECT_EQ(0.0f, fish->m_AppearTimer);
    EXPECT_EQ(0, fish->m_Layer);
    EXPECT_EQ(40.0f, fish->m_BandTop);
    EXPECT_EQ(100.0f, fish->m_BandBottomDistance);
    EXPECT_EQ(Sequence(kLeft), fish->m_pActiveLeft);
    EXPECT_EQ(Sequence(kTurnLeftToRight), fish->m_pTurnLeftToRight);
}

// Released in mode 0 the fish has no size and no speed and faces by the release x alone.
TEST_F(FishBehaviourTest, ReleasedFishFacesByTheReleasePoint)
{
    const struct
    {
        int32_t m_X;
        bool    m_Right;
    } cases[] = { { -5, true }, { 80, true }, { 81, false }, { 399, false }, { 400, true },
                  { 720, true }, { 721, false }, { 900, false } };
    g_RandomGeneratorA.Seed(2);
    for (const auto& test : cases) {
        CFishAI* fish = Fish();
        CLayeredSprite* sprite = Attach(fish);
        CPoint place;
        place.x = test.m_X;
        place.y = 123;
        fish->PlaceAt(sprite, place, kFishStartAppear);
        EXPECT_EQ(Sequence(test.m_Right ? kRight : kLeft), Shown(sprite)) << test.m_X;
        EXPECT_EQ(float(test.m_X), sprite->m_Position.x);
        EXPECT_EQ(123.0f, sprite->m_Position.y);
        EXPECT_EQ(place, sprite->m_PixelPosition);
        EXPECT_EQ(0.0f, sprite->m_ScaleX);
        EXPECT_EQ(0.0f, sprite->m_ScaleY);
        EXPECT_EQ(0.0f, sprite->m_Velocity.x);
        EXPECT_EQ(0.0f, sprite->m_Velocity.y);
        EXPECT_EQ(kFishAppearing, fish->m_SwimState);
        EXPECT_EQ(0.6f, fish->m_AppearTimer);
    }
}

// It grows linearly where it was released and is full size, swimming with a target, at update 36;
// its velocity then eases toward the target.
TEST_F(FishBehaviourTest, ReleasedFishGrowsInAndThenSwims)
{
    g_RandomGeneratorA.Seed(8);
    CFishAI* fish = Fish();
    CLayeredSprite* sprite = Attach(fish);
    CPoint place;
    place.x = 300;
    place.y = 200;
    fish->PlaceAt(sprite, place, kFishStartAppear);
    const float fullX = fish->m_FullScaleX;
    const float fullY = fish->m_FullScaleY;
    float timer = 0.6f;
    for (int update = 1; update <= 35; ++update) {
        sprite->Update();
        timer -= 1.0f / 60.0f;
        ASSERT_EQ(kFishAppearing, fish->m_SwimState) << update;
        EXPECT_EQ(fullX * (1.0f - timer / 0.6f), sprite->m_ScaleX) << update;
        EXPECT_EQ(fullY * (1.0f - timer / 0.6f), sprite->m_ScaleY) << update;
        EXPECT_EQ(300.0f, sprite->m_Position.x) << update;
        EXPECT_EQ(200.0f, sprite->m_Position.y) << update;
    }
    EXPECT_GT(sprite->m_ScaleX, 0.9f * fullX);
    EXPECT_EQ(Sequence(kLeft), Shown(sprite));
    sprite->Update();
    EXPECT_EQ(kFishSwimming, fish->m_SwimState);
    EXPECT_EQ(fullX, sprite->m_ScaleX);
    EXPECT_EQ(fullY, sprite->m_ScaleY);
    EXPECT_EQ(300.0f, sprite->m_Position.x);
    EXPECT_EQ(0.0f, sprite->m_Velocity.x);
    const CFPoint target = fish->m_TargetVelocity;
    EXPECT_LT(target.x, 0.0f) << "it swims the way it faces";
    EXPECT_NEAR(100.0f / 60.0f, Vector2DLength(target), 1e-5f);
    sprite->Update();
    EXPECT_FLOAT_EQ(target.x * 0.02f, sprite->m_Velocity.x);
}

// Past the left sequence's width beyond an edge the fish is hidden and waits outside the edge it
// will swim in from; at the width exactly it stays.
TEST_F(FishBehaviourTest, LeavingFishHidesAndWaitsOutsideAnEdge)
{
    const struct
    {
        float m_X, m_Y;
        bool  m_Leaves;
    } cases[] = { { 900.0f, 250.0f, false }, { 900.5f, 250.0f, true }, { -100.0f, 250.0f, false },
                  { -100.5f, 250.0f, true }, { 400.0f, 700.0f, false }, { 400.0f, 700.5f, true },
                  { 400.0f, -100.5f, true } };
    g_RandomGeneratorA.Seed(12);
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.m_X << ", " << test.m_Y);
        CFishAI* fish = Fish();
        CLayeredSprite* sprite = Attach(fish);
        sprite->SetVisible(true);
        sprite->SetPosition(test.m_X, test.m_Y);
        sprite->m_Velocity.x = sprite->m_Velocity.y = 0.0f;
        fish->m_TargetVelocity = sprite->m_Velocity;
        sprite->Update();
        if (!test.m_Leaves) {
            EXPECT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE);
            EXPECT_EQ(test.m_X, sprite->m_Position.x);
            continue;
        }
        EXPECT_FALSE(sprite->GetFlags() & SPRITE_VISIBLE);
        const bool right = Shown(sprite) == Sequence(kRight);
        EXPECT_EQ(right ? -100.0f : 900.0f, sprite->m_Position.x);
        EXPECT_GE(sprite->m_Position.y, 40.0f);
        EXPECT_LT(sprite->m_Position.y, 500.0f);
        EXPECT_EQ(0.0f, sprite->m_Velocity.x);
        EXPECT_EQ(0.0f, sprite->m_Velocity.y);
        EXPECT_EQ(kFishAppearing, fish->m_SwimState);
        EXPECT_EQ(0.0f, fish->m_AppearTimer);
        // The next update sets it swimming in from there at once.
        sprite->Update();
        EXPECT_EQ(kFishSwimming, fish->m_SwimState);
        EXPECT_EQ(right, fish->m_TargetVelocity.x > 0.0f);
    }
}

// With "Ratio Of Velocity In Y" 0 a fish swims exactly level. A front fish starts at twice the
// maximum, changes to twice a random speed of the range and never turns.
TEST_F(FishBehaviourTest, FrontFishSwimsLevelAtTwiceItsSpeedsAndNeverTurns)
{
    g_RandomGeneratorA.Seed(5);
    CFishAI* fish = Fish(30.0f, 50.0f);
    fish->m_RatioOfVelocityInY = 0.0f;
    CLayeredSprite* sprite = Attach(fish);
    EXPECT_FLOAT_EQ(100.0f / 60.0f, fabsf(fish->m_TargetVelocity.x));
    bool changed = false;
    for (int update = 0; update < 1000; ++update) {
        sprite->Update();
        ASSERT_EQ(0.0f, sprite->m_Velocity.y) << update;
        ASSERT_EQ(0.0f, fish->m_TargetVelocity.y) << update;
        // Swimming, or waiting to come back in after it has left.
        ASSERT_TRUE(fish->m_SwimState == kFishSwimming || fish->m_SwimState == kFishAppearing) << update;
        CSequence* shown = Shown(sprite);
        ASSERT_TRUE(shown == Sequence(kLeft) || shown == Sequence(kRight)) << update;
        const float speed = fabsf(fish->m_TargetVelocity.x);
        ASSERT_GE(speed, 60.0f / 60.0f - 1e-5f) << update;
        ASSERT_LE(speed, 100.0f / 60.0f + 1e-5f) << update;
        changed = changed || fabsf(speed - 100.0f / 60.0f) > 1e-4f;
    }
    EXPECT_TRUE(changed) << "a speed change in 1,000 updates";
}

// A middle fish turns now and then at the end of a swim cycle: it plays the turn, then faces the
// other way; without "Turn Right To Left Sequence" it never turns.
TEST_F(FishBehaviourTest, MiddleFishTurnsOnlyWithATurnSequence)
{
    g_RandomGeneratorA.Seed(9);
    for (bool withTurn : { true, false }) {
        SCOPED_TRACE(withTurn);
        CFishAI* fish = Fish();
        if (!withTurn)
            fish->m_TurnRightToLeftSequenceIndex = 0;
        CLayeredSprite* sprite = Attach(fish);
        fish->SetLayer(sprite, 1);
        int turns = 0;
        for (int update = 0; update < 3000; ++update) {
            const int32_t before = fish->m_SwimState;
            CSequence* facing = Shown(sprite);
            sprite->Update();
            if (before == kFishSwimming && fish->m_SwimState != kFishSwimming && fish->m_SwimState != kFishAppearing) {
                ++turns;
                const bool toLeft = facing == Sequence(kRight);
                EXPECT_EQ(toLeft ? kFishTurningRightToLeft : kFishTurningLeftToRight, fish->m_SwimState);
                EXPECT_EQ(Sequence(toLeft ? kTurnRightToLeft : kTurnLeftToRight), Shown(sprite));
                EXPECT_EQ(toLeft, fish->m_TargetVelocity.x < 0.0f);
            }
            if ((before == kFishTurningRightToLeft || before == kFishTurningLeftToRight) &&
                fish->m_SwimState == kFishSwimming) {
                EXPECT_EQ(Sequence(before == kFishTurningRightToLeft ? kLeft : kRight), Shown(sprite));
                EXPECT_EQ(0.0f, sprite->GetLayer(0)->GetPosition());
            }
        }
        if (withTurn)
            EXPECT_GT(turns, 0);
        else
            EXPECT_EQ(0, turns);
    }
}

// A kind without a left-to-right turn turns from the right only; facing left it keeps swimming.
TEST_F(FishBehaviourTest, MissingLeftToRightTurnIsNeverStarted)
{
    g_RandomGeneratorA.Seed(10);
    CFishAI* fish = Fish();
    fish->m_TurnLeftToRightSequenceIndex = 0;
    CLayeredSprite* sprite = Attach(fish);
    fish->SetLayer(sprite, 1);
    int turns = 0;
    for (int update = 0; update < 4000; ++update) {
        sprite->Update();
        ASSERT_NE(kFishTurningLeftToRight, fish->m_SwimState) << update;
        turns += fish->m_SwimState == kFishTurningRightToLeft;
    }
    EXPECT_GT(turns, 0);
}

// With both speeds 60 pixels a second and a speed of 1 pixel per update the swim sequence plays at
// its own rate; the back layer plays 1.25 times as fast.
TEST_F(FishBehaviourTest, SwimAnimationFollowsTheSpeed)
{
    g_RandomGeneratorA.Seed(14);
    for (int32_t layer : { 1, 2 }) {
        CFishAI* fish = Fish(60.0f, 60.0f);
        fish->m_RatioOfVelocityInY = 0.0f;
        CLayeredSprite* sprite = Attach(fish);
        fish->SetLayer(sprite, layer);
        sprite->GetLayer(0)->SetPosition(0.25f);
        sprite->m_Velocity.x = fish->m_TargetVelocity.x = 1.0f;
        sprite->m_Velocity.y = fish->m_TargetVelocity.y = 0.0f;
        sprite->SetPosition(400.0f, 250.0f);
        sprite->Update();
        const float step = 1.0f / 8.0f * (layer == 2 ? 1.25f : 1.0f);
        EXPECT_FLOAT_EQ(0.25f + step, sprite->GetLayer(0)->GetPosition()) << layer;
    }
}

// Outside the band the target's vertical part turns back toward it; swimming toward the band it
// is kept.
TEST_F(FishBehaviourTest, FishTurnsBackIntoItsBand)
{
    const struct
    {
        float m_Y, m_TargetY, m_Expected;
    } cases[] = { { 30.0f, -0.5f, 0.5f }, { 30.0f, 0.5f, 0.5f }, { 510.0f, 0.5f, -0.5f },
                  { 510.0f, -0.5f, -0.5f }, { 250.0f, -0.5f, -0.5f }, { 40.0f, -0.5f, -0.5f },
                  { 500.0f, 0.5f, 0.5f } };
    g_RandomGeneratorA.Seed(15);
    for (const auto& test : cases) {
        CFishAI* fish = Fish();
        CLayeredSprite* sprite = Attach(fish);
        sprite->SetPosition(400.0f, test.m_Y);
        fish->m_TargetVelocity.x = 0.0f;
        fish->m_TargetVelocity.y = test.m_TargetY;
        // One update; a speed change would keep the sign.
        sprite->Update();
        EXPECT_EQ(test.m_Expected > 0.0f, fish->m_TargetVelocity.y > 0.0f) << test.m_Y << " " << test.m_TargetY;
    }
}

// A pointer within 20 pixels darts the fish off at 4 times its maximum speed with the easing
// 0.03; at 20 pixels it is not near.
TEST_F(FishBehaviourTest, NearPointerMakesTheFishDart)
{
    const struct
    {
        int32_t m_Dx, m_Dy;
        bool    m_Near;
    } cases[] = { { 0, 0, true }, { 19, -20, true }, { -20, 19, true }, { 20, 0, false }, { 0, 20, false },
                  { -21, 0, false } };
    g_RandomGeneratorA.Seed(16);
    for (const auto& test : cases) {
        SCOPED_TRACE(testing::Message() << test.m_Dx << ", " << test.m_Dy);
        CFishAI* fish = Fish(30.0f, 45.0f);
        CLayeredSprite* sprite = Attach(fish);
        sprite->SetPosition(400.7f, 250.9f);         // truncated: (400, 250)
        fish->m_TargetVelocity.x = -0.5f;
        fish->m_TargetVelocity.y = 0.0f;
        sprite->m_Velocity = fish->m_TargetVelocity;
        GetMouseState()->SetPosition(400 + test.m_Dx, 250 + test.m_Dy);
        sprite->Update();
        const float dart = 4.0f * 45.0f / 60.0f;
        const float expected = test.m_Near ? -0.5f + (-dart + 0.5f) * 0.03f : -0.5f;
        EXPECT_FLOAT_EQ(expected, sprite->m_Velocity.x);
    }
}

// Sequence indexes past the end of the list resolve to nothing: no width, no animation, nothing
// drawn, and no crash.
TEST_F(FishBehaviourTest, MissingSequencesAreNeverUsed)
{
    g_RandomGeneratorA.Seed(17);
    CFishAI* fish = Fish();
    fish->m_LeftSequenceIndex = fish->m_RightSequenceIndex = 99;
    fish->m_TurnRightToLeftSequenceIndex = fish->m_TurnLeftToRightSequenceIndex = 98;
    CLayeredSprite* sprite = Attach(fish);
    EXPECT_EQ(nullptr, fish->m_pLeft);
    EXPECT_EQ(nullptr, fish->m_pTurnLeftToRight);
    EXPECT_EQ(nullptr, Shown(sprite));
    fish->SetLayer(sprite, 2);
    EXPECT_EQ(nullptr, fish->m_pActiveRight);
    sprite->SetVisible(true);
    sprite->SetPosition(800.5f, 250.0f);
    sprite->Update();
    EXPECT_FALSE(sprite->GetFlags() & SPRITE_VISIBLE) << "width 0: past 800 it has left";
    CFrame screen;
    screen.Create(64, 64, 32);
    sprite->SetVisible(true);
    for (int update = 0; update < 200; ++update)
        sprite->Update();
    sprite->Draw(&screen);
}

// A layer outside 0 to 2 is stored but changes neither band nor sequences; layer 2 shows tinted
// copies.
TEST_F(FishBehaviourTest, SetLayerChoosesTheActiveSequences)
{
    g_RandomGeneratorA.Seed(18);
    CFishAI* fish = Fish();
    CLayeredSprite* sprite = Attach(fish);
    sprite->SetPosition(321.0f, 100.0f);
    fish->SetLayer(sprite, 2);
    EXPECT_EQ(2, fish->m_Layer);
    EXPECT_EQ(321.0f, sprite->m_Position.x) << "the x stays";
    EXPECT_EQ(kFishSwimming, fish->m_SwimState);
    EXPECT_EQ(GetTintedSequence(Sequence(kLeft), fish->m_DistantFishTint), fish->m_pActiveLeft);
    EXPECT_NE(Sequence(kLeft), fish->m_pActiveLeft);
    EXPECT_EQ(GetTintedSequence(Sequence(kTurnLeftToRight), fish->m_DistantFishTint), fish->m_pActiveTurnLeftToRight);
    CSequence* shown = Shown(sprite);
    EXPECT_TRUE(shown == fish->m_pActiveLeft || shown == fish->m_pActiveRight);
    fish->m_BandTop = 7.0f;
    fish->SetLayer(sprite, 5);
    EXPECT_EQ(5, fish->m_Layer);
    EXPECT_EQ(7.0f, fish->m_BandTop);
    EXPECT_EQ(GetTintedSequence(Sequence(kRight), fish->m_DistantFishTint), fish->m_pActiveRight);
    fish->SetLayer(sprite, 1);
    EXPECT_EQ(40.0f, fish->m_BandTop);
    EXPECT_EQ(Sequence(kRight), fish->m_pActiveRight);
    EXPECT_LE(sprite->m_ScaleY, 1.0f);
    EXPECT_GE(sprite->m_ScaleX, 0.8f);
    EXPECT_LT(sprite->m_ScaleX, 1.0f);
}

// ---- tinted copies ------------------------------------------------------------------------------

namespace {

// A frame of the depth, hot spot moved, its left half white and its right half black.
CFrame* HalfWhiteFrame(uint32_t depth)
{
    CFrame* frame = new (__FILE__, __LINE__) CFrame;
    frame->Create(4, 2, depth);
    frame->SetOffset(-3, 5);
    for (int y = 5; y < 7; ++y)
        for (int x = -3; x < 1; ++x)
            frame->SetPixel(x, y, x < -1 ? CPixelColor(255, 255, 255, 255) : CPixelColor(0, 0, 0, 255));
    return frame;
}

CPixelColor PixelAt(CFrame* frame, int x, int y)
{
    CPixelColor color;
    frame->GetPixelColor(x, y, color);
    return color;
}

} // namespace

TEST(FishTint, ChannelsMoveTowardTheTintByItsAlpha)
{
    const struct
    {
        int m_Channel, m_Tint, m_Alpha, m_Expected;
    } cases[] = { { 255, 0, 128, 128 }, { 255, 89, 128, 173 }, { 255, 173, 128, 215 }, { 0, 89, 128, 44 },
                  { 0, 173, 128, 86 }, { 100, 200, 0, 100 }, { 100, 200, 255, 199 }, { 10, 0, 255, 1 },
                  { 0, 255, 1, 0 } };
    for (const auto& test : cases)
        EXPECT_EQ(test.m_Expected, TintChannel(test.m_Channel, test.m_Tint, test.m_Alpha))
            << test.m_Channel << " " << test.m_Tint << " " << test.m_Alpha;
}

// The copy takes the timing and every frame with its offsets; frames of 24 bits are recoloured
// (white to (128, 173, 215), black to (0, 44, 86) with the default tint), 32-bit frames and
// absent frames stay as they are.
TEST(FishTint, CopyTintsEveryFrameButThoseOf32Bits)
{
    std::unique_ptr<CSequence> source(spritetest::MakeSequence({ HalfWhiteFrame(24), nullptr, HalfWhiteFrame(32) }));
    source->SetFramesPerSecond(24.0f);
    source->SetUseEvery(2);
    const CPixelColor tint(0, 89, 173, 128);
    std::unique_ptr<CSequence> copy(BuildTintedCopy(source.get(), tint));
    ASSERT_EQ(3u, copy->GetFrameCount());
    EXPECT_EQ(24.0f, copy->GetNominalFramesPerSecond());
    EXPECT_EQ(2u, copy->GetUseEvery());
    EXPECT_EQ(nullptr, copy->GetFrame(1));
    CRect sourceBounds, copyBounds;
    source->GetBounds(sourceBounds);
    copy->GetBounds(copyBounds);
    EXPECT_EQ(sourceBounds, copyBounds);

    CFrame* tinted = copy->GetFrame(0);
    ASSERT_NE(nullptr, tinted);
    EXPECT_NE(source->GetFrame(0), tinted);
    EXPECT_EQ(24, tinted->GetBitsPerPixel());
    EXPECT_EQ(-3, tinted->GetXOffset());
    EXPECT_EQ(5, tinted->GetYOffset());
    const CPixelColor white = PixelAt(tinted, -3, 6);
    EXPECT_EQ(128, white.m_Red);
    EXPECT_EQ(173, white.m_Green);
    EXPECT_EQ(215, white.m_Blue);
    const CPixelColor black = PixelAt(tinted, 0, 5);
    EXPECT_EQ(0, black.m_Red);
    EXPECT_EQ(44, black.m_Green);
    EXPECT_EQ(86, black.m_Blue);
    EXPECT_EQ(255, PixelAt(source->GetFrame(0), -3, 6).m_Green) << "the source keeps its colours";

    CFrame* deep = copy->GetFrame(2);
    ASSERT_NE(nullptr, deep);
    EXPECT_EQ(255, PixelAt(deep, -3, 6).m_Green);
    EXPECT_EQ(0, PixelAt(deep, 0, 6).m_Blue);
}

// The copy is kept as the source's "Tint Sequence" and answered whatever tint is asked for later;
// it is never written into the sequence's file.
TEST(FishTint, SourceKeepsOneRunTimeCopy)
{
    EXPECT_EQ(nullptr, GetTintedSequence(nullptr, CPixelColor(0, 0, 0, 255)));
    std::unique_ptr<CSequence> source(spritetest::MakeSequence({ HalfWhiteFrame(24) }));
    CSequence* first = GetTintedSequence(source.get(), CPixelColor(255, 0, 0, 255));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, GetTintedSequence(source.get(), CPixelColor(0, 0, 255, 255)));
    EXPECT_EQ(first, GetTintSequenceProperty()->GetDynamicObject(source.get()));
    const CPixelColor black = PixelAt(first->GetFrame(0), 0, 5);
    EXPECT_EQ(254, black.m_Red) << "the first tint stays";
    EXPECT_EQ(0, black.m_Blue);

    const std::string written = WriteObjectText(source.get());
    EXPECT_EQ(std::string::npos, written.find("Tint")) << written;
    EXPECT_FALSE(GetTintSequenceProperty()->IsInBinary());
}

// Two kinds sharing a sequence share one copy, with the tint of the kind that asked first.
TEST_F(FishBehaviourTest, KindsSharingASequenceShareOneTintedCopy)
{
    std::unique_ptr<CSequence> shared(spritetest::MakeSequence({ HalfWhiteFrame(24) }));
    const int32_t index = AddSequence("Shared", shared.release(), 60.0f);
    g_RandomGeneratorA.Seed(19);
    CFishAI* first = Fish();
    first->m_LeftSequenceIndex = first->m_RightSequenceIndex = index;
    std::unique_ptr<CLayeredSprite> firstSprite(new (__FILE__, __LINE__) CLayeredSprite);
    firstSprite->AddAI(first);
    first->SetLayer(firstSprite.get(), 2);
    CFishAI* second = Fish();
    second->m_LeftSequenceIndex = second->m_RightSequenceIndex = index;
    second->m_DistantFishTint = CPixelColor(255, 0, 0, 255);
    CLayeredSprite* secondSprite = Attach(second);
    second->SetLayer(secondSprite, 2);
    ASSERT_NE(nullptr, first->m_pActiveLeft);
    EXPECT_EQ(first->m_pActiveLeft, second->m_pActiveLeft);
    const CPixelColor white = PixelAt(second->m_pActiveLeft->GetFrame(0), -3, 5);
    EXPECT_EQ(128, white.m_Red);
    EXPECT_EQ(215, white.m_Blue);
}
