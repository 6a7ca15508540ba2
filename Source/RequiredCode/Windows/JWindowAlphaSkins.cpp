// The alpha theme's skins: push buttons drawn with the theme's button borders, static texts in
// the theme's static-text font, and frame windows with the window border and a centred caption.
#include "JWindowAlphaTheme.h"

#include "BlitTrans.h"
#include "Font.h"
#include "Frame.h"
#include "FrameInterface.h"
#include "JButton.h"
#include "JFrameWindow.h"
#include "JStatic.h"
#include "Message.h"
#include "OffsetClippedProxyFrame.h"

// The function-local static runs the registration once, on the first call, so the start-up
// constant below and HandleMessage compare against the same number whichever of them asks first.
uint32_t GetRemoveButtonBorderMessageType()
{
    static const uint32_t s_Type = RegisterMessageType("Remove Button Border");
    return s_Type;
}

namespace {

// Registered at start-up, so that any owner of a button can send it by name.
[[maybe_unused]] const uint32_t s_RemoveButtonBorderType = GetRemoveButtonBorderMessageType();

// The rectangle starts at 0, 0 rather than at the window's position, because the skins draw in the
// window's own coordinates.
CRect WindowRect(CJWindow* window)
{
    CRect rect;
    rect.Set(0, 0, window->GetWidth(), window->GetHeight());
    return rect;
}

} // namespace

// ---- buttons ------------------------------------------------------------------------------------

CJWindowAlphaButtonSkin::CJWindowAlphaButtonSkin(CJButton* button, CJWindowAlphaTheme* theme)
    : CButtonSkin(button), m_pTheme(theme), m_BorderRemoved(false)
{
    // The button's own border is switched off because Draw paints the theme's border instead.
    // Without options the spacing keeps the value it had.
    button->SetBorder(false);
    if (CAlphaSkinData* options = theme->GetOptions())
        button->SetSpacing(options->m_SpaceAroundText);
}

// Returns true only for the border-removal message, so null and other types are reported as not
// handled. Nothing in this skin clears the flag again: once set, Draw skips the border for the
// rest of the skin's life.
bool CJWindowAlphaButtonSkin::HandleMessage(CMessage* message)
{
    if (!message || message->GetType() != GetRemoveButtonBorderMessageType())
        return false;
    m_BorderRemoved = true;
    m_pButton->SetTransparent(1);
    return true;
}

// Adds the text spacing plus one pixel on each side: text 60 wide and 14 high with spacing 4 gives
// 70 by 24. The extra pixel matches the 1 that Draw adds or subtracts when placing left- and
// right-aligned text. Without a font the size is left alone.
void CJWindowAlphaButtonSkin::SizeToText()
{
    CJButton* button = m_pButton;
    CFont* font = button->GetFont();
    if (!font)
        return;
    const CJString& text = button->GetText();
    const int w = font->GetMultiLineTextWidth(text);    // laid out without wrapping
    const int h = font->GetTextHeight(text, 2);
    const int p = button->GetTextSpacing();
    button->SetSize(w + 2 * p + 2, h + 2 * p + 2);
}

