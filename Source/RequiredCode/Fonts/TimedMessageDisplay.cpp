#include "TimedMessageDisplay.h"

#include "BlitType.h"
#include "Font.h"
#include "FontList.h"
#include "FrameInterface.h"

namespace {

const float   kDefaultSeconds = 4.0f;       // what a duration of -1 stands for
const float   kFadeSeconds = 0.5f;          // the message fades out over its last half second
const int32_t kBackgroundMargin = 5;        // the box reaches this far beyond the lines

}  // namespace

CTimedMessageDisplay::CTimedMessageDisplay()
    : m_pFont(nullptr), m_TimeLeft(0.0f), m_Y(-1), m_LaidOut(false)
{
    m_Background.SetRGBAValid(0, 0, 0, 128);
}

void CTimedMessageDisplay::Show(float seconds, const CJString& text, int32_t y)
{
    if (text.IsBlank()) {
        m_TimeLeft = 0.0f;
        m_Message.Empty();
        m_Text.Empty();
        m_LaidOut = false;
        return;
    }
    m_TimeLeft = seconds == -1.0f ? kDefaultSeconds : seconds;
    m_Message = text;
    m_Text = text;
    m_Y = y;
    m_LaidOut = false;
    Layout();
}

void CTimedMessageDisplay::Update(float elapsedSeconds)
{
    m_TimeLeft -= elapsedSeconds;
    if (m_TimeLeft < 0.0f) {
        m_TimeLeft = 0.0f;
        m_Message.Empty();
        m_Text.Empty();
        m_LaidOut = false;
    }
}

void CTimedMessageDisplay::SetFont(CFont* font)
{
    if (font == m_pFont)
        return;
    m_pFont = font;
    m_LaidOut = false;
    Layout();
}

// Lines are broken to the area's width, so nothing can be laid out before the font and the area
// are known: a message shown earlier is laid out at the first draw.
void CTimedMessageDisplay::Layout()
{
    if (!m_pFont || m_Area.GetWidth() <= 0 || m_Message.IsEmpty())
        return;
    m_Text = m_pFont->InsertLineBreaks(m_Message, m_Area.GetWidth());
    const int32_t height = m_pFont->GetTextHeight(m_Text, 0);
    const int32_t width = m_pFont->GetMultiLineTextWidth(m_Text);
    const int32_t y = m_Y == -1 ? m_Area.GetHeight() / 2 : m_Y;
    m_TextRect.top = m_Area.top + y - height / 2;
    m_TextRect.bottom = m_TextRect.top + height;
    m_TextRect.left = m_Area.left + (m_Area.GetWidth() - width) / 2;
    m_TextRect.right = m_TextRect.left + width;
    m_LaidOut = true;
}

void CTimedMessageDisplay::Draw(CFrameInterface* frame)
{
    if (!m_pFont || m_TimeLeft <= 0.0f || !frame)
        return;
    if (m_Area.GetWidth() == 0) {
        frame->GetBounds(m_Area);
        m_LaidOut = false;
    }
    if (!m_LaidOut)
        Layout();
    if (!m_LaidOut)
        return;         // a frame without width has no room for a line

    const float fade = m_TimeLeft < kFadeSeconds ? m_TimeLeft * 2.0f : 1.0f;
    // The blend type is shared by every font that uses it: its own alpha comes back afterwards.
    CBlitType* blend = m_pFont->GetBlitType();
    const float previousAlpha = blend ? blend->GetAlpha() : 1.0f;
    if (blend)
        blend->SetAlpha(fade);

    CPixelColor background = m_Background;
    background.SetRGBAValid(m_Background.m_Red, m_Background.m_Green, m_Background.m_Blue,
                            int(float(m_Background.m_Alpha) * fade));
    CRect box = m_TextRect;
    box.Set(box.left - kBackgroundMargin, box.top - kBackgroundMargin,
            box.right + kBackgroundMargin, box.bottom + kBackgroundMargin);
    frame->FillRect(box, background);
    m_pFont->DrawMultiLineText(frame, (m_TextRect.left + m_TextRect.right) / 2, m_TextRect.top,
                               m_Text, 0, TEXT_ALIGN_CENTER);

    if (blend)
        blend->SetAlpha(previousAlpha);
}

CTimedMessageDisplay* GetBigWhiteTextDisplay()
{
    static CTimedMessageDisplay s_Display;
    s_Display.SetFont(GetFontList()->GetItemByName("Big White"));
    return &s_Display;
}
