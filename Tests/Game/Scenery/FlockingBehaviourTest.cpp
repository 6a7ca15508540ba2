// The scene behaviours of schools and plankton: their records, a school released at a point and
// its ten-second run, a school made by a generator, the unused step-and-draw hook, plankton placed
// and drifting with every draw compared against twins, and schools in the playfield's depth lists.
#include "FlockTestSupport.h"

#include "EmbeddedObjectProperty.h"
#include "FlockingSimulationAI.h"
#include "LayeredSprite.h"
#include "PlanktonAI.h"
#include "PropertyTypes.h"
#include "SpriteList.h"

#include <math.h>

#include <memory>

using namespace BoardTestSupport;
using namespace FlockTestSupport;
using namespace SceneryTestSupport;

namespace {

constexpr float kUpdate = 1.0f / 60.0f;

class FlockingBehaviourTest : public FlockTest
{
protected:
    // A layered sprite carrying the behaviour, which it owns (its Init runs now).
    CLayeredSprite* Carry(CSpriteAIBackground* behaviour)
    {
        m_Sprite.reset(new (__FILE__, __LINE__) CLayeredSprite);
        m_Sprite->AddAI(behaviour);
        return m_Sprite.get();
    }

    CFlockingSimulationAI* NewSchool()
    {
        return new (__FILE__, __LINE__) CFlockingSimulationAI;
    }

    std::unique_ptr<CLayeredSprite> m_Sprite;
};

} // namespace

TEST_F(FlockingBehaviourTest, ClassRecordsAndDefaults)
{
    CClassInfo* school = CFlockingSimulationAI::SGetClassInfo();
    EXPECT_STREQ("CFlockingSimulationAI", school->GetClassName());
    EXPECT_EQ(CSpriteAIBackground::SGetClassInfo(), school->GetParent());
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 1, school->GetParent()), school->GetVersion());
    EXPECT_EQ((std::vector<std::string>{ "Flacking Simulation Generator" }), OwnPropertyNames(school));
    CObjectProperty* embedded = dynamic_cast<CObjectProperty*>(school->FindProperty("Flacking Simulation Generator"));
    ASSERT_NE(nullptr, embedded);
    EXPECT_EQ(CFlockingSimulation::SGetClassInfo(), embedded->GetClassInfo());

    CClassInfo* plankton = CPlanktonAI::SGetClassInfo();
    EXPECT_STREQ("CPlanktonAI", plankton->GetClassName());
    EXPECT_EQ(CSpriteAIBackground::SGetClassInfo(), plankton->GetParent());
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 3, plankton->GetParent()), plankton->GetVersion());
    EXPECT_EQ((std::vector<std::string>{ "Sequence", "Min Speed", "Max Speed" }), OwnPropertyNames(plankton));
    EXPECT_STREQ("Pixels Per Second", plankton->FindProperty("Max Speed")->GetSecondText());

    std::unique_ptr<CFlockingSimulationAI> carrier(NewSchool());
    EXPECT_EQ(1, carrier->GetSetting1());
    EXPECT_EQ(1, carrier->GetSetting2());
    EXPECT_EQ(0.0f, carrier->GetRunTimer());
    EXPECT_EQ(20u, carrier->GetSimulation().GetBoidCount());
    EXPECT_TRUE(carrier->GetSimulation().UsesFrontLayerLimits());
    std::unique_ptr<CPlanktonAI> drift(new (__FILE__, __LINE__) CPlanktonAI);
    EXPECT_EQ(0, drift->m_Sequence);
    EXPECT_EQ(0.0f, drift->m_MinSpeed);
    EXPECT_EQ(5.0f, drift->m_MaxSpeed);
    EXPECT_EQ(1, drift->GetSetting1());
}

