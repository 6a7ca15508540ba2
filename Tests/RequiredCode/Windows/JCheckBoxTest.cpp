// Radio buttons, toggle radio buttons and check boxes: ring rules, switch sounds, the bound
// value, the check box's size and its own drawing.
#include "ButtonTestSupport.h"

#include "BlitBlackBias.h"
#include "BlitTrans.h"
#include "Font.h"
#include "JCheckBox.h"

using namespace ButtonTestSupport;
using namespace WindowTestSupport;

namespace {

// Checks how radio buttons, toggle radio buttons and check boxes change state on a click, and how
// a check box draws itself. The state tests click controls and compare the checked flags with the
// recorded sounds and notices, since a click that is ignored must leave no trace in either. The
// drawing tests use a subclass that logs its drawing calls and the blit alphas, then read pixels
// back from the screen. Sounds and notices pile up within a test, so the expected counts include
// earlier clicks unless the list was cleared.
const char kSwitch[] = "UI/Button Switch.wav";

// Adds nothing to the base fixture; it gives these tests a suite name of their own.
class JCheckBox : public CControlTest
{
};

// Records the blit alphas in force while the label is drawn.
class CAlphaProbeCheckBox : public CJCheckBox
{
public:
    using CJCheckBox::CJCheckBox;
    // Samples the alphas before the base class draws, because they are shared by all blits and may
    // be restored by the time drawing ends.
    void DrawLabel(CFrameInterface* frame) override
    {
        m_TransAlpha = CBlitTrans::SInstance().GetAlpha();
        m_BlackBiasAlpha = CBlitBlackBias::SBlackBias().GetAlpha();
        CJCheckBox::DrawLabel(frame);
    }
    // This hook and the three below append a letter and then call the base class. The string
    // therefore shows the order of the calls, including calls the base class makes from one hook
    // to another.
    void DrawBoxPressed(CFrameInterface* frame, int x, int y) override
    {
        m_Calls += "P";
        CJCheckBox::DrawBoxPressed(frame, x, y);
    }
    void DrawBoxHover(CFrameInterface* frame, int x, int y) override
    {
        m_Calls += "H";
        CJCheckBox::DrawBoxHover(frame, x, y);
    }
    void DrawBox(CFrameInterface* frame, int x, int y) override
    {
        m_Calls += "B";
        CJCheckBox::DrawBox(frame, x, y);
    }
    void DrawTick(CFrameInterface* frame, int x, int y) override
    {
        m_Calls += "T";
        CJCheckBox::DrawTick(frame, x, y);
    }

