// The built-in profiler's monitors: named monitors that time nested work per frame while
// profiling is on and keep 90 frames of history, and the scope that brackets work with one. The
// list of every monitor, the frame functions over all of them and the reporting scope timers sit
// above, with the collections (PerformanceMonitorList.h).
#pragma once

#include <stdint.h>

#include <atomic>

class CPerformanceMonitor;

// Process-wide profiler state. Main thread only, except the on/off flag, which every thread
// reads (atomically) before it looks at anything else.
struct CProfilerState {
    std::atomic<bool>    m_ProfilingOn;        // false at start-up; Start and Stop test this first
    int32_t              m_TimeAllCounter;     // 1: time every monitor; 0 and up: open selected monitors
    CPerformanceMonitor* m_pRunning;           // the innermost open monitor, null when none
    bool                 m_SwitchPending;      // an on/off order waits for the end of the frame
    bool                 m_SwitchValue;        // what the pending order asks for
    uint32_t             m_OverheadCorrection; // subtracted from every interval; kept at 0
};
extern CProfilerState g_ProfilerState;

inline bool IsProfilingOn() { return g_ProfilerState.m_ProfilingOn.load(std::memory_order_relaxed); }
// True on the thread that profiles: the thread that started the process (which runs the main
// loop). Monitors ignore every other thread.
bool IsProfilerThread();

// One static object per monitored activity, declared at file scope by its module; when
// constructed it chains itself for the monitor list, which takes it in on its next look. Start and Stop bracket the work and
// may nest (also recursively: only the outermost pair of a monitor measures).
class CPerformanceMonitor {
public:
    static const uint32_t kHistoryFrames = 90;

                    CPerformanceMonitor(const char* name, float targetTime = 0.0f);
                    CPerformanceMonitor(const char* name, int group, float targetTime);
                    ~CPerformanceMonitor();     // leaves the monitor list
                    CPerformanceMonitor(const CPerformanceMonitor&) = delete;
    CPerformanceMonitor& operator=(const CPerformanceMonitor&) = delete;

    // Main thread only in effect: called from any other thread (sound, loading) they do nothing,
    // so that monitors may sit in code every thread runs (file opens, string copies) without
    // their figures or the running chain being touched by two threads.
    void            Start()                 { if (IsProfilingOn() && IsProfilerThread()) StartTiming(); }
    void            Stop()                  { if (IsProfilingOn() && IsProfilerThread()) StopTiming(); }
    void            EndFrame();             // moves this frame's figures into the history
    void            ResetHistory();         // ends the frame, then empties the history

    const char*     GetName() const         { return m_Name; }
    int             GetGroup() const        { return m_Group; }
    float           GetTargetTime() const   { return m_TargetTime; }
    uint32_t        GetFrameInclusive() const { return m_FrameInclusive; }
    uint32_t        GetFrameExclusive() const { return m_FrameExclusive; }
    uint32_t        GetFrameCalls() const   { return m_FrameCalls; }
    int32_t         GetDepth() const        { return m_Depth; }
    uint32_t        GetHistoryCount() const { return m_HistoryCount; }
    uint64_t        GetExclusiveSum() const { return m_ExclusiveSum; }
    uint64_t        GetInclusiveSum() const { return m_InclusiveSum; }
    uint64_t        GetCallSum() const      { return m_CallSum; }
    // The entry 'age' frames back (0 = the last frame ended); age below GetHistoryCount.
    uint64_t        GetHistoryExclusive(uint32_t age) const { return m_ExclusiveHistory[HistoryIndex(age)]; }
    uint64_t        GetHistoryInclusive(uint32_t age) const { return m_InclusiveHistory[HistoryIndex(age)]; }
    uint64_t        GetHistoryCalls(uint32_t age) const     { return m_CallHistory[HistoryIndex(age)]; }
    bool            IsSelected() const      { return m_Selected; }
    void            SetWantedSelection(bool selected) { m_WantedSelection = selected; } // from the next frame end
    bool            GetWantedSelection() const { return m_WantedSelection; }

