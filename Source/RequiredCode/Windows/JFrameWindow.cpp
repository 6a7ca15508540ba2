// Frame windows: the skin's background and caption around the children, moving by a free spot,
// resizing by the edges or the grip, and the caption buttons.
#include "JFrameWindow.h"

#include "Font.h"
#include "LocalizedString.h"
#include "MouseState.h"
#include "OffsetClippedProxyFrame.h"
#include "SkinTheme.h"
#include "WindowSkin.h"
#include "ScreenWindow.h"
#include "JButton.h"
#include "JCheckBox.h"

namespace {

// One string object is shared by every frame window; AddCloseButton hands its address to each
// close button's tool tip.
CLocalizedString s_CloseToolTip("Close");

// Cursor ids of the edges: resize over an edge, the next id while it is dragged.
const int kCursorHorizontalEdge = 7;
const int kCursorVerticalEdge = 9;
const int kCursorFallingDiagonal = 11;
const int kCursorRisingDiagonal = 13;

// The right and bottom edges are exclusive: a rectangle from 0 to 10 holds x = 9 but not x = 10.
bool Contains(const CRect& r, const CPoint& point)
{
    return r.left <= point.x && point.x < r.right && r.top <= point.y && point.y < r.bottom;
}

// The edge mask of an edge drag lives in the grip from the press to the release.
int GetHeldEdgeMask(CJResize* grip)
{
    // Without a grip the mask is 0, which OnMouseDrag takes as moving the window instead of
    // resizing it.
    return grip ? grip->GetEdgeMask() : 0;
}

void SetHeldEdgeMask(CJResize* grip, int mask)
{
    if (grip)
        grip->SetEdgeMask(mask);
}

} // namespace

CJFrameWindow::CJFrameWindow(CJWindow* parent)
    : CJSolidWindow(parent), m_MinimumWidth(0), m_MinimumHeight(0)
{
    Init();
}

CJFrameWindow::CJFrameWindow(CJWindow* parent, const CJString& title)
    : CJSolidWindow(parent, title), m_MinimumWidth(0), m_MinimumHeight(0)
{
    Init();
}

// Both constructors end here, after the base has stored the title that the sizing below measures.
// The control pointers are cleared before any sizing, since SetRect and PlaceCaptionButtons decide
// by them which controls exist.
void CJFrameWindow::Init()
{
    m_Draggable = 1;
    m_pCloseButton = nullptr;
    m_pResizeControl = nullptr;
    m_pTransparencyToggle = nullptr;
    m_pFrameSkin = nullptr;
    // Not drawn in any picture yet.
    m_BackgroundPicture = s_Picture - 1;
    // Without a theme the skin stays null, and the drawing and caption methods fall back to no
    // background, the window's own font and a caption height of 0. The skin gets a window still
    // under construction, so virtual calls made on it now reach this class's versions, not those
    // of a derived class.
    if (m_pSkinTheme)
        m_pFrameSkin = m_pSkinTheme->CreateFrameWindowSkin(this);

    CFont* font = GetFont();
    // The size is only ever raised to fit the title, never reduced.
    if (!m_Text.IsEmpty() && font) {
        const int width = font->GetTextWidth(m_Text);
        if (GetWidth() < width + 3)
            SetWidth(width + 3);
        if (GetHeight() < font->GetCharHeight())
            SetHeight(font->GetCharHeight());
    }
    SetSpacing(2);
    // The starting size becomes the minimum, but at least 10: a width of 120 gives 120, a width of
    // 9 gives 10. SetRect applies it only while there is a grip.
    m_MinimumWidth = GetWidth() > 9 ? unsigned(GetWidth()) : 10u;
    m_MinimumHeight = GetHeight() > 9 ? unsigned(GetHeight()) : 10u;
}

CJFrameWindow::~CJFrameWindow()
{
    // The skin belongs to this window. The screen's tool tip is hidden too, as it may be showing
    // the tip of a caption button that goes away with the window.
    delete m_pFrameSkin;
    m_pFrameSkin = nullptr;
    if (CJWindow* screen = GetScreenWindow())
        static_cast<CScreenWindow*>(screen)->HideToolTip();
}

// ---- drawing ------------------------------------------------------------------------------------

void CJFrameWindow::Draw(COffsetClippedProxyFrame* frame)
{
    // The order makes the layers: background, then children, then the skin's foreground on top.
    // The call names CJWindow and so passes over any drawing of CJSolidWindow; the skin supplies
    // the background instead.
    DrawSkinBackground(frame);
    CJWindow::Draw(frame);
    DrawSkinForeground(frame);
}

