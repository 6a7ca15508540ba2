/*
 * Keeps an outline as a list of points, with integer bounds, a centre and a normal and length per
 * edge derived from it. Edits change the points and then run Recompute, because the queries read
 * normals and lengths from the edge array and would otherwise see the old shape. Edits that
 * rewrite the whole list build it in one shared buffer and hand it over through SetPoints. An
 * outline is closed when its last point equals its first, so edits of single points keep that
 * duplicate in step. The binary and text forms hold the points alone.
 */
#include "Polygon2D.h"

#include "ByteOrder.h"
#include "File.h"
#include "JString.h"
#include "MathUtil.h"
#include "PolygonCollision.h"
#include "TrackedAllocator.h"

#include <assert.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

const uint8_t  kBinaryTag[7] = { 'P', 'O', 'L', 'Y', '2', 'D', 0 };
const uint8_t  kBinaryVersion = 7;
const uint32_t kHeaderSize = 12;

// Halves go to the larger magnitude.
// Held within the 32-bit range: edits such as Offset can carry points past it.
int32_t RoundToInt(float value)
{
    // A NaN fails this comparison as well and becomes INT32_MIN. Converting a NaN or an
    // out-of-range float to int32_t would be undefined.
    if (!(value > -2147483648.0f))
        return INT32_MIN;
    if (value > 2147483520.0f)              // the largest float below 2^31
        return INT32_MAX - 1;
    return value >= 0.0f ? int32_t(value + 0.5f) : int32_t(value - 0.5f);
}

// One buffer serves all polygons: SetFrom, Reverse and Offset fill it, SGetPointBuffer hands it
// out, and SetPoints copies from it. A list in it lasts only until the next of these writes there,
// so SetPoints has to follow the filling directly.
CFPoint g_PointBuffer[CPolygon2D::kMaxPoints];

// A coordinate a stored polygon may hold: finite, and within the range of the integer bounds
// made from it (false for NaN and the infinities).
bool IsStorableCoordinate(float value)
{
    return value >= -2147483648.0f && value < 2147483648.0f;
}

} // namespace

CPolygon2D::CPolygon2D()
    : m_pPoints(nullptr), m_pEdges(nullptr), m_PointCount(0), m_Flags(0)
{
}

CPolygon2D::CPolygon2D(const CPolygon2D& other) : CPolygon2D()
{
    CopyFrom(other);
}

CPolygon2D::CPolygon2D(const CPolygon2D* other) : CPolygon2D()
{
    SetFrom(*other);
}

CPolygon2D::CPolygon2D(uint32_t count, const CFPoint* points) : CPolygon2D()
{
    // InsertPoint drops a point equal to the one before it, and ClosePath adds the closing
    // duplicate, so the four corners of a square become five points and four edges.
    for (uint32_t i = 0; i < count; ++i)
        InsertPoint(points[i].x, points[i].y, -1);
    ClosePath();
}

CPolygon2D::~CPolygon2D()
{
    Free();
}

CFPoint* CPolygon2D::SGetPointBuffer()
{
    return g_PointBuffer;
}

void CPolygon2D::SetFrom(const CPolygon2D& other)
{
    assert(other.m_PointCount <= kMaxPoints);
    if (&other == this)
        return;
    // Only the points are taken over; SetPoints computes bounds, edges and flags afresh, whereas
    // CopyFrom copies them as they stand.
    memcpy(g_PointBuffer, other.m_pPoints, sizeof(CFPoint) * other.m_PointCount);
    SetPoints(other.m_PointCount);
}

void CPolygon2D::CopyFrom(const CPolygon2D& other)
{
    // Copying a polygon onto itself would free the points before they are read.
    if (&other == this)
        return;
    Free();
    m_PointCount = other.m_PointCount;
    m_Bounds = other.m_Bounds;
    m_Flags = other.m_Flags;
    m_Centre = other.m_Centre;
    if (other.m_pPoints && m_PointCount) {
        m_pPoints = new (__FILE__, __LINE__) CFPoint[m_PointCount];
        memcpy(m_pPoints, other.m_pPoints, sizeof(CFPoint) * m_PointCount);
    }
    // Edge i joins points i and i + 1, so there is one edge fewer than points and a single point
    // has none.
    if (other.m_pEdges && m_PointCount > 1) {
        m_pEdges = new (__FILE__, __LINE__) CPolygonEdge2D[m_PointCount - 1];
        memcpy(m_pEdges, other.m_pEdges, sizeof(CPolygonEdge2D) * (m_PointCount - 1));
    }
}

