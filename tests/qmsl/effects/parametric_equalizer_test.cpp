#include "qmsl/effects/parametric_equalizer.h"

#include <gtest/gtest.h>

#include <new>
#include <random>
#include <vector>

#include "effect_test_support.h"

namespace qmsl {
namespace {

using host::audio::BufferFlags;

std::vector<float> Noise(size_t count, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> samples(count);
    for (float& s : samples)
        s = noise(random);
    return samples;
}

BiquadCoefficients Coefficients(const FilterParams& params)
{
    BiquadCoefficients k;
    EXPECT_TRUE(FilterParamsToCoefficients(params, &k));
    return k;
}

struct Equalizer {
    alignas(16) unsigned char memory[sizeof(QmslParametricEqualizerAPO)];
    QmslParametricEqualizerAPO* effect = new (memory) QmslParametricEqualizerAPO(0);
    ~Equalizer() { effect->Release(); }
};

TEST(ParametricEqualizer, RunsEnabledSectionsInOrderWithTheGenericKernelForOddCounts)
{
    BiquadCoefficients records[4] = {Coefficients({8, 200, 1, 2}), {},
                                     Coefficients({12, 3000, 0.7f, 1}),
                                     Coefficients({15, 8000, 1, 0.5f})};
    for (uint16_t channels : {1, 2, 3, 5, 6, 8, 12}) {
        Equalizer eq;
        qmsltest::Lock(*eq.effect, channels);
        ASSERT_EQ(eq.effect->SetParameters(records, sizeof(records)), host::audio::kOk);
        std::vector<float> samples = Noise(480u * channels, channels);
        std::vector<float> expected = samples;
        BiquadSection sections[3];
        sections[0].coefficients = records[0];
        sections[1].coefficients = records[2];
        sections[2].coefficients = records[3];
        for (BiquadSection& s : sections)
            BiquadKernelGeneric(s, expected.data(), 480, channels);
        qmsltest::Run(*eq.effect, samples, 480);
        EXPECT_EQ(samples, expected) << channels;
    }
}

TEST(ParametricEqualizer, SixteenChannelsPassUnchanged)
{
    Equalizer eq;
    qmsltest::Lock(*eq.effect, 16);
    BiquadCoefficients records[4] = {Coefficients({12, 300, 1, 1}), {}, {}, {}};
    ASSERT_EQ(eq.effect->SetParameters(records, sizeof(records)), host::audio::kOk);
    std::vector<float> samples = Noise(480 * 16, 1);
    const std::vector<float> original = samples;
    qmsltest::Run(*eq.effect, samples, 480);
    EXPECT_EQ(samples, original);
}

TEST(ParametricEqualizer, DisabledOrSilentBlocksClearTheHistory)
{
    BiquadCoefficients records[4] = {Coefficients({12, 300, 1, 1}), {}, {}, {}};
    for (bool silent : {false, true}) {
        Equalizer eq, fresh;
        qmsltest::Lock(*eq.effect, 2);
        qmsltest::Lock(*fresh.effect, 2);
        ASSERT_EQ(eq.effect->SetParameters(records, sizeof(records)), host::audio::kOk);
        ASSERT_EQ(fresh.effect->SetParameters(records, sizeof(records)), host::audio::kOk);
        std::vector<float> first = Noise(960, 2);
        qmsltest::Run(*eq.effect, first, 480);
        EXPECT_NE(eq.effect->Section(0).history[0][2], 0.0f);
        std::vector<float> other = Noise(960, 3);
        if (silent)
            EXPECT_EQ(qmsltest::Run(*eq.effect, other, 480, true, BufferFlags::Silent),
                      BufferFlags::Silent);
        else
            qmsltest::Run(*eq.effect, other, 480, false);
        EXPECT_EQ(eq.effect->Section(0).history[0][2], 0.0f);
        std::vector<float> a = Noise(960, 4), b = a;
        qmsltest::Run(*eq.effect, a, 480);
        qmsltest::Run(*fresh.effect, b, 480);
        EXPECT_EQ(a, b) << (silent ? "silent" : "disabled");
    }
}

TEST(ParametricEqualizer, NewCoefficientsKeepTheHistoryAndDisabledSectionsKeepTheirs)
{
    Equalizer eq;
    qmsltest::Lock(*eq.effect, 1);
    BiquadCoefficients records[4] = {Coefficients({12, 300, 1, 1}),
                                     Coefficients({2, 100, 1, 1}), {}, {}};
    ASSERT_EQ(eq.effect->SetParameters(records, sizeof(records)), host::audio::kOk);
    std::vector<float> samples = Noise(480, 5);
    qmsltest::Run(*eq.effect, samples, 480);
    const float kept = eq.effect->Section(1).history[0][2];
    records[1].enabled = 0;
    records[0] = Coefficients({12, 500, 1, 1});
    ASSERT_EQ(eq.effect->SetParameters(records, sizeof(records)), host::audio::kOk);
    const float before = eq.effect->Section(0).history[0][0];
    qmsltest::Run(*eq.effect, samples, 1);
    EXPECT_EQ(eq.effect->Section(1).history[0][2], kept);
    EXPECT_EQ(eq.effect->Section(0).history[0][1], before);
}

TEST(BiquadFilterEffect, ClearsHistoryWhenTheRecordIsDisabled)
{
    alignas(16) unsigned char memory[sizeof(QmslBiquadFilterAPO)];
    auto* filter = new (memory) QmslBiquadFilterAPO(0);
    qmsltest::Lock(*filter, 2);
    std::vector<float> samples = Noise(960, 6);
    const std::vector<float> original = samples;
    // Before any parameters the record is disabled: audio unchanged.
    qmsltest::Run(*filter, samples, 480);
    EXPECT_EQ(samples, original);
    BiquadCoefficients k = Coefficients({12, 400, 1, 1});
    ASSERT_EQ(filter->SetParameters(&k, sizeof(k)), host::audio::kOk);
    qmsltest::Run(*filter, samples, 480);
    EXPECT_NE(samples, original);
    EXPECT_NE(filter->Section().history[0][2], 0.0f);
    k.enabled = 0;
    ASSERT_EQ(filter->SetParameters(&k, sizeof(k)), host::audio::kOk);
    qmsltest::Run(*filter, samples, 480);
    EXPECT_EQ(filter->Section().history[0][2], 0.0f);
    filter->Release();
}

}  // namespace
}  // namespace qmsl
