// The built-in profiler and the scope timers.
#include "PerformanceMonitor.h"

#include "Debug.h"

#include <stdio.h>
#include <string.h>

// Constant-initialised: valid before any monitor is constructed.
CProfilerState g_ProfilerState = {false, 1, nullptr, false, false, 0};
// Shared by the scope timers: construction zeroes it, and Finish prints it when it is nonzero.
int32_t g_DebugCounter = 0;

namespace {

const int64_t kClockFrequency = 1000000;

// Interval between two clock values as the low 32 bits of the microsecond clock give it.
inline uint32_t Interval(int64_t now, int64_t start)
{
    // Unsigned subtraction stays right when the low half wraps between the two reads: start
    // 0xFFFFFFFB and now 0x100000005 give 10 before the correction. Spans of 2^32 microseconds,
    // about 71 minutes, lose whole multiples of that.
    return (uint32_t)now - (uint32_t)start - g_ProfilerState.m_OverheadCorrection;
}

} // namespace

// ---- monitors ------------------------------------------------------------------------------

CPerformanceMonitor::CPerformanceMonitor(const char* name, float targetTime)
{
    Construct(name, 0, targetTime);
}

CPerformanceMonitor::CPerformanceMonitor(const char* name, int group, float targetTime)
{
    Construct(name, group, targetTime);
}

void CPerformanceMonitor::Construct(const char* name, int group, float targetTime)
{
    m_Name = name;
    m_Group = group;
    // Zero selects a default of 1000 calls per frame; MonitorLoad divides by this value.
    m_TargetTime = targetTime == 0.0f ? 1000.0f : targetTime;
    m_WantedSelection = false;
    m_Selected = false;
    m_pParent = nullptr;
    m_InclusiveStart = m_ExclusiveStart = 0;
    m_FrameInclusive = m_FrameExclusive = m_FrameCalls = 0;
    m_Depth = 0;
    m_HistoryCount = m_HistoryNext = 0;
    memset(m_ExclusiveHistory, 0, sizeof(m_ExclusiveHistory));
    memset(m_InclusiveHistory, 0, sizeof(m_InclusiveHistory));
    memset(m_CallHistory, 0, sizeof(m_CallHistory));
    m_ExclusiveSum = m_InclusiveSum = m_CallSum = 0;
    // The list keeps this pointer, so the monitor must stay at its address for as long as the list
    // is walked.
    GetPerformanceMonitorList().Add(this);
    EndFrame(); // a new monitor holds one empty frame
}

void CPerformanceMonitor::StartTiming()
{
    CProfilerState& state = g_ProfilerState;
    // Raised before the test below, so a selected monitor times itself and everything started
    // inside it, selected or not.
    if (m_Selected)
        ++state.m_TimeAllCounter;
    if (state.m_TimeAllCounter == 0)
        return;
    // Only the outermost of nested starts reads the clock and counts as a call; recursion merely
    // deepens m_Depth.
    if (m_Depth == 0) {
        const int64_t now = GetMicroseconds();
        m_InclusiveStart = m_ExclusiveStart = now;
        ++m_FrameCalls;
        CPerformanceMonitor* running = state.m_pRunning;
        // Pauses the enclosing monitor's exclusive time; a zero start marks it as paused. If A
        // runs from 100 to 200 and B inside it from 130 to 150, A gets 100 inclusive and 30 + 50 =
        // 80 exclusive, before any overhead correction.
        if (running && running->m_ExclusiveStart != 0) {
            running->m_FrameExclusive += Interval(now, running->m_ExclusiveStart);
            running->m_ExclusiveStart = 0;
        }
        m_pParent = running;
        state.m_pRunning = this;
    }
    ++m_Depth;
}

void CPerformanceMonitor::StopTiming()
{
    CProfilerState& state = g_ProfilerState;
    // The counter is tested first so that m_Depth drops only under the condition in which
    // StartTiming raises it.
    if (state.m_TimeAllCounter != 0 && --m_Depth == 0 && m_InclusiveStart != 0) {
        const int64_t now = GetMicroseconds();
        state.m_pRunning = m_pParent;
        m_FrameInclusive += Interval(now, m_InclusiveStart);
        if (m_ExclusiveStart != 0)
            m_FrameExclusive += Interval(now, m_ExclusiveStart);
        m_InclusiveStart = m_ExclusiveStart = 0;
        // The parent resumes at the same clock value at which this monitor ended, so no time falls
        // between them.
        if (m_pParent)
            m_pParent->m_ExclusiveStart = now;
    }
    // Lowered last, because the test above relies on this monitor's own increment.
    if (m_Selected)
        --state.m_TimeAllCounter;
}

