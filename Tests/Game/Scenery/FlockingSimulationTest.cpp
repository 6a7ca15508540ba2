// The school's simulation: its settings and their rebuilds, whom a boid sees, how it steers
// (cohesion, separation, alignment, wandering, the centre and the scene's band), how far it turns
// and moves, and how the school is drawn.
#include "FlockTestSupport.h"

#include "Formula.h"
#include "ListChoiceProperty.h"
#include "PropertyTypes.h"
#include "Sequence.h"
#include "SequenceList.h"
#include "TrackedAllocator.h"
#include "ValueProperties.h"

#include <math.h>
#include <string.h>

#include <memory>

using namespace BoardTestSupport;
using namespace FlockTestSupport;
using namespace SceneryTestSupport;

namespace {

constexpr float kAngleTolerance = 0.01f;    // the table functions' resolution, with room
// A turning rate that lets a boid take its desired heading in one update of kShortStep.
constexpr float kFreeTurning = 100000.0f;
constexpr float kShortStep = 0.001f;

bool IsWhite(const CPixelColor& color)
{
    return color.m_Red == 255 && color.m_Green == 255 && color.m_Blue == 255 && color.m_Alpha == 255;
}

float Distance(const CBoid& boid, float x, float y)
{
    return sqrtf((boid.m_X - x) * (boid.m_X - x) + (boid.m_Y - y) * (boid.m_Y - y));
}

// The smallest difference between two headings, ignoring whole turns.
float AngleBetween(float a, float b)
{
    float d = fmodf(fabsf(a - b), TWO_PI_F);
    return d > PI_F ? TWO_PI_F - d : d;
}

class FlockingSimulationTest : public FlockTest
{
protected:
    // The boid's heading after one short step with free turning: its desired heading.
    float DesiredAfterStep(CFlockingSimulation& simulation, uint32_t index)
    {
        simulation.m_TurningRate = kFreeTurning;
        simulation.Step(kShortStep);
        return simulation.GetBoid(index).m_Heading;
    }
};

} // namespace

TEST_F(FlockingSimulationTest, ClassRecordAndPropertiesInTheirOrder)
{
    CClassInfo* record = CFlockingSimulation::SGetClassInfo();
    EXPECT_STREQ("CFlockingSimulation", record->GetClassName());
    EXPECT_EQ(CObject::SGetClassInfo(), record->GetParent());
    EXPECT_EQ(CClassInfo::SComputeVersion(1.0f, 8, CObject::SGetClassInfo()), record->GetVersion());
    ASSERT_EQ((std::vector<std::string>{ "Sequence", "Num Boids", "Center Position", "Max Dist From Center", "Velocity",
                                         "Boid Perception Distance", "Too Close Ratio", "Turning Rate" }),
              OwnPropertyNames(record));
    CListProperty* sequence = dynamic_cast<CListProperty*>(record->FindProperty("Sequence"));
    ASSERT_NE(nullptr, sequence);
    EXPECT_EQ(static_cast<CVirtualArray*>(GetSequenceList()), sequence->GetList(nullptr));
    ASSERT_NE(nullptr, dynamic_cast<CUintProperty*>(record->FindProperty("Num Boids")));
    ASSERT_NE(nullptr, dynamic_cast<CPointProperty*>(record->FindProperty("Center Position")));

    const struct
    {
        const char* m_Name;
        float       m_Default, m_Min, m_Max, m_Step;
        const char* m_Label;
        float       m_ShownDefault;
    } floats[] = {
        { "Max Dist From Center", 300.0f, 0.0f, 1000.0f, 10.0f, "Pixels", 300.0f },
        { "Velocity", 125.0f, 0.0f, 1000.0f, 1.0f, "Pixels/Sec", 125.0f },
        { "Boid Perception Distance", 20.0f, 0.0f, 100.0f, 0.5f, "Pixels", 20.0f },
        { "Too Close Ratio", 0.5f, 0.0f, 0.8f, 1.0f, "Percent", 50.0f },
        { "Turning Rate", 6.2831855f, 0.0f, 31.415928f, 1.0f, "Degrees", 360.0f },
    };
    CFlockingSimulation simulation;
    for (const auto& c : floats) {
        CFloatProperty* property = dynamic_cast<CFloatProperty*>(record->FindProperty(c.m_Name));
        ASSERT_NE(nullptr, property) << c.m_Name;
        EXPECT_EQ(c.m_Default, property->GetDefault()) << c.m_Name;
        EXPECT_EQ(c.m_Min, property->GetMin()) << c.m_Name;
        EXPECT_EQ(c.m_Max, property->GetMax()) << c.m_Name;
        EXPECT_EQ(c.m_Step, property->GetStep()) << c.m_Name;
        EXPECT_STREQ(c.m_Label, property->GetSecondText()) << c.m_Name;
        EXPECT_NEAR(c.m_ShownDefault, property->GetDisplayValue(&simulation), 0.001f) << c.m_Name;
    }

    // Values read from text are held to the limits; a shown ratio is edited as a percentage.
    simulation.SetPropertyFromText("Too Close Ratio", CJString("3"), nullptr);
    EXPECT_EQ(0.8f, simulation.m_TooCloseRatio);
    simulation.SetPropertyFromText("Turning Rate", CJString("-2"), nullptr);
    EXPECT_EQ(0.0f, simulation.m_TurningRate);
    static_cast<CFloatProperty*>(record->FindProperty("Too Close Ratio"))
        ->SetValueFromFormulaText(&simulation, CJString("25"));
    EXPECT_FLOAT_EQ(0.25f, simulation.m_TooCloseRatio);
    static_cast<CFloatProperty*>(record->FindProperty("Turning Rate"))
        ->SetValueFromFormulaText(&simulation, CJString("180"));
    EXPECT_NEAR(PI_F, simulation.m_TurningRate, 0.0001f);
}

