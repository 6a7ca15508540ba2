// Property types of the plain members of object data: floating-point and 64-bit numbers,
// 32-bit integers with limits and named values, Booleans, bits of a shared word and owned C
// texts. Each moves its member between memory, the text line of an object file, the big-endian
// binary form and the bit-packed stream, and compares, copies and resets it.
#pragma once

#include "DynamicList.h"
#include "Formula.h"
#include "Object.h"
#include "Property.h"

#include <stddef.h>
#include <stdint.h>
#include <type_traits>

// ---------------------------------------------------------------------------------------------
// Setters
//
// A descriptor may hold a member function of the owning class that takes the new value; when it
// is set, the descriptor calls it instead of writing the member (text reading and value copying
// always go through it). A declaration passes &CFont::SetPointSize or nullptr; the pointer is
// kept as a member function of CObject and called on the object as its own class.
// ---------------------------------------------------------------------------------------------

template <class T>
class TPropertySetter
{
public:
    typedef void        (CObject::*Function)(T);

                        TPropertySetter() : m_Function(nullptr) {}
                        TPropertySetter(std::nullptr_t) : m_Function(nullptr) {}
    template <class TOwner>
                        TPropertySetter(void (TOwner::*function)(T))
                            : m_Function(static_cast<Function>(function))
    {
        static_assert(std::is_base_of<CObject, TOwner>::value, "a setter belongs to a reflective class");
    }

    bool                IsSet() const                   { return m_Function != nullptr; }
    // The object is the address the descriptor's offsets start from; for a reflective object that
    // is also the address of its CObject, which is its first base.
    void                Call(void* object, T value) const
                        { (static_cast<CObject*>(object)->*m_Function)(value); }

private:
    Function            m_Function;                     // null: the descriptor writes the member
};

// The characters of a value text, narrowed when the text came in 16 bits (characters above 255
// become '*'); narrowCopy keeps them alive.
const char* GetNarrowPropertyText(const CJString& text, CJString& narrowCopy);

// A programming error that cannot go on: shows the message and ends the process (exit code -1).
[[noreturn]] void ExitPropertyProgrammingError(const char* text);

// ---------------------------------------------------------------------------------------------
// Text converters of the value template. They hold nothing; they choose the conversions.
// ---------------------------------------------------------------------------------------------

class CStringFloatConverter
{
public:
    // "%g": six significant digits, exponent form below 1e-4 and from 1e6.
    static void         SToText(double value, CJString& out);
    // atof in the C locale; parsed is false when the text begins with no number.
    static double       SFromText(const char* text, bool* parsed);
    // Text typed in the editor: atof as well.
    static double       SFromEditorText(const char* text)       { return SFromText(text, nullptr); }
};

class CStringSLongLongConverter
{
public:
    static void         SToText(long long value, CJString& out);            // "%lld"
    // strtoll, base 10: saturates at the 64-bit limits; parsed as above.
    static long long    SFromText(const char* text, bool* parsed);
    // Typed in the editor: atof, truncated toward zero and saturated to 64 bits (NaN gives 0).
    static long long    SFromEditorText(const char* text);
};

