// The asset browser's thumbnail pane: the entries of one folder of a list as a flowing grid of
// pictures with their names, loaded lazily (a cheap "Not Loaded" placeholder first, the real
// picture one at a time from the update), with selection, keys, mouse and a context menu.
#pragma once

#include "ArrayPOD.h"
#include "FileListList.h"
#include "JString.h"
#include "JWindow.h"

#include <stdint.h>

class CFont;
class CImageBrowserItemBridge;
class CNewFileOptions;
class CVirtualArray;
class CVirtualTree;

// Counts the lines of entries' names wrapped in the name font, as the font wraps and draws them.
// The widths of the characters are asked of the font once each, so it lives no longer than one
// filling of the pane, during which the font does not change.
class CImageBrowserNameMeasure
{
public:
    explicit            CImageBrowserNameMeasure(CFont* font);   // font may be null: no lines
    CFont*              GetFont() const                 { return m_pFont; }
    int                 CountLines(const CJString& name, int width);

private:
    uint32_t            GetCharWidth(uint16_t code);
    uint32_t            WrapLineFrom(const CJString& text, uint32_t start, uint32_t limit);

    CFont*              m_pFont;
    int32_t             m_Widths[256];          // of the 8-bit codes; -1 not asked yet
};

// The layout record of one entry of the pane; it owns its bridge.
class CImageBrowserEntry : public CPooledClassBase
{
public:
    // Sizes the cell from the bridge's bounds and the node's name wrapped in the name font.
                        CImageBrowserEntry(CFont* nameFont, CImageBrowserItemBridge* bridge, bool pending);
                        CImageBrowserEntry(CImageBrowserNameMeasure& measure, CImageBrowserItemBridge* bridge,
                                           bool pending);
                        ~CImageBrowserEntry();
                        CImageBrowserEntry(const CImageBrowserEntry&) = delete;
    CImageBrowserEntry& operator=(const CImageBrowserEntry&) = delete;

    CImageBrowserItemBridge* m_pBridge;     // owned
    bool                m_Pending;          // the bridge is the placeholder; the real one is still to be made
    int                 m_Width;            // cell width
    int                 m_Height;           // cell height: picture plus name lines
    int                 m_ImageX;           // the bridge's reference point from the cell's top-left corner
    int                 m_ImageY;
    CRect               m_Rect;             // the cell in content coordinates, set by the layout
    int                 m_RowShift;         // how far the cell was stretched to its row's height
    int                 m_Lines;            // lines of the wrapped name
    CJString            m_Name;             // the file-name part of the node's name

private:
    void                Size(CImageBrowserNameMeasure& measure);
};

// The clock of the lazy loading, in milliseconds; tests drive their own. Null restores GetTickCount.
typedef uint32_t (*ImageBrowserClock)();
void        SetImageBrowserClock(ImageBrowserClock clock);

// Opens the dependency display of an item (list's registry index, node) in the given window;
// the dependency display registers it. Without one the menu item does nothing.
typedef void (*AssetDependencyBrowserOpener)(CJWindow* parent, int32_t listIndex, uint32_t node);
void        SetAssetDependencyBrowserOpener(AssetDependencyBrowserOpener opener);

class CImageBrowser : public CJWindow
{
public:
    static const uint32_t kPlaceholderDelayMs = 1500;   // from the last placeholder to the first load
    static const uint32_t kLongestLoadWaitMs = 10000;   // the longest wait between two loads

    explicit            CImageBrowser(CJWindow* parent);
                        ~CImageBrowser() override;

    void                Update(float seconds) override;
    void                Draw(COffsetClippedProxyFrame* frame) override;
    int                 HandleMouseDoubleClick(int button, const CPoint& point, bool& alsoPress) override;
    int                 HandleMouseDown(int button, const CPoint& point) override;
    int                 HandleKeyDown(int key) override;

