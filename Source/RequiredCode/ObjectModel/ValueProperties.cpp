// Bit-vector, colour, point and string property types.
#include "ValueProperties.h"

#include "ByteOrder.h"
#include "File.h"
#include "NetworkMessageStream.h"
#include "VirtualArray.h"

#include <assert.h>
#include <errno.h>
#include <limits.h>
#include <new>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

namespace {

// A property value equal to one of these words announces a block on the lines that follow it.
// WriteTextValue writes them and ReadText compares against them, so changing a word here would
// make blocks already stored under it read back as plain one-line text.
const char kMultiLineKeyword[] = "multi-line";
const char kEscapedMultiLineKeyword[] = "multi-line escaped";
// The text that names the program's built-in defaults while a default text is parsed.
const char kBuiltInDefaultsSource[] = "Program.EXE";

// One "%d" as scanf reads it: blanks skipped, an optional sign, decimal digits. Values beyond
// 32 bits saturate. False, *end untouched, when no digit follows.
bool ScanInt(const char* text, const char** end, int32_t* value)
{
    char* stop = nullptr;
    errno = 0;
    long long parsed = strtoll(text, &stop, 10);
    if (stop == text)
        return false;
    // strtoll saturates at its own 64-bit limits first, so a digit run of whatever length still
    // ends in this clamp: 99999999999 becomes 2147483647.
    if (parsed > INT32_MAX)
        parsed = INT32_MAX;
    else if (parsed < INT32_MIN)
        parsed = INT32_MIN;
    *value = int32_t(parsed);
    *end = stop;
    return true;
}

// One "%f" as scanf reads it.
bool ScanFloat(const char* text, const char** end, float* value)
{
    char* stop = nullptr;
    float parsed = strtof(text, &stop);
    if (stop == text)
        return false;
    *value = parsed;
    *end = stop;
    return true;
}

// These two overloads let ScanList choose the integer or the float reader from its element type.
bool Scan(const char* text, const char** end, int32_t* value) { return ScanInt(text, end, value); }
bool Scan(const char* text, const char** end, float* value)   { return ScanFloat(text, end, value); }

// Up to count comma-separated numbers, as scanf with "%d,%d,..." reads them: the comma must
// follow a number directly. Answers how many were read; the others are left as they are.
template <class T>
uint32_t ScanList(const char* text, T* values, uint32_t count)
{
    uint32_t read = 0;
    const char* cursor = text;
    while (read < count) {
        if (read > 0) {
            // With "10,20 ,30" the blank after 20 stops the scan at two values. A blank after a
            // comma does no harm, because the number readers skip leading blanks: "10, 20" gives
            // both.
            if (*cursor != ',')
                break;
            ++cursor;
        }
        // A missing number also ends the list: "10,,30" reads 10, steps over the comma, finds no
        // digit and leaves the second and third values as the caller set them.
        if (!Scan(cursor, &cursor, &values[read]))
            break;
        ++read;
    }
    return read;
}

bool IsLineBlank(uint16_t c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Whether a line of a text block ends the block: "}" with any tabs, blanks, CR and LF around it.
bool IsClosingBraceLine(const CJString& line)
{
    unsigned int length = line.GetLength();
    unsigned int first = 0;
    while (first < length && IsLineBlank(line.GetAtUnchecked(first)))
        ++first;
    unsigned int last = length;
    while (last > first && IsLineBlank(line.GetAtUnchecked(last - 1)))
        --last;
    // Exactly one character must be left after trimming. A line holding a tab, "}", a blank and a
    // line end leaves first at 1 and last at 2 and closes the block; "}}" does not, nor does a
    // blank line, where first and last meet.
    return last == first + 1 && line.GetAtUnchecked(first) == '}';
}

// The escapes of the escaped block form.
CJString EscapeLine(const CJString& piece)
{
    // The leading bar keeps a text line "}" from closing the block, since it is stored as "|}".
    // The caller splits at line feeds, so the piece holds none. Escaping "<" breaks up a literal
    // "UNICODE-HEX<", which would otherwise be decoded on reading. For example, a<b is stored as
    // |a\<b.
    CJString out("|");
    unsigned int length = piece.GetLength();
    for (unsigned int i = 0; i < length; ++i) {
        uint16_t c = piece.GetAtUnchecked(i);
        if (c == '\\')
            out += "\\\\";
        else if (c == '\r')
            out += "\\r";
        else if (c == '<')
            out += "\\<";
        else
            out += c;
    }
    return out;
}

CJString UnescapeLine(const CJString& line)
{
    unsigned int length = line.GetLength();
    // Only the first bar is dropped, so a text line that itself starts with a bar, stored with
    // two, keeps its own. A line without a bar is taken from its first character.
    unsigned int i = (length > 0 && line.GetAtUnchecked(0) == '|') ? 1 : 0;
    CJString out;
    for (; i < length; ++i) {
        uint16_t c = line.GetAtUnchecked(i);
        // A backslash at the very end of the line, or before a character other than a backslash,
        // "<" or "r", is no escape and is kept as it stands.
        if (c == '\\' && i + 1 < length) {
            uint16_t next = line.GetAtUnchecked(i + 1);
            if (next == '\\' || next == '<') {
                out += next;
                ++i;
                continue;
            }
            if (next == 'r') {
                out += uint16_t('\r');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Writes a line end without the tabs of the indentation.
void NewLineWithoutIndent(CFile& file)
{
    // The caller's indentation setting is put back afterwards, so that lines written later are
    // indented as before.
    bool indent = file.IsIndentEnabled();
    file.SetIndentEnabled(false);
    file.NewLine();
    file.SetIndentEnabled(indent);
}

} // namespace

bool ReadPropertyBytes(CFile& file, uint8_t* bytes, uint32_t count)
{
    // The remaining length is checked before reading, so a file that is too short fails without
    // giving up any bytes, and callers that test the result leave their value unchanged.
    if (!file.IsOpen() || file.GetRemaining() < count)
        return false;
    return file.Read(bytes, count) == count;
}

// =============================================================================================
// CBitVectorProperty
// =============================================================================================

CBitVectorProperty::CBitVectorProperty(const char* name, const char* units, uint32_t valueOffset,
                                       uint32_t valueSize, int32_t editMode, CVirtualArray* names,
                                       const char* defaultText, Setter setter)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_pDefaultText(defaultText),
      m_pNames(names),
      m_Setter(setter),
      m_LoadReferencedItems(1),
      m_DefaultComputed(0),
      m_DefaultBits(0)
{
    // The value occupies a 32-bit word, of which the low 16 bits form the set. The default text is
    // only stored here as a pointer; it is parsed on the first call of GetDefaultBits and must
    // stay valid until then.
    assert(valueSize == sizeof(uint32_t));
}

CProperty* CBitVectorProperty::Clone() const
{
    return new (__FILE__, __LINE__) CBitVectorProperty(*this);
}

void CBitVectorProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    // Only the set itself is copied. Without a setter, the upper half of the destination word
    // keeps its own content, because StoreBits preserves it.
    SetBits(destination, sourceProperty->Value<uint32_t>(source) & 0xFFFF);
}

bool CBitVectorProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    return GetBits(a) == (propertyOfB->Value<uint32_t>(b) & 0xFFFF);
}

void CBitVectorProperty::SetToDefault(void* object) const
{
    // Without a default text the object is left as it is, although IsDefault then compares with an
    // empty set. The bits are stored directly, so a setter is not called here.
    if (m_pDefaultText)
        StoreBits(object, GetDefaultBits());
}

void CBitVectorProperty::ValueToText(const void* object, CJString& out) const
{
    out.Empty();
    uint32_t bits = GetBits(object);
    // An empty set and a property without names both give an empty text. Bits at or beyond the
    // number of names have no text either and so are absent from the text and binary forms: with
    // the names Red, Green and Blue, bits 0x5 give Red and Blue, and bits 0x8 give nothing.
    if (!bits || !m_pNames)
        return;
    uint32_t count = m_pNames->GetCount();
    for (uint32_t i = 0; i < count && i < 16; ++i) {
        if (bits & (1u << i))
            out.AppendWithSeparator(",", m_pNames->GetName(i));
    }
}

bool CBitVectorProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    // The text replaces the whole set instead of adding to it, so an empty text clears all 16
    // bits.
    SetBits(object, ParseBits(text));
    return true;
}

// Pieces are looked up as written: "Red, Blue" finds Red only, since " Blue" is no name.
uint32_t CBitVectorProperty::ParseBits(const CJString& text) const
{
    if (!m_pNames || text.IsEmpty())
        return 0;
    CJString narrowCopy;
    const char* chars = GetNarrowPropertyText(text, narrowCopy);
    uint32_t bits = 0;
    const char* piece = chars;
    for (;;) {
        const char* comma = strchr(piece, ',');
        CJString name = comma ? CJString(piece, unsigned(comma - piece)) : CJString(piece);
        if (name.IsNotEmpty()) {
            int32_t index = m_pNames->FindIndex(name.GetText(), -1);
            // Unknown names give -1 and are passed over, as are names from index 16 on, which have
            // no bit in the set.
            if (index >= 0 && index < 16)
                bits |= 1u << index;
        }
        if (!comma)
            break;
        piece = comma + 1;
    }
    return bits;
}

uint32_t CBitVectorProperty::GetDefaultBits() const
{
    // The result is computed once and kept. Names added to the list after the first call no longer
    // change the default, not even for "$all".
    if (m_DefaultComputed)
        return m_DefaultBits;
    uint32_t bits = 0;
    if (m_pDefaultText) {
        if (strcasecmp(m_pDefaultText, "$all") == 0) {
            uint32_t count = m_pNames ? m_pNames->GetCount() : 0;
            // Three names give (1 << 3) - 1, which is 7. The test for 16 keeps the result within
            // the set and also avoids a shift by 32 or more, which is undefined for a 32-bit
            // value.
            bits = count >= 16 ? 0xFFFF : (1u << count) - 1;
        } else {
            // This has to be a copy: GetReferencingSource hands out the string itself, which the
            // next line overwrites. The old text is put back after parsing, so that later lookups
            // are not attributed to the defaults.
            CJString source = GetReferencingSource();
            GetReferencingSource() = kBuiltInDefaultsSource;
            bits = ParseBits(CJString(m_pDefaultText));
            GetReferencingSource() = source;
        }
    }
    m_DefaultBits = bits;
    m_DefaultComputed = 1;
    return bits;
}

bool CBitVectorProperty::IsDefault(const void* object) const
{
    return GetBits(object) == GetDefaultBits();
}

void CBitVectorProperty::WriteBinary(const void* object, CFile& file) const
{
    // The binary form holds names, not bit positions, so a stored set still finds its bits after
    // the name list has been reordered.
    CJString text;
    ValueToText(object, text);
    file << text.GetText();
}

bool CBitVectorProperty::ReadBinary(void* object, CFile& file) const
{
    char* text = nullptr;
    file.ReadStringAlloc(&text);
    ReadText(object, CJString(text), &file);
    delete[] text;
    return true;
}

void CBitVectorProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    // Unlike the file forms, a message carries the raw 16 bits. Both ends therefore need the same
    // names in the same order for the bits to mean the same.
    stream.WriteBits(GetBits(object), 16);
}

bool CBitVectorProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    // The received bits go straight into the field without the setter; ReadText and ReadBinary
    // reach it through SetBits.
    StoreBits(object, stream.ReadBits(16));
    return true;
}

