// The default chain of loaded frames on a 512 x 512 32-bit sprite with soft edges, at frame
// depths 16 and 8, and the run-length encoder alone, against a memcpy of the same pixels.
#include "BenchRatio.h"
#include "ColorTables.h"
#include "FilterRLEColor0.h"
#include "Frame.h"
#include "FrameFilter.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <vector>

namespace {

// Builds one synthetic sprite and runs pixel filters over it, with a plain copy of the same bytes
// as the measure. Each filter pass fills a new frame while the timer is paused, so every pass
// starts from unfiltered pixels. The frame bit depth and the game palette are global state: a
// benchmark sets what it needs before its loop and puts the depth back to 0 after it.
const uint32_t kSize = 512;
const size_t kBytes = size_t(kSize) * kSize * 4;

// A disc with a soft rim on a transparent square, coloured by position.
const std::vector<uint8_t>& SpritePixels()
{
    // Built on the first call and kept, so later calls cost only the return of a reference.
    static const std::vector<uint8_t> s_Pixels = [] {
        std::vector<uint8_t> pixels(kBytes);
        for (uint32_t y = 0; y < kSize; ++y) {
            for (uint32_t x = 0; x < kSize; ++x) {
                const float dx = float(x) - 256.0f, dy = float(y) - 256.0f;
                // Opacity climbs by 8 per pixel inward from radius 220: a distance of 200 gives
                // 160, and from about 188 inward the value is cut to 255. The soft rim is
                // therefore some 32 pixels wide.
                const float rim = (220.0f - sqrtf(dx * dx + dy * dy)) * 8.0f;
                uint8_t* p = &pixels[(size_t(y) * kSize + x) * 4];
                // The divisors keep each colour within a byte: x / 2 ends at 255, and (x + y) / 4
                // ends at 1022 / 4 = 255.
                p[0] = uint8_t(x / 2);
                p[1] = uint8_t(y / 2);
                p[2] = uint8_t((x + y) / 4);
                p[3] = uint8_t(rim <= 0.0f ? 0.0f : rim >= 255.0f ? 255.0f : rim);
            }
        }
        return pixels;
    }();
    return s_Pixels;
}

void SetCubePalette()
{
    CColorTable palette;
    palette.Allocate(COLOR_TABLE_PALETTE);
    // A 6 x 6 x 6 colour cube in steps of 51, placed in entries 1 to 216 so that entry 0 is not
    // set here. For i = 100 the digits are 2, 4 and 4, so entry 101 gets 102, 204, 204.
    for (uint32_t i = 0; i < 216; ++i)
        palette.SetEntry(i + 1, uint8_t(i / 36 * 51), uint8_t(i / 6 % 6 * 51), uint8_t(i % 6 * 51));
    SetGamePalette(palette);
}

void LoadSprite(CFrame& frame)
{
    frame.Create(kSize, kSize, 32);
    memcpy(frame.GetPixels(), SpritePixels().data(), kBytes);
}

void BM_DefaultFilterChain(benchmark::State& state)
{
    SetCubePalette();
    SetFrameBitDepth(uint32_t(state.range(0)));
    CFrameFilter chain;
    CFrame::SGetDefaultFilterChain().CopyChain(chain);
    for (auto _ : state) {
        state.PauseTiming();
        CFrame frame;
        LoadSprite(frame);
        state.ResumeTiming();
        if (!chain.ApplyAll(&frame))
            state.SkipWithError("the chain failed");
        benchmark::ClobberMemory();
    }
    // Counted in 32-bit source bytes at either depth, so the rates compare directly with the
    // memcpy's.
    state.SetBytesProcessed(state.iterations() * int64_t(kBytes));
    SetFrameBitDepth(0);
}
BENCHMARK(BM_DefaultFilterChain)->Arg(16)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_RunLengthEncoder(benchmark::State& state)
{
    SetFrameBitDepth(16);
    CFilterRLEColor0 encoder(1);
    CRect bounds;
    bounds.Set(0, 0, kSize, kSize);
    for (auto _ : state) {
        state.PauseTiming();
        CFrame frame;
        LoadSprite(frame);
        state.ResumeTiming();
        if (!encoder.Apply(&frame, bounds))
            state.SkipWithError("the encoder failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBytes));
    SetFrameBitDepth(0);
}
BENCHMARK(BM_RunLengthEncoder)->Unit(benchmark::kMicrosecond);

// The yardstick: the sprite's pixels copied once.
void BM_MemcpySpritePixels(benchmark::State& state)
{
    std::vector<uint8_t> target(kBytes);
    for (auto _ : state) {
        memcpy(target.data(), SpritePixels().data(), kBytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kBytes));
}
BENCHMARK(BM_MemcpySpritePixels)->Unit(benchmark::kMicrosecond);

// The /16 and /8 endings come from the Arg values of the registration and must change with them.
BENCH_TIME_RATIO("default chain, depth 16, vs memcpy", "BM_DefaultFilterChain/16", "BM_MemcpySpritePixels", 0);
BENCH_TIME_RATIO("default chain, depth 8, vs memcpy", "BM_DefaultFilterChain/8", "BM_MemcpySpritePixels", 0);
BENCH_TIME_RATIO("run-length encoder vs memcpy", "BM_RunLengthEncoder", "BM_MemcpySpritePixels", 0);

} // namespace
