// File names on disk and the engine's text. Names on a Linux disk are bytes that the desktop
// reads as UTF-8; the engine's text is 8-bit (each byte a Latin-1 character) or 16-bit. Every name
// made from text (a level set the player names) is written as UTF-8, and every name read from a
// folder is shown through TextFromFileName. Earlier versions wrote a name's 8-bit text as it was,
// so a name that is no well-formed UTF-8 is read as those Latin-1 characters.
#pragma once

#include "JString.h"

// The bytes of the file name for the text, in 8-bit text: UTF-8, ASCII unchanged. A half of a
// surrogate pair without its other half has no UTF-8 form and becomes U+FFFD.
CJString FileNameFromText(const CJString& text);

// Whether every character of the text has a UTF-8 form (no lone half of a surrogate pair).
bool     CanBeFileName(const CJString& text);

// The text of a file name's bytes: well-formed UTF-8 decoded (8-bit text when every character is
// Latin-1, else 16-bit with surrogate pairs beyond the 16-bit plane); anything else, the bytes as
// Latin-1 8-bit text. Null gives the empty text.
CJString TextFromFileName(const char* bytes);
