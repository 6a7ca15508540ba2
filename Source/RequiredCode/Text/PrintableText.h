// Text made safe to print: whatever bytes a name or a damaged file brought, a message on standard
// error shows them without breaking the terminal's lines or its character set.
#pragma once

#include "JString.h"

// The text as a message on standard error or in a log may show it, whatever bytes it came from
// (a player's name, a file name, a line of a damaged file): 8-bit text that is well-formed UTF-8
// stays as it is, 16-bit text is written as UTF-8, and every other byte or character, and every
// control character (line breaks and terminal escapes included), becomes "\xNN" ("\uNNNN" for a
// lone surrogate). The result is 8-bit text that holds only printable UTF-8. With a maximum, only
// that many characters of the text are shown, then "..." when there were more (a value of pages
// is no message line).
CJString PrintableText(const CJString& text, unsigned int maxCharacters = ~0u);
