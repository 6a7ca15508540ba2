// The text operations of the string value: formatting, numbers, placeholders, search, replace,
// trimming, lists, paths, the "UNICODE-HEX" carrier and time texts.
#include "JString.h"

#include "Debug.h"
#include "LocalizedString.h"
#include "StringParse.h"
#include "TrackedAllocator.h"
#include "WholeCharacters.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

// The whitespace set of the string operations: tab, space, carriage return, line feed. The
// terminator is not a member here, so loops over a string stop at its end.
inline bool IsSetWhitespace(uint32_t character)
{
    return character == ' ' || character == '\t' || character == '\r' || character == '\n';
}

// This is the identity fold, handed to the search templates when letters must match exactly, so
// one template serves exact and case-blind searches.
uint32_t SameChar(uint32_t character) { return character; }

// Calls the function with the text in its real width. The function must accept both pointer types
// and give the same result type for both. 8-bit text is passed as unsigned char, so a byte such as
// 0xE9 widens to 0x00E9 and equals the same character in 16-bit text; a signed char would widen to
// a negative value and not match. Two nested calls cover the four width pairs of a text and a
// needle.
template <class F>
auto WithUnits(const CJString& string, F function)
{
    return string.IsWide() ? function(string.GetWideText())
                           : function((const unsigned char*)string.GetText());
}

// Position of the first occurrence of the needle at or after start, or -1.
template <class A, class B, class Fold>
int FindUnits(const A* text, unsigned int length, unsigned int start, const B* needle,
              unsigned int needleLength, Fold fold)
{
    // This test comes first, so an empty needle at the very end of the text, or in an empty text,
    // gives -1 and not a position.
    if (start >= length)
        return -1;
    if (needleLength == 0)
        return (int)start;
    // The remaining length is compared by subtraction, which cannot wrap because start is below
    // length here. It also keeps the loop below from reading past the text.
    if (needleLength > length - start)
        return -1;
    // The needle's first character is folded once; the inner loop runs at positions where it
    // already matches, and so starts at index 1.
    const uint32_t first = fold((uint32_t)needle[0]);
    for (unsigned int p = start; p + needleLength <= length; ++p) {
        if (fold((uint32_t)text[p]) != first)
            continue;
        unsigned int i = 1;
        while (i < needleLength && fold((uint32_t)text[p + i]) == fold((uint32_t)needle[i]))
            ++i;
        if (i == needleLength)
            return (int)p;
    }
    return -1;
}

// The first occurrence of the needle in the string at or after start, after folding, or -1.
template <class Fold>
int FindString(const CJString& string, const CJString& needle, unsigned int start, Fold fold)
{
    // The lengths are taken once, outside the nested calls, because the inner template sees bare
    // pointers and has no terminator check of its own.
    const unsigned int length = string.GetLength();
    const unsigned int needleLength = needle.GetLength();
    return WithUnits(string, [&](auto text) {
        return WithUnits(needle, [&](auto units) {
            return FindUnits(text, length, start, units, needleLength, fold);
        });
    });
}

// The same for an 8-bit needle (null finds nothing), with the search of 8-bit and of 16-bit text.
int FindText(const CJString& string, const char* needle, unsigned int start,
             const char* (*findNarrow)(const char*, const char*),
             const uint16_t* (*findWide)(const uint16_t*, const char*))
{
    if (!needle)
        return -1;
    if (start >= string.GetLength())
        return -1;
    // The search starts at text + start, but the result is measured from the beginning of the
    // text. Searching "abcabc" for "bc" from 2 gives 4, not 2.
    if (string.IsWide()) {
        const uint16_t* found = findWide(string.GetWideText() + start, needle);
        return found ? (int)(found - string.GetWideText()) : -1;
    }
    const char* found = findNarrow(string.GetText() + start, needle);
    return found ? (int)(found - string.GetText()) : -1;
}

// Compares exactly count units with no look at terminators, so the caller must have checked that
// both texts hold that many.
template <class A, class B, class Fold>
bool MatchesUnits(const A* text, const B* needle, unsigned int count, Fold fold)
{
    for (unsigned int i = 0; i < count; ++i)
        if (fold((uint32_t)text[i]) != fold((uint32_t)needle[i]))
            return false;
    return true;
}

// True when the pointer lies in the string's own buffer, which the operation may move.
bool IsInside(const CJString& string, const void* pointer)
{
    const char* start = string.GetText();
    const char* p = (const char*)pointer;
    // The end is inclusive: in an 8-bit buffer the terminator may sit at index m_Capacity, and a
    // pointer to it still points into the buffer.
    return p >= start && p <= start + string.GetStringBuffer()->m_Capacity;
}

// Whole part of a value, kept within the range of int.
int WholePart(double value)
{
    // Converting a double outside the range of int is undefined behaviour, so both ends are caught
    // before the cast. Inside the range the cast cuts toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return (int)value;
}

// The constant texts of the module, made on first use.
const CJString& PercentText()
{
    // A static inside the function is built at the first call, so code running during static
    // initialisation of another module can already rely on it.
    static const CJString s_Percent("%");
    return s_Percent;
}

const char s_UnicodeHexOpen[] = "UNICODE-HEX<";
// The terminator is not counted, which leaves 12 characters. Both the encoder and the decoder use
// this length.
const unsigned int s_UnicodeHexOpenLength = sizeof(s_UnicodeHexOpen) - 1;

// The pieces of time texts. They are interface texts: registered like every other, and
// translated in place when the localisation table loads.
struct CTimeTextPieces {
    CLocalizedString m_HoursMinutesSeparator{":", "Hours:Minutes separator"};
    CLocalizedString m_MinutesSecondsSeparator{":", "Minutes:Seconds separator"};
    CLocalizedString m_DaysSuffix{"d", "\"d\" is short for the days"};
    CLocalizedString m_MinutesSuffix{"m", "suffix indicating minutes"};
    CLocalizedString m_SecondsSuffix{"s", "suffix indicating seconds"};
};

