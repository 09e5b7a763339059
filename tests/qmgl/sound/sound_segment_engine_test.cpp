// The segment stream engine: creation limits, the queue's end points and
// fades, the pool's borrowing rule, the timing rules of the thread cycle on a
// scripted clock, and a shutdown that cannot hang.
#include "qmgl/sound/sound_segment_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/audio/device_system.h"
#include "host/os/clock.h"
#include "host/os/file/virtual_drive.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_player.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"

namespace qmgl {
namespace {

class SegmentEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        host::os::SetScriptedClock(true, 1000);
        contextBlock.resize(1u << 22);
        S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = kFileSystemHddThread;
        params.fileSystem.fileCount = 16;
        params.fileSystem.mountCount = 1;
        context = CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        ASSERT_NE(context, nullptr);
        char folder[4096] = {};
        ASSERT_TRUE(host::os::HostToVirtualPath(temp.Path().c_str(), folder, sizeof(folder)));
        ASSERT_EQ(context->GetFileSystem()->Mount(folder, "RES:"), 0);
        temp.Write("segments.bin", std::string(4096, 'x'));
        ASSERT_EQ(parent.Open("RES:segments.bin", nullptr), qmsl::kStrFileOk);
        device = CSoundDeviceResource::CreateSoundDevice(0, QmslSoundDeviceDesc{}, nullptr);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override
    {
        if (engine != nullptr)
            CSafeResource::Release(engine);
        parent.Close(nullptr);
        if (device != nullptr)
            CSafeResource::Release(device);
        if (context != nullptr)
            CSafeResource::Release(context);
        host::os::SetScriptedClock(false);
    }
    CSoundATStreamEngine* Make(int32_t players = 2, bool manual = true)
    {
        SoundATStreamEngineDesc desc;
        desc.device = device;
        desc.playerCount = players;
        desc.manualCycles = manual;
        return CSoundATStreamEngine::Create(desc, nullptr);
    }
    // A looping segment with `startMs` already played: 1000 samples/s, loop
    // from sample `loopStart` for `loopLength` samples.
    uint32_t Looping(uint32_t options, int32_t startMs, uint32_t loopStart, uint32_t loopLength,
                     uint32_t previousFadeOut = 0, uint32_t previousEnd = 0)
    {
        return engine->EnqueueSegment(options, Handle(), 0, 1024, nullptr, 0, startMs, 1000,
                                      loopStart, loopLength, 0, previousFadeOut, previousEnd,
                                      0, 7);
    }
    uint64_t Handle() { return parent.GetAsyncHandle(); }

    testsupport::TempDirectory temp;
    std::vector<uint8_t> contextBlock;
    CEngineContext* context = nullptr;
    CSoundDeviceResource* device = nullptr;
    CSoundStreamFile parent;
    CSoundATStreamEngine* engine = nullptr;
};

TEST_F(SegmentEngineTest, PlayerCountOutsideTwoToFourFailsCreation)
{
    for (int32_t count : {0, 1, 5}) {
        EXPECT_EQ(Make(count), nullptr) << count;
    }
    for (int32_t count : {2, 4}) {
        CSoundATStreamEngine* made = Make(count);
        ASSERT_NE(made, nullptr) << count;
        EXPECT_EQ(made->GetPlayerCount(), count);
        EXPECT_TRUE(made->IsIdle());
        EXPECT_TRUE(made->CanEnqueue());
        CSafeResource::Release(made);
    }
}

TEST_F(SegmentEngineTest, LeadTimeBelowOneHundredIsRefused)
{
    engine = Make();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->GetLeadTime(), 1000);
    EXPECT_FALSE(engine->SetLeadTime(99));
    EXPECT_EQ(engine->GetLeadTime(), 1000);
    EXPECT_TRUE(engine->SetLeadTime(100));
    EXPECT_EQ(engine->GetLeadTime(), 100);
}

TEST_F(SegmentEngineTest, NoPlayerIsLentWhileASegmentIsQueuedAndNoSegmentWhileLent)
{
    engine = Make();
    ASSERT_NE(engine, nullptr);
    const uint32_t id = engine->Enqueue(Handle(), 0, 512, 0, 1000, 0, 42);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(engine->GetUserWord(id), 42);
    EXPECT_EQ(engine->AcquirePlayer(), nullptr);
    EXPECT_TRUE(engine->RemoveRequest(id, 0));
    EXPECT_FALSE(engine->HasRequest(id));

    qmsl::CQmslStreamPlayer* lent = engine->AcquirePlayer();
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(engine->Enqueue(Handle(), 0, 512, 0, 1000, 0, 0), 0u);
    EXPECT_EQ(engine->GetRequestElapsed(id), -1);
    EXPECT_FALSE(engine->IsIdle());
    engine->ReleasePlayer(false, nullptr);
    EXPECT_TRUE(engine->IsIdle());
    EXPECT_NE(engine->Enqueue(Handle(), 0, 512, 0, 1000, 0, 0), 0u);
}

