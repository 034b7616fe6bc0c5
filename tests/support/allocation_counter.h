// Counts the calls of the global allocation functions by replacing them. Replacements are
// program-wide and may be defined only once, so one source file of a program includes this.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace nb::test {

inline std::atomic<long> g_allocations{0};

// Calls of operator new and new[] since the program started.
inline long AllocationCount() {
  return g_allocations.load();
}

}  // namespace nb::test

__attribute__((noinline)) void* operator new(std::size_t n) {
  ++nb::test::g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
__attribute__((noinline)) void* operator new[](std::size_t n) {
  return operator new(n);
}
__attribute__((noinline)) void operator delete(void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
