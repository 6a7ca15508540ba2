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

void CStringFloatConverter::SToText(double value, CJString& out)
{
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
