/*
 * Shows a class-choice property as a combo box and moves its value between the member, the
 * selection and the text clipboard. A factory registered during static initialisation creates the
 * row, and CreateControls then fills two parallel lists, display names and class names, in which
 * entry 0 means null. A choice goes from entry to class name to class record to member;
 * UpdateFromValue goes the other way, from the member to an entry.
 */
#include "ClassInfoPropertyEditor.h"

#include "ClassInfo.h"
#include "ClassInfoList.h"
#include "Clipboard.h"
#include "DynamicList.h"
#include "EditorRegistry.h"
#include "JComboBox.h"
#include "ObjectEditor.h"
#include "ObjectPointerProperty.h"

namespace {

const char kNone[] = "(none)";
const uint32_t kComboWidthUnits = 999999;

void CreateClassInfoRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                        const char* label)
{
    CPClassInfoPropertyEditor* row = new (__FILE__, __LINE__) CPClassInfoPropertyEditor(
        editor, object, static_cast<const CPClassInfoProperty*>(property), groupProperty);
    editor->AddPropertyEditor(row, label);
}

// The lambda runs for its side effect during static initialisation, so no other code has to name
// this row. The typeid key is also what the static_cast in CreateClassInfoRow relies on.
const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CPClassInfoProperty), &CreateClassInfoRow);
    return true;
}();

} // namespace

CPClassInfoPropertyEditor::CPClassInfoPropertyEditor(CObjectEditor* editor, void* object,
                                                     const CPClassInfoProperty* property,
                                                     const CProperty* groupProperty)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property),
      m_pClassNames(nullptr), m_pDisplayNames(nullptr), m_bEnabled(0), m_pCombo(nullptr)
{
}

CPClassInfoPropertyEditor::~CPClassInfoPropertyEditor()
{
    delete m_pDisplayNames;
    delete m_pClassNames;
}

void CPClassInfoPropertyEditor::CreateControls(bool enabled)
{
    m_bEnabled = enabled;
    m_pDisplayNames = new (__FILE__, __LINE__) CDynamicList();
    m_pClassNames = new (__FILE__, __LINE__) CDynamicList();
    // The two lists must grow together, since one index serves both.
    m_pDisplayNames->Add(kNone);
    m_pClassNames->Add(kNone);
    CClassInfo* base = m_pTypedProperty->GetBaseClass();
    const char* baseName = base ? base->GetShortName() : nullptr;
    CClassInfoList& classes = GetClassInfoList();
    for (uint32_t i = 0; i < classes.GetCount(); ++i) {
        CClassInfo* record = classes.GetAt(i);
        // Skipped records make entry numbers differ from class list indices. If records 0 to 3 are
        // abstract, offered, unrelated and offered, entry 1 is record 1 but entry 2 is record 3,
        // so a choice is resolved by name and not by index.
        if (!record || record->IsAbstract() || !record->IsKindOf(base))
            continue;
        CJString display;
        classes.GetDisplayNameAt(i, display, baseName);
        m_pDisplayNames->Add(display);
        m_pClassNames->Add(classes.GetNameAt(i));
    }
    CJWindow* parent = GetParentWindow();
    m_pCombo = new (__FILE__, __LINE__) CJComboBox(parent, m_pDisplayNames, kComboWidthUnits, nullptr);
    m_pCombo->SetEnabled(enabled);
    parent->AddChild(m_pCombo, ePlaceRightOfPrevious);
    SelectMember();
}

int32_t CPClassInfoPropertyEditor::FindMemberEntry() const
{
    // The lists hold only text, so names are compared; this relies on GetNameAt() in
    // CreateControls giving the same name as GetClassName().
    CClassInfo* record = m_pTypedProperty->GetClass(m_pObject);
    if (!record)
        return 0;
    // Only an offered class has an entry; the search skips "(none)".
    for (uint32_t i = 1; i < m_pClassNames->GetCount(); ++i)
        if (strcmp(m_pClassNames->GetName(i), record->GetClassName()) == 0)
            return int32_t(i);
    return -1;
}

// A member holding a class the row does not offer (read from a file) selects nothing: the
// program goes on and the user may choose an offered class.
void CPClassInfoPropertyEditor::SelectMember()
{
    if (m_pCombo)
        m_pCombo->SelectItem(FindMemberEntry(), 1);
}

bool CPClassInfoPropertyEditor::OnNotify(CJWindow* window, int code)
{
    if (!window || window != m_pCombo || code != 1)
        return false;
    int32_t entry = m_pCombo->GetSelectedItem();
    if (entry < 0 || uint32_t(entry) >= m_pClassNames->GetCount())
        return true;            // no selection: nothing changes
    CClassInfo* record = entry == 0 ? nullptr : GetClassInfoList().Find(m_pClassNames->GetName(uint32_t(entry)));
    m_pTypedProperty->Value<CClassInfo*>(m_pObject) = record;
    return true;
}

bool CPClassInfoPropertyEditor::Copy(bool testOnly)
{
    if (!m_pTypedProperty->GetClass(m_pObject))
        return false;
    if (!testOnly) {
        // An offered class is copied by its entry's name. With nothing selected (-1) or no combo
        // box, the member's own class name is used, so a class that is not offered can still be
        // copied. Entry 0 leaves the text empty, which Paste takes as null.
        int32_t entry = m_pCombo ? m_pCombo->GetSelectedItem() : -1;
        CJString text;
        if (entry > 0 && uint32_t(entry) < m_pClassNames->GetCount())
            text = m_pClassNames->GetName(uint32_t(entry));
        else if (entry != 0)
            text = m_pTypedProperty->GetClass(m_pObject)->GetClassName();
        GetClipboard().PutText(text);
    }
    return true;
}

bool CPClassInfoPropertyEditor::Clear(bool testOnly)
{
    if (!m_pTypedProperty->GetClass(m_pObject))
        return false;
    if (!testOnly) {
        m_pTypedProperty->Value<CClassInfo*>(m_pObject) = nullptr;
        if (m_pCombo)
            m_pCombo->SelectItem(0, 1);
    }
    return true;
}

bool CPClassInfoPropertyEditor::Cut(bool testOnly)
{
    // Copy fails on a null member before touching the clipboard. Clear tests the same condition,
    // so its result needs no check.
    if (!Copy(testOnly))
        return false;
    Clear(testOnly);
    return true;
}

bool CPClassInfoPropertyEditor::Paste(bool testOnly)
{
    CJString text;
    if (!GetClipboard().GetText(text))
        return false;
    CClassInfo* record = nullptr;
    if (text.IsNotEmpty()) {
        record = GetClassInfoList().Find(text.GetText());
        // Only what the combo box offers: another class would select nothing.
        CClassInfo* base = m_pTypedProperty->GetBaseClass();
        if (!record || record->IsAbstract() || !record->IsKindOf(base))
            return false;
    }
    // Comes after the checks, so that a test gives their verdict without changing the member.
    if (testOnly)
        return true;
    if (!record) {
        m_pTypedProperty->Value<CClassInfo*>(m_pObject) = nullptr;
        if (m_pCombo)
            m_pCombo->SelectItem(0, 1);
        return true;
    }
    // ReadText sets the member from the name; the record found above served only as a check.
    // SelectMember reads the member back, so it has to come second.
    m_pTypedProperty->ReadText(m_pObject, text, nullptr);
    SelectMember();
    return true;
}

void CPClassInfoPropertyEditor::SetEnabled(bool enabled)
{
    if (m_pCombo)
        m_pCombo->SetEnabled(enabled);
}

void CPClassInfoPropertyEditor::UpdateFromValue()
{
    SelectMember();
}
