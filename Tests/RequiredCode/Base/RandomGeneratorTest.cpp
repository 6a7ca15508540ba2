/*
 * Pins an XOR shift-register generator to exact words, draws and distributions, so that a change
 * to its seeding, tap distance or scaling shows up as a failed number. Most cases seed a generator
 * with a constant and compare draws with a table, with a formula, or with a twin seeded alike.
 * RawWord is the common probe: it takes one draw and recovers the unscaled word, which lets the
 * scaled draws be checked against the word beneath them. Seeding comes before drawing in such
 * cases, because a new generator starts from the tick count and would answer differently on each
 * run.
 */
#include "RandomGenerator.h"

#include "Debug.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace {

// The raw word of one draw: the full 32-bit range answers word + low.
uint32_t RawWord(CRandomGenerator& generator)
{
    // The low bound is 0x80000000 as an unsigned value, so subtracting it with wraparound leaves
    // the word: 0xba5dd9ae is answered as 0x3a5dd9ae and comes back as 0xba5dd9ae.
    return (uint32_t)generator.NextInRange(INT32_MIN, INT32_MAX) - 0x80000000u;
}

float FloatFromBits(uint32_t bits)
{
    // Copying the bytes keeps the exact bit pattern without breaking the aliasing rules, as
    // reading through a cast pointer would.
    float value;
    memcpy(&value, &bits, sizeof value);
    return value;
}

TEST(RandomGenerator, SeedGivesKnownWordsAndDraws)
{
    CRandomGenerator generator;
    generator.Seed(1234567);
    EXPECT_EQ(0x6b3f301fu, generator.GetWord(0));
    EXPECT_EQ(0x41b7d2f4u, generator.GetWord(1));
    EXPECT_EQ(0xcda586b8u, generator.GetWord(2));
    // Word 3 is passed over because seeding overrides its top bit; it is checked with the diagonal
    // below.
    EXPECT_EQ(0x256ae398u, generator.GetWord(4));

    static const uint32_t s_Expected[] = {0xba5dd9ae, 0x5b118033, 0xae0f43d3, 0xe6c18614,
                                          0x2d3af50b, 0x528a298d, 0x4b28eaf2, 0xe4f90026};
    for (uint32_t expected : s_Expected)
        EXPECT_EQ(expected, RawWord(generator));
    // GetWord only looks: four reads and eight draws leave the count at 8.
    EXPECT_EQ(8u, generator.GetDrawCount());
}

// The seeding step keeps bits 16 to 47 of the full 64-bit congruential
// product; checked here against a 64-bit computation of the same step.
TEST(RandomGenerator, SeedWordsAreTheMiddleBitsOfTheCongruentialSteps)
{
    static const uint32_t s_Seeds[] = {0, 1, 1234567, 0xFFFFFFFFu, 0x80000000u};
    for (uint32_t seed : s_Seeds) {
        CRandomGenerator generator;
        generator.Seed(seed);
        uint32_t x = seed;
        // Seeding fills from word 249 down to word 0, so the first step lands in the last word.
        for (int32_t i = 249; i >= 0; --i) {
            const uint64_t product = (uint64_t)x * 1103515245u + 12345u;
            const uint32_t middle = (uint32_t)(product >> 16);
            // Only the low 32 bits go into the next step, while the stored word takes bits 16 to
            // 47, which reach into the high half.
            x = (uint32_t)product;
            // Words 3, 10, ... 220 carry the diagonal. Words 227 to 248 also leave 3 modulo 7 but
            // would need k of 32 or more, so they stay ordinary.
            if (i % 7 == 3 && i <= 220) {
                const uint32_t k = (uint32_t)(i - 3) / 7;
                // Only the bits under the diagonal bit still come from the product. For k = 31
                // none are left, and the shift by 32 it would take is undefined, hence the
                // separate case.
                const uint32_t below = k == 31 ? 0 : 0xFFFFFFFFu >> (k + 1);
                EXPECT_EQ(middle & below, generator.GetWord((uint32_t)i) & below)
                    << "seed " << seed << " word " << i;
            } else {
                EXPECT_EQ(middle, generator.GetWord((uint32_t)i)) << "seed " << seed << " word " << i;
            }
        }
    }
}

// Word 7k + 3 has bit 31 - k set and every higher bit clear. Each of these 32 words therefore has
// a different highest bit, which makes them linearly independent under XOR. Word 10 is k = 1: its
// top two bits read 01. Word 220 is k = 31, where only bit 0 remains.
TEST(RandomGenerator, SeedSetsTheDiagonalOfTopBits)
{
    CRandomGenerator generator;
    generator.Seed(1234567);
    EXPECT_EQ(0x80000000u, generator.GetWord(3) & 0x80000000u);
    EXPECT_EQ(0x40000000u, generator.GetWord(10) & 0xC0000000u);
    EXPECT_EQ(1u, generator.GetWord(220));
    for (uint32_t k = 0; k < 32; ++k)
        EXPECT_EQ(1u, generator.GetWord(7 * k + 3) >> (31 - k)) << "k = " << k;
}

