/*
 * Exercises the polygon from its point list up to its stored forms. Points are inserted, moved or
 * removed, and the tests then read what is derived from them: edges with normals, integer bounds,
 * centre, total turning and flags. A closed outline repeats its first point at the end, which
 * affects point counts, edits and the centre, so many expected numbers depend on it. Geometric
 * queries run on a 10 by 10 square and a notched arrow whose answers can be worked out by hand.
 * The last tests cover the binary and text forms, including damaged input and limits.
 */
#include "Polygon2D.h"
#include "PolygonCollision.h"
#include "SpritesTestSupport.h"

#include "MathUtil.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdio.h>
#include <string>
#include <string.h>

using namespace spritestest;

namespace {

void ExpectBounds(const CPolygon2D& polygon, int32_t l, int32_t t, int32_t r, int32_t b)
{
    const CRect& bounds = polygon.GetBounds();
    EXPECT_EQ(bounds.left, l);
    EXPECT_EQ(bounds.top, t);
    EXPECT_EQ(bounds.right, r);
    EXPECT_EQ(bounds.bottom, b);
}

std::string TextOf(const CPolygon2D& polygon)
{
    CJString text;
    polygon.WriteText(text);
    return text.GetText();
}

} // namespace

TEST(Polygon2D, ClosedTriangleHasItsEdgesBoundsTurningAndFlags)
{
    CPolygon2D polygon;
    Fill(polygon, { { 0, 0 }, { 10, 0 }, { 10, 10 } });
    EXPECT_FALSE(polygon.IsClosed());
    // Closing appends a copy of the first point, so three points become four and the third edge
    // exists.
    polygon.ClosePath();

    ASSERT_EQ(polygon.GetPointCount(), 4u);
    EXPECT_TRUE(polygon.IsClosed());
    ExpectBounds(polygon, 0, 0, 10, 10);
    // The normal of an edge with direction (dx, dy) is (dy, -dx): the edge going right has (0,
    // -1). It points outwards when the loop turns positively.
    EXPECT_EQ(polygon.GetEdge(0).m_Normal, (CFPoint{ 0.0f, -1.0f }));
    EXPECT_EQ(polygon.GetEdge(0).m_Length, 10.0f);
    EXPECT_EQ(polygon.GetEdge(1).m_Normal, (CFPoint{ 1.0f, 0.0f }));

    // The turn at corner i lies between the edge before it, (i + 2) % 3, and edge i. The angles
    // are 135, 90 and 135 degrees, which add up to one full turn.
    const float turns[] = { 3.0f * PI_F / 4.0f, PI_F / 2.0f, 3.0f * PI_F / 4.0f };
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(TurnAngle(polygon.GetEdge((i + 2) % 3).m_Normal, polygon.GetEdge(i).m_Normal), turns[i], 1e-6);
    EXPECT_NEAR(polygon.GetTotalTurning(), TWO_PI_F, 1e-5);
    EXPECT_EQ(polygon.GetFlags(), uint32_t(POLYGON2D_POSITIVE_LOOP));
    // The mean of the three corners, (0 + 10 + 10) / 3. Counting the closing copy would give 20 /
    // 4 = 5.
    EXPECT_FLOAT_EQ(polygon.GetCentre().x, 20.0f / 3.0f);

    // Walked the other way round the loop turns negatively.
    polygon.Reverse();
    EXPECT_NEAR(polygon.GetTotalTurning(), -TWO_PI_F, 1e-5);
    EXPECT_EQ(polygon.GetFlags(), 0u);
    polygon.EnsurePositiveTurning();
    EXPECT_EQ(polygon.GetPoint(1), (CFPoint{ 10.0f, 0.0f }));
    EXPECT_EQ(polygon.GetFlags(), uint32_t(POLYGON2D_POSITIVE_LOOP));
}

