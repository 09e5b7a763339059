#include "qmsl/stream/stream_feeder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "host/audio/voice.h"
#include "qmsl/engine/engine.h"
#include "qmsl/stream/stream_source_slot.h"
#include "stream_play_rig.h"

namespace qmsl {
namespace {

using host::audio::kFalse;
using host::audio::kOk;
using qmsltest::kTestWaitMs;

// Four blocks of 8 KiB: 4,096 mono frames each.
constexpr uint32_t kFeederBytes = 4 * 8192;
constexpr uint32_t kStreamFeederRingBytes = 64 * 1024;
constexpr uint32_t kEndless = 0xFFFFFFFFu;

struct FeederBench {
    bool reset = (qmsltest::ResetAudio(), true);
    qmsltest::EngineRig engine;
    qmsltest::DecodeMemory memory{kFeederBytes};
    std::vector<uint8_t> ring = std::vector<uint8_t>(kStreamFeederRingBytes);
    StreamSourceSlot slot;
    CQmslStreamFeeder feeder;
    qmsltest::NotifyCatcher notes;

    FeederBench()
    {
        EXPECT_EQ(slot.SetBuffer(ring.data(), kStreamFeederRingBytes), kOk);
        EXPECT_EQ(feeder.Initialize(engine.engine, kFeederBytes, memory.data), kOk);
        feeder.SetNotify(&qmsltest::NotifyCatcher::Push, &notes);
    }
    ~FeederBench()
    {
        feeder.Shutdown();
        slot.Detach();
    }
    bool Attach(CQmslStrFile* file)
    {
        return slot.Attach(file, 0) == kOk && slot.Seek(kSeekSamples, 0) == kOk;
    }
};

TEST(StreamFeeder, PositionWrapsOnlyInsideALoopShorterThanTheStream)
{
    struct Case {
        const char* name;
        uint64_t played;
        uint32_t offset, length, loopStart;
        bool loopable;
        uint32_t expected;
    };
    const Case cases[] = {
        {"inside the stream", 900, 0, 1000, 200, true, 900},
        {"wraps into the loop", 1100, 0, 1000, 200, true, 300},
        {"start offset counts", 1000, 100, 1000, 200, true, 300},
        {"several loops", 1000 + 3 * 800 + 5, 0, 1000, 200, true, 205},
        {"no loop ends at the length", 1100, 0, 1000, 0, false, 1000},
        {"loop start at the length", 1100, 0, 1000, 1000, true, 1000},
        {"loop start past the length", 1100, 0, 1000, 4000, true, 1000},
        {"empty stream", 5, 0, 0, 0, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapStreamPosition(c.played, c.offset, c.length, c.loopStart, c.loopable),
                  c.expected)
            << c.name;
}

TEST(StreamFeeder, IdleFeederReportsNoProgressAndRefusesCommandsUninitialised)
{
    FeederBench bench;
    uint32_t progress = 99;
    EXPECT_EQ(bench.feeder.GetStatus(nullptr, &progress, nullptr, nullptr), kFeederStopped);
    EXPECT_EQ(progress, 0u);
    // Without a voice every voice command answers "nothing done".
    EXPECT_EQ(bench.feeder.FeedSetGain(0.5f), kFalse);
    EXPECT_EQ(bench.feeder.FeedStart(nullptr, 8, 1, 1, 0, 0, 0), host::audio::kErrorInvalidArg);

    CQmslStreamFeeder idle;
    EXPECT_EQ(idle.FeedSetGain(0.5f), host::audio::kErrorNotInitialized);
}

TEST(StreamFeeder, LoopingFileStreamPlaysEveryPassWithoutUnderrun)
{
    qmsltest::DiskFile file(qmsltest::MonoWave(1000, true, 200));
    FeederBench bench;
    ASSERT_TRUE(bench.Attach(&file));
    ASSERT_EQ(bench.feeder.FeedStart(&bench.slot, 8, 1.0f, 1.0f, kEndless, 0, 0), kOk);
    host::audio::SourceVoice* voice = bench.feeder.FeederVoice().Voice();
    ASSERT_NE(voice, nullptr);

    constexpr uint32_t kPasses = 60;  // 28,800 frames: seven 4,096-frame buffers, 36 loops
    for (uint32_t i = 0; i < kPasses; ++i) {
        bench.engine.audio->RunPasses(1);
        // Every finished buffer is refilled before the next pass.
        ASSERT_TRUE(bench.feeder.WaitForRefills(bench.feeder.BuffersEnded(), kTestWaitMs)) << i;
    }
    host::audio::VoiceState state;
    voice->GetState(&state);
    EXPECT_EQ(state.samplesPlayed, uint64_t{kPasses} * 480);
    EXPECT_GE(bench.feeder.BuffersEnded(), 7u);
    EXPECT_GE(bench.notes.Count(kNotifyLoop, kFeederPlaying), 7u);

    const uint32_t position = bench.feeder.GetPosition(nullptr);
    EXPECT_GE(position, 200u);
    EXPECT_LT(position, 1000u);
    uint32_t loops = 0;
    EXPECT_EQ(bench.feeder.GetStatus(&loops, nullptr, nullptr, nullptr), kFeederPlaying);
    EXPECT_EQ(loops, kEndless);

    EXPECT_EQ(bench.feeder.FeedStop(), kFalse);
    EXPECT_EQ(bench.feeder.GetStatus(nullptr, nullptr, nullptr, nullptr), kFeederStopped);
    EXPECT_EQ(bench.feeder.FeederVoice().Voice(), nullptr);
}

TEST(StreamFeeder, MemoryStreamWithoutLoopPlaysAsOneBufferAndDrains)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(2000));
    FeederBench bench;
    std::vector<FeederSubmission> log;
    bench.feeder.FeederVoice().SetSubmissionLog(&log);
    ASSERT_TRUE(bench.Attach(&stream.file));
    ASSERT_EQ(bench.feeder.FeedStart(&bench.slot, 8, 1.0f, 1.0f, 0, 0, 0), kOk);
    bench.engine.audio->RunPasses(6);  // 2,880 frames: past the end
    ASSERT_EQ(bench.notes.stopped.Wait(kTestWaitMs), qmgl::WaitResult::Signaled);
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].buffer.bytes, 4000u);
    EXPECT_EQ(bench.feeder.RefillCount(), 0u);
    EXPECT_EQ(bench.notes.Count(kNotifyState, kFeederStopped), 1u);
}

