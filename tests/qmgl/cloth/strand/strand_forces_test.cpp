// The strand part's user force call and wind noise.
#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/cloth/strand/strand_part.h"
#include "qmgl/core/math/gradient_noise.h"
#include "../strand_rig.h"

namespace {

using Math::Vector4;

struct Calls {
    int count = 0;
    const void* argument = nullptr;
    qmgl::CStrandPart* part = nullptr;
};

void CountingForce(void* data, const void* argument, Vector4* force, qmgl::CStrandPart* part)
{
    auto* calls = static_cast<Calls*>(data);
    ++calls->count;
    calls->argument = argument;
    calls->part = part;
    *force = Vector4{1.0f, 2.0f, 3.0f, 9.0f};
}

TEST(StrandForces, UserForceRunsByModeAndIsAddedEveryTime)
{
    struct Case {
        uint32_t mode;
        int calls;  // of two calls with one strand's flag
    };
    const Case cases[] = {{0, 2}, {1, 1}, {2, 1}, {3, 0}};
    for (const Case& c : cases) {
        strandtest::Rig rig;
        Calls calls;
        rig.part->SetUserForce(&CountingForce, &calls);
        rig.part->SetUserForceMode(c.mode);
        Vector4 sum{0, 0, 0, 5.0f};
        Vector4 force{0.5f, 0.5f, 0.5f, 0};
        uint8_t once = 0;
        const int argument = 7;
        rig.part->CallUserForce(&sum, &argument, &force, &once);
        rig.part->CallUserForce(&sum, &argument, &force, &once);
        EXPECT_EQ(calls.count, c.calls) << c.mode;
        const float x = c.calls > 0 ? 2.0f : 1.0f;  // the force left by the callback, or the caller's
        EXPECT_FLOAT_EQ(sum.x, x) << c.mode;
        EXPECT_FLOAT_EQ(sum.z, c.calls > 0 ? 6.0f : 1.0f) << c.mode;
        EXPECT_EQ(sum.w, 5.0f) << c.mode;  // w is not added
        if (c.calls > 0) {
            EXPECT_EQ(calls.argument, &argument);
            EXPECT_EQ(calls.part, rig.part);
        }
        EXPECT_EQ(once, c.mode == 1 || c.mode == 2 ? 1 : 0) << c.mode;
    }
    // Without a callback the caller's force is still added.
    strandtest::Rig rig;
    Vector4 sum{};
    Vector4 force{1, 1, 1, 0};
    rig.part->CallUserForce(&sum, nullptr, &force, nullptr);
    EXPECT_EQ(sum.y, 1.0f);
}

TEST(StrandForces, WindNoiseDragsAndFluttersFromTheNoiseOfTheNode)
{
    strandtest::Rig rig;
    ASSERT_TRUE(rig.Strands({3, 3}, 1.0f));
    qmgl::CStrandPart* part = rig.part;
    part->Parameters().windDrag = 0.5f;
    part->Parameters().windGust = 2.0f;
    part->Parameters().windFrequency = 3.0f;
    part->SetWindClock(4.0f);
    const uint32_t node = 4;  // strand 1, second node
    const Vector4 p = part->GetNodes()[node].position;
    const Vector4 v0{10.0f, 20.0f, -30.0f, 1.0f};
    const Vector4 a{1, 0, 0, 0};
    const Vector4 b{0, 0, 1, 0};

    // Drag only (no strength): nB and W untouched.
    Vector4 v = v0;
    float nA = 0.0f, nB = -7.0f;
    Vector4 w{9, 9, 9, 9};
    part->ApplyWindNoise(&v, node, true, 0.0f, a, b, &nA, &nB, &w);
    const float t = (1.0f * 3.0f + 4.0f) * 0.01f;
    const float expectedA = qmgl::GradientNoise3(t * v0.x + 0.01f * p.x, t * v0.y + 0.01f * p.y, t * v0.z + 0.01f * p.z);
    EXPECT_FLOAT_EQ(nA, expectedA);
    EXPECT_FLOAT_EQ(v.y, v0.y * (1.0f - 0.5f * expectedA));
    EXPECT_FLOAT_EQ(v.w, v0.w * (1.0f - 0.5f * expectedA));
    EXPECT_EQ(nB, -7.0f);
    EXPECT_EQ(w.x, 9.0f);

    // With strength: the flutter along W.
    v = v0;
    part->ApplyWindNoise(&v, node, true, 0.25f, a, b, &nA, &nB, &w);
    const float expectedB = qmgl::GradientNoise1(1.0f * 3.0f + 4.0f + part->GetNodes()[node].strandParam);
    EXPECT_FLOAT_EQ(nB, expectedB);
    const float angle = 6.2831855f * expectedA;
    EXPECT_NEAR(w.x, std::cos(angle), 1e-6f);
    EXPECT_NEAR(w.z, std::sin(angle), 1e-6f);
    EXPECT_EQ(w.w, 1.0f);
    const float gust = 0.25f * expectedB * 2.0f;
    EXPECT_NEAR(v.x, v0.x * (1.0f - 0.5f * expectedA) + w.x * gust, 1e-4f);
    EXPECT_NEAR(v.w, v0.w * (1.0f - 0.5f * expectedA) + gust, 1e-5f);

    // Without recompute the values given are used as they stand.
    v = v0;
    nA = 0.2f;
    nB = 0.5f;
    w = Vector4{0, 1, 0, 1};
    part->ApplyWindNoise(&v, node, false, 1.0f, a, b, &nA, &nB, &w);
    EXPECT_FLOAT_EQ(v.x, v0.x * 0.9f);
    EXPECT_FLOAT_EQ(v.y, v0.y * 0.9f + 1.0f);

    // A node past the nodes changes nothing.
    v = v0;
    part->ApplyWindNoise(&v, 6, true, 1.0f, a, b, &nA, &nB, &w);
    EXPECT_EQ(v.x, v0.x);
    EXPECT_EQ(nA, 0.2f);
}

}  // namespace

