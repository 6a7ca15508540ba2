// The slider: its range and step, the thumb geometry, dragging, keys, wheel, cursors, the focus
// outline around the thumb and the drawing, faded while disabled or dimmed.
#include "JSlider.h"

#include "BlitBlackBias.h"
#include "BlitNormalWrapPow2.h"
#include "BlitTrans.h"
#include "Font.h"
#include "Frame.h"
#include "JScrollBar.h"
#include "OffsetClippedProxyFrame.h"

namespace {

// Typed key codes the slider answers.
const int kKeyHome = 5;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kKeyEnd = 14;

const int kCursorOverThumb = 7;
const int kCursorOverTrack = 2;
const int kCursorDragging = 8;

// The toolkit's strong shading, at full strength or halved for a faded slider.
struct CShading
{
    CPixelColor m_Light;
    CPixelColor m_Dark;
};

CShading StrongShading(bool faded)
{
    CShading s;
    s.m_Light.SetRGBAValid(255, 255, 255, faded ? 24 : 48);
    s.m_Dark.SetRGBAValid(0, 0, 0, faded ? 80 : 160);
    return s;
}

// A strong bevel one unit deep in the given shading; on 8-bit frames the toolkit's own remaps
// do it (they have no faded form).
void DrawStrongBevel(CFont* font, CFrameInterface* frame, const CRect& rect, int raised, const CShading& shading)
{
    const int unit = font ? font->GetCharHeight() / 5 : 0;
    // A missing font, or one less than 5 high, gives unit 0 and the loop below would draw no ring
    // at all. A character height of 12 gives two rings.
    if (frame->GetBitsPerPixel() == 8 || unit <= 0) {
        CJWindow::DrawBevelBox(font, frame, rect, raised, 15, 1);
        return;
    }
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    // The light falls from the top left; a sunken box swaps the two colours.
    const CPixelColor& topLeft = raised ? shading.m_Light : shading.m_Dark;
    const CPixelColor& bottomRight = raised ? shading.m_Dark : shading.m_Light;
    CRect r = rect;
    for (int ring = 0; ring < unit; ++ring) {
        frame->FillRectLTRB(r.left, r.top, r.right, r.top + 1, topLeft);
        frame->FillRectLTRB(r.left, r.top, r.left + 1, r.bottom, topLeft);
        // The right and bottom edges leave out pixels already covered by the others, so the
        // translucent colours do not blend twice at the top right, bottom left or bottom right
        // corner.
        frame->FillRectLTRB(r.right - 1, r.top + 1, r.right, r.bottom - 1, bottomRight);
        frame->FillRectLTRB(r.left + 1, r.bottom - 1, r.right, r.bottom, bottomRight);
        // The next ring is 2 smaller each way, so a side of 1 or 2 has no room left for it, while
        // a side of 3 still leaves 1.
        if (r.GetWidth() < 3 || r.GetHeight() < 3)
            break;
        r.Set(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    }
}

} // namespace

CJSlider::CJSlider(CJWindow* parent, uint32_t count, uint32_t step)
    : CJWindow(parent, "~CJSlider"),
      m_Dimmed(0),
      m_Value(0),
      m_Count(0),
      m_Step(0)
{
    SetRange(count, step);
    m_Border = 1;
    m_TabStop = 1;
    if (CFont* font = GetFont()) {
        const int unit = GetUnit();
        SetSize(font->GetTextWidth(GetText()) + 4 * unit + 2, font->GetLineHeight() + 4 * unit + 2);
    }
}

CJSlider::~CJSlider()
{
}

void CJSlider::SetRange(uint32_t count, uint32_t step)
{
    m_Count = count;
    // A step of 0 asks for about a twentieth of the count, rounded: 100 gives 5. A count of 9
    // gives 0, which the next line raises to 1 so that the arrow keys still move the thumb.
    if (step == 0)
        step = (count + 10) / 20;
    m_Step = step ? step : 1;
}

// Positions run from 0 to count - 1 and the value is stored as given; OnMouseDrag clamps before it
// calls. It is stored before the notification, so a handler already reads the new one.
void CJSlider::SetValue(uint32_t value, int silent)
{
    const bool changed = value != m_Value;
    m_Value = value;
    if (changed && !silent)
        NotifyParent(eNotifyChanged);
}

uint32_t CJSlider::GetValue()
{
    return m_Value;
}

int CJSlider::IsDimmed()
{
    return m_Dimmed;
}

CRect CJSlider::GetThumbRect(int width, int height)
{
    CFont* font = GetFont();
    const uint32_t lineHeight = font ? uint32_t(font->GetLineHeight()) : 0;
    uint32_t left = 0;
    // Spreads the positions over the width left beside the thumb, rounded to the nearest pixel.
    // With width 221, line height 20 and 11 positions the travel is 200, so value 3 gives (600 +
    // 5) / 10 = 60 and the thumb covers 60 to 81. A count of 0 or 1 skips the division by count -
    // 1.
    if (m_Count > 1)
        left = (m_Value * (uint32_t(width) - lineHeight - 1) + (m_Count - 1) / 2) / (m_Count - 1);
    CRect r;
    r.Set(int(left), 0, int(left + lineHeight + 1), height);
    return r;
}

// ---- input --------------------------------------------------------------------------------------

int CJSlider::OnMouseDrag(const CPoint& point, const CPoint&, unsigned buttons, CSequence*& cursor)
{
    if (!(buttons & 1))
        return 0;
    cursor = GetCursorSequence(kCursorDragging);
    CFont* font = GetFont();
    // Signed and wide, so that a pointer left of the slider gives a negative result for the clamp
    // below instead of wrapping around.
    const int64_t lineHeight = font ? font->GetLineHeight() : 0;
    const int64_t track = GetWidth() - lineHeight - 1;
    const int64_t last = m_Count ? int64_t(m_Count) - 1 : 0;
    // The thumb's centre follows the pointer; the value snaps to the nearest position. A slider
    // too narrow for its thumb has no travel and stays at the start.
    int64_t value = 0;
    if (track > 0)
        value = ((point.x - m_AbsoluteRect.left - (lineHeight + 1) / 2) * last + track / 2) / track;
    if (value < 0)
        value = 0;
    if (value > last)
        value = last;
    SetValue(uint32_t(value), 0);
    return 1;
}

int CJSlider::HandleKeyDown(int key)
{
    // The base window gets the key first, and one it uses does not move the thumb.
    if (CJWindow::HandleKeyDown(key))
        return 1;
    const uint32_t last = m_Count ? m_Count - 1 : 0;
    uint32_t value;
    switch (key) {
    // Compared before subtracting, as the unsigned value would wrap below 0: from 3 with a step of
    // 5 it goes to 0.
    case kKeyLeft:  value = m_Step < m_Value ? m_Value - m_Step : 0; break;
    // The last step is shortened to end on the last position: from 97 with a step of 5 and a count
    // of 100 it goes to 99.
    case kKeyRight: value = m_Value + m_Step < m_Count ? m_Value + m_Step : last; break;
    case kKeyEnd:   value = last; break;
    case kKeyHome:  value = 0; break;
    default:
        return 0;
    }
    // A key at the end of the range is still reported as handled, but SetValue sends no
    // notification as nothing changed.
    SetValue(value, 0);
    return 1;
}

int CJSlider::HandleMouseWheel(int delta, const CPoint&)
{
    // Only the sign counts, so each call moves one step whatever the size of delta, and the base
    // window sees it as a key as well.
    return HandleKeyDown(delta < 1 ? kKeyLeft : kKeyRight);
}

int CJSlider::GetCursorId(const CPoint& point)
{
    if (point.x < 0 || point.y < 0 || point.x >= GetWidth() || point.y >= GetHeight())
        return -1;
    const CRect thumb = GetThumbRect(GetWidth(), GetHeight());
    const bool overThumb = thumb.left <= point.x && point.x < thumb.right && thumb.top <= point.y &&
                           point.y < thumb.bottom;
    return overThumb ? kCursorOverThumb : kCursorOverTrack;
}

CSequence* CJSlider::GetCursor(const CPoint& point)
{
    const int id = GetCursorId(point);
    return id < 0 ? CJWindow::GetCursor(point) : GetCursorSequence(id);
}

// ---- drawing ------------------------------------------------------------------------------------

void CJSlider::DrawFocusRect(CFrameInterface* frame, const CPixelColor& color)
{
    // Around the thumb rather than the whole control.
    CFont* font = GetFont();
    const int lineHeight = font ? font->GetLineHeight() : 0;
    const int thumbLeft = GetThumbRect(GetWidth(), GetHeight()).left;
    // Offset by m_Rect, so the outline is in the parent's coordinates. The thumb is one wider than
    // the line height, which makes + 2 one pixel of margin on the right, like the - 1 on the left.
    frame->DrawRectOutlineLTRB(m_Rect.left + thumbLeft - 1, m_Rect.top - 1, m_Rect.left + thumbLeft + lineHeight + 2,
                               m_Rect.bottom + 1, color);
}

void CJSlider::Draw(COffsetClippedProxyFrame* frame)
{
    const bool faded = !IsEnabledWithParent() || IsDimmed();
    CBlitType& trans = CBlitTrans::SInstance();
    CBlitType& blackBias = CBlitBlackBias::SBlackBias();
    // These blit objects are shared with other drawing, so their alpha is saved here and put back
    // at the end. A return in between would leave everything drawn later through them faded.
    const float transAlpha = trans.GetAlpha();
    const float blackBiasAlpha = blackBias.GetAlpha();
    if (faded) {
        trans.SetAlpha(0.4f);
        blackBias.SetAlpha(0.6f);
    }
    const CShading shading = StrongShading(faded);
    CFont* font = GetFont();
    const int unit = GetUnit();
    const int width = GetWidth();
    const int height = GetHeight();

    CRect groove;
    groove.Set(0, 2 * unit + 1, width, height - 2 * unit - 1);
    DrawStrongBevel(font, frame, groove, 0, shading);

    // A dark row with a light one below it looks like a cut line: at height 30 these are rows 15
    // and 16.
    const int middle = int(unsigned(height) / 2);
    if (frame->GetBitsPerPixel() == 8) {
        frame->FillRectBlendLTRB(unit, middle, width - unit + 1, middle + 1, GetControlShadeRemap(80));
        frame->FillRectBlendLTRB(unit, middle + 1, width - unit + 1, middle + 2, GetControlShadeRemap(200));
    } else {
        frame->FillRectLTRB(unit, middle, width - unit + 1, middle + 1, shading.m_Dark);
        frame->FillRectLTRB(unit, middle + 1, width - unit + 1, middle + 2, shading.m_Light);
    }

    const CRect thumb = GetThumbRect(width, height);
    if (!IsTransparent()) {
        if (CFrame* texture = GetWindowTexture()) {
            // The texture is sampled at the thumb's own position, so its pattern stays fixed to
            // the slider while the thumb moves across it.
            CRect source = thumb;
            CRect destination = thumb;
            frame->Blit(texture, source, destination, &CBlitNormalWrapPow2::SInstance());
        }
    }
    DrawStrongBevel(font, frame, thumb, 1, shading);
    // Called before the alpha is restored, so whatever the base window draws through these blits
    // fades too.
    CJWindow::Draw(frame);

    if (faded) {
        trans.SetAlpha(transAlpha);
        blackBias.SetAlpha(blackBiasAlpha);
    }
}
