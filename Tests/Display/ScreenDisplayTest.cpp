// The screen on a real X display (run under Xvfb by their own ctest entries, a 24-bit root for
// ScreenDisplayTest and a 15-bit one for ScreenDisplay555Test): what Flip shows is read back from
// the root window with ImageMagick's "import" and compared pixel by pixel.
#include "BlitNormal.h"
#include "Frame.h"
#include "ScreenFrame.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct CShot
{
    int                     m_Width = 0;
    int                     m_Height = 0;
    std::vector<uint8_t>    m_Pixels;       // red, green, blue per pixel

    uint32_t At(int x, int y) const
    {
        const uint8_t* p = &m_Pixels[(size_t(y) * m_Width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
};

bool RunImport(const char* path)
{
    const char* argv[] = { "import", "-window", "root", "-depth", "8", path, nullptr };
    pid_t pid;
    if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A binary PPM with a maximum of 255, as "import" writes it.
bool ReadPPM(const char* path, CShot& shot)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return false;
    int maximum = 0;
    const bool header = fscanf(file, "P6 %d %d %d", &shot.m_Width, &shot.m_Height, &maximum) == 3 &&
                        fgetc(file) != EOF && maximum == 255 && shot.m_Width > 0 && shot.m_Height > 0 &&
                        shot.m_Width <= 4096 && shot.m_Height <= 4096;
    if (header) {
        shot.m_Pixels.resize(size_t(shot.m_Width) * shot.m_Height * 3);
        const bool read = fread(shot.m_Pixels.data(), 1, shot.m_Pixels.size(), file) == shot.m_Pixels.size();
        fclose(file);
        return read;
    }
    fclose(file);
    return false;
}

// The display is Xvfb's, never the dummy driver of the unit tests.
void OpenX11Window(uint32_t depth)
{
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_NE(nullptr, getenv("DISPLAY")) << "run under xvfb-run";
    // On a loaded machine the new server may not take connections at once.
    int result = -1;
    for (int attempt = 0; attempt < 50 && result != 0; ++attempt) {
        if (attempt)
            SDL_Delay(100);
        result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    ASSERT_EQ(0, result) << SDL_GetError();
    char driver[32] = "";
    SDL_VideoDriverName(driver, sizeof(driver));
    ASSERT_STREQ("x11", driver);
    // What the game base builds before anything is drawn.
    CBlitType::SInitTables();
    SetFrameBitDepth(depth);
    ASSERT_TRUE(GetScreenFrame()->SetFullScreen(false)) << SDL_GetError();
    ASSERT_EQ(int(depth), GetScreenFrame()->GetBitsPerPixel());
}

void MakePicture(CFrame& picture)
{
    picture.Create(100, 100, 32);
    for (int i = 0; i < 100 * 100; ++i) {
        uint8_t* p = picture.GetPixels() + i * 4;
        p[0] = 100, p[1] = 50, p[2] = 220, p[3] = 255;
    }
}

void ExpectNear(uint32_t expected, uint32_t shown)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int e = int(expected >> shift & 0xFF), s = int(shown >> shift & 0xFF);
        EXPECT_NEAR(e, s, 8) << std::hex << "expected " << expected << ", shown " << shown;
    }
}

TEST(ScreenDisplayTest, FlipShowsTheFillAndTheBrightenedBlitButNotAnUnrecordedPixel)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    CScreenFrame* screen = GetScreenFrame();

    CRect area;
    area.Set(0, 0, 200, 200);
    screen->FillRect(area, CPixelColor(255, 0, 0, 255));
    CFrame picture;
    MakePicture(picture);
    screen->SetBrightness(1.5f);
    screen->BlitAt(&picture, 300, 300, &CBlitNormal::SInstance());
    screen->SetPixel(600, 500, CPixelColor(255, 255, 255, 255));
    screen->Flip();
    SDL_Delay(200);

    ASSERT_TRUE(RunImport("shot.ppm")) << "ImageMagick's import is needed";
    CShot shot;
    ASSERT_TRUE(ReadPPM("shot.ppm", shot));
    ASSERT_EQ(1024, shot.m_Width);
    ASSERT_EQ(768, shot.m_Height);
    EXPECT_EQ(0xFF0000u, shot.At(0, 0));
    EXPECT_EQ(0xFF0000u, shot.At(199, 199));
    EXPECT_EQ(0x000000u, shot.At(200, 200));
    // 100, 50 and 220 each brightened by 64, saturating.
    EXPECT_EQ(0xA472FFu, shot.At(300, 300));
    EXPECT_EQ(0xA472FFu, shot.At(399, 399));
    EXPECT_EQ(0x000000u, shot.At(400, 400));
    EXPECT_EQ(0x000000u, shot.At(600, 500)) << "a pixel drawn without a dirty rectangle is not shown";

    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// A 16-bit mode on a 15-bit display is 5-5-5: plain blits go through the 5-5-5 copies, the
// brightened ones included.
TEST(ScreenDisplay555Test, A555DisplayTakesThe555CopiesOfPlainBlits)
{
    OpenX11Window(16);
    if (HasFatalFailure())
        return;
    CScreenFrame* screen = GetScreenFrame();
    ASSERT_FALSE(screen->IsGreen6());
    EXPECT_EQ(0x03E0u, screen->GetVideoSurface()->format->Gmask);

    CFrame picture;
    MakePicture(picture);
    screen->BlitAt(&picture, 0, 0, &CBlitNormal::SInstance());
    screen->SetBrightness(1.5f);
    screen->BlitAt(&picture, 300, 300, &CBlitNormal::SInstance());
    screen->Flip();
    SDL_Delay(200);

    ASSERT_TRUE(RunImport("shot.ppm")) << "ImageMagick's import is needed";
    CShot shot;
    ASSERT_TRUE(ReadPPM("shot.ppm", shot));
    ExpectNear(0x6432DCu, shot.At(50, 50));
    ExpectNear(0xA472FFu, shot.At(350, 350));
    EXPECT_EQ(0x000000u, shot.At(200, 200));

    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