namespace {

// Model matrices of joint k: translation k; world matrices: translation
// 100 + k; joints 0-2.
struct TwoSpaceSkeleton : qmgl::IStrandSkeleton {
    Math::Matrix44 writable{};
    static Math::Matrix44 At(float x)
    {
        Math::Matrix44 m{};
        m.r[0] = Vector4{1, 0, 0, 0};
        m.r[1] = Vector4{0, 1, 0, 0};
        m.r[2] = Vector4{0, 0, 1, 0};
        m.r[3] = Vector4{x, 0, 0, 1};
        return m;
    }
    bool GetJointMatrix(uint32_t joint, Math::Matrix44* out) override
    {
        if (joint > 2)
            return false;
        *out = At(static_cast<float>(joint));
        return true;
    }
    Math::Matrix44* GetWritableJoint(uint32_t) override { return &writable; }
    bool GetJointWorldMatrix(uint32_t joint, Math::Matrix44* out) override
    {
        if (joint > 2)
            return false;
        *out = At(100.0f + static_cast<float>(joint));
        return true;
    }
};

// A skeleton that keeps no world matrices.
struct ModelOnlySkeleton : qmgl::IStrandSkeleton {
    bool GetJointMatrix(uint32_t, Math::Matrix44* out) override
    {
        *out = TwoSpaceSkeleton::At(1.0f);
        return true;
    }
    Math::Matrix44* GetWritableJoint(uint32_t) override { return nullptr; }
};

TEST(StrandForces, JointQueriesForwardToTheirSpace)
{
    TwoSpaceSkeleton skeleton;
    const qmgl::StrandJointQuery world = &qmgl::StrandJointWorldMatrix;
    const qmgl::StrandJointQuery model = &qmgl::StrandJointModelMatrix;
    Math::Matrix44 m{};
    ASSERT_TRUE(world(&skeleton, 2, &m));
    EXPECT_EQ(m.r[3].x, 102.0f);
    ASSERT_TRUE(model(&skeleton, 2, &m));
    EXPECT_EQ(m.r[3].x, 2.0f);
    EXPECT_FALSE(world(&skeleton, 3, &m));
    EXPECT_FALSE(model(&skeleton, 3, &m));
    EXPECT_FALSE(world(nullptr, 0, &m));
    EXPECT_FALSE(model(nullptr, 0, &m));
    ModelOnlySkeleton modelOnly;
    EXPECT_FALSE(world(&modelOnly, 0, &m));
    EXPECT_TRUE(model(&modelOnly, 0, &m));
}

}  // namespace