// A school prototype read from its file, cloned for a sprite as the playfield does: the clone
// takes the settings and rebuilds its own boids; the carrier keeps its velocity.
TEST_F(FlockingBehaviourTest, ClonedPrototypeRebuildsItsSchool)
{
    std::unique_ptr<CObject> object(ReadObjectText("CFlockingSimulationAI\r\n{\r\n"
                                                   "Flacking Simulation Generator=CFlockingSimulation\r\n{\r\n"
                                                   "Num Boids=7\r\nCenter Position=200,250\r\n"
                                                   "Max Dist From Center=30\r\nVelocity=50\r\n"
                                                   "Turning Rate=1.5\r\n}\r\n}\r\n"));
    CFlockingSimulationAI* prototype = CheckedCastOrNull<CFlockingSimulationAI>(object.get());
    ASSERT_NE(nullptr, prototype);
    CFlockingSimulationAI* clone = CheckedCastOrNull<CFlockingSimulationAI>(prototype->Clone(__FILE__, __LINE__));
    ASSERT_NE(nullptr, clone);
    CLayeredSprite* sprite = Carry(clone);
    EXPECT_EQ(1.0f, sprite->m_Damping);
    const CFlockingSimulation& simulation = clone->GetSimulation();
    EXPECT_EQ(1.5f, simulation.m_TurningRate);
    ASSERT_EQ(7u, simulation.GetBoidCount());
    for (uint32_t i = 0; i < 7; ++i) {
        const CBoid& boid = simulation.GetBoid(i);
        EXPECT_LE(hypotf(boid.m_X - 200.0f, boid.m_Y - 250.0f), 30.0f) << i;
        EXPECT_GE(boid.m_Speed, 42.5f) << i;
        EXPECT_LT(boid.m_Speed, 62.5f) << i;
        EXPECT_NE(prototype->GetSimulation().GetBoid(i).m_X, boid.m_X) << i;
    }
}

// Released at (100, 200), the school gathers within half a pixel of the point and swims there;
// from 3 s on its centre slides right, and on update 600 (when 10.0 less 1/60 per update first
// reaches 0 in single precision) the carrier hides and the school goes back to the mid band
// around (400, 300). A hidden carrier draws nothing.
TEST_F(FlockingBehaviourTest, ReleasedSchoolRunsTenSecondsThenHides)
{
    CFlockingSimulationAI* carrier = NewSchool();
    CLayeredSprite* sprite = Carry(carrier);
    CFlockingSimulation& simulation = carrier->GetSimulation();
    simulation.m_Center = CPoint{ 123, 456 };
    carrier->PlaceAt(sprite, CPoint{ 100, 200 }, 7);
    EXPECT_EQ(10.0f, carrier->GetRunTimer());
    for (uint32_t i = 0; i < simulation.GetBoidCount(); ++i)
        EXPECT_LT(hypotf(simulation.GetBoid(i).m_X - 100.0f, simulation.GetBoid(i).m_Y - 200.0f), 0.5001f) << i;

    int32_t lastX = 123;
    for (int update = 1; update <= 600; ++update) {
        const float before = carrier->GetRunTimer();
        sprite->Update();
        const float timer = carrier->GetRunTimer();
        if (update == 30) {
            for (uint32_t i = 0; i < simulation.GetBoidCount(); ++i) {
                EXPECT_LT(hypotf(simulation.GetBoid(i).m_X - 100.0f, simulation.GetBoid(i).m_Y - 200.0f),
                          156.25f * 0.5f + 0.5f) << i;
            }
        }
        if (update < 600) {
            ASSERT_EQ(before - kUpdate, timer) << update;
            ASSERT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE) << update;
            ASSERT_TRUE(simulation.UsesFrontLayerLimits()) << update;
            if (timer >= 7.0f) {
                ASSERT_EQ((CPoint{ 123, 456 }), simulation.m_Center) << update;
            } else {
                ASSERT_EQ(300, simulation.m_Center.y) << update;
                ASSERT_GE(simulation.m_Center.x, std::max(lastX, 400)) << update;
                ASSERT_LT(simulation.m_Center.x, 1000) << update;
                lastX = simulation.m_Center.x;
            }
        }
    }
    EXPECT_GE(lastX, 998) << "the centre reached the right";
    EXPECT_EQ(0.0f, carrier->GetRunTimer());
    EXPECT_FALSE(sprite->GetFlags() & SPRITE_VISIBLE);
    EXPECT_FALSE(simulation.UsesFrontLayerLimits());
    EXPECT_EQ((CPoint{ 400, 300 }), simulation.m_Center);

    CLineFrame target;
    target.Create(16, 16, 32);
    sprite->Draw(&target);
    EXPECT_TRUE(target.m_Lines.empty()) << "a hidden carrier hides the school";
    // The finished school keeps flocking, hidden, as long as its sprite lives.
    const float x = simulation.GetBoid(0).m_X;
    sprite->Update();
    EXPECT_NE(x, simulation.GetBoid(0).m_X);
    EXPECT_EQ(0.0f, carrier->GetRunTimer());
    sprite->SetVisible(true);
    sprite->Draw(&target);
    EXPECT_EQ(2u * simulation.GetBoidCount(), target.m_Lines.size()) << "the arrows of sequence 0";
}

