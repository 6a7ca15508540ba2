/*
 * Combines a one-line list box, used as the field, with a drop button and a pop-up list that
 * exists only while open. The field holds the selection and text, and most calls are forwarded to
 * it after a null test. Opening the list records the field's current item and copies its tree,
 * filter and selection into the list. A choice in the list is then selected in the field, whose
 * own notice travels on to the parent. Closing either keeps that choice or restores the recorded
 * item. The pop-up menu variant opens on a click in the field and turns its edit mode off.
 */
#include "JComboBox.h"

#include "JButton.h"
#include "JListBox.h"
#include "JPopUpListBox.h"

namespace {

const int kKeyUp = 6;
const int kKeyDown = 10;
const int kKeyReturn = 13;
const int kKeyF4 = 20;

const uint16_t kDropCharacter = 0x25BC;     // a black triangle pointing down

// The right and bottom edges are outside: a rectangle from 0 to 10 contains 0 and 9 but not 10.
bool Inside(const CRect& r, const CPoint& p)
{
    return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

} // namespace

// ---- construction -------------------------------------------------------------------------------

CJComboBox::CJComboBox(CJWindow* parent, CVirtualArray* items, uint32_t widthUnits, CListFilter* filter)
    : CJWindow(parent)
{
    Construct(CreateButton(this), items, nullptr, widthUnits, filter);
}

CJComboBox::CJComboBox(CJWindow* parent, CVirtualTree* tree, uint32_t widthUnits, CListFilter* filter)
    : CJWindow(parent)
{
    Construct(CreateButton(this), nullptr, tree, widthUnits, filter);
}

CJComboBox::CJComboBox(CJWindow* parent, CJWindow* button, CVirtualArray* items, uint32_t widthUnits,
                       CListFilter* filter)
    : CJWindow(parent)
{
    Construct(button, items, nullptr, widthUnits, filter);
}

void CJComboBox::Construct(CJWindow* button, CVirtualArray* items, CVirtualTree* tree, uint32_t widthUnits,
                           CListFilter* filter)
{
    // Both pointers are cleared before any window call, because this class's overrides test them
    // to tell whether the parts exist yet.
    m_pField = nullptr;
    m_pPopUp = nullptr;
    m_pButton = button;
    m_OpenOnFieldClick = 0;
    m_ReturnNotifies = 0;
    m_ItemAtOpening = uint32_t(-1);
    SetTabStop(true);
    SetBorder(true);
    SetOuterMargin(0);

    const uint32_t unit = uint32_t(GetUnit());
    // The product is formed in 64 bits and capped. With a unit of 8, 0x20000000 width units would
    // wrap to 0 in 32 bits; here they give 0xFFFFFFFF.
    const uint64_t width = uint64_t(widthUnits) * unit;
    m_Width = width > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(width);
    if (m_pButton) {
        m_pButton->SetTabStop(false);
        m_pButton->SetBorder(false);
    }
    // The button's width is taken out of the total before converting back to units, rounding down.
    // For 20 units of 8 pixels and a button of 18, the field gets (160 - 18) / 8 = 17 units. A
    // button wider than the total leaves 0.
    const uint32_t buttonWidth = m_pButton ? uint32_t(m_pButton->GetWidth()) : 0;
    // Without a font there is no unit to divide by: the field keeps the units it was given.
    const uint32_t fieldUnits = unit ? (m_Width > buttonWidth ? m_Width - buttonWidth : 0) / unit : widthUnits;

    CJListBox* field = tree ? new (__FILE__, __LINE__) CJListBox(this, tree, filter, fieldUnits, 1)
                            : new (__FILE__, __LINE__) CJListBox(this, items, filter, fieldUnits, 1);
    // Field and button both give up their tab stop and border; the combo box carries those for the
    // whole control.
    field->SetTabStop(false);
    field->SetBorder(false);
    field->SetEditFieldMode(true);
    field->SetFieldDisplayMode(true);
    m_pField = field;

    // The field goes in first because the button is placed relative to it.
    AddChild(m_pField);
    if (m_pButton)
        AddChild(m_pButton, ePlaceRightOf, m_pField, -1, 0);
    LayoutChildren();
    ActivateChild(m_pField);
}

CJComboBox::~CJComboBox()
{
    CJListBox* field = m_pField;
    // The member is cleared before the delete, so a call back into the combo box during the
    // field's destruction meets null and takes the guarded path. It also keeps ClosePopUp from
    // selecting anything in the dead field.
    m_pField = nullptr;
    delete field;
    ClosePopUp(true);
}

CJWindow* CJComboBox::CreateButton(CJWindow* parent)
{
    return new (__FILE__, __LINE__) CJButton(parent, CJString(kDropCharacter, 1));
}

int CJComboBox::ReservedComboQuery1()    { return 0; }
int CJComboBox::ReservedComboQuery2()    { return 0; }
int CJComboBox::ReservedComboQuery3()    { return 0; }
int CJComboBox::ReservedComboQuery4()    { return 0; }
int CJComboBox::ReservedComboQuery5()    { return 0; }

void CJComboBox::SetFieldEditMode(bool on)
{
    if (m_pField)
        m_pField->SetEditFieldMode(on);
}

// ---- layout -------------------------------------------------------------------------------------

void CJComboBox::LayoutChildren()
{
    if (!m_pField)
        return;
    m_pField->FitWidthToText();
    if (m_pButton)
        m_pButton->Place(ePlaceRightOf, m_pField, -1, 0, 0);
}

void CJComboBox::SetRect(const CRect& rect)
{
    // The base class takes the rectangle first, since the layout below reads the new width and
    // height back. Before both parts exist, nothing more is done.
    CJWindow::SetRect(rect);
    if (!m_pField || !m_pButton)
        return;
    const int buttonWidth = m_pButton->GetWidth();
    m_pButton->SetX(GetWidth() - buttonWidth);
    // The field reaches one pixel under the button, so that their edges meet without a gap.
    const int fieldWidth = GetWidth() - buttonWidth + 1;
    // For a width of 120 and a button of 18, the button sits at x = 102 and the field is 103 wide.
    // Widths of 4 or less, and an unchanged width, leave the field as it is.
    if (fieldWidth > 4 && m_pField->GetWidth() != fieldWidth)
        m_pField->SetSize(fieldWidth, m_pField->GetRowHeight() + 2 * m_pField->GetInset());
    m_pButton->SetY(0);
    m_pButton->SetHeight(GetHeight());
}

// ---- the field's state --------------------------------------------------------------------------

int32_t CJComboBox::GetSelectedItem()
{
    return m_pField ? m_pField->GetSelectedItem() : -1;
}

CJString CJComboBox::GetSelectedText()
{
    return m_pField ? m_pField->GetSelectedText() : CJString();
}

void CJComboBox::SetText(const CJString& text)
{
    if (m_pField)
        m_pField->SetText(text);
}

const char* CJComboBox::GetTextCString()
{
    return m_pField ? m_pField->GetTextCString() : CJWindow::GetTextCString();
}

const CJString& CJComboBox::GetText()
{
    return m_pField ? m_pField->GetText() : CJWindow::GetText();
}

void CJComboBox::ActivateChild(CJWindow* child)
{
    // Whichever child is asked for, the button included, the field is activated instead as long as
    // it exists.
    CJWindow::ActivateChild(m_pField ? m_pField : child);
}

// ---- items --------------------------------------------------------------------------------------

void CJComboBox::SetItems(CVirtualTree* tree, CListFilter* filter)
{
    if (!m_pField)
        return;
    m_pField->SetItems(tree, filter, false);
    if (m_pPopUp)
        m_pPopUp->SetItems(tree, filter, false);
}

void CJComboBox::SetItemsFromArray(CVirtualArray* array, CListFilter* filter)
{
    if (!m_pField)
        return;
    m_pField->SetItemsFromArray(array, filter);
    // The list shows the field's own view of the array.
    if (m_pPopUp)
        m_pPopUp->SetItems(m_pField->GetTree(), filter, false);
}

CVirtualTree* CJComboBox::GetItems()
{
    return m_pField ? m_pField->GetTree() : nullptr;
}

void CJComboBox::SelectItem(int32_t item, int silent)
{
    if (m_pField)
        m_pField->SelectItem(item, silent);
}

void CJComboBox::RefreshItems()
{
    // Hands the field its own tree and filter again. A list that is already open is not touched.
    if (m_pField)
        m_pField->SetItems(m_pField->GetTree(), m_pField->GetFilter(), false);
}

// ---- the list -----------------------------------------------------------------------------------

void CJComboBox::OpenPopUp()
{
    if (m_pPopUp || !m_pField)
        return;
    // Kept for ClosePopUp(false). No selection, -1, is stored as 0xFFFFFFFF and turns back into -1
    // when cast.
    m_ItemAtOpening = uint32_t(m_pField->GetSelectedItem());
    CJPopUpListBox* popUp =
        new (__FILE__, __LINE__) CJPopUpListBox(this, this, m_pField->GetTree(), nullptr);
    // A list that lost the focus while it was being placed has already let go of its owner.
    if (popUp->GetOwner() != this)
        return;
    m_pPopUp = popUp;
    popUp->SetSortable(m_pField->GetSortable());
    popUp->SetItems(m_pField->GetTree(), m_pField->GetFilter(), false);
    popUp->SelectItem(int32_t(m_ItemAtOpening), 1);
    popUp->CenterOnSelection();
}

void CJComboBox::ClosePopUp(bool keep)
{
    if (!m_pPopUp)
        return;
    CJPopUpListBox* popUp = m_pPopUp;
    // The member is cleared before the delete, so a DropPopUp or a notice arriving during
    // destruction no longer matches. With keep false, the field then returns to the item it had at
    // opening.
    m_pPopUp = nullptr;
    delete popUp;
    if (!keep && m_pField)
        m_pField->SelectItem(int32_t(m_ItemAtOpening), 0);
}

void CJComboBox::DropPopUp(CJPopUpListBox* popUp)
{
    // Only forgets the list and does not delete it. The comparison keeps a list other than the
    // current one from clearing the pointer.
    if (popUp && popUp == m_pPopUp)
        m_pPopUp = nullptr;
}

// ---- input --------------------------------------------------------------------------------------

int CJComboBox::HandleMouseDown(int button, const CPoint& point)
{
    if (m_OpenOnFieldClick && button == 0 && m_pField && Inside(m_pField->GetVisibleRect(), point)) {
        OpenPopUp();
        return 1;
    }
    return CJWindow::HandleMouseDown(button, point);
}

int CJComboBox::HandleMouseUp(int button, const CPoint& point)
{
    // The base class handles the release before WasClicked is asked. A supplied button that is not
    // a CJButton fails the cast, so its release does not open the list here.
    const int answer = CJWindow::HandleMouseUp(button, point);
    CJButton* dropButton = dynamic_cast<CJButton*>(m_pButton);
    if (dropButton && dropButton->WasClicked())
        OpenPopUp();
    return answer;
}

int CJComboBox::HandleKeyDown(int key)
{
    // While the list is open, Return closes it and keeps the choice. Other keys, F4 and the arrows
    // among them, go to the base class instead of the opening cases below.
    if (m_pPopUp) {
        if (key == kKeyReturn) {
            ClosePopUp(true);
            ActivateChild(m_pField);
            return 1;
        }
        return CJWindow::HandleKeyDown(key);
    }
    switch (key) {
    case kKeyF4:
        OpenPopUp();
        return 1;
    case kKeyUp:
    case kKeyDown:
        OpenPopUp();
        // The arrow that opens the list is also passed to it. Opening can fail, which leaves
        // m_pPopUp null and the key unhandled.
        return m_pPopUp ? m_pPopUp->HandleKeyDown(key) : 0;
    case kKeyReturn:
        if (m_ReturnNotifies) {
            NotifyParent(eNotifyActivated);
            return 1;
        }
        break;
    default:
        break;
    }
    return CJWindow::HandleKeyDown(key);
}

void CJComboBox::OnChildNotify(CJWindow* sender, int code)
{
    if (!sender)
        return;
    // The field's notices go up with their code unchanged. Those of the button match neither
    // branch and end here.
    if (sender == m_pField) {
        NotifyParent(code);
    } else if (m_pPopUp && sender == m_pPopUp) {
        // The field follows the list; its own notice tells the parent when that changed it.
        if (m_pField)
            m_pField->SelectItem(m_pPopUp->GetSelectedItem(), 0);
    }
}

// ---- the pop-up menu ----------------------------------------------------------------------------

CJPopUpMenu::CJPopUpMenu(CJWindow* parent, CVirtualArray* items, uint32_t widthUnits, CListFilter* filter)
    : CJComboBox(parent, items, widthUnits, filter)
{
    // Both settings must follow the base constructor, whose Construct sets the opposite values.
    SetOpenOnFieldClick(true);
    SetFieldEditMode(false);
}

CJPopUpMenu::CJPopUpMenu(CJWindow* parent, CVirtualTree* tree, uint32_t widthUnits, CListFilter* filter)
    : CJComboBox(parent, tree, widthUnits, filter)
{
    SetOpenOnFieldClick(true);
    SetFieldEditMode(false);
}

CJPopUpMenu::~CJPopUpMenu() = default;
