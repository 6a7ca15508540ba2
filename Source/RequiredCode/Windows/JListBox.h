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

    // ---- operations added to the window's -------------------------------------------------
    virtual int32_t     GetSelectedItem();
    virtual CJString    GetSelectedText();
    virtual int32_t     GetSelectedIndex();
    virtual void        SelectItem(int32_t item, int silent);
    virtual CJString    GetRowText(int32_t row);
    virtual int         GetRowHeight();
    virtual int         GetRowSpacing();
    virtual int         GetIndentWidth();
    virtual void        ExpandRow(int32_t row);
    virtual CJScrollBar* CreateScrollBar();
    virtual void        Sort();

    // ---- window operations ----------------------------------------------------------------
    int                 IsDimmed() override                     { return int(m_Dimmed); }
    void                OnChildNotify(CJWindow* sender, int code) override;
    void                SetRect(const CRect& rect) override;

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
