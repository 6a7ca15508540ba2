// Performance monitors: registration, nested timing, the 90-frame history, selections, the
// on/off switch and the scope timers. Each test runs in its own process, so the profiler
// starts switched off every time.
#include "PerformanceMonitorList.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

// These are static because the monitor list keeps a pointer to each one. The optional number in
// the second is its target time; the third takes a group number and a target time of 0.
CPerformanceMonitor s_MonitorA("Test_A");
CPerformanceMonitor s_MonitorB("Test_B", 2.0f);
CPerformanceMonitor s_MonitorGrouped("Test_Grouped", 1, 0.0f);

// A request alone changes nothing until EndProfileFrame runs. The switch also empties the
// histories, so a test that calls this first starts with no stored frames.
void SwitchProfiling(bool on)
{
    RequestProfilingSwitch(on);
    EndProfileFrame(); // the order takes effect at the end of a frame
    ASSERT_EQ(on, IsProfilingOn());
}

// Totals of the stored history entries, for comparison with the running sums.
void HistoryTotals(const CPerformanceMonitor& monitor, uint64_t* exclusive, uint64_t* inclusive, uint64_t* calls)
{
    *exclusive = *inclusive = *calls = 0;
    // Age 0 is the newest frame and larger ages go back in time. Only ages below GetHistoryCount
    // are read.
    for (uint32_t age = 0; age < monitor.GetHistoryCount(); ++age) {
        *exclusive += monitor.GetHistoryExclusive(age);
        *inclusive += monitor.GetHistoryInclusive(age);
        *calls += monitor.GetHistoryCalls(age);
    }
}

// Gives the index of the first monitor with exactly this name, or -1 when there is none.
int FindMonitor(const char* name)
{
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        if (strcmp(list.GetItemName(i), name) == 0)
            return (int)i;
    return -1;
}

} // namespace

TEST(PerformanceMonitor, MonitorsRegisterBeforeMainInConstructionOrder)
{
    EXPECT_GE(FindMonitor("Everything"), 0);
    EXPECT_GE(FindMonitor("Nothing"), 0);
    EXPECT_GE(FindMonitor("AllocateDString"), 0);
    const int a = FindMonitor("Test_A");
    ASSERT_GE(a, 0);
    // Statics of one source file are constructed in the order of their definitions, so the three
    // test monitors take neighbouring places in the list.
    EXPECT_EQ(a + 1, FindMonitor("Test_B"));
    EXPECT_EQ(a + 2, FindMonitor("Test_Grouped"));
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    // The count is one past the last valid index; it yields a null name or an empty string.
    EXPECT_EQ(nullptr, list.GetItemName(list.GetCount()));
    EXPECT_TRUE(list.GetItemNameString(list.GetCount()).IsEmpty());
    EXPECT_STREQ("Test_A", list.GetItemNameString((uint32_t)a).GetText());
    EXPECT_EQ(&s_MonitorA, list.GetMonitor((uint32_t)a));
}

TEST(PerformanceMonitor, ANewMonitorHoldsOneEmptyFrameAndADefaultTarget)
{
    CPerformanceMonitor fresh("Test_Fresh");
    EXPECT_EQ(1u, fresh.GetHistoryCount());
    EXPECT_EQ(0u, fresh.GetHistoryCalls(0));
    EXPECT_EQ(0u, fresh.GetInclusiveSum());
    EXPECT_EQ(0u, fresh.GetExclusiveSum());
    EXPECT_EQ(0u, fresh.GetCallSum());
    EXPECT_FLOAT_EQ(1000.0f, fresh.GetTargetTime());
    EXPECT_FLOAT_EQ(2.0f, s_MonitorB.GetTargetTime());
    // This monitor was built with a target of 0, which is replaced by the default of 1000.
    EXPECT_FLOAT_EQ(1000.0f, s_MonitorGrouped.GetTargetTime());
    EXPECT_EQ(1, s_MonitorGrouped.GetGroup());
    // The list keeps pointers to static monitors; take this local one out again.
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    // The constructor has just added the local monitor at the end of the list, so the last entry
    // is the one to remove. Left there, its pointer would outlive the object.
    list.m_Monitors.RemoveAt(list.GetCount() - 1);
}

