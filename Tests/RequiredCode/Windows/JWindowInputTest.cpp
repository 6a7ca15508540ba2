// Input through the window tree: presses, double clicks, releases, moves and the wheel routed
// front to back with modal children, activation and capture; hover notices and cursors; keys,
// Tab moves, Escape, shortcut letters and the editing commands.
#include "ScreenWindowTestSupport.h"

#include "StandAloneFrame.h"

using namespace WindowTestSupport;

namespace {

// Fixture for the input tests. Probe windows write what reaches them into one shared log, which
// Log() returns joined with "|", and Order() gives the children's names from front to back. Tests
// set flags on the probes to choose what they accept, feed input to the root, and compare the log,
// the order and the capture masks.
class JWindowInput : public CScreenWindowTest
{
protected:
    static CPoint At(int x, int y)
    {
        CPoint p;
        p.x = x;
        p.y = y;
        return p;
    }
};

// ---- presses --------------------------------------------------------------------------------------

TEST_F(JWindowInput, PressGoesToTheFrontChildUnderThePointThenToTheOneBehind)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    CInputProbe* b = Add("B", 50, 50, 150, 150);
    // A still logs the press but declines it, so the routing has to go on to B, which also lies
    // under the point.
    a->m_TakePress = 0;
    EXPECT_EQ(1, m_pRoot->HandleMouseDown(0, At(60, 60)));
    EXPECT_EQ("drag 1 60,60 A|drag 1 60,60 B", Log());
    // The mask has one bit per button, so button 0 gives 1. Only the window that accepted the
    // press captures.
    EXPECT_EQ(1u, b->GetCaptureMask());
    EXPECT_EQ(0u, a->GetCaptureMask());
    EXPECT_EQ("BA", Order(m_pRoot)) << "the child behind was activated before it took the press";
    // The press point is kept in the coordinates given to the root, not relative to B, which would
    // give 10.
    EXPECT_EQ(60, b->GetPressPoint().x);
}

// The three rectangles are the same, so only visibility and the enabled flag can decide. Button 1
// appears in the log as its mask, 2.
TEST_F(JWindowInput, HiddenAndDisabledChildrenArePassedOver)
{
    CInputProbe* hidden = Add("H", 0, 0, 100, 100);
    CInputProbe* disabled = Add("D", 0, 0, 100, 100);
    Add("C", 0, 0, 100, 100);
    hidden->Show(false, 0);
    disabled->SetEnabled(false);
    EXPECT_EQ(1, m_pRoot->HandleMouseDown(1, At(10, 10)));
    EXPECT_EQ("drag 2 10,10 C", Log());
}

// Runs once with the modal child shown and once hidden. In both cases the window behind must get
// nothing; the difference is just whether the dialog itself is offered the press.
TEST_F(JWindowInput, AModalFrontChildCutsOffEverythingBehindIt)
{
    for (bool hidden : { false, true }) {
        SCOPED_TRACE(hidden ? "hidden modal child" : "shown modal child");
        m_Log.clear();
        CInputProbe* behind = Add("W", 0, 0, 100, 100);
        CInputProbe* dialog = new (__FILE__, __LINE__) CInputProbe("M", &m_Log);
        dialog->SetRectXYWH(300, 300, 100, 100);
        m_pRoot->OpenModalWindow(dialog, ePlaceNone);
        // The dialog declines, so a result of 0 shows that the routing stopped there and did not
        // go on to the willing window behind.
        dialog->m_TakePress = 0;
        if (hidden)
            dialog->Show(false, 0);
        // The press is outside the dialog: a shown modal front window is offered it anyway.
        EXPECT_EQ(0, m_pRoot->HandleMouseDown(0, At(10, 10)));
        EXPECT_EQ(hidden ? "" : "drag 1 10,10 M", Log());
        EXPECT_EQ(0, m_pRoot->HandleMouseWheel(1, At(10, 10)));
        bool alsoPress = false;
        behind->m_TakeDoubleClick = true;
        EXPECT_EQ(0, m_pRoot->HandleMouseDoubleClick(0, At(10, 10), alsoPress));
        // The root lives through both rounds, so its children are removed before the next round
        // builds new ones.
        delete dialog;
        delete behind;
    }
}

