/*
 * Exercises the polygon collision routines from the bottom up: angle, edge and segment helpers
 * first, then a moving point against an edge, whole polygons against each other, overlap tests and
 * a moving circle. The moving tests share one pattern: a contact starts at fraction 1, a call
 * lowers it when something is struck sooner, and the fraction says how much of the displacement
 * was covered. Moving points stop 1 unit short of an edge, which is where most expected numbers
 * come from. Overlap tolerance and the collision recorder are global switches, so the tests that
 * turn them on also turn them off.
 */
#include "PolygonCollision.h"
#include "SpritesTestSupport.h"
#include "TestIsolation.h"

#include "MathUtil.h"
#include "PerformanceMonitorList.h"

#include <gtest/gtest.h>

#include <math.h>

using namespace spritestest;

namespace {

// The constant exists so that AddReset runs during static initialization. The recorder is a
// singleton whose counts and records would otherwise carry over from one test to the next.
const bool s_RecorderReset = TestIsolation::AddReset([] { CCollisionRecorder::SGet().Clear(); });

// Init runs first so that every other member has its starting value before the displacement is
// set.
CCollisionMotion Motion(float dx, float dy)
{
    CCollisionMotion motion;
    motion.Init();
    motion.SetDisplacement({ dx, dy });
    return motion;
}

// Init leaves the fraction at 1, the full motion, which the checks after a miss rely on. A call
// replaces a contact just for a smaller fraction, so a contact that has recorded a strike must be
// renewed before the next case.
CCollisionContact NoContact()
{
    CCollisionContact contact;
    contact.Init();
    return contact;
}

// A wall along x = 0 from y = 10 down to y = -10: its normal faces -x.
void Wall(CPolygon2D& wall)
{
    Fill(wall, { { 0, 10 }, { 0, -10 } });
}

} // namespace

TEST(PolygonCollision, AnglesAndDistances)
{
    // Angles run from 0 up to a full turn, so straight along -y gives three quarter turns and not
    // minus one quarter.
    EXPECT_FLOAT_EQ(DirectionAngle({ 0, -1 }), 3.0f * HALF_PI_F);
    EXPECT_FLOAT_EQ(DirectionAngle({ -1, 0 }), PI_F);
    // The raw difference is 0 - 3/2 pi; adding a full turn gives the short signed turn of +pi/2.
    // Swapping the arguments flips the sign.
    EXPECT_FLOAT_EQ(TurnAngle({ 0, -1 }, { 1, 0 }), HALF_PI_F);     // across the wrap
    EXPECT_FLOAT_EQ(TurnAngle({ 1, 0 }, { 0, -1 }), -HALF_PI_F);

    struct Case { float a1, a2; int sense; float expected; };
    // Sense 0 takes the shorter way, 1 goes from a1 to a2 through growing angles, and 2 through
    // falling ones. For 0.5 and 6.0 the direct way is 5.5, more than pi, so sense 0 gives 2 pi -
    // 5.5, about 0.78. Equal angles count as a full turn in senses 1 and 2, not as 0.
    const Case cases[] = {
        { 1.0f, 0.5f, 0, 0.5f },
        { 0.5f, 1.0f, 0, 0.5f },
        { 0.5f, 6.0f, 0, 0.5f + TWO_PI_F - 6.0f },
        { 1.0f, 0.5f, 1, TWO_PI_F - 0.5f },     // the long way round
        { 0.5f, 1.0f, 1, 0.5f },
        { 1.0f, 1.0f, 1, TWO_PI_F },
        { 1.0f, 0.5f, 2, 0.5f },
        { 0.5f, 1.0f, 2, TWO_PI_F - 0.5f },
        { 1.0f, 1.0f, 2, TWO_PI_F },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AngleDistance(c.a1, c.a2, c.sense), c.expected, 1e-5) << c.a1 << " " << c.a2 << " " << c.sense;

    CPolygonEdge2D edge;
    // An edge without length has no direction to normalize, so it gets the fixed normal (0, 1) and
    // length 0 instead of a division by zero.
    EdgeNormal(edge, { 0, 0 });
    EXPECT_EQ(edge.m_Normal, (CFPoint{ 0.0f, 1.0f }));
    EXPECT_EQ(edge.m_Length, 0.0f);
    // The normal is (y, -x) divided by the length: (3, 4) has length 5 and gives (4, -3) / 5. The
    // order of an edge's points therefore decides which side it faces.
    EdgeNormal(edge, { 3, 4 });
    EXPECT_EQ(edge.m_Normal, (CFPoint{ 0.8f, -0.6f }));
    EXPECT_EQ(edge.m_Length, 5.0f);

    EXPECT_TRUE(RectsOverlap({ 0, 0, 2, 2 }, { 1, 1, 3, 3 }));
    EXPECT_FALSE(RectsOverlap({ 0, 0, 2, 2 }, { 2, 0, 3, 2 }));     // touching is not overlapping
}

