// The sprite: defaults, the update (lifetime, behaviours, frozen, motion and rounding), drawing
// and shadows under both settings of the sub-pixel switch, the behaviour chain, the box test and
// the exact tests by rectangle, point and pixels at every frame depth, and the polygon pass's
// questions.
#include "BlitAsShadow.h"
#include "BlitTrans.h"
#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "CollisionRecords.h"
#include "PolygonCollision.h"
#include "SpriteList.h"
#include "SpriteTestSupport.h"
#include "TestIsolation.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

using namespace spritetest;

// Puts back the two process-wide sprite settings that tests below change: the sub-pixel switch to
// 0 and the shadow offset to (10, 10). Tests that read these at their start, such as
// ShadowOffsetStartsAtTenTen and SubPixelSwitchFollowsTheProcessorClass, depend on it, because a
// test may leave the switch at 1.
const bool s_Registered = TestIsolation::AddReset([] {
    SetSubPixelSpriteSwitch(0);
    CSprite::SetShadowOffset(CPoint{ 10, 10 });
});

// Answers a fixed collision answer and a polygon, so that the chain's passing on shows.
class CAnsweringAI : public CLoggingAI
{
public:
    CAnsweringAI(std::vector<std::string>* log, const char* name, int answer, CPolygon2D* polygon)
        : CLoggingAI(log, name), m_Answer(answer), m_pPolygon(polygon) {}
    // Returns without calling the base, so a question that reaches this behaviour stops here and
    // nothing later in the chain is asked.
    int OnCollide(CSprite*, CSprite*, CCollisionMotion&) override  { return m_Answer; }
    CPolygon2D* GetCollisionPolygon(CSprite*) override              { return m_pPolygon; }

    int         m_Answer;
    // Held but not deleted by this class. The test that uses it passes the address of a local
    // polygon, so ownership stays with the test.
    CPolygon2D* m_pPolygon;
};

} // namespace

// A behaviour class of its own, so that the chain can be searched by class. Abstract in the
// class list, so nothing can create one by name.
class CSpriteTestMarkerAI : public spritetest::CLoggingAI
{
    // Names CSpriteAI as the parent although the C++ base is CLoggingAI. CLoggingAI has no record
    // of its own and answers with CSpriteAI's, so in the class list this class sits directly under
    // CSpriteAI.
    DECLARE_CLASS_INFO(CSpriteTestMarkerAI, CSpriteAI)
public:
    CSpriteTestMarkerAI(std::vector<std::string>* log, const char* name) : CLoggingAI(log, name) {}
    ~CSpriteTestMarkerAI() override { DestructOwnProperties(); }
};

IMPLEMENT_ABSTRACT_CLASS_INFO(CSpriteTestMarkerAI, 1.0f)
{
}

namespace {

// Owns the sprites and sequences the tests make, and fixes the frame depth at 32 bits for the
// length of a test. Sequences handed to Keep and sprites made through Sprite live until TearDown,
// so a test can return early from a failed ASSERT without losing them. A test that deletes such a
// sprite itself must take it out of m_Sprites first.
class SpriteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CBlitType::SInitTables();
        // Saved before the change below, because the frame depth is a global setting that outlives
        // the test.
        m_PreviousDepth = GetFrameBitDepth();
        SetFrameBitDepth(32);
    }
    void TearDown() override
    {
        // Sprites go before sequences because they hold pointers to them. Deleting a sprite also
        // deletes its behaviours, which write "destroyed" into m_Log; that is a fixture member, so
        // it still exists at this point.
        for (CSprite* sprite : m_Sprites)
            delete sprite;
        for (CSequence* sequence : m_Sequences)
            delete sequence;
        // Undoes the fixture's own 32 as well as any depth a test switched to, so tests that
        // change the depth need no clean-up of their own.
        SetFrameBitDepth(m_PreviousDepth);
    }

    // Takes ownership and hands the pointer back, so that a sequence can be made inside the call
    // that creates the sprite.
    CSequence* Keep(CSequence* sequence)                { m_Sequences.push_back(sequence); return sequence; }
    // A null sequence is allowed and gives a sprite without frames, which is enough for the tests
    // of motion, flags and boxes.
    CSprite* Sprite(CSequence* sequence, float x = 0.0f, float y = 0.0f)
    {
        m_Sprites.push_back(MakeSprite(sequence, x, y));
        return m_Sprites.back();
    }
    // A 32-bit destination of zero bytes.
    static void MakeDestination(CFrame& frame, uint32_t width = 48, uint32_t height = 48)
    {
        frame.Create(width, height, 32);
    }

    std::vector<CSprite*>   m_Sprites;
    std::vector<CSequence*> m_Sequences;
    std::vector<std::string> m_Log;
    uint32_t                m_PreviousDepth = 8;
};

TEST_F(SpriteTest, ANewSpriteHasTheDocumentedDefaults)
{
    CSprite* sprite = Sprite(nullptr);
    EXPECT_EQ(0.95f, sprite->m_Damping);
    // 3 is visible (1) plus collidable (2). The dead bit is 4 and the shadow-hidden bit is 32; the
    // flag tables further down use these numbers directly.
    EXPECT_EQ(3u, sprite->GetFlags());
    EXPECT_EQ(CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK), sprite->GetBlitType());
    // Together with the line above, this shows that the list's entry and the single instance are
    // the same object, so blit types can be compared by address.
    EXPECT_EQ(&CBlitTrans::SInstance(), sprite->GetBlitType());
    EXPECT_EQ(nullptr, sprite->GetAI());
    EXPECT_EQ(nullptr, sprite->GetSequence());
    EXPECT_EQ(nullptr, sprite->GetNext());
    EXPECT_EQ(nullptr, sprite->GetPrevious());
    EXPECT_EQ(CFPoint(), sprite->m_Velocity);
    EXPECT_EQ(CFPoint(), sprite->m_Acceleration);
    EXPECT_EQ(0u, sprite->m_Lifetime);
    EXPECT_EQ(0u, sprite->m_FrameIndex);
    EXPECT_EQ(8.0f, CSprite::GetBoxHalfSize());
}

TEST_F(SpriteTest, ShadowOffsetStartsAtTenTen)
{
    EXPECT_EQ((CPoint{ 10, 10 }), CSprite::GetShadowOffset());
}

