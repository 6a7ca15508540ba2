// Text made safe to print for messages.
#include "PrintableText.h"

#include "Utf8.h"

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
    uint8_t bytes[4];
    out.Append((const char*)bytes, EncodeUtf8(point, bytes));
}

} // namespace

CJString PrintableText(const CJString& text, unsigned int maxCharacters)
{
    // The limit is compared with the length before escaping, so escapes can make the result longer
    // than the maximum. The recursive call passes no maximum, so the shortened text is not cut a
    // second time.
    if (text.GetLength() > maxCharacters) {
        CJString shown = PrintableText(LeftWholeCharacters(text, maxCharacters));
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
                // The test above made sure that a low surrogate follows, and ++i consumes it here.
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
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
        // Only one byte is escaped and skipped, so decoding resumes at the very next byte. The
        // control character U+0085, stored as C2 85, comes out as "\xC2\x85", because the 85 left
        // over is malformed alone; 16-bit text gives "\x85".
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
