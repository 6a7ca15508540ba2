// Property types of the structured plain values of object data: sets of flags named by a list,
// colours, integer and float points, and texts (optionally translated). Each moves its member
// between memory, the text line of an object file, the binary form and the bit-packed stream.
#pragma once

#include "LocalizedTextTable.h"
#include "PixelColor.h"
#include "Point.h"
#include "PropertyTypes.h"

#include <stdint.h>
#include <type_traits>

class CVirtualArray;

// count bytes of the file into bytes; false, with the position and the bytes untouched, when
// fewer remain.
bool ReadPropertyBytes(CFile& file, uint8_t* bytes, uint32_t count);

// ---------------------------------------------------------------------------------------------
// CBitVectorProperty: the low 16 bits of a 32-bit word, bit i standing for item i of a names
// list; the high 16 bits belong to another member and are never changed. Files carry the names
// of the set bits ("Red,Blue"), so a list that is reordered keeps every flag.
// ---------------------------------------------------------------------------------------------

class CBitVectorProperty : public CProperty
{
public:
    typedef uint32_t    ValueType;
    typedef TPropertySetter<uint32_t> Setter;      // receives the low 16 bits

    // A default text of "$all" (any case) sets every bit the list names; null sets no default,
    // and resetting then leaves the member as it is.
                        CBitVectorProperty(const char* name, const char* units, uint32_t valueOffset,
                                           uint32_t valueSize, int32_t editMode, CVirtualArray* names,
                                           const char* defaultText, Setter setter);
                        CBitVectorProperty(const CBitVectorProperty& other) = default;

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                SetToDefault(void* object) const override;
    void                ValueToText(const void* object, CJString& out) const override;   // "Red,Blue"
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                IsDefault(const void* object) const override;
    void                WriteBinary(const void* object, CFile& file) const override;     // the text form
    // Always true: a damaged string reads as the empty text, which clears the set.
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    uint32_t            GetBitMask() const override                 { return 0xFFFF; }
    void                LoadReferencedItems(void* object) const override;
    // A bit vector cannot be an array element: asking for a value array is a fatal programming error.
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;

    bool                GetBit(const void* object, uint32_t index) const;
    void                SetBit(void* object, uint32_t index) const;
    void                ClearBit(void* object, uint32_t index) const;
    uint32_t            GetBits(const void* object) const           { return Value<uint32_t>(object) & 0xFFFF; }
    void                SetBits(void* object, uint32_t bits) const; // through the setter when set
    // Computed once, on first use, from the default text.
    uint32_t            GetDefaultBits() const;
    uint32_t            ParseBits(const CJString& text) const;      // the bits the names in the text give
    CVirtualArray*      GetNames() const                            { return m_pNames; }
    void                SetLoadReferencedItems(bool load)           { m_LoadReferencedItems = load; }

private:
    CBitVectorProperty& operator=(const CBitVectorProperty&) = delete;
    void                StoreBits(void* object, uint32_t bits) const;   // straight into the low half

    const char*         m_pDefaultText;         // the declaration's text, null for none; not copied
    CVirtualArray*      m_pNames;               // bit i is item i; not owned
    Setter              m_Setter;
    int32_t             m_LoadReferencedItems;  // loading the object loads the items of set bits
    mutable int32_t     m_DefaultComputed;      // m_DefaultBits holds the parsed default text
    mutable uint32_t    m_DefaultBits;
};

// ---------------------------------------------------------------------------------------------
// CColorProperty: a CPixelColor member. Text "r,g,b" (from the 24-bit form) or, with alpha,
// "r,g,b,a"; binary the three bytes blue, green, red, or the four bytes red, green, blue, alpha.
// Two colours compare equal when red, green and blue are equal: alpha takes no part.
// ---------------------------------------------------------------------------------------------

class CColorProperty : public CProperty
{
public:
    typedef CPixelColor ValueType;
    typedef TPropertySetter<const CPixelColor&> Setter;

