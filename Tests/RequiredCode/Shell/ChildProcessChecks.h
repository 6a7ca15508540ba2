// Runs checks in a child process of their own, for code that changes process-wide state no test
// can undo (the game object sets the shutting-down flag, the working folder, the settings file).
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

// The test fails, listing the child's failed checks, when any check inside the body failed or
// the child ended in another way.
template <class Body>
void RunChecksInChild(Body body)
{
    EXPECT_EXIT(
        {
            testing::TestPartResultArray results;
            {
                testing::ScopedFakeTestPartResultReporter reporter(
                    testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
                body();
            }
            int failures = 0;
            for (int i = 0; i < results.size(); ++i) {
                const testing::TestPartResult& result = results.GetTestPartResult(i);
                if (result.failed()) {
                    ++failures;
                    fprintf(stderr, "%s:%d: %s\n", result.file_name() ? result.file_name() : "?",
                            result.line_number(), result.message());
                }
            }
            _exit(failures ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}