// Activation comes before the press is offered and stays in force when the child declines.
TEST_F(JWindowInput, ADecliningChildBehindIsStillActivated)
{
    Add("A", 0, 0, 100, 100);
    CInputProbe* b = Add("B", 200, 0, 300, 100);
    Add("C", 400, 0, 500, 100);
    b->m_TakePress = 0;
    EXPECT_EQ(0, m_pRoot->HandleMouseDown(0, At(250, 50)));
    // Activating a child rotates the list instead of lifting out one entry: A, B, C becomes B, C,
    // A, with the children that were in front going to the back in their old order.
    EXPECT_EQ("BCA", Order(m_pRoot));
    EXPECT_TRUE(b->HasFocus());
    EXPECT_EQ("drag 1 250,50 B", Log()) << "the children moved behind are not asked again";
}

// If the press handler passes the focus to another window, the press counts as handled but sets no
// capture. Otherwise a window without the focus would go on receiving drags.
TEST_F(JWindowInput, AHandlerThatMovesTheFocusTakesThePressWithoutCapture)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    CInputProbe* other = Add("O", 200, 0, 300, 100);
    a->m_FocusOnPress = other;
    EXPECT_EQ(1, m_pRoot->HandleMouseDown(0, At(10, 10)));
    EXPECT_EQ(0u, a->GetCaptureMask());
    m_Log.clear();
    CSequence* cursor = nullptr;
    m_pRoot->HandleMouseMove(At(500, 500), At(490, 490), cursor);
    EXPECT_EQ(std::string::npos, Log().find("drag")) << "later moves are not captured";
}

// B lies under the later mouse position and logs moves, so a captured move that leaked to it would
// appear in the log.
TEST_F(JWindowInput, CaptureTakesEveryMoveAndTheReleaseWhereverTheMouseIs)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    CInputProbe* b = Add("B", 400, 400, 600, 600);
    b->m_LogMoves = true;
    // Cursors handed to the mouse state live as long as the process.
    static CTestCursor* s_pDragCursor = new (__FILE__, __LINE__) CTestCursor(16);
    CTestCursor& dragCursor = *s_pDragCursor;
    a->m_pDragCursor = &dragCursor;
    EXPECT_EQ(1, m_pRoot->HandleMouseDown(0, At(10, 10)));
    EXPECT_EQ(&dragCursor, GetMouseCursorSequence()) << "the cursor chosen by the press handler is applied";
    m_Log.clear();
    CSequence* cursor = nullptr;
    // The position is far outside A, yet A gets the move as a drag with its distance.
    EXPECT_EQ(1, m_pRoot->HandleMouseMove(At(500, 500), At(490, 490), cursor));
    EXPECT_EQ("drag 1 500,500 d490,490 A", Log()) << "a captured move goes nowhere else";
    m_Log.clear();
    EXPECT_EQ(1, m_pRoot->HandleMouseUp(0, At(500, 500)));
    EXPECT_EQ("up 500,500 A", Log());
    EXPECT_EQ(0u, a->GetCaptureMask());
}

// An uncaptured release is offered from front to back without a hit test: the children end near
// 10,10 while the mouse is at 500,500. The log shows the button number here, not the mask.
TEST_F(JWindowInput, AReleaseWithoutCaptureReachesEveryChildUntilOneTakesIt)
{
    CInputProbe* hidden = Add("H", 0, 0, 10, 10);
    CInputProbe* later = Add("L", 0, 0, 10, 10);
    hidden->Show(false, 0);
    later->m_TakeUnCapturedRelease = true;
    EXPECT_EQ(1, m_pRoot->HandleMouseUp(2, At(500, 500)));
    EXPECT_EQ("release 2 L", Log());
    m_Log.clear();
    // The hidden child is in front and now accepts, so L is no longer reached.
    hidden->m_TakeUnCapturedRelease = true;
    EXPECT_EQ(1, m_pRoot->HandleMouseUp(2, At(500, 500)));
    EXPECT_EQ("release 2 H", Log()) << "position and visibility are not tested";
}

