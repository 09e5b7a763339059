#include "qmgl/effect/physics/force_contributor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/effect/physics/particle_mover.h"
#include "support/effect/physics_rig.h"

namespace {

using Math::Vector4;
using testsupport::PhysicsRig;
using L = testsupport::PhysicsParticleLayout;

constexpr size_t kFcMoverAt = PhysicsRig::kRecordsAt;
constexpr size_t kFcContribAt = PhysicsRig::kRecordsAt + 256;
constexpr size_t kFcSamplerNodeAt = PhysicsRig::kRecordsAt + 512;

// A forces mover over one contributor of `kind` with `body`.
struct FcForcesRig {
    PhysicsRig rig;
    FcForcesRig(int32_t kind, const testsupport::Vec4& body = {})
    {
        testsupport::WriteLinkList(rig.image, kFcMoverAt, qmgl::kMoverForces, {kFcContribAt});
        testsupport::WriteKindHeader(rig.image, kFcContribAt, kind, body);
        qmgl::BindMover(rig.Record(kFcMoverAt));
    }
    // A uniform field sampled by the contributor's embedded sampler at +at.
    void Sample(const testsupport::Vec4& value, size_t at = 16)
    {
        testsupport::WriteForceFieldLeaf(rig.image, kFcSamplerNodeAt, {1, value});
        testsupport::WriteNodeSampler(rig.image, kFcContribAt + at, 0, kFcSamplerNodeAt);
    }
    void Step(float dt) { qmgl::ApplyMover(rig.Record(kFcMoverAt), rig.Emitter(), rig.Particle(), dt); }
    Vector4 Force(float dt)
    {
        Vector4 f{};
        qmgl::ApplyForceContributor(rig.Record(kFcContribAt), rig.View(), &f, dt);
        return f;
    }
    Vector4 V() { return rig.GetVec(L::kVelocity); }
};

TEST(ForceContributorTest, GravityIntegratesTwoSteps)
{
    FcForcesRig f(qmgl::kContribGravity, {0, -10, 0, 0});
    f.rig.Set<float>(L::kMass, 2.0f);
    f.Step(0.5f);
    f.Step(0.5f);
    EXPECT_TRUE(testsupport::Near4(f.V(), {0, -10, 0, 0}, 1e-6f));
    EXPECT_TRUE(testsupport::Near4(f.rig.GetVec(L::kPosition), {0, -7.5f, 0, 0}, 1e-6f));
}

TEST(ForceContributorTest, StableDragRemovesAFractionAndNeverReverses)
{
    const float dt = 1.0f / 60.0f;
    const Vector4 v0{3, -4, 1, 2};
    for (float k : {0.1f, 10.0f, 1000.0f}) {
        FcForcesRig f(qmgl::kContribStableDrag);
        f.rig.Set<float>(L::kDrag, k);
        f.rig.SetVec(L::kVelocity, v0);
        f.Step(dt);
        const float factor = 1.0f / (k * dt + 1.0f);
        const Vector4 v = f.V();
        EXPECT_NEAR(v.x, v0.x * factor, 1e-5f * std::fabs(v0.x * factor)) << k;
        EXPECT_NEAR(v.y, v0.y * factor, 1e-5f * std::fabs(v0.y * factor)) << k;
    }
    for (float k : {1e6f, 1e20f}) {
        FcForcesRig f(qmgl::kContribStableDrag);
        f.rig.Set<float>(L::kDrag, k);
        f.rig.SetVec(L::kVelocity, v0);
        f.Step(dt);
        const Vector4 v = f.V();
        const float v02 = v0.x * v0.x + v0.y * v0.y + v0.z * v0.z + v0.w * v0.w;
        EXPECT_LE(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + v.w * v.w), 1e-4f * std::sqrt(v02)) << k;
        EXPECT_GE(v.x * v0.x + v.y * v0.y + v.z * v0.z + v.w * v0.w, -1e-6f * v02) << k;
    }
}

