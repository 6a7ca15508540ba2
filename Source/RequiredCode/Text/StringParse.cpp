// Text functions on zero-terminated 8-bit and 16-bit character arrays.
#include "StringParse.h"

#include "TrackedAllocator.h"
#include "Debug.h"
#include "PerformanceMonitor.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

// Narrower than IsWideSpace: vertical tab and form feed are not in this set.
const char s_WhitespaceSet[] = "\t \r\n";

// The monitor is built on the first call, so a static initialiser elsewhere that duplicates a
// string before this module is initialised still finds it ready.
CPerformanceMonitor& GetAllocateDStringMonitor()
{
    static CPerformanceMonitor s_Monitor("AllocateDString");
    return s_Monitor;
}

// 16-bit whitespace of the C locale, as the standard wide conversions skip it.
inline bool IsWideSpace(uint32_t character)
{
    return character == ' ' || (character >= '\t' && character <= '\r');
}

// Compares at most n units after folding and answers the difference of the first unequal pair, not
// just its sign. A shorter text ends the loop by itself, as its terminator differs from the
// other's unit. 8-bit callers must pass unsigned char, or bytes from 0x80 up would be
// sign-extended where char is signed.
template <class A, class B, class Fold>
int CompareUnits(const A* a, const B* b, unsigned int n, Fold fold)
{
    for (unsigned int i = 0; i < n; ++i) {
        const int ca = (int)fold((uint32_t)a[i]);
        const int cb = (int)fold((uint32_t)b[i]);
        if (ca != cb)
            return ca - cb;
        if (ca == 0)
            return 0;
    }
    return 0;
}

template <class B>
unsigned int UnitLength(const B* text)
{
    unsigned int length = 0;
    while (text[length])
        ++length;
    return length;
}

// Tries the needle at each position, taking time proportional to text length times needle length
// at worst. An empty needle is found at the start, even of an empty text. Near the end the
// comparison stops at the text's terminator, so it reads nothing beyond it.
template <class B, class Fold>
const uint16_t* FindUnits(const uint16_t* text, const B* needle, Fold fold)
{
    const unsigned int needleLength = UnitLength(needle);
    if (needleLength == 0)
        return text;
    for (const uint16_t* p = text; *p; ++p)
        if (CompareUnits(p, needle, needleLength, fold) == 0)
            return p;
    return nullptr;
}

// The fold for comparisons that respect case.
uint32_t Same(uint32_t character) { return character; }

} // namespace

// ---- 8-bit text functions ------------------------------------------------------------------

bool IsWhitespaceChar(char character)
{
    // strchr also finds the terminator of the set, so character 0 answers true. Loops that skip
    // whitespace must therefore test for the end themselves.
    return strchr(s_WhitespaceSet, character) != nullptr;
}

bool IsWhitespaceString(const char* text)
{
    // An empty text answers true.
    for (; *text; ++text)
        if (!IsWhitespaceChar(*text))
            return false;
    return true;
}

const char* SkipWhitespace(const char* text)
{
    // Without the first test the loop would take the terminator for whitespace and run past the
    // end.
    while (*text && IsWhitespaceChar(*text))
        ++text;
    return text;
}

char* SkipWhitespace(char* text)
{
    return const_cast<char*>(SkipWhitespace(const_cast<const char*>(text)));
}

const char* SkipToWhitespace(const char* text)
{
    while (!IsWhitespaceChar(*text)) // the terminator counts as whitespace
        ++text;
    return text;
}

char* SkipToWhitespace(char* text)
{
    return const_cast<char*>(SkipToWhitespace(const_cast<const char*>(text)));
}

void TrimLeftInPlace(char* text)
{
    const char* start = SkipWhitespace(text);
    // The two ranges overlap, which memmove allows and memcpy does not; the + 1 moves the
    // terminator too.
    if (start != text)
        memmove(text, start, strlen(start) + 1);
}

void TrimRightInPlace(char* text)
{
    size_t length = strlen(text);
    // The length test stops a text of nothing but whitespace from being read before its start.
    while (length > 0 && IsWhitespaceChar(text[length - 1]))
        text[--length] = 0;
}

