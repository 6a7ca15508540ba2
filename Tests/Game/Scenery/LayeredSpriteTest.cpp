// Animation layers and the layered sprite: the frame a position shows, the animation steps (with
// the layers whose sequence has nothing to play), drawing in both sub-pixel settings, shadows,
// bounds, collision parts and the previous position.
#include "SceneryTestSupport.h"

#include "BlitAsShadow.h"
#include "BlitTrans.h"
#include "LayeredSprite.h"

#include <math.h>

#include <memory>

using namespace SceneryTestSupport;
using spritetest::CLoggingAI;
using spritetest::CLoggingFrame;
using spritetest::MakeSequence;
using spritetest::MakeSolidFrame;

namespace {

// A sequence of count frames at the rate, owned by the test.
std::unique_ptr<CSequence> Sequence(uint32_t count, float framesPerSecond = 30.0f)
{
    // The test takes over the raw pointer from MakeSequence, while layers are handed only get(),
    // so a sequence has to outlive the layers that show it.
    std::unique_ptr<CSequence> sequence(MakeSequence(count));
    sequence->SetFramesPerSecond(framesPerSecond);
    return sequence;
}

// Marks a table row where no frame is expected; it can't clash with a real index, since the
// sequences here hold at most ten frames.
constexpr uint32_t kNoFrame = UINT32_MAX;

} // namespace

// The frame index is the frame count times the position, cut down to a whole number and held to
// the last frame. With ten frames, 0.95 gives 9.5 and so frame 9, 0.0999 gives 0.999 and so frame
// 0, and both 1.0 and 1.7 would run past the end and stay at 9.
TEST(SpriteLayerTest, FrameFollowsThePosition)
{
    std::unique_ptr<CSequence> ten = Sequence(10);
    std::unique_ptr<CSequence> none = Sequence(0);
    struct SCase
    {
        CSequence*  m_Sequence;
        float       m_Position;
        uint32_t    m_Frame;        // kNoFrame: nothing is shown
    };
    const SCase cases[] = {
        { ten.get(), 0.0f, 0 },      { ten.get(), 0.95f, 9 },      { ten.get(), 1.0f, 9 },
        { ten.get(), 0.5f, 5 },      { ten.get(), 0.0999f, 0 },    { ten.get(), 1.7f, 9 },
        // Through a signed integer: a negative position is no frame, not a huge unsigned one.
        { ten.get(), -0.5f, kNoFrame }, { ten.get(), -3.0e9f, kNoFrame }, { ten.get(), NAN, kNoFrame },
        { none.get(), 0.5f, kNoFrame }, { none.get(), 1.0f, kNoFrame }, { nullptr, 0.5f, kNoFrame },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(FloatText(test.m_Position) + (test.m_Sequence == ten.get() ? " of 10" : " of none"));
        CSpriteLayer layer(test.m_Sequence);
        layer.SetPosition(test.m_Position);
        // Where nothing is shown only the null frame is checked; the test makes no promise about
        // what GetFrameIndex returns then.
        if (test.m_Frame == kNoFrame) {
            EXPECT_EQ(nullptr, layer.GetFrame());
        } else {
            EXPECT_EQ(test.m_Frame, layer.GetFrameIndex());
            // Compares pointers, so the layer has to return the sequence's own frame and not an
            // equal copy.
            EXPECT_EQ(test.m_Sequence->GetFrame(test.m_Frame), layer.GetFrame());
        }
    }
}

