// The screen's final copies over 800 x 600 frames, each beside its yardstick in the same run:
// the brightness-corrected copies against memcpy of the same bytes and pixman SRC, the copy
// into 5-5-5 against pixman's r5g6b5 -> x1r5g5b5 SRC, and the multiplying tint over a
// sprite-like picture against pixman OVER through a solid mask of the tint.
#include "BenchFrames.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BlitNormalTo555.h"
#include "BlitNormalWithGammaCorrection.h"
#include "BlitTransBlendMultColor.h"
#include "Frame.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <string.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

const int kWidth = 800;
const int kHeight = 600;

struct CScreenPair
{
    CFrame m_Source, m_Destination;
    CScreenPair(uint32_t sourceDepth, uint32_t destinationDepth)
    {
        CBlitType::SInitTables();
        m_Source.Create(kWidth, kHeight, sourceDepth);
        m_Destination.Create(kWidth, kHeight, destinationDepth);
        BenchFrames::FillRandom(m_Source, 21);
        BenchFrames::FillRandom(m_Destination, 22);
    }
};

void RunMemcpy(benchmark::State& state, uint32_t depth)
{
    CScreenPair pair(depth, depth);
    BenchFrames::RunMemcpy(state, pair.m_Source, pair.m_Destination);
}

// Brightness 1.5 gives the increasing amount 64; a fade half-way gives the decreasing 127.
void BM_ScreenIncreased32To32(benchmark::State& state)
{
    CScreenPair pair(32, 32);
    CBlitNormalWithIncreasedGammaCorrection::SInstance().SetAmount(64);
    BenchFrames::RunBlit(state, CBlitNormalWithIncreasedGammaCorrection::SInstance(), pair.m_Source, pair.m_Destination);
}
void BM_ScreenDecreased32To32(benchmark::State& state)
{
    CScreenPair pair(32, 32);
    CBlitNormalWithDecreasedGammaCorrection::SInstance().SetAmount(127);
    BenchFrames::RunBlit(state, CBlitNormalWithDecreasedGammaCorrection::SInstance(), pair.m_Source, pair.m_Destination);
}
void BM_ScreenMemcpy32(benchmark::State& state)     { RunMemcpy(state, 32); }
void BM_ScreenPixmanSrc32(benchmark::State& state)
{
    CScreenPair pair(32, 32);
    BenchFrames::RunPixman(state, PIXMAN_OP_SRC, pair.m_Source, PIXMAN_a8b8g8r8, nullptr, pair.m_Destination, PIXMAN_a8b8g8r8);
}

void BM_ScreenIncreased16To16(benchmark::State& state)
{
    CScreenPair pair(16, 16);
    CBlitNormalWithIncreasedGammaCorrection::SInstance().SetAmount(64);
    BenchFrames::RunBlit(state, CBlitNormalWithIncreasedGammaCorrection::SInstance(), pair.m_Source, pair.m_Destination);
}
void BM_ScreenDecreased16To16(benchmark::State& state)
{
    CScreenPair pair(16, 16);
    CBlitNormalWithDecreasedGammaCorrection::SInstance().SetAmount(127);
    BenchFrames::RunBlit(state, CBlitNormalWithDecreasedGammaCorrection::SInstance(), pair.m_Source, pair.m_Destination);
}
void BM_ScreenMemcpy16(benchmark::State& state)     { RunMemcpy(state, 16); }
void BM_ScreenPixmanSrc16(benchmark::State& state)
{
    CScreenPair pair(16, 16);
    BenchFrames::RunPixman(state, PIXMAN_OP_SRC, pair.m_Source, PIXMAN_r5g6b5, nullptr, pair.m_Destination, PIXMAN_r5g6b5);
}

void BM_ScreenNormalTo555(benchmark::State& state)
{
    CScreenPair pair(16, 16);
    BenchFrames::RunBlit(state, CBlitNormalTo555::SInstance(), pair.m_Source, pair.m_Destination);
}
void BM_ScreenPixmanSrc565To555(benchmark::State& state)
{
    CScreenPair pair(16, 16);
    BenchFrames::RunPixman(state, PIXMAN_OP_SRC, pair.m_Source, PIXMAN_r5g6b5, nullptr, pair.m_Destination, PIXMAN_x1r5g5b5);
}

