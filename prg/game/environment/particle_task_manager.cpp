// The particle task manager holder (particle_task_manager.h).
#include "game/environment/particle_task_manager.h"

#include "qmgl/core/resource.h"
#include "qmx/system/processor_count.h"
#include "qmx/task/task.h"
#include "qmx/task/task_manager.h"
#include "system/memory/arenas.h"

namespace Game::Environment {
namespace {

// The controller runs above the workers so that it hands work out promptly.
constexpr int32_t kParticleControllerType = qmx::task::kPriorityAboveNormal;

}  // namespace

ParticleTaskManager::~ParticleTaskManager()
{
    Release();
}

void ParticleTaskManager::FillParam(qmx::task::S_MANAGER_PARAM* param, qmgl::CEngineContext* context,
                                    uint32_t processorCount)
{
    *param = qmx::task::S_MANAGER_PARAM{};
    param->allocator = System::get_effect_allocator();
    param->engineContext = context;
    param->name = nullptr;
    qmx::task::SetScaledWorkerTypes(param->workerTypes, processorCount);
    param->threadWord = 0;
    param->controllerType = kParticleControllerType;
}

bool ParticleTaskManager::Create(qmgl::CEngineContext* context)
{
    return Create(context, qmx::system::GetProcessorCount());
}

bool ParticleTaskManager::Create(qmgl::CEngineContext* context, uint32_t processorCount)
{
    qmx::task::S_MANAGER_PARAM param;
    FillParam(&param, context, processorCount);
    Release();
    m_manager = qmx::task::CreateManager(&param);
    return m_manager != nullptr;
}

bool ParticleTaskManager::RunBatch(qmx::task::S_TASK_BATCH* batch)
{
    return m_manager != nullptr && batch != nullptr && m_manager->SubmitBatch(batch);
}

bool ParticleTaskManager::WaitAll()
{
    return m_manager != nullptr && m_manager->WaitAll();
}

void ParticleTaskManager::Release()
{
    if (m_manager != nullptr)
        qmgl::CSafeResource::Release(m_manager);
    m_manager = nullptr;
}

}  // namespace Game::Environment
