/*
 * Provides the editor rows for numbers and for on/off members. A traits template hides how the
 * number properties differ, so that one row template serves six of them, and a second template
 * serves the two check box kinds. Rows show a number as the property's formula displays it and
 * store it by handing the shown text back to the property. Whole-number rows use CIntegerSpin,
 * which calculates in 64-bit integers instead of float. A property with named values also gets a
 * group of check boxes, and the row keeps the boxes, the field and the member in step.
 */
#include "NumberPropertyEditors.h"

#include "EditorRegistry.h"
#include "GamePlugIn.h"
#include "JCheckBox.h"
#include "JEdit.h"
#include "JStatic.h"
#include "Message.h"
#include "ObjectEditor.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>

#include <type_traits>

namespace {

// Called by CIntegerSpin::ChangeValue when a limit cuts a value back.
void PlayErrorSound()
{
    CPlaySoundMessage message("Player Error.wav");
    GetGamePlugInList().Broadcast(&message);
}

// The text of a window's value in 8 bits, for the C parsers.
void NarrowText(const CJString& text, char* out, unsigned size)
{
    // Longer text is cut to leave room for the terminator. The size must be at least 1, because 0
    // minus 1 wraps to a huge unsigned number.
    const unsigned length = text.GetLength() < size - 1 ? text.GetLength() : size - 1;
    for (unsigned i = 0; i < length; ++i)
        out[i] = char(text.GetAt(i) & 0xFF);
    out[length] = 0;
}

// What differs between the six number rows: whether the shown number is whole, the named values
// and the shown number of a stored value.
template <class P> struct TSpinRowTraits;

// Serves the float, double and long long properties. SShownWhole exists beside SShown because a
// double holds whole numbers exactly only up to 2^53: 9007199254740993 would come out as
// 9007199254740992. The lowest and highest values are used just by whole rows, so they do not
// limit a float or double.
template <class T, class TConverter>
struct TSpinRowTraits<CTemplateValueProperty<T, TConverter>>
{
    typedef CTemplateValueProperty<T, TConverter> P;
    static const bool kWhole = std::is_integral<T>::value;
    static CTypedDynamicList<T>* SNamed(const P* p)            { return p->GetNamedValues(); }
    static double   SShown(const P* p, T value)                 { return double(float(p->GetFormula()->ToDisplay(value))); }
    static long long SShownWhole(const P* p, T value)           { return (long long)p->GetFormula()->ToDisplay(value); }
    static long long SLowest()                                  { return INT64_MIN; }
    static long long SHighest()                                 { return INT64_MAX; }
};

template <>
struct TSpinRowTraits<CUintProperty>
{
    static const bool kWhole = true;
    static CTypedDynamicList<uint32_t>* SNamed(const CUintProperty* p) { return p->GetNamedValues(); }
    static double   SShown(const CUintProperty* p, uint32_t value)  { return double(p->GetFormula()->ToDisplay(value)); }
    static long long SShownWhole(const CUintProperty* p, uint32_t value) { return (long long)p->GetFormula()->ToDisplay(value); }
    // These bounds stop the spin at 0 and 4294967295, so that it cannot step to a number the
    // 32-bit member has no room for.
    static long long SLowest()                                  { return 0; }
    static long long SHighest()                                 { return UINT32_MAX; }
};

template <>
struct TSpinRowTraits<CIntProperty>
{
    static const bool kWhole = true;
    // With no named values the row takes its plain form: the spin followed by a units label.
    static CTypedDynamicList<int32_t>* SNamed(const CIntProperty*)   { return nullptr; }
    static double   SShown(const CIntProperty* p, int32_t value)    { return double(p->GetFormula()->ToDisplay(value)); }
    static long long SShownWhole(const CIntProperty* p, int32_t value) { return (long long)p->GetFormula()->ToDisplay(value); }
    static long long SLowest()                                  { return INT32_MIN; }
    static long long SHighest()                                 { return INT32_MAX; }
};

// Inheriting works because a CLongProperty pointer converts to a CIntProperty pointer, which is
// what these functions take.
template <>
struct TSpinRowTraits<CLongProperty> : TSpinRowTraits<CIntProperty> {};

// Two overloads give both property types one question to answer, so the check box template needs
// no traits of its own.
inline bool IsMemberSet(const CBoolProperty* property, const void* object)  { return property->GetValue(object) != 0; }
inline bool IsMemberSet(const CBitProperty* property, const void* object)   { return property->IsSet(object); }

// The cast is unchecked, so a registration must pair a property's typeid with the instantiation
// for that same type.
template <class P>
void CreateSpinRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                   const char* label)
{
    CNumberSpinPropertyEditor<P>* row = new (__FILE__, __LINE__) CNumberSpinPropertyEditor<P>(
        editor, object, static_cast<const P*>(property), groupProperty);
    editor->AddPropertyEditor(row, label);
}