// Twenty boids over the disc of 300 pixels around (400, 300), each drawn as angle, radius,
// heading and speed factor from the shared generator, with the front layer's band.
TEST_F(FlockingSimulationTest, NewSimulationSpreadsTwentyBoidsOverTheDisc)
{
    CFlockingSimulation simulation;
    EXPECT_EQ(0, simulation.m_Sequence);
    EXPECT_TRUE(simulation.UsesFrontLayerLimits());
    EXPECT_EQ((CPoint{ 400, 300 }), simulation.m_Center);
    ASSERT_EQ(20u, simulation.GetBoidCount());
    EXPECT_EQ(20u * 4u, Draws());
    for (uint32_t i = 0; i < 20; ++i) {
        const CBoid& boid = simulation.GetBoid(i);
        const float angle = m_Twin.NextFloat(0.0f, TWO_PI_F);
        const float radius = m_Twin.NextFloat(0.0f, 300.0f);
        EXPECT_EQ(400.0f + radius * FastCos(angle), boid.m_X) << i;
        EXPECT_EQ(300.0f + radius * FastSin(angle), boid.m_Y) << i;
        EXPECT_EQ(m_Twin.NextFloat(0.0f, TWO_PI_F), boid.m_Heading) << i;
        EXPECT_EQ(boid.m_Heading, boid.m_DesiredHeading) << i;
        EXPECT_EQ(125.0f * m_Twin.NextFloat(0.85f, 1.25f), boid.m_Speed) << i;
        EXPECT_LE(Distance(boid, 400.0f, 300.0f), 300.0f) << i;
        EXPECT_GE(boid.m_Speed, 106.25f) << i;
        EXPECT_LT(boid.m_Speed, 156.25f) << i;
    }
    simulation.UseMidLayerLimits();
    EXPECT_FALSE(simulation.UsesFrontLayerLimits());
}

// "Num Boids" and "Velocity" rebuild the flock on every assignment, the same value included, by
// reading, copying or editing; the other settings leave the boids where they are.
TEST_F(FlockingSimulationTest, CountAndVelocityRebuildTheFlockOthersDoNot)
{
    CFlockingSimulation simulation;
    auto positions = [&] {
        std::vector<float> xs;
        for (uint32_t i = 0; i < simulation.GetBoidCount(); ++i)
            xs.push_back(simulation.GetBoid(i).m_X);
        return xs;
    };
    const struct
    {
        const char* m_Name;
        const char* m_Text;
        bool        m_Rebuilds;
    } cases[] = {
        { "Num Boids", "20", true },   { "Velocity", "125", true },
        { "Center Position", "100,100", false }, { "Max Dist From Center", "20", false },
        { "Boid Perception Distance", "30", false }, { "Too Close Ratio", "0.2", false },
        { "Turning Rate", "1", false },
    };
    for (const auto& c : cases) {
        const std::vector<float> before = positions();
        const uint32_t draws = Draws();
        simulation.SetPropertyFromText(c.m_Name, CJString(c.m_Text), nullptr);
        EXPECT_EQ(c.m_Rebuilds, before != positions()) << c.m_Name;
        EXPECT_EQ(c.m_Rebuilds ? draws + 4 * 20 : draws, Draws()) << c.m_Name;
    }
    // The rebuild uses the settings of the moment: a 20-pixel disc around (100, 100).
    simulation.SetPropertyFromText("Velocity", CJString("40"), nullptr);
    for (uint32_t i = 0; i < simulation.GetBoidCount(); ++i) {
        EXPECT_LE(Distance(simulation.GetBoid(i), 100.0f, 100.0f), 20.0f) << i;
        EXPECT_GE(simulation.GetBoid(i).m_Speed, 34.0f) << i;
        EXPECT_LT(simulation.GetBoid(i).m_Speed, 50.0f) << i;
    }

    simulation.SetPropertyFromText("Num Boids", CJString("3"), nullptr);
    EXPECT_EQ(3u, simulation.GetBoidCount());
    simulation.SetPropertyFromText("Num Boids", CJString("0"), nullptr);
    EXPECT_EQ(0u, simulation.GetBoidCount());
    simulation.Step(0.1f);      // an empty school steps and draws nothing
    // A count from a file sizes an allocation: above 10,000 it is 10,000.
    simulation.SetPropertyFromText("Num Boids", CJString("4000000000"), nullptr);
    EXPECT_EQ(10000u, simulation.m_NumBoids);
    EXPECT_EQ(10000u, simulation.GetBoidCount());

    // A copy goes through the setters too: the clone is rebuilt, not a copy of the positions.
    CFlockingSimulation source;
    source.SetPropertyFromText("Num Boids", CJString("5"), nullptr);
    std::unique_ptr<CObject> clone(source.Clone(__FILE__, __LINE__));
    CFlockingSimulation* copy = CheckedCastOrNull<CFlockingSimulation>(clone.get());
    ASSERT_NE(nullptr, copy);
    ASSERT_EQ(5u, copy->GetBoidCount());
    EXPECT_NE(source.GetBoid(0).m_X, copy->GetBoid(0).m_X);
}

