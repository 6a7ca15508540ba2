// A tool tip of the root window on a real X display (run under Xvfb by its own ctest entry): the
// tree and the tip are drawn into the screen frame, flipped, and read back from the root window
// with ImageMagick's "import".
#include "BlitType.h"
#include "Font.h"
#include "FontTestSupport.h"
#include "Frame.h"
#include "JWindow.h"
#include "ScreenFrame.h"
#include "ScreenWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace {

// The root window's picture, read as RGB bytes from a binary PPM written by "import".
struct CRootShot
{
    int                     m_Width = 0;
    int                     m_Height = 0;
    std::vector<uint8_t>    m_Pixels;

    uint32_t At(int x, int y) const
    {
        const uint8_t* p = &m_Pixels[(size_t(y) * m_Width + x) * 3];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    bool Take(const char* path)
    {
        const char* argv[] = { "import", "-window", "root", "-depth", "8", path, nullptr };
        pid_t pid;
        if (posix_spawnp(&pid, "import", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
            return false;
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return false;
        FILE* file = fopen(path, "rb");
        if (!file)
            return false;
        int maximum = 0;
        bool ok = fscanf(file, "P6 %d %d %d", &m_Width, &m_Height, &maximum) == 3 && fgetc(file) != EOF &&
                  maximum == 255 && m_Width > 0 && m_Height > 0 && m_Width <= 4096 && m_Height <= 4096;
        if (ok) {
            m_Pixels.resize(size_t(m_Width) * m_Height * 3);
            ok = fread(m_Pixels.data(), 1, m_Pixels.size(), file) == m_Pixels.size();
        }
        fclose(file);
        return ok;
    }
};

TEST(ToolTipDisplayTest, TheTipShowsItsFillAndOutline)
{
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_NE(nullptr, getenv("DISPLAY")) << "run under xvfb-run";
    int result = -1;
    for (int attempt = 0; attempt < 50 && result != 0; ++attempt) {
        if (attempt)
            SDL_Delay(100);
        result = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    ASSERT_EQ(0, result) << SDL_GetError();
    CBlitType::SInitTables();
    SetFrameBitDepth(32);
    ASSERT_TRUE(GetScreenFrame()->SetFullScreen(false)) << SDL_GetError();

    FontTestSupport::PutFontFile("!default.ttf");
    RegisterFontFiles();
    CFont* font = new (__FILE__, __LINE__) CFont;
    font->SetPointSize(12.0f);

    {
        CScreenWindow root(GetScreenFrame(), font);
        CJWindow* source = new (__FILE__, __LINE__) CJWindow(nullptr, "source");
        source->SetRectXYWH(0, 0, 50, 50);
        root.AddChild(source, ePlaceNone);
        source->SetTextColor(250, 240, 120);
        source->SetHighlightColor(CPixelColor(20, 60, 200, 255));
        source->ShowToolTip(0, CJString("A tip on the screen"), 300, 200);
        CRect tip;
        ASSERT_TRUE(root.GetToolTipRect(tip));
        root.DrawTree();
        GetScreenFrame()->Flip();
        SDL_Delay(200);

        CRootShot shot;
        ASSERT_TRUE(shot.Take("tip.ppm")) << "ImageMagick's import is needed";
        // The rectangle is the tip grown by 1: its edge pixels are fill, one further out outline.
        EXPECT_EQ(0xFAF078u, shot.At(tip.left, tip.top));
        EXPECT_EQ(0xFAF078u, shot.At(tip.right - 1, tip.bottom - 1));
        EXPECT_EQ(0x143CC8u, shot.At(tip.left - 1, tip.top - 1));
        EXPECT_EQ(0x143CC8u, shot.At(tip.right, (tip.top + tip.bottom) / 2));
        EXPECT_EQ(0x000000u, shot.At(tip.right + 1, tip.bottom + 1));
        int glyphPixels = 0;
        for (int y = tip.top + 1; y < tip.bottom - 1; ++y)
            for (int x = tip.left + 1; x < tip.right - 1; ++x)
                glyphPixels += shot.At(x, y) != 0xFAF078u;
        EXPECT_GT(glyphPixels, 20) << "the text is drawn over the fill";
    }
    delete font;
    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
