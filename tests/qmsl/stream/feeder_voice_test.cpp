#include "qmsl/stream/feeder_voice.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/audio/voice.h"
#include "qmsl/engine/engine.h"
#include "../engine/engine_rig.h"

namespace qmsl {
namespace {

using host::audio::WaveFormat;

class FeederVoice : public ::testing::Test {
protected:
    void SetUp() override { qmsltest::ResetAudio(); }
};

WaveFormat Pcm(uint16_t channels, uint32_t mask = 0)
{
    WaveFormat format;
    format.formatTag = mask != 0 ? host::audio::kFormatExtensible : host::audio::kFormatPcm;
    format.channels = channels;
    format.bitsPerSample = 16;
    format.channelMask = mask;
    if (mask != 0)
        std::copy(std::begin(host::audio::kSubFormatPcm), std::end(host::audio::kSubFormatPcm),
                  format.subFormat);
    return format;
}

// Send 0's matrix: [bus][source channel].
std::vector<float> Send0(qmsltest::EngineRig& rig, CQmslFeederVoice& voice)
{
    std::vector<float> matrix(8 * voice.Channels());
    voice.Voice()->GetOutputMatrix(rig.engine->MainBus(), voice.Channels(), 8, matrix.data());
    return matrix;
}

TEST_F(FeederVoice, LayerAndChannelCountsAreChecked)
{
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    struct Case {
        uint16_t channels;
        uint32_t layers;
        host::audio::Result result;
    };
    const Case cases[] = {
        {12, 3, host::audio::kOk},       // three layers of four
        {9, 3, host::audio::kErrorFail},  // layers of three
        {12, 1, host::audio::kErrorFail}, // one layer holds at most eight
        {8, 1, host::audio::kOk},
        {6, 4, host::audio::kErrorFail},  // not a divisor
        {13, 1, host::audio::kErrorFail},
    };
    for (const Case& c : cases) {
        CQmslFeederVoice voice;
        const WaveFormat format = Pcm(c.channels);
        QmslFeederVoiceParams params;
        params.format = &format;
        params.layers = c.layers;
        params.filterCount = 1;
        EXPECT_EQ(voice.CreateFeederVoice(rig.engine, params, 0), c.result)
            << c.channels << "/" << c.layers;
    }
    CQmslFeederVoice voice;
    const WaveFormat format = Pcm(2);
    QmslFeederVoiceParams params;
    params.format = &format;
    params.filterCount = 3;
    EXPECT_EQ(voice.CreateFeederVoice(rig.engine, params, 0), host::audio::kErrorInvalidArg);
}

TEST_F(FeederVoice, BackPairWithoutSidesReachesTheSideSpeakers)
{
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslFeederVoice voice;
    const WaveFormat format = Pcm(6);
    QmslFeederVoiceParams params;
    params.format = &format;
    params.channelMask = 0x3F;
    ASSERT_EQ(voice.CreateFeederVoice(rig.engine, params, 0), host::audio::kOk);
    const std::vector<float> m = Send0(rig, voice);
    // Channels in mask order: FL, FR, FC, LFE, back L -> side L, back R -> side R.
    const uint32_t expectedBus[6] = {0, 1, 2, 3, 4, 5};
    for (uint32_t c = 0; c < 6; ++c)
        for (uint32_t bus = 0; bus < 8; ++bus)
            EXPECT_EQ(m[bus * 6 + c], bus == expectedBus[c] ? 1.0f : 0.0f) << c << " " << bus;
}

TEST_F(FeederVoice, DefaultOrderOnlyCoversItsChannelCounts)
{
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslFeederVoice quad;
    const WaveFormat four = Pcm(4, 0x33);
    QmslFeederVoiceParams params;
    params.format = &four;
    params.defaultOrder = true;
    ASSERT_EQ(quad.CreateFeederVoice(rig.engine, params, 0), host::audio::kOk);
    EXPECT_FALSE(quad.DefaultOrder());
    EXPECT_EQ(quad.ChannelMask(), 0x33u) << "the format's mask stays";
    std::vector<float> m = Send0(rig, quad);
    EXPECT_EQ(m[4 * 4 + 2], 1.0f) << "channel 2 (back left, no sides) on side left";

    CQmslFeederVoice three;
    const WaveFormat format3 = Pcm(3);
    params.format = &format3;
    ASSERT_EQ(three.CreateFeederVoice(rig.engine, params, 0), host::audio::kOk);
    EXPECT_TRUE(three.DefaultOrder());
    m = Send0(rig, three);
    EXPECT_EQ(m[0 * 3 + 0], 1.0f) << "FL";
    EXPECT_EQ(m[2 * 3 + 1], 1.0f) << "centre second";
    EXPECT_EQ(m[1 * 3 + 2], 1.0f) << "FR third";

    params.layers = 3;
    CQmslFeederVoice layered;
    const WaveFormat six = Pcm(6);
    params.format = &six;
    EXPECT_EQ(layered.CreateFeederVoice(rig.engine, params, 0), host::audio::kErrorFail);
}

TEST_F(FeederVoice, LayersRepeatTheRoutingAndTakeTheirOwnGain)
{
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslFeederVoice voice;
    const WaveFormat format = Pcm(4);
    QmslFeederVoiceParams params;
    params.format = &format;
    params.layers = 2;
    ASSERT_EQ(voice.CreateFeederVoice(rig.engine, params, 0), host::audio::kOk);
    const std::vector<float> m = Send0(rig, voice);
    for (uint32_t c = 0; c < 4; ++c) {
        EXPECT_EQ(m[0 * 4 + c], c % 2 == 0 ? 1.0f : 0.0f) << c;
        EXPECT_EQ(m[1 * 4 + c], c % 2 == 1 ? 1.0f : 0.0f) << c;
    }
    ASSERT_EQ(voice.SetPartGain(1, 0.25f, 0), host::audio::kOk);
    float volumes[4];
    voice.Voice()->GetChannelVolumes(4, volumes);
    EXPECT_EQ(volumes[0], 1.0f);
    EXPECT_EQ(volumes[1], 1.0f);
    EXPECT_EQ(volumes[2], 0.25f);
    EXPECT_EQ(volumes[3], 0.25f);
    EXPECT_EQ(voice.SetPartGain(2, 0.5f, 0), host::audio::kFalse);
    EXPECT_EQ(voice.SetPartGain(-1, 0.5f, 0), host::audio::kFalse);
}

TEST_F(FeederVoice, UserMatrixFiltersAndPan)
{
    qmsltest::EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslFeederVoice stereo;
    const WaveFormat format = Pcm(2);
    QmslFeederVoiceParams params;
    params.format = &format;
    params.filterCount = 1;
    ASSERT_EQ(stereo.CreateFeederVoice(rig.engine, params, 0), host::audio::kOk);
    EXPECT_EQ(stereo.SetUserMatrix(nullptr, 0), host::audio::kFalse) << "already the identity";
    float swap[8][8] = {};
    for (uint32_t i = 2; i < 8; ++i)
        swap[i][i] = 1.0f;
    swap[0][1] = swap[1][0] = 1.0f;
    ASSERT_EQ(stereo.SetUserMatrix(&swap[0][0], 0), host::audio::kOk);
    std::vector<float> m = Send0(rig, stereo);
    EXPECT_EQ(m[0 * 2 + 1], 1.0f) << "right channel now on front left";
    EXPECT_EQ(m[0 * 2 + 0], 0.0f);
    EXPECT_EQ(stereo.SetLowPass(1000, 0), host::audio::kOk);
    EXPECT_EQ(stereo.SetHighPass(100, 0), host::audio::kFalse) << "no second slot";
    EXPECT_EQ(stereo.SetLowPass(30000, 0), host::audio::kFalse) << "above the Nyquist rate";
    EXPECT_EQ(stereo.SetPan(0.5f, 0), host::audio::kFalse) << "only one-channel voices pan";
    float level = -1.0f;
    EXPECT_EQ(stereo.ReadLevel(&level), host::audio::kOk);
    EXPECT_EQ(level, 0.0f);

    CQmslFeederVoice mono;
    const WaveFormat one = Pcm(1);
    params.format = &one;
    ASSERT_EQ(mono.CreateFeederVoice(rig.engine, params, 0), host::audio::kOk);
    ASSERT_EQ(mono.SetPan(1.0f, 0), host::audio::kOk);
    m = Send0(rig, mono);
    EXPECT_NEAR(m[0], 0.0f, 1e-7f);
    EXPECT_NEAR(m[1], 1.0f, 1e-7f);
}

}  // namespace
}  // namespace qmsl
