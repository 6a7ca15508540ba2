#include "BlitAsShadow.h"

#include "BlitRowLoops.h"
#include "ColorTables.h"

#include <atomic>
#include <mutex>
#include <new>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

SpanTable s_SpanTables[8];

// floor(100 x alpha / 255) is (alpha x 25701) >> 16 for every alpha byte, and floor(x / 255)
// is ((x + 1) x 257) >> 16 for every x up to 255 x 100.
const int16_t kHundredthsOf255 = 25701;
const int16_t kOver255 = 257;

// The weight at the blit's alpha: scaled by the current alpha row unless the alpha is 1.0.
template <bool Scaled>
inline uint32_t BlitWeight(uint32_t weight)
{
    return Scaled ? g_pCurrentAlphaRow[weight] & 0xFF : weight;
}

// floor(100 x alpha / 255), the weight of a partly transparent pixel in a literal run.
inline uint32_t LiteralAlphaWeight(uint32_t alpha)
{
    return g_ScaledProductTable[SHADOW_OPAQUE_WEIGHT * 256 + (alpha & 0xFF)] & 0xFF;
}

template <bool Scaled>
void SpanDarkenOpaque(uint8_t* destination, CSpanArg, CSpanArg, uint32_t count)
{
    ShadowDarkenRun565(destination, count, BlitWeight<Scaled>(SHADOW_OPAQUE_WEIGHT));
}

// A literal run at blit alpha 1.0 through the widest vector form, where the processor has it and
// the product tables are filled; false, the run left alone, elsewhere.
bool DarkenAlphaLiteral565Wide(uint8_t* destination, const uint8_t* alphas, uint32_t count);

template <bool Scaled>
void SpanDarkenAlphaLiteral(uint8_t* destination, CSpanArg, CSpanArg alpha, uint32_t count)
{
    if (!Scaled && DarkenAlphaLiteral565Wide(destination, alpha.m_pBytes, count))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t weight = BlitWeight<Scaled>(LiteralAlphaWeight(alpha.m_pBytes[i]));
        StorePixel16(destination + 2 * i, ShadowDarken565(LoadPixel16(destination + 2 * i), weight));
    }
}

// A repeat run's weight is (alpha x 100) >> 8, so a fully opaque repeat darkens by 99.
template <bool Scaled>
void SpanDarkenAlphaRepeat(uint8_t* destination, CSpanArg, CSpanArg alpha, uint32_t count)
{
    ShadowDarkenRun565(destination, count, BlitWeight<Scaled>(((alpha.m_Value & 0xFF) * SHADOW_OPAQUE_WEIGHT) >> 8));
}

void FillTable(SpanTable& table, SpanFunction function)
{
    for (uint32_t i = 0; i < 64; ++i)
        table.m_Entries[i] = function;
}

int BlitShadowRunLength16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                              const CRect& destinationRect, CBlitType* blitType)
{
    const SpanTable* tables = &s_SpanTables[EnterBlitAlpha(blitType) ? 0 : 4];
    WalkRunLengthPlane(RunLengthPlane0(source), 2, source, sourceRect, destination, destinationRect, tables[0],
                       tables[1]);
    WalkRunLengthPlane(RunLengthAlphaPlane(source), 2, source, sourceRect, destination, destinationRect, tables[2],
                       tables[3]);
    return 0;
}

// Plain 16-bit sources: every pixel but 0 is opaque.
int BlitShadow16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    const uint32_t weight = fullAlpha ? SHADOW_OPAQUE_WEIGHT : BlitWeight<true>(SHADOW_OPAQUE_WEIGHT);
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        ShadowDarkenKeyed565(d, s, uint32_t(rows.m_Width), weight);
    return 0;
}

int BlitShadow32To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    const uint8_t* weights = BlitShadowWeights(blitType).m_Bytes;
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        for (int32_t x = 0; x < rows.m_Width; ++x) {
            const uint32_t weight = weights[s[4 * x + 3]];
            if (weight)
                StorePixel16(d + 2 * x, ShadowDarken565(LoadPixel16(d + 2 * x), weight));
        }
    return 0;
}

int BlitShadow32To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                     const CRect& destinationRect, CBlitType* blitType)
{
    const CShadowWeights& weights = BlitShadowWeights(blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    ShadowDarkenRows32(rows, weights);
    return 0;
}

#if defined(__SSE2__)

// Eight 5-6-5 pixels darkened by the fields' weights a5 and a6 in every lane.
inline __m128i Darken565x8(__m128i pixels, __m128i a5, __m128i a6)
{
    const __m128i round5 = _mm_set1_epi16(31), round6 = _mm_set1_epi16(63);
    __m128i r = _mm_srli_epi16(pixels, 11);
    __m128i g = _mm_and_si128(_mm_srli_epi16(pixels, 5), round6);
    __m128i b = _mm_and_si128(pixels, round5);
    r = _mm_sub_epi16(r, _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(r, a5), round5), 5));
    g = _mm_sub_epi16(g, _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(g, a6), round6), 6));
    b = _mm_sub_epi16(b, _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(b, a5), round5), 5));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

