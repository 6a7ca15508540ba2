// The classic theme's push-button skin: the window texture, the button's images, its text and a
// bevel (or its hover image).
#include "JWindowClassicTheme.h"

#include "JFrameWindow.h"


#include "BlitNormal.h"
#include "BlitNormalWrapPow2.h"
#include "Font.h"
#include "Frame.h"
#include "FrameInterface.h"
#include "JButton.h"

namespace {

// Draws a button in layers, from window texture through images and text to a bevel or hover image,
// and computes the size its text needs. Draw reduces the button's state to one "down" flag, which
// shifts most of the content by a pixel and picks the pressed image. A button counts as disabled
// when it or any ancestor is, and its images are then faded through the shared blitter's alpha,
// which has to be set back afterwards.
bool IsEnabledWithAncestors(CJWindow* window)
{
    for (; window; window = window->GetParent())
        if (!window->IsEnabled())
            return false;
    return true;
}

} // namespace

CJWindowClassicButtonSkin::CJWindowClassicButtonSkin(CJButton* button, CJWindowClassicTheme* theme)
    : CButtonSkin(button), m_pTheme(theme)
{
}

void CJWindowClassicButtonSkin::SizeToText()
{
    CJButton* button = m_pButton;
    CFont* font = button->GetFont();
    // Without a font the button keeps its size. Empty text is measured as "XXX" so that the button
    // does not shrink to its padding.
    if (!font)
        return;
    const CJString& text = button->GetText();
    const int w = text.IsEmpty() ? font->GetTextWidth(CJString("XXX")) : font->GetTextWidth(text);
    const int h = font->GetLineHeight();
    const int p = button->GetTextSpacing();
    // The extra 2 leaves one pixel on each side. Text 60 wide and 16 high with a spacing of 4
    // gives 70 by 26.
    button->SetSize(w + 2 * p + 2, h + 2 * p + 2);
}

void CJWindowClassicButtonSkin::Draw(CFrameInterface* surface)
{
    CJButton* button = m_pButton;
    // A press stops counting once the pointer leaves the button, while a flash or a checked state
    // counts wherever the pointer is.
    const bool down = (button->IsPressed() && button->IsPointerInside()) || button->HasActivationFlash()
                      || button->IsChecked();
    const int d = down ? 1 : 0;
    const int p = button->GetTextSpacing();
    const int w = button->GetContentWidth();
    const int h = button->GetContentHeight();
    CFrame* normal = button->GetNormalImage();
    CFrame* pressed = button->GetPressedImage();
    CFrame* hover = button->GetHoverImage();
    CFrame* disabled = button->GetDisabledImage();

    // An image with no spacing around it needs no texture behind it.
    if ((!normal || p != 0) && !button->IsTransparent()) {
        if (CFrame* texture = button->GetWindowTexture()) {
            const CRect& r = button->GetRect();
            CRect source;
            // Reading at the button's place in its parent makes the texture continue from one
            // button to the next. Both rectangles lose d, so their sizes stay equal: an 80 by 24
            // button that is down copies 79 by 23 pixels to (1, 1).
            source.Set(r.left, r.top, r.left + w - d, r.top + h - d);
            CRect destination;
            destination.Set(d, d, w, h);
            surface->Blit(texture, source, destination, &CBlitNormalWrapPow2::SInstance());
        }
    }

    if (normal || pressed) {
        CBlitType* blit = &CBlitNormal::SInstance();
        if (!IsEnabledWithAncestors(button)) {
            if (disabled)
                surface->BlitAt(disabled, p, p, blit);
            // Set after the disabled image, which is therefore drawn before the fade applies.
            blit->SetAlpha(0.4f);
        }
        if (pressed && down)
            surface->BlitAt(pressed, p, p, blit);
        // A button with a pressed image shows its normal image while it is not down.
        if (normal && (!pressed || !down)) {
            if (button->IsCentreImage())
                surface->BlitAt(normal, w / 2 + d, h / 2 + d, blit);
            else
                surface->BlitAt(normal, p + d, p + d, blit);
        }
        // The blitter is a shared instance, so a left-over 0.4 would fade whatever is drawn with
        // it next.
        blit->SetAlpha(1.0f);
    }

    if (!normal || button->IsTextOverImage()) {
        CFont* font = button->GetFont();
        const int lineHeight = font ? font->GetLineHeight() : 0;
        // Without a font the line height is 0 and y falls on the middle of the button.
        const int y = (h - lineHeight) / 2 + d;
        const int alignment = button->GetTextAlignment();
        if (alignment == 0)
            button->DrawText(surface, p + d + 1, y, alignment);
        else if (alignment == 1)
            button->DrawText(surface, w / 2 + d, y, alignment);
        else if (alignment == 2)
            button->DrawText(surface, w - p + d - 1, y, alignment);
    }

    // A pressed image rules out both the hover image and the bevel, even while the button is up.
    if (!pressed) {
        if (hover) {
            surface->BlitAt(hover, p, p, &CBlitNormal::SInstance());
        } else {
            CRect all;
            all.Set(0, 0, w, h);
            CJWindow::DrawBevelBox(button->GetFont(), surface, all, down ? 0 : 1, 15, 0);
        }
    }
}