TEST(SpriteLayerTest, AdvanceHoldsThePositionToItsEnds)
{
    std::unique_ptr<CSequence> ten = Sequence(10);
    struct SCase
    {
        float   m_From;
        float   m_Step;
        float   m_To;
        // The expected result of Advance: true when the step brings the position to an end.
        // Landing exactly on 1.0, as 0.7 + 0.3 does, counts as well as overshooting to 1.1, but a
        // zero step at 0.0 does not.
        bool    m_Held;
    };
    const SCase cases[] = {
        { 0.8f, 0.3f, 1.0f, true },   { 0.05f, -0.1f, 0.0f, true }, { 0.2f, 0.3f, 0.5f, false },
        { 0.7f, 0.3f, 1.0f, true },   { 0.0f, 0.0f, 0.0f, false },
        // A step that is not finite leaves the position.
        { 0.5f, NAN, 0.5f, false },   { 0.5f, INFINITY, 0.5f, false }, { 0.5f, -INFINITY, 0.5f, false },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(FloatText(test.m_From) + " + " + FloatText(test.m_Step));
        CSpriteLayer layer(ten.get());
        layer.SetPosition(test.m_From);
        EXPECT_EQ(test.m_Held, layer.Advance(test.m_Step));
        EXPECT_EQ(test.m_To, layer.GetPosition());
        // At position 1.0 the product would be 10, one past the last frame, so the end is expected
        // as 9; elsewhere the plain product holds, such as 5 for 0.5.
        EXPECT_EQ(test.m_To >= 1.0f ? 9u : uint32_t(10.0f * test.m_To), layer.GetFrameIndex());
    }
}

TEST(SpriteLayerTest, RatePlaysTheSequenceAtItsOwnSpeed)
{
    std::unique_ptr<CSequence> twelve = Sequence(12, 24.0f);
    // The rate is the share of the whole sequence played in one update. The expected values fit
    // frames per second / (60 * frame count): 24 / (60 * 12) is 1/30, and 60 / (60 * 4) is 0.25.
    EXPECT_EQ(1.0f / 30.0f, CSpriteLayer(twelve.get()).GetRatePerUpdate());
    std::unique_ptr<CSequence> four = Sequence(4, 60.0f);
    EXPECT_EQ(0.25f, CSpriteLayer(four.get()).GetRatePerUpdate());
    std::unique_ptr<CSequence> none = Sequence(0, 24.0f);
    // With no frames that division would have a zero divisor, so the rate has to come out as 0,
    // the same as for a missing sequence.
    EXPECT_EQ(0.0f, CSpriteLayer(none.get()).GetRatePerUpdate());
    EXPECT_EQ(0.0f, CSpriteLayer(nullptr).GetRatePerUpdate());

    // Played once: true exactly on the update that reaches the end.
    CSpriteLayer layer(four.get());
    // Steps of 0.25 are exact in binary floating point, so three updates give 0.25, 0.5 and 0.75
    // and the fourth lands on 1.0 with no rounding error to delay the end.
    EXPECT_FALSE(layer.AdvanceByRate());
    EXPECT_FALSE(layer.AdvanceByRate());
    EXPECT_FALSE(layer.AdvanceByRate());
    EXPECT_TRUE(layer.AdvanceByRate());
    EXPECT_EQ(1.0f, layer.GetPosition());
    EXPECT_EQ(3u, layer.GetFrameIndex());
}

TEST(SpriteLayerTest, LoopingWrapsByWholeTurns)
{
    std::unique_ptr<CSequence> four = Sequence(4, 60.0f);   // 0.25 a step
    CSpriteLayer layer(four.get());
    layer.SetPosition(0.9f);
    layer.AdvanceLooping();
    // The expected value repeats the add and the subtraction in the same order, so it carries the
    // same rounding and can be compared exactly; the next check only ties it to the readable 0.15.
    EXPECT_EQ(0.9f + 0.25f - 1.0f, layer.GetPosition());
    EXPECT_NEAR(0.15f, layer.GetPosition(), 1e-6f);
    EXPECT_EQ(0u, layer.GetFrameIndex());
    // Exactly 1.0 stays for one update, showing the last frame.
    layer.SetPosition(0.75f);
    layer.AdvanceLooping();
    EXPECT_EQ(1.0f, layer.GetPosition());
    EXPECT_EQ(3u, layer.GetFrameIndex());
    // From 1.0 the step gives 1.25, which is above 1.0 and wraps to 0.25. Only positions above 1.0
    // wrap, which is why the update before could rest on the end.
    layer.AdvanceLooping();
    EXPECT_EQ(0.25f, layer.GetPosition());

    // Far past the end, the loop's own result: subtracting 1.0 until the position is at most 1.0.
    for (float start : { 1.5f, 2.0f, 3.3f, 17.0625f, 1000.7f, 123456.78f, 8388607.5f }) {
        SCOPED_TRACE(FloatText(start));
        // The plain loop serves as the reference, rounding included. For 17.0625 it goes from
        // 17.3125 down to 0.3125. For 8388607.5 floats lie 0.5 apart, so adding 0.25 rounds to
        // 8388608.0 and counting down ends on exactly 1.0, not on a fraction.
        float expected = start + 0.25f;
        while (expected > 1.0f)
            expected -= 1.0f;
        layer.SetPosition(start);
        layer.AdvanceLooping();
        EXPECT_EQ(expected, layer.GetPosition());
    }
    // Where subtracting 1.0 changes nothing any more, the loop would never end; it ends at 1.0.
    for (float start : { 16777216.0f, 3.0e9f, 3.0e38f }) {
        // At 3.0e9 neighbouring floats are 256 apart, so taking away 1.0 rounds straight back to
        // the same value. 16777216.0 absorbs the 0.25 step but can still be counted down in whole
        // numbers, which also ends at 1.0.
        layer.SetPosition(start);
        layer.AdvanceLooping();
        EXPECT_EQ(1.0f, layer.GetPosition()) << FloatText(start);
    }
}

