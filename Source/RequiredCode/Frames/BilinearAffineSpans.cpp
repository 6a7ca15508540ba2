#include "BilinearAffineSpans.h"

#include "Processor.h"

#include <stdint.h>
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

// Spans are sampled in chunks of this many pixels.
const int kChunk = 64;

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

// One sample, any neighbour possibly outside the picture: the kernel on a copy of the four
// neighbours with those outside clear, which weighs them in as nothing.
void SampleClipped(const CAggRenderingBufferFrameProperty::Buffer& source, const CSamplePosition& at, uint8_t* out)
{
    const int width = int(source.width()), height = int(source.height());
    uint8_t rows[2][8] = {};
    for (int down = 0; down < 2; ++down) {
        const int y = at.m_Y + down;
        if (y < 0 || y >= height)
            continue;
        for (int across = 0; across < 2; ++across) {
            const int x = at.m_X + across;
            if (x >= 0 && x < width)
                memcpy(rows[down] + 4 * across, source.row_ptr(y) + 4 * x, 4);
        }
    }
    const uint32_t pixel = SampleInside(rows[0], rows[1], at.m_FX, at.m_FY);
    memcpy(out, &pixel, 4);
}

// One sample through the vector kernel when its neighbours all lie inside, one by one when not:
// the upper left neighbour of an inside sample is from (0, 0) to (w - 2, h - 2).
inline void SampleOne(const CAggRenderingBufferFrameProperty::Buffer& source, const CSamplePosition& at,
                      unsigned lastX, unsigned lastY, uint8_t* out)
{
    if (unsigned(at.m_X) < lastX && unsigned(at.m_Y) < lastY) {
        const uint32_t pixel = SampleInside(source.row_ptr(at.m_Y) + 4 * at.m_X, source.row_ptr(at.m_Y + 1) + 4 * at.m_X,
                                            at.m_FX, at.m_FY);
        memcpy(out, &pixel, 4);
    } else {
        SampleClipped(source, at, out);
    }
}

#if defined(MW_AFFINE_AVX2)
// The bytes that lead each 16-bit lane of a pixel's channel pairs (left, right) out of the two
// neighbours of one row (8 bytes, left then right): the first pixel's of a 128-bit half, or the
// second's.
__attribute__((target("avx2"))) inline __m256i ChannelPairs(__m256i neighbours, int second)
{
    const __m256i first = _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,
                                           0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
    const __m256i next = _mm256_setr_epi8(8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1,
                                          8, -1, 12, -1, 9, -1, 13, -1, 10, -1, 14, -1, 11, -1, 15, -1);
    return _mm256_shuffle_epi8(neighbours, second ? next : first);
}

// Two pixels' bytes in 32-bit lanes, one pixel in each 128-bit half, from their channel pairs in
// both rows and their weight pairs across and down, by the steps of SampleInside.
__attribute__((target("avx2"))) inline __m256i SampleTwo(__m256i upperPairs, __m256i lowerPairs, __m256i across,
                                                         __m256i down)
{
    const __m256i uUpper = _mm256_madd_epi16(upperPairs, across);
    const __m256i uLower = _mm256_madd_epi16(lowerPairs, across);
    const __m256i pairs = _mm256_xor_si256(_mm256_or_si256(uUpper, _mm256_slli_epi32(uLower, 16)),
                                           _mm256_set1_epi32(int32_t(0x80008000u)));
    const __m256i sums = _mm256_madd_epi16(pairs, down);
    return _mm256_srli_epi32(_mm256_add_epi32(sums, _mm256_set1_epi32(kDownOffset)), 16);
}

