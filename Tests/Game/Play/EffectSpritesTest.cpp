// Effect sprites and particle bursts: the count of living effects, one effect sprite (its place,
// motion, rate and list), the thinning of bursts, the dealing of kinds by weight, the order of
// the random draws, cones and radial bursts, and the none values of the board effects.
#include "EffectSprites.h"

#include "MathUtil.h"
#include "RandomGenerator.h"
#include "Game/Scenery/ParticleTestSupport.h"
#include "Sprite.h"
#include "SpriteList.h"

#include <gtest/gtest.h>

#include <math.h>

#include <memory>
#include <string>
#include <vector>

using namespace ParticleTestSupport;

namespace {

// Sequences 0 "!None", 1 "Spark" (30 frames a second), 2 "Flash" (60), 3 "Ring" (12).
class EffectSprites : public testing::Test
{
protected:
    void SetUp() override
    {
        AddSequence("!None");
        m_Spark = AddSequence("Spark", 30.0f);
        m_Flash = AddSequence("Flash", 60.0f);
        m_Ring = AddSequence("Ring", 12.0f);
        g_RandomGeneratorB.Seed(12345);
    }
    void TearDown() override
    {
        for (CSpriteAI* behaviour : m_Living)
            delete behaviour;
    }

    // Makes the count of living effects exactly live (before anything of the test is made).
    void KeepAlive(uint32_t live)
    {
        uint32_t now = CEffectSpriteAI::SGetLiveCount();
        ASSERT_LE(now, live);
        for (; now < live; ++now)
            m_Living.push_back(new (__FILE__, __LINE__) CEffectSpriteAI(1.0f));
        ASSERT_EQ(live, CEffectSpriteAI::SGetLiveCount());
    }

    // The sequence-list index of every sprite, in the order they were made (the list's head is
    // the newest).
    std::vector<int32_t> SpawnOrder() const
    {
        std::vector<int32_t> order;
        for (CSprite* sprite = m_List.GetTail(); sprite; sprite = sprite->GetPrevious())
            order.push_back(GetSequenceList()->IndexOfObject(sprite->GetSequence()));
        return order;
    }

    std::vector<CSprite*> Sprites() const
    {
        std::vector<CSprite*> sprites;
        for (CSprite* sprite = m_List.GetTail(); sprite; sprite = sprite->GetPrevious())
            sprites.push_back(sprite);
        return sprites;
    }

    void Burst(int32_t generator, float x = 100.0f, float y = 200.0f, float baseAngle = 0.0f)
    {
        CFPoint centre;
        centre.x = x;
        centre.y = y;
        SpawnParticleBurst(20.0f, 20.0f, baseAngle, centre, generator, &m_List);
    }

    int32_t                 m_Spark = 0;
    int32_t                 m_Flash = 0;
    int32_t                 m_Ring = 0;
    CSpriteList             m_List;
    std::vector<CSpriteAI*> m_Living;       // behaviours kept alive to raise the count
};

CFPoint Point(float x, float y)
{
    CFPoint point;
    point.x = x;
    point.y = y;
    return point;
}

} // namespace

// ---- the behaviour ------------------------------------------------------------------------------

// Every way an effect behaviour ends lowers the count: deleted through its base, destroyed where
// it was made, and deleted with its finished sprite by the list.
TEST_F(EffectSprites, LiveCountFollowsEveryBehaviourFromConstructionToDestruction)
{
    const uint32_t before = CEffectSpriteAI::SGetLiveCount();
    CSpriteAI* deleted = new (__FILE__, __LINE__) CEffectSpriteAI(0.5f);
    EXPECT_EQ(before + 1, CEffectSpriteAI::SGetLiveCount());
    {
        CEffectSpriteAI local(1.0f);
        EXPECT_EQ(before + 2, CEffectSpriteAI::SGetLiveCount());
        EXPECT_EQ(1.0f, local.GetSpeed());
    }
    EXPECT_EQ(before + 1, CEffectSpriteAI::SGetLiveCount());
    delete deleted;
    EXPECT_EQ(before, CEffectSpriteAI::SGetLiveCount());
    EXPECT_EQ(CSpriteAI::SGetClassInfo(), CEffectSpriteAI(1.0f).GetClassInfo()) << "no class of its own";

    // A 4-frame effect at 2 frames an update: dead and deleted in the second update.
    ASSERT_NE(nullptr, SpawnEffectSprite(4.0f, m_Spark, 0, 0, &m_List, nullptr, nullptr));
    EXPECT_EQ(before + 1, CEffectSpriteAI::SGetLiveCount());
    m_List.UpdateAll();
    EXPECT_FALSE(m_List.IsEmpty());
    m_List.UpdateAll();
    EXPECT_TRUE(m_List.IsEmpty());
    EXPECT_EQ(before, CEffectSpriteAI::SGetLiveCount());
}