    // A null default colour is opaque black.
                        CColorProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                       int32_t editMode, const CPixelColor* defaultColor, Setter setter);
                        CColorProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                       int32_t editMode, int red, int green, int blue, int alpha, Setter setter);
                        CColorProperty(const CColorProperty& other) = default;

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                SetToDefault(void* object) const override   { Value<CPixelColor>(object) = m_Default; }
    void                ValueToText(const void* object, CJString& out) const override;
    // Components the text leaves out keep their values; a missing alpha is 255.
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;   // false: too few bytes
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;

    void                SetHasAlpha(bool hasAlpha)                  { m_HasAlpha = hasAlpha; }
    bool                HasAlpha() const                            { return m_HasAlpha != 0; }
    void                SetValue(void* object, const CPixelColor& color) const;
    const CPixelColor&  GetValue(const void* object) const          { return Value<CPixelColor>(object); }
    const CPixelColor&  GetDynamicValue(const CObject* object) const;   // the default when absent
    void                SetDynamicValue(CObject* object, const CPixelColor& color) const;
    const CPixelColor&  GetDefault() const                          { return m_Default; }

private:
    CColorProperty&     operator=(const CColorProperty&) = delete;

    CPixelColor         m_Default;
    Setter              m_Setter;
    int32_t             m_HasAlpha;             // the four-component forms
};

// ---------------------------------------------------------------------------------------------
// Points: CPointProperty (two signed 32-bit integers, "%d,%d") and CFPointProperty (two floats,
// "%f,%f"). Binary: x then y, 4 big-endian bytes each. No bit form.
// ---------------------------------------------------------------------------------------------

template <class TPoint>
class CTemplatePointProperty : public CProperty
{
public:
    typedef TPoint      ValueType;
    typedef decltype(TPoint::x) Coordinate;
    typedef TPropertySetter<const TPoint&> Setter;

                        CTemplatePointProperty(const char* name, const char* units, uint32_t valueOffset,
                                               uint32_t valueSize, int32_t editMode, Coordinate defaultX,
                                               Coordinate defaultY, Setter setter);

    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    void                SetToDefault(void* object) const override   { Value<TPoint>(object) = m_Default; }
    void                ValueToText(const void* object, CJString& out) const override;
    // Coordinates the text leaves out keep their values.
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                IsDefault(const void* object) const override { return Value<TPoint>(object) == m_Default; }
    void                WriteBinary(const void* object, CFile& file) const override;
    bool                ReadBinary(void* object, CFile& file) const override;   // false: fewer than 8 bytes
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;  // zeroed

    void                SetValue(void* object, const TPoint& point) const;
    const TPoint&       GetValue(const void* object) const          { return Value<TPoint>(object); }
    TPoint              GetDynamicValue(const CObject* object) const;   // the default when absent
    void                SetDynamicValue(CObject* object, const TPoint& point) const;
    const TPoint&       GetDefault() const                          { return m_Default; }

protected:
    TPoint              m_Default;
    Setter              m_Setter;
};

class CPointProperty : public CTemplatePointProperty<CPoint>
{
public:
    // A null default point is 0,0.
                        CPointProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                       int32_t editMode, const CPoint* defaultPoint, Setter setter);
                        CPointProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                       int32_t editMode, int32_t defaultX, int32_t defaultY, Setter setter)
                            : CTemplatePointProperty(name, units, valueOffset, valueSize, editMode,
                                                     defaultX, defaultY, setter) {}

    CProperty*          Clone() const override;
};

class CFPointProperty : public CTemplatePointProperty<CFPoint>
{
public:
                        CFPointProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                        int32_t editMode, float defaultX, float defaultY, Setter setter)
                            : CTemplatePointProperty(name, units, valueOffset, valueSize, editMode,
                                                     defaultX, defaultY, setter) {}

    CProperty*          Clone() const override;
};

extern template class CTemplatePointProperty<CPoint>;
extern template class CTemplatePointProperty<CFPoint>;

