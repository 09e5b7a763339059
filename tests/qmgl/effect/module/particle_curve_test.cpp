#include "qmgl/effect/module/particle_curve.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "support/byte_writer.h"

namespace {

using qmgl::S_PARTICLE_CURVE;

// The record as effect data hold it: four words, then P0..P6.
S_PARTICLE_CURVE Curve(int32_t kind, std::initializer_list<float> p)
{
    testsupport::ByteWriter bytes;
    bytes.U32(0).U32(static_cast<uint32_t>(kind)).U32(0).U32(0);
    size_t n = 0;
    for (float v : p) {
        bytes.F32(v);
        ++n;
    }
    for (; n < 7; ++n)
        bytes.F32(0.0f);
    S_PARTICLE_CURVE curve;
    EXPECT_EQ(bytes.Size(), sizeof(curve));
    std::memcpy(&curve, bytes.Data(), sizeof(curve));
    return curve;
}

TEST(ParticleCurve, EvaluateCases)
{
    struct Case {
        const char* name;
        S_PARTICLE_CURVE curve;
        float current, t, dt, expected;
    };
    const Case cases[] = {
        {"linear before", Curve(0, {0, 1, 2, 4}), 0, -1, 0, 2},
        {"linear middle", Curve(0, {0, 1, 2, 4}), 0, 0.5f, 0, 4},
        {"linear after", Curve(0, {0, 1, 2, 4}), 0, 3, 0, 6},
        {"smooth half", Curve(2, {0, 1, 0, 1}), 0, 0.5f, 0, 0.5f},
        {"smooth quarter", Curve(2, {0, 1, 0, 1}), 0, 0.25f, 0, 0.15625f},
        // Not started: the start value whatever the step.
        {"relax before start", Curve(1, {1, 2, 10, 0}), 99, 0.5f, 0.25f, 10},
        // Started inside the step: 0.1 from the start value, not from current.
        {"relax shortened", Curve(1, {1, 2, 10, 0}), 99, 1.1f, 0.5f, 10.0f / 1.2f},
        {"relax full step", Curve(1, {0, 2, 10, 0}), 4, 5, 1, 4.0f / 3.0f},
        // Relax then ramp: the first step of the ramp ignores current.
        {"relax-linear ramp", Curve(6, {0, 1, -1, 1, 7, 3, 2}), 123, 1.5f, 0.1f, 3 + 0.5f * 2},
        {"relax-linear ramp capped", Curve(6, {0, 1, -1, 1, 7, 3, 2}), 123, 5, 0.1f, 3 + 2},
        {"relax-linear relaxing", Curve(6, {0, 1, -1, 1, 7, 3, 2}), 5, 0.5f, 0.1f, (5.0f - 3) / 1.1f + 3},
        {"relax-linear before", Curve(6, {1, 1, -1, 1, 7, 3, 2}), 5, 0.5f, 0.1f, 7},
        // Long after the second start only the second relax acts, over dt.
        {"relax-relax late", Curve(7, {0, 1, 2, 3, 9, 5, 1}), 4, 10, 0.5f, (4.0f - 1) / 2.5f + 1},
        {"linear-relax before", Curve(4, {0, 1, 2, 1, 1, 2, 0}), 0, 0.5f, 0.1f, 0.5f * 2 + 1},
        {"linear-linear", Curve(3, {0, 1, 0, 0.5f, 1, 2, 4}), 0, 1, 0, 1 * 2 + 1 + 0.5f * 4},
        {"smooth-smooth", Curve(11, {0, 1, 0, 1, 0, 1, 1}), 0, 0.5f, 0, 1},
    };
    for (const Case& c : cases) {
        const auto* row = qmgl::FindParticleCurveRow(&c.curve);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_FLOAT_EQ(row->Evaluate(&c.curve, c.current, c.t, c.dt), c.expected) << c.name;
    }
}

TEST(ParticleCurve, ScaledScalesValuesNotTimes)
{
    const S_PARTICLE_CURVE linear = Curve(0, {0, 1, 2, 4});
    EXPECT_FLOAT_EQ(qmgl::ParticleCurveTable[0].EvaluateScaled(&linear, 0, 0.5f, 3, 0), 12);
    // Start value and target scale, the rate and current do not.
    const S_PARTICLE_CURVE relax = Curve(1, {0, 2, 10, 1});
    EXPECT_FLOAT_EQ(qmgl::ParticleCurveTable[1].EvaluateScaled(&relax, 4, 5, 2, 1), (4.0f - 2) / 3 + 2);
    EXPECT_FLOAT_EQ(qmgl::ParticleCurveTable[1].EvaluateScaled(&relax, 4, -1, 2, 1), 20);
    const S_PARTICLE_CURVE relaxLinear = Curve(6, {0, 1, -1, 1, 7, 3, 2});
    EXPECT_FLOAT_EQ(qmgl::ParticleCurveTable[6].EvaluateScaled(&relaxLinear, 0, 1.5f, 2, 0.1f), (3 + 1.0f) * 2);
}

TEST(ParticleCurve, IsActive)
{
    struct Case {
        const char* name;
        S_PARTICLE_CURVE curve;
        float t;
        bool expected;
    };
    const Case cases[] = {
        // 0.001 is below the negligible end value.
        {"A ramping", Curve(0, {0, 1, 0, 0.001f}), 0.5f, true},
        {"A ramp done, end negligible", Curve(0, {0, 1, 0, 0.001f}), 1.0f, false},
        {"A ramp done, end counts", Curve(0, {0, 1, 0, 0.002f}), 2.0f, true},
        {"B settling", Curve(1, {1, 2, 5, 0}), 4.9f, true},
        {"B settled", Curve(1, {1, 2, 5, 0}), 5.0f, false},
        {"C second ramp running", Curve(3, {0, 1, 0, 0.5f}), 1.5f, true},
        {"C ends only on the sum", Curve(6, {0, 1, 0, 1, 0.0005f, 0.0005f, 0}), 2, false},
        {"D target counts", Curve(7, {0, 1, 0, 1, 0, 0, 0.01f}), 100, true},
        {"D settled", Curve(10, {0, 1, 0, 1, 0, 0, 0}), 8, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::FindParticleCurveRow(&c.curve)->IsActive(&c.curve, c.t), c.expected) << c.name;
}

TEST(ParticleCurve, BeginAndEndRunOnce)
{
    S_PARTICLE_CURVE curve = Curve(5, {});
    const uint32_t before = qmgl::GetParticleCurveHookCount();
    qmgl::EndParticleCurve(&curve);
    EXPECT_EQ(qmgl::GetParticleCurveHookCount(), before) << "no end without a begin";
    qmgl::BeginParticleCurve(&curve);
    qmgl::BeginParticleCurve(&curve);
    EXPECT_EQ(curve.begun, 1);
    EXPECT_EQ(qmgl::GetParticleCurveHookCount(), before + 1);
    qmgl::EndParticleCurve(&curve);
    qmgl::EndParticleCurve(&curve);
    EXPECT_EQ(curve.begun, 0);
    EXPECT_EQ(qmgl::GetParticleCurveHookCount(), before + 2);
    // A kind outside the table has no row and is left alone.
    S_PARTICLE_CURVE bad = Curve(12, {});
    EXPECT_EQ(qmgl::FindParticleCurveRow(&bad), nullptr);
    qmgl::BeginParticleCurve(&bad);
    EXPECT_EQ(bad.begun, 0);
}

}  // namespace
