#include "qmx/task/task_manager.h"

#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/task/task.h"

namespace qmx::task {

namespace {

// The manager and its controller sit on their own cache lines.
constexpr uint64_t kObjectAlignment = 128;
// Positions 0 to 2 always hold a worker.
constexpr uint32_t kFixedWorkers = 3;

}  // namespace

void SetScaledWorkerTypes(int32_t workerTypes[detail::kMaximumWorkers], uint32_t processorCount)
{
    const int64_t spare = int64_t{processorCount} - 1;
    for (uint32_t k = 0; k < detail::kMaximumWorkers; ++k) {
        if (k < kFixedWorkers)
            workerTypes[k] = kPriorityBelowNormal;
        else
            workerTypes[k] = spare > int64_t{k} ? kPriorityNormal : kPriorityNoThread;
    }
}

CManager* CreateManager(const S_MANAGER_PARAM* param)
{
    if (param == nullptr || param->allocator == nullptr || !param->allocator->IsThreadSafe())
        return nullptr;
    qmgl::IMemoryAllocator* allocator = param->allocator;
    void* memory = allocator->AllocateAligned(sizeof(CManager), kObjectAlignment, &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* manager = new (memory) CManager;
    manager->m_allocator = allocator;
    qmgl::CSafeResource::AddRef(manager);

    CManager* result = nullptr;
    void* controllerMemory = allocator->AllocateAligned(sizeof(detail::CController),
                                                        kObjectAlignment, &qmgl::kDefaultTag);
    if (controllerMemory != nullptr) {
        manager->m_controller = new (controllerMemory) detail::CController;
        detail::S_CONTROLLER_PARAM controllerParam;
        controllerParam.allocator = allocator;
        controllerParam.context = param->engineContext;
        controllerParam.workerTypes = param->workerTypes;
        controllerParam.controllerType = param->controllerType;
        controllerParam.threadWord = param->threadWord;
        controllerParam.name = param->name;
        if (manager->m_controller->Initialize(controllerParam)) {
            qmgl::CSafeResource::AddRef(manager);
            result = manager;
        }
    }
    // On failure this destroys the manager, shutting down what was started.
    qmgl::CSafeResource::Release(manager);
    return result;
}

bool CManager::Submit(S_TASK* task)
{
    if (task == nullptr || task->command.word != kCommandRunOne || task->command.pointer != task)
        return false;
    m_controller->PostCommand(task->command, 1);
    return true;
}

bool CManager::SubmitBatch(S_TASK_BATCH* batch)
{
    if (batch == nullptr || batch->command.word != kCommandRunBatch ||
        batch->command.pointer != batch || (batch->count != 0 && batch->tasks == nullptr))
        return false;
    m_controller->PostCommand(batch->command, batch->count);
    return true;
}

void CManager::Barrier()
{
    m_controller->PostCommand(m_controller->GetBarrierCommand(), 1);
}

bool CManager::WaitAll()
{
    // Nothing submitted is still queued or running: there is nothing to wait
    // for, and no need to send the controller round its workers.
    if (m_controller->HasFinishedAll())
        return true;
    const uint32_t submitted = m_controller->PostCommand(m_controller->GetWaitAllCommand(), 1);
    return m_controller->WaitForSync(submitted);
}

bool CManager::IsIdle()
{
    return m_controller->TestAndResetIdle();
}

uint32_t CManager::GetFailedTaskCount() const
{
    return m_controller->GetFailedTaskCount();
}

void CManager::Destroy()
{
    qmgl::IMemoryAllocator* allocator = m_allocator;
    if (m_controller != nullptr) {
        m_controller->Shutdown();
        m_controller->~CController();
        allocator->Free(m_controller);
        m_controller = nullptr;
    }
    this->~CManager();
    allocator->Free(this);
}

}  // namespace qmx::task