TEST(PolygonCollision, SegmentTestsAndTheQuadratic)
{
    float fraction = -1.0f;
    // The result is 1 for a crossing at one point, 2 for segments lying along each other and 0 for
    // none. The fraction is measured along the first segment.
    EXPECT_EQ(SegmentsIntersect({ 0, 0 }, { 1, 1 }, { 0, 1 }, { 1, 0 }, fraction), 1);
    EXPECT_EQ(fraction, 0.5f);
    EXPECT_EQ(SegmentsIntersect({ 0, 0 }, { 2, 0 }, { 1, 0 }, { 3, 0 }, fraction), 2);
    EXPECT_EQ(SegmentsIntersect({ 0, 0 }, { 1, 1 }, { 2, 0 }, { 3, -1 }, fraction), 0);   // boxes apart
    EXPECT_EQ(SegmentsIntersect({ 0, 0 }, { 4, 0 }, { 1, 1 }, { 3, 3 }, fraction), 0);    // lines cross outside
    EXPECT_EQ(SegmentsIntersect({ 0, 0 }, { 4, 0 }, { 4, 2 }, { 4, -2 }, fraction), 1);  // at the very end
    EXPECT_EQ(fraction, 1.0f);

    // The coefficients are the constant and the linear term of x² + bx + c, with c first. Here x²
    // - 2x = 0 gives 2 and 0, the larger root first.
    float coefficients[2] = { 0.0f, -2.0f };
    float roots[2] = { 0, 0 };
    ASSERT_EQ(SolveQuadratic(coefficients, roots), 2);
    EXPECT_EQ(roots[0], 2.0f);
    EXPECT_EQ(roots[1], 0.0f);
    // (x + 1)² has one double root: the count is 1, yet both slots are filled.
    float one[2] = { 1.0f, 2.0f };
    ASSERT_EQ(SolveQuadratic(one, roots), 1);
    EXPECT_EQ(roots[0], -1.0f);
    EXPECT_EQ(roots[1], -1.0f);
    float none[2] = { 5.0f, 0.0f };
    EXPECT_EQ(SolveQuadratic(none, roots), 0);

    // The box stretches past both ends; the capsule rounds them off.
    const CFPoint a = { 0, 0 }, u = { 1, 0 };
    // The segment runs 10 along +x with a reach of 1, so the box ends at x = 11. A point exactly
    // on that limit is outside.
    EXPECT_TRUE(PointInSegmentBox(a, u, { 10.9f, 0.9f }, 10.0f, 1.0f));
    EXPECT_FALSE(PointInSegmentBox(a, u, { 11.0f, 0.0f }, 10.0f, 1.0f));
    float distance = -1.0f, position = -1.0f;
    CFPoint normal;
    // The same point that lies in the box is sqrt(0.81 + 0.81), about 1.27, from the end (10, 0)
    // and so beyond the capsule's reach of 1.
    EXPECT_FALSE(PointNearSegment(a, u, { 10.9f, 0.9f }, &normal, distance, &position, 10.0f, 1.0f));
    ASSERT_TRUE(PointNearSegment(a, u, { 10.6f, 0.0f }, &normal, distance, &position, 10.0f, 1.0f));
    EXPECT_FLOAT_EQ(normal.x, 1.0f);                            // past the far end: from it
    EXPECT_EQ(normal.y, 0.0f);
    EXPECT_NEAR(distance, 0.6f, 1e-6);
    EXPECT_EQ(position, 10.0f);
    // Before the start the position is held at 0, as it is held at 10 past the far end, and the
    // normal points from that end to the point.
    ASSERT_TRUE(PointNearSegment(a, u, { -0.6f, 0.0f }, &normal, distance, &position, 10.0f, 1.0f));
    EXPECT_FLOAT_EQ(normal.x, -1.0f);
    EXPECT_EQ(normal.y, 0.0f);
    EXPECT_EQ(position, 0.0f);
    // At distance 0 there is no direction from the segment to the point, so the edge normal (y,
    // -x) of (1, 0) stands in. Off the segment the normal turns to the side the point is on, as
    // the next case shows.
    ASSERT_TRUE(PointNearSegment(a, u, { 4.0f, 0.0f }, &normal, distance, &position, 10.0f, 1.0f));
    EXPECT_EQ(normal, (CFPoint{ 0.0f, -1.0f }));                  // on the segment: its own normal
    EXPECT_EQ(distance, 0.0f);
    ASSERT_TRUE(PointNearSegment(a, u, { 4.0f, 0.5f }, &normal, distance, &position, 10.0f, 1.0f));
    EXPECT_EQ(normal, (CFPoint{ 0.0f, 1.0f }));
    EXPECT_EQ(distance, 0.5f);
    EXPECT_EQ(position, 4.0f);
}