TEST(Polygon2D, ConcaveOutlineIsFlagged)
{
    CPolygon2D arrow;
    // The corner at (5, 3) turns against the others, which makes the outline concave, while the
    // sum of the turns stays positive. Hence both flags.
    Fill(arrow, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 5, 3 }, { 0, 10 }, { 0, 0 } });
    EXPECT_TRUE(arrow.IsConcave());
    EXPECT_EQ(arrow.GetFlags(), uint32_t(POLYGON2D_CONCAVE | POLYGON2D_POSITIVE_LOOP));
}

TEST(Polygon2D, InsertionRefusesEqualNeighboursAndThe301stPoint)
{
    CPolygon2D polygon;
    Fill(polygon, { { 0, 0 }, { 10, 0 }, { 20, 0 } });
    polygon.InsertPoint(10, 0, 1);                  // equal to the point it would follow
    EXPECT_EQ(polygon.GetPointCount(), 3u);
    polygon.InsertPoint(5, 5, 0);                   // goes after point 0
    ASSERT_EQ(polygon.GetPointCount(), 4u);
    EXPECT_EQ(polygon.GetPoint(1), (CFPoint{ 5.0f, 5.0f }));
    polygon.InsertPoint(30, 0, 99);                 // beyond the end: appended
    EXPECT_EQ(polygon.GetPoint(4), (CFPoint{ 30.0f, 0.0f }));

    CPolygon2D full;
    // An index of -1 appends. x grows with each point, so no insertion is refused as an equal
    // neighbour, and the extra point below differs from the last one too: what stops it is the
    // limit of 300.
    for (int i = 0; i < 300; ++i)
        full.InsertPoint(float(i), float(i % 7), -1);
    ASSERT_EQ(full.GetPointCount(), 300u);
    full.InsertPoint(-5.0f, -5.0f, -1);
    EXPECT_EQ(full.GetPointCount(), 300u);
    EXPECT_EQ(full.GetPoint(299), (CFPoint{ 299.0f, float(299 % 7) }));
}

TEST(Polygon2D, EditsOfAClosedPolygonKeepItClosed)
{
    CPolygon2D polygon;
    Square(polygon, 0, 0, 10);
    // Points 0 and 4 are the same corner, so setting either one writes both. Otherwise the outline
    // would come open.
    polygon.SetPoint(0, 5, 5);
    EXPECT_EQ(polygon.GetPoint(4), (CFPoint{ 5.0f, 5.0f }));
    polygon.SetPoint(4, -1, -1);
    EXPECT_EQ(polygon.GetPoint(0), (CFPoint{ -1.0f, -1.0f }));
    ExpectBounds(polygon, -1, -1, 10, 10);
    polygon.MovePoint(2, 1.0f, 2.0f);
    EXPECT_EQ(polygon.GetPoint(2), (CFPoint{ 11.0f, 12.0f }));

    // Both copies of the removed corner go and the new first point, (10, 0), is repeated at the
    // end: five points become four.
    polygon.RemovePoint(0);
    ASSERT_EQ(polygon.GetPointCount(), 4u);
    EXPECT_TRUE(polygon.IsClosed());
    EXPECT_EQ(polygon.GetPoint(0), (CFPoint{ 10.0f, 0.0f }));
    EXPECT_EQ(polygon.GetPoint(3), (CFPoint{ 10.0f, 0.0f }));

    // An open polygon's first and last point are independent.
    CPolygon2D open;
    Fill(open, { { 0, 0 }, { 10, 0 }, { 10, 10 } });
    open.SetPoint(0, 3, 3);
    EXPECT_EQ(open.GetPoint(2), (CFPoint{ 10.0f, 10.0f }));
}

