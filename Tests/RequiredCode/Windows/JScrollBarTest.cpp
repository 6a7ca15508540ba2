// The scroll bar on its own: layout, thumb geometry, the value and its notifications, presses on
// each part with their repeats, the thumb drag, the wheel, cursors, excluding it from a
// rectangle, copying a window's scrolling, and its drawing.
#include "WindowTestSupport.h"

#include "JScrollBar.h"

#include <math.h>

using namespace WindowTestSupport;

namespace {

// Exercises CJScrollBar by calling its handlers directly on a bar placed in an 800 x 600 root
// window, with no real input. Each test builds its bar with MakeBar, sets range, steps and value,
// sends presses, moves or wheel turns, then reads back the value, the part rectangles and the
// change notices recorded by the root. The mouse press and drag handlers take points in the root's
// coordinates, while the part rectangles, HitTestPart and GetCursorId use the bar's own, so a bar
// at (100, 50) sees a press at (105, 460) as (5, 410). The second argument of SetValue decides
// whether a change is announced: 0 notifies and scrolls the target, 1 does neither. The drawing
// tests render the root into the test screen and compare pixels.
class JScrollBar : public CWindowTest
{
protected:
    void SetUp() override
    {
        // The base has to be set up before any window is made, and TearDown runs the other way
        // round, deleting the root before the base goes. The root sits at (0, 0), so its
        // coordinates are also screen coordinates in the drawing tests.
        CWindowTest::SetUp();
        m_Root = new (__FILE__, __LINE__) CProbeWindow(nullptr, "root");
        m_Root->SetRectXYWH(0, 0, 800, 600);
    }
    void TearDown() override
    {
        delete m_Root;
        CWindowTest::TearDown();
    }
    // A free bar at (x, y) in the root; vertical bars are 15 x 415 unless resized.
    CJScrollBar* MakeBar(int orientation, int x = 100, int y = 50)
    {
        // The bar is parented to the root, which is why its change notices end up in
        // m_Root->m_Notices. MoveTo comes after AddChild so that the requested position is the one
        // that stands, whatever placement did.
        CJScrollBar* bar = new (__FILE__, __LINE__) CJScrollBar(m_Root, orientation);
        m_Root->AddChild(bar, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
        bar->MoveTo(x, y);
        return bar;
    }
    // Takes edges, not a size, with right and bottom exclusive: the increase arrow R(0, 400, 15,
    // 415) is 15 x 15 and ends exactly where the 415 high bar ends.
    static CRect R(int l, int t, int r, int b)
    {
        CRect rect;
        rect.Set(l, t, r, b);
        return rect;
    }
    // The number of change notices the root received from the bar.
    int Notices(CJWindow* bar)
    {
        int n = 0;
        for (const auto& notice : m_Root->m_Notices)
            if (notice.first == bar && notice.second == eNotifyChanged)
                ++n;
        return n;
    }

    CProbeWindow* m_Root = nullptr;
};

TEST_F(JScrollBar, DefaultsAndLayout)
{
    CJScrollBar* vertical = MakeBar(eScrollBarVertical);
    EXPECT_STREQ("~CJScrollBar", vertical->GetTextCString());
    EXPECT_EQ(15, vertical->GetWidth());
    EXPECT_EQ(415, vertical->GetHeight());
    EXPECT_EQ(0.0f, vertical->GetMinimum());
    EXPECT_EQ(1000.0f, vertical->GetMaximum());
    EXPECT_EQ(0.0f, vertical->GetValue());
    EXPECT_EQ(1.0f, vertical->GetLineStep());
    EXPECT_EQ(10.0f, vertical->GetPageStep());
    EXPECT_EQ(R(0, 0, 15, 15), vertical->GetDecreaseRect());
    EXPECT_EQ(R(0, 400, 15, 415), vertical->GetIncreaseRect());
    EXPECT_EQ(R(0, 15, 15, 400), vertical->GetTrackRect());
    // 385 x 385 / 1385 = 107.02
    EXPECT_EQ(R(0, 15, 15, 122), vertical->GetThumbRect());
    // The thumb's top can travel the track less the thumb, 385 - 107 = 278 pixels, for a range of
    // 1000 units. Most positions expected in this file come from this 0.278.
    EXPECT_FLOAT_EQ(278.0f / 1000.0f, vertical->GetPixelsPerUnit());

    CJScrollBar* horizontal = MakeBar(eScrollBarHorizontal);
    EXPECT_EQ(415, horizontal->GetWidth());
    EXPECT_EQ(15, horizontal->GetHeight());
    EXPECT_EQ(R(15, 0, 400, 15), horizontal->GetTrackRect());
    EXPECT_EQ(R(400, 0, 415, 15), horizontal->GetIncreaseRect());

    // A new size lays the parts out again; the arrows stay square.
    horizontal->SetSize(200, 20);
    EXPECT_EQ(R(20, 0, 180, 20), horizontal->GetTrackRect());
    EXPECT_EQ(R(180, 0, 200, 20), horizontal->GetIncreaseRect());
}

TEST_F(JScrollBar, ThumbFollowsRangeAndValue)
{
    struct Case { float minimum, maximum, value; int top, bottom; };
    // The thumb length is track x track / (range + track), cut to whole pixels. A range of 385
    // gives 385 x 385 / 770 = 192.5, so 192. A range of 1.0e7 would give less than a pixel, so the
    // minimum of 4 applies and the travel is 381, half of which is 190.
    const Case cases[] = {
        { 0.0f, 1000.0f, 500.0f, 15 + 139, 15 + 139 + 107 },    // 500 x 0.278 = 139
        { 0.0f, 1000.0f, 1000.0f, 400 - 107, 400 },
        { 100.0f, 1100.0f, 600.0f, 15 + 139, 15 + 139 + 107 },  // measured from the minimum
        { 0.0f, 1.0e7f, 5.0e6f, 15 + 190, 15 + 190 + 4 },      // never shorter than 4 pixels
        { 0.0f, 385.0f, 0.0f, 15, 15 + 192 },                   // half the track
    };
    for (const Case& c : cases) {
        CJScrollBar* bar = MakeBar(eScrollBarVertical);
        // The range goes first because SetValue clamps to the current one: with the default
        // maximum of 1000, a value of 5.0e6 would be cut before the range could grow.
        bar->SetRange(c.minimum, c.maximum);
        bar->SetValue(c.value, 1);
        EXPECT_EQ(c.top, bar->GetThumbRect().top) << c.maximum << " " << c.value;
        EXPECT_EQ(c.bottom, bar->GetThumbRect().bottom) << c.maximum << " " << c.value;
        EXPECT_EQ(0, bar->GetThumbRect().left);
        EXPECT_EQ(15, bar->GetThumbRect().right);
        delete bar;
    }
}

TEST_F(JScrollBar, EmptyAndInvertedRangesFillTheTrackAndDragNothing)
{
    for (const float maximum : { 0.0f, -200.0f }) {
        CJScrollBar* bar = MakeBar(eScrollBarVertical);
        // Starts from a value that is valid in the default range, so that SetRange has something
        // to clamp. With a maximum of -200 the value goes 300, then -200, then 0, because the
        // minimum is applied last and wins.
        bar->SetValue(300.0f, 1);
        bar->SetRange(0.0f, maximum);
        EXPECT_EQ(bar->GetTrackRect(), bar->GetThumbRect()) << maximum;
        // Zero pixels per unit marks a thumb that cannot travel. A drag must not divide by it,
        // which is what the NaN check and the 50 pixel move below watch for.
        EXPECT_EQ(0.0f, bar->GetPixelsPerUnit());
        EXPECT_EQ(0.0f, bar->GetValue()) << "clamped to the maximum, then to the minimum";
        EXPECT_FALSE(std::isnan(bar->GetValue()));

        // The thumb is pressed (it covers the track) but moving it changes nothing.
        EXPECT_EQ(1, bar->HandleMouseDown(0, CPoint { 105, 250 }));
        EXPECT_EQ(eScrollPartThumb, bar->GetPressedPart());
        CSequence* cursor = nullptr;
        EXPECT_EQ(1, bar->HandleMouseMove(CPoint { 105, 300 }, CPoint { 0, 50 }, cursor));
        EXPECT_EQ(0.0f, bar->GetValue());
        EXPECT_EQ(bar->GetTrackRect(), bar->GetThumbRect());
        bar->HandleMouseUp(0, CPoint { 105, 300 });

        // Arrows and the wheel keep the value inside the range.
        bar->HandleMouseDown(0, CPoint { 105, 460 });
        EXPECT_EQ(0.0f, bar->GetValue());
        bar->HandleMouseWheel(-3, CPoint { 0, 0 });
        EXPECT_EQ(0.0f, bar->GetValue());
        delete bar;
    }
}

TEST_F(JScrollBar, RangeClampsTheValueWithoutNotifying)
{
    CJScrollBar* bar = MakeBar(eScrollBarVertical);
    bar->SetValue(800.0f, 1);
    // The range shrinks below the value, so 800 becomes 500. The second range then lies wholly
    // above it, and 500 becomes 600. Both ends are covered, and neither change may reach the root
    // as a notice.
    bar->SetRange(0.0f, 500.0f);
    EXPECT_EQ(500.0f, bar->GetValue());
    EXPECT_EQ(400, bar->GetThumbRect().bottom) << "the thumb shows the clamped value";
    bar->SetRange(600.0f, 900.0f);
    EXPECT_EQ(600.0f, bar->GetValue());
    EXPECT_EQ(0, Notices(bar));
}

TEST_F(JScrollBar, ValueChangesNotifyAndScrollTheTarget)
{
    CProbeWindow* target = new (__FILE__, __LINE__) CProbeWindow(nullptr, "target");
    target->SetRectXYWH(0, 0, 100, 100);
    // The view is 100 high and the content 500, so the target can scroll down by at most 400. The
    // bar keeps its own range of 0 - 1000, which lets its value go beyond what the target accepts.
    target->SetContentSize(100, 500);
    m_Root->AddChild(target, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    CJScrollBar* bar = MakeBar(eScrollBarVertical);
    bar->SetTarget(target);

    bar->SetValue(250.7f, 0);
    EXPECT_EQ(1, Notices(bar));
    EXPECT_EQ(250, target->GetScrollY()) << "truncated";
    bar->SetValue(250.7f, 0);
    EXPECT_EQ(1, Notices(bar)) << "the current value again does nothing";
    bar->SetValue(100.0f, 1);
    EXPECT_EQ(1, Notices(bar)) << "silent";
    EXPECT_EQ(250, target->GetScrollY()) << "silent changes do not scroll";

    // At the maximum a press on the increase arrow still notifies and asks the target to go
    // past its end, which the target refuses.
    bar->SetValue(1000.0f, 0);
    EXPECT_EQ(2, Notices(bar));
    EXPECT_EQ(400, target->GetScrollY());
    // The press asks for 1000 + 5, which differs from the current 1000 and so is not dropped as a
    // repeated value. The clamp then returns it to 1000, yet the notice has been sent.
    bar->SetLineStep(5.0f);
    EXPECT_EQ(1, bar->HandleMouseDown(0, CPoint { 105, 460 }));
    EXPECT_EQ(3, Notices(bar));
    EXPECT_EQ(1000.0f, bar->GetValue());
    EXPECT_EQ(400, target->GetScrollY());

    CJScrollBar* horizontal = MakeBar(eScrollBarHorizontal, 0, 200);
    target->SetContentSize(300, 500);
    horizontal->SetTarget(target);
    // A horizontal bar drives only the x position. The y position stays at the 400 left by the
    // vertical bar on the same target.
    horizontal->SetValue(120.0f, 0);
    EXPECT_EQ(120, target->GetScrollX());
    EXPECT_EQ(400, target->GetScrollY());
}

TEST_F(JScrollBar, PressesOnEachPart)
{
    // The bar is at (100, 50): arrows at y 50-64 and 450-464, the track between.
    struct Case { int y; float start; int part; float expect; };
    // At 500 the thumb covers client y 154 - 261. A press at 100 is client 50, above the thumb,
    // and pages back; 420 is client 370, below it, and pages forward. The last case would step to
    // -3 and is held at 0.
    const Case cases[] = {
        { 55, 500.0f, eScrollPartDecrease, 497.0f },        // line step 3
        { 455, 500.0f, eScrollPartIncrease, 503.0f },
        { 50 + 15 + 139 + 5, 500.0f, eScrollPartThumb, 500.0f },
        { 100, 500.0f, eScrollPartPageBack, 450.0f },       // page step 50
        { 420, 500.0f, eScrollPartPageForward, 550.0f },
        { 55, 0.0f, eScrollPartDecrease, 0.0f },
    };
    for (const Case& c : cases) {
        CJScrollBar* bar = MakeBar(eScrollBarVertical);
        bar->SetLineStep(3.0f);
        bar->SetPageStep(50.0f);
        bar->SetValue(c.start, 1);
        // The same point in both systems: HitTestPart gets the client y, c.y - 50, and
        // HandleMouseDown the root's y.
        EXPECT_EQ(c.part, bar->HitTestPart(CPoint { 5, c.y - 50 }));
        EXPECT_EQ(1, bar->HandleMouseDown(0, CPoint { 105, c.y })) << c.y;
        EXPECT_EQ(c.part, bar->GetPressedPart()) << c.y;
        EXPECT_EQ(c.expect, bar->GetValue()) << c.y;
        // The release lies outside the bar and is still consumed, because what counts is that a
        // part is pressed, not where the pointer is.
        EXPECT_EQ(1, bar->HandleMouseUp(0, CPoint { 0, 0 }));
        EXPECT_EQ(eScrollPartNone, bar->GetPressedPart());
        EXPECT_EQ(0, bar->HandleMouseUp(0, CPoint { 0, 0 })) << "nothing pressed: not consumed";
        delete bar;
    }

    m_Root->m_Notices.clear();      // the deleted bars' addresses may come back
    CJScrollBar* bar = MakeBar(eScrollBarVertical);
    bar->SetValue(500.0f, 1);
    // Buttons other than 0 are consumed without pressing a part or changing the value, even over
    // an arrow or the track, where button 0 would act.
    EXPECT_EQ(1, bar->HandleMouseDown(1, CPoint { 105, 455 })) << "a right press is swallowed";
    EXPECT_EQ(1, bar->HandleMouseDown(2, CPoint { 105, 100 }));
    EXPECT_EQ(500.0f, bar->GetValue());
    EXPECT_EQ(eScrollPartNone, bar->GetPressedPart());
    EXPECT_EQ(0, Notices(bar));
    EXPECT_EQ(eScrollPartNone, bar->HitTestPart(CPoint { 20, 200 })) << "beside the bar";
    EXPECT_EQ(1, bar->HandleMouseDown(0, CPoint { 130, 200 })) << "outside every part: consumed";
    EXPECT_EQ(500.0f, bar->GetValue());

    CJScrollBar* horizontal = MakeBar(eScrollBarHorizontal, 0, 300);
    horizontal->SetPageStep(100.0f);
    // The bar starts at x 0, so x 300 is client 300. At value 0 the thumb spans 15 - 122, which
    // leaves the point on the track after it: one page of 100 forward.
    EXPECT_EQ(1, horizontal->HandleMouseDown(0, CPoint { 300, 305 }));
    EXPECT_EQ(eScrollPartPageForward, horizontal->GetPressedPart());
    EXPECT_EQ(100.0f, horizontal->GetValue());
}

TEST_F(JScrollBar, HeldTrackPagesUntilTheThumbArrivesThenDrags)
{
    CJScrollBar* bar = MakeBar(eScrollBarVertical);
    bar->SetPageStep(100.0f);
    const CPoint pointer { 105, 50 + 300 };     // client y 300
    // The first press already moves one page, from 0 to 100, so the values collected from the
    // repeats start at 200.
    EXPECT_EQ(1, bar->HandleMouseDown(0, pointer));
    EXPECT_EQ(eScrollPartPageForward, bar->GetPressedPart());
    EXPECT_EQ(100.0f, bar->GetValue());
    // Each repeat is a new press at the pointer.
    std::vector<float> values;
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(1, bar->HandleMouseRepeat(0, pointer));
        values.push_back(bar->GetValue());
    }
    // The thumb is 107 long and moves 27.8 pixels per 100: at 700 its top is 15 + 194 = 209,
    // so 300 lies on it (at 600 the thumb ends at 15 + 166 + 107 = 288).
    const std::vector<float> expected = { 200, 300, 400, 500, 600, 700, 700, 700, 700, 700 };
    EXPECT_EQ(expected, values);
    EXPECT_EQ(eScrollPartThumb, bar->GetPressedPart()) << "the repeat became a thumb press";

    CSequence* cursor = nullptr;
    // The drag works from the second argument, the distance moved since the last call: 28 pixels /
    // 0.278 is about 100.7 units, giving about 800.7.
    EXPECT_EQ(1, bar->HandleMouseMove(CPoint { 105, 50 + 328 }, CPoint { 0, 28 }, cursor));
    EXPECT_NEAR(700.0f + 28.0f / 0.278f, bar->GetValue(), 0.01f);
    EXPECT_EQ(1, bar->HandleMouseUp(0, pointer));
    EXPECT_EQ(0, bar->HandleMouseMove(CPoint { 105, 400 }, CPoint { 0, 20 }, cursor))
        << "without a thumb drag the move is not consumed";
}

TEST_F(JScrollBar, ThumbDragIsRelativeAndStopsAtTheEnds)
{
    CJScrollBar* bar = MakeBar(eScrollBarHorizontal, 0, 0);
    bar->SetRange(0.0f, 1000.0f);
    bar->SetValue(900.0f, 1);
    // At 900 the thumb starts at 15 + 250 = 265. The bar is at (0, 0), so client and root
    // coordinates agree and the press lands 2 pixels into the thumb.
    const int thumbX = bar->GetThumbRect().left + 2;
    ASSERT_EQ(1, bar->HandleMouseDown(0, CPoint { thumbX, 5 }));
    ASSERT_EQ(eScrollPartThumb, bar->GetPressedPart());
    EXPECT_EQ(900.0f, bar->GetValue()) << "pressing the thumb changes nothing yet";
    CSequence* cursor = nullptr;
    // 100 pixels are worth about 360 units, so the request of about 1260 is cut to 1000. The
    // excess is not remembered, and that is what the next move shows.
    bar->HandleMouseMove(CPoint { thumbX + 100, 5 }, CPoint { 100, 30 }, cursor);
    EXPECT_EQ(1000.0f, bar->GetValue()) << "stopped at the end; the y delta is ignored";
    const int before = Notices(bar);
    // The pointer is still 80 pixels right of where it pressed. Measured from the press, the value
    // would stay at 1000; taking only the -20 of this move gives about 928.
    bar->HandleMouseMove(CPoint { thumbX + 80, 5 }, CPoint { -20, 0 }, cursor);
    EXPECT_NEAR(1000.0f - 20.0f / 0.278f, bar->GetValue(), 0.01f) << "follows again at once";
    EXPECT_EQ(before + 1, Notices(bar));
    bar->HandleMouseMove(CPoint { -500, 5 }, CPoint { -600, 0 }, cursor);
    EXPECT_EQ(0.0f, bar->GetValue()) << "moves reach the bar outside it";
}

TEST_F(JScrollBar, WheelStepsTwelveLines)
{
    CJScrollBar* bar = MakeBar(eScrollBarVertical);
    bar->SetLineStep(10.0f);
    bar->SetValue(500.0f, 1);
    // A positive turn lowers the value: 12 lines of 10 units take 500 to 380. Turning by -2 then
    // adds 240 and gives 620.
    EXPECT_EQ(1, bar->HandleMouseWheel(1, CPoint { 0, 0 }));
    EXPECT_EQ(380.0f, bar->GetValue());
    EXPECT_EQ(1, bar->HandleMouseWheel(-2, CPoint { 0, 0 }));
    EXPECT_EQ(620.0f, bar->GetValue());
    EXPECT_EQ(2, Notices(bar));
    bar->SetValue(0.0f, 1);
    EXPECT_EQ(1, bar->HandleMouseWheel(1, CPoint { 0, 0 })) << "consumed at the end too";
}

TEST_F(JScrollBar, CursorsByPart)
{
    CJScrollBar* vertical = MakeBar(eScrollBarVertical);
    CJScrollBar* horizontal = MakeBar(eScrollBarHorizontal);
    vertical->SetValue(500.0f, 1);
    horizontal->SetValue(500.0f, 1);
    struct Case { int along; int verticalId, horizontalId; };
    // Both bars have the same length and value, so one distance along the bar picks the same part
    // in each. The point goes in as (7, along) for the vertical bar and (along, 7) for the
    // horizontal one.
    const Case cases[] = {
        { 5, 15, 19 },      // decrease arrow
        { 410, 17, 21 },    // increase arrow
        { 160, 9, 7 },      // thumb (154 - 261)
        { 100, 16, 20 },    // page back
        { 300, 18, 22 },    // page forward
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.verticalId, vertical->GetCursorId(CPoint { 7, c.along })) << c.along;
        EXPECT_EQ(c.horizontalId, horizontal->GetCursorId(CPoint { c.along, 7 })) << c.along;
    }
    EXPECT_EQ(-1, vertical->GetCursorId(CPoint { 20, 100 }));
    // The qualified call runs the base class version directly, giving the cursor the bar must fall
    // back on when the id is -1. Client x 20 lies outside the 15 pixel width.
    EXPECT_EQ(vertical->CJWindow::GetCursor(CPoint { 20, 100 }), vertical->GetCursor(CPoint { 20, 100 }))
        << "elsewhere the default cursor";
}

TEST_F(JScrollBar, ExcludeFromRectPullsTheNearEdgeOut)
{
    CJScrollBar* bar = MakeBar(eScrollBarVertical, 100, 50);     // absolute (100, 50) - (115, 465)
    bar->SetRect(R(100, 50, 115, 465));
    struct Case { CRect in; CPoint offset; bool moved; CRect out; };
    // An edge lying under the bar moves to one pixel beyond it: left 110 becomes 115 + 1 = 116,
    // right 105 becomes 100 - 1 = 99. The offset is subtracted from the bar's position, so (90,
    // 40) puts the bar at (10, 10) in the rectangle's terms. In the last case 116 would pass the
    // right edge, so left stops at 114 and the rectangle is left empty.
    const Case cases[] = {
        { R(110, 60, 200, 80), { 0, 0 }, true, R(116, 60, 200, 80) },     // left edge under the bar
        { R(20, 60, 105, 80), { 0, 0 }, true, R(20, 60, 99, 80) },        // right edge under it
        { R(20, 60, 200, 80), { 0, 0 }, false, R(20, 60, 200, 80) },      // bar inside: neither edge
        { R(20, 500, 200, 520), { 0, 0 }, false, R(20, 500, 200, 520) },  // no overlap
        { R(10, 10, 30, 20), { 90, 40 }, true, R(26, 10, 30, 20) },       // bar at (10, 10) - (25, 425)
        { R(112, 60, 114, 80), { 0, 0 }, true, R(114, 60, 114, 80) },     // never beyond the right
    };
    for (const Case& c : cases) {
        CRect r = c.in;
        EXPECT_EQ(c.moved, bar->ExcludeFromRect(r, c.offset)) << c.in.left << "," << c.in.right;
        EXPECT_EQ(c.out, r) << c.in.left << "," << c.in.right;
    }
    // A horizontal bar works on top and bottom instead: bottom 105 lies under the bar at 100 - 115
    // and is pulled up to 99, while left and right stay.
    CJScrollBar* horizontal = MakeBar(eScrollBarHorizontal, 0, 100);   // (0, 100) - (415, 115)
    CRect r = R(10, 90, 50, 105);
    EXPECT_TRUE(horizontal->ExcludeFromRect(r, CPoint { 0, 0 }));
    EXPECT_EQ(R(10, 90, 50, 99), r);
}

TEST_F(JScrollBar, UpdateFromWindowCopiesTheScrolling)
{
    CProbeWindow* window = new (__FILE__, __LINE__) CProbeWindow(nullptr, "w");
    window->SetRectXYWH(0, 0, 200, 100);
    m_Root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    window->SetContentSize(500, 400);
    window->SetScrollPosition(70, 250);
    CJScrollBar* vertical = MakeBar(eScrollBarVertical);
    CJScrollBar* horizontal = MakeBar(eScrollBarHorizontal);
    vertical->UpdateFromWindow(window);
    horizontal->UpdateFromWindow(window);
    // The maximum is content less view, 500 - 200 across and 400 - 100 down, and the page step is
    // one view, 200 or 100.
    EXPECT_EQ(300.0f, vertical->GetMaximum());
    EXPECT_EQ(250.0f, vertical->GetValue());
    EXPECT_EQ(100.0f, vertical->GetPageStep());
    EXPECT_EQ(10.0f, vertical->GetLineStep());
    EXPECT_EQ(300.0f, horizontal->GetMaximum());
    EXPECT_EQ(70.0f, horizontal->GetValue());
    EXPECT_EQ(200.0f, horizontal->GetPageStep());
    EXPECT_EQ(0, Notices(vertical) + Notices(horizontal)) << "silently";

    // The content shrank under the scroll position: the window scrolls back first.
    window->GetScrollState()->m_ContentHeight = 300;
    vertical->UpdateFromWindow(window);
    EXPECT_EQ(200, window->GetScrollY());
    EXPECT_EQ(200.0f, vertical->GetMaximum());
    EXPECT_EQ(200.0f, vertical->GetValue());

    // The content fits: an empty range and the value back to 0.
    window->GetScrollState()->m_ContentHeight = 80;
    vertical->UpdateFromWindow(window);
    EXPECT_EQ(0.0f, vertical->GetMaximum());
    EXPECT_EQ(0.0f, vertical->GetValue());
    EXPECT_EQ(0, window->GetScrollY());

    // A content narrower than the window gives an inverted range, handled like an empty one.
    window->SetContentSize(150, 80);
    horizontal->UpdateFromWindow(window);
    EXPECT_EQ(-50.0f, horizontal->GetMaximum());
    EXPECT_EQ(0.0f, horizontal->GetValue());
    EXPECT_EQ(horizontal->GetTrackRect(), horizontal->GetThumbRect());
}

TEST_F(JScrollBar, DrawsShadedTrackBevelledThumbAndGlyphs)
{
    // One flat colour makes the result independent of where the texture starts, so a pixel that
    // differs comes from shading, a bevel or a glyph.
    CFrame texture;
    texture.Create(8, 8, 32);
    texture.Fill(CPixelColor(200, 120, 40, 255));
    m_Theme.m_pTexture = &texture;
    CJScrollBar* bar = MakeBar(eScrollBarVertical, 100, 50);
    bar->SetValue(500.0f, 1);     // thumb at client y 154 - 261
    COffsetClippedProxyFrame frame(&m_Screen);
    m_Root->Draw(&frame);

    // The expected colours, blended the same way on a frame of the texture's colour.
    CFrame reference;
    reference.Create(4, 1, 32);
    reference.Fill(CPixelColor(200, 120, 40, 255));
    CRect r;
    r.Set(0, 0, 1, 1);
    reference.FillRect(r, CPixelColor(0, 0, 0, 128));           // the track's shading
    r.Set(1, 0, 2, 1);
    reference.FillRect(r, CPixelColor(255, 255, 255, 24));      // a raised bevel's light edge
    CPixelColor shaded, light, drawn;
    reference.GetPixelColor(0, 0, shaded);
    reference.GetPixelColor(1, 0, light);

    m_Screen.GetPixelColor(107, 50 + 100, drawn);                 // inside the track, above the thumb
    EXPECT_EQ(shaded.m_Red, drawn.m_Red);
    EXPECT_EQ(shaded.m_Green, drawn.m_Green);
    EXPECT_EQ(shaded.m_Blue, drawn.m_Blue);
    m_Screen.GetPixelColor(107, 50 + 154, drawn);                 // the thumb's top edge
    EXPECT_EQ(light.m_Red, drawn.m_Red);
    EXPECT_EQ(light.m_Green, drawn.m_Green);
    m_Screen.GetPixelColor(107, 50 + 200, drawn);                 // the thumb's face
    EXPECT_EQ(200, drawn.m_Red);
    EXPECT_EQ(120, drawn.m_Green);

    // The arrows carry their glyphs: some pixels inside differ from the face.
    auto glyphPixels = [&](int top) {
        int n = 0;
        for (int y = top + 3; y < top + 13; ++y)
            for (int x = 103; x < 113; ++x) {
                CPixelColor c;
                m_Screen.GetPixelColor(x, y, c);
                if (c.m_Red != 200 || c.m_Green != 120)
                    ++n;
            }
        return n;
    };
    EXPECT_GT(glyphPixels(50), 3);
    EXPECT_GT(glyphPixels(450), 3);
    // The theme holds a pointer to a local frame. It has to be cleared before the frame goes out
    // of scope, because TearDown still runs after that.
    m_Theme.m_pTexture = nullptr;
}

TEST_F(JScrollBar, FacesContinueTheParentsTextureUnlessTheBarIsAutomatic)
{
    CFrame texture;
    // Every texel carries its own position, red = x times 16 and green = y times 16, so a drawn
    // pixel tells which texel it came from. The largest value is 15 x 16 = 240, which fits a
    // colour byte.
    texture.Create(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture.SetPixel(x, y, CPixelColor(x * 16, y * 16, 90, 255));
    m_Theme.m_pTexture = &texture;
    CJScrollBar* free = MakeBar(eScrollBarVertical, 100, 50);
    CProbeWindow* window = new (__FILE__, __LINE__) CProbeWindow(nullptr, "w");
    m_Root->AddChild(window, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    window->SetRectXYWH(300, 50, 200, 300);
    window->SetAutoScrollBars(true);
    // Only the height overflows: 180 still fits beside a 15 pixel bar in a 200 wide window. The
    // vertical bar is expected at x 300 + 200 - 15 = 485, where the pixel is read below.
    window->SetContentSize(180, 3000);
    ASSERT_NE(nullptr, window->GetVerticalScrollBar());
    COffsetClippedProxyFrame frame(&m_Screen);
    m_Root->Draw(&frame);

    // Inside each thumb's face, away from its bevel, at (7, 40) of the bar.
    CPixelColor c;
    m_Screen.GetPixelColor(107, 90, c);
    // The texture repeats every 16 pixels from the root's origin, hence the mask: (107 & 15) = 11
    // gives red 176 and (90 & 15) = 10 gives green 160.
    EXPECT_EQ(((100 + 7) & 15) * 16, c.m_Red) << "the free bar lines up with its parent";
    EXPECT_EQ(((50 + 40) & 15) * 16, c.m_Green);
    const int thumbTop = window->GetVerticalScrollBar()->GetThumbRect().top;
    // The point is 7 pixels in from the bar's left and 5 down from the thumb's top. Texel (7, 5)
    // there means that the face is counted from the thumb's own corner and not from the root.
    m_Screen.GetPixelColor(485 + 7, 50 + thumbTop + 5, c);
    EXPECT_EQ(7 * 16, c.m_Red) << "an automatic bar's face starts the texture at its corner";
    EXPECT_EQ(5 * 16, c.m_Green);
    (void)free;
    m_Theme.m_pTexture = nullptr;
}

} // namespace
