// The rows an array adds around its slots: a top row with the count and the buttons that delete
// the selected slot or insert one before it, and a last row whose button appends a slot. Every
// change rebuilds the object editor and puts the focus back on the slot it concerns.
#pragma once

#include "PropertyEditor.h"

class CJButton;
class CJStatic;
class CObjectArrayProperty;
class CPropertyArrayProperty;

template <class A>
class CTopArrayPropertyEditor : public CPropertyEditor
{
public:
                        CTopArrayPropertyEditor(CObjectEditor* editor, void* object, const A* property,
                                                const CProperty* groupProperty, const CProperty* focusProperty);

    void                CreateControls(bool enabled) override;
    // The focus-change notice selects the slot whose row has the focus; Delete and Insert act on it.
    bool                OnNotify(CJWindow* window, int code) override;
    void                SetEnabled(bool enabled) override;
    void                UpdateFromValue() override;                 // the count label's text
    virtual void        OnArrayChanged();                           // after every change, before the rebuild

    // Rebuilds the editor, then focuses the focus property's row of the slot (the add-new row for
    // slot -1). Every argument is read first: this row is gone once the editor is rebuilt.
    void                RebuildAndFocus(const A* property, void* object, const CProperty* focusProperty, int32_t slot);

    const CProperty*    GetFocusProperty() const                    { return m_pFocusProperty; }
    int32_t             GetSelectedSlot() const                     { return m_nSelectedSlot; }
    CJStatic*           GetCountLabel() const                       { return m_pCountLabel; }
    CJButton*           GetDeleteButton() const                     { return m_pDeleteButton; }
    CJButton*           GetInsertButton() const                     { return m_pInsertButton; }

private:
    const A*            m_pTypedProperty;       // the edited array's descriptor
    const CProperty*    m_pFocusProperty;       // whose row gets the focus after a change
    CJStatic*           m_pCountLabel;
    CJButton*           m_pDeleteButton;        // "&Del&ete Slot"
    CJButton*           m_pInsertButton;        // "&Ins& Slot Before"
    int32_t             m_bEnabled;             // the row's enabled state as last set
    int32_t             m_nSelectedSlot;        // -1: none
};

template <class A>
class CAddNewElementPropertyEditor : public CPropertyEditor
{
public:
                        CAddNewElementPropertyEditor(CObjectEditor* editor, void* object, const A* property,
                                                     const CProperty* groupProperty, CTopArrayPropertyEditor<A>* top);

    void                CreateControls(bool enabled) override;
    bool                OnNotify(CJWindow* window, int code) override;     // the button appends a slot
    void                SetEnabled(bool enabled) override;
    void                UpdateFromValue() override                  {}
    virtual void        OnArrayChanged();

    CJButton*           GetAddButton() const                        { return m_pAddButton; }

private:
    const A*            m_pTypedProperty;
    CJButton*           m_pAddButton;           // "<new %s slot>"
    CTopArrayPropertyEditor<A>* m_pTopEditor;   // the top row of the same array; never null
};

extern template class CTopArrayPropertyEditor<CObjectArrayProperty>;
extern template class CTopArrayPropertyEditor<CPropertyArrayProperty>;
extern template class CAddNewElementPropertyEditor<CObjectArrayProperty>;
extern template class CAddNewElementPropertyEditor<CPropertyArrayProperty>;