// A sprite-like picture: runs of opaque (70 %), transparent (20 %) and soft pixels; pixman gets
// the same colours premultiplied, as it wants them.
struct CTintSprite
{
    CFrame m_Sprite, m_Premultiplied, m_Destination;

    CTintSprite()
    {
        CBlitType::SInitTables();
        m_Sprite.Create(kWidth, kHeight, 32);
        m_Premultiplied.Create(kWidth, kHeight, 32);
        m_Destination.Create(kWidth, kHeight, 32);
        BenchFrames::FillRandom(m_Sprite, 23);
        BenchFrames::FillRandom(m_Destination, 24);
        std::mt19937 random(7002);
        const size_t count = size_t(kWidth) * kHeight;
        size_t i = 0;
        while (i < count) {
            const uint32_t pick = random() % 100;
            const size_t n = 1 + random() % 40;
            for (size_t k = 0; k < n && i < count; ++k, ++i) {
                uint8_t* p = m_Sprite.GetPixels() + 4 * i;
                uint8_t* q = m_Premultiplied.GetPixels() + 4 * i;
                p[3] = pick < 70 ? 255 : pick < 90 ? 0 : uint8_t(1 + random() % 254);
                for (int c = 0; c < 3; ++c)
                    q[c] = uint8_t(p[c] * p[3] / 255);
                q[3] = p[3];
            }
        }
    }
};

const uint8_t kTint[4] = { 200, 150, 100, 255 };

void BM_TintMult32To32Sprite(benchmark::State& state)
{
    CTintSprite sprite;
    CBlitTransBlendMultColor type;
    SetCurrentTintColor(kTint[0], kTint[1], kTint[2], kTint[3]);
    BenchFrames::RunBlit(state, type, sprite.m_Sprite, sprite.m_Destination);
}
// The solid mask of the tint: with component alpha pixman multiplies each channel by the
// tint's, as ours does; without it (its fast path) it scales by the tint's alpha only.
void RunPixmanTint(benchmark::State& state, bool componentAlpha)
{
    CTintSprite sprite;
    const pixman_color_t tint = { uint16_t(kTint[0] * 257), uint16_t(kTint[1] * 257), uint16_t(kTint[2] * 257),
                                  uint16_t(kTint[3] * 257) };
    pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
    pixman_image_set_component_alpha(mask, componentAlpha ? 1 : 0);
    BenchFrames::RunPixman(state, PIXMAN_OP_OVER, sprite.m_Premultiplied, PIXMAN_a8b8g8r8, mask, sprite.m_Destination,
              PIXMAN_a8b8g8r8);
    pixman_image_unref(mask);
}
void BM_TintPixmanOverSolidMaskSprite(benchmark::State& state)      { RunPixmanTint(state, false); }
void BM_TintPixmanOverSolidMaskCASprite(benchmark::State& state)    { RunPixmanTint(state, true); }

// The goals again with ours and the yardstick timed in turn inside one benchmark, over the same
// two frames of the depth given, so that a slow phase of the shared machine falls on both sides
// alike (the whole-frame lines above move by a third between runs on a busy machine).
void RunPairedWithMemcpy(benchmark::State& state, CBlitType& type, uint32_t depth = 16)
{
    CScreenPair pair(depth, depth);
    BlitFunction function = type.GetBlitFunction(&pair.m_Source, &pair.m_Destination);
    CRect rect;
    rect.Set(0, 0, kWidth, kHeight);
    const size_t bytes = size_t(kWidth) * kHeight * (depth / 8);
    BenchPaired::Run(state, [&] { function(&pair.m_Source, rect, &pair.m_Destination, rect, &type); },
                     [&] { memcpy(pair.m_Destination.GetPixels(), pair.m_Source.GetPixels(), bytes); });
}
void BM_PairedScreenIncreased16To16(benchmark::State& state)
{
    CBlitNormalWithIncreasedGammaCorrection::SInstance().SetAmount(64);
    RunPairedWithMemcpy(state, CBlitNormalWithIncreasedGammaCorrection::SInstance());
}
void BM_PairedScreenDecreased16To16(benchmark::State& state)
{
    CBlitNormalWithDecreasedGammaCorrection::SInstance().SetAmount(127);
    RunPairedWithMemcpy(state, CBlitNormalWithDecreasedGammaCorrection::SInstance());
}
void BM_PairedScreenIncreased32To32(benchmark::State& state)
{
    CBlitNormalWithIncreasedGammaCorrection::SInstance().SetAmount(64);
    RunPairedWithMemcpy(state, CBlitNormalWithIncreasedGammaCorrection::SInstance(), 32);
}
void BM_PairedScreenDecreased32To32(benchmark::State& state)
{
    CBlitNormalWithDecreasedGammaCorrection::SInstance().SetAmount(127);
    RunPairedWithMemcpy(state, CBlitNormalWithDecreasedGammaCorrection::SInstance(), 32);
}
void BM_PairedScreenNormalTo555(benchmark::State& state)
{
    RunPairedWithMemcpy(state, CBlitNormalTo555::SInstance());
}

