#include "app/platform/main_window.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "system/platform/window_state.h"
#include "host/gpu/display/display_setup.h"
#include "host/os/message_queue.h"
#include "host/os/window.h"
#include "qmgl/core/engine_context.h"

namespace {

namespace os = host::os;

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::ResetWindowState();
        os::ResetMessageQueue();
    }
    void TearDown() override
    {
        Game::DestroyMainWindow();
        Game::ResetWindowState();
        os::ResetMessageQueue();
        host::gpu::ResetSystemSetup();
    }
    // A window of the game's procedure without an engine context.
    static os::WindowHandle MakeWindow()
    {
        os::WindowDesc desc;
        desc.procedure = &Game::MainWindowProc;
        os::WindowHandle window = os::CreateNativeWindow(desc);
        Game::SetMainWindow(window);
        return window;
    }
};

TEST_F(MainWindowTest, SizeMessagesSetTheFlagsTheGameThreadsRead)
{
    struct Case {
        const char* name;
        bool exclusive;
        uintptr_t kind;
        bool minimized;
        bool refresh;
    };
    const Case cases[] = {
        {"minimised", false, os::kSizeMinimized, true, false},
        {"restored", false, os::kSizeRestored, false, false},
        {"minimised in exclusive full screen", true, os::kSizeMinimized, true, false},
        {"restored in exclusive full screen", true, os::kSizeRestored, false, true},
        {"maximised in exclusive full screen", true, os::kSizeMaximized, false, false},
    };
    os::WindowHandle window = MakeWindow();
    ASSERT_NE(window, nullptr);
    for (const Case& c : cases) {
        Game::SetMinimized(!c.minimized);
        Game::SetSwapChainRefreshPending(false);
        Game::SetExclusiveFullScreen(c.exclusive);
        os::SendWindowMessage(window, os::kMessageSize, c.kind, 0);
        EXPECT_EQ(Game::IsMinimized(), c.minimized) << c.name;
        EXPECT_EQ(Game::IsSwapChainRefreshPending(), c.refresh) << c.name;
    }
    // The window's own minimise and restore go the same way.
    Game::SetExclusiveFullScreen(true);
    Game::SetSwapChainRefreshPending(false);
    os::ShowNativeWindow(window, os::kShowMinimize);
    EXPECT_TRUE(Game::IsMinimized());
    os::ShowNativeWindow(window, os::kShowRestore);
    EXPECT_FALSE(Game::IsMinimized());
    EXPECT_TRUE(Game::IsSwapChainRefreshPending());
}

TEST_F(MainWindowTest, ClosingDestroysTheWindowAndPostsQuitOthersAreAnswered)
{
    os::WindowHandle window = MakeWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(os::SendWindowMessage(window, Game::kPrivateMessage, 1, 2), 0);
    os::WindowMessageRecord message;
    EXPECT_FALSE(os::PeekWindowMessage(&message));

    os::SendWindowMessage(window, os::kMessageClose, 0, 0);
    EXPECT_FALSE(os::IsLiveWindow(window));
    EXPECT_EQ(Game::GetMainWindow(), nullptr) << "a destroyed window's handle is not handed out";
    ASSERT_TRUE(os::PeekWindowMessage(&message));
    EXPECT_EQ(message.message, os::kMessageQuit);
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_FALSE(os::PeekWindowMessage(&message)) << "one quit";
}

TEST_F(MainWindowTest, CreationGivesA1280By720ClientAreaAndTheEngineContext)
{
    // A monitor of another size than the default shows that it was read.
    host::gpu::SystemSetup setup = host::gpu::DefaultSystemSetup();
    setup.outputs[0].desktop = {0, 0, 2560, 1440};
    host::gpu::SetSystemSetup(setup);

    constexpr uint64_t kBlockSize = 6 * 1024 * 1024;
    void* block = std::malloc(kBlockSize);
    qmgl::CEngineContext* context = Game::CreateMainWindow(block, kBlockSize);
    ASSERT_NE(context, nullptr);
    EXPECT_NE(context->GetFileSystem(), nullptr) << "the content roots need a file system";

    os::WindowHandle window = Game::GetMainWindow();
    ASSERT_NE(window, nullptr);
    os::WindowInfo info;
    ASSERT_TRUE(os::GetWindowInfo(window, &info));
    EXPECT_EQ(info.clientWidth, Game::kInitialClientWidth);
    EXPECT_EQ(info.clientHeight, Game::kInitialClientHeight);
    EXPECT_EQ(info.outer.left, info.outer.Width() / 4);
    EXPECT_EQ(info.outer.top, info.outer.Height() / 4);
    EXPECT_TRUE(info.visible);
    EXPECT_STREQ(info.title, Game::kMainWindowTitle);
    EXPECT_EQ(info.exStyle, static_cast<uint32_t>(os::kExStyleClientEdge));
    EXPECT_EQ(os::GetForegroundWindow(), window);
    os::ScreenRect monitor;
    ASSERT_TRUE(Game::GetMonitorRect(&monitor));
    EXPECT_EQ(monitor.right, 2560);

    qmgl::CSafeResource::Release(context);
    std::free(block);
}

TEST_F(MainWindowTest, WithoutAMonitorTheDesktopGivesTheSize)
{
    host::gpu::SystemSetup setup = host::gpu::DefaultSystemSetup();
    setup.outputs.clear();
    host::gpu::SetSystemSetup(setup);
    Game::ReadMonitorRect();
    os::ScreenRect monitor;
    EXPECT_FALSE(Game::GetMonitorRect(&monitor));
    int32_t width = 0;
    int32_t height = 0;
    Game::GetMonitorSize(&width, &height);
    EXPECT_EQ(width, 1920);
    EXPECT_EQ(height, 1080);
}

}  // namespace
