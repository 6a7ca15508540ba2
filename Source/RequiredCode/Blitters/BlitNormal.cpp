/*
 * Draws frames of 8, 16, 24 and 32 bits onto one another, converting the pixels or, for certain
 * pairs, blending them by the blit alpha. The plain pairs defined here pass a row lambda to
 * DrawPlainRowsByAlpha, which gives it the rows and a flag for full alpha; a lambda that leaves
 * the flag unnamed draws opaquely at any alpha it is called with. The constructor ties each pair
 * to its function, and a static binder lists the single instance as "Normal".
 */
#include "BlitNormal.h"

#include "BlitRowLoops.h"
#include "BlitTrans.h"
#include "ColorTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
// Set by processor family, not by compiler flags: the AVX2 functions carry their own target
// attribute and are chosen at run time, so the rest of the code still runs on older processors.
#define MW_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace {

// The index at 1.0; below it d = A[d x 256 + s], or nothing without blend table A.
int BlitNormal8To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                   const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool fullAlpha) {
        if (fullAlpha) {
            CopyRows(rows, 1);
            return;
        }
        const CColorTable& blend = GetBlendTableA();
        // Two 8-bit indices make 256 x 256 = 65536 combinations; a shorter table would be read
        // past its end.
        if (!blend.HasData() || blend.GetSize() < 65536)
            return;
        const uint8_t* table = blend.GetData();
        // Destination index 2 under source index 5 reads entry 2 x 256 + 5 = 517. Swapping the two
        // would blend with the roles reversed.
        ConvertRows<1, 1>(rows, [table](const uint8_t* s, uint8_t* d) { *d = table[uint32_t(*d) * 256 + *s]; });
    });
}

int BlitNormal8To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<1, 2>(rows, [](const uint8_t* s, uint8_t* d) { StorePixel16(d, g_GamePalette565Table[*s] & 0xFFFF); });
    });
}

// Without a colour-to-index table there is no index to write: the destination stays.
int BlitNormal16To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        const CColorTable& toIndex = GetColorToIndex565Table();
        // One entry for each possible 16-bit pixel, so the loaded value needs no further bounds
        // check.
        if (!toIndex.HasData() || toIndex.GetSize() < 65536)
            return;
        const uint8_t* table = toIndex.GetData();
        ConvertRows<2, 1>(rows, [table](const uint8_t* s, uint8_t* d) { *d = table[LoadPixel16(s)]; });
    });
}

int BlitNormal24To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        const CColorTable& toIndex = GetColorToIndex555Table();
        // A 5-5-5 colour has 15 bits, hence 32768 entries.
        if (!toIndex.HasData() || toIndex.GetSize() < 32768)
            return;
        const uint8_t* table = toIndex.GetData();
        // Source bytes lie blue, green, red, so s[2] is the red one. The mask holds the index
        // below the 32768 entries checked above.
        ConvertRows<3, 1>(rows, [table](const uint8_t* s, uint8_t* d) {
            *d = table[(g_ChannelTables.m_Red555[s[2]] + g_ChannelTables.m_Green555[s[1]]
                        + g_ChannelTables.m_Blue[s[0]]) & 0x7FFF];
        });
    });
}

// Each channel rounded through the channel tables.
int BlitNormal24To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<3, 2>(rows, [](const uint8_t* s, uint8_t* d) {
            // The blue table serves both 5-5-5 and 5-6-5, since blue is the low five bits in each;
            // red and green need a table per layout.
            StorePixel16(d, g_ChannelTables.m_Red565[s[2]] + g_ChannelTables.m_Green565[s[1]]
                            + g_ChannelTables.m_Blue[s[0]]);
        });
    });
}

