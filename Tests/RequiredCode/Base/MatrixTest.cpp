/*
 * Checks matrices, bounding boxes, box corners and segment-against-sphere hits by feeding them
 * small hand-worked inputs and comparing the results. Points go through a matrix and come back to
 * ExpectNear, which compares them axis by axis; the boxes are then built from points and turned by
 * the same matrices. Results that should be exact are compared with zero tolerance or EXPECT_EQ,
 * while those that pass through sines, divisions or square roots get a margin. The tests share
 * only the two helpers and no state, so they can run in any order.
 */
#include "Matrix.h"

#include "MathUtil.h"
#include "RandomGenerator.h"

#include <gtest/gtest.h>

#include <math.h>

namespace {

C3DVector Vec(float x, float y, float z)
{
    C3DVector v;
    v.x = x;
    v.y = y;
    v.z = z;
    return v;
}

// A tolerance of 0 demands equal values, since EXPECT_NEAR passes when the difference is not above
// the tolerance. The checks are not fatal, so one call can report up to three wrong axes, each
// labelled with the text in what.
void ExpectNear(const C3DVector& expected, const C3DVector& actual, double tolerance,
                const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

// Fixes the sense of a positive angle for each axis with quarter turns. Half pi as a float is not
// exact, so its cosine comes out tiny instead of zero and the comparison needs a small tolerance.
TEST(Matrix, RotationsTurnTheAxesAsDocumented)
{
    struct Case
    {
        int32_t     axis;
        C3DVector   from, to;
    };
    const Case cases[] = {
        {2, Vec(1, 0, 0), Vec(0, 1, 0)},    // x toward y about z
        {0, Vec(0, 1, 0), Vec(0, 0, 1)},    // y toward z about x
        {1, Vec(0, 0, 1), Vec(1, 0, 0)},    // z toward x about y
        {2, Vec(0, 0, 5), Vec(0, 0, 5)},    // the axis stays
    };
    for (const Case& c : cases) {
        CMatrix4X4 m;
        m.SetRotation(HALF_PI_F, c.axis);
        // TransformPoint with one argument overwrites its point, so the constant table entry is
        // copied first.
        C3DVector p = c.from;
        m.TransformPoint(p);
        ExpectNear(c.to, p, 1e-6, "rotation");
    }
}

TEST(Matrix, ZeroRotationIsExactlyTheIdentity)
{
    for (int32_t axis = 0; axis < 3; ++axis) {
        // The identity matrix is never set, so this also pins down that a newly constructed matrix
        // is the identity.
        CMatrix4X4 m, identity;
        m.SetRotation(0.0f, axis);
        // EXPECT_EQ on floats treats -0 and 0 as equal, so a negated zero sine still passes.
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(identity.m_Elements[i], m.m_Elements[i]) << "axis " << axis << " element " << i;
    }
}

// Valid axes are 0 to 2. With axis 3 the call leaves the rotation part as it was, so the old scale
// survives, but still writes elements 12 to 15.
TEST(Matrix, RotationAboutAnUnknownAxisOnlyResetsTheLastRow)
{
    CMatrix4X4 m;
    m.SetScale(2.0f, 3.0f, 4.0f);
    // Elements 12 and 15 get values that differ from the expected 0 and 1, so the test can tell a
    // reset from an untouched row.
    m.m_Elements[12] = 7.0f;
    m.m_Elements[15] = 9.0f;
    m.SetRotation(1.0f, 3);
    EXPECT_EQ(2.0f, m.m_Elements[0]);
    EXPECT_EQ(3.0f, m.m_Elements[5]);
    EXPECT_EQ(4.0f, m.m_Elements[10]);
    EXPECT_EQ(0.0f, m.m_Elements[12]);
    EXPECT_EQ(1.0f, m.m_Elements[15]);
}

TEST(Matrix, TranslationScaleAndVectors)
{
    CMatrix4X4 m;
    m.SetTranslation(Vec(1, 2, 3));
    C3DVector p = Vec(10, 20, 30);
    m.TransformPoint(p);
    ExpectNear(Vec(11, 22, 33), p, 0, "translated point");
    C3DVector v = Vec(10, 20, 30);
    m.TransformVector(v);
    ExpectNear(Vec(10, 20, 30), v, 0, "a vector ignores the translation");

    // The same matrix is reused on purpose: it still holds the translation (1, 2, 3), and the zero
    // in element 12 below shows that SetScale replaces the whole matrix instead of adding to it.
    m.SetScale(2, 3, 4);
    C3DVector out;
    m.TransformPoint(out, Vec(1, 1, 1));
    ExpectNear(Vec(2, 3, 4), out, 0, "scaled point");
    EXPECT_EQ(1.0f, m.m_Elements[15]);
    EXPECT_EQ(0.0f, m.m_Elements[12]);
}

TEST(Matrix, TransformRotatesXThenYThenZThenTranslates)
{
    CMatrix4X4 m;
    // The arguments are the translation x, y, z followed by the angles about x, y and z.
    m.SetTransform(5, 50, 10, 0, 0, 0);
    C3DVector p = Vec(0, 1, 0);
    m.TransformPoint(p);
    ExpectNear(Vec(5, 51, 10), p, 1e-5, "translation only");

    CMatrix4X4 inverse;
    EXPECT_EQ(1, inverse.Invert(m));
    // p still holds the moved point (5, 51, 10), so the inverse has to bring it back to (0, 1, 0).
    inverse.TransformPoint(p);
    ExpectNear(Vec(0, 1, 0), p, 1e-5, "inverse");

    // Rotation before translation: (1, 0, 0) turns to (0, 1, 0), then moves.
    m.SetTransform(Vec(10, 0, 0), Vec(0, 0, HALF_PI_F));
    p = Vec(1, 0, 0);
    m.TransformPoint(p);
    ExpectNear(Vec(10, 1, 0), p, 1e-5, "rotate then translate");

    // x before y: (0, 1, 0) goes to (0, 0, 1) about x, then to (1, 0, 0) about y.
    m.SetTransform(0, 0, 0, HALF_PI_F, HALF_PI_F, 0);
    p = Vec(0, 1, 0);
    m.TransformPoint(p);
    ExpectNear(Vec(1, 0, 0), p, 1e-6, "x then y");

    // The reverse transform translates first: (1, 0, 0) moves to (11, 0, 0), then turns.
    m.SetReverseTransform(10, 0, 0, 0, 0, HALF_PI_F);
    // The turn takes (11, 0, 0) to (0, 11, 0). Turning first would have given (10, 1, 0), as in
    // the case above, so the two orders can't be confused.
    p = Vec(1, 0, 0);
    m.TransformPoint(p);
    ExpectNear(Vec(0, 11, 0), p, 1e-5, "translate then rotate");
}

// The round trips of the start-up self-test, checked: the reverse transform
// of the negated values and the inverse both undo the transform.
TEST(Matrix, ReverseTransformAndInverseUndoTheTransform)
{
    // Each row is a translation x, y, z followed by angles about x, y, z. The rows pair quarter
    // turns with a shift along one axis, where a wrong order shows up clearly; 33333 radians
    // checks an angle far beyond one turn.
    static const float s_Fixed[][6] = {
        {0, 0, 0, HALF_PI_F, 0, 0}, {0, 0, 0, 0, HALF_PI_F, 0}, {0, 0, 0, 0, 0, HALF_PI_F},
        {5, 50, 10, 0, 0, 0}, {5, 50, 10, 3, 2, 33333},
        {10, 0, 0, 0, 0, HALF_PI_F}, {10, 0, 0, 0, HALF_PI_F, 0}, {10, 0, 0, HALF_PI_F, 0, 0},
        {0, 10, 0, 0, 0, HALF_PI_F}, {0, 10, 0, 0, HALF_PI_F, 0}, {0, 10, 0, HALF_PI_F, 0, 0},
        {0, 0, 10, 0, 0, HALF_PI_F}, {0, 0, 10, 0, HALF_PI_F, 0}, {0, 0, 10, HALF_PI_F, 0, 0},
    };
    CRandomGenerator random;
    // A fixed seed gives the same random rows on every run, so a failure can be repeated.
    random.Seed(2718);
    // The first 14 passes use the fixed rows and the other 100 draw random ones. The 14 must match
    // the number of rows in s_Fixed, here and in the test inside the loop.
    for (int i = 0; i < 14 + 100; ++i) {
        float c[6];
        if (i < 14) {
            for (int k = 0; k < 6; ++k)
                c[k] = s_Fixed[i][k];
        } else {
            for (int k = 0; k < 3; ++k)
                c[k] = random.NextFloat(-10000.0f, 10000.0f);
            for (int k = 3; k < 6; ++k)
                c[k] = random.NextFloat(0.01f, TWO_PI_F);
        }
        CMatrix4X4 forward, reverse, inverse;
        forward.SetTransform(c[0], c[1], c[2], c[3], c[4], c[5]);
        // Undoing needs both the negated values and the opposite order: the reverse transform
        // moves back first and then turns back, about z, y and x in turn.
        reverse.SetReverseTransform(-c[0], -c[1], -c[2], -c[3], -c[4], -c[5]);
        EXPECT_EQ(1, inverse.Invert(forward));

        const C3DVector start = Vec(0, 1, 0);
        C3DVector viaReverse, viaInverse, vector;
        forward.TransformPoint(viaReverse, start);
        // The moved point is copied before viaReverse is overwritten, so both ways back start from
        // the same rounded value.
        viaInverse = viaReverse;
        reverse.TransformPoint(viaReverse);
        inverse.TransformPoint(viaInverse);
        // Float error grows with the size of the translation.
        const double tolerance = 1e-6 * (10.0 + fabs(c[0]) + fabs(c[1]) + fabs(c[2]));
        ExpectNear(start, viaReverse, tolerance, "reverse transform");
        ExpectNear(start, viaInverse, tolerance, "inverse");

        // Vectors ignore the translation, so their error does not grow with it and a fixed
        // tolerance is enough.
        forward.TransformVector(vector, start);
        reverse.TransformVector(vector);
        ExpectNear(start, vector, 1e-5, "vector");
    }
}

// The left operand acts first: (1, 1, 1) moves to (2, 3, 4) and doubles to (4, 6, 8). The other
// order would give (3, 4, 5).
TEST(Matrix, MultiplyComposesLeftToRight)
{
    CMatrix4X4 translate, scale, product;
    translate.SetTranslation(1, 2, 3);
    scale.SetScale(2, 2, 2);
    CMatrix4X4::Multiply(product, translate, scale);
    C3DVector p = Vec(1, 1, 1);
    product.TransformPoint(p);
    ExpectNear(Vec(4, 6, 8), p, 0, "translate then scale");

    CMatrix4X4 inPlace = translate;
    inPlace.MultiplyInPlace(scale);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(product.m_Elements[i], inPlace.m_Elements[i]) << i;

    // Into one of its own operands, and by itself.
    CMatrix4X4::Multiply(translate, translate, scale);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(product.m_Elements[i], translate.m_Elements[i]) << i;
    CMatrix4X4 square = scale;
    square.MultiplyInPlace(square);
    EXPECT_EQ(4.0f, square.m_Elements[0]);
    EXPECT_EQ(4.0f, square.m_Elements[10]);
}

TEST(Matrix, InverseOfAGeneralMatrix)
{
    CMatrix4X4 m;
    // The last column is 0, 0, 0, 1 and the last row holds the translation (7, -2, 3). The upper
    // 3x3 part has determinant 2 * 12 + 4.5 = 28.5, so an inverse exists, and its uneven entries
    // would expose swapped rows or columns.
    const float values[16] = {2, 1, 0, 0, -1, 3, 1, 0, 0.5f, 0, 4, 0, 7, -2, 3, 1};
    for (int i = 0; i < 16; ++i)
        m.m_Elements[i] = values[i];
    CMatrix4X4 inverse, product;
    EXPECT_EQ(1, inverse.Invert(m));
    CMatrix4X4::Multiply(product, m, inverse);
    CMatrix4X4 identity;
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(identity.m_Elements[i], product.m_Elements[i], 1e-5) << i;

    // The in-place form must give exactly the same floats as the two-matrix form, hence EXPECT_EQ
    // instead of a tolerance.
    CMatrix4X4 again = m;
    EXPECT_EQ(1, again.InvertInPlace());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inverse.m_Elements[i], again.m_Elements[i]) << i;
}

// A zero x scale makes the determinant 0. Invert then returns 0 but still writes to its
// destination, so a caller has to check the result before using the matrix.
TEST(Matrix, SingularInverseIsReportedAndNotFinite)
{
    CMatrix4X4 flat, inverse;
    flat.SetScale(0.0f, 1.0f, 1.0f);
    EXPECT_EQ(0, inverse.Invert(flat));
    bool anyNonFinite = false;
    for (float element : inverse.m_Elements)
        anyNonFinite |= !isfinite(element);
    EXPECT_TRUE(anyNonFinite);
}

TEST(Matrix, RotationAboutAxis)
{
    // About the x axis it is the transpose of SetRotation about x.
    CMatrix4X4 about, plain;
    about.SetRotationAboutAxis(0.7f, Vec(3, 0, 0));     // normalised first
    plain.SetRotation(0.7f, 0);
    // The indexes are swapped, 4 * c + r against 4 * r + c, so the two functions turn in opposite
    // directions for the same angle. Swapping one for the other needs a negated angle.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(plain.m_Elements[4 * c + r], about.m_Elements[4 * r + c], 1e-6) << r << c;

    // Any axis stays where it is, and lengths are kept.
    const C3DVector axis = Vec(1, 2, 3);
    about.SetRotationAboutAxis(1.3f, axis);
    C3DVector p = axis;
    about.TransformVector(p);
    ExpectNear(axis, p, 1e-5, "axis");
    // Keeping the length, about 4.153 here, shows that the unnormalised axis (1, 2, 3) brings no
    // scaling into the matrix.
    C3DVector q = Vec(4, -1, 0.5f);
    about.TransformVector(q);
    EXPECT_NEAR(Vector3DLength(Vec(4, -1, 0.5f)), Vector3DLength(q), 1e-5);
    EXPECT_EQ(1.0f, about.m_Elements[15]);
    EXPECT_EQ(0.0f, about.m_Elements[12]);
}

TEST(BoundingBox3D, PointsCornersAndBoxes)
{
    CBoundingBox3D box;
    EXPECT_FALSE(box.IsValid());
    ExpectNear(Vec(0, 0, 0), box.GetMin(), 0, "new min");

    // The first point replaces the zero corners instead of being merged with them; merging would
    // give a minimum of (0, -3, 0).
    box.AddPoint(Vec(5, -3, 2));
    EXPECT_TRUE(box.IsValid());
    ExpectNear(Vec(5, -3, 2), box.GetMin(), 0, "single point min");
    ExpectNear(Vec(5, -3, 2), box.GetMax(), 0, "single point max");

    // Minimum and maximum are kept per axis, so a corner can mix points: the minimum takes x from
    // this point and y and z from the first.
    box.AddPoint(Vec(1, 4, 8));
    ExpectNear(Vec(1, -3, 2), box.GetMin(), 0, "min");
    ExpectNear(Vec(5, 4, 8), box.GetMax(), 0, "max");
    // The corner number is a bit mask: bit 0 picks the maximum x, bit 1 the maximum y and bit 2
    // the maximum z. Corner 5 is binary 101, so it has the large x, the small y and the large z.
    ExpectNear(Vec(5, -3, 8), box.GetCorner(5), 0, "corner 5");
    ExpectNear(Vec(1, -3, 2), box.GetCorner(0), 0, "corner 0");
    ExpectNear(Vec(5, 4, 8), box.GetCorner(7), 0, "corner 7");
    ExpectNear(Vec(1, 4, 2), box.GetCorner(2), 0, "corner 2");

    CBoundingBox3D other;
    other.AddBoxCorners(box);
    ExpectNear(box.GetMin(), other.GetMin(), 0, "corners min");
    ExpectNear(box.GetMax(), other.GetMax(), 0, "corners max");

    // A box that holds no point still adds its two zero corners.
    CBoundingBox3D empty, grown;
    grown.AddBox(box);
    // The zero corners pull x from 1 and z from 2 down to 0, while y keeps its -3. Test IsValid
    // first where an empty box must not count.
    grown.AddBox(empty);
    ExpectNear(Vec(0, -3, 0), grown.GetMin(), 0, "with empty box");

    box.Clear();
    EXPECT_FALSE(box.IsValid());
}

// An eighth of a turn about z takes (1, 1) to (0, 1.414) and (-1, 1) to (-1.414, 0). The new box
// is therefore wider than the old one, and turning only the minimum and maximum points would miss
// these extremes.
TEST(BoundingBox3D, TransformByARotationGrowsToHoldEveryCorner)
{
    CBoundingBox3D box;
    box.AddPoint(Vec(-1, -1, -1));
    box.AddPoint(Vec(1, 1, 1));
    CMatrix4X4 turn;
    turn.SetRotation(PI_F / 4.0f, 2);
    CBoundingBox3D turned;
    box.Transform(turn, turned);
    EXPECT_NEAR(-sqrt(2.0), turned.GetMin().x, 1e-6);
    EXPECT_NEAR(sqrt(2.0), turned.GetMax().y, 1e-6);
    EXPECT_NEAR(1.0, turned.GetMax().z, 1e-6);
    for (uint32_t i = 0; i < 8; ++i) {
        C3DVector corner;
        turn.TransformPoint(corner, box.GetCorner(i));
        EXPECT_GE(corner.x, turned.GetMin().x);
        EXPECT_LE(corner.x, turned.GetMax().x);
        EXPECT_GE(corner.y, turned.GetMin().y);
        EXPECT_LE(corner.y, turned.GetMax().y);
    }
    // Into itself.
    box.Transform(turn, box);
    ExpectNear(turned.GetMin(), box.GetMin(), 0, "in place");
}

TEST(BoxCorners, BoundsCentreAndScale)
{
    CBoxCorners corners;
    EXPECT_EQ(0, corners.m_Left);
    EXPECT_EQ(0, corners.m_Bottom);
    for (uint32_t i = 0; i < 8; ++i) {
        // The index uses the same bit order as CBoundingBox3D::GetCorner, spanning x -1.25 to 3.5,
        // y 0.5 to 2 and z 0 to 1.
        corners.m_Corners[i] = Vec((i & 1) ? 3.5f : -1.25f, (i & 2) ? 2.0f : 0.5f,
                                   (i & 4) ? 1.0f : 0.0f);
    }
    corners.UpdateBounds();
    // The whole-number bounds round outward: left and top go down, right and bottom go up. So
    // -1.25 becomes -2, 0.5 becomes 0, 3.5 becomes 4, and 2.0 stays 2. Top is the smaller y.
    EXPECT_EQ(-2, corners.m_Left);
    EXPECT_EQ(0, corners.m_Top);
    EXPECT_EQ(4, corners.m_Right);
    EXPECT_EQ(2, corners.m_Bottom);
    ExpectNear(Vec(1.125f, 1.25f, 0.5f), corners.GetCentre(), 1e-6, "centre");

    // Each half size doubles around the centre: in x, 1.125 plus or minus 2.375 * 2 gives -3.625
    // and 5.875. The rounded bounds follow without another call to UpdateBounds.
    corners.ScaleAboutCentre(2.0f);
    ExpectNear(Vec(-3.625f, -0.25f, -0.5f), corners.m_Box.GetMin(), 1e-6, "scaled min");
    ExpectNear(Vec(5.875f, 2.75f, 1.5f), corners.m_Box.GetMax(), 1e-6, "scaled max");
    EXPECT_EQ(-4, corners.m_Left);
    EXPECT_EQ(-1, corners.m_Top);
    EXPECT_EQ(6, corners.m_Right);
    EXPECT_EQ(3, corners.m_Bottom);
}

TEST(Segment3D, SetNormalisesTheDirection)
{
    CSegment3D segment;
    segment.Set(Vec(1, 1, 1), Vec(4, 5, 1));
    EXPECT_FLOAT_EQ(5.0f, segment.m_Length);
    ExpectNear(Vec(0.6f, 0.8f, 0), segment.m_Direction, 1e-6, "direction");

    // A segment with equal ends has no direction to normalise; it gets a zero direction instead of
    // the result of dividing by zero.
    segment.Set(Vec(2, 2, 2), Vec(2, 2, 2));
    EXPECT_EQ(0.0f, segment.m_Length);
    ExpectNear(Vec(0, 0, 0), segment.m_Direction, 0, "zero segment");
}

// One row of the sphere table. The two answers differ when the whole segment lies inside the
// sphere: it touches the solid ball, but crosses no surface that could supply a normal and
// distance. The flag startInsideHits makes a start inside the sphere a hit at distance 0.
struct SphereCase
{
    const char* name;
    C3DVector   from, to, centre;
    float       radius;
    bool        startInsideHits;
    int         withOutputs;     // answer when normal and distance are asked for
    int         withoutOutputs;  // answer when nothing is asked for
    float       distance;        // expected when withOutputs is 1
    C3DVector   normal;
};

TEST(Segment3D, IntersectSegmentSphereTable)
{
    // Off centre, the half chord is sqrt(1 - 0.36) = 0.8, so the hit is at 5 - 0.8 = 4.2 with
    // normal (-0.8, -0.6, 0). In the row with its closest point past the end, the half chord is
    // sqrt(1.69 - 1.44) = 0.5, so the line enters at 4.5, beyond the length of 4. When leaving a
    // sphere the normal still points outward from the centre.
    const SphereCase cases[] = {
        {"through the middle", Vec(0, 0, 0), Vec(10, 0, 0), Vec(5, 0, 0), 1, false, 1, 1, 4, Vec(-1, 0, 0)},
        {"off centre", Vec(0, 0, 0), Vec(10, 0, 0), Vec(5, 0.6f, 0), 1, false, 1, 1, 4.2f, Vec(-0.8f, -0.6f, 0)},
        {"behind the start", Vec(0, 0, 0), Vec(10, 0, 0), Vec(-2, 0, 0), 1, false, 0, 0, 0, Vec(0, 0, 0)},
        {"beyond the end", Vec(0, 0, 0), Vec(10, 0, 0), Vec(12, 0, 0), 1, false, 0, 0, 0, Vec(0, 0, 0)},
        {"beside the segment", Vec(0, 0, 0), Vec(10, 0, 0), Vec(5, 2, 0), 1, false, 0, 0, 0, Vec(0, 0, 0)},
        {"closest point past the end", Vec(0, 0, 0), Vec(4, 0, 0), Vec(5, 1.2f, 0), 1.3f, false, 0, 0, 0, Vec(0, 0, 0)},
        {"start inside, flag set", Vec(0, 0, 0), Vec(10, 0, 0), Vec(0, 0.5f, 0), 1, true, 1, 1, 0, Vec(0, -1, 0)},
        {"start at the centre, flag set", Vec(0, 0, 0), Vec(10, 0, 0), Vec(0, 0, 0), 1, true, 1, 1, 0, Vec(1, 0, 0)},
        {"start inside, leaving", Vec(0, 0, 0), Vec(10, 0, 0), Vec(0, 0, 0), 2, false, 1, 1, 2, Vec(1, 0, 0)},
        {"both ends inside", Vec(0, 0, 0), Vec(1, 0, 0), Vec(0.5f, 0, 0), 5, false, 0, 1, 0, Vec(0, 0, 0)},
        {"end inside", Vec(0, 0, 0), Vec(10, 0, 0), Vec(10, 0, 0), 2, false, 1, 1, 8, Vec(-1, 0, 0)},
        {"zero length outside", Vec(0, 0, 0), Vec(0, 0, 0), Vec(0.5f, 0, 0), 0.25f, false, 0, 0, 0, Vec(0, 0, 0)},
        {"zero length inside", Vec(0, 0, 0), Vec(0, 0, 0), Vec(0.5f, 0, 0), 1, false, 0, 1, 0, Vec(0, 0, 0)},
    };
    for (const SphereCase& c : cases) {
        CSegment3D segment;
        segment.Set(c.from, c.to);
        EXPECT_EQ(c.withoutOutputs, IntersectSegmentSphere(c.radius, segment, c.centre, nullptr,
                                                           nullptr, c.startInsideHits))
            << c.name;
        // The value 99 is far from each expected result, so an output left unwritten on a hit
        // fails the comparison.
        C3DVector normal = Vec(99, 99, 99);
        float distance = 99.0f;
        EXPECT_EQ(c.withOutputs, IntersectSegmentSphere(c.radius, segment, c.centre, &normal,
                                                        &distance, c.startInsideHits))
            << c.name;
        if (c.withOutputs == 1) {
            // The hit comes from the 7-bit square root.
            EXPECT_NEAR(c.distance, distance, 0.02) << c.name;
            ExpectNear(c.normal, normal, 0.02, c.name);
        }
    }
}

// Either output pointer may be null on its own. Here the half chord is 1, so the distance 5 - 1 is
// expected to be exactly 4.
TEST(Segment3D, OnlyTheAskedOutputIsWritten)
{
    CSegment3D segment;
    segment.Set(Vec(0, 0, 0), Vec(10, 0, 0));
    float distance = 99.0f;
    EXPECT_EQ(1, IntersectSegmentSphere(1, segment, Vec(5, 0, 0), nullptr, &distance, false));
    EXPECT_EQ(4.0f, distance);
    C3DVector normal;
    EXPECT_EQ(1, IntersectSegmentSphere(1, segment, Vec(5, 0, 0), &normal, nullptr, false));
    ExpectNear(Vec(-1, 0, 0), normal, 1e-6, "normal only");
}

} // namespace
