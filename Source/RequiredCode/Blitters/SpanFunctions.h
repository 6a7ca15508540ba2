// The span functions through which run-length rows are drawn: one call per literal or repeat
// run applies one pixel operation (copy, fill, 8-bit table blend, alpha blend, conversion) to
// the run's units. A SpanTable holds one function per run length 0 to 63; g_SpanTables is the
// bank shared by the blend modes, complete at compile time.
#pragma once

#include <stdint.h>
#include <string.h>

// The second and third arguments of a span function: a pointer for literal runs (the first
// source unit, the first alpha byte), a value for repeat runs (the run's pixel, the run's alpha).
union CSpanArg
{
    const uint8_t*  m_pBytes;
    uint32_t        m_Value;

    constexpr CSpanArg() : m_pBytes(nullptr) {}
    constexpr CSpanArg(const uint8_t* bytes) : m_pBytes(bytes) {}
    constexpr CSpanArg(uint32_t value) : m_Value(value) {}
};

// Writes count consecutive destination units. Tables without an alpha ignore that argument;
// the fixed entries 0 to 16 ignore the count and draw their own number of units. No address
// needs any alignment.
typedef void (*SpanFunction)(uint8_t* destination, CSpanArg source, CSpanArg alpha, uint32_t count);

// Entry n draws a run of n units.
struct SpanTable
{
    SpanFunction    m_Entries[64];

    SpanFunction    operator[](uint32_t count) const    { return m_Entries[count]; }
};

// The bank. Table 2k draws literal runs, 2k + 1 repeat runs of the same operation:
//  0, 1    8 -> 8     copy / fill
//  2 - 9   8 -> 8     d = A[256d + s], B[256d + s], B[256s + d], A[256s + d] (A, B: blend tables)
//  10, 11  8 -> 16    the game palette's 5-6-5 pixel (count only)
//  12, 13  16 -> 16   copy / fill
//  14, 15  16 -> 16   5-6-5 blend by the unit's / run's alpha
//  16, 17  16 -> 16   5-6-5 blend by the blit's alpha (row[255])
//  18, 19  16 -> 16   5-6-5 blend by row[unit or run alpha]
//  20 - 25            the same functions as 14 - 19 (no vector path on this platform)
//  26 - 33 16 -> 555  conversion, and the blends of 14 - 19 onto a 5-5-5 destination
//  34 - 37 16 -> 24   expansion (36, 37 take an alpha and ignore it; count only)
//  38 - 41 16 -> 32   expansion with alpha 255 / the unit's or run's alpha (count only)
//  42, 43  24 -> 24   copy / fill
//  44 - 49 24 -> 24   24-bit blends by unit or run alpha, by row[255], by row[unit or run alpha]
// Tables that read an empty blend table leave their destination unchanged.
const uint32_t SPAN_TABLE_COUNT = 50;
extern const SpanTable g_SpanTables[SPAN_TABLE_COUNT];

// Run values decoded from the run's stored bytes (never a wider load: the pixel may end its plane).
inline uint32_t SpanRunValue8(const uint8_t* pixel)     { return pixel[0]; }
inline uint32_t SpanRunValue16(const uint8_t* pixel)
{
    uint16_t word;
    memcpy(&word, pixel, 2);
    return word;
}
// The three bytes blue, green, red in stored order, the first in the low byte.
inline uint32_t SpanRunValue24(const uint8_t* pixel)
{
    return uint32_t(pixel[0]) | (uint32_t(pixel[1]) << 8) | (uint32_t(pixel[2]) << 16);
}

// The pixel arithmetic of the spans, for the loops of the blend modes that share it.
// 5-6-5 blend: each field moves by floor(a5 x (S - D) / 32), green by floor(a6 x (S - D) / 64),
// a5 = a >> 3, a6 = a >> 2; a is 0 to 255.
inline uint32_t SpanBlend565(uint32_t destination, uint32_t source, uint32_t alpha)
{
    const int32_t a5 = int32_t(alpha >> 3), a6 = int32_t(alpha >> 2);
    const int32_t dr = int32_t(destination >> 11) & 31, dg = int32_t(destination >> 5) & 63,
                  db = int32_t(destination) & 31;
    const int32_t sr = int32_t(source >> 11) & 31, sg = int32_t(source >> 5) & 63, sb = int32_t(source) & 31;
    // Arithmetic shifts: a falling channel moves by the rounded-up amount.
    const int32_t r = dr + ((a5 * (sr - dr)) >> 5);
    const int32_t g = dg + ((a6 * (sg - dg)) >> 6);
    const int32_t b = db + ((a5 * (sb - db)) >> 5);
    return uint32_t((r << 11) | (g << 5) | b);
}

// One byte of the 24-bit blend: D + a x (S - D) / 256, truncated toward zero.
inline uint8_t SpanBlend24Byte(uint32_t destination, uint32_t source, uint32_t alpha)
{
    return uint8_t(int32_t(destination) + int32_t(alpha) * (int32_t(source) - int32_t(destination)) / 256);
}

inline uint32_t SpanTo555(uint32_t pixel)       { return (pixel & 0x1F) | ((pixel >> 1) & 0x7FE0); }
inline uint32_t SpanFrom555(uint32_t pixel)     { return (pixel & 0x1F) | ((pixel & 0x7FE0) << 1); }
