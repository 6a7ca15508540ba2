// Test entry: every test process runs in a fresh, private home and working
// folder, so no test sees another's files or the developer's own settings.
#include <gtest/gtest.h>

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

char  g_TempRoot[] = "/tmp/marlowind-test-XXXXXX";
pid_t g_OwnerPid;     // only the process that made the folder removes it

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void RemoveTempRoot()
{
    // Death-test children that end through exit() run this too.
    if (getpid() != g_OwnerPid)
        return;
    if (chdir("/") == 0)
        nftw(g_TempRoot, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

} // namespace

int main(int argc, char** argv)
{
    if (!mkdtemp(g_TempRoot)) {
        perror("mkdtemp");
        return 1;
    }
    setenv("HOME", g_TempRoot, 1);
    unsetenv("XDG_DATA_HOME");
    setenv("TZ", "UTC", 1);
    if (chdir(g_TempRoot) != 0) {
        perror("chdir");
        return 1;
    }
    g_OwnerPid = getpid();
    atexit(RemoveTempRoot);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
