#include "qmgl/effect/physics/particle_torque.h"

#include <gtest/gtest.h>

#include "qmgl/effect/physics/force_contributor.h"
#include "qmgl/effect/physics/particle_motion.h"
#include "support/effect/physics_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::PhysicsRig;
using L = testsupport::PhysicsParticleLayout;

constexpr size_t kTqAt = PhysicsRig::kRecordsAt;
constexpr size_t kTqNodeAt = PhysicsRig::kRecordsAt + 512;
constexpr size_t kTqChildAt = PhysicsRig::kRecordsAt + 768;

// Turned 90 degrees about z: row 0 (0, 1, 0).
const Matrix44 kTqTurn{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
const Matrix44 kTqTurnInverse{{{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

Vector4 Torque(PhysicsRig& rig)
{
    Vector4 a{};
    qmgl::ApplyParticleTorque(rig.Record(kTqAt), rig.View(), &a, 0.1f);
    return a;
}
void TqUniformSampler(PhysicsRig& rig, const testsupport::Vec4& value)
{
    testsupport::WriteForceFieldLeaf(rig.image, kTqNodeAt, {1, value});
    testsupport::WriteNodeSampler(rig.image, kTqAt + 32, 0, kTqNodeAt);
}

TEST(ParticleTorqueTest, KindsAddTheirShareInWorldAxes)
{
    struct Case {
        const char* name;
        void (*build)(PhysicsRig&);
        Vector4 want;
    };
    const Case cases[] = {
        {"constant local on a turned particle",
         [](PhysicsRig& r) { testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueConstantLocal, {1, 0, 0, 2}); },
         {0, 1, 0, 2}},
        {"unit damping subtracts the angular velocity",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueDamping, {1, 1, 1, 0.5f});
             r.SetVec(L::kAngularVelocity, {0.3f, -2, 5, 4});
         },
         {-0.3f, 2, -5, -2}},
        {"lever parallel to the force",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueLeverWorld, {2, 0, 0, 0});
             TqUniformSampler(r, {5, 0, 0, 7});
         },
         {0, 0, 0, 0}},
        {"lever across the force",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueLeverWorld, {2, 0, 0, 0});
             TqUniformSampler(r, {0, 3, 0, 7});
         },
         {0, 0, 6, 0}},
        {"scaled by an attribute of 0",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueScaled);
             r.image.Put<int32_t>(kTqAt + 16, L::kCharge);
             r.Set<float>(L::kCharge, 0.0f);
             testsupport::WriteKindHeader(r.image, kTqAt + 32, qmgl::kTorqueConstant, {9, 9, 9, 9});
         },
         {0, 0, 0, 0}},
        {"lever sum in particle axes",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueLeverSum, {1, 0, 0, 0});
             testsupport::WriteLinkList(r.image, kTqAt, qmgl::kTorqueLeverSum, {kTqChildAt}, 32);
             testsupport::WriteKindHeader(r.image, kTqChildAt, qmgl::kContribConstantForce, {1, 0, 0, 0});
         },
         {0, 0, -1, 0}},
    };
    for (const Case& c : cases) {
        PhysicsRig rig;
        rig.SetMatrix(L::kTransform, kTqTurn);
        rig.SetMatrix(L::kInverseTransform, kTqTurnInverse);
        c.build(rig);
        EXPECT_TRUE(testsupport::Near4(Torque(rig), c.want, 1e-6f)) << c.name;
    }
}

TEST(ParticleTorqueTest, NoiseIsTheSameForTheSameInputAndSeededByTheIndex)
{
    PhysicsRig rig;
    testsupport::WriteKindHeader(rig.image, kTqAt, qmgl::kTorqueNoise);
    rig.image.Put<uint32_t>(kTqAt + 16, 2);
    rig.image.Put<float>(kTqAt + 20, 1.3f);
    rig.image.Put<float>(kTqAt + 24, 1.0f);
    qmgl::InitParticleTorque(rig.Record(kTqAt));
    rig.Set<float>(L::kNoiseInput, 0.61f);
    const auto particle = reinterpret_cast<uintptr_t>(rig.Particle());
    auto at = [&rig, particle](uintptr_t index) {
        rig.Emitter()->firstBlock = reinterpret_cast<qmgl::S_PARTICLE_CHUNK*>(particle - index * L::kStride);
        return Torque(rig);
    };
    EXPECT_TRUE(testsupport::Near4(at(5), at(5), 0.0f));
    EXPECT_TRUE(testsupport::Near4(at(5), at(5 + 512), 0.0f));
    EXPECT_FALSE(testsupport::Near4(at(5), at(6), 1e-6f));
}

// A spin module without contributors integrates only its gyroscopic term:
// a free body spinning about a principal axis keeps spinning as it was.
TEST(ParticleTorqueTest, ASpinModuleWithoutContributorsUsesZeroTorque)
{
    PhysicsRig rig;
    testsupport::WriteLinkList(rig.image, kTqAt, qmgl::kMotionRigidSpin, {});
    rig.SetVec(L::kInertia, {2, 2, 2, 0});
    rig.SetVec(L::kAngularVelocity, {1, 2, 3, 0.5f});
    qmgl::ApplyParticleMotion(rig.Record(kTqAt), rig.View(), 0.1f);
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kAngularVelocity), {1, 2, 3, 0.5f}, 1e-5f));
}

TEST(ParticleTorqueTest, ValidationChecksOffsetsChildrenAndAttributes)
{
    struct Case {
        const char* name;
        void (*build)(PhysicsRig&);
        bool valid;
    };
    const Case cases[] = {
        {"constant", [](PhysicsRig& r) { testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueConstant); }, true},
        {"kind 12", [](PhysicsRig& r) { testsupport::WriteKindHeader(r.image, kTqAt, 12); }, false},
        {"scale offset past the stride",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueScaled);
             r.image.Put<int32_t>(kTqAt + 16, static_cast<int32_t>(L::kStride));
             testsupport::WriteKindHeader(r.image, kTqAt + 32, qmgl::kTorqueConstant);
         },
         false},
        {"negative scale offset",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueScaled);
             r.image.Put<int32_t>(kTqAt + 16, -4);
             testsupport::WriteKindHeader(r.image, kTqAt + 32, qmgl::kTorqueConstant);
         },
         false},
        {"lever sum with a bad child",
         [](PhysicsRig& r) {
             testsupport::WriteLinkList(r.image, kTqAt, qmgl::kTorqueLeverSum, {kTqChildAt}, 32);
             testsupport::WriteKindHeader(r.image, kTqChildAt, 30);
         },
         false},
        {"damping without an angular velocity",
         [](PhysicsRig& r) {
             testsupport::WriteKindHeader(r.image, kTqAt, qmgl::kTorqueDamping);
             r.Emitter()->attributeOffsets[qmgl::kPhysAngularVelocity] = -1;
         },
         false},
    };
    for (const Case& c : cases) {
        PhysicsRig rig;
        c.build(rig);
        EXPECT_EQ(qmgl::ValidateParticleTorque(rig.Record(kTqAt), rig.image.Begin(), rig.image.End(), rig.Emitter(),
                                               nullptr),
                  c.valid)
            << c.name;
    }
}

}  // namespace
