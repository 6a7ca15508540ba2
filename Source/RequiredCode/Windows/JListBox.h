// The toolkit's list control: the nodes of a virtual tree shown as rows, either a flat list (a
// virtual array seen through the list's own bridge) or a tree whose folder rows open and close.
// One row is selected; the view glides to it; a vertical scroll bar comes and goes as needed, and
// an attached column header chooses the sort order.
#pragma once

#include "ArrayPOD.h"
#include "Command.h"
#include "JString.h"
#include "JWindow.h"
#include "VirtualTree.h"

#include <stdint.h>

class CJHeader;
class CJScrollBar;
class COffsetClippedProxyFrame;
class CListFilter;
class CVirtualArray;

// One shown row. Rows hold item handles, never pointers.
struct CListRow
{
    uint32_t    m_Item;             // the tree node shown; for a flat array the item index
    uint32_t    m_Expanded;         // its children are shown below it
    uint32_t    m_HasChildren;
    uint32_t    m_Depth;            // 0 for top-level rows
    uint32_t    m_Parent;           // handle of the parent node
    uint32_t    m_LastSiblingMask;  // bit L: at level L the ancestor (or the row) is its parent's last shown child
};

// A user order for sorting: (sort column, first text, second text, tree, first item, second item),
// negative when the first row goes first. The texts are the prepared fields.
typedef int (*CListCompareCallback)(uint32_t column, const char* a, const char* b, CVirtualTree* tree,
                                    uint32_t itemA, uint32_t itemB);

class CJListBox : public CJWindow
{
public:
    // Array form: the array is shown through the list's bridge. Tree form: the tree's root's
    // children are shown. Pass width units 999999 when the width is set later.
                        CJListBox(CJWindow* parent, CVirtualArray* array, CListFilter* filter,
                                  uint32_t widthUnits, uint32_t sortable);
                        CJListBox(CJWindow* parent, CVirtualTree* tree, CListFilter* filter,
                                  uint32_t widthUnits, uint32_t sortable);
                        ~CJListBox() override;

    // ---- operations added to the window's, in their fixed order ----------------------------
    // The whole list, bevelled raised (a pop-up list) or sunken (a list box).
    virtual void        DrawItems(COffsetClippedProxyFrame* frame, int raised);
    virtual int32_t     GetSelectedItem();
    virtual CJString    GetSelectedText();
    virtual int32_t     GetSelectedIndex();
    virtual void        SelectItem(int32_t item, int silent);
    // One row's text at (x + dx, y + dy); rows the tree refuses to select are half transparent.
    virtual void        DrawItem(COffsetClippedProxyFrame* frame, int x, int y, int dx, int dy, int32_t row);
    // A row's text, its tab-separated fields laid into the header's columns.
    virtual void        DrawRow(COffsetClippedProxyFrame* frame, int x, int y, const CJString& text);
    virtual CJString    GetRowText(int32_t row);
    virtual int         GetRowHeight();
    virtual int         GetRowSpacing();
    virtual int         GetIndentWidth();
    virtual void        ExpandRow(int32_t row);
    // One indent cell of tree lines with its top-left at (x, y).
    virtual void        DrawTreeLineLast(COffsetClippedProxyFrame* frame, int x, int y, int level, int hasNoChildren);
    virtual void        DrawTreeLineFirst(COffsetClippedProxyFrame* frame, int x, int y, int level, int hasNoChildren);
    virtual void        DrawTreeLineMiddle(COffsetClippedProxyFrame* frame, int x, int y, int level, int hasNoChildren);
    virtual void        DrawTreeLineThrough(COffsetClippedProxyFrame* frame, int x, int y, int level,
                                            int hasNoChildren);
    virtual void        DrawSelectionBar(COffsetClippedProxyFrame* frame, int y);
    // The icons centred on (x, y).
    virtual void        DrawFolderOpenIcon(COffsetClippedProxyFrame* frame, int x, int y);
    virtual void        DrawFolderClosedIcon(COffsetClippedProxyFrame* frame, int x, int y);
    virtual void        DrawFileIcon(COffsetClippedProxyFrame* frame, int x, int y);
    virtual int         GetIconWidth();                         // the widest of the three icons
    virtual CJScrollBar* CreateScrollBar();
    virtual void        Sort();

