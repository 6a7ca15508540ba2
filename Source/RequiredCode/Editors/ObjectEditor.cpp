/*
 * Builds and runs the window that edits one object's properties. The constructor creates a
 * labelled row per shown property on tabbed pages, gives the rows their controls in a second pass,
 * then adds custom panels, scroll bars and the Back button. Notifications from controls are
 * offered to the panels and then the rows until one takes them, while the page panes turn clicks
 * into focus on a row. The destructor saves the object and notes the page and scroll position in a
 * shared history list. Back and Reopen work by closing the current editor and constructing
 * another, which reads that list and takes over g_pObjectEditor.
 */
#include "ObjectEditor.h"

#include "AssetDependencyBrowser.h"
#include "ClassInfo.h"
#include "CommandTemplates.h"
#include "DynamicProperty.h"
#include "EditorRegistry.h"
#include "FileListList.h"
#include "Font.h"
#include "JButton.h"
#include "JMenu.h"
#include "JMenuItem.h"
#include "JScrollBar.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "KeyboardState.h"
#include "Object.h"
#include "ObjectNaming.h"
#include "OffsetClippedProxyFrame.h"
#include "Property.h"
#include "PropertyEditor.h"

#include <string.h>

// The open editor, or null. The constructor sets it, and the destructor clears it only while it
// still points to the editor being destroyed, so a newer editor's pointer is left alone.
CObjectEditor*  g_pObjectEditor = nullptr;
// True while Reopen replaces the editor. The destructor then skips OnEditorClosed, because the
// same object goes on being edited.
bool            g_bReopeningObjectEditor = false;

namespace {

const int kKeyEscape = 27;
const int kKeyLeftArrow = 11;
const int kScreenMargin = 40;           // the window and its pages stay this much below the screen height
const uint32_t kLeftShift = 42;
const uint32_t kRightShift = 54;
const uint32_t kLeftCommand = 56;       // Ctrl on this platform
const uint32_t kRightCommand = 312;

// Menu items that only open a sub-menu run this.
class CNullCommand : public CCommand
{
public:
    void                Execute() override {}
};

// The bool only gives the lambda a place to run: its initialiser registers the hook once, while
// the program's static objects are set up.
const bool s_ForgetHookRegistered = [] {
    SetObjectForgetHook(&ForgetRecentObject);
    return true;
}();

bool IsShiftDown()
{
    CKeyboardState* keys = GetKeyboardState();
    return keys && (keys->IsModifierDown(kLeftShift) || keys->IsModifierDown(kRightShift));
}

// Ctrl (the command key) with C, V or X: the editing commands, which the screen window runs only
// when no shortcut takes the letter.
bool IsEditingChord(int key)
{
    // Folds lower case to upper case, so both forms of a letter match: 'c' is 99, and 99 - 97 + 65
    // gives 67, which is 'C'.
    const int letter = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    if (letter != 'C' && letter != 'V' && letter != 'X')
        return false;
    CKeyboardState* keys = GetKeyboardState();
    return keys && (keys->IsModifierDown(kLeftCommand) || keys->IsModifierDown(kRightCommand));
}

// Null and empty names both become "General", so properties without a group share one page.
const char* GroupNameOrGeneral(const char* name)
{
    return name && *name ? name : "General";
}

} // namespace

// Oldest record first; the last one belongs to the object edited most recently. The records hold
// plain object pointers, so an object that goes away must pass through ForgetRecentObject. The
// function-local static is constructed on first use, whatever the order of other static
// initialisers.
CList<CRecentObject>& GetRecentObjects()
{
    static CList<CRecentObject> s_Records;
    return s_Records;
}

// ---------------------------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------------------------