void CPolygon2D::Free()
{
    delete[] m_pPoints;
    delete[] m_pEdges;
    m_pPoints = nullptr;
    m_pEdges = nullptr;
    m_PointCount = 0;
    m_Bounds = CRect();
    m_Flags = 0;
    m_Centre = CFPoint();
}

void CPolygon2D::SetPoints(uint32_t count)
{
    assert(count <= kMaxPoints);
    // Free also clears m_Flags, and Recompute sets only the positive-loop and concave bits again.
    // The caller must have filled the shared buffer first.
    Free();
    m_pPoints = new (__FILE__, __LINE__) CFPoint[count + 1];
    memcpy(m_pPoints, g_PointBuffer, sizeof(CFPoint) * count);
    m_PointCount = count;
    Recompute();
}

void CPolygon2D::ResizePoints(uint32_t count)
{
    // Changes just the array and the count. The edges still belong to the old points afterwards,
    // so the caller fills in what it added and then calls Recompute.
    CFPoint* points = count ? new (__FILE__, __LINE__) CFPoint[count] : nullptr;
    uint32_t kept = count < m_PointCount ? count : m_PointCount;
    if (kept)
        memcpy(points, m_pPoints, sizeof(CFPoint) * kept);
    delete[] m_pPoints;
    m_pPoints = points;
    m_PointCount = count;
}

void CPolygon2D::Recompute()
{
    ComputeBounds();
    ComputeEdges();
}

// ---- editing -----------------------------------------------------------------------------------

void CPolygon2D::InsertPoint(float x, float y, int32_t index)
{
    CFPoint point;
    point.x = x;
    point.y = y;
    if (m_PointCount == 0) {
        ResizePoints(1);
        m_pPoints[0] = point;
        Recompute();
        return;
    }
    // An index of -1 turns into 4294967295 and is held to the last point, so it appends. With 5
    // points, index 1 puts the new point after point 1, as point 2.
    uint32_t at = uint32_t(index) < m_PointCount - 1 ? uint32_t(index) : m_PointCount - 1;
    // A full polygon, or a point equal to the one it would follow, is left unchanged without
    // notice to the caller.
    if (m_PointCount > kMaxPoints - 1 || m_pPoints[at] == point)
        return;
    // The old count is kept because ResizePoints changes m_PointCount, and the move below needs
    // the number of points before the insertion.
    uint32_t count = m_PointCount;
    ResizePoints(count + 1);
    memmove(m_pPoints + at + 2, m_pPoints + at + 1, sizeof(CFPoint) * (count - at - 1));
    m_pPoints[at + 1] = point;
    Recompute();
}

void CPolygon2D::RemovePoint(uint32_t index)
{
    assert(index < m_PointCount);
    if (index >= m_PointCount)
        return;
    // Closedness has to be read before the move, which may take away one of the two equal end
    // points.
    bool closed = IsClosed();
    memmove(m_pPoints + index, m_pPoints + index + 1, sizeof(CFPoint) * (m_PointCount - index - 1));
    --m_PointCount;
    // Removing the first point A of A B C D A leaves B C D A; the last point is then overwritten
    // with B, giving the closed outline B C D B.
    if (closed && index == 0)
        m_pPoints[m_PointCount - 1] = m_pPoints[0];
    Recompute();
}

void CPolygon2D::SetPoint(uint32_t index, float x, float y)
{
    assert(index < m_PointCount);
    if (index >= m_PointCount)
        return;
    // The first and last points of a closed outline are one corner stored twice, so moving either
    // moves both; otherwise the outline would open.
    if (m_PointCount > 1 && IsClosed()) {
        if (index == 0)
            m_pPoints[m_PointCount - 1] = { x, y };
        else if (index == m_PointCount - 1)
            m_pPoints[0] = { x, y };
    }
    m_pPoints[index] = { x, y };
    Recompute();
}