void TrimInPlace(char* text)
{
    // Trimming the right end first leaves fewer characters for the left trim to move.
    TrimRightInPlace(text);
    TrimLeftInPlace(text);
}

void RemoveWhitespaceInPlace(char* text)
{
    char* out = text;
    // The write position never overtakes the read position, so only characters already read are
    // overwritten.
    for (const char* in = text; *in; ++in)
        if (!IsWhitespaceChar(*in))
            *out++ = *in;
    *out = 0;
}

void KeepOnlyCharsInPlace(char* text, const char* set)
{
    char* out = text;
    // The loop ends before the terminator, which strchr would otherwise find in every set.
    for (const char* in = text; *in; ++in)
        if (strchr(set, *in))
            *out++ = *in;
    *out = 0;
}

void MakeUpperAscii(char* text)
{
    // The cast keeps bytes from 0x80 up in the range 128 to 255; a signed char would widen to a
    // huge 32-bit value.
    for (; *text; ++text)
        *text = (char)FoldUpperAscii((unsigned char)*text);
}

void MakeLowerAscii(char* text)
{
    for (; *text; ++text)
        *text = (char)FoldLowerAscii((unsigned char)*text);
}

void ReplaceCharInPlace(char* text, char from, char to)
{
    // A from of 0 never matches, as the loop stops at the terminator. A to of 0 ends the text at
    // the first match.
    for (; *text; ++text)
        if (*text == from)
            *text = to;
}

namespace {

// tolower of the C locale for every byte value, looked up instead of tested.
struct CLowerTable {
    unsigned char m_Byte[256];
    constexpr CLowerTable() : m_Byte()
    {
        for (int i = 0; i < 256; ++i)
            m_Byte[i] = (unsigned char)(i >= 'A' && i <= 'Z' ? i + ('a' - 'A') : i);
    }
};
// Being constexpr, the table is filled at compile time, so comparisons made by static initialisers
// can already use it.
constexpr CLowerTable s_Lower;

// The block comparisons read whole aligned blocks that may reach past a text's end (never
// past its page); sanitizers would report those bytes, so their builds compare byte by byte.
// GCC says so through __SANITIZE_*__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MARLOWIND_SANITIZED_READS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MARLOWIND_SANITIZED_READS 1
#endif
#endif

#if defined(__SSE2__) && !defined(MARLOWIND_SANITIZED_READS)
// Sixteen bytes with A-Z lowered: biased so that 'A'..'Z' are the 26 lowest signed values.
inline __m128i LowerSixteen(__m128i bytes)
{
    // SSE2 compares bytes only as signed values, hence the bias of 0x3F: 'A' (0x41) becomes 0x80 =
    // -128 and 'Z' becomes 0x99 = -103, both below the limit 0x9A = -102. The neighbours fail: '@'
    // becomes 127 and '[' exactly -102.
    const __m128i biased = _mm_add_epi8(bytes, _mm_set1_epi8((char)(0x80 - 'A')));
    const __m128i upper = _mm_cmplt_epi8(biased, _mm_set1_epi8((char)(0x80 + 26)));
    // Setting bit 0x20 turns 0x41 into 0x61; the other bytes keep their value because their mask
    // is 0.
    return _mm_or_si128(bytes, _mm_and_si128(upper, _mm_set1_epi8(0x20)));
}

// 0xFF in each byte where the two blocks agree after lowering and the first holds no terminator.
inline __m128i SameNoEnd(const unsigned char* x, const unsigned char* y)
{
    const __m128i bx = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i by = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    const __m128i same = _mm_cmpeq_epi8(LowerSixteen(bx), LowerSixteen(by));
    // Testing the first block for terminators is enough: a terminator in the second alone already
    // differs from the first's byte, as no other byte lowers to 0.
    return _mm_andnot_si128(_mm_cmpeq_epi8(bx, _mm_setzero_si128()), same);
}
#define MARLOWIND_WIDE_COMPARE 1

// The answer at the first byte whose bit is clear in a block's mask: there the lowered bytes
// differ, or else both are the terminator.
inline int AnswerAt(const unsigned char* x, const unsigned char* y, unsigned int index)
{
    return s_Lower.m_Byte[x[index]] - s_Lower.m_Byte[y[index]];
}

// The same with 32-byte blocks, for processors that have them (chosen when called).
__attribute__((target("avx2"))) inline __m256i SameNoEnd32(const unsigned char* x, const unsigned char* y)
{
    const __m256i bx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x));
    const __m256i by = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y));
    const __m256i bias = _mm256_set1_epi8((char)(0x80 - 'A'));
    const __m256i limit = _mm256_set1_epi8((char)(0x80 + 26));
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    // AVX2 offers only a greater-than comparison of bytes, so the operands are swapped against the
    // 16-byte version.
    const __m256i upperX = _mm256_cmpgt_epi8(limit, _mm256_add_epi8(bx, bias));
    const __m256i upperY = _mm256_cmpgt_epi8(limit, _mm256_add_epi8(by, bias));
    const __m256i lowerX = _mm256_or_si256(bx, _mm256_and_si256(upperX, caseBit));
    const __m256i lowerY = _mm256_or_si256(by, _mm256_and_si256(upperY, caseBit));
    const __m256i same = _mm256_cmpeq_epi8(lowerX, lowerY);
    return _mm256_andnot_si256(_mm256_cmpeq_epi8(bx, _mm256_setzero_si256()), same);
}

