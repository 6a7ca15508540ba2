/*
 * Checks how a list box turns an array or a tree into rows, and how selecting, filtering, folding
 * and editing act on them. Sources are filled before the box is built over them, because the
 * constructor already makes the rows. Texts joins the row texts, so one comparison covers content,
 * order and open folders. The size of the array behind a tree decides how much opens at the start.
 * The parent records notices, which tells silent selections from those that notify.
 */
#include "JListBox.h"

#include "ListBoxTestSupport.h"
#include "WindowTestSupport.h"

#include <string>

using namespace WindowTestSupport;
using namespace ListBoxTestSupport;

namespace {

// Fixture whose parent window holds the lists and records their notices in m_Notices, where the
// Notices method counts them.
class JListBoxTest : public CWindowTest
{
protected:
    void SetUp() override
    {
        CWindowTest::SetUp();
        SetCharHeight(*m_Font, 12);     // inset 3, row height 16, indent 8
        m_Parent.reset(new (__FILE__, __LINE__) CProbeWindow(nullptr, "parent"));
        m_Parent->SetRectXYWH(0, 0, 800, 600);
    }

    // A list of the given names, made from the array and added to the parent.
    CJListBox* MakeFlat(CDynamicList& list, uint32_t sortable)
    {
        CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), &list, nullptr, 999999u, sortable);
        m_Parent->AddChild(box);
        return box;
    }

    CJListBox* MakeTree(CTestTree& tree, CListFilter* filter = nullptr)
    {
        // Sorting is on here, so siblings appear by name and not in the order they were added. The
        // filter may be null, which leaves it out.
        CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), static_cast<CVirtualTree*>(&tree),
                                                            filter, 999999u, 1);
        m_Parent->AddChild(box);
        return box;
    }

    // Joins the shown rows from top to bottom with commas. Rows inside closed folders are absent,
    // and a list without rows gives an empty string.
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

    // Two top-level folders; the second holds a chain of one folder and one item. The array
    // behind the tree holds count items.
    void BuildTree(CTestTree& tree, CDynamicList& array, uint32_t count)
    {
        // The names don't matter, but the number does: with 14 items the whole tree opens at the
        // start, with 15 it doesn't.
        for (uint32_t i = 0; i < count; ++i)
            array.Add("item");
        tree.m_pArray = &array;
        // Beta is added before Alpha so that a sorted result differs from the order of adding.
        tree.Add(101, CTestTree::kRoot, "Beta");
        tree.Add(100, CTestTree::kRoot, "Alpha");
        tree.Add(1, 100, "one");
        tree.Add(2, 100, "two");
        tree.Add(3, 100, "three");
        tree.Add(102, 101, "Gamma");
        tree.Add(4, 102, "four");
    }

    // Only notices sent by a window with the list box's own text are counted; a missing sender is
    // skipped before its text is read.
    int Notices(int code)
    {
        int n = 0;
        for (auto& notice : m_Parent->m_Notices)
            if (notice.second == code && notice.first && std::string(notice.first->GetTextCString()) == "~CJListBox")
                ++n;
        return n;
    }

    std::unique_ptr<CProbeWindow> m_Parent;
};

TEST_F(JListBoxTest, MetricsAndSizeFollowTheFont)
{
    CDynamicList list;
    FillList(list, { "a", "b", "c" });
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), &list, nullptr, 10u, 0);
    m_Parent->AddChild(box);
    EXPECT_EQ(3, box->GetInset());
    EXPECT_EQ(4, box->GetRowSpacing());
    EXPECT_EQ(16, box->GetRowHeight());
    EXPECT_EQ(8, box->GetIndentWidth());
    // The division is a whole-number one: 12 / 5 = 2, and 10 * 2 = 20, where exact arithmetic
    // would give 24.
    EXPECT_EQ(20u, box->GetMaximumWidth());     // 10 units of 12 / 5
    EXPECT_EQ("~CJListBox", std::string(box->GetTextCString()));
    EXPECT_TRUE(box->IsTabStop());
    EXPECT_TRUE(box->HasBorder());
    // One visible row at construction: the list is one row high; the width is the narrower of
    // the widest text and the maximum width.
    const uint32_t shown = box->GetWidestText() < 20u ? box->GetWidestText() : 20u;
    // The text width gets the inset of 3 on both sides and one more pixel. With text wider than
    // the limit this is 20 + 6 + 1 = 27.
    EXPECT_EQ(int(shown) + 2 * 3 + 1, box->GetWidth());
    EXPECT_EQ(16 + 6, box->GetHeight());
}