void CPolygon2D::MovePoint(uint32_t index, float dx, float dy)
{
    assert(index < m_PointCount);
    if (index >= m_PointCount)
        return;
    SetPoint(index, m_pPoints[index].x + dx, m_pPoints[index].y + dy);
}

void CPolygon2D::ClosePath()
{
    if (m_PointCount == 0)
        return;
    // An outline that is already closed, or has a single point, stays as it is, because
    // InsertPoint refuses a point equal to the last one.
    CFPoint first = m_pPoints[0];
    InsertPoint(first.x, first.y, -1);
}

void CPolygon2D::InsertPointOnEdge(float x, float y, float radius)
{
    CFPoint point = { x, y };
    uint32_t edges = GetEdgeCount();
    // Takes the first edge within the radius, not the nearest, and puts the point between that
    // edge's ends. The walk must stop there, since the insertion replaces the point and edge
    // arrays.
    for (uint32_t j = 0; j < edges; ++j) {
        float distance = 0.0f;
        if (PointNearSegment(m_pPoints[j], GetEdgeDirection(j), point, nullptr, distance, nullptr,
                             m_pEdges[j].m_Length, radius)) {
            InsertPoint(x, y, int32_t(j));
            return;
        }
    }
}

void CPolygon2D::Reverse()
{
    uint32_t count = m_PointCount;
    assert(count <= kMaxPoints);
    // A closed outline stays closed, as its equal end points just trade places. Every edge then
    // runs the other way, so its normal points to the other side.
    for (uint32_t i = 0; i < count; ++i)
        g_PointBuffer[i] = m_pPoints[count - 1 - i];
    SetPoints(count);
}

void CPolygon2D::EnsureNegativeTurning()
{
    // A total of 0, as for a polygon without edges, leaves the order alone.
    if (GetTotalTurning() > 0.0f)
        Reverse();
}

void CPolygon2D::EnsurePositiveTurning()
{
    if (GetTotalTurning() < 0.0f)
        Reverse();
}

// Each point j is where the moved lines of its two edges cross; the outline is walked as a loop
// of m = count - 1 points. The closing duplicate of a closed polygon follows point 0, so that
// the result stays closed.
void CPolygon2D::Offset(float distance)
{
    if (m_PointCount <= 1)
        return;
    assert(m_PointCount <= kMaxPoints);
    bool closed = IsClosed();
    uint32_t m = m_PointCount - 1;
    // Results go to the buffer while the crossings are computed from m_pPoints, so a corner
    // already moved does not disturb the next one.
    memcpy(g_PointBuffer, m_pPoints, sizeof(CFPoint) * m_PointCount);
    for (uint32_t i = 0; i < m; ++i) {
        // With the square (0, 0), (10, 0), (10, 10), (0, 10) closed, m is 4 and i = 0 handles
        // corner 1. Edge 0 has normal (0, -1) and edge 1 has (1, 0), so a distance of 1 moves
        // their lines to y = -1 and x = 11, and the corner goes to (11, -1). At i = 3, j wraps to
        // 0.
        uint32_t j = (i + 1) % m;
        uint32_t k = (i + 2) % m;
        const CFPoint& ni = m_pEdges[i].m_Normal;
        const CFPoint& nj = m_pEdges[j].m_Normal;
        float mx = distance * ni.x, my = distance * ni.y;
        float nx = distance * nj.x, ny = distance * nj.y;
        float x, y;
        // When the two lines have no single crossing, as with two edges in a straight line, the
        // point keeps the old place copied into the buffer above.
        if (IntersectLines2D(m_pPoints[i].x + mx, m_pPoints[i].y + my, m_pPoints[j].x + mx, m_pPoints[j].y + my,
                             m_pPoints[j].x + nx, m_pPoints[j].y + ny, m_pPoints[k].x + nx, m_pPoints[k].y + ny,
                             x, y) == 1) {
            g_PointBuffer[j] = { x, y };
            if (closed && j == 0)
                g_PointBuffer[m] = g_PointBuffer[0];
        }
    }
    SetPoints(m_PointCount);
}

