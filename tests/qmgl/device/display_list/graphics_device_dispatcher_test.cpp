// The dispatcher thread, command-list execution and fences, through the real
// thread on the GPU stand-in: recorded work reaches the immediate context in
// recording order, fences are tested, kicked and waited for, and the device's
// release joins the thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "../device_test_rig.h"
#include "display_list_test_rig.h"
#include "../dispatcher_test_rig.h"
#include "host/gpu/failure_injector.h"
#include "qmgl/device/display_list/display_list_dispatcher.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/core/native_event.h"

namespace {

using namespace qmgl;
using devicetest::DeviceRig;
using host::gpu::Call;

// Each recorded step leaves its number (from 1000 on) as a topology call.
constexpr uint32_t kStepBase = 1000;
std::atomic<int> g_stepsReplayed{0};

void LeaveStep(const S_DL_CALLBACK_RECORD& record, uint64_t step)
{
    record.hostContext->SetPrimitiveTopology(kStepBase + static_cast<uint32_t>(step));
    g_stepsReplayed.fetch_add(1, std::memory_order_relaxed);
}

void RecordStep(CGraphicsDevice& device, uint32_t step)
{
    devicetest::RecordCallback(device, &LeaveStep, step);
}

S_CONTEXT_DESC SmallDesc()
{
    return devicetest::DispatcherDesc(4096, 4);
}

// What the immediate context saw: step numbers, and -1 for each ended query.
std::vector<int> ImmediateSteps(DeviceRig& rig)
{
    std::vector<int> steps;
    for (const host::gpu::CallRecord& record : rig.Log().Entries()) {
        if (record.call == Call::SetPrimitiveTopology && record.args[0] >= kStepBase)
            steps.push_back(static_cast<int>(record.args[0] - kStepBase));
        else if (record.call == Call::EndQuery)
            steps.push_back(-1);
    }
    return steps;
}

using devicetest::EndFrame;

TEST(Dispatcher, ImmediateContextSeesTheRecordingOrderAcrossSegmentsWrapsAndFences)
{
    DeviceRig rig;
    ASSERT_TRUE(rig.device->CreateDisplayLists(SmallDesc(), 4));
    // 4,096 bytes hold about 200 steps: 300 steps wrap the buffer.
    std::vector<int> expected;
    for (uint32_t step = 0; step < 300; ++step) {
        RecordStep(*rig.device, step);
        expected.push_back(static_cast<int>(step));
        if (step % 40 == 39) {
            EXPECT_NE(rig.device->IssueFence(), 0u);
            expected.push_back(-1);
        }
    }
    int64_t waited = -1;
    EndFrame(*rig.device, 1, &waited);
    EXPECT_GE(waited, 0);
    EXPECT_GT(rig.device->GetWrapCount(), 0u);
    EXPECT_EQ(ImmediateSteps(rig), expected);
    EXPECT_EQ(rig.Calls(Call::ExecuteCommandList), rig.device->GetCommandListCount());
    EXPECT_TRUE(rig.errors.codes.empty());
}

TEST(Dispatcher, FramesWithMidFrameWaitsKeepTheirOrder)
{
    DeviceRig rig;
    ASSERT_TRUE(rig.device->CreateDisplayLists(SmallDesc(), 2));
    std::vector<int> expected;
    uint32_t step = 0;
    for (uint32_t frame = 0; frame < 12; ++frame) {
        for (uint32_t n = 0; n < 30; ++n, ++step) {
            RecordStep(*rig.device, step);
            expected.push_back(static_cast<int>(step));
            if (n == 13) {
                // The wait executes the frame so far; the rest follows at its end.
                EXPECT_TRUE(rig.device->WaitFence(rig.device->IssueFence())) << frame;
                expected.push_back(-1);
            }
        }
        EndFrame(*rig.device, frame + 1);
    }
    EXPECT_EQ(ImmediateSteps(rig), expected);
    EXPECT_TRUE(rig.errors.codes.empty());
}

TEST(Dispatcher, ReleaseRunsQueuedJobsThenJoinsTheThread)
{
    g_stepsReplayed.store(0);
    {
        DeviceRig rig;
        ASSERT_TRUE(rig.device->CreateDisplayLists(SmallDesc(), 4));
        for (uint32_t step = 0; step < 60; ++step)
            RecordStep(*rig.device, step);
        rig.device->SubmitDisplayList(true);
        // Never executed: the release takes the command lists back (the rig
        // checks that nothing of the device's allocator is left).
    }
    EXPECT_EQ(g_stepsReplayed.load(), 60);
}

TEST(Dispatcher, FailedCommandListIsSkippedAndReported)
{
    DeviceRig rig;
    ASSERT_TRUE(rig.device->CreateDisplayLists(SmallDesc(), 4));
    RecordStep(*rig.device, 0);
    rig.device->SubmitDisplayList(true);
    ASSERT_TRUE(rig.device->WaitFence(rig.device->IssueFence()));
    rig.hostDevice->Failures().Inject(Call::FinishCommandList, host::gpu::kErrorOutOfMemory);
    RecordStep(*rig.device, 1);
    rig.device->SubmitDisplayList(true);
    RecordStep(*rig.device, 2);
    EndFrame(*rig.device, 1);
    // Two of the three lists were made and executed; the frame still ends.
    EXPECT_EQ(rig.Calls(Call::ExecuteCommandList), 2u);
    const std::vector<int> steps = ImmediateSteps(rig);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 2);
    EXPECT_EQ(rig.errors.codes, std::vector<int32_t>{host::gpu::kErrorOutOfMemory});
}

