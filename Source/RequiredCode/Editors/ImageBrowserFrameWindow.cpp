// The asset browser's window, its folders-only tree and its split bar.
#include "ImageBrowserFrameWindow.h"

#include "Command.h"
#include "DirectoryTree.h"
#include "ImageBrowser.h"
#include "ImageBrowserBridges.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "JComboBox.h"
#include "JListBox.h"
#include "JStatic.h"
#include "KeyboardState.h"
#include "ObjectEditor.h"
#include "ObjectFileArray.h"
#include "OptionsFile.h"
#include "SafeDelete.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"

namespace {

const int kKeyBackspace = 8;
const int kKeyEscape = 27;
// The same bits as an int32_t of -1, so "none" survives the casts between the signed selections of
// the folder list and the unsigned nodes of the trees.
const uint32_t kNoNode = 0xFFFFFFFFu;
const int kSplitBarLimit = 20;          // the bar stays this far from either side of the window
const int kDefaultSplitBarX = 130;
const int kInitialPaneContentHeight = 2001;
const int kCursorSplitHover = 7;
const int kCursorSplitDrag = 8;
const uint16_t kTriangleDown = 0x25BC;  // the tree above the pane
const uint16_t kPointerLeft = 0x25C4;   // the tree beside it

// The right and bottom edges are outside, so two rectangles that touch never both claim a point:
// 10 to 20 holds 10 through 19.
bool Inside(const CRect& r, const CPoint& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

// The low limit is applied last and wins when the limits cross. In a window 30 wide the bar's
// limits are 20 and 10, and 130 becomes 10, then 20.
int Clamp(int value, int low, int high)
{
    if (value > high)
        value = high;
    return value < low ? low : value;
}

// Scans from the end for either kind of slash. The index runs one ahead of the character looked
// at, so the unsigned loop can stop at 0 and Mid starts just after the slash: "textures/wall.tga"
// stops at 9 and gives "wall.tga". A name without a slash comes back whole.
CJString FileNamePart(const CJString& name)
{
    for (uint32_t i = name.GetLength(); i > 0; --i) {
        const uint16_t c = name.GetAt(i - 1);
        if (c == '/' || c == '\\')
            return name.Mid(i);
    }
    return name;
}

bool IsEitherDown(uint32_t left, uint32_t right)
{
    CKeyboardState* keyboard = GetKeyboardState();
    return keyboard->IsModifierDown(left) || keyboard->IsModifierDown(right);
}

} // namespace

// ---- CPrunedTree --------------------------------------------------------------------------------

uint32_t CPrunedTree::GetChildCount(uint32_t node)
{
    // A child counts as a folder only if it has children itself, so a folder without entries is
    // left out just as an item is. Of the children A (3 entries), b (none) and D (1 entry), the
    // count is 2. Nothing is cached: each call asks the source again.
    const uint32_t count = m_pSource->GetChildCount(node);
    uint32_t folders = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (m_pSource->GetChildCount(m_pSource->GetChild(node, i)) != 0)
            ++folders;
    return folders;
}

// Must skip the same children in the same order as GetChildCount, or the numbers from 0 to the
// count would miss folders. With A, b and D as above, child 1 is D. The result is the source's own
// node number, so a node picked in the folder list can be used directly with m_pTree and the pane.
uint32_t CPrunedTree::GetChild(uint32_t node, uint32_t childNumber)
{
    const uint32_t count = m_pSource->GetChildCount(node);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t child = m_pSource->GetChild(node, i);
        if (m_pSource->GetChildCount(child) == 0)
            continue;
        if (childNumber == 0)
            return child;
        --childNumber;
    }
    return kNone;
}

// ---- CSplitBarVertical --------------------------------------------------------------------------

CSplitBarVertical::CSplitBarVertical(CJWindow* parent)
    : CJWindow(parent, "Split Bar"), m_MinimumX(0), m_MaximumX(0)
{
    // LayoutControls reads this width back as the bar's column and replaces only the height. It
    // also sets the drag limits, which are both 0 until then.
    SetSize(8, 8);
}