TEST_F(SpriteTest, InitPhysicsClearsTheMotionAndPlace)
{
    // Place, motion and animation all start away from zero, so that a field InitPhysics left alone
    // would show.
    CSprite* sprite = Sprite(Keep(MakeSequence(3)), 5.0f, 6.0f);
    sprite->m_Velocity = { 1.0f, 2.0f };
    sprite->m_Acceleration = { 3.0f, 4.0f };
    sprite->m_MotionSpare[1] = 7.0f;
    sprite->m_AnimationPosition = 1.5f;
    sprite->m_FrameIndex = 2;
    sprite->m_Damping = 0.5f;
    sprite->InitPhysics();
    EXPECT_EQ(CFPoint(), sprite->m_Velocity);
    EXPECT_EQ(CFPoint(), sprite->m_Acceleration);
    EXPECT_EQ(0.0f, sprite->m_MotionSpare[1]);
    EXPECT_EQ(0.0f, sprite->m_AnimationPosition);
    EXPECT_EQ(0u, sprite->m_FrameIndex);
    EXPECT_EQ(CFPoint(), sprite->m_Position);
    EXPECT_EQ(CPoint(), sprite->m_PixelPosition);
    EXPECT_EQ(0.5f, sprite->m_Damping);         // not motion state
}

TEST_F(SpriteTest, RoundingTakesHalvesAwayFromZero)
{
    struct Case { float value; int32_t pixel; };
    // Halves go away from zero, so -2.5 gives -3 and not -2. Converting an out-of-range float or a
    // NaN to an integer is undefined in C++, so the last three cases pin the answers that must be
    // settled beforehand: the int32 limits for 1e12 and -1e12, and 0 for NaN.
    const Case cases[] = {
        { 2.5f, 3 }, { -2.5f, -3 }, { 2.4999f, 2 }, { -2.4999f, -2 }, { 0.0f, 0 }, { -0.0f, 0 },
        { 0.5f, 1 }, { -0.5f, -1 }, { 1e12f, INT32_MAX }, { -1e12f, INT32_MIN }, { NAN, 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pixel, CSprite::SRoundToPixel(c.value)) << c.value;
        // Checks that SetPosition goes through the same rounding. The sprite is a local, so it
        // must not be added to m_Sprites.
        CSprite sprite;
        sprite.SetPosition(c.value, -c.value);
        EXPECT_EQ(c.pixel, sprite.m_PixelPosition.x) << c.value;
    }
}

TEST_F(SpriteTest, MotionDampsTheVelocityPlusAccelerationThenMoves)
{
    CSprite* sprite = Sprite(nullptr);
    sprite->m_Velocity = { 1.0f, 0.0f };
    sprite->Update();
    // The velocity is damped first and the damped value moves the sprite: (1 + 0) * 0.95 = 0.95
    // for both. Moving by the old velocity would have given 1.0.
    EXPECT_EQ(0.95f, sprite->m_Position.x);
    EXPECT_EQ(0.95f, sprite->m_Velocity.x);
    sprite->Update();
    // Computed with the same float operations as the update, so that the next checks can ask for
    // exact equality. A literal 0.9025f could differ in the last bit.
    const float second = 0.95f * 0.95f;
    EXPECT_FLOAT_EQ(0.9025f, second);
    EXPECT_EQ(second, sprite->m_Velocity.x);
    EXPECT_EQ(0.95f + second, sprite->m_Position.x);
    EXPECT_EQ(2, sprite->m_PixelPosition.x);        // 1.8525 rounds up
    EXPECT_EQ(0.0f, sprite->m_Position.y);

    // The acceleration joins the velocity before the damping.
    CSprite* falling = Sprite(nullptr, 10.0f, 10.0f);
    // Worked through: x is (1 + 1) * 0.5 = 1, so 10 becomes 11; y is (-3 + 2) * 0.5 = -0.5, so 10
    // becomes 9.5, which rounds up to pixel 10. Damping before adding the acceleration would give
    // 1.5 and 0.5 instead.
    falling->m_Damping = 0.5f;
    falling->m_Velocity = { 1.0f, -3.0f };
    falling->m_Acceleration = { 1.0f, 2.0f };
    CFPoint predicted;
    // Asked before the update and compared after it. The prediction must use the same formula as
    // the step and must leave the velocity alone, or the exact values below would fail.
    falling->GetNextPosition(predicted);
    falling->Update();
    EXPECT_EQ((CFPoint{ 1.0f, -0.5f }), falling->m_Velocity);
    EXPECT_EQ((CFPoint{ 11.0f, 9.5f }), falling->m_Position);
    EXPECT_EQ((CPoint{ 11, 10 }), falling->m_PixelPosition);
    EXPECT_EQ(predicted, falling->m_Position);
}

TEST_F(SpriteTest, LifetimeEndsWithADeadFlagAndNoFurtherStep)
{
    CSprite* sprite = Sprite(Keep(MakeSequence(2)));
    // The sprite owns the behaviour from here on and deletes it with itself, so the fixture does
    // not keep it.
    sprite->AddAI(new (__FILE__, __LINE__) CLoggingAI(&m_Log, "a"));
    sprite->SetLifetime(3);
    sprite->m_Velocity = { 10.0f, 0.0f };
    // No damping, so the velocity stays at 10 and the position is exactly 10 times the number of
    // updates.
    sprite->m_Damping = 1.0f;
    // AddAI has already logged "a.Init"; clearing it leaves just the updates to count.
    m_Log.clear();
    for (int update = 1; update <= 3; ++update) {
        sprite->Update();
        EXPECT_EQ(10.0f * float(update), sprite->m_Position.x) << update;
        EXPECT_FALSE(sprite->IsDead()) << update;
    }
    EXPECT_EQ(3u, m_Log.size());
    // A lifetime of 3 allows three full updates. The fourth finds it used up, sets the dead flag
    // and returns before the behaviours and the motion.
    sprite->Update();
    EXPECT_TRUE(sprite->IsDead());
    EXPECT_EQ(30.0f, sprite->m_Position.x);         // no motion
    EXPECT_EQ(3u, m_Log.size());                    // no behaviour
}

TEST_F(SpriteTest, FrozenSpriteRunsItsBehavioursButDoesNotMove)
{
    CSprite* sprite = Sprite(Keep(MakeSequence(2)), 4.0f, 4.0f);
    CLoggingAI* behaviour = new (__FILE__, __LINE__) CLoggingAI(&m_Log, "a");
    sprite->AddAI(behaviour);
    sprite->m_Velocity = { 3.0f, 3.0f };
    // Frozen stops the motion step and not the update as a whole: the behaviour still runs, and
    // the velocity is neither damped nor cleared, so the sprite can go on at the same speed
    // afterwards.
    sprite->AddFlags(SPRITE_FROZEN);
    m_Log.clear();
    sprite->Update();
    EXPECT_EQ(std::vector<std::string>{ "a.Update" }, m_Log);
    EXPECT_EQ(0u, behaviour->m_LastArgument);
    EXPECT_EQ((CFPoint{ 4.0f, 4.0f }), sprite->m_Position);
    EXPECT_EQ((CFPoint{ 3.0f, 3.0f }), sprite->m_Velocity);
}

