#include "app/platform/window_changes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/platform/main_window.h"
#include "system/platform/window_state.h"
#include "host/gpu/display/display_setup.h"
#include "host/os/message_queue.h"
#include "host/os/window.h"

namespace {

using Game::DisplaySize;
namespace gpu = host::gpu;
namespace os = host::os;

// The renderer, device and display resolution as the pick-up sees them: the
// pending values are scripted, every call is recorded.
class RecordingTarget final : public Game::IWindowChangeTarget {
public:
    int32_t GetDisplayMode() override { return appliedMode; }
    bool TakeModeChange() override
    {
        const bool changed = pendingMode != appliedMode;
        appliedMode = pendingMode;
        return changed;
    }
    bool TakeResolutionChange() override
    {
        const bool changed = pendingSize != appliedSize;
        appliedSize = pendingSize;
        return changed;
    }
    DisplaySize GetIndexSize() override { return appliedSize; }
    void SetResizing() override { calls.push_back("SetResizing"); }
    void EnterUpdateLock() override
    {
        calls.push_back("EnterUpdateLock");
        ++lockDepth;
    }
    void LeaveUpdateLock() override
    {
        calls.push_back("LeaveUpdateLock");
        --lockDepth;
    }
    Game::WindowDisplaySettings& Settings() override { return settings; }
    void WaitForGpu() override { calls.push_back("WaitForGpu"); }
    void FindOutput() override { calls.push_back("FindOutput"); }
    gpu::Format GetSwapChainFormat() override { return gpu::Format::B8G8R8A8Unorm; }
    bool ReconfigureSwapChain() override
    {
        calls.push_back("ReconfigureSwapChain");
        EXPECT_EQ(settings.resetWord, 0);
        return reconfigureWorks;
    }
    void SetFullViewport() override { calls.push_back("SetFullViewport"); }
    bool HasSwapChain() override { return true; }
    void ResizeSwapChainTarget(const gpu::DisplayMode& mode) override
    {
        calls.push_back("ResizeSwapChainTarget");
        targetMode = mode;
    }
    void NotifyEffectShader(int32_t notification) override
    {
        calls.push_back("NotifyEffectShader " + std::to_string(notification));
    }
    void NotifyListenersBefore() override { calls.push_back("NotifyListenersBefore"); }
    void ResizeRendererTargets() override { calls.push_back("ResizeRendererTargets"); }
    void NotifyListenersAfter() override { calls.push_back("NotifyListenersAfter"); }

    int32_t pendingMode = 0;
    int32_t appliedMode = 0;
    DisplaySize pendingSize{1280, 720};
    DisplaySize appliedSize{1280, 720};
    bool reconfigureWorks = true;
    Game::WindowDisplaySettings settings;
    gpu::DisplayMode targetMode;
    std::vector<std::string> calls;
    int lockDepth = 0;
};

class WindowChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::ResetWindowState();
        gpu::SystemSetup setup = gpu::DefaultSystemSetup();
        setup.outputs[0].desktop = {0, 0, 2560, 1440};
        // One exclusive mode only, so that its rate shows where it went.
        setup.outputs[0].modes.clear();
        gpu::DisplayMode mode;
        mode.width = 1920;
        mode.height = 1080;
        mode.refreshRate = {144, 1};
        mode.format = gpu::Format::B8G8R8A8Unorm;
        setup.outputs[0].modes.push_back(mode);
        gpu::SetSystemSetup(setup);
        Game::ReadMonitorRect();
        os::WindowDesc desc;
        desc.procedure = &Game::MainWindowProc;
        Game::SetMainWindow(os::CreateNativeWindow(desc));
        target.settings.resetWord = 5;
    }
    void TearDown() override
    {
        Game::DestroyMainWindow();
        Game::ResetWindowState();
        os::ResetMessageQueue();
        gpu::ResetSystemSetup();
    }
    RecordingTarget target;
};

TEST_F(WindowChangesTest, NothingPendingDoesNothing)
{
    Game::ApplyWindowChanges(target);
    EXPECT_TRUE(target.calls.empty());
    EXPECT_EQ(target.settings.resetWord, 5);
}

