// A scrolled window with automatic scroll bars on a real X display. The test starts its own Xvfb,
// which picks a free display and reports its number (so that it never races another server for
// one), runs its drawing half again in a child process on that display, and the child compares
// pixels of the root window read back with ImageMagick's "import": the shaded track, a bevel
// pixel of the thumb and the corner square between the two bars.
#include "PrivateXvfb.h"
#include "WindowTestSupport.h"

#include "JScrollBar.h"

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
    // A 16 x 16 texture whose every pixel tells its own coordinates.
    CFrame texture;
    texture.Create(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture.SetPixel(x, y, CPixelColor(x * 16, y * 16, 90, 255));
    m_Theme.m_pTexture = &texture;

    PrivateXvfb::CChildScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.Open());
    CJWindow* root = screen.GetRoot();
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

    ASSERT_NO_FATAL_FAILURE(screen.ShowAndReadBack());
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
    // The bar is at (285, 50) on the screen. A track pixel at (7, 20) of the bar: the sunken face
    // starts its texture one pixel in, then the dark shading covers it.
    screen.ExpectShown(blended(6, 4, CPixelColor(0, 0, 0, 128)), 292, 70, "track");
    // The thumb's top edge at (7, 29): the raised face's texture from its corner, lit.
    screen.ExpectShown(blended(7, 0, CPixelColor(255, 255, 255, 24)), 292, 79, "thumb bevel");
    // The corner square (285, 135) - (300, 150) carries the texture in the window's scrolled
    // coordinates: (291, 140) is (221, 160) there.
    screen.ExpectShown(CPixelColor(13 * 16, 0, 90, 255), 291, 140, "corner");
    screen.ExpectShown(CPixelColor(0, 0, 40, 255), 310, 140, "the root beside the window");

    screen.Close();
    m_Theme.m_pTexture = nullptr;
    PrivateXvfb::MarkPassed(marker);
}

} // namespace