// Bytes one at a time up to a page boundary of either text (count bytes); answers whether the
// comparison ended, with its answer in result.
inline bool CompareBytes(const unsigned char*& x, const unsigned char*& y, size_t count, int& result)
{
    // The pointers are references: when the count runs out undecided, they stand on the first
    // bytes not yet compared, where the caller continues. The result is written only when true is
    // answered.
    for (; count > 0; --count, ++x, ++y) {
        const int cx = s_Lower.m_Byte[*x];
        const int cy = s_Lower.m_Byte[*y];
        if (cx != cy || cx == 0) {
            result = cx - cy;
            return true;
        }
    }
    return false;
}

// Blocks are read only while both lie wholly within their texts' pages, so that reading past a
// terminator can never touch an unmapped page; near a boundary the bytes go one at a time until
// both texts are past it.
__attribute__((target("avx2"))) int CompareNoCaseWide(const unsigned char* x, const unsigned char* y)
{
    // Each round covers the smaller room, so at least one text reaches its page end. With x at
    // offset 4000 and y at 100, room is 96: three blocks and no single bytes. Then x starts a
    // page, y stands at 196 and room is 3900: 121 blocks and 28 single bytes.
    for (;;) {
        const uintptr_t roomX = 4096 - ((uintptr_t)x & 4095);
        const uintptr_t roomY = 4096 - ((uintptr_t)y & 4095);
        const uintptr_t room = roomX < roomY ? roomX : roomY;
        for (size_t blocks = room / 32; blocks > 0; --blocks) {
            const uint32_t same = (uint32_t)_mm256_movemask_epi8(SameNoEnd32(x, y));
            // A clear bit marks a difference or the end, so ~same is not zero here, as
            // __builtin_ctz requires.
            if (same != 0xFFFFFFFFu)
                return AnswerAt(x, y, (unsigned int)__builtin_ctz(~same));
            x += 32;
            y += 32;
        }
        int result;
        if (CompareBytes(x, y, room % 32, result))
            return result;
    }
}

int CompareNoCaseSixteen(const unsigned char* x, const unsigned char* y)
{
    // The same walk as CompareNoCaseWide in blocks of 16, for processors without AVX2.
    for (;;) {
        const uintptr_t roomX = 4096 - ((uintptr_t)x & 4095);
        const uintptr_t roomY = 4096 - ((uintptr_t)y & 4095);
        const uintptr_t room = roomX < roomY ? roomX : roomY;
        for (size_t blocks = room / 16; blocks > 0; --blocks) {
            const unsigned int same = (unsigned int)_mm_movemask_epi8(SameNoEnd(x, y));
            // Only the low 16 bits of the mask are used. Inverting also sets the upper bits, but a
            // clear bit below 16 exists here, so the count of trailing zeros stays under 16.
            if (same != 0xFFFFu)
                return AnswerAt(x, y, (unsigned int)__builtin_ctz(~same));
            x += 16;
            y += 16;
        }
        int result;
        if (CompareBytes(x, y, room % 16, result))
            return result;
    }
}

