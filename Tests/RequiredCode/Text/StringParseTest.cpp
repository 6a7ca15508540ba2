// The 8-bit text functions and the 16-bit character functions.
#include "StringParse.h"
#include "TrackedAllocator.h"
#include "PerformanceMonitorList.h"

#include <gtest/gtest.h>

#include <ctype.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A 16-bit text from 8-bit characters, terminated, in a small fixed array.
struct CWide {
    // The array is not bounds-checked, so the text may have at most 63 characters plus the
    // terminator.
    explicit CWide(const char* text)
    {
        size_t i = 0;
        // Going through unsigned char keeps bytes above 0x7F at 128 to 255; a signed char would be
        // sign-extended, turning 0xE9 into 0xFFE9.
        for (; text[i]; ++i)
            m_Text[i] = (unsigned char)text[i];
        m_Text[i] = 0;
    }
    uint16_t m_Text[64];
};

// Applies an in-place function to a copy of the text and answers the result.
std::string InPlace(void (*function)(char*), const char* text)
{
    // The text and its terminator must fit in 208 bytes. The functions passed in work within the
    // buffer, since they only shorten the text or keep its length.
    char buffer[208];
    strcpy(buffer, text);
    function(buffer);
    return buffer;
}

} // namespace

// ---- 8-bit text functions ------------------------------------------------------------------

TEST(StringParseWhitespace, SetMembershipSkippingAndTrimming)
{
    EXPECT_TRUE(IsWhitespaceChar(' '));
    EXPECT_TRUE(IsWhitespaceChar('\t'));
    EXPECT_TRUE(IsWhitespaceChar('\r'));
    EXPECT_TRUE(IsWhitespaceChar('\n'));
    EXPECT_TRUE(IsWhitespaceChar(0)); // the terminator of the set's text counts
    // The set is narrower than that of the C library's isspace, which also accepts a vertical tab.
    EXPECT_FALSE(IsWhitespaceChar('\v'));
    EXPECT_FALSE(IsWhitespaceChar((char)0xA0));
    EXPECT_TRUE(IsWhitespaceString(""));
    EXPECT_TRUE(IsWhitespaceString(" \t\r\n"));
    EXPECT_FALSE(IsWhitespaceString(" x "));

    const char* text = "  \tword rest";
    EXPECT_STREQ("word rest", SkipWhitespace(text));
    // The skipping functions return pointers into the same text, so they can be chained. The
    // result starts at the whitespace that stopped the scan.
    EXPECT_STREQ(" rest", SkipToWhitespace(SkipWhitespace(text)));
    // Without whitespace the scan stops at the terminator, giving an empty text and not null.
    EXPECT_STREQ("", SkipToWhitespace("nospace"));
    EXPECT_STREQ("", SkipWhitespace("   "));

    EXPECT_EQ("Testing 123", InPlace(TrimInPlace, "\t Testing 123 \t"));
    EXPECT_EQ("", InPlace(TrimInPlace, " \t \r\n "));
    EXPECT_EQ("x  ", InPlace(TrimLeftInPlace, "  x  "));
    EXPECT_EQ("  x", InPlace(TrimRightInPlace, "  x  "));
    // Unlike the trimming functions, this one also takes out whitespace between characters.
    EXPECT_EQ("123", InPlace(RemoveWhitespaceInPlace, " 1 2 3 "));
}

TEST(StringParseEdit, CharacterSetsCaseAndReplacement)
{
    char buffer[64];
    strcpy(buffer, "-1/2\\3?123-321");
    // Kept characters stay in order and repeats survive: 1, 2, 3, then 123, then 321.
    KeepOnlyCharsInPlace(buffer, "123");
    EXPECT_STREQ("123123321", buffer);
    strcpy(buffer, "-A-B-C-1-2-3-");
    ReplaceCharInPlace(buffer, '-', ' ');
    EXPECT_STREQ(" A B C 1 2 3 ", buffer);
    // '[', '`' and '{' lie just outside the letter ranges, so an off-by-one range check would
    // change one of them. Bytes above 0x7F are not folded either.
    EXPECT_EQ("ABC123[`{\xE9", InPlace(MakeUpperAscii, "abc123[`{\xE9"));
    EXPECT_EQ("abc123[`{\xC9", InPlace(MakeLowerAscii, "ABC123[`{\xC9"));
}

