/*
 * Builds the window that shows, for one item of one registered list, which objects refer to it and
 * which list items it refers to. Choosing a list fills the item list; selecting an item runs the
 * backward finder over the file-backed lists, then the forward finder over the item's own object.
 * Both finders collect through VisitListReference and keep m_Results and m_Rows in step, so a row
 * number is also an index into the results. The backward search pumps events, so calls can reach
 * the window in the middle of it; m_Searching, m_RefreshAgain and m_CloseAfterSearch put off a new
 * search or a close until it has ended.
 */
#include "AssetDependencyBrowser.h"

#include "EventPump.h"
#include "DirectoryTree.h"
#include "FileListList.h"
#include "ImageBrowser.h"
#include "JButton.h"
#include "JComboBox.h"
#include "JHeader.h"
#include "JListBox.h"
#include "ListChoiceProperty.h"
#include "ObjectEditor.h"
#include "ObjectFileArray.h"
#include "OptionsFile.h"
#include "TrackedAllocator.h"
#include "VirtualArray.h"
#include "VirtualTree.h"

#include <string.h>

#include <initializer_list>

namespace {

const char kWindowName[] = "Asset Dependency Browser";
const char kSelectedListKey[] = "Selected List";
const uint32_t kSelectedListLimit = 100;
const int kKeyReturn = 13;
const int kKeyEscape = 27;
const int kListWidth = 500;
const int kListHeight = 100;

struct CColumn
{
    const char* m_Title;
    int         m_Width;
};
// The order must match the tab-separated fields of MakeAssetDependencyRow: "Type" holds the list's
// name and "Path" the item's full name.
const CColumn kColumns[] = { { "Type", 120 }, { "Name", 120 }, { "Property", 90 }, { "Path", 190 } };

AssetSearchPump g_SearchPump = nullptr;

void PumpBetweenLists()
{
    if (g_SearchPump)
        g_SearchPump();
    else
        PumpEvents();
}

bool IsRegistered(CVirtualArray* list)
{
    // The cast yields null for a null list or one of another class, and such a list counts as
    // unregistered.
    CObjectFileArray* fileList = dynamic_cast<CObjectFileArray*>(list);
    return fileList && GetFileListList()->IndexOf(fileList) >= 0;
}

// The asset browser's "Brows Asset Dependencies": the display of the entry's item in front of
// the given window.
void OpenDependencyBrowser(CJWindow* parent, int32_t listIndex, uint32_t node)
{
    if (!parent)
        return;
    CAssetDependencyBrowserWindow* browser = new (__FILE__, __LINE__) CAssetDependencyBrowserWindow(parent);
    parent->AddChildInFront(browser, ePlaceNone);
    browser->SetTarget(listIndex, node);
}

// The comma expression installs the opener during static initialization and then yields true; the
// constant exists for that effect alone.
const bool s_Registered = (SetAssetDependencyBrowserOpener(OpenDependencyBrowser), true);

} // namespace

void OpenAssetDependencyBrowser(CJWindow* parent, int32_t listIndex, uint32_t itemIndex)
{
    OpenDependencyBrowser(parent, listIndex, itemIndex);
}

void SetAssetSearchPump(AssetSearchPump pump)
{
    g_SearchPump = pump;
}

CJString MakeAssetDependencyRow(CVirtualArray* list, uint32_t index, const CProperty* property)
{
    // For item "maps/town/inn.obj" of list "Models" and property "Shape" the fields are Models,
    // inn.obj, Shape and maps/town/inn.obj. The pointers below point into this string's text, so
    // it must stay unchanged until the row is built.
    const CJString fullName = list->GetNameString(index);
    const char* name = fullName.GetText();
    const char* slash = strrchr(name, '/');
    const char* backslash = strrchr(name, '\\');
    // The later separator wins, whichever kind it is: "a/b\c.obj" gives "c.obj". A name with
    // neither is used whole.
    const char* last = slash > backslash ? slash : backslash;
    CJString row(list->GetListName());
    row += "\t";
    row += last ? last + 1 : name;
    row += "\t";
    row += property->GetNameString();
    row += "\t";
    row += fullName;
    return row;
}

// ---- the searches -------------------------------------------------------------------------------

