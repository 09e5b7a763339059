#include "qmsl/stream/stream_core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

#include "host/audio/voice.h"
#include "host/os/clock.h"
#include "qmsl/engine/engine.h"
#include "qmsl/voicepool/fade_ramp.h"
#include "stream_play_rig.h"

namespace qmsl {
namespace {

using qmsltest::kTestWaitMs;

constexpr uint32_t kUnits = 1;
constexpr uint32_t kRingBytes = 64 * 1024;

struct CoreBench {
    bool reset = (qmsltest::ResetAudio(), true);
    qmsltest::EngineRig engine;
    qmsltest::DecodeMemory memory{CQmslStreamCore::DecodeBytes(kUnits)};
    std::vector<uint8_t> ring = std::vector<uint8_t>(kRingBytes);
    CQmslStreamCore core{engine.engine};

    CoreBench()
    {
        StreamCoreInit init;
        init.streamingBytes = kRingBytes;
        init.streamingBuffer = ring.data();
        EXPECT_EQ(core.Init(init, kUnits, memory.data), kQmslOk);
    }
    // Posts a command that changes nothing and returns once the control
    // thread has finished the cycle that carried it out.
    uint32_t Sync()
    {
        StreamCommand c;
        c.flags = kCommandEffectSend;
        c.send = 0.0f;
        EXPECT_EQ(core.Post(c, nullptr, true), 0);
        core.WaitIdle(true);
        return core.GetStatusWord();
    }
    void Post(const StreamCommand& c) { EXPECT_EQ(core.Post(c, nullptr, true), 0); }
    void Play(CQmslStrFile* file, uint32_t playFlags = 0, int32_t loops = -1)
    {
        StreamCommand c;
        c.flags = kCommandPlay;
        file->BeginUse();
        c.file = file;
        c.play.flags = playFlags;
        c.play.loopCount = loops;
        Post(c);
    }
    void Stop(int32_t mode, uint32_t fadeMs)
    {
        StreamCommand c;
        c.flags = kCommandStop;
        c.stop = {mode, fadeMs, 1};
        Post(c);
    }
    float VoiceVolume()
    {
        float volume = -1.0f;
        core.Feeder().FeederVoice().Voice()->GetVolume(&volume);
        return volume;
    }
    uint64_t VoiceSamples()
    {
        host::audio::VoiceState state;
        core.Feeder().FeederVoice().Voice()->GetState(&state);
        return state.samplesPlayed;
    }
    void Passes(uint32_t n) { engine.audio->RunPasses(n); }
};

TEST(StreamCore, BufferUnitsOutsideOneToTwelveAreRefused)
{
    struct Case {
        uint32_t units, bytes;
    };
    const Case cases[] = {{0, 0}, {1, 131072}, {8, 131072}, {9, 147456}, {12, 196608}, {13, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CQmslStreamCore::DecodeBytes(c.units), c.bytes) << c.units;
    CoreBench bench;
    EXPECT_EQ(bench.core.Init(StreamCoreInit{}, 0, bench.memory.data), kQmslBadArgument);
    EXPECT_EQ(bench.core.Init(StreamCoreInit{}, 13, bench.memory.data), kQmslBadArgument);
}

TEST(StreamCore, CurvesShapeRisingAndFallingFades)
{
    struct Case {
        uint32_t curve;
        float at[3];  // t = 0.25, 0.5, 0.75
    };
    const float s = std::sin(0.25f * 3.14159265f);
    const Case cases[] = {
        {kFadeLinear, {0.25f, 0.5f, 0.75f}},
        {kFadeSine, {std::sin(0.125f * 3.14159265f), s, std::sin(0.375f * 3.14159265f)}},
        {kFadeSquare, {0.0625f, 0.25f, 0.5625f}},
        {kFadeSCurve, {(1.0f - s) / 2.0f, 0.5f, (1.0f + s) / 2.0f}},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            FadeRamp rising;
            rising.Start(1000, 0.0f, 1.0f, static_cast<int32_t>(c.curve));
            rising.anchor = 0;
            rising.anchorPending = false;
            rising.Advance(250 * (i + 1));
            EXPECT_NEAR(rising.current, c.at[i], 1e-5f) << "curve " << c.curve << " at " << i;
            // A falling fade runs the curve backwards from its start.
            FadeRamp falling;
            falling.Start(1000, 1.0f, 0.0f, static_cast<int32_t>(c.curve));
            falling.anchor = 0;
            falling.anchorPending = false;
            falling.Advance(250 * (i + 1));
            EXPECT_NEAR(falling.current, c.at[2 - i], 1e-5f) << "curve " << c.curve << " at " << i;
        }
    }
}

TEST(StreamCore, LongStopFadeIsLimitedToThirtySeconds)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000, true, 0));
    CoreBench bench;
    bench.Play(&stream.file);
    EXPECT_EQ(bench.Sync(), kCorePlaying | kCoreLooping);
    bench.Stop(0, 45000);
    EXPECT_EQ(bench.Sync(), kCorePlaying | kCoreLooping | kCoreStopping);
    bench.Passes(2990);  // 29,900 ms
    EXPECT_EQ(bench.Sync(), kCorePlaying | kCoreLooping | kCoreStopping);
    EXPECT_GT(bench.VoiceVolume(), 0.0f);
    EXPECT_LT(bench.VoiceVolume(), 0.01f);
    bench.Passes(20);
    EXPECT_EQ(bench.Sync(), 0u);
}