    // Adopts the wanted selection; true when the selection changed.
    bool            AdoptWantedSelection()
                    { bool changed = m_WantedSelection != m_Selected; m_Selected = m_WantedSelection; return changed; }

    // Monitors constructed since the monitor list last looked, in construction order; the
    // chain is handed over (and emptied) by the call. The list of every monitor takes them in.
    static CPerformanceMonitor* STakeNewMonitors();
    // Called with every monitor that goes; the monitor list sets it to let it go too.
    static void     (*s_pForgetMonitor)(CPerformanceMonitor* monitor);
    CPerformanceMonitor* GetNextNewMonitor() const { return m_pNextNew; }

private:
    void            Construct(const char* name, int group, float targetTime);
    void            StartTiming();
    void            StopTiming();
    uint32_t        HistoryIndex(uint32_t age) const
                    { return (m_HistoryNext + kHistoryFrames - 1 - age) % kHistoryFrames; }

    const char*     m_Name;             // the monitor's identity
    int32_t         m_Group;            // kept for displays; nothing groups by it
    int64_t         m_InclusiveStart;   // clock at the outermost Start; 0 when not running
    int64_t         m_ExclusiveStart;   // clock when own (exclusive) timing last resumed; 0 when paused
    uint32_t        m_FrameInclusive;   // this frame, microseconds including nested monitors
    uint32_t        m_FrameExclusive;   // this frame, microseconds without them
    uint32_t        m_FrameCalls;       // this frame, outermost calls
    int32_t         m_Depth;            // open Start calls; negative after an unmatched Stop
    CPerformanceMonitor* m_pParent;     // the monitor running when this one started
    uint32_t        m_HistoryCount;     // frames held, 0 to 90
    uint32_t        m_HistoryNext;      // next write position, 0 to 89
    uint64_t        m_ExclusiveHistory[kHistoryFrames];
    uint64_t        m_InclusiveHistory[kHistoryFrames];
    uint64_t        m_CallHistory[kHistoryFrames];
    uint64_t        m_ExclusiveSum;     // always the total of the stored entries
    uint64_t        m_InclusiveSum;
    uint64_t        m_CallSum;
    float           m_TargetTime;       // 1000.0 when constructed with 0; only orders reports
    bool            m_WantedSelection;  // adopted at the end of the frame
    bool            m_Selected;         // while any monitor is selected, only selected work is timed
    CPerformanceMonitor* m_pNextNew;    // the next monitor constructed after this one, until taken in
};

// Times the work of one scope with a monitor.
class CMonitorScope
{
public:
    explicit        CMonitorScope(CPerformanceMonitor& monitor) : m_Monitor(monitor) { m_Monitor.Start(); }
                    ~CMonitorScope() { m_Monitor.Stop(); }
                    CMonitorScope(const CMonitorScope&) = delete;
    CMonitorScope&  operator=(const CMonitorScope&) = delete;

private:
    CPerformanceMonitor& m_Monitor;
};

CPerformanceMonitor&     GetEverythingMonitor();   // "Everything": the whole frame
CPerformanceMonitor&     GetNothingMonitor();      // "Nothing"

// Gives the on/off order that the end of the next frame carries out (the debugging display's switch).
void RequestProfilingSwitch(bool on);

// Report order, heaviest first, for sorting a list of monitor pointers: -1 when the first
// monitor's load is larger, 1 when the second's is, 0 when equal.
int  ComparePerformanceMonitors(const void* a, const void* b);
void StoreClockFrequency(int64_t* frequency);       // 1000000 ticks per second

// ---- scope timers: the report is made when the timer goes out of scope ------------------------

// Process-wide debug counter: cleared by every scope timer, printed after a report when not 0.
extern int32_t g_DebugCounter;

class CCalcualteExecutionTime {
public:
                    CCalcualteExecutionTime();
    virtual         ~CCalcualteExecutionTime();
    virtual void    Report(uint64_t elapsedTicks) = 0;
    void            Finish();               // called by the derived destructors

protected:
    int64_t         m_StartTime;            // microsecond clock at construction
};
