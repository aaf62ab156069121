#pragma once

#include <atomic>

/** Counts heap allocations made on the calling thread while a scope is armed. The test binary
    replaces the global operator new, which the loaded plug-in binaries resolve to as well. */
namespace AllocationCounter
{
void arm() noexcept;
long disarm() noexcept; // the allocations counted since arm()
} // namespace AllocationCounter