TEST(ForceContributorTest, QuadraticDragWithUnitOffsetIsStableDragOfScaledK)
{
    const Vector4 v{3, 0, 4, 0};  // |v| = 5
    FcForcesRig quadratic(qmgl::kContribQuadraticDrag, {1, 0, 0, 0});
    FcForcesRig stable(qmgl::kContribStableDrag);
    for (FcForcesRig* f : {&quadratic, &stable}) {
        f->rig.SetVec(L::kVelocity, v);
        f->rig.Set<float>(L::kMass, 1.5f);
    }
    quadratic.rig.Set<float>(L::kDrag, 0.3f);
    stable.rig.Set<float>(L::kDrag, (5.0f + 1.0f) * 0.3f);
    EXPECT_TRUE(testsupport::Near4(quadratic.Force(0.1f), stable.Force(0.1f), 1e-5f));
}

TEST(ForceContributorTest, MagneticMassTurnsThePerpendicularVelocityKeepingItsLength)
{
    FcForcesRig f(qmgl::kContribMagneticMass);
    f.Sample({0, 0, 2, 0});
    f.rig.Set<float>(L::kCharge, 1.0f);
    f.rig.SetVec(L::kVelocity, {1, 0, 0.5f, 0});
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 1000; ++i)
        f.Step(dt);
    const Vector4 v = f.V();
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y), 1.0f, 1e-4f);
    EXPECT_NEAR(v.z, 0.5f, 1e-6f);
    EXPECT_GT(std::fabs(v.y), 0.1f) << "the velocity did not turn";
}

TEST(ForceContributorTest, MagneticKindsAddNothingForParallelOrVanishingFields)
{
    struct Case {
        const char* name;
        int32_t kind;
        testsupport::Vec4 b;
        Vector4 v;
    };
    const Case cases[] = {
        {"mass form, B parallel to v", qmgl::kContribMagneticMass, {0, 0, 2, 0}, {0, 0, 3, 0}},
        {"mass form, B below the threshold", qmgl::kContribMagneticMass, {0.003f, 0, 0, 0}, {0, 1, 0, 0}},
        // B of zero length: nothing instead of 0/0.
        {"dt form, B zero", qmgl::kContribMagnetic, {0, 0, 0, 0}, {0, 1, 0, 0}},
        {"dt form, B parallel to v", qmgl::kContribMagnetic, {0, 0, 2, 0}, {0, 0, 3, 0}},
    };
    for (const Case& c : cases) {
        FcForcesRig f(c.kind);
        f.Sample(c.b);
        f.rig.Set<float>(L::kCharge, 1.0f);
        f.rig.SetVec(L::kVelocity, c.v);
        const Vector4 force = f.Force(1.0f / 60.0f);
        EXPECT_TRUE(testsupport::Near4(force, {}, 0.0f)) << c.name << ": " << force.x << " " << force.y;
    }
}

TEST(ForceContributorTest, NoiseDependsOnTheParticleIndexModulo256)
{
    FcForcesRig f(qmgl::kContribNoise);
    f.rig.image.Put<uint32_t>(kFcContribAt + 16, 3);
    f.rig.image.Put<float>(kFcContribAt + 20, 1.7f);
    f.rig.image.Put<float>(kFcContribAt + 24, 2.0f);
    qmgl::BindForceContributor(f.rig.Record(kFcContribAt));
    f.rig.Set<float>(L::kNoiseInput, 0.37f);
    const auto particle = reinterpret_cast<uintptr_t>(f.rig.Particle());
    auto forceAtIndex = [&f, particle](uintptr_t index) {
        // The index comes from the distance to the first chunk.
        f.rig.Emitter()->firstBlock = reinterpret_cast<qmgl::S_PARTICLE_CHUNK*>(particle - index * L::kStride);
        return f.Force(0.1f);
    };
    const Vector4 a = forceAtIndex(3);
    const Vector4 b = forceAtIndex(3 + 256);
    const Vector4 c = forceAtIndex(4);
    EXPECT_TRUE(testsupport::Near4(a, b, 0.0f));
    EXPECT_FALSE(testsupport::Near4(a, c, 1e-6f));
}

