// The segment stream player's building blocks: fades that survive a pause,
// play requests with bad part pairs, container entries and segment headers.
#include "qmgl/sound/sound_segment_player.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/audio/device_system.h"
#include "host/os/clock.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/sound/sound_device_resource.h"
#include "qmgl/sound/sound_segment_engine.h"
#include "qmgl/sound/sound_stream_resource.h"

#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_player.h"
#include "support/sound/audio_writer.h"
#include "support/sound/voice_pack_writer.h"

namespace qmgl {
namespace {

using Ramp = CSoundATStreamPlayer::FadeRamp;

TEST(SegmentPlayerRamp, AFadePausedAtSixtyPercentResumesThereAndNeedsTheRest)
{
    Ramp volume;
    volume.SetAtOnce(0.0f);
    volume.StartFade(1.0f, 1000);
    uint32_t now = 5000;
    volume.Step(now);  // the fade starts here
    now += 600;
    EXPECT_TRUE(volume.Step(now));
    EXPECT_NEAR(volume.current, 0.6f, 1e-6f);
    // Paused (fade 0) at this step: every step while paused freezes the
    // fade where it stood, however long the pause lasts.
    volume.Freeze(now);
    for (int i = 0; i < 10; ++i) {
        now += 500;
        volume.Freeze(now);
    }
    EXPECT_NEAR(volume.from, 0.6f, 1e-6f);
    EXPECT_EQ(volume.durationMs, 400u);
    // Resumed: the first step restarts the clock, the rest takes 400 ms.
    EXPECT_FALSE(volume.Step(now));
    EXPECT_NEAR(volume.current, 0.6f, 1e-6f);
    now += 200;
    volume.Step(now);
    EXPECT_NEAR(volume.current, 0.8f, 1e-6f);
    now += 199;
    volume.Step(now);
    EXPECT_TRUE(volume.Running());
    now += 1;
    volume.Step(now);
    EXPECT_FALSE(volume.Running());
    EXPECT_FLOAT_EQ(volume.current, 1.0f);
}

TEST(SegmentPlayerRamp, CurvesAndImmediateValues)
{
    struct Case {
        int32_t curve;
        float x;
        float expected;
    };
    const Case cases[] = {
        {1, 0.25f, 0.25f}, {0, 0.25f, 0.25f}, {7, 0.25f, 0.25f},  // linear and unknown
        {2, 1.0f / 3.0f, 0.5f},                                  // sine: sin(pi/6)
        {3, 0.5f, 0.25f},                                        // square
        {4, 0.5f, 0.5f},  {4, 0.0f, 0.0f}, {4, 1.0f, 1.0f},      // S-curve
    };
    for (const Case& c : cases) {
        Ramp ramp;
        ramp.curve = c.curve;
        ramp.SetCurveValue(c.x);
        EXPECT_NEAR(ramp.current, c.expected, 1e-4f) << c.curve << " " << c.x;
    }
    Ramp ramp;
    ramp.SetAtOnce(0.3f);
    ramp.StartFade(0.9f, 0);
    EXPECT_FALSE(ramp.Running());
    EXPECT_FLOAT_EQ(ramp.current, 0.9f);
    EXPECT_FALSE(ramp.Step(100));
}

TEST(SegmentPlayerPlay, PartPairsAboveFiveOrRepeatedAreRefused)
{
    struct Case {
        std::vector<uint32_t> parts;
        int32_t expected;
    };
    const Case cases[] = {
        {{}, 1},
        {{0, 1, 2, 3, 4, 5}, 1},
        {{5, 0}, 1},
        {{6}, -5},
        {{0, 2, 2}, -5},
        {{1, 0xFFFFFFFFu}, -5},
    };
    for (const Case& c : cases) {
        std::vector<qmsl::StreamPartVolume> pairs;
        for (uint32_t part : c.parts)
            pairs.push_back({part, 0.5f});
        qmsl::StreamPlayParams params;
        params.partCount = static_cast<uint32_t>(pairs.size());
        params.parts = pairs.empty() ? nullptr : pairs.data();
        EXPECT_EQ(CSoundATStreamPlayer::CheckPartPairs(params), c.expected) << c.parts.size();
    }
}

TEST(SegmentPlayerPlay, SegmentHeadersOfEitherMagicAreFoundAtTheirEntries)
{
    const std::vector<uint8_t> container = testsupport::StreamContainerEntries({
        {"", 1, {'R', 'I', 'F', 'F', 1, 2, 3}},
        {"ATSP", 3, {9, 9}},
        {"ATSL", 0, {}},
    });
    const uint32_t size = static_cast<uint32_t>(container.size());
    const bool segment[] = {false, true, true};
    for (uint32_t index = 0; index < 3; ++index) {
        uint64_t offset = 0;
        ASSERT_TRUE(CSoundATStreamPlayer::EntryHeaderOffset(container.data(), size, index, &offset));
        ASSERT_LT(offset, size);
        const uint32_t left = size - static_cast<uint32_t>(offset);
        EXPECT_EQ(CSoundATStreamPlayer::IsSegmentHeader(container.data() + offset, left),
                  segment[index])
            << index;
    }
    uint64_t offset = 0;
    EXPECT_EQ(container[36 + 7 + 15], 3);  // the "ATSP" entry's version byte
    EXPECT_FALSE(CSoundATStreamPlayer::EntryHeaderOffset(container.data(), size, 3, &offset));
    EXPECT_FALSE(CSoundATStreamPlayer::EntryHeaderOffset(container.data(), 30, 2, &offset));
    EXPECT_FALSE(CSoundATStreamPlayer::IsSegmentHeader(container.data(), 3));
}

TEST(SegmentPlayerUtility, OptionMappingAndRandomSequence)
{
    struct Case {
        uint32_t options;
        uint32_t mapped;
    };
    const Case cases[] = {
        {0x1, 0x100},     {0x3, 0x300},    {0x4, 0},         {0x10, 0x1000}, {0x20, 0x2000},
        {0x30, 0x300},    {0x1000, 0x10},  {0x3000, 0x10},   {0x2000, 0x20}, {0x10000, 0x40},
        {0x30000, 0x40},  {0x20000, 0x80}, {0x21012, 0x1090 | 0x200},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSoundATStreamPlayer::MapOptions(c.options), c.mapped) << std::hex << c.options;
    CSoundATStreamPlayer::SeedRand(1);
    const int32_t first = CSoundATStreamPlayer::Rand();
    EXPECT_EQ(first, static_cast<int32_t>(((1u * 1103515245u + 12345u) >> 16) & 0x7FFF));
    CSoundATStreamPlayer::SeedRand(1);
    EXPECT_EQ(CSoundATStreamPlayer::Rand(), first);
}

// ---- the player with its thread ----

class SegmentPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::audio::ResetAudioSystem();
        host::audio::SetManualPasses(true);
        contextBlock.resize(1u << 22);
        S_ENGINE_CONTEXT_PARAM params = CEngineContext::DefaultParams();
        context = CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        ASSERT_NE(context, nullptr);
        device = CSoundDeviceResource::CreateSoundDevice(0, QmslSoundDeviceDesc{}, nullptr);
        ASSERT_NE(device, nullptr);
        container = testsupport::StreamContainerEntries({
            {"", 1, testsupport::VoiceLine(96000, 1000)},  // 2 s
            {"ATSL", 1, std::vector<uint8_t>(64, 0)},
            {"ATSP", 2, std::vector<uint8_t>(64, 0)},
        });
        CByteArrayInputStream in;
        ASSERT_TRUE(in.Open(container.data(), 0, container.size()));
        stream = CSoundStreamResource::CreateStream(device, &in, nullptr);
        ASSERT_NE(stream, nullptr);
        SoundATStreamPlayerDesc desc;
        desc.device = device;
        player = CSoundATStreamPlayer::Create(desc, nullptr);
        ASSERT_NE(player, nullptr);
    }
    void TearDown() override
    {
        host::os::SetScriptedClock(false);
        if (player != nullptr)
            CSafeResource::Release(player);
        if (stream != nullptr)
            CSafeResource::Release(stream);
        if (device != nullptr)
            CSafeResource::Release(device);
        if (context != nullptr)
            CSafeResource::Release(context);
    }
    // Waits (real time, bounded) until the player is idle again with no play
    // still to take: a play its thread has not picked up yet reports the
    // pending bits, so an idle state read before the pass is not taken for
    // the end of it.
    bool WaitIdle()
    {
        for (int i = 0; i < 400; ++i) {
            if (player->GetState() == 0 && player->GetPlayerState() == kSegmentPlayerIdle)
                return true;
            host::os::Sleep(5);
        }
        return false;
    }

