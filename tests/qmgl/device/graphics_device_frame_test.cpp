// A whole frame through the device: get-or-create, Create on a larger
// output, a scene of 5,000 draws whose list wraps several times, present,
// and shutdown. What the immediate context runs is what was recorded, in
// the order it was recorded.
#include <gtest/gtest.h>

#include <vector>

#include "frame_test_rig.h"
#include "host/gpu/context/context.h"
#include "qmgl/device/display_list/display_list_dispatcher.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/texture/render_target.h"

namespace {

using namespace qmgl;
using devicetest::FrameRig;
using host::gpu::Call;

constexpr uint32_t kDraws = 5000;

void GraphicsDeviceFrameRecordDraw(CGraphicsDevice& device, uint32_t start)
{
    uint32_t* words = device.ReserveCommand(3);
    ASSERT_NE(words, nullptr);
    words[0] = MakeCommand(DL_DRAW, qmgl::kTopologyTriangleList);
    words[1] = start;
    words[2] = 3;
    device.CountDrawCommand();
}

// Starts of the draws the immediate context ran out of command lists.
std::vector<uint32_t> ExecutedDrawStarts(host::gpu::CallLog& log)
{
    std::vector<uint32_t> starts;
    for (const host::gpu::CallRecord& draw : log.Entries(Call::Draw)) {
        if (draw.replayed)
            starts.push_back(draw.args[1]);
    }
    return starts;
}

S_CONTEXT_DESC WrappingListDesc()
{
    S_CONTEXT_DESC desc;
    desc.displayListSize = 16 * 1024;  // 5,000 draws of 12 bytes wrap it about four times
    desc.wrapThreshold = 2 * 1024;
    return desc;
}

TEST(Frame, RecordedFrameRunsOnTheImmediateContextInRecordingOrder)
{
    const S_CONTEXT_DESC desc = WrappingListDesc();
    FrameRig r(&desc);
    ASSERT_TRUE(r.created);
    CGraphicsDevice& device = *r.device;
    EXPECT_EQ(device.GetGameImage()->GetWidth(), 1280);
    EXPECT_EQ(device.GetGameImage()->GetHeight(), 720);
    ASSERT_NE(device.GetDispatcher(), nullptr);

    for (uint32_t frame = 0; frame < 2; ++frame) {
        r.ImmediateLog().Clear();
        ASSERT_TRUE(device.BeginScene(0x1F, 0xFF000000, 1.0f, 0));
        std::vector<uint32_t> expected;
        for (uint32_t n = 0; n < kDraws; ++n) {
            GraphicsDeviceFrameRecordDraw(device, n + frame * kDraws);
            expected.push_back(n + frame * kDraws);
            if (n % 1000 == 999)
                device.SetDepthBias(static_cast<float>(n), 0.0f);
        }
        device.EndScene(0);
        device.Present(nullptr);
        EXPECT_GE(device.GetLastFrameWraps(), 3u) << frame;
        EXPECT_EQ(device.GetDroppedCommands(), 0u);
        EXPECT_EQ(device.GetStalledSubmissions(), 0u);
        EXPECT_EQ(ExecutedDrawStarts(r.ImmediateLog()), expected) << frame;
        // The scene's clear and the final state of the frame came along.
        EXPECT_GE(r.ImmediateLog().Count(Call::ClearRenderTargetView), 1u);
        EXPECT_EQ(device.GetTargetStackTop(), -1);
        EXPECT_EQ(r.Recording().GetTargetStackTop(), -1);
        EXPECT_EQ(device.GetFrameCount(), frame + 1);
    }
    // The replay counted the frame's draws on the recording context.
    device.BeginScene(0, 0, 1.0f, 0);
    device.EndScene(0);
    EXPECT_EQ(device.GetLastFrameRecordedDrawCalls(), kDraws);
    device.Present(nullptr);
    EXPECT_GT(device.GetDisplayListUsagePeak(), 16u * 1024u * 3u);
    EXPECT_TRUE(r.rig.errors.codes.empty());
}

TEST(Frame, AFrameThatFillsItsFenceListStillRunsEveryDrawAtThePresent)
{
    // Two entries: the wraps within the frame may take one and keep their
    // command list open; the other is kept for the frame's closing list.
    S_CONTEXT_DESC desc = WrappingListDesc();
    desc.fenceListCapacity = 2;
    desc.fencesPerFrame = 1;
    FrameRig r(&desc);
    ASSERT_TRUE(r.created);
    CGraphicsDevice& device = *r.device;
    for (uint32_t frame = 0; frame < 2; ++frame) {
        r.ImmediateLog().Clear();
        ASSERT_TRUE(device.BeginScene(0x1F, 0xFF000000, 1.0f, 0));
        std::vector<uint32_t> expected;
        for (uint32_t n = 0; n < kDraws; ++n) {
            GraphicsDeviceFrameRecordDraw(device, n);
            expected.push_back(n);
        }
        device.EndScene(0);
        device.Present(nullptr);
        EXPECT_GE(device.GetLastFrameWraps(), 3u) << frame;
        EXPECT_EQ(ExecutedDrawStarts(r.ImmediateLog()), expected) << frame;
    }
    EXPECT_EQ(device.GetStalledSubmissions(), 0u);
}

TEST(Frame, CreateWiresTheDisplayListsAndShutdownEndsTheDispatcher)
{
    FrameRig r;
    ASSERT_TRUE(r.created);
    CGraphicsDevice& device = *r.device;
    const S_DL_DISPATCHER* dispatcher = device.GetDispatcher();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_TRUE(dispatcher->running.load());
    ASSERT_NE(device.GetRecordingContext(), nullptr);
    EXPECT_NE(device.GetRecordingContext(), static_cast<CGraphicsContext*>(&device));
    // The device draws no 2D of its own: its batcher has no buffers.
    EXPECT_EQ(device.GetBatchVertexBuffer(), nullptr);
    EXPECT_EQ(device.GetContextDesc().vertexCapacity2D, 0);
    // A second Create joins the dispatcher and starts a new one.
    ASSERT_TRUE(device.Create(testsupport::MakeDisplayDesc(640, 360), nullptr));
    ASSERT_NE(device.GetDispatcher(), nullptr);
    EXPECT_TRUE(device.GetDispatcher()->running.load());
    ASSERT_TRUE(device.BeginScene(0, 0, 1.0f, 0));
    device.EndScene(0);
    device.Present(nullptr);
    // The rig's release runs the shutdown: the thread is joined and every
    // allocation and stand-in object is gone (checked by the rig).
}

TEST(Frame, RepeatedDeviceObjectInitialisationKeepsOneSetOfQueries)
{
    S_CONTEXT_DESC desc;
    desc.pipelineStatisticsPerFrame = 2;
    FrameRig r(&desc);
    ASSERT_TRUE(r.created);
    CGraphicsContext& direct = *r.direct;
    const uint64_t made = r.rig.hostDevice->LiveObjectCount();
    for (int n = 0; n < 3; ++n)
        ASSERT_TRUE(direct.InitializeDeviceObjects(desc, 4));
    EXPECT_EQ(r.rig.hostDevice->LiveObjectCount(), made);
}

}  // namespace

