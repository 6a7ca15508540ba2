// The frame's transformed blit: a 64 x 64 32-bit sprite rotated by 30 degrees and scaled by 0.75
// with bilinear sampling onto an 800 x 600 frame, against pixman's OVER composite with the same
// affine transform and bilinear filter; the fast path (unrotated, whole position) against
// BlitAt with "Transparent Mask"; and, paired with that plain blit, a scene creature's blit:
// smoothed, between pixels, only moved, or moved and scaled without a turn (drawn row by row,
// and through the rasteriser for comparison).
#include "AggRenderingBufferFrameProperty.h"
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BlitType.h"
#include "Frame.h"
#include "MathUtil.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <math.h>
#include <stdint.h>

namespace {

const int kWidth = 800;
const int kHeight = 600;
const int kSprite = 64;
const float kAngle = 30.0f;
const float kScale = 0.75f;
const float kX = 400.0f;
const float kY = 300.0f;

// A sprite with a soft round edge, so that both transparent and translucent pixels occur.
void MakeSprite(CFrame& sprite)
{
    sprite.Create(kSprite, kSprite, 32);
    uint8_t* pixels = sprite.GetPixels();
    for (int y = 0; y < kSprite; ++y)
        for (int x = 0; x < kSprite; ++x) {
            const float dx = float(x) - 31.5f, dy = float(y) - 31.5f;
            const float distance = sqrtf(dx * dx + dy * dy);
            const int alpha = distance < 28.0f ? 255 : distance < 32.0f ? int((32.0f - distance) * 63.0f) : 0;
            uint8_t* p = pixels + 4 * (y * kSprite + x);
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = uint8_t(x + y), p[3] = uint8_t(alpha);
        }
}

void BM_BlitXTransformed(benchmark::State& state)
{
    CFrame sprite, screen;
    MakeSprite(sprite);
    screen.Create(kWidth, kHeight, 32);
    const int smoothing = g_BlitXSmoothing;
    g_BlitXSmoothing = 1;
    CBlitXParams params(&sprite, kX, kY, kAngle, kScale, kScale, CPixelColor(255, 255, 255, 255), 0, 32.0f, 32.0f, 1);
    for (auto _ : state) {
        screen.BlitX(params);
        benchmark::ClobberMemory();
    }
    g_BlitXSmoothing = smoothing;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlitXTransformed);

void BM_PixmanTransformed(benchmark::State& state)
{
    CFrame sprite, screen;
    MakeSprite(sprite);
    screen.Create(kWidth, kHeight, 32);
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_a8b8g8r8, kSprite, kSprite,
                                                      reinterpret_cast<uint32_t*>(sprite.GetPixels()), kSprite * 4);
    pixman_image_t* destination = pixman_image_create_bits(PIXMAN_a8b8g8r8, kWidth, kHeight,
                                                           reinterpret_cast<uint32_t*>(screen.GetPixels()), kWidth * 4);
    // pixman maps destination pixels to source pixels: the inverse of origin, scale, rotation, move.
    const double radians = double(kAngle) * 3.14159265358979 / 180.0;
    const double c = cos(radians), s = sin(radians);
    struct pixman_f_transform forward, inverse;
    pixman_f_transform_init_identity(&forward);
    pixman_f_transform_translate(&forward, nullptr, -32.0, -32.0);
    pixman_f_transform_scale(&forward, nullptr, kScale, kScale);
    pixman_f_transform_rotate(&forward, nullptr, c, s);
    pixman_f_transform_translate(&forward, nullptr, kX, kY);
    pixman_f_transform_invert(&inverse, &forward);
    pixman_transform_t transform;
    pixman_transform_from_pixman_f_transform(&transform, &inverse);
    pixman_image_set_transform(source, &transform);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
    // The same covered box as the blit's.
    const double half = 32.0 * kScale * (fabs(c) + fabs(s));
    const int left = int(floor(kX - half)), top = int(floor(kY - half));
    const int size = int(ceil(2.0 * half)) + 1;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, nullptr, destination, left, top, 0, 0, left, top, size, size);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(destination);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PixmanTransformed);