TEST_F(JListBoxTest, FlatArrayShowsEveryItemAtDepthZeroWithoutTreeMode)
{
    CDynamicList list;
    for (int i = 0; i < 14; ++i) {
        CJString name("item ");
        name << i;
        list.Add(name);
    }
    CJListBox* box = MakeFlat(list, 0);
    ASSERT_EQ(14u, box->GetRowCount());
    for (uint32_t i = 0; i < 14; ++i) {
        EXPECT_EQ(i, box->GetRow(i).m_Item);            // not sortable: the array's order
        EXPECT_EQ(0u, box->GetRow(i).m_Depth);
        EXPECT_EQ(0u, box->GetRow(i).m_HasChildren);
    }
    EXPECT_FALSE(box->IsTreeMode());
    // The mask has one bit for each depth, and bit 0 stands for depth 0. In a flat list the last
    // row alone has it set.
    EXPECT_EQ(1u, box->GetRow(13).m_LastSiblingMask);   // only the last row is the last sibling
    EXPECT_EQ(0u, box->GetRow(12).m_LastSiblingMask);
}

TEST_F(JListBoxTest, SortableSiblingsAreOrderedByCharacterCode)
{
    CDynamicList list;
    FillList(list, { "b", "B", "a", "A" });
    CJListBox* box = MakeFlat(list, 1);
    // Capital letters have lower codes than small ones, so "B" comes before "a". The comparison
    // doesn't fold case, unlike the search by name.
    EXPECT_EQ("A,B,a,b", Texts(box));
    EXPECT_EQ(1u, box->GetRow(3).m_LastSiblingMask);    // marked after the sort
    EXPECT_EQ(0u, box->GetRow(0).m_LastSiblingMask);
}

TEST_F(JListBoxTest, SmallTreeOpensCompletely)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array, 14);
    CJListBox* box = MakeTree(tree);
    EXPECT_EQ("Alpha,one,three,two,Beta,Gamma,four", Texts(box));
    EXPECT_TRUE(box->IsTreeMode());
    for (uint32_t i = 0; i < box->GetRowCount(); ++i) {
        if (box->GetRow(i).m_HasChildren) {
            EXPECT_EQ(1u, box->GetRow(i).m_Expanded) << i;
        }
    }
}

TEST_F(JListBoxTest, LargeTreeOpensOnlyChainsAndTheSecondOfTwo)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array, 15);
    CJListBox* box = MakeTree(tree);
    // Alpha stays closed with its three children. Beta opens as the second of two siblings, and
    // Gamma opens because it's the only child of Beta.
    EXPECT_EQ("Alpha,Beta,Gamma,four", Texts(box));
    EXPECT_EQ(0u, box->GetRow(0).m_Expanded);
    // A row adds the bit of its own depth to its parent's mask when it's the last sibling: Beta
    // has 1, Gamma 1 + 2 = 3 and "four" 3 + 4 = 7. Alpha isn't last, so it has 0.
    struct { uint32_t depth, parent, mask; } expected[] = {
        { 0, CTestTree::kRoot, 0 }, { 0, CTestTree::kRoot, 1 }, { 1, 101, 3 }, { 2, 102, 7 } };
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(expected[i].depth, box->GetRow(i).m_Depth) << i;
        EXPECT_EQ(expected[i].parent, box->GetRow(i).m_Parent) << i;
        EXPECT_EQ(expected[i].mask, box->GetRow(i).m_LastSiblingMask) << i;
    }
    // Opening Alpha inserts its sorted children under it; closing removes them again.
    box->ExpandRow(0);
    EXPECT_EQ("Alpha,one,three,two,Beta,Gamma,four", Texts(box));
    box->CollapseAll();
    EXPECT_EQ("Alpha,Beta", Texts(box));
    box->ExpandAll();
    EXPECT_EQ("Alpha,one,three,two,Beta,Gamma,four", Texts(box));
}

