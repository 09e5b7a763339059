#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine_rig.h"
#include "host/audio/failures.h"
#include "host/audio/reverb.h"
#include "qmsl/effects/level_meter.h"
#include "qmsl/engine/reverb_conversion.h"

namespace qmsl {
namespace {

using qmsltest::Config;
using qmsltest::EngineRig;

class EngineMix : public ::testing::Test {
protected:
    void SetUp() override { qmsltest::ResetAudio(); }
};

float EngineMixLoudest(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::fmax(peak, std::fabs(s));
    return peak;
}

TEST_F(EngineMix, MasterVolumeAndMute)
{
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    host::audio::SendDescriptor send{0, rig.engine->MainBus()};
    const host::audio::SendList list{1, &send};
    qmsltest::ConstantSource source(rig.audio, &list, 0.5f, 48000, 2);
    EXPECT_EQ(rig.engine->SetMasterVolume(1.0001f), kQmslBadArgument);
    EXPECT_EQ(rig.engine->SetMasterVolume(NAN), kQmslBadArgument);
    ASSERT_EQ(rig.engine->SetMasterVolume(0.5f), kQmslOk);
    rig.audio->RunPasses(1);
    EXPECT_FLOAT_EQ(EngineMixLoudest(rig.audio->SinkSamples()), 0.25f);
    ASSERT_EQ(rig.engine->SetMute(true), kQmslOk);
    rig.audio->ClearSink();
    rig.audio->RunPasses(1);
    EXPECT_EQ(EngineMixLoudest(rig.audio->SinkSamples()), 0.0f);
    ASSERT_EQ(rig.engine->SetMute(false), kQmslOk);
    ASSERT_EQ(rig.engine->SetMasterVolume(0.0f), kQmslOk);
    rig.audio->ClearSink();
    rig.audio->RunPasses(1);
    EXPECT_EQ(EngineMixLoudest(rig.audio->SinkSamples()), 0.0f);
    float gain = -1;
    ASSERT_EQ(rig.engine->GetMasterVolume(&gain), kQmslOk);
    EXPECT_EQ(gain, 0.0f);
}

TEST_F(EngineMix, ListenerChecksAndMasks)
{
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslEngine& e = *rig.engine;
    QmslListener l;
    l.factor1 = 10.0f;
    EXPECT_EQ(e.SetListener(nullptr, 0), kQmslOk);
    EXPECT_EQ(e.SetListener(&l, 0x80), kQmslOk);  // bits outside the mask are ignored
    struct Case {
        const char* name;
        void (*edit)(QmslListener&);
        uint32_t mask;
        int32_t result;
    } cases[] = {
        {"factor 10", [](QmslListener& x) { x.factor1 = 10.0f; }, kListenerFactor1, kQmslOk},
        {"factor 10.5", [](QmslListener& x) { x.factor1 = 10.5f; }, kListenerFactor1,
         kQmslBadArgument},
        {"Doppler -0.1", [](QmslListener& x) { x.factor2 = -0.1f; }, kListenerFactor2,
         kQmslBadArgument},
        {"NaN position", [](QmslListener& x) { x.position.y = NAN; }, kListenerPosition,
         kQmslBadArgument},
        {"NaN w is ignored", [](QmslListener& x) { x.position.w = NAN; }, kListenerPosition,
         kQmslOk},
        {"infinite front", [](QmslListener& x) { x.front.z = INFINITY; }, kListenerFront,
         kQmslBadArgument},
        {"zero scale", [](QmslListener& x) { x.distanceScale = 0.0f; }, kListenerDistanceScale,
         kQmslBadArgument},
        {"pan distance 0", [](QmslListener& x) { x.panDistance = 0.0f; }, kListenerPanDistance,
         kQmslBadArgument},
        {"pan distance -1", [](QmslListener& x) { x.panDistance = -1.0f; }, kListenerPanDistance,
         kQmslOk},
        {"NaN offset", [](QmslListener& x) { x.offset.x = NAN; }, kListenerOffset,
         kQmslBadArgument},
    };
    for (const Case& c : cases) {
        QmslListener before;
        ASSERT_EQ(e.GetListener(&before), kQmslOk);
        QmslListener edited = before;
        c.edit(edited);
        EXPECT_EQ(e.SetListener(&edited, c.mask), c.result) << c.name;
        QmslListener after;
        ASSERT_EQ(e.GetListener(&after), kQmslOk);
        if (c.result != kQmslOk) {
            EXPECT_EQ(std::memcmp(&before, &after, sizeof(before)), 0) << c.name;
        }
    }
    EXPECT_EQ(e.SetListenerPanDistance(0.0f, 0.5f), kQmslBadArgument);
    EXPECT_EQ(e.SetListenerPanDistance(2.0f, 1.5f), kQmslBadArgument);
    EXPECT_EQ(e.SetListenerPanDistance(1.0e-38f, 0.5f), kQmslBadArgument);
}

TEST_F(EngineMix, PanDistanceDerivesTheEarOffsetAlongFront)
{
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslEngine& e = *rig.engine;
    ASSERT_EQ(e.SetListenerPanDistance(4.0f, 0.5f), kQmslOk);
    ASSERT_EQ(e.Update(1u << 24), kQmslOk);
    // Front (0, 0, -1): offset = front x -(4 x 0.5) = (0, 0, 2), behind.
    EXPECT_FLOAT_EQ(e.Positioner().earOffset.z, 2.0f);
    EXPECT_FLOAT_EQ(e.Positioner().spreadOverride, 4.0f);
    float distance = 0, ratio = 0;
    ASSERT_EQ(e.GetListenerPanDistance(&distance, &ratio), kQmslOk);
    EXPECT_EQ(ratio, 0.5f);
    // A negative distance keeps the derived offset at zero.
    ASSERT_EQ(e.SetListenerPanDistance(-1.0f, 0.5f), kQmslOk);
    ASSERT_EQ(e.Update(1u << 24), kQmslOk);
    EXPECT_EQ(e.Positioner().earOffset.z, 0.0f);
    // Setting the offset itself turns the derived offset off.
    ASSERT_EQ(e.SetListenerPanDistance(4.0f, 1.0f), kQmslOk);
    QmslListener l;
    l.offset = Math::Vector4{1, 0, 0, 0};
    ASSERT_EQ(e.SetListener(&l, kListenerOffset), kQmslOk);
    ASSERT_EQ(e.Update(1u << 24), kQmslOk);
    EXPECT_EQ(e.Positioner().earOffset.x, 1.0f);
    EXPECT_EQ(e.Positioner().earOffset.z, 0.0f);
    // The speed of sound follows the distance scale.
    l.distanceScale = 2.0f;
    ASSERT_EQ(e.SetListener(&l, kListenerDistanceScale), kQmslOk);
    ASSERT_EQ(e.Update(1u << 24), kQmslOk);
    EXPECT_FLOAT_EQ(e.Positioner().speedOfSound, 343.5f / 2.0f);
    EXPECT_EQ(e.SetSpeakerAngles(1.6f, 2.0f), kQmslBadArgument);
}

TEST(ReverbConversion, Cases)
{
    QmslReverbSettings s = DefaultReverbSettings();
    host::audio::ReverbParameters p;
    ConvertReverbSettings(s, &p);
    // Decay HF ratio 0.5: r = 0.3, HighEQGain = 8 + trunc(4 log10 0.3) = 6.
    EXPECT_EQ(p.highEqGain, 6);
    EXPECT_EQ(p.lowEqGain, 8);
    EXPECT_EQ(p.decayTime, 1.0f);
    EXPECT_EQ(p.reflectionsDelay, 20u);
    EXPECT_EQ(p.reverbDelay, 40);
    EXPECT_EQ(p.earlyDiffusion, 15);
    EXPECT_EQ(p.roomFilterMain, -100.0f);
    EXPECT_EQ(p.roomFilterFreq, 5000.0f);
    EXPECT_EQ(p.wetDryMix, 100.0f);
    EXPECT_EQ(p.positionMatrixLeft, 27);
    struct Case {
        float reflections;
        float gain;
    } gains[] = {{-500, 1.0f}, {900, 10.0f}, {-10000, -94.0f}, {-500.9f, 1.0f}};
    for (const Case& c : gains) {
        s.reflections = c.reflections;
        ConvertReverbSettings(s, &p);
        EXPECT_FLOAT_EQ(p.reflectionsGain, c.gain) << c.reflections;
    }
    // A bright decay: r >= 1 lowers the low band and stretches the decay.
    s.decayHFRatio = 2.0f;
    ConvertReverbSettings(s, &p);
    EXPECT_EQ(p.highEqGain, 8);
    EXPECT_EQ(p.lowEqGain, 8 + static_cast<int>(std::trunc(-4 * std::log10(1.2f))));
    EXPECT_FLOAT_EQ(p.decayTime, 1.2f);
    // Delays are capped and floored.
    s.reflectionsDelay = 0.3f;
    s.reverbDelay = 0.1f;
    ConvertReverbSettings(s, &p);
    EXPECT_EQ(p.reflectionsDelay, 299u);
    EXPECT_EQ(p.reverbDelay, 84);
    s.reflectionsDelay = 0.0f;
    s.decayHFRatio = 0.0f;  // log of 0: the lowest step
    ConvertReverbSettings(s, &p);
    EXPECT_EQ(p.reflectionsDelay, 1u);
    EXPECT_EQ(p.highEqGain, 0);
}

TEST_F(EngineMix, SetReverbChangesBothVoicesAndTheLevelInOneOperationSet)
{
    EngineRig rig(Config(0, 1));
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslEngine& e = *rig.engine;
    rig.audio->RecordCalls(true);
    QmslReverbSettings s = DefaultReverbSettings();
    s.reverb = -300.0f;
    EXPECT_EQ(e.SetReverb(&s, 1.5f), kQmslBadArgument);
    ASSERT_EQ(e.SetReverb(&s, 0.5f), kQmslOk);
    const std::vector<host::audio::AudioLogEntry> log = rig.audio->CallLog();
    uint32_t set = 0;
    int parameters = 0, volumes = 0, commits = 0;
    for (const host::audio::AudioLogEntry& entry : log) {
        const auto call = static_cast<host::audio::AudioCall>(entry.call);
        if (call == host::audio::AudioCall::CommitChanges) {
            ++commits;
            EXPECT_EQ(entry.operationSet, set);
            continue;
        }
        EXPECT_TRUE(entry.voice == e.ReverbVoice(0) || entry.voice == e.ReverbVoice(1));
        if (set == 0)
            set = entry.operationSet;
        EXPECT_EQ(entry.operationSet, set);
        parameters += call == host::audio::AudioCall::SetEffectParameters;
        volumes += call == host::audio::AudioCall::SetChannelVolumes;
    }
    EXPECT_NE(set, 0u);
    EXPECT_EQ(parameters, 2);
    EXPECT_EQ(volumes, 2);
    EXPECT_EQ(commits, 1);
    for (int v = 0; v < 2; ++v) {
        host::audio::ReverbParameters p;
        ASSERT_EQ(e.ReverbVoice(v)->GetEffectParameters(0, &p, sizeof(p)), host::audio::kOk);
        EXPECT_FLOAT_EQ(p.reverbGain, -3.0f);
        float levels[6];
        e.ReverbVoice(v)->GetChannelVolumes(6, levels);
        EXPECT_FLOAT_EQ(levels[5], 0.4f);
    }
    QmslReverbSettings back;
    float level = 0;
    ASSERT_EQ(e.GetReverb(&back, &level), kQmslOk);
    EXPECT_EQ(back.reverb, -300.0f);
    EXPECT_EQ(level, 0.5f);
    // The next set is a fresh one.
    rig.audio->ClearCallLog();
    ASSERT_EQ(e.SetReverb(&s, 0.5f), kQmslOk);
    EXPECT_EQ(rig.audio->CallLog().front().operationSet, set + 1);
}

TEST_F(EngineMix, EnableReverbAnswersZeroEvenWhenItsCallsFail)
{
    EngineRig rig;
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslEngine& e = *rig.engine;
    host::audio::Failures().Inject(host::audio::AudioCall::SetChannelVolumes);
    host::audio::Failures().Inject(host::audio::AudioCall::DisableEffect);
    EXPECT_EQ(e.EnableReverb(false), kQmslOk);
    bool enabled = true;
    ASSERT_EQ(e.IsReverbEnabled(&enabled), kQmslOk);
    EXPECT_FALSE(enabled);
    bool effectOn = false;
    e.ReverbVoice(0)->GetEffectState(0, &effectOn);
    EXPECT_TRUE(effectOn);  // the failed call changed nothing
    EXPECT_EQ(e.EnableReverb(true), kQmslOk);
    e.ReverbVoice(0)->GetEffectState(0, &effectOn);
    EXPECT_TRUE(effectOn);
}

TEST_F(EngineMix, EqualizerAndLimiterControls)
{
    {
        EngineRig bare;
        ASSERT_EQ(bare.result, kQmslOk);
        EXPECT_EQ(bare.engine->SetEqBands(nullptr, true), kQmslMissing);
        EXPECT_EQ(bare.engine->EnableLimiter(true), kQmslMissing);
        QmslSubmixRecord record;
        EXPECT_EQ(bare.engine->GetLimiter(&record, nullptr), kQmslMissing);
        EXPECT_EQ(bare.engine->GetMeterLevels(nullptr, nullptr, false), kQmslMissing);
        EXPECT_EQ(bare.engine->SetSubmixLimiter(0, &record), kQmslMissing);
        EXPECT_EQ(bare.engine->SetSubmixLimiter(4, &record), kQmslBadArgument);
        QmslLevelDetectorSettings settings;
        EXPECT_EQ(bare.engine->SetLevelDetector(&settings), kQmslMissing);
    }
    EngineRig rig(Config(kQmslMainEqualizer | kQmslMainLimiter | kQmslLevelMeters, 0));
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslEngine& e = *rig.engine;
    const uint32_t eq = static_cast<uint32_t>(e.EffectIndex(kEffectMainEqualizer));
    BiquadCoefficients blocks[4];
    ASSERT_EQ(e.MainBus()->GetEffectParameters(eq, blocks, sizeof(blocks)), host::audio::kOk);
    EXPECT_EQ(blocks[0].enabled, 1u);  // the default bands were sent at start-up
    const QmslEqBand bands[4] = {{50, 2, 1}, {30000, 0.01f, 5}, {1000, 1, 1}, {4000, 1, 0.5f}};
    ASSERT_EQ(e.SetEqBands(bands, false), kQmslOk);
    ASSERT_EQ(e.MainBus()->GetEffectParameters(eq, blocks, sizeof(blocks)), host::audio::kOk);
    BiquadCoefficients clamped;  // 20000 Hz, gain 0.126, width 2
    ASSERT_TRUE(MakePeaking(20000.0f / 48000.0f, 1.0f / (2.0f * std::sqrt(0.126f) * 2.0f), 0.126f,
                            &clamped));
    EXPECT_EQ(blocks[1].b0, clamped.b0);
    bool on = true;
    ASSERT_EQ(e.IsEqEnabled(&on), kQmslOk);
    EXPECT_FALSE(on);
    QmslEqBand back[4];
    ASSERT_EQ(e.GetEqBands(back, &on), kQmslOk);
    EXPECT_EQ(back[1].frequency, 30000.0f);  // stored as given

    const FilterParams good[4] = {{12, 500, 1, 1}, {0, 0, 0, 0}, {8, 1000, 1, 2}, {2, 50, 1, 1}};
    FilterParams bad[4] = {good[0], good[1], good[2], {8, 1000, 1, 0.05f}};
    EXPECT_EQ(e.SetEqFilters(bad), kQmslBadArgument);
    FilterParams stored[4];
    ASSERT_EQ(e.GetEqFilters(stored), kQmslOk);
    EXPECT_EQ(stored[0].type, 0u);  // nothing was stored
    ASSERT_EQ(e.SetEqFilters(good), kQmslOk);
    ASSERT_EQ(e.GetEqFilters(stored), kQmslOk);
    EXPECT_EQ(stored[3].frequency, 50.0f);

    const LimiterParams limiter{0.2f, -3.0f, 0.01f, 0.1f, 0.9f};
    ASSERT_EQ(e.SetLimiter(&limiter, false), kQmslOk);
    ASSERT_EQ(e.IsLimiterEnabled(&on), kQmslOk);
    EXPECT_FALSE(on);
    QmslSubmixRecord record;
    QmslMeterRecord meterDb;
    ASSERT_EQ(e.GetLimiter(&record, &meterDb, &on), kQmslOk);
    EXPECT_EQ(record.values[1], -3.0f);
    EXPECT_EQ(record.values[5], 1.0f);
    EXPECT_EQ(meterDb.levels[0], -100.0f);
}

TEST_F(EngineMix, MeterPeaksAreHeldUntilReset)
{
    EngineRig rig(Config(kQmslLevelMeters, 0));
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslEngine& e = *rig.engine;
    host::audio::SendDescriptor send{0, e.MainBus()};
    const host::audio::SendList list{1, &send};
    {
        qmsltest::ConstantSource loud(rig.audio, &list, 0.5f, 480, 2);
        rig.audio->RunPasses(2);
    }
    QmslMeterRecord rms, peak;
    ASSERT_EQ(e.GetMeterLevels(&rms, &peak, false), kQmslOk);
    EXPECT_FLOAT_EQ(peak.levels[0], 0.5f);
    // Silence since: the meter reads 0, the engine still holds the peak.
    rig.audio->RunPasses(1);
    QmslMeterRecord again;
    ASSERT_EQ(e.GetMeterLevels(nullptr, &again, false), kQmslOk);
    EXPECT_GE(again.levels[0], peak.levels[0]);
    ASSERT_EQ(e.GetMeterLevelsDb(nullptr, &again, true), kQmslOk);
    EXPECT_NEAR(again.levels[0], 20 * std::log10(0.5f), 1e-4f);
    rig.audio->RunPasses(1);
    ASSERT_EQ(e.GetMeterLevels(nullptr, &again, false), kQmslOk);
    EXPECT_EQ(again.levels[0], 0.0f);
    ASSERT_EQ(e.GetMeterLevelsDb(&rms, &again, false), kQmslOk);
    EXPECT_EQ(again.levels[0], -100.0f);
}

TEST_F(EngineMix, SubmixSlopesApplyOnlyWhileTheDetectorIsTriggered)
{
    EngineRig rig(Config(0, 2));
    ASSERT_EQ(rig.result, kQmslOk);
    CQmslEngine& e = *rig.engine;
    const QmslSubmixRecord record{{0.25f, -6.0f, 0.0f, 0.0f, 1.0f, 9.0f}};
    ASSERT_EQ(e.SetSubmixLimiter(1, &record), kQmslOk);
    const uint32_t index = static_cast<uint32_t>(e.EffectIndex(kEffectSubmixLimiter));
    LimiterParams pushed;
    ASSERT_EQ(e.Update(0), kQmslOk);
    ASSERT_EQ(e.Submix(1)->GetEffectParameters(index, &pushed, sizeof(pushed)), host::audio::kOk);
    EXPECT_EQ(pushed.slope, 1.0f);  // detector silent: no reduction
    EXPECT_EQ(pushed.threshold, -6.0f);

    const QmslLevelDetectorSettings settings{-20.0f, 1.0f, 0.0f, 0.0f};
    ASSERT_EQ(e.SetLevelDetector(&settings), host::audio::kOk);
    host::audio::SendDescriptor sends[3];
    const uint32_t count = e.GetSendTargets(sends, kOutputMainWithDetector);
    ASSERT_EQ(count, 3u);
    const host::audio::SendList list{count, sends};
    qmsltest::ConstantSource loud(rig.audio, &list, 0.5f);
    rig.audio->RunPasses(1);
    QmslLevelDetectorSettings state;
    ASSERT_EQ(e.GetLevelDetector(&state), kQmslOk);
    EXPECT_EQ(state.fourth, 1.0f);
    EXPECT_NEAR(state.third, 20 * std::log10(0.5f), 1e-4f);
    ASSERT_EQ(e.Update(0), kQmslOk);
    ASSERT_EQ(e.Submix(1)->GetEffectParameters(index, &pushed, sizeof(pushed)), host::audio::kOk);
    EXPECT_EQ(pushed.slope, 0.25f);
    QmslSubmixRecord state1;
    QmslMeterRecord meter;
    ASSERT_EQ(e.GetSubmixState(1, &state1, &meter), kQmslOk);
    EXPECT_EQ(state1.values[5], 1.0f);  // the limiter's current gain
    EXPECT_EQ(meter.levels[0], -100.0f);  // no submix meters configured
}

}  // namespace
}  // namespace qmsl