#if defined(__SSE2__)
// Four pixels (red, green, blue, alpha bytes) to 5-6-5 words in the low halves of their lanes,
// sign-extended so that a signed pack keeps every value.
inline __m128i Cut32To565x4(__m128i p)
{
    // In a little-endian lane red is the lowest byte, so red moves up to bits 11-15 while green
    // and blue move down to bits 5-10 and 0-4. Bytes 255, 128, 8 give 0xF800, 0x0400 and 0x0001,
    // together 0xFC01.
    const __m128i red = _mm_slli_epi32(_mm_and_si128(p, _mm_set1_epi32(0xF8)), 8);
    const __m128i green = _mm_srli_epi32(_mm_and_si128(p, _mm_set1_epi32(0xFC00)), 5);
    const __m128i blue = _mm_srli_epi32(_mm_and_si128(p, _mm_set1_epi32(0xF80000)), 19);
    // Without the sign extension 0xFC01 would count as 64513 and the signed pack would saturate it
    // to 0x7FFF; as 0xFFFFFC01 it packs back to 0xFC01.
    return _mm_srai_epi32(_mm_slli_epi32(_mm_or_si128(_mm_or_si128(red, green), blue), 16), 16);
}

// Eight pixels a step; answers how many pixels it converted.
int32_t Cut32To565Sse2(const uint8_t* s, uint8_t* d, int32_t width)
{
    int32_t x = 0;
    // Stops before a partial group, so nothing beyond the row is read or written: a width of 21
    // converts 16 and leaves 5 to the caller.
    for (; x + 8 <= width; x += 8) {
        const __m128i low = Cut32To565x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x)));
        const __m128i high = Cut32To565x4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x + 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * x), _mm_packs_epi32(low, high));
    }
    return x;
}
#endif

#if defined(MW_AVX2_ROWS)
// The same field moves as the four-pixel version, on eight lanes. Callers must have checked for
// AVX2 first, as this code faults on a processor without it.
__attribute__((target("avx2"))) inline __m256i Cut32To565x8(__m256i p)
{
    const __m256i red = _mm256_slli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0xF8)), 8);
    const __m256i green = _mm256_srli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0xFC00)), 5);
    const __m256i blue = _mm256_srli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0xF80000)), 19);
    return _mm256_srai_epi32(_mm256_slli_epi32(_mm256_or_si256(_mm256_or_si256(red, green), blue), 16), 16);
}

// Sixteen pixels a step. The pack works within each 128-bit half, so the quarters are put back
// in order afterwards.
__attribute__((target("avx2"))) int32_t Cut32To565Avx2(const uint8_t* s, uint8_t* d, int32_t width)
{
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        const __m256i low = Cut32To565x8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x)));
        const __m256i high = Cut32To565x8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x + 32)));
        // The pack leaves the quarters as low 0-3, high 0-3, low 4-7, high 4-7; 0xD8 selects
        // quarters 0, 2, 1, 3, which restores pixel order.
        const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), 0xD8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * x), packed);
    }
    return x;
}
#endif

// Each channel cut to its top bits; the alpha byte is not read.
void Cut32To565Row(const uint8_t* s, uint8_t* d, int32_t width)
{
    // x counts the pixels already done, and each stage continues where the last stopped. With
    // AVX2, a width of 45 goes as 32, then 8, then 5 singly; with g_BlitVectorRows off the last
    // loop does the whole row.
    int32_t x = 0;
#if defined(MW_AVX2_ROWS)
    if (g_BlitVectorRows && BlitRowsHaveAvx2())
        x = Cut32To565Avx2(s, d, width);
#endif
#if defined(__SSE2__)
    if (g_BlitVectorRows)
        x += Cut32To565Sse2(s + 4 * x, d + 2 * x, width - x);
#endif
    for (; x < width; ++x) {
        const uint8_t* p = s + 4 * x;
        // Must give the same bits as the vector versions, or the end of a row would differ in
        // colour from its start. The channels are truncated, whereas the 24-bit source goes
        // through the channel tables.
        StorePixel16(d + 2 * x, (uint32_t(p[0] >> 3) << 11) | (uint32_t(p[1] >> 2) << 5) | uint32_t(p[2] >> 3));
    }
}