// Holds a slot's lock on a thread of its own (so that no thread takes the
// core lock while holding it) until it goes.
class SlotLockHolder {
public:
    explicit SlotLockHolder(StreamSourceSlot& slot)
        : m_thread([this, &slot] {
              qmgl::ScopedCriticalSection hold(slot.Lock());
              m_held.Set();
              m_release.Wait(qmgl::kInfiniteWait);
          })
    {
        m_held.Wait(qmgl::kInfiniteWait);
    }
    ~SlotLockHolder()
    {
        m_release.Set();
        m_thread.join();
    }
    SlotLockHolder(const SlotLockHolder&) = delete;
    SlotLockHolder& operator=(const SlotLockHolder&) = delete;

private:
    qmgl::NativeEvent m_held{true, false};
    qmgl::NativeEvent m_release{true, false};
    std::thread m_thread;
};

TEST(StreamCore, AFadedOutStreamReadsPlayingUntilItsVoiceAndSourceHaveStopped)
{
    // One second played from memory in a single buffer: once started, the
    // feeder never takes the slot's lock again before the stop.
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000));
    CoreBench bench;
    bench.Play(&stream.file);
    ASSERT_EQ(bench.Sync() & kCorePlaying, kCorePlaying);
    bench.Stop(0, 200);
    ASSERT_EQ(bench.Sync() & kCoreStopping, kCoreStopping);
    {
        // The slot's lock held keeps the control thread inside the stop that
        // ends the fade: past the feeder's stop, before the source's.
        SlotLockHolder slot(bench.core.Slot());
        bench.Passes(21);
        bool feederStopped = false;
        for (uint32_t waited = 0; waited < kTestWaitMs && !feederStopped; ++waited) {
            feederStopped = bench.core.Feeder().GetStatus(nullptr, nullptr, nullptr, nullptr) ==
                            kFeederStopped;
            if (!feederStopped)
                host::os::SleepMilliseconds(1);
        }
        ASSERT_TRUE(feederStopped);
        // The source is still attached: a caller told "idle" now would free
        // the bytes it reads.
        EXPECT_EQ(bench.core.GetStatusWord() & kCorePlaying, kCorePlaying);
    }
    EXPECT_EQ(bench.Sync(), 0u);
    qmgl::ScopedCriticalSection slot(bench.core.Slot().Lock());
    EXPECT_EQ(bench.core.Slot().Source(), nullptr);
}

TEST(StreamCore, RunningStopFadeMergesWithANewStopByMode)
{
    struct Case {
        int32_t mode;
        bool replaced;  // by the 1,000 ms stop, against 9,000 ms left
    };
    const Case cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (const Case& c : cases) {
        qmsltest::MemoryStream stream(qmsltest::MonoWave(48000, true, 0));
        CoreBench bench;
        bench.Play(&stream.file);
        bench.Sync();
        bench.Stop(0, 10000);
        bench.Sync();
        bench.Passes(100);
        bench.Stop(c.mode, 1000);
        bench.Sync();
        bench.Passes(150);
        const uint32_t status = bench.Sync();
        EXPECT_EQ((status & kCorePlaying) == 0, c.replaced) << "mode " << c.mode;
    }
}

TEST(StreamCore, StartPausedReportsPlayingAndPausedAndKeepsTheVoiceStill)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000, true, 0));
    CoreBench bench;
    bench.Play(&stream.file, kPlayStartPaused);
    EXPECT_EQ(bench.Sync() & (kCorePlaying | kCorePaused), kCorePlaying | kCorePaused);
    EXPECT_EQ(bench.core.Feeder().GetStatus(nullptr, nullptr, nullptr, nullptr), kFeederPaused);
    bench.Passes(3);
    EXPECT_EQ(bench.VoiceSamples(), 0u);
    StreamCommand resume;
    resume.flags = kCommandResume;
    bench.Post(resume);
    EXPECT_EQ(bench.Sync() & kCorePaused, 0u);
    bench.Passes(1);
    EXPECT_EQ(bench.VoiceSamples(), 480u);
}

TEST(StreamCore, MuteSendsSilenceWhateverTheFadesAndRestoresTheProduct)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000, true, 0));
    CoreBench bench;
    bench.Play(&stream.file);
    bench.Sync();
    StreamCommand volume;
    volume.flags = kCommandVolume | kCommandFader;
    volume.volume = 0.5f;
    volume.fader = 0.5f;
    bench.Post(volume);
    bench.Sync();
    EXPECT_FLOAT_EQ(bench.VoiceVolume(), 0.25f);
    EXPECT_EQ(bench.core.SetMute(true), 0);
    EXPECT_EQ(bench.VoiceVolume(), 0.0f);
    volume.volume = 0.8f;
    bench.Post(volume);
    bench.Sync();
    EXPECT_EQ(bench.VoiceVolume(), 0.0f);
    EXPECT_EQ(bench.core.SetMute(false), 0);
    EXPECT_FLOAT_EQ(bench.VoiceVolume(), 0.4f);
}

