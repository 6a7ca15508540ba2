// Scrolling a window's content: the scroll state's lifetime, clamping, scrolling into view, the
// visible client rectangle, and the automatic scroll bars with their placement, ranges and the
// corner square they leave.
#include "WindowTestSupport.h"

#include "JScrollBar.h"

using namespace WindowTestSupport;

namespace {

// Counts the rectangle changes that reach it.
class CCountingWindow : public CProbeWindow
{
public:
    using CProbeWindow::CProbeWindow;
    void SetRect(const CRect& rect) override
    {
        ++m_SetRects;
        CProbeWindow::SetRect(rect);
    }
    int m_SetRects = 0;
};

class JWindowScrolling : public CWindowTest
{
protected:
    CProbeWindow* Make(const char* text, int x, int y, int w, int h)
    {
        CProbeWindow* window = new (__FILE__, __LINE__) CProbeWindow(nullptr, text);
        window->SetRectXYWH(x, y, w, h);
        return window;
    }
    static void Add(CJWindow* parent, CJWindow* child)
    {
        parent->AddChild(child, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagNoGrow);
    }
    static CRect R(int l, int t, int r, int b)
    {
        CRect rect;
        rect.Set(l, t, r, b);
        return rect;
    }
    // A window 200 x 100 at (100, 50) under an 800 x 600 root, with automatic bars.
    void MakeScroller()
    {
        m_Root = Make("root", 0, 0, 800, 600);
        m_Window = Make("window", 100, 50, 200, 100);
        Add(m_Root, m_Window);
        m_Window->SetAutoScrollBars(true);
    }
    void TearDown() override
    {
        delete m_Root;
        CWindowTest::TearDown();
    }