// The pieces are built once, at the first call, and shared by the time formatters. The start-up
// object at the end makes that first call early.
const CTimeTextPieces& GetTimeTextPieces()
{
    static const CTimeTextPieces s_Pieces;
    return s_Pieces;
}

// Writes a printf format for one int. Pad mode 1 with width 2 gives "%02d", so 7 prints as "07";
// pad mode 0 with width 5 gives "%5d", padded with spaces. A negative width becomes printf's minus
// flag and aligns to the left. The caller's array must hold the longest width, 11 characters with
// its sign, besides the other characters.
void BuildIntFormat(char* format, int padMode, int width)
{
    if (padMode == 0 && width == 0) {
        strcpy(format, "%d");
        return;
    }
    char* out = format;
    *out++ = '%';
    if (padMode == 1)
        *out++ = '0';
    if (width != 0)
        out += sprintf(out, "%d", width);
    strcpy(out, "d");
}

// Writes a printf format for one double. Three zeros give "%g", the shortest form. Otherwise a
// width of 0 or more selects fixed notation: pad mode 1, width 6, precision 2 gives "%06.2f", and
// 3.14159 prints as "003.14". A negative width writes no width and selects "g", where the
// precision counts significant digits.
void BuildFloatFormat(char* format, int padMode, int width, int precision)
{
    if (padMode == 0 && width == 0 && precision == 0) {
        strcpy(format, "%g");
        return;
    }
    char* out = format;
    *out++ = '%';
    if (padMode == 1)
        *out++ = '0';
    if (width >= 0) {
        out += sprintf(out, "%d", width);
        // A lone point means zero decimals: width 5 gives "%5.f". Without the point printf would
        // fall back to six decimals, which is what a negative precision gets here.
        if (precision == 0)
            *out++ = '.';
    }
    if (precision > 0) // a negative precision would make an invalid format
        out += sprintf(out, ".%d", precision);
    strcpy(out, width >= 0 ? "f" : "g");
}

// Formats the value into a text of its own, which the callers then put in place of a placeholder
// or token.
CJString FormatIntForSubstitution(int value, int padMode, int width)
{
    char format[32];
    BuildIntFormat(format, padMode, width);
    CJString text;
    text.Format(format, value);
    return text;
}

} // namespace

// ---- formatting and numbers ----------------------------------------------------------------

char* CJString::MakeNarrowForOverwrite(unsigned int characters)
{
    if (m_pBuffer->m_Wide || IsShared() || m_pBuffer->m_Capacity < characters)
        TakeBuffer(AllocBuffer(characters, false));
    // The caller is about to write a text of another length, so a length stored for the old text
    // would be wrong.
    ForgetStoredLength();
    return m_pBuffer->GetText();
}

void CJString::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    FormatV(format, arguments);
    va_end(arguments);
}

// The result is sized by the formatter itself: a short text is formatted once on the stack and
// copied into a buffer of exactly its size; a long one is formatted into a new buffer made for
// it, released only afterwards, so the arguments may come from this string. The result is
// always 8-bit text.
void CJString::FormatV(const char* format, va_list arguments)
{
    char local[256];
    va_list copy;
    // Reading a va_list uses it up. The first attempt works on a copy, so the original is still
    // unread if the text turns out too long and must be formatted again.
    va_copy(copy, arguments);
    int length = vsnprintf(local, sizeof(local), format, copy);
    va_end(copy);
    if (length < 0) { // an encoding error: nothing sensible was written
        length = 0;
        local[0] = 0;
    }
    // vsnprintf returns the length of the full text without its terminator, even when it was cut.
    // A length of 255 still fits the 256 bytes; 256 does not and takes the long way.
    if (length < (int)sizeof(local)) {
        // The text is complete in the local array before the buffer is touched, so an argument
        // pointing into this string has already been read.
        memcpy(MakeNarrowForOverwrite((unsigned int)length), local, (size_t)length + 1);
        return;
    }
    CJStringBuffer* buffer = AllocBuffer((unsigned int)length, false);
    vsnprintf(buffer->GetText(), (size_t)length + 1, format, arguments);
    TakeBuffer(buffer);
}

void CJString::AppendFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    AppendFormatV(format, arguments);
    va_end(arguments);
}

// Formats on the stack and appends the result; only a piece of 256 characters or more needs a
// string of its own. The existing text is read by the formatter before it changes. An encoding
// error or an empty result leaves the string as it was.
void CJString::AppendFormatV(const char* format, va_list arguments)
{
    char local[256];
    va_list copy;
    va_copy(copy, arguments);
    const int length = vsnprintf(local, sizeof(local), format, copy);
    va_end(copy);
    if (length <= 0)
        return;
    if (length < (int)sizeof(local)) {
        Append(local, (unsigned int)length);
        return;
    }
    CJString piece;
    piece.FormatV(format, arguments);
    Append(piece);
}

// Writes the value with a comma between groups of three digits. The longest int has 11 characters
// with its sign, 14 with commas, so both arrays have room.
void CJString::FormatWithThousands(int value)
{
    char digits[16];
    snprintf(digits, sizeof(digits), "%d", value);
    char grouped[24];
    char* out = grouped;
    const char* in = digits;
    // The sign is copied first and left out of the count; otherwise -123456 would get a comma
    // directly after its minus.
    if (*in == '-')
        *out++ = *in++;
    const size_t count = strlen(in);
    for (size_t i = 0; i < count; ++i) {
        // A comma goes where a multiple of three digits is still to come. For 1234567 the count is
        // 7, so commas come before index 1 (6 left) and index 4 (3 left), giving 1,234,567.
        if (i > 0 && (count - i) % 3 == 0)
            *out++ = ',';
        *out++ = in[i];
    }
    *out = 0;
    Assign(grouped);
}

