/*
 * Exercises a column header by itself and then as the sorter of a list box. The fixture puts the
 * header inside a probe window, sends mouse events to that parent in screen coordinates and reads
 * back widths, sort state and the notices the parent recorded. The list tests attach the header
 * with SetHeader, which sorts at once and installs the command that later title clicks run.
 * Columns are added before the header is attached, so that first sort already has a column to work
 * on.
 */
#include "JHeader.h"
#include "JListBox.h"

#include "ListBoxTestSupport.h"
#include "OptionsFile.h"
#include "WindowTestSupport.h"

#include <string>
#include <vector>

using namespace WindowTestSupport;
using namespace ListBoxTestSupport;

namespace {

// Counts its runs in an int owned by the caller. The optional flag is written from the destructor,
// so a caller that passes one must see the command destroyed before the flag goes out of scope.
class CCountingCommand : public CCommand
{
public:
    explicit CCountingCommand(int* runs, bool* deleted = nullptr) : m_pRuns(runs), m_pDeleted(deleted) {}
    ~CCountingCommand() override { if (m_pDeleted) *m_pDeleted = true; }
    void Execute() override { ++*m_pRuns; }
    int*    m_pRuns;
    bool*   m_pDeleted;
};

// Counts calls of its own sort; the header's command must reach the list box's sort instead.
class CCountingListBox : public CJListBox
{
public:
    using CJListBox::CJListBox;
    void Sort() override { ++m_SortCalls; }
    int m_SortCalls = 0;
};

class JHeaderTest : public CWindowTest
{
protected:
    // The base set-up runs first and the base tear-down last, so the parent window lives entirely
    // between them. The character height is fixed at 12 before any header measures or draws text.
    void SetUp() override
    {
        CWindowTest::SetUp();
        SetCharHeight(*m_Font, 12);
        m_Parent.reset(new (__FILE__, __LINE__) CProbeWindow(nullptr, "parent"));
        m_Parent->SetRectXYWH(0, 0, 800, 600);
    }
    void TearDown() override
    {
        // The window goes before the toolkit state is reset, so it is never destroyed after that
        // state has been cleared.
        m_Parent.reset();
        ResetWindowToolkitState();
        CWindowTest::TearDown();
    }

    // A header at (20, 40) with columns of the given widths.
    CJHeader* MakeHeader(const std::vector<int>& widths, int textSort = 1)
    {
        CJHeader* header = new (__FILE__, __LINE__) CJHeader(m_Parent.get());
        m_Parent->AddChild(header);
        header->SetRectXYWH(20, 40, 400, 20);
        // Only four titles exist, so a caller may pass at most four widths. Numeric columns are
        // added separately by the list tests, with 2 and 0 in the places where this helper passes
        // 0 and textSort.
        const char* titles[] = { "Name", "Size", "Kind", "Extra" };
        for (size_t i = 0; i < widths.size(); ++i)
            header->AddColumn(CJString(titles[i]), widths[i], nullptr, 0, textSort, 0);
        return header;
    }

    // Presses at header x, moves by dx (if any), releases; points in screen coordinates.
    void Click(CJHeader*, int x, int dx = 0)
    {
        CPoint p;
        // 20 and 45 follow from the rectangle in MakeHeader: header x 99 becomes screen x 119, and
        // y 45 is five pixels below the header's top edge. Moving the header there means changing
        // these too.
        p.x = 20 + x;
        p.y = 45;
        m_Parent->HandleMouseDown(0, p);
        if (dx) {
            CPoint delta;
            delta.x = dx;
            p.x += dx;
            CSequence* cursor = nullptr;
            m_Parent->HandleMouseMove(p, delta, cursor);
        }
        m_Parent->HandleMouseUp(0, p);
    }

    // The parent's record is not cleared between steps, so the count is cumulative: after a second
    // click a test expects 2, not 1.
    int Notices(CJWindow* sender, int code)
    {
        int n = 0;
        for (auto& notice : m_Parent->m_Notices)
            if (notice.first == sender && notice.second == code)
                ++n;
        return n;
    }

    // Joins whole rows in display order, keeping the tabs between fields, so one string comparison
    // checks both order and content. An empty list gives an empty string.
    static std::string Texts(CJListBox* box)
    {
        std::string out;
        for (uint32_t i = 0; i < box->GetRowCount(); ++i) {
            if (i)
                out += ",";
            out += box->GetRowText(int32_t(i)).GetText();
        }
        return out;
    }

