#include "qmgl/core/native_semaphore.h"

#include <chrono>

namespace qmgl {

NativeSemaphore::NativeSemaphore(int32_t initialCount, int32_t maximumCount)
    : m_count(initialCount),
      m_maximum(initialCount >= 0 && maximumCount > 0 && initialCount <= maximumCount
                    ? maximumCount
                    : 0)
{
}

bool NativeSemaphore::Release(int32_t count)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!IsValid() || count <= 0 || count > m_maximum - m_count)
        return false;
    m_count += count;
    if (count == 1)
        m_available.notify_one();
    else
        m_available.notify_all();
    return true;
}

WaitResult NativeSemaphore::Wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> guard(m_mutex);
    const auto hasUnit = [this] { return m_count > 0; };
    if (milliseconds == kInfiniteWait) {
        m_available.wait(guard, hasUnit);
    } else if (!m_available.wait_for(guard, std::chrono::milliseconds(milliseconds), hasUnit)) {
        return WaitResult::TimedOut;
    }
    --m_count;
    return WaitResult::Signaled;
}

}  // namespace qmgl
