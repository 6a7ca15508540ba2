// Drawing the list box: the selection bar and its one-row rule, the dimmed and unselectable
// looks, only the rows in view, the search highlight and its expiry, the caret, columns and
// their clips, tree lines, icons and the bevel.
#include "BlitBlackBias.h"
#include "BlitNormal.h"
#include "BlitTrans.h"
#include "JHeader.h"
#include "JListBox.h"
#include "JScrollBar.h"
#include "ObjectFileArray.h"

#include "ListBoxTestSupport.h"
#include "WindowTestSupport.h"

#include <string>
#include <vector>

using namespace WindowTestSupport;
using namespace ListBoxTestSupport;

namespace {

// Both are nonzero and they differ, so a drawing that ignored the window's offset or swapped the
// axes would land on other pixels than the ones tested.
const int kLeft = 10, kTop = 20;     // the list's place on the screen

// Logs the drawing operations a list box calls on itself, with the blit alphas seen by each row.
class CRecordingListBox : public CJListBox
{
public:
    using CJListBox::CJListBox;

    void DrawRow(COffsetClippedProxyFrame* frame, int x, int y, const CJString& text) override
    {
        // Everything is noted before the base call, so the three alphas are the ones the row finds
        // on entry. What the base DrawRow changes shows up only in the next row's entry.
        m_Log.push_back("row " + std::to_string(x) + "," + std::to_string(y) + " " + text.GetText());
        m_NormalAlpha.push_back(CBlitNormal::SInstance().GetAlpha());
        m_MaskAlpha.push_back(CBlitTrans::SInstance().GetAlpha());
        m_BlackBiasAlpha.push_back(CBlitBlackBias::SBlackBias().GetAlpha());
        CJListBox::DrawRow(frame, x, y, text);
    }
    void DrawSelectionBar(COffsetClippedProxyFrame* frame, int y) override
    {
        // The bar has no x of its own, so 0 stands in its place. The entry proves only that the
        // bar was asked for; whether it was painted has to be read from the pixels.
        Log("bar", 0, y);
        CJListBox::DrawSelectionBar(frame, y);
    }
    void DrawTreeLineLast(COffsetClippedProxyFrame* f, int x, int y, int l, int n) override
    {
        Log("last", x, y);
        CJListBox::DrawTreeLineLast(f, x, y, l, n);
    }
    void DrawTreeLineFirst(COffsetClippedProxyFrame* f, int x, int y, int l, int n) override
    {
        Log("first", x, y);
        CJListBox::DrawTreeLineFirst(f, x, y, l, n);
    }
    void DrawTreeLineMiddle(COffsetClippedProxyFrame* f, int x, int y, int l, int n) override
    {
        Log("middle", x, y);
        CJListBox::DrawTreeLineMiddle(f, x, y, l, n);
    }
    void DrawTreeLineThrough(COffsetClippedProxyFrame* f, int x, int y, int l, int n) override
    {
        Log("through", x, y);
        CJListBox::DrawTreeLineThrough(f, x, y, l, n);
    }
    void DrawFolderOpenIcon(COffsetClippedProxyFrame* f, int x, int y) override
    {
        Log("open", x, y);
        CJListBox::DrawFolderOpenIcon(f, x, y);
    }
    void DrawFolderClosedIcon(COffsetClippedProxyFrame* f, int x, int y) override
    {
        Log("closed", x, y);
        CJListBox::DrawFolderClosedIcon(f, x, y);
    }
    void DrawFileIcon(COffsetClippedProxyFrame* f, int x, int y) override
    {
        Log("file", x, y);
        CJListBox::DrawFileIcon(f, x, y);
    }