// ---- derived data ------------------------------------------------------------------------------

void CPolygon2D::ComputeBounds()
{
    if (m_PointCount) {
        float minX = 9999999.0f, minY = 9999999.0f;
        float maxX = -9999999.0f, maxY = -9999999.0f;
        for (uint32_t i = 0; i < m_PointCount; ++i) {
            const CFPoint& p = m_pPoints[i];
            // Rounding outward keeps every point inside the box: x values from 1.2 to 3.7 give 1
            // to 4.
            float fx = Floor(p.x), fy = Floor(p.y), cx = Ceil(p.x), cy = Ceil(p.y);
            minX = fx < minX ? fx : minX;
            minY = fy < minY ? fy : minY;
            maxX = cx > maxX ? cx : maxX;
            maxY = cy > maxY ? cy : maxY;
        }
        m_Bounds.Set(RoundToInt(minX), RoundToInt(minY), RoundToInt(maxX), RoundToInt(maxY));
        // A flat outline would give an empty box, so it is made one unit wide: a single point at x
        // = 5 gets 5 to 6.
        if (m_Bounds.left == m_Bounds.right)
            ++m_Bounds.right;
        if (m_Bounds.top == m_Bounds.bottom)
            ++m_Bounds.bottom;
    }
    ComputeCentre();
}

void CPolygon2D::ComputeCentre()
{
    // The last point is not counted, since in a closed outline it would weigh the first corner
    // twice. The closed square with corners at 0 and 10 sums to 20 in x, and 20 / 4 gives the true
    // middle 5, where 20 / 5 would give 4.
    uint32_t n = m_PointCount > 1 ? m_PointCount - 1 : m_PointCount;
    CFPoint centre;
    if (n) {
        float sumX = 0.0f, sumY = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            sumX += m_pPoints[i].x;
            sumY += m_pPoints[i].y;
        }
        centre.x = sumX / float(n);
        centre.y = sumY / float(n);
    }
    // A centre this close to the axis is taken as on it, so symmetric shapes stay symmetric.
    if (centre.x > -0.05f && centre.x < 0.05f)
        centre.x = 0.0f;
    m_Centre = centre;
}

void CPolygon2D::ComputeEdges()
{
    delete[] m_pEdges;
    m_pEdges = nullptr;
    if (m_PointCount > 1) {
        m_pEdges = new (__FILE__, __LINE__) CPolygonEdge2D[m_PointCount - 1];
        for (uint32_t i = 0; i + 1 < m_PointCount; ++i) {
            CFPoint vector;
            Vector2DSubtract(vector, m_pPoints[i + 1], m_pPoints[i]);
            EdgeNormal(m_pEdges[i], vector);
        }
    }
    // Turning and concavity are read from the edge array, so this has to follow the loop above.
    // One full positive turn is 2 pi, about 6.28; totals between about 4.28 and 8.28 count as such
    // a loop, and a loop the other way, near -6.28, does not.
    float turning = GetTotalTurning();
    if (fabsf(turning - 6.2831855f) < 2.0f)
        m_Flags |= POLYGON2D_POSITIVE_LOOP;
    else
        m_Flags &= ~uint32_t(POLYGON2D_POSITIVE_LOOP);
    if (IsConcave())
        m_Flags |= POLYGON2D_CONCAVE;
    else
        m_Flags &= ~uint32_t(POLYGON2D_CONCAVE);
}

// The unit direction of edge i, turned back from its normal (exactly the edge vector / length).
CFPoint CPolygon2D::GetEdgeDirection(uint32_t index) const
{
    const CFPoint& n = m_pEdges[index].m_Normal;
    CFPoint u;
    u.x = -n.y;
    u.y = n.x;
    return u;
}

