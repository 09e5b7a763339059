#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

#include "host/gpu/call_log.h"
#include "host/gpu/display/output.h"
#include "host/gpu/display/swap_chain.h"
#include "host/os/window.h"
#include "qmgl/device/graphics_device.h"
#include "support/device/device_creation_rig.h"

namespace {

using host::gpu::Call;
using host::gpu::SystemSetup;
using qmgl::CGraphicsDevice;
using qmgl::S_DISPLAY_DESC;
using testsupport::DeviceCreationRig;
using testsupport::MakeDisplaySetup;

S_DISPLAY_DESC Desc720()
{
    return testsupport::MakeDisplayDesc(1280, 720);
}

// Composition timing first, then the monitor's closest mode, then 60 Hz; an
// explicit mode gives the swap chain its own rate.
TEST(SwapChainCreation, RefreshRateFallsBackInOrder)
{
    struct Case {
        const char* name;
        uint32_t compositor;        // 0: not running
        uint32_t monitorHertz;      // the monitor's current frequency
        uint32_t modeHertz;         // what the output lists
        bool closestFails;
        bool explicitMode;
        uint32_t chainNumerator;    // the swap chain's refresh rate
        uint32_t chainDenominator;
        float deviceRate;
    };
    const Case cases[] = {
        {"compositor", 75, 60, 60, false, false, 75, 1, 75.0f},
        {"monitor's closest mode", 0, 144, 144, false, false, 144, 1, 144.0f},
        {"hardware default frequency matches any rate", 0, 1, 50, false, false, 50, 1, 50.0f},
        {"nothing answers: 60 Hz", 0, 144, 144, true, false, 60, 1, 60.0f},
        {"explicit mode's own rate, compositor still sets the device's", 75, 60, 60, false, true, 50, 1, 75.0f},
        {"explicit mode without compositor", 0, 60, 60, false, true, 50, 1, 50.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemSetup setup = MakeDisplaySetup(1920, 1200, c.modeHertz, c.compositor);
        setup.outputs[0].monitor.displayFrequency = c.monitorHertz;
        DeviceCreationRig rig(setup);
        if (c.closestFails)
            host::gpu::SystemFailures().Inject(Call::FindClosestMatchingMode);
        if (c.explicitMode) {
            rig.params.displaySettings.modeFlags = 1;
            rig.params.displaySettings.displayMode = {1280, 720, 50, 1, 0, 1, 2};
        }
        CGraphicsDevice* device = rig.Make();
        ASSERT_TRUE(device->Create(Desc720(), nullptr));
        const host::gpu::SwapChainDesc chain = device->GetSwapChain()->GetDesc();
        EXPECT_EQ(chain.bufferDesc.refreshRate.numerator, c.chainNumerator);
        EXPECT_EQ(chain.bufferDesc.refreshRate.denominator, c.chainDenominator);
        EXPECT_FLOAT_EQ(device->GetRefreshRate(), c.deviceRate);
        if (c.explicitMode) {
            EXPECT_EQ(chain.bufferDesc.scaling, 2u);
        }
    }
}

TEST(SwapChainCreation, OutputThatCannotListModesStillGetsASwapChain)
{
    SystemSetup setup = MakeDisplaySetup(1920, 1200, 60, 60);
    setup.outputs[0].modeListAvailable = false;
    DeviceCreationRig rig(setup);
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc720(), nullptr));
    const host::gpu::SwapChainDesc chain = device->GetSwapChain()->GetDesc();
    EXPECT_EQ(chain.bufferDesc.scanlineOrdering, 0u);
    EXPECT_EQ(chain.bufferDesc.scaling, 0u);
    EXPECT_TRUE(rig.errors.codes.empty());
}

TEST(SwapChainCreation, DescribesTheGameWindowsBuffers)
{
    DeviceCreationRig rig;
    rig.params.displaySettings.swapChainFlags = host::gpu::kSwapChainAllowModeSwitch;
    CGraphicsDevice* device = rig.Make();
    S_DISPLAY_DESC desc = Desc720();
    desc.srgb = 0;
    desc.bufferCount = 3;
    ASSERT_TRUE(device->Create(desc, nullptr));
    const host::gpu::SwapChainDesc chain = device->GetSwapChain()->GetDesc();
    EXPECT_EQ(chain.bufferDesc.format, host::gpu::Format::B8G8R8A8Unorm);
    EXPECT_EQ(chain.bufferDesc.scanlineOrdering, static_cast<uint32_t>(host::gpu::kScanlineProgressive));
    EXPECT_EQ(chain.bufferUsage, 0x30u);
    EXPECT_EQ(chain.bufferCount, 3u);
    EXPECT_EQ(chain.outputWindow, static_cast<void*>(rig.window));
    EXPECT_TRUE(chain.windowed);
    EXPECT_EQ(chain.swapEffect, host::gpu::SwapEffect::Discard);
    EXPECT_EQ(chain.flags, static_cast<uint32_t>(host::gpu::kSwapChainAllowModeSwitch));
    EXPECT_EQ(chain.sampleDesc.count, 1u);
    // Alt+Enter stays away from the window.
    EXPECT_EQ(host::gpu::GetWindowAssociation(rig.window), static_cast<uint32_t>(host::gpu::kWindowNoAltEnter));
}

TEST(SwapChainCreation, AdapterWithoutOutputsFailsTheFirstCreate)
{
    SystemSetup setup = MakeDisplaySetup(1920, 1200, 60, 60);
    setup.outputs.clear();
    DeviceCreationRig rig(setup);
    CGraphicsDevice* device = rig.Make();
    EXPECT_FALSE(device->Create(Desc720(), nullptr));
    EXPECT_EQ(device->GetSwapChain(), nullptr);
    EXPECT_EQ(device->GetHostDevice(), nullptr);
    ASSERT_EQ(rig.errors.codes.size(), 1u);
    EXPECT_EQ(rig.errors.codes[0], host::gpu::kErrorNotFound);
}

