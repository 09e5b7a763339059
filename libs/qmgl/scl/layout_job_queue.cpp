#include "qmgl/scl/layout_job_queue.h"

#include <algorithm>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/allocator_holder.h"

namespace qmgl::scl {

CLayoutJobQueue* CLayoutJobQueue::Create(IMemoryAllocator* owner, IMemoryAllocator* allocator)
{
    if (owner == nullptr || allocator == nullptr)
        return nullptr;
    CAllocatorHolder* holder = CAllocatorHolder::Create(owner, allocator);
    if (holder == nullptr)
        return nullptr;
    void* memory = owner->AllocateAlignedCleared(sizeof(CLayoutJobQueue), alignof(CLayoutJobQueue), &kLayoutTag);
    if (memory == nullptr) {
        CAllocatorHolder::Drop(holder);
        return nullptr;
    }
    auto* queue = new (memory) CLayoutJobQueue(owner, holder);
    queue->m_pending.Reserve(kDefaultCapacity);
    queue->m_ready.Reserve(kDefaultCapacity);
    if (queue->m_pending.GetCapacity() < kDefaultCapacity || queue->m_ready.GetCapacity() < kDefaultCapacity) {
        queue->Destroy();
        return nullptr;
    }
    queue->SetReferenceCount(1);
    return queue;
}

CLayoutJobQueue::CLayoutJobQueue(IMemoryAllocator* owner, CAllocatorHolder* holder) : m_owner(owner), m_holder(holder)
{
    m_pending.SetAllocator(holder);
    m_ready.SetAllocator(holder);
}

CLayoutJobQueue::~CLayoutJobQueue()
{
    for (uint32_t i = 0; i < m_pending.GetCount(); ++i)
        (*m_pending.At(i))->Destroy();
    for (uint32_t i = 0; i < m_ready.GetCount(); ++i)
        (*m_ready.At(i))->Destroy();
    m_pending.Release();
    m_ready.Release();
    CAllocatorHolder::Drop(m_holder);
}

void CLayoutJobQueue::Destroy()
{
    IMemoryAllocator* owner = m_owner;
    this->~CLayoutJobQueue();
    owner->Free(this);
}

bool CLayoutJobQueue::Post(CLayoutJob* job)
{
    if (job == nullptr)
        return false;
    ScopedCriticalSection guard(m_lock);
    return m_pending.Add(job);
}

bool CLayoutJobQueue::TryLockReady()
{
    uint32_t expected = 0;
    return m_readyFlag.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

void CLayoutJobQueue::LockReady()
{
    for (;;) {
        uint32_t expected = 0;
        if (m_readyFlag.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            return;
        m_readyFlag.wait(1, std::memory_order_relaxed);
    }
}

void CLayoutJobQueue::UnlockReady()
{
    m_readyFlag.store(0, std::memory_order_release);
    m_readyFlag.notify_all();
}

void CLayoutJobQueue::TransferAndSort()
{
    if (!TryLockReady())
        return;
    {
        ScopedCriticalSection guard(m_lock);
        uint32_t moved = 0;
        const uint32_t pending = m_pending.GetCount();
        while (moved < pending && m_ready.GetCount() < m_ready.GetCapacity()) {
            m_ready.Add(*m_pending.At(moved));
            ++moved;
        }
        const uint32_t left = pending - moved;
        for (uint32_t i = 0; i < left; ++i)
            *m_pending.At(i) = *m_pending.At(i + moved);
        m_pending.SetCount(left);
    }
    CLayoutJob** first = m_ready.At(0);
    std::stable_sort(first, first + m_ready.GetCount(),
                     [](const CLayoutJob* a, const CLayoutJob* b) { return a->GetPriority() > b->GetPriority(); });
    UnlockReady();
}

void CLayoutJobQueue::CancelIn(prvt::S_SCL_ARRAY_EX<CLayoutJob*>* queue, int32_t kind, bool allKinds)
{
    uint32_t kept = 0;
    const uint32_t count = queue->GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CLayoutJob* job = *queue->At(i);
        const int32_t jobKind = job->GetJobKind();
        const bool cancel = allKinds ? jobKind >= 0 && jobKind < kJobKindCount : jobKind == kind;
        if (cancel)
            job->Destroy();
        else
            *queue->At(kept++) = job;
    }
    queue->SetCount(kept);
}

void CLayoutJobQueue::CancelPending(int32_t kind)
{
    ScopedCriticalSection guard(m_lock);
    CancelIn(&m_pending, kind, false);
}

void CLayoutJobQueue::CancelAllPending()
{
    ScopedCriticalSection guard(m_lock);
    CancelIn(&m_pending, 0, true);
}

void CLayoutJobQueue::CancelReady(int32_t kind)
{
    LockReady();
    CancelIn(&m_ready, kind, false);
    UnlockReady();
}

void CLayoutJobQueue::CancelAllReady()
{
    LockReady();
    CancelIn(&m_ready, 0, true);
    UnlockReady();
}

void CLayoutJobQueue::RunReady(ILayoutRenderer* renderer)
{
    LockReady();
    uint32_t kept = 0;
    const uint32_t count = m_ready.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CLayoutJob* job = *m_ready.At(i);
        if (job->Run(renderer) == kJobAgain)
            *m_ready.At(kept++) = job;
        else
            job->Destroy();
    }
    m_ready.SetCount(kept);
    UnlockReady();
}

uint32_t CLayoutJobQueue::GetPendingCount()
{
    ScopedCriticalSection guard(m_lock);
    return m_pending.GetCount();
}

uint32_t CLayoutJobQueue::GetReadyCount()
{
    LockReady();
    const uint32_t count = m_ready.GetCount();
    UnlockReady();
    return count;
}

}  // namespace qmgl::scl