TEST_F(SegmentEngineTest, AtMostPlayerCountSegmentsAndBadRangesAreRefused)
{
    engine = Make(2);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->Enqueue(12345, 0, 512, 0, 1000, 0, 0), 0u);  // no such handle
    const uint32_t a = engine->Enqueue(Handle(), 0, 512, 0, 1000, 0, 0);
    const uint32_t b = engine->Enqueue(Handle(), 512, 512, 0, 1000, 0, 0);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_FALSE(engine->CanEnqueue());
    EXPECT_EQ(engine->Enqueue(Handle(), 0, 512, 0, 1000, 0, 0), 0u);
    engine->StopAll();
    EXPECT_TRUE(engine->IsIdle());
    EXPECT_TRUE(engine->CanEnqueue());
}

TEST_F(SegmentEngineTest, SuccessorEndingBeforeALoopingTailsPositionMovesTheEndOneLoopLater)
{
    engine = Make();
    ASSERT_NE(engine, nullptr);
    // 5 s in, looping samples 1000..4000 (at 1000 samples/s: the loop ends at 4 s).
    const uint32_t tail = Looping(0, 5000, 1000, 3000);
    ASSERT_NE(tail, 0u);
    // Option 0x30 keeps the fade-out offset 0, so the fade-out point is the end point.
    const uint32_t next = Looping(0x30, 0, 0, 0, 250, 2000);
    ASSERT_NE(next, 0u);
    uint32_t at = 0, fade = 0;
    int32_t curve = 0;
    ASSERT_TRUE(engine->GetFadeOut(tail, &at, &fade, &curve));
    EXPECT_EQ(at, 2000u + 4000u);
    EXPECT_EQ(fade, 250u);
    EXPECT_EQ(curve, 1);
    EXPECT_FALSE(engine->GetFadeOut(next, &at, &fade, &curve));
    EXPECT_EQ(curve, -1);
}

TEST_F(SegmentEngineTest, PredecessorEndPointsAndFadeOutOffsets)
{
    struct Case {
        uint32_t options;
        uint32_t previousEnd;
        uint32_t expectedAt;
        int32_t expectedCurve;
    };
    // The successor has a pre-roll of 100 ms (startOrPreRoll -100) and a
    // fade-in of 50 ms; the predecessor fades out over 300 ms and has
    // played 1500 ms.
    const Case cases[] = {
        {0x00, 3000, 3000 + 4 - 100, 1},             // just before the pre-roll
        {0x10, 3000, 3000 + 50 - 100 - 300, 1},      // by the successor's fade-in
        {0x20 | 0x200, 3000, 3000 - 100 - 300, 3},   // square curve
        {0x30 | 0x100, 3000, 3000, 2},               // sine curve
        {0x31, 3000, 1500 + 3000, 1},                // end relative to the elapsed time
        {0x20, 200, 0, 1},                           // an offset longer than the end is cut
    };
    for (const Case& c : cases) {
        engine = Make();
        ASSERT_NE(engine, nullptr);
        const uint32_t p = Looping(0, 1500, 0, 0);
        const uint32_t s = engine->EnqueueSegment(c.options, Handle(), 0, 1024, nullptr, 0, -100,
                                                  1000, 0, 0, 50, 300, c.previousEnd, 0, 0);
        ASSERT_NE(s, 0u);
        uint32_t at = 0, fade = 0;
        int32_t curve = 0;
        ASSERT_TRUE(engine->GetFadeOut(p, &at, &fade, &curve)) << c.options;
        EXPECT_EQ(at, c.expectedAt) << c.options;
        EXPECT_EQ(fade, 300u);
        EXPECT_EQ(curve, c.expectedCurve) << c.options;
        uint32_t start = 0;
        ASSERT_TRUE(engine->GetFadeIn(s, &start, &fade, &curve));
        EXPECT_EQ(fade, 50u);
        CSafeResource::Release(engine);
        engine = nullptr;
    }
}

TEST(SegmentTiming, ElapsedTimeRunsAtTwoToThePitch)
{
    struct Case {
        float pitch;
        uint32_t step;
        uint32_t steps;
        uint32_t elapsed;
    };
    const Case cases[] = {
        {0.0f, 7, 10, 70},
        {1.0f, 1, 100, 200},   // 2 ms of elapsed time per real millisecond
        {-1.0f, 1, 100, 50},   // the half millisecond carries over
        {-1.0f, 3, 10, 15},
    };
    for (const Case& c : cases) {
        uint32_t elapsed = 0;
        uint32_t startTick = 0xFFFFFF00u;  // across the wrap of the tick count
        uint32_t now = startTick;
        for (uint32_t i = 0; i < c.steps; ++i) {
            now += c.step;
            AdvanceSegmentClock(&elapsed, &startTick, now, c.pitch);
        }
        EXPECT_EQ(elapsed, c.elapsed) << c.pitch << " " << c.step;
    }
}

