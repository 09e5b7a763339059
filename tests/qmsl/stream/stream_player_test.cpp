#include "qmsl/stream/stream_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "qmsl/engine/engine.h"
#include "stream_play_rig.h"

namespace qmsl {
namespace {

using qmsltest::kTestWaitMs;

struct PlayerBench {
    bool reset = (qmsltest::ResetAudio(), true);
    qmsltest::EngineRig engine;
    std::vector<std::unique_ptr<qmsltest::DecodeMemory>> memory;
    std::vector<CQmslStreamPlayer*> players;

    explicit PlayerBench(uint32_t count = 1,
                         const QmslEngineConfig& config = QmslEngineConfig{})
        : engine(config)
    {
        for (uint32_t i = 0; i < count; ++i)
            EXPECT_EQ(Add(), kQmslOk);
    }
    ~PlayerBench()
    {
        for (CQmslStreamPlayer* p : players)
            CQmslStreamPlayer::Destroy(p);
    }
    int32_t Add()
    {
        const uint32_t size = CQmslStreamPlayer::GetRequiredSize(nullptr);
        memory.push_back(std::make_unique<qmsltest::DecodeMemory>(size));
        CQmslStreamPlayer* player = nullptr;
        const int32_t result = CQmslStreamPlayer::Create(&player, engine.engine, nullptr,
                                                         memory.back()->data, size);
        if (player != nullptr)
            players.push_back(player);
        return result;
    }
    CQmslStreamPlayer& P(size_t i = 0) { return *players[i]; }
    // Hands the pending command over and waits until the core carried it out.
    void Update(size_t i = 0)
    {
        ASSERT_EQ(engine.engine->Update(256u << P(i).GetSlot()), kQmslOk);
        P(i).Core().WaitIdle(true);
    }
};

StreamPlayParams Looping()
{
    StreamPlayParams params;
    params.loopCount = -1;
    return params;
}

TEST(StreamPlayer, PlayersTakeTheEngineSlotsAndGiveThemBack)
{
    PlayerBench bench(4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(bench.P(i).GetSlot(), i);
    EXPECT_EQ(bench.Add(), kQmslAlreadyStarted);  // four slots without the eight-player flag
    CQmslStreamPlayer::Destroy(bench.players[1]);
    bench.players.erase(bench.players.begin() + 1);
    EXPECT_EQ(bench.Add(), kQmslOk);
    EXPECT_EQ(bench.players.back()->GetSlot(), 1);

    CQmslStreamPlayer* player = nullptr;
    std::vector<uint8_t> small(64);
    EXPECT_EQ(CQmslStreamPlayer::Create(&player, bench.engine.engine, nullptr, small.data(), 64),
              kQmslBadArgument);
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(CQmslStreamPlayer::Create(&player, nullptr, nullptr, small.data(), 64),
              kQmslBadArgument);
}

TEST(StreamPlayer, StopMergesWithAPendingStopByMode)
{
    struct Case {
        const char* name;
        uint32_t pendingFade;
        int32_t mode;
        uint32_t fade;
        uint32_t expected;
    };
    const Case cases[] = {
        {"mode 1 keeps the longer", 5000, 1, 2000, 5000},
        {"mode 2 takes the shorter", 5000, 2, 2000, 2000},
        {"mode 3 keeps the pending", 5000, 3, 2000, 5000},
        {"mode 3 keeps it against a longer one", 2000, 3, 5000, 2000},
        {"mode 0 replaces", 5000, 0, 2000, 2000},
        {"fade 0 always replaces", 5000, 3, 0, 0},
        {"a pending fade 0 stays", 0, 0, 2000, 0},
    };
    PlayerBench bench;
    for (const Case& c : cases) {
        CQmslStreamPlayer& player = bench.P();
        ASSERT_EQ(player.Stop({0, c.pendingFade, 1}), kQmslOk);
        ASSERT_EQ(player.Stop({c.mode, c.fade, 2}), kQmslOk) << c.name;
        EXPECT_EQ(player.PendingCommand().stop.fadeMs, c.expected) << c.name;
        bench.Update();
    }
    EXPECT_EQ(bench.P().Stop({0, 30001, 1}), kQmslBadArgument);
}

TEST(StreamPlayer, StopBeforeTheUpdateCancelsThePlayAndKeepsItsSettings)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800, true, 0));
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    ASSERT_EQ(player.SetPartVolume(1, 0.2f, 500), kQmslOk);
    const StreamPartVolume parts[] = {{1, 0.4f}, {3, 0.6f}};
    StreamPlayParams params = Looping();
    params.flags = kPlayVolumeGiven | kPlayPitchGiven | kPlaySendGiven;
    params.volume = 0.7f;
    params.pitch = -1.0f;
    params.send = 0.3f;
    params.partCount = 2;
    params.parts = parts;
    ASSERT_EQ(player.Play(&stream.file, 0, params), kQmslOk);
    EXPECT_TRUE(stream.file.IsBusy());
    ASSERT_EQ(player.Stop({1, 4000, 2}), kQmslOk);

