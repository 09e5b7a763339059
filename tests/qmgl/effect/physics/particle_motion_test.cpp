#include "qmgl/effect/physics/particle_motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/effect/physics/particle_torque.h"
#include "support/effect/physics_rig.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using testsupport::PhysicsRig;
using L = testsupport::PhysicsParticleLayout;

constexpr size_t kMoModuleAt = PhysicsRig::kRecordsAt;
constexpr size_t kMoTorqueAt = PhysicsRig::kRecordsAt + 512;
constexpr size_t kMoNodeAt = PhysicsRig::kRecordsAt + 1024;

void MoApply(PhysicsRig& rig, float dt) { qmgl::ApplyParticleMotion(rig.Record(kMoModuleAt), rig.View(), dt); }
float MoLength3(const Vector4& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
// The angle by which row 0 of T turned about z from (1, 0, 0).
float MoTurnAboutZ(PhysicsRig& rig)
{
    const Vector4 r = rig.GetMatrix(L::kTransform).r[0];
    return std::atan2(r.y, r.x);
}
// A sampler at +32 of the module that reads a uniform field of `value`.
void MoUniformSource(PhysicsRig& rig, const testsupport::Vec4& value)
{
    testsupport::WriteForceFieldLeaf(rig.image, kMoNodeAt, {1, value});
    testsupport::WriteNodeSampler(rig.image, kMoModuleAt + 32, 0, kMoNodeAt);
}

TEST(ParticleMotionTest, AngularVelocityTurnsByTheArcTangentOfTheStep)
{
    Matrix44 t = PhysicsRig::Identity();
    t.r[3] = {4, 5, 6, 1};
    qmgl::RotateByAngularVelocity(&t, {0, 0, 6.2831853f, 0}, 1.0f);
    EXPECT_NEAR(std::atan2(t.r[0].y, t.r[0].x), 1.4129651f, 1e-5f);
    EXPECT_TRUE(testsupport::Near4(t.r[3], {4, 5, 6, 1}, 0.0f));
    Matrix44 same = PhysicsRig::Identity();
    qmgl::RotateByAngularVelocity(&same, {}, 1.0f);
    EXPECT_TRUE(testsupport::Near4(same.r[0], {1, 0, 0, 0}, 0.0f));
}

TEST(ParticleMotionTest, RigidSpinAboutAPrincipalAxisKeepsItsAngularVelocity)
{
    PhysicsRig rig;
    testsupport::WriteLinkList(rig.image, kMoModuleAt, qmgl::kMotionRigidSpin, {});
    rig.SetVec(L::kInertia, {1, 2, 3, 0});
    rig.SetVec(L::kAngularVelocity, {0, 0, 3, 0});
    for (int i = 0; i < 1000; ++i)
        MoApply(rig, 1.0f / 60.0f);
    EXPECT_TRUE(testsupport::Near4(rig.GetVec(L::kAngularVelocity), {0, 0, 3, 0}, 1e-6f));
    const float a = 1000.0f * std::atan(0.05f);
    const Vector4 r0 = rig.GetMatrix(L::kTransform).r[0];
    EXPECT_NEAR(r0.x, std::cos(a), 1e-4f);
    EXPECT_NEAR(r0.y, std::sin(a), 1e-4f);
    EXPECT_NEAR(r0.z, 0.0f, 1e-4f);
    // The inverse follows the transform.
    const Matrix44 inv = rig.GetMatrix(L::kInverseTransform);
    EXPECT_NEAR(inv.r[1].x, r0.y, 1e-6f);
}

TEST(ParticleMotionTest, RigidSpinKeepsTheAngularMomentumOfAFreeBody)
{
    PhysicsRig rig;
    testsupport::WriteLinkList(rig.image, kMoModuleAt, qmgl::kMotionRigidSpin, {});
    const Vector4 inertia{1, 2, 3, 0};
    rig.SetVec(L::kInertia, inertia);
    rig.SetVec(L::kAngularVelocity, {0.2f, 0.1f, 0.5f, 0});
    auto momentum = [&rig, &inertia]() {
        // L = w x (T^-1 diag(I) T), the world inertia tensor.
        const Matrix44 t = rig.GetMatrix(L::kTransform);
        const Matrix44 inv = rig.GetMatrix(L::kInverseTransform);
        const Vector4 w = rig.GetVec(L::kAngularVelocity);
        const Vector4 local = qmgl::Rotate3(w, inv);
        return MoLength3(qmgl::Rotate3({local.x * inertia.x, local.y * inertia.y, local.z * inertia.z, 0}, t));
    };
    const float before = momentum();
    for (int i = 0; i < 1000; ++i)
        MoApply(rig, 1.0f / 60.0f);
    EXPECT_NEAR(momentum(), before, 0.01f * before);
}

TEST(ParticleMotionTest, SpinAndAlignmentKindsBehaveAtTheirEdges)
{
    // Source spins: the step form grows with dt squared, the plain form with dt.
    for (int32_t kind : {qmgl::kMotionSpinBySourceStep, qmgl::kMotionSpinBySource}) {
        float turns[2];
        for (int i = 0; i < 2; ++i) {
            PhysicsRig rig;
            testsupport::WriteKindHeader(rig.image, kMoModuleAt, kind, {});
            rig.image.Put<int32_t>(kMoModuleAt + 16, -1);
            MoUniformSource(rig, {0, 0, 0.01f, 0});
            MoApply(rig, i == 0 ? 0.1f : 0.2f);
            turns[i] = MoTurnAboutZ(rig);
        }
        const float want = kind == qmgl::kMotionSpinBySourceStep ? 4.0f : 2.0f;
        EXPECT_NEAR(turns[1] / turns[0], want, want * 1e-3f) << kind;
    }

    // AlignAxisToVelocity opposite: rows i and k flip.
    {
        PhysicsRig rig;
        testsupport::WriteKindHeader(rig.image, kMoModuleAt, qmgl::kMotionAlignAxisToVelocity);
        rig.image.Put<uint8_t>(kMoModuleAt + 16, 1);
        rig.image.Put<uint8_t>(kMoModuleAt + 18, 2);
        rig.SetVec(L::kVelocity, {0, -3, 0, 0});
        MoApply(rig, 0.1f);
        const Matrix44 t = rig.GetMatrix(L::kTransform);
        EXPECT_TRUE(testsupport::Near4(t.r[0], {1, 0, 0, 0}, 0.0f));
        EXPECT_TRUE(testsupport::Near4(t.r[1], {0, -1, 0, 0}, 0.0f));
        EXPECT_TRUE(testsupport::Near4(t.r[2], {0, 0, -1, 0}, 0.0f));
    }

    // LookAlongVelocity straight along j behaves as AlignAxisToVelocity;
    // a zero velocity changes nothing.
    for (const Vector4 v : {Vector4{0, 2, 0, 0}, Vector4{}}) {
        PhysicsRig look, align;
        testsupport::WriteKindHeader(look.image, kMoModuleAt, qmgl::kMotionLookAlongVelocity);
        testsupport::WriteKindHeader(align.image, kMoModuleAt, qmgl::kMotionAlignAxisToVelocity);
        for (PhysicsRig* r : {&look, &align}) {
            r->image.Put<uint8_t>(kMoModuleAt + 16, 2);  // i: z
            r->image.Put<uint8_t>(kMoModuleAt + 17, 1);  // j: y
            r->image.Put<uint8_t>(kMoModuleAt + 18, 0);  // k: x
            r->SetVec(L::kVelocity, v);
            MoApply(*r, 0.1f);
        }
        const Matrix44 a = look.GetMatrix(L::kTransform), b = align.GetMatrix(L::kTransform);
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(testsupport::Near4(a.r[row], b.r[row], 1e-6f)) << row;
    }

    // TurnAxisToSource leaves T alone within the band, opposite included.
    for (const testsupport::Vec4 d : {testsupport::Vec4{0.02f, 1, 0, 0}, testsupport::Vec4{0, -1, 0, 0}}) {
        PhysicsRig rig;
        testsupport::WriteKindHeader(rig.image, kMoModuleAt, qmgl::kMotionTurnAxisToSource, {0, 1, 0, 0});
        MoUniformSource(rig, d);
        MoApply(rig, 0.1f);
        EXPECT_TRUE(testsupport::Near4(rig.GetMatrix(L::kTransform).r[1], {0, 1, 0, 0}, 0.0f));
    }

    // AlignAxisToSource with A parallel to the direction does nothing.
    {
        PhysicsRig rig;
        testsupport::WriteKindHeader(rig.image, kMoModuleAt, qmgl::kMotionAlignAxisToSource, {0, 1, 0, 0});
        MoUniformSource(rig, {0, 5, 0, 0});
        MoApply(rig, 0.1f);
        const Matrix44 t = rig.GetMatrix(L::kTransform);
        EXPECT_FALSE(std::isnan(t.r[0].x));
        EXPECT_TRUE(testsupport::Near4(t.r[0], {1, 0, 0, 0}, 0.0f));
    }
}

TEST(ParticleMotionTest, RigidSpinAtRestAndWithASingularInertia)
{
    PhysicsRig rig;
    testsupport::WriteLinkList(rig.image, kMoModuleAt, qmgl::kMotionRigidSpin, {});
    Matrix44 t = PhysicsRig::Identity();
    t.r[3] = {1, 2, 3, 1};
    rig.SetMatrix(L::kTransform, t);
    rig.SetVec(L::kInertia, {1, 1, 1, 0});
    MoApply(rig, 0.1f);
    EXPECT_TRUE(testsupport::Near4(rig.GetMatrix(L::kTransform).r[0], {1, 0, 0, 0}, 0.0f));
    EXPECT_TRUE(testsupport::Near4(rig.GetMatrix(L::kInverseTransform).r[3], {-1, -2, -3, 1}, 0.0f));

    // One moment 0: the tensor is not inverted, and a torque still acts.
    testsupport::WriteLinkList(rig.image, kMoModuleAt, qmgl::kMotionRigidSpin, {kMoTorqueAt});
    testsupport::WriteKindHeader(rig.image, kMoTorqueAt, qmgl::kTorqueConstant, {0, 0, 1, 0});
    rig.SetVec(L::kInertia, {1, 1, 0, 0});
    MoApply(rig, 0.5f);
    const Vector4 w = rig.GetVec(L::kAngularVelocity);
    EXPECT_FALSE(std::isnan(w.z));
    EXPECT_NEAR(w.z, 0.0f, 1e-6f) << "the non-inverted tensor has no z row";
}

TEST(ParticleMotionTest, WrappersComposeTheDrawMatrix)
{
    PhysicsRig rig;
    const Matrix44 turn{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    // AboutPivot around PostLocalMatrix: turns about the pivot.
    testsupport::WriteKindHeader(rig.image, kMoModuleAt, qmgl::kMotionAboutPivot);
    testsupport::WriteKindHeader(rig.image, kMoModuleAt + 16, qmgl::kMotionPostLocalMatrix);
    testsupport::WriteKindHeader(rig.image, kMoModuleAt + 32, qmgl::kMotionNone);
    rig.SetMatrix(L::kLocalMatrix, turn);
    Matrix44 d = PhysicsRig::Identity();
    d.r[3] = {10, 0, 0, 1};
    rig.SetMatrix(L::kDrawMatrix, d);
    rig.SetVec(L::kPivot, {1, 0, 0, 0});
    MoApply(rig, 0.1f);
    const Matrix44 out = rig.GetMatrix(L::kDrawMatrix);
    // The pivot offset is taken off before the turn and put back after it:
    // the point at -pivot in the particle's space, (9, 0, 0), stays put
    // while the origin turns about it.
    EXPECT_TRUE(testsupport::Near4(out.r[0], {0, 1, 0, 0}, 1e-6f));
    EXPECT_TRUE(testsupport::Near4(qmgl::Transform4({-1, 0, 0, 1}, out), {9, 0, 0, 1}, 1e-6f));
    EXPECT_TRUE(testsupport::Near4(out.r[3], {9, 1, 0, 1}, 1e-6f));

    // WithFollowTarget of a particle that follows nothing: D = T.
    PhysicsRig follow;
    testsupport::WriteKindHeader(follow.image, kMoModuleAt, qmgl::kMotionWithFollowTarget);
    testsupport::WriteKindHeader(follow.image, kMoModuleAt + 16, qmgl::kMotionNone);
    follow.SetMatrix(L::kTransform, turn);
    MoApply(follow, 0.1f);
    EXPECT_TRUE(testsupport::Near4(follow.GetMatrix(L::kDrawMatrix).r[0], {0, 1, 0, 0}, 0.0f));
}

TEST(ParticleMotionTest, ValidationChecksAxisRowsKindsAndAttributes)
{
    struct Case {
        const char* name;
        int32_t kind;
        uint8_t rows[3];
        int32_t dropSlot;
        bool valid;
    };
    const Case cases[] = {
        {"align rows 1 and 2", qmgl::kMotionAlignAxisToVelocity, {1, 0, 2}, -1, true},
        {"align row 3", qmgl::kMotionAlignAxisToVelocity, {3, 0, 2}, -1, false},
        {"align companion row 3", qmgl::kMotionAlignAxisToVelocity, {0, 0, 3}, -1, false},
        {"look row j 3", qmgl::kMotionLookAlongVelocity, {0, 3, 2}, -1, false},
        {"kind 19", 19, {0, 0, 0}, -1, false},
        {"align without a velocity", qmgl::kMotionAlignAxisToVelocity, {0, 1, 2}, qmgl::kPhysVelocity, false},
        {"rigid spin without inertia", qmgl::kMotionRigidSpin, {0, 0, 0}, qmgl::kPhysInertia, false},
    };
    for (const Case& c : cases) {
        PhysicsRig rig;
        testsupport::WriteKindHeader(rig.image, kMoModuleAt, c.kind);
        for (int i = 0; i < 3; ++i)
            rig.image.Put<uint8_t>(kMoModuleAt + 16 + static_cast<size_t>(i), c.rows[i]);
        if (c.kind == qmgl::kMotionRigidSpin)
            rig.image.Put<uint32_t>(kMoModuleAt + 16, 0);
        if (c.dropSlot >= 0)
            rig.Emitter()->attributeOffsets[c.dropSlot] = -1;
        EXPECT_EQ(qmgl::ValidateParticleMotion(rig.Record(kMoModuleAt), rig.image.Begin(), rig.image.End(),
                                               rig.Emitter(), nullptr),
                  c.valid)
            << c.name;
    }
    // A scale offset from the data must lie inside the stride.
    PhysicsRig rig;
    testsupport::WriteKindHeader(rig.image, kMoModuleAt, qmgl::kMotionSpinBySource);
    MoUniformSource(rig, {0, 0, 1, 0});
    rig.image.Put<int32_t>(kMoModuleAt + 16, static_cast<int32_t>(L::kStride) - 2);
    EXPECT_FALSE(qmgl::ValidateParticleMotion(rig.Record(kMoModuleAt), rig.image.Begin(), rig.image.End(), rig.Emitter(),
                                              nullptr));
}

}  // namespace
