/*
 * Counts heap allocations per thread between arm() and disarm() by replacing the global operator
 * new family and, outside sanitizer builds, the C allocation functions, which forward to the C
 * library's internal entry points. Every counted path goes through countOne, which adds one only
 * while the calling thread is armed. When malloc is replaced, allocate does not count for itself,
 * because its std::malloc call is already counted there; this keeps one allocation from counting
 * twice. The replacement operator delete forms release memory through std::free.
 */
#include "tests/realtime/AllocationCounter.h"
#include "tests/realtime/UnderSanitizer.h"

#include <cstdlib>
#include <new>

// The sanitizers intercept malloc themselves; there only operator new is counted.
#define BRIMBLECAST_COUNT_MALLOC (! BRIMBLECAST_UNDER_SANITIZER)

namespace
{
// Both are thread_local, so an allocation on another thread never enters the count of the thread
// that armed.
thread_local bool armed = false;
thread_local long count = 0;

void countOne() noexcept
{
    if (armed)
        ++count;
}

// A request for zero bytes asks malloc for 1 byte, so a zero-size new still gets a non-null block.
// Failure throws std::bad_alloc, which the nothrow forms turn into nullptr.
void* allocate (std::size_t size)
{
    if (! BRIMBLECAST_COUNT_MALLOC) // otherwise malloc counts it
        countOne();
    if (auto* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace AllocationCounter
{
// arm() clears the count, so each armed scope starts from zero. disarm() leaves the count as it is
// until the next arm().
void arm() noexcept { count = 0; armed = true; }
long disarm() noexcept { armed = false; return count; }
} // namespace AllocationCounter

#if BRIMBLECAST_COUNT_MALLOC
// JUCE's buffers allocate with std::malloc, not operator new: the C allocator is counted too, in
// front of the C library's own entry points.
extern "C"
{
// The replacements call these glibc internals rather than malloc, so that they do not call back
// into themselves.
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size)
{
    countOne();
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    countOne();
    return __libc_calloc (n, size);
}

void* realloc (void* p, std::size_t size)
{
    countOne();
    return __libc_realloc (p, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    countOne();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    countOne();
    // The alignment must be a power of two and at least pointer size. For example, 24 fails
    // because 24 & 23 is 16. A refused request has already been counted.
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return 22; // EINVAL
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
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
