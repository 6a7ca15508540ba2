// A checked check box and a label on a real X display. The test starts its own Xvfb, which picks
// a free display and reports its number, runs its drawing half again in a child process on that
// display, and the child compares pixels of the root window read back with ImageMagick's
// "import" with the same windows drawn into a frame in memory: the tick's two crossing lines, a
// bevel pixel of the box and a pixel of the label's text.
#include "PrivateXvfb.h"
#include "WindowTestSupport.h"

#include "JCheckBox.h"
#include "JStatic.h"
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
const char* const kChildMarker = "MARLOWIND_CONTROLS_SCREEN_MARKER";

TEST(ControlsScreen, CheckBoxAndLabelOnXvfb)
{
    PrivateXvfb::RunChildOnPrivateDisplay("ControlsScreenChild.*", kChildMarker);
}

// ---- the child: draw, show, read back ----------------------------------------------------------

class ControlsScreenChild : public CWindowTest
{
};

TEST_F(ControlsScreenChild, TickBevelAndTextReachTheScreen)
{
    const char* marker = PrivateXvfb::GetChildMarker(kChildMarker);
    if (!marker)
        GTEST_SKIP() << "run by ControlsScreen.CheckBoxAndLabelOnXvfb on its own display";
    ASSERT_EQ(0, PrivateXvfb::OpenVideo()) << SDL_GetError();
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
    ASSERT_TRUE(PrivateXvfb::RunImport("shot.ppm")) << "ImageMagick's import is needed";
    int width = 0, height = 0;
    std::vector<uint8_t> shot;
    ASSERT_TRUE(PrivateXvfb::ReadPPM("shot.ppm", width, height, shot));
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
    PrivateXvfb::MarkPassed(marker);
}

} // namespace
