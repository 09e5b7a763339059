// The task manager's overheads: how many empty tasks per second pass through
// controller and workers, and how long a WaitAll (a barrier that signals
// back) takes with nothing queued and behind one task; each against a plain
// pool of workers around one mutex, one condition variable and a deque.
// Then the batch, the barrier round trip and small tasks one by one against
// oneTBB (the last part of the file).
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

#if defined(QM_BENCH_TBB)
#include <oneapi/tbb/parallel_for.h>
#include <oneapi/tbb/task_arena.h>
#include <oneapi/tbb/task_group.h>
#endif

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

// --- Against oneTBB, the library a user would pick instead, on 1, 2, 3 and
// 7 workers (2 to be run pinned to two cores as well, where a waiter that
// polls would take the core another thread needs): 1,000 empty tasks as one batch (TBB: parallel_for), the
// task-barrier-task round trip (TBB: a task_group run and waited for twice),
// and 1,000 small tasks posted one by one and then waited for (TBB:
// task_group::run each, then wait).
//
// Worker counts mean threads that run tasks: the manager's workers (the
// submitting thread only waits), and a task_arena of that concurrency, whose
// waiting thread is one of them (as TBB runs a wait: the waiter takes part).
//
// Every run checks that each task ran once: empty tasks mark their own byte
// and the marks are counted and cleared after the wait; small tasks store
// their result in their own slot and the slots must add up to the known sum.

// Tasks of the batch and of the one-by-one rows.
constexpr uint32_t kTaskCount = 1000;
// Steps of the small task's work: a few hundred nanoseconds.
constexpr uint32_t kSmallSteps = 200;

// The small task's work, the same on both sides.
uint64_t SmallWork(uint64_t seed)
{
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (uint32_t i = 0; i < kSmallSteps; ++i)
        x = x * 6364136223846793005ull + 1442695040888963407ull;
    return x >> 32;
}

uint64_t SmallWorkSum()
{
    static const uint64_t sum = [] {
        uint64_t s = 0;
        for (uint32_t i = 0; i < kTaskCount; ++i)
            s += SmallWork(i);
        return s;
    }();
    return sum;
}

// Counts the marks and clears them: every task ran exactly once when the
// answer is the task count and no mark is above 1.
bool TakeMarks(std::vector<uint8_t>* marks)
{
    uint32_t total = 0;
    uint8_t most = 0;
    for (uint8_t& m : *marks) {
        total += m;
        most = m > most ? m : most;
        m = 0;
    }
    return total == marks->size() && most == 1;
}

bool TakeResults(std::vector<uint64_t>* results)
{
    uint64_t sum = 0;
    for (uint64_t& r : *results) {
        sum += r;
        r = 0;
    }
    return sum == SmallWorkSum();
}

// Scalars of the project's task records: 0 the index, 1 the output array.
int32_t MarkTask(void* /*context*/, qmx::task::S_TASK* task)
{
    reinterpret_cast<uint8_t*>(task->GetScalar(1))[task->GetScalar(0)] += 1;
    return 0;
}

int32_t SmallTask(void* /*context*/, qmx::task::S_TASK* task)
{
    const uint64_t index = task->GetScalar(0);
    reinterpret_cast<uint64_t*>(task->GetScalar(1))[index] = SmallWork(index);
    return 0;
}

std::vector<qmx::task::S_TASK> MakeTasks(qmx::task::TaskFunction function, void* output, uint32_t count)
{
    std::vector<qmx::task::S_TASK> tasks(count);
    for (uint32_t i = 0; i < count; ++i) {
        tasks[i].Prepare(0, 0, 0, 2, function);
        tasks[i].SetScalar(0, i);
        tasks[i].SetScalar(1, reinterpret_cast<uint64_t>(output));
    }
    return tasks;
}

// Per iteration: the entries the controller queued for the workers, each a
// hand-off from the controller to a worker (a wake when the worker sleeps),
// and the wakes of sleeping workers, of the sleeping controller and of the
// submitter asleep in WaitAll, each a system call on both sides. Counted
// from the benchmark's start.
class HandOffCounts {
public:
    explicit HandOffCounts(const BenchManager& manager)
        : m_manager(manager),
          m_entries(manager->GetController()->GetQueuedEntryCount()),
          m_wakes(manager->GetController()->GetWakeCount())
    {
    }
    void Report(benchmark::State& state) const
    {
        const qmx::task::detail::CController* controller = m_manager->GetController();
        state.counters["entries"] = benchmark::Counter(
            static_cast<double>(controller->GetQueuedEntryCount() - m_entries),
            benchmark::Counter::kAvgIterations);
        state.counters["wakes"] = benchmark::Counter(
            static_cast<double>(controller->GetWakeCount() - m_wakes),
            benchmark::Counter::kAvgIterations);
    }

private:
    const BenchManager& m_manager;
    uint32_t m_entries;
    uint32_t m_wakes;
};

