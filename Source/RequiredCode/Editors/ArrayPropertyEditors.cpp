/*
 * Builds and runs the editor rows for array properties whose slots the user can add, insert and
 * delete. Two factories, registered during static initialisation, lay out a count row, the rows of
 * the slots and an add-new row. The count row follows the editor's focus to learn which slot is
 * selected, and its buttons act on that slot. Each change goes through small overloads for the two
 * array kinds, then the whole object editor is refreshed and the focus is put on a slot again.
 * That refresh destroys the row that started it, so what is needed afterwards must be held in
 * locals or parameters.
 */
#include "ArrayPropertyEditors.h"

#include "ArrayProperty.h"
#include "ClassInfo.h"
#include "EditorRegistry.h"
#include "Font.h"
#include "JButton.h"
#include "JStatic.h"
#include "ObjectEditor.h"
#include "VirtualArray.h"

namespace {

const char kDeleteSlotText[] = "&Del&ete Slot";
const char kInsertSlotText[] = "&Ins& Slot Before";
const char kNewSlotText[] = "<new %s slot>";
const int kDeleteKey = 17;
const int kInsertKey = 16;

// What differs between an array of objects and an array of values.
void* SlotAddress(const CObjectArrayProperty* array, void* object, uint32_t slot)
{
    return array->GetElement(object, slot);
}

// Slots are told apart by this address: OnNotify compares it with the focused row's object, and
// FocusSlot looks a row up by it.
void* SlotAddress(const CPropertyArrayProperty* array, void* object, uint32_t slot)
{
    return array->GetElement(object, slot);
}

// The array must hold at least one slot, since the new count is the old one less 1. OnNotify calls
// this only while a slot is selected.
void DeleteSlot(const CObjectArrayProperty* array, void* object, uint32_t slot)
{
    array->SetCount(object, array->GetCount(object) - 1, int32_t(slot));
}

void DeleteSlot(const CPropertyArrayProperty* array, void* object, uint32_t slot)
{
    array->SetCount(object, array->GetCount(object) - 1, int32_t(slot), false);
}

void InsertSlot(const CObjectArrayProperty* array, void* object, uint32_t slot)
{
    array->SetCount(object, array->GetCount(object) + 1, int32_t(slot));
}

void InsertSlot(const CPropertyArrayProperty* array, void* object, uint32_t slot)
{
    array->SetCount(object, array->GetCount(object) + 1, int32_t(slot), false);
}

// The insertion index equals the old count, one past the last slot: with 3 slots the new one gets
// index 3.
void AppendSlot(const CObjectArrayProperty* array, void* object)
{
    array->InsertElementAt(object, array->GetCount(object));
}

// Position -1 stands in for a slot number here, where the insert and delete overloads pass the
// slot concerned.
void AppendSlot(const CPropertyArrayProperty* array, void* object)
{
    array->SetCount(object, array->GetCount(object) + 1, -1, false);
}

const char* ElementName(const CObjectArrayProperty* array)     { return array->GetElementClass()->GetClassName(); }
const char* ElementName(const CPropertyArrayProperty* array)   { return array->GetElementProperty()->GetName(); }

// The label of a slot's row: the property name and the slot number from 1, or the slot's name.
CJString SlotLabel(const CArrayPropertyBase* array, const CProperty* property, uint32_t slot)
{
    CJString label;
    CVirtualArray* names = array->GetNames();
    if (names)
        label.Format("%s %s", property->GetName(), names->GetNameString(slot).GetText());
    else
        label.Format("%s %u", property->GetName(), slot + 1);
    return label;
}

// The top row (when the count may change), the rows of every slot, then the add-new row.
void CreateObjectArrayRows(const CProperty* property, CObjectEditor* editor, void* object,
                           const CProperty* groupProperty, const char* label)
{
    // The cast relies on this factory being registered under the typeid of CObjectArrayProperty.
    const CObjectArrayProperty* array = static_cast<const CObjectArrayProperty*>(property);
    CClassInfo* record = array->GetElementClass();
    // The first property after the "Dynamic Properties" every class inherits.
    const CProperty* focusProperty = record->GetProperty(1);
    // Stays null when the count is fixed, and then the add-new row is left out too, because that
    // row works through the top row.
    CTopArrayPropertyEditor<CObjectArrayProperty>* top = nullptr;
    if (array->HasEditableCount()) {
        CJString countLabel;
        // A null label is taken as empty, which leaves " Count".
        countLabel.Format("%s Count", label ? label : "");
        top = new (__FILE__, __LINE__) CTopArrayPropertyEditor<CObjectArrayProperty>(
            editor, object, array, groupProperty, focusProperty);
        editor->AddPropertyEditor(top, countLabel.GetText());
    }
    uint32_t count = array->GetCount(object);
    for (uint32_t slot = 0; slot < count; ++slot) {
        CObject* element = array->GetElement(object, slot);
        // Every property of the element class gets its own row in each slot, so 2 slots with 3
        // visible properties give 6 rows, all carrying the element as their object.
        for (uint32_t i = 0; i < record->GetCount(); ++i) {
            const CProperty* inner = record->GetProperty(i);
            if (inner->GetEditMode() == PROPERTY_HIDDEN)
                continue;
            inner->CreateEditor(editor, element, groupProperty, SlotLabel(array, inner, slot).GetText());
        }
    }
    if (top)
        editor->AddPropertyEditor(new (__FILE__, __LINE__) CAddNewElementPropertyEditor<CObjectArrayProperty>(
                                      editor, object, array, groupProperty, top), "");
}

void CreatePropertyArrayRows(const CProperty* property, CObjectEditor* editor, void* object,
                             const CProperty* groupProperty, const char* label)
{
    const CPropertyArrayProperty* array = static_cast<const CPropertyArrayProperty*>(property);
    const CProperty* element = array->GetElementProperty();
    CTopArrayPropertyEditor<CPropertyArrayProperty>* top = nullptr;
    if (array->HasEditableCount()) {
        CJString countLabel;
        countLabel.Format("%s Count", label ? label : "");
        top = new (__FILE__, __LINE__) CTopArrayPropertyEditor<CPropertyArrayProperty>(
            editor, object, array, groupProperty, element);
        editor->AddPropertyEditor(top, countLabel.GetText());
    }
    // One test serves the whole array, because all slots share the same element property. A hidden
    // one still leaves the count and add-new rows in place.
    if (element->GetEditMode() != PROPERTY_HIDDEN) {
        uint32_t count = array->GetCount(object);
        for (uint32_t slot = 0; slot < count; ++slot)
            element->CreateEditor(editor, array->GetElement(object, slot), groupProperty,
                                  SlotLabel(array, element, slot).GetText());
    }
    if (top)
        editor->AddPropertyEditor(new (__FILE__, __LINE__) CAddNewElementPropertyEditor<CPropertyArrayProperty>(
                                      editor, object, array, groupProperty, top), "");
}

// The variable exists only so that its initialiser runs the registrations, which happens during
// static initialisation; the registry must be usable by then.
const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CObjectArrayProperty), &CreateObjectArrayRows);
    RegisterPropertyEditorFactory(typeid(CPropertyArrayProperty), &CreatePropertyArrayRows);
    return true;
}();

