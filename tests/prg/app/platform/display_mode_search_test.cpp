#include "app/platform/display_mode_search.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace gpu = host::gpu;

gpu::DisplayMode Mode(uint32_t width, uint32_t height, uint32_t numerator, uint32_t denominator,
                      uint32_t scaling = gpu::kScalingUnspecified)
{
    gpu::DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.refreshRate = {numerator, denominator};
    mode.format = gpu::Format::B8G8R8A8Unorm;
    mode.scaling = scaling;
    return mode;
}

// The list as a monitor reports it: sizes in rising order, each at its rates.
const std::vector<gpu::DisplayMode> kMonitorModes = {
    Mode(1280, 720, 60000, 1001), Mode(1280, 720, 60, 1),     Mode(1280, 720, 144, 1),
    Mode(1920, 1080, 60000, 1001), Mode(1920, 1080, 144, 1), Mode(1920, 1080, 60, 1),
    Mode(1920, 1080, 50, 1),
};

TEST(DisplayModeSearchTest, TheRateNearestTheCompositorWinsAmongModesOfTheSize)
{
    struct Case {
        const char* name;
        gpu::Rational composition;
        uint32_t width, height;
        bool found;
        gpu::Rational expectedRate;
    };
    const Case cases[] = {
        {"60 Hz desktop, 1080p", {60, 1}, 1920, 1080, true, {60, 1}},
        {"60 Hz desktop, 720p", {60, 1}, 1280, 720, true, {60, 1}},
        {"59.94 Hz desktop", {60000, 1001}, 1920, 1080, true, {60000, 1001}},
        {"144 Hz desktop", {144, 1}, 1920, 1080, true, {144, 1}},
        {"110 Hz desktop: 144 is nearer than 60", {110, 1}, 1920, 1080, true, {144, 1}},
        {"48 Hz desktop", {48, 1}, 1920, 1080, true, {50, 1}},
        {"no mode of that size", {60, 1}, 2560, 1440, false, {0, 0}},
        {"compositor rate without denominator", {60, 0}, 1920, 1080, false, {0, 0}},
    };
    for (const Case& c : cases) {
        gpu::DisplayMode chosen = Mode(1, 1, 1, 1);
        const bool found = Game::ChooseDisplayMode(kMonitorModes.data(), kMonitorModes.size(), c.composition,
                                                   c.width, c.height, &chosen);
        ASSERT_EQ(found, c.found) << c.name;
        if (!found) {
            EXPECT_EQ(chosen.width, 1u) << c.name << ": untouched";
            continue;
        }
        EXPECT_EQ(chosen.width, c.width) << c.name;
        EXPECT_EQ(chosen.height, c.height) << c.name;
        EXPECT_EQ(chosen.refreshRate.numerator, c.expectedRate.numerator) << c.name;
        EXPECT_EQ(chosen.refreshRate.denominator, c.expectedRate.denominator) << c.name;
    }
}

TEST(DisplayModeSearchTest, ScaledModesAndModesWithoutARateAreNotPreferred)
{
    const std::vector<gpu::DisplayMode> modes = {
        Mode(1920, 1080, 60, 0),                          // no usable rate
        Mode(1920, 1080, 60, 1, gpu::kScalingStretched),  // exact rate, but scaled
        Mode(1920, 1080, 75, 1),
    };
    gpu::DisplayMode chosen;
    ASSERT_TRUE(Game::ChooseDisplayMode(modes.data(), modes.size(), {60, 1}, 1920, 1080, &chosen));
    EXPECT_EQ(chosen.refreshRate.numerator, 75u);

    // With only the rate-less mode left it is still found, last.
    ASSERT_TRUE(Game::ChooseDisplayMode(modes.data(), 1, {60, 1}, 1920, 1080, &chosen));
    EXPECT_EQ(chosen.refreshRate.denominator, 0u);
    EXPECT_FALSE(Game::ChooseDisplayMode(modes.data(), 0, {60, 1}, 1920, 1080, &chosen));
    EXPECT_FALSE(Game::ChooseDisplayMode(nullptr, 3, {60, 1}, 1920, 1080, &chosen));
}

class FindDisplayModeTest : public ::testing::Test {
protected:
    void TearDown() override { gpu::ResetSystemSetup(); }
    static void Script(bool composition, bool modeList)
    {
        gpu::SystemSetup setup = gpu::DefaultSystemSetup();
        setup.outputs[0].modes = kMonitorModes;
        setup.outputs[0].modeListAvailable = modeList;
        setup.compositionAvailable = composition;
        setup.compositionRefresh = {60, 1};
        gpu::SetSystemSetup(setup);
    }
};

TEST_F(FindDisplayModeTest, ReadsTheOutputsModesAndTheCompositorRate)
{
    struct Case {
        const char* name;
        bool composition;
        bool modeList;
        gpu::Format format;
        bool found;
    };
    const Case cases[] = {
        {"all there", true, true, gpu::Format::B8G8R8A8Unorm, true},
        {"no compositor", false, true, gpu::Format::B8G8R8A8Unorm, false},
        {"mode list unavailable", true, false, gpu::Format::B8G8R8A8Unorm, false},
        {"no mode of the format", true, true, gpu::Format::R8G8B8A8Unorm, false},
        {"unknown format", true, true, gpu::Format::Unknown, false},
    };
    for (const Case& c : cases) {
        Script(c.composition, c.modeList);
        gpu::DisplayMode chosen;
        EXPECT_EQ(Game::FindDisplayMode(c.format, 1920, 1080, &chosen), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(chosen.refreshRate.numerator, 60u) << c.name;
            EXPECT_EQ(chosen.refreshRate.denominator, 1u) << c.name;
        }
    }
}

}  // namespace
