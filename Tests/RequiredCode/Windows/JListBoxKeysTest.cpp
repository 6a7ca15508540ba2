// The list box's keys, type-ahead search, presses, drags, double clicks, wheel and hover tips.
#include "JHeader.h"
#include "JListBox.h"

#include "ListBoxTestSupport.h"
#include "ScreenWindowTestSupport.h"

#include <set>
#include <string>
#include <vector>

using namespace WindowTestSupport;
using namespace ListBoxTestSupport;

namespace {

// The moving and editing keys reach HandleKeyDown as codes below 32, so they can't collide with
// the printable characters that the type-ahead search collects through the same method.
const int kHome = 5, kUp = 6, kPageUp = 7, kBackspace = 8, kTab = 9, kDown = 10, kLeft = 11, kRight = 12,
          kReturn = 13, kEnd = 14, kPageDown = 15;
// Compared with the names that the recorder collects in m_Sounds, so a test can tell how many
// error sounds were asked for.
const char kError[] = "Player Error.wav";
// Mouse points are given to the list in screen coordinates, so every point in these tests adds
// this origin first.
const int kLeftX = 20, kTopY = 30;          // the list's place on the screen

// Fixture for input tests: the root window holds m_pOwner, which holds the lists. The owner
// records the notices that the lists send, and the recorder, the log and the test clock supply the
// rest of what the tests check.
class JListBoxKeys : public CScreenWindowTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below need its m_Font and m_pRoot.
        CScreenWindowTest::SetUp();
        // The row height is the character height of 12 plus a row spacing of 4. The pixel
        // positions in the tests are worked out from this 16 and the inset, so a change of font
        // height here shifts them all.
        SetCharHeight(*m_Font, 12);     // inset 3, row height 16, indent 8
        // With the test clock running, the time between two keys is what a test passes to Advance.
        // That makes exact limits such as 2000 ms testable.
        CListTestClock::Start();
        m_pOwner = new (__FILE__, __LINE__) CProbeWindow(nullptr, "owner");
        m_pOwner->SetRectXYWH(0, 0, 800, 600);
        m_pRoot->AddChild(m_pOwner, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the clock stops before the base class takes its
        // windows down.
        CListTestClock::Stop();
        CScreenWindowTest::TearDown();
    }