// The row the focus goes to after a change; the focus stays where it is when there is none.
template <class A>
void FocusSlot(const A* property, void* object, const CProperty* focusProperty, int32_t slot)
{
    if (!g_pObjectEditor)
        return;
    // A negative slot means the array has none left to focus, so a row of the array property
    // itself is sought. A slot at or past the count leaves row null. The search sees the rows that
    // exist at the moment of the call, so it has to follow the refresh.
    CPropertyEditor* row = nullptr;
    if (slot < 0)
        row = FindPropertyEditor(object, property, 1);
    else if (uint32_t(slot) < property->GetCount(object))
        row = FindPropertyEditor(SlotAddress(property, object, uint32_t(slot)), focusProperty, 0);
    if (row)
        g_pObjectEditor->FocusPropertyEditor(row);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The top row
// ---------------------------------------------------------------------------------------------

template <class A>
CTopArrayPropertyEditor<A>::CTopArrayPropertyEditor(CObjectEditor* editor, void* object, const A* property,
                                                    const CProperty* groupProperty, const CProperty* focusProperty)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property),
      m_pFocusProperty(focusProperty), m_pCountLabel(nullptr), m_pDeleteButton(nullptr), m_pInsertButton(nullptr),
      m_bEnabled(0), m_nSelectedSlot(-1)
{
}

