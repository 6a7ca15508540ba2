#include "BlitTrans.h"

#include "BlitRowLoops.h"
#include "ColorTables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && (defined(__x86_64__) || defined(__i386__))
#define MW_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace {

inline uint32_t FirstByte(CSpanArg alpha)   { return alpha.m_Value & 0xFF; }

// 24-bit run-length pixels (blue, green, red) onto 32 bits (red, green, blue, alpha).
inline void Store24As32(uint8_t* d, uint32_t blue, uint32_t green, uint32_t red, uint32_t alpha)
{
    d[0] = uint8_t(red);
    d[1] = uint8_t(green);
    d[2] = uint8_t(blue);
    d[3] = uint8_t(alpha);
}

void Span24To32Literal(uint8_t* d, CSpanArg s, CSpanArg, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        Store24As32(d + 4 * i, s.m_pBytes[3 * i], s.m_pBytes[3 * i + 1], s.m_pBytes[3 * i + 2], 255);
}
void Span24To32Repeat(uint8_t* d, CSpanArg s, CSpanArg, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        Store24As32(d + 4 * i, s.m_Value & 0xFF, (s.m_Value >> 8) & 0xFF, (s.m_Value >> 16) & 0xFF, 255);
}
void Span24To32AlphaLiteral(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        Store24As32(d + 4 * i, s.m_pBytes[3 * i], s.m_pBytes[3 * i + 1], s.m_pBytes[3 * i + 2], a.m_pBytes[i]);
}
void Span24To32AlphaRepeat(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        Store24As32(d + 4 * i, s.m_Value & 0xFF, (s.m_Value >> 8) & 0xFF, (s.m_Value >> 16) & 0xFF, FirstByte(a));
}

const SpanTable s_24To32Tables[4] = {
    MakeUniformSpanTable(&Span24To32Literal), MakeUniformSpanTable(&Span24To32Repeat),
    MakeUniformSpanTable(&Span24To32AlphaLiteral), MakeUniformSpanTable(&Span24To32AlphaRepeat),
};

int BlitTrans8To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                  const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<1, 1>(rows, [](const uint8_t* s, uint8_t* d) {
            if (*s)
                *d = *s;
        });
    });
}

int BlitTrans16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<2, 2>(rows, [](const uint8_t* s, uint8_t* d) {
            const uint32_t pixel = LoadPixel16(s);
            if (pixel)
                StorePixel16(d, pixel);
        });
    });
}

// Each pixel by its effective alpha e = row[source alpha]: 7 or less leaves it, 248 or more
// copies all four bytes (a stretch of such pixels as one block), anything between blends.
template <bool FullAlpha>
void Blend32To32PlainRow(const uint8_t* s, uint8_t* d, int32_t width, const uint32_t* row)
{
    auto effective = [row](uint8_t a) { return FullAlpha ? int32_t(a) : int32_t(row[a]); };
    int32_t x = 0;
    while (x < width) {
        const uint8_t* S = s + 4 * x;
        uint8_t* D = d + 4 * x;
        const int32_t e = effective(S[3]);
        if (e >= 248) {
            const int32_t start = x;
            do
                ++x;
            while (x < width && effective(s[4 * x + 3]) >= 248);
            memmove(D, S, size_t(x - start) * 4);
            continue;
        }
        ++x;
        if (e <= 7) {
            while (x < width && effective(s[4 * x + 3]) <= 7)
                ++x;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            D[c] = uint8_t(int32_t(D[c]) + (((int32_t(S[c]) - int32_t(D[c])) * e) >> 8));
    }
}

#if defined(__SSE2__)
// Each channel becomes (D x (256 - w) + S x w) >> 8 with the weight w = 0 for e <= 7 (D stays),
// 256 for e >= 248 (S is copied) and e between, which is D + floor((S - D) x e / 256) exactly;
// the alpha byte takes weight 256 only where S is copied. Every sum stays below 65,536, so
// 16-bit lanes hold it.
inline __m128i BlendFourPixels(__m128i source, __m128i destination, __m128i e, __m128i copy, __m128i skip)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full16 = _mm_set1_epi16(256);
    const __m128i copyWeight = _mm_and_si128(copy, _mm_set1_epi32(256));
    const __m128i w = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(copy, skip), e), copyWeight);
    const __m128i colourPairs = _mm_or_si128(w, _mm_slli_epi32(w, 16));
    const __m128i colourAndAlpha = _mm_or_si128(w, _mm_slli_epi32(copyWeight, 16));
    const __m128i weightLow = _mm_unpacklo_epi32(colourPairs, colourAndAlpha);
    const __m128i weightHigh = _mm_unpackhi_epi32(colourPairs, colourAndAlpha);
    const __m128i low = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(destination, zero), _mm_sub_epi16(full16, weightLow)),
                      _mm_mullo_epi16(_mm_unpacklo_epi8(source, zero), weightLow)), 8);
    const __m128i high = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(destination, zero), _mm_sub_epi16(full16, weightHigh)),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(source, zero), weightHigh)), 8);
    return _mm_packus_epi16(low, high);
}

