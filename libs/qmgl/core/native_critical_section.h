// The lock under every engine critical section: recursive, as the engine's
// code relies on (a thread that holds it may enter it again).
#pragma once
#include <mutex>

#include "host/os/lock_life.h"

namespace qmgl {

class NativeCriticalSection {
public:
    NativeCriticalSection() = default;
    ~NativeCriticalSection() { host::os::EndLockLife(&m_mutex); }
    NativeCriticalSection(const NativeCriticalSection&) = delete;
    NativeCriticalSection& operator=(const NativeCriticalSection&) = delete;

    void Enter() { m_mutex.lock(); }
    bool TryEnter() { return m_mutex.try_lock(); }
    void Leave() { m_mutex.unlock(); }

    // BasicLockable, so std::lock_guard and std::condition_variable_any work.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a critical section for one scope.
class ScopedCriticalSection {
public:
    explicit ScopedCriticalSection(NativeCriticalSection& section) : m_section(section)
    {
        m_section.Enter();
    }
    ~ScopedCriticalSection() { m_section.Leave(); }
    ScopedCriticalSection(const ScopedCriticalSection&) = delete;
    ScopedCriticalSection& operator=(const ScopedCriticalSection&) = delete;

private:
    NativeCriticalSection& m_section;
};

}  // namespace qmgl