#define SHADOW_TARGET_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// The same on thirty-two pixels.
SHADOW_TARGET_AVX512 inline __m512i Darken565x32(__m512i pixels, __m512i a5, __m512i a6)
{
    const __m512i round5 = _mm512_set1_epi16(31), round6 = _mm512_set1_epi16(63);
    __m512i r = _mm512_srli_epi16(pixels, 11);
    __m512i g = _mm512_and_si512(_mm512_srli_epi16(pixels, 5), round6);
    __m512i b = _mm512_and_si512(pixels, round5);
    r = _mm512_sub_epi16(r, _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(r, a5), round5), 5));
    g = _mm512_sub_epi16(g, _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(g, a6), round6), 6));
    b = _mm512_sub_epi16(b, _mm512_srli_epi16(_mm512_add_epi16(_mm512_mullo_epi16(b, a5), round5), 5));
    return _mm512_or_si512(_mm512_or_si512(_mm512_slli_epi16(r, 11), _mm512_slli_epi16(g, 5)), b);
}

// A run of one weight thirty-two pixels a step, its last few (or a whole short run) as one
// masked step, so that the runs of a run-length picture, mostly shorter than a step, take no
// pixel-by-pixel tail.
SHADOW_TARGET_AVX512 void DarkenRun565Avx512(uint8_t* destination, uint32_t count, uint32_t weight)
{
    const __m512i a5 = _mm512_set1_epi16(int16_t(weight >> 3)), a6 = _mm512_set1_epi16(int16_t(weight >> 2));
    uint32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        void* at = destination + 2 * i;
        _mm512_storeu_si512(at, Darken565x32(_mm512_loadu_si512(at), a5, a6));
    }
    if (i < count) {
        const __mmask32 lanes = __mmask32((1u << (count - i)) - 1);
        void* at = destination + 2 * i;
        _mm512_mask_storeu_epi16(at, lanes, Darken565x32(_mm512_maskz_loadu_epi16(lanes, at), a5, a6));
    }
}

// A literal run, each pixel darkened by the weight floor(100 x alpha / 255) of its own alpha
// byte, thirty-two a step and the last few as one masked step.
SHADOW_TARGET_AVX512 void DarkenAlphaLiteral565Avx512(uint8_t* destination, const uint8_t* alphas, uint32_t count)
{
    for (uint32_t i = 0; i < count; i += 32) {
        const __mmask32 lanes = count - i >= 32 ? ~__mmask32(0) : __mmask32((1u << (count - i)) - 1);
        const __m512i a = _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(lanes, alphas + i));
        const __m512i w = _mm512_mulhi_epu16(a, _mm512_set1_epi16(kHundredthsOf255));
        void* at = destination + 2 * i;
        _mm512_mask_storeu_epi16(
            at, lanes,
            Darken565x32(_mm512_maskz_loadu_epi16(lanes, at), _mm512_srli_epi16(w, 3), _mm512_srli_epi16(w, 2)));
    }
}

#endif

bool DarkenAlphaLiteral565Wide(uint8_t* destination, const uint8_t* alphas, uint32_t count)
{
#if defined(__SSE2__)
    // The scalar rows read the weights from the product tables, which are empty until filled;
    // the vector rows work them out, so they draw only once the two agree.
    if (!BlitRowsHaveAvx512() || g_ScaledProductTable[255 * 256 + 255] != 255)
        return false;
    DarkenAlphaLiteral565Avx512(destination, alphas, count);
    return true;
#else
    (void)destination;
    (void)alphas;
    (void)count;
    return false;
#endif
}

} // namespace

void ShadowWeights(bool fullAlpha, uint8_t weights[256])
{
    for (uint32_t alpha = 0; alpha < 256; ++alpha) {
        uint32_t weight = alpha >= ALPHA_BAND_OPAQUE_MIN ? SHADOW_OPAQUE_WEIGHT
                        : alpha >= ALPHA_BAND_VISIBLE_MIN ? LiteralAlphaWeight(alpha) : 0;
        if (!fullAlpha)
            weight = BlitWeight<true>(weight);
        weights[alpha] = uint8_t(weight);
    }
}

void ShadowDarkenRun565Portable(uint8_t* destination, uint32_t count, uint32_t weight)
{
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(destination + 2 * i, ShadowDarken565(LoadPixel16(destination + 2 * i), weight));
}

void ShadowDarkenKeyed565Portable(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t weight)
{
    for (uint32_t i = 0; i < count; ++i)
        if (LoadPixel16(source + 2 * i))
            StorePixel16(destination + 2 * i, ShadowDarken565(LoadPixel16(destination + 2 * i), weight));
}

namespace {

// The weight of an alpha byte at blit alpha 1.0.
uint32_t BaseShadowWeight(uint32_t alpha)
{
    return alpha >= ALPHA_BAND_OPAQUE_MIN ? SHADOW_OPAQUE_WEIGHT
         : alpha >= ALPHA_BAND_VISIBLE_MIN ? SHADOW_OPAQUE_WEIGHT * alpha / 255 : 0;
}

} // namespace

CShadowWeights::CShadowWeights(const uint8_t weights[256]) : m_Scale(-1)
{
    for (uint32_t a = 0; a < 256; ++a)
        m_Wide[a] = m_Bytes[a] = weights[a];
    // The opaque weight leaves at most three scales to try.
    for (uint32_t scale = 0; scale < 256 && m_Scale < 0; ++scale) {
        if (scale * SHADOW_OPAQUE_WEIGHT / 255 != weights[255])
            continue;
        uint32_t a = 0;
        while (a < 256 && weights[a] == scale * BaseShadowWeight(a) / 255)
            ++a;
        if (a == 256)
            m_Scale = int32_t(scale);
    }
}