// Effective alphas of four pixels as signed lanes, as the plain row reads row entries.
template <bool FullAlpha>
inline __m128i EffectiveAlphas(__m128i source, const uint8_t* S, const uint32_t* row)
{
    if (FullAlpha)
        return _mm_srli_epi32(source, 24);
    return _mm_set_epi32(int32_t(row[S[15]]), int32_t(row[S[11]]), int32_t(row[S[7]]), int32_t(row[S[3]]));
}

// Four pixels blended from their source and destination as they were: copied, left alone or
// blended, the result answered (unchanged pixels as they were).
template <bool FullAlpha>
inline __m128i BlendFourFrom(__m128i source, __m128i destination, const uint8_t* S, const uint32_t* row)
{
    const __m128i e = EffectiveAlphas<FullAlpha>(source, S, row);
    const __m128i copy = _mm_cmpgt_epi32(e, _mm_set1_epi32(247));
    if (_mm_movemask_epi8(copy) == 0xFFFF)
        return source;
    const __m128i skip = _mm_cmplt_epi32(e, _mm_set1_epi32(8));
    if (_mm_movemask_epi8(skip) == 0xFFFF)
        return destination;
    return BlendFourPixels(source, destination, e, copy, skip);
}

// Eight pixels at a time: a block that is all copied or all left alone costs one test; the
// rest blend through the weights. Four more when at least four are left; the last width % 4
// pixels go through the plain row.
template <bool FullAlpha>
void Blend32To32VectorRow(const uint8_t* s, uint8_t* d, int32_t width, const uint32_t* row)
{
    const __m128i copyAbove = _mm_set1_epi32(247);
    const __m128i skipBelow = _mm_set1_epi32(8);
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        const uint8_t* S = s + 4 * x;
        uint8_t* D = d + 4 * x;
        const __m128i source0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S));
        const __m128i source1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S + 16));
        const __m128i e0 = EffectiveAlphas<FullAlpha>(source0, S, row);
        const __m128i e1 = EffectiveAlphas<FullAlpha>(source1, S + 16, row);
        const __m128i copy0 = _mm_cmpgt_epi32(e0, copyAbove);
        const __m128i copy1 = _mm_cmpgt_epi32(e1, copyAbove);
        if (_mm_movemask_epi8(_mm_and_si128(copy0, copy1)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(D), source0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 16), source1);
            continue;
        }
        const __m128i skip0 = _mm_cmplt_epi32(e0, skipBelow);
        const __m128i skip1 = _mm_cmplt_epi32(e1, skipBelow);
        if (_mm_movemask_epi8(_mm_and_si128(skip0, skip1)) == 0xFFFF)
            continue;
        const __m128i destination0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D));
        const __m128i destination1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(D + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(D), BlendFourPixels(source0, destination0, e0, copy0, skip0));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(D + 16),
                         BlendFourPixels(source1, destination1, e1, copy1, skip1));
    }
    if (x + 4 <= width) {
        const __m128i source = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * x));
        const __m128i destination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * x),
                         BlendFourFrom<FullAlpha>(source, destination, s + 4 * x, row));
        x += 4;
    }
    Blend32To32PlainRow<FullAlpha>(s + 4 * x, d + 4 * x, width - x, row);
}
#endif

#if defined(MW_AVX2_ROWS)
// The four-pixel blend on eight pixels: every unpack works within a 128-bit half, for the
// pixels and their weights alike, so each pixel meets its own weight.
__attribute__((target("avx2"))) inline __m256i BlendEightPixels(__m256i source, __m256i destination, __m256i e,
                                                                __m256i copy, __m256i skip)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full16 = _mm256_set1_epi16(256);
    const __m256i copyWeight = _mm256_and_si256(copy, _mm256_set1_epi32(256));
    const __m256i w = _mm256_or_si256(_mm256_andnot_si256(_mm256_or_si256(copy, skip), e), copyWeight);
    const __m256i colourPairs = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    const __m256i colourAndAlpha = _mm256_or_si256(w, _mm256_slli_epi32(copyWeight, 16));
    const __m256i weightLow = _mm256_unpacklo_epi32(colourPairs, colourAndAlpha);
    const __m256i weightHigh = _mm256_unpackhi_epi32(colourPairs, colourAndAlpha);
    const __m256i keptLow = _mm256_mullo_epi16(_mm256_unpacklo_epi8(destination, zero),
                                               _mm256_sub_epi16(full16, weightLow));
    const __m256i keptHigh = _mm256_mullo_epi16(_mm256_unpackhi_epi8(destination, zero),
                                                _mm256_sub_epi16(full16, weightHigh));
    const __m256i low = _mm256_srli_epi16(
        _mm256_add_epi16(keptLow, _mm256_mullo_epi16(_mm256_unpacklo_epi8(source, zero), weightLow)), 8);
    const __m256i high = _mm256_srli_epi16(
        _mm256_add_epi16(keptHigh, _mm256_mullo_epi16(_mm256_unpackhi_epi8(source, zero), weightHigh)), 8);
    return _mm256_packus_epi16(low, high);
}