// Vertex 0 of a closed polygon lies between the last edge and edge 0; of an open one it has
// only edge 0, as the last vertex of an open polygon has only the last edge.
void CPolygon2D::GetVertexNormals(uint32_t index, CFPoint& first, CFPoint& second) const
{
    uint32_t edges = GetEdgeCount();
    uint32_t e1, e2;
    // With 4 edges, index 2 gives edges 1 and 2. Index 0 gives edges 3 and 0 when closed, and edge
    // 0 twice when open. Index 4, the end point, gives edge 3 twice even in a closed outline.
    if (index == 0) {
        e1 = IsClosed() ? edges - 1 : 0;
        e2 = 0;
    } else if (index >= edges) {
        e1 = e2 = index - 1;
    } else {
        e1 = index - 1;
        e2 = index;
    }
    first = m_pEdges[e1].m_Normal;
    second = m_pEdges[e2].m_Normal;
}

// ---- queries -----------------------------------------------------------------------------------

bool CPolygon2D::IsClosed() const
{
    return m_PointCount > 1 && m_pPoints[m_PointCount - 1] == m_pPoints[0];
}

void CPolygon2D::GetBoundsAt(const CFPoint& position, CRect& rect) const
{
    // In 64 bits, held within the 32-bit range: bounds far out plus a position must not wrap.
    const int64_t x = RoundToInt(position.x), y = RoundToInt(position.y);
    const auto held = [](int64_t value) {
        return int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
    };
    rect.Set(held(m_Bounds.left + x), held(m_Bounds.top + y), held(m_Bounds.right + x), held(m_Bounds.bottom + y));
}

void CPolygon2D::GetSweptBounds(const CFPoint& position, const CCollisionMotion& motion, CRect& rect) const
{
    // GetBoundsAt sets the box that ExtendRect then grows in place, so the order matters.
    GetBoundsAt(position, rect);
    motion.ExtendRect(rect);
}

float CPolygon2D::GetPerimeter(uint32_t count) const
{
    uint32_t edges = GetEdgeCount();
    // A count of 0, or one above the number of edges, means the whole outline; otherwise the first
    // count edges are summed.
    if (count == 0 || count > edges)
        count = edges;
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += m_pEdges[i].m_Length;
    return sum;
}

void CPolygon2D::GetPointAlongEdge(uint32_t index, float distance, CFPoint& point) const
{
    assert(index < GetEdgeCount());
    const CFPoint& a = m_pPoints[index];
    const CFPoint& b = m_pPoints[index + 1];
    float length = m_pEdges[index].m_Length;
    if (length == 0.0f) {           // a point on a zero-length edge is its only point
        point = a;
        return;
    }
    // The distance is not held to the edge: a negative one, or one above the length, gives a point
    // on the line beyond its ends.
    point.x = a.x + (b.x - a.x) * distance / length;
    point.y = a.y + (b.y - a.y) * distance / length;
}

float CPolygon2D::GetTotalTurning() const
{
    uint32_t edges = GetEdgeCount();
    if (edges == 0)
        return 0.0f;
    float total = 0.0f;
    // Edge 0 is paired with the last edge, so the sum goes round the whole loop. Normals turn by
    // the same angle as the edges they belong to.
    for (uint32_t i = 0; i < edges; ++i)
        total += TurnAngle(m_pEdges[i == 0 ? edges - 1 : i - 1].m_Normal, m_pEdges[i].m_Normal);
    return total;
}

bool CPolygon2D::IsConcave() const
{
    uint32_t edges = GetEdgeCount();
    bool positive = false, other = false;
    for (uint32_t i = 0; i < edges; ++i) {
        float turn = TurnAngle(m_pEdges[i == 0 ? edges - 1 : i - 1].m_Normal, m_pEdges[i].m_Normal);
        // A turn of exactly 0 is counted with the negative ones.
        if (turn > 0.0f)
            positive = true;
        else
            other = true;
    }
    return positive && other;
}

namespace {

// Quadrants around the tested point, counter-clockwise from upper right in y-up terms.
int Quadrant(const CFPoint& p, float x, float y)
{
    // A point level with the tested one counts as below it, and one straight above or below it as
    // left, so each point falls into exactly one quadrant.
    if (p.x > x)
        return p.y > y ? 0 : 3;
    return p.y > y ? 1 : 2;
}

} // namespace