// Whom a boid sees: another boid less than 50 pixels away (squared distance below 2500), not at
// exactly its place, within 105 degrees either side of its heading. Seen through the draws: a
// boid that sees nobody draws a fresh heading.
TEST_F(FlockingSimulationTest, NeighboursAreCloseAndInTheFieldOfView)
{
    const float degree = PI_F / 180.0f;
    const struct
    {
        const char* m_Case;
        float       m_Heading;      // of the boid at (400, 300)
        float       m_DX, m_DY;     // the other boid's offset
        bool        m_Seen;
    } cases[] = {
        { "ahead", 0.0f, 20.0f, 0.0f, true },
        { "straight behind", 0.0f, -20.0f, 0.0f, false },
        { "100 degrees to the right", 0.0f, 20.0f * cosf(100 * degree), 20.0f * sinf(100 * degree), true },
        { "100 degrees to the left", 0.0f, 20.0f * cosf(100 * degree), -20.0f * sinf(100 * degree), true },
        { "110 degrees to the left", 0.0f, 20.0f * cosf(110 * degree), -20.0f * sinf(110 * degree), false },
        { "behind across the zero heading", 6.2f, -20.0f, 1.0f, false },
        { "ahead across the zero heading", 6.2f, 20.0f, -1.0f, true },
        { "ahead, heading just below a turn", 0.1f, 20.0f, -2.0f, true },
        { "at 49.9 pixels", 0.0f, 49.9f, 0.0f, true },
        { "at 50 pixels", 0.0f, 50.0f, 0.0f, false },
        { "at exactly the same place", 0.0f, 0.0f, 0.0f, false },
        { "same x, another y", HALF_PI_F, 0.0f, 0.001f, true },
    };
    for (const auto& c : cases) {
        CFlockingSimulation simulation;
        simulation.m_TurningRate = 0.0f;
        // The other boid looks straight away, so it sees nobody and draws once.
        float away = atan2f(c.m_DY, c.m_DX);
        away = away < 0.0f ? away + TWO_PI_F : away;
        Layout(simulation, { { 400.0f, 300.0f, c.m_Heading, 100.0f },
                             { 400.0f + c.m_DX, 300.0f + c.m_DY, away, 100.0f } });
        Seed(5);
        simulation.Step(0.0f);
        EXPECT_EQ(c.m_Seen ? 1u : 2u, Draws()) << c.m_Case;
    }
}

// The view of many boids, near its edges above all, is exactly the bearing rule: the table
// arctangent of the offset less the heading, brought into [-π, π], below 105 degrees.
TEST_F(FlockingSimulationTest, FieldOfViewFollowsTheBearingRule)
{
    CFlockingSimulation simulation;
    simulation.m_TurningRate = 0.0f;
    CRandomGenerator cases;
    cases.Seed(606);
    uint32_t seen = 0, edge = 0;
    for (int i = 0; i < 20000; ++i) {
        const float heading = cases.NextFloat(0.0f, TWO_PI_F);
        // Half the offsets lie within 0.02 radians of an edge of the view.
        float angle = heading + cases.NextFloat(-PI_F, PI_F);
        if (i % 2 == 0) {
            angle = heading + (i % 4 == 0 ? 1.0f : -1.0f) * (1.8325957f + cases.NextFloat(-0.02f, 0.02f));
            ++edge;
        }
        const float distance = cases.NextFloat(0.5f, 49.9f);
        const float dx = distance * cosf(angle);
        const float dy = distance * sinf(angle);
        if (dx == 0.0f && dy == 0.0f)
            continue;
        float bearing = FastAtan2(dy, dx) - heading;
        bearing = bearing > PI_F ? bearing - TWO_PI_F : bearing < -PI_F ? bearing + TWO_PI_F : bearing;
        const bool expected = fabsf(bearing) < 1.8325957f;
        seen += expected ? 1 : 0;
        // The other boid looks straight away: it never sees the first.
        float away = FastAtan2(dy, dx);
        away = away < 0.0f ? away + TWO_PI_F : away;
        Layout(simulation, { { 400.0f, 300.0f, heading, 0.0f }, { 400.0f + dx, 300.0f + dy, away, 0.0f } });
        Seed(5);
        simulation.Step(0.0f);
        ASSERT_EQ(expected ? 1u : 2u, Draws()) << i << ": heading " << heading << ", offset " << dx << "," << dy;
    }
    EXPECT_GT(seen, 5000u);
    EXPECT_LT(seen, 15000u);
    EXPECT_EQ(10000u, edge);
}