    const StreamCommand c = player.PendingCommand();
    EXPECT_EQ(c.flags, kCommandStop | kCommandVolume | kCommandPitch | kCommandEffectSend |
                           kCommandPartVolumes);
    EXPECT_EQ(c.stop.fadeMs, 0u);
    EXPECT_EQ(c.stop.curve, 0u);
    EXPECT_FLOAT_EQ(c.volume, 0.7f);
    EXPECT_EQ(c.volumeFadeMs, 0u);
    EXPECT_FLOAT_EQ(c.pitch, -1.0f);
    EXPECT_FLOAT_EQ(c.send, 0.3f);
    EXPECT_EQ(c.partMask, (1u << 1) | (1u << 3));
    EXPECT_FLOAT_EQ(c.partVolumes[1], 0.2f);  // the pending change stays
    EXPECT_EQ(c.partFadeMs[1], 500u);
    EXPECT_FLOAT_EQ(c.partVolumes[3], 0.6f);
    EXPECT_EQ(c.partFadeMs[3], 0u);
    EXPECT_FALSE(stream.file.IsBusy());
}

TEST(StreamPlayer, ImmediateVolumeBeforePlayStartsTheStreamAtThatVolume)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800, true, 0));
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    ASSERT_EQ(player.SetVolume(0.5f, 0), kQmslOk);
    ASSERT_EQ(player.Play(&stream.file, 0, Looping()), kQmslOk);
    StreamCommand c = player.PendingCommand();
    EXPECT_EQ(c.flags, kCommandPlay);
    EXPECT_EQ(c.play.flags & kPlayVolumeGiven, kPlayVolumeGiven);
    bench.Update();
    StreamCoreStatus status;
    ASSERT_EQ(player.GetStatus(&status, nullptr), kQmslOk);
    EXPECT_FLOAT_EQ(status.volume, 0.5f);
    EXPECT_EQ(status.status & kCorePlaying, kCorePlaying);
    EXPECT_EQ(status.startFrame, 0xFFFFFFFFu);

    // With a fade the change stays pending and runs after the start.
    ASSERT_EQ(player.SetVolume(0.25f, 1000), kQmslOk);
    ASSERT_EQ(player.Play(&stream.file, 0, Looping()), kQmslOk);
    c = player.PendingCommand();
    EXPECT_EQ(c.flags, kCommandPlay | kCommandVolume);
    EXPECT_EQ(c.play.flags & kPlayVolumeGiven, 0u);
    bench.Update();
    ASSERT_EQ(player.GetStatus(&status, nullptr), kQmslOk);
    EXPECT_FLOAT_EQ(status.volume, 0.5f);
    EXPECT_EQ(status.status & kCoreVolumeFade, kCoreVolumeFade);
}

TEST(StreamPlayer, PlayDropsAMatrixAndPauseOrResumeOfTheSameFrame)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800));
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    const float values[] = {1.0f, 0.0f, 0.5f, 0.25f, 0.0f, 1.0f};
    ASSERT_EQ(player.SetOutputMatrix(2, 3, values), kQmslOk);
    StreamCommand c = player.PendingCommand();
    EXPECT_FLOAT_EQ(c.matrix[1][0], 0.5f);
    EXPECT_FLOAT_EQ(c.matrix[2][1], 1.0f);
    EXPECT_EQ(c.matrix[1][2], 0.0f);
    EXPECT_EQ(c.matrix[3][0], 0.0f);
    ASSERT_EQ(player.Pause(100), kQmslOk);
    ASSERT_EQ(player.Play(&stream.file, 0, StreamPlayParams{}), kQmslOk);
    EXPECT_EQ(player.PendingCommand().flags, kCommandPlay);
}