bool CPolygon2D::ContainsPoint(float x, float y) const
{
    if (m_PointCount == 0)
        return false;
    if (x < float(m_Bounds.left) || x > float(m_Bounds.right) || y < float(m_Bounds.top) ||
        y > float(m_Bounds.bottom))
        return false;
    // Adds up the quadrant steps the outline makes around the point. For (5, 5) in the square (0,
    // 0), (10, 0), (10, 10), (0, 10), closed, the quadrants are 2, 3, 0, 1, 2; the steps are 1, -3
    // taken as 1, 1 and 1, so the sum is 4. Seen from outside, the steps cancel to 0. The last
    // point is not joined to the first here, so the outline must carry its closing duplicate.
    int winding = 0;
    int previous = Quadrant(m_pPoints[0], x, y);
    for (uint32_t i = 1; i < m_PointCount; ++i) {
        int quadrant = Quadrant(m_pPoints[i], x, y);
        int change = quadrant - previous;
        // Quadrants 0 and 3 are neighbours, so going from 0 to 3 is one step back and from 3 to 0
        // one step forward.
        if (change == 3) {
            change = -1;
        } else if (change == -3) {
            change = 1;
        } else if (change == 2 || change == -2) {
            // Diagonal step: which way round it went depends on where it crosses the horizontal.
            const CFPoint& a = m_pPoints[i - 1];
            const CFPoint& b = m_pPoints[i];
            // The ends lie on different sides of y, so the divisor is not 0. From quadrant 0 to 2
            // the difference is 2, which is right for a path passing left of the point; one
            // passing right goes through 3 and counts as -2.
            float crossX = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (crossX > x)
                change = previous - quadrant;
        }
        winding += change;
        previous = quadrant;
    }
    return winding == 4 || winding == -4;
}

bool CPolygon2D::ContainsOrNear(float x, float y, float radius) const
{
    if (m_PointCount == 0)
        return false;
    if (x < float(m_Bounds.left) - radius || x > float(m_Bounds.right) + radius ||
        y < float(m_Bounds.top) - radius || y > float(m_Bounds.bottom) + radius)
        return false;
    if (ContainsPoint(x, y))
        return true;
    CFPoint point = { x, y };
    // Outside the outline, any edge within the radius is enough, so only the found index matters.
    return FindNearestEdge(point, nullptr, -1, nullptr, radius) >= 0;
}

int32_t CPolygon2D::FindNearestPoint(const CFPoint& point, float* squaredDistance, int32_t skipIndex) const
{
    // The closing duplicate is left out, so skipping index 0 really skips that corner.
    uint32_t n = IsClosed() ? m_PointCount - 1 : m_PointCount;
    // Squared distances are compared, so points 10000 units or more away are never found. On a tie
    // the lower index wins, and squaredDistance is left untouched when the result is -1.
    float best = 1e8f;
    int32_t found = -1;
    for (uint32_t i = 0; i < n; ++i) {
        if (int32_t(i) == skipIndex)
            continue;
        float dx = m_pPoints[i].x - point.x;
        float dy = m_pPoints[i].y - point.y;
        float d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            found = int32_t(i);
            if (squaredDistance)
                *squaredDistance = d2;
        }
    }
    return found;
}

int32_t CPolygon2D::FindNearestEdge(const CFPoint& point, float* distance, int32_t lastEdge, float* position,
                                    float radius) const
{
    uint32_t edges = GetEdgeCount();
    // lastEdge is itself not searched: 3 tries edges 0, 1 and 2, and 0 tries none. A negative
    // value, or one past the end, searches all.
    if (lastEdge >= 0 && uint32_t(lastEdge) < edges)
        edges = uint32_t(lastEdge);
    float best = 1e8f;
    int32_t found = -1;
    for (uint32_t j = 0; j < edges; ++j) {
        CFPoint normal;
        float d = 0.0f, s = 0.0f;
        if (!PointNearSegment(m_pPoints[j], GetEdgeDirection(j), point, &normal, d, &s, m_pEdges[j].m_Length,
                              radius))
            continue;
        if (d < best) {
            best = d;
            found = int32_t(j);
            // The outputs are written only for an edge that beats the best so far, so they belong
            // to the returned edge and stay untouched when it is -1.
            if (distance)
                *distance = d;
            if (position)
                *position = s;
        }
    }
    return found;
}