// The counter is unsigned, so the s_Picture - 1 stored by Init wraps to 4294967295 while the
// counter is 0 and still differs from it.
uint32_t CJFrameWindow::s_Picture = 0;

void CJFrameWindow::DrawSkinBackground(CFrameInterface* frame)
{
    if (!m_pFrameSkin)
        return;
    m_pFrameSkin->DrawBackground(frame);
    // The stamp holds for one picture only: set in picture 7, it stops matching when SStartPicture
    // moves the counter to 8, until the background is drawn again. Without a skin it is not set at
    // all.
    m_BackgroundPicture = s_Picture;
}

bool CJFrameWindow::GetOpaqueArea(CRect& area)
{
    // The skin is asked last, so area is left untouched when there is no skin or the background
    // was not drawn in this picture.
    return m_pFrameSkin && DrewBackgroundInPicture() && m_pFrameSkin->GetOpaqueArea(area);
}

void CJFrameWindow::DrawSkinForeground(CFrameInterface* frame)
{
    if (m_pFrameSkin)
        m_pFrameSkin->DrawForeground(frame);
}

CFont* CJFrameWindow::GetCaptionFont()
{
    return m_pFrameSkin ? m_pFrameSkin->GetCaptionFont() : GetFont();
}

int CJFrameWindow::GetClientOffsetY()
{
    return m_pFrameSkin ? m_pFrameSkin->GetCaptionHeight() : 0;
}

bool CJFrameWindow::IsActive()
{
    return HasFocus();
}

// ---- mouse --------------------------------------------------------------------------------------

int CJFrameWindow::HandleMouseDown(int button, const CPoint& point)
{
    // The base goes first, so a child under the mouse can take the press before the window claims
    // it for itself.
    if (CJWindow::HandleMouseDown(button, point))
        return 1;
    return Contains(m_AbsoluteRect, point) ? 1 : 0;
}

int CJFrameWindow::HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress)
{
    if (CJWindow::HandleMouseDoubleClick(button, point, alsoPress))
        return 1;
    if (!Contains(m_AbsoluteRect, point))
        return 0;
    // Nothing took the double click, so it is tried as a plain press. The base version is called
    // on purpose: this class's own returns 1 for any point inside, which would set alsoPress every
    // time.
    if (CJWindow::HandleMouseDown(button, point))
        alsoPress = true;
    return 1;
}

int CJFrameWindow::HandleMouseUp(int button, const CPoint& point)
{
    // A release, unlike a press, is not claimed merely for lying inside the window.
    return CJWindow::HandleMouseUp(button, point) ? 1 : 0;
}

// The zone is twice the unit wide. With a unit of 2, m is 4; in a window 200 by 100 the point (10,
// 3) hits the top edge, and as 10 <= 12 the left edge joins in, giving 2 | 1 = 3. The point (10,
// 10) is on no edge and gives 0, although it is near the corner.
int CJFrameWindow::HitTestResizeEdges(const CPoint& point)
{
    const int m = 2 * GetUnit();
    const int w = GetWidth();
    const int h = GetHeight();
    int mask = 0;
    if (point.x <= m)
        mask |= eResizeEdgeLeft;
    if (point.y <= m)
        mask |= eResizeEdgeTop;
    if (point.x >= w - m)
        mask |= eResizeEdgeRight;
    if (point.y >= h - m)
        mask |= eResizeEdgeBottom;
    // Near a corner both edges are grabbed, within three times the edge zone.
    const int horizontal = mask & (eResizeEdgeTop | eResizeEdgeBottom);
    // The corner bits are collected apart from mask, so an edge added for a corner cannot widen
    // the zone of another edge in turn.
    const int vertical = mask & (eResizeEdgeLeft | eResizeEdgeRight);
    int corner = 0;
    if (horizontal && point.x <= 3 * m)
        corner |= eResizeEdgeLeft;
    if (vertical && point.y <= 3 * m)
        corner |= eResizeEdgeTop;
    if (horizontal && point.x >= w - 3 * m)
        corner |= eResizeEdgeRight;
    if (vertical && point.y >= h - 3 * m)
        corner |= eResizeEdgeBottom;
    return mask | corner;
}

