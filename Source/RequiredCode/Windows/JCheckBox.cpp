// Radio buttons, toggle radio buttons and check boxes: their clicks, sounds, sizing and the
// check box's own drawing.
#include "JCheckBox.h"

#include "BlitBlackBias.h"
#include "BlitTrans.h"
#include "Font.h"
#include "GamePlugIn.h"
#include "Message.h"
#include "OffsetClippedProxyFrame.h"
#include "WindowSkin.h"

namespace {

void BroadcastSwitchSound()
{
    CPlaySoundMessage message("UI/Button Switch.wav");
    GetGamePlugInList().Broadcast(&message);
}

} // namespace

// ---- radio button -------------------------------------------------------------------------------

CJRadioButton::CJRadioButton(CJWindow* parent, const char* text, CJButton* group)
    : CJButton(parent, text, group)
{
}

CJRadioButton::CJRadioButton(CJWindow* parent, const CJString& text, CJButton* group)
    : CJButton(parent, text, group)
{
}

// A checked radio button refuses its shortcut even outside a ring, although Click would switch
// such a lone button off.
int CJRadioButton::OnShortcutActivate()
{
    if (IsChecked() || !IsEnabled())
        return 0;
    Click();
    return 1;
}

void CJRadioButton::PlayClickSound()
{
    BroadcastSwitchSound();
}

void CJRadioButton::Click()
{
    // Only a checked member of a ring ignores the click. A lone button has no group link, passes
    // this test and toggles, so a second click clears it.
    if (IsChecked() && m_pGroupLink)
        return;
    PlayClickSound();
    SetChecked(IsChecked() ? 0 : 1);
    Activate();
}

// ---- toggle radio button ------------------------------------------------------------------------

CJToggleRadioButton::CJToggleRadioButton(CJWindow* parent, const CJString& text, CJButton* group)
    : CJButton(parent, text, group)
{
}

void CJToggleRadioButton::PlayClickSound()
{
    BroadcastSwitchSound();
}

// There is no ring test here, so clicking a checked member clears it and the ring can end up with
// nothing checked.
void CJToggleRadioButton::Click()
{
    PlayClickSound();
    SetChecked(IsChecked() ? 0 : 1);
    Activate();
}

// ---- check box ----------------------------------------------------------------------------------

CJCheckBox::CJCheckBox(CJWindow* parent)
    : CJButton(parent)
{
    InitCheckBox();
}

CJCheckBox::CJCheckBox(CJWindow* parent, const CJString& text, CJButton* group)
    : CJButton(parent, text, group)
{
    InitCheckBox();
}

CJCheckBox::CJCheckBox(CJWindow* parent, const char* text, CJButton* group)
    : CJButton(parent, text, group)
{
    InitCheckBox();
}

CJCheckBox::CJCheckBox(CJWindow* parent, const CJString& text, CJButton* group, int* boundValue)
    : CJButton(parent, text, group)
{
    // This has to come before the pointer is stored, because InitCheckBox resets m_pBoundValue to
    // null. The initial state then goes through SetChecked rather than Click, so no sound is
    // played and no command runs.
    InitCheckBox();
    m_pBoundValue = boundValue;
    if (boundValue)
        SetChecked(*boundValue);
}

void CJCheckBox::InitCheckBox()
{
    m_pBoundValue = nullptr;
    CFont* font = GetFont();
    // The box size must be known before InitSize, which adds it to the width. A character height
    // of 12 gives a box of 14; with no font the box is 2.
    m_BoxSize = (font ? font->GetCharHeight() : 0) + 2;
    InitSize();
}

void CJCheckBox::InitSize()
{
    m_Border = 0;
    CFont* font = GetFont();
    if (!font)
        return;
    // An empty label is measured as "XXX", so the control keeps some width beside the box.
    const int textWidth = m_Text.IsEmpty() ? font->GetTextWidth(CJString("XXX")) : font->GetTextWidth(m_Text);
    const int lineHeight = font->GetLineHeight() + 2;
    // With a text width of 40, a box of 14 and a line height of 15 + 2 = 17, the control becomes
    // 55 by 17. The taller of box and line decides the height.
    SetSize(textWidth + m_BoxSize + 1, m_BoxSize > lineHeight ? m_BoxSize : lineHeight);
}

