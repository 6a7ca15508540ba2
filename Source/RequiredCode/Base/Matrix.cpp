// 4x4 matrices, 3-D boxes and the segment-against-sphere test.
#include "Matrix.h"

#include "TrackedAllocator.h"
#include "Debug.h"
#include "MathUtil.h"
#include "RandomGenerator.h"

#include <math.h>

namespace {

// Builds, combines, applies and inverts row-vector transforms, grows boxes around points and finds
// where a segment enters or leaves a sphere. Composite transforms multiply each further step in on
// the right, so a point meets the steps in the order they were multiplied. Boxes grow through
// AddPoint, and a transformed box is rebuilt from its eight moved corners. CBoxCorners derives its
// box and integer rectangle from its corners, so code that moves a corner has to call UpdateBounds
// afterwards. The sphere test needs the unit direction and length that CSegment3D::Set prepares. A
// self-test runs during static initialisation.
C3DVector Subtract(const C3DVector& a, const C3DVector& b)
{
    C3DVector out;
    out.x = a.x - b.x;
    out.y = a.y - b.y;
    out.z = a.z - b.z;
    return out;
}

C3DVector AddScaled(const C3DVector& a, const C3DVector& b, float scale)
{
    C3DVector out;
    out.x = a.x + b.x * scale;
    out.y = a.y + b.y * scale;
    out.z = a.z + b.z * scale;
    return out;
}

float Dot(const C3DVector& a, const C3DVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Scales to unit length; a zero vector is left as it is.
void Normalize(C3DVector& v)
{
    const float length = Vector3DLength(v);
    // Only an exact zero length is skipped, which keeps the reciprocal below from dividing by
    // zero.
    if (length != 0.0f) {
        const float reciprocal = 1.0f / length;
        v.x *= reciprocal;
        v.y *= reciprocal;
        v.z *= reciprocal;
    }
}

} // namespace

// --- CMatrix4X4 ----------------------------------------------------------

void CMatrix4X4::SetIdentity()
{
    SetZero();
    m_Elements[0] = m_Elements[5] = m_Elements[10] = m_Elements[15] = 1.0f;
}

void CMatrix4X4::SetZero()
{
    for (float& element : m_Elements)
        element = 0.0f;
}

// Starts from the identity, so whatever the matrix held before is lost; to add a translation to an
// existing transform, build it in a second matrix and use MultiplyInPlace.
void CMatrix4X4::SetTranslation(float x, float y, float z)
{
    SetIdentity();
    m_Elements[12] = x;
    m_Elements[13] = y;
    m_Elements[14] = z;
}

void CMatrix4X4::SetTranslation(const C3DVector& offset)
{
    SetTranslation(offset.x, offset.y, offset.z);
}

// The final 1 in element 15 keeps the matrix affine, so that products with a translation still
// carry the offset through.
void CMatrix4X4::SetScale(float sx, float sy, float sz)
{
    SetZero();
    m_Elements[0] = sx;
    m_Elements[5] = sy;
    m_Elements[10] = sz;
    m_Elements[15] = 1.0f;
}

// Fills the 3x3 part for row vectors. With axis 2 and a quarter turn, s = 1 and c = 0 give e[1] =
// 1 and e[4] = -1, so (1, 0, 0) becomes (0, 1, 0).
void CMatrix4X4::SetRotation(float angle, int32_t axis)
{
    float s = 0.0f;
    float c = 1.0f;
    if (angle != 0.0f) {
        s = (float)sin((double)angle);
        c = (float)cos((double)angle);
    }
    float* e = m_Elements;
    // Clearing happens only for a known axis, because the cases below write just the non-zero
    // elements. With another axis value the 3x3 part and elements 3, 7 and 11 keep their old
    // contents.
    if (axis >= 0 && axis <= 2)
        SetZero();
    switch (axis) {
    case 0:
        e[0] = 1.0f;
        e[5] = c;   e[6] = s;
        e[9] = -s;  e[10] = c;
        break;
    case 1:
        e[0] = c;   e[2] = -s;
        e[5] = 1.0f;
        e[8] = s;   e[10] = c;
        break;
    case 2:
        e[0] = c;   e[1] = s;
        e[4] = -s;  e[5] = c;
        e[10] = 1.0f;
        break;
    default:
        break;
    }
    e[12] = e[13] = e[14] = 0.0f;
    e[15] = 1.0f;
}

// Uses the axis-angle formula on a normalised copy, so the axis may have any non-zero length. For
// axis (0, 0, 1) it gives e[1] = -s and e[4] = s, the transpose of SetRotation(angle, 2): the same
// angle turns a row vector the other way. A zero axis stays zero and leaves c on the diagonal of
// the 3x3 part.
void CMatrix4X4::SetRotationAboutAxis(float angle, const C3DVector& axis)
{
    C3DVector u = axis;
    Normalize(u);
    const float s = (float)sin((double)angle);
    const float c = (float)cos((double)angle);
    const float t = 1.0f - c;
    float* e = m_Elements;
    e[0] = t * u.x * u.x + c;
    e[1] = t * u.x * u.y - s * u.z;
    e[2] = t * u.x * u.z + s * u.y;
    e[3] = 0.0f;
    e[4] = t * u.x * u.y + s * u.z;
    e[5] = t * u.y * u.y + c;
    e[6] = t * u.y * u.z - s * u.x;
    e[7] = 0.0f;
    e[8] = t * u.x * u.z - s * u.y;
    e[9] = t * u.y * u.z + s * u.x;
    e[10] = t * u.z * u.z + c;
    e[11] = 0.0f;
    e[12] = e[13] = e[14] = 0.0f;
    e[15] = 1.0f;
}

// The translation is multiplied in last so that the rotations do not turn it. With x = 10 and a
// quarter turn about z, the point (0, 1, 0) is first turned to (-1, 0, 0) and then moved to (9, 0,
// 0).
void CMatrix4X4::SetTransform(float x, float y, float z, float angleX, float angleY, float angleZ)
{
    CMatrix4X4 step;
    SetRotation(angleX, 0);
    step.SetRotation(angleY, 1);
    MultiplyInPlace(step);
    step.SetRotation(angleZ, 2);
    MultiplyInPlace(step);
    step.SetTranslation(x, y, z);
    MultiplyInPlace(step);
}

void CMatrix4X4::SetTransform(const C3DVector& position, const C3DVector& angles)
{
    SetTransform(position.x, position.y, position.z, angles.x, angles.y, angles.z);
}

// The inverse of a product is the product of the inverses in opposite order, hence the translation
// first and the x rotation last. Called with x = -10 and minus a quarter turn about z, it takes
// (9, 0, 0) to (-1, 0, 0) and then back to (0, 1, 0).
void CMatrix4X4::SetReverseTransform(float x, float y, float z,
                                     float angleX, float angleY, float angleZ)
{
    CMatrix4X4 step;
    SetTranslation(x, y, z);
    step.SetRotation(angleZ, 2);
    MultiplyInPlace(step);
    step.SetRotation(angleY, 1);
    MultiplyInPlace(step);
    step.SetRotation(angleX, 0);
    MultiplyInPlace(step);
}

void CMatrix4X4::SetReverseTransform(const C3DVector& position, const C3DVector& angles)
{
    SetReverseTransform(position.x, position.y, position.z, angles.x, angles.y, angles.z);
}

void CMatrix4X4::Multiply(CMatrix4X4& out, const CMatrix4X4& a, const CMatrix4X4& b)
{
    // Writing into an operand would change it while it is still being read.
    if (&out == &a || &out == &b) {
        // The local product can be neither operand, so the nested call goes straight to the loops
        // and the recursion is one level deep.
        CMatrix4X4 product;
        Multiply(product, a, b);
        out = product;
        return;
    }
    const float* ea = a.m_Elements;
    const float* eb = b.m_Elements;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Row r of a times column c of b. With row vectors this makes out apply a first and b
            // second; swapping the operands changes the result.
            out.m_Elements[4 * r + c] = ea[4 * r] * eb[c] + ea[4 * r + 1] * eb[4 + c] +
                                        ea[4 * r + 2] * eb[8 + c] + ea[4 * r + 3] * eb[12 + c];
        }
    }
}

