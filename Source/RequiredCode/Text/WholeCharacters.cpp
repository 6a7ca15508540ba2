// Stepping through 16-bit text by whole characters.
#include "WholeCharacters.h"

// Steps through, counts and cuts 16-bit text without splitting a surrogate pair. The pair test
// here carries the stepping functions, and those in turn carry the counting ones. A surrogate
// without its partner counts as one character, and 8-bit text moves one unit at a time.
bool IsInsideCharacter(const CJString& text, unsigned int position)
{
    if (!text.IsWide() || position == 0 || position >= text.GetLength())
        return false;
    return IsHighSurrogate(text.GetAtUnchecked(position - 1)) && IsLowSurrogate(text.GetAtUnchecked(position));
}

unsigned int NextCharacterStart(const CJString& text, unsigned int position)
{
    const unsigned int length = text.GetLength();
    if (position >= length)
        return length;
    // At the last unit, position + 1 equals the length, which the pair test answers with false, so
    // the step ends exactly at the length.
    return IsInsideCharacter(text, position + 1) ? position + 2 : position + 1;
}

unsigned int PreviousCharacterStart(const CJString& text, unsigned int position)
{
    const unsigned int length = text.GetLength();
    if (position > length)
        position = length;
    if (position == 0)
        return 0;
    return IsInsideCharacter(text, position - 1) ? position - 2 : position - 1;
}

unsigned int CharacterStartAt(const CJString& text, unsigned int position)
{
    const unsigned int length = text.GetLength();
    if (position > length)
        return length;
    return IsInsideCharacter(text, position) ? position - 1 : position;
}

unsigned int CountWholeCharacters(const CJString& text, unsigned int units)
{
    const unsigned int length = text.GetLength();
    if (units > length)
        units = length;
    if (!text.IsWide())
        return units;
    unsigned int count = 0;
    // A limit that falls between two halves still counts the pair: units = 1 on a single pair
    // gives 1.
    for (unsigned int i = 0; i < units; i = NextCharacterStart(text, i))
        ++count;
    return count;
}

unsigned int UnitsOfWholeCharacters(const CJString& text, unsigned int count)
{
    const unsigned int length = text.GetLength();
    if (!text.IsWide())
        return count < length ? count : length;
    unsigned int units = 0;
    for (; count > 0 && units < length; --count)
        units = NextCharacterStart(text, units);
    return units;
}

CJString CharacterText(uint32_t point)
{
    if (point <= 0xFFFF)
        return CJString(uint16_t(point), 1);
    // For 0x1F600 the offset is 0xF600: its upper bits 0x3D give 0xD83D, its lower ten bits 0x200
    // give 0xDE00. Points above 0x10FFFF would push the first unit out of the high surrogate
    // range.
    const uint16_t pair[2] = { uint16_t(0xD800u + ((point - 0x10000u) >> 10)),
                               uint16_t(0xDC00u + ((point - 0x10000u) & 0x3FFu)) };
    return CJString(pair, 2);
}
