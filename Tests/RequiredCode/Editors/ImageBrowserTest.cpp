// The asset browser's pane: its pictures, the sizing and flow of the entries, drawing, lazy
// loading on a fake clock, selection by keys and mouse, and the context menu.
#include "ImageBrowserTestSupport.h"

#include "Font.h"
#include "FontList.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "MouseState.h"
#include "SafeDelete.h"
#include "TrackedAllocator.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace WindowTestSupport;
using namespace imagebrowsertest;

namespace {

// These codes go straight into HandleKeyDown, so they must stay equal to the numbers the pane
// itself tests for.
const int kKeyUp = 6;
const int kKeyDown = 10;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kKeyReturn = 13;
const int kKeyMenu = 18;

// A tree of one root with named leaves, for names that a directory tree would not make.
class CNamesTree : public CVirtualTree
{
public:
    // The node number of a leaf is its index in the vector, so a tree of three names has leaves 0,
    // 1 and 2. The root is 1000, which means a list must stay at 1000 names or fewer, or a leaf
    // would share the root's number.
    explicit CNamesTree(std::vector<std::string> names) : m_Names(std::move(names)) {}
    uint32_t GetRoot() override                         { return 1000; }
    // Each node reports the root as its parent, the root included, so code that climbs this tree
    // must stop at the root and not wait for a parent that differs.
    uint32_t GetParent(uint32_t) override               { return 1000; }
    CJString GetName(uint32_t node) override
    {
        // A number past the end, such as the root's 1000, falls through to "root" and never
        // indexes the vector.
        return node < m_Names.size() ? CJString(m_Names[node].c_str()) : CJString("root");
    }
    uint32_t GetChildCount(uint32_t node) override      { return node == 1000 ? uint32_t(m_Names.size()) : 0; }
    // The parent is ignored because leaves have no children, so the n-th child can only be asked
    // of the root, and it is node n.
    uint32_t GetChild(uint32_t, uint32_t n) override    { return n; }

    std::vector<std::string> m_Names;
};

// Counts destructions in an integer owned by the test, so the count can still be read once the
// object is gone.
class CDeleteCounter : public CPooledClassBase
{
public:
    explicit CDeleteCounter(int* count) : m_pCount(count) {}
    virtual ~CDeleteCounter() { ++*m_pCount; }
    int* m_pCount;
};

// Fixture with one pane inside a probe window that records the notices it receives. Tests fill the
// pane through ShowFolder, drive it with keys, mouse or the fake clock, and read back the entries,
// the pixels or the notices.
class ImageBrowserPane : public CImageBrowserTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the windows below are built on its m_Root.
        CImageBrowserTest::SetUp();
        m_Parent = new (__FILE__, __LINE__) CProbeWindow(m_Root, "frame");
        m_Parent->SetRectXYWH(0, 0, 800, 600);
        m_Root->AddChild(m_Parent);
        // The pane gets its rectangle before it has any entries, because the row lengths the tests
        // expect follow from its width of 400.
        m_Pane = new (__FILE__, __LINE__) CImageBrowser(m_Parent);
        m_Pane->SetRectXYWH(10, 10, 400, 300);
        m_Pane->SetAutoScrollBars(true);
        m_Parent->AddChild(m_Pane);
        // The pointer is parked in the far corner of the frame, outside the pane's 10 to 410 by 10
        // to 310, so no entry counts as hovered until a test moves the mouse there.
        GetMouseState()->OnMouseMoved(799, 599);
    }
    void TearDown() override
    {
        // The drawing test ends with the left button held. It is released here so that the press
        // does not reach the next test, where it would suppress hovering.
        GetMouseState()->ReleaseAllButtons();
        CImageBrowserTest::TearDown();
    }

    // The list's root folder shown through the pane, as the window does.
    void ShowFolder(CPictureList& list, uint32_t node, CBrowserItemFactory factory = NewBoxBridge,
                    bool withFolders = true)
    {
        // Setting the list comes first and replaces what was shown: calling ShowFolder twice
        // leaves the entries of the second folder alone, not both sets.
        m_Pane->SetList(&list);
        if (withFolders)
            m_Pane->AddFolderItems(&list.m_Tree, node);
        // Contents are appended after the folder items, which is what puts folders first. The
        // final false keeps to this one folder and does not descend into subfolders.
        m_Pane->AddFolderContents(factory, &list.m_Tree, node, false);
        // Cell rectangles and row shifts are valid only after this, and nearly all tests read them
        // at once.
        m_Pane->LayoutItems();
    }
    CImageBrowserEntry* Entry(uint32_t i)           { return m_Pane->GetEntry(i); }
    int Margin()                                    { return m_Pane->GetOuterMargin(); }
    // The screen point at the centre of an entry's cell.
    CPoint CellCentre(uint32_t i)
    {
        // Cell rectangles are in content coordinates, so the scroll position is subtracted and the
        // pane's screen position added. With the pane at 10, no scroll and a cell from 4 to 108, x
        // is 10 - 0 + 56 = 66. The point goes stale when the pane scrolls or is laid out again.
        const CRect& r = Entry(i)->m_Rect;
        CPoint p;
        p.x = m_Pane->GetAbsoluteRect().left - m_Pane->GetScrollX() + (r.left + r.right) / 2;
        p.y = m_Pane->GetAbsoluteRect().top - m_Pane->GetScrollY() + (r.top + r.bottom) / 2;
        return p;
    }
    // Counts notices from this pane with one code. Code 1 follows a selection change and code 0 an
    // open, by Return, double click or the menu. Tests clear m_Notices first when they need a
    // fresh count.
    int Notices(int code)
    {
        int n = 0;
        for (const auto& notice : m_Parent->m_Notices)
            n += (notice.first == m_Pane && notice.second == code) ? 1 : 0;
        return n;
    }
    // An open menu is a direct child of the root window, not of the pane, so the root's children
    // are searched. Null means that no menu is open.
    CJPullDownMenu* OpenMenu()
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (CJPullDownMenu* menu = dynamic_cast<CJPullDownMenu*>(w))
                return menu;
        return nullptr;
    }
    static CJWindow* MenuItem(CJPullDownMenu* menu, const char* text)
    {
        // A missing menu gives a missing item, so callers should check the menu before they use
        // the result.
        return menu ? menu->FindChildByText(text) : nullptr;
    }

    CProbeWindow*   m_Parent = nullptr;
    CImageBrowser*  m_Pane = nullptr;
};

