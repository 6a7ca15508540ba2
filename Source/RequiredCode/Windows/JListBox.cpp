/*
 * Shows a virtual tree, or a flat array presented as one by m_Bridge, as a scrolling list whose
 * folders open and close. m_Rows holds the rows of the open folders only, each folder's children
 * right behind it and one level deeper. AddChildRows filters, inserts and sorts them, and
 * CollapseRow takes them out. After a change in the row count, UpdateVisibleRows must run before
 * UpdateScrollBar, which relies on m_VisibleRows. Selecting a row sets a target offset in pixels
 * that StepScroll approaches draw by draw, while the scroll bar moves both offsets at once. The
 * selection is a row index, but most callers speak in item numbers.
 */
#include "JListBox.h"

#include "Font.h"
#include "JHeader.h"
#include "JScrollBar.h"
#include "ListFilter.h"
#include "VirtualArray.h"

#include <stdlib.h>

namespace {

const uint32_t kWholeTreeBelow = 15;    // arrays with fewer items open completely when shown
const int kGlideStep = 4;               // pixels per draw once the view is within a row

// Zero without a font, which makes the sizes derived from it collapse; code that divides by the
// row height must test it first.
int CharHeightOf(CJWindow* window)
{
    CFont* font = window->GetFont();
    return font ? int(font->GetCharHeight()) : 0;
}

// Finds the word anywhere in the name, so "<None>" matches from its second character. Only ASCII
// capitals are folded. AddChildRows uses it to let item 0 past the filter.
bool ContainsNoneIgnoringCase(const char* name)
{
    if (!name)
        return false;
    for (const char* p = name; *p; ++p) {
        static const char kNone[] = "none";
        int i = 0;
        // Testing p[i] as well stops the comparison at the end of the name, so a name ending in
        // "no" is not read past its terminator.
        while (kNone[i] && p[i]) {
            char c = p[i];
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
            if (c != kNone[i])
                break;
            ++i;
        }
        if (!kNone[i])
            return true;
    }
    return false;
}

// The state of the sort in progress, shared by every list box: qsort's comparison has no context.
struct CSortState
{
    CVirtualTree*           m_pTree = nullptr;
    CListCompareCallback    m_pCallback = nullptr;
    uint32_t                m_Column = 0;
    // False without a header, or when the sort column is not one of its columns; whole row texts
    // are then compared.
    bool                    m_HasColumn = false;
    bool                    m_Numeric = false;
    bool                    m_Descending = false;
};
CSortState s_Sort;

// Field number column of a tab-separated text; a missing tab puts the start back at the beginning.
CJString FieldOf(const CJString& text, uint32_t column)
{
    const char* t = text.GetText();
    const char* start = t;
    for (uint32_t c = 0; c < column; ++c) {
        const char* tab = strchr(start, '\t');
        // For "a<tab>b", column 1 gives "b"; column 2 finds no further tab, returns to the
        // beginning and gives "a".
        start = tab ? tab + 1 : t;
    }
    const char* end = strchr(start, '\t');
    return end ? CJString(start, unsigned(end - start)) : CJString(start);
}

} // namespace

// ---- construction -------------------------------------------------------------------------------

CJListBox::CJListBox(CJWindow* parent, CVirtualArray* array, CListFilter* filter, uint32_t widthUnits,
                     uint32_t sortable)
    : CJWindow(parent, "~CJListBox")
{
    Construct(array, nullptr, filter, widthUnits, sortable);
}

CJListBox::CJListBox(CJWindow* parent, CVirtualTree* tree, CListFilter* filter, uint32_t widthUnits,
                     uint32_t sortable)
    : CJWindow(parent, "~CJListBox")
{
    Construct(nullptr, tree, filter, widthUnits, sortable);
}