// The centre during the last seven seconds: x = (1 - timer / 7) x 600 + 400, truncated; a timer
// of exactly 7.0 leaves it alone.
TEST_F(FlockingBehaviourTest, CentreSlidesRightOverTheLastSevenSeconds)
{
    CFlockingSimulationAI* carrier = NewSchool();
    CLayeredSprite* sprite = Carry(carrier);
    CFlockingSimulation& simulation = carrier->GetSimulation();
    const struct
    {
        float   m_TimerAfter;
        int32_t m_X;
    } cases[] = { { 6.99f, 400 }, { 3.6f, 691 }, { 0.4f, 965 }, { 0.01f, 999 } };
    for (const auto& c : cases) {
        simulation.m_Center = CPoint{ 5, 6 };
        carrier->m_RunTimer = c.m_TimerAfter + kUpdate;
        sprite->Update();
        EXPECT_EQ((CPoint{ c.m_X, 300 }), simulation.m_Center) << c.m_TimerAfter;
    }

    float seven = 7.0f;
    while (seven - kUpdate != 7.0f && seven < 7.1f)
        seven = nextafterf(seven, 8.0f);
    ASSERT_EQ(7.0f, seven - kUpdate);
    simulation.m_Center = CPoint{ 5, 6 };
    carrier->m_RunTimer = seven;
    sprite->Update();
    EXPECT_EQ(7.0f, carrier->GetRunTimer());
    EXPECT_EQ((CPoint{ 5, 6 }), simulation.m_Center);
    sprite->Update();
    EXPECT_EQ((CPoint{ 401, 300 }), simulation.m_Center) << "(1 - 6.98333 / 7) x 600 + 400";
}

// A school made by a generator is never placed: it flocks around its configured centre with
// the front band for as long as its sprite lives.
TEST_F(FlockingBehaviourTest, GeneratedSchoolNeverEnds)
{
    CFlockingSimulationAI* carrier = NewSchool();
    CLayeredSprite* sprite = Carry(carrier);
    for (int update = 0; update < 700; ++update)
        sprite->Update();
    EXPECT_EQ(0.0f, carrier->GetRunTimer());
    EXPECT_TRUE(sprite->GetFlags() & SPRITE_VISIBLE);
    EXPECT_TRUE(carrier->GetSimulation().UsesFrontLayerLimits());
    EXPECT_EQ((CPoint{ 400, 300 }), carrier->GetSimulation().m_Center);
}

// The hook after the shadow's (which nothing calls) steps by 1/90 s and draws into the frame it
// is given; the ordinary draw hook only draws.
TEST_F(FlockingBehaviourTest, StepAndDrawStepsANinetiethAndDraws)
{
    CFlockingSimulationAI* carrier = NewSchool();
    CLayeredSprite* sprite = Carry(carrier);
    CFlockingSimulation& simulation = carrier->GetSimulation();
    simulation.m_TurningRate = 0.0f;
    const CBoid before = simulation.GetBoid(0);
    CLineFrame target;
    target.Create(16, 16, 32);
    sprite->AuxUpdate(reinterpret_cast<uintptr_t>(static_cast<CFrameInterface*>(&target)));
    const CBoid& after = simulation.GetBoid(0);
    EXPECT_NEAR(before.m_Speed / 90.0f, hypotf(after.m_X - before.m_X, after.m_Y - before.m_Y), 0.01f);
    EXPECT_EQ(40u, target.m_Lines.size());

    const float x = after.m_X;
    sprite->Draw(&target);
    EXPECT_EQ(x, simulation.GetBoid(0).m_X);
    EXPECT_EQ(80u, target.m_Lines.size());
}

