// A reference-counted event that the utility library's worker threads and the
// application shell wait on. Auto-reset (a successful wait, including a
// TryWait, consumes the signal) or manual-reset (stays signalled until
// Reset); optionally created signalled.
//
// Any thread may Set, Reset or wait; the count changes under the engine's
// reference-count lock. The object is freed through the allocator it came
// from when the last reference is released.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {
class CEngineContext;
class IMemoryAllocator;
class NativeEvent;
}  // namespace qmgl

namespace qmx::system {

struct S_EVENT_PARAM {
    qmgl::IMemoryAllocator* allocator = nullptr;   // required; the object comes from it
    qmgl::CEngineContext* engineContext = nullptr;  // required, otherwise unused
    bool manualReset = false;                       // false: a successful wait resets it
    bool initialState = false;                      // true: created signalled
    const char* name = nullptr;                     // label for diagnostics only
};

class CEvent final : public qmgl::CSafeResource {
public:
    // One reference, or null when the record, its allocator or its context
    // is null, or when allocation or the native event fails.
    static CEvent* Create(const S_EVENT_PARAM* param);

    bool Set();
    bool Reset();

    // One look, no blocking. True when the event was signalled; *timedOut
    // (when given) is true exactly when it was not.
    bool TryWait(bool* timedOut = nullptr);

    // Blocks until signalled or `milliseconds` have passed; 0 means no limit.
    // False when the limit ran out.
    bool Wait(uint32_t milliseconds);

    // Closes the native event, then frees the object through its allocator.
    void Destroy() override;

private:
    CEvent() = default;
    ~CEvent() override = default;

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    qmgl::NativeEvent* m_native = nullptr;  // null only while creation fails
};

}  // namespace qmx::system