void CMatrix4X4::MultiplyInPlace(const CMatrix4X4& m)
{
    // The old value has to be copied because *this is the output. When m is this same matrix, the
    // copy stands in for both operands and the call squares it.
    const CMatrix4X4 copy = *this;
    Multiply(*this, copy, &m == this ? copy : m);
}

void CMatrix4X4::TransformVector(C3DVector& out, const C3DVector& in) const
{
    // The copy lets out and in be the same vector, as in the one-argument overload; otherwise the
    // new x would feed into y and z.
    const C3DVector v = in;
    const float* e = m_Elements;
    out.x = v.x * e[0] + v.y * e[4] + v.z * e[8];
    out.y = v.x * e[1] + v.y * e[5] + v.z * e[9];
    out.z = v.x * e[2] + v.y * e[6] + v.z * e[10];
}

void CMatrix4X4::TransformVector(C3DVector& vector) const
{
    TransformVector(vector, vector);
}

void CMatrix4X4::TransformPoint(C3DVector& out, const C3DVector& in) const
{
    // Copied for the same reason as in TransformVector: the one-argument overload passes one point
    // as both input and output.
    const C3DVector p = in;
    const float* e = m_Elements;
    out.x = p.x * e[0] + p.y * e[4] + p.z * e[8] + e[12];
    out.y = p.x * e[1] + p.y * e[5] + p.z * e[9] + e[13];
    out.z = p.x * e[2] + p.y * e[6] + p.z * e[10] + e[14];
}

