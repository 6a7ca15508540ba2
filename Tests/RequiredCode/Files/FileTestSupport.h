// Small helpers of the file and platform tests: disk files written and read around the code under
// test, whether a path exists and its permission bits, and checks that need file permissions to
// mean something.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace FileTestSupport {

inline void WriteDiskFile(const std::string& path, const std::string& text)
{
    FILE* stream = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, stream) << path;
    ASSERT_EQ(text.size(), fwrite(text.data(), 1, text.size(), stream));
    fclose(stream);
}

// The file's bytes, or "<missing>" when it cannot be opened.
inline std::string ReadDiskFile(const std::string& path)
{
    std::string text;
    FILE* stream = fopen(path.c_str(), "rb");
    if (!stream)
        return "<missing>";
    int c;
    while ((c = fgetc(stream)) != EOF)
        text += (char)c;
    fclose(stream);
    return text;
}

inline bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The permission bits of what the path names, or -1 when there is nothing.
inline int ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (int)(st.st_mode & 07777) : -1;
}

// Root ignores write protection, and tests may run as root. The check runs in a child process
// that, when it is root, hands the working folder and the given paths to "nobody" and gives up
// its privileges first. The child's exit code carries the check's answer.
template <class TCheck>
void ExpectAsUnprivileged(const std::vector<std::string>& paths, TCheck check)
{
    EXPECT_EXIT(
        {
            if (geteuid() == 0) {
                const uid_t nobody = 65534;
                bool handed = chown(".", nobody, nobody) == 0;
                for (const std::string& path : paths)
                    handed = handed && chown(path.c_str(), nobody, nobody) == 0;
                if (!handed || setgid(nobody) != 0 || setuid(nobody) != 0)
                    _exit(2);
            }
            exit(check() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace FileTestSupport