// The first record of a named-value list whose name is the text (ignoring case), or -1. Whole
// names only: unlike FindIndex, no file-name part of a name matches.
template <class T>
int32_t FindNamedValueByName(CTypedDynamicList<T>& names, const char* text)
{
    uint32_t count = names.GetCount();
    for (uint32_t i = 0; i < count; ++i)
        if (names.GetNameString(i).CompareNoCase(text) == 0)
            return int32_t(i);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// CSimpleValueProperty: what every property of one plain T member shares. It holds the default
// and the setter; copying a value goes through the setter, resetting writes the member.
// ---------------------------------------------------------------------------------------------

template <class T>
class CSimpleValueProperty : public CProperty
{
public:
    typedef T           ValueType;
    typedef TPropertySetter<T> Setter;

    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override
                        { SetValue(destination, sourceProperty->Value<T>(source)); }
    // For floating point: 0 equals -0 and a NaN equals nothing.
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override
                        { return Value<T>(a) == propertyOfB->Value<T>(b); }
    void                SetToDefault(void* object) const override   { Value<T>(object) = m_Default; }
    bool                IsDefault(const void* object) const override { return Value<T>(object) == m_Default; }

    void                SetValue(void* object, T value) const;      // through the setter when set
    T                   GetValue(const void* object) const          { return Value<T>(object); }
    T                   GetDynamicValue(const CObject* object) const;   // the default when absent
    void                SetDynamicValue(CObject* object, T value) const;
    T                   GetDefault() const                          { return m_Default; }

protected:
                        CSimpleValueProperty(const char* name, const char* units, uint32_t valueOffset,
                                             uint32_t valueSize, int32_t editMode, T defaultValue, Setter setter)
                            : CProperty(name, units, valueOffset, valueSize, editMode),
                              m_Default(defaultValue), m_Setter(setter) {}

    T                   m_Default;
    Setter              m_Setter;
};

template <class T>
void CSimpleValueProperty<T>::SetValue(void* object, T value) const
{
    if (m_Setter.IsSet())
        m_Setter.Call(object, value);
    else
        Value<T>(object) = value;
}

template <class T>
T CSimpleValueProperty<T>::GetDynamicValue(const CObject* object) const
{
    const void* storage = FindDynamicValue(object);
    return storage ? Value<T>(storage) : m_Default;
}

template <class T>
void CSimpleValueProperty<T>::SetDynamicValue(CObject* object, T value) const
{
    Value<T>(GetOrAddDynamicValue(object)) = value;
}

// ---------------------------------------------------------------------------------------------
// CRangedValueProperty: the limits, the editor's spin step and the display formula the number
// properties share. The formula is shared, never owned; the label replaces the units text.
// ---------------------------------------------------------------------------------------------

template <class T, class TStep>
class CRangedValueProperty : public CSimpleValueProperty<T>
{
public:
    T                   GetDisplayValue(const void* object) const   { return m_pFormula->ToDisplay(this->GetValue(object)); }
    T                   GetDisplayMin() const                       { return m_pFormula->ToDisplay(m_Min); }
    T                   GetDisplayMax() const                       { return m_pFormula->ToDisplay(m_Max); }
    T                   GetMin() const                              { return m_Min; }
    T                   GetMax() const                              { return m_Max; }
    TStep               GetStep() const                             { return m_Step; }
    const CFormula<T>*  GetFormula() const                          { return m_pFormula; }
    void                SetFormula(const CFormula<T>* formula, const char* label)
    {
        m_pFormula = formula;
        this->SetSecondText(label);
    }

protected:
                        CRangedValueProperty(const char* name, const char* units, uint32_t valueOffset,
                                             uint32_t valueSize, int32_t editMode, T defaultValue,
                                             TPropertySetter<T> setter, T minimum, T maximum, TStep step)
                            : CSimpleValueProperty<T>(name, units, valueOffset, valueSize, editMode, defaultValue, setter),
                              m_Min(minimum), m_Max(maximum), m_Step(step), m_pFormula(CNullFormula<T>::SGetShared()) {}

    T                   m_Min;
    T                   m_Max;                  // equal to m_Min: no limits
    TStep               m_Step;
    const CFormula<T>*  m_pFormula;             // never null
};

// ---------------------------------------------------------------------------------------------
// TPropertyNamedValues: the named values of a number property. The list is owned, created by
// the first Add and copied with the descriptor.
// ---------------------------------------------------------------------------------------------

template <class T>
class TPropertyNamedValues
{
public:
                        TPropertyNamedValues() : m_pList(nullptr) {}
                        TPropertyNamedValues(const TPropertyNamedValues& other)
                            : m_pList(other.m_pList ? new (__FILE__, __LINE__) CTypedDynamicList<T>(*other.m_pList)
                                                    : nullptr) {}
                        ~TPropertyNamedValues()                     { delete m_pList; }
    TPropertyNamedValues& operator=(const TPropertyNamedValues&) = delete;

    CTypedDynamicList<T>* GetList() const                           { return m_pList; }
    int32_t             Add(T value, const char* name)              // index of the new record
    {
        if (!m_pList)
            m_pList = new (__FILE__, __LINE__) CTypedDynamicList<T>();
        return m_pList->Add(name, value);
    }
    // The (first) name of the value into out; false when it has none.
    bool                FindName(T value, CJString& out) const
    {
        int32_t index = m_pList ? m_pList->FindValue(value) : -1;
        if (index < 0)
            return false;
        out = m_pList->GetNameString(uint32_t(index));
        return true;
    }
    // The named value a text read as value (parsed: it began with a number) stands for, into
    // result. A number that is a named value comes first, then a name; a text without a number
    // tries the names before its parsed 0 may count as the named value 0, so that every written
    // name reads back as its own value. False: the text means no named value.
    bool                FindReadValue(const char* text, bool parsed, T value, T& result) const
    {
        if (!m_pList)
            return false;
        if (parsed && m_pList->FindValue(value) >= 0) {
            result = value;
            return true;
        }
        int32_t byName = FindNamedValueByName(*m_pList, text);
        if (byName >= 0) {
            result = m_pList->GetValue(uint32_t(byName));
            return true;
        }
        if (!parsed && m_pList->FindValue(value) >= 0) {
            result = value;
            return true;
        }
        return false;
    }

private:
    CTypedDynamicList<T>* m_pList;              // null until the first Add
};

// ---------------------------------------------------------------------------------------------
// CTemplateValueProperty: float, double and 64-bit members.
//
// Text: with named values, a value that has a name is written as its (first) name; otherwise
// "%g" or "%lld". Reading parses like atof or strtoll (unparsable text is 0); a number that is a
// named value, or a text that is a name, is stored unchanged; anything else is clamped to the
// limits when there are limits (a minimum equal to the maximum means none). The result goes
// through SetValue, so a setter runs. Binary and stream forms hold the exact big-endian bytes
// and are read straight into the member, without limits or setter.
// ---------------------------------------------------------------------------------------------

template <class T, class TConverter>
class CTemplateValueProperty : public CRangedValueProperty<T, T>
{
public:
    typedef TPropertySetter<T> Setter;

                        CTemplateValueProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                               int32_t editMode, T defaultValue, Setter setter,
                                               T minimum, T maximum, T step);
                        CTemplateValueProperty(const char* name, const char* units, uint32_t valueOffset,
                                               uint32_t valueSize, int32_t editMode, T defaultValue,
                                               Setter setter, T minimum, T maximum, T step);

    CProperty*          Clone() const override;
    void                ValueToText(const void* object, CJString& out) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;   // false: too few bytes
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    // A value typed in the editor, in the units of the display: through the formula, without
    // limits or named values.
    virtual void        SetValueFromFormulaText(void* object, const CJString& text) const;

    int32_t             AddNamedValue(T value, const char* name)    { return m_NamedValues.Add(value, name); }

    void                SetMin(T minimum)                           { this->m_Min = minimum; }
    void                SetMax(T maximum)                           { this->m_Max = maximum; }
    void                SetStep(T step)                             { this->m_Step = step; }
    void                SetDefault(T value)                         { this->m_Default = value; }
    bool                HasLimits() const                           { return this->m_Min != this->m_Max; }
    CTypedDynamicList<T>* GetNamedValues() const                    { return m_NamedValues.GetList(); }

                        CTemplateValueProperty(const CTemplateValueProperty&) = default;

private:
    CTemplateValueProperty& operator=(const CTemplateValueProperty&) = delete;

    TPropertyNamedValues<T> m_NamedValues;
};