TEST(StreamFeeder, BufferEndingOutOfTurnFailsTheStream)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000, true, 0));
    FeederBench bench;
    ASSERT_TRUE(bench.Attach(&stream.file));
    // Started paused: the voice plays nothing, so every queued buffer is
    // still waiting when a foreign buffer reports its end.
    ASSERT_EQ(bench.feeder.FeedStart(&bench.slot, 8, 1.0f, 1.0f, kEndless, kFeedStartPaused, 0),
              kOk);
    EXPECT_EQ(bench.feeder.GetStatus(nullptr, nullptr, nullptr, nullptr), kFeederPaused);
    StreamBufferRecord stranger;
    bench.feeder.BufferCallback()->OnBufferEnd(&stranger);
    ASSERT_EQ(bench.notes.failed.Wait(kTestWaitMs), qmgl::WaitResult::Signaled);
    EXPECT_EQ(bench.feeder.GetStatus(nullptr, nullptr, nullptr, nullptr), kFeederFailed);
    EXPECT_EQ(bench.notes.Count(kNotifyState, kFeederStopped), 0u);
}

TEST(StreamFeeder, PanAndAnglesAnswerOnlyForTheirKindOfStream)
{
    struct Case {
        const char* name;
        uint32_t playFlags;
        host::audio::Result pan, angles;
    };
    const Case cases[] = {
        {"plain", kFeedStartPaused, kOk, kFalse},
        {"positional", kFeedStartPaused | kFeedPositional, kFalse, kOk},
    };
    for (const Case& c : cases) {
        qmsltest::MemoryStream stream(qmsltest::MonoWave(4800, true, 0));
        FeederBench bench;
        ASSERT_TRUE(bench.Attach(&stream.file)) << c.name;
        ASSERT_EQ(bench.feeder.FeedStart(&bench.slot, 8, 1.0f, 1.0f, 0, c.playFlags, 0), kOk);
        EXPECT_EQ(bench.feeder.FeedSetPan(0.5f), c.pan) << c.name;
        EXPECT_EQ(bench.feeder.FeedSetAngles(0.5f, -0.5f), c.angles) << c.name;
        // Changing the loop count of a looping stream is reported and
        // answers "nothing done" all the same.
        EXPECT_EQ(bench.feeder.FeedSetLoopCount(2), kFalse) << c.name;
        uint32_t loops = 0;
        bench.feeder.GetStatus(&loops, nullptr, nullptr, nullptr);
        EXPECT_EQ(loops, 2u) << c.name;
        EXPECT_EQ(bench.notes.Count(kNotifyLoop, kFeederPaused), 1u) << c.name;
    }
}

