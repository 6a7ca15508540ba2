// Stepping through 16-bit text by whole characters: a surrogate pair is one step, one count.
#include "WholeCharacters.h"

#include <gtest/gtest.h>

namespace {

// "a", a fish, "b", a lone low half: units a(0) high(1) low(2) b(3) low(4).
const char16_t kWholeCharactersText[] = u"a\U0001F41Fb\xDC00";

TEST(WholeCharacters, StepsAndPositionsNeverSplitAPair)
{
    const CJString text(kWholeCharactersText);
    ASSERT_EQ(5u, text.GetLength());
    struct Case { unsigned position; bool inside; unsigned next; unsigned previous; unsigned start; };
    const Case cases[] = {
        { 0, false, 1, 0, 0 }, { 1, false, 3, 0, 1 }, { 2, true, 3, 1, 1 }, { 3, false, 4, 1, 3 },
        { 4, false, 5, 3, 4 }, { 5, false, 5, 4, 5 }, { 9, false, 5, 4, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        EXPECT_EQ(c.inside, IsInsideCharacter(text, c.position));
        EXPECT_EQ(c.next, NextCharacterStart(text, c.position));
        EXPECT_EQ(c.previous, PreviousCharacterStart(text, c.position));
        EXPECT_EQ(c.start, CharacterStartAt(text, c.position));
    }
}

TEST(WholeCharacters, CountsAndUnitsOfWholeCharacters)
{
    const CJString text(kWholeCharactersText);
    EXPECT_EQ(4u, CountWholeCharacters(text)) << "the pair once, the lone half once";
    struct Case { unsigned units; unsigned count; };
    for (const Case& c : { Case{ 0, 0 }, Case{ 1, 1 }, Case{ 2, 2 }, Case{ 3, 2 }, Case{ 5, 4 }, Case{ 40, 4 } })
        EXPECT_EQ(c.count, CountWholeCharacters(text, c.units)) << "units " << c.units;
    for (const Case& c : { Case{ 0, 0 }, Case{ 1, 1 }, Case{ 3, 2 }, Case{ 4, 3 }, Case{ 5, 4 }, Case{ 5, 9 } })
        EXPECT_EQ(c.units, UnitsOfWholeCharacters(text, c.count)) << "count " << c.count;

    // 8-bit text: units are characters, even bytes that look like halves in 16-bit text.
    const CJString narrow("R\xEAves");
    EXPECT_EQ(5u, CountWholeCharacters(narrow));
    EXPECT_EQ(3u, UnitsOfWholeCharacters(narrow, 3));
    EXPECT_EQ(2u, NextCharacterStart(narrow, 1));
    EXPECT_FALSE(IsInsideCharacter(CJString(), 0));
}

} // namespace
