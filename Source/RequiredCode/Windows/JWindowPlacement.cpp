// The coordinate model, the rectangle setters, the placement modes, growing to fit and the row
// operations.
#include "JWindow.h"

#include "Font.h"
#include "MouseState.h"

int CJWindow::GetUnit()
{
    CFont* font = GetFont();
    return font ? font->GetCharHeight() / 5 : 0;
}

void CJWindow::SetSpacing(int units)
{
    extern void SetDefaultTextSpacing(int8_t spacing);
    m_TextSpacing = int8_t(units * GetUnit());
    SetDefaultTextSpacing(m_TextSpacing);
}

void CJWindow::ComputeRects()
{
    m_ContentWidth = (m_pScrollState && m_pScrollState->m_ContentWidth) ? m_pScrollState->m_ContentWidth
                                                                        : m_Rect.GetWidth();
    m_ContentHeight = (m_pScrollState && m_pScrollState->m_ContentHeight) ? m_pScrollState->m_ContentHeight
                                                                          : m_Rect.GetHeight();
    if (m_pParent) {
        const int dx = m_pParent->m_AbsoluteRect.left - m_pParent->GetScrollX();
        const int dy = m_pParent->m_AbsoluteRect.top - m_pParent->GetScrollY();
        m_AbsoluteRect.Set(m_Rect.left + dx, m_Rect.top + dy, m_Rect.right + dx, m_Rect.bottom + dy);
        const CRect& pv = m_pParent->m_VisibleRect;
        CRect v;
        v.left = m_AbsoluteRect.left > pv.left ? m_AbsoluteRect.left : pv.left;
        v.top = m_AbsoluteRect.top > pv.top ? m_AbsoluteRect.top : pv.top;
        v.right = m_AbsoluteRect.right < pv.right ? m_AbsoluteRect.right : pv.right;
        v.bottom = m_AbsoluteRect.bottom < pv.bottom ? m_AbsoluteRect.bottom : pv.bottom;
        if (v.right <= v.left || v.bottom <= v.top)
            v = CRect();
        m_VisibleRect = v;
    } else {
        m_AbsoluteRect = m_Rect;
        m_VisibleRect = m_Rect;
    }
    const int ox = GetScrollX() - m_AbsoluteRect.left;
    const int oy = GetScrollY() - m_AbsoluteRect.top;
    m_ClipRect.Set(m_VisibleRect.left + ox, m_VisibleRect.top + oy, m_VisibleRect.right + ox,
                   m_VisibleRect.bottom + oy);
}

void CJWindow::SetRect(const CRect& rect)
{
    m_Rect = rect;
    ComputeRects();
    if (m_pScrollState && m_pScrollState->m_AutoScrollBars)
        UpdateScrollBars();
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling)
        child->SetRect(child->m_Rect);
}

const CRect& CJWindow::GetRect()
{
    return m_Rect;
}

void CJWindow::SetSize(int width, int height)
{
    CRect r = m_Rect;
    r.right = r.left + width;
    r.bottom = r.top + height;
    SetRect(r);
}

void CJWindow::MoveTo(int x, int y)
{
    SetRectXYWH(x, y, GetWidth(), GetHeight());
}

void CJWindow::SetX(int x)                  { MoveTo(x, m_Rect.top); }
void CJWindow::SetY(int y)                  { MoveTo(m_Rect.left, y); }
void CJWindow::SetWidth(int width)          { SetSize(width, GetHeight()); }
void CJWindow::SetHeight(int height)        { SetSize(GetWidth(), height); }

void CJWindow::SetRectXYWH(int x, int y, int width, int height)
{
    CRect r;
    r.Set(x, y, x + width, y + height);
    SetRect(r);
}

int CJWindow::GetClientWidth()
{
    int width = GetWidth() - GetClientOffsetX();
    if (m_pScrollState && m_pScrollState->m_pVerticalScrollBar)
        width -= 15;
    return width;
}

int CJWindow::GetClientHeight()
{
    int height = GetHeight() - GetClientOffsetY();
    if (m_pScrollState && m_pScrollState->m_pHorizontalScrollBar)
        height -= 15;
    return height;
}

void CJWindow::CenterInParentHorizontally()
{
    if (m_pParent)
        SetX((m_pParent->GetWidth() - GetWidth()) / 2);
}

void CJWindow::AlignToParentLeftMargin()
{
    if (m_pParent)
        SetX(m_pParent->m_OuterMargin);
}

