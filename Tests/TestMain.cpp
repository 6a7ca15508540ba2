// Test entry: every test runs in a fresh, private home and working folder, so that no test sees
// another's files or the developer's own settings, whether the tests run one per process (ctest)
// or all in one process in any order (--gtest_shuffle).
#include "TestIsolation.h"

#include "HalUnix.h"

#include <gtest/gtest.h>

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

char  g_TempRoot[] = "/tmp/marlowind-test-XXXXXX";
pid_t g_OwnerPid;     // only the process that made the folder removes it

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

void RemoveTree(const char* path)
{
    nftw(path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void RemoveTempRoot()
{
    // Death-test children that end through exit() run this too.
    if (getpid() != g_OwnerPid)
        return;
    if (chdir("/") == 0)
        RemoveTree(g_TempRoot);
}

std::vector<void (*)()>& ResetFunctions()
{
    static std::vector<void (*)()> s_Functions;
    return s_Functions;
}

// Each test gets <root>/<n>/home as its home (and so its per-user folder) and <root>/<n>/work
// as its working folder; both go when the test ends. State that tests change and that lives
// for the whole process is put back to how a fresh process has it.
class CTestFolders : public testing::EmptyTestEventListener
{
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        ++m_Serial;
        m_Folder = std::string(g_TempRoot) + "/" + std::to_string(m_Serial);
        std::string home = m_Folder + "/home";
        std::string work = m_Folder + "/work";
        if (mkdir(m_Folder.c_str(), 0700) != 0 || mkdir(home.c_str(), 0700) != 0 ||
            mkdir(work.c_str(), 0700) != 0 || chdir(work.c_str()) != 0) {
            perror("test folders");
            abort();
        }
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
        setenv("TZ", "UTC", 1);
        ForgetUserDataFolder();
        ResetProcessState();
    }

    void OnTestEnd(const testing::TestInfo&) override
    {
        ResetProcessState();
        if (chdir(g_TempRoot) == 0)
            RemoveTree(m_Folder.c_str());
        setenv("HOME", g_TempRoot, 1);
        ForgetUserDataFolder();
    }

private:
    static void ResetProcessState()
    {
        // Each test binary registers the resets of the layers it links (TestIsolation.h).
        for (void (*reset)() : ResetFunctions())
            reset();
    }

    unsigned    m_Serial = 0;
    std::string m_Folder;
};

} // namespace

namespace TestIsolation {

bool AddReset(void (*reset)())
{
    ResetFunctions().push_back(reset);
    return true;
}

} // namespace TestIsolation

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
    testing::UnitTest::GetInstance()->listeners().Append(new CTestFolders);
    return RUN_ALL_TESTS();
}
