// Fatal reports in tests: runs a statement in a forked child whose standard output goes to
// "report.txt" in the shared working folder, expects the exit status 255, and reads the report.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

#define EXPECT_FATAL_STDOUT(statement)                                                       \
    do {                                                                                     \
        std::string previousStyle = GTEST_FLAG_GET(death_test_style);                        \
        GTEST_FLAG_SET(death_test_style, "fast");                                            \
        EXPECT_EXIT({ if (!freopen("report.txt", "wb", stdout)) _exit(3); statement; },      \
                    ::testing::ExitedWithCode(255), "");                                     \
        GTEST_FLAG_SET(death_test_style, previousStyle);                                     \
    } while (0)

inline std::string ReadFatalReport()
{
    std::string text;
    FILE* f = fopen("report.txt", "rb");
    if (!f)
        return "<no report>";
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), f)) > 0)
        text.append(block, n);
    fclose(f);
    remove("report.txt");
    return text;
}
