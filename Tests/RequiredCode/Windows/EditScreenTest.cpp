// A text field with a selection and its caret on a real X display. The test starts its own Xvfb
// (as the controls' screen test does), runs its drawing half again in a child process on that
// display, and the child reads the root window back with ImageMagick's "import": a pixel of the
// selection must be the field's shade colour and the caret's column its highlight colour, as
// the same field drawn into a frame in memory has them.
#include "PrivateXvfb.h"
#include "WindowTestSupport.h"

#include "JEdit.h"
#include "ScreenFrame.h"
#include "ScreenWindow.h"

#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace WindowTestSupport;

namespace {

// Set in the child's environment: the file it writes once every comparison passed.
const char* const kChildMarker = "MARLOWIND_EDIT_SCREEN_MARKER";

TEST(EditScreen, SelectionAndCaretOnXvfb)
{
    PrivateXvfb::RunChildOnPrivateDisplay("EditScreenChild.*", kChildMarker);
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
    const char* marker = PrivateXvfb::GetChildMarker(kChildMarker);
    if (!marker)
        GTEST_SKIP() << "run by EditScreen.SelectionAndCaretOnXvfb on its own display";
    ASSERT_EQ(0, PrivateXvfb::OpenVideo()) << SDL_GetError();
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
    PrivateXvfb::MarkPassed(marker);
}

} // namespace