CObjectEditor::CObjectEditor(CJWindow* parent, CObject* object, CObject* saveObject)
    : CJFrameWindow(parent, CJString(object->GetClassInfo()->GetClassName())),
      m_pMenuBar(nullptr), m_PendingGap(0), m_pObject(object), m_pSaveObject(saveObject), m_Editable(false),
      m_BuildingRows(true), m_pLastFocused(nullptr), m_pBackButton(nullptr), m_pTabControl(nullptr)
{
    CList<CRecentObject>& history = GetRecentObjects();
    int rememberedPage = 0;
    int rememberedScroll = 0;
    // When the newest record is already this object, as after Reopen or Back, its page and scroll
    // position are taken up again and no second record is added. Otherwise a new record goes to
    // the end, and the oldest one is dropped first if the list is full.
    if (history.GetCount() && history[history.GetCount() - 1].m_pObject == object) {
        rememberedPage = history[history.GetCount() - 1].m_Page;
        rememberedScroll = history[history.GetCount() - 1].m_ScrollY;
    } else {
        if (history.GetCount() >= kRecentObjectLimit)
            history.RemoveAt(0);
        history.Add(CRecentObject{ object, saveObject, 0, 0 });
    }

    SetTransparent(0);
    LoadWindowSettings("Property Window", 0);
    AddCloseButton();
    AddTransparencyToggle();
    AddResizeControl();
    // Set before any row exists, so a lookup through FindPropertyEditor while the rows are being
    // built searches this editor.
    g_pObjectEditor = this;
    // Holding Shift while the editor opens makes it editable even when the save object cannot be
    // saved. This must be settled before the rows are made, since AddNameLabel reads it.
    m_Editable = IsShiftDown() || CanSaveObject(saveObject);
    SetSpacing(2);
    // Tighter than a plain window's four units: the menu bar, the tabs and the edges.
    SetSiblingSpacing(2 * GetUnit());

    AddMenuBar();
    m_pTabControl = new (__FILE__, __LINE__) CJTabControl(this);

    // This pass makes the rows and their labels only. The controls wait for a later pass, because
    // where they start depends on label widths that are evened out once every label of a group
    // exists.
    CClassInfo* record = object->GetClassInfo();
    for (uint32_t i = 0; i < record->GetCount(); ++i) {
        const CProperty* property = record->GetProperty(i);
        if (property->GetEditMode() != PROPERTY_HIDDEN)
            property->CreateEditor(this, object, property, property->GetName());
    }
    for (uint32_t g = 0; g < m_Groups.GetCount(); ++g) {
        CObjectEditorCatagory* group = m_Groups[g];
        // A group whose rows were all added without a name has no labels to even out.
        if (group->m_pFirstLabel)
            group->m_pPane->EqualizeWidths(group->m_pFirstLabel, group->m_pLastLabel);
    }
    AssignShortcutKeys();
    for (uint32_t i = 0; i < m_PropertyEditors.GetCount(); ++i) {
        CPropertyEditor* row = m_PropertyEditors[i];
        bool enabled = m_Editable && row->GetProperty()->GetEditMode() != PROPERTY_READ_ONLY;
        CJWindow* label = row->GetLabel();
        if (label) {
            AddCaptionLine(row, enabled);
            // Puts the label at the end of the pane's child list, so the controls created next
            // follow it directly. GetFocusedPropertyEditor, FocusPropertyEditor and
            // KeepLaterRowsBelow all find a row's controls by that order. The caption line is
            // added earlier, so it does not come between the label and its controls.
            label->GetParent()->SendChildToBack(label);
            label->SetEnabled(enabled);
        }
        row->CreateControls(enabled);
        // Must run before the next row gets its controls: it moves only the labels of later rows,
        // and their controls are then created beside labels already in their final place.
        if (label)
            KeepLaterRowsBelow(i);
    }
    AssignShortcutKeys();
    // Custom panels come after the property rows, because each is handed its group's last label.
    object->AddCustomEditors(this);
    // The flag has to be cleared first. Setting each pane to the rectangle it already has then
    // goes through the full base SetRect, which places the children that were left alone during
    // building.
    m_BuildingRows = false;
    for (uint32_t g = 0; g < m_Groups.GetCount(); ++g)
        m_Groups[g]->m_pPane->SetRect(m_Groups[g]->m_pPane->GetRect());

    // Caption lines span their page, whose width is known only now that every row stands.
    for (uint32_t i = 0; i < m_Captions.GetCount(); ++i) {
        CJStatic* line = m_Captions[i].m_pLine;
        if (!line)
            continue;
        CJWindow* pane = line->GetParent();
        // The room from the line's left edge to the page's right margin. With a page 400 wide, a
        // line starting at 10 and a margin of 4, that is 400 - 10 - 4 = 386. A line that is
        // already wider keeps its width.
        int width = pane->GetWidth() - line->GetRect().left - pane->GetOuterMargin();
        if (width > line->GetWidth())
            line->SetWidth(width);
    }

    int limit = GetHeightLimit(parent);
    for (uint32_t g = 0; g < m_Groups.GetCount(); ++g) {
        CPropertyPane* pane = m_Groups[g]->m_pPane;
        if (pane->GetHeight() > limit) {
            // The full height must be stored as the content size before the pane is cut down. With
            // a limit of 1040, a page 1400 high keeps 1400 of content, shows 1040 and scrolls
            // through the rest.
            pane->SetContentSize(pane->GetContentWidth(), pane->GetHeight());
            pane->SetHeight(limit);
            CJScrollBar* bar = new (__FILE__, __LINE__) CJScrollBar(pane, eScrollBarVertical);
            bar->SetTarget(pane);
            pane->AddChild(bar, ePlaceRightOutside, nullptr, kDefaultMargin, kDefaultMargin, ePlaceFlagGrowExactly);
        }
        m_pTabControl->AddPage(pane);
    }
    if (m_pTabControl->GetPageCount()) {
        // The object may show fewer groups than when the page was remembered, so an index outside
        // the present pages falls back to the first.
        if (rememberedPage < 0 || rememberedPage >= m_pTabControl->GetPageCount())
            rememberedPage = 0;
        m_pTabControl->SelectPageSilently(rememberedPage);
        m_pTabControl->GetPage(rememberedPage)->SetScrollY(rememberedScroll);
    }
    AddChild(m_pTabControl, ePlaceBelowPrevious);

    // The history already contains this object's own record, so Back needs at least two.
    if (history.GetCount() > 1) {
        CJString text(u"&\u25C4 Back");
        m_pBackButton = new (__FILE__, __LINE__) CJButton(this, text);
        AddChild(m_pBackButton, ePlaceClientOffset, nullptr, 0, 0);
        m_pBackButton->SetShortcutKey(kKeyLeftArrow);
        m_pBackButton->MoveTo(2, 2);
    }
    Show(true, 0);
    ActivateChild(m_pTabControl);

    AddObjectEditorControls(object, this);
    SetTitleFromSaveObject();
    // The pages were limited one by one, but the menu bar and tabs take height as well, so a
    // window around a page at the limit can still exceed it.
    if (GetHeight() > limit)
        SetHeight(limit);
}

