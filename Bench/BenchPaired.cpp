// Counted paired runs: our work and the yardstick's timed in turn inside one benchmark, many
// times over per side, and the team of threads that lets one side run on several at once.
#include "BenchPaired.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace BenchPaired {

namespace {

// Processor time summed over all threads of the process: four threads busy for 1 ms add about 4
// ms.
double ProcessCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The processor clock is read outside the two wall-clock readings, so its cost stays out of the
// returned time. It is not read at all when cpuSeconds is null.
double SecondsOf(const CountedWork& work, int64_t count, double* cpuSeconds = nullptr)
{
    const double cpuStart = cpuSeconds ? ProcessCpuSeconds() : 0;
    const auto start = std::chrono::steady_clock::now();
    work(count);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (cpuSeconds)
        *cpuSeconds = ProcessCpuSeconds() - cpuStart;
    return seconds;
}

// Sorts the caller's vector in place and needs at least one value. An even count averages the
// middle two: 0.9, 1.0, 1.2, 1.5 gives 1.1.
double Median(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

} // namespace

void RunCounted(benchmark::State& state, const CountedWork& ours, const CountedWork& yardstick,
                double oursUnits, double yardstickUnits, double minimumSeconds)
{
    // Both sides once before anything counts: caches, pools and lazily made state warm up.
    yardstick(1);
    // Both sides must take the time, so that fixed costs of a side (waking threads) do not
    // decide the count.
    int64_t count = 1;
    // At 50 ns per repetition and a minimum of 200 us, 2048 repetitions take 102.4 us and 4096
    // take 204.8 us, so the count settles at 4096. The cap ends the doubling for work that never
    // takes long enough.
    while ((SecondsOf(ours, count) < minimumSeconds || SecondsOf(yardstick, count) < minimumSeconds)
           && count < (int64_t(1) << 40))
        count *= 2;
    std::vector<double> ratios, cpuRatios;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursSeconds, yardstickSeconds, oursCpu = 0, yardstickCpu = 0;
        // Both sides use the same count, and the side that goes first alternates so that neither
        // keeps the advantage of its place.
        if (oursFirst) {
            oursSeconds = SecondsOf(ours, count, &oursCpu);
            yardstickSeconds = SecondsOf(yardstick, count, &yardstickCpu);
        } else {
            yardstickSeconds = SecondsOf(yardstick, count, &yardstickCpu);
            oursSeconds = SecondsOf(ours, count, &oursCpu);
        }
        oursFirst = !oursFirst;
        // Example: 300 us for 4 units against 200 us for 1 unit gives 75 / 200 = 0.375. A pair
        // whose yardstick time reads zero is dropped, as it cannot be divided by.
        if (yardstickSeconds > 0)
            ratios.push_back((oursSeconds / oursUnits) / (yardstickSeconds / yardstickUnits));
        if (yardstickCpu > 0)
            cpuRatios.push_back((oursCpu / oursUnits) / (yardstickCpu / yardstickUnits));
    }
    if (!ratios.empty())
        state.counters["pair_ratio"] = Median(ratios);
    if (!cpuRatios.empty())
        state.counters["pair_cpu_ratio"] = Median(cpuRatios);
}

// ---- the team ------------------------------------------------------------------------------

struct CThreadTeam::CShared
{
    // Guards the work pointer, round, finished count and stop flag.
    std::mutex                        m_Lock;
    std::condition_variable           m_Start;
    std::condition_variable           m_Done;
    // Borrowed from Run's caller; valid only while Run waits.
    const std::function<void(int)>*   m_Work = nullptr;
    uint64_t                          m_Round = 0;     // raised for every run
    int                               m_Finished = 0;  // threads done with this round
    bool                              m_Stop = false;
    int                               m_Size = 0;
    std::vector<std::thread>          m_Threads;
};

CThreadTeam::CThreadTeam(int threads)
    : m_Shared(new CShared)
    , m_Size(threads)
{
    // Set before the first thread starts, since the threads read it.
    m_Shared->m_Size = threads;
    for (int i = 0; i < threads; ++i) {
        m_Shared->m_Threads.emplace_back([shared = m_Shared, i] {
            // Matches the initial m_Round, so a thread that first gets the lock after Run has
            // raised the round still sees 1 != 0 and joins in.
            uint64_t seen = 0;
            for (;;) {
                std::unique_lock<std::mutex> lock(shared->m_Lock);
                shared->m_Start.wait(lock, [&] { return shared->m_Stop || shared->m_Round != seen; });
                if (shared->m_Stop)
                    return;
                seen = shared->m_Round;
                const std::function<void(int)>* work = shared->m_Work;
                // The work runs unlocked; otherwise the threads would take turns instead of
                // running at once.
                lock.unlock();
                (*work)(i);
                lock.lock();
                if (++shared->m_Finished == shared->m_Size)
                    shared->m_Done.notify_one();
            }
        });
    }
}

CThreadTeam::~CThreadTeam()
{
    {
        std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
        // Set under the lock, so a thread between testing its condition and going to sleep cannot
        // miss the wake-up.
        m_Shared->m_Stop = true;
    }
    m_Shared->m_Start.notify_all();
    // Every thread must have ended before the shared state they use is deleted.
    for (std::thread& thread : m_Shared->m_Threads)
        thread.join();
    delete m_Shared;
}

// Takes one caller at a time, as a second would overwrite the work and the count of the round in
// progress.
void CThreadTeam::Run(const std::function<void(int thread)>& work)
{
    std::unique_lock<std::mutex> lock(m_Shared->m_Lock);
    m_Shared->m_Work = &work;
    m_Shared->m_Finished = 0;
    ++m_Shared->m_Round;
    m_Shared->m_Start.notify_all();
    // Waiting releases the lock, which lets the threads pick up the round. Once all have finished,
    // none uses the work again, so the caller may destroy it.
    m_Shared->m_Done.wait(lock, [&] { return m_Shared->m_Finished == m_Size; });
}

} // namespace BenchPaired
