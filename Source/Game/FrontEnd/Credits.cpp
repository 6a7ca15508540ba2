// The credits: reading "Credits.txt" into lines, placing them from the clock on every draw, and
// the window that shows them over the scene.
#include "Credits.h"

#include "BlitBlackBias.h"
#include "BlitTrans.h"
#include "Debug.h"
#include "File.h"
#include "FileFlags.h"
#include "Font.h"
#include "Frame.h"
#include "FontList.h"
#include "FrameList.h"
#include "LocalizedString.h"
#include "OffsetClippedProxyFrame.h"

#include <math.h>
#include <string.h>

namespace {

CLocalizedString s_CreditsText("Credits");

const float kScrollPixelsPerSecond = 20.0f;
const int32_t kLineGap = 2;                 // pixels between consecutive lines
const int kHeadingComponent = 156;
const int kCreditsWidth = 800;
const int kCreditsHeight = 600;
const int kControlWidthUnits = 320;
const int kControlHeightUnits = 200;
const int kControlInset = 2;

bool BeginsWith(const CJString& text, const char* prefix)
{
    return text.CompareN(prefix, unsigned(strlen(prefix))) == 0;
}

// The credits stand on the scene, not on a window's glass: the theme's font, dark for the light
// glass of the menus, cannot be read there. The data's font "Credits" is made for the scene;
// without one the window keeps its own.
CFont* FindSceneTextFont()
{
    CFontList* fonts = GetFontList();
    const int32_t index = fonts->FindIndex("Credits", -1);
    return index >= 0 ? fonts->GetItem(uint32_t(index)) : nullptr;
}

} // namespace

// ---- one line -----------------------------------------------------------------------------------

void CCreditLine::Set(const CJString& line, CFont* font)
{
    static const char kFramePrefix[] = "FRAME:";
    m_pFrame = nullptr;
    if (BeginsWith(line, kFramePrefix)) {
        m_Text = line.Mid(unsigned(sizeof(kFramePrefix) - 1));
        // The plain find: an unknown name is shown as text, never fatal.
        CFrameList* frames = GetFramesList();
        const int32_t index = frames->FindIndex(m_Text, -1);
        if (index >= 0)
            m_pFrame = frames->GetItem(uint32_t(index));
    } else {
        m_Text = line;
    }
    if (m_pFrame)
        m_Height = int32_t(m_pFrame->GetHeight());
    else
        m_Height = font ? font->GetPointSize() : 0;
}

// ---- the scroller -------------------------------------------------------------------------------

CCreditsScroller::CCreditsScroller(const char* fileName, CFont* font)
    : m_Origin(0.0), m_pFont(font), m_Speed(0.0f)
{
    SetSpeed(kScrollPixelsPerSecond);
    // Loaded into memory so that a 16-bit file reads the same from the disk as from an archive.
    CFile file;
    if (fileName && file.Open(fileName, FILE_READ | FILE_LOAD_INTO_MEMORY)) {
        CJString text;
        while (file.ReadLine(text)) {
            if (BeginsWith(text, "//"))
                continue;
            CCreditLine line;
            line.Set(text, font);
            Add(line);
        }
        file.Close();
    }
    Restart();
}

CCreditsScroller::~CCreditsScroller()
{
}

void CCreditsScroller::SetSpeed(float pixelsPerSecond)
{
    m_Speed = pixelsPerSecond / float(GetMicrosecondFrequency());
}

void CCreditsScroller::Restart()
{
    const double now = double(GetMicroseconds());
    if (GetCount() == 0 || m_Speed <= 0.0f)
        m_Origin = now;
    else
        m_Origin = now - double((*this)[0].m_Height) / double(m_Speed);
}

void CCreditsScroller::Draw(CFrameInterface* frame)
{
    if (!frame || GetCount() == 0)
        return;
    const int width = frame->GetWidth();
    const int height = frame->GetHeight();
    const int cx = width / 2;
    const double offset = round((double(GetMicroseconds()) - m_Origin) * double(m_Speed));
    int64_t y = int64_t(height) - int64_t(offset);

    const int64_t topEighth = height / 8;
    const int64_t bottomEighth = (7 * int64_t(height)) / 8;
    const double eighth = double(height) * 0.125;
    for (uint32_t i = 0; i < GetCount(); ++i) {
        const CCreditLine& line = (*this)[i];
        const int64_t bottom = y + line.m_Height;
        if (y <= height && bottom >= 0) {
            double alpha = 1.0;
            if (y < topEighth)
                alpha = double(y) / eighth;
            else if (bottom > bottomEighth)
                alpha = 1.0 - (double(bottom) - double(height) * 0.875) / eighth;
            if (!(alpha >= 0.0))
                alpha = 0.0;
            if (alpha > 1.0)
                alpha = 1.0;
            CBlitTrans::SInstance().SetAlpha(float(alpha));
            CBlitBlackBias::SBlackBias().SetAlpha(float(alpha));
            DrawLine(frame, line, cx, int(y), float(alpha));
        }
        y = bottom + kLineGap;
    }
    CBlitTrans::SInstance().SetAlpha(1.0f);
    CBlitBlackBias::SBlackBias().SetAlpha(1.0f);

    // y is now two pixels below the last line's bottom.
    if (y - kLineGap < 0)
        Restart();
}

