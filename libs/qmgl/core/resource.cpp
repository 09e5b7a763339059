#include "qmgl/core/resource.h"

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
