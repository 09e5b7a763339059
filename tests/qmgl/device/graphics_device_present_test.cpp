#include <gtest/gtest.h>

#include <memory>

#include "host/gpu/call_log.h"
#include "host/gpu/context/context.h"
#include "host/gpu/device_core.h"
#include "host/gpu/display/present_surface.h"
#include "host/gpu/display/swap_chain.h"
#include "host/gpu/resource/view.h"
#include "host/os/window.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/render_target.h"
#include "support/device/device_creation_rig.h"

namespace {

using host::gpu::Call;
using qmgl::CGraphicsDevice;
using qmgl::S_DISPLAY_DESC;
using testsupport::DeviceCreationRig;

S_DISPLAY_DESC GraphicsDevicePresentDesc(int32_t width, int32_t height)
{
    return testsupport::MakeDisplayDesc(width, height);
}

// An engine clock that moves only when the test says so.
struct ScriptedTicks {
    uint64_t now = 0;
    uint64_t step = 0;  // added after every reading
    static uint64_t Read(void* user)
    {
        auto* self = static_cast<ScriptedTicks*>(user);
        const uint64_t value = self->now;
        self->now += self->step;
        return value;
    }
};

// A GPU clock the test moves: each timestamp reads `now` and then adds `step`.
class ScriptedGpuClock final : public host::gpu::GpuClock {
public:
    uint64_t Now() override
    {
        const uint64_t value = now;
        now += step;
        return value;
    }
    uint64_t Frequency() override { return frequency; }
    bool Disjoint() override { return disjoint; }
    uint64_t now = 1000;
    uint64_t step = 0;
    uint64_t frequency = 1000000;
    bool disjoint = false;
};

TEST(Present, ShowsTheBackBufferInTheWindowWithTheSyncInterval)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    S_DISPLAY_DESC desc = GraphicsDevicePresentDesc(64, 32);
    desc.srgb = 0;
    desc.syncInterval = 2;
    ASSERT_TRUE(device->Create(desc, nullptr));
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    device->GetHostContext()->ClearRenderTargetView(
        static_cast<host::gpu::RenderTargetView*>(device->GetBackBufferTarget()->GetTargetView()), red);

    device->Present(nullptr);
    host::gpu::PresentSurface* surface = host::os::GetWindowSurface(rig.window);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->PresentCount(), 1u);
    EXPECT_EQ(surface->LastSyncInterval(), 2u);
    EXPECT_EQ(surface->Width(), 64u);
    float texel[4] = {};
    ASSERT_TRUE(surface->ReadTexel(63, 31, texel));
    EXPECT_FLOAT_EQ(texel[0], 1.0f);
    EXPECT_FLOAT_EQ(texel[1], 0.0f);
    surface->Release();

    // Flushed before presenting, under no lock of its own.
    EXPECT_EQ(device->GetHostContext()->Log().Count(Call::Flush), 1u);
    EXPECT_TRUE(device->SetSyncInterval(-3));
    EXPECT_EQ(device->GetDisplayDesc().syncInterval, 0);
    device->Present(nullptr);
    EXPECT_EQ(device->GetSwapChain()->LastSyncInterval(), 0u);
    EXPECT_EQ(device->GetFrameCount(), 2u);
}

TEST(Present, AlternateRecordTestsWithoutShowing)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(GraphicsDevicePresentDesc(64, 32), nullptr));
    host::gpu::SwapChain* chain = device->GetSwapChain();

    // The window is still hidden: the test finds the output occluded.
    qmgl::S_PRESENT_PARAM testOnly{true, nullptr};
    device->Present(&testOnly);
    EXPECT_EQ(chain->PresentCount(), 0u);
    EXPECT_EQ(chain->TestPresentCount(), 1u);
    EXPECT_TRUE(device->IsOccluded());
    host::os::ShowNativeWindow(rig.window, host::os::kShowNormal);
    device->Present(&testOnly);
    EXPECT_FALSE(device->IsOccluded());
    host::os::ShowNativeWindow(rig.window, host::os::kShowMinimize);
    device->Present(&testOnly);
    EXPECT_TRUE(device->IsOccluded());
    EXPECT_EQ(chain->PresentCount(), 0u);

    // Another swap chain of the same device, presented with interval 0.
    host::gpu::SwapChainDesc other = chain->GetDesc();
    host::gpu::SwapChain* alternate = nullptr;
    ASSERT_EQ(host::gpu::SwapChain::Create(*device->GetHostDevice(), other, &alternate), host::gpu::kOk);
    qmgl::S_PRESENT_PARAM toAlternate{true, alternate};
    device->Present(&toAlternate);
    EXPECT_EQ(alternate->PresentCount(), 1u);
    EXPECT_EQ(alternate->LastSyncInterval(), 0u);
    EXPECT_EQ(chain->PresentCount(), 0u);
    alternate->Release();
}

