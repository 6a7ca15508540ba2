/*
 * Builds the row for a property that stores an index into a list and carries the user's choices
 * back into the object. Static registration ties three property types to one factory, which copies
 * the property's options into a new row and hands it to the object editor. CreateControls then
 * makes the chooser and whichever buttons the list supports, and OnNotify turns their
 * notifications into stored indices, commands or windows. Browsing and creating finish later, when
 * the browser or the dialog calls back through a command object that points at this row. Paths
 * that end in EditObject or RefreshObjectEditor may destroy the row, so its members must not be
 * touched after them.
 */
#include "ListPropertyEditor.h"

#include "CommandTemplates.h"
#include "EditorRegistry.h"
#include "DirectoryTree.h"
#include "FileListList.h"
#include "GameBase.h"
#include "ImageBrowserFrameWindow.h"
#include "JButton.h"
#include "JComboBox.h"
#include "ListChoiceProperty.h"
#include "NewFileOptions.h"
#include "ObjectEditor.h"
#include "ObjectFileArray.h"
#include "SafeDelete.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"
#include "VirtualTree.h"

#include <string.h>

namespace {

const uint32_t kChooserWidthUnits = 75;

// With no game present a feature counts as enabled, so the buttons it guards still appear.
bool IsGameFeatureEnabled(const char* name)
{
    return !g_pGame || g_pGame->IsEditorFeatureEnabled(name);
}

// A null or empty name means the list has no command. The same name becomes the caption of the
// command button.
bool HasDefaultCommand(CVirtualArray* list)
{
    const char* name = list->GetDefaultCommandName();
    return name && name[0];
}

// The registry entry that offers the list to the asset browser, or null.
CFileListListItem* FindBrowsableEntry(CVirtualArray* list)
{
    // A null list is turned away here too: the cast of null gives null, and the tree is then not
    // asked for.
    CObjectFileArray* fileList = dynamic_cast<CObjectFileArray*>(list);
    if (!fileList || !list->GetDirectoryTree())
        return nullptr;
    CFileListListItem* entry = GetFileListList()->FindItem(fileList);
    return entry && entry->m_BrowserItemFactory ? entry : nullptr;
}

// The cast is unchecked and relies on the registrations below. The options go in before the row is
// handed over, because CreateControls reads the row's copies and not the property's flags.
void CreateListRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                   const char* label)
{
    const CListPropertyABC* listProperty = static_cast<const CListPropertyABC*>(property);
    CListPropertyEditor* row = new (__FILE__, __LINE__) CListPropertyEditor(listProperty, groupProperty, editor, object);
    row->SetListOption(listProperty->GetListOption() != 0);
    row->SetAllowEdit(listProperty->m_AllowEdit != 0);
    row->SetAllowNew(listProperty->m_AllowNew != 0);
    editor->AddPropertyEditor(row, label);
}

// The variable exists so that its initializer runs during static initialization and registers the
// factory.
const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CListPropertyABC), &CreateListRow);
    RegisterPropertyEditorFactory(typeid(CListProperty), &CreateListRow);
    RegisterPropertyEditorFactory(typeid(CMemberListProperty), &CreateListRow);
    return true;
}();

} // namespace

CJString GetNewItemLocation(CVirtualTree* tree, CVirtualArray* list, int32_t entry)
{
    // -1 must be caught first: read as unsigned it is 4294967295, which the next test would take
    // for a folder handle.
    if (entry == -1 || !list)
        return CJString();
    // Folder handles lie above every item number (they read negative as 32-bit signed).
    if (uint32_t(entry) >= list->GetCount())
        return tree ? tree->GetPath(uint32_t(entry)) : CJString();     // a folder of the tree
    const char* name = list->GetName(uint32_t(entry));
    if (!name)
        return CJString();
    // The later separator ends the folder, and it is not part of the result: "a/b\c" gives "a/b",
    // while a plain "c" gives an empty string.
    const char* slash = strrchr(name, '/');
    const char* backslash = strrchr(name, '\\');
    const char* last = slash > backslash ? slash : backslash;
    CJString folder;
    if (last)
        folder.Assign(name, unsigned(last - name));
    return folder;
}

CListPropertyEditor::CListPropertyEditor(const CListPropertyABC* property, const CProperty* groupProperty,
                                         CObjectEditor* editor, void* object)
    : CPropertyEditor(editor, object, property, groupProperty), m_pListProperty(property), m_pChooser(nullptr),
      m_pEditButton(nullptr), m_pCommandButton(nullptr), m_pNewButton(nullptr), m_pBrowseButton(nullptr),
      m_pOpenBrowser(nullptr), m_RebuildOnEnter(false), m_AllowEdit(true), m_AllowNew(true),
      m_pNewFileOptions(nullptr)
{
}