typedef CTemplateValueProperty<float, CStringFloatConverter>          CFloatProperty;
typedef CTemplateValueProperty<double, CStringFloatConverter>         CDoubleProperty;
typedef CTemplateValueProperty<long long, CStringSLongLongConverter>  CLongLongProperty;

// int64_t is a long here, a distinct type from long long of the same width.
template <>
struct TPropertyAcceptsMember<CLongLongProperty, int64_t> : std::true_type {};

// ---------------------------------------------------------------------------------------------
// CIntProperty and CLongProperty: 32-bit signed members ("long" is 32-bit in stored data).
// Text "%d"; reading parses like atoi (saturated to 32 bits), clamps to the limits when there
// are limits, and stores through SetValue. In the stream a member with limits travels as a
// ranged integer, one without as a raw big-endian word.
// ---------------------------------------------------------------------------------------------

class CIntProperty : public CRangedValueProperty<int32_t, float>
{
public:

                        CIntProperty(const char* name, uint32_t valueOffset, uint32_t valueSize, int32_t editMode,
                                     int32_t defaultValue, Setter setter, int32_t minimum, int32_t maximum);
                        CIntProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                     int32_t editMode, int32_t defaultValue, Setter setter,
                                     int32_t minimum, int32_t maximum);

    CProperty*          Clone() const override;
    void                ValueToText(const void* object, CJString& out) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    virtual void        SetValueFromFormulaText(void* object, const CJString& text) const;

    bool                HasLimits() const                           { return m_Min != m_Max; }
};

