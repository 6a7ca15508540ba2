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

// AVX-512 with the byte and word instructions (BW), the narrower forms (VL) and the byte
// permutes (VBMI): the rows that work sixteen pixels a step need all four.
inline bool ProcessorHasAvx512()
{
#if defined(__x86_64__) || defined(__i386__)
    static const bool s_HasAvx512 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    }();
    return s_HasAvx512;
#else
    return false;
#endif
}
