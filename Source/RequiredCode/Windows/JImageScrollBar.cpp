// The image scroll bar: its layout from the arrow pictures and its drawing from the pictures.
#include "JImageScrollBar.h"

#include "BlitNormalWrapAny.h"
#include "BlitTrans.h"
#include "Frame.h"

CJImageScrollBar::CJImageScrollBar(CJWindow* parent, int orientation)
    : CJScrollBar(parent, orientation),
      m_pDecreaseNormal(nullptr),
      m_pDecreasePressed(nullptr),
      m_pIncreaseNormal(nullptr),
      m_pIncreasePressed(nullptr),
      m_pThumb(nullptr)
{
}

CJImageScrollBar::~CJImageScrollBar()
{
}

void CJImageScrollBar::SetDecreaseArrowImages(CFrame* normal, CFrame* pressed)
{
    m_pDecreaseNormal = normal;
    m_pDecreasePressed = pressed;
}

void CJImageScrollBar::SetIncreaseArrowImages(CFrame* normal, CFrame* pressed)
{
    m_pIncreaseNormal = normal;
    m_pIncreasePressed = pressed;
}

void CJImageScrollBar::SetThumbImage(CFrame* picture)
{
    m_pThumb = picture;
}

void CJImageScrollBar::LayoutParts()
{
    // The picture layout needs both normal arrows. With only one set the plain layout holds, and
    // DrawArrow still draws that picture in the plain arrow's place.
    if (!m_pDecreaseNormal || !m_pIncreaseNormal) {
        CJScrollBar::LayoutParts();
        return;
    }
    const int w = GetWidth();
    const int h = GetHeight();
    const int decreaseWidth = m_pDecreaseNormal->GetWidth();
    const int decreaseHeight = m_pDecreaseNormal->GetHeight();
    const int increaseWidth = m_pIncreaseNormal->GetWidth();
    const int increaseHeight = m_pIncreaseNormal->GetHeight();
    // The track is what the arrows leave along the bar: a vertical bar of 16 by 200 with arrows 16
    // high gets a track from 16 to 184 over its full width.
    if (IsVertical())
        m_TrackRect.Set(0, decreaseHeight, w, h - increaseHeight);
    else
        m_TrackRect.Set(decreaseWidth, 0, w - increaseWidth, h);
    m_DecreaseRect.Set(0, 0, decreaseWidth, decreaseHeight);
    // Anchored to the bottom right corner, so this arrow ends flush with the bar whatever its
    // picture's size.
    m_IncreaseRect.Set(w - increaseWidth, h - increaseHeight, w, h);
    // Comes last, once the track and both arrow rectangles hold their new values.
    UpdateThumb();
}

void CJImageScrollBar::DrawTrack(CFrameInterface*, const CRect&, const CPixelColor&, const CPixelColor&, int)
{
}

// The normal picture while raised, the pressed one (else the normal one) while held; the plain
// face with its glyph where no picture applies.
void CJImageScrollBar::DrawArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph, CFrame* normal,
                                 CFrame* pressed, int raised, bool increase)
{
    // A pressed picture without a normal one shows only while the arrow is held; raised, the plain
    // face returns. The fallbacks name CJScrollBar outright, since a virtual call would land in
    // the overrides below and come back here without end.
    CFrame* picture = (!raised && pressed) ? pressed : normal;
    if (picture)
        frame->BlitAt(picture, rect.left, rect.top, &CBlitTrans::SInstance());
    else if (increase)
        CJScrollBar::DrawIncreaseArrow(frame, rect, glyph, raised);
    else
        CJScrollBar::DrawDecreaseArrow(frame, rect, glyph, raised);
}

void CJImageScrollBar::DrawDecreaseArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph,
                                         int raised)
{
    DrawArrow(frame, rect, glyph, m_pDecreaseNormal, m_pDecreasePressed, raised, false);
}

void CJImageScrollBar::DrawIncreaseArrow(CFrameInterface* frame, const CRect& rect, const CJString& glyph,
                                         int raised)
{
    DrawArrow(frame, rect, glyph, m_pIncreaseNormal, m_pIncreasePressed, raised, true);
}

void CJImageScrollBar::DrawThumb(CFrameInterface* frame, const CRect& rect)
{
    if (!m_pThumb) {
        CJScrollBar::DrawThumb(frame, rect);
        return;
    }
    // An empty or inverted thumb rectangle has nothing to fill.
    if (rect.left >= rect.right || rect.top >= rect.bottom)
        return;
    // The source's top-left says where in the tile the fill starts: the tile's own corner.
    CRect source;
    // As large as the thumb rather than the tile, so the blit wraps round: a 16 by 8 tile on a 16
    // by 40 thumb is repeated five times.
    source.Set(0, 0, rect.GetWidth(), rect.GetHeight());
    CRect destination = rect;
    frame->Blit(m_pThumb, source, destination, &CBlitNormalWrapAny::SInstance());
}