// The new values of eight loaded pixels, each copied whole, left alone or blended: false when
// every one is left as it is. Lanes loaded as 0 are left alone (their alpha, weighed by any
// blit alpha, stays 0).
template <bool FullAlpha>
__attribute__((target("avx2"))) inline bool BlendLoadedEight(__m256i source, __m256i destination,
                                                              const uint32_t* row, __m256i& blended)
{
    const __m256i alphas = _mm256_srli_epi32(source, 24);
    const __m256i e = FullAlpha ? alphas : _mm256_i32gather_epi32(reinterpret_cast<const int*>(row), alphas, 4);
    const __m256i skip = _mm256_cmpgt_epi32(_mm256_set1_epi32(8), e);
    if (uint32_t(_mm256_movemask_epi8(skip)) == 0xFFFFFFFFu)
        return false;
    const __m256i copy = _mm256_cmpgt_epi32(e, _mm256_set1_epi32(247));
    blended = uint32_t(_mm256_movemask_epi8(copy)) == 0xFFFFFFFFu ? source
                                                                  : BlendEightPixels(source, destination, e, copy, skip);
    return true;
}

// Eight pixels of a row.
template <bool FullAlpha>
__attribute__((target("avx2"))) inline void BlendEightAvx2(const uint8_t* S, uint8_t* D, const uint32_t* row)
{
    __m256i blended;
    if (BlendLoadedEight<FullAlpha>(LoadEight(S), LoadEight(D), row, blended))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(D), blended);
}

// The last 1 to 7 pixels of a row as one block: loads and stores touch only the pixels of the
// row (the other lanes read as clear pixels and are never written).
template <bool FullAlpha>
__attribute__((target("avx2"))) inline void BlendLastFewAvx2(const uint8_t* S, uint8_t* D, int32_t count,
                                                             const uint32_t* row)
{
    const __m256i lanes = _mm256_cmpgt_epi32(_mm256_set1_epi32(count), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    __m256i blended;
    if (BlendLoadedEight<FullAlpha>(_mm256_maskload_epi32(reinterpret_cast<const int*>(S), lanes),
                                    _mm256_maskload_epi32(reinterpret_cast<const int*>(D), lanes), row, blended))
        _mm256_maskstore_epi32(reinterpret_cast<int*>(D), lanes, blended);
}

// Sixteen pixels a step in two blocks of eight, then one more block of eight, then the last few
// pixels as one block.
template <bool FullAlpha>
__attribute__((target("avx2"))) void Blend32To32Avx2Row(const uint8_t* s, uint8_t* d, int32_t width,
                                                        const uint32_t* row)
{
    int32_t x = 0;
    for (; x + 16 <= width; x += 16) {
        BlendEightAvx2<FullAlpha>(s + 4 * x, d + 4 * x, row);
        BlendEightAvx2<FullAlpha>(s + 4 * x + 32, d + 4 * x + 32, row);
    }
    if (x + 8 <= width) {
        BlendEightAvx2<FullAlpha>(s + 4 * x, d + 4 * x, row);
        x += 8;
    }
    if (x < width)
        BlendLastFewAvx2<FullAlpha>(s + 4 * x, d + 4 * x, width - x, row);
}

// A row of 4 to 8 pixels as its first four and its last four, which may share pixels: both are
// loaded before either is stored, and a shared pixel gets the same value from each.
template <bool FullAlpha>
__attribute__((target("avx2"))) inline void BlendNarrowRowAvx2(const uint8_t* s, uint8_t* d, int32_t width,
                                                               const uint32_t* row)
{
    __m256i blended;
    if (BlendLoadedEight<FullAlpha>(LoadFirstAndLastFour(s, width), LoadFirstAndLastFour(d, width), row, blended))
        StoreFirstAndLastFour(d, width, blended);
}

// A row of one to three pixels: a masked load, which is cheap, then plain stores.
template <bool FullAlpha>
__attribute__((target("avx2"))) inline void BlendFewAvx2(const uint8_t* s, uint8_t* d, int32_t width,
                                                         const uint32_t* row)
{
    __m256i blended;
    if (BlendLoadedEight<FullAlpha>(LoadFirstPixels(s, width), LoadFirstPixels(d, width), row, blended))
        StoreFirstPixels(d, _mm256_castsi256_si128(blended), width);
}

// A row of more than eight pixels, not a multiple of eight: its whole blocks of eight, the last
// of them loaded together with the row's last eight pixels, which it overlaps (as above).
template <bool FullAlpha>
__attribute__((target("avx2"))) inline void BlendOverlappedRowAvx2(const uint8_t* s, uint8_t* d, int32_t width,
                                                                   const uint32_t* row)
{
    const int32_t lastWhole = (width & ~7) - 8;
    int32_t x = 0;
    for (; x + 16 <= lastWhole; x += 16) {
        BlendEightAvx2<FullAlpha>(s + 4 * x, d + 4 * x, row);
        BlendEightAvx2<FullAlpha>(s + 4 * x + 32, d + 4 * x + 32, row);
    }
    if (x < lastWhole)
        BlendEightAvx2<FullAlpha>(s + 4 * x, d + 4 * x, row);
    const int32_t tail = 4 * (width - 8), whole = 4 * lastWhole;
    __m256i tailBlended, wholeBlended;
    const bool storeTail = BlendLoadedEight<FullAlpha>(LoadEight(s + tail), LoadEight(d + tail), row, tailBlended);
    if (BlendLoadedEight<FullAlpha>(LoadEight(s + whole), LoadEight(d + whole), row, wholeBlended))
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + whole), wholeBlended);
    if (storeTail)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + tail), tailBlended);
}

