// The bench program: runs every benchmark, then prints each goal's ratio of our figure to its
// yardstick measured in the same run. With repetitions, the medians are compared.
#include "BenchRatio.h"
#include "BenchRunFolder.h"

#include <benchmark/benchmark.h>

#include <ftw.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

namespace BenchRatio {

namespace {

// The function-local static is built on the first call, so Add works during static initialisation
// whatever order the source files are initialised in. Add fills the list, and PrintTable walks it
// after the runs.
std::vector<Goal>& Goals()
{
    static std::vector<Goal> s_Goals;
    return s_Goals;
}

// One benchmark's figures as PrintTable compares them. Whatever a run did not report stays 0.
struct Figure {
    double m_TimePerUnit = 0;   // seconds per item (or per iteration without items)
    double m_ItemsPerSecond = 0;
    double m_CpuTimePerIteration = 0;
    double m_PairRatio = 0;     // a paired benchmark's median per-pair ratio
    double m_PairCpuRatio = 0;  // a counted paired benchmark's median per-pair processor-time ratio
    bool   m_FromMedian = false;
};

// Passes everything on to the console reporter and keeps the figures.
class CCollectingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The console output comes first and shows every run, including those skipped below.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // Of the aggregates only the median is kept; a mean or deviation would otherwise
            // overwrite the figure under the same name.
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            // The run name carries no aggregate suffix, so the median lands on the same entry as
            // its repetitions.
            const std::string name = run.run_name.str();
            Figure& figure = m_Figures[name];
            // Plain repetitions overwrite one another, the last one staying, until a median
            // arrives; from then on only another median may replace it.
            if (figure.m_FromMedian && !median)
                continue;
            figure.m_FromMedian = median;
            const double iterations = (double)run.iterations;
            // The adjusted time is per iteration in the run's own unit, and the division brings it
            // to seconds: 250 ns / 1e9 = 2.5e-7 s.
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            figure.m_CpuTimePerIteration = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            auto items = run.counters.find("items_per_second");
            // An item rate takes precedence over the iteration time: 2e9 items per second become
            // 0.5 ns per unit. Both benchmarks of a goal should therefore count items, or neither,
            // or their units differ.
            if (items != run.counters.end() && items->second.value > 0) {
                figure.m_ItemsPerSecond = items->second.value;
                figure.m_TimePerUnit = 1.0 / items->second.value;
            } else {
                figure.m_TimePerUnit = seconds;
                figure.m_ItemsPerSecond = seconds > 0 ? 1.0 / seconds : 0;
            }
            auto pair = run.counters.find("pair_ratio");
            if (pair != run.counters.end())
                figure.m_PairRatio = pair->second.value;
            auto pairCpu = run.counters.find("pair_cpu_ratio");
            if (pairCpu != run.counters.end())
                figure.m_PairCpuRatio = pairCpu->second.value;
            (void)iterations;
        }
    }

    void PrintTable() const
    {
        printf("\n%-58s %12s %8s %s\n", "goal", "ratio", "limit", "");
    printf("(x time: our time per unit / the yardstick's; x rate: our throughput / the yardstick's;\n"
           " x cpu: our processor time per iteration / the yardstick's;\n"
           " x pair: median of our time / the yardstick's over pairs timed in turn in one benchmark;\n"
           " x pgain: the inverse of x pair, our throughput / the yardstick's;\n"
           " x pcpu: median of our processor time per unit / the yardstick's over such pairs)\n");
        int missed = 0;
        for (const Goal& goal : Goals()) {
            auto ours = m_Figures.find(goal.m_Ours);
            auto yard = m_Figures.find(goal.m_Yardstick);
            // Both names must have run, even for the paired kinds, which read their ratio from
            // ours alone. A goal that was not run counts neither as met nor as missed.
            if (ours == m_Figures.end() || yard == m_Figures.end()) {
                printf("%-58s %12s\n", goal.m_Label, "not run");
                continue;
            }
            double ratio;
            bool met;
            const char* unit;
            if (goal.m_Kind == Kind::TimeRatio) {
                ratio = ours->second.m_TimePerUnit / yard->second.m_TimePerUnit;
                // A limit of 0 or less means there is no bound: the ratio is printed for
                // information and never counts as missed.
                met = goal.m_Limit <= 0 || ratio <= goal.m_Limit;
                unit = " x time";
            } else if (goal.m_Kind == Kind::PairedRatio) {
                ratio = ours->second.m_PairRatio;
                met = goal.m_Limit <= 0 || ratio <= goal.m_Limit;
                unit = " x pair";
            } else if (goal.m_Kind == Kind::PairedCpuRatio) {
                ratio = ours->second.m_PairCpuRatio;
                met = goal.m_Limit <= 0 || ratio <= goal.m_Limit;
                unit = " x pcpu";
            } else if (goal.m_Kind == Kind::PairedGain) {
                // A pair ratio of 0.25 becomes a gain of 4. Without a pair ratio the gain is 0,
                // which fails any positive limit.
                ratio = ours->second.m_PairRatio > 0 ? 1.0 / ours->second.m_PairRatio : 0;
                met = ratio >= goal.m_Limit;
                unit = " x pgain";
            } else if (goal.m_Kind == Kind::CpuTimeRatio) {
                ratio = ours->second.m_CpuTimePerIteration / yard->second.m_CpuTimePerIteration;
                met = goal.m_Limit <= 0 || ratio <= goal.m_Limit;
                unit = " x cpu ";
            } else {
                // Here larger is better, so the limit is a floor: 3e9 against 2e9 items per second
                // gives 1.5, which meets a limit of 1.2.
                ratio = ours->second.m_ItemsPerSecond / yard->second.m_ItemsPerSecond;
                met = ratio >= goal.m_Limit;
                unit = " x rate";
            }
            char limit[32];
            if (goal.m_Limit > 0)
                snprintf(limit, sizeof(limit), "%s%.2f", (goal.m_Kind == Kind::ThroughputGain || goal.m_Kind == Kind::PairedGain) ? ">=" : "<=", goal.m_Limit);
            else
                snprintf(limit, sizeof(limit), "-");
            printf("%-58s %8.3f%s %8s %s\n", goal.m_Label, ratio, unit, limit,
                   goal.m_Limit > 0 ? (met ? "met" : "MISSED") : "");
            if (!met)
                ++missed;
        }
        printf("%d goal(s) missed\n", missed);
    }

