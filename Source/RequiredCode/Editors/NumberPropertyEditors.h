// Rows of the number and yes/no property types: a number field with arrows (and, for a property
// with named values, a radio choice per name plus one for a typed number) and a check box. Every
// change goes into the edited object at once.
#pragma once

#include "ArrayPOD.h"
#include "JSpin.h"
#include "PropertyEditor.h"
#include "PropertyTypes.h"

class CJCheckBox;
class CJStatic;

// A number field of whole numbers. Its text is always an exact integer, and a step adds a whole
// number (at least 1) in 64-bit arithmetic, kept to the whole-number limits: a float field would
// show 1000000 as "1e+06" and lose exactness beyond 16777216.
class CIntegerSpin : public CJSpin
{
public:
    explicit            CIntegerSpin(CJWindow* parent, const char* sizingText = "19999");

    void                ChangeValue(float delta) override;
    // Equal limits: none. The float limits of the field are set to match.
    void                SetIntegerRange(long long minimum, long long maximum);
    // What the member can hold at all: a step never leaves it (with the error sound), limits or not.
    void                SetValueRange(long long minimum, long long maximum);

    long long           GetIntegerMinimum() const               { return m_IntegerMinimum; }
    long long           GetIntegerMaximum() const               { return m_IntegerMaximum; }

private:
    long long           m_IntegerMinimum;
    long long           m_IntegerMaximum;       // equal to the minimum: no limits
    long long           m_ValueMinimum;
    long long           m_ValueMaximum;
};

template <class P>
class CNumberSpinPropertyEditor : public CPropertyEditor
{
public:
    typedef typename P::ValueType Value;

                        CNumberSpinPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                                  const CProperty* groupProperty);
                        ~CNumberSpinPropertyEditor() override;

    void                CreateControls(bool enabled) override;
    // Code 1 from the field stores its number; code 0 from a choice stores what it stands for.
    bool                OnNotify(CJWindow* window, int code) override;
    void                SetEnabled(bool enabled) override;          // the field only
    void                UpdateFromValue() override;
    // Limits in shown units for the field and its arrows, with a step of 0.1. Nothing calls it.
    virtual void        SetRange(float minimum, float maximum);
    virtual void        OnValueChanged();                           // after every stored number; nothing

    CJSpin*             GetSpin() const                             { return m_pSpin; }
    CJCheckBox*         GetCustomValueBox() const                   { return m_pCustomValueBox; }
    CJCheckBox*         GetNamedValueBox(uint32_t index) const      { return m_NamedValueBoxes[index]; }
    uint32_t            GetNamedValueBoxCount() const               { return m_NamedValueBoxes.GetCount(); }
    CJStatic*           GetUnitsLabel() const                       { return m_pUnitsLabel; }

private:
    void                ShowValue(Value value);                     // the field shows it in display units
    void                StoreFromField();
    uint32_t            NamedCount() const;

    const P*            m_pTypedProperty;       // the edited descriptor, typed
    CJSpin*             m_pSpin;                // a CIntegerSpin for the whole-number types
    CJCheckBox*         m_pCustomValueBox;      // leads the radio group; null without named values
    CArrayPOD<CJCheckBox*> m_NamedValueBoxes;   // one per named value in list order; children of the page
    CJStatic*           m_pUnitsLabel;          // without named values only (also when empty)
};

template <class P>
class CCheckBoxPropertyEditor : public CPropertyEditor
{
public:
                        CCheckBoxPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                                const CProperty* groupProperty);

    void                CreateControls(bool enabled) override;
    // A click stores the state (through the setter when there is one); when the member then
    // disagrees with the box, the whole editor is rebuilt and this row is gone.
    bool                OnNotify(CJWindow* window, int code) override;
    void                SetEnabled(bool enabled) override;          // the box and the name label
    void                UpdateFromValue() override;

    CJCheckBox*         GetCheckBox() const                         { return m_pCheckBox; }

private:
    bool                IsMemberSet() const;

    const P*            m_pTypedProperty;
    CJCheckBox*         m_pCheckBox;
};

extern template class CNumberSpinPropertyEditor<CTemplateValueProperty<float, CStringFloatConverter>>;
extern template class CNumberSpinPropertyEditor<CTemplateValueProperty<double, CStringFloatConverter>>;
extern template class CNumberSpinPropertyEditor<CTemplateValueProperty<long long, CStringSLongLongConverter>>;
extern template class CNumberSpinPropertyEditor<CUintProperty>;
extern template class CNumberSpinPropertyEditor<CIntProperty>;
extern template class CNumberSpinPropertyEditor<CLongProperty>;
extern template class CCheckBoxPropertyEditor<CBoolProperty>;
extern template class CCheckBoxPropertyEditor<CBitProperty>;
