#include "sound/on_demand_worker.h"

#include "qmgl/core/engine_context.h"
#include "qmgl/core/native_event.h"
#include "qmgl/core/thread_object.h"

namespace Sound {

void OnDemandWorker::Init()
{
    m_thread = nullptr;
    m_lock = nullptr;
    m_callback = nullptr;
    m_idle = true;
    m_kickPending = false;
}

bool OnDemandWorker::Start(Callback callback, void* userData, const char* name, uint32_t flags,
                           int32_t priorityIndex, uint32_t stackSize)
{
    qmgl::CEngineContext* context = qmgl::GetEngineContext();
    if (context == nullptr || m_thread != nullptr)
        return false;
    m_callback = callback;
    m_userData = userData;
    m_idle = true;
    m_kickPending = false;
    m_stopRequested.store(false, std::memory_order_release);
    m_lock = context->CreateCriticalSection();
    if (m_lock == nullptr)
        return false;
    m_wake = new qmgl::NativeEvent(false, false);
    m_idleEvent = new qmgl::NativeEvent(true, true);
    m_thread = context->CreateThread(&OnDemandWorker::ThreadMain, this, stackSize, priorityIndex,
                                     flags, name);
    if (m_thread == nullptr) {
        Stop();
        return false;
    }
    m_thread->Start();
    return true;
}

void OnDemandWorker::Kick()
{
    if (m_lock == nullptr)
        return;
    m_lock->Enter();
    m_idle = false;
    m_kickPending = true;
    m_idleEvent->Reset();
    m_lock->Leave();
    m_wake->Set();
}

bool OnDemandWorker::IsIdle()
{
    if (m_lock == nullptr)
        return m_idle;
    m_lock->Enter();
    const bool idle = m_idle;
    m_lock->Leave();
    return idle;
}

void OnDemandWorker::SetIdle(bool idle)
{
    if (m_lock == nullptr) {
        m_idle = idle;
        return;
    }
    m_lock->Enter();
    m_idle = idle;
    if (idle)
        m_idleEvent->Set();
    else
        m_idleEvent->Reset();
    m_lock->Leave();
}

void OnDemandWorker::WaitIdle()
{
    // Blocks on the idle event instead of looking every 10 ms.
    while (m_lock != nullptr && !IsIdle())
        m_idleEvent->Wait(qmgl::kInfiniteWait);
}

void OnDemandWorker::Stop()
{
    if (m_thread != nullptr) {
        WaitIdle();
        m_stopRequested.store(true, std::memory_order_release);
        m_wake->Set();
        qmgl::CThreadObject::Join(m_thread);
        qmgl::CSafeResource::Release(m_thread);
        m_thread = nullptr;
    }
    if (m_lock != nullptr) {
        qmgl::CSafeResource::Release(m_lock);
        m_lock = nullptr;
    }
    delete m_wake;
    m_wake = nullptr;
    delete m_idleEvent;
    m_idleEvent = nullptr;
}

uint32_t OnDemandWorker::ThreadMain(qmgl::CThreadObject*, void* argument)
{
    auto* self = static_cast<OnDemandWorker*>(argument);
    // The first kick (or the stop) lets the worker begin.
    self->m_wake->Wait(qmgl::kInfiniteWait);
    while (!self->IsStopRequested()) {
        self->m_lock->Enter();
        self->m_kickPending = false;
        self->m_lock->Leave();
        self->m_callback(self, self->m_userData);
        self->m_lock->Enter();
        // A kick during the run keeps the worker busy for the run it asked for.
        if (!self->m_kickPending) {
            self->m_idle = true;
            self->m_idleEvent->Set();
        }
        self->m_lock->Leave();
        self->m_wake->Wait(qmgl::kInfiniteWait);
    }
    self->m_lock->Enter();
    self->m_idle = true;
    self->m_idleEvent->Set();
    self->m_lock->Leave();
    return 0;
}

}  // namespace Sound
