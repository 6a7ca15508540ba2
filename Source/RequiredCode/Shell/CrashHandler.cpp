/*
 * Turns a fatal signal into one line on standard output, an optional hook call and an immediate
 * exit. InstallCrashHandler routes the signals to HandleCrashSignal, which takes the arguments and
 * the hook from file-wide variables, so both count only if stored before the crash. The crash
 * count stops the handler repeating itself and the alarm stops it hanging.
 */
#include "CrashHandler.h"

#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace {

int s_ArgumentCount = 0;
char** s_Arguments = nullptr;
volatile sig_atomic_t s_CrashCount = 0;
CrashReleaseHook volatile s_ReleaseHook = nullptr;

// Seconds after which the handler gives up on its report and clean-up.
const unsigned int kCrashReportSeconds = 2;

void WriteAll(int descriptor, const char* text, size_t length)
{
    while (length > 0) {
        // A call may write only part of the text, so the loop resumes at the first unwritten byte;
        // an error drops the rest.
        const ssize_t written = write(descriptor, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

// "<program>: crashed with signal <n>\n", built without printf, which is not signal-safe.
void WriteCrashLine(int signalNumber)
{
    const char* program = s_Arguments && s_ArgumentCount > 0 && s_Arguments[0] ? s_Arguments[0] : "quillmark game";
    char number[16];
    char* end = number + sizeof number;
    char* p = end;
    unsigned int value = signalNumber < 0 ? 0u - unsigned(signalNumber) : unsigned(signalNumber);
    // Digits are filled in backwards from the end of the buffer: 11 stores its last 1 first, and 0
    // still gives one digit.
    do {
        *--p = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (signalNumber < 0)
        *--p = '-';
    WriteAll(STDOUT_FILENO, program, strlen(program));
    static const char kMiddle[] = ": crashed with signal ";
    WriteAll(STDOUT_FILENO, kMiddle, sizeof kMiddle - 1);
    WriteAll(STDOUT_FILENO, p, size_t(end - p));
    WriteAll(STDOUT_FILENO, "\n", 1);
}

void EndOnAlarm(int)
{
    _exit(42);
}

} // namespace

void StoreProgramArguments(int count, char** arguments)
{
    s_ArgumentCount = count;
    s_Arguments = arguments;
}

int GetProgramArgumentCount()
{
    return s_ArgumentCount;
}

char** GetProgramArguments()
{
    return s_Arguments;
}

void SetCrashReleaseHook(CrashReleaseHook hook)
{
    s_ReleaseHook = hook;
}

CrashReleaseHook GetCrashReleaseHook()
{
    return s_ReleaseHook;
}

void InstallCrashHandler()
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = HandleCrashSignal;
    sigemptyset(&action.sa_mask);
    // Not blocked while it runs: a fault inside the handler enters it again and ends at once.
    action.sa_flags = SA_NODEFER;
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGILL, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
}

void HandleCrashSignal(int signalNumber)
{
    // Counted before any other work, so a second entry exits without reporting or calling the hook
    // again.
    s_CrashCount = s_CrashCount + 1;
    if (s_CrashCount != 1)
        _exit(42);
    struct sigaction alarmAction;
    memset(&alarmAction, 0, sizeof alarmAction);
    alarmAction.sa_handler = EndOnAlarm;
    sigemptyset(&alarmAction.sa_mask);
    sigaction(SIGALRM, &alarmAction, nullptr);
    // Started before the first write and left running through the hook, so one limit covers both.
    alarm(kCrashReportSeconds);
    WriteCrashLine(signalNumber);
    if (const CrashReleaseHook hook = s_ReleaseHook)
        hook();
    _exit(42);
}
