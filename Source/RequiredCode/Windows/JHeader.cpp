/*
 * Draws a row of column titles or pictures, and lets the left button resize a column at its
 * divider or pick the sort column by a click. Positions are derived from widths: after a width
 * changes, LayoutColumns sums them up again and fits the last column to the layout width. A drag
 * decides at the press whether it holds a divider or a column, and the release acts on that
 * choice. The parent is notified and an optional command runs after either action. Widths can be
 * kept in the toolkit's settings file under keys made from the titles.
 */
#include "JHeader.h"

#include "BlitNormal.h"
#include "Command.h"
#include "Font.h"
#include "Frame.h"
#include "FrameFilter.h"
#include "OffsetClippedProxyFrame.h"
#include "OptionsFile.h"

namespace {

const int kLeft = 0;                    // the left mouse button
const int kMinimumColumnWidth = 4;
const int kScreenWidth = 800;           // without a screen window
const int kMaxScreensOfWidth = 4;       // a stored column width beyond this many screens is damage
const int kDividerReach = 4;            // a divider grabs points less than this far from its line
const int kNoLoadFilter = 6;            // header pictures are loaded without this filter of the chain

} // namespace

// An index of -1 means no column. A layout width of 0 means none is set yet, and until
// SetHeaderWidth gives one the last column is not fitted and the upper limit on widths does not
// apply.
CJHeader::CJHeader(CJWindow* parent)
    : CJWindow(parent, "~CJHeader"),
      m_DividerColor(175, 146, 54, 255),
      m_TextMargin(3),
      m_LayoutWidth(0),
      m_SortColumn(0),
      m_ResizeColumn(-1),
      m_PressedColumn(-1),
      m_ColumnPressed(false),
      m_PressedOver(false),
      m_ResizingLocked(false),
      m_pCommand(nullptr),
      m_pWidthCommand(nullptr)
{
    CFont* font = GetFont();
    // The height comes from the font's point size; with no font the header is 1 high.
    SetSize(100, (font ? font->GetPointSize() : 0) + 1);
}

// Titles, pictures and both commands belong to the header. The fonts do not and are left alone.
CJHeader::~CJHeader()
{
    for (uint32_t i = 0; i < m_Columns.GetCount(); ++i) {
        delete m_Columns[i].m_pTitle;
        delete m_Columns[i].m_pPicture;
    }
    m_Columns.FreeMemory();
    delete m_pCommand;
    delete m_pWidthCommand;
}

// ---- columns ------------------------------------------------------------------------------------

void CJHeader::AddColumn(const CJString& title, int width, CFont* font, int alignment, int textSort,
                         int sortDirection)
{
    const uint32_t count = m_Columns.GetCount();
    CHeaderColumn column;
    // The column starts where the last one ends: after widths of 50 and 30 it starts at 80.
    column.m_X = count ? m_Columns[count - 1].m_X + m_Columns[count - 1].m_Width : 0;
    column.m_Width = width;
    // The share is the column's part of the present header width, which SetHeaderWidth scales by.
    // A header of width 0 gives 0 to avoid the division.
    column.m_Share = GetWidth() ? float(width) / float(GetWidth()) : 0.0f;
    column.m_pTitle = new (__FILE__, __LINE__) CJString(title);
    column.m_pFont = font ? font : GetFont();
    column.m_pPicture = nullptr;
    column.m_Divider = true;
    column.m_FixedWidth = 0;
    column.m_Alignment = alignment;
    column.m_TextSort = textSort;
    column.m_SortDirection = sortDirection;
    m_Columns.Add(column);
}

// As in the other column methods taking an index from outside, one out of range is ignored. The
// sign is tested before the cast to unsigned.
void CJHeader::SetColumnFlag(int column, bool divider)
{
    if (column >= 0 && uint32_t(column) < m_Columns.GetCount())
        m_Columns[uint32_t(column)].m_Divider = divider;
}

void CJHeader::SetColumnTitle(int column, const CJString& title)
{
    if (column >= 0 && uint32_t(column) < m_Columns.GetCount())
        *m_Columns[uint32_t(column)].m_pTitle = title;
}