TEST(StreamPlayer, LoopCountOfAPendingPlayChangesOnlyThePlay)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800, true, 0));
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    ASSERT_EQ(player.SetLoopCount(2), kQmslOk);
    EXPECT_EQ(player.PendingCommand().flags, kCommandLoopCount);
    ASSERT_EQ(player.Play(&stream.file, 0, StreamPlayParams{}), kQmslOk);
    ASSERT_EQ(player.SetLoopCount(3), kQmslOk);
    const StreamCommand c = player.PendingCommand();
    EXPECT_EQ(c.flags & kCommandLoopCount, kCommandLoopCount);  // from before the play
    EXPECT_EQ(c.play.loopCount, 3);
    EXPECT_EQ(c.loopCount, 2u);
}

TEST(StreamPlayer, SuspendCounterRefusesToUnderflowOrOverflow)
{
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    EXPECT_EQ(player.Unsuspend(0), kQmslPlatformFailed);
    EXPECT_EQ(player.Suspend(), kQmslOk);
    EXPECT_EQ(player.Suspend(), kQmslOk);
    EXPECT_EQ(player.Unsuspend(0), kQmslOk);
    EXPECT_EQ(player.SuspendCount(), 1u);
    EXPECT_EQ(player.Unsuspend(kUnsuspendAll), kQmslOk);
    EXPECT_EQ(player.SuspendCount(), 0u);
    EXPECT_EQ(player.Unsuspend(kUnsuspendAll), kQmslOk);
}

TEST(StreamPlayer, FiltersAndPassCutOffs)
{
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    EXPECT_EQ(player.SetFilters(0, nullptr), kQmslOk);
    EXPECT_EQ(player.PendingCommand().flags, 0u);
    FilterParams three[3];
    EXPECT_EQ(player.SetFilters(3, three), kQmslBadArgument);
    EXPECT_EQ(player.SetFilter(2, FilterParams{}), kQmslBadArgument);
    struct Case {
        uint32_t cutoff;
        int32_t result;
        uint32_t type;
        float frequency;
    };
    const Case cases[] = {
        {10, kQmslOk, kFilterLowPassCompensated, 20.0f},
        {22000, kQmslOk, kFilterLowPassCompensated, 20000.0f},
        {1000, kQmslOk, kFilterLowPassCompensated, 1000.0f},
        {0, kQmslOk, kFilterPassThrough, 1000.0f},  // off: only the type changes
        {24001, kQmslBadArgument, kFilterPassThrough, 1000.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(player.SetLowPass(c.cutoff), c.result) << c.cutoff;
        const StreamCommand pending = player.PendingCommand();
        EXPECT_EQ(pending.filters[0].type, c.type) << c.cutoff;
        EXPECT_FLOAT_EQ(pending.filters[0].frequency, c.frequency) << c.cutoff;
        EXPECT_EQ(pending.filterMask, 1u);
    }
    ASSERT_EQ(player.SetHighPass(500), kQmslOk);
    const StreamCommand pending = player.PendingCommand();
    EXPECT_EQ(pending.filters[1].type, kFilterHighPass);
    EXPECT_FLOAT_EQ(pending.filters[1].q, 0.7071f);
    EXPECT_EQ(pending.filterMask, 3u);
    EXPECT_EQ(pending.flags, kCommandFilters);
}

TEST(StreamPlayer, SimpleAndCompactPlaysSwitchTheLowPassOffAndKeepTheRunningPitch)
{
    // The simple forms give effect send and cut-off (both 0), not the pitch:
    // the cut-off is used up switching filter slot 0 off.
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800, true, 0));
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    StreamPlayParamsCompact volumeOnly;
    volumeOnly.flags = kPlayVolumeGiven;
    volumeOnly.volume = 0.5f;
    volumeOnly.loopCount = -1;
    StreamPlayParamsCompact withPitch = volumeOnly;
    withPitch.flags |= kPlayPitchGiven;
    withPitch.pitch = 0.5f;
    struct Case {
        const char* name;
        bool pitchThisFrame;  // else the pitch reached the core an update earlier
        bool compact;
        const StreamPlayParamsCompact* params;
        uint32_t storedFlags;
        float pitch;
    };
    const Case cases[] = {
        {"simple", false, false, nullptr, kPlaySendGiven, -1.0f},
        {"simple, pitch pending", true, false, nullptr, kPlaySendGiven | kPlayPitchGiven, -1.0f},
        {"compact with a volume", false, true, &volumeOnly, kPlaySendGiven | kPlayVolumeGiven, -1.0f},
        {"compact with a pitch", false, true, &withPitch,
         kPlaySendGiven | kPlayVolumeGiven | kPlayPitchGiven, 0.5f},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(player.SetPitch(-1.0f, 0), kQmslOk);
        ASSERT_EQ(player.SetLowPass(1000), kQmslOk);
        if (!c.pitchThisFrame)
            bench.Update();
        const int32_t played = c.compact ? player.PlayCompact(&stream.file, 0, *c.params)
                                         : player.PlaySimple(&stream.file, 0, true, 0, 1);
        ASSERT_EQ(played, kQmslOk) << c.name;
        const StreamCommand pending = player.PendingCommand();
        EXPECT_EQ(pending.play.flags, c.storedFlags) << c.name;
        EXPECT_EQ(pending.flags & kCommandFilters, kCommandFilters) << c.name;
        EXPECT_EQ(pending.filterMask & 1u, 1u) << c.name;
        EXPECT_EQ(pending.filters[0].type, kFilterPassThrough) << c.name;
        bench.Update();
        StreamCoreStatus status;
        ASSERT_EQ(player.GetStatus(&status, nullptr), kQmslOk);
        EXPECT_EQ(status.status & kCorePlaying, kCorePlaying) << c.name;
        EXPECT_FLOAT_EQ(status.pitch, c.pitch) << c.name;
        ASSERT_EQ(player.Stop({0, 0, 0}), kQmslOk);
        bench.Update();
    }
}