TEST_F(JListBoxTest, ShowingTheRootAddsOneOpenRootRow)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array, 20);
    // The root node normally has no row or text. Adding it as a node of its own gives it the name
    // that its row shows.
    tree.Add(CTestTree::kRoot, 0xDEADu, "Root");
    CJListBox* box = MakeTree(tree);
    // The third argument asks for the root row. The top-level folders then move to depth 1, but
    // which of them open follows the same rule as without it.
    box->SetItems(&tree, nullptr, true);
    ASSERT_GE(box->GetRowCount(), 3u);
    EXPECT_EQ(CTestTree::kRoot, box->GetRow(0).m_Item);
    EXPECT_EQ(1u, box->GetRow(0).m_Expanded);
    EXPECT_EQ(1u, box->GetRow(0).m_LastSiblingMask);
    EXPECT_EQ("Root,Alpha,Beta,Gamma,four", Texts(box));
    EXPECT_EQ(1u, box->GetRow(1).m_Depth);
}

TEST_F(JListBoxTest, FilterHidesItemsAndFoldersButAlwaysShowsANoneItemZero)
{
    CTestTree tree;
    CDynamicList array;
    FillList(array, { "(NoNe)", "x", "y", "z" });
    // Sixteen more items bring the array to 20, which is above the size at which a tree opens
    // completely.
    for (int i = 4; i < 20; ++i)
        array.Add("pad");
    tree.m_pArray = &array;
    tree.Add(0, CTestTree::kRoot, "(NoNe)");
    tree.Add(1, CTestTree::kRoot, "x");
    tree.Add(2, CTestTree::kRoot, "y");
    tree.Add(100, CTestTree::kRoot, "Folder");
    tree.Add(101, CTestTree::kRoot, "Refused");
    tree.Add(3, 101, "z");
    tree.m_Hidden.insert(2);
    CTestFilter filter;
    filter.m_Allowed = { 2 };               // neither 0 nor 1 allowed, 2 allowed but hidden
    filter.m_RefusedFolders = { "Refused" };
    CJListBox* box = MakeTree(tree, &filter);
    // Item 0 stays although the filter doesn't allow it, because "none" is found in its name in
    // any case. "x" fails the filter, "y" is hidden by the tree, and "z" goes with its refused
    // folder. "Folder" has no children and is still shown.
    EXPECT_EQ("(NoNe),Folder", Texts(box));

    // Item 0 without "none" in its name is asked like every other item.
    CDynamicList plain;
    FillList(plain, { "zero", "one" });
    CTestFilter onlyOne;
    onlyOne.m_Allowed = { 1 };
    box->SetItemsFromArray(&plain, &onlyOne);
    EXPECT_EQ("one", Texts(box));
}

TEST_F(JListBoxTest, SelectionNotifiesOnlyRealNonSilentChanges)
{
    CDynamicList list;
    FillList(list, { "a", "b", "c", "d" });
    CJListBox* box = MakeFlat(list, 0);
    // The second argument is the silent flag: 0 sends eNotifyChanged when the selection really
    // changes, 1 sends nothing.
    box->SetSelectedRow(2, 0);
    EXPECT_EQ(1, Notices(eNotifyChanged));
    EXPECT_EQ(2, box->GetSelectedItem());
    EXPECT_EQ(2, box->GetSelectedIndex());
    EXPECT_EQ("c", std::string(box->GetSelectedText().GetText()));
    box->SetSelectedRow(2, 0);                  // the same row again
    EXPECT_EQ(1, Notices(eNotifyChanged));
    box->SetSelectedRow(1, 1);                  // silent
    EXPECT_EQ(1, Notices(eNotifyChanged));
    EXPECT_EQ(1, box->GetSelectedRow());
    // A row number past the end isn't an error but clears the selection. That is a change from row
    // 1, so it notifies.
    box->SetSelectedRow(9, 0);                  // outside: nothing selected, a change
    EXPECT_EQ(-1, box->GetSelectedRow());
    EXPECT_EQ(2, Notices(eNotifyChanged));
    EXPECT_EQ("", std::string(box->GetSelectedText().GetText()));
    box->SelectItem(-1, 0);                     // already none: no notice
    EXPECT_EQ(2, Notices(eNotifyChanged));
}

