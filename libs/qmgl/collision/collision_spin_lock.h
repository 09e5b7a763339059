// The small lock of the collision objects, the collision system, the worlds
// and the job runners: one 32-bit word, 0 free and 1 held, taken by a
// compare-exchange from 0 to 1. Not recursive.
//
// A waiter blocks on the word (std::atomic::wait) instead of spinning, so a
// holder on a machine with few cores keeps its core. Releasing a lock that is
// not held is a caller's fault: it is reported (QM_DEBUG_FAIL) and leaves
// the word free; a release never loops.
#pragma once
#include <atomic>
#include <cstdint>

namespace qmgl {

class CCollisionSpinLock {
public:
    void Lock();
    bool TryLock();
    void Unlock();
    bool IsHeld() const { return m_word.load(std::memory_order_relaxed) != 0; }

private:
    std::atomic<uint32_t> m_word{0};
};

// Holds a spin lock for one scope.
class CCollisionSpinLockScope {
public:
    explicit CCollisionSpinLockScope(CCollisionSpinLock* lock) : m_lock(lock) { m_lock->Lock(); }
    ~CCollisionSpinLockScope() { m_lock->Unlock(); }
    CCollisionSpinLockScope(const CCollisionSpinLockScope&) = delete;
    CCollisionSpinLockScope& operator=(const CCollisionSpinLockScope&) = delete;

private:
    CCollisionSpinLock* m_lock;
};

}  // namespace qmgl
