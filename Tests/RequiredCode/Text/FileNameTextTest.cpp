// File names made from text are UTF-8; names read back are UTF-8, or Latin-1 bytes from earlier
// versions.
#include "FileNameText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileNameText, TextMakesUtf8NamesAndComesBackWhole)
{
    struct Case { CJString text; const char* bytes; };
    const Case cases[] = {
        { CJString("Level 3"), "Level 3" },
        { CJString("R\xEAves"), "R\xC3\xAAves" },                              // 8-bit text, Latin-1
        { CJString(u"R\u00EAves"), "R\xC3\xAAves" },                           // the same in 16-bit text
        { CJString(u"\u0141ucja"), "\xC5\x81ucja" },
        { CJString(u"\u03B1\u03B2"), "\xCE\xB1\xCE\xB2" },
        { CJString(u"\u2603"), "\xE2\x98\x83" },
        { CJString(u"Fish \U0001F41F"), "Fish \xF0\x9F\x90\x9F" },             // a pair: one character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const CJString name = FileNameFromText(c.text);
        EXPECT_FALSE(name.IsWide());
        EXPECT_EQ(std::string(c.bytes), name.GetText());
        EXPECT_TRUE(CanBeFileName(c.text));
        const CJString back = TextFromFileName(name.GetText());
        EXPECT_EQ(0, back.Compare(c.text));
        // Text every character of which is Latin-1 comes back as 8-bit text.
        bool latin1 = true;
        for (unsigned i = 0; i < c.text.GetLength(); ++i)
            latin1 = latin1 && c.text.GetAt(i) <= 0xFF;
        EXPECT_EQ(!latin1, back.IsWide());
    }
}

TEST(FileNameText, NamesThatAreNoUtf8AreLatin1AndHalvesHaveNoForm)
{
    struct Case { const char* bytes; const char* text; };
    const Case cases[] = {
        { "R\xEAves", "R\xEAves" },                     // an earlier version's Latin-1 name
        { "\xC3", "\xC3" },                             // a UTF-8 sequence cut short
        { "a\xC3\xAA\xFF", "a\xC3\xAA\xFF" },           // one bad byte makes the whole name Latin-1
        { "", "" },
    };
    for (const Case& c : cases) {
        const CJString text = TextFromFileName(c.bytes);
        EXPECT_FALSE(text.IsWide()) << c.text;
        EXPECT_STREQ(c.text, text.GetText());
    }
    EXPECT_TRUE(TextFromFileName(nullptr).IsEmpty());

    const uint16_t half[] = { 'a', 0xD83D, 'b', 0 };
    EXPECT_FALSE(CanBeFileName(CJString(half)));
    EXPECT_STREQ("a\xEF\xBF\xBD" "b", FileNameFromText(CJString(half)).GetText());
    const uint16_t low[] = { 0xDC1F, 0 };
    EXPECT_FALSE(CanBeFileName(CJString(low)));
}

} // namespace