// ---- one effect sprite --------------------------------------------------------------------------

// A sequence of 30 frames a second advances half a frame an update at speed 1.0, one at 2.0.
TEST_F(EffectSprites, FrameStepIsTheSequenceRateOverSixtyTimesTheSpeed)
{
    struct Case { int32_t m_Sequence; float m_Speed; float m_Step; };
    const Case cases[] = {
        { m_Spark, 1.0f, 0.5f }, { m_Spark, 2.0f, 1.0f }, { m_Flash, 1.0f, 1.0f }, { m_Ring, 1.0f, 0.2f },
        { m_Flash, 0.75f, 0.75f },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_Speed);
        CSprite* sprite = SpawnEffectSprite(test.m_Speed, test.m_Sequence, 10, 20, &m_List, nullptr, nullptr);
        ASSERT_NE(nullptr, sprite);
        sprite->Update();
        EXPECT_FLOAT_EQ(test.m_Step, sprite->m_AnimationPosition);
        EXPECT_EQ(uint32_t(floorf(test.m_Step)), sprite->m_FrameIndex);
        sprite->Update();
        EXPECT_FLOAT_EQ(2.0f * test.m_Step, sprite->m_AnimationPosition);
    }
}

TEST_F(EffectSprites, SpriteTakesItsPlaceMotionSequenceAndListHead)
{
    CSprite* first = SpawnEffectSprite(1.0f, m_Ring, -3, 7, &m_List, nullptr, nullptr);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(Point(-3.0f, 7.0f), first->m_Position);
    EXPECT_EQ(-3, first->m_PixelPosition.x);
    EXPECT_EQ(7, first->m_PixelPosition.y);
    EXPECT_EQ(Point(0.0f, 0.0f), first->m_Velocity);
    EXPECT_EQ(Point(0.0f, 0.0f), first->m_Acceleration);
    EXPECT_EQ(GetSequenceList()->GetItem(uint32_t(m_Ring)), first->GetSequence());
    EXPECT_EQ(first->GetSequence()->GetBlitType(), first->GetBlitType());
    ASSERT_NE(nullptr, first->GetAI());
    EXPECT_EQ(nullptr, first->GetAI()->GetNext());

    const CFPoint velocity = Point(2.0f, -1.0f);
    const CFPoint acceleration = Point(0.5f, 0.25f);
    CSprite* second = SpawnEffectSprite(1.0f, m_Spark, 40, 50, &m_List, &velocity, &acceleration);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, m_List.GetHead()) << "linked at the head";
    EXPECT_EQ(first, m_List.GetTail());
    EXPECT_EQ(velocity, second->m_Velocity);
    EXPECT_EQ(acceleration, second->m_Acceleration);
    EXPECT_EQ(0.95f, second->m_Damping);
    second->Update();
    EXPECT_FLOAT_EQ(40.0f + 2.5f * 0.95f, second->m_Position.x);

    // Speed 0: a sprite that shows its first frame and never ends.
    const uint32_t living = CEffectSpriteAI::SGetLiveCount();
    CSprite* still = SpawnEffectSprite(0.0f, m_Spark, 0, 0, &m_List, nullptr, nullptr);
    ASSERT_NE(nullptr, still);
    EXPECT_EQ(nullptr, still->GetAI());
    EXPECT_EQ(living, CEffectSpriteAI::SGetLiveCount());

    // An index past the end shows the list's first sequence.
    CSprite* past = SpawnEffectSprite(1.0f, 99, 0, 0, &m_List, nullptr, nullptr);
    ASSERT_NE(nullptr, past);
    EXPECT_EQ(GetSequenceList()->GetItem(0), past->GetSequence());
}