namespace {

// The weights of every blit alpha byte, each built the first time a blit asks for it and kept
// for the process: a shadow is drawn for every sprite of every frame, and the weights depend on
// nothing but the alpha byte (a blit alpha of 1.0 weighs as the byte 255 does). A slot is
// published only once it is complete, so a blit on another thread sees either nothing or the
// whole object.
struct CShadowWeightsCache
{
    std::atomic<const CShadowWeights*>  m_Built[256];   // the slot's weights once built, else null
    std::mutex                          m_Building;     // held while a slot is built
    alignas(CShadowWeights) unsigned char m_Storage[256][sizeof(CShadowWeights)];
};

CShadowWeightsCache& GetShadowWeightsCache()
{
    static CShadowWeightsCache s_Cache;
    return s_Cache;
}

} // namespace

const CShadowWeights& ShadowWeightsAt(int32_t alphaByte)
{
    const uint32_t row = uint32_t(alphaByte < 0 ? 0 : alphaByte > 255 ? 255 : alphaByte);
    CShadowWeightsCache& cache = GetShadowWeightsCache();
    if (const CShadowWeights* built = cache.m_Built[row].load(std::memory_order_acquire))
        return *built;
    std::lock_guard<std::mutex> lock(cache.m_Building);
    if (const CShadowWeights* built = cache.m_Built[row].load(std::memory_order_relaxed))
        return *built;
    // The rule of ShadowWeights at the alpha row `row`, worked out here rather than read from
    // the product tables, so that a blit before the tables are filled cannot leave wrong
    // weights behind.
    uint8_t weights[256];
    for (uint32_t alpha = 0; alpha < 256; ++alpha)
        weights[alpha] = uint8_t(row * BaseShadowWeight(alpha) / 255);
    const CShadowWeights* built = new (cache.m_Storage[row]) CShadowWeights(weights);
    cache.m_Built[row].store(built, std::memory_order_release);
    return *built;
}

const CShadowWeights& BlitShadowWeights(CBlitType* blitType)
{
    return ShadowWeightsAt(EnterBlitAlpha(blitType) ? 255 : blitType->GetAlphaByte());
}

void ShadowDarkenRow32Portable(uint8_t* destination, const uint8_t* source, uint32_t count, const uint8_t* weights)
{
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t weight = weights[source[4 * i + 3]];
        uint8_t* d = destination + 4 * i;
        for (int c = 0; c < 3; ++c)
            d[c] = uint8_t(ShadowDarkenByte(d[c], weight));
    }
}

#if defined(__SSE2__)

void ShadowDarkenRun565(uint8_t* destination, uint32_t count, uint32_t weight)
{
    if (BlitRowsHaveAvx512()) {
        DarkenRun565Avx512(destination, count, weight);
        return;
    }
    const __m128i a5 = _mm_set1_epi16(int16_t(weight >> 3)), a6 = _mm_set1_epi16(int16_t(weight >> 2));
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(destination + 2 * i);
        _mm_storeu_si128(at, Darken565x8(_mm_loadu_si128(at), a5, a6));
    }
    ShadowDarkenRun565Portable(destination + 2 * i, count - i, weight);
}

void ShadowDarkenKeyed565(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t weight)
{
    const __m128i a5 = _mm_set1_epi16(int16_t(weight >> 3)), a6 = _mm_set1_epi16(int16_t(weight >> 2));
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(destination + 2 * i);
        const __m128i keys = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + 2 * i)),
                                             _mm_setzero_si128());
        const __m128i pixels = _mm_loadu_si128(at);
        const __m128i dark = Darken565x8(pixels, a5, a6);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(keys, pixels), _mm_andnot_si128(keys, dark)));
    }
    ShadowDarkenKeyed565Portable(destination + 2 * i, source + 2 * i, count - i, weight);
}


