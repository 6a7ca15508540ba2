// Labels: sizing of single-line, multi-line and wrapped texts, the maximum height, new fonts,
// drawing by alignment, the tool tip of a cut label and the shortcut letter offered to the
// control behind. Static boxes: fitting to and following the parent, frame and line.
#include "ButtonTestSupport.h"

#include "Font.h"
#include "JStatic.h"

#include <algorithm>

using namespace ButtonTestSupport;
using namespace WindowTestSupport;

namespace {

// Fixture for labels and static boxes in a test dialog. Expected sizes are worked out from the
// same font measurements and text spacing that the controls use, so the tests hold for other
// fonts. Drawing is checked by reading pixels back over a flat fill.
class JStatic : public CControlTest
{
protected:
    // A test with several labels passes positions of its own, so that they do not cover each
    // other.
    CJStatic* MakeLabel(const char* text, int x = 10, int y = 10)
    {
        return Put(new (__FILE__, __LINE__) CJStatic(m_pDialog, text), x, y);
    }
    // The spacing applies to each side of the text, which is why the expected sizes contain 2 *
    // Sp().
    int Sp() const { return m_pDialog->GetTextSpacing(); }
    // The first and last columns in the rectangle whose red differs from the fill.
    std::pair<int, int> InkColumns(const CRect& r, int fill)
    {
        // Stays -1 when no pixel differs, so a caller must check the first value before using the
        // pair.
        int first = -1;
        int last = -1;
        for (int x = r.left; x < r.right; ++x)
            for (int y = r.top; y < r.bottom; ++y)
                if (Color(x, y).m_Red != fill) {
                    if (first < 0)
                        first = x;
                    last = x;
                    // One differing pixel settles a column, so the scan leaves it and goes on to
                    // the next.
                    break;
                }
        return { first, last };
    }
};

// A window that takes the focus with Tab and wants no shortcut letter of its own, as an edit
// field.
class CTabStopWindow : public CJWindow
{
public:
    CTabStopWindow(CJWindow* parent, bool tabStop) : CJWindow(parent, "field") { SetTabStop(tabStop); }
};

TEST_F(JStatic, ASingleLineLabelOnlyGrowsAndAMultiLineOneFitsItsLines)
{
    CJStatic* label = MakeLabel("Hello");
    const int sp = Sp();
    // With a line height of 14 and a spacing of 3 this is 14 + 6 + 2 = 22. A single-line label has
    // the extra 2 pixels in its height but not in its width; a multi-line label has them in both.
    const int oneLine = m_Font->GetLineHeight() + 2 * sp + 2;
    EXPECT_EQ(m_Font->GetTextWidth(CJString("Hello")) + 2 * sp, label->GetWidth());
    EXPECT_EQ(oneLine, label->GetHeight());
    EXPECT_NE(nullptr, label->GetSkin()) << "the theme made its skin";
    EXPECT_FALSE(label->IsMultiLine());

    const int helloWidth = label->GetWidth();
    label->SetText(CJString("Hi"));
    EXPECT_EQ(helloWidth, label->GetWidth()) << "a shorter text keeps the width";

    // The line break alone turns the label multi-line. From then on the width follows the longest
    // line and the height all the lines.
    const CJString twoLines("First line\nsecond, the longer one");
    label->SetText(twoLines);
    EXPECT_TRUE(label->IsMultiLine());
    EXPECT_EQ(m_Font->GetMultiLineTextWidth(twoLines) + 2 * sp + 2, label->GetWidth());
    EXPECT_EQ(m_Font->GetTextHeight(twoLines, 2 * label->GetUnit()) + 2 * sp + 2, label->GetHeight());

    // The text has to be wider than the two-line label, because a single-line label only grows: a
    // shorter one would keep the old width and not show the new measurement.
    const CJString longer("A single line wider than both lines were together");
    label->SetText(longer);
    EXPECT_FALSE(label->IsMultiLine());
    EXPECT_EQ(m_Font->GetTextWidth(longer) + 2 * sp, label->GetWidth());
    EXPECT_EQ(oneLine, label->GetHeight()) << "growing returns the height to one line";

    CJStatic* empty = MakeLabel("", 10, 100);
    EXPECT_EQ(m_Font->GetTextWidth(CJString("XXX")) + 2 * sp, empty->GetWidth());

    CJStatic* fixed = MakeLabel("Fixed", 10, 150);
    fixed->SetAutoSize(0);
    // A copy, not a reference, so that later changes to the label's rectangle cannot change what
    // it is compared with.
    const CRect before = fixed->GetRect();
    fixed->SetText(CJString("Much longer than before\nand two lines"));
    EXPECT_EQ(before, fixed->GetRect()) << "without auto size the size stays";
    fixed->SetTextKeepSize(CJString("Other"));
    EXPECT_EQ(before, fixed->GetRect());
    EXPECT_EQ("Other", std::string(fixed->GetTextCString()));
}

TEST_F(JStatic, AWrappedLabelFitsItsLayoutAndIsCutToTheMaximumHeight)
{
    const CJString text("Wrapped labels break their text into lines that fit the width they were given.");
    CJStatic* label = Put(new (__FILE__, __LINE__) CJStatic(m_pDialog, text), 10, 10);
    const int sp = Sp();
    // The -1 sets no maximum height, so the label takes the full height of its wrapped text.
    label->SetWrapWidth(120, -1);
    // The wrap width covers the whole label, so padding and the 2 extra pixels come off before the
    // text is laid out: with a spacing of 3, 120 - 6 - 2 = 112. The label then shrinks to its
    // widest wrapped line, which may leave it narrower than 120.
    const int layout = 120 - 2 * sp - 2;
    const int width = m_Font->GetWrappedTextWidth(text, layout, sp, 0, 0, 0, 0, 0, 0);
    const int height = m_Font->GetWrappedTextHeight(text, layout, sp, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(width + 2 * sp + 2, label->GetWidth());
    EXPECT_EQ(height + 2 * sp + 2, label->GetHeight());
    EXPECT_LE(label->GetWidth(), 120);
    // Makes sure that the text really wraps; a text on one line would meet the checks above
    // without testing the line breaks.
    EXPECT_GT(height, 2 * m_Font->GetLineHeight()) << "the text takes several lines";

    // The maximum cuts the height alone; the text is still laid out for 120, so the width stays.
    // As the 500 below shows, it is an upper limit and not a height to fill.
    label->SetWrapWidth(120, 30);
    EXPECT_EQ(30, label->GetHeight());
    EXPECT_EQ(width + 2 * sp + 2, label->GetWidth());
    label->SetWrapWidth(120, 500);
    EXPECT_EQ(height + 2 * sp + 2, label->GetHeight()) << "a larger maximum does not stretch it";
}

TEST_F(JStatic, ANewFontMeasuresTheLabelAgain)
{
    CJStatic* label = MakeLabel("Shrinks with its font");
    const int sp = Sp();
    const int wide = label->GetWidth();
    // The label refers to this local font by its address, as the GetFont check shows, so it must
    // be given another font before the test ends.
    CFont small;
    small.SetPointSize(7.0f);
    // Unlike a shorter text, a new font may make a single-line label narrower: the size is
    // measured from scratch.
    label->SetFont(&small);
    EXPECT_EQ(&small, label->GetFont());
    EXPECT_EQ(small.GetTextWidth(CJString("Shrinks with its font")) + 2 * sp, label->GetWidth());
    EXPECT_LT(label->GetWidth(), wide);
    EXPECT_EQ(small.GetLineHeight() + 2 * sp + 2, label->GetHeight());
    // The font changes back, but the label keeps the size measured with the small one.
    label->SetFontKeepSize(m_Font.get());
    EXPECT_EQ(small.GetTextWidth(CJString("Shrinks with its font")) + 2 * sp, label->GetWidth());
    label->SetFont(m_Font.get());       // back before the small font goes
}

TEST_F(JStatic, ACutLabelShowsItsFullTextOverItself)
{
    const int sp = Sp();
    struct Case
    {
        int alignment;
        const char* extra;
    };
    const Case cases[] = { { 0, "" }, { 1, "" }, { 2, "" }, { 0, "More to say" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << c.alignment << " extra '" << c.extra << "'");
        CJStatic* label = MakeLabel("A label narrowed by its owner", 30, 40);
        label->SetAlignment(c.alignment);
        // The text needs far more than 50 pixels, so the label is cut, which is what makes the
        // hover show the full text.
        label->SetSize(50, label->GetHeight());
        label->SetToolTip(CJString(c.extra), 0, 0);
        // Removes the tip of the previous case, so that the text and rectangle read below come
        // from this hover.
        m_pRoot->HideToolTip();
        label->OnMouseHover(At(label, 5, 5));
        std::string expected = "A label narrowed by its owner";
        if (*c.extra)
            expected += std::string("\n") + c.extra;
        EXPECT_EQ(expected, std::string(m_pRoot->GetToolTipText().GetText()));
        CRect tip;
        ASSERT_TRUE(m_pRoot->GetToolTipRect(tip));
        const CRect& a = label->GetAbsoluteRect();
        // The tip is as wide as its longest line, which can be the label's text or the extra one.
        const int tipWidth = m_Font->GetMultiLineTextWidth(CJString(expected.c_str()));
        // The tip's text starts where the label's text would for that alignment. For a label from
        // 40 to 90, a spacing of 3 and a tip 100 wide, left gives 43, centre gives 65 - 50 = 15,
        // and right gives 90 - 3 - 100 - 1 = -14, which is raised to the label's left edge at 40.
        int x = a.left + sp;
        if (c.alignment == 1)
            x = (a.left + a.right) / 2 - tipWidth / 2;
        else if (c.alignment == 2)
            x = std::max(int(a.left), a.right - sp - tipWidth - 1);
        // The tip's rectangle has one pixel around its text, hence the + 1 here and the - 2 on the
        // height.
        EXPECT_EQ(x, tip.left + 1) << "exactly over the label";
        EXPECT_EQ(a.top + sp + 1, tip.top + 1);
        EXPECT_EQ(m_Font->GetTextHeight(CJString(expected.c_str()), 2), tip.GetHeight() - 2)
            << "the extra text on a line of its own";
        // Each case puts its label at the same place, so the old one has to go first.
        delete label;
    }

    CJStatic* whole = MakeLabel("Fits", 30, 40);
    m_pRoot->HideToolTip();
    // The cases above may already have left hovers with the dialog, so the check compares with
    // this count and not with 1.
    const size_t hovers = m_pDialog->m_Hovers.size();
    whole->OnMouseHover(At(whole, 2, 2));
    EXPECT_TRUE(m_pRoot->GetToolTipText().IsEmpty()) << "a label that fits shows no tip";
    EXPECT_EQ(hovers + 1, m_pDialog->m_Hovers.size()) << "the parent hears of the hover";

    // Not cut, with an extra text: at the pointer.
    whole->SetToolTip(CJString("Extra only"), 0, 0);
    // The pointer is moved by a frame here, as the tip has to follow its position: same column, 20
    // pixels lower.
    FrameAt(At(whole, 3, 4), 0);
    EXPECT_EQ("Extra only", std::string(m_pRoot->GetToolTipText().GetText()));
    CRect tip;
    ASSERT_TRUE(m_pRoot->GetToolTipRect(tip));
    EXPECT_EQ(At(whole, 3, 4).x, tip.left + 1);
    EXPECT_EQ(At(whole, 3, 4).y + 20, tip.top + 1);

    // In place even when not cut.
    m_pRoot->HideToolTip();
    // The last argument asks for the tip in place, so the pointer's offset of 3 and 4 has no
    // effect on where it appears.
    whole->SetToolTip(CJString("In place"), 0, 1);
    whole->OnMouseHover(At(whole, 3, 4));
    ASSERT_TRUE(m_pRoot->GetToolTipRect(tip));
    EXPECT_EQ(whole->GetAbsoluteRect().left + Sp(), tip.left + 1);
    EXPECT_EQ(whole->GetAbsoluteRect().top + Sp() + 1, tip.top + 1);
}

TEST_F(JStatic, ALabelOffersItsShortcutToATabStopBehindItThatWantsNone)
{
    struct Case
    {
        const char* name;
        int behind;         // 0 nothing, 1 tab-stop field, 2 field without tab stop, 3 button
        // The answer expected from the label: 1 only when the window behind it is a tab stop
        // without a wish for a letter of its own.
        int wants;
    };
    const Case cases[] = {
        { "edit-like field", 1, 1 },
        { "no tab stop", 2, 0 },
        { "a button wants its own letter", 3, 0 },
        { "nothing behind", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new holder, so the label has at most one window behind it. Children
        // count as behind in the order in which they are added, so the label goes in first.
        CJWindow* holder = Put(new (__FILE__, __LINE__) CJWindow(m_pDialog), 0, 0);
        CJStatic* label = new (__FILE__, __LINE__) CJStatic(holder, "&Name");
        holder->AddChild(label);
        if (c.behind == 1 || c.behind == 2)
            holder->AddChild(new (__FILE__, __LINE__) CTabStopWindow(holder, c.behind == 1));
        else if (c.behind == 3)
            holder->AddChild(new (__FILE__, __LINE__) CJButton(holder, "OK"));
        EXPECT_EQ(c.wants, label->WantsAutoShortcutKey());
        delete holder;
    }

    // A tab-stop label behind a label is asked while the question runs: it answers no, so the
    // first label takes the letter.
    CJWindow* holder = Put(new (__FILE__, __LINE__) CJWindow(m_pDialog), 0, 0);
    CJStatic* first = new (__FILE__, __LINE__) CJStatic(holder, "First");
    CJStatic* second = new (__FILE__, __LINE__) CJStatic(holder, "Second");
    // The tab stop makes the second label a candidate for the first one's letter; without it the
    // first would answer 0, as in the case with no tab stop above.
    second->SetTabStop(true);
    holder->AddChild(first);
    holder->AddChild(second);
    holder->AddChild(new (__FILE__, __LINE__) CTabStopWindow(holder, true));
    EXPECT_EQ(1, second->WantsAutoShortcutKey()) << "asked on its own";
    EXPECT_EQ(1, first->WantsAutoShortcutKey());
    // Asking twice matters: a guard left raised by the first question would change the second
    // answer.
    EXPECT_EQ(1, first->WantsAutoShortcutKey()) << "the guard is lowered again";
}

TEST_F(JStatic, ADialogGivesALabelBeforeAFieldALetterThatFocusesTheField)
{
    CJWindow* holder = Put(new (__FILE__, __LINE__) CJWindow(m_pDialog), 0, 0);
    CJStatic* label = new (__FILE__, __LINE__) CJStatic(holder, "Name");
    CTabStopWindow* field = new (__FILE__, __LINE__) CTabStopWindow(holder, true);
    CJStatic* caption = new (__FILE__, __LINE__) CJStatic(holder, "Caption");
    CJButton* ok = new (__FILE__, __LINE__) CJButton(holder, "OK");
    holder->AddChild(label);
    holder->AddChild(field);
    holder->AddChild(caption);
    holder->AddChild(ok);
    holder->AssignShortcutKeys();
    // Keys are stored in upper case, and the underline starts at index 0, the N of Name. The
    // lower-case n sent below still matches.
    EXPECT_EQ('N', label->GetShortcutKey());
    EXPECT_EQ(0, label->GetUnderlineStart());
    EXPECT_EQ(0, caption->GetShortcutKey()) << "a label before a button takes no letter";
    EXPECT_EQ('O', ok->GetShortcutKey());

    EXPECT_EQ(1, holder->HandleShortcutKey('n'));
    EXPECT_EQ(field, holder->GetFirstChild()) << "the letter activates the field behind the label";
}

TEST_F(JStatic, DrawsByAlignment)
{
    // A grey of 90 lets InkColumns and the row count below tell glyph pixels from the background
    // by their red alone.
    m_Screen.Fill(CPixelColor(90, 90, 90, 255));
    const int sp = Sp();
    CJStatic* labels[3];
    for (int alignment = 0; alignment < 3; ++alignment) {
        labels[alignment] = MakeLabel("Mid", 10, 10 + 40 * alignment);
        labels[alignment]->SetAlignment(alignment);
        // The labels are widened to 200 after they have fitted their text; without the spare room
        // the three alignments would start at nearly the same column.
        labels[alignment]->SetSize(200, labels[alignment]->GetHeight());
    }
    CJStatic* lines = MakeLabel("One\nTwo", 250, 10);
    DrawTree();
    const int textWidth = m_Font->GetTextWidth(CJString("Mid"));
    for (int alignment = 0; alignment < 3; ++alignment) {
        SCOPED_TRACE(alignment);
        const CRect& a = labels[alignment]->GetAbsoluteRect();
        const std::pair<int, int> ink = InkColumns(a, 90);
        ASSERT_GE(ink.first, 0);
        // For a text 24 wide and a spacing of 3, the offsets from the label's left edge are 3 for
        // left, 100 - 12 = 88 for centre and 200 - 3 - 1 - 24 = 172 for right.
        int start = a.left + sp;
        if (alignment == 1)
            start = a.left + 100 - textWidth / 2;
        else if (alignment == 2)
            start = a.left + 200 - sp - 1 - textWidth;
        // A glyph's first inked column need not be the column where the text starts, so 2 pixels
        // of difference are allowed.
        EXPECT_LE(std::abs(ink.first - start), 2) << "first inked column " << ink.first << ", text starts at " << start;
        EXPECT_LE(ink.second, start + textWidth);
    }
    // Both lines of a multi-line label are drawn, one below the other.
    const CRect& a = lines->GetAbsoluteRect();
    // Counts rows with at least one inked pixel. One line cannot fill more rows than the character
    // height, so a larger count needs the second line.
    int rowsInked = 0;
    for (int y = a.top; y < a.bottom; ++y) {
        bool any = false;
        for (int x = a.left; x < a.right; ++x)
            any = any || Color(x, y).m_Red != 90;
        rowsInked += any;
    }
    EXPECT_GT(rowsInked, m_Font->GetCharHeight() + 2) << "more than one line of glyphs";
}

TEST_F(JStatic, AStaticBoxFitsItsParentAndFollowsIt)
{
    CJWindow* window = Put(new (__FILE__, __LINE__) CJWindow(m_pDialog), 20, 20);
    window->SetSize(300, 200);
    // A width of 0 means fitting the parent's width, here 300 less one pixel on each side, while
    // the height of 40 is kept. The fit needs the box to be a child, so before AddChild the width
    // is only 2.
    CJStaticBox* box = new (__FILE__, __LINE__) CJStaticBox(window, 0, 40);
    EXPECT_EQ(2, box->GetWidth()) << "not yet in a parent";
    window->AddChild(box, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(1, box->GetRect().left);
    EXPECT_EQ(298, box->GetWidth());
    EXPECT_EQ(40, box->GetHeight());
    window->SetSize(350, 200);
    EXPECT_EQ(348, box->GetWidth());
    EXPECT_EQ(1, box->GetRect().left);

    // With both sizes 0 the box fits in both directions: in a window of 350 by 200 it runs from 1,
    // 1 to 349, 199.
    CJStaticBox* both = new (__FILE__, __LINE__) CJStaticBox(window, 0, 0);
    window->AddChild(both, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CRect expected;
    expected.Set(1, 1, 349, 199);
    EXPECT_EQ(expected, both->GetRect());

    // A box given both sizes does not follow its parent: place and size outlast the resize below.
    CJStaticBox* sized = new (__FILE__, __LINE__) CJStaticBox(window, 50, 30);
    window->AddChild(sized, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    sized->MoveTo(7, 9);
    window->SetSize(320, 180);
    EXPECT_EQ(7, sized->GetRect().left);
    EXPECT_EQ(50, sized->GetWidth());
    EXPECT_EQ(30, sized->GetHeight());
}

TEST_F(JStatic, AStaticBoxDrawsAnEtchedFrameOrALine)
{
    m_Screen.Fill(CPixelColor(90, 90, 90, 255));
    CJStaticBox* frame = Put(new (__FILE__, __LINE__) CJStaticBox(m_pDialog, 60, 40), 10, 10);
    // A height of 1 gives a plain line in one colour instead of a frame with dark and light edges.
    CJStaticBox* line = Put(new (__FILE__, __LINE__) CJStaticBox(m_pDialog, 60, 1), 10, 100);
    DrawTree();
    const CRect& f = frame->GetAbsoluteRect();
    // The samples sit halfway along each edge, away from the corners where a dark and a light edge
    // meet.
    EXPECT_LT(Color(f.left, f.top + 20).m_Red, 90) << "dark left edge";
    EXPECT_LT(Color(f.left + 30, f.top).m_Red, 90) << "dark top edge";
    EXPECT_GT(Color(f.right - 1, f.top + 20).m_Red, 90) << "light right edge";
    EXPECT_GT(Color(f.left + 30, f.bottom - 1).m_Red, 90) << "light bottom edge";
    EXPECT_EQ(90, Color(f.left + 30, f.top + 20).m_Red) << "the inside is not filled";

    const CRect& l = line->GetAbsoluteRect();
    for (int x = l.left; x < l.right; x += 7) {
        const CPixelColor c = Color(x, l.top);
        EXPECT_EQ(96, c.m_Red) << x;
        EXPECT_EQ(86, c.m_Green) << x;
        EXPECT_EQ(79, c.m_Blue) << x;
    }
    // The row just below keeps the fill, so the line is one pixel high.
    EXPECT_EQ(90, Color(l.left + 5, l.top + 1).m_Red);
}

} // namespace
