// How a list box paints itself each frame: the bevelled frame, the selection bar, the highlight
// behind the typed search text and the caret of a one-row edit field, the visible rows with their
// tab-separated fields laid into the header's columns, icons and tree lines in tree mode, and the
// half-transparent and dimmed looks. The last step of every draw moves the smooth scroll on.
#include "JListBox.h"

#include "BlitBlackBias.h"
#include "BlitNormal.h"
#include "BlitTrans.h"
#include "CheckedCast.h"
#include "Debug.h"
#include "Font.h"
#include "Frame.h"
#include "JHeader.h"
#include "JScrollBar.h"
#include "ObjectFileArray.h"
#include "OffsetClippedProxyFrame.h"

namespace {

const uint32_t kTypeAheadPauseMs = 2000;    // the search text is dropped by the draw after this
const uint32_t kCaretBlinkBit = 256;        // the caret shows while this bit of the tick count is set
const float kDimmedMaskAlpha = 0.4f;
const float kDimmedBlackBiasAlpha = 0.6f;
const float kUnselectableAlpha = 0.5f;

const char kFolderOpenIcon[] = "Folder Open Icon";
const char kFolderClosedIcon[] = "Folder Closed Icon";
const char kFileIcon[] = "File Icon";

// Where one icon sits in the toolkit's icon list: looked up by name once, then used by index.
// The look-up is made again only when another list (or a list of another size) is installed.
struct CIconSlot
{
    CObjectFileArray*   m_pList = nullptr;
    uint32_t            m_Count = 0;
    int32_t             m_Index = -1;
};

// The icon's frame, locked in memory; null when the list or the icon is missing.
CFrame* FetchIcon(CIconSlot& slot, const char* name)
{
    CObjectFileArray* list = g_pWindowIconFrameList;
    if (!list)
        return nullptr;
    const uint32_t count = list->GetCount();
    if (slot.m_pList != list || slot.m_Count != count) {
        slot.m_pList = list;
        slot.m_Count = count;
        slot.m_Index = list->FindIndex(name, -1);
    }
    if (slot.m_Index < 0 || uint32_t(slot.m_Index) >= count)
        return nullptr;
    list->SetItemLock(uint32_t(slot.m_Index), 1);
    return CheckedCastOrNull<CFrame>(list->GetItemVirtual(uint32_t(slot.m_Index)));
}

// The whole icon with its centre at (x, y).
void BlitIconCentred(COffsetClippedProxyFrame* target, CFrame* icon, int x, int y)
{
    if (!icon)
        return;
    const int width = icon->GetWidth();
    const int height = icon->GetHeight();
    CRect source;
    source.Set(0, 0, width, height);
    CRect destination;
    destination.Set(x - width / 2, y - height / 2, x - width / 2 + width, y - height / 2 + height);
    target->Blit(icon, source, destination, &CBlitTrans::SInstance());
}

int Larger(int a, int b)    { return a > b ? a : b; }
int Smaller(int a, int b)   { return a < b ? a : b; }

} // namespace

void CJListBox::Draw(COffsetClippedProxyFrame* frame)
{
    DrawItems(frame, 0);
}

