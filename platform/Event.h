// Events for handing work between threads: auto-reset events release one wait
// and clear themselves, manual-reset events stay set until Reset. A thread can
// wait for the first of several events.
//
// All events share one lock and one condition variable, so a wait for several
// events needs no registration with each of them. Events are shared through
// std::shared_ptr: whoever closes an event (Close) only marks it closed, and
// the object lives on while a sound buffer or a waiter still holds it.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>

namespace platform {

class Event {
public:
    enum class ResetMode { Automatic, Manual };

    explicit Event(ResetMode reset, bool initiallySet = false);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    static std::shared_ptr<Event> Create(ResetMode reset, bool initiallySet = false) {
        return std::make_shared<Event>(reset, initiallySet);
    }

    // Sets the event and wakes the waiters. A closed event stays unset.
    void Set();
    void Reset();
    bool IsSet() const;

    // Marks the event closed: it never becomes set again and wakes nobody.
    void Close();
    bool IsClosed() const;

    // Waits until the event has been taken: it is no longer set and either a
    // thread is waiting on it again or it has been closed. False on timeout.
    // The null sound output uses this to run the streaming code step by step.
    bool WaitUntilTaken(std::chrono::milliseconds timeout) const;

private:
    friend int WaitForAnyEvent(Event* const* events, size_t count,
                               std::chrono::milliseconds timeout);
    const bool m_manual;
    bool m_set;
    bool m_closed = false;
    int m_waiters = 0;
};

constexpr int kWaitTimeout = -1;
constexpr std::chrono::milliseconds kWaitForever{-1};

// Waits until one of the events is set and returns its index (the lowest
// index when several are set); an auto-reset event is cleared by the wait
// that takes it. kWaitTimeout when the timeout passes first (a negative
// timeout waits without limit). Null entries are skipped.
int WaitForAnyEvent(Event* const* events, size_t count,
                    std::chrono::milliseconds timeout = kWaitForever);

} // namespace platform
