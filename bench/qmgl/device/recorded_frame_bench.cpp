// A whole recorded frame as the game makes it, on a device made with Create
// (swap chain, dispatcher): BeginScene, 5,000 draws each after a recorded
// state switch, EndScene and Present; against the same frame made directly
// on the immediate context. Counters per frame: the render thread's
// recording time (BeginScene to EndScene) and its wait for command lists
// inside Present.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "device_bench_rig.h"
#include "host/gpu/context/context.h"
#include "host/gpu/display/display_setup.h"
#include "host/os/window.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"

namespace {

using namespace qmgl;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kDrawsPerFrame = 5000;

using devicebench::Microseconds;

// An engine context, a headless window and a device made by Create at 1280 x 720.
struct CreatedDevice {
    static constexpr uint64_t kBlockSize = 8 << 20;
    void* block = nullptr;
    CEngineContext* engine = nullptr;
    host::os::WindowHandle window = nullptr;
    CGraphicsDevice* device = nullptr;

    CreatedDevice()
    {
        S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        block = std::malloc(kBlockSize);
        engine = CEngineContext::Create(block, kBlockSize, &params);
        host::gpu::ResetSystemSetup();
        host::os::WindowDesc windowDesc;
        windowDesc.procedure = &host::os::DefaultWindowProcedure;
        windowDesc.title = "frame bench";
        windowDesc.rect = {0, 0, 1280, 720};
        window = host::os::CreateNativeWindow(windowDesc);
        S_GRAPHICS_DEVICE_PARAM deviceParams;
        deviceParams.displaySettings.window = window;
        device = CGraphicsDevice::GetOrCreate(&deviceParams, nullptr);
        S_DISPLAY_DESC desc;
        desc.width = 1280;
        desc.height = 720;
        desc.syncInterval = 0;
        if (device != nullptr && !device->Create(desc, nullptr)) {
            CSafeResource::Release(device);
            device = nullptr;
        }
        if (device != nullptr) {
            // Logs keep only counts, as a driver would keep nothing.
            device->GetHostContext()->Log().SetCapacity(0);
            if (device->GetRecordingContext() != nullptr)
                device->GetRecordingContext()->GetHostContext()->Log().SetCapacity(0);
        }
    }
    ~CreatedDevice()
    {
        if (device != nullptr)
            CSafeResource::Release(device);
        host::os::DestroyNativeWindow(window);
        CSafeResource::Release(engine);
        std::free(block);
    }
};

void BM_RecordedFrame(benchmark::State& state)
{
    CreatedDevice rig;
    if (rig.device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    CGraphicsDevice& device = *rig.device;
    const double tickRate = static_cast<double>(GetEngineContext()->GetTickRate());
    double recordUs = 0.0;
    double waitUs = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        device.BeginScene(0x1F, 0, 1.0f, 0);
        for (uint32_t n = 0; n < kDrawsPerFrame; ++n) {
            device.SetAlphaToCoverage((n & 1) != 0);
            uint32_t* words = device.ReserveCommand(3);
            words[0] = MakeCommand(DL_DRAW, kTopologyTriangleList);
            words[1] = 0;
            words[2] = 3;
            device.CountDrawCommand();
        }
        device.EndScene(0);
        recordUs += Microseconds(Clock::now() - start);
        device.Present(nullptr);
        waitUs += static_cast<double>(device.GetWaitFinishTicks()) * 1e6 / tickRate;
    }
    state.counters["record_us"] = benchmark::Counter(recordUs, benchmark::Counter::kAvgIterations);
    state.counters["wait_us"] = benchmark::Counter(waitUs, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawsPerFrame);
}
BENCHMARK(BM_RecordedFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DirectFrameOnImmediateContext(benchmark::State& state)
{
    CreatedDevice rig;
    if (rig.device == nullptr) {
        state.SkipWithError("no device");
        return;
    }
    CGraphicsDevice& device = *rig.device;
    CGraphicsContext& context = device;
    double sceneUs = 0.0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        context.BeginScene(0x1F, 0, 1.0f, 0);
        for (uint32_t n = 0; n < kDrawsPerFrame; ++n) {
            context.SetAlphaToCoverage((n & 1) != 0);
            context.Draw(kTopologyTriangleList, 0, 3);
        }
        context.EndScene(0);
        sceneUs += Microseconds(Clock::now() - start);
        device.Present(nullptr);
    }
    // The render thread's time from the scene's begin to its end, as record_us above.
    state.counters["scene_us"] = benchmark::Counter(sceneUs, benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kDrawsPerFrame);
}
BENCHMARK(BM_DirectFrameOnImmediateContext)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
