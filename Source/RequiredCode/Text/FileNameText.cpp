// File names as UTF-8 bytes, and back to the engine's text.
#include "FileNameText.h"

#include "Utf8.h"
#include "WholeCharacters.h"

#include <string.h>

// 8-bit text is encoded too, so the result can be longer than the text: the character 0xE9 becomes
// the two bytes C3 A9.
CJString FileNameFromText(const CJString& text)
{
    const unsigned int length = text.GetLength();
    CJString bytes;
    for (unsigned int i = 0; i < length;) {
        const unsigned int next = NextCharacterStart(text, i);
        uint32_t point = text.GetAt(i);
        // A step of two means a whole surrogate pair: D83D DE00 joins to U+1F600 and is written as
        // F0 9F 98 80.
        if (next == i + 2)
            point = CodePointOfPair(uint16_t(point), text.GetAt(i + 1));
        else if (point >= 0xD800 && point <= 0xDFFF)
            point = 0xFFFD;
        uint8_t out[4];
        const unsigned int count = EncodeUtf8(point, out);
        bytes.Append(reinterpret_cast<const char*>(out), count);
        i = next;
    }
    return bytes;
}

bool CanBeFileName(const CJString& text)
{
    // 8-bit characters end at 0xFF, below the surrogates that start at 0xD800.
    if (!text.IsWide())
        return true;
    const unsigned int length = text.GetLength();
    for (unsigned int i = 0; i < length;) {
        const unsigned int next = NextCharacterStart(text, i);
        // A surrogate half passed in a single step has no partner beside it.
        if (next == i + 1 && (IsHighSurrogate(text.GetAt(i)) || IsLowSurrogate(text.GetAt(i))))
            return false;
        i = next;
    }
    return true;
}

CJString TextFromFileName(const char* name)
{
    if (!name)
        return CJString();
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(name);
    const size_t length = strlen(name);
    // Pure ASCII, and the Latin-1 names of earlier versions, are the bytes as they are.
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i)
        ascii = bytes[i] < 0x80;
    if (ascii)
        return CJString(name);
    CJString text;
    for (size_t i = 0; i < length;) {
        uint32_t point = 0;
        const unsigned int taken = DecodeUtf8(bytes + i, length - i, &point);
        // One malformed sequence discards what was decoded so far, and the whole name is read as
        // Latin-1: in 63 61 66 E9 the last byte begins a sequence that never ends.
        if (taken == 0)
            return CJString(name);
        text += CharacterText(point);
        i += taken;
    }
    return text;
}
