// The tab control: page bookkeeping, the tab layout with its even overlap, clicks, Ctrl+Tab and
// the drawing of the strip and the page frame.
#include "JTabControl.h"

#include "BlitTrans.h"
#include "Font.h"
#include "GamePlugIn.h"
#include "KeyboardState.h"
#include "Message.h"
#include "OffsetClippedProxyFrame.h"

namespace {

const int kKeyTab = 9;

bool EitherDown(uint32_t left, uint32_t right)
{
    CKeyboardState* keyboard = GetKeyboardState();
    return keyboard->IsModifierDown(left) || keyboard->IsModifierDown(right);
}

// The right and bottom edges are excluded, so of two adjoining tabs at 0 to 50 and 50 to 90, x =
// 50 belongs to the second only.
bool Contains(const CRect& rect, int x, int y)
{
    return rect.left <= x && x < rect.right && rect.top <= y && y < rect.bottom;
}

} // namespace

CJTabControl::CJTabControl(CJWindow* parent)
    : CJWindow(parent, "~CJTabControl"), m_StripVisible(true), m_StripHeight(0), m_SelectedPage(0), m_Overlap(0)
{
    SetTabStop(true);
    SetOuterMargin(0);
    CFont* font = GetFont();
    // AddPage uses this height as the page's offset, so it must be known before the first page. A
    // character height of 12 and a spacing of 3 give 20.
    m_StripHeight = (font ? font->GetCharHeight() : 0) + 2 * m_TextSpacing + 2;
}

CJTabControl::~CJTabControl() = default;   // the pages go as children; the arrays free themselves

int CJTabControl::AddPage(CJWindow* page)
{
    const int index = int(m_Pages.Add(page));
    // While the strip is visible, there is one rectangle per page; Draw relies on that when it
    // uses one index for both arrays.
    if (m_StripVisible)
        m_TabRects.SetCount(m_Pages.GetCount());
    AddChild(page, ePlaceClientOffset, nullptr, 0, m_StripHeight, ePlaceFlagPixels);
    if (index > 0)
        m_Pages[unsigned(index - 1)]->Show(false, 0);
    // The page just added becomes the selected one, so after a series of calls the last page is in
    // front.
    m_SelectedPage = index;
    if (m_StripVisible)
        LayOutTabs();
    EqualizeWidths(m_pFirstChild, m_pLastChild);
    return index;
}

// The index must lie in 0 to count - 1; it is not checked here.
void CJTabControl::SelectPage(int index, bool silent)
{
    // Needed for more than speed: the old page is hidden after the new one is shown, so selecting
    // the same page again would end with it hidden.
    if (index == m_SelectedPage)
        return;
    if (!silent) {
        CPlaySoundMessage message("UI/Button Switch.wav");
        GetGamePlugInList().Broadcast(&message);
    }
    CJWindow* page = m_Pages[unsigned(index)];
    page->Show(true, 0);
    ActivateChild(page);
    m_Pages[unsigned(m_SelectedPage)]->Show(false, 0);
    m_SelectedPage = index;
}

// Selects without the sound; a window that is not among the pages is ignored.
void CJTabControl::SelectPageWindow(CJWindow* page)
{
    const int32_t index = m_Pages.Find(page, uint32_t(-1));
    if (index >= 0)
        SelectPage(index, true);
}

void CJTabControl::NextPage(bool silent)
{
    const int count = GetPageCount();
    // Wraps from the last page to the first: with 3 pages, 2 goes to 0. The count test keeps the
    // remainder from dividing by zero.
    if (count)
        SelectPage((m_SelectedPage + 1) % count, silent);
}

void CJTabControl::PreviousPage(bool silent)
{
    const int count = GetPageCount();
    // Adding count before subtracting keeps the sum from going negative: with 3 pages, 0 goes to
    // (0 + 3 - 1) % 3 = 2.
    if (count)
        SelectPage((m_SelectedPage + count - 1) % count, silent);
}

void CJTabControl::SetTabStripVisible(bool visible)
{
    m_StripVisible = visible;
    CFont* font = GetFont();
    // A hidden strip has height 0, so AddPage then places pages at the very top and SetRect gives
    // them the full height.
    m_StripHeight = visible ? (font ? font->GetCharHeight() : 0) + 2 * m_TextSpacing + 2 : 0;
    if (visible) {
        // Pages added while the strip was hidden got no rectangle, so the count is brought up to
        // date here.
        m_TabRects.SetCount(m_Pages.GetCount());
        LayOutTabs();
    }
}

void CJTabControl::FitToPages()
{
    for (CJWindow* child = m_pFirstChild; child; child = child->GetNextSibling())
        GrowToFitChild(child, kDefaultMargin);
}

// Natural widths side by side; when they do not fit, every tab after the first slides left by
// its share of the excess so that the last one ends exactly at the control's right edge.
void CJTabControl::LayOutTabs()
{
    const unsigned count = m_Pages.GetCount();
    if (m_TabRects.GetCount() != count)
        m_TabRects.SetCount(count);
    CFont* font = GetFont();
    int x = 0;
    m_Overlap = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int width = (font ? font->GetTextWidth(m_Pages[i]->GetText()) : 0) + 2 * m_TextSpacing + 2;
        m_TabRects[i].Set(x, 0, x + width, m_StripHeight);
        x += width;
    }
    const int width = GetWidth();
    // At least two tabs are needed, or the division by gaps would be by zero; the width test
    // leaves a control without a size alone. Three tabs of 60 in a width of 150 have an excess of
    // 30 over 2 gaps: the overlap is 15 and the tabs start at 0, 45 and 90, the last ending at
    // 150.
    if (count >= 2 && width > 0 && x > width) {
        const int excess = x - width;
        const int gaps = int(count) - 1;
        m_Overlap = excess / gaps;
        for (unsigned i = 1; i < count; ++i) {
            // Multiplying before dividing spreads the remainder. An excess of 31 over 2 gaps
            // shifts by 15 and 31; using m_Overlap instead would reach only 30 and leave the last
            // tab one pixel too far right.
            const int shift = int(i) * excess / gaps;
            m_TabRects[i].left -= shift;
            m_TabRects[i].right -= shift;
        }
    }
}

