#include "qmgl/core/native_event.h"

#include <chrono>

#include "host/os/lock_life.h"

namespace qmgl {

NativeEvent::NativeEvent(bool manualReset, bool initiallySignaled)
    : m_manualReset(manualReset), m_signaled(initiallySignaled)
{
}

NativeEvent::~NativeEvent()
{
    host::os::EndLockLife(&m_mutex);
}

void NativeEvent::Set()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signaled = true;
    if (m_manualReset)
        m_signal.notify_all();
    else
        m_signal.notify_one();
}

void NativeEvent::Reset()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_signaled = false;
}

WaitResult NativeEvent::Wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    const auto isSignaled = [this] { return m_signaled; };
    if (milliseconds == kInfiniteWait) {
        m_signal.wait(guard, isSignaled);
    } else if (!m_signal.wait_for(guard, std::chrono::milliseconds(milliseconds), isSignaled)) {
        return WaitResult::TimedOut;
    }
    if (!m_manualReset)
        m_signaled = false;
    return WaitResult::Signaled;
}

}  // namespace qmgl
