// Table trigonometry and square root against the runtime library, and the
// cost of a generator draw.
#include "MathUtil.h"
#include "RandomGenerator.h"

#include <benchmark/benchmark.h>

#include <math.h>

namespace {

// Angles spread over several turns, both signs, as sprites and fish produce them.
struct CAngles
{
    float m_Values[1024];
    CAngles()
    {
        // The values run from -512 * 0.0371 = -19.0 at i = 0, through exactly 0 at i = 512, to 511
        // * 0.0371 = 18.96, about three turns each way.
        for (int i = 0; i < 1024; ++i)
            m_Values[i] = (float)(i - 512) * 0.0371f;
    }
};
// Filled during static initialization, so no timed loop pays for building the table.
const CAngles s_Angles;

void BM_FastSin(benchmark::State& state)
{
    float sum = 0.0f;
    for (auto _ : state) {
        for (float angle : s_Angles.m_Values)
            sum += FastSin(angle);
    }
    // Using the sum once after the loop keeps the compiler from dropping the calls as dead code.
    benchmark::DoNotOptimize(sum);
    // One iteration makes 1024 calls, so the item rate counts single calls while the reported time
    // covers the whole table.
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_FastSin);

void BM_LibrarySinf(benchmark::State& state)
{
    float sum = 0.0f;
    for (auto _ : state) {
        // Same angles and same summing as in BM_FastSin, so the two times differ by the sine call
        // alone.
        for (float angle : s_Angles.m_Values)
            sum += sinf(angle);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_LibrarySinf);

void BM_FastAtan2(benchmark::State& state)
{
    float sum = 0.0f;
    for (auto _ : state) {
        // The pairs run from (-19.0, 20.5) to (18.96, -17.46); both arguments are positive between
        // 0 and 1.5, and they are never both negative.
        for (float angle : s_Angles.m_Values)
            sum += FastAtan2(angle, 1.5f - angle);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_FastAtan2);

void BM_LibraryAtan2f(benchmark::State& state)
{
    float sum = 0.0f;
    for (auto _ : state) {
        for (float angle : s_Angles.m_Values)
            sum += atan2f(angle, 1.5f - angle);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_LibraryAtan2f);

void BM_FastSqrt(benchmark::State& state)
{
    float sum = 0.0f;
    for (auto _ : state) {
        // Adding 1 keeps the argument between 1 and about 361.8, so zero and negative input are
        // not measured.
        for (float angle : s_Angles.m_Values)
            sum += FastSqrt(angle * angle + 1.0f);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_FastSqrt);

void BM_LibrarySqrtf(benchmark::State& state)
{
    float sum = 0.0f;
    for (auto _ : state) {
        for (float angle : s_Angles.m_Values)
            sum += sqrtf(angle * angle + 1.0f);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_LibrarySqrtf);

void BM_RandomNextBelow(benchmark::State& state)
{
    CRandomGenerator generator;
    // The fixed seed makes every run draw the same sequence.
    generator.Seed(1234567);
    uint32_t sum = 0;
    // One draw per iteration, so the reported time is per draw; the unsigned sum may wrap
    // harmlessly.
    for (auto _ : state)
        sum += generator.NextBelow(1000);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RandomNextBelow);

void BM_RandomNextFloat(benchmark::State& state)
{
    CRandomGenerator generator;
    generator.Seed(1234567);
    float sum = 0.0f;
    for (auto _ : state)
        sum += generator.NextFloat(-1.0f, 1.0f);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RandomNextFloat);

} // namespace
