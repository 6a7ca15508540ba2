// Labels: sizing to single-line, multi-line and wrapped texts, drawing by alignment, the tool tip
// of a cut text and the shortcut letter handed to the control behind. Static boxes: fitting to
// the parent and the etched frame or separator line.
#include "JStatic.h"

#include "Font.h"
#include "OffsetClippedProxyFrame.h"
#include "SkinTheme.h"
#include "WindowSkin.h"

namespace {

const uint16_t kLineBreak = 10;

bool HoldsLineBreak(const CJString& text)
{
    return text.Find(kLineBreak) >= 0;
}

} // namespace

// ---- label --------------------------------------------------------------------------------------

CJStatic::CJStatic(CJWindow* parent)
    : CJWindow(parent)
{
    InitStatic(CJString());
}

CJStatic::CJStatic(CJWindow* parent, const char* text)
    : CJWindow(parent, text)
{
    InitStatic(CJString(text));
}

CJStatic::CJStatic(CJWindow* parent, const CJString& text)
    : CJWindow(parent, text)
{
    InitStatic(text);
}

void CJStatic::InitStatic(const CJString& text)
{
    // These defaults have to be in place before the SetText call at the end, which reads the wrap
    // width, the height limit and the layout options. For the wrap width and the maximum height,
    // -1 means none.
    m_ToolTipMode = 1;
    m_ToolTipInPlace = 0;
    m_MultiLine = false;
    m_AutoSize = 1;
    m_WrapWidth = -1;
    m_MaximumHeight = -1;
    m_Alignment = 0;
    for (int& option : m_LayoutOptions)
        option = 0;
    // The theme may choose the label's font here, so the size is measured after it.
    m_pSkin = m_pSkinTheme ? m_pSkinTheme->CreateStaticTextSkin(this) : nullptr;
    CFont* font = GetFont();
    const int lineHeight = font ? font->GetLineHeight() : 0;
    // The height is set here because SetText resizes a single-line label only when its width has
    // to grow. If the text already fits, this height is the one that stays.
    SetSize(GetWidth(), lineHeight + 2 * m_TextSpacing + 2);
    // The base stored the text with its shortcut marker already taken out; the original text
    // sets it again and measures it.
    SetText(text);
}

CJStatic::~CJStatic()
{
    delete m_pSkin;
    m_pSkin = nullptr;
    m_ExtraToolTip.Empty();
}

// Takes off the same spacing that SetText adds back: a wrap width of 200 with a spacing of 3
// leaves 192 for the text, and a line filling those 192 makes the label 200 wide again.
int CJStatic::GetLayoutWidth() const
{
    return m_WrapWidth - 2 * m_TextSpacing - 2;
}

void CJStatic::SetText(const CJString& text)
{
    // SetFont and SetWrapWidth pass m_Text itself to have it measured again; the comparison then
    // skips the base call and only the size is worked out.
    if (text.Compare(m_Text) != 0)
        CJWindow::SetText(text);
    // The stored text is examined, not the argument, and this happens before the auto-size test
    // because Draw and IsTextCut need the flag in either case.
    m_MultiLine = HoldsLineBreak(m_Text);
    if (!m_AutoSize)
        return;
    CFont* font = GetFont();
    if (!font)
        return;
    const int sp = m_TextSpacing;
    if (m_WrapWidth == -1) {
        if (!m_MultiLine) {
            // An empty label is measured as if it held three letters, so it keeps some width.
            const int textWidth = m_Text.IsEmpty() ? font->GetTextWidth(CJString("XXX")) : font->GetTextWidth(m_Text);
            // A text 50 wide with a spacing of 3 needs 56: a label 40 wide grows to 56, one
            // already 60 wide is left as it is. The multi-line and wrapped branches below set the
            // size outright and can shrink the label.
            const int width = textWidth + 2 * sp;
            // A single-line label only grows.
            if (width > GetWidth())
                SetSize(width, font->GetLineHeight() + 2 * sp + 2);
        } else {
            SetSize(font->GetMultiLineTextWidth(m_Text) + 2 * sp + 2,
                    font->GetTextHeight(m_Text, 2 * GetUnit()) + 2 * sp + 2);
        }
    } else {
        const int layoutWidth = GetLayoutWidth();
        const int* o = m_LayoutOptions;
        const int width = font->GetWrappedTextWidth(m_Text, layoutWidth, sp, m_Alignment, o[0], o[1], o[2], o[3], o[4]);
        const int height = font->GetWrappedTextHeight(m_Text, layoutWidth, sp, m_Alignment, o[0], o[1], o[2], o[3], o[4]);
        SetSize(width + 2 * sp + 2, height + 2 * sp + 2);
    }
    // The limit applies after every kind of measurement and touches the height only.
    if (m_MaximumHeight != -1 && m_MaximumHeight < GetHeight())
        SetSize(GetWidth(), m_MaximumHeight);
}

