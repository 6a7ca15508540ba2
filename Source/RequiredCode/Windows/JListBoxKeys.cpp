// How a list box answers keys, typed text, presses, drags, double clicks, the wheel and hovering:
// the cursor keys move the selection over selectable rows, folders open and close from the
// keyboard in tree mode, and typed characters collect for up to two seconds into a search text
// that selects the first matching row.
#include "JListBox.h"

#include "Debug.h"
#include "Font.h"
#include "GamePlugIn.h"
#include "JHeader.h"
#include "Message.h"
#include "VirtualArray.h"

namespace {

const int kKeyHome = 5;
const int kKeyUp = 6;
const int kKeyPageUp = 7;
const int kKeyBackspace = 8;
const int kKeyTab = 9;
const int kKeyDown = 10;
const int kKeyLeft = 11;
const int kKeyRight = 12;
const int kKeyEnd = 14;
const int kKeyPageDown = 15;

const uint32_t kTypeAheadPauseMs = 2000;    // a longer pause starts a new search
const char kErrorSound[] = "Player Error.wav";

// Set while a double click's press is routed, so that the press selects no row. Shared by every
// list box.
bool s_DoubleClickInProgress = false;

bool IsInside(const CRect& rect, const CPoint& point)
{
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

// True when now lies more than the pause after the last key (tick counts wrap).
bool PauseHasPassed(uint32_t now, uint32_t lastKeyTime)
{
    return int32_t(now - (lastKeyTime + kTypeAheadPauseMs)) > 0;
}

// Field number column of a tab-separated text as the hover tip sees it: the start moves past one
// tab per column, and a search that finds no tab puts the start back at the beginning.
CJString HoverField(const CJString& text, int32_t column)
{
    unsigned start = 0;
    for (int32_t c = 0; c < column; ++c) {
        const int tab = text.Find(uint16_t('\t'), start);
        start = tab >= 0 ? unsigned(tab) + 1 : 0;
    }
    const int end = text.Find(uint16_t('\t'), start);
    return end >= 0 ? text.Mid(start, unsigned(end) - start) : text.Mid(start);
}

} // namespace

// ---- selectable rows ----------------------------------------------------------------------------

bool CJListBox::IsRowSelectable(int32_t row)
{
    if (row < 0 || uint32_t(row) >= m_Rows.GetCount())
        return false;
    return !m_pTree || m_pTree->IsSelectable(m_Rows[uint32_t(row)].m_Item);
}

int32_t CJListBox::FindFirstSelectableRow()
{
    return FindSelectableRowAtOrAfter(0);
}

int32_t CJListBox::FindLastSelectableRow()
{
    return FindSelectableRowAtOrBefore(int32_t(m_Rows.GetCount()) - 1);
}

int32_t CJListBox::FindSelectableRowAtOrAfter(int32_t row)
{
    for (int32_t r = row < 0 ? 0 : row; uint32_t(r) < m_Rows.GetCount(); ++r)
        if (IsRowSelectable(r))
            return r;
    return -1;
}

int32_t CJListBox::FindSelectableRowAtOrBefore(int32_t row)
{
    const int32_t last = int32_t(m_Rows.GetCount()) - 1;
    for (int32_t r = row > last ? last : row; r >= 0; --r)
        if (IsRowSelectable(r))
            return r;
    return -1;
}

// ---- keys ---------------------------------------------------------------------------------------

bool CJListBox::PickRowForMovingKey(int key, int32_t& row, bool& keep)
{
    const int32_t s = GetSelectedRow();
    const int32_t v = int32_t(m_VisibleRows);
    const int32_t n = int32_t(m_Rows.GetCount());
    keep = false;
    switch (key) {
    case kKeyHome:
        row = FindFirstSelectableRow();
        return true;
    case kKeyUp:
        if (s == -1)
            row = FindFirstSelectableRow();
        else if (s == 0)
            keep = true;
        else
            row = FindSelectableRowAtOrBefore(s - 1);
        return true;
    case kKeyPageUp:
        row = s != -1 && s >= v ? FindSelectableRowAtOrAfter(s - v) : FindFirstSelectableRow();
        return true;
    case kKeyDown:
        if (s == -1)
            row = FindFirstSelectableRow();
        else if (s + 1 >= n)
            keep = true;
        else
            row = FindSelectableRowAtOrAfter(s + 1);
        return true;
    case kKeyEnd:
        row = FindLastSelectableRow();
        return true;
    case kKeyPageDown:
        if (s + v >= n)
            row = FindLastSelectableRow();
        else if (s != -1)
            row = FindSelectableRowAtOrBefore(s + v);
        else
            row = FindFirstSelectableRow();
        return true;
    default:
        return false;
    }
}

int CJListBox::HandleKeyDown(int key)
{
    if (CJWindow::HandleKeyDown(key))
        return 1;

    if (m_TreeMode) {
        switch (key) {
        case kKeyLeft:
        case kKeyRight:
        case '+':
        case '-':
        case '*':
        case '/': {
            const int32_t s = GetSelectedRow();
            if (s < 0)
                return 1;
            const CListRow row = m_Rows[uint32_t(s)];
            if (key == kKeyLeft) {
                if (row.m_Expanded)
                    CollapseRow(s);
                else if (row.m_Depth > 0 && m_pTree)
                    SelectItem(int32_t(m_pTree->GetParent(row.m_Item)), 0);
            } else if (key == kKeyRight || key == '+') {
                ExpandRow(s);
            } else if (key == '-') {
                CollapseRow(s);
            } else if (key == '*') {
                ExpandAll();
            } else {
                CollapseAll();
            }
            return 1;
        }
        default:
            break;
        }
    }

    int32_t row = -1;
    bool keep = false;
    if (PickRowForMovingKey(key, row, keep)) {
        if (!keep)
            SetSelectedRow(row, 0);
        ClearTypeAhead();
        return 1;
    }

    if (key == kKeyTab) {
        if (m_TypeAheadText.IsEmpty())
            return 0;
        m_LastKeyTime = GetTickCount();
        FindNextMatch();
        return 1;
    }

    if (key == '/' && !m_TreeMode) {
        // Path completion: the search text runs on to the next folder separator of the selected
        // row's text.
        const CJString selected = GetSelectedText();
        const unsigned length = m_TypeAheadText.GetLength();
        if (length < selected.GetLength()) {
            const int slash = selected.Find(uint16_t('/'), length);
            if (slash >= 0) {
                m_TypeAheadText.AssignLeft(selected, unsigned(slash));
                m_LastKeyTime = GetTickCount();
            }
        }
    }
    return HandleTypeAheadKey(key);
}

// ---- type-ahead ---------------------------------------------------------------------------------

void CJListBox::ClearTypeAhead()
{
    m_TypeAheadText.Empty();
    m_MatchOffset = 0;
    m_LastKeyTime = 0;
}

int CJListBox::HandleTypeAheadKey(int key)
{
    if ((key < 32 || key > 126) && key != kKeyBackspace) {
        ClearTypeAhead();
        return 0;
    }
    const uint32_t now = GetTickCount();
    if (PauseHasPassed(now, m_LastKeyTime))
        m_TypeAheadText.Empty();
    m_LastKeyTime = now;

    const unsigned before = m_TypeAheadText.GetLength();
    if (key == kKeyBackspace) {
        if (before == 0)
            return 0;
        m_TypeAheadText.Delete(before - 1, 1);
    } else {
        m_TypeAheadText += char(key);
    }

    int32_t row = FindRowWithPrefix(m_TypeAheadText);
    if (row >= 0) {
        SetSelectedRow(row, 0);
        m_MatchOffset = 0;
        return 1;
    }
    uint32_t offset = 0;
    row = FindRowContaining(m_TypeAheadText, offset);
    if (row >= 0) {
        SetSelectedRow(row, 0);
        m_MatchOffset = offset;
        return 1;
    }
    const int32_t item = FindItemContaining(m_TypeAheadText, offset, 0);
    if (item >= 0) {
        SelectItem(item, 0);
        m_MatchOffset = offset;
        return 1;
    }

    // Nothing matches. The first character of a search stays silently, so that a list whose rows
    // match nothing yet still shows what was typed; later ones are refused.
    if (before != 0)
        RejectTypedKey(key != kKeyBackspace);
    return 1;
}

void CJListBox::RejectTypedKey(bool appended)
{
    // Only a character this key added is taken back: a Backspace has already shortened the text.
    if (appended) {
        const unsigned length = m_TypeAheadText.GetLength();
        if (length)
            m_TypeAheadText.Delete(length - 1, 1);
    }
    if (m_ErrorSound) {
        CPlaySoundMessage message(kErrorSound);
        GetGamePlugInList().Broadcast(&message);
    }
}

int32_t CJListBox::FindRowWithPrefix(const CJString& text)
{
    const unsigned length = text.GetLength();
    for (uint32_t i = 0; i < m_Rows.GetCount(); ++i) {
        if (m_Rows[i].m_HasChildren)
            continue;
        if (GetRowText(int32_t(i)).CompareNoCaseN(text, length) == 0)
            return int32_t(i);
    }
    return -1;
}

int32_t CJListBox::FindRowContaining(const CJString& text, uint32_t& offset)
{
    // One walk finds both the first leaf hit and the first hit of any kind.
    int32_t anyRow = -1;
    uint32_t anyOffset = 0;
    for (uint32_t i = 0; i < m_Rows.GetCount(); ++i) {
        const bool leaf = !m_Rows[i].m_HasChildren;
        if (!leaf && anyRow >= 0)
            continue;
        const int at = GetRowText(int32_t(i)).FindNoCase(text);
        if (at < 0)
            continue;
        if (leaf) {
            offset = uint32_t(at);
            return int32_t(i);
        }
        anyRow = int32_t(i);
        anyOffset = uint32_t(at);
    }
    if (anyRow >= 0)
        offset = anyOffset;
    return anyRow;
}

int32_t CJListBox::FindItemContaining(const CJString& text, uint32_t& offset, uint32_t start)
{
    CVirtualArray* array = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!array)
        return -1;
    const uint32_t count = array->GetCount();
    auto search = [&](uint32_t from, uint32_t to) -> int32_t {
        for (uint32_t i = from; i < to; ++i) {
            const char* name = array->GetName(i);
            if (!name)
                continue;
            const CJString part(GetFileNamePart(name));
            const int at = part.FindNoCase(text);
            if (at >= 0) {
                offset = uint32_t(at);
                return int32_t(i);
            }
        }
        return -1;
    };
    int32_t found = search(start, count);
    if (found < 0 && start > 0)
        found = search(0, start < count ? start : count);
    return found;
}