int CSplitBarVertical::OnMouseDrag(const CPoint& point, const CPoint& delta, unsigned buttons, CSequence*& cursor)
{
    // Only drags with bit 0 of the button mask move the bar; the base class gets the others.
    if (!(buttons & 1))
        return CJWindow::OnMouseDrag(point, delta, buttons, cursor);
    // Without a drag cursor the caller's choice stays as it is.
    if (CSequence* dragCursor = GetCursorSequence(kCursorSplitDrag))
        cursor = dragCursor;
    // With limits 20 and 580, a bar at 130 dragged by -120 stops at 20 instead of 10.
    const int x = Clamp(m_Rect.left + delta.x, m_MinimumX, m_MaximumX);
    // The parent stores the position and lays out every control on this notification, so pushing
    // against a limit must not send it. The bar moves first because the parent reads the new
    // position from its rectangle.
    if (x != m_Rect.left) {
        SetX(x);
        NotifyParent(eNotifyChanged);
    }
    return 1;
}

CSequence* CSplitBarVertical::GetCursor(const CPoint& point)
{
    (void)point;
    return GetCursorSequence((m_CaptureMask & 1) ? kCursorSplitDrag : kCursorSplitHover);
}

// ---- construction -------------------------------------------------------------------------------

CImageBrowserFrameWindow::CImageBrowserFrameWindow(CJWindow* parent, const CJString& caption, int withChooser,
                                                   const char* buttonText, CCommand* actionCommand,
                                                   CVirtualArray* list)
    : CJFrameWindow(parent, caption), m_pListChooser(nullptr), m_pFolderList(nullptr), m_pSplitBar(nullptr),
      m_pPane(nullptr), m_pStatusText(nullptr), m_pActionButton(nullptr), m_pActionCommand(actionCommand),
      m_pTreeToggle(nullptr), m_pAutoLoad(nullptr), m_pLoadNow(nullptr), m_pTree(nullptr),
      m_Factory(NewNoImageBrowserItem), m_pPrunedTree(nullptr), m_ControlsReady(false), m_OriginY(0),
      m_OriginX(0), m_WithChooser(withChooser), m_PopupTree(false)
{
    const unsigned keep = ePlaceFlagNoGrow;
    AddCloseButton();
    AddTransparencyToggle();
    AddResizeControl();
    // The controls do not exist yet. While m_ControlsReady is false, SetRect changes the window
    // alone and skips LayoutControls, which would use null pointers.
    SetRectXYWH(20, 20, 600, 400);

    // Starts without a tree; SetTree at the end of the constructor supplies the pruned one.
    m_pFolderList = new (__FILE__, __LINE__) CJListBox(this, static_cast<CVirtualTree*>(nullptr), nullptr, 999999, 0);
    CJWindow* first = m_pFolderList;
    // Any value other than 1 leaves the chooser null, and the later code tests that pointer rather
    // than this number.
    if (withChooser == 1) {
        m_pListChooser = new (__FILE__, __LINE__) CJPopUpMenu(this, GetFileListList(), 999999, nullptr);
        AddChild(m_pListChooser, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, keep);
        AddChild(m_pFolderList, ePlaceBelowPrevious, nullptr, kDefaultMargin, kDefaultMargin, keep);
        first = m_pListChooser;
    } else {
        AddChild(m_pFolderList, ePlaceClientTopLeft, nullptr, kDefaultMargin, kDefaultMargin, keep);
    }
    // Taken from where the placement put the first control, so this must follow AddChild.
    // LayoutControls measures the tree column and the rows from this corner.
    m_OriginX = first->GetRect().left;
    m_OriginY = first->GetRect().top;

    // The controls added from here on have no placement of their own; LayoutControls gives them
    // their rectangles.
    m_pAutoLoad = new (__FILE__, __LINE__) CJCheckBox(this, "Auto Load");
    AddChild(m_pAutoLoad, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, keep);
    m_pLoadNow = new (__FILE__, __LINE__) CJButton(this, "Load Now");
    AddChild(m_pLoadNow, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, keep);
    m_pSplitBar = new (__FILE__, __LINE__) CSplitBarVertical(this);
    AddChild(m_pSplitBar, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, keep);
    m_pTreeToggle = new (__FILE__, __LINE__) CJButton(this, "<");
    m_pTreeToggle->SetWidth(8);
    AddChild(m_pTreeToggle, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, keep);
    m_pPane = new (__FILE__, __LINE__) CImageBrowser(this);
    m_pPane->SetAutoScrollBars(true);
    m_pPane->SetContentSize(0, kInitialPaneContentHeight);
    AddChild(m_pPane, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, keep);
    // The status line and the action button exist together or not at all, and only when a button
    // text is given.
    if (buttonText) {
        m_pStatusText = new (__FILE__, __LINE__) CJStatic(this, "");
        AddChild(m_pStatusText, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, keep);
        m_pActionButton = new (__FILE__, __LINE__) CJButton(this, buttonText);
        m_pActionButton->SetEnabled(false);
        AddChild(m_pActionButton, ePlaceNone, nullptr, kDefaultMargin, kDefaultMargin, keep);
    }
    LoadWindowSettings(nullptr, 1);

    const char* file = GetWindowSettingsFileName();
    const char* section = GetSettingsName();
    int splitX = kDefaultSplitBarX;
    // These defaults hold when the window has no settings file or section.
    bool autoLoad = true;
    if (file && section) {
        splitX = ReadSettingInt(file, section, "Split Bar Pos", kDefaultSplitBarX);
        m_PopupTree = ReadSettingBool(file, section, "Popup Tree", false);
        autoLoad = ReadSettingBool(file, section, "Auto Load", true);
    }
    // The stored position goes in unchecked; LayoutControls brings it inside the limits of the
    // current width.
    m_pSplitBar->SetX(splitX);
    m_pAutoLoad->SetChecked(autoLoad ? 1 : 0);
    m_pPane->SetAutoLoad(autoLoad);

    // LayoutControls uses the folder list, the split bar, the toggle, the pane and the load
    // controls without null tests, so the flag may be set only once they all exist.
    m_ControlsReady = true;
    LayoutControls();

    // Without a list from the caller the first registered one is shown. With an empty registry the
    // window opens without a tree.
    CFileListList* registry = GetFileListList();
    if (!list && registry->GetCount() != 0)
        list = registry->GetEntry(0)->m_pList;
    // Only a registered object file array has an index. Any other list keeps -1: the chooser is
    // left alone and SetTree falls back to the picture-less factory.
    CObjectFileArray* fileArray = dynamic_cast<CObjectFileArray*>(list);
    const int32_t listIndex = fileArray ? registry->IndexOf(fileArray) : -1;
    if (m_pListChooser && listIndex >= 0)
        m_pListChooser->SelectItem(listIndex, 1);
    SetTree(list ? list->GetDirectoryTree() : nullptr,
            listIndex >= 0 ? registry->GetEntry(uint32_t(listIndex))->m_BrowserItemFactory : nullptr);
    ActivateChild(m_pPane);
}