// A sequence list that cannot give a sequence makes no sprite (and no behaviour).
TEST_F(EffectSprites, NoSequenceMakesNoSprite)
{
    GetSequenceList()->RemoveAll();
    const uint32_t living = CEffectSpriteAI::SGetLiveCount();
    EXPECT_EQ(nullptr, SpawnEffectSprite(1.0f, 1, 5, 5, &m_List, nullptr, nullptr));
    SpawnEffect(&m_List, 5, 5, 1, 0);
    EXPECT_TRUE(m_List.IsEmpty());
    EXPECT_EQ(living, CEffectSpriteAI::SGetLiveCount());
}

// ---- bursts -------------------------------------------------------------------------------------

// Up to 500 living effects a burst keeps its size; above, it shrinks linearly (halves away from
// zero) and makes nothing from 1000 on.
TEST_F(EffectSprites, BurstsThinOutAboveFiveHundredLivingEffects)
{
    struct Case { uint32_t m_Live; uint32_t m_Particles; uint32_t m_Made; };
    const Case cases[] = {
        { 0, 50, 50 }, { 500, 50, 50 }, { 600, 50, 40 }, { 750, 8, 4 },
        { 510, 25, 25 },        // 24.5: away from zero
        { 530, 25, 24 },        // 23.5
        { 995, 50, 1 },         // 0.5
        { 999, 50, 0 }, { 1000, 50, 0 }, { 1200, 50, 0 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.m_Live) + " living, " + std::to_string(test.m_Particles) + " particles");
        int32_t generator = AddGenerator(("G" + std::to_string(test.m_Live)).c_str(), test.m_Particles, 30.0f,
                                         6.2831855f, { { "Spark", 10 } });
        KeepAlive(test.m_Live);
        Burst(generator);
        EXPECT_EQ(test.m_Made, Sprites().size());
        EXPECT_EQ(test.m_Live + test.m_Made, CEffectSpriteAI::SGetLiveCount()) << "each particle is an effect";
        m_List.DeleteAll();
        for (CSpriteAI* behaviour : m_Living)
            delete behaviour;
        m_Living.clear();
    }
}

// Kinds are dealt out in proportion to their weights and in list order, the same way every burst.
TEST_F(EffectSprites, KindsAreDealtByWeightInListOrder)
{
    const int32_t S = m_Spark, F = m_Flash, R = m_Ring;
    struct Case { const char* m_What; uint32_t m_Particles; std::vector<CKind> m_Kinds; std::vector<int32_t> m_Order; };
    const std::vector<Case> cases = {
        { "1:3 of 4", 4, { { "Spark", 1 }, { "Flash", 3 } }, { S, F, F, F } },
        { "1:3 of 8", 8, { { "Spark", 1 }, { "Flash", 3 } }, { S, S, F, F, F, F, F, F } },
        { "1:3:1 of 5", 5, { { "Spark", 1 }, { "Flash", 3 }, { "Ring", 1 } }, { S, F, F, F, R } },
        { "10:10 of 4", 4, { { "Spark", 10 }, { "Flash", 10 } }, { S, S, F, F } },
        { "0:10", 3, { { "Spark", 0 }, { "Flash", 10 } }, { F, F, F } },
        { "10:0", 3, { { "Spark", 10 }, { "Flash", 0 } }, { S, S, S } },
        { "no weight: the last kind", 3, { { "Spark", 0 }, { "Ring", 0 } }, { R, R, R } },
        // A kind without a sequence takes its share and makes nothing.
        { "none:1 of 4", 4, { { "", 1 }, { "Ring", 1 } }, { R, R } },
        { "only none", 4, { { "", 5 } }, {} },
        { "no kinds", 4, {}, {} },
        { "no particles", 0, { { "Spark", 1 } }, {} },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_What);
        int32_t generator = AddGenerator(test.m_What, test.m_Particles, 30.0f, 1.0f, test.m_Kinds);
        Burst(generator);
        EXPECT_EQ(test.m_Order, SpawnOrder());
        m_List.DeleteAll();
        Burst(generator);
        EXPECT_EQ(test.m_Order, SpawnOrder()) << "again";
        m_List.DeleteAll();
    }
}

