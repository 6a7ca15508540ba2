// A school's step with n boids, n from 20 to 640 doubling: default settings, a fixed seed, 600
// steps of 1/60 s per iteration (ten seconds of swimming), time per step reported. Every boid
// scans the whole school and its neighbours, so a step costs about n squared; each doubling of
// n is measured against the size before it in the same run.
#include "BenchRatio.h"
#include "BenchScreen.h"

#include "FlockingSimulation.h"
#include "RandomGenerator.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kStepsPerIteration = 600;
constexpr float kStepSeconds = 1.0f / 60.0f;

void BM_FlockStep(benchmark::State& state)
{
    // The band's bottom is the screen's height less the definition's distance.
    if (!BenchScreen::OpenDummyScreen()) {
        state.SkipWithError("no video mode");
        return;
    }
    CFlockingSimulation::SForgetScreenHeight();
    GetRandomGenerator().Seed(1234);
    CFlockingSimulation simulation;
    simulation.SetNumBoids(uint32_t(state.range(0)));
    for (auto _ : state) {
        for (int step = 0; step < kStepsPerIteration; ++step)
            simulation.Step(kStepSeconds);
        benchmark::ClobberMemory();
    }
    // Items are steps: the reported time per item is the time of one step.
    state.SetItemsProcessed(state.iterations() * kStepsPerIteration);
}
BENCHMARK(BM_FlockStep)->Arg(20)->Arg(40)->Arg(80)->Arg(160)->Arg(320)->Arg(640)->Unit(benchmark::kMicrosecond);

BENCH_TIME_RATIO("School step: 80 boids vs 40 (quadratic: 4)", "BM_FlockStep/80", "BM_FlockStep/40", 0.0);
BENCH_TIME_RATIO("School step: 160 boids vs 80", "BM_FlockStep/160", "BM_FlockStep/80", 4.4);
BENCH_TIME_RATIO("School step: 320 boids vs 160", "BM_FlockStep/320", "BM_FlockStep/160", 4.4);
BENCH_TIME_RATIO("School step: 640 boids vs 320", "BM_FlockStep/640", "BM_FlockStep/320", 4.4);

} // namespace
