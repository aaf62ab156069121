/*
 * Replaces the plain and nothrow forms of global new and new[] with one malloc-based allocator
 * that counts calls made on the current thread between arm and disarm. Counters are thread_local,
 * so other threads' allocations never count. The four delete forms release with free to pair with
 * malloc.
 */
#include "tests/host/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
thread_local long count = 0;

void* allocate (std::size_t size)
{
    if (armed)
        ++count;
    // A zero-byte request asks malloc for one byte, since malloc(0) may return null, which would
    // throw here.
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace AllocationCounter
{
void arm() noexcept { count = 0; armed = true; }
long disarm() noexcept { armed = false; return count; }
} // namespace AllocationCounter

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn the bad_alloc from allocate into a null result.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