// ---- the pictures -------------------------------------------------------------------------------

TEST_F(ImageBrowserPane, ThePicturesKindsBoundsAndDrawing)
{
    CNamesTree tree({ "one" });
    // No tree is needed here, because this picture is asked for its node, bounds and drawing but
    // not for a name.
    std::unique_ptr<CImageBrowserItemBridge> none(NewNoImageBrowserItem(nullptr, 7));
    ASSERT_NE(nullptr, dynamic_cast<CNoImageBrowserItemBridge*>(none.get()));
    EXPECT_EQ(7u, none->GetNode());
    CFrame* parentIcon = CFolderFrames::Get("Parent Folder");
    CTextImageBrowserItemBridge text(&tree, 0, CJString("Not Loaded"), m_Font.get());
    CTextImageBrowserItemBridge textWithoutFont(&tree, 0, CJString("Not Loaded"), nullptr);
    CFrameImageBrowserItemBridge picture(&tree, 0, parentIcon);
    CFrameImageBrowserItemBridge pictureWithoutFrame(&tree, 0, nullptr);
    struct Case { CImageBrowserItemBridge* bridge; CRect expected; };
    CRect noImage, textBounds, frameBounds, empty;
    // This picture has width but no height. The width of 1000 is what later makes each cell of a
    // picture-less list 1004 wide and so a row of its own.
    noImage.Set(0, 0, 1000, 0);
    textBounds.Set(0, 0, m_Font->GetTextWidth(CJString("Not Loaded")), m_Font->GetPointSize());
    frameBounds.Set(0, 0, 16, 12);
    const Case cases[] = {
        { none.get(), noImage }, { &text, textBounds }, { &textWithoutFont, empty },
        { &picture, frameBounds }, { &pictureWithoutFrame, empty },
    };
    for (const Case& c : cases) {
        CRect bounds;
        // The rectangle starts with values that no case expects, so a GetBounds that leaves it
        // untouched, for instance on a null font or frame, fails the comparison.
        bounds.Set(-9, -9, -9, -9);
        c.bridge->GetBounds(bounds);
        EXPECT_EQ(c.expected, bounds) << (&c - cases);
    }

    // The frame lands with its reference point at the origin; the text's top at the origin.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    CPoint origin;
    origin.x = 100;
    origin.y = 50;
    picture.Draw(&m_Screen, origin);
    // The 16 by 12 frame drawn at 100, 50 covers x 100 to 115 and y 50 to 61. The four probes take
    // its first and last pixel and one pixel beyond it on the right and on the left.
    EXPECT_EQ(200, Pixel(100, 50)[0]);
    EXPECT_EQ(200, Pixel(115, 61)[0]);
    EXPECT_EQ(0, Pixel(116, 61)[0]);
    EXPECT_EQ(0, Pixel(99, 50)[0]);
    origin.x = 300;
    text.Draw(&m_Screen, origin);
    EXPECT_TRUE(FontTestSupport::AnyVisible(m_Screen, 300, 50, 300 + textBounds.right, 50 + textBounds.bottom));
    none->Draw(&m_Screen, origin);
    pictureWithoutFrame.Draw(&m_Screen, origin);   // nothing, no crash
}

TEST_F(ImageBrowserPane, SafeDeleteAndClearAndTheParentNotifyCommand)
{
    int deleted = 0;
    CDeleteCounter* counter = new (__FILE__, __LINE__) CDeleteCounter(&deleted);
    SafeDeleteAndClear(counter);
    EXPECT_EQ(nullptr, counter);
    EXPECT_EQ(1, deleted);
    // The first call cleared the pointer, so this second call passes null, and the count must stay
    // at 1.
    SafeDeleteAndClear(counter);
    EXPECT_EQ(1, deleted) << "a null pointer is left alone";

    // Executing the command has to reach the parent as one notice carrying the pane and the code
    // 0, the same pair that Notices(0) counts.
    CParentNotifyCommand command(m_Parent, m_Pane, 0);
    command.Execute();
    ASSERT_EQ(1u, m_Parent->m_Notices.size());
    EXPECT_EQ(m_Pane, m_Parent->m_Notices[0].first);
    EXPECT_EQ(0, m_Parent->m_Notices[0].second);
}

// ---- sizing and flow ----------------------------------------------------------------------------