TEST(PolygonCollision, MovingPointAgainstAnEdge)
{
    CPolygon2D wall;
    Wall(wall);
    ASSERT_EQ(wall.GetEdge(0).m_Normal, (CFPoint{ -1.0f, 0.0f }));

    CCollisionContact contact = NoContact();
    // The point starts 5 from the wall and stops 1 short of it: 4 of the 10 units, so the fraction
    // is 0.4.
    ASSERT_TRUE(CPolygon2D::CollideLine(wall, { 0, 0 }, { -5, 0 }, Motion(10, 0), contact, 0, nullptr));
    EXPECT_FLOAT_EQ(contact.m_Fraction, 0.4f);
    EXPECT_EQ(contact.m_Normal, (CFPoint{ -1.0f, 0.0f }));
    EXPECT_FLOAT_EQ(contact.m_Movement.x, 4.0f);
    EXPECT_FLOAT_EQ(contact.m_Point.x, -1.0f);

    // Already within reach at the start: a fraction of 0 or less and no movement.
    contact = NoContact();
    ASSERT_TRUE(CPolygon2D::CollideLine(wall, { 0, 0 }, { -0.5f, 0 }, Motion(10, 0), contact, 0, nullptr));
    // Here the fraction is not a share of the motion: 0.5 - 1 = -0.5 stays undivided, where
    // dividing by the 10 units would give -0.05.
    EXPECT_FLOAT_EQ(contact.m_Fraction, -0.5f);
    EXPECT_EQ(contact.m_Movement, CFPoint());

    // Along the wall, away from it, or facing the back of it: nothing.
    const CCollisionMotion misses[] = { Motion(0, 10), Motion(-10, 0) };
    for (const CCollisionMotion& motion : misses) {
        contact = NoContact();
        EXPECT_FALSE(CPolygon2D::CollideLine(wall, { 0, 0 }, { -2, 0 }, motion, contact, 0, nullptr));
        EXPECT_EQ(contact.m_Fraction, 1.0f);
    }
    contact = NoContact();
    EXPECT_FALSE(CPolygon2D::CollideLine(wall, { 0, 0 }, { 5, 0 }, Motion(-10, 0), contact, 0, nullptr));
    // The argument before the filter makes the edge two-sided: the call that missed with 0 strikes
    // the back of the wall with 1. The contact can be reused because the miss left it at 1.
    EXPECT_TRUE(CPolygon2D::CollideLine(wall, { 0, 0 }, { 5, 0 }, Motion(-10, 0), contact, 1, nullptr));

    // Only an earlier contact replaces the one held.
    contact = NoContact();
    contact.m_Fraction = 0.3f;
    // The strike would come at 0.4, later than the 0.3 already held, so the call reports false and
    // leaves the contact alone.
    EXPECT_FALSE(CPolygon2D::CollideLine(wall, { 0, 0 }, { -5, 0 }, Motion(10, 0), contact, 0, nullptr));
    EXPECT_EQ(contact.m_Fraction, 0.3f);
}

