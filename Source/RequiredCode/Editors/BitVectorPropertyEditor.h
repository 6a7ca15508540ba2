// The row of a set of flags: one check box per name of the flags' list, each bound to its bit.
#pragma once

#include "ArrayPOD.h"
#include "PropertyEditor.h"

class CBitVectorProperty;
class CJButton;
class CJCheckBox;

class CBitVectorPropertyEditor : public CPropertyEditor
{
public:
                        CBitVectorPropertyEditor(CObjectEditor* editor, void* object, const CBitVectorProperty* property,
                                                 const CProperty* groupProperty);

    void                CreateControls(bool enabled) override;
    bool                OnNotify(CJWindow* window, int code) override;     // a box toggled its bit
    bool                SupportsClipboard() override                { return true; }
    void                SetEnabled(bool enabled) override;
    void                UpdateFromValue() override;
    void                EnableByMask(uint32_t mask);                // box i enabled exactly when bit i is set
    CJCheckBox*         GetCheckBox(uint32_t index) const           { return m_Boxes[index]; }
    uint32_t            GetCheckBoxCount() const                    { return m_Boxes.GetCount(); }

private:
    const CBitVectorProperty* m_pBitVector;     // the edited descriptor, typed
    uint32_t            m_Count;                // names when the controls were made
    CArrayPOD<CJCheckBox*> m_Boxes;             // box i stands for bit i; children of the page
    CArrayPOD<CJButton*> m_EditButtons;         // one per box, null without "Edit" buttons
};