    // A flat unsorted list of the names with room for fit rows, 200 pixels wide.
    CJListBox* MakeFlat(CDynamicList& list, const std::vector<const char*>& names, uint32_t fit)
    {
        FillList(list, names);
        return Place(new (__FILE__, __LINE__) CJListBox(m_pOwner, &list, nullptr, 999999u, 0), fit);
    }
    // Builds rows "row 0", "row 1" and so on. The last constructor argument, 0, leaves them
    // unsorted, so row number and item number are the same and "row 10" doesn't move ahead of "row
    // 2".
    CJListBox* MakeNumbered(CDynamicList& list, uint32_t count, uint32_t fit)
    {
        for (uint32_t i = 0; i < count; ++i) {
            CJString name("row ");
            name << int(i);
            list.Add(name);
        }
        return Place(new (__FILE__, __LINE__) CJListBox(m_pOwner, &list, nullptr, 999999u, 0), fit);
    }
    CJListBox* MakeTree(CTestTree& tree, uint32_t fit)
    {
        // The cast hands the test tree over as a CVirtualTree*, which selects the constructor for
        // trees. With sorting off, children keep the order in which BuildTree adds them.
        return Place(new (__FILE__, __LINE__) CJListBox(m_pOwner, static_cast<CVirtualTree*>(&tree), nullptr,
                                                        999999u, 0),
                     fit);
    }
    CJListBox* Place(CJListBox* box, uint32_t fit)
    {
        m_pOwner->AddChild(box, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        // The height is the wanted number of 16-pixel rows plus the inset of 3 above and below:
        // fit = 5 gives 86. This replaces the size from construction, where the list is one row
        // high.
        box->SetRectXYWH(kLeftX, kTopY, 200, int(fit) * 16 + 6);
        return box;
    }

    // Three top-level folders (so that none opens by itself) over an array of 20 items; "Gamma"
    // holds "Deep", which holds items 5 and 6.
    void BuildTree(CTestTree& tree, CDynamicList& array)
    {
        // Twenty items are enough to keep the folders closed at the start, since a tree opens
        // completely only over a small array. The "Levels/" part lets a test see that a search
        // looks at the file-name part of an item's name.
        for (uint32_t i = 0; i < 20; ++i) {
            CJString name("Levels/item ");
            name << int(i);
            array.Add(name);
        }
        tree.m_pArray = &array;
        // Folder nodes are numbered from 100, above the 20 array indices, so a node number is
        // either a folder or an item and never both.
        tree.Add(100, CTestTree::kRoot, "Alpha");
        tree.Add(101, CTestTree::kRoot, "Beta");
        tree.Add(102, CTestTree::kRoot, "Gamma");
        tree.Add(0, 100, "zero");
        tree.Add(1, 100, "one");
        tree.Add(2, 100, "two");
        tree.Add(3, 101, "three");
        tree.Add(4, 101, "four");
        tree.Add(7, 101, "seven");
        tree.Add(103, 102, "Deep");
        // Items carry different names in the tree and in the array: item 6 is "six" as a row but
        // "Levels/item 6" in the array. The text that a search matches therefore shows which of
        // the two was used.
        tree.Add(5, 103, "five");
        tree.Add(6, 103, "six");
    }

    // Sends the characters one at a time without moving the clock, so they extend the present
    // search text unless a pause went before. The result is that of the last key alone, and 0 for
    // an empty string.
    int Type(CJListBox* box, const char* text)
    {
        int used = 0;
        for (const char* c = text; *c; ++c)
            used = box->HandleKeyDown(*c);
        return used;
    }
    // Counts the notices with this code since the test began, from any list under the owner.
    // Notices without a sender are skipped before its text is read, and senders with another text,
    // such as a probe child, don't count. Earlier notices are not cleared, so some tests compare
    // with a count taken beforehand.
    int Notices(int code)
    {
        int n = 0;
        for (auto& notice : m_pOwner->m_Notices)
            if (notice.second == code && notice.first && std::string(notice.first->GetTextCString()) == "~CJListBox")
                ++n;
        return n;
    }
    static std::string Text(CJListBox* box) { return box->GetTypeAheadText().GetText(); }
    static std::string Selected(CJListBox* box) { return box->GetSelectedText().GetText(); }
    // A screen point inside row r of the list (its middle), with the list not scrolled.
    static CPoint RowPoint(int row)
    {
        // For row 2 this gives x = 20 + 10 = 30 and y = 30 + 3 + 32 + 8 = 73. The last 8 is half a
        // row, which keeps the point clear of the row borders.
        CPoint p;
        p.x = kLeftX + 10;
        p.y = kTopY + 3 + row * 16 + 8;
        return p;
    }

    CProbeWindow* m_pOwner = nullptr;
};

// ---- type-ahead ---------------------------------------------------------------------------------

TEST_F(JListBoxKeys, LettersWithinThePauseSearchTogetherAndALaterLetterStartsAgain)
{
    CDynamicList list;
    // "cab" and "xAbc" stand before "ABle" and also hold an a, but a name that begins with the
    // text wins over one that merely contains it, so the first "a" passes them and lands on row 3.
    CJListBox* box = MakeFlat(list, { "Bee", "cab", "xAbc", "ABle", "abacus", "aBsent" }, 6);
    EXPECT_EQ(1, Type(box, "a"));
    EXPECT_EQ(3, box->GetSelectedRow()) << "the first leaf beginning with a in any case";
    CListTestClock::Advance(1900);
    Type(box, "b");
    EXPECT_EQ("ab", Text(box));
    EXPECT_EQ("ABle", Selected(box));
    EXPECT_EQ(0u, box->GetMatchOffset());
    Type(box, "s");
    EXPECT_EQ("aBsent", Selected(box));

    CListTestClock::Advance(2500);
    Type(box, "b");
    EXPECT_EQ("b", Text(box)) << "2.5 s after the last key the search starts again";
    EXPECT_EQ("Bee", Selected(box));
    // Four letters were typed but one notice is absent: "ab" still matches "ABle", and choosing
    // the row already selected is no change. The three are for "ABle", "aBsent" and "Bee".
    EXPECT_EQ(3, Notices(eNotifyChanged));
    EXPECT_TRUE(m_Recorder.m_Sounds.empty());

    CListTestClock::Advance(2000);
    Type(box, "a");
    // No name begins with "ba", but "abacus" holds it at offset 1, so the second letter counts as
    // matched and isn't dropped.
    EXPECT_EQ("ba", Text(box)) << "exactly 2000 ms is still within the pause";
}

TEST_F(JListBoxKeys, TheSearchFallsBackToLeafSubstringsThenAnyRowThenTheArrayItems)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array);
    CJListBox* box = MakeTree(tree, 10);
    ASSERT_EQ(3u, box->GetRowCount()) << "with 20 items nothing opens by itself";
    box->ExpandRow(0);      // Alpha: zero, one, two shown

    // A substring of a leaf: "ne" in "one" at offset 1, before any folder's text.
    Type(box, "ne");
    EXPECT_EQ("one", Selected(box));
    // The match offset tells where in the row's text the search text was found; in "one" the "ne"
    // starts after one character.
    EXPECT_EQ(1u, box->GetMatchOffset());

    // Only a folder holds "mm": the folder row is taken.
    CListTestClock::Advance(3000);
    // The 3000 ms before this exceed the pause, so the letters start a new text instead of
    // extending "ne". No shown leaf holds an m, which is why the search goes on to folder rows.
    Type(box, "mm");
    EXPECT_EQ("Gamma", Selected(box));
    EXPECT_EQ(2u, box->GetMatchOffset());

    // Item 6's row is not shown; its array name's file-name part "item 6" holds "m 6".
    CListTestClock::Advance(3000);
    EXPECT_EQ(1, Type(box, "m 6"));
    EXPECT_EQ(6, box->GetSelectedItem()) << "the item is selected with its folders opened";
    EXPECT_EQ("six", Selected(box));
    // In "item 6" the m has offset 3; counted in the full name "Levels/item 6" it would be 10. The
    // folder part is thus left out of both the search and the offset.
    EXPECT_EQ(3u, box->GetMatchOffset()) << "the offset within \"item 6\"";
    EXPECT_TRUE(m_Recorder.m_Sounds.empty());
}