TEST_F(ImageBrowserPane, AnEntrysCellComesFromItsBoundsWidenedToEightyAndRinged)
{
    CNamesTree tree({ "a", "Folder/Sub\\file name" });
    struct Case { CRect bounds; int width; int imageX; int imageY; int pictureHeight; };
    auto rect = [](int l, int t, int r, int b) { CRect x; x.Set(l, t, r, b); return x; };
    // A cell is the picture widened to at least 80 plus a ring of 2 on each side. For 75 by 10 the
    // shortfall is 5 and half of it, rounded down, is 2 a side: 75 + 4 + 4 = 83 wide, the picture
    // at 2 + 2 = 4. For the last case the width is 120 + 4 = 124, and the negative left and top
    // move the origin to 2 + 10 = 12 and 2 + 5 = 7, with a height of 25 + 4 = 29.
    const Case cases[] = {
        { rect(0, 0, 0, 0), 84, 42, 2, 4 },             // empty: no picture, 84 wide
        { rect(5, 5, 5, 40), 84, 42, 2, 4 },            // no width counts as empty
        { rect(0, 0, 75, 10), 83, 4, 2, 14 },           // odd shortfall: 79 wide
        { rect(0, 0, 80, 10), 84, 2, 2, 14 },
        { rect(-10, -5, 110, 20), 124, 12, 7, 29 },     // wide pictures keep their width
    };
    const int pointSize = m_Pane->GetNameFont()->GetPointSize();
    for (const Case& c : cases) {
        // Each entry gets a bridge of its own from the heap and the test does not delete it, so a
        // bridge must not be shared between entries.
        CImageBrowserEntry entry(m_Pane->GetNameFont(), new (__FILE__, __LINE__) CBoxBridge(&tree, 0, c.bounds), false);
        EXPECT_EQ(c.width, entry.m_Width) << (&c - cases);
        EXPECT_EQ(c.imageX, entry.m_ImageX) << (&c - cases);
        EXPECT_EQ(c.imageY, entry.m_ImageY) << (&c - cases);
        EXPECT_EQ(1, entry.m_Lines);
        EXPECT_EQ(c.pictureHeight + pointSize, entry.m_Height) << (&c - cases);
    }
    // The name is the file-name part, word-wrapped to the cell.
    CImageBrowserEntry named(m_Pane->GetNameFont(), new (__FILE__, __LINE__) CBoxBridge(&tree, 1, CRect()), false);
    // The backslash counts as a separator too, otherwise the name would come out as "Sub\file
    // name".
    EXPECT_STREQ("file name", named.m_Name.GetText());
    CImageBrowserEntry narrow(m_Pane->GetNameFont(),
                              new (__FILE__, __LINE__) CBoxBridge(&tree, 1, rect(0, 0, 0, 0)), false);
    EXPECT_EQ(1, narrow.m_Lines);
    CNamesTree longNames({ "many short words that will never fit on one line of a narrow cell" });
    CImageBrowserEntry wrapped(m_Pane->GetNameFont(),
                               new (__FILE__, __LINE__) CBoxBridge(&longNames, 0, CRect()), false);
    EXPECT_GT(wrapped.m_Lines, 2);
    // With an empty picture the height is the ring's 4 plus one point size for each line, so a
    // wrong line count shows up directly in the cell's height.
    EXPECT_EQ(4 + pointSize * wrapped.m_Lines, wrapped.m_Height);
}

// Names are counted in lines exactly as the font wraps them line after line (blanks at a line's
// start skipped, long words broken, a newline ending a line), with one measure reused for many
// names: random names of words, runs of blanks, newlines, long words and 16-bit text, at widths
// from none through a character's width to very wide (negative).
TEST_F(ImageBrowserPane, NameLinesAreCountedAsTheFontWrapsThem)
{
    CFont* font = m_Pane->GetNameFont();
    ASSERT_NE(nullptr, font);
    // The slow but plain reference: it wraps the rest of the name afresh for each line and counts
    // the lines. Blanks are skipped before the end is tested, so blanks at the end of a name never
    // add a line. Newlines are not skipped here but left to WrapLine.
    auto wrappedLines = [font](const CJString& name, int width) {
        int lines = 0;
        uint32_t position = 0;
        for (;;) {
            while (position < name.GetLength() && name.GetAtUnchecked(position) == ' ')
                ++position;
            if (position >= name.GetLength())
                return lines;
            const uint32_t taken = font->WrapLine(name.Mid(position), width, nullptr, true);
            // A line that takes no characters would repeat forever, so the count ends there, and
            // CountLines has to stop at the same place.
            if (taken == 0)
                return lines;
            position += taken;
            ++lines;
        }
    };
    const char* const pieces[] = { "Reef", " ", "  ", "\n", "picture", "0042", "W", "i", "Mm", "a-very-long-name-",
                                "x", ".png", "\n\n", " \n" };
    const int widths[] = { -1, 0, 1, 4, 9, 20, 40, 84, 124, 300, 1004 };
    CImageBrowserNameMeasure measure(font);
    // A fixed seed makes each run produce the same names, so a failure can be repeated.
    uint32_t seed = 99;
    auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped before the remainder is taken. The multiplication wraps at 32 bits, which is
        // well defined for unsigned numbers.
        return (seed >> 8) % n;
    };
    int multiLine = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string text;
        // Zero to eight pieces, so empty names occur as well.
        const uint32_t count = next(9);
        for (uint32_t k = 0; k < count; ++k)
            text += pieces[next(sizeof(pieces) / sizeof(pieces[0]))];
        CJString name(text.c_str());
        if (i % 5 == 0) {
            // The same text as 16-bit characters, some of them beyond the 8-bit codes.
            std::vector<uint16_t> wide(text.begin(), text.end());
            // Every fifth name is 16-bit, but the character beyond the 8-bit codes replaces "i"
            // only in every tenth. The others hold plain text in wide form, so both kinds are
            // measured.
            for (uint16_t& c : wide)
                c = (c == 'i' && i % 10 == 0) ? uint16_t(0x0131) : c;
            // The string is built from a bare pointer, so the characters need a terminating zero.
            wide.push_back(0);
            name = CJString(wide.data());
        }
        // Two names in three take a width from the table, and every third takes any width from 0
        // to 199.
        const int width = i % 3 ? widths[next(sizeof(widths) / sizeof(widths[0]))] : int(next(200));
        const int expected = wrappedLines(name, width);
        multiLine += expected > 1;
        ASSERT_EQ(expected, measure.CountLines(name, width)) << "\"" << text << "\" at " << width;
    }
    // Guards the test itself: if the random names hardly ever wrapped, the comparisons above would
    // pass without having tried much.
    EXPECT_GT(multiLine, 500);
    CImageBrowserNameMeasure none(nullptr);
    EXPECT_EQ(0, none.CountLines(CJString("no font"), 84));
}