// Routing must not touch a window after its handler has deleted it. This is tried for a press, a
// shortcut and a release in turn, each handler still reporting the input as taken.
TEST_F(JWindowInput, HandlersThatDeleteTheirWindowEndTheRoutingSafely)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    CInputProbe* b = Add("B", 0, 0, 100, 100);
    CInputProbe* c = Add("C", 0, 0, 100, 100);
    b->m_DeleteOnPress = true;
    a->m_TakePress = 0;
    EXPECT_EQ(1, m_pRoot->HandleMouseDown(0, At(10, 10)));
    // A declines, B is activated, which turns A, B, C into B, C, A, and B then deletes itself,
    // leaving C and A.
    EXPECT_EQ("CA", Order(m_pRoot));

    c->SetShortcutKeyInText('C');
    c->SetOwnShortcut(true);
    c->m_DeleteOnShortcut = true;
    EXPECT_EQ(1, m_pRoot->HandleShortcutKey('c'));
    EXPECT_EQ("A", Order(m_pRoot));

    // A must accept the press this time: the capture is what brings the release, and with it the
    // deletion, to A.
    a->m_TakePress = 1;
    a->m_DeleteOnUp = true;
    EXPECT_EQ(1, m_pRoot->HandleMouseDown(0, At(10, 10)));
    EXPECT_EQ(1, m_pRoot->HandleMouseUp(0, At(10, 10)));
    EXPECT_EQ(nullptr, m_pRoot->GetFirstChild());
}

// Unlike a press, a double click leaves the order as it was. The handler can ask through alsoPress
// for the click to be treated as a press too.
TEST_F(JWindowInput, DoubleClicksAreRoutedWithoutActivation)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    CInputProbe* b = Add("B", 200, 0, 300, 100);
    b->m_TakeDoubleClick = true;
    b->m_AlsoPress = true;
    bool alsoPress = false;
    EXPECT_EQ(1, m_pRoot->HandleMouseDoubleClick(0, At(250, 50), alsoPress));
    EXPECT_TRUE(alsoPress);
    EXPECT_EQ("AB", Order(m_pRoot));
    // Reset so that the second call does not start with the answer of the first.
    alsoPress = false;
    EXPECT_EQ(0, m_pRoot->HandleMouseDoubleClick(0, At(50, 50), alsoPress)) << "a plain window takes none";
    (void)a;
}

// A child qualifies for the wheel by lying under the mouse or by having the focus. F first
// declines and the wheel goes on to B; once F accepts, its focus is enough although the mouse is
// over B.
TEST_F(JWindowInput, TheWheelGoesToTheChildUnderTheMouseOrHoldingTheFocus)
{
    CInputProbe* front = Add("F", 0, 0, 100, 100);
    CInputProbe* behind = Add("B", 200, 200, 300, 300);
    behind->m_TakeWheel = true;
    EXPECT_EQ(1, m_pRoot->HandleMouseWheel(-2, At(250, 250)));
    EXPECT_EQ("wheel -2 B", Log());
    m_Log.clear();
    front->m_TakeWheel = true;
    EXPECT_TRUE(front->HasFocus());
    EXPECT_EQ(1, m_pRoot->HandleMouseWheel(3, At(250, 250)));
    EXPECT_EQ("wheel 3 F", Log()) << "the focused child is offered the wheel wherever the mouse is";
}

// ---- moves, hover notices and cursors -------------------------------------------------------------

