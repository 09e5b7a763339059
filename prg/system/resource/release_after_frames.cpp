#include "system/resource/release_after_frames.h"

#include "system/resource/resource_bases.h"
#include "system/resource/resource_setup_queue.h"

namespace System {
namespace {

// Holds the remains back through the render side's destruction passes (all
// the carriers count down together), then hands them to the update side.
class RemainsFinalizer final : public GraphicsResource {
public:
    explicit RemainsFinalizer(NonGraphicsResource* remains) : GraphicsResource(nullptr), m_remains(remains) {}
    ~RemainsFinalizer() override
    {
        if (m_remains != nullptr)
            ResourceSetupQueue::PushDataDestroy(m_remains);
    }
    void Parse(GraphicsSetupContext* /*renderer*/) override {}

private:
    NonGraphicsResource* m_remains;
};

}  // namespace

void ReleaseAfterFrames(NonGraphicsResource* remains)
{
    if (remains == nullptr)
        return;
    RemainsFinalizer* finalizer = NewResource<RemainsFinalizer>(remains);
    if (finalizer == nullptr) {
        // Without the carrier the update side's own delay is all there is.
        ResourceSetupQueue::PushDataDestroy(remains);
        return;
    }
    // Its only reference: the release queues its destruction.
    qmgl::CSafeResource::Release(finalizer);
}

}  // namespace System