TEST(Polygon2D, BoundsOfSinglePointsAndTheCentreSnap)
{
    struct Case { CFPoint point; CRect bounds; CFPoint centre; };
    // Left and top round down, right and bottom round up: -0.049 gives -1 and 0. Where both agree,
    // as for 3.0, the box is widened by one so that it is not empty.
    const Case cases[] = {
        { { 3.0f, 4.0f },    { 3, 4, 4, 5 },     { 3.0f, 4.0f } },       // empty box widened
        { { 3.2f, 4.7f },    { 3, 4, 4, 5 },     { 3.2f, 4.7f } },
        { { 0.03f, 0.03f },  { 0, 0, 1, 1 },     { 0.0f, 0.03f } },      // x snapped, y kept
        { { -0.049f, 2.0f }, { -1, 2, 0, 3 },    { 0.0f, 2.0f } },
        { { -2.5f, -0.05f }, { -3, -1, -2, 0 },  { -2.5f, -0.05f } },
    };
    for (const Case& c : cases) {
        CPolygon2D polygon;
        polygon.InsertPoint(c.point.x, c.point.y, -1);
        ExpectBounds(polygon, c.bounds.left, c.bounds.top, c.bounds.right, c.bounds.bottom);
        EXPECT_EQ(polygon.GetCentre(), c.centre) << c.point.x << "," << c.point.y;
        EXPECT_EQ(polygon.GetEdgeCount(), 0u);
        EXPECT_EQ(polygon.GetTotalTurning(), 0.0f);
    }
    CPolygon2D box;
    Square(box, 0.5f, 0.5f, 2.0f);
    // The square spans 0.5 to 2.5, which rounds outwards to 0 and 3.
    ExpectBounds(box, 0, 0, 3, 3);
    EXPECT_EQ(box.GetCentre(), (CFPoint{ 1.5f, 1.5f }));   // the closing duplicate not counted
    CRect at;
    // The position is rounded before it is added to the integer bounds: 0 + 11 on the left, 0 - 3
    // at the top.
    box.GetBoundsAt({ 10.5f, -2.5f }, at);                   // halves away from zero
    EXPECT_EQ(at.left, 11);
    EXPECT_EQ(at.top, -3);
}

TEST(Polygon2D, CopiesAndTheConstructorFromPoints)
{
    const CFPoint points[] = { { 0, 0 }, { 4, 0 }, { 4, 4 } };
    // The constructor closes the path itself: three points in, four held.
    CPolygon2D triangle(3, points);
    EXPECT_EQ(triangle.GetPointCount(), 4u);
    EXPECT_TRUE(triangle.IsClosed());

    CPolygon2D copy(triangle);
    EXPECT_EQ(copy.GetPointCount(), 4u);
    EXPECT_EQ(copy.GetEdge(2).m_Length, triangle.GetEdge(2).m_Length);
    // A copy has points of its own, so this edit must not show in the triangle.
    copy.SetPoint(1, 8, 0);
    EXPECT_EQ(triangle.GetPoint(1), (CFPoint{ 4.0f, 0.0f }));

    CPolygon2D other(&copy);
    EXPECT_EQ(other.GetPoint(1), (CFPoint{ 8.0f, 0.0f }));
    ExpectBounds(other, 0, 0, 8, 4);
    other.Free();
    EXPECT_EQ(other.GetPointCount(), 0u);
    EXPECT_EQ(other.GetPoints(), nullptr);
}

