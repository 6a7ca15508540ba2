// A disk that takes no more bytes, as a full one does, for as long as the object lives: every
// write of a file fails (the size limit of the process is 0, its signal ignored). A file put where
// a folder should be no longer does for this: the settings store sets it aside and writes again,
// and a folder the user may not write binds no test run as root.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

class CFullDisk
{
public:
    CFullDisk()
    {
        EXPECT_EQ(0, getrlimit(RLIMIT_FSIZE, &m_Limit));
        m_Signal = signal(SIGXFSZ, SIG_IGN);
        struct rlimit none = m_Limit;
        none.rlim_cur = 0;
        EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &none));
    }
    ~CFullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &m_Limit);
        signal(SIGXFSZ, m_Signal);
    }
    CFullDisk(const CFullDisk&) = delete;
    CFullDisk& operator=(const CFullDisk&) = delete;

private:
    struct rlimit m_Limit;
    void        (*m_Signal)(int);
};
