// Drifting debris and timed animations on layered sprites: their set-up, motion, wrapping over the
// scene's edges and play at intervals, with every random draw compared against twin generators.
#include "SceneryTestSupport.h"

#include "AnimateAtInterval.h"
#include "LayeredSprite.h"
#include "MathUtil.h"
#include "RandomDebris.h"

#include <math.h>

#include <memory>

using namespace SceneryTestSupport;

namespace {

class SceneBehaviourTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Item 0: 4 frames at 60 per second (a quarter of the sequence per update); item 1: none.
        AddSequence("Four", spritetest::MakeSequence(4), 60.0f);
        AddSequence("Empty", spritetest::MakeSequence(0), 60.0f);
    }

    // A layered sprite running the behaviour, which it owns.
    CLayeredSprite* Attach(CSpriteAIBackground* behaviour)
    {
        m_Sprite.reset(new (__FILE__, __LINE__) CLayeredSprite);
        m_Sprite->AddAI(behaviour);
        return m_Sprite.get();
    }

    CRandomDebrisAI* Debris(float speed, float angle)
    {
        CRandomDebrisAI* debris = new (__FILE__, __LINE__) CRandomDebrisAI;
        debris->m_MinSpeed = debris->m_MaxSpeed = speed;
        debris->m_MinAngle = debris->m_MaxAngle = angle;
        return debris;
    }

    // The twin's draws of a new debris velocity.
    static CFPoint TwinVelocity(CRandomGenerator& twin, const CRandomDebrisAI& debris)
    {
        const float speed = twin.NextFloat(debris.m_MinSpeed / 60.0f, debris.m_MaxSpeed / 60.0f);
        const float angle = twin.NextFloat(debris.m_MinAngle, debris.m_MaxAngle);
        CFPoint velocity;
        velocity.x = speed;
        Vector2DRotate(angle, velocity);
        return velocity;
    }

    std::unique_ptr<CLayeredSprite> m_Sprite;
};

} // namespace

// Scene behaviours are built with the settings 1 and 1; placing at a spawn point is the concrete
// behaviours' own business (nothing in the base, nor in debris and props).
TEST_F(SceneBehaviourTest, BehavioursKeepTheBasesSettingsAndPlacement)
{
    for (CSpriteAIBackground* behaviour : { static_cast<CSpriteAIBackground*>(Debris(0.0f, 0.0f)),
                                            static_cast<CSpriteAIBackground*>(new (__FILE__, __LINE__)
                                                                                  CAnimateAtInterval) }) {
        EXPECT_EQ(1, behaviour->GetSetting1());
        EXPECT_EQ(1, behaviour->GetSetting2());
        CLayeredSprite* sprite = Attach(behaviour);
        const CFPoint before = sprite->m_Position;
        const uint32_t layers = sprite->GetLayerCount();
        CPoint spawn;
        spawn.x = 700;
        spawn.y = 10;
        behaviour->PlaceAt(sprite, spawn, 0);
        EXPECT_EQ(before, sprite->m_Position);
        EXPECT_EQ(layers, sprite->GetLayerCount());
    }
    EXPECT_TRUE(CSpriteAIBackground::SGetClassInfo()->IsAbstract());
    EXPECT_EQ(nullptr, CSpriteAIBackground::SCreate(__FILE__, __LINE__));
}

TEST_F(SceneBehaviourTest, DebrisStartsAtARandomPlaceWithARandomVelocity)
{
    SGeneratorTwins twins(17);
    CRandomDebrisAI* debris = new (__FILE__, __LINE__) CRandomDebrisAI;   // 0 to 5 px/s, any angle
    EXPECT_EQ(0.0f, debris->m_MinSpeed);
    EXPECT_EQ(5.0f, debris->m_MaxSpeed);
    EXPECT_EQ(6.2831855f, debris->m_MaxAngle);
    CLayeredSprite* sprite = Attach(debris);

    const CFPoint velocity = TwinVelocity(twins.m_B, *debris);
    const int32_t x = twins.m_B.NextInRange(0, 800);
    const int32_t y = twins.m_B.NextInRange(0, 480);
    const float animation = twins.m_B.NextFloat(0.0f, 1.0f);
    twins.ExpectInStep();
    EXPECT_EQ(1.0f, sprite->m_Damping);
    EXPECT_EQ(velocity, sprite->m_Velocity);
    EXPECT_EQ(float(x), sprite->m_Position.x);
    EXPECT_EQ(float(y), sprite->m_Position.y);
    EXPECT_EQ(x, sprite->m_PixelPosition.x);
    ASSERT_EQ(1u, sprite->GetLayerCount());
    EXPECT_EQ(GetSequenceList()->GetItem(0), sprite->GetLayer(0)->GetSequence());
    EXPECT_EQ(animation, sprite->GetLayer(0)->GetPosition());
}