void CJString::SetInt(int value)
{
    Format("%d", value);
}

// Text that does not begin with a number gives 0 from atoi, which cannot be told apart from a real
// 0.
int CJString::ToInt() const
{
    return IsWide() ? WideToInt(GetWideText()) : atoi(GetText());
}

float CJString::ToFloat() const
{
    return IsWide() ? WideToFloat(GetWideText()) : (float)atof(GetText());
}

// Each byte takes two characters. The bytes must not lie in this string's own buffer, because that
// buffer is prepared for overwriting before they are read.
void CJString::SetHex(const void* bytes, unsigned int count)
{
    BytesToHex(MakeNarrowForOverwrite(2 * count), bytes, count);
}

// Writes hours, minutes and seconds, each padded to two digits, with the separators of the time
// pieces. 3725 seconds are 1 hour with 125 left, then 2 minutes with 5 left, which gives 01:02:05
// with plain colons. Hours are not limited to a day. Fractions of a second are cut, not rounded.
void CJString::FormatClockTime(double seconds, CJString& output)
{
    const CTimeTextPieces& pieces = GetTimeTextPieces();
    const int hours = WholePart(seconds / 3600);
    const float rest = (float)(seconds - 3600.0 * hours);
    const int minutes = WholePart(rest / 60);
    const int wholeSeconds = WholePart(rest - 60.0f * (float)minutes);
    // The calls below must follow the order of the placeholders, as each one fills the first of
    // its kind still open.
    output = "%d%s%d%s%d";
    output.SubstituteInt(hours, 1, 2);
    output.SubstituteString(pieces.m_HoursMinutesSeparator.GetString());
    output.SubstituteInt(minutes, 1, 2);
    output.SubstituteString(pieces.m_MinutesSecondsSeparator.GetString());
    output.SubstituteInt(wholeSeconds, 1, 2);
}

// Up to an hour the minutes are counted whole (exactly 3600 seconds give 60:00); up to a day
// the hours are (exactly 86400 seconds give 24:00:00s, not a day turned into 0 hours).
void CJString::FormatDuration(double seconds, CJString& output)
{
    const CTimeTextPieces& pieces = GetTimeTextPieces();
    const int days = WholePart(seconds / 86400);
    float rest = (float)(seconds - 86400.0 * days);
    const int hours = WholePart(rest / 3600);
    rest = rest - 3600.0f * (float)hours;
    const int minutes = WholePart(rest / 60);
    const int wholeSeconds = WholePart(rest - 60.0f * (float)minutes);
    if (seconds <= 3600) {
        output = "%d%s%d";
        // The hour is not zero for exactly 3600 seconds, so it is folded back into the minutes: 60
        // * 1 + 0.
        output.SubstituteInt(60 * hours + minutes, 0, 0);
        output.SubstituteString(pieces.m_MinutesSecondsSeparator.GetString());
        output.SubstituteInt(wholeSeconds, 1, 2);
    } else if (seconds <= 86400) {
        output = "%d%s%d%s%d%s";
        // The day is 1 for exactly 86400 seconds, and is folded back into the hours: 24 * 1 + 0.
        output.SubstituteInt(24 * days + hours, 0, 0);
        output.SubstituteString(pieces.m_HoursMinutesSeparator.GetString());
        output.SubstituteInt(minutes, 1, 2);
        output.SubstituteString(pieces.m_MinutesSecondsSeparator.GetString());
        output.SubstituteInt(wholeSeconds, 1, 2);
        output.SubstituteString(pieces.m_SecondsSuffix.GetString());
    } else {
        output = "%d%s %d%s%d%s";
        output.SubstituteInt(days, 0, 0);
        output.SubstituteString(pieces.m_DaysSuffix.GetString());
        output.SubstituteInt(hours, 0, 0);
        output.SubstituteString(pieces.m_HoursMinutesSeparator.GetString());
        output.SubstituteInt(minutes, 1, 2);
        output.SubstituteString(pieces.m_MinutesSuffix.GetString());
    }
}

// The format receives three ints in this order: minutes, whole seconds, hundredths. 75.5 seconds
// give 1, 15 and 50, so "%d:%02d.%02d" prints 1:15.50. A format may use fewer of them from the
// front, but each must be an int placeholder.
void CJString::FormatMinutesSeconds(const char* format, float seconds)
{
    const int minutes = WholePart(seconds / 60);
    const float rest = seconds - 60.0f * (float)minutes;
    const int wholeSeconds = WholePart(rest);
    const int hundredths = WholePart((rest - (float)wholeSeconds) * 100.0f);
    Format(format, minutes, wholeSeconds, hundredths);
}

// ---- placeholders --------------------------------------------------------------------------

bool CJString::UnescapePercent()
{
    return ReplaceFirst("%%", PercentText(), 0);
}

// Puts the string in place of the first "%s". False means there was none, though a "%%" pair may
// have been shortened all the same. The next call searches from the beginning again, so inserted
// text is searched too.
bool CJString::SubstituteString(const CJString& string)
{
    UnescapePercent();
    const int position = Find("%s", 0);
    if (position < 0)
        return false;
    ReplaceRange((unsigned int)position, 2, string);
    return true;
}

