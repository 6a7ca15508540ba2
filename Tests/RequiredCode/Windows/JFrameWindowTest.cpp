// Frame windows and solid windows: sizing from the title, the minimum size, edges and corners,
// moving and resizing, the routing answers, the skin calls and their order, the caption buttons.
#include "WindowTestSupport.h"

#include "JFrameWindow.h"
#include "JWindowClassicTheme.h"
#include "MouseState.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "ScreenWindow.h"

#include <SDL.h>

using namespace WindowTestSupport;

namespace {

// Records what the frame window asks of its skin.
class CRecordingFrameSkin : public CFrameWindowSkin
{
public:
    // The log pointer must not be null, because the draw calls use it unchecked. The deleted flag
    // may be null, and the destructor tests for that.
    CRecordingFrameSkin(CJFrameWindow* window, std::vector<std::string>* log, bool* deleted)
        : CFrameWindowSkin(window), m_pLog(log), m_pDeleted(deleted) {}
    // The flag lets a test see that the window destroys its skin, since the skin itself can no
    // longer be asked by then.
    ~CRecordingFrameSkin() override { if (m_pDeleted) *m_pDeleted = true; }
    void DrawBackground(CFrameInterface*) override  { m_pLog->push_back("background"); }
    void DrawForeground(CFrameInterface*) override  { m_pLog->push_back("foreground"); }
    // An odd value that is easy to recognise when it comes back through the window's client offset
    // and child placement.
    int GetCaptionHeight() override                 { return 17; }

