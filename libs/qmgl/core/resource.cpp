#include "qmgl/core/resource.h"

#include <atomic>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/native_critical_section.h"

namespace qmgl {
namespace {

NativeCriticalSection& FallbackLock()
{
    // Never destroyed: resources released during static destruction still
    // find a live lock.
    static NativeCriticalSection* lock = new NativeCriticalSection;
    return *lock;
}

NativeCriticalSection& CurrentLock()
{
    CEngineContext* context = GetEngineContext();
    return context != nullptr ? context->GetReferenceCountLock() : FallbackLock();
}

}  // namespace

void EnterReferenceCountLock()
{
    CurrentLock().Enter();
}

void LeaveReferenceCountLock()
{
    CurrentLock().Leave();
}

uint32_t CResource::ReleaseReference()
{
    const int32_t count = --m_referenceCount;
    if (count == 0)
        Destroy();
    return static_cast<uint32_t>(count);
}

uint32_t CResource::ReleaseReferenceAtomically()
{
    // Acquire-release: the thread that destroys the resource sees every use
    // of it that came before the other threads' drops.
    const int32_t count = std::atomic_ref<int32_t>(m_referenceCount).fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        Destroy();
    return static_cast<uint32_t>(count);
}

void CResource::AddReferenceAtomically()
{
    std::atomic_ref<int32_t>(m_referenceCount).fetch_add(1, std::memory_order_relaxed);
}

uint32_t CSafeResource::ReleaseReference()
{
    return Release(this);
}

uint32_t CSafeResource::AddRef(CSafeResource* resource)
{
    NativeCriticalSection& lock = CurrentLock();
    lock.Enter();
    const int32_t count = ++resource->m_referenceCount;
    lock.Leave();
    return static_cast<uint32_t>(count);
}

uint32_t CSafeResource::Release(CSafeResource* resource)
{
    NativeCriticalSection& lock = CurrentLock();
    lock.Enter();
    const int32_t count = --resource->m_referenceCount;
    lock.Leave();
    if (count == 0)
        resource->Destroy();
    return static_cast<uint32_t>(count);
}

void SafeResourcePtr::Reset(SafeResourcePtr* holder)
{
    CSafeResource* pointer = holder->pointer;
    holder->pointer = nullptr;
    if (pointer != nullptr)
        CSafeResource::Release(pointer);
}

}  // namespace qmgl