TEST(PolygonCollision, PassingAnEndStrikesIt)
{
    CPolygon2D wall;
    // This wall stops at the origin, so a point travelling along y = -0.5 passes below its end.
    Fill(wall, { { 0, 10 }, { 0, 0 } });
    CCollisionContact contact = NoContact();
    ASSERT_TRUE(CPolygon2D::CollideLine(wall, { 0, 0 }, { -5, -0.5f }, Motion(10, 0), contact, 0, nullptr));
    // The point strikes where it comes within 1 of the end: x = -sqrt(1 - 0.25), about -0.866. It
    // has then covered 4.134 of its 10 units.
    EXPECT_NEAR(contact.m_Fraction, (5.0f - sqrtf(0.75f)) / 10.0f, 1e-6);
    EXPECT_LT(contact.m_Normal.x, 0.0f);
    EXPECT_LT(contact.m_Normal.y, 0.0f);
    EXPECT_NEAR(Vector2DLength(contact.m_Normal), 1.0f, 1e-6);
    EXPECT_NEAR(Vector2DLength(contact.m_Point), 1.0f, 1e-5);       // the circle touches the end
}

namespace {

// Refuses contacts at x <= 0 and counts the questions, so a test can tell a refused contact from
// one that was not found.
class CRefuseLeft : public CPolygonContactFilter
{
public:
    int AcceptContact(const CFPoint& point) override { ++m_Asked; return point.x > 0.0f; }
    int m_Asked = 0;
};

} // namespace

TEST(PolygonCollision, FilterDecidesWhetherAContactCounts)
{
    CPolygon2D wall;
    Wall(wall);
    CRefuseLeft filter;
    CCollisionContact contact = NoContact();
    // The contact would be at (-1, 0), which the filter refuses. The call must then behave like a
    // miss and leave the fraction at 1.
    EXPECT_FALSE(CPolygon2D::CollideLine(wall, { 0, 0 }, { -5, 0 }, Motion(10, 0), contact, 0, &filter));
    EXPECT_EQ(filter.m_Asked, 1);
    EXPECT_EQ(contact.m_Fraction, 1.0f);
}

