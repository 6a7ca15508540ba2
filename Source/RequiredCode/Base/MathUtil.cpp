// Table-driven trigonometry and square root, rounding, intersection and bit helpers.
#include "MathUtil.h"

#include <math.h>
#include <string.h>

namespace {

// All lookup tables, built together the first time any table function runs.
struct CMathTables
{
    float    m_Cos[TRIG_TABLE_STEPS + 1];
    float    m_Sin[TRIG_TABLE_STEPS + 1];
    float    m_Tan[TRIG_TABLE_STEPS + 1];
    float    m_Atan[ATAN_TABLE_STEPS + 1];
    // Top 7 mantissa bits of the square roots of 1 + i/128 (entries 0 to 127)
    // and of 2 + i/64 (entries 128 to 255): one index reaches either half.
    uint8_t  m_SqrtMantissa[256];

    CMathTables();
};

uint32_t FloatBits(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof bits);
    return bits;
}

float FloatFromBits(uint32_t bits)
{
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

CMathTables::CMathTables()
{
    for (uint32_t i = 0; i < TRIG_TABLE_STEPS; ++i) {
        const float angle = 2.0f * ((float)i / (float)TRIG_TABLE_STEPS * PI_F);
        m_Cos[i] = (float)cos((double)angle);
        m_Sin[i] = (float)sin((double)angle);
        m_Tan[i] = (float)tan((double)angle);
    }
    m_Cos[TRIG_TABLE_STEPS] = (float)cos((double)TWO_PI_F);
    m_Sin[TRIG_TABLE_STEPS] = (float)sin((double)TWO_PI_F);
    m_Tan[TRIG_TABLE_STEPS] = (float)tan((double)TWO_PI_F);

    m_Atan[0] = 0.0f;
    for (uint32_t i = 1; i <= ATAN_TABLE_STEPS; ++i)
        m_Atan[i] = (float)atan2(10.0, (double)(10.0f / (float)i * (float)ATAN_TABLE_STEPS));

    for (uint32_t i = 0; i < 128; ++i) {
        const float inLowOctave  = FloatFromBits((127u << 23) | (i << 16));    // [1, 2)
        const float inHighOctave = FloatFromBits((128u << 23) | (i << 16));    // [2, 4)
        m_SqrtMantissa[i]       = (uint8_t)((FloatBits((float)sqrt((double)inLowOctave)) >> 16) & 0x7F);
        m_SqrtMantissa[i + 128] = (uint8_t)((FloatBits((float)sqrt((double)inHighOctave)) >> 16) & 0x7F);
    }
}

// Thread-safe build on first use; afterwards a flag test per call.
const CMathTables& Tables()
{
    static const CMathTables s_Tables;
    return s_Tables;
}

// Floor of a quotient known to be positive (or +inf): truncation, saturated.
int32_t FloorOfPositive(float value)
{
    return value < 2147483648.0f ? (int32_t)value : INT32_MAX;
}

// Wraps the angle into [0, 2π] and answers its table index. Angles at or
// near a whole turn may read the last entry (the value of 2π). The index is
// kept inside the table even for NaN and infinite angles. Both quotients
// below are positive, where the floor is a plain truncation.
uint32_t AngleToIndex(float angle)
{
    if (angle > TWO_PI_F) {
        const int32_t turns = FloorOfPositive(angle / TWO_PI_F);
        angle = (float)Clamp(angle - (float)turns * TWO_PI_F, 0.0, TWO_PI_F);
    } else if (angle < 0.0f) {
        const int32_t turns = FloorOfPositive(angle / -TWO_PI_F);
        angle = (float)Clamp(angle + (float)turns * TWO_PI_F + TWO_PI_F, 0.0, TWO_PI_F);
    }
    const float position = (angle * (float)TRIG_TABLE_STEPS) / TWO_PI_F;
    return position < (float)TRIG_TABLE_STEPS ? (uint32_t)position : TRIG_TABLE_STEPS;
}

// Arctangent of a ratio in [0, 1]: the table entry nearest to ratio * 1000.
float TableAtan(const CMathTables& tables, float ratio)
{
    const float scaled = ratio * (float)ATAN_TABLE_STEPS;
    if (!(scaled >= 0.0f))                 // NaN from infinite arguments
        return tables.m_Atan[0];
    uint32_t index = (uint32_t)((double)scaled + 0.5);
    if (index > ATAN_TABLE_STEPS)
        index = ATAN_TABLE_STEPS;
    return tables.m_Atan[index];
}

// Nearest integer, halves away from zero, kept within the 64-bit range so
// that the floor and ceiling can saturate instead of overflowing.
int64_t NearestAwayFromZero(double value)
{
    const double limit = 9.0e15;
    if (value > limit)
        return (int64_t)limit;
    if (value < -limit)
        return -(int64_t)limit;
    return value >= 0.0 ? (int64_t)(value + 0.5) : (int64_t)(value - 0.5);
}

int32_t SaturateToInt32(int64_t value)
{
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return (int32_t)value;
}

} // namespace