template <class A>
void CTopArrayPropertyEditor<A>::CreateControls(bool enabled)
{
    m_bEnabled = enabled;
    CJWindow* parent = GetParentWindow();
    CJString text;
    text.Format("%u", m_pTypedProperty->GetCount(m_pObject));
    m_pCountLabel = new (__FILE__, __LINE__) CJStatic(parent, text);
    m_pCountLabel->SetEnabled(enabled);
    if (CFont* font = m_pCountLabel->GetFont())
        m_pCountLabel->SetWidth(font->GetTextWidth(text));
    // A new row starts with slot -1, so both buttons are disabled until a focus change selects a
    // slot.
    const bool selected = enabled && m_nSelectedSlot != -1;
    m_pDeleteButton = new (__FILE__, __LINE__) CJButton(parent, kDeleteSlotText);
    m_pDeleteButton->SetEnabled(selected);
    m_pDeleteButton->SetShortcutKey(kDeleteKey);
    m_pInsertButton = new (__FILE__, __LINE__) CJButton(parent, kInsertSlotText);
    m_pInsertButton->SetEnabled(selected);
    m_pInsertButton->SetShortcutKey(kInsertKey);
    parent->AddChild(m_pCountLabel, ePlaceRightOfPrevious);
    parent->AddChild(m_pDeleteButton, ePlaceRightOfPrevious);
    parent->AddChild(m_pInsertButton, ePlaceRightOfPrevious);
}

// May be called before CreateControls. The three controls are created together, so testing the
// label covers the buttons as well. The buttons need a selected slot besides the enabled state.
template <class A>
void CTopArrayPropertyEditor<A>::SetEnabled(bool enabled)
{
    m_bEnabled = enabled;
    if (!m_pCountLabel)
        return;
    m_pCountLabel->SetEnabled(enabled);
    m_pDeleteButton->SetEnabled(enabled && m_nSelectedSlot != -1);
    m_pInsertButton->SetEnabled(enabled && m_nSelectedSlot != -1);
}

template <class A>
void CTopArrayPropertyEditor<A>::UpdateFromValue()
{
    if (!m_pCountLabel)
        return;
    CJString text;
    text.Format("%u", m_pTypedProperty->GetCount(m_pObject));
    m_pCountLabel->SetText(text);
}

// Does nothing here; it is called after the count has changed and before the refresh, while this
// row still exists.
template <class A>
void CTopArrayPropertyEditor<A>::OnArrayChanged()
{
}

// Handles two events: code 1 from the object editor, upon which the selected slot is worked out
// again, and code 0 from one of the two buttons, which changes the array. Returns false for
// whatever it does not handle.
template <class A>
bool CTopArrayPropertyEditor<A>::OnNotify(CJWindow* window, int code)
{
    if (!window)
        return false;
    if (code == 1 && window == (CJWindow*)g_pObjectEditor) {
        CPropertyEditor* focused = m_pObjectEditor->GetFocusedPropertyEditor();
        // The selection is kept when this row itself has the focus; clearing it would disable the
        // buttons just as the user turns to them.
        if (!focused || focused == this)
            return false;
        // Focus on a row outside the slots matches no address, so the selection stays -1 and
        // SetEnabled below disables both buttons.
        m_nSelectedSlot = -1;
        uint32_t count = m_pTypedProperty->GetCount(m_pObject);
        for (uint32_t i = 0; i < count && m_nSelectedSlot == -1; ++i) {
            if (SlotAddress(m_pTypedProperty, m_pObject, i) == focused->GetObject()) {
                m_nSelectedSlot = int32_t(i);
                // Remembered so that the focus can return to the same property of a slot after a
                // change, and so that the add-new row can use it for the slot it appends.
                m_pFocusProperty = focused->GetProperty();
            }
        }
        SetEnabled(m_bEnabled != 0);
        return true;
    }
    // The -1 test also protects the casts to uint32_t below, which would turn -1 into 4294967295.
    if (code != 0 || m_nSelectedSlot == -1)
        return false;
    if (window == m_pDeleteButton) {
        DeleteSlot(m_pTypedProperty, m_pObject, uint32_t(m_nSelectedSlot));
        int32_t count = int32_t(m_pTypedProperty->GetCount(m_pObject));
        // The index is kept unless it fell off the end. Deleting slot 1 of 3 leaves 1, now the
        // former slot 2; deleting slot 2 of 3 leaves a count of 2, so the selection moves to 1. An
        // emptied array gives -1.
        if (count == 0)
            m_nSelectedSlot = -1;
        else if (m_nSelectedSlot >= count)
            m_nSelectedSlot = count - 1;
    } else if (window == m_pInsertButton) {
        InsertSlot(m_pTypedProperty, m_pObject, uint32_t(m_nSelectedSlot));
    } else {
        return false;
    }
    OnArrayChanged();
    // Nothing of this object may be touched after this call, hence the immediate return.
    RebuildAndFocus(m_pTypedProperty, m_pObject, m_pFocusProperty, m_nSelectedSlot);
    return true;
}