// The chooser and buttons are not deleted here, since AddChild handed them to the parent window.
CListPropertyEditor::~CListPropertyEditor()
{
    SafeDeleteAndClear(m_pNewFileOptions);
}

// The list is asked for on each call and not kept, so callers must test the result for null.
CVirtualArray* CListPropertyEditor::GetList() const
{
    return m_pListProperty->GetList(m_pObject);
}

int32_t CListPropertyEditor::GetCurrentIndex() const
{
    return m_pListProperty->GetValue(m_pObject);
}

// Without a list or a parent nothing is made and the control pointers stay null, which the other
// methods allow for. The order of the AddChild calls is the order on screen, as each control goes
// to the right of the one before.
void CListPropertyEditor::CreateControls(bool enabled)
{
    CVirtualArray* list = GetList();
    CJWindow* parent = GetParentWindow();
    if (!list || !parent)
        return;
    CVirtualTree* tree = list->GetDirectoryTree();
    CListFilter* filter = m_pListProperty->GetListFilter();
    // With a tree the chooser also offers folders. Their handles read negative as int32_t, which
    // is how OnNotify tells them from items.
    if (tree)
        m_pChooser = new (__FILE__, __LINE__) CJComboBox(parent, tree, kChooserWidthUnits, filter);
    else
        m_pChooser = new (__FILE__, __LINE__) CJComboBox(parent, list, kChooserWidthUnits, filter);
    // Passes 1, where the notifying selection in OnBrowseSelect passes 0: this index comes from
    // the object, so there is no new choice to store.
    m_pChooser->SelectItem(GetCurrentIndex(), 1);
    m_pChooser->SetEnabled(enabled);
    if (m_RebuildOnEnter)
        m_pChooser->SetReturnNotifies(true);
    parent->AddChild(m_pChooser, ePlaceRightOfPrevious);
    // -1 keeps the default width. The right edge is moved before any button is added, so the
    // buttons line up beside the final width: left 40 and width 200 give right 240.
    const int32_t width = m_pListProperty->GetPopUpWidth();
    if (width != -1) {
        CRect rect = m_pChooser->GetRect();
        rect.right = rect.left + width;
        m_pChooser->SetRect(rect);
    }

    if (list->IsFileBacked() && m_AllowEdit && IsGameFeatureEnabled("Edit Asset")) {
        m_pEditButton = new (__FILE__, __LINE__) CJButton(parent, "Edit");
        parent->AddChild(m_pEditButton, ePlaceRightOfPrevious);
    }
    if (HasDefaultCommand(list)) {
        m_pCommandButton = new (__FILE__, __LINE__) CJButton(parent, list->GetDefaultCommandName());
        parent->AddChild(m_pCommandButton, ePlaceRightOfPrevious);
    }
    if (FindBrowsableEntry(list)) {
        m_pBrowseButton = new (__FILE__, __LINE__) CJButton(parent, "Browse");
        m_pBrowseButton->SetEnabled(enabled);
        parent->AddChild(m_pBrowseButton, ePlaceRightOfPrevious);
    }
    // A second call would otherwise leak the record of the first. The new record may be null, and
    // then there is no New button.
    SafeDeleteAndClear(m_pNewFileOptions);
    m_pNewFileOptions = list->CreateItem();
    if (m_pNewFileOptions && m_AllowNew && IsGameFeatureEnabled("Create New Asset")) {
        m_pNewButton = new (__FILE__, __LINE__) CJButton(parent, "New");
        m_pNewButton->SetEnabled(enabled);
        parent->AddChild(m_pNewButton, ePlaceRightOfPrevious);
    }
}

void CListPropertyEditor::StoreIndex(int32_t index)
{
    m_pListProperty->SetValue(m_pObject, index);
}

// True means the notification belonged to this row, even if nothing came of it. The null test
// comes first because buttons that were not made are null and would compare equal to a null
// window.
bool CListPropertyEditor::OnNotify(CJWindow* window, int code)
{
    if (!window)
        return false;
    CVirtualArray* list = GetList();
    if (window == m_pChooser && code == 1) {
        // Folders, out-of-range entries and the index already stored end here, so the secondary
        // command runs just for a real change, and after the new index is in the object.
        const int32_t index = m_pChooser->GetSelectedItem();
        if (!list || index < 0 || uint32_t(index) >= list->GetCount() || index == GetCurrentIndex())
            return true;
        StoreIndex(index);
        list->RunSecondaryCommand(uint32_t(index));
        return true;
    }
    if (code != 0)
        return false;
    if (window == m_pChooser) {
        if (m_RebuildOnEnter)
            RefreshObjectEditor();      // this row is gone afterwards
        return true;
    }
    if (window == m_pEditButton && m_pEditButton) {
        const int32_t index = GetCurrentIndex();
        CObject* object = list && index >= 0 ? list->GetObject(uint32_t(index)) : nullptr;
        if (object)
            EditObject(object, object);     // closes this editor: nothing may follow
        return true;
    }
    if (window == m_pBrowseButton && m_pBrowseButton) {
        OpenBrowser();
        return true;
    }
    if (window == m_pCommandButton && m_pCommandButton) {
        const int32_t index = GetCurrentIndex();
        // The stored index is checked against the list as it is at the click, because an object
        // can hold -1 or an index beyond the end.
        if (list && index >= 0 && uint32_t(index) < list->GetCount())
            list->RunDefaultCommand(uint32_t(index));
        return true;
    }
    if (window == m_pNewButton && m_pNewButton) {
        OpenNewItemDialog();
        return true;
    }
    return false;
}

