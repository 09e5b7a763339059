// Sound instances through the pool: start offsets against delays and
// play-length limits, transposition, stops, pause during a fade, looping
// starts and the pan of positional instances.
#include "qmsl/voicepool/sound_instance.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/audio/voice.h"
#include "voice_pool_rig.h"

namespace qmsl {
namespace {

using qmsltest::kCentrePan;
using qmsltest::PoolRig;
using testsupport::BankCueSpec;
using testsupport::BankElementSpec;
using testsupport::BankSpec;
using testsupport::Pcm16Bytes;

class SoundInstance : public ::testing::Test {
protected:
    void SetUp() override { qmsltest::ResetAudio(); }
};

// A mono element whose frame i holds i / step + 1, so the first frame heard
// tells where the wave started (and no frame is silent).
BankElementSpec RampElement(uint32_t frames, uint32_t step)
{
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i)
        samples[i] = static_cast<int16_t>(i / step + 1);
    BankElementSpec element;
    element.data = Pcm16Bytes(samples);
    return element;
}

float RampLevel(uint32_t value)
{
    return static_cast<float>(value) / 32768.0f * kCentrePan;
}

QmslVoicePlayParams Request(uint32_t startMs = 0, uint8_t note = 60)
{
    QmslVoicePlayParams params;
    params.startWord = startMs;
    params.note = note;
    return params;
}

// Index of the first frame of the sink that is not silent, or -1.
long FirstSoundingFrame(PoolRig& rig)
{
    const std::vector<float> samples = rig.rig.audio->SinkSamples();
    for (size_t i = 0; i < samples.size(); i += 2)
        if (samples[i] != 0.0f)
            return static_cast<long>(i / 2);
    return -1;
}

TEST_F(SoundInstance, StartOffsetShortensTheDelayOrTheLimit)
{
    struct Case {
        const char* name;
        uint32_t delay;
        uint32_t limit;
        uint32_t offset;
        long firstFrame;   // -1: never sounds
        uint32_t firstValue;
        int endsAtFrame;   // update at which the voice has ended; -1: not within the run
    };
    const Case cases[] = {
        {"offset inside the delay", 100, 0, 30, 7 * 480, 0, -1},
        {"offset past the delay", 100, 0, 150, 0, 2400 / 4 + 1, -1},
        {"rest shortens the limit", 100, 100, 150, 0, 2400 / 4 + 1, 5},
        {"rest reaches the limit", 100, 40, 150, -1, 0, 0},
    };
    for (const Case& c : cases) {
        qmsltest::ResetAudio();
        PoolRig rig;
        ASSERT_EQ(rig.created, kQmslOk);
        BankSpec spec;
        BankCueSpec cue;
        cue.lengthBase = c.limit;
        BankElementSpec element = RampElement(48000, 4);
        element.delay = c.delay;
        cue.elements = {element};
        spec.cues = {cue};
        ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
        uint32_t handle = 0;
        ASSERT_EQ(rig.pool->Play(0, Request(c.offset), &handle), kQmslOk);
        int ended = -1;
        for (int frame = 0; frame < 12; ++frame) {
            rig.Frame(1);
            if (ended < 0 && rig.State(handle) == 0)
                ended = frame;
        }
        EXPECT_EQ(FirstSoundingFrame(rig), c.firstFrame) << c.name;
        if (c.firstFrame == 0) {
            EXPECT_NEAR(rig.LeftAt(0), RampLevel(c.firstValue), 1e-6f) << c.name;
        }
        EXPECT_EQ(ended, c.endsAtFrame) << c.name;
    }
}

TEST_F(SoundInstance, NoteTransposesAndPitchIsClampedToTwoOctaves)
{
    struct Case {
        uint8_t note;
        float elementPitch;
        float ratio;
    };
    for (const Case& c : {Case{72, 0.0f, 2.0f}, Case{60, 0.0f, 1.0f}, Case{48, -0.5f, 0.35355339f},
                          Case{72, 1.5f, 4.0f}}) {
        PoolRig rig;
        ASSERT_EQ(rig.created, kQmslOk);
        BankSpec spec = qmsltest::SimpleBank({1000});
        spec.cues[0].elements[0].pitch = c.elementPitch;
        ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
        ASSERT_EQ(rig.pool->Play(0, Request(0, c.note), nullptr), kQmslOk);
        rig.Frame();
        ASSERT_NE(rig.Oldest(), nullptr);
        float ratio = 0.0f;
        rig.Oldest()->elements.head->voice.Current()->GetFrequencyRatio(&ratio);
        EXPECT_NEAR(ratio, c.ratio, 1e-6f) << int(c.note) << " " << c.elementPitch;
    }
}

TEST_F(SoundInstance, StopWithoutFadeOrAtZeroGainEndsInTheSameUpdate)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec = qmsltest::SimpleBank({1000, 1000});
    spec.cues[0].fadeOutBase = 500;
    spec.cues[1].fadeOutBase = 500;
    spec.cues[1].fadeInBase = 1000;
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);

    uint32_t handle = 0;
    ASSERT_EQ(rig.pool->Play(0, Request(), &handle), kQmslOk);
    rig.Frame(1);
    ASSERT_EQ(rig.pool->Stop(handle, kStopImmediate, 0), kQmslOk);
    rig.Frame();
    EXPECT_EQ(rig.State(handle), 0u) << "stop mode 1 fades over 0 ms";

    ASSERT_EQ(rig.pool->Play(0, Request(), &handle), kQmslOk);
    rig.Frame(1);
    ASSERT_EQ(rig.pool->Stop(handle, 0, 0), kQmslOk);
    rig.Frame(10);
    EXPECT_EQ(rig.State(handle), 1u) << "the cue's own release of 500 ms runs";
    ASSERT_NE(rig.Oldest(), nullptr);
    EXPECT_EQ(rig.Oldest()->elements.head->state, kElementFadingOut);
    rig.Frame();
    EXPECT_NEAR(rig.Oldest()->elements.head->fadeGain, 0.8f, 1e-5f);
    ASSERT_EQ(rig.pool->StopAll(kStopImmediate, 0), kQmslOk);
    rig.Frame();

    QmslVoicePlayParams fadingIn = Request();
    fadingIn.cue = 1;
    ASSERT_EQ(rig.pool->Play(0, fadingIn, &handle), kQmslOk);
    rig.Frame();  // started: the fade-in gain is still 0
    ASSERT_EQ(rig.pool->Stop(handle, 0, 0), kQmslOk);
    rig.Frame();
    EXPECT_EQ(rig.State(handle), 0u) << "nothing to fade from";
}

