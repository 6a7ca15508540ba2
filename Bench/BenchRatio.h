// Side-by-side figures: each goal names our benchmark, its yardstick in the same run and the
// limit the ratio must stay within; the bench program prints the table after the runs.
#pragma once

namespace BenchRatio {

enum class Kind {
    TimeRatio,       // our time per unit of work ÷ the yardstick's; at most the limit
    ThroughputGain,  // our items per second ÷ the yardstick's; at least the limit
    CpuTimeRatio,    // our processor time per iteration ÷ the yardstick's; at most the limit
};

struct Goal {
    const char* m_Label;
    const char* m_Ours;       // full benchmark name as reported (with arguments)
    const char* m_Yardstick;  // null for a paired benchmark: m_Ours names it
    Kind        m_Kind;
    double      m_Limit;
};

// Registers a goal from a static initialiser; answers 0.
int Add(const char* label, const char* ours, const char* yardstick, Kind kind, double limit);

} // namespace BenchRatio

#define BENCH_RATIO_JOIN2(a, b) a##b
#define BENCH_RATIO_JOIN(a, b) BENCH_RATIO_JOIN2(a, b)
// Our time ÷ the yardstick's time must stay at or below the limit (0: reported only).
#define BENCH_TIME_RATIO(label, ours, yardstick, limit)                                        \
    static const int BENCH_RATIO_JOIN(s_BenchRatio, __LINE__) =                                \
        BenchRatio::Add(label, ours, yardstick, BenchRatio::Kind::TimeRatio, limit)
// Our processor time per iteration ÷ the yardstick's must stay at or below the limit: the
// same work on several threads against one shows what the threads cost each other even
// when the machine has no idle cores to show it in throughput.
#define BENCH_CPU_TIME_RATIO(label, ours, yardstick, limit)                                    \
    static const int BENCH_RATIO_JOIN(s_BenchRatio, __LINE__) =                                \
        BenchRatio::Add(label, ours, yardstick, BenchRatio::Kind::CpuTimeRatio, limit)
// Our throughput ÷ the yardstick's must reach the limit.
#define BENCH_THROUGHPUT_GAIN(label, ours, yardstick, limit)                                   \
    static const int BENCH_RATIO_JOIN(s_BenchRatio, __LINE__) =                                \
        BenchRatio::Add(label, ours, yardstick, BenchRatio::Kind::ThroughputGain, limit)

// ---- paired runs ---------------------------------------------------------------------------
// Ours and the yardstick timed in turn inside one benchmark, the order swapped every pair; the
// benchmark reports the median of the per-pair ratios, so that a slow phase of a shared
// machine falls on both sides alike.

#include <benchmark/benchmark.h>

#include <stdint.h>

#include <functional>

namespace BenchRatio {

// One side of a pair: does its work `count` times over.
using PairedWork = std::function<void(int64_t count)>;

// Each iteration of the benchmark is one pair. The count is doubled until each side takes at
// least the given time, then kept for every pair. A side's time is divided by its units per
// count (items, or threads times items) before the two are compared. The median ratio of our
// time per unit to the yardstick's goes into the counter kPairedRatioCounter.
void RunPaired(benchmark::State& state, const PairedWork& ours, const PairedWork& yardstick,
               double oursUnits = 1, double yardstickUnits = 1, double minimumSeconds = 200e-6);

extern const char* const kPairedRatioCounter;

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

int AddPaired(const char* label, const char* benchmark, Kind kind, double limit);

} // namespace BenchRatio

// A paired benchmark's median ratio of our time per unit to the yardstick's must stay at or
// below the limit (0: reported only).
#define BENCH_PAIRED_TIME_RATIO(label, benchmark, limit)                                       \
    static const int BENCH_RATIO_JOIN(s_BenchRatio, __LINE__) =                                \
        BenchRatio::AddPaired(label, benchmark, BenchRatio::Kind::TimeRatio, limit)
// The inverse, our throughput over the yardstick's, must reach the limit.
#define BENCH_PAIRED_THROUGHPUT_GAIN(label, benchmark, limit)                                  \
    static const int BENCH_RATIO_JOIN(s_BenchRatio, __LINE__) =                                \
        BenchRatio::AddPaired(label, benchmark, BenchRatio::Kind::ThroughputGain, limit)
