#include "host/gpu/display/display_setup.h"

#include <gtest/gtest.h>

#include "host/gpu/call_log.h"
#include "host/gpu/display/factory.h"
#include "host/gpu/failure_injector.h"
#include "host/gpu/display/output.h"
#include "host/gpu/display/profiler_markers.h"

namespace {

using namespace host::gpu;

// Scripts a setup for one test and puts the default back afterwards.
struct ScriptedSetup {
    explicit ScriptedSetup(const SystemSetup& setup) { SetSystemSetup(setup); }
    ~ScriptedSetup() { ResetSystemSetup(); }
};

Ref<Output> FirstOutput()
{
    Factory* factory = nullptr;
    EXPECT_EQ(CreateFactory(&factory), kOk);
    Adapter* adapter = nullptr;
    EXPECT_EQ(factory->EnumAdapters(0, &adapter), kOk);
    factory->Release();
    Output* output = nullptr;
    EXPECT_EQ(adapter->EnumOutputs(0, &output), kOk);
    adapter->Release();
    return Ref<Output>::Adopt(output);
}

DisplayMode Mode(uint32_t width, uint32_t height, uint32_t hertz, Format format = Format::B8G8R8A8Unorm)
{
    DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.refreshRate = {hertz, 1};
    mode.format = format;
    return mode;
}

TEST(DisplayTest, ModeListsAnswerTheCountAndFillTheCallersArray)
{
    SystemSetup setup = DefaultSystemSetup();
    setup.outputs[0].modes = {Mode(1280, 720, 60), Mode(1920, 1200, 60), Mode(1920, 1200, 75),
                              Mode(1920, 1200, 60, Format::R8G8B8A8Unorm)};
    ScriptedSetup scripted(setup);
    Ref<Output> output = FirstOutput();
    uint32_t count = 0;
    ASSERT_EQ(output->GetDisplayModeList(Format::B8G8R8A8Unorm, 0, &count, nullptr), kOk);
    EXPECT_EQ(count, 3u);
    DisplayMode modes[3];
    uint32_t room = 2;
    EXPECT_EQ(output->GetDisplayModeList(Format::B8G8R8A8Unorm, 0, &room, modes), kErrorMoreData);
    room = 3;
    ASSERT_EQ(output->GetDisplayModeList(Format::B8G8R8A8Unorm, 0, &room, modes), kOk);
    EXPECT_EQ(modes[2].refreshRate.numerator, 75u);
    ASSERT_EQ(output->GetDisplayModeList(Format::R16G16B16A16Float, 0, &count, nullptr), kOk);
    EXPECT_EQ(count, 0u);
}

TEST(DisplayTest, AnOutputThatCannotListModesSaysSo)
{
    SystemSetup setup = DefaultSystemSetup();
    setup.outputs[0].modeListAvailable = false;
    ScriptedSetup scripted(setup);
    uint32_t count = 0;
    EXPECT_EQ(FirstOutput()->GetDisplayModeList(Format::B8G8R8A8Unorm, 0, &count, nullptr),
              kErrorNotCurrentlyAvailable);
}

TEST(DisplayTest, TheClosestModeMatchesSizeFirstThenRefreshRate)
{
    SystemSetup setup = DefaultSystemSetup();
    setup.outputs[0].monitor = {1920, 1200, 75};
    setup.outputs[0].modes = {Mode(1280, 720, 60), Mode(1920, 1200, 60), Mode(1920, 1200, 75),
                              Mode(1920, 1080, 144)};
    ScriptedSetup scripted(setup);
    Ref<Output> output = FirstOutput();
    DisplayMode found;
    ASSERT_EQ(output->FindClosestMatchingMode(Mode(1920, 1200, 59), &found, nullptr), kOk);
    EXPECT_EQ(found.refreshRate.numerator, 60u);
    DisplayMode any = Mode(0, 0, 0);
    any.refreshRate = {0, 0};
    ASSERT_EQ(output->FindClosestMatchingMode(any, &found, nullptr), kOk);
    EXPECT_EQ(found.width, 1920u) << "unspecified size: the monitor's";
    EXPECT_EQ(found.refreshRate.numerator, 75u) << "unspecified rate: the monitor's";
    ASSERT_EQ(output->FindClosestMatchingMode(Mode(1900, 1090, 100), &found, nullptr), kOk);
    EXPECT_EQ(found.height, 1080u);
    EXPECT_EQ(output->FindClosestMatchingMode(Mode(1920, 1200, 60, Format::Unknown), &found, nullptr),
              kErrorInvalidCall);
    EXPECT_EQ(output->FindClosestMatchingMode(Mode(1920, 1200, 60, Format::R10G10B10A2Unorm), &found, nullptr),
              kErrorNotFound);
    MonitorSettings monitor;
    output->GetMonitorSettings(&monitor);
    EXPECT_EQ(monitor.displayFrequency, 75u);
}

TEST(DisplayTest, CompositionTimingIsScriptable)
{
    Rational rate;
    ASSERT_EQ(GetCompositionTiming(&rate), kOk);
    EXPECT_EQ(rate.numerator, 60u);
    EXPECT_EQ(rate.denominator, 1u);
    SystemSetup setup = DefaultSystemSetup();
    setup.compositionRefresh = {144000, 1001};
    {
        ScriptedSetup scripted(setup);
        ASSERT_EQ(GetCompositionTiming(&rate), kOk);
        EXPECT_EQ(rate.numerator, 144000u);
    }
    setup.compositionAvailable = false;
    {
        ScriptedSetup scripted(setup);
        EXPECT_EQ(GetCompositionTiming(&rate), kErrorUnsupported);
    }
    SystemFailures().Inject(Call::GetCompositionTiming, kErrorFail);
    EXPECT_EQ(GetCompositionTiming(&rate), kErrorFail);
}

TEST(DisplayTest, AdaptersAndOutputsFollowTheSetup)
{
    SystemSetup setup = DefaultSystemSetup();
    setup.outputs.push_back(setup.outputs[0]);
    setup.outputs[1].name = "Display2";
    setup.outputs[1].desktop = {1920, 0, 3840, 1080};
    ScriptedSetup scripted(setup);
    Factory* factory = nullptr;
    ASSERT_EQ(CreateFactory(&factory), kOk);
    Adapter* adapter = nullptr;
    EXPECT_EQ(factory->EnumAdapters(1, &adapter), kErrorNotFound);
    ASSERT_EQ(factory->EnumAdapters(0, &adapter), kOk);
    EXPECT_EQ(adapter->GetOutputCount(), 2u);
    Output* output = nullptr;
    ASSERT_EQ(adapter->EnumOutputs(1, &output), kOk);
    OutputDesc desc;
    output->GetDesc(&desc);
    EXPECT_EQ(desc.name, "Display2");
    EXPECT_EQ(desc.desktop.left, 1920);
    output->Release();
    EXPECT_EQ(adapter->EnumOutputs(2, &output), kErrorNotFound);
    EXPECT_EQ(output, nullptr);

    int window = 0;
    ASSERT_EQ(factory->MakeWindowAssociation(&window, kWindowNoAltEnter), kOk);
    EXPECT_EQ(GetWindowAssociation(&window), static_cast<uint32_t>(kWindowNoAltEnter));
    EXPECT_EQ(factory->MakeWindowAssociation(&window, 0x100), kErrorInvalidCall);
    adapter->Release();
    factory->Release();
}

TEST(DisplayTest, GammaSettingsCanBeRefusedByTheOutput)
{
    SystemSetup setup = DefaultSystemSetup();
    setup.outputs[0].gammaResult = kErrorNotCurrentlyAvailable;
    setup.outputs[0].gammaControlPoints = 1;
    ScriptedSetup scripted(setup);
    Ref<Output> output = FirstOutput();
    GammaControlCapabilities caps;
    ASSERT_EQ(output->GetGammaControlCapabilities(&caps), kOk);
    EXPECT_EQ(caps.controlPointCount, 1u);
    EXPECT_EQ(output->SetGammaControl(GammaControl()), kErrorNotCurrentlyAvailable);
    GammaControl none;
    EXPECT_FALSE(output->GetGammaControl(&none));
}

TEST(DisplayTest, ProfilerEventFunctionsRecordTheirEventsUnlessMissing)
{
    ClearProfilerEvents();
    ProfilerBeginEvent begin = nullptr;
    ProfilerEndEvent end = nullptr;
    ASSERT_TRUE(GetProfilerEventFunctions(&begin, &end));
    EXPECT_EQ(begin(0xFF102030u, u"shadows"), 0);
    EXPECT_EQ(begin(0, u"cascade"), 1);
    EXPECT_EQ(end(), 1);
    EXPECT_EQ(end(), 0);
    EXPECT_EQ(end(), -1) << "an end without a begin";
    const std::vector<ProfilerEvent> events = ProfilerEvents();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].name, u"shadows");
    EXPECT_EQ(events[0].colour, 0xFF102030u);
    EXPECT_FALSE(events[2].begin);

    SystemSetup setup = DefaultSystemSetup();
    setup.profilerFunctions = false;
    ScriptedSetup scripted(setup);
    EXPECT_FALSE(GetProfilerEventFunctions(&begin, &end));
}

// A frame opens its events every frame for as long as the program runs:
// the record keeps the latest only, and the nesting levels stay right.
TEST(DisplayTest, ProfilerEventsKeepTheLatestOfALongRun)
{
    ClearProfilerEvents();
    ProfilerBeginEvent begin = nullptr;
    ProfilerEndEvent end = nullptr;
    ASSERT_TRUE(GetProfilerEventFunctions(&begin, &end));
    constexpr int32_t kFrames = 10000;
    for (int32_t frame = 0; frame < kFrames; ++frame) {
        ASSERT_EQ(begin(0, u"frame"), 0);
        ASSERT_EQ(begin(0, frame + 1 == kFrames ? u"last" : u"pass"), 1);
        ASSERT_EQ(end(), 1);
        ASSERT_EQ(end(), 0);
    }
    const std::vector<ProfilerEvent> events = ProfilerEvents();
    ASSERT_EQ(events.size(), kProfilerEventCapacity);
    EXPECT_EQ(events[events.size() - 3].name, u"last") << "the latest are kept";
    EXPECT_FALSE(events.back().begin);
    ClearProfilerEvents();
}

}  // namespace
