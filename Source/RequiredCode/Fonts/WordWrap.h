// The word-wrapping rule of the fonts, for any source of character widths: how many characters of
// a text, from a start on, one line of a given width takes. Words run up to a space, a newline or
// the end; the space or newline that ends a word belongs to it, and only the newline is left out
// of its width. A line ends at the word that would reach the width, or after a newline. A first
// word that does not fit is broken between characters when asked.
#pragma once

#include "JString.h"

#include <stdint.h>

// Widths compare unsigned, as the callers pass them: a negative width is a very wide one.
template <class CharWidth>
uint32_t WrapLineLength(const CJString& text, uint32_t start, uint32_t limit, bool breakLongWords, CharWidth charWidth)
{
    const uint32_t length = text.GetLength();
    uint32_t lineWidth = 0;
    uint32_t taken = start;
    uint32_t wordStart = start;     // the pending word
    uint32_t wordLength = 0;
    uint32_t wordWidth = 0;
    bool endsAtNewline = false;

    for (;;) {
        if (wordStart >= length)
            break;
        if (lineWidth + wordWidth >= limit)
            break;
        taken += wordLength;
        lineWidth += wordWidth;
        if (endsAtNewline)
            break;

        wordStart = taken;
        uint32_t end = wordStart;
        wordWidth = 0;
        while (end < length) {
            const uint16_t code = text.GetAtUnchecked(end);
            ++end;
            if (code == '\n') {
                endsAtNewline = true;
                break;
            }
            wordWidth += uint32_t(charWidth(code));
            if (code == ' ')
                break;
        }
        wordLength = end - wordStart;
    }

    if (taken == start && !endsAtNewline && breakLongWords) {
        uint32_t sum = 0;
        while (taken < length) {
            const uint32_t next = uint32_t(charWidth(text.GetAtUnchecked(taken)));
            if (sum + next >= limit)
                break;
            sum += next;
            ++taken;
        }
    }
    return taken - start;
}