#endif

} // namespace

int CompareNoCase(const char* a, const char* b)
{
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
#if defined(MARLOWIND_WIDE_COMPARE)
    // The first 64 bytes decide most comparisons (names and paths mostly differ, or end,
    // early), so they are read before anything else is set up, when neither text is near the
    // end of its page.
    if (((uintptr_t)x & 4095) <= 4096 - 64 && ((uintptr_t)y & 4095) <= 4096 - 64) {
        // At the largest offset allowed, 4032, the four blocks end exactly with the page. If they
        // decide nothing, x and y have moved 64 bytes on and the functions below continue from
        // there.
        for (int block = 0; block < 4; ++block, x += 16, y += 16) {
            const unsigned int same = (unsigned int)_mm_movemask_epi8(SameNoEnd(x, y));
            if (same != 0xFFFFu)
                return AnswerAt(x, y, (unsigned int)__builtin_ctz(~same));
        }
    }
    return __builtin_cpu_supports("avx2") ? CompareNoCaseWide(x, y) : CompareNoCaseSixteen(x, y);
#else
    // Gives the same answers as the block versions: the difference of the lowered bytes, or 0 when
    // both texts end together.
    for (;; ++x, ++y) {
        const int cx = s_Lower.m_Byte[*x];
        const int cy = s_Lower.m_Byte[*y];
        if (cx != cy || cx == 0)
            return cx - cy;
    }
#endif
}

int CompareNoCaseN(const char* a, const char* b, unsigned int n)
{
    // Stops at a common terminator even when n is larger, so n may exceed both lengths.
    return CompareUnits((const unsigned char*)a, (const unsigned char*)b, n, FoldLowerAscii);
}

const char* FindNoCase(const char* text, const char* needle)
{
    const unsigned int needleLength = (unsigned int)strlen(needle);
    // An empty needle is found at the start of a text that holds something, but an empty text
    // answers null for it, unlike the 16-bit searches.
    for (const char* p = text; *p; ++p)
        if (CompareNoCaseN(p, needle, needleLength) == 0)
            return p;
    return nullptr;
}

char* FindNoCase(char* text, const char* needle)
{
    return const_cast<char*>(FindNoCase(const_cast<const char*>(text), needle));
}

bool RemovePrefixNoCase(char* text, const char* prefix)
{
    const size_t prefixLength = strlen(prefix);
    if (CompareNoCaseN(text, prefix, (unsigned int)prefixLength) != 0)
        return false;
    // The match proved that the text holds at least prefixLength characters, so the tail pointer
    // lies within it. An empty prefix answers true and leaves the text alone.
    if (prefixLength > 0)
        memmove(text, text + prefixLength, strlen(text + prefixLength) + 1);
    return true;
}

bool RemoveSuffixNoCase(char* text, const char* suffix)
{
    const size_t suffixLength = strlen(suffix);
    const size_t length = strlen(text);
    // The length test keeps the pointer below from falling before the text. An empty suffix
    // answers false, unlike an empty prefix.
    if (suffixLength == 0 || suffixLength > length)
        return false;
    // The tail runs to the text's end, so comparing whole strings is enough: "File.txt" with
    // ".TXT" compares from index 8 - 4 = 4.
    if (CompareNoCase(text + length - suffixLength, suffix) != 0)
        return false;
    text[length - suffixLength] = 0;
    return true;
}

// The next character of a text read with whitespace runs as one space and trailing
// whitespace as the end.
static uint32_t NextNormalisedChar(const char*& text)
{
    if (*text == 0)
        return 0;
    if (IsWhitespaceChar(*text)) {
        // The whole run is consumed at once, whatever its mixture. After a trailing run the
        // pointer rests on the terminator, so further calls keep answering 0.
        text = SkipWhitespace(text);
        return *text ? ' ' : 0;
    }
    return (unsigned char)*text++;
}

