#include "qmgl/device/display_list/display_list_context.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "display_list_test_rig.h"
#include "host/gpu/result.h"
#include "qmgl/device/display_list/display_list_opcodes.h"

namespace {

using namespace qmgl;
using devicetest::Dispatcher;
using devicetest::ListRig;
using devicetest::SmallListDesc;

// A two-word state command (DL_SET_CLIP_PLANE_MASK).
void RecordState(CDisplayListContext& list, uint32_t value)
{
    uint32_t* words = list.ReserveCommand(2);
    ASSERT_NE(words, nullptr);
    words[0] = MakeCommand(DL_SET_CLIP_PLANE_MASK, 0);
    words[1] = value;
}

// A three-vertex draw.
void RecordDraw(CDisplayListContext& list)
{
    uint32_t* words = list.ReserveCommand(3);
    ASSERT_NE(words, nullptr);
    words[0] = MakeCommand(DL_DRAW, qmgl::kTopologyTriangleList);
    words[1] = 0;
    words[2] = 3;
    list.CountDrawCommand();
}

TEST(DisplayListSubmit, EmptySegmentsAndEmptyCommandListsQueueNothing)
{
    ListRig rig(SmallListDesc(4096, 256));
    CGraphicsDevice& list = rig.List();
    list.SubmitDisplayList(false);
    list.SubmitDisplayList(true);  // nothing in the list at all
    EXPECT_EQ(list.GetJobsQueued(), 0u);

    RecordState(list, 1);
    list.SubmitDisplayList(false);
    EXPECT_EQ(list.GetJobsQueued(), 1u);
    list.SubmitDisplayList(false);
    EXPECT_EQ(list.GetJobsQueued(), 1u);

    // An open command list with earlier segments is finished by an empty job.
    list.SubmitDisplayList(true);
    ASSERT_EQ(list.GetJobsQueued(), 2u);
    S_DL_JOB first{};
    S_DL_JOB second{};
    ASSERT_TRUE(list.TakeDisplayListJob(&first));
    ASSERT_TRUE(list.TakeDisplayListJob(&second));
    EXPECT_EQ(first.fenceSlot, nullptr);
    EXPECT_EQ(first.end - first.begin, 2);
    EXPECT_EQ(second.begin, second.end);
    ASSERT_NE(second.fenceSlot, nullptr);
    EXPECT_EQ(list.GetFenceCount(), 1u);
    EXPECT_EQ(list.GetFenceEntries()[0].kind, kFenceCommandList);

    // The next command list starts with its list-start command; a fenced
    // submission with nothing else in it makes no empty command list.
    EXPECT_EQ(*list.GetSegmentStart(), static_cast<uint32_t>(DL_LIST_START));
    list.SubmitDisplayList(true);
    EXPECT_EQ(list.GetJobsQueued(), 2u);
    EXPECT_EQ(list.GetFenceCount(), 1u);
    EXPECT_EQ(list.GetCommandListCount(), 1u);
}

TEST(DisplayListSubmit, JobsAreTakenInQueueOrderAcrossTheRingEnd)
{
    ListRig rig(SmallListDesc(4096, 256));
    CGraphicsDevice& list = rig.List();
    uint32_t next = 0;
    auto queue = [&](uint32_t count) {
        for (uint32_t n = 0; n < count; ++n) {
            RecordState(list, next++);
            list.SubmitDisplayList(false);
        }
    };
    // Each job holds one state command whose value is its queue number.
    uint32_t expected = 0;
    auto take = [&](uint32_t capacity, uint32_t count) {
        S_DL_JOB jobs[16] = {};
        ASSERT_EQ(list.TakeDisplayListJobs(jobs, capacity), count) << "capacity " << capacity;
        for (uint32_t n = 0; n < count; ++n, ++expected) {
            ASSERT_EQ(jobs[n].end - jobs[n].begin, 2);
            EXPECT_EQ(jobs[n].begin[1], expected);
        }
    };
    queue(6);
    take(4, 4);
    take(8, 2);
    take(8, 0);
    // Ring of 8: these five use slots 6, 7, 0, 1 and 2.
    queue(5);
    take(16, 5);
    queue(1);
    S_DL_JOB single{};
    ASSERT_TRUE(list.TakeDisplayListJob(&single));
    EXPECT_EQ(single.begin[1], 11u);
    EXPECT_FALSE(list.TakeDisplayListJob(&single));
    EXPECT_EQ(list.TakeDisplayListJobs(nullptr, 4), 0u);
    EXPECT_EQ(list.GetJobsWaiting(), 0u);
}

TEST(DisplayListSubmit, DrawCountdownHandsOverTheSegment)
{
    ListRig rig(SmallListDesc(4096, 256));
    CGraphicsDevice& list = rig.List();
    for (int n = 0; n < 3; ++n)
        RecordDraw(list);
    EXPECT_EQ(list.GetJobsQueued(), 0u);
    EXPECT_EQ(list.GetDrawCountdown(), 1);
    RecordDraw(list);
    EXPECT_EQ(list.GetJobsQueued(), 1u);
    EXPECT_EQ(list.GetDrawCountdown(), 4);
    EXPECT_EQ(rig.Drain(), 1);
    EXPECT_EQ(rig.RecordingLog().Count(host::gpu::Call::Draw), 4u);
}

TEST(DisplayListSubmit, WrapWaitsForTheDispatcherAndRestartsAtTheBufferStart)
{
    // 64 words, wrap threshold 32 words.
    ListRig rig(SmallListDesc(256, 128));
    CGraphicsDevice& list = rig.List();
    Dispatcher dispatcher(list);
    for (int n = 0; n < 20; ++n)
        RecordState(list, static_cast<uint32_t>(n));  // 40 words
    const uint32_t* wrapAt = list.GetWritePosition();
    list.SubmitDisplayList(false);
    dispatcher.WaitFor(1);
    EXPECT_EQ(list.GetWrapCount(), 1u);
    // The wrap ends a command list; the next one begins at the buffer start.
    EXPECT_EQ(list.GetWritePosition(), list.GetDisplayListBuffer() + 1);
    EXPECT_EQ(list.GetDisplayListBuffer()[0], static_cast<uint32_t>(DL_LIST_START));
    EXPECT_EQ(wrapAt[0], static_cast<uint32_t>(DL_WRAP));
    EXPECT_EQ(wrapAt[1], kWrapSentinelPassed);
    const auto jobs = dispatcher.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_NE(jobs[0].fenceSlot, nullptr);
    EXPECT_EQ(jobs[0].end, wrapAt + 2);
}

TEST(DisplayListSubmit, LargeRecordWrapsBeforeItIsWritten)
{
    // A record bigger than what is left before the buffer end wraps at once,
    // without waiting for a submission.
    ListRig rig(SmallListDesc(256, 16));
    CGraphicsDevice& list = rig.List();
    Dispatcher dispatcher(list);
    for (int n = 0; n < 20; ++n)
        RecordState(list, static_cast<uint32_t>(n));
    uint32_t* big = list.ReserveCommand(40);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(list.GetWrapCount(), 1u);
    EXPECT_EQ(big, list.GetDisplayListBuffer() + 1);  // behind the list start
    // Never room for a record longer than the buffer.
    EXPECT_EQ(list.ReserveCommand(64), nullptr);
}

TEST(DisplayListMarkers, TokensPassWhenReplayedOrFromEarlierLists)
{
    ListRig rig(SmallListDesc(4096, 256));
    CGraphicsDevice& list = rig.List();
    EXPECT_TRUE(list.IsListMarkerPassed(0));
    RecordState(list, 5);
    const uint32_t token = list.PlaceListMarker();
    ASSERT_NE(token, 0u);
    EXPECT_EQ(token >> 28, list.GetGeneration() & 15);
    EXPECT_EQ(token & 0x0FFFFFFF, 3u);  // the sentinel's word index
    EXPECT_FALSE(list.IsListMarkerPassed(token));
    list.SubmitDisplayList(false);
    EXPECT_FALSE(list.IsListMarkerPassed(token));
    EXPECT_EQ(rig.Drain(), 1);
    EXPECT_TRUE(list.IsListMarkerPassed(token));

    const uint32_t pending = list.PlaceListMarker();
    EXPECT_FALSE(list.IsListMarkerPassed(pending));
    list.BeginDisplayList(0);  // a new generation: the old list is finished
    EXPECT_TRUE(list.IsListMarkerPassed(pending));
}

TEST(DisplayListFences, FullFenceListKeepsItsLastEntryForTheClosingSubmission)
{
    S_CONTEXT_DESC desc = SmallListDesc(4096, 256);
    desc.fenceListCapacity = 3;
    ListRig rig(desc);
    CGraphicsDevice& list = rig.List();
    EXPECT_TRUE(list.AppendFence(kFenceMarkerEnd, 0));
    EXPECT_TRUE(list.AppendFence(kFenceMarkerEnd, 0));
    EXPECT_FALSE(list.AppendFence(kFenceTimestamp, 0));
    // A fenced submission within the frame leaves the last entry alone and
    // keeps its command list open instead of writing past the list ...
    RecordState(list, 1);
    list.SubmitDisplayList(true);
    EXPECT_EQ(list.GetFenceCount(), 2u);
    // ... which the frame's closing submission ends with that entry.
    RecordState(list, 2);
    list.SubmitClosingDisplayList();
    EXPECT_EQ(list.GetFenceCount(), 3u);
    S_DL_JOB job;
    ASSERT_TRUE(list.TakeDisplayListJob(&job));
    EXPECT_EQ(job.fenceSlot, nullptr);
    ASSERT_TRUE(list.TakeDisplayListJob(&job));
    EXPECT_NE(job.fenceSlot, nullptr);
    EXPECT_EQ(list.GetFenceCount(), 3u);
    list.SubmitClosingDisplayList();  // full: nothing more is appended
    EXPECT_EQ(list.GetFenceCount(), 3u);
}

TEST(DisplayListStorage, BadSizesAreRefused)
{
    devicetest::DeviceRig rig;
    struct Case {
        const char* name;
        int32_t size, threshold, reload, ring, fences;
    } cases[] = {
        {"tiny buffer", 16, 4, 32, 8, 8},
        {"unaligned size", 4098, 256, 32, 8, 8},
        {"threshold past the buffer", 4096, 4096, 32, 8, 8},
        {"no countdown", 4096, 256, 0, 8, 8},
        {"no ring", 4096, 256, 32, 0, 8},
        {"no fence list", 4096, 256, 32, 8, 0},
    };
    for (const Case& c : cases) {
        S_CONTEXT_DESC desc;
        desc.displayListSize = c.size;
        desc.wrapThreshold = c.threshold;
        desc.drawCountdownReload = c.reload;
        desc.jobRingEntries = c.ring;
        desc.fenceListCapacity = c.fences;
        EXPECT_FALSE(rig.device->CreateDisplayListStorage(rig.device->GetDeviceAllocator(), desc)) << c.name;
        EXPECT_EQ(rig.device->ReserveCommand(1), nullptr) << c.name;
    }
    // Storage without a context to replay on records nothing.
    ASSERT_TRUE(rig.device->CreateDisplayListStorage(rig.device->GetDeviceAllocator(), SmallListDesc(4096, 256)));
    rig.device->BeginDisplayList(0);
    EXPECT_EQ(rig.device->ReserveCommand(1), nullptr);
    rig.device->SubmitDisplayList(true);
    EXPECT_EQ(rig.device->GetJobsQueued(), 0u);
    rig.device->ReleaseDisplayListStorage();
}

}  // namespace