TEST(SegmentTiming, AWaitingSegmentIsReleasedFourteenMillisecondsEarly)
{
    // Predecessor ends at 1000 ms; the successor's pre-roll is 100 ms.
    const uint32_t preRoll = 100;
    uint32_t releasedAt = 0;
    for (uint32_t elapsed = 0; elapsed <= 1000; ++elapsed) {
        if (SegmentReleaseRemaining(1000, elapsed, 0.0f) <= preRoll) {
            releasedAt = elapsed;
            break;
        }
    }
    EXPECT_EQ(releasedAt, 1000u - preRoll - kSegmentReleaseLeadMs);
    // At pitch 1 the lead covers 28 ms of segment time (14 real ms).
    EXPECT_EQ(SegmentReleaseRemaining(1000, 500, 1.0f), 500u - 28u);
    EXPECT_EQ(SegmentReleaseRemaining(1000, 990, 0.0f), 0u);
    EXPECT_EQ(SegmentReleaseRemaining(1000, 1200, 0.0f), 0u);
}

TEST(SegmentTiming, LoopPositions)
{
    uint32_t count = 0;
    // A tail wraps into the loop and counts the passes.
    EXPECT_EQ(SegmentLoopPosition(9500, 1000, 3000, true, &count), 1000u + 8500u % 3000u);
    EXPECT_EQ(count, 2u);
    // With a successor the count is frozen: the segment plays past its loop end.
    EXPECT_EQ(SegmentLoopPosition(9500 + 3000, 1000, 3000, false, &count), 12500u - 6000u);
    EXPECT_EQ(count, 2u);
    // Before the loop start nothing changes.
    EXPECT_EQ(SegmentLoopPosition(900, 1000, 3000, true, &count), 900u);
    // A loop of length 0 never wraps (and never divides by it).
    count = 5;
    EXPECT_EQ(SegmentLoopPosition(9500, 1000, 0, true, &count), 9500u);
    EXPECT_EQ(SegmentLoopPosition(9500, 1000, 0, false, &count), 9500u);
    EXPECT_EQ(count, 5u);
}

TEST_F(SegmentEngineTest, LoopWithoutLengthCanBeSetAndCyclesRun)
{
    engine = Make();
    ASSERT_NE(engine, nullptr);
    const uint32_t id = Looping(0, 0, 0, 0);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(engine->SetLoop(id, true));
    EXPECT_TRUE(engine->SetTailLoop(true));
    for (int i = 0; i < 20; ++i) {
        host::os::AdvanceScriptedClock(3);
        engine->RunCycle();
    }
    EXPECT_TRUE(engine->HasRequest(id));
    EXPECT_FALSE(engine->SetLoop(id + 100, true));
}

TEST_F(SegmentEngineTest, ShutdownWithPlayingSegmentsReturnsWithTheThreadRunning)
{
    // The audio device runs no passes here, so a stopped player may never
    // report silence: the exit drain must give up on it after its bound.
    engine = Make(3, false);
    ASSERT_NE(engine, nullptr);
    ASSERT_NE(engine->Enqueue(Handle(), 0, 1024, 0, 100000, 0, 0), 0u);
    ASSERT_NE(engine->Enqueue(Handle(), 1024, 1024, 0, 100000, 0, 0), 0u);
    host::os::Sleep(30);
    const int64_t before = host::os::MonotonicMilliseconds();
    CSafeResource::Release(engine);
    engine = nullptr;
    EXPECT_LT(host::os::MonotonicMilliseconds() - before, 10000);
}


TEST_F(SegmentEngineTest, ReplaceNeedsTimeOnThePredecessorAndDropsLaterSegments)
{
    engine = Make(4);
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->SetLeadTime(100));
    // The head has 1000 ms to go; the second may be replaced while 100 ms of
    // pre-roll plus the lead time fit into it.
    const uint32_t head = engine->Enqueue(Handle(), 0, 512, 0, 1000, 0, 1);
    const uint32_t second = engine->Enqueue(Handle(), 512, 512, 0, 1000, 0, 2);
    const uint32_t third = engine->Enqueue(Handle(), 1024, 512, 0, 1000, 0, 3);
    ASSERT_NE(third, 0u);
    EXPECT_FALSE(engine->ReplaceRequest(second, Handle(), 0, 512, 901, 500, 0, 9));
    EXPECT_TRUE(engine->HasRequest(third));
    EXPECT_TRUE(engine->ReplaceRequest(second, Handle(), 2048, 512, 900, 500, 0, 9));
    EXPECT_EQ(engine->GetUserWord(second), 9);
    EXPECT_FALSE(engine->HasRequest(third));
    EXPECT_TRUE(engine->HasRequest(head));
    EXPECT_FALSE(engine->ReplaceRequest(third, Handle(), 0, 512, 0, 500, 0, 0));
}

