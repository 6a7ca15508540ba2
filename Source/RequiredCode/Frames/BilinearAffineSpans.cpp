#include "BilinearAffineSpans.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MW_AFFINE_AVX2 1
#endif

int g_BlitXAffineSpans = 2;

namespace {

// Each byte of a sample is (32,768 + the sum of its four neighbours' bytes, each weighted by the
// product of its distances across and down in 1/256 pixel) >> 16, a neighbour outside the
// picture counting as 0. The vector kernels split the sum as the weights do: across,
// u = left x (256 - fx) + right x fx (below 65,536) for the upper and the lower row; down,
// u(upper) x (256 - fy) + u(lower) x fy, taken with both u less 32,768 so that the pair fits
// signed 16-bit lanes of one multiply-add, and the 32,768 x 256 it takes off added back.
const int32_t kDownOffset = 32768 * 256 + 32768;

// The sampler's position of one pixel (1/256 pixel, half a pixel to the left and up already
// taken off): its upper left neighbour and the distances from it.
struct CSamplePosition
{
    int m_X, m_Y;   // the upper left neighbour
    int m_FX, m_FY; // 0 to 255
};

inline CSamplePosition SplitPosition(int x, int y)
{
    return { x >> 8, y >> 8, x & 255, y & 255 };
}

// One sample, any neighbour possibly outside the picture.
void SampleClipped(const CAggRenderingBufferFrameProperty::Buffer& source, const CSamplePosition& at, uint8_t* out)
{
    const int width = int(source.width()), height = int(source.height());
    auto pixel = [&](int x, int y) -> const uint8_t* {
        return x >= 0 && x < width && y >= 0 && y < height ? source.row_ptr(y) + 4 * x : nullptr;
    };
    const uint8_t* p[4] = { pixel(at.m_X, at.m_Y), pixel(at.m_X + 1, at.m_Y), pixel(at.m_X, at.m_Y + 1),
                            pixel(at.m_X + 1, at.m_Y + 1) };
    const uint32_t fx = uint32_t(at.m_FX), fy = uint32_t(at.m_FY);
    const uint32_t w[4] = { (256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy };
    for (int k = 0; k < 4; ++k) {
        uint32_t sum = 32768;
        for (int n = 0; n < 4; ++n)
            sum += p[n] ? w[n] * p[n][k] : 0;
        out[k] = uint8_t(sum >> 16);
    }
}

inline int32_t WeightPair(int f)
{
    return int32_t(uint32_t(256 - f) | (uint32_t(f) << 16));
}

#if defined(__SSE2__)
// One sample whose four neighbours lie inside: upper and lower point at the left neighbours.
inline uint32_t SampleInside(const uint8_t* upper, const uint8_t* lower, int fx, int fy)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i u = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper)), zero);
    const __m128i l = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower)), zero);
    // Each channel's left and right bytes side by side.
    const __m128i across = _mm_set1_epi32(WeightPair(fx));
    const __m128i uUpper = _mm_madd_epi16(_mm_unpacklo_epi16(u, _mm_unpackhi_epi64(u, u)), across);
    const __m128i uLower = _mm_madd_epi16(_mm_unpacklo_epi16(l, _mm_unpackhi_epi64(l, l)), across);
    // u - 32,768 in 16 bits is u with its top bit flipped.
    const __m128i pairs =
        _mm_xor_si128(_mm_or_si128(uUpper, _mm_slli_epi32(uLower, 16)), _mm_set1_epi32(int32_t(0x80008000u)));
    const __m128i sums = _mm_madd_epi16(pairs, _mm_set1_epi32(WeightPair(fy)));
    const __m128i bytes = _mm_srli_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kDownOffset)), 16);
    const __m128i words = _mm_packs_epi32(bytes, bytes);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
}
#else
inline uint32_t SampleInside(const uint8_t* upper, const uint8_t* lower, int fx, int fy)
{
    const uint32_t w[4] = { uint32_t((256 - fx) * (256 - fy)), uint32_t(fx * (256 - fy)), uint32_t((256 - fx) * fy),
                            uint32_t(fx * fy) };
    uint8_t bytes[4];
    for (int k = 0; k < 4; ++k)
        bytes[k] = uint8_t((32768 + w[0] * upper[k] + w[1] * upper[4 + k] + w[2] * lower[k] + w[3] * lower[4 + k]) >> 16);
    uint32_t pixel;
    memcpy(&pixel, bytes, 4);
    return pixel;
}
#endif

#if defined(MW_AFFINE_AVX2)
bool AffineSpansHaveAvx2()
{
    static const bool s_HasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return s_HasAvx2;
}