template <class P>
void CreateCheckBoxRow(const CProperty* property, CObjectEditor* editor, void* object, const CProperty* groupProperty,
                       const char* label)
{
    CCheckBoxPropertyEditor<P>* row = new (__FILE__, __LINE__) CCheckBoxPropertyEditor<P>(
        editor, object, static_cast<const P*>(property), groupProperty);
    editor->AddPropertyEditor(row, label);
}

const bool s_Registered = [] {
    RegisterPropertyEditorFactory(typeid(CFloatProperty), &CreateSpinRow<CFloatProperty>);
    RegisterPropertyEditorFactory(typeid(CDoubleProperty), &CreateSpinRow<CDoubleProperty>);
    RegisterPropertyEditorFactory(typeid(CLongLongProperty), &CreateSpinRow<CLongLongProperty>);
    RegisterPropertyEditorFactory(typeid(CUintProperty), &CreateSpinRow<CUintProperty>);
    RegisterPropertyEditorFactory(typeid(CIntProperty), &CreateSpinRow<CIntProperty>);
    RegisterPropertyEditorFactory(typeid(CLongProperty), &CreateSpinRow<CLongProperty>);
    RegisterPropertyEditorFactory(typeid(CBoolProperty), &CreateCheckBoxRow<CBoolProperty>);
    RegisterPropertyEditorFactory(typeid(CBitProperty), &CreateCheckBoxRow<CBitProperty>);
    return true;
}();

} // namespace

// ---------------------------------------------------------------------------------------------
// CIntegerSpin
// ---------------------------------------------------------------------------------------------

CIntegerSpin::CIntegerSpin(CJWindow* parent, const char* sizingText)
    : CJSpin(parent, "", sizingText), m_IntegerMinimum(0), m_IntegerMaximum(0), m_ValueMinimum(INT64_MIN), m_ValueMaximum(INT64_MAX)
{
}

// These are the limits of the stored type. ChangeValue falls back on them when no explicit range
// is set.
void CIntegerSpin::SetValueRange(long long minimum, long long maximum)
{
    m_ValueMinimum = minimum;
    m_ValueMaximum = maximum;
}

void CIntegerSpin::SetIntegerRange(long long minimum, long long maximum)
{
    // Equal limits stand for no range and are stored as 0 and 0, so 5 and 5 do not pin the value
    // to 5.
    if (minimum == maximum)
        minimum = maximum = 0;
    m_IntegerMinimum = minimum;
    m_IntegerMaximum = maximum;
    // The base spin and the edit field take float copies, which can be rounded: 16777217 becomes
    // 16777216. ChangeValue therefore clamps with the integer members.
    m_Minimum = GetEdit()->m_MinimumValue = float(minimum);
    m_Maximum = GetEdit()->m_MaximumValue = float(maximum);
}

// Works from the text in the field, so a number typed but not yet stored is the starting point.
// Text without a leading number counts as 0. With "10" in the field a delta of 2.6 rounds to 3 and
// gives 13.
void CIntegerSpin::ChangeValue(float delta)
{
    char text[64];
    NarrowText(GetEdit()->GetText(), text, sizeof(text));
    long long value = strtoll(text, nullptr, 10);
    long long step = 0;
    // Converting a double beyond the range of long long is undefined, hence the cut-off at 9.2e18,
    // just under 2^63. An infinite delta skips this block and moves by one below.
    if (isfinite(delta)) {
        double rounded = nearbyint(double(delta));
        step = rounded >= 9.2e18 ? INT64_MAX : rounded <= -9.2e18 ? INT64_MIN : (long long)rounded;
    }
    // A small delta must still move the number: 0.4 rounds to 0 and becomes a step of 1, and -0.4
    // becomes -1.
    if (step == 0 && delta != 0.0f)
        step = delta > 0.0f ? 1 : -1;
    // On overflow the sum has wrapped, so it is replaced by the end of the range that the step was
    // heading for.
    if (__builtin_add_overflow(value, step, &value))
        value = step > 0 ? INT64_MAX : INT64_MIN;
    long long minimum = m_ValueMinimum;
    long long maximum = m_ValueMaximum;
    // An explicit range replaces the type's limits, and an equal pair means that none was set.
    if (m_IntegerMinimum != m_IntegerMaximum) {
        minimum = m_IntegerMinimum;
        maximum = m_IntegerMaximum;
    }
    if (value < minimum) {
        PlayErrorSound();
        value = minimum;
    }
    if (value > maximum) {
        PlayErrorSound();
        value = maximum;
    }
    // Formatting the integer keeps all its digits. The text is set before the notification,
    // because the row stores whatever the field shows at that moment.
    CJString shown;
    shown.Format("%lld", value);
    GetEdit()->SetText(shown);
    OnValueChanged();
}

