// qmgl::CAtomicResource: an intrusively counted object whose count changes by
// atomic operations, so that any thread may add or give back a reference
// without the engine's reference-count lock. The last release calls Destroy.
//
// Memory is never returned by `delete`: Destroy gives the object back to
// whatever made it.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace qmgl {

class CAtomicResource {
public:
    CAtomicResource() = default;
    CAtomicResource(const CAtomicResource&) = delete;
    CAtomicResource& operator=(const CAtomicResource&) = delete;
    virtual ~CAtomicResource() = default;

    virtual bool IsThreadSafe() const { return true; }

    // Drops one reference; the thread that drops the last calls Destroy.
    // Returns the new count.
    virtual uint32_t ReleaseReference()
    {
        const int32_t count = m_referenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0)
            Destroy();
        return static_cast<uint32_t>(count);
    }

    virtual void Destroy() = 0;

    // Returns the new count.
    uint32_t AddReference() { return static_cast<uint32_t>(m_referenceCount.fetch_add(1, std::memory_order_relaxed) + 1); }
    int32_t GetReferenceCount() const { return m_referenceCount.load(std::memory_order_relaxed); }

    static void operator delete(void*, std::size_t) noexcept {}

protected:
    std::atomic<int32_t> m_referenceCount{0};
};

}  // namespace qmgl