void CJTabControl::SetRect(const CRect& rect)
{
    // The base stores the new rectangle first, because the tab layout and the page sizes below
    // read the new width and height.
    CJWindow::SetRect(rect);
    if (!m_Pages.GetCount())
        return;
    if (m_StripVisible)
        LayOutTabs();
    // Hidden pages are resized too, so SelectPage can simply show one.
    for (unsigned i = 0; i < m_Pages.GetCount(); ++i)
        m_Pages[i]->SetSize(GetWidth(), GetHeight() - m_StripHeight);
}

int CJTabControl::HandleMouseDown(int button, const CPoint& point)
{
    // The rectangles are relative to the control, so the point is converted first. A click in the
    // strip that meets no tab falls through to the base.
    const int x = point.x - m_AbsoluteRect.left;
    const int y = point.y - m_AbsoluteRect.top;
    if (button == 0 && m_StripVisible && y < m_StripHeight) {
        // From the last tab to the first: where two overlap, the one further right is on top.
        for (int i = int(m_TabRects.GetCount()) - 1; i >= 0; --i) {
            if (Contains(m_TabRects[unsigned(i)], x, y)) {
                SelectPage(i, false);
                return 1;
            }
        }
    }
    return CJWindow::HandleMouseDown(button, point);
}

int CJTabControl::HandleKeyDown(int key)
{
    // With the strip hidden, Ctrl+Tab is left to the base like other keys.
    if (key == kKeyTab && m_StripVisible && EitherDown(kScanLeftControl, kScanRightControl)) {
        if (EitherDown(kScanLeftShift, kScanRightShift))
            PreviousPage(false);
        else
            NextPage(false);
        return 1;
    }
    return CJWindow::HandleKeyDown(key);
}

void CJTabControl::Draw(COffsetClippedProxyFrame* frame)
{
    CFont* font = GetFont();
    const int width = GetWidth();
    const int height = GetHeight();
    const unsigned count = m_TabRects.GetCount();
    const unsigned selected = unsigned(m_SelectedPage);
    if (m_StripVisible && font) {
        CBlitType& trans = CBlitTrans::SInstance();
        for (unsigned i = 0; i < count; ++i) {
            const bool isSelected = i == selected;
            CRect tab = m_TabRects[i];
            int inset = m_TextSpacing;
            if (!isSelected) {
                tab.top += 1;
                // Overlapping tabs have less room, so the text moves left by the overlap, but not
                // past the edge: a spacing of 4 with an overlap of 3 leaves 1, with an overlap of
                // 15 it leaves 0.
                inset = m_TextSpacing - m_Overlap < 0 ? 0 : m_TextSpacing - m_Overlap;
            }
            trans.SetAlpha(isSelected ? 1.0f : 0.8f);
            // The selected tab lies on top of both neighbours; the others under the next one.
            CRect clip = m_ClipRect;
            // An unselected tab ends where the next one starts: with tabs at 0 to 60 and 45 to
            // 105, the first is cut at 45.
            if (!isSelected && i + 1 < count && m_TabRects[i + 1].left < clip.right)
                clip.right = m_TabRects[i + 1].left;
            // Only the tab right after the selected one needs its left side cut, at the selected
            // tab's right edge.
            if (i == selected + 1 && m_TabRects[selected].right > clip.left)
                clip.left = m_TabRects[selected].right;
            if (clip.right > clip.left) {
                frame->SetClipRect(clip);
                DrawBevelBox(font, frame, tab, 1, 7, isSelected ? 1 : 0);
                font->DrawText(frame, tab.left + inset + 1, tab.top + m_TextSpacing + 1, m_Pages[i]->GetText());
            }
            // The clip and the alpha are put back after each tab. The blit object is a shared
            // instance, so a leftover 0.8 would fade whatever is drawn through it next.
            frame->SetClipRect(m_ClipRect);
            trans.SetAlpha(1.0f);
        }
    }

    CJWindow::Draw(frame);

    if (m_StripVisible && count) {
        CRect page;
        page.Set(0, m_StripHeight, width, height);
        DrawBevelBox(font, frame, page, 1, 13, 1);
        // The top edge leaves a gap under the selected tab, joining the tab to its page.
        const CRect& tab = m_TabRects[selected];
        // The first tab starts at the left edge, so no piece of the top edge lies before it.
        if (selected > 0) {
            CRect left;
            left.Set(0, m_StripHeight, tab.left, height);
            DrawBevelBox(font, frame, left, 1, 2, 1);
        }
        // With the selected tab at 45 to 105 in a width of 150, the two pieces run from 0 to 45
        // and from 105 to 150. A tab reaching past the right edge leaves no room for the second
        // piece.
        if (tab.right <= width) {
            CRect right;
            right.Set(tab.right, m_StripHeight, width, height);
            DrawBevelBox(font, frame, right, 1, 2, 1);
        }
    }
}
