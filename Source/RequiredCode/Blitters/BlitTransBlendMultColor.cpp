#include "BlitTransBlendMultColor.h"

#include "BlitTrans.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#define MW_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace {

// One pixel of the tint loop; T is the tint colour.
template <bool Add>
inline void TintPixel(const uint8_t* S, uint8_t* D, const uint8_t* T)
{
    const int32_t e = (int32_t(S[3]) * int32_t(T[3])) >> 8;
    if (e <= 7)
        return;
    int32_t M[3];
    for (int c = 0; c < 3; ++c)
        M[c] = (int32_t(S[c]) * int32_t(T[c])) >> 8;
    if (Add) {
        for (int c = 0; c < 3; ++c)
            D[c] = uint8_t(g_SaturationTable[D[c] + ((M[c] * e) >> 8)]);
    } else if (e >= 248) {
        D[0] = uint8_t(M[0]);
        D[1] = uint8_t(M[1]);
        D[2] = uint8_t(M[2]);
        D[3] = 0;
    } else {
        // Arithmetic shift: a falling channel moves by floor of a negative step.
        for (int c = 0; c < 3; ++c)
            D[c] = uint8_t(int32_t(D[c]) + (((M[c] - int32_t(D[c])) * e) >> 8));
    }
}

// The multiplying type's cases as bounds on the source's alpha byte a, for one tint alpha t:
// e = (a x t) >> 8 is at most 7 (skip) exactly when a x t < 2,048, and at least 248 (store)
// exactly when a x t >= 63,488.
struct CMultiplyBounds
{
    int32_t     m_SkipMax;      // the largest a that is skipped, 0 to 255
    int32_t     m_StoreMin;     // the smallest a that is stored; above 255 when none is
};

inline CMultiplyBounds MultiplyBounds(uint32_t t)
{
    CMultiplyBounds bounds;
    bounds.m_SkipMax = t == 0 ? 255 : int32_t(2047 / t < 255 ? 2047 / t : 255);
    bounds.m_StoreMin = t == 0 ? 256 : int32_t((63488 + t - 1) / t);
    return bounds;
}

// The vector rows of the multiplying type blend every pixel of a mixed step by one weight w per
// channel lane: D + floor((M - D) w / 256) = (D (256 - w) + M w) >> 8 (never negative, below
// 65,536), with w = 0 for a skipped pixel (the destination stays), e for a blended one, and 256
// for a stored one (M itself). The alpha lane's M is 0 (the tint's alpha lane is taken as 0)
// and its weight 256 for a stored pixel, 0 otherwise: alpha 0 or the destination's.

#if defined(__SSE2__)

// The adding type, four pixels at a time.
int32_t AddVector(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* T)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint16 = _mm_set_epi16(T[3], T[2], T[1], T[0], T[3], T[2], T[1], T[0]);
    const __m128i tintAlpha = _mm_set1_epi32(T[3]);
    const __m128i colourMask = _mm_set1_epi32(0x00FFFFFF);
    const __m128i seven = _mm_set1_epi32(7);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        const __m128i e32 = _mm_srli_epi32(_mm_mullo_epi16(_mm_srli_epi32(sv, 24), tintAlpha), 8);
        const __m128i draws = _mm_cmpgt_epi32(e32, seven);
        if (_mm_movemask_epi8(draws) == 0)
            continue;   // every one of the four has e <= 7
        // Lanes red, green, blue: M; lane alpha: e. The byte moved to the top of its lane makes
        // the high half of the product the product shifted down by 8.
        const __m128i mLo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, sv), tint16);
        const __m128i mHi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, sv), tint16);
        const __m128i eLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(mLo, 0xFF), 0xFF);
        const __m128i eHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(mHi, 0xFF), 0xFF);
        uint8_t* D = d + 4 * x;
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D));
        const __m128i addLo = _mm_srli_epi16(_mm_mullo_epi16(mLo, eLo), 8);
        const __m128i addHi = _mm_srli_epi16(_mm_mullo_epi16(mHi, eHi), 8);
        const __m128i add = _mm_and_si128(_mm_packus_epi16(addLo, addHi), colourMask);
        const __m128i result =
            _mm_or_si128(_mm_and_si128(draws, _mm_adds_epu8(dv, add)), _mm_andnot_si128(draws, dv));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(D), result);
    }
    return x;
}