    // Waits (real time, bounded) until the library player no longer reports
    // bit 0 (playing).
    bool WaitLibraryStopped(qmsl::CQmslStreamPlayer* lent)
    {
        for (int i = 0; i < 400 && (lent->GetState() & 1u) != 0; ++i)
            host::os::Sleep(5);
        return (lent->GetState() & 1u) == 0;
    }

    // Waits (real time, bounded) until `plays` plays reached the library.
    bool WaitPlays(uint32_t plays)
    {
        for (int i = 0; i < 400 && player->PlaysStarted() < plays; ++i)
            host::os::Sleep(5);
        return player->PlaysStarted() >= plays;
    }
    // The library carries out what it was asked, then runs `passes` audio
    // passes of 10 ms.
    void Pump(uint32_t passes)
    {
        device->Engine()->Update(0);
        if (passes > 0)
            device->Engine()->AudioEngine()->RunPasses(passes);
    }
    // Pumps until the library player reports bit 0 (playing) with nothing
    // pending; false if it never does within the bound.
    bool PumpUntilPlaying(qmsl::CQmslStreamPlayer* lent)
    {
        for (int i = 0; i < 200; ++i) {
            Pump(1);
            if ((lent->GetState() & 1u) != 0 && lent->PendingCommand().flags == 0)
                return true;
            host::os::Sleep(2);
        }
        return false;
    }