// A sequence without frames (or a missing one) has nothing to play: the rate is 0, the loop
// returns, the position stays finite and nothing is drawn.
TEST(SpriteLayerTest, ALayerWithNothingToPlayStaysStillAndShowsNothing)
{
    std::unique_ptr<CSequence> none = Sequence(0, 24.0f);
    // The cast is needed because the braced list must have a single element type, and a bare
    // nullptr would not match the CSequence pointer beside it.
    for (CSequence* sequence : { none.get(), static_cast<CSequence*>(nullptr) }) {
        CSpriteLayer layer(sequence);
        layer.SetPosition(0.5f);
        layer.AdvanceLooping();
        EXPECT_FALSE(layer.AdvanceByRate());
        EXPECT_EQ(0.5f, layer.GetPosition());
        EXPECT_EQ(nullptr, layer.GetFrame());
    }
    CLayeredSprite sprite;
    sprite.AddLayer(none.get());
    sprite.GetLayer(0)->AdvanceLooping();
    CLoggingFrame target;
    target.Create(16, 16, 32);
    sprite.Draw(&target);
    // This test does not choose a sub-pixel setting, so both records are checked: m_Blits for
    // whole-pixel drawing and m_BlitXs for sub-pixel drawing.
    EXPECT_TRUE(target.m_Blits.empty());
    EXPECT_TRUE(target.m_BlitXs.empty());
}

TEST(SpriteLayerTest, NewSequenceKeepsThePosition)
{
    std::unique_ptr<CSequence> ten = Sequence(10);
    std::unique_ptr<CSequence> four = Sequence(4);
    CSpriteLayer layer(ten.get());
    EXPECT_EQ(3u, layer.m_Flags);
    layer.SetPosition(0.5f);
    EXPECT_EQ(5u, layer.GetFrameIndex());
    layer.SetSequence(four.get());
    EXPECT_EQ(0.5f, layer.GetPosition());
    // The position is a fraction of the sequence, not a frame number, so the same 0.5 that showed
    // frame 5 of ten shows frame 2 of four.
    EXPECT_EQ(2u, layer.GetFrameIndex());
    EXPECT_EQ(four->GetFrame(2), layer.GetFrame());
    // Exactly -1.0 is "no position yet".
    layer.SetPosition(-1.0f);
    layer.SetSequence(ten.get());
    EXPECT_EQ(0.0f, layer.GetPosition());
    EXPECT_EQ(0u, layer.GetFrameIndex());
}

TEST(SpriteLayerTest, RandomPositionDrawsOnceFromB)
{
    std::unique_ptr<CSequence> ten = Sequence(10);
    SGeneratorTwins twins(901);
    CSpriteLayer layer(ten.get());
    layer.RandomizePosition();
    // The expected position is a single draw over the same 0 to 1 range from m_B, taken after the
    // layer has made its own; an exact match needs the same generator and the same range.
    const float expected = twins.m_B.NextFloat(0.0f, 1.0f);
    EXPECT_EQ(expected, layer.GetPosition());
    EXPECT_EQ(uint32_t(10.0f * expected), layer.GetFrameIndex());
    twins.ExpectInStep();
}

// ---- the layered sprite -------------------------------------------------------------------------

