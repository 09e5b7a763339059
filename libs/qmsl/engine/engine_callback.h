// The engine's pass listener: counts processing passes (library time),
// wakes waiters at the end of every pass, and notes critical errors.
//
// Thread rules: the On... calls come from the thread running the pass;
// everything else from the engine's threads.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "host/audio/engine.h"

namespace qmsl {

class QmslEngineCallback final : public host::audio::EngineCallback {
public:
    explicit QmslEngineCallback(std::atomic<int32_t>* criticalError);

    void OnProcessingPassStart() override;
    void OnProcessingPassEnd() override;
    void OnCriticalError(host::audio::Result error) override;

    // The passes counted so far; wraps in 32 bits.
    uint32_t PassCounter() const { return m_passCounter.load(std::memory_order_acquire); }
    // Blocks until the pass counter differs from `seen`.
    void WaitForPassAfter(uint32_t seen);
    // The same, for at most `timeoutMs`; true when the counter moved.
    bool WaitForPassAfter(uint32_t seen, uint32_t timeoutMs);

    void Initialize() { m_initialized = true; }
    void Uninitialize() { m_initialized = false; }
    bool IsInitialized() const { return m_initialized; }

private:
    std::mutex m_lock;
    std::condition_variable m_passEnded;
    // Written by the pass thread, read by the engine's threads.
    std::atomic<uint32_t> m_passCounter{0};
    std::atomic<int32_t>* m_criticalError;
    bool m_initialized = false;  // start-up and release only (worker thread)
};

}  // namespace qmsl