// The hook minimises on deactivation and re-enters full screen on
// activation, only in full screen with the flag; every message still reaches
// the window's own procedure, and shutdown puts that procedure back.
TEST(WindowHook, KeepsFullScreenInStepWithActivation)
{
    struct Case {
        const char* name;
        uint32_t flags;
        bool windowed;
        bool acts;
    };
    const Case cases[] = {
        {"full screen with the hook flag", 1, false, true},
        {"windowed", 1, true, false},
        {"without the flag no hook is installed", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceCreationRig rig;
        rig.params.flags = c.flags;
        rig.params.displaySettings.windowed = c.windowed;
        host::os::WindowProcedure own = host::os::GetWindowProcedure(rig.window);
        CGraphicsDevice* device = rig.Make();
        ASSERT_TRUE(device->Create(Desc720(), nullptr));
        EXPECT_EQ(host::os::GetWindowProcedure(rig.window) != own, c.flags != 0);
        ASSERT_TRUE(device->Create(Desc720(), nullptr));  // never installed twice
        host::os::ShowNativeWindow(rig.window, host::os::kShowNormal);

        host::gpu::CallLog& log = rig.hostDevice->Log();
        const uint64_t switches = log.Count(Call::SetFullscreenState);
        DeviceCreationRig::s_messages.clear();
        host::os::SendWindowMessage(rig.window, host::os::kMessageActivateApp, 0, 0);
        host::os::WindowInfo info;
        ASSERT_TRUE(host::os::GetWindowInfo(rig.window, &info));
        EXPECT_EQ(info.minimized, c.acts);
        host::os::SendWindowMessage(rig.window, host::os::kMessageActivateApp, 1, 0);
        ASSERT_TRUE(host::os::GetWindowInfo(rig.window, &info));
        EXPECT_FALSE(info.minimized);
        EXPECT_EQ(log.Count(Call::SetFullscreenState), switches + (c.acts ? 1 : 0));
        EXPECT_EQ(std::count(DeviceCreationRig::s_messages.begin(), DeviceCreationRig::s_messages.end(),
                             host::os::kMessageActivateApp),
                  2);

        qmgl::CSafeResource::Release(device);
        rig.device = nullptr;
        EXPECT_EQ(host::os::GetWindowProcedure(rig.window), own);
    }
}

// The hook runs on the main thread while the render thread re-creates the
// device in and out of full screen: it sees a consistent flag and output.
TEST(WindowHook, RunsWhileTheRenderThreadSwitchesFullScreen)
{
    DeviceCreationRig rig;
    rig.params.flags = 1;
    CGraphicsDevice* device = rig.Make();
    ASSERT_TRUE(device->Create(Desc720(), nullptr));
    host::gpu::Output* output = nullptr;
    ASSERT_EQ(device->GetSwapChain()->GetContainingOutput(&output), host::gpu::kOk);

    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread render([&] {
        qmgl::S_DISPLAY_SETTINGS settings = rig.params.displaySettings;
        settings.output = output;
        for (int round = 0; round < 40; ++round) {
            settings.windowed = (round % 2) != 0;
            if (!device->Create(Desc720(), &settings))
                failures.fetch_add(1);
        }
        done.store(true, std::memory_order_release);
    });
    uintptr_t active = 0;
    while (!done.load(std::memory_order_acquire)) {
        host::os::SendWindowMessage(rig.window, host::os::kMessageActivateApp, active, 0);
        active ^= 1;
    }
    render.join();
    output->Release();
    EXPECT_EQ(failures.load(), 0);
}

// The render thread puts the hook in while the main thread pumps the
// window's messages: each one reaches the window's own procedure, whether it
// came before, while or after the hook went in.
std::atomic<uint32_t> g_ownProcedureMessages{0};
constexpr uint32_t kPassedOnMessage = 0x8001;  // one the hook only passes on

intptr_t CountingProcedure(host::os::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == kPassedOnMessage)
        g_ownProcedureMessages.fetch_add(1, std::memory_order_relaxed);
    return host::os::DefaultWindowProcedure(window, message, wParam, lParam);
}

TEST(WindowHook, MessagesSentWhileItGoesInReachTheWindowsOwnProcedure)
{
    DeviceCreationRig rig;
    rig.params.flags = 1;
    host::os::SetWindowProcedure(rig.window, &CountingProcedure);
    g_ownProcedureMessages.store(0);
    CGraphicsDevice* device = rig.Make();
    std::atomic<bool> created{false};
    bool createdOk = false;
    std::thread render([&] {
        createdOk = device->Create(Desc720(), nullptr);
        created.store(true, std::memory_order_release);
    });
    uint32_t sent = 0;
    while (!created.load(std::memory_order_acquire)) {
        host::os::SendWindowMessage(rig.window, kPassedOnMessage, 0, 0);
        ++sent;
    }
    render.join();
    ASSERT_TRUE(createdOk);
    EXPECT_NE(host::os::GetWindowProcedure(rig.window), &CountingProcedure) << "no hook went in";
    host::os::SendWindowMessage(rig.window, kPassedOnMessage, 0, 0);
    EXPECT_EQ(g_ownProcedureMessages.load(), sent + 1);

    qmgl::CSafeResource::Release(device);
    rig.device = nullptr;
    EXPECT_EQ(host::os::GetWindowProcedure(rig.window), &CountingProcedure);
}

}  // namespace
