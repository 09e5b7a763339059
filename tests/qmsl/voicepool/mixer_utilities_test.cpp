#include <gtest/gtest.h>

#include <cmath>

#include "host/audio/audio_types.h"
#include "qmsl/voicepool/fade_ramp.h"
#include "qmsl/voicepool/mixer_random.h"
#include "qmsl/voicepool/wave_format_builders.h"
#include "support/sound/audio_writer.h"

namespace qmsl {
namespace {

using testsupport::BankCueSpec;
using testsupport::BankSpec;
using testsupport::BuildWaveBank;
using testsupport::PcmElement;

TEST(FadeRamp, TimeBaseReducesUnitsPerSecondAgainstMilliseconds)
{
    struct Case {
        uint32_t rate;
        uint32_t numerator;
        uint32_t denominator;
    };
    for (const Case& c : {Case{48000, 1, 48}, Case{44100, 10, 441}, Case{1000, 1, 1}}) {
        FadeRamp ramp;
        ramp.SetTimeBase(c.rate, false);
        EXPECT_EQ(ramp.numerator, c.numerator) << c.rate;
        EXPECT_EQ(ramp.denominator, c.denominator) << c.rate;
    }
}

TEST(FadeRamp, LinearRampReachesItsEndAndStops)
{
    FadeRamp ramp;
    ramp.SetTimeBase(48000, false);
    ramp.Start(100, 0.0f, 1.0f, kFadeLinear);
    EXPECT_FALSE(ramp.Advance(2400)) << "the anchor is still pending";
    ramp.anchor = 0;
    ramp.anchorPending = false;
    EXPECT_TRUE(ramp.Advance(2400));
    EXPECT_FLOAT_EQ(ramp.current, 0.5f);
    EXPECT_TRUE(ramp.Advance(4800));
    EXPECT_FLOAT_EQ(ramp.current, 1.0f);
    EXPECT_EQ(ramp.duration, 0.0f) << "the ramp has ended";
    EXPECT_FALSE(ramp.Advance(9600));
}

TEST(FadeRamp, FallingSineRampTraversesTheCurveBackwards)
{
    FadeRamp ramp;
    ramp.SetTimeBase(1000, false);
    ramp.Start(100, 1.0f, 0.0f, kFadeSine);
    ramp.anchorPending = false;
    ramp.Advance(50);
    EXPECT_NEAR(ramp.current, 0.7071f, 1e-4f);
}

TEST(FadeRamp, ZeroDurationStartsAtTheEndAndZeroTimeBaseHoldsStill)
{
    FadeRamp ramp;
    ramp.SetTimeBase(48000, false);
    ramp.Start(0, 0.25f, 0.75f, kFadeLinear);
    ramp.anchorPending = false;
    EXPECT_EQ(ramp.current, 0.75f);
    EXPECT_FALSE(ramp.Advance(100000));

    // A rate of 0 would divide by zero; the ramp stays at its start instead.
    FadeRamp still;
    still.SetTimeBase(0, false);
    still.Start(100, 0.0f, 1.0f, kFadeLinear);
    still.anchorPending = false;
    EXPECT_FALSE(still.Advance(123456));
    EXPECT_EQ(still.current, 0.0f);
}

TEST(FadeRamp, CurveValuesOutsideTheRangeCountAsLinear)
{
    FadeRamp ramp;
    EXPECT_EQ(ramp.SetCurve(0), 1);
    EXPECT_EQ(ramp.curve, kFadeLinear);
    EXPECT_EQ(ramp.SetCurve(7), 7);
    EXPECT_EQ(ramp.curve, kFadeLinear);
    EXPECT_EQ(ramp.SetCurve(4), 4);
    EXPECT_EQ(ramp.curve, kFadeSCurve);
    EXPECT_FLOAT_EQ(ramp.Shape(0.5f), 0.5f);
}

TEST(MixerRandom, IntegerDrawsStayInsideTheirBounds)
{
    RandomState state = 1;
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(RandomInt(&state, 5, 5), 5);
    // Find a state whose next value is the largest, 32767: it maps to hi.
    RandomState top = 0;
    for (RandomState s = 0;; ++s) {
        RandomState probe = s;
        if (RandomRaw(&probe) == 32767) {
            top = s;
            break;
        }
    }
    RandomState probe = top;
    EXPECT_EQ(RandomInt(&probe, 0, 9), 9);
    state = 7;
    for (int i = 0; i < 1000; ++i) {
        const int32_t v = RandomInt(&state, -3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        const float f = RandomUnit(&state);
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

TEST(WaveFormatBuilders, PcmFormatsAndTheirChannelMasks)
{
    BankSpec spec;
    spec.cues.push_back(BankCueSpec{});
    auto element = PcmElement(16, 0, 44100);
    struct Case {
        uint32_t channels;
        uint32_t code;
        uint16_t tag;
        uint32_t mask;
    };
    const Case cases[] = {
        {2, 0, host::audio::kFormatPcm, 0},           // plain stereo stays plain
        {4, 0, host::audio::kFormatExtensible, 0x33},
        {6, 0, host::audio::kFormatExtensible, 0x60F},
        {1, 0x10, host::audio::kFormatExtensible, 0x200},
        {1, 0x20, host::audio::kFormatExtensible, 0x400},
        {1, 0x4, host::audio::kFormatExtensible, 0x4},
    };
    for (const Case& c : cases) {
        element.channels = c.channels;
        element.placement = c.code;
        spec.cues[0].elements = {element};
        const auto bank = BuildWaveBank(spec);
        const uint8_t* record = bank.header.data() + bank.cueOffsets[0] + 44;
        host::audio::WaveFormat format;
        ASSERT_TRUE(BuildPcmFormatEx(record, &format));
        EXPECT_EQ(format.formatTag, c.tag) << c.channels << " " << c.code;
        EXPECT_EQ(format.channelMask, c.mask) << c.channels << " " << c.code;
        EXPECT_EQ(format.blockAlign, 2 * c.channels);
        EXPECT_EQ(format.averageBytesPerSecond, 2 * c.channels * 44100u);
    }
    host::audio::WaveFormat format;
    EXPECT_FALSE(BuildPcmFormat(nullptr, &format));
}

TEST(WaveFormatBuilders, AdpcmFormatCarriesBlockValuesAndCoefficients)
{
    BankSpec spec;
    BankCueSpec cue;
    auto element = PcmElement(16, 0, 44100);
    element.codec = 1;
    element.blockAlign = 512;
    element.samplesPerBlock = 1012;
    cue.elements = {element};
    spec.cues = {cue};
    const auto bank = BuildWaveBank(spec);
    host::audio::WaveFormat format;
    ASSERT_TRUE(BuildAdpcmFormat(bank.header.data() + bank.cueOffsets[0] + 44, &format));
    EXPECT_EQ(format.formatTag, host::audio::kFormatAdpcm);
    EXPECT_EQ(format.bitsPerSample, 4);
    EXPECT_EQ(format.averageBytesPerSecond, 22311u);
    EXPECT_EQ(format.extraSize, 32);
    EXPECT_EQ(format.coefficientCount, 7);
    EXPECT_EQ(format.coefficients[5][0], 460);
    EXPECT_EQ(format.coefficients[6][1], -232);
}

TEST(WaveFormatBuilders, CueDurationIsTheLongestElement)
{
    BankSpec spec;
    BankCueSpec cue;
    auto longest = PcmElement(4, 0);
    longest.frames = 96000;  // 2.0 s at 48000 Hz
    auto shorter = PcmElement(4, 0, 44100);
    shorter.frames = 44100;
    cue.elements = {shorter, longest};
    spec.cues = {cue, BankCueSpec{}};
    const auto bank = BuildWaveBank(spec);
    EXPECT_FLOAT_EQ(CueDuration(bank.header.data() + bank.cueOffsets[0]), 2.0f);
    EXPECT_EQ(CueDuration(bank.header.data() + bank.cueOffsets[1]), 0.0f);
    EXPECT_EQ(CueDuration(nullptr), 0.0f);
}

}  // namespace
}  // namespace qmsl
