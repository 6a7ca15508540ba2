// The video options dialog on a real X display. The test starts its own Xvfb and runs its
// drawing half again in a child process on that display; the child shows the dialog on the
// screen frame and reads the root window back with ImageMagick's "import": the slider's thumb
// bevel, the selected tab and a label pixel must be what the same dialog drawn into a frame in
// memory has there. Then the slider goes to its end, and a plain blit of a known picture must
// reach the display brighter than before.
#include "PrivateXvfb.h"
#include "WindowTestSupport.h"

#include "BlitNormal.h"
#include "JSlider.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "OptionsFile.h"
#include "ScreenFrame.h"
#include "VideoOptions.h"


using namespace WindowTestSupport;

namespace {

const char* const kChildMarker = "MARLOWIND_VIDEO_OPTIONS_SCREEN_MARKER";
const int kKeyEnd = 14;

TEST(VideoOptionsScreen, DialogAndBrightnessOnXvfb)
{
    PrivateXvfb::RunChildOnPrivateDisplay("VideoOptionsScreenChild.*", kChildMarker);
}

// ---- the child: draw, show, read back ----------------------------------------------------------

uint32_t RGB(const CPixelColor& c)
{
    return uint32_t(c.m_Red) << 16 | uint32_t(c.m_Green) << 8 | c.m_Blue;
}

// A known picture drawn through the plain blit, which the screen brightens and a frame in
// memory does not.
class CKnownPicture : public CJWindow
{
public:
    explicit CKnownPicture(CJWindow* parent) : CJWindow(parent, "known")
    {
        m_Picture.Create(40, 30, 32);
        m_Picture.Fill(CPixelColor(100, 80, 60, 255));
        SetSize(40, 30);
    }
    void Draw(COffsetClippedProxyFrame* frame) override
    {
        frame->BlitAt(&m_Picture, 0, 0, &CBlitNormal::SInstance());
        CJWindow::Draw(frame);
    }

    CFrame m_Picture;
};

class VideoOptionsScreenChild : public CWindowTest
{
};

TEST_F(VideoOptionsScreenChild, TheDialogReachesTheScreenAndTheSliderBrightensIt)
{
    const char* marker = PrivateXvfb::GetChildMarker(kChildMarker);
    if (!marker)
        GTEST_SKIP() << "run by VideoOptionsScreen.DialogAndBrightnessOnXvfb on its own display";
    PrivateXvfb::CChildScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.Open());
    CJWindow* root = screen.GetRoot();
    CKnownPicture* known = new (__FILE__, __LINE__) CKnownPicture(root);
    root->AddChild(known, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    known->MoveTo(10, 10);
    CVideoOptions* dialog = new (__FILE__, __LINE__) CVideoOptions(root);
    root->AddChild(dialog, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    ASSERT_NO_FATAL_FAILURE(screen.ShowAndReadBack());

    // The thumb's raised bevel: its light top edge, where the slider's groove does not reach,
    // and its dark right edge.
    CJSlider* slider = dialog->GetBrightnessSlider();
    const CRect sliderRect = slider->GetAbsoluteRect();
    CRect thumb = slider->GetThumbRect(slider->GetWidth(), slider->GetHeight());
    const int thumbX = sliderRect.left + thumb.left, thumbY = sliderRect.top + thumb.top;
    EXPECT_NE(RGB(screen.Expected(thumbX + 2, thumbY)), RGB(screen.Expected(thumbX + thumb.GetWidth() + 2, thumbY)))
        << "the bevel differs from the slider's background beside it";
    screen.ExpectShown(screen.Expected(thumbX + 2, thumbY), thumbX + 2, thumbY, "thumb bevel, top");
    const int rightEdge = sliderRect.left + thumb.right - 1;
    screen.ExpectShown(screen.Expected(rightEdge, thumbY + 3), rightEdge, thumbY + 3, "thumb bevel, right");

    // The selected tab stands one row above the other one.
    CJTabControl* tabs = dialog->GetTabControl();
    const CRect tabsRect = tabs->GetAbsoluteRect();
    const int generalX = tabsRect.left + tabs->GetTabRect(0).left + 4;
    const int infoX = tabsRect.left + tabs->GetTabRect(1).left + 4;
    const int tabY = tabsRect.top + tabs->GetTabRect(0).top;
    EXPECT_NE(RGB(screen.Expected(generalX, tabY)), RGB(screen.Expected(infoX, tabY)))
        << "only the selected tab reaches the strip's top row";
    screen.ExpectShown(screen.Expected(generalX, tabY), generalX, tabY, "selected tab");
    screen.ExpectShown(screen.Expected(infoX, tabY), infoX, tabY, "the other tab's top row");

    // The darkest pixel of the label's text.
    const CRect labelRect = dialog->GetBrightnessLabel()->GetAbsoluteRect();
    int inkX = labelRect.left, inkY = labelRect.top, inkSum = 3 * 255 + 1;
    for (int y = labelRect.top; y < labelRect.bottom; ++y) {
        for (int x = labelRect.left; x < labelRect.right; ++x) {
            const CPixelColor c = screen.Expected(x, y);
            const int sum = c.m_Red + c.m_Green + c.m_Blue;
            if (sum < inkSum) {
                inkSum = sum;
                inkX = x;
                inkY = y;
            }
        }
    }
    EXPECT_LT(inkSum, 200) << "the label's text is dark";
    screen.ExpectShown(screen.Expected(inkX, inkY), inkX, inkY, "label text");

    // At the brightness of 1 the plain blit shows the picture as it is.
    const CPixelColor original(100, 80, 60, 255);
    screen.ExpectShown(original, 20, 20, "the known picture");

    // The slider's end: stored, applied to the screen, and the same blit comes out brighter.
    ASSERT_EQ(1, slider->HandleKeyDown(kKeyEnd));
    EXPECT_EQ(99u, slider->GetValue());
    EXPECT_EQ(1.495f, GetOptionsFile().ReadFloat("Screen Brightness", 0.0f));
    EXPECT_EQ(1.495f, screen.GetScreen()->GetBrightness());
    ASSERT_NO_FATAL_FAILURE(screen.ShowAndReadBack());
    const CPixelColor brighter = screen.Shown(20, 20);
    EXPECT_GT(brighter.m_Red, original.m_Red);
    EXPECT_GT(brighter.m_Green, original.m_Green);
    EXPECT_GT(brighter.m_Blue, original.m_Blue);
    screen.ExpectShown(brighter, 49, 39, "the whole picture alike");
    screen.ExpectShown(screen.Expected(5, 5), 5, 5, "the root's fill, which is no blit");
    // The thumb moved to the end of the track.
    thumb = slider->GetThumbRect(slider->GetWidth(), slider->GetHeight());
    EXPECT_EQ(slider->GetWidth(), thumb.right);
    const int movedX = sliderRect.left + thumb.left + 2;
    screen.ExpectShown(screen.Expected(movedX, thumbY), movedX, thumbY, "moved thumb bevel");

    screen.Close();
    PrivateXvfb::MarkPassed(marker);
}

} // namespace
