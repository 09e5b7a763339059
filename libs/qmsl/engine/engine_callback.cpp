#include "qmsl/engine/engine_callback.h"

#include <chrono>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace qmsl {

QmslEngineCallback::QmslEngineCallback(std::atomic<int32_t>* criticalError)
    : m_criticalError(criticalError)
{
}

void QmslEngineCallback::OnProcessingPassStart()
{
#if defined(__SSE__)
    // Flush-to-zero on the audio thread: denormals in the effects cost nothing.
    _mm_setcsr(_mm_getcsr() | 0x8000u);
#endif
}

void QmslEngineCallback::OnProcessingPassEnd()
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_passCounter.fetch_add(1, std::memory_order_acq_rel);
    }
    m_passEnded.notify_all();
}

void QmslEngineCallback::OnCriticalError(host::audio::Result)
{
    m_criticalError->store(1, std::memory_order_release);
}

void QmslEngineCallback::WaitForPassAfter(uint32_t seen)
{
    std::unique_lock<std::mutex> hold(m_lock);
    m_passEnded.wait(hold, [&] { return m_passCounter.load(std::memory_order_relaxed) != seen; });
}

bool QmslEngineCallback::WaitForPassAfter(uint32_t seen, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_passEnded.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        return m_passCounter.load(std::memory_order_relaxed) != seen;
    });
}

}  // namespace qmsl
