// A checked check box and a label on a real X display. The test starts its own Xvfb, which picks
// a free display and reports its number, runs its drawing half again in a child process on that
// display, and the child compares pixels of the root window read back with ImageMagick's
// "import" with the same windows drawn into a frame in memory: the tick's two crossing lines, a
// bevel pixel of the box and a pixel of the label's text.
#include "PrivateXvfb.h"
#include "WindowTestSupport.h"

#include "JCheckBox.h"
#include "JStatic.h"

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
    PrivateXvfb::CChildScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.Open());
    CJWindow* root = screen.GetRoot();
    CJCheckBox* box = new (__FILE__, __LINE__) CJCheckBox(root, "Sound effects");
    root->AddChild(box, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    box->MoveTo(100, 50);
    box->SetChecked(1);
    CJStatic* label = new (__FILE__, __LINE__) CJStatic(root, "Volume of the waves");
    root->AddChild(label, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    label->MoveTo(100, 100);
    ASSERT_NO_FATAL_FAILURE(screen.ShowAndReadBack());

    // The tick: two lines crossing the box in the window's background colour.
    const int s = box->GetBoxSize();
    for (int i = 1; i <= s - 2; ++i) {
        screen.ExpectShown(CPixelColor(186, 186, 186, 255), 100 + i, 50 + i, "falling line");
        screen.ExpectShown(CPixelColor(186, 186, 186, 255), 100 + s - 1 - i, 50 + i, "rising line");
    }
    // The sunken bevel's dark left edge, halfway down (between the lines' ends).
    const CPixelColor edge = screen.Expected(100, 50 + s / 2);
    EXPECT_LT(edge.m_Blue, 40) << "darkened in memory";
    screen.ExpectShown(edge, 100, 50 + s / 2, "bevel");
    // The first inked pixel of the label's text.
    int textX = -1;
    int textY = -1;
    for (int y = 100; y < 100 + label->GetHeight() && textX < 0; ++y)
        for (int x = 100; x < 100 + label->GetWidth(); ++x)
            if (screen.Expected(x, y).m_Red > 100) {
                textX = x;
                textY = y;
                break;
            }
    ASSERT_GE(textX, 0) << "the label drew its text in memory";
    screen.ExpectShown(screen.Expected(textX, textY), textX, textY, "text");
    screen.ExpectShown(CPixelColor(0, 0, 40, 255), 90, 45, "the root beside the box");

    screen.Close();
    PrivateXvfb::MarkPassed(marker);
}

} // namespace