TEST_F(JListBoxKeys, AFirstUnmatchedLetterStaysSilentlyLaterOnesAreDroppedWithTheErrorSound)
{
    CDynamicList list;
    CJListBox* box = MakeFlat(list, { "apple", "banana" }, 2);
    // Selecting row 1 beforehand shows that letters without a match leave the selection where it
    // was.
    box->SetSelectedRow(1, 1);
    EXPECT_EQ(1, Type(box, "q"));
    EXPECT_EQ("q", Text(box));
    EXPECT_TRUE(m_Recorder.m_Sounds.empty());
    // "qz" is in neither name. A text of one letter is kept even when nothing matches, but a
    // further letter without a match is taken off again, which is why the text stays "q".
    EXPECT_EQ(1, Type(box, "z"));
    EXPECT_EQ("q", Text(box)) << "the second unmatched letter is dropped";
    EXPECT_EQ(std::vector<std::string>{ kError }, m_Recorder.m_Sounds);
    EXPECT_EQ(1, box->GetSelectedRow());

    box->SetErrorSound(false);
    Type(box, "x");
    EXPECT_EQ("q", Text(box));
    EXPECT_EQ(1u, m_Recorder.m_Sounds.size()) << "no sound with the error sound off";

    // Backspace shortens and searches again; with an empty text it is not used.
    box->ClearTypeAhead();
    Type(box, "ban");
    EXPECT_EQ(1, box->HandleKeyDown(kBackspace));
    EXPECT_EQ("ba", Text(box));
    box->ClearTypeAhead();
    // Returning 0 tells the caller that the key wasn't used, so Backspace stays free for others
    // while no search is going on.
    EXPECT_EQ(0, box->HandleKeyDown(kBackspace));
}

TEST_F(JListBoxKeys, AnUnmatchedBackspaceKeepsTheShortenedText)
{
    CDynamicList list;
    CJListBox* box = MakeFlat(list, { "abc" }, 1);
    Type(box, "abc");
    ASSERT_EQ("abc", Text(box));
    box->RemoveAllItems();
    box->AddItem(CJString("zzz"));          // the rows change under the search text
    // Shortening searches again, and "ab" isn't in "zzz". Unlike a typed letter, which is removed
    // when it finds nothing, the removed character isn't put back: the error sounds and the text
    // stays "ab".
    EXPECT_EQ(1, box->HandleKeyDown(kBackspace));
    EXPECT_EQ("ab", Text(box)) << "only the Backspace's own character goes";
    EXPECT_EQ(std::vector<std::string>{ kError }, m_Recorder.m_Sounds);
}

