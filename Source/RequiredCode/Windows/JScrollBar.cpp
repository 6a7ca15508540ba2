// The scroll bar: layout of its parts, the thumb from range and value, presses with their
// repeats, the thumb drag, the wheel, cursors, drawing, and the docking of a window's own bars.
#include "JScrollBar.h"

#include "BlitNormalWrapPow2.h"
#include "ColorTables.h"
#include "Font.h"
#include "Frame.h"
#include "OffsetClippedProxyFrame.h"
#include "Palette.h"

namespace {

// Laid over the track by DrawTrack on frames that are not 8-bit; an 8-bit frame takes the remap
// from GetControlShadeRemap instead.
const CPixelColor kTrackShade(0, 0, 0, 128);

// Cursor numbers by part (thumb, decrease, increase, page back, page forward).
const int kVerticalCursors[6] = { -1, 9, 15, 17, 16, 18 };
// Both tables are indexed directly by EScrollBarPart, so their order must follow that enum. Slot 0
// is eScrollPartNone, which GetCursorId answers before it looks here.
const int kHorizontalCursors[6] = { -1, 7, 19, 21, 20, 22 };

// Right and bottom edges are outside, so two parts that share an edge, such as an arrow and the
// track, never both claim the same pixel.
bool Contains(const CRect& r, const CPoint& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

} // namespace

// The amount only selects one of two ready tables: below 128 gives the darkening one, anything
// else the brightening one. The tables are static, so the returned reference stays valid, and they
// hold the palette as it was at the first call.
const CColorTable& GetControlShadeRemap(int amount)
{
    static CColorTable s_Darken;
    static CColorTable s_Brighten;
    static bool s_Built = false;
    if (!s_Built) {
        CColorTable& palette = GetGamePalette();
        BuildBrightnessRemap(s_Darken, palette, 80, 1, 255, 1, 255, nullptr);
        BuildBrightnessRemap(s_Brighten, palette, 200, 1, 255, 1, 255, nullptr);
        s_Built = true;
    }
    return amount < 128 ? s_Darken : s_Brighten;
}

// ---- construction -------------------------------------------------------------------------------

CJScrollBar::CJScrollBar(CJWindow* parent, int orientation)
    : CJWindow(parent, "~CJScrollBar"),
      m_Orientation(orientation),
      m_Minimum(0.0f),
      m_Maximum(1000.0f),
      m_Value(0.0f),
      m_LineStep(1.0f),
      m_PageStep(10.0f),
      m_PixelsPerUnit(0.0f),
      m_PressedPart(eScrollPartNone),
      m_pTarget(nullptr)
{
    // Inside the constructor this reaches the class's own SetSize, and so LayoutParts, which fills
    // the part rectangles before anything reads them. Orientation, range and value must therefore
    // already be initialised.
    if (IsVertical())
        SetSize(kScrollBarThickness, 415);
    else
        SetSize(415, kScrollBarThickness);
}

CJScrollBar::~CJScrollBar()
{
    // A window's automatic bar may be deleted by others (the window's own destructor, a caller
    // closing it): the window must not keep pointing at it.
    if (m_pParent) {
        if (CWindowScrollState* state = m_pParent->FindScrollState()) {
            if (state->m_pVerticalScrollBar == this)
                state->m_pVerticalScrollBar = nullptr;
            if (state->m_pHorizontalScrollBar == this)
                state->m_pHorizontalScrollBar = nullptr;
        }
    }
}

// Decided by whether the parent's scroll state points at this bar, not by a flag, so the answer
// changes as soon as those pointers do. The drawing uses it to choose how the texture is aligned.
bool CJScrollBar::IsAutomaticBar()
{
    if (!m_pParent)
        return false;
    const CWindowScrollState* state = m_pParent->FindScrollState();
    return state && (state->m_pVerticalScrollBar == this || state->m_pHorizontalScrollBar == this);
}

// ---- layout -------------------------------------------------------------------------------------

void CJScrollBar::LayoutParts()
{
    const int w = GetWidth();
    const int h = GetHeight();
    const int a = IsVertical() ? w : h;     // the arrows are square
    if (IsVertical())
        m_TrackRect.Set(0, a, w, h - a);
    else
        m_TrackRect.Set(a, 0, w - a, h);
    m_DecreaseRect.Set(0, 0, a, a);
    m_IncreaseRect.Set(w - a, h - a, w, h);
    // Has to come last, because the thumb is cut out of the track rectangle set above.
    UpdateThumb();
}

void CJScrollBar::UpdateThumb()
{
    m_ThumbRect = m_TrackRect;
    const float range = m_Maximum - m_Minimum;
    const int start = IsVertical() ? m_TrackRect.top : m_TrackRect.left;
    const int trackLength = IsVertical() ? m_TrackRect.GetHeight() : m_TrackRect.GetWidth();
    // An empty or inverted range has nothing to scroll: the thumb fills the track.
    if (!(range > 0.0f)) {
        // Zero also tells HandleMouseMove that there is no travel to drag along. The negated
        // comparison sends a range that is not a number here too.
        m_PixelsPerUnit = 0.0f;
        return;
    }
    const float length = float(trackLength);
    // The thumb takes the share of the track that the track has of range plus track. A vertical
    // bar 415 high has a track of 385; with the range 0 to 1000 that is 385 / 1385 * 385, cut to
    // 107 pixels.
    int thumbLength = int((length / (range + length)) * length);
    // A very long range would shrink the thumb to nothing, so at least 4 pixels are left to grab.
    if (thumbLength < 4)
        thumbLength = 4;
    // The travel is what the thumb leaves free, so this needs the final thumb length. With 385,
    // 107 and a range of 1000 it is 0.278 pixels per unit; value 100 then gives offset 27, and the
    // thumb runs from 42 to 149 below an arrow of 15.
    m_PixelsPerUnit = (length - float(thumbLength)) / range;
    const int offset = int((m_Value - m_Minimum) * m_PixelsPerUnit);
    if (IsVertical()) {
        m_ThumbRect.top = start + offset;
        m_ThumbRect.bottom = m_ThumbRect.top + thumbLength;
    } else {
        m_ThumbRect.left = start + offset;
        m_ThumbRect.right = m_ThumbRect.left + thumbLength;
    }
}

void CJScrollBar::SetSize(int width, int height)
{
    // The window must take the new size first, since LayoutParts reads it back through GetWidth
    // and GetHeight.
    CJWindow::SetSize(width, height);
    LayoutParts();
}

void CJScrollBar::SetRect(const CRect& rect)
{
    CJWindow::SetRect(rect);
    LayoutParts();
    // Docking applies only when the parent is also the target. Any other bar keeps the rectangle
    // it was given.
    CJWindow* parent = m_pParent;
    if (!parent || m_pTarget != parent)
        return;

    // A window's own bar stays on the edge of its client area while the content scrolls.
    const int sx = parent->GetScrollX();
    const int sy = parent->GetScrollY();
    CRect docked = m_Rect;
    bool lengthChanged = false;
    if (IsVertical()) {
        const int edge = parent->GetClientOffsetX() + parent->GetClientWidth() + sx;
        const int top = parent->GetClientOffsetY() + sy;
        const int length = parent->GetClientHeight();
        // A bar touching the edge from either side stays there: with the edge at 200, both 185 to
        // 200 and 200 to 215 are accepted. Only a bar that touches it with neither side is moved,
        // to lie just inside.
        if (docked.left != edge && docked.right != edge) {
            docked.left = edge - GetWidth();
            docked.right = edge;
        }
        lengthChanged = docked.GetHeight() != length;
        docked.top = top;
        docked.bottom = top + length;
    } else {
        const int edge = parent->GetClientOffsetY() + parent->GetClientHeight() + sy;
        const int left = parent->GetClientOffsetX() + sx;
        const int length = parent->GetClientWidth();
        // The same rule turned on its side: the bar may lie above or below the bottom edge, and is
        // otherwise moved to end on it.
        if (docked.top != edge && docked.bottom != edge) {
            docked.top = edge - GetHeight();
            docked.bottom = edge;
        }
        lengthChanged = docked.GetWidth() != length;
        docked.left = left;
        docked.right = left + length;
    }
    if (docked != m_Rect) {
        // Calls the base version, as this class's own SetRect would run the docking again from
        // within itself.
        CJWindow::SetRect(docked);
        LayoutParts();
    }
    // A new length means the client area was resized, so the range and the page step, which depend
    // on the window's size, are read again.
    if (lengthChanged)
        UpdateFromWindow(parent);
}

// ---- the value ----------------------------------------------------------------------------------

void CJScrollBar::ClampValue()
{
    // The minimum is tested last and so wins on an inverted range: with 0 to -50 the value ends at
    // 0. UpdateFromWindow relies on this for content narrower than its window.
    if (m_Value > m_Maximum)
        m_Value = m_Maximum;
    if (m_Value < m_Minimum)
        m_Value = m_Minimum;
}

// If the clamp moves the value, the target is not scrolled to match; a caller that needs that has
// to scroll it.
void CJScrollBar::SetRange(float minimum, float maximum)
{
    m_Minimum = minimum;
    m_Maximum = maximum;
    // The thumb follows the clamped value, never one outside the new range.
    ClampValue();
    UpdateThumb();
}

void CJScrollBar::SetValue(float value, int silent)
{
    // The request is compared before it is clamped. At a maximum of 1000, a request for 1010
    // leaves the value at 1000 but still notifies the parent and passes 1010 to the target.
    if (value == m_Value)
        return;
    m_Value = value;
    ClampValue();
    UpdateThumb();
    if (silent)
        return;
    // Target and orientation are copied first because the parent's handler may delete the bar;
    // after NotifyParent no member is read. The target itself must outlive the notification. The
    // handler already sees the new value, while the target has not scrolled yet.
    CJWindow* target = m_pTarget;
    const bool vertical = IsVertical();
    NotifyParent(eNotifyChanged);
    if (target) {
        // The target clamps the request to its own scroll range.
        if (vertical)
            target->SetScrollY(int(value));
        else
            target->SetScrollX(int(value));
    }
}

void CJScrollBar::UpdateFromWindow(CJWindow* window)
{
    if (!window)
        return;
    // A window without scroll state counts as having no content, 0 by 0.
    const CWindowScrollState* state = window->FindScrollState();
    const int contentWidth = state ? state->m_ContentWidth : 0;
    const int contentHeight = state ? state->m_ContentHeight : 0;
    const int width = window->GetWidth();
    const int height = window->GetHeight();
    if (IsVertical()) {
        // Content that has shrunk may end above the window's bottom. Content 500 high in a window
        // of 200 scrolled to 350 is asked back to 300, so that its end meets the bottom. This
        // comes before the range and value are read from the window.
        if (contentHeight != 0 && contentHeight < window->GetScrollY() + height)
            window->SetScrollPosition(window->GetScrollX(), contentHeight - height);
        if (contentHeight <= height) {
            // The empty range makes the thumb fill the track. The steps keep their earlier values
            // on this path.
            SetRange(0.0f, 0.0f);
            SetValue(0.0f, 0);
            return;
        }
        // The range is the part out of view: content of 500 in a window of 200 gives 0 to 300,
        // with a page of 200.
        SetRange(0.0f, float(contentHeight - height));
        // Silent, because the window already stands at this position and must not be told to
        // scroll to it again.
        SetValue(float(window->GetScrollY()), 1);
        m_PageStep = float(height);
    } else {
        // Content narrower than the window gives a maximum below 0; ClampValue then settles on 0
        // and the thumb fills the track, so no separate case is needed.
        SetRange(0.0f, float(contentWidth - width));
        SetValue(float(window->GetScrollX()), 1);
        m_PageStep = float(width);
    }
    m_LineStep = 10.0f;
}

bool CJScrollBar::ExcludeFromRect(CRect& rect, const CPoint& offset)
{
    // Shifted by the offset so that the bar and the caller's rectangle share one coordinate system
    // before they are compared.
    CRect b = m_AbsoluteRect;
    b.Set(b.left - offset.x, b.top - offset.y, b.right - offset.x, b.bottom - offset.y);
    if (!b.Intersects(rect))
        return false;
    // References into the caller's rectangle, so the assignments below change it in place, on the
    // axis across the bar.
    int32_t& nearEdge = IsVertical() ? rect.left : rect.top;
    int32_t& farEdge = IsVertical() ? rect.right : rect.bottom;
    const int low = IsVertical() ? b.left : b.top;
    const int high = IsVertical() ? b.right : b.bottom;
    // The near edge lies under the bar and moves just past it, but never beyond the far edge. With
    // a bar from 185 to 200, a rectangle from 190 to 300 starts at 201, while one from 187 to 195
    // becomes empty at 195.
    if (low <= nearEdge && nearEdge <= high) {
        const int moved = high + 1 < farEdge ? high + 1 : farEdge;
        const bool changed = moved != nearEdge;
        nearEdge = moved;
        return changed;
    }
    // The mirrored case: with the same bar, a rectangle from 0 to 190 ends at 184.
    if (low <= farEdge && farEdge <= high) {
        const int moved = low - 1 > nearEdge ? low - 1 : nearEdge;
        const bool changed = moved != farEdge;
        farEdge = moved;
        return changed;
    }
    // A bar lying wholly between the two edges would split the rectangle, so it is left as it was.
    return false;
}

// ---- mouse --------------------------------------------------------------------------------------

int CJScrollBar::HitTestPart(const CPoint& p) const
{
    // The thumb is tested before the track because it lies inside it. Whatever is left on the
    // track is beside the thumb, so comparing with its leading edge is enough to tell the two page
    // areas apart.
    if (Contains(m_DecreaseRect, p))
        return eScrollPartDecrease;
    if (Contains(m_IncreaseRect, p))
        return eScrollPartIncrease;
    if (Contains(m_ThumbRect, p))
        return eScrollPartThumb;
    if (!Contains(m_TrackRect, p))
        return eScrollPartNone;
    const bool after = IsVertical() ? p.y > m_ThumbRect.top : p.x > m_ThumbRect.left;
    return after ? eScrollPartPageForward : eScrollPartPageBack;
}

int CJScrollBar::HandleMouseDown(int button, const CPoint& point)
{
    if (button != 0)
        return 1;   // swallowed: no other button does anything on a bar
    const CPoint client { point.x - m_AbsoluteRect.left + GetScrollX(), point.y - m_AbsoluteRect.top + GetScrollY() };
    const int part = HitTestPart(client);
    float value = m_Value;
    switch (part) {
    case eScrollPartDecrease:       value -= m_LineStep; break;
    case eScrollPartIncrease:       value += m_LineStep; break;
    case eScrollPartPageBack:       value -= m_PageStep; break;
    case eScrollPartPageForward:    value += m_PageStep; break;
    case eScrollPartThumb:
        m_PressedPart = part;       // the drag follows the moves
        return 1;
    default:
        return 1;
    }
    m_PressedPart = part;
    // Held, the press comes back as a repeat at the pointer: arrows keep stepping, the track
    // keeps paging until the thumb arrives under the pointer, which makes it a thumb press.
    StartMouseRepeat(0, 0);
    // Comes last because the notification can run code that deletes the bar; no member is used
    // after it. Steps past an end are cut by the clamp in SetValue.
    SetValue(value, 0);
    return 1;
}

int CJScrollBar::HandleMouseUp(int button, const CPoint&)
{
    if (button != 0 || m_PressedPart == eScrollPartNone)
        return 0;
    m_PressedPart = eScrollPartNone;
    return 1;
}

int CJScrollBar::HandleMouseMove(const CPoint& point, const CPoint& delta, CSequence*& cursor)
{
    if (m_PressedPart != eScrollPartThumb)
        return CJWindow::HandleMouseMove(point, delta, cursor);
    cursor = GetCursorSequence(IsVertical() ? 10 : 8);
    // Relative to the current value, so a thumb stopped at an end follows the pointer again as
    // soon as it turns back. Without a positive range there is nothing to drag.
    if (m_PixelsPerUnit > 0.0f) {
        const int along = IsVertical() ? delta.y : delta.x;
        // Turns pixels into units, the inverse of UpdateThumb: at 0.278 pixels per unit, a move of
        // 5 pixels changes the value by about 18.
        if (along != 0)
            SetValue(m_Value + float(along) / m_PixelsPerUnit, 0);
    }
    return 1;
}

int CJScrollBar::HandleMouseWheel(int delta, const CPoint&)
{
    // A positive delta moves toward the minimum, twelve line steps for each unit of delta. With
    // the line step of 10 set by UpdateFromWindow, a delta of 1 subtracts 120.
    SetValue(m_Value - float(delta) * m_LineStep * 12.0f, 0);
    return 1;
}

int CJScrollBar::GetCursorId(const CPoint& point) const
{
    const int part = HitTestPart(point);
    if (part == eScrollPartNone)
        return -1;
    return IsVertical() ? kVerticalCursors[part] : kHorizontalCursors[part];
}

CSequence* CJScrollBar::GetCursor(const CPoint& point)
{
    const int id = GetCursorId(point);
    return id < 0 ? CJWindow::GetCursor(point) : GetCursorSequence(id);
}

// ---- drawing ------------------------------------------------------------------------------------

void CJScrollBar::DrawButtonFace(CFrameInterface* frame, const CRect& rect, int alignToParent,
                                 const CJString* glyph, int raised)
{
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    if (!IsTransparent()) {
        if (CFrame* texture = GetWindowTexture()) {
            CRect destination = rect;
            // A pressed face loses its first row and column and its glyph moves by one pixel
            // below, so it looks pushed in.
            if (!raised) {
                destination.left += 1;
                destination.top += 1;
            }
            // The pattern starts at the face's corner, or continues the parent's background.
            const int sx = alignToParent ? destination.left + m_Rect.left : 0;
            // Adding the bar's own position turns the face's corner into parent coordinates: a
            // face at 40 in a bar at 100 samples the texture from 140.
            const int sy = alignToParent ? destination.top + m_Rect.top : 0;
            CRect source;
            source.Set(sx, sy, sx + destination.GetWidth(), sy + destination.GetHeight());
            frame->Blit(texture, source, destination, &CBlitNormalWrapPow2::SInstance());
        }
    }
    // Drawn after the texture, which would otherwise cover it.
    DrawBevelBox(GetFont(), frame, rect, raised, 15, 0);
    if (glyph && !glyph->IsEmpty()) {
        if (CFont* font = GetFont()) {
            const int shift = raised ? 0 : 1;
            font->DrawText(frame, rect.left + rect.GetWidth() / 2 + shift, rect.top + 2 + shift, *glyph,
                           TEXT_ALIGN_CENTER);
        }
    }
}

void CJScrollBar::DrawTrack(CFrameInterface* frame, const CRect& rect, const CPixelColor&, const CPixelColor&,
                            int raised)
{
    DrawButtonFace(frame, rect, !IsAutomaticBar(), nullptr, raised);
    // An 8-bit frame holds palette indices, so the shade is applied through a remap table rather
    // than by a translucent fill.
    if (frame->GetBitsPerPixel() == 8)
        frame->FillRectBlendLTRB(rect.left, rect.top, rect.right, rect.bottom, GetControlShadeRemap(80));
    else
        frame->FillRectLTRB(rect.left, rect.top, rect.right, rect.bottom, kTrackShade);
    // The shade has just covered the bevel from DrawButtonFace, so a sunken one is drawn again on
    // top.
    DrawBevelBox(GetFont(), frame, rect, 0, 15, 0);
}

void CJScrollBar::DrawDecreaseArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph, int raised)
{
    DrawButtonFace(frame, rect, !IsAutomaticBar(), &glyph, raised);
}

void CJScrollBar::DrawIncreaseArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph, int raised)
{
    DrawButtonFace(frame, rect, !IsAutomaticBar(), &glyph, raised);
}

void CJScrollBar::DrawThumb(CFrameInterface* frame, const CRect& rect)
{
    DrawButtonFace(frame, rect, !IsAutomaticBar(), nullptr, 1);
}

void CJScrollBar::Draw(COffsetClippedProxyFrame* frame)
{
    const CJString up(u"\u25B2");
    const CJString down(u"\u25BC");
    const CJString left(u"\u25C4");
    const CJString right(u"\u25BA");
    DrawTrack(frame, m_TrackRect, m_FocusBorderColor, m_HighlightColor, 0);
    // An arrow is raised unless it is the held part, so it looks pushed until the release, or
    // until a repeat lands on another part.
    DrawDecreaseArrow(frame, m_DecreaseRect, IsVertical() ? up : left, m_PressedPart != eScrollPartDecrease);
    DrawIncreaseArrow(frame, m_IncreaseRect, IsVertical() ? down : right,
                      m_PressedPart != eScrollPartIncrease);
    // After the track, which would otherwise paint over it.
    DrawThumb(frame, m_ThumbRect);
    CJWindow::Draw(frame);
}