TEST_F(SoundInstance, PauseDuringAFadeInKeepsTheGainAndTheTimeLeft)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec = qmsltest::SimpleBank({8000});
    spec.cues[0].fadeInBase = 100;
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    uint32_t handle = 0;
    ASSERT_EQ(rig.pool->Play(0, Request(), &handle), kQmslOk);
    rig.Frame(5);
    rig.Frame();
    const CQmslSoundElement* element = rig.Oldest()->elements.head;
    EXPECT_FLOAT_EQ(element->fadeGain, 0.5f);
    ASSERT_EQ(rig.pool->Pause(handle), kQmslOk);
    rig.Frame(10);
    EXPECT_EQ(rig.State(handle), kVoiceSounding | kVoicePaused);
    EXPECT_EQ(rig.LeftAt(rig.SinkFrames() - 1), 0.0f) << "a paused voice is silent";
    ASSERT_EQ(rig.pool->Resume(handle), kQmslOk);
    rig.Frame(2);
    EXPECT_FLOAT_EQ(element->fadeGain, 0.5f);
    rig.Frame();  // 20 ms of the 50 left
    EXPECT_FLOAT_EQ(element->fadeGain, 0.7f);
    EXPECT_NEAR(rig.LeftAt(rig.SinkFrames() - 1), 8000 / 32768.0f * kCentrePan * 0.5f, 1e-4f);
    rig.Frame(3);
    rig.Frame();
    EXPECT_FLOAT_EQ(element->fadeGain, 1.0f);
}

