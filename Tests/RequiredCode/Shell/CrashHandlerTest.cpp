// The crash handler in child processes: its report on standard output, the release step, status
// 42 on a first fault, on a fault inside the handler and when the clean-up hangs.
#include "CrashHandler.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct CChildResult
{
    int         m_Status = -1;      // exit status, or -1 when ended by a signal
    std::string m_Output;           // what it wrote on standard output
};

// Runs body in a child whose standard output comes back through a pipe.
CChildResult RunCrashingChild(void (*body)())
{
    int pipeEnds[2];
    EXPECT_EQ(0, pipe(pipeEnds));
    fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        body();
        _exit(0);
    }
    close(pipeEnds[1]);
    CChildResult result;
    char buffer[256];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        result.m_Output.append(buffer, size_t(n));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status))
        result.m_Status = WEXITSTATUS(status);
    return result;
}

char s_ProgramPath[] = "/opt/marlowind/marlowind";
char* s_Arguments[] = {s_ProgramPath, nullptr};

void ReleaseAndSay()
{
    write(STDOUT_FILENO, "released\n", 9);
}

TEST(CrashHandler, AFaultIsReportedWithTheProgramPathAndEndsWith42)
{
    const CChildResult result = RunCrashingChild([] {
        StoreProgramArguments(1, s_Arguments);
        SetCrashReleaseHook(ReleaseAndSay);
        InstallCrashHandler();
        raise(SIGSEGV);
    });
    EXPECT_EQ(42, result.m_Status);
    EXPECT_EQ("/opt/marlowind/marlowind: crashed with signal 11\nreleased\n", result.m_Output);
}

TEST(CrashHandler, WithoutArgumentsTheGameHasADefaultName)
{
    const CChildResult result = RunCrashingChild([] {
        StoreProgramArguments(0, nullptr);
        SetCrashReleaseHook(nullptr);
        InstallCrashHandler();
        raise(SIGBUS);
    });
    EXPECT_EQ(42, result.m_Status);
    EXPECT_EQ("quillmark game: crashed with signal " + std::to_string(SIGBUS) + "\n", result.m_Output);
}

TEST(CrashHandler, AFaultInsideTheCleanUpEndsAtOnceWith42)
{
    const CChildResult result = RunCrashingChild([] {
        StoreProgramArguments(1, s_Arguments);
        SetCrashReleaseHook([] { raise(SIGILL); });
        InstallCrashHandler();
        raise(SIGSEGV);
    });
    EXPECT_EQ(42, result.m_Status);
    EXPECT_EQ("/opt/marlowind/marlowind: crashed with signal 11\n", result.m_Output);
}

TEST(CrashHandler, ACleanUpThatHangsIsEndedByTheAlarm)
{
    const CChildResult result = RunCrashingChild([] {
        StoreProgramArguments(1, s_Arguments);
        SetCrashReleaseHook([] {
            for (;;)
                pause();
        });
        InstallCrashHandler();
        raise(SIGSEGV);
    });
    EXPECT_EQ(42, result.m_Status);
}

} // namespace