TEST_F(SpriteTest, SequenceGivesTheAnglePerFrameAndTheCount)
{
    CSprite* sprite = Sprite(Keep(MakeSequence(8)));
    // The first check is exact because it repeats the division of a single-precision full turn by
    // the frame count. The second rounds pi / 4 from double, which may land on a neighbouring
    // float, so it allows a few units in the last place.
    EXPECT_EQ(6.2831855f / 8.0f, sprite->m_AnglePerFrame);
    EXPECT_FLOAT_EQ(float(M_PI / 4), sprite->m_AnglePerFrame);
    EXPECT_EQ(8u, sprite->GetFrameCount());
}

TEST_F(SpriteTest, AccelerationFromAnAngleUsesTheFastTables)
{
    CSprite* sprite = Sprite(nullptr);
    sprite->SetAccelerationFromAngle(0.0f, 2.0f);
    EXPECT_FLOAT_EQ(2.0f, sprite->m_Acceleration.x);
    EXPECT_NEAR(0.0f, sprite->m_Acceleration.y, 1e-6f);
    sprite->SetAccelerationFromAngle(float(M_PI / 2), 3.0f);
    // The tolerance is wide because table look-up gives approximate sines and cosines. An angle of
    // 0 points along positive x and a quarter turn along positive y, which is down the picture.
    EXPECT_NEAR(0.0f, sprite->m_Acceleration.x, 0.01f);
    EXPECT_NEAR(3.0f, sprite->m_Acceleration.y, 0.01f);
}

TEST_F(SpriteTest, LifetimeAndAddJoinsTheList)
{
    CSpriteList list;
    // Made with MakeSprite and not through the fixture, so TearDown does not delete it; the sprite
    // is left with the list.
    CSprite* sprite = MakeSprite(nullptr, 0.0f, 0.0f);
    sprite->SetLifetimeAndAdd(&list, 12);
    EXPECT_EQ(12u, sprite->m_Lifetime);
    EXPECT_EQ(sprite, list.GetHead());
    CSprite* alone = Sprite(nullptr);
    // A null list is accepted: the lifetime is still set, the sprite joins nothing and stays with
    // the fixture.
    alone->SetLifetimeAndAdd(nullptr, 5);
    EXPECT_EQ(5u, alone->m_Lifetime);
}

// ---------------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------------

TEST_F(SpriteTest, FramesAreAnsweredOnlyForIndicesInsideTheSequence)
{
    CSequence* sequence = Keep(MakeSequence(2));
    struct Case { bool sequence; uint32_t index; bool visible; bool frame; bool current; };
    // GetFrame asks for a sequence and an index below the count, while GetCurrentFrame also asks
    // for visibility. With two frames, index 2 is the first one refused.
    const Case cases[] = {
        { true, 0, true, true, true },
        { true, 1, true, true, true },
        { true, 2, true, false, false },        // past the count
        { true, 1, false, true, false },        // invisible: no current frame
        { false, 0, true, false, false },       // no sequence
    };
    for (const Case& c : cases) {
        CSprite* sprite = Sprite(c.sequence ? sequence : nullptr);
        sprite->m_FrameIndex = c.index;
        sprite->SetVisible(c.visible);
        EXPECT_EQ(c.frame ? sequence->GetFrame(c.index) : nullptr, sprite->GetFrame()) << c.index;
        EXPECT_EQ(c.current ? sequence->GetFrame(c.index) : nullptr, sprite->GetCurrentFrame()) << c.index;
        CRect bounds;
        // Filled with 9s so that a call that leaves the rectangle untouched shows. Without a frame
        // GetBounds must write zeros, and it goes by GetFrame, so an invisible sprite still has
        // its frame's bounds.
        bounds.Set(9, 9, 9, 9);
        sprite->GetBounds(bounds);
        EXPECT_EQ(c.frame ? 4 : 0, bounds.right) << c.index;
        EXPECT_EQ(0, bounds.left);
    }
}

TEST_F(SpriteTest, BoundsAreAboutTheHotSpotNotThePosition)
{
    // The frame is 3 wide and 2 high with its hot spot at (1, 2), so the bounds run from -1 to 3 -
    // 1 = 2 across and from -2 to 2 - 2 = 0 down. Callers must add the position themselves; (50,
    // 60) appears nowhere in the result.
    CSprite* sprite = Sprite(Keep(MakeSequence({ MakeMaskFrame({ "###", "###" }, 32, 1, 2) })), 50.0f, 60.0f);
    CRect bounds;
    sprite->GetBounds(bounds);
    EXPECT_EQ(-1, bounds.left);
    EXPECT_EQ(-2, bounds.top);
    EXPECT_EQ(2, bounds.right);
    EXPECT_EQ(0, bounds.bottom);
}

