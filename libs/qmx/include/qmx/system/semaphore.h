// A reference-counted counting semaphore with a maximum count, for the
// utility library's worker queues. A release that would raise the count above
// the maximum fails and adds nothing.
//
// Any thread may release or wait; the count of references changes under the
// engine's reference-count lock. The object is freed through the allocator it
// came from when the last reference is released.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {
class CEngineContext;
class IMemoryAllocator;
class NativeSemaphore;
}  // namespace qmgl

namespace qmx::system {

struct S_SEMAPHORE_PARAM {
    qmgl::IMemoryAllocator* allocator = nullptr;   // required; the object comes from it
    qmgl::CEngineContext* engineContext = nullptr;  // required, otherwise unused
    int32_t initialCount = 0;                       // units available at creation
    int32_t maximumCount = 1;                       // upper bound of the count
    const char* name = nullptr;                     // label for diagnostics only
};

class CSemaphore final : public qmgl::CSafeResource {
public:
    // One reference, or null when the record, its allocator or its context
    // is null, when the counts are not 0 <= initial <= maximum with
    // maximum > 0, or when allocation fails.
    static CSemaphore* Create(const S_SEMAPHORE_PARAM* param);

    // Adds `count` units; false (nothing added) when count <= 0 or the
    // maximum would be exceeded.
    bool Release(int32_t count);

    // Takes one unit if one is available, without blocking. *timedOut (when
    // given) is true exactly when none was.
    bool TryWait(bool* timedOut = nullptr);

    // Blocks until a unit is available and takes it; 0 means no limit. False
    // when the limit ran out (nothing taken).
    bool Wait(uint32_t milliseconds);
    // Takes a unit if one comes within `spinNanoseconds`, polling while
    // fewer than `maximumPollers` threads poll (a release wakes sleepers
    // only for the units the pollers leave). False (nothing taken) when
    // none came: the caller then blocks in Wait.
    bool TryWaitPolling(int64_t spinNanoseconds, int32_t maximumPollers);
    // Wakes sent to sleepers so far, for tests and tools.
    uint32_t GetWakeCount() const;

    // Closes the native semaphore, then frees the object through its allocator.
    void Destroy() override;

private:
    CSemaphore() = default;
    ~CSemaphore() override = default;

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    qmgl::NativeSemaphore* m_native = nullptr;  // null only while creation fails
};

}  // namespace qmx::system