void CJWindowAlphaButtonSkin::Draw(CFrameInterface* surface)
{
    CJButton* button = m_pButton;
    CAlphaSkinData* options = m_pTheme->GetOptions();
    if (!surface || !options)
        return;
    const int W = button->GetContentWidth();
    const int H = button->GetContentHeight();
    const int p = button->GetTextSpacing();
    // Dragging the pointer off a held button lifts it again, while a flash or a checked state
    // keeps it down wherever the pointer is.
    const bool down = (button->IsPressed() && button->IsPointerInside()) || button->HasActivationFlash() ||
                      button->IsChecked();
    const int d = down ? 1 : 0;

    CFrame* normal = button->GetNormalImage();
    CFrame* pressed = button->GetPressedImage();
    CFrame* hover = button->GetHoverImage();
    CFrame* disabled = button->GetDisabledImage();

    // Having a hover image suppresses the border altogether, even while the pointer is elsewhere.
    if (!m_BorderRemoved && !hover) {
        // The normal border is the fallback. A button that is down without a pressed border keeps
        // it and does not take the hover one, which also needs an enabled, undimmed button.
        CSkinBorder* border = options->m_pButtonBorder;
        if (down && options->m_pPressedButtonBorder)
            border = options->m_pPressedButtonBorder;
        else if (!down && button->IsPointerInside() && button->IsEnabled() && !button->IsDimmed() &&
                 options->m_pHoverButtonBorder)
            border = options->m_pHoverButtonBorder;
        CJWindowAlphaTheme::DrawBorder(button, surface, WindowRect(button), border, !button->IsTransparent(),
                                       false, true);
    }

    // This is a shared instance, so the alpha changed below must be put back before anyone else
    // draws with it.
    CBlitTrans& trans = CBlitTrans::SInstance();
    if (normal || pressed) {
        if (!button->IsEnabledWithParent() || button->IsDimmed()) {
            if (disabled)
                surface->BlitAt(disabled, p, p, &trans);
            // Set after the disabled image is drawn, so it fades only the normal or pressed image
            // that goes on top.
            trans.SetAlpha(0.4f);
        }
        if (pressed && down)
            surface->BlitAt(pressed, p, p, &trans);
        // A pressed image replaces the normal one and is not shifted. Without one, the normal
        // image moves by d to show the press.
        if (normal && (!pressed || !down)) {
            if (button->IsCentreImage()) {
                CRect b;
                normal->GetBounds(b);
                // Subtracting the midpoint of the bounds centres images whose bounds do not start
                // at zero. With W 40 and bounds from 0 to 16, x is 20 - 8 = 12, or 13 when down.
                surface->BlitAt(normal, (W / 2 + d) - (b.left + b.right) / 2, (H / 2 + d) - (b.top + b.bottom) / 2,
                                &trans);
            } else {
                surface->BlitAt(normal, p + d, p + d, &trans);
            }
        }
        // Must come before the hover image below, which uses the same object and would otherwise
        // be faded on a disabled button.
        trans.SetAlpha(1.0f);
    }

    // A normal image hides the text unless the button asks for both; a pressed image alone does
    // not.
    if (!normal || button->IsTextOverImage()) {
        CFont* font = button->GetFont();
        if (font) {
            const int o = options->m_ApplyTextOffsetWhenPressed ? d : 0;
            const int th = font->GetTextHeight(button->GetText(), 2);
            // Halved as a signed number: a text taller than the button overflows both edges alike.
            const int y = (H - th) / 2 + o;
            const int alignment = button->GetTextAlignment();
            int x = 0;
            bool draw = true;
            // x is the left edge, centre or right edge of the text, depending on the alignment
            // passed on to DrawText. Other alignment values draw no text.
            switch (alignment) {
            case 0: x = p + o + 1; break;
            case 1: x = W / 2 + o; break;
            case 2: x = W - p + o - 1; break;
            default: draw = false; break;
            }
            if (draw)
                button->DrawText(surface, x, y, alignment);
        }
    }

    // Drawn last so that it covers both image and text.
    if (hover && button->IsPointerInside())
        surface->BlitAt(hover, p, p, &trans);
}

// ---- static texts -------------------------------------------------------------------------------

CJWindowAlphaStaticTextSkin::CJWindowAlphaStaticTextSkin(CJStatic* staticText, CJWindowAlphaTheme* theme)
    : CStaticTextSkin(staticText), m_pTheme(theme)
{
    // The font is taken once, at construction; without options the text keeps its own.
    if (CAlphaSkinData* options = theme->GetOptions())
        staticText->SetFont(options->GetStaticTextFont());
}

// ---- frame windows ------------------------------------------------------------------------------

CJWindowAlphaFrameWindowSkin::CJWindowAlphaFrameWindowSkin(CJFrameWindow* frameWindow, CJWindowAlphaTheme* theme)
    : CFrameWindowSkin(frameWindow), m_pTheme(theme)
{
}