// Opposite corners share a diagonal. A mask outside these eight, such as 0, has no cursor, and
// callers must be ready for null.
CSequence* CJFrameWindow::GetEdgeCursor(int mask, bool dragging)
{
    int id;
    switch (mask) {
    case eResizeEdgeLeft:
    case eResizeEdgeRight:
        id = kCursorHorizontalEdge;
        break;
    case eResizeEdgeTop:
    case eResizeEdgeBottom:
        id = kCursorVerticalEdge;
        break;
    case eResizeEdgeLeft | eResizeEdgeTop:
    case eResizeEdgeRight | eResizeEdgeBottom:
        id = kCursorFallingDiagonal;
        break;
    case eResizeEdgeTop | eResizeEdgeRight:
    case eResizeEdgeLeft | eResizeEdgeBottom:
        id = kCursorRisingDiagonal;
        break;
    default:
        return nullptr;
    }
    return GetCursorSequence(dragging ? id + 1 : id);
}

CSequence* CJFrameWindow::GetCursor(const CPoint& point)
{
    if (!m_pResizeControl)
        return CJWindow::GetCursor(point);
    // While the left button is captured the grabbed edge decides, so the cursor stays the same
    // when the mouse runs ahead of the edge. Without the capture test, a mask left from an earlier
    // drag could count.
    const int held = (m_CaptureMask & 1) ? GetHeldEdgeMask(m_pResizeControl) : 0;
    const int mask = held ? held : HitTestResizeEdges(point);
    switch (mask) {
    // These are the four single edges and the four corners, 3 being left and top, 12 right and
    // bottom. They must match the cases of GetEdgeCursor.
    case 1: case 2: case 3: case 4: case 6: case 8: case 9: case 12:
        return GetEdgeCursor(mask, held != 0);
    default:
        return CJWindow::GetCursor(point);
    }
}

int CJFrameWindow::OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor)
{
    if (!(buttons & 1))
        return CJWindow::OnMouseDrag(point, delta, buttons, cursor);
    if (!(m_CaptureMask & 1)) {
        // The press: an edge grabbed here stays grabbed until the release.
        if (!Contains(m_AbsoluteRect, point))
            return 0;
        // The mask is written at each press, even when it is 0, so a press on a free spot does not
        // continue an earlier resize.
        if (m_pResizeControl) {
            CPoint local;
            // The hit test wants window coordinates, so the window's origin is taken off and the
            // scroll offset added.
            local.x = point.x - m_AbsoluteRect.left + GetScrollX();
            local.y = point.y - m_AbsoluteRect.top + GetScrollY();
            SetHeldEdgeMask(m_pResizeControl, HitTestResizeEdges(local));
        }
    }
    const int mask = GetHeldEdgeMask(m_pResizeControl);
    if (mask == 0) {
        if (!m_Draggable)
            return CJWindow::OnMouseDrag(point, delta, buttons, cursor);
        MoveTo(m_Rect.left + delta.x, m_Rect.top + delta.y);
        return 1;
    }
    if (CSequence* dragCursor = GetEdgeCursor(mask, true))
        cursor = dragCursor;
    // Only the grabbed edges follow the mouse: mask 3 with a delta of (5, -2) moves left by 5 and
    // top by -2, while right and bottom stay.
    CRect rect = m_Rect;
    if (mask & eResizeEdgeLeft)
        rect.left += delta.x;
    if (mask & eResizeEdgeRight)
        rect.right += delta.x;
    if (mask & eResizeEdgeTop)
        rect.top += delta.y;
    if (mask & eResizeEdgeBottom)
        rect.bottom += delta.y;
    CPoint mouse = point;
    ResizeByEdges(rect, mask, mouse);
    return 1;
}

// SetRect meets the minimum by pushing right and bottom outwards. With a minimum width of 100,
// dragging the left edge of 0..120 to 30 asks for 30..120 and gets 30..130. Then dw is 90 - 100 =
// -10, SetX moves the window to 20..120, and the right edge is back where it was.
void CJFrameWindow::ResizeByEdges(CRect& rect, int mask, CPoint& mouse)
{
    const CRect requested = rect;
    SetRect(requested);
    rect = m_Rect;
    // Nothing was refused, so the mouse may stay where it is.
    if (rect == requested)
        return;
    const int dw = requested.GetWidth() - rect.GetWidth();
    const int dh = requested.GetHeight() - rect.GetHeight();
    if (mask & eResizeEdgeLeft) {
        SetX(m_Rect.left + dw);
        mouse.x += dw;
    }
    if (mask & eResizeEdgeTop) {
        SetY(m_Rect.top + dh);
        mouse.y += dh;
    }
    // For the right and bottom edges the window is already in place and only the mouse is
    // corrected. A width of 90 raised to 100 gives dw = -10, so the mouse goes 10 to the right,
    // back to the edge.
    if (mask & eResizeEdgeRight)
        mouse.x -= dw;
    if (mask & eResizeEdgeBottom)
        mouse.y -= dh;
    rect = m_Rect;
    // Putting the mouse back on the edge keeps the two together for the next delta.
    GetMouseState()->SetPosition(mouse.x, mouse.y);
}

