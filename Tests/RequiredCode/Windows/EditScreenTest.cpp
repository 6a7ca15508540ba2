// A text field with a selection and its caret on a real X display. The test starts its own Xvfb
// (as the controls' screen test does), runs its drawing half again in a child process on that
// display, and the child reads the root window back with ImageMagick's "import": a pixel of the
// selection must be the field's shade colour and the caret's column its highlight colour, as
// the same field drawn into a frame in memory has them.
#include "WindowTestSupport.h"

#include "JEdit.h"
#include "ScreenFrame.h"
#include "ScreenWindow.h"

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
const char* const kChildMarker = "MARLOWIND_EDIT_SCREEN_MARKER";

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

TEST(EditScreen, SelectionAndCaretOnXvfb)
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
    const std::string marker = std::string(cwd) + "/edit-screen-child-passed";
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
    const char* childArgv[] = { "/proc/self/exe", "--gtest_filter=EditScreenChild.*", nullptr };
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

// The caret blinks with bit 256 of the clock: held set, it is drawn.
uint32_t CaretShownClock()
{
    return 256 * 7;
}

class EditScreenChild : public CWindowTest
{
};

TEST_F(EditScreenChild, SelectionAndCaretReachTheScreen)
{
    const char* marker = getenv(kChildMarker);
    if (!marker)
        GTEST_SKIP() << "run by EditScreen.SelectionAndCaretOnXvfb on its own display";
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
    SetScreenWindowClock(CaretShownClock);

    CProbeWindow* root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
    root->SetRectXYWH(0, 0, screen->GetWidth(), screen->GetHeight());
    root->m_Fill = true;
    root->m_FillColor = CPixelColor(0, 0, 40, 255);
    CJEdit* edit = new (__FILE__, __LINE__) CJEdit(root, CJString("MMMMMM"));
    root->AddChild(edit, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    edit->MoveTo(100, 50);
    edit->SetShadeColor(30, 200, 60);
    edit->SetHighlightColor(CPixelColor(240, 20, 20, 255));
    edit->SetFocus(true);
    edit->SetCaret(1, 1);
    edit->SetCaret(4, 2);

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

    // The text area starts one pixel inside the field; the selection covers characters 1 to 4
    // over the area's full height, its top row above every glyph.
    CFont* font = edit->GetFont();
    const int areaLeft = 100 + 1;
    const int areaTop = 50 + 1;
    const int selectionX = areaLeft + font->GetTextWidth(CJString("M")) + 1;
    const int caretX = areaLeft + font->GetTextWidth(CJString("MMMM"));
    const CPixelColor shade(30, 200, 60, 255);
    const CPixelColor highlight(240, 20, 20, 255);
    EXPECT_EQ(shade.m_Green, memoryColor(selectionX, areaTop).m_Green) << "the selection in memory";
    EXPECT_EQ(highlight.m_Red, memoryColor(caretX, 50 + edit->GetHeight() / 2).m_Red) << "the caret in memory";
    expectColor(shade, selectionX, areaTop, "selection");
    for (int y = areaTop; y < 50 + edit->GetHeight() - 1; ++y)
        expectColor(highlight, caretX, y, "caret column");
    expectColor(CPixelColor(0, 0, 40, 255), 90, 45, "the root beside the field");

    delete root;
    SetScreenWindowClock(nullptr);
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!HasFailure()) {
        FILE* file = fopen(marker, "w");
        ASSERT_NE(nullptr, file);
        fclose(file);
    }
}

} // namespace
