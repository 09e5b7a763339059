#include "qmgl/core/thread_object.h"

#include <cstring>
#include <new>

#include "host/os/thread.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/native_event.h"

namespace qmgl {

const int32_t kThreadPriorities[kThreadPriorityCount] = {-15, -2, -1, 0, 1, 2, 15};

namespace {

// Best-effort mapping of a Windows-style priority onto a nice offset.
int NiceDeltaFor(int32_t priority)
{
    if (priority <= -15)
        return 19;
    if (priority >= 15)
        return -10;
    return -priority * 2;
}

}  // namespace

void CCriticalSectionObject::Destroy()
{
    if (CEngineContext* context = GetEngineContext())
        context->DestroyCriticalSection(this);
}

const char* CThreadObject::GetName() const
{
    return m_named != 0 ? reinterpret_cast<const char*>(this + 1) : "";
}

void CThreadObject::Start()
{
    if (m_startEvent == nullptr || m_started.exchange(true, std::memory_order_acq_rel))
        return;
    // The thread's own reference is taken here, while the caller still holds
    // one, so that no release can free the object before the thread holds it.
    CSafeResource::AddRef(this);
    m_startEvent->Set();
}

uint32_t CThreadObject::Join(CThreadObject* thread)
{
    uint32_t code = kStillActiveExitCode;
    if (thread == nullptr || !host::os::JoinThread(thread->m_thread, &code))
        return kStillActiveExitCode;
    return code;
}

void CThreadObject::Destroy()
{
    if (CEngineContext* context = GetEngineContext())
        context->DestroyThread(this);
}

uint32_t CThreadObject::ThreadEntry(void* object)
{
    auto* self = static_cast<CThreadObject*>(object);
    // The object is alive here: its last release waits for this thread to
    // leave when the thread was never started.
    if (self->m_named != 0)
        host::os::SetCurrentThreadName(self->GetName());
    self->m_startEvent->Wait(kInfiniteWait);
    if (self->m_abandoned.load(std::memory_order_acquire))
        return 0;
    // Start has given this thread its reference; it is dropped below.
    const uint32_t result = self->m_procedure(self, self->m_argument);
    CSafeResource::Release(self);
    return result;
}

CCriticalSectionObject* CEngineContext::CreateCriticalSection()
{
    void* memory = m_allocator->AllocateAlignedCleared(
        sizeof(CCriticalSectionObject), alignof(CCriticalSectionObject), &kEngineTag);
    if (memory == nullptr)
        return nullptr;
    auto* object = new (memory) CCriticalSectionObject;
    object->SetReferenceCount(1);
    return object;
}

void CEngineContext::DestroyCriticalSection(CCriticalSectionObject* object)
{
    if (object == nullptr)
        return;
    object->~CCriticalSectionObject();
    m_allocator->Free(object);
}

CThreadObject* CEngineContext::CreateThread(ThreadProcedure procedure, void* argument,
                                            uint32_t stackSize, int32_t priorityIndex,
                                            uint32_t /*reserved*/, const char* name)
{
    // An index outside the table is refused rather than read past its end.
    if (procedure == nullptr || priorityIndex < 0 || priorityIndex >= kThreadPriorityCount)
        return nullptr;
    const size_t nameLength = name != nullptr ? std::strlen(name) + 1 : 0;
    void* memory = m_allocator->AllocateAlignedCleared(sizeof(CThreadObject) + nameLength,
                                                       alignof(CThreadObject), &kEngineTag);
    if (memory == nullptr)
        return nullptr;
    auto* thread = new (memory) CThreadObject;
    thread->m_argument = argument;
    thread->m_procedure = procedure;
    thread->m_priorityIndex = priorityIndex;
    thread->m_startEvent = new (std::nothrow) NativeEvent(false, false);
    if (thread->m_startEvent == nullptr) {
        thread->~CThreadObject();
        m_allocator->Free(memory);
        return nullptr;
    }
    if (name != nullptr) {
        std::memcpy(reinterpret_cast<char*>(thread + 1), name, nameLength);
        thread->m_named = 1;
    }
    // The object is complete, with its creator's reference, before the
    // thread can touch it.
    thread->SetReferenceCount(1);
    thread->m_thread = host::os::StartThread(&CThreadObject::ThreadEntry, thread, stackSize,
                                             NiceDeltaFor(kThreadPriorities[priorityIndex]));
    if (thread->m_thread == nullptr) {
        delete thread->m_startEvent;
        thread->~CThreadObject();
        m_allocator->Free(memory);
        return nullptr;
    }
    thread->m_threadId = host::os::GetThreadId(thread->m_thread);
    return thread;
}

void CEngineContext::DestroyThread(CThreadObject* thread)
{
    if (thread == nullptr)
        return;
    if (!thread->m_started.load(std::memory_order_acquire)) {
        // The thread still waits on the start event inside this object: wake
        // it with nothing to run and let it leave before the object goes.
        thread->m_abandoned.store(true, std::memory_order_release);
        thread->m_startEvent->Set();
        host::os::JoinThread(thread->m_thread, nullptr);
    }
    host::os::ReleaseThread(thread->m_thread);
    delete thread->m_startEvent;
    thread->~CThreadObject();
    m_allocator->Free(thread);
}

}  // namespace qmgl