// The multiplying type, four pixels at a time.
int32_t MultiplyVector(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* T, const CMultiplyBounds& bounds)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i tint16 = _mm_set_epi16(0, T[2], T[1], T[0], 0, T[2], T[1], T[0]);
    const __m128i tintAlpha = _mm_set1_epi32(T[3]);
    const __m128i skipMax = _mm_set1_epi32(bounds.m_SkipMax), storeAbove = _mm_set1_epi32(bounds.m_StoreMin - 1);
    const __m128i storeWeights = _mm_set1_epi32(0x01000100), full = _mm_set1_epi16(256);
    int32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        const __m128i draws = _mm_cmpgt_epi32(alpha, skipMax);
        if (_mm_movemask_epi8(draws) == 0)
            continue;
        const __m128i stores = _mm_cmpgt_epi32(alpha, storeAbove);
        // The byte at the top of its lane makes the high half of the product (S x T) >> 8.
        const __m128i mLo = _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, sv), tint16);
        const __m128i mHi = _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, sv), tint16);
        uint8_t* D = d + 4 * x;
        if (_mm_movemask_epi8(stores) == 0xFFFF) {
            // The common case inside a picture: four stored pixels, the destination unread.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(D), _mm_packus_epi16(mLo, mHi));
            continue;
        }
        // Per pixel: the colour weight in the low half, the alpha weight in the high half.
        const __m128i e = _mm_srli_epi32(_mm_mullo_epi16(alpha, tintAlpha), 8);
        const __m128i w = _mm_max_epi16(_mm_and_si128(e, draws), _mm_and_si128(stores, storeWeights));
        const __m128i wLo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpacklo_epi32(w, w), 0x40), 0x40);
        const __m128i wHi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(_mm_unpackhi_epi32(w, w), 0x40), 0x40);
        const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D));
        const __m128i dLo = _mm_unpacklo_epi8(dv, zero), dHi = _mm_unpackhi_epi8(dv, zero);
        const __m128i bLo = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(dLo, _mm_sub_epi16(full, wLo)), _mm_mullo_epi16(mLo, wLo)), 8);
        const __m128i bHi = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(dHi, _mm_sub_epi16(full, wHi)), _mm_mullo_epi16(mHi, wHi)), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(D), _mm_packus_epi16(bLo, bHi));
    }
    return x;
}

#endif

#if defined(MW_AVX2_ROWS)

// The same steps as AddVector, eight pixels at a time; every step stays within its 16-byte
// half, so every pixel returns to its place. Selections are masks, not byte blends: GCC folds
// the byte blend through a signed-char test that -funsigned-char turns into "never".
__attribute__((target("avx2"))) int32_t AddAvx2(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* T)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tint16 = _mm256_set_epi16(T[3], T[2], T[1], T[0], T[3], T[2], T[1], T[0],
                                            T[3], T[2], T[1], T[0], T[3], T[2], T[1], T[0]);
    const __m256i tintAlpha = _mm256_set1_epi32(T[3]);
    const __m256i colourMask = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i seven = _mm256_set1_epi32(7);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        const __m256i e32 = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(sv, 24), tintAlpha), 8);
        const __m256i draws = _mm256_cmpgt_epi32(e32, seven);
        if (_mm256_movemask_epi8(draws) == 0)
            continue;
        const __m256i mLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, sv), tint16);
        const __m256i mHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, sv), tint16);
        const __m256i eLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(mLo, 0xFF), 0xFF);
        const __m256i eHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(mHi, 0xFF), 0xFF);
        uint8_t* D = d + 4 * x;
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(D));
        const __m256i addLo = _mm256_srli_epi16(_mm256_mullo_epi16(mLo, eLo), 8);
        const __m256i addHi = _mm256_srli_epi16(_mm256_mullo_epi16(mHi, eHi), 8);
        const __m256i add = _mm256_and_si256(_mm256_packus_epi16(addLo, addHi), colourMask);
        const __m256i result =
            _mm256_or_si256(_mm256_and_si256(draws, _mm256_adds_epu8(dv, add)), _mm256_andnot_si256(draws, dv));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(D), result);
    }
    return x;
}

