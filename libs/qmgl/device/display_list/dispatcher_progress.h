// What the render thread's waits on the dispatcher sleep on: the dispatcher
// announces the steps it finishes that a waiter can be waiting for (a job
// replayed, its own stop), and a waiter sleeps until its condition holds, the
// dispatcher stops, or a time limit passes, without taking the core the
// dispatcher needs.
//
// Thread rules: Advance from the dispatcher thread; WaitUntil from any other
// thread. Announcing costs one load while nobody waits.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qmgl {

class CDispatcherProgress {
public:
    // Dispatcher side: a step is finished (the state it changed is stored).
    void Advance();

    // True once `done(argument)` holds; false when `running` (if not null)
    // reads false or `limitMs` milliseconds pass first.
    bool WaitUntil(bool (*done)(void* argument), void* argument, const std::atomic<bool>* running,
                   uint32_t limitMs);
    // Called by WaitUntil on the waiting thread each time it is about to
    // sleep (null: nobody). Set while no wait runs.
    void SetSleepObserver(void (*observer)(void* argument), void* argument)
    {
        m_sleepObserver = observer;
        m_sleepArgument = argument;
    }

private:
    // A waiter counts itself in before its look at the condition and the
    // dispatcher reads the count after storing its step, both by
    // read-modify-write: either the look sees the step or the dispatcher
    // sees the waiter and wakes it.
    std::atomic<uint32_t> m_waiters{0};
    // Announcements seen by waiters: bumped under the lock, so that a waiter
    // that read it before its look sleeps only until the next one.
    std::atomic<uint32_t> m_serial{0};
    std::mutex m_mutex;
    std::condition_variable m_advanced;
    void (*m_sleepObserver)(void* argument) = nullptr;
    void* m_sleepArgument = nullptr;
};

}  // namespace qmgl