class CLongProperty : public CIntProperty
{
public:
    using               CIntProperty::CIntProperty;

    CProperty*          Clone() const override;
};

// ---------------------------------------------------------------------------------------------
// CUintProperty: 32-bit unsigned members with optional named values ("Unlimited" for 0).
// A descriptor always has limits: equal limits become 0 and 4294967295. Reading parses like
// strtoul (a minus negates in 32 bits, too large gives 4294967295); a number that is a named
// value or a text that is a name is kept even outside the limits, anything else is clamped.
// ---------------------------------------------------------------------------------------------

class CUintProperty : public CRangedValueProperty<uint32_t, float>
{
public:

                        CUintProperty(const char* name, uint32_t valueOffset, uint32_t valueSize, int32_t editMode,
                                      uint32_t defaultValue, Setter setter, uint32_t minimum, uint32_t maximum);
                        CUintProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                      int32_t editMode, uint32_t defaultValue, Setter setter,
                                      uint32_t minimum, uint32_t maximum);

    CProperty*          Clone() const override;
    void                ValueToText(const void* object, CJString& out) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    virtual void        SetValueFromFormulaText(void* object, const CJString& text) const;

    int32_t             AddNamedValue(uint32_t value, const char* name) { return m_NamedValues.Add(value, name); }

    CTypedDynamicList<uint32_t>* GetNamedValues() const             { return m_NamedValues.GetList(); }
    // Whether the stream carries the member as a raw word rather than a ranged integer.
    bool                IsRawInStream() const                       { return m_Min == m_Max || m_Max >= 2147483647u; }

                        CUintProperty(const CUintProperty&) = default;

private:
    CUintProperty&      operator=(const CUintProperty&) = delete;
    void                SetLimits(uint32_t minimum, uint32_t maximum);     // never equal afterwards

    TPropertyNamedValues<uint32_t> m_NamedValues;
};

// ---------------------------------------------------------------------------------------------
// CBoolProperty: a 32-bit word used as a Boolean. Text "%u" of the word; any nonzero number
// reads as 1. One bit in the stream.
// ---------------------------------------------------------------------------------------------

class CBoolProperty : public CSimpleValueProperty<uint32_t>
{
public:

                        CBoolProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                      int32_t editMode, uint32_t defaultValue, Setter setter);
                        CBoolProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                      int32_t editMode, uint32_t defaultValue, Setter setter)
                            : CBoolProperty(name, nullptr, valueOffset, valueSize, editMode, defaultValue, setter) {}

    CProperty*          Clone() const override;
    void                ValueToText(const void* object, CJString& out) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    // False only at the default while the always-save flag is off; the flag is on in every
    // descriptor, so the answer is true.
    bool                ShouldSave(const void* object) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
};

// ---------------------------------------------------------------------------------------------
// CBitProperty: the bits of a mask (normally one bit) in a 32-bit word that several bit
// properties with disjoint masks share. Set means "a bit of the mask is set".
// ---------------------------------------------------------------------------------------------

class CBitProperty : public CProperty
{
public:
    typedef uint32_t    ValueType;
    typedef TPropertySetter<uint32_t> Setter;      // nonzero: set; 0: clear

                        CBitProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                     uint32_t mask, int32_t editMode, uint32_t defaultValue, Setter setter);
                        CBitProperty(const char* name, uint32_t valueOffset, uint32_t valueSize, uint32_t mask,
                                     int32_t editMode, uint32_t defaultValue, Setter setter)
                            : CBitProperty(name, nullptr, valueOffset, valueSize, mask, editMode, defaultValue, setter) {}

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                SetToDefault(void* object) const override   { StoreBits(object, m_Default != 0); }
    void                ValueToText(const void* object, CJString& out) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                IsDefault(const void* object) const override { return IsSet(object) == (m_Default != 0); }
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    uint32_t            GetBitMask() const override                 { return m_Mask; }
    // A bit cannot be an array element: asking for a value array is a fatal programming error.
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;

    void                SetValue(void* object, uint32_t value) const;   // nonzero sets the mask bits
    bool                IsSet(const void* object) const             { return (Value<uint32_t>(object) & m_Mask) != 0; }
    bool                GetDynamicValue(const CObject* object) const;
    void                SetDynamicValue(CObject* object, bool set) const;
    uint32_t            GetDefault() const                          { return m_Default; }

