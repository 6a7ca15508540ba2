/*
 * Shows one registered list at a time in a combo box and list box, and lets the user edit its
 * items or create new ones. Choosing a list, building the window and finishing a new item all go
 * through ShowSelectedList, which resets the current list, the box's contents, the new-item
 * options and the Edit button together. Creation takes two steps: CreateNewItem opens a dialog on
 * the options, and their command later calls OnNewItemCreated to add the item. The chosen list's
 * name is written to the settings and read back by the next window.
 */
#include "ListBrowserWindow.h"

#include "CommandTemplates.h"
#include "DirectoryTree.h"
#include "FileListList.h"
#include "JButton.h"
#include "JComboBox.h"
#include "JListBox.h"
#include "ListPropertyEditor.h"
#include "NewFileOptions.h"
#include "ObjectEditor.h"
#include "ObjectFileArray.h"
#include "OptionsFile.h"
#include "SafeDelete.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"
#include "VirtualTree.h"

#include <string.h>

namespace {

// Serves as both the caption and the settings section, so changing it also loses the remembered
// list.
const char kWindowName[] = "List Browser";
const char kSelectedListKey[] = "Selected List";
const int kKeyReturn = 13;
const int kKeyEscape = 27;

} // namespace

// Placements are mostly relative to the control added before, so the order of the AddChild calls
// decides the layout.
CListBrowserWindow::CListBrowserWindow(CJWindow* parent)
    : CJFrameWindow(parent, CJString(kWindowName)), m_pListChooser(nullptr), m_pListBox(nullptr),
      m_pEditButton(nullptr), m_pNewButton(nullptr), m_ListBottomGap(0), m_ButtonGap(0),
      m_pNewFileOptions(nullptr), m_pCurrentList(nullptr)
{
    AddCloseButton();
    AddTransparencyToggle();
    AddResizeControl();

    CFileListList* registry = GetFileListList();
    m_pListChooser = new (__FILE__, __LINE__) CJComboBox(this, registry, 999999, nullptr);
    AddChild(m_pListChooser, ePlaceClientTopLeft);
    // The list chosen last time; one that is no longer registered gives way to the first.
    char name[kSelectedListLimit + 1] = "";
    // The array is zeroed and one longer than the copy limit, so a name that fills the limit still
    // ends in a null.
    if (registry->GetCount() != 0 && registry->GetName(0))
        strncpy(name, registry->GetName(0), kSelectedListLimit);
    if (const char* file = GetWindowSettingsFileName())
        ReadSettingString(file, kWindowName, kSelectedListKey, name, sizeof(name));
    int32_t chosen = registry->FindIndex(name, -1);
    if (chosen < 0)
        chosen = 0;
    m_pListChooser->SelectItem(chosen, 1);

    m_pListBox = new (__FILE__, __LINE__) CJListBox(this, static_cast<CVirtualTree*>(nullptr), nullptr, 999999, 0);
    m_pListBox->SetVisibleRows(kVisibleRows);
    m_pListBox->SetWidth(m_pListChooser->GetWidth());
    AddChild(m_pListBox, ePlaceBelowPrevious);

    m_pEditButton = new (__FILE__, __LINE__) CJButton(this, "Edit");
    AddChild(m_pEditButton, ePlaceBelowPreviousCentered);
    // Measured once the Edit row is placed, so SetRect can keep the room below the list. With
    // height 300 and list bottom 260 the gap is 40.
    m_ButtonGap = GetHeight() - m_pEditButton->GetRect().top;
    m_ListBottomGap = GetHeight() - m_pListBox->GetRect().bottom;

    m_pNewButton = new (__FILE__, __LINE__) CJButton(this, "New");
    AddChild(m_pNewButton, ePlaceRightOfPrevious);
    ArrangeRow(m_pEditButton, m_pNewButton, 0, 1, 1, kDefaultRowSpacing);

    // Needs the list box and the Edit button, so it comes after both are made.
    ShowSelectedList();
    ActivateChild(m_pListBox);
    LoadWindowSettings(nullptr, 1);
}

CListBrowserWindow::~CListBrowserWindow()
{
    SafeDeleteAndClear(m_pNewFileOptions);
    // The list box goes with the children, after this body: it must not keep the tree.
    if (m_pListBox)
        m_pListBox->SetItems(nullptr, nullptr, false);
}

// Frees the previous new-item options, so no pointer to them may be used after this call. A list
// without a directory tree is shown flat, straight from the array.
void CListBrowserWindow::ShowSelectedList()
{
    CFileListList* registry = GetFileListList();
    const int32_t chosen = m_pListChooser->GetSelectedItem();
    // With an empty registry even index 0 fails the range test, which leaves no current list.
    m_pCurrentList = chosen >= 0 && uint32_t(chosen) < registry->GetCount()
                         ? registry->GetEntry(uint32_t(chosen))->m_pList : nullptr;
    CVirtualTree* tree = m_pCurrentList ? m_pCurrentList->GetDirectoryTree() : nullptr;
    if (tree)
        m_pListBox->SetItems(tree, nullptr, false);
    else
        m_pListBox->SetItemsFromArray(m_pCurrentList, nullptr);
    SafeDeleteAndClear(m_pNewFileOptions);
    if (m_pCurrentList)
        m_pNewFileOptions = m_pCurrentList->CreateItem();
    m_pEditButton->SetEnabled(m_pCurrentList && m_pCurrentList->IsFileBacked());
}