    CProbeWindow* m_Root = nullptr;
    CProbeWindow* m_Window = nullptr;
};

TEST_F(JWindowScrolling, StateExistsOnlyWhileSomethingIsSet)
{
    m_Root = Make("root", 0, 0, 200, 100);
    EXPECT_EQ(nullptr, m_Root->FindScrollState());
    m_Root->SetScrollPosition(0, 0);
    EXPECT_EQ(nullptr, m_Root->FindScrollState()) << "all zero: freed again";

    m_Root->SetContentSize(0, 400);
    ASSERT_NE(nullptr, m_Root->FindScrollState());
    EXPECT_EQ(400, m_Root->GetContentHeight());
    EXPECT_EQ(200, m_Root->GetContentWidth()) << "an unset content width counts as the window's";
    m_Root->SetScrollPosition(0, 30);
    m_Root->SetContentSize(0, 0);
    ASSERT_NE(nullptr, m_Root->FindScrollState()) << "the scroll position still holds it";
    EXPECT_EQ(100, m_Root->GetContentHeight());
    m_Root->SetScrollY(0);
    EXPECT_EQ(nullptr, m_Root->FindScrollState());

    m_Root->SetAutoScrollBars(true);
    ASSERT_NE(nullptr, m_Root->FindScrollState());
    m_Root->SetAutoScrollBars(false);
    EXPECT_EQ(nullptr, m_Root->FindScrollState());

    CWindowScrollState* state = m_Root->GetScrollState();
    ASSERT_NE(nullptr, state) << "asking for the state makes it";
    EXPECT_EQ(0, state->m_ScrollX);
    EXPECT_EQ(nullptr, state->m_pVerticalScrollBar);
}

TEST_F(JWindowScrolling, ScrollPositionIsClampedToTheContent)
{
    struct Case { int contentW, contentH, x, y, expectX, expectY; };
    const Case cases[] = {
        { 0, 400, -5, 1000, 0, 300 },       // content 400 high, client 100 high
        { 0, 0, -5, 1000, 0, 1000 },        // without a content size only negatives are refused
        { 300, 0, 500, -1, 100, 0 },
        { 150, 50, 20, 20, 0, 0 },          // content smaller than the window: back to 0
    };
    for (const Case& c : cases) {
        CProbeWindow* w = Make("w", 0, 0, 200, 100);
        w->SetContentSize(c.contentW, c.contentH);
        w->SetScrollPosition(c.x, c.y);
        EXPECT_EQ(c.expectX, w->GetScrollX()) << c.contentW << "x" << c.contentH;
        EXPECT_EQ(c.expectY, w->GetScrollY()) << c.contentW << "x" << c.contentH;
        delete w;
    }
}

TEST_F(JWindowScrolling, ChildrenAndClipFollowTheScrollPosition)
{
    m_Root = Make("root", 0, 0, 800, 600);
    CProbeWindow* window = Make("window", 100, 50, 200, 100);
    CCountingWindow* child = new (__FILE__, __LINE__) CCountingWindow(nullptr, "child");
    child->SetRectXYWH(10, 150, 50, 20);
    Add(m_Root, window);
    Add(window, child);
    window->SetContentSize(200, 400);
    EXPECT_EQ(R(110, 200, 160, 220), child->GetAbsoluteRect());
    EXPECT_EQ(R(0, 0, 0, 0), child->GetVisibleRect()) << "below the window's bottom";

    window->SetScrollPosition(0, 120);
    EXPECT_EQ(R(110, 80, 160, 100), child->GetAbsoluteRect());
    EXPECT_EQ(R(110, 80, 160, 100), child->GetVisibleRect());
    EXPECT_EQ(R(0, 120, 200, 220), window->GetClipRect()) << "the window draws in scrolled coordinates";

    const int before = child->m_SetRects;
    window->SetScrollY(120);
    EXPECT_EQ(before, child->m_SetRects) << "an unchanged value rebuilds nothing";
    window->SetScrollX(0);
    EXPECT_EQ(before, child->m_SetRects);
    window->SetScrollY(100);
    EXPECT_EQ(before + 1, child->m_SetRects);
    EXPECT_EQ(R(110, 100, 160, 120), child->GetAbsoluteRect());
}

TEST_F(JWindowScrolling, ScrollIntoViewMovesVerticallyOnly)
{
    m_Root = Make("root", 0, 0, 200, 100);
    m_Root->SetContentSize(400, 1000);
    m_Root->ScrollIntoView(R(300, 250, 310, 270));
    EXPECT_EQ(170, m_Root->GetScrollY()) << "the bottom touches the window's bottom edge";
    EXPECT_EQ(0, m_Root->GetScrollX());
    m_Root->ScrollIntoView(R(0, 200, 10, 220));
    EXPECT_EQ(170, m_Root->GetScrollY()) << "already in view";
    m_Root->ScrollIntoView(R(0, 50, 10, 60));
    EXPECT_EQ(50, m_Root->GetScrollY()) << "the top comes to the top edge";
    m_Root->ScrollPointIntoView(5, 995);
    EXPECT_EQ(895, m_Root->GetScrollY());
    m_Root->ScrollPointIntoView(CPoint { 5, 2000 });
    EXPECT_EQ(900, m_Root->GetScrollY()) << "clamped to the content";
}

TEST_F(JWindowScrolling, VisibleClientRectInScrolledClientCoordinates)
{
    m_Root = Make("root", 0, 0, 800, 600);
    CProbeWindow* window = Make("window", 100, 50, 200, 100);
    Add(m_Root, window);
    window->SetContentSize(200, 400);
    window->SetScrollPosition(0, 40);
    CRect out;
    ASSERT_TRUE(window->GetVisibleClientRect(1, 1, out));
    EXPECT_EQ(R(1, 41, 199, 139), out);

    // Cut on the left and at the top by the root: only the visible part, same coordinates.
    window->MoveTo(-50, -30);
    ASSERT_TRUE(window->GetVisibleClientRect(1, 1, out));
    EXPECT_EQ(R(50, 70, 199, 139), out);
    // Cut on the right.
    window->MoveTo(700, 0);
    ASSERT_TRUE(window->GetVisibleClientRect(2, 0, out));
    EXPECT_EQ(R(2, 40, 100, 140), out);
    // Only the inset strip would be visible: nothing is.
    window->MoveTo(799, 0);
    EXPECT_FALSE(window->GetVisibleClientRect(2, 0, out));
    window->MoveTo(900, 0);
    EXPECT_FALSE(window->GetVisibleClientRect(0, 0, out));
}

TEST_F(JWindowScrolling, WhichBarsAreShown)
{
    struct Case { int w, h, contentW, contentH; bool vertical, horizontal; };
    const Case cases[] = {
        { 200, 100, 180, 150, true, false },
        { 200, 100, 200, 150, true, true },     // the vertical bar leaves 185 pixels of width
        { 200, 100, 200, 105, true, true },     // 105 > 100 needs the vertical bar, then 215 > 200
        { 200, 100, 250, 90, true, true },      // the horizontal bar takes 15 of the 100 pixels
        { 200, 100, 250, 80, false, true },
        { 200, 100, 200, 100, false, false },
        { 40, 40, 40, 100, false, false },      // too low for a vertical bar
        { 40, 61, 40, 100, true, false },       // the horizontal bar is needed but cannot be shown
        { 40, 60, 40, 100, false, false },
        { 100, 20, 300, 20, false, false },     // 20 < 20 + 15: the vertical bar is needed too
        { 100, 40, 300, 10, false, true },
        { 40, 40, 300, 10, false, false },      // too narrow for a horizontal bar
        { 60, 60, 300, 300, false, false },     // both needed, too small for either
        { 61, 61, 300, 300, true, true },
    };
    for (const Case& c : cases) {
        CProbeWindow* w = Make("w", 0, 0, c.w, c.h);
        w->SetAutoScrollBars(true);
        w->SetContentSize(c.contentW, c.contentH);
        EXPECT_EQ(c.vertical, w->GetVerticalScrollBar() != nullptr) << c.w << "x" << c.h << " " << c.contentW << "x" << c.contentH;
        EXPECT_EQ(c.horizontal, w->GetHorizontalScrollBar() != nullptr) << c.w << "x" << c.h << " " << c.contentW << "x" << c.contentH;
        delete w;
    }
}

TEST_F(JWindowScrolling, BarsAreChildrenPlacedOnTheEdgesAndStayThereWhileScrolling)
{
    MakeScroller();
    m_Window->SetContentSize(400, 300);
    CJScrollBar* vertical = m_Window->GetVerticalScrollBar();
    CJScrollBar* horizontal = m_Window->GetHorizontalScrollBar();
    ASSERT_NE(nullptr, vertical);
    ASSERT_NE(nullptr, horizontal);
    EXPECT_EQ(m_Window, vertical->GetParent());
    EXPECT_EQ(m_Window, vertical->GetTarget());
    EXPECT_TRUE(vertical->IsVertical());
    EXPECT_FALSE(horizontal->IsVertical());
    EXPECT_EQ(200, m_Window->GetWidth()) << "the window does not grow for its bars";
    EXPECT_EQ(100, m_Window->GetHeight());
    EXPECT_EQ(185, m_Window->GetClientWidth());
    EXPECT_EQ(85, m_Window->GetClientHeight());
    EXPECT_EQ(R(185, 0, 200, 85), vertical->GetRect());
    EXPECT_EQ(R(0, 85, 185, 100), horizontal->GetRect());
    EXPECT_EQ(R(285, 50, 300, 135), vertical->GetAbsoluteRect());

    EXPECT_EQ(0.0f, vertical->GetMinimum());
    EXPECT_EQ(215.0f, vertical->GetMaximum()) << "content height - client height";
    EXPECT_EQ(215.0f, horizontal->GetMaximum()) << "content width - client width";
    EXPECT_EQ(10.0f, vertical->GetLineStep());

    m_Window->SetScrollPosition(30, 70);
    EXPECT_EQ(R(215, 70, 230, 155), vertical->GetRect()) << "moved with the scroll position";
    EXPECT_EQ(R(285, 50, 300, 135), vertical->GetAbsoluteRect()) << "fixed on the screen";
    EXPECT_EQ(R(100, 135, 285, 150), horizontal->GetAbsoluteRect());
    EXPECT_EQ(70.0f, vertical->GetValue());
    EXPECT_EQ(30.0f, horizontal->GetValue());

    // The bar scrolls its window.
    vertical->SetValue(100.0f, 0);
    EXPECT_EQ(100, m_Window->GetScrollY());
    EXPECT_EQ(R(285, 50, 300, 135), vertical->GetAbsoluteRect());
    horizontal->HandleMouseWheel(1, CPoint { 0, 0 });
    EXPECT_EQ(0, m_Window->GetScrollX()) << "30 - 120, clamped by the window";
}

TEST_F(JWindowScrolling, BarsGoWhenTheContentFitsAndTheScrollReturnsToZero)
{
    MakeScroller();
    CProbeWindow* child = Make("child", 10, 200, 20, 20);
    Add(m_Window, child);
    m_Window->SetContentSize(400, 300);
    m_Window->SetScrollPosition(50, 150);
    EXPECT_EQ(R(60, 100, 80, 120), child->GetAbsoluteRect());
    m_Window->SetContentSize(150, 90);
    EXPECT_EQ(nullptr, m_Window->GetVerticalScrollBar());
    EXPECT_EQ(nullptr, m_Window->GetHorizontalScrollBar());
    EXPECT_EQ(0, m_Window->GetScrollX());
    EXPECT_EQ(0, m_Window->GetScrollY());
    EXPECT_EQ(R(110, 250, 130, 270), child->GetAbsoluteRect()) << "the children follow";
    EXPECT_EQ(R(0, 0, 200, 100), m_Window->GetClipRect());
    EXPECT_EQ(child, m_Window->GetFirstChild());
    EXPECT_EQ(child, m_Window->GetLastChild()) << "the bars are no longer children";

    // Turning the bars off deletes them at once.
    m_Window->SetContentSize(400, 300);
    ASSERT_NE(nullptr, m_Window->GetVerticalScrollBar());
    m_Window->SetAutoScrollBars(false);
    EXPECT_EQ(nullptr, m_Window->GetVerticalScrollBar());
    EXPECT_EQ(nullptr, m_Window->GetHorizontalScrollBar());
    EXPECT_EQ(child, m_Window->GetLastChild());
    EXPECT_EQ(200, m_Window->GetClientWidth());
}

TEST_F(JWindowScrolling, BarsFollowTheWindowsSizeAndUpdate)
{
    MakeScroller();
    m_Window->SetContentSize(180, 300);
    CJScrollBar* vertical = m_Window->GetVerticalScrollBar();
    ASSERT_NE(nullptr, vertical);
    EXPECT_EQ(200.0f, vertical->GetMaximum());
    m_Window->SetSize(150, 200);
    EXPECT_EQ(vertical, m_Window->GetVerticalScrollBar()) << "kept, not rebuilt";
    ASSERT_NE(nullptr, m_Window->GetHorizontalScrollBar()) << "180 + 15 > 150";
    EXPECT_EQ(R(135, 0, 150, 185), vertical->GetRect());
    EXPECT_EQ(115.0f, vertical->GetMaximum());
    EXPECT_EQ(R(0, 185, 135, 200), m_Window->GetHorizontalScrollBar()->GetRect());

    // A deleted bar leaves no dangling pointer behind, and the next update brings a new one.
    delete m_Window->GetHorizontalScrollBar();
    EXPECT_EQ(nullptr, m_Window->GetHorizontalScrollBar());
    m_Window->Update(0.0f);
    EXPECT_NE(nullptr, m_Window->GetHorizontalScrollBar());
}

TEST_F(JWindowScrolling, AutomaticBarsDockBackOntoTheEdge)
{
    MakeScroller();
    m_Window->SetContentSize(400, 300);
    m_Window->SetScrollPosition(30, 70);
    CJScrollBar* vertical = m_Window->GetVerticalScrollBar();
    CJScrollBar* horizontal = m_Window->GetHorizontalScrollBar();
    ASSERT_NE(nullptr, vertical);
    ASSERT_NE(nullptr, horizontal);
    // Moved away, a bar docks at once: its top at the scroll position, its right edge on the
    // client area's edge, its height the client height, its range re-read from the window.
    vertical->SetRect(R(0, 0, 15, 40));
    EXPECT_EQ(R(200, 70, 215, 155), vertical->GetRect());
    EXPECT_EQ(200.0f, vertical->GetMaximum()) << "content height - window height";
    horizontal->SetRect(R(50, 0, 90, 15));
    EXPECT_EQ(R(30, 140, 215, 155), horizontal->GetRect());
    // The window's next update puts both back beside the client area with their ranges.
    m_Window->Update(0.0f);
    EXPECT_EQ(R(215, 70, 230, 155), vertical->GetRect());
    EXPECT_EQ(R(30, 155, 215, 170), horizontal->GetRect());
    EXPECT_EQ(215.0f, vertical->GetMaximum());
    // A bar already on the edge is left alone.
    vertical->SetRect(R(215, 0, 230, 10));
    EXPECT_EQ(R(215, 70, 230, 155), vertical->GetRect());

    // A free bar is left where it is put.
    CJScrollBar* free = new (__FILE__, __LINE__) CJScrollBar(m_Window, eScrollBarVertical);
    Add(m_Window, free);
    free->SetRect(R(0, 0, 15, 40));
    EXPECT_EQ(R(0, 0, 15, 40), free->GetRect());
}

TEST_F(JWindowScrolling, CornerBetweenTwoBarsIsFilledWithTheAlignedTexture)
{
    // A 16 x 16 texture whose every pixel tells its own coordinates.
    CFrame texture;
    texture.Create(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            texture.SetPixel(x, y, CPixelColor(x * 16, y * 16, 7, 255));
    m_Theme.m_pTexture = &texture;
    MakeScroller();
    m_Window->SetContentSize(400, 300);
    m_Window->SetScrollPosition(5, 9);
    COffsetClippedProxyFrame frame(&m_Screen);
    m_Root->Draw(&frame);

    // The corner is (285, 135) - (300, 150) on the screen, (190, 94) - (205, 109) in the
    // window's scrolled coordinates, which are also the texture's.
    for (const CPoint p : { CPoint { 285, 135 }, CPoint { 299, 149 }, CPoint { 291, 140 } }) {
        CPixelColor c;
        m_Screen.GetPixelColor(p.x, p.y, c);
        const int tx = (p.x - 100 + 5) & 15;
        const int ty = (p.y - 50 + 9) & 15;
        EXPECT_EQ(tx * 16, c.m_Red) << p.x << "," << p.y;
        EXPECT_EQ(ty * 16, c.m_Green) << p.x << "," << p.y;
        EXPECT_EQ(7, c.m_Blue);
    }
    CPixelColor outside;
    m_Screen.GetPixelColor(300, 150, outside);
    EXPECT_EQ(0, outside.m_Alpha) << "nothing beyond the window";

    // Without the bars there is no corner.
    m_Screen.Fill(CPixelColor(0, 0, 0, 0));
    m_Window->SetAutoScrollBars(false);
    m_Root->Draw(&frame);
    CPixelColor c;
    m_Screen.GetPixelColor(291, 140, c);
    EXPECT_EQ(0, c.m_Alpha);
    m_Theme.m_pTexture = nullptr;
}

} // namespace