// Checks rows of unequal pictures, then an empty pane, then an entry wider than the pane.
// Positions are worked out from the margin and the entries' own heights, so the test does not
// depend on the font's size.
TEST_F(ImageBrowserPane, TheFlowLayoutFillsRowsThatShareABottomLine)
{
    CPictureList list;
    list.AddPicture("Short", 100, 10, true);
    list.AddPicture("Tall", 100, 60, true);
    list.AddPicture("Middle", 100, 30, true);
    list.AddPicture("Next", 100, 20, true);
    ShowFolder(list, list.m_Tree.GetRoot());
    ASSERT_EQ(4u, m_Pane->GetEntryCount());
    const int m = Margin();
    const int clientWidth = m_Pane->GetClientWidth();
    // Each picture is 100 wide and its cell 104. Three cells take 312 and four would take 416,
    // more than the pane's 400, so the fourth picture must start a new row.
    const int perRow = (clientWidth - 2 * m) / 104;
    ASSERT_EQ(3, perRow) << "the pane holds three 104-pixel cells a row";
    int rowHeight = 0;
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m + int(i) * 104, Entry(i)->m_Rect.left);
        EXPECT_EQ(m, Entry(i)->m_Rect.top);
        rowHeight = std::max(rowHeight, Entry(i)->m_Height);
    }
    // A second pass is needed because the row's height is known only after all three cells were
    // seen. With one-line names the pictures of 10, 60 and 30 get shifts of 50, 0 and 30.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(m + rowHeight, Entry(i)->m_Rect.bottom) << "one bottom line for the row";
        EXPECT_EQ(rowHeight - Entry(i)->m_Height, Entry(i)->m_RowShift);
    }
    EXPECT_EQ(0, Entry(1)->m_RowShift) << "the tallest sets the row";
    EXPECT_EQ(m, Entry(3)->m_Rect.left);
    EXPECT_EQ(m + rowHeight, Entry(3)->m_Rect.top);
    // The margin counts twice, above the first row and below the last. The second row holds one
    // entry, so its height is that entry's own.
    EXPECT_EQ(m + rowHeight + Entry(3)->m_Height + m, m_Pane->GetContentHeight());

    // No entries: the content is the margin. One entry wider than the pane starts its own row.
    m_Pane->Clear();
    m_Pane->InvalidateLayout();
    m_Pane->LayoutItems();
    EXPECT_EQ(m, m_Pane->FindScrollState()->m_ContentHeight);
    CPictureList wide;
    wide.AddPicture("Banner", 900, 10, true);
    wide.AddPicture("After", 10, 10, true);
    ShowFolder(wide, wide.m_Tree.GetRoot());
    EXPECT_EQ(m, Entry(0)->m_Rect.left);
    EXPECT_EQ(m, Entry(0)->m_Rect.top);
    EXPECT_EQ(904, Entry(0)->m_Rect.GetWidth()) << "not wrapped";
    EXPECT_EQ(m, Entry(1)->m_Rect.left);
    EXPECT_EQ(Entry(0)->m_Rect.bottom, Entry(1)->m_Rect.top);
}

// Folder entries are the children that have children themselves. They precede the pictures, and
// the entry for the parent precedes them both, except at the root, which has nothing above it.
TEST_F(ImageBrowserPane, FoldersComeFirstWithTheParentExceptAtTheRoot)
{
    CPictureList list;
    list.AddPicture("Top", 10, 10, true);
    list.AddPicture("Fish/Cod", 10, 10, true);
    list.AddPicture("Fish/Deep/Eel", 10, 10, true);
    list.AddPicture("Rocks/Grey", 10, 10, true);
    CDirectoryTree& tree = list.m_Tree;
    ShowFolder(list, tree.GetRoot());
    ASSERT_EQ(3u, m_Pane->GetEntryCount());
    EXPECT_STREQ("Fish", Entry(0)->m_Name.GetText());
    EXPECT_STREQ("Rocks", Entry(1)->m_Name.GetText());
    EXPECT_STREQ("Top", Entry(2)->m_Name.GetText());
    // Gives the frame an entry shows, or null when its picture is of another kind, so a wrong kind
    // of entry fails the comparison instead of crashing.
    auto frameOf = [&](uint32_t i) {
        CFrameImageBrowserItemBridge* b = dynamic_cast<CFrameImageBrowserItemBridge*>(Entry(i)->m_pBridge);
        return b ? b->GetFrame() : nullptr;
    };
    EXPECT_EQ(CFolderFrames::Get("Large Folder"), frameOf(0));
    EXPECT_EQ(CFolderFrames::Get("Large Folder"), frameOf(1));
    EXPECT_TRUE(m_Pane->GetCurrentFolder().IsEmpty());

    // The tree's order is not the pane's: "Fish" is the root's child 1 but the pane's entry 0,
    // because folder items were added ahead of the pictures.
    const uint32_t fish = tree.GetChild(tree.GetRoot(), 1);
    ASSERT_STREQ("Fish", tree.GetName(fish).GetText());
    ShowFolder(list, fish);
    ASSERT_EQ(3u, m_Pane->GetEntryCount());
    EXPECT_EQ(CFolderFrames::Get("Parent Folder"), frameOf(0));
    EXPECT_EQ(tree.GetRoot(), Entry(0)->m_pBridge->GetNode()) << "the parent entry is on the parent";
    EXPECT_STREQ("Deep", Entry(1)->m_Name.GetText());
    EXPECT_STREQ("Cod", Entry(2)->m_Name.GetText());
    EXPECT_STREQ("Fish", m_Pane->GetCurrentFolder().GetText());

    // Recursive contents: depth first, no folders.
    m_Pane->Clear();
    // The last argument makes the walk recursive. "Eel" lies two folders down and still comes
    // before "Grey", because "Fish" is finished before "Rocks" begins.
    m_Pane->AddFolderContents(NewBoxBridge, &tree, tree.GetRoot(), true);
    std::string names;
    for (uint32_t i = 0; i < m_Pane->GetEntryCount(); ++i)
        names += std::string(Entry(i)->m_Name.GetText()) + ",";
    EXPECT_EQ("Top,Cod,Eel,Grey,", names);
}