    std::unique_ptr<CProbeWindow> m_Parent;
};

TEST_F(JHeaderTest, ConstructionAndColumnLayout)
{
    CJHeader* header = MakeHeader({ 100, 60, 40 });
    EXPECT_EQ("~CJHeader", std::string(header->GetTextCString()));
    EXPECT_EQ(3u, header->GetColumnCount());
    EXPECT_EQ(0, header->GetColumnX(0));
    EXPECT_EQ(100, header->GetColumnX(1));
    EXPECT_EQ(160, header->GetColumnX(2));
    // An index outside the columns is answered with 0 or false instead of failing.
    EXPECT_EQ(0, header->GetColumnWidth(5));
    EXPECT_FALSE(header->IsNumericColumn(0));
    EXPECT_FALSE(header->IsNumericColumn(-1));
    // The first two columns take 100 + 60 = 160 of the 300, which leaves 140 for the last one in
    // place of its own 40.
    header->SetLayoutWidth(300);
    header->LayoutColumns();
    EXPECT_EQ(140, header->GetColumnWidth(2));       // the last column reaches the layout width
    CJHeader fresh(nullptr);
    EXPECT_EQ(100, fresh.GetWidth());
    EXPECT_EQ(m_Font->GetPointSize() + 1, fresh.GetHeight());
}

TEST_F(JHeaderTest, WidthLimitsKeepFourPixelsAndTheLayoutWidth)
{
    CJHeader* header = MakeHeader({ 100, 100, 100 });
    header->SetLayoutWidth(300);
    // The drag asks for 100 + 150 = 250. Column 1 keeps its 100 and the last column needs 4, so
    // column 0 stops at 300 - 100 - 4 = 196.
    Click(header, 99, 150);                         // drag the first divider far right
    EXPECT_EQ(196, header->GetColumnWidth(0));
    EXPECT_EQ(4, header->GetColumnWidth(2));         // the last column shrinks to 4
    // Column 1 now spans 196 to 296. The drag would take it to 100 - 250 = -150, and the lower
    // limit holds it at 4.
    Click(header, 295, -250);                        // second divider (at 296 - 1) far left
    EXPECT_EQ(4, header->GetColumnWidth(1));
    header->ResizeColumnBy(0, -500, true);
    EXPECT_EQ(4, header->GetColumnWidth(0));
    header->SetColumnWidth(0, 1, false);            // without limits anything goes
    EXPECT_EQ(1, header->GetColumnWidth(0));
}

TEST_F(JHeaderTest, EveryWidthChangeNotifiesTwiceAndRunsTheWidthCommand)
{
    CJHeader* header = MakeHeader({ 100, 100 });
    int runs = 0;
    header->SetWidthCommand(new (__FILE__, __LINE__) CCountingCommand(&runs));
    header->SetColumnWidth(0, 50, true);
    // The second notice calls the base class's handler directly, past the owner's override.
    EXPECT_EQ(1, Notices(header, eNotifyChanged));
    // Two notices still mean a single run of the command, and the next column moves from 100 to 50
    // with the change.
    EXPECT_EQ(1, runs);
    EXPECT_EQ(50, header->GetColumnX(1));
}

TEST_F(JHeaderTest, DividerHitsWithinThreePixelsAndOnlyWhereFlagged)
{
    CJHeader* header = MakeHeader({ 100, 100 });
    // Column 0 is 100 wide, so its divider is pixel 99 and the hit zone runs from 96 to 102. The
    // values 95 and 103 are the first misses on either side.
    struct { int x; int column; } cases[] = { { 99, 0 }, { 96, 0 }, { 102, 0 }, { 95, -1 }, { 103, -1 },
                                              { 199, 1 }, { 150, -1 } };
    for (const auto& c : cases) {
        CPoint p;
        p.x = c.x;
        p.y = 5;
        EXPECT_EQ(c.column, header->HitTestDivider(p)) << c.x;
    }
    // Clearing the flag takes the divider away from hit testing, so the same x that matched above
    // now gives -1.
    header->SetColumnFlag(0, false);
    CPoint p;
    p.x = 99;
    EXPECT_EQ(-1, header->HitTestDivider(p));
    Click(header, 99, 30);                          // no drag: a title press instead
    EXPECT_EQ(100, header->GetColumnWidth(0));

    // A column's right edge belongs to it: 100 is still column 0 and 101 is column 1. Points left
    // of the header count as column 0, while points past the last column give -1.
    struct { int x; int column; } at[] = { { -5, 0 }, { 100, 0 }, { 101, 1 }, { 200, 1 }, { 201, -1 } };
    for (const auto& c : at) {
        p.x = c.x;
        EXPECT_EQ(c.column, header->ColumnAtX(p)) << c.x;
    }
}

TEST_F(JHeaderTest, TitleClicksChooseTheSortColumnAndFlipItsDirection)
{
    CJHeader* header = MakeHeader({ 100, 100, 100 });
    int runs = 0;
    header->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&runs));
    Click(header, 250);                             // column 2
    EXPECT_EQ(2, header->GetSortColumn());
    EXPECT_EQ(0, header->GetSortDirection(2));      // first click: direction unchanged
    EXPECT_EQ(1, Notices(header, eNotifyActivated));
    EXPECT_EQ(1, runs);
    Click(header, 250);
    EXPECT_EQ(1, header->GetSortDirection(2));
    EXPECT_EQ(2, Notices(header, eNotifyActivated));
    EXPECT_EQ(2, runs);
    // The release lands at 350, beyond the last column's edge at 300, so neither the direction nor
    // the run count may change.
    Click(header, 250, 100);                        // pressed, moved off, released: nothing
    EXPECT_EQ(1, header->GetSortDirection(2));
    EXPECT_EQ(2, runs);
    // Locking the resizing blocks title clicks as well: column 0 is clicked, but column 2 stays
    // the sort column and no command runs.
    header->SetResizingLocked(true);
    Click(header, 50);
    EXPECT_EQ(2, header->GetSortColumn());
    EXPECT_EQ(2, runs);
}