// Cohesion towards the neighbours' mean position plus the mean heading; a neighbour closer than
// perception x ratio replaces cohesion by the way away from the nearest such one (the first of
// equals); the mean heading is the plain mean of the numbers.
TEST_F(FlockingSimulationTest, CohesionSeparationAndAlignmentSteer)
{
    {
        SCOPED_TRACE("cohesion plus alignment");
        CFlockingSimulation simulation;
        Layout(simulation, { { 400.0f, 300.0f, 0.0f, 60.0f },
                             { 420.0f, 320.0f, HALF_PI_F, 60.0f },
                             { 420.0f, 340.0f, HALF_PI_F, 60.0f } });
        // (20, 30) normalised plus (0, 1).
        EXPECT_NEAR(atan2f(30.0f / sqrtf(1300.0f) + 1.0f, 20.0f / sqrtf(1300.0f)), DesiredAfterStep(simulation, 0),
                    kAngleTolerance);
    }
    {
        SCOPED_TRACE("the nearest too-close neighbour, the first of equals");
        CFlockingSimulation simulation;
        Layout(simulation, { { 400.0f, 300.0f, 0.0f, 60.0f },
                             { 420.0f, 320.0f, HALF_PI_F, 60.0f },
                             { 407.0f, 300.0f, 0.0f, 60.0f },
                             { 405.0f, 300.0f, HALF_PI_F, 60.0f },
                             { 400.0f, 305.0f, HALF_PI_F, 60.0f } });
        // Away from (405, 300): (-1, 0), plus the mean heading (3 x π/2) / 4 = 3π/8.
        const float mean = 3.0f * HALF_PI_F / 4.0f;
        EXPECT_NEAR(atan2f(sinf(mean), cosf(mean) - 1.0f), DesiredAfterStep(simulation, 0), kAngleTolerance);
    }
    {
        SCOPED_TRACE("a smaller ratio makes none of them too close");
        CFlockingSimulation simulation;
        simulation.m_TooCloseRatio = 0.2f;      // 4 pixels
        Layout(simulation, { { 400.0f, 300.0f, 0.0f, 60.0f }, { 405.0f, 300.0f, HALF_PI_F, 60.0f } });
        // Cohesion (1, 0) plus (0, 1).
        EXPECT_NEAR(PI_F / 4.0f, DesiredAfterStep(simulation, 0), kAngleTolerance);
    }
    {
        SCOPED_TRACE("headings 0.1 and 6.2 average to 3.15");
        CFlockingSimulation simulation;
        // Neighbours on both sides: the cohesion vector is zero, the mean heading alone steers.
        Layout(simulation, { { 400.0f, 300.0f, HALF_PI_F, 60.0f },
                             { 420.0f, 300.0f, 0.1f, 60.0f },
                             { 380.0f, 300.0f, 6.2f, 60.0f } });
        EXPECT_NEAR(3.15f, DesiredAfterStep(simulation, 0), kAngleTolerance);
    }
}

// Without neighbours each update draws a fresh direction and turns towards it by at most
// "Turning Rate" x dt, then moves at the boid's own speed.
TEST_F(FlockingSimulationTest, LoneBoidWandersWithinTheTurnLimit)
{
    CFlockingSimulation simulation;
    const float dt = 1.0f / 60.0f;
    Layout(simulation, { { 400.0f, 300.0f, 1.0f, 120.0f } });
    Seed(2);
    const float limit = simulation.m_TurningRate * dt;
    for (int update = 0; update < 50; ++update) {
        const CBoid before = simulation.GetBoid(0);
        const float desired = m_Twin.NextFloat(0.0f, TWO_PI_F);
        float turn = desired - before.m_Heading;
        turn = turn > PI_F ? turn - TWO_PI_F : turn < -PI_F ? turn + TWO_PI_F : turn;
        turn = fmaxf(-limit, fminf(limit, turn));
        float expected = before.m_Heading + turn;
        expected = expected < 0.0f ? expected + TWO_PI_F : expected >= TWO_PI_F ? expected - TWO_PI_F : expected;
        simulation.Step(dt);
        const CBoid& after = simulation.GetBoid(0);
        ASSERT_EQ(uint32_t(update + 1), Draws());
        EXPECT_FLOAT_EQ(expected, after.m_Heading) << update;
        EXPECT_EQ(after.m_Heading, after.m_DesiredHeading);
        EXPECT_EQ(120.0f, after.m_Speed);
        EXPECT_NEAR(2.0f, Distance(after, before.m_X, before.m_Y), 0.01f) << "120 pixels a second for 1/60 s";
        EXPECT_NEAR(after.m_Heading, atan2f(after.m_Y - before.m_Y, after.m_X - before.m_X) +
                                         (after.m_Y < before.m_Y ? TWO_PI_F : 0.0f), kAngleTolerance);
    }
}

// A busy school for many updates: no heading ever turns by more than the limit, and every
// heading stays in [0, 2π), also one a hair above 0 turned down by exactly the limit.
TEST_F(FlockingSimulationTest, HeadingsTurnWithinTheLimitAndStayInOneTurn)
{
    CFlockingSimulation simulation;
    simulation.SetPropertyFromText("Num Boids", CJString("60"), nullptr);
    simulation.m_MaxDistFromCenter = 60.0f;
    const float dt = 1.0f / 60.0f;
    const float limit = simulation.m_TurningRate * dt;
    for (int update = 0; update < 300; ++update) {
        std::vector<float> before;
        for (uint32_t i = 0; i < simulation.GetBoidCount(); ++i)
            before.push_back(simulation.GetBoid(i).m_Heading);
        simulation.Step(dt);
        for (uint32_t i = 0; i < simulation.GetBoidCount(); ++i) {
            const float heading = simulation.GetBoid(i).m_Heading;
            ASSERT_GE(heading, 0.0f) << update << " " << i;
            ASSERT_LT(heading, TWO_PI_F) << update << " " << i;
            ASSERT_LE(AngleBetween(heading, before[i]), limit + 1e-5f) << update << " " << i;
        }
    }

    // Heading just above 0 and turned down by the whole limit (the band sends it straight up):
    // the sum lands a hair below 0, which plus one turn rounds to a whole turn.
    const float hair = limit - 1e-7f;
    Layout(simulation, { { 400.0f, 590.0f, hair, 60.0f } });
    simulation.Step(dt);
    EXPECT_GE(simulation.GetBoid(0).m_Heading, 0.0f);
    EXPECT_LT(simulation.GetBoid(0).m_Heading, TWO_PI_F);
}