// Sizes are in fifths of the character height, rounded down. A height of 16 gives a fifth of 3, so
// row spacing 6, row height 22, inset 4 and indent 12, and 40 width units allow 120 pixels of
// text.
void CJListBox::Construct(CVirtualArray* array, CVirtualTree* tree, CListFilter* filter, uint32_t widthUnits,
                          uint32_t sortable)
{
    const int h = CharHeightOf(this);
    m_pCompareCallback = nullptr;
    m_SelectedRow = -1;
    m_ShownScroll = 0;
    m_TargetScroll = 0;
    m_VisibleRows = 1;
    m_RowsThatFit = 1;
    m_Sortable = sortable;
    m_pTree = nullptr;
    m_WidestText = 0;
    m_pFilter = filter;
    m_MatchOffset = 0;
    m_LastKeyTime = 0;
    m_MaximumWidth = widthUnits * uint32_t(h / 5);
    m_EditFieldMode = 0;
    m_FieldDisplayMode = 0;
    // Off until the first size is set, so that SetRect does not work out m_RowsThatFit from a
    // passing size.
    m_LayoutEnabled = 0;
    m_TreeMode = 0;
    m_ExtraIndentLevels = 0;
    m_RowSpacing = uint32_t((h / 5) * 2);
    m_FirstChildElbows = 0;
    m_LeavesAsFolders = 0;
    m_pHeader = nullptr;
    m_pScrollBar = nullptr;
    m_ToolTips = 1;
    m_Bevel = 1;
    m_ExternalScrollBar = 0;
    m_Dimmed = 0;
    m_ErrorSound = 1;
    SetTabStop(true);
    SetBorder(true);

    if (array)
        SetItemsFromArray(array, filter);
    else if (tree)
        SetItems(tree, filter, false);
    // m_RowsThatFit is still 1 here, so a new list is one row high, or only its insets when empty,
    // until SetVisibleRows or a resize.
    const uint32_t shownWidth = m_WidestText < m_MaximumWidth ? m_WidestText : m_MaximumWidth;
    SetSize(int(shownWidth) + 2 * GetInset() + 1, GetRowHeight() * int(m_VisibleRows) + 2 * GetInset());
    m_FirstChildElbows = 0;
    m_LayoutEnabled = 1;
    m_ExtraIndentLevels = 0;
}

CJListBox::~CJListBox()
{
    m_Rows.FreeMemory();
    m_TypeAheadText.Empty();
}

// ---- metrics ------------------------------------------------------------------------------------

int CJListBox::GetInset()                { return CharHeightOf(this) / 5 + 1; }
int CJListBox::GetRowSpacing()           { return int(m_RowSpacing); }
int CJListBox::GetRowHeight()            { return CharHeightOf(this) + GetRowSpacing(); }
int CJListBox::GetIndentWidth()          { return (CharHeightOf(this) / 5) * 4; }

// Never negative, even when the window is lower than its two insets.
int CJListBox::GetListClientHeight()
{
    const int height = GetHeight() - 2 * GetInset();
    return height < 0 ? 0 : height;
}

// In pixels, and a whole number of rows: 30 rows with 10 visible at 22 pixels each give 440. It is
// right only while m_VisibleRows matches the present row count.
int CJListBox::GetMaxScroll()
{
    const uint32_t count = m_Rows.GetCount();
    return count > m_VisibleRows ? int(count - m_VisibleRows) * GetRowHeight() : 0;
}

void CJListBox::UpdateVisibleRows()
{
    m_VisibleRows = m_RowsThatFit < m_Rows.GetCount() ? m_RowsThatFit : m_Rows.GetCount();
}

// ---- showing items ------------------------------------------------------------------------------

void CJListBox::SetItemsFromArray(CVirtualArray* array, CListFilter* filter)
{
    // The list then keeps a pointer to its own member as the tree, so the same code serves arrays
    // and trees.
    m_Bridge.SetVirtualArray(array);
    SetItems(&m_Bridge, filter, false);
}