void CBitVectorProperty::LoadReferencedItems(void* object) const
{
    if (!m_LoadReferencedItems || !m_pNames)
        return;
    uint32_t bits = GetBits(object);
    uint32_t count = m_pNames->GetCount();
    // Only items whose bit is set are loaded, and the loop ends at the shorter of the name list
    // and the 16 bits.
    for (uint32_t i = 0; i < count && i < 16; ++i)
        if (bits & (1u << i))
            m_pNames->LoadItem(i);
}

void* CBitVectorProperty::AllocateValueArray(uint32_t, const char*, int) const
{
    CJString text;
    text.Format("The bit vector \"%s\" cannot be the element of an array.", GetName());
    ExitPropertyProgrammingError(text.GetText());
}

bool CBitVectorProperty::GetBit(const void* object, uint32_t index) const
{
    return index < 16 && (GetBits(object) & (1u << index)) != 0;
}

void CBitVectorProperty::SetBit(void* object, uint32_t index) const
{
    // Indexes from 16 on are ignored. The change goes through SetBits, so a setter receives the
    // complete new set and not just the bit that changed.
    if (index < 16)
        SetBits(object, GetBits(object) | (1u << index));
}

void CBitVectorProperty::ClearBit(void* object, uint32_t index) const
{
    if (index < 16)
        SetBits(object, GetBits(object) & ~(1u << index));
}

void CBitVectorProperty::SetBits(void* object, uint32_t bits) const
{
    // The setter gets the 16 bits of the set alone and is then responsible for storing them;
    // StoreBits does its own masking.
    if (m_Setter.IsSet())
        m_Setter.Call(object, bits & 0xFFFF);
    else
        StoreBits(object, bits);
}

void CBitVectorProperty::StoreBits(void* object, uint32_t bits) const
{
    uint32_t& word = Value<uint32_t>(object);
    // The upper 16 bits of the word are not part of this property's value and must survive each
    // store. A word 0xABCD0003 given the bits 0x0004 becomes 0xABCD0004.
    word = (word & 0xFFFF0000u) | (bits & 0xFFFF);
}

// =============================================================================================
// CColorProperty
// =============================================================================================

CColorProperty::CColorProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                               int32_t editMode, const CPixelColor* defaultColor, Setter setter)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_Setter(setter),
      m_HasAlpha(0)
{
    assert(valueSize == sizeof(CPixelColor));
    if (defaultColor)
        m_Default = *defaultColor;
    else
        m_Default.SetBlack();
}

CColorProperty::CColorProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                               int32_t editMode, int red, int green, int blue, int alpha, Setter setter)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_Setter(setter),
      m_HasAlpha(0)
{
    assert(valueSize == sizeof(CPixelColor));
    // Flags and palette index are cleared separately, since the call below is given only the four
    // colour components.
    m_Default.m_Flags = 0;
    m_Default.m_PaletteIndex = 0;
    m_Default.SetRGBAValid(red, green, blue, alpha);
}

