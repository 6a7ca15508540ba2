// Ours and a yardstick timed in turn inside one benchmark: each iteration runs both, the order
// swapped every time, and the benchmark reports the median of the per-pair time ratios as the
// counter "pair_ratio", so that a slow phase of a shared machine falls on both sides alike.
#pragma once

#include <benchmark/benchmark.h>

#include <stdint.h>

#include <algorithm>
#include <chrono>
#include <functional>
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

// ---- work too short to time once: counted sides, threads -------------------------------------

// One side of a counted pair: does its work `count` times over.
using CountedWork = std::function<void(int64_t count)>;

// The same pairing for work of nanoseconds: each iteration is one pair, and each side does its
// work `count` times, the count doubled before the pairs until each side takes at least the
// given time. A side's time is divided by its units per count (items, or threads times items)
// before the two are compared; the median ratio of our time per unit to the yardstick's goes
// into "pair_ratio" (its inverse is our throughput over the yardstick's).
void RunCounted(benchmark::State& state, const CountedWork& ours, const CountedWork& yardstick,
                double oursUnits = 1, double yardstickUnits = 1, double minimumSeconds = 200e-6);

// Threads kept for a whole benchmark, so that a paired side can run the same work on several
// at once without starting them each time.
class CThreadTeam
{
public:
    explicit CThreadTeam(int threads);
    ~CThreadTeam();
    CThreadTeam(const CThreadTeam&) = delete;
    CThreadTeam& operator=(const CThreadTeam&) = delete;

    // Runs the work on every thread of the team at once (with the thread's number) and waits
    // for all of them.
    void        Run(const std::function<void(int thread)>& work);
    int         GetSize() const { return m_Size; }

private:
    struct CShared;
    CShared*    m_Shared;
    int         m_Size;
};

} // namespace BenchPaired
