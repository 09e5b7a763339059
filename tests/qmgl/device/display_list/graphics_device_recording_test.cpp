// Recording operations of the device: commands only on a change, the recorded
// state equal to what the recording context reaches by replaying them, and
// GPU timestamps through the fence list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../device_test_rig.h"
#include "../dispatcher_test_rig.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/builtin_2d_shaders.h"
#include "qmgl/device/display_list/display_list_dispatcher.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"

namespace {

using namespace qmgl;
using devicetest::DeviceRig;
using host::gpu::Call;

// A device with display lists whose dispatcher records what it replays.
struct RecordingRig {
    DeviceRig rig;
    RecordingRig() { EXPECT_TRUE(rig.device->CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4)); }
    CGraphicsDevice& Device() { return *rig.device; }
    // Words written by `action`.
    std::vector<uint32_t> Recorded(const std::function<void()>& action)
    {
        const uint32_t* from = Device().GetWritePosition();
        action();
        return std::vector<uint32_t>(from, Device().GetWritePosition());
    }
};

TEST(Recording, RedundantSwitchesWriteNothing)
{
    RecordingRig r;
    CGraphicsDevice& device = r.Device();
    struct Case {
        const char* name;
        std::function<void()> action;
        size_t words;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {"depth bias", [&] { device.SetDepthBias(1.5f, 2.0f); }, 3},
        {"same depth bias", [&] { device.SetDepthBias(1.5f, 2.0f); }, 0},
        {"unordered bias differs", [&] { device.SetDepthBias(nan, 2.0f); }, 3},
        {"and differs again", [&] { device.SetDepthBias(nan, 2.0f); }, 3},
        {"alpha to coverage", [&] { device.SetAlphaToCoverage(true); }, 1},
        {"same alpha to coverage", [&] { device.SetAlphaToCoverage(true); }, 0},
        {"antialiased line", [&] { device.SetAntialiasedLine(true); }, 1},
        {"same antialiased line", [&] { device.SetAntialiasedLine(true); }, 0},
        {"reference pair", [&] { device.SetReferencePair(4, 204); }, 1},
        {"same reference pair", [&] { device.SetReferencePair(4, 204); }, 0},
        {"other reference", [&] { device.SetReferencePair(4, 100); }, 1},
        {"2D pixel shader", [&] { device.Set2DPixelShader(5, nullptr); }, 3},
        {"same 2D pixel shader", [&] { device.Set2DPixelShader(5, nullptr); }, 0},
        // The replay ignores an index past the slots: the recorded index stays.
        {"2D pixel shader past the slots", [&] { device.Set2DPixelShader(k2DPixelShaderSlots, nullptr); }, 0},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> words = r.Recorded(c.action);
        EXPECT_EQ(words.size(), c.words) << c.name;
    }
    EXPECT_EQ(device.GetRecorded2DPixelShaderIndex(), 5u);
    // Command 24 carries the function code and the reference above it.
    EXPECT_EQ(r.Recorded([&] { device.SetReferencePair(3, 7); }),
              std::vector<uint32_t>{MakeCommand(DL_SET_ALPHA_FUNCTION, 3u | 7u << 8)});
    EXPECT_EQ(device.GetAlphaFunction(), 3u);
    EXPECT_EQ(device.GetAlphaReference(), 7u);
}

