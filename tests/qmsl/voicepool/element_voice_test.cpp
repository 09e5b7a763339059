#include "qmsl/voicepool/element_voice.h"

#include <gtest/gtest.h>

#include "host/audio/voice.h"
#include "qmsl/engine/engine.h"
#include "../engine/engine_rig.h"

namespace qmsl {
namespace {

using host::audio::WaveFormat;

class ElementVoice : public ::testing::Test {
protected:
    void SetUp() override { qmsltest::ResetAudio(); }
};

WaveFormat MonoPcm(uint32_t rate = 48000)
{
    WaveFormat format;
    format.formatTag = host::audio::kFormatPcm;
    format.channels = 1;
    format.sampleRate = rate;
    format.bitsPerSample = 16;
    return format;
}

WaveFormat MonoAdpcm()
{
    WaveFormat format = MonoPcm();
    format.formatTag = host::audio::kFormatAdpcm;
    format.bitsPerSample = 4;
    format.blockAlign = 36;
    format.samplesPerBlock = 60;
    format.coefficientCount = 7;
    return format;
}

TEST_F(ElementVoice, AnotherFormatGetsATemporaryVoiceThatReleaseDestroys)
{
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    const uint32_t base = host::audio::LiveVoiceCount();
    {
        CQmslElementVoice voice;
        const WaveFormat pcm = MonoPcm();
        ASSERT_EQ(voice.EnsureOwnVoice(rig.engine, &pcm, 0, 4.0f, nullptr, 1), host::audio::kOk);
        EXPECT_NE(voice.EnsureOwnVoice(rig.engine, &pcm, 0, 4.0f, nullptr, 1), host::audio::kOk);
        EXPECT_EQ(host::audio::LiveVoiceCount(), base + 1);

        const WaveFormat adpcm = MonoAdpcm();
        ASSERT_EQ(voice.PrepareElementVoice(rig.engine, &adpcm, 0, 0.0f, 1, 0, 4.0f, nullptr, 0),
                  host::audio::kOk);
        EXPECT_NE(voice.Current(), voice.OwnVoice());
        EXPECT_EQ(host::audio::LiveVoiceCount(), base + 2);
        voice.ReleaseElementVoice();
        EXPECT_EQ(voice.Current(), nullptr);
        EXPECT_EQ(host::audio::LiveVoiceCount(), base + 1);

        // The own format at another rate reuses the own voice.
        const WaveFormat slower = MonoPcm(22050);
        ASSERT_EQ(voice.PrepareElementVoice(rig.engine, &slower, 0, 0.0f, 1, 0, 4.0f, nullptr, 0),
                  host::audio::kOk);
        EXPECT_EQ(voice.Current(), voice.OwnVoice());
        EXPECT_EQ(voice.OwnVoice()->Format().sampleRate, 22050u);
        EXPECT_EQ(host::audio::LiveVoiceCount(), base + 1);

        WaveFormat stereo = MonoPcm();
        stereo.channels = 2;
        EXPECT_EQ(voice.PrepareElementVoice(rig.engine, &stereo, 0, 0.0f, 1, 0, 4.0f, nullptr, 0),
                  host::audio::kErrorFail);
        EXPECT_EQ(voice.PrepareElementVoice(rig.engine, nullptr, 0, 0.0f, 1, 0, 4.0f, nullptr, 0),
                  host::audio::kErrorInvalidArg);
    }
    EXPECT_EQ(host::audio::LiveVoiceCount(), base);
}

TEST_F(ElementVoice, LowPassAtTheNyquistRateSwitchesTheFilterOff)
{
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslElementVoice voice;
    const WaveFormat pcm = MonoPcm();
    ASSERT_EQ(voice.PrepareElementVoice(rig.engine, &pcm, 0, 0.0f, 1, 0, 4.0f, nullptr, 0),
              host::audio::kOk);
    BiquadCoefficients block;
    ASSERT_EQ(voice.SetLowPass(1000, 0), host::audio::kOk);
    EXPECT_EQ(voice.Cutoff(), 1000u);
    ASSERT_EQ(voice.Current()->GetEffectParameters(0, &block, sizeof(block)), host::audio::kOk);
    EXPECT_NE(block.b1, 0.0f) << "a real low-pass";
    ASSERT_EQ(voice.SetLowPass(24000, 0), host::audio::kOk);
    EXPECT_EQ(voice.Cutoff(), 0u);
    ASSERT_EQ(voice.Current()->GetEffectParameters(0, &block, sizeof(block)), host::audio::kOk);
    EXPECT_EQ(block.b0, 1.0f);
    EXPECT_EQ(block.b1, 0.0f);
    EXPECT_EQ(block.c1, 0.0f);
}

TEST_F(ElementVoice, PlacementPutsTheWaveOnOneSpeaker)
{
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    struct Case {
        uint32_t placement;
        uint32_t bus;
        float level;
        float left;
        float right;
    };
    const Case cases[] = {
        {host::audio::kSpeakerFrontLeft, 0, 1.0f, 1.0f, 0.0f},
        {host::audio::kSpeakerFrontCenter, 2, 1.0f, 0.70710677f, 0.70710677f},
        {host::audio::kSpeakerLowFrequency, 3, 0.25f, 0.0f, 0.0f},
        {host::audio::kSpeakerSideRight, 5, 1.0f, 0.0f, 1.0f},
        {host::audio::kSpeakerBackLeft, 6, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CQmslElementVoice voice;
        const WaveFormat pcm = MonoPcm();
        ASSERT_EQ(voice.PrepareElementVoice(rig.engine, &pcm, c.placement, 0.25f, 1, 0, 4.0f,
                                            nullptr, 0),
                  host::audio::kOk);
        float matrix[8];
        voice.Current()->GetOutputMatrix(rig.engine->MainBus(), 1, 8, matrix);
        for (uint32_t bus = 0; bus < 8; ++bus)
            EXPECT_EQ(matrix[bus], bus == c.bus ? c.level : 0.0f) << c.placement << " " << bus;
        EXPECT_EQ(voice.PanLeft(), c.left) << c.placement;
        EXPECT_EQ(voice.PanRight(), c.right) << c.placement;
        EXPECT_EQ(voice.SetPan(0.5f), host::audio::kFalse) << "placed voices do not pan";
        // The effect send follows the placement.
        ASSERT_EQ(voice.SetSendLevel(0.5f), host::audio::kOk);
        float send[2];
        voice.Current()->GetOutputMatrix(rig.engine->ReverbVoice(0), 1, 2, send);
        EXPECT_EQ(send[0], 0.5f * c.left);
        EXPECT_EQ(send[1], 0.5f * c.right);
    }
}

TEST_F(ElementVoice, DetectorSelectorAddsAFullThirdSend)
{
    qmsltest::EngineRig rig(qmsltest::Config(0, 1));
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslElementVoice voice;
    const WaveFormat pcm = MonoPcm();
    ASSERT_EQ(voice.PrepareElementVoice(rig.engine, &pcm, 0, 0.0f, 2, 0, 4.0f, nullptr, 0),
              host::audio::kOk);
    const auto targets = voice.Current()->OutputVoices();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[2], rig.engine->DetectorVoice());
    float full = 0.0f;
    voice.Current()->GetOutputMatrix(rig.engine->DetectorVoice(), 1, 1, &full);
    EXPECT_EQ(full, 1.0f);
    // Panned centre by default.
    float matrix[8];
    voice.Current()->GetOutputMatrix(rig.engine->MainBus(), 1, 8, matrix);
    EXPECT_FLOAT_EQ(matrix[0], 0.70710677f);
    EXPECT_FLOAT_EQ(matrix[1], 0.70710677f);
}

}  // namespace
}  // namespace qmsl
