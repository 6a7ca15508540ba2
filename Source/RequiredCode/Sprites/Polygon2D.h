// The engine's 2-D outline: an ordered list of float points relative to an owner's position,
// with its edges, integer bounds, centre and shape flags kept current after every change. It is
// the shape of the polygon collision tests and is stored as text or in the "POLY2D" binary form.
#pragma once

#include "Point.h"
#include "Rect.h"

#include <stdint.h>

class CCollisionContact;
class CCollisionMotion;
class CFile;
class CFrameInterface;
class CPixelColor;
class CJString;
class CPolygonContactFilter;

// One edge: unit normal (dy, -dx) / length of the edge vector, (0, 1) for a zero-length edge.
struct CPolygonEdge2D
{
    CFPoint         m_Normal;
    float           m_Length = 0.0f;
};

enum EPolygon2DFlags : uint32_t
{
    POLYGON2D_CONCAVE       = 1,    // the turns between edges have both signs
    POLYGON2D_POSITIVE_LOOP = 2     // total turning within 2.0 of one positive turn
};

// The font that labels edges when a polygon is drawn: the game hands its default font over
// through CPolygon2D::SSetLabelFont. Without one, labels are left out.
class CPolygonLabelFont
{
public:
    virtual             ~CPolygonLabelFont() {}
    virtual float       GetPointSize() = 0;
    virtual void        DrawLabel(CFrameInterface* destination, int32_t x, int32_t y, const char* text,
                                  const CPixelColor& color) = 0;
};

// Main thread only: whole point lists are replaced through one class-wide buffer.
class CPolygon2D
{
public:
    static const uint32_t kMaxPoints = 300;

                    CPolygon2D();
                    CPolygon2D(const CPolygon2D& other);            // an exact copy (CopyFrom)
    explicit        CPolygon2D(const CPolygon2D* other);            // the points, the rest recomputed (SetFrom)
                    CPolygon2D(uint32_t count, const CFPoint* points);  // appended, then closed
                    ~CPolygon2D();
    CPolygon2D&     operator=(const CPolygon2D& other)              { CopyFrom(other); return *this; }

    void            SetFrom(const CPolygon2D& other);               // points copied, the rest recomputed
    void            CopyFrom(const CPolygon2D& other);              // everything copied as it is
    void            Free();                                         // empty, every member 0
    // Replaces the points with the first count points of the shared buffer (count <= 300).
    void            SetPoints(uint32_t count);
    static CFPoint* SGetPointBuffer();                              // kMaxPoints entries

    // ---- editing: each recomputes bounds, centre, edges and flags ----------------------------
    // The new point goes after point min(index, count - 1) taken unsigned (-1 appends). Refused at
    // 300 points and when the point at that place equals the new one.
    void            InsertPoint(float x, float y, int32_t index);
    void            RemovePoint(uint32_t index);                    // a closed polygon stays closed
    void            SetPoint(uint32_t index, float x, float y);     // both ends of a closed polygon
    void            MovePoint(uint32_t index, float dx, float dy);
    void            ClosePath();                                    // repeats the first point at the end
    void            InsertPointOnEdge(float x, float y, float radius);  // into the first edge near it
    void            Reverse();
    void            EnsureNegativeTurning();
    void            EnsurePositiveTurning();
    // Moves every edge by distance along its normal, the points becoming the crossings of the
    // moved edge lines.
    void            Offset(float distance);