// Blend functions, alpha test and stencil switch: a command is recorded
// exactly when it changes the recorded state, per target and for all.
TEST(Recording, StateCommandsRecordOnlyTheirChanges)
{
    RecordingRig r;
    CGraphicsDevice& device = r.Device();
    const auto record = [&](std::vector<uint32_t> words) {
        return r.Recorded([&] { device.RecordStateCommand(words.data(), static_cast<uint32_t>(words.size())); })
            .size();
    };
    const uint32_t all = MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF);
    const uint32_t target2 = MakeCommand(DL_SET_BLEND_FUNCTION, 2);
    struct Case {
        const char* name;
        std::vector<uint32_t> words;
        size_t recorded;
    };
    const Case cases[] = {
        {"all targets", {all, 0x114400}, 2},
        {"all targets again", {all, 0x114400}, 0},
        {"target 2 differs", {target2, 0x111122}, 2},
        {"all targets undo target 2", {all, 0x114400}, 2},
        {"target 2 to the others' value", {target2, 0x114400}, 0},
        {"target 2 away and back", {target2, 0x111122}, 2},
        {"target 2 back", {target2, 0x114400}, 2},
        {"all targets after the way back", {all, 0x114400}, 0},
        {"alpha test on", {MakeCommand(DL_SET_ALPHA_TEST, 1)}, 1},
        {"alpha test on again", {MakeCommand(DL_SET_ALPHA_TEST, 1)}, 0},
        {"alpha test off", {MakeCommand(DL_SET_ALPHA_TEST, 0)}, 1},
        {"stencil on", {MakeCommand(DL_SET_STENCIL_ENABLE, 1)}, 1},
        {"stencil on again", {MakeCommand(DL_SET_STENCIL_ENABLE, 1)}, 0},
        {"alpha function", {MakeCommand(DL_SET_ALPHA_FUNCTION, 6u | 64u << 8)}, 1},
        {"alpha function again", {MakeCommand(DL_SET_ALPHA_FUNCTION, 6u | 64u << 8)}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(record(c.words), c.recorded) << c.name;
    EXPECT_EQ(device.GetAlphaFunction(), 6u);
    EXPECT_EQ(device.GetAlphaReference(), 64u);
}

// Every render-state command tells its change by its setter's change count
// (cull mode by its own, as it draws no pending batch): going from one value
// to another is recorded, the same value again is not, and going back is.
// The recording context, replaying it all, ends in the device's state.
TEST(Recording, EveryCountedStateCommandRecordsEachChange)
{
    RecordingRig r;
    CGraphicsDevice& device = r.Device();
    struct Case {
        const char* name;
        std::vector<uint32_t> from, to;
    };
    const auto one = [](uint32_t opcode, uint32_t argument) {
        return std::vector<uint32_t>{MakeCommand(opcode, argument)};
    };
    const uint32_t allChannels = 0xF7000000u;  // red, green, blue and alpha bits
    const uint32_t blendAll = MakeCommand(DL_SET_BLEND_FUNCTION, 0xFF);
    const auto stencil = [](uint32_t function, uint32_t reference) {
        return std::vector<uint32_t>{DL_SET_STENCIL_FUNCTION, function | reference << 8 | 0xFFu << 16};
    };
    const Case cases[] = {
        {"depth write", one(DL_SET_DEPTH_WRITE, 0), one(DL_SET_DEPTH_WRITE, 1)},
        {"write mask", one(DL_SET_WRITE_MASK, 0), {MakeCommand(DL_SET_WRITE_MASK, 0) | allChannels}},
        {"antialiased line", one(DL_SET_ANTIALIASED_LINE, 0), one(DL_SET_ANTIALIASED_LINE, 1)},
        {"blend function", {blendAll, 0x114400}, {blendAll, 0x554400}},
        {"blend enable", one(DL_SET_BLEND_ENABLE, 0x000), one(DL_SET_BLEND_ENABLE, 0x100)},
        {"fill mode", one(DL_SET_FILL_MODE, 3), one(DL_SET_FILL_MODE, 2)},
        {"scissor enable", one(DL_SET_SCISSOR_ENABLE, 0), one(DL_SET_SCISSOR_ENABLE, 1)},
        {"depth test", one(DL_SET_DEPTH_TEST, 0), one(DL_SET_DEPTH_TEST, 1)},
        {"depth function", one(DL_SET_DEPTH_FUNCTION, 3), one(DL_SET_DEPTH_FUNCTION, 7)},
        {"alpha test", one(DL_SET_ALPHA_TEST, 0), one(DL_SET_ALPHA_TEST, 1)},
        {"alpha function", one(DL_SET_ALPHA_FUNCTION, 6u | 0u << 8), one(DL_SET_ALPHA_FUNCTION, 6u | 64u << 8)},
        {"stencil enable", one(DL_SET_STENCIL_ENABLE, 0), one(DL_SET_STENCIL_ENABLE, 1)},
        {"stencil function", stencil(7, 0), stencil(2, 0)},
        {"stencil reference alone", stencil(2, 5), stencil(2, 6)},
        {"stencil operations", {DL_SET_STENCIL_OPS, 0}, {DL_SET_STENCIL_OPS, 1u | 2u << 8 | 3u << 16}},
        {"stencil write mask", one(DL_SET_STENCIL_WRITE_MASK, 0xFF), one(DL_SET_STENCIL_WRITE_MASK, 0x0F)},
        {"cull mode", one(DL_SET_CULL_MODE, 1), one(DL_SET_CULL_MODE, 3)},
        {"alpha to coverage", one(DL_SET_ALPHA_TO_COVERAGE, 0), one(DL_SET_ALPHA_TO_COVERAGE, 1)},
    };
    const auto record = [&](const std::vector<uint32_t>& words) {
        return r.Recorded([&] { device.RecordStateCommand(words.data(), static_cast<uint32_t>(words.size())); });
    };
    struct State {
        uint64_t rasterizer, blend, depthStencil;
        uint32_t cull, alphaFunction, alphaReference, stencilReference;
        bool alphaTest;
        bool operator==(const State&) const = default;
    };
    const auto state = [&] {
        return State{device.GetRasterizerKey(), device.GetBlendKey(),       device.GetDepthStencilKey(),
                     device.GetCullMode(),      device.GetAlphaFunction(),  device.GetAlphaReference(),
                     device.GetStencilReference(), device.IsAlphaTestEnabled()};
    };
    for (const Case& c : cases) {
        record(c.from);
        const State before = state();
        EXPECT_EQ(record(c.to), c.to) << c.name;
        EXPECT_FALSE(state() == before) << c.name << ": the command changed nothing";
        EXPECT_TRUE(record(c.to).empty()) << c.name << " again";
        EXPECT_EQ(record(c.from), c.from) << c.name << " back";
        EXPECT_TRUE(state() == before) << c.name << " back";
        EXPECT_EQ(record(c.to), c.to) << c.name << " once more";
    }
    // A word that names no command runs nothing and records nothing.
    const uint32_t unknown = MakeCommand(kDisplayListOpcodeCount, 1);
    EXPECT_TRUE(r.Recorded([&] { EXPECT_FALSE(device.RecordStateCommand(&unknown, 1)); }).empty());
    EXPECT_TRUE(r.Recorded([&] { EXPECT_FALSE(device.RecordStateCommandUnchecked(&unknown, 1)); }).empty());

    devicetest::EndFrame(device, 1);
    const CGraphicsContext& replayed = *device.GetRecordingContext();
    EXPECT_EQ(replayed.GetRasterizerKey(), device.GetRasterizerKey());
    EXPECT_EQ(replayed.GetBlendKey(), device.GetBlendKey());
    EXPECT_EQ(replayed.GetDepthStencilKey(), device.GetDepthStencilKey());
    EXPECT_EQ(replayed.GetCullMode(), device.GetCullMode());
    EXPECT_EQ(replayed.GetStencilReference(), device.GetStencilReference());
    EXPECT_EQ(replayed.GetAlphaReference(), device.GetAlphaReference());
}

// One buffer, stride and offset read per vertex and then per instance are
// two bindings: each is recorded.
TEST(Recording, AStreamReadPerInstanceIsANewBinding)
{
    RecordingRig r;
    CGraphicsDevice& device = r.Device();
    CVertexBuffer* buffer = device.CreateVertexBuffer(nullptr, 256, 1);
    ASSERT_NE(buffer, nullptr);
    const auto words = [&](bool perInstance) {
        return r.Recorded([&] {
                   if (perInstance)
                       device.BindInstanceBuffer(1, buffer, 16, 32);
                   else
                       device.BindVertexBuffer(1, buffer, 16, 32);
               })
            .size();
    };
    EXPECT_EQ(words(false), 4u);
    EXPECT_EQ(words(false), 0u);
    EXPECT_EQ(words(true), 4u);
    EXPECT_EQ(words(true), 0u);
    EXPECT_EQ(words(false), 4u);
    device.BindVertexBuffer(1, nullptr, 0, 0);
    buffer->ReleaseReference();
}

TEST(Recording, ResetRenderStateRecordsOnlyWhatDiffersAndTheReplayMatches)
{
    RecordingRig r;
    CGraphicsDevice& device = r.Device();
    const std::vector<uint32_t> first = r.Recorded([&] { device.ResetRenderState(); });
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(r.Recorded([&] { device.ResetRenderState(); }).empty());

    // One switch away from the overlay state: only it comes back.
    const uint32_t cullBack = MakeCommand(DL_SET_CULL_MODE, 2);
    kDisplayListHandlers[DL_SET_CULL_MODE](device, &cullBack, cullBack);
    EXPECT_EQ(r.Recorded([&] { device.ResetRenderState(); }), std::vector<uint32_t>{0x0001001Du});

    // The recording context, after replaying the frame, holds the recorded state.
    devicetest::EndFrame(device, 1);
    const CGraphicsContext& replayed = *device.GetRecordingContext();
    EXPECT_EQ(replayed.GetRasterizerKey(), device.GetRasterizerKey());
    EXPECT_EQ(replayed.GetBlendKey(), device.GetBlendKey());
    EXPECT_EQ(replayed.GetDepthStencilKey(), device.GetDepthStencilKey());
}

TEST(Recording, TimestampGoesThroughTheFenceListOncePerFrame)
{
    RecordingRig r;
    CGraphicsDevice& device = r.Device();
    devicetest::RecordCallback(device, [](const S_DL_CALLBACK_RECORD&, uint64_t) {}, 0);
    EXPECT_TRUE(device.IssueGpuTimestamp(3));
    EXPECT_FALSE(device.IssueGpuTimestamp(3));
    EXPECT_FALSE(device.IssueGpuTimestamp(1000));
    ASSERT_EQ(device.GetFenceCount(), 2u);
    EXPECT_EQ(device.GetFenceEntries()[0].kind, kFenceCommandList);
    EXPECT_EQ(device.GetFenceEntries()[1].kind, kFenceTimestamp);
    EXPECT_EQ(r.rig.Calls(Call::EndQuery), 0u);
    devicetest::EndFrame(device, 1);
    EXPECT_EQ(r.rig.Calls(Call::EndQuery), 1u);
}

TEST(Recording, MarkersReachTheImmediateContextInsideTheirCommandLists)
{
    RecordingRig r;
    CGraphicsDevice& device = r.Device();
    EXPECT_FALSE(device.BeginEvent(0xFF00FF00, "off"));
    EXPECT_TRUE(r.Recorded([&] { device.EndEvent(); }).empty());
    ASSERT_TRUE(device.EnableMarkers(true));
    // "pass 12" and its NUL fill two words; a text of 4n bytes takes n + 1.
    const std::vector<uint32_t> words = r.Recorded([&] { EXPECT_TRUE(device.BeginEventF("pass %d", 12)); });
    ASSERT_EQ(words.size(), 4u);
    EXPECT_EQ(words[0], MakeCommand(DL_BEGIN_MARKER, 2));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&words[2])), "pass 12");
    EXPECT_EQ(r.Recorded([&] { device.BeginEvent(0, "four"); }).size(), 4u);
    device.EndEvent();
    device.EndEvent();
    devicetest::EndFrame(device, 1);
    std::vector<std::u16string> seen;
    for (const host::gpu::MarkerRecord& marker : r.rig.hostContext->Markers())
        seen.push_back(marker.kind == host::gpu::MarkerRecord::kBegin ? marker.text : u"end");
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"pass 12", u"four", u"end", u"end"}));
}

}  // namespace

