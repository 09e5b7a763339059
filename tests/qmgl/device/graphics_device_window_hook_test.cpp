#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "host/gpu/call_log.h"
#include "host/gpu/display/output.h"
#include "host/gpu/display/swap_chain.h"
#include "host/os/window.h"
#include "qmgl/device/graphics_device.h"
#include "support/device/device_creation_rig.h"

namespace {

using host::gpu::Call;
using qmgl::CGraphicsDevice;
using qmgl::S_DISPLAY_DESC;
using testsupport::DeviceCreationRig;

S_DISPLAY_DESC HookedDisplayDesc()
{
    return testsupport::MakeDisplayDesc(1280, 720);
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
        ASSERT_TRUE(device->Create(HookedDisplayDesc(), nullptr));
        EXPECT_EQ(host::os::GetWindowProcedure(rig.window) != own, c.flags != 0);
        ASSERT_TRUE(device->Create(HookedDisplayDesc(), nullptr));  // never installed twice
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
    ASSERT_TRUE(device->Create(HookedDisplayDesc(), nullptr));
    host::gpu::Output* output = nullptr;
    ASSERT_EQ(device->GetSwapChain()->GetContainingOutput(&output), host::gpu::kOk);

    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::thread render([&] {
        qmgl::S_DISPLAY_SETTINGS settings = rig.params.displaySettings;
        settings.output = output;
        for (int round = 0; round < 40; ++round) {
            settings.windowed = (round % 2) != 0;
            if (!device->Create(HookedDisplayDesc(), &settings))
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
        createdOk = device->Create(HookedDisplayDesc(), nullptr);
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
