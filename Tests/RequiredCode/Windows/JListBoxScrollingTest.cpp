/*
 * Checks how a list box scrolls by pixels and when it has a scroll bar. Rows are 16 pixels high,
 * so the greatest scroll is (rows - visible rows) * 16. Two values work together: the shown
 * offset, and the target that StepScroll moves it towards. Selecting a row moves the target when
 * several rows are visible, while SetScrollPos and the bar's thumb set both values at once. The
 * bar tests add, remove or resize until the rows stop fitting or fit again.
 */
#include "JListBox.h"
#include "JScrollBar.h"

#include "ListBoxTestSupport.h"
#include "WindowTestSupport.h"

using namespace WindowTestSupport;
using namespace ListBoxTestSupport;

namespace {

// Fixture with a font of known height and an 800 by 600 parent that the lists are added to.
// External scroll bars are added to the same parent.
class JListBoxScrollingTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        SetCharHeight(*m_Font, 12);     // inset 3, row height 16
        m_Parent.reset(new (__FILE__, __LINE__) CProbeWindow(nullptr, "parent"));
        m_Parent->SetRectXYWH(0, 0, 800, 600);
    }

    // A list of count rows, 200 wide, with room for fit rows.
    CJListBox* Make(CDynamicList& list, uint32_t count, uint32_t fit)
    {
        for (uint32_t i = 0; i < count; ++i) {
            CJString name("row ");
            name << int(i);
            list.Add(name);
        }
        CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), &list, nullptr, 999999u, 0);
        m_Parent->AddChild(box);
        // Four rows need 4 * 16 + 6 = 70 pixels. The 6 is the inset above and below, so the area
        // for rows is 64 high.
        box->SetRectXYWH(10, 10, 200, int(fit) * 16 + 6);
        return box;
    }

    std::unique_ptr<CProbeWindow> m_Parent;
};

TEST_F(JListBoxScrollingTest, TargetIsClampedToTheMaximumScroll)
{
    CDynamicList list;
    CJListBox* box = Make(list, 10, 4);
    EXPECT_EQ(4u, box->GetRowsThatFit());
    EXPECT_EQ(4u, box->GetVisibleRows());
    // Ten rows with four visible leave (10 - 4) * 16 = 96 pixels to scroll. A larger target is cut
    // to this value and a negative one to 0.
    EXPECT_EQ(96, box->GetMaxScroll());
    EXPECT_EQ(16, box->GetScrollStep());
    box->SetScrollTarget(500);
    EXPECT_EQ(96, box->GetScrollTarget());
    EXPECT_EQ(0, box->GetScrollOffset());        // only the target moved
    box->SetScrollTarget(-5);
    EXPECT_EQ(0, box->GetScrollTarget());
}

TEST_F(JListBoxScrollingTest, StepScrollStopsARowShortThenGlidesFourPixelsThenSnaps)
{
    CDynamicList list;
    CJListBox* box = Make(list, 10, 4);
    box->SetScrollTarget(40);
    // The first step covers all but one row height of the way, 40 - 16 = 24. Each later step adds
    // 4 pixels until the target is reached, after which further steps change nothing.
    const int expected[] = { 24, 28, 32, 36, 40, 40 };
    for (int value : expected) {
        box->StepScroll();
        EXPECT_EQ(value, box->GetScrollOffset());
    }
    // Backwards the same way, and a last distance of 3 snaps at once.
    box->SetScrollTarget(3);
    // From 40 to 3 the first step stops one row height before the target, at 3 + 16 = 19, and then
    // 4 pixels go off at a time.
    const int back[] = { 19, 15, 11, 7, 3 };
    for (int value : back) {
        box->StepScroll();
        EXPECT_EQ(value, box->GetScrollOffset());
    }
}

TEST_F(JListBoxScrollingTest, SelectionMovesTheTargetFromTheShownOffset)
{
    CDynamicList list;
    CJListBox* box = Make(list, 10, 4);
    box->SetSelectedRow(6, 1);                  // bottom 112, client 64: 48 further
    EXPECT_EQ(48, box->GetScrollTarget());
    EXPECT_EQ(0, box->GetScrollOffset());
    box->SetScrollPos(48);
    box->SetSelectedRow(1, 1);                  // top 16 - 48 = -32
    EXPECT_EQ(16, box->GetScrollTarget());
    // The shown offset is still 48, and row 3 begins at 3 * 16 = 48, so it is the top visible row
    // and needs no scrolling.
    box->SetSelectedRow(3, 1);                  // in view: the target stays
    EXPECT_EQ(16, box->GetScrollTarget());

    box->SetScrollPos(0);
    box->SetSelectedRow(8, 1);
    // Centring puts half of the four visible rows above the selection. Row 8 gives 8 - 2 = 6,
    // which is also the limit, so the offset is 96. Row 3 gives 1 and an offset of 16. The view
    // jumps there without StepScroll.
    box->CenterOnSelection();                   // first = 8 - 2, at most 10 - 4
    EXPECT_EQ(96, box->GetScrollOffset());
    box->SetSelectedRow(3, 1);
    box->CenterOnSelection();
    EXPECT_EQ(16, box->GetScrollOffset());
}

TEST_F(JListBoxScrollingTest, AOneRowFieldJumpsToTheSelection)
{
    CDynamicList list;
    CJListBox* box = Make(list, 10, 1);
    box->SetSelectedRow(5, 1);
    // Row 5 starts at 5 * 16 = 80. A one-row list sets offset and target together, so it doesn't
    // glide past other rows.
    EXPECT_EQ(80, box->GetScrollTarget());
    EXPECT_EQ(80, box->GetScrollOffset());
    EXPECT_EQ(nullptr, box->GetScrollBar());    // one visible row never gets a bar
}

