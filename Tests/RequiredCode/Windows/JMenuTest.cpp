// Menus, menu items, pull-down menus and the menu bar: choosing through the mouse and keys,
// opening and closing the chain of sub-menus, enable checks, separators, placement and drawing.
#include "ButtonTestSupport.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "ColorTables.h"
#include "Palette.h"

#include <cstring>

using namespace ButtonTestSupport;
using namespace WindowTestSupport;

namespace {

// Drives live menu objects through the root window's mouse and key handlers, then reads the
// outcome from the window tree, the command counters and drawn pixels. MakeBar builds the bar and
// its closed pull-downs, and Click and MoveTo turn a window into a screen point. A pull-down is a
// direct child of the root while open and is held by its menu item while closed, so InTree tells
// the two states apart. Commands report back by raising counters in the fixture.
const int kKeyEnter = 13;

class JMenu : public CScreenWindowTest
{
protected:
    // Without a runs pointer the item gets no command, which is how the items that later receive a
    // sub-menu are built. A key of 0 means no shortcut letter. The menu takes the item over in
    // AddItem, so tests do not delete it themselves.
    CJTextMenuItem* Item(CJMenu* menu, const char* text, int* runs = nullptr, int key = 0)
    {
        CCountingCommand* command = runs ? new (__FILE__, __LINE__) CCountingCommand(runs, &m_Deleted) : nullptr;
        m_pLastCommand = command;
        CJTextMenuItem* item = new (__FILE__, __LINE__) CJTextMenuItem(menu, text, command, key);
        menu->AddItem(item);
        return item;
    }
    // A bar at the top of the screen: File > (Open, More > (Deep)), Edit > (Undo).
    void MakeBar()
    {
        m_pBar = new (__FILE__, __LINE__) CJMenuBar(m_pRoot);
        m_pRoot->AddChild(m_pBar, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        m_pFile = Item(m_pBar, "File");
        m_pEdit = Item(m_pBar, "Edit");
        // The root is passed to the constructor, but there is no AddChild here: the pull-down
        // stays out of the tree until its item opens it.
        m_pFileMenu = new (__FILE__, __LINE__) CJPullDownMenu(m_pRoot);
        m_pOpen = Item(m_pFileMenu, "Open", &m_OpenRuns, 'O');
        m_pMore = Item(m_pFileMenu, "More");
        m_pMoreMenu = new (__FILE__, __LINE__) CJPullDownMenu(m_pRoot);
        m_pDeep = Item(m_pMoreMenu, "Deep", &m_DeepRuns);
        // The second argument goes with the placement the tests expect: with 1 the sub-menu opens
        // beside its item, with 0, as for File and Edit, it opens below.
        m_pMore->SetSubMenu(m_pMoreMenu, 1);
        m_pFile->SetSubMenu(m_pFileMenu, 0);
        CJPullDownMenu* editMenu = new (__FILE__, __LINE__) CJPullDownMenu(m_pRoot);
        m_pUndo = Item(editMenu, "Undo", &m_UndoRuns, 'U');
        m_pEdit->SetSubMenu(editMenu, 0);
        m_pRoot->ActivateChild(m_pBar);
    }
    // Integer midpoint in absolute coordinates, for example left 10 and right 31 give x = 20. The
    // rectangle is read at call time, so the window must already be placed.
    static CPoint Centre(CJWindow* w)
    {
        CPoint p;
        p.x = (w->GetAbsoluteRect().left + w->GetAbsoluteRect().right) / 2;
        p.y = (w->GetAbsoluteRect().top + w->GetAbsoluteRect().bottom) / 2;
        return p;
    }
    void MoveTo(CJWindow* w)
    {
        CSequence* cursor = nullptr;
        m_pRoot->HandleMouseMove(Centre(w), CPoint(), cursor);
    }
    // Moves first, because highlighting follows the mouse move. Either half can be left out, so a
    // test can look at the state between press and release. The centre is worked out again for the
    // release, so w must still exist after the press.
    void Click(CJWindow* w, bool press = true, bool release = true)
    {
        MoveTo(w);
        if (press)
            m_pRoot->HandleMouseDown(0, Centre(w));
        if (release)
            m_pRoot->HandleMouseUp(0, Centre(w));
    }
    // Looks at the root's direct children, which is enough because nested pull-downs are also
    // opened there and not inside their parent menu. Only pointers are compared; w is not
    // dereferenced.
    bool InTree(CJWindow* w) const
    {
        for (CJWindow* c = m_pRoot->GetFirstChild(); c; c = c->GetNextSibling())
            if (c == w)
                return true;
        return false;
    }

    CJMenuBar*      m_pBar = nullptr;
    CJTextMenuItem* m_pFile = nullptr;
    CJTextMenuItem* m_pEdit = nullptr;
    CJPullDownMenu* m_pFileMenu = nullptr;
    CJPullDownMenu* m_pMoreMenu = nullptr;
    CJTextMenuItem* m_pOpen = nullptr;
    CJTextMenuItem* m_pMore = nullptr;
    CJTextMenuItem* m_pDeep = nullptr;
    CJTextMenuItem* m_pUndo = nullptr;
    CCountingCommand* m_pLastCommand = nullptr;
    int m_OpenRuns = 0;
    int m_DeepRuns = 0;
    int m_UndoRuns = 0;
    // Shared by the commands that Item creates, so it counts deletions over a whole menu.
    int m_Deleted = 0;
};

TEST_F(JMenu, ChoosingAnItemTwoLevelsDeepRunsItOnceAndClosesBothPullDowns)
{
    MakeBar();
    EXPECT_STREQ("Menu", m_pBar->GetTextCString());
    EXPECT_FALSE(m_pFile->IsHighlighted()) << "not highlighted before the mouse moved over it";
    Click(m_pFile, true, false);                 // the press opens the pull-down
    ASSERT_TRUE(InTree(m_pFileMenu));
    EXPECT_EQ(m_pFileMenu, m_pFile->GetOpenSubMenu());
    EXPECT_EQ(nullptr, m_pFile->GetSubMenu()) << "a sub-menu is in exactly one of the two fields";
    EXPECT_EQ(m_pFile, m_pFileMenu->GetOwnerItem());
    EXPECT_EQ(m_pFile->GetAbsoluteRect().bottom, m_pFileMenu->GetAbsoluteRect().top) << "below the bar item";
    EXPECT_EQ(m_pFile->GetAbsoluteRect().left, m_pFileMenu->GetAbsoluteRect().left);
    m_pRoot->HandleMouseUp(0, Centre(m_pFile));  // the release goes to the modal pull-down
    EXPECT_TRUE(InTree(m_pFileMenu));
    // A press alone opens the second level. The release that follows lands on More, which lies
    // outside the new sub-menu, and must not close it; a press out there would.
    Click(m_pMore, true, false);
    ASSERT_TRUE(InTree(m_pMoreMenu));
    EXPECT_EQ(m_pMore->GetAbsoluteRect().right, m_pMoreMenu->GetAbsoluteRect().left) << "beside the item";
    EXPECT_EQ(m_pMore->GetAbsoluteRect().top, m_pMoreMenu->GetAbsoluteRect().top);
    m_pRoot->HandleMouseUp(0, Centre(m_pMore));
    Click(m_pDeep);
    EXPECT_EQ(1, m_DeepRuns);
    EXPECT_FALSE(InTree(m_pFileMenu));
    EXPECT_FALSE(InTree(m_pMoreMenu));
    EXPECT_TRUE(InTree(m_pBar));
    EXPECT_EQ(m_pFileMenu, m_pFile->GetSubMenu()) << "closed back into its item";
    EXPECT_EQ(m_pMoreMenu, m_pMore->GetSubMenu());
    // The owner link exists only while the pull-down is open. Closing clears it and moves the menu
    // back to the item's GetSubMenu field, which is what makes reopening possible.
    EXPECT_EQ(nullptr, m_pFileMenu->GetOwnerItem());
    EXPECT_EQ(m_pFile, m_pBar->GetFirstChild()) << "the bar keeps its items";
    EXPECT_EQ(m_pEdit, m_pFile->GetNextSibling());
    // Open again: the same menus come back.
    Click(m_pFile, true, true);
    EXPECT_TRUE(InTree(m_pFileMenu));
    EXPECT_TRUE(m_pFileMenu->IsVisible());
}

TEST_F(JMenu, APressOutsideAnOpenPullDownClosesTheChainAndIsSwallowed)
{
    MakeBar();
    Click(m_pFile);
    ASSERT_TRUE(InTree(m_pFileMenu));
    // The probe covers x 500 to 600 and y 400 to 500, so the press at (550, 450) would hit it if
    // the modal pull-down let it through. It is added after the menu opened, so its log holds
    // nothing from the opening click.
    CInputProbe* below = Add("below", 500, 400, 600, 500);
    CPoint outside;
    outside.x = 550;
    outside.y = 450;
    m_pRoot->HandleMouseDown(0, outside);
    EXPECT_FALSE(InTree(m_pFileMenu));
    EXPECT_EQ(m_pFileMenu, m_pFile->GetSubMenu());
    EXPECT_EQ("", Log()) << "the window under the press did not get it";
    (void)below;
}

TEST_F(JMenu, ADisabledCommandIsDimmedNotChosenByMouseAndNotRunByKey)
{
    MakeBar();
    // The cast holds because MakeBar gave Open a run counter, and Item then creates a
    // CCountingCommand.
    CCountingCommand* open = static_cast<CCountingCommand*>(m_pOpen->GetCommand());
    open->m_HasCheck = true;
    open->m_Enabled = false;
    Click(m_pFile);
    EXPECT_FALSE(m_pOpen->IsEnabled()) << "the menu refreshed the states when it took the focus";
    Click(m_pOpen);
    EXPECT_EQ(0, m_OpenRuns);
    EXPECT_TRUE(InTree(m_pFileMenu)) << "a disabled item is not chosen";
    // Enabled when the menu refreshed, disabled by the time it is chosen by key.
    open->m_Enabled = true;
    // The item keeps the state from the last refresh. Refreshing while the command is enabled and
    // disabling it afterwards leaves a stale enabled state, so only a second check at run time can
    // stop the command.
    m_pFileMenu->UpdateCommandStates();
    m_pFileMenu->ActivateChild(m_pOpen);
    open->m_Enabled = false;
    // Sent through the root, so the key has to find its way to the open menu. Unlike the mouse
    // click on a dimmed item, this choice closes the menu although the command does not run.
    m_pRoot->HandleKeyDown(kKeyEnter);
    EXPECT_EQ(0, m_OpenRuns) << "the enable check is asked again before running";
    EXPECT_FALSE(InTree(m_pFileMenu));
}

TEST_F(JMenu, ShortcutLettersReachItemsOfClosedPullDowns)
{
    MakeBar();
    // Nothing under File answers to U, so the search has to go on to Edit. The lower-case letter
    // matches the key 'U', and 1 means the key was handled.
    EXPECT_EQ(1, m_pBar->HandleShortcutKey('u'));
    EXPECT_EQ(1, m_UndoRuns);
    EXPECT_EQ(1, m_pBar->HandleShortcutKey('O'));
    EXPECT_EQ(1, m_OpenRuns);
    EXPECT_FALSE(InTree(m_pFileMenu));
    EXPECT_TRUE(m_pUndo->GetParent() == m_pEdit->GetSubMenu()) << "the closed menu stays with its item";
    EXPECT_NE(std::string::npos, std::string(m_pOpen->GetTextCString()).find("Open"));
}

// The focused item is the first child of its menu, so GetFirstChild shows where the arrow keys
// have moved. Enter opens the sub-menu of an item that has one, and otherwise runs the command and
// closes the chain.
TEST_F(JMenu, KeysMoveTheFocusOpenAndEscapeClosesOneLevel)
{
    MakeBar();
    m_pBar->HandleKeyDown(12);   // Right
    EXPECT_EQ(m_pEdit, m_pBar->GetFirstChild());
    m_pBar->HandleKeyDown(11);   // Left
    EXPECT_EQ(m_pFile, m_pBar->GetFirstChild());
    m_pBar->HandleKeyDown(kKeyEnter);
    ASSERT_TRUE(InTree(m_pFileMenu));
    EXPECT_EQ(1, m_pFileMenu->HandleKeyDown(10));    // Down
    EXPECT_EQ(m_pMore, m_pFileMenu->GetFirstChild());
    m_pFileMenu->HandleKeyDown(kKeyEnter);
    ASSERT_TRUE(InTree(m_pMoreMenu));
    EXPECT_EQ(1, m_pMoreMenu->HandleKeyDown(27));    // Escape
    EXPECT_FALSE(InTree(m_pMoreMenu));
    EXPECT_TRUE(InTree(m_pFileMenu)) << "Escape closes one level";
    EXPECT_EQ(m_pMoreMenu, m_pMore->GetSubMenu());
    // More still has the focus after its sub-menu closed, so one step up reaches Open.
    m_pFileMenu->HandleKeyDown(6);                   // Up
    EXPECT_EQ(m_pOpen, m_pFileMenu->GetFirstChild());
    m_pFileMenu->HandleKeyDown(kKeyEnter);
    EXPECT_EQ(1, m_OpenRuns);
    EXPECT_FALSE(InTree(m_pFileMenu));
}

// This menu is put on the root directly, so no item exists to take it back on closing and it is
// deleted instead. After the choice, menu and second point to freed objects and must not be used.
TEST_F(JMenu, ChoosingInATopPullDownWithoutOwnerDeletesTheMenuSafely)
{
    CJPullDownMenu* menu = new (__FILE__, __LINE__) CJPullDownMenu(m_pRoot);
    Item(menu, "Alone", &m_OpenRuns, 'A');
    CJTextMenuItem* second = Item(menu, "Second", &m_DeepRuns);
    m_pRoot->AddChildInFront(menu, ePlaceClientOffset, nullptr, 100, 100, ePlaceFlagPixels);
    Click(second);
    EXPECT_EQ(1, m_DeepRuns);
    EXPECT_FALSE(m_pRoot->HasChildren()) << "the top menu was deleted";
    // Both commands were created with m_Deleted, so 2 shows that the item not chosen was freed as
    // well.
    EXPECT_EQ(2, m_Deleted) << "with its items and their commands";
    // The same by shortcut key.
    menu = new (__FILE__, __LINE__) CJPullDownMenu(m_pRoot);
    Item(menu, "Alone", &m_OpenRuns, 'A');
    m_pRoot->AddChildInFront(menu, ePlaceClientOffset, nullptr, 100, 100, ePlaceFlagPixels);
    // Expects m_OpenRuns to be 1 and not 2, because the earlier click ran Second, which counts in
    // m_DeepRuns.
    EXPECT_EQ(1, m_pRoot->HandleShortcutKey('a'));
    EXPECT_EQ(1, m_OpenRuns);
    EXPECT_FALSE(m_pRoot->HasChildren());
}

TEST_F(JMenu, SeparatorsAreNeverLeadingOrDoubled)
{
    CJPullDownMenu* menu = new (__FILE__, __LINE__) CJPullDownMenu(m_pRoot);
    // On an empty menu the call adds nothing. Further down, the second of two calls in a row is
    // dropped because the last child is already a separator.
    menu->AddSeparator();
    EXPECT_FALSE(menu->HasChildren());
    CJTextMenuItem* first = Item(menu, "First");
    menu->AddSeparator();
    menu->AddSeparator();
    CJMenuItem* separator = static_cast<CJMenuItem*>(first->GetNextSibling());
    ASSERT_NE(nullptr, separator);
    EXPECT_EQ(1, separator->IsSeparator());
    EXPECT_EQ(nullptr, separator->GetNextSibling()) << "no doubled separator";
    EXPECT_FALSE(separator->IsSelectable());
    EXPECT_FALSE(separator->IsEnabled());
    EXPECT_EQ(4, separator->GetHeight());
    EXPECT_EQ(first->GetWidth(), separator->GetWidth()) << "widths equalised in the column";
    // Adding a wider item also widens the ones already in the column, so the first item is
    // measured again.
    CJTextMenuItem* wide = Item(menu, "A much wider item");
    EXPECT_EQ(wide->GetWidth(), first->GetWidth());
    EXPECT_EQ(separator->GetRect().bottom, wide->GetRect().top) << "spacing 0";
    EXPECT_EQ(2, first->GetRect().left) << "outer margin 2";
    // The menu was not added to the root, so the test has to free it.
    delete menu;
}

TEST_F(JMenu, TextAndImageItemsSizeThemselves)
{
    CJPullDownMenu* menu = new (__FILE__, __LINE__) CJPullDownMenu(m_pRoot);
    // These items name the menu as parent but do not go through AddItem, so each is deleted by
    // hand before the menu. Q does not occur in "Save", hence the added " (Q)", and the width is
    // measured with that suffix.
    CJTextMenuItem* text = new (__FILE__, __LINE__) CJTextMenuItem(menu, "Save", nullptr, 'Q');
    const int ts = text->GetTextSpacing();
    EXPECT_STREQ("Save (Q)", text->GetTextCString()) << "the key's name is added when its letter is missing";
    EXPECT_EQ(m_Font->GetTextWidth(text->GetText()) + 2 * ts, text->GetWidth());
    EXPECT_EQ(m_Font->GetCharHeight() + 2 * ts, text->GetHeight());
    CFrame icon;
    icon.Create(16, 16, 32);
    CJImageMenuItem* image = new (__FILE__, __LINE__) CJImageMenuItem(menu, &icon, "Pic", nullptr);
    // Three spacings: left of the icon, between icon and text, and right of the text. The icon
    // cell counts as 32 although the frame is 16 by 16.
    EXPECT_EQ(3 * ts + 32 + m_Font->GetTextWidth(CJString("Pic")), image->GetWidth()) << "the icon's own size is not used";
    EXPECT_EQ(32 + 2 * ts, image->GetHeight());
    CJImageMenuItem* bare = new (__FILE__, __LINE__) CJImageMenuItem(menu, nullptr, "Pic", nullptr);
    // Without an image the 32-pixel cell goes away but its spacing stays, so there are still
    // three. The height falls back to that of a text item.
    EXPECT_EQ(3 * ts + m_Font->GetTextWidth(CJString("Pic")), bare->GetWidth());
    EXPECT_EQ(m_Font->GetCharHeight() + 2 * ts, bare->GetHeight());
    delete text;
    delete image;
    delete bare;
    delete menu;
}

TEST_F(JMenu, SubMenusOpenOnTheLeftNearTheRightEdgeAndPullDownsAboveNearTheBottom)
{
    MakeBar();
    // On the 800 by 600 screen this leaves too little room under the bar for the pull-down, so it
    // has to open upwards.
    m_pBar->MoveTo(700, 560);
    Click(m_pFile);
    ASSERT_TRUE(InTree(m_pFileMenu));
    EXPECT_EQ(m_pFile->GetAbsoluteRect().top, m_pFileMenu->GetAbsoluteRect().bottom) << "opens above the bar item";
    // File's menu starts near x = 700, so another 150 pixels to its right would pass 800. If More
    // ended at 760 in a menu 60 wide, the sub-menu would start at 760 - 150 - 60 = 550.
    m_pMoreMenu->SetWidth(150);
    m_pFileMenu->ActivateChild(m_pMore);
    m_pFileMenu->HandleKeyDown(kKeyEnter);
    ASSERT_TRUE(InTree(m_pMoreMenu));
    EXPECT_EQ(m_pMore->GetAbsoluteRect().right - 150 - m_pFileMenu->GetWidth(), m_pMoreMenu->GetAbsoluteRect().left)
        << "on the left side of the menu";
    m_pMoreMenu->HandleKeyDown(27);
    // Neither side fits: the sub-menu stays on the right, clamped inside the screen.
    m_pMoreMenu->SetWidth(790);
    m_pFileMenu->HandleKeyDown(kKeyEnter);
    ASSERT_TRUE(InTree(m_pMoreMenu));
    EXPECT_LE(m_pMoreMenu->GetRect().right, 800);
    EXPECT_GE(m_pMoreMenu->GetRect().left, 0);
    EXPECT_LE(m_pMoreMenu->GetRect().bottom, 600);
}

TEST_F(JMenu, TheFocusedHighlightedItemIsDarkenedAndTheArrowIsDrawn)
{
    MakeBar();
    // The wide column keeps the captions of Open and More away from the right edge. Otherwise
    // their letters could be counted as arrow pixels below.
    Item(m_pFileMenu, "A rather long item that widens the column");
    Click(m_pFile);
    MoveTo(m_pMore);
    ASSERT_TRUE(m_pMore->IsHighlighted());
    EXPECT_FALSE(m_pOpen->IsHighlighted()) << "moving off an item clears its highlight";
    m_Screen.Fill(CPixelColor(200, 200, 200, 255));
    COffsetClippedProxyFrame frame(&m_Screen);
    m_pRoot->Draw(&frame);
    const CRect& more = m_pMore->GetAbsoluteRect();
    const CRect& open = m_pOpen->GetAbsoluteRect();
    // Samples near the lower left corner, where the test relies on seeing background and not
    // caption. The screen was filled with grey, so comparing one colour byte is enough.
    const uint8_t* lit = Pixel(more.left + 1, more.bottom - 2);
    const uint8_t* plain = Pixel(open.left + 1, open.bottom - 2);
    EXPECT_LT(lit[1], plain[1]) << "the highlighted item is darker";
    // The arrow: some pixel in its cell at the right edge differs from the background there.
    int marked = 0;
    const int ts = m_pMore->GetTextSpacing();
    // The cell is as wide as the arrow glyph in the menu font and ends one text spacing before the
    // right edge. With right 200, spacing 4 and a glyph 10 wide, the loop covers x 186 to 195.
    const int arrowWidth = m_Font->GetTextWidth(CJString(u"\u25BA"));
    for (int y = more.top + ts; y < more.bottom - ts; ++y)
        for (int x = more.right - ts - arrowWidth; x < more.right - ts; ++x)
            marked += Pixel(x, y)[1] != lit[1];
    EXPECT_GT(marked, 0);
    // Counts the same cell in Open's row against that row's own background, which shows that the
    // marks found for More come from the arrow.
    int openMarked = 0;
    for (int y = open.top + ts; y < open.bottom - ts; ++y)
        for (int x = open.right - ts - arrowWidth; x < open.right - ts; ++x)
            openMarked += Pixel(x, y)[1] != plain[1];
    EXPECT_EQ(0, openMarked) << "no arrow without a sub-menu";
}

// A palette has no alpha: on an 8-bit screen the highlight goes through the 80-brightness remap
// of the game palette, not a black fill (which would paint the item solid black).
TEST_F(JMenu, OnAnEightBitScreenTheHighlightRemapsThroughTheDarkerPalette)
{
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    // A grey ramp, where entry i has brightness i, so a darker colour is also a different index.
    for (uint32_t i = 0; i < 256; ++i)
        palette.SetEntry(i, uint8_t(i), uint8_t(i), uint8_t(i));
    SetGamePalette(palette);
    CColorTable darker;
    BuildBrightnessRemap(darker, GetGamePalette(), 80, 1, 255, 1, 255, nullptr);
    const uint8_t background = 200;
    // Both checks keep the final comparison meaningful. If 200 mapped to itself, a missing
    // highlight would pass, and if it mapped to 0, a plain black fill would look the same as the
    // remap.
    ASSERT_NE(background, darker.GetData()[background]) << "the remap must change the test colour";
    ASSERT_NE(0, darker.GetData()[background]);

    MakeBar();
    Click(m_pFile);
    MoveTo(m_pMore);
    ASSERT_TRUE(m_pMore->IsHighlighted());
    CFrame screen8;
    // Same size as the normal screen, so the items' absolute rectangles can be used as pixel
    // positions. Filling goes row by row through GetPixelAddress and so does not depend on how far
    // apart the rows lie.
    screen8.Create(uint32_t(m_Screen.GetWidth()), uint32_t(m_Screen.GetHeight()), 8);
    for (int y = 0; y < screen8.GetHeight(); ++y)
        memset(screen8.GetPixelAddress(0, y), background, size_t(screen8.GetWidth()));
    m_pRoot->SetDrawingFrame(&screen8);
    m_pRoot->Draw(nullptr);
    // screen8 is a local, so the root must be pointed back to m_Screen before it goes out of
    // scope.
    m_pRoot->SetDrawingFrame(&m_Screen);
    const CRect& more = m_pMore->GetAbsoluteRect();
    const CRect& open = m_pOpen->GetAbsoluteRect();
    EXPECT_EQ(darker.GetData()[background], *screen8.GetPixelAddress(more.left + 1, more.bottom - 2));
    EXPECT_EQ(background, *screen8.GetPixelAddress(open.left + 1, open.bottom - 2)) << "only the highlighted item";
    // The game palette is shared state outside the fixture, so it is released here and does not
    // carry over into later tests.
    GetGamePalette().Free();
}

} // namespace