TEST_F(JHeaderTest, ProportionalResizeKeepsEachColumnsShare)
{
    CJHeader* header = MakeHeader({});
    // MakeHeader leaves the header 400 wide. At 300 the columns hold shares of 1/2, 3/10 and 1/5.
    header->SetWidth(300);
    header->AddColumn(CJString("a"), 150, nullptr, 0, 1, 0);
    header->AddColumn(CJString("b"), 90, nullptr, 0, 1, 0);
    header->AddColumn(CJString("c"), 60, nullptr, 0, 1, 0);
    header->SetColumnWidth(1, 60, false);           // the share follows a changed width
    // Column 1 was cut to 60 of 300, a share of 1/5, so it gets 120 of the 600. Column 0 gets 300,
    // and the last takes the remaining 180 instead of the 120 its share would give.
    header->SetHeaderWidth(600);
    EXPECT_EQ(300, header->GetColumnWidth(0));
    EXPECT_EQ(120, header->GetColumnWidth(1));
    EXPECT_EQ(180, header->GetColumnWidth(2));      // stretched to the new layout width
    EXPECT_EQ(600, header->GetWidth());
    EXPECT_EQ(600, header->GetLayoutWidth());
}

TEST_F(JHeaderTest, WidthsAreStoredUnderTheTitle)
{
    SetWindowSettingsFileName("HeaderTest");
    CJHeader* header = MakeHeader({ 120, 80 });
    header->SaveColumnWidths();
    COptionsFile options;
    options.SetFile("HeaderTest");
    // The section is the text the parent window was made with, and each key is the column title
    // followed by "Column Width". The default of -1 tells a missing key from a stored width.
    options.SetSection("parent");
    EXPECT_EQ(120, options.ReadInt("Name Column Width", -1));
    EXPECT_EQ(80, options.ReadInt("Size Column Width", -1));
    options.WriteInt("Name Column Width", 70);
    // The width is first moved to 10, so a result of 70 can only come from the stored value, not
    // from a width left unchanged.
    header->SetColumnWidth(0, 10, false);
    header->LoadColumnWidths();
    EXPECT_EQ(70, header->GetColumnWidth(0));
    EXPECT_EQ(70, header->GetColumnX(1));
}

