// Text made safe to print for messages.
#include "PrintableText.h"

#include <stdint.h>

namespace {

// Control characters of both blocks, and DEL: they move the cursor, ring or start escapes.
bool IsControlCodePoint(uint32_t point)
{
    return point < 0x20 || (point >= 0x7F && point < 0xA0);
}

void AppendEscapedByte(CJString& out, uint32_t value)
{
    out.AppendFormat("\\x%02X", value & 0xFFu);
}

void AppendUtf8(CJString& out, uint32_t point)
{
    char bytes[4];
    unsigned int count;
    if (point < 0x80) {
        bytes[0] = char(point);
        count = 1;
    } else if (point < 0x800) {
        bytes[0] = char(0xC0 | (point >> 6));
        bytes[1] = char(0x80 | (point & 0x3F));
        count = 2;
    } else if (point < 0x10000) {
        bytes[0] = char(0xE0 | (point >> 12));
        bytes[1] = char(0x80 | ((point >> 6) & 0x3F));
        bytes[2] = char(0x80 | (point & 0x3F));
        count = 3;
    } else {
        bytes[0] = char(0xF0 | (point >> 18));
        bytes[1] = char(0x80 | ((point >> 12) & 0x3F));
        bytes[2] = char(0x80 | ((point >> 6) & 0x3F));
        bytes[3] = char(0x80 | (point & 0x3F));
        count = 4;
    }
    out.Append(bytes, count);
}

// The length of the well-formed UTF-8 sequence at text (shortest form, no surrogates, at most
// U+10FFFF), its code point in *point; 0 when the bytes there are none.
unsigned int DecodeUtf8(const unsigned char* text, unsigned int left, uint32_t* point)
{
    const unsigned char lead = text[0];
    unsigned int count;
    uint32_t value, lowest;
    if (lead < 0x80) {
        *point = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        count = 2, value = lead & 0x1Fu, lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        count = 3, value = lead & 0x0Fu, lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        count = 4, value = lead & 0x07u, lowest = 0x10000;
    } else {
        return 0;
    }
    if (count > left)
        return 0;
    for (unsigned int i = 1; i < count; ++i) {
        if ((text[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (text[i] & 0x3Fu);
    }
    if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *point = value;
    return count;
}

} // namespace

CJString PrintableText(const CJString& text, unsigned int maxCharacters)
{
    if (text.GetLength() > maxCharacters) {
        CJString shown = PrintableText(text.Mid(0, maxCharacters));
        shown += "...";
        return shown;
    }
    CJString out;
    const unsigned int length = text.GetLength();
    if (text.IsWide()) {
        const uint16_t* units = text.GetWideText();
        for (unsigned int i = 0; i < length; ++i) {
            uint32_t point = units[i];
            if (point >= 0xD800 && point <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00
                && units[i + 1] <= 0xDFFF) {
                point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00u);
            } else if (point >= 0xD800 && point <= 0xDFFF) {
                out.AppendFormat("\\u%04X", point);
                continue;
            }
            if (IsControlCodePoint(point))
                AppendEscapedByte(out, point);
            else
                AppendUtf8(out, point);
        }
        return out;
    }
    const unsigned char* bytes = (const unsigned char*)text.GetText();
    for (unsigned int i = 0; i < length;) {
        uint32_t point = 0;
        const unsigned int count = DecodeUtf8(bytes + i, length - i, &point);
        if (count == 0 || IsControlCodePoint(point)) {
            AppendEscapedByte(out, bytes[i]);
            ++i;
            continue;
        }
        out.Append((const char*)bytes + i, count);
        i += count;
    }
    return out;
}
