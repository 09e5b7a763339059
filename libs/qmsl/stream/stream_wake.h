// QmslStreamWake: the two things a stream thread sleeps on at once, an event
// (manual or auto reset) and a counting semaphore with a maximum, behind one
// lock and one condition so that a single wait sees either.
//
// Thread rules: any thread may signal; one thread waits.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/os/lock_life.h"

namespace qmsl {

// Which of the two a wait looks at, and which first when both are ready.
enum class StreamWakeOrder : uint32_t {
    UnitsFirst,
    EventFirst,
    UnitsOnly,
    EventOnly,
};

enum class StreamWakeResult : uint32_t {
    Event,
    Unit,
    TimedOut,
};

class QmslStreamWake {
public:
    QmslStreamWake(bool manualReset, int32_t maximumUnits)
        : m_manualReset(manualReset), m_maximum(maximumUnits)
    {
    }
    ~QmslStreamWake() { host::os::EndLockLife(&m_mutex); }
    QmslStreamWake(const QmslStreamWake&) = delete;
    QmslStreamWake& operator=(const QmslStreamWake&) = delete;

    void SetEvent();
    void ResetEvent();
    bool EventIsSet();
    // False, adding nothing, at the maximum.
    bool ReleaseUnit();
    // Drops every unit (a fresh semaphore for the next stream).
    void ClearUnits();
    // A unit is taken, an auto-reset event consumed. kInfinite: no limit.
    StreamWakeResult Wait(uint32_t milliseconds, StreamWakeOrder order);

    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

private:
    bool TakeReady(StreamWakeOrder order, StreamWakeResult* result);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    const bool m_manualReset;
    const int32_t m_maximum;
    bool m_event = false;  // guarded by m_mutex
    int32_t m_units = 0;   // guarded by m_mutex
};

}  // namespace qmsl
