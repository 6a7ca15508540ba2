// Window texts with their '&' shortcut markers, the text conversions, the colour setters and the
// window settings kept in the settings store.
#include "JWindow.h"

#include "OptionsFile.h"

#include <stdlib.h>

static int ToUpper(int c)
{
    return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

void CJWindow::SetText(const CJString& text)
{
    m_Text.Empty();
    m_UnderlineStart = kNoUnderline;
    m_UnderlineLength = 0;
    m_ShortcutLetter = 0;
    if (text.IsEmpty())
        return;
    m_Text = text;
    if (!m_ParseAmpersand)
        return;
    const int i = m_Text.Find(uint16_t('&'));
    if (i < 0)
        return;
    m_UnderlineStart = i;
    m_Text.Delete(unsigned(i), 1);
    if (m_Text.GetAtChecked(unsigned(i)) == 1)
        m_Text.Delete(unsigned(i), 1);
    const int j = m_Text.Find(uint16_t('&'), unsigned(i));
    if (j < 0) {
        m_UnderlineLength = 1;
        m_ShortcutLetter = uint8_t(ToUpper(m_Text.GetAtChecked(unsigned(i))));
    } else {
        m_UnderlineLength = uint8_t(j - i);
        m_Text.Delete(unsigned(j), 1);
    }
}

void CJWindow::SetTextFromCString(const char* text)
{
    SetText(CJString(text));
}

void CJWindow::ClearText()
{
    SetText(CJString());
}

int CJWindow::SetTextString(const CJString& text)
{
    SetText(text);
    return 0;
}

void CJWindow::SetTextConverted(int character)
{
    SetText(CJString(uint16_t(character & 0xFF), 1));
}

const char* CJWindow::GetTextCString()      { return m_Text.GetText(); }
const CJString& CJWindow::GetText()         { return m_Text; }
CFont* CJWindow::GetFont()                  { return m_pFont; }
void CJWindow::SetFont(CFont* font)         { m_pFont = font; }

const char* CJWindow::GetSettingsName() const
{
    return m_HasSettingsName ? m_SettingsName.GetText() : nullptr;
}

int CJWindow::GetTextAsInt()
{
    // atoi's rules, on 8-bit and 16-bit characters alike. The text is read through GetText, so
    // a control that keeps its text in a child answers with the child's.
    const CJString& text = GetText();
    const unsigned length = text.GetLength();
    unsigned i = 0;
    while (i < length) {
        const uint16_t c = text.GetAt(i);
        if (c != ' ' && (c < 9 || c > 13))
            break;
        ++i;
    }
    bool negative = false;
    if (i < length && (text.GetAt(i) == '-' || text.GetAt(i) == '+')) {
        negative = text.GetAt(i) == '-';
        ++i;
    }
    unsigned value = 0;
    for (; i < length; ++i) {
        const uint16_t c = text.GetAt(i);
        if (c < '0' || c > '9')
            break;
        value = value * 10u + unsigned(c - '0');
    }
    return negative ? int(0u - value) : int(value);
}

float CJWindow::GetTextAsFloat()
{
    const CJString& text = GetText();
    char narrow[256];
    const unsigned length = text.GetLength() < 255 ? text.GetLength() : 255;
    for (unsigned i = 0; i < length; ++i)
        narrow[i] = char(text.GetAt(i) & 0xFF);
    narrow[length] = 0;
    return float(atof(narrow));
}

void CJWindow::SetTextInt(int value)
{
    CJString text;
    text.AppendInt(value, 0, 0);
    SetText(text);
}

void CJWindow::SetTextFloat(float value)
{
    CJString text;
    text.AppendFloat(value, 0, 0, 0);
    SetText(text);
}

// ---- colours --------------------------------------------------------------------------------------

void CJWindow::SetTextColor(int red, int green, int blue)           { m_TextColor.SetRGBAValid(red, green, blue, 255); }
void CJWindow::SetTextColorRecord(const CPixelColor& color)         { m_TextColor = color; }
const CPixelColor& CJWindow::GetTextColor()                         { return m_TextColor; }
void CJWindow::SetBackgroundColor(int red, int green, int blue)     { m_BackgroundColor.SetRGBAValid(red, green, blue, 255); }
void CJWindow::SetHighlightColor(const CPixelColor& color)          { m_HighlightColor = color; }
const CPixelColor& CJWindow::GetHighlightColor()                    { return m_HighlightColor; }
void CJWindow::SetFocusBorderColor(int red, int green, int blue)    { m_FocusBorderColor.SetRGBAValid(red, green, blue, 255); }
void CJWindow::SetShadeColor(int red, int green, int blue)          { m_ShadeColor.SetRGBAValid(red, green, blue, 255); }
void CJWindow::SetBorderColor(int red, int green, int blue)         { m_BorderColor.SetRGBAValid(red, green, blue, 255); }

// ---- window settings ------------------------------------------------------------------------------

static const int kScreenWidth = 800;     // the screen is always 800 x 600
static const int kScreenHeight = 600;
// A stored window size beyond this many screens is damage.
static const int kMaxScreensOfSize = 4;

void CJWindow::LoadWindowSettings(const char* name, int withSize)
{
    const CJString section(name ? CJString(name) : m_Text);
    m_SettingsName = section;
    m_HasSettingsName = 1;
    m_SettingsWithSize = withSize;

    // Without a settings file every value is its default.
    const char* file = GetWindowSettingsFileName();
    auto read = [&](const char* key, int defaultValue) {
        return file ? ReadSettingInt(file, section.GetText(), key, defaultValue) : defaultValue;
    };

    int screenWidth = kScreenWidth;
    int screenHeight = kScreenHeight;
    if (CJWindow* screen = GetScreenWindow()) {
        screenWidth = screen->GetWidth();
        screenHeight = screen->GetHeight();
    }
    if (withSize) {
        const int width = read("Width", GetWidth());
        const int height = read("Height", GetHeight());
        // A size of many screens is no size a window had (a hand edit, a damaged file): it would
        // put the window's controls out of reach, so the current size stays, and that is said.
        const int64_t widest = int64_t(kMaxScreensOfSize) * screenWidth;
        const int64_t highest = int64_t(kMaxScreensOfSize) * screenHeight;
        if (width > widest || height > highest) {
            const bool wide = width > widest;
            CJString stored, used;
            stored.Format("%d", wide ? width : height);
            used.Format("%d", wide ? GetWidth() : GetHeight());
            ReportUnusableSetting(wide ? "Width" : "Height", stored.GetText(), used.GetText());
        } else if (width > 0 && height > 0) {
            SetSize(width, height);
        }
    }
    // Sums with the size are taken in 64 bits: a stored position may lie at either end of int.
    int64_t x = read("Position X", m_Rect.left);
    int64_t y = read("Position Y", m_Rect.top);
    const int show = read("Show Window", m_Visible);
    const int transparent = read("Transparent Window", m_Transparent);
    SetTransparent(transparent ? 1 : 0);

    const int64_t width = GetWidth();
    const int64_t height = GetHeight();
    if (!m_pParent) {
        if (x + width < 0)
            x = 0;
        if (x > screenWidth - 1)
            x = screenWidth - width;
        if (y + height < 0)
            y = 0;
        if (y > screenHeight - 1)
            y = screenHeight - height;
    } else {
        const CRect& abs = m_pParent->m_AbsoluteRect;
        const CRect& vis = m_pParent->m_VisibleRect;
        if (x + abs.left > vis.right)
            x = vis.right - abs.left - width;
        if (x + width + abs.left < vis.left)
            x = vis.left - abs.left;
        if (y + abs.top > vis.bottom)
            y = vis.bottom - abs.top - height;
        if (y + height + abs.top < vis.top)
            y = vis.top - abs.top;
    }
    if (x != m_Rect.left || y != m_Rect.top)
        MoveTo(int(x), int(y));
    if ((show != 0) != (m_Visible != 0))
        Show(show != 0, 1);
    if (m_pParent) {
        while (m_pParent->IsRectOccupied(m_AbsoluteRect, this))
            MoveTo(m_Rect.left + 10, m_Rect.top + 10);
    }
}

void CJWindow::SaveWindowSettings(const char* name, int withSize)
{
    const char* file = GetWindowSettingsFileName();
    if (!file)
        return;
    const CJString section(name ? CJString(name) : m_Text);
    const char* s = section.GetText();
    if (withSize) {
        WriteSettingInt(file, s, "Width", GetWidth());
        WriteSettingInt(file, s, "Height", GetHeight());
    }
    WriteSettingInt(file, s, "Position X", m_Rect.left);
    WriteSettingInt(file, s, "Position Y", m_Rect.top);
    WriteSettingInt(file, s, "Show Window", m_Visible);
    WriteSettingInt(file, s, "Transparent Window", m_Transparent);
}
