#include "qmx/system/event.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_event.h"

namespace qmx::system {

CEvent* CEvent::Create(const S_EVENT_PARAM* param)
{
    if (param == nullptr || param->allocator == nullptr || param->engineContext == nullptr)
        return nullptr;
    void* memory = param->allocator->AllocateAlignedCleared(sizeof(CEvent), alignof(CEvent),
                                                            &qmgl::kEngineTag);
    if (memory == nullptr)
        return nullptr;
    auto* event = new (memory) CEvent;
    event->m_allocator = param->allocator;
    qmgl::CSafeResource::AddRef(event);
    event->m_native = new (std::nothrow) qmgl::NativeEvent(param->manualReset, param->initialState);
    if (event->m_native == nullptr) {
        qmgl::CSafeResource::Release(event);
        return nullptr;
    }
    return event;
}

bool CEvent::Set()
{
    if (m_native == nullptr)
        return false;
    m_native->Set();
    return true;
}

bool CEvent::Reset()
{
    if (m_native == nullptr)
        return false;
    m_native->Reset();
    return true;
}

bool CEvent::TryWait(bool* timedOut)
{
    const bool signaled =
        m_native != nullptr && m_native->Wait(0) == qmgl::WaitResult::Signaled;
    if (timedOut != nullptr)
        *timedOut = m_native != nullptr && !signaled;
    return signaled;
}

bool CEvent::Wait(uint32_t milliseconds)
{
    if (m_native == nullptr)
        return false;
    const uint32_t limit = milliseconds == 0 ? qmgl::kInfiniteWait : milliseconds;
    return m_native->Wait(limit) == qmgl::WaitResult::Signaled;
}

void CEvent::Destroy()
{
    delete m_native;
    m_native = nullptr;
    qmgl::IMemoryAllocator* allocator = m_allocator;
    this->~CEvent();
    allocator->Free(this);
}

}  // namespace qmx::system
