// A small non-recursive spin lock with a sleeping back-off, for short
// critical stretches of the frame code. The lock word is changed only by
// atomic exchanges; a holder must not lock it again.
//
// Spin count: failed tries before each sleep (negative: Lock never sleeps).
// The application's locks use spin count 0 and 1 ms: every failed try sleeps.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {

class CSpinLock {
public:
    // Sets the back-off and frees the lock word. Call before sharing the lock.
    void Initialize(int32_t spinCount, int32_t sleepMilliseconds);

    // Counts failed tries and sleeps after more than the spin count; with a
    // negative spin count it spins only.
    void Lock();
    // Counts and sleeps whatever the sign of the spin count.
    void LockWithBackoff();
    // Spins without counting or sleeping.
    void LockSpinOnly();
    // Tries until `seconds` have passed on the engine timer. True when taken;
    // a limit of 0 or less gives up after the first failed try.
    bool TryLockFor(double seconds);
    void Unlock();
    // Sleeps the back-off time.
    void Backoff() const;

private:
    bool TryOnce();

    int32_t m_spinCount = 0;
    int32_t m_sleepMilliseconds = 0;
    // 0 free, 1 held. Acquire on taking, release on freeing: hands the
    // guarded data from one holder to the next.
    std::atomic<int32_t> m_lockWord{0};
};

}  // namespace qmgl
