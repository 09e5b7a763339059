#include "effect/effect_manager.h"

#include "effect/data/stage_effect_data.h"
#include "qmgl/core/engine_context.h"
#include "qmx/file/file_scheduler.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_loader.h"

namespace Effect {
namespace {

constexpr int32_t kSchedulerRequests = 64;
constexpr int32_t kSchedulerBufferBytes = 4096;

void RunUpdateJob(void* manager)
{
    static_cast<Manager*>(manager)->UpdateJob();
}

void RunQueueDrawJob(void* manager)
{
    static_cast<Manager*>(manager)->QueueDrawJob();
}

}  // namespace

bool Manager::CreateScheduler()
{
    if (m_scheduler != nullptr)
        return true;
    qmx::file::S_ASYNC_SCHEDULER_PARAM param;
    param.allocator = System::get_effect_allocator();
    param.engineContext = qmgl::GetEngineContext();
    param.requestCount = kSchedulerRequests;
    param.bufferSize = kSchedulerBufferBytes;
    m_scheduler = qmx::file::CAsyncScheduler::Create(&param);
    return m_scheduler != nullptr;
}

void Manager::LoadStageEffectData()
{
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (loader == nullptr)
        return;
    CreateScheduler();
    auto* data = System::NewResource<StageEffectDataResource>(System::get_effect_allocator());
    if (data == nullptr)
        return;
    if (!loader->Queue(data)) {
        qmgl::CSafeResource::Release(data);
        return;
    }
    if (m_stageData != nullptr)
        qmgl::CSafeResource::Release(m_stageData);
    m_stageData = data;
}

void Manager::PostUpdate(float dt)
{
    m_dt = dt;
    if (m_scheduler == nullptr || !m_scheduler->PostCallback(&RunUpdateJob, this, this))
        UpdateJob();
}

void Manager::PostQueueDraw(Graphics::RenderFrame* frame)
{
    m_frame = frame;
    if (m_scheduler == nullptr || !m_scheduler->PostCallback(&RunQueueDrawJob, this, this))
        QueueDrawJob();
}

void Manager::WaitForJobs()
{
    if (m_scheduler != nullptr)
        m_scheduler->Flush();
}

void Manager::EndFrame()
{
    WaitForJobs();
    m_dt = 0.0f;
    m_frame = nullptr;
}

void Manager::UpdateJob()
{
    RunUpdate(m_dt);
}

void Manager::QueueDrawJob()
{
    RunQueueDraw(m_frame);
}

void Manager::RunUpdate(float dt)
{
    // A paused step advances nothing and removes nothing.
    if (dt == 0.0f)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_enabled)
        return;
    m_walkThread.store(std::this_thread::get_id(), std::memory_order_release);
    m_walking = true;
    for (ControlObject* object = m_first; object != nullptr;) {
        ControlObject* next = object->next;
        if (!object->dead) {
            if (object->IsFinished()) {
                object->Kill();
                object->dead = true;
                m_deferred.push_back(object);
            } else {
                object->Update(dt);
            }
        }
        object = next;
    }
    m_walking = false;
    m_walkThread.store(std::thread::id(), std::memory_order_release);
    FreeDeferred();
}

void Manager::RunQueueDraw(Graphics::RenderFrame* frame)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_enabled)
        return;
    m_walkThread.store(std::this_thread::get_id(), std::memory_order_release);
    m_walking = true;
    // Finished objects still queue; the next update removes them.
    for (ControlObject* object = m_first; object != nullptr; object = object->next)
        if (!object->dead)
            object->QueueDraw(frame);
    m_walking = false;
    m_walkThread.store(std::thread::id(), std::memory_order_release);
    FreeDeferred();
}

void Manager::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    RemoveAll();
    m_stageEffects.clear();
}

void Manager::Shutdown()
{
    if (m_scheduler != nullptr) {
        m_scheduler->Flush();
        m_scheduler->ReleaseReference();
        m_scheduler = nullptr;
    }
    Clear();
    if (m_stageData != nullptr)
        qmgl::CSafeResource::Release(m_stageData);
    m_stageData = nullptr;
}

}  // namespace Effect
