// Format-length estimation.
#include "FormatLength.h"

#include "Debug.h"

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

namespace {

// Size of the integer argument a conversion takes, from its length modifiers.
enum EArgumentSize { eSizeInt, eSizeLong, eSizeLongLong };

// The state of one conversion, filled while its flags, width, precision and size letters are read.
// The walk makes a fresh one for every "%", so nothing carries over from the conversion before.
struct CConversionSpec {
    unsigned int  m_Count = 0;       // characters this conversion may write
    bool          m_HasWidth = false;
    unsigned int  m_Width = 0;
    bool          m_HasPrecision = false;
    unsigned int  m_Precision = 0;
    EArgumentSize m_Size = eSizeInt;
    bool          m_LongDouble = false;
    bool          m_WideText = false; // "l" before "s" or "c"
};

// The list comes by reference, so the caller's walk moves on. The type read must match what was
// passed, or every later argument would be taken from the wrong place.
void SkipInteger(va_list& arguments, EArgumentSize size)
{
    if (size == eSizeLongLong)
        (void)va_arg(arguments, long long);
    else if (size == eSizeLong)
        (void)va_arg(arguments, long);
    else
        (void)va_arg(arguments, int);
}

// Consumes the text pointer and gives the bytes it may write. With a precision, at most that many
// characters are looked at, so such a text needs no terminator within them.
unsigned int TextLength(va_list& arguments, const CConversionSpec& spec)
{
    const unsigned int limit = spec.m_HasPrecision ? spec.m_Precision : UINT_MAX;
    if (spec.m_WideText) {
        const wchar_t* text = va_arg(arguments, const wchar_t*);
        if (!text)
            return 6; // "(null)"
        unsigned int length = 0;
        while (length < limit && text[length])
            ++length;
        // One wide character can become up to MB_LEN_MAX bytes once converted, so the count is
        // scaled by that worst case.
        return length * MB_LEN_MAX;
    }
    const char* text = va_arg(arguments, const char*);
    if (!text)
        return 6; // the C library writes "(null)"
    return (unsigned int)strnlen(text, limit);
}

// Reads one conversion specification after its "%". Answers false when the format ends inside
// it; the walk then stops.
bool EstimateConversion(const char*& p, va_list& arguments, CConversionSpec& spec)
{
    bool inPrecision = false;
    for (;;) {
        const char character = *p;
        // Tested before the pointer moves, so the walk never steps past the terminator.
        if (character == 0)
            return false;
        ++p;
        switch (character) {
        case ' ': case '+': case '-':
            break;
        // Room for the "0x" prefix, added on top of the conversion's own count: "%#x" gives 2 + 32
        // = 34.
        case '#':
            spec.m_Count += 2;
            break;
        // A point without digits means precision 0, so "%.s" counts no characters.
        case '.':
            inPrecision = true;
            spec.m_HasPrecision = true;
            spec.m_Precision = 0;
            break;
        // The "0" flag lands here too and does no harm as a leading digit: "%08.3f" gives width 0,
        // then 8, and after the point precision 3.
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            if (inPrecision) {
                spec.m_Precision = spec.m_Precision * 10 + (unsigned int)(character - '0');
            } else {
                spec.m_HasWidth = true;
                spec.m_Width = spec.m_Width * 10 + (unsigned int)(character - '0');
            }
            break;
        // The star's int lies before the value in the list, so it has to be taken here, before the
        // conversion letter is reached.
        case '*': {
            const int value = va_arg(arguments, int);
            if (inPrecision) {
                spec.m_HasPrecision = value >= 0; // a negative precision counts as none
                spec.m_Precision = value >= 0 ? (unsigned int)value : 0;
            } else {
                spec.m_HasWidth = true;       // a negative width pads on the other side
                // Negating as unsigned is defined even for INT_MIN; -8 becomes width 8.
                spec.m_Width = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;
            }
            break;
        }
        // The first "l" selects long, a second one long long. The wide-text flag matters only to
        // "c" and "s"; the number cases ignore it.
        case 'l':
            spec.m_Size = spec.m_Size == eSizeLong ? eSizeLongLong : eSizeLong;
            spec.m_WideText = true;
            break;
        case 'q': case 'j':
            spec.m_Size = eSizeLongLong;
            break;
        case 'z': case 't':
            spec.m_Size = eSizeLong;
            break;
        case 'L':
            spec.m_LongDouble = true;
            spec.m_Size = eSizeLongLong;
            break;
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
            spec.m_Count += 32; // 22 octal digits of a 64-bit value fit as well
            SkipInteger(arguments, spec.m_Size);
            return true;
        case 'e': case 'f': case 'g': case 'E': case 'G': case 'F': case 'a': case 'A':
            spec.m_Count += 64;
            // A long double is passed differently from a double, so the type read has to follow
            // the "L". A float arrives as a double already.
            if (spec.m_LongDouble)
                (void)va_arg(arguments, long double);
            else
                (void)va_arg(arguments, double);
            return true;
        case 'p':
            // "0x" and the digits of a pointer: 10 for 32-bit addresses, 18 for ours.
            spec.m_Count += 2 + 2 * (unsigned int)sizeof(void*);
            (void)va_arg(arguments, void*);
            return true;
        case 'c':
            spec.m_Count += spec.m_WideText ? MB_LEN_MAX : 1;
            (void)va_arg(arguments, int);
            return true;
        case 'C':
            spec.m_Count += MB_LEN_MAX;
            (void)va_arg(arguments, int);
            return true;
        case 's':
            spec.m_Count += TextLength(arguments, spec);
            return true;
        case 'S':
            spec.m_WideText = true;
            spec.m_Count += TextLength(arguments, spec);
            return true;
        // Takes its pointer to keep the list in step, but stores nothing through it and adds no
        // characters.
        case 'n':
            (void)va_arg(arguments, void*);
            return true;
        // Takes no argument. The message is that of errno at this moment, so errno must stay
        // unchanged until the text is formatted.
        case 'm':
            spec.m_Count += (unsigned int)strlen(strerror(errno));
            return true;
        case '%':
            spec.m_Count += 1;
            return true;
        // "h" needs no size of its own, because a short is passed as an int.
        default: // any other character is a modifier ("h" of "%hd", for instance)
            break;
        }
    }
}

} // namespace

