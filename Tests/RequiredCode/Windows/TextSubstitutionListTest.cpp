// Overlay arguments: grouped numbers, and substitution in list order with the search resuming
// after each inserted value.
#include "TextSubstitutionList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the overlay argument list from both ends: the tests add name and value pairs, through the
// free functions or the list's own Add and AddNumber, and compare the substituted text or the
// stored pairs. The list behaves as a sequence, not a map, so the order of adding decides the
// result. Each pair in turn runs over the text left by the pair before it. Names are matched as
// literal, case-sensitive text. No state is shared, as every case builds its own list.
struct CSubstitutionCase
{
    const char*                                         m_What;
    const char*                                         m_Text;
    std::vector<std::pair<const char*, const char*>>    m_Pairs;
    const char*                                         m_Expected;
};

TEST(TextSubstitutionList, PairsApplyInOrderAndNeverLoopOnTheirOwnValues)
{
    // Order decides what an inserted value can still become. With A before B, "%s[A]" turns into
    // "%s[B]!" and the second pair makes that "b!". With the text "%s[B]", pair A finds nothing,
    // then pair B inserts "%s[A]", which stays because A has had its turn.
    const CSubstitutionCase cases[] = {
        { "plain", "Score: %d[Score]", { { "%d[Score]", "700" } }, "Score: 700" },
        { "twice in the text", "%s[A] and %s[A]", { { "%s[A]", "x" } }, "x and x" },
        { "a value holding its own name is not searched again", "<%s[A]|%s[A]>",
          { { "%s[A]", "(%s[A])" } }, "<(%s[A])|(%s[A])>" },
        { "a value holding a later name has it replaced", "%s[A]", { { "%s[A]", "%s[B]!" }, { "%s[B]", "b" } },
          "b!" },
        { "a value holding an earlier name keeps it", "%s[B]", { { "%s[A]", "a" }, { "%s[B]", "%s[A]" } },
          "%s[A]" },
        { "letter case must match", "%d[score] %D[Score]", { { "%d[Score]", "1" } }, "%d[score] %D[Score]" },
        { "the first of two equal names wins", "%s[A]", { { "%s[A]", "first" }, { "%s[A]", "second" } },
          "first" },
        { "a name the text lacks changes nothing", "%s[A]", { { "%s[Other]", "x" } }, "%s[A]" },
        { "an empty name replaces nothing", "abc", { { "", "x" } }, "abc" },
        { "a value may be empty", "[%s[A]]", { { "%s[A]", "" } }, "[]" },
        { "a shrinking value lets an adjacent placeholder be found", "%s[A]%s[A]%s[A]", { { "%s[A]", "-" } },
          "---" },
        { "no pairs", "%d[Score]", {}, "%d[Score]" },
    };
    for (const CSubstitutionCase& c : cases) {
        CTextSubstitutionList list;
        for (const auto& pair : c.m_Pairs)
            AddFrameOverlayArgument(list, pair.first, CJString(pair.second));
        EXPECT_STREQ(c.m_Expected, SubstituteFrameOverlayArguments(list, CJString(c.m_Text)).GetText()) << c.m_What;
    }
}

TEST(TextSubstitutionList, NumbersAreGroupedByThousands)
{
    // The minus sign does not count as a digit when grouping, so -1234 gives "-1,234" and not a
    // comma after the sign. 999 and 1000 lie on either side of the first comma, and 2147483647 is
    // the largest int32_t.
    const std::pair<int32_t, const char*> cases[] = {
        { 12345, "12,345" }, { 1234567, "1,234,567" }, { 1000, "1,000" }, { 999, "999" }, { 0, "0" },
        { -1234, "-1,234" }, { 2147483647, "2,147,483,647" },
    };
    for (const auto& c : cases) {
        CTextSubstitutionList list;
        AddFrameOverlayNumberArgument(list, "%d[Score]", c.first);
        // Fatal on purpose, since the next lines index the first element.
        ASSERT_EQ(1u, list.GetCount());
        EXPECT_STREQ("%d[Score]", list[0].m_Name.GetText());
        EXPECT_STREQ(c.second, list[0].m_Value.GetText()) << c.first;
        EXPECT_STREQ((std::string("You scored ") + c.second + ".").c_str(),
                     SubstituteFrameOverlayArguments(list, CJString("You scored %d[Score].")).GetText());
    }
}

TEST(TextSubstitutionList, PairsKeepTheirOrderAndDuplicates)
{
    CTextSubstitutionList list;
    list.Add("%s[Name]", CJString("Nemo"));
    // The name has no letter after the percent sign and is still replaced, so the caller's name is
    // used whole and need not look like a printf format.
    list.AddNumber("%[BonusPoints]", 5000);
    list.Add("%s[Name]", CJString("Dory"));
    ASSERT_EQ(3u, list.GetCount());
    EXPECT_STREQ("%s[Name]", list[0].m_Name.GetText());
    EXPECT_STREQ("Nemo", list[0].m_Value.GetText());
    EXPECT_STREQ("%[BonusPoints]", list[1].m_Name.GetText());
    EXPECT_STREQ("5,000", list[1].m_Value.GetText());
    EXPECT_STREQ("Dory", list[2].m_Value.GetText());
    // The first pair has already replaced the name when the third is applied, so the duplicate
    // stays in the list without showing in the text.
    EXPECT_STREQ("Nemo got 5,000", SubstituteFrameOverlayArguments(list, CJString("%s[Name] got %[BonusPoints]")).GetText());
}

TEST(TextSubstitutionList, OnePairAppliesLikeAListOfOne)
{
    EXPECT_STREQ("Hi Nemo, Nemo", SubstituteFrameOverlayArgument(CJString("Hi %s[P], %s[P]"), "%s[P]",
                                                                 CJString("Nemo")).GetText());
    EXPECT_STREQ("Hi %s[p]", SubstituteFrameOverlayArgument(CJString("Hi %s[p]"), "%s[P]", CJString("x")).GetText());
}

} // namespace