// The centre pulls a boid outside "Max Dist From Center" back over whatever it wanted; the band
// of the current definition overrides both; a boid on a line is left alone.
TEST_F(FlockingSimulationTest, CentreAndBandOverrideTheFlock)
{
    UseDefinition("Front Min Distance From Top=60.9\r\nFront Distance From Bottom=150.7\r\n"
                  "Mid Min Distance From Top=200\r\nMid Distance From Bottom=250\r\n");
    const struct
    {
        const char* m_Case;
        float       m_X, m_Y;
        bool        m_MidLayer;
        float       m_Desired;      // < 0: the random draw, not overridden
    } cases[] = {
        { "far right of the centre", 750.0f, 300.0f, false, PI_F },
        { "inside the band near its top", 400.0f, 61.0f, false, -1.0f },
        { "below the front band's bottom (450) and far out", 790.0f, 451.0f, false, 3.0f * HALF_PI_F },
        { "exactly on the bottom line", 400.0f, 450.0f, false, -1.0f },
        { "above the top line (60)", 400.0f, 59.5f, false, HALF_PI_F },
        { "exactly on the top line", 400.0f, 60.0f, false, -1.0f },
        { "inside the front band, above the mid band", 400.0f, 150.0f, false, -1.0f },
        { "above the mid band (200)", 400.0f, 150.0f, true, HALF_PI_F },
        { "below the mid band (350)", 400.0f, 360.0f, true, 3.0f * HALF_PI_F },
    };
    for (const auto& c : cases) {
        CFlockingSimulation simulation;
        if (c.m_MidLayer)
            simulation.UseMidLayerLimits();
        Layout(simulation, { { c.m_X, c.m_Y, 1.0f, 60.0f } });
        Seed(3);
        const float random = m_Twin.NextFloat(0.0f, TWO_PI_F);
        EXPECT_NEAR(c.m_Desired < 0.0f ? random : c.m_Desired, DesiredAfterStep(simulation, 0), kAngleTolerance)
            << c.m_Case;
    }
}

// The band's bottom line is the screen height (read once) less the distance, unless that would
// not raise it: then the screen's bottom.
TEST_F(FlockingSimulationTest, BottomLineIsTheScreenHeightLessTheDistance)
{
    UseDefinition("");
    CBackgroundDefinition* definition = m_Playfield->GetBackgroundDefinition();
    const struct
    {
        float   m_Distance;
        float   m_Y;
        bool    m_HeadsUp;
    } cases[] = {
        { 100.0f, 501.0f, true }, { 100.0f, 499.0f, false }, { 100.9f, 499.5f, false }, { 0.0f, 599.0f, false },
        { 0.0f, 601.0f, true }, { -30.0f, 599.0f, false }, { 700.0f, 599.0f, false }, { 600.0f, 1.0f, true },
    };
    for (const auto& c : cases) {
        definition->m_FrontDistanceFromBottom = c.m_Distance;
        CFlockingSimulation simulation;
        Layout(simulation, { { 400.0f, c.m_Y, 1.0f, 60.0f } });
        simulation.m_Center = CPoint{ 400, int32_t(c.m_Y) };
        Seed(4);
        const float random = m_Twin.NextFloat(0.0f, TWO_PI_F);
        EXPECT_NEAR(c.m_HeadsUp ? 3.0f * HALF_PI_F : random, DesiredAfterStep(simulation, 0), kAngleTolerance)
            << c.m_Distance << " at " << c.m_Y;
    }

    // The height was read at the first update and is kept, whatever the screen does later.
    DestroyScreenFrame();
    definition->m_FrontDistanceFromBottom = 100.0f;
    CFlockingSimulation simulation;
    Layout(simulation, { { 400.0f, 499.0f, 1.0f, 60.0f } });
    simulation.m_Center = CPoint{ 400, 499 };
    Seed(4);
    EXPECT_NEAR(m_Twin.NextFloat(0.0f, TWO_PI_F), DesiredAfterStep(simulation, 0), kAngleTolerance);
}

// A school spawned while the playfield has no background definition (an empty definition list),
// or with no playfield at all, keeps to the definitions' default band: 40 from the top, 100 from
// the bottom.
TEST_F(FlockingSimulationTest, WithoutADefinitionTheDefaultBandHolds)
{
    ASSERT_EQ(nullptr, m_Playfield->GetBackgroundDefinition());
    for (CBrinewickPlayfield* playfield : { m_Playfield, static_cast<CBrinewickPlayfield*>(nullptr) }) {
        SetCurrentPlayfield(playfield);
        const struct
        {
            float   m_Y;
            float   m_Desired;      // < 0: the random draw
        } cases[] = { { 39.0f, HALF_PI_F }, { 41.0f, -1.0f }, { 499.0f, -1.0f }, { 501.0f, 3.0f * HALF_PI_F } };
        for (const auto& c : cases) {
            CFlockingSimulation simulation;
            Layout(simulation, { { 400.0f, c.m_Y, 1.0f, 60.0f } });
            simulation.m_Center = CPoint{ 400, int32_t(c.m_Y) };
            Seed(8);
            const float random = m_Twin.NextFloat(0.0f, TWO_PI_F);
            EXPECT_NEAR(c.m_Desired < 0.0f ? random : c.m_Desired, DesiredAfterStep(simulation, 0), kAngleTolerance)
                << (playfield ? "no definition" : "no playfield") << " at " << c.m_Y;
        }
    }
    SetCurrentPlayfield(m_Playfield);
}

