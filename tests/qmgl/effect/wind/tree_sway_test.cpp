// Tree sway: the oscillators from a wind's power and direction, the phase
// wrap (also for huge and infinite accumulators), the leaf cards, and the
// calm/strong blend that follows a wind or a pulse.
#include "qmgl/effect/wind/tree_sway.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/effect/wind/wind.h"
#include "qmgl/effect/wind/wind_pulse.h"
#include "qmgl/effect/wind/wind_random.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl;

constexpr float kTwoPi = 6.28318530717959f;

TreeSway SwayWithFactors()
{
    TreeSway sway;
    sway.Reset();
    sway.params = {0.5f, 3.0f, 4.0f, {{1.0f, 1.0f}, {2.0f, 0.5f}, {3.0f, 0.25f}, {4.0f, 2.0f}}};
    return sway;
}

TEST(TreeSway, PowerDrivesAmplitudesAndPhaseSpeeds)
{
    TreeSway sway = SwayWithFactors();
    const float wind[4] = {3.0f, 0.0f, 4.0f, 0.5f};
    sway.Update(4.0f, wind, 1.0f / 60.0f, nullptr);
    const float k = 1.0f / 60.0f * kTwoPi * 2.0f;
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(sway.accumulators[i], k * sway.params.oscillator[i].frequency) << "oscillator " << i;
        EXPECT_FLOAT_EQ(sway.phases[i], sway.accumulators[i]) << "no phase shift";
    }
    // c = sqrt(4) x 0.5 = 1: the amplitude factors themselves.
    EXPECT_FLOAT_EQ(sway.attribute1[0], 1.0f);
    EXPECT_FLOAT_EQ(sway.attribute1[2], 2.0f);
    EXPECT_FLOAT_EQ(sway.attribute2[0], 3.0f);
    EXPECT_FLOAT_EQ(sway.attribute2[1], 4.0f);
    EXPECT_EQ(sway.attribute1[1], 0.0f) << "components the sway does not drive stay";
    EXPECT_EQ(sway.windPower, 4.0f);
    // Without bounds the leaf cards face the normalised wind (w kept).
    EXPECT_FLOAT_EQ(sway.leafCardDirection[0], 0.6f);
    EXPECT_FLOAT_EQ(sway.leafCardDirection[2], 0.8f);
    EXPECT_FLOAT_EQ(sway.leafCardDirection[3], 0.5f);

    // Power 0 keeps the phases and zeroes the amplitudes.
    float phases[4];
    std::copy(sway.phases, sway.phases + 4, phases);
    sway.Update(0.0f, wind, 1.0f / 60.0f, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sway.phases[i], phases[i]) << "oscillator " << i;
    EXPECT_EQ(sway.attribute1[0], 0.0f);
    EXPECT_EQ(sway.attribute1[2], 0.0f);
    EXPECT_EQ(sway.attribute2[0], 0.0f);
    EXPECT_EQ(sway.attribute2[1], 0.0f);

    // Bounds give the cards their own direction; a zero wind keeps the last one.
    const S_TREE_BOUNDS bounds{{0, 0, 0, 1}, {0, 2, 0, 3}};
    sway.Update(1.0f, wind, 0.0f, &bounds);
    EXPECT_FLOAT_EQ(sway.leafCardDirection[1], 1.0f);
    EXPECT_FLOAT_EQ(sway.leafCardDirection[3], 2.0f);
    const float calm[4] = {0, 0, 0, 0};
    sway.Update(1.0f, calm, 0.0f, nullptr);
    EXPECT_FLOAT_EQ(sway.leafCardDirection[1], 1.0f) << "no direction: the cards keep theirs";
    EXPECT_FALSE(std::isnan(sway.leafCardDirection[0]));
}

TEST(TreeSway, WrapKeepsEveryPhaseInOneTurn)
{
    struct Case {
        const char* name;
        float shift;
        float accumulator;
    };
    const Case cases[] = {
        {"inside", 0.0f, 1.0f},         {"just past a turn", 0.0f, kTwoPi + 0.5f},
        {"three turns", 0.25f, 20.0f},  {"negative stays", 0.0f, -3.0f},
        {"huge", 0.0f, 1.0e9f},
    };
    for (const Case& c : cases) {
        float accumulators[4] = {c.accumulator, 0, 0, 0};
        float phases[4] = {};
        WrapTreePhases(c.shift, accumulators, phases);
        const float limit = (1.0f - c.shift) * kTwoPi;
        EXPECT_LE(accumulators[0], limit) << c.name;
        if (c.accumulator > limit) {
            EXPECT_GT(accumulators[0], limit - kTwoPi - 1e-3f) << c.name;
            if (c.accumulator < 100.0f) {
                float reference = c.accumulator;
                while (reference > limit)
                    reference -= kTwoPi;
                EXPECT_NEAR(accumulators[0], reference, 1e-5f) << c.name << ": the loop's answer";
            }
        } else {
            EXPECT_EQ(accumulators[0], c.accumulator) << c.name;
        }
        EXPECT_FLOAT_EQ(phases[0], c.shift * kTwoPi + accumulators[0]) << c.name;
    }
    // An infinite accumulator would never leave a subtracting loop: it restarts.
    float accumulators[4] = {INFINITY, NAN, -INFINITY, 1.0f};
    float phases[4] = {};
    WrapTreePhases(0.0f, accumulators, phases);
    EXPECT_EQ(accumulators[0], 0.0f);
    EXPECT_EQ(accumulators[1], 0.0f);
    EXPECT_EQ(accumulators[2], 0.0f);
    EXPECT_EQ(accumulators[3], 1.0f);
}