bool CJHeader::SetColumnPicture(int column, const char* path, const char* name)
{
    if (column < 0 || uint32_t(column) >= m_Columns.GetCount())
        return false;
    CFrameFilter chain;
    // The filter is removed from a copy, so the default chain used by other loads keeps it.
    CFrame::SGetDefaultFilterChain().CopyChain(chain);
    chain.RemoveFilter(kNoLoadFilter);
    CFrame* picture = CFrame::SLoadByName(path, name, &chain, 0, 0, nullptr);
    if (!picture)
        return false;
    // The old picture is deleted only once the new one is loaded, so a failed load leaves the
    // column as it was.
    delete m_Columns[uint32_t(column)].m_pPicture;
    m_Columns[uint32_t(column)].m_pPicture = picture;
    return true;
}

void CJHeader::SetFixedWidthColumn(int column, int fixed)
{
    if (column >= 0 && uint32_t(column) < m_Columns.GetCount())
        m_Columns[uint32_t(column)].m_FixedWidth = fixed;
}

// An unknown column has width 0, which callers cannot tell from a real column of that width.
int CJHeader::GetColumnWidth(int column) const
{
    return column >= 0 && uint32_t(column) < m_Columns.GetCount() ? m_Columns[uint32_t(column)].m_Width : 0;
}

int CJHeader::GetColumnX(int column) const
{
    return column >= 0 && uint32_t(column) < m_Columns.GetCount() ? m_Columns[uint32_t(column)].m_X : 0;
}

int CJHeader::IsFixedWidthColumn(int column) const
{
    return column >= 0 && uint32_t(column) < m_Columns.GetCount() ? m_Columns[uint32_t(column)].m_FixedWidth : 0;
}

bool CJHeader::IsNumericColumn(int column) const
{
    // A text sort of 0 marks a numeric column; an index out of range is not numeric.
    return column >= 0 && uint32_t(column) < m_Columns.GetCount() && m_Columns[uint32_t(column)].m_TextSort == 0;
}

int CJHeader::GetSortDirection(int column) const
{
    return column >= 0 && uint32_t(column) < m_Columns.GetCount() ? m_Columns[uint32_t(column)].m_SortDirection : 0;
}

void CJHeader::SetSortDirection(int column, int direction)
{
    if (column >= 0 && uint32_t(column) < m_Columns.GetCount())
        m_Columns[uint32_t(column)].m_SortDirection = direction;
}

// ---- widths -------------------------------------------------------------------------------------

void CJHeader::LayoutColumns()
{
    // The positions are rebuilt from 0, so they follow any change of width in an earlier column.
    int x = 0;
    const uint32_t count = m_Columns.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        m_Columns[i].m_X = x;
        x += m_Columns[i].m_Width;
    }
    // The last column takes what is left, growing or shrinking: widths 50, 30 and 40 in a layout
    // of 200 start at 0, 50 and 80, and the last becomes 120. If it starts at or beyond the layout
    // width, it keeps its own width, since the rest would be zero or negative.
    if (count && m_LayoutWidth && m_Columns[count - 1].m_X < m_LayoutWidth)
        m_Columns[count - 1].m_Width = m_LayoutWidth - m_Columns[count - 1].m_X;
}

void CJHeader::SetColumnWidth(int column, int width, bool limit)
{
    const uint32_t count = m_Columns.GetCount();
    if (column < 0 || uint32_t(column) >= count)
        return;
    if (limit) {
        if (width < kMinimumColumnWidth)
            width = kMinimumColumnWidth;
        // The last column is exempt because LayoutColumns sets its width anyway, and for the same
        // reason the sum below leaves it out.
        if (m_LayoutWidth && uint32_t(column) != count - 1) {
            int others = 0;
            for (uint32_t i = 0; i + 1 < count; ++i)
                if (i != uint32_t(column))
                    others += m_Columns[i].m_Width;
            // Room for a last column of minimum width is kept: with a layout of 200 and others of
            // 50, a request for 180 exceeds 196 and becomes 200 - 50 - 4 = 146.
            if (width + others > m_LayoutWidth - kMinimumColumnWidth)
                width = m_LayoutWidth - others - kMinimumColumnWidth;
        }
    }
    m_Columns[uint32_t(column)].m_Width = width;
    LayoutColumns();
    // Owners hear of the change twice: once as a notification, once as a direct call.
    NotifyParent(eNotifyChanged);
    // The qualified name calls the base version directly, even if the parent's class overrides
    // OnChildNotify.
    if (m_pParent)
        m_pParent->CJWindow::OnChildNotify(this, eNotifyChanged);
    // The command runs last, when widths and positions already agree.
    if (m_pWidthCommand)
        m_pWidthCommand->Execute();
}

