// The drawn mouse cursor on the screen frame of a real X display (run under Xvfb by its own ctest
// entry, a 24-bit root): its frame lands with the hot spot on the mouse, its transparent pixels
// leave the picture under it, and Flip shows it without any other call marking its area.
#include "DisplayTestSupport.h"

#include "MouseState.h"
#include "Sequence.h"

#include <memory>

using namespace DisplayTestSupport;

namespace {

TEST(CursorDisplayTest, TheCursorIsShownWithItsHotSpotOnTheMouse)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    CScreenFrame* screen = GetScreenFrame();
    CRect whole;
    whole.Set(0, 0, 800, 600);
    screen->FillRect(whole, CPixelColor(0, 0, 90, 255));
    screen->Flip();

    // 4 x 3, yellow, the hot spot at (2, 1), the upper-left pixel transparent.
    CFrame* arrow = new (__FILE__, __LINE__) CFrame;
    arrow->Create(4, 3, 32);
    arrow->Fill(CPixelColor(255, 255, 0, 255));
    arrow->SetPixel(0, 0, CPixelColor(255, 0, 0, 0));
    arrow->SetOffset(-2, -1);
    std::unique_ptr<CSequence> cursor(new (__FILE__, __LINE__) CSequence);
    cursor->ResetToDefaults();
    cursor->AddFrame(arrow, false, false);

    CMouseState* mouse = GetMouseState();
    mouse->SetCursorSequence(cursor.get(), 1, 0);
    mouse->OnMouseMoved(300, 200);
    mouse->ShowCursor();
    CRect area;
    ASSERT_TRUE(mouse->GetCursorRect(area));
    mouse->DrawCursor(screen);
    EXPECT_EQ(1, screen->GetDirtyRectCount()) << "the cursor's blit marks its own area";
    screen->Flip();
    SDL_Delay(200);
    mouse->HideCursor();
    mouse->SetCursorSequence(nullptr, 1, 0);

    ASSERT_TRUE(RunImport("shot.ppm")) << "ImageMagick's import is needed";
    CShot shot;
    ASSERT_TRUE(ReadPPM("shot.ppm", shot));
    EXPECT_EQ(298, area.left);
    EXPECT_EQ(199, area.top);
    EXPECT_EQ(302, area.right);
    EXPECT_EQ(202, area.bottom);
    for (int y = 198; y < 203; ++y)
        for (int x = 297; x < 303; ++x) {
            const bool inside = x >= 298 && x < 302 && y >= 199 && y < 202 && !(x == 298 && y == 199);
            EXPECT_EQ(inside ? 0xFFFF00u : 0x00005Au, shot.At(x, y)) << x << "," << y;
        }

    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