TEST(Polygon2D, ContainsPointByWinding)
{
    CPolygon2D square;
    Square(square, 0, 0, 10);
    EXPECT_TRUE(square.ContainsPoint(5, 5));
    EXPECT_FALSE(square.ContainsPoint(11, 5));      // outside the bounds
    EXPECT_FALSE(square.ContainsPoint(-0.5f, 5));
    CPolygon2D reversed(square);
    reversed.Reverse();
    // Winding counts in either direction, so a reversed outline still contains its inside.
    EXPECT_TRUE(reversed.ContainsPoint(2, 8));

    // Inside the bounds but in the notch of a concave outline; a diagonal step decides.
    CPolygon2D arrow;
    Fill(arrow, { { 0, 0 }, { 10, 0 }, { 10, 10 }, { 5, 3 }, { 0, 10 }, { 0, 0 } });
    // At x = 5 the outline ends at the notch, y = 3, so (5, 8) is outside though within the
    // bounds. At x = 8 the sloping edge is at 3 + 3 * 7 / 5 = 7.2, so (8, 7) is just inside.
    EXPECT_FALSE(arrow.ContainsPoint(5, 8));
    EXPECT_TRUE(arrow.ContainsPoint(5, 2));
    EXPECT_TRUE(arrow.ContainsPoint(8, 7));

    // The right side is at x = 10: 11.5 is 1.5 away and too far for a tolerance of 1, while 10.5
    // is 0.5 away.
    EXPECT_FALSE(square.ContainsOrNear(11.5f, 5, 1.0f));
    EXPECT_TRUE(square.ContainsOrNear(10.5f, 5, 1.0f));
    EXPECT_TRUE(square.ContainsOrNear(5, 5, 0.0f));
    EXPECT_FALSE(CPolygon2D().ContainsPoint(0, 0));
}

TEST(Polygon2D, NearestPointEdgeAndArcPosition)
{
    CPolygon2D square;
    Square(square, 0, 0, 10);
    float d2 = -1.0f;
    // The distance comes back squared: 1 + 1 = 2. The last argument names a point to leave out, -1
    // for none. With point 0 left out the answer is 1 and not 4, although point 4 lies in the same
    // place.
    EXPECT_EQ(square.FindNearestPoint({ 1, -1 }, &d2, -1), 0);   // the duplicate at 4 is not a candidate
    EXPECT_EQ(d2, 2.0f);
    EXPECT_EQ(square.FindNearestPoint({ 1, -1 }, nullptr, 0), 1);
    EXPECT_EQ(square.FindNearestPoint({ 5, -1 }, nullptr, -1), 0); // ties: the first
    EXPECT_EQ(CPolygon2D().FindNearestPoint({ 0, 0 }, nullptr, -1), -1);

    float distance = -1.0f, along = -1.0f;
    // Edge 1 runs down from (10, 0) along x = 10, so the point is 0.5 beside it and 3 along it.
    EXPECT_EQ(square.FindNearestEdge({ 10.5f, 3 }, &distance, -1, &along, 1.0f), 1);
    EXPECT_FLOAT_EQ(distance, 0.5f);
    EXPECT_FLOAT_EQ(along, 3.0f);
    EXPECT_EQ(square.FindNearestEdge({ 10.5f, 3 }, nullptr, 1, nullptr, 1.0f), -1);  // edge 1 not searched
    EXPECT_EQ(square.FindNearestEdge({ 12, 3 }, nullptr, -1, nullptr, 1.0f), -1);
    EXPECT_EQ(square.FindNearestEdge({ 9.8f, 0.5f }, nullptr, -1, nullptr, 1.0f), 1);  // 0.2 beats 0.5

    float arc = 0.0f;
    // Edge 2 runs left from (10, 10), so x = 4 is 6 along it. The arc position adds the two edges
    // before it: 10 + 10 + 6 = 26.
    ASSERT_TRUE(square.FindArcPosition({ 4, 10.25f }, arc, &along, 1.0f));
    EXPECT_FLOAT_EQ(along, 6.0f);
    EXPECT_FLOAT_EQ(arc, 26.0f);
    EXPECT_FALSE(square.FindArcPosition({ 40, 40 }, arc, nullptr, 1.0f));
    EXPECT_FLOAT_EQ(square.GetPerimeter(0), 40.0f);
    // Zero asks for the whole way round, 40; with 3 the answer is the length of three edges.
    EXPECT_FLOAT_EQ(square.GetPerimeter(3), 30.0f);

    CFPoint point;
    square.GetPointAlongEdge(2, 2.5f, point);
    EXPECT_EQ(point, (CFPoint{ 7.5f, 10.0f }));
}

