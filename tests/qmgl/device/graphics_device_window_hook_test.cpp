#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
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

constexpr uint32_t kPassedOnMessage = 0x8001;  // one the hook only passes on

// The window's own procedure in the tests below: counts the messages of one kind.
std::atomic<uint32_t> g_countedMessage{kPassedOnMessage};
std::atomic<uint32_t> g_ownProcedureMessages{0};

intptr_t CountingProcedure(host::os::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    if (message == g_countedMessage.load(std::memory_order_relaxed))
        g_ownProcedureMessages.fetch_add(1, std::memory_order_relaxed);
    return host::os::DefaultWindowProcedure(window, message, wParam, lParam);
}

// The render thread puts the hook in while the main thread pumps the
// window's messages: each one reaches the window's own procedure, whether it
// came before, while or after the hook went in.
TEST(WindowHook, MessagesSentWhileItGoesInReachTheWindowsOwnProcedure)
{
    DeviceCreationRig rig;
    rig.params.flags = 1;
    host::os::SetWindowProcedure(rig.window, &CountingProcedure);
    g_countedMessage.store(kPassedOnMessage);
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

// Rounds of each teardown case: enough that a hook call overlaps the
// device's destruction many times over, within a few seconds under the
// sanitizers.
constexpr int kTeardownRounds = 1000;
// A small back buffer: a round's time goes to the device's teardown rather
// than to clearing frame buffers.
constexpr int32_t kTeardownBufferSize = 64;

struct TeardownCase {
    const char* name;
    uint32_t message;
    bool windowed;
    bool alternateActive;  // wParam flips between 1 and 0 from message to message
};

const TeardownCase kTeardownCases[] = {
    {"PassedOnMessage", kPassedOnMessage, true, false},
    // Deactivation minimises and activation restores: each sends a size
    // message back through the hook, and activation takes the device lock.
    {"FullScreenActivation", host::os::kMessageActivateApp, false, true},
};

class WindowHookTeardown : public ::testing::TestWithParam<TeardownCase> {};

// One thread drops the device's last reference while the test thread keeps
// sending the game window messages: no hook call may touch the device as it
// goes, each message still reaches the window's own procedure, and the
// window ends with that procedure.
TEST_P(WindowHookTeardown, NoCallRunsOnADeviceBeingDestroyed)
{
    const TeardownCase& c = GetParam();
    DeviceCreationRig rig;
    rig.params.flags = 1;
    rig.params.displaySettings.windowed = c.windowed;
    host::os::SetWindowProcedure(rig.window, &CountingProcedure);
    g_countedMessage.store(c.message);
    host::os::ShowNativeWindow(rig.window, host::os::kShowNormal);
    const S_DISPLAY_DESC desc = testsupport::MakeDisplayDesc(kTeardownBufferSize, kTeardownBufferSize);

    int lostRounds = 0;
    int hookedRounds = 0;
    uint64_t sent = 0;
    for (int round = 0; round < kTeardownRounds; ++round) {
        CGraphicsDevice* device = rig.Make();
        ASSERT_TRUE(device->Create(desc, nullptr));
        g_ownProcedureMessages.store(0);
        std::atomic<bool> released{false};
        std::thread render([&] {
            qmgl::CSafeResource::Release(device);
            released.store(true, std::memory_order_release);
        });
        uint32_t sentThisRound = 0;
        uintptr_t active = 1;
        do {
            host::os::SendWindowMessage(rig.window, c.message, active, 0);
            ++sentThisRound;
            if (c.alternateActive)
                active ^= 1;
        } while (!released.load(std::memory_order_acquire));
        render.join();
        rig.device = nullptr;
        sent += sentThisRound;
        if (g_ownProcedureMessages.load() != sentThisRound)
            ++lostRounds;
        if (host::os::GetWindowProcedure(rig.window) != &CountingProcedure)
            ++hookedRounds;
    }
    EXPECT_EQ(lostRounds, 0) << "rounds in which a message missed the window's own procedure, of "
                             << kTeardownRounds << " (" << sent << " messages)";
    EXPECT_EQ(hookedRounds, 0) << "rounds that left the hook in the window";
}

INSTANTIATE_TEST_SUITE_P(Messages, WindowHookTeardown, ::testing::ValuesIn(kTeardownCases),
                         [](const ::testing::TestParamInfo<TeardownCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