void CJListBox::FindNextMatch()
{
    const int32_t selected = GetSelectedItem();
    uint32_t offset = 0;
    const int32_t item = FindItemContaining(m_TypeAheadText, offset, uint32_t(selected + 1));
    if (item < 0)
        return;
    SelectItem(item, 0);
    m_MatchOffset = offset;
}

// ---- the mouse ----------------------------------------------------------------------------------

int CJListBox::HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress)
{
    if (button != 0)
        return 0;
    s_DoubleClickInProgress = true;
    const int taken = CJWindow::HandleMouseDown(button, point);
    s_DoubleClickInProgress = false;
    if (taken) {
        alsoPress = true;
        return 1;
    }
    const int32_t s = GetSelectedRow();
    if (s >= 0) {
        const CListRow& row = m_Rows[uint32_t(s)];
        if (row.m_HasChildren) {
            if (row.m_Expanded)
                CollapseRow(s);
            else
                ExpandRow(s);
        }
        NotifyParent(eNotifyActivated);
    }
    return 1;
}

int CJListBox::HandleMouseDown(int button, const CPoint& point)
{
    return CJWindow::HandleMouseDown(button, point) ? 1 : 0;
}

int CJListBox::OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor)
{
    (void)delta;
    (void)cursor;
    if (s_DoubleClickInProgress || !(buttons & 1u) || !IsInside(m_VisibleRect, point))
        return 0;
    SelectRowAtPoint(point);
    return 1;
}