CAssetDependencyFinder::CAssetDependencyFinder()
    : m_pTargetList(nullptr), m_TargetIndex(0), m_CurrentIndex(0xFFFFFFFFu), m_pCurrentList(nullptr)
{
}

void CAssetDependencyFinder::Clear()
{
    m_Results.RemoveAll();
    m_Rows.RemoveAll();
}

void CAssetDependencyFinder::FindReferencesTo(CVirtualArray* list, uint32_t index)
{
    Clear();
    // The target has to be stored before the walk, because VisitListReference compares each
    // reference with it.
    m_pTargetList = list;
    m_TargetIndex = index;
    CFileListList* registry = GetFileListList();
    for (uint32_t entry = 0; entry < registry->GetCount(); ++entry) {
        PumpBetweenLists();
        // The pump may have changed the registry: a list unregistered meanwhile is not searched.
        if (entry >= registry->GetCount())
            break;
        CVirtualArray* current = registry->GetEntry(entry)->m_pList;
        if (!current || !current->IsFileBacked())
            continue;
        // The callback is told the index referred to, not which item is being searched, so the
        // current list and index are kept here for it.
        m_pCurrentList = current;
        for (uint32_t item = 0; item < current->GetCount(); ++item) {
            m_CurrentIndex = item;
            if (CObject* object = current->GetObject(item))
                object->SearchPropertyTree(*this);
        }
    }
    // With no current list VisitListReference ignores what it is given, so a call outside a search
    // adds nothing.
    m_pCurrentList = nullptr;
    m_CurrentIndex = 0xFFFFFFFFu;
}

void CAssetDependencyFinder::VisitListReference(uint32_t index, const CProperty* property, void* object)
{
    const CListPropertyABC* listProperty = dynamic_cast<const CListPropertyABC*>(property);
    if (!listProperty || !m_pCurrentList || index != m_TargetIndex)
        return;
    // An equal index is not enough: with item 5 of one list as the target, a property holding 5
    // for another list passes the test above and is dropped here.
    if (listProperty->GetList(object) != m_pTargetList)
        return;
    // The result names the item being searched, not the target. An object that refers to the
    // target through two properties gets two rows.
    CAssetDependency result = { m_CurrentIndex, m_pCurrentList };
    m_Results.Add(result);
    m_Rows.Add(MakeAssetDependencyRow(m_pCurrentList, m_CurrentIndex, property));
}

void CAssetForwardDependencyFinder::FindReferencesFrom(CObject* object)
{
    m_Results.RemoveAll();
    m_Rows.RemoveAll();
    // A null object leaves both lists empty, which is how RefreshDependencies clears the "uses"
    // side.
    if (object)
        object->SearchPropertyTree(*this);
}

void CAssetForwardDependencyFinder::VisitListReference(uint32_t index, const CProperty* property, void* object)
{
    const CListPropertyABC* listProperty = dynamic_cast<const CListPropertyABC*>(property);
    CVirtualArray* list = listProperty ? listProperty->GetList(object) : nullptr;
    // The index is a stored value that may not fit the list; 0xFFFFFFFF, for example, fails the
    // count test.
    if (!list || !IsRegistered(list) || index >= list->GetCount())
        return;
    // Item 0 named "!..." is the list's "none": no reference at all.
    if (index == 0) {
        const char* first = list->GetName(0);
        if (first && first[0] == '!')
            return;
    }
    // Unlike the backward finder's result, this one names the item referred to, so going to it
    // follows the reference forwards.
    CAssetDependency result = { index, list };
    m_Results.Add(result);
    m_Rows.Add(MakeAssetDependencyRow(list, index, property));
}

// ---- the window ---------------------------------------------------------------------------------