    void Log(const char* what, int x, int y)
    {
        // The entries have the form "what x,y", the same start as a row's entry, so a test can
        // compare a whole draw as one string, such as "middle 3,19|last 3,35".
        m_Log.push_back(std::string(what) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    // The entries that begin with the prefix, joined by "|".
    std::string Entries(const std::string& prefix) const
    {
        std::string out;
        // The order of the calls is kept. A line shorter than the prefix compares unequal, so it
        // is left out without a length check.
        for (const std::string& line : m_Log)
            if (line.compare(0, prefix.size(), prefix) == 0)
                out += (out.empty() ? "" : "|") + line;
        return out;
    }
    // The alpha lists hold one value per drawn row and grow with each draw. Tests that compare
    // them whole must clear them before a second draw, or the values of both draws run together.
    void Clear()
    {
        m_Log.clear();
        m_NormalAlpha.clear();
        m_MaskAlpha.clear();
        m_BlackBiasAlpha.clear();
    }

    std::vector<std::string>    m_Log;
    std::vector<float>          m_NormalAlpha;
    std::vector<float>          m_MaskAlpha;
    std::vector<float>          m_BlackBiasAlpha;
};

// An icon list held in memory: named frames and the item locks it was given.
class CFakeIconList : public CObjectFileArray
{
public:
    // An index past the end gives null. The item getters below do not check their index, so they
    // rely on being asked only for indexes below the count.
    const char* GetName(uint32_t index) override            { return index < m_Names.size() ? m_Names[index] : nullptr; }
    CJString    GetNameString(uint32_t index) override      { return CJString(GetName(index)); }
    uint32_t    GetCount() override                         { return uint32_t(m_Names.size()); }
    CItemStatistics* GetItemStatistics(uint32_t index) override { return &m_Statistics[index]; }
    CObject*    GetItemVirtual(uint32_t index) override     { return m_Frames[index]; }
    // The frames are locals of the test that fills this list, so there is nothing to release here.
    void        FreeItemObject(uint32_t) override           {}

    std::vector<const char*>    m_Names;
    std::vector<CFrame*>        m_Frames;
    // The lock counts start at zero, so a test can read them as the number of locks taken. The
    // array bounds the list to four icons.
    CItemStatistics             m_Statistics[4] = {};
};

// The fixture sets up a known font height, a clock under the test's control and a parent window.
// Its helpers build a list box of a wanted size, draw it and read back pixels in the list's own
// coordinates.
class JListBoxDrawing : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        // The pixel positions expected throughout the tests follow from this height. Row n begins
        // at 3 + 16 * n and its text 2 lower, so row 2 has its bar at y 35 and its text at 37.
        SetCharHeight(*m_Font, 12);     // inset 3, row height 16, indent 8, row spacing 4
        CListTestClock::Start();
        m_Parent.reset(new (__FILE__, __LINE__) CProbeWindow(nullptr, "parent"));
        m_Parent->SetRectXYWH(0, 0, 800, 600);
        m_Proxy.SetTarget(&m_Screen);
    }
    void TearDown() override
    {
        // The icon list is a local of the test body and has ended by now, so the shared pointer to
        // it is cleared before the windows are destroyed.
        CJWindow::SetResourceLists(nullptr, nullptr);
        CListTestClock::Stop();
        m_Parent.reset();
        CWindowTest::TearDown();
    }