TEST_F(JWindowInput, HoverNoticesFollowTheContainerRule)
{
    CInputProbe* panel = Add("P", 0, 0, 200, 200);
    // C is nested in the panel, so the point 20,20 lies over both and 150,150 over the panel
    // alone.
    Add("C", 10, 10, 50, 50, panel);
    CSequence* cursor = nullptr;
    m_pRoot->HandleMouseMove(At(20, 20), At(1, 1), cursor);
    EXPECT_EQ("hover C", Log()) << "a container without hover-through is not told while over a child";
    m_Log.clear();
    m_pRoot->HandleMouseMove(At(150, 150), At(1, 1), cursor);
    EXPECT_EQ("hover P", Log()) << "over its bare background it is";
    m_Log.clear();
    // With hover-through the panel is told as well as its child, and before it.
    panel->SetHoverThrough(1);
    m_pRoot->HandleMouseMove(At(20, 20), At(1, 1), cursor);
    EXPECT_EQ("hover P|hover C", Log());

    // The default notice passes up to the parent.
    CJWindow* plain = new (__FILE__, __LINE__) CJWindow(nullptr, "plain");
    plain->SetRectXYWH(100, 100, 20, 20);
    panel->AddChild(plain, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    m_Log.clear();
    m_pRoot->HandleMouseMove(At(105, 105), At(1, 1), cursor);
    EXPECT_EQ("hover P|hover P", Log()) << "the panel itself (hover-through), then the plain child's notice";
}

// A disabled window gets neither the hover notice nor the move until it asks for them.
TEST_F(JWindowInput, DisabledWindowsSeeMovesOnlyWithTrackWhenDisabled)
{
    CInputProbe* item = Add("I", 0, 0, 100, 100);
    item->m_LogMoves = true;
    item->SetEnabled(false);
    CSequence* cursor = nullptr;
    m_pRoot->HandleMouseMove(At(20, 20), At(1, 1), cursor);
    EXPECT_EQ("", Log());
    item->SetTrackWhenDisabled(true);
    m_pRoot->HandleMouseMove(At(20, 20), At(1, 1), cursor);
    EXPECT_EQ("hover I|move I", Log());
}

// Moves are not limited to the window under the mouse: a child is passed over only if one in front
// of it covers the point. The hover notice, however, goes to F alone.
TEST_F(JWindowInput, EveryUncoveredChildSeesEveryMove)
{
    CInputProbe* front = Add("F", 0, 0, 100, 100);
    CInputProbe* covered = Add("C", 50, 50, 150, 150);
    CInputProbe* away = Add("A", 300, 300, 400, 400);
    front->m_LogMoves = covered->m_LogMoves = away->m_LogMoves = true;
    CSequence* cursor = nullptr;
    EXPECT_EQ(0, m_pRoot->HandleMouseMove(At(60, 60), At(1, 1), cursor));
    EXPECT_EQ("hover F|move F|move A", Log()) << "the child under the front one is skipped; the far one sees it";
}

// The innermost window under the mouse has the last word on the cursor, and a null answer from it
// replaces the one its parent gave.
TEST_F(JWindowInput, TheDeepestWindowUnderTheMouseDecidesTheCursor)
{
    CTestCursor panelCursor(10);
    CInputProbe* panel = Add("P", 100, 100, 300, 300);
    CInputProbe* child = Add("C", 10, 10, 50, 50, panel);
    panel->m_pCursor = &panelCursor;
    CSequence* cursor = nullptr;
    m_pRoot->HandleMouseMove(At(200, 200), At(1, 1), cursor);
    EXPECT_EQ(&panelCursor, cursor);
    EXPECT_EQ(100, panel->m_LastCursorPoint.x) << "relative to the window's absolute top-left";
    m_pRoot->HandleMouseMove(At(115, 120), At(1, 1), cursor);
    EXPECT_EQ(nullptr, cursor) << "the child's null answer wins";
    // The child's absolute corner is 100 + 10 = 110, so the point 115,120 becomes 5,10.
    EXPECT_EQ(5, child->m_LastCursorPoint.x);
    EXPECT_EQ(10, child->m_LastCursorPoint.y);
}

// An id beyond the table, a negative id and an empty slot lead to entry 0; an empty table gives
// null.
TEST_F(JWindowInput, CursorTableFallsBackToEntryZero)
{
    EXPECT_EQ(nullptr, CJWindow::GetCursorSequence(0));
    EXPECT_EQ(nullptr, CJWindow::GetCursorSequence(3));
    // The qualified call runs the base class version even if the root's class overrides it.
    EXPECT_EQ(nullptr, m_pRoot->CJWindow::GetCursor(At(1, 1)));
    CTestCursor zero(10), two(10);
    CArrayPOD<CSequence*>& table = GetWindowCursorTable();
    table.Add(&zero);
    table.Add(nullptr);
    table.Add(&two);
    const struct { int id; CSequence* expected; } cases[] = {
        { 0, &zero }, { 1, &zero }, { 2, &two }, { 3, &zero }, { -1, &zero },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, CJWindow::GetCursorSequence(c.id)) << "id " << c.id;
    EXPECT_EQ(&zero, m_pRoot->CJWindow::GetCursor(At(1, 1)));
    // The table is shared and holds addresses of local cursors, so it must be emptied before they
    // go out of scope.
    table.FreeMemory();
}

// ---- focus and keys -------------------------------------------------------------------------------

TEST_F(JWindowInput, TabMovesTheFocusOnlyWhileTheLevelEditorIsOpen)
{
    // The first tab stop holds the focus from the start. Without an open level editor Tab moves
    // nothing, but the focused control may still take it as an ordinary key.
    CInputProbe* dialog = Add("D", 0, 0, 400, 400);
    CInputProbe* t1 = Add("1", 0, 0, 10, 10, dialog);
    CInputProbe* t2 = Add("2", 20, 0, 30, 10, dialog);
    CInputProbe* t3 = Add("3", 40, 0, 50, 10, dialog);
    for (CInputProbe* t : { t1, t2, t3 })
        t->SetTabStop(true);
    ASSERT_TRUE(t1->HasFocus());

    EXPECT_FALSE(IsLevelEditorOpen());
    EXPECT_EQ(0, dialog->HandleKeyDown(9));
    EXPECT_EQ("123", Order(dialog));
    t1->m_TakeKeys = true;
    EXPECT_EQ(1, m_pRoot->HandleKeyDown(9));
    EXPECT_EQ("key 9 1", Log()) << "the focused control is offered Tab";
    t1->m_TakeKeys = false;

    // An ordinary window will do, since only the registration counts as the editor being open.
    CJWindow editor(nullptr, "editor");
    SetLevelEditorWindow(&editor);
    EXPECT_TRUE(IsLevelEditorOpen());
    EXPECT_EQ(1, m_pRoot->HandleKeyDown(9));
    // A Tab move activates the next stop, rotating 1, 2, 3 to 2, 3, 1. It also turns the focus
    // marks on.
    EXPECT_EQ("231", Order(dialog));
    EXPECT_TRUE(t2->HasFocus());
    EXPECT_EQ(1, g_bShowFocusMarks);
    // With Shift held the same key goes backwards, which restores the first order.
    SDL_SetModState(KMOD_RSHIFT);
    EXPECT_EQ(1, m_pRoot->HandleKeyDown(9));
    EXPECT_EQ("123", Order(dialog));
    EXPECT_TRUE(t1->HasFocus());
    SetLevelEditorWindow(nullptr);
    EXPECT_FALSE(IsLevelEditorOpen());
}

// Deleting the window is enough to clear the registration, so no stale pointer is left behind.
TEST_F(JWindowInput, TheLevelEditorIsOpenWhileItsWindowExists)
{
    CJWindow* editor = new (__FILE__, __LINE__) CJWindow(nullptr, "editor");
    SetLevelEditorWindow(editor);
    EXPECT_TRUE(IsLevelEditorOpen());
    delete editor;
    EXPECT_FALSE(IsLevelEditorOpen());
    EXPECT_EQ(nullptr, GetLevelEditorWindow());
}

// B is not a tab stop and is passed over, though a search may start from it. Both directions wrap
// around the ends of the list.
TEST_F(JWindowInput, TabStopsWrapAndSkipHiddenOnes)
{
    CInputProbe* a = Add("A", 0, 0, 10, 10);
    CInputProbe* b = Add("B", 0, 0, 10, 10);
    CInputProbe* c = Add("C", 0, 0, 10, 10);
    a->SetTabStop(true);
    c->SetTabStop(true);
    EXPECT_EQ(c, a->GetNextTabStop());
    EXPECT_EQ(a, c->GetNextTabStop());
    EXPECT_EQ(c, a->GetPrevTabStop());
    EXPECT_EQ(a, b->GetPrevTabStop());
    c->Show(false, 0);
    // With C hidden the search comes back round to A, which is reported as null and not as A
    // itself.
    EXPECT_EQ(nullptr, a->GetNextTabStop()) << "the window itself is the only shown tab stop";
}

// Escape takes the mouse back to the press point before releasing, so the dragging window sees its
// drag undone first. From 60,70 back to 10,10 is the step -50,-60 in the log.
TEST_F(JWindowInput, EscapeEndsADragByWarpingBackBeforeTheRelease)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    Frame(10, 10, 1);
    Frame(60, 70, 1);
    ASSERT_EQ(1u, a->GetCaptureMask());
    m_Log.clear();
    EXPECT_EQ(1, m_pRoot->HandleKeyDown(27));
    EXPECT_EQ("hover A|drag 1 10,10 d-50,-60 A|released 1 at 10,10 A", Log());
    EXPECT_EQ(0u, a->GetCaptureMask());
    m_Log.clear();
    EXPECT_EQ(0, m_pRoot->HandleKeyDown(27)) << "without a capture Escape goes on unhandled";
    EXPECT_EQ(std::vector<int>{ 27 }, m_Recorder.m_Typed);
}

