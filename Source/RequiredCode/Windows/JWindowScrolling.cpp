// Scrolling of a window's content: the scroll state made on demand, the scroll position clamped
// to the content, scrolling a rectangle into view, the visible client rectangle, and the
// automatic scroll bars that come and go as the content outgrows the window.
#include "JWindow.h"

#include "JScrollBar.h"
#include "TrackedAllocator.h"

CWindowScrollState* CJWindow::GetScrollState()
{
    if (!m_pScrollState)
        m_pScrollState = new (__FILE__, __LINE__) CWindowScrollState;
    return m_pScrollState;
}

void CJWindow::ReleaseScrollStateIfEmpty()
{
    const CWindowScrollState* s = m_pScrollState;
    if (s && !s->m_ScrollX && !s->m_ScrollY && !s->m_ContentWidth && !s->m_ContentHeight && !s->m_AutoScrollBars &&
        !s->m_pVerticalScrollBar && !s->m_pHorizontalScrollBar) {
        delete m_pScrollState;
        m_pScrollState = nullptr;
    }
}

CJScrollBar* CJWindow::GetVerticalScrollBar() const
{
    return m_pScrollState ? m_pScrollState->m_pVerticalScrollBar : nullptr;
}

CJScrollBar* CJWindow::GetHorizontalScrollBar() const
{
    return m_pScrollState ? m_pScrollState->m_pHorizontalScrollBar : nullptr;
}

void CJWindow::SetContentSize(int width, int height)
{
    CWindowScrollState* state = GetScrollState();
    const bool changed = state->m_ContentWidth != width || state->m_ContentHeight != height;
    state->m_ContentWidth = width;
    state->m_ContentHeight = height;
    // The content size, the children and the bars are brought up to date by the rectangle.
    if (changed)
        SetRect(m_Rect);
    ReleaseScrollStateIfEmpty();
}

void CJWindow::SetScrollPosition(int x, int y)
{
    CWindowScrollState* state = GetScrollState();
    if (state->m_ContentWidth && x + GetClientWidth() > state->m_ContentWidth)
        x = state->m_ContentWidth - GetClientWidth();
    if (state->m_ContentHeight && y + GetClientHeight() > state->m_ContentHeight)
        y = state->m_ContentHeight - GetClientHeight();
    state->m_ScrollX = x < 0 ? 0 : x;
    state->m_ScrollY = y < 0 ? 0 : y;
    SetRect(m_Rect);
    ReleaseScrollStateIfEmpty();
}

void CJWindow::SetScrollX(int x)
{
    if (x != GetScrollX())
        SetScrollPosition(x, GetScrollY());
}

void CJWindow::SetScrollY(int y)
{
    if (y != GetScrollY())
        SetScrollPosition(GetScrollX(), y);
}

// Vertical only, and measured against the window's full height: the callers are lists and texts
// whose windows have no caption.
void CJWindow::ScrollIntoView(const CRect& rect)
{
    if (rect.top < GetScrollY())
        SetScrollPosition(GetScrollX(), rect.top);
    const int scrollY = GetScrollY();
    const int height = GetHeight();
    if (rect.bottom <= scrollY + height && scrollY + height <= m_ContentHeight)
        return;
    const int newScrollY = rect.bottom - height;
    if (newScrollY != scrollY)
        SetScrollPosition(GetScrollX(), newScrollY);
}

void CJWindow::ScrollPointIntoView(int x, int y)
{
    CRect r;
    r.Set(x, y, x, y);
    ScrollIntoView(r);
}

void CJWindow::ScrollPointIntoView(const CPoint& point)
{
    ScrollPointIntoView(point.x, point.y);
}

void CJWindow::SetAutoScrollBars(bool on)
{
    CWindowScrollState* state = GetScrollState();
    state->m_AutoScrollBars = on ? 1 : 0;
    if (!on) {
        // Each bar's destructor clears its pointer in the state.
        delete state->m_pVerticalScrollBar;
        delete state->m_pHorizontalScrollBar;
    }
    ReleaseScrollStateIfEmpty();
}