// Fills one integer placeholder. "%d" is looked for in the whole text before "%u", and "%u" before
// "%i", so the kind counts more than the position. In "Level %d of %d, 100%% done" the value 7
// with pad mode 1 and width 2 gives "Level 07 of %d, 100% done", and a following 12 fills the
// second. Both the layout and the padding come from the parameters.
bool CJString::SubstituteInt(int value, int padMode, int width)
{
    UnescapePercent();
    int position = Find("%d", 0);
    if (position < 0)
        position = Find("%u", 0);
    if (position < 0)
        position = Find("%i", 0);
    if (position < 0)
        return false;
    ReplaceRange((unsigned int)position, 2, FormatIntForSubstitution(value, padMode, width));
    return true;
}

// Appends a placeholder and fills it at once. The substitution takes the first "%d" of the whole
// string, so an earlier open one receives the value and the appended one stays.
bool CJString::AppendInt(int value, int padMode, int width)
{
    Append("%d");
    return SubstituteInt(value, padMode, width);
}

// Takes the first "%f", or the first "%g" when there is no "%f". The letter only marks the place:
// with the three parameters at 0 the value prints in "%g" style even for "%f", so 1.5 becomes
// "1.5" and not "1.500000".
bool CJString::SubstituteFloat(double value, int padMode, int width, int precision)
{
    UnescapePercent();
    int position = Find("%f", 0);
    if (position < 0)
        position = Find("%g", 0);
    if (position < 0)
        return false;
    char format[48];
    BuildFloatFormat(format, padMode, width, precision);
    CJString text;
    text.Format(format, value);
    ReplaceRange((unsigned int)position, 2, text);
    return true;
}

bool CJString::AppendFloat(double value, int padMode, int width, int precision)
{
    Append("%f");
    return SubstituteFloat(value, padMode, width, precision);
}

// The token is plain text, not a printf placeholder, and "%%" pairs are left alone. A null token
// finds nothing and returns before strlen could read it.
bool CJString::ReplaceTokenWithInt(const char* token, int value, int padMode, int width)
{
    const int position = Find(token, 0);
    if (position < 0)
        return false;
    ReplaceRange((unsigned int)position, (unsigned int)strlen(token), FormatIntForSubstitution(value, padMode, width));
    return true;
}

// Takes out the place of a value that will not be given, without resolving a "%%" pair.
bool CJString::RemoveFirstStringPlaceholder()
{
    const int position = Find("%s", 0);
    if (position < 0)
        return false;
    Delete((unsigned int)position, 2);
    return true;
}

// ---- search --------------------------------------------------------------------------------

// What the inline search leaves: backward searches, 16-bit text, and characters 8-bit text
// cannot hold.
int CJString::FindCharacter(uint16_t character, unsigned int start, bool forward) const
{
    const unsigned int length = GetLength();
    if (start >= length)
        return -1;
    if (!IsWide()) {
        // An 8-bit text holds no character above 255, and a zero ends it.
        if (character > 255 || character == 0)
            return -1;
        const char* text = GetText();
        const void* found = forward ? memchr(text + start, character, length - start)
                                    : memrchr(text, character, start + 1);
        return found ? (int)((const char*)found - text) : -1;
    }
    if (forward) {
        for (unsigned int i = start; i < length; ++i)
            if (GetAtUnchecked(i) == character)
                return (int)i;
    } else {
        // The index is tested before it is lowered, so the loop reaches 0 and stops without the
        // unsigned value wrapping.
        for (unsigned int i = start + 1; i-- > 0;)
            if (GetAtUnchecked(i) == character)
                return (int)i;
    }
    return -1;
}

int CJString::Find(const CJString& needle, unsigned int start) const
{
    // Two 8-bit texts go to the C library search; any pair with a 16-bit side goes through the
    // template, which compares the characters as numbers.
    if (!IsWide() && !needle.IsWide())
        return Find(needle.GetText(), start);
    return FindString(*this, needle, start, SameChar);
}

int CJString::Find(const char* needle, unsigned int start) const
{
    return FindText(*this, needle, start, strstr, WideFindNarrow);
}

int CJString::FindNoCase(const CJString& needle, unsigned int start) const
{
    if (!IsWide() && !needle.IsWide())
        return FindNoCase(needle.GetText(), start);
    return FindString(*this, needle, start, FoldUpperAscii);
}

int CJString::FindNoCase(const char* needle, unsigned int start) const
{
    // The leading :: picks the free function, since inside this method the plain name means the
    // member.
    return FindText(*this, needle, start, ::FindNoCase, WideFindNarrowNoCase);
}

unsigned int CJString::Count(uint16_t character) const
{
    unsigned int count = 0;
    const unsigned int length = GetLength();
    for (unsigned int i = 0; i < length; ++i)
        if (GetAtUnchecked(i) == character)
            ++count;
    return count;
}

// Counts line feeds from start and adds one for the line without an ending, so an empty text has
// one line and "a\n" has two.
unsigned int CJString::CountLines(unsigned int start) const
{
    unsigned int lines = 1;
    const unsigned int length = GetLength();
    for (unsigned int i = start; i < length; ++i)
        if (GetAtUnchecked(i) == '\n')
            ++lines;
    return lines;
}

bool CJString::IsWhitespaceAt(unsigned int index) const
{
    return IsSetWhitespace(GetAt(index));
}

unsigned int CJString::CountLeadingWhitespace() const
{
    unsigned int count = 0;
    if (IsEmpty())
        return 0;
    // No length test is needed: the terminator is not in the set, so a text of nothing but
    // whitespace stops there and the count equals its length.
    while (IsSetWhitespace(GetAtUnchecked(count)))
        ++count;
    return count;
}

// An empty text is blank too, because the loop meets the terminator at once and finds nothing that
// speaks against it.
bool CJString::IsBlank() const
{
    return WithUnits(*this, [](auto text) {
        for (; *text; ++text)
            if (!IsSetWhitespace(*text))
                return false;
        return true;
    });
}