float FastCos(float angle)
{
    return Tables().m_Cos[AngleToIndex(angle)];
}

float FastSin(float angle)
{
    return Tables().m_Sin[AngleToIndex(angle)];
}

float FastTan(float angle)
{
    return Tables().m_Tan[AngleToIndex(angle)];
}

void FastSinCos(float angle, float& sine, float& cosine)
{
    const CMathTables& tables = Tables();
    const uint32_t index = AngleToIndex(angle);
    sine = tables.m_Sin[index];
    cosine = tables.m_Cos[index];
}

// The table covers ratios up to 1, so each quadrant is split at its diagonal
// and the ratio is always the smaller magnitude over the larger.
float FastAtan2(float y, float x)
{
    const CMathTables& tables = Tables();
    if (y == 0.0f)
        return x > 0.0f ? 0.0f : PI_F;
    if (x == 0.0f)
        return y > 0.0f ? HALF_PI_F : -HALF_PI_F;

    const float ax = fabsf(x);
    const float ay = fabsf(y);
    if (x > 0.0f) {
        if (y > 0.0f) {
            if (y < x)
                return TableAtan(tables, y / x);
            return HALF_PI_F - TableAtan(tables, x / y);
        }
        if (ay < x)
            return -TableAtan(tables, ay / x);
        return TableAtan(tables, x / ay) - HALF_PI_F;
    }
    if (y > 0.0f) {
        if (ax <= y)
            return HALF_PI_F + TableAtan(tables, ax / y);
        return PI_F - TableAtan(tables, y / ax);
    }
    if (ay < ax)
        return TableAtan(tables, ay / ax) - PI_F;
    return -HALF_PI_F - TableAtan(tables, ax / ay);
}

// Halves the exponent and looks the mantissa up; an odd exponent moves the
// mantissa into the table's upper half (values in [2, 4)).
float FastSqrt(float value)
{
    if (value == 0.0f)
        return 0.0f;
    const CMathTables& tables = Tables();
    const uint32_t bits = FloatBits(value);
    const int32_t exponent = (int32_t)((bits >> 23) & 0xFF) - 127;
    uint32_t mantissa = bits & 0x7FFFFF;
    if (exponent & 1)
        mantissa += 1u << 23;
    const uint32_t top = tables.m_SqrtMantissa[mantissa >> 16];
    const uint32_t resultExponent = (uint32_t)((exponent >> 1) + 127) & 0xFF;
    return FloatFromBits((resultExponent << 23) | (top << 16));
}

// The nearest integer, moved one step down (or up) when it lies on the wrong
// side. It is compared as a double: as a float, integers above 2^24 would
// round and put the answer one off.
int32_t FloorToInt(double value)
{
    if (value != value)
        return 0;
    const int64_t nearest = NearestAwayFromZero(value);
    return SaturateToInt32((double)nearest <= value ? nearest : nearest - 1);
}

float Floor(double value)
{
    return (float)FloorToInt(value);
}

int32_t CeilToInt(double value)
{
    if (value != value)
        return 0;
    const int64_t nearest = NearestAwayFromZero(value);
    return SaturateToInt32(value <= (double)nearest ? nearest : nearest + 1);
}