// While switched off, Start and Stop leave even the depth alone, so the extra Stop does not make
// it negative, and EndProfileFrame stores no frame.
TEST(PerformanceMonitor, WithProfilingOffNothingChanges)
{
    for (int frame = 0; frame < 3; ++frame) {
        BeginProfileFrame();
        s_MonitorA.Start();
        s_MonitorA.Stop();
        s_MonitorA.Stop(); // not even an unmatched stop counts
        EndProfileFrame();
    }
    EXPECT_EQ(0u, s_MonitorA.GetFrameCalls());
    EXPECT_EQ(0, s_MonitorA.GetDepth());
    EXPECT_EQ(1u, s_MonitorA.GetHistoryCount()); // still the one frame of construction
    EXPECT_EQ(1u, GetEverythingMonitor().GetHistoryCount());
}

TEST(PerformanceMonitor, SwitchingOnEmptiesEveryHistoryAtTheEndOfThatFrame)
{
    SwitchProfiling(true);
    // The empty frame from construction is gone as well, so the count is 0 and not 1.
    EXPECT_EQ(0u, s_MonitorA.GetHistoryCount());
    EXPECT_EQ(0u, GetEverythingMonitor().GetHistoryCount());
    BeginProfileFrame();
    s_MonitorA.Start();
    s_MonitorA.Stop();
    EndProfileFrame();
    EXPECT_EQ(1u, s_MonitorA.GetHistoryCount());
    EXPECT_EQ(1u, s_MonitorA.GetHistoryCalls(0));
    EXPECT_EQ(1u, GetEverythingMonitor().GetHistoryCalls(0));
    // Switching off clears the histories too, so results must be read before the switch.
    SwitchProfiling(false);
    EXPECT_EQ(0u, s_MonitorA.GetHistoryCount());
}

// The depth goes 1, 2, 1, 0, and time and call count are recorded only on the return to 0. This
// keeps a recursive function from counting its time twice.
TEST(PerformanceMonitor, NestedStartsOfOneMonitorCountOneCall)
{
    SwitchProfiling(true);
    s_MonitorA.Start();
    s_MonitorA.Start();
    usleep(1000);
    s_MonitorA.Stop();
    EXPECT_EQ(1, s_MonitorA.GetDepth());
    EXPECT_EQ(0u, s_MonitorA.GetFrameInclusive()); // only the outermost pair measures
    s_MonitorA.Stop();
    EXPECT_EQ(0, s_MonitorA.GetDepth());
    EXPECT_EQ(1u, s_MonitorA.GetFrameCalls());
    // Times are in microseconds, and usleep waits at least as long as asked, so only a lower limit
    // can be checked.
    EXPECT_GE(s_MonitorA.GetFrameInclusive(), 1000u);
    EXPECT_EQ(s_MonitorA.GetFrameInclusive(), s_MonitorA.GetFrameExclusive());
}

TEST(PerformanceMonitor, InclusiveTimeContainsNestedMonitorsAndExclusiveTimeDoesNot)
{
    SwitchProfiling(true);
    BeginProfileFrame();
    s_MonitorA.Start();
    s_MonitorB.Start();
    usleep(2000);
    s_MonitorB.Stop();
    s_MonitorA.Stop();
    // The frame figures are read before EndProfileFrame, which moves them into the history and
    // starts the counters afresh.
    const uint32_t aInclusive = s_MonitorA.GetFrameInclusive();
    const uint32_t aExclusive = s_MonitorA.GetFrameExclusive();
    const uint32_t bInclusive = s_MonitorB.GetFrameInclusive();
    EXPECT_GE(bInclusive, 2000u);
    EXPECT_EQ(bInclusive, s_MonitorB.GetFrameExclusive());
    // B's start and end are the very clock reads that pause and resume A's own timing.
    EXPECT_EQ(aInclusive, aExclusive + bInclusive);
    EndProfileFrame();
    EXPECT_EQ(aInclusive, s_MonitorA.GetInclusiveSum());
    EXPECT_EQ(aExclusive, s_MonitorA.GetExclusiveSum());
    const CPerformanceMonitor& everything = GetEverythingMonitor();
    EXPECT_GE(everything.GetInclusiveSum(), aInclusive);
    // Only A runs directly inside "Everything". B's time is already part of A's inclusive time, so
    // it must not be taken off a second time.
    EXPECT_EQ(everything.GetInclusiveSum(), everything.GetExclusiveSum() + aInclusive);
}

