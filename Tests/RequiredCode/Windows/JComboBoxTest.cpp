#include "JComboBox.h"

#include "JButton.h"
#include "JListBox.h"
#include "JPopUpListBox.h"

#include "ListBoxTestSupport.h"
#include "WindowTestSupport.h"

#include <stdio.h>

#include <string>

using namespace WindowTestSupport;
using namespace ListBoxTestSupport;

namespace {

const int kKeyDown = 10;
const int kKeyReturn = 13;
const int kKeyF4 = 20;
const int kKeyEscape = 27;

// A dialog filling an 800 x 600 root that has the focus; combo boxes go into the dialog, whose
// notices are what the combo box's parent hears.
class JComboBoxTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        SetCharHeight(*m_Font, 12);     // unit 2, inset 3, row height 16
        m_Root.reset(new (__FILE__, __LINE__) CProbeWindow(nullptr, "root"));
        m_Root->SetRectXYWH(0, 0, 800, 600);
        m_Root->SetFocus(true);
        m_pDialog = new (__FILE__, __LINE__) CProbeWindow(nullptr, "dialog");
        m_pDialog->SetRectXYWH(0, 0, 800, 600);
        m_Root->AddChild(m_pDialog, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }

    // "Item 00" to "Item nn": sorted rows keep the array's order.
    static void FillItems(CDynamicList& list, int count)
    {
        for (int i = 0; i < count; ++i) {
            char name[16];
            snprintf(name, sizeof(name), "Item %02d", i);
            list.Add(name);
        }
    }

