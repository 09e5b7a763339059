// How many threads of one task manager may poll at once. A poll only pays
// while the thread it waits for has a core to run on: on a machine with
// fewer cores than the manager has threads (its controller, its workers and
// a submitter), a poller takes the core that thread needs and the hand-off
// comes only when the poll gives up. So the pollers share the cores the
// process may use, but one: a thread that finds no token free blocks at
// once, as it would without polling. Where there are cores enough for every
// thread, nothing is counted.
//
// Any thread may take and give tokens; a token is held only while polling,
// never while blocked.
#pragma once
#include <atomic>
#include <cstdint>

#include "qmgl/core/spin_wait.h"

namespace qmx::task::detail {

class CSpinTokens {
public:
    // `cores`: processors the process may use; `threads`: the threads that
    // may poll at once.
    void Initialize(uint32_t cores, uint32_t threads)
    {
        const int32_t spare = cores > 2 ? static_cast<int32_t>(cores - 2) : 0;
        m_counted = static_cast<uint32_t>(spare) < threads;
        m_free.store(spare, std::memory_order_relaxed);
    }

    // True when the caller may poll; it gives the token back with Give.
    bool TryTake()
    {
        if (!m_counted)
            return true;
        int32_t free = m_free.load(std::memory_order_relaxed);
        while (free > 0) {
            if (m_free.compare_exchange_weak(free, free - 1, std::memory_order_relaxed))
                return true;
        }
        return false;
    }
    void Give()
    {
        if (m_counted)
            m_free.fetch_add(1, std::memory_order_relaxed);
    }

    // Calls `ready` until it answers true, polling for up to
    // `limitNanoseconds` when a token is free (one look otherwise).
    template <typename Ready>
    bool Poll(const Ready& ready, int64_t limitNanoseconds)
    {
        if (ready())
            return true;
        if (!TryTake())
            return false;
        const bool seen = qmgl::SpinUntil(ready, limitNanoseconds);
        Give();
        return seen;
    }

private:
    bool m_counted = false;  // set before the threads start
    std::atomic<int32_t> m_free{0};
};

}  // namespace qmx::task::detail
