// The row of the two text property types: one single-line edit box whose every change is written
// into the edited object at once.
#pragma once

#include "PropertyEditor.h"

class CJEdit;
class CJStringProperty;
class CPStringProperty;

template <class P>
class CTextPropertyEditor : public CPropertyEditor
{
public:
                        CTextPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                            const CProperty* groupProperty);

    void                CreateControls(bool enabled) override;
    // Code 1 from the box writes its whole text through the property's text reader, with the
    // localisation token check off (a half-typed token is no error).
    bool                OnNotify(CJWindow* window, int code) override;
    void                SetEnabled(bool enabled) override;
    void                UpdateFromValue() override;

    CJEdit*             GetEdit() const                             { return m_pEdit; }

private:
    CJString            ReadValueText() const;                      // a null text reads as empty

    const P*            m_pTypedProperty;       // the edited descriptor, typed
    CJEdit*             m_pEdit;                // null until CreateControls; a child of the page
};

extern template class CTextPropertyEditor<CPStringProperty>;
extern template class CTextPropertyEditor<CJStringProperty>;