TEST(ForceContributorTest, DragAndFieldKindsAddTheirTerms)
{
    struct Case {
        const char* name;
        int32_t kind;
        testsupport::Vec4 body;
        bool sampled;
        Vector4 want;  // v (1, 2, 0, 0), m 2, k 0.5, q 3, s (4, 0, 0, 1)
    };
    const Case cases[] = {
        {"constant force", qmgl::kContribConstantForce, {1, 2, 3, 4}, false, {1, 2, 3, 4}},
        {"linear drag", qmgl::kContribLinearDrag, {}, false, {-0.5f, -1, 0, 0}},
        {"field drag", qmgl::kContribFieldDrag, {}, true, {1.5f, -1, 0, 0.5f}},
        {"field acceleration", qmgl::kContribFieldAcceleration, {}, true, {8, 0, 0, 2}},
        {"field charge", qmgl::kContribFieldCharge, {}, true, {12, 0, 0, 3}},
        {"field force", qmgl::kContribFieldForce, {}, true, {4, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        FcForcesRig f(c.kind, c.body);
        if (c.sampled)
            f.Sample({4, 0, 0, 1});
        f.rig.SetVec(L::kVelocity, {1, 2, 0, 0});
        f.rig.Set<float>(L::kMass, 2.0f);
        f.rig.Set<float>(L::kDrag, 0.5f);
        f.rig.Set<float>(L::kCharge, 3.0f);
        EXPECT_TRUE(testsupport::Near4(f.Force(0.1f), c.want, 1e-6f)) << c.name;
    }
}

TEST(ForceContributorTest, AnisotropicDragDampsEachOwnAxis)
{
    FcForcesRig f(qmgl::kContribAnisotropicDrag, {1e9f, 0, 0, 0});  // x fully damped, y and z not at all
    // Particle turned 90 degrees about z: its own x is world y.
    Math::Matrix44 t = PhysicsRig::Identity();
    t.r[0] = {0, 1, 0, 0};
    t.r[1] = {-1, 0, 0, 0};
    Math::Matrix44 inv = PhysicsRig::Identity();
    inv.r[0] = {0, -1, 0, 0};
    inv.r[1] = {1, 0, 0, 0};
    f.rig.SetMatrix(L::kTransform, t);
    f.rig.SetMatrix(L::kInverseTransform, inv);
    f.rig.Set<float>(L::kDrag, 1.0f);
    f.rig.SetVec(L::kVelocity, {2, 3, 0, 0});
    f.Step(0.1f);
    EXPECT_TRUE(testsupport::Near4(f.V(), {2, 0, 0, 0}, 1e-4f));
}

TEST(ForceContributorTest, ValidationRefusesKindsAndMissingAttributes)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t dropSlot;  // -1: none
        bool valid;
    };
    const Case cases[] = {
        {"stable drag", qmgl::kContribStableDrag, -1, true},
        {"kind 17", 17, -1, false},
        {"drag without a drag coefficient", qmgl::kContribLinearDrag, qmgl::kPhysDrag, false},
        {"charge without a charge", qmgl::kContribFieldCharge, qmgl::kPhysCharge, false},
        {"anisotropic without an inverse", qmgl::kContribAnisotropicDrag, qmgl::kPhysInverseTransform, false},
        {"noise without an input", qmgl::kContribNoise, qmgl::kPhysNoiseInput, false},
    };
    for (const Case& c : cases) {
        FcForcesRig f(c.kind);
        f.Sample({1, 0, 0, 0});
        if (c.dropSlot >= 0)
            f.rig.Emitter()->attributeOffsets[c.dropSlot] = -1;
        EXPECT_EQ(qmgl::ValidateForceContributor(f.rig.Record(kFcContribAt), f.rig.image.Begin(), f.rig.image.End(),
                                                 f.rig.Emitter(), nullptr),
                  c.valid)
            << c.name;
    }
}

}  // namespace
