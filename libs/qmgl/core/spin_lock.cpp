#include "qmgl/core/spin_lock.h"

#include <thread>

#include "host/os/clock.h"
#include "qmgl/core/engine_context.h"

namespace qmgl {
namespace {

// Tells the core a spin-wait is in progress (lets a sibling hyper-thread run).
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

void CSpinLock::Initialize(int32_t spinCount, int32_t sleepMilliseconds)
{
    m_spinCount = spinCount;
    m_sleepMilliseconds = sleepMilliseconds;
    m_lockWord.store(0, std::memory_order_release);
}

bool CSpinLock::TryOnce()
{
    // Read first so that waiters spin on a shared cache line, not on writes.
    if (m_lockWord.load(std::memory_order_relaxed) != 0)
        return false;
    int32_t expected = 0;
    return m_lockWord.compare_exchange_strong(expected, 1, std::memory_order_acquire,
                                              std::memory_order_relaxed);
}

void CSpinLock::Lock()
{
    if (m_spinCount < 0)
        LockSpinOnly();
    else
        LockWithBackoff();
}

void CSpinLock::LockWithBackoff()
{
    int32_t failures = 0;
    while (!TryOnce()) {
        if (++failures > m_spinCount) {
            Backoff();
            failures = 0;
        } else {
            CpuRelax();
        }
    }
}

void CSpinLock::LockSpinOnly()
{
    while (!TryOnce())
        CpuRelax();
}

bool CSpinLock::TryLockFor(double seconds)
{
    const int64_t start = GetTimerTicks();
    const double rate = static_cast<double>(GetTimerTickRate());
    for (;;) {
        if (TryOnce())
            return true;
        const double elapsed = static_cast<double>(GetTimerTicks() - start) / rate;
        if (elapsed >= seconds)
            return false;
        CpuRelax();
    }
}

void CSpinLock::Unlock()
{
    m_lockWord.store(0, std::memory_order_release);
}

void CSpinLock::Backoff() const
{
    // A zero sleep still gives the processor away, so that the holder can run.
    if (m_sleepMilliseconds > 0)
        host::os::SleepMilliseconds(static_cast<uint32_t>(m_sleepMilliseconds));
    else
        std::this_thread::yield();
}

}  // namespace qmgl