TEST(Polygon2D, InsertPointOnEdgeAndOffset)
{
    CPolygon2D square;
    Square(square, 0, 0, 10);
    square.InsertPointOnEdge(20, 20, 1.0f);         // near no edge
    EXPECT_EQ(square.GetPointCount(), 5u);
    // The point is near edge 1, so it goes in after point 1. It keeps its own x of 10.5 and is not
    // moved onto the edge.
    square.InsertPointOnEdge(10.5f, 4, 1.0f);
    ASSERT_EQ(square.GetPointCount(), 6u);
    EXPECT_EQ(square.GetPoint(2), (CFPoint{ 10.5f, 4.0f }));

    CPolygon2D grown;
    Square(grown, 0, 0, 10);
    // Each side moves out by 1 along its normal, so a corner moves by 1 in both x and y, and the
    // closing copy moves with the first point.
    grown.Offset(1.0f);
    const CFPoint expected[] = { { -1, -1 }, { 11, -1 }, { 11, 11 }, { -1, 11 }, { -1, -1 } };
    ASSERT_EQ(grown.GetPointCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(grown.GetPoint(i).x, expected[i].x, 1e-5) << i;
        EXPECT_NEAR(grown.GetPoint(i).y, expected[i].y, 1e-5) << i;
    }
    EXPECT_TRUE(grown.IsClosed());
    ExpectBounds(grown, -1, -1, 11, 11);
}

TEST(Polygon2D, SwingHitFindsTheFirstCrossingOnTheWayToTheTarget)
{
    CPolygon2D wall;
    Fill(wall, { { 3, -10 }, { 3, 10 } });           // normal (1, 0)
    float angle = 0.5f;
    CFPoint point;
    // A circle of radius 5 about the origin meets x = 3 at y = 4 and y = -4. The angle goes in as
    // the start of the swing and comes out as that of the hit.
    ASSERT_TRUE(wall.FindSwingHit({ 0, 0 }, 5.0f, angle, 2.0f, &point, 0));
    EXPECT_FLOAT_EQ(angle, DirectionAngle({ 3.0f, 4.0f }));
    EXPECT_EQ(point, (CFPoint{ 3.0f, 4.0f }));

    // One way round only the crossing whose edge faces away from the turn counts.
    angle = 0.5f;
    // A miss leaves the angle at its start value. A hit overwrites it, so it must be set again
    // before another search.
    EXPECT_FALSE(wall.FindSwingHit({ 0, 0 }, 5.0f, angle, 6.0f, &point, 1));
    EXPECT_EQ(angle, 0.5f);
    ASSERT_TRUE(wall.FindSwingHit({ 0, 0 }, 5.0f, angle, 6.0f, &point, 2));
    EXPECT_EQ(point, (CFPoint{ 3.0f, -4.0f }));

    angle = 0.5f;
    EXPECT_FALSE(wall.FindSwingHit({ 40, 0 }, 5.0f, angle, 2.0f, &point, 0));   // boxes apart
    EXPECT_FALSE(wall.FindSwingHit({ 0, 0 }, 5.0f, angle, 0.6f, &point, 0));    // target before the wall
}