// Both angles 0 and 60 pixels a second: exactly one pixel to the right per update; past x 900
// it comes back at x -100 at a random height, with a fresh velocity.
TEST_F(SceneBehaviourTest, DebrisDriftsAndWrapsPastTheRightEdge)
{
    SGeneratorTwins twins(5);
    CRandomDebrisAI* debris = Debris(60.0f, 0.0f);
    CLayeredSprite* sprite = Attach(debris);
    TwinVelocity(twins.m_B, *debris);
    twins.m_B.NextInRange(0, 800);
    twins.m_B.NextInRange(0, 480);
    twins.m_B.NextFloat(0.0f, 1.0f);
    EXPECT_EQ(1.0f, sprite->m_Velocity.x);
    EXPECT_EQ(0.0f, sprite->m_Velocity.y);

    sprite->SetPosition(897.0f, 200.0f);
    const float animation = sprite->GetLayer(0)->GetPosition();
    for (float x : { 898.0f, 899.0f, 900.0f, 901.0f }) {
        sprite->Update();
        EXPECT_EQ(x, sprite->m_Position.x);
        EXPECT_EQ(200.0f, sprite->m_Position.y);
    }
    float expectedAnimation = animation;
    for (int update = 0; update < 4; ++update) {
        expectedAnimation += 0.25f;
        if (expectedAnimation > 1.0f)
            expectedAnimation -= 1.0f;
    }
    EXPECT_EQ(expectedAnimation, sprite->GetLayer(0)->GetPosition()) << "the layer loops every update";
    twins.ExpectInStep();

    // The update that finds x above 900: new velocity, then the height, then x = -100; the motion
    // step follows.
    debris->Update(sprite, 0);
    TwinVelocity(twins.m_B, *debris);
    const int32_t y = twins.m_B.NextInRange(0, 480);
    twins.ExpectInStep();
    EXPECT_EQ(-100.0f, sprite->m_Position.x);
    EXPECT_EQ(float(y), sprite->m_Position.y);
    EXPECT_EQ(-100, sprite->m_PixelPosition.x);
    EXPECT_EQ(y, sprite->m_PixelPosition.y);
    EXPECT_GE(y, 0);
    EXPECT_LE(y, 480);
    sprite->Update();
    EXPECT_EQ(-99.0f, sprite->m_Position.x);
}

// Each edge test sees the position the tests before it left: one wrap per update here, and the
// wrapped piece is not wrapped again by a later test.
TEST_F(SceneBehaviourTest, DebrisWrapsOverEachEdgeToTheFarSide)
{
    struct SCase
    {
        float   m_X, m_Y;
        bool    m_NewY;         // the wrap draws the new height (else the new x)
        float   m_WrappedX, m_WrappedY;     // the fixed coordinate after the wrap
    };
    const SCase cases[] = {
        { 901.0f, 600.0f, true, -100.0f, 0.0f },     // right, then the far-down y is replaced
        { -101.0f, 300.0f, true, 900.0f, 0.0f },     // left
        { 400.0f, 581.0f, false, 0.0f, -100.0f },    // bottom
        { 400.0f, -101.0f, false, 0.0f, 580.0f },    // top
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(FloatText(test.m_X) + "," + FloatText(test.m_Y));
        SGeneratorTwins twins(40);
        CRandomDebrisAI* debris = Debris(0.0f, 0.0f);
        CLayeredSprite* sprite = Attach(debris);
        for (int draw = 0; draw < 5; ++draw)
            twins.m_B.NextBelow(7);
        sprite->SetPosition(test.m_X, test.m_Y);
        debris->Update(sprite, 0);
        TwinVelocity(twins.m_B, *debris);
        const float drawn = float(twins.m_B.NextInRange(0, test.m_NewY ? 480 : 800));
        twins.ExpectInStep();
        EXPECT_EQ(test.m_NewY ? test.m_WrappedX : drawn, sprite->m_Position.x);
        EXPECT_EQ(test.m_NewY ? drawn : test.m_WrappedY, sprite->m_Position.y);
    }
}

TEST_F(SceneBehaviourTest, DebrisWithoutSpeedOnlyAnimates)
{
    SGeneratorTwins twins(8);
    CLayeredSprite* sprite = Attach(Debris(0.0f, 1.0f));
    const CFPoint start = sprite->m_Position;
    const float animation = sprite->GetLayer(0)->GetPosition();
    sprite->Update();
    sprite->Update();
    EXPECT_EQ(start, sprite->m_Position);
    EXPECT_NE(animation, sprite->GetLayer(0)->GetPosition());
}

// Put on the bottom edge moving down, a piece leaves on the next update and wraps to the top.
TEST_F(SceneBehaviourTest, DebrisOnTheBottomEdgeLeavesAgainAtOnce)
{
    SGeneratorTwins twins(23);
    CLayeredSprite* sprite = Attach(Debris(60.0f, 1.5707964f));
    ASSERT_GT(sprite->m_Velocity.y, 0.9f);
    sprite->SetPosition(300.0f, 580.0f);
    sprite->Update();
    EXPECT_GT(sprite->m_Position.y, 580.0f);
    sprite->Update();
    EXPECT_LT(sprite->m_Position.y, -98.0f);
    EXPECT_GT(sprite->m_Position.y, -100.0f);
}