int CompareIgnoringWhitespace(const char* a, const char* b)
{
    // Leading whitespace is dropped here because NextNormalisedChar would report it as a space. So
    // " a \t b " equals "A b", while "ab" and "a b" differ, as whitespace between characters still
    // counts as one space.
    a = SkipWhitespace(a);
    b = SkipWhitespace(b);
    for (;;) {
        const uint32_t ca = NextNormalisedChar(a);
        const uint32_t cb = NextNormalisedChar(b);
        const int difference = (int)FoldLowerAscii(ca) - (int)FoldLowerAscii(cb);
        // With no difference, ca being 0 means that both texts have ended.
        if (difference != 0 || ca == 0)
            return difference;
    }
}

char* DuplicateString(const char* text, const char* file, int line)
{
    CPerformanceMonitor& monitor = GetAllocateDStringMonitor();
    monitor.Start();
    // A null text gives null, not an empty copy. The monitor has to be stopped on this path as
    // well.
    if (!text) {
        monitor.Stop();
        return nullptr;
    }
    const size_t size = strlen(text) + 1;
    char* copy = new ("Source/RequiredCode/StringParse", 420) char[size];
    // The new expression names this function for every copy, so the caller's file and line are
    // passed on separately. The caller owns the copy.
    SetAllocationPlace(copy, file, line);
    memcpy(copy, text, size);
    monitor.Stop();
    return copy;
}

void IntToString(int value, char* output)
{
    // The output needs room for 12 characters: "-2147483648" has 11, plus the terminator.
    sprintf(output, "%d", value);
}

void BytesToHex(char* output, const void* bytes, unsigned int count)
{
    // The output must hold 2 * count + 1 characters. The high half of each byte comes first: 32 00
    // AB gives "3200AB".
    static const char s_Digits[] = "0123456789ABCDEF";
    const unsigned char* in = (const unsigned char*)bytes;
    for (unsigned int i = 0; i < count; ++i) {
        *output++ = s_Digits[in[i] >> 4];
        *output++ = s_Digits[in[i] & 15];
    }
    *output = 0;
}

// Digits decode by their range only: 'a' and up, 'A' and up, anything else from '0'.
static unsigned int HexDigitValue(unsigned char character)
{
    // Lower case is tested first because it also lies above 'A'. Both offsets bring the first
    // letter to 10 (97 - 87 and 65 - 55). Nothing is rejected, so the text must consist of
    // hexadecimal digits.
    if (character >= 'a')
        return character - 87u;
    if (character >= 'A')
        return character - 55u;
    return character - 48u;
}

void HexToBytes(void* output, const char* hexText, unsigned int count)
{
    // An odd last digit is dropped, and output bytes beyond the available pairs stay untouched:
    // "ABC" with a count of 3 writes only 0xAB.
    const unsigned int available = (unsigned int)(strlen(hexText) / 2);
    if (count > available)
        count = available;
    unsigned char* out = (unsigned char*)output;
    for (unsigned int i = 0; i < count; ++i)
        out[i] = (unsigned char)((HexDigitValue(hexText[2 * i]) << 4) + HexDigitValue(hexText[2 * i + 1]));
}

// ---- 16-bit character functions ------------------------------------------------------------

unsigned int WideLength(const uint16_t* text)
{
    return UnitLength(text);
}

uint16_t* WideCopy(uint16_t* destination, const uint16_t* source)
{
    // The terminator is copied too, so the destination needs the source's length plus one units.
    uint16_t* out = destination;
    while ((*out++ = *source++) != 0) {
    }
    return destination;
}

uint16_t* WideCopyN(uint16_t* destination, const uint16_t* source, unsigned int n)
{
    // Works like strncpy: with n = 4, "ab" is padded with two zeros, but "abcd" fills the array
    // and leaves it without a terminator.
    unsigned int i = 0;
    for (; i < n && source[i]; ++i)
        destination[i] = source[i];
    for (; i < n; ++i)
        destination[i] = 0;
    return destination;
}

