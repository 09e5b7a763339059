#include "qmx/task/wake_word.h"

#include <climits>

#include "host/os/word_wait.h"
#include "qmx/task/spin_tokens.h"

namespace qmx::task::detail {

void CSignalWord::Signal()
{
    // The exchange that finds the waiter asleep owes it the wake: the waiter
    // went to sleep only after its compare-and-swap saw no signal.
    if (m_state.exchange(kSignalled, std::memory_order_acq_rel) == kSleeping)
        host::os::WakeOnWord(m_state, 1);
}

void CSignalWord::Wait(CSpinTokens& tokens, int64_t spinNanoseconds)
{
    if (!tokens.Poll([this] { return IsSignalled(); }, spinNanoseconds)) {
        int32_t expected = kClear;
        // A failed exchange saw the signal: nobody wakes the word then.
        if (m_state.compare_exchange_strong(expected, kSleeping, std::memory_order_acq_rel,
                                            std::memory_order_acquire)) {
            while (m_state.load(std::memory_order_acquire) == kSleeping)
                host::os::WaitOnWord(m_state, kSleeping);
        }
    }
    m_state.store(kClear, std::memory_order_relaxed);
}

void CBusyWord::End()
{
    if (m_state.exchange(kIdle, std::memory_order_acq_rel) == kWatched)
        host::os::WakeOnWord(m_state, 1);
}

void CBusyWord::WaitUntilIdle(CSpinTokens& tokens, int64_t spinNanoseconds)
{
    if (tokens.Poll([this] { return IsIdle(); }, spinNanoseconds))
        return;
    int32_t expected = kBusy;
    // Failing, the exchange saw the worker idle: it ended its run meanwhile.
    if (!m_state.compare_exchange_strong(expected, kWatched, std::memory_order_acq_rel,
                                         std::memory_order_acquire))
        return;
    // Only the worker's end takes the word off "watched" (a next run starts
    // only after the controller hands out more, behind this wait).
    while (m_state.load(std::memory_order_acquire) == kWatched)
        host::os::WaitOnWord(m_state, kWatched);
}

void CArrivalWord::Wake()
{
    if (m_state.exchange(kAwake) != kSleeping)
        return;
    m_wakes.fetch_add(1, std::memory_order_relaxed);
    host::os::WakeOnWord(m_state, 1);
}

void CCountWatch::Wake(int32_t sleep)
{
    int32_t expected = sleep;
    if (!m_sleep.compare_exchange_strong(expected, kAwake, std::memory_order_acq_rel,
                                         std::memory_order_relaxed))
        return;
    m_wakes.fetch_add(1, std::memory_order_relaxed);
    host::os::WakeOnWord(m_sleep, 1);
}

bool CCountWatch::Wait(const std::atomic<uint32_t>& count, uint32_t target, CSpinTokens& tokens,
                       int64_t spinNanoseconds)
{
    const auto reached = [&count, target] {
        return Reached(count.load(std::memory_order_acquire), target);
    };
    if (tokens.Poll(reached, spinNanoseconds))
        return true;
    // Each sleep has a number of its own (never the awake value), so that
    // a wake meant for an earlier one cannot end it.
    m_lastSleep = m_lastSleep == INT32_MAX ? kAwake + 1 : m_lastSleep + 1;
    const int32_t sleep = m_lastSleep;
    m_target.store(target, std::memory_order_relaxed);
    // Sequentially consistent against the adders' add and look.
    m_sleep.store(sleep);
    for (;;) {
        if (Reached(count.load(), target)) {
            // Done meanwhile: take the sleep back. An adder that ended it
            // first wakes the word after this thread has gone, which a
            // later sleep only sees as a look at the word again.
            int32_t expected = sleep;
            m_sleep.compare_exchange_strong(expected, kAwake, std::memory_order_acq_rel,
                                            std::memory_order_acquire);
            break;
        }
        // Only an adder that saw the target reached ends the sleep.
        if (m_sleep.load(std::memory_order_acquire) != sleep)
            break;
        host::os::WaitOnWord(m_sleep, sleep);
    }
    // The adder that ended the sleep saw the target reached, and its add
    // came before its exchange: this look sees that add or a later one, and
    // acquires the adds before.
    static_cast<void>(count.load(std::memory_order_acquire));
    return false;
}

}  // namespace qmx::task::detail