// CPU frame time covers the gap from the end of one present to the start of
// the next, never the present itself.
TEST(Present, CpuFrameTimeIsTheGapBetweenPresents)
{
    DeviceCreationRig rig;
    CGraphicsDevice* device = rig.Make();
    ScriptedTicks ticks;
    ticks.now = 10000;
    device->SetTickSource(&ScriptedTicks::Read, &ticks, 1000);  // milliseconds
    ASSERT_TRUE(device->Create(GraphicsDevicePresentDesc(64, 32), nullptr));
    EXPECT_EQ(device->GetLastPresentEnd(), 10000u);

    ticks.now = 10016;  // the frame's work
    ticks.step = 5;     // every reading inside Present takes 5 ms
    const uint64_t end = device->Present(nullptr);
    EXPECT_FLOAT_EQ(device->GetCpuFrameTime(), 16.0f);
    EXPECT_EQ(device->GetPresentTicks(), 5u);
    EXPECT_EQ(end, device->GetLastPresentEnd());
    EXPECT_EQ(end, 10026u);

    // A clock that went back gives no wrapped frame time.
    ticks.now = 5;
    device->Present(nullptr);
    EXPECT_FLOAT_EQ(device->GetCpuFrameTime(), 0.0f);
}

class GpuTiming : public testing::Test {
protected:
    GpuTiming()
    {
        host::gpu::SystemSetup setup = testsupport::MakeDisplaySetup(1920, 1200, 60, 60);
        setup.device.clock = &clock;
        rig = std::make_unique<DeviceCreationRig>(setup);
        device = rig->Make();
        rig->params.displaySettings.framesInFlight = 3;
    }

    // One frame: begin, GPU work of `ticks`, read back.
    void Frame(uint64_t ticks, bool disjoint)
    {
        clock.step = ticks;
        clock.disjoint = disjoint;
        device->BeginGpuFrameTiming();
        device->ReadGpuTimings();
    }

    ScriptedGpuClock clock;
    std::unique_ptr<DeviceCreationRig> rig;
    CGraphicsDevice* device = nullptr;
};

// Frame times arrive frames-in-flight - 1 frames late; a disjoint frame keeps
// the previous time, and slots never issued are not read as finished.
TEST_F(GpuTiming, ReadsTheOldestFrameAndKeepsTheTimeOverDisjointFrames)
{
    S_DISPLAY_DESC desc = GraphicsDevicePresentDesc(64, 32);
    qmgl::S_DISPLAY_SETTINGS settings = rig->params.displaySettings;
    settings.framesInFlight = 3;
    ASSERT_TRUE(device->Create(desc, &settings));

    Frame(2000, false);  // slot 0; slot 1 was never issued
    EXPECT_FLOAT_EQ(device->GetGpuFrameTime(), 0.0f);
    EXPECT_EQ(device->GetGpuQueryIndex(), 1u);
    Frame(4000, false);  // slot 1; slot 2 never issued
    EXPECT_FLOAT_EQ(device->GetGpuFrameTime(), 0.0f);
    Frame(6000, false);  // slot 2; reads slot 0: 2000 ticks of a 1 MHz clock
    EXPECT_FLOAT_EQ(device->GetGpuFrameTime(), 2.0f);
    Frame(8000, true);   // reads slot 1: 4 ms
    EXPECT_FLOAT_EQ(device->GetGpuFrameTime(), 4.0f);
    Frame(1000, false);  // reads slot 2: 6 ms
    EXPECT_FLOAT_EQ(device->GetGpuFrameTime(), 6.0f);
    Frame(1000, false);  // reads slot 0 of the disjoint frame: kept
    EXPECT_FLOAT_EQ(device->GetGpuFrameTime(), 6.0f);

    // A read that fails is not a finished frame either.
    rig->hostDevice->Failures().Inject(Call::GetData, host::gpu::kErrorDeviceRemoved);
    Frame(1000, false);
    EXPECT_FLOAT_EQ(device->GetGpuFrameTime(), 6.0f);
    Frame(1000, false);
    EXPECT_FLOAT_EQ(device->GetGpuFrameTime(), 1.0f);
}

TEST_F(GpuTiming, NamesItsQueriesPerFrame)
{
    ASSERT_TRUE(device->Create(GraphicsDevicePresentDesc(64, 32), nullptr));
    // Four frames in flight by default, three queries each, every one named;
    // the immediate context's query pools and the display lists' fences are named alike.
    const qmgl::S_CONTEXT_DESC& pools = device->GetContextDesc();
    const uint32_t expected =
        12u + 4u * static_cast<uint32_t>(pools.timestampsPerFrame + pools.pipelineStatisticsPerFrame +
                                         pools.fencesPerFrame);
    EXPECT_EQ(rig->hostDevice->Log().Count(Call::CreateQuery), expected);
    EXPECT_EQ(rig->hostDevice->Log().Count(Call::SetDebugName), expected);
}

}  // namespace