TEST(Polygon2D, BinaryFormRoundTripsAndMatchesTheLayout)
{
    CPolygon2D polygon;
    Fill(polygon, { { 1, 2 }, { -3.5f, 4 }, { 5, 6 }, { 1, 2 } });
    CMemoryFile file;
    EXPECT_TRUE(polygon.WriteBinary(file));
    Bytes bytes = file.Contents();
    // 12 header bytes and 4 points of 8 bytes. The header is a 7-byte tag with its terminator, a
    // version byte and a 4-byte count, high byte first; the coordinates are floats in the same
    // byte order.
    ASSERT_EQ(bytes.size(), 44u);
    const Bytes header = { 'P', 'O', 'L', 'Y', '2', 'D', 0, 7, 0, 0, 0, 4, 0x3F, 0x80, 0, 0, 0x40, 0, 0, 0,
                           0xC0, 0x60, 0, 0 };
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 24), header);

    CMemoryFile in(bytes);
    CPolygon2D back;
    // This point must be gone after the read: the stored points replace what the polygon held.
    back.InsertPoint(9, 9, -1);
    ASSERT_TRUE(back.ReadBinary(in));
    ASSERT_EQ(back.GetPointCount(), 4u);
    EXPECT_EQ(back.GetPoint(1), (CFPoint{ -3.5f, 4.0f }));
    EXPECT_TRUE(back.IsClosed());
    ExpectBounds(back, -4, 2, 5, 6);
    EXPECT_EQ(back.GetEdgeCount(), 3u);

    CMemoryFile none;
    CPolygon2D().WriteBinary(none);
    EXPECT_EQ(none.Contents().size(), 12u);
}

// A damaged or foreign header, a count the shared 300-point buffer cannot take or one the file
// does not hold: false, and the polygon left empty rather than half read.
TEST(Polygon2D, ReadBinaryRejectsBadHeadersAndCounts)
{
    CPolygon2D source;
    Fill(source, { { 1, 2 }, { 3, 4 }, { 5, 6 } });
    CMemoryFile file;
    source.WriteBinary(file);
    const Bytes good = file.Contents();

    // One byte at the offset is overwritten, and a nonzero keep then cuts the file to that many
    // bytes. The two short cases write the P that is already there, so the cut is their damage: 30
    // bytes hold the header, two points and 2 bytes of a third.
    struct Case { const char* what; size_t offset; uint8_t value; size_t keep; };
    const Case cases[] = {
        { "version 6", 7, 6, 0 },
        { "tag", 0, 'p', 0 },
        { "tag terminator", 6, ' ', 0 },
        { "count above 300", 9, 0x01, 0 },      // 65539 points
        { "count 4 with 3 points stored", 11, 4, 0 },
        { "short point data", 0, 'P', 30 },
        { "short header", 0, 'P', 9 },
    };
    for (const Case& c : cases) {
        Bytes bytes = good;
        bytes[c.offset] = c.value;
        if (c.keep)
            bytes.resize(c.keep);
        CMemoryFile in(bytes);
        CPolygon2D polygon;
        // The polygon starts with points, so a count of 0 afterwards shows that a failed read
        // clears it.
        Square(polygon, 0, 0, 10);
        EXPECT_FALSE(polygon.ReadBinary(in)) << c.what;
        EXPECT_EQ(polygon.GetPointCount(), 0u) << c.what;
        EXPECT_EQ(polygon.GetEdgeCount(), 0u) << c.what;
        ExpectBounds(polygon, 0, 0, 0, 0);
        polygon.Reverse();                      // stays usable
        polygon.Offset(2.0f);
        EXPECT_EQ(polygon.GetPointCount(), 0u);
    }

    // The count 0x012C is 300. All the points are (0, 0), so reading the binary form keeps equal
    // neighbours, which InsertPoint refuses.
    Bytes big(12 + 300 * 8, 0);
    memcpy(big.data(), good.data(), 8);
    big[10] = 0x01;
    big[11] = 0x2C;                             // exactly 300 points: accepted
    CMemoryFile in(big);
    CPolygon2D polygon;
    EXPECT_TRUE(polygon.ReadBinary(in));
    EXPECT_EQ(polygon.GetPointCount(), 300u);
}

