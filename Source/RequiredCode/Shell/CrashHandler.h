// The program's arguments, kept for the crash report, and the handler of fatal signals: it
// reports the crash, lets go of devices the system would not take back by itself and ends the
// process with status 42. Only async-signal-safe calls are made inside it, and an alarm ends it
// even when standard output blocks.
#pragma once

void        StoreProgramArguments(int count, char** arguments);
int         GetProgramArgumentCount();
char**      GetProgramArguments();          // null when none were stored

// Installs HandleCrashSignal for SIGSEGV, SIGILL and SIGBUS. A fault inside the handler enters it
// again and ends the process at once.
void        InstallCrashHandler();
void        HandleCrashSignal(int signalNumber);

// A step the handler runs before ending the process; it must be async-signal-safe. The
// multi-mouse input installs its release here. Null removes it.
typedef void (*CrashReleaseHook)();
void        SetCrashReleaseHook(CrashReleaseHook hook);
CrashReleaseHook GetCrashReleaseHook();
