// The 32-bit integer, unsigned, Boolean, bit and C-text property types.
#include "PropertyTypes.h"

#include "ByteOrder.h"
#include "Console.h"
#include "TrackedAllocator.h"
#include "File.h"
#include "NetworkMessageStream.h"
#include "StringParse.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

namespace {

// atoi's reading (white space, an optional sign, decimal digits, 0 when there are none), done in
// 64 bits and saturated to the 32-bit range instead of wrapping.
int32_t ParseInt32(const char* text)
{
    // strtoll stops at the first character that is no digit, so "12abc" gives 12. Numbers beyond
    // 64 bits come back as the 64-bit limits and still end in the right clamp: "3000000000" gives
    // 2147483647.
    long long value = strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return int32_t(value);
}

// strtoul's reading as on a 32-bit system: a minus negates in 32-bit unsigned arithmetic and a
// number too large for 32 bits gives 4294967295 whatever its sign. glibc's 64-bit strtoul would
// not saturate there. parsed is false when the text begins with no number.
uint32_t ParseUint32(const char* text, bool* parsed)
{
    // White space and sign are taken by hand, so that strtoull sees bare digits and its own
    // treatment of a minus never comes into play.
    const char* p = text;
    while (isspace(*p))
        ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    *parsed = isdigit(*p) != 0;
    // Also turns away "--5" and "- 5", where strtoull would otherwise be given a second sign or a
    // blank that it accepts.
    if (!*parsed)
        return 0;
    unsigned long long magnitude = strtoull(p, nullptr, 10);   // saturates at 2^64 - 1
    // Tested before the sign is applied, so "-5000000000" gives 4294967295 as well. Within range
    // the sign counts: "-1" becomes 0 - 1 = 4294967295, and "-4294967295" becomes 1.
    if (magnitude > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;
    return negative ? 0u - uint32_t(magnitude) : uint32_t(magnitude);
}

// Most significant byte first on every machine: 1 travels as 00 00 00 01. ReadRawWord undoes
// exactly this.
void WriteRawWord(CNetworkMessageStream& stream, uint32_t word)
{
    uint8_t bytes[4];
    WriteBE32(bytes, word);
    CPropertyBytes::SWriteToStream(stream, bytes, 4);
}

// The word is assigned only after all four bytes have arrived, so callers may pass a member
// directly and keep its old value on failure. ReadFileWord keeps the same rule.
bool ReadRawWord(CNetworkMessageStream& stream, uint32_t& word)
{
    uint8_t bytes[4];
    if (!CPropertyBytes::SReadFromStream(stream, bytes, 4))
        return false;
    word = ReadBE32(bytes);
    return true;
}

bool ReadFileWord(CFile& file, uint32_t& word)
{
    uint8_t bytes[4];
    if (!CPropertyBytes::SReadFromFile(file, bytes, 4))
        return false;
    word = ReadBE32(bytes);
    return true;
}

} // namespace

// The result points either into the text or into narrowCopy, so both must outlive its use. That is
// why callers declare the copy as a local of their own; a wide text is converted there and the
// original stays as it is.
const char* GetNarrowPropertyText(const CJString& text, CJString& narrowCopy)
{
    if (!text.IsWide())
        return text.GetText();
    narrowCopy = text;
    narrowCopy.MakeNarrow();
    return narrowCopy.GetText();
}

// Must not come back to the caller: CBitProperty::AllocateValueArray has no value to return after
// it.
void ExitPropertyProgrammingError(const char* text)
{
    ShowSystemMessage("Programming Error", text);
    ExitFatal();
}

// ---------------------------------------------------------------------------------------------
// CIntProperty, CLongProperty
// ---------------------------------------------------------------------------------------------

CIntProperty::CIntProperty(const char* name, uint32_t valueOffset, uint32_t valueSize, int32_t editMode,
                           int32_t defaultValue, Setter setter, int32_t minimum, int32_t maximum)
    : CIntProperty(name, nullptr, valueOffset, valueSize, editMode, defaultValue, setter, minimum, maximum)
{
}

// Equal limits mean no limits at all for this type: ReadText then does not clamp, and the bit form
// sends the whole word.
CIntProperty::CIntProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                           int32_t editMode, int32_t defaultValue, Setter setter,
                           int32_t minimum, int32_t maximum)
    : CRangedValueProperty(name, units, valueOffset, valueSize, editMode, defaultValue, setter,
                           minimum, maximum, 1.0f)
{
}

