// A school's step with n boids, n from 20 to 640 doubling: default settings, a fixed seed, 600
// steps of 1/60 s per iteration (the first ten seconds of swimming), time per step reported.
// Every boid scans the whole school and its neighbours, so a step costs about n squared: each
// doubling of n from 80 on is measured against the size before it, the two timed in turn within
// one benchmark so that a busy phase of a shared machine falls on both alike.
#include "BenchPaired.h"
#include "BenchRatio.h"
#include "BenchScreen.h"

#include "FlockingSimulation.h"
#include "RandomGenerator.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kStepsPerIteration = 600;
constexpr float kStepSeconds = 1.0f / 60.0f;
constexpr uint32_t kSeed = 1234;

// The first ten seconds of a school of the size, rebuilt from the fixed seed.
void SwimTenSeconds(CFlockingSimulation& simulation, uint32_t boids)
{
    GetRandomGenerator().Seed(kSeed);
    simulation.SetNumBoids(boids);
    for (int step = 0; step < kStepsPerIteration; ++step)
        simulation.Step(kStepSeconds);
    benchmark::ClobberMemory();
}

// The band's bottom is the screen's height less the definition's distance.
bool OpenScreen(benchmark::State& state)
{
    if (!BenchScreen::OpenDummyScreen()) {
        state.SkipWithError("no video mode");
        return false;
    }
    CFlockingSimulation::SForgetScreenHeight();
    return true;
}

void BM_FlockStep(benchmark::State& state)
{
    if (!OpenScreen(state))
        return;
    CFlockingSimulation simulation;
    const uint32_t boids = uint32_t(state.range(0));
    for (auto _ : state) {
        // Every iteration swims the same ten seconds from the same start.
        state.PauseTiming();
        GetRandomGenerator().Seed(kSeed);
        simulation.SetNumBoids(boids);
        state.ResumeTiming();
        for (int step = 0; step < kStepsPerIteration; ++step)
            simulation.Step(kStepSeconds);
        benchmark::ClobberMemory();
    }
    // Items are steps: the reported time per item is the time of one step.
    state.SetItemsProcessed(state.iterations() * kStepsPerIteration);
}
BENCHMARK(BM_FlockStep)->Arg(20)->Arg(40)->Arg(80)->Arg(160)->Arg(320)->Arg(640)->Unit(benchmark::kMicrosecond);

// 2n boids against n, in turn; the (re)building of either school is a few microseconds of the
// milliseconds timed.
void BM_FlockStepDoubled(benchmark::State& state)
{
    if (!OpenScreen(state))
        return;
    CFlockingSimulation simulation;
    const uint32_t boids = uint32_t(state.range(0));
    BenchPaired::Run(state, [&] { SwimTenSeconds(simulation, 2 * boids); },
                     [&] { SwimTenSeconds(simulation, boids); });
}
BENCHMARK(BM_FlockStepDoubled)->Arg(80)->Iterations(15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlockStepDoubled)->Arg(160)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlockStepDoubled)->Arg(320)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCH_TIME_RATIO("School step: 80 boids vs 40 (quadratic: 4)", "BM_FlockStep/80", "BM_FlockStep/40", 0.0);
BENCH_TIME_RATIO("School step: 160 boids vs 80", "BM_FlockStep/160", "BM_FlockStep/80", 0.0);
BENCH_TIME_RATIO("School step: 320 boids vs 160", "BM_FlockStep/320", "BM_FlockStep/160", 0.0);
BENCH_TIME_RATIO("School step: 640 boids vs 320", "BM_FlockStep/640", "BM_FlockStep/320", 0.0);
BENCH_PAIRED_RATIO("School step: 160 boids / 80 (paired)", "BM_FlockStepDoubled/80/iterations:15", 4.4);
BENCH_PAIRED_RATIO("School step: 320 boids / 160 (paired)", "BM_FlockStepDoubled/160/iterations:9", 4.4);
BENCH_PAIRED_RATIO("School step: 640 boids / 320 (paired)", "BM_FlockStepDoubled/320/iterations:5", 4.4);

} // namespace
