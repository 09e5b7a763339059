// How long one kind of wait polls before it blocks, set by when its
// hand-offs come. A poll that sees its hand-off ends there and costs no more
// than the hand-off took, so polling long costs nothing while hand-offs are
// quick; only a hand-off that comes after the poll gave up wastes it. So
// each wait times its hand-offs (from its first look that found nothing
// until it has the hand-off, polled or woken): late ones, that came long
// after any poll would have ended, halve the next poll, down to a floor,
// from the second in a row on (a lone one among quick ones is a wake that
// an interrupt or a migration held up, not a change of pattern), and any
// other doubles it, up to the longest.
//
// "Long after" is several wakes' time (kLateFactor longest polls), not one
// poll: a woken waiter has its hand-off one wake after it came, and the
// threads of one run of work wait for one another's wakes, so a burst of
// work whose waiters have gone to sleep (a batch whose workers are all woken
// at once) sees hand-offs a few wakes apart. Counted as late, those would
// keep every poll at the floor for good, each sleep making the next wait
// longer. The next frame's work comes a hundred times later than that: such
// waits, and those of a loaded machine whose threads wait long for a core,
// poll for the floor only, and a wait whose hand-offs become quick again is
// back at the longest poll after a few of them.
//
// Any thread may use a budget (a WaitAll's is shared by the submitters); a
// lost update only moves the poll a step less.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

namespace qmx::task::detail {

// The shortest poll: about what a hand-off between two awake threads costs
// on a slow machine (a few cache line transfers).
constexpr int64_t kMinimumPollNanoseconds = 1000;
// A hand-off this many longest polls after the wait started is late.
constexpr int64_t kLateFactor = 8;
// Late hand-offs in a row from which each halves the poll.
constexpr uint32_t kLateRun = 2;

class CPollBudget {
public:
    // `maximumNanoseconds`: the longest poll (at least the floor); the
    // budget starts there. Before the threads that use it start.
    void Initialize(int64_t maximumNanoseconds)
    {
        m_maximum = maximumNanoseconds > kMinimumPollNanoseconds ? maximumNanoseconds
                                                                 : kMinimumPollNanoseconds;
        m_limit.store(m_maximum, std::memory_order_relaxed);
        m_lateInARow.store(0, std::memory_order_relaxed);
    }

    // How long the next wait polls.
    int64_t Limit() const { return m_limit.load(std::memory_order_relaxed); }
    int64_t Maximum() const { return m_maximum; }

    // The steady clock in nanoseconds, for the start of a wait whose first
    // look found nothing.
    static int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // The hand-off of the wait that started at `start` (Now) came now.
    void Record(int64_t start) { RecordElapsed(Now() - start); }
    // The poll saw the hand-off: it came within the longest poll. No clock
    // read on the way to the work the hand-off brings.
    void RecordPolled() { RecordElapsed(0); }

    // The hand-off came `elapsed` nanoseconds after the wait's first look.
    void RecordElapsed(int64_t elapsed)
    {
        const int64_t limit = m_limit.load(std::memory_order_relaxed);
        int64_t next = limit * 2;
        if (elapsed > kLateFactor * m_maximum) {
            const uint32_t before = m_lateInARow.load(std::memory_order_relaxed);
            const uint32_t late = before < kLateRun ? before + 1 : kLateRun;
            if (late != before)
                m_lateInARow.store(late, std::memory_order_relaxed);
            next = late >= kLateRun ? limit / 2 : limit;
        } else if (m_lateInARow.load(std::memory_order_relaxed) != 0) {
            m_lateInARow.store(0, std::memory_order_relaxed);
        }
        if (next > m_maximum)
            next = m_maximum;
        if (next < kMinimumPollNanoseconds)
            next = kMinimumPollNanoseconds;
        // Stored only when it changes: a wait whose hand-offs keep coming
        // quickly writes nothing, and the line the budget shares with the
        // words around stays with the threads that read them.
        if (next != limit)
            m_limit.store(next, std::memory_order_relaxed);
    }

private:
    int64_t m_maximum = kMinimumPollNanoseconds;
    std::atomic<int64_t> m_limit{kMinimumPollNanoseconds};
    std::atomic<uint32_t> m_lateInARow{0};
};

}  // namespace qmx::task::detail
