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

#include "../../device/device_bench_rig.h"
#include "qmgl/effect/draw/effect_render_queue.h"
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

// Four workers that live across frames (as a frame's job threads would):
// each frame they meet the caller at a barrier, run their part and meet it
// again.
class FrameWorkers {
public:
    static constexpr uint32_t kThreads = 4;

    template <typename Work>
    explicit FrameWorkers(Work work)
    {
        for (uint32_t t = 0; t < kThreads; ++t)
            m_threads.emplace_back([this, work, t] {
                for (;;) {
                    m_start.arrive_and_wait();
                    if (m_stop.load(std::memory_order_relaxed))
                        return;
                    work(t);
                    m_done.arrive_and_wait();
                }
            });
    }
    ~FrameWorkers()
    {
        m_stop.store(true, std::memory_order_relaxed);
        m_start.arrive_and_wait();
        for (std::thread& thread : m_threads)
            thread.join();
    }
    FrameWorkers(const FrameWorkers&) = delete;
    FrameWorkers& operator=(const FrameWorkers&) = delete;

    void RunFrame()
    {
        m_start.arrive_and_wait();
        m_done.arrive_and_wait();
    }

private:
    std::barrier<> m_start{kThreads + 1};
    std::barrier<> m_done{kThreads + 1};
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Four threads each file a quarter of the keys into the one open frame.
void BM_AddSortedItemFourThreads(benchmark::State& state)
{
    QueueBench bench;
    if (bench.queue == nullptr) {
        state.SkipWithError("no queue");
        return;
    }
    FrameWorkers workers([&bench](uint32_t t) {
        for (uint32_t i = t; i < kItems; i += FrameWorkers::kThreads)
            bench.queue->AddSortedItem(bench.items[i].object, bench.items[i].depth);
    });
    for (auto _ : state) {
        bench.queue->BeginFrame(1, &bench.camera.Parameters(), nullptr, nullptr);
        workers.RunFrame();
        bench.queue->EndFrame(nullptr);
        if (!Check(state, bench.queue))
            break;
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
}
BENCHMARK(BM_AddSortedItemFourThreads)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// What the four-thread run pays besides filing: the hand-off, the workers
// touching their quarter of the keys once.
void BM_FourThreadsMeetOnly(benchmark::State& state)
{
    std::vector<int> objects(kItems);
    const std::vector<Item> items = MakeItems(objects);
    float sums[FrameWorkers::kThreads] = {};
    FrameWorkers workers([&items, &sums](uint32_t t) {
        for (uint32_t i = t; i < kItems; i += FrameWorkers::kThreads)
            sums[t] += items[i].depth;
    });
    for (auto _ : state) {
        workers.RunFrame();
        benchmark::DoNotOptimize(sums);
        if (!(sums[0] > 0.0f)) {
            state.SkipWithError("no keys read");
            break;
        }
    }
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
