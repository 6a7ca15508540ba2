// The asset browser's window: a chooser of the registered lists, the chosen list's folders as a
// tree, a split bar, the thumbnail pane, the "Auto Load" box and "Load Now" button in the caption,
// and, when a caller picks a value with it, a status line with an action button.
#pragma once

#include "FileListList.h"
#include "JFrameWindow.h"
#include "VirtualTree.h"

#include <stdint.h>

class CCommand;
class CImageBrowser;
class CJButton;
class CJCheckBox;
class CJListBox;
class CJPopUpMenu;
class CJStatic;
class CVirtualArray;

// A tree that shows only the folders of another: nodes whose children all lack children of
// their own have none here. Everything else is the source's.
class CPrunedTree final : public CVirtualTree
{
public:
    explicit            CPrunedTree(CVirtualTree* source) : m_pSource(source) {}
                        ~CPrunedTree() = default;

    uint32_t            GetRoot() override                          { return m_pSource->GetRoot(); }
    uint32_t            GetParent(uint32_t node) override           { return m_pSource->GetParent(node); }
    CJString            GetName(uint32_t node) override             { return m_pSource->GetName(node); }
    uint32_t            GetChildCount(uint32_t node) override;      // the source's children that have children
    // The n-th such child; kNone past the last.
    uint32_t            GetChild(uint32_t node, uint32_t childNumber) override;
    CVirtualArray*      GetVirtualArray() override                  { return m_pSource->GetVirtualArray(); }
    bool                IsSelectable(uint32_t node) override        { return m_pSource->IsSelectable(node); }
    bool                IsShown(uint32_t node) override             { return m_pSource->IsShown(node); }
    int32_t             GetNodeExtra(uint32_t node) override        { return m_pSource->GetNodeExtra(node); }

    CVirtualTree*       GetSource() const                           { return m_pSource; }

    static const uint32_t kNone = 0xFFFFFFFFu;

private:
    CVirtualTree*       m_pSource;          // not owned
};

// The bar between the folder list and the pane, dragged sideways between its limits.
class CSplitBarVertical : public CJWindow
{
public:
    explicit            CSplitBarVertical(CJWindow* parent);

    // A left drag moves the bar by the drag's x delta, clamped; a move notifies the parent (1).
    int                 OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons,
                                    CSequence*& cursor) override;
    CSequence*          GetCursor(const CPoint& point) override;    // cursor 7, or 8 while dragged

    void                SetLimits(int minimumX, int maximumX)       { m_MinimumX = minimumX; m_MaximumX = maximumX; }
    int                 GetMinimumX() const                         { return m_MinimumX; }
    int                 GetMaximumX() const                         { return m_MaximumX; }

private:
    int                 m_MinimumX;
    int                 m_MaximumX;
};

class CImageBrowserFrameWindow : public CJFrameWindow
{
public:
    // withChooser 1 adds the list chooser; a null button text means no status line and no
    // button; the command (may be null) is owned from now on; a null list means the first
    // registered list. The caller adds the window to a parent.
                        CImageBrowserFrameWindow(CJWindow* parent, const CJString& caption, int withChooser,
                                                 const char* buttonText, CCommand* actionCommand,
                                                 CVirtualArray* list);
                        ~CImageBrowserFrameWindow() override;

    void                Update(float seconds) override;
    int                 HandleMouseWheel(int delta, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;
    void                OnChildNotify(CJWindow* sender, int code) override;
    void                SetRect(const CRect& rect) override;

    // A null factory means the default one.
    void                SetTree(CVirtualTree* tree, CBrowserItemFactory factory);
    void                ShowSelectedFolder();
    void                LayoutControls();
    // The node of the pane's selected entry, -1 when none.
    int32_t             GetSelectedItem();
    // Shows the node's folder and selects its entry.
    void                SelectItem(uint32_t node);
    void                RefreshAndSelect(uint32_t node);

    CJPopUpMenu*        GetListChooser() const                      { return m_pListChooser; }
    CJListBox*          GetFolderList() const                       { return m_pFolderList; }
    CSplitBarVertical*  GetSplitBar() const                         { return m_pSplitBar; }
    CImageBrowser*      GetPane() const                             { return m_pPane; }
    CJStatic*           GetStatusText() const                       { return m_pStatusText; }
    CJButton*           GetActionButton() const                     { return m_pActionButton; }
    CJButton*           GetTreeToggle() const                       { return m_pTreeToggle; }
    CJCheckBox*         GetAutoLoadBox() const                      { return m_pAutoLoad; }
    CJButton*           GetLoadNowButton() const                    { return m_pLoadNow; }
    CVirtualTree*       GetTree() const                             { return m_pTree; }
    CPrunedTree*        GetPrunedTree() const                       { return m_pPrunedTree; }
    bool                IsPopupTree() const                         { return m_PopupTree; }

protected:
    void                OpenSelection();                // the pane's or the action button's code 0
    void                OnSelectionChanged();           // the pane's code 1
    void                WriteSetting(const char* key, int value, bool isBool);

    CJPopUpMenu*        m_pListChooser;         // null without the chooser
    CJListBox*          m_pFolderList;
    CSplitBarVertical*  m_pSplitBar;
    CImageBrowser*      m_pPane;
    CJStatic*           m_pStatusText;          // null without an action button
    CJButton*           m_pActionButton;        // null without one; enabled while an item is selected
    CCommand*           m_pActionCommand;       // owned; may be null
    CJButton*           m_pTreeToggle;
    CJCheckBox*         m_pAutoLoad;
    CJButton*           m_pLoadNow;
    CVirtualTree*       m_pTree;                // not owned: the list's directory tree
    CBrowserItemFactory m_Factory;              // of that list
    CPrunedTree*        m_pPrunedTree;          // owned; what the folder list shows
    bool                m_ControlsReady;        // the layout waits for the constructor
    int                 m_OriginY;              // top and left of the first control
    int                 m_OriginX;
    int                 m_WithChooser;
    bool                m_PopupTree;            // setting "Popup Tree"
};
