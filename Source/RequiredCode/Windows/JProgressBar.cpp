// The progress bar: the value and its fraction of the range, the text built from the format,
// and the drawing of the filled bar.
#include "JProgressBar.h"

#include "Font.h"
#include "OffsetClippedProxyFrame.h"

namespace {

// To the nearest whole number, halves away from zero.
int RoundHalfAway(float value)
{
    return int(value >= 0.0f ? value + 0.5f : value - 0.5f);
}

} // namespace

CJProgressBar::CJProgressBar(CJWindow* parent, float maximum)
    : CJProgressBar(parent, 0.0f, maximum)
{
}

CJProgressBar::CJProgressBar(CJWindow* parent, float minimum, float maximum)
    : CJWindow(parent, "~CJProgressBar"),
      m_Value(minimum),
      m_Fraction(0.0f),
      m_Minimum(minimum),
      m_Maximum(maximum)
{
    InitSize();
}

CJProgressBar::~CJProgressBar()
{
}

void CJProgressBar::InitSize()
{
    CFont* font = GetFont();
    if (!font)
        return;
    const int unit = GetUnit();
    SetSize(font->GetTextWidth(CJString("XXXXXXXXXXXX")) + 4 * unit + 2, font->GetLineHeight() + 4 * unit + 2);
}

void CJProgressBar::SetValue(float value)
{
    m_Value = value;
    // A range without extent has no fraction: the bar shows empty.
    const float extent = m_Maximum - m_Minimum;
    m_Fraction = extent != 0.0f ? (value - m_Minimum) / extent : 0.0f;
    if (m_Format.IsEmpty())
        return;
    SetText(m_Format);
    if (m_Text.Find("%g") >= 0) {
        m_Text.SubstituteFloat(m_Value);
        if (m_Text.Find("%g") >= 0)
            m_Text.SubstituteFloat(m_Maximum);
    }
    if (m_Text.Find("%d") >= 0) {
        m_Text.SubstituteInt(RoundHalfAway(m_Value));
        if (m_Text.Find("%d") >= 0)
            m_Text.SubstituteInt(RoundHalfAway(m_Maximum));
    }
}

int CJProgressBar::GetValueInt()
{
    return int(m_Value);
}

float CJProgressBar::GetValue()
{
    return m_Value;
}

void CJProgressBar::SetTextInt(int value)
{
    SetValue(float(value));
}

void CJProgressBar::Draw(COffsetClippedProxyFrame* frame)
{
    const int unit = GetUnit();
    const int width = GetWidth();
    const int height = GetHeight();
    const int track = width - 2;
    // Beyond the maximum the bar is full, below the minimum (or for a value that is no number)
    // empty.
    int filled = 0;
    const float scaled = float(track) * m_Fraction;
    if (scaled >= float(track))
        filled = track;
    else if (scaled > 0.0f)
        filled = int(scaled);
    if (filled < 0)
        filled = 0;

    CRect inner;
    inner.Set(1, 2 * unit + 2, 1 + filled, height - 2 * unit - 2);
    if (inner.left < inner.right && inner.top < inner.bottom)
        frame->FillRect(inner, m_ShadeColor);
    CRect outer;
    outer.Set(0, 2 * unit + 1, width, height - 2 * unit - 1);
    DrawBevelBox(GetFont(), frame, outer, 0, 15, 1);
    if (!m_Text.IsEmpty()) {
        if (CFont* font = GetFont())
            font->DrawText(frame, width / 2, (height - font->GetLineHeight()) / 2, m_Text, TEXT_ALIGN_CENTER);
    }
    CJWindow::Draw(frame);
}