TEST(Dispatcher, WaitForADispatcherThatIsNotRunningEndsAndIsReported)
{
    // Storage and a recording context, but no thread: nobody fills the slots.
    devicetest::ListRig list(devicetest::SmallListDesc(1024, 128));
    RecordStep(list.List(), 0);
    list.List().SubmitDisplayList(true);
    ASSERT_EQ(list.List().GetFenceCount(), 1u);
    int64_t waited = 0;
    list.List().ExecuteFrameCommandLists(1, true, &waited);
    EXPECT_EQ(list.rig.Calls(Call::ExecuteCommandList), 0u);
    EXPECT_EQ(list.rig.errors.codes, std::vector<int32_t>{host::gpu::kErrorWasStillDrawing});
    // A dispatcher that comes late drops its list instead of filling the slot.
    S_DL_JOB job;
    ASSERT_TRUE(list.List().TakeDisplayListJob(&job));
    list.List().RunDisplayListJob(job);
    EXPECT_EQ(list.List().GetFenceEntries()[0].value.load(), kFenceSlotAbandoned);
}

// A recorded callback that holds the dispatcher in the middle of its job
// until the test lets it go.
NativeEvent* g_holdRelease = nullptr;

// How long a dispatcher let go may take to pass a marker on a loaded
// machine: far beyond any round of the device's own limit.
constexpr double kLetGoSeconds = 60.0;

// Waits for the marker round after round of the device's bounded wait
// (each round blocks), until it is passed or `seconds` have gone by.
bool WaitListMarkerWithin(CGraphicsDevice& device, uint32_t marker, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool passed = device.WaitListMarker(marker);
    while (!passed && std::chrono::steady_clock::now() < end)
        passed = device.WaitListMarker(marker);
    return passed;
}

void HoldDispatcher(const S_DL_CALLBACK_RECORD& /*record*/, uint64_t /*argument*/)
{
    g_holdRelease->Wait(kInfiniteWait);
}

// A device whose dispatcher, with a short wait limit, is held in its first
// job until `release` is set (at the latest when the rig goes).
struct HeldDispatcher {
    NativeEvent release{true, false};
    DeviceRig rig;
    bool created = false;

    HeldDispatcher()
    {
        S_CONTEXT_DESC desc = SmallDesc();
        desc.dispatcherWaitLimitMs = 20;
        created = rig.device->CreateDisplayLists(desc, 4);
        if (!created)
            return;
        g_holdRelease = &release;
        g_stepsReplayed.store(0);
        devicetest::RecordCallback(*rig.device, &HoldDispatcher, 0);
    }
    ~HeldDispatcher()
    {
        release.Set();
        rig.device->ReleaseDisplayLists();
        g_holdRelease = nullptr;
    }
};

TEST(Dispatcher, RunningDispatcherThatDoesNotMoveEndsTheWaitsAtTheLimitWithTheStallCounted)
{
    HeldDispatcher held;
    ASSERT_TRUE(held.created);
    DeviceRig& rig = held.rig;
    NativeEvent& release = held.release;
    const uint32_t marker = rig.device->PlaceListMarker();
    // The marker is handed over but never passed: the wait gives up.
    EXPECT_FALSE(rig.device->WaitListMarker(marker));
    ASSERT_TRUE(rig.device->GetDispatcher()->running.load());
    // Steps past the end of the buffer need the held segment's wrap to be
    // passed (or a free job slot): that submission gives up too, counted.
    for (uint32_t step = 0; step < 300 && rig.device->GetStalledSubmissions() == 0; ++step)
        RecordStep(*rig.device, step);
    EXPECT_GE(rig.device->GetStalledSubmissions(), 1u);
    EXPECT_FALSE(rig.errors.codes.empty());
    for (int32_t code : rig.errors.codes)
        EXPECT_EQ(code, host::gpu::kErrorWasStillDrawing);
    // Let go, the marker is passed and the frame ends. The dispatcher may
    // take longer than one limit to be scheduled again: the test waits
    // seconds for the pass, not one round.
    release.Set();
    EXPECT_TRUE(WaitListMarkerWithin(*rig.device, marker, kLetGoSeconds));
    EndFrame(*rig.device, 1);
}

// Opens the hold at the first sleep after a round of the wait has run out
// and been reported, however many rounds that took; counts the sleeps.
struct SleepCount {
    NativeEvent* release;
    const devicetest::ErrorCounter* errors;
    int sleeps;
};

void OpenOnceARoundRanOut(void* argument)
{
    auto* count = static_cast<SleepCount*>(argument);
    ++count->sleeps;
    if (!count->errors->codes.empty())
        count->release->Set();
}

