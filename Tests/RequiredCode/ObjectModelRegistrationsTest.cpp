// What the object model has registered before main: the justification choices, and the fatal
// report of the class list for a class that does not exist.
#include "ClassInfoList.h"
#include "StaticContentsList.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>
#include <unistd.h>

TEST(ObjectModelRegistrationsTest, JustificationListHasThreeChoicesInCodeOrder)
{
    ASSERT_EQ(3u, g_JustificationList.GetCount());
    const char* expected[] = { "Justify Left", "Justify Center", "Justify Right" };
    const char* codes = reinterpret_cast<const char*>(g_JustificationList.GetCodes());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_STREQ(expected[i], g_JustificationList.GetName(i));
        EXPECT_EQ((int32_t)i, *reinterpret_cast<const int32_t*>(codes + i * sizeof(CCodeTableEntry)));
        EXPECT_EQ((int32_t)i, g_JustificationList.FindIndex(expected[i], -1));
    }
    // The end record's code is the count.
    EXPECT_EQ(3, *reinterpret_cast<const int32_t*>(codes + 3 * sizeof(CCodeTableEntry)));
    EXPECT_EQ(2u, g_JustificationList.FindIndexOrDie(CJString("justify right"), -1));
}

// With no file being read, the report names no file and says so.
TEST(ObjectModelRegistrationsDeathTest, UnknownClassStopsTheProgramWithTheClassListReport)
{
    const std::string expected =
        "SYSTEM MESSAGE: FATAL ERROR! ... Tried to use a class named \"CNoSuch\" but there is no class "
        "with that name.  Problem originates in an unknown location.\r\n\r\n";
    std::string pattern;
    for (char c : expected) {
        if (strchr("\\^$.|?*+()[]{}", c))
            pattern += '\\';
        pattern += c;
    }
    EXPECT_EXIT(
        {
            dup2(2, 1);
            g_ReferencingSource = "";
            GetClassInfoList().CreateObject("CNoSuch", __FILE__, __LINE__);
        },
        testing::ExitedWithCode(255), pattern);
}
