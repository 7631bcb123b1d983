#pragma once
// Counts the program's heap allocations through operator new, for benchmarks that report
// allocations per frame. Include it in the one source file of a benchmark program.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {
inline std::size_t g_allocations = 0;
} // namespace bench

__attribute__((noinline)) void* operator new(std::size_t n) {
    ++bench::g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
