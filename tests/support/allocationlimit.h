#pragma once

// Include in one source file of a test program: every `operator new` of the program
// larger than allocationLimit throws std::bad_alloc, as it would in a process whose
// address space is small, and is counted. The sanitizers' shadow memory rules out a real
// RLIMIT_AS in the tests' build, and a test of what a file's declared size makes a
// program allocate must not allocate gigabytes when it fails.
#include <atomic>
#include <cstdlib>
#include <new>

namespace allocation {

inline std::atomic<std::size_t> limit{std::size_t(64) << 20};
inline std::atomic<int> refused{0};

inline void *allocate(std::size_t size)
{
    if (size > limit.load()) {
        ++refused;
        throw std::bad_alloc();
    }
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

} // namespace allocation

void *operator new(std::size_t size)
{
    return allocation::allocate(size);
}

void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    try {
        return allocation::allocate(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void *p, const std::nothrow_t &) noexcept
{
    std::free(p);
}