TEST_F(JListBoxTest, UnselectableRowKeepsTheOldSelectionAndView)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array, 20);
    tree.m_Unselectable.insert(101);
    CJListBox* box = MakeTree(tree);
    box->SetSelectedRow(0, 1);
    // The call isn't silent, so the missing notice below shows that a refused row ends the
    // selection early and not that notices were off.
    box->SetSelectedRow(1, 0);                  // Beta refuses
    EXPECT_EQ(0, box->GetSelectedRow());
    EXPECT_EQ(0, Notices(eNotifyChanged));
}

TEST_F(JListBoxTest, NewItemsKeepTheSelectionOnlyWhenItsHandleIsBelowTheRowCount)
{
    CDynamicList list;
    FillList(list, { "a", "b", "c", "d", "e" });
    CJListBox* box = MakeFlat(list, 0);
    box->SetSelectedRow(3, 1);
    CDynamicList shorter;
    FillList(shorter, { "p", "q", "r", "s" });
    box->SetItemsFromArray(&shorter, nullptr);
    // Item 3 is kept because 3 is below the new row count of 4, even though it now names "s"
    // instead of "d". With three rows the same test fails and the selection is dropped.
    EXPECT_EQ(3, box->GetSelectedItem());
    CDynamicList shortest;
    FillList(shortest, { "p", "q", "r" });
    box->SetItemsFromArray(&shortest, nullptr);
    EXPECT_EQ(-1, box->GetSelectedItem());
    EXPECT_EQ(0, Notices(eNotifyChanged));      // silent
}

TEST_F(JListBoxTest, CollapseAboveTheSelectionLeavingItPastTheEndCountsAsNone)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array, 14);                 // all open: 7 rows
    CJListBox* box = MakeTree(tree);
    box->SetSelectedRow(6, 1);                  // "four"
    // Before this, "four" is the last of seven rows, at index 6. Closing Alpha doesn't move the
    // selection with its row, so the kept index lies past the four remaining rows and must read as
    // none everywhere.
    box->CollapseRow(0);                        // Alpha's three rows go: 4 rows remain
    EXPECT_EQ(4u, box->GetRowCount());
    EXPECT_EQ(-1, box->GetSelectedRow());
    EXPECT_EQ(-1, box->GetSelectedItem());
    EXPECT_EQ("", std::string(box->GetSelectedText().GetText()));
    box->CenterOnSelection();                   // reads no row that is not there
    box->SetSelectedRow(0, 0);
    EXPECT_EQ(1, Notices(eNotifyChanged));      // from none to row 0
}

TEST_F(JListBoxTest, SelectingAHiddenItemOpensItsAncestors)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array, 20);
    // Delta makes the path to item 6 two folders deep, and both are closed at the start because
    // the array has 20 items.
    tree.Add(103, 100, "Delta");                // Alpha: one, two, three, Delta
    tree.Add(5, 103, "five");
    tree.Add(6, 103, "six");
    CJListBox* box = MakeTree(tree);
    EXPECT_EQ(-1, box->FindRowOfItem(6));
    box->SelectItem(6, 0);
    EXPECT_EQ(6, box->GetSelectedItem());
    // Delta comes first under Alpha because its capital letter sorts before the small ones. Beta
    // and Gamma were already open by the starting rule.
    EXPECT_EQ("Alpha,Delta,five,six,one,three,two,Beta,Gamma,four", Texts(box));
    // Opening two folders on the way sends no notices of its own; the single one is for the
    // selection.
    EXPECT_EQ(1, Notices(eNotifyChanged));
    box->CollapseAll();
    box->ExpandToItem(5);
    EXPECT_NE(-1, box->FindRowOfItem(5));
}