    CRecordingListBox* Place(CRecordingListBox* box, uint32_t fit, int width = 200)
    {
        m_Parent->AddChild(box, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        // The height is the wanted rows plus the inset of 3 above and below, so exactly that many
        // rows fit: 3 rows give 3 * 16 + 6 = 54.
        box->SetRectXYWH(kLeft, kTop, width, int(fit) * 16 + 6);
        // Pure colours let a single pixel tell the parts apart: blue is the selection bar, red is
        // the search highlight and the caret.
        box->SetShadeColor(0, 0, 255);
        CPixelColor red;
        red.SetRGBAValid(255, 0, 0, 255);
        box->SetHighlightColor(red);
        box->SetBackgroundColor(0, 255, 0);
        return box;
    }
    CRecordingListBox* MakeFlat(CDynamicList& list, const std::vector<const char*>& names, uint32_t fit,
                                int width = 200)
    {
        // The box works on the caller's list through a pointer, so the list must stay alive while
        // the box is drawn, and a later change to an item shows in the next draw.
        FillList(list, names);
        return Place(new (__FILE__, __LINE__) CRecordingListBox(m_Parent.get(), &list, nullptr, 999999u, 0), fit,
                     width);
    }
    CRecordingListBox* MakeNumbered(CDynamicList& list, uint32_t count, uint32_t fit)
    {
        for (uint32_t i = 0; i < count; ++i) {
            CJString name("row ");
            name << int(i);
            list.Add(name);
        }
        return Place(new (__FILE__, __LINE__) CRecordingListBox(m_Parent.get(), &list, nullptr, 999999u, 0), fit);
    }
    CRecordingListBox* MakeTree(CTestTree& tree, uint32_t fit)
    {
        // The cast names the base class whose constructor is wanted, so the box is built in tree
        // mode and not as a flat list.
        return Place(new (__FILE__, __LINE__) CRecordingListBox(m_Parent.get(), static_cast<CVirtualTree*>(&tree),
                                                                nullptr, 999999u, 0),
                     fit);
    }

    // Draws the whole window tree onto the screen, cleared to grey first.
    void DrawAll()
    {
        // Grey is the mark of an untouched pixel. Without this fill, ink from an earlier draw
        // would still be there and be counted again.
        m_Screen.Fill(CPixelColor(128, 128, 128, 255));
        m_Proxy.SetTarget(&m_Screen);
        m_Parent->Draw(&m_Proxy);
    }
    // A pixel of the screen by list coordinates.
    std::vector<int> At(int x, int y)
    {
        const uint8_t* p = Pixel(kLeft + x, kTop + y);
        // The alpha byte is dropped. The colour tests below compare exactly, so a blended pixel at
        // the edge of a glyph is neither red, blue nor grey.
        return { p[0], p[1], p[2] };
    }
    bool IsRed(int x, int y)    { return At(x, y) == std::vector<int>{ 255, 0, 0 }; }
    bool IsBlue(int x, int y)   { return At(x, y) == std::vector<int>{ 0, 0, 255 }; }
    bool IsGrey(int x, int y)   { return At(x, y) == std::vector<int>{ 128, 128, 128 }; }
    // The rightmost list column in [from, to) holding a non-grey pixel in rows [top, bottom); -1.
    int RightmostInk(int from, int to, int top, int bottom)
    {
        // Columns are scanned from left to right, so the last hit is the rightmost one, and -1
        // means the area is untouched. Callers stay two columns away from the list's edges, where
        // the bevel would count as ink.
        int found = -1;
        for (int x = from; x < to; ++x)
            for (int y = top; y < bottom; ++y)
                if (!IsGrey(x, y))
                    found = x;
        return found;
    }

    std::unique_ptr<CProbeWindow>   m_Parent;
    COffsetClippedProxyFrame        m_Proxy;
};

TEST_F(JListBoxDrawing, AOneRowListDrawsNoSelectionBarUnlessItHoldsOneRow)
{
    struct Case { std::vector<const char*> names; uint32_t fit; bool bar; };
    // The second and third cases hold the same names and differ only in the rows that fit, so the
    // lost bar is due to the one-row height and not to the row count alone.
    const Case cases[] = {
        { { "only" }, 1, true },
        { { "one", "two", "three" }, 1, false },
        { { "one", "two", "three" }, 3, true },
    };
    for (const Case& c : cases) {
        CDynamicList list;
        CRecordingListBox* box = MakeFlat(list, c.names, c.fit);
        box->SetSelectedRow(0, 1);
        DrawAll();
        EXPECT_EQ(c.bar ? "bar 0,3" : "", box->Entries("bar")) << c.names.size() << " rows, " << c.fit << " fit";
        // The width is 200 and the inset 3, so the bar's last column is 196. Column 190 is inside
        // it, and 197 is the first one outside.
        EXPECT_EQ(c.bar, IsBlue(190, 4)) << "the bar spans to the width less the inset";
        EXPECT_FALSE(IsBlue(197, 4));
        // DrawAll draws all children of the parent, so a box left from one case would be drawn in
        // the same place as the next one.
        delete box;
    }
}

TEST_F(JListBoxDrawing, OnlyTheRowsInViewAreDrawnAndTheScrollStepsLast)
{
    CDynamicList list;
    CRecordingListBox* box = MakeNumbered(list, 100, 10);
    // The view is 160 high and covers 88 to 248 of the content. Row 5 (80 to 96) and row 15 (240
    // to 256) are both cut by its edges, which makes eleven rows instead of ten.
    box->SetScrollPos(88);
    box->SetScrollTarget(120);
    DrawAll();
    std::vector<std::string> rows;
    for (const std::string& line : box->m_Log)
        if (line.compare(0, 4, "row ") == 0)
            rows.push_back(line);
    ASSERT_EQ(11u, rows.size()) << "rows 5 to 15 reach into the client area";
    // In the entry, "3,-3" is the position and "row 5" the text: 80 - 88 + 3 + 2 = -3. Had the
    // scroll step come first, row 6 would stand at this y.
    EXPECT_EQ("row 3,-3 row 5", rows.front()) << "y = inset - 8 + half the row spacing";
    EXPECT_EQ("row 3,157 row 15", rows.back());
    // One draw covers 16 of the 32 that remain to the target.
    EXPECT_EQ(104, box->GetScrollOffset()) << "the view moved on after the rows were drawn";
}

TEST_F(JListBoxDrawing, DimmedAndUnselectableLooksChangeTheSharedBlitTypes)
{
    CDynamicList list;
    CRecordingListBox* box = MakeFlat(list, { "one", "two", "three" }, 3);
    // Only the middle row is changed, so the row after it shows that the plain alpha comes back.
    list.SetItemSelectable(1, false);
    DrawAll();
    EXPECT_EQ((std::vector<float>{ 1.0f, 0.5f, 1.0f }), box->m_NormalAlpha);
    EXPECT_EQ((std::vector<float>{ 1.0f, 0.5f, 1.0f }), box->m_MaskAlpha);

    // Disabled: the mask at 0.4 and the black bias at 0.6 for the draw, both 1.0 after. The
    // unselectable row hands the mask the plain alpha, which ends the 0.4 for the later rows.
    box->Clear();
    box->SetEnabled(false);
    DrawAll();
    EXPECT_EQ((std::vector<float>{ 0.4f, 0.5f, 1.0f }), box->m_MaskAlpha);
    // The rows do not touch the black bias, so its value holds for the whole draw, unlike that of
    // the mask.
    EXPECT_EQ((std::vector<float>{ 0.6f, 0.6f, 0.6f }), box->m_BlackBiasAlpha);
    // The blit objects are shared by everything that draws. An alpha left below 1.0 would dim
    // whatever is drawn next.
    EXPECT_EQ(1.0f, CBlitTrans::SInstance().GetAlpha());
    EXPECT_EQ(1.0f, CBlitBlackBias::SBlackBias().GetAlpha());

    // A disabled parent dims too; the list's own dimmed flag also hides the selection bar.
    box->Clear();
    box->SetEnabled(true);
    // The box itself is enabled here, so the dimming can come only from the parent. Just the first
    // row is checked, as row 1 is still unselectable and resets the mask for the rows after it.
    m_Parent->SetEnabled(false);
    DrawAll();
    EXPECT_EQ(0.4f, box->m_MaskAlpha.front());
    m_Parent->SetEnabled(true);
    box->SetSelectedRow(0, 1);
    box->SetDimmed(true);
    box->Clear();
    DrawAll();
    // The call is still made and logged. It is the base DrawSelectionBar that paints no blue, so
    // the log and the pixel have to be checked together.
    EXPECT_EQ("bar 0,3", box->Entries("bar"));
    EXPECT_FALSE(IsBlue(190, 4)) << "a dimmed list draws no bar";
    EXPECT_EQ(1.0f, CBlitTrans::SInstance().GetAlpha());
}

TEST_F(JListBoxDrawing, TheSearchHighlightMarksTheMatchAndGoesWithTheTextAfterTwoSeconds)
{
    CDynamicList list;
    CRecordingListBox* box = MakeFlat(list, { "alpha", "beta", "gamble" }, 3);
    // The search finds text inside a name: "mb" begins at offset 2 of "gamble", and neither of the
    // other names contains an m.
    box->HandleKeyDown('m');
    box->HandleKeyDown('b');
    ASSERT_EQ(2, box->GetSelectedRow());
    ASSERT_EQ(2u, box->GetMatchOffset());
    const int before = m_Font->GetTextWidth(CJString("ga"));
    const int matched = m_Font->GetTextWidth(CJString("mb"));
    // This is the top line of row 2, two pixels above its text, so no glyph covers the highlight
    // or the bar at the tested points.
    const int rowY = 3 + 2 * 16;
    DrawAll();
    // The highlight covers the columns from 3 + before up to but not including 3 + before +
    // matched. The pixels on either side are blue because the found row is also the selected one.
    EXPECT_TRUE(IsRed(3 + before, rowY));
    EXPECT_TRUE(IsRed(3 + before + matched - 1, rowY));
    EXPECT_TRUE(IsBlue(3 + before - 1, rowY));
    EXPECT_TRUE(IsBlue(3 + before + matched, rowY));

    // Just under two seconds the text must survive a draw. The two steps add up to 2100 ms, and
    // both checks come after a draw because that is where the expiry is tested.
    CListTestClock::Advance(1999);
    DrawAll();
    EXPECT_EQ("mb", std::string(box->GetTypeAheadText().GetText()));
    CListTestClock::Advance(101);                   // 2.1 s after the last key
    DrawAll();
    EXPECT_TRUE(box->GetTypeAheadText().IsEmpty());
    EXPECT_TRUE(IsBlue(3 + before, rowY)) << "the highlight is gone";
}

TEST_F(JListBoxDrawing, TheCaretOfAFocusedEditFieldBlinksWithTheClock)
{
    CDynamicList list;
    // Both names begin with "ab" and the first one is taken. With two rows and room for one, no
    // selection bar is drawn either.
    CRecordingListBox* box = MakeFlat(list, { "abc", "abd" }, 1);
    box->SetEditFieldMode(true);
    box->SetFocus(true);
    box->HandleKeyDown('a');
    box->HandleKeyDown('b');
    ASSERT_EQ(0, box->GetSelectedRow());
    const int x = 3 + m_Font->GetTextWidth(CJString("ab"));
    const int height = box->GetHeight();
    auto redInTopRow = [&] {
        int count = 0;
        for (int i = 0; i < box->GetWidth(); ++i)
            count += IsRed(i, 1) ? 1 : 0;
        return count;
    };

    CListTestClock::AdvanceUntilBit(256, true);
    DrawAll();
    EXPECT_TRUE(IsRed(x, 1));
    EXPECT_TRUE(IsRed(x, height - 2));
    EXPECT_FALSE(IsRed(x, height - 1));
    EXPECT_EQ(1, redInTopRow());

    CListTestClock::AdvanceUntilBit(256, false);
    DrawAll();
    EXPECT_EQ(0, redInTopRow()) << "bit 256 clear: the caret is off";

    // The clock goes back to the visible half of the blink before the negative checks. Otherwise
    // the caret would be off anyway and they would pass for the wrong reason.
    CListTestClock::AdvanceUntilBit(256, true);
    box->SetDimmed(true);
    DrawAll();
    EXPECT_EQ(0, redInTopRow()) << "no caret in the dimmed look";
    // Each check restores the state changed by the one before it, so that only one condition for
    // the caret fails at a time.
    box->SetDimmed(false);
    box->SetFocus(false);
    DrawAll();
    EXPECT_EQ(0, redInTopRow()) << "no caret without the focus";
    box->SetFocus(true);
    box->SetEditFieldMode(false);
    DrawAll();
    EXPECT_EQ(0, redInTopRow()) << "no caret outside edit-field mode";
}

TEST_F(JListBoxDrawing, TabSeparatedFieldsAreDrawnInTheirColumnsClippedToThem)
{
    CDynamicList list;
    CRecordingListBox* box = MakeFlat(list, { "WWWWWWWWWWWWWWWW\t42" }, 1, 300);
    const int top = 5, bottom = 17;       // the text band of row 0

    // Without a header the whole text is drawn (the tab itself draws nothing).
    DrawAll();
    const int whole = RightmostInk(2, 298, top, bottom);
    EXPECT_GT(whole, 100);

    // The header has no parent, so DrawAll does not draw it and its pixels do not count as ink.
    // The box only takes the column widths and settings from it.
    CJHeader header(nullptr);
    header.AddColumn(CJString("Name"), 60, nullptr, 0, 1, 0);
    box->SetHeader(&header);
    DrawAll();
    EXPECT_EQ(whole, RightmostInk(2, 298, top, bottom)) << "one column: the text is drawn whole";

    // With a second column the fields are split at the tab: the name gets the columns up to 60,
    // and "42" is set to the right within the next 80.
    header.AddColumn(CJString("Size"), 80, nullptr, 2, 0, 0);
    DrawAll();
    const int digits = m_Font->GetTextWidth(CJString("42"));
    // The lower bound leaves a few pixels for the gap beside a W. It shows that the name is cut at
    // the column's edge and not dropped early.
    EXPECT_GE(RightmostInk(2, 60, top, bottom), 56) << "the name runs up to its column's edge";
    // The right margin is at 3 + 60 + 80 - 3 = 140, so the digits begin about their own width to
    // the left of it. Ink before that could only come from the name.
    EXPECT_EQ(-1, RightmostInk(60, 140 - digits - 1, top, bottom)) << "nothing of the name spills over";
    const int right = RightmostInk(60, 298, top, bottom);
    EXPECT_LE(right, 3 + 60 + 80 - 3) << "right-aligned at the margin, clipped to the column";
    EXPECT_GE(right, 3 + 60 + 80 - 3 - 3);
    // The header is a local and ends with this test, while the box lives on until TearDown, so the
    // box must let go of it first.
    box->SetHeader(nullptr);
}

TEST_F(JListBoxDrawing, FixedWidthColumnsPutEachCharacterInACellAsWideAsAnEight)
{
    CDynamicList list;
    CRecordingListBox* box = MakeFlat(list, { "a\tiii" }, 1, 300);
    CJHeader header(nullptr);
    header.AddColumn(CJString("A"), 60, nullptr, 0, 1, 0);
    header.AddColumn(CJString("B"), 200, nullptr, 0, 1, 0);
    box->SetHeader(&header);
    DrawAll();
    const int proportional = RightmostInk(60, 298, 5, 17);
    // Only column 1 changes. The measurement begins at x 60, so the "a" in the first column has no
    // effect on it.
    header.SetFixedWidthColumn(1, 1);
    DrawAll();
    const int fixed = RightmostInk(60, 298, 5, 17);
    const int eight = m_Font->GetCharWidth('8');
    const int i = m_Font->GetCharWidth('i');
    // If an i were as wide as an 8, both settings would give the same picture and the comparison
    // below would prove nothing.
    ASSERT_GT(eight, i);
    // Two full cells precede the last i, so it moves right by at least twice the difference in
    // width. With an 8 of 7 pixels and an i of 3 that is 8, less one pixel of tolerance.
    EXPECT_GE(fixed - proportional, 2 * (eight - i) - 1) << proportional << " " << fixed;
    box->SetHeader(nullptr);
}

TEST_F(JListBoxDrawing, TextStopsShortOfTheScrollBar)
{
    CDynamicList list;
    FillList(list, { "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "b", "c", "d" });
    // Four rows with room for two make the box need a scroll bar.
    CRecordingListBox* box =
        Place(new (__FILE__, __LINE__) CRecordingListBox(m_Parent.get(), &list, nullptr, 999999u, 0), 2);
    CJScrollBar* bar = box->GetScrollBar();
    ASSERT_NE(nullptr, bar);
    // A hidden bar still keeps its space: the text is expected to stop at the same place as if the
    // bar were visible.
    bar->Show(false, 0);                    // the bar's own pixels are not what is measured
    DrawAll();
    const int barLeft = bar->GetRect().left;
    const int ink = RightmostInk(2, 198, 5, 17);
    EXPECT_LE(ink, barLeft - 2) << "the clip ends one pixel before the bar";
    // The lower bound shows that the long text really ran up to the clip and did not end before
    // it.
    EXPECT_GE(ink, barLeft - 4);
}

// Rows A (a last top-level folder) with leaves c1 and c2 below it.
void BuildSmallTree(CTestTree& tree, CDynamicList& array)
{
    // The leaf ids 0 and 1 match the positions of c1 and c2 in this array, while the folder's id
    // of 100 lies far beyond its end. The tree keeps a pointer to the array, so both must live as
    // long as the box is drawn.
    array.Add("c1");
    array.Add("c2");
    tree.m_pArray = &array;
    tree.Add(100, CTestTree::kRoot, "A");
    tree.Add(0, 100, "c1");
    tree.Add(1, 100, "c2");
}

TEST_F(JListBoxDrawing, TreeLinesFollowTheLastSiblingMasksAndTheElbowsFlag)
{
    CTestTree tree;
    CDynamicList array;
    BuildSmallTree(tree, array);
    CRecordingListBox* box = MakeTree(tree, 5);
    ASSERT_EQ(3u, box->GetRowCount());
    // Each call draws afresh and returns all entries except the rows. No icon list is set here, so
    // only tree lines remain. The captures are by reference, so it follows the variable box when
    // that is pointed at another list.
    auto lines = [&] {
        box->Clear();
        DrawAll();
        std::string out;
        for (const std::string& line : box->m_Log)
            if (line.compare(0, 4, "row ") != 0)
                out += (out.empty() ? "" : "|") + line;
        return out;
    };
    EXPECT_EQ("middle 3,19|last 3,35", lines()) << "the top-level row has no lines";
    box->SetFirstChildElbows(true);
    EXPECT_EQ("first 3,19|last 3,35", lines());
    box->SetFirstChildElbows(false);
    box->SetExtraIndentLevels(1);
    EXPECT_EQ("last 3,3|middle 11,19|last 11,35", lines()) << "extra levels draw the top level's lines";

    // An ancestor that is not the last of its siblings draws a line through the deeper rows.
    CTestTree two;
    CDynamicList twoArray;
    twoArray.Add("x");
    two.m_pArray = &twoArray;
    two.Add(100, CTestTree::kRoot, "F1");
    two.Add(101, CTestTree::kRoot, "F2");
    two.Add(0, 100, "x");
    two.Add(102, 101, "y");
    CRecordingListBox* other = MakeTree(two, 5);
    other->SetExtraIndentLevels(1);
    // The first list lies in the same place and would be drawn as well. Once box points at the new
    // list, lines() reads the log of that one.
    delete box;
    box = other;
    // The rows are F1, x, F2 and y at y 3, 19, 35 and 51. F1 has a sibling below it, so its line
    // passes through the row of x; F2 has none, so the row of y gets only its own elbow.
    EXPECT_EQ("middle 3,3|through 3,19|last 11,19|last 3,35|last 11,51", lines());
}

TEST_F(JListBoxDrawing, TreeLineCellsHaveTheirShapes)
{
    CDynamicList list;
    CRecordingListBox* box = MakeFlat(list, { "a" }, 1);
    // Cell at (20, 30): w = 8, r = 16, centre (24, 38).
    struct Case
    {
        void (CJListBox::*draw)(COffsetClippedProxyFrame*, int, int, int, int);
        std::vector<std::pair<int, int>> set;
        std::vector<std::pair<int, int>> clear;
    };
    // A line that goes on downwards ends at y 46, which is 30 + 16 and so the first pixel of the
    // next row's cell. That is how the pieces of neighbouring rows join without a gap.
    const Case cases[] = {
        { &CJListBox::DrawTreeLineLast, { { 24, 30 }, { 24, 38 }, { 28, 38 } }, { { 24, 39 }, { 29, 38 }, { 23, 38 } } },
        { &CJListBox::DrawTreeLineFirst, { { 24, 38 }, { 24, 46 }, { 28, 38 } }, { { 24, 37 }, { 24, 47 } } },
        { &CJListBox::DrawTreeLineMiddle, { { 24, 30 }, { 24, 46 }, { 28, 38 } }, { { 24, 47 }, { 29, 38 } } },
        { &CJListBox::DrawTreeLineThrough, { { 24, 30 }, { 24, 46 } }, { { 24, 47 }, { 25, 38 } } },
    };
    for (const Case& c : cases) {
        m_Screen.Fill(CPixelColor(128, 128, 128, 255));
        // This proxy has no window offset, so the cell's coordinates are screen coordinates and
        // are read with Pixel directly instead of At.
        COffsetClippedProxyFrame proxy(&m_Screen);
        (box->*c.draw)(&proxy, 20, 30, 1, 0);
        for (const auto& p : c.set)
            EXPECT_EQ(255, Pixel(p.first, p.second)[1]) << p.first << "," << p.second;
        for (const auto& p : c.clear)
            EXPECT_EQ(128, Pixel(p.first, p.second)[1]) << p.first << "," << p.second;
    }
}

TEST_F(JListBoxDrawing, IconsAreFoundByNameLockedAndCentredBesideTheText)
{
    CFrame open, closed, file;
    open.Create(10, 10, 32);
    open.Fill(CPixelColor(255, 0, 255, 255));
    closed.Create(12, 8, 32);
    closed.Fill(CPixelColor(255, 255, 0, 255));
    file.Create(6, 6, 32);
    file.Fill(CPixelColor(0, 255, 255, 255));
    CFakeIconList icons;
    // "Other" shares the file icon's frame but must stay unlocked, which shows that the icons are
    // picked by name and not by position.
    icons.m_Names = { "Other", "File Icon", "Folder Closed Icon", "Folder Open Icon" };
    icons.m_Frames = { &file, &file, &closed, &open };
    // The list is set before the box is built, because the icon width and the widest text are
    // checked right after that and both must already count the icons.
    CJWindow::SetResourceLists(&icons, nullptr);

    CTestTree tree;
    CDynamicList array;
    BuildSmallTree(tree, array);
    CRecordingListBox* box = MakeTree(tree, 5);
    EXPECT_EQ(12, box->GetIconWidth()) << "the widest of the three";
    const int textWidth = m_Font->GetTextWidth(CJString("c1")) > m_Font->GetTextWidth(CJString("A"))
                              ? m_Font->GetTextWidth(CJString("c1"))
                              : m_Font->GetTextWidth(CJString("A"));
    // Four indents of 8 and the icon width are added to the wider text, and half of the sum is
    // added on top. A text of 10 pixels gives 10 + 32 + 12 = 54, and so 81.
    const int grown = textWidth + 4 * 8 + 12;
    EXPECT_EQ(uint32_t(grown + grown / 2), box->GetWidestText()) << "tree mode counts the icon width";

    DrawAll();
    // Icon positions are centres. For A that is 3 + 12 / 2 = 9 and 3 + 16 / 2 = 11; the leaves are
    // one indent further right. The text begins after the full icon width, at 3 + 12 = 15, even
    // beside the narrower file icon.
    EXPECT_EQ("open 9,11|file 17,27|file 17,43", box->Entries("open") + "|" + box->Entries("file"));
    EXPECT_EQ("row 15,5 A|row 23,21 c1|row 23,37 c2", box->Entries("row"));
    EXPECT_EQ(std::vector<int>({ 255, 0, 255 }), At(9, 11)) << "the open folder's frame";
    EXPECT_EQ(std::vector<int>({ 0, 255, 255 }), At(17, 27));
    EXPECT_TRUE(IsGrey(17 + 3, 27)) << "the 6-pixel file icon ends 3 right of its centre";
    EXPECT_EQ(0u, icons.m_Statistics[0].m_Lock);
    // The file icon was drawn for two rows but holds one lock, so a lock is not taken for each
    // drawing.
    EXPECT_EQ(1u, icons.m_Statistics[1].m_Lock);
    EXPECT_EQ(1u, icons.m_Statistics[3].m_Lock);

    // Collapsed, A is the only row in view and is drawn with the closed icon. The leaf setting
    // made next shows only after the row is expanded again.
    box->CollapseRow(0);
    box->SetLeavesAsFolders(true);
    box->Clear();
    DrawAll();
    EXPECT_EQ("closed 9,11", box->Entries("closed"));
    EXPECT_EQ(std::vector<int>({ 255, 255, 0 }), At(9, 11));
    box->ExpandRow(0);
    box->Clear();
    DrawAll();
    EXPECT_EQ("open 9,11|open 17,27|open 17,43", box->Entries("open")) << "leaves drawn as open folders";

    // Edit-field and field display modes draw neither icons nor indents.
    box->SetFieldDisplayMode(true);
    box->Clear();
    DrawAll();
    EXPECT_EQ("", box->Entries("open"));
    // The text of all three rows is back at the inset of 3, with no room kept for the icon or the
    // tree level.
    EXPECT_EQ("row 3,5 A|row 3,21 c1|row 3,37 c2", box->Entries("row"));
}

TEST_F(JListBoxDrawing, TheBevelIsSunkenForAListAndRaisedForAPopUp)
{
    CDynamicList list;
    CRecordingListBox* box = MakeFlat(list, { "a" }, 1);
    const int cases[][3] = { { 1, 0, -1 }, { 1, 1, 1 }, { 0, 0, 0 } };   // bevel, raised, sign at the top-left
    for (const auto& c : cases) {
        box->SetBevel(c[0] != 0);
        m_Screen.Fill(CPixelColor(128, 128, 128, 255));
        COffsetClippedProxyFrame proxy(&m_Screen);
        // DrawItems is called directly because the raised look is an argument of it. The proxy has
        // no offset, so the list's top-left corner falls on screen pixel (0, 0).
        box->DrawItems(&proxy, c[1]);
        const int change = Pixel(0, 0)[1] - 128;
        // Only the direction of the change counts, not the shade: darker than the grey is sunken,
        // lighter is raised, and unchanged means no bevel was drawn.
        EXPECT_EQ(c[2], change > 0 ? 1 : (change < 0 ? -1 : 0)) << c[0] << " " << c[1];
    }
}

} // namespace