    // ---- queries ------------------------------------------------------------------------------
    uint32_t        GetPointCount() const                           { return m_PointCount; }
    uint32_t        GetEdgeCount() const                            { return m_PointCount > 1 ? m_PointCount - 1 : 0; }
    const CFPoint&  GetPoint(uint32_t index) const                  { return m_pPoints[index]; }
    const CFPoint*  GetPoints() const                               { return m_pPoints; }
    const CPolygonEdge2D& GetEdge(uint32_t index) const             { return m_pEdges[index]; }
    const CRect&    GetBounds() const                               { return m_Bounds; }
    uint32_t        GetFlags() const                                { return m_Flags; }
    const CFPoint&  GetCentre() const                               { return m_Centre; }
    bool            IsClosed() const;
    void            GetBoundsAt(const CFPoint& position, CRect& rect) const;
    void            GetSweptBounds(const CFPoint& position, const CCollisionMotion& motion, CRect& rect) const;
    float           GetEdgeLength(uint32_t index) const             { return m_pEdges[index].m_Length; }
    float           GetPerimeter(uint32_t count) const;             // of the first count edges; 0: all
    void            GetPointAlongEdge(uint32_t index, float distance, CFPoint& point) const;
    float           GetTotalTurning() const;
    bool            IsConcave() const;
    bool            ContainsPoint(float x, float y) const;          // expects a closed polygon
    bool            ContainsOrNear(float x, float y, float radius) const;
    // Index of the nearest point (the closing duplicate not counted), -1 when none is nearer
    // than 1e8 squared; the squared distance written when given.
    int32_t         FindNearestPoint(const CFPoint& point, float* squaredDistance, int32_t skipIndex) const;
    // Index of the nearest edge before lastEdge (-1: all) within radius of the point, or -1.
    int32_t         FindNearestEdge(const CFPoint& point, float* distance, int32_t lastEdge,
                                    float* position, float radius) const;
    bool            FindArcPosition(const CFPoint& point, float& arcPosition, float* edgePosition,
                                    float radius) const;
    // The crossing of the circle around centre with the outline reached first when turning from
    // angle toward target angle (sense 0 either way, 1 and 2 one way each, only edges facing
    // away from the turn counting); false when none comes before the target.
    bool            FindSwingHit(const CFPoint& centre, float radius, float& angle, float targetAngle,
                                 CFPoint* point, int32_t sense) const;

    // ---- drawing (Polygon2DDraw.cpp) ----------------------------------------------------------
    // At the offset (x, y): a single point as a pixel in a square outline 5 pixels about it;
    // otherwise every edge but the last skipLastEdges as an anti-aliased line, with labels its
    // index beside its first point, outside along its normal.
    void            Draw(CFrameInterface* destination, float x, float y, const CPixelColor& color, bool labels,
                         uint32_t skipLastEdges) const;
    static void     SSetLabelFont(CPolygonLabelFont* font);         // not owned; null: no labels
    static CPolygonLabelFont* SGetLabelFont();

    // ---- stored forms -------------------------------------------------------------------------
    bool            WriteBinary(CFile& file) const;
    // False, leaving the polygon empty, for a wrong tag or version, a count above 300, more
    // points than the bytes left hold, or a coordinate that is not finite or lies beyond the
    // 32-bit integer range.
    bool            ReadBinary(CFile& file);
    void            WriteText(CJString& text) const;                // "%g, %g" pairs joined by ", "
    // Appends the pairs read; false, appending nothing, when a coordinate is not finite or lies
    // beyond the 32-bit integer range.
    bool            ReadText(const char* text);

    // ---- collision tests (PolygonCollision.cpp) -----------------------------------------------
    static bool     CollideLine(const CPolygon2D& b, const CFPoint& positionB, const CFPoint& point,
                                const CCollisionMotion& motion, CCollisionContact& contact, int32_t mode,
                                CPolygonContactFilter* filter);
    static bool     CollideVertices(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                                    const CFPoint& positionB, const CCollisionMotion& motion,
                                    CCollisionContact& contact);
    static bool     SweptBoundsOverlap(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                                       const CFPoint& positionB, const CFPoint& displacement, int32_t margin);
    static bool     Collide(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                            const CFPoint& positionB, const CCollisionMotion& motion, CCollisionContact& contact);
    static bool     Overlaps(const CPolygon2D& a, const CFPoint& positionA, const CPolygon2D& b,
                             const CFPoint& positionB);
    static bool     CollideCircle(const CPolygon2D& polygon, const CFPoint& position, const CFPoint& centre,
                                  const CFPoint& displacement, CCollisionContact& contact, float radius);

private:
    void            ComputeBounds();                // ends with ComputeCentre
    void            ComputeCentre();
    void            ComputeEdges();                 // ends with the flags
    void            Recompute();
    void            ResizePoints(uint32_t count);   // keeps the first points, zeroes new ones
    // The two normals beside vertex i as the vertex tests pick them.
    void            GetVertexNormals(uint32_t index, CFPoint& first, CFPoint& second) const;
    CFPoint         GetEdgeDirection(uint32_t index) const;

    CFPoint*        m_pPoints;          // owned; at least m_PointCount entries
    CPolygonEdge2D* m_pEdges;           // owned; m_PointCount - 1 entries, none below 2 points
    uint32_t        m_PointCount;       // at most kMaxPoints
    CRect           m_Bounds;           // integer box around the points, never empty once set
    uint32_t        m_Flags;            // EPolygon2DFlags
    CFPoint         m_Centre;           // mean of the distinct points, x snapped to 0 near 0
};