    // Plays entry 0 (tag 1) until the library player lent for it plays;
    // null if it never does.
    qmsl::CQmslStreamPlayer* StartPlaying()
    {
        if (player->PlayEntry(stream, 0, qmsl::StreamPlayParams{}, 1) != 1 || !WaitPlays(1))
            return nullptr;
        qmsl::CQmslStreamPlayer* lent = player->BorrowedPlayer();
        return lent != nullptr && PumpUntilPlaying(lent) ? lent : nullptr;
    }

    std::vector<uint8_t> contextBlock;
    CEngineContext* context = nullptr;
    CSoundDeviceResource* device = nullptr;
    std::vector<uint8_t> container;
    CSoundStreamResource* stream = nullptr;
    CSoundATStreamPlayer* player = nullptr;
};

TEST_F(SegmentPlayerTest, SegmentEntriesReturnToIdleWithoutAPlay)
{
    for (uint32_t entry : {1u, 2u, 7u}) {  // "ATSL", "ATSP", no such entry
        ASSERT_EQ(player->PlayEntry(stream, entry, qmsl::StreamPlayParams{}, 10 + entry), 1);
        EXPECT_TRUE(WaitIdle()) << entry;
        EXPECT_EQ(player->PlaysStarted(), 0u) << entry;
        EXPECT_EQ(player->GetPlayTag(), static_cast<int32_t>(10 + entry));
    }
    // The engine's players are all free again.
    qmsl::CQmslStreamPlayer* lent = player->Engine()->AcquirePlayer();
    EXPECT_NE(lent, nullptr);
    player->Engine()->ReleasePlayer(false, nullptr);
}

TEST_F(SegmentPlayerTest, TheSegmentStreamTestReadsTheEntryTheLastPassSetUp)
{
    // Before any play the offset is 0: the container's own header.
    EXPECT_FALSE(player->IsSegmentStream(stream));
    EXPECT_TRUE(player->IsSegmentStream(nullptr));
    ASSERT_EQ(player->PlayEntry(stream, 1, qmsl::StreamPlayParams{}, 1), 1);  // "ATSL"
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(player->IsSegmentStream(stream));
    ASSERT_NE(StartPlaying(), nullptr);
    EXPECT_FALSE(player->IsSegmentStream(stream));
    // A file too short for 64 bytes at that offset counts as a segment.
    const std::vector<uint8_t> shortFile = testsupport::StreamContainerEntries({
        {"", 1, {1, 2, 3, 4}},
        {"", 1, {}},
        {"", 1, {}},
    });
    CByteArrayInputStream in;
    ASSERT_TRUE(in.Open(shortFile.data(), 0, shortFile.size()));
    CSoundStreamResource* small = CSoundStreamResource::CreateStream(device, &in, nullptr);
    if (small != nullptr) {
        EXPECT_TRUE(player->IsSegmentStream(small));
        CSafeResource::Release(small);
    }
    EXPECT_TRUE(player->Stop(0));
}