TEST(StreamCore, ResumeWithoutFadeCancelsAPauseFadeAtFullLevel)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000, true, 0));
    CoreBench bench;
    bench.Play(&stream.file);
    bench.Sync();
    StreamCommand pause;
    pause.flags = kCommandPause;
    pause.pauseFadeMs = 1000;
    bench.Post(pause);
    EXPECT_NE(bench.Sync() & kCorePausing, 0u);
    bench.Passes(50);
    bench.Sync();
    EXPECT_NEAR(bench.VoiceVolume(), 0.5f, 0.02f);
    StreamCommand resume;
    resume.flags = kCommandResume;
    bench.Post(resume);
    EXPECT_EQ(bench.Sync() & (kCorePausing | kCoreResuming | kCorePaused), 0u);
    EXPECT_FLOAT_EQ(bench.VoiceVolume(), 1.0f);
    // The finished pause fade would have paused the stream: it no longer does.
    bench.Passes(60);
    EXPECT_EQ(bench.Sync() & kCorePaused, 0u);
}

TEST(StreamCore, FaderRunsOnWhilePausedAndOtherFadesResumeWhereTheyStood)
{
    qmsltest::MemoryStream stream(qmsltest::MonoWave(48000, true, 0));
    CoreBench bench;
    bench.Play(&stream.file);
    bench.Sync();
    StreamCommand fades;
    fades.flags = kCommandVolume;
    fades.volume = 0.0f;
    fades.volumeFadeMs = 1000;
    bench.Post(fades);
    bench.Sync();  // the fade has its start time before time moves on
    bench.Passes(25);
    bench.Sync();
    StreamCommand pause;
    pause.flags = kCommandPause | kCommandFader;
    pause.fader = 0.0f;
    pause.faderFadeMs = 1000;
    bench.Post(pause);
    bench.Sync();
    bench.Passes(50);
    bench.Sync();
    StreamCoreStatus status;
    ASSERT_EQ(bench.core.GetStatus(&status, nullptr), 0);
    EXPECT_NEAR(status.fader, 0.5f, 0.02f);
    EXPECT_NEAR(status.volume, 0.75f, 0.02f);  // frozen at a quarter of the way
    EXPECT_NE(status.status & kCoreVolumeFade, 0u);
    StreamCommand resume;
    resume.flags = kCommandResume;
    bench.Post(resume);
    bench.Sync();
    bench.Passes(25);
    bench.Sync();
    ASSERT_EQ(bench.core.GetStatus(&status, nullptr), 0);
    EXPECT_NEAR(status.volume, 0.5f, 0.02f);
    // A fade to the value it stands at is idle at once.
    StreamCommand same;
    same.flags = kCommandPitch;
    same.pitch = 0.0f;
    same.pitchFadeMs = 1000;
    bench.Post(same);
    EXPECT_EQ(bench.Sync() & kCorePitchFade, 0u);
}

TEST(StreamCore, PostWithoutWaitWhileACommandIsPendingAnswersBusy)
{
    qmsltest::GatedFile file(qmsltest::MonoWave(48000), 44);
    CoreBench bench;
    bench.core.Feeder().SetWaitLimits(kTestWaitMs, 2 * kTestWaitMs);
    bench.Play(&file, 0, 0);
    // The control thread now waits in the play for the decoder.
    ASSERT_EQ(file.reached.Wait(kTestWaitMs), qmgl::WaitResult::Signaled);
    EXPECT_EQ(bench.core.GetStatusWord() & kCorePlayPending, kCorePlayPending);
    StreamCommand first;
    first.flags = kCommandFader;
    first.fader = 0.5f;
    EXPECT_EQ(bench.core.Post(first, nullptr, false), 0);
    StreamCommand second = first;
    second.fader = 0.25f;
    EXPECT_EQ(bench.core.Post(second, nullptr, false), 1);
    EXPECT_EQ(bench.core.WaitIdle(false), 1);
    file.gate.Set();
    bench.Sync();
    StreamCoreStatus status;
    ASSERT_EQ(bench.core.GetStatus(&status, nullptr), 0);
    EXPECT_FLOAT_EQ(status.fader, 0.5f);
    EXPECT_EQ(status.status & kCorePlaying, kCorePlaying);
}

TEST(StreamCore, FailedPlayLeavesOnlyTheFailedFlagUntilTheNextPost)
{
    qmsltest::MemoryStream junk(std::vector<uint8_t>(512, 0x33));
    CoreBench bench;
    bench.Play(&junk.file);
    EXPECT_EQ(bench.Sync(), 0u);  // the sync's own post cleared it
    bench.Play(&junk.file);
    bench.core.WaitIdle(true);
    EXPECT_EQ(bench.core.GetStatusWord(), kCoreFailed);
    EXPECT_FALSE(junk.file.IsBusy());  // the play's use of the file ended
}

}  // namespace
}  // namespace qmsl
