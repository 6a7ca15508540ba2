// Side-by-side figures: each goal names our benchmark, its yardstick in the same run and the
// limit the ratio must stay within; the bench program prints the table after the runs.
#pragma once

namespace BenchRatio {

enum class Kind {
    TimeRatio,       // our time per unit of work ÷ the yardstick's; at most the limit
    ThroughputGain,  // our items per second ÷ the yardstick's; at least the limit
    CpuTimeRatio,    // our processor time per iteration ÷ the yardstick's; at most the limit
    PairedRatio,     // the median per-pair time ratio one benchmark measured; at most the limit
    PairedGain,      // the inverse of that ratio, our throughput ÷ the yardstick's; at least the limit
    PairedCpuRatio,  // the median per-pair ratio of processor time per unit; at most the limit
};

struct Goal {
    const char* m_Label;
    const char* m_Ours;       // full benchmark name as reported (with arguments)
    const char* m_Yardstick;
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
// The median per-pair ratio a paired benchmark (BenchPaired.h) reports must stay at or below
// the limit; ours and its yardstick run in turn inside that one benchmark.
#define BENCH_PAIRED_RATIO(label, paired, limit)                                               \
    static const int BENCH_RATIO_JOIN(s_BenchRatio, __LINE__) =                                \
        BenchRatio::Add(label, paired, paired, BenchRatio::Kind::PairedRatio, limit)
// The inverse of a paired benchmark's median per-pair time ratio (our throughput over the
// yardstick's, when the ratio is of time per unit) must reach the limit.
#define BENCH_PAIRED_GAIN(label, paired, limit)                                                \
    static const int BENCH_RATIO_JOIN(s_BenchRatio, __LINE__) =                                \
        BenchRatio::Add(label, paired, paired, BenchRatio::Kind::PairedGain, limit)
// The median per-pair ratio of processor time per unit that a counted paired benchmark
// reports must stay at or below the limit: for the same work on several threads against one,
// what the threads cost each other, which a machine without idle cores cannot show in
// throughput (4 threads at a ratio r would give 4 / r times one thread's throughput on four
// idle cores).
#define BENCH_PAIRED_CPU_RATIO(label, paired, limit)                                           \
    static const int BENCH_RATIO_JOIN(s_BenchRatio, __LINE__) =                                \
        BenchRatio::Add(label, paired, paired, BenchRatio::Kind::PairedCpuRatio, limit)