void CJListBox::DrawItems(COffsetClippedProxyFrame* frame, int raised)
{
    // The dimmed look changes the shared blit types for the whole draw.
    CBlitType& mask = CBlitTrans::SInstance();
    CBlitType& blackBias = CBlitBlackBias::SBlackBias();
    const bool dimmed = !IsEnabledWithParent() || IsDimmed() != 0;
    if (dimmed) {
        mask.SetAlpha(kDimmedMaskAlpha);
        blackBias.SetAlpha(kDimmedBlackBiasAlpha);
    }

    const bool fieldLook = m_EditFieldMode || m_FieldDisplayMode;
    int iconWidth = m_TreeMode ? GetIconWidth() : 0;
    int indent = GetIndentWidth();
    if (fieldLook) {
        indent = 0;
        iconWidth = 0;
    }
    const int inset = GetInset();
    const int rowHeight = GetRowHeight();
    const uint32_t count = m_Rows.GetCount();

    if (m_Bevel) {
        CRect whole;
        whole.Set(0, 0, GetWidth(), GetHeight());
        DrawBevelBox(GetFont(), frame, whole, raised ? 1 : 0, 15, 0);
    }

    const int32_t selected = GetSelectedRow();
    if (selected >= 0) {
        const CListRow& row = m_Rows[uint32_t(selected)];
        const int textX = inset + int(row.m_Depth + m_ExtraIndentLevels) * indent + iconWidth;
        const int rowY = inset + selected * rowHeight - m_ShownScroll;
        // A one-row field shows its row without a bar, unless it is the only row there is.
        if (count > 0 && (m_VisibleRows > 1 || count == 1))
            DrawSelectionBar(frame, rowY);

        int before = 0;
        int matched = 0;
        if (!m_TypeAheadText.IsEmpty()) {
            if (int32_t(GetTickCount() - (m_LastKeyTime + kTypeAheadPauseMs)) > 0) {
                ClearTypeAhead();
            } else if (CFont* font = GetFont()) {
                const CJString text = GetRowText(selected);
                const unsigned length = text.GetLength();
                const unsigned offset = m_MatchOffset < length ? m_MatchOffset : length;
                const int32_t searchLength = int32_t(m_TypeAheadText.GetLength());
                before = font->GetTextWidth(text, int32_t(offset));
                matched = text.IsWide()
                              ? font->GetTextWidthN(reinterpret_cast<const char16_t*>(text.GetWideText()) + offset,
                                                    searchLength)
                              : font->GetTextWidthN(text.GetText() + offset, searchLength);
                frame->FillRectLTRB(textX + before, rowY, textX + before + matched, rowY + rowHeight,
                                    GetHighlightColor());
            }
        }
        if (HasFocus() && m_VisibleRows == 1 && m_EditFieldMode && !dimmed && (GetTickCount() & kCaretBlinkBit)) {
            const int x = textX + before + matched;
            frame->DrawLine(x, 1, x, GetHeight() - 2, GetHighlightColor());
        }
    }

    // Only the rows in view are drawn.
    if (rowHeight > 0 && count > 0) {
        const uint32_t first = uint32_t(m_ShownScroll > 0 ? m_ShownScroll : 0) / uint32_t(rowHeight);
        const uint32_t reach = uint32_t(GetListClientHeight() + m_ShownScroll + rowHeight - 1) / uint32_t(rowHeight);
        const uint32_t end = reach < count ? reach : count;
        int y = inset - (m_ShownScroll - int(first) * rowHeight);
        for (uint32_t r = first; r < end; ++r, y += rowHeight) {
            const CListRow row = m_Rows[r];
            const int indentX = int(row.m_Depth + m_ExtraIndentLevels) * indent;
            DrawItem(frame, inset, y, indentX + iconWidth, GetRowSpacing() / 2, int32_t(r));
            if (!m_TreeMode || fieldLook)
                continue;
            if (iconWidth) {
                const int cx = inset + indentX + iconWidth / 2;
                const int cy = y + rowHeight / 2;
                if (!row.m_HasChildren)
                    DrawFileIcon(frame, cx, cy);
                else if (!row.m_Expanded)
                    DrawFolderClosedIcon(frame, cx, cy);
                else
                    DrawFolderOpenIcon(frame, cx, cy);
            }
            // Top-level rows get lines only when the extra indent levels draw the top level.
            const uint32_t startLevel = m_ExtraIndentLevels == 0 ? 1 : 0;
            const int noChildren = row.m_HasChildren ? 0 : 1;
            for (uint32_t level = startLevel; level <= row.m_Depth; ++level) {
                const int cellX = inset + int(level - startLevel) * indent;
                const bool last = level < 32 && (row.m_LastSiblingMask & (1u << level)) != 0;
                if (level < row.m_Depth) {
                    if (!last)
                        DrawTreeLineThrough(frame, cellX, y, int(level), noChildren);
                } else if (last) {
                    DrawTreeLineLast(frame, cellX, y, int(level), noChildren);
                } else if (m_FirstChildElbows && r > 0 && row.m_Depth > m_Rows[r - 1].m_Depth) {
                    DrawTreeLineFirst(frame, cellX, y, int(level), noChildren);
                } else {
                    DrawTreeLineMiddle(frame, cellX, y, int(level), noChildren);
                }
            }
        }
    }

    CJWindow::Draw(frame);
    StepScroll();

    if (dimmed) {
        mask.SetAlpha(1.0f);
        blackBias.SetAlpha(1.0f);
    }
}