// The arguments are copies of the members, which stay valid when the refresh destroys this row. A
// null focusProperty falls back to the member, and that has to be read before the refresh.
template <class A>
void CTopArrayPropertyEditor<A>::RebuildAndFocus(const A* property, void* object, const CProperty* focusProperty,
                                                 int32_t slot)
{
    if (!focusProperty)
        focusProperty = m_pFocusProperty;
    RefreshObjectEditor();              // this row is gone now
    FocusSlot(property, object, focusProperty, slot);
}

// ---------------------------------------------------------------------------------------------
// The add-new row
// ---------------------------------------------------------------------------------------------

template <class A>
CAddNewElementPropertyEditor<A>::CAddNewElementPropertyEditor(CObjectEditor* editor, void* object, const A* property,
                                                              const CProperty* groupProperty,
                                                              CTopArrayPropertyEditor<A>* top)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property), m_pAddButton(nullptr),
      m_pTopEditor(top)
{
}

template <class A>
void CAddNewElementPropertyEditor<A>::CreateControls(bool enabled)
{
    CJString text;
    text.Format(kNewSlotText, ElementName(m_pTypedProperty));
    CJString lower;
    // Lowers the whole text, element name included, but only the letters A to Z: an element named
    // "Item" gives "<new item slot>".
    for (unsigned i = 0; i < text.GetLength(); ++i) {
        uint16_t c = text.GetAt(i);
        if (c >= 'A' && c <= 'Z')
            c = uint16_t(c + ('a' - 'A'));
        const char narrow[2] = { char(c), 0 };
        lower += narrow;
    }
    CJWindow* parent = GetParentWindow();
    m_pAddButton = new (__FILE__, __LINE__) CJButton(parent, lower);
    m_pAddButton->SetEnabled(enabled);
    parent->AddChild(m_pAddButton, ePlaceRightOfPrevious);
}

template <class A>
void CAddNewElementPropertyEditor<A>::SetEnabled(bool enabled)
{
    if (m_pAddButton)
        m_pAddButton->SetEnabled(enabled);
}

template <class A>
void CAddNewElementPropertyEditor<A>::OnArrayChanged()
{
}

template <class A>
bool CAddNewElementPropertyEditor<A>::OnNotify(CJWindow* window, int code)
{
    // The null test on window matters before CreateControls has run: m_pAddButton is null then,
    // and a null window would otherwise match it.
    if (!window || window != m_pAddButton || code != 0)
        return false;
    AppendSlot(m_pTypedProperty, m_pObject);
    OnArrayChanged();
    // All that FocusSlot needs is copied before the refresh, the top row's focus property
    // included. The count is read after the append, so going from 3 slots to 4 gives last = 3, the
    // new slot.
    const A* property = m_pTypedProperty;
    void* object = m_pObject;
    const CProperty* focusProperty = m_pTopEditor->GetFocusProperty();
    int32_t last = int32_t(property->GetCount(object)) - 1;
    m_pTopEditor->RefreshObjectEditor();    // this row is gone now
    FocusSlot(property, object, focusProperty, last);
    return true;
}

// The member templates are defined in this file, so other files link against these instantiations.
// A further array type needs its own pair here, plus overloads of the slot helpers and
// ElementName.
template class CTopArrayPropertyEditor<CObjectArrayProperty>;
template class CTopArrayPropertyEditor<CPropertyArrayProperty>;
template class CAddNewElementPropertyEditor<CObjectArrayProperty>;
template class CAddNewElementPropertyEditor<CPropertyArrayProperty>;