void CJStatic::SetFont(CFont* font)
{
    CJWindow::SetFont(font);
    // Since a single-line label only grows, the old size is dropped first; otherwise a smaller
    // font would leave the label at its former width.
    SetSize(0, 0);
    SetText(m_Text);
}

// Only stores the value for the next Draw; nothing is measured again.
void CJStatic::SetAlignment(int alignment)
{
    m_Alignment = alignment;
}

// Calls the base directly to get past the measuring in SetText. The line-break flag still has to
// follow the new text, because drawing depends on it.
void CJStatic::SetTextKeepSize(const CJString& text)
{
    CJWindow::SetText(text);
    m_MultiLine = HoldsLineBreak(m_Text);
}

void CJStatic::SetFontKeepSize(CFont* font)
{
    CJWindow::SetFont(font);
}

void CJStatic::SetWrapWidth(int wrapWidth, int maximumHeight)
{
    // Both limits are stored before SetText, which reads them while measuring.
    m_WrapWidth = wrapWidth;
    m_MaximumHeight = maximumHeight;
    SetText(m_Text);
}

void CJStatic::SetToolTip(const CJString& extraText, int mode, int inPlace)
{
    m_ExtraToolTip = extraText;
    m_ToolTipMode = mode;
    m_ToolTipInPlace = inPlace;
}

void CJStatic::Draw(COffsetClippedProxyFrame* frame)
{
    CFont* font = GetFont();
    const int sp = m_TextSpacing;
    if (font && m_WrapWidth == -1) {
        // x is the anchor that goes with the alignment: the left end, the middle or the right end
        // of the text. For a label 100 wide with a spacing of 3 that is 3, 50 or 96.
        int x = sp;
        if (m_Alignment == 1)
            x = GetWidth() / 2;
        else if (m_Alignment == 2)
            x = GetWidth() - sp - 1;
        const int y = sp + 1;
        if (!m_MultiLine)
            DrawText(frame, x, y, m_Alignment);
        else
            font->DrawMultiLineText(frame, x, y, m_Text, sp, m_Alignment);
    } else if (font) {
        const int* o = m_LayoutOptions;
        font->DrawMultiLineWrappedText(frame, sp, sp + 1, m_Text, GetLayoutWidth(), sp, m_Alignment, o[0], o[1], o[2],
                                       o[3], o[4]);
    }
    CJWindow::Draw(frame);
}

// A label can become too narrow through SetTextKeepSize, SetFontKeepSize or a later resize.
// Multi-line and wrapped texts never count as cut.
bool CJStatic::IsTextCut()
{
    CFont* font = GetFont();
    return font && !m_Text.IsEmpty() && !m_MultiLine && m_WrapWidth == -1 && font->GetTextWidth(m_Text) > GetWidth();
}