TEST(RandomGenerator, SameSeedSameSequenceDifferentSeedDifferentSequence)
{
    CRandomGenerator a, b, c;
    a.Seed(1234567);
    b.Seed(1234567);
    c.Seed(1234568);
    int differences = 0;
    for (int i = 0; i < 2000; ++i) {
        const uint32_t wordA = RawWord(a);
        ASSERT_EQ(wordA, RawWord(b)) << "draw " << i;
        differences += wordA != RawWord(c);
    }
    // Neighbouring seeds must part at once; the margin leaves room for a few chance matches in
    // 2000 draws.
    EXPECT_GT(differences, 1990);
}

TEST(RandomGenerator, ReseedingRestartsTheSequence)
{
    CRandomGenerator generator;
    generator.Seed(99);
    const uint32_t first = RawWord(generator);
    // More than 250 draws, so every word has been replaced and the position has wrapped before the
    // second Seed has to restore both.
    for (int i = 0; i < 300; ++i)
        RawWord(generator);
    generator.Seed(99);
    EXPECT_EQ(0u, generator.GetDrawCount());
    EXPECT_EQ(first, RawWord(generator));
}

// Draw k replaces word k mod 250 with itself XOR the word 103 places on.
TEST(RandomGenerator, TapsWalkTheWordsAndWrap)
{
    CRandomGenerator generator;
    generator.Seed(7);
    uint32_t words[250];
    for (uint32_t i = 0; i < 250; ++i)
        words[i] = generator.GetWord(i);

    for (uint32_t draw = 0; draw < 260; ++draw) {
        const uint32_t first = draw % 250;
        // From draw 147 on, this tap reads words already replaced: 147 + 103 wraps to word 0,
        // which draw 0 rewrote. The model must therefore store each result before the next draw.
        const uint32_t second = (draw + 103) % 250;
        const uint32_t expected = words[first] ^ words[second];
        words[first] = expected;
        ASSERT_EQ(expected, RawWord(generator)) << "draw " << draw;
        ASSERT_EQ(expected, generator.GetWord(first));
    }
    // Draw 250 (the 250th) used words 249 and 102; draw 251 came back to word 0.
    EXPECT_EQ(260u, generator.GetDrawCount());
}

TEST(RandomGenerator, NextBelowZeroAnswersZeroWithoutDrawing)
{
    CRandomGenerator generator, twin;
    generator.Seed(5);
    twin.Seed(5);
    EXPECT_EQ(0u, generator.NextBelow(0));
    EXPECT_EQ(0u, generator.GetDrawCount());
    // The twin has drawn nothing, so equal words show that the state did not move either, not just
    // the count.
    EXPECT_EQ(RawWord(twin), RawWord(generator));
}

// The first word, 0xba5dd9ae, is 3126712750. Modulo 1000 that leaves 750; for -5 to 5 it is taken
// modulo the 11 values, leaving 7, and 7 - 5 = 2.
TEST(RandomGenerator, BoundedDrawsKeepTheRemainder)
{
    CRandomGenerator generator;
    generator.Seed(1234567);
    static const uint32_t s_Below1000[] = {750, 587, 987, 452, 539, 317, 786, 750, 241, 538, 662, 333};
    for (uint32_t expected : s_Below1000)
        EXPECT_EQ(expected, generator.NextBelow(1000));

    generator.Seed(1234567);
    static const int32_t s_Range[] = {2, 4, 4, 4, 3, -3, 2, 4, -5, -2, 0, 3};
    for (int32_t expected : s_Range)
        EXPECT_EQ(expected, generator.NextInRange(-5, 5));
}

TEST(RandomGenerator, NextInRangeCoversTheClosedRangeOnly)
{
    CRandomGenerator generator;
    generator.Seed(31337);
    bool seen[11] = {};
    for (int i = 0; i < 5000; ++i) {
        const int32_t value = generator.NextInRange(-5, 5);
        ASSERT_GE(value, -5);
        ASSERT_LE(value, 5);
        seen[value + 5] = true;
    }
    for (int i = 0; i < 11; ++i)
        EXPECT_TRUE(seen[i]) << "value " << i - 5 << " never drawn";

    // A range of one value is valid and answers that value.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(17, generator.NextInRange(17, 17));
}

// The range holds 2^32 values, a count that does not fit in 32 bits, so no remainder is taken and
// the word is used whole.
TEST(RandomGenerator, FullRangeAnswersTheRawWordPlusLow)
{
    CRandomGenerator generator;
    generator.Seed(1234567);
    EXPECT_EQ((int32_t)(0xba5dd9aeu + 0x80000000u), generator.NextInRange(INT32_MIN, INT32_MAX));
}