void CMatrix4X4::TransformPoint(C3DVector& point) const
{
    TransformPoint(point, point);
}

// Cramer's rule: the cofactors of the transposed source are built from
// products of element pairs (first of the lower two rows, then of the upper
// two), and everything is scaled by the reciprocal of the determinant.
int CMatrix4X4::Invert(const CMatrix4X4& source)
{
    // A transposed copy of the source: src[4 * j + i] holds source element 4 * i + j. Since the
    // cofactors are taken from the transpose, they land in dst already in the order the inverse
    // needs.
    float src[16];
    for (int i = 0; i < 4; ++i) {
        src[i] = source.m_Elements[4 * i];
        src[i + 4] = source.m_Elements[4 * i + 1];
        src[i + 8] = source.m_Elements[4 * i + 2];
        src[i + 12] = source.m_Elements[4 * i + 3];
    }

    float pair[12];
    float* dst = m_Elements;     // source is no longer read, so aliasing is harmless
    pair[0] = src[10] * src[15];  pair[1] = src[11] * src[14];
    pair[2] = src[9] * src[15];   pair[3] = src[11] * src[13];
    pair[4] = src[9] * src[14];   pair[5] = src[10] * src[13];
    pair[6] = src[8] * src[15];   pair[7] = src[11] * src[12];
    pair[8] = src[8] * src[14];   pair[9] = src[10] * src[12];
    pair[10] = src[8] * src[13];  pair[11] = src[9] * src[12];

    // The first eight cofactors use the pairs from src[8] to src[15], so they must be finished
    // before pair is refilled below.
    dst[0] = (pair[0] * src[5] + pair[3] * src[6] + pair[4] * src[7]) -
             (pair[1] * src[5] + pair[2] * src[6] + pair[5] * src[7]);
    dst[1] = (pair[1] * src[4] + pair[6] * src[6] + pair[9] * src[7]) -
             (pair[0] * src[4] + pair[7] * src[6] + pair[8] * src[7]);
    dst[2] = (pair[2] * src[4] + pair[7] * src[5] + pair[10] * src[7]) -
             (pair[3] * src[4] + pair[6] * src[5] + pair[11] * src[7]);
    dst[3] = (pair[5] * src[4] + pair[8] * src[5] + pair[11] * src[6]) -
             (pair[4] * src[4] + pair[9] * src[5] + pair[10] * src[6]);
    dst[4] = (pair[1] * src[1] + pair[2] * src[2] + pair[5] * src[3]) -
             (pair[0] * src[1] + pair[3] * src[2] + pair[4] * src[3]);
    dst[5] = (pair[0] * src[0] + pair[7] * src[2] + pair[8] * src[3]) -
             (pair[1] * src[0] + pair[6] * src[2] + pair[9] * src[3]);
    dst[6] = (pair[3] * src[0] + pair[6] * src[1] + pair[11] * src[3]) -
             (pair[2] * src[0] + pair[7] * src[1] + pair[10] * src[3]);
    dst[7] = (pair[4] * src[0] + pair[9] * src[1] + pair[10] * src[2]) -
             (pair[5] * src[0] + pair[8] * src[1] + pair[11] * src[2]);

    // The same pattern over src[0] to src[7], reusing the pair array for the last eight cofactors.
    pair[0] = src[2] * src[7];    pair[1] = src[3] * src[6];
    pair[2] = src[1] * src[7];    pair[3] = src[3] * src[5];
    pair[4] = src[1] * src[6];    pair[5] = src[2] * src[5];
    pair[6] = src[0] * src[7];    pair[7] = src[3] * src[4];
    pair[8] = src[0] * src[6];    pair[9] = src[2] * src[4];
    pair[10] = src[0] * src[5];   pair[11] = src[1] * src[4];

    dst[8] = (pair[0] * src[13] + pair[3] * src[14] + pair[4] * src[15]) -
             (pair[1] * src[13] + pair[2] * src[14] + pair[5] * src[15]);
    dst[9] = (pair[1] * src[12] + pair[6] * src[14] + pair[9] * src[15]) -
             (pair[0] * src[12] + pair[7] * src[14] + pair[8] * src[15]);
    dst[10] = (pair[2] * src[12] + pair[7] * src[13] + pair[10] * src[15]) -
              (pair[3] * src[12] + pair[6] * src[13] + pair[11] * src[15]);
    dst[11] = (pair[5] * src[12] + pair[8] * src[13] + pair[11] * src[14]) -
              (pair[4] * src[12] + pair[9] * src[13] + pair[10] * src[14]);
    dst[12] = (pair[2] * src[10] + pair[5] * src[11] + pair[1] * src[9]) -
              (pair[4] * src[11] + pair[0] * src[9] + pair[3] * src[10]);
    dst[13] = (pair[8] * src[11] + pair[0] * src[8] + pair[7] * src[10]) -
              (pair[6] * src[10] + pair[9] * src[11] + pair[1] * src[8]);
    dst[14] = (pair[6] * src[9] + pair[11] * src[11] + pair[3] * src[8]) -
              (pair[10] * src[11] + pair[2] * src[8] + pair[7] * src[9]);
    dst[15] = (pair[10] * src[10] + pair[4] * src[8] + pair[9] * src[9]) -
              (pair[8] * src[9] + pair[11] * src[10] + pair[5] * src[8]);

    // Expands along the first row of the transpose, whose cofactors are dst[0] to dst[3], so it
    // must run before the scaling. For a scale of (2, 4, 5), dst[0] is 5 * 4 = 20 and the
    // determinant is 2 * 20 = 40, which makes element 0 of the inverse 20 / 40 = 0.5.
    const float determinant = src[0] * dst[0] + src[1] * dst[1] + src[2] * dst[2] + src[3] * dst[3];
    const float reciprocal = 1.0f / determinant;
    for (float& element : m_Elements)
        element *= reciprocal;
    // The test is for exactly zero; a nearly singular source still answers 1, with very large
    // elements.
    return determinant != 0.0f ? 1 : 0;
}