CImageBrowserFrameWindow::~CImageBrowserFrameWindow()
{
    // The window owns the command it was given, whether or not it ever ran.
    SafeDeleteAndClear(m_pActionCommand);
    // The folder list goes with the children, after this body: it must not keep the tree.
    m_pFolderList->SetItems(nullptr, nullptr, false);
    SafeDeleteAndClear(m_pPrunedTree);
}

// ---- showing a list and a folder ----------------------------------------------------------------

void CImageBrowserFrameWindow::SetTree(CVirtualTree* tree, CBrowserItemFactory factory)
{
    // The tree and the factory are set first, because selecting the root below leads to
    // ShowSelectedFolder, which reads both.
    m_pTree = tree;
    m_Factory = factory ? factory : NewNoImageBrowserItem;
    // The old pruned tree is deleted only after the folder list has switched to the new one, so
    // the list never refers to a deleted tree. A new one is made even when the source tree is the
    // same, as in RefreshAndSelect.
    CPrunedTree* old = m_pPrunedTree;
    m_pPrunedTree = tree ? new (__FILE__, __LINE__) CPrunedTree(tree) : nullptr;
    m_pFolderList->SetItems(m_pPrunedTree, nullptr, true);
    m_pFolderList->SetSelectedRow(-1, 1);
    delete old;
    // SetList empties the pane, so OnSelectionChanged then clears the status text and disables the
    // button. That matters most for a null tree, where no folder selection follows.
    m_pPane->SetList(tree ? tree->GetVirtualArray() : nullptr);
    OnSelectionChanged();
    // The list box tells of the new selection, which shows the root folder.
    if (tree)
        m_pFolderList->SelectItem(int32_t(tree->GetRoot()), 0);
}