TEST_F(SoundInstance, LoopingWaveStartedPastItsEndWrapsIntoTheLoop)
{
    PoolRig rig;
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec;
    BankCueSpec looping;
    BankElementSpec element = RampElement(144000, 480);  // 3 s, frame i holds its pass
    element.flags = kElementLoop;
    element.loopStart = 48000;
    looping.elements = {element};
    BankCueSpec once = looping;
    once.elements[0].flags = 0;
    spec.cues = {looping, once};
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    ASSERT_EQ(rig.pool->Play(0, Request(10000), nullptr), kQmslOk);
    rig.Frame(1);
    // 10 s = frame 480000; 48000 + (432000 mod 96000) = frame 96000, value 201.
    EXPECT_NEAR(rig.LeftAt(0), RampLevel(201), 1e-6f);
    ASSERT_EQ(rig.pool->StopAll(kStopImmediate, 0), kQmslOk);
    rig.Frame();
    uint32_t handle = 0;
    QmslVoicePlayParams late = Request(10000);
    late.cue = 1;
    ASSERT_EQ(rig.pool->Play(0, late, &handle), kQmslOk);
    rig.Frame();
    EXPECT_EQ(rig.State(handle), 0u) << "a wave that does not loop has nothing left";
}

TEST_F(SoundInstance, CueWiderThanTheElementMaskStartsItsFirst32Elements)
{
    // The mask has one bit per element: elements past bit 31 are skipped
    // rather than tested with a shift past the mask's width.
    constexpr uint32_t kElements = 40;
    PoolRig rig(qmsltest::PoolConfig(16, 4, kElements));
    ASSERT_EQ(rig.created, kQmslOk);
    BankSpec spec;
    BankCueSpec cue;
    cue.elements.assign(kElements, testsupport::PcmElement(4800, 100));
    spec.cues = {cue};
    ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
    ASSERT_EQ(rig.pool->Play(0, Request(), nullptr), kQmslOk);
    rig.Frame(1);
    ASSERT_NE(rig.Oldest(), nullptr);
    EXPECT_EQ(rig.Oldest()->elements.count, kMaxCueElements);
    EXPECT_NEAR(rig.LeftAt(rig.SinkFrames() - 1), 32 * 100 / 32768.0f * kCentrePan, 1e-4f);
}

TEST_F(SoundInstance, PositionalPanIsTheListenersOrAddsTheElementPans)
{
    struct Case {
        uint32_t flags;
        float left;
        float right;
    };
    const float front = std::cos(static_cast<float>(M_PI) / 4.0f);
    const Case cases[] = {
        {0, 0.0f, front},  // pan x 1 from the emitter on the right, the element pan ignored
        {kPlayNoAutoPan, front * std::cos(1.5f * static_cast<float>(M_PI) / 4.0f),
         front * std::sin(1.5f * static_cast<float>(M_PI) / 4.0f)},
    };
    for (const Case& c : cases) {
        PoolRig rig;
        ASSERT_EQ(rig.created, kQmslOk);
        BankSpec spec = qmsltest::SimpleBank({1000});
        spec.cues[0].elements[0].panX = 0.5f;
        ASSERT_EQ(rig.Load(0, 0, spec), kQmslOk);
        QmslVoicePlayParams3D params;
        params.position[0] = 10.0f;
        params.position[3] = 1.0f;
        ASSERT_EQ(rig.pool->Play3D(c.flags, params, nullptr), kQmslOk);
        rig.Frame();
        const CQmslSoundInstance* instance = rig.Oldest();
        ASSERT_NE(instance, nullptr);
        EXPECT_NEAR(instance->volumeFactor3D, 0.1f, 1e-6f) << "1 / ((10 - 1) x 1 + 1)";
        float matrix[8];
        instance->elements.head->voice.Current()->GetOutputMatrix(rig.rig.engine->MainBus(), 1,
                                                                  8, matrix);
        EXPECT_NEAR(matrix[0], c.left, 1e-5f) << c.flags;
        EXPECT_NEAR(matrix[1], c.right, 1e-5f) << c.flags;
        EXPECT_EQ(matrix[2], 0.0f) << c.flags;
    }
}

}  // namespace
}  // namespace qmsl
