// A checked check box and a label on a real X display. The test starts its own Xvfb, which picks
// a free display and reports its number, runs its drawing half again in a child process on that
// display, and the child compares pixels of the root window read back with ImageMagick's
// "import" with the same windows drawn into a frame in memory: the tick's two crossing lines, a
// bevel pixel of the box and a pixel of the label's text.
#include "WindowTestSupport.h"

#include "JCheckBox.h"
#include "JStatic.h"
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
const char* const kChildMarker = "MARLOWIND_CONTROLS_SCREEN_MARKER";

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

TEST(ControlsScreen, CheckBoxAndLabelOnXvfb)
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
    const std::string marker = std::string(cwd) + "/controls-screen-child-passed";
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
    const char* childArgv[] = { "/proc/self/exe", "--gtest_filter=ControlsScreenChild.*", nullptr };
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

class ControlsScreenChild : public CWindowTest
{
};

TEST_F(ControlsScreenChild, TickBevelAndTextReachTheScreen)
{
    const char* marker = getenv(kChildMarker);
    if (!marker)
        GTEST_SKIP() << "run by ControlsScreen.CheckBoxAndLabelOnXvfb on its own display";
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

    CProbeWindow* root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
    root->SetRectXYWH(0, 0, screen->GetWidth(), screen->GetHeight());
    root->m_Fill = true;
    root->m_FillColor = CPixelColor(0, 0, 40, 255);
    CJCheckBox* box = new (__FILE__, __LINE__) CJCheckBox(root, "Sound effects");
    root->AddChild(box, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    box->MoveTo(100, 50);
    box->SetChecked(1);
    CJStatic* label = new (__FILE__, __LINE__) CJStatic(root, "Volume of the waves");
    root->AddChild(label, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    label->MoveTo(100, 100);

    // The same tree drawn into memory tells what each pixel must be.
    CFrame expected;
    expected.Create(screen->GetWidth(), screen->GetHeight(), 32);
    {
        COffsetClippedProxyFrame memory(&expected);
        root->Draw(&memory);
    }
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
    ASSERT_GE(width, 400);
    ASSERT_GE(height, 200);
    auto expectColor = [&](const CPixelColor& want, int x, int y, const char* what) {
        const uint8_t* p = &shot[(size_t(y) * width + x) * 3];
        EXPECT_EQ(want.m_Red, p[0]) << what << " at " << x << "," << y;
        EXPECT_EQ(want.m_Green, p[1]) << what << " at " << x << "," << y;
        EXPECT_EQ(want.m_Blue, p[2]) << what << " at " << x << "," << y;
    };
    auto memoryColor = [&](int x, int y) {
        CPixelColor c;
        expected.GetPixelColor(x, y, c);
        return c;
    };

    // The tick: two lines crossing the box in the window's background colour.
    const int s = box->GetBoxSize();
    for (int i = 1; i <= s - 2; ++i) {
        expectColor(CPixelColor(186, 186, 186, 255), 100 + i, 50 + i, "falling line");
        expectColor(CPixelColor(186, 186, 186, 255), 100 + s - 1 - i, 50 + i, "rising line");
    }
    // The sunken bevel's dark left edge, halfway down (between the lines' ends).
    const CPixelColor edge = memoryColor(100, 50 + s / 2);
    EXPECT_LT(edge.m_Blue, 40) << "darkened in memory";
    expectColor(edge, 100, 50 + s / 2, "bevel");
    // The first inked pixel of the label's text.
    int textX = -1;
    int textY = -1;
    for (int y = 100; y < 100 + label->GetHeight() && textX < 0; ++y)
        for (int x = 100; x < 100 + label->GetWidth(); ++x)
            if (memoryColor(x, y).m_Red > 100) {
                textX = x;
                textY = y;
                break;
            }
    ASSERT_GE(textX, 0) << "the label drew its text in memory";
    expectColor(memoryColor(textX, textY), textX, textY, "text");
    expectColor(CPixelColor(0, 0, 40, 255), 90, 45, "the root beside the box");

    delete root;
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!HasFailure()) {
        FILE* file = fopen(marker, "w");
        ASSERT_NE(nullptr, file);
        fclose(file);
    }
}

} // namespace