void CJWindow::CenterVerticallyOn(CJWindow* other)
{
    const CRect& r = other->GetRect();
    SetY(r.top + (r.GetHeight() - GetHeight()) / 2);
}

void CJWindow::SizeToText(const char* text)
{
    CFont* font = GetFont();
    if (!font)
        return;
    const int width = font->GetTextWidthN(text, -1);
    if (GetWidth() > width)
        SetSize(width, GetHeight());
}

void CJWindow::Place(int mode, CJWindow* reference, int marginX, int marginY, unsigned flags)
{
    if (mode == ePlaceNone)
        return;
    CJWindow* parent = m_pParent;
    CJWindow* previous = GetPreviouslyAdded();
    if (mode == ePlaceBelowPrevious && !previous)
        mode = ePlaceClientTopLeft;

    const int unit = GetUnit();
    const int parentMargin = parent ? parent->m_OuterMargin : 0;
    const int parentSpacing = parent ? parent->m_Spacing : 0;
    int mx;
    if (marginX == kDefaultMargin) {
        if (mode == 1 || mode == 2 || mode == 3 || mode == 4 || mode == 23)
            mx = parentMargin;
        else if (mode == 9 || mode == 10 || mode == 19 || mode == 22)
            mx = 0;
        else
            mx = parentSpacing;
    } else {
        mx = (flags & ePlaceFlagPixels) ? marginX : marginX * unit;
    }
    int my;
    if (marginY == kDefaultMargin) {
        if (mode == 9 || mode == 10)
            my = parentSpacing;
        else if (mode == 22)
            my = 1;
        else
            my = mx;
    } else {
        my = (flags & ePlaceFlagPixels) ? marginY : marginY * unit;
    }

    const int p = parent ? parent->GetWidth() : 0;
    const int q = parent ? parent->GetHeight() : 0;
    const int cx = parent ? parent->GetClientOffsetX() : 0;
    const int cy = parent ? parent->GetClientOffsetY() : 0;
    const int vw = parent ? parent->m_VisibleRect.GetWidth() : 0;
    const int vh = parent ? parent->m_VisibleRect.GetHeight() : 0;
    int w = GetWidth();
    const int h = GetHeight();

    // These modes place relative to the sibling added before this window (not the one in front
    // of it in the child order, which activating a focusable child rotates).
    switch (mode) {
    case 8: case 10: case 12: case 14: case 16: case 18: case 21: case 25: case 27:
        reference = previous;
        break;
    default:
        break;
    }
    CRect R;
    if (reference)
        R = reference->GetRect();

    int x = m_Rect.left;
    int y = m_Rect.top;
    bool move = true;
    switch (mode) {
    case 1: x = cx + mx; y = cy + my; break;
    case 2: x = p - mx - w; y = cy + my; break;
    case 3: x = p - mx - w; y = my; break;
    case 4: x = p - mx - w; y = q - my - h; break;
    case 5:
        x = cx + mx;
        y = cy + my;
        if (flags & ePlaceFlagKeepInside) {
            x = w >= p ? 0 : (x < 0 ? 0 : (x > p - w ? p - w : x));
            y = h >= q ? 0 : (y < 0 ? 0 : (y > q - h ? q - h : y));
        }
        break;
    case 6:
        x = (vw - w) / 2;
        y = (vh - h) / 2;
        if (y + h > vh)
            y = vh - h;
        break;
    case 7: case 8: x = R.left; y = R.bottom + my; break;
    case 9: case 10: x = R.right - w + mx; y = R.bottom + my; break;
    case 11: case 12: x = (vw - w) / 2; y = R.bottom + my; break;
    case 13: case 14: x = R.right + mx; y = R.top; break;
    case 15: case 16: x = R.right + mx; y = R.top - (h - R.GetHeight()) / 2; break;
    case 17: case 18: x = R.right + mx; y = R.bottom - h; break;
    case 19:
        SetSize(w, q);
        x = p;
        y = 0;
        break;
    case 20: case 21: x = R.left - w - mx; y = R.top; break;
    case 22:
        PlaceAtMouse(mx, my);
        move = false;
        break;
    case 23: x = mx; y = q - my - h; break;
    case 24: case 25: x = R.left + (R.GetWidth() - w) / 2; y = R.top - h - my; break;
    case 26: case 27: x = R.left + (R.GetWidth() - w) / 2; y = R.top + (R.GetHeight() - h) / 2; break;
    default:
        move = false;
        break;
    }
    (void)w;
    if (move)
        MoveTo(x, y);
    if (!(flags & ePlaceFlagNoGrow) && parent)
        parent->GrowToFitChild(this, (flags & ePlaceFlagGrowExactly) ? 0 : kDefaultMargin);
}

