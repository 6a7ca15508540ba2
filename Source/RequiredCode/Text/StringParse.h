// Text functions on zero-terminated character arrays: 8-bit in-place helpers (whitespace, case,
// prefixes, hexadecimal) and the 16-bit counterparts of the standard string functions.
#pragma once

#include <stdint.h>

// ---- 8-bit text functions (in place where they change the text) ---------------------------

bool        IsWhitespaceChar(char character);      // tab, space, CR, LF, and the zero character
bool        IsWhitespaceString(const char* text);  // true for ""
char*       SkipWhitespace(char* text);
const char* SkipWhitespace(const char* text);
char*       SkipToWhitespace(char* text);
const char* SkipToWhitespace(const char* text);
void        TrimLeftInPlace(char* text);
void        TrimRightInPlace(char* text);
void        TrimInPlace(char* text);
void        RemoveWhitespaceInPlace(char* text);
void        KeepOnlyCharsInPlace(char* text, const char* set);
void        MakeUpperAscii(char* text);
void        MakeLowerAscii(char* text);
void        ReplaceCharInPlace(char* text, char from, char to);

// Case-insensitive comparisons fold A-Z to a-z; the result is the difference of the first
// differing pair of folded characters (0 to 255), 0 when both end together.
int         CompareNoCase(const char* a, const char* b);
int         CompareNoCaseN(const char* a, const char* b, unsigned int n);
const char* FindNoCase(const char* text, const char* needle);
char*       FindNoCase(char* text, const char* needle);
bool        RemovePrefixNoCase(char* text, const char* prefix);
bool        RemoveSuffixNoCase(char* text, const char* suffix);
int         CompareIgnoringWhitespace(const char* a, const char* b);

// A new array copy of the text, released by the caller with delete[]; null gives null.
char*       DuplicateString(const char* text, const char* file, int line);
void        IntToString(int value, char* output);                  // output holds 12 bytes
void        BytesToHex(char* output, const void* bytes, unsigned int count);
void        HexToBytes(void* output, const char* hexText, unsigned int count);

// ---- 16-bit character functions ----------------------------------------------------------
// 16-bit texts are arrays of unsigned 16-bit code units ending in 0; "Narrow" names an 8-bit
// text argument whose characters count as 0 to 255. Comparisons answer the difference of the
// first differing pair (first minus second) or 0; the NoCase forms fold a-z to A-Z.

unsigned int    WideLength(const uint16_t* text);
uint16_t*       WideCopy(uint16_t* destination, const uint16_t* source);
uint16_t*       WideCopyN(uint16_t* destination, const uint16_t* source, unsigned int n);
int             WideCompare(const uint16_t* a, const uint16_t* b);
int             WideCompareN(const uint16_t* a, const uint16_t* b, unsigned int n);
int             WideCompareNarrow(const uint16_t* a, const char* b);
int             WideCompareNarrowN(const uint16_t* a, const char* b, unsigned int n);
int             WideCompareNoCase(const uint16_t* a, const uint16_t* b);
int             WideCompareNoCaseN(const uint16_t* a, const uint16_t* b, unsigned int n);
int             WideCompareNarrowNoCase(const uint16_t* a, const char* b);
int             WideCompareNarrowNoCaseN(const uint16_t* a, const char* b, unsigned int n);
const uint16_t* WideFind(const uint16_t* text, const uint16_t* needle);
const uint16_t* WideFindNarrow(const uint16_t* text, const char* needle);
const uint16_t* WideFindNoCase(const uint16_t* text, const uint16_t* needle);
const uint16_t* WideFindNarrowNoCase(const uint16_t* text, const char* needle);
unsigned int    WideToNarrowN(char* output, const uint16_t* text, unsigned int maximum); // no terminator
int32_t         WideToLong(const uint16_t* text, const uint16_t** end, int base);
int32_t         WideToInt(const uint16_t* text);
float           WideToFloat(const uint16_t* text);

// Folds a-z to A-Z and leaves every other character value alone.
inline uint32_t FoldUpperAscii(uint32_t character)
{
    return (character - 'a' < 26u) ? character - ('a' - 'A') : character;
}

// Folds A-Z to a-z and leaves every other character value alone (what tolower does in the C locale).
inline uint32_t FoldLowerAscii(uint32_t character)
{
    return (character - 'A' < 26u) ? character + ('a' - 'A') : character;
}

// The silent start-up exercise of the 8-bit functions; answers the total length of its results.
int StringParseSelfTest(void* record);