// ---- drawing ------------------------------------------------------------------------------------

TEST_F(ImageBrowserPane, DrawingShadesTheSelectionBevelsTheHoverAndWritesTheNames)
{
    CPictureList list;
    list.AddPicture("First", 40, 40, true);
    list.AddPicture("Second", 40, 40, true);
    ShowFolder(list, list.m_Tree.GetRoot());
    m_Pane->SelectItem(0);
    // Taken after the selection, since selecting may scroll the pane and move the cell on the
    // screen.
    const CPoint over = CellCentre(1);
    GetMouseState()->OnMouseMoved(over.x, over.y);
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    // The hovered entry is worked out while drawing, so GetHovered means nothing for the new mouse
    // position until this has run.
    DrawAll();
    EXPECT_EQ(1, m_Pane->GetHovered());
    // The cast holds because the pictures were added as loaded and ShowFolder used NewBoxBridge. A
    // placeholder would be of another class.
    CBoxBridge* first = static_cast<CBoxBridge*>(Entry(0)->m_pBridge);
    CBoxBridge* second = static_cast<CBoxBridge*>(Entry(1)->m_pBridge);
    EXPECT_EQ(1, first->m_Draws);
    const CRect& cell = Entry(0)->m_Rect;
    EXPECT_EQ(cell.left + Entry(0)->m_ImageX, first->m_LastOrigin.x);
    // The row shift pushes a short picture down so that the row's cells end on one line. The
    // origin is relative to the pane, which is why the pixel checks below add the pane's position.
    EXPECT_EQ(cell.top + Entry(0)->m_ImageY + Entry(0)->m_RowShift, first->m_LastOrigin.y);
    const int paneLeft = m_Pane->GetAbsoluteRect().left;
    const int paneTop = m_Pane->GetAbsoluteRect().top;
    // Bevels and insets scale with the font: one unit is a fifth of the character height. One unit
    // and a pixel in from the corner is therefore already inside the shaded rectangle.
    const int unit = m_Font->GetCharHeight() / 5;
    // The selected cell's inner rectangle carries the shade 101, 91, 85.
    const uint8_t* shade = Pixel(paneLeft + cell.left + unit + 1, paneTop + cell.top + unit + 1);
    EXPECT_EQ(101, shade[0]);
    EXPECT_EQ(91, shade[1]);
    EXPECT_EQ(85, shade[2]);
    // The picture of the first entry in green, its name below it.
    EXPECT_EQ(200, Pixel(first->m_LastOrigin.x + paneLeft + 5, first->m_LastOrigin.y + paneTop + 5)[1]);
    // The hovered cell is bevelled (its edge is not the pane's background), and its name is
    // written below the picture inside the bevels.
    const CRect& hovered = Entry(1)->m_Rect;
    // The search starts 44 below the cell's top, the ring's 4 plus the picture's 40, so the
    // picture cannot pass for the name. Two units are left out at the sides and the bottom to keep
    // the bevels out of it.
    EXPECT_TRUE(FontTestSupport::AnyVisible(m_Screen, paneLeft + hovered.left + 2 * unit + 1, paneTop + hovered.top + 44,
                                           paneLeft + hovered.right - 2 * unit - 1,
                                           paneTop + hovered.bottom - 2 * unit - 1));
    const uint8_t* edge = Pixel(paneLeft + hovered.left, paneTop + hovered.top + 20);
    // There is no third entry, so three pixels past the hovered cell lies plain background to
    // compare with.
    const uint8_t* plain = Pixel(paneLeft + hovered.right + 3, paneTop + hovered.top + 20);
    EXPECT_NE(std::vector<uint8_t>(edge, edge + 3), std::vector<uint8_t>(plain, plain + 3));
    EXPECT_EQ(1, second->m_Draws);

    // With the left button down nothing is hovered.
    GetMouseState()->OnButtonsDown(kMouseButtonLeft);
    // A second draw is needed, as the button alone does not change the hovered entry until the
    // pane is drawn again.
    DrawAll();
    EXPECT_EQ(-1, m_Pane->GetHovered());
}

