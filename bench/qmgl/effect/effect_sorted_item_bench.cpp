// Filing 10,000 particles' draw items by depth in the effect render queue
// (AddSortedItem into the log-depth buckets, then the chain EndFrame makes),
// from one thread and from four, against what a caller would write instead:
// std::stable_sort of the same keys, farthest first. BM_FourThreadsMeetOnly
// is the four-thread run's hand-off without the filing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "../device/device_bench_rig.h"
#include "qmgl/effect/effect_render_queue.h"
#include "qmgl/model/camera.h"

namespace {

using namespace qmgl;

constexpr uint32_t kItems = 10000;
constexpr uint32_t kBuckets = 1024;

struct Item {
    void* object;
    float depth;
};

std::vector<Item> MakeItems(std::vector<int>& objects)
{
    std::mt19937 random(7);
    // Depths as fractions of the far distance, spread over the log range.
    std::uniform_real_distribution<float> exponent(-9.5f, -0.01f);
    std::vector<Item> items(kItems);
    for (uint32_t i = 0; i < kItems; ++i)
        items[i] = {&objects[i], std::exp2(exponent(random))};
    return items;
}

CCamera MakeCamera()
{
    CCamera camera;
    camera.Setup(Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, 1, 1}, Math::Vector4{0, 1, 0, 0}, 0.0f, 0.8f, 1.0f,
                 1000.0f, 1.0f, 1.0f);
    return camera;
}

struct QueueBench {
    devicebench::BenchDevice rig;
    CEffectRenderQueue* queue = nullptr;
    CCamera camera = MakeCamera();
    std::vector<int> objects = std::vector<int>(kItems);
    std::vector<Item> items = MakeItems(objects);

    QueueBench()
    {
        queue = CEffectRenderQueue::Create(rig.device, kBuckets, kItems, 4 * kItems, 2,
                                           rig.device->GetDeviceAllocator(), nullptr);
    }
    ~QueueBench()
    {
        if (queue != nullptr)
            CSafeResource::Release(queue);
    }
};

// Every frame must have filed all its items, none evicted, dropped or refused.
bool Check(benchmark::State& state, const CEffectRenderQueue* queue)
{
    const int32_t slot = queue->GetLastCompletedSlot();
    const S_EFFECT_QUEUE_STATISTICS stats = queue->GetStatistics();
    if (slot < 0 || queue->GetSlot(static_cast<uint32_t>(slot)).itemCount != kItems || stats.droppedItems != 0 ||
        stats.evictedItems != 0 || stats.droppedKeys != 0) {
        state.SkipWithError("the queue lost items");
        return false;
    }
    return true;
}

void BM_AddSortedItemOneThread(benchmark::State& state)
{
    QueueBench bench;
    if (bench.queue == nullptr) {
        state.SkipWithError("no queue");
        return;
    }
    for (auto _ : state) {
        bench.queue->BeginFrame(1, &bench.camera.Parameters(), nullptr, nullptr);
        for (const Item& item : bench.items)
            bench.queue->AddSortedItem(item.object, item.depth);
        bench.queue->EndFrame(nullptr);
        if (!Check(state, bench.queue))
            break;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}
BENCHMARK(BM_AddSortedItemOneThread)->Unit(benchmark::kMicrosecond);

// Four threads each file a quarter of the keys into the one open frame.
// The workers live across frames (as a frame's job threads would) and meet
// the frame at a barrier before and after filing.
void BM_AddSortedItemFourThreads(benchmark::State& state)
{
    QueueBench bench;
    if (bench.queue == nullptr) {
        state.SkipWithError("no queue");
        return;
    }
    constexpr uint32_t kThreads = 4;
    std::barrier<> start(kThreads + 1);
    std::barrier<> done(kThreads + 1);
    std::atomic<bool> stop{false};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (;;) {
                start.arrive_and_wait();
                if (stop.load(std::memory_order_relaxed))
                    return;
                for (uint32_t i = t; i < kItems; i += kThreads)
                    bench.queue->AddSortedItem(bench.items[i].object, bench.items[i].depth);
                done.arrive_and_wait();
            }
        });
    for (auto _ : state) {
        bench.queue->BeginFrame(1, &bench.camera.Parameters(), nullptr, nullptr);
        start.arrive_and_wait();
        done.arrive_and_wait();
        bench.queue->EndFrame(nullptr);
        if (!Check(state, bench.queue))
            break;
    }
    stop.store(true, std::memory_order_relaxed);
    start.arrive_and_wait();
    for (std::thread& thread : threads)
        thread.join();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}
BENCHMARK(BM_AddSortedItemFourThreads)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// What the four-thread run pays besides filing: the two barrier meetings
// per frame, the workers touching their quarter of the keys once.
void BM_FourThreadsMeetOnly(benchmark::State& state)
{
    std::vector<int> objects(kItems);
    const std::vector<Item> items = MakeItems(objects);
    constexpr uint32_t kThreads = 4;
    std::barrier<> start(kThreads + 1);
    std::barrier<> done(kThreads + 1);
    std::atomic<bool> stop{false};
    float sums[kThreads] = {};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (;;) {
                start.arrive_and_wait();
                if (stop.load(std::memory_order_relaxed))
                    return;
                for (uint32_t i = t; i < kItems; i += kThreads)
                    sums[t] += items[i].depth;
                done.arrive_and_wait();
            }
        });
    for (auto _ : state) {
        start.arrive_and_wait();
        done.arrive_and_wait();
        benchmark::DoNotOptimize(sums);
        if (!(sums[0] > 0.0f)) {
            state.SkipWithError("no keys read");
            break;
        }
    }
    stop.store(true, std::memory_order_relaxed);
    start.arrive_and_wait();
    for (std::thread& thread : threads)
        thread.join();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}
BENCHMARK(BM_FourThreadsMeetOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_StableSortSameKeys(benchmark::State& state)
{
    std::vector<int> objects(kItems);
    const std::vector<Item> items = MakeItems(objects);
    std::vector<Item> sorted;
    for (auto _ : state) {
        sorted = items;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
        benchmark::DoNotOptimize(sorted.data());
        if (sorted.front().depth < sorted.back().depth) {
            state.SkipWithError("not sorted");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}
BENCHMARK(BM_StableSortSameKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