void CImageBrowserFrameWindow::ShowSelectedFolder()
{
    // With Control held the folder's entries join those already shown; with Alt the items of
    // every folder below are listed, without folder icons. Alt is asked for by its own keys: its
    // old scan codes stand for the Command key, which is Control here.
    const bool adding = IsEitherDown(kScanLeftControl, kScanRightControl);
    const bool everything = GetKeyboardState()->IsAltKeyDown();
    if (!adding)
        m_pPane->Clear();
    // With no folder selected nothing is added, and the pane stays empty unless Control kept the
    // earlier entries.
    const int32_t node = m_pFolderList->GetSelectedItem();
    if (node != -1 && m_pTree) {
        if (!everything)
            m_pPane->AddFolderItems(m_pTree, uint32_t(node));
        m_pPane->AddFolderContents(m_Factory, m_pTree, uint32_t(node), everything);
    }
    // Laid out once, after both fillers have added their entries.
    m_pPane->LayoutItems();
    OnSelectionChanged();
}

int32_t CImageBrowserFrameWindow::GetSelectedItem()
{
    return int32_t(m_pPane->GetSelectedNode());
}

void CImageBrowserFrameWindow::SelectItem(uint32_t node)
{
    // The parent folder is selected first, because the pane can only find the node among the
    // entries of the folder it shows. If the node is not there, FindItemByNode gives -1 and the
    // pane ends with no selection.
    if (!m_pTree || node == kNoNode)
        return;
    m_pFolderList->SelectItem(int32_t(m_pTree->GetParent(node)), 0);
    m_pPane->SelectItem(m_pPane->FindItemByNode(node));
}

void CImageBrowserFrameWindow::RefreshAndSelect(uint32_t node)
{
    // SetTree goes back to the root folder and SelectItem then moves to the node's folder. With no
    // node, the root stays shown.
    SetTree(m_pTree, m_Factory);
    SelectItem(node);
}

// ---- reactions ----------------------------------------------------------------------------------

void CImageBrowserFrameWindow::OnSelectionChanged()
{
    const uint32_t node = m_pPane->GetSelectedNode();
    if (m_pStatusText)
        m_pStatusText->SetTextKeepSize(FileNamePart(m_pPane->GetSelectedName()));
    // The action applies to items only: a selected folder, being a node with children, leaves the
    // button disabled.
    if (m_pActionButton)
        m_pActionButton->SetEnabled(node != kNoNode && m_pTree && m_pTree->GetChildCount(node) == 0);
}

void CImageBrowserFrameWindow::OpenSelection()
{
    // A folder is entered, an item goes to the action command and closes the window, and without a
    // command the item's object is opened for editing.
    const uint32_t node = m_pPane->GetSelectedNode();
    if (node == kNoNode || !m_pTree)
        return;
    if (m_pTree->GetChildCount(node) != 0) {
        // A folder, the parent-folder entry among them: the folder list shows it.
        m_pFolderList->SelectItem(int32_t(node), 0);
        return;
    }
    // The command runs before the close, while the window and its selection still exist; the
    // destructor deletes the command.
    if (m_pActionCommand) {
        m_pActionCommand->Execute();
        OnCloseRequest();   // deletes this window: nothing may follow
        return;
    }
    // The tree's node number is also the object's index in the list. A missing list or object
    // opens nothing.
    CVirtualArray* list = m_pTree->GetVirtualArray();
    if (CObject* object = list ? list->GetObject(node) : nullptr)
        EditObject(object, object);
}

void CImageBrowserFrameWindow::WriteSetting(const char* key, int value, bool isBool)
{
    // Without a file or a section the value is dropped, under the same test with which the
    // constructor skips reading.
    const char* file = GetWindowSettingsFileName();
    const char* section = GetSettingsName();
    if (!file || !section)
        return;
    if (isBool)
        WriteSettingBool(file, section, key, value != 0);
    else
        WriteSettingInt(file, section, key, value);
}