namespace {

// How a row finds the weight of each pixel: from the alpha bytes by the rule at blit alpha 1.0,
// by the rule scaled, or by looking the table up.
enum EWeightsBy { WEIGHTS_BY_RULE, WEIGHTS_BY_SCALED_RULE, WEIGHTS_BY_TABLE };


// The vector rows darken a colour byte c by a weight w as (c x (256 - w)) >> 8, which is
// c - ceil(c x w / 256), the portable rule: two products per 16-bit lane, one for the even
// bytes (blue, red) shifted to the top of their lane and one for the odd bytes (green, alpha)
// with the even ones masked off, so that the high half of each product is the darkened byte.
// The factor for alpha is 256, which keeps it.
const int32_t kKeepAlpha = 256 << 16;

// The weights of four pixels, one to a 32-bit lane, from the pixels themselves.
template <EWeightsBy By>
inline __m128i RowWeights4(__m128i pixels, const uint8_t* s, const CShadowWeights& weights, __m128i scale)
{
    if (By == WEIGHTS_BY_TABLE) {
        const uint8_t* table = weights.m_Bytes;
        return _mm_setr_epi32(table[s[3]], table[s[7]], table[s[11]], table[s[15]]);
    }
    const __m128i alphas = _mm_srli_epi32(pixels, 24);
    const __m128i opaque = _mm_cmpgt_epi32(alphas, _mm_set1_epi32(int32_t(ALPHA_BAND_OPAQUE_MIN) - 1));
    const __m128i visible = _mm_cmpgt_epi32(alphas, _mm_set1_epi32(int32_t(ALPHA_BAND_VISIBLE_MIN) - 1));
    const __m128i literal = _mm_mulhi_epu16(alphas, _mm_set1_epi32(kHundredthsOf255));
    const __m128i base = _mm_and_si128(visible, _mm_or_si128(_mm_andnot_si128(opaque, literal),
                                                             _mm_and_si128(opaque, _mm_set1_epi32(SHADOW_OPAQUE_WEIGHT))));
    if (By == WEIGHTS_BY_RULE)
        return base;
    const __m128i product = _mm_add_epi32(_mm_mullo_epi16(base, scale), _mm_set1_epi32(1));
    return _mm_mulhi_epu16(product, _mm_set1_epi32(kOver255));
}

// Four pixels darkened by their weights (one to a 32-bit lane).
inline __m128i DarkenFour32(__m128i pixels, __m128i weights)
{
    const __m128i keep = _mm_sub_epi32(_mm_set1_epi32(256), weights);
    const __m128i even = _mm_mulhi_epu16(_mm_slli_epi16(pixels, 8), _mm_or_si128(keep, _mm_slli_epi32(keep, 16)));
    const __m128i odd = _mm_mulhi_epu16(_mm_and_si128(pixels, _mm_set1_epi16(int16_t(0xFF00))),
                                        _mm_or_si128(keep, _mm_set1_epi32(kKeepAlpha)));
    return _mm_or_si128(even, _mm_slli_epi16(odd, 8));
}

// Sixteen pixels a step, left alone when all their weights are 0 (one test for the four blocks
// of four, for the reason the AVX2 row gives below), then four a step, then pixel by pixel.
template <EWeightsBy By>
void DarkenRow32Sse2(uint8_t* destination, const uint8_t* source, uint32_t count, const CShadowWeights& weights)
{
    const __m128i scale = _mm_set1_epi32(weights.m_Scale);
    uint32_t i = 0;
    for (; i + 16 <= count; i += 16) {
        __m128i w[4];
        for (int k = 0; k < 4; ++k) {
            const uint8_t* s = source + 4 * i + 16 * k;
            w[k] = RowWeights4<By>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), s, weights, scale);
        }
        const __m128i any = _mm_or_si128(_mm_or_si128(w[0], w[1]), _mm_or_si128(w[2], w[3]));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) == 0xFFFF)
            continue;
        for (int k = 0; k < 4; ++k) {
            __m128i* at = reinterpret_cast<__m128i*>(destination + 4 * i + 16 * k);
            _mm_storeu_si128(at, DarkenFour32(_mm_loadu_si128(at), w[k]));
        }
    }
    for (; i + 4 <= count; i += 4) {
        const uint8_t* s = source + 4 * i;
        const __m128i w = RowWeights4<By>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), s, weights, scale);
        __m128i* at = reinterpret_cast<__m128i*>(destination + 4 * i);
        _mm_storeu_si128(at, DarkenFour32(_mm_loadu_si128(at), w));
    }
    ShadowDarkenRow32Portable(destination + 4 * i, source + 4 * i, count - i, weights.m_Bytes);
}

// The keep factors 256 - w of alpha bytes one to a 16-bit lane, w being their weights by the
// rule, scaled or not.
template <EWeightsBy By>
__attribute__((target("avx2"))) inline __m256i KeepByRule(__m256i alphas, __m256i scale)
{
    const __m256i opaque = _mm256_cmpgt_epi16(alphas, _mm256_set1_epi16(int16_t(ALPHA_BAND_OPAQUE_MIN - 1)));
    const __m256i visible = _mm256_cmpgt_epi16(alphas, _mm256_set1_epi16(int16_t(ALPHA_BAND_VISIBLE_MIN - 1)));
    const __m256i literal = _mm256_mulhi_epu16(alphas, _mm256_set1_epi16(kHundredthsOf255));
    // Under opaque pixels the literal weight is at most the opaque one, so the larger of the two
    // is the opaque weight there and the literal one elsewhere.
    __m256i w = _mm256_and_si256(
        visible, _mm256_max_epi16(literal, _mm256_and_si256(opaque, _mm256_set1_epi16(SHADOW_OPAQUE_WEIGHT))));
    if (By == WEIGHTS_BY_SCALED_RULE)
        w = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(w, scale), _mm256_set1_epi16(1)),
                               _mm256_set1_epi16(kOver255));
    return _mm256_sub_epi16(_mm256_set1_epi16(256), w);
}

// The keep factors of eight pixels, in both 16-bit halves of each pixel's lane (the factor of
// its even bytes).
template <EWeightsBy By>
__attribute__((target("avx2"))) inline __m256i KeepFactors8(__m256i pixels, const CShadowWeights& weights,
                                                            __m256i scale)
{
    if (By == WEIGHTS_BY_TABLE) {
        const __m256i w = _mm256_i32gather_epi32(reinterpret_cast<const int*>(weights.m_Wide),
                                                 _mm256_srli_epi32(pixels, 24), 4);
        return _mm256_sub_epi16(_mm256_set1_epi16(256), _mm256_or_si256(w, _mm256_slli_epi32(w, 16)));
    }
    const __m256i alphaTwice = _mm256_set_epi8(-1, 15, -1, 15, -1, 11, -1, 11, -1, 7, -1, 7, -1, 3, -1, 3,
                                               -1, 15, -1, 15, -1, 11, -1, 11, -1, 7, -1, 7, -1, 3, -1, 3);
    return KeepByRule<By>(_mm256_shuffle_epi8(pixels, alphaTwice), scale);
}

