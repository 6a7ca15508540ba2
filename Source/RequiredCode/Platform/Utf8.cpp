/*
 * Converts between code points and UTF-8 bytes, keeping no state. The encoder picks the length
 * from the value's range and does not check for surrogates. The decoder takes the length and the
 * smallest allowed value from the lead byte, adds six bits per continuation byte, then checks the
 * result.
 */
#include "Utf8.h"

unsigned int EncodeUtf8(uint32_t point, uint8_t out[4])
{
    if (point < 0x80) {
        out[0] = uint8_t(point);
        return 1;
    }
    if (point < 0x800) {
        out[0] = uint8_t(0xC0 | (point >> 6));
        out[1] = uint8_t(0x80 | (point & 0x3F));
        return 2;
    }
    if (point < 0x10000) {
        out[0] = uint8_t(0xE0 | (point >> 12));
        out[1] = uint8_t(0x80 | ((point >> 6) & 0x3F));
        out[2] = uint8_t(0x80 | (point & 0x3F));
        return 3;
    }
    out[0] = uint8_t(0xF0 | (point >> 18));
    out[1] = uint8_t(0x80 | ((point >> 12) & 0x3F));
    out[2] = uint8_t(0x80 | ((point >> 6) & 0x3F));
    out[3] = uint8_t(0x80 | (point & 0x3F));
    return 4;
}

unsigned int DecodeUtf8(const uint8_t* bytes, size_t left, uint32_t* point, unsigned int* malformed)
{
    const uint8_t lead = bytes[0];
    uint32_t code = 0, minimum = 0;
    unsigned int length = 0;
    // C0 and C1 could only lead overlong forms, F5 and above values past U+10FFFF.
    if (lead < 0x80)                        { code = lead; length = 1; }
    else if (lead >= 0xC2 && lead < 0xE0)   { code = lead & 0x1Fu; length = 2; minimum = 0x80; }
    else if (lead >= 0xE0 && lead < 0xF0)   { code = lead & 0x0Fu; length = 3; minimum = 0x800; }
    else if (lead >= 0xF0 && lead < 0xF5)   { code = lead & 0x07u; length = 4; minimum = 0x10000; }
    unsigned int taken = 1;
    bool valid = length != 0;
    for (; valid && taken < length; ++taken) {
        // The length test comes first, so no byte past left is read. For E2 82 41 the loop stops
        // with taken at 2, and the 41 is not counted as malformed.
        if (taken >= left || (bytes[taken] & 0xC0) != 0x80) {
            valid = false;
            break;
        }
        code = (code << 6) | (bytes[taken] & 0x3Fu);
    }
    // E0 80 80 gives 0, below the minimum 0x800, so it is refused as overlong; ED A0 80 gives the
    // surrogate 0xD800.
    if (valid && (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000)))
        valid = false;
    if (!valid) {
        if (malformed)
            *malformed = taken;
        return 0;
    }
    *point = code;
    return length;
}
