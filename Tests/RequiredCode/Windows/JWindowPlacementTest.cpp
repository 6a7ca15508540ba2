// Placement: the rectangles through the subtree, the placement modes with their margins, growing
// to fit, occupied rectangles and the row operations.
#include "WindowTestSupport.h"

#include "MouseState.h"

using namespace WindowTestSupport;

namespace {

// The tests share this fixture for building small window trees; margins come from m_Theme and the
// font from m_Font, so a test that depends on either sets it before its first placement.
class JWindowPlacement : public CWindowTest
{
protected:
    // Returns a window without a parent, at (0, 0) in the given size. The test owns it until it is
    // added to a parent; from then on deleting the topmost window is enough, and only a window
    // taken out with RemoveChild is deleted by itself.
    CProbeWindow* Make(const char* text, int w = 0, int h = 0)
    {
        CProbeWindow* window = new (__FILE__, __LINE__) CProbeWindow(nullptr, text);
        window->SetRectXYWH(0, 0, w, h);
        return window;
    }
};

// The child joins the dialog before the dialog joins the root, so its absolute and visible
// rectangles come out right only if adding a window recomputes the whole subtree below it. GetRect
// stays relative to the parent, while the absolute position adds up the ancestors: 350 + 40 = 390
// and 50 + 10 = 60.
TEST_F(JWindowPlacement, RectanglesFollowTheParent)
{
    CProbeWindow* root = Make("root", 400, 300);
    CProbeWindow* dialog = Make("dialog", 100, 100);
    dialog->MoveTo(350, 50);
    CProbeWindow* child = Make("child", 30, 30);
    child->MoveTo(40, 10);
    dialog->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    root->AddChild(dialog, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(40, child->GetRect().left) << "mode 0 keeps the rectangle";
    EXPECT_EQ(390, child->GetAbsoluteRect().left);
    EXPECT_EQ(60, child->GetAbsoluteRect().top);
    const CRect& v = child->GetVisibleRect();
    EXPECT_EQ(390, v.left);
    EXPECT_EQ(400, v.right) << "cut to the parent's visible rectangle";
    // The clip rectangle is the visible part in the child's own coordinates. The child spans 390
    // to 420 on the root, which ends at 400, so 10 of its 30 pixels remain.
    EXPECT_EQ(0, child->GetClipRect().left);
    EXPECT_EQ(10, child->GetClipRect().right);

    // At 500 the dialog lies wholly beyond the 400 wide root. The visible rectangle collapses to
    // zero, but the absolute one is still kept up to date.
    dialog->MoveTo(500, 50);
    EXPECT_EQ(CRect(), child->GetVisibleRect()) << "nothing visible: all zero";
    EXPECT_EQ(540, child->GetAbsoluteRect().left);
    delete root;
}

// With kDefaultMargin the theme's 8 pixels serve as the distance to the parent's edge and as the
// spacing between siblings. The 10 x 10 dialog grows around its first child to 8 + 50 + 8 = 66 by
// 8 + 20 + 8 = 36.
TEST_F(JWindowPlacement, DefaultMarginsAndGrowing)
{
    m_Theme.m_SetMargins = 8;
    CProbeWindow* dialog = Make("dialog", 10, 10);
    CProbeWindow* a = Make("a", 50, 20);
    dialog->AddChild(a, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, 0);
    EXPECT_EQ(8, a->GetRect().left);
    EXPECT_EQ(8, a->GetRect().top);
    EXPECT_EQ(66, dialog->GetWidth());
    EXPECT_EQ(36, dialog->GetHeight());

    CProbeWindow* b = Make("b", 40, 10);
    dialog->AddChild(b, ePlaceBelowPrevious, nullptr, kDefaultMargin, kDefaultMargin, 0);
    EXPECT_EQ(8, b->GetRect().left);
    EXPECT_EQ(28 + 8, b->GetRect().top) << "one spacing under the previous";

    CProbeWindow* c = Make("c", 20, 10);
    // An explicit reference takes the place of the previous sibling. Here b spans 8 to 48, so the
    // narrower c starts at 28 to share its right edge.
    dialog->AddChild(c, ePlaceBelowRightAligned, b, kDefaultMargin, kDefaultMargin, 0);
    EXPECT_EQ(b->GetRect().right, c->GetRect().right);
    EXPECT_EQ(b->GetRect().bottom + 8, c->GetRect().top);

    CProbeWindow* d = Make("d", 10, 10);
    // 300 pixels right of c, which ends at 48, puts d at 348 to 358, far outside the 66 wide
    // dialog. It is removed again so that the growing test below starts from the unchanged width.
    dialog->AddChild(d, ePlaceRightOfPrevious, nullptr, 300, 0, ePlaceFlagPixels | ePlaceFlagNoGrow);
    const int width = dialog->GetWidth();
    EXPECT_LT(width, d->GetRect().right) << "flag 1 keeps the parent's size";
    dialog->RemoveChild(d);
    delete d;

    CProbeWindow* e = Make("e", 10, 10);
    // Window a ends at 58, so e spans 258 to 268 and the dialog becomes 268 wide, without the
    // margin of 8 that ordinary growing adds.
    dialog->AddChild(e, ePlaceRightOf, a, 200, 0, ePlaceFlagPixels | ePlaceFlagGrowExactly);
    EXPECT_EQ(e->GetRect().right, dialog->GetWidth()) << "flag 4 grows to the edge exactly";
    delete dialog;
}

// Margins passed as numbers scale with the character height unless ePlaceFlagPixels is set: at
// height 16, a margin of 2 becomes 6 pixels. The height is set before the first placement because
// the conversion depends on it.
TEST_F(JWindowPlacement, GivenMarginsAreUnitsUnlessPixels)
{
    SetCharHeight(*m_Font, 16);
    CProbeWindow* parent = Make("p", 200, 200);
    CProbeWindow* a = Make("a", 10, 10);
    parent->AddChild(a, ePlaceClientTopLeft, nullptr, 2, 2, ePlaceFlagNoGrow);
    EXPECT_EQ(6, a->GetRect().left);
    EXPECT_EQ(6, a->GetRect().top);
    // Place positions a window that already has its parent, so the same child can be measured
    // again with 2 taken as plain pixels.
    a->Place(ePlaceClientTopLeft, nullptr, 2, 2, ePlaceFlagNoGrow | ePlaceFlagPixels);
    EXPECT_EQ(2, a->GetRect().left);
    delete parent;
}

// Pins the numeric mode values to positions, so renumbering the modes breaks this test even if the
// enum names still compile. The parent is 300 x 200 and the reference covers 100 to 140 by 100 to
// 120.
TEST_F(JWindowPlacement, ModeTable)
{
    m_Theme.m_SetMargins = 5;
    CProbeWindow* parent = Make("p", 300, 200);
    CProbeWindow* ref = Make("ref", 40, 20);
    parent->AddChild(ref, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    ref->MoveTo(100, 100);
    // x and y are the expected left and top. For example, mode 4 sits in the bottom right corner
    // at 300 - 20 - 3 = 277 and 200 - 10 - 3 = 187, and mode 15 centres vertically beside the
    // reference at 140 + 3 = 143 and 100 + (20 - 10) / 2 = 105.
    struct Case { int mode; int x; int y; };
    // A window 20 x 10; margins given as 3 pixels (mode 22 excepted).
    const Case cases[] = {
        { 1, 3, 3 }, { 2, 277, 3 }, { 3, 277, 3 }, { 4, 277, 187 }, { 5, 3, 3 },
        { 6, 140, 95 }, { 7, 100, 123 }, { 9, 123, 123 }, { 11, 140, 123 }, { 13, 143, 100 },
        { 15, 143, 105 }, { 17, 143, 110 }, { 20, 77, 100 }, { 23, 3, 187 }, { 24, 110, 87 },
        { 26, 110, 105 },
    };
    for (const Case& c : cases) {
        CProbeWindow* w = Make("w", 20, 10);
        parent->AddChild(w, c.mode, ref, 3, 3, ePlaceFlagPixels | ePlaceFlagNoGrow);
        EXPECT_EQ(c.x, w->GetRect().left) << "mode " << c.mode;
        EXPECT_EQ(c.y, w->GetRect().top) << "mode " << c.mode;
        // Taking the window out after each case leaves the reference as the last sibling added,
        // which the "previous" check after the loop relies on.
        parent->RemoveChild(w);
        delete w;
    }
    // The "previous" modes use the sibling added before and ignore the reference.
    CProbeWindow* w = Make("w", 20, 10);
    parent->AddChild(w, ePlaceRightOfPrevious, nullptr, 3, 3, ePlaceFlagPixels | ePlaceFlagNoGrow);
    EXPECT_EQ(143, w->GetRect().left);

    CProbeWindow* panel = Make("panel", 50, 10);
    // The panel starts where the parent used to end and takes over its height of 200 in place of
    // its own 10. Growing then gives 300 + 50 + 5 = 355, the 5 being the theme margin.
    parent->AddChild(panel, ePlaceRightOutside, nullptr, kDefaultMargin, kDefaultMargin, 0);
    EXPECT_EQ(300, panel->GetRect().left);
    EXPECT_EQ(200, panel->GetHeight());
    EXPECT_EQ(355, parent->GetWidth()) << "the parent grows to include it";

    CProbeWindow* kept = Make("kept", 20, 10);
    // The offsets point far beyond the right and top edges. ePlaceFlagKeepInside pulls the window
    // back to 355 - 20 = 335 and 0, and ePlaceFlagNoGrow keeps the parent from widening instead.
    parent->AddChild(kept, ePlaceClientOffset, nullptr, 1000, -1000 + 1, ePlaceFlagPixels | ePlaceFlagKeepInside |
                     ePlaceFlagNoGrow);
    EXPECT_EQ(parent->GetWidth() - 20, kept->GetRect().left);
    EXPECT_EQ(0, kept->GetRect().top);
    delete parent;
}

// Activating a control rotates the child order ("b a" after activating b), but "previous"
// stays the control added before: a label placed under a slider lines up with the slider, not
// with the label in front of it in the order. When that control has gone, the one added before
// it takes its place.
TEST_F(JWindowPlacement, PreviousIsTheControlAddedBeforeWhateverActivationDid)
{
    m_Theme.m_SetMargins = 4;
    CProbeWindow* page = Make("page", 300, 200);
    CProbeWindow* label = Make("Brightness:", 60, 10);
    page->AddChild(label, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CProbeWindow* slider = Make("slider", 100, 10);
    // The label covers 4 to 64, so the slider covers 68 to 168 on the same row. The expected
    // values below are measured from these edges.
    page->AddChild(slider, ePlaceRightOf, label, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    page->ActivateChild(slider);
    ASSERT_EQ(slider, page->GetFirstChild()) << "activation rotated the order";
    ASSERT_EQ(label, slider->GetNextSibling());

    struct { int mode; int x; int y; } const cases[] = {
        { ePlaceBelowPreviousRightAligned, 168 - 30, 18 },     // right edges on the slider's
        { ePlaceBelowPrevious, 68, 18 },
        { ePlaceRightOfPrevious, 172, 4 },
    };
    for (const auto& c : cases) {
        CProbeWindow* w = Make("w", 30, 10);
        // Had "previous" followed the child order, the label would be the neighbour and
        // ePlaceBelowPrevious would give 4 instead of 68. Removing the window after each case
        // makes the slider the previous control again.
        page->AddChild(w, c.mode, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        EXPECT_EQ(c.x, w->GetRect().left) << "mode " << c.mode;
        EXPECT_EQ(c.y, w->GetRect().top) << "mode " << c.mode;
        page->RemoveChild(w);
        delete w;
    }

    // The slider goes: the next control follows the label, added before the slider.
    page->RemoveChild(slider);
    delete slider;
    CProbeWindow* next = Make("next", 30, 10);
    page->AddChild(next, ePlaceBelowPrevious, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(4, next->GetRect().left);
    EXPECT_EQ(18, next->GetRect().top);
    delete page;
}

// Controls leaving from the middle of the added order, a child deleted outright and a child
// added in front: "previous" is always the nearest control added before that is still there,
// and the one added in front is nobody's previous.
TEST_F(JWindowPlacement, PreviousSkipsControlsThatLeft)
{
    m_Theme.m_SetMargins = 4;
    CProbeWindow* page = Make("page", 300, 200);
    CProbeWindow* added[3];
    // The first window has no previous sibling and lands at the margin, 4. The next ones follow at
    // 4 + 10 + 4 = 18 and 32.
    for (CProbeWindow*& w : added) {
        w = Make("w", 30, 10);
        page->AddChild(w, ePlaceBelowPrevious, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }
    ASSERT_EQ(32, added[2]->GetRect().top) << "three rows 14 apart from 4";
    CProbeWindow* front = Make("front", 30, 10);
    // This window sits at 38 to 68, right of the first one. If it were taken as the previous
    // control later on, the last placement would give 72 instead of 38.
    page->AddChildInFront(front, ePlaceRightOf, added[0], kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);

    page->RemoveChild(added[1]);
    delete added[1];
    added[2]->Place(ePlaceBelowPrevious, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(18, added[2]->GetRect().top) << "the third now follows the first";
    EXPECT_EQ(4, added[2]->GetRect().left);

    delete added[2];    // leaves its parent from its own destructor
    CProbeWindow* next = Make("next", 30, 10);
    page->AddChild(next, ePlaceRightOfPrevious, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(38, next->GetRect().left) << "right of the first, not of the one added in front";
    EXPECT_EQ(4, next->GetRect().top);
    delete page;
}

// Plain centring would give a top of (600 - 700) / 2 = -50 and lose 50 pixels at both ends. The
// expected -100 aligns the bottom edges instead, so the overhang is entirely at the top.
TEST_F(JWindowPlacement, CenteredKeepsTallWindowsBottomVisible)
{
    CProbeWindow* screen = Make("screen", 800, 600);
    CProbeWindow* box = Make("box", 100, 700);
    screen->AddChild(box, ePlaceCentered, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(350, box->GetRect().left);
    EXPECT_EQ(-100, box->GetRect().top);
    delete screen;
}

TEST_F(JWindowPlacement, AtMouseOpensLeftAndWarpsWhenClamped)
{
    CProbeWindow* screen = Make("screen", 800, 600);
    // The pointer is set before AddChild because the placement reads it. Opening to the right
    // would reach 880 on an 800 wide screen, so the menu's right edge goes to the pointer: 780 -
    // 100 = 680, one pixel below it in height.
    GetMouseState()->SetPosition(780, 100);
    CProbeWindow* menu = Make("menu", 100, 50);
    screen->AddChild(menu, ePlaceAtMouse, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(680, menu->GetRect().left) << "opens to the left of the pointer";
    EXPECT_EQ(101, menu->GetRect().top);

    CProbeWindow* small = Make("small", 300, 200);
    screen->AddChild(small, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    GetMouseState()->SetPosition(250, 20);
    CProbeWindow* pop = Make("pop", 100, 50);
    // Opening to the right from 250 would end at 350 in a 300 wide parent, so the window is pushed
    // back 50 pixels to 200. The pointer is moved by the same 50 horizontally and keeps its
    // height.
    small->AddChild(pop, ePlaceAtMouse, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    EXPECT_EQ(200, pop->GetRect().left) << "clamped into the parent";
    int x = 0;
    int y = 0;
    GetMouseState()->GetPosition(x, y);
    EXPECT_EQ(200, x) << "the pointer moves with the window";
    EXPECT_EQ(20, y);
    delete screen;
}

// ePlaceFlagNoGrow applies to the placement it is given to, not to the parent for good: outer did
// not grow when the dialog was added, but does when the dialog itself widens. The widths are 4 +
// 100 + 4 = 108 and then 108 + 4 = 112.
TEST_F(JWindowPlacement, GrowingPropagatesUpTheTree)
{
    m_Theme.m_SetMargins = 4;
    CProbeWindow* outer = Make("outer", 50, 50);
    CProbeWindow* dialog = Make("dialog", 40, 40);
    outer->AddChild(dialog, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CProbeWindow* big = Make("big", 100, 10);
    dialog->AddChild(big, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, 0);
    EXPECT_EQ(108, dialog->GetWidth());
    EXPECT_EQ(112, outer->GetWidth());
    delete outer;
}

TEST_F(JWindowPlacement, IsRectOccupied)
{
    CProbeWindow* root = Make("root", 400, 400);
    CProbeWindow* a = Make("a", 100, 100);
    a->MoveTo(10, 10);
    root->AddChild(a, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CProbeWindow* g = Make("g", 20, 20);
    g->MoveTo(5, 5);
    a->AddChild(g, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    g->Show(false, 0);
    CRect r;
    // The rectangle is given in root coordinates and equals the grandchild's: 10 + 5 = 15, and 20
    // more. Window a encloses it completely, yet with g excepted the answer is false, so being
    // enclosed by a larger window does not count as occupied.
    r.Set(15, 15, 35, 35);
    EXPECT_TRUE(root->IsRectOccupied(r, nullptr)) << "a hidden grandchild counts";
    EXPECT_FALSE(root->IsRectOccupied(r, g));
    EXPECT_FALSE(root->IsRectOccupied(r, a)) << "the subtree of except is skipped";
    delete root;
}

TEST_F(JWindowPlacement, RowOperations)
{
    m_Theme.m_SetMargins = 6;
    CProbeWindow* parent = Make("p", 400, 100);
    CProbeWindow* b[3] = { Make("1", 60, 20), Make("2", 80, 20), Make("3", 60, 20) };
    for (CProbeWindow* w : b)
        parent->AddChild(w, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    // The row is 60 + 80 + 60 plus two gaps of 10, 220 in total, and is centred in the 400 wide
    // parent: (400 - 220) / 2 = 90. It stands one theme margin above the bottom edge.
    parent->ArrangeRow(b[0], b[2], 0, 1, 0, 10);
    EXPECT_EQ(90, b[0]->GetRect().left);
    EXPECT_EQ(160, b[1]->GetRect().left);
    EXPECT_EQ(250, b[2]->GetRect().left);
    EXPECT_EQ(100 - 20 - 6, b[0]->GetRect().top);

    // Stretching from 220 to 230 leaves 10 pixels for three windows: 3 each, with the remainder of
    // 1 going to the last. The gaps stay at 10, so the row now ends at 256 + 64 = 320.
    parent->StretchRowToWidth(b[0], b[2], 230);
    EXPECT_EQ(63, b[0]->GetWidth());
    EXPECT_EQ(83, b[1]->GetWidth());
    EXPECT_EQ(64, b[2]->GetWidth());
    EXPECT_EQ(163, b[1]->GetRect().left) << "moved right by the shares before it";
    EXPECT_EQ(256, b[2]->GetRect().left);

    // The windows take the widest width in the row, the 83 of the middle one.
    parent->EqualizeWidths(b[0], b[2]);
    for (CProbeWindow* w : b)
        EXPECT_EQ(83, w->GetWidth());
    delete parent;
}

TEST_F(JWindowPlacement, SizeToTextOnlyNarrows)
{
    CProbeWindow* w = Make("w", 1000, 10);
    w->SizeToText("Sample");
    EXPECT_EQ(m_Font->GetTextWidthN("Sample", -1), w->GetWidth());
    // From 3 pixels the same text needs more room than there is, and the width must stay as it is.
    w->SetWidth(3);
    w->SizeToText("Sample");
    EXPECT_EQ(3, w->GetWidth());
    delete w;
}

} // namespace