TEST_F(JListBoxKeys, KeysOutsideThePrintableRangeEmptyTheTextAndPassOn)
{
    CDynamicList list;
    CJListBox* box = MakeFlat(list, { "apple", "banana" }, 2);
    // The values lie on both sides of the printable characters: 3, 13 and 27 below the space, 127
    // and 200 above the tilde. Each one empties the text, so the next pass again starts with a
    // plain "b".
    for (int key : { kReturn, 27, 127, 200, 3 }) {
        Type(box, "b");
        ASSERT_EQ("b", Text(box));
        EXPECT_EQ(0, box->HandleKeyDown(key)) << key;
        EXPECT_EQ("", Text(box)) << key;
        // The key time is reset together with the text.
        EXPECT_EQ(0u, box->GetLastKeyTime());
    }
}

TEST_F(JListBoxKeys, SlashCompletesTheSelectedPathInFlatListsOnly)
{
    CDynamicList list;
    CJListBox* box = MakeFlat(list, { "Data/Levels/One", "Data/Levels/Two", "Data/Other" }, 3);
    box->SetSelectedRow(1, 1);
    // In a flat list the slash extends the text up to the next slash of the selected name. From
    // "Data/Levels/Two" it becomes "Data/" and later "Data/Levels/". The search then runs again
    // and takes the first name that begins with the text, row 0 here.
    EXPECT_EQ(1, box->HandleKeyDown('/'));
    EXPECT_EQ("Data/", Text(box));
    EXPECT_EQ("Data/Levels/One", Selected(box));
    // The first slash moved the selection to row 0, so row 1 is chosen again before the next one.
    // The search text survives this silent selection and is extended, not started anew.
    box->SetSelectedRow(1, 1);
    box->HandleKeyDown('/');
    EXPECT_EQ("Data/Levels/", Text(box));
    box->HandleKeyDown('/');
    EXPECT_EQ("Data/Levels/", Text(box)) << "no further slash: the typed one is dropped";

    // In tree mode the slash closes every folder instead and the text stays.
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array);
    CJListBox* treeBox = MakeTree(tree, 10);
    treeBox->ExpandAll();
    treeBox->SetSelectedRow(1, 1);
    Type(treeBox, "z");
    ASSERT_EQ("z", Text(treeBox));
    // The slash is printable, yet a tree takes it as a folder key before the search sees it. The
    // result is 1, the three top-level rows remain and "z" isn't extended.
    EXPECT_EQ(1, treeBox->HandleKeyDown('/'));
    EXPECT_EQ(3u, treeBox->GetRowCount());
    EXPECT_EQ("z", Text(treeBox));
}

TEST_F(JListBoxKeys, TabJumpsToTheNextItemHoldingTheTextAndWraps)
{
    CDynamicList list;
    CJListBox* box = MakeFlat(list, { "apple", "banana", "grape", "pineapple" }, 4);
    EXPECT_EQ(0, box->HandleKeyDown(kTab)) << "an empty search text leaves Tab to focus movement";
    Type(box, "ap");
    ASSERT_EQ(0, box->GetSelectedRow());
    // Each pair is the row and the match offset: "grape" holds "ap" at 2, "pineapple" at 4 and
    // "apple" at 0 after the wrap. "banana" is passed over because it doesn't hold the text.
    const int32_t expected[][2] = { { 2, 2 }, { 3, 4 }, { 0, 0 }, { 2, 2 } };
    for (const auto& step : expected) {
        // One step stays within the pause of 2000 ms, while the four steps add up to 6000. The
        // text lasts through the loop because each Tab counts as a fresh key.
        CListTestClock::Advance(1500);
        EXPECT_EQ(1, box->HandleKeyDown(kTab));
        EXPECT_EQ(step[0], box->GetSelectedRow());
        EXPECT_EQ(uint32_t(step[1]), box->GetMatchOffset());
    }
    EXPECT_EQ("ap", Text(box));
    EXPECT_EQ(GetTickCount(), box->GetLastKeyTime()) << "Tab refreshes the key time";
}

// ---- moving keys --------------------------------------------------------------------------------