void CJListBox::SelectRowAtPoint(const CPoint& point)
{
    // A one-row field does not change its row by clicking.
    if (m_VisibleRows == 0 || (m_VisibleRows == 1 && GetSelectedRow() != -1))
        return;
    const int32_t row = GetRowAtPoint(point);
    if (row >= 0 && uint32_t(row) < m_Rows.GetCount())
        SetSelectedRow(row, 0);
}

int32_t CJListBox::GetRowAtPoint(const CPoint& point)
{
    const int rowHeight = GetRowHeight();
    if (m_VisibleRows == 0 || rowHeight <= 0)
        return -1;
    // The row band starts one pixel above the drawing inset. Unsigned: a point above the rows
    // gives a number past the last row, which callers reject.
    const unsigned y = unsigned(point.y - m_AbsoluteRect.top + GetScrollY() - GetUnit() + m_ShownScroll);
    const unsigned row = y / unsigned(rowHeight);
    return row > 0x7FFFFFFFu ? 0x7FFFFFFF : int32_t(row);
}

int32_t CJListBox::GetColumnAtPoint(const CPoint& point, int& columnLeft)
{
    columnLeft = 0;
    if (!m_pHeader || m_pHeader->GetColumnCount() < 2)
        return 0;
    int x = point.x - m_AbsoluteRect.left + GetScrollX();
    int left = 0;
    for (uint32_t i = 0; i < m_pHeader->GetColumnCount(); ++i) {
        const int width = m_pHeader->GetColumnWidth(int(i));
        if (x <= width) {
            columnLeft = left;
            return int32_t(i);
        }
        x -= width;
        left += width;
    }
    return -1;
}

