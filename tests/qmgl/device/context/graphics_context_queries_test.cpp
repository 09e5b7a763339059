#include <gtest/gtest.h>

#include <string>

#include "../device_test_rig.h"
#include "host/gpu/context/command_list.h"
#include "host/gpu/display/profiler_markers.h"
#include "host/gpu/context/query.h"

namespace {

using host::gpu::Call;
using namespace qmgl;

// A deferred context whose work reaches the device when its command list runs.
struct DeferredRig {
    devicetest::DeviceRig rig;
    CGraphicsContext* context = nullptr;

    DeferredRig()
    {
        context = rig.device->CreateContext(true);
        EXPECT_NE(context, nullptr);
    }
    ~DeferredRig() { rig.device->DestroyContext(context); }
    void ExecuteFrame()
    {
        host::gpu::Ref<host::gpu::CommandList> list;
        ASSERT_EQ(context->GetHostContext()->FinishCommandList(false, list.Put()), host::gpu::kOk);
        rig.hostContext->ExecuteCommandList(list.Get(), false);
    }
};

TEST(QueryPools, TimestampsBecomeVisibleFramesInFlightMinusOneFramesLater)
{
    DeferredRig rig;
    CGraphicsContext& context = *rig.context;
    EXPECT_EQ(rig.rig.DeviceCalls(Call::CreateQuery), 4u * 16u);  // four frames of sixteen
    EXPECT_TRUE(context.IssueTimestamp(3));
    EXPECT_FALSE(context.IssueTimestamp(3));  // once per index and frame
    EXPECT_FALSE(context.IssueTimestamp(16));
    EXPECT_EQ(rig.context->GetHostContext()->Log().Count(Call::EndQuery), 1u);
    // Issued in frame 0, read at the end of frame 3 (four frames in flight).
    for (int frame = 0; frame < 3; ++frame) {
        rig.ExecuteFrame();
        context.AdvanceQueryFrame();
        EXPECT_EQ(context.GetTimestamp(3), 0u) << frame;
    }
    EXPECT_EQ(context.GetQueryFrame(), 3u);
    context.AdvanceQueryFrame();
    EXPECT_EQ(context.GetQueryFrame(), 0u);
    EXPECT_NE(context.GetTimestamp(3), 0u);
    // The slot is free for the frame that reuses it.
    EXPECT_TRUE(context.IssueTimestamp(3));
}

TEST(QueryPools, PipelineStatisticsBeginOncePerFrame)
{
    DeferredRig rig;
    CGraphicsContext& context = *rig.context;
    S_CONTEXT_DESC desc;
    desc.timestampsPerFrame = 0;
    desc.pipelineStatisticsPerFrame = 2;
    ASSERT_TRUE(context.InitializeDeviceObjects(desc, 2));
    EXPECT_FALSE(context.EndPipelineStatistics(0));  // not begun
    EXPECT_TRUE(context.BeginPipelineStatistics(0));
    EXPECT_FALSE(context.BeginPipelineStatistics(0));
    EXPECT_FALSE(context.BeginPipelineStatistics(2));
    EXPECT_EQ(rig.context->GetHostContext()->Log().Count(Call::BeginQuery), 1u);
    EXPECT_TRUE(context.EndPipelineStatistics(0));
    EXPECT_FALSE(context.EndPipelineStatistics(0));
    rig.ExecuteFrame();
    context.AdvanceQueryFrame();  // frame 1: nothing of frame 0 yet
    host::gpu::PipelineStatisticsData data;
    data.vertexShaderInvocations = 99;
    ASSERT_TRUE(context.GetPipelineStatistics(0, &data));
    EXPECT_EQ(data.vertexShaderInvocations, 0u);
    context.AdvanceQueryFrame();  // back to frame 0: read
    EXPECT_TRUE(context.BeginPipelineStatistics(0));
    EXPECT_FALSE(context.GetPipelineStatistics(2, &data));
}

TEST(EventMarkers, TextIsCutAndMarkersNeedEnabling)
{
    DeferredRig rig;
    CGraphicsContext& context = *rig.context;
    EXPECT_FALSE(context.BeginEvent(0, "off"));
    ASSERT_TRUE(context.EnableMarkers(true));
    const std::string longText(1500, 'x');
    EXPECT_TRUE(context.BeginEvent(0xFF00FF00u, longText.c_str()));
    EXPECT_TRUE(context.BeginEventF(0, "pass %d", 7));
    context.EndEvent();
    context.EndEvent();
    if (context.HasAnnotations()) {
        rig.ExecuteFrame();
        const auto markers = rig.rig.hostContext->Markers();
        ASSERT_EQ(markers.size(), 4u);
        EXPECT_EQ(markers[0].text.size(), 1023u);
        EXPECT_EQ(markers[1].text, u"pass 7");
    }
    // Without annotations the fallback pair gets red and blue exchanged.
    S_CONTEXT_DESC desc;
    desc.noAnnotationInterface = true;
    ASSERT_TRUE(context.InitializeDeviceObjects(desc, 4));
    host::gpu::ClearProfilerEvents();
    ASSERT_TRUE(context.EnableMarkers(true));
    EXPECT_TRUE(context.BeginEvent(0x80112233u, "fallback"));
    context.EndEvent();
    const auto events = host::gpu::ProfilerEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].colour, 0x80332211u);
    EXPECT_EQ(events[0].name, u"fallback");
    EXPECT_FALSE(events[1].begin);
}

}  // namespace

namespace {

TEST(QueryPools, FailedQueryCreationFailsTheContextAndIsReported)
{
    devicetest::DeviceRig rig;
    rig.hostDevice->Failures().Inject(host::gpu::Call::CreateQuery, host::gpu::kErrorOutOfMemory);
    EXPECT_EQ(rig.device->CreateContext(true), nullptr);
    ASSERT_FALSE(rig.errors.codes.empty());
    EXPECT_EQ(rig.errors.codes.back(), host::gpu::kErrorOutOfMemory);
}

}  // namespace