namespace {

TEST(DisplayListSubmit, MalformedSegmentIsFoundAndItsWrapStillPassed)
{
    // 64 words, wrap threshold 32 words: the submission wraps.
    ListRig rig(SmallListDesc(256, 128));
    CGraphicsDevice& list = rig.List();
    Dispatcher dispatcher(list);
    for (int n = 0; n < 18; ++n)
        RecordState(list, static_cast<uint32_t>(n));
    uint32_t* bad = list.ReserveCommand(1);
    ASSERT_NE(bad, nullptr);
    bad[0] = MakeCommand(200, 0);  // no such opcode
    list.SubmitDisplayList(false);  // returns only once the dispatcher passed the wrap
    dispatcher.WaitFor(1);
    EXPECT_EQ(list.GetWrapCount(), 1u);
#if defined(QM_CHECKED)
    EXPECT_EQ(list.GetMalformedSegmentCount(), 1u);
#endif
}

}  // namespace

namespace {

TEST(DisplayListBegin, RecordingContextTakesTheRecordedRenderState)
{
    ListRig rig(SmallListDesc(4096, 256));
    CGraphicsDevice& device = rig.List();
    device.SetCullMode(1);
    device.SetFillMode(2);
    device.SetTargetBlendFunction(3, MakeBlendFunction(0, 0, 4, 4, 5, 5));
    device.SetAlphaFunction(kCompareGreater, 64);
    device.SetAlphaTestEnable(true);
    const uint32_t generation = device.GetGeneration();
    device.BeginDisplayList(0);
    EXPECT_EQ(device.GetGeneration(), generation + 1);
    EXPECT_EQ(rig.recording->GetRasterizerKey(), device.GetRasterizerKey());
    EXPECT_EQ(rig.recording->GetBlendKey(), device.GetBlendKey());
    EXPECT_EQ(rig.recording->GetBlendExtension()[2], MakeBlendFunction(0, 0, 4, 4, 5, 5));
    EXPECT_EQ(rig.recording->GetAlphaThreshold(), device.GetAlphaThreshold());
    EXPECT_EQ(device.GetFenceCount(), 0u);
    EXPECT_EQ(device.GetWritePosition(), device.GetDisplayListBuffer());
    EXPECT_EQ(rig.recording->GetQueryFrame(), (device.GetQueryFrame() + 1) % 4);
}

}  // namespace