class LayeredSpriteTest : public testing::Test
{
protected:
    // Builds the sprite shared by the tests below. The sequences come first because the layers
    // point at them, and the log is cleared last so that anything the behaviour writes while being
    // added does not show up in a test's expected entries.
    void SetUp() override
    {
        // Layer 0: 4 x 3 with its hot spot at (1, 1); layer 1 not drawn; layer 2: 6 x 2 at (0, 0);
        // layer 3 shows no frame.
        CFrame* first = MakeSolidFrame(4, 3, CPixelColor(10, 20, 30, 255));
        // An offset of -1 puts the hot spot at (1, 1), so the frame's left and top edges land one
        // pixel before the sprite's position.
        first->SetOffset(-1, -1);
        m_Back.reset(MakeSequence({ first }));
        m_Hidden.reset(MakeSequence({ MakeSolidFrame(20, 20, CPixelColor(1, 2, 3, 255)) }));
        m_Front.reset(MakeSequence({ MakeSolidFrame(6, 2, CPixelColor(40, 50, 60, 255)) }));
        m_Empty.reset(MakeSequence(0));
        m_Sprite.reset(new (__FILE__, __LINE__) CLayeredSprite);
        for (CSequence* sequence : { m_Back.get(), m_Hidden.get(), m_Front.get(), m_Empty.get() })
            m_Sprite->AddLayer(sequence);
        // Plain assignment replaces the default flags, so this layer is no longer drawn but
        // remains a collision part.
        m_Sprite->GetLayer(1)->m_Flags = SPRITE_LAYER_COLLIDES;
        // Drawing and bounds leave these offsets out, while shadows and collision parts use them;
        // values other than zero make the difference visible.
        m_Sprite->GetLayer(2)->m_OffsetX = 3;
        m_Sprite->GetLayer(2)->m_OffsetY = -2;
        // The fractions round in different directions, to 20 and 31, so cutting them off instead
        // of rounding would show up in the vertical results.
        m_Sprite->SetPosition(20.25f, 30.75f);
        m_Sprite->AddAI(new (__FILE__, __LINE__) CLoggingAI(&m_Log, "ai"));
        m_Log.clear();
        m_Target.Create(64, 64, 32);
    }

    // Members are destroyed in reverse order, so the sequences, declared before m_Sprite, are
    // still alive when the sprite and its layers go.
    std::unique_ptr<CSequence>       m_Back, m_Hidden, m_Front, m_Empty;
    std::vector<std::string>         m_Log;     // outlives the sprite, whose behaviour logs its end
    std::unique_ptr<CLayeredSprite>  m_Sprite;
    CLoggingFrame                    m_Target;
};

TEST_F(LayeredSpriteTest, StartsUnscaledWithoutAPreviousPosition)
{
    CLayeredSprite sprite;
    EXPECT_EQ(1.0f, sprite.m_ScaleX);
    EXPECT_EQ(1.0f, sprite.m_ScaleY);
    EXPECT_EQ(-9999.0f, sprite.GetPreviousPosition().x);
    EXPECT_EQ(-9999.0f, sprite.GetPreviousPosition().y);
    EXPECT_EQ(0u, sprite.GetLayerCount());
    EXPECT_EQ(nullptr, sprite.GetFrame());
    CRect bounds;
    // Starts from a rectangle that is not empty, so the check fails if GetBounds leaves its
    // argument untouched when there are no layers.
    bounds.Set(1, 2, 3, 4);
    sprite.GetBounds(bounds);
    EXPECT_EQ(CRect(), bounds);
}

TEST_F(LayeredSpriteTest, DrawsTheDrawnLayersAtThePixelPositionThenTheHook)
{
    SetSubPixelSpriteSwitch(0);
    m_Sprite->Draw(&m_Target);
    ASSERT_EQ(2u, m_Target.m_Blits.size());
    EXPECT_EQ(m_Back->GetFrame(0), m_Target.m_Blits[0].m_Source);
    EXPECT_EQ(m_Front->GetFrame(0), m_Target.m_Blits[1].m_Source);
    // At the rounded position; the layer offsets are not added.
    EXPECT_EQ(19, m_Target.m_Blits[0].m_Destination.left);
    // 30.75 rounds up to 31, and the hot spot one row down moves the top to 30.
    EXPECT_EQ(30, m_Target.m_Blits[0].m_Destination.top);
    // With its layer offset of (3, -2) the front frame would land at (23, 29) instead of (20, 31).
    EXPECT_EQ(20, m_Target.m_Blits[1].m_Destination.left);
    EXPECT_EQ(31, m_Target.m_Blits[1].m_Destination.top);
    EXPECT_EQ(m_Sprite->GetBlitType(), m_Target.m_Blits[0].m_Type);
    EXPECT_TRUE(m_Target.m_BlitXs.empty());
    EXPECT_EQ(std::vector<std::string>{ "ai.Draw" }, m_Log);
}

