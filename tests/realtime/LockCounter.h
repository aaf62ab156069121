#pragma once

/** Counts the mutexes the calling thread locks while a scope is armed. The test binary puts its
    own pthread_mutex_lock in front of the C library's; juce::CriticalSection and std::mutex lock
    through it. Not available under the sanitizers, which intercept the same functions. */
namespace LockCounter
{
bool isAvailable() noexcept;
void arm() noexcept;
long disarm() noexcept; // the locks counted since arm()
} // namespace LockCounter