void CJHeader::ResizeColumnBy(int column, int change, bool limit)
{
    SetColumnWidth(column, GetColumnWidth(column) + change, limit);
}

void CJHeader::SetHeaderWidth(int width)
{
    const int old = GetWidth();
    for (uint32_t i = 0; i < m_Columns.GetCount(); ++i) {
        CHeaderColumn& column = m_Columns[i];
        // The share is renewed only when the width no longer follows from it, as after a divider
        // drag. This keeps rounding from adding up: a first column with share 0.25 shrinks from 25
        // to 12 as the header goes from 100 to 50, 12 still matches the share, and going back to
        // 100 gives 25, not 24.
        if (old && int(column.m_Share * float(old)) != column.m_Width)
            column.m_Share = float(column.m_Width) / float(old);
        // No limit is applied, as the widths only scale. Each pass notifies the parent and runs
        // the width command, so they hear of one resize once per column.
        SetColumnWidth(int(i), int(m_Columns[i].m_Share * float(width)), false);
    }
    // The loop still laid out against the old width; only this second layout fits the last column
    // to the new one.
    m_LayoutWidth = width;
    LayoutColumns();
    SetWidth(width);
}

void CJHeader::SetCommand(CCommand* command)
{
    // The header owns the command. Setting the same one again must return early, or it would be
    // deleted and then kept.
    if (command == m_pCommand)
        return;
    delete m_pCommand;
    m_pCommand = command;
}

void CJHeader::SetWidthCommand(CCommand* command)
{
    if (command == m_pWidthCommand)
        return;
    delete m_pWidthCommand;
    m_pWidthCommand = command;
}

// ---- stored widths ------------------------------------------------------------------------------

CJString CJHeader::GetWidthKey(int column) const
{
    // A title "Size" gives "Size Column Width". Renaming a column therefore changes its key, and
    // columns with equal titles share one entry. The index is not checked here and must be valid.
    CJString key(*m_Columns[uint32_t(column)].m_pTitle);
    key += " Column Width";
    return key;
}

namespace {

// The settings store under the toolkit's window-settings file, in the section of the header's
// owner: its settings name, else its text. False while the toolkit has no settings file.
bool OpenColumnSettings(CJWindow* owner, COptionsFile& options)
{
    const char* file = GetWindowSettingsFileName();
    if (!file || !owner)
        return false;
    const char* section = owner->GetSettingsName();
    options.SetFile(file);
    // A section is always chosen after the file; the owner's text serves only when it has no
    // settings name.
    options.SetSection(section ? section : owner->GetTextCString());
    return true;
}

} // namespace

void CJHeader::LoadColumnWidths()
{
    COptionsFile options;
    if (OpenColumnSettings(m_pParent, options)) {
        // A column below zero or wider than a few screens is no width a divider left (a hand
        // edit, a damaged file): the columns would overlap or run out of reach, and their sum
        // out of range. Such a width keeps the column's own, and that is said.
        CJWindow* screen = GetScreenWindow();
        // The upper bound follows the screen: a width of 1920 allows 7680, and without a screen
        // window 800 allows 3200.
        const int screenWidth = screen && screen->GetWidth() > 0 ? screen->GetWidth() : kScreenWidth;
        for (uint32_t i = 0; i < m_Columns.GetCount(); ++i) {
            const CJString key = GetWidthKey(int(i));
            // Widths are assigned directly instead of through SetColumnWidth, so loading neither
            // notifies the parent nor runs the width command.
            m_Columns[i].m_Width = options.ReadCheckedInt(key.GetText(), m_Columns[i].m_Width, 0,
                                                          kMaxScreensOfWidth * screenWidth, false);
        }
    }
    // The layout is done even when no settings could be opened.
    LayoutColumns();
}