CAssetDependencyBrowserWindow::CAssetDependencyBrowserWindow(CJWindow* parent)
    : CJFrameWindow(parent, CJString(kWindowName)), m_pUpperHeader(nullptr), m_pUsedByList(nullptr),
      m_pLowerHeader(nullptr), m_pUsesList(nullptr), m_pListChooser(nullptr), m_pItemList(nullptr),
      m_pEditButton(nullptr), m_SpaceBelow(0), m_Ready(0), m_pChosenList(nullptr), m_Searching(false),
      m_CloseAfterSearch(false), m_RefreshAgain(false)
{
    AddCloseButton();
    AddTransparencyToggle();
    AddResizeControl();

    m_pUpperHeader = AddHeader();
    AddChild(m_pUpperHeader, ePlaceClientTopLeft);
    m_pUsedByList = new (__FILE__, __LINE__) CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 999999, 0);
    m_pUsedByList->SetVisibleRows(9);
    m_pUsedByList->SetSize(kListWidth, kListHeight);
    m_pUsedByList->SetHeader(m_pUpperHeader);
    AddChild(m_pUsedByList, ePlaceBelowPrevious);

    CFileListList* registry = GetFileListList();
    m_pListChooser = new (__FILE__, __LINE__) CJComboBox(this, registry, 999999, nullptr);
    AddChild(m_pListChooser, ePlaceBelowPrevious);
    m_pItemList = new (__FILE__, __LINE__) CJListBox(this, static_cast<CVirtualTree*>(nullptr), nullptr, 999999, 0);
    m_pItemList->SetVisibleRows(7);
    m_pItemList->SetWidth(m_pListChooser->GetWidth());
    AddChild(m_pItemList, ePlaceBelowPrevious);

    m_pLowerHeader = AddHeader();
    AddChild(m_pLowerHeader, ePlaceBelowPrevious);
    m_pUsesList = new (__FILE__, __LINE__) CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 999999, 0);
    m_pUsesList->SetVisibleRows(9);
    m_pUsesList->SetWidth(kListWidth);
    m_pUsesList->SetHeader(m_pLowerHeader);
    AddChild(m_pUsesList, ePlaceBelowPrevious);

    m_pEditButton = new (__FILE__, __LINE__) CJButton(this, "Edit");
    AddChild(m_pEditButton, ePlaceBelowPreviousCentered);
    ArrangeRow(m_pEditButton, m_pEditButton, 0, 1, 0, kDefaultRowSpacing);
    // Measured once everything is placed, and kept constant by SetRect: with a window height of
    // 600 and a list bottom of 540, 60 remain below the list at any later size.
    m_SpaceBelow = GetHeight() - m_pUsesList->GetRect().bottom;

    // The list chosen last time; a name no longer registered gives way to the first list.
    char name[kSelectedListLimit + 1] = "";
    // At most 100 characters are copied into a zero-filled buffer of 101, so the name stays
    // terminated. It is the default if the settings hold no other.
    if (registry->GetCount() != 0 && registry->GetName(0))
        strncpy(name, registry->GetName(0), kSelectedListLimit);
    if (const char* file = GetWindowSettingsFileName())
        ReadSettingString(file, kWindowName, kSelectedListKey, name, sizeof(name));
    int32_t chosen = registry->FindIndex(name, -1);
    if (chosen < 0)
        chosen = 0;
    // The choice is made without a notice, so ShowChosenList has to be called by hand. In an empty
    // registry index 0 is out of range and ShowChosenList takes it as no list.
    m_pListChooser->SelectItem(chosen, 1);
    ShowChosenList();
    ActivateChild(m_pItemList);
    LoadWindowSettings(nullptr, 1);
    m_pUpperHeader->LoadColumnWidths();
    m_pLowerHeader->LoadColumnWidths();
    m_Ready = GetHeight() - m_pEditButton->GetRect().top;
    // SetRect takes zero as "not built yet", so a measured zero must become something else.
    if (m_Ready == 0)
        m_Ready = 1;
}

CAssetDependencyBrowserWindow::~CAssetDependencyBrowserWindow()
{
    m_pUpperHeader->SaveColumnWidths();
    // The lists go with the children, after the finders whose rows they show.
    m_pUsedByList->SetItemsFromArray(nullptr, nullptr);
    m_pUsesList->SetItemsFromArray(nullptr, nullptr);
    m_pItemList->SetItems(nullptr, nullptr, false);
}

CJHeader* CAssetDependencyBrowserWindow::AddHeader()
{
    CJHeader* header = new (__FILE__, __LINE__) CJHeader(this);
    for (const CColumn& column : kColumns)
        header->AddColumn(CJString(column.m_Title), column.m_Width, GetFont(), 0, 1, 0);
    // Index 3 is the "Path" column and has to follow any reordering of kColumns.
    header->SetColumnFlag(3, false);
    header->SetWidth(kListWidth);
    header->LayoutColumns();
    return header;
}