namespace {

// Plankton on sequence 1 (4 frames at 60 a second), with the scene generators and their twins.
class PlanktonTest : public FlockingBehaviourTest
{
protected:
    void SetUp() override
    {
        FlockingBehaviourTest::SetUp();
        AddSequence("!None", spritetest::MakeSequence(1), 60.0f);
        m_Four = AddSequence("Four", spritetest::MakeSequence(4), 60.0f);
    }

    CPlanktonAI* NewPlankton(float minSpeed, float maxSpeed)
    {
        CPlanktonAI* plankton = new (__FILE__, __LINE__) CPlanktonAI;
        plankton->m_Sequence = m_Four;
        plankton->m_MinSpeed = minSpeed;
        plankton->m_MaxSpeed = maxSpeed;
        return plankton;
    }

    int32_t m_Four = 0;
};

} // namespace

// Velocity x, then y, in pixels per update, then x in 0..800 and y in 0..480, then the layer's
// random animation position: every draw from generator B.
TEST_F(PlanktonTest, InitDrawsVelocityPlaceAndAnimationFromB)
{
    SGeneratorTwins twins(31);
    CLayeredSprite* sprite = Carry(NewPlankton(6.0f, 30.0f));
    const float vx = twins.m_B.NextFloat(0.1f, 0.5f);
    const float vy = twins.m_B.NextFloat(0.1f, 0.5f);
    const int32_t x = twins.m_B.NextInRange(0, 800);
    const int32_t y = twins.m_B.NextInRange(0, 480);
    const float animation = twins.m_B.NextFloat(0.0f, 1.0f);
    twins.ExpectInStep();
    EXPECT_EQ(1.0f, sprite->m_Damping);
    EXPECT_FLOAT_EQ(vx, sprite->m_Velocity.x);
    EXPECT_FLOAT_EQ(vy, sprite->m_Velocity.y);
    EXPECT_EQ(float(x), sprite->m_Position.x);
    EXPECT_EQ(float(y), sprite->m_Position.y);
    EXPECT_EQ((CPoint{ x, y }), sprite->m_PixelPosition);
    ASSERT_EQ(1u, sprite->GetLayerCount());
    EXPECT_EQ(GetSequenceList()->GetItem(uint32_t(m_Four)), sprite->GetLayer(0)->GetSequence());
    EXPECT_EQ(animation, sprite->GetLayer(0)->GetPosition());

    // "Max Speed" below "Min Speed": the components lie between the two.
    CLayeredSprite* reversed = Carry(NewPlankton(60.0f, 6.0f));
    EXPECT_GE(reversed->m_Velocity.x, 0.1f);
    EXPECT_LE(reversed->m_Velocity.x, 1.0f);
}

// Past x 800 the plankton comes back at x 0 with a new y; past y 480 at y 0 with a new x; both
// bounds are judged by where it was, so crossing both ends at (random 0..800, 0).
TEST_F(PlanktonTest, DriftWrapsAtTheRightAndBottomBounds)
{
    const struct
    {
        const char* m_Case;
        float       m_X, m_Y;
        int         m_Wrap;         // 0 none, 1 right, 2 bottom, 3 both
    } cases[] = {
        { "at 800.0", 800.0f, 100.0f, 0 }, { "at 800.5", 800.5f, 100.0f, 1 }, { "at y 480.0", 300.0f, 480.0f, 0 },
        { "at y 480.5", 300.0f, 480.5f, 2 }, { "past both", 801.0f, 481.0f, 3 },
        { "off the left and top", -50.0f, -50.0f, 0 },
    };
    for (const auto& c : cases) {
        CPlanktonAI* plankton = NewPlankton(0.0f, 0.0f);
        CLayeredSprite* sprite = Carry(plankton);
        SGeneratorTwins twins(77);
        sprite->SetPosition(c.m_X, c.m_Y);
        const float layerBefore = sprite->GetLayer(0)->GetPosition();
        plankton->Update(sprite, 0);
        float x = c.m_X, y = c.m_Y;
        if (c.m_Wrap & 1) {
            x = 0.0f;
            y = float(twins.m_B.NextInRange(0, 480));
        }
        if (c.m_Wrap & 2) {
            y = 0.0f;
            x = float(twins.m_B.NextInRange(0, 800));
        }
        twins.ExpectInStep();
        EXPECT_EQ(x, sprite->m_Position.x) << c.m_Case;
        EXPECT_EQ(y, sprite->m_Position.y) << c.m_Case;
        EXPECT_EQ(CSprite::SRoundToPixel(x), sprite->m_PixelPosition.x) << c.m_Case;
        EXPECT_GE(x, 0.0f - (c.m_Wrap ? 0.0f : 50.0f)) << c.m_Case;
        EXPECT_NE(layerBefore, sprite->GetLayer(0)->GetPosition()) << c.m_Case << ": the layer loops";
    }
}

