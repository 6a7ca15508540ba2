// Positions in 16-bit text as a reader sees characters: a character from beyond the 16-bit plane
// is held as two units (a surrogate pair) and counts as one, so that no caret, cut or count ever
// falls between its halves. 8-bit text has no pairs.
#pragma once

#include "JString.h"

#include <stdint.h>

inline bool IsHighSurrogate(uint16_t unit)  { return unit >= 0xD800 && unit <= 0xDBFF; }
inline bool IsLowSurrogate(uint16_t unit)   { return unit >= 0xDC00 && unit <= 0xDFFF; }
// The character a pair stands for.
inline uint32_t CodePointOfPair(uint16_t high, uint16_t low)
{
    return 0x10000u + ((uint32_t(high) - 0xD800u) << 10) + (uint32_t(low) - 0xDC00u);
}
// The character as 16-bit text: one unit, or the pair for one beyond the 16-bit plane.
CJString     CharacterText(uint32_t point);
// Whether the position lies between the two halves of a pair.
bool         IsInsideCharacter(const CJString& text, unsigned int position);
// The start of the character after the one at the position (the length at or past the end).
unsigned int NextCharacterStart(const CJString& text, unsigned int position);
// The start of the character before the position (0 at the start).
unsigned int PreviousCharacterStart(const CJString& text, unsigned int position);
// The position moved back to the start of the character it falls in; kept within the text.
unsigned int CharacterStartAt(const CJString& text, unsigned int position);
// Whole characters in the first `units` units (all of the text by default): a pair counts once.
unsigned int CountWholeCharacters(const CJString& text, unsigned int units = ~0u);
// The units the first `count` whole characters take (the length when the text has fewer).
unsigned int UnitsOfWholeCharacters(const CJString& text, unsigned int count);