// Frame n makes n calls, so a call count tells which frame an entry came from. From frame 91 on,
// each new entry pushes out the oldest, and the running sums must lose that entry's share;
// comparing them after every frame catches any drift.
TEST(PerformanceMonitor, TheHistoryKeepsNinetyFramesAndItsSumsMatchThem)
{
    SwitchProfiling(true);
    for (uint32_t frame = 1; frame <= 100; ++frame) {
        BeginProfileFrame();
        for (uint32_t call = 0; call < frame; ++call) {
            s_MonitorA.Start();
            s_MonitorA.Stop();
        }
        EndProfileFrame();
        uint64_t exclusive, inclusive, calls;
        HistoryTotals(s_MonitorA, &exclusive, &inclusive, &calls);
        ASSERT_EQ(calls, s_MonitorA.GetCallSum()) << frame;
        ASSERT_EQ(inclusive, s_MonitorA.GetInclusiveSum()) << frame;
        ASSERT_EQ(exclusive, s_MonitorA.GetExclusiveSum()) << frame;
    }
    EXPECT_EQ(90u, s_MonitorA.GetHistoryCount());
    EXPECT_EQ(100u, s_MonitorA.GetHistoryCalls(0));
    EXPECT_EQ(11u, s_MonitorA.GetHistoryCalls(89)); // frames 1 to 10 were dropped
    // The calls of frames 11 to 100 add up to 111 * 90 / 2 = 4995.
    EXPECT_EQ((11u + 100u) * 90u / 2u, s_MonitorA.GetCallSum());
}

// With a selection in force, a monitor is timed only if it is selected or runs inside a selected
// one. Both setting and removing a selection wait for the end of the frame.
TEST(PerformanceMonitor, SelectionTimesOnlySelectedWorkAndWhatRunsInside)
{
    SwitchProfiling(true);
    s_MonitorB.SetWantedSelection(true);
    EXPECT_FALSE(s_MonitorB.IsSelected()); // adopted at the end of the frame
    EndProfileFrame();
    EXPECT_TRUE(s_MonitorB.IsSelected());
    EXPECT_EQ(0u, s_MonitorB.GetHistoryCount()); // a change empties the histories

    s_MonitorA.Start(); // outside the selected monitor: not timed
    s_MonitorA.Stop();
    EXPECT_EQ(0u, s_MonitorA.GetFrameCalls());
    s_MonitorB.Start();
    s_MonitorA.Start(); // inside it: timed
    s_MonitorA.Stop();
    s_MonitorB.Stop();
    EXPECT_EQ(1u, s_MonitorA.GetFrameCalls());
    EXPECT_EQ(1u, s_MonitorB.GetFrameCalls());
    // The counter is 0 while a selection limits the timing and no selected monitor is running. It
    // returns to 1 below, once nothing is selected.
    EXPECT_EQ(0, g_ProfilerState.m_TimeAllCounter);

    BeginProfileFrame(); // "Everything" is timed whatever the selection
    EndProfileFrame();
    EXPECT_EQ(1u, GetEverythingMonitor().GetHistoryCalls(0));

    s_MonitorB.SetWantedSelection(false);
    EndProfileFrame();
    EXPECT_EQ(1, g_ProfilerState.m_TimeAllCounter);
    s_MonitorA.Start();
    s_MonitorA.Stop();
    // The count is 1 and not 2, because the end of the frame cleared the earlier call.
    EXPECT_EQ(1u, s_MonitorA.GetFrameCalls());
}

// If the depth stayed at -1, the next Start would bring it to 0 instead of 1, and the pair would
// no longer look like an outermost one.
TEST(PerformanceMonitor, AnUnmatchedStopLastsOnlyUntilTheEndOfTheFrame)
{
    SwitchProfiling(true);
    s_MonitorA.Stop();
    EXPECT_EQ(-1, s_MonitorA.GetDepth());
    EndProfileFrame();
    EXPECT_EQ(0, s_MonitorA.GetDepth());
    s_MonitorA.Start();
    usleep(500);
    s_MonitorA.Stop();
    EXPECT_EQ(1u, s_MonitorA.GetFrameCalls());
    EXPECT_GE(s_MonitorA.GetFrameInclusive(), 500u);
    // A negative interval stored in 32 unsigned bits would be close to 4.29 billion microseconds;
    // the limit of 60 seconds tells that apart from a slow run.
    EXPECT_LT(s_MonitorA.GetFrameInclusive(), 60000000u); // no wrapped interval
}