    CJComboBox* Add(CJComboBox* combo, int x, int y)
    {
        // The test theme's buttons take no size from their text: give the drop button one
        // (before the box is added, so that its growth does not grow the dialog).
        if (combo->GetButton()->GetWidth() == 0) {
            combo->GetButton()->SetSize(16, 20);
            combo->LayoutChildren();
        }
        m_pDialog->AddChild(combo, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        combo->MoveTo(x, y);
        m_pDialog->ActivateChild(combo);
        m_pCombo = combo;
        return combo;
    }

    CJComboBox* MakeFlat(CDynamicList& list, int x = 40, int y = 40)
    {
        return Add(new (__FILE__, __LINE__) CJComboBox(m_pDialog, &list, 999999u, nullptr), x, y);
    }

    CJComboBox* MakeTree(CTestTree& tree, int x = 40, int y = 40)
    {
        return Add(new (__FILE__, __LINE__) CJComboBox(m_pDialog, static_cast<CVirtualTree*>(&tree), 999999u,
                                                       nullptr), x, y);
    }

    // Three top-level rows over an array of 20 items (big enough not to open by itself): two
    // folders and a leaf.
    static void BuildTree(CTestTree& tree, CDynamicList& array)
    {
        FillItems(array, 20);
        tree.m_pArray = &array;
        tree.Add(100, CTestTree::kRoot, "Animals");
        tree.Add(101, CTestTree::kRoot, "Plants");
        tree.Add(6, CTestTree::kRoot, "Stone");
        tree.Add(1, 100, "cat");
        tree.Add(2, 100, "a remarkably long creature name");
        tree.Add(3, 100, "eel");
        tree.Add(4, 101, "fern");
        tree.Add(5, 101, "moss");
    }

    int Notices(int code)
    {
        int n = 0;
        for (auto& notice : m_pDialog->m_Notices)
            if (notice.first == m_pCombo && notice.second == code)
                ++n;
        return n;
    }

    bool IsRootChild(CJWindow* window)
    {
        for (CJWindow* w = m_Root->GetFirstChild(); w; w = w->GetNextSibling())
            if (w == window)
                return true;
        return false;
    }

    static CPoint Centre(CJWindow* window)
    {
        const CRect& r = window->GetAbsoluteRect();
        CPoint p;
        p.x = (r.left + r.right) / 2;
        p.y = (r.top + r.bottom) / 2;
        return p;
    }

    // Releases the left button over the open list as if the press had begun on it: the press's
    // selection and capture are the list box's own (a press selects the row under the mouse).
    void ReleaseOnRow(CJPopUpListBox* popUp, int32_t row, bool captured)
    {
        popUp->SetSelectedRow(row, 0);
        if (captured)
            popUp->SetCaptureMask(1);
        m_Root->HandleMouseUp(0, Centre(popUp));
    }

    std::unique_ptr<CProbeWindow>   m_Root;
    CProbeWindow*                   m_pDialog = nullptr;
    CJComboBox*                     m_pCombo = nullptr;
};

TEST_F(JComboBoxTest, FieldAndDropButtonShareTheBox)
{
    CDynamicList list;
    FillItems(list, 3);
    CJComboBox* combo = MakeFlat(list);
    CJListBox* field = combo->GetField();
    CJButton* button = dynamic_cast<CJButton*>(combo->GetButton());
    ASSERT_NE(nullptr, field);
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(0, button->GetText().Compare(CJString(uint16_t(0x25BC), 1)));
    EXPECT_EQ(999999u * 2, combo->GetWidthPixels());
    EXPECT_TRUE(combo->IsTabStop() && combo->HasBorder());
    EXPECT_EQ(0, combo->GetOuterMargin());
    EXPECT_FALSE(field->IsTabStop() || field->HasBorder() || button->IsTabStop() || button->HasBorder());
    EXPECT_EQ(1u, field->GetVisibleRows());
    EXPECT_EQ(-1, combo->GetSelectedItem());

    // The button sits at the right edge, as high as the box; the field reaches one pixel under it.
    const int buttonWidth = button->GetWidth();
    ASSERT_EQ(16, buttonWidth);
    EXPECT_EQ(combo->GetWidth() - buttonWidth, button->GetRect().left);
    EXPECT_EQ(0, button->GetRect().top);
    EXPECT_EQ(combo->GetHeight(), button->GetHeight());
    EXPECT_EQ(combo->GetWidth() - buttonWidth + 1, field->GetWidth());
    EXPECT_EQ(16 + 6, field->GetHeight());

    // A wider box widens the field; laying out again fits the field to its text and puts the
    // button over its last unit.
    combo->SetRectXYWH(40, 40, 300, combo->GetHeight());
    EXPECT_EQ(300 - buttonWidth, button->GetRect().left);
    EXPECT_EQ(300 - buttonWidth + 1, field->GetWidth());
    combo->LayoutChildren();
    EXPECT_EQ(int(field->GetWidestText()) + 2 * 3 + 1, field->GetWidth());
    EXPECT_EQ(field->GetRect().right - 2, button->GetRect().left);

    // Texts and activation go to the field.
    combo->SetText(CJString("typed"));
    EXPECT_STREQ("typed", field->GetTextCString());
    EXPECT_STREQ("typed", combo->GetTextCString());
    combo->SelectItem(2, 1);
    EXPECT_EQ(2, combo->GetSelectedItem());
    EXPECT_STREQ("Item 02", combo->GetSelectedText().GetText());
    combo->ActivateChild(button);
    EXPECT_EQ(field, combo->GetFirstChild());
    EXPECT_TRUE(field->HasFocus());
    EXPECT_FALSE(button->HasFocus());
}

// Fifty flat items show twenty rows, centred on the item at opening, under the field when there
// is room, above it near the bottom, and from the root's bottom when neither fits.
TEST_F(JComboBoxTest, OpenListIsPlacedBelowOrAboveTheField)
{
    struct Case { int comboY; const char* where; };
    const Case cases[] = { { 40, "below" }, { 500, "above" }, { 300, "bottom" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        CDynamicList list;
        FillItems(list, 50);
        CJComboBox* combo = MakeFlat(list, 40, c.comboY);
        combo->SelectItem(30, 1);
        combo->OpenPopUp();
        CJPopUpListBox* popUp = combo->GetPopUp();
        ASSERT_NE(nullptr, popUp);
        EXPECT_EQ(30, combo->GetItemAtOpening());
        EXPECT_EQ(50u, popUp->GetRowCount());
        EXPECT_EQ(20u, popUp->GetVisibleRows());
        EXPECT_EQ(20 * 16 + 6, popUp->GetHeight());
        const CRect& field = combo->GetAbsoluteRect();
        const int below = field.bottom, above = field.top - popUp->GetHeight(), bottom = 600 - popUp->GetHeight();
        const int expected = std::string(c.where) == "below" ? below : (std::string(c.where) == "above" ? above : bottom);
        EXPECT_EQ(expected, popUp->GetAbsoluteRect().top);
        EXPECT_EQ(field.left, popUp->GetAbsoluteRect().left);
        // In front of every window, modal and focused; the same item selected, centred.
        EXPECT_EQ(popUp, m_Root->GetFirstChild());
        EXPECT_TRUE(popUp->IsModal());
        EXPECT_TRUE(popUp->HasFocus());
        EXPECT_FALSE(combo->HasFocus());
        EXPECT_EQ(30, popUp->GetSelectedItem());
        EXPECT_EQ((30 - 10) * 16, popUp->GetScrollOffset());
        // Opening again changes nothing.
        combo->OpenPopUp();
        EXPECT_EQ(popUp, combo->GetPopUp());

        combo->ClosePopUp(true);
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_FALSE(IsRootChild(popUp));
        combo->ClosePopUp(true);                    // closing a closed list does nothing
        EXPECT_EQ(0, Notices(1));
        delete combo;
    }
}

// The rows shown are fixed when the list is built: in tree mode 30 more than the rows, unless
// the tree's array is small (then it opens completely and shows just its rows), at most 20.
TEST_F(JComboBoxTest, TreeListsLeaveRoomForFoldersUnlessTheArrayIsSmall)
{
    struct Case { int arrayCount; uint32_t rows; uint32_t shown; };
    const Case cases[] = { { 20, 3, 20 }, { 10, 8, 8 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arrayCount);
        CTestTree tree;
        CDynamicList array;
        BuildTree(tree, array);
        array.RemoveAll();
        FillItems(array, c.arrayCount);
        CJComboBox* combo = MakeTree(tree);
        combo->OpenPopUp();
        ASSERT_TRUE(combo->IsOpen());
        EXPECT_TRUE(combo->GetPopUp()->IsTreeMode());
        EXPECT_EQ(c.rows, combo->GetPopUp()->GetRowCount());
        EXPECT_EQ(c.shown, combo->GetPopUp()->GetRowsThatFit());
        EXPECT_EQ(int(c.shown) * 16 + 6, combo->GetPopUp()->GetHeight());
        delete combo;
        EXPECT_EQ(m_pDialog, m_Root->GetFirstChild()) << "the open list goes with its combo box";
        EXPECT_EQ(nullptr, m_pDialog->GetNextSibling());
    }
}

// Browsing reports code 1 for every change; Escape restores the item at opening and reports
// code 1 again only when browsing had changed it.
TEST_F(JComboBoxTest, EscapeRestoresTheItemAtOpening)
{
    struct Case { int32_t browseTo; int noticesAfterBrowsing; int noticesAfterEscape; };
    const Case cases[] = { { 7, 1, 2 }, { 5, 0, 0 }, { -1, 0, 0 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.browseTo);
        m_pDialog->m_Notices.clear();
        CDynamicList list;
        FillItems(list, 50);
        CJComboBox* combo = MakeFlat(list);
        combo->SelectItem(5, 1);
        combo->OpenPopUp();
        CJPopUpListBox* popUp = combo->GetPopUp();
        ASSERT_NE(nullptr, popUp);
        if (c.browseTo >= 0)
            popUp->SetSelectedRow(c.browseTo, 0);
        EXPECT_EQ(c.browseTo >= 0 ? c.browseTo : 5, combo->GetSelectedItem()) << "the field follows the list";
        EXPECT_EQ(c.noticesAfterBrowsing, Notices(1));

        EXPECT_TRUE(m_Root->HandleKeyDown(kKeyEscape));
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_FALSE(IsRootChild(popUp));
        EXPECT_EQ(5, combo->GetSelectedItem());
        EXPECT_EQ(c.noticesAfterEscape, Notices(1));
        EXPECT_EQ(0, Notices(0));
        // The combo box is the active window again.
        EXPECT_EQ(m_pDialog, m_Root->GetFirstChild());
        EXPECT_TRUE(combo->HasFocus());
        EXPECT_TRUE(combo->GetField()->HasFocus());
        delete combo;
    }
}

TEST_F(JComboBoxTest, PressOutsideTheListClosesItAndRestores)
{
    CDynamicList list;
    FillItems(list, 50);
    CJComboBox* combo = MakeFlat(list);
    combo->SelectItem(5, 1);
    combo->OpenPopUp();
    combo->GetPopUp()->SetSelectedRow(9, 0);
    EXPECT_EQ(9, combo->GetSelectedItem());
    CPoint far;
    far.x = 790;
    far.y = 590;
    EXPECT_TRUE(m_Root->HandleMouseDown(0, far));
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(5, combo->GetSelectedItem());
    EXPECT_EQ(2, Notices(1));
    EXPECT_TRUE(combo->HasFocus());
}

// Releasing over a leaf row chooses it: the list closes and the parent hears code 0. A release
// without the list's own press (captured elsewhere) chooses nothing.
TEST_F(JComboBoxTest, ReleaseOnALeafChoosesIt)
{
    for (bool captured : { true, false }) {
        SCOPED_TRACE(captured);
        m_pDialog->m_Notices.clear();
        CDynamicList list;
        FillItems(list, 50);
        CJComboBox* combo = MakeFlat(list);
        combo->OpenPopUp();
        CJPopUpListBox* popUp = combo->GetPopUp();
        ReleaseOnRow(popUp, 9, captured);
        EXPECT_EQ(!captured, combo->IsOpen());
        EXPECT_EQ(captured ? 1 : 0, Notices(0));
        EXPECT_EQ(9, combo->GetSelectedItem());
        EXPECT_EQ(1, Notices(1));
        if (captured) {
            EXPECT_FALSE(IsRootChild(popUp));
            EXPECT_TRUE(combo->HasFocus());
        }
        delete combo;
    }
}

// A folder row opens and closes in place, widening the list to its longest row; a list that
// would pass the root's right edge moves left. A leaf below it is then chosen.
TEST_F(JComboBoxTest, ReleaseOnAFolderTogglesItAndWidensTheList)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array);
    CJComboBox* combo = MakeTree(tree, 700, 40);
    combo->OpenPopUp();
    CJPopUpListBox* popUp = combo->GetPopUp();
    ASSERT_NE(nullptr, popUp);
    ASSERT_EQ(3u, popUp->GetRowCount());
    const int narrow = popUp->GetWidth();

