#include "BlitNormalTo555.h"

#include "ColorTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define MW_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace {

#if defined(MW_AVX2_ROWS)

__attribute__((target("avx2"))) int32_t To555Avx2(const uint8_t* s, uint8_t* d, int32_t width)
{
    const __m256i high = _mm256_set1_epi16(int16_t(0xFFC0)), blue = _mm256_set1_epi16(0x001F);
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 2 * x));
        const __m256i q = _mm256_or_si256(_mm256_srli_epi16(_mm256_and_si256(p, high), 1), _mm256_and_si256(p, blue));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * x), q);
    }
    return x;
}

#endif

// 5-6-5 to 5-5-5: red and the upper five green bits move down one bit, blue stays.
void To555Row(const uint8_t* s, uint8_t* d, int32_t width)
{
    int32_t x = 0;
#if defined(MW_AVX2_ROWS)
    if (g_BlitVectorRows && BlitRowsHaveAvx2())
        x = To555Avx2(s, d, width);
#endif
#if defined(__SSE2__)
    if (g_BlitVectorRows) {
        const __m128i high = _mm_set1_epi16(int16_t(0xFFC0)), blue = _mm_set1_epi16(0x001F);
        for (; x + 8 <= width; x += 8) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * x));
            const __m128i q = _mm_or_si128(_mm_srli_epi16(_mm_and_si128(p, high), 1), _mm_and_si128(p, blue));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * x), q);
        }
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
        ForEachPlainRow(rows, &To555Row);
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
