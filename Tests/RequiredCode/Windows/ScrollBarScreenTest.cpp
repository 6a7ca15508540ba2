// A scrolled window with automatic scroll bars on a real X display. The test starts its own Xvfb,
// which picks a free display and reports its number (so that it never races another server for
// one), runs its drawing half again in a child process on that display, and the child compares
// pixels of the root window read back with ImageMagick's "import": the shaded track, a bevel
// pixel of the thumb and the corner square between the two bars.
#include "WindowTestSupport.h"

#include "JScrollBar.h"
#include "ScreenFrame.h"

#include <SDL.h>
#include <errno.h>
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
#include <vector>

extern char** environ;

using namespace WindowTestSupport;

namespace {

// Set in the child's environment: the file it writes once every comparison passed.
const char* const kChildMarker = "MARLOWIND_SCROLL_SCREEN_MARKER";

bool WaitExitedZero(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool RunImport(const char* path)
{
    const char* argv[] = { "import", "-window", "root", "-depth", "8", path, nullptr };
    pid_t pid;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    return WaitExitedZero(pid);
}

// A binary PPM with a maximum of 255, as "import" writes it; red, green, blue per pixel.
bool ReadPPM(const char* path, int& width, int& height, std::vector<uint8_t>& pixels)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    int maximum = 0;
    bool ok = fscanf(file, "P6 %d %d %d", &width, &height, &maximum) == 3 && fgetc(file) != EOF &&
              maximum == 255 && width > 0 && height > 0 && width <= 4096 && height <= 4096;
    if (ok) {
        pixels.resize(size_t(width) * height * 3);
        ok = fread(pixels.data(), 1, pixels.size(), file) == pixels.size();
    }
    fclose(file);
    return ok;
}

// ---- the parent: a private X server and the child on it ----------------------------------------

TEST(ScrollBarScreen, ScrolledWindowOnXvfb)
{
    if (getenv(kChildMarker))
        GTEST_SKIP() << "the child runs only the drawing half";
    int fds[2];
    ASSERT_EQ(0, pipe(fds));
    const std::string fd = std::to_string(fds[1]);
    const char* serverArgv[] = { "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
                                 "tcp", nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t server = 0;
    const int spawned = posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char* const*>(serverArgv),
                                     environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        GTEST_SKIP() << "Xvfb is not installed";
    }

    // The server writes its display number once it takes connections.
    std::string display;
    pollfd p { fds[0], POLLIN, 0 };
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
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "DISPLAY=", 8) != 0 && strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0)
            variables.push_back(*e);
    variables.push_back("DISPLAY=:" + display);
    variables.push_back(std::string(kChildMarker) + "=" + marker);
    std::vector<char*> childEnvironment;
    for (std::string& v : variables)
        childEnvironment.push_back(&v[0]);
    childEnvironment.push_back(nullptr);
    const char* childArgv[] = { "/proc/self/exe", "--gtest_filter=ScrollBarScreenChild.*", nullptr };
    pid_t child = 0;
    const int started = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, const_cast<char* const*>(childArgv),
                                    childEnvironment.data());
    const bool passed = started == 0 && WaitExitedZero(child);

    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_EQ(0, started);
    EXPECT_TRUE(passed) << "the drawing half failed on display :" << display << " (its output is above)";
    struct stat info;
    EXPECT_EQ(0, stat(marker.c_str(), &info)) << "the drawing half did not run to its end";
}

// ---- the child: draw, show, read back ----------------------------------------------------------

class ScrollBarScreenChild : public CWindowTest
{
};