// What a loop of ordinary vector stores reaches against memcpy over the same 16-bit frames when
// it leaves the fetching to the hardware: a plain copy, four 32-byte registers to a step as the
// corrected rows take them, with no arithmetic at all (about 0.77). Below the size where glibc
// stops using "rep movsb" (the L2 size it reads from the processor, 1 MB on our shared test
// machine), memcpy writes whole cache lines without first reading them, which no ordinary store
// does; the corrected rows get past this copy by asking for the lines ahead of their stores.
// The 32-bit frames (1.92 MB) lie past that size and get glibc's vector loop, a yardstick of the
// same kind as our rows.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void CopyByAvx2Registers(const uint8_t* s, uint8_t* d, size_t bytes)
{
    size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        const __m256i p0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i p1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
        const __m256i p2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 64));
        const __m256i p3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 96));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), p0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 32), p1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 64), p2);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 96), p3);
    }
    memcpy(d + i, s + i, bytes - i);
}
#endif
void BM_PairedScreenRegisterCopy16(benchmark::State& state)
{
#if defined(__x86_64__) || defined(__i386__)
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("no AVX2");
        return;
    }
    CScreenPair pair(16, 16);
    const size_t bytes = size_t(kWidth) * kHeight * 2;
    const uint8_t* from = pair.m_Source.GetPixels();
    uint8_t* to = pair.m_Destination.GetPixels();
    BenchPaired::Run(state, [&] { CopyByAvx2Registers(from, to, bytes); }, [&] { memcpy(to, from, bytes); });
#else
    state.SkipWithError("no AVX2");
#endif
}

void BM_PairedTintMult32To32Sprite(benchmark::State& state)
{
    CTintSprite sprite;
    CBlitTransBlendMultColor type;
    SetCurrentTintColor(kTint[0], kTint[1], kTint[2], kTint[3]);
    BlitFunction function = type.GetBlitFunction(&sprite.m_Sprite, &sprite.m_Destination);
    CRect rect;
    rect.Set(0, 0, kWidth, kHeight);
    const pixman_color_t tint = { uint16_t(kTint[0] * 257), uint16_t(kTint[1] * 257), uint16_t(kTint[2] * 257),
                                  uint16_t(kTint[3] * 257) };
    pixman_image_t* mask = pixman_image_create_solid_fill(&tint);
    pixman_image_t* s = BenchFrames::Wrap(sprite.m_Premultiplied, PIXMAN_a8b8g8r8);
    pixman_image_t* d = BenchFrames::Wrap(sprite.m_Destination, PIXMAN_a8b8g8r8);
    BenchPaired::Run(state, [&] { function(&sprite.m_Sprite, rect, &sprite.m_Destination, rect, &type); },
                     [&] { pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight); });
    pixman_image_unref(s);
    pixman_image_unref(d);
    pixman_image_unref(mask);
}

} // namespace