void CCreditsScroller::DrawLine(CFrameInterface* frame, const CCreditLine& line, int cx, int y, float alpha)
{
    const CJString& text = line.m_Text;
    const int split = text.Find(uint16_t('~'));
    const bool underlinedRed = BeginsWith(text, "_");
    const bool underlinedGreen = !underlinedRed && BeginsWith(text, "+");
    if (split > 0) {
        if (m_pFont) {
            m_pFont->DrawText(frame, cx, y, text.Mid(0, unsigned(split)), TEXT_ALIGN_RIGHT);
            m_pFont->DrawText(frame, cx, y, text.Mid(unsigned(split)), TEXT_ALIGN_LEFT);
        }
    } else if (underlinedRed || underlinedGreen) {
        if (!m_pFont)
            return;
        const CJString heading = text.Mid(1);
        const int w = m_pFont->GetTextWidth(heading);
        const int lh = m_pFont->GetLineHeight();
        // A palette cannot blend: an 8-bit frame gets the colour darkened instead.
        int component = kHeadingComponent;
        int opacity = CBlitTrans::SInstance().GetAlphaByte();
        if (frame->GetBitsPerPixel() == 8) {
            component = int(lround(double(alpha) * kHeadingComponent));
            opacity = 255;
        }
        const CPixelColor color(underlinedRed ? component : 0, underlinedGreen ? component : 0, 0, opacity);
        frame->FillRectLTRB(cx - w / 2, y + lh + 1, cx + w / 2 + 1, y + lh + 2, color);
        m_pFont->DrawText(frame, cx, y, heading, TEXT_ALIGN_CENTER);
    } else if (line.m_pFrame) {
        CFrame* picture = line.m_pFrame;
        const int w = int(picture->GetWidth());
        const int h = int(picture->GetHeight());
        CRect source;
        source.Set(0, 0, w, h);
        CRect destination;
        destination.Set(cx - w / 2, y, cx - w / 2 + w, y + h);
        frame->Blit(picture, source, destination, &CBlitTrans::SInstance());
    } else if (m_pFont) {
        m_pFont->DrawText(frame, cx, y, text, TEXT_ALIGN_CENTER);
    }
}

// ---- the control --------------------------------------------------------------------------------

CJCreditsControl::CJCreditsControl(CJWindow* parent, int framed, const char* fileName)
    : CJWindow(parent), m_pScroller(nullptr), m_Framed(framed)
{
    // The parent's choice of font holds for the lines too.
    if (parent && parent->GetFont())
        SetFont(parent->GetFont());
    m_pScroller = new (__FILE__, __LINE__) CCreditsScroller(fileName, GetFont());
    const int unit = GetUnit();
    SetSize(kControlWidthUnits * unit, kControlHeightUnits * unit);
}

CJCreditsControl::~CJCreditsControl()
{
    delete m_pScroller;
    m_pScroller = nullptr;
}

void CJCreditsControl::Draw(COffsetClippedProxyFrame* frame)
{
    CRect area;
    if (!m_pScroller || !GetVisibleClientRect(kControlInset, kControlInset, area))
        return;
    CRect saved;
    frame->GetBounds(saved);
    CRect clip = area;
    frame->SetClipRect(clip);
    m_pScroller->Draw(frame);
    frame->SetClipRect(saved);
}

void CJCreditsControl::BroadcastShowState()
{
    CJWindow::BroadcastShowState();
}

// ---- the window ---------------------------------------------------------------------------------

CCreditsWindow::CCreditsWindow(CJWindow* parent, const char* fileName)
    : CMenuWindow(parent, s_CreditsText.GetString()), m_pCreditsControl(nullptr)
{
    if (CFont* font = FindSceneTextFont())
        SetFont(font);
    m_pCreditsControl = new (__FILE__, __LINE__) CJCreditsControl(this, 0, fileName);
    m_pCreditsControl->SetSize(kCreditsWidth, kCreditsHeight);
    AddChild(m_pCreditsControl, ePlaceClientTopLeft);
    g_bShowFocusMarks = 0;
}

CCreditsWindow::~CCreditsWindow()
{
    // The control is a child and goes with the window.
}

// Only the children: no frame skin, so the scene stays visible behind the text.
void CCreditsWindow::Draw(COffsetClippedProxyFrame* frame)
{
    CJWindow::Draw(frame);
}

int CCreditsWindow::HandleMouseDown(int, const CPoint&)
{
    RequestClose();
    return 1;
}

int CCreditsWindow::HandleKeyDown(int)
{
    RequestClose();
    return 1;
}

void OpenCredits(CMenuWindow* menu)
{
    if (!menu)
        return;
    menu->OpenSubMenu(new (__FILE__, __LINE__) CCreditsWindow(menu->GetParent(), "Credits.txt"), true);
}
