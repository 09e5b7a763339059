#include "qmx/task/wake_word.h"

#include "qmx/system/event.h"
#include "qmx/task/spin_tokens.h"

namespace qmx::task::detail {

void CSignalWord::Signal(system::CEvent* event)
{
    // The exchange that finds the waiter asleep owes it the event's signal:
    // the waiter went to sleep only after its compare-and-swap saw no signal.
    if (m_state.exchange(kSignalled, std::memory_order_acq_rel) == kSleeping)
        event->Set();
}

void CSignalWord::Wait(system::CEvent* event, CSpinTokens& tokens, int64_t spinNanoseconds)
{
    if (!tokens.Poll([this] { return IsSignalled(); }, spinNanoseconds)) {
        uint32_t expected = kClear;
        // A failed exchange saw the signal: nothing sets the event then.
        if (m_state.compare_exchange_strong(expected, kSleeping, std::memory_order_acq_rel,
                                            std::memory_order_acquire))
            event->Wait(0);
    }
    m_state.store(kClear, std::memory_order_relaxed);
}

void CBusyWord::End(system::CEvent* event)
{
    if (m_state.exchange(kIdle, std::memory_order_acq_rel) == kWatched)
        event->Set();
}

void CBusyWord::WaitUntilIdle(system::CEvent* event, CSpinTokens& tokens, int64_t spinNanoseconds)
{
    if (tokens.Poll([this] { return IsIdle(); }, spinNanoseconds))
        return;
    uint32_t expected = kBusy;
    // Failing, the exchange saw the worker idle: it ended its run meanwhile.
    if (m_state.compare_exchange_strong(expected, kWatched, std::memory_order_acq_rel,
                                        std::memory_order_acquire))
        event->Wait(0);
}

void CCountWatch::Wake(system::CEvent* event)
{
    if (m_sleeping.exchange(0, std::memory_order_acq_rel) != 0)
        event->Set();
}

bool CCountWatch::Wait(const std::atomic<uint32_t>& count, uint32_t target,
                       system::CEvent* event, CSpinTokens& tokens, int64_t spinNanoseconds)
{
    const auto reached = [&count, target] {
        return Reached(count.load(std::memory_order_acquire), target);
    };
    if (tokens.Poll(reached, spinNanoseconds))
        return true;
    m_target.store(target, std::memory_order_relaxed);
    // Sequentially consistent against the adders' add and look.
    m_sleeping.store(1);
    if (Reached(count.load(), target)) {
        // Done meanwhile: take the sleep back, unless an adder already took
        // it and owes the event its signal, which is then waited for so
        // that it does not wake the next wait.
        if (m_sleeping.exchange(0, std::memory_order_acq_rel) == 0)
            event->Wait(0);
    } else {
        event->Wait(0);
    }
    // The adder that woke this thread saw the target reached, and its add
    // came before its signal: this look sees that add or a later one, and
    // acquires the adds before.
    static_cast<void>(count.load(std::memory_order_acquire));
    return false;
}

}  // namespace qmx::task::detail