// Every row of the set-up through the AVX2 rows, the loop itself built for AVX2 so that no row
// pays for a change between vector widths. Where the frames lie apart, a row's last pixels are
// a block of eight (or four) overlapping the one before: masked stores cost several times a
// plain one on some processors, and the glyphs and sprites drawn most are a few blocks wide.
// Otherwise the last pixels are one masked block (rows of a multiple of eight pixels need none);
// rows of fewer than four pixels are stored pixel by pixel.
template <bool FullAlpha>
__attribute__((target("avx2"))) void Blend32To32RowsAvx2(const CPlainRows& rows, const uint32_t* row)
{
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
    const int32_t width = rows.m_Width;
    const bool ahead = PrefetchesNextRows(uint32_t(width) * 4, rows.m_Height);
    const bool overlap = width >= 4 && (width & 7) != 0 && RowsLieApart(rows);
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep) {
        if (ahead)
            PrefetchNextRow(d, rows.m_DestinationStep, uint32_t(width) * 4);
        if (width < 4) {
            BlendFewAvx2<FullAlpha>(s, d, width, row);
        } else if (overlap) {
            if (width < 8)
                BlendNarrowRowAvx2<FullAlpha>(s, d, width, row);
            else
                BlendOverlappedRowAvx2<FullAlpha>(s, d, width, row);
        } else if (width < 8) {
            BlendLastFewAvx2<FullAlpha>(s, d, width, row);
        } else {
            Blend32To32Avx2Row<FullAlpha>(s, d, width, row);
        }
    }
}
#endif

template <bool FullAlpha, bool Vector>
void Blend32To32Rows(const CPlainRows& rows, const uint32_t* row)
{
#if defined(MW_AVX2_ROWS)
    if (Vector && BlitRowsHaveAvx2()) {
        Blend32To32RowsAvx2<FullAlpha>(rows, row);
        return;
    }
#endif
    const uint8_t* s = rows.m_pSource;
    uint8_t* d = rows.m_pDestination;
#if defined(__SSE2__)
    const int32_t width = rows.m_Width;
    // Rows of at least four pixels whose width is not a multiple of four end with a block of the
    // last four, taken from the destination as it was before the row and stored after it: the
    // pixels it shares with the row's last whole block get the same values again. Only where the
    // two frames' rows lie apart, so that no store of the row changes a source pixel.
    const bool lastFour = Vector && RowsLieApart(rows) && width > 4 && (width & 3) != 0;
    const int32_t vectorWidth = lastFour ? (width & ~3) : width;
#else
    const int32_t vectorWidth = rows.m_Width;
#endif
    for (int32_t y = 0; y < rows.m_Height; ++y, s += rows.m_SourceStep, d += rows.m_DestinationStep) {
#if defined(__SSE2__)
        if (Vector) {
            // A narrow row whose alpha bytes are all 7 or less is left as it is: loads of four
            // pixels, the last one overlapping the one before, test it whole (the rows of glyphs
            // above and below their strokes).
            if (FullAlpha && width > 4 && width <= 16) {
                const __m128i clearAbove = _mm_set1_epi32(7);
                __m128i visible = _mm_cmpgt_epi32(
                    _mm_srli_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * (width - 4))), 24),
                    clearAbove);
                for (int32_t x = 0; x + 4 < width; x += 4)
                    visible = _mm_or_si128(visible, _mm_cmpgt_epi32(_mm_srli_epi32(_mm_loadu_si128(
                                                         reinterpret_cast<const __m128i*>(s + 4 * x)), 24),
                                                     clearAbove));
                if (_mm_movemask_epi8(visible) == 0)
                    continue;
            }
            __m128i lastSource = _mm_setzero_si128(), lastDestination = _mm_setzero_si128();
            if (lastFour) {
                lastSource = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 4 * (width - 4)));
                lastDestination = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + 4 * (width - 4)));
            }
            Blend32To32VectorRow<FullAlpha>(s, d, vectorWidth, row);
            if (lastFour)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 4 * (width - 4)),
                                 BlendFourFrom<FullAlpha>(lastSource, lastDestination, s + 4 * (width - 4), row));
            continue;
        }