void CObjectEditor::AddMenuBar()
{
    m_pMenuBar = new (__FILE__, __LINE__) CJMenuBar(this);
    AddChild(m_pMenuBar, ePlaceClientTopLeft);

    CJPullDownMenu* edit = new (__FILE__, __LINE__) CJPullDownMenu(nullptr);
    int32_t listIndex = -1, itemIndex = -1;
    CJTextMenuItem* browse = new (__FILE__, __LINE__) CJTextMenuItem(edit, "Brows Asset Dependencies",
        new (__FILE__, __LINE__) CObjectFunctionCommand<CObjectEditor>(this, &CObjectEditor::BrowseAssetDependencies), 0);
    // The indices found here serve only to decide whether the item is enabled; the command looks
    // the object up again when it runs.
    browse->SetEnabled(GetFileListList()->FindObject(m_pObject, listIndex, itemIndex));
    edit->AddItem(browse);

    CJPullDownMenu* insert = new (__FILE__, __LINE__) CJPullDownMenu(nullptr);
    CDynamicPropertyRegistry* registry = m_pObject->GetDynamicPropertyRegistry();
    // Without a registry the loop ends at once and the sub-menu stays empty.
    for (uint32_t i = 0; registry && i < registry->GetCount(); ++i) {
        int32_t mode = registry->GetMenuModeAt(i);
        const CProperty* property = registry->GetPropertyAt(i);
        // Lists only properties with one of the two menu modes that the object does not hold yet.
        // Those in the disabled mode still appear, but cannot be chosen.
        if ((mode != DYNAMIC_MENU_ENABLED && mode != DYNAMIC_MENU_DISABLED) || m_pObject->FindDynamicValue(property))
            continue;
        // The command carries the registry index, not the property. InsertDynamicProperty turns it
        // back into a property through the same registry.
        CJTextMenuItem* item = new (__FILE__, __LINE__) CJTextMenuItem(insert, registry->GetName(i),
            new (__FILE__, __LINE__) CObjectFunctionLParamCommand<CObjectEditor, int>(
                this, &CObjectEditor::InsertDynamicProperty, int(i)), 0);
        item->SetEnabled(mode == DYNAMIC_MENU_ENABLED);
        insert->AddItem(item);
    }
    CJTextMenuItem* insertItem = new (__FILE__, __LINE__) CJTextMenuItem(edit, "Insert Property   ",
        new (__FILE__, __LINE__) CNullCommand, 0);
    insertItem->SetSubMenu(insert, 1);
    edit->AddItem(insertItem);

    CJTextMenuItem* editItem = new (__FILE__, __LINE__) CJTextMenuItem(m_pMenuBar, "Edit",
        new (__FILE__, __LINE__) CNullCommand, 0);
    editItem->SetSubMenu(edit, 0);
    m_pMenuBar->AddItem(editItem);
    CJTextMenuItem* versionItem = new (__FILE__, __LINE__) CJTextMenuItem(m_pMenuBar, "Version Control",
        new (__FILE__, __LINE__) CNullCommand, 0);
    versionItem->SetSubMenu(new (__FILE__, __LINE__) CJPullDownMenu(nullptr), 0);
    m_pMenuBar->AddItem(versionItem);
}

// The editor joins its parent only after it is built, so the screen is found from the parent.
int CObjectEditor::GetHeightLimit(CJWindow* parent)
{
    CJWindow* root = parent ? parent->GetRootWindow() : nullptr;
    // A screen 1080 high gives a limit of 1040.
    return (root ? root->GetHeight() : 0) - kScreenMargin;
}

// Makes a short title from a path by taking the last component without its ending:
// "Assets/Tree.obj" gives "Tree". A file called "Properties" is named after its folder instead,
// less one leading dash: "Assets/-Oak/Properties.txt" gives "Oak". Both slash directions separate
// components, and a null or empty path gives an empty name.
CJString GetObjectEditorDisplayName(const char* path)
{
    if (!path || !*path)
        return CJString("");
    const char* start = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            start = p + 1;
    CJString name(start);
    // Cuts the last four characters whatever they are, which fits a dot and a three-letter
    // extension. Names shorter than four characters stay whole.
    if (name.GetLength() >= 4)
        name.AssignLeft(CJString(name), name.GetLength() - 4);
    // start lies beyond path only when a separator was found. A bare "Properties.txt" has no
    // folder to be named after and stays "Properties".
    if (name.CompareNoCase("Properties") == 0 && start > path) {
        // start - 1 is the separator itself, so the length leaves it out:
        // "Assets/-Oak/Properties.txt" gives the folder "Assets/-Oak", whose last component is
        // then found in the same way.
        CJString folder(path, (unsigned int)(start - 1 - path));
        const char* last = folder.GetText();
        for (const char* p = folder.GetText(); *p; ++p)
            if (*p == '/' || *p == '\\')
                last = p + 1;
        name = last[0] == '-' ? last + 1 : last;
    }
    return name;
}