bool CPolygon2D::FindArcPosition(const CFPoint& point, float& arcPosition, float* edgePosition, float radius) const
{
    if (m_PointCount < 2)
        return false;
    float along = 0.0f;
    int32_t edge = FindNearestEdge(point, nullptr, -1, &along, radius);
    if (edge < 0)
        return false;
    // The lengths of all earlier edges plus the position on the found one: on a square of side 10,
    // a point 4 along edge 2 gives 10 + 10 + 4 = 24.
    float before = 0.0f;
    for (int32_t i = 0; i < edge; ++i)
        before += m_pEdges[i].m_Length;
    arcPosition = before + along;
    if (edgePosition)
        *edgePosition = along;
    return true;
}

bool CPolygon2D::FindSwingHit(const CFPoint& centre, float radius, float& angle, float targetAngle,
                              CFPoint* point, int32_t sense) const
{
    if (m_PointCount < 2)
        return false;
    // The box around the full circle is a cheap first test that spares the edge loop when the
    // swing cannot reach the outline.
    CRect box;
    box.Set(FloorToInt(centre.x - radius), FloorToInt(centre.y - radius), CeilToInt(centre.x + radius),
            CeilToInt(centre.y + radius));
    if (!box.Intersects(m_Bounds))
        return false;
    // The size of the swing from angle to targetAngle is the first limit, so a crossing beyond the
    // target is dropped and one exactly at it counts.
    float best = AngleDistance(targetAngle, angle, sense);
    bool found = false;
    float bestAngle = angle;
    CFPoint bestPoint;
    uint32_t edges = GetEdgeCount();
    for (uint32_t j = 0; j < edges; ++j) {
        const CFPoint& a = m_pPoints[j];
        CFPoint u = GetEdgeDirection(j);
        float wx = a.x - centre.x, wy = a.y - centre.y;
        // Puts a + u * t into the circle equation. As u has length 1, the factor of t * t is 1 and
        // only the constant and linear terms are passed. For centre (0, 0), radius 5 and an edge
        // from (3, -10) to (3, 10), they are 84 and -20; the roots 6 and 14 give the crossings (3,
        // -4) and (3, 4).
        float coefficients[2] = { (wx * wx + wy * wy) - radius * radius, 2.0f * (u.x * wx + u.y * wy) };
        float roots[2];
        if (SolveQuadratic(coefficients, roots) == 0)
            continue;
        for (int r = 0; r < 2; ++r) {
            float t = roots[r];
            // The roots belong to the endless line; only those between the edge's two ends are on
            // the outline.
            if (t < 0.0f || t > m_pEdges[j].m_Length)
                continue;
            CFPoint crossing = { a.x + u.x * t, a.y + u.y * t };
            CFPoint radial = { crossing.x - centre.x, crossing.y - centre.y };
            float crossingAngle = DirectionAngle(radial);
            if (sense == 1 || sense == 2) {
                float s, c;
                FastSinCos(crossingAngle, s, c);
                const CFPoint& n = m_pEdges[j].m_Normal;
                // (-s, c) is the way a point on the circle moves as its angle grows, and sense 2
                // turns the sign round for the opposite swing. A positive value means moving along
                // the edge's normal, so that crossing is passed over. Other senses skip this test
                // and accept both sides.
                float facing = n.x * -s + n.y * c;
                if (sense == 2)
                    facing = -facing;
                if (facing > 0.0f)
                    continue;
            }
            float d = AngleDistance(crossingAngle, angle, sense);
            // Of two crossings equally far along the swing, as at a corner shared by two edges,
            // the later one is kept.
            if (d <= best) {
                best = d;
                bestAngle = crossingAngle;
                bestPoint = crossing;
                found = true;
            }
        }
    }
    if (!found)
        return false;
    // Written only now because every AngleDistance call above measures from the starting angle.
    // When nothing is hit, the caller's angle and point keep their values.
    angle = bestAngle;
    if (point)
        *point = bestPoint;
    return true;
}

// ---- stored forms ------------------------------------------------------------------------------

