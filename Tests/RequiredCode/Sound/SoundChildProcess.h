// OpenAL Soft reads its configuration once per process, so a test that needs another driver runs
// one of this binary's own disabled tests in a child process with its environment changed.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace SoundChildProcess {

struct SResult
{
    int         m_Status = -1;          // the exit status, -1 when it did not exit normally
    std::string m_Errors;               // its standard error
};

// Runs "<this binary> --gtest_filter=<test> --gtest_also_run_disabled_tests" with the variables
// set (or replaced) in its environment; standard output is dropped.
inline SResult RunTest(const std::string& test, const std::vector<std::pair<std::string, std::string>>& variables)
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    SResult result;
    if (length <= 0)
        return result;
    self[length] = 0;
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const auto& v : variables)
            if (strncmp(*e, (v.first + "=").c_str(), v.first.size() + 1) == 0)
                replaced = true;
        if (!replaced)
            environment.push_back(*e);
    }
    for (const auto& v : variables)
        environment.push_back(v.first + "=" + v.second);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self, &filter[0], &disabled[0], nullptr};

    const std::string errorsPath = "ChildErrors.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        result.m_Status = WEXITSTATUS(status);
    std::ifstream errors(errorsPath);
    std::stringstream text;
    text << errors.rdbuf();
    result.m_Errors = text.str();
    return result;
}

// Whether this process is such a child (the parent sets the variable).
inline bool IsChild()
{
    const char* value = getenv("MARLOWIND_SOUND_CHILD");
    return value && *value;
}

} // namespace SoundChildProcess