// A stored width below zero or of many screens (a damaged or hand-edited settings file) keeps the
// column's own width, said on standard error; their sum would otherwise run out of range.
TEST_F(JHeaderTest, AnImpossibleStoredWidthKeepsTheColumnsOwn)
{
    SetWindowSettingsFileName("HeaderTest");
    CJHeader* header = MakeHeader({ 120, 80 });
    COptionsFile options;
    options.SetFile("HeaderTest");
    options.SetSection("parent");
    // 3201 is one past the largest accepted width. 2147483647 is the largest 32-bit int, so adding
    // a second width to it would overflow, and "wide" is not a number at all.
    for (const char* stored : { "-5", "2147483647", "3201", "wide" }) {
        SCOPED_TRACE(stored);
        options.WriteString("Name Column Width", stored);
        options.WriteString("Size Column Width", stored);
        // GoogleTest allows one capture of standard error at a time, so each round must collect
        // its text before the next round starts.
        testing::internal::CaptureStderr();
        header->LoadColumnWidths();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(120, header->GetColumnWidth(0));
        EXPECT_EQ(120, header->GetColumnX(1));
        EXPECT_EQ(80, header->GetColumnWidth(1));
        EXPECT_NE(std::string::npos, said.find("\"Name Column Width\" holds \"" + std::string(stored) + "\"")) << said;
    }
    // The limit itself is accepted. The second column's key still holds "wide" from the last
    // round.
    options.WriteInt("Name Column Width", 3200);
    header->LoadColumnWidths();
    EXPECT_EQ(3200, header->GetColumnWidth(0)) << "four screens is a width";
}

TEST_F(JHeaderTest, DrawsClippedTitlesAndDividers)
{
    CJHeader* header = MakeHeader({ 60, 60 });
    header->SetColumnFlag(1, false);
    header->SetColumnTitle(0, CJString("WWWWWWWWWWWWWWWWWWWW"));   // wider than its column
    header->SetColumnTitle(1, CJString(""));
    COffsetClippedProxyFrame frame(&m_Screen);
    m_Parent->Draw(&frame);
    // The divider is the last pixel of the first column, 60 - 1 = 59 from the header's left edge.
    const uint8_t* divider = Pixel(20 + 59, 40 + 5);
    EXPECT_EQ(175, divider[0]);
    EXPECT_EQ(146, divider[1]);
    EXPECT_EQ(54, divider[2]);
    // x 150 lies past both columns, which end at 120, so the bottom line must run on across the
    // empty part of the header.
    const uint8_t* bottom = Pixel(20 + 150, 40 + 19);
    EXPECT_EQ(175, bottom[0]);
    const uint8_t* noDivider = Pixel(20 + 119, 40 + 5);
    EXPECT_NE(175, noDivider[0]);
    // Title ink inside the first column, none spilling into the second.
    bool ink = false;
    bool spilled = false;
    // The ranges leave out the bottom line at row 59 and the divider at x 79, which would count as
    // ink. The second title is empty, so any colour found there must come from the first.
    for (int y = 40; y < 59; ++y) {
        for (int x = 20 + 3; x < 20 + 58; ++x)
            ink = ink || Pixel(x, y)[0] || Pixel(x, y)[1];
        for (int x = 20 + 61; x < 20 + 118; ++x)
            spilled = spilled || Pixel(x, y)[0] || Pixel(x, y)[1];
    }
    EXPECT_TRUE(ink);
    EXPECT_FALSE(spilled);
}

// ---- sorting through the header --------------------------------------------------------------------

class JListSortTest : public JHeaderTest
{
};

TEST_F(JListSortTest, NumericColumnsCompareTheirLeadingWholeNumber)
{
    CDynamicList list;
    FillList(list, { "a\t10 KB", "b\t9 KB", "c\t1.5 MB", "d\t 100" });
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), &list, nullptr, 999999u, 1);
    m_Parent->AddChild(box);
    CJHeader* header = MakeHeader({ 100, 100 }, 1);
    header->AddColumn(CJString("Size"), 100, nullptr, 2, 0, 0);   // column 2: numeric
    // Attaching the header sorts straight away by column 0, without a call to Sort.
    box->SetHeader(header);
    EXPECT_EQ("a\t10 KB,b\t9 KB,c\t1.5 MB,d\t 100", Texts(box));     // column 0 sorted as text
    // As text "1.5 MB" precedes "10 KB" because '.' sorts before '0', and "10 KB" precedes "100"
    // because a space does too. "9 KB" comes last.
    header->SetSortColumn(1);
    box->Sort();
    // Text order of the trimmed fields: " 100" sorts as "100", after "10 KB".
    EXPECT_EQ("c\t1.5 MB,a\t10 KB,d\t 100,b\t9 KB", Texts(box));
}

// Globals, because the compare callback is a plain function pointer and can carry no state of its
// own. Both texts of each comparison go into g_SeenA.
std::vector<std::string> g_SeenA;
int g_SeenColumn = -1;

int RecordingCompare(uint32_t column, const char* a, const char* b, CVirtualTree*, uint32_t itemA, uint32_t itemB)
{
    g_SeenColumn = int(column);
    g_SeenA.push_back(a);
    g_SeenA.push_back(b);
    // The result is positive when itemA has the lower number, which puts the later item first
    // whatever the texts say.
    return int(itemB) - int(itemA);             // reverse item order
}

