/*
 * Checks the formulas that convert a stored value to the value shown and back, through ToDisplay
 * and FromDisplay. The shared formula objects are used in place, and two of them are already
 * called while this unit's globals are initialised; tests read those results later. Integer
 * formulas must come back exactly, as their arithmetic wraps, while the float ones are held either
 * to exact floats at chosen points or to a small relative error. The square and square-root
 * formulas are measured against FastSqrt, not the library root.
 */
#include "Formula.h"

#include <gtest/gtest.h>

#include <limits>
#include <math.h>

namespace {

// Taken while the static initialisers run: the shared formulas must already work then, whatever
// order the units initialise in.
const float g_DegreesShownAtStart = g_RadiansToDegreesFormula.ToDisplay(TWO_PI_F);
const uint32_t g_OneBasedShownAtStart = g_OneBasedFormula.ToDisplay(0u);

template <class T>
void ExpectIdentityAtTheExtremes()
{
    const CFormula<T>* formula = CNullFormula<T>::SGetShared();
    // For the float types min() is the smallest positive normal number, so lowest() is needed to
    // reach the most negative one. For the integer types the two are the same value.
    const T values[] = { std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max(),
                         std::numeric_limits<T>::min(), T(0), T(1) };
    for (T value : values) {
        EXPECT_EQ(value, formula->ToDisplay(value));
        EXPECT_EQ(value, formula->FromDisplay(value));
    }
}

TEST(Formula, IdentityReturnsEveryValueUnchanged)
{
    ExpectIdentityAtTheExtremes<float>();
    ExpectIdentityAtTheExtremes<double>();
    ExpectIdentityAtTheExtremes<long long>();
    ExpectIdentityAtTheExtremes<int32_t>();
    ExpectIdentityAtTheExtremes<uint32_t>();
}

TEST(Formula, SharedIdentityIsOneObjectPerType)
{
    EXPECT_EQ(CNullFormula<float>::SGetShared(), CNullFormula<float>::SGetShared());
    // Pointers to two unrelated formula types cannot be compared directly, hence the casts to
    // const void*.
    EXPECT_NE((const void*)CNullFormula<int32_t>::SGetShared(),
              (const void*)CNullFormula<uint32_t>::SGetShared());
}

TEST(Formula, RadiansToDegreesShowsWholeAngles)
{
    EXPECT_EQ(360.0f, g_DegreesShownAtStart);
    EXPECT_EQ(360.0f, g_RadiansToDegreesFormula.ToDisplay(6.2831855f));
    EXPECT_EQ(90.0f, g_RadiansToDegreesFormula.ToDisplay(HALF_PI_F));
    EXPECT_EQ(1.5707964f, g_RadiansToDegreesFormula.FromDisplay(90.0f));
    EXPECT_EQ(0.7853982f, g_RadiansToDegreesFormula.FromDisplay(45.0f));
    EXPECT_EQ(180.0f, g_RadiansToDegreesFormula.ToDisplay(PI_F));
    // The factor is one float step below the float nearest 180/pi.
    const float nearest = (float)(180.0 / M_PI);
    EXPECT_EQ(nextafterf(nearest, 0.0f), g_RadiansToDegreesFormula.GetFactor());
}

TEST(Formula, PercentAndThousand)
{
    EXPECT_EQ(100.0f, g_PercentFormula.ToDisplay(1.0f));
    EXPECT_EQ(80.0f, g_PercentFormula.ToDisplay(0.8f));
    EXPECT_EQ(0.5f, g_PercentFormula.FromDisplay(50.0f));
    // The comparison is exact: the result must be the very float that the literal 0.33f names, so
    // a change in how the division is done can fail here by one float step.
    EXPECT_EQ(0.33f, g_PercentFormula.FromDisplay(33.0f));
    EXPECT_EQ(2500.0f, g_ThousandFormula.ToDisplay(2.5f));
    EXPECT_EQ(0.25f, g_ThousandFormula.FromDisplay(250.0f));
}

TEST(Formula, OneBasedWrapsModulo32Bits)
{
    EXPECT_EQ(1u, g_OneBasedShownAtStart);
    EXPECT_EQ(1u, g_OneBasedFormula.ToDisplay(0u));
    EXPECT_EQ(0u, g_OneBasedFormula.FromDisplay(1u));
    // Subtracting 1 from 0 wraps to 4294967295, and the next check adds 1 to that and wraps back
    // to 0.
    EXPECT_EQ(4294967295u, g_OneBasedFormula.FromDisplay(0u));
    EXPECT_EQ(0u, g_OneBasedFormula.ToDisplay(4294967295u));
}

TEST(Formula, ExactKindsRoundTripExactly)
{
    const uint32_t values[] = { 0u, 1u, 17u, 2147483648u, 4294967294u, 4294967295u };
    const CAddFormula<uint32_t> addSeven(7u);
    for (uint32_t value : values) {
        EXPECT_EQ(value, g_OneBasedFormula.FromDisplay(g_OneBasedFormula.ToDisplay(value)));
        // Adding and subtracting modulo 2^32 undo each other even across the wrap: 4294967295 + 7
        // is shown as 6, and 6 - 7 gives 4294967295 again.
        EXPECT_EQ(value, addSeven.FromDisplay(addSeven.ToDisplay(value)));
    }
}

TEST(Formula, FloatKindsRoundTripWithinRounding)
{
    const CFormula<float>* formulas[] = { &g_RadiansToDegreesFormula, &g_PercentFormula,
                                          &g_ThousandFormula, &g_ReciprocalFormula };
    const float values[] = { 0.001f, 0.3f, 1.0f, 2.75f, 123.456f, 98765.4f };
    for (const CFormula<float>* formula : formulas)
        for (float value : values)
            EXPECT_NEAR(value, formula->FromDisplay(formula->ToDisplay(value)), fabsf(value) * 4e-7f);
}

TEST(Formula, ReciprocalOfZeroIsInfinite)
{
    // Zero is not treated as a special case that yields a finite number; isinf accepts an infinity
    // of either sign.
    EXPECT_TRUE(isinf(g_ReciprocalFormula.ToDisplay(0.0f)));
    EXPECT_TRUE(isinf(g_ReciprocalFormula.FromDisplay(0.0f)));
    EXPECT_EQ(4.0f, g_ReciprocalFormula.ToDisplay(0.25f));
    EXPECT_EQ(0.25f, g_ReciprocalFormula.FromDisplay(4.0f));
}

TEST(Formula, SquareAndSquareRootUseTheTableRoot)
{
    EXPECT_EQ(9.0f, g_SquareFormula.ToDisplay(3.0f));
    // The expected value is FastSqrt itself, so the formula must use that root to the last bit.
    EXPECT_EQ(FastSqrt(9.0f), g_SquareFormula.FromDisplay(9.0f));
    EXPECT_EQ(FastSqrt(2.0f), g_SquareRootFormula.ToDisplay(2.0f));
    EXPECT_EQ(6.25f, g_SquareRootFormula.FromDisplay(2.5f));
    // The table root is good to about 7 bits of mantissa.
    EXPECT_NEAR(3.0f, g_SquareFormula.FromDisplay(9.0f), 3.0f / 64.0f);
    EXPECT_NEAR(1.4142135f, g_SquareRootFormula.ToDisplay(2.0f), 1.5f / 64.0f);
}

TEST(Formula, CallsGoThroughTheBase)
{
    const CFormula<float>* formula = &g_PercentFormula;
    EXPECT_EQ(25.0f, formula->ToDisplay(0.25f));
    const CFormula<uint32_t>* oneBased = &g_OneBasedFormula;
    EXPECT_EQ(5u, oneBased->ToDisplay(4u));
}

} // namespace
