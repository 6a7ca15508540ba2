// Spin controls: building the edit and the arrows, the clamped value with its command and
// notice, the arrow clicks, keys, wheel, right-button drag and tool tip, and the text passed on.
#include "ButtonTestSupport.h"

#include "Font.h"
#include "JEdit.h"
#include "JSpin.h"
#include "TestIsolation.h"

#include <SDL.h>

using namespace ButtonTestSupport;
using namespace WindowTestSupport;

namespace {

// Fixture for spins placed in a test dialog. The tests read three traces of a change: m_Runs for
// the command, the dialog's notices with their sender, and the recorded error sound. Arrow clicks,
// typing and dragging leave different mixes of them, so a test also checks the traces that must
// stay unchanged.
class JSpin : public CControlTest
{
protected:
    // Equal limits, such as 0 and 0, mean no range. The command is attached after the starting
    // text, so setting that text cannot count in m_Runs.
    CJSpin* MakeSpin(float minimum, float maximum, float step, const char* value)
    {
        CJSpin* spin = Put(new (__FILE__, __LINE__) CJSpin(m_pDialog), 20, 20);
        // The range is stored twice: the spin's copy is for its own changes, the edit's copy for
        // typed digits. Setting only one would let the two ways of entering a value disagree.
        spin->m_Minimum = spin->GetEdit()->m_MinimumValue = minimum;
        spin->m_Maximum = spin->GetEdit()->m_MaximumValue = maximum;
        spin->m_Step = step;
        spin->SetText(CJString(value));
        spin->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&m_Runs));
        m_pDialog->ActivateChild(spin);
        return spin;
    }
    size_t Errors() const
    {
        // A comparison adds 1 or 0, so only sounds with exactly this name are counted.
        size_t count = 0;
        for (const std::string& sound : m_Recorder.m_Sounds)
            count += sound == "Player Error.wav";
        return count;
    }
    // The dialog collects notices of several kinds, so both the sender and the code must match.
    // That also shows whether a notice names the spin and not its edit.
    size_t ChangeNotices(CJWindow* sender) const
    {
        size_t count = 0;
        for (const auto& notice : m_pDialog->m_Notices)
            count += notice.first == sender && notice.second == eNotifyChanged;
        return count;
    }
    int m_Runs = 0;
};

TEST_F(JSpin, ConstructionBuildsANumberFieldAndTwoRepeatingArrows)
{
    CJSpin* spin = Put(new (__FILE__, __LINE__) CJSpin(m_pDialog), 20, 20);
    CJEdit* edit = spin->GetEdit();
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(1, edit->m_NumbersOnly);
    EXPECT_FALSE(edit->IsTabStop());
    EXPECT_FALSE(edit->HasBorder());
    EXPECT_TRUE(spin->IsTabStop());
    EXPECT_TRUE(spin->HasBorder());
    // The default field is as wide as the five digits 19999 in the edit's font, plus 4 pixels.
    EXPECT_EQ(edit->GetFont()->GetTextWidth(CJString("19999")) + 4, edit->GetWidth());
    EXPECT_EQ(1.0f, spin->m_Step);

    // The buttons are sized from the spin's height once it holds the edit alone.
    const unsigned h = unsigned(edit->GetHeight());
    CJButton* up = spin->GetUpButton();
    CJButton* down = spin->GetDownButton();
    EXPECT_EQ(CJSpin::kUpArrow, up->GetText().GetAt(0));
    EXPECT_EQ(CJSpin::kDownArrow, down->GetText().GetAt(0));
    for (CJButton* b : { up, down }) {
        // Integer division rounds down: a field 21 high gives arrows 23 / 2 = 11 high and 63 / 4 =
        // 15 wide.
        EXPECT_EQ(int((h + 2) / 2), b->GetHeight());
        EXPECT_EQ(int(3 * h / 4), b->GetWidth());
        EXPECT_EQ(1, b->IsAutoRepeat());
        EXPECT_FALSE(b->IsTabStop());
    }
    EXPECT_GE(up->GetRect().left, edit->GetRect().right) << "the arrows are right of the field";
    EXPECT_GT(down->GetRect().top, up->GetRect().top) << "down below up";
    // Either sign is enough, because this spin did not go through the ActivateChild call of
    // MakeSpin.
    EXPECT_TRUE(edit->HasFocus() || spin->GetFirstChild() == edit) << "the edit is the active child";
}

