/*
 * Edits a bit vector property as a column of check boxes, one for each item of the list that names
 * the bits. CreateControls fills m_Boxes and m_EditButtons in step, so one index stands for the
 * box, its button and the bit. A click reaches OnNotify, which writes the bit straight into the
 * object.
 */
#include "BitVectorPropertyEditor.h"

#include "EditorRegistry.h"
#include "JButton.h"
#include "JCheckBox.h"
#include "ObjectEditor.h"
#include "ValueProperties.h"
#include "VirtualArray.h"

namespace {

void CreateBitVectorEditor(const CProperty* property, CObjectEditor* editor, void* object,
                           const CProperty* groupProperty, const char* label)
{
    CBitVectorPropertyEditor* row = new (__FILE__, __LINE__) CBitVectorPropertyEditor(
        editor, object, static_cast<const CBitVectorProperty*>(property), groupProperty);
    editor->AddPropertyEditor(row, label);
}

// The lambda runs during static initialization and ties the factory to the property's type.
const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CBitVectorProperty), &CreateBitVectorEditor);
    return true;
}();

} // namespace

CBitVectorPropertyEditor::CBitVectorPropertyEditor(CObjectEditor* editor, void* object,
                                                   const CBitVectorProperty* property,
                                                   const CProperty* groupProperty)
    : CPropertyEditor(editor, object, property, groupProperty), m_pBitVector(property), m_Count(0)
{
}

void CBitVectorPropertyEditor::CreateControls(bool enabled)
{
    CVirtualArray* names = m_pBitVector->GetNames();
    // Without a names list there are no boxes, and the loops of the other methods do nothing.
    m_Count = names ? names->GetCount() : 0;
    bool withEditButtons = names && names->IsFileBacked() && m_pProperty->GetEditMode() == PROPERTY_SUMMARY;
    CJWindow* parent = GetParentWindow();
    for (uint32_t i = 0; i < m_Count; ++i) {
        CJCheckBox* box = new (__FILE__, __LINE__) CJCheckBox(parent, names->GetNameString(i));
        box->SetEnabled(enabled);
        // Later boxes are placed below the box before them by name, since the previous child may
        // be an Edit button.
        if (i == 0)
            parent->AddChild(box, ePlaceRightOfPrevious);
        else
            parent->AddChild(box, ePlaceBelow, m_Boxes[i - 1]);
        m_Boxes.Add(box);
        CJButton* button = nullptr;
        if (withEditButtons) {
            button = new (__FILE__, __LINE__) CJButton(parent, "Edit");
            parent->AddChild(button, ePlaceRightOfPrevious);
        }
        // Null is added too, to keep the indices of both arrays equal.
        m_EditButtons.Add(button);
    }
    UpdateFromValue();
}

void CBitVectorPropertyEditor::UpdateFromValue()
{
    for (uint32_t i = 0; i < m_Boxes.GetCount(); ++i)
        m_Boxes[i]->SetChecked(m_pBitVector->GetBit(m_pObject, i) ? 1 : 0);
}

bool CBitVectorPropertyEditor::OnNotify(CJWindow* window, int code)
{
    if (code != 0)
        return false;
    for (uint32_t i = 0; i < m_Boxes.GetCount(); ++i) {
        // The null test keeps a null window from matching a row without a button.
        if (window && window == m_EditButtons[i]) {
            if (CObject* item = m_pBitVector->GetNames()->GetObject(i))
                EditObject(item, item);
            return true;
        }
        if (window == m_Boxes[i]) {
            if (m_Boxes[i]->IsChecked())
                m_pBitVector->SetBit(m_pObject, i);
            else
                m_pBitVector->ClearBit(m_pObject, i);
            return true;
        }
    }
    return false;
}

void CBitVectorPropertyEditor::SetEnabled(bool enabled)
{
    for (uint32_t i = 0; i < m_Boxes.GetCount(); ++i)
        m_Boxes[i]->SetEnabled(enabled);
}

void CBitVectorPropertyEditor::EnableByMask(uint32_t mask)
{
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined. Mask
    // 5 enables boxes 0 and 2; boxes from 32 on are disabled.
    for (uint32_t i = 0; i < m_Boxes.GetCount(); ++i)
        m_Boxes[i]->SetEnabled(i < 32 && (mask >> i) & 1);
}