TEST(PolygonCollision, CollideTakesTheEarlierOfBothDirections)
{
    CPolygon2D square, other;
    Square(square, 0, 0, 10);
    Square(other, 0, 0, 10);

    CCollisionContact contact = NoContact();
    EXPECT_FALSE(CPolygon2D::Collide(square, { 0, 0 }, other, { 25, 0 }, Motion(-20, 0), contact));
    // The gap is 30 and the motion 20, so the bounds do not meet even at the end of the move.
    EXPECT_FALSE(CPolygon2D::Collide(square, { 0, 0 }, other, { 40, 0 }, Motion(20, 0), contact));  // bounds
    EXPECT_EQ(contact.m_Fraction, 1.0f);

    // The mover's right side is at x = 10 and the other square's left side at 25. The gap of 15
    // less the reach of 1 is 14, and 14 / 20 = 0.7.
    ASSERT_TRUE(CPolygon2D::Collide(square, { 0, 0 }, other, { 25, 0 }, Motion(20, 0), contact));
    EXPECT_NEAR(contact.m_Fraction, 0.7f, 1e-6);
    EXPECT_EQ(contact.m_Normal, (CFPoint{ -1.0f, 0.0f }));
    EXPECT_NEAR(contact.m_Movement.x, 14.0f, 1e-5);

    // A diamond's point strikes the mover's flat face: only the backward test finds it in time,
    // and its contact is turned round to the mover's view.
    CPolygon2D diamond;
    // The first point is repeated to close the outline. Placed at x = 25, the diamond has its left
    // tip at (25, 5), level with the middle of the mover's right side.
    Fill(diamond, { { 0, 5 }, { 5, 0 }, { 10, 5 }, { 5, 10 }, { 0, 5 } });
    CCollisionContact forward = NoContact();
    // The forward test moves the square's own corners. The corner (10, 0) meets the diamond's
    // slope after about 18.6 of 20 units, a fraction near 0.93, long after the tip has reached the
    // flat side.
    CPolygon2D::CollideVertices(square, { 0, 0 }, diamond, { 25, 0 }, Motion(20, 0), forward);
    EXPECT_GT(forward.m_Fraction, 0.8f);

    contact = NoContact();
    ASSERT_TRUE(CPolygon2D::Collide(square, { 0, 0 }, diamond, { 25, 0 }, Motion(20, 0), contact));
    EXPECT_NEAR(contact.m_Fraction, 0.7f, 1e-6);
    EXPECT_EQ(contact.m_Normal, (CFPoint{ -1.0f, 0.0f }));
    // The tip is the moving point in the backward test, so its own movement is -14. The result has
    // to be +14, because callers apply it to the first polygon.
    EXPECT_NEAR(contact.m_Movement.x, 14.0f, 1e-5);
    EXPECT_EQ(contact.m_Movement.y, 0.0f);

    CPolygon2D point;
    point.InsertPoint(0, 0, -1);
    contact = NoContact();
    // One point forms no edge, so neither direction has anything to strike although the point lies
    // in the square's path.
    EXPECT_FALSE(CPolygon2D::Collide(square, { 0, 0 }, point, { 15, 5 }, Motion(20, 0), contact));  // no edges
    EXPECT_FALSE(CPolygon2D::Collide(CPolygon2D(), { 0, 0 }, square, { 15, 5 }, Motion(20, 0), contact));
}

TEST(PolygonCollision, BackFacingVerticesAreNotTested)
{
    // Vertex 0 of the square lies between edges facing -x and -y. A segment in its path inside
    // the square is reached by no other vertex.
    CPolygon2D square;
    Square(square, 0, 0, 10);
    CPolygon2D diagonal;
    Fill(diagonal, { { 2, 4 }, { 4, 2 } });             // faces up and left
    CCollisionContact contact = NoContact();
    // The motion (5, 5) runs against both normals at vertex 0, so that vertex trails behind the
    // square and is skipped. If it were tested, it would run into the diagonal, which crosses its
    // path at (3, 3).
    EXPECT_FALSE(CPolygon2D::CollideVertices(square, { 0, 0 }, diagonal, { 0, 0 }, Motion(5, 5), contact));
    EXPECT_EQ(contact.m_Fraction, 1.0f);

    // Moving along +x only one of its edges faces away, so the vertex is tested and strikes.
    CPolygon2D upright;
    Fill(upright, { { 3, 4 }, { 3, -4 } });             // faces -x
    ASSERT_TRUE(CPolygon2D::CollideVertices(square, { 0, 0 }, upright, { 0, 0 }, Motion(5, 0), contact));
    // The segment is 3 away; less the reach of 1 that leaves 2 of 5 units.
    EXPECT_FLOAT_EQ(contact.m_Fraction, 0.4f);
    EXPECT_EQ(contact.m_Point, (CFPoint{ 2.0f, 0.0f }));
}