TEST_F(JListBoxKeys, MovingKeysPickSelectableRowsByTheirRules)
{
    // One key press on a fresh list of 100 rows with 10 visible: the key, the row selected before
    // it, the rows that refuse selection, and the row expected afterwards, where -1 means none.
    struct Case
    {
        int                 key;
        int32_t             start;
        std::set<uint32_t>  unselectable;
        int32_t             expected;
    };
    // A page key aims one page of 10 away, so 50 gives 60 or 40. If that row refuses, the search
    // goes back towards the start row: 59 or 41. Up and Down search onwards in their own direction
    // and lose the selection if nothing is left. With no selection, Up, Down and the page keys
    // take the first selectable row.
    const Case cases[] = {
        { kPageDown, 95, {}, 99 },          // s + v >= n: the last selectable row
        { kPageDown, 95, { 99, 98 }, 97 },
        { kPageDown, 50, {}, 60 },
        { kPageDown, 50, { 60 }, 59 },
        { kPageDown, -1, {}, 0 },
        { kPageUp, 50, {}, 40 },
        { kPageUp, 50, { 40 }, 41 },
        { kPageUp, 9, {}, 0 },
        { kPageUp, -1, { 0 }, 1 },
        { kUp, -1, {}, 0 },
        { kUp, 0, {}, 0 },                  // nothing new
        { kUp, 6, { 4, 5 }, 3 },
        { kUp, 3, { 0, 1, 2 }, -1 },        // no selectable row above: the selection goes
        { kDown, -1, {}, 0 },
        { kDown, 99, {}, 99 },              // nothing new
        { kDown, 3, { 4, 5 }, 6 },
        { kDown, 97, { 98, 99 }, -1 },
        { kHome, 50, { 0 }, 1 },
        { kEnd, 50, { 99 }, 98 },
    };
    for (const Case& c : cases) {
        CDynamicList list;
        CJListBox* box = MakeNumbered(list, 100, 10);
        ASSERT_EQ(10u, box->GetVisibleRows());
        box->SetSelectedRow(c.start, 1);
        for (uint32_t row : c.unselectable)
            list.SetItemSelectable(row, false);
        // The key counts as used even when the selection can't move, as with Up on row 0.
        EXPECT_EQ(1, box->HandleKeyDown(c.key));
        EXPECT_EQ(c.expected, box->GetSelectedRow()) << "key " << c.key << " from " << c.start;
        // The array is local to this pass, so the box is deleted before the array goes. The next
        // case then starts with no other list under the owner.
        delete box;
    }
}

TEST_F(JListBoxKeys, UpOnTheFirstRowChangesNothingButEmptiesTheSearchText)
{
    CDynamicList list;
    CJListBox* box = MakeFlat(list, { "apple", "banana" }, 2);
    Type(box, "ap");
    ASSERT_EQ(0, box->GetSelectedRow());
    // Typing "ap" has already sent a notice, so the checks below compare with this count instead
    // of with zero.
    const int notices = Notices(eNotifyChanged);
    EXPECT_EQ(1, box->HandleKeyDown(kUp));
    EXPECT_EQ(0, box->GetSelectedRow());
    EXPECT_EQ("", Text(box));
    EXPECT_EQ(notices, Notices(eNotifyChanged));
    EXPECT_EQ(1, box->HandleKeyDown(kDown));
    EXPECT_EQ(1, box->GetSelectedRow());
    EXPECT_EQ(notices + 1, Notices(eNotifyChanged)) << "a moving key selects with notification";
}

TEST_F(JListBoxKeys, AFocusedChildIsOfferedTheKeyFirst)
{
    CDynamicList list;
    CJListBox* box = MakeNumbered(list, 10, 4);
    CInputProbe* child = new (__FILE__, __LINE__) CInputProbe("child", &m_Log);
    child->SetRectXYWH(0, 0, 10, 10);
    box->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    child->SetFocus(true);
    // The probe accepts keys from here on. An accepted key ends with the focused child, so the
    // list's own Down handling doesn't run and row 2 stays selected.
    child->m_TakeKeys = true;
    box->SetSelectedRow(2, 1);
    EXPECT_EQ(1, box->HandleKeyDown(kDown));
    EXPECT_EQ("key 10 child", Log());
    EXPECT_EQ(2, box->GetSelectedRow());
}

// ---- tree keys ----------------------------------------------------------------------------------

