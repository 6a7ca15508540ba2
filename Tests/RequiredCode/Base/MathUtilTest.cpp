/*
 * Checks the fast maths helpers: table-based trigonometry and square root, rounding to integers,
 * 2D line geometry, bit counts, easing and small vector operations. Points where a result is known
 * to the bit are compared exactly, while sweeps over many inputs compare with the C library inside
 * a tolerance worked out from the table step or the mantissa bits kept. Edge inputs such as NaN,
 * infinities, zero vectors and parallel lines have fixed expectations too, as callers may rely on
 * them. The sweeps use ASSERT, so the first bad input ends the test instead of flooding the log.
 */
#include "MathUtil.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

namespace {

uint32_t FloatBits(float value)
{
    uint32_t bits;
    // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a pointer
    // cast would.
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

// One table step is 1/4000 of a turn; a table value may be off by the
// function's change over one step (its slope is at most 1) plus rounding.
const double TRIG_TOLERANCE = 2.0 * M_PI / 4000.0 + 1e-6;

TEST(MathUtil, TableSineAndCosineEdgeValues)
{
    EXPECT_EQ(0.0f, FastSin(0.0f));
    EXPECT_EQ(1.0f, FastCos(0.0f));
    EXPECT_EQ(1.0f, FastCos(TWO_PI_F));             // the last entry, the full turn
    // TWO_PI_F is not exactly 2π, so its sine is a tiny non-zero number; the last entry must hold
    // that number and not 0.
    EXPECT_EQ((float)sin((double)TWO_PI_F), FastSin(TWO_PI_F));
    EXPECT_EQ(-1.0f, FastSin(-HALF_PI_F));          // wraps to 3π/2
    EXPECT_EQ(1.0f, FastSin(HALF_PI_F));
    EXPECT_EQ(-1.0f, FastCos(PI_F));
}

TEST(MathUtil, TableTrigonometryFollowsTheLibraryWithinOneStep)
{
    for (int i = -20000; i <= 20000; ++i) {
        const float angle = (float)i * 0.00731f;    // about -23 turns to +23 turns
        const double exactAngle = (double)angle;
        ASSERT_NEAR(sin(exactAngle), FastSin(angle), TRIG_TOLERANCE) << "angle " << angle;
        ASSERT_NEAR(cos(exactAngle), FastCos(angle), TRIG_TOLERANCE) << "angle " << angle;
        float s, c;
        FastSinCos(angle, s, c);
        // The combined call must agree to the bit with the two single ones, so callers can swap
        // one for the other.
        ASSERT_EQ(FastSin(angle), s);
        ASSERT_EQ(FastCos(angle), c);
    }
}

TEST(MathUtil, TableReadsTheLowerEntryWithoutInterpolation)
{
    // Every angle within one step answers the value at the step's start.
    const float step = TWO_PI_F / 4000.0f;
    // The samples keep a little away from both edges of the step, because rounding could put an
    // angle exactly on an edge into either entry. The last sample, at 1.02 steps, belongs to the
    // next entry.
    const float start = 100.0f * step;
    const float entry = FastSin(start + step * 0.01f);
    EXPECT_EQ(entry, FastSin(start + step * 0.5f));
    EXPECT_EQ(entry, FastSin(start + step * 0.98f));
    EXPECT_NE(entry, FastSin(start + step * 1.02f));
}

TEST(MathUtil, TableTangentAwayFromItsPoles)
{
    static const float s_Angles[] = {0.0f, 0.3f, 1.0f, 2.5f, 3.0f, 4.0f, -0.7f, -2.0f, 8.0f};
    for (float angle : s_Angles) {
        // The slope of the tangent is 1 + tan², so the tolerance grows with it.
        const double exact = tan((double)angle);
        // At 8.0 the tangent is about -6.8, so the tolerance grows about 47 times, to roughly
        // 0.075. The extra 1% allows for the slope changing within the step.
        ASSERT_NEAR(exact, FastTan(angle), TRIG_TOLERANCE * (1.0 + exact * exact) * 1.01)
            << "angle " << angle;
    }
}

TEST(MathUtil, TableFunctionsSurviveNonFiniteAngles)
{
    const float values[] = {NAN, INFINITY, -INFINITY, 1e30f, -1e30f};
    for (float angle : values) {
        const float s = FastSin(angle);
        const float c = FastCos(angle);
        // A comparison with NaN is false, so this bound also fails if the function returns NaN.
        EXPECT_LE(fabsf(s), 1.0f);
        EXPECT_LE(fabsf(c), 1.0f);
    }
}

TEST(MathUtil, Atan2SpecialValues)
{
    EXPECT_EQ(PI_F, FastAtan2(0.0f, -1.0f));
    // At the origin the answer is π, unlike the library's atan2, which gives 0 there.
    EXPECT_EQ(PI_F, FastAtan2(0.0f, 0.0f));
    EXPECT_EQ(0.0f, FastAtan2(0.0f, 1.0f));
    EXPECT_EQ(HALF_PI_F, FastAtan2(1.0f, 0.0f));
    EXPECT_EQ(-HALF_PI_F, FastAtan2(-1.0f, 0.0f));
    // Entry 1000 through the else-branch: π/2 - atan(1).
    EXPECT_EQ(HALF_PI_F - (float)atan(1.0), FastAtan2(1.0f, 1.0f));
    EXPECT_NEAR(M_PI / 4.0, FastAtan2(1.0f, 1.0f), 1e-6);
    EXPECT_NEAR(3.0 * M_PI / 4.0, FastAtan2(1.0f, -1.0f), 1e-6);
    EXPECT_NEAR(-3.0 * M_PI / 4.0, FastAtan2(-1.0f, -1.0f), 1e-6);
    EXPECT_NEAR(-M_PI / 4.0, FastAtan2(-1.0f, 1.0f), 1e-6);
}

TEST(MathUtil, Atan2FollowsTheLibraryInEveryOctant)
{
    // The ratio is rounded to 1/1000, and the arctangent's slope is at most 1.
    const double tolerance = 0.0005 + 1e-6;
    for (int i = 0; i < 7200; ++i) {
        // The half step puts each sample in the middle of a 0.05 degree slot, so none is aimed at
        // an axis or a diagonal, where the octant chosen would depend on rounding.
        const double angle = -M_PI + (i + 0.5) * (2.0 * M_PI / 7200.0);
        // The angle depends only on the ratio of y to x, so short and long vectors must meet the
        // same tolerance.
        for (float radius : {0.001f, 1.0f, 12345.0f}) {
            const float x = radius * (float)cos(angle);
            const float y = radius * (float)sin(angle);
            ASSERT_NEAR(atan2((double)y, (double)x), FastAtan2(y, x), tolerance)
                << "x " << x << " y " << y;
        }
    }
}

TEST(MathUtil, Atan2SurvivesInfiniteArguments)
{
    const float values[] = {FastAtan2(INFINITY, INFINITY), FastAtan2(NAN, 1.0f),
                            FastAtan2(1.0f, NAN), FastAtan2(-INFINITY, -INFINITY)};
    // No particular angle is demanded for these inputs, only one within the range; a NaN fails
    // both comparisons.
    for (float value : values)
        EXPECT_TRUE(value >= -PI_F && value <= PI_F) << value;
    EXPECT_EQ(HALF_PI_F, FastAtan2(INFINITY, 1.0f));
    EXPECT_EQ(PI_F, FastAtan2(1.0f, -INFINITY));
}

TEST(MathUtil, FastSqrtKnownValues)
{
    EXPECT_EQ(0.0f, FastSqrt(0.0f));
    EXPECT_EQ(2.0f, FastSqrt(4.0f));
    EXPECT_EQ(3.0f, FastSqrt(9.0f));
    EXPECT_EQ(0.5f, FastSqrt(0.25f));
    EXPECT_EQ(1.0f, FastSqrt(1.0f));
    // sqrt 2 = 1.41421...: 7 mantissa bits give 1 + 53/128.
    EXPECT_EQ(1.4140625f, FastSqrt(2.0f));
    // A float has 23 mantissa bits; with 7 kept, the low 16 must be zero.
    EXPECT_EQ(0u, FloatBits(FastSqrt(2.0f)) & 0xFFFF);
    EXPECT_EQ(1.4140625f * 0.5f, FastSqrt(0.5f));   // odd negative exponent
    // Just below 1 + 3/128 the error is largest: the root 1.0116 answers 1.
    EXPECT_EQ(1.0f, FastSqrt(nextafterf(1.0234375f, 0.0f)));
    // Here the argument keeps its 3/128, and the root 1.0116 is cut to 1 + 1/128. One float lower
    // the argument is cut to 1 + 2/128, whose root 1.00778 falls just short of 1 + 1/128 and so
    // drops to 1.
    EXPECT_EQ(1.0078125f, FastSqrt(1.0234375f));
}

// Both the argument's and the answer's mantissas are cut to 7 bits, so the
// answer is never above the true root and at most about 1.15% below it
// (worst just below 1.0234375).
TEST(MathUtil, FastSqrtKeepsSevenBitsOfMantissa)
{
    // Multiplying instead of adding spreads about ten thousand samples evenly over the exponents,
    // both odd and even.
    for (float v = 1e-30f; v < 1e30f; v *= 1.0137f) {
        const float root = FastSqrt(v);
        ASSERT_EQ(0u, FloatBits(root) & 0xFFFF) << v;
        const double exact = sqrt((double)v);
        ASSERT_LE(root, exact * (1.0 + 1e-7)) << v;          // the mantissa is truncated
        ASSERT_LT((exact - root) / exact, 0.0116) << v;
    }
}

TEST(MathUtil, RoundingTable)
{
    struct Case
    {
        double  value;
        int32_t floor;
        int32_t ceil;
    };
    // 16777219 is 2^24 + 3, which a float cannot hold, so these rows fail if the argument is
    // narrowed to float before rounding. Values beyond the int32_t range, such as 1e12, stop at
    // the nearest limit.
    static const Case s_Cases[] = {
        {-1.2, -2, -1},  {2.5, 2, 3},     {2.1, 2, 3},     {-2.5, -3, -2},
        {2.0, 2, 2},     {-2.0, -2, -2},  {0.0, 0, 0},     {-0.5, -1, 0},
        {0.5, 0, 1},     {0.4999999, 0, 1}, {-0.0000001, -1, 0}, {123456.75, 123456, 123457},
        {2147483647.0, INT32_MAX, INT32_MAX}, {-2147483648.0, INT32_MIN, INT32_MIN},
        {16777219.0, 16777219, 16777219},      {-16777219.0, -16777219, -16777219},
        {1e12, INT32_MAX, INT32_MAX},          {-1e12, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : s_Cases) {
        EXPECT_EQ(c.floor, FloorToInt(c.value)) << "floor of " << c.value;
        EXPECT_EQ(c.ceil, CeilToInt(c.value)) << "ceiling of " << c.value;
        // The expected value passes through int32_t and then float: 16777219 becomes 16777220, and
        // 1e12 becomes 2147483648 because the integer has already stopped at its limit.
        EXPECT_EQ((float)c.floor, Floor(c.value)) << "floor of " << c.value;
        EXPECT_EQ((float)c.ceil, Ceil(c.value)) << "ceiling of " << c.value;
    }
    EXPECT_EQ(0, FloorToInt(NAN));
    EXPECT_EQ(0, CeilToInt(NAN));
}

TEST(MathUtil, RoundingAgreesWithTheLibraryOnAGrid)
{
    for (int i = -100000; i <= 100000; ++i) {
        const double value = i * 0.013;
        ASSERT_EQ((int32_t)floor(value), FloorToInt(value)) << value;
        ASSERT_EQ((int32_t)ceil(value), CeilToInt(value)) << value;
    }
}

// One row holds two segments, points 1 to 2 and points 3 to 4. Result 0 means no meeting and 1 a
// single point. Result 2 stands for segments overlapping on one line and, in infinite mode, for
// parallel lines even when they lie apart.
struct SegmentCase
{
    const char* name;
    float       x1, y1, x2, y2, x3, y3, x4, y4;
    bool        infinite;
    int         result;
    float       x, y;            // expected point when the result is 1
};

TEST(MathUtil, SegmentIntersectionTable)
{
    // In the row where only the boxes overlap, the lines y = x and y = 0.75(x - 6) meet at x =
    // -18, outside both segments, so a box test alone would not be enough. In the short-segment
    // row the point (5, 0) also lies outside both, yet infinite mode reports it.
    static const SegmentCase s_Cases[] = {
        {"cross", 0, 0, 10, 10, 0, 10, 10, 0, false, 1, 5, 5},
        {"touch at an end point", 0, 0, 10, 0, 10, 0, 10, 10, false, 1, 10, 0},
        {"touch at a middle", 0, 0, 10, 0, 5, 0, 5, 10, false, 1, 5, 0},
        {"apart in x", 0, 0, 1, 1, 2, 0, 3, 1, false, 0, 0, 0},
        {"apart in y", 0, 0, 10, 1, 0, 2, 10, 3, false, 0, 0, 0},
        {"boxes overlap, no crossing", 0, 0, 10, 10, 6, 0, 10, 3, false, 0, 0, 0},
        {"overlapping on one line", 0, 0, 10, 0, 5, 0, 15, 0, false, 2, 0, 0},
        {"parallel on different lines", 0, 0, 10, 10, 1, 0, 11, 10, false, 0, 0, 0},
        {"parallel lines, infinite mode", 0, 0, 10, 10, 1, 0, 11, 10, true, 2, 0, 0},
        {"short segments, infinite mode", 0, 0, 1, 0, 5, 5, 5, 6, true, 1, 5, 0},
        {"reversed directions", 10, 10, 0, 0, 10, 0, 0, 10, false, 1, 5, 5},
    };
    for (const SegmentCase& c : s_Cases) {
        // No row expects -99, so finding it afterwards proves that the outputs were left alone for
        // results 0 and 2.
        float x = -99.0f, y = -99.0f;
        const int result = IntersectSegments2D(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, c.x4, c.y4,
                                               x, y, c.infinite);
        EXPECT_EQ(c.result, result) << c.name;
        if (c.result == 1) {
            EXPECT_FLOAT_EQ(c.x, x) << c.name;
            EXPECT_FLOAT_EQ(c.y, y) << c.name;
        } else {
            EXPECT_EQ(-99.0f, x) << c.name << ": point written";
            EXPECT_EQ(-99.0f, y) << c.name << ": point written";
        }
    }
}

TEST(MathUtil, LineIntersection)
{
    float x = 0, y = 0;
    EXPECT_EQ(1, IntersectLines2D(0, 0, 1, 0, 5, 5, 5, 6, x, y));
    EXPECT_FLOAT_EQ(5.0f, x);
    EXPECT_FLOAT_EQ(0.0f, y);
    // The lines are y = x and x + y = 4, which meet at (2, 2).
    EXPECT_EQ(1, IntersectLines2D(0, 0, 1, 1, 4, 0, 3, 1, x, y));
    EXPECT_FLOAT_EQ(2.0f, x);
    EXPECT_FLOAT_EQ(2.0f, y);
    // The call before has written a point, so the marker is set again to show that parallel lines
    // write nothing.
    x = y = -99.0f;
    EXPECT_EQ(2, IntersectLines2D(0, 0, 10, 10, 1, 0, 11, 10, x, y));
    EXPECT_EQ(-99.0f, x);
}

TEST(MathUtil, DistancePointToLine)
{
    EXPECT_FLOAT_EQ(5.0f, DistancePointToLine2D({0, 5}, {-1, 0}, {1, 0}));
    EXPECT_FLOAT_EQ(5.0f, DistancePointToLine2D({100, -5}, {-1, 0}, {1, 0}));   // beyond the points
    EXPECT_FLOAT_EQ(0.0f, DistancePointToLine2D({3, 3}, {0, 0}, {1, 1}));
    // The distance from (2, 0) to the line y = x is |2 - 0| / √2 = √2.
    EXPECT_FLOAT_EQ((float)sqrt(2.0), DistancePointToLine2D({2, 0}, {0, 0}, {1, 1}));
}

TEST(MathUtil, BitCounts)
{
    static const uint32_t s_Cases[][2] = {
        {0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {127, 7}, {128, 8}, {255, 8}, {256, 9},
        {0xFFFF, 16}, {0x10000, 17}, {0x7FFFFFFF, 31}, {0x80000000u, 32}, {0xFFFFFFFFu, 32},
    };
    for (const auto& c : s_Cases) {
        EXPECT_EQ(c[1], BitsNeeded(c[0])) << c[0];
        // The index is one less than the bit count: 256 needs 9 bits and its highest bit is number
        // 8. The cast to signed comes first so that 0, which needs no bits, gives -1.
        EXPECT_EQ((int32_t)c[1] - 1, HighestBitIndex(c[0])) << c[0];
    }
}

TEST(MathUtil, ClampAndMoveTowards)
{
    EXPECT_EQ(3, Clamp(5, 0, 3));
    EXPECT_EQ(0, Clamp(-5, 0, 3));
    EXPECT_EQ(2, Clamp(2, 0, 3));
    EXPECT_EQ(3u, Clamp(5u, 0u, 3u));
    EXPECT_EQ(0xFFFFFFF0u, Clamp(0xFFFFFFFFu, 0u, 0xFFFFFFF0u));   // unsigned comparison
    EXPECT_EQ(1.5, Clamp(7.0, -1.0, 1.5));
    EXPECT_EQ(-1.0, Clamp(-7.0, -1.0, 1.5));

    EXPECT_EQ(3.0f, MoveTowards(0.0f, 10.0f, 3.0f));
    // Only 1 is left to go, so the step of 3 is cut short and the result lands on the target
    // without passing it.
    EXPECT_EQ(10.0f, MoveTowards(9.0f, 10.0f, 3.0f));
    EXPECT_EQ(7.0f, MoveTowards(10.0f, 0.0f, 3.0f));
    EXPECT_EQ(-0.5f, MoveTowards(-0.5f, -0.5f, 3.0f));
}

TEST(MathUtil, EaseInOutSine)
{
    const float a = 0.25f, b = 0.75f;
    EXPECT_EQ(0.0f, EaseInOutSine(0.0f, a, b));
    EXPECT_EQ(1.0f, EaseInOutSine(1.0f, a, b));
    // Constant speed between a and b: equal steps of t give equal steps.
    const float p = 2.0f * a / PI_F;
    // The three parts are the ease-in, the constant middle and the ease-out: 0.159 + 0.5 + 0.159 =
    // 0.818. Dividing by this total makes the curve end at 1, so t = 0.25 gives about 0.194 and t
    // = 0.5 gives 0.5.
    const float total = p + (b - a) + 2.0f * (1.0f - b) / PI_F;
    EXPECT_FLOAT_EQ(p / total, EaseInOutSine(a, a, b));
    EXPECT_FLOAT_EQ((p + 0.25f) / total, EaseInOutSine(0.5f, a, b));
    // Never going backwards, slow at both ends.
    float previous = 0.0f;
    for (int i = 1; i <= 1000; ++i) {
        const float value = EaseInOutSine(i / 1000.0f, a, b);
        ASSERT_GE(value, previous) << i;
        previous = value;
    }
    // Slow at both ends: a tenth of the middle speed over the first and last 1%.
    const float middleStep = 0.01f / total;
    EXPECT_LT(EaseInOutSine(0.01f, a, b), 0.1f * middleStep);
    EXPECT_GT(EaseInOutSine(0.99f, a, b), 1.0f - 0.1f * middleStep);
}

TEST(MathUtil, VectorHelpers)
{
    CFPoint v{3.0f, 4.0f};
    EXPECT_EQ(5.0f, Vector2DLength(v));
    Vector2DNormalize(v);
    EXPECT_FLOAT_EQ(0.6f, v.x);
    EXPECT_FLOAT_EQ(0.8f, v.y);
    CFPoint zero;
    // A vector of length zero has no direction and must stay zero; dividing by its length would
    // give NaN.
    Vector2DNormalize(zero);
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);

    CFPoint difference;
    // The result comes first, then the value subtracted from, then the value subtracted: 5 - 2 = 3
    // and 1 - 4 = -3.
    Vector2DSubtract(difference, {5.0f, 1.0f}, {2.0f, 4.0f});
    EXPECT_EQ(3.0f, difference.x);
    EXPECT_EQ(-3.0f, difference.y);
    CPoint integerDifference;
    Point2DSubtract(integerDifference, {5, 1}, {2, 4});
    EXPECT_EQ(3, integerDifference.x);
    EXPECT_EQ(-3, integerDifference.y);

    EXPECT_EQ(13.0f, Vector3DLength({3.0f, 4.0f, 12.0f}));
}

TEST(MathUtil, Vector2DRotateTurnsCounterClockwise)
{
    CFPoint v{1.0f, 0.0f};
    Vector2DRotate(HALF_PI_F, v);
    EXPECT_NEAR(0.0, v.x, 1e-6);
    EXPECT_NEAR(1.0, v.y, 1e-6);

    CFPoint w{2.0f, 1.0f};
    Vector2DRotate(0.5f, w);
    // The expected point is x cos - y sin and x sin + y cos, about (1.276, 1.836), which also
    // catches a swapped sign or an x overwritten before y is computed.
    const double c = cos(0.5), s = sin(0.5);
    EXPECT_NEAR(2.0 * c - 1.0 * s, w.x, 0.01);
    EXPECT_NEAR(2.0 * s + 1.0 * c, w.y, 0.01);
}

TEST(MathUtil, Vector2DBounce)
{
    const CFPoint up{0.0f, 1.0f};   // the surface's normal

    CFPoint leaving{2.0f, 3.0f};
    // The velocity has a part of +3 along the normal, so it is already moving away and neither
    // friction nor the bounce factor may touch it.
    Vector2DBounce(0.5f, 0.1f, 0.2f, 0.1f, leaving, up);
    EXPECT_EQ(2.0f, leaving.x);
    EXPECT_EQ(3.0f, leaving.y);

    CFPoint sliding{2.0f, 0.0f};
    // A velocity exactly along the surface does not count as a hit either: with the friction of
    // 0.2 applied, x would not stay 2.
    Vector2DBounce(0.5f, 0.1f, 0.2f, 0.1f, sliding, up);
    EXPECT_EQ(2.0f, sliding.x);
    EXPECT_EQ(0.0f, sliding.y);

    // Hitting: tangential part kept less friction, normal part reflected at half speed.
    CFPoint hitting{2.0f, -4.0f};
    // The part along the normal is -4 and comes back as 4 * 0.5 = 2; the tangential 2 loses a
    // quarter and leaves 1.5.
    Vector2DBounce(0.5f, 0.1f, 0.25f, 0.1f, hitting, up);
    EXPECT_FLOAT_EQ(1.5f, hitting.x);
    EXPECT_FLOAT_EQ(2.0f, hitting.y);

    // A bounce slower than the minimum is dropped; the tangential part stays.
    CFPoint soft{2.0f, -0.1f};
    // The rebound would be 0.1 * 0.5 = 0.05, below the minimum, so y becomes 0. Friction is 0
    // here, which keeps x at 2.
    Vector2DBounce(0.5f, 1.0f, 0.0f, 0.1f, soft, up);
    EXPECT_FLOAT_EQ(2.0f, soft.x);
    EXPECT_FLOAT_EQ(0.0f, soft.y);

    // A slow slide stops, and a strong enough bounce still leaves the surface.
    CFPoint stopping{0.05f, -4.0f};
    // The slide of 0.05 is below 0.1 and is set to exactly 0, while the rebound of 4 * 0.5 = 2 is
    // kept: the two parts are judged separately.
    Vector2DBounce(0.5f, 0.1f, 0.0f, 0.1f, stopping, up);
    EXPECT_EQ(0.0f, stopping.x);
    EXPECT_FLOAT_EQ(2.0f, stopping.y);
}

} // namespace