// Turns the box's selection into a list index. With 40 items, entry 39 is returned, while 40 and
// up, which a tree may use for other nodes, give -1.
int32_t CListBrowserWindow::GetSelectedListItem()
{
    const int32_t item = m_pListBox->GetSelectedItem();
    if (!m_pCurrentList || item < 0 || uint32_t(item) >= m_pCurrentList->GetCount())
        return -1;
    return item;
}

void CListBrowserWindow::EditSelected()
{
    // The disabled button alone is not enough: the list box's code 0 and the Return key also lead
    // here.
    if (!m_pCurrentList || !m_pCurrentList->IsFileBacked())
        return;
    const int32_t item = GetSelectedListItem();
    CObject* object = item >= 0 ? m_pCurrentList->GetObject(uint32_t(item)) : nullptr;
    if (object)
        EditObject(object, object);
}

void CListBrowserWindow::CreateNewItem()
{
    if (!m_pNewFileOptions || !m_pCurrentList)
        return;
    // Takes the raw entry, not GetSelectedListItem, so a tree node that is no list item can still
    // give the location. With no selection the options keep the location they have.
    const int32_t entry = m_pListBox->GetSelectedItem();
    if (entry != -1)
        m_pNewFileOptions->m_Location = GetNewItemLocation(m_pListBox->GetTree(), m_pCurrentList, entry);
    // Assigned afresh before appending, so pressing New again does not lengthen the title. A type
    // name of "Sound" gives "Create new Sound".
    m_pNewFileOptions->m_Title = "Create new ";
    m_pNewFileOptions->m_Title += m_pNewFileOptions->m_TypeName;
    m_pNewFileOptions->SetCommand(new (__FILE__, __LINE__)
        CObjectFunctionCommand<CListBrowserWindow>(this, &CListBrowserWindow::OnNewItemCreated));
    if (CJWindow* dialog = m_pNewFileOptions->CreateDialog(this))
        GetRootWindow()->OpenModalWindow(dialog, ePlaceCentered);
}

void CListBrowserWindow::OnNewItemCreated()
{
    if (!m_pCurrentList || !m_pNewFileOptions)
        return;
    CVirtualArray* list = m_pCurrentList;
    const int32_t index = list->AddNewItem(m_pNewFileOptions);
    // No item was made: the list has said why, and the browser stays as it is.
    if (index < 0)
        return;
    // Showing the list again makes new options; the completed ones are freed with it.
    ShowSelectedList();
    // Selected only after the refill, which replaces the box's items.
    m_pListBox->SelectItem(index, 0);
}

void CListBrowserWindow::OnChildNotify(CJWindow* sender, int code)
{
    if (sender == m_pListChooser && code == 1) {
        const int32_t chosen = m_pListChooser->GetSelectedItem();
        const char* name = chosen >= 0 ? GetFileListList()->GetName(uint32_t(chosen)) : nullptr;
        // Without a settings file the choice is not remembered, but the list is still shown.
        if (const char* file = GetWindowSettingsFileName())
            if (name)
                WriteSettingString(file, kWindowName, kSelectedListKey, name);
        ShowSelectedList();
        return;
    }
    if (code == 0 && (sender == m_pEditButton || sender == m_pListBox)) {
        EditSelected();
        return;
    }
    if (code == 0 && sender == m_pNewButton) {
        CreateNewItem();
        return;
    }
    CJFrameWindow::OnChildNotify(sender, code);
}

int CListBrowserWindow::HandleKeyDown(int key)
{
    // The frame gets the key first; Return and Escape act here only if it did not use them.
    if (CJFrameWindow::HandleKeyDown(key))
        return 1;
    if (key == kKeyReturn) {
        EditSelected();
        return 1;
    }
    if (key == kKeyEscape) {
        OnCloseRequest();   // deletes this window: nothing may follow
        return 1;
    }
    return 0;
}

void CListBrowserWindow::SetRect(const CRect& rect)
{
    CJFrameWindow::SetRect(rect);
    // Sizing can happen before the constructor has made every control; New is the last one.
    if (!m_pNewButton || !m_pListBox || !m_pListChooser)
        return;
    const int spacing = GetSiblingSpacing();
    const CRect listRect = m_pListBox->GetRect();
    const int width = GetWidth() - listRect.left - spacing;
    if (width > 10)
        m_pListBox->SetWidth(width);
    // Height 400, list top 50 and bottom gap 40 give 310, so the list ends at 360, again 40 above
    // the bottom. A result of 29 or less leaves the old height.
    const int height = GetHeight() - listRect.top - m_ListBottomGap;
    if (height > 29)
        m_pListBox->SetHeight(height);
    if (width > 30)
        m_pListChooser->SetWidth(width);
    // Widths are made equal before the pair is centered, since the total depends on them. In a 300
    // wide window, two 60 wide buttons with spacing 4 total 124, so Edit starts at 88 and New at
    // 152.
    EqualizeWidths(m_pEditButton, m_pNewButton);
    const int total = m_pEditButton->GetWidth() + spacing + m_pNewButton->GetWidth();
    const int x = (GetWidth() - total) / 2;
    const int y = GetHeight() - spacing - m_pEditButton->GetHeight();
    m_pEditButton->MoveTo(x, y);
    m_pNewButton->MoveTo(x + m_pEditButton->GetWidth() + spacing, y);
}