CProperty* CColorProperty::Clone() const
{
    return new (__FILE__, __LINE__) CColorProperty(*this);
}

void CColorProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    SetValue(destination, sourceProperty->Value<CPixelColor>(source));
}

bool CColorProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    const CPixelColor& x = Value<CPixelColor>(a);
    const CPixelColor& y = propertyOfB->Value<CPixelColor>(b);
    return x.m_Red == y.m_Red && x.m_Green == y.m_Green && x.m_Blue == y.m_Blue;
}

void CColorProperty::ValueToText(const void* object, CJString& out) const
{
    const CPixelColor& color = Value<CPixelColor>(object);
    // Both forms put red first. The bytes of m_24Bit run blue, green, red, hence the descending
    // indexes in the form without alpha.
    if (m_HasAlpha)
        out.Format("%d,%d,%d,%d", color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha);
    else
        out.Format("%d,%d,%d", color.m_24Bit[2], color.m_24Bit[1], color.m_24Bit[0]);
}

bool CColorProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    CJString narrowCopy;
    // Parsing starts from the current colour, so components missing from the text keep their
    // value: "10,20" read over 1,2,3 gives 10,20,3. Alpha is the exception and starts at 255,
    // which is also what it becomes when the text carries no alpha.
    CPixelColor color = Value<CPixelColor>(object);
    int32_t components[4] = { color.m_Red, color.m_Green, color.m_Blue, 255 };
    ScanList(GetNarrowPropertyText(text, narrowCopy), components, m_HasAlpha ? 4 : 3);
    color.SetRGBAValid(components[0], components[1], components[2], components[3]);
    SetValue(object, color);
    return true;
}

void CColorProperty::WriteBinary(const void* object, CFile& file) const
{
    const CPixelColor& color = Value<CPixelColor>(object);
    if (m_HasAlpha) {
        uint8_t bytes[4] = { color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha };
        file.Write(bytes, 4);
    } else {
        // Without alpha the three bytes go out in memory order, blue first, while the form with
        // alpha starts with red. ReadBinary has to mirror both orders, and m_HasAlpha must be the
        // same when writing and reading, since it decides between three and four bytes.
        file.Write(color.m_24Bit, 3);
    }
}

bool CColorProperty::ReadBinary(void* object, CFile& file) const
{
    uint8_t bytes[4];
    // The field is changed in place, bypassing the setter that ReadText would call. It is touched
    // only after enough bytes have arrived.
    CPixelColor& color = Value<CPixelColor>(object);
    if (m_HasAlpha) {
        if (!ReadPropertyBytes(file, bytes, 4))
            return false;
        color.SetRGBAValid(bytes[0], bytes[1], bytes[2], bytes[3]);
    } else {
        if (!ReadPropertyBytes(file, bytes, 3))
            return false;
        // The bytes arrive as blue, green, red, so 0, 128, 255 is a colour with red 255, green 128
        // and blue 0. Alpha is not stored in this form and becomes 255.
        color.SetRGBAValid(bytes[2], bytes[1], bytes[0], 255);
    }
    return true;
}

void* CColorProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    CPixelColor* colors = static_cast<CPixelColor*>(CProperty::AllocateValueArray(count, file, line));
    // The base class supplies the storage; each colour in it is constructed here before the array
    // is handed out.
    for (uint32_t i = 0; i < count; ++i)
        new (&colors[i]) CPixelColor();
    return colors;
}

void CColorProperty::SetValue(void* object, const CPixelColor& color) const
{
    if (m_Setter.IsSet())
        m_Setter.Call(object, color);
    else
        Value<CPixelColor>(object) = color;
}

const CPixelColor& CColorProperty::GetDynamicValue(const CObject* object) const
{
    // An object without a dynamic value of its own reads as the property's default. The returned
    // reference points into that storage or at m_Default, so it must not be kept beyond the life
    // of either.
    const void* storage = FindDynamicValue(object);
    return storage ? Value<CPixelColor>(storage) : m_Default;
}

void CColorProperty::SetDynamicValue(CObject* object, const CPixelColor& color) const
{
    Value<CPixelColor>(GetOrAddDynamicValue(object)) = color;
}

// =============================================================================================
// Points
// =============================================================================================

template <class TPoint>
CTemplatePointProperty<TPoint>::CTemplatePointProperty(const char* name, const char* units, uint32_t valueOffset,
                                                       uint32_t valueSize, int32_t editMode, Coordinate defaultX,
                                                       Coordinate defaultY, Setter setter)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_Setter(setter)
{
    // Value reads the field as a TPoint, so the declared size has to match that type.
    assert(valueSize == sizeof(TPoint));
    m_Default.x = defaultX;
    m_Default.y = defaultY;
}

template <class TPoint>
void CTemplatePointProperty<TPoint>::CopyValue(void* destination, const void* source,
                                               const CProperty* sourceProperty) const
{
    SetValue(destination, sourceProperty->Value<TPoint>(source));
}

// Two points are equal when both coordinates are; a comparison that always answered "equal"
// would make objects with different points compare equal.
template <class TPoint>
bool CTemplatePointProperty<TPoint>::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    return Value<TPoint>(a) == propertyOfB->Value<TPoint>(b);
}

template <class TPoint>
void CTemplatePointProperty<TPoint>::ValueToText(const void* object, CJString& out) const
{
    const TPoint& point = Value<TPoint>(object);
    if constexpr (std::is_same<Coordinate, float>::value)
        out.Format("%f,%f", double(point.x), double(point.y));
    else
        out.Format("%d,%d", int(point.x), int(point.y));
}

template <class TPoint>
bool CTemplatePointProperty<TPoint>::ReadText(void* object, const CJString& text, CFile*) const
{
    CJString narrowCopy;
    // A coordinate missing from the text keeps its present value: "5" read over the point 1,2
    // gives 5,2.
    TPoint point = Value<TPoint>(object);
    Coordinate coordinates[2] = { point.x, point.y };
    ScanList(GetNarrowPropertyText(text, narrowCopy), coordinates, 2);
    point.x = coordinates[0];
    point.y = coordinates[1];
    SetValue(object, point);
    return true;
}

template <class TPoint>
void CTemplatePointProperty<TPoint>::WriteBinary(const void* object, CFile& file) const
{
    const TPoint& point = Value<TPoint>(object);
    file << point.x << point.y;
}

template <class TPoint>
bool CTemplatePointProperty<TPoint>::ReadBinary(void* object, CFile& file) const
{
    uint8_t bytes[8];
    // A point is two big-endian 32-bit words, x first. Both are fetched before the field is
    // touched, so a short file cannot leave a new x beside an old y. The setter is not called.
    if (!ReadPropertyBytes(file, bytes, 8))
        return false;
    TPoint& point = Value<TPoint>(object);
    if constexpr (std::is_same<Coordinate, float>::value) {
        point.x = ReadBEFloat(bytes);
        point.y = ReadBEFloat(bytes + 4);
    } else {
        point.x = int32_t(ReadBE32(bytes));
        point.y = int32_t(ReadBE32(bytes + 4));
    }
    return true;
}

