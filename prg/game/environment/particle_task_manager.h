// Game::Environment::ParticleTaskManager: the holder of the task manager the particle
// rain spreads its simulation over. Its pool is scaled to the machine
// (three below-normal workers, then normal ones while the processors allow,
// eight at most) and lives on the effect arena.
//
// Thread rules: Create, RunBatch, WaitAll and the destructor from one thread
// at a time (the rain's owner); the tasks run on the manager's workers.
// Wait for all tasks before the holder goes.
#pragma once
#include <cstdint>

namespace qmgl {
class CEngineContext;
}  // namespace qmgl

namespace qmx::task {
class CManager;
struct S_MANAGER_PARAM;
struct S_TASK_BATCH;
}  // namespace qmx::task

namespace Game::Environment {

class ParticleTaskManager {
public:
    ParticleTaskManager() = default;
    ~ParticleTaskManager();
    ParticleTaskManager(const ParticleTaskManager&) = delete;
    ParticleTaskManager& operator=(const ParticleTaskManager&) = delete;

    // The creation record for a machine of `processorCount` processors:
    // the effect arena, `context`, no thread name, controller type 2.
    static void FillParam(qmx::task::S_MANAGER_PARAM* param, qmgl::CEngineContext* context, uint32_t processorCount);

    // Builds a manager for this machine, releasing the previous one; false
    // (the holder null) when it cannot be made.
    bool Create(qmgl::CEngineContext* context);
    bool Create(qmgl::CEngineContext* context, uint32_t processorCount);
    // Queues a prepared batch; false without a manager or for a batch not prepared.
    bool RunBatch(qmx::task::S_TASK_BATCH* batch);
    // Blocks until every task queued before has returned; false without a manager.
    bool WaitAll();
    bool IsReady() const { return true; }
    qmx::task::CManager* Get() const { return m_manager; }
    void Release();

private:
    qmx::task::CManager* m_manager = nullptr;
};

// The rain system's name for the holder's creation.
inline bool CreateParticleTaskManager(ParticleTaskManager* holder, qmgl::CEngineContext* context)
{
    return holder != nullptr && holder->Create(context);
}

}  // namespace Game::Environment