private:
    std::map<std::string, Figure> m_Figures;
};

} // namespace

// The label is kept as a pointer until the table is printed, so pass a literal. The constant
// result lets a call initialise a namespace-scope variable, which registers the goal before main.
int Add(const char* label, const char* ours, const char* yardstick, Kind kind, double limit)
{
    Goals().push_back(Goal{label, ours, yardstick, kind, limit});
    return 0;
}

} // namespace BenchRatio

namespace BenchRunFolder {

namespace {

// A writable array, because mkdtemp replaces the X's in place.
char g_Path[] = "/tmp/marlowind-bench-run-XXXXXX";
// Empty when the starting folder could not be read.
char g_Started[PATH_MAX];
bool g_Made = false;

// A nonzero result would end nftw's walk, so the first entry that cannot be removed stops the
// removal.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// Runs after every other exit handler and static destructor registered later, that is all of
// the benchmarks' own.
void RemoveAtExit()
{
    // Steps out of the folder before deleting it. FTW_DEPTH visits contents before their folder,
    // as remove needs empty folders, and FTW_PHYS removes symbolic links without following them to
    // their targets.
    if (chdir("/") == 0)
        nftw(g_Path, RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Notes the starting folder before leaving it. On failure g_Made stays false, so Path gives an
// empty string and Return gives false.
void Make()
{
    if (!getcwd(g_Started, sizeof(g_Started)))
        g_Started[0] = 0;
    if (!mkdtemp(g_Path) || chdir(g_Path) != 0) {
        fprintf(stderr, "no temporary working folder for the benchmarks; they run in the current one\n");
        return;
    }
    g_Made = true;
    atexit(RemoveAtExit);
}

} // namespace

const char* Path()     { return g_Made ? g_Path : ""; }
const char* Started()  { return g_Started; }
// The path is absolute, so this works from whatever folder a benchmark has moved to.
bool Return()          { return g_Made && chdir(g_Path) == 0; }

} // namespace BenchRunFolder

int main(int argc, char** argv)
{
    // Exit handlers run in reverse order of registration, so calling this first makes the folder
    // outlast the handlers that benchmarks register while running.
    BenchRunFolder::Make();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    BenchRatio::CCollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    // Missed goals do not change the exit code; only the table shows them.
    return 0;
}
