// A text field with a selection and its caret on a real X display. The test starts its own Xvfb
// (as the controls' screen test does), runs its drawing half again in a child process on that
// display, and the child reads the root window back with ImageMagick's "import": a pixel of the
// selection must be the field's shade colour and the caret's column its highlight colour, as
// the same field drawn into a frame in memory has them.
#include "PrivateXvfb.h"
#include "WindowTestSupport.h"

#include "JEdit.h"
#include "ScreenWindow.h"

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
    PrivateXvfb::CChildScreen screen;
    ASSERT_NO_FATAL_FAILURE(screen.Open());
    SetScreenWindowClock(CaretShownClock);
    CJWindow* root = screen.GetRoot();
    CJEdit* edit = new (__FILE__, __LINE__) CJEdit(root, CJString("MMMMMM"));
    root->AddChild(edit, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    edit->MoveTo(100, 50);
    edit->SetShadeColor(30, 200, 60);
    edit->SetHighlightColor(CPixelColor(240, 20, 20, 255));
    edit->SetFocus(true);
    edit->SetCaret(1, 1);
    edit->SetCaret(4, 2);

    ASSERT_NO_FATAL_FAILURE(screen.ShowAndReadBack());

    // The text area starts one pixel inside the field; the selection covers characters 1 to 4
    // over the area's full height, its top row above every glyph.
    CFont* font = edit->GetFont();
    const int areaLeft = 100 + 1;
    const int areaTop = 50 + 1;
    const int selectionX = areaLeft + font->GetTextWidth(CJString("M")) + 1;
    const int caretX = areaLeft + font->GetTextWidth(CJString("MMMM"));
    const CPixelColor shade(30, 200, 60, 255);
    const CPixelColor highlight(240, 20, 20, 255);
    EXPECT_EQ(shade.m_Green, screen.Expected(selectionX, areaTop).m_Green) << "the selection in memory";
    EXPECT_EQ(highlight.m_Red, screen.Expected(caretX, 50 + edit->GetHeight() / 2).m_Red) << "the caret in memory";
    screen.ExpectShown(shade, selectionX, areaTop, "selection");
    for (int y = areaTop; y < 50 + edit->GetHeight() - 1; ++y)
        screen.ExpectShown(highlight, caretX, y, "caret column");
    screen.ExpectShown(CPixelColor(0, 0, 40, 255), 90, 45, "the root beside the field");

    screen.Close();
    SetScreenWindowClock(nullptr);
    PrivateXvfb::MarkPassed(marker);
}

} // namespace