    // -1 marks a label that has not been drawn.
    float       m_TransAlpha = -1.0f;
    float       m_BlackBiasAlpha = -1.0f;
    std::string m_Calls;
};

// In a ring a click can check a member but never uncheck it: a click on the checked member does
// nothing, and one on another member moves the check there.
TEST_F(JCheckBox, ARadioRingKeepsExactlyTheClickedMemberChecked)
{
    CJRadioButton* a = Put(new (__FILE__, __LINE__) CJRadioButton(m_pDialog, "A"), 10, 10);
    CJRadioButton* b = Put(new (__FILE__, __LINE__) CJRadioButton(m_pDialog, "B", a), 10, 50);
    CJRadioButton* c = Put(new (__FILE__, __LINE__) CJRadioButton(m_pDialog, CJString("C"), a), 10, 90);
    a->SetChecked(1);

    // A was checked by SetChecked, which made no sound and sent no notice, so the empty lists
    // below are due to this click being ignored.
    a->Click();
    EXPECT_TRUE(m_Recorder.m_Sounds.empty()) << "the checked member ignores the click, silently";
    EXPECT_FALSE(a->WasClicked());
    EXPECT_TRUE(m_pDialog->m_Notices.empty());
    EXPECT_EQ(1, a->IsChecked());

    b->Click();
    EXPECT_EQ(std::vector<std::string>{ kSwitch }, m_Recorder.m_Sounds);
    EXPECT_EQ(1, b->IsChecked());
    EXPECT_EQ(0, a->IsChecked());
    EXPECT_EQ(0, c->IsChecked());
    EXPECT_TRUE(b->IsTabStop());
    EXPECT_FALSE(a->IsTabStop());
    EXPECT_FALSE(c->IsTabStop());
    EXPECT_TRUE(b->WasClicked());
    ASSERT_EQ(1u, m_pDialog->m_Notices.size());
    EXPECT_EQ(b, m_pDialog->m_Notices[0].first);

    // The shortcut of a checked radio button is refused; an unchecked one clicks.
    EXPECT_EQ(0, b->OnShortcutActivate());
    // Checking C unchecks B and leaves A unchecked, so A's refusal below can come only from its
    // being disabled.
    EXPECT_EQ(1, c->OnShortcutActivate());
    EXPECT_EQ(1, c->IsChecked());
    a->SetEnabled(false);
    EXPECT_EQ(0, a->OnShortcutActivate()) << "unchecked but disabled";
    EXPECT_EQ(0, a->IsChecked());

    // Without a ring a radio button toggles.
    CJRadioButton* lone = Put(new (__FILE__, __LINE__) CJRadioButton(m_pDialog, "Lone"), 200, 10);
    lone->Click();
    EXPECT_EQ(1, lone->IsChecked());
    lone->Click();
    EXPECT_EQ(0, lone->IsChecked());
    EXPECT_TRUE(lone->IsTabStop()) << "outside a ring the tab stop stays";
}

// Differs from a plain radio ring in the last step: clicking the checked B unchecks it and leaves
// the ring empty. None of the three clicks is ignored, so three sounds and three notices are
// expected.
TEST_F(JCheckBox, AToggleRingCanEndWithNoneChecked)
{
    CJToggleRadioButton* a = Put(new (__FILE__, __LINE__) CJToggleRadioButton(m_pDialog, CJString("A")), 10, 10);
    CJToggleRadioButton* b = Put(new (__FILE__, __LINE__) CJToggleRadioButton(m_pDialog, CJString("B"), a), 10, 50);
    a->Click();
    EXPECT_EQ(1, a->IsChecked());
    b->Click();
    EXPECT_EQ(1, b->IsChecked());
    EXPECT_EQ(0, a->IsChecked());
    b->Click();
    EXPECT_EQ(0, b->IsChecked());
    EXPECT_EQ(0, a->IsChecked());
    EXPECT_EQ(std::vector<std::string>(3, kSwitch), m_Recorder.m_Sounds);
    EXPECT_EQ(3u, m_pDialog->m_Notices.size());
}

// The bound value is read once at construction and written at each accepted click. Starting from
// 0, three clicks write 1, 0 and 1.
TEST_F(JCheckBox, ACheckBoxTogglesAndWritesItsBoundValueOnEveryClick)
{
    int value = 0;
    CJCheckBox* box = Put(new (__FILE__, __LINE__) CJCheckBox(m_pDialog, CJString("Music"), nullptr, &value), 10, 10);
    std::vector<int> written;
    for (int i = 0; i < 3; ++i) {
        // Uses a real press and release, so the write is shown to come at the end of the mouse
        // path.
        ASSERT_EQ(1, box->HandleMouseDown(0, At(box, 2, 2)));
        box->HandleMouseUp(0, At(box, 2, 2));
        written.push_back(value);
    }
    EXPECT_EQ((std::vector<int>{ 1, 0, 1 }), written);
    EXPECT_EQ(1, box->IsChecked());
    EXPECT_EQ(std::vector<std::string>(3, kSwitch), m_Recorder.m_Sounds);

    int on = 1;
    CJCheckBox* preset = Put(new (__FILE__, __LINE__) CJCheckBox(m_pDialog, CJString("On"), nullptr, &on), 10, 60);
    EXPECT_EQ(1, preset->IsChecked()) << "the bound value gives the state at construction";
    on = 0;
    EXPECT_EQ(1, preset->IsChecked()) << "and is never read again";

    // A checked ring member ignores clicks; the bound value stays.
    int first = 1;
    CJCheckBox* a = Put(new (__FILE__, __LINE__) CJCheckBox(m_pDialog, CJString("A"), nullptr, &first), 10, 100);
    CJCheckBox* b = Put(new (__FILE__, __LINE__) CJCheckBox(m_pDialog, "B", a), 10, 140);
    m_Recorder.m_Sounds.clear();
    // 7 is neither of the values a click would write, so any write to the variable would show.
    first = 7;
    a->Click();
    EXPECT_EQ(7, first);
    EXPECT_TRUE(m_Recorder.m_Sounds.empty());
    b->Click();
    EXPECT_EQ(0, a->IsChecked());
    EXPECT_EQ(7, first) << "unchecked by the ring, not by a click";
}

// The width is the text plus the box plus one pixel, and the height is the larger of box and line.
// An empty label is measured as "XXX", so the control keeps a usable width.
TEST_F(JCheckBox, SizeFollowsTheTextTheBoxAndTheLineHeight)
{
    CJCheckBox* empty = new (__FILE__, __LINE__) CJCheckBox(m_pDialog);
    const int box = m_Font->GetCharHeight() + 2;
    EXPECT_EQ(box, empty->GetBoxSize());
    EXPECT_EQ(m_Font->GetTextWidth(CJString("XXX")) + box + 1, empty->GetWidth());
    const int line = m_Font->GetLineHeight() + 2;
    EXPECT_EQ(std::max(box, line), empty->GetHeight());
    EXPECT_FALSE(empty->HasBorder());

    empty->SetText(CJString("&Longer label"));
    // The new text resizes the control at once, and the ampersand again adds nothing to the width.
    EXPECT_EQ(m_Font->GetTextWidth(CJString("Longer label")) + box + 1, empty->GetWidth());
    EXPECT_EQ('L', empty->GetShortcutKey());
    delete empty;
}

TEST_F(JCheckBox, DrawsLabelBoxAndTickItselfWithDimmedAlphasRestored)
{
    m_Screen.Fill(CPixelColor(90, 90, 90, 255));
    CAlphaProbeCheckBox* box = Put(new (__FILE__, __LINE__) CAlphaProbeCheckBox(m_pDialog, "Checked"), 20, 30);
    box->SetChecked(1);
    // Saved before the font changes, because the box must keep the size it got from the first
    // font.
    const int s = box->GetBoxSize();
    // A larger font's line is taller than the box, which keeps its size and stays at the top.
    CFont large;
    large.SetPointSize(26.0f);
    box->SetFont(&large);
    box->SetText(CJString("Checked"));
    EXPECT_EQ(s, box->GetBoxSize());
    ASSERT_EQ(large.GetLineHeight() + 2, box->GetHeight());
    ASSERT_GT(box->GetHeight(), s);
    EXPECT_EQ(large.GetTextWidth(CJString("Checked")) + s + 1, box->GetWidth());
    // Both alphas are shared state, so their values are saved here to prove later that drawing put
    // them back.
    const float trans = CBlitTrans::SInstance().GetAlpha();
    const float bias = CBlitBlackBias::SBlackBias().GetAlpha();
    DrawTree();
    // A checked box is drawn as the pressed box followed by the tick.
    EXPECT_EQ("PT", box->m_Calls);
    EXPECT_EQ(trans, box->m_TransAlpha) << "enabled: the alphas are untouched";

    // The tick: two crossing lines in the background colour (186, 186, 186).
    const int x0 = 100 + 20;
    const int y0 = 50 + 30;
    // The loop leaves out the outermost ring, which belongs to the bevel. For a box of 14, one
    // line runs from (1, 1) to (12, 12) and the other from (12, 1) to (1, 12).
    for (int i = 1; i <= s - 2; ++i) {
        const CPixelColor down = Color(x0 + i, y0 + i);
        const CPixelColor up = Color(x0 + s - 1 - i, y0 + i);
        EXPECT_EQ(186, down.m_Red) << i;
        EXPECT_EQ(186, up.m_Red) << i;
    }
    // A sunken bevel: the outer top-left ring is darkened, the bottom-right ring lightened.
    EXPECT_LT(Color(x0, y0 + s / 2).m_Red, 90);
    EXPECT_GT(Color(x0 + s - 1, y0 + s / 2).m_Red, 90);
    // The label is drawn right of the box.
    int ink = 0;
    // Starts at x0 + s, just past the box, so the bevel and the tick cannot be counted as label
    // pixels.
    for (int y = y0; y < y0 + box->GetHeight(); ++y)
        for (int x = x0 + s; x < x0 + box->GetWidth(); ++x)
            ink += Color(x, y).m_Red != 90;
    EXPECT_GT(ink, 10);

    // Disabled (here through the parent): 0.4 and 0.6 while drawing, the former alphas after.
    box->m_Calls.clear();
    // Unchecking first removes the tick from the calls, leaving the resting box alone.
    box->SetChecked(0);
    m_pDialog->SetEnabled(false);
    DrawTree();
    EXPECT_FLOAT_EQ(0.4f, box->m_TransAlpha);
    EXPECT_FLOAT_EQ(0.6f, box->m_BlackBiasAlpha);
    // Compared exactly and not approximately, since the saved values must be put back unchanged.
    EXPECT_EQ(trans, CBlitTrans::SInstance().GetAlpha());
    EXPECT_EQ(bias, CBlitBlackBias::SBlackBias().GetAlpha());
    EXPECT_EQ("B", box->m_Calls);

    // Held down with the pointer on it, and hovered.
    m_pDialog->SetEnabled(true);
    box->m_Calls.clear();
    box->HandleMouseDown(0, At(box, 2, 2));
    DrawTree();
    // Moving off before the release cancels the click. Otherwise the box would become checked and
    // a T would appear in the calls.
    Move(box, At(box, -30, 2));
    box->HandleMouseUp(0, At(box, -30, 2));     // released beside: no click
    Move(box, At(box, 2, 2));
    DrawTree();
    // P comes from the draw while held. The hovered draw adds H, and the base class's hover box
    // calls DrawBox, which adds B.
    EXPECT_EQ("PHB", box->m_Calls) << "the hover box is the resting box by default";
    EXPECT_EQ(0, box->IsChecked());
}

// Once a picture is set, drawing goes through the skin, so none of the check box's own drawing
// hooks may run.
TEST_F(JCheckBox, WithImagesTheSkinDrawsTheBox)
{
    CAlphaProbeCheckBox* box = Put(new (__FILE__, __LINE__) CAlphaProbeCheckBox(m_pDialog, "Pictured"), 20, 30);
    CRecordingButtonSkin* skin = m_ButtonTheme.m_pLastSkin;
    CFrame image;
    image.Create(8, 8, 32);
    box->SetImages(&image, nullptr, nullptr, false, 0, 0);
    // Requests the flash, so the draw can show that the skin sees it and that it is cleared
    // afterwards, as with a push button.
    box->Activate();
    DrawTree();
    EXPECT_EQ(1, skin->m_Draws);
    EXPECT_TRUE(skin->m_FlashSeen);
    EXPECT_FALSE(box->HasActivationFlash());
    EXPECT_TRUE(box->m_Calls.empty()) << "no box, tick or label of its own";
    // Still the starting value, which confirms that DrawLabel was not reached.
    EXPECT_EQ(-1.0f, box->m_TransAlpha);
}

} // namespace