template <class TPoint>
void* CTemplatePointProperty<TPoint>::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    void* storage = CProperty::AllocateValueArray(count, file, line);
    // Clearing the storage makes every point 0,0, also for float coordinates, whose zero has all
    // bits clear.
    memset(storage, 0, size_t(count) * GetValueSize());
    return storage;
}

template <class TPoint>
void CTemplatePointProperty<TPoint>::SetValue(void* object, const TPoint& point) const
{
    if (m_Setter.IsSet())
        m_Setter.Call(object, point);
    else
        Value<TPoint>(object) = point;
}

template <class TPoint>
TPoint CTemplatePointProperty<TPoint>::GetDynamicValue(const CObject* object) const
{
    const void* storage = FindDynamicValue(object);
    return storage ? Value<TPoint>(storage) : m_Default;
}

template <class TPoint>
void CTemplatePointProperty<TPoint>::SetDynamicValue(CObject* object, const TPoint& point) const
{
    Value<TPoint>(GetOrAddDynamicValue(object)) = point;
}

// The template's members are defined in this source file, so other files can link only against the
// point types instantiated here. A further point type needs its own line.
template class CTemplatePointProperty<CPoint>;
template class CTemplatePointProperty<CFPoint>;

CPointProperty::CPointProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                               int32_t editMode, const CPoint* defaultPoint, Setter setter)
    : CTemplatePointProperty(name, units, valueOffset, valueSize, editMode,
                             defaultPoint ? defaultPoint->x : 0, defaultPoint ? defaultPoint->y : 0, setter)
{
}

CProperty* CPointProperty::Clone() const
{
    // The copy has to be made by the concrete class; a base-class copy would lose the derived
    // type, and the same holds for the float version below.
    return new (__FILE__, __LINE__) CPointProperty(*this);
}

CProperty* CFPointProperty::Clone() const
{
    return new (__FILE__, __LINE__) CFPointProperty(*this);
}

// =============================================================================================
// CJStringProperty
// =============================================================================================

CJStringProperty::CJStringProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                   int32_t editMode, const char* defaultText, Setter setter)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_Localized(0),
      m_DefaultText(defaultText),
      m_Setter(setter)
{
    // This constructor describes a plain CJString field, the next one a CTranslatableString.
    // m_Localized records which, and the accessors choose the type of the memory by it, so it must
    // agree with the real member.
    assert(valueSize == sizeof(CJString));
}

CJStringProperty::CJStringProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                                   int32_t editMode, ELocalizedString, const char* defaultText, Setter setter)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_Localized(1),
      m_DefaultText(defaultText),
      m_Setter(setter)
{
    assert(valueSize == sizeof(CTranslatableString));
}

CProperty* CJStringProperty::Clone() const
{
    return new (__FILE__, __LINE__) CJStringProperty(*this);
}

const CJString& CJStringProperty::GetValue(const void* object) const
{
    // For a localized field, the English text stands for the value in comparing, copying and
    // saving; the translation is derived from it again on storing.
    if (m_Localized)
        return Value<CTranslatableString>(object).GetEnglish();
    return Value<CJString>(object);
}

void CJStringProperty::SetValue(void* object, const CJString& text) const
{
    if (m_Setter.IsSet()) {
        m_Setter.Call(object, text);
        // The setter is handed only the text, so a localized field is translated once it returns.
        // StoreText in the other branch does this itself.
        Localize(object);
    } else {
        StoreText(object, text);
    }
}

void CJStringProperty::StoreText(void* object, const CJString& text) const
{
    if (m_Localized) {
        CTranslatableString& value = Value<CTranslatableString>(object);
        // The English text has to be set first, because the translation is made from it.
        value.SetEnglish(text);
        value.Translate();
    } else {
        Value<CJString>(object) = text;
    }
}

void CJStringProperty::Localize(void* object) const
{
    if (m_Localized)
        Value<CTranslatableString>(object).Translate();
}

CJString CJStringProperty::GetDynamicValue(const CObject* object) const
{
    const void* storage = FindDynamicValue(object);
    return storage ? GetValue(storage) : m_DefaultText;
}

void CJStringProperty::SetDynamicValue(CObject* object, const CJString& text) const
{
    // A dynamic value is stored without the setter, but a localized one is still translated.
    StoreText(GetOrAddDynamicValue(object), text);
}

void CJStringProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    // Copy first: with a setter the source may be the destination.
    CJString text = static_cast<const CJStringProperty*>(sourceProperty)->GetValue(source);
    SetValue(destination, text);
}

bool CJStringProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    // The cast requires the other property to be a string property too. It may differ in being
    // localized, since each side fetches its text through its own GetValue.
    return GetValue(a).Compare(static_cast<const CJStringProperty*>(propertyOfB)->GetValue(b)) == 0;
}

void CJStringProperty::ConstructValue(void* object) const
{
    // The memory is treated as raw: no earlier value is released, so this must not run on a string
    // that is already constructed.
    void* address = GetValueAddress(object);
    if (m_Localized)
        new (address) CTranslatableString();
    else
        new (address) CJString();
}

void CJStringProperty::DestructValue(void* object) const
{
    // The text is given up by assigning an empty value. No destructor runs, so the field remains a
    // constructed string.
    if (m_Localized)
        Value<CTranslatableString>(object) = CTranslatableString();
    else
        Value<CJString>(object).Empty();
}

void CJStringProperty::SetToDefault(void* object) const
{
    // Unlike the bit vector's default, this one passes through the setter when there is one.
    SetValue(object, m_DefaultText);
}

void CJStringProperty::ValueToText(const void* object, CJString& out) const
{
    out = GetValue(object);
}

bool CJStringProperty::ShouldSave(const void* object) const
{
    // An empty text is left out of the saved data unless the property asks for it, whatever the
    // default text is.
    return GetSaveWhenEmpty() || GetValue(object).IsNotEmpty();
}

bool CJStringProperty::IsDefault(const void* object) const
{
    return GetValue(object).Compare(m_DefaultText) == 0;
}

// A text read back from the plain forms loses: the line feed after an empty first line (the
// reader adds a line feed only to a value that is not empty), everything after a line "}",
// every carriage return (it ends a line), a literal "UNICODE-HEX<" section (decoded on reading),
// and a one-line text that is one of the keywords. 16-bit text that cannot be narrowed travels
// as one carrier section without line ends and always reads back exactly.
bool CJStringProperty::SNeedsEscapedForm(const CJString& text)
{
    if (text.IsWide() && !text.IsNarrowable())
        return false;
    if (text.Find(uint16_t('\r')) >= 0 || text.Find("UNICODE-HEX<") >= 0)
        return true;
    // A text without line feeds is at risk only when the whole of it is a keyword, in either case
    // of letters. "multi-line" itself therefore goes into an escaped block, while "multi-line
    // text" stays on one line.
    if (text.Find(uint16_t('\n')) < 0)
        return text.CompareNoCase(kMultiLineKeyword) == 0 || text.CompareNoCase(kEscapedMultiLineKeyword) == 0;
    if (text.GetAt(0) == '\n')
        return true;
    unsigned int length = text.GetLength();
    unsigned int start = 0;
    // The comparison includes the length itself so that the last line is checked even when it is
    // empty. For "x" followed by a line "}", the second round starts at 2, finds no line feed and
    // checks the brace.
    while (start <= length) {
        int end = text.Find(uint16_t('\n'), start);
        unsigned int stop = end < 0 ? length : unsigned(end);
        if (IsClosingBraceLine(text.Mid(start, stop - start)))
            return true;
        start = stop + 1;
    }
    return false;
}

// "{" and "}" stand at the property's indentation; the text's lines start at the beginning of
// their lines, so that reading gives them back as they are.
void CJStringProperty::WriteTextValue(const void* object, CFile& file) const
{
    const CJString& text = GetValue(object);
    bool escaped = SNeedsEscapedForm(text);
    // A text that needs escaping is written as a block even if it is a single line, because the
    // one-line form has no escapes.
    if (!escaped && text.Find(uint16_t('\n')) < 0) {
        file.WriteLineEncoded(text);
        return;
    }
    file.WriteText(escaped ? kEscapedMultiLineKeyword : kMultiLineKeyword);
    file.NewLine();
    file.WriteText("{");
    // The line end after the brace must not bring tabs with it: they would stand before the first
    // line of the text and be read back as part of it.
    NewLineWithoutIndent(file);
    if (!escaped) {
        file.WriteLineEncoded(text);
    } else {
        unsigned int length = text.GetLength();
        unsigned int start = 0;
        for (;;) {
            int end = text.Find(uint16_t('\n'), start);
            unsigned int stop = end < 0 ? length : unsigned(end);
            // Escaping comes before encoding, and ReadBlock undoes the two in the opposite order.
            // A text ending in a line feed yields an empty last piece, stored as a lone bar, which
            // brings that line feed back.
            file.WriteStringEncoded(EscapeLine(text.Mid(start, stop - start)));
            if (end < 0)
                break;
            NewLineWithoutIndent(file);
            start = stop + 1;
        }
        // This line end uses the normal indentation, because the closing brace follows and no
        // longer belongs to the text.
        file.NewLine();
    }
    file.WriteText("}");
    file.NewLine();
}

