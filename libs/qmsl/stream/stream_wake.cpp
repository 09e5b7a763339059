#include "qmsl/stream/stream_wake.h"

#include <chrono>

namespace qmsl {

void QmslStreamWake::SetEvent()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_event = true;
    }
    m_wake.notify_all();
}

void QmslStreamWake::ResetEvent()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_event = false;
}

bool QmslStreamWake::EventIsSet()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    return m_event;
}

bool QmslStreamWake::ReleaseUnit()
{
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        if (m_units >= m_maximum)
            return false;
        ++m_units;
    }
    m_wake.notify_all();
    return true;
}

void QmslStreamWake::ClearUnits()
{
    std::lock_guard<std::mutex> hold(m_mutex);
    m_units = 0;
}

bool QmslStreamWake::TakeReady(StreamWakeOrder order, StreamWakeResult* result)
{
    const bool unit = m_units > 0 && order != StreamWakeOrder::EventOnly;
    const bool event = m_event && order != StreamWakeOrder::UnitsOnly;
    if (unit && (order != StreamWakeOrder::EventFirst || !event)) {
        --m_units;
        *result = StreamWakeResult::Unit;
        return true;
    }
    if (event) {
        if (!m_manualReset)
            m_event = false;
        *result = StreamWakeResult::Event;
        return true;
    }
    return false;
}

StreamWakeResult QmslStreamWake::Wait(uint32_t milliseconds, StreamWakeOrder order)
{
    std::unique_lock<std::mutex> hold(m_mutex);
    StreamWakeResult result = StreamWakeResult::TimedOut;
    if (milliseconds == kInfinite) {
        m_wake.wait(hold, [&] { return TakeReady(order, &result); });
        return result;
    }
    m_wake.wait_for(hold, std::chrono::milliseconds(milliseconds),
                    [&] { return TakeReady(order, &result); });
    return result;
}

}  // namespace qmsl
