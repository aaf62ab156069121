#pragma once

#include <atomic>

/** Counts heap allocations made on the calling thread while a scope is armed. The test binary
    replaces the global operator new and puts its own malloc, calloc, realloc and aligned
    allocations in front of the C library's, for the plug-in code linked into it. */
namespace AllocationCounter
{
void arm() noexcept;
long disarm() noexcept; // the allocations counted since arm()
} // namespace AllocationCounter