int WideCompare(const uint16_t* a, const uint16_t* b)
{
    // The largest count stands for no limit; the terminators end the comparison. Units are
    // compared, not code points, so a surrogate pair sorts before U+FF21.
    return CompareUnits(a, b, 0xFFFFFFFFu, Same);
}

int WideCompareN(const uint16_t* a, const uint16_t* b, unsigned int n)
{
    return CompareUnits(a, b, n, Same);
}

int WideCompareNarrow(const uint16_t* a, const char* b)
{
    // Each byte stands for the unit of the same value and UTF-8 is not decoded: byte 0xE9 equals
    // U+00E9.
    return CompareUnits(a, (const unsigned char*)b, 0xFFFFFFFFu, Same);
}

int WideCompareNarrowN(const uint16_t* a, const char* b, unsigned int n)
{
    return CompareUnits(a, (const unsigned char*)b, n, Same);
}

int WideCompareNoCase(const uint16_t* a, const uint16_t* b)
{
    // Folds to upper case where the 8-bit comparisons fold to lower. '_' (0x5F) lies between the
    // cases, so it sorts after letters here and before them there.
    return CompareUnits(a, b, 0xFFFFFFFFu, FoldUpperAscii);
}

int WideCompareNoCaseN(const uint16_t* a, const uint16_t* b, unsigned int n)
{
    return CompareUnits(a, b, n, FoldUpperAscii);
}

int WideCompareNarrowNoCase(const uint16_t* a, const char* b)
{
    return CompareUnits(a, (const unsigned char*)b, 0xFFFFFFFFu, FoldUpperAscii);
}

int WideCompareNarrowNoCaseN(const uint16_t* a, const char* b, unsigned int n)
{
    return CompareUnits(a, (const unsigned char*)b, n, FoldUpperAscii);
}

const uint16_t* WideFind(const uint16_t* text, const uint16_t* needle)
{
    return FindUnits(text, needle, Same);
}

const uint16_t* WideFindNarrow(const uint16_t* text, const char* needle)
{
    return FindUnits(text, (const unsigned char*)needle, Same);
}

const uint16_t* WideFindNoCase(const uint16_t* text, const uint16_t* needle)
{
    return FindUnits(text, needle, FoldUpperAscii);
}

const uint16_t* WideFindNarrowNoCase(const uint16_t* text, const char* needle)
{
    return FindUnits(text, (const unsigned char*)needle, FoldUpperAscii);
}

unsigned int WideToNarrowN(char* output, const uint16_t* text, unsigned int maximum)
{
    // Writes no terminator; the caller adds one at the returned count. Only the low byte survives,
    // so U+0141 becomes 'A'.
    unsigned int count = 0;
    for (; count < maximum && text[count]; ++count)
        output[count] = (char)(text[count] & 0xFF);
    return count;
}

static int WideDigitValue(uint32_t character)
{
    if (character >= '0' && character <= '9')
        return (int)(character - '0');
    if (character >= 'a' && character <= 'z')
        return (int)(character - 'a' + 10);
    if (character >= 'A' && character <= 'Z')
        return (int)(character - 'A' + 10);
    // 99 exceeds every base allowed (36 at most), so one comparison with the base rejects other
    // characters and the terminator.
    return 99;
}

