/*
 * Counts pthread_mutex_lock and pthread_mutex_trylock calls per thread between arm() and disarm()
 * by defining both functions in this program. Each replacement adds one while the thread is armed,
 * then calls the next definition that dlsym(RTLD_NEXT) finds. Under a sanitizer the counter
 * compiles to stubs that report it as unavailable and always return zero.
 */
#include "tests/realtime/LockCounter.h"
#include "tests/realtime/UnderSanitizer.h"

#define BRIMBLECAST_COUNT_LOCKS (! BRIMBLECAST_UNDER_SANITIZER)

#if BRIMBLECAST_COUNT_LOCKS
#include <atomic>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local bool armed = false;
thread_local long count = 0;

using LockFunction = int (*) (pthread_mutex_t*);

// Looked up on first use without a guarded static, whose guard could itself lock.
std::atomic<LockFunction> realLock { nullptr };
std::atomic<LockFunction> realTryLock { nullptr };

// If two threads find the slot empty at once, each looks the function up and stores the same
// result.
LockFunction next (std::atomic<LockFunction>& slot, const char* name)
{
    auto f = slot.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        f = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
        slot.store (f, std::memory_order_release);
    }
    return f;
}
} // namespace

// Unlock is not intercepted, so a lock followed by its unlock counts once.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (armed)
        ++count;
    return next (realLock, "pthread_mutex_lock") (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (armed)
        ++count;
    return next (realTryLock, "pthread_mutex_trylock") (mutex);
}

namespace LockCounter
{
bool isAvailable() noexcept { return true; }
void arm() noexcept { count = 0; armed = true; }
long disarm() noexcept { armed = false; return count; }
} // namespace LockCounter
#else
namespace LockCounter
{
bool isAvailable() noexcept { return false; }
void arm() noexcept {}
long disarm() noexcept { return 0; }
} // namespace LockCounter
#endif