TEST(PolygonCollision, OverlapsWithAndWithoutTolerance)
{
    CPolygon2D a, b;
    Square(a, 0, 0, 10);
    Square(b, 0, 0, 10);
    EXPECT_TRUE(CPolygon2D::Overlaps(a, { 0, 0 }, b, { 0, 0 }));
    EXPECT_TRUE(CPolygon2D::Overlaps(a, { 0, 0 }, b, { 5, 5 }));
    EXPECT_TRUE(CPolygon2D::Overlaps(a, { 0, 0 }, b, { 5, -1 }));
    EXPECT_FALSE(CPolygon2D::Overlaps(a, { 0, 0 }, b, { 20, 0 }));
    EXPECT_FALSE(CPolygon2D::Overlaps(a, { 0, 0 }, b, { 12, 0 }));
    EXPECT_FALSE(CPolygon2D::Overlaps(a, { 0, 0 }, CPolygon2D(), { 0, 0 }));

    // The tolerance is a global switch that affects later calls too. The checks before it is
    // turned off use EXPECT, which does not leave the test early, so a failure cannot leave it on.
    EnableOverlapTolerance();
    EXPECT_TRUE(CPolygon2D::Overlaps(a, { 0, 0 }, b, { 12, 0 }));     // 2 pixels apart, within 4
    EXPECT_FALSE(CPolygon2D::Overlaps(a, { 0, 0 }, b, { 20, 0 }));
    DisableOverlapTolerance();
    EXPECT_FALSE(CPolygon2D::Overlaps(a, { 0, 0 }, b, { 12, 0 }));

    // A thin cross: no vertex of either lies inside the other, only the edges cross.
    CPolygon2D tall, wide;
    // Moving points 2 and 3 stretches the square to 2 x 20. Placed at (9, -9) it covers x 9 to 11
    // and y -9 to 11, crossing the bar that covers x 0 to 20 and y 0 to 2.
    Square(tall, 0, 0, 2);
    tall.SetPoint(2, 2, 20);
    tall.SetPoint(3, 0, 20);
    Square(wide, 0, 0, 2);
    wide.SetPoint(1, 20, 0);
    wide.SetPoint(2, 20, 2);
    EXPECT_TRUE(CPolygon2D::Overlaps(tall, { 9, -9 }, wide, { 0, 0 }));
}