void CJWindow::PlaceAtMouse(int mx, int my)
{
    CMouseState* mouse = GetMouseState();
    int px = 0;
    int py = 0;
    mouse->GetPosition(px, py);
    const int w = GetWidth();
    const int h = GetHeight();
    CJWindow* screen = GetScreenWindow();
    const int screenWidth = screen ? screen->GetWidth() : 800;
    const int screenHeight = screen ? screen->GetHeight() : 600;
    if (screenWidth - px < w && px - w >= 0)
        px -= w;
    if (screenHeight - py < h && py - h >= 0)
        py -= h;
    int x = px + mx;
    int y = py + my;
    const int startX = x;
    const int startY = y;
    if (m_pParent) {
        const int p = m_pParent->GetWidth();
        const int q = m_pParent->GetHeight();
        if (x + w > p)
            x = p - w;
        if (y + h > q)
            y = q - h;
    }
    if (x < 0)
        x = 0;
    if (y < 0)
        y = 0;
    MoveTo(x, y);
    if (x != startX || y != startY)
        mouse->SetPosition(x - mx, y - my);
}

void CJWindow::GrowToFitChild(CJWindow* child, int margin)
{
    const int m = margin == kDefaultMargin ? m_OuterMargin : margin * GetUnit();
    const CRect& r = child->GetRect();
    const int width = GetWidth() > r.right + m ? GetWidth() : r.right + m;
    const int height = GetHeight() > r.bottom + m ? GetHeight() : r.bottom + m;
    if (width != GetWidth() || height != GetHeight()) {
        SetSize(width, height);
        if (m_pParent)
            m_pParent->GrowToFitChild(this, kDefaultMargin);
    }
}

bool CJWindow::IsRectOccupied(const CRect& rect, CJWindow* except)
{
    for (CJWindow* child = m_pFirstChild; child; child = child->m_pNextSibling) {
        if (child == except)
            continue;
        if (child->HasChildren() && child->IsRectOccupied(rect, except))
            return true;
        if (child->m_AbsoluteRect == rect)
            return true;
    }
    return false;
}

void CJWindow::ArrangeRow(CJWindow* first, CJWindow* last, int leftInset, int alignBottom, int equalizeWidths,
                          int spacing)
{
    if (spacing == kDefaultRowSpacing)
        spacing = m_Spacing;
    if (equalizeWidths)
        EqualizeWidths(first, last);
    int total = 0;
    int count = 0;
    for (CJWindow* w = first; w; w = w->m_pNextSibling) {
        total += w->GetWidth();
        ++count;
        if (w == last)
            break;
    }
    total += spacing * (count - 1);
    int x = leftInset + (GetWidth() - leftInset - total) / 2;
    const int y = GetHeight() - first->GetHeight() - m_OuterMargin;
    for (CJWindow* w = first; w; w = w->m_pNextSibling) {
        w->MoveTo(x, alignBottom ? y : w->m_Rect.top);
        x += w->GetWidth() + spacing;
        if (w == last)
            break;
    }
}

void CJWindow::EqualizeWidths(CJWindow* first, CJWindow* last)
{
    unsigned widest = 0;
    for (CJWindow* w = first; w; w = w->m_pNextSibling) {
        if (unsigned(w->GetWidth()) > widest)
            widest = unsigned(w->GetWidth());
        if (w == last)
            break;
    }
    for (CJWindow* w = first; w; w = w->m_pNextSibling) {
        w->SetWidth(int(widest));
        if (w == last)
            break;
    }
}

void CJWindow::StretchRowToWidth(CJWindow* first, CJWindow* last, int width)
{
    const int extra = width - (last->m_Rect.right - first->m_Rect.left);
    if (extra <= 0)
        return;
    int n = 0;
    for (CJWindow* w = first; w; w = w->m_pNextSibling) {
        ++n;
        if (w == last)
            break;
    }
    const int share = extra / n;
    int shift = 0;
    for (CJWindow* w = first; w; w = w->m_pNextSibling) {
        const int grow = (w == last) ? extra - share * (n - 1) : share;
        w->SetRectXYWH(w->m_Rect.left + shift, w->m_Rect.top, w->GetWidth() + grow, w->GetHeight());
        shift += share;
        if (w == last)
            break;
    }
}