TEST_F(SegmentPlayerTest, AReplacedPlayHasTheLibraryStopItsPlayerBeforeItIsHandedBack)
{
    // Nobody updates the library after the new play: the player's own pass
    // has the library carry out the stop before the borrowed player goes
    // back to the engine.
    qmsl::CQmslStreamPlayer* lent = StartPlaying();
    ASSERT_NE(lent, nullptr);
    ASSERT_EQ(player->PlayEntry(stream, 1, qmsl::StreamPlayParams{}, 2), 1);  // "ATSL"
    ASSERT_TRUE(WaitIdle());
    // The stop was handed to the library player's core and carried out
    // there: the stream reads nothing more from its file.
    EXPECT_EQ(lent->PendingCommand().flags, 0u);
    EXPECT_EQ(lent->WaitIdle(false), 0);
    // The core learns from its feeder that the stream ended and clears its
    // playing bit on its own thread, a moment later.
    EXPECT_TRUE(WaitLibraryStopped(lent));
    EXPECT_EQ(player->PlaysStarted(), 1u);
    // The engine lends a player again.
    qmsl::CQmslStreamPlayer* again = player->Engine()->AcquirePlayer();
    EXPECT_NE(again, nullptr);
    player->Engine()->ReleasePlayer(false, nullptr);
}

TEST_F(SegmentPlayerTest, StartRefusesAPlayerThatAlreadyRuns)
{
    SoundATStreamPlayerDesc desc;
    desc.device = device;
    uint32_t table[2 * 4] = {};
    const CSoundATStreamEngine* engine = player->Engine();
    EXPECT_FALSE(player->Start(desc, table));
    // Nothing was replaced: the same engine and table, and it still plays.
    EXPECT_EQ(player->Engine(), engine);
    EXPECT_NE(player->Table(), table);
    EXPECT_NE(StartPlaying(), nullptr);
    EXPECT_TRUE(player->Stop(0));
}

TEST_F(SegmentPlayerTest, APlainEntryPlaysAndBadPartPairsAreRefused)
{
    qmsl::StreamPartVolume pairs[] = {{2, 0.5f}, {6, 0.5f}};
    qmsl::StreamPlayParams bad;
    bad.partCount = 2;
    bad.parts = pairs;
    EXPECT_EQ(player->PlayEntry(stream, 0, bad, 1), -5);
    EXPECT_FALSE(player->Stop(30001));
    EXPECT_FALSE(player->Pause(30001));
    ASSERT_EQ(player->PlayEntry(stream, 0, qmsl::StreamPlayParams{}, 5), 1);
    for (int i = 0; i < 400 && player->PlaysStarted() == 0; ++i)
        host::os::Sleep(5);
    EXPECT_EQ(player->PlaysStarted(), 1u);
    EXPECT_TRUE(player->SetPartVolume(2, 0.25f, 0));
    EXPECT_TRUE(player->SetPartVolume(5, 0.25f, 0));
    EXPECT_TRUE(player->Stop(0));
}

