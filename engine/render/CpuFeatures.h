// What the processor offers beyond the build's baseline, asked once.
#pragma once

#if defined(__x86_64__)
inline bool CpuHasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif
