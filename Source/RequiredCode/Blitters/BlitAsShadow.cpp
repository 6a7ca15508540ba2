#include "BlitAsShadow.h"

#include "ColorTables.h"

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

SpanTable s_SpanTables[8];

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

template <bool Scaled>
void SpanDarkenAlphaLiteral(uint8_t* destination, CSpanArg, CSpanArg alpha, uint32_t count)
{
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
    uint8_t weights[256];
    ShadowWeights(EnterBlitAlpha(blitType), weights);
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
    uint8_t table[256];
    ShadowWeights(EnterBlitAlpha(blitType), table);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    const CShadowWeights weights(table);
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep)
        ShadowDarkenRow32(d, s, uint32_t(rows.m_Width), weights);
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

// Two 32-bit pixels widened to 16-bit lanes, darkened by the weights of their lanes.
inline __m128i Darken32x2(__m128i wide, __m128i weights)
{
    const __m128i loss = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(wide, weights), _mm_set1_epi16(255)), 8);
    return _mm_sub_epi16(wide, loss);
}

#endif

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

// floor(100 x alpha / 255) is (alpha x 25701) >> 16 for every alpha byte, and floor(x / 255)
// is ((x + 1) x 257) >> 16 for every x up to 255 x 100.
const int16_t kHundredthsOf255 = 25701;
const int16_t kOver255 = 257;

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

// Four pixels darkened by their weights (one to a 32-bit lane): each weight goes to the three
// colour lanes of its widened pixel, 0 to the alpha lane.
inline __m128i DarkenFour32(__m128i pixels, __m128i weights)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i pairs = _mm_or_si128(weights, _mm_slli_epi32(weights, 16));
    return _mm_packus_epi16(Darken32x2(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi32(pairs, weights)),
                            Darken32x2(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi32(pairs, weights)));
}

template <EWeightsBy By>
void DarkenRow32Sse2(uint8_t* destination, const uint8_t* source, uint32_t count, const CShadowWeights& weights)
{
    const __m128i scale = _mm_set1_epi32(weights.m_Scale);
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const uint8_t* s = source + 4 * i;
        const __m128i w = RowWeights4<By>(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), s, weights, scale);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(w, _mm_setzero_si128())) == 0xFFFF)
            continue;
        __m128i* at = reinterpret_cast<__m128i*>(destination + 4 * i);
        _mm_storeu_si128(at, DarkenFour32(_mm_loadu_si128(at), w));
    }
    ShadowDarkenRow32Portable(destination + 4 * i, source + 4 * i, count - i, weights.m_Bytes);
}

template <EWeightsBy By>
__attribute__((target("avx2"))) inline __m256i RowWeights8(__m256i pixels, const CShadowWeights& weights,
                                                           __m256i scale)
{
    const __m256i alphas = _mm256_srli_epi32(pixels, 24);
    if (By == WEIGHTS_BY_TABLE)
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(weights.m_Wide), alphas, 4);
    const __m256i opaque = _mm256_cmpgt_epi32(alphas, _mm256_set1_epi32(int32_t(ALPHA_BAND_OPAQUE_MIN) - 1));
    const __m256i visible = _mm256_cmpgt_epi32(alphas, _mm256_set1_epi32(int32_t(ALPHA_BAND_VISIBLE_MIN) - 1));
    const __m256i literal = _mm256_mulhi_epu16(alphas, _mm256_set1_epi32(kHundredthsOf255));
    const __m256i base = _mm256_and_si256(
        visible, _mm256_or_si256(_mm256_andnot_si256(opaque, literal),
                                 _mm256_and_si256(opaque, _mm256_set1_epi32(SHADOW_OPAQUE_WEIGHT))));
    if (By == WEIGHTS_BY_RULE)
        return base;
    const __m256i product = _mm256_add_epi32(_mm256_mullo_epi16(base, scale), _mm256_set1_epi32(1));
    return _mm256_mulhi_epu16(product, _mm256_set1_epi32(kOver255));
}

__attribute__((target("avx2"))) inline __m256i DarkenEight32(__m256i pixels, __m256i weights)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i pairs = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    const __m256i low = _mm256_unpacklo_epi8(pixels, zero), high = _mm256_unpackhi_epi8(pixels, zero);
    const __m256i lossLow = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(low, _mm256_unpacklo_epi32(pairs, weights)), _mm256_set1_epi16(255)), 8);
    const __m256i lossHigh = _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(high, _mm256_unpackhi_epi32(pairs, weights)), _mm256_set1_epi16(255)), 8);
    return _mm256_packus_epi16(_mm256_sub_epi16(low, lossLow), _mm256_sub_epi16(high, lossHigh));
}

// Thirty-two pixels a step, left alone where all their weights are 0 and otherwise darkened
// whole (a weight of 0 keeps its pixel): a test for every block of eight would be mispredicted
// at every edge of a sprite's soft and clear runs and cost more than it saves. Then eight a
// step. Unpacking works within each 128-bit half, for the pixels and their weights alike, so
// each pixel meets its own weight.
template <EWeightsBy By>
__attribute__((target("avx2"))) void DarkenRow32Avx2(uint8_t* destination, const uint8_t* source, uint32_t count,
                                                     const CShadowWeights& weights)
{
    const __m256i scale = _mm256_set1_epi32(weights.m_Scale);
    uint32_t i = 0;
    for (; i + 32 <= count; i += 32) {
        __m256i w[4];
        for (int k = 0; k < 4; ++k)
            w[k] = RowWeights8<By>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 4 * i + 32 * k)),
                                   weights, scale);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(w[0], w[1]), _mm256_or_si256(w[2], w[3]));
        if (_mm256_testz_si256(any, any))
            continue;
        for (int k = 0; k < 4; ++k) {
            __m256i* at = reinterpret_cast<__m256i*>(destination + 4 * i + 32 * k);
            _mm256_storeu_si256(at, DarkenEight32(_mm256_loadu_si256(at), w[k]));
        }
    }
    for (; i + 8 <= count; i += 8) {
        const __m256i w = RowWeights8<By>(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + 4 * i)),
                                          weights, scale);
        if (_mm256_testz_si256(w, w))
            continue;
        __m256i* at = reinterpret_cast<__m256i*>(destination + 4 * i);
        _mm256_storeu_si256(at, DarkenEight32(_mm256_loadu_si256(at), w));
    }
    DarkenRow32Sse2<By>(destination + 4 * i, source + 4 * i, count - i, weights);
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
    if (weights.m_Scale == 255)
        DarkenRow32Avx2<WEIGHTS_BY_RULE>(destination, source, count, weights);
    else if (weights.m_Scale >= 0)
        DarkenRow32Avx2<WEIGHTS_BY_SCALED_RULE>(destination, source, count, weights);
    else
        DarkenRow32Avx2<WEIGHTS_BY_TABLE>(destination, source, count, weights);
}

void ShadowDarkenRow32(uint8_t* destination, const uint8_t* source, uint32_t count, const CShadowWeights& weights)
{
    if (BlitRowsHaveAvx2())
        ShadowDarkenRow32Avx2(destination, source, count, weights);
    else
        ShadowDarkenRow32Sse2(destination, source, count, weights);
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
