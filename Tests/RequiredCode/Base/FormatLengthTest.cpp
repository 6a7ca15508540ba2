// The format-length estimator: an upper bound of what the C library writes.
#include "FormatLength.h"

#include <gtest/gtest.h>

#include <stdio.h>

namespace {

unsigned int Estimate(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const unsigned int estimate = EstimateFormattedLength(format, arguments);
    va_end(arguments);
    return estimate;
}

// The estimate and what vsnprintf writes for the same arguments.
void EstimateAndMeasure(unsigned int* estimate, int* written, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    *estimate = EstimateFormattedLength(format, arguments);
    *written = vsnprintf(nullptr, 0, format, arguments); // the estimate consumed nothing
    va_end(arguments);
}

} // namespace

TEST(FormatLength, CountsOfTheConversions)
{
    const char* fifteen = "123456789012345";
    EXPECT_EQ(0u, Estimate(""));
    EXPECT_EQ(21u, Estimate("Testing, testing, 123"));
    EXPECT_EQ(50u, Estimate("Testing, %s, %d", "testing", 123));
    EXPECT_EQ(10u, Estimate("%10s", "12345678"));
    EXPECT_EQ(5u, Estimate("%.5s", fifteen));
    EXPECT_EQ(15u, Estimate("%.99s", fifteen));
    EXPECT_EQ(0u, Estimate("%s", ""));
    EXPECT_EQ(32u, Estimate("%+06.4d", 42));
    EXPECT_EQ(32u, Estimate("%5d", 42));
    EXPECT_EQ(40u, Estimate("%40d", 42));
    EXPECT_EQ(1u, Estimate("%%"));
    EXPECT_EQ(64u, Estimate("%g", 1.5));
    EXPECT_EQ(34u, Estimate("%#x", 255u));
    EXPECT_EQ(1u, Estimate("%c", 'x'));
    EXPECT_EQ(32u, Estimate("%ld", 5L));
    EXPECT_EQ(32u, Estimate("%hd", 5));
}

TEST(FormatLength, StarWidthsAndPrecisionsTakeTheirOwnArgument)
{
    EXPECT_EQ(50u, Estimate("%*d", 50, 7));
    EXPECT_EQ(50u, Estimate("%*d", -50, 7)); // a negative width pads on the left
    EXPECT_EQ(3u, Estimate("%.*s", 3, "abcdef"));
    EXPECT_EQ(6u, Estimate("%.*s", -1, "abcdef")); // a negative precision counts as none
    // The arguments after a star stay in step: the %s reads "tail", not the number.
    EXPECT_EQ(32u + 4u, Estimate("%*d%s", 2, 7, "tail"));
    EXPECT_EQ(32u + 4u, Estimate("%lld%s", 1LL << 40, "tail"));
    EXPECT_EQ(64u + 4u, Estimate("%.*f%s", 2, 1.5, "tail"));
}

TEST(FormatLength, APrecisionCutTextNeedNotBeTerminated)
{
    const char unterminated[3] = {'a', 'b', 'c'};
    EXPECT_EQ(2u, Estimate("%.2s", unterminated));
}

TEST(FormatLength, AFormatEndingInsideASpecificationEndsTheWalk)
{
    EXPECT_EQ(3u, Estimate("abc%"));
    EXPECT_EQ(3u, Estimate("abc%-08"));
    EXPECT_EQ(6u, Estimate("%s%.", "abcdef"));
}

TEST(FormatLength, IsAnUpperBoundForTheFormatsInUse)
{
    int value = -2147483647 - 1;
    unsigned int estimate;
    int written;
    EstimateAndMeasure(&estimate, &written, "%d|%u|%i", value, 4294967295u, value);
    EXPECT_LE(written, (int)estimate);
    EstimateAndMeasure(&estimate, &written, "%+08.3f %g %e", -12345.678, 1e-300, 1e300);
    EXPECT_LE(written, (int)estimate);
    EstimateAndMeasure(&estimate, &written, "%p %p", (void*)&value, (void*)nullptr);
    EXPECT_LE(written, (int)estimate);
    EstimateAndMeasure(&estimate, &written, "%#o %#X %lx", 0xFFFFFFFFu, 0xFFFFFFFFu, ~0UL);
    EXPECT_LE(written, (int)estimate);
    EstimateAndMeasure(&estimate, &written, "%s/%10.3s/%-4c|", "path", "abcdef", 'z');
    EXPECT_LE(written, (int)estimate);
    EstimateAndMeasure(&estimate, &written, "%s", (const char*)nullptr);
    EXPECT_LE(written, (int)estimate);
}

TEST(FormatLength, SelfTestSumsItsEstimatesAndResults)
{
    // Thirty formats; each adds its estimate and the length vsnprintf wrote (worked out by
    // hand: 1487 in all, the null pointer printed as "(nil)").
    EXPECT_EQ(1487, FormatLengthSelfTest(nullptr));
}