// When there is no save object, or no hook names it, the part before the colon stays empty and the
// title shows only the class.
void CObjectEditor::SetTitleFromSaveObject()
{
    CJString path;
    CJString display;
    if (m_pSaveObject && AskObjectNameHooks(m_pSaveObject, &path))
        display = GetObjectEditorDisplayName(path.GetText());
    CJString title;
    title.Format("%s : %s", display.GetText(), m_pObject->GetClassInfo()->GetClassName());
    SetText(title);
}

// ---------------------------------------------------------------------------------------------
// Rows, groups and labels
// ---------------------------------------------------------------------------------------------

void CObjectEditor::AddPropertyEditor(CPropertyEditor* row, const char* name)
{
    // The row is registered and its group created even when the name is null. Such a row has no
    // label, so the layout passes skip it and a click on the page cannot select it.
    m_PropertyEditors.Add(row);
    CObjectEditorCatagory* group = FindOrCreateGroup(row);
    if (!name)
        return;
    const CJString& description = row->GetProperty()->GetDescription();
    if (!row->GetProperty()->IsCaption()) {
        row->SetLabel(AddNameLabel(name, group, description));
        return;
    }
    // A caption row shows its name on a line of its own above the row and keeps a blank label,
    // so that its controls start where every row's do and focus and clicks still find the row.
    // The line is made with the controls, but the labels below are placed now: its place is kept
    // free by moving the blank label down by one line.
    CJWindow* label = AddNameLabel("", group, description);
    CJWindow* pane = group->m_pPane;
    // With a label at top 50, height 16 and spacing 8, the label moves to 74. AddCaptionLine later
    // puts a line of the same height at 74 - 16 - 8 = 50, the place left free.
    label->MoveTo(label->GetRect().left, label->GetRect().top + label->GetHeight() + pane->GetSiblingSpacing());
    pane->GrowToFitChild(label, kDefaultMargin);
    row->SetLabel(label);
    m_Captions.Add(CCaption{ row, CJString(name), nullptr });
}

// Above the row's blank label, where AddPropertyEditor left room, left-aligned, dimmed with it.
void CObjectEditor::AddCaptionLine(CPropertyEditor* row, bool enabled)
{
    for (uint32_t i = 0; i < m_Captions.GetCount(); ++i) {
        CCaption& caption = m_Captions[i];
        // Rows that are not captions match no entry and fall out of the loop with nothing done.
        // The test of m_pLine keeps a caption from getting a second line.
        if (caption.m_pRow != row || caption.m_pLine)
            continue;
        CJWindow* label = row->GetLabel();
        CJWindow* pane = label->GetParent();
        CJStatic* line = new (__FILE__, __LINE__) CJStatic(pane, caption.m_Text);
        const CJString& description = row->GetProperty()->GetDescription();
        if (description.IsNotEmpty())
            line->SetToolTip(description, 0, 0);
        pane->AddChild(line, ePlaceNone);
        line->MoveTo(label->GetRect().left, label->GetRect().top - line->GetHeight() - pane->GetSiblingSpacing());
        pane->GrowToFitChild(line, kDefaultMargin);
        line->SetEnabled(enabled);
        caption.m_pLine = line;
        return;
    }
}

// The labels were stacked one line apart before any row had controls; a row whose controls run
// deeper than its label (a column of check boxes) would lie over the rows below. Those rows' labels,
// with the room kept for their caption lines, move down below it.
void CObjectEditor::KeepLaterRowsBelow(uint32_t index)
{
    CJWindow* label = m_PropertyEditors[index]->GetLabel();
    CJWindow* pane = label->GetParent();
    int bottom = label->GetRect().bottom;
    // The label was sent to the back just before its controls were made and no later row has
    // controls yet, so the siblings after it are this row's own. The result is the lowest edge of
    // the whole row.
    for (CJWindow* w = label->GetNextSibling(); w; w = w->GetNextSibling())
        if (w->GetRect().bottom > bottom)
            bottom = w->GetRect().bottom;
    const int spacing = pane->GetSiblingSpacing();
    int shift = 0;
    for (uint32_t j = index + 1; j < m_PropertyEditors.GetCount(); ++j) {
        CJWindow* later = m_PropertyEditors[j]->GetLabel();
        if (!later || later->GetParent() != pane)
            continue;
        int top = later->GetRect().top;
        // A caption row starts at the room kept for its line, not at its label. With a label at
        // 92, height 16 and spacing 8, the row begins at 68.
        for (uint32_t c = 0; c < m_Captions.GetCount(); ++c)
            if (m_Captions[c].m_pRow == m_PropertyEditors[j])
                top -= later->GetHeight() + spacing;
        // Keeps the largest shift that any later row on this page needs. If the controls end at
        // 110, the spacing is 8 and the next row begins at 68, the shift is 110 + 8 - 68 = 50.
        if (bottom + spacing - top > shift)
            shift = bottom + spacing - top;
    }
    if (shift <= 0)
        return;
    // All later labels on the page move by the same amount, which keeps the distances between
    // them, including the room for captions. Rows on other pages stay where they are.
    for (uint32_t j = index + 1; j < m_PropertyEditors.GetCount(); ++j) {
        CJWindow* later = m_PropertyEditors[j]->GetLabel();
        if (!later || later->GetParent() != pane)
            continue;
        later->MoveTo(later->GetRect().left, later->GetRect().top + shift);
        pane->GrowToFitChild(later, kDefaultMargin);
    }
}