TEST_F(JListBoxTest, ExpandToItemStopsWhenTheParentChainNeverReachesARow)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array, 20);
    // With this set, the parent of 5000 is 5001, then 5002 and so on, and the chain never meets a
    // shown row or the root. The climb must give up by itself, or the calls below would not
    // return.
    tree.m_OrphanParent = true;                 // unknown nodes: parent = node + 1, for ever
    CJListBox* box = MakeTree(tree);
    const std::string before = Texts(box);
    box->ExpandToItem(5000);
    box->SelectItem(5000, 0);
    EXPECT_EQ(before, Texts(box));
    EXPECT_EQ(-1, box->GetSelectedRow());
}

TEST_F(JListBoxTest, LeafSearchAndLastItem)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array, 14);
    CJListBox* box = MakeTree(tree);
    // The rows are Alpha, "one", "three", so the match is row 2. The given text must be the start
    // of the leaf's name: a longer text such as "threes" finds nothing.
    EXPECT_EQ(2, box->FindLeafRowByName(CJString("THR")));      // "three", case folded
    EXPECT_EQ(-1, box->FindLeafRowByName(CJString("Alp")));     // folders are not leaves
    EXPECT_EQ(-1, box->FindLeafRowByName(CJString("threes")));

    CDynamicList list;
    FillList(list, { "a", "b", "c", "d", "e", "f", "g", "h" });
    CJListBox* flat = MakeFlat(list, 0);
    flat->SetVisibleRows(3);
    flat->SelectLastItem();
    EXPECT_EQ(7, flat->GetSelectedRow());
    // With three of eight rows visible, the last row is in view when row 8 - 3 = 5 is at the top,
    // which is 80 pixels.
    EXPECT_EQ(5 * 16, flat->GetScrollTarget());
    EXPECT_EQ(5 * 16, flat->GetScrollOffset());                 // jumps, no glide
}

TEST_F(JListBoxTest, EditingGoesThroughTheArrayAndShowsItAgain)
{
    CDynamicList list;
    FillList(list, { "a", "b" });
    CJListBox* box = MakeFlat(list, 0);
    box->AddItem(CJString("c"));
    EXPECT_EQ("a,b,c", Texts(box));
    box->RemoveItem(0);
    EXPECT_EQ("b,c", Texts(box));
    // A swap exchanges the entries in the array only. The rows hold item numbers and read their
    // text when asked, so the new order shows without rebuilding them.
    EXPECT_TRUE(box->SwapItems(0, 1));
    // The rows are not rebuilt by a swap: they still show items 0 and 1, whose names swapped.
    EXPECT_EQ(2u, box->GetRowCount());
    EXPECT_EQ(0u, box->GetRow(0).m_Item);
    EXPECT_EQ("c,b", Texts(box));
    box->RemoveAllItems();
    EXPECT_EQ(0u, box->GetRowCount());

    CTestTree tree;                               // no array: nothing happens
    tree.Add(1, CTestTree::kRoot, "x");
    CJListBox* treeBox = MakeTree(tree);
    // Items are added and swapped in the array behind the source. This tree has none, so adding
    // does nothing and the swap reports false.
    treeBox->AddItem(CJString("y"));
    EXPECT_FALSE(treeBox->SwapItems(0, 1));
    EXPECT_EQ("x", Texts(treeBox));
}

TEST_F(JListBoxTest, MissingSourceGivesAnEmptyList)
{
    // The cast gives the null pointer a type, so that the compiler can choose between the array
    // and the tree constructor.
    CJListBox* box = new (__FILE__, __LINE__) CJListBox(m_Parent.get(), static_cast<CVirtualArray*>(nullptr),
                                                        nullptr, 999999u, 1);
    m_Parent->AddChild(box);
    EXPECT_EQ(0u, box->GetRowCount());
    // Selecting, opening and closing on a list without rows must do nothing: row 0 is already out
    // of range, and going from none to none sends no notice.
    box->SetSelectedRow(0, 0);
    box->ExpandRow(0);
    box->CollapseRow(0);
    EXPECT_EQ(-1, box->GetSelectedRow());
    EXPECT_EQ(0, Notices(eNotifyChanged));
}

} // namespace
