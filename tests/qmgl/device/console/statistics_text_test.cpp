// The statistics text: what each detail level prints, wide counters, and the
// frame rates of degenerate frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console_test_target.h"
#include "qmgl/device/console/statistics_text.h"

namespace {

using devicetest::Lines;
using devicetest::RecordingTarget;
using qmgl::S_STATISTICS_VALUES;

std::vector<std::string> Print(const S_STATISTICS_VALUES& values)
{
    RecordingTarget target;
    qmgl::CTextConsole console;
    console.InitializeFixedFont(&target, 0, 0, 80, 16, nullptr, 0);
    qmgl::PrintStatisticsText(console, values);
    return Lines(target);
}

S_STATISTICS_VALUES Typical(int32_t level)
{
    S_STATISTICS_VALUES values;
    values.level = level;
    values.srgb = true;
    values.frameTicks = 20000;
    values.presentTicks = 4000;
    values.tickRate = 1000000;
    values.draws2D = 3;
    values.draws3D = 120;
    values.dispatches = 7;
    values.cpuFrameMs = 16.5f;
    values.gpuFrameMs = 8.25f;
    values.videoMemory[0] = 5000000000ull;  // past 32 bits
    values.videoMemory[4] = 1024;
    values.listBytes = 4096;
    values.listUsage = 1024;
    values.listPeak = 2048;
    values.listSubmissions = 9;
    values.dispatcherWaitTicks = 1500;
    values.ringFullWaits = 2;
    values.commandLists = 4;
    values.stateObjects[0] = 1;
    values.stateObjects[1] = 2;
    values.stateObjects[2] = 3;
    values.stateObjects[3] = 4;
    return values;
}

const char* const kBanner = "-- QMGL For DX11(x64)[R2.9.0:RTL] CS[sRGB] --";
const std::vector<std::string> kFrameSection = {
    "PU CLCK  16000( 20000)", "V  WAIT   4000", "FPS     50.00(62.50)", "DRAW CALL 2D[3] 3D[120]", "DISPATCH 7",
};
const std::vector<std::string> kPlatformHead = {
    "-- QMGL PLATFORM INFO --",        "CPU TIME 16.500ms",           "GPU TIME 8.250ms",
    "Approximate Video Memory Usage:", " S_Texture    : 5000000000", " D_Texture    :          0",
    " S_Buffer     :          0",      " D_Buffer     :          0", " Shader       :       1024",
};
const std::vector<std::string> kListSection = {
    "Synergistic List Info:", " Usage        : 1024 (25.0%)", " Usage Peak   : 2048 (50.0%)",
    " Flush Count  : 9",      " Wait Finish  : 1.500ms",      " Wait Enq     : 2",
    "Display List Info:",     " Command List : 4",
};
const std::vector<std::string> kStateSection = {
    "Number of State Objects:", " Sampler      : 1", " Rasterizer   : 2", " Blend        : 3", " DepthStencil : 4",
};

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(StatisticsText, EachDetailLevelAddsItsSection)
{
    struct Case {
        const char* name;
        int32_t level;
        bool showList;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"level 0: the banner alone", 0, true, {kBanner}},
        {"level 1: the frame lines", 1, true, Join({{kBanner}, kFrameSection})},
        {"level 2: the platform section", 2, true,
         Join({{kBanner}, kFrameSection, kPlatformHead, kListSection, kStateSection})},
        {"above 2 as 2", 7, true, Join({{kBanner}, kFrameSection, kPlatformHead, kListSection, kStateSection})},
        {"list information off", 2, false, Join({{kBanner}, kFrameSection, kPlatformHead, kStateSection})},
    };
    for (const Case& c : cases) {
        S_STATISTICS_VALUES values = Typical(c.level);
        values.showListInformation = c.showList;
        EXPECT_EQ(Print(values), c.lines) << c.name;
    }
}

TEST(StatisticsText, BannerNamesTheColourSpaceAndColoursItsParts)
{
    S_STATISTICS_VALUES values = Typical(0);
    values.srgb = false;
    EXPECT_EQ(Print(values), std::vector<std::string>{"-- QMGL For DX11(x64)[R2.9.0:RTL] CS[Linear] --"});

    RecordingTarget target;
    qmgl::CTextConsole console;
    console.InitializeFixedFont(&target, 0, 0, 80, 16, nullptr, 0);
    qmgl::PrintStatisticsText(console, Typical(1));
    ASSERT_GT(target.quads.size(), 26u);
    EXPECT_EQ(target.quads[0].colour, qmgl::kStatisticsFrameColour);   // "-"
    EXPECT_EQ(target.quads[22].colour, qmgl::kStatisticsValueColour);  // "R"
    EXPECT_EQ(target.quads.back().colour, qmgl::kStatisticsTextColour);
}

TEST(StatisticsText, DegenerateFramesDivideSafely)
{
    struct Case {
        const char* name;
        uint64_t frameTicks, presentTicks, tickRate;
        const char* fps;
        const char* clock;
    };
    const Case cases[] = {
        {"no ticks since the last text: both divisors 1", 0, 0, 1000, "FPS     1000.00(1000.00)", "PU CLCK      0(     0)"},
        {"the present took the whole frame", 500, 500, 1000, "FPS     2.00( inf)", "PU CLCK      0(   500)"},
        {"the present took longer than the frame", 500, 1000, 1000, "FPS     2.00(-2.00)", "PU CLCK   -500(   500)"},
        {"no tick rate", 0, 0, 0, "FPS     0.00(0.00)", "PU CLCK      0(     0)"},
    };
    for (const Case& c : cases) {
        S_STATISTICS_VALUES values = Typical(1);
        values.frameTicks = c.frameTicks;
        values.presentTicks = c.presentTicks;
        values.tickRate = c.tickRate;
        const std::vector<std::string> lines = Print(values);
        ASSERT_GE(lines.size(), 4u) << c.name;
        EXPECT_EQ(lines[1], c.clock) << c.name;
        EXPECT_EQ(lines[3], c.fps) << c.name;
    }
    EXPECT_TRUE(std::isinf(qmgl::FramesPerSecond(60, 0.0)));
}

TEST(StatisticsText, EmptyListStorageShowsNoPercentage)
{
    S_STATISTICS_VALUES values = Typical(2);
    values.listBytes = 0;
    values.tickRate = 0;
    const std::vector<std::string> lines = Print(values);
    const std::vector<std::string> expected = {" Usage        : 1024 (0.0%)", " Usage Peak   : 2048 (0.0%)"};
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 16, lines.begin() + 18), expected);
    EXPECT_EQ(lines[19], " Wait Finish  : 0.000ms");
}

}  // namespace