// ---- size and caption buttons -------------------------------------------------------------------

void CJFrameWindow::SetRect(const CRect& rect)
{
    CRect r = rect;
    if (m_pResizeControl) {
        // The casts keep the comparison signed. An edge dragged past its opposite gives a negative
        // width, which would pass as a huge number in an unsigned comparison.
        if (r.GetWidth() < int(m_MinimumWidth))
            r.right = r.left + int(m_MinimumWidth);
        if (r.GetHeight() < int(m_MinimumHeight))
            r.bottom = r.top + int(m_MinimumHeight);
    }
    CJWindow::SetRect(r);
    // The buttons hang on the corners, so they are placed only after the base has taken the new
    // rectangle.
    PlaceCaptionButtons();
}

void CJFrameWindow::PlaceToggleBesideCloseButton()
{
    // The toggle ends 5 short of the close button: with that at 185 and a toggle 13 wide, it goes
    // to 167. Unless both exist, nothing moves.
    if (m_pCloseButton && m_pTransparencyToggle)
        m_pTransparencyToggle->SetX(m_pCloseButton->GetRect().left - m_pTransparencyToggle->GetWidth() - 5);
}

void CJFrameWindow::PlaceCaptionButtons()
{
    if (m_pCloseButton)
        m_pCloseButton->Place(ePlaceTopRight, nullptr, 2, 2, ePlaceFlagNoGrow);
    if (m_pTransparencyToggle) {
        // The corner placement sets the height and is final when there is no close button;
        // otherwise the next call shifts the toggle left.
        m_pTransparencyToggle->Place(ePlaceTopRight, nullptr, 2, 2, ePlaceFlagNoGrow);
        PlaceToggleBesideCloseButton();
        m_pTransparencyToggle->SetChecked(IsTransparent());
    }
    if (m_pResizeControl)
        m_pResizeControl->Place(ePlaceBottomRight, nullptr, 1, 0, ePlaceFlagNoGrow);
}

void CJFrameWindow::AddCloseButton()
{
    if (m_pCloseButton)
        return;
    CJButton* button = new (__FILE__, __LINE__) CJButton(this, "X", nullptr);
    button->SetSize(13, 13);
    button->SetTabStop(false);
    button->SetToolTip(&s_CloseToolTip.GetString(), 1);
    m_pCloseButton = button;
    AddChild(button, ePlaceTopRight, nullptr, 2, 2, ePlaceFlagNoGrow);
}

void CJFrameWindow::AddResizeControl()
{
    if (m_pResizeControl)
        return;
    // The grip does more than its own corner: SetRect, GetCursor and OnMouseDrag test this
    // pointer, so adding it also turns on the minimum size and resizing by the edges.
    CJResize* grip = new (__FILE__, __LINE__) CJResize(this);
    m_pResizeControl = grip;
    AddChild(grip, ePlaceBottomRight, nullptr, 1, 0, ePlaceFlagNoGrow);
}

void CJFrameWindow::AddTransparencyToggle()
{
    if (m_pTransparencyToggle)
        return;
    CJToggleRadioButton* toggle = new (__FILE__, __LINE__) CJToggleRadioButton(this, CJString("T"), nullptr);
    toggle->SetSize(13, 13);
    toggle->SetTabStop(false);
    toggle->SetChecked(IsTransparent());
    const CJString tip("Transparent Background Toggle");
    toggle->SetToolTip(&tip, 1);
    m_pTransparencyToggle = toggle;
    AddChild(toggle, ePlaceTopRight, nullptr, 2, 2, ePlaceFlagNoGrow);
    PlaceToggleBesideCloseButton();
}

void CJFrameWindow::OnChildNotify(CJWindow* sender, int code)
{
    // Activations of the two caption buttons end here and are not passed to the base; every other
    // notification is.
    if (code == eNotifyActivated && sender) {
        if (m_pCloseButton && sender == m_pCloseButton) {
            OnCloseRequest();   // may delete this window: nothing may follow
            return;
        }
        if (m_pTransparencyToggle && sender == m_pTransparencyToggle) {
            SetTransparent(IsTransparent() ? 0 : 1);
            return;
        }
    }
    CJWindow::OnChildNotify(sender, code);
}