#endif
        Blend32To32PlainRow<FullAlpha>(s, d, rows.m_Width, row);
    }
}

// 32 onto 24 bits by e = a (full alpha: a = 0 leaves the pixel, a >= 253 copies) or e = row[a]
// (a <= 5 leaves it, e >= 251 copies); between, each colour moves by trunc(e x (S - D) / 255).
template <bool FullAlpha>
void Blend32To24Rows(const CPlainRows& rows, const uint32_t* row)
{
    ConvertRows<4, 3>(rows, [row](const uint8_t* S, uint8_t* D) {
        const int32_t a = S[3];
        if (a <= (FullAlpha ? 0 : 5))
            return;
        const int32_t e = FullAlpha ? a : int32_t(row[a]);
        const bool copy = e >= (FullAlpha ? 253 : 251);
        for (int c = 0; c < 3; ++c) {
            const int32_t sc = S[2 - c], dc = D[c];
            D[c] = uint8_t(copy ? sc : dc + e * (sc - dc) / 255);
        }
    });
}

// Palette entries (blue, green, red) onto 24-bit B,G,R or 32-bit R,G,B,A pixels; colour 0 is
// skipped when keyed.
template <bool Keyed, int DestinationBytes>
int Blit8ToTrueColour(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                      const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [blitType](const CPlainRows& rows, bool) {
        CCurrentColorTableScope scope(blitType);
        const uint8_t* entries = ChooseColorEntries(blitType);
        if (!entries)
            return;
        ConvertRows<1, DestinationBytes>(rows, [entries](const uint8_t* s, uint8_t* pixel) {
            if (Keyed && !*s)
                return;
            const uint8_t* entry = entries + 3 * *s;
            if (DestinationBytes == 3) {
                pixel[0] = entry[0];
                pixel[1] = entry[1];
                pixel[2] = entry[2];
            } else {
                pixel[0] = entry[2];
                pixel[1] = entry[1];
                pixel[2] = entry[0];
                pixel[3] = 255;
            }
        });
    });
}

} // namespace

template <bool Keyed>
int Blit8To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
              const CRect& destinationRect, CBlitType* blitType)
{
    return Blit8ToTrueColour<Keyed, 3>(source, sourceRect, destination, destinationRect, blitType);
}

template <bool Keyed>
int Blit8To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
              const CRect& destinationRect, CBlitType* blitType)
{
    return Blit8ToTrueColour<Keyed, 4>(source, sourceRect, destination, destinationRect, blitType);
}

template <bool Keyed>
int Blit16To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
               const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<2, 3>(rows, [](const uint8_t* s, uint8_t* d) {
            const uint32_t p = LoadPixel16(s);
            if (Keyed && !p)
                return;
            d[0] = uint8_t(g_Expand5Table[p & 31]);
            d[1] = uint8_t(g_Expand6Table[(p >> 5) & 63]);
            d[2] = uint8_t(g_Expand5Table[p >> 11]);
        });
    });
}

template int Blit8To24<true>(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
template int Blit8To24<false>(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
template int Blit8To32<true>(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
template int Blit8To32<false>(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
template int Blit16To24<true>(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);
template int Blit16To24<false>(CFrameInterface*, const CRect&, CFrameInterface*, const CRect&, CBlitType*);

int BlitTrans8To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                   const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<1, 2>(rows, [](const uint8_t* s, uint8_t* d) {
            if (*s)
                StorePixel16(d, g_GamePalette565Table[*s] & 0xFFFF);
        });
    });
}

int BlitTrans16To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<2, 4>(rows, [](const uint8_t* s, uint8_t* d) {
            const uint32_t p = LoadPixel16(s);
            d[0] = uint8_t(g_Expand5Table[p >> 11]);
            d[1] = uint8_t(g_Expand6Table[(p >> 5) & 63]);
            d[2] = uint8_t(g_Expand5Table[p & 31]);
            d[3] = 255;
        });
    });
}