int CMatrix4X4::InvertInPlace()
{
    return Invert(*this);
}

// --- CBoundingBox3D ------------------------------------------------------

void CBoundingBox3D::Clear()
{
    m_Min = C3DVector();
    m_Max = C3DVector();
    m_Valid = 0;
}

void CBoundingBox3D::AddPoint(const C3DVector& point)
{
    // The first point replaces both corners. Merging it with the zeros left by Clear would pull
    // the origin into the box: a first point of (5, 5, 5) would give a minimum of 0 instead of 5.
    if (!m_Valid) {
        m_Min = point;
        m_Max = point;
        m_Valid = 1;
        return;
    }
    if (point.x < m_Min.x) m_Min.x = point.x;
    if (point.y < m_Min.y) m_Min.y = point.y;
    if (point.z < m_Min.z) m_Min.z = point.z;
    if (point.x > m_Max.x) m_Max.x = point.x;
    if (point.y > m_Max.y) m_Max.y = point.y;
    if (point.z > m_Max.z) m_Max.z = point.z;
}

// Two opposite corners are enough because AddPoint widens each axis on its own. A cleared box
// still has its zero corners added, so it brings in the origin; check IsValid first where that is
// unwanted.
void CBoundingBox3D::AddBox(const CBoundingBox3D& other)
{
    const C3DVector otherMax = other.m_Max;     // other may be this box
    AddPoint(other.m_Min);
    AddPoint(otherMax);
}