// Adds literal characters one by one and a generous count per conversion, without the terminator.
// "Testing, %s, %d" with "testing" and 123 gives 11 + 7 + 32 = 50, where 21 are written. The
// format must not be null, and the arguments must match it.
unsigned int EstimateFormattedLength(const char* format, va_list arguments)
{
    va_list walk;
    // Walking a copy leaves the caller's list at its start, still usable for the formatting
    // itself.
    va_copy(walk, arguments);
    unsigned int total = 0;
    const char* p = format;
    while (*p) {
        if (*p++ != '%') {
            ++total;
            continue;
        }
        CConversionSpec spec;
        // A conversion cut off by the end of the format adds nothing: "ab%5" gives 2.
        if (!EstimateConversion(p, walk, spec))
            break;
        // The width is a minimum: "%10s" with 8 characters counts 10, while "%5d" keeps its 32.
        if (spec.m_HasWidth && spec.m_Count < spec.m_Width)
            spec.m_Count = spec.m_Width;
        total += spec.m_Count;
    }
    va_end(walk);
    return total;
}

namespace {

// Returns the estimate plus the length really written, cut to the buffer; the size must be at
// least 1.
unsigned int EstimateAndFormat(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const unsigned int estimate = EstimateFormattedLength(format, arguments);
    va_end(arguments);
    // The list is started afresh, since it was ended after the estimate.
    va_start(arguments, format);
    vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return estimate + (unsigned int)strlen(buffer);
}

} // namespace

// Sums both lengths over all the sample formats, so every case feeds the returned number.
int FormatLengthSelfTest(void*)
{
    char buffer[208];
    const char* fifteen = "123456789012345";
    unsigned int total = 0;
    total += EstimateAndFormat(buffer, sizeof(buffer), "Testing, testing, 123");
    total += EstimateAndFormat(buffer, sizeof(buffer), "Testing, %s, %d", "testing", 123);
    // The text ends before the limit of 99, so this adds 15 + 15; the next case stops at 5 and
    // adds 5 + 5.
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.99s", fifteen);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.5s", fifteen);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%10s", "12345678");
    total += EstimateAndFormat(buffer, sizeof(buffer), "%s", "");
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.2d", 7);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.*d", 3, 7);
    // The star supplies width 50, which lifts the count from 32 to 50; the 50 characters written
    // are the longest output here.
    total += EstimateAndFormat(buffer, sizeof(buffer), "%*d", 50, 7);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%+d", 42);
    total += EstimateAndFormat(buffer, sizeof(buffer), "% d", 42);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%+06.4d", 42);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%5d", 42);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%40d", 42);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%-8u|", 42u);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%ld %hd", 123456789L, (int)12);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%g", 3.25);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%f", 1.0 / 3.0);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.3f %e", 2.5, 1e10);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%#x %X %o", 255u, 255u, 8u);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%c%c%c", 'a', 'b', 'c');
    total += EstimateAndFormat(buffer, sizeof(buffer), "%p", (void*)nullptr);
    total += EstimateAndFormat(buffer, sizeof(buffer), "100%% done");
    total += EstimateAndFormat(buffer, sizeof(buffer), "%s=%d (%g)", "x", -1, -0.5);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%08.3f", 3.14159);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%lld", 1234567890123LL);
    total += EstimateAndFormat(buffer, sizeof(buffer), "[%-10s]", "left");
    total += EstimateAndFormat(buffer, sizeof(buffer), "%u%%", 99u);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%3.1f", 9.96);
    total += EstimateAndFormat(buffer, sizeof(buffer), "");
    return (int)total;
}

namespace {
// The constructor of the static object below runs the test during static initialisation, so the
// code it reaches must not depend on static objects of other source files being constructed
// already.
struct CFormatLengthStartup {
    CFormatLengthStartup() { CallFunctionPointer(nullptr, FormatLengthSelfTest); }
} s_FormatLengthStartup;
} // namespace