TEST_F(ScrollBarScreenChild, TrackThumbAndCornerReachTheScreen)
{
    const char* marker = getenv(kChildMarker);
    if (!marker)
        GTEST_SKIP() << "run by ScrollBarScreen.ScrolledWindowOnXvfb on its own display";
    unsetenv("SDL_VIDEODRIVER");
    int result = -1;
    for (int attempt = 0; attempt < 50 && result != 0; ++attempt) {
        if (attempt)
            SDL_Delay(100);
        result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    ASSERT_EQ(0, result) << SDL_GetError();
    CScreenFrame* screen = GetScreenFrame();
    ASSERT_TRUE(screen->SetFullScreen(false)) << SDL_GetError();
    ASSERT_EQ(32, screen->GetBitsPerPixel());

    // A 16 x 16 texture whose every pixel tells its own coordinates.
    CFrame texture;
    texture.Create(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture.SetPixel(x, y, CPixelColor(x * 16, y * 16, 90, 255));
    m_Theme.m_pTexture = &texture;

    CProbeWindow* root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
    root->SetRectXYWH(0, 0, screen->GetWidth(), screen->GetHeight());
    root->m_Fill = true;
    root->m_FillColor = CPixelColor(0, 0, 40, 255);
    CProbeWindow* window = new (__FILE__, __LINE__) CProbeWindow(nullptr, "window");
    window->SetRectXYWH(100, 50, 200, 100);
    root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    window->SetAutoScrollBars(true);
    window->SetContentSize(400, 300);
    window->SetScrollPosition(30, 70);
    CJScrollBar* vertical = window->GetVerticalScrollBar();
    ASSERT_NE(nullptr, vertical);
    ASSERT_NE(nullptr, window->GetHorizontalScrollBar());
    // Track 15 - 70 of the 85-pixel bar; the thumb is 11 long, 14 pixels down for 70 of 215.
    ASSERT_EQ(29, vertical->GetThumbRect().top);

    COffsetClippedProxyFrame frame(screen);
    root->Draw(&frame);
    CRect all;
    all.Set(0, 0, screen->GetWidth(), screen->GetHeight());
    screen->AddDirtyRect(all);
    screen->Flip();
    SDL_Delay(200);
    ASSERT_TRUE(RunImport("shot.ppm")) << "ImageMagick's import is needed";
    int width = 0, height = 0;
    std::vector<uint8_t> shot;
    ASSERT_TRUE(ReadPPM("shot.ppm", width, height, shot));
    auto shown = [&](int x, int y) {
        const uint8_t* p = &shot[(size_t(y) * width + x) * 3];
        return CPixelColor(p[0], p[1], p[2], 255);
    };
    // What a texture pixel becomes under a translucent colour.
    auto blended = [&](int tx, int ty, const CPixelColor& over) {
        CFrame one;
        one.Create(1, 1, 32);
        one.SetPixel(0, 0, CPixelColor(tx * 16, ty * 16, 90, 255));
        CRect r;
        r.Set(0, 0, 1, 1);
        one.FillRect(r, over);
        CPixelColor c;
        one.GetPixelColor(0, 0, c);
        return c;
    };
    auto expectColor = [&](const CPixelColor& expected, int x, int y, const char* what) {
        const CPixelColor c = shown(x, y);
        EXPECT_EQ(expected.m_Red, c.m_Red) << what;
        EXPECT_EQ(expected.m_Green, c.m_Green) << what;
        EXPECT_EQ(expected.m_Blue, c.m_Blue) << what;
    };

    // The bar is at (285, 50) on the screen. A track pixel at (7, 20) of the bar: the sunken face
    // starts its texture one pixel in, then the dark shading covers it.
    expectColor(blended(6, 4, CPixelColor(0, 0, 0, 128)), 292, 70, "track");
    // The thumb's top edge at (7, 29): the raised face's texture from its corner, lit.
    expectColor(blended(7, 0, CPixelColor(255, 255, 255, 24)), 292, 79, "thumb bevel");
    // The corner square (285, 135) - (300, 150) carries the texture in the window's scrolled
    // coordinates: (291, 140) is (221, 160) there.
    expectColor(CPixelColor(13 * 16, 0, 90, 255), 291, 140, "corner");
    expectColor(CPixelColor(0, 0, 40, 255), 310, 140, "the root beside the window");

    delete root;
    m_Theme.m_pTexture = nullptr;
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!HasFailure()) {
        FILE* file = fopen(marker, "w");
        ASSERT_NE(nullptr, file);
        fclose(file);
    }
}

} // namespace