// ---------------------------------------------------------------------------------------------
// CJStringProperty: a CJString member, or, localised, a CTranslatableString (the text as stored
// and its translation, which follows every store).
//
// Text form: a text without a line feed is the rest of the line. A text with line feeds is
// written as the keyword "multi-line", then "{", the text's lines as they stand, and "}". A text
// that would not read back the same way in those forms (a line "}", the text "multi-line", a
// leading empty line, a carriage return, a literal "UNICODE-HEX<") is written as the keyword
// "multi-line escaped" and a block in which every line of the text starts with "|" and carries
// "\\", "\r" and "<" as "\\\\", "\\r" and "\\<". Every other text is written exactly as before.
// ---------------------------------------------------------------------------------------------

enum ELocalizedString { kLocalizedString };

class CJStringProperty : public CProperty
{
public:
    typedef CJString    ValueType;
    typedef TPropertySetter<const CJString&> Setter;    // receives the text as stored

                        CJStringProperty(const char* name, const char* units, uint32_t valueOffset,
                                         uint32_t valueSize, int32_t editMode, const char* defaultText,
                                         Setter setter);
    // The localised form: the member is a CTranslatableString.
                        CJStringProperty(const char* name, const char* units, uint32_t valueOffset,
                                         uint32_t valueSize, int32_t editMode, ELocalizedString,
                                         const char* defaultText, Setter setter);
                        CJStringProperty(const CJStringProperty& other) = default;

    CProperty*          Clone() const override;
    bool                IsSimpleValue() const override              { return true; }
    void                CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const override;
    bool                IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const override;
    bool                HasNativeLifetime() const override          { return true; }
    void                ConstructValue(void* object) const override;    // an empty text in raw storage
    void                DestructValue(void* object) const override;     // releases the text, leaves it empty
    void                SetToDefault(void* object) const override;
    void                ValueToText(const void* object, CJString& out) const override;
    bool                ReadText(void* object, const CJString& text, CFile* file) const override;
    bool                ShouldSave(const void* object) const override;
    bool                IsDefault(const void* object) const override;
    void                WriteTextValue(const void* object, CFile& file) const override;
    void                WriteBinary(const void* object, CFile& file) const override;
    // False, the value and the position after the length unchanged, when the length is more than
    // the bytes left.
    bool                ReadBinary(void* object, CFile& file) const override;
    void                WriteBits(const void* object, CNetworkMessageStream& stream, const void* reference) const override;
    bool                ReadBits(void* object, CNetworkMessageStream& stream) const override;
    void*               AllocateValueArray(uint32_t count, const char* file, int line) const override;  // empty texts

    virtual void        SetDefaultText(const char* text)            { m_DefaultText = text; }
    virtual void        SetDefaultText(const CJString& text)        { m_DefaultText = text; }

    bool                IsLocalized() const                         { return m_Localized != 0; }
    const CJString&     GetDefaultText() const                      { return m_DefaultText; }
    // The text as stored (for a localised member, not its translation).
    const CJString&     GetValue(const void* object) const;
    void                SetValue(void* object, const CJString& text) const;    // through the setter, then localised
    CJString            GetDynamicValue(const CObject* object) const;          // the default when absent
    void                SetDynamicValue(CObject* object, const CJString& text) const;

    // Whether a text must take the escaped block form to read back unchanged.
    static bool         SNeedsEscapedForm(const CJString& text);

private:
    CJStringProperty&   operator=(const CJStringProperty&) = delete;
    void                StoreText(void* object, const CJString& text) const;   // straight into the member, then localised
    void                Localize(void* object) const;
    bool                ReadBlock(CJString& value, CFile& file, bool escaped) const;

    int32_t             m_Localized;            // the member is a CTranslatableString
    CJString            m_DefaultText;
    Setter              m_Setter;
};

template <> struct TPropertyAcceptsMember<CBitVectorProperty, int32_t> : std::true_type {};
template <> struct TPropertyAcceptsMember<CJStringProperty, CTranslatableString> : std::true_type {};