namespace {

// A ring of 8 jobs filled by submissions that nobody takes.
void FillRing(CGraphicsDevice& list)
{
    for (uint32_t n = 0; n < 8; ++n) {
        RecordState(list, n);
        list.SubmitDisplayList(false);
    }
    ASSERT_EQ(list.GetJobsQueued(), 8u);
}

}  // namespace

TEST(DisplayListSubmit, FullRingWithAStoppedDispatcherGivesUpAtOnceAndKeepsTheSegment)
{
    ListRig rig(SmallListDesc(4096, 256));
    CGraphicsDevice& list = rig.List();
    std::atomic<bool> running{false};
    list.SetDispatcherRunning(&running);
    FillRing(list);
    RecordState(list, 100);
    const uint32_t* segment = list.GetSegmentStart();
    list.SubmitDisplayList(true);
    EXPECT_EQ(list.GetStalledSubmissions(), 1u);
    EXPECT_EQ(list.GetRingFullWaits(), 1u);
    EXPECT_EQ(rig.rig.errors.codes, std::vector<int32_t>{host::gpu::kErrorWasStillDrawing});
    // Nothing was handed over or lost: the segment is still the open one.
    EXPECT_EQ(list.GetJobsQueued(), 8u);
    EXPECT_EQ(list.GetSegmentStart(), segment);
    EXPECT_EQ(list.GetFenceCount(), 0u);
    // Once jobs are taken, the next submission hands it over.
    EXPECT_EQ(rig.Drain(), 8);
    list.SubmitDisplayList(true);
    EXPECT_EQ(list.GetJobsQueued(), 9u);
    EXPECT_EQ(rig.Drain(), 1);
    EXPECT_EQ(list.GetFenceCount(), 1u);
    list.SetDispatcherRunning(nullptr);
}

