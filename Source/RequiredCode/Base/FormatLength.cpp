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

// State of one conversion while its characters are read. A fresh one is made for each "%", so no
// width, precision or modifier carries over to the next. The modifiers decide which type is taken
// from the argument list; one wrong type there would misread the arguments that follow.
struct CConversion {
    unsigned int  m_Count = 0;       // characters this conversion may write
    bool          m_HasWidth = false;
    unsigned int  m_Width = 0;
    bool          m_HasPrecision = false;
    unsigned int  m_Precision = 0;
    EArgumentSize m_Size = eSizeInt;
    bool          m_LongDouble = false;
    bool          m_WideText = false; // "l" before "s" or "c"
};

// Steps over one integer without looking at it, since the caller charges a flat count for any
// value. The list comes by reference so that the caller's next read starts after this argument.
void SkipInteger(va_list& arguments, EArgumentSize size)
{
    // Short and char arguments arrive promoted to int, so "%hd" correctly ends in the last branch.
    if (size == eSizeLongLong)
        (void)va_arg(arguments, long long);
    else if (size == eSizeLong)
        (void)va_arg(arguments, long);
    else
        (void)va_arg(arguments, int);
}

// Takes the string pointer from the list and counts what the conversion may write. A precision
// caps the count: for the 15 characters of "123456789012345", "%.99s" gives 15 and "%.5s" gives 5.
unsigned int TextLength(va_list& arguments, const CConversion& conversion)
{
    const unsigned int limit = conversion.m_HasPrecision ? conversion.m_Precision : UINT_MAX;
    if (conversion.m_WideText) {
        const wchar_t* text = va_arg(arguments, const wchar_t*);
        if (!text)
            return 6; // "(null)"
        unsigned int length = 0;
        // The limit is tested before the character, so nothing past the precision is read and a
        // text with a precision needs no terminator.
        while (length < limit && text[length])
            ++length;
        // Each wide character may become several bytes, so each is charged the largest multibyte
        // length.
        return length * MB_LEN_MAX;
    }
    const char* text = va_arg(arguments, const char*);
    if (!text)
        return 6; // the C library writes "(null)"
    // strnlen stops at the limit too, so "%.5s" looks at no more than five bytes.
    return (unsigned int)strnlen(text, limit);
}

// Reads one conversion after its "%": flags, width, precision, modifiers and the conversion
// character. Answers false when the format ends inside it; the walk then stops.
bool EstimateConversion(const char*& p, va_list& arguments, CConversion& conversion)
{
    bool inPrecision = false;
    for (;;) {
        const char character = *p;
        // Returns before p moves, so the terminator is never stepped over. The caller then drops
        // this conversion: "50%" counts 2.
        if (character == 0)
            return false;
        ++p;
        switch (character) {
        case ' ': case '+': case '-':
            break;
        case '#':
            // Room for the "0x" that the flag puts before hexadecimal digits: "%#x" counts 2 + 32
            // = 34.
            conversion.m_Count += 2;
            break;
        case '.':
            // From here digits and "*" belong to the precision. It starts at 0, so a bare "." as
            // in "%.s" means precision 0 and no text.
            inPrecision = true;
            conversion.m_HasPrecision = true;
            conversion.m_Precision = 0;
            break;
        // A "0" flag lands here too and does no harm, as it only multiplies a width of 0.
        // "%+06.4d" gives width 0, then 6, and after the point precision 4.
        case '0': case '1': case '2': case '3': case '4':
        case '5': case '6': case '7': case '8': case '9':
            if (inPrecision) {
                conversion.m_Precision = conversion.m_Precision * 10 + (unsigned int)(character - '0');
            } else {
                conversion.m_HasWidth = true;
                conversion.m_Width = conversion.m_Width * 10 + (unsigned int)(character - '0');
            }
            break;
        case '*': {
            // The "*" takes its int now, before the converted value, because that is their order
            // in the argument list.
            const int value = va_arg(arguments, int);
            if (inPrecision) {
                conversion.m_HasPrecision = value >= 0; // a negative precision counts as none
                conversion.m_Precision = value >= 0 ? (unsigned int)value : 0;
            } else {
                conversion.m_HasWidth = true;       // a negative width pads on the other side
                // Negating as unsigned turns -10 into 10 and is also defined for INT_MIN, whose
                // signed negation would overflow.
                conversion.m_Width = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;
            }
            break;
        }
        case 'l':
            // The first "l" selects long and a second one long long. The wide text flag matters
            // only if "s" or "c" follows.
            conversion.m_Size = conversion.m_Size == eSizeLong ? eSizeLongLong : eSizeLong;
            conversion.m_WideText = true;
            break;
        case 'q': case 'j':
            conversion.m_Size = eSizeLongLong;
            break;
        case 'z': case 't':
            conversion.m_Size = eSizeLong;
            break;
        case 'L':
            // Both are set because the conversion character is not known yet: a floating
            // conversion looks at the flag, an integer one at the size.
            conversion.m_LongDouble = true;
            conversion.m_Size = eSizeLongLong;
            break;
        case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
            conversion.m_Count += 32; // 22 octal digits of a 64-bit value fit as well
            // The size is final only here, after all modifiers have been read.
            SkipInteger(arguments, conversion.m_Size);
            return true;
        case 'e': case 'f': case 'g': case 'E': case 'G': case 'F': case 'a': case 'A':
            conversion.m_Count += 64;
            // A long double is passed differently from a double, so the matching type must be read
            // to keep the list in step. A float argument has already been promoted to double.
            if (conversion.m_LongDouble)
                (void)va_arg(arguments, long double);
            else
                (void)va_arg(arguments, double);
            return true;
        case 'p':
            // "0x" and the digits of a pointer: 10 for 32-bit addresses, 18 for ours.
            conversion.m_Count += 2 + 2 * (unsigned int)sizeof(void*);
            (void)va_arg(arguments, void*);
            return true;
        case 'c':
            conversion.m_Count += conversion.m_WideText ? MB_LEN_MAX : 1;
            (void)va_arg(arguments, int);
            return true;
        case 'C':
            conversion.m_Count += MB_LEN_MAX;
            (void)va_arg(arguments, int);
            return true;
        case 's':
            conversion.m_Count += TextLength(arguments, conversion);
            return true;
        case 'S':
            // "%S" is counted as "%ls".
            conversion.m_WideText = true;
            conversion.m_Count += TextLength(arguments, conversion);
            return true;
        // Writes no text, but its pointer must still be taken from the list. Nothing is stored
        // through it.
        case 'n':
            (void)va_arg(arguments, void*);
            return true;
        case 'm':
            // Takes no argument. The text depends on errno at this moment, so errno must stay
            // unchanged until the formatting for the count to match.
            conversion.m_Count += (unsigned int)strlen(strerror(errno));
            return true;
        case '%':
            conversion.m_Count += 1;
            return true;
        default: // any other character is a modifier ("h" of "%hd", for instance)
            break;
        }
    }
}

} // namespace

