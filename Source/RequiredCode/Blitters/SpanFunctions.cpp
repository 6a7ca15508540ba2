// The span bank: one template per operation, instantiated for the fixed counts 0 to 16 and once
// as the count-taking function, so that every entry of a table gives the same pixels.
#include "SpanFunctions.h"

#include "ColorTables.h"

#include <stddef.h>
#include <utility>

namespace {

// Plain inline is only a hint. Forcing it puts each operation's loop inside its table entry, where
// a built-in count reaches the loop as a constant.
#define SPAN_INLINE inline __attribute__((always_inline))

// Copying through memcpy keeps the read valid at any address, odd ones included, which a cast to a
// 16-bit pointer would not. The result is widened so that callers can shift and mask it freely.
inline uint32_t Load16(const uint8_t* p)
{
    uint16_t word;
    memcpy(&word, p, 2);
    return word;
}

// Only the low 16 bits of the pixel are kept; anything above them is dropped without a check.
inline void Store16(uint8_t* p, uint32_t pixel)
{
    const uint16_t word = uint16_t(pixel);
    memcpy(p, &word, 2);
}

// Sources: unit i of a literal run, or the run's own pixel. Taken into locals once per call,
// so that stores through the destination cannot force them to be read again.
template <uint32_t Bytes>
struct LiteralSource
{
    const uint8_t* m_pUnits;
    SPAN_INLINE explicit LiteralSource(CSpanArg s) : m_pUnits(s.m_pBytes) {}
    // The size tests compare a template constant, so each instantiation keeps one branch. Any size
    // other than 1 or 2 takes the three-byte read: with Bytes = 3, unit 5 starts at byte 15.
    SPAN_INLINE uint32_t Get(uint32_t i) const
    {
        const uint8_t* p = m_pUnits + i * Bytes;
        if (Bytes == 1)
            return p[0];
        if (Bytes == 2)
            return Load16(p);
        return SpanRunValue24(p);
    }
};

// Stands in for LiteralSource when one pixel is repeated: the index is ignored and the source
// argument is read as a value, not a pointer. The value is handed out unmasked, so each operation
// cuts it to the width it needs.
struct RepeatSource
{
    uint32_t m_Value;
    SPAN_INLINE explicit RepeatSource(CSpanArg s) : m_Value(s.m_Value) {}
    SPAN_INLINE uint32_t Get(uint32_t) const { return m_Value; }
};

// Alphas, 0 to 255: the unit's byte, the run's value, the blit's alpha (row[255]) or the
// unit's or run's alpha scaled by the blit's (row[alpha]).
struct UnitAlpha
{
    // One alpha byte per unit, held apart from the pixels, so the index is not multiplied by the
    // pixel size.
    const uint8_t* m_pBytes;
    SPAN_INLINE explicit UnitAlpha(CSpanArg a) : m_pBytes(a.m_pBytes) {}
    SPAN_INLINE uint32_t Get(uint32_t i) const { return m_pBytes[i]; }
};

struct RunAlpha
{
    uint32_t m_Value;
    // The mask keeps the alpha within 0 to 255 even when the argument carries higher bits.
    SPAN_INLINE explicit RunAlpha(CSpanArg a) : m_Value(a.m_Value & 0xFF) {}
    SPAN_INLINE uint32_t Get(uint32_t) const { return m_Value; }
};

// Ignores the alpha argument altogether. The current alpha row is read when the span starts, so it
// has to be set before the call; one value then serves the whole run.
struct BlitAlpha
{
    uint32_t m_Value;
    SPAN_INLINE explicit BlitAlpha(CSpanArg) : m_Value(g_pCurrentAlphaRow[255] & 0xFF) {}
    SPAN_INLINE uint32_t Get(uint32_t) const { return m_Value; }
};

struct ScaledUnitAlpha
{
    const uint8_t* m_pBytes;
    // The row pointer is taken once per call, but the lookup happens per unit. Any byte can be an
    // index, so the row needs 256 entries.
    const uint32_t* m_pRow;
    SPAN_INLINE explicit ScaledUnitAlpha(CSpanArg a) : m_pBytes(a.m_pBytes), m_pRow(g_pCurrentAlphaRow) {}
    SPAN_INLINE uint32_t Get(uint32_t i) const { return m_pRow[m_pBytes[i]] & 0xFF; }
};

struct ScaledRunAlpha
{
    uint32_t m_Value;
    // A run has a single alpha, so the row is consulted once here and not per unit. The inner mask
    // bounds the index, the outer one the result.
    SPAN_INLINE explicit ScaledRunAlpha(CSpanArg a) : m_Value(g_pCurrentAlphaRow[a.m_Value & 0xFF] & 0xFF) {}
    SPAN_INLINE uint32_t Get(uint32_t) const { return m_Value; }
};

// Lets Expand32 write a constant alpha of 255 with the same loop; the alpha argument is not
// touched.
struct OpaqueAlpha
{
    SPAN_INLINE explicit OpaqueAlpha(CSpanArg) {}
    SPAN_INLINE uint32_t Get(uint32_t) const { return 255; }
};

// ---------------------------------------------------------------------------------------------
// Operations: Run draws n units. Inlined into each fixed entry, where n is a constant.
// ---------------------------------------------------------------------------------------------

template <uint32_t Bytes>
struct Copy
{
    // The byte count is n units times their size, so 5 units of 3 bytes copy 15. As with any
    // memcpy, source and destination must not overlap.
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg, uint32_t n) { memcpy(d, s.m_pBytes, size_t(n) * Bytes); }
};