TEST_F(JListBoxKeys, TreeKeysOpenCloseAndClimbKeepingTheSearchText)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array);
    CJListBox* box = MakeTree(tree, 10);
    EXPECT_EQ(1, box->HandleKeyDown(kRight)) << "without a selection the folder keys do nothing";
    EXPECT_EQ(3u, box->GetRowCount());

    // The silent selection adds no notice. Beta stays closed, so its "four" isn't shown and can't
    // be found ahead of "five" when "f" is typed below.
    box->SelectItem(5, 1);                  // opens Gamma and Deep: five is at depth 2
    ASSERT_EQ(2u, box->GetRow(uint32_t(box->GetSelectedRow())).m_Depth);
    Type(box, "f");
    ASSERT_EQ("f", Text(box));
    const int notices = Notices(eNotifyChanged);
    EXPECT_EQ(1, box->HandleKeyDown(kLeft));
    EXPECT_EQ("Deep", Selected(box)) << "Left on a collapsed row selects its parent";
    EXPECT_EQ(notices + 1, Notices(eNotifyChanged));
    EXPECT_EQ("f", Text(box));
    box->HandleKeyDown(kLeft);
    EXPECT_EQ("Deep", Selected(box)) << "Left on an expanded row closes it";
    EXPECT_FALSE(box->GetRow(uint32_t(box->GetSelectedRow())).m_Expanded);
    box->HandleKeyDown(kLeft);
    EXPECT_EQ("Gamma", Selected(box));
    // Gamma is still open, so the first Left closes it; the second finds a closed row without a
    // parent and changes nothing.
    box->HandleKeyDown(kLeft);
    box->HandleKeyDown(kLeft);
    EXPECT_EQ("Gamma", Selected(box)) << "a top-level row stays";

    // Only Alpha, Beta and Gamma are left, so this is 3. Opening Gamma adds Deep, five and six:
    // Deep was closed by hand above, but as a single folder it opens along with its parent.
    const uint32_t closed = box->GetRowCount();
    box->HandleKeyDown('+');
    EXPECT_EQ(closed + 3, box->GetRowCount()) << "Gamma and its single folder Deep open";
    box->HandleKeyDown('-');
    EXPECT_EQ(closed, box->GetRowCount());
    box->HandleKeyDown(kRight);
    EXPECT_EQ(closed + 3, box->GetRowCount());
    box->HandleKeyDown('*');
    // Three top-level folders, three leaves each under Alpha and Beta, then Deep with its two
    // leaves: 3 + 6 + 3 = 12.
    EXPECT_EQ(12u, box->GetRowCount());
    box->HandleKeyDown('/');
    EXPECT_EQ(3u, box->GetRowCount());
    EXPECT_EQ("f", Text(box));
}

// ---- the mouse ----------------------------------------------------------------------------------

TEST_F(JListBoxKeys, PressingSelectsTheRowUnderTheMouseAndDraggingMovesIt)
{
    CDynamicList list;
    CJListBox* box = MakeNumbered(list, 10, 5);
    EXPECT_EQ(1, box->HandleMouseDown(0, RowPoint(2)));
    EXPECT_EQ(2, box->GetSelectedRow());
    // Bit 0 stands for button 0: the press captures the mouse for that button. A drag gets the
    // held buttons as the same kind of mask, so 1u below is the left button and 2u is another.
    EXPECT_EQ(1u, box->GetCaptureMask());
    CSequence* cursor = nullptr;
    EXPECT_EQ(1, box->OnMouseDrag(RowPoint(4), CPoint(), 1u, cursor));
    EXPECT_EQ(4, box->GetSelectedRow());
    EXPECT_EQ(0, box->OnMouseDrag(RowPoint(1), CPoint(), 2u, cursor)) << "only the left button selects";
    CPoint outside = RowPoint(1);
    outside.x = kLeftX - 5;
    // This point is level with row 1 but 5 pixels left of the list, so height alone isn't enough
    // for a drag to select.
    EXPECT_EQ(0, box->OnMouseDrag(outside, CPoint(), 1u, cursor));
    EXPECT_EQ(4, box->GetSelectedRow());
    EXPECT_EQ(2, Notices(eNotifyChanged));

    // GetRowAtPoint counts from one pixel above the drawing inset and follows the scroll.
    CPoint p;
    p.x = kLeftX + 5;
    p.y = kTopY + 2;
    // The row is (y - list top - 2 + scroll) / 16. A y of 32 gives 0 and 48 gives 1; with a scroll
    // of 32 the first point gives 32 / 16 = 2. A caller must check the result against the row
    // count, as the next point shows.
    EXPECT_EQ(0, box->GetRowAtPoint(p));
    p.y = kTopY + 2 + 16;
    EXPECT_EQ(1, box->GetRowAtPoint(p));
    p.y = kTopY + 1;
    EXPECT_GE(box->GetRowAtPoint(p), 10) << "above the rows: a number past the last row";
    box->SetScrollPos(32);
    p.y = kTopY + 2;
    EXPECT_EQ(2, box->GetRowAtPoint(p));
    CPoint position;
    box->GetRowPosition(3, position);
    EXPECT_EQ(3, position.x);
    // Row positions are relative to the list and not to the screen: 3 + 3 * 16 - 32 = 19.
    EXPECT_EQ(3 + 48 - 32, position.y);
}