namespace {

// Shaders load after the display lists exist: a constant slot they grow must
// grow on the recording context too, or the constants written through the
// list are dropped by its replay.
TEST(Recording, ConstantSlotsGrownLaterReachTheRecordingContext)
{
    RecordingRig r;
    CGraphicsDevice& device = r.Device();
    using W = testsupport::ShaderContainerWriter;
    W pixel(testsupport::ShaderKind::Pixel);
    devicetest::AddConstantBuffer(pixel, "cbLate", 2048, 9, {W::Float4("vLate", 1024)});
    const std::vector<uint8_t> bytes = pixel.Build();
    CPixelProgram* shader = device.CreatePixelShader(bytes.data(), bytes.size());
    ASSERT_NE(shader, nullptr);
    CGraphicsContext& recording = *device.GetRecordingContext();
    const uint32_t handle = shader->FindConstant("vLate");
    ASSERT_NE(handle, 0u);

    const float value[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    uint32_t* words = device.ReserveCommand(6);
    ASSERT_NE(words, nullptr);
    words[0] = MakeCommand(DL_SET_CONSTANTS_PS, 4);
    words[1] = handle;
    std::memcpy(words + 2, value, sizeof(value));
    const uint32_t marker = device.PlaceListMarker();
    ASSERT_NE(marker, 0u);
    device.SubmitDisplayList(false);
    ASSERT_TRUE(device.WaitListMarker(marker));

    EXPECT_EQ(recording.GetConstantShadowSize(kStagePixel, 9), device.GetConstantBufferSize(kStagePixel, 9));
    const uint8_t* shadow = recording.GetConstantShadow(kStagePixel, 9);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(std::memcmp(shadow + 1024, value, sizeof(value)), 0);
    shader->ReleaseReference();
}

}  // namespace