TEST_F(SpriteTest, RandomPointOnTheFrameIsAnOpaquePixelPlusThePosition)
{
    // One opaque pixel: the random search finds it whatever it draws first only when it is the
    // whole frame, so the frame is that pixel with its hot spot beside it.
    CSprite* sprite = Sprite(Keep(MakeSequence({ MakeMaskFrame({ "#" }, 32, 3, -2) })), 10.5f, 20.0f);
    CFPoint point;
    sprite->GetRandomPointOnFrame(point);
    // The pixel (0, 0) less the hot spot (3, -2) is (-3, 2), and adding (10.5, 20) gives (7.5,
    // 22). The half shows that the float position is used and not the rounded pixel position 11.
    EXPECT_EQ((CFPoint{ 7.5f, 22.0f }), point);

    CSprite* frameless = Sprite(nullptr, 4.0f, 5.0f);
    // Without a frame there is nothing to search, so the answer falls back to the position itself.
    frameless->GetRandomPointOnFrame(point);
    EXPECT_EQ((CFPoint{ 4.0f, 5.0f }), point);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

TEST_F(SpriteTest, WithTheSwitchOffDrawBlitsAtThePixelPositionWithTheSpritesBlitType)
{
    CSequence* sequence = Keep(MakeSequence({ MakeSolidFrame(4, 4, CPixelColor(250, 10, 10, 255)) }));
    // 10.5 rounds to 11 and 5.4 to 5, so the 4 by 4 picture covers columns 11 to 14 and rows 5 to
    // 8. The pixel checks read two opposite corners and the columns just outside, 10 and 15.
    CSprite* sprite = Sprite(sequence, 10.5f, 5.4f);
    CLoggingFrame destination;
    MakeDestination(destination);
    sprite->Draw(&destination);
    ASSERT_EQ(1u, destination.m_Blits.size());
    EXPECT_TRUE(destination.m_BlitXs.empty());
    EXPECT_EQ(&CBlitTrans::SInstance(), destination.m_Blits[0].m_Type);
    EXPECT_EQ(11, destination.m_Blits[0].m_Destination.left);
    EXPECT_EQ(5, destination.m_Blits[0].m_Destination.top);
    CPixelColor color;
    destination.GetPixelColor(11, 5, color);
    EXPECT_EQ(250, color.m_Red);
    destination.GetPixelColor(14, 8, color);
    EXPECT_EQ(250, color.m_Red);
    destination.GetPixelColor(10, 5, color);
    EXPECT_EQ(0, color.m_Red);
    destination.GetPixelColor(15, 5, color);
    EXPECT_EQ(0, color.m_Red);

    CBlitType* normal = CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL);
    sprite->SetBlitType(normal);
    sprite->Draw(&destination);
    ASSERT_EQ(2u, destination.m_Blits.size());
    EXPECT_EQ(normal, destination.m_Blits[1].m_Type);
}

TEST_F(SpriteTest, WithTheSwitchOnDrawPlacesTheFrameAtTheFloatPositionInOpaqueWhite)
{
    // Left on at the end of the test; the reset registered at the top sets it back to 0.
    SetSubPixelSpriteSwitch(1);
    CSequence* sequence = Keep(MakeSequence({ MakeSolidFrame(4, 4, CPixelColor(250, 10, 10, 255)) }));
    CSprite* sprite = Sprite(sequence, 10.5f, 5.0f);
    sprite->SetBlitType(CBlitTypeList::Get().GetValue(BLIT_TYPE_NORMAL));    // not used on this path
    CLoggingFrame destination;
    MakeDestination(destination);
    sprite->Draw(&destination);
    ASSERT_EQ(1u, destination.m_BlitXs.size());
    const CBlitXParams& params = destination.m_BlitXs[0];
    EXPECT_EQ(sequence->GetFrame(0), params.m_Source);
    EXPECT_EQ(10.5f, params.m_X);
    EXPECT_EQ(5.0f, params.m_Y);
    // No turning, no scaling and an origin at the frame's corner: the path differs from the plain
    // blit just in keeping the fraction of the position.
    EXPECT_EQ(0.0f, params.m_Angle);
    EXPECT_EQ(1.0f, params.m_ScaleX);
    EXPECT_EQ(1.0f, params.m_ScaleY);
    EXPECT_EQ(0.0f, params.m_OriginX);
    EXPECT_EQ(0.0f, params.m_OriginY);
    EXPECT_EQ(0u, params.m_Flags);
    EXPECT_NE(0u, params.m_Draw);
    EXPECT_EQ(255, params.m_Tint.m_Red);
    EXPECT_EQ(255, params.m_Tint.m_Green);
    EXPECT_EQ(255, params.m_Tint.m_Blue);
    EXPECT_EQ(255, params.m_Tint.m_Alpha);

    // Half a pixel to the left of where the whole-pixel position (11) would put it: column 10
    // takes part of the picture.
    CPixelColor color;
    destination.GetPixelColor(10, 6, color);
    // The picture spans 10.5 to 14.5, so column 10 is half covered. The checks ask for something
    // strictly between background and full colour, which leaves the exact filter result open.
    EXPECT_GT(color.m_Red, 0);
    EXPECT_LT(color.m_Red, 250);
    destination.GetPixelColor(11, 6, color);
    EXPECT_EQ(250, color.m_Red);
}

TEST_F(SpriteTest, ShadowFallsAtThePixelPositionPlusTheOffsetThroughTheShadowBlit)
{
    // Shadows ignore the switch: under both settings they go through the ordinary blit at whole
    // pixels.
    for (int32_t subPixel : { 0, 1 }) {
        SetSubPixelSpriteSwitch(subPixel);
        CSequence* sequence = Keep(MakeSequence({ MakeSolidFrame(4, 4, CPixelColor(250, 10, 10, 255)) }));
        CSprite* sprite = Sprite(sequence, 3.5f, 2.4f);
        CLoggingFrame destination;
        MakeDestination(destination);
        // A grey ground is needed because a shadow darkens what is there; on the zero bytes of a
        // new destination nothing would change.
        destination.Fill(CPixelColor(200, 200, 200, 255));
        sprite->DrawShadow(&destination);
        ASSERT_EQ(1u, destination.m_Blits.size()) << subPixel;
        EXPECT_TRUE(destination.m_BlitXs.empty());
        EXPECT_EQ(&CBlitAsShadow::SInstance(), destination.m_Blits[0].m_Type);
        // 3.5 rounds to 4 and 2.4 to 2, and the offset of 10 is added after the rounding, giving
        // (14, 12).
        EXPECT_EQ(14, destination.m_Blits[0].m_Destination.left);
        EXPECT_EQ(12, destination.m_Blits[0].m_Destination.top);
        CPixelColor color;
        destination.GetPixelColor(14, 12, color);
        EXPECT_LT(color.m_Red, 200);                    // darkened
        destination.GetPixelColor(13, 12, color);
        EXPECT_EQ(200, color.m_Red);

        // The offset is shared by all sprites and read at the time of drawing, so the same
        // sprite's next shadow moves to 4 - 2 = 2 and 2 + 5 = 7.
        CSprite::SetShadowOffset(CPoint{ -2, 5 });
        sprite->DrawShadow(&destination);
        ASSERT_EQ(2u, destination.m_Blits.size());
        EXPECT_EQ(2, destination.m_Blits[1].m_Destination.left);
        EXPECT_EQ(7, destination.m_Blits[1].m_Destination.top);
        // Put back here because the second pass of the loop expects its first shadow at the
        // default offset.
        CSprite::SetShadowOffset(CPoint{ 10, 10 });
    }
}

