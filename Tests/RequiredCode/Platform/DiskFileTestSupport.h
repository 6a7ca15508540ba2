// Files on the disk as the tests of the platform and file layers prepare and inspect them: a text
// written whole, a file read whole ("<missing>" when it cannot be opened), whether a path exists
// and its permission bits.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace DiskFileTestSupport {

inline void WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    EXPECT_EQ(text.size(), fwrite(text.data(), 1, text.size(), f)) << path;
    fclose(f);
}

inline std::string ReadFile(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return "<missing>";
    std::string text;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), f)) > 0)
        text.append(block, n);
    fclose(f);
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

} // namespace DiskFileTestSupport
