#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quendril
{
/** Listeners called in the order they were added.

    A listener added during a call pass is first called in the next pass; one removed during a
    pass (by a callback, on the same thread) is not called after its removal. Nested passes, from
    a callback that triggers the list again, follow the same rules. Calling never allocates;
    adding may. Not thread-safe: the owner serialises every use with a lock of its own. */
template <typename ListenerType>
class OrderedListenerList
{
public:
    OrderedListenerList() = default;
    OrderedListenerList (const OrderedListenerList&) = delete;
    OrderedListenerList& operator= (const OrderedListenerList&) = delete;

    /** Does nothing for null or for a listener already in the list. */
    void add (ListenerType* listener)
    {
        if (listener != nullptr && ! contains (listener))
            listeners.push_back (listener);
    }

    void remove (ListenerType* listener)
    {
        const auto found = std::find (listeners.begin(), listeners.end(), listener);

        if (found == listeners.end())
            return;

        const auto index = (size_t) (found - listeners.begin());
        listeners.erase (found);

        for (auto* pass = activePasses; pass != nullptr; pass = pass->outer)
        {
            if (index < pass->next)
                --pass->next;

            if (index < pass->end)
                --pass->end;
        }
    }

    bool contains (ListenerType* listener) const
    {
        return std::find (listeners.begin(), listeners.end(), listener) != listeners.end();
    }

    size_t size() const noexcept { return listeners.size(); }

    template <typename Callback>
    void call (Callback&& callback)
    {
        Pass pass { 0, listeners.size(), activePasses };
        activePasses = &pass;

        struct Unlink
        {
            OrderedListenerList& list;
            Pass& pass;
            ~Unlink() { list.activePasses = pass.outer; }
        } unlink { *this, pass };

        while (pass.next < pass.end)
            callback (*listeners[pass.next++]);
    }

private:
    // One per call pass in progress on the stack; removals shift the positions still to come.
    struct Pass
    {
        size_t next;
        size_t end;
        Pass* outer;
    };

    std::vector<ListenerType*> listeners;
    Pass* activePasses = nullptr;
};
} // namespace quendril