TEST_F(JListBoxKeys, AOneRowFieldKeepsItsRowWhenClicked)
{
    CDynamicList list;
    CJListBox* box = MakeNumbered(list, 5, 1);
    box->SelectRowAtPoint(RowPoint(0));
    EXPECT_EQ(0, box->GetSelectedRow()) << "with no row selected a click still selects";
    box->SetSelectedRow(3, 1);
    box->SelectRowAtPoint(RowPoint(0));
    EXPECT_EQ(3, box->GetSelectedRow());
}

TEST_F(JListBoxKeys, DoubleClicksToggleFoldersAndNotifyActivation)
{
    CTestTree tree;
    CDynamicList array;
    BuildTree(tree, array);
    CJListBox* box = MakeTree(tree, 10);
    // Set by HandleMouseDoubleClick to tell the caller whether the double click should also count
    // as a press. It stays false as long as the list handles the click itself.
    bool alsoPress = false;
    EXPECT_EQ(1, box->HandleMouseDoubleClick(0, RowPoint(0), alsoPress)) << "no selection: taken, nothing happens";
    EXPECT_EQ(0, Notices(eNotifyActivated));
    EXPECT_EQ(-1, box->GetSelectedRow()) << "the routed press selects nothing during a double click";

    box->SetSelectedRow(0, 1);
    EXPECT_EQ(1, box->HandleMouseDoubleClick(0, RowPoint(0), alsoPress));
    EXPECT_TRUE(box->GetRow(0).m_Expanded);
    EXPECT_EQ(6u, box->GetRowCount());
    EXPECT_EQ(1, Notices(eNotifyActivated));
    box->HandleMouseDoubleClick(0, RowPoint(0), alsoPress);
    EXPECT_EQ(3u, box->GetRowCount());
    EXPECT_EQ(2, Notices(eNotifyActivated));

    box->ExpandRow(0);
    box->SetSelectedRow(1, 1);              // a leaf: only the notice
    box->HandleMouseDoubleClick(0, RowPoint(1), alsoPress);
    EXPECT_EQ(6u, box->GetRowCount());
    EXPECT_EQ(3, Notices(eNotifyActivated));
    EXPECT_FALSE(alsoPress);
    EXPECT_EQ(0, box->HandleMouseDoubleClick(1, RowPoint(1), alsoPress)) << "only the left button";
    // The selections above were silent and double clicks change none, so opening and closing
    // folders sends no change notice.
    EXPECT_EQ(0, Notices(eNotifyChanged));

    // A child that takes the press takes the double click too, with the press.
    CInputProbe* child = new (__FILE__, __LINE__) CInputProbe("child", &m_Log);
    box->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // The middle of row 0 lies at (10, 11) within the list, which is inside this child. The click
    // therefore goes to the child, and neither the folder nor the count of activations changes.
    child->SetRectXYWH(0, 0, 50, 30);
    EXPECT_EQ(1, box->HandleMouseDoubleClick(0, RowPoint(0), alsoPress));
    EXPECT_TRUE(alsoPress);
    EXPECT_EQ(3, Notices(eNotifyActivated));
}

TEST_F(JListBoxKeys, TheWheelMovesTheSelectionOfOneRowListsAndTheViewOfOthers)
{
    CDynamicList list;
    CJListBox* field = MakeNumbered(list, 5, 1);
    field->SetSelectedRow(2, 1);
    EXPECT_EQ(1, field->HandleMouseWheel(1, RowPoint(0)));
    EXPECT_EQ(1, field->GetSelectedRow()) << "a step up acts as Up";
    EXPECT_EQ(1, field->HandleMouseWheel(-1, RowPoint(0)));
    EXPECT_EQ(2, field->GetSelectedRow());

    CDynamicList many;
    CJListBox* box = MakeNumbered(many, 20, 5);
    box->SetSelectedRow(0, 1);
    // Two steps down move the target by 2 * 16 = 32 pixels. The later five steps up would lead
    // below zero and are held at 0.
    EXPECT_EQ(1, box->HandleMouseWheel(-2, RowPoint(0)));
    EXPECT_EQ(32, box->GetScrollTarget());
    EXPECT_EQ(0, box->GetScrollOffset()) << "the view glides there";
    EXPECT_EQ(0, box->GetSelectedRow());
    box->HandleMouseWheel(5, RowPoint(0));
    EXPECT_EQ(0, box->GetScrollTarget());
}

