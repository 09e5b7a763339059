#include "qmgl/collision/collision_spin_lock.h"

#include "qmgl/core/debug_check.h"

namespace qmgl {

void CCollisionSpinLock::Lock()
{
    for (;;) {
        uint32_t expected = 0;
        if (m_word.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
            return;
        m_word.wait(1, std::memory_order_relaxed);
    }
}

bool CCollisionSpinLock::TryLock()
{
    uint32_t expected = 0;
    return m_word.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
}

void CCollisionSpinLock::Unlock()
{
    // A compare-exchange loop from 1 to 0 would never end on a double
    // release; a store cannot hang, and the fault is reported.
    if (m_word.load(std::memory_order_relaxed) != 1)
        QM_DEBUG_FAIL("releasing a collision lock that is not held");
    m_word.store(0, std::memory_order_release);
    m_word.notify_one();
}

}  // namespace qmgl