    // Both pointers are borrowed from the test, so the log and the flag have to outlive the window
    // that owns this skin.
    std::vector<std::string>* m_pLog;
    bool* m_pDeleted;
};

// Derives from the real window to reach its skin pointer, which the tests need to swap after
// construction.
class CTestFrameWindow : public CJFrameWindow
{
public:
    using CJFrameWindow::CJFrameWindow;
    // Replaces the theme's skin by a recording one.
    void UseRecordingSkin(std::vector<std::string>* log, bool* deleted)
    {
        // The window owns its skin, so the old one is freed before the pointer is overwritten. The
        // replacement is then deleted by the window's own destruction, which the drawing test
        // checks through the flag.
        delete m_pFrameSkin;
        m_pFrameSkin = new (__FILE__, __LINE__) CRecordingFrameSkin(this, log, deleted);
    }
};

// Answers the editing commands with its own code and counts them.
class CEditProbe : public CProbeWindow
{
public:
    // The answer is fixed per probe, so the return value of a routed command tells which child was
    // asked.
    CEditProbe(CJWindow* parent, const char* text, int answer) : CProbeWindow(parent, text), m_Answer(answer) {}
    int Cut(bool perform) override      { return Record("cut", perform); }
    int Copy(bool perform) override     { return Record("copy", perform); }
    int Paste(bool perform) override    { return Record("paste", perform); }
    int Delete(bool perform) override   { return Record("delete", perform); }
    int Record(const char* what, bool perform)
    {
        // The suffix separates carrying out a command from merely asking whether it is possible:
        // Cut(true) is logged as "cut!" and Copy(false) as "copy?".
        m_Calls.push_back(std::string(what) + (perform ? "!" : "?"));
        return m_Answer;
    }
    // Can be changed after construction, which lets one probe first refuse and later accept a
    // command.
    int m_Answer;
    std::vector<std::string> m_Calls;
};

class JFrameWindow : public CClassicRootTest
{
protected:
    void SetUp() override
    {
        CClassicRootTest::SetUp();
    }
    // Builds a window under the root at an exact place. The rectangle is set last, so the size is
    // the one given here and not the one the title asks for. Tests leave the window to the root
    // unless its deletion is part of what they check.
    CTestFrameWindow* Make(const char* title, int x, int y, int w, int h)
    {
        CTestFrameWindow* window = new (__FILE__, __LINE__) CTestFrameWindow(m_Root, CJString(title));
        m_Root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        window->SetRectXYWH(x, y, w, h);
        return window;
    }
    // Takes edges, unlike Make, which takes a size: a window made with (100, 100, 200, 100) has
    // Rect(100, 100, 300, 200).
    static CRect Rect(int l, int t, int r, int b)
    {
        CRect rect;
        rect.Set(l, t, r, b);
        return rect;
    }
    static CPoint Point(int x, int y)
    {
        CPoint p;
        p.x = x;
        p.y = y;
        return p;
    }

};

TEST_F(JFrameWindow, GrowsToItsTitleWhichBecomesTheMinimum)
{
    CJFrameWindow* hello = new (__FILE__, __LINE__) CJFrameWindow(nullptr, CJString("Hello"));
    // The expectation is computed from the font in use, so it holds whatever the metrics of that
    // font are. The window is 3 pixels wider than the bare text.
    const int width = m_Font->GetTextWidth(CJString("Hello")) + 3;
    EXPECT_EQ(width, hello->GetWidth());
    EXPECT_EQ(m_Font->GetCharHeight(), hello->GetHeight());
    EXPECT_EQ(unsigned(width), hello->GetMinimumWidth());
    EXPECT_EQ(unsigned(m_Font->GetCharHeight()), hello->GetMinimumHeight());
    EXPECT_EQ(2 * hello->GetUnit(), hello->GetTextSpacing()) << "text spacing of 2 units";
    EXPECT_TRUE(hello->IsDraggable());
    EXPECT_EQ(nullptr, hello->GetCloseButton());
    EXPECT_EQ(nullptr, hello->GetResizeControl());
    EXPECT_EQ(nullptr, hello->GetTransparencyToggle());
    // Created without a parent, so no window tree will free it.
    delete hello;

    // Without a title the size stays 0 by 0 although the minimum is 10 by 10. The minimum alone
    // does not enlarge a window; see the tests with a resize control for when it is enforced.
    CJFrameWindow* untitled = new (__FILE__, __LINE__) CJFrameWindow(nullptr);
    EXPECT_EQ(0, untitled->GetWidth());
    EXPECT_EQ(0, untitled->GetHeight());
    EXPECT_EQ(10u, untitled->GetMinimumWidth());
    EXPECT_EQ(10u, untitled->GetMinimumHeight());
    delete untitled;
}

TEST_F(JFrameWindow, ResizeEdgesAndCorners)
{
    // Fixes the unit at 3 pixels, which the assertion below confirms. Every pixel position in the
    // table depends on it.
    SetCharHeight(*m_Font, 16);
    CTestFrameWindow* w = Make("", 0, 0, 200, 100);
    ASSERT_EQ(3, w->GetUnit());
    // The edge zone is 6 pixels, a corner grabs both edges within 18.
    const struct { int x, y, mask; } cases[] = {
        { 100, 50, 0 }, { 6, 50, 1 }, { 7, 50, 0 }, { 0, 50, 1 }, { 100, 6, 2 }, { 100, 7, 0 },
        { 194, 50, 4 }, { 193, 50, 0 }, { 100, 94, 8 }, { 100, 93, 0 },
        { 15, 2, 3 }, { 18, 2, 3 }, { 20, 2, 2 }, { 2, 18, 3 }, { 2, 19, 1 },
        { 198, 98, 12 }, { 182, 98, 12 }, { 181, 98, 8 }, { 198, 2, 6 }, { 2, 98, 9 }, { 2, 82, 9 }, { 2, 81, 1 },
    };
    // The mask adds 1 for left, 2 for top, 4 for right and 8 for bottom. Once a point is in one
    // edge zone, the neighbouring edge counts up to 18 pixels away: (2, 18) gives 1 + 2 = 3, while
    // (2, 19) gives only 1. On the far sides the limits are 200 - 6 = 194 and 200 - 18 = 182.
    for (const auto& c : cases)
        EXPECT_EQ(c.mask, w->HitTestResizeEdges(Point(c.x, c.y))) << c.x << "," << c.y;
}

TEST_F(JFrameWindow, WithoutResizeControlAnyRectangleIsTaken)
{
    CTestFrameWindow* w = Make("Hello", 10, 10, 200, 100);
    // A size of 2 by 1 is far below the title's minimum, yet it is stored as given because no
    // resize control was added.
    w->SetRect(Rect(10, 10, 12, 11));
    EXPECT_EQ(Rect(10, 10, 12, 11), w->GetRect());
    w->SetRect(Rect(10, 10, 5, 5));
    EXPECT_EQ(Rect(10, 10, 5, 5), w->GetRect()) << "even a negative size";
}

TEST_F(JFrameWindow, DragsByAFreeSpotUnlessNotDraggable)
{
    CTestFrameWindow* w = Make("Hello", 100, 100, 200, 100);
    CSequence* cursor = nullptr;
    // The arguments are the position in parent coordinates, the movement since the last call, the
    // button mask and a cursor the window may set. The window starts at x = 100, so 99 just misses
    // it.
    EXPECT_EQ(0, w->OnMouseDrag(Point(99, 150), Point(0, 0), 1, cursor)) << "a press outside";
    EXPECT_EQ(1, w->OnMouseDrag(Point(150, 150), Point(0, 0), 1, cursor)) << "a press inside takes the capture";
    // The tests call the handler directly, so they must set the capture themselves after an answer
    // of 1. Without it the next call would count as a new press instead of a continued drag.
    w->SetCaptureMask(1);
    EXPECT_EQ(1, w->OnMouseDrag(Point(160, 145), Point(10, -5), 1, cursor));
    EXPECT_EQ(Rect(110, 95, 310, 195), w->GetRect()) << "moved by exactly the mouse movement, same size";
    // The pointer is well outside the window here, but the capture keeps the drag going. The
    // movement is added to the current corner: 110 - 200 = -90 and 95 - 140 = -45.
    EXPECT_EQ(1, w->OnMouseDrag(Point(-40, -40), Point(-200, -140), 1, cursor));
    EXPECT_EQ(Rect(-90, -45, 110, 55), w->GetRect()) << "nothing keeps it inside its parent";
    EXPECT_EQ(0, w->OnMouseDrag(Point(0, 0), Point(5, 5), 2, cursor)) << "other buttons: the plain window's answer";
    EXPECT_EQ(Rect(-90, -45, 110, 55), w->GetRect());
    w->SetCaptureMask(0);

    // The capture was released above, so this tests a fresh press and not the rest of the earlier
    // drag.
    w->SetDraggable(false);
    w->SetRectXYWH(100, 100, 200, 100);
    EXPECT_EQ(0, w->OnMouseDrag(Point(150, 150), Point(0, 0), 1, cursor));
    EXPECT_EQ(1, w->HandleMouseDown(0, Point(150, 150))) << "a press inside is consumed anyway";
    EXPECT_EQ(Rect(100, 100, 300, 200), w->GetRect());
    EXPECT_EQ(0, w->HandleMouseDown(0, Point(99, 150))) << "a press outside goes on to the windows behind";
}

TEST_F(JFrameWindow, DoubleClicksInsideAreConsumed)
{
    CTestFrameWindow* w = Make("Hello", 100, 100, 200, 100);
    // With dragging off, the press that a double click is turned into has nobody to take it, so
    // the flag and the capture mask must both stay clear.
    w->SetDraggable(false);
    bool alsoPress = false;
    EXPECT_EQ(0, w->HandleMouseDoubleClick(0, Point(50, 50), alsoPress));
    EXPECT_FALSE(alsoPress);
    EXPECT_EQ(1, w->HandleMouseDoubleClick(0, Point(150, 150), alsoPress));
    EXPECT_FALSE(alsoPress) << "the press it was treated as found no taker";
    EXPECT_EQ(0u, w->GetCaptureMask());
    EXPECT_EQ(0, w->HandleMouseUp(0, Point(150, 150))) << "a release with no capture and no children";
}

TEST_F(JFrameWindow, DrawsBackgroundChildrenForegroundThroughItsSkin)
{
    std::vector<std::string> log;
    bool skinDeleted = false;
    CTestFrameWindow* w = Make("Hello", 100, 100, 200, 100);
    w->UseRecordingSkin(&log, &skinDeleted);
    // The child writes to the same log as the skin, which is what makes the order between skin
    // calls and child drawing visible.
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(w, "child", &log);
    w->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    child->SetRectXYWH(5, 5, 20, 20);
    COffsetClippedProxyFrame frame(&m_Screen);
    m_Root->Draw(&frame);
    EXPECT_EQ((std::vector<std::string> { "background", "draw child", "foreground" }), log);
    EXPECT_EQ(17, w->GetClientOffsetY()) << "the caption height comes from the skin";
    // Gets no log, so neither its drawing nor its deletion can disturb the expected entries.
    CProbeWindow* placed = new (__FILE__, __LINE__) CProbeWindow(w, "placed");
    w->AddChild(placed, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(17 + w->GetOuterMargin(), placed->GetRect().top) << "children are placed below the caption";
    delete placed;
    log.clear();
    // The window has to go before the test ends. Its skin and child still point at the local log
    // and flag, and the child writes to the log when it is destroyed, so leaving the deletion to
    // the root's teardown would touch dead variables.
    delete w;
    EXPECT_TRUE(skinDeleted);
    EXPECT_EQ((std::vector<std::string> { "delete child" }), log);
}

TEST_F(JFrameWindow, CaptionFontIsTheSkinsWhichIsTheWindowFontByDefault)
{
    CTestFrameWindow* w = Make("Hello", 0, 0, 100, 50);
    ASSERT_NE(nullptr, w->GetFrameSkin());
    EXPECT_EQ(m_Font.get(), w->GetFrameSkin()->GetCaptionFont());
    EXPECT_EQ(m_Font.get(), w->GetCaptionFont());
    CFont other;
    w->SetFont(&other);
    EXPECT_EQ(&other, w->GetFrameSkin()->GetCaptionFont()) << "read when asked, not kept";
    EXPECT_EQ(&other, w->GetCaptionFont());
    // The other font is a local variable and dies with this scope while the window lives on in the
    // root, so the window must not keep pointing at it.
    w->SetFont(m_Font.get());
}

TEST_F(JFrameWindow, ActiveWhileItHoldsTheFocus)
{
    CTestFrameWindow* w = Make("Hello", 0, 0, 100, 50);
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(w, "c");
    w->AddChild(child);
    EXPECT_FALSE(w->IsActive());
    EXPECT_FALSE(child->IsActive()) << "a plain child asks its frame window";
    // The root gets the focus first, so that activating the child has a focus to hand down.
    m_Root->SetFocus(true);
    m_Root->ActivateChild(w);
    EXPECT_TRUE(w->IsActive());
    EXPECT_TRUE(child->IsActive());
    // Takes the focus from the frame window alone. The root stays active, which proves that the
    // window answers from its own state.
    w->SetFocus(false);
    EXPECT_FALSE(w->IsActive()) << "not the parent's state";
    EXPECT_TRUE(m_Root->IsActive());
}

TEST_F(JFrameWindow, NotificationsOfOrdinaryChildrenReachTheParentUnchanged)
{
    CTestFrameWindow* w = Make("Hello", 0, 0, 100, 50);
    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(w, "c");
    w->AddChild(child);
    child->NotifyParent(eNotifyChanged);
    child->NotifyParent(eNotifyActivated);
    // Sent straight to the window. The count of two below shows that this code is not passed on,
    // while the two before it are.
    w->OnChildNotify(child, eNotifyFirstDrawn);
    ASSERT_EQ(2u, m_Root->m_Notices.size());
    EXPECT_EQ(child, m_Root->m_Notices[0].first);
    EXPECT_EQ(eNotifyChanged, m_Root->m_Notices[0].second);
    EXPECT_EQ(eNotifyActivated, m_Root->m_Notices[1].second);
    EXPECT_EQ(w, m_Root->GetFirstChild()) << "an ordinary child's activation closes nothing";
}

TEST_F(JFrameWindow, SolidWindowsGiveEditingCommandsToTheFrontChildOnly)
{
    CTestFrameWindow* w = Make("Hello", 0, 0, 100, 50);
    EXPECT_EQ(0, w->Cut(true)) << "no child";
    // The answers are chosen so that a fall-through would show: the one behind would return 1, so
    // a result of 0 can only come from the front child.
    CEditProbe* back = new (__FILE__, __LINE__) CEditProbe(w, "back", 1);
    CEditProbe* front = new (__FILE__, __LINE__) CEditProbe(w, "front", 0);
    w->AddChild(back);
    w->AddChildInFront(front);
    EXPECT_EQ(0, w->Cut(true));
    EXPECT_EQ(0, w->Copy(false));
    EXPECT_EQ(0, w->Paste(true));
    EXPECT_EQ(0, w->Delete(false));
    EXPECT_EQ((std::vector<std::string> { "cut!", "copy?", "paste!", "delete?" }), front->m_Calls);
    EXPECT_TRUE(back->m_Calls.empty()) << "the child behind is not asked even when the front one refuses";
    front->m_Answer = 1;
    EXPECT_EQ(1, w->Paste(false));
}


TEST_F(JFrameWindow, ResizeControlRaisesToTheMinimumAndPlacesTheGrip)
{
    CTestFrameWindow* w = Make("Hello", 10, 10, 200, 100);
    // Read before the control is added, so the later checks compare against the minimum that came
    // from the title.
    const unsigned minWidth = w->GetMinimumWidth();
    const unsigned minHeight = w->GetMinimumHeight();
    w->AddResizeControl();
    CJResize* grip = w->GetResizeControl();
    ASSERT_NE(nullptr, grip);
    w->AddResizeControl();
    EXPECT_EQ(grip, w->GetResizeControl()) << "added once";
    EXPECT_EQ(w, grip->GetParent());
    EXPECT_EQ(Rect(10, 10, 210, 110), w->GetRect()) << "the window does not grow around the grip";
    const int unit = w->GetUnit();
    // The grip's rectangle is relative to the window. It stands one unit in from the right edge
    // but flush with the bottom.
    EXPECT_EQ(200 - unit, grip->GetRect().right);
    EXPECT_EQ(100, grip->GetRect().bottom);

    // The top-left corner is kept and the right and bottom edges are pushed out until the minimum
    // is met.
    w->SetRect(Rect(10, 10, 12, 11));
    EXPECT_EQ(Rect(10, 10, 10 + int(minWidth), 10 + int(minHeight)), w->GetRect());
    w->SetRect(Rect(10, 10, 0, -5));
    EXPECT_EQ(Rect(10, 10, 10 + int(minWidth), 10 + int(minHeight)), w->GetRect()) << "zero and negative sizes too";
    w->SetRect(Rect(10, 10, 310, 210));
    EXPECT_EQ(300 - unit, grip->GetRect().right) << "the grip follows the corner";
    EXPECT_EQ(200, grip->GetRect().bottom);
}

TEST_F(JFrameWindow, DraggingAnEdgePastTheMinimumKeepsTheOtherEdgeAndTheMouseOnTheEdge)
{
    SetCharHeight(*m_Font, 16);
    CTestFrameWindow* w = Make("", 100, 100, 200, 100);
    // Replaces the minimum of the untitled window by round numbers, so the clamped positions below
    // can be worked out by hand.
    w->SetMinimumSize(50, 40);
    w->AddResizeControl();
    CSequence* cursor = nullptr;

    // Press on the left edge, then drag it 180 pixels to the right.
    EXPECT_EQ(1, w->OnMouseDrag(Point(102, 150), Point(0, 0), 1, cursor));
    w->SetCaptureMask(1);
    // The left edge would land at 100 + 180 = 280, leaving a width of 20. To keep 50, it goes back
    // to 300 - 50 = 250. The pointer is moved by the same 30 pixels, from 282 to 252.
    EXPECT_EQ(1, w->OnMouseDrag(Point(282, 150), Point(180, 0), 1, cursor));
    EXPECT_EQ(Rect(250, 100, 300, 200), w->GetRect()) << "the right edge stays where it was";
    // The correction is applied to the shared mouse state, not to the point passed in, so it is
    // read back from there.
    CPoint mouse = GetMouseState()->GetPositionAsPoint();
    EXPECT_EQ(252, mouse.x) << "the pointer is pulled back onto the left edge, 2 pixels in as pressed";
    EXPECT_EQ(150, mouse.y);
    // Still the left edge while captured, even far from it.
    EXPECT_EQ(1, w->OnMouseDrag(Point(100, 150), Point(-150, 0), 1, cursor));
    EXPECT_EQ(Rect(100, 100, 300, 200), w->GetRect());
    // Ends the drag, so the next call picks its edges afresh from the press position.
    w->SetCaptureMask(0);

    // The bottom-right corner, 2 pixels in, grabs both edges.
    EXPECT_EQ(1, w->OnMouseDrag(Point(298, 198), Point(0, 0), 1, cursor));
    w->SetCaptureMask(1);
    EXPECT_EQ(1, w->OnMouseDrag(Point(318, 208), Point(20, 10), 1, cursor));
    EXPECT_EQ(Rect(100, 100, 320, 210), w->GetRect());
    // The corner would go to (20, 10), which is left of and above the fixed corner. The minimum
    // puts it at (150, 140), and the pointer shifts by the same 130 in each direction: 18 becomes
    // 148 and 8 becomes 138.
    EXPECT_EQ(1, w->OnMouseDrag(Point(18, 8), Point(-300, -200), 1, cursor));
    EXPECT_EQ(Rect(100, 100, 150, 140), w->GetRect());
    mouse = GetMouseState()->GetPositionAsPoint();
    EXPECT_EQ(148, mouse.x) << "the pointer stays on the dragged corner";
    EXPECT_EQ(138, mouse.y);
    w->SetCaptureMask(0);
}

TEST_F(JFrameWindow, ResizeByEdgesOnTheTopEdge)
{
    CTestFrameWindow* w = Make("", 100, 100, 200, 100);
    w->SetMinimumSize(50, 40);
    w->AddResizeControl();
    // Only 10 pixels high against a minimum of 40. As the top edge is the one being dragged, it
    // moves up to 200 - 40 = 160.
    CRect request = Rect(100, 190, 300, 200);
    CPoint mouse = Point(150, 190);
    // The rectangle and the mouse point are both corrected in place, so the caller learns what was
    // really applied. The mouse moves only along the axis that was clamped.
    w->ResizeByEdges(request, eResizeEdgeTop, mouse);
    EXPECT_EQ(Rect(100, 160, 300, 200), w->GetRect()) << "the bottom edge stays";
    EXPECT_EQ(Rect(100, 160, 300, 200), request);
    EXPECT_EQ(160, mouse.y);
    EXPECT_EQ(150, mouse.x);

    request = Rect(100, 160, 400, 250);
    mouse = Point(1, 2);
    w->ResizeByEdges(request, eResizeEdgeRight | eResizeEdgeBottom, mouse);
    EXPECT_EQ(Rect(100, 160, 400, 250), w->GetRect());
    EXPECT_EQ(1, mouse.x) << "an accepted request leaves the mouse alone";
}

TEST_F(JFrameWindow, CaptionButtons)
{
    // The fixed height determines the button size of 13 and the margin of 4 used in the numbers
    // below.
    SetCharHeight(*m_Font, 10);
    CTestFrameWindow* w = Make("Hello", 0, 0, 200, 100);
    w->AddCloseButton();
    CJButton* close = w->GetCloseButton();
    ASSERT_NE(nullptr, close);
    w->AddCloseButton();
    EXPECT_EQ(close, w->GetCloseButton());
    EXPECT_STREQ("X", close->GetTextCString());
    EXPECT_EQ(13, close->GetWidth());
    EXPECT_EQ(13, close->GetHeight());
    EXPECT_FALSE(close->IsTabStop());
    EXPECT_STREQ("Close", close->GetToolTip().GetText());
    EXPECT_EQ(1, close->GetToolTipMode());
    EXPECT_EQ(Rect(200 - 4 - 13, 4, 200 - 4, 17), close->GetRect()) << "2 units from the top-right corner";
    EXPECT_EQ(200, w->GetWidth()) << "the window does not grow";

    w->AddTransparencyToggle();
    CJToggleRadioButton* toggle = w->GetTransparencyToggle();
    ASSERT_NE(nullptr, toggle);
    EXPECT_STREQ("T", toggle->GetTextCString());
    EXPECT_FALSE(toggle->IsTabStop());
    EXPECT_STREQ("Transparent Background Toggle", toggle->GetToolTip().GetText());
    // The toggle sits left of the close button with a gap of 5: 183 - 13 - 5 = 165.
    EXPECT_EQ(close->GetRect().left - 13 - 5, toggle->GetRect().left);
    EXPECT_EQ(13, toggle->GetWidth());
    EXPECT_EQ(0, toggle->IsChecked());

    CProbeWindow* child = new (__FILE__, __LINE__) CProbeWindow(w, "c");
    w->AddChild(child);
    // The notification is sent by hand without clicking the toggle, so only the window's reaction
    // is tested and the toggle's own check mark stays as it was.
    w->OnChildNotify(toggle, eNotifyActivated);
    EXPECT_EQ(1, w->IsTransparent());
    EXPECT_EQ(1, child->IsTransparent()) << "the whole subtree";
    EXPECT_EQ(0, toggle->IsChecked()) << "the checked state follows at the next SetRect";
    // Any call to SetRect lays out the caption buttons again and copies the transparency into the
    // toggle. At a width of 300 the close button starts at 283 and the toggle at 265.
    w->SetRect(Rect(0, 0, 300, 100));
    EXPECT_EQ(1, toggle->IsChecked());
    EXPECT_EQ(300 - 4 - 13, close->GetRect().left) << "re-placed with the corner";
    EXPECT_EQ(close->GetRect().left - 18, toggle->GetRect().left);
    w->OnChildNotify(toggle, eNotifyActivated);
    EXPECT_EQ(0, child->IsTransparent());

    w->OnChildNotify(close, eNotifyChanged);
    EXPECT_EQ(w, m_Root->GetFirstChild()) << "only code 0 closes";
    // A single notice also shows that the two activations of the toggle were handled by the window
    // and never reached the root.
    ASSERT_EQ(1u, m_Root->m_Notices.size());
    EXPECT_EQ(close, m_Root->m_Notices[0].first);
    // The window, its buttons and the child are gone after this call, so only the root may be used
    // from here on.
    w->OnChildNotify(close, eNotifyActivated);
    EXPECT_EQ(nullptr, m_Root->GetFirstChild()) << "the close request deleted the window";
}



TEST_F(JFrameWindow, HoversClearTheToolTipAndClosingHidesIt)
{
    ASSERT_EQ(0, SDL_InitSubSystem(SDL_INIT_VIDEO)) << SDL_GetError();
    // The tool tip belongs to the screen window, so this test builds its own tree in place of the
    // usual root.
    CScreenWindow* screen = new (__FILE__, __LINE__) CScreenWindow(&m_Screen);
    CJFrameWindow* w = new (__FILE__, __LINE__) CJFrameWindow(screen, CJString("Hello"));
    screen->AddChild(w, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    w->SetRectXYWH(100, 100, 200, 100);
    screen->SetToolTip(0, screen, "Tip", 10, 10);
    // Makes sure the tip was really set; otherwise the check for an empty text after the hover
    // would prove nothing.
    ASSERT_STREQ("Tip", screen->GetToolTipText().GetText());
    w->OnMouseHover(Point(150, 150));
    EXPECT_TRUE(screen->GetToolTipText().IsEmpty()) << "a hover over a solid window clears the tip";

    screen->SetToolTip(0, screen, "Tip", 10, 10);
    // Names the screen as its parent but is never added as a child. Deleting it must therefore
    // leave the tip alone.
    CJFrameWindow* loose = new (__FILE__, __LINE__) CJFrameWindow(screen, CJString("Loose"));
    delete loose;
    EXPECT_STREQ("Tip", screen->GetToolTipText().GetText()) << "a window outside the screen's tree";
    delete w;
    EXPECT_TRUE(screen->GetToolTipText().IsEmpty()) << "a frame window in the tree hides it when it goes";
    // The screen is destroyed while the video subsystem is still running, the reverse of the order
    // at the start.
    delete screen;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}



TEST_F(JFrameWindow, ResizeCursors)
{
    SetCharHeight(*m_Font, 16);
    static char s_Cursors[16];
    CArrayPOD<CSequence*>& table = GetWindowCursorTable();
    table.SetCount(16);
    // Entry 10 is left empty on purpose, to reach the fallback at the end of the test.
    for (int i = 0; i < 16; ++i)
        table[uint32_t(i)] = i == 10 ? nullptr : reinterpret_cast<CSequence*>(&s_Cursors[i]);
    auto cursor = [](int id) { return reinterpret_cast<CSequence*>(&s_Cursors[id]); };

    CTestFrameWindow* w = Make("", 100, 100, 200, 100);
    EXPECT_EQ(cursor(0), w->GetCursor(Point(2, 50))) << "no resize control: the plain cursor";
    w->AddResizeControl();
    const struct { int x, y, id; } cases[] = {
        { 2, 50, 7 }, { 198, 50, 7 }, { 100, 2, 9 }, { 100, 98, 9 }, { 2, 2, 11 }, { 198, 98, 11 },
        { 198, 2, 13 }, { 2, 98, 13 }, { 100, 50, 0 },
    };
    // Positions are relative to the window here. Left and right edges share id 7, top and bottom
    // 9, the top-left and bottom-right corners 11, the other two corners 13, and the middle keeps
    // 0.
    for (const auto& c : cases)
        EXPECT_EQ(cursor(c.id), w->GetCursor(Point(c.x, c.y))) << c.x << "," << c.y;

    CSequence* dragCursor = nullptr;
    // The drag takes parent coordinates, so (102, 150) is the point (2, 50) of the window: the
    // left edge with id 7, which becomes 8 while dragging.
    EXPECT_EQ(1, w->OnMouseDrag(Point(102, 150), Point(0, 0), 1, dragCursor));
    EXPECT_EQ(cursor(8), dragCursor) << "the next id up while dragging";
    w->SetCaptureMask(1);
    // The point is in the middle of the window, but during a captured drag the cursor follows the
    // grabbed edge and not the position.
    EXPECT_EQ(cursor(8), w->GetCursor(Point(100, 50)));
    w->SetCaptureMask(0);
    // Cleared so that the next check cannot pass on a value left from the earlier press.
    dragCursor = nullptr;
    // This is the top edge, id 9, so dragging asks for id 10, the entry left empty above.
    EXPECT_EQ(1, w->OnMouseDrag(Point(200, 102), Point(0, 0), 1, dragCursor));
    EXPECT_EQ(cursor(0), dragCursor) << "an empty entry falls back to id 0";
    // The table is shared beyond this test, so the fake pointers must be removed before other code
    // can look them up.
    table.SetCount(0);
}


} // namespace
