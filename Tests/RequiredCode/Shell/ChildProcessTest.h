// Runs a test body in a child process of its own, for code that changes process-wide state that
// is never undone (the game object: the shutting-down flag, the working folder, the settings
// file, SDL's video).
#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

namespace ChildProcessTest {

// The test fails, with the child's failed checks, when any check inside the body failed.
template <class Body>
void InChild(Body body)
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

} // namespace ChildProcessTest
