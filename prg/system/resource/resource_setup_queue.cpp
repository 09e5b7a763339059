#include "system/resource/resource_setup_queue.h"

#include <atomic>
#include <new>

#include "qmgl/core/debug_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/thread_object.h"
#include "system/resource/section_lock.h"

namespace System {
namespace {

// The published queue: written by Create and Flush (render thread, while no
// loader runs), read by every push on any thread.
std::atomic<ResourceSetupQueue*> g_queue{nullptr};

}  // namespace

// The queue's static storage; its exit-time destructor flushes a queue that
// is still published.
struct ResourceSetupQueue::Storage {
    alignas(ResourceSetupQueue) unsigned char bytes[sizeof(ResourceSetupQueue)];
    bool constructed = false;

    ~Storage()
    {
        if (ResourceSetupQueue* queue = g_queue.load(std::memory_order_acquire))
            queue->Flush();
    }

    static Storage& Get()
    {
        static Storage storage;
        return storage;
    }
};

template <class R, R* DeferredResource<R>::*Next>
void ResourceSetupQueue::Chain<R, Next>::PushBack(R* resource)
{
    resource->*Next = nullptr;
    if (tail != nullptr)
        tail->*Next = resource;
    else
        head = resource;
    tail = resource;
    ++count;
}

template <class R, R* DeferredResource<R>::*Next>
R* ResourceSetupQueue::Chain<R, Next>::PopFront()
{
    R* resource = head;
    if (resource == nullptr)
        return nullptr;
    head = resource->*Next;
    if (head == nullptr)
        tail = nullptr;
    resource->*Next = nullptr;
    --count;
    return resource;
}

template <class R, R* DeferredResource<R>::*Next>
void ResourceSetupQueue::Chain<R, Next>::SpliceFront(Chain& other)
{
    if (other.Empty())
        return;
    other.tail->*Next = head;
    if (tail == nullptr)
        tail = other.tail;
    head = other.head;
    count += other.count;
    other.head = nullptr;
    other.tail = nullptr;
    other.count = 0;
}

template <class R, R* DeferredResource<R>::*Next>
typename ResourceSetupQueue::Chain<R, Next> ResourceSetupQueue::Chain<R, Next>::TakeAll()
{
    Chain taken = *this;
    head = nullptr;
    tail = nullptr;
    count = 0;
    return taken;
}

template <class R, R* DeferredResource<R>::*Next>
int32_t ResourceSetupQueue::Chain<R, Next>::Count() const
{
    return count;
}

ResourceSetupQueue::ResourceSetupQueue(qmgl::CCriticalSectionObject* renderLock,
                                       qmgl::CCriticalSectionObject* dataLock)
    : m_renderLock(renderLock), m_dataLock(dataLock)
{
}

ResourceSetupQueue* ResourceSetupQueue::Create(qmgl::CEngineContext* context)
{
    if (ResourceSetupQueue* old = GetInstance())
        old->Flush();
    qmgl::CCriticalSectionObject* renderLock =
        context != nullptr ? context->CreateCriticalSection() : nullptr;
    qmgl::CCriticalSectionObject* dataLock =
        context != nullptr ? context->CreateCriticalSection() : nullptr;
    if (renderLock == nullptr || dataLock == nullptr) {
        if (renderLock != nullptr)
            qmgl::CSafeResource::Release(renderLock);
        if (dataLock != nullptr)
            qmgl::CSafeResource::Release(dataLock);
        QMGL_LOG(qmgl::kLogLevelErr1R, "the resource setup queue got no locks\n");
        return nullptr;
    }
    Storage& storage = Storage::Get();
    if (storage.constructed)
        reinterpret_cast<ResourceSetupQueue*>(storage.bytes)->~ResourceSetupQueue();
    auto* queue = ::new (static_cast<void*>(storage.bytes)) ResourceSetupQueue(renderLock, dataLock);
    storage.constructed = true;
    g_queue.store(queue, std::memory_order_release);
    return queue;
}

ResourceSetupQueue* ResourceSetupQueue::GetInstance()
{
    return g_queue.load(std::memory_order_acquire);
}

template <class R>
void ResourceSetupQueue::PushDestroyOf(R* resource, int32_t countdown)
{
    resource->m_state.store(countdown, std::memory_order_relaxed);
    ResourceSetupQueue* queue = GetInstance();
    if (queue == nullptr) {
        // After the final flush nothing would ever pass this queue again:
        // destroy now rather than leak (or touch a queue that is gone).
        resource->DestroyNow();
        return;
    }
    SectionLock guard(queue->LockOf(resource));
    queue->SideOf(resource).destroy.PushBack(resource);
}

template <class R>
void ResourceSetupQueue::PushSetup(R* resource, int32_t countdown)
{
    ResourceSetupQueue* queue = GetInstance();
    if (queue == nullptr)
        return;  // nothing sets up any more; the resource stays not set up
    qmgl::CSafeResource::AddRef(resource);
    bool queued = false;
    {
        SectionLock guard(queue->LockOf(resource));
        if (!resource->m_inSetupQueue) {
            resource->m_inSetupQueue = true;
            resource->m_setupCountdown = countdown;
            queue->SideOf(resource).setup.PushBack(resource);
            queued = true;
        }
    }
    if (!queued) {
        // One link per resource: a second entry would corrupt the queue.
        QM_DEBUG_FAIL("resource pushed for set-up while it already waits for one");
        qmgl::CSafeResource::Release(resource);
    }
}

void ResourceSetupQueue::PushDestroy(GraphicsResource* resource)
{
    PushDestroyOf(resource, kGraphicsPassCount);
}

void ResourceSetupQueue::PushDataDestroy(NonGraphicsResource* resource)
{
    PushDestroyOf(resource, kDataPassCount);
}

void ResourceSetupQueue::PushGraphicsSetup(GraphicsResource* resource)
{
    PushSetup(resource, kGraphicsPassCount);
}

void ResourceSetupQueue::PushDataSetup(NonGraphicsResource* resource)
{
    PushSetup(resource, kDataPassCount);
}

void ResourceSetupQueue::PushDelayedDataSetup(NonGraphicsResource* resource)
{
    PushSetup(resource, kGraphicsPassCount);
}

namespace {
// Written when the stream-set manager is made and destroyed, read by the
// loader threads' callbacks.
std::atomic<ResourceSetupQueue::StreamsetSink> g_streamsetSink{nullptr};
}  // namespace

void ResourceSetupQueue::SetStreamsetSink(StreamsetSink sink)
{
    g_streamsetSink.store(sink, std::memory_order_release);
}

void ResourceSetupQueue::PushStreamsetSetup(NonGraphicsResource* resource)
{
    if (resource == nullptr)
        return;
    resource->m_setupCountdown = 1;
    if (StreamsetSink sink = g_streamsetSink.load(std::memory_order_acquire))
        sink(resource);
}

template <class R, class RunSetup>
void ResourceSetupQueue::ProcessSide(Side<R>& side, qmgl::CCriticalSectionObject* lock,
                                     RunSetup runSetup)
{
    if (lock == nullptr)
        return;  // flushed: nothing is queued any more
    R* head = nullptr;
    decltype(side.destroy) pending;
    {
        SectionLock guard(lock);
        head = side.setup.head;
        pending = side.destroy.TakeAll();
    }

    // Count every queued destruction down; the survivors keep their order.
    decltype(side.destroy) kept;
    while (R* resource = pending.PopFront()) {
        if (!resource->TryDestroy())
            kept.PushBack(resource);
    }

    const bool finished = head != nullptr && runSetup(head);
    {
        SectionLock guard(lock);
        if (finished) {
            side.setup.PopFront();  // only this side's thread pops, so still `head`
            head->m_inSetupQueue = false;
        }
        side.destroy.SpliceFront(kept);  // ahead of what was pushed meanwhile
    }
    // The push's reference, dropped outside the lock: at 0 the resource
    // queues its own destruction behind the survivors.
    if (finished)
        qmgl::CSafeResource::Release(head);
}

void ResourceSetupQueue::ProcessGraphics(GraphicsSetupContext* renderer)
{
    ProcessSide(m_graphics, m_renderLock,
                [renderer](GraphicsResource* resource) { return resource->TrySetup(renderer); });
}

void ResourceSetupQueue::ProcessData()
{
    ProcessSide(m_data, m_dataLock,
                [](NonGraphicsResource* resource) { return resource->TrySetup(); });
}

void ResourceSetupQueue::DestroyDerivedNow()
{
    if (m_renderLock == nullptr)
        return;
    decltype(m_graphics.destroy) pending;
    {
        SectionLock guard(m_renderLock);
        pending = m_graphics.destroy.TakeAll();
    }
    decltype(m_graphics.destroy) kept;
    while (GraphicsResource* resource = pending.PopFront()) {
        if (!resource->DestroyIfDerived())
            kept.PushBack(resource);
    }
    SectionLock guard(m_renderLock);
    m_graphics.destroy.SpliceFront(kept);
}

void ResourceSetupQueue::PruneData()
{
    if (m_dataLock == nullptr)
        return;
    decltype(m_data.setup) dropped;
    {
        SectionLock guard(m_dataLock);
        decltype(m_data.setup) kept;
        while (NonGraphicsResource* resource = m_data.setup.PopFront()) {
            if (resource->IsCancelled()) {
                resource->m_inSetupQueue = false;
                dropped.PushBack(resource);
            } else {
                kept.PushBack(resource);
            }
        }
        m_data.setup = kept;
    }
    while (NonGraphicsResource* resource = dropped.PopFront())
        qmgl::CSafeResource::Release(resource);
}

template <class R>
bool ResourceSetupQueue::ReleaseSetups(Side<R>& side, qmgl::CCriticalSectionObject* lock)
{
    decltype(side.setup) pending;
    {
        SectionLock guard(lock);
        pending = side.setup.TakeAll();
        for (R* resource = pending.head; resource != nullptr; resource = resource->m_setupNext)
            resource->m_inSetupQueue = false;
    }
    const bool any = !pending.Empty();
    while (R* resource = pending.PopFront())
        qmgl::CSafeResource::Release(resource);  // no parse step
    return any;
}

template <class R>
bool ResourceSetupQueue::DestroyQueued(Side<R>& side, qmgl::CCriticalSectionObject* lock)
{
    decltype(side.destroy) pending;
    {
        SectionLock guard(lock);
        pending = side.destroy.TakeAll();
    }
    const bool any = !pending.Empty();
    while (R* resource = pending.PopFront())
        resource->DestroyNow();
    return any;
}

void ResourceSetupQueue::Flush()
{
    if (m_renderLock == nullptr)
        return;  // flushed already
    // Destructors release further resources, which land in the queues again
    // (a destructor might even push a set-up): repeat until a whole turn
    // finds all four queues empty.
    bool any = true;
    while (any) {
        any = ReleaseSetups(m_data, m_dataLock);
        any |= ReleaseSetups(m_graphics, m_renderLock);
        any |= DestroyQueued(m_data, m_dataLock);
        any |= DestroyQueued(m_graphics, m_renderLock);
    }
    if (g_queue.load(std::memory_order_acquire) == this)
        g_queue.store(nullptr, std::memory_order_release);
    qmgl::CSafeResource::Release(m_renderLock);
    qmgl::CSafeResource::Release(m_dataLock);
    m_renderLock = nullptr;
    m_dataLock = nullptr;
}

int32_t ResourceSetupQueue::CountGraphicsSetups()
{
    if (m_renderLock == nullptr)
        return 0;
    SectionLock guard(m_renderLock);
    return m_graphics.setup.Count();
}

int32_t ResourceSetupQueue::CountGraphicsDestroys()
{
    if (m_renderLock == nullptr)
        return 0;
    SectionLock guard(m_renderLock);
    return m_graphics.destroy.Count();
}

int32_t ResourceSetupQueue::CountDataSetups()
{
    if (m_dataLock == nullptr)
        return 0;
    SectionLock guard(m_dataLock);
    return m_data.setup.Count();
}

int32_t ResourceSetupQueue::CountDataDestroys()
{
    if (m_dataLock == nullptr)
        return 0;
    SectionLock guard(m_dataLock);
    return m_data.destroy.Count();
}

}  // namespace System
