#include "BlitNormalTo555.h"

#include "BlitRowLoops.h"
#include "ColorTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define MW_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace {

// 5-6-5 to 5-5-5 in three steps: with green's lowest bit cleared, (p + blue + 1) >> 1 moves red
// and green down a bit and leaves blue as it was (doubled, halved, the 1 carried in falling off).
#if defined(__SSE2__)

int32_t To555Vector(const uint8_t* s, uint8_t* d, int32_t width)
{
    const __m128i keep = _mm_set1_epi16(int16_t(0xFFDF)), blue = _mm_set1_epi16(0x001F);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x));
        const __m128i q = _mm_avg_epu16(_mm_and_si128(p, keep), _mm_and_si128(p, blue));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * x), q);
    }
    return x;
}

#endif

#if defined(MW_AVX2_ROWS)

__attribute__((target("avx2"), always_inline)) inline __m256i To555Avx2Step(__m256i p, __m256i keep, __m256i blue)
{
    return _mm256_avg_epu16(_mm256_and_si256(p, keep), _mm256_and_si256(p, blue));
}

// Four registers to a step while the row lasts, as a plain copy's loop would, the lines ahead
// asked for early.
__attribute__((target("avx2"))) int32_t To555Avx2(const uint8_t* s, uint8_t* d, int32_t width)
{
    const __m256i keep = _mm256_set1_epi16(int16_t(0xFFDF)), blue = _mm256_set1_epi16(0x001F);
    const __m256i* from = reinterpret_cast<const __m256i*>(s);
    __m256i* to = reinterpret_cast<__m256i*>(d);
    int32_t x = 0;
    for (; x + 64 <= width; x += 64, from += 4, to += 4) {
        PrefetchRowsAhead<512>(from, to);
        const __m256i p0 = _mm256_loadu_si256(from), p1 = _mm256_loadu_si256(from + 1);
        const __m256i p2 = _mm256_loadu_si256(from + 2), p3 = _mm256_loadu_si256(from + 3);
        _mm256_storeu_si256(to, To555Avx2Step(p0, keep, blue));
        _mm256_storeu_si256(to + 1, To555Avx2Step(p1, keep, blue));
        _mm256_storeu_si256(to + 2, To555Avx2Step(p2, keep, blue));
        _mm256_storeu_si256(to + 3, To555Avx2Step(p3, keep, blue));
    }
    for (; x + 16 <= width; x += 16, ++from, ++to)
        _mm256_storeu_si256(to, To555Avx2Step(_mm256_loadu_si256(from), keep, blue));
    return x;
}

#endif

// The pixels one at a time up to a 16-byte boundary of the destination, then the vector steps;
// with AVX2 one SSE2 step first when that boundary is not also a 32-byte one.
void To555Row(const uint8_t* s, uint8_t* d, int32_t width)
{
    int32_t x = 0;
#if defined(__SSE2__)
    if (g_BlitVectorRows) {
        for (const int32_t head = PixelsBeforeAlignedStores(d, 2, 16, width); x < head; ++x)
            StorePixel16(d + 2 * x, SpanTo555(LoadPixel16(s + 2 * x)));
#if defined(MW_AVX2_ROWS)
        if (BlitRowsHaveAvx2()) {
            if (PixelsBeforeAlignedStores(d + 2 * x, 2, 32, width - x) == 8)
                x += To555Vector(s + 2 * x, d + 2 * x, 8);
            x += To555Avx2(s + 2 * x, d + 2 * x, width - x);
        }
#endif
        x += To555Vector(s + 2 * x, d + 2 * x, width - x);
    }
#endif
    for (; x < width; ++x)
        StorePixel16(d + 2 * x, SpanTo555(LoadPixel16(s + 2 * x)));
}

int BlitNormalTo555From16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        ForEachPlainRow(JoinBackToBackRows(rows, 2, 2), &To555Row);
    return 0;
}

// Opaque runs convert (tables 26, 27 at alpha 1.0; 30, 31 blend by the blit alpha), runs with
// alpha bytes blend by them (28, 29; 32, 33 scaled by the blit alpha).
int BlitNormalTo555FromRunLength16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                                   const CRect& destinationRect, CBlitType* blitType)
{
    const SpanTable* tables = &g_SpanTables[EnterBlitAlpha(blitType) ? 26 : 30];
    WalkRunLengthPlane(RunLengthPlane0(source), 2, source, sourceRect, destination, destinationRect, tables[0],
                       tables[1]);
    WalkRunLengthPlane(RunLengthAlphaPlane(source), 2, source, sourceRect, destination, destinationRect, tables[2],
                       tables[3]);
    return 0;
}

// Rounded through the channel tables.
int BlitNormalTo555From24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    ForEachPlainRow(rows, [](const uint8_t* s, uint8_t* d, int32_t width) {
        for (int32_t x = 0; x < width; ++x, s += 3)
            StorePixel16(d + 2 * x, g_ChannelTables.m_Red555[s[2]] + g_ChannelTables.m_Green555[s[1]]
                                    + g_ChannelTables.m_Blue[s[0]]);
    });
    return 0;
}

// Each channel keeps its top five bits; the alpha byte is not read.
int BlitNormalTo555From32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                          const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    ForEachPlainRow(rows, [](const uint8_t* s, uint8_t* d, int32_t width) {
        for (int32_t x = 0; x < width; ++x, s += 4)
            StorePixel16(d + 2 * x, (uint32_t(s[0] >> 3) << 10) | (uint32_t(s[1] >> 3) << 5) | uint32_t(s[2] >> 3));
    });
    return 0;
}

} // namespace

int BlitNormalTo555From8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                         const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    ForEachPlainRow(rows, [](const uint8_t* s, uint8_t* d, int32_t width) {
        for (int32_t x = 0; x < width; ++x)
            StorePixel16(d + 2 * x, g_GamePalette555Table[s[x]] & 0xFFFF);
    });
    return 0;
}

CBlitNormalTo555::CBlitNormalTo555()
{
    AddBlitFunction(8, 0, 16, 0, &BlitNormalTo555From8);
    AddBlitFunction(16, 0, 16, 0, &BlitNormalTo555From16);
    AddBlitFunction(16, 4, 16, 0, &BlitNormalTo555FromRunLength16);
    AddBlitFunction(24, 0, 16, 0, &BlitNormalTo555From24);
    AddBlitFunction(32, 0, 16, 0, &BlitNormalTo555From32);
}

CBlitNormalTo555::~CBlitNormalTo555()
{
}

CBlitNormalTo555& CBlitNormalTo555::SInstance()
{
    static CBlitNormalTo555 s_Instance;
    return s_Instance;
}