// ---- timed animations ---------------------------------------------------------------------------

TEST_F(SceneBehaviourTest, TimedAnimationRestsAtItsPlaceOnTheFirstFrame)
{
    SGeneratorTwins twins(3);
    CAnimateAtInterval* prop = new (__FILE__, __LINE__) CAnimateAtInterval;
    EXPECT_EQ(5.0f, prop->m_TimeBetweenAnimations);
    prop->m_Position.x = 120;
    prop->m_Position.y = 340;
    prop->m_TimeVariation = 2.0f;
    CLayeredSprite* sprite = Attach(prop);
    const float wait = twins.m_A.NextFloat(-2.0f, 2.0f);
    twins.ExpectInStep();
    EXPECT_EQ(wait, prop->m_TimeUntilNextAnimation);
    EXPECT_EQ(1.0f, sprite->m_Damping);
    EXPECT_EQ(120.0f, sprite->m_Position.x);
    EXPECT_EQ(340, sprite->m_PixelPosition.y);
    ASSERT_EQ(1u, sprite->GetLayerCount());
    EXPECT_EQ(0.0f, sprite->GetLayer(0)->GetPosition());
    sprite->Update();
    EXPECT_EQ(120.0f, sprite->m_Position.x) << "it does not move";
}

// Without variation: the first frame on the first update, playing from the second, once through,
// then back on the first frame for about 300 updates (5 s).
TEST_F(SceneBehaviourTest, TimedAnimationPlaysOnceThenRests)
{
    SGeneratorTwins twins(9);
    CAnimateAtInterval* prop = new (__FILE__, __LINE__) CAnimateAtInterval;
    CLayeredSprite* sprite = Attach(prop);
    CSpriteLayer* layer = sprite->GetLayer(0);
    EXPECT_EQ(twins.m_A.NextFloat(-0.0f, 0.0f), prop->m_TimeUntilNextAnimation);
    EXPECT_EQ(0.0f, prop->m_TimeUntilNextAnimation);
    sprite->Update();
    EXPECT_EQ(0.0f, layer->GetPosition());
    const float steps[] = { 0.25f, 0.5f, 0.75f };
    for (float step : steps) {
        sprite->Update();
        EXPECT_EQ(step, layer->GetPosition());
    }
    sprite->Update();   // reaches the end: back to the first frame, the next wait drawn
    EXPECT_EQ(0.0f, layer->GetPosition());
    EXPECT_EQ(5.0f + twins.m_A.NextFloat(-0.0f, 0.0f), prop->m_TimeUntilNextAnimation);
    int resting = 0;
    while (layer->GetPosition() == 0.0f && resting < 1000) {
        sprite->Update();
        ++resting;
    }
    EXPECT_GE(resting, 300);
    EXPECT_LE(resting, 303);
    twins.ExpectInStep();
}

// A variation above the time between plays can draw a negative wait: the next play follows the
// last at once.
TEST_F(SceneBehaviourTest, TimedAnimationWithANegativeWaitPlaysAgainAtOnce)
{
    // A seed whose second draw of [-10, 10) makes the wait after the first play negative.
    uint32_t seed = 1;
    for (; seed < 1000; ++seed) {
        CRandomGenerator twin;
        twin.Seed(seed);
        const float first = twin.NextFloat(-10.0f, 10.0f);
        if (first < 0.0f && 1.0f + twin.NextFloat(-10.0f, 10.0f) < 0.0f)
            break;
    }
    ASSERT_LT(seed, 1000u);
    SGeneratorTwins twins(seed);
    CAnimateAtInterval* prop = new (__FILE__, __LINE__) CAnimateAtInterval;
    prop->m_TimeBetweenAnimations = 1.0f;
    prop->m_TimeVariation = 10.0f;
    CLayeredSprite* sprite = Attach(prop);
    ASSERT_LT(prop->m_TimeUntilNextAnimation, 0.0f);
    CSpriteLayer* layer = sprite->GetLayer(0);
    for (int update = 0; update < 4; ++update)
        sprite->Update();
    EXPECT_EQ(0.0f, layer->GetPosition()) << "the first play ended";
    EXPECT_LT(prop->m_TimeUntilNextAnimation, 0.0f);
    sprite->Update();
    EXPECT_EQ(0.25f, layer->GetPosition()) << "the second play began on the next update";
}

TEST_F(SceneBehaviourTest, TimedAnimationOfASequenceWithoutFramesNeverEnds)
{
    CAnimateAtInterval* prop = new (__FILE__, __LINE__) CAnimateAtInterval;
    prop->m_Sequence = 1;
    CLayeredSprite* sprite = Attach(prop);
    for (int update = 0; update < 20; ++update)
        sprite->Update();
    EXPECT_EQ(0.0f, sprite->GetLayer(0)->GetPosition());
    EXPECT_EQ(nullptr, sprite->GetFrame());
    EXPECT_LT(prop->m_TimeUntilNextAnimation, 0.0f);
}