// The keep factors of two blocks of eight by the rule, from their alphas packed side by side in
// 16-bit lanes (within each 128-bit half, the first block's four, then the second's).
template <EWeightsBy By>
__attribute__((target("avx2"))) inline void KeepFactorsOfAlphas16(__m256i alphas, __m256i scale,
                                                                  __m256i& keepFirst, __m256i& keepSecond)
{
    const __m256i keep = KeepByRule<By>(alphas, scale);
    keepFirst = _mm256_unpacklo_epi16(keep, keep);
    keepSecond = _mm256_unpackhi_epi16(keep, keep);
}

// The same for two blocks of eight, the rule worked once on their alphas packed side by side.
template <EWeightsBy By>
__attribute__((target("avx2"))) inline void KeepFactors16(__m256i first, __m256i second,
                                                          const CShadowWeights& weights, __m256i scale,
                                                          __m256i& keepFirst, __m256i& keepSecond)
{
    if (By == WEIGHTS_BY_TABLE) {
        keepFirst = KeepFactors8<By>(first, weights, scale);
        keepSecond = KeepFactors8<By>(second, weights, scale);
        return;
    }
    // Within each 128-bit half: the first block's four alphas, then the second's.
    KeepFactorsOfAlphas16<By>(_mm256_packus_epi32(_mm256_srli_epi32(first, 24), _mm256_srli_epi32(second, 24)),
                              scale, keepFirst, keepSecond);
}

// Eight pixels darkened by the factors of their even bytes (blue, red) and odd ones (green,
// alpha).
__attribute__((target("avx2"))) inline __m256i DarkenEight32(__m256i pixels, __m256i even, __m256i odd)
{
    const __m256i low = _mm256_mulhi_epu16(_mm256_slli_epi16(pixels, 8), even);
    const __m256i high = _mm256_mulhi_epu16(_mm256_and_si256(pixels, _mm256_set1_epi16(int16_t(0xFF00))), odd);
    return _mm256_or_si256(low, _mm256_slli_epi16(high, 8));
}

// The same by the keep factors of KeepFactors8, alpha kept.
__attribute__((target("avx2"))) inline __m256i DarkenEight32(__m256i pixels, __m256i keep)
{
    return DarkenEight32(pixels, keep, _mm256_blend_epi16(keep, _mm256_set1_epi32(kKeepAlpha), 0xAA));
}

// The last 1 to 7 pixels of a row as one block: loads and stores touch only the row's pixels.
template <EWeightsBy By>
__attribute__((target("avx2"))) inline void DarkenLastFew32Avx2(uint8_t* destination, const uint8_t* source,
                                                                uint32_t count, const CShadowWeights& weights,
                                                                __m256i scale)
{
    if (count < 4) {
        // A masked load is cheap, a masked store is not.
        const __m256i keep = KeepFactors8<By>(LoadFirstPixels(source, int32_t(count)), weights, scale);
        const __m256i darkened = DarkenEight32(LoadFirstPixels(destination, int32_t(count)), keep);
        StoreFirstPixels(destination, _mm256_castsi256_si128(darkened), int32_t(count));
        return;
    }
    const __m256i lanes =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(int32_t(count)), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i keep = KeepFactors8<By>(_mm256_maskload_epi32(reinterpret_cast<const int*>(source), lanes),
                                          weights, scale);
    int* at = reinterpret_cast<int*>(destination);
    _mm256_maskstore_epi32(at, lanes, DarkenEight32(_mm256_maskload_epi32(at, lanes), keep));
}