void BM_TaskBatchOf1000(benchmark::State& state)
{
    BenchManager manager(state);
    if (!manager.IsValid())
        return;
    const HandOffCounts counts(manager);
    std::vector<uint8_t> marks(kTaskCount, 0);
    std::vector<qmx::task::S_TASK> tasks = MakeTasks(&MarkTask, marks.data(), kTaskCount);
    qmx::task::S_TASK_BATCH batch;
    batch.Prepare(tasks.data(), kTaskCount);
    for (auto _ : state) {
        manager->SubmitBatch(&batch);
        manager->WaitAll();
        if (!TakeMarks(&marks)) {
            state.SkipWithError("a task did not run once");
            break;
        }
    }
    counts.Report(state);
}
BENCHMARK(BM_TaskBatchOf1000)->Arg(1)->Arg(2)->Arg(3)->Arg(7)->UseRealTime();

void BM_TaskBarrierTask(benchmark::State& state)
{
    BenchManager manager(state);
    if (!manager.IsValid())
        return;
    std::vector<uint8_t> marks(2, 0);
    std::vector<qmx::task::S_TASK> tasks = MakeTasks(&MarkTask, marks.data(), 2);
    const HandOffCounts counts(manager);
    for (auto _ : state) {
        manager->Submit(&tasks[0]);
        manager->Barrier();
        manager->Submit(&tasks[1]);
        manager->WaitAll();
        if (!TakeMarks(&marks)) {
            state.SkipWithError("a task did not run once");
            break;
        }
    }
    counts.Report(state);
}
BENCHMARK(BM_TaskBarrierTask)->Arg(1)->Arg(2)->Arg(3)->Arg(7)->UseRealTime();

void BM_TaskSmallOneByOne(benchmark::State& state)
{
    BenchManager manager(state);
    if (!manager.IsValid())
        return;
    std::vector<uint64_t> results(kTaskCount, 0);
    std::vector<qmx::task::S_TASK> tasks = MakeTasks(&SmallTask, results.data(), kTaskCount);
    const HandOffCounts counts(manager);
    for (auto _ : state) {
        for (qmx::task::S_TASK& task : tasks)
            manager->Submit(&task);
        manager->WaitAll();
        if (!TakeResults(&results)) {
            state.SkipWithError("a task did not run once");
            break;
        }
    }
    counts.Report(state);
}
BENCHMARK(BM_TaskSmallOneByOne)->Arg(1)->Arg(2)->Arg(3)->Arg(7)->UseRealTime();

#if defined(QM_BENCH_TBB)

void BM_TbbParallelFor1000(benchmark::State& state)
{
    oneapi::tbb::task_arena arena(static_cast<int>(state.range(0)));
    std::vector<uint8_t> marks(kTaskCount, 0);
    uint8_t* const m = marks.data();
    for (auto _ : state) {
        arena.execute([m] { oneapi::tbb::parallel_for(uint32_t{0}, kTaskCount, [m](uint32_t i) { m[i] += 1; }); });
        if (!TakeMarks(&marks)) {
            state.SkipWithError("a task did not run once");
            break;
        }
    }
}
BENCHMARK(BM_TbbParallelFor1000)->Arg(1)->Arg(2)->Arg(3)->Arg(7)->UseRealTime();

void BM_TbbTaskWaitTask(benchmark::State& state)
{
    oneapi::tbb::task_arena arena(static_cast<int>(state.range(0)));
    std::vector<uint8_t> marks(2, 0);
    uint8_t* const m = marks.data();
    oneapi::tbb::task_group group;
    for (auto _ : state) {
        arena.execute([&group, m] {
            group.run([m] { m[0] += 1; });
            group.wait();
            group.run([m] { m[1] += 1; });
            group.wait();
        });
        if (!TakeMarks(&marks)) {
            state.SkipWithError("a task did not run once");
            break;
        }
    }
}
BENCHMARK(BM_TbbTaskWaitTask)->Arg(1)->Arg(2)->Arg(3)->Arg(7)->UseRealTime();

void BM_TbbSmallOneByOne(benchmark::State& state)
{
    oneapi::tbb::task_arena arena(static_cast<int>(state.range(0)));
    std::vector<uint64_t> results(kTaskCount, 0);
    uint64_t* const r = results.data();
    oneapi::tbb::task_group group;
    for (auto _ : state) {
        arena.execute([&group, r] {
            for (uint32_t i = 0; i < kTaskCount; ++i)
                group.run([r, i] { r[i] = SmallWork(i); });
            group.wait();
        });
        if (!TakeResults(&results)) {
            state.SkipWithError("a task did not run once");
            break;
        }
    }
}
BENCHMARK(BM_TbbSmallOneByOne)->Arg(1)->Arg(2)->Arg(3)->Arg(7)->UseRealTime();

#endif  // QM_BENCH_TBB

}  // namespace