namespace {

TEST(Frame, ANewRecordingContextStartsFromTheRecordedState)
{
    devicetest::FrameRig r;
    ASSERT_TRUE(r.created);
    qmgl::CGraphicsDevice& device = *r.device;
    device.ResetRenderState();
    device.SetAlphaToCoverage(true);
    device.SetAntialiasedLine(true);
    device.Present(nullptr);
    // Create makes a new recording context; the recorders will drop
    // whatever equals the recorded state, so it must start from it.
    ASSERT_TRUE(device.Create(testsupport::MakeDisplayDesc(1280, 720), nullptr));
    qmgl::CGraphicsContext& recording = r.Recording();
    EXPECT_EQ(recording.GetBlendKey(), device.GetBlendKey());
    EXPECT_EQ(recording.GetDepthStencilKey(), device.GetDepthStencilKey());
    EXPECT_EQ(recording.GetRasterizerKey(), device.GetRasterizerKey());
    EXPECT_NE(device.GetBlendKey(), 0u);
    EXPECT_EQ(recording.Get2DPixelShaderIndex(), device.GetRecorded2DPixelShaderIndex());
    EXPECT_EQ(recording.Get2DPixelShaderIndex(), 4u);
}

TEST(Frame, APending2DBatchEndsWithItsCommandList)
{
    devicetest::FrameRig r;
    ASSERT_TRUE(r.created);
    qmgl::CGraphicsDevice& device = *r.device;
    ASSERT_TRUE(device.BeginScene(0, 0, 1.0f, 0));
    device.Begin2D();
    const float rect[4] = {0, 0, 8, 8};
    const float uv[4] = {0, 0, 1, 1};
    device.DrawQuad(rect, uv, ~0u, 0.0f);
    // A fenced submission in the middle of 2D mode ends the command list.
    device.SubmitDisplayList(true);
    r.ImmediateLog().Clear();
    device.ExecuteFrameCommandLists(device.GetFenceCount(), false, nullptr);
    bool drawn = false;
    for (const host::gpu::CallRecord& draw : r.ImmediateLog().Entries(host::gpu::Call::DrawIndexed))
        drawn = drawn || draw.replayed;
    EXPECT_TRUE(drawn);
    device.End2D();
    device.EndScene(0);
    device.Present(nullptr);
}

}  // namespace
