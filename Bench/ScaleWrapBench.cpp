// The scaling and tiling blits onto 800 x 600, each beside its yardstick in the same run:
// "Normal Scale" from 400 x 300 against pixman SRC with a scaling transform and the nearest
// filter; the filtered scaler against pixman's separable cubic convolution, once with its lists
// cached and once rebuilding them every blit; the power-of-two tiling of a 64 x 64 texture
// against pixman SRC with normal repeat and against memcpy of the destination's bytes.
#include "BenchFrames.h"
#include "BenchRatio.h"
#include "BlitFilterScale.h"
#include "BlitNormalScale.h"
#include "BlitNormalWrapPow2.h"
#include "Frame.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <random>
#include <string.h>

namespace {

// Times each blit and its yardstick on frames of the same size and reports throughput in
// destination pixels. A benchmark builds a CScalePair, may repaint its source, then hands it to
// RunBlit, or wraps both frames as pixman images and hands those to RunPixman; cases that need
// another source rectangle or offset run their own loop. Setup, function lookup and filter
// building stay outside the timed loops. The registrations at the end give the benchmarks the
// names by which the ratio entries pair them.
const int kWidth = 800, kHeight = 600;          // destination
const int kSourceWidth = 400, kSourceHeight = 300;
const int kTexture = 64;

// A smooth picture, as photographs and painted backgrounds are (random noise would make the
// cubic yardstick's work no different, but this keeps the pixels meaningful).
void FillGradient16(CFrame& frame)
{
    // Works on 16-bit frames only, since two bytes are written per pixel. Red follows x and green
    // follows y: in a 400 x 300 frame the last column gets 399 * 31 / 400 = 30 and the last row
    // 299 * 63 / 300 = 62, so neither spills into its neighbour's bits. Blue climbs along the
    // diagonals and starts again at 0 after 31.
    for (int y = 0; y < frame.GetHeight(); ++y) {
        // The row offsets count pixels, hence the factor of 2 to reach bytes.
        uint8_t* row = frame.GetPixels() + size_t(frame.GetPlane0RowOffsets()[y]) * 2;
        for (int x = 0; x < frame.GetWidth(); ++x) {
            const uint16_t pixel = uint16_t(((x * 31 / frame.GetWidth()) << 11) | ((y * 63 / frame.GetHeight()) << 5)
                                            | ((x + y) & 31));
            // memcpy stores the pixel without assuming that the byte pointer is aligned for a
            // uint16_t.
            memcpy(row + 2 * x, &pixel, 2);
        }
    }
}

void SetPixelCount(benchmark::State& state)
{
    // Counts 480,000 destination pixels per iteration, whatever the source size, so the rates of
    // all cases compare directly. The cast comes before the multiplication so that many iterations
    // don't overflow an int. Call it after the timed loop, when the iteration count is final.
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

CRect Rect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    CRect rect;
    rect.Set(left, top, right, bottom);
    return rect;
}

void RunBlit(benchmark::State& state, CBlitType& type, CFrame& source, const CRect& sourceRect, CFrame& destination)
{
    // The function is chosen once for this pair of frames, outside the loop, so the timing holds
    // the blit alone.
    BlitFunction function = type.GetBlitFunction(&source, &destination);
    const CRect destinationRect = Rect(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        function(&source, sourceRect, &destination, destinationRect, &type);
        // Makes the compiler treat the written pixels as observed, so it can't drop or merge the
        // stores of successive iterations.
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}

void RunPixman(benchmark::State& state, pixman_image_t* source, pixman_image_t* destination)
{
    // Takes over the caller's references to both images and releases them after the loop; callers
    // must not use the images afterwards. The frames behind them have to outlive the call, which
    // holds because each caller keeps its CScalePair as a local.
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(destination);
    SetPixelCount(state);
}

// Destination pixels map to source pixels at half the distance.
void SetHalfScale(pixman_image_t* image)
{
    // pixman's transform leads from destination to source, so enlarging takes a factor below one:
    // 400 / 800 = 0.5, which is 32768 in 16.16 fixed point. Destination x = 600 thus reads near
    // source x = 300.
    pixman_transform_t transform;
    pixman_transform_init_scale(&transform, pixman_double_to_fixed(double(kSourceWidth) / kWidth),
                                pixman_double_to_fixed(double(kSourceHeight) / kHeight));
    // pixman keeps its own copy of the transform, so the local may go out of scope.
    pixman_image_set_transform(image, &transform);
}

struct CScalePair
{
    CFrame m_Source, m_Destination;
    CScalePair(uint32_t sourceDepth, uint32_t destinationDepth, int sourceWidth = kSourceWidth,
               int sourceHeight = kSourceHeight)
    {
        // The blit tables are set up here, before any benchmark can fetch a blit function.
        CBlitType::SInitTables();
        m_Source.Create(uint32_t(sourceWidth), uint32_t(sourceHeight), sourceDepth);
        m_Destination.Create(kWidth, kHeight, destinationDepth);
        // Fixed seeds give every run the same pixels, and different ones keep source and
        // destination from starting out equal.
        BenchFrames::FillRandom(m_Source, 11);
        BenchFrames::FillRandom(m_Destination, 12);
    }
};

// ---- nearest-pixel scaling --------------------------------------------------------------------

void BM_NormalScale16To16(benchmark::State& state)
{
    CScalePair pair(16, 16);
    RunBlit(state, CBlitNormalScale::SInstance(), pair.m_Source, Rect(0, 0, kSourceWidth, kSourceHeight),
            pair.m_Destination);
}
void BM_PixmanNearest16To16(benchmark::State& state)
{
    CScalePair pair(16, 16);
    pixman_image_t* source = BenchFrames::Wrap(pair.m_Source, PIXMAN_r5g6b5);
    SetHalfScale(source);
    // The nearest filter takes no parameters, hence the null array and the zero count.
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    RunPixman(state, source, BenchFrames::Wrap(pair.m_Destination, PIXMAN_r5g6b5));
}
void BM_NormalScale24To32(benchmark::State& state)
{
    CScalePair pair(24, 32);
    RunBlit(state, CBlitNormalScale::SInstance(), pair.m_Source, Rect(0, 0, kSourceWidth, kSourceHeight),
            pair.m_Destination);
}
// Our 24-bit bytes blue, green, red are pixman's r8g8b8; our 32-bit red, green, blue, alpha its a8b8g8r8.
void BM_PixmanNearest24To32(benchmark::State& state)
{
    CScalePair pair(24, 32);
    pixman_image_t* source = BenchFrames::Wrap(pair.m_Source, PIXMAN_r8g8b8);
    SetHalfScale(source);
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    RunPixman(state, source, BenchFrames::Wrap(pair.m_Destination, PIXMAN_a8b8g8r8));
}

// ---- filtered scaling -------------------------------------------------------------------------

// Equal sizes every time: after the first blit the lists come from the cache.
void BM_FilterScale16To16Cached(benchmark::State& state)
{
    CScalePair pair(16, 16);
    // Replaces the random fill from the constructor; the cubic yardstick paints the same gradient.
    FillGradient16(pair.m_Source);
    RunBlit(state, CBlitFilterScale::SInstance(), pair.m_Source, Rect(0, 0, kSourceWidth, kSourceHeight),
            pair.m_Destination);
}
// Every blit rebuilds both list sets: the source rectangle alternates by one pixel each way.
void BM_FilterScale16To16Rebuilt(benchmark::State& state)
{
    // One pixel larger each way, so that the 401 x 301 rectangle still lies inside the source.
    CScalePair pair(16, 16, kSourceWidth + 1, kSourceHeight + 1);
    FillGradient16(pair.m_Source);
    // RunBlit passes one fixed source rectangle, so this case needs its own loop.
    BlitFunction function = CBlitFilterScale::SInstance().GetBlitFunction(&pair.m_Source, &pair.m_Destination);
    const CRect destinationRect = Rect(0, 0, kWidth, kHeight);
    const CRect sourceRects[2] = { Rect(0, 0, kSourceWidth, kSourceHeight),
                                   Rect(0, 0, kSourceWidth + 1, kSourceHeight + 1) };
    int which = 0;
    for (auto _ : state) {
        function(&pair.m_Source, sourceRects[which], &pair.m_Destination, destinationRect,
                 &CBlitFilterScale::SInstance());
        // Switches between 0 and 1, so no two successive blits have the same source size.
        which ^= 1;
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}
void BM_PixmanCubic16To16(benchmark::State& state)
{
    CScalePair pair(16, 16);
    FillGradient16(pair.m_Source);
    pixman_image_t* source = BenchFrames::Wrap(pair.m_Source, PIXMAN_r5g6b5);
    SetHalfScale(source);
    // Receives the length of the parameter array, which the filter call below needs along with the
    // array.
    int count = 0;
    const pixman_fixed_t scaleX = pixman_double_to_fixed(double(kSourceWidth) / kWidth);
    const pixman_fixed_t scaleY = pixman_double_to_fixed(double(kSourceHeight) / kHeight);
    // Cubic reconstruction with an impulse as the sampling kernel is plain cubic interpolation,
    // with no extra smoothing. The two 4s are subsample bits: 16 filter phases along each axis.
    pixman_fixed_t* parameters = pixman_filter_create_separable_convolution(
        &count, scaleX, scaleY, PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_IMPULSE, 4, 4);
    pixman_image_set_filter(source, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, parameters, count);
    // pixman allocates the array with malloc and the image has copied it, so it is released here.
    free(parameters);
    // Near the borders the cubic reaches past the source; padding repeats the edge pixel there,
    // where the default would blend in transparent black.
    pixman_image_set_repeat(source, PIXMAN_REPEAT_PAD);
    RunPixman(state, source, BenchFrames::Wrap(pair.m_Destination, PIXMAN_r5g6b5));
}

// ---- tiling -------------------------------------------------------------------------------

void BM_WrapPow2Texture32(benchmark::State& state)
{
    CScalePair pair(32, 32, kTexture, kTexture);
    // The source rectangle is as large as the destination and runs far past the texture, so
    // coordinates wrap at 64. Starting at (13, 7) puts the first seams after 51 columns and 57
    // rows; the last column, 13 + 799 = 812, falls on texture column 44.
    RunBlit(state, CBlitNormalWrapPow2::SInstance(), pair.m_Source, Rect(13, 7, 13 + kWidth, 7 + kHeight),
            pair.m_Destination);
}
void BM_PixmanRepeatTexture32(benchmark::State& state)
{
    CScalePair pair(32, 32, kTexture, kTexture);
    pixman_image_t* source = BenchFrames::Wrap(pair.m_Source, PIXMAN_a8b8g8r8);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NORMAL);
    pixman_image_t* destination = BenchFrames::Wrap(pair.m_Destination, PIXMAN_a8b8g8r8);
    for (auto _ : state) {
        // The source offset (13, 7) matches the start of the wrapped blit's rectangle, so both
        // cross the tile seams at the same places. RunPixman starts at (0, 0), hence the separate
        // loop.
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, destination, 13, 7, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(destination);
    SetPixelCount(state);
}
void BM_MemcpyDestination32(benchmark::State& state)
{
    CScalePair pair(32, 32);
    CFrame copy;
    copy.Create(kWidth, kHeight, 32);
    // 800 * 600 * 4 = 1,920,000 bytes, the full pixel data of the 32-bit destination.
    const size_t bytes = size_t(kWidth) * kHeight * 4;
    for (auto _ : state) {
        memcpy(pair.m_Destination.GetPixels(), copy.GetPixels(), bytes);
        benchmark::ClobberMemory();
    }
    SetPixelCount(state);
}

} // namespace

BENCHMARK(BM_NormalScale16To16);
BENCHMARK(BM_PixmanNearest16To16);
BENCHMARK(BM_NormalScale24To32);
BENCHMARK(BM_PixmanNearest24To32);
BENCHMARK(BM_FilterScale16To16Cached);
BENCHMARK(BM_FilterScale16To16Rebuilt);
BENCHMARK(BM_PixmanCubic16To16);
BENCHMARK(BM_WrapPow2Texture32);
BENCHMARK(BM_PixmanRepeatTexture32);
BENCHMARK(BM_MemcpyDestination32);

// The two strings must repeat the registered benchmark names, which are the function names; rename
// them together.
BENCH_TIME_RATIO("scale: Normal Scale 16 -> 16, 400x300 to 800x600 vs pixman nearest",
                 "BM_NormalScale16To16", "BM_PixmanNearest16To16", 1.0);
BENCH_TIME_RATIO("scale: Normal Scale 24 -> 32, 400x300 to 800x600 vs pixman nearest",
                 "BM_NormalScale24To32", "BM_PixmanNearest24To32", 1.0);
BENCH_TIME_RATIO("scale: filtered 16 -> 16, lists cached, vs pixman separable cubic",
                 "BM_FilterScale16To16Cached", "BM_PixmanCubic16To16", 0);
BENCH_TIME_RATIO("scale: filtered 16 -> 16, lists rebuilt, vs pixman separable cubic",
                 "BM_FilterScale16To16Rebuilt", "BM_PixmanCubic16To16", 0);
BENCH_TIME_RATIO("wrap: power-of-two 64x64 texture 32 -> 32 over 800x600 vs pixman repeat",
                 "BM_WrapPow2Texture32", "BM_PixmanRepeatTexture32", 1.0);
BENCH_TIME_RATIO("wrap: power-of-two 64x64 texture 32 -> 32 over 800x600 vs memcpy",
                 "BM_WrapPow2Texture32", "BM_MemcpyDestination32", 0);
