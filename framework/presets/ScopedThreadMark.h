#pragma once

#include <atomic>
#include <thread>

namespace quendril
{
/** Marks the calling thread as inside an operation for the lifetime of this object, so callbacks
    the operation sets off on the same thread can tell; another thread never sees itself marked. */
class ScopedThreadMark
{
public:
    explicit ScopedThreadMark (std::atomic<std::thread::id>& markToSet)
        : mark (markToSet), previous (mark.exchange (std::this_thread::get_id()))
    {
    }

    ~ScopedThreadMark() { mark = previous; }

    static bool isCurrentThread (const std::atomic<std::thread::id>& mark)
    {
        return mark.load() == std::this_thread::get_id();
    }

    ScopedThreadMark (const ScopedThreadMark&) = delete;
    ScopedThreadMark& operator= (const ScopedThreadMark&) = delete;

private:
    std::atomic<std::thread::id>& mark;
    const std::thread::id previous;
};
} // namespace quendril