int BlitTrans24To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) { CopyRows(rows, 3); });
}

int BlitTrans24To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<3, 4>(rows, [](const uint8_t* s, uint8_t* d) { Store24As32(d, s[0], s[1], s[2], 255); });
    });
}

void Blend32To32(const CPlainRows& rows, const uint32_t* row)
{
    if (!row)
        Blend32To32Rows<true, true>(rows, nullptr);
    else
        Blend32To32Rows<false, true>(rows, row);
}

void Blend32To32Plain(const CPlainRows& rows, const uint32_t* row)
{
    if (!row)
        Blend32To32Rows<true, false>(rows, nullptr);
    else
        Blend32To32Rows<false, false>(rows, row);
}

void Blend32To24(const CPlainRows& rows, const uint32_t* row)
{
    if (!row)
        Blend32To24Rows<true>(rows, nullptr);
    else
        Blend32To24Rows<false>(rows, row);
}

int BlitTrans32To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool fullAlpha) {
        Blend32To24(rows, fullAlpha ? nullptr : g_pCurrentAlphaRow);
    });
}

int BlitTrans32To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool fullAlpha) {
        Blend32To32(rows, fullAlpha ? nullptr : g_pCurrentAlphaRow);
    });
}

// Every pixel is rewritten, even at alpha 0 (with its own value).
int BlitTrans32To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                    const CRect& destinationRect, CBlitType* blitType)
{
    return DrawPlainRowsByAlpha(source, sourceRect, destination, destinationRect, blitType,
                                [](const CPlainRows& rows, bool) {
        ConvertRows<4, 2>(rows, [](const uint8_t* S, uint8_t* d) {
            const uint32_t p = LoadPixel16(d);
            const int32_t a = int32_t(S[3]) * 255 / 256;
            const int32_t X[3] = { int32_t(g_Expand5Table[p >> 11]), int32_t(g_Expand6Table[(p >> 5) & 63]),
                                   int32_t(g_Expand5Table[p & 31]) };
            int32_t n[3];
            for (int c = 0; c < 3; ++c)
                n[c] = X[c] + a * (int32_t(S[c]) - X[c]) / 255;
            StorePixel16(d, RGBTo565(uint32_t(n[0]), uint32_t(n[1]), uint32_t(n[2])));
        });
    });
}

int BlitTransRunLength8To8(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                           const CRect& destinationRect, CBlitType* blitType)
{
    WalkFivePasses(source, sourceRect, destination, destinationRect, blitType->GetAlphaLevel(), &g_SpanTables[0]);
    return 0;
}

int BlitTransRunLength8To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                            const CRect& destinationRect, CBlitType* blitType)
{
    const SpanTable tables[10] = { g_SpanTables[10], g_SpanTables[11], g_SpanTables[10], g_SpanTables[11],
                                   g_SpanTables[10], g_SpanTables[11], g_SpanTables[10], g_SpanTables[11],
                                   g_SpanTables[10], g_SpanTables[11] };
    WalkFivePasses(source, sourceRect, destination, destinationRect, blitType->GetAlphaLevel(), tables);
    return 0;
}

namespace {

// Literal runs of 5-6-5 pixels blended by their own alpha bytes (scaled through the current
// alpha row when Scaled), as SpanBlend565 does one unit at a time: each field moves by
// (a5 x (S - D)) >> 5, green by (a6 x (S - D)) >> 6, arithmetic shifts. Every product fits a
// signed 16-bit lane.
#if defined(__SSE2__)
inline __m128i Blend565x8(__m128i d, __m128i s, __m128i alpha)
{
    const __m128i mask5 = _mm_set1_epi16(31), mask6 = _mm_set1_epi16(63);
    const __m128i a5 = _mm_srli_epi16(alpha, 3), a6 = _mm_srli_epi16(alpha, 2);
    const __m128i dr = _mm_srli_epi16(d, 11), dg = _mm_and_si128(_mm_srli_epi16(d, 5), mask6),
                  db = _mm_and_si128(d, mask5);
    const __m128i sr = _mm_srli_epi16(s, 11), sg = _mm_and_si128(_mm_srli_epi16(s, 5), mask6),
                  sb = _mm_and_si128(s, mask5);
    const __m128i r = _mm_add_epi16(dr, _mm_srai_epi16(_mm_mullo_epi16(a5, _mm_sub_epi16(sr, dr)), 5));
    const __m128i g = _mm_add_epi16(dg, _mm_srai_epi16(_mm_mullo_epi16(a6, _mm_sub_epi16(sg, dg)), 6));
    const __m128i b = _mm_add_epi16(db, _mm_srai_epi16(_mm_mullo_epi16(a5, _mm_sub_epi16(sb, db)), 5));
    return _mm_or_si128(_mm_or_si128(_mm_slli_epi16(r, 11), _mm_slli_epi16(g, 5)), b);
}

// Eight units of a run blended from the destination as it was before the run.
inline __m128i BlendEight565(const uint8_t* d, const uint8_t* s, const uint8_t* alphas)
{
    const __m128i alpha = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(alphas)),
                                            _mm_setzero_si128());
    return Blend565x8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), alpha);
}