TEST_F(LayeredSpriteTest, DrawsAtTheFloatPositionWithTheScalesWhenSubPixel)
{
    SetSubPixelSpriteSwitch(1);
    m_Sprite->m_ScaleX = 2.0f;
    m_Sprite->m_ScaleY = 0.5f;
    m_Sprite->Draw(&m_Target);
    ASSERT_EQ(2u, m_Target.m_BlitXs.size());
    for (const CBlitXParams& params : m_Target.m_BlitXs) {
        // Both layers pass on the sprite's own position, neither rounded nor shifted by the back
        // frame's hot spot, which whole-pixel drawing does take off.
        EXPECT_EQ(20.25f, params.m_X);
        EXPECT_EQ(30.75f, params.m_Y);
        EXPECT_EQ(0.0f, params.m_Angle);
        EXPECT_EQ(2.0f, params.m_ScaleX);
        EXPECT_EQ(0.5f, params.m_ScaleY);
        EXPECT_EQ(255, params.m_Tint.m_Red);
        EXPECT_EQ(255, params.m_Tint.m_Alpha);
        EXPECT_EQ(1u, params.m_Draw);
    }
    EXPECT_EQ(m_Back->GetFrame(0), m_Target.m_BlitXs[0].m_Source);
    EXPECT_EQ(m_Front->GetFrame(0), m_Target.m_BlitXs[1].m_Source);
    EXPECT_EQ(std::vector<std::string>{ "ai.Draw" }, m_Log);
}

TEST_F(LayeredSpriteTest, InvisibleDrawsNothingAndHiddenCastsNoShadow)
{
    m_Sprite->SetVisible(false);
    m_Sprite->Draw(&m_Target);
    m_Sprite->DrawShadow(&m_Target);
    EXPECT_TRUE(m_Target.m_Blits.empty());
    EXPECT_TRUE(m_Log.empty()) << "not even the behaviour's hooks";

    m_Sprite->SetVisible(true);
    m_Sprite->SetShadowHidden(true);
    m_Sprite->DrawShadow(&m_Target);
    EXPECT_TRUE(m_Target.m_Blits.empty());
    m_Sprite->Draw(&m_Target);
    // The target is not cleared during this test, so a total of two also shows that none of the
    // earlier calls added a blit. Hiding the shadow leaves normal drawing alone.
    EXPECT_EQ(2u, m_Target.m_Blits.size());
}

TEST_F(LayeredSpriteTest, ShadowsMoveEachDrawnLayerByItsOffset)
{
    // Read from the class rather than written as numbers, so the test holds for whatever shadow
    // offset is set.
    const CPoint shadow = CSprite::GetShadowOffset();
    m_Sprite->DrawShadow(&m_Target);
    ASSERT_EQ(2u, m_Target.m_Blits.size());
    EXPECT_EQ(&CBlitAsShadow::SInstance(), m_Target.m_Blits[0].m_Type);
    EXPECT_EQ(19 + shadow.x, m_Target.m_Blits[0].m_Destination.left);
    EXPECT_EQ(30 + shadow.y, m_Target.m_Blits[0].m_Destination.top);
    // Unlike in Draw, the layer's own offset counts here: 20 + 3 across and 31 - 2 down, each then
    // moved by the shadow offset.
    EXPECT_EQ(20 + 3 + shadow.x, m_Target.m_Blits[1].m_Destination.left);
    EXPECT_EQ(31 - 2 + shadow.y, m_Target.m_Blits[1].m_Destination.top);
    EXPECT_EQ(std::vector<std::string>{ "ai.DrawShadow" }, m_Log);
}