TEST(StringParseCompare, CaseInsensitiveComparisonAndSearch)
{
    EXPECT_EQ(0, CompareNoCase("ABC", "abc"));
    // EXPECT_GT(0, x) demands a negative x, so "abc" sorts before "abd".
    EXPECT_GT(0, CompareNoCase("abc", "abd"));
    // The result is 95 - 97 = -2. Folding to upper case would give 95 - 65 = 30 and reverse the
    // order.
    EXPECT_EQ('_' - 'a', CompareNoCase("_", "A")); // folds to lower case
    // 233 - 97 = 136; with signed characters the result would be negative.
    EXPECT_EQ(0xE9 - 'a', CompareNoCase("\xE9", "a")); // characters count as 0 to 255
    // The third characters decide: '1' (49) against a folded 'c' (99).
    EXPECT_GT(0, CompareNoCaseN("ab123", "ABC", 3));
    EXPECT_EQ(0, CompareNoCaseN("ab123", "ABX", 2));
    EXPECT_EQ(0, CompareNoCaseN("a", "b", 0));
    EXPECT_EQ(0, CompareNoCaseN("ab", "AB", 10)); // both end together

    const char* text = "ABC123abc123";
    // The match is "C1" at index 2, not the later "c1" at index 8 that has the needle's own case.
    EXPECT_EQ(text + 2, FindNoCase(text, "c1"));
    EXPECT_EQ(nullptr, FindNoCase(text, "x"));
    EXPECT_EQ(text, FindNoCase(text, ""));    // an empty needle: the first character
    EXPECT_EQ(nullptr, FindNoCase("", ""));    // an empty text finds nothing
    EXPECT_EQ(nullptr, FindNoCase("ab", "abc"));

    // Whitespace at the ends is dropped, and a run between words counts as a single separator.
    // Case is ignored too.
    EXPECT_EQ(0, CompareIgnoringWhitespace("  Hello \t  World ", "hello world"));
    EXPECT_GT(0, CompareIgnoringWhitespace("a b", "a  c"));
    // Whitespace between characters still counts by its presence, so one word never equals two.
    EXPECT_NE(0, CompareIgnoringWhitespace("ab", "a b"));
    EXPECT_EQ(0, CompareIgnoringWhitespace("", " \t "));
}

TEST(StringParseCompare, PrefixAndSuffixRemoval)
{
    char buffer[64];
    strcpy(buffer, "abc123");
    // The remainder moves to the front of the buffer, so the caller's pointer stays valid.
    EXPECT_TRUE(RemovePrefixNoCase(buffer, "ABC"));
    EXPECT_STREQ("123", buffer);
    // An empty prefix counts as found and removes nothing, whereas an empty suffix below answers
    // false.
    EXPECT_TRUE(RemovePrefixNoCase(buffer, ""));
    EXPECT_STREQ("123", buffer);
    EXPECT_FALSE(RemovePrefixNoCase(buffer, "1234"));
    EXPECT_STREQ("123", buffer);

    strcpy(buffer, "File.txt");
    EXPECT_TRUE(RemoveSuffixNoCase(buffer, ".TXT"));
    EXPECT_STREQ("File", buffer);
    strcpy(buffer, "File.txt");
    EXPECT_FALSE(RemoveSuffixNoCase(buffer, ""));
    // The suffix is one character longer than the text, so matching from the end must not step in
    // front of the buffer.
    EXPECT_FALSE(RemoveSuffixNoCase(buffer, "xFile.txt"));
    strcpy(buffer, "Filetxt");
    // The last four characters are "etxt": the letters match but the dot does not.
    EXPECT_FALSE(RemoveSuffixNoCase(buffer, ".TXT"));
    EXPECT_STREQ("Filetxt", buffer);
}