// ---- replace, insert, delete ---------------------------------------------------------------

bool CJString::ReplaceFirst(const char* find, const CJString& replacement, unsigned int start)
{
    const int position = Find(find, start);
    if (position < 0)
        return false;
    ReplaceRange((unsigned int)position, (unsigned int)strlen(find), replacement);
    return true;
}

// An empty text to find matches at start while start lies inside the string, so the replacement is
// then inserted there with nothing removed. ReplaceAll refuses an empty text instead.
bool CJString::ReplaceFirst(const CJString& find, const CJString& replacement, unsigned int start)
{
    const int position = Find(find, start);
    if (position < 0)
        return false;
    ReplaceRange((unsigned int)position, find.GetLength(), replacement);
    return true;
}

// Text produced by a replacement is never searched again. An empty text to find replaces
// nothing (it would be found again at every step).
unsigned int CJString::ReplaceAll(const char* find, const CJString& replacement, unsigned int start)
{
    if (!find || !find[0])
        return 0;
    const CJString findText(find); // the text to find may lie in this string
    return ReplaceAll(findText, replacement, start);
}

unsigned int CJString::ReplaceAll(const CJString& find, const CJString& replacement, unsigned int start)
{
    // The length is noted before the first replacement because find may be this very string, whose
    // length changes.
    const unsigned int findLength = find.GetLength();
    if (findLength == 0)
        return 0;
    const CJString findText(find), with(replacement); // either may be this string
    const unsigned int withLength = with.GetLength();
    unsigned int count = 0;
    // The next search begins behind the inserted text. Replacing "a" by "aa" in "aba" goes to
    // "aaba", continues at 2, finds the last "a" at 3 and ends with "aabaa" and a count of 2.
    // Searching from the same position again would never finish.
    for (int position = Find(findText, start); position >= 0;
         position = Find(findText, (unsigned int)position + withLength)) {
        ReplaceRange((unsigned int)position, findLength, with);
        ++count;
    }
    return count;
}

unsigned int CJString::ReplaceAllNoCase(const char* find, const CJString& replacement, unsigned int start)
{
    if (!find || !find[0])
        return 0;
    // Both texts are copied before the first replacement, as either may lie in this string.
    const CJString findText(find), with(replacement);
    const unsigned int findLength = findText.GetLength();
    const unsigned int withLength = with.GetLength();
    unsigned int count = 0;
    for (int position = FindNoCase(findText, start); position >= 0;
         position = FindNoCase(findText, (unsigned int)position + withLength)) {
        ReplaceRange((unsigned int)position, findLength, with);
        ++count;
    }
    return count;
}

unsigned int CJString::ReplaceAllNoCase(const char* find, int value, unsigned int start)
{
    CJString text;
    text.SetInt(value);
    return ReplaceAllNoCase(find, text, start);
}

void CJString::Delete(unsigned int position, unsigned int count)
{
    if (count != 0)
        ReplaceRange(position, count, CJString());
}

void CJString::Insert(unsigned int position, const CJString& string)
{
    ReplaceRange(position, 0, string);
}

void CJString::InsertChar(unsigned int position, uint16_t character)
{
    Insert(position, CJString(character, 1));
}

// Mind the parameter order: here the text comes first, in the other overload the position does. A
// position beyond the end appends.
void CJString::Insert(const char* text, unsigned int position)
{
    if (!text || !text[0])
        return;
    // This test must come before MakeUnique, which may move the buffer and leave the pointer
    // dangling. The copy lies outside, so the inner call does not come back here.
    if (IsInside(*this, text)) {
        const CJString copy(text);
        Insert(copy.GetText(), position);
        return;
    }
    const unsigned int length = GetLength();
    const unsigned int count = (unsigned int)strlen(text);
    if (position > length)
        position = length;
    MakeUnique(length + count);
    // The buffer pointers are fetched after MakeUnique for the same reason.
    if (IsWide()) {
        uint16_t* wide = m_pBuffer->GetWideText();
        // The + 1 moves the terminator along with the tail. Source and target overlap when the
        // tail is longer than the insertion, which memmove allows and memcpy does not.
        memmove(wide + position + count, wide + position, (length - position + 1) * sizeof(uint16_t));
        // The cast keeps bytes above 127 positive: 0xE9 becomes 0x00E9, where a signed char would
        // give 0xFFE9.
        for (unsigned int i = 0; i < count; ++i)
            wide[position + i] = (unsigned char)text[i];
    } else {
        char* narrow = m_pBuffer->GetText();
        memmove(narrow + position + count, narrow + position, length - position + 1);
        memcpy(narrow + position, text, count);
    }
}

// ---- trimming, case and character sets -----------------------------------------------------

void CJString::TrimLeft()
{
    const unsigned int count = CountLeadingWhitespace();
    if (count > 0)
        *this = Mid(count);
}

void CJString::TrimRight()
{
    const unsigned int length = GetLength();
    unsigned int end = length;
    while (end > 0 && IsSetWhitespace(GetAtUnchecked(end - 1)))
        --end;
    // The text is ended by writing a zero over the first trailing whitespace character, so nothing
    // needs copying. A text without trailing whitespace is left untouched.
    if (end < length)
        SetAt(end, 0);
}

void CJString::RemoveWhitespace()
{
    if (IsEmpty())
        return;
    if (!IsWide()) {
        RemoveWhitespaceInPlace(GetBuffer(0));
    } else {
        uint16_t* out = GetWideBuffer(0);
        // Reading and writing share the buffer. The write position never gets ahead of the read
        // position, so no character is overwritten before it is read.
        for (const uint16_t* in = out; *in; ++in)
            if (!IsSetWhitespace(*in))
                *out++ = *in;
        *out = 0;
    }
    ReleaseBuffer(-1);
}