// Two samples whose neighbours all lie inside, one in each 128-bit half, by the steps of
// SampleInside; out gets both pixels.
__attribute__((target("avx2"))) inline void SampleTwoInside(const uint8_t* upper0, const uint8_t* lower0,
                                                            const CSamplePosition& at0, const uint8_t* upper1,
                                                            const uint8_t* lower1, const CSamplePosition& at1,
                                                            uint8_t* out)
{
    const __m256i u = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper0)),
                                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper1))));
    const __m256i l = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower0)),
                                                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower1))));
    const __m256i across = _mm256_setr_m128i(_mm_set1_epi32(WeightPair(at0.m_FX)), _mm_set1_epi32(WeightPair(at1.m_FX)));
    const __m256i down = _mm256_setr_m128i(_mm_set1_epi32(WeightPair(at0.m_FY)), _mm_set1_epi32(WeightPair(at1.m_FY)));
    const __m256i uUpper = _mm256_madd_epi16(_mm256_unpacklo_epi16(u, _mm256_unpackhi_epi64(u, u)), across);
    const __m256i uLower = _mm256_madd_epi16(_mm256_unpacklo_epi16(l, _mm256_unpackhi_epi64(l, l)), across);
    const __m256i pairs = _mm256_xor_si256(_mm256_or_si256(uUpper, _mm256_slli_epi32(uLower, 16)),
                                           _mm256_set1_epi32(int32_t(0x80008000u)));
    const __m256i sums = _mm256_madd_epi16(pairs, down);
    const __m256i bytes = _mm256_srli_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(kDownOffset)), 16);
    const __m256i words = _mm256_packs_epi32(bytes, bytes);
    const __m256i packed = _mm256_packus_epi16(words, words);
    const __m128i both = _mm_unpacklo_epi32(_mm256_castsi256_si128(packed), _mm256_extracti128_si256(packed, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), both);
}
#endif

// The sampler's positions of up to kChunk pixels of a span, stepped as the interpolator steps.
const int kChunk = 64;

inline void StepPositions(CBilinearAffineSpans::Interpolator& interpolator, int count, CSamplePosition* at)
{
    for (int i = 0; i < count; ++i, ++interpolator) {
        int x, y;
        interpolator.coordinates(&x, &y);
        // Samples lie at pixel centres: the neighbours from half a pixel up and to the left.
        at[i] = SplitPosition(x - 128, y - 128);
    }
}

} // namespace

CBilinearAffineSpans::CBilinearAffineSpans(const CAggRenderingBufferFrameProperty::Buffer& source,
                                           Interpolator& interpolator, int level)
    : m_Source(source), m_Interpolator(interpolator), m_Level(level)
{
}

void CBilinearAffineSpans::generate(color_type* span, int x, int y, unsigned len)
{
    static_assert(sizeof(color_type) == 4, "a colour is the pixel's four bytes");
    // The span's first and one-past-last pixel centres, as the anti-grain generator asks for them.
    m_Interpolator.begin(x + 0.5, y + 0.5, len);
    uint8_t* out = reinterpret_cast<uint8_t*>(span);
    // Neighbour pairs inside on both axes: the upper left neighbour from (0, 0) to (w - 2, h - 2).
    const unsigned lastX = unsigned(m_Source.width()) - 1, lastY = unsigned(m_Source.height()) - 1;
    auto inside = [lastX, lastY](const CSamplePosition& at) {
        return unsigned(at.m_X) < lastX && unsigned(at.m_Y) < lastY;
    };
#if defined(MW_AFFINE_AVX2)
    const bool wide = m_Level >= 2 && AffineSpansHaveAvx2();
#endif
    CSamplePosition at[kChunk];
    for (unsigned done = 0; done < len;) {
        const int count = int(len - done < unsigned(kChunk) ? len - done : unsigned(kChunk));
        StepPositions(m_Interpolator, count, at);
        for (int i = 0; i < count;) {
#if defined(MW_AFFINE_AVX2)
            if (wide && i + 1 < count && inside(at[i]) && inside(at[i + 1])) {
                const CSamplePosition& first = at[i];
                const CSamplePosition& second = at[i + 1];
                SampleTwoInside(m_Source.row_ptr(first.m_Y) + 4 * first.m_X,
                                m_Source.row_ptr(first.m_Y + 1) + 4 * first.m_X, first,
                                m_Source.row_ptr(second.m_Y) + 4 * second.m_X,
                                m_Source.row_ptr(second.m_Y + 1) + 4 * second.m_X, second, out + 4 * i);
                i += 2;
                continue;
            }
#endif
            if (inside(at[i])) {
                const uint32_t pixel = SampleInside(m_Source.row_ptr(at[i].m_Y) + 4 * at[i].m_X,
                                                    m_Source.row_ptr(at[i].m_Y + 1) + 4 * at[i].m_X, at[i].m_FX,
                                                    at[i].m_FY);
                memcpy(out + 4 * i, &pixel, 4);
            } else {
                SampleClipped(m_Source, at[i], out + 4 * i);
            }
            ++i;
        }
        out += 4 * count;
        done += unsigned(count);
    }
}