TEST(Dispatcher, WaitingForTheDisplayListsOutlastsTheLimitUntilEveryQueuedJobIsReplayed)
{
    HeldDispatcher held;
    ASSERT_TRUE(held.created);
    DeviceRig& rig = held.rig;
    NativeEvent& release = held.release;
    rig.device->SubmitDisplayList(false);
    // Jobs queued behind the held one are waited for too.
    for (uint32_t step = 0; step < 3; ++step) {
        RecordStep(*rig.device, step);
        rig.device->SubmitDisplayList(step == 2);
    }
    // How many rounds run out before the dispatcher, let go, has replayed
    // everything depends on the machine's load: the wait holds on through
    // all of them, and each one that ran out is reported.
    SleepCount count{&release, &rig.errors, 0};
    rig.device->SetDispatcherSleepObserver(&OpenOnceARoundRanOut, &count);
    rig.device->WaitForDisplayLists();
    rig.device->SetDispatcherSleepObserver(nullptr, nullptr);
    EXPECT_EQ(g_stepsReplayed.load(), 3);
    EXPECT_EQ(rig.device->GetJobsReplayed(), rig.device->GetJobsQueued());
    EXPECT_GE(count.sleeps, 2) << "a round ran out, and the wait slept again";
    ASSERT_FALSE(rig.errors.codes.empty()) << "the round that ran out is reported";
    for (int32_t code : rig.errors.codes)
        EXPECT_EQ(code, host::gpu::kErrorWasStillDrawing);
    // With nothing queued the wait returns without sleeping.
    const int sleeps = count.sleeps;
    rig.device->SetDispatcherSleepObserver(&OpenOnceARoundRanOut, &count);
    rig.device->WaitForDisplayLists();
    rig.device->SetDispatcherSleepObserver(nullptr, nullptr);
    EXPECT_EQ(count.sleeps, sleeps);
    EndFrame(*rig.device, 1);
}

// The present gives up on a command list at the wait limit; the job that
// makes it may still be replaying into the recording context, which the next
// list starts by setting: the present waits for every job first.
TEST(Dispatcher, ThePresentStartsTheNextListOnlyOnceAListItGaveUpOnIsReplayed)
{
    HeldDispatcher held;
    ASSERT_TRUE(held.created);
    DeviceRig& rig = held.rig;
    NativeEvent& release = held.release;
    RecordStep(*rig.device, 0);
    // The hold opens only at a sleep after the closing list was given up on.
    SleepCount count{&release, &rig.errors, 0};
    rig.device->SetDispatcherSleepObserver(&OpenOnceARoundRanOut, &count);
    rig.device->Present(nullptr);
    rig.device->SetDispatcherSleepObserver(nullptr, nullptr);
    EXPECT_EQ(rig.device->GetDispatcher()->abandonedLists, 1u);
    EXPECT_EQ(g_stepsReplayed.load(), 1) << "the present returned while the held job still ran";
    EXPECT_EQ(rig.device->GetJobsReplayed(), rig.device->GetJobsQueued());
    // The next frame goes on as usual.
    release.Set();
    RecordStep(*rig.device, 1);
    rig.device->Present(nullptr);
    EXPECT_EQ(g_stepsReplayed.load(), 2);
}

TEST(Dispatcher, ExecutingUpToWhatIsExecutedDoesNothing)
{
    DeviceRig rig;
    ASSERT_TRUE(rig.device->CreateDisplayLists(SmallDesc(), 4));
    RecordStep(*rig.device, 0);
    const uint64_t token = rig.device->IssueFence();
    ASSERT_TRUE(rig.device->WaitFence(token));
    const uint64_t calls = rig.Log().Entries().size();
    rig.device->ExecuteFrameCommandLists(0, false, nullptr);
    rig.device->ExecuteFrameCommandLists(FenceTokenPosition(token) + 1, false, nullptr);
    EXPECT_EQ(rig.Log().Entries().size(), calls);
}

TEST(Dispatcher, ImmediateModeReplaysOnTheImmediateContextAndFencesThroughListMarkers)
{
    DeviceRig rig;
    S_CONTEXT_DESC desc = SmallDesc();
    desc.immediateMode = true;
    ASSERT_TRUE(rig.device->CreateDisplayLists(desc, 4));
    EXPECT_EQ(rig.device->GetRecordingContext()->GetHostContext(), rig.hostContext.Get());
    for (uint32_t step = 0; step < 10; ++step)
        RecordStep(*rig.device, step);
    const uint64_t token = rig.device->IssueFence();
    ASSERT_NE(token, 0u);
    EXPECT_EQ(FenceTokenPosition(token), 0u);
    EXPECT_TRUE(rig.device->WaitFence(token));
    EXPECT_EQ(ImmediateSteps(rig), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -1}));
    EndFrame(*rig.device, 1);
    // No command list was made: every job went straight to the immediate context.
    EXPECT_EQ(rig.Calls(Call::ExecuteCommandList), 0u);
    EXPECT_TRUE(rig.errors.codes.empty());
}

}  // namespace
