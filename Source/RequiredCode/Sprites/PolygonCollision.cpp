/*
 * Finds where a moving shape first meets a polygon outline, and whether two outlines at rest
 * overlap. Collide checks the bounds, then sweeps A's vertices against B's edges and B's against
 * A's with the motion negated, by way of CollideVertices, CollideLine and
 * SweepCircleAgainstSegment. CollideCircle has its own face and vertex tests. The sweeps share one
 * rule: the caller's contact arrives holding the largest fraction still of interest and is
 * replaced only by a smaller one, so successive tests keep the earliest hit. Overlaps obeys a
 * global tolerance switch, and Collide feeds a shared recorder while that is enabled.
 */
#include "PolygonCollision.h"

#include "MathUtil.h"
#include "PerformanceMonitor.h"

#include <math.h>

namespace {

// Collide's timing scope stays open while CollideLine opens its own for each swept vertex, so the
// two scopes nest.
CPerformanceMonitor g_CollideCircleMonitor("Polygon2D_CollideCircle");
CPerformanceMonitor g_CollideLineMonitor("Polygon2D_CollideLine");
CPerformanceMonitor g_CollideMonitor("Polygon2D_Collide");

// A flag and not a count: one DisableOverlapTolerance ends the tolerance however often it was
// enabled, and until then it applies to each caller of Overlaps.
bool g_OverlapTolerance = false;

// Halves go to the larger magnitude.
int32_t RoundToInt(float value)
{
    // The cast cuts towards zero, so the half must carry the sign of the value: -2.6 becomes -3.1
    // and then -3, where adding 0.5 would give -2.
    return value >= 0.0f ? int32_t(value + 0.5f) : int32_t(value - 0.5f);
}

float Dot(const CFPoint& a, const CFPoint& b)
{
    return a.x * b.x + a.y * b.y;
}

CFPoint Add(const CFPoint& a, const CFPoint& b)
{
    return { a.x + b.x, a.y + b.y };
}

CFPoint Scale(const CFPoint& v, float factor)
{
    return { v.x * factor, v.y * factor };
}

bool IsZero(const CFPoint& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

} // namespace

// ---- geometric helpers ------------------------------------------------------------------------

float DirectionAngle(const CFPoint& vector)
{
    // atan2 yields -π to π, so negative angles are moved up by a full turn: (0, -1) gives -π/2 and
    // becomes 3π/2.
    float angle = float(atan2(double(vector.y), double(vector.x)));
    if (angle < 0.0f)
        angle += TWO_PI_F;
    return angle;
}

float TurnAngle(const CFPoint& from, const CFPoint& to)
{
    // Both angles lie within one turn, so a single correction yields the shorter way round. From
    // 350° to 10° the raw difference is -340°, which becomes 20°.
    float turn = DirectionAngle(to) - DirectionAngle(from);
    if (turn > PI_F)
        turn -= TWO_PI_F;
    else if (turn < -PI_F)
        turn += TWO_PI_F;
    return turn;
}

float AngleDistance(float a1, float a2, int32_t sense)
{
    float d = a1 - a2;
    if (d > PI_F)
        d -= TWO_PI_F;
    else if (d < -PI_F)
        d += TWO_PI_F;
    // Sense 1 forces the difference below zero and sense 2 above it. With a1 at 10° and a2 at
    // 350°, d is 20°, so senses 0 and 2 return 20° and sense 1 returns 340°. Equal angles give 0
    // for sense 0 but a full turn for the other two.
    if (sense == 1) {
        while (d >= 0.0f)
            d -= TWO_PI_F;
    } else if (sense == 2) {
        while (d <= 0.0f)
            d += TWO_PI_F;
    }
    return fabsf(d);
}

void EdgeNormal(CPolygonEdge2D& edge, const CFPoint& vector)
{
    float length = Vector2DLength(vector);
    edge.m_Length = length;
    // A zero-length edge has no direction. It gets a fixed unit normal, which avoids the division
    // by zero and still lets callers derive a unit direction from it.
    if (length == 0.0f) {
        edge.m_Normal = { 0.0f, 1.0f };
        return;
    }
    // The vector turned by a quarter and scaled to length 1: (10, 0) gives (0, -1). The sweeps
    // recover the edge direction as (-n.y, n.x), here (1, 0), so the two formulas must change
    // together.
    edge.m_Normal.x = vector.y / length;
    edge.m_Normal.y = -vector.x / length;
}

bool RectsOverlap(const CFRect& a, const CFRect& b)
{
    float left = a.left > b.left ? a.left : b.left;
    float right = a.right < b.right ? a.right : b.right;
    float top = a.top > b.top ? a.top : b.top;
    float bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    // The common area needs both width and height: a rectangle ending at 10 and another starting
    // at 10 do not overlap.
    return left < right && top < bottom;
}

bool PointInSegmentBox(const CFPoint& a, const CFPoint& u, const CFPoint& p, float length, float r)
{
    CFPoint d;
    Vector2DSubtract(d, p, a);
    // s is the distance along the segment, which holds only if u has length 1. The squared
    // distance from the line is then |d|² - s², with no square root: for d = (3, 4) and u = (1,
    // 0), s is 3 and 16 remains, a distance of 4.
    float s = Dot(d, u);
    if (s <= -r || s >= length + r)
        return false;
    return r * r > Dot(d, d) - s * s;
}

bool PointNearSegment(const CFPoint& a, const CFPoint& u, const CFPoint& p, CFPoint* normal, float& distance,
                      float* position, float length, float r)
{
    CFPoint d;
    Vector2DSubtract(d, p, a);
    float s = Dot(d, u);
    float dd = Dot(d, d);
    // This is the same box as in PointInSegmentBox. Its corners stick out past the rounded ends of
    // the capsule, so points beyond the ends still need the distance checks further down.
    if (s <= -r || s >= length + r || r * r <= dd - s * s)
        return false;
    if (s >= 0.0f && s < length) {
        if (position)
            *position = s;
        if (normal) {
            CFPoint closest = Add(a, Scale(u, s));
            // More than 0.01 from the line, the normal points from the segment towards p,
            // whichever side that is. Any closer, the difference is too small to give a reliable
            // direction, so the edge's own normal is used with distance 0.
            if (dd - s * s > 0.0001f) {
                Vector2DSubtract(*normal, p, closest);
                distance = Vector2DLength(*normal);
                normal->x /= distance;
                normal->y /= distance;
            } else {
                distance = 0.0f;
                CPolygonEdge2D edge;
                EdgeNormal(edge, u);
                *normal = edge.m_Normal;
            }
        }
        return true;
    }
    if (dd < r * r) {
        if (normal) {
            *normal = d;
            distance = Vector2DLength(d);
            Vector2DNormalize(*normal);
        }
        if (position)
            *position = 0.0f;
        return true;
    }
    CFPoint b = Add(a, Scale(u, length));
    CFPoint e;
    Vector2DSubtract(e, p, b);
    if (Dot(e, e) < r * r) {
        if (normal) {
            distance = Vector2DLength(e);
            // p exactly on the end point leaves no direction to normalize, so a fixed unit vector
            // is used.
            if (IsZero(e)) {
                *normal = { 1.0f, 0.0f };
            } else {
                *normal = e;
                Vector2DNormalize(*normal);
            }
        }
        if (position)
            *position = length;
        return true;
    }
    return false;
}

// The faster line segment intersection test of Graphics Gems III: box rejection first, then the
// two numerators checked against the common denominator before any division.
int SegmentsIntersect(const CFPoint& p1, const CFPoint& p2, const CFPoint& p3, const CFPoint& p4, float& fraction)
{
    // The second segment is taken backwards, from p4 to p3, and the signs in the formulas below
    // depend on that.
    float ax = p2.x - p1.x, ay = p2.y - p1.y;
    float bx = p3.x - p4.x, by = p3.y - p4.y;

    float lo, hi;
    if (ax < 0.0f) { lo = p2.x; hi = p1.x; } else { hi = p2.x; lo = p1.x; }
    if (bx > 0.0f) {
        // The comparisons are strict, so segments whose boxes only touch go on to the full test.
        if (hi < p4.x || p3.x < lo)
            return 0;
    } else if (hi < p3.x || p4.x < lo) {
        return 0;
    }
    if (ay < 0.0f) { lo = p2.y; hi = p1.y; } else { hi = p2.y; lo = p1.y; }
    if (by > 0.0f) {
        if (hi < p4.y || p3.y < lo)
            return 0;
    } else if (hi < p3.y || p4.y < lo) {
        return 0;
    }

    float qx = p1.x - p3.x, qy = p1.y - p3.y;
    // d / f is the fraction along p1→p2 and e / f the one along p3→p4, and both must lie from 0 to
    // 1. The range checks depend on the sign of f. For (0, 0)→(10, 0) against (4, -5)→(4, 5), f is
    // 100, d is 40 and e is 50, so the fraction is 0.4.
    float f = ay * bx - ax * by;
    float d = by * qx - bx * qy;
    if (f > 0.0f) {
        if (d < 0.0f || d > f)
            return 0;
    } else if (d > 0.0f || d < f) {
        return 0;
    }
    float e = ax * qy - ay * qx;
    if (f > 0.0f) {
        if (e < 0.0f || e > f)
            return 0;
    } else if (e > 0.0f || e < f) {
        return 0;
    }
    // f is zero for parallel lines. Those lying apart have a non-zero d and were rejected above,
    // so an f of zero here means collinear. The fraction stays unwritten, so callers may use it
    // only after a result of 1.
    if (f > -0.0001f && f < 0.0001f)
        return 2;
    fraction = d / f;
    return 1;
}

int SolveQuadratic(const float coefficients[2], float roots[2])
{
    // With h as half the linear coefficient, the roots are -h ± √q. For s² - 10s + 16, h is -5, q
    // is 9 and the roots are 8 and 2.
    float h = coefficients[1] / 2.0f;
    float q = h * h - coefficients[0];
    // A q this near zero counts as a grazing touch, so a slightly negative rounding error does not
    // lose the root.
    if (q > -0.00001f && q < 0.00001f) {
        roots[0] = roots[1] = -h;
        return 1;
    }
    if (q < 0.0f)
        return 0;
    float root = sqrtf(q);
    // The larger root goes first; CollideCircle relies on roots[1] being the smaller of two.
    roots[0] = root - h;
    roots[1] = -root - h;
    return 2;
}

bool SweepCircleAgainstSegment(const CFPoint& p, const CCollisionMotion& motion, const CFPoint& a,
                               const CFPoint& b, const CPolygonEdge2D& edge, float motionLength, float radius,
                               CCollisionContact& candidate)
{
    const CFPoint& n = edge.m_Normal;
    CFPoint u = { -n.y, n.x };
    const float length = edge.m_Length;
    // The circle cannot reach farther than its path plus its radius. The extra 0.1 matches the
    // touching margin used next.
    if (!PointInSegmentBox(a, u, p, length, motionLength + radius + 0.1f))
        return false;

    // Already touching at the start.
    CFPoint normal;
    float distance = 0.0f;
    if (PointNearSegment(a, u, p, &normal, distance, nullptr, length, radius + 0.1f)) {
        // Up to 0.1 outside the radius still counts as touching, with fraction 0. Penetration
        // gives a negative fraction: at radius 1, distance 1.05 gives 0 and 0.4 gives -0.6, so the
        // deepest overlap wins.
        if (distance > radius)
            distance = radius;
        // Only motion against the normal makes this a contact, so a touching circle can slide
        // along or move away.
        if (distance - radius < candidate.m_Fraction && Dot(motion.m_Direction, normal) < 0.0f) {
            candidate.m_Fraction = distance - radius;
            candidate.m_Movement = CFPoint();
            candidate.m_Normal = normal;
            return true;
        }
    }

    // The face: the path against the segment pushed out by the radius.
    if (candidate.m_Fraction > 0.0f) {
        // The circle touches the face when its centre is one radius out along the normal, so the
        // centre's path is tested against the segment moved out by that much. A collinear result
        // of 2 is no hit, as it carries no fraction.
        CFPoint shift = Scale(n, radius);
        CFPoint end = Add(p, motion.m_Displacement);
        float f = 1.0f;
        if (SegmentsIntersect(p, end, Add(a, shift), Add(b, shift), f) == 1 && f < candidate.m_Fraction) {
            candidate.m_Fraction = f;
            candidate.m_Movement = Scale(motion.m_Displacement, f);
            candidate.m_Normal = n;
            return true;
        }
    }

    // The ends: the first end point that the path passes within the radius.
    CFPoint vertex;
    float unused = 0.0f;
    // The roles are swapped here: the path is the segment, and the end point is tested for lying
    // within the radius of it.
    if (PointNearSegment(p, motion.m_Direction, a, nullptr, unused, nullptr, motionLength, radius))
        vertex = a;
    else if (PointNearSegment(p, motion.m_Direction, b, nullptr, unused, nullptr, motionLength, radius))
        vertex = b;
    else
        return false;
    CFPoint w;
    Vector2DSubtract(w, p, vertex);
    // Contact is where |w + s·direction|² equals the squared radius. Leaving out the leading
    // coefficient requires a direction of length 1 and makes s a distance. For w = (-5, 0),
    // direction (1, 0) and radius 1, the coefficients are 24 and -10 and the roots 6 and 4, so
    // contact comes after 4 units.
    float coefficients[2] = { Dot(w, w) - radius * radius, 2.0f * Dot(motion.m_Direction, w) };
    float roots[2];
    int count = SolveQuadratic(coefficients, roots);
    float s = 0.0f;
    if (count > 0)
        s = roots[0] < roots[1] ? roots[0] : roots[1];
    // Without a root s is still 0. A smaller root at or below zero means the circle started within
    // the radius or is already past the vertex, which is no new hit.
    if (s <= 0.0f)
        return false;
    float f = s / motionLength;
    if (f < 0.0f)
        f = 0.0f;
    if (!(f < candidate.m_Fraction))
        return false;
    candidate.m_Fraction = f;
    candidate.m_Movement = Scale(motion.m_Displacement, f);
    CFPoint toCentre;
    Vector2DSubtract(toCentre, Add(p, candidate.m_Movement), vertex);
    if (IsZero(toCentre)) {
        toCentre = { 1.0f, 0.0f };
    } else {
        Vector2DNormalize(toCentre);
    }
    candidate.m_Normal = toCentre;
    return true;
}

void EnableOverlapTolerance()
{
    g_OverlapTolerance = true;
}

void DisableOverlapTolerance()
{
    g_OverlapTolerance = false;
}

// ---- polygon tests ----------------------------------------------------------------------------

bool CPolygon2D::CollideLine(const CPolygon2D& b, const CFPoint& positionB, const CFPoint& point,
                             const CCollisionMotion& motion, CCollisionContact& contact, int32_t mode,
                             CPolygonContactFilter* filter)
{
    CMonitorScope timing(g_CollideLineMonitor);
    bool found = false;
    uint32_t edges = b.GetEdgeCount();
    for (uint32_t j = 0; j < edges; ++j) {
        // Unless mode is 1, edges are skipped when the motion runs along them or in the direction
        // of their normal.
        const CPolygonEdge2D& edge = b.m_pEdges[j];
        if (mode != 1 && !(Dot(motion.m_Direction, edge.m_Normal) < 0.0f))
            continue;
        CFPoint a = Add(positionB, b.m_pPoints[j]);
        CFPoint end = Add(positionB, b.m_pPoints[j + 1]);
        CCollisionContact candidate;
        // Starting from the best fraction so far makes the sweep fail unless it finds something
        // earlier. The separate candidate keeps contact intact when the filter refuses the hit.
        candidate.m_Fraction = contact.m_Fraction;
        if (SweepCircleAgainstSegment(point, motion, a, end, edge, motion.m_Length, 1.0f, candidate) &&
            candidate.m_Fraction < contact.m_Fraction) {
            // The point is swept as a circle of radius 1, so this is the circle's centre at
            // contact and not the spot on the edge. The filter is asked about this position too.
            CFPoint at = Add(point, candidate.m_Movement);
            if (!filter || filter->AcceptContact(at)) {
                contact.m_Fraction = candidate.m_Fraction;
                contact.m_Movement = candidate.m_Movement;
                contact.m_Normal = candidate.m_Normal;
                contact.m_Point = at;
                found = true;
            }
        }
    }
    return found;
}

bool CPolygon2D::CollideVertices(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                                 const CFPoint& positionB, const CCollisionMotion& motion,
                                 CCollisionContact& contact)
{
    // A closed outline ends with a repeat of its first point, which is left out so that vertex is
    // not swept twice.
    uint32_t n = a.IsClosed() ? a.m_PointCount - 1 : a.m_PointCount;
    bool hasEdges = a.GetEdgeCount() > 0;
    bool found = false;
    for (uint32_t i = 0; i < n; ++i) {
        // Without edges there are no normals to judge by, so the vertex is swept whatever the
        // motion.
        if (hasEdges) {
            CFPoint first, second;
            a.GetVertexNormals(i, first, second);
            // A vertex between two edges that both face away from the motion trails behind.
            if (Dot(motion.m_Direction, first) < 0.0f && Dot(motion.m_Direction, second) < 0.0f)
                continue;
        }
        CFPoint p = Add(positionA, a.m_pPoints[i]);
        if (CollideLine(b, positionB, p, motion, contact, 0, nullptr))
            found = true;
    }
    return found;
}

bool CPolygon2D::SweptBoundsOverlap(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                                    const CFPoint& positionB, const CFPoint& displacement, int32_t margin)
{
    // Works in B's coordinates, rounding down for left and top and up for right and bottom. With A
    // at x 10.6 moving by 5 and B at 2, the lower values are 8 and 13 and the upper 9 and 14.
    // Bounds from 0 to 4 with margin 1 then sweep from 7 to 19.
    int32_t startX = RoundToInt(Floor(positionA.x) - positionB.x);
    int32_t endX = FloorToInt((positionA.x + displacement.x) - positionB.x);
    int32_t startY = RoundToInt(Floor(positionA.y) - positionB.y);
    int32_t endY = FloorToInt((positionA.y + displacement.y) - positionB.y);
    int32_t ceilStartX = CeilToInt(positionA.x - positionB.x);
    int32_t ceilEndX = CeilToInt((positionA.x + displacement.x) - positionB.x);
    int32_t ceilStartY = CeilToInt(positionA.y - positionB.y);
    int32_t ceilEndY = CeilToInt((positionA.y + displacement.y) - positionB.y);
    CRect swept;
    swept.left = a.m_Bounds.left + (startX < endX ? startX : endX) - margin;
    swept.top = a.m_Bounds.top + (startY < endY ? startY : endY) - margin;
    swept.right = a.m_Bounds.right + (ceilStartX > ceilEndX ? ceilStartX : ceilEndX) + margin;
    swept.bottom = a.m_Bounds.bottom + (ceilStartY > ceilEndY ? ceilStartY : ceilEndY) + margin;
    return swept.Intersects(b.m_Bounds);
}

bool CPolygon2D::Collide(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                         const CFPoint& positionB, const CCollisionMotion& motion, CCollisionContact& contact)
{
    CMonitorScope timing(g_CollideMonitor);
    // A may be a single point, but B needs two points to have an edge to hit. The margin of 1
    // allows for the radius CollideLine gives each point.
    if (a.m_PointCount == 0 || b.m_PointCount < 2 ||
        !SweptBoundsOverlap(a, positionA, b, positionB, motion.m_Displacement, 1))
        return false;
    CCollisionRecorder& recorder = CCollisionRecorder::SGet();
    CCollisionRecord* record = recorder.Record(a, positionA, b, positionB, motion);

    bool found = CollideVertices(a, positionA, b, positionB, motion, contact);
    // B's vertices striking A's edges: the same test with the motion turned round.
    if (!found || !IsZero(contact.m_Movement)) {
        // Skipped when the first pass found contact without any movement. contact still holds the
        // first pass's hit, so success here means a better one, found with B as the mover. Reverse
        // must run for that one alone.
        CCollisionMotion reversed = motion;
        reversed.m_Displacement = { -motion.m_Displacement.x, -motion.m_Displacement.y };
        reversed.m_Direction = { -motion.m_Direction.x, -motion.m_Direction.y };
        if (CollideVertices(b, positionB, a, positionA, reversed, contact)) {
            contact.Reverse();
            found = true;
        }
    }
    if (found)
        recorder.RecordContact(record, contact);
    return found;
}

bool CPolygon2D::Overlaps(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                          const CFPoint& positionB)
{
    if (a.m_PointCount == 0 || b.m_PointCount == 0)
        return false;
    float tolerance = g_OverlapTolerance ? 3.0f : 0.0f;
    // The margin is 1 normally and 3 + 1 = 4 with tolerance, matching the reach of the nearness
    // test at the end. If one grows, the other must too.
    int32_t margin = CeilToInt(tolerance + 1.0f);
    if (!SweptBoundsOverlap(a, positionA, b, positionB, CFPoint(), margin))
        return false;

    uint32_t na = a.IsClosed() ? a.m_PointCount - 1 : a.m_PointCount;
    uint32_t nb = b.IsClosed() ? b.m_PointCount - 1 : b.m_PointCount;
    // Containment catches one shape lying wholly inside the other, where no edges cross.
    for (uint32_t i = 0; i < na; ++i)
        if (b.ContainsPoint((a.m_pPoints[i].x + positionA.x) - positionB.x,
                            (a.m_pPoints[i].y + positionA.y) - positionB.y))
            return true;
    for (uint32_t i = 0; i < nb; ++i)
        if (a.ContainsPoint((b.m_pPoints[i].x + positionB.x) - positionA.x,
                            (b.m_pPoints[i].y + positionB.y) - positionA.y))
            return true;

    // Shapes can also cross with no vertex inside the other, like two bars forming a plus sign, so
    // each edge of A is tried against B's edges.
    uint32_t ea = a.GetEdgeCount(), eb = b.GetEdgeCount();
    for (uint32_t i = 0; i < ea; ++i) {
        CFPoint a1 = Add(a.m_pPoints[i], positionA);
        CFPoint a2 = Add(a.m_pPoints[i + 1], positionA);
        for (uint32_t j = 0; j < eb; ++j) {
            CFPoint b1 = Add(b.m_pPoints[j], positionB);
            CFPoint b2 = Add(b.m_pPoints[j + 1], positionB);
            float x, y;
            if (a1 == b1 || IntersectSegments2D(a1.x, a1.y, a2.x, a2.y, b1.x, b1.y, b2.x, b2.y, x, y, false) == 1)
                return true;
        }
    }

    if (g_OverlapTolerance) {
        float reach = tolerance + 1.0f;
        // The repeated closing point of a closed outline is tested again here, which cannot change
        // the answer.
        for (uint32_t i = 0; i < a.m_PointCount; ++i)
            if (b.ContainsOrNear((a.m_pPoints[i].x + positionA.x) - positionB.x,
                                 (a.m_pPoints[i].y + positionA.y) - positionB.y, reach))
                return true;
        for (uint32_t i = 0; i < b.m_PointCount; ++i)
            if (a.ContainsOrNear((b.m_pPoints[i].x + positionB.x) - positionA.x,
                                 (b.m_pPoints[i].y + positionB.y) - positionA.y, reach))
                return true;
    }
    return false;
}

bool CPolygon2D::CollideCircle(const CPolygon2D& polygon, const CFPoint& position, const CFPoint& centre,
                               const CFPoint& displacement, CCollisionContact& contact, float radius)
{
    CMonitorScope timing(g_CollideCircleMonitor);
    const float tolerance = 0.1f;
    // Slightly more than the tolerance, so a circle within the touching margin is not lost to the
    // strict comparison in RectsOverlap.
    const float grow = radius + 0.2f;
    CFPoint end = Add(centre, displacement);
    CFRect path, bounds;
    path.left = (centre.x < end.x ? centre.x : end.x) - grow;
    path.top = (centre.y < end.y ? centre.y : end.y) - grow;
    path.right = (centre.x > end.x ? centre.x : end.x) + grow;
    path.bottom = (centre.y > end.y ? centre.y : end.y) + grow;
    bounds.left = float(polygon.m_Bounds.left) + position.x;
    bounds.top = float(polygon.m_Bounds.top) + position.y;
    bounds.right = float(polygon.m_Bounds.right) + position.x;
    bounds.bottom = float(polygon.m_Bounds.bottom) + position.y;
    if (!RectsOverlap(path, bounds))
        return false;

    bool found = false;
    uint32_t edges = polygon.GetEdgeCount();
    for (uint32_t j = 0; j < edges; ++j) {
        const CPolygonEdge2D& edge = polygon.m_pEdges[j];
        const CFPoint& n = edge.m_Normal;
        CFPoint u = { -n.y, n.x };
        CFPoint a = Add(polygon.m_pPoints[j], position);
        float vn = Dot(displacement, n);
        if (!(vn < 0.0f))
            continue;
        CFPoint ca;
        Vector2DSubtract(ca, centre, a);
        // g is the centre's distance in front of the face. Faces with the centre on or behind
        // their line are ignored.
        float g = Dot(ca, n);
        if (!(g > 0.0f))
            continue;
        // Over the full displacement g changes by vn, and contact is where it equals the radius:
        // with g 15, radius 5 and vn -20, f is 0.5. A negative f means the circle starts closer
        // than its radius.
        float f = -(g - radius) / vn;
        if (!(f < contact.m_Fraction))
            continue;
        CFPoint at = { ca.x + f * displacement.x, ca.y + f * displacement.y };
        float s = Dot(at, u);
        // Contacts beyond the ends of the face are left to the vertex loop.
        if (s < 0.0f || s > edge.m_Length)
            continue;
        if (f > 0.0f) {
            contact.m_Fraction = f;
            contact.m_Movement = Scale(displacement, f);
            contact.m_Normal = n;
            contact.m_Point = Add(centre, contact.m_Movement);
            found = true;
        } else if (fabsf(g - radius) <= tolerance) {
            // The circle starts within 0.1 of touching, so its centre is set 0.1 clear of the
            // face. The movement is then this small correction and not a share of the
            // displacement. As in the other branches, m_Point is the circle's centre.
            contact.m_Fraction = 0.0f;
            contact.m_Normal = n;
            contact.m_Point.x = (a.x + (radius + tolerance) * n.x) + s * u.x;
            contact.m_Point.y = (a.y + (radius + tolerance) * n.y) + s * u.y;
            Vector2DSubtract(contact.m_Movement, contact.m_Point, centre);
            found = true;
        }
    }

    uint32_t vertices = polygon.IsClosed() ? polygon.m_PointCount - 1 : polygon.m_PointCount;
    float speed = Vector2DLength(displacement);
    for (uint32_t i = 0; i < vertices; ++i) {
        CFPoint first = { 0.0f, -1.0f }, second = { 0.0f, 1.0f };
        if (edges)
            polygon.GetVertexNormals(i, first, second);
        // One edge facing the motion is enough to keep the vertex in the test.
        if (Dot(displacement, first) >= 0.0f && Dot(displacement, second) >= 0.0f)
            continue;
        CFPoint vertex = Add(polygon.m_pPoints[i], position);
        CFPoint w;
        Vector2DSubtract(w, centre, vertex);
        float ww = Dot(w, w);
        float vw = Dot(displacement, w);
        float reach = radius + tolerance + speed;
        // vw is negative only while the circle approaches the vertex, which also rules out a zero
        // displacement before the division by vv. The second check drops vertices beyond reach in
        // this step.
        if (!(vw < 0.0f) || ww > reach * reach + 0.1f)
            continue;
        float inner = radius - tolerance, outer = radius + tolerance;
        // Squares are compared to avoid a root: at radius 5, a ww from 24.01 to 26.01 counts as
        // touching.
        if (inner * inner <= ww && ww <= outer * outer) {
            // Touching already; a contact is only ever replaced by an earlier one.
            if (!(0.0f < contact.m_Fraction))
                continue;
            CFPoint normal = w;
            Vector2DNormalize(normal);
            contact.m_Fraction = 0.0f;
            contact.m_Normal = normal;
            contact.m_Point = Add(vertex, Scale(normal, outer));
            Vector2DSubtract(contact.m_Movement, contact.m_Point, centre);
            found = true;
            continue;
        }
        // |w + f v|² = r² divided through by |v|².
        float vv = Dot(displacement, displacement);
        // The roots are fractions of the displacement. For w = (-10, 0), displacement (20, 0) and
        // radius 5, the coefficients are 0.1875 and -1 and the roots 0.75 and 0.25. The circle
        // arrives at 0.25, having moved 5 units.
        float coefficients[2] = { (ww - radius * radius) / vv, (2.0f * vw) / vv };
        float roots[2];
        int count = SolveQuadratic(coefficients, roots);
        if (count == 0)
            continue;
        // The smaller root is the arrival; the larger is where the circle would leave on the far
        // side.
        float f = count == 2 ? roots[1] : roots[0];
        if (f < 0.0f || !(f < contact.m_Fraction))
            continue;
        contact.m_Fraction = f;
        contact.m_Movement = Scale(displacement, f);
        contact.m_Point = Add(centre, contact.m_Movement);
        CFPoint normal = { w.x + f * displacement.x, w.y + f * displacement.y };
        Vector2DNormalize(normal);
        contact.m_Normal = normal;
        found = true;
    }
    return found;
}

// ---- the recorder -----------------------------------------------------------------------------

CCollisionRecorder& CCollisionRecorder::SGet()
{
    static CCollisionRecorder recorder;
    return recorder;
}

CCollisionRecord* CCollisionRecorder::Record(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                                             const CFPoint& positionB, const CCollisionMotion& motion)
{
    if (!m_Enabled)
        return nullptr;
    // The slots are reused in turn: the eleventh recorded call finds m_Calls at 10 and overwrites
    // slot 0. The returned pointer therefore describes this call only until the slot comes round
    // again.
    CCollisionRecord& record = m_Records[m_Calls % kRecords];
    ++m_Calls;
    record.m_A.CopyFrom(a);
    record.m_B.CopyFrom(b);
    record.m_PositionA = positionA;
    record.m_PositionB = positionB;
    record.m_Displacement = motion.m_Displacement;
    record.m_Direction = motion.m_Direction;
    record.m_Length = motion.m_Length;
    // A reused slot may hold an old position, which would otherwise remain if this call finds no
    // contact.
    record.m_ContactPosition = CFPoint();
    return &record;
}

void CCollisionRecorder::RecordContact(CCollisionRecord* record, const CCollisionContact& contact)
{
    if (!record)
        return;
    record->m_ContactPosition = Add(record->m_PositionA, contact.m_Movement);
    CPoint point = { RoundToInt(contact.m_Point.x), RoundToInt(contact.m_Point.y) };
    // Points are compared after rounding, so 9.8 and 10.2 both count as 10 and are kept once.
    for (uint32_t i = 0; i < m_PointCount; ++i)
        if (m_Points[i] == point)
            return;
    // Once the array is full, new points replace the oldest while the count stays at kPoints, so
    // index order no longer follows age.
    m_Points[m_NextPoint] = point;
    m_NextPoint = (m_NextPoint + 1) % kPoints;
    if (m_PointCount < kPoints)
        ++m_PointCount;
}

void CCollisionRecorder::Clear()
{
    // The records and points past the counts are never read, so the counts say it all.
    m_Enabled = false;
    // Also restarts the slots at entry 0. m_NextPoint must be reset along with m_PointCount, or
    // new points would land outside the counted range.
    m_Calls = 0;
    m_PointCount = 0;
    m_NextPoint = 0;
}
