/*
 * Runs one test in a second process of this binary, on an X server started just for it, and judges
 * the outcome from outside. The parent reads the display number from a pipe, passes the child its
 * display and marker path through the environment, and wants both exit status zero and the marker
 * file. In the child, Open comes before ShowAndReadBack, which fills the in-memory picture and the
 * screen shot that the pixel methods compare. MarkPassed comes last, since it looks at the
 * failures recorded so far.
 */
#include "PrivateXvfb.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace PrivateXvfb {

namespace {

bool WaitExitedZero(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void RunChildOnPrivateDisplay(const char* childFilter, const char* markerVariable)
{
    // The variable being set means that this is the second run; going on would start servers and
    // children without end if the filter also matched the calling test.
    if (getenv(markerVariable))
        GTEST_SKIP() << "the child runs only the drawing half";
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const std::string fd = std::to_string(fds[1]);
    // -noreset: the server would otherwise reset when its last client leaves, and SDL, which
    // opens the display twice at start, could meet it resetting.
    const char* serverArgv[] = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                                 "tcp", "-noreset", nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char* const*>(serverArgv),
                                     environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go: while it is open, a server that dies gives no
    // end of file, and the loop below would sit out its 20-second poll.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        GTEST_SKIP() << "Xvfb is not installed";
    }

    // The server writes its display number once it takes connections.
    std::string display;
    pollfd p { fds[0], POLLIN, 0 };
    // The time limit holds for each byte. Display 12 arrives as "12" and a newline: two passes
    // append a digit, the third ends the loop.
    while (poll(&p, 1, 20000) > 0) {
        char c;
        const ssize_t n = read(fds[0], &c, 1);
        if (n != 1 || c == '\n')
            break;
        display += c;
    }
    close(fds[0]);
    if (display.empty()) {
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
        FAIL() << "Xvfb reported no display";
    }

    char cwd[4096];
    ASSERT_NE(nullptr, getcwd(cwd, sizeof(cwd)));
    const std::string marker = std::string(cwd) + "/screen-child-passed";
    std::vector<std::string> variables;
    // The old settings are left out because a second DISPLAY entry could hide the new one, and an
    // inherited SDL_VIDEODRIVER could keep SDL off the X display.
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "DISPLAY=", 8) != 0 && strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0)
            variables.push_back(*e);
    variables.push_back("DISPLAY=:" + display);
    variables.push_back(std::string(markerVariable) + "=" + marker);
    std::vector<char*> childEnvironment;
    // The pointers lead into the strings, so nothing may be added to variables from here until the
    // spawn is done.
    for (std::string& v : variables)
        childEnvironment.push_back(&v[0]);
    childEnvironment.push_back(nullptr);
    const std::string filter = std::string("--gtest_filter=") + childFilter;
    const char* childArgv[] = { "/proc/self/exe", filter.c_str(), nullptr };
    pid_t child = 0;
    const int started = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, const_cast<char* const*>(childArgv),
                                    childEnvironment.data());
    const bool passed = started == 0 && WaitExitedZero(child);

    // The server is stopped before the assertions, since ASSERT_EQ returns at once and would leave
    // it running.
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_EQ(0, started);
    EXPECT_TRUE(passed) << "the drawing half failed on display :" << display << " (its output is above)";
    struct stat info;
    // Exit status zero is not enough: a run whose test skipped itself, or whose filter matched no
    // test, ends with zero too.
    EXPECT_EQ(0, stat(marker.c_str(), &info)) << "the drawing half did not run to its end";
}

const char* GetChildMarker(const char* markerVariable)
{
    return getenv(markerVariable);
}

void MarkPassed(const char* marker)
{
    if (::testing::Test::HasFailure())
        return;
    FILE* file = fopen(marker, "w");
    ASSERT_NE(nullptr, file);
    fclose(file);
}

void CChildScreen::Open()
{
    DisplayTestSupport::OpenX11Window(32);
    if (::testing::Test::HasFatalFailure())
        return;
    m_pScreen = GetScreenFrame();
    m_pRoot = new (__FILE__, __LINE__) WindowTestSupport::CProbeWindow(nullptr, "root");
    m_pRoot->SetRectXYWH(0, 0, m_pScreen->GetWidth(), m_pScreen->GetHeight());
    m_pRoot->m_Fill = true;
    m_pRoot->m_FillColor = CPixelColor(kRootFill >> 16, kRootFill >> 8 & 0xFF, kRootFill & 0xFF, 255);
}

// May run twice, by hand and from the destructor: the pointers are cleared, so the second call
// deletes nothing and leaves SDL alone.
void CChildScreen::Close()
{
    delete m_pRoot;
    m_pRoot = nullptr;
    if (!m_pScreen)
        return;
    m_pScreen = nullptr;
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void CChildScreen::ShowAndReadBack()
{
    ASSERT_NE(nullptr, m_pRoot);
    m_Expected.Create(uint32_t(m_pScreen->GetWidth()), uint32_t(m_pScreen->GetHeight()), 32);
    {
        COffsetClippedProxyFrame memory(&m_Expected);
        m_pRoot->Draw(&memory);
    }
    ASSERT_NO_FATAL_FAILURE(DisplayTestSupport::DrawAndTakeShot(m_pRoot, m_Shot));
    // The shot may be larger than the window but not smaller, so that each window coordinate can
    // be looked up in it.
    ASSERT_GE(m_Shot.m_Width, m_pScreen->GetWidth());
    ASSERT_GE(m_Shot.m_Height, m_pScreen->GetHeight());
}

CPixelColor CChildScreen::Shown(int x, int y) const
{
    return CPixelColor(uint8_t(m_Shot.Red(x, y)), uint8_t(m_Shot.Green(x, y)), uint8_t(m_Shot.Blue(x, y)), 255);
}

CPixelColor CChildScreen::Expected(int x, int y)
{
    CPixelColor c;
    m_Expected.GetPixelColor(x, y, c);
    return c;
}

void CChildScreen::ExpectShown(const CPixelColor& want, int x, int y, const char* what) const
{
    const CPixelColor shown = Shown(x, y);
    EXPECT_EQ(want.m_Red, shown.m_Red) << what << " at " << x << "," << y;
    EXPECT_EQ(want.m_Green, shown.m_Green) << what << " at " << x << "," << y;
    EXPECT_EQ(want.m_Blue, shown.m_Blue) << what << " at " << x << "," << y;
}

} // namespace PrivateXvfb