void CJCheckBox::SetText(const CJString& text)
{
    CJWindow::SetText(text);
    InitSize();
}

void CJCheckBox::PlayClickSound()
{
    BroadcastSwitchSound();
}

void CJCheckBox::Click()
{
    if (IsChecked() && m_pGroupLink)
        return;
    PlayClickSound();
    const int state = IsChecked() ? 0 : 1;
    // The owner's integer is written before Activate, so whatever the activation runs already
    // reads the new state.
    if (m_pBoundValue)
        *m_pBoundValue = state;
    SetChecked(state);
    Activate();
}

void CJCheckBox::Draw(COffsetClippedProxyFrame* frame)
{
    // One picture of the three is enough to hand the drawing to the skin; box, tick and label are
    // then skipped. The flash flag is cleared only after the skin has had its chance to read it.
    if (m_pNormalImage || m_pPressedImage || m_pHoverImage) {
        if (m_pSkin)
            m_pSkin->Draw(frame);
        m_ActivationFlash = false;
        CJWindow::Draw(frame);
        return;
    }

    CBlitType& trans = CBlitTrans::SInstance();
    CBlitType& blackBias = CBlitBlackBias::SBlackBias();
    // Both blit objects are shared, so their alphas are saved here and put back at the end.
    // Without that, everything drawn after a disabled check box would stay faded.
    const float transAlpha = trans.GetAlpha();
    const float blackBiasAlpha = blackBias.GetAlpha();
    const bool disabled = !IsEnabledWithParent();
    if (disabled) {
        trans.SetAlpha(0.4f);
        blackBias.SetAlpha(0.6f);
    }

    DrawLabel(frame);
    // Pressing takes precedence over the checked state, so a checked box loses its tick while held
    // and shows it again if the pointer leaves.
    if (m_Pressed && m_PointerInside) {
        DrawBoxPressed(frame, 0, 0);
    } else if (IsChecked()) {
        DrawBoxPressed(frame, 0, 0);
        DrawTick(frame, 0, 0);
    } else if (m_PointerInside) {
        DrawBoxHover(frame, 0, 0);
    } else {
        DrawBox(frame, 0, 0);
    }
    CJWindow::Draw(frame);

    if (disabled) {
        trans.SetAlpha(transAlpha);
        blackBias.SetAlpha(blackBiasAlpha);
    }
}

void CJCheckBox::DrawBoxPressed(CFrameInterface* frame, int x, int y)
{
    CRect box;
    box.Set(x, y, x + m_BoxSize, y + m_BoxSize);
    DrawBevelBox(GetFont(), frame, box, 0, 15, 1);
}

void CJCheckBox::DrawBoxHover(CFrameInterface* frame, int x, int y)
{
    // Hover goes through the virtual DrawBox, so a class that overrides DrawBox changes both looks
    // at once.
    DrawBox(frame, x, y);
}

void CJCheckBox::DrawBox(CFrameInterface* frame, int x, int y)
{
    CRect box;
    box.Set(x, y, x + m_BoxSize, y + m_BoxSize);
    DrawBevelBox(GetFont(), frame, box, 0, 15, 1);
}

void CJCheckBox::DrawTick(CFrameInterface* frame, int x, int y)
{
    // The mark is two crossing diagonals kept one pixel inside the box. For a size of 14 at (0, 0)
    // they run from (1, 1) to (12, 12) and from (12, 1) to (1, 12).
    const int s = m_BoxSize;
    frame->DrawLine(x + 1, y + 1, x + s - 2, y + s - 2, m_BackgroundColor);
    frame->DrawLine(x + s - 2, y + 1, x + 1, y + s - 2, m_BackgroundColor);
}

void CJCheckBox::DrawLabel(CFrameInterface* frame)
{
    DrawText(frame, m_BoxSize, 1, 0);
}
