// The command line's options with a value.
#include "CommandLineOption.h"

#include "HalUnix.h"
#include "JString.h"

#include <gtest/gtest.h>

// Passes only while the process-wide command line is still empty, so a test that sets one has to
// clear it again.
TEST(HalUnixCommandLine, EmptyUntilSetSoEverySwitchIsAbsent)
{
    EXPECT_STREQ(GetCommandLine(), "");
    EXPECT_FALSE(HasCommandLineSwitch("/NoJPEG"));
    EXPECT_EQ(GetCommandLineOptionInt("/ScreenWidth", 800), 800);
}

TEST(HalUnixCommandLine, OptionValuesFollowTheirSwitch)
{
    // found is the result of GetCommandLineOption; number is what GetCommandLineOptionInt gives
    // with -1 as its default, so -1 also stands for text that is no int.
    struct Case { const char* text; const char* name; bool found; const char* value; int number; };
    // 4294968320 is 2^32 + 1024: cut to 32 bits it would pass as 1024, so the range check has to
    // come before the narrowing. The lowest int is written as -2147483647 - 1 because 2147483648
    // does not fit an int literal.
    const Case cases[] = {
        { "/ScreenWidth \"1024\" /x",      "/ScreenWidth",    true,  "1024",      1024 },
        { "/screenwidth\t 640",            "/ScreenWidth",    true,  "640",       640 },
        { "/ScreenBitDepth 16 /NoJPEG",    "/ScreenBitDepth", true,  "16",        16 },
        { "/Name \"Deep Reef\" /x",        "/Name",           true,  "Deep Reef", -1 },
        { "/Name \"open ended",            "/Name",           true,  "open ended", -1 },
        { "/ScreenWidth   ",               "/ScreenWidth",    false, "",          -1 },
        { "/ScreenHeight 600",             "/ScreenWidth",    false, "",          -1 },
        { "/ScreenWidth wide",             "/ScreenWidth",    true,  "wide",      -1 },
        { "/ScreenWidth 4294968320",       "/ScreenWidth",    true,  "4294968320", -1 },
        { "/ScreenWidth -2147483648",      "/ScreenWidth",    true,  "-2147483648", -2147483647 - 1 },
        { "/ScreenWidth 99999999999999999999", "/ScreenWidth", true, "99999999999999999999", -1 },
    };
    for (const Case& c : cases) {
        SetCommandLine(c.text);
        CJString value("unchanged");
        EXPECT_EQ(GetCommandLineOption(c.name, value), c.found) << c.text;
        if (c.found) {
            EXPECT_STREQ(value.GetText(), c.value) << c.text;
        }
        EXPECT_EQ(GetCommandLineOptionInt(c.name, -1), c.number) << c.text;
    }
    // Leaves the line empty for tests that run later in the same process.
    SetCommandLine("");
}
