// A screen of 500 quads, 80 % of them compatible with their neighbour:
// Close plus the vertex pass with batching on against the same with
// batching off (the draw calls each gives are reported as a counter).
// And the ring hand-over: a builder and a render thread sharing a
// three-list ring against one thread doing both steps without contention.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "../../device/device_bench_rig.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "support/scl/fake_draw_items.h"

namespace {

using qmgl::scl::CLayoutDisplay;
using qmgl::scl::CLayoutDrawList;

constexpr int32_t kQuads = 500;
constexpr int32_t kLargestBatch = 64;

// Every fifth quad takes another texture, so four in five can join the one before.
class QuadScreen {
public:
    QuadScreen()
    {
        testsupport::FakeQuadSpec spec;
        for (int32_t i = 0; i < kQuads; ++i) {
            spec.texture = reinterpret_cast<const void*>(uintptr_t{0x1000} + (i % 5 == 4 ? 0x100 * (i % 3) : 0));
            items.emplace_back(spec);
        }
    }
    std::vector<testsupport::FakeQuadItem> items;
    testsupport::FakeRectGeometry geometry{1};
};

void RunScreen(benchmark::State& state, uint8_t batching)
{
    devicebench::BenchDevice rig;
    qmgl::IMemoryAllocator* heap = rig.engine->GetAllocator();
    CLayoutDisplay* display = CLayoutDisplay::Create(heap);
    qmgl::scl::S_DRAW_RING_SETUP setup;
    setup.count = 2;
    setup.nodesPerList = kQuads;
    setup.textureSlots = 16;
    setup.batching = batching;
    setup.largestBatch = kLargestBatch;
    setup.vertexStride = batching != 0 ? 44 : 40;
    setup.vertexBytes = uint64_t{kQuads} * 4 * 44;
    setup.indexBytes = uint64_t{kQuads} * 6 * 2;
    if (display == nullptr || !display->SetupRing(rig.device, setup)) {
        state.SkipWithError("ring set-up failed");
        return;
    }
    QuadScreen screen;
    int64_t draws = 0;
    for (auto _ : state) {
        CLayoutDrawList* list = display->AcquireForBuild();
        if (list == nullptr || !list->Open(-1)) {
            state.SkipWithError("no list");
            break;
        }
        state.PauseTiming();
        for (auto& item : screen.items)
            list->AddItem(&screen.geometry, &item, false, nullptr);
        state.ResumeTiming();
        list->Close();
        if (!list->WriteVertices(nullptr)) {
            state.SkipWithError("vertex pass failed");
            break;
        }
        draws = batching != 0 ? list->GetBatchCount() : list->GetNodeCount();
        display->ReleaseBuild(true);
    }
    state.counters["draws"] = static_cast<double>(draws);
    qmgl::CSafeResource::Release(display);
}

void BM_CloseAndWriteBatched(benchmark::State& state) { RunScreen(state, 1); }
void BM_CloseAndWriteUnbatched(benchmark::State& state) { RunScreen(state, 0); }
BENCHMARK(BM_CloseAndWriteBatched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloseAndWriteUnbatched)->Unit(benchmark::kMicrosecond);

constexpr int32_t kHandOvers = 100000;

CLayoutDisplay* MakeRing(qmgl::IMemoryAllocator* heap)
{
    CLayoutDisplay* display = CLayoutDisplay::Create(heap);
    qmgl::scl::S_DRAW_RING_SETUP setup;
    setup.count = 3;
    setup.nodesPerList = 4;
    if (display != nullptr && !display->SetupRing(nullptr, setup)) {
        qmgl::CSafeResource::Release(display);
        return nullptr;
    }
    return display;
}

bool BuildOnce(CLayoutDisplay* display)
{
    CLayoutDrawList* list = display->AcquireForBuild();
    if (list == nullptr)
        return false;
    list->Open(-1);
    list->Close();
    display->ReleaseBuild(true);
    return true;
}

// Publishes per second with the render thread contending; the worst single
// acquire-to-publish time is reported.
void BM_RingTwoThreads(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    CLayoutDisplay* display = MakeRing(rig.engine->GetAllocator());
    if (display == nullptr) {
        state.SkipWithError("ring set-up failed");
        return;
    }
    double worst = 0.0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread render([&] {
            while (!done.load(std::memory_order_acquire)) {
                if (display->AcquireForDisplay(false) != nullptr)
                    display->ReleaseDisplay();
            }
        });
        for (int32_t i = 0; i < kHandOvers; ++i) {
            const auto start = std::chrono::steady_clock::now();
            if (!BuildOnce(display))
                state.SkipWithError("builder refused");
            const double took = devicebench::Microseconds(std::chrono::steady_clock::now() - start);
            worst = took > worst ? took : worst;
        }
        done.store(true, std::memory_order_release);
        render.join();
    }
    state.counters["worst_us"] = worst;
    state.SetItemsProcessed(state.iterations() * kHandOvers);
    qmgl::CSafeResource::Release(display);
}

void BM_RingOneThread(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    CLayoutDisplay* display = MakeRing(rig.engine->GetAllocator());
    if (display == nullptr) {
        state.SkipWithError("ring set-up failed");
        return;
    }
    for (auto _ : state) {
        for (int32_t i = 0; i < kHandOvers; ++i) {
            if (!BuildOnce(display))
                state.SkipWithError("builder refused");
            if (display->AcquireForDisplay(false) != nullptr)
                display->ReleaseDisplay();
        }
    }
    state.SetItemsProcessed(state.iterations() * kHandOvers);
    qmgl::CSafeResource::Release(display);
}

BENCHMARK(BM_RingTwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_RingOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