// Moves the frame's totals into a ring of kHistoryFrames entries and keeps running sums, so
// averages need no walk over the history. Any measurement still open is dropped.
void CPerformanceMonitor::EndFrame()
{
    const uint32_t at = m_HistoryNext;
    // Once the ring is full, the next slot holds the oldest frame, which must leave the sums
    // before it is overwritten: a sum of 21 with 5 leaving and 8 entering becomes 24.
    if (m_HistoryCount == kHistoryFrames) {
        m_ExclusiveSum -= m_ExclusiveHistory[at];
        m_InclusiveSum -= m_InclusiveHistory[at];
        m_CallSum -= m_CallHistory[at];
    } else {
        ++m_HistoryCount;
    }
    m_ExclusiveHistory[at] = m_FrameExclusive;
    m_InclusiveHistory[at] = m_FrameInclusive;
    m_CallHistory[at] = m_FrameCalls;
    m_ExclusiveSum += m_FrameExclusive;
    m_InclusiveSum += m_FrameInclusive;
    m_CallSum += m_FrameCalls;
    m_HistoryNext = (at + 1) % kHistoryFrames;
    m_InclusiveStart = m_ExclusiveStart = 0;
    m_FrameInclusive = m_FrameExclusive = m_FrameCalls = 0;
    m_Depth = 0;
}

void CPerformanceMonitor::ResetHistory()
{
    // Clears the current frame's totals, starts and depth; the entry it stores is discarded by the
    // lines below, leaving a history count of 0.
    EndFrame();
    m_HistoryCount = m_HistoryNext = 0;
    memset(m_ExclusiveHistory, 0, sizeof(m_ExclusiveHistory));
    memset(m_InclusiveHistory, 0, sizeof(m_InclusiveHistory));
    memset(m_CallHistory, 0, sizeof(m_CallHistory));
    m_ExclusiveSum = m_InclusiveSum = m_CallSum = 0;
}

// ---- the list and the frame ----------------------------------------------------------------

const char* CPerformanceMonitorList::GetItemName(uint32_t index) const
{
    return index < m_Monitors.GetCount() ? m_Monitors.m_Data[index]->GetName() : nullptr;
}

CJString CPerformanceMonitorList::GetItemNameString(uint32_t index) const
{
    return CJString(GetItemName(index));
}

CPerformanceMonitorList& GetPerformanceMonitorList()
{
    // Built on first use, so monitors that are static objects elsewhere can register whatever the
    // initialisation order.
    static CPerformanceMonitorList s_List;
    return s_List;
}

CPerformanceMonitor& GetEverythingMonitor()
{
    static CPerformanceMonitor s_Everything("Everything");
    return s_Everything;
}

CPerformanceMonitor& GetNothingMonitor()
{
    static CPerformanceMonitor s_Nothing("Nothing");
    return s_Nothing;
}

// "Everything" is timed whatever the selection: the time-all counter is forced to 1 around it.
void BeginProfileFrame()
{
    CProfilerState& state = g_ProfilerState;
    const int32_t saved = state.m_TimeAllCounter;
    state.m_TimeAllCounter = 1;
    GetEverythingMonitor().Start();
    // Restored at once, so that monitors started within the frame follow the selection again.
    state.m_TimeAllCounter = saved;
}

void EndProfileFrame()
{
    CProfilerState& state = g_ProfilerState;
    const int32_t saved = state.m_TimeAllCounter;
    state.m_TimeAllCounter = 1;
    // Must precede UpdateProfileMonitors, whose EndFrame calls would discard the still open
    // whole-frame time.
    GetEverythingMonitor().Stop();
    state.m_TimeAllCounter = saved;
    UpdateProfileMonitors();
}

// Ends the frame of every monitor, adopts the wanted selections and a pending on/off order;
// after any change every history starts afresh, so averages never mix selections or periods.
void UpdateProfileMonitors()
{
    CProfilerState& state = g_ProfilerState;
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    bool changed = false;
    bool anySelected = false;
    if (state.m_ProfilingOn) {
        for (uint32_t i = 0; i < list.GetCount(); ++i) {
            CPerformanceMonitor* monitor = list.GetMonitor(i);
            monitor->EndFrame();
            if (monitor->GetWantedSelection() != monitor->IsSelected()) {
                // Adopted only here, after the frame has ended, so a start and stop within one
                // frame see the same selection and keep the time-all counter balanced.
                monitor->m_Selected = monitor->GetWantedSelection();
                changed = true;
            }
            anySelected = anySelected || monitor->IsSelected();
        }
        // Every frame has ended, so nothing is open any more.
        state.m_pRunning = nullptr;
    }
    // At 0, timing waits until a selected monitor starts; at 1, every monitor is timed. While
    // profiling is off the loop is skipped, so this gives 1.
    state.m_TimeAllCounter = anySelected ? 0 : 1;
    // Applied after the loop, so the frame just ended is handled under the old setting. After
    // switching on, wanted selections are adopted at the next update.
    if (state.m_SwitchPending) {
        state.m_SwitchPending = false;
        state.m_ProfilingOn = state.m_SwitchValue;
        changed = true;
    }
    if (changed) {
        for (uint32_t i = 0; i < list.GetCount(); ++i)
            list.GetMonitor(i)->ResetHistory();
        state.m_pRunning = nullptr;
    }
}