// Boids are updated one after another on the same array: a later boid sees where an earlier
// one has already moved this step.
TEST_F(FlockingSimulationTest, LaterBoidsSeeEarlierBoidsMoved)
{
    CFlockingSimulation simulation;
    simulation.m_TurningRate = 0.0f;
    // Boid 0 swims 2 pixels right, from 50.5 to 48.5 pixels short of boid 1, which faces it.
    Layout(simulation, { { 400.0f, 300.0f, 0.0f, 120.0f }, { 450.5f, 300.0f, PI_F, 120.0f } });
    Seed(1);
    simulation.Step(1.0f / 60.0f);
    EXPECT_EQ(1u, Draws()) << "boid 0 saw nobody, boid 1 saw boid 0 at its new place";
    EXPECT_NEAR(402.0f, simulation.GetBoid(0).m_X, 0.01f);

    // Boid 0 swimming away leaves boid 1 blind too.
    Layout(simulation, { { 452.5f, 300.0f, 0.0f, 120.0f }, { 400.0f, 300.0f, 0.0f, 120.0f } });
    Seed(1);
    simulation.Step(1.0f / 60.0f);
    EXPECT_EQ(2u, Draws()) << "boid 0 swam away first";
}

// Scattering puts every boid within half a pixel of the point and keeps headings and speeds; the
// gathered school then sees itself (so nobody draws a fresh heading).
TEST_F(FlockingSimulationTest, ScatterGathersTheSchoolAtAPoint)
{
    CFlockingSimulation simulation;
    std::vector<std::pair<float, float>> kept;
    for (uint32_t i = 0; i < 20; ++i)
        kept.emplace_back(simulation.GetBoid(i).m_Heading, simulation.GetBoid(i).m_Speed);
    Seed(9);
    simulation.ScatterAt(CPoint{ 100, 200 });
    EXPECT_EQ(40u, Draws());
    for (uint32_t i = 0; i < 20; ++i) {
        const CBoid& boid = simulation.GetBoid(i);
        const float angle = m_Twin.NextFloat(0.0f, TWO_PI_F);
        const float radius = m_Twin.NextFloat(0.0f, 0.5f);
        EXPECT_EQ(100.0f + radius * FastCos(angle), boid.m_X) << i;
        EXPECT_LT(Distance(boid, 100.0f, 200.0f), 0.5f + 1e-4f) << i;
        EXPECT_EQ(kept[i].first, boid.m_Heading) << i;
        EXPECT_EQ(kept[i].second, boid.m_Speed) << i;
    }
    // Standing still (dt 0), each boid sees every other within 105 degrees of its heading, so
    // only a boid with all the others behind it draws a fresh heading.
    uint32_t blind = 0;
    for (uint32_t i = 0; i < 20; ++i) {
        const CBoid& a = simulation.GetBoid(i);
        bool sees = false;
        for (uint32_t j = 0; j < 20; ++j) {
            const CBoid& b = simulation.GetBoid(j);
            if (a.m_X != b.m_X || a.m_Y != b.m_Y)
                sees = sees || AngleBetween(atan2f(b.m_Y - a.m_Y, b.m_X - a.m_X), a.m_Heading) < 1.8325957f;
        }
        blind += sees ? 0 : 1;
    }
    EXPECT_LT(blind, 20u);
    const uint32_t draws = Draws();
    simulation.Step(0.0f);
    EXPECT_EQ(blind, Draws() - draws);
}

