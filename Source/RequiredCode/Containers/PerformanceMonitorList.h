// The list of every performance monitor as displays see it, the frame functions that run over all
// monitors, and the scope timers that report their time as text.
#pragma once

#include "JString.h"
#include "List.h"
#include "PerformanceMonitor.h"
#include "VirtualArray.h"

#include <stdint.h>

// Every monitor in construction order, seen by displays as a list of named items. A
// function-local static; every look at it first takes in the monitors constructed since the last.
class CPerformanceMonitorList : public CSimpleVirtualArray {
public:
    uint32_t             GetCount() override      { TakeInNewMonitors(); return m_Monitors.GetCount(); }
    const char*          GetName(uint32_t index) override         { return GetItemName(index); }
    CJString             GetNameString(uint32_t index) override   { return GetItemNameString(index); }

    CPerformanceMonitor* GetMonitor(uint32_t index) const { TakeInNewMonitors(); return m_Monitors.m_Data[index]; }
    const char*          GetItemName(uint32_t index) const;          // null past the end
    CJString             GetItemNameString(uint32_t index) const;    // empty past the end
    void                 Add(CPerformanceMonitor* monitor) { m_Monitors.Add(monitor); }
    // Appends the monitors constructed since the last look, in construction order.
    void                 TakeInNewMonitors() const;

    mutable CList<CPerformanceMonitor*> m_Monitors;
};

CPerformanceMonitorList& GetPerformanceMonitorList();

void BeginProfileFrame();       // main loop, start of each pass
void EndProfileFrame();         // main loop, end of each pass; runs UpdateProfileMonitors
void UpdateProfileMonitors();
void ResetProfileMonitors();
// Back to the state at start-up: profiling off, no order pending, nothing open or selected, and
// every monitor holding one empty frame. Test runs call it between tests; the game never does.
void ResetProfiler();
void FormatSeconds(uint64_t ticks, CJString& text); // "%g seconds"

class CPrintExecutionTime : public CCalcualteExecutionTime {
public:
    explicit        CPrintExecutionTime(const char* name);
                    ~CPrintExecutionTime() override;
    void            Report(uint64_t elapsedTicks) override;

private:
    CJString        m_Name;                 // printed before " took "
};

class CLogExecutionTime : public CCalcualteExecutionTime {
public:
    explicit        CLogExecutionTime(const char* fileName);
                    ~CLogExecutionTime() override;
    void            Report(uint64_t elapsedTicks) override;

private:
    CJString        m_FileName;             // appended to; nothing when it cannot be opened
};