void CAssetDependencyBrowserWindow::SetTarget(int32_t listIndex, uint32_t itemIndex)
{
    // Chosen quietly, then shown as a choice would be: a list box does not notify a selection
    // it already has, and the new list's item may sit at the old one's index.
    m_pListChooser->SelectItem(listIndex, 1);
    // This refills the item list, so it must come before the item is selected; it also saves the
    // list as the one chosen last.
    OnChildNotify(m_pListChooser, 1);
    m_pItemList->SelectItem(int32_t(itemIndex), 1);
    RefreshDependencies();
}

void CAssetDependencyBrowserWindow::GoTo(CVirtualArray* list, uint32_t itemIndex)
{
    CObjectFileArray* fileList = dynamic_cast<CObjectFileArray*>(list);
    const int32_t listIndex = fileList ? GetFileListList()->IndexOf(fileList) : -1;
    // A list of another class, or one not in the registry, leaves the window as it was.
    if (listIndex >= 0)
        SetTarget(listIndex, itemIndex);
}

void CAssetDependencyBrowserWindow::ShowChosenList()
{
    CFileListList* registry = GetFileListList();
    const int32_t chosen = m_pListChooser->GetSelectedItem();
    // No selection and an index past the registry's end both give a null list, which empties the
    // item list and disables the Edit button.
    m_pChosenList = chosen >= 0 && uint32_t(chosen) < registry->GetCount()
                        ? registry->GetEntry(uint32_t(chosen))->m_pList : nullptr;
    CVirtualTree* tree = m_pChosenList ? m_pChosenList->GetDirectoryTree() : nullptr;
    if (tree)
        m_pItemList->SetItems(tree, nullptr, false);
    else
        m_pItemList->SetItemsFromArray(m_pChosenList, nullptr);
    m_pEditButton->SetEnabled(m_pChosenList && m_pChosenList->IsFileBacked());
}

// A result of 0 or more is a valid index into m_pChosenList at the time of the call; -1 stands for
// everything else.
int32_t CAssetDependencyBrowserWindow::GetSelectedListItem()
{
    const int32_t item = m_pItemList->GetSelectedItem();
    if (!m_pChosenList || item < 0 || uint32_t(item) >= m_pChosenList->GetCount())
        return -1;
    return item;
}

void CAssetDependencyBrowserWindow::RefreshDependencies()
{
    // A selection made while the search pumps events is searched once the running search ends.
    if (m_Searching) {
        m_RefreshAgain = true;
        return;
    }
    // If item 3 is being searched and item 7 is selected meanwhile, the nested call only sets the
    // flag; the search for 3 runs to its end and the next pass reads the selection again and finds
    // 7.
    do {
        m_RefreshAgain = false;
        const int32_t item = GetSelectedListItem();
        if (item < 0) {
            m_Backward.Clear();
            m_Forward.FindReferencesFrom(nullptr);
        } else {
            // The lists show nothing while their rows are rebuilt.
            m_pUsedByList->SetItemsFromArray(nullptr, nullptr);
            m_pUsesList->SetItemsFromArray(nullptr, nullptr);
            m_Searching = true;
            m_Backward.FindReferencesTo(m_pChosenList, uint32_t(item));
            m_Searching = false;
            // An item of a list that is not file-backed can be the target of references, but its
            // own are not searched.
            CObject* object = m_pChosenList->IsFileBacked() ? m_pChosenList->GetObject(uint32_t(item)) : nullptr;
            m_Forward.FindReferencesFrom(object);
        }
    } while (m_RefreshAgain);
    // The rows are attached after the loop, so the results of a superseded pass are never shown.
    m_pUsedByList->SetItemsFromArray(&m_Backward.GetRows(), nullptr);
    m_pUsesList->SetItemsFromArray(&m_Forward.GetRows(), nullptr);
}

void CAssetDependencyBrowserWindow::EditSelectedItem()
{
    // The Return key comes here too, so the disabled Edit button alone does not keep such lists
    // out.
    if (!m_pChosenList || !m_pChosenList->IsFileBacked())
        return;
    const int32_t item = GetSelectedListItem();
    CObject* object = item >= 0 ? m_pChosenList->GetObject(uint32_t(item)) : nullptr;
    if (object)
        EditObject(object, object);
}

