// The task manager's overheads: how many empty tasks per second pass through
// controller and workers, and how long a WaitAll (a barrier that signals
// back) takes with nothing queued and behind one task; each against a plain
// pool of workers around one mutex, one condition variable and a deque.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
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

// The reference: what one would write instead of a task system.
class PlainPool {
public:
    using Function = void (*)();

    explicit PlainPool(int64_t workers)
    {
        for (int64_t i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { Serve(); });
    }
    ~PlainPool()
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    PlainPool(const PlainPool&) = delete;
    PlainPool& operator=(const PlainPool&) = delete;

    void Submit(Function function)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            m_queue.push_back(function);
            ++m_pending;
        }
        m_work.notify_one();
    }
    void SubmitBatch(Function function, uint32_t count)
    {
        {
            std::lock_guard<std::mutex> guard(m_mutex);
            for (uint32_t i = 0; i < count; ++i)
                m_queue.push_back(function);
            m_pending += count;
        }
        m_work.notify_all();
    }
    void WaitAll()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_done.wait(guard, [this] { return m_pending == 0; });
    }

private:
    void Serve()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        for (;;) {
            m_work.wait(guard, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop)
                return;
            const Function function = m_queue.front();
            m_queue.pop_front();
            guard.unlock();
            function();
            guard.lock();
            if (--m_pending == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::deque<Function> m_queue;  // guarded by m_mutex
    uint64_t m_pending = 0;        // guarded by m_mutex
    bool m_stop = false;           // guarded by m_mutex
    std::vector<std::thread> m_threads;
};

void PlainEmptyTask() {}

void BM_PlainPoolThroughput(benchmark::State& state)
{
    constexpr uint32_t kTasks = 1000;
    PlainPool pool(state.range(0));
    const bool asBatch = state.range(1) != 0;
    for (auto _ : state) {
        if (asBatch) {
            pool.SubmitBatch(&PlainEmptyTask, kTasks);
        } else {
            for (uint32_t i = 0; i < kTasks; ++i)
                pool.Submit(&PlainEmptyTask);
        }
        pool.WaitAll();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kTasks));
}
BENCHMARK(BM_PlainPoolThroughput)
    ->ArgNames({"workers", "batch"})
    ->ArgsProduct({{1, 3, 7}, {0, 1}})
    ->UseRealTime();

void BM_PlainPoolRoundTrip(benchmark::State& state)
{
    PlainPool pool(state.range(0));
    for (auto _ : state)
        pool.WaitAll();
}
BENCHMARK(BM_PlainPoolRoundTrip)->Arg(1)->Arg(3)->Arg(7)->UseRealTime();

// One task then WaitAll, the reference of the task-barrier-task round trip.
void BM_PlainPoolTaskTaskWaitAll(benchmark::State& state)
{
    PlainPool pool(state.range(0));
    for (auto _ : state) {
        pool.Submit(&PlainEmptyTask);
        pool.WaitAll();
        pool.Submit(&PlainEmptyTask);
        pool.WaitAll();
    }
}
BENCHMARK(BM_PlainPoolTaskTaskWaitAll)->Arg(1)->Arg(3)->Arg(7)->UseRealTime();

}  // namespace