bool CPolygon2D::WriteBinary(CFile& file) const
{
    // Seven tag bytes, the version at offset 7 and the point count at offset 8, followed by 8
    // bytes a point: 5 points take 12 + 40 = 52 bytes. Bounds and edges are not stored, as
    // ReadBinary computes them again.
    uint8_t header[kHeaderSize];
    memcpy(header, kBinaryTag, sizeof(kBinaryTag));
    header[7] = kBinaryVersion;
    WriteBE32(header + 8, m_PointCount);
    file.Write(header, kHeaderSize);
    for (uint32_t i = 0; i < m_PointCount; ++i) {
        uint8_t bytes[8];
        WriteBEFloat(bytes, m_pPoints[i].x);
        WriteBEFloat(bytes + 4, m_pPoints[i].y);
        file.Write(bytes, 8);
    }
    return true;
}

bool CPolygon2D::ReadBinary(CFile& file)
{
    uint8_t header[kHeaderSize];
    uint32_t got = file.Read(header, kHeaderSize);
    // The old outline goes before the header is checked, so every failure leaves the polygon
    // empty. A count of 0 is valid and succeeds with no points.
    Free();
    if (got != kHeaderSize || memcmp(header, kBinaryTag, sizeof(kBinaryTag)) != 0 || header[7] != kBinaryVersion)
        return false;
    // The count comes from the file: more points than a polygon may hold (the shared buffer's
    // size) or than the file still holds is damage, not a polygon.
    uint32_t count = ReadBE32(header + 8);
    if (count > kMaxPoints || uint64_t(count) * 8 > file.GetRemaining())
        return false;
    if (count) {
        uint8_t bytes[kMaxPoints * 8];
        file.Read(bytes, count * 8);
        // All coordinates are checked before ResizePoints, so a bad one cannot leave a half-filled
        // polygon.
        for (uint32_t i = 0; i < count * 2; ++i)
            if (!IsStorableCoordinate(ReadBEFloat(bytes + i * 4)))
                return false;
        ResizePoints(count);
        for (uint32_t i = 0; i < count; ++i) {
            m_pPoints[i].x = ReadBEFloat(bytes + i * 8);
            m_pPoints[i].y = ReadBEFloat(bytes + i * 8 + 4);
        }
    }
    Recompute();
    return true;
}

void CPolygon2D::WriteText(CJString& text) const
{
    // %g writes six significant digits, so reading the text back can give slightly different
    // points: 123.4567 is written as 123.457.
    text.Empty();
    for (uint32_t i = 0; i < m_PointCount; ++i) {
        if (i)
            text += ", ";
        text.AppendFormat("%g, %g", double(m_pPoints[i].x), double(m_pPoints[i].y));
    }
}

namespace {

// Calls the visitor with every "x, y" pair of the text, in order, until it answers false.
template <class TVisit>
void ScanPointPairs(const char* text, TVisit visit)
{
    const char* at = text;
    float x, y;
    while (sscanf(at, "%f, %f", &x, &y) == 2) {
        if (!visit(x, y))
            return;
        // Moves past the second comma to the next pair: in "1, 2, 3, 4" the scan goes on at " 3,
        // 4". Without a second comma, or with nothing after it, the text is finished.
        const char* first = strchr(at, ',');
        if (!first)
            break;
        const char* second = strchr(first + 1, ',');
        if (!second || second[1] == 0)
            break;
        at = second + 1;
    }
}

} // namespace

bool CPolygon2D::ReadText(const char* text)
{
    // Every pair is checked before the first is appended: a damaged text adds nothing.
    bool storable = true;
    ScanPointPairs(text, [&storable](float x, float y) {
        storable = IsStorableCoordinate(x) && IsStorableCoordinate(y);
        return storable;
    });
    if (!storable)
        return false;
    // The pairs are appended to the points already there. InsertPoint's rules apply, so a repeat
    // of the point before is dropped, and so is whatever exceeds kMaxPoints. A text without any
    // pair adds nothing and still succeeds.
    ScanPointPairs(text, [this](float x, float y) {
        InsertPoint(x, y, -1);
        return true;
    });
    if (m_PointCount == 1 && strchr(text, 'e'))
        Free();
    return true;
}