struct Fill8
{
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg, uint32_t n) { memset(d, int(s.m_Value & 0xFF), n); }
};

struct Fill16
{
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg, uint32_t n)
    {
        const uint16_t word = uint16_t(s.m_Value);
        for (uint32_t i = 0; i < n; ++i)
            memcpy(d + 2 * i, &word, 2);
    }
};

struct Fill24
{
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg, uint32_t n)
    {
        // The lowest byte of the value goes to the lowest address: 0x112233 is stored as 33, 22,
        // 11.
        const uint8_t b = uint8_t(s.m_Value), g = uint8_t(s.m_Value >> 8), r = uint8_t(s.m_Value >> 16);
        for (uint32_t i = 0; i < n; ++i) {
            d[3 * i] = b;
            d[3 * i + 1] = g;
            d[3 * i + 2] = r;
        }
    }
};

// 8-bit blends through blend table A or B; destinationFirst chooses [d][s] over [s][d].
template <class Source, bool TableB, bool DestinationFirst>
struct Lookup8
{
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg, uint32_t n)
    {
        const CColorTable& table = TableB ? GetBlendTableB() : GetBlendTableA();
        // Nothing fills these tables unless a caller does: without one the run stays as it was.
        if (table.GetSize() < 256 * 256)
            return;
        // After the size test the largest index, 255 x 256 + 255 = 65,535, is still inside the
        // table.
        const uint8_t* blend = table.GetData();
        const Source source(s);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t v = source.Get(i) & 0xFF;
            // The first operand picks a row of 256 entries, the second the column. With d = 2 and
            // v = 3, destination first reads entry 515, source first entry 770.
            d[i] = DestinationFirst ? blend[(uint32_t(d[i]) << 8) + v] : blend[(v << 8) + d[i]];
        }
    }
};

template <class Source>
struct PaletteTo565
{
    // The mask holds the index to 0 to 255, also for a run value with higher bits set.
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg, uint32_t n)
    {
        const Source source(s);
        for (uint32_t i = 0; i < n; ++i)
            Store16(d + 2 * i, g_GamePalette565Table[source.Get(i) & 0xFF]);
    }
};

// 5-6-5 blends; onto a 5-5-5 destination the destination is widened first and the result
// narrowed again.
template <class Source, class Alpha, bool To555>
struct Blend565
{
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t n)
    {
        const Source source(s);
        const Alpha alpha(a);
        for (uint32_t i = 0; i < n; ++i) {
            uint32_t destination = Load16(d + 2 * i);
            if (To555)
                destination = SpanFrom555(destination);
            // Source and blend are 5-6-5 in both variants; only the destination's format changes,
            // which is why it is converted on both sides of this call.
            const uint32_t pixel = SpanBlend565(destination, source.Get(i) & 0xFFFF, alpha.Get(i));
            Store16(d + 2 * i, To555 ? SpanTo555(pixel) : pixel);
        }
    }
};