TEST_F(JListBoxScrollingTest, ABarComesWhenRowsDoNotFitAndGoesWhenTheyDo)
{
    CDynamicList list;
    CJListBox* box = Make(list, 4, 4);
    EXPECT_EQ(nullptr, box->GetScrollBar());
    EXPECT_EQ(200, box->GetWidth());
    box->AddItem(CJString("fifth"));
    CJScrollBar* bar = box->GetScrollBar();
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(box, bar->GetParent());
    EXPECT_TRUE(bar->IsVertical());
    // The list gives the bar its right-hand strip: it narrows by the bar's width and the
    // right-edge placement grows it back around the bar, so the outer width stays.
    EXPECT_EQ(200, box->GetWidth());
    EXPECT_EQ(200 - kScrollBarThickness, bar->GetRect().left);
    EXPECT_EQ(box->GetHeight(), bar->GetHeight());
    EXPECT_EQ(box->GetWidth(), bar->GetRect().right);
    EXPECT_EQ(0, box->GetOuterMargin());
    EXPECT_EQ(0.0f, bar->GetMinimum());
    // One row too many makes the range one row height: (5 - 4) * 16 = 16.
    EXPECT_EQ(16.0f, bar->GetMaximum());
    EXPECT_EQ(16.0f, bar->GetLineStep());
    EXPECT_EQ(float(box->GetHeight()), bar->GetPageStep());
    // Back at four rows the list drops its bar, so the bar pointer from above isn't used after
    // this line.
    box->RemoveItem(0);
    EXPECT_EQ(nullptr, box->GetScrollBar());
    EXPECT_EQ(200, box->GetWidth());            // the width is neither given back nor taken
    EXPECT_EQ(nullptr, box->GetFirstChild());
}

TEST_F(JListBoxScrollingTest, ResizingRecountsRowsAndKeepsTheBarAtTheRightEdge)
{
    CDynamicList list;
    CJListBox* box = Make(list, 10, 4);
    CJScrollBar* bar = box->GetScrollBar();
    ASSERT_NE(nullptr, bar);
    box->SetRectXYWH(10, 10, 300, 6 * 16 + 6);
    // The same bar object is read after the resize, so it's adjusted and not replaced. With six of
    // ten rows visible its maximum is 4 * 16 = 64.
    EXPECT_EQ(6u, box->GetVisibleRows());
    EXPECT_EQ(300, bar->GetRect().right);
    EXPECT_EQ(box->GetHeight(), bar->GetHeight());
    EXPECT_EQ(64.0f, bar->GetMaximum());
    box->SetRectXYWH(10, 10, 300, 10 * 16 + 6);
    EXPECT_EQ(nullptr, box->GetScrollBar());
}

TEST_F(JListBoxScrollingTest, TheBarsThumbMovesBothOffsetsAtOnce)
{
    CDynamicList list;
    CJListBox* box = Make(list, 10, 4);
    CJScrollBar* bar = box->GetScrollBar();
    ASSERT_NE(nullptr, bar);
    // The thumb reports to the list, which takes the value as a pixel offset: 50 isn't rounded to
    // a whole row. In the other direction the list sets the bar silently, so the two don't keep
    // calling each other.
    bar->SetValue(50.0f, 0);                    // as a drag of the thumb does
    EXPECT_EQ(50, box->GetScrollOffset());
    EXPECT_EQ(50, box->GetScrollTarget());
    box->SetScrollPos(20);                      // the list sets the bar silently
    EXPECT_EQ(20.0f, bar->GetValue());
    EXPECT_EQ(20, box->GetScrollTarget());
}

TEST_F(JListBoxScrollingTest, AnExternalBarIsNeverMadeOrDeletedByTheUpkeep)
{
    CDynamicList list;
    CJListBox* box = Make(list, 4, 4);
    CJScrollBar* external = new (__FILE__, __LINE__) CJScrollBar(m_Parent.get(), eScrollBarVertical);
    m_Parent->AddChild(external);
    // A maximum of 7 isn't a multiple of the row height, so the list wouldn't arrive at it.
    // Finding it unchanged later proves that the range was left alone.
    external->SetRange(0.0f, 7.0f);
    box->SetScrollBar(external, true);
    EXPECT_TRUE(box->HasExternalScrollBar());
    box->UpdateScrollBar();                     // rows fit: left unchanged
    EXPECT_EQ(external, box->GetScrollBar());
    EXPECT_EQ(7.0f, external->GetMaximum());
    EXPECT_EQ(200, box->GetWidth());
    box->AddItem(CJString("a"));
    box->AddItem(CJString("b"));                // 6 rows, 4 fit: needed
    EXPECT_EQ(external, box->GetScrollBar());
    // Two rows don't fit, and 2 * 16 = 32. Once it's needed, the external bar gets its range like
    // an own one, but its parent and the list's width stay as they were.
    EXPECT_EQ(32.0f, external->GetMaximum());
    EXPECT_EQ(200, box->GetWidth());            // not narrowed for a bar it does not own
    EXPECT_EQ(m_Parent.get(), external->GetParent());
}

TEST_F(JListBoxScrollingTest, ShowingNewItemsResetsBothOffsets)
{
    CDynamicList list;
    CJListBox* box = Make(list, 10, 4);
    box->SetScrollPos(64);
    // The same array is given again, so the reset comes from showing items anew and not from a
    // change in their number.
    box->SetItemsFromArray(&list, nullptr);
    EXPECT_EQ(0, box->GetScrollOffset());
    EXPECT_EQ(0, box->GetScrollTarget());
}

} // namespace