void CJHeader::SaveColumnWidths()
{
    COptionsFile options;
    if (!OpenColumnSettings(m_pParent, options))
        return;
    // The last column is stored with the width the layout gave it.
    for (uint32_t i = 0; i < m_Columns.GetCount(); ++i) {
        const CJString key = GetWidthKey(int(i));
        options.WriteInt(key.GetText(), m_Columns[i].m_Width);
    }
}

// ---- hit tests and the mouse --------------------------------------------------------------------

int CJHeader::HitTestDivider(const CPoint& point) const
{
    for (uint32_t i = 0; i < m_Columns.GetCount(); ++i) {
        const CHeaderColumn& column = m_Columns[i];
        if (!column.m_Divider)
            continue;
        // The distance is 0 on the drawn line, the column's last pixel. A column at 0 with width
        // 50 has its line at 49 and is grabbed from 46 to 52. Where two dividers are in reach, the
        // earlier column wins; the height of the point does not matter.
        const int distance = point.x - (column.m_X + column.m_Width) + 1;
        if (distance > -kDividerReach && distance < kDividerReach)
            return int(i);
    }
    return -1;
}

int CJHeader::ColumnAtX(const CPoint& point) const
{
    int sum = 0;
    for (uint32_t i = 0; i < m_Columns.GetCount(); ++i) {
        sum += m_Columns[i].m_Width;
        // The end of a column counts as its own: with widths 50 and 30, x = 50 is column 0 and x =
        // 51 column 1. A point left of the header also gives the first column, one past the last
        // gives -1.
        if (sum >= point.x)
            return int(i);
    }
    return -1;
}

CPoint CJHeader::ToHeader(const CPoint& screenPoint) const
{
    CPoint p;
    p.x = screenPoint.x - m_AbsoluteRect.left + GetScrollX();
    p.y = screenPoint.y - m_AbsoluteRect.top + GetScrollY();
    return p;
}

CSequence* CJHeader::GetCursor(const CPoint& point)
{
    CPoint p;
    // The point is already relative to the window, so only the scroll is added; ToHeader is for
    // screen points.
    p.x = point.x + GetScrollX();
    p.y = point.y + GetScrollY();
    if (!m_ResizingLocked && HitTestDivider(p) >= 0)
        return GetCursorSequence(kCursorDivider);
    return CJWindow::GetCursor(point);
}

int CJHeader::OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor)
{
    // While resizing is locked the base gets the whole drag, so no column press is recorded either
    // and the release changes no sort.
    if (!(buttons & (1u << kLeft)) || m_ResizingLocked)
        return CJWindow::OnMouseDrag(point, delta, buttons, cursor);
    const CPoint p = ToHeader(point);
    // With the button not yet captured this is the press, and the choice made here holds for the
    // whole drag. Dividers are tried first because their reach lies inside the columns.
    if (!(m_CaptureMask & (1u << kLeft))) {
        m_ResizeColumn = HitTestDivider(p);
        m_ColumnPressed = false;
        if (m_ResizeColumn < 0) {
            m_PressedColumn = ColumnAtX(p);
            m_ColumnPressed = m_PressedColumn >= 0;
        }
    }
    if (m_ResizeColumn >= 0) {
        // The change is added to the present width at each step and limited, so a drag cannot
        // squeeze out the last column.
        ResizeColumnBy(m_ResizeColumn, delta.x, true);
        cursor = GetCursorSequence(kCursorResizing);
        return 1;
    }
    if (m_ColumnPressed) {
        // This is worked out anew at each move, so leaving the column cancels the click and coming
        // back restores it. Only x is compared.
        m_PressedOver = ColumnAtX(p) == m_PressedColumn;
        return 1;
    }
    return CJWindow::OnMouseDrag(point, delta, buttons, cursor);
}

