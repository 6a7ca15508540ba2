// The cross-fading text box.
#include "FadingTextControl.h"

#include "BlitType.h"
#include "Font.h"
#include "OffsetClippedProxyFrame.h"
#include "Rect.h"

#include <math.h>

namespace {

const float kDefaultFadeSeconds = 0.5f;

// Scales the opacity alone and keeps the colour: alpha 200 at factor 0.5 becomes 100, rounded to
// the nearest whole number.
CPixelColor WithScaledAlpha(const CPixelColor& color, float factor)
{
    return CPixelColor(color.m_Red, color.m_Green, color.m_Blue, int(lroundf(float(color.m_Alpha) * factor)));
}

} // namespace

CFadingTextControl::CFadingTextControl(CJWindow* parent)
    : CJStatic(parent), m_CurrentAlpha(0.0f), m_OutgoingAlpha(0.0f), m_FadeRate(1.0f / kDefaultFadeSeconds),
      m_BackgroundColor(0, 0, 0, 0), m_OutlineColor(0, 0, 0, 0)
{
}

CFadingTextControl::~CFadingTextControl()
{
}

void CFadingTextControl::SetText(const CJString& text)
{
    if (text.Compare(GetText()) == 0)
        return;
    // An empty current text leaves the outgoing one alone, so a text that was just cleared goes on
    // fading when a new one arrives. A change in the middle of a fade drops the older outgoing
    // text and carries the current opacity over, so that the text does not jump in brightness.
    if (!GetText().IsEmpty()) {
        m_OutgoingText = GetText();
        m_OutgoingAlpha = m_CurrentAlpha;
    }
    m_CurrentAlpha = 0.0f;
    CJStatic::SetText(text);
}

void CFadingTextControl::Update(float seconds)
{
    // At the default rate of 2 per second, a step of 0.1 seconds moves each opacity by 0.2.
    if (m_OutgoingAlpha > 0.0f) {
        m_OutgoingAlpha -= m_FadeRate * seconds;
        if (m_OutgoingAlpha <= 0.0f) {
            m_OutgoingAlpha = 0.0f;
            m_OutgoingText.Empty();
        }
    }
    if (m_CurrentAlpha < 1.0f) {
        m_CurrentAlpha += m_FadeRate * seconds;
        if (m_CurrentAlpha > 1.0f)
            m_CurrentAlpha = 1.0f;
    }
    CJStatic::Update(seconds);
}

void CFadingTextControl::DrawTextAt(COffsetClippedProxyFrame* frame, const CJString& text, float alpha)
{
    CFont* font = GetFont();
    CBlitType* blit = font ? font->GetBlitType() : nullptr;
    if (!blit)
        return;
    // The opacity belongs to the font's blit type rather than to this control, so it is put back
    // after drawing.
    const float saved = blit->GetAlpha();
    blit->SetAlpha(alpha);
    // The static text draws the window's text: lend it the text to draw, without the side effects
    // of a text change.
    const CJString current = m_Text;
    m_Text = text;
    CJStatic::Draw(frame);
    m_Text = current;
    blit->SetAlpha(saved);
}

void CFadingTextControl::Draw(COffsetClippedProxyFrame* frame)
{
    DrawBacking(frame);
    if (!m_OutgoingText.IsEmpty() && m_OutgoingAlpha > 0.0f)
        DrawTextAt(frame, m_OutgoingText, m_OutgoingAlpha);
    DrawTextAt(frame, GetText(), m_CurrentAlpha);
}

void CFadingTextControl::DrawBacking(COffsetClippedProxyFrame* frame)
{
    // The box takes the larger opacity instead of the sum. Halfway through a full change both
    // texts stand at 0.5, and so does the box.
    float a = 0.0f;
    if (!m_OutgoingText.IsEmpty() && m_OutgoingAlpha > 0.0f)
        a = m_OutgoingAlpha;
    // An empty current text does not count, so the box fades away together with the last text.
    if (!GetText().IsEmpty() && m_CurrentAlpha > a)
        a = m_CurrentAlpha;
    if (a <= 0.0f)
        return;
    CRect box;
    box.Set(0, 0, GetWidth(), GetHeight());
    if (m_BackgroundColor.m_Alpha != 0)
        frame->FillRect(box, WithScaledAlpha(m_BackgroundColor, a));
    if (m_OutlineColor.m_Alpha != 0)
        frame->DrawRectOutline(box, WithScaledAlpha(m_OutlineColor, a));
}
