// Sequences: the frame for the current time, taken for every animated picture on every draw.
#include "Frame.h"
#include "Sequence.h"

#include <benchmark/benchmark.h>

#include <stdint.h>

namespace {

void BM_SequenceGetCurrentFrame(benchmark::State& state)
{
    CSequence sequence;
    sequence.ResetToDefaults();
    for (int i = 0; i < 30; ++i)
        sequence.AddFrame(nullptr, false, false);
    for (auto _ : state) {
        CFrame* frame = sequence.GetCurrentFrame();
        benchmark::DoNotOptimize(frame);
    }
}
BENCHMARK(BM_SequenceGetCurrentFrame);

} // namespace
