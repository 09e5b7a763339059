// GPU fences: tokens per frame, early execution by a wait, tokens of frames
// gone by, and query errors.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../device_test_rig.h"
#include "../dispatcher_test_rig.h"
#include "host/gpu/failure_injector.h"
#include "qmgl/device/display_list/display_list_dispatcher.h"
#include "qmgl/device/display_list/display_list_handlers.h"

namespace {

using namespace qmgl;
using devicetest::DeviceRig;
using host::gpu::Call;

void Nothing(const S_DL_CALLBACK_RECORD& record, uint64_t)
{
    record.hostContext->SetPrimitiveTopology(4);
}

void RecordWork(CGraphicsDevice& device)
{
    devicetest::RecordCallback(device, &Nothing, 0);
}

S_CONTEXT_DESC FenceDesc()
{
    // No countdown submission: only fences end segments.
    return devicetest::DispatcherDesc(8192, 1000);
}

using devicetest::EndFrame;

TEST(Fences, NinthFenceOfAFrameIsZeroAndZeroIsAlwaysDone)
{
    DeviceRig rig;
    ASSERT_TRUE(rig.device->CreateDisplayLists(FenceDesc(), 4));
    std::set<uint64_t> tokens;
    for (int n = 0; n < 8; ++n) {
        RecordWork(*rig.device);
        const uint64_t token = rig.device->IssueFence();
        EXPECT_NE(token, 0u) << n;
        EXPECT_EQ(FenceTokenQuery(token), static_cast<uint32_t>(n));
        tokens.insert(token);
    }
    EXPECT_EQ(tokens.size(), 8u);
    EXPECT_EQ(rig.device->IssueFence(), 0u);
    EXPECT_TRUE(rig.device->IsFenceDone(0));
    EXPECT_TRUE(rig.device->WaitFence(0));
    EXPECT_TRUE(rig.device->KickFence(0));
    // The next frame has its own eight.
    EndFrame(*rig.device, 1);
    EXPECT_NE(rig.device->IssueFence(), 0u);
}

TEST(Fences, WaitExecutesTheFenceListUpToTheFenceAndNoFurther)
{
    DeviceRig rig;
    ASSERT_TRUE(rig.device->CreateDisplayLists(FenceDesc(), 4));
    RecordWork(*rig.device);
    const uint64_t first = rig.device->IssueFence();
    RecordWork(*rig.device);
    const uint64_t second = rig.device->IssueFence();
    EXPECT_FALSE(rig.device->IsFenceDone(first));
    EXPECT_EQ(rig.Calls(Call::ExecuteCommandList), 0u);

    EXPECT_TRUE(rig.device->WaitFence(first));
    EXPECT_TRUE(rig.device->IsFenceDone(first));
    EXPECT_EQ(rig.Calls(Call::ExecuteCommandList), 1u);
    EXPECT_EQ(rig.Calls(Call::EndQuery), 1u);
    EXPECT_FALSE(rig.device->IsFenceDone(second));

    // A kick executes without waiting; the end of the frame goes on from there.
    EXPECT_FALSE(rig.device->KickFence(second));
    EXPECT_EQ(rig.Calls(Call::ExecuteCommandList), 2u);
    EXPECT_GT(rig.Calls(Call::Flush), 0u);
    EXPECT_TRUE(rig.device->IsFenceDone(second));
    EndFrame(*rig.device, 1);
    EXPECT_EQ(rig.Calls(Call::ExecuteCommandList), 2u);
    EXPECT_EQ(rig.Calls(Call::EndQuery), 2u);
}

TEST(Fences, TokensOfFramesGoneByAreDoneAndNeverNameALaterFence)
{
    DeviceRig rig;
    // Two frames in flight: the third frame issues in the first one's slot.
    ASSERT_TRUE(rig.device->CreateDisplayLists(FenceDesc(), 2));
    RecordWork(*rig.device);
    const uint64_t old = rig.device->IssueFence();
    EXPECT_FALSE(rig.device->IsFenceDone(old));
    EndFrame(*rig.device, 1);
    EXPECT_TRUE(rig.device->IsFenceDone(old));
    EndFrame(*rig.device, 2);

    const uint64_t gets = rig.Calls(Call::GetData);
    RecordWork(*rig.device);
    const uint64_t current = rig.device->IssueFence();
    ASSERT_EQ(FenceTokenSlot(current), FenceTokenSlot(old));
    ASSERT_EQ(FenceTokenQuery(current), FenceTokenQuery(old));
    ASSERT_EQ(FenceTokenPosition(current), FenceTokenPosition(old));
    EXPECT_NE(current, old);
    EXPECT_TRUE(rig.device->IsFenceDone(old));
    EXPECT_FALSE(rig.device->IsFenceDone(current));
    // Neither answer asked the GPU: the old token by its frame, the new one
    // because its query was not even ended yet.
    EXPECT_EQ(rig.Calls(Call::GetData), gets);
}

TEST(Fences, QueryErrorIsNotAFinishedFence)
{
    DeviceRig rig;
    ASSERT_TRUE(rig.device->CreateDisplayLists(FenceDesc(), 4));
    RecordWork(*rig.device);
    const uint64_t token = rig.device->IssueFence();
    // Executed, so the query is asked from here on.
    rig.device->KickFence(token);
    rig.hostDevice->Failures().Inject(Call::GetData, host::gpu::kErrorDeviceRemoved, 0, 3);
    EXPECT_FALSE(rig.device->IsFenceDone(token));
    EXPECT_FALSE(rig.device->WaitFence(token));
    EXPECT_EQ(rig.errors.codes, std::vector<int32_t>(3, host::gpu::kErrorDeviceRemoved));
    // Once the query answers again the fence is done.
    EXPECT_TRUE(rig.device->IsFenceDone(token));
    EXPECT_TRUE(rig.device->WaitFence(token));
}

}  // namespace