void ResetProfileMonitors()
{
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        list.GetMonitor(i)->ResetHistory();
}

void RequestProfilingSwitch(bool on)
{
    // Only records the order; UpdateProfileMonitors carries it out, and a later request before
    // then replaces this one.
    g_ProfilerState.m_SwitchPending = true;
    g_ProfilerState.m_SwitchValue = on;
}

namespace {

// (4 x exclusive + inclusive) relative to the whole frame, plus the calls per frame relative
// to the target. Empty sums count as 0 rather than dividing by zero.
double MonitorLoad(const CPerformanceMonitor& monitor)
{
    const uint64_t everything = GetEverythingMonitor().GetInclusiveSum();
    double load = 0.0;
    // With exclusive 2000, inclusive 6000 and a whole of 20000, this gives (8000 + 6000) / 20000 =
    // 0.7.
    if (everything != 0)
        load = (4.0 * (double)monitor.GetExclusiveSum() + (double)monitor.GetInclusiveSum()) / (double)everything;
    // 30 calls over 10 frames against a target of 1000 add 0.003.
    if (monitor.GetHistoryCount() != 0 && monitor.GetTargetTime() != 0.0f)
        load += ((double)monitor.GetCallSum() / monitor.GetHistoryCount()) / monitor.GetTargetTime();
    return load;
}

} // namespace

// Sorts the heaviest load first. The arguments point to array elements that are themselves monitor
// pointers, hence the double dereference.
int ComparePerformanceMonitors(const void* a, const void* b)
{
    const double loadA = MonitorLoad(**static_cast<CPerformanceMonitor* const*>(a));
    const double loadB = MonitorLoad(**static_cast<CPerformanceMonitor* const*>(b));
    if (loadA > loadB)
        return -1;
    if (loadB > loadA)
        return 1;
    return 0;
}

void StoreClockFrequency(int64_t* frequency)
{
    *frequency = kClockFrequency;
}

void FormatSeconds(uint64_t ticks, CJString& text)
{
    // Whole seconds and remainder are converted separately: 2500000 ticks give 2 + 0.5, printed as
    // "2.5 seconds". %g keeps six significant digits.
    const double seconds = (double)(ticks / kClockFrequency) + (double)(ticks % kClockFrequency) / (double)kClockFrequency;
    text.Format("%g seconds", seconds);
}

// ---- scope timers --------------------------------------------------------------------------

CCalcualteExecutionTime::CCalcualteExecutionTime() : m_StartTime(GetMicroseconds())
{
    // The counter is global, so a timer created inside another one's scope restarts the outer
    // count too.
    g_DebugCounter = 0;
}

// Does not call Finish: the derived part is already destroyed here, and its Report with it. Each
// derived destructor calls Finish itself.
CCalcualteExecutionTime::~CCalcualteExecutionTime()
{
}

void CCalcualteExecutionTime::Finish()
{
    Report((uint64_t)(GetMicroseconds() - m_StartTime));
    if (g_DebugCounter != 0) {
        char number[16];
        snprintf(number, sizeof(number), "%d", g_DebugCounter);
        DebugPrint("Global counter = ");
        DebugPrint(number);
        DebugPrint("\n");
    }
}

CPrintExecutionTime::CPrintExecutionTime(const char* name) : m_Name(name)
{
}

CPrintExecutionTime::~CPrintExecutionTime()
{
    Finish();
}

void CPrintExecutionTime::Report(uint64_t elapsedTicks)
{
    CJString seconds;
    FormatSeconds(elapsedTicks, seconds);
    DebugPrint(m_Name.GetText());
    DebugPrint(" took ");
    DebugPrint(seconds.GetText());
    DebugPrint(" to execute\n");
}

CLogExecutionTime::CLogExecutionTime(const char* fileName) : m_FileName(fileName)
{
}

CLogExecutionTime::~CLogExecutionTime()
{
    Finish();
}

void CLogExecutionTime::Report(uint64_t elapsedTicks)
{
    // Appends, so successive timings collect in one file; if it cannot be opened, the timing is
    // dropped silently.
    FILE* file = fopen(m_FileName.GetText(), "a");
    if (!file)
        return;
    CJString seconds;
    FormatSeconds(elapsedTicks, seconds);
    fprintf(file, "%s\n", seconds.GetText());
    fclose(file);
}

namespace {
// "Everything" and "Nothing" register before the program's entry like every other monitor.
struct CPerformanceMonitorStartup {
    CPerformanceMonitorStartup()
    {
        // Without these calls both monitors would join the list only when first asked for.
        GetEverythingMonitor();
        GetNothingMonitor();
    }
} s_PerformanceMonitorStartup;
} // namespace
