// The list of every monitor, the frame functions and the reporting scope timers.
#include "PerformanceMonitorList.h"

#include "Console.h"

#include <stdio.h>

namespace {

// Gathers performance monitors into one list, closes their frames once per main-loop pass, and
// turns timed ticks into text. Monitors queue themselves when constructed, and each look at the
// list first appends the queue. BeginProfileFrame and EndProfileFrame must pair up around a pass,
// since the second ends in UpdateProfileMonitors, the point where frames end and selections and
// on/off orders take effect. Both work on the shared g_ProfilerState. The scope timers below stand
// apart from the list and share only FormatSeconds with it.
const int64_t kClockFrequency = 1000000;

} // namespace

// ---- the list and the frame ----------------------------------------------------------------

void CPerformanceMonitorList::TakeInNewMonitors() const
{
    // Nothing here checks for duplicates, so a monitor handed over by two calls would be listed
    // twice.
    for (CPerformanceMonitor* monitor = CPerformanceMonitor::STakeNewMonitors(); monitor;) {
        CPerformanceMonitor* next = monitor->GetNextNewMonitor();
        m_Monitors.Add(monitor);
        monitor = next;
    }
}

const char* CPerformanceMonitorList::GetItemName(uint32_t index) const
{
    // Taking in comes before the bounds check, so the index of a monitor constructed a moment ago
    // is already valid.
    TakeInNewMonitors();
    return index < m_Monitors.GetCount() ? m_Monitors.m_Data[index]->GetName() : nullptr;
}

CJString CPerformanceMonitorList::GetItemNameString(uint32_t index) const
{
    return CJString(GetItemName(index));
}

namespace {

// A plain bool needs no destructor, so it can still be read after the list's owner has been
// destroyed at exit.
bool g_MonitorListGone = false;

class CMonitorListOwner
{
public:
    // m_List is built before this body runs, so the hook is set only once there is a list to
    // remove from.
    CMonitorListOwner()  { CPerformanceMonitor::s_pForgetMonitor = &Forget; }
    // The body runs before m_List is destroyed: the hook and the flag already turn late calls away
    // when the storage goes.
    ~CMonitorListOwner() { CPerformanceMonitor::s_pForgetMonitor = nullptr; g_MonitorListGone = true; }

    static void Forget(CPerformanceMonitor* monitor);

    CPerformanceMonitorList m_List;
};

CMonitorListOwner& GetMonitorListOwner()
{
    static CMonitorListOwner s_Owner;
    return s_Owner;
}

void CMonitorListOwner::Forget(CPerformanceMonitor* monitor)
{
    // Without this test a monitor destroyed after the owner would reach into a list that no longer
    // exists.
    if (g_MonitorListGone)
        return;
    CList<CPerformanceMonitor*>& monitors = GetMonitorListOwner().m_List.m_Monitors;
    // Walking from the end keeps the indices still to be visited valid after a removal.
    for (uint32_t i = monitors.GetCount(); i-- > 0;) {
        if (monitors[i] == monitor)
            monitors.RemoveAt(i);
    }
}

} // namespace

CPerformanceMonitorList& GetPerformanceMonitorList()
{
    CPerformanceMonitorList& list = GetMonitorListOwner().m_List;
    list.TakeInNewMonitors();
    return list;
}

void ResetProfiler()
{
    CProfilerState& state = g_ProfilerState;
    state.m_ProfilingOn = false;
    state.m_TimeAllCounter = 1;
    state.m_pRunning = nullptr;
    state.m_SwitchPending = false;
    state.m_SwitchValue = false;
    CPerformanceMonitorList& list = GetPerformanceMonitorList();
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        CPerformanceMonitor* monitor = list.GetMonitor(i);
        // The wanted selection only counts once adopted, hence the two calls. EndFrame follows
        // ResetHistory so that the fresh history holds its one empty frame.
        monitor->SetWantedSelection(false);
        monitor->AdoptWantedSelection();
        monitor->ResetHistory();
        monitor->EndFrame();
    }
}

// "Everything" is timed whatever the selection: the time-all counter is forced to 1 around it.
void BeginProfileFrame()
{
    CProfilerState& state = g_ProfilerState;
    const int32_t saved = state.m_TimeAllCounter;
    state.m_TimeAllCounter = 1;
    GetEverythingMonitor().Start();
    state.m_TimeAllCounter = saved;
}

void EndProfileFrame()
{
    CProfilerState& state = g_ProfilerState;
    const int32_t saved = state.m_TimeAllCounter;
    state.m_TimeAllCounter = 1;
    // The stop must come before UpdateProfileMonitors, which ends the frame this pass's time
    // belongs to.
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
    // With profiling off no frame ends and no selection is adopted; a selection wanted meanwhile
    // takes effect at the end of the first pass with profiling on.
    if (state.m_ProfilingOn) {
        for (uint32_t i = 0; i < list.GetCount(); ++i) {
            CPerformanceMonitor* monitor = list.GetMonitor(i);
            monitor->EndFrame();
            if (monitor->AdoptWantedSelection())
                changed = true;
            anySelected = anySelected || monitor->IsSelected();
        }
        // Every frame has ended, so nothing is open any more.
        state.m_pRunning = nullptr;
    }
    // Zero as soon as one monitor is selected, else 1, the same value ResetProfiler sets.
    state.m_TimeAllCounter = anySelected ? 0 : 1;
    // The order is carried out after the frames have ended, so profiling changes between passes
    // and not within one.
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

void FormatSeconds(uint64_t ticks, CJString& text)
{
    // Whole seconds and remainder are converted apart, which keeps the fraction exact for large
    // counts: 2500000 ticks give 2 + 0.5, printed as "2.5 seconds".
    const double seconds = (double)(ticks / kClockFrequency) + (double)(ticks % kClockFrequency) / (double)kClockFrequency;
    text.Format("%g seconds", seconds);
}

// ---- scope timers --------------------------------------------------------------------------

CPrintExecutionTime::CPrintExecutionTime(const char* name) : m_Name(name)
{
}

CPrintExecutionTime::~CPrintExecutionTime()
{
    // Called here and not left to the base destructor, where a virtual call would no longer reach
    // this class's Report and m_Name would be gone.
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
    // Append mode keeps the lines of earlier runs and creates the file when it does not exist.
    FILE* file = fopen(m_FileName.GetText(), "a");
    if (!file)
        return;
    CJString seconds;
    FormatSeconds(elapsedTicks, seconds);
    fprintf(file, "%s\n", seconds.GetText());
    fclose(file);
}

