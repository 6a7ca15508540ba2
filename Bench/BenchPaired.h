// Ours and a yardstick timed in turn inside one benchmark: each iteration runs both, the order
// swapped every time, and the benchmark reports the median of the per-pair time ratios as the
// counter "pair_ratio", so that a slow phase of a shared machine falls on both sides alike.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace BenchPaired {

template <typename Ours, typename Yardstick>
void Run(benchmark::State& state, Ours ours, Yardstick yardstick)
{
    typedef std::chrono::steady_clock Clock;
    std::vector<double> ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        if (oursFirst)
            ours();
        else
            yardstick();
        benchmark::ClobberMemory();
        const Clock::time_point t1 = Clock::now();
        if (oursFirst)
            yardstick();
        else
            ours();
        benchmark::ClobberMemory();
        const Clock::time_point t2 = Clock::now();
        const double first = std::chrono::duration<double>(t1 - t0).count();
        const double second = std::chrono::duration<double>(t2 - t1).count();
        const double oursTime = oursFirst ? first : second, yardstickTime = oursFirst ? second : first;
        if (yardstickTime > 0)
            ratios.push_back(oursTime / yardstickTime);
        oursFirst = !oursFirst;
    }
    if (ratios.empty())
        return;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["pair_ratio"] = ratios[ratios.size() / 2];
}

} // namespace BenchPaired