// Index 5 is binary 101 and gives maximum x, minimum y and maximum z. Bits above the lowest three
// are ignored, so indices 0 to 7 cover the box once.
C3DVector CBoundingBox3D::GetCorner(uint32_t index) const
{
    C3DVector corner = m_Min;
    if (index & 1)
        corner.x = m_Max.x;
    if (index & 2)
        corner.y = m_Max.y;
    if (index & 4)
        corner.z = m_Max.z;
    return corner;
}

void CBoundingBox3D::AddBoxCorners(const CBoundingBox3D& other)
{
    // All corners are read before the first AddPoint, so other may be this box.
    C3DVector corners[8];
    for (uint32_t i = 0; i < 8; ++i)
        corners[i] = other.GetCorner(i);
    for (const C3DVector& corner : corners)
        AddPoint(corner);
}

// The result is aligned to the axes again and may be larger than the turned shape: a unit cube
// turned 45 degrees about z gets a box about 1.414 wide in x and y. A cleared box gives a valid
// one, because its zero corners all land on the matrix translation.
void CBoundingBox3D::Transform(const CMatrix4X4& matrix, CBoundingBox3D& out) const
{
    C3DVector corners[8];       // taken first: out may be this box
    for (uint32_t i = 0; i < 8; ++i)
        matrix.TransformPoint(corners[i], GetCorner(i));
    out.Clear();
    for (const C3DVector& corner : corners)
        out.AddPoint(corner);
}

// --- CBoxCorners ---------------------------------------------------------

CBoxCorners::CBoxCorners()
    : m_Left(0), m_Top(0), m_Right(0), m_Bottom(0)
{
    UpdateBounds();
}

void CBoxCorners::UpdateBounds()
{
    m_Box.Clear();
    for (const C3DVector& corner : m_Corners)
        m_Box.AddPoint(corner);
    m_Left = FloorToInt(m_Box.GetMin().x);
    m_Top = FloorToInt(m_Box.GetMin().y);
    m_Right = CeilToInt(m_Box.GetMax().x);
    m_Bottom = CeilToInt(m_Box.GetMax().y);
}

C3DVector CBoxCorners::GetCentre() const
{
    // The summing relies on a default-constructed C3DVector being zero.
    C3DVector sum;
    for (const C3DVector& corner : m_Corners) {
        sum.x += corner.x;
        sum.y += corner.y;
        sum.z += corner.z;
    }
    sum.x *= 0.125f;
    sum.y *= 0.125f;
    sum.z *= 0.125f;
    return sum;
}

void CBoxCorners::ScaleAboutCentre(float factor)
{
    // Taken once before the loop, since moving corners would shift the mean. With centre x 4 and
    // factor 0.5, a corner at x 6 moves to 5. The centre itself stays put, a factor of 0 collapses
    // all corners onto it, and a negative factor mirrors them through it.
    const C3DVector centre = GetCentre();
    for (C3DVector& corner : m_Corners) {
        corner.x = (corner.x - centre.x) * factor + centre.x;
        corner.y = (corner.y - centre.y) * factor + centre.y;
        corner.z = (corner.z - centre.z) * factor + centre.z;
    }
    UpdateBounds();
}

// --- CSegment3D ----------------------------------------------------------

void CSegment3D::Set(const C3DVector& from, const C3DVector& to)
{
    m_Origin = from;
    m_Direction = Subtract(to, from);
    m_Length = Vector3DLength(m_Direction);
    // When both ends coincide the direction stays zero, and IntersectSegmentSphere checks the
    // length for that case.
    if (m_Length != 0.0f) {
        m_Direction.x /= m_Length;
        m_Direction.y /= m_Length;
        m_Direction.z /= m_Length;
    }
}

