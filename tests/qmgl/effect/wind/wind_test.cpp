// The gust wind and the wind pulse: the shared gust generator, the gust
// state machine, the parameter limits, the direction blend and swirl, and
// the pulse's start decision.
#include "qmgl/effect/wind/wind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/math/gradient_noise.h"
#include "qmgl/effect/wind/wind_pulse.h"
#include "qmgl/effect/wind/wind_random.h"
#include "qmx/math/lcg.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;

constexpr float kWindPi = 3.14159265358979f;
constexpr float kWindStep = 1.0f / 60.0f;

class WindFixture : public ::testing::Test {
protected:
    // Every test starts from the first wind of the process.
    void SetUp() override { ResetWindRandomForTests(); }
    void TearDown() override { ResetWindRandomForTests(); }
};

S_WIND_PARAMS Params(float centre, float range, float rise, float fall, float hold, float base, float waitCentre,
                     float waitRange)
{
    return {centre, range, rise, fall, hold, base, waitCentre, waitRange};
}

TEST_F(WindFixture, FirstWindSeedsTheGeneratorAndTheNoiseTable)
{
    GetWindRandom().state = 99;
    BuildNoisePermutation(g_noisePermutation);
    CWind wind;
    qmx::math::Lcg reference;
    reference.state = kWindRandomSeed;
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(DrawWindRandom(), reference.NextFloat()) << "draw " << n;
    NoisePermutationTable expected{};
    BuildNoisePermutationSeeded(expected, kWindRandomSeed);
    EXPECT_EQ(g_noisePermutation, expected);

    // A second wind draws on; it does not seed again.
    const uint32_t state = GetWindRandom().state;
    CWind second;
    EXPECT_EQ(GetWindRandom().state, state);
}

TEST_F(WindFixture, GustRunsThroughItsStatesFromAFixedSeed)
{
    CWind wind;
    // Rise time 0 takes the 0.01 s floor: one 1/60 s step passes pi.
    wind.SetParams(Params(1.0f, 1.0f, 0.0f, 0.5f, 0.02f, 0.2f, 1.0f, 0.5f));
    qmx::math::Lcg reference;
    reference.state = kWindRandomSeed;
    const float target = (0.5f - reference.NextFloat()) * 1.0f + 1.0f;
    const float wait = (0.5f - reference.NextFloat()) * 0.5f + 1.0f;

    struct Row {
        const char* name;
        WindState state;
        float power;
        int32_t started;
    };
    const float falling1 = (FastSin(kWindStep * kWindPi / 0.5f + kWindPi - kWindPi / 2) + 1.0f) * (target - 0.2f) * 0.5f + 0.2f;
    const Row rows[] = {
        {"calm: the wait (0) ran out", WindState::kRising, 0.2f, 1},
        {"rising reaches pi in one step", WindState::kHolding, target, 0},
        {"holding, 1/60 < 0.02", WindState::kHolding, target, 0},
        {"holding, 2/60 > 0.02", WindState::kFalling, target, 0},
        {"falling", WindState::kFalling, falling1, 0},
    };
    for (const Row& row : rows) {
        int32_t started = -1;
        EXPECT_TRUE(wind.Update(kWindStep, &started));
        EXPECT_EQ(wind.GetState(), row.state) << row.name;
        EXPECT_NEAR(wind.GetPower(), row.power, 2e-4f) << row.name;
        EXPECT_EQ(started, row.started) << row.name;
    }
    EXPECT_FLOAT_EQ(wind.GetGustTarget(), target);
    // Falling takes 0.5 s from pi to 2 pi: about 29 more steps end it, with a new wait.
    for (int n = 0; n < 31 && wind.GetState() == WindState::kFalling; ++n)
        wind.Update(kWindStep);
    EXPECT_EQ(wind.GetState(), WindState::kCalm);
    EXPECT_FLOAT_EQ(wind.GetWait(), wait);
    EXPECT_EQ(wind.GetTimer(), 0.0f);
    EXPECT_NEAR(wind.GetPower(), 0.2f, 2e-4f) << "the power formula at phase 0 is the base";
    wind.Update(kWindStep);
    EXPECT_EQ(wind.GetPower(), 0.2f) << "calm holds the base power";
}

TEST_F(WindFixture, SetParamsKeepsTheBaseBelowTheLowestGust)
{
    struct Case {
        const char* name;
        float base;
        float stored;
    };
    const Case cases[] = {
        {"above the lowest gust", 0.8f, 0.5f},
        {"exactly the lowest gust", 0.5f, 0.5f},
        {"negative", -1.0f, 0.0f},
        {"inside", 0.2f, 0.2f},
    };
    for (const Case& c : cases) {
        CWind wind;
        wind.SetParams(Params(1.0f, 1.0f, 1, 1, 1, c.base, 1, 0));
        EXPECT_EQ(wind.GetParams().basePower, c.stored) << c.name;
        EXPECT_EQ(wind.GetMaxPower(), 1.5f);
        EXPECT_EQ(wind.GetMinPower(), 0.5f);
    }
}