void CJString::KeepOnly(const char* set)
{
    if (IsEmpty())
        return;
    if (!IsWide()) {
        KeepOnlyCharsInPlace(GetBuffer(0), set);
    } else {
        uint16_t* out = GetWideBuffer(0);
        // The test against 256 must come before the cast, which would cut 0x0141 to 0x41 and keep
        // it as an "A". The loop ends at the zero, so strchr is not asked for the set's own
        // terminator. The set must not be null.
        for (const uint16_t* in = out; *in; ++in)
            if (*in < 256 && strchr(set, (char)*in))
                *out++ = *in;
        *out = 0;
    }
    ReleaseBuffer(-1);
}

void CJString::MakeUpper()
{
    if (IsEmpty())
        return;
    if (!IsWide()) {
        MakeUpperAscii(GetBuffer(0));
    } else {
        for (uint16_t* p = GetWideBuffer(0); *p; ++p)
            *p = (uint16_t)FoldUpperAscii(*p);
    }
    ReleaseBuffer(-1);
}

void CJString::MakeLower()
{
    if (IsEmpty())
        return;
    if (!IsWide()) {
        MakeLowerAscii(GetBuffer(0));
    } else {
        for (uint16_t* p = GetWideBuffer(0); *p; ++p)
            *p = (uint16_t)FoldLowerAscii(*p);
    }
    ReleaseBuffer(-1);
}

void CJString::ReplaceChar(uint16_t from, uint16_t to)
{
    // Zero is the terminator and cannot be replaced. Searching first means a text without the
    // character is neither widened nor given a writable buffer.
    if (from == 0 || Find(from, 0, true) < 0)
        return;
    // A replacement above 255 does not fit 8-bit text, so the string is widened before the width
    // test below selects the loop.
    if (to > 255)
        MakeWide();
    if (!IsWide()) {
        ReplaceCharInPlace(GetBuffer(0), (char)from, (char)to);
    } else {
        for (uint16_t* p = GetWideBuffer(0); *p; ++p)
            if (*p == from)
                *p = to;
    }
    ReleaseBuffer(-1);
}

bool CJString::RemovePrefixNoCase(const char* prefix)
{
    return RemovePrefixNoCase(CJString(prefix));
}

// 8-bit pairs compare as the 8-bit text functions do; equality is the same whichever way the
// letters are folded, so one folding serves both widths.
bool CJString::RemovePrefixNoCase(const CJString& prefix)
{
    const unsigned int prefixLength = prefix.GetLength();
    if (prefixLength == 0)
        return true;
    // MatchesUnits does not stop at the end of the text, so a prefix longer than the text must be
    // turned away here.
    if (prefixLength > GetLength())
        return false;
    const bool matches = WithUnits(*this, [&](auto text) {
        return WithUnits(prefix, [&](auto units) { return MatchesUnits(text, units, prefixLength, FoldUpperAscii); });
    });
    if (matches)
        *this = Mid(prefixLength);
    return matches;
}

bool CJString::RemoveSuffixNoCase(const char* suffix)
{
    return RemoveSuffixNoCase(CJString(suffix));
}

bool CJString::RemoveSuffixNoCase(const CJString& suffix)
{
    const unsigned int suffixLength = suffix.GetLength();
    const unsigned int length = GetLength();
    if (suffixLength == 0 || suffixLength > length)
        return false;
    const unsigned int start = length - suffixLength;
    const bool matches = WithUnits(*this, [&](auto text) {
        return WithUnits(suffix, [&](auto units) { return MatchesUnits(text + start, units, suffixLength, FoldUpperAscii); });
    });
    if (matches)
        SetAt(start, 0);
    return matches;
}

// Splits at the first occurrence, and the character goes to neither side: "a=b=c" at "=" gives "a"
// and "b=c". Without the character the whole text goes left and the right side becomes empty.
void CJString::SplitAt(CJString& left, CJString& right, uint16_t character) const
{
    const int position = Find(character, 0, true);
    if (position < 0) {
        // Either output may be this string, so the text is copied before the right side is
        // emptied. Below, both parts are likewise made before the first assignment.
        CJString whole(*this);
        right.Empty();
        left = whole;
        return;
    }
    CJString before = Mid(0, (unsigned int)position);
    CJString after = Mid((unsigned int)position + 1);
    left = before;
    right = after;
}

// ---- lists and paths -----------------------------------------------------------------------

void CJString::AppendWithSeparator(const char* separator, const char* text)
{
    AppendWithSeparator(CJString(separator), CJString(text));
}

void CJString::AppendWithSeparator(const char* separator, const CJString& text)
{
    AppendWithSeparator(CJString(separator), text);
}

// The separator goes only between two texts: an empty string takes the text alone, and an empty
// text adds nothing, so no separator is left hanging at either end.
void CJString::AppendWithSeparator(const CJString& separator, const CJString& text)
{
    if (text.IsEmpty())
        return;
    if (IsNotEmpty()) {
        const CJString with(text); // text may be this string
        // Room for both pieces is reserved in one step, so the separator and the text need not
        // each enlarge the buffer.
        Reserve(GetLength() + separator.GetLength() + with.GetLength());
        Append(separator);
        Append(with);
        return;
    }
    Append(text);
}

void CJString::AppendPath(const char* text)
{
    AppendPath(text, text ? (unsigned int)strlen(text) : 0);
}