// A run of at least eight units, eight a step. The last eight are blended first, from the
// destination as it was, and stored last: where they overlap the last whole step they store the
// same values again, so a run of any length needs no unit-by-unit tail. The source and its
// alphas lie in another frame than the destination.
void BlendRun565Sse2(uint8_t* d, const uint8_t* s, const uint8_t* alphas, uint32_t count)
{
    const uint32_t last = count - 8;
    const __m128i tail = BlendEight565(d + 2 * last, s + 2 * last, alphas + last);
    for (uint32_t i = 0; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * i), BlendEight565(d + 2 * i, s + 2 * i, alphas + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 2 * last), tail);
}
#endif

#if defined(MW_AVX2_ROWS)
__attribute__((target("avx2"))) inline __m256i Blend565x16(__m256i d, __m256i s, __m256i alpha)
{
    const __m256i mask5 = _mm256_set1_epi16(31), mask6 = _mm256_set1_epi16(63);
    const __m256i a5 = _mm256_srli_epi16(alpha, 3), a6 = _mm256_srli_epi16(alpha, 2);
    const __m256i dr = _mm256_srli_epi16(d, 11), dg = _mm256_and_si256(_mm256_srli_epi16(d, 5), mask6),
                  db = _mm256_and_si256(d, mask5);
    const __m256i sr = _mm256_srli_epi16(s, 11), sg = _mm256_and_si256(_mm256_srli_epi16(s, 5), mask6),
                  sb = _mm256_and_si256(s, mask5);
    const __m256i r = _mm256_add_epi16(dr, _mm256_srai_epi16(_mm256_mullo_epi16(a5, _mm256_sub_epi16(sr, dr)), 5));
    const __m256i g = _mm256_add_epi16(dg, _mm256_srai_epi16(_mm256_mullo_epi16(a6, _mm256_sub_epi16(sg, dg)), 6));
    const __m256i b = _mm256_add_epi16(db, _mm256_srai_epi16(_mm256_mullo_epi16(a5, _mm256_sub_epi16(sb, db)), 5));
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(r, 11), _mm256_slli_epi16(g, 5)), b);
}

// Sixteen units of a run blended from the destination as it was before the run.
__attribute__((target("avx2"))) inline __m256i BlendSixteen565(const uint8_t* d, const uint8_t* s,
                                                               const uint8_t* alphas)
{
    const __m256i alpha = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(alphas)));
    return Blend565x16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(d)),
                       _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s)), alpha);
}

// A run of at least sixteen units, sixteen a step, its last sixteen blended first and stored
// last as the eight-unit form does.
__attribute__((target("avx2"))) void BlendRun565Avx2(uint8_t* d, const uint8_t* s, const uint8_t* alphas,
                                                     uint32_t count)
{
    const uint32_t last = count - 16;
    const __m256i tail = BlendSixteen565(d + 2 * last, s + 2 * last, alphas + last);
    for (uint32_t i = 0; i + 16 <= count; i += 16)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * i), BlendSixteen565(d + 2 * i, s + 2 * i, alphas + i));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 2 * last), tail);
}
#endif

void BlendRun565(uint8_t* d, const uint8_t* s, const uint8_t* alphas, uint32_t count)
{
#if defined(MW_AVX2_ROWS)
    if (count >= 16 && BlitRowsHaveAvx2()) {
        BlendRun565Avx2(d, s, alphas, count);
        return;
    }
#endif
#if defined(__SSE2__)
    if (count >= 8) {
        BlendRun565Sse2(d, s, alphas, count);
        return;
    }
#endif
    for (uint32_t i = 0; i < count; ++i)
        StorePixel16(d + 2 * i, SpanBlend565(LoadPixel16(d + 2 * i), LoadPixel16(s + 2 * i), alphas[i]));
}

void SpanBlend565UnitAlphaVector(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t count)
{
    BlendRun565(d, s.m_pBytes, a.m_pBytes, count);
}