float Ceil(double value)
{
    return (float)CeilToInt(value);
}

namespace {

// A quotient f / d lies within [0, 1] exactly when this test passes.
bool OutsideUnitRange(float f, float d)
{
    if (d > 0.0f)
        return f < 0.0f || f > d;
    return f > 0.0f || f < d;
}

// The common end of both intersection functions: parallel lines, or the point.
int LinePoint(float x1, float y1, float ax, float ay, float d, float f,
              float& outX, float& outY)
{
    if (d > -0.01f && d < 0.01f)
        return 2;
    outX = x1 + f * ax / d;
    outY = y1 + f * ay / d;
    return 1;
}

} // namespace

int IntersectSegments2D(float x1, float y1, float x2, float y2,
                        float x3, float y3, float x4, float y4,
                        float& outX, float& outY, bool infinite)
{
    const float ax = x2 - x1;
    const float ay = y2 - y1;
    const float bx = x3 - x4;
    const float by = y3 - y4;
    const float cx = x1 - x3;
    const float cy = y1 - y3;

    if (!infinite) {
        // Bounding boxes first: touching extents still overlap.
        const float lo1x = ax < 0.0f ? x2 : x1, hi1x = ax < 0.0f ? x1 : x2;
        const float lo2x = bx > 0.0f ? x4 : x3, hi2x = bx > 0.0f ? x3 : x4;
        if (hi1x < lo2x || hi2x < lo1x)
            return 0;
        const float lo1y = ay < 0.0f ? y2 : y1, hi1y = ay < 0.0f ? y1 : y2;
        const float lo2y = by > 0.0f ? y4 : y3, hi2y = by > 0.0f ? y3 : y4;
        if (hi1y < lo2y || hi2y < lo1y)
            return 0;
    }

    const float d = ay * bx - ax * by;
    const float f = by * cx - bx * cy;
    if (!infinite) {
        if (OutsideUnitRange(f, d))
            return 0;
        const float e = ax * cy - ay * cx;
        if (OutsideUnitRange(e, d))
            return 0;
    }
    return LinePoint(x1, y1, ax, ay, d, f, outX, outY);
}

int IntersectLines2D(float x1, float y1, float x2, float y2,
                     float x3, float y3, float x4, float y4,
                     float& outX, float& outY)
{
    const float ax = x2 - x1;
    const float ay = y2 - y1;
    const float bx = x3 - x4;
    const float by = y3 - y4;
    const float cx = x1 - x3;
    const float cy = y1 - y3;
    const float d = ay * bx - ax * by;
    const float f = by * cx - bx * cy;
    return LinePoint(x1, y1, ax, ay, d, f, outX, outY);
}

float DistancePointToLine2D(const CFPoint& p, const CFPoint& a, const CFPoint& b)
{
    const float cross = (a.x - b.x) * (p.y - a.y) - (a.y - b.y) * (p.x - a.x);
    CFPoint ab;
    Vector2DSubtract(ab, a, b);
    return fabsf(cross) / Vector2DLength(ab);
}

uint32_t BitsNeeded(uint32_t value)
{
    return value == 0 ? 0 : 32 - (uint32_t)__builtin_clz(value);
}

int32_t HighestBitIndex(uint32_t value)
{
    return (int32_t)BitsNeeded(value) - 1;
}

float MoveTowards(float current, float target, float maximumStep)
{
    return (float)(current + Clamp(target - current, -maximumStep, maximumStep));
}

float EaseInOutSine(float t, float a, float b)
{
    const float p = 2.0f * a / PI_F;
    const float q = 2.0f * (1.0f - b) / PI_F;
    const float total = p + (b - a) + q;
    if (t < a)
        return p * (1.0f + FastSin(t / a * HALF_PI_F - HALF_PI_F)) / total;
    if (t <= b)
        return (p + t - a) / total;
    return (p + (b - a) + q * FastSin((t - b) / (1.0f - b) * HALF_PI_F)) / total;
}