// Joins with exactly one added "/" where it is missing: "a" and "b" give "a/b", and so do "a/" and
// "b". An empty string gets no leading "/". A null text still adds the "/" to a non-empty string.
// A final backslash does not count as a separator here.
void CJString::AppendPath(const char* text, unsigned int length)
{
    // Reserve may move the buffer the text points into, so such a text is copied first.
    if (text && IsInside(*this, text)) {
        AppendPath(CJString(text, length));
        return;
    }
    const unsigned int ownLength = GetLength();
    if (ownLength > 0 && GetAtUnchecked(ownLength - 1) != '/') {
        Reserve(ownLength + 1 + length);
        Append("/", 1);
    }
    if (text)
        Append(text, length);
}

void CJString::AppendPath(const CJString& text)
{
    const CJString name(text); // text may be this string
    const unsigned int ownLength = GetLength();
    if (ownLength > 0 && GetAtUnchecked(ownLength - 1) != '/') {
        Reserve(ownLength + 1 + name.GetLength());
        Append("/", 1);
    }
    Append(name);
}

// The path is built in a local string and moved over at the end, so folder and file may point into
// this string. The reserved size is both lengths plus one for the "/".
void CJString::MakePath(const char* folder, const char* file)
{
    CJString path;
    path.Reserve((folder ? (unsigned int)strlen(folder) : 0) + 1 + (file ? (unsigned int)strlen(file) : 0));
    path.Append(folder);
    path.AppendPath(file);
    *this = static_cast<CJString&&>(path);
}

// The extension is appended as given and must bring its own dot: "Folder/Sub", "File" and ".txt"
// give "Folder/Sub/File.txt".
void CJString::MakePath(const char* folder, const char* name, const char* extension)
{
    CJString path;
    path.MakePath(folder, name);
    path.Append(extension);
    *this = static_cast<CJString&&>(path);
}

// Puts a "-" in front of the last part of the asset name: root "Root" and asset "Folder/Name" give
// "Root/Folder/-Name" plus the extension, and an asset without a folder gives "Root/-Name".
void CJString::MakeAssetPath(const char* root, const char* assetName, const char* extension)
{
    CJString folder, name;
    SplitPath(assetName, &folder, &name);
    CJString path(root);
    if (folder.IsNotEmpty())
        path.AppendPath(folder);
    path.AppendPath("-");
    path.Append(name);
    path.Append(extension);
    *this = static_cast<CJString&&>(path);
}

// Here the marked asset name is a folder, so it gets no extension; that goes to the file inside:
// "Root/Folder/-Name/File" plus the extension.
void CJString::MakeAssetFilePath(const char* root, const char* assetName, const char* fileName,
                                 const char* extension)
{
    CJString path;
    path.MakeAssetPath(root, assetName, nullptr);
    path.AppendPath(fileName);
    path.Append(extension);
    *this = static_cast<CJString&&>(path);
}

// Cuts at the last "/" or backslash and drops that character: "Folder/Sub/File.txt" gives
// "Folder/Sub" and "File.txt". Without a separator the folder is empty and the file is the whole
// text. Either output may be null when it is not wanted.
void CJString::SplitPath(CJString* folder, CJString* file) const
{
    int separator = -1;
    const unsigned int length = GetLength();
    for (unsigned int i = length; i-- > 0;) {
        const uint16_t character = GetAtUnchecked(i);
        if (character == '/' || character == '\\') {
            separator = (int)i;
            break;
        }
    }
    // Both results are made before either output is written: an output may be this string.
    CJString folderPart = separator < 0 ? CJString() : Mid(0, (unsigned int)separator);
    CJString filePart = separator < 0 ? *this : Mid((unsigned int)separator + 1);
    if (folder)
        *folder = static_cast<CJString&&>(folderPart);
    if (file)
        *file = static_cast<CJString&&>(filePart);
}

void CJString::SplitPath(const char* path, CJString* folder, CJString* file)
{
    CJString(path).SplitPath(folder, file);
}

// ---- carrier of 16-bit text ----------------------------------------------------------------

void CJString::ToNarrowWithUnicodeHex(CJString& output, const CJString& string)
{
    if (!string.IsWide()) {
        output = string;
        return;
    }
    CJString result(string);
    if (result.IsNarrowable()) {
        result.MakeNarrow();
    } else {
        static const char s_Digits[] = "0123456789ABCDEF";
        const unsigned int length = string.GetLength();
        // This reads from the input, not from the copy, whose 16-bit buffer the next call gives up
        // for an 8-bit one. The output is assigned last, so it may be the same string as the
        // input.
        const uint16_t* in = string.GetWideText();
        // The size is the opening, four digits per character and the closing ">"; the terminator
        // is extra room the buffer has anyway.
        char* out = result.MakeNarrowForOverwrite(s_UnicodeHexOpenLength + 4 * length + 1);
        memcpy(out, s_UnicodeHexOpen, s_UnicodeHexOpenLength);
        out += s_UnicodeHexOpenLength;
        for (unsigned int i = 0; i < length; ++i) {
            *out++ = s_Digits[(in[i] >> 12) & 15];
            *out++ = s_Digits[(in[i] >> 8) & 15];
            *out++ = s_Digits[(in[i] >> 4) & 15];
            *out++ = s_Digits[in[i] & 15];
        }
        *out++ = '>';
        *out = 0;
    }
    output = static_cast<CJString&&>(result);
}

