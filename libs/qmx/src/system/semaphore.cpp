#include "qmx/system/semaphore.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_semaphore.h"

namespace qmx::system {

CSemaphore* CSemaphore::Create(const S_SEMAPHORE_PARAM* param)
{
    if (param == nullptr || param->allocator == nullptr || param->engineContext == nullptr)
        return nullptr;
    void* memory = param->allocator->AllocateAlignedCleared(
        sizeof(CSemaphore), alignof(CSemaphore), &qmgl::kEngineTag);
    if (memory == nullptr)
        return nullptr;
    auto* semaphore = new (memory) CSemaphore;
    semaphore->m_allocator = param->allocator;
    qmgl::CSafeResource::AddRef(semaphore);
    auto* native =
        new (std::nothrow) qmgl::NativeSemaphore(param->initialCount, param->maximumCount);
    if (native == nullptr || !native->IsValid()) {
        delete native;
        qmgl::CSafeResource::Release(semaphore);
        return nullptr;
    }
    semaphore->m_native = native;
    return semaphore;
}

bool CSemaphore::Release(int32_t count)
{
    return m_native != nullptr && m_native->Release(count);
}

bool CSemaphore::TryWait(bool* timedOut)
{
    const bool taken = m_native != nullptr && m_native->Wait(0) == qmgl::WaitResult::Signaled;
    if (timedOut != nullptr)
        *timedOut = m_native != nullptr && !taken;
    return taken;
}

bool CSemaphore::Wait(uint32_t milliseconds)
{
    if (m_native == nullptr)
        return false;
    const uint32_t limit = milliseconds == 0 ? qmgl::kInfiniteWait : milliseconds;
    return m_native->Wait(limit) == qmgl::WaitResult::Signaled;
}

bool CSemaphore::TryWaitPolling(int64_t spinNanoseconds, int32_t maximumPollers)
{
    return m_native != nullptr && m_native->TryWaitPolling(spinNanoseconds, maximumPollers);
}

uint32_t CSemaphore::GetWakeCount() const
{
    return m_native != nullptr ? m_native->GetWakeCount() : 0;
}

void CSemaphore::Destroy()
{
    delete m_native;
    m_native = nullptr;
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~CSemaphore();
    allocator->Free(this);
}

}  // namespace qmx::system