TEST_F(WindFixture, GustPowerFollowsTheSineRamp)
{
    CWind wind;
    wind.SetParams(Params(2.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f));
    wind.Update(kWindStep);
    ASSERT_EQ(wind.GetState(), WindState::kRising);
    EXPECT_EQ(wind.GetGustTarget(), 2.0f);
    wind.Update(0.5f);
    EXPECT_NEAR(wind.GetPhase(), kWindPi / 2, 1e-6f);
    EXPECT_NEAR(wind.GetPower(), 1.0f, 1e-6f) << "half way up at pi/2";
    wind.Update(0.6f);
    ASSERT_EQ(wind.GetState(), WindState::kHolding);
    EXPECT_NEAR(wind.GetPower(), 2.0f, 2e-4f);
    wind.Update(0.1f);
    EXPECT_EQ(wind.GetPower(), 2.0f) << "the hold gives the target itself";
}

TEST_F(WindFixture, DirectionBlendsSnapsAndSwirls)
{
    CWind wind;
    const float z[3] = {0.0f, 0.0f, 2.0f};
    wind.SetDirection(z, 0.0f);
    wind.Update(kWindStep);
    EXPECT_EQ(wind.GetDirection()[2], 1.0f) << "blend time 0: the normalised direction at once";
    EXPECT_EQ(wind.GetDirection()[0], 0.0f);

    const float x[3] = {3.0f, 0.0f, 0.0f};
    wind.SetDirection(x, 2.0f);
    wind.Update(0.5f);
    const float length = std::sqrt(0.25f * 0.25f + 0.75f * 0.75f);
    EXPECT_NEAR(wind.GetCurrentDirection()[0], 0.25f / length, 1e-6f) << "a quarter of the way, normalised";
    EXPECT_NEAR(wind.GetCurrentDirection()[2], 0.75f / length, 1e-6f);

    // A zero direction has no heading: the wind keeps its target and blend.
    const float zero[3] = {0.0f, 0.0f, 0.0f};
    wind.SetDirection(zero, 0.0f);
    EXPECT_EQ(wind.GetTargetDirection()[0], 1.0f);
    EXPECT_TRUE(std::isfinite(wind.GetCurrentDirection()[0]));

    // Swirl amplitude 0 changes nothing; with an amplitude the output turns about y.
    wind.SetSwirlFrequency(0.9f);
    wind.Update(0.25f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(wind.GetDirection()[i], wind.GetCurrentDirection()[i]) << "component " << i;
    wind.SetSwirlAmplitude(2.0f);
    wind.ApplySwirl();
    const float n = FractalNoise4(g_noisePermutation, 0, 0, 0, 0.9f * wind.GetElapsed(), 1, 0.5f);
    ASSERT_NE(n, 0.0f) << "the fixture must sample where the noise is not 0";
    const float angle = n * 0.5f * 2.0f;
    const float* c = wind.GetCurrentDirection();
    const float* o = wind.GetDirection();
    EXPECT_FLOAT_EQ(o[0], c[0] * FastCos(angle) + c[2] * FastSin(angle));
    EXPECT_FLOAT_EQ(o[2], c[2] * FastCos(angle) - c[0] * FastSin(angle));
    EXPECT_EQ(o[1], c[1]);
}

TEST_F(WindFixture, PulseStartsByProbabilityAndDiesAway)
{
    testsupport::RecordingAllocator allocator;
    CWindPulse* pulse = CWindPulse::Create(&allocator);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->GetReferenceCount(), 1);
    EXPECT_EQ(pulse->GetCountdown(), 100.0f);

    // Probability 0 never starts a pulse; the countdown stays negative.
    pulse->SetParams({0.0f, 1.0f, 2.0f, 0.5f, 1.0f, 4.0f});
    EXPECT_EQ(pulse->GetCountdown(), 1.0f);
    for (int n = 0; n < 200; ++n)
        pulse->Update(kWindStep);
    EXPECT_FALSE(pulse->IsActive());
    EXPECT_LT(pulse->GetCountdown(), 0.0f);

    // Probability 1 starts at the first decision, with a strength in range.
    pulse->SetParams({1.0f, 1.0f, 2.0f, 0.5f, 1.0f, 4.0f});
    EXPECT_GE(pulse->GetCountdown(), 0.0f);
    EXPECT_LE(pulse->GetCountdown(), 100.0f);
    for (int n = 0; n < 7000 && !pulse->IsActive(); ++n)
        pulse->Update(kWindStep);
    ASSERT_TRUE(pulse->IsActive()) << "the first decision starts it";
    EXPECT_GE(pulse->GetPulseStrength(), 1.0f);
    EXPECT_LE(pulse->GetPulseStrength(), 2.0f);
    float peak = 0.0f;
    int steps = 0;
    while (pulse->IsActive() && steps < 10000) {
        pulse->Update(kWindStep);
        peak = std::max(peak, pulse->GetStrength());
        ++steps;
    }
    EXPECT_FALSE(pulse->IsActive()) << "rise, hold and half-speed fall end the pulse";
    EXPECT_NEAR(peak, pulse->GetPulseStrength(), 5e-3f);
    EXPECT_NEAR(pulse->GetStrength(), 0.0f, 1e-3f);

    // The direction turns towards the target at the follow rate, normalised.
    const float from[4] = {1, 0, 0, 0};
    const float to[4] = {0, 0, 1, 0};
    pulse->SetCurrentDirection(from);
    pulse->SetTargetDirection(to);
    pulse->Update(0.5f);
    EXPECT_NEAR(pulse->GetCurrentDirection()[0], std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(pulse->GetCurrentDirection()[2], std::sqrt(0.5f), 1e-6f);

    EXPECT_EQ(pulse->ReleaseReference(), 0u);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