// Thirty-two pixels a step: left alone, the destination untouched, when every alpha byte is
// transparent, and otherwise darkened pixel by pixel (a weight of 0 keeps its pixel). Neither a
// test for every block of eight nor one for a whole opaque step pays: at every edge of a
// sprite's soft and clear runs it is mispredicted, and an opaque step saves only the weights,
// not the memory traffic that bounds a large blit. Then eight a step, then the last few as one
// block. Packs, shuffles and blends work within each 128-bit half, for the pixels and their
// factors alike, so each pixel meets its own factor.
template <EWeightsBy By>
__attribute__((target("avx2"), always_inline)) inline void DarkenRow32Avx2(uint8_t* destination,
                                                                           const uint8_t* source, uint32_t count,
                                                                           const CShadowWeights& weights,
                                                                           __m256i scale, bool apart)
{
    if (count >= 4 && count < 8) {
        // The first four pixels and the last four, which may share some: both darkened from the
        // destination as it was, a shared pixel gets the same value from each.
        const int32_t width = int32_t(count);
        const __m256i keep = KeepFactors8<By>(LoadFirstAndLastFour(source, width), weights, scale);
        StoreFirstAndLastFour(destination, width, DarkenEight32(LoadFirstAndLastFour(destination, width), keep));
        return;
    }
    // Where the frames lie apart, the row's last eight pixels are darkened first, from the
    // destination as it is before the row, and stored last: the pixels they share with the
    // block before get the same values from both, and no masked store is needed.
    const bool tailFirst = apart && count > 8 && (count & 7) != 0;
    __m256i tail = _mm256_setzero_si256();
    if (tailFirst)
        tail = DarkenEight32(LoadEight(destination + 4 * (count - 8)),
                             KeepFactors8<By>(LoadEight(source + 4 * (count - 8)), weights, scale));
    const uint32_t end = tailFirst ? count & ~7u : count;
    const __m256i all = _mm256_set1_epi32(-1);
    uint32_t i = 0;
    for (; i + 32 <= end; i += 32) {
        __m256i p[4];
        for (int k = 0; k < 4; ++k)
            p[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 4 * i + 32 * k));
        __m256i keep[4];
        if (By != WEIGHTS_BY_TABLE) {
            // The alphas of two blocks side by side in 16-bit lanes; the step is left alone when
            // the highest of them all is transparent.
            const __m256i first = _mm256_packus_epi32(_mm256_srli_epi32(p[0], 24), _mm256_srli_epi32(p[1], 24));
            const __m256i second = _mm256_packus_epi32(_mm256_srli_epi32(p[2], 24), _mm256_srli_epi32(p[3], 24));
            const __m256i highest = _mm256_max_epi16(first, second);
            if (_mm256_testc_si256(_mm256_cmpgt_epi16(_mm256_set1_epi16(int16_t(ALPHA_BAND_VISIBLE_MIN)), highest),
                                   all))
                continue;
            KeepFactorsOfAlphas16<By>(first, scale, keep[0], keep[1]);
            KeepFactorsOfAlphas16<By>(second, scale, keep[2], keep[3]);
        } else {
            KeepFactors16<By>(p[0], p[1], weights, scale, keep[0], keep[1]);
            KeepFactors16<By>(p[2], p[3], weights, scale, keep[2], keep[3]);
        }
        if (By == WEIGHTS_BY_TABLE) {
            const __m256i full = _mm256_set1_epi16(256);
            const __m256i kept = _mm256_and_si256(
                _mm256_and_si256(_mm256_cmpeq_epi16(keep[0], full), _mm256_cmpeq_epi16(keep[1], full)),
                _mm256_and_si256(_mm256_cmpeq_epi16(keep[2], full), _mm256_cmpeq_epi16(keep[3], full)));
            if (_mm256_testc_si256(kept, all))
                continue;
        }
        for (int k = 0; k < 4; ++k) {
            __m256i* at = reinterpret_cast<__m256i*>(destination + 4 * i + 32 * k);
            _mm256_storeu_si256(at, DarkenEight32(_mm256_loadu_si256(at), keep[k]));
        }
    }
    for (; i + 8 <= end; i += 8) {
        const __m256i keep = KeepFactors8<By>(LoadEight(source + 4 * i), weights, scale);
        __m256i* at = reinterpret_cast<__m256i*>(destination + 4 * i);
        _mm256_storeu_si256(at, DarkenEight32(_mm256_loadu_si256(at), keep));
    }
    if (tailFirst)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + 4 * (count - 8)), tail);
    else if (i < count)
        DarkenLastFew32Avx2<By>(destination + 4 * i, source + 4 * i, count - i, weights, scale);
}

// Every row of a blit, the loop itself built for AVX2 so that no row pays for a change between
// vector widths.
template <EWeightsBy By>
__attribute__((target("avx2"))) void DarkenRows32Avx2(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                                                      int32_t destinationStep, uint32_t width, int32_t height,
                                                      const CShadowWeights& weights)
{
    const __m256i scale = _mm256_set1_epi16(int16_t(weights.m_Scale));
    const bool ahead = PrefetchesNextRows(width * 4, height);
    const bool apart = RowsLieApart(source, sourceStep, destination, destinationStep, width, height);
    for (int32_t y = 0; y < height; ++y, source += sourceStep, destination += destinationStep) {
        if (ahead)
            PrefetchNextRow(destination, destinationStep, width * 4);
        DarkenRow32Avx2<By>(destination, source, width, weights, scale, apart);
    }
}

// The AVX2 rows of the rule the weights keep, or of their table.
void DarkenRows32ByWeightsAvx2(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                               int32_t destinationStep, uint32_t width, int32_t height, const CShadowWeights& weights)
{
    if (weights.m_Scale == 255)
        DarkenRows32Avx2<WEIGHTS_BY_RULE>(source, sourceStep, destination, destinationStep, width, height, weights);
    else if (weights.m_Scale >= 0)
        DarkenRows32Avx2<WEIGHTS_BY_SCALED_RULE>(source, sourceStep, destination, destinationStep, width, height,
                                                 weights);
    else
        DarkenRows32Avx2<WEIGHTS_BY_TABLE>(source, sourceStep, destination, destinationStep, width, height, weights);
}

// The alpha bytes of sixteen pixels, in both 16-bit halves of each pixel's lane.
SHADOW_TARGET_AVX512 inline __m512i AlphasTwice16Avx512(__m512i pixels)
{
    return _mm512_shuffle_epi8(pixels, _mm512_set4_epi32(0x800F800F, 0x800B800B, 0x80078007, 0x80038003));
}

// The halves whose alpha byte has a weight at blit alpha 1.0.
SHADOW_TARGET_AVX512 inline __mmask32 Visible16Avx512(__m512i alphas)
{
    return _mm512_cmpge_epu16_mask(alphas, _mm512_set1_epi16(int16_t(ALPHA_BAND_VISIBLE_MIN)));
}

