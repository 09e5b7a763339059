#include "qmgl/core/native_semaphore.h"

#include <chrono>

#include "host/os/word_wait.h"
#include "qmgl/core/spin_wait.h"

namespace qmgl {

NativeSemaphore::NativeSemaphore(int32_t initialCount, int32_t maximumCount)
    : m_count(initialCount),
      m_maximum(initialCount >= 0 && maximumCount > 0 && initialCount <= maximumCount
                    ? maximumCount
                    : 0)
{
}

bool NativeSemaphore::TryTake()
{
    int32_t count = m_count.load();
    while (count > 0) {
        if (m_count.compare_exchange_weak(count, count - 1))
            return true;
    }
    return false;
}

int32_t NativeSemaphore::TakeUpTo(int32_t count)
{
    int32_t current = m_count.load();
    while (count > 0 && current > 0) {
        const int32_t take = count < current ? count : current;
        if (m_count.compare_exchange_weak(current, current - take))
            return take;
    }
    return 0;
}

bool NativeSemaphore::Release(int32_t count)
{
    if (!IsValid() || count <= 0 || count > m_maximum)
        return false;
    // A first exchange that guesses no units are left (the waiters take
    // them as they come) takes the line for writing in one trip, where a
    // load would bring it over for reading and the exchange take it again.
    int32_t current = 0;
    while (!m_count.compare_exchange_weak(current, current + count)) {
        if (count > m_maximum - current)
            return false;
    }
    if (m_sleepers.load() == 0 && m_countSleepers.load() == 0)
        return true;
    // Wake as many as there are new units that no poller takes (units
    // beyond the pollers, counting those of earlier releases): the others
    // would only find them taken and sleep again.
    const int32_t beyond = current + count - m_pollers.load();
    Wake(beyond < count ? beyond : count);
    return true;
}

void NativeSemaphore::Wake(int32_t count)
{
    if (count <= 0)
        return;
    // One call wakes as many as asked; on the condition, waking every
    // sleeper is one call, and a wake at a time makes the caller wait, each
    // time, for the thread it woke before to leave its wait.
    ClaimSleepers(count);
    const int32_t sleepers = m_sleepers.load();
    if (sleepers == 0)
        return;
    // Taking the lock orders the wake after a sleeper's last try, which it
    // makes holding the lock.
    { std::lock_guard<std::mutex> guard(m_mutex); }
    m_wakes.fetch_add(1, std::memory_order_relaxed);
    if (count >= sleepers) {
        m_available.notify_all();
        return;
    }
    for (int32_t i = 0; i < count; ++i)
        m_available.notify_one();
}

int32_t NativeSemaphore::ClaimSleepers(int32_t count)
{
    int32_t registered = m_countSleepers.load();
    int32_t claimed = 0;
    do {
        claimed = count < registered ? count : registered;
        if (claimed <= 0)
            return 0;
    } while (!m_countSleepers.compare_exchange_weak(registered, registered - claimed));
    // Each claimed sleeper is owed a signal: added before the wake, so that
    // a sleeper on its way to the word finds it there and does not sleep.
    m_signals.fetch_add(claimed);
    m_wakes.fetch_add(1, std::memory_order_relaxed);
    host::os::WakeOnWord(m_signals, claimed);
    return claimed;
}

void NativeSemaphore::TakeSignal()
{
    for (;;) {
        int32_t signals = m_signals.load();
        while (signals > 0) {
            if (m_signals.compare_exchange_weak(signals, signals - 1))
                return;
        }
        // Returns at once when a signal came after the look.
        host::os::WaitOnWord(m_signals, 0);
    }
}

void NativeSemaphore::LeaveUnclaimed()
{
    int32_t registered = m_countSleepers.load();
    while (registered > 0) {
        if (m_countSleepers.compare_exchange_weak(registered, registered - 1))
            return;
    }
    // Every registered sleeper was claimed, this one among them: the release
    // that claimed it adds its signal right after the claim, and this thread
    // takes one so that the signals stay as many as the claimed sleepers.
    TakeSignal();
}

bool NativeSemaphore::TryWaitPolling(int64_t spinNanoseconds, int32_t maximumPollers)
{
    if (TryTake())
        return true;
    bool taken = false;
    if (m_pollers.fetch_add(1) < maximumPollers)
        taken = SpinUntil([this] { return TryTake(); }, spinNanoseconds);
    m_pollers.fetch_sub(1);
    // Looked at after the count went down, so that no release counts this
    // thread after these looks. One that did left its units to the pollers:
    // without one, this thread takes a unit now; and whether it took one
    // while polling or now, a unit beyond the pollers still polling goes to
    // a sleeper (each poller still counted looks again when it stops).
    if (!taken)
        taken = TryTake();
    if (taken && (m_sleepers.load() > 0 || m_countSleepers.load() > 0) &&
        m_count.load() > m_pollers.load())
        Wake(1);
    return taken;
}

WaitResult NativeSemaphore::Wait(uint32_t milliseconds)
{
    if (TryTake())
        return WaitResult::Signaled;
    if (milliseconds == 0 || !IsValid())
        return WaitResult::TimedOut;
    if (milliseconds == kInfiniteWait) {
        WaitWithoutLimit();
        return WaitResult::Signaled;
    }
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> guard(m_mutex);
    m_sleepers.fetch_add(1);
    bool taken = TryTake();
    while (!taken) {
        if (m_available.wait_until(guard, limit) == std::cv_status::timeout) {
            taken = TryTake();
            break;
        }
        taken = TryTake();
    }
    m_sleepers.fetch_sub(1);
    return taken ? WaitResult::Signaled : WaitResult::TimedOut;
}

void NativeSemaphore::WaitWithoutLimit()
{
    for (;;) {
        // Counted before the last look, sequentially consistent against a
        // release's add and its look at the sleepers: either this look sees
        // the unit or the release sees this thread, claims it and signals.
        m_countSleepers.fetch_add(1);
        if (TryTake()) {
            LeaveUnclaimed();
            return;
        }
        TakeSignal();
        // Claimed by a release: the unit it brought may have gone to a
        // poller or another thread meanwhile, and this one sleeps again.
        if (TryTake())
            return;
    }
}

}  // namespace qmgl