TEST_F(SegmentPlayerTest, SettingsMadeBeforeAPlayJoinIt)
{
    // The player's fades run on the tick count: held still, the part fade
    // below cannot move before the play's levels are read.
    host::os::SetScriptedClock(true, 1000);
    EXPECT_FALSE(player->SetPitch(0.0f, 30001));
    EXPECT_FALSE(player->SetEffectSend(1.5f));
    EXPECT_FALSE(player->SetFader(0.5f, 30001));
    EXPECT_FALSE(player->SetPartVolume(1, 0.5f, 30001));
    ASSERT_TRUE(player->SetVolume(0.5f, 0));
    ASSERT_TRUE(player->SetPitch(-1.0f, 0));
    ASSERT_TRUE(player->SetEffectSend(0.25f));
    ASSERT_TRUE(player->SetLowPass(6000));
    ASSERT_TRUE(player->SetPartVolume(1, 0.2f, 0));
    ASSERT_TRUE(player->SetPartVolume(3, 0.7f, 500));  // a fade: not part of the play
    qmsl::StreamPlayParamsCompact compact;
    compact.volume = 0.9f;
    compact.fadeInMs = 300;
    compact.fadeInCurve = 2;
    compact.loopCount = 2;
    compact.selector = 1;
    ASSERT_EQ(player->PlayCompact(stream, 0, compact, 7), 1);
    ASSERT_TRUE(WaitPlays(1));
    EXPECT_EQ(player->GetPlayTag(), 7);
    qmsl::CQmslStreamPlayer* lent = player->BorrowedPlayer();
    ASSERT_NE(lent, nullptr);
    const qmsl::StreamCommand pending = lent->PendingCommand();
    ASSERT_NE(pending.flags & qmsl::kCommandPlay, 0u);
    const qmsl::StreamPlayParams& play = pending.play;
    EXPECT_EQ(play.volume, 0.5f);
    EXPECT_EQ(play.pitch, -1.0f);
    EXPECT_EQ(play.send, 0.25f);
    EXPECT_EQ(play.cutoffHz, 6000u);
    EXPECT_EQ(play.fadeInMs, 0u);
    EXPECT_EQ(play.fadeInCurve, 2u);
    EXPECT_EQ(play.loopCount, 2);
    EXPECT_EQ(play.selector, 1);
    float levels[6] = {-1, -1, -1, -1, -1, -1};
    ASSERT_EQ(play.partCount, 6u);
    for (uint32_t i = 0; i < play.partCount; ++i)
        levels[pending.partStorage[i].part] = pending.partStorage[i].level;
    EXPECT_EQ(levels[1], 0.2f);
    EXPECT_EQ(levels[3], 1.0f);  // the fade starts once playing
    EXPECT_EQ(levels[5], 1.0f);
    EXPECT_TRUE(player->Stop(0));
    EXPECT_TRUE(WaitIdle());
}

TEST_F(SegmentPlayerTest, ASimplePlayLoopsAndAPendingPlayTakesTheLoopCount)
{
    ASSERT_EQ(player->PlaySimple(stream, 0, true, 1), 1);
    ASSERT_TRUE(WaitPlays(1));
    qmsl::CQmslStreamPlayer* lent = player->BorrowedPlayer();
    ASSERT_NE(lent, nullptr);
    EXPECT_EQ(lent->PendingCommand().play.loopCount, -1);
    EXPECT_EQ(lent->PendingCommand().play.volume, 1.0f);
    ASSERT_TRUE(PumpUntilPlaying(lent));
    // While playing the loop count goes to the library player.
    EXPECT_TRUE(player->SetLoop(false));
    bool sent = false;
    for (int i = 0; i < 200 && !sent; ++i) {
        sent = (lent->PendingCommand().flags & qmsl::kCommandLoopCount) != 0;
        host::os::Sleep(5);
    }
    EXPECT_TRUE(sent);
    EXPECT_EQ(lent->PendingCommand().loopCount, 0u);
}