// Large schools find their neighbours through a grid of cells, small ones by scanning the school:
// both give bit for bit the same school, step after step, for random schools packed close or
// spread thin, gathered at a point, straddling the band, spread over millions of pixels (edge
// cells), on a lattice with neighbours exactly on the radius, with a boid out of the finite range
// from the start or swimming out of it (the scan then decides), and with other perception settings.
TEST_F(FlockingSimulationTest, GridSearchFindsWhatTheScanFinds)
{
    struct CRestoreGrid
    {
        ~CRestoreGrid() { CFlockingSimulation::SSetGridMinimumBoids(CFlockingSimulation::kGridMinimumBoids); }
    } restore;
    enum EShape { kDisc, kPacked, kPoint, kBand, kHuge, kNotFinite, kSwimsToInfinity, kLattice };
    const struct
    {
        EShape      m_Shape;
        uint32_t    m_Boids;
        float       m_Perception;
        float       m_TooClose;
        int         m_Steps;
    } cases[] = {
        { kDisc, 300, 20.0f, 0.5f, 120 },  { kDisc, 60, 20.0f, 0.5f, 200 },   { kPacked, 400, 20.0f, 0.5f, 60 },
        { kPoint, 200, 20.0f, 0.5f, 60 },  { kBand, 250, 45.0f, 0.8f, 100 },  { kDisc, 150, 100.0f, 0.1f, 100 },
        { kHuge, 200, 20.0f, 0.5f, 20 },   { kNotFinite, 120, 20.0f, 0.5f, 10 },
        { kSwimsToInfinity, 120, 20.0f, 0.5f, 10 }, { kLattice, 100, 20.0f, 0.5f, 5 },
    };
    CRandomGenerator shapes;
    for (const auto& c : cases) {
        shapes.Seed(uint32_t(c.m_Shape) * 1000u + c.m_Boids);
        std::vector<SBoidPlace> places;
        for (uint32_t i = 0; i < c.m_Boids; ++i) {
            const float spread = c.m_Shape == kPacked ? 40.0f : c.m_Shape == kPoint ? 0.0f : 300.0f;
            SBoidPlace place = { 400.0f + shapes.NextFloat(-spread, spread), 300.0f + shapes.NextFloat(-spread, spread),
                                 shapes.NextFloat(0.0f, TWO_PI_F), shapes.NextFloat(80.0f, 160.0f) };
            if (c.m_Shape == kBand)
                place.m_Y = shapes.NextFloat(0.0f, 80.0f) + (i % 2 ? 0.0f : 460.0f);
            // 30 by 40 apart: diagonal neighbours exactly 50 away, on the radius.
            if (c.m_Shape == kLattice) {
                place.m_X = 250.0f + 30.0f * float(i % 10);
                place.m_Y = 100.0f + 40.0f * float(i / 10);
            }
            if (c.m_Shape == kHuge && i % 3 == 0)
                place.m_X = shapes.NextFloat(-3.0e6f, 3.0e6f);
            // Whole and half pixels apart: differences of exactly 50 and neighbours on cell edges.
            if (i % 7 == 0 && c.m_Shape != kPoint && c.m_Shape != kLattice) {
                place.m_X = float(int(place.m_X)) + (i % 2 ? 0.5f : 0.0f);
                place.m_Y = float(int(place.m_Y));
            }
            places.push_back(place);
        }
        if (c.m_Shape == kPacked)
            places[5] = places[9];          // two boids at one place
        if (c.m_Shape == kNotFinite) {
            places[3].m_X = NAN;
            places[8].m_Y = INFINITY;
        }
        if (c.m_Shape == kSwimsToInfinity) {
            // They move out of the finite numbers during the first step.
            places[40].m_Speed = INFINITY;
            places[80].m_Speed = NAN;
        }
        auto run = [&](uint32_t gridMinimum, std::vector<CBoid>& states, uint32_t& draws) {
            CFlockingSimulation::SSetGridMinimumBoids(gridMinimum);
            CFlockingSimulation simulation;
            simulation.m_PerceptionDistance = c.m_Perception;
            simulation.m_TooCloseRatio = c.m_TooClose;
            Layout(simulation, places);
            Seed(77);
            const uint32_t before = Draws();
            for (int step = 0; step < c.m_Steps; ++step) {
                simulation.Step(1.0f / 60.0f);
                for (uint32_t i = 0; i < simulation.GetBoidCount(); ++i)
                    states.push_back(simulation.GetBoid(i));
            }
            draws = Draws() - before;
        };
        std::vector<CBoid> scanned, gridded;
        uint32_t scanDraws = 0, gridDraws = 0;
        run(0xFFFFFFFFu, scanned, scanDraws);
        run(0, gridded, gridDraws);
        EXPECT_EQ(scanDraws, gridDraws) << "case " << c.m_Shape << "/" << c.m_Boids;
        ASSERT_EQ(scanned.size(), gridded.size());
        size_t differences = 0;
        for (size_t k = 0; k < scanned.size(); ++k)
            differences += memcmp(&scanned[k], &gridded[k], sizeof(CBoid)) != 0 ? 1 : 0;
        EXPECT_EQ(0u, differences) << "case " << c.m_Shape << "/" << c.m_Boids << ": first at boid-step "
                                   << [&] {
                                          size_t k = 0;
                                          while (k < scanned.size() && !memcmp(&scanned[k], &gridded[k], sizeof(CBoid)))
                                              ++k;
                                          return k;
                                      }();
        // The schools mingle: the grid is tested with neighbours found, not only without.
        EXPECT_LT(scanDraws, c.m_Boids * uint32_t(c.m_Steps)) << "case " << c.m_Shape;
    }
}

// Once the shared neighbour list has grown, stepping allocates nothing.
TEST_F(FlockingSimulationTest, StepsAfterTheFirstAllocateNothing)
{
    CFlockingSimulation simulation;
    simulation.SetPropertyFromText("Num Boids", CJString("640"), nullptr);
    simulation.ScatterAt(CPoint{ 400, 300 });
    simulation.Step(1.0f / 60.0f);
    const uint32_t allocations = GetAllocationCounter();
    for (int update = 0; update < 20; ++update)
        simulation.Step(1.0f / 60.0f);
    EXPECT_EQ(allocations, GetAllocationCounter());
}

namespace {

// Drawing: sequences "!None" (0), "Eight" (8 frames), "Empty" (no frames).
class FlockDrawTest : public FlockingSimulationTest
{
protected:
    void SetUp() override
    {
        FlockingSimulationTest::SetUp();
        AddSequence("!None", spritetest::MakeSequence(1), 10.0f);
        for (int i = 0; i < 8; ++i)
            m_Frames.push_back(spritetest::MakeSolidFrame(2, 2, CPixelColor(i, 0, 0, 255)));
        m_Eight = AddSequence("Eight", spritetest::MakeSequence({ m_Frames[0], m_Frames[1], m_Frames[2], m_Frames[3],
                                                                  m_Frames[4], m_Frames[5], m_Frames[6], m_Frames[7] }),
                              10.0f);
        m_Empty = AddSequence("Empty", spritetest::MakeSequence(0), 10.0f);
        m_Target.Create(64, 64, 32);
    }