TEST_F(SpriteTest, HiddenShadowsInvisibleSpritesAndMissingFramesDrawNothing)
{
    CSequence* sequence = Keep(MakeSequence(2));
    struct Case { const char* name; bool sequence; uint32_t index; uint32_t flags; int draws; int shadows; bool hooks; };
    // The last column says whether the drawing hooks run. An invisible sprite stops before its
    // hooks, while a visible one without a frame still calls them and then has nothing to blit.
    // Behaviours may therefore draw for a sprite that has no picture.
    const Case cases[] = {
        { "plain",          true,  0, 3,       1, 1, true },
        { "shadow hidden",  true,  0, 3 | 32,  1, 0, true },   // the shadow hook does not run either
        { "invisible",      true,  0, 2,       0, 0, false },
        { "index past end", true,  2, 3,       0, 0, true },
        { "no sequence",    false, 0, 3,       0, 0, true },
    };
    for (const Case& c : cases) {
        m_Log.clear();
        CSprite* sprite = Sprite(c.sequence ? sequence : nullptr, 5.0f, 5.0f);
        sprite->AddAI(new (__FILE__, __LINE__) CLoggingAI(&m_Log, "a"));
        sprite->m_FrameIndex = c.index;
        sprite->SetFlags(c.flags);
        CLoggingFrame destination;
        MakeDestination(destination);
        // Drops the "a.Init" entry that AddAI wrote, so that the log holds nothing but the drawing
        // hooks.
        m_Log.clear();
        sprite->Draw(&destination);
        EXPECT_EQ(size_t(c.draws), destination.m_Blits.size()) << c.name;
        destination.m_Blits.clear();
        sprite->DrawShadow(&destination);
        EXPECT_EQ(size_t(c.shadows), destination.m_Blits.size()) << c.name;
        std::vector<std::string> hooks;
        if (c.hooks)
            hooks.push_back("a.Draw");
        if (c.hooks && !(c.flags & 32))
            hooks.push_back("a.DrawShadow");
        EXPECT_EQ(hooks, m_Log) << c.name;
    }
}

TEST_F(SpriteTest, SetVisibleAndShadowHiddenTouchOnlyTheirBits)
{
    CSprite* sprite = Sprite(nullptr);
    // Starts with neighbouring bits set as well, 0xF3, so that a setter that overwrote the whole
    // word would show. Clearing visible gives 0xF2, clearing 32 (0x20) gives 0xD2, and setting
    // visible gives 0xD3.
    sprite->SetFlags(0xF0 | 3);
    sprite->SetVisible(false);
    EXPECT_EQ(0xF2u, sprite->GetFlags());
    sprite->SetShadowHidden(true);
    EXPECT_EQ(0xF2u, sprite->GetFlags());       // bit 32 was set already
    sprite->SetShadowHidden(false);
    EXPECT_EQ(0xD2u, sprite->GetFlags());
    sprite->SetVisible(true);
    EXPECT_EQ(0xD3u, sprite->GetFlags());
}

// ---------------------------------------------------------------------------------------------
// The behaviour chain
// ---------------------------------------------------------------------------------------------

TEST_F(SpriteTest, CSpriteAIIsRegisteredAbstractAtVersionOne)
{
    CClassInfo* record = CClassInfoList::GetClassInfoList().Find("CSpriteAI");
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(CSpriteAI::SGetClassInfo(), record);
    EXPECT_STREQ("CSpriteAI", record->GetClassName());
    // The version also depends on the parent's record, so it is compared with a fresh computation
    // and not with a fixed number.
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 0, CObject::SGetClassInfo()), record->GetVersion());
    EXPECT_TRUE(record->IsAbstract());
    EXPECT_EQ(nullptr, record->Create(__FILE__, __LINE__));
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    CLoggingAI behaviour(nullptr, "x");
    // A derived behaviour that declares no class information answers with CSpriteAI's record. The
    // searches by class below rely on this.
    EXPECT_EQ(record, behaviour.GetClassInfo());
}

TEST_F(SpriteTest, AddAIAppendsAndRunsInitOnce)
{
    CSprite* sprite = Sprite(Keep(MakeSequence(1)));
    CLoggingAI* first = new (__FILE__, __LINE__) CLoggingAI(&m_Log, "a");
    CLoggingAI* second = new (__FILE__, __LINE__) CLoggingAI(&m_Log, "b");
    sprite->AddAI(first);
    sprite->AddAI(second);
    EXPECT_EQ(first, sprite->GetAI());
    EXPECT_EQ(second, first->GetNext());
    EXPECT_EQ((std::vector<std::string>{ "a.Init", "b.Init" }), m_Log);

    // The update reaches the second only through the first.
    m_Log.clear();
    // The sprite calls its first behaviour and no other. The base Update hook hands the call on,
    // so a behaviour that overrides it without calling the base cuts off those behind it.
    sprite->Update();
    EXPECT_EQ((std::vector<std::string>{ "a.Update", "b.Update" }), m_Log);

    // Draw, shadow and the auxiliary hook reach the first only.
    CLoggingFrame destination;
    MakeDestination(destination);
    m_Log.clear();
    sprite->Draw(&destination);
    sprite->DrawShadow(&destination);
    // The value needs 40 bits, so on a 64-bit build an argument narrowed to 32 bits anywhere on
    // the way would show.
    sprite->AuxUpdate(uintptr_t(0xABCDEF0123ull));
    EXPECT_EQ((std::vector<std::string>{ "a.Draw", "a.DrawShadow", "a.AuxUpdate" }), m_Log);
    EXPECT_EQ(uintptr_t(0xABCDEF0123ull), first->m_LastArgument);

    // Destroying the sprite destroys the whole chain.
    m_Log.clear();
    // Taken out of the fixture's list before the delete, or TearDown would delete it a second
    // time. pop_back is right because this sprite was the last one made.
    m_Sprites.pop_back();
    delete sprite;
    EXPECT_EQ((std::vector<std::string>{ "a.destroyed", "b.destroyed" }), m_Log);
}