void CJListBox::SetItems(CVirtualTree* tree, CListFilter* filter, bool showRoot)
{
    m_pFilter = filter;
    // Must be read before the tree and the rows are replaced, as it looks the selected row up in
    // the old rows.
    int32_t remembered = GetRowItem(GetSelectedRow());
    m_pTree = tree;
    SetScrollPos(0);
    m_SelectedRow = -1;
    m_TreeMode = 0;
    m_Rows.SetCount(0);

    if (m_pTree) {
        const uint32_t root = m_pTree->GetRoot();
        if (showRoot) {
            // The root's row names itself as parent and counts as the last sibling at depth 0,
            // hence bit 0 in the mask. It is marked as having children without asking the tree,
            // because ExpandRow ignores childless rows.
            CListRow* row = m_Rows.InsertAt(0);
            row->m_Item = root;
            row->m_Parent = root;
            row->m_Depth = 0;
            row->m_LastSiblingMask = 1;
            row->m_HasChildren = 1;
            row->m_Expanded = 0;
            ExpandRow(0);
        } else {
            // With the root hidden, its children become the rows of depth 0.
            AddChildRows(root, 0, 0, 0);
            CVirtualArray* array = m_pTree->GetVirtualArray();
            if (array && array->GetCount() < kWholeTreeBelow)
                ExpandAll();
        }
        UpdateMaxTextWidth();
    }
    // A tree gets half as much width again, so 100 pixels become 150.
    if (m_TreeMode)
        m_WidestText += m_WidestText / 2;
    UpdateVisibleRows();
    if (remembered >= 0 && uint32_t(remembered) >= m_Rows.GetCount())
        remembered = -1;
    // Silent, so the parent is not told of a change when the selection is merely restored.
    SelectItem(remembered, 1);
    UpdateScrollBar();
}

// Returns the number of direct children inserted; rows added deeper by the automatic opening are
// not counted. The new rows are sorted among themselves only, so the rows around them keep their
// places.
uint32_t CJListBox::AddChildRows(uint32_t parent, uint32_t depth, uint32_t insertRow, uint32_t parentMask)
{
    if (!m_pTree || insertRow > m_Rows.GetCount())
        return 0;
    // The array is needed for filtering only; a tree without one shows its children unfiltered.
    CVirtualArray* array = m_pFilter ? m_pTree->GetVirtualArray() : nullptr;
    const uint32_t arrayCount = array ? array->GetCount() : 0;
    const uint32_t children = m_pTree->GetChildCount(parent);
    uint32_t inserted = 0;
    for (uint32_t i = 0; i < children; ++i) {
        const uint32_t child = m_pTree->GetChild(parent, i);
        if (!m_pTree->IsShown(child))
            continue;
        if (array) {
            bool shown;
            // Numbers below the array's count are array items, judged by the filter's Accept.
            // Higher ones are folders, judged by their path.
            if (child < arrayCount)
                shown = (child == 0 && ContainsNoneIgnoringCase(array->GetName(0))) ||
                        m_pFilter->Accept(array, child);
            else
                shown = m_pFilter->AcceptFolder(m_pTree->GetPath(child));
            if (!shown)
                continue;
        }
        CListRow* row = m_Rows.InsertAt(insertRow + inserted);
        row->m_Item = child;
        row->m_Expanded = 0;
        row->m_Depth = depth;
        row->m_Parent = parent;
        // The row inherits a bit for each ancestor level whose row was the last of its siblings.
        row->m_LastSiblingMask = parentMask;
        row->m_HasChildren = m_pTree->GetChildCount(child) != 0 ? 1 : 0;
        ++inserted;
    }
    // Sorting comes before the marking, as the last-sibling bit belongs to the row that ends up
    // last.
    SortRows(insertRow, inserted);
    if (inserted) {
        // The mask has 32 bits, and a shift by 32 or more is undefined, so deeper rows get no bit
        // of their own. At depth 1 under a parent with mask 1, the last child gets 1 | 2 = 3.
        if (depth < 32)
            m_Rows[insertRow + inserted - 1].m_LastSiblingMask |= 1u << depth;
        // A chain of single folders opens by itself; of two siblings only the second opens.
        if (inserted <= 2)
            ExpandRow(int32_t(insertRow + inserted - 1));
    }
    return inserted;
}

void CJListBox::SetVisibleRows(uint32_t rows)
{
    m_RowsThatFit = rows;
    UpdateVisibleRows();
    // With the layout off, SetRect does not replace the requested row count by one derived from
    // the height. It also skips the scroll bar, hence the call at the end. The former value is
    // restored rather than 1, in case the layout was already off.
    const int saved = int(m_LayoutEnabled);
    m_LayoutEnabled = 0;
    SetSize(GetWidth(), int(rows) * GetRowHeight() + 2 * GetInset());
    m_LayoutEnabled = uint32_t(saved);
    UpdateScrollBar();
}

void CJListBox::FitWidthToText()
{
    const uint32_t shownWidth = m_WidestText < m_MaximumWidth ? m_WidestText : m_MaximumWidth;
    SetWidth(int(shownWidth) + 2 * GetInset() + 1);
}