// Reads the lines after the keyword: the "{" line, then every line up to a line "}".
bool CJStringProperty::ReadBlock(CJString& value, CFile& file, bool escaped) const
{
    CJString line;
    value.Empty();
    if (!file.ReadLine(line))
        return false;
    bool first = true;
    // If the file ends before a closing line, the answer is false and the value holds the lines
    // read so far.
    while (file.ReadLine(line)) {
        if (IsClosingBraceLine(line))
            return true;
        if (escaped) {
            // Decoding has to precede unescaping. The other way round, an escaped "UNICODE-HEX\<"
            // would turn into a live section and be decoded, although the text meant it literally.
            line.DecodeUnicodeHex();
            // The separator depends on the line count here, not on the value being empty, so empty
            // lines at the start of a text are kept. The lines "|" and "|a" give a line feed
            // followed by a.
            if (!first)
                value += uint16_t('\n');
            value += UnescapeLine(line);
        } else {
            // Empty lines before the first text are lost in this form; SNeedsEscapedForm sends
            // texts that start with a line feed to the escaped form for that reason.
            if (value.IsNotEmpty())
                value += uint16_t('\n');
            value += line;
        }
        first = false;
    }
    return false;
}

bool CJStringProperty::ReadText(void* object, const CJString& text, CFile* file) const
{
    CJString value;
    if (file && text.CompareNoCase(kMultiLineKeyword) == 0) {
        ReadBlock(value, *file, false);
        // The plain block is decoded as a whole after reading, whereas ReadBlock has already
        // decoded an escaped block line by line. Decoding that one again could change text that
        // had been escaped on purpose.
        value.DecodeUnicodeHex();
    } else if (file && text.CompareNoCase(kEscapedMultiLineKeyword) == 0) {
        ReadBlock(value, *file, true);
    } else {
        // Without a file (the editor, the clipboard) a keyword has no block to read and is kept
        // as the text.
        value = text;
        value.DecodeUnicodeHex();
    }
    SetValue(object, value);
    return true;
}

// 16-bit text that cannot be narrowed is stored in its carrier form, which reading decodes.
void CJStringProperty::WriteBinary(const void* object, CFile& file) const
{
    CJString narrow;
    CJString::ToNarrowWithUnicodeHex(narrow, GetValue(object));
    file << narrow.GetText();
}

bool CJStringProperty::ReadBinary(void* object, CFile& file) const
{
    char* chars = nullptr;
    if (!file.ReadStringAlloc(&chars))
        return false;
    CJString text(chars);
    // The character buffer belongs to the caller of ReadStringAlloc and is released once the text
    // has been copied out of it.
    delete[] chars;
    text.DecodeUnicodeHex();
    // Binary and network reading store the text directly, so only ReadText notifies a setter.
    // Translation of a localized field still takes place.
    StoreText(object, text);
    return true;
}

void CJStringProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    stream.WriteString(GetValue(object));
}

bool CJStringProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    CJString text;
    // When the message holds no complete string, the field keeps its old text.
    if (!stream.ReadString(text))
        return false;
    StoreText(object, text);
    return true;
}

void* CJStringProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    uint8_t* storage = static_cast<uint8_t*>(CProperty::AllocateValueArray(count, file, line));
    for (uint32_t i = 0; i < count; ++i) {
        // Slots are spaced by the declared value size, which the constructors check against the
        // string type in use. Each slot needs a constructed string, since later assignments rely
        // on a valid old value.
        void* slot = storage + size_t(i) * GetValueSize();
        if (m_Localized)
            new (slot) CTranslatableString();
        else
            new (slot) CJString();
    }
    return storage;
}