// Null for a row that is not a caption, and for a caption whose line has not been made yet.
CJStatic* CObjectEditor::GetCaption(CPropertyEditor* row)
{
    for (uint32_t i = 0; i < m_Captions.GetCount(); ++i)
        if (m_Captions[i].m_pRow == row)
            return m_Captions[i].m_pLine;
    return nullptr;
}

CJWindow* CObjectEditor::AddNameLabel(const char* name, CObjectEditorCatagory* group, const CJString& description)
{
    CJString text;
    if (*name)
        text.Format("%s:", name);
    else
        text = " ";
    CJStatic* label = new (__FILE__, __LINE__) CJStatic(group->m_pPane, text);
    // A first setting for the editor as a whole; the constructor sets it again per row, where a
    // read-only property also disables its label.
    label->SetEnabled(m_Editable);
    label->SetAlignment(2);
    if (description.IsNotEmpty())
        label->SetToolTip(description, 0, 0);
    // Limits the label to the width of a sample text, so that one very long name does not push the
    // controls of its whole group to the right.
    if (CFont* font = GetFont()) {
        int cap = font->GetTextWidth(CJString("Max Name Length 1234567890:"));
        if (label->GetWidth() > cap)
            label->SetWidth(cap);
    }
    group->m_pPane->AddChild(label, group->m_pFirstLabel ? ePlaceBelowPrevious : ePlaceClientTopLeft);
    // The pending gap is used once: it moves the next label down, whichever group that label
    // belongs to, and is then zero again. Labels placed below this one follow it down.
    if (m_PendingGap) {
        label->MoveTo(label->GetRect().left, label->GetRect().top + m_PendingGap);
        group->m_pPane->GrowToFitChild(label, kDefaultMargin);
        m_PendingGap = 0;
    }
    group->m_pLastLabel = label;
    if (!group->m_pFirstLabel)
        group->m_pFirstLabel = label;
    return label;
}

void CObjectEditor::AddCustomEditor(CCustomEditor* panel)
{
    m_CustomEditors.Add(panel);
    // The panel's group may be new and hold no rows; BuildPanel then receives null as the last
    // label.
    CObjectEditorCatagory* group = FindOrCreateGroupByName(panel->GetGroupName());
    panel->BuildPanel(group->m_pPane, group->m_pLastLabel, m_pObject, m_pSaveObject);
}

CObjectEditorCatagory* CObjectEditor::FindOrCreateGroup(CPropertyEditor* row)
{
    return FindOrCreateGroupByName(row->GetGroupProperty()->GetGroupName().GetText());
}

// Matches names without regard to case, and the spelling met first becomes the title of the page.
// Groups keep the order in which they were created, which is also the order of the tabs.
CObjectEditorCatagory* CObjectEditor::FindOrCreateGroupByName(const char* name)
{
    const char* wanted = GroupNameOrGeneral(name);
    for (uint32_t i = 0; i < m_Groups.GetCount(); ++i)
        if (m_Groups[i]->m_Name.CompareNoCase(wanted) == 0)
            return m_Groups[i];
    CObjectEditorCatagory* group = new (__FILE__, __LINE__) CObjectEditorCatagory;
    group->m_Name = wanted;
    group->m_pPane = new (__FILE__, __LINE__) CPropertyPane(this, group->m_Name);
    m_Groups.Add(group);
    return group;
}

CJWindow* CObjectEditor::GetGroupWindow(CPropertyEditor* row)
{
    return FindOrCreateGroup(row)->m_pPane;
}

// Null before any group exists, and also when the first group has no labelled row.
CJWindow* CObjectEditor::GetClassControlAnchor()
{
    return m_Groups.GetCount() ? m_Groups[0]->m_pLastLabel : nullptr;
}

// The band is in page content coordinates and reaches half the spacing above and below the label,
// so bands of evenly stacked rows meet. With spacing 8, a label from 50 to 66 gives 46 to 70, and
// the next label at 74 begins its band at 70. The height comes from the label alone, not from
// deeper controls.
CRect CObjectEditor::GetRowRect(CPropertyEditor* row)
{
    CRect rect;
    CJWindow* label = row->GetLabel();
    if (!label)
        return rect;
    int half = label->GetParent()->GetSiblingSpacing() / 2;
    rect.Set(0, label->GetRect().top - half, 99999, label->GetRect().bottom + half);
    return rect;
}