TEST_F(JSpin, ClickingUpAtTheMaximumStaysThereWithTheErrorSoundButStillReports)
{
    CJSpin* spin = MakeSpin(0.0f, 255.0f, 1.0f, "254");
    // The first click goes from 254 to 255, which is still in range and silent. The second would
    // give 256, is held at 255 and plays the sound, yet runs the command and sends a notice like
    // the first.
    spin->GetUpButton()->OnShortcutActivate();
    EXPECT_EQ(255, spin->GetTextAsInt());
    EXPECT_EQ(0u, Errors());
    spin->GetUpButton()->OnShortcutActivate();
    EXPECT_EQ(255, spin->GetTextAsInt());
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ(2, m_Runs);
    EXPECT_EQ(2u, ChangeNotices(spin));

    // The lower end behaves alike: 0 - 1 is held at 0 and adds the second error sound.
    spin->SetText(CJString("0"));
    spin->GetDownButton()->OnShortcutActivate();
    EXPECT_EQ(0, spin->GetTextAsInt());
    EXPECT_EQ(2u, Errors());
}

TEST_F(JSpin, WithoutARangeTheValueIsUnbounded)
{
    CJSpin* spin = MakeSpin(0.0f, 0.0f, 100.0f, "0");
    // ChangeValue adds its argument as it is, without multiplying by the step of 100: 0 - 250 =
    // -250, then -250 + 1000000 = 999750.
    spin->ChangeValue(-250.0f);
    EXPECT_EQ(-250, spin->GetTextAsInt());
    spin->ChangeValue(1.0e6f);
    EXPECT_FLOAT_EQ(999750.0f, spin->GetTextAsFloat());
    EXPECT_EQ(0u, Errors());
}

TEST_F(JSpin, KeysAndTheWheelClickTheArrows)
{
    CJSpin* spin = MakeSpin(0.0f, 0.0f, 2.0f, "10");
    struct Case { bool wheel; int value; int expected; };
    // The cases share one spin, so each expected value builds on the one before and the order
    // matters. Only the direction of the wheel counts: 3 moves one step of 2, from 12 to 14, and 0
    // counts as downwards, from 14 to 12.
    const Case cases[] = {
        { false, 6, 12 }, { false, 10, 10 }, { true, 1, 12 }, { true, 3, 14 }, { true, 0, 12 }, { true, -2, 10 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.wheel ? "wheel " : "key ") << c.value);
        const int answer = c.wheel ? spin->HandleMouseWheel(c.value, CPoint()) : spin->HandleKeyDown(c.value);
        EXPECT_EQ(1, answer);
        EXPECT_EQ(c.expected, spin->GetTextAsInt());
    }
    EXPECT_EQ(6, m_Runs);

    // Other keys go to the number field.
    spin->GetEdit()->SetCaret(spin->GetEdit()->GetText().GetLength(), 1);
    EXPECT_EQ(1, spin->HandleKeyDown('5'));
    EXPECT_EQ(105, spin->GetTextAsInt());
    EXPECT_EQ(7, m_Runs) << "a typed valid value runs the command once";
}

TEST_F(JSpin, ATypedValueOutsideTheRangeIsRefusedByTheField)
{
    CJSpin* spin = MakeSpin(0.0f, 40.0f, 1.0f, "4");
    // Typing 9 behind the 4 would make 49, above 40. The field keeps its old text instead of
    // clamping to 40, and unlike an arrow click at the limit it neither runs the command nor sends
    // a notice.
    spin->GetEdit()->SetCaret(1, 1);
    spin->HandleKeyDown('9');
    EXPECT_EQ("4", std::string(spin->GetTextCString()));
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ(0, m_Runs);
    EXPECT_EQ(0u, ChangeNotices(spin));
}