    std::vector<CFrame*> m_Frames;
    int32_t m_Eight = 0;
    int32_t m_Empty = 0;
    CLineFrame m_Target;
};

} // namespace

TEST_F(FlockDrawTest, HeadingChoosesTheFrame)
{
    CFlockingSimulation simulation;
    simulation.SetSequence(m_Eight);
    EXPECT_EQ(m_Eight, simulation.m_Sequence);
    const float justBelowTurn = nextafterf(TWO_PI_F, 0.0f);
    Layout(simulation, { { 10.0f, 10.0f, 0.0f, 1.0f },
                         { 10.5f, 20.0f, HALF_PI_F, 1.0f },
                         { -2.5f, 30.5f, justBelowTurn, 1.0f },
                         { 11.0f, 12.0f, PI_F, 1.0f } });
    simulation.Draw(&m_Target);
    ASSERT_EQ(4u, m_Target.m_Blits.size());
    EXPECT_TRUE(m_Target.m_BlitXs.empty());
    CSequence* sequence = GetSequenceList()->GetItem(uint32_t(m_Eight));
    const struct
    {
        uint32_t m_Frame;
        int      m_X, m_Y;      // rounded, halves away from zero
    } expected[] = { { 0, 10, 10 }, { 2, 11, 20 }, { 7, -3, 31 }, { 4, 11, 12 } };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(m_Frames[expected[i].m_Frame], m_Target.m_Blits[i].m_Source) << i;
        EXPECT_EQ(expected[i].m_X, m_Target.m_Blits[i].m_Destination.left) << i;
        EXPECT_EQ(expected[i].m_Y, m_Target.m_Blits[i].m_Destination.top) << i;
        EXPECT_EQ(sequence->GetBlitType(), m_Target.m_Blits[i].m_Type) << i;
    }

    // With 3 frames the heading just below a whole turn gives 3.0 in single precision: the
    // count is taken off again, frame 0.
    CSequence* three = spritetest::MakeSequence(3);
    simulation.SetSequence(AddSequence("Three", three, 10.0f));
    Layout(simulation, { { 1.0f, 1.0f, justBelowTurn, 1.0f } });
    m_Target.m_Blits.clear();
    simulation.Draw(&m_Target);
    ASSERT_EQ(1u, m_Target.m_Blits.size());
    EXPECT_EQ(three->GetFrame(0), m_Target.m_Blits[0].m_Source);

    // With the sub-pixel switch the frame goes through BlitX at the float position, unscaled.
    simulation.SetSequence(m_Eight);
    Layout(simulation, { { 10.0f, 10.0f, 0.0f, 1.0f },
                         { 10.5f, 20.0f, HALF_PI_F, 1.0f },
                         { -2.5f, 30.5f, justBelowTurn, 1.0f },
                         { 11.0f, 12.0f, PI_F, 1.0f } });
    SetSubPixelSpriteSwitch(1);
    simulation.Draw(&m_Target);
    ASSERT_EQ(4u, m_Target.m_BlitXs.size());
    const CBlitXParams& params = m_Target.m_BlitXs[1];
    EXPECT_EQ(m_Frames[2], params.m_Source);
    EXPECT_EQ(10.5f, params.m_X);
    EXPECT_EQ(20.0f, params.m_Y);
    EXPECT_EQ(0.0f, params.m_Angle);
    EXPECT_EQ(1.0f, params.m_ScaleX);
    EXPECT_EQ(1.0f, params.m_ScaleY);
    EXPECT_TRUE(IsWhite(params.m_Tint));
}

// Sequence 0 draws each boid as a white arrow of two anti-aliased lines; a sequence without
// frames, or an index past the list's end, draws nothing.
TEST_F(FlockDrawTest, DebugArrowsAndMissingFrames)
{
    CFlockingSimulation simulation;
    Layout(simulation, { { 20.0f, 30.0f, 0.0f, 1.0f }, { 40.0f, 50.0f, HALF_PI_F, 1.0f } });
    simulation.Draw(&m_Target);
    ASSERT_EQ(4u, m_Target.m_Lines.size());
    const std::vector<std::vector<float>> lines = {
        { 25.0f, 30.0f, 10.0f, 30.0f, 1.0f }, { 20.0f, 28.0f, 20.0f, 32.0f, 1.0f },
        { 40.0f, 55.0f, 40.0f, 40.0f, 1.0f }, { 42.0f, 50.0f, 38.0f, 50.0f, 1.0f },
    };
    for (size_t i = 0; i < 4; ++i) {
        for (size_t k = 0; k < 5; ++k)
            EXPECT_NEAR(lines[i][k], m_Target.m_Lines[i][k], 0.01f) << i << " " << k;
        EXPECT_TRUE(IsWhite(m_Target.m_Colors[i])) << i;
    }
    EXPECT_TRUE(m_Target.m_Blits.empty());

    for (int32_t index : { m_Empty, int32_t(GetSequenceList()->GetCount()), 1000, -1 }) {
        simulation.SetSequence(index);
        simulation.Draw(&m_Target);
        EXPECT_TRUE(m_Target.m_Blits.empty()) << index;
        EXPECT_EQ(4u, m_Target.m_Lines.size()) << index;
    }
}