void CJListBox::GetRowPosition(int32_t row, CPoint& point)
{
    const int inset = GetInset();
    point.x = inset;
    point.y = inset + row * GetRowHeight() - m_ShownScroll;
}

int CJListBox::HandleMouseWheel(int delta, const CPoint& point)
{
    (void)point;
    if (m_VisibleRows < 2)
        return HandleKeyDown(delta >= 1 ? kKeyUp : kKeyDown);
    SetScrollTarget(m_TargetScroll - delta * GetScrollStep());
    return 1;
}

void CJListBox::OnMouseHover(const CPoint& point)
{
    if (!m_ToolTips) {
        CJWindow::OnMouseHover(point);
        return;
    }
    int columnLeft = 0;
    const int32_t column = GetColumnAtPoint(point, columnLeft);
    const int32_t row = m_FieldDisplayMode ? GetSelectedRow() : GetRowAtPoint(point);
    if (row < 0 || uint32_t(row) >= m_Rows.GetCount() || column == -1) {
        CJWindow::OnMouseHover(point);
        return;
    }

    CVirtualArray* array = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    const uint32_t item = m_Rows[uint32_t(row)].m_Item;
    if (array && item < array->GetCount()) {
        const CJString& description = array->GetDescription(item);
        if (!description.IsEmpty()) {
            ShowToolTip(0, description, -1, -1);
            return;
        }
    }

    // A cell cut off by its column (or by the list) shows whole at its own place.
    CJString text = GetRowText(row);
    int room = GetWidth();
    if (m_pHeader) {
        text = HoverField(text, column);
        room = m_pHeader->GetColumnWidth(int(column));
    }
    CFont* font = GetFont();
    if (font && !text.IsEmpty() && font->GetTextWidth(text) + 2 * GetInset() > room) {
        CPoint position;
        GetRowPosition(row, position);
        ShowToolTip(1, text, position.x + columnLeft + m_AbsoluteRect.left, position.y + m_AbsoluteRect.top + 2);
        return;
    }
    CJWindow::OnMouseHover(point);
}