    // ---- filling the pane -----------------------------------------------------------------
    void                Clear();                        // no entries, no selection, scrolled home
    void                SetList(CVirtualArray* list);   // clears; asks the list for new-file options
    // The parent-folder entry (unless the node is the root) and one entry per sub-folder.
    void                AddFolderItems(CVirtualTree* tree, uint32_t node);
    // One entry per item of the folder, descending depth first into sub-folders when recursive.
    void                AddFolderContents(CBrowserItemFactory factory, CVirtualTree* tree, uint32_t node,
                                          bool recursive);
    // The item's entry: the placeholder while the list has not loaded it, else the factory's.
    void                AddItem(CBrowserItemFactory factory, uint32_t node);
    void                LayoutItems();                  // when needed
    void                InvalidateLayout()              { m_LayoutNeeded = true; }

    // ---- selection ------------------------------------------------------------------------
    void                SelectItem(int32_t index);      // -1 for none
    int32_t             FindItemByNode(uint32_t node);  // -1 when none, and for node -1
    CJString            GetSelectedName();              // empty when none
    int32_t             GetSelectedIndex() const        { return m_Selected; }
    // The node of the selected entry, -1 when none.
    uint32_t            GetSelectedNode() const;

    // ---- lazy loading ---------------------------------------------------------------------
    bool                HasPendingItems() const;
    void                LoadNextPendingItem();
    void                SetAutoLoad(bool on);
    bool                IsAutoLoad() const              { return m_AutoLoad; }
    uint32_t            GetLoadDeadline() const         { return m_LoadDeadline; }

    // ---- the context menu and its commands ------------------------------------------------
    void                ShowContextMenu();
    void                OnBrowseAssetDependencies();
    void                OnCreateNewAsset();
    void                OnNewAssetCreated();

    uint32_t            GetEntryCount() const           { return m_Entries.GetCount(); }
    CImageBrowserEntry* GetEntry(uint32_t index) const  { return m_Entries[index]; }
    CVirtualArray*      GetList() const                 { return m_pList; }
    CFont*              GetNameFont() const             { return m_pNameFont; }
    int32_t             GetHovered() const              { return m_Hovered; }
    const CJString&     GetCurrentFolder() const        { return m_CurrentFolder; }
    CNewFileOptions*    GetNewFileOptions() const       { return m_pNewFileOptions; }

protected:
    // The two fillers without the clock: true when a placeholder was added.
    bool                AddFolderEntries(CBrowserItemFactory factory, CVirtualTree* tree, uint32_t node,
                                         bool recursive);
    bool                AddItemEntry(CBrowserItemFactory factory, uint32_t node);
    void                AlignRow(uint32_t first, uint32_t end, int rowHeight);
    void                AppendEntry(CImageBrowserItemBridge* bridge, bool pending);
    void                ScrollToSelection();
    int32_t             FindEntryAtPoint(const CPoint& screenPoint);
    void                DeleteEntries();
    CImageBrowserItemBridge* MakeBridge(CDirectoryTree* tree, uint32_t node);

    CNewFileOptions*    m_pNewFileOptions;      // owned; null when the list offers none
    // Options replaced while their own completion command may still be running; deleted at the
    // next update.
    CNewFileOptions*    m_pRetiredNewFileOptions;
    CArrayPOD<CImageBrowserEntry*> m_Entries;   // owned, in display order
    bool                m_LayoutNeeded;
    int32_t             m_Selected;             // entry index, -1 none
    CVirtualArray*      m_pList;                // not owned
    uint32_t            m_LoadDeadline;         // tick of the next load; 0 none
    CBrowserItemFactory m_Factory;              // the list's; remembered for later loads
    int32_t             m_Hovered;              // entry under the mouse at the last draw, -1 none
    bool                m_AutoLoad;
    CFont*              m_pNameFont;            // not owned
    CJString            m_CurrentFolder;        // tree path of the folder shown
    CFont*              m_pPlaceholderFont;     // not owned; valid while m_PlaceholderFontFound
    int                 m_PlaceholderWidth;     // of "Not Loaded" in that font
    bool                m_PlaceholderFontFound; // looked up once per filling of the pane

private:
    class CFillScope;
    CImageBrowserNameMeasure* m_pNameMeasure;   // of the filling under way, null between fillings
};