    ReleaseOnRow(popUp, 0, true);                   // Animals
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(6u, popUp->GetRowCount());
    EXPECT_EQ(100, combo->GetSelectedItem());
    EXPECT_EQ(0, Notices(0));
    const int longName = m_Font->GetTextWidth(CJString("a remarkably long creature name"));
    EXPECT_GT(popUp->GetWidth(), narrow);
    EXPECT_GE(popUp->GetWidth(), longName + 2 * 3);
    EXPECT_EQ(800, popUp->GetAbsoluteRect().right);
    EXPECT_TRUE(popUp->HasFocus()) << "opening rows keeps the list";

    ReleaseOnRow(popUp, 0, true);                   // closes Animals again
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(3u, popUp->GetRowCount());

    ReleaseOnRow(popUp, 1, true);                   // Plants
    ASSERT_EQ(5u, popUp->GetRowCount());
    ReleaseOnRow(popUp, 2, true);                   // fern
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(1, Notices(0));
    EXPECT_EQ(4, combo->GetSelectedItem());
    EXPECT_STREQ("fern", combo->GetSelectedText().GetText());
}

// A tree that calls back once when it is next asked for a node's children.
class CCallingTree : public CTestTree
{
public:
    uint32_t GetChildCount(uint32_t node) override
    {
        if (m_pOnce) {
            CProbeWindow* window = m_pOnce;
            m_pOnce = nullptr;
            window->GetParent()->ActivateChild(window);
        }
        return CTestTree::GetChildCount(node);
    }
    CProbeWindow* m_pOnce = nullptr;        // activated in its parent by the next question
};

