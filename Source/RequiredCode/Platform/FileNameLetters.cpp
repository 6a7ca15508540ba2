// Reading file names letter by letter, UTF-8 or Latin-1, with their case folded.
#include "FileNameLetters.h"

#include "Utf8.h"

#include <string.h>

namespace {

// Walks a name's letters, folded.
class CNameLetters
{
public:
    explicit CNameLetters(const char* name)
        : m_Next(reinterpret_cast<const unsigned char*>(name)), m_End(m_Next + strlen(name)),
          m_Utf8(IsUtf8FileName(name)) {}
    // The next letter, 0 at the end.
    uint32_t Next()
    {
        uint32_t letter = *m_Next;
        if (letter == 0)
            return 0;
        unsigned length = 1;
        if (m_Utf8)
            length = DecodeUtf8(m_Next, size_t(m_End - m_Next), &letter);
        m_Next += length;
        return FoldFileNameLetter(letter);
    }

private:
    const unsigned char* m_Next;
    const unsigned char* m_End;
    bool                 m_Utf8;
};

} // namespace

uint32_t FoldFileNameLetter(uint32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        // Latin Extended-A: capitals and small letters alternate, the capital first, except in
        // the runs that start on an odd number. The dotted and dotless i have no partner here.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F)
            return c;
        if (c == 0x178)
            return 0xFF;
        const bool oddRun = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return ((c & 1u) == (oddRun ? 1u : 0u)) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;                                // Greek capitals
    if (c == 0x3C2)
        return 0x3C3;                                   // final sigma
    if (c == 0x386)
        return 0x3AC;
    if (c >= 0x388 && c <= 0x38A)
        return c + 0x25;
    if (c == 0x38C)
        return 0x3CC;
    if (c == 0x38E || c == 0x38F)
        return c + 0x3F;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;                                // Cyrillic capitals
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

bool IsUtf8FileName(const char* name)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
    const unsigned char* end = p + strlen(name);
    while (p < end) {
        uint32_t letter;
        const unsigned length = DecodeUtf8(p, size_t(end - p), &letter);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

bool SameFileNameIgnoringCase(const char* a, const char* b)
{
    return CompareFileNamesIgnoringCase(a, b) == 0;
}

int CompareFileNamesIgnoringCase(const char* a, const char* b)
{
    CNameLetters x(a), y(b);
    for (;;) {
        const uint32_t cx = x.Next();
        const uint32_t cy = y.Next();
        if (cx != cy)
            return cx < cy ? -1 : 1;
        if (cx == 0)
            return 0;
    }
}
