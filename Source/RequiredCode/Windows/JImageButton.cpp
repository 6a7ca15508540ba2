// The image button: its state from the button's, its size from its pictures, its drawing.
#include "JImageButton.h"

#include "BlitNormal.h"
#include "Frame.h"
#include "OffsetClippedProxyFrame.h"
#include "WindowSkin.h"

// Each constructor ends in InitImageButton, so a new button starts without pictures, in the normal
// state and with zero size.
CJImageButton::CJImageButton(CJWindow* parent)
    : CJButton(parent)
{
    InitImageButton();
}

CJImageButton::CJImageButton(CJWindow* parent, const CJString& text, CJButton* group)
    : CJButton(parent, text, group)
{
    InitImageButton();
}

void CJImageButton::InitImageButton()
{
    for (CFrame*& picture : m_pImages)
        picture = nullptr;
    m_State = eImageNormal;
    // Whatever the skin sized the button to, the pictures decide.
    SetWidth(0);
    SetHeight(0);
}

// The pictures are not owned, so they are only forgotten here, not deleted.
CJImageButton::~CJImageButton()
{
    for (CFrame*& picture : m_pImages)
        picture = nullptr;
}

void CJImageButton::SetState(int state)
{
    m_State = state;
}

// Starts from the present size and takes the largest width and height separately: a 40 by 20
// button with pictures of 32 by 32 and 50 by 10 becomes 50 by 32.
void CJImageButton::SizeToImages()
{
    int width = GetWidth();
    int height = GetHeight();
    for (CFrame* picture : m_pImages) {
        if (!picture)
            continue;
        if (picture->GetWidth() > width)
            width = picture->GetWidth();
        if (picture->GetHeight() > height)
            height = picture->GetHeight();
    }
    SetState(eImageNormal);
    SetSize(width, height);
}

// The index goes into the array unchecked, so state must be below eImageStateCount; the four
// setters below pass enumerators.
void CJImageButton::SetImage(int state, CFrame* picture)
{
    m_pImages[state] = picture;
    SizeToImages();
}

void CJImageButton::SetDownImage(CFrame* picture)       { SetImage(eImageDown, picture); }
void CJImageButton::SetHoverImage(CFrame* picture)      { SetImage(eImageHover, picture); }
void CJImageButton::SetDisabledImage(CFrame* picture)   { SetImage(eImageDisabled, picture); }
void CJImageButton::SetNormalImage(CFrame* picture)     { SetImage(eImageNormal, picture); }

void CJImageButton::UpdateState()
{
    // The order of the tests is the priority. Being disabled wins and drops a pending flash, so it
    // cannot show once the button is enabled again. A flash shows the down picture for one draw. A
    // press held with the pointer outside looks unpressed unless the button is checked.
    int state;
    if (!IsEnabledWithParent()) {
        state = eImageDisabled;
        m_ActivationFlash = false;
    } else if (m_ActivationFlash) {
        state = eImageDown;
        m_ActivationFlash = false;
    } else if (m_PointerInside) {
        state = (m_Pressed || IsChecked()) ? eImageDown : eImageHover;
    } else {
        state = IsChecked() ? eImageDown : eImageNormal;
    }
    if (state != m_State)
        SetState(state);
}

void CJImageButton::DrawImage(CFrameInterface* frame, CFrame* picture, int x, int y)
{
    frame->BlitAt(picture, x, y, &CBlitNormal::SInstance());
}

void CJImageButton::Draw(COffsetClippedProxyFrame* frame)
{
    UpdateState();
    // A state without its own picture shows the normal one; only when that is missing too does the
    // skin draw.
    CFrame* picture = m_pImages[m_State] ? m_pImages[m_State] : m_pImages[eImageNormal];
    if (!picture) {
        CJButton::Draw(frame);      // the skin's push button, then the children
        return;
    }
    // Halved with the sign kept: a button made smaller than its picture shows the picture's
    // middle rather than nothing.
    DrawImage(frame, picture, (GetWidth() - picture->GetWidth()) / 2, (GetHeight() - picture->GetHeight()) / 2);
    // Goes past CJButton::Draw, which would paint the skin's push button over the picture.
    CJWindow::Draw(frame);
}

void CJImageButton::DrawFocusRect(CFrameInterface*, const CPixelColor&)
{
}