TEST_F(WindowChangesTest, AChangeReconfiguresEverythingWhileTheUpdateThreadIsHeldOff)
{
    target.pendingMode = 1;
    Game::ApplyWindowChanges(target);
    const std::vector<std::string> expected = {
        "SetResizing",           "EnterUpdateLock",       "WaitForGpu",           "ReconfigureSwapChain",
        "SetFullViewport",       "NotifyEffectShader 1",  "NotifyEffectShader 3", "NotifyListenersBefore",
        "ResizeRendererTargets", "NotifyListenersAfter",  "LeaveUpdateLock",
    };
    EXPECT_EQ(target.calls, expected);
    EXPECT_EQ(target.settings.backBuffer, (DisplaySize{1280, 720}));
    EXPECT_EQ(target.settings.requestedBackBuffer, (DisplaySize{1280, 720}));
    EXPECT_EQ(target.settings.fullScreen, (DisplaySize{2560, 1440})) << "borderless covers the monitor";
    EXPECT_TRUE(target.settings.windowed);
    os::WindowInfo info;
    ASSERT_TRUE(os::GetWindowInfo(Game::GetMainWindow(), &info));
    EXPECT_EQ(info.clientWidth, 2560);
    EXPECT_EQ(info.style & os::kStylePopup, os::kStylePopup);

    // A swap chain that cannot be reconfigured leaves the viewport alone.
    target.calls.clear();
    target.reconfigureWorks = false;
    target.pendingMode = 0;
    Game::ApplyWindowChanges(target);
    EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), "SetFullViewport"), 0);
    EXPECT_EQ(target.lockDepth, 0);
}

TEST_F(WindowChangesTest, AResolutionChangeInExclusiveModeResizesTheTarget)
{
    target.pendingMode = 2;
    target.pendingSize = {1920, 1080};
    Game::ApplyWindowChanges(target);
    EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), "FindOutput"), 1);
    EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), "ResizeSwapChainTarget"), 0)
        << "the mode changed too";
    EXPECT_FALSE(target.settings.windowed);
    EXPECT_TRUE(Game::IsExclusiveFullScreen());
    EXPECT_EQ(target.settings.exclusiveMode.refreshRate.numerator, 144u);

    target.calls.clear();
    target.pendingSize = {1280, 720};
    Game::ApplyWindowChanges(target);
    ASSERT_EQ(std::count(target.calls.begin(), target.calls.end(), "ResizeSwapChainTarget"), 1);
    EXPECT_EQ(target.targetMode.width, 1280u) << "a 16:9 monitor: the resolution's size";
    EXPECT_EQ(target.targetMode.height, 720u);
    EXPECT_EQ(target.targetMode.refreshRate.numerator, 144u) << "the exclusive mode's rate";
    EXPECT_EQ(target.targetMode.format, gpu::Format::B8G8R8A8Unorm);
}

TEST_F(WindowChangesTest, WithoutAWindowTheUpdateLockIsNeitherTakenNorLeft)
{
    Game::DestroyMainWindow();
    target.pendingSize = {1920, 1080};
    Game::ApplyWindowChanges(target);
    EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), "EnterUpdateLock"), 0);
    EXPECT_EQ(std::count(target.calls.begin(), target.calls.end(), "LeaveUpdateLock"), 0);
    EXPECT_EQ(target.lockDepth, 0);
    EXPECT_EQ(target.settings.backBuffer, (DisplaySize{1920, 1080}));
}

TEST_F(WindowChangesTest, RestoringFromMinimisedInExclusiveModeRefreshesTheSwapChainOnce)
{
    target.pendingMode = target.appliedMode = 2;
    Game::SetExclusiveFullScreen(true);
    os::ShowNativeWindow(Game::GetMainWindow(), os::kShowMinimize);
    os::ShowNativeWindow(Game::GetMainWindow(), os::kShowRestore);
    ASSERT_TRUE(Game::IsSwapChainRefreshPending());

    Game::ApplyWindowChanges(target);
    const std::vector<std::string> expected = {"WaitForGpu", "ReconfigureSwapChain", "SetFullViewport"};
    EXPECT_EQ(target.calls, expected);
    EXPECT_EQ(target.settings.resetWord, 0);
    EXPECT_FALSE(Game::IsSwapChainRefreshPending());
    target.calls.clear();
    Game::ApplyWindowChanges(target);
    EXPECT_TRUE(target.calls.empty()) << "once";
}

}  // namespace