    // ---- window operations ----------------------------------------------------------------
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 IsDimmed() override                     { return int(m_Dimmed); }
    int                 HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    int                 HandleMouseWheel(int delta, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;
    void                OnChildNotify(CJWindow* sender, int code) override;
    void                SetRect(const CRect& rect) override;
    void                OnMouseHover(const CPoint& point) override;

    // ---- keys and type-ahead --------------------------------------------------------------
    // Printable keys and Backspace collect into the search text, which selects the first
    // matching row; false when the key was not used.
    int                 HandleTypeAheadKey(int key);
    void                FindNextMatch();                        // Tab: the next item holding the text
    void                ClearTypeAhead();
    // The first row without children whose text begins with the text (a to z folded), -1 for none.
    int32_t             FindRowWithPrefix(const CJString& text);
    // The first row without children whose text holds the text, else the first row of any kind;
    // the offset of the hit in the row text. -1 for none.
    int32_t             FindRowContaining(const CJString& text, uint32_t& offset);
    // The first item of the tree's array from start whose file-name part holds the text, wrapping
    // to item 0 when start was above 0; the offset of the hit within that part. -1 for none.
    int32_t             FindItemContaining(const CJString& text, uint32_t& offset, uint32_t start);
    const CJString&     GetTypeAheadText() const                { return m_TypeAheadText; }
    uint32_t            GetMatchOffset() const                  { return m_MatchOffset; }
    uint32_t            GetLastKeyTime() const                  { return m_LastKeyTime; }

    // ---- the mouse ------------------------------------------------------------------------
    // Screen points. GetRowAtPoint is -1 without visible rows; a point above the rows gives a
    // number past the last row.
    int32_t             GetRowAtPoint(const CPoint& point);
    // The header column under the point and its left edge; -1 past the last column.
    int32_t             GetColumnAtPoint(const CPoint& point, int& columnLeft);
    void                GetRowPosition(int32_t row, CPoint& point);     // window coordinates
    void                SelectRowAtPoint(const CPoint& point);

    // ---- showing items --------------------------------------------------------------------
    void                SetItemsFromArray(CVirtualArray* array, CListFilter* filter);
    void                SetItems(CVirtualTree* tree, CListFilter* filter, bool showRoot);
    void                SetHeader(CJHeader* header);
    CJHeader*           GetHeader() const                       { return m_pHeader; }
    void                SetVisibleRows(uint32_t rows);
    void                FitWidthToText();
    void                UpdateMaxTextWidth();

    // ---- rows and selection ---------------------------------------------------------------
    void                SetSelectedRow(int32_t row, int silent);
    // The selected row, -1 for none; a number left past the last row by a collapse counts as none.
    int32_t             GetSelectedRow() const;
    int32_t             GetRowItem(int32_t row) const;
    int32_t             FindRowOfItem(int32_t item) const;
    int32_t             FindLeafRowByName(const CJString& name);
    void                SelectLastItem();
    uint32_t            GetRowCount() const                     { return m_Rows.GetCount(); }
    const CListRow&     GetRow(uint32_t row) const              { return m_Rows[row]; }
    uint32_t            GetVisibleRows() const                  { return m_VisibleRows; }
    uint32_t            GetRowsThatFit() const                  { return m_RowsThatFit; }
    uint32_t            GetWidestText() const                   { return m_WidestText; }
    uint32_t            GetMaximumWidth() const                 { return m_MaximumWidth; }
    bool                IsTreeMode() const                      { return m_TreeMode != 0; }
    CVirtualTree*       GetTree() const                         { return m_pTree; }
    CListFilter*        GetFilter() const                       { return m_pFilter; }
    void                SetDimmed(bool dimmed)                  { m_Dimmed = dimmed ? 1 : 0; }

    // ---- looks and behaviour flags --------------------------------------------------------
    bool                IsEditFieldMode() const                 { return m_EditFieldMode != 0; }
    void                SetEditFieldMode(bool on)               { m_EditFieldMode = on ? 1 : 0; }
    bool                IsFieldDisplayMode() const              { return m_FieldDisplayMode != 0; }
    void                SetFieldDisplayMode(bool on)            { m_FieldDisplayMode = on ? 1 : 0; }
    bool                HasBevel() const                        { return m_Bevel != 0; }
    void                SetBevel(bool on)                       { m_Bevel = on ? 1 : 0; }
    bool                HasToolTips() const                     { return m_ToolTips != 0; }
    void                SetToolTips(bool on)                    { m_ToolTips = on ? 1 : 0; }
    bool                HasErrorSound() const                   { return m_ErrorSound != 0; }
    void                SetErrorSound(bool on)                  { m_ErrorSound = on ? 1 : 0; }
    uint32_t            GetExtraIndentLevels() const            { return m_ExtraIndentLevels; }
    void                SetExtraIndentLevels(uint32_t levels)   { m_ExtraIndentLevels = levels; }
    bool                HasFirstChildElbows() const             { return m_FirstChildElbows != 0; }
    void                SetFirstChildElbows(bool on)            { m_FirstChildElbows = on ? 1 : 0; }
    bool                HasLeavesAsFolders() const              { return m_LeavesAsFolders != 0; }
    void                SetLeavesAsFolders(bool on)             { m_LeavesAsFolders = on ? 1 : 0; }
    uint32_t            GetSortable() const                     { return m_Sortable; }

    // ---- folders --------------------------------------------------------------------------
    void                CollapseRow(int32_t row);
    void                ExpandAll();
    void                CollapseAll();
    void                ExpandToItem(int32_t item);

    // ---- metrics --------------------------------------------------------------------------
    int                 GetInset();
    int                 GetListClientHeight();
    int                 GetMaxScroll();
    int                 GetScrollStep()                         { return GetRowHeight(); }

    // ---- scrolling ------------------------------------------------------------------------
    void                SetScrollTarget(int offset);
    void                SetScrollOffset(int offset);
    void                SetScrollPos(int offset);
    void                StepScroll();                           // once per draw
    void                CenterOnSelection();
    int                 GetScrollTarget() const                 { return m_TargetScroll; }
    int                 GetScrollOffset() const                 { return m_ShownScroll; }

    // ---- the scroll bar -------------------------------------------------------------------
    void                UpdateScrollBar();
    void                EnsureScrollBar();
    void                RecreateScrollBar();
    // Replaces the bar (deleting the current one, of any kind); an external bar is never made or
    // deleted by the upkeep.
    void                SetScrollBar(CJScrollBar* bar, bool external);
    CJScrollBar*        GetScrollBar() const                    { return m_pScrollBar; }
    bool                HasExternalScrollBar() const            { return m_ExternalScrollBar != 0; }

    // ---- sorting --------------------------------------------------------------------------
    void                SortRows(uint32_t first, uint32_t count);
    static int          CompareRows(const void* a, const void* b);

    // ---- editing the tree's virtual array -------------------------------------------------
    void                RemoveAllItems();
    void                AddItem(const CJString& name);
    void                RemoveItem(uint32_t index);
    bool                SwapItems(uint32_t a, uint32_t b);      // false without an array

    CListCompareCallback m_pCompareCallback;    // callers assign it directly; null: text order

protected:
    void                Construct(CVirtualArray* array, CVirtualTree* tree, CListFilter* filter,
                                  uint32_t widthUnits, uint32_t sortable);
    uint32_t            AddChildRows(uint32_t parent, uint32_t depth, uint32_t insertRow, uint32_t parentMask);
    void                UpdateVisibleRows();
    bool                IsRowSelectable(int32_t row);
    // The keyboard's searches over selectable rows; -1 for none.
    int32_t             FindFirstSelectableRow();
    int32_t             FindLastSelectableRow();
    int32_t             FindSelectableRowAtOrAfter(int32_t row);
    int32_t             FindSelectableRowAtOrBefore(int32_t row);
    // The row a moving key picks; false for a key that does not move the selection. keep: the
    // selection stays (only the search text is emptied).
    bool                PickRowForMovingKey(int key, int32_t& row, bool& keep);
    // The text with the mismatched character dropped again; the error sound when asked for.
    void                RejectTypedKey(bool appended);
    // The list box's own Sort, never a subclass's: what the header's command runs.
    void                SortAsListBox()                         { CJListBox::Sort(); }

    CArrayPOD<CListRow> m_Rows;
    int32_t             m_SelectedRow;
    int32_t             m_ShownScroll;
    int32_t             m_TargetScroll;
    uint32_t            m_VisibleRows;
    uint32_t            m_RowsThatFit;
    uint32_t            m_Sortable;
    CVirtualTree*       m_pTree;                // not owned
    uint32_t            m_WidestText;
    CListFilter*        m_pFilter;              // not owned
    CJString            m_TypeAheadText;
    uint32_t            m_MatchOffset;
    uint32_t            m_LastKeyTime;
    uint32_t            m_MaximumWidth;
    uint32_t            m_EditFieldMode;
    uint32_t            m_FieldDisplayMode;
    uint32_t            m_LayoutEnabled;
    uint32_t            m_TreeMode;
    uint32_t            m_ExtraIndentLevels;
    uint32_t            m_RowSpacing;
    uint32_t            m_FirstChildElbows;
    uint32_t            m_LeavesAsFolders;
    CJHeader*           m_pHeader;              // not owned
    CJScrollBar*        m_pScrollBar;           // child window
    CVirtualTreeToVirtualArrayBridge m_Bridge;
    uint32_t            m_ToolTips;
    uint32_t            m_Bevel;
    uint32_t            m_ExternalScrollBar;
    uint32_t            m_Dimmed;
    uint32_t            m_ErrorSound;
};

// A command that runs a member function of a window; an optional second member function answers
// whether it is enabled. It does not own its window.
class CJWindowFunctionCommand : public CCommand
{
public:
    typedef void (CJWindow::*CFunction)();
    typedef bool (CJWindow::*CEnableFunction)();

                        CJWindowFunctionCommand(CJWindow* target, CFunction function,
                                                CEnableFunction enable = nullptr);
                        ~CJWindowFunctionCommand() override;
    void                Execute() override;
    bool                IsEnabled() override;
    bool                HasEnableCheck() override;

private:
    CJWindow*           m_pTarget;
    CFunction           m_Function;
    CEnableFunction     m_EnableFunction;
};