TEST(PolygonCollision, CircleAgainstPolygon)
{
    CPolygon2D square;
    Square(square, 0, 0, 10);

    CCollisionContact contact = NoContact();
    // The last argument is the radius. The centre starts 5 from the left side and touches at 1,
    // after 4 of 10 units.
    ASSERT_TRUE(CPolygon2D::CollideCircle(square, { 0, 0 }, { -5, 5 }, { 10, 0 }, contact, 1.0f));
    EXPECT_FLOAT_EQ(contact.m_Fraction, 0.4f);
    EXPECT_EQ(contact.m_Normal, (CFPoint{ -1.0f, 0.0f }));
    EXPECT_EQ(contact.m_Point, (CFPoint{ -1.0f, 5.0f }));

    // Passing below the corner: the vertex is struck.
    contact = NoContact();
    ASSERT_TRUE(CPolygon2D::CollideCircle(square, { 0, 0 }, { -5, -0.5f }, { 10, 0 }, contact, 1.0f));
    EXPECT_NEAR(contact.m_Fraction, (5.0f - sqrtf(0.75f)) / 10.0f, 1e-6);
    // At the strike the centre is at (-0.866, -0.5) from the corner. With a radius of 1 that
    // offset is already the unit normal.
    EXPECT_NEAR(contact.m_Normal.x, -sqrtf(0.75f), 1e-5);
    EXPECT_NEAR(contact.m_Normal.y, -0.5f, 1e-5);

    // Just outside the radius: struck a moment later.
    contact = NoContact();
    ASSERT_TRUE(CPolygon2D::CollideCircle(square, { 0, 0 }, { -1.05f, 5 }, { 10, 0 }, contact, 1.0f));
    // The centre is 0.05 short of touching, and 0.05 / 10 = 0.005.
    EXPECT_NEAR(contact.m_Fraction, 0.005f, 1e-6);

    // Within the tolerance inside it: fraction 0, pushed out to the radius plus the tolerance.
    contact = NoContact();
    ASSERT_TRUE(CPolygon2D::CollideCircle(square, { 0, 0 }, { -0.95f, 5 }, { 10, 0 }, contact, 1.0f));
    EXPECT_EQ(contact.m_Fraction, 0.0f);
    EXPECT_EQ(contact.m_Normal, (CFPoint{ -1.0f, 0.0f }));
    // The centre is moved from -0.95 to -1.1, the radius 1 plus 0.1, so the movement is -0.15,
    // against the displacement.
    EXPECT_NEAR(contact.m_Point.x, -1.1f, 1e-6);
    EXPECT_NEAR(contact.m_Point.y, 5.0f, 1e-6);
    EXPECT_NEAR(contact.m_Movement.x, -0.15f, 1e-6);

    contact = NoContact();
    EXPECT_FALSE(CPolygon2D::CollideCircle(square, { 0, 0 }, { -5, 5 }, { -10, 0 }, contact, 1.0f));
    // The circle's centre travels just to x = 5, well short of a square that starts at 30.
    EXPECT_FALSE(CPolygon2D::CollideCircle(square, { 30, 0 }, { -5, 5 }, { 10, 0 }, contact, 1.0f));
    EXPECT_EQ(contact.m_Fraction, 1.0f);
}

TEST(PolygonCollision, RecorderIsOffUnlessSwitchedOnAndKeepsDistinctPoints)
{
    CCollisionRecorder& recorder = CCollisionRecorder::SGet();
    ASSERT_FALSE(recorder.IsEnabled());
    CPolygon2D square, other;
    Square(square, 0, 0, 10);
    Square(other, 0, 0, 10);
    // Counts are compared with these starting values and not with 0, so the test does not depend
    // on an empty recorder.
    uint32_t calls = recorder.GetCallCount();
    CCollisionContact contact = NoContact();
    CPolygon2D::Collide(square, { 0, 0 }, other, { 25, 0 }, Motion(20, 0), contact);
    EXPECT_EQ(recorder.GetCallCount(), calls);

    recorder.SetEnabled(true);
    uint32_t points = recorder.GetPointCount();
    for (int i = 0; i < 2; ++i) {
        contact = NoContact();
        CPolygon2D::Collide(square, { 0, 0 }, other, { 25, 0 }, Motion(20, 0), contact);
    }
    // The recorder is shared by the whole program, so it is switched off before the results are
    // examined.
    recorder.SetEnabled(false);
    EXPECT_EQ(recorder.GetCallCount(), calls + 2);
    EXPECT_EQ(recorder.GetPointCount(), points + 1);        // the same point twice is kept once
    // Records are kept in a ring: the call numbered n is stored at n modulo kRecords. The second
    // recorded call has the number calls + 1.
    const CCollisionRecord& last = recorder.GetRecord((calls + 1) % CCollisionRecorder::kRecords);
    EXPECT_EQ(last.m_PositionB, (CFPoint{ 25.0f, 0.0f }));
    // Four corners make five points, since the outline closes on its first one.
    EXPECT_EQ(last.m_B.GetPointCount(), 5u);
    EXPECT_NEAR(last.m_ContactPosition.x, 14.0f, 1e-5);
}

// The lookup goes by name without running a collision first, so a renamed timer is noticed here.
TEST(PolygonCollision, TimersAreRegistered)
{
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    for (const char* name : { "Polygon2D_CollideCircle", "Polygon2D_CollideLine", "Polygon2D_Collide" })
        EXPECT_GE(list.FindIndex(name, -1), 0) << name;
}
