// Tag names and tags of the object form.
#include "TagText.h"

#include <gtest/gtest.h>

TEST(TagText, TagNamesReplaceTheCharactersTagsCannotHold)
{
    EXPECT_STREQ("A_B_C_D_E", MakeTagName("A?B&C'D E").GetText());
    EXPECT_STREQ("My_Class", MakeTagName("My Class").GetText());
    CJString plain("Plain");
    EXPECT_EQ(plain.GetStringBuffer(), MakeTagName(plain).GetStringBuffer()); // nothing to change: shared
}

TEST(TagText, OpeningAndClosingTags)
{
    CJString open, close;
    MakeOpenTag(open, "Hello");
    MakeCloseTag(close, "Hello");
    EXPECT_STREQ("<Hello>", open.GetText());
    EXPECT_STREQ("</Hello>", close.GetText());
    EXPECT_EQ(7u, open.GetStringBuffer()->GetCharCapacity()); // reserved exactly
    EXPECT_EQ(8u, close.GetStringBuffer()->GetCharCapacity());
    CJString name("Self");
    MakeOpenTag(name, name); // the output may be the name
    EXPECT_STREQ("<Self>", name.GetText());
    EXPECT_EQ(15, TagTextSelfTest(nullptr));
}