// Each type clones as exactly itself. CProperty::CreateEditor looks up the row builder by the
// dynamic type, so a clone of a neighbouring type would get that type's rows.
CProperty* CIntProperty::Clone() const
{
    return new (__FILE__, __LINE__) CIntProperty(*this);
}

CProperty* CLongProperty::Clone() const
{
    return new (__FILE__, __LINE__) CLongProperty(*this);
}

namespace {

// The decimal text of a number, as "%d" and "%u" give it, without the printf machinery: object
// files are mostly numbers, and the player statistics are written during play.
void DecimalText(CJString& out, uint32_t magnitude, bool negative)
{
    // Room for the longest result, "-2147483648", which has 11 characters. No terminator is
    // stored, because Assign is given the length.
    char digits[12];
    char* const end = digits + sizeof(digits);
    char* start = end;
    // Digits come out last first, so the text is filled from the end: 305 stores 5, then 0, then
    // 3. Testing after the step makes 0 give "0" instead of an empty text.
    do {
        *--start = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        *--start = '-';
    out.Assign(start, unsigned(end - start));
}

} // namespace

void CIntProperty::ValueToText(const void* object, CJString& out) const
{
    int32_t value = Value<int32_t>(object);
    // Negated as unsigned, because -2147483648 has no positive counterpart in 32 signed bits; here
    // it gives the magnitude 2147483648.
    DecimalText(out, value < 0 ? 0u - uint32_t(value) : uint32_t(value), value < 0);
}

bool CIntProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    CJString narrowCopy;
    int32_t value = ParseInt32(GetNarrowPropertyText(text, narrowCopy));
    // With limits 0 and 100, "250" is stored as 100 and "-5" as 0. A text without a number reads
    // as 0 and is clamped like any other, so the method never reports failure.
    if (m_Min != m_Max) {
        if (value < m_Min)
            value = m_Min;
        else if (value > m_Max)
            value = m_Max;
    }
    SetValue(object, value);
    return true;
}

void CIntProperty::WriteBinary(const void* object, CFile& file) const
{
    file << int(Value<int32_t>(object));
}

bool CIntProperty::ReadBinary(void* object, CFile& file) const
{
    // Read into a local first because the member is signed. The value goes straight into the
    // member, past SetValue and the limits, so a number outside the limits comes back from a
    // binary file unchanged, unlike one from text.
    uint32_t word;
    if (!ReadFileWord(file, word))
        return false;
    Value<int32_t>(object) = int32_t(word);
    return true;
}

void CIntProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    // ReadBits makes the same choice from its own limits. Writer and reader need identical limits,
    // or the reader takes the wrong form and everything after it in the stream is misread.
    if (m_Min == m_Max)
        WriteRawWord(stream, uint32_t(Value<int32_t>(object)));
    else
        stream.WriteRangedInt(Value<int32_t>(object), m_Min, m_Max);
}

bool CIntProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    if (m_Min != m_Max) {
        // The ranged form has no failure result to pass on, so only the raw form below can return
        // false.
        Value<int32_t>(object) = stream.ReadRangedInt(m_Min, m_Max);
        return true;
    }
    uint32_t word;
    if (!ReadRawWord(stream, word))
        return false;
    Value<int32_t>(object) = int32_t(word);
    return true;
}

void CIntProperty::SetValueFromFormulaText(void* object, const CJString& text) const
{
    CJString narrowCopy;
    // The typed number is in display units, and the formula turns it into the stored one. A
    // formula must be set before this is called. The limits are not applied here.
    SetValue(object, m_pFormula->FromDisplay(ParseInt32(GetNarrowPropertyText(text, narrowCopy))));
}

// ---------------------------------------------------------------------------------------------
// CUintProperty
// ---------------------------------------------------------------------------------------------

CUintProperty::CUintProperty(const char* name, uint32_t valueOffset, uint32_t valueSize, int32_t editMode,
                             uint32_t defaultValue, Setter setter, uint32_t minimum, uint32_t maximum)
    : CUintProperty(name, nullptr, valueOffset, valueSize, editMode, defaultValue, setter, minimum, maximum)
{
}