// Here the capture ends where the mouse is, at 60,70, with no drag back to the press point as
// Escape would give.
TEST_F(JWindowInput, LosingTheFocusEndsACaptureWithoutMovingTheMouse)
{
    CInputProbe* a = Add("A", 0, 0, 100, 100);
    CInputProbe* b = Add("B", 200, 0, 300, 100);
    Frame(10, 10, 1);
    Frame(60, 70, 1);
    m_Log.clear();
    m_pRoot->ActivateChild(b);
    EXPECT_EQ("released 1 at 60,70 A", Log());
    EXPECT_EQ(0u, a->GetCaptureMask());
}

// ---- shortcut letters -----------------------------------------------------------------------------

TEST_F(JWindowInput, ALabelHandsItsLetterToTheNextTabStop)
{
    // A label is no tab stop itself, so its letter goes to the next one behind it. X is a tab stop
    // too but lies in front of the label, which shows that the search starts at the label and not
    // at the first child.
    CInputProbe* dialog = Add("D", 0, 0, 400, 400);
    CInputProbe* other = Add("X", 0, 0, 10, 10, dialog);
    CInputProbe* label = Add("&Owner:", 0, 20, 10, 30, dialog);
    CInputProbe* edit = Add("E", 20, 20, 100, 30, dialog);
    other->SetTabStop(true);
    edit->SetTabStop(true);
    EXPECT_EQ('O', label->GetShortcutKey());
    EXPECT_EQ(1, m_pRoot->HandleShortcutKey('o'));
    EXPECT_EQ("shortcut E", Log());
    EXPECT_EQ(edit, dialog->GetFirstChild());
    EXPECT_TRUE(edit->HasFocus());
}