// t is the distance along the segment of the point closest to the centre and
// h that point's distance from the centre; the hit lies s = sqrt(r² - h²)
// before it, or after it when the segment starts past the entry point.
int IntersectSegmentSphere(float radius, const CSegment3D& segment, const C3DVector& centre,
                           C3DVector* normal, float* distance, bool startInsideHits)
{
    const C3DVector d = Subtract(centre, segment.m_Origin);
    const float t = Dot(d, segment.m_Direction);
    // Cheap rejection: if the centre projects a full radius or more beyond either end, no point of
    // the segment can be inside. Merely touching counts as a miss, here and in the later
    // comparisons.
    if (t <= -radius || t >= segment.m_Length + radius)
        return 0;

    const float radiusSquared = radius * radius;
    const float startDistanceSquared = Dot(d, d);
    // Without outputs the question is only whether the two overlap, so an end inside the sphere is
    // enough. With outputs a surface crossing is wanted, so a segment wholly inside can answer 1
    // without them and 0 with them. startInsideHits matters only when an output is asked for.
    const bool asked = normal != nullptr || distance != nullptr;
    const bool startInside = startDistanceSquared < radiusSquared;
    if (startInside) {
        if (!asked)
            return 1;
        if (startInsideHits) {
            if (distance)
                *distance = 0.0f;
            if (normal) {
                C3DVector outward = Subtract(segment.m_Origin, centre);
                // A segment starting exactly at the centre has no outward direction, so +x is
                // chosen to keep the normal at unit length.
                if (outward.x == 0.0f && outward.y == 0.0f && outward.z == 0.0f)
                    outward.x = 1.0f;
                Normalize(outward);
                *normal = outward;
            }
            return 1;
        }
    }
    // A segment without length has no direction in which to look for a crossing, so only the
    // start-inside answers above can report it as a hit.
    if (segment.m_Length == 0.0f)
        return 0;

    const C3DVector end = AddScaled(segment.m_Origin, segment.m_Direction, segment.m_Length);
    const C3DVector toCentre = Subtract(centre, end);
    const bool endInside = Dot(toCentre, toCentre) < radiusSquared;
    if (endInside && !asked)
        return 1;
    // Both ends lie inside, so the segment never reaches the surface and there is no crossing to
    // report.
    if (startInside && endInside)
        return 0;
    // With both ends outside, the closest point must lie on the segment itself. With one end
    // inside it may lie beyond: for radius 2, length 10 and a centre 11 along the line, t = 11
    // exceeds the length, yet the hit is at 11 - 2 = 9.
    if (!startInside && !endInside && (t < 0.0f || t >= segment.m_Length))
        return 0;

    // Pythagoras: d is the hypotenuse, t the side along the segment and h the side across it.
    const float hSquared = startDistanceSquared - t * t;
    if (hSquared >= radiusSquared)
        return 0;
    if (!asked)
        return 1;
    // The root's argument is positive, because h² >= r² has already returned.
    const float s = FastSqrt(radiusSquared - hSquared);
    float hit = t - s;
    // A negative entry distance lies behind the start, so the exit point is used. With radius 5
    // and a centre 2 ahead on the line, t - s = -3 and the hit becomes 2 + 5 = 7.
    if (hit < 0.0f)
        hit = t + s;
    if (distance)
        *distance = hit;
    if (normal) {
        // Points from the centre to the hit, so it faces out of the sphere even when the hit is an
        // exit.
        C3DVector n = Subtract(AddScaled(segment.m_Origin, segment.m_Direction, hit), centre);
        Normalize(n);
        *normal = n;
    }
    return 1;
}

// --- start-up self-test --------------------------------------------------
//
// Exercises the matrix code once at start-up with fixed and random values;
// it reports nothing and cannot stop the program. The unit tests check the
// actual results.