TEST(StreamPlayer, BadArgumentsLeaveThePendingCommandAlone)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800));
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const StreamPartVolume twice[] = {{2, 0.5f}, {2, 0.6f}};
    StreamPlayParams duplicate;
    duplicate.partCount = 2;
    duplicate.parts = twice;
    StreamPlayParams loud;
    loud.flags = kPlayVolumeGiven;
    loud.volume = 1.5f;
    StreamPlayParams slowFade;
    slowFade.fadeInMs = 30001;
    const float badMatrix[] = {0.5f, 1.5f, 0.0f, 0.0f};
    struct Case {
        const char* name;
        int32_t result;
    };
    const Case cases[] = {
        {"volume above 1", player.SetVolume(1.5f, 0)},
        {"volume NaN", player.SetVolume(nan, 0)},
        {"fade too long", player.SetVolume(0.5f, 30001)},
        {"pitch below -2", player.SetPitch(-2.5f, 0)},
        {"fader NaN", player.SetFader(nan, 0)},
        {"send above 1", player.SetEffectSend(1.01f)},
        {"part 6", player.SetPartVolume(6, 0.5f, 0)},
        {"matrix of one source", player.SetOutputMatrix(1, 2, badMatrix)},
        {"matrix value above 1", player.SetOutputMatrix(2, 2, badMatrix)},
        {"pause fade too long", player.Pause(30001)},
        {"no file", player.Play(nullptr, 0, StreamPlayParams{})},
        {"a part twice", player.Play(&stream.file, 0, duplicate)},
        {"loud play", player.Play(&stream.file, 0, loud)},
        {"slow fade-in", player.Play(&stream.file, 0, slowFade)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, kQmslBadArgument) << c.name;
    EXPECT_EQ(player.PendingCommand().flags, 0u);
    EXPECT_FALSE(stream.file.IsBusy());
}

TEST(StreamPlayer, StateShowsAPendingPlayAndWhetherItStartsPaused)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(4800, true, 0));
    PlayerBench bench;
    CQmslStreamPlayer& player = bench.P();
    EXPECT_EQ(player.GetState(), 0u);
    ASSERT_EQ(player.PlaySimple(&stream.file, 0, true, 0, 1), kQmslOk);
    EXPECT_EQ(player.GetState(), 3u);
    ASSERT_EQ(player.Pause(0), kQmslOk);
    EXPECT_EQ(player.GetState(), 11u);
    bench.Update();
    EXPECT_EQ(player.GetState() & (kCorePlaying | kCorePaused), kCorePlaying | kCorePaused);
    ASSERT_EQ(player.Resume(0), kQmslOk);
    bench.Update();
    EXPECT_EQ(player.GetState() & (kCorePlaying | kCorePaused), kCorePlaying);
    ASSERT_EQ(player.Stop({0, 0, 0}), kQmslOk);
    bench.Update();
    EXPECT_EQ(player.Core().Feeder().GetStatus(nullptr, nullptr, nullptr, nullptr),
              kFeederStopped);
    StreamInfo info;
    EXPECT_EQ(CQmslStreamPlayer::ProbeStream(&stream.file, 0, &info, 0), 0);
    EXPECT_EQ(info.totalFrames, 4800u);
    EXPECT_EQ(CQmslStreamPlayer::ProbeStream(&stream.file, 0, nullptr, 0), kQmslBadArgument);
}

}  // namespace
}  // namespace qmsl