// ---------------------------------------------------------------------------------------------
// CNumberSpinPropertyEditor
// ---------------------------------------------------------------------------------------------

template <class P>
CNumberSpinPropertyEditor<P>::CNumberSpinPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                                        const CProperty* groupProperty)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property), m_pSpin(nullptr),
      m_pCustomValueBox(nullptr), m_pUnitsLabel(nullptr)
{
}

template <class P>
CNumberSpinPropertyEditor<P>::~CNumberSpinPropertyEditor()
{
    m_NamedValueBoxes.FreeMemory();
}

template <class P>
uint32_t CNumberSpinPropertyEditor<P>::NamedCount() const
{
    CTypedDynamicList<Value>* named = TSpinRowTraits<P>::SNamed(m_pTypedProperty);
    return named ? named->GetCount() : 0;
}

// Whole rows format a 64-bit integer, so large values keep their digits, while the others go
// through float. The spin must exist already, as it is not tested here.
template <class P>
void CNumberSpinPropertyEditor<P>::ShowValue(Value value)
{
    CJString text;
    if (TSpinRowTraits<P>::kWhole)
        text.Format("%lld", TSpinRowTraits<P>::SShownWhole(m_pTypedProperty, value));
    else
        text.AppendFloat(float(TSpinRowTraits<P>::SShown(m_pTypedProperty, value)), 0, 0, 0);
    m_pSpin->SetText(text);
}

// The way back from ShowValue: the property itself turns the shown text into a stored value.
template <class P>
void CNumberSpinPropertyEditor<P>::StoreFromField()
{
    m_pTypedProperty->SetValueFromFormulaText(m_pObject, m_pSpin->GetText());
}

template <class P>
void CNumberSpinPropertyEditor<P>::CreateControls(bool enabled)
{
    typedef TSpinRowTraits<P> Traits;
    // The array is emptied because UpdateFromValue and OnNotify match boxes to named values by
    // position, and boxes left from an earlier call would shift that numbering.
    m_pCustomValueBox = nullptr;
    m_NamedValueBoxes.SetCount(0);
    CJWindow* parent = GetParentWindow();
    // This choice is what makes the later static casts to CIntegerSpin valid, both here and in
    // SetRange. They are guarded by the same kWhole.
    m_pSpin = Traits::kWhole ? new (__FILE__, __LINE__) CIntegerSpin(parent)
                             : new (__FILE__, __LINE__) CJSpin(parent);

    float step = float(m_pTypedProperty->GetStep());
    // A property without a step gets 0.5. In a whole row a delta of 0.5 still moves by one, by the
    // rule in ChangeValue.
    if (step == 0.0f)
        step = 0.5f;
    // Equal limits mean none, as they do for the property types.
    const Value minimum = m_pTypedProperty->GetMin();
    const Value maximum = m_pTypedProperty->GetMax();
    const bool limited = minimum != maximum;
    // The limits go through the formula because the user sees shown numbers: if it multiplies by
    // 100, stored limits 0 and 1 become 0 and 100. Two zeros mean no limit.
    m_pSpin->m_Minimum = m_pSpin->GetEdit()->m_MinimumValue = limited ? float(Traits::SShown(m_pTypedProperty, minimum)) : 0.0f;
    m_pSpin->m_Maximum = m_pSpin->GetEdit()->m_MaximumValue = limited ? float(Traits::SShown(m_pTypedProperty, maximum)) : 0.0f;
    if (Traits::kWhole)
        static_cast<CIntegerSpin*>(m_pSpin)->SetValueRange(Traits::SLowest(), Traits::SHighest());
    // Sets the limits again from exact integers, as the floats above may have been rounded.
    if (Traits::kWhole && limited)
        static_cast<CIntegerSpin*>(m_pSpin)->SetIntegerRange(Traits::SShownWhole(m_pTypedProperty, minimum),
                                                             Traits::SShownWhole(m_pTypedProperty, maximum));
    m_pSpin->m_Step = step;
    m_pSpin->SetEnabled(enabled);

    CTypedDynamicList<Value>* named = Traits::SNamed(m_pTypedProperty);
    if (named && named->GetCount()) {
        const char* units = m_pProperty->GetSecondText();
        const bool hasUnits = *units != 0;
        // This box stands for "a typed number" and is made first, because the named boxes are
        // given it as their group. Other methods check one box and leave clearing the rest to the
        // group.
        m_pCustomValueBox = new (__FILE__, __LINE__) CJCheckBox(parent, CJString(units), nullptr);
        m_pCustomValueBox->SetEnabled(enabled);
        for (uint32_t i = 0; i < named->GetCount(); ++i) {
            CJCheckBox* box = new (__FILE__, __LINE__) CJCheckBox(parent, named->GetNameString(i), m_pCustomValueBox);
            box->SetEnabled(enabled);
            m_NamedValueBoxes.Add(box);
        }
        // Placement differs from the order of creation. Without units the unlabelled box and the
        // spin come first and the named values follow. With units the named values come first,
        // then the box captioned with the units and its spin.
        if (!hasUnits) {
            parent->AddChild(m_pCustomValueBox, ePlaceRightOfPrevious);
            parent->AddChild(m_pSpin, ePlaceRightOfPrevious);
        }
        for (uint32_t i = 0; i < m_NamedValueBoxes.GetCount(); ++i)
            parent->AddChild(m_NamedValueBoxes[i], ePlaceRightOfPrevious);
        if (hasUnits) {
            parent->AddChild(m_pCustomValueBox, ePlaceRightOfPrevious);
            parent->AddChild(m_pSpin, ePlaceRightOfPrevious);
        }
    } else {
        parent->AddChild(m_pSpin, ePlaceRightOfPrevious);
        m_pUnitsLabel = new (__FILE__, __LINE__) CJStatic(parent, CJString(m_pProperty->GetSecondText()));
        parent->AddChild(m_pUnitsLabel, ePlaceRightOfPrevious);
    }
    // Comes last because it checks a box and fills the field, so both must exist.
    UpdateFromValue();
}

