// What the foundation's tests change for the whole process, put back around every test.
#include "PerformanceMonitorList.h"
#include "TestIsolation.h"

namespace {

const bool s_Registered = TestIsolation::AddReset([] { ResetProfiler(); });

} // namespace