TEST(StringParseConvert, DuplicationIntegersAndHexadecimal)
{
    char* copy = DuplicateString("copy me", __FILE__, __LINE__);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("copy me", copy);
    CMemoryBlockHeader* header = GetBlockHeader(copy);
    // Seven characters plus the terminator.
    EXPECT_EQ(8u, header->m_Size);
    EXPECT_EQ(kAllocArray, header->m_Kind);
    // The header records the function's own source name, not the __FILE__ passed in by this test.
    EXPECT_STREQ("Source/RequiredCode/StringParse", header->m_AllocFile);
    delete[] copy;
    EXPECT_EQ(nullptr, DuplicateString(nullptr, __FILE__, __LINE__));

    // The longest 32-bit value takes 11 characters with its sign, plus the terminator.
    char number[12];
    // The minimum is written as a subtraction because 2147483648 does not fit in an int. Its
    // negation does not fit either, so the conversion cannot simply negate first.
    IntToString(-2147483647 - 1, number);
    EXPECT_STREQ("-2147483648", number);

    char hex[16];
    const unsigned char bytes[] = {0x32, 0x00, 0xAF};
    BytesToHex(hex, bytes, 3);
    EXPECT_STREQ("3200AF", hex);

    // 0xEE marks bytes that were not written. Four bytes are asked for, but "3200" holds only two,
    // so out[2] must keep its mark.
    unsigned char out[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    HexToBytes(out, "3200", 4); // the count is cut to the digits there are
    EXPECT_EQ(0x32, out[0]);
    EXPECT_EQ(0x00, out[1]);
    EXPECT_EQ(0xEE, out[2]);
    HexToBytes(out, "aFfA", 2);
    EXPECT_EQ(0xAF, out[0]);
    EXPECT_EQ(0xFA, out[1]);
}

TEST(StringParseConvert, DuplicationIsTimedByItsMonitorWhenProfiling)
{
    CPerformanceMonitor* monitor = nullptr;
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    // The monitor is found by its name, which must match exactly; otherwise the assertion below
    // stops the test before profiling is turned on.
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        if (strcmp(list.GetItemName(i), "AllocateDString") == 0)
            monitor = list.GetMonitor(i);
    ASSERT_NE(nullptr, monitor);
    // This flag is global, so it must be cleared again below or later tests would run with
    // profiling on.
    g_ProfilerState.m_ProfilingOn = true;
    delete[] DuplicateString("x", __FILE__, __LINE__);
    DuplicateString(nullptr, __FILE__, __LINE__);
    g_ProfilerState.m_ProfilingOn = false;
    // The null call is counted as well. A depth of 0 then shows that each start was matched by a
    // stop, even on that early path.
    EXPECT_EQ(2u, monitor->GetFrameCalls());
    EXPECT_EQ(0, monitor->GetDepth());
}

// ---- 16-bit character functions ------------------------------------------------------------

TEST(StringParseWide, LengthCopyAndConversion)
{
    CWide text("abc");
    EXPECT_EQ(3u, WideLength(text.m_Text));
    uint16_t copy[8];
    WideCopy(copy, text.m_Text);
    EXPECT_EQ(0, WideCompare(copy, text.m_Text));

    uint16_t n[6] = {9, 9, 9, 9, 9, 9};
    const uint16_t two[] = {'x', 0x4E2D, 0};
    // As with strncpy, positions after the text are filled with zeros up to the count: two
    // characters, then three zeros.
    WideCopyN(n, two, 5);
    EXPECT_EQ('x', n[0]);
    EXPECT_EQ(0x4E2D, n[1]);
    EXPECT_EQ(0, n[2]);
    EXPECT_EQ(0, n[3]);
    EXPECT_EQ(0, n[4]);
    EXPECT_EQ(9, n[5]); // nothing beyond the n positions

    char narrow[8];
    memset(narrow, '#', sizeof(narrow));
    // The limit of 10 exceeds the 8-byte buffer, so the copy must stop at the text's end. The
    // result is the number of characters written.
    EXPECT_EQ(2u, WideToNarrowN(narrow, two, 10));
    EXPECT_EQ('x', narrow[0]);
    EXPECT_EQ(0x2D, (unsigned char)narrow[1]); // the low byte
    EXPECT_EQ('#', narrow[2]);                  // no terminator
    EXPECT_EQ(1u, WideToNarrowN(narrow, two, 1));
}

TEST(StringParseWide, ComparisonsByCharacterValue)
{
    const uint16_t e233[] = {233, 0};
    EXPECT_EQ(0, WideCompareNarrow(e233, "\xE9"));
    EXPECT_EQ(233 - 'a', WideCompareNarrow(e233, "a"));
    const uint16_t high[] = {'a', 0x4E2D, 0};
    const uint16_t low[] = {'a', 'b', 0};
    // The result is the exact difference, 20013 - 98 = 19915, and not just a sign; swapping the
    // arguments negates it.
    EXPECT_EQ(0x4E2D - 'b', WideCompare(high, low));
    EXPECT_EQ('b' - 0x4E2D, WideCompare(low, high));
    EXPECT_EQ(0, WideCompareN(high, low, 1));
    EXPECT_EQ(0, WideCompareN(high, low, 0));
    EXPECT_EQ(0, WideCompareNarrowN(low, "abz", 2));
    // The third position compares the terminator, 0, with 'z', so the shorter text sorts first.
    EXPECT_GT(0, WideCompareNarrowN(low, "abz", 3));

    // Case folding is a to z to A to Z, so '_' (95) sorts after the letters.
    EXPECT_EQ(0, WideCompareNoCase(CWide("AbC").m_Text, CWide("aBc").m_Text));
    // '_' (95) is compared with 'A' (65), giving a positive result. The 8-bit CompareNoCase folds
    // to lower case and orders the same pair the other way.
    EXPECT_LT(0, WideCompareNoCase(CWide("_").m_Text, CWide("a").m_Text));
    EXPECT_EQ(0, WideCompareNoCaseN(CWide("abX").m_Text, CWide("ABy").m_Text, 2));
    EXPECT_EQ(0, WideCompareNarrowNoCase(CWide("Hello").m_Text, "hELLO"));
    EXPECT_LT(0, WideCompareNarrowNoCase(CWide("_").m_Text, "a"));
    EXPECT_EQ(0, WideCompareNarrowNoCaseN(CWide("Hello").m_Text, "HELP", 3));
    EXPECT_NE(0, WideCompareNarrowNoCaseN(CWide("Hello").m_Text, "HELP", 4));
}

TEST(StringParseWide, Search)
{
    // The searched text needs a name because results point into its array. The needles may be
    // temporaries, which live until the call's statement ends.
    CWide text("abcABC");
    EXPECT_EQ(text.m_Text + 1, WideFind(text.m_Text, CWide("bc").m_Text));
    EXPECT_EQ(nullptr, WideFind(text.m_Text, CWide("bd").m_Text));
    EXPECT_EQ(text.m_Text, WideFind(text.m_Text, CWide("").m_Text));
    // This search respects case, so it passes over "bc" at 1 and finds "BC" at 4; the NoCase forms
    // below stop at 1.
    EXPECT_EQ(text.m_Text + 4, WideFindNarrow(text.m_Text, "BC"));
    EXPECT_EQ(text.m_Text + 1, WideFindNoCase(text.m_Text, CWide("BC").m_Text));
    EXPECT_EQ(text.m_Text + 1, WideFindNarrowNoCase(text.m_Text, "Bc"));
    EXPECT_EQ(nullptr, WideFindNarrow(text.m_Text, "abcABCd"));
    const uint16_t high[] = {'x', 0x4E2D, 0};
    EXPECT_EQ(nullptr, WideFindNarrow(high, "\x2D")); // 0x4E2D is not its low byte
}

TEST(StringParseWide, NumberConversion)
{
    EXPECT_EQ(42, WideToInt(CWide("42").m_Text));
    EXPECT_EQ(-17, WideToInt(CWide("  -17x").m_Text));
    // Values out of range are clamped to the nearest limit and do not wrap.
    EXPECT_EQ(2147483647, WideToInt(CWide("99999999999").m_Text));
    EXPECT_EQ(-2147483647 - 1, WideToInt(CWide("-99999999999").m_Text));
    EXPECT_EQ(-2147483647 - 1, WideToInt(CWide("-2147483648").m_Text));
    EXPECT_EQ(0, WideToInt(CWide("x").m_Text));

    // "0xg" yields 0 and consumes one character, since no hexadecimal digit follows the x.
    // "777777777777" is clamped, yet all 12 digits are consumed. Vertical tab and form feed are
    // skipped here, although IsWhitespaceChar rejects them.
    const struct {
        const char* m_Text;
        // Base 0 picks the base from the prefix: 0x for 16, a leading 0 for 8, otherwise 10.
        int         m_Base;
        int32_t     m_Value;
        // Without any digits this is 0: the end goes back to the start of the text, even past
        // skipped spaces or a sign.
        int         m_End; // characters consumed
    } cases[] = {
        {"0x1F", 0, 31, 4},     {"0X1f", 16, 31, 4}, {"1f", 16, 31, 2},   {"017", 0, 15, 3},
        {"19", 0, 19, 2},       {"z", 36, 35, 1},    {"+12 ", 10, 12, 3}, {"0xg", 16, 0, 1},
        {"  ", 10, 0, 0},       {"-", 10, 0, 0},     {"777777777777", 8, 2147483647, 12},
        {"\t\v\f 5", 10, 5, 5},
    };
    for (const auto& c : cases) {
        CWide text(c.m_Text);
        const uint16_t* end = nullptr;
        EXPECT_EQ(c.m_Value, WideToLong(text.m_Text, &end, c.m_Base)) << c.m_Text;
        EXPECT_EQ(c.m_End, end - text.m_Text) << c.m_Text;
    }

    EXPECT_FLOAT_EQ(2.5f, WideToFloat(CWide("2.5").m_Text));
    EXPECT_FLOAT_EQ(-0.125f, WideToFloat(CWide(" -1.25e-1xyz").m_Text));
    EXPECT_FLOAT_EQ(0.1f, WideToFloat(CWide("0.1").m_Text)); // rounded to single precision
    // Only the first 255 characters are converted.
    uint16_t longText[300];
    for (int i = 0; i < 299; ++i)
        longText[i] = ' ';
    // Index 254 holds the 255th character, the last one converted. Reading one more would give 78
    // instead of 7.
    longText[254] = '7';
    longText[255] = '8';
    longText[299] = 0;
    EXPECT_FLOAT_EQ(7.0f, WideToFloat(longText));
}

// The self test returns one total, 239 here, so a mismatch tells that some function changed but
// not which one.
TEST(StringParseSelfTest, ExercisesTheFunctionsWithTheExpectedResults)
{
    // "Testing 123" 11, "123" 3, "123123321" 9, "A B C 1 2 3" 11, a find and a prefix removal
    // then "123ABC123" 9, one suffix removal then "Filetxt" 7, two equal comparisons,
    // "-123456" 7, "3200AB" 6 and the decoded byte 0xAB.
    EXPECT_EQ(11 + 3 + 9 + 11 + 1 + 1 + 9 + 1 + 7 + 2 + 7 + 6 + 0xAB, StringParseSelfTest(nullptr));
}

// The block-wise comparison must give the byte-wise answer wherever the texts lie relative to
// a page boundary and wherever they differ or end.
TEST(StringParseCompare, CaseInsensitiveComparisonAcrossPagesAndBlocks)
{
    const size_t page = 4096;
    // Aligning the start upward uses up less than one page, which leaves at least three whole
    // pages. The highest byte written lies below 10340 from pageStart, within those 12288.
    std::vector<char> area(4 * page);
    char* pageStart = reinterpret_cast<char*>(((uintptr_t)area.data() + page - 1) & ~(uintptr_t)(page - 1));
    const char* alphabet = "abcdefghijklmnopqrstuvwxyz[\\]^_`{}0123456789";
    // The plain byte-wise answer that CompareNoCase must reproduce. The unsigned casts are needed
    // because tolower is undefined for negative values other than EOF.
    auto reference = [](const char* a, const char* b) {
        for (;; ++a, ++b) {
            const int ca = tolower((unsigned char)*a), cb = tolower((unsigned char)*b);
            if (ca != cb || ca == 0)
                return ca - cb;
        }
    };
    // At 4090 only six bytes remain before the page boundary, so the longer texts run across it.
    for (size_t shiftA : {size_t(0), size_t(5), size_t(4090)}) {
        for (size_t shiftB : {size_t(1), size_t(17), size_t(4085)}) {
            // 15, 16 and 33 lie around multiples of 16, where block-wise code switches between
            // whole blocks and a remainder.
            for (size_t length : {size_t(1), size_t(15), size_t(16), size_t(33), size_t(100)}) {
                // A position at or beyond the length selects the case where b is longer. For
                // length 1 that also covers the value 7.
                for (size_t differAt : {size_t(0), size_t(7), length - 1, length}) {
                    char* a = pageStart + shiftA;
                    char* b = pageStart + 2 * page + shiftB - 2048;
                    for (size_t i = 0; i < length; ++i) {
                        // The alphabet has 44 characters and 7 shares no factor with 44, so the
                        // text of length 100 uses every one of them, including those between 'Z'
                        // and 'a'.
                        a[i] = alphabet[(i * 7) % strlen(alphabet)];
                        b[i] = (char)toupper((unsigned char)a[i]);
                    }
                    a[length] = b[length] = 0;
                    if (differAt < length)
                        b[differAt] = (b[differAt] == 'Q') ? '_' : 'Q';
                    else
                        b[length] = 'x', b[length + 1] = 0; // b is longer
                    const int expected = reference(a, b);
                    EXPECT_EQ((expected > 0) - (expected < 0),
                              (CompareNoCase(a, b) > 0) - (CompareNoCase(a, b) < 0))
                        << shiftA << " " << shiftB << " " << length << " " << differAt;
                    EXPECT_EQ(expected, CompareNoCase(a, b));
                    EXPECT_EQ(0, CompareNoCase(a, a));
                }
            }
        }
    }
}
