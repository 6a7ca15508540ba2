// The row of a class choice: a combo box offering "(none)" and every concrete class derived from
// the property's base class by display name. Cut, Copy, Paste and Delete move the class name
// through the text clipboard.
#pragma once

#include "PropertyEditor.h"

class CDynamicList;
class CJComboBox;
class CPClassInfoProperty;

class CPClassInfoPropertyEditor : public CPropertyEditor
{
public:
                        CPClassInfoPropertyEditor(CObjectEditor* editor, void* object, const CPClassInfoProperty* property,
                                                  const CProperty* groupProperty);
                        ~CPClassInfoPropertyEditor() override;

    void                CreateControls(bool enabled) override;
    bool                OnNotify(CJWindow* window, int code) override;     // stores the chosen class
    bool                Cut(bool testOnly) override;
    bool                Copy(bool testOnly) override;               // the full class name; false for null
    // The empty text clears the member; a name must be one of the offered classes.
    bool                Paste(bool testOnly) override;
    bool                Clear(bool testOnly) override;
    void                SetEnabled(bool enabled) override;
    void                UpdateFromValue() override;                 // selects the member's class

    CJComboBox*         GetCombo() const                            { return m_pCombo; }
    CDynamicList*       GetClassNames() const                       { return m_pClassNames; }
    CDynamicList*       GetDisplayNames() const                     { return m_pDisplayNames; }

private:
    // The member's entry: 0 for null, -1 for a class the row does not offer (nothing selected).
    int32_t             FindMemberEntry() const;
    void                SelectMember();

    const CPClassInfoProperty* m_pTypedProperty;
    CDynamicList*       m_pClassNames;          // "(none)", then the offered class names; owned
    CDynamicList*       m_pDisplayNames;        // beside it: what the combo box shows; owned
    int32_t             m_bEnabled;
    CJComboBox*         m_pCombo;               // a child of the page; null until CreateControls
};