template <class Source>
struct Convert555
{
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg, uint32_t n)
    {
        const Source source(s);
        for (uint32_t i = 0; i < n; ++i)
            Store16(d + 2 * i, SpanTo555(source.Get(i)));
    }
};

template <class Source>
struct Expand24
{
    // The lowest five bits become the first byte: 0xF800 gives entry 0 of both tables for the
    // first two bytes and entry 31 for the third.
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg, uint32_t n)
    {
        const Source source(s);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t p = source.Get(i);
            d[3 * i] = uint8_t(g_Expand5Table[p & 31]);
            d[3 * i + 1] = uint8_t(g_Expand6Table[(p >> 5) & 63]);
            d[3 * i + 2] = uint8_t(g_Expand5Table[(p >> 11) & 31]);
        }
    }
};

template <class Source, class Alpha>
struct Expand32
{
    // The byte order is the reverse of Expand24: 0xF800 puts entry 31 in the first byte. The alpha
    // is stored as the fourth byte and not blended with, so the destination's old content is
    // overwritten.
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t n)
    {
        const Source source(s);
        const Alpha alpha(a);
        for (uint32_t i = 0; i < n; ++i) {
            const uint32_t p = source.Get(i);
            d[4 * i] = uint8_t(g_Expand5Table[(p >> 11) & 31]);
            d[4 * i + 1] = uint8_t(g_Expand6Table[(p >> 5) & 63]);
            d[4 * i + 2] = uint8_t(g_Expand5Table[p & 31]);
            d[4 * i + 3] = uint8_t(alpha.Get(i));
        }
    }
};