int32_t WideToLong(const uint16_t* text, const uint16_t** end, int base)
{
    const uint16_t* p = text;
    while (IsWideSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (*p++ == '-');
    // An unusable base, such as 1 or 37, reports that nothing was read: end goes back to the start
    // of the text.
    if (base != 0 && (base < 2 || base > 36)) {
        if (end)
            *end = text;
        return 0;
    }
    // "0x" counts as a prefix only when a hexadecimal digit follows it; otherwise the "0"
    // alone is the number, as the standard conversion reads it.
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && WideDigitValue(p[2]) < 16) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        // A leading 0 means octal: "010" gives 8, and "08" gives 0 with end at the '8'.
        base = (p[0] == '0') ? 8 : 10;
    }
    // The negative range reaches one further, so "-2147483648" is exact and not saturated.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    bool anyDigit = false;
    for (int digit; (digit = WideDigitValue(*p)) < base; ++p) {
        anyDigit = true;
        // The value never exceeds limit + 1 before this step, so even base 36 stays far within 64
        // bits. Once saturated it stays so, since the base is at least 2.
        value = value * (uint64_t)base + (uint64_t)digit;
        if (value > limit)
            value = limit + 1; // saturate; the remaining digits are still consumed
    }
    // Without a digit, end is the original start, before any whitespace and sign that were
    // skipped.
    if (end)
        *end = anyDigit ? p : text;
    if (value > limit)
        return negative ? INT32_MIN : INT32_MAX;
    // The negation is done in unsigned arithmetic, so 2147483648 becomes INT32_MIN without a
    // signed overflow.
    return negative ? (int32_t)(0 - value) : (int32_t)value;
}

int32_t WideToInt(const uint16_t* text)
{
    // The base is fixed at 10, so "0x10" gives 0, and a text without digits cannot be told from
    // "0".
    return WideToLong(text, nullptr, 10);
}

float WideToFloat(const uint16_t* text)
{
    char narrow[256];
    // Reads at most 255 units, leaving one place for the terminator that WideToNarrowN does not
    // write.
    const unsigned int count = WideToNarrowN(narrow, text, 255);
    narrow[count] = 0;
    return (float)atof(narrow);
}

// ---- start-up exercise ---------------------------------------------------------------------

int StringParseSelfTest(void*)
{
    char buffer[208];
    // Adds up lengths and successes, so each helper's result enters the returned total, 239 when
    // they all give the expected results.
    int total = 0;
    auto measure = [&]() { total += (int)strlen(buffer); };

    strcpy(buffer, "\t Testing 123 \t");
    total += IsWhitespaceString(buffer) ? 1 : 0;
    TrimInPlace(buffer);
    measure();
    strcpy(buffer, " 1 2 3 ");
    RemoveWhitespaceInPlace(buffer);
    measure();
    strcpy(buffer, "-1/2\\3?123-321");
    KeepOnlyCharsInPlace(buffer, "123");
    measure();
    strcpy(buffer, "-A-B-C-1-2-3-");
    ReplaceCharInPlace(buffer, '-', ' ');
    TrimInPlace(buffer);
    measure();
    strcpy(buffer, "ABC123ABC123");
    MakeLowerAscii(buffer);
    total += FindNoCase(buffer, "C1") ? 1 : 0;
    MakeUpperAscii(buffer);
    total += RemovePrefixNoCase(buffer, "abc") ? 1 : 0;
    measure();
    strcpy(buffer, "File.txt");
    total += RemoveSuffixNoCase(buffer, ".TXT") ? 1 : 0;
    strcpy(buffer, "Filetxt");
    // Expected to fail and add 0: the last four characters are "etxt", so the text keeps its
    // length of 7.
    total += RemoveSuffixNoCase(buffer, ".TXT") ? 1 : 0;
    measure();
    strcpy(buffer, "1.2.3");
    total += CompareNoCase(buffer, "1.2.3") == 0 ? 1 : 0;
    total += CompareNoCaseN("ABC123", "abc", 3) == 0 ? 1 : 0;
    IntToString(-123456, buffer);
    measure();
    const unsigned char bytes[3] = {0x32, 0x00, 0xAB};
    BytesToHex(buffer, bytes, 3);
    measure();
    unsigned char decoded[3];
    HexToBytes(decoded, buffer, 3);
    // The round trip through hexadecimal ends in 0xAB, which adds 171.
    total += decoded[2];
    return total;
}

namespace {
struct CStringParseStartup {
    // Runs during static initialisation, before main, so the functions exercised must not depend
    // on other modules' objects being built already.
    CStringParseStartup()
    {
        CallFunctionPointer(nullptr, StringParseSelfTest);
        GetAllocateDStringMonitor();
    }
} s_StringParseStartup;
} // namespace