// The draws of each particle, in order: rate, x offset, y offset, speed factor, cone angle. A cone
// of 0 sends every particle along the base angle.
TEST_F(EffectSprites, ConeParticlesDrawInStepOrderAlongTheBaseAngle)
{
    const int32_t generator = AddGenerator("Jet", 3, 120.0f, 0.0f, { { "Ring", 1 } });
    CRandomGenerator replay;
    replay.CopyState(g_RandomGeneratorB);
    const uint32_t drawsBefore = g_RandomGeneratorB.GetDrawCount();
    Burst(generator, 100.0f, 200.0f, 0.0f);
    const std::vector<CSprite*> sprites = Sprites();
    ASSERT_EQ(3u, sprites.size());
    for (CSprite* sprite : sprites) {
        const float rate = replay.NextFloat(0.75f, 1.25f);
        const float x = 100.0f + replay.NextFloat(-20.0f, 20.0f);
        const float y = 200.0f + replay.NextFloat(-20.0f, 20.0f);
        const float speed = 2.0f * replay.NextFloat(0.75f, 1.25f);
        replay.NextFloat(0.0f, 0.0f);
        EXPECT_EQ(float(CSprite::SRoundToPixel(x)), sprite->m_Position.x);
        EXPECT_EQ(float(CSprite::SRoundToPixel(y)), sprite->m_Position.y);
        EXPECT_FLOAT_EQ(speed, sprite->m_Velocity.x);
        EXPECT_EQ(0.0f, sprite->m_Velocity.y);
        EXPECT_EQ(Point(0.0f, 0.0f), sprite->m_Acceleration);
        EXPECT_EQ(0.95f, sprite->m_Damping);
        CSpriteAIPlayAnimationOnce* play = static_cast<CSpriteAIPlayAnimationOnce*>(sprite->GetAI());
        ASSERT_NE(nullptr, play);
        EXPECT_FLOAT_EQ(12.0f / 60.0f * rate, play->GetSpeed());
    }
    EXPECT_EQ(15u, g_RandomGeneratorB.GetDrawCount() - drawsBefore);

    // Another base angle: every particle flies the same way, the base angle's.
    m_List.DeleteAll();
    const float angle = 1.0f;
    Burst(generator, 100.0f, 200.0f, angle);
    CFPoint along = Point(1.0f, 0.0f);
    Vector2DRotate(angle, along);
    for (CSprite* sprite : Sprites()) {
        CFPoint direction = sprite->m_Velocity;
        Vector2DNormalize(direction);
        EXPECT_NEAR(along.x, direction.x, 1e-6f);
        EXPECT_NEAR(along.y, direction.y, 1e-6f);
    }
}

// A cone of a full turn (from 6.2657318 radians on) throws each particle straight away from the
// centre, without a draw for the angle; just below, the cone draws its angle.
TEST_F(EffectSprites, FullConeIsRadial)
{
    struct Case { float m_Cone; uint32_t m_Draws; };
    const Case cases[] = { { 6.2831855f, 4 }, { 6.2657318f, 4 }, { nextafterf(6.2657318f, 0.0f), 5 } };
    int named = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.m_Cone);
        const int32_t generator = AddGenerator(("Cone " + std::to_string(++named)).c_str(), 6, 60.0f,
                                               test.m_Cone, { { "Spark", 1 } });
        CRandomGenerator replay;
        replay.CopyState(g_RandomGeneratorB);
        const uint32_t drawsBefore = g_RandomGeneratorB.GetDrawCount();
        Burst(generator, 50.0f, 60.0f);
        EXPECT_EQ(6u * test.m_Draws, g_RandomGeneratorB.GetDrawCount() - drawsBefore);
        if (test.m_Draws == 4) {
            for (CSprite* sprite : Sprites()) {
                replay.NextFloat(0.75f, 1.25f);
                const float x = 50.0f + replay.NextFloat(-20.0f, 20.0f);
                const float y = 60.0f + replay.NextFloat(-20.0f, 20.0f);
                const float speed = replay.NextFloat(0.75f, 1.25f);
                CFPoint away = Point(x - 50.0f, y - 60.0f);
                Vector2DNormalize(away);
                EXPECT_FLOAT_EQ(away.x * speed, sprite->m_Velocity.x);
                EXPECT_FLOAT_EQ(away.y * speed, sprite->m_Velocity.y);
            }
        }
        m_List.DeleteAll();
    }
}

