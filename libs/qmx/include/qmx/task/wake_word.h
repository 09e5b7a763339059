// The words the task system's threads poll before they sleep. The waiter
// first polls the word for a short bounded time and sleeps on the word
// itself only when the hand-off has not come by then; the other side wakes
// it only when the word says the waiter sleeps. A hand-off between two
// awake threads thus costs an atomic exchange and no system call, and one
// to a sleeping waiter one system call on each side: an event's lock and
// condition would cost the woken thread another on its way out.
#pragma once
#include <atomic>
#include <cstdint>

#include "host/os/word_wait.h"
#include "qmx/task/spin_tokens.h"

namespace qmx::task::detail {

// One signal per round from one thread to one waiter: a barrier's notify
// task to the controller. A round's Signal and Wait may come in either
// order; the next round starts after Wait returned (the waiter's next
// command orders it).
class CSignalWord {
public:
    // Releases what the signalling thread did before to the waiter.
    void Signal();
    // Returns once the round's signal came (acquiring what came before it),
    // having polled for up to `spinNanoseconds` (with a token) before
    // sleeping.
    void Wait(CSpinTokens& tokens, int64_t spinNanoseconds);
    // The round's signal came (acquire); one look.
    bool IsSignalled() const { return m_state.load(std::memory_order_acquire) == kSignalled; }

private:
    static constexpr int32_t kClear = 0;
    static constexpr int32_t kSignalled = 1;
    static constexpr int32_t kSleeping = 2;  // the waiter sleeps on the word
    std::atomic<int32_t> m_state{kClear};
};

// A worker's "running tasks" state, for the controller's barrier: the
// worker marks the start and the end of each run of tasks it takes back to
// back, the controller waits until it is between tasks. Only the controller
// waits.
class CBusyWord {
public:
    // Worker: a run of tasks starts. Ordered before the worker's next
    // dequeue (which releases it).
    void Begin() { m_state.store(kBusy, std::memory_order_relaxed); }
    // Worker: the run ended; releases the run's effects to the controller
    // and wakes it when it sleeps on this worker.
    void End();
    // Controller: returns once the worker is between tasks, having polled
    // for up to `spinNanoseconds` (with a token) before sleeping.
    void WaitUntilIdle(CSpinTokens& tokens, int64_t spinNanoseconds);
    bool IsIdle() const { return m_state.load(std::memory_order_acquire) == kIdle; }

private:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kBusy = 1;
    static constexpr int32_t kWatched = 2;  // busy, and the controller sleeps on it
    std::atomic<int32_t> m_state{kIdle};
};

// A wait for the finished-task count, which the workers add to, to reach a
// target: a submitter's WaitAll, which returns as soon as the tasks it
// waits for are done, without a further hand-off through the controller.
// Whoever adds to the count looks at the watch after its add and wakes the
// waiter only while it sleeps and the target is reached, once per sleep.
// One waiter at a time.
//
// The word holds the number of the waiter's current sleep (0: awake), and
// an adder ends only the sleep it looked at: an adder of the last wait that
// comes late, after the waiter has returned and gone to sleep on its next
// target, must not end that sleep too early.
class CCountWatch {
public:
    static constexpr int32_t kAwake = 0;  // the word's value between sleeps
    // The count has reached the target (counts wrap, and tasks submitted
    // later may finish first).
    static bool Reached(uint32_t count, uint32_t target)
    {
        return static_cast<int32_t>(count - target) >= 0;
    }
    // Adder: `count` is the count after its add (which was sequentially
    // consistent: either the waiter's last look sees the add or this look
    // sees the waiter).
    void Counted(uint32_t count)
    {
        const int32_t sleep = Look(count);
        if (sleep != kAwake)
            Wake(sleep);
    }
    // Counted in two steps, so that a test can hold an adder between them:
    // the sleep that `count` ends (kAwake: none), then the end of that
    // sleep unless another adder or the waiter ended it first, or the
    // waiter is in another sleep by now.
    int32_t Look(uint32_t count) const
    {
        const int32_t sleep = m_sleep.load();
        return sleep != kAwake && Reached(count, m_target.load(std::memory_order_relaxed)) ? sleep
                                                                                         : kAwake;
    }
    void Wake(int32_t sleep);
    // The waiter is in a sleep (acquire); one look.
    bool IsSleeping() const { return m_sleep.load(std::memory_order_acquire) != kAwake; }
    // Waiter: returns once `count` has reached `target` (acquiring the
    // adds), having polled for up to `spinNanoseconds` (with a token) before
    // sleeping. True when the poll saw it.
    bool Wait(const std::atomic<uint32_t>& count, uint32_t target, CSpinTokens& tokens,
              int64_t spinNanoseconds);
    // Wakes of the sleeping waiter so far.
    uint32_t GetWakeCount() const { return m_wakes.load(std::memory_order_relaxed); }

private:
    std::atomic<uint32_t> m_target{0};
    std::atomic<int32_t> m_sleep{kAwake};
    int32_t m_lastSleep = kAwake;  // the waiter's own
    std::atomic<uint32_t> m_wakes{0};  // written only by a wake
};

// Entries arriving in a queue that one consumer takes from (the
// controller's commands): the consumer looks at the queue itself and sleeps
// on this word only once a poll found it empty; a poster, after linking its
// entry, wakes it only then. A post to an awake consumer so costs the queue's
// own lines and no count beside them (a semaphore's units are one more line
// that both sides write for every entry).
class CArrivalWord {
public:
    // Poster, after its entry was linked by a sequentially consistent
    // exchange: either this look sees the consumer asleep or the consumer's
    // last look sees the entry.
    void Arrived()
    {
        if (m_state.load() == kSleeping)
            Wake();
    }
    // Consumer: returns once `take` (which takes an entry, looking at the
    // queue with sequentially consistent loads) answered true, having
    // polled for up to `spinNanoseconds` (with a token) before sleeping.
    // True when the poll saw it.
    template <typename Take>
    bool Wait(const Take& take, CSpinTokens& tokens, int64_t spinNanoseconds)
    {
        if (tokens.Poll(take, spinNanoseconds))
            return true;
        for (;;) {
            // Sequentially consistent against the poster's link and look.
            m_state.store(kSleeping);
            if (take())
                break;
            // Only a poster's exchange takes the word off "sleeping".
            while (m_state.load(std::memory_order_relaxed) == kSleeping)
                host::os::WaitOnWord(m_state, kSleeping);
            if (take())
                break;
        }
        // A poster that found the word "sleeping" after the take wakes
        // nobody that sleeps: a later sleep only looks at the word again.
        m_state.store(kAwake, std::memory_order_relaxed);
        return false;
    }
    // Wakes of the sleeping consumer so far.
    uint32_t GetWakeCount() const { return m_wakes.load(std::memory_order_relaxed); }

private:
    void Wake();

    static constexpr int32_t kAwake = 0;
    static constexpr int32_t kSleeping = 1;
    std::atomic<int32_t> m_state{kAwake};
    std::atomic<uint32_t> m_wakes{0};
};

}  // namespace qmx::task::detail