// One row with children is enough for tree mode. This method only turns the mode on; SetItems
// clears it before the rows are rebuilt.
void CJListBox::UpdateMaxTextWidth()
{
    CFont* font = GetFont();
    uint32_t widest = 0;
    for (uint32_t i = 0; i < m_Rows.GetCount(); ++i) {
        if (m_Rows[i].m_HasChildren)
            m_TreeMode = 1;
        if (font) {
            const int32_t w = font->GetTextWidth(GetRowText(int32_t(i)));
            if (w > 0 && uint32_t(w) > widest)
                widest = uint32_t(w);
        }
    }
    m_WidestText = widest;
    // Room for four levels of indent and the icon beside the widest text: with a character height
    // of 16, 48 pixels plus the icon.
    if (m_TreeMode)
        m_WidestText += uint32_t(4 * GetIndentWidth() + GetIconWidth());
}

// ---- rows and selection -------------------------------------------------------------------------

int32_t CJListBox::GetSelectedRow() const
{
    // The stored row is checked at every reading, so one left beyond the end after rows were
    // removed counts as no selection.
    return m_SelectedRow >= 0 && uint32_t(m_SelectedRow) < m_Rows.GetCount() ? m_SelectedRow : -1;
}

int32_t CJListBox::GetRowItem(int32_t row) const
{
    if (row < 0 || uint32_t(row) >= m_Rows.GetCount())
        return -1;
    return int32_t(m_Rows[uint32_t(row)].m_Item);
}

// Searches row by row, and finds only items that have a row: one inside a closed folder, or
// filtered out, gives -1.
int32_t CJListBox::FindRowOfItem(int32_t item) const
{
    if (item == -1)
        return -1;
    for (uint32_t i = 0; i < m_Rows.GetCount(); ++i)
        if (m_Rows[i].m_Item == uint32_t(item))
            return int32_t(i);
    return -1;
}

int32_t CJListBox::GetSelectedItem()     { return GetRowItem(GetSelectedRow()); }
int32_t CJListBox::GetSelectedIndex()    { return GetSelectedItem(); }
CJString CJListBox::GetSelectedText()    { return GetRowText(GetSelectedRow()); }

CJString CJListBox::GetRowText(int32_t row)
{
    if (!m_pTree || row < 0 || uint32_t(row) >= m_Rows.GetCount())
        return CJString();
    return m_pTree->GetDisplayName(m_Rows[uint32_t(row)].m_Item);
}

// Compares only as many characters as the name has, so it finds the first leaf that begins with
// it: "so" finds "Sound". Folders are passed over.
int32_t CJListBox::FindLeafRowByName(const CJString& name)
{
    const unsigned length = name.GetLength();
    for (uint32_t i = 0; i < m_Rows.GetCount(); ++i) {
        if (m_Rows[i].m_HasChildren)
            continue;
        if (GetRowText(int32_t(i)).CompareNoCaseN(name, length) == 0)
            return int32_t(i);
    }
    return -1;
}

// An item without a row gets one by opening the folders above it. If it still has none, for
// instance because the filter rejects it, the selection is cleared.
void CJListBox::SelectItem(int32_t item, int silent)
{
    int32_t row = FindRowOfItem(item);
    if (row < 0 && item != -1 && m_pTree) {
        const uint32_t root = m_pTree->GetRoot();
        if (uint32_t(item) == root || m_pTree->GetChildCount(root) != 0) {
            const uint32_t parent = m_pTree->GetParent(uint32_t(item));
            int32_t parentRow = FindRowOfItem(int32_t(parent));
            if (parentRow < 0) {
                // This opens the folders above the parent but not the parent itself, which is why
                // ExpandRow follows.
                ExpandToItem(int32_t(parent));
                parentRow = FindRowOfItem(int32_t(parent));
            }
            if (parentRow >= 0)
                ExpandRow(parentRow);
            row = FindRowOfItem(item);
        }
    }
    SetSelectedRow(row, silent);
}

