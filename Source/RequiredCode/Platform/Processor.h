#pragma once

// What the processor offers beyond the baseline the code is built for. Vector loops that have a
// wider form choose it at run time through these; the answer is read once.
inline bool ProcessorHasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool s_HasAvx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return s_HasAvx2;
#else
    return false;
#endif
}