TEST_F(JListBoxKeys, ColumnsUnderThePointWalkTheHeader)
{
    CDynamicList list;
    CJListBox* box = MakeNumbered(list, 3, 3);
    CPoint p;
    p.y = kTopY + 5;
    p.x = kLeftX + 150;
    int left = -1;
    EXPECT_EQ(0, box->GetColumnAtPoint(p, left)) << "without a header: column 0";
    EXPECT_EQ(0, left);

    CJHeader header(nullptr);
    header.AddColumn(CJString("Name"), 60, nullptr, 0, 1, 0);
    box->SetHeader(&header);
    EXPECT_EQ(0, box->GetColumnAtPoint(p, left)) << "one column counts as none";
    header.AddColumn(CJString("Size"), 80, nullptr, 2, 0, 0);
    // Each entry is x within the list, the expected column and its left edge. A column's right
    // border still belongs to it: 60 is in the first, 61 to 140 in the second. Past the last
    // column the result is -1 with a left edge of 0.
    const int cases[][3] = { { 0, 0, 0 }, { 60, 0, 0 }, { 61, 1, 60 }, { 140, 1, 60 }, { 141, -1, 0 } };
    for (const auto& c : cases) {
        p.x = kLeftX + c[0];
        EXPECT_EQ(c[1], box->GetColumnAtPoint(p, left)) << c[0];
        EXPECT_EQ(c[2], left) << c[0];
    }
    // The header is a local object and goes at the end of this test, while the list lives on until
    // tear-down, so the list must let go of it here.
    box->SetHeader(nullptr);
}

// ---- hover tips ---------------------------------------------------------------------------------

TEST_F(JListBoxKeys, HoverShowsTheDescriptionElseACutCellAtItsPlace)
{
    CDynamicList list;
    // The tab in "x\tcut" divides the row into two cells, which matters once a header with two
    // columns is set.
    CJListBox* box = MakeFlat(list, { "short", "a very long row text that the list cannot show whole", "x\tcut" },
                              3);
    list.SetDescription(0, CJString("About short"));
    box->OnMouseHover(RowPoint(0));
    EXPECT_EQ("About short", std::string(m_pRoot->GetToolTipText().GetText()));

    m_pRoot->HideToolTip();
    box->OnMouseHover(RowPoint(1));
    EXPECT_EQ(list.GetName(1), std::string(m_pRoot->GetToolTipText().GetText()));
    CRect tip;
    ASSERT_TRUE(m_pRoot->GetToolTipRect(tip));

    // A cell cut by its column shows at the cell's place: row position + column left + screen.
    CJHeader header(nullptr);
    header.AddColumn(CJString("A"), 60, nullptr, 0, 1, 0);
    header.AddColumn(CJString("B"), 8, nullptr, 0, 1, 0);
    box->SetHeader(&header);
    m_pRoot->HideToolTip();
    CPoint second = RowPoint(2);
    // 64 pixels into the list is inside column B, which runs from 60 to 68. Its 8 pixels are too
    // narrow for "cut", so the cell's text becomes the tip.
    second.x = kLeftX + 64;
    box->OnMouseHover(second);
    EXPECT_EQ("cut", std::string(m_pRoot->GetToolTipText().GetText()));
    ASSERT_TRUE(m_pRoot->GetToolTipRect(tip));
    // The numbers come to 82 for the left edge and 66 for the top.
    EXPECT_EQ(3 + 60 + kLeftX - 1, tip.left) << "row x + column left + screen left (the rect grown by 1)";
    EXPECT_EQ(3 + 2 * 16 + kTopY + 2 - 1, tip.top);

    // A cell that fits shows nothing; nor does a list with tips off.
    m_pRoot->HideToolTip();
    CPoint first = RowPoint(2);
    first.x = kLeftX + 5;
    box->OnMouseHover(first);
    EXPECT_FALSE(m_pRoot->GetToolTipRect(tip));
    box->SetHeader(nullptr);
    box->SetToolTips(false);
    // Row 1 gave a tip earlier because its text is cut, so the missing tip now comes from the
    // switch and not from a text that fits.
    box->OnMouseHover(RowPoint(1));
    EXPECT_FALSE(m_pRoot->GetToolTipRect(tip));
}

TEST_F(JListBoxKeys, AFieldDisplayListSpeaksOfItsSelectedRow)
{
    CDynamicList list;
    CJListBox* box = MakeFlat(list, { "one", "two" }, 1);
    // Only "two" has a description, so the tip can't have come from the first row, although the
    // point is the one for row 0.
    list.SetDescription(1, CJString("About two"));
    box->SetFieldDisplayMode(true);
    box->SetSelectedRow(1, 1);
    box->OnMouseHover(RowPoint(0));
    EXPECT_EQ("About two", std::string(m_pRoot->GetToolTipText().GetText()));
}

} // namespace