BENCHMARK(BM_ScreenIncreased32To32);
BENCHMARK(BM_ScreenDecreased32To32);
BENCHMARK(BM_ScreenMemcpy32);
BENCHMARK(BM_ScreenPixmanSrc32);
BENCHMARK(BM_ScreenIncreased16To16);
BENCHMARK(BM_ScreenDecreased16To16);
BENCHMARK(BM_ScreenMemcpy16);
BENCHMARK(BM_ScreenPixmanSrc16);
BENCHMARK(BM_ScreenNormalTo555);
BENCHMARK(BM_ScreenPixmanSrc565To555);
BENCHMARK(BM_TintMult32To32Sprite);
BENCHMARK(BM_TintPixmanOverSolidMaskSprite);
BENCHMARK(BM_TintPixmanOverSolidMaskCASprite);
BENCHMARK(BM_PairedScreenIncreased32To32);
BENCHMARK(BM_PairedScreenDecreased32To32);
BENCHMARK(BM_PairedScreenIncreased16To16);
BENCHMARK(BM_PairedScreenDecreased16To16);
BENCHMARK(BM_PairedScreenNormalTo555);
BENCHMARK(BM_PairedScreenRegisterCopy16);
BENCHMARK(BM_PairedTintMult32To32Sprite);

BENCH_THROUGHPUT_GAIN("screen: increased 32->32 vs memcpy", "BM_ScreenIncreased32To32", "BM_ScreenMemcpy32", 0.8);
BENCH_THROUGHPUT_GAIN("screen: decreased 32->32 vs memcpy", "BM_ScreenDecreased32To32", "BM_ScreenMemcpy32", 0.8);
BENCH_THROUGHPUT_GAIN("screen: increased 16->16 vs memcpy", "BM_ScreenIncreased16To16", "BM_ScreenMemcpy16", 0.8);
BENCH_THROUGHPUT_GAIN("screen: decreased 16->16 vs memcpy", "BM_ScreenDecreased16To16", "BM_ScreenMemcpy16", 0.8);
BENCH_THROUGHPUT_GAIN("screen: to 5-5-5 16->16 vs memcpy", "BM_ScreenNormalTo555", "BM_ScreenMemcpy16", 0.8);
BENCH_THROUGHPUT_GAIN("screen: increased 32->32 vs pixman SRC", "BM_ScreenIncreased32To32", "BM_ScreenPixmanSrc32", 0);
BENCH_THROUGHPUT_GAIN("screen: decreased 32->32 vs pixman SRC", "BM_ScreenDecreased32To32", "BM_ScreenPixmanSrc32", 0);
BENCH_THROUGHPUT_GAIN("screen: increased 16->16 vs pixman SRC", "BM_ScreenIncreased16To16", "BM_ScreenPixmanSrc16", 0);
BENCH_THROUGHPUT_GAIN("screen: decreased 16->16 vs pixman SRC", "BM_ScreenDecreased16To16", "BM_ScreenPixmanSrc16", 0);
BENCH_THROUGHPUT_GAIN("screen: to 5-5-5 vs pixman SRC r5g6b5->x1r5g5b5", "BM_ScreenNormalTo555",
                      "BM_ScreenPixmanSrc565To555", 1.0);
BENCH_THROUGHPUT_GAIN("tint: multiplied 32->32 sprite vs pixman OVER, solid mask", "BM_TintMult32To32Sprite",
                      "BM_TintPixmanOverSolidMaskSprite", 1.0);
BENCH_THROUGHPUT_GAIN("tint: multiplied 32->32 sprite vs pixman OVER, solid mask, component alpha",
                      "BM_TintMult32To32Sprite", "BM_TintPixmanOverSolidMaskCASprite", 1.0);
BENCH_PAIRED_GAIN("screen: increased 32->32 vs memcpy (paired)", "BM_PairedScreenIncreased32To32", 0.8);
BENCH_PAIRED_GAIN("screen: decreased 32->32 vs memcpy (paired)", "BM_PairedScreenDecreased32To32", 0.8);
BENCH_PAIRED_GAIN("screen: increased 16->16 vs memcpy (paired)", "BM_PairedScreenIncreased16To16", 0.8);
BENCH_PAIRED_GAIN("screen: decreased 16->16 vs memcpy (paired)", "BM_PairedScreenDecreased16To16", 0.8);
BENCH_PAIRED_GAIN("screen: to 5-5-5 16->16 vs memcpy (paired)", "BM_PairedScreenNormalTo555", 0.8);
BENCH_PAIRED_GAIN("screen: plain AVX2 register copy 16->16 vs memcpy (paired)", "BM_PairedScreenRegisterCopy16", 0);
BENCH_PAIRED_GAIN("tint: multiplied 32->32 sprite vs pixman OVER, solid mask (paired)", "BM_PairedTintMult32To32Sprite",
                  1.0);
