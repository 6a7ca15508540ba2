// Text made printable for messages: what stays, what is written as UTF-8 and what is escaped.
#include "PrintableText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Appends by length, so the bytes arrive as given, whether or not they form valid UTF-8.
CJString Narrow(const std::string& bytes)
{
    CJString text;
    text.Append(bytes.data(), unsigned(bytes.size()));
    return text;
}

// Takes bare 16-bit units, so a case can hold half of a surrogate pair.
CJString Wide(const std::vector<uint16_t>& units)
{
    CJString text;
    text.Append(units.data(), unsigned(units.size()));
    return text;
}

} // namespace

TEST(PrintableText, EightBitTextKeepsPrintableUtf8AndEscapesEverythingElse)
{
    struct SCase
    {
        const char* m_What;
        std::string m_In;
        std::string m_Out;
    };
    // Bytes that do not form a valid sequence are escaped one by one, each as \x and two
    // upper-case digits. Being well formed is not enough: C2 85 is valid UTF-8 but encodes a
    // control, so both bytes are escaped. A backslash in the input stays single, so the result
    // cannot be turned back into the original with certainty.
    const SCase cases[] = {
        { "plain text", "Bea's set \\ 2", "Bea's set \\ 2" },
        { "UTF-8 letters and signs", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x90\x9F", "Zo\xC3\xAB \xE2\x82\xAC \xF0\x9F\x90\x9F" },
        { "a Latin-1 letter", "Zo\xEB", "Zo\\xEB" },
        { "line breaks and tabs", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c" },
        { "a terminal escape and a bell", "\x1B[2J\x07", "\\x1B[2J\\x07" },
        { "DEL", "x\x7Fy", "x\\x7Fy" },
        { "a C1 control in UTF-8", "\xC2\x85", "\\xC2\\x85" },
        { "an overlong form", "\xC0\xAF", "\\xC0\\xAF" },
        { "an encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80" },
        { "past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80" },
        { "cut short at the end", "ok\xE2\x82", "ok\\xE2\\x82" },
        { "a stray continuation byte", "\x80z", "\\x80z" },
        { "nothing", "", "" },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        const CJString shown = PrintableText(Narrow(test.m_In));
        EXPECT_FALSE(shown.IsWide());
        EXPECT_EQ(test.m_Out, std::string(shown.GetText()));
    }
}

TEST(PrintableText, SixteenBitTextIsWrittenAsUtf8WithControlsEscaped)
{
    struct SCase
    {
        const char* m_What;
        std::vector<uint16_t> m_In;
        std::string m_Out;
    };
    const SCase cases[] = {
        { "Latin-1 and beyond", { 'Z', 'o', 0xEB, ' ', 0x20AC, ' ', 0x6C34 }, "Zo\xC3\xAB \xE2\x82\xAC \xE6\xB0\xB4" },
        { "a surrogate pair", { 0xD83D, 0xDC1F }, "\xF0\x9F\x90\x9F" },
        { "lone surrogates", { 0xD83D, 'a', 0xDC1F }, "\\uD83Da\\uDC1F" },
        { "controls", { 'a', '\n', 0x1B, 0x9B, 'b' }, "a\\x0A\\x1B\\x9Bb" },
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.m_What);
        const CJString shown = PrintableText(Wide(test.m_In));
        EXPECT_FALSE(shown.IsWide());
        EXPECT_EQ(test.m_Out, std::string(shown.GetText()));
    }
}

// A maximum counts the characters of the text, not of what they become.
TEST(PrintableText, AMaximumShowsThatManyCharactersThenDots)
{
    // A text of exactly the maximum length is shown whole, without dots.
    EXPECT_STREQ("abc", PrintableText(CJString("abc"), 3).GetText());
    EXPECT_STREQ("ab...", PrintableText(CJString("abc"), 2).GetText());
    // Two of the three line breaks are shown; they take eight characters in the result, which does
    // not use up the maximum.
    EXPECT_STREQ("\\x0A\\x0A...", PrintableText(CJString("\n\n\n"), 2).GetText());
    EXPECT_STREQ("...", PrintableText(CJString("x"), 0).GetText());
}
