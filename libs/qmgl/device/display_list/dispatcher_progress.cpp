#include "qmgl/device/display_list/dispatcher_progress.h"

#include <chrono>

namespace qmgl {

void CDispatcherProgress::Advance()
{
    // A read-modify-write reads the newest count: either it sees a waiter,
    // or the waiter's own increment comes after it and acquires the step.
    if (m_waiters.fetch_add(0, std::memory_order_acq_rel) == 0)
        return;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_serial.fetch_add(1, std::memory_order_relaxed);
    }
    m_advanced.notify_all();
}

bool CDispatcherProgress::WaitUntil(bool (*done)(void* argument), void* argument,
                                    const std::atomic<bool>* running, uint32_t limitMs)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    m_waiters.fetch_add(1, std::memory_order_acq_rel);
    bool finished = false;
    for (;;) {
        // The condition is looked at without the lock: it may take locks of
        // its own, which the caller may also hold around this wait.
        const uint32_t seen = m_serial.load(std::memory_order_relaxed);
        if (done(argument)) {
            finished = true;
            break;
        }
        // A dispatcher that has stopped will never get here.
        if (running != nullptr && !running->load(std::memory_order_acquire))
            break;
        if (m_sleepObserver != nullptr)
            m_sleepObserver(m_sleepArgument);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_advanced.wait_until(lock, limit,
                                   [&] { return m_serial.load(std::memory_order_relaxed) != seen; })) {
            lock.unlock();
            finished = done(argument);
            break;
        }
    }
    m_waiters.fetch_sub(1, std::memory_order_acq_rel);
    return finished;
}

}  // namespace qmgl