// A span's samples, four a step where all four pixels' neighbours lie inside: both rows'
// neighbour pairs gathered at once, pixels 0 and 2 worked out in one register, 1 and 3 in the
// other. The source's rows are one stride apart and its offsets fit 32 bits (the caller checks).
__attribute__((target("avx2"), flatten)) void GenerateWide(const CAggRenderingBufferFrameProperty::Buffer& source,
                                                           CBilinearAffineSpans::Interpolator& interpolator,
                                                           unsigned len, uint8_t* out)
{
    const int stride = source.stride();
    const uint8_t* base = source.buf();
    const int lastX = int(source.width()) - 1, lastY = int(source.height()) - 1;
    const __m128i limitX = _mm_set1_epi32(lastX), limitY = _mm_set1_epi32(lastY);
    const __m128i low = _mm_set1_epi32(255), minusOne = _mm_set1_epi32(-1);
    const __m128i strides = _mm_set1_epi32(stride);
    const __m256i firstOf = _mm256_setr_epi32(0, 0, 0, 0, 2, 2, 2, 2), secondOf = _mm256_setr_epi32(1, 1, 1, 1, 3, 3, 3, 3);
    alignas(16) int xs[kChunk], ys[kChunk];
    for (unsigned done = 0; done < len;) {
        const int count = int(len - done < unsigned(kChunk) ? len - done : unsigned(kChunk));
        for (int i = 0; i < count; ++i, ++interpolator) {
            interpolator.coordinates(&xs[i], &ys[i]);
            xs[i] -= 128;
            ys[i] -= 128;
        }
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const __m128i hx = _mm_load_si128(reinterpret_cast<const __m128i*>(xs + i));
            const __m128i hy = _mm_load_si128(reinterpret_cast<const __m128i*>(ys + i));
            const __m128i lx = _mm_srai_epi32(hx, 8), ly = _mm_srai_epi32(hy, 8);
            const __m128i inside = _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(lx, minusOne), _mm_cmpgt_epi32(limitX, lx)),
                                                 _mm_and_si128(_mm_cmpgt_epi32(ly, minusOne), _mm_cmpgt_epi32(limitY, ly)));
            if (_mm_movemask_epi8(inside) != 0xFFFF) {
                for (int k = i; k < i + 4; ++k)
                    SampleOne(source, SplitPosition(xs[k], ys[k]), unsigned(lastX), unsigned(lastY), out + 4 * k);
                continue;
            }
            const __m128i offsets = _mm_add_epi32(_mm_mullo_epi32(ly, strides), _mm_slli_epi32(lx, 2));
            const __m256i upper = _mm256_i32gather_epi64(reinterpret_cast<const long long*>(base), offsets, 1);
            const __m256i lower = _mm256_i32gather_epi64(reinterpret_cast<const long long*>(base + stride), offsets, 1);
            // Weight pairs (256 - f, f) of the four pixels, spread to the halves of each register.
            const __m128i fx = _mm_and_si128(hx, low), fy = _mm_and_si128(hy, low);
            const __m128i two56 = _mm_set1_epi32(256);
            const __m256i across = _mm256_castsi128_si256(_mm_or_si128(_mm_sub_epi32(two56, fx), _mm_slli_epi32(fx, 16)));
            const __m256i down = _mm256_castsi128_si256(_mm_or_si128(_mm_sub_epi32(two56, fy), _mm_slli_epi32(fy, 16)));
            const __m256i even = SampleTwo(ChannelPairs(upper, 0), ChannelPairs(lower, 0),
                                           _mm256_permutevar8x32_epi32(across, firstOf),
                                           _mm256_permutevar8x32_epi32(down, firstOf));
            const __m256i odd = SampleTwo(ChannelPairs(upper, 1), ChannelPairs(lower, 1),
                                          _mm256_permutevar8x32_epi32(across, secondOf),
                                          _mm256_permutevar8x32_epi32(down, secondOf));
            // Halves: pixels 0, 1 | 2, 3 as words, then bytes; the low 8 bytes of each half.
            const __m256i words = _mm256_packs_epi32(even, odd);
            const __m256i bytes = _mm256_packus_epi16(words, words);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i),
                             _mm256_castsi256_si128(_mm256_permute4x64_epi64(bytes, 0x08)));
        }
        for (; i < count; ++i)
            SampleOne(source, SplitPosition(xs[i], ys[i]), unsigned(lastX), unsigned(lastY), out + 4 * i);
        out += 4 * count;
        done += unsigned(count);
    }
}
#endif

// The sampler's positions of up to kChunk pixels of a span, stepped as the interpolator steps.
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
    const unsigned lastX = unsigned(m_Source.width()) - 1, lastY = unsigned(m_Source.height()) - 1;
#if defined(MW_AFFINE_AVX2)
    // The gathers take 32-bit offsets from the first row: rows one stride apart, all within reach.
    if (m_Level >= 2 && ProcessorHasAvx2() && m_Source.stride() > 0 &&
        int64_t(m_Source.stride()) * m_Source.height() < int64_t(INT32_MAX) &&
        m_Source.row_ptr(0) == m_Source.buf()) {
        GenerateWide(m_Source, m_Interpolator, len, out);
        return;
    }
#endif
    CSamplePosition at[kChunk];
    for (unsigned done = 0; done < len;) {
        const int count = int(len - done < unsigned(kChunk) ? len - done : unsigned(kChunk));
        StepPositions(m_Interpolator, count, at);
        for (int i = 0; i < count; ++i)
            SampleOne(m_Source, at[i], lastX, lastY, out + 4 * i);
        out += 4 * count;
        done += unsigned(count);
    }
}