// Adds 1 for each literal character and, for each conversion, the larger of its estimate and its
// width. "Testing, %s, %d" with "testing" gives 9 + 7 + 2 + 32 = 50. The terminating zero is not
// included, and the format must not be null.
unsigned int EstimateFormattedLength(const char* format, va_list arguments)
{
    // The local copy is also what the helpers can bind by reference: where va_list is an array
    // type, the parameter itself is only a pointer.
    va_list walk;
    va_copy(walk, arguments);
    unsigned int total = 0;
    const char* p = format;
    while (*p) {
        if (*p++ != '%') {
            ++total;
            continue;
        }
        CConversion conversion;
        if (!EstimateConversion(p, walk, conversion))
            break;
        // A width is a minimum and never shortens: "%10s" with 8 characters counts 10, while "%5d"
        // stays at 32.
        if (conversion.m_HasWidth && conversion.m_Count < conversion.m_Width)
            conversion.m_Count = conversion.m_Width;
        total += conversion.m_Count;
    }
    va_end(walk);
    return total;
}

namespace {

// Runs the estimator and the real formatting on the same arguments and returns both lengths added.
// The plain text "Testing, testing, 123" gives 21 + 21 = 42.
unsigned int EstimateAndFormat(char* buffer, size_t size, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const unsigned int estimate = EstimateFormattedLength(format, arguments);
    va_end(arguments);
    // The list is ended and started again so that vsnprintf begins at the first argument.
    va_start(arguments, format);
    vsnprintf(buffer, size, format, arguments);
    va_end(arguments);
    return estimate + (unsigned int)strlen(buffer);
}

} // namespace

// Takes the estimator through literals, strings, widths, precisions, integers, floating values and
// pointers, and returns the sum of the results. The record argument is unused; it is there to fit
// the signature CallFunctionPointer expects.
int FormatLengthSelfTest(void*)
{
    char buffer[208];
    const char* fifteen = "123456789012345";
    unsigned int total = 0;
    total += EstimateAndFormat(buffer, sizeof(buffer), "Testing, testing, 123");
    total += EstimateAndFormat(buffer, sizeof(buffer), "Testing, %s, %d", "testing", 123);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.99s", fifteen);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.5s", fifteen);
    total += EstimateAndFormat(buffer, sizeof(buffer), "%10s", "12345678");
    total += EstimateAndFormat(buffer, sizeof(buffer), "%s", "");
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.2d", 7);
    // The "*" takes the 3 as precision and the 7 is the value. In the next call the 50 is a width
    // and raises the estimate from 32 to 50.
    total += EstimateAndFormat(buffer, sizeof(buffer), "%.*d", 3, 7);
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
    // "%%" takes no argument and counts one character, so this estimate is 3 + 1 + 5 = 9.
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
// The constructor of the static object runs the exercise during static initialisation and ignores
// the answer.
struct CFormatLengthStartup {
    CFormatLengthStartup() { CallFunctionPointer(nullptr, FormatLengthSelfTest); }
} s_FormatLengthStartup;
} // namespace