// The pane's children run label, its controls, next label ...; activation rotates that order, so
// the walk back from the focused control wraps round at the front.
CPropertyEditor* CObjectEditor::GetFocusedPropertyEditor()
{
    if (!m_pTabControl || !m_pTabControl->GetPageCount() || !m_PropertyEditors.GetCount())
        return nullptr;
    CJWindow* page = m_pTabControl->GetPage(m_pTabControl->GetSelectedPage());
    CJWindow* start = page->GetFirstChild();
    CJWindow* walk = start;
    // If rows A and B have the children a, a1 and b, b1, b2, focusing b2 makes the order b2, a,
    // a1, b, b1. The walk starts at b2, wraps to b1 and reaches b, which is the label of row B.
    // Coming back to the start means the page has no row label, and the result is null.
    while (walk) {
        for (uint32_t i = 0; i < m_PropertyEditors.GetCount(); ++i)
            if (m_PropertyEditors[i]->GetLabel() == walk)
                return m_PropertyEditors[i];
        walk = walk->GetPrevSibling() ? walk->GetPrevSibling() : page->GetLastChild();
        if (walk == start)
            break;
    }
    return nullptr;
}

void CObjectEditor::FocusPropertyEditor(CPropertyEditor* row)
{
    CJWindow* pane = GetGroupWindow(row);
    // The row's page is brought to the front before one of its controls is activated. The search
    // then takes the first tab stop after the label, or from the front of the pane for a row
    // without one.
    m_pTabControl->SelectPageWindow(pane);
    CJWindow* label = row->GetLabel();
    for (CJWindow* walk = label ? label->GetNextSibling() : pane->GetFirstChild(); walk; walk = walk->GetNextSibling()) {
        if (walk->IsTabStop()) {
            pane->ActivateChild(walk);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Running
// ---------------------------------------------------------------------------------------------

void CObjectEditor::Update(float seconds)
{
    CJFrameWindow::Update(seconds);
    CPropertyEditor* focused = GetFocusedPropertyEditor();
    // Nothing is sent while the focus stays within one row; moving between two controls of the
    // same row does not count as a change.
    if (focused == m_pLastFocused)
        return;
    m_pLastFocused = focused;
    // A change of focused row reaches the rows and panels through the OnNotify that controls also
    // use, with the editor as sender and code 1. The results are ignored here, so one row taking
    // the message does not hide it from the rest.
    for (uint32_t i = 0; i < m_PropertyEditors.GetCount(); ++i)
        m_PropertyEditors[i]->OnNotify(g_pObjectEditor, 1);
    for (uint32_t i = 0; i < m_CustomEditors.GetCount(); ++i)
        m_CustomEditors[i]->OnNotify(g_pObjectEditor, 1);
}

void CObjectEditor::OnChildNotify(CJWindow* sender, int code)
{
    HandleChildNotify(sender, code);
}

// A row may rebuild the whole editor from its notification (a structural change): this editor is
// then gone, and nothing after the handler that took it may touch a member.
void CObjectEditor::HandleChildNotify(CJWindow* sender, int code)
{
    // Without a Back button the member is null, so a null sender has to be ruled out before the
    // comparison.
    if (code == 0 && sender && sender == m_pBackButton) {
        GoBack();
        return;
    }
    // Custom panels are asked before the rows, and the first handler to return true ends the
    // search. The frame window sees only what none of them took.
    for (uint32_t i = 0; i < m_CustomEditors.GetCount(); ++i)
        if (m_CustomEditors[i]->OnNotify(sender, code))
            return;
    for (uint32_t i = 0; i < m_PropertyEditors.GetCount(); ++i)
        if (m_PropertyEditors[i]->OnNotify(sender, code))
            return;
    CJFrameWindow::OnChildNotify(sender, code);
}

// The close button carries the letter X: Ctrl+X would close the editor rather than cut.
int CObjectEditor::HandleShortcutKey(int key)
{
    if (IsEditingChord(key))
        return 0;
    return CJFrameWindow::HandleShortcutKey(key);
}

int CObjectEditor::HandleKeyDown(int key)
{
    // Controls and shortcuts get the key first, so Escape closes the editor only when nothing else
    // used it.
    if (CJFrameWindow::HandleKeyDown(key))
        return 1;
    if (key == kKeyEscape) {
        OnCloseRequest();
        return 1;
    }
    return 0;
}

// A pointer to a virtual member calls the override, so the frame window's own routing (to the
// focused control) is called by name; only what no control takes goes to the focused row.
int CObjectEditor::PassToFocusedRow(bool (CPropertyEditor::*operation)(bool), bool perform)
{
    CPropertyEditor* focused = GetFocusedPropertyEditor();
    // The row operations take the flag in the opposite sense: a call with perform true reaches the
    // row as false. Without a focused row the result is 0, meaning not handled.
    return focused && (focused->*operation)(!perform) ? 1 : 0;
}

int CObjectEditor::Cut(bool perform)
{
    return CJFrameWindow::Cut(perform) ? 1 : PassToFocusedRow(&CPropertyEditor::Cut, perform);
}

int CObjectEditor::Copy(bool perform)
{
    return CJFrameWindow::Copy(perform) ? 1 : PassToFocusedRow(&CPropertyEditor::Copy, perform);
}

int CObjectEditor::Paste(bool perform)
{
    return CJFrameWindow::Paste(perform) ? 1 : PassToFocusedRow(&CPropertyEditor::Paste, perform);
}

int CObjectEditor::Delete(bool perform)
{
    // The row's counterpart of Delete is called Clear.
    return CJFrameWindow::Delete(perform) ? 1 : PassToFocusedRow(&CPropertyEditor::Clear, perform);
}

void CObjectEditor::SetRect(const CRect& rect)
{
    CJFrameWindow::SetRect(rect);
    int spacingX = GetSiblingSpacing();
    int spacingY = GetSiblingSpacing();
    // The rectangle can be set while the constructor is still at work, before the menu bar or the
    // tabs exist, hence the null tests. With a width of 400 and spacing 4 both become 392 wide,
    // and the tabs reach down to 4 above the lower edge.
    if (m_pMenuBar)
        m_pMenuBar->SetWidth(GetWidth() - 2 * spacingX);
    if (m_pTabControl)
        m_pTabControl->SetSize(GetWidth() - 2 * spacingX, GetHeight() - m_pTabControl->GetRect().top - spacingY);
}

void CObjectEditor::GoBack()
{
    CList<CRecentObject>& history = GetRecentObjects();
    if (history.GetCount() < 2 || !IsVisible())
        return;
    // The current object's record goes first, so the one before it becomes the newest. The next
    // constructor then recognises its object there and restores its page and scroll position
    // instead of adding a record.
    history.RemoveAt(history.GetCount() - 1);
    // A copy, not a reference: opening the editor works on the same history list.
    CRecentObject newest = history[history.GetCount() - 1];
    EditObject(newest.m_pObject, newest.m_pSaveObject);
}

void CObjectEditor::Reopen()
{
    // The old value is put back rather than false, so a nested call does not end the outer one's
    // reopening. EditObjectAgain closes this editor, so only the local and the global are used
    // after it, no member.
    bool previous = g_bReopeningObjectEditor;
    g_bReopeningObjectEditor = true;
    EditObjectAgain(m_pObject, m_pSaveObject);
    g_bReopeningObjectEditor = previous;
}

void CObjectEditor::InsertDynamicProperty(int entry)
{
    CDynamicPropertyRegistry* registry = m_pObject->GetDynamicPropertyRegistry();
    const CProperty* property = registry ? registry->GetPropertyAt(uint32_t(entry)) : nullptr;
    if (!property)
        return;
    m_pObject->AddDynamicValueWithDefault(property);
    // The rebuilt editor has a row for the new value, and its menu no longer offers the property.
    // This stays the last statement because it ends the present editor.
    Reopen();
}

// The dependency browser is a window of its own that is not part of the editor yet; the command
// stays as the menu's entry point and finds the item it would open.
void CObjectEditor::BrowseAssetDependencies()
{
    int32_t listIndex = -1, itemIndex = -1;
    GetFileListList()->FindObject(m_pObject, listIndex, itemIndex);
    // Both indices start at -1, so an object that is in no list leaves here without opening
    // anything.
    if (listIndex < 0 || itemIndex < 0)
        return;
    CJWindow* host = GetParent() ? GetParent() : GetRootWindow();
    OpenAssetDependencyBrowser(host, listIndex, uint32_t(itemIndex));
}

// ---------------------------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------------------------

CObjectEditor::~CObjectEditor()
{
    if (!g_bReopeningObjectEditor)
        m_pObject->OnEditorClosed();
    // A failed save keeps the old file and the edits in memory; it is worth a message, since the
    // user believes the file now holds them.
    CJString path;
    // A failed save is reported only when a name hook can supply the path to show. The box needs a
    // root window other than this one, which is being destroyed.
    if (!SaveObject(m_pSaveObject) && AskObjectNameHooks(m_pSaveObject, &path)) {
        CJString text;
        text.Format("Could not save \"%s\".", path.GetText());
        CJWindow* root = GetRootWindow();
        if (root && root != this)
            CJWindow::ShowMessageBox(root, CJString("Error"), text);
    }
    CList<CRecentObject>& history = GetRecentObjects();
    // GoBack has already removed this object's record by now, so the comparison keeps its page and
    // scroll position from being written into another object's record. The tab control is still
    // alive here, because child windows are left to the base class destructor.
    if (history.GetCount() && history[history.GetCount() - 1].m_pObject == m_pObject &&
        m_pTabControl && m_pTabControl->GetPageCount()) {
        CRecentObject& newest = history[history.GetCount() - 1];
        newest.m_Page = m_pTabControl->GetSelectedPage();
        newest.m_ScrollY = m_pTabControl->GetPage(newest.m_Page)->GetScrollY();
    }
    m_PropertyEditors.DeleteAll();
    m_Groups.DeleteAll();
    m_CustomEditors.DeleteAll();
    if (g_pObjectEditor == this)
        g_pObjectEditor = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The pane
// ---------------------------------------------------------------------------------------------

CPropertyPane::CPropertyPane(CObjectEditor* editor, const CJString& name)
    : CJSolidWindow(nullptr, name), m_pEditor(editor)
{
}

// The focused row stands out by a dark bar behind its label and controls while the page has the
// keyboard focus.
void CPropertyPane::Draw(COffsetClippedProxyFrame* frame)
{
    if (HasFocus()) {
        CPropertyEditor* row = m_pEditor->GetFocusedPropertyEditor();
        if (row && row->GetLabel() && row->GetLabel()->GetParent() == this) {
            CRect bar = m_pEditor->GetRowRect(row);
            // The row's band is in content coordinates, so the scroll offset is added to keep the
            // bar two units inside the visible edges: for a width of 400 scrolled by 0, it runs
            // from 2 to 398.
            bar.left = GetScrollX() + 2;
            bar.right = GetScrollX() + GetWidth() - 2;
            DarkenRect(frame, bar);
        }
    }
    CJSolidWindow::Draw(frame);
}

int CPropertyPane::HandleMouseDown(int button, const CPoint& point)
{
    // Child controls get the click first; only a click with button 0 that none of them took can
    // select a row.
    if (CJSolidWindow::HandleMouseDown(button, point))
        return 1;
    if (button != 0)
        return 0;
    CPoint content = point;
    // The point is relative to the visible pane while row bands are in content coordinates. A
    // click at y 30 on a page scrolled by 200 is looked up at 230.
    content.x += GetScrollX();
    content.y += GetScrollY();
    const CList<CPropertyEditor*>& rows = m_pEditor->GetPropertyEditors();
    for (uint32_t i = 0; i < rows.GetCount(); ++i) {
        CJWindow* label = rows[i]->GetLabel();
        if (!label || label->GetParent() != this)
            continue;
        CRect rect = m_pEditor->GetRowRect(rows[i]);
        // The right and bottom edges are excluded, so a click exactly where two bands meet belongs
        // to the lower row only.
        if (content.x >= rect.left && content.x < rect.right && content.y >= rect.top && content.y < rect.bottom) {
            m_pEditor->FocusPropertyEditor(rows[i]);
            return 1;
        }
    }
    return 0;
}

// A page grows with every row the editor adds, and each growth would place every child again:
// quadratic in the rows. The page's origin does not move while it is built, so its children keep
// their places; they are brought up to date once, when the rows are complete.
void CPropertyPane::SetRect(const CRect& rect)
{
    if (m_pEditor->IsBuildingRows()) {
        m_Rect = rect;
        ComputeRects();
        return;
    }
    CJSolidWindow::SetRect(rect);
}

// ---------------------------------------------------------------------------------------------
// Opening and finding
// ---------------------------------------------------------------------------------------------

void EditObject(CObject* object, CObject* saveObject)
{
    // The open editor is closed even when the object is null, so EditObject(nullptr, nullptr)
    // simply closes it, as ForgetRecentObject does.
    if (g_pObjectEditor)
        g_pObjectEditor->OnCloseRequest();
    if (object)
        EditObjectAgain(object, saveObject);
}

void EditObjectAgain(CObject* object, CObject* saveObject)
{
    // The old editor is closed before the new one is constructed, since its destructor saves its
    // object and writes its page and scroll position into the newest history record, which the new
    // constructor reads.
    if (g_pObjectEditor)
        g_pObjectEditor->OnCloseRequest();
    CJWindow* parent = GetLevelEditorWindow();
    if (!parent || !object)
        return;
    CObjectEditor* editor = new (__FILE__, __LINE__) CObjectEditor(parent, object, saveObject);
    parent->AddChildInFront(editor, ePlaceNone);
}

CPropertyEditor* FindPropertyEditor(const void* object, const CProperty* property, int n)
{
    if (!g_pObjectEditor)
        return nullptr;
    const CList<CPropertyEditor*>& rows = g_pObjectEditor->GetPropertyEditors();
    // n counts matching rows from 0, so 1 asks for the second. Because && stops at the first false
    // test, n goes down only for rows whose object and property both match.
    for (uint32_t i = 0; i < rows.GetCount(); ++i)
        if (rows[i]->GetObject() == object && rows[i]->GetProperty() == property && n-- == 0)
            return rows[i];
    return nullptr;
}

CPropertyEditor* FindPropertyEditorByName(CObject* object, const char* propertyName, int n)
{
    if (!object)
        return nullptr;
    CClassInfo* record = object->GetClassInfo();
    // Only the first property of exactly this name, case included, is considered; n then counts
    // among the rows of that property. A property without a row in the open editor gives null.
    for (uint32_t i = 0; i < record->GetCount(); ++i)
        if (strcmp(record->GetProperty(i)->GetName(), propertyName) == 0)
            return FindPropertyEditor(object, record->GetProperty(i), n);
    return nullptr;
}

void ForgetRecentObject(CObject* object)
{
    if (!object)
        return;
    // An editor that uses the object, either as the edited or as the saved one, is closed before
    // the history is searched, because its destructor still reads both pointers and the newest
    // record.
    if (g_pObjectEditor && (g_pObjectEditor->GetObject() == object || g_pObjectEditor->GetSaveObject() == object))
        EditObject(nullptr, nullptr);
    CList<CRecentObject>& history = GetRecentObjects();
    for (uint32_t i = 0; i < history.GetCount(); ++i) {
        if (history[i].m_pObject == object || history[i].m_pSaveObject == object) {
            // One match empties the whole history, not just the record found, so Back is not
            // offered again until two new records exist.
            history.RemoveAll();
            return;
        }
    }
}
