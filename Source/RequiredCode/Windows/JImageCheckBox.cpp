// The image check box: its size from the box pictures and its drawing from the pictures.
#include "JImageCheckBox.h"

#include "BlitTrans.h"
#include "Font.h"
#include "Frame.h"

CJImageCheckBox::CJImageCheckBox(CJWindow* parent)
    : CJCheckBox(parent)
{
    InitImageCheckBox();
}

CJImageCheckBox::CJImageCheckBox(CJWindow* parent, const CJString& text, CJButton* group)
    : CJCheckBox(parent, text, group)
{
    InitImageCheckBox();
}

// With every picture null, each drawing method falls back to CJCheckBox.
void CJImageCheckBox::InitImageCheckBox()
{
    m_pPressedBox = nullptr;
    m_pHoverBox = nullptr;
    m_pNormalBox = nullptr;
    m_pTick = nullptr;
    m_pUncheckedBackground = nullptr;
    m_pCheckedBackground = nullptr;
}

// Works the size out afresh from the pictures, so the control can shrink as well as grow. Width
// and height may come from different pictures: a 16 by 16 box with a 20 by 12 tick and a text 50
// pixels wide gives m_BoxSize 20 and a control of 71 by 16.
void CJImageCheckBox::SizeToImages()
{
    int boxWidth = 0;
    int boxHeight = 0;
    CFrame* const pictures[] = { m_pPressedBox, m_pHoverBox, m_pNormalBox, m_pTick };
    for (CFrame* picture : pictures) {
        // A picture without a positive width is passed over whole, its height included.
        if (!picture || picture->GetWidth() <= 0)
            continue;
        if (picture->GetWidth() > boxWidth)
            boxWidth = picture->GetWidth();
        if (picture->GetHeight() > boxHeight)
            boxHeight = picture->GetHeight();
    }
    // With no usable picture left the last size stays, even one taken from pictures since removed.
    if (boxWidth <= 0)
        return;
    m_BoxSize = boxWidth;
    CFont* font = GetFont();
    int textWidth = 0;
    // An empty text is measured as three letters, so the control keeps some width beside the box;
    // without a font no text width is added.
    if (font)
        textWidth = font->GetTextWidth(m_Text.IsEmpty() ? CJString("XXX") : m_Text);
    SetSize(boxWidth + textWidth + 1, boxHeight);
}

void CJImageCheckBox::SetBoxImages(CFrame* pressed, CFrame* hover, CFrame* normal, CFrame* tick)
{
    // Each setter resizes the control; only after the last one does the size reflect all four
    // pictures.
    SetPressedBoxImage(pressed);
    SetHoverBoxImage(hover);
    SetNormalBoxImage(normal);
    SetTickImage(tick);
}

void CJImageCheckBox::SetPressedBoxImage(CFrame* picture)
{
    m_pPressedBox = picture;
    SizeToImages();
}

void CJImageCheckBox::SetHoverBoxImage(CFrame* picture)
{
    m_pHoverBox = picture;
    SizeToImages();
}

void CJImageCheckBox::SetNormalBoxImage(CFrame* picture)
{
    m_pNormalBox = picture;
    SizeToImages();
}

void CJImageCheckBox::SetTickImage(CFrame* picture)
{
    m_pTick = picture;
    SizeToImages();
}

void CJImageCheckBox::SetBackgroundImages(CFrame* unchecked, CFrame* checked)
{
    m_pUncheckedBackground = unchecked;
    m_pCheckedBackground = checked;
}

void CJImageCheckBox::DrawBoxPressed(CFrameInterface* frame, int x, int y)
{
    if (m_pPressedBox)
        frame->BlitAt(m_pPressedBox, x, y, &CBlitTrans::SInstance());
    else
        CJCheckBox::DrawBoxPressed(frame, x, y);
}

// Falls back to the virtual DrawBox, not to the base's hover drawing, so a normal picture without
// a hover one also shows under the pointer.
void CJImageCheckBox::DrawBoxHover(CFrameInterface* frame, int x, int y)
{
    if (m_pHoverBox)
        frame->BlitAt(m_pHoverBox, x, y, &CBlitTrans::SInstance());
    else
        DrawBox(frame, x, y);
}

void CJImageCheckBox::DrawBox(CFrameInterface* frame, int x, int y)
{
    if (m_pNormalBox)
        frame->BlitAt(m_pNormalBox, x, y, &CBlitTrans::SInstance());
    else
        CJCheckBox::DrawBox(frame, x, y);
}

void CJImageCheckBox::DrawTick(CFrameInterface* frame, int x, int y)
{
    if (m_pTick)
        frame->BlitAt(m_pTick, x, y, &CBlitTrans::SInstance());
    else
        CJCheckBox::DrawTick(frame, x, y);
}

// Through "Transparent Mask" like the box pictures, so that a disabled box fades its
// background with the rest.
void CJImageCheckBox::DrawLabel(CFrameInterface* frame)
{
    // Drawn at the control's corner before the label, so that the text lies on top.
    if (m_pUncheckedBackground) {
        CFrame* background = IsChecked() ? m_pCheckedBackground : m_pUncheckedBackground;
        if (background)
            frame->BlitAt(background, 0, 0, &CBlitTrans::SInstance());
    }
    CJCheckBox::DrawLabel(frame);
}