// The unit alphas scaled through the current alpha row first (a run holds at most 63 units).
void SpanBlend565ScaledUnitAlphaVector(uint8_t* d, CSpanArg s, CSpanArg a, uint32_t count)
{
    uint8_t scaled[64];
    const uint32_t* row = g_pCurrentAlphaRow;
    const uint32_t n = count < 64 ? count : 64;
    for (uint32_t i = 0; i < n; ++i)
        scaled[i] = uint8_t(row[a.m_pBytes[i]]);
    BlendRun565(d, s.m_pBytes, scaled, n);
}

// Short runs keep the bank's entries with their counts built in; longer ones take the vector form.
SpanTable WithLongRunsThrough(const SpanTable& table, SpanFunction function)
{
    SpanTable result = table;
    for (uint32_t n = 8; n < 64; ++n)
        result.m_Entries[n] = function;
    return result;
}

} // namespace

int BlitTransRunLength16To16(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                             const CRect& destinationRect, CBlitType* blitType)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    const SpanTable* tables = &g_SpanTables[fullAlpha ? 12 : 16];
    if (!g_BlitVectorRows) {
        WalkOpaqueAndAlphaPlanes(2, source, sourceRect, destination, destinationRect, tables);
        return 0;
    }
    // The translucent planes' literal runs (tables 14 and 18) through the vector blends.
    static const SpanTable s_Full[4] = {
        g_SpanTables[12], g_SpanTables[13], WithLongRunsThrough(g_SpanTables[14], &SpanBlend565UnitAlphaVector),
        g_SpanTables[15] };
    static const SpanTable s_Scaled[4] = {
        g_SpanTables[16], g_SpanTables[17],
        WithLongRunsThrough(g_SpanTables[18], &SpanBlend565ScaledUnitAlphaVector), g_SpanTables[19] };
    WalkOpaqueAndAlphaPlanes(2, source, sourceRect, destination, destinationRect, fullAlpha ? s_Full : s_Scaled);
    return 0;
}

int BlitTransRunLength16To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                             const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    WalkOpaqueAndAlphaPlanes(2, source, sourceRect, destination, destinationRect, &g_SpanTables[38]);
    return 0;
}

int BlitTransRunLength24To24(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                             const CRect& destinationRect, CBlitType* blitType)
{
    const bool fullAlpha = EnterBlitAlpha(blitType);
    WalkOpaqueAndAlphaPlanes(3, source, sourceRect, destination, destinationRect,
                             &g_SpanTables[fullAlpha ? 42 : 46]);
    return 0;
}

int BlitTransRunLength24To32(CFrameInterface* source, const CRect& sourceRect, CFrameInterface* destination,
                             const CRect& destinationRect, CBlitType* blitType)
{
    EnterBlitAlpha(blitType);
    WalkOpaqueAndAlphaPlanes(3, source, sourceRect, destination, destinationRect, s_24To32Tables);
    return 0;
}

CBlitTrans::CBlitTrans()
{
    AddBlitFunction(8, 0, 8, 0, &BlitTrans8To8);
    AddBlitFunction(8, 0, 16, 0, &BlitTrans8To16);
    AddBlitFunction(8, 0, 24, 0, &Blit8To24<true>);
    AddBlitFunction(8, 0, 32, 0, &Blit8To32<true>);
    AddBlitFunction(16, 0, 16, 0, &BlitTrans16To16);
    AddBlitFunction(16, 0, 24, 0, &Blit16To24<true>);
    AddBlitFunction(16, 0, 32, 0, &BlitTrans16To32);
    AddBlitFunction(24, 0, 24, 0, &BlitTrans24To24);
    AddBlitFunction(24, 0, 32, 0, &BlitTrans24To32);
    AddBlitFunction(32, 0, 24, 0, &BlitTrans32To24);
    AddBlitFunction(32, 0, 32, 0, &BlitTrans32To32);
    AddBlitFunction(32, 0, 16, 0, &BlitTrans32To16);
    AddBlitFunction(8, 2, 8, 0, &BlitTransRunLength8To8);
    AddBlitFunction(8, 2, 16, 0, &BlitTransRunLength8To16);
    AddBlitFunction(16, 4, 16, 0, &BlitTransRunLength16To16);
    AddBlitFunction(16, 4, 32, 0, &BlitTransRunLength16To32);
    AddBlitFunction(24, 4, 24, 0, &BlitTransRunLength24To24);
    AddBlitFunction(24, 4, 32, 0, &BlitTransRunLength24To32);
}

CBlitTrans::~CBlitTrans()
{
}

CBlitTrans& CBlitTrans::SInstance()
{
    static CBlitTrans s_Instance;
    return s_Instance;
}

namespace {

struct CBindTransparentMask
{
    CBindTransparentMask()      { CBlitTypeList::Get().Bind("Transparent Mask", &CBlitTrans::SInstance()); }
} s_BindTransparentMask;

} // namespace