void CJListBox::SetSelectedRow(int32_t row, int silent)
{
    if (row < 0 || uint32_t(row) >= m_Rows.GetCount())
        row = -1;
    // A row that cannot be selected leaves the old selection in place, whereas a row out of range
    // clears it.
    if (row >= 0 && m_pTree && !m_pTree->IsSelectable(m_Rows[uint32_t(row)].m_Item))
        return;
    const int32_t old = GetSelectedRow();
    m_SelectedRow = row;
    if (row >= 0) {
        const int rowHeight = GetRowHeight();
        // Measured from the top of the view, so the scrolling is just enough to bring the row in.
        // Row 12 at 22 pixels, with nothing scrolled and 220 pixels of view, has its top at 264
        // and gives the target 264 + 22 - 220 = 66.
        const int top = row * rowHeight - m_ShownScroll;
        const int clientHeight = GetListClientHeight();
        if (top < 0)
            SetScrollTarget(m_ShownScroll + top);
        if (clientHeight != 0 && top + rowHeight - clientHeight > 0)
            SetScrollTarget(m_ShownScroll + top + rowHeight - clientHeight);
    }
    // A one-row field never glides.
    if (m_VisibleRows < 2)
        SetScrollOffset(m_TargetScroll);
    if (row != old && !silent)
        NotifyParent(eNotifyChanged);
}

void CJListBox::SelectLastItem()
{
    SelectItem(int32_t(m_Rows.GetCount()) - 1, 0);
    // Jumps to the target instead of leaving StepScroll to glide there.
    SetScrollPos(m_TargetScroll);
}

// ---- folders ------------------------------------------------------------------------------------

void CJListBox::ExpandRow(int32_t row)
{
    if (row < 0 || uint32_t(row) >= m_Rows.GetCount())
        return;
    CListRow& r = m_Rows[uint32_t(row)];
    if (r.m_Expanded || !r.m_HasChildren)
        return;
    // The folder counts as open even if the filter lets none of its children through.
    r.m_Expanded = 1;
    const CListRow copy = r;     // the insert may move the rows
    AddChildRows(copy.m_Item, copy.m_Depth + 1, uint32_t(row) + 1, copy.m_LastSiblingMask);
    UpdateVisibleRows();
    UpdateScrollBar();
}

void CJListBox::CollapseRow(int32_t row)
{
    if (row >= 0 && uint32_t(row) < m_Rows.GetCount() && m_Rows[uint32_t(row)].m_Expanded) {
        m_Rows[uint32_t(row)].m_Expanded = 0;
        const uint32_t item = m_Rows[uint32_t(row)].m_Item;
        const uint32_t next = uint32_t(row) + 1;
        // The index stays put because each removal moves the following rows up. An open child is
        // closed first; otherwise its own children, which have another parent, would end the loop
        // before the remaining siblings were removed.
        while (next < m_Rows.GetCount() && m_Rows[next].m_Parent == item) {
            if (m_Rows[next].m_Expanded)
                CollapseRow(int32_t(next));
            m_Rows.RemoveAt(next);
        }
        UpdateVisibleRows();
    }
    UpdateScrollBar();
}

void CJListBox::ExpandAll()
{
    // The count is read again on every pass and new rows appear behind the current one, so folders
    // revealed on the way are opened too, at every depth.
    for (uint32_t i = 0; i < m_Rows.GetCount(); ++i)
        if (m_Rows[i].m_HasChildren && !m_Rows[i].m_Expanded)
            ExpandRow(int32_t(i));
}

void CJListBox::CollapseAll()
{
    // Closing a row removes everything below it in the tree, so the next index is its next sibling
    // or a row further up the tree.
    for (uint32_t i = 0; i < m_Rows.GetCount(); ++i)
        if (m_Rows[i].m_Expanded)
            CollapseRow(int32_t(i));
}

