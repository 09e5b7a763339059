// The layout job queue: moving 512 pending jobs of mixed priorities to the
// ready queue and ordering them (TransferAndSort), against std::sort of
// the same 512 priorities.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "qmgl/core/free_list_allocator.h"
#include "qmgl/scl/layout_job_queue.h"

namespace {

constexpr int32_t kJobs = 512;

// A job that lives in the benchmark's pool: running it ends it, destroying
// it gives nothing back.
class PoolJob final : public qmgl::scl::CLayoutJob {
public:
    int32_t GetJobKind() const override { return 0; }
    int32_t GetPriority() const override { return priority; }
    int32_t Run(qmgl::scl::ILayoutRenderer*) override { return qmgl::scl::kJobNothing; }
    void Destroy() override { }
    int32_t priority = 0;
};

std::vector<int32_t> Priorities()
{
    std::vector<int32_t> priorities(kJobs);
    uint32_t seed = 12345;
    for (int32_t& priority : priorities) {
        seed = seed * 1664525u + 1013904223u;
        priority = static_cast<int32_t>((seed >> 16) % 4);
    }
    return priorities;
}

struct Heap {
    Heap() : block(16ull << 20) { allocator.Initialize(block.data(), block.size(), 4, 4, 16); }
    std::vector<uint8_t> block;
    qmgl::CMemoryAllocator allocator;
};

void BM_JobQueueTransferAndSort512(benchmark::State& state)
{
    static Heap heap;
    qmgl::scl::CLayoutJobQueue* queue = qmgl::scl::CLayoutJobQueue::Create(&heap.allocator, &heap.allocator);
    if (queue == nullptr) {
        state.SkipWithError("no queue");
        return;
    }
    std::vector<PoolJob> jobs(kJobs);
    const std::vector<int32_t> priorities = Priorities();
    for (int32_t n = 0; n < kJobs; ++n)
        jobs[n].priority = priorities[n];
    // One pause per round, as the reference has: the round's check, run
    // and the next round's posts are not timed.
    for (PoolJob& job : jobs)
        queue->Post(&job);
    for (auto _ : state) {
        queue->TransferAndSort();
        state.PauseTiming();
        if (queue->GetReadyCount() != kJobs || queue->GetPendingCount() != 0)
            state.SkipWithError("not all jobs became ready");
        queue->RunReady(nullptr);
        for (PoolJob& job : jobs)
            queue->Post(&job);
        state.ResumeTiming();
    }
    queue->CancelAllPending();
    queue->ReleaseReference();
}

void BM_StdSortOfThePriorities512(benchmark::State& state)
{
    const std::vector<int32_t> priorities = Priorities();
    std::vector<int32_t> sorted(kJobs);
    for (auto _ : state) {
        state.PauseTiming();
        sorted = priorities;
        state.ResumeTiming();
        std::sort(sorted.begin(), sorted.end(), std::greater<int32_t>());
        benchmark::DoNotOptimize(sorted.data());
        if (sorted.front() < sorted.back())
            state.SkipWithError("not sorted");
    }
}

BENCHMARK(BM_JobQueueTransferAndSort512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdSortOfThePriorities512)->Unit(benchmark::kMicrosecond);

}  // namespace