// A disabled match does not end the search. If nothing enabled follows, the key still counts as
// handled and the error sound is played.
TEST_F(JWindowInput, ADisabledMatchKeepsSearchingAndEndsWithTheErrorSound)
{
    CInputProbe* save = Add("&Save", 0, 0, 10, 10);
    save->SetOwnShortcut(true);
    save->SetEnabled(false);
    EXPECT_EQ(1, m_pRoot->HandleShortcutKey('S'));
    EXPECT_EQ("", Log());
    EXPECT_EQ(std::vector<std::string>{ "Player Error.wav" }, m_Recorder.m_Sounds);

    m_Recorder.m_Sounds.clear();
    // Shares the letter S with the disabled window in front of it, so it is reached only if the
    // search goes on past that one.
    CInputProbe* stop = Add("&Stop", 0, 20, 10, 30);
    stop->SetOwnShortcut(true);
    EXPECT_EQ(1, m_pRoot->HandleShortcutKey('s'));
    EXPECT_EQ("shortcut Stop", Log());
    EXPECT_TRUE(m_Recorder.m_Sounds.empty());
    EXPECT_EQ(stop, m_pRoot->GetFirstChild());
    EXPECT_EQ(0, m_pRoot->HandleShortcutKey('q'));
}

// Both texts claim N. The search goes into the panel's children before it considers the panel
// itself.
TEST_F(JWindowInput, ALetterInsideANestedPanelIsFoundBeforeThePanelsOwn)
{
    CInputProbe* panel = Add("&Names", 0, 0, 200, 200);
    panel->SetOwnShortcut(true);
    CInputProbe* inner = Add("&Nick", 0, 0, 10, 10, panel);
    inner->SetOwnShortcut(true);
    panel->Show(false, 0);      // visibility is not tested
    EXPECT_EQ(1, m_pRoot->HandleShortcutKey('n'));
    EXPECT_EQ("shortcut Nick", Log());
}