// "Velocity" 0: particles stay where they are put, with no draws for speed or direction.
TEST_F(EffectSprites, StillGeneratorMakesParticlesThatStay)
{
    const int32_t generator = AddGenerator("Still", 4, 0.0f, 1.0f, { { "Spark", 1 } });
    const uint32_t drawsBefore = g_RandomGeneratorB.GetDrawCount();
    Burst(generator);
    ASSERT_EQ(4u, Sprites().size());
    EXPECT_EQ(12u, g_RandomGeneratorB.GetDrawCount() - drawsBefore);
    for (CSprite* sprite : Sprites()) {
        EXPECT_EQ(Point(0.0f, 0.0f), sprite->m_Velocity);
        EXPECT_LE(fabsf(sprite->m_Position.x - 100.0f), 20.0f);
        EXPECT_LE(fabsf(sprite->m_Position.y - 200.0f), 20.0f);
        sprite->Update();
        EXPECT_EQ(Point(0.0f, 0.0f), sprite->m_Velocity);
    }
}

// Generator 0, an index below 0 or past the end: no burst and no draw.
TEST_F(EffectSprites, GeneratorsOutsideTheListMakeNoBurst)
{
    AddGenerator("Only", 4, 30.0f, 1.0f, { { "Spark", 1 } });
    const uint32_t drawsBefore = g_RandomGeneratorB.GetDrawCount();
    for (int32_t index : { 0, -1, 2, 1000 })
        Burst(index);
    EXPECT_TRUE(m_List.IsEmpty());
    EXPECT_EQ(drawsBefore, g_RandomGeneratorB.GetDrawCount());
}

// ---- one board event ----------------------------------------------------------------------------

// The sequence at the point at its own rate, then the burst spread 20 pixels each way; an index of
// 0 or the board effects' none (-1) leaves its part out.
TEST_F(EffectSprites, EffectPlaysItsSequenceThenItsBurst)
{
    const int32_t generator = AddGenerator("Pop", 5, 30.0f, 6.2831855f, { { "Flash", 1 } });
    SpawnEffect(&m_List, 300, 400, m_Ring, generator);
    const std::vector<CSprite*> sprites = Sprites();
    ASSERT_EQ(6u, sprites.size());
    EXPECT_EQ(GetSequenceList()->GetItem(uint32_t(m_Ring)), sprites[0]->GetSequence());
    EXPECT_EQ(Point(300.0f, 400.0f), sprites[0]->m_Position);
    EXPECT_EQ(Point(0.0f, 0.0f), sprites[0]->m_Velocity);
    EXPECT_FLOAT_EQ(0.2f, static_cast<CSpriteAIPlayAnimationOnce*>(sprites[0]->GetAI())->GetSpeed());
    for (size_t i = 1; i < sprites.size(); ++i) {
        EXPECT_EQ(GetSequenceList()->GetItem(uint32_t(m_Flash)), sprites[i]->GetSequence());
        EXPECT_LE(fabsf(sprites[i]->m_Position.x - 300.0f), 20.0f);
        EXPECT_LE(fabsf(sprites[i]->m_Position.y - 400.0f), 20.0f);
    }
    m_List.DeleteAll();

    const uint32_t drawsBefore = g_RandomGeneratorB.GetDrawCount();
    SpawnEffect(&m_List, 300, 400, 0, 0);
    SpawnEffect(&m_List, 300, 400, -1, -1);
    EXPECT_TRUE(m_List.IsEmpty());
    EXPECT_EQ(drawsBefore, g_RandomGeneratorB.GetDrawCount());
    SpawnEffect(&m_List, 1, 2, -1, generator);
    EXPECT_EQ(5u, Sprites().size());
    m_List.DeleteAll();
    SpawnEffect(&m_List, 1, 2, m_Spark, -1);
    EXPECT_EQ(1u, Sprites().size());
}