void CJListBox::DrawItem(COffsetClippedProxyFrame* frame, int x, int y, int dx, int dy, int32_t row)
{
    CBlitType& normal = CBlitNormal::SInstance();
    CBlitType& mask = CBlitTrans::SInstance();
    const float normalAlpha = normal.GetAlpha();
    const bool unselectable = m_pTree && row >= 0 && uint32_t(row) < m_Rows.GetCount() &&
                              !m_pTree->IsSelectable(m_Rows[uint32_t(row)].m_Item);
    if (unselectable) {
        normal.SetAlpha(kUnselectableAlpha);
        mask.SetAlpha(kUnselectableAlpha);
    }
    DrawRow(frame, x + dx, y + dy, GetRowText(row));
    if (unselectable) {
        normal.SetAlpha(normalAlpha);
        mask.SetAlpha(normalAlpha);
    }
}

void CJListBox::DrawRow(COffsetClippedProxyFrame* frame, int x, int y, const CJString& text)
{
    CFont* font = GetFont();
    if (!font)
        return;
    CRect saved;
    frame->GetBounds(saved);
    CRect clip = saved;
    // The scroll bar lies over the list's right-hand strip: no text runs under it.
    const bool bar = m_pScrollBar && m_pScrollBar->GetRect().left <= clip.right;
    if (bar)
        clip.right = m_pScrollBar->GetRect().left - 1;

    if (!m_pHeader || m_pHeader->GetColumnCount() < 2) {
        if (bar)
            frame->SetClipRect(clip);
        font->DrawText(frame, x, y, text, TEXT_ALIGN_LEFT, 0);
        if (bar)
            frame->SetClipRect(saved);
        return;
    }

    const int margin = m_pHeader->GetTextMargin();
    const unsigned length = text.GetLength();
    unsigned start = 0;
    int columnLeft = 0;
    for (uint32_t i = 0; i < m_pHeader->GetColumnCount(); ++i) {
        const int tab = text.Find(uint16_t('\t'), start);
        const unsigned end = tab >= 0 ? unsigned(tab) : length;
        const int width = m_pHeader->GetColumnWidth(int(i));
        CRect cell;
        cell.Set(Larger(clip.left, columnLeft), clip.top, Smaller(clip.right, columnLeft + width), clip.bottom);
        if (cell.right < cell.left)
            cell.right = cell.left;
        frame->SetClipRect(cell);

        const CHeaderColumn& column = m_pHeader->GetColumn(i);
        int offset = width / 2;
        if (column.m_Alignment == TEXT_ALIGN_LEFT)
            offset = margin;
        else if (column.m_Alignment == TEXT_ALIGN_RIGHT)
            offset = width - margin;
        // Fixed cells as wide as "8" line up columns of numbers.
        const uint16_t cellCharacter = m_pHeader->IsFixedWidthColumn(int(i)) ? uint16_t('8') : uint16_t(0);
        font->DrawText(frame, x + columnLeft + offset, y, text.Mid(start, end - start), column.m_Alignment,
                       cellCharacter);
        columnLeft += width;
        if (tab < 0)
            break;
        start = end + 1;
    }
    frame->SetClipRect(saved);
}