// The word is scaled by 2^-32 onto the span and added to low: 0xba5dd9ae gives about 0.728, and
// 0.728 x 4 - 1 is about 1.912, whose bits are 0x3ff4bbb4.
TEST(RandomGenerator, NextFloatIsBitExact)
{
    CRandomGenerator generator;
    generator.Seed(1234567);
    static const uint32_t s_Bits[] = {0x3ff4bbb4, 0x3ed88c00, 0x3fdc1e88,
                                      0x4026c186, 0xbe962858, 0x3e94514c};
    for (uint32_t bits : s_Bits) {
        const float value = generator.NextFloat(-1.0f, 3.0f);
        EXPECT_EQ(FloatFromBits(bits), value);
    }
}

TEST(RandomGenerator, NextFloatCanAnswerHighItself)
{
    // Draw 367553 after Seed(42) is 0xFFFFFFF8, which rounds to 2^32 as a float.
    CRandomGenerator generator;
    generator.Seed(42);
    // Floats just below 2^32 lie 256 apart, so a word only 8 short of it rounds up. Callers must
    // treat high as a possible answer.
    for (int i = 0; i < 367552; ++i)
        RawWord(generator);
    EXPECT_EQ(1.0f, generator.NextFloat(0.0f, 1.0f));
}

TEST(RandomGenerator, NextFloatStaysInRange)
{
    CRandomGenerator generator;
    generator.Seed(2024);
    for (int i = 0; i < 10000; ++i) {
        const float value = generator.NextFloat(-2.5f, 7.25f);
        ASSERT_GE(value, -2.5f);
        ASSERT_LE(value, 7.25f);
    }
}

// The remainder modulo 65535 is at most 65534, so a threshold of 65535 passes every word and a
// threshold of 0 none. A certain outcome still costs a draw, which keeps the sequence in step
// whatever the probability.
TEST(RandomGenerator, ChanceOfOneAlwaysAndOfZeroNever)
{
    CRandomGenerator generator;
    generator.Seed(77);
    for (int i = 0; i < 5000; ++i) {
        ASSERT_TRUE(generator.Chance(1.0f));
        ASSERT_FALSE(generator.Chance(0.0f));
    }
    EXPECT_EQ(10000u, generator.GetDrawCount());
}

// Both chance draws compare the word modulo 65535 with a truncated threshold.
TEST(RandomGenerator, ChanceThresholds)
{
    // The plain threshold is p x 65535, cut to a whole number: 0.5 gives 32767.5, so 32767. Over
    // time the probability becomes 1 - (1 - p)^t: 0.5 over 2 gives 0.75, so 49151. A negative
    // probability acts as 0, and one above 1 passes every word.
    struct Case
    {
        float       probability;
        float       time;           // 0: plain Chance
        uint32_t    threshold;
    };
    static const Case s_Cases[] = {
        {0.5f, 0.0f, 32767},  {0.25f, 0.0f, 16383}, {1.5f, 0.0f, 98302}, {-0.5f, 0.0f, 0},
        {0.5f, 1.0f, 32767},  {0.5f, 2.0f, 49151},  {0.5f, 4.0f, 61439},
        {0.5f, 0.5f, 19194},  {0.5f, 0.1f, 4388},   {0.0f, 10.0f, 0},   {1.0f, 3.0f, 65535},
    };
    for (const Case& c : s_Cases) {
        CRandomGenerator generator, twin;
        generator.Seed(4242);
        twin.Seed(4242);
        for (int i = 0; i < 300; ++i) {
            // The twin supplies the word that the tested generator is about to use, so both must
            // draw exactly once a round.
            const bool expected = RawWord(twin) % 65535u < c.threshold;
            const bool answer = c.time == 0.0f ? generator.Chance(c.probability)
                                               : generator.ChanceOverTime(c.probability, c.time);
            ASSERT_EQ(expected, answer) << "p " << c.probability << " t " << c.time << " draw " << i;
        }
    }
}

