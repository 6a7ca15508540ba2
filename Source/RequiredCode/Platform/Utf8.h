// UTF-8, one code point at a time: what the clipboard's conversions, the printable form of
// messages and file names on disk share.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The bytes of one code point (at most U+10FFFF) in out; answers how many (1 to 4).
unsigned int EncodeUtf8(uint32_t point, uint8_t out[4]);

// The well-formed sequence at the start of bytes, reading at most `left` (at least 1) of them:
// the shortest form of a code point up to U+10FFFF that is no surrogate. Answers its length,
// the code point in *point; 0 when the bytes there are no such sequence, and then, when asked,
// how many bytes the malformed one spans in *malformed: the lead byte alone when it leads
// nothing, the bytes before a missing continuation, or the whole sequence when its value is
// out of bounds.
unsigned int DecodeUtf8(const uint8_t* bytes, size_t left, uint32_t* point, unsigned int* malformed = nullptr);