TEST_F(ImageBrowserPane, APictureLessListReadsAsAListOfNamesAndOnlyVisibleCellsAreDrawn)
{
    CPictureList list;
    for (int i = 0; i < 60; ++i)
        list.AddPicture(("Name " + std::to_string(100 + i)).c_str(), 10, 10, true);
    ShowFolder(list, list.m_Tree.GetRoot(), NewNoImageBrowserItem);
    ASSERT_EQ(60u, m_Pane->GetEntryCount());
    const int pointSize = m_Pane->GetNameFont()->GetPointSize();
    for (uint32_t i = 0; i < 2; ++i) {
        // The picture's 1000 plus the ring's 4. That is wider than the pane, so each entry starts
        // a row of its own, and wide enough that these short names stay on one line.
        EXPECT_EQ(1004, Entry(i)->m_Width);
        EXPECT_EQ(Margin(), Entry(i)->m_Rect.left) << "a row of its own";
        EXPECT_EQ(1, Entry(i)->m_Lines);
        EXPECT_EQ(4 + pointSize, Entry(i)->m_Height);
    }
    EXPECT_EQ(Entry(0)->m_Rect.bottom, Entry(1)->m_Rect.top);
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    DrawAll();
    // The name in one line from the cell's left, "point size + 2" above its bottom.
    const CRect& cell = Entry(0)->m_Rect;
    const int left = m_Pane->GetAbsoluteRect().left;
    const int top = m_Pane->GetAbsoluteRect().top;
    EXPECT_TRUE(FontTestSupport::AnyVisible(m_Screen, left + cell.left, top + cell.bottom - pointSize - 2,
                                           left + cell.left + 60, top + cell.bottom));

    // Cells out of view are not drawn; those in view are, whatever the scroll position.
    CPictureList pictures;
    for (int i = 0; i < 60; ++i)
        pictures.AddPicture(("P" + std::to_string(100 + i)).c_str(), 90, 90, true);
    ShowFolder(pictures, pictures.m_Tree.GetRoot());
    // Halfway down there are cells out of view both above and below, so both ends of the
    // visibility test are tried.
    m_Pane->SetScrollPosition(0, m_Pane->GetContentHeight() / 2);
    DrawAll();
    const int viewTop = m_Pane->GetScrollY();
    const int viewBottom = viewTop + m_Pane->GetHeight();
    int drawn = 0;
    for (uint32_t i = 0; i < m_Pane->GetEntryCount(); ++i) {
        const CRect& r = Entry(i)->m_Rect;
        const int draws = static_cast<CBoxBridge*>(Entry(i)->m_pBridge)->m_Draws;
        // Cells at the edge of the view are judged loosely. One that ended less than two point
        // sizes above the view may or may not be drawn, and one partly in view is only added to
        // the total.
        if (r.bottom + 2 * pointSize <= viewTop || r.top >= viewBottom) {
            EXPECT_EQ(0, draws) << i << " lies out of view";
        } else if (r.top >= viewTop + 2 && r.bottom <= viewBottom - 2) {
            EXPECT_EQ(1, draws) << i << " lies in view";
        }
        drawn += draws;
    }
    EXPECT_GT(drawn, 0);
    // At most four 94-pixel cells fit across the pane, and a view 300 high touches at most five
    // rows of 94 or more, so about 20 of the 60 are expected.
    EXPECT_LT(drawn, 30);
}

// ---- lazy loading -------------------------------------------------------------------------------

TEST_F(ImageBrowserPane, PlaceholdersLoadOneAtATimeAfterTwiceTheLastLoad)
{
    CPictureList list;
    for (const char* name : { "A", "B", "C" })
        list.AddPicture(name, 100, 50);
    ShowFolder(list, list.m_Tree.GetRoot());
    ASSERT_EQ(3u, m_Pane->GetEntryCount());
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(Entry(i)->m_Pending);
        CTextImageBrowserItemBridge* text = dynamic_cast<CTextImageBrowserItemBridge*>(Entry(i)->m_pBridge);
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ("Not Loaded", text->GetText().GetText());
    }
    EXPECT_EQ(0, FactoryCalls()) << "opening a folder loads nothing";
    // The clock reads 5000 when the folder is shown, and the first load waits 1500 more.
    EXPECT_EQ(5000u + 1500u, m_Pane->GetLoadDeadline());

    struct Step { uint32_t loadMs; uint32_t wait; };
    // The wait is twice the time of the last load but never over 10000, and it is counted from the
    // end of that load. From 6500, a load of 300 gives 6500 + 300 + 600 = 7400. A load of 6000
    // gives 7400 + 6000 + 10000 = 23400, where doubling alone would wait 12000. A load of 0 leaves
    // 23400.
    const Step steps[] = { { 300, 600 }, { 6000, 10000 }, { 0, 0 } };
    uint32_t due = 6500;
    int loaded = 0;
    for (const Step& s : steps) {
        list.m_LoadMs = s.loadMs;
        // One millisecond early must load nothing and the exact deadline must load, which fixes
        // the comparison as "at or after".
        FakeNow() = due - 1;
        m_Pane->Update(0.0f);
        EXPECT_EQ(loaded, list.m_Loads) << "not before the deadline";
        FakeNow() = due;
        m_Pane->Update(0.0f);
        ++loaded;
        ASSERT_EQ(loaded, list.m_Loads);
        EXPECT_FALSE(Entry(uint32_t(loaded - 1))->m_Pending) << "the first pending one goes first";
        EXPECT_EQ(100 + 4, Entry(uint32_t(loaded - 1))->m_Width) << "its real picture sizes it";
        due = due + s.loadMs + s.wait;
        EXPECT_EQ(due, m_Pane->GetLoadDeadline());
    }
    EXPECT_FALSE(m_Pane->HasPendingItems());

    // A list with the default factory never shows the placeholder.
    CPictureList plain;
    plain.AddPicture("X", 10, 10);
    ShowFolder(plain, plain.m_Tree.GetRoot(), NewNoImageBrowserItem);
    EXPECT_FALSE(m_Pane->HasPendingItems());
    // A deadline of 0 means that no load is scheduled.
    EXPECT_EQ(0u, m_Pane->GetLoadDeadline());
}