void CJListBox::ExpandToItem(int32_t item)
{
    if (!m_pTree || item == -1)
        return;
    const uint32_t root = m_pTree->GetRoot();
    if (uint32_t(item) != root && m_pTree->GetChildCount(root) == 0)
        return;
    // Climb from the item's parent until an ancestor with a row is met. The climb stops at the
    // root (and at a node that is its own parent), so a chain that never reaches a shown row ends.
    const uint32_t kMaxDepth = 4096;
    // Filled from the item upwards, so the highest ancestor comes last. The length limit ends the
    // climb should the parents form a ring.
    CArrayPOD<uint32_t> chain;
    uint32_t node = uint32_t(item);
    while (node != root && chain.GetCount() < kMaxDepth) {
        const uint32_t parent = m_pTree->GetParent(node);
        if (parent == node)
            break;
        chain.Add(parent);
        if (FindRowOfItem(int32_t(parent)) >= 0)
            break;
        node = parent;
    }
    // Open from the highest ancestor down to the item's parent.
    for (uint32_t k = chain.GetCount(); k-- > 0; ) {
        // A folder has a row only once its parent is open, so each step makes the next one
        // possible. An ancestor without a row is passed over.
        const int32_t row = FindRowOfItem(int32_t(chain[k]));
        if (row >= 0)
            ExpandRow(row);
    }
}

// ---- scrolling ----------------------------------------------------------------------------------

void CJListBox::SetScrollTarget(int offset)
{
    const int maximum = GetMaxScroll();
    m_TargetScroll = offset < 0 ? 0 : (offset > maximum ? maximum : offset);
}

void CJListBox::SetScrollOffset(int offset)
{
    m_ShownScroll = offset;
    if (m_pScrollBar)
        m_pScrollBar->SetValue(float(offset), 1);
}

// Sets both offsets together, so within the valid range nothing is left for StepScroll to do.
void CJListBox::SetScrollPos(int offset)
{
    SetScrollTarget(offset);
    SetScrollOffset(offset);
}

// Far from the target it jumps to one row short of it, then glides. With rows of 22 pixels, going
// from 0 to 500 shows 478, then 482, 486, 490, 494 and 498, and lands on 500.
void CJListBox::StepScroll()
{
    if (m_ShownScroll == m_TargetScroll)
        return;
    const int d = m_TargetScroll - m_ShownScroll;
    const int magnitude = d < 0 ? -d : d;
    const int sign = d < 0 ? -1 : 1;
    const int rowHeight = GetRowHeight();
    int shown;
    if (magnitude > rowHeight)
        shown = m_TargetScroll - rowHeight * sign;
    else if (magnitude > kGlideStep)
        shown = m_ShownScroll + kGlideStep * sign;
    else
        shown = m_TargetScroll;
    SetScrollOffset(shown);
}

void CJListBox::CenterOnSelection()
{
    const int32_t selected = GetSelectedRow();
    if (selected < 0)
        return;
    int first = selected - int(m_VisibleRows / 2);
    if (first < 0)
        first = 0;
    // The last first row that still fills the view. With 24 rows, 10 visible and row 20 selected,
    // 20 - 5 = 15 is cut to 14.
    const int last = int(m_Rows.GetCount()) - int(m_VisibleRows);
    if (first > last)
        first = last < 0 ? 0 : last;
    SetScrollPos(first * GetRowHeight());
}

// ---- the scroll bar -----------------------------------------------------------------------------

CJScrollBar* CJListBox::CreateScrollBar()
{
    return new (__FILE__, __LINE__) CJScrollBar(this, eScrollBarVertical);
}

void CJListBox::UpdateScrollBar()
{
    if (GetWidth() == 0 || GetHeight() == 0)
        return;
    const uint32_t count = m_Rows.GetCount();
    // A list showing a single row gets no bar, however many rows it has.
    if (m_VisibleRows < count && count > 1 && m_VisibleRows > 1) {
        EnsureScrollBar();
    } else if (m_pScrollBar && !m_ExternalScrollBar) {
        CJScrollBar* bar = m_pScrollBar;
        // Cleared before the delete, so the list never holds a pointer to a bar being destroyed.
        m_pScrollBar = nullptr;
        delete bar;
    }
}