// With 20000 draws the share's standard deviation is about 0.003, so the 0.02 tolerance catches a
// wrong weighting without being tight.
TEST(RandomGenerator, WeightedFloatsStayInRangeAndLeanAsNamed)
{
    CRandomGenerator generator;
    generator.Seed(555);
    int centreInMiddleHalf = 0;
    int edgeInMiddleHalf = 0;
    const int draws = 20000;
    for (int i = 0; i < draws; ++i) {
        const float centre = generator.NextFloatCentreWeighted(10.0f, 20.0f);
        const float edge = generator.NextFloatEdgeWeighted(10.0f, 20.0f);
        ASSERT_GE(centre, 10.0f);
        ASSERT_LE(centre, 20.0f);
        ASSERT_GE(edge, 10.0f);
        ASSERT_LE(edge, 20.0f);
        centreInMiddleHalf += fabsf(centre - 15.0f) < 2.5f;
        edgeInMiddleHalf += fabsf(edge - 15.0f) < 2.5f;
    }
    // |u²| < 1/2 for |u| < 0.707: about 71% in the middle half; the edge
    // weighting puts about 29% there.
    EXPECT_NEAR(0.707, (double)centreInMiddleHalf / draws, 0.02);
    EXPECT_NEAR(0.293, (double)edgeInMiddleHalf / draws, 0.02);
}

// The first two words after Seed(1234567) give u = 0.455989 and u = -0.288528:
// centre weighting answers the middle plus half the span times ±u², edge
// weighting the middle plus half the span times ±(1 - u²).
TEST(RandomGenerator, WeightedFloatsAreBitExact)
{
    // Two generators with one seed give both weightings the same u, so their distances from the
    // middle add up to half the span: 1.0396 + 3.9604 = 5.
    CRandomGenerator centre, edge;
    centre.Seed(1234567);
    edge.Seed(1234567);
    EXPECT_EQ(FloatFromBits(0x4180512a), centre.NextFloatCentreWeighted(10.0f, 20.0f));   // 16.0396
    EXPECT_EQ(FloatFromBits(0x41695711), centre.NextFloatCentreWeighted(10.0f, 20.0f));   // 14.5838
    EXPECT_EQ(FloatFromBits(0x4197aed6), edge.NextFloatEdgeWeighted(10.0f, 20.0f));       // 18.9604
    EXPECT_EQ(FloatFromBits(0x4126a8ef), edge.NextFloatEdgeWeighted(10.0f, 20.0f));       // 10.4162
}

// The mask is the smallest 2^n - 1 not below the value. 0x12345 has bit 16 as its highest, giving
// 0x1FFFF; a power of two needs one bit more than the value before it, and 0 needs none.
TEST(RandomGenerator, CoveringMask)
{
    static const uint32_t s_Cases[][2] = {
        {0, 0},           {1, 1},           {2, 3},           {3, 3},
        {255, 255},       {256, 511},       {0x12345, 0x1FFFF}, {0x00FFFFFF, 0x00FFFFFF},
        {0x01000000, 0x01FFFFFF}, {0x7FFFFFFF, 0x7FFFFFFF}, {0x80000000u, 0xFFFFFFFFu},
    };
    for (const auto& c : s_Cases)
        EXPECT_EQ(c[1], CRandomGenerator::SGetCoveringMask(c[0])) << "value " << c[0];
}

TEST(RandomGenerator, CopyStateContinuesTheSameSequence)
{
    CRandomGenerator original, copy;
    original.Seed(8080);
    // Stopping in the middle of the words means the copy needs the position as well as the words
    // to go on correctly.
    for (int i = 0; i < 137; ++i)
        RawWord(original);
    copy.Seed(1);
    copy.CopyState(original);
    // The original's 137 draws are not carried over: the count belongs to the instance, not to the
    // sequence.
    EXPECT_EQ(0u, copy.GetDrawCount());
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(RawWord(original), RawWord(copy)) << "draw " << i;
}

// A new generator is seeded with the millisecond tick count at its construction: one of the
// ticks seen around it gives the same words.
TEST(RandomGenerator, ConstructionSeedsFromTheTickCount)
{
    const uint32_t before = GetTickCount();
    CRandomGenerator made;
    const uint32_t after = GetTickCount();
    bool matched = false;
    // The tick may advance between the two readings, so each value from before to after is tried
    // until one reproduces all the words.
    for (uint32_t tick = before; tick <= after && !matched; ++tick) {
        CRandomGenerator seeded;
        seeded.Seed(tick);
        matched = true;
        for (uint32_t i = 0; i < RANDOM_WORD_COUNT; ++i)
            matched = matched && seeded.GetWord(i) == made.GetWord(i);
    }
    EXPECT_TRUE(matched);
    EXPECT_EQ(0u, made.GetDrawCount());
}

TEST(RandomGenerator, SharedInstancesExist)
{
    // The accessor must answer the same object at each call, while A and B are separate generators
    // with their own sequences.
    EXPECT_EQ(&GetRandomGenerator(), &GetRandomGenerator());
    EXPECT_NE(&g_RandomGeneratorA, &g_RandomGeneratorB);
    // The process-wide generators were seeded at start-up: taps at a valid
    // distance, so drawing works.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LT(g_RandomGeneratorA.NextBelow(10), 10u);
        ASSERT_LT(GetRandomGenerator().NextBelow(10), 10u);
    }
}

} // namespace