// Every pass replaces one carrier section (opening text, digits, ">") by fewer characters, so
// the loop ends; a section without its ">" ends it at once.
// One pass over a working copy, in place: the text already passed is kept in
// text[0, written), the text still to scan in text[read, count). A decoded
// section goes back in front of the text still to scan, together with the last
// (opening length - 1) characters already passed, because the decoded
// characters may complete a new opening, exactly as searching again from the
// start would find it. Each section gives back fewer characters than it takes,
// so the whole decode stays linear in the length of the string.
void CJString::DecodeUnicodeHex()
{
    if (IsWide())
        return;
    const int first = Find(s_UnicodeHexOpen, 0);
    if (first < 0)
        return;
    const unsigned int count = GetLength();
    // The working copy is 16-bit because decoded characters need it. This function owns it and
    // frees it at the end; count is at least 12 here, as the opening was found.
    uint16_t* text = new (__FILE__, __LINE__) uint16_t[count];
    for (unsigned int i = 0; i < count; ++i)
        text[i] = GetAtUnchecked(i);

    auto opensAt = [&](unsigned int at) {
        // The position is never beyond count, so the subtraction cannot wrap.
        if (count - at < s_UnicodeHexOpenLength)
            return false;
        for (unsigned int k = 0; k < s_UnicodeHexOpenLength; ++k)
            if (text[at + k] != (unsigned char)s_UnicodeHexOpen[k])
                return false;
        return true;
    };

    // No opening lies before the first one found, so everything in front of it counts as passed
    // already.
    unsigned int written = (unsigned int)first;
    unsigned int read = (unsigned int)first;
    bool decodedAny = false;
    while (read < count) {
        if (!opensAt(read)) {
            text[written++] = text[read++];
            continue;
        }
        const unsigned int digitsStart = read + s_UnicodeHexOpenLength;
        unsigned int close = digitsStart;
        while (close < count && text[close] != '>')
            ++close;
        // Read still points at the opening here, so the copy after the loop carries the unfinished
        // section over as it stands.
        if (close == count)
            break;                      // no end: the rest stays as it is
        decodedAny = true;
        // A zero character ends the decoded text, as it ends any string.
        const unsigned int digits = (close - digitsStart) / 4;
        unsigned int decoded = 0;
        for (unsigned int i = 0; i < digits; ++i) {
            char quad[5];
            for (unsigned int k = 0; k < 4; ++k)
                quad[k] = (char)text[digitsStart + 4 * i + k];
            quad[4] = 0;
            unsigned char bytes[2];
            HexToBytes(bytes, quad, 2);
            const uint16_t character = (uint16_t)((bytes[0] << 8) | bytes[1]);
            if (character == 0)
                break;
            // Decoded characters are written over the digits already read:
            // character i lands at digitsStart + i, never past digit 4i.
            text[digitsStart + decoded++] = character;
        }
        // Give back: the last passed characters, then the decoded ones, just
        // before the text after ">".
        const unsigned int back = written < s_UnicodeHexOpenLength - 1 ? written : s_UnicodeHexOpenLength - 1;
        // Scanning resumes at least 2 + 3 * decoded positions after the old read position, since
        // the opening is 12 long, back is at most 11 and each character used four digits. So read
        // moves forward with every section. For "Testing 1UNICODE-HEX<3200>3" digitsStart is 21,
        // close 25, decoded 1 and back 9, so scanning resumes at 16.
        const unsigned int resume = close + 1 - decoded - back;
        // The decoded characters must move first: the passed ones may land on the digits where
        // they are stored. In the example they fill 16 to 24, and the decoded character was at 21.
        memmove(text + close + 1 - decoded, text + digitsStart, decoded * sizeof(uint16_t));
        memmove(text + resume, text + written - back, back * sizeof(uint16_t));
        // The characters given back are scanned and written again, so they must leave the finished
        // part or they would appear twice.
        written -= back;
        read = resume;
    }
    // Without a complete section the string is not touched and stays 8-bit.
    if (decodedAny) {
        while (read < count)
            text[written++] = text[read++];
        // The string is 16-bit from the first section on, even when it ends up empty.
        *this = CJString(written ? text : nullptr, written);
        MakeWide();
    }
    delete[] text;
}

// The cut is made where CharacterStartAt says, not blindly at count, so the result may have
// another length than asked for.
CJString LeftWholeCharacters(const CJString& text, unsigned int count)
{
    return text.Mid(0, CharacterStartAt(text, count));
}

// ---- start-up exercise ---------------------------------------------------------------------

int JStringSelfTest(void*)
{
    int total = 0;
    CJString a("Hello World"), b(a), c;
    c = b.Mid(6);
    c += " and more";
    c.AppendFormat(" %d %s %g", 123, "abc", 1.5);
    total += (int)c.GetLength();
    CJString path, folder, file;
    path.MakePath("Folder/Sub", "File", ".txt");
    path.SplitPath(&folder, &file);
    folder.AppendPath(file);
    total += (int)folder.GetLength();
    CJString replace("ABC 123 DEF 123 GHI 123 JKL 12");
    // Adds 3: the "12" at the end is no full match.
    total += (int)replace.ReplaceAll("123", CJString("x"));
    CJString level("Level %d of %d, 100%% done");
    level.SubstituteInt(7, 1, 2);
    level.SubstituteInt(12);
    total += (int)level.GetLength();
    CJString carrier("Testing 1UNICODE-HEX<3200>3"), back;
    // Decoding gives 11 characters, "Testing 1", 0x3200 and "3". As 0x3200 does not fit 8 bits,
    // encoding them again gives 12 + 44 + 1 = 57.
    carrier.DecodeUnicodeHex();
    CJString::ToNarrowWithUnicodeHex(back, carrier);
    total += (int)back.GetLength();
    CJString time;
    CJString::FormatClockTime(3725, time);
    total += (int)time.GetLength();
    CJString::FormatDuration(90061, time);
    total += (int)time.GetLength();
    return total;
}

namespace {
// The constructor of the one object runs during static initialisation. It builds the time pieces
// and the percent text there, ahead of their first ordinary use, and then hands the exercise to
// CallFunctionPointer.
struct CJStringStartup {
    CJStringStartup()
    {
        GetTimeTextPieces();
        PercentText();
        CallFunctionPointer(nullptr, JStringSelfTest);
    }
} s_JStringStartup;
} // namespace