void CJListBox::EnsureScrollBar()
{
    if (!m_ExternalScrollBar && !m_pScrollBar) {
        SetOuterMargin(0);
        // Keeps a SetRect caused by the new width from counting rows again and coming back here
        // through UpdateScrollBar.
        const uint32_t saved = m_LayoutEnabled;
        m_LayoutEnabled = 0;
        CJScrollBar* bar = CreateScrollBar();
        m_pScrollBar = bar;
        // The list gives up the bar's width and the bar stands outside its right edge, so the two
        // together stay as wide as before: 200 pixels become 184 and a bar of 16.
        SetWidth(GetWidth() - bar->GetWidth());
        AddChild(bar, ePlaceRightOutside);
        m_LayoutEnabled = saved;
    } else if (m_pScrollBar && m_pScrollBar->GetHeight() != GetHeight()) {
        m_pScrollBar->SetSize(m_pScrollBar->GetWidth(), GetHeight());
    }
    if (m_pScrollBar) {
        // The bar works in pixels like the scroll offsets, so its value can be used as an offset
        // directly; a line is one row.
        m_pScrollBar->SetRange(0.0f, float(GetMaxScroll()));
        m_pScrollBar->SetLineStep(float(GetRowHeight()));
        m_pScrollBar->SetPageStep(float(GetHeight()));
    }
}

void CJListBox::RecreateScrollBar()
{
    if (m_pScrollBar && !m_ExternalScrollBar) {
        CJScrollBar* bar = m_pScrollBar;
        m_pScrollBar = nullptr;
        delete bar;
    }
    EnsureScrollBar();
}

// The bar held until now is deleted, external or not. An external bar is not created, moved or
// removed by the layout code, but EnsureScrollBar still sets its height, range and steps.
void CJListBox::SetScrollBar(CJScrollBar* bar, bool external)
{
    if (m_pScrollBar) {
        CJScrollBar* old = m_pScrollBar;
        m_pScrollBar = nullptr;
        delete old;
    }
    m_pScrollBar = bar;
    m_ExternalScrollBar = external ? 1 : 0;
}

void CJListBox::OnChildNotify(CJWindow* sender, int code)
{
    if (sender && sender == m_pScrollBar && code == eNotifyChanged) {
        // The fraction is cut off to whole pixels. Both offsets move, so the view follows the bar
        // at once without gliding.
        SetScrollPos(int(uint32_t(m_pScrollBar->GetValue())));
        return;
    }
    CJWindow::OnChildNotify(sender, code);
}

void CJListBox::SetRect(const CRect& rect)
{
    CJWindow::SetRect(rect);
    if (!m_LayoutEnabled)
        return;
    const int rowHeight = GetRowHeight();
    // Only whole rows count: a height of 235 with insets of 4 leaves 227 pixels, which hold 10
    // rows of 22. The test avoids a division by zero when there is no font.
    if (rowHeight > 0)
        m_RowsThatFit = uint32_t(GetHeight() - 2 * GetInset()) / uint32_t(rowHeight);
    UpdateVisibleRows();
    if (m_pScrollBar && !m_ExternalScrollBar && m_pScrollBar->GetRect().right != GetWidth())
        m_pScrollBar->MoveTo(GetWidth() - m_pScrollBar->GetWidth(), m_pScrollBar->GetRect().top);
    UpdateScrollBar();
}

// ---- sorting ------------------------------------------------------------------------------------

void CJListBox::Sort()
{
    SortRows(0, m_Rows.GetCount());
}

void CJListBox::SortRows(uint32_t first, uint32_t count)
{
    // The count is compared with what remains after first, because first + count could overflow.
    if (m_Sortable != 1 || count == 0 || first > m_Rows.GetCount() || count > m_Rows.GetCount() - first)
        return;
    // Kept and put back, so a sort started during another one's comparison does not spoil the
    // outer sort's state.
    const CSortState saved = s_Sort;
    s_Sort.m_pTree = m_pTree;
    s_Sort.m_pCallback = m_pCompareCallback;
    // A negative sort column becomes a very large unsigned number and so fails the column count
    // test on the next line.
    s_Sort.m_Column = m_pHeader ? uint32_t(m_pHeader->GetSortColumn()) : 0;
    s_Sort.m_HasColumn = m_pHeader && s_Sort.m_Column < m_pHeader->GetColumnCount();
    s_Sort.m_Numeric = s_Sort.m_HasColumn && m_pHeader->IsNumericColumn(int(s_Sort.m_Column));
    s_Sort.m_Descending = s_Sort.m_HasColumn && m_pHeader->GetSortDirection(int(s_Sort.m_Column)) == 1;
    // qsort moves the rows as raw bytes, so CListRow must stay plain data. It does not promise to
    // keep the order of equal rows.
    qsort(&m_Rows[first], count, sizeof(CListRow), &CJListBox::CompareRows);
    s_Sort = saved;
}