void CImageBrowserFrameWindow::OnChildNotify(CJWindow* sender, int code)
{
    // The chooser and the action button may be null, so a null sender would compare equal to them
    // and run their branches. It goes to the base class before any comparison.
    if (!sender) {
        CJFrameWindow::OnChildNotify(sender, code);
        return;
    }
    if (code == eNotifyChanged) {
        if (sender == m_pFolderList) {
            ShowSelectedFolder();
            return;
        }
        // Comes for each step of a drag that moves the bar, so the pane and the tree follow the
        // mouse and the last position is the one stored.
        if (sender == m_pSplitBar) {
            WriteSetting("Split Bar Pos", m_pSplitBar->GetRect().left, false);
            LayoutControls();
            return;
        }
        if (sender == m_pPane) {
            OnSelectionChanged();
            return;
        }
        if (sender == m_pListChooser) {
            CFileListList* registry = GetFileListList();
            const int32_t index = m_pListChooser->GetSelectedItem();
            // An index outside the registry leaves the current list shown. An entry without a list
            // gives SetTree a null tree, which empties the window.
            if (index >= 0 && uint32_t(index) < registry->GetCount()) {
                CFileListListItem* entry = registry->GetEntry(uint32_t(index));
                SetTree(entry->m_pList ? entry->m_pList->GetDirectoryTree() : nullptr, entry->m_BrowserItemFactory);
            }
            return;
        }
    } else if (code == eNotifyActivated) {
        if (sender == m_pTreeToggle) {
            m_PopupTree = !m_PopupTree;
            WriteSetting("Popup Tree", m_PopupTree ? 1 : 0, true);
            m_pTreeToggle->SetText(CJString(m_PopupTree ? kTriangleDown : kPointerLeft, 1));
            LayoutControls();
            return;
        }
        if (sender == m_pAutoLoad) {
            const bool on = m_pAutoLoad->IsChecked() != 0;
            // The constructor reads the same key, so the choice carries over to the next window
            // with this settings section.
            WriteSetting("Auto Load", on ? 1 : 0, true);
            m_pPane->SetAutoLoad(on);
            return;
        }
        if (sender == m_pLoadNow) {
            // Loads everything that is left within this one notification, without the pane's
            // delays. The loop ends because each call must settle a pending entry; keep that so if
            // LoadNextPendingItem changes.
            while (m_pPane->HasPendingItems())
                m_pPane->LoadNextPendingItem();
            return;
        }
        if (sender == m_pPane || sender == m_pActionButton) {
            OpenSelection();    // may delete this window: nothing may follow
            return;
        }
    }
    // Reached by codes and senders not handled above, such as a change notification from the Auto
    // Load box.
    CJFrameWindow::OnChildNotify(sender, code);
}

// ---- keys, wheel, update ------------------------------------------------------------------------

int CImageBrowserFrameWindow::HandleKeyDown(int key)
{
    // Backspace and Escape act here only when the base class has not used the key.
    if (CJFrameWindow::HandleKeyDown(key))
        return 1;
    if (key == kKeyBackspace) {
        const int32_t row = m_pFolderList->GetSelectedRow();
        if (row < 0 || !m_pTree)
            return 0;
        const CListRow& selected = m_pFolderList->GetRow(uint32_t(row));
        // The root has no folder above it to go to; the key still counts as handled there.
        if (selected.m_Item != m_pTree->GetRoot())
            m_pFolderList->SelectItem(int32_t(selected.m_Parent), 0);
        return 1;
    }
    if (key == kKeyEscape) {
        OnCloseRequest();   // as the close box does; deletes this window
        return 1;
    }
    return 0;
}

// Over the pane the wheel scrolls the pane and goes no further: the windows behind the browser
// never see it.
int CImageBrowserFrameWindow::HandleMouseWheel(int delta, const CPoint& point)
{
    // A hidden pane does not claim the wheel. The result is 1 whatever the pane returns, so a pane
    // already at its end does not pass the scroll on.
    if (m_pPane->IsVisible() && Inside(m_pPane->GetVisibleRect(), point)) {
        m_pPane->HandleMouseWheel(delta, point);
        return 1;
    }
    return CJFrameWindow::HandleMouseWheel(delta, point);
}

void CImageBrowserFrameWindow::Update(float seconds)
{
    // Done before the base update, since the window may be gone after it. The button is enabled
    // only while placeholders remain.
    m_pLoadNow->SetEnabled(m_pPane->HasPendingItems());
    CJFrameWindow::Update(seconds);     // may delete this window: nothing may follow
}

// ---- layout -------------------------------------------------------------------------------------

void CImageBrowserFrameWindow::SetRect(const CRect& rect)
{
    // The base class goes first, because LayoutControls reads the new width and client height.
    CJFrameWindow::SetRect(rect);
    if (m_ControlsReady)
        LayoutControls();
}

