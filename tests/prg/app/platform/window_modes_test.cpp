#include "app/platform/window_modes.h"

#include <gtest/gtest.h>

#include "system/platform/window_state.h"
#include "host/gpu/display/display_setup.h"
#include "host/os/message_queue.h"
#include "host/os/window.h"
#include "app/platform/main_window.h"

namespace {

using Game::DisplaySize;
namespace gpu = host::gpu;
namespace os = host::os;

TEST(WindowModesTest, FullScreenSizeFollowsModeMonitorAndResolution)
{
    struct Case {
        const char* name;
        int32_t mode;
        DisplaySize monitor;
        DisplaySize resolution;
        DisplaySize expected;
    };
    const Case cases[] = {
        {"windowed takes the resolution", 0, {2560, 1440}, {1280, 720}, {1280, 720}},
        {"windowed on a small monitor", 0, {1024, 768}, {1920, 1080}, {1920, 1080}},
        {"borderless, monitor of the resolution's size", 1, {1920, 1080}, {1920, 1080}, {1920, 1080}},
        {"borderless, larger monitor", 1, {2560, 1440}, {1920, 1080}, {2560, 1440}},
        {"borderless, 16:10 monitor", 1, {1920, 1200}, {1920, 1080}, {1920, 1200}},
        {"exclusive, 16:9 monitor keeps the resolution", 2, {2560, 1440}, {1280, 720}, {1280, 720}},
        {"exclusive, 1366x768 is not exactly 16:9", 2, {1366, 768}, {1280, 720}, {1366, 768}},
        {"exclusive, 16:10 monitor", 2, {1920, 1200}, {1280, 720}, {1920, 1200}},
        {"exclusive, 4:3 monitor", 2, {1024, 768}, {1920, 1080}, {1024, 768}},
        {"unknown mode counts as windowed", 7, {2560, 1440}, {960, 540}, {960, 540}},
    };
    for (const Case& c : cases) {
        const DisplaySize size = Game::ChooseFullScreenSize(c.mode, c.resolution, c.monitor);
        EXPECT_EQ(size.width, c.expected.width) << c.name;
        EXPECT_EQ(size.height, c.expected.height) << c.name;
    }
}

TEST(WindowModesTest, SixteenByNineIsExactInWholeNumbers)
{
    struct Case {
        DisplaySize size;
        bool expected;
    };
    const Case cases[] = {
        {{1920, 1080}, true}, {{3840, 2160}, true}, {{1280, 720}, true}, {{1366, 768}, false},
        {{1360, 765}, true},  {{1361, 766}, false}, {{0, 0}, true},      {{1920, 1200}, false},
        // Large sizes must not overflow the products.
        {{2147483632, 1207959543}, true}, {{2147483647, 1207959551}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::IsExactly16By9(c.size), c.expected) << c.size.width << "x" << c.size.height;
}

TEST(WindowModesTest, WindowRectangleForEachMode)
{
    const os::ScreenRect monitor{0, 0, 1920, 1080};
    struct Case {
        const char* name;
        int32_t mode;
        DisplaySize backBuffer;
        DisplaySize screen;
        DisplaySize windowMonitor;
        os::ScreenRect expected;
    };
    const DisplaySize frame{10, 33};
    const Case cases[] = {
        {"borderless covers the monitor", 1, {1280, 720}, {1920, 1080}, {1920, 1080}, {0, 0, 1920, 1080}},
        {"windowed is centred", 0, {1280, 720}, {1920, 1080}, {1920, 1080}, {315, 163, 315 + 1290, 163 + 753}},
        {"windowed larger than the screen starts at 0", 0, {1920, 1080}, {1920, 1080}, {1920, 1080},
         {0, 0, 1930, 1113}},
        {"exclusive is held to the window's monitor", 2, {1920, 1080}, {1920, 1080}, {1920, 1080},
         {0, 0, 1920, 1080}},
        {"exclusive smaller than the monitor", 2, {1280, 720}, {1920, 1080}, {1920, 1080},
         {315, 163, 315 + 1290, 163 + 753}},
    };
    for (const Case& c : cases) {
        const os::ScreenRect rect = Game::ComputeWindowRect(c.mode, c.backBuffer, frame, c.screen, monitor,
                                                            c.windowMonitor);
        EXPECT_EQ(rect.left, c.expected.left) << c.name;
        EXPECT_EQ(rect.top, c.expected.top) << c.name;
        EXPECT_EQ(rect.right, c.expected.right) << c.name;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.name;
    }
}

class DisplaySizeTest : public ::testing::Test {
protected:
    void SetUp() override { Game::ResetWindowState(); }
    void TearDown() override
    {
        Game::DestroyMainWindow();
        Game::ResetWindowState();
        os::ResetMessageQueue();
        gpu::ResetSystemSetup();
    }
    // One monitor of the given size listing 1920x1080 at 59.94, 60 and 144 Hz.
    static void Script(int32_t width, int32_t height)
    {
        gpu::SystemSetup setup = gpu::DefaultSystemSetup();
        setup.outputs[0].desktop = {0, 0, width, height};
        setup.outputs[0].modes.clear();
        for (uint32_t rate : {59940u, 60000u, 144000u}) {
            gpu::DisplayMode mode;
            mode.width = 1920;
            mode.height = 1080;
            mode.refreshRate = {rate, 1000};
            mode.format = gpu::Format::B8G8R8A8Unorm;
            setup.outputs[0].modes.push_back(mode);
        }
        setup.compositionRefresh = {60, 1};
        gpu::SetSystemSetup(setup);
        Game::ReadMonitorRect();
    }
};

TEST_F(DisplaySizeTest, ExclusiveModeTakesTheFoundModeOrKeepsTheOldOne)
{
    Script(2560, 1440);
    Game::WindowDisplaySettings settings;
    Game::ComputeDisplaySize(2, {1920, 1080}, gpu::Format::B8G8R8A8Unorm, &settings);
    EXPECT_FALSE(settings.windowed);
    EXPECT_TRUE(Game::IsExclusiveFullScreen());
    EXPECT_EQ(settings.fullScreen, (DisplaySize{1920, 1080})) << "16:9 monitor";
    EXPECT_EQ(settings.exclusiveMode.width, 1920u);
    EXPECT_EQ(settings.exclusiveMode.refreshRate.numerator, 60000u);

    // No mode of 1280x720: the description stays as it was.
    Game::ComputeDisplaySize(2, {1280, 720}, gpu::Format::B8G8R8A8Unorm, &settings);
    EXPECT_EQ(settings.exclusiveMode.width, 1920u);
    EXPECT_EQ(settings.fullScreen, (DisplaySize{1280, 720}));

    Game::ComputeDisplaySize(1, {1280, 720}, gpu::Format::B8G8R8A8Unorm, &settings);
    EXPECT_TRUE(settings.windowed);
    EXPECT_FALSE(Game::IsExclusiveFullScreen());
    EXPECT_EQ(settings.fullScreen, (DisplaySize{2560, 1440})) << "the monitor's size";

    Script(1920, 1200);
    Game::ComputeDisplaySize(2, {1920, 1080}, gpu::Format::B8G8R8A8Unorm, &settings);
    EXPECT_EQ(settings.fullScreen, (DisplaySize{1920, 1200})) << "16:10 monitor";
}

TEST_F(DisplaySizeTest, RestylingMovesTheGameWindow)
{
    Script(1920, 1080);
    os::WindowDesc desc;
    desc.procedure = &Game::MainWindowProc;
    Game::SetMainWindow(os::CreateNativeWindow(desc));
    ASSERT_NE(Game::GetMainWindow(), nullptr);

    ASSERT_TRUE(Game::ApplyWindowStyle(1, {1280, 720}));
    os::WindowInfo info;
    ASSERT_TRUE(os::GetWindowInfo(Game::GetMainWindow(), &info));
    EXPECT_EQ(info.clientWidth, 1920) << "borderless covers the monitor";
    EXPECT_EQ(info.clientHeight, 1080);
    EXPECT_TRUE(info.visible);

    ASSERT_TRUE(Game::ApplyWindowStyle(0, {1280, 720}));
    ASSERT_TRUE(os::GetWindowInfo(Game::GetMainWindow(), &info));
    EXPECT_EQ(info.clientWidth, 1280) << "windowed: the client is the back buffer";
    EXPECT_EQ(info.clientHeight, 720);
    EXPECT_EQ(info.outer.left, (1920 - info.outer.Width()) / 2);
    EXPECT_EQ(info.exStyle, static_cast<uint32_t>(os::kExStyleClientEdge));

    Game::DestroyMainWindow();
    EXPECT_FALSE(Game::ApplyWindowStyle(0, {1280, 720}));
}

}  // namespace