void CJStatic::OnMouseHover(const CPoint& point)
{
    const bool cut = IsTextCut();
    CJString tip;
    if (cut)
        tip = m_Text;
    if (!m_ExtraToolTip.IsEmpty()) {
        if (!tip.IsEmpty())
            tip += "\n";
        tip += m_ExtraToolTip;
    }
    // With neither a cut text nor an extra text, the hover goes on to the parent with the same
    // point.
    if (tip.IsEmpty()) {
        if (m_pParent)
            m_pParent->OnMouseHover(point);
        return;
    }
    // The pair -1, -1 stays when the tip is not to lie over the label.
    int x = -1;
    int y = -1;
    if (cut || m_ToolTipInPlace) {
        const int sp = m_TextSpacing;
        const CRect& a = m_AbsoluteRect;
        CFont* font = GetFont();
        const int tipWidth = font ? font->GetMultiLineTextWidth(tip) : 0;
        y = a.top + sp + 1;
        if (m_Alignment == 1) {
            // Centres the tip on the label: edges at 100 and 200 with a tip 160 wide give x = 70,
            // so it may start left of the label.
            x = (a.left + a.right) / 2 - tipWidth / 2;
        } else if (m_Alignment == 2) {
            // Lines the tip up with the right end of the text. With edges at 100 and 200, a
            // spacing of 3 and a tip 160 wide, x would be 36 and is raised to 100, the label's
            // left edge.
            x = a.right - sp - tipWidth - 1;
            if (x < a.left)
                x = a.left;
        } else {
            x = a.left + sp;
        }
    }
    ShowToolTip(m_ToolTipMode, tip, x, y);
}

// The label claims a key only on behalf of the next sibling, which must be a tab stop and must not
// want a key of its own.
int CJStatic::WantsAutoShortcutKey()
{
    // Asking the sibling may come back to a label: a nested question answers no.
    static bool s_Asking = false;
    if (s_Asking)
        return 0;
    CJWindow* behind = m_pNextSibling;
    if (!behind || !behind->IsTabStop())
        return 0;
    // The flag is shared by all labels, so it must be cleared right after the question; left set,
    // every later label would answer 0.
    s_Asking = true;
    const int siblingWants = behind->WantsAutoShortcutKey();
    s_Asking = false;
    return siblingWants ? 0 : 1;
}

// ---- static box ---------------------------------------------------------------------------------

CJStaticBox::CJStaticBox(CJWindow* parent, int width, int height)
    : CJWindow(parent), m_RequestedWidth(width), m_RequestedHeight(height)
{
    // One zero is enough to go through FitToParent, which also applies the other, fixed dimension.
    if (width == 0 || height == 0)
        FitToParent();
    else
        SetSize(width, height);
}

CJStaticBox::~CJStaticBox()
{
}

// In a parent 200 wide, a requested width of 0 gives left 1 and right 199, one pixel free on each
// side. Without a parent the dimension becomes 2. A fixed dimension keeps its left or top edge and
// has the far edge recomputed.
void CJStaticBox::FitToParent()
{
    CRect r = m_Rect;
    if (m_RequestedWidth == 0) {
        r.left = 1;
        r.right = 1 + (m_pParent ? m_pParent->GetWidth() - 2 : 2);
    } else {
        r.right = r.left + m_RequestedWidth;
    }
    if (m_RequestedHeight == 0) {
        r.top = 1;
        r.bottom = 1 + (m_pParent ? m_pParent->GetHeight() - 2 : 2);
    } else {
        r.bottom = r.top + m_RequestedHeight;
    }
    // The base version is called because this class's SetRect would call FitToParent again.
    if (r != m_Rect)
        CJWindow::SetRect(r);
}

// If either requested dimension is 0, the caller's rectangle is only a starting point: the fitted
// dimension is replaced entirely and the fixed one keeps just its position. A box with two fixed
// dimensions accepts the rectangle as given.
void CJStaticBox::SetRect(const CRect& rect)
{
    CJWindow::SetRect(rect);
    if (m_RequestedWidth == 0 || m_RequestedHeight == 0)
        FitToParent();
}

void CJStaticBox::Draw(COffsetClippedProxyFrame* frame)
{
    CJWindow::Draw(frame);
    const int width = GetWidth();
    const int height = GetHeight();
    // A box one pixel thick is a separator: 100 by 1 draws from (0, 0) to (99, 0).
    if (width == 1 || height == 1) {
        frame->DrawLine(0, 0, width - 1, height - 1, m_FocusBorderColor);
        return;
    }
    CRect r;
    r.Set(0, 0, width, height);
    DrawBevelBox(GetFont(), frame, r, 0, 15, 0);
}
