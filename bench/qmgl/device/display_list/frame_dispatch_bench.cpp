// A frame of 5,000 draws (each with a state switch): recorded into the
// display list, replayed by the dispatcher thread into command lists and
// executed at the end of the frame, against the same calls made directly on
// the immediate context. Counters: the render thread's recording time and
// its wait for the dispatcher at the end of the frame, per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "../device_bench_rig.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"

namespace {

using namespace qmgl;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kDrawsPerFrame = 5000;

using devicebench::Microseconds;

void BM_FrameThroughDispatcher(benchmark::State& state)
{
    devicebench::BenchDevice rig;
    CGraphicsDevice& device = *rig.device;
    if (!device.CreateDisplayLists(S_CONTEXT_DESC{}, 4)) {
        state.SkipWithError("no display lists");
        return;
    }
    device.GetRecordingContext()->GetHostContext()->Log().SetCapacity(0);
    const double tickRate = static_cast<double>(GetEngineContext()->GetTickRate());
    double recordUs = 0.0;
    double waitUs = 0.0;
    uint32_t list = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (uint32_t n = 0; n < kDrawsPerFrame; ++n) {
            uint32_t* words = device.ReserveCommand(1);
            words[0] = MakeCommand(DL_SET_CULL_MODE, 1 + (n & 1));
            words = device.ReserveCommand(3);
            words[0] = MakeCommand(DL_DRAW, kTopologyTriangleList);
            words[1] = 0;
            words[2] = 3;
            device.CountDrawCommand();
        }
        device.SubmitDisplayList(true);
        recordUs += Microseconds(Clock::now() - start);
        int64_t waited = 0;
        device.ExecuteFrameCommandLists(device.GetFenceCount(), true, &waited);
        waitUs += static_cast<double>(waited) * 1e6 / tickRate;
        device.BeginDisplayList(++list);
    }
    state.counters["record_us"] = benchmark::Counter(recordUs, benchmark::Counter::kAvgIterations);
    state.counters["wait_us"] = benchmark::Counter(waitUs, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawsPerFrame);
}
BENCHMARK(BM_FrameThroughDispatcher)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FrameDirectOnImmediateContext(benchmark::State& state)
{
    // A game's process has threads, and so has this one once the dispatcher
    // benchmark ran: from the first thread on, the C library's locks (the
    // stand-in's immediate context takes one per call) use their atomic path,
    // which more than doubles this frame. Run alone the reference would
    // otherwise be measured in a process that never had a second thread.
    std::thread([] {}).join();
    devicebench::BenchDevice rig;
    CGraphicsContext& context = *rig.device;
    for (auto _ : state) {
        for (uint32_t n = 0; n < kDrawsPerFrame; ++n) {
            context.SetCullMode(1 + (n & 1));
            context.Draw(kTopologyTriangleList, 0, 3);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawsPerFrame);
}
BENCHMARK(BM_FrameDirectOnImmediateContext)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