TEST(PerformanceMonitor, ReportOrderPutsTheHeaviestFirst)
{
    SwitchProfiling(true);
    BeginProfileFrame();
    s_MonitorA.Start();
    usleep(3000);
    s_MonitorA.Stop();
    s_MonitorB.Start();
    s_MonitorB.Stop();
    EndProfileFrame();
    // The comparison takes pointers to monitor pointers, in the manner of a qsort callback, so it
    // needs variables whose address can be passed. A result of -1 puts the first argument earlier
    // in the report.
    CPerformanceMonitor* a = &s_MonitorA;
    CPerformanceMonitor* b = &s_MonitorB;
    EXPECT_EQ(-1, ComparePerformanceMonitors(&a, &b));
    EXPECT_EQ(1, ComparePerformanceMonitors(&b, &a));
    EXPECT_EQ(0, ComparePerformanceMonitors(&a, &a));
    ResetProfileMonitors();
    EXPECT_EQ(0u, s_MonitorA.GetHistoryCount());
    EXPECT_EQ(0, ComparePerformanceMonitors(&a, &b)); // empty histories divide by nothing
}

TEST(PerformanceMonitor, ClockFrequencyAndSecondsText)
{
    int64_t frequency = 0;
    // The clock runs at 1000000 ticks a second, so the 1500000 ticks below make 1.5 seconds.
    StoreClockFrequency(&frequency);
    EXPECT_EQ(1000000, frequency);
    CJString text;
    FormatSeconds(1500000, text);
    EXPECT_STREQ("1.5 seconds", text.GetText());
    // The same string is used again, which shows that FormatSeconds replaces the old text instead
    // of appending to it.
    FormatSeconds(250, text);
    EXPECT_STREQ("0.00025 seconds", text.GetText());
}

TEST(ScopeTimer, PrintedReportIsFourDebugLines)
{
    testing::internal::CaptureStdout();
    {
        // The report is written when the timer is destroyed, so the inner block has to close
        // before the captured output is read.
        CPrintExecutionTime timer("Loading");
    }
    const std::string output = testing::internal::GetCapturedStdout();
    // The measured time can't be predicted, so only the fixed text before and after it is
    // compared.
    const std::string start = "DEBUG: Loading\nDEBUG:  took \nDEBUG: ";
    ASSERT_EQ(start, output.substr(0, start.size()));
    EXPECT_NE(std::string::npos, output.find(" seconds\nDEBUG:  to execute\n\n"));
    EXPECT_EQ(std::string::npos, output.find("Global counter"));
}

TEST(ScopeTimer, TheDebugCounterIsPrintedWhenNotZero)
{
    testing::internal::CaptureStdout();
    {
        CPrintExecutionTime timer("Counted");
        // The value must be set while the timer is alive, because the destructor reads it.
        g_DebugCounter = 7; // the constructor cleared it
    }
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("DEBUG: Global counter = \nDEBUG: 7\nDEBUG: \n\n"));
}

TEST(ScopeTimer, LoggedReportIsAppendedToItsFile)
{
    {
        CLogExecutionTime first("Timing.log");
    }
    {
        CLogExecutionTime second("Timing.log");
    }
    {
        CLogExecutionTime nowhere("No such folder/Timing.log"); // cannot be opened: nothing
    }
    FILE* file = fopen("Timing.log", "r");
    ASSERT_NE(nullptr, file);
    char line[128];
    int lines = 0;
    while (fgets(line, sizeof(line), file)) {
        ++lines;
        EXPECT_NE(nullptr, strstr(line, " seconds\n")) << line;
    }
    fclose(file);
    // Two lines show that the second timer added to the file instead of replacing it, and that the
    // timer with the missing folder wrote nothing here.
    EXPECT_EQ(2, lines);
}