template <class Source, class Alpha>
struct Blend24
{
    static SPAN_INLINE void Run(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t n)
    {
        const Source source(s);
        const Alpha alpha(a);
        for (uint32_t i = 0; i < n; ++i) {
            // The pixel's bytes are taken lowest first, the order Fill24 writes, and one alpha
            // serves all three channels.
            const uint32_t p = source.Get(i), x = alpha.Get(i);
            uint8_t* unit = d + 3 * i;
            unit[0] = SpanBlend24Byte(unit[0], p & 0xFF, x);
            unit[1] = SpanBlend24Byte(unit[1], (p >> 8) & 0xFF, x);
            unit[2] = SpanBlend24Byte(unit[2], (p >> 16) & 0xFF, x);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

template <class Op, uint32_t N>
void FixedSpan(uint8_t* destination, CSpanArg source, CSpanArg alpha, uint32_t)
{
    // The count argument is ignored and N units are drawn. The parameter stays so that fixed and
    // counted entries share one function type.
    Op::Run(destination, source, alpha, N);
}

template <class Op>
void CountedSpan(uint8_t* destination, CSpanArg source, CSpanArg alpha, uint32_t count)
{
    Op::Run(destination, source, alpha, count);
}

template <class Op, size_t... N>
constexpr SpanTable MakeFixed(std::index_sequence<N...>)
{
    // Both arms of the conditional are compiled for every N, so the inner clamp to 0 keeps
    // FixedSpan from being instantiated for 17 to 63. With a count of 9, entry 5 draws 5 units and
    // entry 20 draws 9.
    return SpanTable{ { (N <= 16 ? SpanFunction(&FixedSpan<Op, (N <= 16 ? uint32_t(N) : 0u)>)
                                  : SpanFunction(&CountedSpan<Op>))... } };
}

template <class Op, size_t... N>
constexpr SpanTable MakeCounted(std::index_sequence<N...>)
{
    // Naming N, with its value discarded, is what lets the pack expand into one identical entry
    // per index.
    return SpanTable{ { ((void)N, SpanFunction(&CountedSpan<Op>))... } };
}

// Entries 0 to 16 with their count built in, 17 to 63 count-taking.
template <class Op>
constexpr SpanTable Fixed()
{
    // 64 has to match the number of entries a SpanTable holds; here and in Counted it sets the
    // length of the list.
    return MakeFixed<Op>(std::make_index_sequence<64>());
}

// All 64 entries count-taking.
template <class Op>
constexpr SpanTable Counted()
{
    return MakeCounted<Op>(std::make_index_sequence<64>());
}

typedef LiteralSource<1> Lit8;
typedef LiteralSource<2> Lit16;
typedef LiteralSource<3> Lit24;
typedef RepeatSource Rep;

} // namespace

// A constexpr variable at namespace scope has internal linkage by default; this earlier extern
// declaration keeps the bank visible to other source files.
extern const SpanTable g_SpanTables[SPAN_TABLE_COUNT];
// A table is found by its position, so inserting or moving a line renumbers those after it. Even
// positions take literal units and the odd one following takes the matching repeated pixel. Being
// constexpr, the bank is filled before any static constructor runs.
constexpr SpanTable g_SpanTables[SPAN_TABLE_COUNT] = {
    Fixed<Copy<1>>(),                                   // 0
    Fixed<Fill8>(),
    Fixed<Lookup8<Lit8, false, true>>(),                // 2: A[d][s]
    Fixed<Lookup8<Rep, false, true>>(),
    Fixed<Lookup8<Lit8, true, true>>(),                 // 4: B[d][s]
    Fixed<Lookup8<Rep, true, true>>(),
    Fixed<Lookup8<Lit8, true, false>>(),                // 6: B[s][d]
    Fixed<Lookup8<Rep, true, false>>(),
    Fixed<Lookup8<Lit8, false, false>>(),               // 8: A[s][d]
    Fixed<Lookup8<Rep, false, false>>(),
    Counted<PaletteTo565<Lit8>>(),                      // 10
    Counted<PaletteTo565<Rep>>(),
    Fixed<Copy<2>>(),                                   // 12
    Fixed<Fill16>(),
    Fixed<Blend565<Lit16, UnitAlpha, false>>(),         // 14
    Fixed<Blend565<Rep, RunAlpha, false>>(),
    Fixed<Blend565<Lit16, BlitAlpha, false>>(),         // 16
    Fixed<Blend565<Rep, BlitAlpha, false>>(),
    Fixed<Blend565<Lit16, ScaledUnitAlpha, false>>(),   // 18
    Fixed<Blend565<Rep, ScaledRunAlpha, false>>(),
    // 20 to 25: the processor reports no vector unit here, so the grouped tables draw every
    // unit with the functions of 14 to 19.
    Fixed<Blend565<Lit16, UnitAlpha, false>>(),         // 20
    Fixed<Blend565<Rep, RunAlpha, false>>(),
    Fixed<Blend565<Lit16, BlitAlpha, false>>(),
    Fixed<Blend565<Rep, BlitAlpha, false>>(),
    Fixed<Blend565<Lit16, ScaledUnitAlpha, false>>(),
    Fixed<Blend565<Rep, ScaledRunAlpha, false>>(),
    Fixed<Convert555<Lit16>>(),                         // 26
    Fixed<Convert555<Rep>>(),
    Fixed<Blend565<Lit16, UnitAlpha, true>>(),          // 28
    Fixed<Blend565<Rep, RunAlpha, true>>(),
    Fixed<Blend565<Lit16, BlitAlpha, true>>(),          // 30
    Fixed<Blend565<Rep, BlitAlpha, true>>(),
    Fixed<Blend565<Lit16, ScaledUnitAlpha, true>>(),    // 32
    Fixed<Blend565<Rep, ScaledRunAlpha, true>>(),
    Counted<Expand24<Lit16>>(),                         // 34
    Counted<Expand24<Rep>>(),
    Counted<Expand24<Lit16>>(),                         // 36: the alpha is passed and not read
    Counted<Expand24<Rep>>(),
    Counted<Expand32<Lit16, OpaqueAlpha>>(),            // 38
    Counted<Expand32<Rep, OpaqueAlpha>>(),
    Counted<Expand32<Lit16, UnitAlpha>>(),              // 40
    Counted<Expand32<Rep, RunAlpha>>(),
    Fixed<Copy<3>>(),                                   // 42
    Fixed<Fill24>(),
    Fixed<Blend24<Lit24, UnitAlpha>>(),                 // 44
    Fixed<Blend24<Rep, RunAlpha>>(),
    Fixed<Blend24<Lit24, BlitAlpha>>(),                 // 46
    Fixed<Blend24<Rep, BlitAlpha>>(),
    Fixed<Blend24<Lit24, ScaledUnitAlpha>>(),           // 48
    Fixed<Blend24<Rep, ScaledRunAlpha>>(),
};