TEST_F(SpriteTest, RemoveAIUnlinksTheFirstMatchAndLeavesTheChainWhole)
{
    CSprite* sprite = Sprite(Keep(MakeSequence(1)));
    sprite->AddAI(new (__FILE__, __LINE__) CLoggingAI(&m_Log, "a"));
    CSpriteTestMarkerAI* marker = new (__FILE__, __LINE__) CSpriteTestMarkerAI(&m_Log, "m");
    sprite->AddAI(marker);
    sprite->AddAI(new (__FILE__, __LINE__) CLoggingAI(&m_Log, "c"));

    EXPECT_EQ(marker, sprite->FindAI(CSpriteTestMarkerAI::SGetClassInfo()));
    // A search for CSpriteAI gives the first behaviour, whose own record is that class. A class
    // that is no behaviour, such as CSequence, matches nothing and gives null.
    EXPECT_EQ(sprite->GetAI(), sprite->FindAI(CSpriteAI::SGetClassInfo()));
    EXPECT_EQ(nullptr, sprite->FindAI(CSequence::SGetClassInfo()));

    CSpriteAI* removed = sprite->RemoveAI(CSpriteTestMarkerAI::SGetClassInfo());
    ASSERT_EQ(marker, removed);
    // The link must be cut on removal: a behaviour still joined to its successor would take that
    // successor along when the caller deletes it.
    EXPECT_EQ(nullptr, removed->GetNext());
    EXPECT_EQ(nullptr, sprite->FindAI(CSpriteTestMarkerAI::SGetClassInfo()));
    EXPECT_EQ(nullptr, sprite->RemoveAI(CSpriteTestMarkerAI::SGetClassInfo()));

    // The caller owns it now; destroying it takes nothing of the sprite's chain along.
    m_Log.clear();
    delete removed;
    EXPECT_EQ(std::vector<std::string>{ "m.destroyed" }, m_Log);
    m_Log.clear();
    sprite->Update();
    EXPECT_EQ((std::vector<std::string>{ "a.Update", "c.Update" }), m_Log);

    // Removing the first behaviour makes its successor the first.
    CSpriteAI* head = sprite->RemoveAI(CSpriteAI::SGetClassInfo());
    EXPECT_EQ(nullptr, head->GetNext());
    delete head;
    m_Log.clear();
    sprite->Update();
    EXPECT_EQ(std::vector<std::string>{ "c.Update" }, m_Log);
}

TEST_F(SpriteTest, CollisionAnswersAndPolygonsTravelAlongTheChain)
{
    CPolygon2D polygon;
    CSprite* sprite = Sprite(Keep(MakeSequence(1)));
    CCollisionMotion motion;
    // 0 means respond to the collision and 1 means pass through. Other values, such as the 7
    // below, come back unchanged from the behaviour that gave them.
    EXPECT_EQ(0, sprite->OnCollide(sprite, motion));            // respond without behaviours
    EXPECT_EQ(nullptr, sprite->GetCollisionPolygon());

    sprite->AddAI(new (__FILE__, __LINE__) CLoggingAI(&m_Log, "a"));  // the base passes both on
    EXPECT_EQ(0, sprite->OnCollide(sprite, motion));
    EXPECT_EQ(nullptr, sprite->GetCollisionPolygon());
    sprite->AddAI(new (__FILE__, __LINE__) CAnsweringAI(&m_Log, "b", 7, &polygon));
    EXPECT_EQ(7, sprite->OnCollide(sprite, motion));
    EXPECT_EQ(&polygon, sprite->GetCollisionPolygon());

    sprite->ClearFlags(SPRITE_COLLIDABLE);
    // The chain still holds the behaviour that answers 7, so this shows that a missing collidable
    // flag overrides what the behaviours say.
    EXPECT_EQ(1, sprite->OnCollide(sprite, motion));            // passes through
}

// ---------------------------------------------------------------------------------------------
// The polygon pass's questions
// ---------------------------------------------------------------------------------------------

TEST_F(SpriteTest, CollisionStateReportsTheStepFromTheCollisionPositionAndTheResponse)
{
    CSprite* sprite = Sprite(nullptr, 3.0f, 4.0f);
    sprite->m_Velocity = { 1.0f, -2.0f };
    CCollisionMotion motion;
    // Non-zero beforehand, so that a displacement left unwritten would show.
    motion.SetDisplacement({ 9.0f, 9.0f });
    sprite->GetCollisionState(motion);
    EXPECT_EQ(CFPoint(), motion.m_Displacement);            // a plain sprite stands where it collides
    EXPECT_EQ(0.0f, motion.m_Length);
    EXPECT_EQ((CFPoint{ 1.0f, -2.0f }), motion.m_Velocity);
    EXPECT_EQ(1.0f, motion.m_Bounce);
    EXPECT_EQ(0.1f, motion.m_MinimumBounceSpeed);
    EXPECT_EQ(0.0f, motion.m_Friction);
    EXPECT_EQ(0.1f, motion.m_StopSpeed);

    // A sprite that remembers where it stood reports the step from there.
    struct CRememberingSprite : CSprite
    {
        CFPoint GetCollisionPosition() override             { return m_Stood; }
        void SetCollisionPosition(const CFPoint& p) override { m_Stood = p; }
        CFPoint m_Stood;
    } remembering;
    remembering.SetPosition(10.0f, 0.0f);
    remembering.SetCollisionPosition({ 7.0f, 4.0f });
    remembering.GetCollisionState(motion);
    // The step is the present position less the remembered one: (10, 0) - (7, 4) = (3, -4), whose
    // length is exactly 5.
    EXPECT_EQ((CFPoint{ 3.0f, -4.0f }), motion.m_Displacement);
    EXPECT_EQ(5.0f, motion.m_Length);

    sprite->SetCollisionPosition({ 99.0f, 99.0f });             // ignored by a plain sprite
    EXPECT_EQ((CFPoint{ 3.0f, 4.0f }), sprite->GetCollisionPosition());

    CCollisionContact contact;
    contact.Init();
    contact.m_Velocity = { 0.5f, 0.25f };
    sprite->TakeCollisionVelocity(contact);
    EXPECT_EQ((CFPoint{ 0.5f, 0.25f }), sprite->m_Velocity);
}

TEST_F(SpriteTest, APlainSpriteIsOneCollisionPartWithItsOwnFlags)
{
    CSequence* sequence = Keep(MakeSequence(1));
    CSprite* sprite = Sprite(sequence);
    EXPECT_EQ(1u, sprite->GetCollisionPartCount());
    EXPECT_EQ(sequence->GetFrame(0), sprite->GetCollisionPartFrame(0));
    EXPECT_EQ(CPoint(), sprite->GetCollisionPartOffset(0));
    EXPECT_TRUE(sprite->CollisionPartHasFlags(0, 3));
    // The mask 6 is collidable (2) plus dead (4). The sprite has the first and not the second, so
    // false shows that the whole mask must be present and not just some of it.
    EXPECT_FALSE(sprite->CollisionPartHasFlags(0, 6));
    EXPECT_EQ(0, sprite->ReservedQuery1());
}

// ---------------------------------------------------------------------------------------------
// Box test
// ---------------------------------------------------------------------------------------------

