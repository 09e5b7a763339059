#include "sound/bgm/streamset_resource_manager.h"

#include <mutex>

#include "system/singleton_ptr.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/native_event.h"
#include "qmgl/core/thread_object.h"
#include "sound/bgm/streamset_data_resource.h"
#include "system/resource/resource_setup_queue.h"

namespace Sound {
namespace {

class QueueLock {
public:
    explicit QueueLock(qmgl::CCriticalSectionObject* lock) : m_lock(lock) { m_lock->Enter(); }
    ~QueueLock() { m_lock->Leave(); }
    QueueLock(const QueueLock&) = delete;
    QueueLock& operator=(const QueueLock&) = delete;

private:
    qmgl::CCriticalSectionObject* m_lock;
};

// Serialises the hand-overs from other threads (a loader's set-up, a last
// release on a loader's finish step) with the shutdown's closing of the
// queues, so that none lands in a manager whose lock is gone. Lock order:
// this guard, then a manager's queue lock.
std::mutex& HandOverGuard()
{
    static std::mutex guard;
    return guard;
}

template <class Q>
void PutBackInFront(Q& shared, Q& rest)
{
    shared.insert(shared.begin(), rest.begin(), rest.end());
}

}  // namespace

StreamsetResourceManager* StreamsetResourceManager::Create(qmgl::CEngineContext* context, Mode mode)
{
    auto& holder = System::SingletonPtr<StreamsetResourceManager>::Holder();
    Destroy();
    StreamsetResourceManager* manager = holder.Get();
    if (!manager->Start(context, mode)) {
        Destroy();
        return nullptr;
    }
    return manager;
}

void StreamsetResourceManager::Destroy()
{
    const System::SingletonInvalidateEvent event{};
    System::SingletonPtr<StreamsetResourceManager>::Holder().Handle(event);
}

StreamsetResourceManager* StreamsetResourceManager::GetInstance()
{
    return System::SingletonPtr<StreamsetResourceManager>::Holder().Peek();
}

bool StreamsetResourceManager::QueueDestroyOf(StreamsetDataResource* resource)
{
    std::lock_guard<std::mutex> guard(HandOverGuard());
    StreamsetResourceManager* manager = GetInstance();
    if (manager == nullptr || !manager->m_acceptingDestroys)
        return false;
    manager->QueueDestroy(resource);
    return true;
}

void StreamsetResourceManager::SetupSink(System::NonGraphicsResource* resource)
{
    // Only stream sets are pushed through the stream-set path.
    std::lock_guard<std::mutex> guard(HandOverGuard());
    StreamsetResourceManager* manager = GetInstance();
    if (manager != nullptr && manager->m_acceptingSetups)
        manager->QueueSetup(static_cast<StreamsetDataResource*>(resource));
}

bool StreamsetResourceManager::Start(qmgl::CEngineContext* context, Mode mode)
{
    if (context == nullptr)
        return false;
    m_lock = context->CreateCriticalSection();
    if (m_lock == nullptr)
        return false;
    m_wake = new qmgl::NativeEvent(false, false);
    {
        std::lock_guard<std::mutex> guard(HandOverGuard());
        m_acceptingSetups = true;
        m_acceptingDestroys = true;
    }
    if (mode == Mode::kThread) {
        m_thread = context->CreateThread(&StreamsetResourceManager::ThreadMain, this,
                                         kStreamsetThreadStack, kStreamsetThreadPriority, 0,
                                         "StreamsetResourceManager");
        if (m_thread == nullptr)
            return false;
    }
    m_running.store(true, std::memory_order_release);
    if (m_thread != nullptr)
        m_thread->Start();
    System::ResourceSetupQueue::SetStreamsetSink(&StreamsetResourceManager::SetupSink);
    return true;
}

void StreamsetResourceManager::QueueSetup(StreamsetDataResource* resource)
{
    if (resource == nullptr || m_lock == nullptr)
        return;
    qmgl::CSafeResource::AddRef(resource);
    QueueLock guard(m_lock);
    m_setupQueue.push_back(resource);
}

void StreamsetResourceManager::QueueDestroy(StreamsetDataResource* resource)
{
    if (resource == nullptr || m_lock == nullptr)
        return;
    QueueLock guard(m_lock);
    m_destroyQueue.push_back(resource);
}

int32_t StreamsetResourceManager::CountSetups()
{
    if (m_lock == nullptr)
        return 0;
    QueueLock guard(m_lock);
    return static_cast<int32_t>(m_setupQueue.size());
}

StreamsetDataResource* StreamsetResourceManager::SetupAt(int32_t index)
{
    if (m_lock == nullptr || index < 0)
        return nullptr;
    QueueLock guard(m_lock);
    return static_cast<size_t>(index) < m_setupQueue.size() ? m_setupQueue[index] : nullptr;
}

int32_t StreamsetResourceManager::CountDestroys()
{
    if (m_lock == nullptr)
        return 0;
    QueueLock guard(m_lock);
    return static_cast<int32_t>(m_destroyQueue.size());
}

void StreamsetResourceManager::DestroyReady(Queue& batch)
{
    Queue rest;
    for (StreamsetDataResource* resource : batch) {
        if (resource->CanBeDestroyed())
            resource->DestroyInPlace();
        else
            rest.push_back(resource);
    }
    batch.swap(rest);
}

void StreamsetResourceManager::RunPass()
{
    if (m_lock == nullptr)
        return;
    Queue setups;
    Queue destroys;
    {
        QueueLock guard(m_lock);
        setups.swap(m_setupQueue);
        destroys.swap(m_destroyQueue);
    }
    if (!destroys.empty()) {
        // Destruction first: a stream set waiting for its predecessor's
        // fade-out is set up only once that one is gone.
        DestroyReady(destroys);
    } else {
        Queue rest;
        for (StreamsetDataResource* resource : setups) {
            m_parses.fetch_add(1, std::memory_order_relaxed);
            if (resource->ParseStreamset() == StreamsetParse::kRetry)
                rest.push_back(resource);
            else
                qmgl::CSafeResource::Release(resource);
        }
        setups.swap(rest);
    }
    if (m_passHook != nullptr)
        m_passHook(m_passHookArgument);
    QueueLock guard(m_lock);
    PutBackInFront(m_setupQueue, setups);
    PutBackInFront(m_destroyQueue, destroys);
}

uint32_t StreamsetResourceManager::ThreadMain(qmgl::CThreadObject*, void* argument)
{
    auto* self = static_cast<StreamsetResourceManager*>(argument);
    while (self->IsRunning()) {
        self->RunPass();
        // A timed block, which Destroy cuts short.
        self->m_wake->Wait(kStreamsetPassMs);
    }
    return 0;
}

StreamsetResourceManager::~StreamsetResourceManager()
{
    Shutdown();
}

void StreamsetResourceManager::Shutdown()
{
    m_running.store(false, std::memory_order_release);
    if (m_thread != nullptr) {
        m_wake->Set();
        qmgl::CThreadObject::Join(m_thread);
        qmgl::CSafeResource::Release(m_thread);
        m_thread = nullptr;
    }
    {
        // No set-up is taken any more: the queued ones go unparsed.
        std::lock_guard<std::mutex> guard(HandOverGuard());
        m_acceptingSetups = false;
        System::ResourceSetupQueue::SetStreamsetSink(nullptr);
    }
    if (m_lock != nullptr) {
        Queue setups;
        {
            QueueLock guard(m_lock);
            setups.swap(m_setupQueue);
        }
        // A release that reaches zero queues the stream set for destruction.
        for (StreamsetDataResource* resource : setups)
            qmgl::CSafeResource::Release(resource);
        // Bounded: a stream set the library never lets go of would hold
        // the shutdown for ever.
        for (int32_t poll = 0;; ++poll) {
            Queue destroys;
            {
                QueueLock guard(m_lock);
                destroys.swap(m_destroyQueue);
            }
            DestroyReady(destroys);
            bool empty = false;
            {
                QueueLock guard(m_lock);
                PutBackInFront(m_destroyQueue, destroys);
                empty = m_destroyQueue.empty();
            }
            if (empty)
                break;
            if (poll >= kStreamsetDrainPolls) {
                QMGL_LOG(qmgl::kLogLevelErr1R, "stream sets still in use at shutdown are left\n");
                break;
            }
            m_wake->Wait(kStreamsetDrainPollMs);
        }
    }
    {
        std::lock_guard<std::mutex> guard(HandOverGuard());
        m_acceptingDestroys = false;
    }
    Queue().swap(m_setupQueue);
    Queue().swap(m_destroyQueue);
    if (m_lock != nullptr)
        qmgl::CSafeResource::Release(m_lock);
    m_lock = nullptr;
    delete m_wake;
    m_wake = nullptr;
}

}  // namespace Sound
