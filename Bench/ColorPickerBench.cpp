// The colour picker's field rebuilt at a new lightness (32,768 conversions into pixels, run at
// every lightness change while the slider is dragged) beside the same 32,768 hue-lightness-
// saturation conversions into a float array, paired in one run.
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "ColorPickerWindow.h"
#include "Frame.h"
#include "Palette.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void RunRebuild(benchmark::State& state, uint32_t depth)
{
    // The frame depth is a global setting, so it is set before the control is made and left at 32
    // on the way out for whatever runs next.
    SetFrameBitDepth(depth);
    std::unique_ptr<CHueGradientControl> field(new (__FILE__, __LINE__) CHueGradientControl(nullptr));
    const int width = CHueGradientControl::kWidth;
    const int height = CHueGradientControl::kHeight;
    // Three floats a pixel, 98,304 for 32,768 pixels, allocated here so that the timed yardstick
    // pays for no allocation.
    std::vector<float> channels(size_t(width) * size_t(height) * 3);
    const float lightness = field->GetLightness();
    BenchPaired::Run(
        state,
        [&] { field->RebuildGradient(); },
        [&] {
            float* out = channels.data();
            for (int y = 0; y < height; ++y) {
                // Dividing by the last index makes both ends exact: the bottom row gets saturation
                // 1 and the last column hue 360. A field one pixel wide or high would divide by
                // zero.
                const float saturation = float(y) / float(height - 1);
                for (int x = 0; x < width; ++x, out += 3)
                    HLSToRGB(float(x) / float(width - 1) * 360.0f, saturation, lightness, out[0], out[1], out[2]);
            }
            // Without this the compiler could drop the conversions, as nothing else reads the
            // array.
            benchmark::DoNotOptimize(channels.data());
        });
    benchmark::DoNotOptimize(field->GetImage()->GetPixels());
    // Counts one field of pixels per iteration, not the yardstick's conversions as well.
    state.SetItemsProcessed(state.iterations() * int64_t(width) * height);
    SetFrameBitDepth(32);
}

void BM_ColorPickerRebuildGradient32(benchmark::State& state) { RunRebuild(state, 32); }
void BM_ColorPickerRebuildGradient16(benchmark::State& state) { RunRebuild(state, 16); }

BENCHMARK(BM_ColorPickerRebuildGradient32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ColorPickerRebuildGradient16)->Unit(benchmark::kMicrosecond);

// A goal of 1.3 leaves 30 % over the bare conversions for producing the pixels.
BENCH_PAIRED_RATIO("colour picker: field rebuilt at 32 bits vs its HLSToRGB calls (paired)",
                   "BM_ColorPickerRebuildGradient32", 1.3);
BENCH_PAIRED_RATIO("colour picker: field rebuilt at 16 bits vs its HLSToRGB calls (paired)",
                   "BM_ColorPickerRebuildGradient16", 1.3);

} // namespace