void CJListBox::DrawSelectionBar(COffsetClippedProxyFrame* frame, int y)
{
    if (IsDimmed())
        return;
    const int inset = GetInset();
    CRect bar;
    bar.Set(inset, y, GetWidth() - inset, y + GetRowHeight());
    if (m_pScrollBar) {
        CPoint origin;
        origin.x = m_AbsoluteRect.left;
        origin.y = m_AbsoluteRect.top;
        m_pScrollBar->ExcludeFromRect(bar, origin);
    }
    frame->FillRectLTRB(bar.left, bar.top, bar.right, bar.bottom, GetShadeColor());
}

// ---- tree lines ---------------------------------------------------------------------------------

namespace {

// A tree-line cell with an arm: the line down the cell's middle, from its top (above) or its
// middle to its bottom (below) or its middle, and the arm from the middle to the cell's right.
void DrawTreeArm(COffsetClippedProxyFrame* frame, int x, int y, int indent, int rowHeight, bool above, bool below,
                 const CPixelColor& color)
{
    const int cx = x + indent / 2;
    const int cy = y + rowHeight / 2;
    frame->DrawLine(cx, above ? y : cy, cx, below ? y + 2 * (rowHeight / 2) : cy, color);
    frame->DrawLine(cx, cy, x + 2 * (indent / 2), cy, color);
}

} // namespace

void CJListBox::DrawTreeLineLast(COffsetClippedProxyFrame* frame, int x, int y, int, int)
{
    DrawTreeArm(frame, x, y, GetIndentWidth(), GetRowHeight(), true, false, GetBackgroundColor());
}

void CJListBox::DrawTreeLineFirst(COffsetClippedProxyFrame* frame, int x, int y, int, int)
{
    DrawTreeArm(frame, x, y, GetIndentWidth(), GetRowHeight(), false, true, GetBackgroundColor());
}

void CJListBox::DrawTreeLineMiddle(COffsetClippedProxyFrame* frame, int x, int y, int, int)
{
    DrawTreeArm(frame, x, y, GetIndentWidth(), GetRowHeight(), true, true, GetBackgroundColor());
}

void CJListBox::DrawTreeLineThrough(COffsetClippedProxyFrame* frame, int x, int y, int, int)
{
    const int cx = x + GetIndentWidth() / 2;
    frame->DrawLine(cx, y, cx, y + GetRowHeight(), GetBackgroundColor());
}

// ---- icons --------------------------------------------------------------------------------------

void CJListBox::DrawFolderOpenIcon(COffsetClippedProxyFrame* frame, int x, int y)
{
    static CIconSlot s_Slot;
    BlitIconCentred(frame, FetchIcon(s_Slot, kFolderOpenIcon), x, y);
}

void CJListBox::DrawFolderClosedIcon(COffsetClippedProxyFrame* frame, int x, int y)
{
    static CIconSlot s_Slot;
    BlitIconCentred(frame, FetchIcon(s_Slot, kFolderClosedIcon), x, y);
}

void CJListBox::DrawFileIcon(COffsetClippedProxyFrame* frame, int x, int y)
{
    if (m_LeavesAsFolders) {
        DrawFolderOpenIcon(frame, x, y);
        return;
    }
    static CIconSlot s_Slot;
    BlitIconCentred(frame, FetchIcon(s_Slot, kFileIcon), x, y);
}

int CJListBox::GetIconWidth()
{
    static CIconSlot s_Slots[3];
    static const char* const kNames[3] = { kFolderOpenIcon, kFolderClosedIcon, kFileIcon };
    int widest = 0;
    for (int i = 0; i < 3; ++i)
        if (CFrame* icon = FetchIcon(s_Slots[i], kNames[i]))
            widest = Larger(widest, icon->GetWidth());
    return widest;
}
