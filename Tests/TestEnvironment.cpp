// Every runner of the unit tests (ctest, the Makefile's one-process and sanitizer runs) gives
// them the same environment: OpenAL Soft's null driver, so no test reaches a sound card, and
// the C locale. Part of every test binary, so a runner that loses a variable fails here.
#include <gtest/gtest.h>

#include <stdlib.h>

namespace {

TEST(TestEnvironment, TheRunnerGivesTheNullSoundDriverAndTheCLocale)
{
    const struct { const char* m_Name; const char* m_Value; } variables[] = {
        {"ALSOFT_DRIVERS", "null"},
        {"LC_ALL", "C"},
    };
    for (const auto& v : variables) {
        const char* value = getenv(v.m_Name);
        EXPECT_STREQ(v.m_Value, value ? value : "(not set)") << v.m_Name;
    }
}

} // namespace
