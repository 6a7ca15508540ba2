// What the engine's tests (and the thread tests) change for the whole process, put back around
// every test: the file system's data folder, archives and open hook, the translation table and the
// registered texts, the data build log, the object naming hooks and the profiler.
#include "DataBuildLog.h"
#include "FileSystem.h"
#include "LocalizedTextTable.h"
#include "ObjectNaming.h"
#include "PerformanceMonitorList.h"
#include "TestIsolation.h"

namespace {

void ResetEngineState()
{
    ResetFileSystem();
    g_LocalizedTextTable.Clear();
    g_LocalizedTextTable.SetLookupCallback(nullptr);
    g_bCheckLocalizationTokens = 1;
    RestoreRegisteredEnglish();
    ForgetDataBuildTracker();
    RemoveAllObjectHooks();
    ResetProfiler();
}

const bool s_Registered = TestIsolation::AddReset(ResetEngineState);

} // namespace