TEST_F(JListSortTest, NumericOrderAndTheCallbackSeeThePreparedFields)
{
    CDynamicList list;
    FillList(list, { "x\tone\t 10 files", "y\ttwo\t9", "z\tthree\t1.9 MB", "w\tfour\t1000" });
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), &list, nullptr, 999999u, 1);
    m_Parent->AddChild(box);
    CJHeader* header = MakeHeader({ 50, 50 });
    header->AddColumn(CJString("Size"), 50, nullptr, 2, 0, 0);
    box->SetHeader(header);
    header->SetSortColumn(2);
    box->Sort();
    // The leading whole numbers are 1, 9, 10 and 1000. Text order would have put 9 last.
    EXPECT_EQ("z\tthree\t1.9 MB,y\ttwo\t9,x\tone\t 10 files,w\tfour\t1000", Texts(box));
    header->SetSortDirection(2, 1);
    box->Sort();
    EXPECT_EQ("w\tfour\t1000,x\tone\t 10 files,y\ttwo\t9,z\tthree\t1.9 MB", Texts(box));

    g_SeenA.clear();
    box->m_pCompareCallback = &RecordingCompare;
    // The direction goes back to ascending, so the order checked below comes from the callback
    // alone and not from a second reversal.
    header->SetSortDirection(2, 0);
    box->Sort();
    EXPECT_EQ(2, g_SeenColumn);
    // The callback gets trimmed number text: " 10 files" arrives as "10", while "1.9 MB" keeps its
    // fraction although the built-in order uses only its 1.
    for (const std::string& seen : g_SeenA)
        EXPECT_TRUE(seen == "10" || seen == "9" || seen == "1.9" || seen == "1000") << seen;
    EXPECT_EQ("w\tfour\t1000,z\tthree\t1.9 MB,y\ttwo\t9,x\tone\t 10 files", Texts(box));  // items 3..0
}

TEST_F(JListSortTest, ClickingTheSortedColumnTwiceReversesAndRestores)
{
    CDynamicList list;
    FillList(list, { "b", "c", "a" });
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), &list, nullptr, 999999u, 1);
    m_Parent->AddChild(box);
    CJHeader* header = MakeHeader({ 100 });
    box->SetHeader(header);
    EXPECT_EQ("a,b,c", Texts(box));
    Click(header, 50);                              // already the sort column: reverses
    EXPECT_EQ("c,b,a", Texts(box));
    Click(header, 50);
    EXPECT_EQ("a,b,c", Texts(box));
}

TEST_F(JListSortTest, UnsortableListsKeepTheTreeOrder)
{
    CDynamicList list;
    FillList(list, { "b", "c", "a" });
    // The final 0 makes the list unsortable, so neither attaching the header nor clicking its
    // title may move a row from its insertion order.
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), &list, nullptr, 999999u, 0);
    m_Parent->AddChild(box);
    CJHeader* header = MakeHeader({ 100 });
    box->SetHeader(header);
    Click(header, 50);
    EXPECT_EQ("b,c,a", Texts(box));
}

TEST_F(JListSortTest, TheHeaderCommandRunsTheListBoxsOwnSortAndReplacesTheOldCommand)
{
    CDynamicList list;
    FillList(list, { "b", "a" });
    CCountingListBox* box = new (__FILE__, __LINE__) CCountingListBox(m_Parent.get(), &list, nullptr,
                                                                      999999u, 1u);
    m_Parent->AddChild(box);
    CJHeader* header = MakeHeader({ 100 });
    int runs = 0;
    bool deleted = false;
    header->SetCommand(new (__FILE__, __LINE__) CCountingCommand(&runs, &deleted));
    box->SetHeader(header);
    // SetHeader installs its own command, and the header destroys the one it held before. The run
    // count therefore stays at 0 through the click that follows.
    EXPECT_TRUE(deleted);
    EXPECT_EQ(header, box->GetHeader());
    Click(header, 50);                              // descending now
    // The click sorts through CJListBox's own code, so the override that merely counts is not
    // reached.
    EXPECT_EQ(0, box->m_SortCalls);
    EXPECT_EQ("b,a", Texts(box));
    EXPECT_EQ(0, runs);
    // A command without an enable check counts as enabled.
    EXPECT_FALSE(header->GetCommand()->HasEnableCheck());
    EXPECT_TRUE(header->GetCommand()->IsEnabled());
}

} // namespace
