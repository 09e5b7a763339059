#include "system/resource/resource_bases.h"

#include "system/resource/resource_setup_queue.h"

namespace System {
namespace {

// The first reference, counted under the engine's reference-count lock like
// every later change of a thread-safe count.
void TakeFirstReference(qmgl::CSafeResource* resource)
{
    qmgl::EnterReferenceCountLock();
    resource->SetReferenceCount(1);
    qmgl::LeaveReferenceCountLock();
}

// Runs the destructor and returns the memory to the arena every resource is
// made in (nothing is freed when that arena is gone).
template <class R>
void DestructAndFree(R* resource)
{
    // The complete object's address, which is what the arena handed out.
    void* memory = dynamic_cast<void*>(resource);
    resource->~R();
    if (qmgl::IMemoryAllocator* arena = get_file_handle_allocator())
        arena->Free(memory);
}

}  // namespace

template <class Self>
DeferredResource<Self>::DeferredResource(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator)
{
    TakeFirstReference(this);
}

template <class Self>
bool DeferredResource<Self>::TryDestroy()
{
    if (!IsCancelled() && m_state.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
        return false;
    DestructAndFree(static_cast<Self*>(this));
    return true;
}

template <class Self>
void DeferredResource<Self>::DestroyNow()
{
    while (!TryDestroy()) {
    }
}

template class DeferredResource<NonGraphicsResource>;
template class DeferredResource<GraphicsResource>;

NonGraphicsResource::NonGraphicsResource(qmgl::IMemoryAllocator* allocator) : DeferredResource(allocator) {}

NonGraphicsResource::~NonGraphicsResource() = default;

void NonGraphicsResource::Destroy()
{
    ResourceSetupQueue::PushDataDestroy(this);
}

bool NonGraphicsResource::TrySetup()
{
    return SetupPass([this] { Parse(); });
}

GraphicsResource::GraphicsResource(qmgl::IMemoryAllocator* allocator) : DeferredResource(allocator) {}

GraphicsResource::~GraphicsResource() = default;

void GraphicsResource::Destroy()
{
    ResourceSetupQueue::PushDestroy(this);
}

bool GraphicsResource::TrySetup(GraphicsSetupContext* renderer)
{
    return SetupPass([this, renderer] { Parse(renderer); });
}

bool GraphicsResource::DestroyIfDerived()
{
    if (AsDerived() == nullptr)
        return false;
    DestroyNow();
    return true;
}

}  // namespace System
