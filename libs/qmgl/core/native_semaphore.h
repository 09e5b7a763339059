// A counting semaphore with a maximum count: a release that would raise the
// count above the maximum fails and changes nothing. Taking and adding units
// while nobody sleeps is one atomic operation; the lock and the condition
// are used only to sleep and to wake sleepers.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "qmgl/core/native_event.h"

namespace qmgl {

class NativeSemaphore {
public:
    // Fails (IsValid false) when initial < 0, maximum <= 0 or initial > maximum.
    NativeSemaphore(int32_t initialCount, int32_t maximumCount);
    NativeSemaphore(const NativeSemaphore&) = delete;
    NativeSemaphore& operator=(const NativeSemaphore&) = delete;

    bool IsValid() const { return m_maximum > 0; }

    // Adds `count` units; false (nothing added) when count <= 0 or the
    // maximum would be exceeded.
    bool Release(int32_t count);

    // Takes one unit, waiting up to `milliseconds` (kInfiniteWait: no limit).
    WaitResult Wait(uint32_t milliseconds);
    // Takes one unit if one comes within `spinNanoseconds`, for a waiter
    // that expects one within microseconds: it polls, while fewer than
    // `maximumPollers` threads poll (otherwise it only looks once). A
    // release wakes sleepers only for the units beyond the threads that
    // poll; a poller that took its unit hands a wake on when units are left,
    // and one that took none has looked once more after it stopped, so that
    // a unit never waits for a poller that went elsewhere. False (nothing
    // taken) when none came; the caller then sleeps in Wait.
    bool TryWaitPolling(int64_t spinNanoseconds, int32_t maximumPollers);
    // Takes up to `count` of the units there are now, without waiting, in one
    // step; the number taken (0 when count <= 0 or there is none).
    int32_t TakeUpTo(int32_t count);

    // Wakes sent to sleepers so far (system calls on the host), for tests
    // and tools.
    uint32_t GetWakeCount() const { return m_wakes.load(std::memory_order_relaxed); }

private:
    // Bytes of a cache line: words this far apart never share one.
    static constexpr uint32_t kSemaphoreLineBytes = 64;

    bool TryTake();
    // Takes one unit, sleeping on the count word itself while there is none.
    void WaitWithoutLimit();
    // Wakes up to `count` sleepers of each kind.
    void Wake(int32_t count);
    // Claims up to `count` untimed sleepers no wake is on its way to and
    // hands each a signal; the number claimed.
    int32_t ClaimSleepers(int32_t count);
    // An untimed sleeper: takes a signal a release handed it, sleeping on
    // the signal word until there is one.
    void TakeSignal();
    // An untimed sleeper that took a unit by itself leaves: it takes its
    // registration back, or, when a release has already claimed it, the
    // signal that release hands it.
    void LeaveUnclaimed();

    // Units: taken and added by compare-and-swap. A sleeper counts itself in
    // `m_sleepers` (under the lock) before its last try, and a release reads
    // the sleepers after adding its units, both sequentially consistent:
    // either the try sees the units or the release sees the sleeper, takes
    // the lock and wakes it. Pollers count themselves in `m_pollers` while
    // they poll (sequentially consistent too): a release that counted a
    // poller leaves it a unit, and the poller, once it stopped polling,
    // either takes a unit or passes a wake on.
    // A wait without a time limit sleeps on a word of its own, the signals:
    // its wake is one system call on each side, where a sleep on the
    // condition costs the woken thread a further one to leave the lock, on
    // the way to the work the unit brings. `m_countSleepers` counts those
    // sleepers that no wake is on its way to: a release claims sleepers
    // from it (taking them off the count) and adds a signal for each, so
    // that the releases behind it, while the woken threads are still on
    // their way to a core, make no system call for them. Claims are not
    // tied to a thread: a sleeper that finds a unit by itself takes its
    // registration back, or a signal when none is left (a release claimed
    // it), and any sleeper may take any signal; registered plus signalled
    // always makes the sleepers there are.
    // The units on a line of their own: pollers read it over and over. The
    // pollers' count, which each poll changes twice, on another, so that a
    // release's look at the sleepers' counts, which change only with a
    // sleep, finds their line at hand. Kept a line apart by padding rather
    // than by alignment, also from whatever lies before the semaphore: it
    // sits in records that allocators align to 16 bytes only.
    [[maybe_unused]] char m_apartFromBefore[kSemaphoreLineBytes] = {};
    std::atomic<int32_t> m_count;
    [[maybe_unused]] char m_apartFromCount[kSemaphoreLineBytes] = {};
    std::atomic<int32_t> m_pollers{0};
    [[maybe_unused]] char m_apartFromPollers[kSemaphoreLineBytes] = {};
    std::atomic<int32_t> m_sleepers{0};
    std::atomic<int32_t> m_countSleepers{0};
    std::atomic<int32_t> m_signals{0};
    std::atomic<uint32_t> m_wakes{0};  // relaxed: a count for tests and tools
    std::mutex m_mutex;
    std::condition_variable m_available;
    const int32_t m_maximum;
};

}  // namespace qmgl