void BM_BlitXFast(benchmark::State& state)
{
    CFrame sprite, screen;
    MakeSprite(sprite);
    screen.Create(kWidth, kHeight, 32);
    CBlitXParams params(&sprite, kX, kY, 0.0f, 1.0f, 1.0f, CPixelColor(255, 255, 255, 255), 0, 0.0f, 0.0f, 1);
    for (auto _ : state) {
        screen.BlitX(params);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlitXFast);

void BM_BlitAtTransparentMask(benchmark::State& state)
{
    CFrame sprite, screen;
    MakeSprite(sprite);
    screen.Create(kWidth, kHeight, 32);
    CBlitType* mask = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    for (auto _ : state) {
        screen.BlitAt(&sprite, int(kX), int(kY), mask);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BlitAtTransparentMask);

// A creature's blit against the plain blit of the same picture, paired: smoothed, at a position
// between pixels, with the scales given, through the widest direct rows allowed by rows (as
// g_BlitXMovedRows); rows 0 takes the rasterised path for comparison.
void PairedCreature(benchmark::State& state, float scaleX, float scaleY, int rows)
{
    CFrame sprite, screen;
    MakeSprite(sprite);
    screen.Create(kWidth, kHeight, 32);
    CBlitType* mask = CBlitTypeList::Get().GetValue(BLIT_TYPE_TRANSPARENT_MASK);
    const int smoothing = g_BlitXSmoothing, movedRows = g_BlitXMovedRows;
    g_BlitXSmoothing = 1;
    g_BlitXMovedRows = rows;
    float x = kX;
    BenchPaired::Run(
        state,
        [&] {
            // A creature swims: a new fraction of a pixel every picture.
            x = x > kX + 8.0f ? kX : x + 0.37f;
            CBlitXParams params(&sprite, x, kY + 0.61f, 0.0f, scaleX, scaleY, CPixelColor(255, 255, 255, 255), 0, 0.0f,
                                0.0f, 1);
            screen.BlitX(params);
        },
        [&] { screen.BlitAt(&sprite, int(kX), int(kY), mask); });
    g_BlitXSmoothing = smoothing;
    g_BlitXMovedRows = movedRows;
}

void BM_PairedCreatureMoved(benchmark::State& state)
{
    PairedCreature(state, 1.0f, 1.0f, 4);
}
BENCHMARK(BM_PairedCreatureMoved);

void BM_PairedCreatureScaled(benchmark::State& state)
{
    PairedCreature(state, 0.9f, 0.85f, 4);
}
BENCHMARK(BM_PairedCreatureScaled);

void BM_PairedCreatureScaledRasterised(benchmark::State& state)
{
    PairedCreature(state, 0.9f, 0.85f, 0);
}
BENCHMARK(BM_PairedCreatureScaledRasterised);

} // namespace

BENCH_TIME_RATIO("BlitX transformed (64x64, 30 deg, 0.75, bilinear) / pixman OVER", "BM_BlitXTransformed",
                 "BM_PixmanTransformed", 0.0);
BENCH_TIME_RATIO("BlitX fast path / BlitAt \"Transparent Mask\"", "BM_BlitXFast", "BM_BlitAtTransparentMask", 0.0);
BENCH_PAIRED_RATIO("BlitX moved between pixels, smoothed vs BlitAt \"Transparent Mask\" (paired)",
                   "BM_PairedCreatureMoved", 2.0);
BENCH_PAIRED_RATIO("BlitX moved and scaled (0.9 x 0.85), smoothed vs BlitAt \"Transparent Mask\" (paired)",
                   "BM_PairedCreatureScaled", 2.0);
BENCH_PAIRED_RATIO("BlitX moved and scaled through the rasteriser vs BlitAt \"Transparent Mask\" (paired, reported only)",
                   "BM_PairedCreatureScaledRasterised", 0.0);