// With both speeds 0 the plankton stands still and only animates; with 30 pixels a second it
// drifts half a pixel each update on both axes.
TEST_F(PlanktonTest, SpeedsSetTheDrift)
{
    for (const float speed : { 0.0f, 30.0f }) {
        CLayeredSprite* sprite = Carry(NewPlankton(speed, speed));
        sprite->SetPosition(100.0f, 100.0f);
        std::vector<uint32_t> frames;
        for (int update = 0; update < 8; ++update) {
            sprite->Update();
            frames.push_back(sprite->GetLayer(0)->GetFrameIndex());
        }
        EXPECT_FLOAT_EQ(100.0f + 8.0f * speed / 60.0f, sprite->m_Position.x) << speed;
        EXPECT_FLOAT_EQ(100.0f + 8.0f * speed / 60.0f, sprite->m_Position.y) << speed;
        EXPECT_NE(frames[0], frames[1]) << speed << ": one frame per update at 60 a second";
    }
}

namespace {

std::vector<CSprite*> SpritesOf(CSpriteList* list)
{
    std::vector<CSprite*> sprites;
    for (CSprite* sprite = list->GetHead(); sprite; sprite = sprite->GetNext())
        sprites.push_back(sprite);
    return sprites;
}

} // namespace

// New schools always join the first depth list, without flipping the toggle that alternates
// the other new sprites between the lists.
TEST_F(FlockingBehaviourTest, SchoolsAlwaysJoinTheFirstDepthList)
{
    CSpriteList* front = m_Playfield->GetFrontSprites();
    auto school = [] {
        CLayeredSprite* sprite = new (__FILE__, __LINE__) CLayeredSprite;
        sprite->AddAI(new (__FILE__, __LINE__) CFlockingSimulationAI);
        return sprite;
    };
    CSprite* a = new (__FILE__, __LINE__) CSprite;
    CSprite* c = new (__FILE__, __LINE__) CSprite;
    CSprite* shown = new (__FILE__, __LINE__) CSprite;
    CSprite* waiting = school();
    CSprite* joining = school();
    for (CSprite* sprite : { a, waiting, joining, c })
        sprite->SetVisible(false);
    for (CSprite* sprite : { a, waiting, shown, joining, c })
        front->Add(sprite);
    EXPECT_TRUE(CFlockingSimulationAI::SIsSchool(joining));
    EXPECT_FALSE(CFlockingSimulationAI::SIsSchool(a));
    m_Playfield->UpdateSpriteLists();
    EXPECT_EQ(std::vector<CSprite*>({ waiting, shown }), SpritesOf(front));
    EXPECT_EQ(std::vector<CSprite*>({ joining, a }), SpritesOf(m_Playfield->GetMiddleSprites()));
    EXPECT_EQ(std::vector<CSprite*>({ c }), SpritesOf(m_Playfield->GetBackSprites()));
    EXPECT_TRUE(joining->GetFlags() & SPRITE_VISIBLE);
    EXPECT_EQ(1, CBrinewickPlayfield::GetPlacementToggle(1));

    // The waiting school joins the first list whatever the toggle says.
    CBrinewickPlayfield::SetPlacementToggle(1, 0);
    m_Playfield->UpdateSpriteLists();
    EXPECT_EQ(std::vector<CSprite*>({ waiting, joining, a }), SpritesOf(m_Playfield->GetMiddleSprites()));
    EXPECT_EQ(0, CBrinewickPlayfield::GetPlacementToggle(1));
}