int CJHeader::HandleMouseUp(int button, const CPoint& point)
{
    if (button == kLeft) {
        m_ResizeColumn = -1;
        if (m_ColumnPressed) {
            m_ColumnPressed = false;
            // The press state is cleared before anyone is told, so code run by the notification or
            // the command finds the header idle.
            const int pressed = m_PressedColumn;
            m_PressedColumn = -1;
            if (m_PressedOver) {
                m_PressedOver = false;
                // Only a click on the column already sorted by turns its direction; another column
                // is taken with the direction it has stored. As m_SortColumn starts at 0, a first
                // click on column 0 turns it.
                if (m_SortColumn == pressed)
                    SetSortDirection(pressed, GetSortDirection(pressed) ? 0 : 1);
                m_SortColumn = pressed;
                // Sort column and direction are both set by now, so the parent can read them in
                // its handler.
                NotifyParent(eNotifyActivated);
                if (m_pCommand)
                    m_pCommand->Execute();
            }
        }
    }
    return CJWindow::HandleMouseUp(button, point);
}

// ---- drawing ------------------------------------------------------------------------------------

void CJHeader::Draw(COffsetClippedProxyFrame* frame)
{
    const int height = GetHeight();
    const int width = GetWidth();
    const uint32_t count = m_Columns.GetCount();
    CFont* firstFont = count ? m_Columns[0].m_pFont : nullptr;
    // The first column's font sets the height for all titles, so they start on one line: a height
    // of 20 and characters of 12 give y = 4.
    const int y = (height - (firstFont ? firstFont->GetCharHeight() : 0)) / 2;
    CRect saved;
    frame->GetBounds(saved);
    for (uint32_t i = 0; i < count; ++i) {
        const CHeaderColumn& column = m_Columns[i];
        if (column.m_pPicture) {
            // The picture is centred and not clipped to its column: one 40 wide in a column at 100
            // of width 30 starts at 95.
            frame->BlitAt(column.m_pPicture, column.m_X + (column.m_Width - column.m_pPicture->GetWidth()) / 2,
                          (height - column.m_pPicture->GetHeight()) / 2, &CBlitNormal::SInstance());
            continue;
        }
        if (!column.m_pFont)
            continue;
        CRect clip = saved;
        if (column.m_X > clip.left)
            clip.left = column.m_X;
        if (column.m_X + column.m_Width < clip.right)
            clip.right = column.m_X + column.m_Width;
        // A column outside the visible part would turn the rectangle inside out. With bounds
        // 0..100 and a column at 120, left is 120 and right 100, so right is raised to 120 and the
        // clip is empty.
        if (clip.right < clip.left)
            clip.right = clip.left;
        frame->SetClipRect(clip);
        // x is the point the alignment refers to: the left margin, the middle or the right margin
        // of the column.
        int x = column.m_X + m_TextMargin;
        if (column.m_Alignment == TEXT_ALIGN_CENTER)
            x = column.m_X + column.m_Width / 2;
        else if (column.m_Alignment == TEXT_ALIGN_RIGHT)
            x = column.m_X + column.m_Width - m_TextMargin;
        column.m_pFont->DrawText(frame, x, y, *column.m_pTitle, column.m_Alignment);
        // Without restoring the bounds, later pictures and the divider lines would be cut to this
        // column.
        frame->SetClipRect(saved);
    }
    // The dividers get a pass of their own, so that no title or picture covers them.
    for (uint32_t i = 0; i < count; ++i) {
        const CHeaderColumn& column = m_Columns[i];
        if (column.m_Divider) {
            // This is the same line from which HitTestDivider measures; the two must change
            // together.
            const int x = column.m_X + column.m_Width - 1;
            frame->DrawLine(x, 0, x, height - 1, m_DividerColor);
        }
    }
    frame->DrawLine(0, height - 1, width - 1, height - 1, m_DividerColor);
}