// The same steps as MultiplyVector, eight pixels at a time; every step stays within its 16-byte
// half, so every pixel returns to its place.
__attribute__((target("avx2"))) int32_t MultiplyAvx2(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* T,
                                                     const CMultiplyBounds& bounds)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i tint16 = _mm256_set_epi16(0, T[2], T[1], T[0], 0, T[2], T[1], T[0],
                                            0, T[2], T[1], T[0], 0, T[2], T[1], T[0]);
    const __m256i tintAlpha = _mm256_set1_epi32(T[3]);
    const __m256i skipMax = _mm256_set1_epi32(bounds.m_SkipMax);
    const __m256i storeAbove = _mm256_set1_epi32(bounds.m_StoreMin - 1);
    const __m256i storeWeights = _mm256_set1_epi32(0x01000100), full = _mm256_set1_epi16(256);
    // Each pixel's two weights spread over its four lanes: colour, colour, colour, alpha.
    const __m256i spreadLo = _mm256_setr_epi8(0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 4, 5, 4, 5, 6, 7,
                                              0, 1, 0, 1, 0, 1, 2, 3, 4, 5, 4, 5, 4, 5, 6, 7);
    const __m256i spreadHi = _mm256_setr_epi8(8, 9, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 12, 13, 14, 15,
                                              8, 9, 8, 9, 8, 9, 10, 11, 12, 13, 12, 13, 12, 13, 14, 15);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + 4 * x));
        const __m256i alpha = _mm256_srli_epi32(sv, 24);
        const __m256i draws = _mm256_cmpgt_epi32(alpha, skipMax);
        if (_mm256_movemask_epi8(draws) == 0)
            continue;
        const __m256i stores = _mm256_cmpgt_epi32(alpha, storeAbove);
        const __m256i mLo = _mm256_mulhi_epu16(_mm256_unpacklo_epi8(zero, sv), tint16);
        const __m256i mHi = _mm256_mulhi_epu16(_mm256_unpackhi_epi8(zero, sv), tint16);
        uint8_t* D = d + 4 * x;
        if (_mm256_movemask_epi8(stores) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(D), _mm256_packus_epi16(mLo, mHi));
            continue;
        }
        const __m256i e = _mm256_srli_epi32(_mm256_mullo_epi16(alpha, tintAlpha), 8);
        const __m256i w = _mm256_max_epi16(_mm256_and_si256(e, draws), _mm256_and_si256(stores, storeWeights));
        const __m256i wLo = _mm256_shuffle_epi8(w, spreadLo), wHi = _mm256_shuffle_epi8(w, spreadHi);
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(D));
        const __m256i dLo = _mm256_unpacklo_epi8(dv, zero), dHi = _mm256_unpackhi_epi8(dv, zero);
        const __m256i bLo = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(dLo, _mm256_sub_epi16(full, wLo)), _mm256_mullo_epi16(mLo, wLo)), 8);
        const __m256i bHi = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(dHi, _mm256_sub_epi16(full, wHi)), _mm256_mullo_epi16(mHi, wHi)), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(D), _mm256_packus_epi16(bLo, bHi));
    }
    return x;
}

#endif

template <bool Add>
void TintRow(const uint8_t* s, uint8_t* d, int32_t width, const uint8_t* T)
{
    int32_t x = 0;
    if (Add && g_BlitVectorRows) {
#if defined(MW_AVX2_ROWS)
        if (BlitRowsHaveAvx2())
            x = AddAvx2(s, d, width, T);
#endif
#if defined(__SSE2__)
        x += AddVector(s + 4 * x, d + 4 * x, width - x, T);
#endif
    } else if (g_BlitVectorRows) {
        const CMultiplyBounds bounds = MultiplyBounds(T[3]);
#if defined(MW_AVX2_ROWS)
        if (BlitRowsHaveAvx2())
            x = MultiplyAvx2(s, d, width, T, bounds);
#endif
#if defined(__SSE2__)
        x += MultiplyVector(s + 4 * x, d + 4 * x, width - x, T, bounds);
#endif
    }
    for (; x < width; ++x)
        TintPixel<Add>(s + 4 * x, d + 4 * x, T);
}

template <bool Add>
int BlitTint32To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                   const CRect& destinationRect, CBlitType* blitType)
{
    // A faded tinted blit is drawn untinted at the blit's alpha.
    if (blitType->GetAlpha() != 1.0f)
        return BlitTrans32To32(source, sourceRect, destination, destinationRect, blitType);
    CPlainRows rows;
    if (!SetUpPlainRows(source, sourceRect, destination, destinationRect, rows))
        return 0;
    uint8_t tint[4];
    memcpy(tint, g_CurrentTintColor, 4);
    ForEachPlainRow(rows, [&tint](const uint8_t* s, uint8_t* d, int32_t width) { TintRow<Add>(s, d, width, tint); });
    return 0;
}

} // namespace

CBlitTransBlendMultColor::CBlitTransBlendMultColor()
{
    AddBlitFunction(32, 0, 32, 0, &BlitTint32To32<false>);
}

CBlitTransBlendMultColor::~CBlitTransBlendMultColor()
{
}

CBlitTransBlendAddColor::CBlitTransBlendAddColor()
{
    AddBlitFunction(32, 0, 32, 0, &BlitTint32To32<true>);
}

CBlitTransBlendAddColor::~CBlitTransBlendAddColor()
{
}

CBlitTransBlendMultColor& CBlitTransBlendMultColor::SInstance()
{
    static CBlitTransBlendMultColor s_Instance;
    return s_Instance;
}

CBlitTransBlendAddColor& CBlitTransBlendAddColor::SInstance()
{
    static CBlitTransBlendAddColor s_Instance;
    return s_Instance;
}

namespace {

struct CBindTintBlitTypes
{
    CBindTintBlitTypes()
    {
        RegisterTintBlitType(TINT_BLIT_MULTIPLY, &CBlitTransBlendMultColor::SInstance());
        RegisterTintBlitType(TINT_BLIT_ADD, &CBlitTransBlendAddColor::SInstance());
    }
} s_BindTintBlitTypes;

} // namespace