// The keep factors 256 - w of those alphas, w being the weight of each by the rule, scaled or
// not: the masks of the two alpha bands pick the literal weight, the opaque one or none.
template <EWeightsBy By>
SHADOW_TARGET_AVX512 inline __m512i KeepFactors16Avx512(__m512i alphas, __mmask32 visible, __m512i scale)
{
    const __mmask32 opaque = _mm512_cmpge_epu16_mask(alphas, _mm512_set1_epi16(int16_t(ALPHA_BAND_OPAQUE_MIN)));
    __m512i w = _mm512_maskz_mulhi_epu16(visible, alphas, _mm512_set1_epi16(kHundredthsOf255));
    w = _mm512_mask_mov_epi16(w, opaque, _mm512_set1_epi16(int16_t(SHADOW_OPAQUE_WEIGHT)));
    if (By == WEIGHTS_BY_SCALED_RULE)
        w = _mm512_mulhi_epu16(_mm512_add_epi16(_mm512_mullo_epi16(w, scale), _mm512_set1_epi16(1)),
                               _mm512_set1_epi16(kOver255));
    return _mm512_sub_epi16(_mm512_set1_epi16(256), w);
}

// Sixteen pixels darkened by their keep factors, alpha kept: the even bytes (blue, red) shifted
// to the top of their lane and multiplied for the high half, whose low byte is the darkened
// byte; the odd ones (green) moved to the bottom and multiplied for the low half, whose high
// byte is the darkened byte in place. The alpha lanes are left out of that product and keep the
// pixel's own alpha. The even bytes of the one and the odd bytes of the other make the pixels.
SHADOW_TARGET_AVX512 inline __m512i DarkenSixteen32(__m512i pixels, __m512i keep)
{
    const __m512i even = _mm512_mulhi_epu16(_mm512_slli_epi16(pixels, 8), keep);
    const __m512i odd = _mm512_mask_mullo_epi16(pixels, 0x55555555, _mm512_srli_epi16(pixels, 8), keep);
    return _mm512_mask_blend_epi8(0xAAAAAAAAAAAAAAAAull, even, odd);
}

// Up to sixteen pixels, those of the lanes given, as one masked step: loads and stores touch
// only those pixels.
template <EWeightsBy By>
SHADOW_TARGET_AVX512 inline void DarkenFew32Avx512(uint8_t* destination, const uint8_t* source, __mmask16 lanes,
                                                   __m512i scale)
{
    const __m512i alphas = AlphasTwice16Avx512(_mm512_maskz_loadu_epi32(lanes, source));
    const __m512i keep = KeepFactors16Avx512<By>(alphas, Visible16Avx512(alphas), scale);
    _mm512_mask_storeu_epi32(destination, lanes, DarkenSixteen32(_mm512_maskz_loadu_epi32(lanes, destination), keep));
}

// The shortest row worth a masked step to bring its steps onto whole cache lines: a masked
// store costs more than one that crosses two lines, so a sprite's rows of a few steps stay as
// they start.
const uint32_t kAlignedRowMin = 256;

// Sixteen pixels a step. A long row that starts inside a cache line of the destination takes
// the pixels up to the next line as one masked step first, so that every later step is one
// whole line: a step across two lines costs the loads and the store of both, and a 64-byte
// access of a row that starts 16 bytes into a line crosses on every step. The source is as
// aligned as the destination wherever the two rows start alike within a line. A step whose alpha bytes are
// all transparent leaves its line of the destination unread and unwritten, which pays for the
// test at the edges of a sprite's clear runs. The last few pixels are one masked step.
template <EWeightsBy By>
SHADOW_TARGET_AVX512 inline void DarkenRow32Avx512(uint8_t* destination, const uint8_t* source, uint32_t count,
                                                   __m512i scale)
{
    uint32_t i = 0;
    const uintptr_t address = reinterpret_cast<uintptr_t>(destination);
    if (address & 63 && !(address & 3) && count >= kAlignedRowMin) {
        i = uint32_t(64 - (address & 63)) / 4;
        DarkenFew32Avx512<By>(destination, source, __mmask16((1u << i) - 1), scale);
    }
    for (; i + 16 <= count; i += 16) {
        const __m512i alphas = AlphasTwice16Avx512(_mm512_loadu_si512(source + 4 * i));
        const __mmask32 visible = Visible16Avx512(alphas);
        if (!visible)
            continue;
        const __m512i keep = KeepFactors16Avx512<By>(alphas, visible, scale);
        void* at = destination + 4 * i;
        _mm512_storeu_si512(at, DarkenSixteen32(_mm512_loadu_si512(at), keep));
    }
    if (i < count)
        DarkenFew32Avx512<By>(destination + 4 * i, source + 4 * i, __mmask16((1u << (count - i)) - 1), scale);
}

template <EWeightsBy By>
SHADOW_TARGET_AVX512 void DarkenRows32Avx512(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                                             int32_t destinationStep, uint32_t width, int32_t height,
                                             const CShadowWeights& weights)
{
    const __m512i scale = _mm512_set1_epi16(int16_t(weights.m_Scale));
    for (int32_t y = 0; y < height; ++y, source += sourceStep, destination += destinationStep)
        DarkenRow32Avx512<By>(destination, source, width, scale);
}

// The AVX-512 rows of the rule the weights keep, scaled or not (a table that keeps no rule has
// only the AVX2 rows).
void DarkenRows32ByRuleAvx512(const uint8_t* source, int32_t sourceStep, uint8_t* destination,
                              int32_t destinationStep, uint32_t width, int32_t height, const CShadowWeights& weights)
{
    if (weights.m_Scale == 255)
        DarkenRows32Avx512<WEIGHTS_BY_RULE>(source, sourceStep, destination, destinationStep, width, height, weights);
    else
        DarkenRows32Avx512<WEIGHTS_BY_SCALED_RULE>(source, sourceStep, destination, destinationStep, width, height,
                                                   weights);
}

} // namespace