TEST_F(SegmentPlayerTest, PartFiveWaitsForTheNextPlayWhilePartTwoChangesAtOnce)
{
    qmsl::CQmslStreamPlayer* lent = StartPlaying();
    ASSERT_NE(lent, nullptr);
    ASSERT_TRUE(player->SetPartVolume(5, 0.1f, 0));
    host::os::Sleep(150);  // three of the thread's steps
    EXPECT_EQ(lent->PendingCommand().partMask, 0u);
    ASSERT_TRUE(player->SetPartVolume(2, 0.1f, 0));
    bool sent = false;
    for (int i = 0; i < 200 && !sent; ++i) {
        sent = (lent->PendingCommand().partMask & (1u << 2)) != 0;
        host::os::Sleep(5);
    }
    ASSERT_TRUE(sent);
    EXPECT_EQ(lent->PendingCommand().partMask, 1u << 2);
    EXPECT_EQ(lent->PendingCommand().partVolumes[2], 0.1f);
    // The fader goes to the library players straight away.
    EXPECT_TRUE(player->SetFader(0.5f, 100));
    EXPECT_EQ(lent->PendingCommand().fader, 0.5f);
    EXPECT_EQ(lent->PendingCommand().faderFadeMs, 100u);
    // Status and state are the library player's while it plays.
    Pump(1);
    qmsl::StreamCoreStatus status;
    ASSERT_TRUE(player->GetStatus(&status));
    EXPECT_NE(status.status & 1u, 0u);
    EXPECT_NE(player->GetState() & 1u, 0u);
    ASSERT_TRUE(player->Stop(0));
    for (int i = 0; i < 100 && player->GetPlayerState() != kSegmentPlayerIdle; ++i) {
        Pump(1);
        host::os::Sleep(5);
    }
    EXPECT_EQ(player->GetState(), 0u);
    EXPECT_FALSE(player->GetStatus(&status));
}

TEST_F(SegmentPlayerTest, AHandOverFadesTheOldStreamOutOnAnotherPlayer)
{
    qmsl::CQmslStreamPlayer* old = StartPlaying();
    ASSERT_NE(old, nullptr);
    qmsl::StreamPlayParamsCompact compact;
    ASSERT_EQ(player->PlayCompactHandover(stream, 0, compact, 500, 2), 1);
    ASSERT_TRUE(WaitPlays(2));
    qmsl::CQmslStreamPlayer* fresh = player->BorrowedPlayer();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(player->GetPlayTag(), 2);
    const qmsl::StreamCommand stop = old->PendingCommand();
    EXPECT_NE(stop.flags & qmsl::kCommandStop, 0u);
    EXPECT_EQ(stop.stop.fadeMs, 500u);
    // The old stream sounds on through most of the fade while the new one
    // starts, and is quiet once the fade is over.
    Pump(20);
    EXPECT_NE(old->GetState() & 1u, 0u);
    EXPECT_NE(fresh->GetState() & 1u, 0u);
    int passes = 20;
    for (; passes < 300 && (old->GetState() & 3u) != 0; ++passes) {
        Pump(1);
        host::os::Sleep(1);
    }
    EXPECT_GE(passes, 40);
    EXPECT_LT(passes, 300);
    EXPECT_NE(fresh->GetState() & 1u, 0u);
    EXPECT_TRUE(player->Stop(0));
}

TEST_F(SegmentPlayerTest, AStopWithOptionBitZeroShortensAHandOverStillFading)
{
    qmsl::CQmslStreamPlayer* old = StartPlaying();
    ASSERT_NE(old, nullptr);
    ASSERT_EQ(player->PlayCompactHandover(stream, 0, qmsl::StreamPlayParamsCompact{}, 5000, 2), 1);
    ASSERT_TRUE(WaitPlays(2));
    ASSERT_EQ(old->PendingCommand().stop.fadeMs, 5000u);
    ASSERT_TRUE(player->Stop(200, 0, 0));
    EXPECT_EQ(old->PendingCommand().stop.fadeMs, 5000u);
    ASSERT_TRUE(player->Stop(200, 0, 1));
    EXPECT_EQ(old->PendingCommand().stop.fadeMs, 200u);
    EXPECT_FALSE(player->Stop(30001, 0, 1));
}

TEST_F(SegmentPlayerTest, TheTableIsLookedUpByIdAndKind)
{
    ASSERT_EQ(player->TableCount(), 2u);
    uint32_t* table = player->Table();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(player->FindTableEntry(0), -1);
    EXPECT_EQ(player->FindTableEntry(9), -1);
    const uint32_t records[2][5] = {{9, 0, 0, 111, 0}, {9, 1, 0, 222, 0}};
    std::memcpy(table, records, sizeof(records));
    EXPECT_EQ(player->FindTableEntry(9), 222);
    table[5] = 0;  // the second record's id
    EXPECT_EQ(player->FindTableEntry(9), -1);
    EXPECT_EQ(player->FindTableEntry(0), -1);
}

}  // namespace
}  // namespace qmgl