int CJListBox::CompareRows(const void* a, const void* b)
{
    const CListRow* rowA = static_cast<const CListRow*>(a);
    const CListRow* rowB = static_cast<const CListRow*>(b);
    if (!s_Sort.m_pTree)
        return 0;
    CJString textA = s_Sort.m_pTree->GetDisplayName(rowA->m_Item);
    CJString textB = s_Sort.m_pTree->GetDisplayName(rowB->m_Item);
    textA.MakeNarrow();
    textB.MakeNarrow();
    if (s_Sort.m_HasColumn) {
        textA = FieldOf(textA, s_Sort.m_Column);
        textB = FieldOf(textB, s_Sort.m_Column);
        if (s_Sort.m_Numeric) {
            // Leaves digits and points only, so "1,250 KB" is compared as 1250.
            textA.KeepOnly("0123456789.");
            textB.KeepOnly("0123456789.");
        }
    }
    textA.TrimLeft();
    textB.TrimLeft();
    int result;
    // A callback takes precedence over the number and text comparisons. It receives the prepared
    // field texts as well as the item numbers, and a descending column reverses its result too.
    if (s_Sort.m_pCallback) {
        result = s_Sort.m_pCallback(s_Sort.m_Column, textA.GetText(), textB.GetText(), s_Sort.m_pTree,
                                    rowA->m_Item, rowB->m_Item);
    } else if (s_Sort.m_Numeric) {
        // Subtracted in 64 bits, as the difference of two large ints of opposite sign would
        // overflow an int.
        const long long difference = (long long)textA.ToInt() - (long long)textB.ToInt();
        result = difference < 0 ? -1 : (difference > 0 ? 1 : 0);
    } else {
        result = textA.Compare(textB);
    }
    return s_Sort.m_Descending ? -result : result;
}

void CJListBox::SetHeader(CJHeader* header)
{
    m_pHeader = header;
    if (!header)
        return;
    // The header owns the command and deletes it when given another. The command keeps a plain
    // pointer to this list, so it must not run after the list is gone.
    CJWindowFunctionCommand* command = new (__FILE__, __LINE__) CJWindowFunctionCommand(
        this, static_cast<CJWindowFunctionCommand::CFunction>(&CJListBox::SortAsListBox));
    header->SetCommand(command);
}

// ---- editing the tree's virtual array -----------------------------------------------------------

void CJListBox::RemoveAllItems()
{
    CVirtualArray* array = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!array)
        return;
    array->RemoveAll();
    // The rows hold item numbers of the old contents, so they are built anew after each change,
    // with the same filter.
    SetItemsFromArray(array, m_pFilter);
}

void CJListBox::AddItem(const CJString& name)
{
    CVirtualArray* array = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!array)
        return;
    array->Add(name);
    SetItemsFromArray(array, m_pFilter);
}

void CJListBox::RemoveItem(uint32_t index)
{
    CVirtualArray* array = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!array)
        return;
    array->RemoveAt(index);
    SetItemsFromArray(array, m_pFilter);
}

// Does not rebuild the rows, unlike the methods above: they keep their item numbers and order, and
// GetRowText asks the tree for the name each time.
bool CJListBox::SwapItems(uint32_t a, uint32_t b)
{
    CVirtualArray* array = m_pTree ? m_pTree->GetVirtualArray() : nullptr;
    if (!array)
        return false;
    array->Swap(a, b);
    return true;
}

// ---- the window-function command ----------------------------------------------------------------

CJWindowFunctionCommand::CJWindowFunctionCommand(CJWindow* target, CFunction function, CEnableFunction enable)
    : m_pTarget(target), m_Function(function), m_EnableFunction(enable)
{
}

CJWindowFunctionCommand::~CJWindowFunctionCommand() = default;

void CJWindowFunctionCommand::Execute()
{
    if (m_pTarget && m_Function)
        (m_pTarget->*m_Function)();
}

bool CJWindowFunctionCommand::IsEnabled()
{
    // Without an enable function, or without a target to ask, the command counts as enabled.
    if (!m_EnableFunction || !m_pTarget)
        return true;
    return (m_pTarget->*m_EnableFunction)();
}

bool CJWindowFunctionCommand::HasEnableCheck()
{
    return m_EnableFunction != nullptr;
}