TEST(TreeSwayBlend, FollowsTheWindBetweenCalmAndStrong)
{
    ResetWindRandomForTests();
    testsupport::RecordingAllocator allocator;
    CTreeSwayBlend* blend = CTreeSwayBlend::Create(&allocator);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->GetParams().strengthScale, 1.0f);
    EXPECT_EQ(blend->GetParams().scale, 100.0f);
    EXPECT_EQ(blend->GetParams().channel[2].weight, 1.0f);

    S_TREE_SWAY_BLEND_PARAMS params = blend->GetParams();
    params.strengthScale = 2.0f;
    params.calm1x = 1.0f;
    params.strong1x = 3.0f;
    params.calm1y = 2.0f;
    params.strong1y = 4.0f;
    params.calmSpeed0 = 1.0f;
    params.strongSpeed0 = 5.0f;
    params.channel[0] = {0.5f, 10.0f, 20.0f, 2.0f, 4.0f};
    blend->SetParams(params);

    // A wind holding 3 with a maximum of 4: e = 0.75, g = 1.5.
    CWind wind;
    wind.SetParams({3.0f, 2.0f, 0.0f, 1.0f, 10.0f, 0.0f, 0.0f, 0.0f});
    wind.Update(0.1f);
    wind.Update(0.1f);
    ASSERT_EQ(wind.GetState(), WindState::kHolding);
    const float p = wind.GetPower();
    const float e = p / 4.0f;
    const float g = std::max(1.0f, p * 0.5f);
    const S_TREE_BOUNDS bounds{{0, 0, 0, 0}, {0, 0, 5, 2}};
    blend->UpdateFromWind(wind, &bounds);
    const float l = 2.0f * 0.01f * 1.0f;
    EXPECT_FLOAT_EQ(blend->GetAttribute1()[0], (1.0f + 2.0f * e) * l * g);
    EXPECT_FLOAT_EQ(blend->GetAttribute1()[1], 0.0f) << "sin of phase 0 before the step";
    EXPECT_FLOAT_EQ(blend->GetAccumulators()[0], (1.0f + 4.0f * e) * g * 0.1f);
    EXPECT_FLOAT_EQ(blend->GetAttribute1()[2], (10.0f + 10.0f * e) * 2.0f * 0.1f * 0.5f * g);
    EXPECT_FLOAT_EQ(blend->GetAccumulators()[1], (2.0f + 2.0f * e) * g * 0.1f);
    EXPECT_EQ(blend->GetWindPower(), p);
    EXPECT_FLOAT_EQ(blend->GetLeafCardDirection()[2], 1.0f);
    EXPECT_FLOAT_EQ(blend->GetLeafCardDirection()[3], 2.0f);

    const float phase0 = blend->GetPhases()[0];
    blend->UpdateFromWind(wind, &bounds);
    EXPECT_FLOAT_EQ(blend->GetAttribute1()[1], FastSin(phase0) * g * l * (2.0f + 2.0f * e));

    // A pulse that has not started gives no blend; its phases step per 30.
    CWindPulse* pulse = CWindPulse::Create(&allocator);
    ASSERT_NE(pulse, nullptr);
    pulse->SetParams({0.0f, 1.0f, 2.0f, 0.0f, 0.0f, 1.0f});
    pulse->Update(0.3f);
    blend->ResetState();
    blend->UpdateFromPulse(*pulse, nullptr);
    EXPECT_FLOAT_EQ(blend->GetAccumulators()[0], 1.0f * 0.3f / 30.0f);
    EXPECT_FLOAT_EQ(blend->GetAttribute1()[0], 1.0f * l);
    pulse->ReleaseReference();
    blend->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
    ResetWindRandomForTests();
}

TEST(TreeSway, MaterialListsGetEachTreeNameOnce)
{
    TreeSway sway = SwayWithFactors();
    const float wind[4] = {0.0f, 0.0f, 2.0f, 0.0f};
    sway.Update(1.0f, wind, 0.1f, nullptr);
    float dir[4] = {}, power = -1, box = -1, height = -1, phase[4] = {}, a1[4] = {}, a2[4] = {}, leaf[4] = {};
    float scale = -1, second = -1, other = -1;
    const S_MATERIAL_PARAMETER_ENTRY entries[] = {
        {"tree_vWindDir", dir},        {"tree_fWindPower", &power},      {"tree_fBoxOffset", &box},
        {"tree_fHeightOffset", &height}, {"tree_vPhase", phase},        {"tree_vAttribute1", a1},
        {"tree_vAttribute2", a2},      {"tree_vLeafCardDir", leaf},      {"tree_fScale", &scale},
        {"tree_fWindPower", &second},  {"unrelated", &other},
    };
    float shortPower = -1;
    const S_MATERIAL_PARAMETER_ENTRY few[] = {{"tree_fWindPower", &shortPower}};
    const S_MATERIAL_PARAMETER_LIST lists[] = {{11, entries}, {1, few}};
    EXPECT_FALSE(WriteMaterialParams(sway, nullptr, 0)) << "a model without lists is refused";
    ASSERT_TRUE(WriteMaterialParams(sway, lists, 2));
    EXPECT_EQ(dir[2], 2.0f);
    EXPECT_EQ(power, 1.0f);
    EXPECT_EQ(box, 3.0f);
    EXPECT_EQ(height, 4.0f);
    EXPECT_EQ(phase[1], sway.phases[1]);
    EXPECT_EQ(a1[0], sway.attribute1[0]);
    EXPECT_EQ(a2[1], sway.attribute2[1]);
    EXPECT_EQ(leaf[2], 1.0f);
    EXPECT_EQ(scale, 100.0f);
    EXPECT_EQ(second, -1.0f) << "each name once per list";
    EXPECT_EQ(other, -1.0f);
    EXPECT_EQ(shortPower, -1.0f) << "lists of eight entries or fewer are skipped";
}

}  // namespace