// An entry named "Texture" gives the caption "Texture Browser". The command holds a plain pointer
// to this row, so the row must still exist when "Select" is pressed.
void CListPropertyEditor::OpenBrowser()
{
    CVirtualArray* list = GetList();
    CFileListListItem* entry = list ? FindBrowsableEntry(list) : nullptr;
    if (!entry)
        return;
    CJString caption;
    caption.Format("%s Browser", entry->m_Name.GetText());
    m_pOpenBrowser = new (__FILE__, __LINE__) CImageBrowserFrameWindow(
        GetParentWindow(), caption, 0, "Select",
        new (__FILE__, __LINE__) CObjectFunctionCommand<CListPropertyEditor>(this, &CListPropertyEditor::OnBrowseSelect),
        list);
    const int32_t index = GetCurrentIndex();
    if (index >= 0 && uint32_t(index) < list->GetCount())
        m_pOpenBrowser->SelectItem(uint32_t(index));
    GetParentWindow()->GetRootWindow()->OpenModalWindow(m_pOpenBrowser, ePlaceNone);
}

void CListPropertyEditor::OnBrowseSelect()
{
    if (m_pOpenBrowser && m_pChooser) {
        // The selection is read before the pointer is dropped. The pointer is dropped before
        // SelectItem, whose notification runs OnNotify and possibly the list's secondary command.
        const int32_t node = m_pOpenBrowser->GetSelectedItem();
        m_pOpenBrowser = nullptr;
        m_pChooser->SelectItem(node, 0);     // notifies: the selection is stored as a choice
    }
    m_pOpenBrowser = nullptr;
}

void CListPropertyEditor::OpenNewItemDialog()
{
    CVirtualArray* list = GetList();
    if (!m_pNewFileOptions || !list)
        return;
    const int32_t entry = m_pChooser ? m_pChooser->GetSelectedItem() : -1;
    // With no entry selected the record keeps the location it already had.
    if (entry != -1)
        m_pNewFileOptions->m_Location = GetNewItemLocation(list->GetDirectoryTree(), list, entry);
    // The title is assigned afresh before the type name is appended, so reopening the dialog does
    // not lengthen it. Title, location and command must be in place before CreateDialog, since the
    // dialog's constructor reads the first two.
    m_pNewFileOptions->m_Title = "Create new ";
    m_pNewFileOptions->m_Title += m_pNewFileOptions->m_TypeName;
    m_pNewFileOptions->SetCommand(new (__FILE__, __LINE__)
        CObjectFunctionCommand<CListPropertyEditor>(this, &CListPropertyEditor::OnNewItemCreated));
    CJWindow* parent = GetParentWindow();
    if (CJWindow* dialog = m_pNewFileOptions->CreateDialog(parent))
        parent->GetRootWindow()->OpenModalWindow(dialog, ePlaceCentered);
}

void CListPropertyEditor::OnNewItemCreated()
{
    CVirtualArray* list = GetList();
    if (!list || !m_pNewFileOptions)
        return;
    const int32_t index = list->AddNewItem(m_pNewFileOptions);
    // No item was made: the list has said why, and the row keeps its choice.
    if (index < 0)
        return;
    if (m_pChooser) {
        // The chooser must reload first, as the new item was not among its entries. StoreIndex is
        // then called directly and does not depend on a notification from the chooser.
        m_pChooser->RefreshItems();
        m_pChooser->SelectItem(index, 1);
    }
    StoreIndex(index);
    if (list->IsFileBacked()) {
        CObject* object = list->GetObject(uint32_t(index));
        if (object)
            EditObject(object, object);     // closes this editor: nothing may follow
    }
}

void CListPropertyEditor::SetEnabled(bool enabled)
{
    if (m_pChooser)
        m_pChooser->SetEnabled(enabled);
}

// The notification this causes comes back to OnNotify, which drops it because the index equals the
// stored one.
void CListPropertyEditor::UpdateFromValue()
{
    if (m_pChooser)
        m_pChooser->SelectItem(GetCurrentIndex(), 0);
}
