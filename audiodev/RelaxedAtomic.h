#pragma once
// A reading the audio thread writes and the editor polls from another thread.

#include <atomic>

namespace AudioDev
{
// Each reading is one value and the readers need no ordering with other readings,
// so relaxed loads and stores are enough: on the platforms we ship they are plain
// moves. Unlike std::atomic it copies, so the units holding it stay value types.
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must never wait on a reading");

    RelaxedAtomic (T initial = T {}) noexcept : stored (initial) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept : stored (other.load()) {}
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept { store (other.load()); return *this; }
    RelaxedAtomic& operator= (T value) noexcept { store (value); return *this; }

    T load() const noexcept { return stored.load (std::memory_order_relaxed); }
    void store (T value) noexcept { stored.store (value, std::memory_order_relaxed); }
    operator T() const noexcept { return load(); }

private:
    std::atomic<T> stored;
};
} // namespace AudioDev