TEST(StreamFeeder, LoopCountOfAStreamWithoutLoopStaysZero)
{
    qmsltest::DiskFile file(qmsltest::MonoWave(48000));
    FeederBench bench;
    ASSERT_TRUE(bench.Attach(&file));
    ASSERT_EQ(bench.feeder.FeedStart(&bench.slot, 8, 1.0f, 1.0f, 5, kFeedStartPaused, 0), kOk);
    EXPECT_EQ(bench.feeder.FeedSetLoopCount(3), kFalse);
    uint32_t loops = 9;
    bench.feeder.GetStatus(&loops, nullptr, nullptr, nullptr);
    EXPECT_EQ(loops, 0u);
    EXPECT_EQ(bench.notes.Count(kNotifyLoop, kFeederPaused), 0u);
}

TEST(StreamFeeder, PauseAndResumeStopAndRestartTheVoice)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000, true, 0));
    FeederBench bench;
    ASSERT_TRUE(bench.Attach(&stream.file));
    ASSERT_EQ(bench.feeder.FeedStart(&bench.slot, 8, 1.0f, 1.0f, kEndless, 0, 0), kOk);
    EXPECT_EQ(bench.feeder.FeedPause(true), kOk);
    EXPECT_EQ(bench.feeder.GetStatus(nullptr, nullptr, nullptr, nullptr), kFeederPaused);
    EXPECT_EQ(bench.feeder.FeedPause(true), kFalse);
    bench.engine.audio->RunPasses(2);
    host::audio::VoiceState state;
    bench.feeder.FeederVoice().Voice()->GetState(&state);
    EXPECT_EQ(state.samplesPlayed, 0u);
    EXPECT_EQ(bench.feeder.FeedPause(false), kOk);
    bench.engine.audio->RunPasses(2);
    bench.feeder.FeederVoice().Voice()->GetState(&state);
    EXPECT_EQ(state.samplesPlayed, 960u);
    EXPECT_EQ(bench.notes.Count(kNotifyState, kFeederPaused), 1u);
    EXPECT_EQ(bench.notes.Count(kNotifyState, kFeederPlaying), 2u);
}

TEST(StreamFeeder, PrimingThatFindsNoDataInTimeFailsTheStart)
{
    qmsltest::GatedFile file(qmsltest::MonoWave(48000), 44);
    FeederBench bench;
    bench.feeder.SetWaitLimits(50, kTestWaitMs);
    // The decoder's first data read waits at the gate.
    ASSERT_TRUE(bench.Attach(&file));
    EXPECT_EQ(bench.feeder.FeedStart(&bench.slot, 8, 1.0f, 1.0f, 0, 0, 0), kErrorFeederTimeout);
    EXPECT_EQ(bench.feeder.GetStatus(nullptr, nullptr, nullptr, nullptr), kFeederFailed);
    EXPECT_EQ(bench.feeder.FeederVoice().Voice(), nullptr);
    file.gate.Set();
}

