// The statistics text as the device records it: only with a console, the
// text render state switched in and restored exactly, the HUD line, the HUD
// reference and the profiler-event functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../device_test_rig.h"
#include "../dispatcher_test_rig.h"
#include "host/gpu/display/display_setup.h"
#include "host/gpu/display/profiler_markers.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/console/console_2d_target.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/console/hud_registry.h"
#include "qmgl/device/console/statistics_text.h"
#include "qmgl/device/console/text_console.h"
#include "support/device/device_creation_rig.h"

namespace {

using namespace qmgl;
using testsupport::DeviceCreationRig;

// A device made whole (2D programs included) with display lists.
struct StatisticsRig {
    StatisticsRig()
    {
        rig.params.displaySettings.width = 1920;
        rig.params.displaySettings.height = 1200;
        devicetest::SetDispatcherFields(rig.params.displaySettings.contextDesc, 1 << 17, 100000);
        device = rig.Make();
        created = device != nullptr && device->Create(testsupport::MakeDisplayDesc(1280, 720), nullptr);
    }
    DeviceCreationRig rig;
    CGraphicsDevice* device = nullptr;
    bool created = false;
};

// The recorded render state the text switches, as far as it can be read.
struct RecordedState {
    uint64_t rasterizer, blend, depthStencil;
    uint32_t extension[kBlendExtensionWords];
    float alphaThreshold;
    uint32_t pixelShader;
    bool operator==(const RecordedState& other) const
    {
        return rasterizer == other.rasterizer && blend == other.blend && depthStencil == other.depthStencil &&
               std::memcmp(extension, other.extension, sizeof(extension)) == 0 &&
               alphaThreshold == other.alphaThreshold && pixelShader == other.pixelShader;
    }
};

RecordedState StateOf(const CGraphicsContext& context, uint32_t pixelShader)
{
    RecordedState state{context.GetRasterizerKey(), context.GetBlendKey(), context.GetDepthStencilKey(), {},
                        context.GetAlphaThreshold(), pixelShader};
    std::memcpy(state.extension, context.GetBlendExtension(), sizeof(state.extension));
    return state;
}

void Run(CGraphicsDevice& device, std::vector<uint32_t> words)
{
    kDisplayListHandlers[CommandOpcode(words[0])](device, words.data(), words[0]);
}

// A frame state far from the text's: stencil and scissor on, alpha test
// off, blending off with different functions per target, red writes only,
// depth bias on, and the caller's 2D program selected.
void SetFrameState(CGraphicsDevice& device)
{
    Run(device, {0x00010019});              // stencil on
    Run(device, {0x00070018});              // alpha function 7, reference 0
    Run(device, {0x0000000B});              // blending of target 0 off
    Run(device, {0x00FF000A, 0x00000001});  // every target's function
    Run(device, {0x0003000A, 0x00221100});  // target 3 apart
    Run(device, {0x01000007});              // red only on target 0
    Run(device, {0x00010013});              // scissor on
    Run(device, {0x00010022});              // depth bias on
    device.Set2DPixelShader(k2DCallerPixelShaderSlot, device.Get2DPixelShader(k2DGammaPixelShaderSlot));
}

// Decodes the recorded quads of a fixed-font console (8 x 16 cells at the
// origin) back into lines of text.
std::vector<std::string> RecordedLines(const uint32_t* from, const uint32_t* to)
{
    std::vector<std::string> lines;
    for (const uint32_t* at = from; at < to;) {
        const size_t length = DisplayListCommandLength(at, static_cast<size_t>(to - at));
        if (length == 0)
            break;
        if (CommandOpcode(at[0]) == DL_QUAD) {
            float f[6];
            std::memcpy(f, at + 1, sizeof(f));  // x0, y0, x1, y1, u0, v0
            const auto line = static_cast<size_t>(f[1] / 16.0f);
            const auto column = static_cast<size_t>(f[0] / 8.0f);
            if (lines.size() <= line)
                lines.resize(line + 1);
            if (lines[line].size() <= column)
                lines[line].resize(column + 1, ' ');
            lines[line][column] = static_cast<char>(static_cast<int>(f[5] * 8.0f + 0.5f) * 16 +
                                                    static_cast<int>(f[4] * 16.0f + 0.5f));
        }
        at += length;
    }
    return lines;
}

TEST(StatisticsOutput, WithoutAConsoleNothingIsRecorded)
{
    StatisticsRig r;
    ASSERT_TRUE(r.created);
    SetFrameState(*r.device);
    const uint32_t* before = r.device->GetWritePosition();
    r.device->BuildStatisticsText();
    EXPECT_EQ(r.device->GetWritePosition(), before);
}

TEST(StatisticsOutput, EachLevelPrintsItsLinesAndLeavesTheRecordedStateAsItWas)
{
    struct Case {
        int32_t level;
        size_t lines;
    };
    const Case cases[] = {{0, 1}, {1, 6}, {2, 28}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        StatisticsRig r;
        ASSERT_TRUE(r.created);
        CGraphicsDevice& device = *r.device;
        CConsole2DTarget target(device);
        CTextConsole console;
        console.InitializeFixedFont(&target, 0, 0, 80, 16, nullptr, 0);
        device.SetStatisticsOutput(&console, c.level);
        SetFrameState(device);
        const RecordedState before = StateOf(device, device.GetRecorded2DPixelShaderIndex());

        const uint32_t* from = device.GetWritePosition();
        device.BuildStatisticsText();
        const std::vector<std::string> lines = RecordedLines(from, device.GetWritePosition());
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(lines[0], "-- QMGL For DX11(x64)[R2.9.0:RTL] CS[sRGB] --");
        EXPECT_EQ(StateOf(device, device.GetRecorded2DPixelShaderIndex()), before);

        // A second text finds the state as the frame left it and returns it again.
        device.BuildStatisticsText();
        EXPECT_EQ(StateOf(device, device.GetRecorded2DPixelShaderIndex()), before);

        // The dispatcher's context ends in the same state after the replay.
        devicetest::EndFrame(device, 1);
        EXPECT_EQ(StateOf(*device.GetRecordingContext(), device.GetRecordingContext()->Get2DPixelShaderIndex()),
                  before);
    }
}

TEST(StatisticsOutput, WithoutTheDevice2DProgramsTheTextIsStill2DAndRestoresTheState)
{
    devicetest::DeviceRig rig;  // a host device only: no 2D programs
    CGraphicsDevice& device = *rig.device;
    ASSERT_TRUE(device.CreateDisplayLists(devicetest::DispatcherDesc(1 << 16, 1000), 4));
    CConsole2DTarget target(device);
    CTextConsole console;
    console.InitializeFixedFont(&target, 0, 0, 80, 16, nullptr, 0);
    device.SetStatisticsOutput(&console, 2);
    SetFrameState(device);
    const RecordedState before = StateOf(device, device.GetRecorded2DPixelShaderIndex());
    const uint32_t* from = device.GetWritePosition();
    device.BuildStatisticsText();
    const uint32_t* to = device.GetWritePosition();
    EXPECT_FALSE(RecordedLines(from, to).empty());
    uint32_t begins = 0, ends = 0;
    for (const uint32_t* at = from; at < to; at += DisplayListCommandLength(at, static_cast<size_t>(to - at))) {
        begins += CommandOpcode(at[0]) == DL_BEGIN_2D;
        ends += CommandOpcode(at[0]) == DL_END_2D;
    }
    EXPECT_EQ(begins, 1u);
    EXPECT_EQ(ends, 1u);
    EXPECT_EQ(StateOf(device, device.GetRecorded2DPixelShaderIndex()), before);
}

TEST(StatisticsOutput, TheHudLineFollowsTheTextAndTheHudIsCounted)
{
    StatisticsRig r;
    ASSERT_TRUE(r.created);
    CGraphicsDevice& device = *r.device;
    CHudRegistry* hud = CHudRegistry::Create(&r.rig.allocator);
    ASSERT_NE(hud, nullptr);
    const int32_t count = hud->GetReferenceCount();
    device.SetHud(hud);
    EXPECT_EQ(hud->GetReferenceCount(), count + 1);
    EXPECT_EQ(device.GetHud(), hud);

    CConsole2DTarget target(device);
    CTextConsole console;
    console.InitializeFixedFont(&target, 0, 0, 80, 16, nullptr, 0);
    device.SetStatisticsOutput(&console, 0);
    const uint32_t* from = device.GetWritePosition();
    device.BuildStatisticsText();
    const std::vector<std::string> lines = RecordedLines(from, device.GetWritePosition());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "-- QMGL HUD( 0)[DISABLE] --");

