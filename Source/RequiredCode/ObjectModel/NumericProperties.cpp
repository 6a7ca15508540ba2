// The value template's text converters, its byte forms and its three compiled instances.
#include "PropertyTypes.h"

#include "ByteOrder.h"
#include "File.h"
#include "NetworkMessageStream.h"

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// ---------------------------------------------------------------------------------------------
// Converters. The process never sets a locale, so these stay in the C locale.
// ---------------------------------------------------------------------------------------------

namespace {

const uint64_t kPowersOfTen[] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull, 100000000ull,
    1000000000ull, 10000000000ull
};

// "%g" of a value that six significant digits hold exactly, written without printf: nearly
// every stored number (whole numbers, halves and quarters, times such as 600.5) is one, and
// object files are mostly numbers. The value must be finite, not zero, and at least 1e-4 and
// below 1e6 in magnitude (the range "%g" writes without an exponent). Answers the length, or
// 0 when the value needs rounding or lies outside that range: printf writes those.
uint32_t ExactShortG(double value, char* out)
{
    const double magnitude = fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e6))
        return 0;
    // magnitude = mantissa * 2^shift exactly, the mantissa odd.
    int binaryExponent = 0;
    const double fraction = frexp(magnitude, &binaryExponent);
    uint64_t mantissa = uint64_t(ldexp(fraction, 53));
    int shift = binaryExponent - 53;
    const int zeros = __builtin_ctzll(mantissa);
    mantissa >>= zeros;
    shift += zeros;
    // The decimal exponent: 10^exponent <= magnitude < 10^(exponent + 1); the digits are
    // magnitude * 10^(5 - exponent), which must be a whole number of exactly six digits.
    // Estimated from the binary exponent (magnitude lies in [2^(e-1), 2^e)): the true one or
    // one below it, which the first attempt finds out.
    int exponent = int(floor(double(binaryExponent - 1) * 0.30102999566398120));
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int scale = 5 - exponent;
        if (scale < 0 || scale > 10)
            return 0;
        unsigned __int128 product = (unsigned __int128)mantissa * kPowersOfTen[scale];
        if (shift >= 0) {
            if (shift > 40)
                return 0;
            product <<= shift;
        } else {
            if (shift <= -120 || (product & ((((unsigned __int128)1) << -shift) - 1)) != 0)
                return 0;
            product >>= -shift;
        }
        if (product < 100000) {
            --exponent;
            continue;
        }
        if (product >= 1000000) {
            ++exponent;
            continue;
        }
        char digits[6];
        uint32_t number = uint32_t(product);
        for (int i = 5; i >= 0; --i) {
            digits[i] = char('0' + number % 10);
            number /= 10;
        }
        int used = 6;               // trailing zeros of the fraction are not written
        const int integerDigits = exponent >= 0 ? exponent + 1 : 0;
        while (used > integerDigits && digits[used - 1] == '0')
            --used;
        char* write = out;
        if (value < 0)
            *write++ = '-';
        if (exponent >= 0) {
            memcpy(write, digits, size_t(integerDigits));
            write += integerDigits;
            if (used > integerDigits) {
                *write++ = '.';
                memcpy(write, digits + integerDigits, size_t(used - integerDigits));
                write += used - integerDigits;
            }
        } else {
            *write++ = '0';
            *write++ = '.';
            for (int i = -1; i > exponent; --i)
                *write++ = '0';
            memcpy(write, digits, size_t(used));
            write += used;
        }
        *write = 0;
        return uint32_t(write - out);
    }
    return 0;
}

} // namespace

void CStringFloatConverter::SToText(double value, CJString& out)
{
    char text[32];
    const uint32_t length = ExactShortG(value, text);
    if (length)
        out.Assign(text, length);
    else
        out.Format("%g", value);
}

double CStringFloatConverter::SFromText(const char* text, bool* parsed)
{
    char* end = nullptr;
    double value = strtod(text, &end);          // atof is strtod without the end
    if (parsed)
        *parsed = end != text;
    return value;
}

void CStringSLongLongConverter::SToText(long long value, CJString& out)
{
    // 25 characters hold every 64-bit value with its sign and terminator.
    char* buffer = out.GetBuffer(25);
    snprintf(buffer, 25, "%lld", value);
    out.ReleaseBuffer(-1);
}

long long CStringSLongLongConverter::SFromText(const char* text, bool* parsed)
{
    char* end = nullptr;
    long long value = strtoll(text, &end, 10);  // saturates at the 64-bit limits
    if (parsed)
        *parsed = end != text;
    return value;
}

long long CStringSLongLongConverter::SFromEditorText(const char* text)
{
    // A whole number is read exactly: through a double, values past 2^53 would drift.
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* digits = (*p == '-' || *p == '+') ? p + 1 : p;
    if (*digits >= '0' && *digits <= '9') {
        const char* end = digits;
        while (*end >= '0' && *end <= '9')
            ++end;
        if (*end != '.' && *end != 'e' && *end != 'E')
            return strtoll(p, nullptr, 10);     // saturates at the 64-bit limits
    }
    double value = atof(text);
    // The conversion of a double outside the 64-bit range is undefined; saturate instead.
    if (isnan(value))
        return 0;
    if (value >= 9223372036854775808.0)
        return 9223372036854775807LL;
    if (value < -9223372036854775808.0)
        return -9223372036854775807LL - 1;
    return (long long)value;                    // truncates toward zero
}

// ---------------------------------------------------------------------------------------------
// Big-endian bytes of the values, through their IEEE bits.
// ---------------------------------------------------------------------------------------------

void CPropertyBytes::SPut(float value, uint8_t* bytes)              { WriteBEFloat(bytes, value); }
void CPropertyBytes::SPut(double value, uint8_t* bytes)             { WriteBEDouble(bytes, value); }
void CPropertyBytes::SPut(long long value, uint8_t* bytes)          { WriteBE64(bytes, uint64_t(value)); }
void CPropertyBytes::SGet(const uint8_t* bytes, float& value)       { value = ReadBEFloat(bytes); }
void CPropertyBytes::SGet(const uint8_t* bytes, double& value)      { value = ReadBEDouble(bytes); }
void CPropertyBytes::SGet(const uint8_t* bytes, long long& value)   { value = (long long)ReadBE64(bytes); }

void CPropertyBytes::SWriteToStream(CNetworkMessageStream& stream, const uint8_t* bytes, uint32_t count)
{
    stream.WriteBytes(bytes, count);
}

bool CPropertyBytes::SReadFromStream(CNetworkMessageStream& stream, uint8_t* bytes, uint32_t count)
{
    return stream.ReadBytes(bytes, count);
}

bool CPropertyBytes::SReadFromFile(CFile& file, uint8_t* bytes, uint32_t count)
{
    if (!file.IsOpen() || file.GetRemaining() < count)
        return false;
    int32_t start = file.Tell();
    if (file.Read(bytes, count) == count)
        return true;
    file.Seek(uint32_t(start));
    return false;
}

template class CTemplateValueProperty<float, CStringFloatConverter>;
template class CTemplateValueProperty<double, CStringFloatConverter>;
template class CTemplateValueProperty<long long, CStringSLongLongConverter>;
