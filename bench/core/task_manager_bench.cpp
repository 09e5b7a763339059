// The task manager's overheads: how many empty tasks per second pass through
// controller and workers, and how long a WaitAll (a barrier that signals
// back) takes with nothing queued and behind one task.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench_context.h"
#include "qmx/task/task.h"
#include "qmx/task/task_manager.h"

namespace {

int32_t EmptyTask(void* /*context*/, qmx::task::S_TASK* /*task*/)
{
    return 0;
}

// A manager with state.range(0) normal workers for one benchmark; the
// benchmark is skipped when it cannot be made.
class BenchManager {
public:
    explicit BenchManager(benchmark::State& state)
    {
        qmgl::CEngineContext* context = m_context.Get();
        if (context != nullptr) {
            qmx::task::S_MANAGER_PARAM param;
            param.allocator = context->GetAllocator();
            param.engineContext = context;
            for (int64_t i = 0; i < state.range(0); ++i)
                param.workerTypes[i] = qmx::task::kPriorityNormal;
            m_manager = qmx::task::CreateManager(&param);
        }
        if (m_manager == nullptr)
            state.SkipWithError("no manager");
    }
    ~BenchManager()
    {
        if (m_manager != nullptr)
            qmgl::CSafeResource::Release(m_manager);
    }
    BenchManager(const BenchManager&) = delete;
    BenchManager& operator=(const BenchManager&) = delete;

    qmx::task::CManager* operator->() const { return m_manager; }
    bool IsValid() const { return m_manager != nullptr; }

private:
    bench::ScopedContext m_context;  // outlives the manager
    qmx::task::CManager* m_manager = nullptr;
};

// 1,000 empty tasks, then WaitAll. range(1): 0 submits them one by one,
// 1 as one batch command.
void BM_EmptyTaskThroughput(benchmark::State& state)
{
    constexpr uint32_t kTasks = 1000;
    BenchManager manager(state);
    if (!manager.IsValid())
        return;
    std::vector<qmx::task::S_TASK> tasks(kTasks);
    for (auto& task : tasks)
        task.Prepare(0, 0, 0, 25, &EmptyTask);
    qmx::task::S_TASK_BATCH batch;
    batch.Prepare(tasks.data(), kTasks);
    const bool asBatch = state.range(1) != 0;
    for (auto _ : state) {
        if (asBatch) {
            manager->SubmitBatch(&batch);
        } else {
            for (auto& task : tasks)
                manager->Submit(&task);
        }
        manager->WaitAll();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTasks));
}
BENCHMARK(BM_EmptyTaskThroughput)
    ->ArgNames({"workers", "batch"})
    ->ArgsProduct({{1, 3, 7}, {0, 1}})
    ->UseRealTime();

// Submitter -> controller -> notify task on a worker -> controller checks
// every worker -> submitter: one WaitAll round trip with nothing queued.
void BM_WaitAllRoundTrip(benchmark::State& state)
{
    BenchManager manager(state);
    if (!manager.IsValid())
        return;
    for (auto _ : state)
        manager->WaitAll();
}
BENCHMARK(BM_WaitAllRoundTrip)->Arg(1)->Arg(3)->Arg(7)->UseRealTime();

// A task, a barrier, a task, then WaitAll: two barriers' round trips.
void BM_TaskBarrierTaskWaitAll(benchmark::State& state)
{
    BenchManager manager(state);
    if (!manager.IsValid())
        return;
    qmx::task::S_TASK first;
    qmx::task::S_TASK second;
    first.Prepare(0, 0, 0, 25, &EmptyTask);
    second.Prepare(0, 0, 0, 25, &EmptyTask);
    for (auto _ : state) {
        manager->Submit(&first);
        manager->Barrier();
        manager->Submit(&second);
        manager->WaitAll();
    }
}
BENCHMARK(BM_TaskBarrierTaskWaitAll)->Arg(1)->Arg(3)->Arg(7)->UseRealTime();

}  // namespace