template <class P>
void CNumberSpinPropertyEditor<P>::UpdateFromValue()
{
    const Value value = m_pTypedProperty->GetValue(m_pObject);
    CTypedDynamicList<Value>* named = m_pCustomValueBox ? TSpinRowTraits<P>::SNamed(m_pTypedProperty) : nullptr;
    // A named value checks its own box and empties the field. The position in the list is also the
    // position in the box array. Without a named match the index is -1 and the number is shown.
    int32_t index = named ? named->FindValue(value) : -1;
    if (index >= 0 && uint32_t(index) < m_NamedValueBoxes.GetCount()) {
        m_NamedValueBoxes[uint32_t(index)]->SetChecked(1);
        m_pSpin->SetText(CJString());
        return;
    }
    if (m_pCustomValueBox)
        m_pCustomValueBox->SetChecked(1);
    ShowValue(value);
}

template <class P>
bool CNumberSpinPropertyEditor<P>::OnNotify(CJWindow* window, int code)
{
    if (!window)
        return false;
    if (window == m_pSpin && code == 1) {
        // A typed or spun number is stored at once. The custom box is then checked, since a number
        // in the field means no named value is chosen.
        StoreFromField();
        if (m_pCustomValueBox)
            m_pCustomValueBox->SetChecked(1);
        OnValueChanged();
        return true;
    }
    // Past this point the row has named values, because the custom box is made just for a list
    // that is not empty. That is why the loop below uses the list without a null test.
    if (!m_pCustomValueBox || code != 0)
        return false;
    CTypedDynamicList<Value>* named = TSpinRowTraits<P>::SNamed(m_pTypedProperty);
    if (window == m_pCustomValueBox) {
        // Choosing the custom box has to move the member off its named value, or the next
        // UpdateFromValue would check the named box again. If the default is -1, named
        // "Unlimited", and the minimum is 0, the field shows 0 and 0 is stored.
        m_pTypedProperty->SetToDefault(m_pObject);
        const Value value = m_pTypedProperty->GetValue(m_pObject);
        if (!named || named->FindValue(value) < 0) {
            ShowValue(value);
        } else {
            // A named default is not a typed number: the member goes to the lowest one instead.
            ShowValue(m_pTypedProperty->GetMin());
            StoreFromField();
        }
        return true;
    }
    for (uint32_t i = 0; i < m_NamedValueBoxes.GetCount(); ++i) {
        if (window == m_NamedValueBoxes[i]) {
            m_pSpin->SetText(CJString());
            m_pTypedProperty->SetValue(m_pObject, named->GetValue(i));
            return true;
        }
    }
    return false;
}