CUintProperty::CUintProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                             int32_t editMode, uint32_t defaultValue, Setter setter,
                             uint32_t minimum, uint32_t maximum)
    : CRangedValueProperty(name, units, valueOffset, valueSize, editMode, defaultValue, setter,
                           minimum, maximum, 1.0f)
{
    // The base has already taken the limits as given; this replaces equal ones by the whole range.
    // The shorter constructor delegates to this one, so both forms of declaration pass through it.
    SetLimits(minimum, maximum);
}

// Equal limits mean the whole range. (Declarations with a units text used to get 4294967294 as
// the maximum, which turned a stored 4294967295 into 4294967294 on its way through a text file.)
void CUintProperty::SetLimits(uint32_t minimum, uint32_t maximum)
{
    // Any equal pair counts, not only 0 and 0: limits of 5 and 5 also become 0 to 4294967295.
    if (minimum == maximum) {
        minimum = 0;
        maximum = 0xFFFFFFFFu;
    }
    m_Min = minimum;
    m_Max = maximum;
}

CProperty* CUintProperty::Clone() const
{
    return new (__FILE__, __LINE__) CUintProperty(*this);
}

void CUintProperty::ValueToText(const void* object, CJString& out) const
{
    uint32_t value = Value<uint32_t>(object);
    // A value with a name is written as that name, any other as a number. ReadText accepts both,
    // so the text form can be read back.
    if (!m_NamedValues.FindName(value, out))
        DecimalText(out, value, false);
}

// A number that is a named value and a text that is a name are kept even outside the limits.
bool CUintProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    CJString narrowCopy;
    const char* chars = GetNarrowPropertyText(text, narrowCopy);
    bool parsed = false;
    // For a text that begins with no number, parsed is false and the value is 0. The named lookup
    // gets both, so it can tell a typed 0 from a word.
    uint32_t value = ParseUint32(chars, &parsed);
    if (m_Min != m_Max) {
        uint32_t named;
        // Has to come before the clamp, which would otherwise pull a named value outside the
        // limits back to the nearest one. With limits 10 and 20, an unknown word falls through as
        // 0 and is stored as 10.
        if (m_NamedValues.FindReadValue(chars, parsed, value, named)) {
            SetValue(object, named);
            return true;
        }
        if (value < m_Min)
            value = m_Min;
        else if (value > m_Max)
            value = m_Max;
    }
    SetValue(object, value);
    return true;
}

void CUintProperty::WriteBinary(const void* object, CFile& file) const
{
    file << (unsigned int)Value<uint32_t>(object);
}

bool CUintProperty::ReadBinary(void* object, CFile& file) const
{
    // The member is passed directly: a failed read leaves it untouched. No limits are applied to
    // what the file holds.
    return ReadFileWord(file, Value<uint32_t>(object));
}

// A named value outside the limits does not survive the stream: it arrives clamped. The clamp
// is unsigned, so a huge value arrives as the maximum rather than as the minimum.
void CUintProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    uint32_t value = Value<uint32_t>(object);
    // ReadBits asks the same question, so both ends need the same descriptor settings to agree on
    // the form.
    if (IsRawInStream()) {
        WriteRawWord(stream, value);
        return;
    }
    // With limits 0 and 100, 4294967295 is sent as 100. Cast to a signed number first, it would be
    // -1 and go out as 0.
    if (value < m_Min)
        value = m_Min;
    else if (value > m_Max)
        value = m_Max;
    stream.WriteRangedInt(int32_t(value), int32_t(m_Min), int32_t(m_Max));
}

bool CUintProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    if (IsRawInStream())
        return ReadRawWord(stream, Value<uint32_t>(object));
    Value<uint32_t>(object) = uint32_t(stream.ReadRangedInt(int32_t(m_Min), int32_t(m_Max)));
    return true;
}

