// Table-driven trigonometry and square root for the per-frame paths, the
// engine's rounding, 2-D intersection and bit helpers, and the small inline
// clamp and vector helpers. Angles are radians; one turn is 2π in single precision.
#pragma once

#include "Point.h"

#include <stdint.h>

// The vector lengths below use the compiler's own square root (the same correctly rounded
// result as sqrt), which keeps <math.h>, some 13,000 lines, out of every header built on this
// one: the property types and the whole object model.

constexpr float PI_F      = 3.14159265358979f;   // 3.1415927
constexpr float HALF_PI_F = 1.57079632679490f;   // 1.5707964
constexpr float TWO_PI_F  = 6.28318530717959f;   // 6.2831855

// Sizes of the lookup tables: the trigonometric tables hold one entry per
// 1/4000 turn plus one for the full turn; the arctangent table one per 1/1000
// of the ratio of the smaller to the larger coordinate.
constexpr uint32_t TRIG_TABLE_STEPS = 4000;
constexpr uint32_t ATAN_TABLE_STEPS = 1000;

// Table functions. Each reads the nearest lower table entry, without
// interpolation: about 0.0016 radians of resolution. The tables are built on
// the first call of any of them.
float   FastCos(float angle);
float   FastSin(float angle);
float   FastTan(float angle);
void    FastSinCos(float angle, float& sine, float& cosine);
float   FastAtan2(float y, float x);           // -π to π; (0, 0) answers π
float   FastSqrt(float value);                 // 7 bits of mantissa; value >= 0

// Rounding: floor and ceiling, answered as a signed 32-bit integer or a float.
// Results outside the 32-bit range saturate; NaN answers 0.
int32_t FloorToInt(double value);
float   Floor(double value);
int32_t CeilToInt(double value);
float   Ceil(double value);

// Crossing of the segments (x1, y1)-(x2, y2) and (x3, y3)-(x4, y4): 0 none,
// 1 crossing (point written), 2 parallel (point not written). With the
// infinite flag the segments count as whole lines, so only parallel lines miss.
int     IntersectSegments2D(float x1, float y1, float x2, float y2,
                            float x3, float y3, float x4, float y4,
                            float& outX, float& outY, bool infinite);
int     IntersectLines2D(float x1, float y1, float x2, float y2,
                         float x3, float y3, float x4, float y4,
                         float& outX, float& outY);          // 1 point, 2 parallel
// Distance of p from the infinite line through a and b (a and b must differ).
float   DistancePointToLine2D(const CFPoint& p, const CFPoint& a, const CFPoint& b);

uint32_t BitsNeeded(uint32_t value);           // 0 for 0, 1 for 1, 8 for 255, 9 for 256
int32_t  HighestBitIndex(uint32_t value);      // BitsNeeded - 1; -1 for 0

float   MoveTowards(float current, float target, float maximumStep);
// Normalised position at t in [0, 1]: accelerates on [0, a], constant speed
// up to b, decelerates to 1 at t = 1.
float   EaseInOutSine(float t, float easeInEnd, float easeOutStart);

// --- inline helpers ---------------------------------------------------------

inline double Clamp(double value, double low, double high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

inline int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

inline uint32_t Clamp(uint32_t value, uint32_t low, uint32_t high)
{
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

inline float Vector2DLength(const CFPoint& v)
{
    return (float)__builtin_sqrt(v.x * v.x + v.y * v.y);
}

// A zero vector is left as it is.
inline void Vector2DNormalize(CFPoint& v)
{
    float length = Vector2DLength(v);
    if (length != 0.0f) {
        float reciprocal = 1.0f / length;
        v.x *= reciprocal;
        v.y *= reciprocal;
    }
}

inline void Vector2DSubtract(CFPoint& out, const CFPoint& a, const CFPoint& b)
{
    out.x = a.x - b.x;
    out.y = a.y - b.y;
}

inline void Point2DSubtract(CPoint& out, const CPoint& a, const CPoint& b)
{
    out.x = a.x - b.x;
    out.y = a.y - b.y;
}

// Turns v by the angle (counter-clockwise in a y-up frame), with table values.
inline void Vector2DRotate(float angle, CFPoint& v)
{
    float s, c;
    FastSinCos(-angle, s, c);
    const float x = v.x;
    const float y = v.y;
    v.x = x * c + y * s;
    v.y = y * c - x * s;
}

// Velocity v meets a surface with unit normal n. A velocity moving off or
// along the surface is untouched. Otherwise the tangential part survives,
// reduced by the friction (and stopped below the stop speed), and the normal
// part is reflected scaled by the bounce when that is faster than the
// minimum bounce speed.
inline void Vector2DBounce(float bounce, float minimumBounceSpeed, float friction,
                           float stopSpeed, CFPoint& v, const CFPoint& n)
{
    const float d = v.x * n.x + v.y * n.y;
    if (d >= 0.0f)
        return;
    const float keep = 1.0f - friction;
    v.x = (v.x - d * n.x) * keep;
    v.y = (v.y - d * n.y) * keep;
    if (v.x * v.x + v.y * v.y < stopSpeed * stopSpeed) {
        v.x = 0.0f;
        v.y = 0.0f;
    }
    const float bx = d * n.x * bounce;
    const float by = d * n.y * bounce;
    if (bx * bx + by * by > minimumBounceSpeed * minimumBounceSpeed) {
        v.x -= bx;
        v.y -= by;
    }
}

inline float Vector3DLength(const C3DVector& v)
{
    return (float)__builtin_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
