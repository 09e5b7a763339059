// The particle task manager holder: the pool it asks for on machines of
// several sizes, a large batch that has run in full when WaitAll answers,
// and a holder that stays null when the manager cannot be made.
#include "game/environment/particle_task_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "qmx/task/task.h"
#include "qmx/task/task_manager.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

TEST(ParticleTaskManager, ThePoolFollowsTheProcessorCount)
{
    testsupport::ArenaScope arenas;
    struct Case {
        uint32_t processors;
        int32_t workers;
    } cases[] = {{1, 3}, {2, 3}, {4, 3}, {8, 7}, {16, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.processors);
        qmx::task::S_MANAGER_PARAM param;
        Game::Environment::ParticleTaskManager::FillParam(&param, arenas.Context(), c.processors);
        EXPECT_EQ(param.allocator, System::get_effect_allocator());
        EXPECT_EQ(param.engineContext, arenas.Context());
        EXPECT_EQ(param.name, nullptr);
        EXPECT_EQ(param.controllerType, 2);
        int32_t workers = 0;
        for (int32_t k = 0; k < 8; ++k) {
            const int32_t expected = k < 3 ? 4 : (k < c.workers ? 3 : 7);
            EXPECT_EQ(param.workerTypes[k], expected) << "worker " << k;
            workers += param.workerTypes[k] != 7 ? 1 : 0;
        }
        EXPECT_EQ(workers, c.workers);
    }
}

int32_t CountParticleJob(void*, qmx::task::S_TASK* task)
{
    reinterpret_cast<std::atomic<uint32_t>*>(task->GetScalar(0))->fetch_add(1, std::memory_order_relaxed);
    return 0;
}

TEST(ParticleTaskManager, EveryJobOfABatchHasRunWhenWaitAllAnswers)
{
    testsupport::ArenaScope arenas;
    Game::Environment::ParticleTaskManager holder;
    EXPECT_FALSE(holder.WaitAll()) << "no manager yet";
    ASSERT_TRUE(Game::Environment::CreateParticleTaskManager(&holder, arenas.Context()));
    ASSERT_NE(holder.Get(), nullptr);
    EXPECT_TRUE(holder.IsReady());

    constexpr uint32_t kJobs = 10000;
    std::atomic<uint32_t> runs{0};
    std::vector<qmx::task::S_TASK> tasks(kJobs);
    for (qmx::task::S_TASK& task : tasks) {
        ASSERT_TRUE(task.Prepare(3, 2, 1, 19, &CountParticleJob));
        task.SetScalar(0, reinterpret_cast<uint64_t>(&runs));
    }
    qmx::task::S_TASK_BATCH batch;
    batch.Prepare(tasks.data(), kJobs);
    ASSERT_TRUE(holder.RunBatch(&batch));
    EXPECT_TRUE(holder.WaitAll());
    EXPECT_EQ(runs.load(), kJobs);
}

TEST(ParticleTaskManager, AFailedCreationLeavesTheHolderNull)
{
    testsupport::ArenaScope arenas;
    Game::Environment::ParticleTaskManager holder;
    ASSERT_TRUE(holder.Create(arenas.Context(), 2));
    EXPECT_FALSE(holder.Create(nullptr, 2)) << "no engine context";
    EXPECT_EQ(holder.Get(), nullptr) << "the previous manager is released, none is kept";
    qmx::task::S_TASK_BATCH batch;
    EXPECT_FALSE(holder.RunBatch(&batch));
}

}  // namespace