void CAssetDependencyBrowserWindow::OnChildNotify(CJWindow* sender, int code)
{
    if (code == 0 && (sender == m_pEditButton || sender == m_pItemList)) {
        EditSelectedItem();
        return;
    }
    if (code == 0 && (sender == m_pUsedByList || sender == m_pUsesList)) {
        const CList<CAssetDependency>& results =
            sender == m_pUsedByList ? m_Backward.GetResults() : m_Forward.GetResults();
        const int32_t row = static_cast<CJListBox*>(sender)->GetSelectedItem();
        if (row >= 0 && uint32_t(row) < results.GetCount()) {
            // A copy is needed: GoTo starts a new search, which empties the results this row
            // belongs to.
            const CAssetDependency target = results[uint32_t(row)];
            GoTo(target.m_pList, target.m_Index);
        }
        return;
    }
    if (code == 1 && sender == m_pListChooser) {
        if (const char* file = GetWindowSettingsFileName()) {
            // The list is saved by name, not by index, so the setting still fits if the registry's
            // order changes.
            const CJString text = m_pListChooser->GetSelectedText();
            WriteSettingString(file, kWindowName, kSelectedListKey, text.GetText());
        }
        ShowChosenList();
        return;
    }
    if (code == 1 && sender == m_pItemList) {
        RefreshDependencies();
        return;
    }
    CJFrameWindow::OnChildNotify(sender, code);
}

int CAssetDependencyBrowserWindow::HandleKeyDown(int key)
{
    // The base class has the first say; Return and Escape act here only if it leaves them
    // unhandled.
    if (CJFrameWindow::HandleKeyDown(key))
        return 1;
    if (key == kKeyReturn) {
        EditSelectedItem();
        return 1;
    }
    if (key == kKeyEscape) {
        OnCloseRequest();   // as the close box does; may delete this window
        return 1;
    }
    return 0;
}

int CAssetDependencyBrowserWindow::OnCloseRequest()
{
    // Closing may delete the window while FindReferencesTo is still running on its m_Backward
    // member, so the request is only noted and Update repeats it.
    if (m_Searching) {
        m_CloseAfterSearch = true;
        return 0;
    }
    return CJFrameWindow::OnCloseRequest();
}

void CAssetDependencyBrowserWindow::Update(float seconds)
{
    // Update may itself be reached from the event pump during a search, hence the second test.
    if (m_CloseAfterSearch && !m_Searching) {
        m_CloseAfterSearch = false;
        OnCloseRequest();   // deletes this window: nothing may follow
        return;
    }
    CJFrameWindow::Update(seconds);
}

void CAssetDependencyBrowserWindow::SetRect(const CRect& rect)
{
    CJFrameWindow::SetRect(rect);
    // Until the constructor has finished, the controls used below may not exist and m_SpaceBelow
    // may not be measured.
    if (!m_Ready)
        return;
    const int margin = GetOuterMargin();
    // The item list's left edge sets the common width: a window 540 wide with a margin of 8 and a
    // left edge of 12 gives 520. At 10 or less the old widths stay.
    const int width = GetWidth() - margin - m_pItemList->GetRect().left;
    if (width > 10 && m_pItemList->GetWidth() != width) {
        m_pItemList->SetWidth(width);
        for (CJHeader* header : { m_pUpperHeader, m_pLowerHeader }) {
            header->SetWidth(width);
            header->LayoutColumns();
        }
        m_pUsedByList->SetWidth(width);
        m_pUsesList->SetWidth(width);
    }
    // Only the "uses" list takes up a change in height: 600 less 60 below and a top of 400 gives
    // 140. At 29 or less it keeps its old height.
    const int height = GetHeight() - m_SpaceBelow - m_pUsesList->GetRect().top;
    if (height > 29 && m_pUsesList->GetHeight() != height)
        m_pUsesList->SetHeight(height);
    // The chooser has a higher limit than the lists: at a width of 20 they shrink and it stays as
    // it is.
    if (width > 30 && m_pListChooser->GetWidth() != width)
        m_pListChooser->SetWidth(width);
    const int x = (GetWidth() - m_pEditButton->GetWidth()) / 2;
    m_pEditButton->MoveTo(x, GetHeight() - margin - m_pEditButton->GetHeight());
}
