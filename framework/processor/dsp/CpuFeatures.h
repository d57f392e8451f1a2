#pragma once

namespace zell
{
// Whether the processor and the operating system run AVX2 and FMA instructions. The plug-in is built for
// every x86-64 processor; its busiest loops have a second form for these, chosen here at run time.
inline bool cpuHasAvx2AndFma() noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static const bool available = []
    {
        // Harmless after the library's own start-up, needed should this run before it.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
    }();
    return available;
#else
    return false;
#endif
}
} // namespace zell