// Typed text reads like atoi, but the whole unsigned range is kept: -1 still gives 4294967295,
// and 3000000000 stays 3000000000 instead of saturating at 2147483647.
void CUintProperty::SetValueFromFormulaText(void* object, const CJString& text) const
{
    CJString narrowCopy;
    // Read in 64 bits, so both ends can be clamped before the narrowing cast. "-3000000000" stops
    // at -2147483648, which the cast turns into 2147483648.
    long long typed = strtoll(GetNarrowPropertyText(text, narrowCopy), nullptr, 10);
    if (typed > 0xFFFFFFFFll)
        typed = 0xFFFFFFFFll;
    else if (typed < INT32_MIN)
        typed = INT32_MIN;
    SetValue(object, m_pFormula->FromDisplay(uint32_t(typed)));
}

// ---------------------------------------------------------------------------------------------
// CBoolProperty
// ---------------------------------------------------------------------------------------------

CBoolProperty::CBoolProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                             int32_t editMode, uint32_t defaultValue, Setter setter)
    : CSimpleValueProperty(name, units, valueOffset, valueSize, editMode, defaultValue, setter)
{
}

CProperty* CBoolProperty::Clone() const
{
    return new (__FILE__, __LINE__) CBoolProperty(*this);
}

void CBoolProperty::ValueToText(const void* object, CJString& out) const
{
    // Prints the stored word as it is. A member holding 5 is written as "5" and comes back from
    // ReadText as 1.
    out.Format("%u", Value<uint32_t>(object));
}

// Any nonzero number is true; words, "true" included, read as 0.
bool CBoolProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    CJString narrowCopy;
    long long value = strtoll(GetNarrowPropertyText(text, narrowCopy), nullptr, 10);
    SetValue(object, value != 0 ? 1u : 0u);
    return true;
}

bool CBoolProperty::ShouldSave(const void* object) const
{
    // Left out only when the value equals the default and empty values are not to be saved. The
    // words are compared, not their truth: 5 is not equal to a default of 1.
    return !(Value<uint32_t>(object) == m_Default && !GetSaveWhenEmpty());
}

void CBoolProperty::WriteBinary(const void* object, CFile& file) const
{
    // The whole word goes to the file, so a member holding 5 keeps it. The bit form below reduces
    // it to true or false.
    file << (unsigned int)Value<uint32_t>(object);
}

bool CBoolProperty::ReadBinary(void* object, CFile& file) const
{
    return ReadFileWord(file, Value<uint32_t>(object));
}

void CBoolProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    stream.WriteBool(Value<uint32_t>(object) != 0);
}

bool CBoolProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    bool value = false;
    stream.ReadBool(value);                     // past the data: filler bits, not reported
    Value<uint32_t>(object) = value ? 1u : 0u;
    return true;
}

// ---------------------------------------------------------------------------------------------
// CBitProperty
// ---------------------------------------------------------------------------------------------

CBitProperty::CBitProperty(const char* name, const char* units, uint32_t valueOffset, uint32_t valueSize,
                           uint32_t mask, int32_t editMode, uint32_t defaultValue, Setter setter)
    : CProperty(name, units, valueOffset, valueSize, editMode),
      m_Default(defaultValue), m_Mask(mask), m_Setter(setter)
{
}

CProperty* CBitProperty::Clone() const
{
    return new (__FILE__, __LINE__) CBitProperty(*this);
}

// Each descriptor uses its own mask, so the bit may sit elsewhere in the source: mask 0x10 on the
// word 0x30 gives 0x10, and that nonzero value sets this descriptor's bit. A setter therefore gets
// 0x10 here but 1 from ReadText, and should test for nonzero. The source must have a mask; the
// base GetBitMask returns 0, which always copies as clear.
void CBitProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    SetValue(destination, sourceProperty->Value<uint32_t>(source) & sourceProperty->GetBitMask());
}

bool CBitProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    return (Value<uint32_t>(a) & m_Mask) == (propertyOfB->Value<uint32_t>(b) & propertyOfB->GetBitMask());
}

void CBitProperty::ValueToText(const void* object, CJString& out) const
{
    out = IsSet(object) ? "1" : "0";
}

bool CBitProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    CJString narrowCopy;
    long long value = strtoll(GetNarrowPropertyText(text, narrowCopy), nullptr, 10);
    SetValue(object, value != 0 ? 1u : 0u);
    return true;
}

void CBitProperty::WriteBinary(const void* object, CFile& file) const
{
    // A full word of 0 or 1, independent of the mask, so moving the bit within its word does not
    // change the file format.
    file << (unsigned int)(IsSet(object) ? 1u : 0u);
}

bool CBitProperty::ReadBinary(void* object, CFile& file) const
{
    uint32_t word;
    if (!ReadFileWord(file, word))
        return false;
    // Stored without calling the setter, as ReadBits does; text and copies go through SetValue and
    // do call it.
    StoreBits(object, word != 0);
    return true;
}

void CBitProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    stream.WriteBool(IsSet(object));
}

bool CBitProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    // Starts as false, so the bit is cleared if the stream leaves the variable alone.
    bool set = false;
    stream.ReadBool(set);
    StoreBits(object, set);
    return true;
}

// Overridden to stop the program: the base would hand out whole words, while this descriptor only
// describes one place inside a word.
void* CBitProperty::AllocateValueArray(uint32_t, const char*, int) const
{
    CJString text;
    text.Format("The bit property \"%s\" was asked for an array of values; a bit of a word cannot "
                "describe the elements of an array.", GetName());
    ExitPropertyProgrammingError(text.GetText());
}

void CBitProperty::SetValue(void* object, uint32_t value) const
{
    // A setter replaces the store completely; the word changes only if the setter changes it.
    if (m_Setter.IsSet())
        m_Setter.Call(object, value);
    else
        StoreBits(object, value != 0);
}

void CBitProperty::StoreBits(void* object, bool set) const
{
    uint32_t& word = Value<uint32_t>(object);
    // The other bits of the word belong to other members and must survive. With mask 0x02, setting
    // turns 0x05 into 0x07, and clearing turns 0x07 back into 0x05.
    word = set ? (word | m_Mask) : (word & ~m_Mask);
}

bool CBitProperty::GetDynamicValue(const CObject* object) const
{
    const void* storage = FindDynamicValue(object);
    // An object without the dynamic value reads as the default, and asking does not create the
    // value.
    return storage ? IsSet(storage) : m_Default != 0;
}

void CBitProperty::SetDynamicValue(CObject* object, bool set) const
{
    // Creates the value if the object has none yet, and bypasses the setter.
    StoreBits(GetOrAddDynamicValue(object), set);
}

// ---------------------------------------------------------------------------------------------
// CPStringProperty
// ---------------------------------------------------------------------------------------------

CPStringProperty::CPStringProperty(const char* name, const char* units, uint32_t valueOffset,
                                   uint32_t valueSize, int32_t editMode, const char* defaultText,
                                   Setter setter)
    : CProperty(name, units, valueOffset, valueSize, editMode), m_pDefaultText(defaultText), m_Setter(setter)
{
}

CProperty* CPStringProperty::Clone() const
{
    return new (__FILE__, __LINE__) CPStringProperty(*this);
}

void CPStringProperty::CopyValue(void* destination, const void* source, const CProperty* sourceProperty) const
{
    const char* text = sourceProperty->Value<char*>(source);
    // A null source is copied as the empty text, so a setter is not handed null from here.
    SetValue(destination, text ? text : "");
}

bool CPStringProperty::IsEqual(const void* a, const void* b, const CProperty* propertyOfB) const
{
    const char* textA = Value<char*>(a);
    const char* textB = propertyOfB->Value<char*>(b);
    // Null and the empty text count as equal, in line with CopyValue, which turns the one into the
    // other.
    return strcmp(textA ? textA : "", textB ? textB : "") == 0;
}

void CPStringProperty::DestructValue(void* object) const
{
    char*& text = Value<char*>(object);
    // The member owns its text as an array from new[]. Setting it to null afterwards makes a
    // second call harmless, and lets SetValue run its delete on the emptied member.
    delete[] text;
    text = nullptr;
}

void CPStringProperty::ValueToText(const void* object, CJString& out) const
{
    out = Value<char*>(object);                 // null gives the empty text
}

bool CPStringProperty::ReadText(void* object, const CJString& text, CFile*) const
{
    CJString narrowCopy;
    SetValue(object, GetNarrowPropertyText(text, narrowCopy));
    return true;
}

bool CPStringProperty::IsDefault(const void* object) const
{
    const char* text = Value<char*>(object);
    // Without a default text, null and "" are both at the default. With one, a null member is not,
    // even though it writes the same empty text as "".
    if (!m_pDefaultText || !*m_pDefaultText)
        return !text || !*text;
    return text && strcmp(text, m_pDefaultText) == 0;
}