TEST_F(SpriteTest, BoxTestSetsTheEightPixelSquareAgainstTheSixteenByNineBox)
{
    struct Case { float dx, dy; uint32_t flagsA, flagsB; bool overlap; };
    // The distances are from a to b: a's square reaches 8 pixels each way, b's box 16 across and 9
    // down, so they meet up to 24 and 17. The edge counts as overlap, and 24.01 or 17.01 is
    // already too far. A flag pair passes if both sprites are visible and collidable and neither
    // is dead.
    const Case cases[] = {
        { 24.0f, 0.0f, 3, 3, true },            // 8 + 16: touching counts
        { -24.0f, 0.0f, 3, 3, true },
        { 24.01f, 0.0f, 3, 3, false },
        { 0.0f, 17.0f, 3, 3, true },            // 8 + 9
        { 0.0f, -17.0f, 3, 3, true },
        { 0.0f, 17.01f, 3, 3, false },
        { 24.0f, 17.0f, 3, 3, true },
        { 0.0f, 0.0f, 7, 3, false },            // dead
        { 0.0f, 0.0f, 3, 1, false },            // not collidable
        { 0.0f, 0.0f, 2, 3, false },            // invisible
        { 0.0f, 0.0f, 3 | 8 | 32, 3 | 64, true },   // other bits do not matter
    };
    for (const Case& c : cases) {
        // No sequence is given, so the box test must work without frames; its sizes are fixed and
        // do not come from the picture.
        CSprite* a = Sprite(nullptr, 100.0f, 100.0f);
        CSprite* b = Sprite(nullptr, 100.0f + c.dx, 100.0f + c.dy);
        a->SetFlags(c.flagsA);
        b->SetFlags(c.flagsB);
        EXPECT_EQ(c.overlap, a->BoxesOverlap(b)) << c.dx << "," << c.dy << " " << c.flagsA << "/" << c.flagsB;
    }
    CFRect rect;
    rect.left = 10.0f;
    rect.top = 0.0f;
    rect.right = 20.0f;
    rect.bottom = 5.0f;
    // 2 + 8 = 10 just touches the left edge, while 1.9 + 8 = 9.9 falls short of it. In the third
    // case 13.5 - 8 = 5.5 lies below the bottom edge at 5.
    EXPECT_TRUE(CSprite::SquareOverlapsRect({ 2.0f, 9.0f }, 8.0f, rect));
    EXPECT_FALSE(CSprite::SquareOverlapsRect({ 1.9f, 9.0f }, 8.0f, rect));
    EXPECT_FALSE(CSprite::SquareOverlapsRect({ 2.0f, 13.5f }, 8.0f, rect));
}

// ---------------------------------------------------------------------------------------------
// Exact tests
// ---------------------------------------------------------------------------------------------

TEST_F(SpriteTest, IntersectsRectAndHitTestPlaceTheFrameAtThePixelPosition)
{
    // Hot spot at the centre pixel (1, 1); the centre is transparent.
    CSprite* sprite = Sprite(Keep(MakeSequence({ MakeMaskFrame({ "###", "#.#", "###" }, 32, 1, 1) })), 20.4f, 30.0f);
    auto rect = [](int32_t l, int32_t t, int32_t r, int32_t b) { CRect x; x.Set(l, t, r, b); return x; };
    EXPECT_TRUE(sprite->IntersectsRect(rect(0, 0, 20, 30)));       // covers (19, 29)
    EXPECT_FALSE(sprite->IntersectsRect(rect(0, 0, 19, 30)));
    EXPECT_FALSE(sprite->IntersectsRect(rect(22, 31, 40, 40)));     // right and bottom are outside
    EXPECT_TRUE(sprite->IntersectsRect(rect(21, 31, 40, 40)));

    EXPECT_TRUE(sprite->HitTest(19, 29));
    EXPECT_TRUE(sprite->HitTest(21, 31));
    EXPECT_FALSE(sprite->HitTest(20, 30));                         // the hole
    EXPECT_FALSE(sprite->HitTest(22, 30));

    sprite->ClearFlags(SPRITE_COLLIDABLE);                          // the part is not collidable
    EXPECT_FALSE(sprite->IntersectsRect(rect(0, 0, 40, 40)));
    EXPECT_FALSE(sprite->HitTest(19, 29));
    // SetFlags replaces all the flags, so the visible bit is gone here. The same two questions are
    // refused again, this time for visibility.
    sprite->SetFlags(SPRITE_COLLIDABLE | SPRITE_DEAD);              // invisible
    EXPECT_FALSE(sprite->IntersectsRect(rect(0, 0, 40, 40)));
    EXPECT_FALSE(sprite->HitTest(19, 29));
    sprite->SetFlags(SPRITE_VISIBLE | SPRITE_COLLIDABLE | SPRITE_DEAD);   // these two ask nothing of death
    EXPECT_TRUE(sprite->HitTest(19, 29));
}

// Two sprites whose opaque columns interleave: A's are 0 and 1, B's 2 and 3 of a 4-wide frame.
// Placed on top of each other they only meet transparent pixels; shifted by one they collide.
TEST_F(SpriteTest, PixelTestFindsOverlappingOpaquePixelsAtEveryFrameDepth)
{
    for (uint32_t depth : { 8u, 16u, 24u, 32u }) {
        // Set before the frames are made, because frames and the scratch frames used by the pixel
        // test must have the same depth.
        SetFrameBitDepth(depth);
        CSequence* left = Keep(MakeSequence({ MakeMaskFrame({ "##..", "##..", "##.." }, depth) }));
        CSequence* right = Keep(MakeSequence({ MakeMaskFrame({ "..##", "..##", "..##" }, depth) }));
        CSprite* a = Sprite(left, 10.0f, 10.0f);
        CSprite* b = Sprite(right, 10.0f, 10.0f);
        EXPECT_FALSE(a->CollidesWith(b)) << depth;
        EXPECT_FALSE(b->CollidesWith(a)) << depth;
        // B's opaque columns are now 9 + 2 = 11 and 12, and its rows 12 to 14. A has columns 10
        // and 11 and rows 10 to 12, so the single shared pixel is (11, 12). One row further down
        // nothing is shared.
        b->SetPosition(9.0f, 12.0f);                // B's column 2 over A's column 1, one row shared
        EXPECT_TRUE(a->CollidesWith(b)) << depth;
        EXPECT_TRUE(b->CollidesWith(a)) << depth;
        b->SetPosition(9.0f, 13.0f);                // no rows shared
        EXPECT_FALSE(a->CollidesWith(b)) << depth;
    }
}

