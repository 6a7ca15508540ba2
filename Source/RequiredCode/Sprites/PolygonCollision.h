// The geometric tests of moving shapes against polygon outlines: the vector and segment helpers
// they are built from, the overlap tolerance switch and the recorder of the last inputs. The
// tests on whole polygons are static members of CPolygon2D.
#pragma once

#include "CollisionRecords.h"
#include "Polygon2D.h"

// Asked by CPolygon2D::CollideLine whether a contact at a point counts.
class CPolygonContactFilter
{
public:
    virtual int         AcceptContact(const CFPoint& point) = 0;    // non-zero accepts
    virtual             ~CPolygonContactFilter() {}
};

float   DirectionAngle(const CFPoint& vector);                     // [0, 2π)
float   TurnAngle(const CFPoint& from, const CFPoint& to);         // [-π, π]
// Angular distance from a2 to a1: sense 0 the shorter way, 1 and 2 one way round each.
float   AngleDistance(float a1, float a2, int32_t sense);
void    EdgeNormal(CPolygonEdge2D& edge, const CFPoint& vector);

// A float rectangle {left, top, right, bottom}.
struct CFRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
bool    RectsOverlap(const CFRect& a, const CFRect& b);

// Whether p lies in the box of half width r around the segment from a along u for length, the
// box stretched by r past both ends.
bool    PointInSegmentBox(const CFPoint& a, const CFPoint& u, const CFPoint& p, float length, float r);
// Whether p lies within r of the segment (a capsule). Asking for a normal requires the distance;
// the distance is written only with a normal.
bool    PointNearSegment(const CFPoint& a, const CFPoint& u, const CFPoint& p, CFPoint* normal,
                         float& distance, float* position, float length, float r);
// 0 no crossing, 1 crossing (fraction along p1→p2 written), 2 collinear.
int     SegmentsIntersect(const CFPoint& p1, const CFPoint& p2, const CFPoint& p3, const CFPoint& p4,
                          float& fraction);
// Roots of s² + b·s + c = 0 for coefficients {c, b}: the count (0, 1 or 2); one root is written twice.
int     SolveQuadratic(const float coefficients[2], float roots[2]);
// A circle of radius R at p moving by the motion against the segment a-b: true when the
// candidate became an earlier contact.
bool    SweepCircleAgainstSegment(const CFPoint& p, const CCollisionMotion& motion, const CFPoint& a,
                                  const CFPoint& b, const CPolygonEdge2D& edge, float motionLength,
                                  float radius, CCollisionContact& candidate);

// Overlaps allows 3 pixels of nearness while on; off at start.
void    EnableOverlapTolerance();
void    DisableOverlapTolerance();

// A debugging aid: while on, Collide keeps its last ten inputs and the contact points it found.
// Nothing in the system switches it on.
struct CCollisionRecord
{
    CPolygon2D      m_A;
    CPolygon2D      m_B;
    CFPoint         m_PositionA;
    CFPoint         m_PositionB;
    CFPoint         m_Displacement;
    CFPoint         m_Direction;
    float           m_Length = 0.0f;
    CFPoint         m_ContactPosition;      // A's position at the contact; only after a contact
};

class CCollisionRecorder
{
public:
    static const uint32_t kRecords = 10;
    static const uint32_t kPoints = 200;

    static CCollisionRecorder& SGet();

    void            SetEnabled(bool enabled)        { m_Enabled = enabled; }   // a test seam
    bool            IsEnabled() const               { return m_Enabled; }
    void            Clear();                        // off, no calls, no points; a test seam
    // Returns the entry of this call, or null while off.
    CCollisionRecord* Record(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                             const CFPoint& positionB, const CCollisionMotion& motion);
    void            RecordContact(CCollisionRecord* record, const CCollisionContact& contact);
    uint32_t        GetCallCount() const            { return m_Calls; }
    const CCollisionRecord& GetRecord(uint32_t index) const { return m_Records[index]; }
    uint32_t        GetPointCount() const           { return m_PointCount; }
    const CPoint&   GetPoint(uint32_t index) const  { return m_Points[index]; }

private:
    bool            m_Enabled = false;
    uint32_t        m_Calls = 0;                    // Collide calls recorded; the next entry is Calls % 10
    CCollisionRecord m_Records[kRecords];
    CPoint          m_Points[kPoints];              // distinct contact points, whole pixels
    uint32_t        m_PointCount = 0;               // entries in use, up to kPoints
    uint32_t        m_NextPoint = 0;                // where the next new point goes
};