void CImageBrowserFrameWindow::LayoutControls()
{
    if (!m_ControlsReady)
        return;
    const int margin = GetOuterMargin();
    const int spacing = GetSiblingSpacing();
    const int width = GetWidth();
    const int height = GetClientHeight() - 2 * margin;
    const int statusRoom = m_pStatusText ? m_pStatusText->GetHeight() + spacing : 0;
    const int toggleHeight = m_pTreeToggle->GetHeight();
    const int barWidth = m_pSplitBar->GetWidth();

    // The right limit depends on the width, so it is renewed at every layout: 20 to 580 in a
    // window 600 wide.
    m_pSplitBar->SetLimits(kSplitBarLimit, width - kSplitBarLimit);
    // A stored position the window has become too narrow for comes back inside the limits.
    const int splitX = Clamp(m_pSplitBar->GetRect().left, kSplitBarLimit, width - kSplitBarLimit);
    // The tree column ends where the bar begins: a split at 130 and an origin of 4 make it 126
    // wide.
    const int treeWidth = splitX - m_OriginX;
    if (m_pListChooser)
        m_pListChooser->SetRectXYWH(m_OriginX, m_OriginY, treeWidth, m_pListChooser->GetHeight());

    if (!m_PopupTree) {
        int top = m_OriginY;
        int listHeight = height;
        // The chooser takes the top of the tree column, and the folder list gives up its height
        // plus one spacing.
        if (m_pListChooser) {
            top = m_pListChooser->GetRect().bottom + spacing;
            listHeight -= m_pListChooser->GetHeight() + spacing;
        }
        m_pFolderList->SetRectXYWH(m_OriginX, top, treeWidth, listHeight);
        // The toggle heads the bar's column and the bar fills the rest below it, so together they
        // are as high as the tree column.
        m_pTreeToggle->SetRectXYWH(splitX, m_OriginY, barWidth, toggleHeight);
        m_pSplitBar->Show(true, 0);
        m_pSplitBar->SetRectXYWH(splitX, m_OriginY + toggleHeight, barWidth, height - toggleHeight);
        // In a window 600 wide with the split at 130, a bar of 8 and a margin of 4, the pane
        // starts at 138 and is 458 wide, ending at 596.
        const int paneLeft = splitX + barWidth;
        m_pPane->SetRectXYWH(paneLeft, m_OriginY, width - paneLeft - margin, height - statusRoom);
    } else {
        // The folder list becomes one row as high as the toggle, beside the chooser if there is
        // one. Its width still comes from the position of the bar, although the bar is hidden.
        const int left = m_pListChooser ? m_pListChooser->GetRect().right + spacing : m_OriginX;
        m_pFolderList->SetRectXYWH(left, m_OriginY, treeWidth, toggleHeight);
        m_pTreeToggle->SetRectXYWH(m_pFolderList->GetRect().right + spacing, m_OriginY, toggleHeight, toggleHeight);
        m_pSplitBar->Show(false, 0);
        // The pane gets the whole width under that row, so the row's height and one spacing come
        // off its own height.
        const int paneTop = m_pFolderList->GetRect().bottom + spacing;
        m_pPane->SetRectXYWH(m_OriginX, paneTop, width - 2 * margin,
                             height - toggleHeight - spacing - statusRoom);
    }
    // LayoutItems works only when a layout is marked as needed, and the pane's new width changes
    // how its cells flow, so the mark comes first.
    m_pPane->InvalidateLayout();
    m_pPane->LayoutItems();

    // The button ends flush with the pane: for a pane from 138 to 596, a button of 60 and a
    // spacing of 4, the text takes 138 to 532 and the button 536 to 596.
    if (m_pStatusText && m_pActionButton) {
        const CRect pane = m_pPane->GetRect();
        const int buttonWidth = m_pActionButton->GetWidth();
        const int top = pane.bottom + spacing;
        m_pStatusText->SetRectXYWH(pane.left, top, pane.GetWidth() - buttonWidth - spacing,
                                   m_pStatusText->GetHeight());
        m_pActionButton->SetRectXYWH(m_pStatusText->GetRect().right + spacing, top, buttonWidth,
                                     m_pActionButton->GetHeight());
    }
    // Placed from right to left beside the transparency toggle, at its height. With the toggle at
    // 550, a spacing of 4 and widths of 60 and 70, Load Now starts at 486 and Auto Load at 412.
    // Load Now must be placed first, as Auto Load is measured from it.
    if (CJWindow* transparency = GetTransparencyToggle()) {
        const CRect caption = transparency->GetRect();
        const int captionHeight = caption.GetHeight();
        const int loadWidth = m_pLoadNow->GetWidth();
        m_pLoadNow->SetRectXYWH(caption.left - spacing - loadWidth, caption.top, loadWidth, captionHeight);
        const int autoWidth = m_pAutoLoad->GetWidth();
        m_pAutoLoad->SetRectXYWH(m_pLoadNow->GetRect().left - spacing - autoWidth, caption.top, autoWidth,
                                 captionHeight);
    }
}