TEST_F(SpriteTest, PixelTestAsksTheThreeLowFlagsOfBothSprites)
{
    CSequence* sequence = Keep(MakeSequence(1));
    struct Case { uint32_t flagsA, flagsB; bool collide; };
    // Both sprites must be visible and collidable and neither may be dead. Failing on either side
    // is enough to refuse, and bits 8 and 32 play no part. The places overlap in all cases, so the
    // flags alone decide.
    const Case cases[] = {
        { 3, 3, true }, { 7, 3, false }, { 3, 7, false }, { 1, 3, false }, { 3, 1, false },
        { 3, 2, false }, { 3 | 8 | 32, 3 | 8, true },
    };
    for (const Case& c : cases) {
        CSprite* a = Sprite(sequence, 0.0f, 0.0f);
        CSprite* b = Sprite(sequence, 2.0f, 2.0f);
        a->SetFlags(c.flagsA);
        b->SetFlags(c.flagsB);
        EXPECT_EQ(c.collide, a->CollidesWith(b)) << c.flagsA << "/" << c.flagsB;
    }
    // A frame at a place: the same test against a bare frame.
    CSprite* a = Sprite(sequence, 0.0f, 0.0f);
    // The frame is 4 wide. Placed at 3 it shares column 3 with the sprite, at 4 it starts one
    // column past it, and at -4 it ends at column -1.
    EXPECT_TRUE(a->CollidesWithFrame(sequence->GetFrame(0), 3, 3));
    EXPECT_FALSE(a->CollidesWithFrame(sequence->GetFrame(0), 4, 0));     // only touching
    EXPECT_FALSE(a->CollidesWithFrame(sequence->GetFrame(0), -4, -4));
}

TEST_F(SpriteTest, PixelTestOfTwoDifferentlySizedFramesWithHotSpots)
{
    // A diagonal line and a small block with hot spots inside them.
    CSequence* line = Keep(MakeSequence({ MakeMaskFrame({ "#.....", ".#....", "..#...", "...#..", "....#.", ".....#" },
                                                        32, 3, 3) }));
    CSequence* block = Keep(MakeSequence({ MakeMaskFrame({ "##", "##" }, 32, 1, 1) }));
    CSprite* a = Sprite(line, 50.0f, 50.0f);        // pixels (47 + i, 47 + i)
    CSprite* b = Sprite(block, 0.0f, 0.0f);         // pixels (x - 1 .. x, y - 1 .. y)
    // Walk a block across every place near the line and compare with the brute-force answer.
    for (int y = 40; y < 60; ++y)
        for (int x = 40; x < 60; ++x) {
            // Whole numbers, so rounding cannot disturb the comparison. The walk goes from 40 to
            // 59 both ways, well past the line's pixels at 47 to 52, and so covers places with no
            // contact at all.
            b->SetPosition(float(x), float(y));
            bool expected = false;
            for (int i = 0; i < 6; ++i) {
                const int px = 47 + i, py = 47 + i;
                // At (48, 47) the block covers columns 47 to 48 and rows 46 to 47 and meets the
                // line's pixel (47, 47). At (49, 47) it covers columns 48 to 49 of the same rows
                // and meets none, although the two frames' rectangles still overlap there.
                if (px >= x - 1 && px <= x && py >= y - 1 && py <= y)
                    expected = true;
            }
            EXPECT_EQ(expected, a->CollidesWith(b)) << x << "," << y;
            // Asked both ways round, because the two frames differ in size and hot spot and the
            // answer must not depend on which sprite asks.
            EXPECT_EQ(expected, b->CollidesWith(a)) << x << "," << y;
        }
}

TEST_F(SpriteTest, FramesOverlapWithoutAFirstFrameIsFalseAndTheRectanglesAreRewritten)
{
    CFrame* frame = MakeMaskFrame({ "####", "####" }, 32, 2, 1);
    CRect a, b;
    a.Set(-2, -1, 2, 1);
    b.Set(-2, -1, 2, 1);
    EXPECT_FALSE(CSprite::FramesOverlap(nullptr, a, frame, b));
    EXPECT_TRUE(CSprite::FramesOverlap(frame, a, frame, b));
    // Both rectangles go in as places relative to the sprites, and the call changes them. The
    // whole 4 by 2 frame overlaps here, so a becomes that area moved to the origin. A caller that
    // needs its rectangles afterwards must keep copies.
    EXPECT_EQ(0, a.left);           // now the place of the copy in the scratch frame
    EXPECT_EQ(0, a.top);
    EXPECT_EQ(4, a.right);
    EXPECT_EQ(2, a.bottom);
    // An opaque black pixel at 32 bits still has its alpha byte set.
    CFrame* black = MakeSolidFrame(1, 1, CPixelColor(0, 0, 0, 255));
    // Set afresh, since the call above has rewritten both rectangles.
    a.Set(0, 0, 1, 1);
    b.Set(0, 0, 1, 1);
    EXPECT_TRUE(CSprite::FramesOverlap(black, a, black, b));
    // These two frames were never put into a sequence, so the test has to delete them itself.
    delete black;
    delete frame;
}

TEST_F(SpriteTest, ScratchFramesFollowAChangeOfTheFrameBitDepth)
{
    CSequence* sequence32 = Keep(MakeSequence({ MakeMaskFrame({ "###", "###" }, 32) }));
    CSprite* a = Sprite(sequence32, 0.0f, 0.0f);
    CSprite* b = Sprite(sequence32, 1.0f, 1.0f);
    // The 32-bit sprites are kept while the depth drops to 8 and are tested after it returns to
    // 32. The scratch frames are shared between calls, so they must be remade at both changes and
    // not just the first time they are used.
    SetFrameBitDepth(8);
    CSequence* sequence8 = Keep(MakeSequence({ MakeMaskFrame({ "###", "###" }, 8) }));
    CSprite* c = Sprite(sequence8, 0.0f, 0.0f);
    CSprite* d = Sprite(sequence8, 1.0f, 1.0f);
    EXPECT_TRUE(c->CollidesWith(d));
    SetFrameBitDepth(32);
    EXPECT_TRUE(a->CollidesWith(b));
}

TEST_F(SpriteTest, SubPixelSwitchFollowsTheProcessorClass)
{
    // Holds because the registered reset sets the switch to 0, whatever an earlier test left
    // behind.
    EXPECT_EQ(0, GetSubPixelSpriteSwitch());
    InitSubPixelSpriteSwitch();
    EXPECT_EQ(1, GetSubPixelSpriteSwitch());    // the platform reports class 8
}

} // namespace