// Coordinates become integer bounds: one that is not finite or lies beyond the 32-bit range is
// damage in either stored form. The binary form leaves the polygon empty; the text form adds
// nothing to what the polygon held.
TEST(Polygon2D, StoredFormsRefuseCoordinatesBeyondTheIntegerRange)
{
    const float kInfinity = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    // The limits follow int32_t: 2^31 is one more than it can hold, and the next float below is
    // 2147483520. At the other end -2^31 still fits, and the next float beyond it is -2147483904.
    struct Case { const char* what; float value; bool accepted; };
    const Case cases[] = {
        { "infinity", kInfinity, false },
        { "minus infinity", -kInfinity, false },
        { "not a number", kNaN, false },
        { "2^31", 2147483648.0f, false },
        { "3e9", 3e9f, false },
        { "below -2^31", -2147483904.0f, false },
        { "largest float below 2^31", 2147483520.0f, true },
        { "-2^31", -2147483648.0f, true },
    };
    for (const Case& c : cases) {
        for (int coordinate = 0; coordinate < 2; ++coordinate) {
            SCOPED_TRACE(std::string(c.what) + (coordinate ? " as y" : " as x"));
            CPolygon2D source;
            Fill(source, { { 1, 2 }, { 3, 4 }, { 5, 6 } });
            CMemoryFile file;
            source.WriteBinary(file);
            Bytes bytes = file.Contents();
            uint32_t bits;
            memcpy(&bits, &c.value, 4);
            // Point 1 starts at byte 20, its y at 24. The shifts write the high byte first
            // whatever the byte order of the host.
            const size_t at = 12 + 8 + 4 * size_t(coordinate);     // point 1, big-endian
            for (int k = 0; k < 4; ++k)
                bytes[at + size_t(k)] = uint8_t(bits >> (24 - 8 * k));
            CMemoryFile in(bytes);
            CPolygon2D polygon;
            EXPECT_EQ(c.accepted, polygon.ReadBinary(in));
            EXPECT_EQ(c.accepted ? 3u : 0u, polygon.GetPointCount());

            char text[128];
            // Nine significant digits identify a float, so the limit values survive the trip
            // through text. The good pair 7, 8 comes first to show that a later bad pair takes it
            // back as well: the count stays 2, not 3.
            snprintf(text, sizeof text, "7, 8, %.9g, %.9g", coordinate ? 3.0 : double(c.value),
                     coordinate ? double(c.value) : 4.0);
            CPolygon2D fromText;
            Fill(fromText, { { 1, 1 }, { 2, 2 } });
            EXPECT_EQ(c.accepted, fromText.ReadText(text)) << text;
            EXPECT_EQ(c.accepted ? 4u : 2u, fromText.GetPointCount()) << text;
            if (c.accepted) {
                // A coordinate that overflowed while being converted could leave the left side
                // beyond the right one.
                const CRect& bounds = fromText.GetBounds();
                EXPECT_LE(bounds.left, bounds.right);
                EXPECT_LE(bounds.top, bounds.bottom);
            }
        }
    }
}

TEST(Polygon2D, TextFormReadsPairsAndWritesThemBack)
{
    // Besides plain pairs, the cases cover uneven spacing, a number left without a partner, which
    // is dropped, and text that does not start with a number, which adds nothing.
    struct Case { const char* text; const char* written; };
    const Case cases[] = {
        { "1, 2, 3, 4", "1, 2, 3, 4" },
        { "1.5,-2,  3,4.25", "1.5, -2, 3, 4.25" },
        { "1, 2, 1, 2, 5, 6", "1, 2, 5, 6" },       // the equal neighbour refused
        { "1, 2, 3", "1, 2" },
        { "1, 2,", "1, 2" },
        { "1e0, 2", "" },                           // one point and an e: nothing
        { "1e1, 2, 3, 4", "10, 2, 3, 4" },
        { "x, 1, 2", "" },
        { "", "" },
    };
    for (const Case& c : cases) {
        CPolygon2D polygon;
        // The result is not looked at here; the points kept are judged by the text written back,
        // which is empty for a polygon without points.
        polygon.ReadText(c.text);
        EXPECT_EQ(TextOf(polygon), c.written) << c.text;
    }
}