private:
    void                StoreBits(void* object, bool set) const;    // sets or clears the mask bits

    uint32_t            m_Default;              // nonzero: set
    uint32_t            m_Mask;                 // the bits of the word this property owns
    Setter              m_Setter;
};

// ---------------------------------------------------------------------------------------------
// CPStringProperty: a pointer to a zero-terminated 8-bit text that the object owns, or null.
// A stored text is a fresh tracked block of length + 1 bytes; the old one is freed first.
// ---------------------------------------------------------------------------------------------

class CPStringProperty : public CProperty
{
public:
    typedef char*       ValueType;
    typedef TPropertySetter<const char*> Setter;

                        CPStringProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                         int32_t editMode, const char* defaultText, Setter setter);
                        CPStringProperty(const char* name, uint32_t valueOffset, uint32_t valueSize,
                                         int32_t editMode, const char* defaultText, Setter setter)
                            : CPStringProperty(name, nullptr, valueOffset, valueSize, editMode, defaultText, setter) {}

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                ConstructValue(void* object) const override { Value<char*>(object) = nullptr; }
    void                DestructValue(void* object) const override;
    void                SetToDefault(void* object) const override   { SetValue(object, m_pDefaultText); }
    void                ValueToText(const void* object, CJString& out) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                IsDefault(const void* object) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    // False, the member and the file position unchanged, when the length is more than the
    // bytes left.
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;  // all null

    void                SetValue(void* object, const char* text) const; // a copy, or null for null
    const char*         GetValue(const void* object) const          { return Value<char*>(object); }
    const char*         GetDynamicValue(const CObject* object) const;   // the default text when absent
    void                SetDynamicValue(CObject* object, const char* text) const;
    // The text held in the object's storage for this property, which keeps null; the caller owns
    // the text (delete[]). Null when the object has no storage.
    char*               DetachDynamicValue(CObject* object) const;
    const char*         GetDefaultText() const                      { return m_pDefaultText; }
    void                SetDefaultText(const char* text)            { m_pDefaultText = text; }

private:
    const char*         m_pDefaultText;         // the declaration's text; neither copied nor freed
    Setter              m_Setter;
};

// Bool and bit members may be declared signed or unsigned; they are 32-bit words either way.
template <> struct TPropertyAcceptsMember<CBoolProperty, int32_t> : std::true_type {};
template <> struct TPropertyAcceptsMember<CBitProperty, int32_t> : std::true_type {};

// ---------------------------------------------------------------------------------------------
// CTemplateValueProperty bodies
// ---------------------------------------------------------------------------------------------

// The byte forms shared by the property types: values as big-endian bytes, raw bytes in the bit
// stream, and file reads that fail cleanly.
class CPropertyBytes
{
public:
    static void         SPut(float value, uint8_t* bytes);
    static void         SPut(double value, uint8_t* bytes);
    static void         SPut(long long value, uint8_t* bytes);
    static void         SGet(const uint8_t* bytes, float& value);
    static void         SGet(const uint8_t* bytes, double& value);
    static void         SGet(const uint8_t* bytes, long long& value);
    // Raw bytes at the next whole byte of the stream; the read fails, changing nothing, when
    // fewer than count bytes remain.
    static void         SWriteToStream(CNetworkMessageStream& stream, const uint8_t* bytes, uint32_t count);
    static bool         SReadFromStream(CNetworkMessageStream& stream, uint8_t* bytes, uint32_t count);
    // count bytes of the file, or false (the position and the bytes untouched) when fewer remain:
    // the typed reads of the file report nothing, and a half-read value must not pass.
    static bool         SReadFromFile(CFile& file, uint8_t* bytes, uint32_t count);
};