TEST_F(LayeredSpriteTest, BoundsJoinTheDrawnLayersAndEveryLayerCollides)
{
    CRect bounds;
    m_Sprite->GetBounds(bounds);
    CRect expected;
    expected.Set(-1, -1, 6, 2);    // 4 x 3 about (1, 1) joined with 6 x 2 at (0, 0); the hidden 20 x 20 left out
    // The bounds are relative to the sprite's position and ignore layer offsets; with (3, -2)
    // added, the front frame would stretch them to a right edge of 9 and a top of -2.
    EXPECT_EQ(expected, bounds);
    EXPECT_EQ(m_Back->GetFrame(0), m_Sprite->GetFrame());

    // Parts are counted by layer, so the undrawn layer and the one without a frame keep their
    // indices, and a part index is also a layer index.
    EXPECT_EQ(4u, m_Sprite->GetCollisionPartCount());
    EXPECT_EQ(m_Hidden->GetFrame(0), m_Sprite->GetCollisionPartFrame(1));
    EXPECT_EQ(nullptr, m_Sprite->GetCollisionPartFrame(3));
    // Index 3 is a real part that has no frame, while 4 is past the last part; callers get null
    // for both.
    EXPECT_EQ(nullptr, m_Sprite->GetCollisionPartFrame(4));
    EXPECT_EQ(3, m_Sprite->GetCollisionPartOffset(2).x);
    EXPECT_EQ(-2, m_Sprite->GetCollisionPartOffset(2).y);
    EXPECT_TRUE(m_Sprite->CollisionPartHasFlags(1, SPRITE_LAYER_COLLIDES));
    EXPECT_FALSE(m_Sprite->CollisionPartHasFlags(1, SPRITE_LAYER_DEFAULT));
    EXPECT_TRUE(m_Sprite->CollisionPartHasFlags(0, SPRITE_LAYER_DEFAULT));
    // No flags are asked for here, so the refusal comes from the index being out of range and not
    // from a missing flag.
    EXPECT_FALSE(m_Sprite->CollisionPartHasFlags(4, 0));

    // Without drawn frames the bounds are empty.
    for (uint32_t i = 0; i < 4; ++i)
        m_Sprite->GetLayer(i)->m_Flags = SPRITE_LAYER_COLLIDES;
    // The rectangle still holds the earlier result, so GetBounds has to overwrite it with an empty
    // one.
    m_Sprite->GetBounds(bounds);
    EXPECT_EQ(CRect(), bounds);
}

TEST_F(LayeredSpriteTest, UpdateKeepsThePreviousPositionThenMoves)
{
    m_Sprite->m_Velocity.x = 2.0f;
    m_Sprite->m_Velocity.y = -1.0f;
    // With damping at 1.0 the full velocity is applied, giving 20.25 + 2 = 22.25 and 30.75 - 1 =
    // 29.75.
    m_Sprite->m_Damping = 1.0f;
    m_Sprite->Update();
    EXPECT_EQ(20.25f, m_Sprite->GetPreviousPosition().x);
    EXPECT_EQ(30.75f, m_Sprite->GetPreviousPosition().y);
    EXPECT_EQ(22.25f, m_Sprite->m_Position.x);
    EXPECT_EQ(29.75f, m_Sprite->m_Position.y);
    EXPECT_EQ(22, m_Sprite->m_PixelPosition.x);
    EXPECT_EQ(std::vector<std::string>{ "ai.Update" }, m_Log);
    // The collision code sees the previous position, and may set it.
    CSprite* plain = m_Sprite.get();
    // Going through a CSprite pointer checks that the base class interface reaches the layered
    // sprite's previous position, not its current one, which has already moved on.
    EXPECT_EQ(m_Sprite->GetPreviousPosition(), plain->GetCollisionPosition());
    CFPoint moved;
    moved.x = 5.0f;
    moved.y = 6.0f;
    plain->SetCollisionPosition(moved);
    EXPECT_EQ(moved, m_Sprite->GetPreviousPosition());
    // Replaces the (5, 6) set just above with the current position, without moving the sprite.
    m_Sprite->StorePreviousPosition();
    EXPECT_EQ(m_Sprite->m_Position, m_Sprite->GetPreviousPosition());
}