TEST(DisplayListSubmit, WrapNotPassedByAStoppedDispatcherDropsRecordsUntilItIs)
{
    // 64 words, wrap threshold 32 words.
    ListRig rig(SmallListDesc(256, 128));
    CGraphicsDevice& list = rig.List();
    std::atomic<bool> running{false};
    list.SetDispatcherRunning(&running);
    for (uint32_t n = 0; n < 20; ++n)
        RecordState(list, n);
    list.SubmitDisplayList(false);  // wraps: the job waits to be replayed
    EXPECT_EQ(list.GetStalledSubmissions(), 1u);
    EXPECT_EQ(list.GetWrapCount(), 0u);
    // The buffer start may still be read: nothing is written over it.
    const uint32_t* write = list.GetWritePosition();
    EXPECT_EQ(list.ReserveCommand(2), nullptr);
    EXPECT_EQ(list.GetWritePosition(), write);
    EXPECT_EQ(list.GetDroppedCommands(), 1u);
    // The replay passes the wrap; recording goes on at the buffer start.
    EXPECT_EQ(rig.Drain(), 1);
    uint32_t* words = list.ReserveCommand(2);
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words, list.GetDisplayListBuffer() + 1);
    EXPECT_EQ(list.GetDisplayListBuffer()[0], static_cast<uint32_t>(DL_LIST_START));
    EXPECT_EQ(list.GetWrapCount(), 1u);
    words[0] = MakeCommand(DL_SET_CLIP_PLANE_MASK, 0);
    words[1] = 0;
    list.SetDispatcherRunning(nullptr);
}

TEST(DisplayListSubmit, DrawCountdownRetriesAfterAStalledSubmission)
{
    ListRig rig(SmallListDesc(4096, 256));
    CGraphicsDevice& list = rig.List();
    std::atomic<bool> running{false};
    list.SetDispatcherRunning(&running);
    FillRing(list);
    for (int n = 0; n < 4; ++n)
        RecordDraw(list);
    EXPECT_EQ(list.GetStalledSubmissions(), 1u);
    EXPECT_EQ(list.GetDrawCountdown(), 4);
    EXPECT_EQ(rig.Drain(), 8);
    for (int n = 0; n < 4; ++n)
        RecordDraw(list);
    EXPECT_EQ(list.GetJobsQueued(), 9u);
    EXPECT_EQ(rig.Drain(), 1);
    EXPECT_EQ(rig.RecordingLog().Count(host::gpu::Call::Draw), 8u);
    list.SetDispatcherRunning(nullptr);
}