namespace {

// Takes (0, 1, 0) through a transform, its inverse, the transform again and
// the reverse transform of the negated values, as a point and as a vector.
float MatrixRoundTrip(float x, float y, float z, float ax, float ay, float az)
{
    CMatrix4X4 forward, inverse, reverse;
    forward.SetTransform(x, y, z, ax, ay, az);
    inverse.Invert(forward);
    reverse.SetReverseTransform(-x, -y, -z, -ax, -ay, -az);
    C3DVector point;
    point.y = 1.0f;
    C3DVector vector = point;
    forward.TransformPoint(point);
    inverse.TransformPoint(point);
    forward.TransformPoint(point);
    reverse.TransformPoint(point);
    forward.TransformVector(vector);
    inverse.TransformVector(vector);
    forward.TransformVector(vector);
    reverse.TransformVector(vector);
    // In exact arithmetic each round trip ends at (0, 1, 0) and the sum is 2. Adding every
    // component lets a NaN in any one of them reach the caller's total.
    return point.x + point.y + point.z + vector.x + vector.y + vector.z;
}

int MatrixSelfTest(void*)
{
    CRandomGenerator random;
    random.SeedFromClock();

    CMatrix4X4 rotation, translation, product;
    rotation.SetRotation(0.2345f, 1);
    translation.SetTranslation(0.2342f, 234234.73f, 223.324f);
    CMatrix4X4::Multiply(product, rotation, translation);

    const uint32_t count = 4 + random.NextBelow(10);
    CMatrix4X4* chain = new (__FILE__, __LINE__) CMatrix4X4[count];
    for (uint32_t i = 0; i < count; ++i) {
        if (random.NextBelow(2) == 0) {
            chain[i].SetRotation(random.NextFloat(0.01f, TWO_PI_F), (int32_t)random.NextBelow(3));
        } else {
            const float x = random.NextFloat(-10000.0f, 10000.0f);
            const float y = random.NextFloat(-10000.0f, 10000.0f);
            const float z = random.NextFloat(-10000.0f, 10000.0f);
            chain[i].SetTranslation(x, y, z);
        }
    }
    C3DVector point;
    CMatrix4X4 combined;
    // Moves the point through the chain one matrix at a time while multiplying the same matrices
    // together in the same order. For row vectors p * A * B equals p * (A * B), so point and
    // direct agree apart from rounding.
    for (uint32_t i = 0; i < count; ++i) {
        chain[i].TransformPoint(point);
        combined.MultiplyInPlace(chain[i]);
    }
    C3DVector direct;
    combined.TransformPoint(direct);
    // The array form is needed to match the array allocation above.
    delete[] chain;

    // Each row is one argument list for MatrixRoundTrip: the translation x, y, z followed by the
    // angles about x, y and z.
    static const float s_Fixed[14][6] = {
        {0, 0, 0, HALF_PI_F, 0, 0}, {0, 0, 0, 0, HALF_PI_F, 0}, {0, 0, 0, 0, 0, HALF_PI_F},
        {5, 50, 10, 0, 0, 0}, {5, 50, 10, 3, 2, 33333},
        {10, 0, 0, 0, 0, HALF_PI_F}, {10, 0, 0, 0, HALF_PI_F, 0}, {10, 0, 0, HALF_PI_F, 0, 0},
        {0, 10, 0, 0, 0, HALF_PI_F}, {0, 10, 0, 0, HALF_PI_F, 0}, {0, 10, 0, HALF_PI_F, 0, 0},
        {0, 0, 10, 0, 0, HALF_PI_F}, {0, 0, 10, 0, HALF_PI_F, 0}, {0, 0, 10, HALF_PI_F, 0, 0},
    };
    float total = point.x + direct.x;
    for (const float* c : s_Fixed)
        total += MatrixRoundTrip(c[0], c[1], c[2], c[3], c[4], c[5]);
    for (int i = 0; i < 100; ++i) {
        const float x = random.NextFloat(-10000.0f, 10000.0f);
        const float y = random.NextFloat(-10000.0f, 10000.0f);
        const float z = random.NextFloat(-10000.0f, 10000.0f);
        const float ax = random.NextFloat(0.01f, TWO_PI_F);
        const float ay = random.NextFloat(0.01f, TWO_PI_F);
        const float az = random.NextFloat(0.01f, TWO_PI_F);
        total += MatrixRoundTrip(x, y, z, ax, ay, az);
    }
    // Only a NaN differs from itself, so this answers 1 when one has reached the total. Inaccurate
    // but ordinary results still answer 0.
    return total != total ? 1 : 0;
}

uint32_t s_SelfTestRecord = 0;
// The initialiser is a call, so it runs during static initialisation; s_SelfTestRecord has a
// constant initialiser and is therefore ready by then.
const int s_SelfTestRun = CallFunctionPointer(&s_SelfTestRecord, MatrixSelfTest);

} // namespace