template <class T, class TConverter>
CTemplateValueProperty<T, TConverter>::CTemplateValueProperty(const char* name, uint32_t valueOffset,
        uint32_t valueSize, int32_t editMode, T defaultValue, Setter setter, T minimum, T maximum, T step)
    : CTemplateValueProperty(name, nullptr, valueOffset, valueSize, editMode, defaultValue, setter,
                             minimum, maximum, step)
{
}

template <class T, class TConverter>
CTemplateValueProperty<T, TConverter>::CTemplateValueProperty(const char* name, const char* units,
        uint32_t valueOffset, uint32_t valueSize, int32_t editMode, T defaultValue, Setter setter,
        T minimum, T maximum, T step)
    : CRangedValueProperty<T, T>(name, units, valueOffset, valueSize, editMode, defaultValue, setter,
                                 minimum, maximum, step)
{
}

template <class T, class TConverter>
CProperty* CTemplateValueProperty<T, TConverter>::Clone() const
{
    return new (__FILE__, __LINE__) CTemplateValueProperty(*this);
}

// Files hold the stored value, never the displayed one: the formula plays no part.
template <class T, class TConverter>
void CTemplateValueProperty<T, TConverter>::ValueToText(const void* object, CJString& out) const
{
    T value = this->GetValue(object);
    if (!m_NamedValues.FindName(value, out))
        TConverter::SToText(value, out);
}

// Named values are looked up with and without limits (a name written for a property without
// limits must read back as its value). A text that holds no number is looked up as a name
// before its parsed 0 is taken for the value 0, so a name keeps its value when 0 is named too.
template <class T, class TConverter>
bool CTemplateValueProperty<T, TConverter>::ReadText(void* object, const CJString& text, CFile*) const
{
    CJString narrowCopy;
    const char* chars = GetNarrowPropertyText(text, narrowCopy);
    bool parsed = false;
    T value = T(TConverter::SFromText(chars, &parsed));
    T named;
    if (m_NamedValues.FindReadValue(chars, parsed, value, named)) {
        this->SetValue(object, named);
        return true;
    }
    // Below first, then above: a NaN passes both tests and is stored as it is.
    if (HasLimits()) {
        if (value < this->m_Min)
            value = this->m_Min;
        else if (value > this->m_Max)
            value = this->m_Max;
    }
    this->SetValue(object, value);
    return true;
}

template <class T, class TConverter>
void CTemplateValueProperty<T, TConverter>::WriteBinary(const void* object, CFile& file) const
{
    file << this->GetValue(object);
}

template <class T, class TConverter>
bool CTemplateValueProperty<T, TConverter>::ReadBinary(void* object, CFile& file) const
{
    uint8_t bytes[sizeof(T)];
    if (!CPropertyBytes::SReadFromFile(file, bytes, sizeof(T)))
        return false;
    CPropertyBytes::SGet(bytes, this->template Value<T>(object));
    return true;
}

template <class T, class TConverter>
void CTemplateValueProperty<T, TConverter>::WriteBits(const void* object, CNetworkMessageStream& stream,
                                                      const void*) const
{
    uint8_t bytes[sizeof(T)];
    CPropertyBytes::SPut(this->GetValue(object), bytes);
    CPropertyBytes::SWriteToStream(stream, bytes, sizeof(T));
}

template <class T, class TConverter>
bool CTemplateValueProperty<T, TConverter>::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    uint8_t bytes[sizeof(T)];
    if (!CPropertyBytes::SReadFromStream(stream, bytes, sizeof(T)))
        return false;
    CPropertyBytes::SGet(bytes, this->template Value<T>(object));
    return true;
}

template <class T, class TConverter>
void CTemplateValueProperty<T, TConverter>::SetValueFromFormulaText(void* object, const CJString& text) const
{
    CJString narrowCopy;
    T shown = T(TConverter::SFromEditorText(GetNarrowPropertyText(text, narrowCopy)));
    this->SetValue(object, this->m_pFormula->FromDisplay(shown));
}

// The three instances are compiled once, in NumericProperties.cpp.
extern template class CTemplateValueProperty<float, CStringFloatConverter>;
extern template class CTemplateValueProperty<double, CStringFloatConverter>;
extern template class CTemplateValueProperty<long long, CStringSLongLongConverter>;
