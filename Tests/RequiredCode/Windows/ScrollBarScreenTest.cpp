// A scrolled window with automatic scroll bars on a real X display. The test starts its own Xvfb,
// which picks a free display and reports its number (so that it never races another server for
// one), runs its drawing half again in a child process on that display, and the child compares
// pixels of the root window read back with ImageMagick's "import": the shaded track, a bevel
// pixel of the thumb and the corner square between the two bars.
#include "PrivateXvfb.h"
#include "WindowTestSupport.h"

#include "JScrollBar.h"
#include "ScreenFrame.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

using namespace WindowTestSupport;

namespace {

// Set in the child's environment: the file it writes once every comparison passed.
const char* const kChildMarker = "MARLOWIND_SCROLL_SCREEN_MARKER";

TEST(ScrollBarScreen, ScrolledWindowOnXvfb)
{
    PrivateXvfb::RunChildOnPrivateDisplay("ScrollBarScreenChild.*", kChildMarker);
}

// ---- the child: draw, show, read back ----------------------------------------------------------

class ScrollBarScreenChild : public CWindowTest
{
};

TEST_F(ScrollBarScreenChild, TrackThumbAndCornerReachTheScreen)
{
    const char* marker = PrivateXvfb::GetChildMarker(kChildMarker);
    if (!marker)
        GTEST_SKIP() << "run by ScrollBarScreen.ScrolledWindowOnXvfb on its own display";
    ASSERT_EQ(0, PrivateXvfb::OpenVideo()) << SDL_GetError();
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
    ASSERT_TRUE(PrivateXvfb::RunImport("shot.ppm")) << "ImageMagick's import is needed";
    int width = 0, height = 0;
    std::vector<uint8_t> shot;
    ASSERT_TRUE(PrivateXvfb::ReadPPM("shot.ppm", width, height, shot));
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
    PrivateXvfb::MarkPassed(marker);
}

} // namespace
