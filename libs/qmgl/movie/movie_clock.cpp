#include "qmgl/movie/movie_clock.h"

#include <chrono>

namespace qmgl {

namespace {

// Nanoseconds of one tick.
constexpr int64_t kTickNanoseconds = 30000000;
// Nanoseconds a read between ticks may add: just short of the next tick.
constexpr int64_t kMaxInterpolation = kTickNanoseconds - 100;
constexpr int64_t kNanosecondsPerUnit = 100;

}  // namespace

CMovieClock& CMovieClock::Get()
{
    static CMovieClock clock;
    return clock;
}

CMovieClock::~CMovieClock()
{
    std::unique_lock<std::mutex> state(m_stateLock);
    m_run = false;
    m_stateChanged.notify_all();
    state.unlock();
    if (m_thread.joinable())
        m_thread.join();
}

int64_t CMovieClock::CounterNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void CMovieClock::SetManualCounter(int64_t counter)
{
    std::lock_guard<std::mutex> tick(m_tickLock);
    m_manual.store(true, std::memory_order_release);
    m_manualCounter = counter < 0 ? 0 : counter;
    if (m_running) {
        m_tickCount = static_cast<uint32_t>(m_manualCounter / kTickNanoseconds);
        m_lastCounter = int64_t{m_tickCount} * kTickNanoseconds;
    }
}

int64_t CMovieClock::Counter() const
{
    if (m_manual.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> tick(m_tickLock);
        return m_manualCounter;
    }
    return CounterNow();
}

int64_t CMovieClock::NowAt(int64_t counter) const
{
    int64_t last;
    uint32_t ticks;
    {
        std::lock_guard<std::mutex> tick(m_tickLock);
        if (!m_running)
            return 0;
        last = m_lastCounter;
        ticks = m_tickCount;
    }
    // The difference is limited before it is scaled, so a stalled tick
    // thread cannot make the product overflow.
    int64_t elapsed = counter - last;
    if (elapsed < 0)
        elapsed = 0;
    if (elapsed > kMaxInterpolation)
        elapsed = kMaxInterpolation;
    return int64_t{ticks} * kMovieClockTick + elapsed / kNanosecondsPerUnit;
}

void CMovieClock::StartTicking(int64_t counter)
{
    std::lock_guard<std::mutex> tick(m_tickLock);
    m_lastCounter = counter;
    m_tickCount = 0;
    m_running = true;
}

void CMovieClock::RecordTick(int64_t counter)
{
    std::lock_guard<std::mutex> tick(m_tickLock);
    m_lastCounter = counter;
    ++m_tickCount;
}

void CMovieClock::StopTicking()
{
    std::lock_guard<std::mutex> tick(m_tickLock);
    m_running = false;
}

void CMovieClock::TickThreadMain()
{
    const auto period = std::chrono::nanoseconds(kTickNanoseconds);
    auto due = std::chrono::steady_clock::now() + period;
    StartTicking(CounterNow());
    std::unique_lock<std::mutex> state(m_stateLock);
    m_stateChanged.notify_all();
    while (m_run) {
        // Blocks until the tick is due or the run flag is cleared.
        if (m_stateChanged.wait_until(state, due, [this] { return !m_run; }))
            break;
        RecordTick(CounterNow());
        due += period;
        const auto now = std::chrono::steady_clock::now();
        if (due < now)
            due = now + period;  // a late tick does not fire in a burst
    }
    // Stopped before the state lock is left: a new thread that a later
    // Acquire starts never sees this one clear its running flag.
    StopTicking();
    state.unlock();
}

bool CMovieClock::Acquire()
{
    std::unique_lock<std::mutex> state(m_stateLock);
    {
        std::lock_guard<std::mutex> tick(m_tickLock);
        if (m_manual) {
            if (m_users++ == 0) {
                m_running = true;
                m_tickCount = static_cast<uint32_t>(m_manualCounter / kTickNanoseconds);
                m_lastCounter = int64_t{m_tickCount} * kTickNanoseconds;
            }
            return true;
        }
    }
    if (!m_thread.joinable()) {
        m_run = true;
        m_thread = std::thread([this] { TickThreadMain(); });
        // Wait until the thread reports ticking, so that Now is valid.
        m_stateChanged.wait(state, [this] {
            std::lock_guard<std::mutex> tick(m_tickLock);
            return m_running;
        });
    }
    ++m_users;
    return true;
}

void CMovieClock::Release()
{
    std::unique_lock<std::mutex> state(m_stateLock);
    {
        std::lock_guard<std::mutex> tick(m_tickLock);
        if (m_manual) {
            if (m_users > 0 && --m_users == 0)
                m_running = false;
            return;
        }
    }
    if (!m_thread.joinable())
        return;
    if (--m_users > 0)
        return;
    m_users = 0;
    m_run = false;
    m_stateChanged.notify_all();
    std::thread thread = std::move(m_thread);
    state.unlock();
    thread.join();
}

int32_t CMovieClock::GetUserCount() const
{
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_users;
}

bool CMovieClock::HasThread() const
{
    std::lock_guard<std::mutex> state(m_stateLock);
    return m_thread.joinable();
}

}  // namespace qmgl
