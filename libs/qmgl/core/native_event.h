// An event with the semantics the engine's threads were written against:
// auto-reset or manual-reset, optionally created signalled. A successful wait
// on an auto-reset event (including a zero-time test) consumes the signal and
// releases exactly one waiter.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qmgl {

// Wait results, numbered as the engine compares them.
enum class WaitResult : uint32_t {
    Signaled = 0,
    TimedOut = 0x102,
};

// A time limit meaning "no limit".
constexpr uint32_t kInfiniteWait = 0xFFFFFFFFu;

class NativeEvent {
public:
    NativeEvent(bool manualReset, bool initiallySignaled);
    ~NativeEvent();
    NativeEvent(const NativeEvent&) = delete;
    NativeEvent& operator=(const NativeEvent&) = delete;

    void Set();
    void Reset();

    // Waits up to `milliseconds` (kInfiniteWait: without limit; 0: one look).
    WaitResult Wait(uint32_t milliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_signal;
    const bool m_manualReset;
    bool m_signaled;  // guarded by m_mutex
};

}  // namespace qmgl