TEST_F(SegmentEngineTest, PoolWideSuspendFaderPartsAndGetters)
{
    engine = Make(2);
    ASSERT_NE(engine, nullptr);
    qmsl::CQmslStreamPlayer* lent = engine->AcquirePlayer();
    ASSERT_NE(lent, nullptr);
    engine->SuspendAll();
    engine->SuspendAll();
    EXPECT_EQ(lent->SuspendCount(), 2u);
    engine->UnsuspendAll();
    EXPECT_EQ(lent->SuspendCount(), 1u);
    engine->UnsuspendAll();
    EXPECT_EQ(lent->SuspendCount(), 0u);

    engine->SetFaderAll(0.25f, 300);
    qmsl::StreamCommand pending = lent->PendingCommand();
    EXPECT_NE(pending.flags & qmsl::kCommandFader, 0u);
    EXPECT_EQ(pending.fader, 0.25f);
    EXPECT_EQ(pending.faderFadeMs, 300u);

    const float levels[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    engine->SetAllPartVolumes(levels);
    pending = lent->PendingCommand();
    EXPECT_EQ(pending.partMask, 0x3Fu);
    for (int part = 0; part < 6; ++part)
        EXPECT_EQ(pending.partVolumes[part], levels[part]) << part;

    engine->SetEffectSend(0.5f);
    engine->SetLowPass(8000);
    engine->SetPitch(-1.0f);
    EXPECT_EQ(engine->GetEffectSend(), 0.5f);
    EXPECT_EQ(engine->GetLowPass(), 8000u);
    EXPECT_EQ(engine->GetPitch(), -1.0f);
    // The fader as player 0 reports it.
    device->Engine()->Update(0);
    qmsl::StreamCoreStatus status;
    ASSERT_EQ(lent->GetStatus(&status, nullptr), 0);
    EXPECT_EQ(engine->GetFader(), status.fader);
    engine->ReleasePlayer(false, nullptr);
}

TEST_F(SegmentEngineTest, RequestStatusWithoutAPlayerAndTheLastReleasedSegment)
{
    engine = Make(2);
    ASSERT_NE(engine, nullptr);
    const uint32_t id = engine->Enqueue(Handle(), 0, 512, 0, 1000, 0, 0);
    ASSERT_NE(id, 0u);
    qmsl::StreamCoreStatus status;
    status.volume = 5.0f;
    // Queued and not started: a waiting word, every other field 0.
    ASSERT_TRUE(engine->GetRequestStatus(id, &status));
    EXPECT_EQ(status.status, 2u | 8u);
    EXPECT_EQ(status.volume, 0.0f);
    EXPECT_FALSE(engine->GetRequestStatus(id + 1, &status));
    EXPECT_EQ(engine->GetPlayingState(), 0u);
    EXPECT_FALSE(engine->GetPlayingStatus(&status));
}

TEST_F(SegmentEngineTest, FadeOutStoppingFadesEveryStoppingPlayer)
{
    engine = Make(2);
    ASSERT_NE(engine, nullptr);
    // Both players handed back as stopping: none is left to lend.
    qmsl::CQmslStreamPlayer* first = engine->AcquirePlayer();
    ASSERT_NE(first, nullptr);
    engine->ReleasePlayer(true, nullptr);
    qmsl::CQmslStreamPlayer* second = engine->AcquirePlayer();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    engine->ReleasePlayer(true, nullptr);
    EXPECT_EQ(engine->AcquirePlayer(), nullptr);
    engine->FadeOutStopping(250);
    for (qmsl::CQmslStreamPlayer* stopping : {first, second}) {
        const qmsl::StreamCommand pending = stopping->PendingCommand();
        EXPECT_NE(pending.flags & qmsl::kCommandStop, 0u);
        EXPECT_EQ(pending.stop.fadeMs, 250u);
    }
    // Once the library has carried out the stops the players are quiet, and
    // the next cycle frees them for lending.
    device->Engine()->Update(0);
    engine->RunCycle();
    EXPECT_NE(engine->AcquirePlayer(), nullptr);
    engine->ReleasePlayer(false, nullptr);
}

}  // namespace
}  // namespace qmgl
