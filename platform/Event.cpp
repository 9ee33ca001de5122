/*
 * Signals threads through flags that all sit under one mutex. Set raises a flag and wakes the
 * sleepers of WaitForAnyEvent, each of which rescans its own list and, for an auto-reset event,
 * clears the flag it takes. WaitForAnyEvent in turn announces when it is about to sleep, and
 * WaitUntilTaken listens for that to learn that the last signal was consumed.
 */
#include "platform/Event.h"

#include <condition_variable>
#include <mutex>

namespace platform {
namespace {

// One lock for every event: a wait for several events sleeps on one condition.
std::mutex& EventLock() {
    static std::mutex lock;
    return lock;
}

// Woken when an event is set or closed: the waiters of WaitForAnyEvent.
std::condition_variable& EventChanged() {
    static std::condition_variable changed;
    return changed;
}

// Woken when a waiter starts waiting or an event is closed: WaitUntilTaken.
std::condition_variable& WaiterChanged() {
    static std::condition_variable changed;
    return changed;
}

} // namespace

Event::Event(ResetMode reset, bool initiallySet)
    : m_manual(reset == ResetMode::Manual), m_set(initiallySet) {}

void Event::Set() {
    {
        std::lock_guard<std::mutex> guard(EventLock());
        if (m_closed)
            return;
        m_set = true;
    }
    // Sleepers on different events share this condition, so notify_one could pick a thread that
    // waits for something else and the signal would go unnoticed.
    EventChanged().notify_all();
}

void Event::Reset() {
    std::lock_guard<std::mutex> guard(EventLock());
    m_set = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> guard(EventLock());
    return m_set;
}

void Event::Close() {
    {
        std::lock_guard<std::mutex> guard(EventLock());
        m_closed = true;
        m_set = false;
    }
    EventChanged().notify_all();
    WaiterChanged().notify_all();
}

bool Event::IsClosed() const {
    std::lock_guard<std::mutex> guard(EventLock());
    return m_closed;
}

bool Event::WaitUntilTaken(std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(EventLock());
    return WaiterChanged().wait_for(lock, timeout,
                                    [this] { return m_closed || (!m_set && m_waiters > 0); });
}

int WaitForAnyEvent(Event* const* events, size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(EventLock());
    // Fixed once, so that wake-ups meant for other events do not stretch the timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (size_t i = 0; i < count; ++i) {
            Event* event = events[i];
            if (event != nullptr && event->m_set) {
                if (!event->m_manual)
                    event->m_set = false;
                return static_cast<int>(i);
            }
        }
        // Counted only after the scan found nothing set, under the same lock, so WaitUntilTaken
        // cannot mistake a pending signal for a taken one. An event listed twice is counted twice
        // and taken off twice.
        for (size_t i = 0; i < count; ++i)
            if (events[i] != nullptr)
                ++events[i]->m_waiters;
        WaiterChanged().notify_all();
        bool timedOut = false;
        if (timeout.count() < 0)
            EventChanged().wait(lock);
        else
            timedOut = EventChanged().wait_until(lock, deadline) == std::cv_status::timeout;
        for (size_t i = 0; i < count; ++i)
            if (events[i] != nullptr)
                --events[i]->m_waiters;
        // An event may be set between the timeout and the moment the lock is held again; this last
        // scan takes it instead of reporting a timeout.
        if (timedOut) {
            for (size_t i = 0; i < count; ++i)
                if (events[i] != nullptr && events[i]->m_set) {
                    if (!events[i]->m_manual)
                        events[i]->m_set = false;
                    return static_cast<int>(i);
                }
            return kWaitTimeout;
        }
    }
}

} // namespace platform
