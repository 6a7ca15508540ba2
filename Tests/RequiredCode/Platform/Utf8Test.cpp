// UTF-8 one code point at a time: the edges of every length both ways, and what each kind of
// malformed sequence answers and spans.
#include "Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Takes code points at both ends of each encoded length through EncodeUtf8 and back through
// DecodeUtf8, then feeds the decoder broken sequences. Both tests walk a local table and give the
// outputs start values that no case expects back, so an output left alone can be told from one
// that was written. The decoder answers the number of bytes it used, or 0 for a malformed
// sequence.
TEST(Utf8, EveryLengthsEdgesEncodeAndDecodeBack)
{
    // The rows sit on both sides of each change of length: 0x7F fits one byte, 0x80 needs C2 80.
    // 0xD7FF and 0xE000 border the surrogates.
    const struct { uint32_t m_Point; std::vector<uint8_t> m_Bytes; } cases[] = {
        { 0x00, { 0x00 } },
        { 0x7F, { 0x7F } },
        { 0x80, { 0xC2, 0x80 } },
        { 0x7FF, { 0xDF, 0xBF } },
        { 0x800, { 0xE0, 0xA0, 0x80 } },
        { 0xD7FF, { 0xED, 0x9F, 0xBF } },
        { 0xE000, { 0xEE, 0x80, 0x80 } },
        { 0xFFFF, { 0xEF, 0xBF, 0xBF } },
        { 0x10000, { 0xF0, 0x90, 0x80, 0x80 } },
        { 0x10FFFF, { 0xF4, 0x8F, 0xBF, 0xBF } },
    };
    for (const auto& c : cases) {
        uint8_t bytes[4] = {};
        const unsigned int count = EncodeUtf8(c.m_Point, bytes);
        EXPECT_EQ(c.m_Bytes, std::vector<uint8_t>(bytes, bytes + count)) << std::hex << c.m_Point;
        uint32_t point = 0xFFFFFFFF;
        unsigned int malformed = 99;
        EXPECT_EQ(c.m_Bytes.size(), DecodeUtf8(c.m_Bytes.data(), c.m_Bytes.size(), &point, &malformed));
        EXPECT_EQ(c.m_Point, point);
        EXPECT_EQ(99u, malformed) << "a well-formed sequence leaves the malformed span alone";
    }
}

TEST(Utf8, MalformedSequencesAnswerNothingAndSayWhatTheySpan)
{
    // m_Left, not the vector's size, is the length given to the decoder. The row cut off by the
    // end holds all of E2 82 AC but passes 2, so reading on would wrongly answer 3.
    const struct { const char* m_What; std::vector<uint8_t> m_Bytes; size_t m_Left; unsigned int m_Span; } cases[] = {
        { "a stray continuation", { 0x80, 0x41 }, 2, 1 },
        { "C0 leads only overlong forms", { 0xC0, 0x80 }, 2, 1 },
        { "F5 leads only values past U+10FFFF", { 0xF5, 0x80, 0x80, 0x80 }, 4, 1 },
        { "a missing continuation", { 0xE2, 0x41, 0x41 }, 3, 1 },
        { "a continuation missing after two bytes", { 0xE2, 0x82, 0x41 }, 3, 2 },
        { "cut off by the end", { 0xE2, 0x82, 0xAC }, 2, 2 },
        { "an overlong three-byte form", { 0xE0, 0x80, 0x80 }, 3, 3 },
        { "a surrogate", { 0xED, 0xA0, 0x80 }, 3, 3 },
        { "past U+10FFFF", { 0xF4, 0x90, 0x80, 0x80 }, 4, 4 },
    };
    for (const auto& c : cases) {
        uint32_t point = 7;
        unsigned int malformed = 0;
        EXPECT_EQ(0u, DecodeUtf8(c.m_Bytes.data(), c.m_Left, &point, &malformed)) << c.m_What;
        EXPECT_EQ(c.m_Span, malformed) << c.m_What;
        EXPECT_EQ(7u, point) << c.m_What << ": no code point is given";
        EXPECT_EQ(0u, DecodeUtf8(c.m_Bytes.data(), c.m_Left, &point)) << c.m_What << ", the span not asked for";
    }
}

} // namespace
