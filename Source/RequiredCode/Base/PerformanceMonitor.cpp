// The built-in profiler's monitors.
#include "PerformanceMonitor.h"

#include "Console.h"
#include "Debug.h"

#include <pthread.h>
#include <stdio.h>
#include <string.h>

// Constant-initialised: valid before any monitor is constructed.
CProfilerState g_ProfilerState = {false, 1, nullptr, false, false, 0};
int32_t g_DebugCounter = 0;

namespace {

const int64_t kClockFrequency = 1000000;

// Interval between two clock values as the low 32 bits of the microsecond clock give it.
inline uint32_t Interval(int64_t now, int64_t start)
{
    return (uint32_t)now - (uint32_t)start - g_ProfilerState.m_OverheadCorrection;
}

// Monitors constructed and not yet taken in by the monitor list. Constant-initialised, so
// monitors constructed by any static initialiser find it ready.
CPerformanceMonitor*  g_pFirstNewMonitor = nullptr;
CPerformanceMonitor** g_ppNewMonitorTail = &g_pFirstNewMonitor;

} // namespace

// The thread that ran the static initialisers, which is the process's first thread.
namespace {

const pthread_t g_ProfilerThread = pthread_self();

} // namespace

bool IsProfilerThread()
{
    return pthread_equal(pthread_self(), g_ProfilerThread) != 0;
}

// ---- monitors ------------------------------------------------------------------------------

CPerformanceMonitor::CPerformanceMonitor(const char* name, float targetTime)
{
    Construct(name, 0, targetTime);
}

CPerformanceMonitor::CPerformanceMonitor(const char* name, int group, float targetTime)
{
    Construct(name, group, targetTime);
}

void (*CPerformanceMonitor::s_pForgetMonitor)(CPerformanceMonitor* monitor) = nullptr;

// A monitor that goes (one made for a while by a test or a tool) leaves the chain of new
// monitors or, once taken in, the monitor list, so that no frame end reaches it.
CPerformanceMonitor::~CPerformanceMonitor()
{
    for (CPerformanceMonitor** link = &g_pFirstNewMonitor; *link; link = &(*link)->m_pNextNew) {
        if (*link == this) {
            *link = m_pNextNew;
            if (g_ppNewMonitorTail == &m_pNextNew)
                g_ppNewMonitorTail = link;
            break;
        }
    }
    if (s_pForgetMonitor)
        s_pForgetMonitor(this);
    if (g_ProfilerState.m_pRunning == this)
        g_ProfilerState.m_pRunning = m_pParent;
}

void CPerformanceMonitor::Construct(const char* name, int group, float targetTime)
{
    m_Name = name;
    m_Group = group;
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
    m_pNextNew = nullptr;
    *g_ppNewMonitorTail = this;
    g_ppNewMonitorTail = &m_pNextNew;
    EndFrame(); // a new monitor holds one empty frame
}

// Every thread looks (through the monitor list); with nothing new it only reads, so that
// threads other than the main one never write here.
CPerformanceMonitor* CPerformanceMonitor::STakeNewMonitors()
{
    CPerformanceMonitor* first = g_pFirstNewMonitor;
    if (!first)
        return nullptr;
    g_pFirstNewMonitor = nullptr;
    g_ppNewMonitorTail = &g_pFirstNewMonitor;
    return first;
}

void CPerformanceMonitor::StartTiming()
{
    CProfilerState& state = g_ProfilerState;
    if (m_Selected)
        ++state.m_TimeAllCounter;
    if (state.m_TimeAllCounter == 0)
        return;
    if (m_Depth == 0) {
        const int64_t now = GetMicroseconds();
        m_InclusiveStart = m_ExclusiveStart = now;
        ++m_FrameCalls;
        CPerformanceMonitor* running = state.m_pRunning;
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
    if (state.m_TimeAllCounter != 0 && --m_Depth == 0 && m_InclusiveStart != 0) {
        const int64_t now = GetMicroseconds();
        state.m_pRunning = m_pParent;
        m_FrameInclusive += Interval(now, m_InclusiveStart);
        if (m_ExclusiveStart != 0)
            m_FrameExclusive += Interval(now, m_ExclusiveStart);
        m_InclusiveStart = m_ExclusiveStart = 0;
        if (m_pParent)
            m_pParent->m_ExclusiveStart = now;
    }
    if (m_Selected)
        --state.m_TimeAllCounter;
}

void CPerformanceMonitor::EndFrame()
{
    const uint32_t at = m_HistoryNext;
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
    EndFrame();
    m_HistoryCount = m_HistoryNext = 0;
    memset(m_ExclusiveHistory, 0, sizeof(m_ExclusiveHistory));
    memset(m_InclusiveHistory, 0, sizeof(m_InclusiveHistory));
    memset(m_CallHistory, 0, sizeof(m_CallHistory));
    m_ExclusiveSum = m_InclusiveSum = m_CallSum = 0;
}

// ---- the frame ----------------------------------------------------------------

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

void RequestProfilingSwitch(bool on)
{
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
    if (everything != 0)
        load = (4.0 * (double)monitor.GetExclusiveSum() + (double)monitor.GetInclusiveSum()) / (double)everything;
    if (monitor.GetHistoryCount() != 0 && monitor.GetTargetTime() != 0.0f)
        load += ((double)monitor.GetCallSum() / monitor.GetHistoryCount()) / monitor.GetTargetTime();
    return load;
}

} // namespace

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

// ---- scope timers --------------------------------------------------------------------------

CCalcualteExecutionTime::CCalcualteExecutionTime() : m_StartTime(GetMicroseconds())
{
    g_DebugCounter = 0;
}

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

namespace {
// "Everything" and "Nothing" register before the program's entry like every other monitor.
struct CPerformanceMonitorStartup {
    CPerformanceMonitorStartup()
    {
        GetEverythingMonitor();
        GetNothingMonitor();
    }
} s_PerformanceMonitorStartup;
} // namespace