    device.SetHud(nullptr);
    EXPECT_EQ(hud->GetReferenceCount(), count);
    EXPECT_EQ(device.GetHud(), nullptr);
    CSafeResource::Release(hud);
}

TEST(StatisticsOutput, GathersTheDeviceFigures)
{
    StatisticsRig r;
    ASSERT_TRUE(r.created);
    CGraphicsDevice& device = *r.device;
    uint64_t now = 1000;
    device.SetTickSource([](void* user) { return *static_cast<uint64_t*>(user); }, &now, 1000000);
    device.SetStatisticsOutput(nullptr, 2);
    device.GatherStatistics();
    now = 21000;
    const S_STATISTICS_VALUES values = device.GatherStatistics();
    EXPECT_EQ(values.frameTicks, 20000u);
    EXPECT_EQ(values.tickRate, 1000000u);
    EXPECT_EQ(values.level, 2);
    EXPECT_TRUE(values.srgb);
    EXPECT_EQ(values.listBytes, static_cast<uint64_t>(1 << 17));
    EXPECT_EQ(values.videoMemory[kVideoMemoryShaders],
              static_cast<uint64_t>(device.GetVideoMemory(kVideoMemoryShaders)));
    EXPECT_GT(values.videoMemory[kVideoMemoryShaders], 0u);
    // A clock that went back gives no frame, not a wrapped one.
    now = 500;
    EXPECT_EQ(device.GatherStatistics().frameTicks, 0u);
}

TEST(PerfMarkers, FunctionsComeOnceTheyCanBeHad)
{
    host::gpu::SystemSetup setup = testsupport::MakeDisplaySetup(1920, 1200, 60, 60);
    setup.profilerFunctions = false;
    DeviceCreationRig rig(setup);
    CGraphicsDevice* device = rig.Make();
    int32_t (*begin)(uint32_t, const char16_t*) = nullptr;
    int32_t (*end)() = nullptr;
    EXPECT_FALSE(device->GetPerfMarkerFunctions(&begin, &end));
    EXPECT_EQ(begin, nullptr);

    // Tried again on the next call.
    setup.profilerFunctions = true;
    host::gpu::SetSystemSetup(setup);
    ASSERT_TRUE(device->GetPerfMarkerFunctions(&begin, &end));
    ASSERT_NE(begin, nullptr);
    ASSERT_NE(end, nullptr);
    host::gpu::ClearProfilerEvents();
    begin(0xFF00FF00u, u"x");
    end();
    EXPECT_EQ(host::gpu::ProfilerEvents().size(), 2u);
    host::gpu::ClearProfilerEvents();
}

}  // namespace