void CJWindowAlphaFrameWindowSkin::DrawBackground(CFrameInterface* surface)
{
    CAlphaSkinData* options = m_pTheme->GetOptions();
    if (!options)
        return;
    // The last argument stays false here and is true in DrawForeground, which in turn passes false
    // for the fill, so the two passes share one border without repeating each other's work.
    CJWindowAlphaTheme::DrawBorder(m_pWindow, surface, WindowRect(m_pWindow), options->m_pWindowBorder,
                                   !m_pWindow->IsTransparent(), m_pFrameWindow->GetCloseButton() != nullptr, false);
}

void CJWindowAlphaFrameWindowSkin::DrawForeground(CFrameInterface* surface)
{
    CAlphaSkinData* options = m_pTheme->GetOptions();
    if (!options || !surface)
        return;
    CJWindowAlphaTheme::DrawBorder(m_pWindow, surface, WindowRect(m_pWindow), options->m_pWindowBorder, false,
                                   m_pFrameWindow->GetCloseButton() != nullptr, true);
    const CJString& caption = m_pWindow->GetText();
    CFont* font = options->GetHeadingFont();
    if (caption.IsEmpty() || !font)
        return;
    // On another kind of surface the cast gives null and the caption is drawn under whatever
    // clipping is already in force.
    COffsetClippedProxyFrame* clipped = dynamic_cast<COffsetClippedProxyFrame*>(surface);
    CRect kept;
    if (clipped) {
        clipped->GetBounds(kept);
        CRect raised = kept;
        // Leaves room for a caption above the window's top edge: a heading offset of -20 puts it
        // at y = -15, which the old clip would cut off.
        raised.top -= 100;
        // A caption set after the window was sized (a player's name over a narrow panel) may be
        // wider than the window: it spreads over the parent as the border's title plate does,
        // rather than losing its first and last letters.
        CRect parent;
        if (CJWindowAlphaTheme::SGetParentArea(m_pWindow, parent)) {
            raised.left = parent.left;
            raised.right = parent.right;
        }
        clipped->SetClipRect(raised);
    }
    font->DrawText(surface, m_pWindow->GetWidth() / 2, options->m_WindowHeadingOffset + 5, caption,
                   TEXT_ALIGN_CENTER);
    // The widened clip must not outlast the caption, or later drawing on this surface could spill
    // outside the window.
    if (clipped)
        clipped->SetClipRect(kept);
}

CFont* CJWindowAlphaFrameWindowSkin::GetCaptionFont()
{
    CAlphaSkinData* options = m_pTheme->GetOptions();
    return options ? options->GetHeadingFont() : CFrameWindowSkin::GetCaptionFont();
}

// Uses the same rectangle and border as DrawBackground, so the reported area must change together
// with what is drawn there. A transparent window, or one without options, reports none.
bool CJWindowAlphaFrameWindowSkin::GetOpaqueArea(CRect& area)
{
    CAlphaSkinData* options = m_pTheme->GetOptions();
    if (!options || m_pWindow->IsTransparent())
        return false;
    return CJWindowAlphaTheme::SGetOpaqueBackground(m_pWindow, WindowRect(m_pWindow), options->m_pWindowBorder, area);
}

int CJWindowAlphaFrameWindowSkin::GetCaptionHeight()
{
    if (m_pWindow->GetText().IsEmpty())
        return 0;
    CAlphaSkinData* options = m_pTheme->GetOptions();
    // -1 means the theme sets no offset, whereas 0 is a real value and is returned.
    if (options && options->m_ContentsOffsetWhenTitle != -1)
        return options->m_ContentsOffsetWhenTitle;
    CFont* font = m_pWindow->GetFont();
    if (!font)
        return 0;
    const int h = font->GetCharHeight();
    // The division comes first and truncates: a character height of 13 gives 13 + 2 * 4 + 2 = 23.
    return h + (h / 5) * 4 + 2;
}
