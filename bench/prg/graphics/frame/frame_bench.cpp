// The frame record's per-frame costs: bump allocation against the heap, and
// emptying and refilling the queues every update step (storage given back)
// against queues that keep their capacity.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "system/memory/quick_allocator.h"
#include "graphics/frame/render_frame.h"

namespace {

constexpr int kAllocations = 100000;
constexpr uint64_t kAllocationSize = 64;
constexpr int kQueueEntries = 5000;

void BM_QuickAllocator64(benchmark::State& state)
{
    const uint64_t bytes = kAllocations * kAllocationSize;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[bytes + 16]);
    System::QuickAllocator allocator(buffer.get(), bytes + 16);
    for (auto _ : state) {
        allocator.Reset();
        void* last = nullptr;
        for (int n = 0; n < kAllocations; ++n) {
            last = allocator.Allocate(kAllocationSize, nullptr);
            benchmark::DoNotOptimize(last);
        }
        if (last == nullptr)
            state.SkipWithError("the buffer ran out");
    }
    state.SetItemsProcessed(state.iterations() * kAllocations);
}
BENCHMARK(BM_QuickAllocator64);

void BM_MallocFree64(benchmark::State& state)
{
    std::vector<void*> blocks(kAllocations);
    for (auto _ : state) {
        for (int n = 0; n < kAllocations; ++n) {
            blocks[n] = std::malloc(kAllocationSize);
            benchmark::DoNotOptimize(blocks[n]);
        }
        if (blocks[kAllocations - 1] == nullptr)
            state.SkipWithError("malloc failed");
        for (int n = 0; n < kAllocations; ++n)
            std::free(blocks[n]);
    }
    state.SetItemsProcessed(state.iterations() * kAllocations);
}
BENCHMARK(BM_MallocFree64);

// 5,000 entries spread over the twelve model queues, as an update step queues them.
template <class Queues>
void Refill(Queues& queues, qmgl::CModelObject* const* models)
{
    for (int n = 0; n < kQueueEntries; ++n)
        queues[n % Graphics::kModelQueueCount].push_back(models[n % 64]);
}

void BM_FrameResetAndRefill(benchmark::State& state)
{
    Graphics::RenderFrame frame;
    std::vector<qmgl::CModelObject*> models(64);
    for (size_t n = 0; n < models.size(); ++n)
        models[n] = reinterpret_cast<qmgl::CModelObject*>(n * 64 + 64);
    for (auto _ : state) {
        frame.Reset();
        Refill(frame.modelQueues, models.data());
        benchmark::DoNotOptimize(frame.modelQueues[0].data());
    }
    if (frame.modelQueues[0].size() != (kQueueEntries + Graphics::kModelQueueCount - 1) / Graphics::kModelQueueCount)
        state.SkipWithError("wrong queue length");
    state.SetItemsProcessed(state.iterations() * kQueueEntries);
}
BENCHMARK(BM_FrameResetAndRefill);

void BM_KeptCapacityClearAndRefill(benchmark::State& state)
{
    std::vector<qmgl::CModelObject*> queues[Graphics::kModelQueueCount];
    std::vector<qmgl::CModelObject*> models(64);
    for (size_t n = 0; n < models.size(); ++n)
        models[n] = reinterpret_cast<qmgl::CModelObject*>(n * 64 + 64);
    for (auto _ : state) {
        for (auto& queue : queues)
            queue.clear();
        Refill(queues, models.data());
        benchmark::DoNotOptimize(queues[0].data());
    }
    if (queues[0].size() != (kQueueEntries + Graphics::kModelQueueCount - 1) / Graphics::kModelQueueCount)
        state.SkipWithError("wrong queue length");
    state.SetItemsProcessed(state.iterations() * kQueueEntries);
}
BENCHMARK(BM_KeptCapacityClearAndRefill);

}  // namespace
