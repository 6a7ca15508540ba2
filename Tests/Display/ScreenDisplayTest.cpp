// The screen on a real X display (run under Xvfb by their own ctest entries, a 24-bit root for
// ScreenDisplayTest and a 15-bit one for ScreenDisplay555Test): what Flip shows is read back from
// the root window with ImageMagick's "import" and compared pixel by pixel.
#include "BlitNormal.h"
#include "DisplayTestSupport.h"
#include "Frame.h"
#include "ScreenFrame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace DisplayTestSupport;

void MakePicture(CFrame& picture)
{
    picture.Create(100, 100, 32);
    for (int i = 0; i < 100 * 100; ++i) {
        uint8_t* p = picture.GetPixels() + i * 4;
        p[0] = 100, p[1] = 50, p[2] = 220, p[3] = 255;
    }
}

TEST(ScreenDisplayTest, FlipShowsTheFillAndTheBrightenedBlitButNotAnUnrecordedPixel)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    CScreenFrame* screen = GetScreenFrame();
    screen->Flip();                     // the new mode's first picture, which is shown whole

    CRect area;
    area.Set(0, 0, 200, 200);
    screen->FillRect(area, CPixelColor(255, 0, 0, 255));
    CFrame picture;
    MakePicture(picture);
    screen->SetBrightness(1.5f);
    screen->BlitAt(&picture, 300, 300, &CBlitNormal::SInstance());
    screen->SetPixel(600, 500, CPixelColor(255, 255, 255, 255));
    CShot shot;
    ASSERT_NO_FATAL_FAILURE(FlipAndTakeShot(shot));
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

// Random pixels in areas of odd widths and places: each one shown reaches the display in its own
// colour, and nothing outside the recorded areas is shown.
TEST(ScreenDisplayTest, EveryPixelOfTheRecordedAreasReachesTheDisplayInItsColour)
{
    OpenX11Window(32);
    if (HasFatalFailure())
        return;
    CScreenFrame* screen = GetScreenFrame();
    screen->Flip();                     // the first picture, black, shown whole

    std::mt19937 random(64);
    screen->Lock();
    for (int y = 0; y < screen->GetHeight(); ++y) {
        uint8_t* row = screen->GetPixels() + size_t(y) * screen->GetStride() * 4;
        for (int x = 0; x < screen->GetWidth() * 4; x += 4) {
            const uint32_t value = random();
            row[x] = uint8_t(value), row[x + 1] = uint8_t(value >> 8), row[x + 2] = uint8_t(value >> 16);
            row[x + 3] = uint8_t(value >> 24);
        }
    }
    std::vector<CRect> areas(5);
    areas[0].Set(0, 0, 1, 1);
    areas[1].Set(3, 10, 40, 33);
    areas[2].Set(101, 200, 108, 260);
    areas[3].Set(250, 400, 800, 403);
    areas[4].Set(777, 550, 800, 600);
    for (const CRect& area : areas)
        screen->AddDirtyRect(area);
    CShot shot;
    ASSERT_NO_FATAL_FAILURE(FlipAndTakeShot(shot));
    int wrong = 0;
    for (const CRect& area : areas)
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                const uint8_t* p = screen->GetPixels() + size_t(y) * screen->GetStride() * 4 + x * 4;
                const uint32_t expected = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
                if (shot.At(x, y) != expected && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << shot.At(x, y) << " for " << expected;
            }
    EXPECT_EQ(0, wrong);
    for (const auto& outside : { std::make_pair(1, 0), std::make_pair(40, 10), std::make_pair(108, 200),
                                 std::make_pair(249, 400), std::make_pair(776, 599) })
        EXPECT_EQ(0x000000u, shot.At(outside.first, outside.second)) << outside.first << "," << outside.second;
    screen->Unlock();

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
    CShot shot;
    ASSERT_NO_FATAL_FAILURE(FlipAndTakeShot(shot));
    ExpectNear(0x6432DCu, shot.At(50, 50));
    ExpectNear(0xA472FFu, shot.At(350, 350));
    EXPECT_EQ(0x000000u, shot.At(200, 200));

    DestroyScreenFrame();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