void CPStringProperty::WriteBinary(const void* object, CFile& file) const
{
    const char* text = Value<char*>(object);
    // The length goes first and no terminator is stored: "abc" is the word 3 and three bytes. Null
    // and the empty text both become a single 0.
    uint32_t length = text ? uint32_t(strlen(text)) : 0;
    file << (unsigned int)length;
    if (length)
        file.Write(text, length);
}

// The length comes from the file: it is trusted only as far as the file has bytes left, so a
// damaged length (0xFFFFFFFF included) allocates nothing and fails the read.
bool CPStringProperty::ReadBinary(void* object, CFile& file) const
{
    // The four bytes of the length must be there before it is read.
    if (!file.IsOpen() || file.GetRemaining() < 4)
        return false;
    // Remembered so that the failures below can put the file back in front of the length, as if
    // nothing had been read.
    int32_t start = file.Tell();
    uint32_t length;
    file >> length;
    if (length > file.GetRemaining()) {
        file.Seek(uint32_t(start));
        return false;
    }
    // One byte more for the terminator, which the file does not hold. The sum is made in size_t,
    // after the length has been checked against the remaining bytes.
    char* text = new (__FILE__, __LINE__) char[size_t(length) + 1];
    // A short read frees the new buffer and leaves the member's old text in place; the member
    // changes only once the whole text is in memory.
    if (file.Read(text, length) != length) {
        delete[] text;
        file.Seek(uint32_t(start));
        return false;
    }
    text[length] = 0;
    char*& member = Value<char*>(object);
    delete[] member;
    // The buffer itself becomes the member's text. SetValue would make a second copy and might
    // call a setter, which this path does not do.
    member = text;
    return true;
}

void CPStringProperty::WriteBits(const void* object, CNetworkMessageStream& stream, const void*) const
{
    stream.WriteASCII(Value<char*>(object));    // null writes the empty text
}

bool CPStringProperty::ReadBits(void* object, CNetworkMessageStream& stream) const
{
    // Going through SetValue gives the member a copy of its own instead of a pointer to the
    // stream's text.
    SetValue(object, stream.ReadASCII());       // the empty text when none is complete
    return true;
}

void* CPStringProperty::AllocateValueArray(uint32_t count, const char* file, int line) const
{
    void* storage = CProperty::AllocateValueArray(count, file, line);
    // The base returns raw memory. The slots have to start as null, because SetValue and
    // DestructValue both run delete[] on whatever pointer they find.
    memset(storage, 0, size_t(count) * sizeof(char*));
    return storage;
}

// The copy is made before the old text is freed, so storing the member's own text is safe.
void CPStringProperty::SetValue(void* object, const char* text) const
{
    if (m_Setter.IsSet()) {
        // The setter takes over storing the text, including what happens to the old one.
        m_Setter.Call(object, text);
        return;
    }
    char* copy = DuplicateString(text, __FILE__, __LINE__);
    char*& member = Value<char*>(object);
    delete[] member;
    member = copy;
}

const char* CPStringProperty::GetDynamicValue(const CObject* object) const
{
    const void* storage = FindDynamicValue(object);
    // The result still belongs to the object or the descriptor, so the caller must not free it. It
    // stays usable only until the value is replaced or removed, and is null when no default text
    // was given.
    return storage ? Value<char*>(storage) : m_pDefaultText;
}

void CPStringProperty::SetDynamicValue(CObject* object, const char* text) const
{
    // Copied before the old text is freed, so passing the result of GetDynamicValue back in works.
    // The setter is not called for a dynamic value.
    char* copy = DuplicateString(text, __FILE__, __LINE__);
    char*& member = Value<char*>(GetOrAddDynamicValue(object));
    delete[] member;
    member = copy;
}

char* CPStringProperty::DetachDynamicValue(CObject* object) const
{
    void* storage = FindDynamicValue(object);
    if (!storage)
        return nullptr;
    char* text = Value<char*>(storage);
    // Ownership passes to the caller, who frees the text with delete[]; clearing the slot keeps
    // the object from freeing it too. The dynamic value itself stays on the object, so
    // GetDynamicValue then returns null and not the default text.
    Value<char*>(storage) = nullptr;
    return text;
}
