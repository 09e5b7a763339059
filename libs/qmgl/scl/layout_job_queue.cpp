#include "qmgl/scl/layout_job_queue.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/layout_system_parts.h"

namespace qmgl::scl {
namespace {

// Holds the queue's pending lock for one scope, recording the owner.
class PendingGuard {
public:
    explicit PendingGuard(CLayoutJobQueue* queue) : m_queue(queue) { m_queue->EnterPending(); }
    ~PendingGuard() { m_queue->LeavePending(); }
    PendingGuard(const PendingGuard&) = delete;
    PendingGuard& operator=(const PendingGuard&) = delete;

private:
    CLayoutJobQueue* m_queue;
};

}  // namespace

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
    queue->m_releases.Reserve(kDefaultCapacity);
    queue->m_sortKeys.Reserve(queue->m_ready.GetCapacity());
    queue->m_sorted.Reserve(queue->m_ready.GetCapacity());
    if (queue->m_pending.GetCapacity() < kDefaultCapacity || queue->m_ready.GetCapacity() < kDefaultCapacity ||
        queue->m_releases.GetCapacity() < kDefaultCapacity ||
        queue->m_sortKeys.GetCapacity() < queue->m_ready.GetCapacity() ||
        queue->m_sorted.GetCapacity() < queue->m_ready.GetCapacity()) {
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
    m_releases.SetAllocator(holder);
    m_sortKeys.SetAllocator(holder);
    m_sorted.SetAllocator(holder);
}

CLayoutJobQueue::~CLayoutJobQueue()
{
    for (uint32_t i = 0; i < m_pending.GetCount(); ++i)
        (*m_pending.At(i))->Destroy();
    for (uint32_t i = 0; i < m_ready.GetCount(); ++i)
        (*m_ready.At(i))->Destroy();
    for (uint32_t i = 0; i < m_releases.GetCount(); ++i)
        (*m_releases.At(i))->Destroy();
    m_pending.Release();
    m_ready.Release();
    m_releases.Release();
    m_sortKeys.Release();
    m_sorted.Release();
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
    PendingGuard guard(this);
    return m_pending.Add(job);
}

void CLayoutJobQueue::EnterPending()
{
    m_lock.Enter();
    if (m_lockDepth++ == 0)
        m_lockOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
}

void CLayoutJobQueue::LeavePending()
{
    if (--m_lockDepth == 0)
        m_lockOwner.store(std::thread::id(), std::memory_order_relaxed);
    m_lock.Leave();
}

bool CLayoutJobQueue::HoldsPending() const
{
    // Only the owner itself can see its own id here.
    return m_lockOwner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

bool CLayoutJobQueue::PostRelease(CLayoutJob* job)
{
    if (job == nullptr)
        return false;
    // Producers add under a lock of their own; the drain takes its flag
    // and then this lock, so a drain never waits for a producer long.
    ScopedCriticalSection guard(m_releaseAdd);
    return m_releases.Add(job);
}

void CLayoutJobQueue::DrainReleases()
{
    uint32_t expected = 0;
    if (!m_releaseFlag.compare_exchange_strong(expected, 1, std::memory_order_acquire))
        return;
    {
        ScopedCriticalSection guard(m_releaseAdd);
        for (uint32_t i = 0; i < m_releases.GetCount(); ++i)
            (*m_releases.At(i))->Destroy();
        m_releases.SetCount(0);
    }
    m_releaseFlag.store(0, std::memory_order_release);
}

uint32_t CLayoutJobQueue::GetReleaseCount()
{
    ScopedCriticalSection guard(m_releaseAdd);
    return m_releases.GetCount();
}

void CLayoutJobQueue::Reset()
{
    {
        PendingGuard guard(this);
        CancelIn(&m_pending, 0, true, true);
    }
    if (TryLockReady()) {
        CancelIn(&m_ready, 0, true, true);
        UnlockReady();
    }
    DrainReleases();
}

bool CLayoutJobQueue::TryLockReady()
{
    uint32_t expected = 0;
    return m_readyFlag.compare_exchange_strong(expected, 1, std::memory_order_acquire);
}

bool CLayoutJobQueue::LockReady()
{
    if (HoldsPending()) {
        // TransferAndSort may hold the flag and wait for the pending lock.
        m_refusals.fetch_add(1, std::memory_order_relaxed);
        assert(!"the ready flag is never taken under the pending lock");
        return false;
    }
    for (;;) {
        uint32_t expected = 0;
        if (m_readyFlag.compare_exchange_strong(expected, 1, std::memory_order_acquire))
            return true;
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
        PendingGuard guard(this);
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
    SortReady();
    UnlockReady();
}

namespace {

// A key that sorts ascending as highest priority first, then queue place.
uint64_t SortKey(int32_t priority, uint32_t place)
{
    const uint32_t ordered = ~(static_cast<uint32_t>(priority) ^ 0x80000000u);
    return (uint64_t{ordered} << 32) | place;
}

int32_t KeyPriority(uint64_t key)
{
    return static_cast<int32_t>(~static_cast<uint32_t>(key >> 32) ^ 0x80000000u);
}

}  // namespace

// Highest priority first, equal priorities in queue order. Priorities are
// read once per job; a narrow range of them (the usual case) is placed by
// counting, a wide one by sorting the keys, whose places make it stable.
void CLayoutJobQueue::SortReady()
{
    const uint32_t count = m_ready.GetCount();
    if (count < 2)
        return;
    m_sortKeys.SetCount(count);
    m_sorted.SetCount(count);
    CLayoutJob** jobs = m_ready.At(0);
    uint64_t* keys = m_sortKeys.At(0);
    int32_t lowest = jobs[0]->GetPriority();
    int32_t highest = lowest;
    int32_t previous = lowest;
    bool ordered = true;
    keys[0] = SortKey(lowest, 0);
    for (uint32_t i = 1; i < count; ++i) {
        const int32_t priority = jobs[i]->GetPriority();
        keys[i] = SortKey(priority, i);
        ordered = ordered && priority <= previous;
        previous = priority;
        lowest = std::min(lowest, priority);
        highest = std::max(highest, priority);
    }
    if (ordered)
        return;
    CLayoutJob** sorted = m_sorted.At(0);
    constexpr int64_t kCountingRange = 64;
    if (int64_t{highest} - lowest < kCountingRange) {
        // Bucket b holds priority highest - b.
        uint32_t starts[kCountingRange + 1] = {};
        const uint32_t buckets = static_cast<uint32_t>(highest - lowest) + 1;
        for (uint32_t i = 0; i < count; ++i)
            ++starts[static_cast<uint32_t>(highest - KeyPriority(keys[i])) + 1];
        for (uint32_t b = 1; b < buckets; ++b)
            starts[b] += starts[b - 1];
        for (uint32_t i = 0; i < count; ++i)
            sorted[starts[static_cast<uint32_t>(highest - KeyPriority(keys[i]))]++] = jobs[i];
    } else {
        std::sort(keys, keys + count);
        for (uint32_t i = 0; i < count; ++i)
            sorted[i] = jobs[static_cast<uint32_t>(keys[i])];
    }
    std::copy(sorted, sorted + count, jobs);
}

void CLayoutJobQueue::CancelIn(prvt::S_SCL_ARRAY_EX<CLayoutJob*>* queue, int32_t kind, bool allKinds, bool everyJob)
{
    uint32_t kept = 0;
    const uint32_t count = queue->GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CLayoutJob* job = *queue->At(i);
        const int32_t jobKind = job->GetJobKind();
        const bool cancel = everyJob || (allKinds ? jobKind >= 0 && jobKind < kJobKindCount : jobKind == kind);
        if (cancel)
            job->Destroy();
        else
            *queue->At(kept++) = job;
    }
    queue->SetCount(kept);
}

void CLayoutJobQueue::CancelPending(int32_t kind)
{
    PendingGuard guard(this);
    CancelIn(&m_pending, kind, false, false);
}

void CLayoutJobQueue::CancelPendingFrom(uint32_t first)
{
    PendingGuard guard(this);
    const uint32_t count = m_pending.GetCount();
    for (uint32_t i = first; i < count; ++i)
        (*m_pending.At(i))->Destroy();
    if (first < count)
        m_pending.SetCount(first);
}

uint32_t CLayoutJobQueue::CancelPendingInto(const CResource* target)
{
    PendingGuard guard(this);
    uint32_t kept = 0;
    const uint32_t count = m_pending.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        CLayoutJob* job = *m_pending.At(i);
        if (job->RendersInto(target))
            job->Destroy();
        else
            *m_pending.At(kept++) = job;
    }
    m_pending.SetCount(kept);
    return count - kept;
}

void CLayoutJobQueue::CancelAllPending()
{
    PendingGuard guard(this);
    CancelIn(&m_pending, 0, true, false);
}

bool CLayoutJobQueue::CancelReady(int32_t kind)
{
    if (!LockReady())
        return false;
    CancelIn(&m_ready, kind, false, false);
    UnlockReady();
    return true;
}

bool CLayoutJobQueue::CancelAllReady()
{
    if (!LockReady())
        return false;
    CancelIn(&m_ready, 0, true, false);
    UnlockReady();
    return true;
}

void CLayoutJobQueue::RunReady(ILayoutRenderer* renderer)
{
    if (!LockReady())
        return;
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

void CLayoutJobQueue::RunReadyPass(ILayoutRenderer* renderer, void (*finished)(CLayoutJob* job, void* user),
                                   void* user)
{
    const uint32_t steps = m_ready.GetCount();
    const int32_t index = renderer->GetRendererIndex();
    for (uint32_t step = 0; step < steps && m_ready.GetCount() != 0; ++step) {
        CLayoutJob* job = *m_ready.At(0);
        const int32_t owner = job->GetRendererIndex();
        int32_t result = kJobAgain;
        if (owner < 0 || owner == index)
            result = job->Run(renderer);
        if (result != kJobDone && result != kJobNothing && result != kJobAgain)
            continue;  // stays at the front
        const uint32_t count = m_ready.GetCount();
        for (uint32_t i = 1; i < count; ++i)
            *m_ready.At(i - 1) = *m_ready.At(i);
        if (result == kJobAgain)
            *m_ready.At(count - 1) = job;
        else {
            m_ready.SetCount(count - 1);
            finished(job, user);
        }
    }
}

uint32_t CLayoutJobQueue::GetPendingCount()
{
    PendingGuard guard(this);
    return m_pending.GetCount();
}

uint32_t CLayoutJobQueue::GetReadyCount()
{
    if (!LockReady())
        return 0;
    const uint32_t count = m_ready.GetCount();
    UnlockReady();
    return count;
}

}  // namespace qmgl::scl