// The focus moving away while a folder opens leaves the list open.
TEST_F(JComboBoxTest, FocusChangesWhileRowsOpenKeepTheList)
{
    CCallingTree tree;
    CDynamicList array;
    BuildTree(tree, array);
    CJComboBox* combo = MakeTree(tree);
    combo->OpenPopUp();
    CJPopUpListBox* popUp = combo->GetPopUp();
    popUp->SetSelectedRow(1, 0);                    // Plants
    CProbeWindow* other = new (__FILE__, __LINE__) CProbeWindow(nullptr, "other");
    m_Root->AddChild(other, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    tree.m_pOnce = other;
    popUp->SetCaptureMask(1);
    m_Root->HandleMouseUp(0, Centre(popUp));
    EXPECT_EQ(nullptr, tree.m_pOnce);
    EXPECT_TRUE(other->HasFocus());
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(5u, popUp->GetRowCount());
    EXPECT_TRUE(popUp->IsVisible());
}

// Keys on the closed box: F4 opens, Down opens (the list then moves), Return notifies only
// when asked to. Keys in the open list: F4 and Return choose, Return on the box keeps.
TEST_F(JComboBoxTest, KeysOpenChooseAndNotify)
{
    struct Case { int key; bool returnNotifies; bool opens; int taken; int code0; };
    const Case cases[] = {
        { kKeyF4, false, true, 1, 0 },
        { kKeyDown, false, true, -1, 0 },           // the list's answer to Down
        { kKeyReturn, true, false, 1, 1 },
        { kKeyReturn, false, false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key * 10 + c.returnNotifies);
        m_pDialog->m_Notices.clear();
        CDynamicList list;
        FillItems(list, 10);
        CJComboBox* combo = MakeFlat(list);
        combo->SetReturnNotifies(c.returnNotifies);
        const int taken = m_Root->HandleKeyDown(c.key);
        if (c.taken >= 0) {
            EXPECT_EQ(c.taken, taken);
        }
        EXPECT_EQ(c.opens, combo->IsOpen());
        EXPECT_EQ(c.code0, Notices(0));
        delete combo;
    }

    for (int chooseKey : { kKeyF4, kKeyReturn }) {
        SCOPED_TRACE(chooseKey);
        m_pDialog->m_Notices.clear();
        CDynamicList list;
        FillItems(list, 10);
        CJComboBox* combo = MakeFlat(list);
        combo->OpenPopUp();
        combo->GetPopUp()->SetSelectedRow(3, 0);
        EXPECT_TRUE(m_Root->HandleKeyDown(chooseKey));
        EXPECT_FALSE(combo->IsOpen());
        EXPECT_EQ(3, combo->GetSelectedItem());
        EXPECT_EQ(1, Notices(0));
        delete combo;
    }

    // Return given to the box itself while open closes the list keeping the choice, silently.
    m_pDialog->m_Notices.clear();
    CDynamicList list;
    FillItems(list, 10);
    CJComboBox* combo = MakeFlat(list);
    combo->SelectItem(1, 1);
    combo->OpenPopUp();
    combo->GetPopUp()->SetSelectedRow(4, 0);
    EXPECT_TRUE(combo->HandleKeyDown(kKeyReturn));
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(4, combo->GetSelectedItem());
    EXPECT_EQ(0, Notices(0));
    EXPECT_TRUE(combo->GetField()->HasFocus());
}

// An empty list opens with no selection; F4 and Return then choose nothing and the list stays.
TEST_F(JComboBoxTest, EmptyListOpensWithoutSelection)
{
    CDynamicList list;
    CJComboBox* combo = MakeFlat(list);
    combo->OpenPopUp();
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(0u, combo->GetPopUp()->GetRowCount());
    EXPECT_EQ(-1, combo->GetPopUp()->GetSelectedItem());
    m_Root->HandleKeyDown(kKeyF4);
    m_Root->HandleKeyDown(kKeyReturn);
    EXPECT_TRUE(combo->IsOpen());
    EXPECT_EQ(0, Notices(0));
}

// A plain combo box opens through its button only; a pop-up menu on a press anywhere on its field.
TEST_F(JComboBoxTest, FieldPressOpensOnlyAPopUpMenu)
{
    for (bool menu : { false, true }) {
        SCOPED_TRACE(menu);
        CDynamicList list;
        FillItems(list, 10);
        CJComboBox* combo = menu ? new (__FILE__, __LINE__) CJPopUpMenu(m_pDialog, &list, 999999u, nullptr)
                                 : new (__FILE__, __LINE__) CJComboBox(m_pDialog, &list, 999999u, nullptr);
        Add(combo, 40, 40);
        EXPECT_EQ(menu, combo->OpensOnFieldClick());
        const CPoint onField = Centre(combo->GetField());
        const int taken = m_Root->HandleMouseDown(0, onField);
        if (menu) {
            EXPECT_TRUE(taken);
        }
        m_Root->HandleMouseUp(0, onField);
        EXPECT_EQ(menu, combo->IsOpen());
        combo->ClosePopUp(true);

        const CPoint onButton = Centre(combo->GetButton());
        m_Root->HandleMouseDown(0, onButton);
        EXPECT_FALSE(combo->IsOpen());
        m_Root->HandleMouseUp(0, onButton);
        EXPECT_TRUE(combo->IsOpen()) << "the drop button's click opens the list";
        EXPECT_EQ(0, Notices(0)) << "the button's own notice goes nowhere";
        delete combo;
    }
}

// The list gives itself up when it loses the focus: at once for the combo box (no list, nothing
// restored, nothing reported), while the window itself only hides and goes at its next update,
// after the focus change that called it has finished with it.
TEST_F(JComboBoxTest, LosingTheFocusDropsTheListAfterTheFocusChange)
{
    CDynamicList list;
    FillItems(list, 50);
    CJComboBox* combo = MakeFlat(list);
    combo->SelectItem(5, 1);
    combo->OpenPopUp();
    CJPopUpListBox* popUp = combo->GetPopUp();
    popUp->SetSelectedRow(8, 0);
    ASSERT_EQ(1, Notices(1));

    CProbeWindow* other = new (__FILE__, __LINE__) CProbeWindow(nullptr, "other");
    m_Root->AddChild(other, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    m_Root->ActivateChild(other);
    EXPECT_EQ(other, m_Root->GetFirstChild());
    EXPECT_TRUE(other->HasFocus());
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(8, combo->GetSelectedItem());         // not restored
    EXPECT_EQ(1, Notices(1));
    ASSERT_TRUE(IsRootChild(popUp));
    EXPECT_FALSE(popUp->IsVisible());
    EXPECT_EQ(nullptr, popUp->GetOwner());
    popUp->SetSelectedRow(20, 0);                   // reaches nobody now
    EXPECT_EQ(8, combo->GetSelectedItem());
    EXPECT_EQ(1, Notices(1));

    // The box opens a new list at once; the old one goes at the next update, even when its
    // combo box is gone before that.
    combo->OpenPopUp();
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_NE(popUp, combo->GetPopUp());
    delete combo;
    m_Root->Update(0.0f);
    EXPECT_FALSE(IsRootChild(popUp));
    EXPECT_EQ(other, m_Root->GetFirstChild());
    EXPECT_EQ(m_pDialog, other->GetNextSibling());
    EXPECT_EQ(nullptr, m_pDialog->GetNextSibling());
}

// The list's own keys and presses reach through the open list: Down on the closed box opens it
// and moves one row at once; a press and release on a leaf row chooses it, on a folder row
// toggles the folder and keeps the list.
TEST_F(JComboBoxTest, ListKeysAndPressesWorkThroughTheOpenList)
{
    CDynamicList list;
    FillItems(list, 10);
    CJComboBox* combo = MakeFlat(list);
    combo->SelectItem(3, 1);
    EXPECT_TRUE(m_Root->HandleKeyDown(kKeyDown));
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(4, combo->GetPopUp()->GetSelectedItem());
    EXPECT_EQ(4, combo->GetSelectedItem());
    EXPECT_EQ(1, Notices(1));

    CJPopUpListBox* popUp = combo->GetPopUp();
    CPoint onRow;
    onRow.x = popUp->GetAbsoluteRect().left + 10;
    onRow.y = popUp->GetAbsoluteRect().top + 3 + 6 * 16 + 8;
    EXPECT_TRUE(m_Root->HandleMouseDown(0, onRow));
    EXPECT_EQ(6, combo->GetSelectedItem());
    EXPECT_TRUE(combo->IsOpen());
    m_Root->HandleMouseUp(0, onRow);
    EXPECT_FALSE(combo->IsOpen());
    EXPECT_EQ(6, combo->GetSelectedItem());
    EXPECT_EQ(1, Notices(0));
    delete combo;

    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array);
    combo = MakeTree(tree);
    combo->OpenPopUp();
    popUp = combo->GetPopUp();
    onRow.x = popUp->GetAbsoluteRect().left + 30;
    onRow.y = popUp->GetAbsoluteRect().top + 3 + 1 * 16 + 8;      // Plants
    m_Root->HandleMouseDown(0, onRow);
    m_Root->HandleMouseUp(0, onRow);
    ASSERT_TRUE(combo->IsOpen());
    EXPECT_EQ(5u, popUp->GetRowCount());
    EXPECT_EQ(101, combo->GetSelectedItem());
}

// A double click on the closed box's field is a choice: the parent hears code 0.
TEST_F(JComboBoxTest, FieldDoubleClickReportsAChoice)
{
    CDynamicList list;
    FillItems(list, 10);
    CJComboBox* combo = MakeFlat(list);
    combo->SelectItem(2, 1);
    bool alsoPress = false;
    EXPECT_TRUE(m_Root->HandleMouseDoubleClick(0, Centre(combo->GetField()), alsoPress));
    EXPECT_EQ(1, Notices(0));
    EXPECT_FALSE(combo->IsOpen());
}

// The field shows the selection as an edit field; a pop-up menu's field has no caret.
TEST_F(JComboBoxTest, FieldModes)
{
    CDynamicList list;
    FillItems(list, 3);
    std::unique_ptr<CJComboBox> combo(new (__FILE__, __LINE__) CJComboBox(nullptr, &list, 999999u, nullptr));
    std::unique_ptr<CJComboBox> menu(new (__FILE__, __LINE__) CJPopUpMenu(nullptr, &list, 999999u, nullptr));
    EXPECT_TRUE(combo->GetField()->IsEditFieldMode());
    EXPECT_TRUE(combo->GetField()->IsFieldDisplayMode());
    EXPECT_FALSE(menu->GetField()->IsEditFieldMode());
    EXPECT_TRUE(menu->GetField()->IsFieldDisplayMode());
}

TEST_F(JComboBoxTest, NewItemsReachTheOpenList)
{
    CDynamicList list, more;
    FillItems(list, 5);
    FillItems(more, 12);
    CJComboBox* combo = MakeFlat(list);
    combo->OpenPopUp();
    combo->SetItemsFromArray(&more, nullptr);
    EXPECT_EQ(12u, combo->GetField()->GetRowCount());
    EXPECT_EQ(12u, combo->GetPopUp()->GetRowCount());
    EXPECT_EQ(combo->GetItems(), combo->GetPopUp()->GetTree());
    more.Add("Item 12");
    combo->RefreshItems();
    EXPECT_EQ(13u, combo->GetField()->GetRowCount());
}

// The array form shows at most 14 rows and, near the bottom, goes above the owner without the
// tree form's further check.
TEST_F(JComboBoxTest, ArrayFormListShowsFourteenRowsAndGoesAbove)
{
    m_Root->SetRectXYWH(0, 0, 800, 300);
    struct Case { int count; int comboY; uint32_t rows; bool above; };
    const Case cases[] = { { 50, 20, 14, false }, { 5, 20, 5, false }, { 50, 100, 14, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count * 1000 + c.comboY);
        CDynamicList list;
        FillItems(list, c.count);
        CJComboBox* combo = MakeFlat(list, 40, c.comboY);
        CJPopUpListBox* popUp = new (__FILE__, __LINE__) CJPopUpListBox(combo, combo, &list, nullptr);
        EXPECT_EQ(c.rows, popUp->GetVisibleRows());
        EXPECT_EQ(popUp, m_Root->GetFirstChild());
        EXPECT_TRUE(popUp->HasFocus());
        const CRect& field = combo->GetAbsoluteRect();
        EXPECT_EQ(c.above ? field.top - popUp->GetHeight() : field.bottom, popUp->GetAbsoluteRect().top);
        delete popUp;
        delete combo;
    }
}

} // namespace