// Selecting and LoadNextPendingItem load at once even with auto load off. That setting governs
// just the loads that Update starts by itself.
TEST_F(ImageBrowserPane, TheSelectedThenTheHoveredEntryLoadsFirstWhateverAutoLoadSays)
{
    CPictureList list;
    for (const char* name : { "A", "B", "C", "D" })
        list.AddPicture(name, 50, 50);
    ShowFolder(list, list.m_Tree.GetRoot());
    m_Pane->SetAutoLoad(false);
    EXPECT_EQ(0u, m_Pane->GetLoadDeadline());
    FakeNow() += 60000;
    m_Pane->Update(0.0f);
    EXPECT_EQ(0, list.m_Loads) << "auto load is off";
    m_Pane->SelectItem(2);
    EXPECT_EQ(1, list.m_Loads);
    EXPECT_FALSE(Entry(2)->m_Pending) << "selecting a placeholder loads it at once";
    EXPECT_TRUE(Entry(0)->m_Pending);

    // Under the mouse at the last draw: next in line.
    const CPoint over = CellCentre(3);
    GetMouseState()->OnMouseMoved(over.x, over.y);
    DrawAll();
    ASSERT_EQ(3, m_Pane->GetHovered());
    // Entry 2 is selected but already loaded, so the hovered entry 3 goes next, ahead of the
    // waiting entry 0.
    m_Pane->LoadNextPendingItem();
    EXPECT_FALSE(Entry(3)->m_Pending);
    EXPECT_TRUE(Entry(0)->m_Pending);

    // With auto load off a deadline passes without a load; switching it on while entries wait
    // loads at the next update.
    FakeNow() += 60000;
    m_Pane->Update(0.0f);
    EXPECT_TRUE(Entry(0)->m_Pending);
    EXPECT_EQ(0u, m_Pane->GetLoadDeadline());
    m_Pane->SetAutoLoad(true);
    // As 0 stands for "none", 1 is the smallest real deadline. It is already past, so the next
    // update loads without the usual wait, and still just one entry.
    EXPECT_EQ(1u, m_Pane->GetLoadDeadline());
    m_Pane->Update(0.0f);
    EXPECT_FALSE(Entry(0)->m_Pending);
    EXPECT_TRUE(Entry(1)->m_Pending);
}

// The pictures are added as loaded, so this update starts no load that could swap a bridge, and
// both must receive the elapsed time exactly once.
TEST_F(ImageBrowserPane, UpdateAnimatesEveryPicture)
{
    CPictureList list;
    list.AddPicture("A", 10, 10, true);
    list.AddPicture("B", 10, 10, true);
    ShowFolder(list, list.m_Tree.GetRoot());
    m_Pane->Update(0.25f);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_FLOAT_EQ(0.25f, static_cast<CBoxBridge*>(Entry(i)->m_pBridge)->m_Animated);
}

TEST_F(ImageBrowserPane, ThePlaceholderFontAndTheNameFontFallBackByName)
{
    CFontList* fonts = GetFontList();
    // The font list is shared, so its size is remembered and the fonts added here are taken off
    // again at the end.
    const uint32_t before = fonts->GetCount();
    auto addFont = [&](const char* name, float points) {
        CFont* font = new (__FILE__, __LINE__) CFont;
        font->SetPointSize(points);
        fonts->AddEntry(font, name);
        return font;
    };
    CPictureList list;
    list.AddPicture("A", 10, 10);
    // The folder is shown anew on each call, because a placeholder keeps the font it was made with
    // and would not notice one added later.
    auto placeholderFont = [&]() {
        ShowFolder(list, list.m_Tree.GetRoot());
        return static_cast<CTextImageBrowserItemBridge*>(Entry(0)->m_pBridge)->GetFont();
    };
    CFont* medGold = addFont("Med Gold", 15.0f);
    EXPECT_EQ(medGold, placeholderFont());
    CFont* dialog = addFont("Character Dialog", 16.0f);
    EXPECT_EQ(dialog, placeholderFont()) << "\"Character Dialog\" comes first";
    EXPECT_EQ(m_Pane->GetFont(), m_Pane->GetNameFont()) << "no \"Small Gold\": the window's font";
    CFont* smallGold = addFont("Small Gold", 9.0f);
    CImageBrowser* another = new (__FILE__, __LINE__) CImageBrowser(m_Parent);
    EXPECT_EQ(smallGold, another->GetNameFont());
    // This pane was never added to the parent as a child, so the test deletes it itself.
    delete another;
    // The placeholder still points at one of the added fonts, so the entries go before the fonts
    // do.
    m_Pane->Clear();
    while (fonts->GetCount() > before)
        fonts->RemoveEntry(fonts->GetCount() - 1);
}

// ---- selection, keys, mouse ---------------------------------------------------------------------

TEST_F(ImageBrowserPane, ArrowKeysWalkTheDisplayOrderAndReturnOpens)
{
    CPictureList list;
    for (const char* name : { "A", "B", "C" })
        list.AddPicture(name, 10, 10, true);
    struct Case { int key; int32_t from; int32_t to; };
    // Without a selection, Down and Right go to the last entry and Up and Left to the first. At
    // either end the selection stays where it is: Down from 2 remains 2 and Left from 0 remains 0.
    const Case cases[] = {
        { kKeyDown, -1, 2 }, { kKeyRight, -1, 2 }, { kKeyUp, -1, 0 }, { kKeyLeft, -1, 0 },
        { kKeyDown, 0, 1 }, { kKeyRight, 1, 2 }, { kKeyDown, 2, 2 }, { kKeyUp, 2, 1 }, { kKeyLeft, 0, 0 },
    };
    for (const Case& c : cases) {
        // Showing the folder again also drops the selection left by the case before, which the
        // cases starting from -1 rely on.
        ShowFolder(list, list.m_Tree.GetRoot());
        if (c.from >= 0)
            m_Pane->SelectItem(c.from);
        // The key counts as handled even when the selection cannot move any further.
        EXPECT_EQ(1, m_Pane->HandleKeyDown(c.key));
        EXPECT_EQ(c.to, m_Pane->GetSelectedIndex()) << c.key << " from " << c.from;
    }
    m_Parent->m_Notices.clear();
    m_Pane->SelectItem(1);
    EXPECT_EQ(1, Notices(1)) << "every selection change is told";
    EXPECT_EQ(1, m_Pane->HandleKeyDown(kKeyReturn));
    EXPECT_EQ(1, Notices(0));
    EXPECT_STREQ("B", m_Pane->GetSelectedName().GetText());
    // An index of -1 clears the selection.
    m_Pane->SelectItem(-1);
    EXPECT_EQ(0, m_Pane->HandleKeyDown(kKeyReturn)) << "Return without a selection is not taken";
    m_Pane->Clear();
    EXPECT_EQ(0, m_Pane->HandleKeyDown(kKeyDown)) << "nothing to walk";
    EXPECT_TRUE(m_Pane->GetSelectedName().IsEmpty());
    EXPECT_EQ(-1, m_Pane->FindItemByNode(0xFFFFFFFFu));
}