int BlitNormal32To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) { ForEachPlainRow(rows, &Cut32To565Row); });
}

// The colours at 1.0, whatever the source's alpha; below it the mask's blit-alpha blend.
int BlitNormal32To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool fullAlpha) {
        if (!fullAlpha) {
            // The blend takes its weights from the global g_pCurrentAlphaRow, so it has to run
            // while this blit's alpha is the current one.
            Blend32To24(rows, g_pCurrentAlphaRow);
            return;
        }
        ConvertRows<4, 3>(rows, [](const uint8_t* s, uint8_t* d) {
            // The source holds red first and the destination blue first, so the outer two bytes
            // change places.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
        });
    });
}

// Plane 0 through tables 34 and 35, planes 4 and 3 through 36 and 37 (the alpha bytes unread).
int BlitNormalRunLength16To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                              const CRect& destinationRect, CBlitType* blitType)
{
    // This pair bypasses DrawPlainRowsByAlpha, so it enters the blit alpha itself, before the walk
    // uses the span tables.
    EnterBlitAlpha(blitType);
    // The walk gets a pointer to the first of four consecutive tables, so 34 to 37 must stay
    // adjacent and in this order.
    WalkOpaqueAndAlphaPlanes(2, source, sourceRect, destination, destinationRect, &g_SpanTables[34]);
    return 0;
}

} // namespace

CBlitNormal::CBlitNormal()
{
    // Arguments run source depth, source storage, destination depth, destination storage. Storage
    // 0 is plain; run-length sources use 2 at 8 bits and 4 at 16 bits. No pair is added for 32 to
    // 8 bits.
    AddBlitFunction(8, 0, 8, 0, &BlitNormal8To8);
    AddBlitFunction(8, 0, 16, 0, &BlitNormal8To16);
    AddBlitFunction(8, 0, 24, 0, &Blit8To24<false>);
    AddBlitFunction(8, 0, 32, 0, &Blit8To32<false>);
    AddBlitFunction(16, 0, 8, 0, &BlitNormal16To8);
    AddBlitFunction(16, 0, 16, 0, &Blit16CopyOrBlend);
    AddBlitFunction(16, 0, 24, 0, &Blit16To24<false>);
    AddBlitFunction(16, 0, 32, 0, &BlitTrans16To32);
    AddBlitFunction(24, 0, 8, 0, &BlitNormal24To8);
    AddBlitFunction(24, 0, 16, 0, &BlitNormal24To16);
    AddBlitFunction(24, 0, 24, 0, &BlitTrans24To24);
    AddBlitFunction(24, 0, 32, 0, &BlitTrans24To32);
    AddBlitFunction(32, 0, 16, 0, &BlitNormal32To16);
    AddBlitFunction(32, 0, 24, 0, &BlitNormal32To24);
    AddBlitFunction(32, 0, 32, 0, &Blit32Copy);
    AddBlitFunction(8, 2, 8, 0, &BlitTransRunLength8To8);
    AddBlitFunction(8, 2, 16, 0, &BlitTransRunLength8To16);
    AddBlitFunction(16, 4, 16, 0, &BlitTransRunLength16To16);
    AddBlitFunction(16, 4, 24, 0, &BlitNormalRunLength16To24);
    AddBlitFunction(16, 4, 32, 0, &BlitTransRunLength16To32);
}

CBlitNormal::~CBlitNormal()
{
}

CBlitNormal& CBlitNormal::SInstance()
{
    // Built on the first call, so a static initialiser elsewhere may ask for it before the binder
    // below has run.
    static CBlitNormal s_Instance;
    return s_Instance;
}

namespace {

struct CBindNormal
{
    // The list receives the address of the function-local static, so there is nothing to free.
    CBindNormal()       { CBlitTypeList::Get().Bind("Normal", &CBlitNormal::SInstance()); }
} s_BindNormal;

} // namespace