TEST_F(JSpin, ARightButtonDragUpwardsAddsStepsPerPixel)
{
    CTestCursor arrow(10), resize(20);
    CArrayPOD<CSequence*>& table = GetWindowCursorTable();
    table.Add(&arrow);
    // The drag cursor is read from index 10, so the table is filled with null entries until that
    // index exists.
    while (table.GetCount() < 11)
        table.Add(nullptr);
    table[10] = &resize;
    CJSpin* spin = MakeSpin(0.0f, 0.0f, 0.5f, "1");
    const CPoint start = At(spin, 2, 2);
    CPoint delta;
    CSequence* cursor = nullptr;
    EXPECT_EQ(1, spin->OnMouseDrag(start, delta, 2u, cursor));
    EXPECT_EQ(&resize, cursor);
    EXPECT_EQ(0, m_Runs) << "no movement, no change";
    // Screen y grows downwards, so -5 is five pixels up: 1 + 5 * 0.5 = 3.5.
    delta.y = -5;
    EXPECT_EQ(1, spin->OnMouseDrag(start, delta, 2u, cursor));
    EXPECT_FLOAT_EQ(3.5f, spin->GetTextAsFloat());
    EXPECT_EQ(0, spin->OnMouseDrag(start, delta, 1u, cursor)) << "the left button is not a value drag";
    // The table is shared and holds pointers to this test's local cursors, so it must be emptied
    // before they go out of scope.
    table.SetCount(0);
}

TEST_F(JSpin, TheEditsNoticesBecomeTheSpinsAndActivationKeepsTheEdit)
{
    CJSpin* spin = MakeSpin(0.0f, 0.0f, 1.0f, "1");
    // The change arrives with the edit as sender and leaves with the spin as sender, running the
    // command on the way. The activation below is passed on without running it.
    spin->OnChildNotify(spin->GetEdit(), eNotifyChanged);
    EXPECT_EQ(1, m_Runs);
    EXPECT_EQ(1u, ChangeNotices(spin));
    spin->OnChildNotify(spin->GetEdit(), eNotifyActivated);
    EXPECT_EQ(1, m_Runs);
    ASSERT_FALSE(m_pDialog->m_Notices.empty());
    EXPECT_EQ(eNotifyActivated, m_pDialog->m_Notices.back().second);

    // Even when an arrow is activated, the edit stays the first child and keeps the focus, so
    // typed digits still reach it.
    spin->ActivateChild(spin->GetUpButton());
    EXPECT_EQ(spin->GetEdit(), spin->GetFirstChild());
    EXPECT_TRUE(spin->GetEdit()->HasFocus());
}

TEST_F(JSpin, TextOperationsWorkOnTheEdit)
{
    CJSpin* spin = Put(new (__FILE__, __LINE__) CJSpin(m_pDialog, "own text", "999"), 20, 20);
    EXPECT_STREQ("", spin->GetTextCString());
    // The spin's text calls work on the edit's text, so a value set through the spin can be read
    // back from either.
    spin->SetTextFloat(2.5f);
    EXPECT_FLOAT_EQ(2.5f, spin->GetTextAsFloat());
    EXPECT_EQ(spin->GetEdit()->GetTextCString(), std::string(spin->GetTextCString()));
    spin->SetTextInt(42);
    EXPECT_EQ(42, spin->GetEdit()->GetTextAsInt());
}

TEST_F(JSpin, HoverShowsTheToolTipOnlyWhenSet)
{
    CJSpin* spin = MakeSpin(0.0f, 0.0f, 1.0f, "1");
    const CPoint p = At(spin, 2, 2);
    spin->OnMouseHover(p);
    EXPECT_EQ(1u, m_pDialog->m_Hovers.size()) << "without a tip the parent hears the hover";
    spin->m_ToolTip = "Speed";
    // The point is the same as before, so only the tip differs. The count staying at 1 shows that
    // the spin handled this hover itself.
    spin->OnMouseHover(p);
    EXPECT_EQ(1u, m_pDialog->m_Hovers.size());
}

} // namespace