TEST_F(ImageBrowserPane, SelectingScrollsTheCellIntoView)
{
    CPictureList list;
    for (int i = 0; i < 40; ++i)
        list.AddPicture(("P" + std::to_string(i)).c_str(), 90, 90, true);
    ShowFolder(list, list.m_Tree.GetRoot());
    m_Pane->SelectItem(39);
    // Copied rather than referenced, so the comparison uses the rectangle as it was right after
    // the selection.
    const CRect last = Entry(39)->m_Rect;
    EXPECT_EQ(last.bottom - m_Pane->GetHeight(), m_Pane->GetScrollY()) << "the cell ends at the bottom";
    m_Pane->SelectItem(0);
    // Scrolling moves no further than needed: going down, the cell ends at the view's bottom;
    // going up, it starts at its top. For entry 0 that is the margin, not 0.
    EXPECT_EQ(Entry(0)->m_Rect.top, m_Pane->GetScrollY()) << "scrolled to the cell's top";
    EXPECT_EQ(0, m_Pane->GetScrollX());
}

TEST_F(ImageBrowserPane, PressesSelectAndTheRightButtonOpensTheMenu)
{
    CPictureList list;
    list.AddPicture("A", 40, 40, true);
    list.AddPicture("B", 40, 40, true);
    ShowFolder(list, list.m_Tree.GetRoot());
    const CPoint second = CellCentre(1);
    EXPECT_EQ(1, m_Pane->HandleMouseDown(0, second));
    EXPECT_EQ(1, m_Pane->GetSelectedIndex());
    // The two cells sit at the top left, so a point 20 in from the bottom right corner hits
    // neither. A press there is still handled, and it clears the selection.
    CPoint empty;
    empty.x = m_Pane->GetAbsoluteRect().right - 20;
    empty.y = m_Pane->GetAbsoluteRect().bottom - 20;
    EXPECT_EQ(1, m_Pane->HandleMouseDown(0, empty)) << "the pane takes every press";
    EXPECT_EQ(-1, m_Pane->GetSelectedIndex());
    bool alsoPress = false;
    EXPECT_EQ(0, m_Pane->HandleMouseDoubleClick(0, empty, alsoPress)) << "nothing to open";

    // The right button selects the entry under it before the menu opens, which is why "Open" is
    // enabled although nothing was selected a moment ago.
    m_Pane->HandleMouseDown(1, CellCentre(0));
    EXPECT_EQ(0, m_Pane->GetSelectedIndex());
    CJPullDownMenu* menu = OpenMenu();
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, MenuItem(menu, "Open"));
    EXPECT_TRUE(MenuItem(menu, "Open")->IsEnabled());
    EXPECT_NE(nullptr, MenuItem(menu, "Brows Asset Dependencies"));
    EXPECT_EQ(nullptr, MenuItem(menu, "Create new Picture")) << "the list offers no new items";
    // "Open" does what a double click does.
    m_Parent->m_Notices.clear();
    // Activating an item closes the menu, so the menu pointer must not be used after this.
    static_cast<CJMenuItem*>(MenuItem(menu, "Open"))->Activate();
    EXPECT_EQ(1, Notices(0));
    EXPECT_EQ(nullptr, OpenMenu()) << "the menu went";
    m_Parent->m_Notices.clear();
    alsoPress = false;
    EXPECT_EQ(1, m_Pane->HandleMouseDoubleClick(0, CellCentre(0), alsoPress));
    EXPECT_EQ(1, Notices(0));
}

// Opened by key with nothing selected, the menu disables the items that act on an entry, while
// creating a new one needs no selection and depends on m_OfferNew.
TEST_F(ImageBrowserPane, TheMenuKeyOpensTheMenuAndCreateNewNeedsTheListsOffer)
{
    CPictureList list;
    list.m_OfferNew = true;
    list.AddPicture("A", 40, 40, true);
    ShowFolder(list, list.m_Tree.GetRoot());
    EXPECT_EQ(1, m_Pane->HandleKeyDown(kKeyMenu));
    CJPullDownMenu* menu = OpenMenu();
    ASSERT_NE(nullptr, menu);
    EXPECT_FALSE(MenuItem(menu, "Open")->IsEnabled()) << "nothing selected";
    EXPECT_FALSE(MenuItem(menu, "Brows Asset Dependencies")->IsEnabled());
    ASSERT_NE(nullptr, MenuItem(menu, "Create new Picture"));
    EXPECT_TRUE(MenuItem(menu, "Create new Picture")->IsEnabled());
    // No item was activated here, so the menu is still open and the test removes it itself.
    delete menu;
}

} // namespace
