#include "host/os/monitor.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "host/gpu/display/display_setup.h"
#include "host/os/file/executable_path.h"

namespace {

namespace os = host::os;
namespace gpu = host::gpu;

class MonitorTest : public ::testing::Test {
protected:
    void TearDown() override { gpu::ResetSystemSetup(); }
    // Two monitors side by side: 1920x1080 at the origin, 2560x1440 to its right.
    static void SetTwoMonitors()
    {
        gpu::SystemSetup setup = gpu::DefaultSystemSetup();
        gpu::OutputSetup second = setup.outputs[0];
        second.desktop = {1920, 0, 1920 + 2560, 1440};
        setup.outputs.push_back(second);
        gpu::SetSystemSetup(setup);
    }
};

TEST_F(MonitorTest, ThePointPicksTheMonitorThatHoldsItOrTheNearest)
{
    SetTwoMonitors();
    struct Case {
        const char* name;
        int32_t x, y;
        int32_t expectedLeft;
    };
    const Case cases[] = {
        {"origin", 0, 0, 0},
        {"last pixel of the first", 1919, 1079, 0},
        {"first pixel of the second", 1920, 0, 1920},
        {"below the first only", 100, 1300, 0},
        {"below the taller second", 3000, 1300, 1920},
        {"far left", -100000, 500, 0},
        {"far right", INT32_MAX, INT32_MAX, 1920},
    };
    for (const Case& c : cases) {
        os::ScreenRect rect;
        ASSERT_TRUE(os::GetNearestMonitorRect(c.x, c.y, &rect)) << c.name;
        EXPECT_EQ(rect.left, c.expectedLeft) << c.name;
    }
    os::ScreenRect rect;
    ASSERT_TRUE(os::GetMonitorRectOfWindow({1800, 0, 2400, 400}, &rect));
    EXPECT_EQ(rect.left, 1920) << "the window's middle is on the second";
    EXPECT_EQ(os::GetDesktopRect().right, 1920) << "the desktop is the monitor at the origin";
}

TEST_F(MonitorTest, WithoutMonitorsTheDesktopStillHasASize)
{
    gpu::SystemSetup setup = gpu::DefaultSystemSetup();
    setup.outputs.clear();
    gpu::SetSystemSetup(setup);
    os::ScreenRect rect;
    EXPECT_FALSE(os::GetNearestMonitorRect(0, 0, &rect));
    EXPECT_EQ(os::GetDesktopRect().Width(), 1920);
    EXPECT_EQ(os::GetDesktopRect().Height(), 1080);
}

TEST(ExecutablePathTest, NamesTheRunningProgram)
{
    std::string path;
    ASSERT_TRUE(os::GetExecutablePath(&path));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '/');
    EXPECT_NE(path.find("host_tests"), std::string::npos) << path;
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0);
}

}  // namespace