// The spin alone follows. The check boxes keep the state that CreateControls gave them.
template <class P>
void CNumberSpinPropertyEditor<P>::SetEnabled(bool enabled)
{
    if (m_pSpin)
        m_pSpin->SetEnabled(enabled);
}

template <class P>
void CNumberSpinPropertyEditor<P>::SetRange(float minimum, float maximum)
{
    if (TSpinRowTraits<P>::kWhole)
        static_cast<CIntegerSpin*>(m_pSpin)->SetIntegerRange(llroundf(minimum), llroundf(maximum));
    m_pSpin->m_Minimum = m_pSpin->GetEdit()->m_MinimumValue = minimum;
    m_pSpin->m_Maximum = m_pSpin->GetEdit()->m_MaximumValue = maximum;
    m_pSpin->m_Step = 0.1f;
}

// An empty hook that OnNotify calls once a number from the spin is in the member.
template <class P>
void CNumberSpinPropertyEditor<P>::OnValueChanged()
{
}

// The member bodies are in this source file, so code elsewhere can link just to the types
// instantiated here. A further number type needs traits, a registration and a line in this list.
template class CNumberSpinPropertyEditor<CTemplateValueProperty<float, CStringFloatConverter>>;
template class CNumberSpinPropertyEditor<CTemplateValueProperty<double, CStringFloatConverter>>;
template class CNumberSpinPropertyEditor<CTemplateValueProperty<long long, CStringSLongLongConverter>>;
template class CNumberSpinPropertyEditor<CUintProperty>;
template class CNumberSpinPropertyEditor<CIntProperty>;
template class CNumberSpinPropertyEditor<CLongProperty>;

// ---------------------------------------------------------------------------------------------
// CCheckBoxPropertyEditor
// ---------------------------------------------------------------------------------------------

template <class P>
CCheckBoxPropertyEditor<P>::CCheckBoxPropertyEditor(CObjectEditor* editor, void* object, const P* property,
                                                    const CProperty* groupProperty)
    : CPropertyEditor(editor, object, property, groupProperty), m_pTypedProperty(property), m_pCheckBox(nullptr)
{
}

template <class P>
bool CCheckBoxPropertyEditor<P>::IsMemberSet() const
{
    // The leading :: is required: inside the class the plain name finds this method, which hides
    // the free functions.
    return ::IsMemberSet(m_pTypedProperty, m_pObject);
}

template <class P>
void CCheckBoxPropertyEditor<P>::CreateControls(bool enabled)
{
    CJWindow* parent = GetParentWindow();
    m_pCheckBox = new (__FILE__, __LINE__) CJCheckBox(parent, CJString(), nullptr);
    m_pCheckBox->SetChecked(IsMemberSet() ? 1 : 0);
    m_pCheckBox->SetEnabled(enabled);
    parent->AddChild(m_pCheckBox, ePlaceRightOfPreviousCentered);
}

template <class P>
bool CCheckBoxPropertyEditor<P>::OnNotify(CJWindow* window, int code)
{
    if (!window || window != m_pCheckBox || code != 0)
        return false;
    const bool checked = m_pCheckBox->IsChecked() != 0;
    m_pTypedProperty->SetValue(m_pObject, checked ? 1u : 0u);   // the setter when there is one
    // The property's setter may refuse or alter the value. If the box was checked but the member
    // still reads 0, the whole editor is rebuilt to show the true state. Nothing of the row may be
    // used after that, so a constant is returned.
    if ((m_pCheckBox->IsChecked() != 0) != IsMemberSet())
        RefreshObjectEditor();          // this row is gone now
    return true;
}

// The row's label is switched along with the box. Either may be null, the box until CreateControls
// has run.
template <class P>
void CCheckBoxPropertyEditor<P>::SetEnabled(bool enabled)
{
    if (m_pCheckBox)
        m_pCheckBox->SetEnabled(enabled);
    if (m_pLabel)
        m_pLabel->SetEnabled(enabled);
}

template <class P>
void CCheckBoxPropertyEditor<P>::UpdateFromValue()
{
    if (m_pCheckBox)
        m_pCheckBox->SetChecked(IsMemberSet() ? 1 : 0);
}

template class CCheckBoxPropertyEditor<CBoolProperty>;
template class CCheckBoxPropertyEditor<CBitProperty>;
