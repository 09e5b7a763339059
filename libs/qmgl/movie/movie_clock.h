// qmgl::CMovieClock: the process-wide movie clock. While at least one user
// holds it (Acquire/Release), a tick thread counts 30 ms ticks; Now is the
// tick count times 30 ms plus the time since the last tick, limited so that
// it never passes the next tick. Times are in 100 ns units; Now is 0 while
// no tick thread runs.
//
// Thread rules: any thread may read Now and acquire or release the clock.
// The tick lock guards the last tick's counter, the tick count and the
// running flag; the state lock guards the thread and the user count. Lock
// order: state lock, then tick lock.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qmgl {

// One tick of the movie clock, in 100 ns units.
constexpr int64_t kMovieClockTick = 300000;

class CMovieClock {
public:
    // The process's clock, made on first use.
    static CMovieClock& Get();

    CMovieClock() = default;
    ~CMovieClock();
    CMovieClock(const CMovieClock&) = delete;
    CMovieClock& operator=(const CMovieClock&) = delete;

    int64_t Now() const { return NowAt(Counter()); }
    // Counts a user; starts the tick thread for the first. False when the
    // thread cannot be started.
    bool Acquire();
    // Drops a user; the last one stops and joins the thread.
    void Release();

    int32_t GetUserCount() const;
    bool HasThread() const;

    // The steady counter in nanoseconds.
    static int64_t CounterNow();
    // Drives the clock by hand from now on (tests): `counter` is the time
    // in ns since the clock was acquired; the ticks it has passed are
    // counted as if the tick thread had run. Acquire then starts no thread.
    void SetManualCounter(int64_t counter);
    // Now as it reads at `counter`.
    int64_t NowAt(int64_t counter) const;
    // What the tick thread does: the start of ticking and each tick.
    void StartTicking(int64_t counter);
    void RecordTick(int64_t counter);
    void StopTicking();

private:
    void TickThreadMain();
    int64_t Counter() const;

    mutable std::mutex m_tickLock;
    int64_t m_lastCounter = 0;  // ns
    uint32_t m_tickCount = 0;
    bool m_running = false;
    // Set once by a test before the clock is used; read without the lock.
    std::atomic<bool> m_manual{false};
    int64_t m_manualCounter = 0;  // ns since the manual clock was acquired

    mutable std::mutex m_stateLock;
    std::condition_variable m_stateChanged;  // running reported, run flag cleared
    std::thread m_thread;
    int32_t m_users = 0;
    bool m_run = false;  // under the state lock
};

}  // namespace qmgl