bool CJWindow::GetVisibleClientRect(int insetX, int insetY, CRect& out)
{
    // The inset client area on screen, cut by what the ancestors leave visible.
    const int clientLeft = m_AbsoluteRect.left + GetClientOffsetX();
    const int clientTop = m_AbsoluteRect.top + GetClientOffsetY();
    CRect r;
    r.Set(clientLeft + insetX, clientTop + insetY, clientLeft + GetClientWidth() - insetX,
          clientTop + GetClientHeight() - insetY);
    const CRect& v = m_VisibleRect;
    if (r.left < v.left)
        r.left = v.left;
    if (r.top < v.top)
        r.top = v.top;
    if (r.right > v.right)
        r.right = v.right;
    if (r.bottom > v.bottom)
        r.bottom = v.bottom;
    if (r.left >= r.right || r.top >= r.bottom)
        return false;
    const int dx = GetScrollX() - clientLeft;
    const int dy = GetScrollY() - clientTop;
    out.Set(r.left + dx, r.top + dy, r.right + dx, r.bottom + dy);
    return true;
}

// Runs from Update and from SetRect while automatic bars are on. A bar is made when the content
// outgrows the window in its direction and the window can hold it; it goes, and the content
// returns to its start in that direction, when the content fits again.
void CJWindow::UpdateScrollBars()
{
    if (!m_pScrollState)
        return;
    const int W = GetWidth();
    const int H = GetHeight();
    const int CW = m_ContentWidth;
    const int CH = m_ContentHeight;
    const bool needVertical = CH > H || (CH <= H && H < CH + kScrollBarThickness && CW > W);
    const bool needHorizontal = CW + (needVertical ? kScrollBarThickness : 0) > W;
    const bool showVertical = needVertical && (needHorizontal ? (W > 30 && H > 60) : (W > 15 && H > 45));
    const bool showHorizontal = needHorizontal && (needVertical ? (H > 30 && W > 60) : (H > 15 && W > 45));

    bool scrollReset = false;
    for (int pass = 0; pass < 2; ++pass) {
        const bool vertical = pass == 0;
        const bool show = vertical ? showVertical : showHorizontal;
        CJScrollBar* bar = vertical ? GetVerticalScrollBar() : GetHorizontalScrollBar();
        if (show && !bar) {
            bar = new (__FILE__, __LINE__) CJScrollBar(this, vertical ? eScrollBarVertical : eScrollBarHorizontal);
            (vertical ? m_pScrollState->m_pVerticalScrollBar : m_pScrollState->m_pHorizontalScrollBar) = bar;
            AddChild(bar, ePlaceNone, nullptr, 0, 0, ePlaceFlagNoGrow | ePlaceFlagGrowExactly);
            bar->SetTarget(this);
            bar->UpdateFromWindow(this);
        } else if (!show && bar) {
            delete bar;
            int& coordinate = vertical ? m_pScrollState->m_ScrollY : m_pScrollState->m_ScrollX;
            scrollReset = scrollReset || coordinate != 0;
            coordinate = 0;
        }
        if (!m_pScrollState)
            return;     // a bar's update emptied the state: nothing left to place
    }
    if (scrollReset) {
        // The content moved back: this window's clip and its children's rectangles follow.
        ComputeRects();
        for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling)
            child->SetRect(child->GetRect());
    }

    // Placed in scrolled coordinates so that they stay put while the content scrolls. Each
    // step below may scroll this window and so re-enter: read the bars afresh every time.
    const int sx = GetScrollX();
    const int sy = GetScrollY();
    if (CJScrollBar* bar = GetVerticalScrollBar()) {
        CRect r;
        r.Set(W - kScrollBarThickness + sx, GetClientOffsetY() + sy, W + sx,
              (GetHorizontalScrollBar() ? H - kScrollBarThickness : H) + sy);
        if (r != bar->GetRect())
            bar->SetRect(r);
    }
    if (CJScrollBar* bar = GetHorizontalScrollBar()) {
        CRect r;
        r.Set(GetClientOffsetX() + sx, H - kScrollBarThickness + sy,
              (GetVerticalScrollBar() ? W - kScrollBarThickness : W) + sx, H + sy);
        if (r != bar->GetRect())
            bar->SetRect(r);
    }
    if (CJScrollBar* bar = GetVerticalScrollBar()) {
        const int maximum = CH - GetClientHeight();
        if (int(bar->GetMaximum()) != maximum || bar->GetMinimum() != 0.0f)
            bar->SetRange(0.0f, float(maximum));
        if (int(bar->GetValue()) != GetScrollY())
            bar->SetValue(float(GetScrollY()), 0);
    }
    if (CJScrollBar* bar = GetHorizontalScrollBar()) {
        const int maximum = CW - GetClientWidth();
        if (int(bar->GetMaximum()) != maximum || bar->GetMinimum() != 0.0f)
            bar->SetRange(0.0f, float(maximum));
        if (int(bar->GetValue()) != GetScrollX())
            bar->SetValue(float(GetScrollX()), 0);
    }
}