void ShadowDarkenRow32Sse2(uint8_t* destination, const uint8_t* source, uint32_t count, const CShadowWeights& weights)
{
    if (weights.m_Scale == 255)
        DarkenRow32Sse2<WEIGHTS_BY_RULE>(destination, source, count, weights);
    else if (weights.m_Scale >= 0)
        DarkenRow32Sse2<WEIGHTS_BY_SCALED_RULE>(destination, source, count, weights);
    else
        DarkenRow32Sse2<WEIGHTS_BY_TABLE>(destination, source, count, weights);
}

void ShadowDarkenRow32Avx2(uint8_t* destination, const uint8_t* source, uint32_t count, const CShadowWeights& weights)
{
    DarkenRows32ByWeightsAvx2(source, 0, destination, 0, count, 1, weights);
}

void ShadowDarkenRow32Avx512(uint8_t* destination, const uint8_t* source, uint32_t count,
                             const CShadowWeights& weights)
{
    if (weights.m_Scale >= 0)
        DarkenRows32ByRuleAvx512(source, 0, destination, 0, count, 1, weights);
    else
        DarkenRows32ByWeightsAvx2(source, 0, destination, 0, count, 1, weights);
}

void ShadowDarkenRow32(uint8_t* destination, const uint8_t* source, uint32_t count, const CShadowWeights& weights)
{
    if (BlitRowsHaveAvx512())
        ShadowDarkenRow32Avx512(destination, source, count, weights);
    else if (BlitRowsHaveAvx2())
        ShadowDarkenRow32Avx2(destination, source, count, weights);
    else
        ShadowDarkenRow32Sse2(destination, source, count, weights);
}

void ShadowDarkenRows32(const CPlainRows& rows, const CShadowWeights& weights)
{
    if (g_BlitVectorRows && weights.m_Scale >= 0 && BlitRowsHaveAvx512()) {
        DarkenRows32ByRuleAvx512(rows.m_pSource, rows.m_SourceStep, rows.m_pDestination, rows.m_DestinationStep,
                                 uint32_t(rows.m_Width), rows.m_Height, weights);
        return;
    }
    if (g_BlitVectorRows && BlitRowsHaveAvx2()) {
        DarkenRows32ByWeightsAvx2(rows.m_pSource, rows.m_SourceStep, rows.m_pDestination, rows.m_DestinationStep,
                                  uint32_t(rows.m_Width), rows.m_Height, weights);
        return;
    }
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep) {
        if (g_BlitVectorRows)
            ShadowDarkenRow32Sse2(d, s, uint32_t(rows.m_Width), weights);
        else
            ShadowDarkenRow32Portable(d, s, uint32_t(rows.m_Width), weights.m_Bytes);
    }
}

#else

void ShadowDarkenRun565(uint8_t* destination, uint32_t count, uint32_t weight)
{
    ShadowDarkenRun565Portable(destination, count, weight);
}

void ShadowDarkenKeyed565(uint8_t* destination, const uint8_t* source, uint32_t count, uint32_t weight)
{
    ShadowDarkenKeyed565Portable(destination, source, count, weight);
}

void ShadowDarkenRow32(uint8_t* destination, const uint8_t* source, uint32_t count, const CShadowWeights& weights)
{
    ShadowDarkenRow32Portable(destination, source, count, weights.m_Bytes);
}

void ShadowDarkenRows32(const CPlainRows& rows, const CShadowWeights& weights)
{
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        ShadowDarkenRow32Portable(d, s, uint32_t(rows.m_Width), weights.m_Bytes);
}

#endif

CBlitAsShadow::CBlitAsShadow()
{
    FillTable(s_SpanTables[0], &SpanDarkenOpaque<false>);
    FillTable(s_SpanTables[1], &SpanDarkenOpaque<false>);
    FillTable(s_SpanTables[2], &SpanDarkenAlphaLiteral<false>);
    FillTable(s_SpanTables[3], &SpanDarkenAlphaRepeat<false>);
    FillTable(s_SpanTables[4], &SpanDarkenOpaque<true>);
    FillTable(s_SpanTables[5], &SpanDarkenOpaque<true>);
    FillTable(s_SpanTables[6], &SpanDarkenAlphaLiteral<true>);
    FillTable(s_SpanTables[7], &SpanDarkenAlphaRepeat<true>);
    AddBlitFunction(16, 4, 16, 0, &BlitShadowRunLength16To16);
    // Plain pictures are darkened as their run-length form would darken: the game keeps its
    // frames plain.
    AddBlitFunction(16, 0, 16, 0, &BlitShadow16To16);
    AddBlitFunction(32, 0, 16, 0, &BlitShadow32To16);
    AddBlitFunction(32, 0, 32, 0, &BlitShadow32To32);
}

CBlitAsShadow::~CBlitAsShadow()
{
}

CBlitAsShadow& CBlitAsShadow::SInstance()
{
    static CBlitAsShadow s_Instance;
    return s_Instance;
}

const SpanTable* CBlitAsShadow::SGetSpanTables()
{
    SInstance();
    return s_SpanTables;
}

namespace {

struct CBindBlitAsShadow
{
    CBindBlitAsShadow()     { CBlitTypeList::Get().Bind("Blit As Shadow", &CBlitAsShadow::SInstance()); }
} s_BindBlitAsShadow;

} // namespace