// A letter found in the text is underlined in place, ignoring case; other keys are appended in
// brackets. "Close" has 5 characters, so after the blank and the bracket the name starts at 7.
TEST_F(JWindowInput, ShortcutKeyShownUnderlinesOrExtendsTheText)
{
    const struct {
        const char* text; int key; const char* result; int start; int length; int letter;
    } cases[] = {
        { "Close", 13, "Close (Enter)", 7, 5, 13 },
        { "Exit", 'x', "Exit", 1, 1, 'X' },
        { "exit", 'E', "exit", 0, 1, 'E' },
        { "&Open", 'q', "Open", 0, 1, 'Q' },        // an underline stays where it is
        { "Save", 'z', "Save (Z)", 6, 1, 'Z' },
        { "Go", 17, "Go (Delete)", 4, 6, 17 },
        { "Next", 15, "Next (Page Down)", 6, 9, 15 },
    };
    for (const auto& c : cases) {
        CJWindow w(nullptr, c.text);
        w.SetShortcutKeyShown(c.key);
        EXPECT_STREQ(c.result, w.GetTextCString()) << c.text;
        EXPECT_EQ(c.start, w.GetUnderlineStart()) << c.text;
        EXPECT_EQ(c.length, w.GetUnderlineLength()) << c.text;
        // Going through uint8_t keeps a code above 127 from turning negative where char is signed.
        EXPECT_EQ(c.letter, int(uint8_t(w.GetShortcutKey()))) << c.text;
    }
}

// Letters are given out from front to back, each window taking its first character still free. OK
// takes O, so Open gets P at index 1, and "  po" skips its blanks and finds both letters gone.
// Keep already has K from its own mark.
TEST_F(JWindowInput, AssignShortcutKeysServesTheFrontChildFirst)
{
    CInputProbe* ok = Add("OK", 0, 0, 10, 10);
    CInputProbe* open = Add("Open", 0, 0, 10, 10);
    CInputProbe* po = Add("  po", 0, 0, 10, 10);
    CInputProbe* keeps = Add("&Keep", 0, 0, 10, 10);
    CInputProbe* plain = Add("Zed", 0, 0, 10, 10);
    // Zed is left out on purpose, so its Z must remain unused.
    for (CInputProbe* p : { ok, open, po, keeps })
        p->m_WantsShortcut = 1;
    m_pRoot->AssignShortcutKeys();
    EXPECT_EQ('O', ok->GetShortcutKey());
    EXPECT_EQ(0, ok->GetUnderlineStart());
    EXPECT_EQ('P', open->GetShortcutKey());
    EXPECT_EQ(1, open->GetUnderlineStart());
    EXPECT_EQ(0, po->GetShortcutKey()) << "no free character left";
    EXPECT_EQ(kNoUnderline, po->GetUnderlineStart());
    EXPECT_EQ('K', keeps->GetShortcutKey());
    EXPECT_EQ(0, plain->GetShortcutKey()) << "a window that wants none gets none";
    EXPECT_TRUE(m_pRoot->IsShortcutKeyUsed('P'));
    EXPECT_FALSE(m_pRoot->IsShortcutKeyUsed('Z'));
}

// ---- editing commands -----------------------------------------------------------------------------

TEST_F(JWindowInput, EditingCommandsGoToVisibleChildrenAndStopAtAModalOne)
{
    // H is in front and willing, so its absence from the log shows that hidden children are
    // skipped, while the disabled D is still served.
    CInputProbe* hidden = Add("H", 0, 0, 10, 10);
    CInputProbe* disabled = Add("D", 0, 0, 10, 10);
    hidden->m_Edits = true;
    hidden->Show(false, 0);
    disabled->m_Edits = true;
    disabled->SetEnabled(false);
    // The argument tells a query from the real command: false is logged as "cut?", true as the
    // plain verb.
    EXPECT_EQ(1, m_pRoot->Cut(false));
    EXPECT_EQ(1, m_pRoot->Paste(true));
    EXPECT_EQ("cut? D|paste D", Log()) << "the enabled flag is not tested";
    m_Log.clear();
    CInputProbe* modal = new (__FILE__, __LINE__) CInputProbe("M", &m_Log);
    // M takes no editing commands, yet as a modal child it still keeps them from reaching D behind
    // it.
    m_pRoot->OpenModalWindow(modal, ePlaceNone);
    EXPECT_EQ(0, m_pRoot->Copy(true));
    EXPECT_EQ(0, m_pRoot->Delete(false));
    EXPECT_EQ("", Log());
}

} // namespace