TEST(StreamFeeder, SlotRefusesWhatItCannotPlay)
{
    StreamSourceSlot slot;
    qmsltest::DiskFile disk(qmsltest::MonoWave(100));
    // A file on disk needs a ring.
    EXPECT_EQ(slot.Attach(&disk, 0), host::audio::kErrorFail);
    std::vector<uint8_t> ring(4096);
    EXPECT_EQ(slot.SetBuffer(ring.data(), 0), host::audio::kErrorInvalidArg);
    ASSERT_EQ(slot.SetBuffer(ring.data(), 4096), kOk);
    qmsltest::MemoryStream junk(std::vector<uint8_t>(300, 0x5A));
    EXPECT_EQ(slot.Attach(&junk.file, 0), host::audio::kErrorFail);
    // A stream whose start lies at the file's end, or a few bytes short of
    // it, is looked at only as far as the file goes.
    qmsltest::MemoryStream wave(qmsltest::MonoWave(100));
    EXPECT_EQ(slot.Attach(&wave.file, wave.bytes.size()), host::audio::kErrorFail);
    EXPECT_EQ(slot.Attach(&wave.file, wave.bytes.size() - 3), host::audio::kErrorFail);
    EXPECT_EQ(slot.Detach(), kFalse);
    ASSERT_EQ(slot.Attach(&wave.file, 0), kOk);
    EXPECT_EQ(slot.SetBuffer(nullptr, 0), host::audio::kErrorFail);
    struct Case {
        uint32_t mode, value;
        host::audio::Result result;
    };
    const Case cases[] = {
        {kSeekSamples, 99, kOk},
        {kSeekSamples, 100, host::audio::kErrorInvalidArg},
        {kSeekMilliseconds, 2, kOk},  // 96 samples
        {kSeekMilliseconds, 3, host::audio::kErrorInvalidArg},
        {kSeekFraction, 0x3F000000u, kOk},  // 0.5
        {kSeekFraction, 0x3F800000u, host::audio::kErrorInvalidArg},  // 1.0
        {kSeekFraction, 0x7FC00000u, host::audio::kErrorInvalidArg},  // NaN
        {3, 0, host::audio::kErrorInvalidArg},
    };
    for (const Case& c : cases)
        EXPECT_EQ(slot.Seek(c.mode, c.value), c.result) << c.mode << "/" << c.value;
    StreamInfo info;
    EXPECT_TRUE(slot.GetSourceInfo(&info));
    EXPECT_EQ(info.channels, 1u);
    EXPECT_EQ(info.totalFrames, 100u);
    EXPECT_EQ(slot.Detach(), kOk);
    EXPECT_FALSE(slot.GetSourceInfo(&info));
}

TEST(StreamFeeder, ProbeReadsTheStreamWithoutARing)
{
    qmsltest::DiskFile disk(qmsltest::MonoWave(480));
    StreamInfo info;
    EXPECT_EQ(StreamSourceSlot::Probe(&disk, &info, 0), 0);
    EXPECT_EQ(info.sampleRate, 48000u);
    EXPECT_EQ(info.totalFrames, 480u);
    EXPECT_EQ(StreamSourceSlot::Probe(&disk, nullptr, 0), -5);
    EXPECT_EQ(StreamSourceSlot::Probe(nullptr, &info, 0), -5);
    qmsltest::MemoryStream junk(std::vector<uint8_t>(64, 0));
    EXPECT_EQ(StreamSourceSlot::Probe(&junk.file, &info, 0), -4);
    qmsl::CQmslStrFile closed;
    EXPECT_EQ(StreamSourceSlot::Probe(&closed, &info, 0), -5);
}

}  // namespace
}  // namespace qmsl
