#include "system/resource_bases.h"

#include "system/resource_setup_queue.h"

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

NonGraphicsResource::NonGraphicsResource(qmgl::IMemoryAllocator* allocator)
    : m_allocator(allocator)
{
    TakeFirstReference(this);
}

NonGraphicsResource::~NonGraphicsResource() = default;

void NonGraphicsResource::Destroy()
{
    ResourceSetupQueue::PushDataDestroy(this);
}

bool NonGraphicsResource::TryDestroy()
{
    if (!IsCancelled() && m_state.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
        return false;
    DestructAndFree(this);
    return true;
}

bool NonGraphicsResource::TrySetup()
{
    if (IsCancelled())
        return true;
    if (--m_setupCountdown > 0)
        return false;
    Parse();
    m_state.store(1, std::memory_order_release);
    return true;
}

void NonGraphicsResource::DestroyNow()
{
    while (!TryDestroy()) {
    }
}

GraphicsResource::GraphicsResource(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator)
{
    TakeFirstReference(this);
}

GraphicsResource::~GraphicsResource() = default;

void GraphicsResource::Destroy()
{
    ResourceSetupQueue::PushDestroy(this);
}

bool GraphicsResource::TryDestroy()
{
    if (!IsCancelled() && m_state.fetch_sub(1, std::memory_order_acq_rel) - 1 > 0)
        return false;
    DestructAndFree(this);
    return true;
}

bool GraphicsResource::TrySetup(Graphics::Renderer* renderer)
{
    if (IsCancelled())
        return true;
    if (--m_setupCountdown > 0)
        return false;
    Parse(renderer);
    m_state.store(1, std::memory_order_release);
    return true;
}

void GraphicsResource::DestroyNow()
{
    while (!TryDestroy()) {
    }
}

bool GraphicsResource::DestroyIfDerived()
{
    if (AsDerived() == nullptr)
        return false;
    DestroyNow();
    return true;
}

}  // namespace System
